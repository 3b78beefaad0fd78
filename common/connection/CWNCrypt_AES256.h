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

private:
    bool Transform(evp_cipher_ctx_st* context, bool encrypt, IJXEncryptableBuffer& buffer, unsigned int n);
    static bool StartKeyStream(evp_cipher_ctx_st* context, bool encrypt, const unsigned char* key,
                               const unsigned char* iv);

    CJXBuffer m_key;
    evp_cipher_ctx_st* m_pEncryptContext;
    evp_cipher_ctx_st* m_pDecryptContext;
};
