#include "RegistryUnix.h"

#include "CJXString.h"
#include "JXFileTestHelpers.h"
#include "JXSysUtils.h"
#include "LArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace JXFileTest;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs CacheOf(const CJXRegistryInd& store)
{
    Pairs pairs;
    const AssocArray& cache = store.GetCache();
    for (uint32_t i = 1; i <= cache.GetCount(); ++i) {
        NamedPair* pair = nullptr;
        if (cache.GetNamedPairAtIndex(i, &pair) && pair)
            pairs.emplace_back(Str(pair->GetKey()), Str(pair->GetValue()));
    }
    return pairs;
}

// Points HOME at a folder for the life of the scope.
class StHome
{
public:
    explicit StHome(const std::string& home)
    {
        const char* old = std::getenv("HOME");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~StHome()
    {
        if (m_had)
            ::setenv("HOME", m_old.c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    bool m_had = false;
    std::string m_old;
};

std::string Value(const CJXRegistry& store, const char* key, int index = 0)
{
    CJXString value = S("<none>");
    store.GetProperty(key, value, index);
    return Str(value);
}

}  // namespace

TEST(CJXRegistryParse, Table)
{
    struct Row {
        const char* name;
        std::string contents;
        bool expectedInit;
        Pairs expected;
    };
    const Row rows[] = {
        {"colon in the value and blanks", "clientloc: /opt/jx:client \n", true, {{"clientloc", "/opt/jx:client"}}},
        {"CRLF line ends", "a:1\r\nb:2\r\n", true, {{"a", "1"}, {"b", "2"}}},
        {"CRs dropped anywhere", "a\r:1\r2\n", true, {{"a", "12"}}},
        {"no final LF", "a:1\nb:2", true, {{"a", "1"}, {"b", "2"}}},
        {"empty lines and empty keys", "\n\n:orphan\n  :blank key\nk:v\n\n", true, {{"k", "v"}}},
        {"line without colon", "flag\n", true, {{"flag", ""}}},
        {"duplicate key keeps the later", "k:first\nk:second\n", true, {{"k", "second"}}},
        {"byte-order mark dropped", "\xEF\xBB\xBFkey:value\n", true, {{"key", "value"}}},
        {"blanks around key and value", "  spaced key \t:\t spaced value  \n", true, {{"spaced key", "spaced value"}}},
        {"sorted by bytes", "b:2\nB:3\na:1\n", true, {{"B", "3"}, {"a", "1"}, {"b", "2"}}},
        {"only empty lines", "\n\n\r\n", false, {}},
        {"UTF-8 file", "name:caf\xC3\xA9\n", true, {{"name", "caf\xC3\xA9"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir / "settings.conf";
        WriteFile(path, row.contents);
        CJXRegistry store(CJXRegistryInd::kClientProductWide, CJXRegistryInd::kLocationDefault, path.c_str());
        EXPECT_EQ(store.Init(), row.expectedInit);
        EXPECT_EQ(CacheOf(store), row.expected);
        EXPECT_EQ(Str(store.GetFilePath()), path);
        EXPECT_EQ(store.GetLocation(), CJXRegistryInd::kLocationSystem) << "0 becomes system for a given name";
    }
}

TEST(CJXRegistryParse, ReadFailures)
{
    TempDir dir;
    struct Row {
        const char* name;
        std::string path;
        bool create;
        std::string expectedError;
    };
    const Row rows[] = {
        {"missing file", dir / "missing.conf", false, "Could not read configuration file: " + (dir / "missing.conf") + "\n"},
        {"empty file", dir / "empty.conf", true, (dir / "empty.conf") + " could not be read or is blank.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.create)
            WriteFile(row.path, "");
        CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, row.path.c_str());
        EXPECT_FALSE(store.Init());
        EXPECT_EQ(Str(store.GetLastError()), row.expectedError);
    }
    CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, nullptr);
    AssocArray cache(true);
    EXPECT_FALSE(store.InitFromFile(CJXString(), cache, nullptr));
    EXPECT_EQ(Str(store.GetLastError()),
              "There was an error initializing the configuration file. The configuration file name was missing.");
}

TEST(CJXRegistryParse, IndexListFromCGIKeys)
{
    TempDir dir;
    WriteFile(dir / "c.conf", "FormsPath.3:/f\nHTMLPath.7:/h\nformspath.9:/lower\nOther.4:x\n");
    CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, (dir / "c.conf").c_str());
    LList indexes(sizeof(int32_t));
    ASSERT_TRUE(store.Init(&indexes));
    std::vector<int32_t> found;
    for (uint32_t i = 1; i <= indexes.GetCount(); ++i) {
        int32_t n = 0;
        ASSERT_TRUE(indexes.FetchItemAt(i, &n));
        found.push_back(n);
    }
    EXPECT_EQ(found, (std::vector<int32_t>{3, 7}));

    EXPECT_TRUE(store.DeleteCGIOverride(3) == false);
    EXPECT_EQ(Str(store.GetLastError()), "Unable to delete property with key HTMLPath.3");
    EXPECT_EQ(Value(store, "FormsPath.3"), "<none>") << "the first removal stands";
    ASSERT_TRUE(store.SetProperty("FormsPath", "/f2", 5));
    ASSERT_TRUE(store.SetProperty("HTMLPath", "/h2", 5));
    EXPECT_TRUE(store.DeleteCGIOverride(5));
    EXPECT_FALSE(store.DeleteCGIOverride(8));
    EXPECT_EQ(Str(store.GetLastError()), "Unable to delete property with key FormsPath.8");
}

TEST(CJXRegistry, GetPropertyIndexAndFallback)
{
    TempDir dir;
    WriteFile(dir / "c.conf", "key:plain\nkey.2:second\n");
    CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, (dir / "c.conf").c_str());
    ASSERT_TRUE(store.Init());
    EXPECT_EQ(Value(store, "key", 0), "plain");
    EXPECT_EQ(Value(store, "key", 2), "second");
    EXPECT_EQ(Value(store, "key", 3), "<none>") << "untouched when missing";
    CJXString value;
    EXPECT_FALSE(store.GetProperty("absent", value, S("fallback"), 0));
    EXPECT_EQ(Str(value), "fallback");
    EXPECT_TRUE(store.GetProperty("key", value, S("fallback"), 2));
    EXPECT_EQ(Str(value), "second");

    CJXRegistry empty(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, (dir / "none.conf").c_str());
    EXPECT_FALSE(empty.GetProperty("key", value, 0));
}

TEST(CJXRegistrySave, OrderAndRoundTrip)
{
    TempDir dir;
    const std::string path = dir / "s.conf";
    {
        CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
        store.Init();
        ASSERT_TRUE(store.SetProperty("b", "2"));
        ASSERT_TRUE(store.SetProperty("a", "1"));
        EXPECT_EQ(ReadFile(path), "b:2\na:1\n");
        ASSERT_TRUE(store.SetProperty("path", "/x:y z"));
        ASSERT_TRUE(store.SetProperty("idx", "i", 4));
        ASSERT_TRUE(store.SetProperty("b", "changed"));
        ASSERT_TRUE(store.SetProperty("unicode", "caf\xC3\xA9"));
        EXPECT_FALSE(store.IsDirty());
    }
    EXPECT_EQ(ReadFile(path), "unicode:caf\xC3\xA9\npath:/x:y z\nidx.4:i\nb:changed\na:1\n");
    CJXRegistry again(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
    ASSERT_TRUE(again.Init());
    EXPECT_EQ(CacheOf(again),
              (Pairs{{"a", "1"}, {"b", "changed"}, {"idx.4", "i"}, {"path", "/x:y z"}, {"unicode", "caf\xC3\xA9"}}));

    ASSERT_TRUE(again.DeleteProperty("path"));
    EXPECT_EQ(ReadFile(path), "unicode:caf\xC3\xA9\nidx.4:i\nb:changed\na:1\n");
    EXPECT_FALSE(again.DeleteProperty("path"));
    EXPECT_EQ(Str(again.GetLastError()), "Unable to delete property with key path.\n");
    ASSERT_TRUE(again.DeleteProperty(S("b"), true));
    EXPECT_TRUE(again.IsDirty());
    EXPECT_EQ(ReadFile(path), "unicode:caf\xC3\xA9\nidx.4:i\nb:changed\na:1\n") << "no save asked";
}

TEST(CJXRegistrySave, KeepsTheFileMode)
{
    TempDir dir;
    const std::string path = dir / "s.conf";
    WriteFile(path, "a:1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
    ASSERT_TRUE(store.Init());
    ASSERT_TRUE(store.SetProperty("b", "2"));
    EXPECT_EQ(ModeOf(path), 0600u);

    const std::string fresh = dir / "fresh.conf";
    CJXRegistry created(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, fresh.c_str());
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(created.SetProperty("k", "v"));
    ::umask(mask);
    EXPECT_EQ(ModeOf(fresh), 0644u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2)
        << "no temporary file left behind";
}

TEST(CJXRegistrySave, RefusesLineBreaksAndColonsInKeys)
{
    struct Row {
        const char* name;
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {"LF in value", "k", "x\nClientLocation:/bin/evil"},
        {"CR in value", "k", "x\rmore"},
        {"LF in key", "a\nb", "v"},
        {"colon in key", "a:b", "v"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir / "s.conf";
        WriteFile(path, "k:old\n");
        CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
        ASSERT_TRUE(store.Init());
        EXPECT_FALSE(store.SetProperty(row.key, row.value));
        const std::string error = Str(store.GetLastError());
        EXPECT_EQ(error.rfind("Unable to set property with key ", 0), 0u) << error;
        EXPECT_NE(error.find("line break"), std::string::npos) << error;
        EXPECT_EQ(ReadFile(path), "k:old\n");
        EXPECT_EQ(CacheOf(store), (Pairs{{"k", "old"}}));
    }
    TempDir dir;
    CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, (dir / "s.conf").c_str());
    EXPECT_FALSE(store.SetProperty("", "v"));
    EXPECT_EQ(Str(store.GetLastError()), "Unable to set property with key .\n");
}

TEST(CJXRegistrySave, FailedSaveKeepsTheCacheAsTheFile)
{
    TempDir dir;
    const std::string path = dir / "gone/s.conf";
    ASSERT_EQ(::mkdir((dir / "gone").c_str(), 0755), 0);
    WriteFile(path, "k:old\n");
    CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
    ASSERT_TRUE(store.Init());
    // The folder disappears: no file can be written beside the old one any more.
    std::filesystem::remove_all(dir / "gone");

    EXPECT_FALSE(store.SetProperty("k", "new"));
    const std::string error = Str(store.GetLastError());
    EXPECT_EQ(error.rfind("Configuration file error [" + path + "]: ", 0), 0u) << error;
    EXPECT_GT(error.size(), ("Configuration file error [" + path + "]: ").size());
    EXPECT_EQ(Value(store, "k"), "old") << "the old value comes back";
    EXPECT_FALSE(store.SetProperty("added", "v"));
    EXPECT_EQ(Value(store, "added"), "<none>");
    EXPECT_FALSE(store.DeleteProperty("k"));
    EXPECT_EQ(Value(store, "k"), "old");
    EXPECT_EQ(CacheOf(store), (Pairs{{"k", "old"}}));
}

namespace {

struct stat64 StatOf(const std::string& path)
{
    struct stat64 info {};
    ::lstat64(path.c_str(), &info);
    return info;
}

}  // namespace

// Who may change a settings file is the kernel's word: a file the user may not write is refused and
// left as it is, a file the user may write is saved even where no file can be put beside it.
TEST(CJXRegistrySave, PermissionsTable)
{
    struct Row {
        const char* name;
        unsigned int fileMode;
        unsigned int folderMode;
        bool otherOwner;  // the file belongs to someone else (only root can set that up)
        bool saved;
    };
    const Row rows[] = {
        {"read-only file", 0444, 0755, false, false},
        {"another owner's file", 0644, 0755, true, false},
        {"writable file in a read-only folder", 0644, 0555, false, true},
        {"another owner's file open to all, in a read-only folder", 0666, 0555, true, true},
        {"another owner's file open to all", 0666, 0755, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.otherOwner && !CanGiveToAnotherOwner(row.name))
            continue;
        TempDir dir;
        const std::string folder = dir / "settings";
        const std::string path = folder + "/s.conf";
        GuardedFile how;
        how.mode = row.fileMode;
        how.folderMode = row.folderMode;
        how.otherOwner = row.otherOwner;
        ASSERT_TRUE(MakeGuardedFile(dir, folder, "s.conf", "k:old\n", how));
        const struct stat64 before = StatOf(path);

        const std::string failure = JXTest::RunUnprivileged([&]() -> std::string {
            CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
            if (!store.Init())
                return "not read: " + Str(store.GetLastError());
            const bool saved = store.SetProperty("k", "new");
            if (saved != row.saved)
                return std::string(saved ? "saved" : "refused") + ": " + Str(store.GetLastError());
            if (!saved) {
                const std::string expected = "Configuration file error [" + path + "]: Permission denied";
                if (Str(store.GetLastError()) != expected)
                    return "error text: " + Str(store.GetLastError());
                if (Value(store, "k") != "old")
                    return "the cache lost the file's value";
            }
            return std::string();
        });
        EXPECT_EQ(failure, "");
        EXPECT_EQ(ReadFile(path), row.saved ? "k:new\n" : "k:old\n");
        const struct stat64 after = StatOf(path);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        if (!row.saved || row.folderMode == 0555 || row.otherOwner) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "refused, or written in place";
        }
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"s.conf"})) << "nothing left beside it";
    }
}

// A save keeps what the file is: its owner, group, mode, its other names and a link to it.
TEST(CJXRegistrySave, KeepsWhatTheFileIs)
{
    struct Row {
        const char* name;
        unsigned int mode;
        bool otherOwner;
        bool hardLink;
        bool throughSymlink;
    };
    const Row rows[] = {
        {"mode 0640", 0640, false, false, false},
        {"mode 0604", 0604, false, false, false},
        {"owner and group of another user", 0640, true, false, false},
        {"a second hard link", 0644, false, true, false},
        {"saved through a symbolic link", 0600, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.otherOwner && !CanGiveToAnotherOwner(row.name))
            continue;
        TempDir dir;
        const std::string path = dir / "s.conf";
        WriteFile(path, "k:old\n");
        ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
        if (row.otherOwner) {
            ASSERT_EQ(::chown(path.c_str(), JXTest::kOtherOwnerUid, JXTest::kOtherOwnerGid), 0);
        }
        if (row.hardLink) {
            ASSERT_EQ(::link(path.c_str(), (dir / "other name").c_str()), 0);
        }
        std::string opened = path;
        if (row.throughSymlink) {
            opened = dir / "link.conf";
            ASSERT_EQ(::symlink(path.c_str(), opened.c_str()), 0);
        }
        const struct stat64 before = StatOf(path);
        CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, opened.c_str());
        ASSERT_TRUE(store.Init());
        ASSERT_TRUE(store.SetProperty("k", "new")) << Str(store.GetLastError());
        EXPECT_EQ(ReadFile(path), "k:new\n");
        const struct stat64 after = StatOf(path);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        if (row.hardLink) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
            EXPECT_EQ(after.st_nlink, 2u);
            EXPECT_EQ(ReadFile(dir / "other name"), "k:new\n");
        }
        if (row.throughSymlink) {
            EXPECT_TRUE(S_ISLNK(StatOf(opened).st_mode)) << "the link stays a link";
        }
    }
}

// A pipe, device or folder where the settings file should be: reading fails at once (a pipe would
// wait for a writer for ever), and a save leaves it what it is.
TEST(CJXRegistryParse, NotARegularFile)
{
    TempDir dir;
    struct Row {
        const char* name;
        std::string path;
        std::function<bool()> make;
        mode_t type;
    };
    const Row rows[] = {
        {"pipe", dir / "pipe.conf", [&] { return ::mkfifo((dir / "pipe.conf").c_str(), 0600) == 0; }, S_IFIFO},
        {"folder", dir / "folder.conf", [&] { return ::mkdir((dir / "folder.conf").c_str(), 0700) == 0; }, S_IFDIR},
        {"device", "/dev/null", [] { return true; }, S_IFCHR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.make());
        // Bounded: a read that waited would end the test program here.
        ::alarm(30);
        CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, row.path.c_str());
        EXPECT_FALSE(store.Init());
        EXPECT_EQ(Str(store.GetLastError()), "Could not read configuration file: " + row.path + " (not a regular file)\n");
        if (row.type != S_IFCHR) {
            EXPECT_FALSE(store.SetProperty("k", "v"));
            EXPECT_EQ(Str(store.GetLastError()).rfind("Configuration file error [" + row.path + "]: ", 0), 0u)
                << Str(store.GetLastError());
        }
        ::alarm(0);
        EXPECT_EQ(StatOf(row.path).st_mode & S_IFMT, row.type);
    }
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"folder.conf", "pipe.conf"}));
}

// A settings file is bytes. Expected files are written out by hand from the format: pairs in
// descending byte order of the keys, "key:value" and a line feed each.
TEST(CJXRegistrySave, BytesSurvive)
{
    struct Row {
        const char* name;
        std::string contents;
        Pairs read;
        std::string afterSave;  // after setting "b" to "2"
    };
    const Row rows[] = {
        {"Latin-1 path of another program", "clientloc:/home/jos\xE9/client\n", {{"clientloc", "/home/jos\xE9/client"}},
         "clientloc:/home/jos\xE9/client\nb:2\n"},
        {"Windows-1252 quotes", "q:\x93x\x94\n", {{"q", "\x93x\x94"}}, "q:\x93x\x94\nb:2\n"},
        {"NUL ends a pair, the pairs behind it stay", std::string("a:1\0\nc:3\n", 9), {{"a", "1"}, {"c", "3"}},
         "c:3\nb:2\na:1\n"},
        {"zeros over a line end", std::string("a:1\0\0\0\0c:3\n", 12), {{"a", "1"}, {"c", "3"}}, "c:3\nb:2\na:1\n"},
        {"UTF-16 little-endian is still decoded", std::string("\xFF\xFE" "k\0:\0v\0\xE9\0", 10), {{"k", "v\xC3\xA9"}},
         "k:v\xC3\xA9\nb:2\n"},
        {"UTF-8 mark with bytes that are not UTF-8", "\xEF\xBB\xBFk:\xE9\n", {{"k", "\xE9"}}, "k:\xE9\nb:2\n"},
        // A first key that begins like a byte-order mark is saved behind a real one, which the reader drops.
        {"UTF-8 mark in a later key", "a:1\n\xEF\xBB\xBFz:2\n", {{"a", "1"}, {"\xEF\xBB\xBFz", "2"}},
         "\xEF\xBB\xBF\xEF\xBB\xBFz:2\nb:2\na:1\n"},
        {"UTF-16 mark bytes in a later key", "a:1\n\xFF\xFEz:2\n", {{"a", "1"}, {"\xFF\xFEz", "2"}},
         "\xEF\xBB\xBF\xFF\xFEz:2\nb:2\na:1\n"},
        {"big-endian UTF-16 mark bytes", "a:1\n\xFE\xFFz:2\n", {{"a", "1"}, {"\xFE\xFFz", "2"}},
         "\xEF\xBB\xBF\xFE\xFFz:2\nb:2\na:1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir / "s.conf";
        WriteFile(path, row.contents);
        CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
        ASSERT_TRUE(store.Init());
        EXPECT_EQ(CacheOf(store), row.read);
        ASSERT_TRUE(store.SetProperty("b", "2"));
        EXPECT_EQ(ReadFile(path), row.afterSave);
        CJXRegistry again(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
        ASSERT_TRUE(again.Init());
        EXPECT_EQ(CacheOf(again), CacheOf(store)) << "what was saved reads back the same";
    }
    TempDir dir;
    const std::string path = dir / "s.conf";
    CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
    ASSERT_TRUE(store.SetProperty("clientloc", "/home/jos\xE9/client"));
    EXPECT_EQ(ReadFile(path), "clientloc:/home/jos\xE9/client\n") << "a value is stored as given";
}

TEST(CJXRegistrySave, SurvivesAKilledSave)
{
    TempDir dir;
    const std::string path = dir / "s.conf";
    const int kPairs = 3000;
    const std::string filler(200, 'v');
    auto expectedFile = [&](char generation) {
        std::string text;
        for (int i = kPairs - 1; i >= 0; --i) {
            char key[16];
            std::snprintf(key, sizeof key, "key%05d", i);
            text += std::string(key) + ":" + generation + filler + "\n";
        }
        return text;
    };
    {
        CJXRegistry seed(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
        seed.SetOnlyWriteSettingsToCache(true);
        for (int i = 0; i < kPairs; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "key%05d", i);
            seed.SetProperty(key, (std::string("A") + filler).c_str());
        }
    }
    const std::string stateA = expectedFile('A');
    ASSERT_EQ(ReadFile(path), stateA);

    // The child dies of SIGXFSZ once its save has written 64 KiB: a save killed halfway.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit;
        limit.rlim_cur = 65536;
        limit.rlim_max = 65536;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
        store.Init();
        const bool saved = store.SetProperty("key00000", (std::string("B") + filler).c_str());
        ::_exit(saved ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) || (WIFEXITED(status) && WEXITSTATUS(status) == 3))
        << "status " << status;
    EXPECT_EQ(ReadFile(path), stateA) << "the old file is whole";
    CJXRegistry reader(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
    EXPECT_TRUE(reader.Init());
    EXPECT_EQ(reader.GetCache().GetCount(), static_cast<uint32_t>(kPairs));
    EXPECT_EQ(Value(reader, "key00000"), std::string("A") + filler);

    // The dead save left its beside-file; the next save removes it, and only it.
    std::vector<std::string> litter;
    for (const std::string& name : Names(dir.Path()))
        if (name.size() == std::string("s.conf.XXXXXX").size() && name.rfind("s.conf.", 0) == 0)
            litter.push_back(name);
    EXPECT_EQ(litter.size(), 1u) << "the killed save left its beside-file";
    const std::vector<std::string> others = {"other.conf.Ab12Cd", "s.conf.backup", "s.conf.BACKUP", "s.conf.Backup",
                                             "s.conf.202401", "s.conf.ab12cd", "s.conf.AB12CD", "s.conf.Ab12Cd7",
                                             "s.confAb12Cd"};
    for (const std::string& name : others)
        WriteFile(dir / name, "not litter");
    ASSERT_TRUE(reader.SetProperty("key00001", (std::string("C") + filler).c_str())) << Str(reader.GetLastError());
    std::vector<std::string> expected = others;
    expected.push_back("s.conf");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.Path()), expected);
}

TEST(CJXRegistry, CacheOnlySavesWhenDestroyed)
{
    TempDir dir;
    const std::string path = dir / "s.conf";
    WriteFile(path, "a:1\n");
    {
        CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
        ASSERT_TRUE(store.Init());
        store.SetOnlyWriteSettingsToCache(true);
        EXPECT_TRUE(store.GetOnlyWriteSettingsToCache());
        ASSERT_TRUE(store.SetProperty("b", "2"));
        ASSERT_TRUE(store.DeleteProperty("a"));
        EXPECT_TRUE(store.IsDirty());
        EXPECT_EQ(ReadFile(path), "a:1\n");
    }
    EXPECT_EQ(ReadFile(path), "b:2\n");
    {
        CJXRegistry clean(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
        ASSERT_TRUE(clean.Init());
        clean.SetOnlyWriteSettingsToCache(true);
        WriteFile(path, "changed elsewhere:1\n");
    }
    EXPECT_EQ(ReadFile(path), "changed elsewhere:1\n") << "nothing dirty, nothing saved";
}

TEST(CJXRegistry, CopyForUnitTestsMovesEverything)
{
    TempDir dir;
    const std::string path = dir / "s.conf";
    WriteFile(path, "a:1\nb:2\n");
    CJXRegistry from(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
    ASSERT_TRUE(from.Init());
    from.SetOnlyWriteSettingsToCache(true);
    from.SetProperty("c", "3");
    CJXRegistry to(CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationPerUser, "other");
    to.UpdatePropertyInCache(S("stale"), S("x"));
    from.CopyForUnitTests(to);
    EXPECT_EQ(CacheOf(to), (Pairs{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(to.GetClientID(), CJXRegistryInd::kClientCGI);
    EXPECT_EQ(Str(to.GetFilePath()), path);
    EXPECT_TRUE(to.GetOnlyWriteSettingsToCache());
    EXPECT_TRUE(to.IsDirty());
    EXPECT_TRUE(CacheOf(from).empty());
    EXPECT_FALSE(from.GetOnlyWriteSettingsToCache());
    EXPECT_FALSE(from.IsDirty());
    to.SetOnlyWriteSettingsToCache(false);
}

TEST(CJXRegistryPaths, FileTable)
{
    TempDir home;
    StHome useHome(home.Path());
    struct Row {
        const char* name;
        CJXRegistryInd::ClientID id;
        CJXRegistryInd::RegKeyLocation location;
        const char* fileName;
        std::string expectedPath;
        CJXRegistryInd::RegKeyLocation expectedLocation;
    };
    const Row rows[] = {
        {"product-wide", CJXRegistryInd::kClientProductWide, CJXRegistryInd::kLocationDefault, nullptr, "/etc/jxstudio.conf", CJXRegistryInd::kLocationSystem},
        {"product-wide 15", CJXRegistryInd::kClientProductWide15, CJXRegistryInd::kLocationPerUser, nullptr, "/etc/jxstudio.conf", CJXRegistryInd::kLocationSystem},
        {"native client", CJXRegistryInd::kClientNative, CJXRegistryInd::kLocationDefault, nullptr, home / ".wendmar/jxclient.conf", CJXRegistryInd::kLocationPerUser},
        {"redirector", CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationDefault, nullptr, home / ".wendmar/jxurlredirector.conf", CJXRegistryInd::kLocationPerUser},
        {"CGI", CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationDefault, nullptr, "/etc/jxcgi.conf", CJXRegistryInd::kLocationSystem},
        {"report utility under /etc", CJXRegistryInd::kClientReportUtility, CJXRegistryInd::kLocationDefault, nullptr, "/etc/.wendmar/cvtrputil.conf", CJXRegistryInd::kLocationSystem},
        {"given name unchanged", CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationPerUser, "/srv/x.conf", "/srv/x.conf", CJXRegistryInd::kLocationPerUser},
        {"projects", CJXRegistryInd::kClientProjects, CJXRegistryInd::kLocationPerUser, "p.conf", home / ".wendmar/projects/p.conf", CJXRegistryInd::kLocationPerUser},
        {"no file of its own", static_cast<CJXRegistryInd::ClientID>(4), CJXRegistryInd::kLocationSystem, nullptr, "", CJXRegistryInd::kLocationSystem},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJXRegistry store(row.id, row.location, row.fileName);
        store.InitRegState();
        EXPECT_EQ(Str(store.GetFilePath()), row.expectedPath);
        EXPECT_EQ(store.GetLocation(), row.expectedLocation);
    }
    CJXRegistry none(static_cast<CJXRegistryInd::ClientID>(18), CJXRegistryInd::kLocationSystem, nullptr);
    EXPECT_FALSE(none.Init());
    EXPECT_EQ(Str(none.GetLastError()), "") << "an empty path fails without a message";
    EXPECT_EQ(std::string(CJXRegistryInd::kDefaultMaxNumTRsToGen), "5000");
    EXPECT_EQ(std::string(CJXRegistryInd::kDefaultMaxNumTCsToGenForResults), "1000");
}

TEST(CJXRegistryFirstUse, CreatesFolderAndEmptyFile)
{
    TempDir home;
    StHome useHome(home.Path());
    CJXRegistry store(CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationDefault, nullptr);
    EXPECT_FALSE(store.Init()) << "a new empty file holds no pairs";
    EXPECT_TRUE(std::filesystem::is_directory(home / ".wendmar"));
    EXPECT_EQ(ModeOf(home / ".wendmar") & 0700u, 0700u);
    EXPECT_TRUE(Exists(home / ".wendmar/jxurlredirector.conf"));
    EXPECT_EQ(ReadFile(home / ".wendmar/jxurlredirector.conf"), "");
    ASSERT_TRUE(store.SetProperty("Target", "1"));
    CJXRegistry again(CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationDefault, nullptr);
    EXPECT_TRUE(again.Init());
    EXPECT_EQ(Value(again, "Target"), "1");
}

TEST(CJXRegistryFirstUse, CopiesTheFileFromHome)
{
    TempDir home;
    StHome useHome(home.Path());
    WriteFile(home / "jxurlredirector.conf", "BrowserPath:/usr/bin/firefox\n");
    CJXRegistry store(CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationDefault, nullptr);
    EXPECT_TRUE(store.Init());
    EXPECT_EQ(Value(store, "BrowserPath"), "/usr/bin/firefox");
    EXPECT_EQ(ReadFile(home / ".wendmar/jxurlredirector.conf"), "BrowserPath:/usr/bin/firefox\n");
    EXPECT_TRUE(Exists(home / "jxurlredirector.conf")) << "the home copy stays";
}

TEST(CJXRegistryFirstUse, ExistingFileIsLeftAlone)
{
    TempDir home;
    StHome useHome(home.Path());
    ASSERT_EQ(::mkdir((home / ".wendmar").c_str(), 0755), 0);
    WriteFile(home / ".wendmar/jxurlredirector.conf", "k:mine\n");
    WriteFile(home / "jxurlredirector.conf", "k:home\n");
    CJXRegistry store(CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationDefault, nullptr);
    EXPECT_TRUE(store.Init());
    EXPECT_EQ(Value(store, "k"), "mine");
}

TEST(CJXRegistryFirstUse, FailsWhenTheFolderCannotBeMade)
{
    TempDir home;
    StHome useHome(home / "missing-home");
    CJXRegistry store(CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationDefault, nullptr);
    EXPECT_FALSE(store.Init());
    EXPECT_EQ(Str(store.GetLastError()), "The configuration file <" + (home / "missing-home/.wendmar/jxurlredirector.conf")
                                             + "> did not exist and could not be created.");
}

TEST(GetAppDir, FromSettingsOrProgramPath)
{
    TempDir dir;
    StKeepWorkingDirectory keep;
    ASSERT_EQ(::mkdir((dir / "install").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "bin").c_str(), 0755), 0);
    WriteFile(dir / "system.conf", "ApplicationDirectory:" + (dir / "install") + "\n");
    CJXRegistry settings(CJXRegistryInd::kClientProductWide, CJXRegistryInd::kLocationSystem,
                         (dir / "system.conf").c_str());
    ASSERT_TRUE(settings.Init());

    CJXString found;
    GetAppDir(found, S(dir / "bin/program"), &settings);
    EXPECT_EQ(Str(found), (dir / "install") + "/");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir / "install"));

    GetAppDir(found, S(dir / "bin/program"), nullptr);
    EXPECT_EQ(Str(found), (dir / "bin") + "/");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir / "bin"));

    GetAppDir(found, S("program"), nullptr);
    EXPECT_EQ(Str(found), (dir / "bin") + "/") << "no folder in the path: the working directory";

    CJXRegistry empty(CJXRegistryInd::kClientProductWide, CJXRegistryInd::kLocationSystem, (dir / "none").c_str());
    GetAppDir(found, S(dir / "missing/program"), &empty);
    EXPECT_EQ(Str(found), (dir / "missing") + "/") << "a folder that cannot be entered is taken as written";
}
