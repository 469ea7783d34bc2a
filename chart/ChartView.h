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

// The view of width bars with the newest bar (lastIndex) at its right edge and
// margin empty bars after it; with fewer bars than fit, it starts at 0.
QCPRange rangeAtNewest(double width, qint64 lastIndex, double margin);
// A new bar at newIndex on a view that follows the newest bars: the view
// moves only as far as it must to show it with the margin after it.
QCPRange rangeFollowingNewBar(const QCPRange &view, qint64 newIndex, double margin);
// Whether a view is at the right edge: the newest bar's middle is in it.
bool showsNewest(const QCPRange &view, qint64 lastIndex);
// The empty bars "Chart Shift" keeps right of the newest: a tenth of the view.
double shiftMargin(double width);

// The view scaled by factor (below 1 zooms in). A view showing the newest bar
// keeps it where it is, at the right edge with the margin after it; any other
// view keeps its middle. Never narrower than minimumBars.
constexpr double minimumBars = 5;
QCPRange zoomed(const QCPRange &view, qint64 lastIndex, double factor, double margin);

// The price range after a right-button drag of dy pixels (down positive):
// scaled about its centre by 1 + 0.01 dy, the factor held to [0.5, 2].
// False, leaving *result alone, when the new size lies outside (0.001, 1000000).
bool verticalZoom(const QCPRange &current, int dy, QCPRange *result);

} // namespace ChartView
