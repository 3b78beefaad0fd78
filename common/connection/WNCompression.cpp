#include "WNCompression.h"

#include "CJXBuffer.h"
#include "CJXFile.h"
#include "CJXMemFile.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

using namespace WNCompression;

namespace
{
constexpr unsigned int kSignatureBytes = 50;
constexpr unsigned int kScratchStep = 1000;
constexpr unsigned int kRatioCheckInterval = 9999;

bool StartsWith(const unsigned char* bytes, unsigned int n, const void* signature, unsigned int length,
                unsigned int offset = 0)
{
    return n >= offset + length && std::memcmp(bytes + offset, signature, length) == 0;
}

enum CandidateVerdict
{
    kVerdictNone,
    kVerdictNo,
    kVerdictOnlyZLIB
};

// The first signature that matches decides; a file that matches none is a candidate.
CandidateVerdict MatchSignatures(const unsigned char* b, unsigned int n)
{
    struct Signature
    {
        const char* bytes;
        unsigned int length;
        unsigned int offset;
        CandidateVerdict verdict;
    };
    if (n >= 5 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] == 0xE0 && b[4] == 0x00)
        return kVerdictOnlyZLIB;
    if (n >= 5 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] == 0xFE && b[4] == 0x00)
        return kVerdictNo;
    if (n >= 5 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] == 0xE1 && b[4] == 0x17)
        return kVerdictNo;
    static const Signature kEarly[] = {
        {"\x50\x4B\x03\x04", 4, 0, kVerdictNo},
        {"\x1F\x8B\x08", 3, 0, kVerdictNo},
        {"\x89\x50\x4E\x47\x0D\x0A", 6, 0, kVerdictNo},
        {"\x50\x4B\x30\x30\x50\x4B\x03\x04", 8, 0, kVerdictNo},
        {"\x42\x5A\x68", 3, 0, kVerdictNo},
        {"\x1F\x9D", 2, 0, kVerdictNo},
        {"MSCF", 4, 0, kVerdictNo},
        {"ZOO ", 4, 0, kVerdictNo},
        {"-lh5-", 5, 0, kVerdictNo},
        {"\x60\xEA", 2, 0, kVerdictNo},
        {"GIF89a", 6, 0, kVerdictOnlyZLIB},
        {"GIF87a", 6, 0, kVerdictOnlyZLIB},
        {"II*", 3, 0, kVerdictNo},
        {"MM*", 3, 0, kVerdictNo},
        {"SIT!", 4, 0, kVerdictNo},
        {"StuffIt", 7, 0, kVerdictNo},
        {"Rar!", 4, 0, kVerdictNo},
        {"\x00\x00\x01\xB3", 4, 0, kVerdictNo},
        {"AVI ", 4, 0, kVerdictNo},
        {"\x2E\x72\x61\xFD", 4, 0, kVerdictNo},
        {"\x5F\x27\xA8\x89", 4, 0, kVerdictNo},
        {"8BPS", 4, 0, kVerdictNo},
        {"8BIM", 4, 0, kVerdictNo},
        {"\x7F\xFE\x34\x0A", 4, 0, kVerdictOnlyZLIB},
        {"\x12\x34\x56\x78\x90\xFF", 6, 0, kVerdictOnlyZLIB},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8, 0, kVerdictOnlyZLIB},
        {"moov", 4, 4, kVerdictNo},
    };
    for (const Signature& s : kEarly)
        if (StartsWith(b, n, s.bytes, s.length, s.offset))
            return s.verdict;
    if (CWNCompressor::IsID3v2Header(b, n) || CWNCompressor::IsMP3Header(b, n))
        return kVerdictNo;
    static const Signature kLate[] = {
        {"\x50\x4B\x05\x06", 4, 0, kVerdictNo},
        {"\x37\x7A\xBC\xAF\x27\x1C", 6, 0, kVerdictNo},
        {"LZIP", 4, 0, kVerdictNo},
        {"\xFD\x37\x7A\x58\x5A\x00", 6, 0, kVerdictNo},
        {"\x04\x22\x4D\x18", 4, 0, kVerdictNo},
        {"\x1A\x45\xDF\xA3", 4, 0, kVerdictNo},
        {"ftypisom", 8, 0, kVerdictNo},
        {"\x78\x9C", 2, 0, kVerdictNo},
        {"\x78\xDA", 2, 0, kVerdictNo},
        {"\x78\xBB", 2, 0, kVerdictNo},
        {"\x78\xF9", 2, 0, kVerdictNo},
    };
    for (const Signature& s : kLate)
        if (StartsWith(b, n, s.bytes, s.length, s.offset))
            return s.verdict;
    return kVerdictNone;
}

const char* MessageFor(int code, bool compressor)
{
    switch (code)
    {
    case 1: return "General error.";
    case 2: return "File write error.";
    case 3: return "File read error.";
    case 4: return "Memory error.";
    case 5: return compressor ? "Max compressed size exceeded." : "Undefined error.";
    default: return "Undefined error.";
    }
}

void SetErrorText(CJXString*& text, int code, bool compressor)
{
    if (code == 0)
    {
        delete text;
        text = nullptr;
        return;
    }
    if (text == nullptr)
        text = new CJXString;
    *text = MessageFor(code, compressor);
}

// Opens the file when it is closed; reports whether this call opened it.
bool EnsureOpen(CJXFile& file, bool forReading, bool& openedHere)
{
    openedHere = false;
    if (file.IsOpen())
        return true;
    const bool opened = forReading ? file.OpenReadOnly() : file.Open(0);
    openedHere = opened;
    return opened;
}
} // namespace

// ---- compressor ----

CWNCompressor::CWNCompressor()
    : m_mode(kCompressorModeZLIB),
      m_level(9),
      m_bytesRead(0),
      m_bytesWritten(0),
      m_bytesReadSinceCheck(0),
      m_bytesWrittenSinceCheck(0),
      m_bestRatio(100),
      m_lastRatio(100),
      m_halfBytePending(false),
      m_pendingByte(0),
      m_maxOutput(0),
      m_pErrorText(nullptr),
      m_inputLength(0),
      m_pOut(nullptr),
      m_pOutBlock(nullptr),
      m_outFill(0)
{
    (void)m_level;
}

CWNCompressor::~CWNCompressor()
{
    delete m_pErrorText;
    delete[] m_pOutBlock;
}

const char* CWNCompressor::GetErrorMessage(int code)
{
    return MessageFor(code, true);
}

void CWNCompressor::SetError(compressorErrors code)
{
    SetErrorText(m_pErrorText, code, true);
}

bool CWNCompressor::IsBufferCandidateForCompression(const CJXBuffer& buffer)
{
    return buffer.GetLength() >= kBufferCandidateMinimum;
}

bool CWNCompressor::IsID3v2Header(const unsigned char* b, unsigned int n)
{
    return n >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3' && b[3] != 0xFF && b[4] != 0xFF && b[6] < 0x80 &&
           b[7] < 0x80 && b[8] < 0x80 && b[9] < 0x80;
}

bool CWNCompressor::IsMP3Header(const unsigned char* b, unsigned int n)
{
    return n >= 3 && b[0] == 0xFF && b[1] >= 0xF0 && (b[1] & 0x06) != 0 && b[2] >= 0x10 && b[2] <= 0xEF;
}

bool CWNCompressor::IsFileCandidateForCompression(CJXFile& file, compressorMode mode)
{
    if (file.IsOpen())
        file.Close();
    if (!file.OpenReadOnly())
        return false;
    bool candidate = false;
    if (file.SeekToBegin() && file.GetLength64() >= static_cast<long long>(kSmallestCandidateFile))
    {
        unsigned char head[kSignatureBytes];
        std::memset(head, 0, sizeof head);
        const unsigned int n = file.Read(head, kSignatureBytes);
        switch (MatchSignatures(head, n))
        {
        case kVerdictNone: candidate = true; break;
        case kVerdictNo: candidate = false; break;
        case kVerdictOnlyZLIB: candidate = mode == kCompressorModeZLIB; break;
        }
    }
    file.Close();
    return candidate;
}

int CWNCompressor::CompressBuffer(CJXBuffer& in, CJXBuffer& out)
{
    const int result = CompressBufferZLIB(in, out);
    SetError(static_cast<compressorErrors>(result));
    return result;
}

int CWNCompressor::CompressBufferZLIB(CJXBuffer&, CJXBuffer&)
{
    return kCompressorErrorGeneral;
}

int CWNCompressor::CompressFileZLIB(CJXFile&, CJXFile&)
{
    return kCompressorErrorGeneral;
}

int CWNCompressor::CompressFile(CJXFile& in, CJXFile& out)
{
    int result = kCompressorErrorGeneral;
    if (m_mode == kCompressorModeZLIB)
        result = CompressFileZLIB(in, out);
    else if (m_mode == kCompressorModeLZW12)
        result = CompressFileLZW12(in, out);
    SetError(static_cast<compressorErrors>(result));
    return result;
}

bool CWNCompressor::ZLIBOutInit(CJXFile& out, unsigned int length)
{
    out.Close();
    if (!out.Open(0))
        return false;
    unsigned char header[kMarkerSize + 4];
    std::memcpy(header, kSZLIBMarker, kMarkerSize);
    for (unsigned int i = 0; i < 4; ++i)
        header[kMarkerSize + i] = static_cast<unsigned char>(length >> (8 * i));
    return out.Write(header, sizeof header) == sizeof header;
}

bool CWNCompressor::LZWOutInit(CJXFile& out)
{
    out.Close();
    if (!out.Open(0))
        return false;
    if (out.Write(kLZW12Marker, kMarkerSize) != kMarkerSize)
        return false;
    m_halfBytePending = false;
    m_pendingByte = 0;
    m_bestRatio = 100;
    m_lastRatio = 100;
    m_pOut = &out;
    if (m_pOutBlock == nullptr)
        m_pOutBlock = new unsigned char[kBlockSize];
    m_outFill = 0;
    return true;
}

int CWNCompressor::WritePending()
{
    if (m_outFill == 0 || m_pOut == nullptr)
        return kCompressorErrorNone;
    const unsigned int n = m_outFill;
    m_outFill = 0;
    return m_pOut->Write(m_pOutBlock, n) == n ? kCompressorErrorNone : kCompressorErrorFileWrite;
}

int CWNCompressor::PutByte(unsigned char byte)
{
    if (m_maxOutput != 0 && m_bytesWritten >= m_maxOutput)
        return kCompressorErrorMaxSizeExceeded;
    m_pOutBlock[m_outFill++] = byte;
    ++m_bytesWritten;
    ++m_bytesWrittenSinceCheck;
    if (m_outFill == kBlockSize)
        return WritePending();
    return kCompressorErrorNone;
}

int CWNCompressor::LZWOut(unsigned int code)
{
    if (!m_halfBytePending)
    {
        m_pendingByte = static_cast<unsigned char>((code & 0xF) << 4);
        m_halfBytePending = true;
        return PutByte(static_cast<unsigned char>(code >> 4));
    }
    m_halfBytePending = false;
    const int first = PutByte(static_cast<unsigned char>(m_pendingByte | ((code >> 8) & 0xF)));
    if (first != kCompressorErrorNone)
        return first;
    return PutByte(static_cast<unsigned char>(code & 0xFF));
}

int CWNCompressor::LZWOutFlush()
{
    int result = kCompressorErrorNone;
    if (m_halfBytePending)
    {
        m_halfBytePending = false;
        result = PutByte(m_pendingByte);
    }
    const int written = WritePending();
    return result != kCompressorErrorNone ? result : written;
}

unsigned int CWNCompressor::LZWFind(const WNCmpDictionary* dictionary, unsigned int prefix, unsigned char c)
{
    unsigned int index = (((prefix << 7) ^ c) & 0xFFFFu) % kDictionaryTableSize;
    unsigned int step = 11;
    unsigned int wraps = 0;
    for (;;)
    {
        const WNCmpDictionary& entry = dictionary[index];
        if (entry.code == kEmptyEntry || (entry.prefix == prefix && entry.character == c))
            return index;
        index += step;
        if (index >= kDictionaryTableSize)
        {
            index -= kDictionaryTableSize;
            if (++wraps >= 6)
                step = 1;
        }
    }
}

int CWNCompressor::CompressFileLZW12(CJXFile& in, CJXFile& out)
{
    m_bytesRead = 0;
    m_bytesWritten = 0;
    m_bytesReadSinceCheck = 0;
    m_bytesWrittenSinceCheck = 0;
    bool openedIn = false;
    if (!EnsureOpen(in, true, openedIn))
        return kCompressorErrorFileRead;
    m_inputLength = in.GetLength();
    in.SeekToBegin();

    int result = kCompressorErrorNone;
    std::vector<WNCmpDictionary> dictionary;
    std::vector<unsigned char> block;
    try
    {
        dictionary.resize(kDictionaryTableSize);
        block.resize(kBlockSize);
    }
    catch (const std::bad_alloc&)
    {
        result = kCompressorErrorMemory;
    }
    if (result == kCompressorErrorNone && !LZWOutInit(out))
        result = kCompressorErrorFileWrite;

    auto emptyDictionary = [&dictionary]() {
        for (WNCmpDictionary& entry : dictionary)
        {
            entry.code = static_cast<unsigned short>(kEmptyEntry);
            entry.prefix = 0;
            entry.character = 0;
        }
    };

    if (result == kCompressorErrorNone)
    {
        emptyDictionary();
        unsigned int nextCode = kFirstStringCode;
        unsigned int filled = in.Read(block.data(), kBlockSize);
        if (filled == 0)
        {
            result = LZWOut(kCodeEnd);
            if (result == kCompressorErrorNone)
                result = LZWOut(kCodeEnd);
            if (result == kCompressorErrorNone)
                result = LZWOutFlush();
        }
        else
        {
            unsigned int prefix = block[0];
            ++m_bytesRead;
            ++m_bytesReadSinceCheck;
            unsigned int pos = 1;
            while (result == kCompressorErrorNone)
            {
                if (pos == filled)
                {
                    filled = in.Read(block.data(), kBlockSize);
                    pos = 0;
                    if (filled == 0)
                        break;
                }
                const unsigned char c = block[pos++];
                ++m_bytesRead;
                ++m_bytesReadSinceCheck;
                const unsigned int index = LZWFind(dictionary.data(), prefix, c);
                if (dictionary[index].code != kEmptyEntry)
                {
                    prefix = dictionary[index].code;
                    continue;
                }
                result = LZWOut(prefix);
                if (result != kCompressorErrorNone)
                    break;
                if (nextCode <= kMaxCode)
                {
                    dictionary[index].character = c;
                    dictionary[index].code = static_cast<unsigned short>(nextCode);
                    dictionary[index].prefix = static_cast<unsigned short>(prefix);
                    ++nextCode;
                }
                if (m_bytesReadSinceCheck > kRatioCheckInterval)
                {
                    const unsigned int ratio = static_cast<unsigned int>(
                        static_cast<unsigned long long>(m_bytesWrittenSinceCheck) * 100u / m_bytesReadSinceCheck);
                    m_bytesReadSinceCheck = 0;
                    m_bytesWrittenSinceCheck = 0;
                    if (m_bestRatio >= ratio)
                    {
                        m_bestRatio = ratio;
                    }
                    else if (ratio > 50 && (ratio > 90 || ratio > m_lastRatio + 10))
                    {
                        result = LZWOut(kCodeReset);
                        emptyDictionary();
                        nextCode = kFirstStringCode;
                    }
                    m_lastRatio = ratio;
                    if (result != kCompressorErrorNone)
                        break;
                }
                prefix = c;
            }
            if (result == kCompressorErrorNone)
                result = LZWOut(prefix);
            if (result == kCompressorErrorNone)
                result = LZWOut(kCodeEnd);
            if (result == kCompressorErrorNone)
                result = LZWOutFlush();
        }
    }
    m_pOut = nullptr;
    m_outFill = 0;
    in.Close();
    out.Close();
    (void)openedIn;
    SetError(static_cast<compressorErrors>(result));
    return result;
}

// ---- decompressor ----

CWNDecompressor::CWNDecompressor()
    : m_pScratch(new unsigned char[kScratchStep]),
      m_scratchSize(kScratchStep),
      m_pBlock(new unsigned char[kBlockSize]),
      m_blockFill(0),
      m_blockPos(0),
      m_pDictionary(new Entry[kMaxCode + 1]),
      m_nextCode(kFirstStringCode),
      m_halfPending(false),
      m_pendingNibble(0),
      m_currentCode(0),
      m_decompressedLength(0),
      m_crc(0),
      m_pErrorText(nullptr),
      m_pOutBlock(new unsigned char[kBlockSize]),
      m_outFill(0)
{
    for (unsigned int code = 0; code <= kMaxCode; ++code)
    {
        m_pDictionary[code].prefix = 0;
        m_pDictionary[code].character = static_cast<unsigned char>(code < 256 ? code : 0);
    }
}

CWNDecompressor::~CWNDecompressor()
{
    delete[] m_pScratch;
    delete[] m_pBlock;
    delete[] m_pDictionary;
    delete[] m_pOutBlock;
    delete m_pErrorText;
}

void CWNDecompressor::SetError(decompressorErrors code)
{
    SetErrorText(m_pErrorText, code, false);
}

bool CWNDecompressor::IsBufferCompressed(const CJXBuffer& buffer)
{
    return buffer.GetLength() >= kMarkerSize + 1 && buffer.GetBufferPtr() != nullptr &&
           std::memcmp(buffer.GetBufferPtr(), kSZLIBMarker, kMarkerSize) == 0;
}

bool CWNDecompressor::IsFileCompressed(CJXFile& file)
{
    const bool wasOpen = file.IsOpen();
    if (!wasOpen && !file.OpenReadOnly())
        return false;
    unsigned char marker[kMarkerSize];
    bool compressed = false;
    if (file.SeekToBegin() && file.Read(marker, kMarkerSize) == kMarkerSize)
        compressed = std::memcmp(marker, kSZLIBMarker, kMarkerSize) == 0 ||
                     std::memcmp(marker, kLZW12Marker, kMarkerSize) == 0;
    if (!wasOpen)
        file.Close();
    return compressed;
}

int CWNDecompressor::DecompressBuffer(CJXBuffer& in, CJXBuffer& out)
{
    const int result = IsBufferCompressed(in) ? DecompressBufferZLIB(in, out) : kDecompressorErrorGeneral;
    SetError(static_cast<decompressorErrors>(result));
    return result;
}

int CWNDecompressor::DecompressBufferZLIB(CJXBuffer&, CJXBuffer&)
{
    return kDecompressorErrorGeneral;
}

int CWNDecompressor::DecompressFileZLIB(CJXFile&, CJXFile&)
{
    return kDecompressorErrorGeneral;
}

int CWNDecompressor::DecompressFile(CJXFile& in, CJXFile& out)
{
    m_decompressedLength = 0;
    m_crc = 0;
    m_maxOutputExceeded = false;
    bool openedIn = false;
    bool openedOut = false;
    int result = kDecompressorErrorNone;
    if (!EnsureOpen(in, true, openedIn))
        result = kDecompressorErrorFileRead;
    else if (!EnsureOpen(out, false, openedOut))
        result = kDecompressorErrorFileWrite;
    if (result == kDecompressorErrorNone)
    {
        in.SeekToBegin();
        out.SeekToBegin();
        unsigned char marker[kMarkerSize];
        if (in.Read(marker, kMarkerSize) != kMarkerSize)
            result = kDecompressorErrorGeneral;
        else if (std::memcmp(marker, kSZLIBMarker, kMarkerSize) == 0)
            result = DecompressFileZLIB(in, out);
        else if (std::memcmp(marker, kLZW12Marker, kMarkerSize) == 0)
            result = DecompressFileLZW12(in, out);
        else
            result = kDecompressorErrorGeneral;
    }
    if (openedIn)
        in.Close();
    if (openedOut)
        out.Close();
    SetError(static_cast<decompressorErrors>(result));
    return result;
}

int CWNDecompressor::FillBlock(CJXFile& in)
{
    m_blockFill = in.Read(m_pBlock, kBlockSize);
    m_blockPos = 0;
    return m_blockFill == 0 ? kDecompressorErrorFileRead : kDecompressorErrorNone;
}

int CWNDecompressor::ReadByte(CJXFile& in, unsigned char& byte)
{
    if (m_blockPos == m_blockFill)
    {
        const int result = FillBlock(in);
        if (result != kDecompressorErrorNone)
            return result;
    }
    byte = m_pBlock[m_blockPos++];
    return kDecompressorErrorNone;
}

int CWNDecompressor::ReadCode(CJXFile& in, unsigned int& code)
{
    unsigned char byte = 0;
    if (!m_halfPending)
    {
        unsigned char second = 0;
        int result = ReadByte(in, byte);
        if (result == kDecompressorErrorNone)
            result = ReadByte(in, second);
        if (result != kDecompressorErrorNone)
            return result;
        code = (static_cast<unsigned int>(byte) << 4) | (second >> 4);
        m_pendingNibble = static_cast<unsigned char>(second & 0xF);
        m_halfPending = true;
    }
    else
    {
        const int result = ReadByte(in, byte);
        if (result != kDecompressorErrorNone)
            return result;
        code = (static_cast<unsigned int>(m_pendingNibble) << 8) | byte;
        m_halfPending = false;
    }
    m_currentCode = code;
    return kDecompressorErrorNone;
}

bool CWNDecompressor::DecodeString(unsigned int code, unsigned int& length)
{
    if (code >= m_nextCode || code == kCodeEnd || code == kCodeReset)
        return false;
    // Built last character first at the end of the scratch, then moved to its front.
    unsigned int n = 0;
    unsigned int walk = code;
    for (;;)
    {
        if (n == m_scratchSize)
        {
            unsigned char* grown = new unsigned char[m_scratchSize + kScratchStep];
            std::memcpy(grown + kScratchStep, m_pScratch, m_scratchSize);
            delete[] m_pScratch;
            m_pScratch = grown;
            m_scratchSize += kScratchStep;
        }
        m_pScratch[m_scratchSize - 1 - n] = m_pDictionary[walk].character;
        ++n;
        if (walk < 256)
            break;
        walk = m_pDictionary[walk].prefix;
    }
    std::memmove(m_pScratch, m_pScratch + m_scratchSize - n, n);
    length = n;
    return true;
}

int CWNDecompressor::FlushOutput(CJXFile& out)
{
    if (m_outFill == 0)
        return kDecompressorErrorNone;
    const unsigned int n = m_outFill;
    m_outFill = 0;
    return out.Write(m_pOutBlock, n) == n ? kDecompressorErrorNone : kDecompressorErrorFileWrite;
}

int CWNDecompressor::WriteBytes(CJXFile& out, const unsigned char* bytes, unsigned int n)
{
    if (n > m_maxOutput || m_decompressedLength > m_maxOutput - n)
    {
        // A few bytes of codes can stand for gigabytes: nothing past the bound is written.
        m_maxOutputExceeded = true;
        return kDecompressorErrorGeneral;
    }
    CJXFile::baseCRC32(bytes, n, m_crc);
    m_decompressedLength += n;
    while (n > 0)
    {
        const unsigned int room = kBlockSize - m_outFill;
        const unsigned int piece = n < room ? n : room;
        std::memcpy(m_pOutBlock + m_outFill, bytes, piece);
        m_outFill += piece;
        bytes += piece;
        n -= piece;
        if (m_outFill == kBlockSize)
        {
            const int result = FlushOutput(out);
            if (result != kDecompressorErrorNone)
                return result;
        }
    }
    return kDecompressorErrorNone;
}

int CWNDecompressor::DecompressFileLZW12(CJXFile& in, CJXFile& out)
{
    if (auto* memory = dynamic_cast<CJXMemFile*>(&out))
    {
        // Room for a typical ratio at once, then growth in large steps.
        const unsigned long long inLength = in.GetLength();
        if (memory->GetContents().GetBufferLength() == 0 && inLength * 2 <= CJXMemFile::kLargestOffset)
        {
            memory->GrowTo(static_cast<unsigned int>(inLength * 2));
            if (inLength > 1025)
                memory->SetGrowthSlack(static_cast<unsigned int>(inLength / 2));
        }
    }
    m_blockFill = 0;
    m_blockPos = 0;
    m_halfPending = false;
    m_outFill = 0;
    int result = kDecompressorErrorNone;
    bool restart = true;
    unsigned int previous = 0;
    while (result == kDecompressorErrorNone)
    {
        unsigned int code = 0;
        result = ReadCode(in, code);
        if (result != kDecompressorErrorNone)
            break;
        if (code == kCodeEnd)
            break;
        if (restart)
        {
            m_nextCode = kFirstStringCode;
            // A stream (re)starts with a literal; anything else is corrupt.
            if (code > 255)
            {
                result = kDecompressorErrorGeneral;
                break;
            }
            const unsigned char byte = static_cast<unsigned char>(code);
            result = WriteBytes(out, &byte, 1);
            previous = code;
            restart = false;
            continue;
        }
        if (code == kCodeReset)
        {
            restart = true;
            continue;
        }
        unsigned int length = 0;
        if (code < m_nextCode)
        {
            if (!DecodeString(code, length))
                result = kDecompressorErrorGeneral;
        }
        else if (code == m_nextCode && m_nextCode <= kMaxCode)
        {
            // The code being defined: the previous string and its own first character.
            if (DecodeString(previous, length))
            {
                if (length == m_scratchSize)
                {
                    unsigned char* grown = new unsigned char[m_scratchSize + kScratchStep];
                    std::memcpy(grown, m_pScratch, m_scratchSize);
                    delete[] m_pScratch;
                    m_pScratch = grown;
                    m_scratchSize += kScratchStep;
                }
                m_pScratch[length] = m_pScratch[0];
                ++length;
            }
            else
            {
                result = kDecompressorErrorGeneral;
            }
        }
        else
        {
            result = kDecompressorErrorGeneral;
        }
        if (result != kDecompressorErrorNone)
            break;
        result = WriteBytes(out, m_pScratch, length);
        if (m_nextCode <= kMaxCode)
        {
            m_pDictionary[m_nextCode].prefix = static_cast<unsigned short>(previous);
            m_pDictionary[m_nextCode].character = m_pScratch[0];
            ++m_nextCode;
        }
        previous = code;
    }
    const int flushed = FlushOutput(out);
    if (result == kDecompressorErrorNone)
        result = flushed;
    return result;
}
