/*
 * Keeps a table of live symbol prices in step with ticks, the symbol list, a text filter and the
 * user's menu commands, and keeps its columns fitted to their texts. A tick goes through onPrice
 * to rowOf and updateMarketWatchRow, which rewrite one row using the static text rules and colour
 * cells by trend. rebuildMarketWatch recreates every row when the list or filter changes. The
 * widest text and the content width of each column are remembered, so fitColumns runs only after a
 * rebuild, a font change, a visibility change or a wider text. m_deferFit holds fitting back until
 * a rebuild or font change ends.
 */
#include "app/MarketWatchPanel.h"

#include "accounts/LoginDialog.h"
#include "app/ConnectionFlow.h"
#include "app/TableSetup.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "net/TradeRules.h"
#include "support/CompactTableStyle.h"
#include "support/ReadableColour.h"
#include "support/ShowSymbolDialog.h"
#include "support/SymbolSpecificationDialog.h"

#include <QAction>
#include <QColorDialog>
#include <QCursor>
#include <QDebug>
#include <QDockWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <climits>
#include <cmath>
#include <exception>

namespace {

// Prices never carry more decimals than a double holds.
int clampedDigits(int digits)
{
    // Keeps precision within 0..15: -3 becomes 0 and 20 becomes 15, so neither QString::number nor
    // pow sees a negative or oversized digit count.
    return qBound(0, digits, 15);
}

QTableWidgetItem *textItem(const QString &text)
{
    // The item belongs to nobody until setItem hands it to the table.
    return new QTableWidgetItem(text);
}

// A pixel or two of rounding between measured and drawn text must not elide a price.
const int kColumnSlack = 2;

} // namespace

MarketWatchPanel::MarketWatchPanel(const Parts &parts, QObject *parent)
    : QObject(parent), m_parts(parts), m_applyShownTimer(new QTimer(this)), m_contentWidths(ColumnCount, 0),
      m_fittedTextWidths(ColumnCount, 0)
{
    // -1 marks every cached character advance as unknown, so textWidth measures each ASCII
    // character once per font.
    m_advances.fill(-1);
    // Single-shot: onSymbolListChanged starts it only when it is idle, so list changes within 50
    // ms end in one applyShownSymbols call.
    m_applyShownTimer->setSingleShot(true);
    m_applyShownTimer->setInterval(50);
    connect(m_applyShownTimer, &QTimer::timeout, this, [this] {
        // flow is checked again when the timer fires, not only at connect time.
        if (m_parts.flow)
            m_parts.flow->applyShownSymbols();
    });
    if (m_parts.flow) {
        // A new login forgets the remembered selection.
        connect(m_parts.flow, &ConnectionFlow::loginStarting, this, &MarketWatchPanel::clearSelectedSymbol);
        // Once the flow has applied the shown symbols, rows are hidden or shown to match each
        // symbol's setting.
        connect(m_parts.flow, &ConnectionFlow::shownSymbolsApplied, this,
                &MarketWatchPanel::refreshMarketWatchVisibility);
    }
    if (m_parts.filterEdit) {
        // The box's clear button edits no further and never finishes editing: an empty box is no filter.
        connect(m_parts.filterEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Other texts do not rebuild here. Clearing the box calls onFilterSymbol, which does
            // nothing when the filter is already empty.
            if (text.isEmpty())
                onFilterSymbol();
        });
    }
    if (QTableWidget *table = m_parts.table) {
        // Every row counts when a column is fitted, not only the first thousand.
        table->horizontalHeader()->setResizeContentsPrecision(-1);
        // A panel narrower than its columns scrolls by pixels instead of jumping by whole columns.
        table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Font and style changes of the table, and resizes of its viewport, reach eventFilter.
        table->installEventFilter(this);
        // Kept so eventFilter can match the viewport by address.
        m_viewport = table->viewport();
        m_viewport->installEventFilter(this);
    }
}

bool MarketWatchPanel::eventFilter(QObject *watched, QEvent *event)
{
    QTableWidget *table = m_parts.table;
    if (watched == table) {
        // New fonts or styles change text widths. The refit is skipped while a rebuild or font
        // change is running, because that code fits once when it ends.
        if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && !m_deferFit)
            fitColumns();
    } else if (table && watched == m_viewport && event->type() == QEvent::Resize) {
        // Compared by address: while the table is being destroyed it is no scroll area any more.
        // The user's panel width wins: share out or scroll, never widen back.
        m_neededWidth = spreadColumns(table, m_contentWidths);
    }
    // No event is consumed: the table and viewport still handle every one.
    return QObject::eventFilter(watched, event);
}

// ---- cell rules ----

QColor MarketWatchPanel::trendColour(const QString &oldText, const QString &newText)
{
    // Texts are compared as numbers, so "1.10" to "1.2" is a rise and shows blue. A text that is
    // not a number reads as 0.
    const double before = oldText.toDouble();
    const double after = newText.toDouble();
    if (after > before)
        return ReadableColour::forTable(Qt::blue);
    if (after < before)
        return ReadableColour::forTable(Qt::red);
    return ReadableColour::forTable(Qt::black);
}

QString MarketWatchPanel::priceText(double price, int digits)
{
    // For example 1.234567 with 5 digits gives "1.23457".
    return QString::number(price, 'f', clampedDigits(digits));
}

qint64 MarketWatchPanel::spreadPoints(double bid, double ask, int digits)
{
    // For example bid 1.10000, ask 1.10012 and 5 digits give 0.00012 * 100000, which is about
    // 12.000000000001 in floating point.
    const double points = (ask - bid) * std::pow(10.0, clampedDigits(digits));
    // Prices are decimal, their difference is not: 12.4999999999 is a half.
    const double cleaned = std::round(points * 1e6) / 1e6;
    // Adding 0.5 and flooring rounds halves upward: 12.5 gives 13 and -12.5 gives -12.
    return qint64(std::floor(cleaned + 0.5));
}

QString MarketWatchPanel::timeText(qint64 serverTime, const QTimeZone &zone)
{
    // Zero and negative times are shown as midnight instead of being formatted.
    if (serverTime < 1)
        return QStringLiteral("00:00:00");
    // An invalid zone, as before the server's zone is known, falls back to UTC.
    return TradeClient::formatTime(serverTime, zone.isValid() ? zone : QTimeZone::utc());
}

QString MarketWatchPanel::changeText(double price, double extreme)
{
    // Guards the division below.
    if (price == 0.0)
        return QStringLiteral("0.00%");
    // For example price 1.1 with extreme 1.105 gives (1.1 - 1.105) / 1.1 * 100, so "-0.45".
    QString text = QString::number((price - extreme) / price * 100.0, 'f', 2);
    // A tiny negative change rounds to "-0.00", which is shown without its sign.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text + QLatin1Char('%');
}

bool MarketWatchPanel::isAcceptedTick(const TickData &tick)
{
    // A tick needs a symbol and a non-zero timestamp before it can reach any row.
    return !tick.symbol.isEmpty() && tick.timestamp != 0;
}

QStringList MarketWatchPanel::columnMenuNames()
{
    // The order matches the Column enum, because showColumnsMenu uses each index as a column
    // number.
    return {tr("Symbol"), tr("Bid"),  tr("Ask"),       tr("Spread"),   tr("High"),
            tr("Low"),    tr("Time"), tr("Change %H"), tr("Change %L")};
}

// ---- prices ----

bool MarketWatchPanel::onPrice(const TickData &tick)
{
    // A rejected tick leaves any grey in place and returns false, so the caller stops passing it
    // on.
    if (!isAcceptedTick(tick))
        return false;
    // Any accepted tick ends the stale state for every row, not only its own. Its own row is then
    // recoloured by updateMarketWatchRow.
    if (m_pricesStale)
        restoreLiveColours();
    // Exceptions from the row update or the position store are logged and turned into false
    // instead of leaving this method.
    try {
        updateMarketWatchRow(tick);
        // The position store is optional.
        if (m_parts.positions)
            m_parts.positions->onPriceChanged(tick);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[onPrice] Exception processing tick data:" << e.what()
                             << "for symbol:" << tick.symbol;
        return false;
    } catch (...) {
        qWarning().noquote() << "[onPrice] Unknown exception processing tick data for symbol:" << tick.symbol;
        return false;
    }
    return true;
}

namespace {
// Where a cell keeps its live colour while it is shown grey.
constexpr int liveColourRole = Qt::UserRole + 7;
} // namespace

void MarketWatchPanel::markPricesStale()
{
    // A second call would overwrite the parked live colours with grey, so it returns early.
    if (m_pricesStale)
        return;
    m_pricesStale = true;
    QTableWidget *table = m_parts.table;
    const QBrush grey(staleColour());
    for (int row = 0; row < table->rowCount(); ++row) {
        // The symbol column keeps its colour. Only price, time and change cells turn grey.
        for (int column = BidColumn; column < ColumnCount; ++column) {
            if (QTableWidgetItem *item = table->item(row, column)) {
                // The live brush is parked in the item so restoreLiveColours can put it back.
                item->setData(liveColourRole, item->foreground());
                item->setForeground(grey);
            }
        }
    }
}

void MarketWatchPanel::restoreLiveColours()
{
    // Cleared first, so markPricesStale can grey the table again later.
    m_pricesStale = false;
    QTableWidget *table = m_parts.table;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = BidColumn; column < ColumnCount; ++column) {
            QTableWidgetItem *item = table->item(row, column);
            if (!item)
                continue;
            const QVariant live = item->data(liveColourRole);
            // Only cells greyed by markPricesStale have a parked colour. Cells created since then
            // keep the colour they have.
            if (live.isValid()) {
                item->setForeground(live.value<QBrush>());
                // The role is emptied, so the next markPricesStale parks a fresh colour.
                item->setData(liveColourRole, QVariant());
            }
        }
    }
}

int MarketWatchPanel::rowOf(const QString &symbol) const
{
    QTableWidget *table = m_parts.table;
    // The index holds the first row of each name from the last rebuild.
    const int indexed = m_rowIndex.value(symbol, -1);
    // A stale or out-of-range index entry falls through to the scan below.
    if (indexed >= 0 && indexed < table->rowCount()) {
        const QTableWidgetItem *item = table->item(indexed, SymbolColumn);
        if (item && item->text() == symbol)
            return indexed;
    }
    // The index is only a shortcut; the table's own texts decide.
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, SymbolColumn);
        if (item && item->text() == symbol)
            return row;
    }
    // The symbol has no row, for example because the filter left it out.
    return -1;
}

void MarketWatchPanel::updateMarketWatchRow(const TickData &tick)
{
    // A filtered-out symbol has no row. Its tick still reaches the position store in onPrice.
    const int row = rowOf(tick.symbol);
    if (row < 0)
        return;
    QTableWidget *table = m_parts.table;
    // A hidden row is measured when it is shown again.
    const bool rowShown = !table->isRowHidden(row);
    // Set when any shown cell becomes wider than the widest text of its column at the last fit.
    bool wider = false;
    // A missing item is skipped, and a null colour keeps the cell's current foreground.
    auto update = [&](int column, const QString &text, const QColor *colour) {
        QTableWidgetItem *item = table->item(row, column);
        if (!item)
            return;
        if (colour)
            item->setForeground(*colour);
        item->setText(text);
        // Hidden columns hold INT_MAX, so their texts never trigger a fit.
        if (rowShown && textWidth(text) > m_fittedTextWidths.at(column))
            wider = true;
    };
    // The old text is read before update replaces it, because the trend compares the two.
    auto trendUpdate = [&](int column, const QString &text) {
        const QTableWidgetItem *item = table->item(row, column);
        if (!item)
            return;
        const QColor colour = trendColour(item->text(), text);
        update(column, text, &colour);
    };
    // High is always blue and Low always red, whatever the trend.
    const QColor blue = ReadableColour::forTable(Qt::blue);
    const QColor red = ReadableColour::forTable(Qt::red);
    const QTimeZone zone = m_parts.tradeClient ? m_parts.tradeClient->serverZone() : QTimeZone::utc();

    trendUpdate(BidColumn, priceText(tick.bid, tick.digits));
    trendUpdate(AskColumn, priceText(tick.ask, tick.digits));
    // The spread trend compares point counts: 12 to 15 shows blue.
    trendUpdate(SpreadColumn, QString::number(spreadPoints(tick.bid, tick.ask, tick.digits)));
    update(HighColumn, priceText(tick.ask_high, tick.digits), &blue);
    update(LowColumn, priceText(tick.bid_low, tick.digits), &red);
    update(TimeColumn, timeText(tick.server_time, zone), nullptr);
    // Change %H measures the ask against the ask high, so ask 1.1000 with high 1.1050 gives
    // "-0.45%". Change %L measures the bid against the bid low.
    update(ChangeHighColumn, changeText(tick.ask, tick.ask_high), nullptr);
    update(ChangeLowColumn, changeText(tick.bid, tick.bid_low), nullptr);
    // Only a text wider than every text at the last fit can need a wider column.
    if (wider)
        fitColumns();
}

// ---- rows ----

void MarketWatchPanel::onSymbolListChanged(const QStringList &symbols)
{
    // An unchanged list skips both the rebuild and the timer.
    if (symbols == m_symbolList)
        return;
    m_symbolList = symbols;
    // The rebuild keeps the current filter.
    rebuildMarketWatch();
    // One pass for a burst of changes (a login hides symbols one by one).
    if (!m_applyShownTimer->isActive())
        m_applyShownTimer->start();
}

// Digits come from the caller, not from the tick. The change columns start at "0.00%" and only a
// later tick computes them.
void MarketWatchPanel::setRowCells(int row, const TickData &tick, int digits)
{
    QTableWidget *table = m_parts.table;
    const QTimeZone zone = m_parts.tradeClient ? m_parts.tradeClient->serverZone() : QTimeZone::utc();
    table->setItem(row, BidColumn, textItem(priceText(tick.bid, digits)));
    table->setItem(row, AskColumn, textItem(priceText(tick.ask, digits)));
    table->setItem(row, SpreadColumn, textItem(QString::number(spreadPoints(tick.bid, tick.ask, digits))));
    table->setItem(row, HighColumn, textItem(priceText(tick.ask_high, digits)));
    table->setItem(row, LowColumn, textItem(priceText(tick.bid_low, digits)));
    table->setItem(row, TimeColumn, textItem(timeText(tick.server_time, zone)));
    table->setItem(row, ChangeHighColumn, textItem(QStringLiteral("0.00%")));
    table->setItem(row, ChangeLowColumn, textItem(QStringLiteral("0.00%")));
}

void MarketWatchPanel::rebuildMarketWatch()
{
    QTableWidget *table = m_parts.table;
    SymbolDataStorage *symbols = m_parts.symbols;
    // Painting is suspended for the whole rebuild and resumed at its end.
    table->setUpdatesEnabled(false);
    // Every row and its items are dropped, then recreated from m_symbolList in its order.
    table->setRowCount(0);
    m_rowIndex.clear();
    for (const QString &name : qAsConst(m_symbolList)) {
        // m_filterText is already upper case, so the filter "EUR" matches "eurusd" through
        // "EURUSD".
        if (!m_filterText.isEmpty() && !name.toUpper().contains(m_filterText))
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, SymbolColumn, textItem(name));
        // Each new row starts from the symbol's stored tick and digits.
        setRowCells(row, symbols->tick(name), symbols->digits(name));
        // A name listed twice gets two rows. The index keeps the first, matching the order of
        // rowOf's scan.
        if (!m_rowIndex.contains(name))
            m_rowIndex.insert(name, row);
    }
    // The style and font changes below fire FontChange and StyleChange events. m_deferFit stops a
    // fit for each of them, and one fitColumns follows.
    m_deferFit = true;
    applyCompactTableStyle(table);
    // Fitted here and on the few events that change widths: a header resizing to its
    // contents would measure every row for every cell a tick writes.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Reapplies a chosen font size to the new rows' heights.
    applyChosenFontSize();
    m_deferFit = false;
    fitColumns();
    // Rows rebuilt while the link is down are just as stale.
    if (m_pricesStale && table->rowCount() > 0) {
        // markPricesStale returns early while the flag is set, so the flag is cleared first. The
        // new items are then greyed and their colours parked.
        m_pricesStale = false;
        markPricesStale();
    } else if (table->rowCount() == 0) {
        // With no rows there is nothing left to show as stale.
        m_pricesStale = false;
    }
    table->setUpdatesEnabled(true);
}

void MarketWatchPanel::refreshMarketWatchVisibility()
{
    QTableWidget *table = m_parts.table;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, SymbolColumn);
        // A row without a symbol item stays shown.
        const bool shown = !item || m_parts.symbols->setting(item->text()).shown;
        table->setRowHidden(row, !shown);
    }
    // Hidden rows no longer count toward column widths.
    fitColumns();
}

void MarketWatchPanel::onFilterSymbol()
{
    const QString filter = m_parts.filterEdit->text().toUpper();
    // The same filter in another case does not rebuild.
    if (filter == m_filterText)
        return;
    m_filterText = filter;
    rebuildMarketWatch();
}

void MarketWatchPanel::onSymbolSettingChanged()
{
    // Passes on every name the storage holds.
    emit allSymbolsChanged(m_parts.symbols->allSymbols());
}

void MarketWatchPanel::onItemSelectionChanged()
{
    QTableWidget *table = m_parts.table;
    const int row = table->currentRow();
    // Without a current row, the previous selection is kept.
    if (row < 0)
        return;
    if (const QTableWidgetItem *item = table->item(row, SymbolColumn))
        m_selectedSymbol = item->text();
}

void MarketWatchPanel::saveShownSymbols()
{
    QStringList shown;
    // Built from every stored symbol, not from the table's rows, so symbols the filter hides are
    // still saved.
    for (const QString &name : m_parts.symbols->allSymbols()) {
        if (m_parts.symbols->setting(name).shown)
            shown.append(name);
    }
    // The same list goes to the connection flow and to the login dialog's store.
    if (m_parts.flow)
        m_parts.flow->setAccountShownSymbols(shown);
    if (m_parts.loginDialog)
        m_parts.loginDialog->writeShownSymbols(shown);
}

// ---- commands ----

bool MarketWatchPanel::refuseInReadOnlyMode()
{
    // Returns false and shows nothing when trading is allowed.
    if (!TradeRules::tradingRefused())
        return false;
    QMessageBox::warning(m_parts.window, TradeRules::readOnlyRefusalTitle(),
                         TradeRules::readOnlyRefusalText());
    return true;
}

void MarketWatchPanel::symbolDoubleClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    // The read-only refusal comes before any order is opened.
    if (refuseInReadOnlyMode())
        return;
    // The cell may be in any column. The symbol comes from its row's first column, and is empty
    // when that item is missing.
    const QTableWidgetItem *symbolItem = m_parts.table->item(item->row(), SymbolColumn);
    openNewOrder(symbolItem ? symbolItem->text() : QString());
}

void MarketWatchPanel::openNewOrder(const QString &symbol)
{
    // Only logs when nothing is connected. The signal is emitted either way.
    if (!isSignalConnected(QMetaMethod::fromSignal(&MarketWatchPanel::newOrderRequested)))
        qDebug().noquote() << "[openNewOrder] no order dialog to open for" << symbol;
    emit newOrderRequested(symbol);
}

void MarketWatchPanel::showChart(const QString &symbol)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&MarketWatchPanel::chartRequested)))
        qDebug().noquote() << "[showChart] no chart windows to show" << symbol;
    emit chartRequested(symbol);
}

void MarketWatchPanel::showTickContextMenu(const QPoint &pos)
{
    QTableWidget *table = m_parts.table;
    // A click outside any item shows no menu.
    const QTableWidgetItem *item = table->itemAt(pos);
    if (!item)
        return;
    const QTableWidgetItem *symbolItem = table->item(item->row(), SymbolColumn);
    const QString symbol = symbolItem ? symbolItem->text() : QString();

    QMenu menu(table);
    if (m_parts.newOrderAction)
        menu.addAction(m_parts.newOrderAction);
    QAction *chart = menu.addAction(tr("Show Chart"));
    QAction *alert = menu.addAction(tr("Alert…"));
    QAction *colour = menu.addAction(tr("Change Color"));
    QAction *fontSize = menu.addAction(tr("Change Font Size"));
    menu.addSeparator();
    menu.addSeparator();
    QAction *showHide = menu.addAction(tr("Add/Hide Symbol"));
    QAction *specification = menu.addAction(tr("Symbol Specification"));
    QAction *columns = menu.addAction(tr("Columns"));

    // Blocks until the menu closes. The result is null when the menu is dismissed.
    QAction *chosen = menu.exec(table->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    if (chosen == m_parts.newOrderAction) {
        // The action's own handler has run (with its read-only refusal); the row's symbol wins.
        if (!SessionFlags::investor())
            openNewOrder(symbol);
    } else if (chosen == chart) {
        showChart(symbol);
    } else if (chosen == alert) {
        emit alertRequested(symbol);
    } else if (chosen == colour) {
        changeColor();
    } else if (chosen == fontSize) {
        changeFontSize();
    } else if (chosen == showHide) {
        showSymbolsDialog();
    } else if (chosen == specification) {
        showSymbolSpecification(symbol);
    } else if (chosen == columns) {
        showColumnsMenu();
    }
}

void MarketWatchPanel::changeColor()
{
    QMessageBox box(QMessageBox::NoIcon, tr("Change Table Color"), tr("Change color for:"),
                    QMessageBox::NoButton, m_parts.window);
    QPushButton *oneColour = box.addButton(tr("one color"), QMessageBox::ActionRole);
    QPushButton *customDesign = box.addButton(tr("custom design"), QMessageBox::ActionRole);
    // Without an escape button the box could not be closed without a choice.
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Hidden, so only Escape or closing the box reaches it. Then neither branch below runs.
    cancel->hide();
    box.setEscapeButton(cancel);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (clicked == oneColour) {
        const QColor chosen = QColorDialog::getColor(Qt::white, m_parts.window, tr("Select Table Color"));
        // The colour dialog returns an invalid colour when it is cancelled.
        if (!chosen.isValid())
            return;
        // Replaces the table's whole style sheet, including an earlier custom design. Both row
        // colours are the same, so rows do not alternate.
        m_parts.table->setStyleSheet(
            QStringLiteral("QTableWidget { background-color: %1; alternate-background-color: %1;}")
                .arg(chosen.name()));
    } else if (clicked == customDesign) {
        const QColor base = QColorDialog::getColor(Qt::white, m_parts.window, tr("Select Base Color"));
        if (!base.isValid())
            return;
        const QColor alternate =
            QColorDialog::getColor(QColor(240, 240, 240), m_parts.window, tr("Select Alternate Color"));
        // Cancelling the second dialog leaves the table as it was, even though a base colour was
        // picked.
        if (!alternate.isValid())
            return;
        m_parts.table->setStyleSheet(
            QStringLiteral("QTableWidget { background-color: %1; alternate-background-color: %2; }")
                .arg(base.name(), alternate.name()));
    }
}

void MarketWatchPanel::changeFontSize()
{
    const QStringList sizes = {QStringLiteral("7"),  QStringLiteral("8"),  QStringLiteral("9"),
                               QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
    // Opens at the size the table shows now (the nearest offered one).
    const int current = qBound(7, m_parts.table->font().pointSize(), 12);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(m_parts.window, tr("Select Font Size"), tr("Font Size:"),
                                                 sizes, sizes.indexOf(QString::number(current)), false, &ok);
    // Cancelling the dialog keeps the current size.
    if (!ok || chosen.isEmpty())
        return;
    // Remembered so every rebuild applies it again.
    m_fontPointSize = chosen.toInt();
    applyChosenFontSize();
}

void MarketWatchPanel::applyChosenFontSize()
{
    // 0 means no size was chosen, and the table keeps its font.
    if (m_fontPointSize <= 0)
        return;
    QTableWidget *table = m_parts.table;
    // Saved and restored, so a call from inside a rebuild leaves the rebuild's deferral in place.
    const bool deferred = m_deferFit;
    m_deferFit = true;
    QFont font = table->font();
    font.setPointSize(m_fontPointSize);
    // This fires FontChange, which eventFilter ignores while m_deferFit is set.
    table->setFont(font);
    // Row height is the point size plus 5: 9 pt gives rows 14 pixels high.
    const int height = m_fontPointSize + 5;
    table->verticalHeader()->setDefaultSectionSize(height);
    // The default covers rows added later, and existing rows are set one by one.
    for (int row = 0; row < table->rowCount(); ++row)
        table->setRowHeight(row, height);
    m_deferFit = deferred;
    // Fits once here when called alone. Inside a rebuild, the rebuild fits.
    if (!m_deferFit)
        fitColumns();
}

void MarketWatchPanel::showSymbolsDialog()
{
    // Created once and reused, so its signal is connected only once.
    if (!m_showSymbolDialog) {
        m_showSymbolDialog = new ShowSymbolDialog(m_parts.symbols, QStringList(), m_parts.window);
        connect(m_showSymbolDialog, &ShowSymbolDialog::symbolShownChanged, this,
                &MarketWatchPanel::saveShownSymbols);
    }
    // Refilled from the login dialog's saved list each time it opens.
    m_showSymbolDialog->fill(m_parts.loginDialog ? m_parts.loginDialog->readShownSymbols() : QStringList());
    m_showSymbolDialog->exec();
}

void MarketWatchPanel::showSymbolSpecification(const QString &symbol)
{
    if (symbol.isEmpty())
        return;
    auto *dialog = new SymbolSpecificationDialog(symbol, m_parts.symbols, m_parts.window);
    // The dialog deletes itself when closed. Several can be open at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MarketWatchPanel::showColumnsMenu()
{
    QTableWidget *table = m_parts.table;
    QMenu menu(table);
    const QStringList names = columnMenuNames();
    // Limited by both the name list and the table's real column count.
    for (int column = 0; column < names.size() && column < table->columnCount(); ++column) {
        QAction *entry = menu.addAction(names.at(column));
        entry->setCheckable(true);
        entry->setChecked(!table->isColumnHidden(column));
        // Each toggle hides or shows one column and refits at once. The actions, and these
        // connections, end with the local menu.
        connect(entry, &QAction::toggled, this, [this, table, column](bool checked) {
            table->setColumnHidden(column, !checked);
            fitColumns();
        });
    }
    menu.exec(QCursor::pos());
}

// ---- column widths ----

int MarketWatchPanel::textWidth(const QString &text)
{
    // Sums cached per-character advances. This can differ slightly from measuring the whole
    // string, and kColumnSlack covers that rounding.
    int width = 0;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        // A non-ASCII character measures the whole string without the cache.
        if (code >= m_advances.size())
            return QFontMetrics(m_measuredFont).horizontalAdvance(text);
        int &advance = m_advances[code];
        // The first use of a character measures it once.
        if (advance < 0)
            advance = QFontMetrics(m_measuredFont).horizontalAdvance(c);
        width += advance;
    }
    return width;
}

void MarketWatchPanel::fitColumns()
{
    QTableWidget *table = m_parts.table;
    if (!table)
        return;
    // A font change empties the cache, so every advance is measured again in the new font as it is
    // needed.
    if (table->font() != m_measuredFont) {
        m_measuredFont = table->font();
        m_advances.fill(-1);
    }
    // Limited to the columns this panel knows and the table has.
    const int columns = qMin<int>(ColumnCount, table->columnCount());
    for (int column = 0; column < columns; ++column) {
        if (table->isColumnHidden(column)) {
            // A hidden column gets no width and an INT_MAX threshold, so ticks never trigger a fit
            // for it.
            m_contentWidths[column] = 0;
            m_fittedTextWidths[column] = INT_MAX; // measured when it is shown
            continue;
        }
        int widest = 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem *item = table->item(row, column);
            // Hidden rows and missing items do not count.
            if (item && !table->isRowHidden(row))
                widest = qMax(widest, textWidth(item->text()));
        }
        m_fittedTextWidths[column] = widest;
        // The width needed to show the column's content, plus the rounding slack.
        m_contentWidths[column] = columnContentWidth(table, column) + kColumnSlack;
    }
    // The width needed at the previous fit, kept to tell growth from a user's resize.
    const int before = m_neededWidth;
    m_neededWidth = spreadColumns(table, m_contentWidths);
    const int missing = m_neededWidth - table->viewport()->width();
    // Widens only when the columns grew past the viewport. Needed 420, viewport 400 and previous
    // 380 give widenPanel(20). Without growth, a narrower panel stays and the table scrolls.
    if (missing > 0 && m_neededWidth > before)
        widenPanel(missing);
}

void MarketWatchPanel::retranslate()
{
    fitColumns();
}

void MarketWatchPanel::widenPanel(int extra)
{
    QDockWidget *dock = nullptr;
    // Walks up to the nearest dock holding the table.
    for (QWidget *parent = m_parts.table->parentWidget(); parent && !dock; parent = parent->parentWidget())
        dock = qobject_cast<QDockWidget *>(parent);
    // Without a dock, or with a hidden one, nothing is resized.
    if (!dock || !dock->isVisible())
        return;
    if (dock->isFloating()) {
        // A floating dock grows by exactly the missing width.
        dock->resize(dock->width() + extra, dock->height());
        return;
    }
    auto *mainWindow = qobject_cast<QMainWindow *>(dock->parentWidget());
    // A docked panel is resized through its main window.
    if (!mainWindow)
        return;
    // The charts keep at least half of the window; past that the table scrolls.
    const int width = qMin(dock->width() + extra, mainWindow->width() / 2);
    // Dock 300, extra 50 and window 500 give min(350, 250) = 250, which is not above 300, so
    // nothing changes.
    if (width > dock->width())
        mainWindow->resizeDocks({dock}, {width}, Qt::Horizontal);
}
