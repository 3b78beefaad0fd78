#include "CJXSocketInd.h"

#include "CJXFile.h"
#include "CJXMemFile.h"
#include "CJXRequestFile.h"
#include "CJXRequestGen.h"
#include "CJXSocketIndBytes.h"
#include "CWNCrypt_Base.h"
#include "WNCompression.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace JXFileTransfer;

namespace
{
using JXWireBytes::LoadLE32;
using JXWireBytes::StoreLE32;

void FillAbortBlock(unsigned char* out)
{
    out[0] = 0;
    std::memcpy(out + 1, kAbortText, kAbortBlockSize - 2);
    out[kAbortBlockSize - 1] = 0;
}

bool IsAbortBlock(const unsigned char* bytes)
{
    unsigned char block[kAbortBlockSize];
    FillAbortBlock(block);
    return std::memcmp(bytes, block, kAbortBlockSize) == 0;
}

unsigned int ChunkOf(long long remaining, unsigned int maximum)
{
    return remaining < static_cast<long long>(maximum) ? static_cast<unsigned int>(remaining) : maximum;
}

void SendProgress(JXSocketCallback callback, CJXRequestStatusResponse& progress, long long done, long long total,
                  const CJXString& name)
{
    CJXString text;
    CJXSocketInd::BuildFileTransferProgressMessage(text, done, total, name);
    progress.SetErrorText(text);
    progress.SetProgress(done, total);
    callback(static_cast<CJXRequest*>(&progress));
}

void SendNameOnly(JXSocketCallback callback, const CJXString& name)
{
    CJXRequestStatusResponse progress;
    progress.SetErrorText(name);
    callback(static_cast<CJXRequest*>(&progress));
}
} // namespace

// ---- abort blocks and progress texts ----

bool CJXSocketInd::SetBufferToAbortFileTransfer(CJXBuffer& buffer)
{
    const unsigned int length = buffer.GetLength();
    unsigned char* bytes = buffer.GetNonConstBufferPtr();
    if (length < kAbortBlockSize || bytes == nullptr)
        return false;
    for (unsigned int at = 0; at + kAbortBlockSize <= length; at += kAbortBlockSize)
        FillAbortBlock(bytes + at);
    return true;
}

bool CJXSocketInd::CheckBufferForAbortFileTransfer(const CJXBuffer& buffer)
{
    const unsigned int length = buffer.GetLength();
    const unsigned char* bytes = buffer.GetBufferPtr();
    if (length < kAbortBlockSize || bytes == nullptr)
        return false;
    for (unsigned int at = 0; at + kAbortBlockSize <= length; at += kAbortBlockSize)
    {
        if (!IsAbortBlock(bytes + at))
            return false;
    }
    return true;
}

unsigned int CJXSocketInd::FindStartOfTruncatedFilenameForProgressReport(const CJXString& name)
{
    const unsigned char* bytes = name.GetBufferPtr();
    const unsigned int length = name.GetLength();
    if (bytes == nullptr)
        return 0;
    unsigned int last = 0;
    unsigned int secondToLast = 0;
    unsigned int found = 0;
    for (unsigned int i = 0; i < length; ++i)
    {
        if (bytes[i] == '/' || bytes[i] == '\\')
        {
            secondToLast = last;
            last = i;
            ++found;
        }
    }
    return found < 2 ? 0 : secondToLast;
}

void CJXSocketInd::BuildFileTransferProgressMessage(CJXString& out, long long done, long long total,
                                                    const CJXString& name)
{
    const unsigned int start = FindStartOfTruncatedFilenameForProgressReport(name);
    const char* text = reinterpret_cast<const char*>(name.GetBufferPtr());
    if (text == nullptr)
        text = "";
    if (start == 0)
        out.SafeFormat("%lld of %lld KB  %s", done / 1024, total / 1024, text);
    else
        out.SafeFormat("%lld of %lld KB  ...%s", done / 1024, total / 1024, text + start);
}

// ---- sending ----

long long CJXSocketInd::SendFromFile(const IFileTransferRequestResponse& transfer, unsigned int* crc,
                                     JXSocketCallback callback)
{
    CJXFile* file = transfer.GetLocalOrCompressedFilePtrToSendToSocket();
    if (file == nullptr)
        return 0;
    if (file->IsOpen())
        file->Close();
    if (!file->OpenReadOnly())
        return 0;
    const long long offset = transfer.FileOffset();
    if (offset != 0 && !file->SeekTo64(offset))
    {
        file->Close();
        return 0;
    }

    CWNSendFileTimerBase timer;
    timer.Start();
    const long long length = transfer.FileLength();
    const unsigned int maxChunk = transfer.GetSocketBufferSize();
    CJXFileTransferBufferManager manager(transfer);
    CJXFileTransferEncryptableBuffer chunkView(manager);
    CJXRequestStatusResponse progress;
    unsigned int chunksSinceProgress = 0;
    bool progressSent = false;
    long long sent = 0;

    while (sent < length && !HasError())
    {
        const unsigned int n = ChunkOf(length - sent, maxChunk);
        if (!manager.UpdateFileContentsLengthInBuffer(n))
        {
            if (crc != nullptr)
                *crc = 1;
            break;
        }
        manager.SaveFileContentsLengthToBuffer();
        unsigned char* data = manager.GetFileBufferPtrNonConst();
        if (data == nullptr || file->Read(data, n) != n)
        {
            if (crc != nullptr)
                *crc = 1;
            break;
        }
        if (crc != nullptr)
            CJXFile::baseCRC32(data, n, *crc);
        if (IsEncrypting() && (!m_cipher || !m_cipher->EncryptBuffer(chunkView, 0, false)))
        {
            // Never let a chunk out in clear on an encrypted connection.
            if (crc != nullptr)
                *crc = 1;
            break;
        }
        sent += n;

        bool aborted = false;
        if (callback != nullptr)
        {
            const bool more = sent < length;
            if (more || progressSent)
            {
                ++chunksSinceProgress;
                if (chunksSinceProgress >= GetProgressInterval() || !more)
                {
                    SendProgress(callback, progress, sent, length, transfer.OriginalFileName());
                    chunksSinceProgress = 0;
                    progressSent = true;
                }
            }
            if (n == maxChunk && progress.GetErrorCode() == kAbortErrorCode)
            {
                SetBufferToAbortFileTransfer(manager.GetBlock());
                sent = length;
                aborted = true;
            }
        }
        Send(manager.GetBlock().GetBufferPtr(), manager.GetSendBufferSize(n), 0);
        if (aborted)
            break;
    }
    timer.StopRead();
    file->Close();
    return sent;
}

void CJXSocketInd::SendResyncString(const IFileTransferRequestResponse& transfer, long long n)
{
    const unsigned int piece = transfer.GetSocketBufferSize();
    if (piece == 0 || n <= 0)
        return;
    std::vector<unsigned char> filler(piece, static_cast<unsigned char>(kFillerByte));
    while (n > 0 && !HasError())
    {
        const unsigned int count = ChunkOf(n, piece);
        Send(filler.data(), count, 0);
        n -= count;
    }
}

void CJXSocketInd::CompressFilesBeforeSend(CJXRequest& object)
{
    if (!object.HasFlags(CJXRequest::kFlagMayCompress))
        return;
    auto compress = [this](CJXRequest* member) {
        if (auto* request = dynamic_cast<CJXRequestFileTransfer*>(member))
            request->AttemptToCompressFileForTransfer(GetSocketCompressor());
        else if (auto* response = dynamic_cast<CJXRequestFileTransferResponse*>(member))
            response->AttemptToCompressFileForTransfer(GetSocketCompressor());
    };
    if (object.HasFlags(CJXRequest::kFlagFileFollows))
        compress(&object);
    if (!object.HasFlags(CJXRequest::kFlagBundle))
        return;
    if (auto* requests = dynamic_cast<CJXRequestBundledRequest*>(&object))
    {
        for (unsigned int i = 1; i <= requests->GetCount(); ++i)
        {
            if (auto* member = dynamic_cast<CJXRequestFileTransfer*>(requests->GetRequestAt(i)))
                member->AttemptToCompressFileForTransfer(GetSocketCompressor());
        }
    }
    else if (auto* responses = dynamic_cast<CJXRequestBundledRequestResponse*>(&object))
    {
        for (unsigned int i = 1; i <= responses->GetCount(); ++i)
        {
            if (auto* member = dynamic_cast<CJXRequestFileTransferResponse*>(responses->GetResponseAt(i)))
                member->AttemptToCompressFileForTransfer(GetSocketCompressor());
        }
    }
}

void CJXSocketInd::SendFileBehind(CJXRequest& object, JXSocketCallback callback)
{
    IFileTransferRequestResponse* transfer = JXGetFileTransferInterface(&object);
    unsigned int crc = 0;
    if (transfer == nullptr)
    {
        SetError(kSocketErrorFileTransfer,
                 object.IsResponse() ? "Not a file transfer response. " : "Not a file transfer request. ");
    }
    else
    {
        if (!object.IsResponse() && callback != nullptr)
            SendNameOnly(callback, transfer->OriginalFileName());
        const long long sent = SendFromFile(*transfer, &crc, callback);
        if (sent < transfer->FileLength())
        {
            // Whatever was not read, the receiver must not take for the file.
            crc = 1;
            if (!(HasError() && GetErrorCode() == kSocketErrorPlatform))
            {
                SendResyncString(*transfer, transfer->FileLength() - sent);
                SetError(kSocketErrorFileTransfer, "Error reading from file. ");
            }
        }
    }
    unsigned char crcBytes[kCRCSize];
    StoreLE32(crcBytes, crc);
    Send(crcBytes, kCRCSize, 0);
}

void CJXSocketInd::SendWhatFollows(CJXRequest& object, JXSocketCallback callback)
{
    if (object.HasFlags(CJXRequest::kFlagFileFollows) && !HasError())
        SendFileBehind(object, callback);
    if (!object.HasFlags(CJXRequest::kFlagBundle) || HasError())
        return;
    if (auto* requests = dynamic_cast<CJXRequestBundledRequest*>(&object))
    {
        for (unsigned int i = 1; i <= requests->GetCount() && !HasError(); ++i)
        {
            if (CJXRequest* member = requests->GetRequestAt(i))
                SendRequest(member, callback);
        }
    }
    else if (auto* responses = dynamic_cast<CJXRequestBundledRequestResponse*>(&object))
    {
        for (unsigned int i = 1; i <= responses->GetCount() && !HasError(); ++i)
        {
            if (CJXRequestResponse* member = responses->GetResponseAt(i))
                SendRequest(member, nullptr);
        }
    }
}

// ---- receiving ----

CJXFile* CJXSocketInd::CreateTempFile()
{
    std::unique_ptr<CJXFile> file(new CJXFile);
    if (file->CreateTempFile(m_tempFileFolder))
        return file.release();
    if (m_tempFileFolder.GetLength() != 0)
    {
        m_tempFileFolder = CJXString();
        if (file->CreateTempFile(m_tempFileFolder))
            return file.release();
    }
    CJXString prefix("Unable to create temporary file: ");
    if (file->GetFilePath().GetLength() != 0)
    {
        prefix += file->GetFilePath();
        prefix += " - ";
    }
    SetError(kSocketErrorFileTransfer, prefix);
    return nullptr;
}

bool CJXSocketInd::DiscardIncoming(long long n, unsigned int timeoutSeconds, bool fillerOnly)
{
    std::vector<unsigned char> piece(kDiscardPieceSize);
    while (n > 0)
    {
        const unsigned int count = ChunkOf(n, kDiscardPieceSize);
        if (Receive(piece.data(), count, 0, timeoutSeconds) != static_cast<int>(count))
            return false;
        if (fillerOnly)
        {
            for (unsigned int i = 0; i < count; ++i)
            {
                if (piece[i] != static_cast<unsigned char>(kFillerByte))
                    return false;
            }
        }
        n -= count;
    }
    return true;
}

void CJXSocketInd::ReceiveOutOfStepChunk(const unsigned char* prefix, long long remaining, unsigned int maxChunk,
                                         unsigned int timeoutSeconds)
{
    unsigned char block[kAbortBlockSize];
    FillAbortBlock(block);
    if (std::memcmp(prefix, block, kLengthPrefixSize) == 0)
    {
        unsigned char rest[kAbortBlockSize];
        std::memcpy(rest, prefix, kLengthPrefixSize);
        const int got = Receive(rest + kLengthPrefixSize, kAbortBlockSize - kLengthPrefixSize, 0, timeoutSeconds);
        if (got == static_cast<int>(kAbortBlockSize - kLengthPrefixSize) && IsAbortBlock(rest))
        {
            // The sender overwrote one whole chunk and its length with abort blocks.
            const long long chunkBlock = static_cast<long long>(ChunkOf(remaining, maxChunk)) + kLengthPrefixSize;
            if (chunkBlock > kAbortBlockSize)
                DiscardIncoming(chunkBlock - kAbortBlockSize, timeoutSeconds, false);
            SetError(kSocketErrorFileTransferAborted);
            return;
        }
        SetError(kSocketErrorFileTransfer);
        return;
    }
    bool filler = true;
    for (unsigned int i = 0; i < kLengthPrefixSize; ++i)
        filler = filler && prefix[i] == static_cast<unsigned char>(kFillerByte);
    // Filler stands for the whole rest of the file; dropping it keeps the closing CRC readable.
    if (filler && remaining > kLengthPrefixSize)
        DiscardIncoming(remaining - kLengthPrefixSize, timeoutSeconds, true);
    SetError(kSocketErrorFileTransfer);
}

long long CJXSocketInd::ReceiveToFile(const IFileTransferRequestResponse& transfer, unsigned int* crc,
                                      unsigned int timeoutSeconds, JXSocketCallback callback)
{
    CJXFile* file = transfer.LocalFilePtr();
    if (file == nullptr)
        return 0;
    if (file->IsOpen())
        file->Close();
    const bool open = file->Open(CJXFile::kOpenCreate);
    bool writing = open;

    const long long length = transfer.FileLength();
    const unsigned int maxChunk = transfer.GetSocketBufferSize();
    const bool dynamic = transfer.IsDynamicBufferSizeSupported();
    const unsigned int blockSize = length > 0 ? ChunkOf(length, maxChunk) : 0;
    CJXBuffer chunk;
    CJXRequestStatusResponse progress;
    long long received = 0;
    long long written = 0;
    bool first = true;

    while (received < length && !HasError())
    {
        const long long remaining = length - received;
        unsigned int n = ChunkOf(remaining, blockSize);
        if (dynamic)
        {
            unsigned char prefix[kLengthPrefixSize];
            if (Receive(prefix, kLengthPrefixSize, 0, timeoutSeconds) != static_cast<int>(kLengthPrefixSize))
            {
                written = 0;
                break;
            }
            const unsigned int announced = LoadLE32(prefix);
            if (announced == 0 || announced > kMaxDynamicChunkSize || static_cast<long long>(announced) > remaining)
            {
                ReceiveOutOfStepChunk(prefix, remaining, maxChunk, timeoutSeconds);
                break;
            }
            n = announced;
        }
        bool sized = false;
        try
        {
            sized = chunk.ReAlloc(n) && chunk.GetNonConstBufferPtr() != nullptr;
        }
        catch (const std::bad_alloc&)
        {
            sized = false;
        }
        if (!sized || Receive(chunk.GetNonConstBufferPtr(), n, 0, timeoutSeconds) != static_cast<int>(n))
        {
            written = 0;
            break;
        }
        if (!dynamic && CheckBufferForAbortFileTransfer(chunk))
        {
            SetError(kSocketErrorFileTransferAborted);
            break;
        }
        received += n;
        // An encrypted chunk that cannot be decrypted is never written as it came.
        if (writing && IsEncrypting() && (!m_cipher || !m_cipher->DecryptBuffer(chunk, 0, false)))
            writing = false;
        if (writing)
        {
            if (crc != nullptr)
                CJXFile::baseCRC32(chunk.GetBufferPtr(), n, *crc);
            const unsigned int put = file->Write(chunk.GetBufferPtr(), n);
            written += put;
            // A full disk stops the writing; the chunks are still read so the stream stays in step.
            if (put != n)
                writing = false;
            if (callback != nullptr && !(first && received >= length))
                SendProgress(callback, progress, written, length, transfer.OriginalFileName());
        }
        first = false;
    }
    file->Close();
    if (written != length && open)
        file->Remove();
    return written;
}

void CJXSocketInd::ReceiveFileBehind(CJXRequest& object, unsigned int timeoutSeconds, JXSocketCallback callback)
{
    CJXFileTransferDetails* details = JXGetFileTransferDetails(&object);
    IFileTransferRequestResponse* transfer = JXGetFileTransferInterface(&object);
    const bool isResponse = object.IsResponse();
    if (details == nullptr || transfer == nullptr)
    {
        // The file that follows cannot be read into anything; the stream is out of step.
        SetError(kSocketErrorFileTransfer,
                 isResponse ? "Not a file transfer response. " : "Not a file transfer request. ");
        return;
    }
    if (isResponse && callback != nullptr)
        SendNameOnly(callback, transfer->OriginalFileName());

    const long long length = transfer->FileLength();
    CJXFile* target = nullptr;
    bool inMemory = false;
    if (isResponse && transfer->IsFileCompressed() && length >= 0 &&
        length < static_cast<long long>(transfer->GetSocketBufferSize()))
    {
        auto* memory = new CJXMemFile;
        memory->GrowTo(static_cast<unsigned int>(length));
        target = memory;
        inMemory = true;
    }
    else
    {
        target = CreateTempFile();
    }
    if (target == nullptr)
        return;
    details->SetLocalFile(target, true);
    if (inMemory)
        details->m_localPath = CJXString(kMemoryFileName);
    details->m_received = true;

    unsigned int crc = 0;
    const long long written = ReceiveToFile(*transfer, &crc, kChunkTimeoutSeconds, callback);
    bool keep = true;
    const bool aborted = HasError() && GetErrorCode() == kSocketErrorFileTransferAborted;
    if (aborted)
    {
        keep = false;
        if (auto* response = dynamic_cast<CJXRequestResponse*>(&object))
        {
            response->SetFlagBits(CJXRequest::kFlagFailed, true);
            response->SetErrorCode(kAbortErrorCode);
            ClearErrorLatch();
        }
    }
    else if (written != length)
    {
        keep = false;
        CJXString prefix;
        CJXFile* file = details->m_pLocalFile;
        if (file == nullptr)
        {
            prefix = "Temp file error.";
        }
        else if (file->GetErrorText().GetLength() != 0)
        {
            prefix = file->GetErrorText();
            prefix += ": ";
            prefix += file->GetFilePath();
            prefix += " - ";
        }
        details->ClearLocalFilename();
        SetError(kSocketErrorFileTransfer, prefix);
    }

    unsigned char crcBytes[kCRCSize];
    if (Receive(crcBytes, kCRCSize, 0, timeoutSeconds) != static_cast<int>(kCRCSize))
    {
        SetError(kSocketErrorFileTransfer);
        keep = false;
    }
    else
    {
        details->m_receivedCRC = LoadLE32(crcBytes);
        // The sender's CRC of an aborted file covers the chunk it overwrote.
        if (!aborted && details->m_receivedCRC != 0 && crc != 0 && details->m_receivedCRC != crc)
        {
            SetError(kSocketErrorFileTransfer);
            keep = false;
        }
    }
    if (!keep)
    {
        // A broken or aborted file is never left behind as the received one.
        if (details->m_pLocalFile != nullptr)
            details->m_pLocalFile->Remove();
        details->ClearLocalFilename();
        return;
    }

    if (!transfer->IsFileCompressed())
        return;
    std::unique_ptr<CJXFile> plain(CreateTempFile());
    if (!plain)
        return;
    CWNDecompressor* decompressor = GetSocketDecompressor();
    if (decompressor->DecompressFile(*details->m_pLocalFile, *plain) != kDecompressorErrorNone)
    {
        plain->Remove();
        if (decompressor->WasMaxOutputExceeded())
        {
            // A stream that decodes past every size this system sends is hostile: keep nothing of it.
            details->m_pLocalFile->Remove();
            details->ClearLocalFilename();
            SetError(kSocketErrorCompression);
        }
        return;
    }
    plain->Close();
    details->m_pLocalFile->Remove();
    details->m_length = decompressor->GetDecompressedLength();
    details->m_receivedCRC = decompressor->GetDecompressedCRC();
    details->m_compressed = false;
    details->SetLocalFile(plain.release(), true);
}

void CJXSocketInd::ReceiveBundleMembers(CJXRequest& object, unsigned int timeoutSeconds, bool resync,
                                        JXSocketCallback callback)
{
    if (m_bundleDepth >= kMaxBundleDepth)
    {
        SetError(kSocketErrorUnknown);
        return;
    }
    ++m_bundleDepth;
    if (auto* responses = dynamic_cast<CJXRequestBundledRequestResponse*>(&object))
    {
        const unsigned int count = responses->GetCount();
        for (unsigned int i = 1; i <= count && !HasError(); ++i)
        {
            if (callback != nullptr)
                callback(nullptr);
            CJXRequest* member = nullptr;
            ReceiveRequest(&member, timeoutSeconds, false, callback);
            auto* response = dynamic_cast<CJXRequestResponse*>(member);
            if (response == nullptr)
            {
                delete member;
                if (!HasError())
                    SetError(kSocketErrorUnknown);
                break;
            }
            if (HasError())
            {
                response->SetFlagBits(CJXRequest::kFlagFailed, true);
                response->SetErrorCode(kFailedMemberErrorCode);
                response->SetErrorText(GetErrorText());
            }
            responses->AddResponse(response);
        }
    }
    else if (auto* requests = dynamic_cast<CJXRequestBundledRequest*>(&object))
    {
        const unsigned int count = requests->GetCount();
        for (unsigned int i = 1; i <= count && !HasError(); ++i)
        {
            CJXRequest* member = nullptr;
            ReceiveRequest(&member, timeoutSeconds, resync, callback);
            if (member == nullptr)
            {
                if (!HasError())
                    SetError(kSocketErrorUnknown);
                break;
            }
            requests->AddRequest(member);
        }
    }
    --m_bundleDepth;
}

void CJXSocketInd::ReceiveWhatFollows(CJXRequest& object, unsigned int timeoutSeconds, bool resync,
                                      JXSocketCallback callback)
{
    if (object.HasFlags(CJXRequest::kFlagFileFollows))
        ReceiveFileBehind(object, timeoutSeconds, callback);
    if (object.HasFlags(CJXRequest::kFlagBundle) && !HasError())
        ReceiveBundleMembers(object, timeoutSeconds, resync, callback);
}
