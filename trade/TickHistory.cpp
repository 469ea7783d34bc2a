/*
 * Adds one tick after rejecting bad or far-future times, trims points outside the span at both
 * ends, and compacts the dead prefix before storing.
 */
#include "trade/TickHistory.h"

#include <cmath>

bool TickHistory::append(double t, double bid, double ask, double serverTime)
{
    if (!std::isfinite(t) || t <= 0)
        return false;
    if (serverTime > 0 && t - serverTime > maxAheadSeconds) {
        ++m_aheadOfServer;
        return false;
    }
    // Pops newer points back to m_first only, never below it; for example, last 1000 and t 700
    // gives 300 > 200, so that point is popped.
    while (m_times.size() > m_first && m_times.constLast() - t > spanSeconds) {
        m_times.removeLast();
        m_bids.removeLast();
        m_asks.removeLast();
    }
    const int end = m_times.size();
    // Bounded by end, so when every point is stale m_first reaches end.
    while (m_first < end && t - m_times.at(m_first) > spanSeconds)
        ++m_first;
    // Compacting only once half the vectors are dead keeps each point's move cost constant on average.
    if (m_first > 0 && m_first * 2 >= end) {
        m_times.remove(0, m_first);
        m_bids.remove(0, m_first);
        m_asks.remove(0, m_first);
        m_first = 0;
    }
    m_times.append(t);
    m_bids.append(bid);
    m_asks.append(ask);
    return true;
}
