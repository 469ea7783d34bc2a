/*
 * Builds readout rows for the bar nearest an x coordinate: date and time when the chart has a
 * timeline, the four prices at the chart's digits, then each visible indicator line with a finite
 * value at that bar, in catalog order. Bars and indicator results are matched by key through
 * pointAt, which needs their keys in ascending order.
 */
#include "chart/BarReadout.h"

#include "chart/ChartIndicators.h"
#include "chart/SymbolChartWidget.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// The index of the point at key, or -1.
int pointAt(const QVector<double> &keys, double key)
{
    // Keys 0, 1, 2 give index 1 for key 1 and -1 for key 7; keys 0, 1, 3 give -1 for key 2, since
    // 3 is more than 0.5 away.
    const auto it = std::lower_bound(keys.begin(), keys.end(), key - 0.5);
    if (it == keys.end() || std::abs(*it - key) > 0.5)
        return -1;
    return int(it - keys.begin());
}

} // namespace

QList<BarReadout::Row> BarReadout::at(const SymbolChartWidget *chart, double key, const QTimeZone &zone)
{
    QList<Row> rows;
    if (!std::isfinite(key))
        return rows;
    const BarSeries &bars = chart->barSeries();
    // Rounding picks the nearest bar, so a pointer at 41.6 reads bar 42.
    const double rounded = std::round(key);
    const int i = pointAt(bars.keys, rounded);
    if (i < 0)
        return rows;
    const int digits = qBound(0, chart->digits(), 10);
    auto price = [digits](double value) { return QString::number(value, 'f', digits); };
    const BarTimeline &timeline = chart->timeline();
    if (!timeline.isEmpty()) {
        const QDateTime time =
            QDateTime::fromSecsSinceEpoch(qint64(std::llround(timeline.timeAt(rounded))), zone);
        rows.append({tr("Date"), time.toString(QStringLiteral("yyyy.MM.dd"))});
        rows.append({tr("Time"), time.toString(QStringLiteral("HH:mm"))});
    }
    rows.append({tr("Open"), price(bars.opens.at(i))});
    rows.append({tr("High"), price(bars.highs.at(i))});
    rows.append({tr("Low"), price(bars.lows.at(i))});
    rows.append({tr("Close"), price(bars.closes.at(i))});

    const ChartIndicators *indicators = chart->indicators();
    if (!indicators)
        return rows;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        const IndicatorResult &result = indicators->result(info.id);
        const int point = pointAt(result.keys, rounded);
        if (point < 0)
            continue;
        for (int k = 0; k < info.lines.size() && k < result.lineCount(); ++k) {
            const QCPAbstractPlottable *line = indicators->plottable(info.id, k);
            if (!line || !line->realVisibility())
                continue;
            // value yields NaN past the end of a shorter line, and NaN or infinite points are left
            // out.
            const double value = result.line(k).value(point, qQNaN());
            if (!std::isfinite(value))
                continue;
            QString name = IndicatorCatalog::displayText(info.menuText);
            if (!info.lines.at(k).name.isEmpty())
                name += QLatin1Char(' ') + info.lines.at(k).name;
            // Indicators in their own pane use 4 decimals; those drawn over the prices use the
            // chart's digits.
            rows.append({name, QString::number(value, 'f', info.ownPane ? 4 : digits)});
        }
    }
    return rows;
}
