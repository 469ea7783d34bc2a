#pragma once

#include <QVector>

// The recent bid and ask of one symbol for the order dialog's tick chart:
// every point whose time lies within spanSeconds of the newest one. Old points
// are dropped by moving a start index and compacting now and then, so a tick
// costs amortised constant time however long the history. Points more than
// spanSeconds newer than the latest tick are dropped from the back, so one tick
// with a wrong clock cannot stop the trimming for good.
class TickHistory
{
public:
    static constexpr double spanSeconds = 200.0;
    static constexpr double maxAheadSeconds = 86400.0;

    // t in seconds since the epoch. False, and the point ignored, when t is not
    // positive or lies more than maxAheadSeconds past serverTime (when positive).
    bool append(double t, double bid, double ask, double serverTime = 0);
    // Points ignored for lying too far past the server's clock.
    int aheadOfServerCount() const { return m_aheadOfServer; }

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
    int m_aheadOfServer = 0;
};
