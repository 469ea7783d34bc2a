/*
 * Tracks the newest bar as ticks arrive. reset seeds the bar from plotted history. apply then
 * drops a tick from an earlier slot, folds a bid into the running prices, or moves the bar into
 * completed() and opens the next bar at the tick's slot.
 */
#include "chart/FormingBar.h"

#include "chart/BarSlots.h"

void FormingBar::reset(qint64 index, const CandleStick &bar)
{
    m_index = index;
    m_time = double(bar.timestamp);
    m_open = bar.open;
    m_high = bar.high;
    m_low = bar.low;
    m_close = bar.close;
}

FormingBar::Outcome FormingBar::apply(qint64 t, double bid, int period)
{
    if (BarSlots::isBehind(t, m_time, period))
        return Ignored;
    if (BarSlots::startsNewBar(t, m_time, period)) {
        m_completed = CandleStick(qint64(m_time), m_open, m_high, m_low, m_close);
        // The index advances by exactly one, even when the tick skips several slots.
        ++m_index;
        // Stamped like the server's bars, so the cache and a later answer name it alike.
        m_time = double(BarSlots::slotStart(t, period));
        m_open = m_high = m_low = m_close = bid;
        return Started;
    }
    if (bid > m_high)
        m_high = bid;
    if (bid < m_low)
        m_low = bid;
    m_close = bid;
    return Extended;
}
