/*
 * Checks the encryption layer of stored strings and the source of its pass phrase. The key is the
 * MD5 digest of the pass phrase, text is encrypted with two-key Triple DES in ECB mode and written
 * as Base64, and decryption reports which layer rejected its input. Some tests rebuild the cipher
 * from the current pass phrase to craft damaged values. The pass phrase is state shared by the
 * whole process, so a test that replaces it must put it back.
 */
#include "libs/storage/Crypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>

#include "libs/storage/Encoding.h"
#include "libs/storage/StorageErrors.h"

namespace vimo {
namespace {

std::string Hex(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    // High half first, so the byte 0xd4 becomes "d4".
    for (uint8_t b : bytes) s += {digits[b >> 4], digits[b & 15]};
    return s;
}

// Only a view of the caller's characters: they must outlive the span.
std::span<const uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Crypto, Md5MatchesTheKnownDigests) {
    EXPECT_EQ(Hex(Crypto::MD5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hex(Crypto::MD5("abc")), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Crypto, TwoKeyTripleDesIsThreeKeyWithTheFirstKeyRepeated) {
    const auto key = Crypto::MD5("some pass phrase");
    TripleDesCipher cipher(key);
    const std::string plain = "H4sIAAAAAAAAA1NydvJzySgNAAAA";  // any text; ECB block by block
    const auto encrypted = cipher.Encrypt(AsBytes(plain));

    // The digest has 16 bytes, two DES keys of 8. Copying it whole and then its first 8 bytes
    // again to offset 16 gives the 24 bytes OpenSSL wants, in the order K1, K2, K1.
    uint8_t key3[24];
    std::copy(key.begin(), key.end(), key3);
    std::copy(key.begin(), key.begin() + 8, key3 + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_des_ede3_ecb(), nullptr, key3, nullptr), 1);
    // Padding adds between 1 and 8 bytes, so one extra block is enough room.
    std::vector<uint8_t> expected(plain.size() + 8);
    int n = 0, tail = 0;
    EVP_EncryptUpdate(ctx, expected.data(), &n, AsBytes(plain).data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, expected.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    // For 28 bytes, the update writes three whole blocks (n = 24) and the final call writes the
    // padded rest (tail = 8), giving 32.
    expected.resize(n + tail);

    EXPECT_EQ(encrypted, expected);
    EXPECT_EQ(encrypted.size(), 32u);  // 28 bytes + 4 bytes of padding
    auto back = cipher.Decrypt(encrypted);
    EXPECT_EQ(std::string(back.begin(), back.end()), plain);
}

TEST(Crypto, EncryptDecryptRoundTrip) {
    // Covers a text shorter than a block, one of exactly 8 bytes, which gains a full block of
    // padding, and one that spans several blocks.
    for (std::string_view text : {"a", "12345678", "H4sIAAAAAAAAA1NydvJzySgNAAAA"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Crypto::Decrypt(Crypto::Encrypt(text)), text);
    }
}

TEST(Crypto, DecryptNamesTheLayerThatFails) {
    // The same derivation the pipeline uses; with another key the crafted values would not fail
    // where intended.
    const auto key = Crypto::MD5(Crypto::KEY());
    TripleDesCipher cipher(key);
    const auto twoBlocks = cipher.Encrypt(AsBytes("ABCDEFGH"));  // the text block, then a block of padding
    struct Case {
        const char* name;
        std::string stored;
        StoredValueLayer layer;
    };
    // "abc" is no whole Base64 group. The empty string decodes to zero bytes, which leaves no
    // block to hold padding. The lone first block decrypts to text ending in 'H' (0x48), which is
    // no padding length from 1 to 8.
    const Case cases[] = {
        {"not Base64", "abc", StoredValueLayer::Base64},
        {"no bytes", "", StoredValueLayer::Padding},
        {"length not a multiple of 8", encoding::Base64Encode(std::string_view("twelve bytes")),
         StoredValueLayer::Padding},
        {"block without padding", encoding::Base64Encode(std::span(twoBlocks).first(8)),
         StoredValueLayer::Padding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Crypto::Decrypt(c.stored);
            ADD_FAILURE() << "accepted";
        } catch (const StoredValueError& e) {
            EXPECT_EQ(e.layer(), c.layer) << e.what();
        }
    }
}

TEST(Crypto, DecryptedBytesThatAreNotUtf8BecomeReplacementCharacters) {
    const auto key = Crypto::MD5(Crypto::KEY());
    TripleDesCipher cipher(key);
    // 0xFF cannot occur in UTF-8, so it comes back as U+FFFD, the three bytes EF BF BD, after the
    // intact "ok".
    const uint8_t raw[] = {'o', 'k', 0xFF};
    EXPECT_EQ(Crypto::Decrypt(encoding::Base64Encode(cipher.Encrypt(raw))), "ok\xEF\xBF\xBD");
}

// Gives each test its own directory with a config folder, named after the test, and deletes it at
// the end.
class PassPhraseFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vimo-passphrase-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "config");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // loader opens the file.
    void Write(const std::string& text) { std::ofstream(dir / "config" / "settings.json") << text; }
    std::filesystem::path dir;
};

// The environment value is passed in as an argument, so the process environment is left alone.
// Null and empty both fall through to the file.
TEST_F(PassPhraseFile, ComesFromTheSettingsUnlessTheEnvironmentSetsIt) {
    Write(R"({"other": 1, "storage": {"passPhrase": "file-secret-123"}})");
    EXPECT_EQ(storage_settings::LoadPassPhrase(nullptr, dir), "file-secret-123");
    EXPECT_EQ(storage_settings::LoadPassPhrase("", dir), "file-secret-123");
    EXPECT_EQ(storage_settings::LoadPassPhrase("env-secret", dir), "env-secret");
}

TEST_F(PassPhraseFile, AMissingOrBadSettingIsACipherErrorThatNamesTheFieldButNoSecret) {
    // The case without a file has to come first: the directory lasts for the whole test, so once a
    // later case has written the file it stays.
    const char* settings[] = {
        nullptr,  // no file
        "{not json",
        R"({"storage": "file-secret-123"})",
        R"({"storage": {"passphrase": "file-secret-123"}})",
        R"({"storage": {"passPhrase": ""}})",
        R"({"storage": {"passPhrase": 42}})",
    };
    for (const char* text : settings) {
        SCOPED_TRACE(text ? text : "(no file)");
        if (text) Write(text);
        try {
            storage_settings::LoadPassPhrase(nullptr, dir);
            ADD_FAILURE() << "accepted";
        } catch (const CipherError& e) {
            const std::string message = e.what();
            // The message has to lead the reader to the file without repeating the value found in
            // it.
            EXPECT_NE(message.find("settings.json"), std::string::npos) << message;
            EXPECT_EQ(message.find("file-secret-123"), std::string::npos) << message;
        }
    }
}

TEST(Crypto, AHandedPassPhraseKeysThePipeline) {
    const std::string shipped = Crypto::Encrypt("Board5_score");
    Crypto::SetPassPhrase("handed-secret-9");
    EXPECT_EQ(Crypto::KEY(), "handed-secret-9");
    const std::string handed = Crypto::Encrypt("Board5_score");
    EXPECT_NE(handed, shipped);
    EXPECT_EQ(Crypto::Decrypt(handed), "Board5_score");
    // Later tests in this process use the same static pass phrase, so leaving the handed one in
    // place would change their results.
    Crypto::SetPassPhrase("");  // forgotten: back to the shipped settings
    EXPECT_EQ(Crypto::Encrypt("Board5_score"), shipped);
}

TEST(Crypto, TheGameReadsItsPassPhraseFromTheShippedSettings) {
    EXPECT_EQ(Crypto::KEY(), storage_settings::LoadPassPhrase(std::getenv(Crypto::kPassPhraseEnvironment),
                                                              storage_settings::AssetsDirectory()));
    EXPECT_EQ(Crypto::KEY().size(), 19u);
}

}  // namespace
}  // namespace vimo
