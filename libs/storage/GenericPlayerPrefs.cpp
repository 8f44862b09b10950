/*
 * Converts preference values to and from the text kept in a store. For an array,
 * GenericPlayerPrefs formats each element with Format and WriteArrayRecord wraps the texts in one
 * JSON record; reading runs the other way, through ReadArrayRecord and then Parse for each
 * element. A single vector skips the record and uses Format and StringToVector3 directly. Numeric
 * parsing must consume the whole trimmed text, and rejected text ends in a PreferenceFormatError.
 * The functions share no state.
 */
#include "libs/storage/GenericPlayerPrefs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "libs/storage/SerializationHelper.h"
#include "libs/storage/SerializedStrArray.h"
#include "libs/storage/StorageErrors.h"

namespace vimo {

namespace prefs_text {

namespace {

// A fixed ASCII set, so the result does not depend on the C locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The result is a view into the caller's text and lives no longer than that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

[[noreturn]] void Fail(std::string_view text, const char* what) {
    throw PreferenceFormatError("\"" + std::string(text) + "\" is not " + what);
}

// Drops a leading '+'. False when another sign follows it: "+-7" is no number, although the
// number parsers below would read the "-7" that is left.
bool DropPlusSign(std::string_view& s) {
    if (s.empty() || s.front() != '+') return true;
    s.remove_prefix(1);
    // A lone "+" leaves an empty text and still returns true, so callers must reject empty text
    // themselves.
    return s.empty() || (s.front() != '-' && s.front() != '+');
}

// Two decimals, halves rounded away from zero (0.125 -> "0.13"), and no "-0.00".
std::string FormatTwoDecimals(float value) {
    // Handled before printf, which would write "nan" or "inf", spellings that ParseFloat rejects.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    double d = value;
    // A float is a binary fraction: its decimal expansion ends in a tie at the third decimal exactly
    // when 8 * d is an odd integer; printf would round that to even.
    const double eighths = d * 8;
    // For 0.625, eighths is 5, which is odd, so 62.5 is raised to 63 and the result is 0.63 where
    // printf alone would give 0.62. Working on the absolute value and restoring the sign turns
    // -0.125 into -0.13.
    if (std::fabs(eighths) < 1e15 && eighths == std::floor(eighths) && std::fmod(std::fabs(eighths), 2) == 1)
        d = std::copysign(std::ceil(std::fabs(d) * 100) / 100, d);
    // Large enough for the greatest float: 39 digits, a sign, the point, two decimals and the
    // terminator.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", d);
    std::string s = buf;
    // A small negative such as -0.001 also prints as "-0.00", not just negative zero.
    if (s == "-0.00") s = "0.00";
    return s;
}

// Works on a trimmed view but keeps `text` whole, so that the error quotes what was passed in.
float ParseFloat(std::string_view text, const char* what) {
    std::string_view s = Trim(text);
    if (!DropPlusSign(s)) Fail(text, what);
    if (s == "Infinity" || s == "∞") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity" || s == "-∞") return -std::numeric_limits<float>::infinity();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    // Only digits, one sign, '.', and an exponent: from_chars alone would also take "inf" or "nan".
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            Fail(text, what);
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so "1.5.2" is caught by comparing
    // `end` with the end of the text.
    if (s.empty() || ec == std::errc::invalid_argument || end != s.data() + s.size()) Fail(text, what);
    if (ec == std::errc::result_out_of_range) {
        // Out of float range: the nearest float, as a number parser would answer.
        double wide = 0;
        std::from_chars(s.data(), s.data() + s.size(), wide, std::chars_format::general);
        return static_cast<float>(wide);
    }
    return value;
}

}  // namespace

std::string Format(bool value) { return value ? "True" : "False"; }

std::string Format(int32_t value) { return std::to_string(value); }

std::string Format(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Plain digits for ordinary magnitudes, an exponent for the very large and the very small.
    const float magnitude = std::fabs(value);
    // Zero is tested separately because it lies below 1e-5 and would otherwise come out in
    // exponent form.
    const auto format = magnitude == 0 || (magnitude >= 1e-5f && magnitude < 1e15f)
                            ? std::chars_format::fixed
                            : std::chars_format::scientific;
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same float:
    // 0.1f gives "0.1" and 1e20f gives "1e+20", whose 'e' is then raised.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
    std::string s(buf, end);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::string Format(Vec3 value) {
    return "(" + FormatTwoDecimals(value.x) + ", " + FormatTwoDecimals(value.y) + ", " +
           FormatTwoDecimals(value.z) + ")";
}

template <>
bool Parse<bool>(std::string_view text) {
    const std::string_view s = Trim(text);
    if (EqualsIgnoreCase(s, "True")) return true;
    if (EqualsIgnoreCase(s, "False")) return false;
    Fail(text, "a boolean");
}

template <>
int32_t Parse<int32_t>(std::string_view text) {
    std::string_view s = Trim(text);
    if (!DropPlusSign(s)) Fail(text, "a 32-bit integer");
    int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The error code also covers overflow: "2147483648" is one past the maximum and fails instead
    // of wrapping.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) Fail(text, "a 32-bit integer");
    return value;
}

template <>
float Parse<float>(std::string_view text) {
    return ParseFloat(text, "a float");
}

template <>
std::string Parse<std::string>(std::string_view text) {
    // Not trimmed, unlike the numbers and booleans: white space is part of a stored text.
    return std::string(text);
}

template <>
Vec3 Parse<Vec3>(std::string_view text) {
    return GenericPlayerPrefs::StringToVector3(text);
}

std::vector<std::string> ReadArrayRecord(const std::string& key, const std::string& text) {
    try {
        // False means plain JSON, with no decryption or decompression. Deserialize throws
        // EmptyInputError on empty text; the array Get avoids that by returning its defaults
        // first.
        return SerializationHelper<SerializedStrArray>::Deserialize(text, false).values;
    } catch (const JsonError& e) {
        throw PreferenceFormatError("preference \"" + key + "\" does not hold an array record: " + e.what());
    }
}

std::string WriteArrayRecord(std::vector<std::string> values) {
    // Bytes that are not valid UTF-8 are replaced during the dump, so such an element does not
    // read back unchanged.
    return SerializationHelper<SerializedStrArray>::SerializeAsJson(SerializedStrArray{std::move(values)});
}

}  // namespace prefs_text

Vec3 GenericPlayerPrefs::StringToVector3(std::string_view sVector) {
    std::string_view s = sVector;
    // The size test comes first because front() and back() need a non-empty view. The parentheses
    // are removed only as a pair.
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    std::string_view pieces[3];
    size_t count = 0;
    // "(1.50, -2.00, 0.25)" gives "1.50", " -2.00" and " 0.25"; ParseFloat trims the spaces. The
    // loop ends after three pieces, so in "1,2,3,4" the 4 is ignored.
    while (count < 3) {
        const size_t comma = s.find(',');
        pieces[count++] = s.substr(0, comma);
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    if (count < 3)
        throw PreferenceFormatError("\"" + std::string(sVector) +
                                    "\" is not a vector: fewer than three components");
    // An empty piece, as in "1,,3", passes the count above and is rejected here.
    return {prefs_text::ParseFloat(pieces[0], "a vector component"),
            prefs_text::ParseFloat(pieces[1], "a vector component"),
            prefs_text::ParseFloat(pieces[2], "a vector component")};
}

}  // namespace vimo
