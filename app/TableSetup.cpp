/*
 * Gives the main window's tables one look and sizes columns to their content. setupWindowTable
 * applies headers, single whole-row selection, a 7 pt cell font, an 8 pt header font and the grey
 * header style, then calls fitTableMetrics. fitTableMetrics derives header and row heights from
 * those fonts. columnContentWidth measures a column through the view's delegates, measuring one
 * cell per distinct text shape when the font's digits share a width.
 */
#include "app/TableSetup.h"

#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

namespace {
const char *kHeaderStyle =
    // The text colour is set with the background: the dark palette's light text would not read on it.
    "QHeaderView::section { background-color: #D3D3D3; color: #000000; font-size: 8pt; font-weight: normal; "
    "padding: 4px;}QHeaderView::section:pressed { background-color: #B0B0B0;}"
    "QHeaderView::section:hover { background-color: #E0E0E0;}";
}

void setupWindowTable(QTableWidget *table, const QStringList &headers)
{
    // Clearing the rows first lets the call be repeated on a table that is already filled.
    table->setRowCount(0);
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    QFont headerFont = table->horizontalHeader()->font();
    headerFont.setPointSize(8);
    headerFont.setWeight(QFont::Normal);
    table->horizontalHeader()->setFont(headerFont);
    table->horizontalHeader()->setStyleSheet(QLatin1String(kHeaderStyle));
    QFont tableFont = table->font();
    tableFont.setPointSize(7);
    table->setFont(tableFont);
    fitTableMetrics(table);
}

void fitTableMetrics(QTableWidget *table)
{
    QHeaderView *header = table->horizontalHeader();
    QFont headerFont = header->font();
    headerFont.setPointSize(8);
    // The header height comes from an 8 pt copy of its font, whatever size the header font has
    // now, plus 6 pixels.
    header->setFixedHeight(QFontMetrics(headerFont).lineSpacing() + 6);
    // Rows get the table font's line spacing plus 4; the minimum is set to the same value because
    // a section is never sized below the header's minimum.
    const int rowHeight = QFontMetrics(table->font()).lineSpacing() + 4;
    table->verticalHeader()->setMinimumSectionSize(rowHeight);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
}

namespace {

// The options the view itself hands its delegate when it sizes a column.
struct ViewOptions : QTableView
{
    // C++ lets a derived class take a pointer to the protected viewOptions, and that pointer can
    // then be called on any QTableView without subclassing the real view.
    static QStyleOptionViewItem of(const QTableView *view) { return (view->*(&ViewOptions::viewOptions))(); }
};

bool digitsAlike(const QFont &font)
{
    const QFontMetrics metrics(font);
    // Each of the digits 1 to 9 is compared with the advance of 0; only when all match may digits
    // be folded to 0 in a cache key.
    const int zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero)
            return false;
    }
    return true;
}

} // namespace

int columnContentWidth(const QTableView *table, int column)
{
    const QHeaderView *header = table->horizontalHeader();
    const QAbstractItemModel *model = table->model();
    // Without a model only the header's own hint counts.
    if (!model)
        return header->sectionSizeHint(column);
    // Asking the delegate for every cell took 20 ms per column of 1000 rows. Cells that differ
    // only in their digits are as wide as each other when the font's digits are, so one of each
    // shape is measured.
    const QStyleOptionViewItem option = ViewOptions::of(table);
    const QString tableFont = option.font.key();
    // Seeded with the table font, which every cell without a font of its own shares; other fonts
    // are checked once each, when first met.
    QHash<QString, bool> alikeByFont{{tableFont, digitsAlike(option.font)}};
    QSet<QString> measured;
    const QModelIndex root = table->rootIndex();
    const int rows = model->rowCount(root);
    int hint = 0;
    for (int row = 0; row < rows; ++row) {
        if (table->isRowHidden(row))
            continue;
        const QModelIndex index = model->index(row, column, root);
        // Cells with their own size hint or an index widget are always measured, since their text
        // says nothing of their width.
        if (index.data(Qt::SizeHintRole).isValid() || table->indexWidget(index)) {
            hint = qMax(hint, table->itemDelegate(index)->sizeHint(option, index).width());
            continue;
        }
        const QVariant fontData = index.data(Qt::FontRole);
        QString fontKey = tableFont;
        if (fontData.isValid()) {
            const QFont font = qvariant_cast<QFont>(fontData).resolve(option.font);
            fontKey = font.key();
            if (!alikeByFont.contains(fontKey))
                alikeByFont.insert(fontKey, digitsAlike(font));
        }
        QString key = index.data(Qt::DisplayRole).toString();
        // With equal digit widths, "1.23456" and "9.87654" both become "0.00000" and share one
        // measurement.
        if (alikeByFont.value(fontKey)) {
            for (QChar &c : key) {
                if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
                    c = QLatin1Char('0');
            }
        }
        const QVariant decoration = index.data(Qt::DecorationRole);
        // The key also carries the font, the decoration's type, an icon's cache key and the check
        // state, each after a NUL separator, because any of these can change the width.
        key += QChar(0) + fontKey + QChar(0) + QString::number(decoration.userType());
        if (decoration.userType() == QMetaType::QIcon)
            key += QChar(0) + QString::number(qvariant_cast<QIcon>(decoration).cacheKey());
        else if (decoration.isValid())
            key += QChar(0) + QString::number(row); // a pixmap or a colour: measured on its own
        key += QChar(0) + index.data(Qt::CheckStateRole).toString();
        // A shape already seen is skipped: the first cell of each shape stands for all the others.
        if (measured.contains(key))
            continue;
        measured.insert(key);
        hint = qMax(hint, table->itemDelegate(index)->sizeHint(option, index).width());
    }
    // The view counts the grid line in its own column hint.
    if (table->showGrid())
        ++hint;
    // The header's hint wins when its text is wider than every cell.
    return qMax(hint, header->sectionSizeHint(column));
}
