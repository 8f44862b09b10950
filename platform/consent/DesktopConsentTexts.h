#pragma once
// The words of the desktop's consent and privacy options dialogs, in each of the game's languages
// (by the game's language identifier: "en", "de", "pt", "zh_CN", ...). An identifier without a
// table gets English. Arabic comes as written; the dialog shapes it for drawing.
#include <string>
#include <string_view>

namespace vimo::platform {

struct DesktopConsentTexts {
    std::string consentTitle;  // the consent form's title
    std::string privacyTitle;  // the privacy options form's title
    std::string body;
    std::string consent;
    std::string doNotConsent;

    static const DesktopConsentTexts& For(std::string_view languageId);
};

}  // namespace vimo::platform
