/*
 * Connects the privacy button to the consent manager. On waking it registers the click, subscribes
 * to the end of consent handling and sets the label; each click then asks for the consent type
 * afresh before opening anything.
 */
#include "services/consent/PrivacySettingsButton.h"

#include "engine/core/Node.h"
#include "engine/services/DeviceInfo.h"
#include "services/consent/CustomGdprTexts.h"
#include "services/consent/PeltaGdprManager.h"

namespace vimo {

void PrivacySettingsButton::Awake() {
    _showConsentButton = GetComponent<Button>();
    _buttonText = node()->GetComponentInChildren<Text>(true);
    Ref<PrivacySettingsButton> self(this);
    if (_showConsentButton)
        _showConsentButton->onClick += [self] {
            if (self) self->OnClick();
        };
    PeltaGdprManager::Instance();
    // The type is asked only after handling ends: an undecided status also gives None, which would
    // hide the button, and nothing here shows it again.
    PeltaGdprManager::SubscribeOnInitialize([self] {
        PeltaGdprManager::GdprType([self](PeltaGdprType type) {
            if (self && type == PeltaGdprType::None) self->node()->SetActive(false);
        });
    });
    if (autoLocalization && _buttonText) {
        const DeviceInfo* device = DeviceInfo::Current();
        _buttonText->text = PrivacySettingsLabel(device ? device->systemLanguage : "English");
    }
}

void PrivacySettingsButton::OnClick() {
    PeltaGdprManager::GdprType([](PeltaGdprType type) {
        switch (type) {
            case PeltaGdprType::Default:
                PeltaGdprManager::ShowPrivacyOptionsForm();
                break;
            case PeltaGdprType::Custom:
                PeltaGdprManager::OpenCustomGdpr();
                break;
            // A click can land here while consent is still undecided.
            case PeltaGdprType::None:
                break;
        }
    });
}

}  // namespace vimo
