#include "CWNProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes what a started program can see of how it was started into the file named first, then moves
// it into place, so that a reader never sees half of it.
const char kProbeScript[] = R"SH(#!/bin/sh
out=$1
shift
{
  for a in "$@"; do echo "arg=[$a]"; done
  # Read by the shell itself: a child reading the shell's status may catch it between blocking
  # every signal and waiting for that child, which is the shell's doing, not the starter's.
  while IFS= read -r line; do
    case $line in SigIgn:*|SigBlk:*) echo "$line";; esac
  done < /proc/$$/status
  set -- $(cut -d' ' -f5,6 /proc/$$/stat)
  if [ "$2" = "$$" ]; then echo "session=leader"; else echo "session=member"; fi
  if [ "$2" = "$JX_DETACH_CALLER_SESSION" ]; then echo "session=the caller's"; else echo "session=new"; fi
  if [ "$1" = "$2" ]; then echo "group=the session's"; else echo "group=other"; fi
  if [ "$PPID" = "$JX_DETACH_CALLER" ]; then echo "parent=the caller"; else echo "parent=other"; fi
  echo "cwd=$(pwd)"
  echo "mark=$JX_DETACH_MARK"
} > "$out.part" && mv "$out.part" "$out"
)SH";

class DetachedStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_probe = m_dir.filePath(QStringLiteral("probe.sh"));
        QFile file(m_probe);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kProbeScript);
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        setenv("JX_DETACH_CALLER", std::to_string(getpid()).c_str(), 1);
        setenv("JX_DETACH_CALLER_SESSION", std::to_string(getsid(0)).c_str(), 1);
        setenv("JX_DETACH_MARK", "marked", 1);
    }
    void TearDown() override
    {
        unsetenv("JX_DETACH_CALLER");
        unsetenv("JX_DETACH_CALLER_SESSION");
        unsetenv("JX_DETACH_MARK");
    }

    // What the probe wrote, waited for within a bounded time.
    static QByteArray WaitForReport(const QString& path)
    {
        for (int tenth = 0; tenth < 100; ++tenth) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                return file.readAll();
            QThread::msleep(100);
        }
        return QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_probe;
};

TEST_F(DetachedStartTest, StartsTheProgramAsQtsDetachedStartDoes)
{
    const QString ours = m_dir.filePath(QStringLiteral("ours"));
    const QString qts = m_dir.filePath(QStringLiteral("qts"));
    const QStringList words = {QStringLiteral("https://host.test/a b?c=\"d\""), QString(), QStringLiteral("  ")};

    ASSERT_TRUE(WNStartDetached(m_probe, QStringList{ours} + words));
    ASSERT_TRUE(QProcess::startDetached(m_probe, QStringList{qts} + words));
    const QByteArray report = WaitForReport(ours);
    ASSERT_FALSE(report.isEmpty()) << "the program did not run";
    const QByteArray theirs = WaitForReport(qts);
    EXPECT_EQ(report, theirs) << "ours:\n" << report.constData() << "Qt's:\n" << theirs.constData();
    EXPECT_TRUE(report.contains("arg=[https://host.test/a b?c=\"d\"]\narg=[]\narg=[  ]\n"));
    EXPECT_TRUE(report.contains("session=member\nsession=new\ngroup=the session's\nparent=other\n"));
    EXPECT_TRUE(report.contains("cwd=" + QDir::currentPath().toUtf8() + "\nmark=marked\n"));

    int status = 0;
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "no child of ours is left behind";
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DetachedStartTest, KeepsTheCallersSignalMask)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigset_t before;
    ASSERT_EQ(sigprocmask(SIG_BLOCK, &blocked, &before), 0);
    const QString ours = m_dir.filePath(QStringLiteral("ours"));
    const QString qts = m_dir.filePath(QStringLiteral("qts"));
    EXPECT_TRUE(WNStartDetached(m_probe, QStringList{ours}));
    EXPECT_TRUE(QProcess::startDetached(m_probe, QStringList{qts}));
    sigset_t after;
    ASSERT_EQ(sigprocmask(SIG_SETMASK, &before, &after), 0);
    EXPECT_EQ(sigismember(&after, SIGUSR2), 1);
    EXPECT_EQ(sigismember(&after, SIGTERM), 0) << "what the start blocks for itself is unblocked again";
    const QByteArray report = WaitForReport(ours);
    EXPECT_FALSE(report.isEmpty());
    EXPECT_EQ(report, WaitForReport(qts)) << "the program gets the mask Qt's start gives it";
}

TEST_F(DetachedStartTest, AProgramThatCannotStartIsReported)
{
    const QString plain = m_dir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    struct Row {
        const char* name;
        QString program;
    };
    const Row rows[] = {
        {"missing file", m_dir.filePath(QStringLiteral("missing"))},
        {"not executable", plain},
        {"a directory", m_dir.path()},
        {"empty name", QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(WNStartDetached(row.program, QStringList{QStringLiteral("x")}));
        EXPECT_EQ(WNStartDetached(row.program, {}), QProcess::startDetached(row.program, {}));
    }
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "the failed start leaves no child";
}

} // namespace
