/*
 * Folds visible bars into one candle per pixel column in a single pass. Consecutive bars that
 * share a column are merged, and the merged candle is emitted whenever the column changes, with a
 * last flush after the loop.
 */
#include "chart/CandleAggregation.h"

#include <cmath>

namespace CandleAggregation {

QVector<QCPFinancialData> perPixelColumn(const QCPFinancialData *begin, const QCPFinancialData *end,
                                         double origin, double pixelsPerKey)
{
    QVector<QCPFinancialData> columns;
    if (begin == end || pixelsPerKey == 0.0 || !std::isfinite(pixelsPerKey) || !std::isfinite(origin))
        return columns;
    const double bars = double(end - begin);
    columns.reserve(int(qMin(bars, std::abs(bars * pixelsPerKey)) + 2));
    // Example: origin 10.3 and pixelsPerKey 0.25 put keys 0, 1 and 2 at 10.3, 10.55 and 10.8, all
    // in column 10, and key 3 at 11.05, in column 11.
    double column = std::floor(origin + begin->key * pixelsPerKey);
    QCPFinancialData current = *begin;
    const auto flush = [&] {
        // The emitted key is the one whose pixel is the column's centre, so column 10 above gets
        // key (10.5 - 10.3) / 0.25 = 0.8.
        current.key = (column + 0.5 - origin) / pixelsPerKey;
        columns.append(current);
    };
    for (const QCPFinancialData *bar = begin + 1; bar != end; ++bar) {
        const double barColumn = std::floor(origin + bar->key * pixelsPerKey);
        if (barColumn != column) {
            flush();
            column = barColumn;
            current = *bar;
            continue;
        }
        if (bar->high > current.high)
            current.high = bar->high;
        if (bar->low < current.low)
            current.low = bar->low;
        current.close = bar->close;
    }
    flush();
    return columns;
}

} // namespace CandleAggregation
