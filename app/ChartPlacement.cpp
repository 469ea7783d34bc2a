/*
 * Computes and applies a cascade position for a new chart window: cascadeOnTop finds the topmost
 * visible, non-minimised other window, and cascaded puts the new one a step below and right of it,
 * its size capped to the area.
 */
#include "app/ChartPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ChartPlacement {

// The size is capped at the area less four steps and floored at 200×150: with step 24, an 800×600
// area caps a window at 704×504, and in a tiny area the floor wins.
QRect cascaded(const QSize &areaSize, const QRect &top, const QSize &size)
{
    // Room for a few steps, or every window would land in the corner.
    const QSize fitted = size.boundedTo(areaSize - QSize(4 * step, 4 * step)).expandedTo(QSize(200, 150));
    // With no window on top, or a maximised one passed as an invalid rect, the window starts at
    // the corner.
    QPoint corner = top.isValid() ? top.topLeft() + QPoint(step, step) : QPoint(0, 0);
    // Overflowing in either direction sends the window back to the corner instead of shrinking it.
    if (corner.x() + fitted.width() > areaSize.width() || corner.y() + fitted.height() > areaSize.height())
        corner = QPoint(0, 0);
    return QRect(corner, fitted);
}

void cascadeOnTop(QMdiArea *area, QMdiSubWindow *window, const QSize &size)
{
    QRect top;
    const QList<QMdiSubWindow *> stack = area->subWindowList(QMdiArea::StackingOrder);
    // The stacking order lists the bottom window first, so the walk starts from the end.
    for (int i = stack.size() - 1; i >= 0; --i) {
        QMdiSubWindow *other = stack.at(i);
        if (other != window && other->isVisible() && !other->isMinimized()) {
            top = other->isMaximized() ? QRect() : other->geometry();
            break;
        }
    }
    window->setGeometry(cascaded(area->viewport()->size(), top, size));
    window->raise();
    area->setActiveSubWindow(window);
}

} // namespace ChartPlacement
