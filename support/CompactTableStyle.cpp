#include "support/CompactTableStyle.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

void applyCompactTableStyle(QTableWidget *table)
{
    if (!table)
        return;
    QFont font = table->font();
    font.setPointSize(8);
    table->setFont(font);

    // Sizes below the header's minimum are raised to it, which is the point:
    // the smallest rows and columns the contents permit.
    QHeaderView *vertical = table->verticalHeader();
    vertical->setDefaultSectionSize(4);
    for (int row = 0; row < table->rowCount(); ++row)
        table->setRowHeight(row, 4);
    for (int column = 0; column < table->columnCount(); ++column)
        table->setColumnWidth(column, 4);

    QHeaderView *horizontal = table->horizontalHeader();
    horizontal->setMinimumHeight(16);
    table->setAlternatingRowColors(true);
    horizontal->setSectionResizeMode(QHeaderView::Stretch);
    for (int column = 0; column < table->columnCount(); ++column) {
        if (QTableWidgetItem *item = table->horizontalHeaderItem(column))
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

int fitColumnsToContents(QTableWidget *table, int sampleRows)
{
    if (!table)
        return 0;
    QHeaderView *header = table->horizontalHeader();
    const int columns = table->columnCount();
    const int rows = qMin(table->rowCount(), sampleRows);
    // The style's cell margins and a little slack, so rounding never elides.
    const int padding =
        2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 6;
    const QFontMetrics tableMetrics(table->font());
    QVector<int> widths(columns, 0);
    for (int column = 0; column < columns; ++column) {
        int width = header->sectionSizeHint(column);
        for (int row = 0; row < rows; ++row) {
            const QTableWidgetItem *item = table->item(row, column);
            if (!item || table->columnSpan(row, column) > 1)
                continue;
            const QFontMetrics metrics =
                item->font() == table->font() ? tableMetrics : QFontMetrics(item->font());
            int cell = metrics.horizontalAdvance(item->text()) + padding;
            if (!item->icon().isNull())
                cell += table->iconSize().isValid() ? table->iconSize().width() + 4 : metrics.height() + 4;
            width = qMax(width, cell);
        }
        widths[column] = width;
    }

    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    int needed = 0;
    int shown = 0;
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column))
            continue;
        needed += widths.at(column);
        ++shown;
    }
    if (shown == 0)
        return 0;
    const int spare = qMax(0, table->viewport()->width() - needed);
    int given = 0;
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column))
            continue;
        ++given;
        // The last shown column takes what division leaves over.
        const int width = widths.at(column) + spare / shown + (given == shown ? spare % shown : 0);
        if (header->sectionSize(column) != width)
            header->resizeSection(column, width);
    }
    return needed;
}
