// The pipeline's cost per access against the bare OpenSSL and zlib calls it is made of, measured in
// the same run: MD5 of the pass phrase, a Triple DES context per encryption or decryption, and a
// deflate (or inflate) stream with its CRC-32, for the key and for the value. What the pipeline adds
// on top (JSON, Base64, UTF-8 checks, the store's map) shows as the difference.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "engine/services/MemoryPreferenceStore.h"
#include "libs/storage/Encoding.h"
#include "libs/storage/PlayerPrefsExtensions.h"

namespace vimo {
namespace {

const std::string kKeyJson = "\"CreditNew\"";
const std::string kValueJson = "1234";

void BM_SetToPlayerPrefs(benchmark::State& state) {
    MemoryPreferenceStore store;
    int32_t credit = 1234;
    for (auto _ : state) PlayerPrefsExtensions::SetToPlayerPrefs(store, credit, "CreditNew");
}
BENCHMARK(BM_SetToPlayerPrefs);

void BM_GetFromPlayerPrefs(benchmark::State& state) {
    MemoryPreferenceStore store;
    PlayerPrefsExtensions::SetToPlayerPrefs(store, 1234, "CreditNew");
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerPrefsExtensions::GetFromPlayerPrefs(store, "CreditNew", 0));
}
BENCHMARK(BM_GetFromPlayerPrefs);

// ---- the bare calls

void Md5(const std::string& text, uint8_t* digest) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned int len = 0;
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    EVP_DigestUpdate(ctx, text.data(), text.size());
    EVP_DigestFinal_ex(ctx, digest, &len);
    EVP_MD_CTX_free(ctx);
}

size_t Cipher(const std::string& passPhrase, const uint8_t* in, size_t n, uint8_t* out, bool encrypt) {
    uint8_t key[16];
    Md5(passPhrase, key);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_des_ede_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0);
    int a = 0, b = 0;
    EVP_CipherUpdate(ctx, out, &a, in, static_cast<int>(n));
    EVP_CipherFinal_ex(ctx, out + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    return static_cast<size_t>(a + b);
}

size_t Deflate(const std::string& in, uint8_t* out, size_t cap) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out;
    z.avail_out = static_cast<uInt>(cap);
    deflate(&z, Z_FINISH);
    deflateEnd(&z);
    benchmark::DoNotOptimize(
        crc32(0, reinterpret_cast<const Bytef*>(in.data()), static_cast<uInt>(in.size())));
    return z.total_out;
}

size_t Inflate(const std::vector<uint8_t>& member, uint8_t* out, size_t cap) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(member.data() + 10);
    z.avail_in = static_cast<uInt>(member.size() - 10);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(cap);
    inflate(&z, Z_NO_FLUSH);
    inflateEnd(&z);
    benchmark::DoNotOptimize(crc32(0, out, static_cast<uInt>(z.total_out)));
    return z.total_out;
}

struct BareInputs {
    std::string passPhrase = Crypto::KEY();
    // What the cipher sees: the Base64 text of each gzip member; what the decryption sees: the bytes
    // of the stored value.
    std::string keyCompressed = *GZip::CompressData(kKeyJson);
    std::string valueCompressed = *GZip::CompressData(kValueJson);
    std::vector<uint8_t> valueCipher =
        encoding::Base64Decode(SerializationExtensions::Serialize<int32_t>(1234), "bench");
    std::vector<uint8_t> valueMember = GZip::CompressBytes(
        std::span(reinterpret_cast<const uint8_t*>(kValueJson.data()), kValueJson.size()));
};

void EncodeBare(const BareInputs& in, const std::string& json, const std::string& compressed) {
    uint8_t buf[256];
    benchmark::DoNotOptimize(Deflate(json, buf, sizeof buf));
    benchmark::DoNotOptimize(Cipher(in.passPhrase, reinterpret_cast<const uint8_t*>(compressed.data()),
                                    compressed.size(), buf, true));
}

void BM_BareSetCalls(benchmark::State& state) {
    BareInputs in;
    for (auto _ : state) {
        EncodeBare(in, kKeyJson, in.keyCompressed);
        EncodeBare(in, kValueJson, in.valueCompressed);
    }
}
BENCHMARK(BM_BareSetCalls);

void BM_BareGetCalls(benchmark::State& state) {
    BareInputs in;
    for (auto _ : state) {
        EncodeBare(in, kKeyJson, in.keyCompressed);
        uint8_t buf[256];
        benchmark::DoNotOptimize(
            Cipher(in.passPhrase, in.valueCipher.data(), in.valueCipher.size(), buf, false));
        benchmark::DoNotOptimize(Inflate(in.valueMember, buf, sizeof buf));
    }
}
BENCHMARK(BM_BareGetCalls);

}  // namespace
}  // namespace vimo

BENCHMARK_MAIN();
