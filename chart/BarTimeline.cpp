/*
 * Converts between fractional bar indices (keys) and times in seconds over the held open times.
 * Inside the held range a key is interpolated linearly between its two neighbouring bars. Beyond
 * either end it is extrapolated one period per index from the nearest bar. keyAt finds its pair of
 * bars by binary search, so m_times must stay ascending, which append keeps.
 */
#include "chart/BarTimeline.h"

#include <algorithm>
#include <cmath>

BarTimeline::BarTimeline(QVector<qint64> times, int periodMinutes)
    : m_times(std::move(times)), m_periodMinutes(periodMinutes)
{
}

void BarTimeline::append(qint64 time)
{
    // An equal or older time is dropped, so the times stay strictly ascending for the search in
    // keyAt and no span between neighbours is zero.
    if (m_times.isEmpty() || time > m_times.constLast())
        m_times.append(time);
}

double BarTimeline::timeAt(double key) const
{
    if (m_times.isEmpty() || !std::isfinite(key))
        return key;
    const int last = m_times.size() - 1;
    if (key <= 0)
        return double(m_times.constFirst()) + key * barSeconds();
    if (key >= last)
        return double(m_times.constLast()) + (key - last) * barSeconds();
    // Example: bars 2 and 3 open at 100 and 400; key 2.5 gives i = 2, span 300, and 100 + 0.5 *
    // 300 = 250.
    const int i = int(std::floor(key));
    const double span = double(m_times.at(i + 1) - m_times.at(i));
    return double(m_times.at(i)) + (key - i) * span;
}

double BarTimeline::keyAt(double time) const
{
    if (m_times.isEmpty() || !std::isfinite(time))
        return time;
    const int last = m_times.size() - 1;
    if (time <= double(m_times.constFirst()))
        return (time - double(m_times.constFirst())) / barSeconds();
    if (time >= double(m_times.constLast()))
        return last + (time - double(m_times.constLast())) / barSeconds();
    // The last bar that opened at or before the time.
    const auto after = std::upper_bound(m_times.cbegin(), m_times.cend(), time,
                                        [](double t, qint64 bar) { return t < double(bar); });
    // Here the time lies strictly between the first and last open times, so after is past the
    // first bar and before the end, which leaves i in 0..last-1 and i + 1 a valid bar.
    const int i = int(after - m_times.cbegin()) - 1;
    const double span = double(m_times.at(i + 1) - m_times.at(i));
    return i + (time - double(m_times.at(i))) / span;
}
