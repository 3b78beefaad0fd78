#pragma once

#include "CJXString.h"
#include "CWNAutoPtr.h"

class CJXBuffer;
class CJXReqBuffer;
class CJXRequest;
class CJXRequestResponse;
class CJXFile;
class CJXSocket;
class CWNCompressor;
class IFileTransferRequestResponse;
class CWNCrypt_Base;
class CWNDecompressor;

// Receives progress messages (and, for bundles of responses, a null pointer before each member).
typedef void (*JXSocketCallback)(void*);

// Times a file send; this side measures nothing.
class CWNSendFileTimerBase
{
public:
    virtual ~CWNSendFileTimerBase() = default;
    virtual void Start() {}
    virtual void LogStart() {}
    virtual void StopRead() {}
};

// Head of a framed message: "TEST", body length, checksum of the plain buffer, "DRIM".
struct CJXSocketWrapperHeadStruct_tag
{
    char magic1[4];
    unsigned int length;
    unsigned int checksum;
    char magic2[4];
};

// Tail of a framed message: "test", the head's checksum, "drim".
struct CJXSocketWrapperTailStruct_tag
{
    char magic1[4];
    unsigned int checksum;
    char magic2[4];
};

// The platform-independent half of the connection socket: frames request objects on a stream,
// checks what arrives, encrypts once keys are agreed and runs both halves of the connect handshake.
// The raw stream operations are supplied by the concrete class.
class CJXSocketInd
{
public:
    enum : unsigned int {
        kFlagEncrypting = 0x1,
        kFlagConnected = 0x2,
        kFlagBusy = 0x4,
        kFlagCompressAll = 0x8,
        kFlagPeerUsesUTF8 = 0x10,
        kFlagConnectSeen = 0x20,
        kFlagIPv4 = 0x40,
        kFlagIPv6 = 0x80,
        kFlagAESSupported = 0x100,
        kFlagErrorLatched = 0x80000000u
    };

    enum socketErrors : unsigned int {
        kSocketErrorNone = 0,
        kSocketErrorPlatform = 1,
        kSocketErrorChecksum = 2,
        kSocketErrorTailChecksum = 3,
        kSocketErrorClosed = 4,
        kSocketErrorTimeout = 5,
        kSocketErrorFileTransfer = 6,
        kSocketErrorBufferFormat = 7,
        kSocketErrorCompression = 8,
        kSocketErrorSequence = 9,
        kSocketErrorFileTransferAborted = 10,
        kSocketErrorUnknown = 11
    };

    enum socketActions : unsigned int {
        kActionNone = 0,
        kActionSend = 2,
        kActionReceive = 3
    };

    // Flags of the raw receive that the concrete class maps to the platform's.
    enum : int {
        kReceivePeek = 0x1
    };

    CJXSocketInd();
    virtual ~CJXSocketInd();
    CJXSocketInd(const CJXSocketInd&) = delete;
    CJXSocketInd& operator=(const CJXSocketInd&) = delete;

    // Raw stream operations.
    virtual bool Create(unsigned int port, int type) = 0;
    virtual bool Connect(const CJXString& host, unsigned int port) = 0;
    virtual bool ConnectToServer(const CJXString& host, unsigned int port) = 0;
    virtual void Close() = 0;
    // Bytes read; 0 when the peer closed or there is no socket; -1 on a failure.
    virtual int Receive(void* data, unsigned int n, int flags, unsigned int timeoutSeconds) = 0;
    virtual int ReceiveRawWithNoWait(void* data, unsigned int n, int flags) = 0;

    // The next message that is not an intermediate status message; the caller owns it.
    virtual bool ReceiveRequest(CJXRequest** out, unsigned int timeoutSeconds, bool resync,
                                JXSocketCallback callback);
    // As above, handing over only a response (anything else is deleted).
    virtual bool ReceiveRequest(CJXRequestResponse** out, unsigned int timeoutSeconds, bool resync,
                                JXSocketCallback callback);
    // The holder's previous response is deleted; it receives the new one, or null.
    virtual bool ReceiveRequest(CWNAutoPtr<CJXRequestResponse>& out, unsigned int timeoutSeconds, bool resync,
                                JXSocketCallback callback);

    // Bytes sent.
    virtual int Send(const void* data, unsigned int n, int flags) = 0;
    // Frames and sends one request or response; true when no error is latched at the end.
    virtual bool SendRequest(CJXRequest* request, JXSocketCallback callback);

    virtual bool Accept(CJXSocket& other) = 0;
    virtual bool GetPeerSocketIPStr(CJXString& out) = 0;
    virtual bool GetPeerSocketHostNameStr(CJXString& out) = 0;
    virtual bool GetSocketIPStr(CJXString& out) = 0;
    virtual bool GetSocketHostNameStr(CJXString& out) = 0;
    virtual bool GetSocketPortNumber(unsigned short& port) = 0;
    virtual int Detach() = 0;
    virtual bool Listen() = 0;
    virtual bool SetBlockingMode(bool blocking) = 0;
    virtual unsigned int CheckPendingReadData();
    virtual int FlushPendingReadData() = 0;
    virtual bool SetSendBufferSize(int size) = 0;
    virtual bool SetReceiveBufferSize(int size) = 0;

    // Whole blocks through the raw operations.
    int Send(const CJXBuffer& buffer, int flags);
    // Fills the buffer's allocated size from the stream and makes that its valid length.
    int Receive(CJXReqBuffer& buffer, int flags, unsigned int timeoutSeconds);

    bool ReceiveRequestHeader(CJXSocketWrapperHeadStruct_tag* head, unsigned int timeoutSeconds, bool resync);
    // Reads and discards length bytes; returns the number read.
    unsigned int DumpReadBuffer(CJXReqBuffer& scratch, unsigned int timeoutSeconds, unsigned int length,
                                unsigned int& checksum);

    // The error latch: only the first error of a send or receive counts.
    void SetError(socketErrors code);
    void SetError(socketErrors code, const CJXString& prefix);
    void SetError(socketErrors code, const char* prefix);
    bool HasError() const { return (m_flags & kFlagErrorLatched) != 0; }
    // Clears the latch bit; code and text stay.
    void ClearErrorLatch() { m_flags &= ~kFlagErrorLatched; }
    unsigned int GetErrorCode() const { return m_errorCode; }
    const CJXString& GetErrorText() const { return m_errorText; }
    static void GetErrorMessage(socketErrors code, CJXString& out);

    unsigned int GetSocketFlags() const { return m_flags; }
    bool HasSocketFlags(unsigned int bits) const { return (m_flags & bits) == bits; }
    bool IsConnected() const { return HasSocketFlags(kFlagConnected); }
    bool IsEncrypting() const { return HasSocketFlags(kFlagEncrypting); }
    bool IsBusy() const { return HasSocketFlags(kFlagBusy); }

    static bool IsVersionlessRequestType(unsigned short type);
    static void InitWrapperHeadStruct(CJXSocketWrapperHeadStruct_tag& head);
    static void InitWrapperTailStruct(CJXSocketWrapperTailStruct_tag& tail);
    static bool IsValidWrapperHeadStruct(const CJXSocketWrapperHeadStruct_tag& head);
    static bool IsValidWrapperTailStruct(const CJXSocketWrapperTailStruct_tag& tail);
    // Wire forms (little-endian) of the head and the tail.
    static void EncodeWrapperHead(const CJXSocketWrapperHeadStruct_tag& head, unsigned char* out);
    static void DecodeWrapperHead(const unsigned char* in, CJXSocketWrapperHeadStruct_tag& head);
    static void EncodeWrapperTail(const CJXSocketWrapperTailStruct_tag& tail, unsigned char* out);
    static void DecodeWrapperTail(const unsigned char* in, CJXSocketWrapperTailStruct_tag& tail);

    // Bounds the whole of the receives that follow (a peer that drips bytes or sends progress for ever),
    // beside the inactivity time-out of each read: seconds since the Unix epoch, 0 for no bound.
    void SetExchangeDeadline(long long deadline) { m_exchangeDeadline = deadline; }
    // The earlier of the exchange deadline and the given one.
    long long BoundByExchangeDeadline(long long deadline) const;

    void SetLastActivity(socketActions action);
    // Seconds since the Unix epoch of the last send or receive.
    long long GetLastActivity(socketActions* action) const;

    // Encryption and key agreement.
    void SetClientSupportsAES(bool supports);
    bool SetEncryptionKey(const CJXBuffer& key);
    bool CopyEncryptionKeysFrom(const CJXSocket& other);
    // Server side: writes this side's public key into myKey and derives the shared key.
    bool SetupEncryptionWithClientsPublicKey(const CJXBuffer& clientKey, CJXBuffer& myKey);
    // Server side, legacy group: this side's public key, or 0 when the agreement fails.
    unsigned int SetupEncryptionWithClientsPublicKey(unsigned int clientKey);
    CWNCrypt_Base* GetCipher() const { return m_cipher.Get(); }

    CWNCompressor* GetSocketCompressor();
    CWNDecompressor* GetSocketDecompressor();

    const CJXString& GetTempFileFolder() const { return m_tempFileFolder; }
    void SetTempFileFolder(const CJXString& folder) { m_tempFileFolder = folder; }
    unsigned int GetProgressInterval() const { return m_progressInterval; }
    void SetProgressInterval(unsigned int interval) { m_progressInterval = interval; }

    // The file stream behind a message: chunks, then the CRC-32 of the plain bytes.
    long long SendFromFile(const IFileTransferRequestResponse& transfer, unsigned int* crc, JXSocketCallback callback);
    long long ReceiveToFile(const IFileTransferRequestResponse& transfer, unsigned int* crc,
                            unsigned int timeoutSeconds, JXSocketCallback callback);
    // Filler that keeps the stream in step when a file cannot be read to its end.
    void SendResyncString(const IFileTransferRequestResponse& transfer, long long n);
    // The temporary file for an incoming transfer; the caller owns it.
    CJXFile* CreateTempFile();
    static bool SetBufferToAbortFileTransfer(CJXBuffer& buffer);
    static bool CheckBufferForAbortFileTransfer(const CJXBuffer& buffer);
    static void BuildFileTransferProgressMessage(CJXString& out, long long done, long long total,
                                                 const CJXString& name);
    // Byte position of the shown tail of the name; 0 when the whole name is shown.
    static unsigned int FindStartOfTruncatedFilenameForProgressReport(const CJXString& name);

    static bool GetHostNameStrForIPAddr(const CJXString& address, CJXString& name);
    // A numeric IPv4 or IPv6 address becomes its canonical numeric form.
    static bool GetCanonicalIPAddress(CJXString& address);

protected:
    void SetSocketFlagBits(unsigned int bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    void SetErrorCode(unsigned int code) { m_errorCode = code; }
    // Latches the code with a message of the caller's (a resolver's text, for example).
    void SetErrorWithText(socketErrors code, const CJXString& text);
    bool IsKeyAgreed() const;

private:
    bool ReceiveOneMessage(CJXRequest** out, unsigned int timeoutSeconds, bool resync);
    // decrypted: the whole body was decrypted as it arrived (asked for with decrypt).
    bool ReceiveBody(CJXReqBuffer& buffer, unsigned int length, unsigned int timeoutSeconds, bool decrypt,
                     bool& decrypted);
    // plain: the body is no longer encrypted.
    CJXRequest* BuildFromBody(CJXReqBuffer& buffer, const CJXSocketWrapperHeadStruct_tag& head);
    CJXRequest* RunClientHandshake(CJXRequest* response);
    CJXRequest* WrapConnectResponse(CJXRequest* response);
    bool SendFrame(CJXReqBuffer& buffer, const CJXRequest& object, unsigned int checksum);
    // Encrypts each piece of the body just before it goes out, its key stream already started.
    void SendEncryptingPieces(unsigned char* bytes, unsigned int length);
    void CompressFilesBeforeSend(CJXRequest& object);
    void SendWhatFollows(CJXRequest& object, JXSocketCallback callback);
    void SendFileBehind(CJXRequest& object, JXSocketCallback callback);
    void ReceiveWhatFollows(CJXRequest& object, unsigned int timeoutSeconds, bool resync, JXSocketCallback callback);
    void ReceiveFileBehind(CJXRequest& object, unsigned int timeoutSeconds, JXSocketCallback callback);
    void ReceiveBundleMembers(CJXRequest& object, unsigned int timeoutSeconds, bool resync, JXSocketCallback callback);
    // Reads an abort block or filler that stands where a chunk length was expected.
    void ReceiveOutOfStepChunk(const unsigned char* prefix, long long remaining, unsigned int maxChunk,
                               unsigned int timeoutSeconds);
    bool DiscardIncoming(long long n, unsigned int timeoutSeconds, bool fillerOnly);

    unsigned int m_flags;
    CJXString m_errorText;
    unsigned int m_errorCode;
    socketActions m_lastAction;
    long long m_lastActivityTime;
    CWNAutoPtr<CWNCrypt_Base> m_cipher;
    CJXString m_tempFileFolder;
    unsigned int m_progressInterval;
    CWNCompressor* m_pCompressor;
    CWNDecompressor* m_pDecompressor;
    // Bundles received inside bundles, so a peer cannot nest them without end.
    unsigned int m_bundleDepth = 0;
    long long m_exchangeDeadline = 0;
};
