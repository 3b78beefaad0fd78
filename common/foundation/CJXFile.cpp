/*
 * Keeps a path together with a POSIX descriptor and builds opening, seeking, reading, writing,
 * checksums, byte-order marks, renaming and temporary names on that pair. The opening calls end in
 * OpenWithFlags, which stores the descriptor; reading and writing give up at once while there is
 * none. A short read sets the end-of-file flag, seeking and closing clear it, and the read loops
 * stop on it. Failures of reads, writes and opens leave a text in m_errorText, usually taken from
 * errno, so it has to be recorded before another call changes errno. Length, checksum and mark
 * queries open a closed file themselves and close it again, and return an open one to its former
 * position.
 */
#include "CJXFile.h"

#include "JXSysUtils.h"
#include "JXSysUtilsPrivate.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <unistd.h>
#include <zlib.h>

using JXSysUtilsPrivate::MakePath;
using JXSysUtilsPrivate::PathBytes;
using JXSysUtilsPrivate::PathString;
using JXSysUtilsPrivate::SetRaw;

namespace {

const char kTextRenameNoName[] = "Unable to rename file with no name.";
const char kTextRenameTargetExists[] = "Target already exists, overwrite not specified.";
const char kTextAlreadyOpen[] = "File already open.";
const char kTextOutOfMemory[] = "Memory allocation error.";

constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;

// Puts the position back when the scope ends.
class StRestorePosition
{
public:
    // Does nothing when restore is false, so a caller can pass its condition in and needs no
    // separate branch.
    StRestorePosition(int fd, bool restore) : m_fd(fd), m_restore(restore), m_position(0)
    {
        if (m_restore) {
            m_position = ::lseek64(m_fd, 0, SEEK_CUR);
            // On a descriptor that cannot seek, such as a pipe, lseek gives -1 and there is no
            // position to go back to.
            m_restore = m_position >= 0;
        }
    }
    ~StRestorePosition()
    {
        if (m_restore)
            ::lseek64(m_fd, m_position, SEEK_SET);
    }
    StRestorePosition(const StRestorePosition&) = delete;
    StRestorePosition& operator=(const StRestorePosition&) = delete;

private:
    int m_fd;
    bool m_restore;
    off64_t m_position;
};

// Files this large have the CRC of their back half computed on a second thread.
constexpr long long kSplitCRCMinimum = 1 << 20;

// The CRC-32 of the bytes from..to of the descriptor, read in kCRCChunkSize pieces without moving
// the file position; false on a read error or when the file ends early.
bool CRCOfRange(int fd, long long from, long long to, unsigned int& crc)
{
    // Allocation must not throw here: this runs on a second thread, and an exception leaving a
    // std::thread function ends the process.
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[CJXFile::kCRCChunkSize]);
    if (!chunk)
        return false;
    // Starts from zlib's initial value 0, not from the CRC of the bytes before the range, because
    // crc32_combine expects two independently computed CRCs.
    unsigned int running = 0;
    while (from < to) {
        const long long left = to - from;
        const size_t want = left < CJXFile::kCRCChunkSize ? static_cast<size_t>(left) : CJXFile::kCRCChunkSize;
        // pread takes its own offset and leaves the descriptor's position alone, so another thread
        // can read through the same descriptor meanwhile.
        const ssize_t got = ::pread64(fd, chunk.get(), want, from);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero bytes before the end of the range means the file is shorter than expected. The
        // output is then left untouched, so a partial CRC is not handed out.
        if (got <= 0)
            return false;
        running = static_cast<unsigned int>(::crc32(running, chunk.get(), static_cast<uInt>(got)));
        from += got;
    }
    crc = running;
    return true;
}

// Compares device and inode, so two spellings of a path or two hard links to one file are
// recognised as the same. A path that cannot be examined, such as a target not yet created, counts
// as different.
bool SameFile(int fd, const CJXString& path)
{
    struct stat64 open;
    struct stat64 other;
    return ::fstat64(fd, &open) == 0 && jx_stat(path, &other) == 0 && open.st_dev == other.st_dev
        && open.st_ino == other.st_ino;
}

}  // namespace

CJXFile::CJXFile() : m_descriptor(kNoDescriptor), m_endOfFile(0) {}

CJXFile::CJXFile(const CJXString& path) : m_descriptor(kNoDescriptor), m_path(path), m_endOfFile(0) {}

CJXFile::CJXFile(const char* path) : m_descriptor(kNoDescriptor), m_path(path), m_endOfFile(0) {}

// The result of this close is dropped; a caller that needs to know whether written data was
// accepted calls Close itself first.
CJXFile::~CJXFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// Meant for an object with no open descriptor: the stored value is overwritten, not closed.
void CJXFile::Initialize(const CJXString& path)
{
    m_path = path;
    m_descriptor = kNoDescriptor;
    m_endOfFile = 0;
}

// Closing when nothing is open succeeds, so it may be called repeatedly. The path is kept for a
// later Open, and the descriptor is forgotten even if close fails, since its number may soon
// belong to another file.
int CJXFile::Close()
{
    if (m_descriptor < 0)
        return 0;
    const int result = ::close(m_descriptor);
    m_descriptor = kNoDescriptor;
    m_endOfFile = 0;
    return result;
}

void CJXFile::SetError(fileErrors kind)
{
    switch (kind) {
    // Reads errno at this moment, so no call that could change errno may come between the failure
    // and SetError.
    case kErrorSystem:
        m_errorText = std::strerror(errno);
        break;
    case kErrorAlreadyOpen:
        m_errorText = kTextAlreadyOpen;
        break;
    case kErrorOutOfMemory:
        m_errorText = kTextOutOfMemory;
        break;
    case kErrorNone:
    default:
        m_errorText.Empty(1);
        break;
    }
}

// ---- opening ----

bool CJXFile::OpenWithFlags(int flags)
{
    if (IsOpen())
        return false;
    // An open object was refused above, because storing a new descriptor would lose the old one.
    // The overloads that take a path therefore call Close before they get here.
    m_endOfFile = 0;
    if (m_path.GetLength() == 0) {
        // No system call has failed at this point, so errno is set by hand to give SetError the
        // usual text for a missing file.
        errno = ENOENT;
        SetError(kErrorSystem);
        return false;
    }
    const int fd = jx_open(m_path, flags, 0666);
    if (fd < 0) {
        SetError(kErrorSystem);
        return false;
    }
    m_descriptor = fd;
    return true;
}

bool CJXFile::Open(int mode)
{
    // kOpenReadOnly wins over kOpenKeepContents. With neither bit the file is truncated, so append
    // without kOpenKeepContents starts from an empty file.
    int flags;
    if (mode & kOpenReadOnly)
        flags = O_RDONLY;
    else if (mode & kOpenKeepContents)
        flags = O_WRONLY | O_CREAT;
    else
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (mode & kOpenAppend)
        flags |= O_APPEND;
    return OpenWithFlags(flags);
}

bool CJXFile::Open(const CJXString& path, int mode)
{
    // Without this an object that is still open would refuse the new path. The path is replaced
    // before the attempt, so it stays changed even when opening fails.
    Close();
    m_path = path;
    return Open(mode);
}

bool CJXFile::OpenReadWrite()
{
    // There is no O_CREAT, so a missing file is an error here; OpenReadWriteCreate is the variant
    // that makes one, and it also empties an existing one.
    return OpenWithFlags(O_RDWR);
}

bool CJXFile::OpenReadWriteWithReadShare()
{
    return OpenWithFlags(O_RDWR);
}

bool CJXFile::OpenReadWrite(const CJXString& path)
{
    Close();
    m_path = path;
    return OpenReadWriteWithReadShare();
}

bool CJXFile::OpenReadWriteCreate()
{
    return OpenWithFlags(O_RDWR | O_CREAT | O_TRUNC);
}

bool CJXFile::OpenReadOnly()
{
    return Open(kOpenReadOnly);
}

bool CJXFile::OpenReadWriteAppend()
{
    if (!Exists())
        return OpenReadWriteCreate();
    // Moves to the end once and does not use O_APPEND, so a later seek also moves where writes go.
    return OpenReadWriteWithReadShare() && SeekToEnd(0);
}

// Tests by opening for reading: a file that is present but cannot be read gives false, and the
// failed attempt leaves its error text. DoesFileExist asks by path without opening.
bool CJXFile::Exists()
{
    if (IsOpen())
        return true;
    if (!Open(kOpenReadOnly))
        return false;
    Close();
    return true;
}

// ---- positioning ----

bool CJXFile::SeekToBegin()
{
    return SeekTo64(0);
}

bool CJXFile::SeekToEnd(int offset)
{
    return SeekToEnd64(offset);
}

// The offset counts from the end, so -10 lands ten bytes before it and 0 exactly on it.
bool CJXFile::SeekToEnd64(long long offset)
{
    if (m_descriptor < 0)
        return false;
    m_endOfFile = 0;
    return ::lseek64(m_descriptor, offset, SEEK_END) >= 0;
}

bool CJXFile::SeekTo(unsigned int offset)
{
    return SeekTo64(static_cast<long long>(offset));
}

bool CJXFile::SeekTo64(long long offset)
{
    if (m_descriptor < 0)
        return false;
    // Cleared before the offset is checked, so even a refused negative offset resets the
    // end-of-file flag.
    m_endOfFile = 0;
    if (offset < 0)
        return false;
    return ::lseek64(m_descriptor, offset, SEEK_SET) >= 0;
}

unsigned int CJXFile::GetPosition()
{
    // Keeps the low 32 bits only: a position of exactly 4 GiB comes out as 0, and the -1 for a
    // closed file as 4294967295.
    return static_cast<unsigned int>(GetPosition64());
}

long long CJXFile::GetPosition64()
{
    if (m_descriptor < 0)
        return -1;
    return ::lseek64(m_descriptor, 0, SEEK_CUR);
}

long long CJXFile::GetLength64()
{
    // A file that cannot be opened yields 0, the same as an empty one; the error text tells them
    // apart.
    const bool wasOpen = IsOpen();
    if (!wasOpen && !Open(kOpenReadOnly))
        return 0;
    long long length = 0;
    const off64_t position = ::lseek64(m_descriptor, 0, SEEK_CUR);
    // Skips the second seek when the first failed, which keeps errno from the first failure for
    // SetError. The raw lseek calls, unlike SeekTo64, leave the end-of-file flag of an open file
    // alone.
    const off64_t end = position < 0 ? -1 : ::lseek64(m_descriptor, 0, SEEK_END);
    if (end < 0)
        SetError(kErrorSystem);
    else
        length = end;
    if (position >= 0)
        ::lseek64(m_descriptor, position, SEEK_SET);
    if (!wasOpen)
        Close();
    return length;
}

unsigned int CJXFile::GetLength()
{
    return static_cast<unsigned int>(GetLength64());
}

bool CJXFile::IsEmpty()
{
    // Also true for a file that cannot be opened or measured, because GetLength64 returns 0 for
    // those.
    return GetLength64() == 0;
}

// ---- reading and writing ----

unsigned int CJXFile::Read(void* memory, unsigned int length)
{
    if (m_descriptor < 0 || !memory)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(memory);
    size_t done = 0;
    // One read call may deliver fewer bytes than asked for, on a pipe for example, so only a
    // result of 0 is taken as the end.
    while (done < length) {
        const ssize_t got = ::read(m_descriptor, out + done, length - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // An error returns 0 even if earlier passes had filled part of the memory. Callers
            // such as CopyChunks tell it from the end by the error text.
            SetError(kErrorSystem);
            return 0;
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    // Only a short read sets the flag. Reading 4096 bytes from a 4096-byte file leaves it clear,
    // and the next Read returns 0 and sets it, so loops have to test for both.
    if (done < length)
        m_endOfFile = 1;
    return static_cast<unsigned int>(done);
}

unsigned int CJXFile::Read(CJXBuffer& buffer, unsigned int length)
{
    bool grown = false;
    try {
        // A refusal returned by GrowTo and a thrown bad_alloc both end as the same out-of-memory
        // error. Length 0 skips growing and is no error.
        grown = length == 0 || buffer.GrowTo(length, false);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown) {
        SetError(kErrorOutOfMemory);
        return 0;
    }
    if (length == 0)
        return 0;
    return Read(static_cast<void*>(buffer.GetNonConstBufferPtr()), length);
}

unsigned int CJXFile::Write(const void* memory, unsigned int length)
{
    if (m_descriptor < 0 || (!memory && length != 0))
        return 0;
    const unsigned char* in = static_cast<const unsigned char*>(memory);
    size_t done = 0;
    // Cleared so that the check after the loop, for a write that stopped at 0 bytes, does not
    // report an errno left by some earlier call.
    errno = 0;
    while (done < length) {
        const ssize_t put = ::write(m_descriptor, in + done, length - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            // The return value is 0 although part of the data may already be in the file, so a
            // failed write cannot be resumed from the count.
            SetError(kErrorSystem);
            return 0;
        }
        if (put == 0)
            break;
        done += static_cast<size_t>(put);
    }
    if (done < length && errno != 0)
        SetError(kErrorSystem);
    return static_cast<unsigned int>(done);
}

unsigned int CJXFile::Write(const CJXBuffer& buffer, unsigned int length)
{
    // Never past the buffer's block, whatever the caller asked.
    const unsigned int available = buffer.GetBufferPtr() ? buffer.GetBufferLength() : 0;
    // Asking for 100 bytes from a 30-byte buffer writes 30, so a caller that compares the result
    // with its request must expect a smaller number.
    const unsigned int n = length < available ? length : available;
    if (n == 0)
        return 0;
    return Write(static_cast<const void*>(buffer.GetBufferPtr()), n);
}

// The length is a minimum width, not a limit. "abc" with length 5 writes "abc" and two blanks and
// returns 5; with length 2 or 0 it writes the three letters and returns 3.
unsigned int CJXFile::WriteString(const char* text, unsigned int length)
{
    const unsigned int textLength = text ? static_cast<unsigned int>(std::strlen(text)) : 0;
    errno = 0;
    unsigned int written = 0;
    if (textLength != 0)
        written = Write(static_cast<const void*>(text), textLength);
    // Padding starts only after the whole text went out; otherwise blanks would follow a cut-off
    // text.
    bool ok = written == textLength;
    while (ok && written < length) {
        const char blank = ' ';
        if (Write(static_cast<const void*>(&blank), 1) != 1)
            ok = false;
        else
            ++written;
    }
    // Works out to the larger of the two lengths: text 3 and length 5 want 5, text 3 and length 2
    // want 3.
    const unsigned int wanted = length == 0 ? textLength : (length > textLength ? length : textLength);
    if (written < wanted && errno != 0)
        SetError(kErrorSystem);
    return written;
}

unsigned int CJXFile::WriteString(const CJXString& text, unsigned int length)
{
    // The string's bytes up to its first NUL, as the C-string form.
    return WriteString(PathBytes(text), length);
}

// Returns the next line with its terminator, decoded to the string's own form. The result is the
// string's length and not the number of bytes consumed. Length 0 together with the end-of-file
// flag marks the end.
unsigned int CJXFile::ReadString(CJXString& line)
{
    line.Empty(1);
    if (m_descriptor < 0)
        return 0;
    // Chunks usually reach beyond the line, so the position is set at the end to this start plus
    // the line's bytes: a 12-byte line begun at 100 leaves it at 112. Without a seekable
    // descriptor that step is skipped.
    const off64_t start = ::lseek64(m_descriptor, 0, SEEK_CUR);
    std::string bytes;
    // The extra byte stays zero even when a read fills the chunk, so strlen cannot run past the
    // array.
    unsigned char chunk[kReadStringChunkSize + 1];
    for (;;) {
        // Cleared on each pass, or strlen could run on into bytes left from the previous, longer
        // read.
        std::memset(chunk, 0, sizeof chunk);
        ssize_t got;
        do {
            got = ::read(m_descriptor, chunk, kReadStringChunkSize);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            SetError(kErrorSystem);
            // Nothing more can be read: a loop until the end must stop here too.
            m_endOfFile = 1;
            break;
        }
        if (got == 0) {
            m_endOfFile = 1;
            break;
        }
        const size_t n = static_cast<size_t>(got);
        // Searches end at a NUL byte, as a C string would.
        const size_t text = std::strlen(reinterpret_cast<const char*>(chunk));
        // LF is searched for first, so a CR LF pair ends after the LF and not between the two. A
        // CR counts only when the searched part holds no LF.
        const void* found = std::memchr(chunk, kLF, text);
        if (!found)
            found = std::memchr(chunk, kCR, text);
        if (found) {
            size_t end = static_cast<size_t>(static_cast<const unsigned char*>(found) - chunk) + 1;
            bytes.append(reinterpret_cast<const char*>(chunk), end);
            // The CR is the last byte of this read, so its LF may still be in the file. One more
            // byte is read; if it is something else it is not appended, and the final seek gives
            // it back to the next call.
            if (chunk[end - 1] == kCR && end == n) {
                unsigned char next = 0;
                ssize_t more;
                do {
                    more = ::read(m_descriptor, &next, 1);
                } while (more < 0 && errno == EINTR);
                if (more == 1 && next == kLF)
                    bytes.push_back(static_cast<char>(kLF));
            }
            break;
        }
        // Without a terminator the whole chunk belongs to the line, including a NUL and the bytes
        // behind it.
        bytes.append(reinterpret_cast<const char*>(chunk), n);
        // A read shorter than the chunk is taken as the end of the file, which saves another read.
        if (n < kReadStringChunkSize) {
            m_endOfFile = 1;
            break;
        }
    }
    // Repositioning must not forget an end found by this call, or a loop until the end never ends.
    if (start >= 0)
        ::lseek64(m_descriptor, start + static_cast<off64_t>(bytes.size()), SEEK_SET);

    const unsigned int n = static_cast<unsigned int>(bytes.size());
    if (n == 0)
        return 0;
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    // The order matters: plain ASCII is legal UTF-8, and Latin-1 comes last because it has a
    // character for each byte value and so accepts what the earlier tests turned down.
    if (CJXString::IsLegalUTF8String(raw, n))
        line.SetFromUTF8WithLength(raw, n);
    else if (CJXString::IsProbableWindows1252String(bytes.data(), n))
        line.SetFromWindows1252(bytes.data(), n);
    else
        line.SetFromLatin1(bytes.data(), n);
    return line.GetLength();
}

int CJXFile::Flush()
{
    if (m_descriptor < 0)
        return -1;
    // Written data is not buffered in this class, so there is nothing to push out first; fsync
    // asks the kernel to bring its copy to the device. Failure is told by -1 alone, without an
    // error text.
    return ::fsync(m_descriptor) == 0 ? 0 : -1;
}

namespace {

// F_SETLK does not wait: a conflicting lock in another process gives -1 at once. Length 0 means
// from the start to the end of the file, however far it grows. Such locks belong to the process
// and go when it closes any descriptor of that file.
int SetRecordLock(int fd, short type, unsigned int start, unsigned int length)
{
    if (fd < 0)
        return -1;
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(start);
    lock.l_len = static_cast<off_t>(length);
    return ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : -1;
}

}  // namespace

int CJXFile::LockRange(unsigned int start, unsigned int length)
{
    // A read lock is shared, so other processes can hold one on the same range and only write
    // locks conflict. fcntl grants it only on a descriptor open for reading.
    return SetRecordLock(m_descriptor, F_RDLCK, start, length);
}

int CJXFile::UnlockRange(unsigned int start, unsigned int length)
{
    return SetRecordLock(m_descriptor, F_UNLCK, start, length);
}

// ---- whole-file operations ----

bool CJXFile::Remove()
{
    if (IsOpen())
        Close();
    // An object without a path has nothing to remove, which counts as success.
    if (m_path.GetLength() == 0)
        return true;
    if (!jx_remove(m_path)) {
        SetError(kErrorSystem);
        return false;
    }
    return true;
}

// Copies from the source's current position onwards. Memory and write errors are left in the
// target's text, read errors in the source's.
bool CJXFile::CopyChunks(CJXFile& source, CJXFile& target, unsigned int* crc)
{
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kCopyChunkSize]);
    if (!chunk) {
        target.SetError(kErrorOutOfMemory);
        return false;
    }
    // An older error text would be mistaken for a read failure after the first Read below.
    source.SetError(kErrorNone);
    for (;;) {
        const unsigned int got = source.Read(static_cast<void*>(chunk.get()), kCopyChunkSize);
        // A read error ends the copy as a failure, not as the end of the source.
        if (source.GetErrorText().GetLength() != 0)
            return false;
        if (got == 0)
            return true;
        if (target.Write(static_cast<const void*>(chunk.get()), got) != got)
            return false;
        if (crc)
            baseCRC32(chunk.get(), got, *crc);
        // A short read has already shown the end. When the source is an exact multiple of the
        // chunk size, one more pass reads 0 bytes and ends above.
        if (source.IsEOF())
            return true;
    }
}

bool CJXFile::CreateFromFile(CJXFile& source, unsigned int* crc)
{
    // The source must come in closed, since Open refuses an open object. Once opened here it is
    // closed again before returning.
    if (!source.Open(kOpenReadOnly))
        return false;
    // Creating this file truncates it; when it is the source, that would destroy the data.
    if (source.m_descriptor >= 0 && SameFile(source.m_descriptor, m_path)) {
        errno = EINVAL;
        SetError(kErrorSystem);
        source.Close();
        return false;
    }
    bool ok = false;
    if (Open(kOpenCreate)) {
        unsigned int running = 0;
        ok = source.IsEOF() || CopyChunks(source, *this, crc ? &running : nullptr);
        // Filled once this file could be opened, even if the copy then failed, so it is meaningful
        // only with a true result. Earlier failures leave it untouched.
        if (crc)
            *crc = running;
        // Some file systems report a failed write only at close, so the copy counts as done only
        // if this succeeds too.
        if (Close() != 0)
            ok = false;
    }
    source.Close();
    return ok;
}

// The unnamed flag has no effect. A caller's buffer replaces the local one for the chunks, and
// textCRC asks for the line-ending-independent CRC from the same pass. If the file cannot be
// opened, textCRC is left unset.
unsigned int CJXFile::GetCRC32(bool, CJXBuffer* buffer, unsigned int* textCRC)
{
    const bool wasOpen = IsOpen();
    const bool wasAtEnd = IsEOF();
    if (!wasOpen && !Open(kOpenReadOnly))
        return kCRCOfUnreadableFile;
    unsigned int crc = 0;
    unsigned int context = kTextCRCNormal;
    unsigned int text = 0;
    {
        // The block ends before the Close below, so the seek back still has an open descriptor. A
        // file already at its end needs none, as a full pass leaves it there again.
        StRestorePosition keep(m_descriptor, wasOpen && !wasAtEnd);
        CJXBuffer own;
        CJXBuffer& chunk = buffer ? *buffer : own;
        // A large file's back half is checksummed by a second thread while this one reads the front
        // half as the plain loop does; the halves are joined by zlib. When the back half could not
        // be read whole, the plain loop simply goes on from the middle, so the reads, the error text
        // and the end-of-file flag are the plain loop's; the bytes behind the back half (a file
        // that grew) are read by the plain loop too. A caller's buffer, a text CRC or a file type
        // with its own Read keeps the plain loop alone.
        long long middle = -1;
        long long size = 0;
        // The second thread writes this and backRead by reference, so both are declared before
        // joinBack: locals go in reverse order, and the join therefore happens while they still
        // exist.
        unsigned int backCRC = 0;
        bool backRead = false;
        std::thread back;
        // Joined on every way out, a throwing Read included, before the descriptor can go.
        struct StJoin {
            std::thread& thread;
            ~StJoin()
            {
                if (thread.joinable())
                    thread.join();
            }
        } joinBack{back};
        struct stat64 info;
        if (!buffer && !textCRC && typeid(*this) == typeid(CJXFile) && ::fstat64(m_descriptor, &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_size >= kSplitCRCMinimum) {
            size = info.st_size;
            // Rounded down to a whole number of chunks, so that full reads from 0 land on it
            // exactly. If the chunk were 65536 bytes, a size of 3000000 would give 22 chunks, or
            // 1441792.
            middle = size / 2 / kCRCChunkSize * kCRCChunkSize;
            try {
                // The thread gets a copy of the number and does not touch this object, whose
                // members keep changing meanwhile.
                const int fd = m_descriptor;
                back = std::thread([fd, middle, size, &backCRC, &backRead] {
                    backRead = CRCOfRange(fd, middle, size, backCRC);
                });
            } catch (const std::system_error&) {
                // No thread could be started. The count below begins at 0 and only grows, so it
                // cannot equal -1 and the plain loop reads the whole file.
                middle = -1;
            }
        }
        if (SeekTo64(0)) {
            // The position counts the bytes really read, so a short read never joins the halves at
            // the wrong place: the plain loop then simply reads on past the middle.
            for (long long at = 0;;) {
                if (at == middle) {
                    // Joining comes before looking at backRead and backCRC; until then the other
                    // thread may still be writing them.
                    back.join();
                    middle = -1;
                    if (backRead && SeekTo64(size)) {
                        const z_off_t backLength = static_cast<z_off_t>(size - at);
                        // zlib needs the length of the second part to shift the first CRC past it.
                        // With size 3000000 and the join at 1441792 that length is 1558208.
                        crc = static_cast<unsigned int>(::crc32_combine(crc, backCRC, backLength));
                        // The next Read starts at the former end. It normally returns 0 and sets
                        // the end-of-file flag, or picks up bytes appended since.
                        at = size;
                    }
                }
                const unsigned int got = Read(chunk, kCRCChunkSize);
                if (got == 0)
                    break;
                if (textCRC)
                    baseCRC32andTextCRC32(chunk.GetBufferPtr(), got, crc, context, text);
                else
                    baseCRC32(chunk.GetBufferPtr(), got, crc);
                at += got;
                if (IsEOF())
                    break;
            }
        }
    }
    if (textCRC)
        *textCRC = text;
    if (!wasOpen)
        Close();
    else
        m_endOfFile = wasAtEnd ? 1 : 0;
    return crc;
}

unsigned int CJXFile::GetTextCRC32(CJXBuffer* buffer)
{
    const bool wasOpen = IsOpen();
    const bool wasAtEnd = IsEOF();
    if (!wasOpen && !Open(kOpenReadOnly))
        return kCRCOfUnreadableFile;
    unsigned int context = kTextCRCNormal;
    unsigned int text = 0;
    {
        StRestorePosition keep(m_descriptor, wasOpen && !wasAtEnd);
        CJXBuffer own;
        CJXBuffer& chunk = buffer ? *buffer : own;
        if (SeekTo64(0)) {
            // A NUL byte settles the result at 0, so the rest of a binary file need not be read.
            while (context != kTextCRCBinary) {
                const unsigned int got = Read(chunk, kCRCChunkSize);
                if (got == 0)
                    break;
                baseTextCRC32(chunk.GetBufferPtr(), got, context, text);
                if (IsEOF())
                    break;
            }
        }
    }
    if (!wasOpen)
        Close();
    else
        m_endOfFile = wasAtEnd ? 1 : 0;
    return text;
}

// Gives the same CRC as GetCRC32, since the size of the pieces does not affect it, but works from
// a small array on the stack instead of a growing buffer.
unsigned int CJXFile::GetCRC32Using8kBuffer()
{
    const bool wasOpen = IsOpen();
    if (!wasOpen && !Open(kOpenReadOnly))
        return kCRCOfUnreadableFile;
    unsigned int crc = 0;
    {
        StRestorePosition keep(m_descriptor, wasOpen);
        unsigned char chunk[kSmallCRCChunkSize];
        if (SeekTo64(0)) {
            for (;;) {
                const unsigned int got = Read(static_cast<void*>(chunk), kSmallCRCChunkSize);
                if (got == 0)
                    break;
                baseCRC32(chunk, got, crc);
                if (IsEOF())
                    break;
            }
        }
    }
    if (!wasOpen)
        Close();
    return crc;
}

unsigned int buildCRC32(const CJXString& path)
{
    CJXFile file(path);
    // The object is not open, so GetCRC32 opens and closes the file itself. Passing no buffer and
    // no text CRC lets large files use the second thread.
    return file.GetCRC32(false, nullptr, nullptr);
}

// ---- byte-order marks ----

int CJXFile::GetFileBOM()
{
    const bool wasOpen = IsOpen();
    // A file that cannot be opened gives the same answer as one without a mark.
    if (!wasOpen && !Open(kOpenReadOnly))
        return kBOMNone;
    int kind = kBOMNone;
    {
        StRestorePosition keep(m_descriptor, wasOpen && !IsEOF());
        if (SeekTo64(0)) {
            // Bytes that were not read stay zero. The UTF-8 and UTF-16 marks contain no zero byte,
            // so their tests below need no check of the length.
            unsigned char mark[4] = {0, 0, 0, 0};
            const unsigned int got = Read(static_cast<void*>(mark), 4);
            // The zeroed area must not turn a lone UTF-16 mark (FF FE) into a UTF-32 one.
            const bool four = got == 4;
            // Must come before the UTF-16 test, because FF FE also begins the UTF-32 mark: FF FE
            // 00 00 is caught here, while FF FE 41 00 goes on to UTF-16 little-endian.
            if (four && mark[0] == 0xFF && mark[1] == 0xFE && mark[2] == 0x00 && mark[3] == 0x00)
                kind = kBOMUTF32LittleEndian;
            else if (four && mark[0] == 0x00 && mark[1] == 0x00 && mark[2] == 0xFE && mark[3] == 0xFF)
                kind = kBOMUTF32BigEndian;
            else if (mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
                kind = kBOMUTF8;
            else if (mark[0] == 0xFF && mark[1] == 0xFE)
                kind = kBOMUTF16LittleEndian;
            else if (mark[0] == 0xFE && mark[1] == 0xFF)
                kind = kBOMUTF16BigEndian;
        }
    }
    // In a file of fewer than four bytes the read above sets the flag; left set, it would end a
    // caller's next read loop before it began.
    m_endOfFile = 0;
    if (!wasOpen)
        Close();
    return kind;
}

int CJXFile::GetFileBOM(const CJXString& path)
{
    CJXFile file(path);
    return file.GetFileBOM();
}

unsigned int CJXFile::GetFileBOMLength(int kind)
{
    switch (kind) {
    case kBOMUTF8: return 3;
    case kBOMUTF16LittleEndian:
    case kBOMUTF16BigEndian: return 2;
    case kBOMUTF32LittleEndian:
    case kBOMUTF32BigEndian: return 4;
    default: return 0;
    }
}

// Writes at the current position, so the caller has to be at the start of the file. A kind without
// a mark writes nothing and succeeds.
bool CJXFile::WriteFileBOM(int kind)
{
    static const unsigned char kUTF8[] = {0xEF, 0xBB, 0xBF};
    static const unsigned char kUTF16LE[] = {0xFF, 0xFE};
    static const unsigned char kUTF16BE[] = {0xFE, 0xFF};
    static const unsigned char kUTF32LE[] = {0xFF, 0xFE, 0x00, 0x00};
    static const unsigned char kUTF32BE[] = {0x00, 0x00, 0xFE, 0xFF};
    const unsigned char* mark = nullptr;
    switch (kind) {
    case kBOMUTF8: mark = kUTF8; break;
    case kBOMUTF16LittleEndian: mark = kUTF16LE; break;
    case kBOMUTF16BigEndian: mark = kUTF16BE; break;
    case kBOMUTF32LittleEndian: mark = kUTF32LE; break;
    case kBOMUTF32BigEndian: mark = kUTF32BE; break;
    default: return true;
    }
    // The length comes from the other switch and not from the arrays, so a new kind has to be
    // added to both with matching sizes.
    const unsigned int length = GetFileBOMLength(kind);
    return Write(static_cast<const void*>(mark), length) == length;
}

// ---- CRCs ----

unsigned int CJXFile::baseCRC32(const void* data, unsigned int length, unsigned int& crc)
{
    // Passing the previous result back in continues the CRC, so "ab" followed by "c" equals "abc"
    // in one piece. The check matters because zlib answers a null pointer with its initial value,
    // which would discard the running CRC.
    if (data && length != 0)
        crc = static_cast<unsigned int>(::crc32(crc, static_cast<const Bytef*>(data), length));
    return crc;
}

unsigned int CJXFile::baseCRC32(unsigned char byte, unsigned int& crc)
{
    return baseCRC32(&byte, 1, crc);
}

unsigned int CJXFile::baseTextCRC32(unsigned char byte, unsigned int& context, unsigned int& crc)
{
    return baseTextCRC32(&byte, 1, context, crc);
}

// Each line ending is counted as a single CR, so "a\r\nb", "a\nb" and "a\rb" all give the CRC of
// 61 0D 62. The context carries over between calls, so a CR ending one chunk and an LF opening the
// next are still one ending. Start with kTextCRCNormal and a CRC of 0.
unsigned int CJXFile::baseTextCRC32(const void* data, unsigned int length, unsigned int& context, unsigned int& crc)
{
    if (context == kTextCRCBinary)
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (!bytes)
        return crc;
    static const unsigned char kLineEnd = kCR;
    unsigned int runStart = 0;
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned char b = bytes[i];
        if (b != kLF && b != kCR && b != 0)
            continue;
        // Plain bytes go to zlib in one piece.
        baseCRC32(bytes + runStart, i - runStart, crc);
        // Has to happen before the byte itself is judged: in CR, x, LF the x separates the two, so
        // the LF is an ending of its own.
        if (i > runStart)
            context = kTextCRCNormal;
        runStart = i + 1;
        // A NUL marks the data as binary. The result becomes 0, and the context makes later calls
        // return at once, so it stays 0.
        if (b == 0) {
            crc = 0;
            context = kTextCRCBinary;
            return 0;
        }
        if (b == kCR) {
            baseCRC32(&kLineEnd, 1, crc);
            context = kTextCRCAfterCarriageReturn;
        } else {
            // The CR of a pair has already been counted. In CR LF LF the first LF is skipped and
            // resets the context, so the second one counts: two endings.
            if (context != kTextCRCAfterCarriageReturn)
                baseCRC32(&kLineEnd, 1, crc);
            context = kTextCRCNormal;
        }
    }
    if (length > runStart) {
        baseCRC32(bytes + runStart, length - runStart, crc);
        context = kTextCRCNormal;
    }
    return crc;
}

void CJXFile::baseCRC32andTextCRC32(const void* data, unsigned int length, unsigned int& crc, unsigned int& context,
                                    unsigned int& textCRC)
{
    // The two results advance independently, so the ordinary CRC goes on after a NUL has ended the
    // text one.
    baseCRC32(data, length, crc);
    baseTextCRC32(data, length, context, textCRC);
}

// ---- Rename ----

namespace {

struct TargetAttributes
{
    bool existed = false;
    bool statOk = false;
    // Filled only when statOk is true; it has no initial value.
    struct stat64 info;
};

// A file that replaces another takes over its owner, group and mode; a new name, or a target that
// could not be examined, gets access for the owner only.
void ApplyAttributes(const CJXString& path, const TargetAttributes& target)
{
    if (target.existed && target.statOk) {
        // Only the owner's own group can usually be given; a refusal leaves the file as it is.
        if (::chown(PathBytes(path), target.info.st_uid, target.info.st_gid) != 0) {
        }
        // Done after chown, since changing the owner can clear the set-user-ID and set-group-ID
        // bits. The mask drops the file type: 0100644 becomes 0644.
        jx_chmod(path, static_cast<int>(target.info.st_mode & 07777));
    } else {
        jx_chmod(path, 0700);
    }
}

}  // namespace

bool CJXFile::Rename(const CJXString& target, bool overwrite)
{
    m_errorText.Empty(1);
    if (m_path.GetLength() == 0) {
        m_errorText = kTextRenameNoName;
        return false;
    }
    TargetAttributes attributes;
    // Recorded before renaming, because afterwards the target's name leads to the new file and the
    // old attributes are gone.
    attributes.existed = jx_access(target, 'e', nullptr);
    if (attributes.existed) {
        if (!overwrite) {
            m_errorText = kTextRenameTargetExists;
            return false;
        }
        attributes.statOk = jx_stat(target, &attributes.info) == 0;
    }
    // rename(2) replaces an existing target in one step, so a failure leaves it in place.
    if (jx_rename(m_path, target)) {
        // An open descriptor stays valid through a rename, so only the path has to follow.
        m_path = target;
        ApplyAttributes(m_path, attributes);
        return true;
    }
    if (errno != EXDEV) {
        SetError(kErrorSystem);
        return false;
    }

    // Across file systems: copy beside the target, then rename the copy over it.
    const bool wasOpen = IsOpen();
    // Open below needs a closed object and starts reading at the beginning. Unlike the direct
    // rename, this way leaves the object closed.
    if (wasOpen)
        Close();
    if (!Open(kOpenReadOnly))
        return false;
    // Being in the target's directory keeps the copy on the target's file system, so the last
    // rename does not fail with EXDEV again. For "/data/a.txt" the pattern is
    // "/data/a.txt.XXXXXX".
    std::string pattern = PathString(target) + ".XXXXXX";
    CJXString temporary = MakePath(pattern);
    if (!jx_mktemp(temporary)) {
        SetError(kErrorSystem);
        Close();
        return false;
    }
    CJXFile copy(temporary);
    bool copied = copy.Open(kOpenCreate) && CopyChunks(*this, copy, nullptr);
    // Closed before the rename, so that a write error reported only now still keeps the old target
    // in place.
    if (copy.Close() != 0)
        copied = false;
    if (copied && !jx_rename(temporary, target))
        copied = false;
    if (!copied) {
        // Removing the temporary file may change errno, which still has to supply the error text.
        const int saved = errno;
        jx_remove(temporary);
        errno = saved;
        SetError(kErrorSystem);
        Close();
        return false;
    }
    Close();
    // The source goes only after the copy stands under the target's name, so a failure before this
    // point keeps it. If removal fails, the rename still counts as done.
    jx_remove(m_path);
    m_path = target;
    ApplyAttributes(m_path, attributes);
    return true;
}

// ---- attributes ----

bool CJXFile::SetGMTDateTime(const CWNBaseDateTime& when)
{
    return jx_stat_setmodifiedtime(m_path, when);
}

bool CJXFile::DoesFileExist(const CJXString& path, bool noLinks)
{
    if (jx_access(path, 'e', nullptr))
        return true;
    // When the access test fails, a symbolic link still counts as existing unless noLinks is set.
    return !noLinks && jx_issymlink(path);
}

// False only when both the write and the read test pass; a path that fails either one counts as
// read-only, whatever the cause.
bool CJXFile::IsFileReadOnly(const CJXString& path)
{
    if (!jx_access(path, 'w', nullptr))
        return true;
    return !jx_access(path, 'r', nullptr);
}

bool CJXFile::IsFileReadOnlyStat(const CJXString& path)
{
    struct stat64 info;
    // Looks at the owner's permission bits and not at what this process may do: 0444 gives true,
    // 0644 and 0200 give false. A path that cannot be examined gives false, unlike in
    // IsFileReadOnly.
    return jx_stat(path, &info) == 0 && (info.st_mode & (S_IRUSR | S_IWUSR)) == S_IRUSR;
}

bool CJXFile::SetFileReadOnly(const CJXString& path)
{
    return jx_chmod_readonly(path) == 0;
}

bool CJXFile::SetFileReadWrite(const CJXString& path)
{
    return jx_chmod_readwrite(path) == 0;
}

bool CJXFile::IsReadOnly()
{
    return IsFileReadOnly(m_path);
}

bool CJXFile::SetReadOnly()
{
    return SetFileReadOnly(m_path);
}

bool CJXFile::SetReadWrite()
{
    return SetFileReadWrite(m_path);
}

bool CJXFile::IsMemFile() const
{
    return false;
}

bool CJXFile::IsSubFile() const
{
    return false;
}

bool CJXFile::SetHiddenAttribute(bool)
{
    // Accepts either value and changes nothing.
    return true;
}

bool CJXFile::CheckForWindowsReservedName() const
{
    return true;
}

bool CJXFile::CheckForWindowsReservedName(const CJXString&)
{
    return true;
}

// ---- temporary names ----

void CJXFile::GetTempDirectoryPath(CJXString& out)
{
    out = "/tmp/";
}

bool CJXFile::GetTempFilename(CJXString& out, const CJXString& directory)
{
    std::string pattern = PathString(directory);
    if (pattern.empty()) {
        pattern = "/tmp";
    } else if (pattern.back() == '/' || pattern.back() == '\\') {
        // One trailing separator is dropped because the suffix brings its own: "/tmp/" becomes
        // "/tmp" and then "/tmp/JXfXXXXXX".
        pattern.pop_back();
    }
    pattern += "/JXfXXXXXX";
    // mkstemp replaces the X characters in place and creates the file in the same step, so no
    // other process can take the name in between. The empty file remains after the close, and
    // removing it is up to the caller.
    const int fd = ::mkstemp64(pattern.data());
    if (fd < 0) {
        // Never somewhere else (such as the working directory): the caller chose the folder.
        const int saved = errno;
        // Clearing the string might change errno, which CreateTempFile reads for its error text.
        out.Empty(1);
        errno = saved;
        return false;
    }
    ::close(fd);
    SetRaw(out, pattern);
    return true;
}

bool CJXFile::CreateTempFile(const CJXString& directory)
{
    Close();
    CJXString name;
    errno = 0;
    if (!GetTempFilename(name, directory)) {
        if (errno != 0)
            SetError(kErrorSystem);
        return false;
    }
    // Taken over only on success, so a failure keeps the old path. The file exists but is not open
    // in this object; the caller opens it next.
    m_path = name;
    return true;
}

bool CJXFile::CreateTempFile(const CJXString* directory)
{
    // No directory is treated like an empty one, for which GetTempFilename falls back to "/tmp".
    return CreateTempFile(directory ? *directory : CJXString());
}
