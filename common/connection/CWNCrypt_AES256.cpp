#include "CWNCrypt_AES256.h"

#include "WNCryptConstants.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

namespace
{
constexpr int kAESKeyBytes = 32;
constexpr int kAESIVBytes = 16;

// Wipes the derived key and IV on every way out.
struct StDerivedKey
{
    unsigned char key[kAESKeyBytes];
    unsigned char iv[kAESIVBytes];
    ~StDerivedKey()
    {
        OPENSSL_cleanse(key, sizeof key);
        OPENSSL_cleanse(iv, sizeof iv);
    }
};

struct Algorithms
{
    EVP_CIPHER* cipher;
    EVP_MD* digest;
};

// Fetched once for the life of the process: given the legacy getters, OpenSSL 3 looks the algorithms
// up again on every initialisation, which costs more than a small body's encryption.
const Algorithms& CachedAlgorithms()
{
    static const Algorithms algorithms{EVP_CIPHER_fetch(nullptr, "AES-256-OFB", nullptr),
                                       EVP_MD_fetch(nullptr, "SHA1", nullptr)};
    return algorithms;
}

// The library takes int lengths; a stream mode lets a block go through in pieces. OFB works in place,
// so no copy of the block is needed. done counts the bytes transformed, also when a call fails.
bool RunKeyStream(EVP_CIPHER_CTX* context, unsigned char* bytes, unsigned int n, unsigned int& done)
{
    constexpr unsigned int kPiece = 1u << 30;
    done = 0;
    while (done < n)
    {
        const unsigned int piece = n - done < kPiece ? n - done : kPiece;
        int written = 0;
        if (EVP_CipherUpdate(context, bytes + done, &written, bytes + done, static_cast<int>(piece)) != 1 ||
            written != static_cast<int>(piece))
            return false;
        done += piece;
    }
    return true;
}
}

void CWNCrypt_AES256::PrepareLibrary()
{
    CachedAlgorithms();
    // Seeds the shared generator that key pairs and random keys are drawn from; no bytes are taken.
    RAND_status();
}

CWNCrypt_AES256::CWNCrypt_AES256()
    : m_encrypt{EVP_CIPHER_CTX_new(), true, false}, m_decrypt{EVP_CIPHER_CTX_new(), false, false}
{
}

CWNCrypt_AES256::~CWNCrypt_AES256()
{
    EVP_CIPHER_CTX_free(m_encrypt.context);
    EVP_CIPHER_CTX_free(m_decrypt.context);
    if (m_key.GetNonConstBufferPtr() != nullptr)
        OPENSSL_cleanse(m_key.GetNonConstBufferPtr(), m_key.GetBufferLength());
}

bool CWNCrypt_AES256::EncryptBuffer(IJXEncryptableBuffer& buffer, unsigned int n, bool)
{
    return Transform(m_encrypt, buffer, n);
}

bool CWNCrypt_AES256::DecryptBuffer(IJXEncryptableBuffer& buffer, unsigned int n, bool)
{
    return Transform(m_decrypt, buffer, n);
}

bool CWNCrypt_AES256::StartEncryptStream()
{
    return StartStream(m_encrypt);
}

bool CWNCrypt_AES256::EncryptStreamPiece(unsigned char* bytes, unsigned int n)
{
    return StreamPiece(m_encrypt, bytes, n);
}

bool CWNCrypt_AES256::StartDecryptStream()
{
    return StartStream(m_decrypt);
}

bool CWNCrypt_AES256::DecryptStreamPiece(unsigned char* bytes, unsigned int n)
{
    return StreamPiece(m_decrypt, bytes, n);
}

bool CWNCrypt_AES256::StartStream(Direction& direction)
{
    direction.streamOpen = false;
    const Algorithms& algorithms = CachedAlgorithms();
    // With no key material the derivation would leave key and IV unset.
    if (direction.context == nullptr || algorithms.cipher == nullptr || algorithms.digest == nullptr ||
        m_key.GetLength() == 0 || m_key.GetBufferPtr() == nullptr ||
        m_key.GetLength() > static_cast<unsigned int>(INT_MAX))
        return false;

    StDerivedKey derived;
    if (EVP_BytesToKey(algorithms.cipher, algorithms.digest, WNCrypt::kKeyDerivationSalt, m_key.GetBufferPtr(),
                       static_cast<int>(m_key.GetLength()), WNCrypt::kKeyDerivationIterations, derived.key,
                       derived.iv) != kAESKeyBytes)
        return false;
    // Re-keying a context that already holds the cipher restarts the key stream without a new
    // set-up; a context that has none yet (or failed last time) is set up in full.
    direction.streamOpen = StartKeyStream(direction.context, direction.encrypt, derived.key, derived.iv);
    return direction.streamOpen;
}

bool CWNCrypt_AES256::StreamPiece(Direction& direction, unsigned char* bytes, unsigned int n)
{
    if (!direction.streamOpen)
        return false;
    if (n == 0)
        return true;
    unsigned int done = 0;
    if (bytes != nullptr && RunKeyStream(direction.context, bytes, n, done))
        return true;
    // The rest of the stream would no longer line up with the peer's: nothing more goes through it.
    direction.streamOpen = false;
    EVP_CIPHER_CTX_reset(direction.context);
    return false;
}

bool CWNCrypt_AES256::Transform(Direction& direction, IJXEncryptableBuffer& buffer, unsigned int n)
{
    if (!StartStream(direction))
        return false;
    // A whole buffer ends its key stream: pieces after it would go on from where it stopped.
    direction.streamOpen = false;

    const unsigned int length = buffer.GetLength();
    if (n == 0 || n > length)
        n = length;
    if (n == 0)
        return true;
    unsigned char* bytes = buffer.GetNonConstBufferPtr();
    if (bytes == nullptr)
        return false;

    unsigned int done = 0;
    bool ok = RunKeyStream(direction.context, bytes, n, done);
    if (ok)
    {
        unsigned char tail[EVP_MAX_BLOCK_LENGTH];
        int written = 0;
        ok = EVP_CipherFinal_ex(direction.context, tail, &written) == 1 && written == 0;
    }
    if (!ok)
    {
        // The key stream is its own inverse: running it again over what was changed restores the block.
        unsigned int undone = 0;
        if (done > 0 && StartStream(direction))
            RunKeyStream(direction.context, bytes, done, undone);
        direction.streamOpen = false;
        EVP_CIPHER_CTX_reset(direction.context);
        return false;
    }
    if (n < length)
        return buffer.ReAlloc(n) && buffer.GetNonConstBufferPtr() != nullptr;
    return true;
}

bool CWNCrypt_AES256::StartKeyStream(evp_cipher_ctx_st* context, bool encrypt, const unsigned char* key,
                                     const unsigned char* iv)
{
    const EVP_CIPHER* cipher = EVP_CIPHER_CTX_get0_cipher(context) == nullptr ? CachedAlgorithms().cipher : nullptr;
    if (EVP_CipherInit_ex2(context, cipher, key, iv, encrypt ? 1 : 0, nullptr) == 1)
        return true;
    EVP_CIPHER_CTX_reset(context);
    return false;
}

void CWNCrypt_AES256::SetKey(const CJXBuffer& key)
{
    if (&key == &m_key)
        return;
    m_key.FreeBuffer();
    m_key.AppendToBuffer(key.GetBufferPtr(), key.GetLength());
}

void CWNCrypt_AES256::SetKey(const CJXString& key)
{
    m_key.FreeBuffer();
    m_key.AppendToBuffer(key.GetBufferPtr(), key.GetLength());
}

void CWNCrypt_AES256::SetKey(unsigned int key)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(key), static_cast<unsigned char>(key >> 8),
                                    static_cast<unsigned char>(key >> 16), static_cast<unsigned char>(key >> 24)};
    m_key.FreeBuffer();
    m_key.AppendToBuffer(bytes, sizeof bytes);
}

const CJXBuffer& CWNCrypt_AES256::GetKeyConst() const
{
    return m_key;
}

unsigned int CWNCrypt_AES256::GetEncryptionType() const
{
    return WNCrypt::kEncryptionTypeAES256;
}
