/*
 * Draws the trades of the chart's symbol as horizontal levels on a buffered layer: each position's
 * entry and each pending order's price, with their stop loss and take profit, labelled at the left
 * of the price area. rebuild turns the positions and orders handed in into m_entries, whose
 * indices a drag and the level menu hold until the next rebuild. A left drag moves a level,
 * refusal checks the drop, and the move goes out as a request while a ghost line holds the dropped
 * price until a push shows it or snapBack clears it. Context-menu entries place orders and switch
 * the ask line and closed-trade arrows.
 */
#include "chart/TradeLevels.h"

#include "chart/ChartContextMenu.h"
#include "chart/ChartDrawingTools.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"
#include "net/TradeRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Level colours by role; kStop has the same value as kSell, so every stop loss shares its colour
// with sell levels and differs from them only by pen style.
const QColor kBuy(0x1e, 0x90, 0xff);
const QColor kSell(0xe0, 0x30, 0x30);
const QColor kStop(0xe0, 0x30, 0x30);
const QColor kTarget(0x20, 0xa8, 0x40);
const QColor kAsk(0xc0, 0x40, 0xc0);

// A label's fill: the level's colour darkened until its white text reads at 4.5:1.
QColor labelFill(const QColor &colour)
{
    return ChartColour::readableOn(colour, QColor(Qt::white));
}

// Rounds to the symbol's digits, clamped to 0..12: with 5 digits, 1.234567 scales to 123456.7,
// rounds to 123457 and comes back as 1.23457.
double rounded(double value, int digits)
{
    const double scale = std::pow(10.0, qBound(0, digits, 12));
    return std::round(value * scale) / scale;
}

// Of the order types the levels keep, 2 to 7, the odd ones are sells and the rest count as buys; 2
// to 5 are the limits and stops named in retranslate.
bool isSellOrder(int type)
{
    return type == 3 || type == 5 || type == 7;
}

// The symbol goes in as hex of its UTF-8 bytes, so a '/' or other special character in it can't
// split the settings key; "EURUSD" becomes 455552555344.
QString askLineKey(const QString &symbol)
{
    return QStringLiteral("ChartView/%1/askLine").arg(QString::fromLatin1(symbol.toUtf8().toHex()));
}

// The same per-symbol encoding, for whether closed trades are shown.
QString historyKey(const QString &symbol)
{
    return QStringLiteral("ChartView/%1/tradeHistory").arg(QString::fromLatin1(symbol.toUtf8().toHex()));
}

} // namespace

// Owned by the chart as its QObject child; m_filtered is the chart whose events the filter acts
// on, while a drag adds an application-wide filter as well.
TradeLevels::TradeLevels(SymbolChartWidget *chart) : QObject(chart), m_chart(chart), m_filtered(chart)
{
    chart->installEventFilter(this);
    // Zero-interval single shot: any number of scheduleRelabel calls in one event-loop turn end in
    // one relabel.
    m_relabelTimer = new QTimer(this);
    m_relabelTimer->setSingleShot(true);
    m_relabelTimer->setInterval(0);
    connect(m_relabelTimer, &QTimer::timeout, this, &TradeLevels::relabel);
    // The labels stand in pixels: any full redraw places them again.
    connect(chart, &QCustomPlot::beforeReplot, this, &TradeLevels::layoutLabels);

    ChartContextMenu *menu = chart->contextMenu();
    m_placeSeparator = menu->addSeparator();
    // Types 2 to 5 in this order, matching the patterns retranslate sets; each action reads
    // m_menuPrice when triggered, so the price is that of the last right press.
    for (int type = 2; type <= 5; ++type) {
        QAction *action = menu->addAction(QString());
        action->setData(type);
        connect(action, &QAction::triggered, this, [this, type] {
            if (m_chart)
                emit placeRequested(m_chart->symbol(), type, m_menuPrice);
        });
        m_placeActions.append(action);
    }
    m_askAction = menu->addAction(QString());
    m_askAction->setCheckable(true);
    // Switching the ask line also stores the choice under the symbol's key, so the restore at the
    // end of the constructor brings it back for this symbol.
    connect(m_askAction, &QAction::toggled, this, [this](bool on) {
        setAskLineShown(on);
        if (m_chart) {
            QSettings settings(AccountPaths::organisationName(), AccountPaths::applicationName());
            settings.setValue(askLineKey(m_chart->symbol()), on);
        }
    });
    m_historyAction = menu->addAction(QString());
    m_historyAction->setCheckable(true);
    connect(m_historyAction, &QAction::toggled, this, [this](bool on) {
        setHistoryShown(on);
        if (m_chart) {
            QSettings settings(AccountPaths::organisationName(), AccountPaths::applicationName());
            settings.setValue(historyKey(m_chart->symbol()), on);
        }
    });
    // The four place entries are shown or hidden for the stored price each time the menu opens;
    // mousePress stores it on every right press.
    connect(menu, &QMenu::aboutToShow, this, [this] { preparePlaceActions(m_menuPrice); });
    // Texts come before the restore below; the restore uses setChecked, so a stored true goes
    // through the toggled handlers and draws the line or the arrows at once, while a stored false
    // changes nothing as the actions start unchecked.
    retranslate();
    const QSettings settings(AccountPaths::organisationName(), AccountPaths::applicationName());
    m_askAction->setChecked(settings.value(askLineKey(chart->symbol()), false).toBool());
    m_historyAction->setChecked(settings.value(historyKey(chart->symbol()), false).toBool());
}

// Made on first use, right above "main"; buffered, so layer()->replot() in dragTo repaints the
// levels alone from their own buffer without redrawing the bars.
QCPLayer *TradeLevels::layer()
{
    QCPLayer *levels = m_chart->layer(layerName());
    if (!levels) {
        m_chart->addLayer(layerName(), m_chart->layer(QStringLiteral("main")), QCustomPlot::limAbove);
        levels = m_chart->layer(layerName());
        levels->setMode(QCPLayer::lmBuffered);
    }
    return levels;
}

void TradeLevels::retranslate()
{
    // The patterns keep their %1 and live on each action as a property, so preparePlaceActions can
    // fill in the price whenever the menu opens; their order follows m_placeActions, types 2 to 5.
    const QStringList texts{tr("Buy Limit at %1"), tr("Sell Limit at %1"), tr("Buy Stop at %1"),
                            tr("Sell Stop at %1")};
    for (int i = 0; i < m_placeActions.size(); ++i)
        m_placeActions.at(i)->setProperty("pattern", texts.at(i));
    m_askAction->setText(tr("Ask Line"));
    m_historyAction->setText(tr("Show trade history"));
    preparePlaceActions(m_menuPrice);
}

void TradeLevels::preparePlaceActions(double price)
{
    m_menuPrice = price;
    // Without chart digits the price is written with 5 decimals.
    const int digits = m_chart && m_chart->digits() > 0 ? m_chart->digits() : 5;
    const QString text = QString::number(price, 'f', digits);
    // Without a bid, an ask and a finite positive price no entry is valid and all four stay
    // hidden.
    const bool known = m_bid > 0.0 && m_ask > 0.0 && price > 0.0 && std::isfinite(price);
    for (QAction *action : qAsConst(m_placeActions)) {
        const int type = action->data().toInt();
        action->setText(action->property("pattern").toString().arg(text));
        // Limits below the market buy and above it sell; stops the other way round.
        bool valid = false;
        if (known) {
            // Example: bid 1.1000, ask 1.1002, price 1.0950: buy limit (below the ask) and sell
            // stop (below the bid) show, sell limit and buy stop hide.
            switch (type) {
            case 2:
                valid = price < m_ask;
                break;
            case 3:
                valid = price > m_bid;
                break;
            case 4:
                valid = price > m_ask;
                break;
            case 5:
                valid = price < m_bid;
                break;
            }
        }
        // A refused session hides even the valid ones.
        action->setVisible(valid && !TradeRules::tradingRefused());
    }
}

void TradeLevels::setAskLineShown(bool on)
{
    if (!m_chart)
        return;
    // The flag is stored before the line exists so setQuote knows to move it; the guard keeps the
    // checkbox in step when this is called directly rather than through the action.
    m_askShown = on;
    if (m_askAction->isChecked() != on)
        m_askAction->setChecked(on);
    if (!m_askLine) {
        // Made once and kept when hidden; a straight line through keys 0 and 1 spans the whole
        // width at the ask on the right price axis.
        m_askLine = new QCPItemStraightLine(m_chart);
        m_askLine->setLayer(layer());
        m_askLine->setSelectable(false);
        m_askLine->setPen(QPen(kAsk, 1, Qt::SolidLine));
        for (QCPItemPosition *end : {m_askLine->point1, m_askLine->point2})
            end->setAxes(m_chart->xAxis, m_chart->yAxis2);
    }
    m_askLine->point1->setCoords(0, m_ask);
    m_askLine->point2->setCoords(1, m_ask);
    // Hidden until an ask above zero has come in, even when switched on.
    m_askLine->setVisible(on && m_ask > 0.0);
    replotLayer();
}

void TradeLevels::setQuote(double bid, double ask)
{
    // A non-finite quote is dropped whole: bid and ask keep their last values.
    if (!std::isfinite(bid) || !std::isfinite(ask))
        return;
    const bool askMoved = ask != m_ask;
    m_bid = bid;
    m_ask = ask;
    // Only an ask change moves the line; a bid is just stored for preparePlaceActions and the
    // refusal checks. The redraw waits for the relabel timer, so a burst of ticks paints once.
    if (m_askShown && askMoved && m_askLine) {
        m_askLine->point1->setCoords(0, ask);
        m_askLine->point2->setCoords(1, ask);
        m_askLine->setVisible(ask > 0.0);
        scheduleRelabel();
    }
}

void TradeLevels::setCurrency(const QString &currency)
{
    // No currency reads as USD; a longer code is cut to 8 characters for the labels.
    m_currency = currency.isEmpty() ? QStringLiteral("USD") : currency.left(8);
    scheduleRelabel();
}

void TradeLevels::setPositions(const QList<Position> &positions)
{
    if (!m_chart)
        return;
    m_positions.clear();
    // Other symbols' positions are skipped, then every level is built again.
    for (const Position &position : positions) {
        if (position.symbol == m_chart->symbol())
            m_positions.append(position);
    }
    rebuild();
}

void TradeLevels::setOrders(const QList<PendingOrder> &orders)
{
    if (!m_chart)
        return;
    m_orders.clear();
    for (const PendingOrder &order : orders) {
        // Only order types 2 to 7 of this symbol are kept; isSellOrder gives their side.
        if (order.symbol == m_chart->symbol() && order.type >= 2 && order.type <= 7)
            m_orders.append(order);
    }
    rebuild();
}

void TradeLevels::updatePosition(const Position &position)
{
    bool mine = false;
    // Every item of the ticket (entry, stop loss, take profit) carries its own copy of the
    // position, so each gets the new price and profit.
    for (Item &entry : m_entries) {
        if (!entry.level.order && entry.level.ticket == position.ticket) {
            entry.position.current_price = position.current_price;
            entry.position.profit = position.profit;
            mine = true;
        }
    }
    // The kept list gets them too, so the next rebuild doesn't bring back older values.
    for (Position &kept : m_positions) {
        if (kept.ticket == position.ticket) {
            kept.current_price = position.current_price;
            kept.profit = position.profit;
        }
    }
    // A ticket with no level here changes nothing on screen.
    if (mine)
        scheduleRelabel();
}

void TradeLevels::relabel()
{
    // Full texts first; replotLayer then runs layoutLabels, which shortens them or adds the
    // off-range marks where needed.
    for (Item &entry : m_entries)
        entry.label->setText(labelText(entry, false));
    replotLayer();
}

void TradeLevels::scheduleRelabel()
{
    if (!m_relabelTimer->isActive())
        m_relabelTimer->start();
}

// removeItem deletes the items, so m_entries and the ghost pointers are cleared with them;
// updateGhost makes a new ghost when one is needed.
void TradeLevels::clearItems()
{
    for (const Item &entry : qAsConst(m_entries)) {
        m_chart->removeItem(entry.label);
        m_chart->removeItem(entry.line);
    }
    m_entries.clear();
    if (m_ghost) {
        m_chart->removeItem(m_ghostLabel);
        m_chart->removeItem(m_ghost);
        m_ghost = nullptr;
        m_ghostLabel = nullptr;
    }
}

void TradeLevels::rebuild()
{
    // A drag lives through a rebuild while its level does; a level that goes ends it.
    Level dragged;
    // The dragged level is remembered by ticket, kind and order flag, as its index may change;
    // m_drag is reset before the items go so nothing reads a deleted index meanwhile.
    Drag drag = m_drag;
    if (isDragging())
        dragged = m_entries.at(m_drag.index).level;
    m_drag = Drag();
    clearItems();
    for (const Position &position : qAsConst(m_positions)) {
        // A position without a finite positive price gets no levels.
        if (!std::isfinite(position.price) || position.price <= 0.0)
            continue;
        Item entry;
        entry.position = position;
        // A symbol's own digits win when given, capped at 12; otherwise the chart's digits are
        // used.
        entry.digits = position.digits > 0 ? qBound(0, position.digits, 12) : qMax(0, m_chart->digits());
        entry.level.ticket = position.ticket;
        entry.level.sell = position.isSell();
        entry.level.kind = Entry;
        entry.level.price = position.price;
        addEntry(entry);
        // The same item is reused for the stops: only kind and price change, and addEntry works on
        // a copy.
        for (const Kind kind : {StopLoss, TakeProfit}) {
            const double price = kind == StopLoss ? position.sl : position.tp;
            if (!(price > 0.0) || !std::isfinite(price))
                continue;
            entry.level.kind = kind;
            entry.level.price = price;
            addEntry(entry);
        }
    }
    for (const PendingOrder &order : qAsConst(m_orders)) {
        if (!std::isfinite(order.price) || order.price <= 0.0)
            continue;
        Item entry;
        entry.pendingOrder = order;
        entry.digits = order.digits > 0 ? qBound(0, order.digits, 12) : qMax(0, m_chart->digits());
        entry.level.ticket = order.ticket;
        entry.level.order = true;
        entry.level.sell = isSellOrder(order.type);
        entry.level.kind = OrderPrice;
        entry.level.price = order.price;
        addEntry(entry);
        for (const Kind kind : {StopLoss, TakeProfit}) {
            const double price = kind == StopLoss ? order.sl : order.tp;
            if (!(price > 0.0) || !std::isfinite(price))
                continue;
            entry.level.kind = kind;
            entry.level.price = price;
            addEntry(entry);
        }
    }
    if (hasPendingMove()) {
        // The push shows the moved level where it was dropped, or its trade is gone: the wait is over.
        const int index = indexOf(m_pending.ticket, m_pending.kind, m_pending.order);
        // Gone means the trade's main level, a position's entry or an order's price, no longer
        // exists.
        const bool gone = m_pending.order ? indexOf(m_pending.ticket, OrderPrice, true) < 0
                                          : indexOf(m_pending.ticket, Entry, false) < 0;
        // Shown means within half a unit of the last digit: with 5 digits the pushed price must
        // lie within 0.000005 of the dropped one. A stop that wasn't set before has index -1 until
        // the push brings it.
        if (gone || (index >= 0 && std::abs(m_entries.at(index).level.price - m_pending.price) <
                                       0.5 * std::pow(10.0, -m_entries.at(index).digits)))
            m_pending = Pending();
        // Hides the ghost when the wait ended, otherwise keeps it on the new items.
        updateGhost();
    }
    if (drag.index >= 0) {
        // The drag goes on at the level's new index; if the level is gone, only the
        // application-wide filter is removed and the drag stays reset.
        const int index = indexOf(dragged.ticket, dragged.kind, dragged.order);
        if (index >= 0) {
            m_drag = drag;
            m_drag.index = index;
            updateGhost();
        } else {
            qApp->removeEventFilter(this);
        }
    }
    // Labels are placed at once, and a queued replot draws the new items with the rest of the
    // plot.
    layoutLabels();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void TradeLevels::addEntry(const Item &from)
{
    Item entry = from;
    QCPLayer *levels = layer();
    QColor colour;
    // Entries are dashed, order prices dash-dotted and stops dotted; entries and order prices take
    // the side's colour.
    Qt::PenStyle style = Qt::DashLine;
    switch (entry.level.kind) {
    case Entry:
        colour = entry.level.sell ? kSell : kBuy;
        break;
    case OrderPrice:
        colour = entry.level.sell ? kSell : kBuy;
        style = Qt::DashDotLine;
        break;
    case StopLoss:
        colour = kStop;
        style = Qt::DotLine;
        break;
    case TakeProfit:
        colour = kTarget;
        style = Qt::DotLine;
        break;
    }
    entry.line = new QCPItemStraightLine(m_chart);
    entry.line->setLayer(levels);
    entry.line->setSelectable(false);
    entry.line->setPen(QPen(colour, 1, style));
    // Level lines: smoothing a level line buys nothing and costs a drag's redraw.
    entry.line->setAntialiased(false);
    // Straight lines through keys 0 and 1 run across the whole width at the level's price on the
    // right axis.
    for (QCPItemPosition *end : {entry.line->point1, entry.line->point2}) {
        end->setAxes(m_chart->xAxis, m_chart->yAxis2);
        end->setCoords(end == entry.line->point1 ? 0 : 1, entry.level.price);
    }
    entry.label = new QCPItemText(m_chart);
    entry.label->setLayer(levels);
    entry.label->setSelectable(false);
    // Labels stand in absolute pixels and aren't clipped, so layoutLabels can put them anywhere in
    // the axis rect, even at its edge.
    entry.label->setClipToAxisRect(false);
    // White text on the level's own colour reads on black and on white backgrounds.
    entry.label->setColor(Qt::white);
    entry.label->setBrush(QBrush(labelFill(colour)));
    entry.label->setPadding(QMargins(3, 1, 3, 1));
    entry.label->setAntialiased(false);
    QFont font = m_chart->font();
    font.setPointSize(8);
    entry.label->setFont(font);
    entry.label->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    entry.label->position->setType(QCPItemPosition::ptAbsolute);
    entry.label->setText(labelText(entry, false));
    m_entries.append(entry);
}

QString TradeLevels::moneyText(const Item &entry, double price) const
{
    // Orders have no profit to show; positions show what closing at price would give: 12.5 becomes
    // "+12.50 USD", -3 "-3.00 USD", and 0 "0.00 USD" with no sign.
    if (entry.level.order)
        return QString();
    const double money = entry.position.profitAt(price);
    // A non-finite result shows no amount at all.
    if (!std::isfinite(money))
        return QString();
    const QString amount = QString::number(money, 'f', 2);
    return (money > 0.0 ? QStringLiteral("+") : QString()) + amount + QLatin1Char(' ') + m_currency;
}

QString TradeLevels::labelText(const Item &entry, bool shortText) const
{
    const Level &level = entry.level;
    // The short text is the ticket alone, such as "#123", used for crowded labels and in the drag
    // text.
    const QString ticket = QStringLiteral("#%1").arg(level.ticket);
    const QString price = QString::number(level.price, 'f', entry.digits);
    switch (level.kind) {
    case Entry: {
        if (shortText)
            return ticket;
        const Position &position = entry.position;
        // With a current price the profit is computed at it; otherwise the profit last reported
        // stands.
        const double profit =
            position.current_price > 0.0 ? position.profitAt(position.current_price) : position.profit;
        const QString money = (profit > 0.0 ? QStringLiteral("+") : QString()) +
                              QString::number(profit, 'f', 2) + QLatin1Char(' ') + m_currency;
        return tr("%1 %2 %3 at %4, %5")
            .arg(ticket, TradeRules::sideText(position.type), QString::number(position.volume, 'f', 2), price,
                 money);
    }
    case OrderPrice:
        if (shortText)
            return ticket;
        return tr("%1 %2 %3 at %4")
            .arg(ticket, TradeRules::orderTypeText(entry.pendingOrder.type),
                 QString::number(entry.pendingOrder.volume, 'f', 2), price);
    case StopLoss:
    case TakeProfit: {
        // Stop labels read like "SL #123, -40.00 USD" for a position and "SL #123" for an order.
        const QString name = level.kind == StopLoss ? tr("SL %1").arg(ticket) : tr("TP %1").arg(ticket);
        if (shortText)
            return ticket;
        const QString money = moneyText(entry, level.price);
        return money.isEmpty() ? name : name + QStringLiteral(", ") + money;
    }
    }
    return ticket;
}

void TradeLevels::layoutLabels()
{
    if (!m_chart)
        return;
    // Closed-trade arrows are placed on every call, including each beforeReplot, before the early
    // return for no levels.
    placeClosedTrades();
    if (m_entries.isEmpty())
        return;
    const QRect rect = m_chart->axisRect()->rect();
    int top = rect.top() + 2;
    // Never under the one-click panel at the top left.
    if (OneClickTradingButtons *panel = m_chart->oneClickPanel()) {
        if (m_chart->isOneClickVisible() && panel->isVisible())
            top = qMax(top, panel->geometry().bottom() + 3);
    }
    int bottom = rect.bottom() - 2;
    const QCPRange range = m_chart->yAxis2->range();
    // The labels' centres: half a label inside the free room.
    const int height = QFontMetrics(m_entries.first().label->font()).height() + 3;
    // Example: a label 16 px high moves top down by 9 and bottom up by 9, so a centre at either
    // end still leaves the whole label inside.
    top += height / 2 + 1;
    bottom -= height / 2 + 1;
    struct Slot
    {
        int index;
        double want;
        double y;
    };
    QVector<Slot> places;
    places.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i) {
        const Item &entry = m_entries.at(i);
        // A stop or order price being dragged hides its label, as the ghost carries its text; an
        // entry keeps its label, since dragging it makes a stop loss or take profit.
        if (isDragging() && i == m_drag.index && entry.level.kind != Entry) {
            entry.label->setVisible(false);
            continue;
        }
        entry.label->setVisible(true);
        const double y = m_chart->yAxis2->coordToPixel(entry.level.price);
        // The wanted place is the price's pixel held between top and bottom, so off-range levels
        // wait at the edge.
        places.append({i, qBound(double(top), y, double(bottom)), 0.0});
    }
    // Sorted top to bottom by wanted place, so stacking pushes down first, then up from the
    // bottom.
    std::sort(places.begin(), places.end(), [](const Slot &a, const Slot &b) { return a.want < b.want; });
    auto stack = [&] {
        double last = top - height;
        double worst = 0.0;
        for (Slot &place : places) {
            // Each label at least one height below the one above: wants 100, 105 and 110 with
            // height 16 become 100, 116 and 132.
            place.y = qMax(place.want, last + height);
            last = place.y;
        }
        // What runs off the bottom is pushed back up.
        double limit = bottom + height / 2.0;
        for (int i = places.size() - 1; i >= 0; --i) {
            // From the bottom up no centre lies below bottom and each stays a height above the
            // next; worst is the largest shift from a wanted place.
            places[i].y = qMin(places.at(i).y, limit - height / 2.0);
            limit = places.at(i).y - height / 2.0;
            worst = qMax(worst, std::abs(places.at(i).y - places.at(i).want));
        }
        return worst;
    };
    const double worst = stack();
    // Crowded when a label moved more than two heights or the labels can't fit the height; then
    // all show short texts.
    const bool crowded = worst > 2.0 * height || places.size() * height > rect.height();
    for (const Slot &place : qAsConst(places)) {
        const Item &entry = m_entries.at(place.index);
        const double price = entry.level.price;
        QString text = labelText(entry, crowded);
        // Off the visible prices: a small marker at the edge of the axis.
        if (price > range.upper)
            text = QStringLiteral("▲ ") + text;
        else if (price < range.lower)
            text = QStringLiteral("▼ ") + text;
        // The text is set only when it changed.
        if (entry.label->text() != text)
            entry.label->setText(text);
        // Every label sits 4 px in from the left of the axis rect at its stacked height.
        entry.label->position->setCoords(rect.left() + 4, place.y);
    }
}

void TradeLevels::replotLayer()
{
    if (!m_chart)
        return;
    layoutLabels();
    // Labels are placed in pixels, so they are laid out before the layer is drawn.
    m_chart->replotLayer(layer());
}

// A level is named by ticket, kind and order flag together: one trade has up to three levels, and
// the flag keeps a position's levels apart from an order's with the same ticket.
int TradeLevels::indexOf(qint64 ticket, Kind kind, bool order) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const Level &level = m_entries.at(i).level;
        if (level.ticket == ticket && level.kind == kind && level.order == order)
            return i;
    }
    return -1;
}

int TradeLevels::levelAt(const QPoint &pos) const
{
    // Outside the price area nothing is grabbed.
    if (!m_chart || !m_chart->axisRect()->rect().contains(pos))
        return -1;
    int best = -1;
    // The nearest level within grabPixels wins; on a tie the first in m_entries keeps it, as the
    // compare is strict.
    double bestDistance = grabPixels + 1;
    for (int i = 0; i < m_entries.size(); ++i) {
        const Item &entry = m_entries.at(i);
        double distance = std::abs(m_chart->yAxis2->coordToPixel(entry.level.price) - pos.y());
        // The label grabs its level too.
        if (entry.label->visible()) {
            const QRectF box(entry.label->topLeft->pixelPosition(),
                             entry.label->bottomRight->pixelPosition());
            if (box.contains(pos))
                distance = 0;
        }
        if (distance <= grabPixels && distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QString TradeLevels::refusal(Kind kind, bool order, bool sell, int orderType, double price, double bid,
                             double ask, double orderPrice)
{
    // An empty text means the price is allowed; this first check holds for every kind.
    if (!std::isfinite(price) || price <= 0.0)
        return tr("The price must be above zero.");
    if (kind == OrderPrice) {
        // Without both quotes an order price isn't checked.
        if (bid <= 0.0 || ask <= 0.0)
            return QString();
        switch (orderType) {
        case 2:
            return price < ask ? QString() : tr("A buy limit must lie below the ask.");
        case 3:
            return price > bid ? QString() : tr("A sell limit must lie above the bid.");
        case 4:
            return price > ask ? QString() : tr("A buy stop must lie above the ask.");
        case 5:
            return price < bid ? QString() : tr("A sell stop must lie below the bid.");
        default:
            return QString();
        }
    }
    // A position's stops lie on their sides of its closing price; an order's of its own price.
    const double reference = order ? orderPrice : (sell ? ask : bid);
    // Without a reference yet the price goes through.
    if (reference <= 0.0)
        return QString();
    // below is true for a buy's stop loss and a sell's take profit. Example: a buy with bid 1.1000
    // refuses a stop loss at 1.1010 and accepts one at 1.0990.
    const bool below = (kind == StopLoss) != sell;
    if (below && price >= reference)
        return kind == StopLoss ? tr("The stop loss of a buy must lie below %1.").arg(reference)
                                : tr("The take profit of a sell must lie below %1.").arg(reference);
    if (!below && price <= reference)
        return kind == StopLoss ? tr("The stop loss of a sell must lie above %1.").arg(reference)
                                : tr("The take profit of a buy must lie above %1.").arg(reference);
    return QString();
}

void TradeLevels::beginDrag(int index)
{
    // An index outside m_entries starts nothing.
    if (index < 0 || index >= m_entries.size())
        return;
    m_drag = Drag();
    m_drag.index = index;
    m_drag.kind = m_entries.at(index).level.kind;
    m_drag.startPrice = m_entries.at(index).level.price;
    m_drag.price = m_drag.startPrice;
    // The application-wide filter lets Escape end the drag wherever the key goes; endDrag and
    // rebuild take it off again.
    qApp->installEventFilter(this);
}

void TradeLevels::dragTo(int y)
{
    if (!isDragging() || !m_chart)
        return;
    const Item &entry = m_entries.at(m_drag.index);
    const QRect rect = m_chart->axisRect()->rect();
    // Beyond the price axis the drag holds at its end.
    const int clamped = qBound(rect.top(), y, rect.bottom());
    // The pixel turns into a price rounded to the level's digits, so the drag moves in whole
    // points.
    const double price = rounded(m_chart->yAxis2->pixelToCoord(clamped), entry.digits);
    if (!std::isfinite(price) || price <= 0.0)
        return;
    m_drag.price = price;
    // moved stays true once the price left its start, even if it comes back; endDrag still ignores
    // a drop at the start price.
    m_drag.moved = m_drag.moved || price != m_drag.startPrice;
    if (entry.level.kind == Entry) {
        // From the entry: a loss side makes the stop loss, the other the take profit.
        const bool below = price < entry.level.price;
        // Example: a buy entry at 1.1000 dragged to 1.0950 is below and not a sell, so it becomes
        // a stop loss; dragged to 1.1050 it becomes a take profit.
        m_drag.kind = below != entry.level.sell ? StopLoss : TakeProfit;
    }
    updateGhost();
    // The other labels stay where they are while one level moves: only the layer is drawn again.
    if (!m_drag.laidOut) {
        m_drag.laidOut = true;
        layoutLabels();
    }
    // Only the buffered level layer is drawn on each move.
    layer()->replot();
}

QString TradeLevels::dragText() const
{
    if (!isDragging())
        return QString();
    // A copy takes the dragged kind and price, so the text shows what a drop would set, such as
    // "SL #123 1.09500, -50.00 USD".
    Item entry = m_entries.at(m_drag.index);
    entry.level.kind = m_drag.kind;
    entry.level.price = m_drag.price;
    const QString name = labelText(entry, true);
    const QString price = QString::number(m_drag.price, 'f', entry.digits);
    const QString money = moneyText(entry, m_drag.price);
    QString kind;
    switch (m_drag.kind) {
    case StopLoss:
        kind = tr("SL %1").arg(name);
        break;
    case TakeProfit:
        kind = tr("TP %1").arg(name);
        break;
    default:
        kind = name;
        break;
    }
    return money.isEmpty() ? QStringLiteral("%1 %2").arg(kind, price)
                           : QStringLiteral("%1 %2, %3").arg(kind, price, money);
}

void TradeLevels::updateGhost()
{
    if (!m_chart)
        return;
    // Shown during a drag that has moved or while a dropped move waits for its answer; otherwise
    // hidden and kept.
    const bool shown = (isDragging() && m_drag.moved) || hasPendingMove();
    if (!shown) {
        if (m_ghost) {
            m_ghost->setVisible(false);
            m_ghostLabel->setVisible(false);
        }
        return;
    }
    if (!m_ghost) {
        m_ghost = new QCPItemStraightLine(m_chart);
        m_ghost->setLayer(layer());
        m_ghost->setSelectable(false);
        for (QCPItemPosition *end : {m_ghost->point1, m_ghost->point2})
            end->setAxes(m_chart->xAxis, m_chart->yAxis2);
        m_ghostLabel = new QCPItemText(m_chart);
        m_ghostLabel->setLayer(layer());
        m_ghostLabel->setSelectable(false);
        m_ghostLabel->setColor(Qt::white);
        m_ghostLabel->setPadding(QMargins(3, 1, 3, 1));
        m_ghostLabel->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        m_ghostLabel->position->setAxes(m_chart->xAxis, m_chart->yAxis2);
        m_ghostLabel->position->setAxisRect(m_chart->axisRect());
        // The label's x is a fraction of the axis rect's width and its y a price, so it stays at
        // 85% across while riding on the ghost line; right and bottom alignment put it above the
        // line, ending at that point.
        m_ghostLabel->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
        m_ghostLabel->position->setTypeY(QCPItemPosition::ptPlotCoords);
    }
    const Kind kind = isDragging() ? m_drag.kind : m_pending.kind;
    const double price = isDragging() ? m_drag.price : m_pending.price;
    // Stops take their own colours; a moved order price takes kBuy whatever its side.
    const QColor colour = kind == StopLoss ? kStop : (kind == TakeProfit ? kTarget : kBuy);
    m_ghost->setPen(QPen(colour, 1, Qt::SolidLine));
    m_ghost->point1->setCoords(0, price);
    m_ghost->point2->setCoords(1, price);
    m_ghostLabel->setBrush(QBrush(labelFill(colour)));
    m_ghostLabel->position->setCoords(0.85, price);
    m_ghostLabel->setText(isDragging() ? dragText() : m_pending.text);
    m_ghost->setVisible(true);
    m_ghostLabel->setVisible(true);
}

void TradeLevels::endDrag(bool keep)
{
    // The filter goes first, and m_drag is reset before anything else so the redraws below no
    // longer treat a level as dragged.
    qApp->removeEventFilter(this);
    const Drag drag = m_drag;
    m_drag = Drag();
    if (drag.index < 0 || drag.index >= m_entries.size())
        return;
    const Item entry = m_entries.at(drag.index);
    // Escape, a click without a move, or a drop back on the start price just hide the ghost.
    if (!keep || !drag.moved || drag.price == drag.startPrice) {
        updateGhost();
        replotLayer();
        return;
    }
    // Checked against the last quotes; a refusal shows its reason and leaves the level where it
    // was.
    const QString reason = refusal(drag.kind, entry.level.order, entry.level.sell, entry.pendingOrder.type,
                                   drag.price, m_bid, m_ask, entry.pendingOrder.price);
    if (!reason.isEmpty()) {
        updateGhost();
        replotLayer();
        showNotice(reason);
        return;
    }
    m_pending.ticket = entry.level.ticket;
    m_pending.kind = drag.kind;
    m_pending.order = entry.level.order;
    m_pending.price = drag.price;
    // The wait keeps the ghost's text of the drop, as dragText can't be built once m_drag is
    // reset.
    m_pending.text = m_ghostLabel ? m_ghostLabel->text() : QString();
    // The moved level waits where it was dropped until the answer or the next push.
    updateGhost();
    replotLayer();
    // Only the dragged value changes in the request; the other two come from the trade as it
    // stands.
    if (entry.level.order) {
        const PendingOrder &order = entry.pendingOrder;
        emit orderMoveRequested(order.ticket, drag.kind == OrderPrice ? drag.price : order.price,
                                drag.kind == StopLoss ? drag.price : order.sl,
                                drag.kind == TakeProfit ? drag.price : order.tp);
    } else {
        const Position &position = entry.position;
        emit stopsMoveRequested(position.ticket, drag.kind == StopLoss ? drag.price : position.sl,
                                drag.kind == TakeProfit ? drag.price : position.tp);
    }
}

// Ends a waiting move without a push: the ghost goes and the level shows its last pushed price;
// the reason, if any, appears as a notice.
void TradeLevels::snapBack(const QString &reason)
{
    m_pending = Pending();
    updateGhost();
    replotLayer();
    if (!reason.isEmpty())
        showNotice(reason);
}

void TradeLevels::showNotice(const QString &text)
{
    // Notices go through the one-click panel; without one the text is dropped.
    if (m_chart && m_chart->oneClickPanel())
        m_chart->oneClickPanel()->showNotice(text);
}

QMenu *TradeLevels::createMenu(int index, QWidget *parent)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    const Item &entry = m_entries.at(index);
    const qint64 ticket = entry.level.ticket;
    const bool order = entry.level.order;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("tradeLevelMenu"));
    // The actions hold a guarded pointer, the ticket and the order flag rather than an index, as
    // the menu may outlive this object or a rebuild.
    QPointer<TradeLevels> self(this);
    const bool refused = TradeRules::tradingRefused();
    QAction *modify = menu->addAction(order ? tr("Modify Order") : tr("Modify Position"));
    connect(modify, &QAction::triggered, this, [self, ticket, order] {
        if (self)
            emit self->modifyRequested(ticket, order);
    });
    QAction *close = menu->addAction(order ? tr("Delete Order") : tr("Close Position"));
    connect(close, &QAction::triggered, this, [self, ticket, order] {
        if (self)
            emit self->closeRequested(ticket, order);
    });
    modify->setEnabled(!refused);
    close->setEnabled(!refused);
    if (!order) {
        QAction *even = menu->addAction(tr("Break even"));
        even->setEnabled(!refused);
        connect(even, &QAction::triggered, this, [self, ticket] {
            if (self)
                emit self->breakEvenRequested(ticket);
        });
    }
    // Receivers may add their own actions before the menu shows.
    emit menuAboutToShow(ticket, order, menu);
    return menu;
}

bool TradeLevels::mousePress(QMouseEvent *event)
{
    // Every right press stores its price, on a level or not, for the place entries of the context
    // menu.
    if (event->button() == Qt::RightButton)
        m_menuPrice = m_chart->yAxis2->pixelToCoord(event->pos().y());
    const int index = levelAt(event->pos());
    if (index < 0)
        return false;
    if (event->button() == Qt::RightButton) {
        // The menu opens on release; returning true keeps the press from the chart.
        m_menuIndex = index;
        return true;
    }
    // A drawing tool being used takes its clicks itself; a read-only session changes nothing.
    if (event->button() != Qt::LeftButton || m_chart->drawMode() != SymbolChartWidget::CursorMode ||
        m_chart->drawingTools()->isShaping() || TradeRules::tradingRefused() || hasPendingMove())
        return false;
    // The press is eaten so the chart's own press handling doesn't run while the level moves.
    beginDrag(index);
    return true;
}

bool TradeLevels::eventFilter(QObject *watched, QEvent *event)
{
    // Escape is checked before the watched object, since during a drag this filter also sees keys
    // sent to other widgets.
    if (event->type() == QEvent::KeyPress && isDragging() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        endDrag(false);
        return true;
    }
    if (watched != m_filtered)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::LanguageChange:
        retranslate();
        scheduleRelabel();
        return false;
    case QEvent::MouseButtonPress:
        return mousePress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        // Between a right press on a level and its release, moves don't reach the chart.
        if (m_menuIndex >= 0)
            return true;
        if (!isDragging()) {
            if (!m_closedItems.isEmpty()) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                const QString tip = closedTradeTip(mouse->pos());
                // Closed-trade arrows explain themselves in a tooltip while nothing is dragged.
                if (!tip.isEmpty())
                    QToolTip::showText(mouse->globalPos(), tip, m_chart);
            }
            return false;
        }
        dragTo(static_cast<QMouseEvent *>(event)->pos().y());
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && isDragging()) {
            endDrag(true);
            return true;
        }
        if (mouse->button() == Qt::RightButton && m_menuIndex >= 0) {
            // The index is taken and cleared first; createMenu refuses one a rebuild has put out
            // of range.
            const int index = m_menuIndex;
            m_menuIndex = -1;
            // Not exec(): the chart may be closed while the menu is open.
            if (QMenu *menu = createMenu(index, m_chart)) {
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(mouse->globalPos());
            }
            return true;
        }
        return false;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

// ---- closed trades ----

void TradeLevels::setClosedTrades(const QList<ClosedTrade> &trades)
{
    // Only trades with an open time, a close no earlier than the open and finite positive prices
    // are kept; the others are never drawn.
    m_closedTrades.clear();
    for (const ClosedTrade &trade : trades) {
        if (trade.openTime > 0 && trade.closeTime >= trade.openTime && std::isfinite(trade.openPrice) &&
            std::isfinite(trade.closePrice) && trade.openPrice > 0.0 && trade.closePrice > 0.0)
            m_closedTrades.append(trade);
    }
    drawClosedTrades();
}

void TradeLevels::setHistoryShown(bool on)
{
    // The same checkbox guard as for the ask line.
    m_historyShown = on;
    if (m_historyAction->isChecked() != on)
        m_historyAction->setChecked(on);
    drawClosedTrades();
}

void TradeLevels::drawClosedTrades()
{
    if (!m_chart)
        return;
    for (const ClosedItem &item : qAsConst(m_closedItems)) {
        m_chart->removeItem(item.entry);
        m_chart->removeItem(item.exit);
        m_chart->removeItem(item.line);
    }
    m_closedItems.clear();
    // Forces placeClosedTrades to place the new items even if the bars haven't changed.
    m_placedBars = -1;
    if (!m_historyShown) {
        // Hidden history leaves no items, and the removal is drawn at once.
        replotLayer();
        return;
    }
    QCPLayer *levels = layer();
    QFont font = m_chart->font();
    font.setPointSize(9);
    for (const ClosedTrade &trade : qAsConst(m_closedTrades)) {
        ClosedItem item;
        item.trade = trade;
        const QColor colour = trade.sell ? kSell : kBuy;
        // Arrows keep the side's colour, darkened as far as needed to read on the chart's
        // background.
        const QColor arrowColour =
            ChartColour::readableOn(colour, m_chart->chartColours().value(ChartColour::Background));
        item.line = new QCPItemLine(m_chart);
        item.line->setLayer(levels);
        item.line->setSelectable(false);
        item.line->setPen(QPen(colour, 1, Qt::DotLine));
        for (QCPItemPosition *end : {item.line->start, item.line->end})
            end->setAxes(m_chart->xAxis, m_chart->yAxis2);
        for (QCPItemText **arrow : {&item.entry, &item.exit}) {
            auto *text = new QCPItemText(m_chart);
            text->setLayer(levels);
            text->setSelectable(false);
            text->setFont(font);
            text->setColor(arrowColour);
            text->position->setAxes(m_chart->xAxis, m_chart->yAxis2);
            *arrow = text;
        }
        // A buy enters upwards and leaves downwards; a sell the other way round.
        item.entry->setText(trade.sell ? QStringLiteral("▼") : QStringLiteral("▲"));
        // Aligning to the top puts a buy's entry arrow below its price, aligning to the bottom
        // puts its exit arrow above; a sell's are mirrored.
        item.entry->setPositionAlignment(trade.sell ? (Qt::AlignHCenter | Qt::AlignBottom)
                                                    : (Qt::AlignHCenter | Qt::AlignTop));
        item.exit->setText(trade.sell ? QStringLiteral("▲") : QStringLiteral("▼"));
        item.exit->setPositionAlignment(trade.sell ? (Qt::AlignHCenter | Qt::AlignTop)
                                                   : (Qt::AlignHCenter | Qt::AlignBottom));
        m_closedItems.append(item);
    }
    placeClosedTrades();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void TradeLevels::placeClosedTrades()
{
    if (m_closedItems.isEmpty())
        return;
    const BarTimeline &timeline = m_chart->timeline();
    // The placement is redone only when the bar count or the oldest bar's time changed since the
    // last one.
    const qint64 first = timeline.isEmpty() ? 0 : timeline.times().first();
    if (timeline.size() == m_placedBars && first == m_placedFirstTime)
        return;
    m_placedBars = timeline.size();
    m_placedFirstTime = first;
    for (const ClosedItem &item : qAsConst(m_closedItems)) {
        // A trade closed before the oldest bar held is hidden; otherwise both ends go to the keys
        // the timeline gives for their times.
        const bool known = !timeline.isEmpty() && item.trade.closeTime >= first;
        const double open = known ? timeline.keyAt(double(item.trade.openTime)) : 0.0;
        const double close = known ? timeline.keyAt(double(item.trade.closeTime)) : 0.0;
        item.line->start->setCoords(open, item.trade.openPrice);
        item.line->end->setCoords(close, item.trade.closePrice);
        item.entry->position->setCoords(open, item.trade.openPrice);
        item.exit->position->setCoords(close, item.trade.closePrice);
        for (QCPAbstractItem *part :
             {static_cast<QCPAbstractItem *>(item.line), static_cast<QCPAbstractItem *>(item.entry),
              static_cast<QCPAbstractItem *>(item.exit)})
            part->setVisible(known);
    }
}

QString TradeLevels::closedTradeTip(const QPoint &pos) const
{
    for (const ClosedItem &item : m_closedItems) {
        for (const QCPItemText *arrow : {item.entry, item.exit}) {
            if (!arrow->visible())
                continue;
            const QPointF at = arrow->position->pixelPosition();
            // The hit box reaches 7 px to each side of an arrow's anchor and 12 px up and down;
            // the first arrow hit gives the tip.
            if (std::abs(at.x() - pos.x()) <= 7 && std::abs(at.y() - pos.y()) <= 12) {
                const ClosedTrade &trade = item.trade;
                return tr("#%1 %2 %3, profit %4")
                    .arg(trade.ticket)
                    .arg(trade.sell ? TradeRules::sideText(QStringLiteral("sell"))
                                    : TradeRules::sideText(QStringLiteral("buy")))
                    .arg(QString::number(trade.lots, 'f', 2), QString::number(trade.profit, 'f', 2));
            }
        }
    }
    return QString();
}
