#pragma once

#include <QVector>

// The recent bid and ask of one symbol for the order dialog's tick chart:
// every point whose time lies within spanSeconds of the newest one. Old points
// are dropped by moving a start index and compacting now and then, so a tick
// costs amortised constant time however long the history.
class TickHistory
{
public:
    static constexpr double spanSeconds = 200.0;

    // t in seconds since the epoch; a time that is not positive is ignored.
    void append(double t, double bid, double ask);

    int size() const { return m_times.size() - m_first; }
    bool isEmpty() const { return size() == 0; }
    double firstTime() const { return m_times.at(m_first); }
    double lastTime() const { return m_times.constLast(); }
    double lastBid() const { return m_bids.constLast(); }
    double lastAsk() const { return m_asks.constLast(); }

    // The live points, oldest first.
    QVector<double> times() const { return m_times.mid(m_first); }
    QVector<double> bids() const { return m_bids.mid(m_first); }
    QVector<double> asks() const { return m_asks.mid(m_first); }

    // Points held including the dropped ones not yet compacted away.
    int storedSize() const { return m_times.size(); }

private:
    QVector<double> m_times;
    QVector<double> m_bids;
    QVector<double> m_asks;
    int m_first = 0;
};
