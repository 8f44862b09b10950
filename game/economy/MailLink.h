#pragma once
// The feedback mail as a mailto: link: the body pattern filled with the device's details, and
// every part percent-encoded so that no device name, language or line break can change the link.
#include <filesystem>
#include <string>
#include <string_view>

namespace vimo::maillink {

struct DeviceDetails {
    std::string model;            // {0}
    std::string operatingSystem;  // {1}
    std::string appVersion;       // {2}
    std::string systemLanguage;   // {3}
};

// Replaces every {0} to {3}; other braces stay as they are.
std::string FillBody(std::string_view pattern, const DeviceDetails& device);

// Form-style percent-encoding of the UTF-8 bytes (letters, digits and -_.!*() stay, a space
// becomes "+", everything else %XX), after which every "+" becomes "%20": mail apps read "+" as a
// plus sign.
std::string MyEscapeURL(std::string_view text);

// The text of `key` as the language's data file holds it: plain Unicode in reading order. The
// loaded table may be shaped for drawing (Arabic); a mail app shapes text itself. Empty when the
// file or the key is missing.
std::string StoredText(const std::filesystem::path& dataFile, std::string_view key);

// "mailto:" address "?subject=" subject "&body=" body, subject and body escaped.
std::string MailtoLink(std::string_view address, std::string_view subject, std::string_view body);

}  // namespace vimo::maillink
