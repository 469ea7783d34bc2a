#pragma once

#include <QVector>
#include <qcustomplot.h>

// Folding more bars than there are pixel columns into one candle per column,
// so a chart zoomed far out draws a few thousand candles, not every bar, and
// still shows every high and low.
namespace CandleAggregation {

// bars: ascending keys. A bar falls into column floor(origin + key * pixelsPerKey).
// Each column gets the open of its first bar, the close of its last, the highest
// high and the lowest low, at the key of the column's centre. Empty when
// pixelsPerKey is zero or not finite.
QVector<QCPFinancialData> perPixelColumn(const QCPFinancialData *begin, const QCPFinancialData *end,
                                         double origin, double pixelsPerKey);

} // namespace CandleAggregation
