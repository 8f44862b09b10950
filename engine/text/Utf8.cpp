/*
 * Decode walks the bytes once and fills two parallel arrays, so offsets[i] and offsets[i + 1]
 * bound the bytes of code point i. Encode goes the other way by calling Append for each code
 * point. Both directions replace surrogates and values above 0x10FFFF with U+FFFD, so malformed
 * input does not survive a round trip unchanged.
 */
#include "engine/text/Utf8.h"

namespace vimo::utf8 {

Decoded Decode(std::string_view s) {
    Decoded d;
    d.codepoints.reserve(s.size());
    d.offsets.reserve(s.size() + 1);
    size_t i = 0;
    while (i < s.size()) {
        auto b0 = static_cast<unsigned char>(s[i]);
        char32_t c = 0xFFFD;
        size_t len = 1;
        // The bounds test comes before the read, so a sequence cut off by the end of the string
        // fails here and keeps the defaults: U+FFFD, one byte consumed.
        auto cont = [&](size_t k) {
            return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        };
        auto byte = [&](size_t k) {
            return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F);
        };
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0 && cont(1)) {
            char32_t v = (char32_t(b0 & 0x1F) << 6) | byte(1);
            // Overlong forms are refused: C0 80 gives v = 0, so only C0 is consumed and 80 then
            // yields a second U+FFFD.
            if (v >= 0x80) c = v, len = 2;
        } else if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            char32_t v = (char32_t(b0 & 0x0F) << 12) | (byte(1) << 6) | byte(2);
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) c = v, len = 3;
        } else if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
            char32_t v = (char32_t(b0 & 0x07) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
            if (v >= 0x10000 && v <= 0x10FFFF) c = v, len = 4;
        }
        d.codepoints.push_back(c);
        d.offsets.push_back(static_cast<int>(i));
        i += len;
    }
    // Closes the last code point's range; empty input gives offsets {0} and no code points.
    d.offsets.push_back(static_cast<int>(s.size()));
    return d;
}

void Append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Encode(const char32_t* begin, const char32_t* end) {
    std::string out;
    out.reserve(static_cast<size_t>(end - begin) * 2);
    for (const char32_t* p = begin; p != end; ++p) Append(out, *p);
    return out;
}

}  // namespace vimo::utf8
