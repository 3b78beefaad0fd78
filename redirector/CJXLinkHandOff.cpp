#include "CJXLinkHandOff.h"

#include "CJXRUserPrefs.h"
#include "JXSysUtils.h"

#include <QElapsedTimer>

#include <algorithm>

CJXLinkHandOff::CJXLinkHandOff(CJXQtSharedMem& mailbox)
    : m_mailbox(mailbox), m_clientTimeoutMs(CJXRUserPrefs::kDefaultClientTimeoutMs), m_replaced(false)
{
}

bool CJXLinkHandOff::MayWriteOver(const CJXQtSharedMem::SlotView& seen, long long seenForMs, int reads,
                                  const QDateTime& now, int clientTimeoutMs)
{
    const long long turnMs = TurnMs(clientTimeoutMs);
    long long watchMs = 0;
    long long stampLimitMs = 0;
    switch (seen.content) {
    case CJXQtSharedMem::kSlotUnused:
    case CJXQtSharedMem::kSlotBare:
        return true;
    case CJXQtSharedMem::kSlotClaim:
        // Its redirector stops waiting a time-out after its link, which came before the claim.
        watchMs = kClaimGraceMs;
        stampLimitMs = turnMs;
        break;
    case CJXQtSharedMem::kSlotMessage:
        watchMs = turnMs;
        stampLimitMs = kMaxTurns * turnMs;
        break;
    }
    // A stamp tells when it was taken, not when it was written: only a very old one needs no watching.
    if (seen.stamp.isValid() && seen.stamp.msecsTo(now) >= stampLimitMs)
        return true;
    return seenForMs >= watchMs && static_cast<long long>(reads) * kPollMs >= watchMs;
}

bool CJXLinkHandOff::Post(const QString& link)
{
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer seenFor;
    seenFor.start();
    QString watched;
    int reads = 0;
    const long long wholeWaitMs = kMaxTurns * TurnMs(m_clientTimeoutMs);
    for (;;) {
        CJXQtSharedMem::SlotView seen;
        if (!m_mailbox.PeekMem(seen))
            return false;
        if (seen.text != watched) {
            watched = seen.text;
            seenFor.restart();
            reads = 0;
        }
        ++reads;
        if (MayWriteOver(seen, seenFor.elapsed(), reads, QDateTime::currentDateTime(), m_clientTimeoutMs) ||
            waited.elapsed() >= wholeWaitMs) {
            bool written = false;
            if (!m_mailbox.WriteMemIfStill(seen.text, link, written, seen))
                return false;
            if (written) {
                m_posted = seen.text;
                m_replaced = false;
                return true;
            }
            // Someone was quicker: judge what is there now.
            continue;
        }
        jx_sleepmilliseconds(kPollMs);
    }
}

CJXLinkHandOff::eOutcome CJXLinkHandOff::AwaitClaim()
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        CJXQtSharedMem::SlotView seen;
        if (!m_mailbox.PeekMem(seen))
            return kOutcomeFailed;
        if (seen.text != m_posted) {
            // The first change after our link is a client's claim, unless another redirector, no longer
            // willing to wait, wrote over it: then no client has it.
            if (seen.content == CJXQtSharedMem::kSlotClaim)
                return kOutcomeClaimed;
            m_replaced = true;
            return kOutcomeNotClaimed;
        }
        const long long leftMs = m_clientTimeoutMs - waited.elapsed();
        if (leftMs <= 0)
            return kOutcomeNotClaimed;
        jx_sleepmilliseconds(static_cast<unsigned int>(std::min<long long>(kPollMs, leftMs)));
    }
}

CJXLinkHandOff::eOutcome CJXLinkHandOff::Withdraw()
{
    if (m_replaced || m_posted.isEmpty())
        return kOutcomeNotClaimed;
    bool written = false;
    CJXQtSharedMem::SlotView seen;
    if (!m_mailbox.WriteMemIfStill(m_posted, QString(), written, seen))
        return kOutcomeFailed;
    if (written)
        return kOutcomeNotClaimed;
    return seen.content == CJXQtSharedMem::kSlotClaim ? kOutcomeClaimed : kOutcomeNotClaimed;
}
