#pragma once
// An on/off switch flipped by a tap; `graphic` (the check mark) shows while it is on. Setting
// isOn from code fires onValueChanged when the state changes; SetIsOnWithoutNotify does not.
#include <memory>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace vimo {

class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler {
  public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    void OnPointerClick(PointerEventData& e) override;
    void RefreshVisuals() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    void Set(bool on, bool notify);
    bool isOn_ = true;
};

}  // namespace vimo
