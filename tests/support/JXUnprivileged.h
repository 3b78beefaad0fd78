#ifndef JXUNPRIVILEGED_H
#define JXUNPRIVILEGED_H

// Runs a check as a user whom file permissions bind. Root passes every permission check, so as
// root the check runs in a child that has given up root for the "nobody" ids; the files it needs
// must be made that user's first (GiveToUnprivileged). Any other user runs it in this process.

#include <csignal>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace JXTest {

constexpr uid_t kUnprivilegedUid = 65534;
constexpr gid_t kUnprivilegedGid = 65534;
// An owner that is neither this process nor the unprivileged user (only root can give files to it).
constexpr uid_t kOtherOwnerUid = 4242;
constexpr gid_t kOtherOwnerGid = 4243;

inline bool IsRoot()
{
    return ::geteuid() == 0;
}

// The path (and what lies below it) made the unprivileged user's; true when there is nothing to do.
inline bool GiveToUnprivileged(const std::string& path)
{
    if (!IsRoot())
        return true;
    if (::lchown(path.c_str(), kUnprivilegedUid, kUnprivilegedGid) != 0)
        return false;
    std::error_code error;
    if (!std::filesystem::is_directory(path, error))
        return true;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
        if (::lchown(entry.path().c_str(), kUnprivilegedUid, kUnprivilegedGid) != 0)
            return false;
    return !error;
}

// The check's failure text, empty when it held. The child gets 60 seconds, so a check that would
// wait for ever (a pipe opened for reading) fails instead.
inline std::string RunUnprivileged(const std::function<std::string()>& check)
{
    if (!IsRoot())
        return check();
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe to the unprivileged child";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return "no unprivileged child";
    }
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(60);
        std::string failure;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGid) != 0 || ::setuid(kUnprivilegedUid) != 0)
            failure = "could not give up root";
        else
            failure = check();
        size_t done = 0;
        while (done < failure.size()) {
            const ssize_t put = ::write(channel[1], failure.data() + done, failure.size() - done);
            if (put <= 0)
                break;
            done += static_cast<size_t>(put);
        }
        ::_exit(failure.empty() ? 0 : 1);
    }
    ::close(channel[1]);
    std::string failure;
    char chunk[512];
    for (;;) {
        const ssize_t got = ::read(channel[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        failure.append(chunk, static_cast<size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return "lost the unprivileged child";
    if (WIFSIGNALED(status))
        return "the unprivileged child died of signal " + std::to_string(WTERMSIG(status)) + " " + failure;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return failure.empty() ? "the unprivileged check failed" : failure;
    return std::string();
}

}  // namespace JXTest

#endif
