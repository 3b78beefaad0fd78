// A native client of our own for the tests.
//
//   JX_NATIVECLIENT_RECORD=<file> standin_nativeclient <any arguments>
//       record: writes its working directory and then each argument, one per line, to <file>; exits 0.
//       With JX_NATIVECLIENT_LOG=<log> set too, also appends "started:" and its last argument to <log>.
//   standin_nativeclient claim <key> <seconds> [<file> [<count>]]
//       holds the mailbox (creating it when missing), as a running client does, and appends "ready" to
//       <file> once it does; polls the mailbox and claims each new link it sees by writing a newer stamp
//       and "@" in place of exactly the message it read; appends each claimed link to <file>; exits 0
//       after <count> claims (1 unless given), 1 when <seconds> pass first.
//   standin_nativeclient watch <key> <seconds> <file> [<count> [links]]
//       holds the mailbox (creating it when missing), appends "ready" to <file> once it does, then
//       "payload:" and every payload written after that; exits 0 after <count> payloads (with "links": after
//       <count> that are not empty), 1 when <seconds> pass first.
#include "JXQtSharedMem.h"
#include "JXStandinFiles.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
using JXStandin::WriteWholeFile;

constexpr int kPollMilliseconds = 10;
constexpr unsigned int kMailboxPayloadBytes = 4096;

bool AppendLine(const std::string& path, const std::string& line)
{
    FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        return false;
    std::fprintf(file, "%s\n", line.c_str());
    return std::fclose(file) == 0;
}

int Record(const char* file, int argc, char** argv)
{
    char directory[4096];
    std::string text = getcwd(directory, sizeof(directory)) ? directory : "";
    text += '\n';
    for (int i = 1; i < argc; ++i)
        text += std::string(argv[i]) + '\n';
    if (const char* log = std::getenv("JX_NATIVECLIENT_LOG"))
        AppendLine(log, std::string("started:") + (argc > 1 ? argv[argc - 1] : ""));
    return WriteWholeFile(file, text) ? 0 : 2;
}

// Lines kept in memory and appended when the mode ends: a file system slow under load must not keep the
// polling loop from seeing a message that lasts only a client time-out.
class StDeferredLines
{
public:
    explicit StDeferredLines(const char* path) : m_path(path != nullptr ? path : "") {}
    ~StDeferredLines()
    {
        if (!m_path.empty() && !m_text.empty())
            AppendLine(m_path, m_text.substr(0, m_text.size() - 1));
    }
    StDeferredLines(const StDeferredLines&) = delete;
    StDeferredLines& operator=(const StDeferredLines&) = delete;

    void Add(const std::string& line) { m_text += line + '\n'; }

private:
    std::string m_path;
    std::string m_text;
};

std::chrono::steady_clock::time_point Deadline(const char* seconds)
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
}

int Claim(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const int wanted = argc > 5 ? std::atoi(argv[5]) : 1;
    CJXQtSharedMem mailbox;
    mailbox.SetKey(QString::fromLocal8Bit(argv[2]));
    if (!mailbox.CreateIfNeeded(kMailboxPayloadBytes))
        return 3;
    if (argc > 4)
        AppendLine(argv[4], "ready");
    const auto deadline = Deadline(argv[3]);
    StDeferredLines claims(argc > 4 ? argv[4] : nullptr);
    QString lastSeen;
    int claimed = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        CJXQtSharedMem::SlotView seen;
        if (mailbox.PeekMem(seen) && seen.content == CJXQtSharedMem::kSlotMessage && seen.text != lastSeen) {
            // Claimed in place of exactly what was read: a link withdrawn meanwhile is not taken.
            bool written = false;
            CJXQtSharedMem::SlotView now;
            if (!mailbox.WriteMemIfStill(seen.text, QStringLiteral("@"), written, now))
                return 3;
            lastSeen = seen.text;
            if (written) {
                claims.Add(seen.text.mid(CJXQtSharedMem::kStampLength).toStdString());
                if (++claimed >= wanted)
                    return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
    }
    return 1;
}

int Watch(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    const int wanted = argc > 5 ? std::atoi(argv[5]) : 0;
    const bool linksOnly = argc > 6 && std::strcmp(argv[6], "links") == 0;
    CJXQtSharedMem mailbox;
    mailbox.SetKey(QString::fromLocal8Bit(argv[2]));
    if (!mailbox.CreateIfNeeded(kMailboxPayloadBytes))
        return 3;
    // What an earlier run left in a mailbox that outlived it is not new: read it once unrecorded.
    QString left;
    bool leftChanged = false;
    mailbox.ReadMemIfChanged(left, leftChanged);
    // Ready: the mailbox exists and is held.
    AppendLine(argv[4], "ready");
    StDeferredLines payloads(argv[4]);
    const auto deadline = Deadline(argv[3]);
    int seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        QString payload;
        bool changed = false;
        if (mailbox.ReadMemIfChanged(payload, changed) && changed) {
            payloads.Add("payload:" + payload.toStdString());
            const bool counts = !linksOnly || !payload.isEmpty();
            if (counts && wanted > 0 && ++seen >= wanted)
                return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
    }
    return 1;
}

}

int main(int argc, char** argv)
{
    if (const char* file = std::getenv("JX_NATIVECLIENT_RECORD"))
        return Record(file, argc, argv);
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    if (mode == "claim")
        return Claim(argc, argv);
    if (mode == "watch")
        return Watch(argc, argv);
    return 2;
}
