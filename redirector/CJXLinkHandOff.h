#ifndef CJXLINKHANDOFF_H
#define CJXLINKHANDOFF_H

#include "JXQtSharedMem.h"

#include <QDateTime>
#include <QString>

// Hands one link to a running native client through the mailbox, taking turns with the other redirectors
// of the same user: a link still waiting for a client is never written over while its redirector may still
// wait for it, and only a client's claim ("@" behind a newer stamp) counts as taken.
class CJXLinkHandOff
{
public:
    // How often the mailbox is read while waiting for it or for a claim.
    static constexpr int kPollMs = 20;
    // A claim is left in place at least this long, so that the redirector whose link it took reads it.
    static constexpr int kClaimGraceMs = 500;
    // Beyond the client time-out: how long another redirector's waiting link is left in place before it
    // counts as abandoned (its redirector ended without withdrawing it).
    static constexpr int kAbandonedMarginMs = 1000;
    // Whole wait for the mailbox, in turns of a client time-out and the margin.
    static constexpr int kMaxTurns = 4;

    enum eOutcome {
        kOutcomeFailed,      // the mailbox failed; its last error says why
        kOutcomeClaimed,     // a running client took the link
        kOutcomeNotClaimed   // the caller starts the client with the link
    };

    explicit CJXLinkHandOff(CJXQtSharedMem& mailbox);
    void SetClientTimeout(int milliseconds) { m_clientTimeoutMs = milliseconds; }

    // Waits, bounded, until the mailbox holds no other waiting link, then writes the link into it.
    bool Post(const QString& link);
    // After Post: reads the mailbox until a client claims the link, another redirector's link takes its
    // place, or the client time-out has passed (kOutcomeNotClaimed for both of these).
    eOutcome AwaitClaim();
    // After AwaitClaim: withdraws the link when it is still in place (a claim that came in the meantime
    // counts); a link whose place another took is not claimed and nothing is written.
    eOutcome Withdraw();

    // Whether a writer may put its link over what it sees, having read the same content `reads` times over
    // seenForMs. Both must reach the limit: one long pause of the reader (a loaded machine) is no proof
    // that the content's writer has stopped waiting.
    static bool MayWriteOver(const CJXQtSharedMem::SlotView& seen, long long seenForMs, int reads,
                             const QDateTime& now, int clientTimeoutMs);

private:
    // One turn: a client time-out and the margin.
    static long long TurnMs(int clientTimeoutMs)
    {
        return static_cast<long long>(clientTimeoutMs) + kAbandonedMarginMs;
    }

    CJXQtSharedMem& m_mailbox;
    int m_clientTimeoutMs;
    QString m_posted;
    bool m_replaced;
};

#endif
