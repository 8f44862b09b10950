/*
 * Taps and code changes meet in Set, which stores the state, updates the graphic and only then
 * notifies.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Node.h"

namespace vimo {

void Toggle::Set(bool on, bool notify) {
    // Stops repeats, so a listener setting the same state again does not cause a loop.
    if (on == isOn_) return;
    isOn_ = on;
    RefreshVisuals();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) setIsOn(!isOn_);
}

void Toggle::RefreshVisuals() {
    Selectable::RefreshVisuals();
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    graphic = map.Map(graphic.get());
}

}  // namespace vimo
