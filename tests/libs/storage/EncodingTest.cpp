/*
 * Checks strict Base64 in both directions and the lenient decoding of UTF-8. The two differ in how
 * they treat bad input: Base64 throws an error that carries its layer and the caller's label,
 * while UTF-8 decoding puts U+FFFD in place of what it cannot read and goes on.
 */
#include "libs/storage/Encoding.h"

#include <gtest/gtest.h>

#include "libs/storage/StorageErrors.h"

namespace vimo::encoding {
namespace {

TEST(Base64, EncodesAndDecodesTheRfcVectors) {
    // Lengths 1 to 6 pass through each padding form, and the last entry needs '/' from the
    // standard alphabet.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (auto [plain, encoded] : cases) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
        auto bytes = Base64Decode(encoded, "test");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain);
    }
}

TEST(Base64, RejectsTextOutsideTheStrictForm) {
    // Covers wrong lengths, white space, misplaced or excess '=', and the '-' and '_' of the URL
    // alphabet.
    for (const char* bad : {"abc", "Zm9v\n", "Zm 9", "Zm9=v===", "Z===", "====", "Zm9-", "Zm9_", "Zg=a"}) {
        SCOPED_TRACE(bad);
        try {
            Base64Decode(bad, "stored text");
            ADD_FAILURE() << "accepted";
        } catch (const Base64Error& e) {
            EXPECT_EQ(e.layer(), StoredValueLayer::Base64);
            EXPECT_NE(std::string(e.what()).find("stored text"), std::string::npos) << e.what();
        }
    }
}

TEST(DecodeUtf8, KeepsValidTextAndReplacesEachIllFormedPart) {
    // A cut-off but so far valid sequence becomes one mark: F0 9F 98 before 'z' gives one, and the
    // 'z' survives. Bytes that can never form a character are replaced singly, so ED A0 80 gives
    // three.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"},  // ü € 😀
        {"a\xFFz", "a\xEF\xBF\xBDz"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xE2\x82", "\xEF\xBF\xBD"},                              // truncated at the end
        {"\xF0\x9F\x98z", "\xEF\xBF\xBDz"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(DecodeUtf8(std::string_view(in)), out);
    }
}

}  // namespace
}  // namespace vimo::encoding
