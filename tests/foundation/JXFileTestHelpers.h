#ifndef JXFILETESTHELPERS_H
#define JXFILETESTHELPERS_H

// Small helpers of the file-system tests: a scratch folder removed at the end, whole-file reads
// and writes, and conversions between std::string bytes and CJXString.

#include "CJXString.h"
#include "JXUnprivileged.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace JXFileTest {

inline CJXString S(const std::string& bytes)
{
    CJXString s;
    if (!bytes.empty())
        s.SetFromUTF8WithLength(reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<unsigned int>(bytes.size()));
    return s;
}

inline std::string Str(const CJXString& s)
{
    const unsigned char* p = s.GetBufferPtr();
    if (!p || s.GetLength() == 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(p), s.GetLength());
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline unsigned int ModeOf(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0xFFFFFFFFu;
    return st.st_mode & 07777;
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// A fresh folder under the system's temporary folder, removed (permissions restored) at the end.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "jxfiletest.XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        if (m_path.empty())
            return;
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 m_path, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink(ignored))
                ::chmod(it->path().c_str(), 0700);
        }
        ::chmod(m_path.c_str(), 0700);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Restores the working directory when the scope ends.
class StKeepWorkingDirectory
{
public:
    StKeepWorkingDirectory() : m_path(std::filesystem::current_path()) {}
    ~StKeepWorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_path, ignored);
    }

private:
    std::filesystem::path m_path;
};

// Whether a table row that needs a file of another owner can run here; says so when it cannot.
inline bool CanGiveToAnotherOwner(const char* row)
{
    if (JXTest::IsRoot())
        return true;
    std::printf("skipped \"%s\": only root can give a file to another owner\n", row);
    return false;
}

// How a test file is set up for a permission check.
struct GuardedFile
{
    unsigned int mode = 0644;
    unsigned int folderMode = 0755;
    bool unprivileged = true;  // folder and file belong to the unprivileged user
    bool otherOwner = false;   // then the file belongs to another owner
};

// folder/name holding the contents, inside dir (which the unprivileged user may pass), set up as
// asked; the modes are set last. False when a step failed.
inline bool MakeGuardedFile(const TempDir& dir, const std::string& folder, const std::string& name,
                            const std::string& contents, const GuardedFile& how)
{
    const std::string path = folder + "/" + name;
    if (::chmod(dir.Path().c_str(), 0755) != 0 || ::mkdir(folder.c_str(), 0755) != 0)
        return false;
    WriteFile(path, contents);
    if (how.unprivileged && !JXTest::GiveToUnprivileged(folder))
        return false;
    if (how.otherOwner && ::chown(path.c_str(), JXTest::kOtherOwnerUid, JXTest::kOtherOwnerGid) != 0)
        return false;
    return ::chmod(path.c_str(), how.mode) == 0 && ::chmod(folder.c_str(), how.folderMode) == 0;
}

}  // namespace JXFileTest

#endif
