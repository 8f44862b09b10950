#pragma once
// The compression layer of the stored-value pipeline: Base64 over one gzip member.
//
// The member is written the same on every platform and zlib build: a fixed 10-byte header
// (1F 8B 08 00 00 00 00 00 00 03), raw deflate at level 6 with a 15-bit window, memory level 8 and
// the default strategy, then the CRC-32 and the length of the input, little-endian. The stored keys
// are encodings of their names, so a key is only found again if these bytes never change.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vimo {

class GZip {
  public:
    static constexpr uint8_t kHeader[10] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
    // Refuses to inflate past this: a stored value is a few bytes; a larger one is an attack on memory.
    static constexpr size_t kMaxInflatedSize = 16u << 20;

    // Base64(gzip(UTF-8 text)); absent for an empty input.
    static std::optional<std::string> CompressData(std::string_view dataToCompress);
    // Base64-decodes and inflates the whole member; absent for an empty input. Throws Base64Error,
    // GZipError (not a member, damaged or truncated deflate data, bytes after the member) or
    // ChecksumError (CRC-32 or length of the trailer). Ill-formed UTF-8 becomes U+FFFD.
    static std::optional<std::string> DecompressData(std::string_view compressedData);

    // The member itself, without Base64.
    static std::vector<uint8_t> CompressBytes(std::span<const uint8_t> data);
    static std::vector<uint8_t> DecompressBytes(std::span<const uint8_t> member);
};

}  // namespace vimo
