#include "CJXLinkHandOff.h"

#include "CJXRUserPrefs.h"
#include "JXSysUtils.h"

#include <QElapsedTimer>

#include <algorithm>

CJXLinkHandOff::CJXLinkHandOff(CJXQtSharedMem& mailbox)
    : m_mailbox(mailbox), m_clientTimeoutMs(CJXRUserPrefs::kDefaultClientTimeoutMs), m_replaced(false)
{
}

bool CJXLinkHandOff::MayWriteOver(const CJXQtSharedMem::SlotView& seen, long long seenForMs, const QDateTime& now,
                                  int clientTimeoutMs)
{
    long long limitMs = 0;
    switch (seen.content) {
    case CJXQtSharedMem::kSlotUnused:
    case CJXQtSharedMem::kSlotBare:
        return true;
    case CJXQtSharedMem::kSlotClaim:
        limitMs = kClaimGraceMs;
        break;
    case CJXQtSharedMem::kSlotMessage:
        limitMs = static_cast<long long>(clientTimeoutMs) + kAbandonedMarginMs;
        break;
    }
    // An old stamp needs no watching; a stamp ahead of the clock (set back) counts only as long as seen.
    const long long stampAgeMs = seen.stamp.isValid() ? seen.stamp.msecsTo(now) : 0;
    return std::max(seenForMs, stampAgeMs) >= limitMs;
}

bool CJXLinkHandOff::Post(const QString& link)
{
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer seenFor;
    seenFor.start();
    QString watched;
    const long long wholeWaitMs = static_cast<long long>(kMaxTurns) * (m_clientTimeoutMs + kAbandonedMarginMs);
    for (;;) {
        CJXQtSharedMem::SlotView seen;
        if (!m_mailbox.PeekMem(seen))
            return false;
        if (seen.text != watched) {
            watched = seen.text;
            seenFor.restart();
        }
        if (MayWriteOver(seen, seenFor.elapsed(), QDateTime::currentDateTime(), m_clientTimeoutMs) ||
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
        if (waited.elapsed() >= m_clientTimeoutMs)
            return kOutcomeNotClaimed;
        jx_sleepmilliseconds(static_cast<unsigned int>(std::min<long long>(kPollMs, m_clientTimeoutMs - waited.elapsed())));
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
