#include "JXSysUtils.h"

#include "CJXString.h"
#include "JXFileTestHelpers.h"
#include "WNDateTime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace JXFileTest;

namespace {

std::set<std::string> Listing(const std::string& dir)
{
    const std::vector<std::string> names = Names(dir);
    return std::set<std::string>(names.begin(), names.end());
}

}  // namespace

TEST(JXSysUtils, AccessModeLetters)
{
    TempDir dir;
    const std::string file = dir / "f";
    WriteFile(file, "x");
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
    struct Row {
        const char* name;
        std::string path;
        char mode;
        bool expected;
    };
    const bool root = RunningAsRoot();
    const Row rows[] = {
        {"read lower", file, 'r', true},
        {"read upper", file, 'R', true},
        {"write refused", file, 'w', root},
        {"execute refused", file, 'x', false},
        {"existence F", file, 'F', true},
        {"existence any letter", file, 'q', true},
        {"missing file", dir / "missing", 'F', false},
        {"empty path", std::string(), 'F', false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(jx_access(S(row.path), row.mode, nullptr), row.expected);
    }
    struct stat64 info;
    EXPECT_TRUE(jx_access(S(file), 'r', &info));
    EXPECT_EQ(info.st_size, 1);
    EXPECT_FALSE(jx_access(S(dir / "missing"), 'F', &info));
}

TEST(JXSysUtils, KindsOfPath)
{
    TempDir dir;
    const std::string file = dir / "file";
    const std::string sub = dir / "sub";
    const std::string link = dir / "link";
    const std::string dangling = dir / "dangling";
    WriteFile(file, "abc");
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    ASSERT_EQ(::symlink("file", link.c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", dangling.c_str()), 0);

    EXPECT_TRUE(jx_isfile(S(file), 'r'));
    EXPECT_FALSE(jx_isfile(S(sub), 'r'));
    EXPECT_TRUE(jx_isdir(S(sub), 'r'));
    EXPECT_FALSE(jx_isdir(S(file), 'r'));
    EXPECT_TRUE(jx_issymlink(S(link)));
    EXPECT_TRUE(jx_issymlink(S(dangling)));
    EXPECT_FALSE(jx_issymlink(S(file)));
    EXPECT_EQ(jx_symlinksize(S(link)), 4);
    EXPECT_EQ(jx_symlinksize(S(dir / "missing")), 0);
    EXPECT_TRUE(jx_isfullpath(S("/x")));
    EXPECT_FALSE(jx_isfullpath(S("x/y")));
    EXPECT_FALSE(jx_isfullpath(CJXString()));

    EXPECT_TRUE(jx_isdirempty(S(sub)));
    EXPECT_TRUE(jx_isdirempty(S(dir / "missing")));
    EXPECT_FALSE(jx_isdirempty(S(dir.Path())));

    struct stat64 a;
    struct stat64 b;
    EXPECT_EQ(jx_stat(S(link), &a), 0);
    EXPECT_TRUE(S_ISREG(a.st_mode));
    EXPECT_EQ(jx_lstat(S(link), &b), 0);
    EXPECT_TRUE(S_ISLNK(b.st_mode));
}

TEST(JXSysUtils, ModeChanges)
{
    TempDir dir;
    const std::string file = dir / "f";
    WriteFile(file, "x");
    ASSERT_EQ(jx_chmod(S(file), 0664), 0);
    EXPECT_FALSE(jx_is_chmod_readonly(S(file)));
    EXPECT_EQ(jx_chmod_readonly(S(file)), 0);
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_TRUE(jx_is_chmod_readonly(S(file)));
    EXPECT_EQ(jx_chmod_readwrite(S(file)), 0);
    EXPECT_EQ(ModeOf(file), 0644u);
    EXPECT_EQ(jx_chmod_readonly(S(dir / "missing")), -1);
    EXPECT_EQ(jx_chmod_readwrite(S(dir / "missing")), -1);
}

TEST(JXSysUtils, RenameRemoveRmdirMktemp)
{
    TempDir dir;
    WriteFile(dir / "a", "1");
    EXPECT_TRUE(jx_rename(S(dir / "a"), S(dir / "b")));
    EXPECT_FALSE(Exists(dir / "a"));
    EXPECT_EQ(ReadFile(dir / "b"), "1");
    EXPECT_TRUE(jx_remove(S(dir / "b")));
    EXPECT_FALSE(jx_remove(S(dir / "b")));
    ASSERT_EQ(::mkdir((dir / "d").c_str(), 0755), 0);
    EXPECT_TRUE(jx_rmdir(S(dir / "d")));
    EXPECT_FALSE(jx_rmdir(S(dir / "d")));

    CJXString pattern = S(dir / "tmpXXXXXX");
    ASSERT_TRUE(jx_mktemp(pattern));
    const std::string made = Str(pattern);
    EXPECT_EQ(made.size(), (dir / "tmpXXXXXX").size());
    EXPECT_NE(made, dir / "tmpXXXXXX");
    EXPECT_TRUE(Exists(made));
    CJXString bad = S(dir / "no-placeholder");
    EXPECT_FALSE(jx_mktemp(bad));
}

TEST(JXSysUtils, MkdirWithParents)
{
    TempDir dir;
    const std::string deep = dir / "one/two/three/";
    EXPECT_FALSE(jx_mkdir(S(deep), false));
    EXPECT_TRUE(jx_mkdir(S(deep), true));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "one/two/three"));
    EXPECT_EQ(ModeOf(dir / "one") & 0700u, 0700u);
    EXPECT_FALSE(jx_mkdir(S(deep), true));
}

TEST(JXSysUtils, CopyTable)
{
    struct Row {
        const char* name;
        bool sourceExists;
        std::string source;
        bool targetExists;
        bool noOverwrite;
        bool expected;
        int expectedErrno;
        std::string expectedTarget;
    };
    const Row rows[] = {
        {"new target", true, "payload", false, false, true, 0, "payload"},
        {"overwrite truncates", true, "ab", true, false, true, 0, "ab"},
        {"no overwrite keeps target", true, "ab", true, true, false, EEXIST, "old target contents"},
        {"missing source", false, "", false, false, false, 0, ""},
        {"empty source", true, "", false, false, true, 0, ""},
        {"larger than one block", true, std::string(300000, 'z'), false, false, true, 0, std::string(300000, 'z')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string from = dir / "from";
        const std::string to = dir / "to";
        if (row.sourceExists)
            WriteFile(from, row.source);
        if (row.targetExists)
            WriteFile(to, "old target contents");
        errno = 0;
        bool diskFull = true;
        EXPECT_EQ(jx_copy(S(from), S(to), row.noOverwrite, &diskFull), row.expected);
        if (row.expectedErrno != 0) {
            EXPECT_EQ(errno, row.expectedErrno);
        }
        EXPECT_TRUE(diskFull) << "only a failed write touches the flag";
        if (!row.sourceExists) {
            EXPECT_FALSE(Exists(to));
        } else {
            EXPECT_EQ(ReadFile(to), row.expectedTarget);
        }
    }
}

TEST(JXSysUtils, CopyOntoItselfFailsAndKeepsTheData)
{
    TempDir dir;
    const std::string file = dir / "f";
    WriteFile(file, "precious");
    ASSERT_EQ(::symlink("f", (dir / "alias").c_str()), 0);
    ASSERT_EQ(::link(file.c_str(), (dir / "hard").c_str()), 0);
    const std::string targets[] = {file, dir / "alias", dir / "hard", dir.Path() + "/./f"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(jx_copy(S(file), S(target), false, nullptr));
        EXPECT_EQ(ReadFile(file), "precious");
    }
}

TEST(JXSysUtils, DirectoryScan)
{
    TempDir dir;
    WriteFile(dir / "a", "");
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("sub", (dir / "linktodir").c_str()), 0);

    CJXString name;
    std::set<std::string> plain;
    DIR* scan = jx_startscandir(S(dir.Path()), name);
    ASSERT_NE(scan, nullptr);
    do {
        plain.insert(Str(name));
    } while (jx_scandirnext(scan, name));
    EXPECT_EQ(Str(name), "");
    EXPECT_TRUE(jx_scandirclose(scan));
    EXPECT_TRUE(jx_scandirclose(nullptr));
    EXPECT_EQ(plain, (std::set<std::string>{".", "..", "a", "sub", "linktodir"}));
    EXPECT_EQ(jx_startscandir(S(dir / "missing"), name), nullptr);
    EXPECT_FALSE(jx_scandirnext(nullptr, name));

    StKeepWorkingDirectory keep;
    const auto before = std::filesystem::current_path();
    bool isDir = true;
    std::set<std::string> directories;
    std::set<std::string> others;
    jx_scandirExtHandle* ext = jx_startscandirExt(S(dir.Path()), name, isDir);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.Path()));
    do {
        (isDir ? directories : others).insert(Str(name));
    } while (jx_scandirnextExt(ext, name, isDir));
    EXPECT_TRUE(jx_scandircloseExt(ext));
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(directories, (std::set<std::string>{".", "..", "sub"}));
    EXPECT_EQ(others, (std::set<std::string>{"a", "linktodir"})) << "a link is never a directory";
    EXPECT_TRUE(jx_scandircloseExt(nullptr));
    EXPECT_FALSE(jx_scandirnextExt(nullptr, name, isDir));
    EXPECT_EQ(jx_startscandirExt(S(dir / "missing"), name, isDir), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(JXSysUtils, ScanRestoresAWorkingDirectoryLongerThanTheBuffer)
{
    TempDir dir;
    StKeepWorkingDirectory keep;
    std::filesystem::path deep(dir.Path());
    const std::string segment(200, 'd');
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(::mkdir(segment.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(segment.c_str()), 0);
        deep /= segment;
    }
    ASSERT_GT(deep.string().size(), 1100u);
    ASSERT_EQ(::mkdir("inner", 0755), 0);
    WriteFile("inner/f", "");

    CJXString name;
    bool isDir = false;
    jx_scandirExtHandle* ext = jx_startscandirExt(S("inner"), name, isDir);
    ASSERT_NE(ext, nullptr);
    while (jx_scandirnextExt(ext, name, isDir)) {
    }
    EXPECT_TRUE(jx_scandircloseExt(ext));
    EXPECT_TRUE(Exists("inner/f")) << "back in the long folder";
    EXPECT_EQ(std::filesystem::current_path(), deep);
}

TEST(JXSysUtils, RemoveTreeWithReadOnlyParts)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    struct Row {
        const char* name;
        bool makeWritable;
        bool expected;
    };
    const Row rows[] = {{"made writable", true, true}, {"left read-only", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string tree = dir / "tree";
        ASSERT_TRUE(jx_mkdir(S(tree + "/locked/deeper"), true));
        WriteFile(tree + "/top", "1");
        WriteFile(tree + "/locked/f", "2");
        ASSERT_EQ(::chmod((tree + "/locked/f").c_str(), 0444), 0);
        ASSERT_EQ(::chmod((tree + "/locked").c_str(), 0555), 0);
        StKeepWorkingDirectory keep;
        const auto before = std::filesystem::current_path();
        EXPECT_EQ(jx_rmdir_recursive(S(tree), row.makeWritable), row.expected);
        EXPECT_EQ(Exists(tree), !row.expected);
        EXPECT_EQ(std::filesystem::current_path(), before);
    }
}

TEST(JXSysUtils, RemoveTreeNeverChangesThroughLinks)
{
    TempDir dir;
    const std::string outside = dir / "outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    WriteFile(outside + "/keep", "k");
    ASSERT_EQ(::chmod((outside + "/keep").c_str(), 0444), 0);
    const std::string tree = dir / "tree";
    ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (tree + "/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/keep").c_str(), (tree + "/filelink").c_str()), 0);

    EXPECT_TRUE(jx_rmdir_recursive(S(tree), true));
    EXPECT_FALSE(Exists(tree));
    EXPECT_EQ(ReadFile(outside + "/keep"), "k");
    EXPECT_EQ(ModeOf(outside + "/keep"), 0444u) << "the mode of a file outside the tree is untouched";
    EXPECT_EQ(ModeOf(outside), 0755u);

    ASSERT_EQ(::symlink(outside.c_str(), (dir / "toplink").c_str()), 0);
    EXPECT_FALSE(jx_rmdir_recursive(S(dir / "toplink"), true));
    EXPECT_TRUE(Exists(outside + "/keep"));
}

TEST(JXSysUtils, CopyDirectoryTable)
{
    struct Row {
        const char* name;
        bool recursive;
        bool failIfTargetExists;
        bool targetExists;
        bool expected;
        bool expectNested;
    };
    const Row rows[] = {
        {"top level only", false, false, false, true, false},
        {"recursive", true, false, false, true, true},
        {"into an existing folder", true, false, true, true, true},
        {"existing target refused", true, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string from = dir / "from";
        const std::string to = dir / "to";
        ASSERT_TRUE(jx_mkdir(S(from + "/nested"), true));
        WriteFile(from + "/a", "A");
        WriteFile(from + "/nested/b", "B");
        if (row.targetExists) {
            ASSERT_EQ(::mkdir(to.c_str(), 0755), 0);
        }
        StKeepWorkingDirectory keep;
        const auto before = std::filesystem::current_path();
        EXPECT_EQ(jx_copy_dir(S(from), S(to), row.recursive, row.failIfTargetExists, nullptr), row.expected);
        EXPECT_EQ(std::filesystem::current_path(), before);
        if (row.expected) {
            EXPECT_EQ(ReadFile(to + "/a"), "A");
        } else {
            EXPECT_FALSE(Exists(to + "/a"));
        }
        EXPECT_EQ(Exists(to + "/nested/b"), row.expectNested);
        EXPECT_EQ(ReadFile(from + "/nested/b"), "B");
    }
}

TEST(JXSysUtils, CopyDirectoryCopiesLinksAsLinks)
{
    TempDir dir;
    const std::string secret = dir / "secret";
    WriteFile(secret, "outside the tree");
    const std::string from = dir / "from";
    ASSERT_EQ(::mkdir(from.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(secret.c_str(), (from + "/link").c_str()), 0);
    ASSERT_EQ(::symlink(dir.Path().c_str(), (from + "/up").c_str()), 0);
    const std::string to = dir / "to";
    EXPECT_TRUE(jx_copy_dir(S(from), S(to), true, false, nullptr));
    EXPECT_TRUE(jx_issymlink(S(to + "/link")));
    EXPECT_EQ(std::filesystem::read_symlink(to + "/link").string(), secret);
    EXPECT_TRUE(jx_issymlink(S(to + "/up"))) << "no descent through a link to a folder";
    EXPECT_EQ(Listing(to), (std::set<std::string>{"link", "up"}));
}

TEST(JXSysUtils, Environment)
{
    CJXString value = S("stale");
    ::unsetenv("JX_TEST_UNSET_VARIABLE");
    EXPECT_FALSE(jx_getenv("JX_TEST_UNSET_VARIABLE", value));
    EXPECT_EQ(Str(value), "");
    ::setenv("JX_TEST_SET_VARIABLE", "caf\xC3\xA9", 1);
    EXPECT_TRUE(jx_getenv("JX_TEST_SET_VARIABLE", value));
    EXPECT_EQ(Str(value), "caf\xC3\xA9");
    ::unsetenv("JX_TEST_SET_VARIABLE");

    CJXString cwd;
    ASSERT_TRUE(jx_getcwd(cwd));
    EXPECT_EQ(Str(cwd), std::filesystem::current_path().string());
}

namespace {

volatile sig_atomic_t g_signalsSeen = 0;

void CountSignal(int)
{
    g_signalsSeen = g_signalsSeen + 1;
}

}  // namespace

TEST(JXSysUtils, SleepLastsTheWholeTimeThroughSignals)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = CountSignal;
    struct sigaction previous;
    ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
    g_signalsSeen = 0;
    struct itimerval timer;
    std::memset(&timer, 0, sizeof timer);
    timer.it_value.tv_usec = 20000;
    timer.it_interval.tv_usec = 20000;
    ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);

    const auto start = std::chrono::steady_clock::now();
    jx_sleepmilliseconds(150);
    const auto slept = std::chrono::steady_clock::now() - start;

    std::memset(&timer, 0, sizeof timer);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    EXPECT_GT(g_signalsSeen, 0);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(slept).count(), 150);
}

TEST(JXSysUtils, SmallOperations)
{
    unsigned int seed = 0;
    const unsigned int value = jx_rand(seed);
    EXPECT_EQ(value, seed);

    const unsigned short text[] = {0x41, 0xE9, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(jx_utf16len(text), 4u);
    EXPECT_EQ(jx_utf16len(nullptr), 0u);
    unsigned short copy[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(jx_utf16cpy(copy, text), copy);
    EXPECT_EQ(std::memcmp(copy, text, sizeof text), 0);

    EXPECT_TRUE(jx_isnan(std::nan("")));
    EXPECT_FALSE(jx_isnan(1.5));

    EXPECT_EQ(GetThreadIDAsUint32(0x123456789ABCDEF0ul), 0x9ABCDEF0u);
    EXPECT_EQ(GetCurrentThreadIDAsUint32(), GetThreadIDAsUint32(static_cast<unsigned long>(::pthread_self())));
}

TEST(JXSysUtils, ModifiedTimeRoundTrip)
{
    TempDir dir;
    const std::string file = dir / "f";
    WriteFile(file, "x");
    ASSERT_EQ(::symlink("f", (dir / "link").c_str()), 0);
    CWNBaseDateTime when;
    ASSERT_TRUE(when.SetBaseDateTimeFromDouble(62167219200.0 + 1000000000.0));
    EXPECT_TRUE(jx_stat_setmodifiedtime(S(file), when));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000);
    EXPECT_EQ(st.st_atime, 1000000000);

    CWNBaseDateTime read;
    EXPECT_TRUE(jx_stat_getmodifiedtime(S(dir / "link"), read));
    EXPECT_EQ(read.GetSecondsSince1970FromDate(), 1000000000u);
    CWNBaseDateTime linkTime;
    EXPECT_TRUE(jx_lstat_getmodifiedtime(S(dir / "link"), linkTime));
    EXPECT_NE(linkTime.GetSecondsSince1970FromDate(), 1000000000u) << "the link's own time";
    EXPECT_FALSE(jx_stat_getmodifiedtime(S(dir / "missing"), read));
    EXPECT_FALSE(jx_lstat_getmodifiedtime(S(dir / "missing"), read));
    EXPECT_FALSE(jx_stat_setmodifiedtime(S(dir / "missing"), when));
    EXPECT_FALSE(jx_stat_setmodifiedtime(S(file), CWNBaseDateTime())) << "an unset time is no time";

    // Unix times from Python's calendar.timegm: 1960-01-01 and 2107-01-01, beyond 32 bits either way.
    for (const long long seconds : {-315619200LL, 4323283200LL}) {
        SCOPED_TRACE(seconds);
        ASSERT_TRUE(when.SetBaseDateTimeFromDouble(62167219200.0 + static_cast<double>(seconds)));
        EXPECT_TRUE(jx_stat_setmodifiedtime(S(file), when));
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(static_cast<long long>(st.st_mtime), seconds);
        EXPECT_TRUE(jx_stat_getmodifiedtime(S(file), read));
        EXPECT_EQ(read.GetBaseDateTimeAsDouble(), when.GetBaseDateTimeAsDouble());
    }
}
