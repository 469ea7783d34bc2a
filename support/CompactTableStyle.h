#pragma once

class QTableWidget;

// The compact look of the market watch, the trade and net tables and the
// history tables: 8 pt text, rows and columns as small as the header allows,
// stretched columns, left-aligned header texts and alternating row colours.
void applyCompactTableStyle(QTableWidget *table);

// Columns as wide as their widest text (header, icon and the first sampleRows
// rows; cells spanning several columns do not count), the spare width of the
// view shared out among them. Where the texts need more than the view has, the
// table scrolls instead of eliding a time or a price. Returns the width needed.
int fitColumnsToContents(QTableWidget *table, int sampleRows = 2000);
