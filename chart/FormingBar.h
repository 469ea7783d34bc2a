#pragma once

#include "net/CandleStick.h"

// The newest bar of a chart as live ticks shape it: its index on the bar axis,
// its open time and its running prices.
class FormingBar
{
public:
    enum Outcome
    {
        Ignored,  // the tick lies in an earlier slot than the bar
        Extended, // the tick moved the bar's high, low or close
        Started,  // the tick closed the bar and opened the next one
    };

    // The newest bar of freshly plotted history, at index.
    void reset(qint64 index, const CandleStick &bar);

    // Feeds one bid at time t. After Started, completed() holds the bar that closed
    // and this object the new bar: all four prices equal to the bid, its time the
    // open of t's slot.
    Outcome apply(qint64 t, double bid, int period);

    const CandleStick &completed() const { return m_completed; }
    qint64 index() const { return m_index; }
    double time() const { return m_time; }
    double open() const { return m_open; }
    double high() const { return m_high; }
    double low() const { return m_low; }
    double close() const { return m_close; }

    // The price tag turns red while ticks of the same bar stay below its open;
    // the first tick of a bar always shows green.
    bool tagFalling(Outcome outcome) const { return outcome == Extended && m_close < m_open; }

private:
    qint64 m_index = -1;
    double m_time = 0.0;
    double m_open = 0.0;
    double m_high = 0.0;
    double m_low = 0.0;
    double m_close = 0.0;
    CandleStick m_completed;
};
