/*
 * Paints the last column of each row with its text kept clear of a close icon at the right edge,
 * and turns a left release on that strip into clicked with the row's ticket and type. Painting
 * places the icon with iconRect, while editorEvent tests the strip by x position. Every other
 * column is left to the base delegate.
 */
#include "app/SummaryItemDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

SummaryItemDelegate::SummaryItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_icon(QStringLiteral(":/icon/Close.ico")),
      m_iconReadable(!m_icon.availableSizes().isEmpty())
{
}

bool SummaryItemDelegate::isCloseCell(const QModelIndex &index)
{
    return index.isValid() && index.column() == index.model()->columnCount(index.parent()) - 1;
}

QRect SummaryItemDelegate::iconRect(const QRect &cell)
{
    // The side is the smallest of 16, the strip width less 4 and the cell height less 2, and never
    // below 0. A 20-pixel-high cell gives min(16, 16, 18) = 16, and a 10-pixel-high one gives 8.
    // Either way the square ends 2 pixels in from the right edge and is centred vertically.
    const int side = qMax(0, qMin(16, qMin(closeAreaWidth - 4, cell.height() - 2)));
    return QRect(cell.right() - 2 - side + 1, cell.top() + (cell.height() - side) / 2, side, side);
}

void SummaryItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (!isCloseCell(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Focus is cleared so no focus frame is drawn across the icon.
    cell.state &= ~QStyle::State_HasFocus;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The background spans the whole cell; the text keeps clear of the icon
    // (its narrower pass paints the same background again).
    QStyleOptionViewItem background = cell;
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    // The text pass loses the close strip; a cell no wider than the strip gets its background
    // only.
    cell.rect.setRight(cell.rect.right() - closeAreaWidth);
    if (cell.rect.width() > 0)
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    const QRect icon = iconRect(option.rect);
    if (icon.isEmpty())
        return;
    if (m_iconReadable) {
        m_icon.paint(painter, icon);
        return;
    }
    // Without the image reader for the icon's format the button must still be there.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xd3, 0x2f, 0x2f));
    // Shrinking by one pixel at the right and bottom keeps the antialiased circle inside the icon
    // square.
    painter->drawEllipse(icon.adjusted(0, 0, -1, -1));
    painter->setPen(QPen(Qt::white, qMax(1.5, icon.width() / 8.0)));
    const QRectF cross = QRectF(icon).adjusted(icon.width() * 0.3, icon.height() * 0.3, -icon.width() * 0.3,
                                               -icon.height() * 0.3);
    painter->drawLine(cross.topLeft(), cross.bottomRight());
    painter->drawLine(cross.topRight(), cross.bottomLeft());
    painter->restore();
}

bool SummaryItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease && isCloseCell(index)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QRect cell = option.rect;
        // Only the left button: a right click on the icon must never close anything.
        if (mouse->button() == Qt::LeftButton && mouse->pos().x() > cell.right() - closeAreaWidth &&
            mouse->pos().x() <= cell.right() && cell.contains(mouse->pos())) {
            const QModelIndex first = index.sibling(index.row(), 0);
            const QModelIndex ticketIndex = index.sibling(index.row(), ticketColumn);
            bool ok = false;
            // The ticket is parsed from the ticket column's text; when it does not parse nothing
            // is emitted, yet the release is still consumed.
            const qint64 ticket = ticketIndex.data().toString().toLongLong(&ok);
            if (ok) {
                // An order row deletes its order; only a position row closes a position.
                const bool order = first.data(Qt::UserRole).toString() == QLatin1String("order");
                emit clicked(ticket, order ? 2 : 1);
            }
            // Returning true keeps the base delegate from acting on a release over the close
            // strip.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
