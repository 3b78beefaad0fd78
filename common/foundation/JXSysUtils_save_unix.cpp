#include "JXSysUtilsPrivate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

using JXSysUtilsPrivate::StDescriptor;

namespace {

const char kTextNotRegular[] = "Not a regular file.";

constexpr size_t kSuffixLength = 6;
constexpr int kNameAttempts = 100;
const char kNameAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The six characters behind "<name>." that a beside-file carries. Ours always mix a digit with both
// cases, which a word ("backup", "Backup") or a date ("202401") never does, so such a file is never
// taken for one.
bool IsBesideSuffix(const char* suffix)
{
    if (std::strlen(suffix) != kSuffixLength)
        return false;
    bool digit = false;
    bool upper = false;
    bool lower = false;
    for (size_t i = 0; i < kSuffixLength; ++i) {
        const char c = suffix[i];
        digit = digit || IsDigit(c);
        upper = upper || IsUpper(c);
        lower = lower || IsLower(c);
        if (!IsDigit(c) && !IsUpper(c) && !IsLower(c))
            return false;
    }
    return digit && upper && lower;
}

bool RandomSuffix(std::string& out)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        unsigned char random[kSuffixLength];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return false;
        out.clear();
        for (unsigned char r : random)
            out.push_back(kNameAlphabet[r % (sizeof kNameAlphabet - 1)]);
        // Only a name the clean-up would recognise: anything else would be left behind for good.
        if (IsBesideSuffix(out.c_str()))
            return true;
    }
    return false;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// Beside-files of this file whose save died: ours, single, and not held by a live save (each save
// holds a lock on its beside-file until it has renamed it; a dead process holds none).
void RemoveLeftovers(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const std::string prefix = name + ".";
    while (struct dirent64* entry = ::readdir64(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0
            || !IsBesideSuffix(entry->d_name + prefix.size()))
            continue;
        StDescriptor fd(::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat64 info;
        if (fd.Get() < 0 || ::fstat64(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1
            || info.st_uid != ::geteuid())
            continue;
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat64 named;
        if (::fstatat64(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == info.st_dev
            && named.st_ino == info.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new beside-file, locked for the life of the save; -1 with errno set when none can be made.
int CreateBesideFile(const std::string& target, mode_t mode, std::string& besidePath)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string suffix;
        if (!RandomSuffix(suffix)) {
            errno = EAGAIN;
            return -1;
        }
        besidePath = target + "." + suffix;
        const int fd = ::open64(besidePath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct stat64 open;
        struct stat64 named;
        // A leftover sweep of another save may have taken it before the lock: then take another.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat64(fd, &open) == 0 && ::lstat64(besidePath.c_str(), &named) == 0
            && open.st_dev == named.st_dev && open.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const void* bytes, size_t length)
{
    const char* in = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < length) {
        const ssize_t put = ::pwrite64(fd, in + done, length - done, static_cast<off64_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    StDescriptor fd(::open64(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

std::string ErrorText(int error)
{
    return std::strerror(error);
}

// Over the old contents: not atomic, so it is only the road when the beside-file cannot stand in.
bool WriteInPlace(int fd, const struct stat64& info, const void* bytes, size_t length, std::string& error)
{
    // Room first: a full disk then fails before any old byte is overwritten.
    if (static_cast<off64_t>(length) > info.st_size) {
        const int reserved = ::posix_fallocate64(fd, 0, static_cast<off64_t>(length));
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            error = ErrorText(reserved);
            return false;
        }
    }
    if (!WriteAll(fd, bytes, length) || ::ftruncate64(fd, static_cast<off64_t>(length)) != 0 || ::fsync(fd) != 0) {
        error = ErrorText(errno);
        return false;
    }
    return true;
}

}  // namespace

namespace JXSysUtilsPrivate {

bool SaveWholeFile(const std::string& path, const void* bytes, size_t length, std::string& error, bool& openFailed)
{
    openFailed = false;
    error.clear();
    if (path.empty()) {
        openFailed = true;
        error = ErrorText(ENOENT);
        return false;
    }
    std::string target = path;
    struct stat64 info;
    if (::lstat64(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // Replace the file the link names, not the link.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved))
            target = resolved;
    }

    // Opening for writing asks the kernel whether this process may change the file at all; the open
    // neither truncates nor waits (a pipe or device is refused before it is opened).
    StDescriptor existing;
    bool exists = false;
    if (::stat64(target.c_str(), &info) == 0) {
        exists = true;
        if (!S_ISREG(info.st_mode)) {
            openFailed = true;
            error = S_ISDIR(info.st_mode) ? ErrorText(EISDIR) : kTextNotRegular;
            return false;
        }
        existing.Reset(::open64(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (existing.Get() < 0 || ::fstat64(existing.Get(), &info) != 0) {
            openFailed = true;
            error = ErrorText(errno);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            openFailed = true;
            error = kTextNotRegular;
            return false;
        }
    } else if (errno != ENOENT) {
        openFailed = true;
        error = ErrorText(errno);
        return false;
    }

    std::string folder;
    std::string name;
    SplitPath(target, folder, name);
    RemoveLeftovers(folder, name);

    bool inPlace = exists && info.st_nlink > 1;
    if (!inPlace) {
        std::string besidePath;
        // A new file gets 0666 less the umask from the kernel; an existing one's mode is copied below.
        StDescriptor beside(CreateBesideFile(target, exists ? 0600 : 0666, besidePath));
        if (beside.Get() < 0) {
            if (!exists) {
                openFailed = true;
                error = ErrorText(errno);
                return false;
            }
            // A folder that takes no new file: the file itself may still be written.
            inPlace = true;
        } else {
            bool ok = true;
            if (exists) {
                struct stat64 made;
                ok = ::fstat64(beside.Get(), &made) == 0;
                if (ok && (made.st_uid != info.st_uid || made.st_gid != info.st_gid))
                    ok = ::fchown(beside.Get(), info.st_uid, info.st_gid) == 0;
                // Set after the owner: a change of owner clears the set-id bits.
                if (ok)
                    ok = ::fchmod(beside.Get(), info.st_mode & 07777) == 0;
                if (!ok) {
                    // The new file cannot look like the old one: write the old one instead.
                    ::unlink(besidePath.c_str());
                    beside.Reset();
                    inPlace = true;
                }
            }
            if (!inPlace) {
                ok = WriteAll(beside.Get(), bytes, length) && ::fsync(beside.Get()) == 0
                     && ::rename(besidePath.c_str(), target.c_str()) == 0;
                if (!ok) {
                    error = ErrorText(errno);
                    ::unlink(besidePath.c_str());
                    return false;
                }
                // The lock goes with the descriptor, once the name is gone.
                beside.Close();
                SyncFolder(folder);
                return true;
            }
        }
    }

    if (!WriteInPlace(existing.Get(), info, bytes, length, error))
        return false;
    if (!existing.Close()) {
        error = ErrorText(errno);
        return false;
    }
    return true;
}

}  // namespace JXSysUtilsPrivate
