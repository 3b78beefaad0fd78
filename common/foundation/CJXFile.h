#ifndef CJXFILE_H
#define CJXFILE_H

#include "CJXBuffer.h"
#include "CJXString.h"

class CJXMemFile;
class CWNBaseDateTime;

// A disk file addressed by path over a POSIX descriptor, with the text of its last error and an
// end-of-file flag. Every operation is virtual so the memory, sub- and temporary files can stand in.
class CJXFile
{
public:
    enum fileErrors {
        kErrorNone = 1,
        kErrorSystem = 2,
        kErrorAlreadyOpen = 8,
        kErrorOutOfMemory = 16
    };

    enum fileBOM {
        kBOMNone = 0,
        kBOMUTF8 = 1,
        kBOMUTF16LittleEndian = 2,
        kBOMUTF16BigEndian = 3,
        kBOMUTF32LittleEndian = 4,
        kBOMUTF32BigEndian = 5
    };

    // State of the text CRC, carried across chunks; starts at normal.
    enum textcrcContext : unsigned int {
        kTextCRCNormal = 0,
        kTextCRCAfterCarriageReturn = 1,
        kTextCRCBinary = 2
    };

    // Bits of the open mode.
    enum : int {
        kOpenKeepContents = 0x2,
        kOpenReadOnly = 0x4,
        kOpenCreate = 0x10,
        kOpenAppend = 0x8000
    };

    // Descriptor values that are not real descriptors (0 is a real one: stdin may be closed).
    static constexpr int kNoDescriptor = -1;
    static constexpr int kMemFileDescriptor = -2;

    static constexpr unsigned int kCopyChunkSize = 32768;
    static constexpr unsigned int kCRCChunkSize = 32768;
    static constexpr unsigned int kSmallCRCChunkSize = 8192;
    static constexpr unsigned int kReadStringChunkSize = 255;
    static constexpr unsigned int kCRCOfUnreadableFile = 0xFFFFFFFFu;

    CJXFile();
    explicit CJXFile(const CJXString& path);
    explicit CJXFile(const char* path);
    CJXFile(const CJXFile&) = delete;
    CJXFile& operator=(const CJXFile&) = delete;
    virtual ~CJXFile();

    virtual void Initialize(const CJXString& path);
    virtual int Close();
    virtual bool Open(int mode);
    virtual bool Open(const CJXString& path, int mode);
    virtual bool OpenReadWrite();
    virtual bool OpenReadWriteWithReadShare();
    virtual bool OpenReadWrite(const CJXString& path);
    virtual bool OpenReadWriteCreate();
    virtual bool OpenReadOnly();
    virtual bool Exists();
    virtual bool Remove();
    virtual bool SeekToBegin();
    virtual bool Rename(const CJXString& target, bool overwrite);
    virtual bool IsEmpty();
    virtual unsigned int GetLength();
    virtual long long GetLength64();
    virtual bool CreateTempFile(const CJXString& directory);
    virtual bool CreateTempFile(const CJXString* directory);
    virtual bool IsReadOnly();
    virtual bool SetReadOnly();
    virtual bool SetReadWrite();
    virtual bool IsMemFile() const;
    virtual bool IsSubFile() const;
    virtual int Flush();
    virtual bool SetGMTDateTime(const CWNBaseDateTime& when);
    virtual int GetFileBOM();
    virtual bool SeekTo(unsigned int offset);
    virtual bool SeekToEnd(int offset);
    virtual bool SeekTo64(long long offset);
    virtual bool SeekToEnd64(long long offset);
    virtual bool CreateFromMemFile(CJXMemFile& memFile, unsigned int* crc);
    virtual bool CreateFromFile(CJXFile& source, unsigned int* crc);
    virtual unsigned int Read(void* memory, unsigned int length);
    virtual unsigned int Read(CJXBuffer& buffer, unsigned int length);
    virtual unsigned int Write(const void* memory, unsigned int length);
    virtual unsigned int Write(const CJXBuffer& buffer, unsigned int length);
    virtual unsigned int GetCRC32(bool flag, CJXBuffer* buffer, unsigned int* textCRC);
    virtual unsigned int GetTextCRC32(CJXBuffer* buffer);
    virtual unsigned int WriteString(const char* text, unsigned int length);
    virtual unsigned int WriteString(const CJXString& text, unsigned int length);
    virtual unsigned int ReadString(CJXString& line);
    virtual int LockRange(unsigned int start, unsigned int length);
    virtual int UnlockRange(unsigned int start, unsigned int length);
    // 0xFFFFFFFF (-1) when not open.
    virtual unsigned int GetPosition();
    virtual long long GetPosition64();

    void SetError(fileErrors kind);
    bool OpenReadWriteAppend();
    bool WriteFileBOM(int kind);
    unsigned int GetCRC32Using8kBuffer();
    bool SetHiddenAttribute(bool hidden);
    bool CheckForWindowsReservedName() const;
    void GetNameWithoutPath(CJXString& out) const;
    // Rewrites the file with every occurrence replaced; false when nothing changed or on failure.
    bool ReplaceCharSequence(const char* from, const char* to);

    bool IsOpen() const { return m_descriptor != kNoDescriptor; }
    bool IsEOF() const { return m_endOfFile != 0; }
    const CJXString& GetFilePath() const { return m_path; }
    const CJXString& GetErrorText() const { return m_errorText; }

    // Attributes of a path.
    static bool DoesFileExist(const CJXString& path, bool noLinks);
    static bool IsFileReadOnly(const CJXString& path);
    static bool IsFileReadOnlyStat(const CJXString& path);
    static bool SetFileReadOnly(const CJXString& path);
    static bool SetFileReadWrite(const CJXString& path);
    static bool CheckForWindowsReservedName(const CJXString& name);
    static int GetFileBOM(const CJXString& path);
    static unsigned int GetFileBOMLength(int kind);

    // Temporary names.
    static void GetTempDirectoryPath(CJXString& out);
    static bool GetTempFilename(CJXString& out, const CJXString& directory);
    static bool CreateTemporaryFileWithExtension(CJXString& out, const CJXString& extension);
    // out ends in "/" on success.
    static bool CreateTempDirectory(CJXString& out, const CJXString& directory);

    // CRC-32 of IEEE 802.3 as zlib computes it, chained across calls from 0.
    static unsigned int baseCRC32(const void* data, unsigned int length, unsigned int& crc);
    static unsigned int baseCRC32(unsigned char byte, unsigned int& crc);
    // The CRC-32 of the text with CR, LF and CR LF each counted as one CR; 0 once a NUL is seen.
    static unsigned int baseTextCRC32(const void* data, unsigned int length, unsigned int& context, unsigned int& crc);
    static unsigned int baseTextCRC32(unsigned char byte, unsigned int& context, unsigned int& crc);
    static void baseCRC32andTextCRC32(const void* data, unsigned int length, unsigned int& crc, unsigned int& context,
                                      unsigned int& textCRC);

    // Path names (see JXPathUtils.h for the free functions).
    static void RemovePathFromName(CJXString& name);
    static CJXString GetNameWithoutPath(const CJXString& name);
    static CJXString GetExtensionFromName(const CJXString& name);
    static void AddDirSeperator(CJXString& path, char separator);
    static bool MakeStringSafeForFilename(CJXString& name);
    static bool IsStringSafeForFilename(const CJXString& name);
    static bool IsStringAWindowsRelativePath(const CJXString& path);
    static bool GetDirectorySize(const CJXString& path, double& total, bool recurse);

protected:
    // Common step of the opening operations: the flags of open(2).
    bool OpenWithFlags(int flags);
    bool CopyChunks(CJXFile& source, CJXFile& target, unsigned int* crc);

    int m_descriptor;
    CJXString m_path;
    CJXString m_errorText;
    unsigned char m_endOfFile;
};

// The CRC-32 of the file at the path.
unsigned int buildCRC32(const CJXString& path);

#endif
