#include "CJXSocketInd.h"

#include "CJXReqBuffer.h"
#include "CJXRequest.h"
#include "CJXRequestConnect.h"
#include "CJXSocket.h"
#include "CJXSocketIndBytes.h"
#include "CWNCrypt_Base.h"
#include "JXSocketConstants.h"
#include "WNCompression.h"
#include "WNCryptConstants.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

namespace
{
constexpr unsigned short kTypeCancelTransaction = 0xEEEE;
constexpr unsigned short kTypeCancelTransactionAlt = 0xEEEF;

using JXWireBytes::LoadLE32;
using JXWireBytes::StoreLE32;

const char kNotEncryptedText[] = "The message could not be encrypted; nothing was sent.";
const char kNotEncryptedToEndText[] = "The message could not be encrypted to its end; the rest was not sent.";
const char kNotDecryptedText[] = "The message could not be decrypted.";
const char kNoKeyAgreementText[] = "No connection key could be agreed with the peer's public key.";
const char kIncompleteMessageText[] = "The message ends before the fields of its type.";
const char kBodyTooLargeText[] = "The message is larger than the receiver accepts; nothing was sent.";

// The plain response that replaces one whose serialisation failed.
const char kExceptionText[] = "Server Error - exception during processing.";
constexpr unsigned char kExceptionErrorCode = 255;
} // namespace

CJXSocketInd::CJXSocketInd()
    : m_flags(kFlagPeerUsesUTF8),
      m_errorCode(kSocketErrorNone),
      m_lastAction(kActionNone),
      m_lastActivityTime(static_cast<long long>(std::time(nullptr))),
      m_cipher(CWNCrypt_Factory::EncryptionClassFactory(WNCrypt::kEncryptionTypeAES256), true),
      m_progressInterval(2),
      m_pCompressor(nullptr),
      m_pDecompressor(nullptr)
{
    SetClientSupportsAES(true);
}

CJXSocketInd::~CJXSocketInd()
{
    delete m_pCompressor;
    delete m_pDecompressor;
}

unsigned int CJXSocketInd::CheckPendingReadData()
{
    return 0;
}

// ---- error latch ----

void CJXSocketInd::GetErrorMessage(socketErrors code, CJXString& out)
{
    switch (code)
    {
    case kSocketErrorPlatform: out = std::strerror(errno); break;
    case kSocketErrorChecksum: out = "Checksum Error."; break;
    case kSocketErrorTailChecksum: out = "Tail/Checksum Error."; break;
    case kSocketErrorClosed: out = "Socket closed."; break;
    case kSocketErrorTimeout: out = "Timeout."; break;
    case kSocketErrorFileTransfer: out = "File Transfer Error."; break;
    case kSocketErrorBufferFormat: out = "Unrecognized Buffer Format."; break;
    case kSocketErrorCompression: out = "Compression/Decompression Error."; break;
    case kSocketErrorSequence: out = "Sequence error. Missing connect request."; break;
    case kSocketErrorFileTransferAborted: out = "File Transfer Aborted."; break;
    default: out = "Unknown CJXSocket Error."; break;
    }
}

void CJXSocketInd::SetError(socketErrors code)
{
    if (HasError())
        return;
    // The platform's text belongs to the error number of the failed call: read it first.
    CJXString text;
    GetErrorMessage(code, text);
    m_errorCode = code;
    m_flags |= kFlagErrorLatched;
    m_errorText = text;
}

void CJXSocketInd::SetError(socketErrors code, const CJXString& prefix)
{
    if (HasError())
        return;
    SetError(code);
    m_errorText.Insert(prefix, 0);
}

void CJXSocketInd::SetError(socketErrors code, const char* prefix)
{
    if (HasError())
        return;
    // Building the prefix must not disturb the error number of the failed call.
    const int error = errno;
    const CJXString text(prefix);
    errno = error;
    SetError(code, text);
}

void CJXSocketInd::SetErrorWithText(socketErrors code, const CJXString& text)
{
    if (HasError())
        return;
    m_errorCode = code;
    m_flags |= kFlagErrorLatched;
    m_errorText = text;
}

// ---- head and tail ----

bool CJXSocketInd::IsVersionlessRequestType(unsigned short type)
{
    switch (type)
    {
    case 0:
    case 1:
    case 2:
    case 392:
    case 489:
    case 490:
    case 707: return true;
    default: return false;
    }
}

void CJXSocketInd::InitWrapperHeadStruct(CJXSocketWrapperHeadStruct_tag& head)
{
    std::memcpy(head.magic1, JXSocket::kHeadMagic1, 4);
    std::memcpy(head.magic2, JXSocket::kHeadMagic2, 4);
    head.length = 0;
    head.checksum = 0;
}

void CJXSocketInd::InitWrapperTailStruct(CJXSocketWrapperTailStruct_tag& tail)
{
    std::memcpy(tail.magic1, JXSocket::kTailMagic1, 4);
    std::memcpy(tail.magic2, JXSocket::kTailMagic2, 4);
    tail.checksum = 0;
}

bool CJXSocketInd::IsValidWrapperHeadStruct(const CJXSocketWrapperHeadStruct_tag& head)
{
    return std::memcmp(head.magic1, JXSocket::kHeadMagic1, 4) == 0 &&
           std::memcmp(head.magic2, JXSocket::kHeadMagic2, 4) == 0;
}

bool CJXSocketInd::IsValidWrapperTailStruct(const CJXSocketWrapperTailStruct_tag& tail)
{
    return std::memcmp(tail.magic1, JXSocket::kTailMagic1, 4) == 0 &&
           std::memcmp(tail.magic2, JXSocket::kTailMagic2, 4) == 0;
}

void CJXSocketInd::EncodeWrapperHead(const CJXSocketWrapperHeadStruct_tag& head, unsigned char* out)
{
    std::memcpy(out, head.magic1, 4);
    StoreLE32(out + 4, head.length);
    StoreLE32(out + 8, head.checksum);
    std::memcpy(out + 12, head.magic2, 4);
}

void CJXSocketInd::DecodeWrapperHead(const unsigned char* in, CJXSocketWrapperHeadStruct_tag& head)
{
    std::memcpy(head.magic1, in, 4);
    head.length = LoadLE32(in + 4);
    head.checksum = LoadLE32(in + 8);
    std::memcpy(head.magic2, in + 12, 4);
}

void CJXSocketInd::EncodeWrapperTail(const CJXSocketWrapperTailStruct_tag& tail, unsigned char* out)
{
    std::memcpy(out, tail.magic1, 4);
    StoreLE32(out + 4, tail.checksum);
    std::memcpy(out + 8, tail.magic2, 4);
}

void CJXSocketInd::DecodeWrapperTail(const unsigned char* in, CJXSocketWrapperTailStruct_tag& tail)
{
    std::memcpy(tail.magic1, in, 4);
    tail.checksum = LoadLE32(in + 4);
    std::memcpy(tail.magic2, in + 8, 4);
}

// ---- activity ----

void CJXSocketInd::SetLastActivity(socketActions action)
{
    m_lastAction = action;
    m_lastActivityTime = static_cast<long long>(std::time(nullptr));
}

long long CJXSocketInd::BoundByExchangeDeadline(long long deadline) const
{
    return m_exchangeDeadline != 0 && m_exchangeDeadline < deadline ? m_exchangeDeadline : deadline;
}

long long CJXSocketInd::GetLastActivity(socketActions* action) const
{
    if (action != nullptr)
        *action = m_lastAction;
    return m_lastActivityTime;
}

// ---- encryption ----

void CJXSocketInd::SetClientSupportsAES(bool supports)
{
    SetSocketFlagBits(kFlagAESSupported, supports);
    if (supports && !m_cipher)
        m_cipher.Reset(CWNCrypt_Factory::EncryptionClassFactory(WNCrypt::kEncryptionTypeAES256), true);
}

bool CJXSocketInd::SetEncryptionKey(const CJXBuffer& key)
{
    if (!m_cipher)
        return false;
    m_cipher->SetKey(key);
    return true;
}

bool CJXSocketInd::CopyEncryptionKeysFrom(const CJXSocket& other)
{
    const CJXSocketInd& source = other;
    if (!m_cipher || !source.m_cipher || m_cipher->GetEncryptionType() != source.m_cipher->GetEncryptionType())
        return false;
    if (&source != this)
        m_cipher->SetKey(source.m_cipher->GetKeyConst());
    return true;
}

bool CJXSocketInd::SetupEncryptionWithClientsPublicKey(const CJXBuffer& clientKey, CJXBuffer& myKey)
{
    myKey.FreeBuffer();
    if (!m_cipher)
        return false;
    m_cipher->GetPublicKey(myKey);
    if (myKey.GetLength() == 0)
        return false;
    return m_cipher->SetSecretKeyFromPublic(clientKey);
}

unsigned int CJXSocketInd::SetupEncryptionWithClientsPublicKey(unsigned int clientKey)
{
    if (!m_cipher)
        return 0;
    const unsigned int myKey = m_cipher->GetPublicKey();
    if (!m_cipher->SetSecretKeyFromPublic(clientKey))
        return 0;
    return myKey;
}

bool CJXSocketInd::IsKeyAgreed() const
{
    return m_cipher && m_cipher->GetKeyAgreement() != nullptr && m_cipher->GetKeyAgreement()->IsEncryptionKeySet();
}

CWNCompressor* CJXSocketInd::GetSocketCompressor()
{
    if (m_pCompressor == nullptr)
        m_pCompressor = new CWNCompressor;
    return m_pCompressor;
}

CWNDecompressor* CJXSocketInd::GetSocketDecompressor()
{
    if (m_pDecompressor == nullptr)
        m_pDecompressor = new CWNDecompressor;
    return m_pDecompressor;
}

// ---- whole blocks ----

int CJXSocketInd::Send(const CJXBuffer& buffer, int flags)
{
    return Send(buffer.GetBufferPtr(), buffer.GetLength(), flags);
}

int CJXSocketInd::Receive(CJXReqBuffer& buffer, int flags, unsigned int timeoutSeconds)
{
    const unsigned int n = buffer.GetBufferLength();
    if (n == 0 || buffer.GetNonConstBufferPtr() == nullptr)
        return 0;
    const int got = Receive(buffer.GetNonConstBufferPtr(), n, flags, timeoutSeconds);
    if (got == static_cast<int>(n))
        buffer.LoadBufferFromBuffer(static_cast<const CJXBuffer&>(buffer));
    return got;
}

unsigned int CJXSocketInd::DumpReadBuffer(CJXReqBuffer& scratch, unsigned int timeoutSeconds, unsigned int length,
                                          unsigned int& checksum)
{
    checksum = 0;
    unsigned int done = 0;
    if (length == 0)
        return 0;
    const unsigned int pieceSize = length < JXSocket::kDumpPieceSize ? length : JXSocket::kDumpPieceSize;
    if (scratch.GetBufferLength() < pieceSize)
        scratch.ReAlloc(pieceSize);
    while (done < length)
    {
        const unsigned int piece = length - done < pieceSize ? length - done : pieceSize;
        const int got = Receive(scratch.GetNonConstBufferPtr(), piece, 0, timeoutSeconds);
        if (got <= 0)
            break;
        checksum += CJXReqBuffer::CountOddBytes(scratch.GetBufferPtr(), static_cast<unsigned int>(got));
        done += static_cast<unsigned int>(got);
        // A short piece means the stream ended or timed out: stop rather than wait again.
        if (static_cast<unsigned int>(got) < piece)
            break;
    }
    return done;
}

// ---- sending ----

CJXRequest* CJXSocketInd::WrapConnectResponse(CJXRequest* response)
{
    auto* real = dynamic_cast<CJXRequestConnectResp_Base*>(response);
    if (real == nullptr)
        return nullptr;
    CJXRequestConnectResp_Base* clone = real->EmptyClone();
    if (clone == nullptr)
        return nullptr;
    clone->SetConnectionId(-1);
    clone->SetErrorCode(real->GetErrorCode());
    clone->SetFlagBits(CJXRequest::kFlagFailed, real->GetErrorCode() != 0);
    clone->SetFlagBits(CJXRequest::kFlagClientSupportsAES, real->HasFlags(CJXRequest::kFlagClientSupportsAES));
    if (auto* from = dynamic_cast<CDiffieHellmanParticipant_2014*>(real))
    {
        if (auto* to = dynamic_cast<CDiffieHellmanParticipant_2014*>(clone))
            to->SetPublicKey(from->GetPublicKey());
    }
    else if (auto* from = dynamic_cast<CDiffieHellmanParticipant_Legacy*>(real))
    {
        if (auto* to = dynamic_cast<CDiffieHellmanParticipant_Legacy*>(clone))
            to->SetPublicKey(from->GetPublicKey());
    }

    CJXReqBuffer* inner = nullptr;
    try
    {
        real->ConvertRequestToBuffer(&inner, true);
    }
    catch (...)
    {
        delete inner;
        delete clone;
        throw;
    }
    if (inner != nullptr)
    {
        const bool encrypted = m_cipher->EncryptBuffer(*inner, 0, false);
        if (encrypted)
            clone->GetBlob().AppendToBuffer(inner->GetBufferPtr(), inner->GetLength());
        delete inner;
        if (!encrypted)
        {
            // The real response would travel in clear inside the wrapper.
            delete clone;
            SetErrorWithText(kSocketErrorUnknown, CJXString(kNotEncryptedText));
            return nullptr;
        }
    }
    if (real->GetBlob().GetLength() != 0)
        m_cipher->SetKey(real->GetBlob());
    return clone;
}

bool CJXSocketInd::SendFrame(CJXReqBuffer& buffer, const CJXRequest& object, unsigned int checksum)
{
    CJXSocketWrapperHeadStruct_tag head;
    CJXSocketWrapperTailStruct_tag tail;
    InitWrapperHeadStruct(head);
    InitWrapperTailStruct(tail);
    head.checksum = checksum;
    tail.checksum = checksum;

    const unsigned short type = object.GetRequestType();
    const bool isConnect = CJXRequest::IsConnectRequest(type);

    if (object.HasFlags(CJXRequest::kFlagMayCompress) && CWNCompressor::IsBufferCandidateForCompression(buffer))
    {
        CJXBuffer compressed;
        if (GetSocketCompressor()->CompressBuffer(buffer, compressed) == kCompressorErrorNone &&
            compressed.GetLength() > CJXReqBuffer::kHeaderSize)
            buffer.LoadBufferFromBuffer(compressed);
    }

    if (buffer.GetLength() > JXSocket::kMaxReceivedBodyLength)
    {
        SetErrorWithText(kSocketErrorUnknown, CJXString(kBodyTooLargeText));
        return false;
    }
    const unsigned int length = buffer.GetLength();
    const bool encryptWhileSending = IsEncrypting() && length > JXSocket::kSingleWriteMaxBody;
    if (IsEncrypting())
    {
        // Nothing goes out unless the body's key stream could be started.
        const bool started = m_cipher && (encryptWhileSending ? m_cipher->StartEncryptStream()
                                                              : m_cipher->EncryptBuffer(buffer, 0, false));
        if (!started)
        {
            SetErrorWithText(kSocketErrorUnknown, CJXString(kNotEncryptedText));
            return false;
        }
    }
    else if (object.IsResponse() && isConnect && IsKeyAgreed())
    {
        SetSocketFlagBits(kFlagEncrypting, true);
    }
    head.length = length;

    if (!object.HasFlags(CJXRequest::kFlagStatus) && type != kTypeCancelTransaction &&
        type != kTypeCancelTransactionAlt && !object.HasFlags(CJXRequest::kFlagNoFlushBeforeSend))
        FlushPendingReadData();

    unsigned char headBytes[JXSocket::kHeadSize];
    unsigned char tailBytes[JXSocket::kTailSize];
    EncodeWrapperHead(head, headBytes);
    EncodeWrapperTail(tail, tailBytes);
    if (length > JXSocket::kSingleWriteMaxBody)
    {
        if (!HasError())
            Send(headBytes, JXSocket::kHeadSize, 0);
        if (!HasError())
        {
            if (encryptWhileSending)
                SendEncryptingPieces(buffer.GetNonConstBufferPtr(), length);
            else
                Send(buffer.GetBufferPtr(), length, 0);
        }
        if (!HasError())
            Send(tailBytes, JXSocket::kTailSize, 0);
    }
    else
    {
        unsigned char frame[JXSocket::kSingleWriteMaxBody + JXSocket::kHeadSize + JXSocket::kTailSize];
        std::memcpy(frame, headBytes, JXSocket::kHeadSize);
        if (length != 0)
            std::memcpy(frame + JXSocket::kHeadSize, buffer.GetBufferPtr(), length);
        std::memcpy(frame + JXSocket::kHeadSize + length, tailBytes, JXSocket::kTailSize);
        Send(frame, length + JXSocket::kHeadSize + JXSocket::kTailSize, 0);
    }
    return !HasError();
}

void CJXSocketInd::SendEncryptingPieces(unsigned char* bytes, unsigned int length)
{
    for (unsigned int sent = 0; sent < length && !HasError();)
    {
        const unsigned int piece =
            length - sent < JXSocket::kCipherPieceSize ? length - sent : JXSocket::kCipherPieceSize;
        if (bytes == nullptr || !m_cipher->EncryptStreamPiece(bytes + sent, piece))
        {
            // The head is out already: what is left must not follow it in clear.
            SetErrorWithText(kSocketErrorUnknown, CJXString(kNotEncryptedToEndText));
            return;
        }
        Send(bytes + sent, piece, 0);
        sent += piece;
    }
}

bool CJXSocketInd::SendRequest(CJXRequest* request, JXSocketCallback callback)
{
    if (request == nullptr)
        return !HasError();
    ClearErrorLatch();
    SetSocketFlagBits(kFlagBusy, true);

    request->SetFlagBits(CJXRequest::kFlagUTF8, HasSocketFlags(kFlagPeerUsesUTF8));
    request->SetFlagBits(CJXRequest::kFlagClientSupportsAES, HasSocketFlags(kFlagAESSupported));

    const bool isConnect = CJXRequest::IsConnectRequest(request->GetRequestType());
    if (!request->IsResponse() && isConnect && m_cipher)
    {
        if (auto* modern = dynamic_cast<CDiffieHellmanParticipant_2014*>(request))
        {
            CJXBuffer key;
            m_cipher->GetPublicKey(key);
            modern->SetPublicKey(key);
        }
        else if (auto* legacy = dynamic_cast<CDiffieHellmanParticipant_Legacy*>(request))
        {
            legacy->SetPublicKey(m_cipher->GetPublicKey());
        }
    }

    CJXRequest* wrapper = nullptr;
    CJXRequest* replacement = nullptr;
    CJXRequest* object = request;
    CJXReqBuffer* buffer = nullptr;
    try
    {
        if (request->IsResponse() && isConnect && IsKeyAgreed())
        {
            wrapper = WrapConnectResponse(request);
            if (wrapper != nullptr)
                object = wrapper;
            else if (HasError())
            {
                SetSocketFlagBits(kFlagBusy, false);
                return false;
            }
        }
        if (HasSocketFlags(kFlagCompressAll))
            object->SetFlagBits(CJXRequest::kFlagMayCompress, true);
        CompressFilesBeforeSend(*object);
        object->ConvertRequestToBuffer(&buffer, true);
    }
    catch (...)
    {
        delete buffer;
        buffer = nullptr;
        if (!request->IsResponse())
        {
            delete wrapper;
            SetSocketFlagBits(kFlagBusy, false);
            return false;
        }
        auto* failure = new CJXRequestResponse;
        failure->SetFlagBits(CJXRequest::kFlagFailed, true);
        failure->SetErrorCode(kExceptionErrorCode);
        failure->SetErrorText(CJXString(kExceptionText));
        failure->ValidateRequest();
        replacement = failure;
        object = failure;
        try
        {
            object->ConvertRequestToBuffer(&buffer, true);
        }
        catch (...)
        {
            delete buffer;
            buffer = nullptr;
        }
    }

    const bool serialised = buffer != nullptr;
    if (serialised)
    {
        SendFrame(*buffer, *object, buffer->GetChecksum());
        delete buffer;
        SendWhatFollows(*object, callback);
    }
    SetSocketFlagBits(kFlagBusy, false);
    delete wrapper;
    delete replacement;
    return serialised && !HasError();
}

// ---- receiving ----

bool CJXSocketInd::ReceiveRequestHeader(CJXSocketWrapperHeadStruct_tag* head, unsigned int timeoutSeconds,
                                        bool resync)
{
    if (head == nullptr)
        return false;
    if (timeoutSeconds == 0 && CheckPendingReadData() > 0)
        timeoutSeconds = JXSocket::kHeadTimeoutWhenDataWaits;
    // Garbage is skipped at most this far, so a peer streaming it cannot hold the reader for ever.
    unsigned long long skipped = 0;
    const unsigned long long skipLimit = static_cast<unsigned long long>(JXSocket::kMaxReceivedBodyLength) * 2;
    for (;;)
    {
        unsigned char bytes[JXSocket::kHeadSize];
        const int got = Receive(bytes, JXSocket::kHeadSize, 0, timeoutSeconds);
        if (got == 0)
        {
            SetError(kSocketErrorClosed);
            return false;
        }
        if (got < 0)
            return false;
        if (got == static_cast<int>(JXSocket::kHeadSize))
        {
            DecodeWrapperHead(bytes, *head);
            if (IsValidWrapperHeadStruct(*head))
                return true;
        }
        if (!resync)
            return false;
        skipped += static_cast<unsigned int>(got);
        for (;;)
        {
            if (skipped > skipLimit)
                return false;
            unsigned char two[2] = {0, 0};
            const int peeked = Receive(two, 2, kReceivePeek, JXSocket::kResyncTimeoutSeconds);
            if (peeked == 2 && two[0] == 'T' && two[1] == 'E')
                break;
            const int consumed = Receive(two, 2, 0, JXSocket::kResyncTimeoutSeconds);
            if (consumed != 2)
                return false;
            skipped += 2;
        }
    }
}

bool CJXSocketInd::ReceiveBody(CJXReqBuffer& buffer, unsigned int length, unsigned int timeoutSeconds,
                               bool decrypt, bool& decrypted)
{
    decrypted = false;
    if (length > JXSocket::kMaxReceivedBodyLength)
        return false;
    if (length == 0)
        return true;
    // A key stream that fails does not stop the reading: the body is read to its end, so the stream
    // stays in step, and refused once its tail has been checked.
    decrypted = decrypt && m_cipher && m_cipher->StartDecryptStream();
    try
    {
        unsigned int got = 0;
        while (got < length)
        {
            const unsigned int room =
                length - got < JXSocket::kReceivePieceSize ? length - got : JXSocket::kReceivePieceSize;
            if (!buffer.ReAlloc(got + room) || buffer.GetNonConstBufferPtr() == nullptr)
                return false;
            for (const unsigned int end = got + room; got < end;)
            {
                const unsigned int piece =
                    decrypt && end - got > JXSocket::kCipherPieceSize ? JXSocket::kCipherPieceSize : end - got;
                unsigned char* bytes = buffer.GetNonConstBufferPtr() + got;
                if (Receive(bytes, piece, 0, timeoutSeconds) != static_cast<int>(piece))
                    return false;
                if (decrypted)
                    decrypted = m_cipher->DecryptStreamPiece(bytes, piece);
                got += piece;
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

CJXRequest* CJXSocketInd::BuildFromBody(CJXReqBuffer& buffer, const CJXSocketWrapperHeadStruct_tag& head)
{
    if (CWNDecompressor::IsBufferCompressed(buffer))
    {
        CJXBuffer plain;
        if (GetSocketDecompressor()->DecompressBuffer(buffer, plain) != kDecompressorErrorNone)
            SetError(kSocketErrorCompression);
        else
            buffer.LoadBufferFromBuffer(plain);
    }

    const unsigned short type = buffer.GetHeaderRequestType();
    const unsigned int headerFlags = buffer.GetHeaderRequestFlags();
    if (CJXRequest::IsConnectRequest(type))
    {
        SetSocketFlagBits(kFlagPeerUsesUTF8, (headerFlags & CJXRequest::kFlagUTF8) != 0);
        SetClientSupportsAES((headerFlags & CJXRequest::kFlagClientSupportsAES) != 0);
        SetSocketFlagBits(kFlagConnectSeen, true);
    }

    const char version = buffer.GetHeaderRequestVersion();
    if (buffer.GetChecksum() != head.checksum || version != CJXReqBuffer::kFormatVersion)
    {
        SetError(version == CJXReqBuffer::kFormatVersion ? kSocketErrorChecksum : kSocketErrorBufferFormat);
        return nullptr;
    }
    if (!HasSocketFlags(kFlagConnectSeen) && !IsVersionlessRequestType(type))
    {
        SetError(kSocketErrorSequence);
        return nullptr;
    }
    CJXRequest* object = nullptr;
    bool complete = false;
    try
    {
        object = CJXRequest::ConstructRequestFromBuffer(buffer, complete);
    }
    catch (...)
    {
        return nullptr;
    }
    if (!complete && object != nullptr && object->HasFlags(CJXRequest::kFlagFailed) && object->IsResponse())
    {
        // A failed answer needs only its error code and text; its own fields are not read.
        CJXRequestResponse failure;
        complete = failure.ConvertBufferToRequest(buffer);
    }
    if (!complete)
    {
        // Fields it lacks would be taken as zeros and empty texts.
        delete object;
        SetErrorWithText(kSocketErrorBufferFormat, CJXString(kIncompleteMessageText));
        return nullptr;
    }
    return object;
}

bool CJXSocketInd::ReceiveOneMessage(CJXRequest** out, unsigned int timeoutSeconds, bool resync)
{
    CJXSocketWrapperHeadStruct_tag head;
    if (!ReceiveRequestHeader(&head, timeoutSeconds, resync))
        return false;

    CJXReqBuffer buffer;
    // A body too short to hold a request is refused below as it came, without decrypting it.
    const bool decrypt = IsEncrypting() && head.length >= CJXReqBuffer::kHeaderSize;
    bool decrypted = false;
    bool complete = ReceiveBody(buffer, head.length, timeoutSeconds, decrypt, decrypted);
    if (complete)
    {
        unsigned char tailBytes[JXSocket::kTailSize];
        CJXSocketWrapperTailStruct_tag tail;
        complete = Receive(tailBytes, JXSocket::kTailSize, 0, timeoutSeconds) == static_cast<int>(JXSocket::kTailSize);
        if (complete)
        {
            DecodeWrapperTail(tailBytes, tail);
            complete = IsValidWrapperTailStruct(tail) && tail.checksum == head.checksum;
        }
    }
    if (!complete)
    {
        SetError(kSocketErrorTailChecksum);
        return false;
    }

    if (head.length < CJXReqBuffer::kHeaderSize)
    {
        // Too short to hold a request header at all.
        const bool versionByte = head.length > 0 && buffer.GetBufferPtr() != nullptr &&
                                 buffer.GetBufferPtr()[0] == static_cast<unsigned char>(CJXReqBuffer::kFormatVersion);
        SetError(versionByte ? kSocketErrorChecksum : kSocketErrorBufferFormat);
        return false;
    }
    if (decrypt && !decrypted)
    {
        // The body is not plain, or only in part: it must not be read as a message.
        SetErrorWithText(kSocketErrorUnknown, CJXString(kNotDecryptedText));
        return false;
    }
    buffer.LoadBufferFromBuffer(static_cast<const CJXBuffer&>(buffer));

    *out = BuildFromBody(buffer, head);
    return *out != nullptr;
}

CJXRequest* CJXSocketInd::RunClientHandshake(CJXRequest* response)
{
    auto* connect = dynamic_cast<CJXRequestConnectResp_Base*>(response);
    auto* participant = dynamic_cast<CDiffieHellmanParticipant*>(response);
    if (connect == nullptr || participant == nullptr || !participant->IsPublicKeySet() ||
        connect->GetIgnorePublicKey() || !m_cipher)
        return response;

    bool agreed = false;
    if (auto* modern = dynamic_cast<CDiffieHellmanParticipant_2014*>(response))
        agreed = m_cipher->SetSecretKeyFromPublic(modern->GetPublicKey());
    else if (auto* legacy = dynamic_cast<CDiffieHellmanParticipant_Legacy*>(response))
        agreed = m_cipher->SetSecretKeyFromPublic(legacy->GetPublicKey());
    if (!agreed)
    {
        // The peer asked for encryption: going on in clear would send the next request unprotected.
        SetErrorWithText(kSocketErrorUnknown, CJXString(kNoKeyAgreementText));
        return response;
    }
    SetSocketFlagBits(kFlagEncrypting, true);

    if (connect->GetBlob().GetLength() == 0)
        return response;
    CJXReqBuffer inner;
    if (inner.LoadBufferFromBuffer(connect->GetBlob()) == 0 && inner.GetLength() < CJXReqBuffer::kHeaderSize)
        return response;
    if (!m_cipher->DecryptBuffer(inner, 0, false))
        return response;
    if (inner.GetLength() < CJXReqBuffer::kHeaderSize || inner.GetHeaderRequestVersion() != CJXReqBuffer::kFormatVersion)
        return response;
    CJXRequest* innerObject = nullptr;
    bool complete = false;
    try
    {
        innerObject = CJXRequest::ConstructRequestFromBuffer(inner, complete);
    }
    catch (...)
    {
        return response;
    }
    if (!complete)
    {
        delete innerObject;
        SetErrorWithText(kSocketErrorBufferFormat, CJXString(kIncompleteMessageText));
        return response;
    }
    auto* innerConnect = dynamic_cast<CJXRequestConnectResp_Base*>(innerObject);
    if (innerConnect == nullptr || !CJXRequest::IsConnectRequest(innerObject->GetRequestType()))
    {
        delete innerObject;
        return response;
    }
    if (innerConnect->GetBlob().GetLength() != 0)
        m_cipher->SetKey(innerConnect->GetBlob());
    delete response;
    return innerObject;
}

bool CJXSocketInd::ReceiveRequest(CJXRequest** out, unsigned int timeoutSeconds, bool resync,
                                  JXSocketCallback callback)
{
    if (out == nullptr)
    {
        SetSocketFlagBits(kFlagBusy, false);
        return false;
    }
    for (;;)
    {
        ClearErrorLatch();
        SetSocketFlagBits(kFlagBusy, true);
        *out = nullptr;
        if (m_exchangeDeadline != 0 && static_cast<long long>(std::time(nullptr)) > m_exchangeDeadline)
        {
            // Messages that arrive at once (progress without end) never reach a waiting read.
            SetError(kSocketErrorTimeout, "Receive(): ");
            SetSocketFlagBits(kFlagBusy, false);
            return false;
        }
        CJXRequest* object = nullptr;
        if (!ReceiveOneMessage(&object, timeoutSeconds, resync) || object == nullptr)
        {
            SetSocketFlagBits(kFlagBusy, false);
            return false;
        }
        if (object->IsResponse() && CJXRequest::IsConnectRequest(object->GetRequestType()))
            object = RunClientHandshake(object);
        ReceiveWhatFollows(*object, timeoutSeconds, resync, callback);
        SetSocketFlagBits(kFlagBusy, false);
        if (!object->HasFlags(CJXRequest::kFlagStatus))
        {
            *out = object;
            return !HasError();
        }
        if (callback != nullptr)
            callback(object);
        delete object;
    }
}

bool CJXSocketInd::ReceiveRequest(CJXRequestResponse** out, unsigned int timeoutSeconds, bool resync,
                                  JXSocketCallback callback)
{
    if (out == nullptr)
    {
        SetSocketFlagBits(kFlagBusy, false);
        return false;
    }
    *out = nullptr;
    CJXRequest* object = nullptr;
    const bool result = ReceiveRequest(&object, timeoutSeconds, resync, callback);
    if (object != nullptr)
    {
        if (auto* response = dynamic_cast<CJXRequestResponse*>(object))
            *out = response;
        else
            delete object;
    }
    return result;
}

bool CJXSocketInd::ReceiveRequest(CWNAutoPtr<CJXRequestResponse>& out, unsigned int timeoutSeconds, bool resync,
                                  JXSocketCallback callback)
{
    CJXRequestResponse* response = nullptr;
    const bool result = ReceiveRequest(&response, timeoutSeconds, resync, callback);
    out.Reset(response, true);
    return result;
}
