/*
 * Runs the preferences object against real files: the fixture points HOME at a temporary
 * directory, and the tests compare the getters and the exact bytes of the stored file. Loading
 * tests write the file first and then call InitFromReg; saving tests use the setters and then
 * FlushToReg. Checks that depend on file permissions go through AsOrdinaryUser, since root passes
 * them regardless of the mode bits. HOME belongs to the whole process, so these tests cannot run
 * side by side in threads.
 */
#include "CJXRUserPrefs.h"

#include "JXTestStrings.h"
#include "JXUnprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using JXTest::Bytes;

namespace
{
// IsValid's reason is compared whole with these three texts, so a change of wording in the program
// has to be made here too.
const std::string kClientMessage =
    "Choose a valid Corvanta Client executable to launch if there is no open client to handle the link.";
const std::string kOpenPrefMessage = "Choose how the link should be handled.";
const std::string kBrowserMessage = "Choose to a valid Web browser to use to handle the http:// link.";

// Runs the check as a user without special rights over files: as root, in a child that has given them up
// and owns the test's home.
bool AsOrdinaryUser(const std::string& home, const std::function<bool()>& check)
{
    // Ownership is handed over before the check starts, or the unprivileged user could be kept out
    // of the temporary home.
    if (!JXTest::GiveToUnprivileged(home))
        return false;
    // The verdict travels as text, and empty text means success. As root the check runs in another
    // process, so whatever it changes in captured variables does not come back; only this text and
    // changes to files do.
    const std::string failure = JXTest::RunUnprivileged([&] { return check() ? std::string() : "check failed"; });
    if (!failure.empty())
        std::fprintf(stderr, "%s\n", failure.c_str());
    return failure.empty();
}

// Preferences whose offered client path is a file of the test's own.
class TestPrefs : public CJXRUserPrefs
{
public:
    // Without an argument the offered path is empty, which means there is no client to fall back
    // on.
    explicit TestPrefs(std::string fallback = std::string()) : m_fallback(std::move(fallback)) {}

protected:
    // Loading takes this path when the stored clientloc is missing or cannot be read, so
    // overriding it keeps the results independent of what is installed on the machine.
    CJXString GetFallbackClientPath() const override { return CJXString(m_fallback.c_str()); }

private:
    std::string m_fallback;
};

// The framework builds a new fixture for each test, so files and modes left by one test do not
// reach the next. Rows inside one table test do share a home.
class UserPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // The value is copied at once, because the pointer from getenv may no longer hold after
        // the setenv below. An unset HOME is remembered as empty text.
        m_oldHome = getenv("HOME") ? getenv("HOME") : "";
        setenv("HOME", Home().c_str(), 1);
        m_fallbackClient = Home() + "/bin/jxclient";
        m_otherClient = Home() + "/bin/otherclient";
        m_browser = Home() + "/bin/browser";
        QDir().mkpath(QString::fromStdString(Home() + "/bin"));
        // The three files get no execute permission, and the tests still expect them to count as
        // valid programs: being a readable file is enough.
        for (const std::string& path : {m_fallbackClient, m_otherClient, m_browser})
            WriteFile(path, "#!/bin/sh\n");
    }
    void TearDown() override { setenv("HOME", m_oldHome.c_str(), 1); }

    std::string Home() const { return m_home.path().toStdString(); }
    std::string PrefsFile() const { return Home() + "/.wendmar/jxurlredirector.conf"; }

    // A failed ASSERT here leaves only this helper, not the calling test, which runs on with the
    // failure recorded.
    static void WriteFile(const std::string& path, const std::string& text)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    // Returns a marker for a file that cannot be opened, so that a missing file and an empty one
    // give different results; the first-run test depends on this.
    static std::string ReadFile(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }
    void WritePrefs(const std::string& text)
    {
        // QFile does not create parent folders, so the folder has to be there before the file is
        // opened.
        QDir().mkpath(QString::fromStdString(Home() + "/.wendmar"));
        WriteFile(PrefsFile(), text);
    }

    // Deletes the directory when the fixture is destroyed, which is after TearDown has put HOME
    // back.
    QTemporaryDir m_home;
    std::string m_oldHome;
    std::string m_fallbackClient;
    std::string m_otherClient;
    std::string m_browser;
};
}

// Before loading, the open preference is 0, which means nothing has been chosen; InitFromReg turns
// a missing choice into 1. The location is relative to the home directory.
TEST_F(UserPrefsTest, DefaultsBeforeLoading)
{
    CJXRUserPrefs prefs;
    EXPECT_EQ(prefs.GetLinkOpenPref(), 0);
    EXPECT_EQ(Bytes(prefs.GetClientPath()), "");
    EXPECT_EQ(prefs.GetDefaultClientTimeout(), 2000);
    EXPECT_EQ(Bytes(prefs.GetBrowserPath()), "");
    CJXString location;
    EXPECT_EQ(Bytes(prefs.GetPrefsLocStr(location)), ".wendmar/jxurlredirector.conf");
    EXPECT_EQ(prefs.GetAppName(), QStringLiteral("Corvanta URL Redirector"));
}

// With no file at all, loading creates an empty one and does not use the offered client, even
// though it is readable. The choice becomes 1 in memory only, so IsValid looks for a client path,
// finds it empty and gives the client message.
TEST_F(UserPrefsTest, FirstRunCreatesAnEmptyFileAndAsksForTheClient)
{
    TestPrefs prefs(m_fallbackClient);
    prefs.InitFromReg();
    EXPECT_EQ(prefs.GetLinkOpenPref(), 1) << "a missing choice counts as the native client";
    EXPECT_EQ(Bytes(prefs.GetClientPath()), "") << "nothing was read, so nothing is offered";
    EXPECT_EQ(prefs.GetDefaultClientTimeout(), 2000);
    EXPECT_EQ(Bytes(prefs.GetBrowserPath()), "");
    EXPECT_EQ(ReadFile(PrefsFile()), "");
    CJXString reason;
    EXPECT_FALSE(prefs.IsValid(&reason));
    EXPECT_EQ(Bytes(reason), kClientMessage);
}

// The folder .wendmar does not exist yet, so the values can only come from the file directly in
// the home directory. The choice is 2, so the empty client path does not make the result invalid.
TEST_F(UserPrefsTest, FileOfTheSameNameInTheHomeDirectoryIsCopiedOnFirstUse)
{
    WriteFile(Home() + "/jxurlredirector.conf", "openpref:2\nbrowserloc:" + m_browser + "\n");
    TestPrefs prefs;
    prefs.InitFromReg();
    EXPECT_EQ(prefs.GetLinkOpenPref(), 2);
    EXPECT_EQ(Bytes(prefs.GetBrowserPath()), m_browser);
    EXPECT_TRUE(prefs.IsValid(nullptr));
}

// Pins what InitFromReg reads from a given file and whether it writes the file back. In these rows
// the file is rewritten just when an offered client takes the place of an unusable one; corrected
// numbers alone stay in memory.
TEST_F(UserPrefsTest, LoadingTable)
{
    struct Row
    {
        const char* name;
        std::string file;
        // False offers a path where no file exists, so no replacement can take place.
        bool fallbackReadable;
        int openPref;
        std::string client;
        int timeout;
        std::string browser;
        std::string fileAfter;  // empty: unchanged
    };
    const std::string browser = m_browser;
    const std::string fallback = m_fallbackClient;
    const std::string other = m_otherClient;
    // In the first row openpref is missing: the getter gives 1, but the rewritten file says
    // openpref:0, so the unmade choice stays visible on disk. A missing time-out gives 2000; the
    // texts soon, 0 and -30 give 1000; 99999999999 is cut to 99000. A file with only empty lines
    // counts as holding no values, so the client stays empty despite a readable offer.
    const Row rows[] = {
        {"only browserloc, offered client readable", "browserloc:" + browser + "\n", true, 1, fallback, 2000, browser,
         "openpref:0\ndefaultclienttimeout:2000\nclientloc:" + fallback + "\nbrowserloc:" + browser + "\n"},
        {"only browserloc, no offered client", "browserloc:" + browser + "\n", false, 1, "", 2000, browser, ""},
        {"readable clientloc is kept", "openpref:1\nclientloc:" + other + "\n", true, 1, other, 2000, "", ""},
        {"missing clientloc file is replaced", "openpref:2\nclientloc:/nonexistent/client\n", true, 2, fallback, 2000, "",
         "openpref:2\ndefaultclienttimeout:2000\nclientloc:" + fallback + "\nbrowserloc:\n"},
        {"openpref 3 reads as 1 and stays 3 in the file", "openpref:3\nclientloc:" + other + "\n", true, 1, other, 2000,
         "", ""},
        {"openpref without a number", "openpref:native\nclientloc:" + other + "\n", true, 1, other, 2000, "", ""},
        {"web browser", "openpref:2\nclientloc:" + other + "\nbrowserloc:" + browser + "\n", true, 2, other, 2000,
         browser, ""},
        {"time-out in range", "clientloc:" + other + "\ndefaultclienttimeout:5000\n", true, 1, other, 5000, "", ""},
        {"non-numeric time-out", "clientloc:" + other + "\ndefaultclienttimeout:soon\n", true, 1, other, 1000, "", ""},
        {"zero time-out", "clientloc:" + other + "\ndefaultclienttimeout:0\n", true, 1, other, 1000, "", ""},
        {"negative time-out", "clientloc:" + other + "\ndefaultclienttimeout:-30\n", true, 1, other, 1000, "", ""},
        {"huge time-out", "clientloc:" + other + "\ndefaultclienttimeout:99999999999\n", true, 1, other, 99000, "", ""},
        {"only empty lines", "\n\n", true, 1, "", 2000, "", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Truncates what the row before left, including a file that loading had rewritten.
        WritePrefs(row.file);
        TestPrefs prefs(row.fallbackReadable ? fallback : Home() + "/bin/absent");
        prefs.InitFromReg();
        EXPECT_EQ(prefs.GetLinkOpenPref(), row.openPref);
        EXPECT_EQ(Bytes(prefs.GetClientPath()), row.client);
        EXPECT_EQ(prefs.GetDefaultClientTimeout(), row.timeout);
        EXPECT_EQ(Bytes(prefs.GetBrowserPath()), row.browser);
        // Compares the bytes on disk, so an unwanted rewrite shows up even when the getters are
        // right.
        EXPECT_EQ(ReadFile(PrefsFile()), row.fileAfter.empty() ? row.file : row.fileAfter);
    }
}

TEST_F(UserPrefsTest, ClientPathThatExistsButIsNotReadableIsReplaced)
{
    // Mode 0 leaves the file in place but unreadable, so a test for mere existence would wrongly
    // keep this path.
    ASSERT_EQ(chmod(m_otherClient.c_str(), 0), 0);
    WritePrefs("openpref:1\nclientloc:" + m_otherClient + "\n");
    const std::string fallback = m_fallbackClient;
    EXPECT_TRUE(AsOrdinaryUser(Home(), [fallback] {
        TestPrefs prefs(fallback);
        prefs.InitFromReg();
        if (Bytes(prefs.GetClientPath()) == fallback)
            return true;
        // The caller learns only that the check failed, so the path found is printed here.
        std::fprintf(stderr, "client path: %s\n", Bytes(prefs.GetClientPath()).c_str());
        return false;
    }));
}

// The file is checked between saving and loading, so two errors that cancel each other, such as
// two swapped keys, cannot pass. It holds the four values in a fixed order, one to a line.
TEST_F(UserPrefsTest, StoredPreferencesLoadBackEqual)
{
    TestPrefs stored;
    stored.SetLinkOpenPref(2);
    stored.SetClientPath(CJXString(m_otherClient.c_str()));
    stored.SetDefaultClientTimeout(7000);
    stored.SetBrowserPath(CJXString(m_browser.c_str()));
    CJXString error;
    ASSERT_TRUE(stored.FlushToReg(&error)) << Bytes(error);
    EXPECT_EQ(ReadFile(PrefsFile()), "openpref:2\ndefaultclienttimeout:7000\nclientloc:" + m_otherClient +
                                         "\nbrowserloc:" + m_browser + "\n");
    TestPrefs loaded;
    loaded.InitFromReg();
    EXPECT_TRUE(CJXRUserPrefs::IsEqualTo(stored, loaded));
}

TEST_F(UserPrefsTest, FailedSaveSaysSoAndKeepsTheValuesInMemory)
{
    // A folder where the file should be fails for every user, root included.
    QDir().mkpath(QString::fromStdString(PrefsFile()));
    TestPrefs prefs;
    prefs.SetLinkOpenPref(1);
    prefs.SetClientPath(CJXString(m_otherClient.c_str()));
    CJXString error;
    EXPECT_FALSE(prefs.FlushToReg(&error));
    const std::string start = "There was a problem saving your preferences. ";
    // Compares only the opening words, because the reason that follows depends on the system.
    EXPECT_EQ(Bytes(error).compare(0, start.size(), start), 0) << Bytes(error);
    EXPECT_GT(error.GetLength(), start.size()) << "the store's own reason follows";
    EXPECT_EQ(Bytes(prefs.GetClientPath()), m_otherClient);
    // The error text is optional: a null pointer still gives the failed result.
    EXPECT_FALSE(prefs.FlushToReg(nullptr));
}

// File and folder are both read-only here. A read-only folder alone does not stop a save, as
// WritableFileInAReadOnlyFolderIsSaved shows.
TEST_F(UserPrefsTest, SaveIntoAReadOnlyFolderFails)
{
    WritePrefs("");
    ASSERT_EQ(chmod(PrefsFile().c_str(), 0444), 0);
    ASSERT_EQ(chmod((Home() + "/.wendmar").c_str(), 0555), 0);
    EXPECT_TRUE(AsOrdinaryUser(Home(), [] {
        TestPrefs prefs;
        prefs.SetLinkOpenPref(2);
        CJXString error;
        if (prefs.FlushToReg(&error))
            return false;
        std::fprintf(stderr, "error: %s\n", Bytes(error).c_str());
        // rfind with position 0 looks only at the start of the text, so this is a prefix test. The
        // value set before the failed save must still be in memory.
        return Bytes(error).rfind("There was a problem saving your preferences. ", 0) == 0 && prefs.GetLinkOpenPref() == 2;
    }));
    EXPECT_EQ(ReadFile(PrefsFile()), "") << "the file is as it was";
    // Write permission comes back so that the temporary directory can be removed with its
    // contents.
    chmod((Home() + "/.wendmar").c_str(), 0755);
}

// The open preference decides which path IsValid examines: 1 the client, 2 the browser, any other
// value neither. Native with client is therefore valid although its browser is missing.
TEST_F(UserPrefsTest, ValidityMessages)
{
    enum Path { Missing, File, Folder, LinkToFile, LinkToFolder };
    struct Row { const char* name; int openPref; Path client; Path browser; bool valid; std::string message; };
    // The value 3 is refused here because it comes from the setter; read from a file it would have
    // become 1. Links are followed, so a link to a file passes and a link to a folder fails.
    const Row rows[] = {
        {"not chosen", 0, File, File, false, kOpenPrefMessage},
        {"other value", 3, File, File, false, kOpenPrefMessage},
        {"native without client", 1, Missing, File, false, kClientMessage},
        {"native with client", 1, File, Missing, true, ""},
        {"native with a folder for the client", 1, Folder, File, false, kClientMessage},
        {"native with a link to the client", 1, LinkToFile, Missing, true, ""},
        {"native with a link to a folder", 1, LinkToFolder, File, false, kClientMessage},
        {"browser without browser", 2, File, Missing, false, kBrowserMessage},
        {"browser with browser", 2, Missing, File, true, ""},
        {"browser with a folder for the browser", 2, File, Folder, false, kBrowserMessage},
        {"browser with a link to a folder", 2, File, LinkToFolder, false, kBrowserMessage},
    };
    const std::string folder = Home() + "/a-folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string linkToFile = Home() + "/link-to-client";
    ASSERT_EQ(symlink(m_otherClient.c_str(), linkToFile.c_str()), 0);
    const std::string linkToFolder = Home() + "/link-to-folder";
    ASSERT_EQ(symlink(folder.c_str(), linkToFolder.c_str()), 0);
    auto pathOf = [&](Path path, const std::string& file) {
        switch (path) {
        case File: return file;
        case Folder: return folder;
        case LinkToFile: return linkToFile;
        case LinkToFolder: return linkToFolder;
        // Leaves the switch for the path below, where no file exists.
        case Missing: break;
        }
        return std::string("/nonexistent/program");
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXRUserPrefs prefs;
        prefs.SetLinkOpenPref(row.openPref);
        prefs.SetClientPath(CJXString(pathOf(row.client, m_otherClient).c_str()));
        prefs.SetBrowserPath(CJXString(pathOf(row.browser, m_browser).c_str()));
        // The starting text shows whether IsValid writes at all: a valid result must leave the
        // reason as it was.
        CJXString reason("unchanged");
        EXPECT_EQ(prefs.IsValid(&reason), row.valid);
        EXPECT_EQ(Bytes(reason), row.valid ? "unchanged" : row.message);
        EXPECT_EQ(prefs.IsValid(nullptr), row.valid);
        // These two look at their own path alone, whatever the open preference is.
        EXPECT_EQ(prefs.HasValidClientPath(), row.client == File || row.client == LinkToFile);
        EXPECT_EQ(prefs.HasValidBrowserPath(), row.browser == File || row.browser == LinkToFile);
    }
}

// The base keeps its default time-out of 2000, which the first row sets explicitly. Each later row
// changes one value, so a comparison that skips a field fails in exactly one row.
TEST_F(UserPrefsTest, IsEqualToComparesAllFourByteForByte)
{
    CJXRUserPrefs base;
    base.SetLinkOpenPref(1);
    base.SetClientPath(CJXString("/a/Client"));
    base.SetBrowserPath(CJXString("/b"));
    struct Row { const char* name; int openPref; const char* client; int timeout; const char* browser; bool equal; };
    const Row rows[] = {
        {"same", 1, "/a/Client", 2000, "/b", true},
        {"open preference", 2, "/a/Client", 2000, "/b", false},
        {"client case", 1, "/a/client", 2000, "/b", false},
        {"time-out", 1, "/a/Client", 2001, "/b", false},
        {"browser", 1, "/a/Client", 2000, "/b/", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXRUserPrefs other;
        other.SetLinkOpenPref(row.openPref);
        other.SetClientPath(CJXString(row.client));
        other.SetDefaultClientTimeout(row.timeout);
        other.SetBrowserPath(CJXString(row.browser));
        EXPECT_EQ(CJXRUserPrefs::IsEqualTo(base, other), row.equal);
        // The comparison has to give the same answer with its arguments exchanged.
        EXPECT_EQ(CJXRUserPrefs::IsEqualTo(other, base), row.equal);
    }
}

// No new file can be made beside the old one here, so the save has to succeed by writing into the
// existing file.
TEST_F(UserPrefsTest, WritableFileInAReadOnlyFolderIsSaved)
{
    WritePrefs("openpref:1\n");
    ASSERT_EQ(chmod((Home() + "/.wendmar").c_str(), 0555), 0);
    const std::string browser = m_browser;
    EXPECT_TRUE(AsOrdinaryUser(Home(), [browser] {
        TestPrefs prefs;
        prefs.SetLinkOpenPref(2);
        prefs.SetBrowserPath(CJXString(browser.c_str()));
        CJXString error;
        if (prefs.FlushToReg(&error))
            return true;
        std::fprintf(stderr, "error: %s\n", Bytes(error).c_str());
        return false;
    }));
    chmod((Home() + "/.wendmar").c_str(), 0755);
    // The object was never loaded, so its defaults replace what the file held: time-out 2000 and
    // an empty client path.
    EXPECT_EQ(ReadFile(PrefsFile()), "openpref:2\ndefaultclienttimeout:2000\nclientloc:\nbrowserloc:" + m_browser + "\n");
}

// Paths another program stored in its own encoding are bytes for the file system, and stay so.
TEST_F(UserPrefsTest, PathsThatAreNotUTF8ComeBackByteForByte)
{
    // The single byte E9 at the end is not valid UTF-8, so a conversion through Unicode text on
    // the way would change it.
    const std::string folder = Home() + "/jos\xE9";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string client = folder + "/client";
    const std::string browser = folder + "/browser";
    // Qt would take the name as UTF-8: the C library takes its bytes.
    FILE* made = std::fopen(client.c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    WritePrefs("openpref:2\nclientloc:" + client + "\nbrowserloc:" + browser + "\n");
    TestPrefs prefs;
    prefs.InitFromReg();
    // The client file was created above, so it is readable and is not replaced. The browser file
    // was not, and its path still comes back: loading does not check it.
    EXPECT_EQ(Bytes(prefs.GetClientPath()), client);
    EXPECT_EQ(Bytes(prefs.GetBrowserPath()), browser);
    prefs.SetDefaultClientTimeout(3000);
    CJXString error;
    ASSERT_TRUE(prefs.FlushToReg(&error)) << Bytes(error);
    EXPECT_EQ(ReadFile(PrefsFile()),
              "openpref:2\ndefaultclienttimeout:3000\nclientloc:" + client + "\nbrowserloc:" + browser + "\n");
}

// The four values are saved at once: a flush killed at any moment leaves all old or all new values,
// and the next flush leaves nothing beside the file.
TEST_F(UserPrefsTest, KilledFlushLeavesAllOldOrAllNewValues)
{
    struct Generation
    {
        int openPref;
        std::string client;
        int timeout;
        std::string browser;
    };
    // The two sets differ in each of the four values, so any mixture of old and new matches
    // neither expected file.
    const Generation generations[2] = {{1, m_otherClient, 3000, m_browser}, {2, m_fallbackClient, 4000, m_otherClient}};
    auto fileOf = [](const Generation& g) {
        return "openpref:" + std::to_string(g.openPref) + "\ndefaultclienttimeout:" + std::to_string(g.timeout) +
               "\nclientloc:" + g.client + "\nbrowserloc:" + g.browser + "\n";
    };
    auto flush = [](const Generation& g) {
        TestPrefs prefs;
        prefs.SetLinkOpenPref(g.openPref);
        prefs.SetClientPath(CJXString(g.client.c_str()));
        prefs.SetDefaultClientTimeout(g.timeout);
        prefs.SetBrowserPath(CJXString(g.browser.c_str()));
        return prefs.FlushToReg(nullptr);
    };
    // A complete file has to exist before the first kill, or that round would have no old state to
    // find.
    ASSERT_TRUE(flush(generations[0]));
    ASSERT_EQ(ReadFile(PrefsFile()), fileOf(generations[0]));
    const int kRounds = 30;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        // This check guards the kill below: a failed fork gives -1, which kill takes as every
        // process it may signal.
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The loop has no end, so the child never returns into the test framework; only the
            // signal stops it.
            for (unsigned int i = 1;; ++i)
                flush(generations[i % 2]);
        }
        // Kill points spread over a few flushes of the child.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 397 * round));
        // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up. The delay
        // above runs from 500 microseconds in round 0 to 500 + 397 * 29 = 12013 in round 29.
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting first makes sure that the child is gone and cannot still be writing when the
        // file is read.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = ReadFile(PrefsFile());
        EXPECT_TRUE(now == fileOf(generations[0]) || now == fileOf(generations[1])) << now;
    }
    // One undisturbed flush must both store its values and remove what the killed ones left in the
    // folder.
    ASSERT_TRUE(flush(generations[1]));
    EXPECT_EQ(ReadFile(PrefsFile()), fileOf(generations[1]));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Home() + "/.wendmar"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"jxurlredirector.conf"}) << "no leftovers of the killed flushes";
}
