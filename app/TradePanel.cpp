/*
 * Turns the server's account messages, open positions and pending orders into three views: a trade
 * table with one row per position or order, a per-symbol net table with a bold summary row, and a
 * one-line account summary label. It also turns clicks, keys and menu choices on the trade table
 * into JSON requests for the trade client. Account and position messages go through onPosition and
 * onOrder into the PositionDataStore, and tradeTableLoad rebuilds both tables from the store.
 * Price ticks edit cells in place through postionPriceChanged and onSymbolNetProfitChanged, using
 * the ticket-to-row and symbol-to-row maps that the last rebuild filled. Commands pass the
 * read-only, connection and confirmation checks in that order before send. The TrailingStops
 * helper asks for stop moves through sendTrailingMove and learns their outcome from
 * onTrailingAnswer.
 */
#include "app/TradePanel.h"

#include "app/SoundEffects.h"
#include "app/SummaryItemDelegate.h"
#include "app/TableSetup.h"
#include "base/Logger.h"
#include "data/TradeSettings.h"
#include "data/TrailingStops.h"
#include "data/PositionDataStore.h"
#include "net/JsonRead.h"
#include "net/TradeClient.h"
#include "net/TradeRules.h"
#include "support/CompactTableStyle.h"
#include "support/FooterItem.h"
#include "support/ReadableColour.h"

#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QTableWidget>
#include <QVector>

#include <climits>
#include <cmath>

namespace {

// Kept in the symbol cell's Qt::UserRole so that rowInfo, retranslate and the menu can tell a
// position row from a pending-order row without reading display text.
const QString kPositionKind = QStringLiteral("position");
const QString kOrderKind = QStringLiteral("order");

// Every cell built here gets these flags: selectable and enabled but not editable, so a double
// click opens no editor.
constexpr Qt::ItemFlags kReadOnly = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

// What a type cell shows: a position's type as the server sent it (a string),
// or a pending order's type number. Its text and colour are derived from it,
// never from the translated text.
constexpr int kTypeRole = Qt::UserRole;

// Builds the shown text of a type cell from the raw value in kTypeRole. A string is matched
// case-insensitively, so "SELL" becomes orderTypeText(1), and any other string is shown as it
// came. A number goes straight to orderTypeText.
QString typeText(const QVariant &type)
{
    if (type.type() == QVariant::String) {
        const QString name = type.toString();
        const QString lower = name.toLower();
        if (lower == QLatin1String("buy"))
            return TradeRules::orderTypeText(0);
        if (lower == QLatin1String("sell"))
            return TradeRules::orderTypeText(1);
        return name;
    }
    return TradeRules::orderTypeText(type.toLongLong());
}

// The English side name typeColour reads.
QString typeColourKey(const QVariant &type)
{
    // A string type is returned unchanged, because typeColour lowercases it itself.
    if (type.type() == QVariant::String)
        return type.toString();
    // Only the numbers 0 and 1 name a side. Any other pending-order type gets an empty key, which
    // typeColour paints black.
    switch (type.toLongLong()) {
    case 0:
        return QStringLiteral("buy");
    case 1:
        return QStringLiteral("sell");
    default:
        return QString();
    }
}

// Prices never carry more decimals than a double holds.
int clampedDigits(int digits)
{
    // For example, 20 becomes 15 and -3 becomes 0, so QString::number never gets a negative or
    // huge precision.
    return qBound(0, digits, 15);
}

// Beyond this a number is written in exponent form: 1e308 in fixed form is 309 digits wide.
constexpr double kFixedLimit = 1e12;

// Amount text with a fixed count of decimals. fixed(-0.004, 2) first yields "-0.00", which parses
// as zero, so "0.00" is returned. fixed(2e12, 2) yields "2.00e+12".
QString fixed(double value, int decimals)
{
    // The check uses the absolute value, so a large negative amount also switches to exponent
    // form.
    if (std::abs(value) >= kFixedLimit)
        return QString::number(value, 'e', decimals);
    QString text = QString::number(value, 'f', decimals);
    // A tiny negative amount reads as zero, not as "-0.00".
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0.0)
        text.remove(0, 1);
    return text;
}

// Each table cell here starts as a read-only FooterItem, and the table that receives it in setItem
// becomes its owner.
FooterItem *cell(const QString &text)
{
    auto *item = new FooterItem(text);
    item->setFlags(kReadOnly);
    return item;
}

// A tick that leaves the colour as it was writes nothing to the item. A null item is ignored.
void setForegroundIfChanged(QTableWidgetItem *item, const QColor &colour)
{
    if (item && item->foreground().color() != colour)
        item->setForeground(colour);
}

} // namespace

// Without a trade table there is no close delegate and no event filter, but the trailing-stop
// helper and the store connections are still set up.
TradePanel::TradePanel(const Parts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    if (QTableWidget *table = m_parts.tradeTable) {
        m_delegate = new SummaryItemDelegate(table);
        table->setItemDelegateForColumn(closeIconColumn, m_delegate);
        connect(m_delegate, &SummaryItemDelegate::clicked, this, &TradePanel::onCloseTrade);
        // Kept as a plain pointer because eventFilter compares addresses only.
        m_viewport = table->viewport();
        // The filter on the viewport sees mouse and resize events; the filter on the table itself
        // sees key presses.
        m_viewport->installEventFilter(this);
        table->installEventFilter(this);
    }
    m_trailing = new TrailingStops(this);
    connect(m_trailing, &TrailingStops::moveRequested, this, &TradePanel::sendTrailingMove);
    if (PositionDataStore *store = m_parts.positions) {
        connect(store, &PositionDataStore::openPositionChanged, this, [this] {
            // The account is brought up to date before the positions are handed over, the same
            // order that setTrailingStop uses.
            syncTrailingAccount();
            m_trailing->setPositions(m_parts.positions->openPositions());
        });
        // Price updates reach the trailing stops straight from the store, with no table work in
        // between.
        connect(store, &PositionDataStore::positionProfitChanged, m_trailing, &TrailingStops::onPositionPrice);
    }
}

// Returns true only when pos, in viewport coordinates, lies in the rightmost closeAreaWidth pixels
// of a cell in the close-icon column. For a cell whose right edge is 200 and a close area 16 wide,
// x from 185 to 200 counts.
bool TradePanel::isOnCloseIcon(const QPoint &pos) const
{
    QTableWidget *table = m_parts.tradeTable;
    const QModelIndex index = table->indexAt(pos);
    if (!index.isValid() || index.column() != closeIconColumn)
        return false;
    const QRect cell = table->visualRect(index);
    return pos.x() > cell.right() - SummaryItemDelegate::closeAreaWidth && pos.x() <= cell.right();
}

// Delete closes the position or deletes the order on the current row, through all of
// onCloseTrade's checks. Return and Enter open the matching modify dialog. It returns false only
// when the current row is not a valid, selected row, which leaves the key to the table. Otherwise
// the key is consumed even when read-only mode or an out-of-range ticket stops it.
bool TradePanel::keyCommand(int key)
{
    QTableWidget *table = m_parts.tradeTable;
    const int row = table->currentRow();
    const RowInfo info = rowInfo(row);
    // The current row can differ from the selection, for example after a Ctrl-click, so both must
    // agree.
    if (!info.valid || !table->selectionModel()->isRowSelected(row, QModelIndex()))
        return false;
    if (key == Qt::Key_Delete) {
        onCloseTrade(info.ticket, info.order ? deleteOrderType : closePositionType);
        return true;
    }
    if (refuseInReadOnlyMode())
        return true;
    // The dialog signal carries an int, so a ticket outside the int range is dropped rather than
    // truncated.
    if (info.ticket < INT_MIN || info.ticket > INT_MAX)
        return true;
    emit orderDialogRequested(info.symbol, info.order ? ModifyOrderMode : ModifyPositionMode, int(info.ticket));
    return true;
}

bool TradePanel::eventFilter(QObject *watched, QEvent *event)
{
    QTableWidget *table = m_parts.tradeTable;
    // Compared by address: while the table is being destroyed it is no scroll area any more.
    if (m_autoArrange && table && watched == m_viewport && event->type() == QEvent::Resize)
        spreadColumns(table, m_tradeWidths);
    if (table && watched == m_viewport) {
        // A double click on the close icon is one close: no dialog, and no second close on its release.
        if (event->type() == QEvent::MouseButtonDblClick &&
            isOnCloseIcon(static_cast<QMouseEvent *>(event)->pos())) {
            // The flag is cleared by the next release on the viewport, wherever that release
            // lands.
            m_swallowRelease = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && m_swallowRelease) {
            m_swallowRelease = false;
            return true;
        }
    }
    if (table && watched == table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only these three keys are handled; any other key, or a row keyCommand refuses, goes on
        // to the table.
        if ((key == Qt::Key_Delete || key == Qt::Key_Return || key == Qt::Key_Enter) && keyCommand(key))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- rules ----

QString TradePanel::priceText(double price, int digits)
{
    // Uses the same exponent cutover as fixed, but keeps a "-0" result and clamps the digits. For
    // example, priceText(1.23456, 3) gives "1.235".
    return QString::number(price, std::abs(price) >= kFixedLimit ? 'e' : 'f', clampedDigits(digits));
}

QString TradePanel::amountText(double amount)
{
    return fixed(amount, 2);
}

QString TradePanel::optionalPriceText(double price, int digits)
{
    // A zero stop loss or take profit counts as unset and shows an empty cell.
    return price == 0.0 ? QString() : priceText(price, digits);
}

QColor TradePanel::profitColour(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && value < 0.0)
        return ReadableColour::forTable(QColor(0xff, 0x00, 0x00));
    if (ok && value > 0.0)
        return ReadableColour::forTable(QColor(0x00, 0x00, 0xff));
    // Zero, empty, and "nan", which reads as a number but is neither.
    return ReadableColour::forTable(Qt::black);
}

QColor TradePanel::typeColour(const QString &text)
{
    const QString lower = text.toLower();
    if (lower == QLatin1String("buy"))
        return ReadableColour::forTable(QColor(0x00, 0x00, 0xff));
    if (lower == QLatin1String("sell"))
        return ReadableColour::forTable(QColor(0xff, 0x00, 0x00));
    return ReadableColour::forTable(Qt::black);
}

QString TradePanel::summaryText(double balance, double credit, double margin, double netProfit,
                                double swapTotal, const QString &currency)
{
    // USD is used as the unit while no currency is known.
    const QString unit = currency.isEmpty() ? QStringLiteral("USD") : currency;
    // Equity and free margin come from the same AccountFigures::compute that accountFigures()
    // uses, so the label and the callers agree.
    const AccountFigures figures = AccountFigures::compute(balance, credit, margin, netProfit, swapTotal);
    const double equity = figures.equity;
    const double freeMargin = figures.freeMargin;
    QString text = tr(" Balance: %1 %2").arg(fixed(balance, 2), unit) +
                   tr(", Net profit: %1").arg(fixed(netProfit, 2)) +
                   tr(", Equity: %1 %2").arg(fixed(equity, 2), unit);
    // Credit is shown only when it is nonzero.
    if (credit != 0.0)
        text += tr(", Credit: %1").arg(fixed(credit, 2));
    text += tr(", Used margin: %1").arg(fixed(margin, 2)) + tr(", Free margin: %1").arg(fixed(freeMargin, 2));
    // A negative free margin turns the whole line red and appends the warning note.
    if (freeMargin < 0.0)
        text = QStringLiteral("<font color='red'>") + text + tr(" (soft margin call)") +
               QStringLiteral("</font>");
    return text;
}

// Sums each side in one pass and takes digits from the last position in the list. For example,
// buys of 1.0 at 1.10 and 3.0 at 1.20 give a buyPrice of (1.10 + 3.60) / 4 = 1.175. A side with no
// positions keeps the price NetRow starts with.
TradePanel::NetRow TradePanel::netRowFor(const QList<Position> &positions)
{
    NetRow row;
    double buyWeighted = 0.0, sellWeighted = 0.0, buyPriceSum = 0.0, sellPriceSum = 0.0;
    int buys = 0;
    for (const Position &position : positions) {
        ++row.positions;
        if (position.isSell()) {
            row.sellVolume += position.volume;
            sellWeighted += position.price * position.volume;
            sellPriceSum += position.price;
        } else {
            ++buys;
            row.buyVolume += position.volume;
            buyWeighted += position.price * position.volume;
            buyPriceSum += position.price;
        }
        row.profit += position.profit;
        row.digits = position.digits;
    }
    // Every position that is not a buy is a sell, so the sell count is derived instead of counted.
    const int sells = row.positions - buys;
    // Weighted by volume; a side whose volumes are all zero takes the plain mean instead of 0/0.
    if (buys > 0)
        row.buyPrice = row.buyVolume != 0.0 ? buyWeighted / row.buyVolume : buyPriceSum / buys;
    if (sells > 0)
        row.sellPrice = row.sellVolume != 0.0 ? sellWeighted / row.sellVolume : sellPriceSum / sells;
    return row;
}

double TradePanel::netVolume(const QList<Position> &positions)
{
    double net = 0.0;
    for (const Position &position : positions)
        net += position.isSell() ? -position.volume : position.volume;
    return net;
}

QString TradePanel::netVolumeText(const QList<Position> &positions)
{
    const double net = netVolume(positions);
    // Written as a negated comparison so that NaN also gives empty text. A net of 0.0000004 counts
    // as flat and shows nothing.
    if (!(std::fabs(net) > 0.000001))
        return QString();
    return tr("Net Volume: %1").arg(fixed(net, 2));
}

// A response that availabilityAfter cannot read plays the error sound.
TradePanel::ResultSound TradePanel::soundFor(const QJsonObject &response)
{
    bool buy = false;
    bool sell = false;
    if (!TradeRules::availabilityAfter(response, &buy, &sell))
        return ErrorSound;
    // Only a done trade allows both sides; the refusals that limit them stay quiet.
    return buy && sell ? TradeSound : NoSound;
}

// Maps the panel's close types to request type codes: closePositionType sends 4 and
// deleteOrderType sends 3. Any other type gives an empty object, which onCloseTrade treats as
// nothing to send.
QJsonObject TradePanel::closeRequest(qint64 ticket, int type)
{
    int requestType = -1;
    if (type == closePositionType)
        requestType = 4;
    else if (type == deleteOrderType)
        requestType = 3;
    else
        return QJsonObject();
    return QJsonObject{{QStringLiteral("req_code"), 4},
                       {QStringLiteral("type"), requestType},
                       {QStringLiteral("order_id"), ticket}};
}

// The kind goes out unchanged as sub_type, so the CloseAll, CloseProfitable and CloseLosing values
// are the codes on the wire.
QJsonObject TradePanel::closeAllRequest(qint64 login, int kind)
{
    return QJsonObject{{QStringLiteral("req_code"), 4},
                       {QStringLiteral("login"), login},
                       {QStringLiteral("type"), 9},
                       {QStringLiteral("sub_type"), kind}};
}

// ---- account figures ----

void TradePanel::takeFigure(const QJsonObject &obj, const char *key, double &figure, bool &known)
{
    // Only a JSON number is taken; a string, null or missing key leaves both figure and known as
    // they were and logs a warning.
    const QJsonValue value = obj.value(QLatin1String(key));
    if (value.isDouble()) {
        figure = value.toDouble();
        known = true;
        return;
    }
    // A message without the figure says nothing about it: the last known value stays.
    qWarning().noquote() << "[onPosition] open-positions message without a number in" << key << "- keeping"
                         << (known ? QString::number(figure, 'f', 2) : QStringLiteral("no value yet"));
}

// The three figures are taken from every message. Only a message with a nonzero is_last replaces
// the swap total and the store's open positions. Net profit is then summed from the store, which
// by that point already holds any new array.
void TradePanel::onPosition(const QJsonObject &obj)
{
    takeFigure(obj, "balance", m_balance, m_balanceKnown);
    takeFigure(obj, "margin", m_margin, m_marginKnown);
    takeFigure(obj, "credit", m_credit, m_creditKnown);
    if (JsonRead::toInt64(obj, QLatin1String("is_last")) != 0) {
        const QJsonArray array = obj.value(QLatin1String("array")).toArray();
        double swap = 0.0;
        for (const QJsonValue &element : array) {
            const QJsonValue value = element.toObject().value(QLatin1String("swap"));
            if (!value.isNull() && !value.isUndefined())
                swap += JsonRead::toDouble(value);
        }
        m_swapTotal = swap;
        // The store's signals redraw the tables and the charts' position lines.
        if (m_parts.positions)
            m_parts.positions->setOpenPositions(array);
    }
    // The profit the positions carry now, not 0 until the next price.
    double profit = 0.0;
    if (m_parts.positions) {
        for (const Position &position : m_parts.positions->openPositions())
            profit += position.profit;
    }
    m_netProfit = profit;
    updateAccountSummary(profit);
}

AccountFigures TradePanel::accountFigures() const
{
    // Uses the stored net profit, which onPosition and showNetProfit keep current.
    return AccountFigures::compute(m_balance, m_credit, m_margin, m_netProfit, m_swapTotal);
}

void TradePanel::showNetProfit(double netProfit)
{
    m_netProfit = netProfit;
    updateAccountSummary(netProfit);
}

// An unchanged currency does nothing. A new one redraws the label only once a summary is showing,
// so no summary appears before the first figures arrive.
void TradePanel::setCurrency(const QString &currency)
{
    if (currency == m_currency)
        return;
    m_currency = currency;
    if (!m_summary.isEmpty())
        updateAccountSummary(m_netProfit);
}

// The label is touched only when the text changes. Its font is forced to 10 points at weight 75
// only when it differs, so repeated calls do not reset the font.
void TradePanel::updateAccountSummary(double netProfit)
{
    const QString text = summaryText(m_balance, m_credit, m_margin, netProfit, m_swapTotal, m_currency);
    // m_summary also marks that a summary is showing; retranslate and clear empty it so that the
    // next call always writes.
    if (text == m_summary)
        return;
    m_summary = text;
    if (QLabel *label = m_parts.summaryLabel) {
        QFont font = label->font();
        if (font.pointSize() != 10 || font.weight() != 75) {
            font.setPointSize(10);
            font.setWeight(75);
            label->setFont(font);
        }
        label->setText(text);
    }
}

// ---- positions and orders ----

void TradePanel::onOrder(const QJsonObject &obj)
{
    // A message without an array hands the store an empty array, since toArray returns one for a
    // non-array value.
    if (m_parts.positions)
        m_parts.positions->setPendingOrders(obj.value(QLatin1String("array")).toArray());
}

void TradePanel::onOpenPositionChanged()
{
    tradeTableLoad();
}

QTimeZone TradePanel::serverZone() const
{
    // UTC until a login has named the server's zone.
    const QTimeZone zone = m_parts.tradeClient ? m_parts.tradeClient->serverZone() : QTimeZone();
    // An invalid zone, or no trade client at all, falls back to UTC.
    return zone.isValid() ? zone : QTimeZone::utc();
}

// Appends one position row at the bottom and records ticket to row in m_positionRows. That entry
// stays valid only until the next tradeTableLoad or clear. The raw type goes into kTypeRole for
// later retranslation and colouring, and the trailing cell shows the helper's distance for this
// ticket.
void TradePanel::appendPositionRow(const Position &position)
{
    QTableWidget *table = m_parts.tradeTable;
    const int row = table->rowCount();
    table->insertRow(row);
    const QTimeZone zone = serverZone();
    FooterItem *symbol = cell(position.symbol);
    // The side icon is chosen by isSell, the same test that netRowFor and netVolume use.
    symbol->setIcon(position.isSell() ? m_sellIcon : m_buyIcon);
    symbol->setData(Qt::UserRole, kPositionKind);
    table->setItem(row, SymbolColumn, symbol);
    table->setItem(row, TicketColumn, cell(QString::number(position.ticket)));
    table->setItem(row, TimeColumn, cell(TradeClient::formatDateTime(position.time, zone)));
    FooterItem *type = cell(typeText(position.type));
    type->setData(kTypeRole, position.type);
    table->setItem(row, TypeColumn, type);
    table->setItem(row, VolumeColumn, cell(amountText(position.volume)));
    table->setItem(row, OpenPriceColumn, cell(priceText(position.price, position.digits)));
    table->setItem(row, StopLossColumn, cell(optionalPriceText(position.sl, position.digits)));
    table->setItem(row, TakeProfitColumn, cell(optionalPriceText(position.tp, position.digits)));
    table->setItem(row, CurrentPriceColumn, cell(priceText(position.current_price, position.digits)));
    table->setItem(row, SwapColumn, cell(amountText(position.swap)));
    table->setItem(row, ProfitColumn, cell(amountText(position.profit)));
    table->setItem(row, TrailingColumn, cell(trailingText(m_trailing->distance(position.ticket))));
    m_positionRows.insert(position.ticket, row);
}

// Order rows never enter m_positionRows, so price ticks never touch them. Their swap cell shows
// "Placed", which retranslate rewrites. Profit and trailing stay empty, so profitColour paints
// them black.
void TradePanel::appendOrderRow(const PendingOrder &order)
{
    QTableWidget *table = m_parts.tradeTable;
    const int row = table->rowCount();
    table->insertRow(row);
    const QTimeZone zone = serverZone();
    FooterItem *symbol = cell(order.symbol);
    symbol->setIcon(m_orderIcon);
    symbol->setData(Qt::UserRole, kOrderKind);
    table->setItem(row, SymbolColumn, symbol);
    table->setItem(row, TicketColumn, cell(QString::number(order.ticket)));
    table->setItem(row, TimeColumn, cell(TradeClient::formatDateTime(order.time, zone)));
    auto *type = new QTableWidgetItem(TradeRules::orderTypeText(order.type));
    // Stored as a qlonglong so that typeText and typeColourKey take their numeric branch for
    // orders.
    type->setData(kTypeRole, qlonglong(order.type));
    type->setFlags(kReadOnly);
    table->setItem(row, TypeColumn, type);
    table->setItem(row, VolumeColumn, cell(amountText(order.volume)));
    table->setItem(row, OpenPriceColumn, cell(priceText(order.price, order.digits)));
    table->setItem(row, StopLossColumn, cell(optionalPriceText(order.sl, order.digits)));
    table->setItem(row, TakeProfitColumn, cell(optionalPriceText(order.tp, order.digits)));
    table->setItem(row, CurrentPriceColumn, cell(optionalPriceText(order.s_price, order.digits)));
    table->setItem(row, SwapColumn, cell(tr("Placed")));
    table->setItem(row, ProfitColumn, cell(QString()));
    table->setItem(row, TrailingColumn, cell(QString()));
}

// Rebuilds both tables from the store: positions first, then pending orders, so order rows always
// sit below positions. Updates are disabled during the rebuild so the table repaints once.
void TradePanel::tradeTableLoad()
{
    QTableWidget *table = m_parts.tradeTable;
    if (!table || !m_parts.positions)
        return;
    // The previous symbols are kept so that a symbol whose last position closed still gets a
    // netVolumeChanged with empty text.
    const QList<QString> oldSymbols = m_positionsBySymbol.keys();
    m_positionsBySymbol.clear();
    m_positionRows.clear();

    table->setUpdatesEnabled(false);
    table->setRowCount(0);
    double totalProfit = 0.0;
    for (const Position &position : m_parts.positions->openPositions()) {
        appendPositionRow(position);
        m_positionsBySymbol[position.symbol].append(position);
        totalProfit += position.profit;
    }
    QSet<QString> symbols(oldSymbols.cbegin(), oldSymbols.cend());
    for (auto it = m_positionsBySymbol.cbegin(); it != m_positionsBySymbol.cend(); ++it)
        symbols.insert(it.key());
    for (const PendingOrder &order : m_parts.positions->pendingOrders())
        appendOrderRow(order);
    colorTradeTable();
    // Columns the user has sized keep their widths; the compact style would shrink them.
    QVector<int> widths;
    if (!m_autoArrange) {
        for (int column = 0; column < table->columnCount(); ++column)
            widths << table->columnWidth(column);
    }
    applyCompactTableStyle(table);
    applyColumnMode();
    for (int column = 0; column < widths.size(); ++column)
        table->setColumnWidth(column, widths.at(column));
    table->setUpdatesEnabled(true);

    rebuildNetTable(totalProfit);

    // Sorted so the signals go out in a steady order whatever the map's order is.
    QStringList sorted = symbols.values();
    sorted.sort();
    for (const QString &symbol : qAsConst(sorted))
        emit netVolumeChanged(symbol, netVolumeText(m_positionsBySymbol.value(symbol)));

    // Logs only when the row count changes, and pending-order rows are counted too.
    if (table->rowCount() != m_loggedRowCount) {
        m_loggedRowCount = table->rowCount();
        logger()->log(QStringLiteral("Trade Info"),
                      QStringLiteral("Number of open trades: %1").arg(m_loggedRowCount));
    }
}

// Recolours every row: type cells from their raw kTypeRole value, so a translated label never
// affects the colour, and profit cells from their text.
void TradePanel::colorTradeTable()
{
    QTableWidget *table = m_parts.tradeTable;
    if (!table)
        return;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (QTableWidgetItem *type = table->item(row, TypeColumn))
            setForegroundIfChanged(type, typeColour(typeColourKey(type->data(kTypeRole))));
        if (QTableWidgetItem *profit = table->item(row, ProfitColumn))
            setForegroundIfChanged(profit, profitColour(profit->text()));
    }
}

// Updates one position's current price and profit in place, locating its row through rowOfPosition
// by ticket. A ticket that is not shown, or a row past the end, is ignored.
void TradePanel::postionPriceChanged(const Position &position)
{
    QTableWidget *table = m_parts.tradeTable;
    const int row = rowOfPosition(position.ticket);
    if (!table || row < 0 || row >= table->rowCount())
        return;
    // Two cells and the profit's colour; the type cells never change with a price.
    bool longer = false;
    auto write = [this, &longer](QTableWidgetItem *item, int column, const QString &text) {
        item->setText(text);
        // Digits are as wide as each other: only more characters than at the last fit can need more room.
        if (column < m_fittedTextSizes.size() && text.size() > m_fittedTextSizes.at(column))
            longer = true;
    };
    if (QTableWidgetItem *price = table->item(row, CurrentPriceColumn))
        write(price, CurrentPriceColumn, priceText(position.current_price, position.digits));
    if (QTableWidgetItem *profit = table->item(row, ProfitColumn)) {
        const QString text = amountText(position.profit);
        write(profit, ProfitColumn, text);
        setForegroundIfChanged(profit, profitColour(text));
    }
    // In manual mode the user's widths are left alone even when text grows.
    if (longer && m_autoArrange)
        fitTradeColumns();
}

// ---- the net table ----

void TradePanel::setNetCell(int row, int column, const QString &text, bool bold)
{
    // Creates the cell only when the slot is empty; otherwise it just sets the text. The bold
    // footer look is applied only at creation, so an existing cell keeps whatever look it had.
    QTableWidget *table = m_parts.netTable;
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        auto *footer = cell(text);
        if (bold) {
            footer->setFooter(true);
            footer->setFont(m_parts.boldFont);
        }
        table->setItem(row, column, footer);
        return;
    }
    item->setText(text);
}

void TradePanel::rebuildNetTable(double totalProfit)
{
    QTableWidget *table = m_parts.netTable;
    if (!table)
        return;
    table->setUpdatesEnabled(false);
    // Dropping to zero rows first means every cell below is new, so setNetCell applies bold to the
    // summary row only.
    table->setRowCount(0);
    m_netRows.clear();
    // One row per symbol plus a final summary row; m_netRows records each symbol's row for
    // onSymbolNetProfitChanged.
    table->setRowCount(m_positionsBySymbol.size() + 1);
    int row = 0;
    int count = 0;
    double buy = 0.0, sell = 0.0;
    for (auto it = m_positionsBySymbol.cbegin(); it != m_positionsBySymbol.cend(); ++it, ++row) {
        const NetRow net = netRowFor(it.value());
        setNetCell(row, NetSymbolColumn, it.key(), false);
        setNetCell(row, NetPositionsColumn, QString::number(net.positions), false);
        setNetCell(row, NetBuyVolumeColumn, amountText(net.buyVolume), false);
        setNetCell(row, NetBuyPriceColumn, priceText(net.buyPrice, net.digits), false);
        setNetCell(row, NetSellVolumeColumn, amountText(net.sellVolume), false);
        setNetCell(row, NetSellPriceColumn, priceText(net.sellPrice, net.digits), false);
        setNetCell(row, NetVolumeColumn, amountText(net.buyVolume - net.sellVolume), false);
        setNetCell(row, NetProfitColumn, amountText(net.profit), false);
        m_netRows.insert(it.key(), row);
        count += net.positions;
        buy += net.buyVolume;
        sell += net.sellVolume;
    }
    // The summary leaves both price columns blank, and its profit is the totalProfit passed in
    // rather than a sum of the row texts.
    setNetCell(row, NetSymbolColumn, tr("Summary"), true);
    setNetCell(row, NetPositionsColumn, QString::number(count), true);
    setNetCell(row, NetBuyVolumeColumn, amountText(buy), true);
    setNetCell(row, NetBuyPriceColumn, QString(), true);
    setNetCell(row, NetSellVolumeColumn, amountText(sell), true);
    setNetCell(row, NetSellPriceColumn, QString(), true);
    setNetCell(row, NetVolumeColumn, amountText(buy - sell), true);
    setNetCell(row, NetProfitColumn, amountText(totalProfit), true);
    applyCompactTableStyle(table);
    table->setUpdatesEnabled(true);
}

// Updates one symbol's net row in place; the two unnamed price arguments are ignored, so the price
// columns keep their values from the last rebuild. The summary row is then recomputed from this
// symbol's numbers plus the other rows read back from their texts, so those rows count at their
// rounded values. For example, rows showing "0.10" and "0.20" plus this symbol's 0.333 give
// "0.63".
void TradePanel::onSymbolNetProfitChanged(const QString &symbol, int symbol_positions,
                                          double symbol_buy_volume, double, double symbol_sell_volume, double,
                                          double symbol_net_profit)
{
    QTableWidget *table = m_parts.netTable;
    if (!table || table->rowCount() == 0)
        return;
    const int summaryRow = table->rowCount() - 1;
    // A symbol missing from the map gives -1 and is rejected below.
    const int symbolRow = m_netRows.value(symbol, -1);
    // A symbol the table does not list would make the summary disagree with its rows.
    if (symbolRow < 0 || symbolRow >= summaryRow)
        return;
    setNetCell(symbolRow, NetPositionsColumn, QString::number(symbol_positions), false);
    setNetCell(symbolRow, NetBuyVolumeColumn, amountText(symbol_buy_volume), false);
    setNetCell(symbolRow, NetSellVolumeColumn, amountText(symbol_sell_volume), false);
    setNetCell(symbolRow, NetVolumeColumn, amountText(symbol_buy_volume - symbol_sell_volume), false);
    setNetCell(symbolRow, NetProfitColumn, amountText(symbol_net_profit), false);

    qint64 count = symbol_positions;
    double buy = symbol_buy_volume, sell = symbol_sell_volume, profit = symbol_net_profit;
    // A missing cell counts as zero.
    auto number = [table](int row, int column) {
        const QTableWidgetItem *item = table->item(row, column);
        return item ? item->text().toDouble() : 0.0;
    };
    for (int row = 0; row < summaryRow; ++row) {
        if (row == symbolRow)
            continue;
        count += qint64(number(row, NetPositionsColumn));
        buy += number(row, NetBuyVolumeColumn);
        sell += number(row, NetSellVolumeColumn);
        profit += number(row, NetProfitColumn);
    }
    setNetCell(summaryRow, NetPositionsColumn, QString::number(count), true);
    setNetCell(summaryRow, NetBuyVolumeColumn, amountText(buy), true);
    setNetCell(summaryRow, NetSellVolumeColumn, amountText(sell), true);
    setNetCell(summaryRow, NetVolumeColumn, amountText(buy - sell), true);
    setNetCell(summaryRow, NetProfitColumn, amountText(profit), true);
}

// Looks up the symbol's positions from the last rebuild; an unknown symbol gives an empty list and
// so empty text.
QString TradePanel::netVolumeText(const QString &symbol) const
{
    return netVolumeText(m_positionsBySymbol.value(symbol));
}

// ---- commands ----

bool TradePanel::refuseInReadOnlyMode()
{
    if (!TradeRules::tradingRefused())
        return false;
    QMessageBox::warning(m_parts.window, TradeRules::readOnlyRefusalTitle(),
                         TradeRules::readOnlyRefusalText());
    return true;
}

// Reads a row back from its cells. valid is false for a row out of range, a missing symbol or
// ticket cell, or ticket text that is not an integer. order comes from the kind stored in the
// symbol cell's UserRole.
TradePanel::RowInfo TradePanel::rowInfo(int row) const
{
    RowInfo info;
    QTableWidget *table = m_parts.tradeTable;
    if (!table || row < 0 || row >= table->rowCount())
        return info;
    const QTableWidgetItem *symbol = table->item(row, SymbolColumn);
    const QTableWidgetItem *ticket = table->item(row, TicketColumn);
    if (!symbol || !ticket)
        return info;
    bool ok = false;
    info.ticket = ticket->text().toLongLong(&ok);
    info.valid = ok;
    info.order = symbol->data(Qt::UserRole).toString() == kOrderKind;
    info.symbol = symbol->text();
    return info;
}

// Linear scan for a valid row with the same ticket and the same kind, because a position and an
// order may share a ticket number.
bool TradePanel::rowStillShows(const RowInfo &info) const
{
    QTableWidget *table = m_parts.tradeTable;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        const RowInfo now = rowInfo(row);
        if (now.valid && now.ticket == info.ticket && now.order == info.order)
            return true;
    }
    return false;
}

// A double click on a position row opens the close dialog, and on an order row the modify dialog.
void TradePanel::tradeItemDoubleClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    const RowInfo info = rowInfo(item->row());
    if (!info.valid)
        return;
    if (refuseInReadOnlyMode())
        return;
    if (info.ticket < INT_MIN || info.ticket > INT_MAX) {
        qWarning().noquote() << "[tradeItemDoubleClicked] ticket out of the order dialog's range:"
                             << info.ticket;
        return;
    }
    emit orderDialogRequested(info.symbol, info.order ? ModifyOrderMode : ClosePositionMode,
                              int(info.ticket));
}

// Every trade entry is added disabled, then enabled by row kind: order rows get Delete and Modify,
// position rows get the six position entries and the trailing submenu. With an invalid row or
// refused trading, only Auto Arrange is usable. Each action carries its MenuEntry as data, which
// contextTradeMenu reads after exec.
QMenu *TradePanel::createTradeMenu(int row, QWidget *parent)
{
    const RowInfo info = rowInfo(row);
    auto *menu = new QMenu(parent);
    auto add = [menu](const QString &text, MenuEntry entry) {
        QAction *action = menu->addAction(text);
        action->setData(int(entry));
        action->setEnabled(false);
        return action;
    };
    const QList<QAction *> positionEntries{add(tr("Close Position"), ClosePositionEntry),
                                           add(tr("Close By Hedge"), CloseByHedgeEntry),
                                           add(tr("Close All Position"), CloseAllEntry),
                                           add(tr("Close All Profit Position"), CloseAllProfitEntry),
                                           add(tr("Close All Loss Position"), CloseAllLossEntry),
                                           add(tr("Modify Position"), ModifyPositionEntry)};
    // Menu order: the six position entries are not contiguous with the two order entries.
    QAction *deleteOrder = add(tr("Delete Order"), DeleteOrderEntry);
    QAction *modifyOrder = add(tr("Modify Order"), ModifyOrderEntry);
    QMenu *trailing = createTrailingMenu(info.ticket, menu);
    // The submenu goes just before Delete Order, between the position entries and the order
    // entries.
    menu->insertMenu(deleteOrder, trailing);
    trailing->menuAction()->setData(int(TrailingStopEntry));
    trailing->setEnabled(false);
    menu->addSeparator();
    QAction *autoArrange = menu->addAction(tr("Auto Arrange"));
    autoArrange->setData(int(AutoArrangeEntry));
    if (m_autoArrange)
        autoArrange->setIcon(QIcon(QStringLiteral(":/icon/check.png")));
    if (info.valid && !TradeRules::tradingRefused()) {
        if (info.order) {
            deleteOrder->setEnabled(true);
            modifyOrder->setEnabled(true);
        } else {
            for (QAction *action : positionEntries)
                action->setEnabled(true);
            trailing->setEnabled(true);
        }
    }
    return menu;
}

// The menu is modal: exec returns the chosen action, or null when the menu is dismissed, and the
// menu is deleted before anything runs. A trailing-stop choice has already acted through its own
// triggered connection, and its TrailingStopEntry data falls into runMenuEntry's default branch.
void TradePanel::contextTradeMenu(const QPoint &pos)
{
    QTableWidget *table = m_parts.tradeTable;
    if (!table)
        return;
    const QTableWidgetItem *item = table->itemAt(pos);
    if (!item)
        return;
    const int row = item->row();
    const RowInfo info = rowInfo(row);
    QMenu *menu = createTradeMenu(row, table);
    QAction *chosen = menu->exec(table->viewport()->mapToGlobal(pos));
    const int entry = chosen ? chosen->data().toInt() : -1;
    delete menu;
    if (entry < 0)
        return;
    if (entry == AutoArrangeEntry) {
        setAutoArrange(!m_autoArrange);
        return;
    }
    // The table may have been rebuilt while the menu was open: act only on what was clicked.
    if (!rowStillShows(info)) {
        qDebug().noquote() << "[contextTradeMenu] ticket" << info.ticket << "is gone; nothing done";
        return;
    }
    // The row is found again by ticket and kind, because a rebuild during exec can move rows.
    for (int r = 0; r < table->rowCount(); ++r) {
        const RowInfo now = rowInfo(r);
        if (now.ticket == info.ticket && now.order == info.order) {
            runMenuEntry(entry, r);
            return;
        }
    }
}

// Dispatches a menu entry for a row. Each entry also checks the row kind, so an entry that does
// not fit the row does nothing even if it is reached another way.
void TradePanel::runMenuEntry(int entry, int row)
{
    if (entry == AutoArrangeEntry) {
        setAutoArrange(!m_autoArrange);
        return;
    }
    const RowInfo info = rowInfo(row);
    if (!info.valid)
        return;
    // Shared path for the dialog entries: the read-only check, then the int-range check on the
    // ticket, then the dialog request.
    auto open = [this, &info](int mode) {
        if (refuseInReadOnlyMode())
            return;
        if (info.ticket < INT_MIN || info.ticket > INT_MAX) {
            qWarning().noquote() << "[contextTradeMenu] ticket out of the order dialog's range:"
                                 << info.ticket;
            return;
        }
        emit orderDialogRequested(info.symbol, mode, int(info.ticket));
    };
    // Position entries act on position rows only, order entries on order rows only.
    switch (entry) {
    case ClosePositionEntry:
        if (!info.order)
            open(ClosePositionMode);
        break;
    case CloseByHedgeEntry:
        if (!info.order)
            open(CloseByHedgeMode);
        break;
    case ModifyPositionEntry:
        if (!info.order)
            open(ModifyPositionMode);
        break;
    case CloseAllEntry:
    case CloseAllProfitEntry:
    case CloseAllLossEntry:
        if (!info.order)
            closeAllPositions(entry == CloseAllEntry
                                  ? CloseAll
                                  : (entry == CloseAllProfitEntry ? CloseProfitable : CloseLosing));
        break;
    case DeleteOrderEntry:
        if (info.order)
            open(DeleteOrderMode);
        break;
    case ModifyOrderEntry:
        if (info.order)
            open(ModifyOrderMode);
        break;
    default:
        break;
    }
}

// Switching the mode on refits the columns at once; switching it off only makes them
// user-resizable again.
void TradePanel::setAutoArrange(bool on)
{
    m_autoArrange = on;
    applyColumnMode();
}

void TradePanel::applyColumnMode()
{
    QTableWidget *table = m_parts.tradeTable;
    if (!table)
        return;
    if (!m_autoArrange) {
        // Manual mode lets the user drag the columns; auto mode fixes them and refits.
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        return;
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitTradeColumns();
}

// Measures each column's content plus 4 pixels, and adds the close area for the close-icon column.
// It stores the widths for later resizes and records the longest text in each column, which
// postionPriceChanged compares against.
void TradePanel::fitTradeColumns()
{
    QTableWidget *table = m_parts.tradeTable;
    if (!table)
        return;
    const int columns = table->columnCount();
    m_tradeWidths.fill(0, columns);
    m_fittedTextSizes.fill(0, columns);
    for (int column = 0; column < columns; ++column) {
        // A few pixels of slack so that rounding never elides a number.
        int width = columnContentWidth(table, column) + 4;
        if (column == closeIconColumn)
            width += SummaryItemDelegate::closeAreaWidth;
        m_tradeWidths[column] = width;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (const QTableWidgetItem *item = table->item(row, column))
                m_fittedTextSizes[column] = qMax(m_fittedTextSizes.at(column), item->text().size());
        }
    }
    spreadColumns(table, m_tradeWidths);
}

bool TradePanel::confirm(const QString &question)
{
    // With the setting off, every close goes ahead unasked.
    if (!TradeSettings::askBeforeClosing())
        return true;
    // No is the default button, so pressing Enter in the box cancels.
    return QMessageBox::question(m_parts.window, tr("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// Builds the confirmation text from the store's current record. It returns an empty string when
// the ticket is no longer there or the type is neither close nor delete, and onCloseTrade reads
// that as gone.
QString TradePanel::closeQuestion(qint64 ticket, int type) const
{
    bool found = false;
    if (type == closePositionType && m_parts.positions) {
        const Position position = m_parts.positions->position(ticket, &found);
        if (found)
            return tr("Close position #%1 (%2 %3 %4 lots)?")
                .arg(ticket)
                .arg(position.symbol, TradeRules::sideText(position.type), QString::number(position.volume, 'f', 2));
    } else if (type == deleteOrderType && m_parts.positions) {
        const PendingOrder order = m_parts.positions->order(ticket, &found);
        if (found)
            return tr("Delete order #%1 (%2 %3 %4 lots)?")
                .arg(ticket)
                .arg(order.symbol, TradeRules::orderTypeText(order.type), QString::number(order.volume, 'f', 2));
    }
    return QString();
}

// Checks run in this order: kind range, read-only mode, connection, confirmation, then send. A
// kind outside CloseAll..CloseLosing does nothing without a word.
void TradePanel::closeAllPositions(int kind)
{
    if (kind < CloseAll || kind > CloseLosing)
        return;
    if (refuseInReadOnlyMode())
        return;
    if (refuseWhileDisconnected())
        return;
    const QString question = kind == CloseAll        ? tr("Close all positions?")
                             : kind == CloseProfitable ? tr("Close all positions in profit?")
                                                       : tr("Close all positions in loss?");
    if (!confirm(question))
        return;
    send(m_parts.tradeClient ? closeAllRequest(qint64(m_parts.tradeClient->login()), kind) : QJsonObject{});
}

bool TradePanel::refuseWhileDisconnected()
{
    TradeClient *client = m_parts.tradeClient;
    // A client that exists but cannot send counts as disconnected.
    if (client && client->canSend())
        return false;
    // Said before any question: there is nothing to confirm that could go out.
    QMessageBox::warning(m_parts.window, TradeRules::readOnlyRefusalTitle(), TradeRules::notConnectedText());
    return true;
}

// Returns false and warns when there is no client or sendRequest refuses the request.
bool TradePanel::send(const QJsonObject &request)
{
    if (m_parts.tradeClient && m_parts.tradeClient->sendRequest(request))
        return true;
    // A command that went nowhere must not look like one that is on its way.
    QMessageBox::warning(m_parts.window, TradeRules::readOnlyRefusalTitle(), TradeRules::notConnectedText());
    return false;
}

// The checks run cheapest first: read-only mode, a valid request type, the connection, the ticket
// still known, then the user's confirmation.
void TradePanel::onCloseTrade(qint64 ticket, int type)
{
    if (refuseInReadOnlyMode())
        return;
    const QJsonObject request = closeRequest(ticket, type);
    if (request.isEmpty()) {
        qDebug().noquote() << "[onCloseTrade] nothing to send for type" << type;
        return;
    }
    if (refuseWhileDisconnected())
        return;
    // The question names what goes; a ticket the table no longer shows is left alone.
    const QString question = closeQuestion(ticket, type);
    if (question.isEmpty()) {
        qDebug().noquote() << "[onCloseTrade] ticket" << ticket << "is gone; nothing sent";
        return;
    }
    if (!confirm(question))
        return;
    send(request);
}

void TradePanel::onTradeResponse(const QJsonObject &response)
{
    // Every response goes to the trailing stops first, before the disabled-account case returns
    // early.
    onTrailingAnswer(response);
    // Which sides of a symbol may trade is the chart windows' business; here the
    // session and the sounds.
    if (TradeRules::reportsDisabledAccount(response)) {
        // A disabled account plays no sound.
        emit accountDisabledReported();
        return;
    }
    if (!m_parts.sounds)
        return;
    switch (soundFor(response)) {
    case TradeSound:
        m_parts.sounds->play(SoundEffects::Trade);
        break;
    case ErrorSound:
        m_parts.sounds->play(SoundEffects::Error);
        break;
    case NoSound:
        break;
    }
}

// Rewrites every translated text in place without a rebuild: type cells from their raw value, the
// "Placed" cells of order rows, the net summary label and the account line. It then re-sends each
// symbol's net volume text.
void TradePanel::retranslate()
{
    if (QTableWidget *table = m_parts.tradeTable) {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (QTableWidgetItem *type = table->item(row, TypeColumn))
                type->setText(typeText(type->data(kTypeRole)));
            const QTableWidgetItem *symbol = table->item(row, SymbolColumn);
            QTableWidgetItem *swap = table->item(row, SwapColumn);
            if (symbol && swap && symbol->data(Qt::UserRole).toString() == kOrderKind)
                swap->setText(tr("Placed"));
        }
        // The headers have new texts too.
        if (m_autoArrange)
            fitTradeColumns();
    }
    QTableWidget *net = m_parts.netTable;
    if (net && net->rowCount() > 0) {
        if (QTableWidgetItem *summary = net->item(net->rowCount() - 1, NetSymbolColumn))
            summary->setText(tr("Summary"));
    }
    // No summary without a session.
    if (!m_summary.isEmpty()) {
        m_summary.clear();
        updateAccountSummary(m_netProfit);
    }
    for (auto it = m_positionsBySymbol.cbegin(); it != m_positionsBySymbol.cend(); ++it)
        emit netVolumeChanged(it.key(), netVolumeText(it.value()));
}

void TradePanel::clear()
{
    // The symbols are taken before the map is cleared, so each one can be told its net volume is
    // now empty.
    const QStringList symbols = m_positionsBySymbol.keys();
    m_positionsBySymbol.clear();
    m_positionRows.clear();
    m_netRows.clear();
    if (m_parts.tradeTable)
        m_parts.tradeTable->setRowCount(0);
    if (m_parts.netTable)
        m_parts.netTable->setRowCount(0);
    for (const QString &symbol : symbols)
        emit netVolumeChanged(symbol, QString());
    // All figures go back to zero and unknown, so takeFigure's warnings report no value yet until
    // new numbers arrive.
    m_balance = m_margin = m_credit = m_swapTotal = m_netProfit = 0.0;
    m_balanceKnown = m_marginKnown = m_creditKnown = false;
    m_summary.clear();
    if (m_parts.summaryLabel)
        m_parts.summaryLabel->clear();
    // Resetting the count makes the next load log the number of trades again.
    m_loggedRowCount = 0;
}

// ---- trailing stops ----

QString TradePanel::trailingText(int points)
{
    // A distance of zero or less shows an empty cell.
    return points > 0 ? tr("%1 points").arg(points) : QString();
}

void TradePanel::syncTrailingAccount()
{
    // A login of 0 leaves the helper on its last account.
    if (m_parts.tradeClient && m_parts.tradeClient->login() != 0)
        m_trailing->setAccount(m_parts.tradeClient->login(), m_parts.tradeClient->serverName());
}

// Stores the distance, hands the current positions to the helper, then updates the trailing cell
// if the ticket is shown. The account is synced first so the distance is recorded under the
// current login.
void TradePanel::setTrailingStop(qint64 ticket, int points)
{
    syncTrailingAccount();
    m_trailing->setDistance(ticket, points);
    if (m_parts.positions)
        m_trailing->setPositions(m_parts.positions->openPositions());
    QTableWidget *table = m_parts.tradeTable;
    const int row = rowOfPosition(ticket);
    if (table && row >= 0 && row < table->rowCount()) {
        if (QTableWidgetItem *item = table->item(row, TrailingColumn))
            item->setText(trailingText(m_trailing->distance(ticket)));
        if (m_autoArrange)
            fitTradeColumns();
    }
}

// Syncs the account before reading, so the distance comes from the current login.
int TradePanel::trailingStop(qint64 ticket)
{
    syncTrailingAccount();
    return m_trailing->distance(ticket);
}

// Builds the trailing-stop submenu for one ticket. Each entry is checkable and checked when it
// matches the current distance. Each entry acts through its own triggered connection, capturing
// the ticket and distance.
QMenu *TradePanel::createTrailingMenu(qint64 ticket, QWidget *parent)
{
    auto *menu = new QMenu(tr("Trailing Stop"), parent);
    menu->setObjectName(QStringLiteral("trailingStopMenu"));
    const int current = trailingStop(ticket);
    // Captured by value, so the entries act on this ticket even after the menu that made them is
    // gone.
    auto add = [this, menu, ticket, current](const QString &text, int points) {
        QAction *action = menu->addAction(text);
        // The table's menu reads an entry from the data: these act by themselves.
        action->setData(int(TrailingStopEntry));
        action->setProperty("points", points);
        action->setCheckable(true);
        action->setChecked(points == current);
        connect(action, &QAction::triggered, this, [this, ticket, points] { setTrailingStop(ticket, points); });
    };
    add(tr("None"), 0);
    for (int points : trailingChoices())
        add(trailingText(points), points);
    QAction *custom = menu->addAction(tr("Custom…"));
    custom->setData(int(TrailingStopEntry));
    connect(custom, &QAction::triggered, this, [this, ticket] {
        bool ok = false;
        // The box opens at the current distance, or at 15 when that is lower, and accepts 1 to
        // 100000 in steps of 1.
        const int points = QInputDialog::getInt(m_parts.window, tr("Trailing Stop"), tr("Distance in points:"),
                                                qMax(15, trailingStop(ticket)), 1, 100000, 1, &ok);
        if (ok)
            setTrailingStop(ticket, points);
    });
    return menu;
}

// Sends a modify request with the new stop loss and take profit. ModifyPositionMode is reused as
// the request type, which onTrailingAnswer matches on. A refusal or failed send is reported to the
// helper at once as a failed move.
void TradePanel::sendTrailingMove(qint64 ticket, double sl, double tp)
{
    const QJsonObject request{{QStringLiteral("req_code"), 4},
                              {QStringLiteral("type"), int(ModifyPositionMode)},
                              {QStringLiteral("order_id"), ticket},
                              {QStringLiteral("sl"), sl},
                              {QStringLiteral("tp"), tp}};
    // No box: the terminal moves the stop on its own; the next price tries again.
    if (TradeRules::tradingRefused() || !m_parts.tradeClient || !m_parts.tradeClient->sendRequest(request))
        m_trailing->onResult(ticket, false);
}

// Only responses whose type is a number equal to ModifyPositionMode are taken. The ticket is read
// from "order", and success comes from the response's status.
void TradePanel::onTrailingAnswer(const QJsonObject &response)
{
    const QJsonValue type = response.value(QLatin1String("type"));
    if (!type.isDouble() || JsonRead::toInt64(type) != ModifyPositionMode)
        return;
    const qint64 ticket = JsonRead::toInt64(response.value(QLatin1String("order")));
    m_trailing->onResult(ticket, TradeRules::isSuccessStatus(TradeRules::resultStatus(response)));
}
