#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

// The last column of the trade table: its text as usual, with a close icon at
// the right edge. A release inside the rightmost closeAreaWidth pixels of such
// a cell asks to close the row's ticket: type 1 for a position row, type 2 for
// a pending-order row (the first cell's user data says which).
class SummaryItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int closeAreaWidth = 20;
    static constexpr int ticketColumn = 1;

    explicit SummaryItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the icon is drawn inside a cell.
    static QRect iconRect(const QRect &cell);
    // Whether the cell is one that carries the icon.
    static bool isCloseCell(const QModelIndex &index);

signals:
    void clicked(qint64 ticket, int type);

private:
    QIcon m_icon;
    bool m_iconReadable;
};
