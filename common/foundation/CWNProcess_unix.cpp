#include "CWNProcess.h"

#include "JXSysUtils.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
const char kAlreadyRunning[] = "Could not start process: Process already running.";
const char kNotExecutable[] = "Could not start process: Could not find executable: %s";
const char kForkFailed[] = "Could not start process: Unable to fork(): %d";
const char kExecFailed[] = "Could not start process: Unable to exec().";
const char kOpenFailed[] = "An error occurred when opening the file.";

constexpr int kWaitStepMilliseconds = 500;
constexpr int kStreamRetryMilliseconds = 50;
constexpr int kDefaultStreamSeconds = 30;
constexpr unsigned int kReadLineChunk = 1023;
// Exit status of a child whose program could not be started.
constexpr int kChildStartFailedStatus = 255;

void CloseDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

pid_t WaitRetrying(pid_t pid, int* status, int options)
{
    pid_t result;
    do
        result = ::waitpid(pid, status, options);
    while (result == -1 && errno == EINTR);
    return result;
}

// The NULL-terminated array of the list's texts; the list keeps the storage.
std::vector<char*> MakeArgumentArray(const CJXStringList& list)
{
    std::vector<char*> array;
    array.reserve(list.GetCount() + 1);
    for (uint32_t position = 1; position <= list.GetCount(); ++position)
    {
        const CJXString* text = list.GetStringAt(position);
        if (text != nullptr)
            array.push_back(const_cast<char*>(reinterpret_cast<const char*>(text->GetBufferPtr())));
    }
    array.push_back(nullptr);
    return array;
}

// Keeps the given file-status flags of a descriptor switched for one scope.
class StNonBlocking
{
public:
    explicit StNonBlocking(int fd) : m_fd(fd), m_flags(::fcntl(fd, F_GETFL))
    {
        if (m_flags != -1)
            ::fcntl(m_fd, F_SETFL, m_flags | O_NONBLOCK);
    }
    ~StNonBlocking()
    {
        if (m_flags != -1)
            ::fcntl(m_fd, F_SETFL, m_flags);
    }
    StNonBlocking(const StNonBlocking&) = delete;
    StNonBlocking& operator=(const StNonBlocking&) = delete;

private:
    int m_fd;
    int m_flags;
};

std::chrono::steady_clock::time_point StreamDeadline(int seconds)
{
    if (seconds == -1)
        seconds = kDefaultStreamSeconds;
    if (seconds < 0)
        seconds = 0;
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// After a read of a non-blocking stream that gave no bytes: whether to read again.
bool WaitAfterEmptyRead(std::chrono::steady_clock::time_point deadline)
{
    if (errno == EINTR)
        return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    if (std::chrono::steady_clock::now() >= deadline)
        return false;
    jx_sleepmilliseconds(kStreamRetryMilliseconds);
    return true;
}

// Everything the child does between fork and exec: only async-signal-safe calls.
[[noreturn]] void RunChild(const char* program, char* const* argv, char* const* envp, int stdinFd, int stdoutFd,
                           int stderrFd, const char* directory, int reportFd)
{
    ::setpgid(0, 0);
    bool ready = true;
    if (stdinFd >= 0 && ::dup2(stdinFd, STDIN_FILENO) == -1)
        ready = false;
    if (stdoutFd >= 0 && ::dup2(stdoutFd, STDOUT_FILENO) == -1)
        ready = false;
    if (stderrFd >= 0 && ::dup2(stderrFd, STDERR_FILENO) == -1)
        ready = false;
    // None of the caller's other descriptors passes into the program.
    if (::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) != 0)
    {
        const long top = 65536;
        for (long fd = 3; fd < top; ++fd)
            ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    }
    if (ready && directory != nullptr && ::chdir(directory) != 0)
        ready = false;
    if (ready)
        ::execve(program, argv, envp);
    const char failed = 0;
    ssize_t written;
    do
        written = ::write(reportFd, &failed, 1);
    while (written == -1 && errno == EINTR);
    ::_exit(kChildStartFailedStatus);
}
}

CWNProcess::~CWNProcess()
{
    if (m_captureInputOutput)
        CollectAvailableOutput();
    m_environment.EmptyListAndDeleteContents();
    CloseHandles();
    if (m_child > 0)
    {
        int status = 0;
        WaitRetrying(m_child, &status, WNOHANG);
    }
}

void CWNProcess::CloseHandles()
{
    CloseDescriptor(m_inputPair[0]);
    CloseDescriptor(m_inputPair[1]);
    CloseDescriptor(m_outputPair[0]);
    CloseDescriptor(m_outputPair[1]);
    CloseDescriptor(m_outputFile);
}

bool CWNProcess::CreateHandles()
{
    CloseHandles();
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_inputPair) != 0)
    {
        m_inputPair[0] = m_inputPair[1] = -1;
        return false;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_outputPair) != 0)
    {
        m_outputPair[0] = m_outputPair[1] = -1;
        CloseHandles();
        return false;
    }
    if (m_sendStdOutToFile && m_stdOutFileName.GetLength() != 0)
    {
        // Appended, so that earlier content is neither lost nor left half overwritten.
        m_outputFile = jx_open(m_stdOutFileName, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (m_outputFile < 0)
        {
            m_outputFile = -1;
            CloseHandles();
            return false;
        }
    }
    return true;
}

bool CWNProcess::Exec()
{
    m_output.Empty();
    if (m_child > 0)
    {
        m_output = kAlreadyRunning;
        return false;
    }
    if (m_captureInputOutput && !CreateHandles())
        return false;
    return StartProcess();
}

bool CWNProcess::StartProcess()
{
    if (m_child > 0)
    {
        m_output = kAlreadyRunning;
        return false;
    }

    CJXStringList splitWords;
    CJXString program;
    const CJXStringList* arguments = nullptr;
    if (m_useArgumentList)
    {
        program = m_program;
        splitWords.AddStringToList(m_program);
        splitWords.AddStringListToList(m_arguments);
    }
    else
    {
        SplitCommandLine(m_commandLine, splitWords);
        splitWords.GetStringCopyAt(program, 1);
    }
    arguments = &splitWords;

    if (program.GetLength() == 0 || !jx_access(program, 'x', nullptr))
    {
        m_output.SafeFormat(kNotExecutable, reinterpret_cast<const char*>(program.GetBufferPtr()));
        return false;
    }

    // Built before the fork: the child only calls what is safe between fork and exec.
    std::vector<char*> argv = MakeArgumentArray(*arguments);
    std::vector<char*> envp = MakeArgumentArray(m_environment);
    const char* directory = (m_changeDirectory && m_applicationDirectory.GetLength() != 0)
                                ? reinterpret_cast<const char*>(m_applicationDirectory.GetBufferPtr())
                                : nullptr;
    int stdinFd = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
    if (m_captureInputOutput)
    {
        stdinFd = m_inputPair[0];
        stdoutFd = m_outputFile >= 0 ? m_outputFile : m_outputPair[1];
        if (!m_ignoreStdErr)
            stderrFd = m_outputPair[1];
    }

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
    {
        m_output.SafeFormat(kForkFailed, errno);
        return false;
    }

    ::signal(SIGCHLD, SIG_DFL);
    const pid_t pid = ::fork();
    if (pid < 0)
    {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        m_output.SafeFormat(kForkFailed, error);
        return false;
    }
    if (pid == 0)
        RunChild(reinterpret_cast<const char*>(program.GetBufferPtr()), argv.data(), envp.data(), stdinFd, stdoutFd,
                 stderrFd, directory, report[1]);

    // Also here, so that a stop right after the start reaches the new group.
    ::setpgid(pid, pid);
    ::close(report[1]);
    char byte = 0;
    ssize_t got;
    do
        got = ::read(report[0], &byte, 1);
    while (got == -1 && errno == EINTR);
    ::close(report[0]);

    // The child's ends belong to the child now; the caller keeps only its own.
    CloseDescriptor(m_inputPair[0]);
    CloseDescriptor(m_outputPair[1]);
    CloseDescriptor(m_outputFile);

    if (got == 1)
    {
        // The child exits right after its report, so this wait is short.
        int status = 0;
        WaitRetrying(pid, &status, 0);
        CloseHandles();
        m_output = kExecFailed;
        return false;
    }
    m_child = pid;
    m_returnValueKnown = false;
    m_returnValue = kReturnValueUnknown;
    m_pendingText.Empty();
    return true;
}

void CWNProcess::RecordExitStatus(int status)
{
    if (m_returnValueKnown)
        return;
    if (WIFEXITED(status))
        m_returnValue = static_cast<int8_t>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        m_returnValue = kSignalReturnBase + WTERMSIG(status);
    else
        return;
    m_returnValueKnown = true;
}

bool CWNProcess::ReapIfEnded()
{
    if (m_child <= 0)
        return false;
    int status = 0;
    const pid_t result = WaitRetrying(m_child, &status, WNOHANG);
    if (result == 0)
        return false;
    if (result == m_child)
        RecordExitStatus(status);
    // Any other answer means the child is no longer ours to wait for.
    m_child = 0;
    return true;
}

bool CWNProcess::CollectAvailableOutput()
{
    if (!m_captureInputOutput || m_outputPair[0] < 0)
        return false;
    int waiting = 0;
    if (::ioctl(m_outputPair[0], FIONREAD, &waiting) != 0)
        return false;
    if (waiting <= 0)
        return true;
    std::vector<char> bytes(static_cast<size_t>(waiting));
    ssize_t got;
    do
        got = ::read(m_outputPair[0], bytes.data(), bytes.size());
    while (got == -1 && errno == EINTR);
    if (got < 0)
        return false;
    m_output.AppendRawBytes(bytes.data(), static_cast<int>(got));
    return true;
}

bool CWNProcess::IsProcessRunning()
{
    if (m_child <= 0)
        return false;
    if (m_captureInputOutput)
        CollectAvailableOutput();
    return !ReapIfEnded();
}

bool CWNProcess::WaitForProcessToComplete(int seconds)
{
    if (m_child <= 0 || seconds < 0)
        return false;
    const long long limit = static_cast<long long>(seconds) * 1000;
    long long waited = 0;
    for (;;)
    {
        if (m_captureInputOutput)
            CollectAvailableOutput();
        if (ReapIfEnded())
        {
            if (m_captureInputOutput)
                CollectAvailableOutput();
            return true;
        }
        jx_sleepmilliseconds(kWaitStepMilliseconds);
        waited += kWaitStepMilliseconds;
        if (m_captureInputOutput)
            CollectAvailableOutput();
        if (seconds != 0 && waited >= limit)
            return false;
    }
}

int CWNProcess::GetProcessReturnValue()
{
    if (m_returnValueKnown)
        return m_returnValue;
    ReapIfEnded();
    return m_returnValue;
}

void CWNProcess::TryQuit()
{
    // Without a known child there is no group to signal: a group of 0 would be our own.
    if (m_child > 0)
        ::kill(-m_child, SIGTERM);
}

void CWNProcess::ForceQuit()
{
    if (m_child <= 0)
        return;
    ::kill(-m_child, SIGKILL);
    int status = 0;
    if (WaitRetrying(m_child, &status, 0) == m_child)
        RecordExitStatus(status);
    m_child = 0;
}

bool CWNProcess::WriteStdIn(const char* data, unsigned long length)
{
    if (m_inputPair[1] < 0 || (data == nullptr && length != 0))
        return false;
    unsigned long done = 0;
    while (done < length)
    {
        // No SIGPIPE when the child has closed its end: the write just fails.
        const ssize_t n = ::send(m_inputPair[1], data + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<unsigned long>(n);
    }
    return true;
}

bool CWNProcess::WriteLine(const CJXString& text)
{
    return WriteStdIn(reinterpret_cast<const char*>(text.GetBufferPtr()), text.GetLength()) && WriteStdIn("\n", 1);
}

bool CWNProcess::ReadStdOut(char* buffer, unsigned long length, int seconds)
{
    if (m_outputPair[0] < 0 || buffer == nullptr)
        return false;
    const auto deadline = StreamDeadline(seconds);
    StNonBlocking nonBlocking(m_outputPair[0]);
    unsigned long got = 0;
    while (got < length)
    {
        const ssize_t n = ::read(m_outputPair[0], buffer + got, length - got);
        if (n > 0)
        {
            got += static_cast<unsigned long>(n);
            continue;
        }
        if (n == 0 || !WaitAfterEmptyRead(deadline))
            return false;
    }
    return true;
}

bool CWNProcess::ReadLine(CJXString& line, int seconds)
{
    const auto takeLine = [&](const char* bytes, unsigned int n) -> bool {
        const void* feed = std::memchr(bytes, '\n', n);
        if (feed == nullptr)
        {
            line.AppendRawBytes(bytes, static_cast<int>(n));
            return false;
        }
        const unsigned int at = static_cast<unsigned int>(static_cast<const char*>(feed) - bytes);
        line.AppendRawBytes(bytes, static_cast<int>(at));
        m_pendingText.Empty();
        m_pendingText.AppendRawBytes(bytes + at + 1, static_cast<int>(n - at - 1));
        return true;
    };

    if (m_pendingText.GetLength() != 0)
    {
        const CJXString pending(m_pendingText);
        m_pendingText.Empty();
        if (takeLine(reinterpret_cast<const char*>(pending.GetBufferPtr()), pending.GetLength()))
            return true;
    }
    if (m_outputPair[0] < 0)
        return false;

    const auto deadline = StreamDeadline(seconds);
    StNonBlocking nonBlocking(m_outputPair[0]);
    char chunk[kReadLineChunk];
    for (;;)
    {
        const ssize_t n = ::read(m_outputPair[0], chunk, sizeof(chunk));
        if (n > 0)
        {
            if (takeLine(chunk, static_cast<unsigned int>(n)))
                return true;
            continue;
        }
        if (n == 0 || !WaitAfterEmptyRead(deadline))
            return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Detached start
// ---------------------------------------------------------------------------------------------------------

namespace
{
constexpr size_t kDetachStackBytes = 64 * 1024;

struct DetachedStart
{
    const char* program;
    char* const* argv;
    char* const* envp;
    int reportFd;
    sigset_t callerMask;
    char* programStackTop;
};

// The program's own child, on memory shared with the starter until the program runs.
int RunDetachedProgram(void* data)
{
    const auto* start = static_cast<const DetachedStart*>(data);
    ::sigprocmask(SIG_SETMASK, &start->callerMask, nullptr);
    ::execve(start->program, start->argv, start->envp);
    const int error = errno;
    ssize_t written;
    do
        written = ::write(start->reportFd, &error, sizeof error);
    while (written == -1 && errno == EINTR);
    ::_exit(kChildStartFailedStatus);
}

// The first child shares the caller's memory while the caller waits (CLONE_VFORK), so it only makes
// system calls. It leads a new session and starts the program from a second child of the same kind, so
// the program is neither a session leader (it never takes a terminal) nor the caller's child.
int RunDetachedStarter(void* data)
{
    const auto* start = static_cast<const DetachedStart*>(data);
    // A handler of the caller must not run here, on memory the caller still owns.
    for (int number = 1; number < NSIG; ++number)
    {
        struct sigaction action;
        if (::sigaction(number, nullptr, &action) == 0 && action.sa_handler != SIG_IGN &&
            action.sa_handler != SIG_DFL)
        {
            action.sa_handler = SIG_DFL;
            action.sa_flags = 0;
            ::sigaction(number, &action, nullptr);
        }
    }
    // As Qt's detached start leaves it: a write to a closed pipe fails instead of killing the program.
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::setsid();
    const pid_t pid = ::clone(RunDetachedProgram, start->programStackTop, CLONE_VM | CLONE_VFORK | SIGCHLD,
                              const_cast<DetachedStart*>(start));
    ::_exit(pid < 0 ? kChildStartFailedStatus : 0);
}
} // namespace

bool WNStartDetached(const QString& program, const QStringList& arguments)
{
    const QByteArray path = QFile::encodeName(program);
    // A bare name is looked for in PATH the way Qt does it.
    if (path.isEmpty() || !path.contains('/'))
        return QProcess::startDetached(program, arguments);

    // Everything is built before the start: the children only make system calls.
    std::vector<QByteArray> words{path};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // One stack for each child.
    std::vector<char> stacks(2 * kDetachStackBytes);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    DetachedStart start{path.constData(), argv.data(), environ, report[1], {}, stacks.data() + kDetachStackBytes};
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &start.callerMask);
    // No copy of the caller's page tables is made, unlike a fork of a process that has Qt loaded.
    const pid_t starter = ::clone(RunDetachedStarter, stacks.data() + stacks.size(),
                                  CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    ::pthread_sigmask(SIG_SETMASK, &start.callerMask, nullptr);
    ::close(report[1]);
    bool started = false;
    if (starter > 0)
    {
        int status = 0;
        while (::waitpid(starter, &status, 0) == -1 && errno == EINTR)
        {
        }
        int error = 0;
        ssize_t n;
        do
            n = ::read(report[0], &error, sizeof error);
        while (n == -1 && errno == EINTR);
        started = n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ::close(report[0]);
    return started;
}

// ---------------------------------------------------------------------------------------------------------
// Desktop functions
// ---------------------------------------------------------------------------------------------------------

bool WNLaunchAssociatedApplication(const CJXString& path, CJXString* error)
{
    const QString file = QString::fromUtf8(reinterpret_cast<const char*>(path.GetBufferPtr()),
                                           static_cast<int>(path.GetLength()));
    if (QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{file}))
        return true;
    if (error != nullptr)
        *error = kOpenFailed;
    return false;
}

bool WNEditWithAssociatedApplication(const CJXString& path, CJXString* error)
{
    return WNLaunchAssociatedApplication(path, error);
}

bool WNLaunchApplicationWithDocuments(const CJXString&, const CJXString&, CJXString*)
{
    return false;
}

bool WNLaunchApplicationWithDocuments(const CJXString&, const CJXString&, const CJXString&, CJXString*)
{
    return false;
}

bool WNLaunchApplicationWithDocuments(const CJXString&, const CJXString&, const CJXString&, const CJXString&,
                                      CJXString*)
{
    return false;
}
