/*
 * Checks the gzip code behind stored values: its output against zlib's own writer, round trips,
 * and the error layer in which each kind of damage is reported. CompressBytes and DecompressBytes
 * handle raw gzip members; CompressData and DecompressData wrap the same members in Base64 text.
 * Compression streams are reused within a thread, so one test runs large and failing members ahead
 * of a small one.
 */
#include "libs/storage/GZip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <thread>

#include "libs/storage/Encoding.h"
#include "libs/storage/StorageErrors.h"

namespace vimo {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// zlib's own gzip writer at the same settings, with an explicit header so no field depends on the
// platform: what the hand-written header and trailer must reproduce byte for byte.
std::vector<uint8_t> ZlibGzip(std::string_view text, gz_header* header) {
    z_stream z{};
    // Window bits of 15 plus 16 ask zlib for a gzip wrapper instead of its own format.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    EXPECT_EQ(deflateSetHeader(&z, header), Z_OK);
    // A single deflate call with Z_FINISH must end the stream, so the buffer has to hold the whole
    // member from the start.
    std::vector<uint8_t> out(deflateBound(&z, text.size()) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(GZip, WritesTheSameMemberAsZlibWithAFixedHeader) {
    for (std::string_view text :
         {"\"CreditNew\"", "250", "x", "{\"values\":[\"a\",\"a\",\"a\",\"a\",\"a\",\"a\"]}"}) {
        SCOPED_TRACE(text);
        gz_header h{};
        h.os = 3;
        auto member = GZip::CompressBytes(Bytes(text));
        EXPECT_EQ(member, ZlibGzip(text, &h));
        // 18 bytes are the fixed parts of a member: a 10-byte header and an 8-byte trailer with
        // CRC-32 and length.
        ASSERT_GE(member.size(), 18u);
        EXPECT_EQ(std::vector<uint8_t>(member.begin(), member.begin() + 10),
                  (std::vector<uint8_t>{0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}));
    }
}

TEST(GZip, RoundTripsTextOfEverySize) {
    std::string big;
    // 7919 leaves 15 when divided by 26, so the letters run a, p, e, t and repeat after 26: a long
    // text that is the same in each run.
    for (int i = 0; i < 100000; ++i) big += static_cast<char>('a' + (i * 7919) % 26);
    for (const std::string& text : {std::string("a"), std::string("\"Ünïcödé\""), big}) {
        auto packed = GZip::CompressData(text);
        ASSERT_TRUE(packed);
        EXPECT_EQ(GZip::DecompressData(*packed), text);
    }
}

TEST(GZip, EmptyInputGivesAnAbsentResult) {
    // Empty input gives an empty optional, not an empty string, so callers must test the result
    // before using it.
    EXPECT_FALSE(GZip::CompressData(""));
    EXPECT_FALSE(GZip::DecompressData(""));
}

TEST(GZip, ReadsAMemberWithTheOptionalHeaderFieldsOfOtherWriters) {
    // Name, comment and header checksum lie between the ten fixed bytes and the deflate data, so
    // the reader has to step over each of them to find where the data begins.
    gz_header h{};
    h.os = 11;
    h.time = 1700000000;
    char name[] = "value.json";
    char comment[] = "from another writer";
    h.name = reinterpret_cast<Bytef*>(name);
    h.comment = reinterpret_cast<Bytef*>(comment);
    h.hcrc = 1;
    auto member = ZlibGzip("\"CreditNew\"", &h);
    auto out = GZip::DecompressBytes(member);
    EXPECT_EQ(std::string(out.begin(), out.end()), "\"CreditNew\"");
}

TEST(GZip, EachDamageRaisesTheErrorOfItsLayer) {
    const auto good = GZip::CompressBytes(Bytes("\"HighScoreNew5\""));
    const size_t n = good.size();
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        StoredValueLayer layer;
    };
    // Broken structure belongs to the GZip layer; data that inflates but disagrees with the
    // trailer belongs to Checksum. The trailer is the last 8 bytes, so n - 8 hits the CRC-32 and n
    // - 4 the length. Byte 10 is the first deflate byte, and 0xFF there selects the reserved block
    // type 3.
    const Case cases[] = {
        {"wrong magic", [](auto& m) { m[0] = 0x1E; }, StoredValueLayer::GZip},
        {"not deflate", [](auto& m) { m[2] = 7; }, StoredValueLayer::GZip},
        {"reserved flag", [](auto& m) { m[3] = 0x20; }, StoredValueLayer::GZip},
        {"shorter than a header", [](auto& m) { m.resize(9); }, StoredValueLayer::GZip},
        {"truncated deflate data", [](auto& m) { m.resize(12); }, StoredValueLayer::GZip},
        {"no trailer", [n](auto& m) { m.resize(n - 8); }, StoredValueLayer::GZip},
        {"half a trailer", [n](auto& m) { m.resize(n - 3); }, StoredValueLayer::GZip},
        {"bytes after the member", [](auto& m) { m.push_back(0); }, StoredValueLayer::GZip},
        {"damaged deflate data", [](auto& m) { m[10] = 0xFF; }, StoredValueLayer::GZip},
        {"CRC-32", [n](auto& m) { m[n - 8] ^= 1; }, StoredValueLayer::Checksum},
        {"length", [n](auto& m) { m[n - 4] ^= 1; }, StoredValueLayer::Checksum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto member = good;
        c.damage(member);
        try {
            GZip::DecompressBytes(member);
            ADD_FAILURE() << "accepted";
        } catch (const StoredValueError& e) {
            EXPECT_EQ(e.layer(), c.layer) << e.what();
        }
    }
}

// The streams are kept per thread between members: what one member leaves behind (a long
// history in the window, an inflate stopped by damage or by the size limit) must not reach the next.
TEST(GZip, AMemberDoesNotDependOnTheMembersBeforeIt) {
    std::string big;
    // 70000 letters are more than twice deflate's 32 KB window, so the window is full when the
    // small member follows.
    for (int i = 0; i < 70000; ++i) big += static_cast<char>('a' + (i * 7919) % 26);
    const std::string small = "{\"values\":[\"abcdefghij\",\"abcdefghij\"]}";
    std::vector<uint8_t> onFreshThread;
    // A new thread has no streams in use yet, so its output serves as the reference.
    std::thread([&] { onFreshThread = GZip::CompressBytes(Bytes(small)); }).join();

    const auto damaged = [&] {
        auto m = GZip::CompressBytes(Bytes(big));
        // Damage in the middle stops the work after much of the text has been inflated. Which
        // layer notices it depends on the bits hit, so the check accepts any exception.
        m[m.size() / 2] ^= 0x55;
        return m;
    }();
    const std::function<void()> before[] = {
        [&] { GZip::CompressBytes(Bytes(big)); },
        [&] { EXPECT_ANY_THROW(GZip::DecompressBytes(damaged)); },
        [&] {
            // One byte past the limit is enough to be refused, and a single repeated character
            // keeps the packed member small.
            std::string huge(GZip::kMaxInflatedSize + 1, '0');
            EXPECT_THROW(GZip::DecompressBytes(GZip::CompressBytes(Bytes(huge))), GZipError);
        },
    };
    for (size_t i = 0; i < std::size(before); ++i) {
        SCOPED_TRACE(i);
        before[i]();
        const auto member = GZip::CompressBytes(Bytes(small));
        EXPECT_EQ(member, onFreshThread);
        EXPECT_EQ(GZip::DecompressBytes(member), Bytes(small));
    }
}

TEST(GZip, RefusesToInflatePastTheLimit) {
    std::string huge(GZip::kMaxInflatedSize + 1, '0');
    auto member = GZip::CompressBytes(Bytes(huge));
    EXPECT_THROW(GZip::DecompressBytes(member), GZipError);
}

TEST(GZip, InnerTextThatIsNotBase64FailsInTheBase64Layer) {
    EXPECT_THROW(GZip::DecompressData("not base64!"), Base64Error);
    // This text is valid Base64, but the decoded bytes do not start with the gzip magic, so the
    // failure comes one layer later.
    EXPECT_THROW(GZip::DecompressData(encoding::Base64Encode(std::string_view("hello world"))), GZipError);
}

}  // namespace
}  // namespace vimo
