#pragma once
// The do-not-sell switch of the own dialog: its state is the stored do-not-sell flag, written at
// every change; the knob slides to the mirrored position and the background changes when on.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"

namespace vimo {

class CustomGdprSwitchToggle : public Component {
  public:
    Ref<Node> handle;
    Ref<Image> backgroundImage;
    Sprite onBackground, offBackground;
    // Used when no pictures are given (the desktop dialog draws the switch with plain colours).
    Color onColor = Color::FromRGBA8(0xE5, 0x4C, 0x5D), offColor = Color::FromRGBA8(0x9A, 0x9A, 0x9A);

    void Awake() override;
    void OnSwitch(bool isOn);
    Toggle* toggle() const { return _toggle.get(); }

  private:
    Ref<Toggle> _toggle;
    Vec2 _handlePosition;
};

}  // namespace vimo
