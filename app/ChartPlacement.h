#pragma once

#include <QList>
#include <QRect>

class QMdiArea;
class QMdiSubWindow;

// Where a newly opened chart window goes: one step down and right of the
// window on top, back to the corner when it would leave the area. The windows
// the trader arranged stay where they are.
namespace ChartPlacement {

constexpr int step = 24;

// The place for a window of size in an area of areaSize, given the window on top (invalid: none).
QRect cascaded(const QSize &areaSize, const QRect &top, const QSize &size);
// Places window so, raises and activates it.
void cascadeOnTop(QMdiArea *area, QMdiSubWindow *window, const QSize &size);

} // namespace ChartPlacement
