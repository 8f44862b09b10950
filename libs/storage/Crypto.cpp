/*
 * Encrypts and decrypts stored text with Triple DES and finds the pass phrase the key is made
 * from. Crypto::Encrypt goes from pass phrase to MD5 digest to cipher to Base64, and
 * Crypto::Decrypt runs the same path backwards. The phrase comes from SetPassPhrase if one was
 * handed over, otherwise from the environment or the settings file. Text written under one phrase
 * can be read back only under the same one. Failures are thrown: PaddingError for encrypted data
 * that does not fit, CipherError for OpenSSL or pass phrase trouble.
 */
#include "libs/storage/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "libs/storage/Encoding.h"
#include "libs/storage/StorageErrors.h"
#include "platform/common/Settings.h"

namespace vimo {

namespace {

// Lets a unique_ptr free the context on every way out, including the throws below.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The reason OpenSSL gives, and an empty error queue afterwards so that no stale entry reaches the
// next caller of OpenSSL.
std::string TakeOpenSslError() {
    unsigned long code = ERR_get_error();
    // The code is 0 when the queue is empty, and OpenSSL may have no text for a code; both give
    // "unknown", since building a string from null is not allowed.
    std::string reason =
        code ? ERR_reason_error_string(code) ? ERR_reason_error_string(code) : "unknown" : "unknown";
    ERR_clear_error();
    return reason;
}

CtxPtr NewContext(const uint8_t* key, bool encrypt) {
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::bad_alloc();
    // The two-key form takes 16 bytes and uses the first 8 again for the third pass. ECB has no
    // initialisation vector, hence the second null.
    if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1)
        throw CipherError("cannot set up Triple DES: " + TakeOpenSslError());
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    return ctx;
}

}  // namespace

// The key is copied, so the caller may wipe its own bytes as soon as the constructor returns. The
// span's fixed extent rules out other key lengths at compile time.
TripleDesCipher::TripleDesCipher(std::span<const uint8_t, 16> key) {
    std::copy(key.begin(), key.end(), key_.begin());
}

// OPENSSL_cleanse is used because a plain memset before the memory is released may be optimised
// away.
TripleDesCipher::~TripleDesCipher() { OPENSSL_cleanse(key_.data(), key_.size()); }

std::vector<uint8_t> TripleDesCipher::Encrypt(std::span<const uint8_t> plain) const {
    // OpenSSL takes lengths as int; the margin of 16 keeps the padded length within int as well.
    if (plain.size() > static_cast<size_t>(INT32_MAX) - 16) throw CipherError("text too large to encrypt");
    CtxPtr ctx = NewContext(key_.data(), true);
    // Padding adds 1 to 8 bytes, so 8 spare bytes are enough. A 10-byte text gets an 18-byte
    // buffer and is cut to 16 below; an 8-byte text grows to 16, and an empty one to 8.
    std::vector<uint8_t> out(plain.size() + 8);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        throw CipherError("Triple DES encryption failed: " + TakeOpenSslError());
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

std::vector<uint8_t> TripleDesCipher::Decrypt(std::span<const uint8_t> cipher) const {
    // Padding makes even an empty text 8 bytes long, so empty input or a partial block cannot have
    // come from Encrypt.
    if (cipher.empty() || cipher.size() % 8 != 0)
        throw PaddingError("encrypted data length " + std::to_string(cipher.size()) +
                           " is not a positive multiple of 8");
    if (cipher.size() > static_cast<size_t>(INT32_MAX) - 16) throw PaddingError("encrypted data too large");
    CtxPtr ctx = NewContext(key_.data(), false);
    std::vector<uint8_t> out(cipher.size() + 8);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, cipher.data(), static_cast<int>(cipher.size())) != 1)
        throw CipherError("Triple DES decryption failed: " + TakeOpenSslError());
    // The padding is checked only here, after the other blocks are already decrypted. A wrong key
    // usually shows up at this point, so the failure is reported as bad data, and the partial
    // output is wiped before the throw.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
        ERR_clear_error();
        OPENSSL_cleanse(out.data(), out.size());
        throw PaddingError("decrypted data has invalid PKCS #7 padding");
    }
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

std::array<uint8_t, 16> Crypto::MD5(std::string_view text) {
    std::array<uint8_t, 16> digest{};
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    unsigned int len = 0;
    // The chain stops at the first failing step, so a null context is never used. The 16-byte
    // digest is exactly the key length TripleDesCipher takes.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &len) != 1 || len != digest.size())
        throw CipherError("cannot compute MD5: " + TakeOpenSslError());
    return digest;
}

namespace {
// The phrase the settings owner handed over; empty until it does.
std::string& HandedPassPhrase() {
    static std::string phrase;
    return phrase;
}
}  // namespace

void Crypto::SetPassPhrase(std::string phrase) {
    // The old phrase is wiped before the assignment, which may release its buffer. Handing over an
    // empty phrase sends KEY() back to the environment or settings.
    if (!HandedPassPhrase().empty()) OPENSSL_cleanse(HandedPassPhrase().data(), HandedPassPhrase().size());
    HandedPassPhrase() = std::move(phrase);
}

const std::string& Crypto::KEY() {
    // Checked on each call, so a phrase handed over late still replaces one already read from the
    // settings. The reference returned here changes with the next SetPassPhrase.
    if (!HandedPassPhrase().empty()) return HandedPassPhrase();
    // Tools and tests that hand nothing read the shipped settings once: a retry after a failure
    // happens on the next call, since a throwing initialiser leaves the static uninitialised.
    static const std::string key = [] {
        try {
            return storage_settings::LoadPassPhrase(std::getenv(kPassPhraseEnvironment),
                                                    storage_settings::AssetsDirectory());
        } catch (const std::exception& e) {
            Debug::LogError(e.what());
            throw;
        }
    }();
    return key;
}

std::unique_ptr<TripleDesCipher> Crypto::GetTripleDESCryptoServiceProvider() {
    // The cipher is built anew for each call, so a new phrase applies from the next Encrypt or
    // Decrypt.
    auto digest = MD5(KEY());
    auto cipher = std::make_unique<TripleDesCipher>(digest);
    OPENSSL_cleanse(digest.data(), digest.size());
    return cipher;
}

std::string Crypto::Encrypt(std::string_view value) {
    auto cipher = GetTripleDESCryptoServiceProvider();
    // A 5-byte text becomes one 8-byte block and then 12 Base64 characters, padding included.
    return encoding::Base64Encode(
        cipher->Encrypt(std::span(reinterpret_cast<const uint8_t*>(value.data()), value.size())));
}

std::string Crypto::Decrypt(std::string_view value) {
    auto bytes = encoding::Base64Decode(value, "stored text");
    auto cipher = GetTripleDESCryptoServiceProvider();
    return encoding::DecodeUtf8(cipher->Decrypt(bytes));
}

namespace storage_settings {

std::filesystem::path AssetsDirectory() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("VIMO_ASSETS"); env && *env) return env;
#ifdef VIMO_SOURCE_ASSETS_DIR
    return VIMO_SOURCE_ASSETS_DIR;
#else
    return "assets";
#endif
}

std::string LoadPassPhrase(const char* environmentValue, const std::filesystem::path& assetsDir) {
    if (environmentValue && *environmentValue) return environmentValue;
    const auto file = assetsDir / "config" / "settings.json";
    const auto settings = platform::SettingsFile::Load(file);
    // This relies on the wording of the loader's error: an unreadable file gets a message that
    // also names the environment variable, while other errors are passed on as they are.
    if (settings->error.starts_with("cannot read"))
        throw CipherError("no storage pass phrase: cannot read " + file.string() + " and " +
                          Crypto::kPassPhraseEnvironment + " is not set");
    if (!settings->error.empty()) throw CipherError("no storage pass phrase: " + settings->error);
    // No default can stand in for the phrase: every stored value would become unreadable.
    const auto storage = platform::SettingsFields::Section(settings, "storage", "Crypto");
    std::string phrase = storage.Text("passPhrase", "");
    // A missing entry and an empty one both arrive here as an empty string and are refused alike.
    if (phrase.empty())
        throw CipherError("no storage pass phrase: " + storage.where() +
                          " needs \"passPhrase\", a non-empty text");
    return phrase;
}

}  // namespace storage_settings

}  // namespace vimo
