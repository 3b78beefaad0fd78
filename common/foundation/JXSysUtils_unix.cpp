#include "JXSysUtils.h"

#include "CJXString.h"
#include "JXSysUtilsPrivate.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned int kCopyBlockSize = 131072;
constexpr size_t kCwdBufferSize = 1024;

int AccessModeFor(char mode)
{
    switch (mode) {
    case 'r': case 'R': return R_OK;
    case 'w': case 'W': return W_OK;
    case 'x': case 'X': return X_OK;
    default: return F_OK;
    }
}

std::string ChildPath(const std::string& dir, const std::string& name)
{
    std::string child = dir;
    if (child.empty() || child.back() != '/')
        child += '/';
    child += name;
    return child;
}

bool IsDotOrEmpty(const std::string& name)
{
    return name.empty() || name == "." || name == "..";
}

}  // namespace

namespace JXSysUtilsPrivate {

const char* PathBytes(const CJXString& path)
{
    const unsigned char* bytes = path.GetBufferPtr();
    if (!bytes || path.GetLength() == 0)
        return "";
    return reinterpret_cast<const char*>(bytes);
}

std::string PathString(const CJXString& path)
{
    return std::string(PathBytes(path));
}

std::string AbsolutePathString(const CJXString& path)
{
    std::string text = PathString(path);
    if (text.empty() || text[0] == '/')
        return text;
    CJXString cwd;
    if (!jx_getcwd(cwd))
        return text;
    return ChildPath(PathString(cwd), text);
}

void SetRaw(CJXString& out, const char* bytes, size_t length)
{
    if (!bytes || length == 0) {
        out.SetFromUTF8WithLength(nullptr, 0);
        return;
    }
    out.SetFromUTF8WithLength(reinterpret_cast<const unsigned char*>(bytes), static_cast<unsigned int>(length));
}

void SetRaw(CJXString& out, const std::string& bytes)
{
    SetRaw(out, bytes.data(), bytes.size());
}

CJXString MakePath(const std::string& bytes)
{
    CJXString path;
    SetRaw(path, bytes);
    return path;
}

}  // namespace JXSysUtilsPrivate

using JXSysUtilsPrivate::AbsolutePathString;
using JXSysUtilsPrivate::MakePath;
using JXSysUtilsPrivate::PathBytes;
using JXSysUtilsPrivate::PathString;
using JXSysUtilsPrivate::SetRaw;
using JXSysUtilsPrivate::StDescriptor;

// ---- tests and status ----

bool jx_access(const CJXString& path, char mode, struct stat64* info)
{
    const char* p = PathBytes(path);
    if (info && ::stat64(p, info) != 0)
        return false;
    return ::access(p, AccessModeFor(mode)) == 0;
}

int jx_stat(const CJXString& path, struct stat64* info)
{
    return ::stat64(PathBytes(path), info);
}

int jx_lstat(const CJXString& path, struct stat64* info)
{
    return ::lstat64(PathBytes(path), info);
}

bool jx_isdir(const CJXString& path, char mode)
{
    struct stat64 info;
    return jx_access(path, mode, &info) && S_ISDIR(info.st_mode);
}

bool jx_isfile(const CJXString& path, char mode)
{
    struct stat64 info;
    return jx_access(path, mode, &info) && S_ISREG(info.st_mode);
}

bool jx_issymlink(const CJXString& path)
{
    struct stat64 info;
    return ::lstat64(PathBytes(path), &info) == 0 && S_ISLNK(info.st_mode);
}

long long jx_symlinksize(const CJXString& path)
{
    struct stat64 info;
    if (::lstat64(PathBytes(path), &info) != 0)
        return 0;
    return static_cast<long long>(info.st_size);
}

bool jx_isfullpath(const CJXString& path)
{
    return PathBytes(path)[0] == '/';
}

bool jx_isdirempty(const CJXString& path)
{
    DIR* dir = ::opendir(PathBytes(path));
    if (!dir)
        return true;
    bool empty = true;
    while (struct dirent64* entry = ::readdir64(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

bool jx_is_chmod_readonly(const CJXString& path)
{
    struct stat64 info;
    return ::stat64(PathBytes(path), &info) == 0 && (info.st_mode & 0222) == 0;
}

// ---- changes ----

bool jx_rmdir(const CJXString& path)
{
    return ::rmdir(PathBytes(path)) == 0;
}

bool jx_rename(const CJXString& from, const CJXString& to)
{
    return ::rename(PathBytes(from), PathBytes(to)) == 0;
}

bool jx_remove(const CJXString& path)
{
    return ::unlink(PathBytes(path)) == 0;
}

bool jx_mktemp(CJXString& pattern)
{
    std::string bytes = PathString(pattern);
    const int fd = ::mkstemp64(bytes.data());
    if (fd < 0)
        return false;
    ::close(fd);
    SetRaw(pattern, bytes);
    return true;
}

bool jx_mkdir(const CJXString& path, bool withParents)
{
    std::string bytes = PathString(path);
    while (!bytes.empty() && bytes.back() == '/')
        bytes.pop_back();
    if (::mkdir(bytes.c_str(), 0755) == 0)
        return true;
    if (errno != ENOENT || !withParents)
        return false;
    const size_t cut = bytes.rfind('/');
    if (cut == std::string::npos || cut == 0)
        return false;
    if (!jx_mkdir(MakePath(bytes.substr(0, cut)), true))
        return false;
    return jx_mkdir(MakePath(bytes), false);
}

int jx_chmod(const CJXString& path, int mode)
{
    return ::chmod(PathBytes(path), static_cast<mode_t>(mode));
}

int jx_chmod_readonly(const CJXString& path)
{
    struct stat64 info;
    if (::stat64(PathBytes(path), &info) != 0)
        return -1;
    return ::chmod(PathBytes(path), info.st_mode & 07777 & ~static_cast<mode_t>(0222));
}

int jx_chmod_readwrite(const CJXString& path)
{
    struct stat64 info;
    if (::stat64(PathBytes(path), &info) != 0)
        return -1;
    return ::chmod(PathBytes(path), (info.st_mode & 07777) | S_IWUSR);
}

int jx_open(const CJXString& path, int flags, int mode)
{
    return ::open64(PathBytes(path), flags, static_cast<mode_t>(mode));
}

bool jx_copy(const CJXString& from, const CJXString& to, bool noOverwrite, bool* diskFull)
{
    if (noOverwrite && jx_isfile(to, 'r')) {
        errno = EEXIST;
        return false;
    }
    std::unique_ptr<char[]> block(new (std::nothrow) char[kCopyBlockSize]);
    if (!block)
        return false;

    StDescriptor source(jx_open(from, O_RDONLY, 0));
    if (source.Get() < 0)
        return false;
    // Opening the target truncates it, so a copy onto the source itself would destroy it.
    struct stat64 sourceInfo;
    struct stat64 targetInfo;
    if (::fstat64(source.Get(), &sourceInfo) == 0 && ::stat64(PathBytes(to), &targetInfo) == 0
        && sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino) {
        errno = EINVAL;
        return false;
    }
    StDescriptor target(jx_open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (target.Get() < 0)
        return false;

    for (;;) {
        const ssize_t got = ::read(source.Get(), block.get(), kCopyBlockSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::write(target.Get(), block.get() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                if (diskFull)
                    *diskFull = (put < 0 && errno == ENOSPC);
                return false;
            }
            done += put;
        }
    }
    const bool sourceClosed = source.Close();
    const bool targetClosed = target.Close();
    return sourceClosed && targetClosed;
}

// ---- directory scans ----

bool jx_scandircpfilename(struct dirent64* entry, CJXString& name)
{
    SetRaw(name, entry->d_name, std::strlen(entry->d_name));
    return true;
}

bool jx_scandirnext(DIR* dir, CJXString& name)
{
    SetRaw(name, nullptr, 0);
    if (!dir)
        return false;
    struct dirent64* entry = ::readdir64(dir);
    if (!entry)
        return false;
    return jx_scandircpfilename(entry, name);
}

DIR* jx_startscandir(const CJXString& path, CJXString& name)
{
    DIR* dir = ::opendir(PathBytes(path));
    if (!dir)
        return nullptr;
    if (!jx_scandirnext(dir, name)) {
        ::closedir(dir);
        return nullptr;
    }
    return dir;
}

bool jx_scandirclose(DIR* dir)
{
    return !dir || ::closedir(dir) == 0;
}

bool jx_scandirnextExt(jx_scandirExtHandle* handle, CJXString& name, bool& isDir)
{
    SetRaw(name, nullptr, 0);
    isDir = false;
    if (!handle || !handle->dir)
        return false;
    struct dirent64* entry = ::readdir64(handle->dir);
    if (!entry)
        return false;
    jx_scandircpfilename(entry, name);
    struct stat64 info;
    // lstat: a link is never a directory, so scans never descend through one.
    isDir = ::lstat64(entry->d_name, &info) == 0 && S_ISDIR(info.st_mode);
    return true;
}

jx_scandirExtHandle* jx_startscandirExt(const CJXString& path, CJXString& name, bool& isDir)
{
    std::unique_ptr<jx_scandirExtHandle> handle(new (std::nothrow) jx_scandirExtHandle);
    SetRaw(name, nullptr, 0);
    isDir = false;
    if (!handle)
        return nullptr;
    handle->dir = ::opendir(PathBytes(path));
    if (!handle->dir)
        return nullptr;
    jx_getcwd(handle->previousDirectory);
#ifdef O_PATH
    // O_PATH needs no read right on the folder, only the right to be in it.
    handle->previousDirectoryFd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    if (handle->previousDirectoryFd < 0)
        handle->previousDirectoryFd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Into the very directory that was opened, so that entry names are valid relative paths.
    if (::fchdir(::dirfd(handle->dir)) != 0) {
        // Not reported: the entries then do not resolve and none counts as a directory.
    }
    if (!jx_scandirnextExt(handle.get(), name, isDir)) {
        jx_scandircloseExt(handle.release());
        return nullptr;
    }
    return handle.release();
}

bool jx_scandircloseExt(jx_scandirExtHandle* handle)
{
    if (!handle)
        return true;
    if (handle->previousDirectoryFd >= 0) {
        if (::fchdir(handle->previousDirectoryFd) != 0 && handle->previousDirectory.GetLength() != 0) {
            if (::chdir(PathBytes(handle->previousDirectory)) != 0) {
                // Nowhere left to go back to.
            }
        }
        ::close(handle->previousDirectoryFd);
    } else if (handle->previousDirectory.GetLength() != 0) {
        if (::chdir(PathBytes(handle->previousDirectory)) != 0) {
            // Nowhere left to go back to.
        }
    }
    const bool closed = !handle->dir || ::closedir(handle->dir) == 0;
    delete handle;
    return closed;
}

bool jx_rmdir_recursive(const CJXString& path, bool makeWritable)
{
    // A link in place of the directory would let the removal run in the tree it points to.
    if (jx_issymlink(path))
        return false;
    const std::string dir = AbsolutePathString(path);
    CJXString name;
    bool isDir = false;
    jx_scandirExtHandle* scan = jx_startscandirExt(path, name, isDir);
    if (!scan)
        return false;
    bool ok = true;
    do {
        const std::string entry = PathString(name);
        if (IsDotOrEmpty(entry))
            continue;
        const CJXString child = MakePath(ChildPath(dir, entry));
        if (makeWritable && !jx_issymlink(child))
            jx_chmod_readwrite(child);
        const bool removed = isDir ? jx_rmdir_recursive(child, makeWritable) : jx_remove(child);
        if (!removed) {
            ok = false;
            break;
        }
    } while (jx_scandirnextExt(scan, name, isDir));
    jx_scandircloseExt(scan);
    if (!ok)
        return false;
    return jx_rmdir(path);
}

namespace {

// A link inside the tree is copied as the same link, never through it.
bool CopyLink(const std::string& source, const std::string& target, bool failIfTargetExists)
{
    std::string linkTarget(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink(source.c_str(), linkTarget.data(), linkTarget.size());
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) < linkTarget.size()) {
            linkTarget.resize(static_cast<size_t>(n));
            break;
        }
        if (linkTarget.size() > (1u << 20))
            return false;
        linkTarget.resize(linkTarget.size() * 2);
    }
    struct stat64 existing;
    if (::lstat64(target.c_str(), &existing) == 0) {
        if (failIfTargetExists) {
            errno = EEXIST;
            return false;
        }
        if (S_ISDIR(existing.st_mode) || ::unlink(target.c_str()) != 0)
            return false;
    }
    return ::symlink(linkTarget.c_str(), target.c_str()) == 0;
}

}  // namespace

bool jx_copy_dir(const CJXString& from, const CJXString& to, bool recursive, bool failIfTargetExists,
                 bool* diskFull)
{
    if (!jx_access(to, 'e', nullptr)) {
        if (!jx_mkdir(to, false))
            return false;
    } else if (failIfTargetExists || !jx_isdir(to, 'r')) {
        return false;
    }
    if (jx_issymlink(from))
        return false;
    const std::string sourceDir = AbsolutePathString(from);
    const std::string targetDir = AbsolutePathString(to);
    CJXString name;
    bool isDir = false;
    jx_scandirExtHandle* scan = jx_startscandirExt(from, name, isDir);
    if (!scan)
        return false;
    bool ok = true;
    do {
        const std::string entry = PathString(name);
        if (IsDotOrEmpty(entry))
            continue;
        const std::string source = ChildPath(sourceDir, entry);
        const std::string target = ChildPath(targetDir, entry);
        struct stat64 info;
        if (!isDir && ::lstat64(source.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            ok = CopyLink(source, target, failIfTargetExists);
        } else if (!isDir) {
            ok = jx_copy(MakePath(source), MakePath(target), failIfTargetExists, diskFull);
        } else if (recursive) {
            ok = jx_copy_dir(MakePath(source), MakePath(target), true, failIfTargetExists, diskFull);
        }
    } while (ok && jx_scandirnextExt(scan, name, isDir));
    const bool closed = jx_scandircloseExt(scan);
    return ok && closed;
}

// ---- environment, process and small operations ----

bool jx_getenv(const char* name, CJXString& value)
{
    const char* text = name ? std::getenv(name) : nullptr;
    if (!text) {
        SetRaw(value, nullptr, 0);
        return false;
    }
    SetRaw(value, text, std::strlen(text));
    return true;
}

bool jx_getcwd(CJXString& dir)
{
    char buffer[kCwdBufferSize];
    if (!::getcwd(buffer, sizeof buffer)) {
        SetRaw(dir, nullptr, 0);
        return false;
    }
    SetRaw(dir, buffer, std::strlen(buffer));
    return true;
}

void jx_sleepmilliseconds(unsigned int ms)
{
    struct timespec remaining;
    remaining.tv_sec = static_cast<time_t>(ms / 1000);
    remaining.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    // A signal cuts nanosleep short; sleep on for what is left.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

unsigned int GetThreadIDAsUint32(unsigned long thread)
{
    return static_cast<unsigned int>(thread & 0xFFFFFFFFul);
}

unsigned int GetCurrentThreadIDAsUint32()
{
    return GetThreadIDAsUint32(static_cast<unsigned long>(::pthread_self()));
}

unsigned int jx_rand(unsigned int& seed)
{
    seed = static_cast<unsigned int>(::time(nullptr));
    seed = static_cast<unsigned int>(::rand_r(&seed));
    return seed;
}

unsigned int jx_utf16len(const unsigned short* text)
{
    unsigned int n = 0;
    if (text)
        while (text[n] != 0)
            ++n;
    return n;
}

unsigned short* jx_utf16cpy(unsigned short* to, const unsigned short* from)
{
    unsigned int i = 0;
    do {
        to[i] = from[i];
    } while (from[i++] != 0);
    return to;
}

bool jx_isnan(double x)
{
    return std::isnan(x);
}
