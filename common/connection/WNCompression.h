#pragma once

#include "CJXString.h"

class CJXBuffer;
class CJXFile;

enum compressorMode : unsigned int {
    kCompressorModeLZW12 = 0,
    kCompressorModeZLIB = 1
};

enum compressorErrors : int {
    kCompressorErrorNone = 0,
    kCompressorErrorGeneral = 1,
    kCompressorErrorFileWrite = 2,
    kCompressorErrorFileRead = 3,
    kCompressorErrorMemory = 4,
    kCompressorErrorMaxSizeExceeded = 5
};

enum decompressorErrors : int {
    kDecompressorErrorNone = 0,
    kDecompressorErrorGeneral = 1,
    kDecompressorErrorFileWrite = 2,
    kDecompressorErrorFileRead = 3,
    kDecompressorErrorMemory = 4
};

namespace WNCompression
{
// Six-byte markers at the start of the two containers.
inline constexpr unsigned char kLZW12Marker[6] = {'L', 'Z', 'W', '1', '2', 0};
inline constexpr unsigned char kSZLIBMarker[6] = {'S', 'Z', 'L', 'I', 'B', 0};
inline constexpr unsigned int kMarkerSize = 6;

inline constexpr unsigned int kCodeEnd = 256;
inline constexpr unsigned int kCodeReset = 257;
inline constexpr unsigned int kFirstStringCode = 258;
inline constexpr unsigned int kMaxCode = 4095;
inline constexpr unsigned int kDictionaryTableSize = 5021;
inline constexpr unsigned int kEmptyEntry = 4096;
inline constexpr unsigned int kBlockSize = 32768;
// Files of at most this many bytes are never compressed.
inline constexpr unsigned int kSmallestCandidateFile = 512;
inline constexpr unsigned int kBufferCandidateMinimum = 1024;
// The largest plain length this system compresses; a stream that would decode to more is refused.
inline constexpr unsigned long long kLargestCompressedLength = 2147483646;
} // namespace WNCompression

// One entry of the compressor's hash dictionary.
struct WNCmpDictionary
{
    unsigned char character;
    unsigned short code;
    unsigned short prefix;
};

// Compresses files (LZW12 in mode 0; the zlib stage, the default, always fails) and offers buffers.
class CWNCompressor
{
public:
    CWNCompressor();
    virtual ~CWNCompressor();
    CWNCompressor(const CWNCompressor&) = delete;
    CWNCompressor& operator=(const CWNCompressor&) = delete;

    virtual int CompressBuffer(CJXBuffer& in, CJXBuffer& out);
    virtual int CompressFile(CJXFile& in, CJXFile& out);
    virtual int CompressBufferZLIB(CJXBuffer& in, CJXBuffer& out);
    virtual int CompressFileZLIB(CJXFile& in, CJXFile& out);
    virtual int CompressFileLZW12(CJXFile& in, CJXFile& out);

    static bool IsBufferCandidateForCompression(const CJXBuffer& buffer);
    static bool IsFileCandidateForCompression(CJXFile& file, compressorMode mode);
    static bool IsMP3Header(const unsigned char* bytes, unsigned int n);
    static bool IsID3v2Header(const unsigned char* bytes, unsigned int n);

    // Index of the pair's entry, or of the empty entry where it belongs.
    static unsigned int LZWFind(const WNCmpDictionary* dictionary, unsigned int prefix, unsigned char c);

    // Opens the output, writes the zlib container's marker and length (unused by the system).
    bool ZLIBOutInit(CJXFile& out, unsigned int length);

    void SetError(compressorErrors code);
    const CJXString* GetErrorText() const { return m_pErrorText; }
    static const char* GetErrorMessage(int code);

    compressorMode GetMode() const { return m_mode; }
    void SetMode(compressorMode mode) { m_mode = mode; }
    // Code bytes that may be written; 0 for no limit.
    void SetMaxOutput(unsigned int bytes) { m_maxOutput = bytes; }
    unsigned int GetMaxOutput() const { return m_maxOutput; }
    unsigned int GetBytesRead() const { return m_bytesRead; }
    unsigned int GetBytesWritten() const { return m_bytesWritten; }
    unsigned int GetInputLength() const { return m_inputLength; }

protected:
    bool LZWOutInit(CJXFile& out);
    int LZWOut(unsigned int code);
    int LZWOutFlush();

private:
    int WritePending();
    int PutByte(unsigned char byte);

    compressorMode m_mode;
    unsigned int m_level;
    unsigned int m_bytesRead;
    unsigned int m_bytesWritten;
    unsigned int m_bytesReadSinceCheck;
    unsigned int m_bytesWrittenSinceCheck;
    unsigned int m_bestRatio;
    unsigned int m_lastRatio;
    bool m_halfBytePending;
    unsigned char m_pendingByte;
    unsigned int m_maxOutput;
    CJXString* m_pErrorText;
    unsigned int m_inputLength;
    // Code bytes collected for one write to the output file.
    CJXFile* m_pOut;
    unsigned char* m_pOutBlock;
    unsigned int m_outFill;
};

// Undoes the LZW12 container; a zlib container always fails.
class CWNDecompressor
{
public:
    CWNDecompressor();
    virtual ~CWNDecompressor();
    CWNDecompressor(const CWNDecompressor&) = delete;
    CWNDecompressor& operator=(const CWNDecompressor&) = delete;

    virtual int DecompressBuffer(CJXBuffer& in, CJXBuffer& out);
    virtual int DecompressBufferZLIB(CJXBuffer& in, CJXBuffer& out);
    virtual int DecompressFile(CJXFile& in, CJXFile& out);
    virtual int DecompressFileZLIB(CJXFile& in, CJXFile& out);
    virtual int DecompressFileLZW12(CJXFile& in, CJXFile& out);

    static bool IsBufferCompressed(const CJXBuffer& buffer);
    static bool IsFileCompressed(CJXFile& file);

    unsigned long long GetDecompressedLength() const { return m_decompressedLength; }
    unsigned int GetDecompressedCRC() const { return m_crc; }
    // Bytes a stream may decode to (the largest this system compresses unless told otherwise); unlike
    // the compressor's limit, 0 admits no byte at all.
    void SetMaxOutput(unsigned long long bytes) { m_maxOutput = bytes; }
    unsigned long long GetMaxOutput() const { return m_maxOutput; }
    // True when the last stream failed because it would have decoded to more than the maximum.
    bool WasMaxOutputExceeded() const { return m_maxOutputExceeded; }

    void SetError(decompressorErrors code);
    const CJXString* GetErrorText() const { return m_pErrorText; }

private:
    struct Entry
    {
        unsigned short prefix;
        unsigned char character;
    };

    // 0 with a code; 256 at the end of the input is the caller's to decide.
    int ReadCode(CJXFile& in, unsigned int& code);
    int FillBlock(CJXFile& in);
    int ReadByte(CJXFile& in, unsigned char& byte);
    // The string of the code into the scratch, first character first; false for a code not yet defined.
    bool DecodeString(unsigned int code, unsigned int& length);
    int WriteBytes(CJXFile& out, const unsigned char* bytes, unsigned int n);
    int FlushOutput(CJXFile& out);

    unsigned char* m_pScratch;
    unsigned int m_scratchSize;
    unsigned char* m_pBlock;
    unsigned int m_blockFill;
    unsigned int m_blockPos;
    Entry* m_pDictionary;
    unsigned int m_nextCode;
    bool m_halfPending;
    unsigned char m_pendingNibble;
    unsigned int m_currentCode;
    unsigned long long m_decompressedLength;
    unsigned int m_crc;
    unsigned long long m_maxOutput = WNCompression::kLargestCompressedLength;
    bool m_maxOutputExceeded = false;
    CJXString* m_pErrorText;
    // Decoded bytes collected for one write to the output file.
    unsigned char* m_pOutBlock;
    unsigned int m_outFill;
};
