/*
 * Builds the feedback mail's link from plain text. FillBody puts the device's details into the
 * pattern, MailtoLink escapes subject and body and joins them to the address, and StoredText
 * fetches a text straight from a language's data file.
 */
#include "game/economy/MailLink.h"

#include <fstream>
#include <iterator>

#include "game/common/LocalizationData.h"

namespace vimo::maillink {

std::string FillBody(std::string_view pattern, const DeviceDetails& device) {
    const std::string* values[4] = {&device.model, &device.operatingSystem, &device.appVersion,
                                    &device.systemLanguage};
    std::string out;
    out.reserve(pattern.size() + 64);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The bounds test lets a "{1" at the very end pass through as plain text. Inserted values
        // are not scanned again, so a model named "{2}" stays as it is.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '3') {
            out += *values[pattern[i + 1] - '0'];
            i += 2;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

std::string MyEscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The byte must be unsigned: as a signed char, 0xC3 would be negative and index outside kHex.
    // The two bytes of "é", C3 A9, become "%C3%A9".
    for (unsigned char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == '!' || c == '*' || c == '(' || c == ')';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out += "%20";  // the form style's "+", as the mail app must read it
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// The address goes in unescaped, so it must already be valid in a link.
std::string MailtoLink(std::string_view address, std::string_view subject, std::string_view body) {
    return "mailto:" + std::string(address) + "?subject=" + MyEscapeURL(subject) +
           "&body=" + MyEscapeURL(body);
}

std::string StoredText(const std::filesystem::path& dataFile, std::string_view key) {
    std::ifstream in(dataFile, std::ios::binary);
    if (!in) return {};
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto data = LocalizationData::Parse(json, error);
    if (!data) return {};
    for (const auto& item : data->items)
        if (item.key == key) return item.value;
    return {};
}

}  // namespace vimo::maillink
