// Redirectors taking turns in the mailbox: when one may write over what it reads, and how a posted link
// ends (claimed, withdrawn, or written over by another). Each test uses its own mailbox key.
#include "CJXLinkHandOff.h"

#include <QElapsedTimer>
#include <QSharedMemory>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
// A table checks the write-over decision by itself, with time and watching passed in as numbers.
// The other tests use real shared memory: three mailbox objects on one key act as two redirectors
// and the client, and a link goes from Post to a claim, a withdrawal or another writer's text,
// which decides what AwaitClaim and Withdraw return. They run on the real clock, so each time-out
// is picked to let one rule decide.
constexpr unsigned int kRoom = 4096;
using Slot = CJXQtSharedMem::SlotView;

Slot SlotOf(CJXQtSharedMem::eSlotContent content, const QDateTime& stamp)
{
    Slot slot;
    slot.content = content;
    slot.stamp = stamp;
    return slot;
}

struct MayWriteRow
{
    const char* name;
    CJXQtSharedMem::eSlotContent content;
    long long stampAgeMs;  // how long before now the content was stamped; negative: ahead of the clock
    bool stampValid;
    // Time and reads must both reach their limits: a claim seen for 5000 ms in only 2 reads is not
    // free, since one long pause is not steady watching.
    long long seenForMs;
    int reads;
    bool mayWrite;
};

// Client time-out 1500 ms throughout: a waiting link is watched for 1500 + 1000 ms (125 reads of 20 ms), a
// claim for 500 ms (25 reads); a claim stamped 2500 ms ago, a link stamped 4 * 2500 ms ago need no watching.
const MayWriteRow kMayWriteRows[] = {
    {"FreshSegment", CJXQtSharedMem::kSlotUnused, 0, false, 0, 1, true},
    {"Withdrawn", CJXQtSharedMem::kSlotBare, 0, true, 0, 1, true},
    {"ClaimJustWritten", CJXQtSharedMem::kSlotClaim, 0, true, 0, 1, false},
    {"ClaimSeenJustUnderTheGrace", CJXQtSharedMem::kSlotClaim, 0, true, 499, 25, false},
    {"ClaimSeenForTheGrace", CJXQtSharedMem::kSlotClaim, 0, true, 500, 25, true},
    {"ClaimSeenForTheGraceInOneLongPause", CJXQtSharedMem::kSlotClaim, 0, true, 5000, 2, false},
    {"ClaimStampedAlmostATurnAgo", CJXQtSharedMem::kSlotClaim, 2499, true, 0, 1, false},
    {"ClaimStampedATurnAgo", CJXQtSharedMem::kSlotClaim, 2500, true, 0, 1, true},
    {"ClaimAheadOfTheClock", CJXQtSharedMem::kSlotClaim, -60000, true, 0, 1, false},
    {"ClaimAheadOfTheClockSeenForTheGrace", CJXQtSharedMem::kSlotClaim, -60000, true, 500, 25, true},
    {"WaitingLinkJustWritten", CJXQtSharedMem::kSlotMessage, 0, true, 0, 1, false},
    {"WaitingLinkSeenJustUnderTimeOutAndMargin", CJXQtSharedMem::kSlotMessage, 0, true, 2499, 125, false},
    {"WaitingLinkSeenForTimeOutAndMargin", CJXQtSharedMem::kSlotMessage, 0, true, 2500, 125, true},
    {"WaitingLinkSeenTooFewTimes", CJXQtSharedMem::kSlotMessage, 0, true, 2500, 124, false},
    {"WaitingLinkInOneLongPause", CJXQtSharedMem::kSlotMessage, 0, true, 30000, 2, false},
    {"WaitingLinkStampedWhenItsWriterMayStillWait", CJXQtSharedMem::kSlotMessage, 9999, true, 0, 1, false},
    {"WaitingLinkStampedLongBeforeAnyWait", CJXQtSharedMem::kSlotMessage, 10000, true, 0, 1, true},
};

class MayWriteOverTable : public ::testing::TestWithParam<MayWriteRow>
{
};

TEST_P(MayWriteOverTable, Decides)
{
    const MayWriteRow& row = GetParam();
    // One clock reading serves both the stamp and the decision, so an age of 2499 ms stays just
    // under the 2500 ms limit; a second reading could push it over.
    const QDateTime now = QDateTime::currentDateTime();
    const Slot slot = SlotOf(row.content, row.stampValid ? now.addMSecs(-row.stampAgeMs) : QDateTime());
    EXPECT_EQ(CJXLinkHandOff::MayWriteOver(slot, row.seenForMs, row.reads, now, 1500), row.mayWrite);
}

// gtest accepts only letters, digits and underscores in these names and wants them unique, so the
// row names are single words.
INSTANTIATE_TEST_SUITE_P(Table, MayWriteOverTable, ::testing::ValuesIn(kMayWriteRows),
                         [](const ::testing::TestParamInfo<MayWriteRow>& info) { return std::string(info.param.name); });

// On Unix a segment outlives a process that crashed while attached. Attaching and then detaching
// as the last user makes the system drop it; when attach fails there is nothing to remove.
void RemoveLeftover(const QString& key)
{
    QSharedMemory leftover(key);
    if (leftover.attach())
        leftover.detach();
}

// Two redirectors and a client, each with its own view of one mailbox.
class HandOffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static std::atomic<int> next{0};
        // The process id keeps parallel runs apart and the counter keeps the tests of one run
        // apart, for example jxtest_handoff_1234_0 and then jxtest_handoff_1234_1.
        m_key = QStringLiteral("jxtest_handoff_%1_%2").arg(getpid()).arg(next++);
        RemoveLeftover(m_key);
        for (CJXQtSharedMem* mailbox : {&m_first, &m_second, &m_client}) {
            mailbox->SetKey(m_key);
            ASSERT_TRUE(mailbox->CreateIfNeeded(kRoom)) << mailbox->GetLastError().toStdString();
        }
    }
    void TearDown() override
    {
        // All three views let go first, so that the detach in RemoveLeftover is the last one and
        // frees the segment.
        for (CJXQtSharedMem* mailbox : {&m_first, &m_second, &m_client})
            mailbox->Close();
        RemoveLeftover(m_key);
    }
    Slot Now()
    {
        Slot seen;
        EXPECT_TRUE(m_client.PeekMem(seen));
        return seen;
    }
    // The client takes exactly the message it reads.
    bool Claim()
    {
        // The write below compares the slot with the text read here, so a link posted in between
        // is not claimed by mistake; written tells whether the mark really went in.
        const Slot seen = Now();
        bool written = false;
        Slot after;
        return seen.content == CJXQtSharedMem::kSlotMessage &&
               m_client.WriteMemIfStill(seen.text, QStringLiteral("@"), written, after) && written;
    }

    QString m_key;
    CJXQtSharedMem m_first;
    CJXQtSharedMem m_second;
    CJXQtSharedMem m_client;
};

const QString kFirstLink = QStringLiteral("jxstudio://srv:80//p/dfct?recordID=1");
const QString kSecondLink = QStringLiteral("jxstudio://srv:80//p/dfct?recordID=2");
}

TEST_F(HandOffTest, SecondLinkWaitsUntilTheFirstIsWithdrawn)
{
    CJXLinkHandOff first(m_first);
    // With 600 ms the second redirector would have to watch the waiting link for 600 + 1000 = 1600
    // ms before writing over it. The first withdraws sooner, so the bare slot is what lets the
    // second in.
    first.SetClientTimeout(600);
    CJXLinkHandOff second(m_second);
    second.SetClientTimeout(600);
    ASSERT_TRUE(first.Post(kFirstLink));

    std::atomic<bool> posted{false};
    std::thread other([&] { posted = second.Post(kSecondLink); });
    EXPECT_EQ(first.AwaitClaim(), CJXLinkHandOff::kOutcomeNotClaimed);
    EXPECT_TRUE(Now().text.endsWith(kFirstLink)) << "the waiting link was never written over";
    EXPECT_EQ(first.Withdraw(), CJXLinkHandOff::kOutcomeNotClaimed);
    // The join comes before posted is read and before this thread uses second, which the other
    // thread works with until then.
    other.join();
    ASSERT_TRUE(posted);
    EXPECT_TRUE(Now().text.endsWith(kSecondLink));
    EXPECT_EQ(second.AwaitClaim(), CJXLinkHandOff::kOutcomeNotClaimed);
    EXPECT_EQ(second.Withdraw(), CJXLinkHandOff::kOutcomeNotClaimed);
    EXPECT_EQ(Now().content, CJXQtSharedMem::kSlotBare);
}

TEST_F(HandOffTest, ClaimIsSeenByItsRedirectorAndLeftInPlaceForTheGrace)
{
    CJXLinkHandOff first(m_first);
    // With 5000 ms an unclaimed link would hold the second redirector back for 6000 ms of
    // watching, so the claim and its 500 ms grace are what decide here.
    first.SetClientTimeout(5000);
    CJXLinkHandOff second(m_second);
    second.SetClientTimeout(5000);
    ASSERT_TRUE(first.Post(kFirstLink));
    ASSERT_TRUE(Claim());
    QElapsedTimer sinceClaim;
    sinceClaim.start();

    std::atomic<long long> postedAfterMs{-1};
    std::thread other([&] {
        if (second.Post(kSecondLink))
            postedAfterMs = sinceClaim.elapsed();
    });
    EXPECT_EQ(first.AwaitClaim(), CJXLinkHandOff::kOutcomeClaimed);
    other.join();
    // The grace runs from the claim's own stamp, written a moment before this clock started.
    EXPECT_GE(postedAfterMs, CJXLinkHandOff::kClaimGraceMs - 20);
    EXPECT_EQ(Claim(), true) << "the second link is there for the client";
    EXPECT_EQ(second.AwaitClaim(), CJXLinkHandOff::kOutcomeClaimed);
}

TEST_F(HandOffTest, LinkWrittenOverByAnotherRedirectorIsNotClaimedAndTheOtherStays)
{
    CJXLinkHandOff first(m_first);
    first.SetClientTimeout(5000);
    ASSERT_TRUE(first.Post(kFirstLink));
    // A redirector that gave up waiting writes its own link over ours.
    bool written = false;
    Slot seen;
    ASSERT_TRUE(m_second.WriteMemIfStill(Now().text, kSecondLink, written, seen));
    ASSERT_TRUE(written);
    EXPECT_EQ(first.AwaitClaim(), CJXLinkHandOff::kOutcomeNotClaimed);
    EXPECT_EQ(first.Withdraw(), CJXLinkHandOff::kOutcomeNotClaimed);
    EXPECT_EQ(Now().text, seen.text) << "the other redirector's link is left waiting";
}

TEST_F(HandOffTest, ClaimThatComesJustBeforeTheWithdrawalCounts)
{
    CJXLinkHandOff first(m_first);
    first.SetClientTimeout(1000);
    ASSERT_TRUE(first.Post(kFirstLink));
    ASSERT_TRUE(Claim());
    // Withdraw is called without AwaitClaim, as if the claim had landed after the last look. It
    // has to find the claim and report it instead of clearing the slot.
    EXPECT_EQ(first.Withdraw(), CJXLinkHandOff::kOutcomeClaimed);
    EXPECT_EQ(Now().content, CJXQtSharedMem::kSlotClaim) << "the claim is left as it was";
}

TEST_F(HandOffTest, AbandonedLinkIsWrittenOverAfterTheTimeOutAndTheMargin)
{
    // A redirector that ended without withdrawing its link.
    ASSERT_TRUE(m_client.WriteMem(kFirstLink));
    CJXLinkHandOff second(m_second);
    second.SetClientTimeout(200);
    QElapsedTimer waited;
    // The clock starts after the link is written and before Post begins to watch, so the full 200
    // + 1000 = 1200 ms of watching falls inside the measured time.
    waited.start();
    ASSERT_TRUE(second.Post(kSecondLink));
    EXPECT_GE(waited.elapsed(), 200 + CJXLinkHandOff::kAbandonedMarginMs);
    EXPECT_TRUE(Now().text.endsWith(kSecondLink));
}
