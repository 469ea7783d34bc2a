/*
 * Provides three free functions for the size and look of a table's rows and columns.
 * applyCompactTableStyle sets 8 pt text, the smallest row and column sizes the header allows, and
 * stretched columns. fitColumnsToContents measures the header and a sample of cell texts, then
 * switches the header to interactive sizing. It passes the measured widths to spreadColumns, which
 * shares out the viewport's spare width among the visible columns. Because fitColumnsToContents
 * replaces the Stretch mode that applyCompactTableStyle sets, the final resize mode depends on
 * which of the two is called last.
 */
#include "support/CompactTableStyle.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QVector>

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
    // The default size also applies to rows added later; the loop below handles rows that already
    // exist.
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
    // For example, a table of 10,000 rows has only its first 2000 rows measured.
    const int rows = qMin(table->rowCount(), sampleRows);
    // The style's cell margins and a little slack, so rounding never elides.
    const int padding =
        2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 6;
    const QFontMetrics tableMetrics(table->font());
    // Digits are as wide as each other in interface fonts: texts of one shape (times,
    // prices, tickets) are measured once, which keeps a large table cheap to fit.
    QHash<QString, int> measured;
    auto textWidth = [&](const QTableWidgetItem *item) {
        const QVariant font = item->data(Qt::FontRole);
        QString shape = item->text();
        // Every digit becomes '0', so "12.345" and "98.765" share the cache key "00.000".
        for (QChar &c : shape)
            if (c.isDigit())
                c = QLatin1Char('0');
        // The cache is keyed only by shape, so cells with their own font are measured each time
        // and never cached.
        if (font.isValid()) // a bold summary cell, for one
            return QFontMetrics(font.value<QFont>()).horizontalAdvance(shape);
        auto it = measured.constFind(shape);
        if (it == measured.constEnd())
            it = measured.insert(shape, tableMetrics.horizontalAdvance(shape));
        return *it;
    };
    // Room for an icon: the view's icon width plus 4, or the font height plus 4 when the icon size
    // is not valid.
    const int iconRoom =
        table->iconSize().isValid() ? table->iconSize().width() + 4 : tableMetrics.height() + 4;
    QVector<int> widths(columns, 0);
    for (int column = 0; column < columns; ++column) {
        // Starting from the header's size hint means the header text itself is never cut off.
        int width = header->sectionSizeHint(column);
        for (int row = 0; row < rows; ++row) {
            const QTableWidgetItem *item = table->item(row, column);
            if (!item || table->columnSpan(row, column) > 1)
                continue;
            int cell = textWidth(item) + padding;
            if (!item->icon().isNull())
                cell += iconRoom;
            width = qMax(width, cell);
        }
        widths[column] = width;
    }

    // Interactive mode lets resizeSection take effect and lets the user drag columns; turning off
    // stretchLastSection stops the last column from taking the leftover width.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    return spreadColumns(table, widths);
}

int spreadColumns(QTableView *table, const QVector<int> &contentWidths)
{
    QHeaderView *header = table->horizontalHeader();
    // Columns without an entry in contentWidths are left untouched.
    const int columns = qMin(header->count(), contentWidths.size());
    int needed = 0;
    int shown = 0;
    int lastShown = -1;
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column))
            continue;
        needed += contentWidths.at(column);
        ++shown;
        lastShown = column;
    }
    // spare is zero when the columns need more than the viewport; each column then gets exactly
    // its content width and the table scrolls.
    const int spare = qMax(0, table->viewport()->width() - needed);
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column))
            continue;
        // If every column is hidden, shown is 0, but this line is never reached. For example, with
        // a viewport of 1000, needed 900 and 3 shown columns, spare is 100: each column gets 33
        // more and the last gets 34.
        int width = contentWidths.at(column) + spare / shown;
        if (column == lastShown)
            width += spare % shown;
        // Columns already at the right size are not resized again.
        if (header->sectionSize(column) != width)
            header->resizeSection(column, width);
    }
    return needed;
}
