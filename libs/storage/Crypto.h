#pragma once
// The encryption layer of the stored-value pipeline: Base64 over two-key Triple DES in ECB mode with
// PKCS #7 padding. The 16-byte key is the MD5 digest of the pass phrase (K1 = first half,
// K2 = second half, K3 = K1). ECB with a fixed key has no random element, so the same text always
// encrypts to the same string, which is what lets an encoded key name be found again.
//
// The pass phrase is handed over at start by the owner of the settings (the app reads
// assets/config/settings.json, "storage" -> "passPhrase", or VIMO_STORAGE_PASSPHRASE when that is
// set and not empty, and stops at once when neither gives one). Tools and tests that hand nothing
// get the same lookup on first use. It is never logged.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vimo {

// One cipher built from the digest of the pass phrase; the key bytes are wiped when it goes away.
class TripleDesCipher {
  public:
    explicit TripleDesCipher(std::span<const uint8_t, 16> key);
    ~TripleDesCipher();
    TripleDesCipher(const TripleDesCipher&) = delete;
    TripleDesCipher& operator=(const TripleDesCipher&) = delete;

    std::vector<uint8_t> Encrypt(std::span<const uint8_t> plain) const;
    // Throws PaddingError when the length is not a positive multiple of 8 or the padding is bad.
    std::vector<uint8_t> Decrypt(std::span<const uint8_t> cipher) const;

  private:
    std::array<uint8_t, 16> key_;
};

class Crypto {
  public:
    static constexpr const char* kPassPhraseEnvironment = "VIMO_STORAGE_PASSPHRASE";

    // The pass phrase of the pipeline, from now on; an empty one forgets a phrase handed before.
    static void SetPassPhrase(std::string phrase);
    // The handed phrase, else the configured one read once on first use (throws CipherError when
    // none is configured).
    static const std::string& KEY();

    // Base64(TripleDES(UTF-8(value))).
    static std::string Encrypt(std::string_view value);
    // Base64-decodes (Base64Error), decrypts and strips the padding (PaddingError), then decodes the
    // bytes as UTF-8 with U+FFFD for ill-formed sequences.
    static std::string Decrypt(std::string_view value);

    // A fresh cipher keyed with MD5(KEY()).
    static std::unique_ptr<TripleDesCipher> GetTripleDESCryptoServiceProvider();

    static std::array<uint8_t, 16> MD5(std::string_view text);
};

namespace storage_settings {
// The assets folder: $VIMO_ASSETS, else the source tree's assets folder compiled in.
std::filesystem::path AssetsDirectory();
// The pass phrase from `environmentValue` when it is set and not empty, else from
// <assetsDir>/config/settings.json. Throws CipherError naming the file and field (never the value).
std::string LoadPassPhrase(const char* environmentValue, const std::filesystem::path& assetsDir);
}  // namespace storage_settings

}  // namespace vimo
