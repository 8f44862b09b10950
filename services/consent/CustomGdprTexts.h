#pragma once
// The own consent dialog's texts and the privacy button's label, per system language (the name
// the device reports, e.g. "German"); any language not listed gets English.
#include <string>
#include <string_view>

namespace vimo {

struct CustomGdprTexts {
    std::string header, accept, consent, leadIn, termsLabel, connector, privacyLabel, tail;

    static const CustomGdprTexts& For(std::string_view systemLanguage);
    // The description as rich text: lead-in, terms link, connector, privacy link and (in some
    // languages) a tail, joined with single blanks; each link is <link="URL"> around its label
    // coloured #E54C5D.
    std::string Description(const std::string& termsUrl, const std::string& privacyUrl) const;
};

std::string PrivacySettingsLabel(std::string_view systemLanguage);

}  // namespace vimo
