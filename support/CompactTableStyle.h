#pragma once

#include <QVector>

class QTableView;
class QTableWidget;

// The compact look of the market watch, the trade and net tables and the
// history tables: 8 pt text, rows and columns as small as the header allows,
// stretched columns, left-aligned header texts and alternating row colours.
void applyCompactTableStyle(QTableWidget *table);

// Gives each visible column at least its width in contentWidths and shares the
// viewport's spare width out evenly; when the columns need more than the viewport,
// they keep their widths and the table scrolls. Returns the width they need.
int spreadColumns(QTableView *table, const QVector<int> &contentWidths);

// Columns as wide as their widest text (header, icon and the first sampleRows
// rows; cells spanning several columns do not count), the spare width of the
// view shared out among them. Where the texts need more than the view has, the
// table scrolls instead of eliding a time or a price. Returns the width needed.
int fitColumnsToContents(QTableWidget *table, int sampleRows = 2000);
