#pragma once
// A tappable control: onClick runs when a press and its release both land on the button while it
// is interactable. With pressScale below 1 the button is drawn that much smaller while held (its
// node's scale is untouched, so scale tweens on it keep working).
#include <memory>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace vimo {

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
  public:
    Event<> onClick;
    float pressScale = 1;

    void OnPointerClick(PointerEventData& e) override;
    // What a tap does, for code and scripts that press the button directly.
    void Click();
};

}  // namespace vimo
