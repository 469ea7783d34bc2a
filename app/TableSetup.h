#pragma once

#include "support/CompactTableStyle.h"

#include <QStringList>
#include <QVector>

class QTableView;
class QTableWidget;

// The set-up every table of the main window shares: headers, whole-row single
// selection, compact fonts and the grey header style.
void setupWindowTable(QTableWidget *table, const QStringList &headers);

// Row and header heights follow the table's current font; called again after
// the fonts change (the start-up pass sets every font to 10 pt).
void fitTableMetrics(QTableWidget *table);

// The width a column needs to show its widest cell that is not hidden and its header
// text without eliding either; what the view's own column hint gives for up to 1000
// rows. Walks the rows: call it when widths may have changed, not for every new cell text.
int columnContentWidth(const QTableView *table, int column);
