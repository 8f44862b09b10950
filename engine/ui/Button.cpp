/*
 * Pointer clicks and scripted presses share one enabled-and-interactable check before onClick
 * fires.
 */
#include "engine/ui/Button.h"

namespace vimo {

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace vimo
