#pragma once

#include "CJXBuffer.h"
#include "CJXString.h"
#include "CWNAutoPtr.h"
#include "CWNDiffieHellman.h"

// The connection cipher: the connection key, in-place encryption of request bodies and file chunks,
// and the Diffie-Hellman state with which both peers agree on the key.
class CWNCrypt_Base
{
public:
    CWNCrypt_Base();
    virtual ~CWNCrypt_Base();
    CWNCrypt_Base(const CWNCrypt_Base&) = delete;
    CWNCrypt_Base& operator=(const CWNCrypt_Base&) = delete;

    // Transform the first n bytes in place (all of them when n is 0 or beyond the length); the buffer
    // then holds exactly those bytes. False leaves the buffer as it was.
    virtual bool EncryptBuffer(IJXEncryptableBuffer& buffer, unsigned int n, bool continuing) = 0;
    virtual bool DecryptBuffer(IJXEncryptableBuffer& buffer, unsigned int n, bool continuing) = 0;
    virtual void SetKey(const CJXBuffer& key) = 0;
    virtual void SetKey(const CJXString& key) = 0;
    virtual void SetKey(unsigned int key) = 0;
    virtual const CJXBuffer& GetKeyConst() const = 0;
    virtual unsigned int GetEncryptionType() const = 0;
    // Runs after every key agreement.
    virtual bool InitFromSecretKey();
    // One buffer's key stream taken in successive pieces, so a large body can be transformed while it
    // travels: a start and then the pieces in order give the same bytes as one EncryptBuffer or
    // DecryptBuffer over the whole. A piece without a started stream, or after a failed one, fails.
    virtual bool StartEncryptStream() = 0;
    virtual bool EncryptStreamPiece(unsigned char* bytes, unsigned int n) = 0;
    virtual bool StartDecryptStream() = 0;
    virtual bool DecryptStreamPiece(unsigned char* bytes, unsigned int n) = 0;

    // Legacy key agreement.
    unsigned int GetPublicKey();
    unsigned int GetPrivateKey() const;
    bool SetPrivateAndPublicKeys(unsigned int privateKey);
    bool SetSecretKeyFromPublic(unsigned int peerKey);

    // 2014 key agreement. The public key is big-endian in the fewest bytes, empty on failure.
    CJXBuffer& GetPublicKey(CJXBuffer& out);
    bool SetSecretKeyFromPublic(const CJXBuffer& peerKey);
    bool SetSecretKeyFromExternalWNCrypt(const CJXBuffer& peerKey, const CWNCrypt_Base& keyPairOwner);

    // Takes over the agreed key of another cipher.
    void CopyKeys(const CWNCrypt_Base& other);

    // Encrypts the first n bytes and appends n (u32, little-endian) in clear.
    bool EncryptBufferWithLength(CJXBuffer& buffer, unsigned int n, bool continuing);
    // Reads n from the last 4 bytes and decrypts the first n bytes; an empty buffer gives n = 0.
    bool DecryptBufferWithLength(CJXBuffer& buffer, unsigned int& n, bool continuing);
    bool DecryptBufferToStr(CJXBuffer& buffer, CJXString& text);

    // Fills the buffer with bits / 8 bytes (1 below 8 bits) from the cryptographic generator.
    // False, with an empty buffer, when the generator fails.
    static bool GenerateRandomKeyBuffer(CJXBuffer& buffer, unsigned short bits);

    static void DEBUG_GetKeyAsString(const CJXBuffer& key, CJXString& out);
    void DEBUG_GetKeyAsString(CJXString& out) const;

    const CJXString& GetErrorText() const { return m_errorText; }
    const CWNDiffieHellman_Base* GetKeyAgreement() const { return m_pKeyAgreement; }

protected:
    CJXString m_errorText;

private:
    CWNDiffieHellman_Legacy* LegacyAgreement(bool create);
    CWNDiffieHellman_2014* Agreement2014(bool create);
    void ReplaceKeyAgreement(CWNDiffieHellman_Base* agreement);

    CWNDiffieHellman_Base* m_pKeyAgreement;
};

#include "CWNCrypt_AES256.h"
#include "CWNCrypt_Factory.h"
