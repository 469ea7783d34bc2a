#include "chart/ChartView.h"

namespace ChartView {

QCPRange rangeForHistory(int barCount)
{
    if (barCount < newestBars)
        return QCPRange(0, newestBars);
    return QCPRange(barCount - newestBars, barCount);
}

QCPRange rangeAfterNewBar(qint64 lastIndex)
{
    const double m = double(qMax<qint64>(lastIndex, newestBars - 1));
    return QCPRange(m - (newestBars - 1), m + 1);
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
