#include "JXQtSharedMem.h"

#include <QByteArray>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

const QString CJXQtSharedMem::m_gDateTimeFormatStr = QStringLiteral("MMddyyyyhhmmsszzz");

namespace
{
const char kSizeZero[] = "The size of the shared memory segment must be non-zero.";
const char kCreateFailed[] = "Creating the memory failed.";
const char kInitLockFailed[] = "Could not lock the memory to initialize it.";
const char kAttachFailed[] = "Attaching failed.";
const char kLockFailed[] = "Could not lock the shared memory segment.";
const char kInvalidData[] = "Invalid data encountered in the shared memory.";
const char kTooLarge[] = "Write request was greater than the size of the shared memory.";
const char kForeignSegment[] = "The shared memory segment belongs to another user.";
const char kUnexpected[] = "An unexpected error occurred in %0().";

const char kClaimPayload[] = "@";
// Where the kernel lists the mappings of this process; a System V segment shows its id as the inode.
const char kOwnMappings[] = "/proc/self/maps";
const char kSystemVMappingName[] = "/SYSV";

// The segment of that id is this user's: its owner and its creator (a creator may hand the ownership to
// anyone).
bool SystemVSegmentOwnedByUs(int id)
{
    if (id < 0)
        return false;
    struct shmid_ds info;
    if (::shmctl(id, IPC_STAT, &info) != 0)
        return false;
    const uid_t me = ::geteuid();
    return info.shm_perm.uid == me && info.shm_perm.cuid == me;
}
}

// Holds the segment's lock for one scope, so that every path releases it.
class CJXQtSharedMem::StSegmentLock
{
public:
    explicit StSegmentLock(QSharedMemory& segment) : m_segment(segment), m_locked(segment.lock()) {}
    ~StSegmentLock()
    {
        if (m_locked)
            m_segment.unlock();
    }
    StSegmentLock(const StSegmentLock&) = delete;
    StSegmentLock& operator=(const StSegmentLock&) = delete;

    bool IsLocked() const { return m_locked; }

private:
    QSharedMemory& m_segment;
    bool m_locked;
};

CJXQtSharedMem::CJXQtSharedMem()
    : m_stayAttached(false)
{
}

CJXQtSharedMem::~CJXQtSharedMem() = default;

void CJXQtSharedMem::SetLastError(const QString& text, bool noDetail)
{
    m_lastError = text;
    if (noDetail)
        return;
    const QString detail = m_segment.errorString();
    if (detail.isEmpty())
        return;
    if (!text.isEmpty())
        m_lastError += QLatin1Char(' ');
    m_lastError += QLatin1Char('[') + detail + QLatin1Char(']');
}

void CJXQtSharedMem::HandleStandardException(const QString& function)
{
    m_lastError = QString::fromLatin1(kUnexpected).replace(QStringLiteral("%0"), function);
}

bool CJXQtSharedMem::GetWasLastErrLockTimeoutErr() const
{
    return m_segment.error() == QSharedMemory::LockError;
}

QDateTime CJXQtSharedMem::StampString(QString& text) const
{
    // An answer written in the same millisecond as the message it read would not be newer, and the
    // writer would take the link back although a client claimed it: never stamp at or before the last
    // stamp seen.
    QDateTime now = QDateTime::currentDateTime();
    if (m_lastStamp.isValid() && now <= m_lastStamp)
        now = m_lastStamp.addMSecs(1);
    // The stamp has four year digits: after another program's stamp at the last millisecond of 9999,
    // stay there rather than write a longer stamp that readers would split in the wrong place.
    if (now.date().year() > 9999)
        now = m_lastStamp;
    text.prepend(now.toString(m_gDateTimeFormatStr));
    return now;
}

int CJXQtSharedMem::AttachedSegmentId() const
{
    // The key names whatever segment holds it now; only the mapping names the one Qt attached.
    const void* address = m_segment.constData();
    if (address == nullptr)
        return -1;
    FILE* maps = std::fopen(kOwnMappings, "re");
    if (maps == nullptr)
        return -1;
    int id = -1;
    char* line = nullptr;
    size_t room = 0;
    while (::getline(&line, &room, maps) > 0) {
        unsigned long long start = 0;
        unsigned long long end = 0;
        unsigned long long offset = 0;
        unsigned long long inode = 0;
        char perms[8];
        char device[32];
        int nameAt = 0;
        if (std::sscanf(line, "%llx-%llx %7s %llx %31s %llu %n", &start, &end, perms, &offset, device, &inode,
                        &nameAt) < 6)
            continue;
        if (start != reinterpret_cast<uintptr_t>(address))
            continue;
        if (std::strncmp(line + nameAt, kSystemVMappingName, sizeof(kSystemVMappingName) - 1) == 0 &&
            inode <= static_cast<unsigned long long>(INT_MAX))
            id = static_cast<int>(inode);
        break;
    }
    std::free(line);
    std::fclose(maps);
    return id;
}

bool CJXQtSharedMem::SegmentBelongsToUs()
{
    if (SystemVSegmentOwnedByUs(AttachedSegmentId()))
        return true;
    m_segment.detach();
    m_stayAttached = false;
    SetLastError(QString::fromLatin1(kForeignSegment), true);
    return false;
}

bool CJXQtSharedMem::CreateIfNeeded(unsigned int size)
{
    if (size == 0)
    {
        SetLastError(QString::fromLatin1(kSizeZero), true);
        return false;
    }
    if (m_segment.isAttached())
    {
        if (!SegmentBelongsToUs())
            return false;
        m_stayAttached = true;
        return true;
    }
    if (m_segment.create(static_cast<int>(size + kStampLength), QSharedMemory::ReadWrite))
    {
        m_stayAttached = true;
        StSegmentLock lock(m_segment);
        if (!lock.IsLocked())
        {
            SetLastError(QString::fromLatin1(kInitLockFailed), false);
            return false;
        }
        std::memset(m_segment.data(), 0, static_cast<size_t>(m_segment.size()));
        return true;
    }
    if (m_segment.error() == QSharedMemory::AlreadyExists && m_segment.attach(QSharedMemory::ReadWrite))
    {
        if (!SegmentBelongsToUs())
            return false;
        m_stayAttached = true;
        return true;
    }
    SetLastError(QString::fromLatin1(kCreateFailed), false);
    return false;
}

bool CJXQtSharedMem::EnsureAttached()
{
    // Checked before every use: the owner of the attached segment may hand it to someone else.
    if (m_segment.isAttached())
        return SegmentBelongsToUs();
    if (!m_segment.attach(QSharedMemory::ReadWrite))
    {
        SetLastError(QString::fromLatin1(kAttachFailed), false);
        return false;
    }
    return SegmentBelongsToUs();
}

void CJXQtSharedMem::DetachUnlessStaying()
{
    if (!m_stayAttached && m_segment.isAttached())
        m_segment.detach();
}

bool CJXQtSharedMem::ReadText(QString& text) const
{
    const char* data = static_cast<const char*>(m_segment.constData());
    const int size = m_segment.size();
    if (data == nullptr || size <= 0)
        return false;
    const void* nul = std::memchr(data, 0, static_cast<size_t>(size));
    if (nul == nullptr)
        return false;
    text = QString::fromUtf8(data, static_cast<int>(static_cast<const char*>(nul) - data));
    return true;
}

bool CJXQtSharedMem::WriteText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const int size = m_segment.size();
    char* data = static_cast<char*>(m_segment.data());
    if (data == nullptr || utf8.size() >= size)
    {
        SetLastError(QString::fromLatin1(kTooLarge), false);
        return false;
    }
    std::memcpy(data, utf8.constData(), static_cast<size_t>(utf8.size()) + 1);
    m_lastWritten = text;
    return true;
}

bool CJXQtSharedMem::ReadStampedText(QString& text, bool& newer)
{
    if (!ReadText(text) || text.length() < kStampLength)
    {
        SetLastError(QString::fromLatin1(kInvalidData), false);
        return false;
    }
    const QDateTime parsed = QDateTime::fromString(text.left(kStampLength), m_gDateTimeFormatStr);
    const QDateTime previous = m_lastStamp;
    m_lastStamp = parsed;
    newer = !(previous.isValid() && parsed.isValid() && parsed <= previous);
    return true;
}

CJXQtSharedMem::SlotView CJXQtSharedMem::ClassifySlot(const QString& text)
{
    SlotView view;
    view.text = text;
    if (text.length() < kStampLength)
        return view;
    view.stamp = QDateTime::fromString(text.left(kStampLength), m_gDateTimeFormatStr);
    if (!view.stamp.isValid())
        return view;
    const QStringRef payload = text.midRef(kStampLength);
    if (payload.isEmpty())
        view.content = kSlotBare;
    else if (payload == QLatin1String(kClaimPayload))
        view.content = kSlotClaim;
    else
        view.content = kSlotMessage;
    return view;
}

CJXQtSharedMem::SlotView CJXQtSharedMem::ReadSlot() const
{
    QString text;
    if (!ReadText(text))
        return SlotView();
    return ClassifySlot(text);
}

bool CJXQtSharedMem::RunLocked(const char* function, const std::function<bool()>& body)
{
    try
    {
        if (!EnsureAttached())
            return false;
        bool ok = false;
        {
            StSegmentLock lock(m_segment);
            if (!lock.IsLocked())
                SetLastError(QString::fromLatin1(kLockFailed), false);
            else
                ok = body();
        }
        DetachUnlessStaying();
        return ok;
    }
    catch (...)
    {
        HandleStandardException(QString::fromLatin1(function));
        return false;
    }
}

bool CJXQtSharedMem::WriteStamped(const QString& payload)
{
    QString text = payload;
    const QDateTime now = StampString(text);
    if (!WriteText(text))
        return false;
    m_lastStamp = now;
    return true;
}

bool CJXQtSharedMem::PeekMem(SlotView& seen)
{
    seen = SlotView();
    return RunLocked("CJXQtSharedMem::PeekMem", [&] {
        seen = ReadSlot();
        return true;
    });
}

bool CJXQtSharedMem::WriteMemIfStill(const QString& expected, const QString& payload, bool& written, SlotView& seen)
{
    written = false;
    seen = SlotView();
    return RunLocked("CJXQtSharedMem::WriteMemIfStill", [&] {
        seen = ReadSlot();
        if (seen.text != expected)
            return true;
        // A reader takes only a stamp later than the last one it saw, which may be the one replaced.
        if (seen.stamp.isValid() && (!m_lastStamp.isValid() || seen.stamp > m_lastStamp))
            m_lastStamp = seen.stamp;
        written = WriteStamped(payload);
        if (written)
            seen = ClassifySlot(m_lastWritten);
        return written;
    });
}

bool CJXQtSharedMem::WriteMem(const QString& payload)
{
    return RunLocked("CJXQtSharedMem::WriteMem", [&] { return WriteStamped(payload); });
}

bool CJXQtSharedMem::WriteMemIfNotChanged(bool& changed, QString* contents)
{
    changed = false;
    return RunLocked("CJXQtSharedMem::WriteMemIfNotChanged", [&] {
        QString text;
        bool newer = false;
        if (!ReadStampedText(text, newer))
            return false;
        if (!newer)
            // Nobody answered: leave a bare stamp, so that no later reader takes the link.
            return WriteStamped(QString());
        changed = true;
        if (contents != nullptr)
            *contents = text.mid(kStampLength);
        return true;
    });
}

bool CJXQtSharedMem::ReadMemIfChanged(QString& payload, bool& changed)
{
    payload.clear();
    changed = false;
    return RunLocked("CJXQtSharedMem::ReadMemIfChanged", [&] {
        QString text;
        bool newer = false;
        if (!ReadStampedText(text, newer))
            return false;
        if (newer) {
            changed = true;
            payload = text.mid(kStampLength);
        }
        return true;
    });
}

bool CJXQtSharedMem::Close()
{
    try
    {
        m_stayAttached = false;
        if (!m_segment.isAttached())
            return false;
        return m_segment.detach();
    }
    catch (...)
    {
        HandleStandardException(QStringLiteral("CJXQtSharedMem::Close"));
        return false;
    }
}
