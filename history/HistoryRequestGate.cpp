#include "history/HistoryRequestGate.h"

HistoryRequestGate::Result HistoryRequestGate::pass(qint64 nowMs)
{
    if (waitMs(nowMs) > 0) {
        const Result result = m_refused ? ClosedAgain : Closed;
        m_refused = true;
        return result;
    }
    m_used = true;
    m_refused = false;
    m_lastMs = nowMs;
    return Open;
}

qint64 HistoryRequestGate::waitMs(qint64 nowMs) const
{
    if (!m_used)
        return 0;
    // A clock set back must not close the gate for good.
    const qint64 since = nowMs - m_lastMs;
    if (since < 0)
        return 0;
    return since >= m_gapMs ? 0 : m_gapMs - since;
}
