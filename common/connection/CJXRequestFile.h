#pragma once

#include "CJXBuffer.h"
#include "CJXRequest.h"
#include "CJXString.h"
#include "IJXEncryptableBuffer.h"
#include "WNCompression.h"

class CJXFile;

// What the stream layer needs of a message that carries a file behind it.
class IFileTransferRequestResponse
{
public:
    virtual ~IFileTransferRequestResponse() = default;

    // The largest chunk this side sends.
    virtual unsigned int GetSocketBufferSize() const = 0;
    // Every chunk carries its own u32 length in front of it.
    virtual bool IsDynamicBufferSizeSupported() const = 0;
    virtual CJXFile* LocalFilePtr() const = 0;
    virtual const CJXString& OriginalFileName() const = 0;
    virtual long long FileLength() const = 0;
    virtual long long FileOffset() const = 0;
    virtual bool IsFileCompressed() const = 0;
    virtual void SetFileCompressed(bool compressed) = 0;
    virtual CJXFile* LocalFileCompressedPtr() const = 0;
    virtual CJXFile* GetLocalOrCompressedFilePtrToSendToSocket() const = 0;
};

namespace JXFileTransfer
{
inline constexpr unsigned int kSocketBufferSize = 131072;
// The largest chunk a peer may announce, and the chunk block with room for its length prefix.
inline constexpr unsigned int kMaxDynamicChunkSize = 8388608;
inline constexpr unsigned int kLengthPrefixSize = 4;
inline constexpr unsigned int kMaxChunkBlockSize = kMaxDynamicChunkSize + kLengthPrefixSize;
// Files shorter than this, or longer than the largest, always travel as they are.
inline constexpr long long kSmallestCompressedFile = 513;
inline constexpr long long kLargestCompressedFile = static_cast<long long>(WNCompression::kLargestCompressedLength);
inline constexpr unsigned int kCompressedMarkerSize = 6;
// The response of this type writes length and offset as u32 each.
inline constexpr unsigned short kNarrowLengthResponseType = 490;
inline constexpr char kMemoryFileName[] = "MemoryFile";
// The abort block: a NUL, the text, a NUL.
inline constexpr unsigned int kAbortBlockSize = 32;
inline constexpr char kAbortText[] = "Wendmar file transfer aborted.";
// The error-code byte with which a progress callback asks for an abort, and the one an aborted
// transfer's response carries.
inline constexpr unsigned char kAbortErrorCode = 'L';
inline constexpr char kFillerByte = '?';
inline constexpr unsigned int kChunkTimeoutSeconds = 120;
inline constexpr unsigned int kCRCSize = 4;
// Error code of a bundle member that arrived while an error was latched.
inline constexpr unsigned char kFailedMemberErrorCode = 16;
// Bundles inside bundles deeper than this are refused.
inline constexpr unsigned int kMaxBundleDepth = 8;
// Pieces in which unwanted bytes of a file stream are read and dropped.
inline constexpr unsigned int kDiscardPieceSize = 65536;
// Chunk timing that makes the chunk length double or halve.
inline constexpr unsigned int kFastChunkMilliseconds = 200;
inline constexpr unsigned int kSlowChunkMilliseconds = 1000;
} // namespace JXFileTransfer

// The description of a file that follows a message, and the file objects behind it. Requests and
// responses hold one each and share its rules.
class CJXFileTransferDetails
{
public:
    CJXFileTransferDetails();
    ~CJXFileTransferDetails();
    CJXFileTransferDetails(const CJXFileTransferDetails&) = delete;
    CJXFileTransferDetails& operator=(const CJXFileTransferDetails&) = delete;

    void Clear();
    void ClearLocalFilename();
    // Makes the file object for the local path when there is none (owned).
    void EnsureLocalFile();
    // The rules of compress-before-send; true when the file now travels compressed.
    bool AttemptToCompress(CWNCompressor* compressor, bool memoryCopyForMemoryFile);

    // The file object, taken over when owned; the local path follows the file's.
    void SetLocalFile(CJXFile* file, bool owned);
    // Removes and deletes the compressed copy.
    void DropCompressedCopy();

    CJXString m_fileName;
    CJXString m_localPath;
    long long m_length;
    long long m_offset;
    bool m_keepUncompressed;
    bool m_compressed;
    CJXFile* m_pLocalFile;
    bool m_ownsLocalFile;
    CJXFile* m_pCompressedFile;
    bool m_compressionAttempted;
    // What the stream layer records of a received file.
    bool m_received;
    unsigned int m_receivedCRC;
};

// A request with a file behind it.
class CJXRequestFileTransfer : public CJXRequest, public IFileTransferRequestResponse
{
public:
    explicit CJXRequestFileTransfer(unsigned short type);
    ~CJXRequestFileTransfer() override;

    bool ClearRequestDetails() override;
    bool ValidateRequestDetails() override;
    bool GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const override;
    bool GetRequestDetailsFromBuffer(CJXReqBuffer& buffer) override;

    unsigned int GetSocketBufferSize() const override;
    bool IsDynamicBufferSizeSupported() const override;
    CJXFile* LocalFilePtr() const override;
    const CJXString& OriginalFileName() const override;
    long long FileLength() const override;
    long long FileOffset() const override;
    bool IsFileCompressed() const override;
    void SetFileCompressed(bool compressed) override;
    CJXFile* LocalFileCompressedPtr() const override;
    CJXFile* GetLocalOrCompressedFilePtrToSendToSocket() const override;

    bool AttemptToCompressFileForTransfer(CWNCompressor* compressor);
    void ClearLocalFilename();

    void SetOriginalFileName(const CJXString& name) { m_details.m_fileName = name; }
    const CJXString& GetLocalPath() const { return m_details.m_localPath; }
    void SetLocalPath(const CJXString& path) { m_details.m_localPath = path; }
    void SetFileLength(long long length) { m_details.m_length = length; }
    void SetFileOffset(long long offset) { m_details.m_offset = offset; }
    bool GetKeepUncompressed() const { return m_details.m_keepUncompressed; }
    void SetKeepUncompressed(bool keep) { m_details.m_keepUncompressed = keep; }
    // The object takes the file over when owned.
    void SetLocalFile(CJXFile* file, bool owned) { m_details.SetLocalFile(file, owned); }
    bool IsFileReceived() const { return m_details.m_received; }
    unsigned int GetReceivedCRC() const { return m_details.m_receivedCRC; }

    CJXFileTransferDetails& GetTransferDetails() { return m_details; }

private:
    CJXFileTransferDetails m_details;
};

// A response with a file behind it.
class CJXRequestFileTransferResponse : public CJXRequestResponse, public IFileTransferRequestResponse
{
public:
    explicit CJXRequestFileTransferResponse(unsigned short type);
    ~CJXRequestFileTransferResponse() override;

    bool GetHasAddlInfoForReqLogger() const override;
    void GetAddlInfoForReqLogger(CJXString& out) const override;
    bool ClearRequestDetails() override;
    bool ValidateRequestDetails() override;
    bool GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const override;
    bool GetRequestDetailsFromBuffer(CJXReqBuffer& buffer) override;

    unsigned int GetSocketBufferSize() const override;
    bool IsDynamicBufferSizeSupported() const override;
    CJXFile* LocalFilePtr() const override;
    const CJXString& OriginalFileName() const override;
    long long FileLength() const override;
    long long FileOffset() const override;
    bool IsFileCompressed() const override;
    void SetFileCompressed(bool compressed) override;
    CJXFile* LocalFileCompressedPtr() const override;
    CJXFile* GetLocalOrCompressedFilePtrToSendToSocket() const override;

    bool AttemptToCompressFileForTransfer(CWNCompressor* compressor);
    void ClearLocalFilename();

    void SetOriginalFileName(const CJXString& name) { m_details.m_fileName = name; }
    const CJXString& GetLocalPath() const { return m_details.m_localPath; }
    void SetLocalPath(const CJXString& path) { m_details.m_localPath = path; }
    void SetFileLength(long long length) { m_details.m_length = length; }
    void SetFileOffset(long long offset) { m_details.m_offset = offset; }
    bool GetKeepUncompressed() const { return m_details.m_keepUncompressed; }
    void SetKeepUncompressed(bool keep) { m_details.m_keepUncompressed = keep; }
    void SetLocalFile(CJXFile* file, bool owned) { m_details.SetLocalFile(file, owned); }
    bool IsFileReceived() const { return m_details.m_received; }
    unsigned int GetReceivedCRC() const { return m_details.m_receivedCRC; }

    CJXFileTransferDetails& GetTransferDetails() { return m_details; }

private:
    CJXFileTransferDetails m_details;
};

class CJXRequestFileTransferWithMIMEResponse : public CJXRequestFileTransferResponse
{
public:
    CJXRequestFileTransferWithMIMEResponse();
    explicit CJXRequestFileTransferWithMIMEResponse(unsigned short type);

    bool ClearRequestDetails() override;
    bool GetRequestDetailsIntoBuffer(CJXReqBuffer& buffer) const override;
    bool GetRequestDetailsFromBuffer(CJXReqBuffer& buffer) override;

    const CJXString& GetMIMEText1() const { return m_mime1; }
    void SetMIMEText1(const CJXString& text) { m_mime1 = text; }
    const CJXString& GetMIMEText2() const { return m_mime2; }
    void SetMIMEText2(const CJXString& text) { m_mime2 = text; }

private:
    CJXString m_mime1;
    CJXString m_mime2;
};

// The transfer details of a message, or null when it is not a file-transfer class.
CJXFileTransferDetails* JXGetFileTransferDetails(CJXRequest* object);
IFileTransferRequestResponse* JXGetFileTransferInterface(CJXRequest* object);

// The chunk block of one transfer, and the chunk length that adapts to the measured transfer time.
class CJXFileTransferBufferManager
{
public:
    explicit CJXFileTransferBufferManager(const IFileTransferRequestResponse& transfer);

    static unsigned int GetMaxBufferSize(const IFileTransferRequestResponse& transfer);
    unsigned int GetSendBufferSize(unsigned int n) const;
    unsigned int GetFileContentsLengthFromBuffer() const;
    const unsigned char* GetFileBufferPtr() const;
    unsigned char* GetFileBufferPtrNonConst();
    void SaveFileContentsLengthToBuffer();
    bool UpdateFileContentsLengthInBuffer(unsigned int n);
    void SetFileContentsBufferFromBuffer(const void* data, unsigned int n);
    void UpdateFileContentsLengthBasedOnTiming(unsigned int milliseconds, long long remaining);

    unsigned int GetFileContentsLength() const { return m_length; }
    bool HasLengthPrefix() const { return m_dynamic; }
    // The whole block: the length prefix (when chunks carry one) and the chunk data.
    CJXBuffer& GetBlock() { return m_block; }
    const CJXBuffer& GetBlock() const { return m_block; }

private:
    bool EnsureBlockSize(unsigned int n);

    const IFileTransferRequestResponse& m_transfer;
    bool m_dynamic;
    unsigned int m_length;
    CJXBuffer m_block;
};

// The chunk data of a buffer manager as the cipher sees it; the length prefix stays outside.
class CJXFileTransferEncryptableBuffer : public IJXEncryptableBuffer
{
public:
    explicit CJXFileTransferEncryptableBuffer(CJXFileTransferBufferManager& manager) : m_manager(manager) {}

    unsigned int GetLength() const override { return m_manager.GetFileContentsLength(); }
    unsigned int GetBufferLength() const override { return m_manager.GetFileContentsLength(); }
    const unsigned char* GetBufferPtr() const override { return m_manager.GetFileBufferPtr(); }
    unsigned char* GetNonConstBufferPtr() override { return m_manager.GetFileBufferPtrNonConst(); }
    // Only shrinks.
    bool ReAlloc(unsigned int n) override;

private:
    CJXFileTransferBufferManager& m_manager;
};
