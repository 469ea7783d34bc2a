#pragma once

#include <QtGlobal>
#include <qcustomplot.h>

// The ranges a chart shows: the newest 125 bars after history arrives and
// after every new bar, and the vertical zoom of the price axis.
namespace ChartView {

constexpr int newestBars = 125;

// [count - 125, count], or [0, 125] with fewer bars.
QCPRange rangeForHistory(int barCount);
// [m - 124, m + 1] with m the larger of the new bar's index and 124.
QCPRange rangeAfterNewBar(qint64 lastIndex);

// The price range after a right-button drag of dy pixels (down positive):
// scaled about its centre by 1 + 0.01 dy, the factor held to [0.5, 2].
// False, leaving *result alone, when the new size lies outside (0.001, 1000000).
bool verticalZoom(const QCPRange &current, int dy, QCPRange *result);

} // namespace ChartView
