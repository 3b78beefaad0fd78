#ifndef JXSYSUTILSPRIVATE_H
#define JXSYSUTILSPRIVATE_H

// Byte-level helpers shared by the file-system code of the foundation; not for use elsewhere.

#include <cerrno>
#include <cstddef>
#include <string>
#include <unistd.h>

class CJXString;

namespace JXSysUtilsPrivate {

// The largest text file read into one string: its bytes and a terminator fit a 32-bit size.
constexpr unsigned long long kLargestTextFile = 0xFFFFFFFEull;

// Closes a descriptor when the scope ends, keeping errno as the failing call left it.
class StDescriptor
{
public:
    explicit StDescriptor(int fd = -1) : m_fd(fd) {}
    ~StDescriptor() { Reset(); }
    StDescriptor(const StDescriptor&) = delete;
    StDescriptor& operator=(const StDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Close()
    {
        if (m_fd < 0)
            return true;
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    // Closes the held descriptor (errno kept) and takes the new one.
    void Reset(int fd = -1)
    {
        const int saved = errno;
        Close();
        errno = saved;
        m_fd = fd;
    }

private:
    int m_fd;
};

// The string's bytes for a system call; "" for a string without data.
const char* PathBytes(const CJXString& path);
std::string PathString(const CJXString& path);
// The path made absolute against the working directory. The extended scans change into the folder
// they scan, so paths of its entries are built from this, taken before the scan starts.
std::string AbsolutePathString(const CJXString& path);
// Stores bytes as they are (file names need not be UTF-8 and must round-trip).
void SetRaw(CJXString& out, const char* bytes, size_t length);
void SetRaw(CJXString& out, const std::string& bytes);
CJXString MakePath(const std::string& bytes);

// Replaces the whole contents of the file at path (a link: of the file it names). The bytes go to a
// file beside it that is renamed over it, so a save killed half-way leaves the old file whole; the
// file keeps its owner, group and mode. A file with more than one link, or one whose owner or group
// the new file cannot be given, or in a folder that takes no new file, is written in place instead.
// A file the process may not write, or that is not a regular file, is refused and left as it is.
// Beside-files left by a killed save of this same file are removed first.
// On failure error holds the reason; openFailed tells whether the file could not be opened at all.
bool SaveWholeFile(const std::string& path, const void* bytes, size_t length, std::string& error,
                   bool& openFailed);

}  // namespace JXSysUtilsPrivate

#endif
