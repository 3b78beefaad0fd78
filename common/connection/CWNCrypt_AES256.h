#pragma once

#include "CWNCrypt_Base.h"

struct evp_cipher_ctx_st;

// AES-256 in OFB mode; key and IV are derived from the key material on every call, so every buffer
// starts the key stream afresh.
class CWNCrypt_AES256 : public CWNCrypt_Base
{
public:
    CWNCrypt_AES256();
    ~CWNCrypt_AES256() override;

    bool EncryptBuffer(IJXEncryptableBuffer& buffer, unsigned int n, bool continuing) override;
    bool DecryptBuffer(IJXEncryptableBuffer& buffer, unsigned int n, bool continuing) override;
    void SetKey(const CJXBuffer& key) override;
    void SetKey(const CJXString& key) override;
    void SetKey(unsigned int key) override;
    const CJXBuffer& GetKeyConst() const override;
    unsigned int GetEncryptionType() const override;
    bool StartEncryptStream() override;
    bool EncryptStreamPiece(unsigned char* bytes, unsigned int n) override;
    bool StartDecryptStream() override;
    bool DecryptStreamPiece(unsigned char* bytes, unsigned int n) override;

    // The library's costly first steps of a process's first encrypted connection (about 2 ms): its
    // algorithm tables for the cipher and digest, and the seeding of its random generator. Safe on
    // any thread and at the same time as a connection; later calls find everything done.
    static void PrepareLibrary();

private:
    // One direction's context and whether a buffer's key stream is open on it for further pieces.
    struct Direction
    {
        evp_cipher_ctx_st* context;
        bool encrypt;
        bool streamOpen;
    };

    bool Transform(Direction& direction, IJXEncryptableBuffer& buffer, unsigned int n);
    bool StartStream(Direction& direction);
    bool StreamPiece(Direction& direction, unsigned char* bytes, unsigned int n);
    static bool StartKeyStream(evp_cipher_ctx_st* context, bool encrypt, const unsigned char* key,
                               const unsigned char* iv);

    CJXBuffer m_key;
    Direction m_encrypt;
    Direction m_decrypt;
};
