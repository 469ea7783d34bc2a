#pragma once

#include <QVector>
#include <QtGlobal>

// The open times of a chart's bars, by bar index, and the conversions between
// an x coordinate (bar index, fractions allowed, beyond either end allowed)
// and a time. Between two bars a fraction of the index is the same fraction of
// the time between them, so a weekend gap counts as one bar; beyond the ends
// every bar is one period long. A drawing kept as times lands on the same
// dates however many bars are put in front of the held ones.
class BarTimeline
{
public:
    BarTimeline() = default;
    BarTimeline(QVector<qint64> times, int periodMinutes);

    bool isEmpty() const { return m_times.isEmpty(); }
    int size() const { return m_times.size(); }
    int periodMinutes() const { return m_periodMinutes; }
    const QVector<qint64> &times() const { return m_times; }
    // A bar opened after the newest one.
    void append(qint64 time);

    // Both are exact inverses of each other for any finite x; an empty
    // timeline gives the value back unchanged.
    double timeAt(double key) const;
    double keyAt(double time) const;

private:
    double barSeconds() const { return qMax(1, m_periodMinutes) * 60.0; }

    QVector<qint64> m_times;
    int m_periodMinutes = 1;
};
