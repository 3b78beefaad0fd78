// The native road in process: the application object hands a link to a running client through the mailbox
// or starts the client, and shows every failure in one critical box. Each test uses its own mailbox key.
#include "CJXURLRedirectorApp.h"

#include "JXBoxDriver.h"
#include "JXTestCommandLine.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const std::string kClientStandin = JX_STANDIN_DIR "/standin_nativeclient";

void RemoveLeftover(const QString& key)
{
    QSharedMemory leftover(key);
    if (leftover.attach())
        leftover.detach();
}

QByteArray SegmentText(const QString& key)
{
    QSharedMemory segment(key);
    if (!segment.attach())
        return QByteArray("<no segment>");
    segment.lock();
    const QByteArray text(static_cast<const char*>(segment.constData()));
    segment.unlock();
    segment.detach();
    return text;
}

bool IsBareStamp(const QByteArray& text)
{
    if (text.size() != 17)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

class NativeRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        static std::atomic<int> next{0};
        m_key = QStringLiteral("jxtest_nativeroad_%1_%2").arg(getpid()).arg(next++);
        RemoveLeftover(m_key);
        m_record = m_home.path() + QStringLiteral("/record");
        qputenv("JX_NATIVECLIENT_RECORD", m_record.toLocal8Bit());
        SetPrefs("openpref:1\nclientloc:" + kClientStandin + "\ndefaultclienttimeout:1000\n");
    }
    void TearDown() override
    {
        EXPECT_TRUE(JXTest::VisibleTopLevelWidgets().isEmpty()) << "a window was left open";
        m_app.reset();
        if (m_claimer.state() != QProcess::NotRunning) {
            m_claimer.kill();
            m_claimer.waitForFinished(5000);
        }
        RemoveLeftover(m_key);
        qunsetenv("JX_NATIVECLIENT_RECORD");
        qputenv("HOME", m_oldHome);
    }

    void SetPrefs(const std::string& text)
    {
        QDir().mkpath(m_home.path() + QStringLiteral("/.wendmar"));
        QFile file(m_home.path() + QStringLiteral("/.wendmar/jxurlredirector.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.c_str());
    }

    CJXURLRedirectorApp& Start(const std::string& link)
    {
        m_app.reset();
        m_commandLine = std::make_unique<JXTest::CJXTestCommandLine>(std::vector<std::string>{link});
        m_app = std::make_unique<CJXURLRedirectorApp>(m_commandLine->Argc(), m_commandLine->Argv());
        m_app->GetSharedMem().SetKey(m_key);
        return *m_app;
    }

    // The recorder's lines (working directory, then its arguments), once it has written them.
    std::vector<std::string> WaitForRecord(int tenths = 100)
    {
        QFile file(m_record);
        for (int i = 0; i < tenths && !file.exists(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<std::string> lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            lines.push_back(line.toStdString());
        if (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }

    // Runs the road with one critical box expected; returns its text.
    std::string RunExpectingOneBox(CJXURLRedirectorApp& app)
    {
        JXTest::CJXBoxDriver driver(20000);
        driver.AnswerButton(QMessageBox::Ok);
        app.HandleHLink();
        EXPECT_FALSE(driver.WatchdogFired());
        if (driver.Boxes().size() != 1)
            return "<" + std::to_string(driver.Boxes().size()) + " boxes>";
        const JXTest::BoxRecord& box = driver.Boxes().front();
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.title, QStringLiteral("Corvanta URL Redirector"));
        return box.text.toStdString();
    }

    // Runs the road with the preference dialog expected, cancelled; returns the dialog's class name.
    std::string RunCancellingTheDialog(CJXURLRedirectorApp& app)
    {
        JXTest::CJXBoxDriver driver(20000);
        driver.AnswerKey(Qt::Key_Escape);
        app.HandleHLink();
        EXPECT_FALSE(driver.WatchdogFired());
        if (driver.Boxes().size() != 1)
            return "<" + std::to_string(driver.Boxes().size()) + " modal widgets>";
        return driver.Boxes().front().className.toStdString();
    }

    void RunExpectingNoBox(CJXURLRedirectorApp& app)
    {
        JXTest::CJXBoxDriver driver(20000);
        app.HandleHLink();
        EXPECT_TRUE(driver.Boxes().isEmpty()) << driver.Boxes().front().text.toStdString();
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QString m_key;
    QString m_record;
    QProcess m_claimer;
    std::unique_ptr<JXTest::CJXTestCommandLine> m_commandLine;
    std::unique_ptr<CJXURLRedirectorApp> m_app;
};

std::string LinkOfLength(size_t bytes)
{
    const std::string head = "jxstudio://srv:80//";
    const std::string tail = "/home";
    return head + std::string(bytes - head.size() - tail.size(), 'p') + tail;
}
}

TEST_F(NativeRoadTest, RunningClientClaimsTheLinkAndNothingIsStarted)
{
    // Time enough for the claim also on a loaded machine.
    SetPrefs("openpref:1\nclientloc:" + kClientStandin + "\ndefaultclienttimeout:4000\n");
    // The claimer itself must not record: only a client the redirector starts does.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("JX_NATIVECLIENT_RECORD"));
    m_claimer.setProcessEnvironment(environment);
    m_claimer.start(QString::fromStdString(kClientStandin), {QStringLiteral("claim"), m_key, QStringLiteral("20")});
    ASSERT_TRUE(m_claimer.waitForStarted(10000));
    CJXURLRedirectorApp& app = Start("jxstudio://user:pw@srv:80//p/dfct?recordID=7");
    RunExpectingNoBox(app);
    ASSERT_TRUE(m_claimer.waitForFinished(10000));
    EXPECT_EQ(m_claimer.exitCode(), 0);
    EXPECT_TRUE(WaitForRecord(10).empty()) << "no client was started";
    EXPECT_TRUE(SegmentText(m_key).endsWith("@")) << "the claim is left as it was";
}

TEST_F(NativeRoadTest, UnclaimedLinkIsWithdrawnAndTheClientGetsExactlyTwoArguments)
{
    struct Row { const char* name; std::string link; std::string passed; };
    const Row rows[] = {
        {"plain link with credentials", "jxstudio://user:pw@srv:80//p/dfct?recordID=7",
         "jxstudio://user:pw@srv:80//p/dfct?recordID=7"},
        {"blanks become %20", "jxstudio://srv:80//my project/home", "jxstudio://srv:80//my%20project/home"},
        {"a double quote arrives as it is", "jxstudio://srv:80//a\"b c/home", "jxstudio://srv:80//a\"b%20c/home"},
        {"4095 bytes", LinkOfLength(4095), LinkOfLength(4095)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(m_record);
        CJXURLRedirectorApp& app = Start(row.link);
        RunExpectingNoBox(app);
        EXPECT_TRUE(IsBareStamp(SegmentText(m_key))) << SegmentText(m_key).left(40).constData();
        const std::vector<std::string> lines = WaitForRecord();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], QDir::currentPath().toStdString()) << "the client starts in our working directory";
        EXPECT_EQ(lines[1], "-link");
        EXPECT_EQ(lines[2], row.passed);
        m_app.reset();
    }
}

TEST_F(NativeRoadTest, LinkOf4096BytesDoesNotFitTheMailbox)
{
    CJXURLRedirectorApp& app = Start(LinkOfLength(4096));
    EXPECT_EQ(RunExpectingOneBox(app), "Could not write to the shared memory segment. "
                                       "Write request was greater than the size of the shared memory.");
    EXPECT_TRUE(WaitForRecord(5).empty());
}

TEST_F(NativeRoadTest, InvalidPreferencesOpenTheDialogBeforeTheMailbox)
{
    struct Row { const char* name; std::string client; };
    const Row rows[] = {
        {"missing client", "/nonexistent/client"},
        {"a folder for the client", m_home.path().toStdString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetPrefs("openpref:1\nclientloc:" + row.client + "\n");
        CJXURLRedirectorApp& app = Start("jxstudio://srv:80//p/home");
        EXPECT_EQ(RunCancellingTheDialog(app), "CJXQtConfigDlg");
        EXPECT_EQ(SegmentText(m_key), QByteArray("<no segment>")) << "cancelled before anything was sent";
        EXPECT_TRUE(WaitForRecord(3).empty()) << "no start was tried";
        m_app.reset();
    }
}

TEST_F(NativeRoadTest, ClientThatCannotStartIsReported)
{
    const std::string notExecutable = m_home.path().toStdString() + "/client.txt";
    {
        QFile file(QString::fromStdString(notExecutable));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a program\n");
    }
    ASSERT_EQ(chmod(notExecutable.c_str(), 0644), 0);
    SetPrefs("openpref:1\nclientloc:" + notExecutable + "\ndefaultclienttimeout:1000\n");
    CJXURLRedirectorApp& app = Start("jxstudio://srv:80//p/home");
    EXPECT_EQ(RunExpectingOneBox(app), "Could not start the native client at: " + notExecutable +
                                           "\nCould not start process: Could not find executable: " +
                                           notExecutable);
    EXPECT_TRUE(IsBareStamp(SegmentText(m_key)));
}

TEST_F(NativeRoadTest, ClientRemovedDuringTheTimeOutOpensTheConfiguration)
{
    const QString copy = m_home.path() + QStringLiteral("/client");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(kClientStandin), copy));
    SetPrefs("openpref:1\nclientloc:" + copy.toStdString() + "\ndefaultclienttimeout:1000\n");
    CJXURLRedirectorApp& app = Start("jxstudio://srv:80//p/home");
    std::thread remover([copy] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QFile::remove(copy);
    });
    const std::string dialog = RunCancellingTheDialog(app);
    remover.join();
    EXPECT_EQ(dialog, "CJXQtConfigDlg");
    EXPECT_TRUE(WaitForRecord(5).empty()) << "cancelled: no client is started";
}

TEST_F(NativeRoadTest, MailboxOfAnotherUserIsNotUsed)
{
    QSharedMemory foreign(m_key);
    ASSERT_TRUE(foreign.create(4113));
    const key_t key = ftok(QFile::encodeName(foreign.nativeKey()).constData(), 'Q');
    const int id = shmget(key, 0, 0);
    ASSERT_NE(id, -1);
    struct shmid_ds info;
    ASSERT_EQ(shmctl(id, IPC_STAT, &info), 0);
    const uid_t ours = info.shm_perm.uid;
    info.shm_perm.uid = ours == 65534 ? 65533 : 65534;
    ASSERT_EQ(shmctl(id, IPC_SET, &info), 0);

    CJXURLRedirectorApp& app = Start("jxstudio://u:secret@srv:80//p/home");
    EXPECT_EQ(RunExpectingOneBox(app), "The shared memory segment belongs to another user.");
    foreign.lock();
    EXPECT_EQ(static_cast<const char*>(foreign.constData())[0], '\0') << "the link never reached it";
    foreign.unlock();

    info.shm_perm.uid = ours;
    ASSERT_EQ(shmctl(id, IPC_SET, &info), 0);
}
