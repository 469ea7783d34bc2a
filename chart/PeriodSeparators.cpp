/*
 * Finds the bars that open a new day or month in the time axis's zone, keeps those indices, and
 * draws a dashed line half a bar before each one in view. Each draw first calls refresh, which
 * recomputes the indices only when the bar count, first or last time, period or zone differs from
 * what they were built on.
 */
#include "chart/PeriodSeparators.h"

#include "chart/ChartColour.h"
#include "chart/MyDateTimeTicker.h"
#include "chart/SymbolChartWidget.h"
#include "chart/Timeframe.h"

#include <QDateTime>

#include <algorithm>

PeriodSeparators::PeriodSeparators(SymbolChartWidget *chart)
    : QCPLayerable(chart, QStringLiteral("grid")), m_chart(chart)
{
    setVisible(false);
}

QVector<int> PeriodSeparators::startIndices(const QVector<qint64> &times, int periodMinutes,
                                            const QTimeZone &zone)
{
    QVector<int> starts;
    if (times.size() < 2 || Timeframe::isMonthly(periodMinutes))
        return starts;
    // Daily and longer bars are grouped by month as year * 12 + month (March 2024 gives 24291);
    // shorter bars are grouped by Julian day.
    const bool byMonth = periodMinutes >= 1440;
    auto periodOf = [&](qint64 time) {
        const QDate date = QDateTime::fromSecsSinceEpoch(time, zone).date();
        return byMonth ? date.year() * 12 + date.month() : date.toJulianDay();
    };
    qint64 previous = periodOf(times.first());
    for (int i = 1; i < times.size(); ++i) {
        const qint64 current = periodOf(times.at(i));
        // An index is added wherever the group changes: bars on days 5, 5, 6 give {2}.
        if (current != previous)
            starts.append(i);
        previous = current;
    }
    return starts;
}

void PeriodSeparators::refresh()
{
    const BarTimeline &timeline = m_chart->timeline();
    const QVector<qint64> &times = timeline.times();
    const qint64 first = times.isEmpty() ? 0 : times.first();
    const qint64 last = times.isEmpty() ? 0 : times.last();
    // The days of the server's zone, as the time axis shows them.
    const auto ticker = m_chart->xAxis->ticker().dynamicCast<MyDateTimeTicker>();
    const QTimeZone zone = ticker ? ticker->timeZone() : QTimeZone::utc();
    // These five values are the whole cache key.
    if (zone == m_zone && times.size() == m_size && first == m_first && last == m_last &&
        timeline.periodMinutes() == m_period)
        return;
    m_zone = zone;
    m_indices = startIndices(times, timeline.periodMinutes(), m_zone);
    m_size = times.size();
    m_first = first;
    m_last = last;
    m_period = timeline.periodMinutes();
}

QRect PeriodSeparators::clipRect() const
{
    return m_chart->axisRect()->rect();
}

void PeriodSeparators::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

void PeriodSeparators::draw(QCPPainter *painter)
{
    refresh();
    if (m_indices.isEmpty())
        return;
    const QCPRange view = m_chart->xAxis->range();
    const QRect rect = m_chart->axisRect()->rect();
    QColor colour = m_chart->chartColours().value(ChartColour::Grid);
    // A little stronger than the grid, so the lines read as separators.
    colour = colour.lightness() < 128 ? colour.lighter(160) : colour.darker(140);
    painter->setPen(QPen(colour, 1, Qt::DashLine));
    // Keys are bar indices, so a line at index - 0.5 falls between two bars. With a view of 10.3
    // to 20 and indices {8, 12, 25}, the search starts at 12 and draws at 11.5. The loop stops at
    // 25, since 24.5 lies past 20.
    auto it = std::lower_bound(m_indices.begin(), m_indices.end(), int(std::floor(view.lower)));
    for (; it != m_indices.end() && *it - 0.5 <= view.upper; ++it) {
        const double x = m_chart->xAxis->coordToPixel(*it - 0.5);
        painter->drawLine(QLineF(x, rect.top(), x, rect.bottom()));
    }
}
