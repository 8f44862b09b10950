/*
 * Converts bytes to Base64 and back, and turns arbitrary bytes into well-formed UTF-8. The
 * functions keep no state besides two constant tables, the alphabet and its inverse built from it
 * at compile time. Base64 decoding rejects bad input by throwing, while UTF-8 decoding substitutes
 * a replacement character and carries on.
 */
#include "libs/storage/Encoding.h"

#include <array>
#include <string>

#include "libs/storage/StorageErrors.h"

namespace vimo::encoding {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character to its 6-bit value, 'A' to 0 and '/' to 63, and everything else to -1. '=' is
// also -1, which is how Base64Decode catches misplaced padding.
constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr auto kReverse = MakeReverse();

[[noreturn]] void Fail(std::string_view what, std::string_view why) {
    throw Base64Error(std::string(what) + " is not valid Base64: " + std::string(why));
}

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22,
        // 5, 46 and so "TWFu".
        uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One leftover byte gives two letters and "==", two give three letters and "=": "M" becomes
    // "TQ==".
    if (size_t rest = bytes.size() - i; rest > 0) {
        uint32_t n = uint32_t{bytes[i]} << 16;
        if (rest == 2) n |= uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<uint8_t> Base64Decode(std::string_view text, std::string_view what) {
    if (text.size() % 4 != 0) Fail(what, "its length is not a multiple of 4");
    size_t padding = 0;
    // At most two trailing '=' are counted, so in "A===" the first one stays among the data
    // characters and is rejected below.
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    const size_t dataChars = text.size() - padding;
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        int8_t v = kReverse[static_cast<uint8_t>(text[i])];
        if (v < 0)
            Fail(what, text[i] == '=' ? "padding inside the text" : "a character outside the alphabet");
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        // A byte is emitted once 8 bits are collected, and the mask keeps just the unused low
        // bits, so acc stays small. "TQ==" collects 12 bits, emits 'M' and drops the last 4.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    return out;
}

std::string DecodeUtf8(std::span<const uint8_t> bytes) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // Lead byte: how many continuation bytes follow and the allowed range of the first one
        // (which rules out overlong forms, surrogates and code points above U+10FFFF).
        size_t need = 0;
        uint8_t lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            // Continuation bytes without a lead, and C0, C1 and F5 to FF, can start no sequence;
            // each is replaced alone.
            out += kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        size_t got = 0;
        while (got < need && j < bytes.size()) {
            const uint8_t c = bytes[j];
            // Only the first continuation byte has the narrowed range. E0 80 stops at once because
            // 80 is below A0, so E0 and then the stray 80 give one replacement each.
            const bool ok = got == 0 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
            if (!ok) break;
            ++got;
            ++j;
        }
        if (got == need) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), need + 1);
        } else {
            out += kReplacement;  // the maximal ill-formed part ends before the byte that broke it
        }
        // j is at least i + 1, so the loop advances even when the first continuation byte fails.
        // E2 82 41 gives one replacement, then 41 is read afresh as 'A'.
        i = j;
    }
    return out;
}

}  // namespace vimo::encoding
