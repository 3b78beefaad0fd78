#pragma once

#include "CJXString.h"

class CJXReqBuffer;

// The base of every message of the request protocol, in either direction. A derived class adds its
// own details through clear, validate, write and read; the base owns the header values and the
// connection id that stands in front of every message's details.
//
// Messages read from a buffer are built in two steps: construct the object, then call
// ConvertBufferToRequest (the read goes through virtual operations of the derived class).
class CJXRequest
{
public:
    // Header flag bits.
    enum : unsigned int {
        kFlagResponse = 0x1,
        kFlagValidated = 0x2,
        kFlagStatus = 0x4,
        kFlagClientSupportsAES = 0x8,
        kFlagFileFollows = 0x10,
        kFlagBundle = 0x20,
        kFlagMayCompress = 0x40,
        kFlagIgnorePublicKey = 0x200,
        kFlagUTF8 = 0x400,
        kFlagNoFlushBeforeSend = 0x10000,
        kFlagFailed = 0x80000000u
    };
    // Flags that survive ClearRequest.
    static constexpr unsigned int kFlagsKeptByClear = kFlagResponse | kFlagFileFollows | kFlagUTF8;

    CJXRequest();
    explicit CJXRequest(unsigned short type);
    virtual ~CJXRequest();
    CJXRequest(const CJXRequest&) = delete;
    CJXRequest& operator=(const CJXRequest&) = delete;

    virtual void GetErrorText(CJXString& out) const;
    virtual const CJXString* GetErrorText() const;
    virtual bool GetHasAddlInfoForReqLogger() const;
    virtual void GetAddlInfoForReqLogger(CJXString& out) const;
    virtual bool ClearRequestDetails() = 0;
    virtual bool ValidateRequestDetails() = 0;
    virtual bool GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const = 0;
    // False when the details could not be read whole.
    virtual bool GetRequestDetailsFromBuffer(CJXReqBuffer& buffer) = 0;

    bool ClearRequest();
    bool ValidateRequest();

    // Hands over the cached buffer, or a new one (the caller owns it).
    void ConvertRequestToBuffer(CJXReqBuffer** out, bool presize);
    bool ConvertRequestToBuffer();
    bool ConvertRequestToBufferIfNeeded();
    unsigned int GetRequestBufferDataLength() const;
    const CJXReqBuffer* GetCachedBuffer() const { return m_pCachedBuffer; }
    bool ConvertBufferToRequest(CJXReqBuffer& buffer);

    unsigned int GetFlags() const { return m_flags; }
    void SetFlags(unsigned int flags) { m_flags = flags; }
    void SetFlagBits(unsigned int bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    bool HasFlags(unsigned int bits) const { return (m_flags & bits) == bits; }
    bool IsResponse() const { return HasFlags(kFlagResponse); }
    bool IsFailed() const { return HasFlags(kFlagFailed); }
    unsigned int GetRequestId() const { return m_requestId; }
    void SetRequestId(unsigned int id) { m_requestId = id; }
    unsigned short GetRequestType() const { return m_requestType; }
    int GetConnectionId() const { return m_connectionId; }
    void SetConnectionId(int id) { m_connectionId = id; }

    static unsigned int GenerateRequestId();
    static bool IsConnectRequest(unsigned short type);
    // Builds and reads the message in the buffer; the caller owns the result.
    static CJXRequest* ConstructRequestFromBuffer(CJXReqBuffer& buffer);
    // As above; complete is false when the message ended before the fields its type needs.
    static CJXRequest* ConstructRequestFromBuffer(CJXReqBuffer& buffer, bool& complete);

    static void GetClientTypeString(unsigned short clientType, CJXString& out);
    static unsigned short GetCurrentProtocolVersionForClientType(unsigned short clientType);
    static unsigned short GetCurrentCompatibleProtocolVersionForClientType(unsigned short clientType);

protected:
    void SetRequestType(unsigned short type) { m_requestType = type; }

private:
    void WriteInto(CJXReqBuffer& buffer) const;

    unsigned int m_flags;
    unsigned int m_requestId;
    unsigned short m_requestType;
    int m_connectionId;
    CJXReqBuffer* m_pCachedBuffer;
};

// The base of every response: error code, connection id again and error text behind the request part.
class CJXRequestResponse : public CJXRequest
{
public:
    CJXRequestResponse();
    explicit CJXRequestResponse(unsigned short type);
    explicit CJXRequestResponse(const CJXRequest& request);

    void GetErrorText(CJXString& out) const override;
    const CJXString* GetErrorText() const override;
    bool ClearRequestDetails() override;
    bool ValidateRequestDetails() override;
    bool GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const override;
    bool GetRequestDetailsFromBuffer(CJXReqBuffer& buffer) override;

    // Makes this response the answer to the request.
    virtual void PrepareFor(const CJXRequest& request);
    virtual bool IsValidResponseFor(CJXRequest& request);

    unsigned char GetErrorCode() const { return m_errorCode; }
    void SetErrorCode(unsigned char code) { m_errorCode = code; }
    void SetErrorText(const CJXString& text) { m_errorText = text; }

private:
    unsigned char m_errorCode;
    CJXString m_errorText;
};

class CJXServerRequestResponse : public CJXRequestResponse
{
public:
    CJXServerRequestResponse();
    explicit CJXServerRequestResponse(unsigned short type);

    bool ClearRequestDetails() override;
    bool GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const override;
    bool GetRequestDetailsFromBuffer(CJXReqBuffer& buffer) override;

    virtual void SetServerCookie(unsigned int cookie);
    virtual unsigned int GetServerCookie() const;

private:
    unsigned int m_serverCookie;
};

// Appends zero bytes until the detail length is larger than n.
void PadRequestBufferToMinLengthOf(CJXReqBuffer& buffer, unsigned int n);
// A password field: scrambled text as a string detail.
void EncryptAndAddPasswordStringToRequestBuffer(CJXReqBuffer& buffer, const CJXString& password);
bool GetAndDecryptPasswordStringFromRequestBuffer(CJXReqBuffer& buffer, CJXString& password);
