// The mailbox as the native client or any other program of the same user may leave it: arbitrary bytes
// in a segment of the redirector's own size or of a size its creator chose, read and withdrawn by the
// redirector. Whatever the bytes, a read never looks past the segment, leaves it as it was and frees
// the lock; a withdrawal either writes one bare stamp or leaves the segment untouched.
#include "JXQtSharedMem.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QSharedMemory>
#include <QString>

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace
{
constexpr unsigned int kRoom = 4096; // what the redirector asks for
constexpr int kStamp = CJXQtSharedMem::kStampLength;
// The redirector's own segment, and segments another program of the user may have created first.
constexpr int kSegmentSizes[] = {static_cast<int>(kRoom) + kStamp, kStamp, kStamp + 1, 100};

// One segment seen by two parties: the other program, which writes what it likes, and the redirector.
struct Mailbox
{
    QSharedMemory other;
    CJXQtSharedMem redirector;
    int size = 0;
    // Bytes behind the segment inside the pages mapped for it, poisoned so that ASan reports any read there.
    struct Tail { char* begin; size_t length; };
    Tail tails[2] = {};
};

std::unique_ptr<Mailbox> g_mailboxes[std::size(kSegmentSizes)];

// Every mapping of the segment in this process (the other party's and the redirector's): its tail after
// the segment's size is made unaddressable.
void PoisonTails(Mailbox& box)
{
    const QByteArray file = QFile::encodeName(box.other.nativeKey());
    const int id = ::shmget(::ftok(file.constData(), 'Q'), 0, 0);
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (id == -1 || maps == nullptr)
        std::abort();
    char line[512];
    int found = 0;
    while (found < 2 && std::fgets(line, sizeof(line), maps) != nullptr) {
        unsigned long begin = 0, end = 0, inode = 0;
        char path[256] = {};
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %lu %255s", &begin, &end, &inode, path) == 4
            && std::strncmp(path, "/SYSV", 5) == 0 && inode == static_cast<unsigned long>(id)) {
            char* tail = reinterpret_cast<char*>(begin) + box.size;
            const size_t length = static_cast<size_t>(reinterpret_cast<char*>(end) - tail);
            ASAN_POISON_MEMORY_REGION(tail, length);
            if (length > 0 && !__asan_address_is_poisoned(tail))
                std::abort();
            box.tails[found++] = {tail, length};
        }
    }
    std::fclose(maps);
    if (found != 2)
        std::abort();
}

void CloseMailboxes()
{
    for (auto& box : g_mailboxes) {
        if (!box)
            continue;
        for (const auto& tail : box->tails)
            if (tail.begin != nullptr)
                ASAN_UNPOISON_MEMORY_REGION(tail.begin, tail.length);
        box.reset(); // the last detach removes the segment
    }
}

void OpenMailboxes()
{
    for (size_t i = 0; i < std::size(kSegmentSizes); ++i) {
        auto box = std::make_unique<Mailbox>();
        const QString key = QStringLiteral("jxfuzz_mailbox_%1_%2").arg(getpid()).arg(i);
        box->other.setKey(key);
        if (box->other.attach()) // left by a crashed run of this pid
            box->other.detach();
        box->size = kSegmentSizes[i];
        if (!box->other.create(box->size))
            std::abort();
        box->redirector.SetKey(key);
        if (!box->redirector.CreateIfNeeded(kRoom) || box->other.size() != box->size)
            std::abort();
        PoisonTails(*box);
        g_mailboxes[i] = std::move(box);
    }
    std::atexit(CloseMailboxes);
}

QByteArray Snapshot(QSharedMemory& segment)
{
    segment.lock();
    QByteArray bytes(static_cast<const char*>(segment.constData()), segment.size());
    segment.unlock();
    return bytes;
}

void Put(QSharedMemory& segment, const uint8_t* data, size_t size, char fill)
{
    segment.lock();
    char* bytes = static_cast<char*>(segment.data());
    const size_t room = static_cast<size_t>(segment.size());
    const size_t n = std::min(size, room);
    std::memcpy(bytes, data, n);
    std::memset(bytes + n, fill, room - n);
    segment.unlock();
}

void PutText(QSharedMemory& segment, const char* text)
{
    Put(segment, reinterpret_cast<const uint8_t*>(text), std::strlen(text) + 1, 0);
}

// What a reader of the segment finds after the stamp: the UTF-8 text up to the first NUL inside it.
bool PayloadOf(const QByteArray& bytes, QString& payload)
{
    const int nul = bytes.indexOf('\0');
    if (nul < 0)
        return false;
    const QString text = QString::fromUtf8(bytes.constData(), nul);
    if (text.length() < kStamp)
        return false;
    payload = text.mid(kStamp);
    return true;
}

// A lock left taken would block here, and the run would end as a time-out.
void ExpectLockFree(QSharedMemory& segment)
{
    if (!segment.lock())
        __builtin_trap();
    segment.unlock();
}

void CheckRead(CJXQtSharedMem& mailbox, QSharedMemory& other)
{
    const QByteArray before = Snapshot(other);
    QString payload = QStringLiteral("stale");
    bool changed = true;
    const bool ok = mailbox.ReadMemIfChanged(payload, changed);
    ExpectLockFree(other);
    if (Snapshot(other) != before)
        __builtin_trap();
    QString expected;
    if (!ok && (changed || !payload.isEmpty() || mailbox.GetLastError().isEmpty()))
        __builtin_trap();
    if (ok && !PayloadOf(before, expected))
        __builtin_trap();
    if (ok && changed && payload != expected)
        __builtin_trap();
    if (ok && !changed && !payload.isEmpty())
        __builtin_trap();
}

void CheckWithdraw(CJXQtSharedMem& mailbox, QSharedMemory& other, bool withContents)
{
    const QByteArray before = Snapshot(other);
    QString contents = QStringLiteral("stale");
    bool changed = true;
    const bool ok = mailbox.WriteMemIfNotChanged(changed, withContents ? &contents : nullptr);
    ExpectLockFree(other);
    const QByteArray after = Snapshot(other);
    if (!ok && (changed || mailbox.GetLastError().isEmpty()))
        __builtin_trap();
    if (!ok || changed) {
        // Someone answered, or the bytes could not be read or replaced: nothing is written.
        if (after != before)
            __builtin_trap();
        QString expected;
        if (ok && withContents && (!PayloadOf(before, expected) || contents != expected))
            __builtin_trap();
        return;
    }
    // Withdrawn: one bare stamp and its NUL over the front of the segment, the rest as it was.
    if (after.size() <= kStamp || after.at(kStamp) != '\0'
        || after.mid(kStamp + 1) != before.mid(kStamp + 1))
        __builtin_trap();
    const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(after.left(kStamp)),
                                                  CJXQtSharedMem::m_gDateTimeFormatStr);
    if (!stamp.isValid() || stamp != mailbox.GetLastStamp())
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OpenMailboxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    // Byte 0: the segment, what the redirector saw last, how it attaches, the filler behind the bytes.
    // Byte 1: four steps of two bits. The rest: the bytes the other program leaves in the segment.
    const unsigned char mode = data[0];
    const unsigned char steps = data[1];
    const uint8_t* bytes = data + 2;
    const size_t length = size - 2;
    Mailbox& box = *g_mailboxes[(mode >> 2) % std::size(kSegmentSizes)];
    const char fill = (mode & 0x10) ? '7' : '\0';

    // Either the redirector's own object, attached for its whole run, or one that attaches per call.
    std::unique_ptr<CJXQtSharedMem> transient;
    CJXQtSharedMem* mailbox = &box.redirector;
    if (mode & 0x20) {
        transient = std::make_unique<CJXQtSharedMem>();
        transient->SetKey(box.other.key());
        mailbox = transient.get();
    }

    // The stamp the redirector saw last: none, an old one, one of its own message, or one far ahead.
    QString ignored;
    bool changed = false;
    switch (mode & 0x3) {
    case 0: PutText(box.other, "xxxxxxxxxxxxxxxxx"); mailbox->ReadMemIfChanged(ignored, changed); break;
    case 1: PutText(box.other, "01012000000000000"); mailbox->ReadMemIfChanged(ignored, changed); break;
    case 2: mailbox->WriteMem(QStringLiteral("jxstudio://server:80//project/dfct?id=1")); break;
    default: PutText(box.other, "12319999235959999"); mailbox->ReadMemIfChanged(ignored, changed); break;
    }

    Put(box.other, bytes, length, fill);
    for (int i = 0; i < 4; ++i) {
        switch ((steps >> (2 * i)) & 0x3) {
        case 0: CheckRead(*mailbox, box.other); break;
        case 1: CheckWithdraw(*mailbox, box.other, true); break;
        case 2: CheckWithdraw(*mailbox, box.other, false); break;
        default: Put(box.other, bytes, length, fill); break; // the other program writes once more
        }
    }
    if (transient && transient->IsAttached())
        __builtin_trap(); // an object that attaches per call detaches again
    return 0;
}
