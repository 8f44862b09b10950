#pragma once
// The byte/text steps shared by the layers of the stored-value pipeline: standard Base64 (RFC 4648
// alphabet, "=" padding, no line breaks) and the lenient UTF-8 decode that turns bytes back into text.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::encoding {

std::string Base64Encode(std::span<const uint8_t> bytes);
inline std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Strict decode: the length must be a multiple of 4, only the 64 letters of the alphabet, at most two
// "=" and only at the end. Throws Base64Error naming `what` (e.g. "stored text") otherwise; an empty
// text decodes to no bytes.
std::vector<uint8_t> Base64Decode(std::string_view text, std::string_view what);

// Bytes as UTF-8 text; every ill-formed sequence becomes U+FFFD (one per maximal ill-formed part), so
// the result is always valid UTF-8.
std::string DecodeUtf8(std::span<const uint8_t> bytes);
inline std::string DecodeUtf8(std::string_view bytes) {
    return DecodeUtf8(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace vimo::encoding
