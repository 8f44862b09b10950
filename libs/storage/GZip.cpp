#include "libs/storage/GZip.h"

#include <zlib.h>

#include <memory>

#include "libs/storage/Encoding.h"
#include "libs/storage/StorageErrors.h"

namespace vimo {

namespace {

// These three values shape the deflate output; changing one can change the bytes of an encoded key
// and make its stored entry unfindable.
constexpr int kLevel = 6;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;

// Header flag bits (RFC 1952).
constexpr uint8_t kFText = 1, kFHcrc = 2, kFExtra = 4, kFName = 8, kFComment = 16;

// Shifting byte by byte gives the same order on any processor: 0x12345678 is written as 78 56 34
// 12.
void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetLE32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A deflate stream kept per thread and reset between members. A fresh stream allocates about
// 256 KiB of window and hash tables; allocated and freed on every save, that memory went back to
// the system each time and was faulted in again by the next save. deflateReset keeps the same
// level, window and memory level, so the bytes written are those of a fresh stream.
class ReusedDeflate {
  public:
    ReusedDeflate() {
        if (deflateInit2(&z_, kLevel, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    ~ReusedDeflate() { deflateEnd(&z_); }
    ReusedDeflate(const ReusedDeflate&) = delete;
    ReusedDeflate& operator=(const ReusedDeflate&) = delete;

    // The stream at the start of a member; a member left unfinished by a throw is dropped here.
    z_stream& Fresh() {
        if (deflateReset(&z_) != Z_OK) throw GZipError("deflate stream could not be reset");
        return z_;
    }

  private:
    z_stream z_{};
};

// The inflate counterpart: its 32 KiB window is kept between members in the same way.
class ReusedInflate {
  public:
    ReusedInflate() {
        if (inflateInit2(&z_, -kWindowBits) != Z_OK) throw std::bad_alloc();
    }
    ~ReusedInflate() { inflateEnd(&z_); }
    ReusedInflate(const ReusedInflate&) = delete;
    ReusedInflate& operator=(const ReusedInflate&) = delete;

    z_stream& Fresh() {
        if (inflateReset(&z_) != Z_OK) throw GZipError("inflate stream could not be reset");
        return z_;
    }

  private:
    z_stream z_{};
};

z_stream& DeflateForThisThread() {
    thread_local ReusedDeflate stream;
    return stream.Fresh();
}

z_stream& InflateForThisThread() {
    thread_local ReusedInflate stream;
    return stream.Fresh();
}

// Length of the header of `m`, or throws: only the fixed fields are checked; the optional fields a
// foreign gzip writer may add are skipped.
size_t HeaderLength(std::span<const uint8_t> m) {
    if (m.size() < 10) throw GZipError("gzip member is shorter than its header");
    if (m[0] != 0x1F || m[1] != 0x8B) throw GZipError("not a gzip member (wrong magic bytes)");
    if (m[2] != 8) throw GZipError("gzip member does not use deflate");
    const uint8_t flags = m[3];
    if (flags & ~(kFText | kFHcrc | kFExtra | kFName | kFComment))
        throw GZipError("gzip header has reserved flags");
    // The optional fields follow the 10 fixed bytes in a set order: extra, name, comment, header
    // CRC. A member with just the name "a.txt" has a header of 10 + 5 + 1 = 16 bytes.
    size_t pos = 10;
    if (flags & kFExtra) {
        if (m.size() < pos + 2) throw GZipError("gzip header is truncated");
        size_t xlen = size_t{m[pos]} | size_t{m[pos + 1]} << 8;
        // This may move pos past the end; the loops below test pos before reading, and the final
        // check reports the truncation.
        pos += 2 + xlen;
    }
    for (uint8_t field : {kFName, kFComment}) {
        if (!(flags & field)) continue;
        while (pos < m.size() && m[pos] != 0) ++pos;
        ++pos;  // the terminating zero
    }
    // The header CRC is skipped without being compared.
    if (flags & kFHcrc) pos += 2;
    if (pos > m.size()) throw GZipError("gzip header is truncated");
    return pos;
}

}  // namespace

std::vector<uint8_t> GZip::CompressBytes(std::span<const uint8_t> data) {
    if (data.size() > UINT32_MAX) throw GZipError("input too large for one gzip member");
    z_stream& z = DeflateForThisThread();

    const uLong bound = deflateBound(&z, static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(std::begin(kHeader), std::end(kHeader));
    out.resize(sizeof(kHeader) + bound);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data() + sizeof(kHeader);
    z.avail_out = static_cast<uInt>(bound);
    // deflateBound covers the whole output, so one call finishes the stream.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw GZipError("deflate did not finish");
    out.resize(sizeof(kHeader) + z.total_out);

    const uint32_t crc = static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    PutLE32(out, crc);
    PutLE32(out, static_cast<uint32_t>(data.size()));
    return out;
}

std::vector<uint8_t> GZip::DecompressBytes(std::span<const uint8_t> member) {
    const size_t header = HeaderLength(member);
    if (member.size() > UINT32_MAX) throw GZipError("gzip member too large");

    z_stream& z = InflateForThisThread();
    z.next_in = const_cast<Bytef*>(member.data() + header);
    z.avail_in = static_cast<uInt>(member.size() - header);

    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = chunk;
        z.avail_out = sizeof(chunk);
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
            throw GZipError(std::string("damaged deflate data in gzip member: ") +
                            (z.msg ? z.msg : "unknown"));
        if (rc == Z_MEM_ERROR) throw std::bad_alloc();
        const size_t produced = sizeof(chunk) - z.avail_out;
        if (out.size() + produced > kMaxInflatedSize)
            throw GZipError("gzip member inflates beyond the size limit");
        out.insert(out.end(), chunk, chunk + produced);
        // No progress possible: input exhausted before the end of the deflate stream.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_in == 0 && produced == 0))
            throw GZipError("gzip member is truncated");
    }

    if (z.avail_in < 8) throw GZipError("gzip member is truncated before its CRC-32/length trailer");
    if (z.avail_in > 8) throw GZipError("bytes follow the gzip member");
    const uint32_t wantCrc = GetLE32(z.next_in);
    const uint32_t wantLength = GetLE32(z.next_in + 4);
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, out.data(), static_cast<uInt>(out.size())));
    if (crc != wantCrc) throw ChecksumError("gzip CRC-32 does not match the inflated data");
    if (static_cast<uint32_t>(out.size()) != wantLength)
        throw ChecksumError("gzip length does not match the inflated data");
    return out;
}

std::optional<std::string> GZip::CompressData(std::string_view dataToCompress) {
    if (dataToCompress.empty()) return std::nullopt;
    auto member = CompressBytes(
        std::span(reinterpret_cast<const uint8_t*>(dataToCompress.data()), dataToCompress.size()));
    return encoding::Base64Encode(member);
}

std::optional<std::string> GZip::DecompressData(std::string_view compressedData) {
    // Mirrors CompressData, which gives no value for an empty text rather than an encoded empty
    // member.
    if (compressedData.empty()) return std::nullopt;
    auto member = encoding::Base64Decode(compressedData, "compressed text");
    return encoding::DecodeUtf8(DecompressBytes(member));
}

}  // namespace vimo
