#include "services/tunables/RemoteValueConversion.h"

#include <array>
#include <charconv>

namespace vimo {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The white space a number may carry around it: blanks, tabs, line ends, vertical tab, form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

Converted<bool> ConvertRemoteBool(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kTrue = {"1", "true", "t", "yes", "y", "on"};
    static constexpr std::array<std::string_view, 6> kFalse = {"0", "false", "f", "no", "n", "off"};
    if (text.empty()) return {false, {}};
    for (std::string_view t : kTrue)
        if (EqualsNoCase(text, t)) return {true, {}};
    for (std::string_view f : kFalse)
        if (EqualsNoCase(text, f)) return {false, {}};
    return {std::nullopt, "ConfigValue '" + std::string(text) + "' is not a boolean value"};
}

Converted<int64_t> ParseRemoteInt64(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    const auto fail = [&] {
        return Converted<int64_t>{std::nullopt,
                                  "ConfigValue '" + std::string(text) + "' is not an integer value"};
    };
    if (s.empty()) return fail();
    // from_chars takes a minus but not a plus; a sign alone, or a sign before another sign, is no
    // number.
    if (s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() == '-') return fail();
    }
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return fail();
    return {value, {}};
}

Converted<int32_t> ConvertRemoteInt(std::string_view text) {
    Converted<int64_t> wide = ParseRemoteInt64(text);
    if (!wide.ok()) return {std::nullopt, std::move(wide.error)};
    // Two's complement low 32 bits, as a narrowing cast gives on every platform we build for.
    return {static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*wide.value))), {}};
}

}  // namespace vimo
