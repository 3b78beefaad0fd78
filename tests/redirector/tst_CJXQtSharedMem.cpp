/*
 * Exercises CJXQtSharedMem, a one-slot mailbox in shared memory whose message is a 17-digit time
 * stamp, a UTF-8 payload and a NUL. The fixture's writer creates the segment and posts a link; its
 * reader acts as the client that picks the link up and answers "@", which the writer then notices
 * because the stamp has changed. RawSegment and MappedById reach the same bytes without the class,
 * so results are checked against the memory itself and malformed content can be planted. The
 * ownership tests also change the segment's System V owner and key to see which segment the class
 * judges.
 */
#include "JXQtSharedMem.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>
#include <unistd.h>

namespace
{
// Room for the payload and its NUL. The stamp comes on top, so a segment made with this value has
// 4096 + 17 = 4113 bytes.
constexpr unsigned int kRoom = 4096;
// JX_STANDIN_DIR has to be defined by the build as a quoted string, since it is joined to the path
// by literal concatenation.
const QString kStandin = QStringLiteral(JX_STANDIN_DIR "/standin_nativeclient");

// A segment left by a crashed run is removed when the last one attached detaches.
void RemoveLeftover(const QString& key)
{
    QSharedMemory leftover(key);
    // A failed attach means there is no segment to clear, which is the normal case and not an
    // error.
    if (leftover.attach())
        leftover.detach();
}

// The process id keeps parallel runs apart and the counter keeps keys within one run apart:
// process 1234 gets jxtest_mailbox_1234_0, then jxtest_mailbox_1234_1.
QString UniqueKey()
{
    static std::atomic<int> next{0};
    return QStringLiteral("jxtest_mailbox_%1_%2").arg(getpid()).arg(next++);
}

// Direct access to the segment's bytes, beside the object under test.
class RawSegment
{
public:
    // Attaching can fail without a sign here, so the segment must already exist. The attachment
    // also keeps the segment alive until this object goes.
    explicit RawSegment(const QString& key) : m_segment(key) { m_segment.attach(); }
    ~RawSegment() { m_segment.detach(); }
    bool IsAttached() const { return m_segment.isAttached(); }
    QByteArray Bytes()
    {
        m_segment.lock();
        // A deep copy taken under the lock, so a snapshot stays as it was when the segment is
        // written later and can be compared with a second one.
        QByteArray bytes(static_cast<const char*>(m_segment.constData()), m_segment.size());
        m_segment.unlock();
        return bytes;
    }
    // The text up to the first NUL.
    QByteArray Text() { return QByteArray(Bytes().constData()); }
    // Overwrites from the first byte and leaves what lies behind the new bytes in place. The
    // caller keeps the bytes, plus the NUL if asked for, within the segment's size.
    void Put(const QByteArray& bytes, bool withNul)
    {
        m_segment.lock();
        std::memcpy(m_segment.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
        if (withNul)
            static_cast<char*>(m_segment.data())[bytes.size()] = 0;
        m_segment.unlock();
    }
    // The bytes and a NUL, or (noNul) the whole segment filled so that it holds no NUL at all.
    void Set(const QByteArray& bytes, bool noNul)
    {
        // No lock is taken here because Fill and Put take it themselves and QSharedMemory's lock
        // does not nest. With noNul the bytes argument is ignored; with empty bytes just a NUL
        // lands at the first byte, which makes the text empty whatever follows it.
        if (noNul)
            Fill('7');
        else
            Put(bytes, true);
    }
    void Fill(char byte)
    {
        m_segment.lock();
        std::memset(m_segment.data(), byte, static_cast<size_t>(m_segment.size()));
        m_segment.unlock();
    }

private:
    QSharedMemory m_segment;
};

// Two mailbox objects on one key. In these tests the writer is the one that calls CreateIfNeeded,
// and its lasting attachment keeps the segment alive while the reader attaches and detaches around
// its calls.
class SharedMemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_key = UniqueKey();
        // Process ids are reused, so a crashed run may have left a segment under this very key. It
        // has to go before a test creates one, because creating over an existing segment attaches
        // to it with its old contents.
        RemoveLeftover(m_key);
        m_writer.SetKey(m_key);
        m_reader.SetKey(m_key);
    }
    void TearDown() override
    {
        // Both objects detach first, so that the attach and detach in RemoveLeftover is the last
        // one and takes the segment away.
        m_writer.Close();
        m_reader.Close();
        RemoveLeftover(m_key);
    }
    // The next stamp written is later than every stamp before it.
    static void NextMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }

    QString m_key;
    CJXQtSharedMem m_writer;
    CJXQtSharedMem m_reader;
};

// Checks for 17 leading digits, not for a real date: "99999999999999999" passes although it does
// not parse as a time. Text behind the stamp is allowed.
bool IsStamp(const QByteArray& text)
{
    if (text.size() < CJXQtSharedMem::kStampLength)
        return false;
    for (int i = 0; i < CJXQtSharedMem::kStampLength; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}
}

TEST_F(SharedMemTest, StampIsSeventeenDigitsOfLocalTimeThatParseBack)
{
    QString text = QStringLiteral("payload");
    // StampString puts the stamp in front of the text it is given and returns the time it used, so
    // the test can compare with that exact time instead of reading the clock again.
    const QDateTime now = m_writer.StampString(text);
    ASSERT_EQ(text.size(), 17 + 7);
    EXPECT_TRUE(IsStamp(text.toUtf8()));
    EXPECT_EQ(text.mid(17), QStringLiteral("payload"));
    // The month comes first: 2 January 2026, 12:34:56.789 becomes 01022026123456789. Stamps
    // therefore do not sort as text, since 1231 of 2025 would rank above 0101 of 2026, and the
    // tests parse them before asking which is later.
    EXPECT_EQ(text.left(17), now.toString(QStringLiteral("MMddyyyyhhmmsszzz")));
    EXPECT_EQ(QDateTime::fromString(text.left(17), CJXQtSharedMem::m_gDateTimeFormatStr), now);
    EXPECT_EQ(CJXQtSharedMem::m_gDateTimeFormatStr.size(), CJXQtSharedMem::kStampLength);
}

TEST_F(SharedMemTest, CreateZeroFillsAndASecondCreateAttachesWithoutClearing)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom)) << m_writer.GetLastError().toStdString();
    RawSegment raw(m_key);
    ASSERT_TRUE(raw.IsAttached());
    const QByteArray fresh = raw.Bytes();
    // 4096 bytes of room plus the 17 of the stamp.
    EXPECT_EQ(fresh.size(), 4113);
    EXPECT_EQ(fresh, QByteArray(4113, '\0'));

    // Leaves a message in the slot, so that the second object's create would be caught if it
    // cleared the memory on attaching.
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("jxstudio://h:1//p/home")));
    CJXQtSharedMem second;
    second.SetKey(m_key);
    ASSERT_TRUE(second.CreateIfNeeded(kRoom)) << second.GetLastError().toStdString();
    EXPECT_TRUE(second.IsAttached());
    EXPECT_TRUE(raw.Text().endsWith("jxstudio://h:1//p/home")) << "attaching does not clear";
    EXPECT_TRUE(second.CreateIfNeeded(kRoom)) << "already attached";
    EXPECT_TRUE(second.Close());
    EXPECT_FALSE(second.Close()) << "nothing left to detach";
}

TEST_F(SharedMemTest, PayloadOf4095BytesFitsAnd4096IsRefusedLeavingTheSegmentAsItWas)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    RawSegment raw(m_key);
    struct Row { const char* name; QString payload; bool fits; };
    const QString e = QString::fromUtf8("\xc3\xa9");
    // The limit counts UTF-8 bytes, not characters. 2047 two-byte characters and one "a" make 4095
    // bytes, and with 17 for the stamp and 1 for the NUL they fill the 4113 exactly. 2048 such
    // characters make 4096 bytes, one too many, though they are far fewer characters than 4096.
    const Row rows[] = {
        {"4095 bytes of two-byte characters and one", e.repeated(2047) + QLatin1Char('a'), true},
        {"4096 bytes", e.repeated(2048), false},
        {"4096 one-byte characters", QString(4096, QLatin1Char('x')), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Written afresh for each row, so that a refused payload has known contents to leave alone
        // and the large payload of the first row is not mistaken for them.
        ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("before")));
        const QByteArray before = raw.Bytes();
        EXPECT_EQ(m_writer.WriteMem(row.payload), row.fits);
        if (row.fits) {
            // Text stops at the first NUL, so equality here also shows that the terminator sits
            // right behind the longest payload.
            EXPECT_EQ(raw.Text().mid(17), row.payload.toUtf8());
        } else {
            EXPECT_EQ(m_writer.GetLastError(),
                      QStringLiteral("Write request was greater than the size of the shared memory."));
            EXPECT_EQ(raw.Bytes(), before) << "nothing written";
        }
    }
}

TEST_F(SharedMemTest, ClaimedLinkIsReportedWithItsContentsAndNothingIsWritten)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("jxstudio://u:pw@h:1//p/home")));
    QString payload;
    bool changed = false;
    ASSERT_TRUE(m_reader.ReadMemIfChanged(payload, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(payload, QStringLiteral("jxstudio://u:pw@h:1//p/home"));
    // Lets the clock move on, so the answer's stamp differs from the link's by time alone. The
    // next test covers the case without this pause.
    NextMillisecond();
    ASSERT_TRUE(m_reader.WriteMem(QStringLiteral("@")));

    RawSegment raw(m_key);
    const QByteArray claimed = raw.Bytes();
    QString contents;
    // The writer compares the stamp in the slot with the one it wrote last. They differ, so it
    // leaves the claim standing and hands back the payload without its stamp.
    ASSERT_TRUE(m_writer.WriteMemIfNotChanged(changed, &contents));
    EXPECT_TRUE(changed);
    EXPECT_EQ(contents, QStringLiteral("@"));
    EXPECT_EQ(raw.Bytes(), claimed);
}

TEST_F(SharedMemTest, AnswerInTheSameMillisecondStillCountsAsAClaim)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    // A stamp resolves to one millisecond, and a round can take less. The answer must still get a
    // stamp unlike the link's, or the writer would take its link for unanswered and withdraw it.
    // The next link must in turn differ from the answer, or the reader would not report it as
    // changed. Many rounds make a collision of clock readings likely.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("jxstudio://h:1//p/home")));
        QString payload;
        bool changed = false;
        ASSERT_TRUE(m_reader.ReadMemIfChanged(payload, changed));
        ASSERT_TRUE(changed);
        ASSERT_TRUE(m_reader.WriteMem(QStringLiteral("@")));
        QString contents;
        ASSERT_TRUE(m_writer.WriteMemIfNotChanged(changed, &contents));
        EXPECT_TRUE(changed);
        EXPECT_EQ(contents, QStringLiteral("@"));
    }
}

TEST_F(SharedMemTest, AnswerToAMessageFromTheFutureIsStampedAfterIt)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    const QDateTime future = QDateTime::currentDateTime().addSecs(3600);
    RawSegment raw(m_key);
    // Planted directly, because WriteMem would choose the stamp itself. It stands for a sender
    // whose clock runs an hour ahead.
    raw.Put(future.toString(CJXQtSharedMem::m_gDateTimeFormatStr).toLatin1() + "link", true);
    QString payload;
    bool changed = false;
    ASSERT_TRUE(m_reader.ReadMemIfChanged(payload, changed));
    ASSERT_TRUE(changed);
    ASSERT_TRUE(m_reader.WriteMem(QStringLiteral("@")));
    const QByteArray answer = raw.Text();
    const QDateTime stamped = QDateTime::fromString(QString::fromLatin1(answer.left(17)), CJXQtSharedMem::m_gDateTimeFormatStr);
    // The reader's own clock is about 3600 seconds behind the message, so a plain clock reading
    // would stamp the answer before it. The answer has to build on the stamp that was read.
    EXPECT_GT(stamped, future) << answer.constData();
    EXPECT_TRUE(answer.endsWith("@"));
}

TEST_F(SharedMemTest, UnansweredLinkIsWithdrawnWithABareNewerStamp)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("jxstudio://h:1//p/home")));
    const QDateTime written = m_writer.GetLastStamp();
    NextMillisecond();
    // Both variables start with values the call must treat differently: changed has to be reset to
    // false, while contents is filled only when something changed.
    bool changed = true;
    QString contents = QStringLiteral("untouched");
    ASSERT_TRUE(m_writer.WriteMemIfNotChanged(changed, &contents));
    EXPECT_FALSE(changed);
    EXPECT_EQ(contents, QStringLiteral("untouched"));
    EXPECT_GT(m_writer.GetLastStamp(), written);

    RawSegment raw(m_key);
    const QByteArray text = raw.Text();
    // Withdrawing leaves the stamp and an empty payload, so the length is exactly 17 and the link
    // is gone from the text.
    EXPECT_EQ(text.size(), 17);
    EXPECT_TRUE(IsStamp(text));

    QString payload = QStringLiteral("x");
    ASSERT_TRUE(m_reader.ReadMemIfChanged(payload, changed));
    // The reader has not read before, so the withdrawal is news to it: changed, but with nothing
    // to act on. The old "x" is replaced by an empty payload.
    EXPECT_TRUE(changed);
    EXPECT_EQ(payload, QString());
}

TEST_F(SharedMemTest, FirstReadReportsChangedAndTheSecondNot)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("link")));
    QString payload;
    bool changed = false;
    ASSERT_TRUE(m_reader.ReadMemIfChanged(payload, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(payload, QStringLiteral("link"));
    // The reader remembers the stamp of its first read. With the same stamp in the slot, the call
    // still succeeds but clears the payload, so callers must look at changed and not just at the
    // return value.
    ASSERT_TRUE(m_reader.ReadMemIfChanged(payload, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(payload, QString());
    EXPECT_FALSE(m_reader.IsAttached()) << "a reader that never created detaches after each read";
}

TEST_F(SharedMemTest, StampThatDoesNotParseCountsAsChanged)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("link")));
    RawSegment raw(m_key);
    // Seventeen digits in the right place, but month 99 is no date. The writer cannot match it to
    // its own stamp and so must not overwrite it; the payload behind it is still handed back.
    raw.Put("99999999999999999@", true);
    bool changed = false;
    QString contents;
    ASSERT_TRUE(m_writer.WriteMemIfNotChanged(changed, &contents));
    EXPECT_TRUE(changed);
    EXPECT_EQ(contents, QStringLiteral("@"));
    EXPECT_EQ(raw.Text(), QByteArray("99999999999999999@")) << "nothing written over it";
}

TEST_F(SharedMemTest, InvalidContentIsRefusedByBothHalves)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("link")));
    RawSegment raw(m_key);
    struct Row { const char* name; QByteArray bytes; bool fill; };
    // The first row leaves the segment full of digits. The next ones put down a short text and a
    // NUL over them, so the length must be judged up to the NUL: "0102202612" is 10 characters of
    // the 17 needed, even with more digits behind it.
    const Row rows[] = {
        {"no NUL anywhere in the segment", QByteArray(), true},
        {"shorter than a stamp", QByteArray("0102202612"), false},
        {"empty", QByteArray(), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        raw.Set(row.bytes, row.fill);
        const QByteArray before = raw.Bytes();
        QString payload;
        // Starts as true to show that a failed read resets it, so a caller that looks at the flag
        // alone does not act on bad data.
        bool changed = true;
        EXPECT_FALSE(m_reader.ReadMemIfChanged(payload, changed));
        EXPECT_FALSE(changed);
        EXPECT_EQ(m_reader.GetLastError(), QStringLiteral("Invalid data encountered in the shared memory."));
        EXPECT_FALSE(m_writer.WriteMemIfNotChanged(changed, &payload));
        EXPECT_FALSE(changed);
        EXPECT_EQ(m_writer.GetLastError(), QStringLiteral("Invalid data encountered in the shared memory."));
        EXPECT_EQ(raw.Bytes(), before);
    }
}

TEST_F(SharedMemTest, FailuresAndTheirMessages)
{
    // The size is refused before any segment is made, which is why the calls below still find
    // nothing under the fixture's key.
    EXPECT_FALSE(m_writer.CreateIfNeeded(0));
    EXPECT_EQ(m_writer.GetLastError(), QStringLiteral("The size of the shared memory segment must be non-zero."));

    // No segment under this key: every half that must attach says so, with Qt's reason in brackets.
    QString payload;
    bool changed = false;
    EXPECT_FALSE(m_reader.ReadMemIfChanged(payload, changed));
    EXPECT_TRUE(m_reader.GetLastError().startsWith(QStringLiteral("Attaching failed. ["))) << m_reader.GetLastError().toStdString();
    EXPECT_TRUE(m_reader.GetLastError().endsWith(QLatin1Char(']')));
    EXPECT_FALSE(m_reader.WriteMem(QStringLiteral("x")));
    EXPECT_TRUE(m_reader.GetLastError().startsWith(QStringLiteral("Attaching failed.")));
    // The pointer for the contents is optional, and a null one is accepted on this failing path
    // too.
    EXPECT_FALSE(m_reader.WriteMemIfNotChanged(changed, nullptr));
    EXPECT_TRUE(m_reader.GetLastError().startsWith(QStringLiteral("Attaching failed.")));
    EXPECT_FALSE(m_reader.GetWasLastErrLockTimeoutErr());

    CJXQtSharedMem keyless;
    EXPECT_FALSE(keyless.CreateIfNeeded(kRoom));
    EXPECT_TRUE(keyless.GetLastError().startsWith(QStringLiteral("Creating the memory failed. [")))
        << keyless.GetLastError().toStdString();

    // The caller passes the bare method name; the parentheses and the full stop in the message are
    // added by the handler.
    keyless.HandleStandardException(QStringLiteral("CJXQtSharedMem::WriteMem"));
    EXPECT_EQ(keyless.GetLastError(), QStringLiteral("An unexpected error occurred in CJXQtSharedMem::WriteMem()."));
}

TEST_F(SharedMemTest, LastErrorCarriesTheSegmentsOwnTextUnlessAskedNotTo)
{
    CJXQtSharedMem keyless;
    // Meant to fail: without a key, QSharedMemory records an error, and its text is what
    // SetLastError later adds in brackets. The result is ignored for that reason.
    keyless.CreateIfNeeded(kRoom);
    struct Row { const char* name; QString text; bool noDetail; bool bracketed; QString start; };
    const Row rows[] = {
        {"with detail", QStringLiteral("Oops."), false, true, QStringLiteral("Oops. [")},
        {"empty text has no blank", QString(), false, true, QStringLiteral("[")},
        {"without detail", QStringLiteral("Oops."), true, false, QStringLiteral("Oops.")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        keyless.SetLastError(row.text, row.noDetail);
        EXPECT_TRUE(keyless.GetLastError().startsWith(row.start)) << keyless.GetLastError().toStdString();
        EXPECT_EQ(keyless.GetLastError().endsWith(QLatin1Char(']')), row.bracketed);
    }
}

TEST_F(SharedMemTest, SegmentOwnedByAnotherUserIsRefused)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("jxstudio://u:secret@h:1//p/home")));

    // Hand the segment to another user, as a stranger who made it first would own it.
    QSharedMemory probe(m_key);
    // On its System V backend Qt derives the key from the native key's file with ftok and 'Q'.
    // Repeating that finds the segment without attaching; probe serves just to supply the file
    // name.
    const key_t key = ftok(QFile::encodeName(probe.nativeKey()).constData(), 'Q');
    const int id = shmget(key, 0, 0);
    ASSERT_NE(id, -1);
    struct shmid_ds info;
    // IPC_SET writes the group and mode as well as the owner, so the current values are read first
    // and the owner alone is changed.
    ASSERT_EQ(shmctl(id, IPC_STAT, &info), 0);
    const uid_t ours = info.shm_perm.uid;
    info.shm_perm.uid = ours == 65534 ? 65533 : 65534;
    // The creator may still change the segment and, under System V rules, keeps the owner's access
    // bits. Attaching would therefore succeed, and the refusal below has to come from the
    // comparison of owners, not from a denied access.
    ASSERT_EQ(shmctl(id, IPC_SET, &info), 0);

    CJXQtSharedMem victim;
    victim.SetKey(m_key);
    EXPECT_FALSE(victim.CreateIfNeeded(kRoom));
    EXPECT_EQ(victim.GetLastError(), QStringLiteral("The shared memory segment belongs to another user."));
    // A refusal must also detach, or the object would go on holding memory that belongs to someone
    // else.
    EXPECT_FALSE(victim.IsAttached());
    QString payload;
    bool changed = false;
    EXPECT_FALSE(victim.ReadMemIfChanged(payload, changed));
    EXPECT_EQ(payload, QString()) << "nothing is read from it";
    EXPECT_EQ(victim.GetLastError(), QStringLiteral("The shared memory segment belongs to another user."));
    EXPECT_FALSE(victim.WriteMem(QStringLiteral("jxstudio://u:secret2@h:1//p/home")));

    // The owner is put back before TearDown detaches and removes the segment.
    info.shm_perm.uid = ours;
    ASSERT_EQ(shmctl(id, IPC_SET, &info), 0);
}

TEST_F(SharedMemTest, RunningClientInAnotherProcessClaimsTheLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString claimedFile = dir.path() + QStringLiteral("/claimed");
    QProcess client;
    // Started before the segment exists, so the client has to cope with a mailbox that appears
    // later.
    client.start(kStandin, {QStringLiteral("claim"), m_key, QStringLiteral("20"), claimedFile});
    ASSERT_TRUE(client.waitForStarted(10000));

    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("jxstudio://h:1//p/home")));
    // Waiting for the exit before looking at the slot means the answer is already in place;
    // checking earlier could withdraw the link before the client claims it.
    ASSERT_TRUE(client.waitForFinished(20000));
    EXPECT_EQ(client.exitCode(), 0);

    bool changed = false;
    QString contents;
    ASSERT_TRUE(m_writer.WriteMemIfNotChanged(changed, &contents));
    EXPECT_TRUE(changed);
    EXPECT_EQ(contents, QStringLiteral("@"));
    QFile claimed(claimedFile);
    ASSERT_TRUE(claimed.open(QIODevice::ReadOnly));
    // The client saw the link without its stamp.
    EXPECT_EQ(claimed.readAll(), QByteArray("ready\njxstudio://h:1//p/home\n"));
}

namespace
{
// A second mapping of a segment by its id, beside the object under test.
class MappedById
{
public:
    // shmat reports failure as the pointer -1, not as null. A negative id takes the same value, so
    // one test in IsMapped covers both.
    explicit MappedById(int id) : m_data(id >= 0 ? shmat(id, nullptr, SHM_RDONLY) : reinterpret_cast<void*>(-1)) {}
    ~MappedById()
    {
        if (IsMapped())
            shmdt(m_data);
    }
    bool IsMapped() const { return m_data != reinterpret_cast<void*>(-1); }
    // Reads without the segment's lock, so it is meant for moments when nobody is writing. An
    // empty result can also mean that the mapping failed.
    QByteArray Text() const { return IsMapped() ? QByteArray(static_cast<const char*>(m_data)) : QByteArray(); }

private:
    void* m_data;
};

// The System V key Qt derives from a mailbox key.
key_t SystemKeyOf(const QString& key)
{
    QSharedMemory probe(key);
    // ftok needs the file behind the native key to exist, so this is for a key under which Qt has
    // created a segment.
    return ftok(QFile::encodeName(probe.nativeKey()).constData(), 'Q');
}

int IdUnderKey(const QString& key)
{
    // Size 0 and no flags look up an existing segment without creating one; the result is -1 if
    // there is none.
    return shmget(SystemKeyOf(key), 0, 0);
}

// Takes the key away from the segment it names and gives it to a fresh segment of the same size; the
// old segment lives on while anyone has it attached.
int ReplaceSegmentUnderKey(const QString& key, int size)
{
    const int old = IdUnderKey(key);
    if (old == -1 || shmctl(old, IPC_RMID, nullptr) != 0)
        return -1;
    // IPC_EXCL makes this fail with -1 if the key is still taken, instead of returning the segment
    // that holds it. The kernel zero-fills a new segment, so its text is empty until someone
    // writes.
    return shmget(SystemKeyOf(key), size, IPC_CREAT | IPC_EXCL | 0600);
}

bool HandTo(int id, uid_t uid)
{
    struct shmid_ds info;
    if (shmctl(id, IPC_STAT, &info) != 0)
        return false;
    info.shm_perm.uid = uid;
    return shmctl(id, IPC_SET, &info) == 0;
}

uid_t Stranger()
{
    // Any id but our own will do; the second value covers a run under 65534 itself.
    return geteuid() == 65534 ? 65533 : 65534;
}
}

TEST_F(SharedMemTest, AttachedSegmentIdIsTheSegmentMappedHereEvenWhenTheKeyNamesAnother)
{
    EXPECT_EQ(m_writer.AttachedSegmentId(), -1) << "nothing attached";
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    const int attached = m_writer.AttachedSegmentId();
    ASSERT_NE(attached, -1);
    EXPECT_EQ(attached, IdUnderKey(m_key));
    // The id is the segment the writer writes into: a second mapping of it sees the text.
    MappedById mapped(attached);
    ASSERT_TRUE(mapped.IsMapped());
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("first")));
    EXPECT_TRUE(mapped.Text().endsWith("first"));

    // The same 4113 bytes as the writer's segment, so size gives no hint that the key now names a
    // different one.
    const int replacement = ReplaceSegmentUnderKey(m_key, kRoom + CJXQtSharedMem::kStampLength);
    ASSERT_NE(replacement, -1);
    EXPECT_EQ(m_writer.AttachedSegmentId(), attached) << "the key no longer names what is attached";
    MappedById other(replacement);
    ASSERT_TRUE(m_writer.WriteMem(QStringLiteral("second")));
    EXPECT_TRUE(mapped.Text().endsWith("second"));
    EXPECT_EQ(other.Text(), QByteArray()) << "the fresh segment under the key is never written";
    EXPECT_EQ(shmctl(replacement, IPC_RMID, nullptr), 0);
}

TEST_F(SharedMemTest, OwnerCheckFollowsTheAttachedSegmentNotTheKey)
{
    struct Row { const char* name; bool attachedIsOurs; bool underKeyIsOurs; bool usable; };
    // The owner of the attached segment and of the one under the key are set against each other. A
    // check that looked the segment up by key would get both rows wrong: it would accept the first
    // and refuse the second.
    const Row rows[] = {
        {"attached segment handed to another user, the key now names one of ours", false, true, false},
        {"attached segment ours, the key now names another user's", true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString key = UniqueKey();
        RemoveLeftover(key);
        CJXQtSharedMem mailbox;
        mailbox.SetKey(key);
        ASSERT_TRUE(mailbox.CreateIfNeeded(kRoom));
        ASSERT_TRUE(mailbox.WriteMem(QStringLiteral("jxstudio://u:secret@h:1//p/home")));
        const int attached = mailbox.AttachedSegmentId();
        const int replacement = ReplaceSegmentUnderKey(key, kRoom + CJXQtSharedMem::kStampLength);
        ASSERT_NE(replacement, -1);
        MappedById keep(replacement);  // so that detaching under this key leaves it to the test
        if (!row.attachedIsOurs) {
            ASSERT_TRUE(HandTo(attached, Stranger()));
        }
        if (!row.underKeyIsOurs) {
            ASSERT_TRUE(HandTo(replacement, Stranger()));
        }

        // Taking the key away has already marked the attached segment for removal, so it lasts
        // only while attached. This view keeps it readable even when a refusal makes the mailbox
        // detach.
        MappedById attachedView(attached);
        CJXQtSharedMem::SlotView seen;
        EXPECT_EQ(mailbox.PeekMem(seen), row.usable) << mailbox.GetLastError().toStdString();
        if (row.usable) {
            EXPECT_TRUE(mailbox.WriteMem(QStringLiteral("jxstudio://h:1//p/home")));
            EXPECT_TRUE(attachedView.Text().endsWith("jxstudio://h:1//p/home"));
            EXPECT_EQ(keep.Text(), QByteArray());
        } else {
            EXPECT_EQ(mailbox.GetLastError(), QStringLiteral("The shared memory segment belongs to another user."));
            // The refusal comes on an object that was already attached and had written before, so
            // ownership is judged again on use and not just at creation.
            EXPECT_FALSE(mailbox.IsAttached());
            EXPECT_EQ(seen.text, QString()) << "nothing is read from it";
        }
        mailbox.Close();
        if (!row.attachedIsOurs)
            shmctl(attached, IPC_RMID, nullptr);
        // Succeeds only if the segment is still there, which rests on keep holding it while the
        // mailbox closed.
        EXPECT_EQ(shmctl(replacement, IPC_RMID, nullptr), 0);
    }
}

TEST_F(SharedMemTest, PeekTellsTheMessagesApartAndTouchesNothing)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    RawSegment raw(m_key);
    const QByteArray stamp = QDateTime::currentDateTime().toString(CJXQtSharedMem::m_gDateTimeFormatStr).toLatin1();
    struct Row { const char* name; QByteArray bytes; bool fill; CJXQtSharedMem::eSlotContent content; };
    // Here malformed content is an answer, not a failure: PeekMem returns true for the rows that
    // ReadMemIfChanged would refuse and reports them as unused. A stamp that does not parse makes
    // even a link count as unused, though its text is still returned.
    const Row rows[] = {
        {"fresh segment", QByteArray(), false, CJXQtSharedMem::kSlotUnused},
        {"bare stamp", stamp, false, CJXQtSharedMem::kSlotBare},
        {"claim", stamp + "@", false, CJXQtSharedMem::kSlotClaim},
        {"link", stamp + "jxstudio://h:1//p/home", false, CJXQtSharedMem::kSlotMessage},
        {"link behind a stamp that does not parse", "99999999999999999jxstudio://h:1//p/home", false,
         CJXQtSharedMem::kSlotUnused},
        {"shorter than a stamp", "0102", false, CJXQtSharedMem::kSlotUnused},
        {"no NUL in the segment", QByteArray(), true, CJXQtSharedMem::kSlotUnused},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        raw.Set(row.bytes, row.fill);
        const QByteArray before = raw.Bytes();
        const QDateTime lastStamp = m_writer.GetLastStamp();
        CJXQtSharedMem::SlotView seen;
        ASSERT_TRUE(m_writer.PeekMem(seen));
        EXPECT_EQ(seen.content, row.content);
        // Unlike a payload from ReadMemIfChanged, this text includes the stamp. Without a NUL
        // there is no end to read up to, so it stays empty.
        EXPECT_EQ(seen.text, row.fill ? QString() : QString::fromLatin1(row.bytes));
        EXPECT_EQ(raw.Bytes(), before);
        // If a peek took over the stamp it saw, a later WriteMemIfNotChanged would take a claim
        // for the writer's own message and overwrite it.
        EXPECT_EQ(m_writer.GetLastStamp(), lastStamp);
    }
}

TEST_F(SharedMemTest, WriteIfStillWritesOnlyOverWhatWasReadAndStampsAfterIt)
{
    ASSERT_TRUE(m_writer.CreateIfNeeded(kRoom));
    RawSegment raw(m_key);
    // A claim stamped ahead of our clock: what replaces it must still be newer for a reader.
    const QDateTime ahead = QDateTime::currentDateTime().addSecs(60);
    const QByteArray claim = ahead.toString(CJXQtSharedMem::m_gDateTimeFormatStr).toLatin1() + "@";
    raw.Put(claim, true);

    bool written = true;
    CJXQtSharedMem::SlotView seen;
    // The first argument is the whole expected text, stamp included, while the second is a bare
    // payload. The return value tells that the slot could be examined; whether it was replaced is
    // told by written, and seen then describes what stands there instead.
    ASSERT_TRUE(m_writer.WriteMemIfStill(QStringLiteral("something else"), QStringLiteral("link"), written, seen));
    EXPECT_FALSE(written);
    EXPECT_EQ(seen.content, CJXQtSharedMem::kSlotClaim);
    EXPECT_EQ(raw.Text(), claim) << "nothing written over content that changed";

    ASSERT_TRUE(m_writer.WriteMemIfStill(QString::fromLatin1(claim), QStringLiteral("link"), written, seen));
    EXPECT_TRUE(written);
    EXPECT_EQ(seen.content, CJXQtSharedMem::kSlotMessage);
    EXPECT_EQ(seen.text.toUtf8(), raw.Text());
    // The remembered text carries its stamp, which is the form the first argument of
    // WriteMemIfStill takes.
    EXPECT_EQ(m_writer.GetLastWritten().toUtf8(), raw.Text());
    // The claim is 60 seconds ahead, so the new stamp must follow the stamp being replaced and not
    // the clock.
    EXPECT_GT(seen.stamp, ahead);
    EXPECT_TRUE(raw.Text().endsWith("link"));
}
