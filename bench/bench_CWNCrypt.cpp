// Encrypting message bodies and file chunks in place. Key and IV are derived on every call, so small
// buffers pay mostly for the derivation and large chunks for the cipher itself.

#include "CWNCrypt_Base.h"
#include "WNCryptConstants.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
void BM_EncryptBuffer(benchmark::State& state)
{
    std::unique_ptr<CWNCrypt_Base> cipher(CWNCrypt_Factory::EncryptionClassFactory(1));
    std::vector<unsigned char> key(256, 0x5A);
    CJXBuffer keyBuffer;
    keyBuffer.AppendToBuffer(key.data(), static_cast<unsigned int>(key.size()));
    cipher->SetKey(keyBuffer);
    const std::vector<unsigned char> plain(static_cast<size_t>(state.range(0)), 0x11);
    CJXBuffer buffer;
    for (auto _ : state)
    {
        buffer.FreeBuffer();
        buffer.AppendToBuffer(plain.data(), static_cast<unsigned int>(plain.size()));
        benchmark::DoNotOptimize(cipher->EncryptBuffer(buffer, 0, false));
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * state.range(0));
}

// The same work with the library alone: cipher and digest fetched once, one context re-keyed per body.
struct RawOFB
{
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-OFB", nullptr);
    EVP_MD* digest = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();

    RawOFB() { EVP_EncryptInit_ex2(context, cipher, nullptr, nullptr, nullptr); }
    ~RawOFB()
    {
        EVP_CIPHER_CTX_free(context);
        EVP_MD_free(digest);
        EVP_CIPHER_free(cipher);
    }

    bool Encrypt(const std::vector<unsigned char>& key, std::vector<unsigned char>& data)
    {
        unsigned char aesKey[32];
        unsigned char iv[16];
        int n = 0;
        unsigned char tail[EVP_MAX_BLOCK_LENGTH];
        return EVP_BytesToKey(cipher, digest, WNCrypt::kKeyDerivationSalt, key.data(), static_cast<int>(key.size()),
                              WNCrypt::kKeyDerivationIterations, aesKey, iv) == 32 &&
               EVP_EncryptInit_ex2(context, nullptr, aesKey, iv, nullptr) == 1 &&
               EVP_EncryptUpdate(context, data.data(), &n, data.data(), static_cast<int>(data.size())) == 1 &&
               EVP_EncryptFinal_ex(context, tail, &n) == 1;
    }
};

// Both sides in one run, alternating; the counter "ratio" is EncryptBuffer's time over the library's.
void BM_EncryptBufferOverRaw(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<CWNCrypt_Base> cipher(CWNCrypt_Factory::EncryptionClassFactory(1));
    const std::vector<unsigned char> key(256, 0x5A);
    CJXBuffer keyBuffer;
    keyBuffer.AppendToBuffer(key.data(), static_cast<unsigned int>(key.size()));
    cipher->SetKey(keyBuffer);
    std::vector<unsigned char> plain(static_cast<size_t>(state.range(0)), 0x11);
    CJXBuffer buffer;
    buffer.AppendToBuffer(plain.data(), static_cast<unsigned int>(plain.size()));
    RawOFB raw;
    double ours = 0;
    double library = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(cipher->EncryptBuffer(buffer, 0, false));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(raw.Encrypt(key, plain));
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
        library += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = ours / runs;
    state.counters["raw_ns"] = library / runs;
    state.counters["ratio"] = library > 0 ? ours / library : 0;
}

void BM_AgreeKey2014(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<CWNCrypt_Base> client(CWNCrypt_Factory::EncryptionClassFactory(1));
        std::unique_ptr<CWNCrypt_Base> server(CWNCrypt_Factory::EncryptionClassFactory(1));
        CJXBuffer clientKey;
        CJXBuffer serverKey;
        client->GetPublicKey(clientKey);
        server->GetPublicKey(serverKey);
        benchmark::DoNotOptimize(client->SetSecretKeyFromPublic(serverKey));
    }
}
}

BENCHMARK(BM_EncryptBuffer)->Arg(64)->Arg(4096)->Arg(131072)->Arg(8388608);
BENCHMARK(BM_EncryptBufferOverRaw)->Arg(64)->Arg(1048576);
BENCHMARK(BM_AgreeKey2014)->Unit(benchmark::kMillisecond);
