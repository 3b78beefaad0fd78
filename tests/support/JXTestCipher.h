#ifndef JXTESTCIPHER_H
#define JXTESTCIPHER_H

#include "WNCryptConstants.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

namespace JXTest
{
// AES-256-OFB over the bytes, key and IV derived from the key material as both peers derive them,
// written against the library directly, apart from the classes under test. Bytes is a byte string or
// a vector of unsigned char.
template <class Bytes>
Bytes ReferenceAES256OFB(const Bytes& keyMaterial, const Bytes& input, bool encrypt)
{
    unsigned char key[32];
    unsigned char iv[16];
    EXPECT_EQ(32, EVP_BytesToKey(EVP_aes_256_ofb(), EVP_sha1(), WNCrypt::kKeyDerivationSalt,
                                 reinterpret_cast<const unsigned char*>(keyMaterial.data()),
                                 static_cast<int>(keyMaterial.size()), 14, key, iv));
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(input.size() + 32, 0);
    unsigned char* to = reinterpret_cast<unsigned char*>(&out[0]);
    const unsigned char* from = reinterpret_cast<const unsigned char*>(input.data());
    int n1 = 0;
    int n2 = 0;
    if (encrypt)
    {
        EXPECT_EQ(1, EVP_EncryptInit_ex(ctx, EVP_aes_256_ofb(), nullptr, key, iv));
        EXPECT_EQ(1, EVP_EncryptUpdate(ctx, to, &n1, from, static_cast<int>(input.size())));
        EXPECT_EQ(1, EVP_EncryptFinal_ex(ctx, to + n1, &n2));
    }
    else
    {
        EXPECT_EQ(1, EVP_DecryptInit_ex(ctx, EVP_aes_256_ofb(), nullptr, key, iv));
        EXPECT_EQ(1, EVP_DecryptUpdate(ctx, to, &n1, from, static_cast<int>(input.size())));
        EXPECT_EQ(1, EVP_DecryptFinal_ex(ctx, to + n1, &n2));
    }
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}
} // namespace JXTest

#endif
