#ifndef JXQTSHAREDMEM_H
#define JXQTSHAREDMEM_H

#include <QDateTime>
#include <QSharedMemory>
#include <QString>

#include <functional>

// The mailbox between the redirector and a running native client: one shared-memory segment holding a
// NUL-terminated UTF-8 text, a time stamp followed by a payload. A stamp newer than the last one seen
// marks a new message. Every read and write of the content happens under the segment's lock.
class CJXQtSharedMem
{
public:
    // Month, day, year, hour, minute, second, millisecond, all zero-padded digits.
    static const QString m_gDateTimeFormatStr;
    static constexpr int kStampLength = 17;

    CJXQtSharedMem();
    virtual ~CJXQtSharedMem();

    CJXQtSharedMem(const CJXQtSharedMem&) = delete;
    CJXQtSharedMem& operator=(const CJXQtSharedMem&) = delete;

    void SetKey(const QString& key) { m_segment.setKey(key); }
    QString GetKey() const { return m_segment.key(); }

    // Writer half.
    bool CreateIfNeeded(unsigned int size);
    bool WriteMem(const QString& payload);
    // Withdraws our message when nobody wrote after it; otherwise reports what was written. The
    // redirector itself withdraws through CJXLinkHandOff::Withdraw, which also tells a claim from
    // another redirector's link; this stays for a writer that needs only the plain rule.
    bool WriteMemIfNotChanged(bool& changed, QString* contents);
    // Reader half.
    bool ReadMemIfChanged(QString& payload, bool& changed);
    bool Close();

    QDateTime StampString(QString& text) const;
    void SetLastError(const QString& text, bool noDetail);
    void HandleStandardException(const QString& function);
    bool GetWasLastErrLockTimeoutErr() const;

    // What a writer reads in the mailbox, told apart as the messages of the mailbox are.
    enum eSlotContent {
        kSlotUnused,  // nothing stamped yet, or content that is no message (no stamp that parses)
        kSlotBare,    // a stamp alone: a withdrawn link
        kSlotClaim,   // a stamp and "@": a client took the link
        kSlotMessage  // a stamp and a link still waiting for a client
    };
    struct SlotView
    {
        eSlotContent content = kSlotUnused;
        QString text;  // the whole content up to its NUL; empty when there is no NUL inside the segment
        QDateTime stamp;
    };
    static SlotView ClassifySlot(const QString& text);

    // Reads the content under the lock; the last stamp is left as it was.
    bool PeekMem(SlotView& seen);
    // Under one hold of the lock: when the content is still exactly `expected`, writes a stamp later than
    // the one it replaces and the payload (written := true); otherwise `seen` tells what is there.
    bool WriteMemIfStill(const QString& expected, const QString& payload, bool& written, SlotView& seen);
    // The text this object wrote last; empty before its first write.
    const QString& GetLastWritten() const { return m_lastWritten; }
    // The id of the System V segment mapped at the attached address, -1 when there is none.
    int AttachedSegmentId() const;

    const QString& GetLastError() const { return m_lastError; }
    const QDateTime& GetLastStamp() const { return m_lastStamp; }
    bool IsAttached() const { return m_segment.isAttached(); }

private:
    class StSegmentLock;

    // Attaches when not attached; refuses a segment that another user made or owns.
    bool EnsureAttached();
    bool SegmentBelongsToUs();
    void DetachUnlessStaying();
    // The text up to the first NUL inside the segment; false when there is no NUL inside it.
    bool ReadText(QString& text) const;
    bool WriteText(const QString& text);
    // Under the lock: the segment's text, and whether its stamp is newer than the last one seen, which it becomes.
    bool ReadStampedText(QString& text, bool& newer);
    SlotView ReadSlot() const;
    // Attaches if needed and runs body under the segment's lock; an exception is recorded for function.
    bool RunLocked(const char* function, const std::function<bool()>& body);
    // Under the lock: a fresh stamp and the payload, which become the last stamp and the last written.
    bool WriteStamped(const QString& payload);

    QSharedMemory m_segment;
    QString m_lastError;
    QDateTime m_lastStamp;
    bool m_stayAttached;
    QString m_lastWritten;
};

#endif
