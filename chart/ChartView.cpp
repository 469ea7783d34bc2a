/*
 * Stateless range arithmetic for the chart's time axis and price axis. Each function takes a bar
 * count, an index or the current view and returns a new QCPRange, so the chart decides when each
 * one applies.
 */
#include "chart/ChartView.h"

#include <cmath>

namespace ChartView {

QCPRange rangeForHistory(int barCount)
{
    if (barCount < newestBars)
        return QCPRange(0, newestBars);
    return QCPRange(barCount - newestBars, barCount);
}

QCPRange rangeAfterNewBar(qint64 lastIndex)
{
    // Example: lastIndex 200 gives m 200 and the range [76, 201]; lastIndex 10 gives m 124 and [0,
    // 125]. The width stays 125 bars in both cases.
    const double m = double(qMax<qint64>(lastIndex, newestBars - 1));
    return QCPRange(m - (newestBars - 1), m + 1);
}

QCPRange rangeAtNewest(double width, qint64 lastIndex, double margin)
{
    // The qMax keeps the lower edge at 0 or above. Example: width 50, lastIndex 9, margin 5 gives
    // upper = max(15, 50) = 50, so the view is [0, 50].
    const double upper = qMax(double(lastIndex) + 1 + margin, width);
    return QCPRange(upper - width, upper);
}

QCPRange rangeFollowingNewBar(const QCPRange &view, qint64 newIndex, double margin)
{
    const double upper = qMax(view.upper, double(newIndex) + 1 + margin);
    return QCPRange(upper - view.size(), upper);
}

bool showsNewest(const QCPRange &view, qint64 lastIndex)
{
    // The upper bound is strict, so a view ending exactly at lastIndex does not count as showing
    // the newest bar.
    return view.upper > double(lastIndex) && view.lower <= double(lastIndex);
}

double shiftMargin(double width)
{
    return qMax(1.0, std::round(width / 10.0));
}

QCPRange zoomed(const QCPRange &view, qint64 lastIndex, double factor, double margin)
{
    // Clamping before the branch stops both paths from zooming in below five bars.
    const double width = qMax(minimumBars, view.size() * factor);
    if (showsNewest(view, lastIndex))
        return rangeAtNewest(width, lastIndex, margin);
    const double centre = view.center();
    return QCPRange(centre - width / 2, centre + width / 2);
}

bool verticalZoom(const QCPRange &current, int dy, QCPRange *result)
{
    const double factor = qBound(0.5, 1.0 + 0.01 * dy, 2.0);
    const double centre = current.center();
    const double half = current.size() * factor / 2.0;
    const QCPRange scaled(centre - half, centre + half);
    if (!(scaled.size() > 0.001 && scaled.size() < 1000000.0))
        return false;
    *result = scaled;
    return true;
}

} // namespace ChartView
