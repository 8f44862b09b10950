#pragma once
// The privacy button of the settings panel: opens the consent platform's privacy options form
// or the own dialog, and hides itself once consent handling shows there is nothing to open.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace vimo {

class PrivacySettingsButton : public Component {
  public:
    bool autoLocalization = true;

    void Awake() override;
    void OnClick();

  private:
    Ref<Button> _showConsentButton;
    Ref<Text> _buttonText;
};

}  // namespace vimo
