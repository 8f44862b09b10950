#include "services/consent/CustomGdpr.h"

#include "engine/core/Node.h"
#include "engine/services/DeviceInfo.h"
#include "services/consent/ConsentSettings.h"
#include "services/consent/CustomGdprTermsAndPrivacyTMP.h"
#include "services/consent/CustomGdprTexts.h"

namespace vimo {

void CustomGdpr::Awake() {
    if (acceptButton)
        acceptButton->onClick += [self = Ref<CustomGdpr>(this)] {
            if (self) self->Close();
        };
}

void CustomGdpr::Open() {
    const DeviceInfo* device = DeviceInfo::Current();
    const auto& texts = CustomGdprTexts::For(device ? device->systemLanguage : "English");
    const auto& settings = ConsentSettings::Current();
    if (headerText) headerText->text = texts.header;
    if (acceptText) acceptText->text = texts.accept;
    if (consentText) consentText->text = texts.consent;
    if (descriptionText) {
        const std::string markup = texts.Description(settings.termsOfUseUrl, settings.privacyPolicyUrl);
        if (auto* links = descriptionText->node()->GetComponent<CustomGdprTermsAndPrivacyTMP>())
            links->SetMarkup(markup);
        else
            descriptionText->text = markup;
    }
    node()->SetActive(true);
}

void CustomGdpr::Close() { node()->SetActive(false); }

}  // namespace vimo
