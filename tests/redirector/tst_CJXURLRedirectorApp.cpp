// The application object in-process: one CJXURLRedirectorApp at a time, each built from its own
// command line and answered by the box driver.
#include "CJXURLRedirectorApp.h"
#include "CWNQtDlg.h"
#include "JXBoxDriver.h"
#include "JXTestCommandLine.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives each test its own home directory and at most one application object, made by Start. Qt
// supports a single application object per process, so the old one has to go before the next is
// built.
class RedirectorAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = getenv("HOME") ? getenv("HOME") : "";
        setenv("HOME", m_home.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        // The windows are counted while the application still exists, because widgets must not
        // outlive it.
        EXPECT_TRUE(JXTest::VisibleTopLevelWidgets().isEmpty()) << "a window was left open";
        m_app.reset();
        setenv("HOME", m_oldHome.c_str(), 1);
    }
    // Replaces the running application with one built from the given words; the reference it
    // returns is good until the next Start or m_app.reset.
    CJXURLRedirectorApp& Start(std::vector<std::string> words)
    {
        // The application goes before its command line is replaced, since Qt's application object
        // keeps referring to argc and argv.
        m_app.reset();
        m_commandLine = std::make_unique<JXTest::CJXTestCommandLine>(std::move(words));
        m_app = std::make_unique<CJXURLRedirectorApp>(m_commandLine->Argc(), m_commandLine->Argv());
        return *m_app;
    }

    QTemporaryDir m_home;
    std::string m_oldHome;
    // Declared before m_app and so destroyed after it, which keeps argc and argv alive for as long
    // as the application needs them.
    std::unique_ptr<JXTest::CJXTestCommandLine> m_commandLine;
    std::unique_ptr<CJXURLRedirectorApp> m_app;
};

// The expected version text is spelled out, so a new version, build or year in the program has to
// be entered here as well.
QString VersionText()
{
    return QStringLiteral("7.2.1 Build 01 (Linux/x64)\nCopyright (c) 2026 Corvanta. All rights reserved.");
}
}

TEST_F(RedirectorAppTest, CommandLinkMatchesExactlyOrWithOneSlash)
{
    struct Row { const char* name; const char* link; bool matches; };
    const Row rows[] = {
        {"exact", "jxstudio://config", true},
        {"one slash", "jxstudio://config/", true},
        {"two slashes", "jxstudio://config//", false},
        {"upper case", "JXSTUDIO://CONFIG", false},
        {"prefix only", "jxstudio://confi", false},
        {"longer", "jxstudio://configx", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJXURLRedirectorApp& app = Start({row.link});
        EXPECT_EQ(app.BrowserIndHLinkMatch(QStringLiteral("jxstudio://config")), row.matches);
        m_app.reset();
    }
}

// The key is a fixed text followed by the numeric user id, so for user 1000 it ends in _1000 and
// two users get different keys.
TEST_F(RedirectorAppTest, MailboxKeyCarriesTheUserId)
{
    CJXURLRedirectorApp& app = Start({"jxstudio://print_version"});
    EXPECT_EQ(app.GetSharedMemKey(), QStringLiteral("fmnvggkwzmvqral_706284_") + QString::number(getuid()));
}

TEST_F(RedirectorAppTest, LinkIsTheFirstArgumentAndFurtherOnesAreIgnored)
{
    CJXURLRedirectorApp& app = Start({"jxstudio://a:1//p/dfct?id=1", "second", "third"});
    EXPECT_STREQ(reinterpret_cast<const char*>(app.GetLink().GetBufferPtr()), "jxstudio://a:1//p/dfct?id=1");
}

// The lone byte E9 is not valid UTF-8. It is read as the Latin-1 letter and stored as the UTF-8
// pair C3 A9.
TEST_F(RedirectorAppTest, LinkOfLatin1BytesIsTakenByTheUndeclaredEncodingRule)
{
    CJXURLRedirectorApp& app = Start({"jxstudio://h:1//caf\xe9/home"});
    EXPECT_STREQ(reinterpret_cast<const char*>(app.GetLink().GetBufferPtr()), "jxstudio://h:1//caf\xc3\xa9/home");
}

// Qt takes its own options out of the argument list while the application is constructed. Reading
// the link before that would yield -platform.
TEST_F(RedirectorAppTest, QtOptionsAreRemovedBeforeTheLinkIsTaken)
{
    CJXURLRedirectorApp& app = Start({"-platform", "offscreen", "jxstudio://print_version"});
    EXPECT_STREQ(reinterpret_cast<const char*>(app.GetLink().GetBufferPtr()), "jxstudio://print_version");
}

TEST_F(RedirectorAppTest, PrintVersionShowsTheVersionBox)
{
    for (const char* link : {"jxstudio://print_version", "jxstudio://print_version/"}) {
        SCOPED_TRACE(link);
        CJXURLRedirectorApp& app = Start({link});
        JXTest::CJXBoxDriver driver;
        // The answer is prepared before HandleHLink, because a modal box holds up that call until
        // it is closed.
        driver.AnswerButton(QMessageBox::Ok);
        app.HandleHLink();
        ASSERT_EQ(driver.Boxes().size(), 1);
        const JXTest::BoxRecord& box = driver.Boxes().front();
        EXPECT_EQ(box.title, QStringLiteral("Corvanta URL Redirector"));
        EXPECT_EQ(box.text, VersionText());
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(box.defaultButton, QStringLiteral("OK"));
        m_app.reset();
    }
}

TEST_F(RedirectorAppTest, VersionTextHasReleaseBuildAndRightsLines)
{
    CJXURLRedirectorApp& app = Start({});
    QString text;
    app.GetVersionStr(text);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    // exactMatch needs the whole line to fit, so extra text at either end fails. The build always
    // has two digits, as in Build 01.
    EXPECT_TRUE(QRegExp(QStringLiteral("\\d+\\.\\d+\\.\\d+ Build \\d\\d \\(Linux/x64\\)")).exactMatch(lines[0])) << lines[0].toStdString();
    EXPECT_FALSE(lines[1].isEmpty());
}

TEST_F(RedirectorAppTest, PrintDebugShowsTheDiagnosticTextInOrder)
{
    for (bool withUser : {true, false}) {
        SCOPED_TRACE(withUser ? "USER set" : "USER unset");
        const char* oldUser = getenv("USER");
        // Copied before USER is changed, because the pointer from getenv may not survive that.
        const std::string savedUser = oldUser ? oldUser : "";
        if (withUser)
            setenv("USER", "tester", 1);
        else
            unsetenv("USER");
        CJXURLRedirectorApp& app = Start({"jxstudio://print_debug"});
        JXTest::CJXBoxDriver driver;
        driver.AnswerButton(QMessageBox::Ok);
        app.HandleHLink();
        // USER is put back before the first ASSERT, which would leave the function and carry the
        // changed value into later tests.
        if (oldUser)
            setenv("USER", savedUser.c_str(), 1);
        else
            unsetenv("USER");
        ASSERT_EQ(driver.Boxes().size(), 1);
        QString expected = VersionText() + QStringLiteral("\n\nCurrent path: ") + QDir::currentPath() +
                           QStringLiteral("\nApp path: ") + QCoreApplication::applicationFilePath() +
                           QStringLiteral("\nSettings location: .wendmar/jxurlredirector.conf");
        // With USER unset the line is left out altogether, not shown with an empty name.
        if (withUser)
            expected += QStringLiteral("\nUser: tester");
        expected += QStringLiteral("\nMem key name: fmnvggkwzmvqral_706284_") + QString::number(getuid()) +
                    QStringLiteral("\nLink: jxstudio://print_debug");
        EXPECT_EQ(driver.Boxes().front().text, expected);
        EXPECT_EQ(driver.Boxes().front().title, QStringLiteral("Corvanta URL Redirector"));
        EXPECT_EQ(driver.Boxes().front().icon, QMessageBox::Information);
        m_app.reset();
    }
}

// The box uses plain text, so the tags in the first row appear as typed and are not taken as
// formatting. An empty message gets a general sentence, so the user never faces a blank box.
TEST_F(RedirectorAppTest, ErrorToUserIsOneCriticalBoxAndEmptyTextIsReplaced)
{
    struct Row { const char* name; QString given; QString shown; };
    const Row rows[] = {
        {"text", QStringLiteral("Something <b>failed</b>."), QStringLiteral("Something <b>failed</b>.")},
        {"empty", QString(), QStringLiteral("An unexpected error occurred.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJXURLRedirectorApp& app = Start({});
        JXTest::CJXBoxDriver driver;
        driver.AnswerButton(QMessageBox::Ok);
        app.DisplayErrorToUser(row.given);
        ASSERT_EQ(driver.Boxes().size(), 1);
        EXPECT_EQ(driver.Boxes().front().text, row.shown);
        EXPECT_EQ(driver.Boxes().front().icon, QMessageBox::Critical);
        EXPECT_EQ(driver.Boxes().front().title, QStringLiteral("Corvanta URL Redirector"));
        EXPECT_EQ(driver.Boxes().front().textFormat, Qt::PlainText);
        m_app.reset();
    }
}

TEST_F(RedirectorAppTest, BoxesAndDialogsCarryTheProgramsIcon)
{
    CJXURLRedirectorApp& app = Start({"jxstudio://config"});
    app.SetAppIcon();
    // Both sides are converted to the same pixel format, because images in different formats would
    // not compare equal.
    const QImage expected = QImage(QStringLiteral(":/jxurlredirector")).convertToFormat(QImage::Format_ARGB32);
    // A resource that could not be loaded gives an image of size 0 by 0, so this also stops the
    // test before it compares two empty images.
    ASSERT_EQ(expected.size(), QSize(16, 16));
    EXPECT_EQ(QApplication::windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), expected);
    EXPECT_FALSE(CWNQtDlg::mgAppIcon.isNull());

    // A plain message box and the preference dialog, as the program shows them.
    QList<QImage> shown;
    // Takes the icon while the window is open; afterwards the widget may be gone.
    auto record = [&shown](QWidget* modal) {
        shown.append(modal->windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32));
    };
    JXTest::CJXBoxDriver driver;
    // Answers are used in the order they are queued: this one for the error box, the next for the
    // preference dialog that the configuration link opens.
    driver.AnswerWith([&record](QWidget* modal) {
        record(modal);
        static_cast<QDialog*>(modal)->done(QDialog::Accepted);
    });
    driver.AnswerWith([&record](QWidget* modal) {
        record(modal);
        // The qualified name calls the base class directly and passes by any reject of the
        // dialog's own, so the window simply closes.
        static_cast<QDialog*>(modal)->QDialog::reject();
    });
    app.DisplayErrorToUser(QStringLiteral("x"));
    app.HandleHLink();
    ASSERT_EQ(driver.Boxes().size(), 2);
    EXPECT_EQ(driver.Boxes().at(0).className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(driver.Boxes().at(1).className, QStringLiteral("CJXQtConfigDlg"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0), expected) << "the box";
    EXPECT_EQ(shown.at(1), expected) << "the dialog";
    // Both icons are static and outlive the application object, so they are cleared for the tests
    // that follow.
    QApplication::setWindowIcon(QIcon());
    CWNQtDlg::mgAppIcon = QIcon();
}

// When the plugin folder does not exist, the list must stay as it was, or Qt would be left without
// a place to find its plugins.
TEST(PluginLibraryPath, MissingFolderKeepsQtsOwnPaths)
{
    const QStringList before = QCoreApplication::libraryPaths();
    CJXQtSetPluginLibraryPath::SetPluginLibraryPath(QStringLiteral("/nonexistent-jx-install/"));
    EXPECT_EQ(QCoreApplication::libraryPaths(), before);
}

TEST(PluginLibraryPath, ExistingFolderBecomesTheOnlyPath)
{
    QTemporaryDir install;
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("qtplugins/64")));
    const QStringList before = QCoreApplication::libraryPaths();
    // The folder is passed with its closing slash, and qtplugins/64 below it becomes the single
    // entry, replacing the earlier paths.
    CJXQtSetPluginLibraryPath::SetPluginLibraryPath(install.path() + QLatin1Char('/'));
    EXPECT_EQ(QCoreApplication::libraryPaths(), QStringList{QDir::cleanPath(install.path() + QStringLiteral("/qtplugins/64"))});
    // The list belongs to the process. The check above is an EXPECT, so this line is reached even
    // when it fails.
    QCoreApplication::setLibraryPaths(before);
}

TEST(ApplicationDirectory, ReadFromTheSystemSettingsFile)
{
    struct Row { const char* name; const char* contents; const char* directory; };
    // What follows the last slash is cut off: /opt/corvanta/bin/jxclient gives /opt/corvanta/bin/.
    // A value without a slash is kept whole and gets one at the end.
    const Row rows[] = {
        {"directory with slash", "ApplicationDirectory:/opt/corvanta/\n", "/opt/corvanta/"},
        {"program path", "Other:1\nApplicationDirectory:/opt/corvanta/bin/jxclient\n", "/opt/corvanta/bin/"},
        {"no separator", "ApplicationDirectory:corvanta\n", "corvanta/"},
        {"key missing", "Other:/x/\n", ""},
        {"empty value", "ApplicationDirectory:\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QByteArray path = (dir.path() + QStringLiteral("/jxclient.conf")).toLocal8Bit();
        FILE* file = fopen(path.constData(), "w");
        ASSERT_NE(file, nullptr);
        fputs(row.contents, file);
        // Closing writes out the buffered text; before that the reader could find an empty file.
        fclose(file);
        // The old text shows that the result is overwritten even when the key is missing or its
        // value is empty.
        CJXString out("stale");
        CJXURLRedirectorApp::GetApplicationDirectoryFrom(CJXString(path.constData()), out);
        EXPECT_STREQ(reinterpret_cast<const char*>(out.GetBufferPtr()), row.directory);
    }
}

// Unlike loading the user's preferences, asking for this directory must not create the file it
// looks for.
TEST(ApplicationDirectory, MissingFileGivesAnEmptyDirectoryAndCreatesNothing)
{
    QTemporaryDir dir;
    const QByteArray path = (dir.path() + QStringLiteral("/jxclient.conf")).toLocal8Bit();
    CJXString out("stale");
    CJXURLRedirectorApp::GetApplicationDirectoryFrom(CJXString(path.constData()), out);
    EXPECT_EQ(out.GetLength(), 0u);
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(path)));
}

TEST_F(RedirectorAppTest, WillAskServerOnlyForAServerLinkOnTheWebRoad)
{
    // Only the answer to "start the cipher library early?": a wrong yes costs a little work, a wrong
    // no a little time, so the rows pin both ways.
    const QByteArray browser = QFile::encodeName(m_home.path() + QStringLiteral("/browser"));
    {
        QFile file(QString::fromLocal8Bit(browser));
        // An empty file will do as the browser, since only its presence as a readable file counts.
        // The inner block closes it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Row { const char* name; const char* prefs; const char* link; bool asks; };
    // The rows keep only pointers into these three strings, so the strings have to outlive the
    // table.
    const std::string web = "openpref:2\nbrowserloc:" + browser.toStdString() + "\n";
    const std::string native = "openpref:1\nclientloc:" + browser.toStdString() + "\n";
    const std::string missingBrowser = "openpref:2\nbrowserloc:" + browser.toStdString() + ".gone\n";
    // Yes needs three things: the web choice, a usable browser, and a link that is none of the
    // program's own commands. The text is not checked further, so even the words not a link give
    // yes.
    const Row rows[] = {
        {"web road", web.c_str(), "jxstudio://127.0.0.1:5000//Project/dfct?recordID=42", true},
        {"web road, any text", web.c_str(), "not a link", true},
        {"configuration link", web.c_str(), "jxstudio://config", false},
        {"configuration link with slash", web.c_str(), "jxstudio://config/", false},
        {"version link", web.c_str(), "jxstudio://print_version", false},
        {"debug link", web.c_str(), "jxstudio://print_debug/", false},
        {"native road", native.c_str(), "jxstudio://127.0.0.1:5000//Project/dfct?recordID=42", false},
        {"road not chosen", "", "jxstudio://127.0.0.1:5000//Project/dfct?recordID=42", false},
        {"browser missing", missingBrowser.c_str(), "jxstudio://127.0.0.1:5000//Project/dfct?recordID=42", false},
        {"no link", web.c_str(), nullptr, false},
    };
    ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral(".wendmar")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile prefs(m_home.path() + QStringLiteral("/.wendmar/jxurlredirector.conf"));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        prefs.write(row.prefs);
        // Closing flushes the text to disk, where WillAskServer reads it.
        prefs.close();
        std::vector<std::string> words;
        // A null link stands for a command line with no argument; a string must not be built from
        // a null pointer.
        if (row.link != nullptr)
            words.push_back(row.link);
        JXTest::CJXTestCommandLine commandLine(words);
        // The question is put without any application object, just from the arguments and the
        // stored preferences.
        EXPECT_EQ(CJXURLRedirectorApp::WillAskServer(commandLine.Argc(), commandLine.Argv()), row.asks);
    }
}
