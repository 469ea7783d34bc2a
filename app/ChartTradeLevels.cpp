/*
 * Connects the trade-level overlays of chart windows to position data, quotes, history and the
 * trade client. attach registers a chart and wires its TradeLevels signals. Drags of stops or
 * order prices go through moveStops or moveOrder, which build a req_code 4 modify request.
 * confirmAndSend asks, sends and records the chart in m_waiting under the pair of type and ticket.
 * onTradeResponse takes that entry and snaps the level back when the result is not a success.
 * Charts are held as QPointers, so deleted ones drop out of charts().
 */
#include "app/ChartTradeLevels.h"

#include "app/TradePanel.h"
#include "chart/SymbolChartWidget.h"
#include "chart/TradeLevels.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "data/TradeSettings.h"
#include "history/TradeHistory.h"
#include "net/JsonRead.h"
#include "net/TradeClient.h"
#include "net/TradeRules.h"

#include <QDateTime>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <climits>

namespace {

// Sent as "type" in modify requests and paired with the ticket as the m_waiting key, so a
// response's type must equal one of these to be matched.
constexpr int kModifyOrder = 1;
constexpr int kModifyPosition = 2;

} // namespace

ChartTradeLevels::ChartTradeLevels(const Parts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    if (PositionDataStore *store = m_parts.positions) {
        connect(store, &PositionDataStore::openPositionChanged, this, &ChartTradeLevels::refresh);
        // Profit updates reach only charts of the position's symbol; openPositionChanged triggers
        // refresh, which pushes pending orders only.
        connect(store, &PositionDataStore::positionProfitChanged, this, [this](const Position &position) {
            for (SymbolChartWidget *chart : charts()) {
                if (chart->symbol() == position.symbol)
                    chart->tradeLevels()->updatePosition(position);
            }
        });
    }
}

QList<SymbolChartWidget *> ChartTradeLevels::charts() const
{
    QList<SymbolChartWidget *> result;
    // Dead pointers are skipped here but stay in m_charts until refresh prunes them.
    for (const QPointer<SymbolChartWidget> &chart : m_charts) {
        if (chart)
            result.append(chart.data());
    }
    return result;
}

void ChartTradeLevels::refresh()
{
    m_charts.removeAll(QPointer<SymbolChartWidget>());
    if (!m_parts.positions)
        return;
    const QList<PendingOrder> orders = m_parts.positions->pendingOrders();
    for (SymbolChartWidget *chart : charts())
        chart->tradeLevels()->setOrders(orders);
}

void ChartTradeLevels::setCurrency(const QString &currency)
{
    // Kept so that charts attached later get the same currency.
    m_currency = currency;
    for (SymbolChartWidget *chart : charts())
        chart->tradeLevels()->setCurrency(currency);
}

void ChartTradeLevels::onPrice(const TickData &tick)
{
    for (SymbolChartWidget *chart : charts()) {
        if (chart->symbol() == tick.symbol)
            chart->tradeLevels()->setQuote(tick.bid, tick.ask);
    }
}

void ChartTradeLevels::attach(SymbolChartWidget *chart)
{
    if (!chart)
        return;
    m_charts.append(chart);
    TradeLevels *levels = chart->tradeLevels();
    // A new chart is brought up to date: currency, closed trades of its symbol, the latest tick,
    // and all positions and orders.
    levels->setCurrency(m_currency);
    levels->setClosedTrades(m_closed.value(chart->symbol()));
    if (m_parts.symbols) {
        const TickData tick = m_parts.symbols->tick(chart->symbol());
        levels->setQuote(tick.bid, tick.ask);
    }
    if (m_parts.positions) {
        levels->setPositions(m_parts.positions->openPositions());
        levels->setOrders(m_parts.positions->pendingOrders());
    }
    // Handlers reach the chart through guard and do nothing once it is deleted.
    QPointer<SymbolChartWidget> guard(chart);
    connect(levels, &TradeLevels::modifyRequested, this, [this, guard](qint64 ticket, bool order) {
        // Tickets outside the int range are ignored because the dialog request carries an int.
        if (!guard || ticket > INT_MAX || ticket < INT_MIN)
            return;
        emit orderDialogRequested(guard->symbol(),
                                  order ? TradePanel::ModifyOrderMode : TradePanel::ModifyPositionMode,
                                  int(ticket));
    });
    connect(levels, &TradeLevels::closeRequested, this, [this](qint64 ticket, bool order) {
        if (m_parts.trade)
            m_parts.trade->onCloseTrade(ticket,
                                        order ? TradePanel::deleteOrderType : TradePanel::closePositionType);
    });
    connect(levels, &TradeLevels::breakEvenRequested, this, [this, guard](qint64 ticket) {
        // Break-even moves the stop loss to the open price and keeps the take profit; an unknown
        // ticket does nothing.
        bool found = false;
        const Position position =
            m_parts.positions ? m_parts.positions->position(ticket, &found) : Position();
        if (guard && found)
            moveStops(guard, ticket, position.price, position.tp);
    });
    connect(levels, &TradeLevels::stopsMoveRequested, this,
            [this, guard](qint64 ticket, double sl, double tp) {
                if (guard)
                    moveStops(guard, ticket, sl, tp);
            });
    connect(levels, &TradeLevels::orderMoveRequested, this,
            [this, guard](qint64 ticket, double price, double sl, double tp) {
                if (guard)
                    moveOrder(guard, ticket, price, sl, tp);
            });
    connect(levels, &TradeLevels::placeRequested, this, &ChartTradeLevels::pendingOrderRequested);
    connect(levels, &TradeLevels::menuAboutToShow, this, [this](qint64 ticket, bool order, QMenu *menu) {
        // Only positions get the trailing submenu.
        if (!order && m_parts.trade)
            menu->addMenu(m_parts.trade->createTrailingMenu(ticket, menu));
    });
}

QString ChartTradeLevels::moveQuestion(qint64 ticket, bool order, int what, double price, int digits)
{
    // Digits are clamped to 0..12; 1.23456 with 5 digits reads "1.23456".
    const QString text = QString::number(price, 'f', qBound(0, digits, 12));
    switch (what) {
    case TradeLevels::StopLoss:
        return tr("Move stop loss of #%1 to %2?").arg(ticket).arg(text);
    case TradeLevels::TakeProfit:
        return tr("Move take profit of #%1 to %2?").arg(ticket).arg(text);
    default:
        // Any other value gives the order text, or an empty question for a position.
        return order ? tr("Move order #%1 to %2?").arg(ticket).arg(text) : QString();
    }
}

bool ChartTradeLevels::confirmAndSend(SymbolChartWidget *chart, const QString &question,
                                      const QJsonObject &request, qint64 ticket, int type)
{
    TradeLevels *levels = chart->tradeLevels();
    // Each refusal snaps the dragged level back with its reason, before any question is asked.
    if (TradeRules::tradingRefused()) {
        levels->snapBack(TradeRules::readOnlyRefusalText());
        return false;
    }
    if (!m_parts.tradeClient || !m_parts.tradeClient->canSend()) {
        levels->snapBack(TradeRules::notConnectedText());
        return false;
    }
    if (TradeSettings::askBeforeClosing()) {
        // The chart may be closed while the question waits; then its level is gone and nothing is sent.
        const QPointer<SymbolChartWidget> alive(chart);
        const bool yes = QMessageBox::question(m_parts.window, tr("Confirm"), question,
                                               QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::No) == QMessageBox::Yes;
        if (!alive)
            return false;
        if (!yes) {
            levels->snapBack(QString());
            return false;
        }
        // The connection is checked again because it can drop while the modal question is open.
        if (!m_parts.tradeClient || !m_parts.tradeClient->canSend()) {
            levels->snapBack(TradeRules::notConnectedText());
            return false;
        }
    }
    if (!m_parts.tradeClient->sendRequest(request)) {
        levels->snapBack(TradeRules::notConnectedText());
        return false;
    }
    // A later request for the same type and ticket replaces the entry, so only the newest chart
    // hears the answer.
    m_waiting.insert(qMakePair(type, ticket), chart);
    return true;
}

void ChartTradeLevels::moveStops(SymbolChartWidget *chart, qint64 ticket, double sl, double tp)
{
    bool found = false;
    const Position position = m_parts.positions ? m_parts.positions->position(ticket, &found) : Position();
    if (!found) {
        chart->tradeLevels()->snapBack(QString());
        return;
    }
    // A stop loss that differs from the stored one picks the stop loss question; otherwise the
    // take profit question is asked.
    const bool slMoved = sl != position.sl;
    const QString question =
        moveQuestion(ticket, false, slMoved ? TradeLevels::StopLoss : TradeLevels::TakeProfit,
                     slMoved ? sl : tp, position.digits > 0 ? position.digits : chart->digits());
    confirmAndSend(chart, question,
                   QJsonObject{{QStringLiteral("req_code"), 4},
                               {QStringLiteral("type"), kModifyPosition},
                               {QStringLiteral("order_id"), ticket},
                               {QStringLiteral("sl"), sl},
                               {QStringLiteral("tp"), tp}},
                   ticket, kModifyPosition);
}

void ChartTradeLevels::moveOrder(SymbolChartWidget *chart, qint64 ticket, double price, double sl, double tp)
{
    bool found = false;
    const PendingOrder order = m_parts.positions ? m_parts.positions->order(ticket, &found) : PendingOrder();
    if (!found) {
        chart->tradeLevels()->snapBack(QString());
        return;
    }
    // For the question, a price change takes precedence over the stop loss, and the stop loss over
    // the take profit.
    const int what = price != order.price
                         ? TradeLevels::OrderPrice
                         : (sl != order.sl ? TradeLevels::StopLoss : TradeLevels::TakeProfit);
    const double shown = what == TradeLevels::OrderPrice ? price : (what == TradeLevels::StopLoss ? sl : tp);
    QJsonObject request{{QStringLiteral("req_code"), 4},
                        {QStringLiteral("type"), kModifyOrder},
                        {QStringLiteral("order_id"), ticket},
                        {QStringLiteral("order_type"), order.type},
                        {QStringLiteral("price"), price},
                        {QStringLiteral("sl"), sl},
                        {QStringLiteral("tp"), tp},
                        {QStringLiteral("volume"), TradeRules::lotsToUnits(order.volume)},
                        {QStringLiteral("symbol"), order.symbol}};
    // s_price is sent only when it is positive.
    if (order.s_price > 0.0)
        request.insert(QStringLiteral("s_price"), order.s_price);
    // The order keeps its own expiration.
    if (order.expirationKnown) {
        request.insert(QStringLiteral("t_time"), order.t_time);
        // For t_time 2, the remaining time is rounded up to whole minutes, at least 1: 61 seconds
        // left gives 2, and an expired order gives 1.
        if (order.t_time == 2 && order.exp_time > 0) {
            const qint64 seconds = order.exp_time - QDateTime::currentSecsSinceEpoch();
            request.insert(QStringLiteral("exp_mins"), qMax<qint64>(1, (seconds + 59) / 60));
        }
    } else {
        // When the expiration is unknown, t_time 0 is sent.
        request.insert(QStringLiteral("t_time"), 0);
    }
    confirmAndSend(chart,
                   moveQuestion(ticket, true, what, shown, order.digits > 0 ? order.digits : chart->digits()),
                   request, ticket, kModifyOrder);
}

void ChartTradeLevels::onTradeResponse(const QJsonObject &response)
{
    const QJsonValue typeValue = response.value(QLatin1String("type"));
    // Responses without a numeric type are ignored.
    if (!typeValue.isDouble())
        return;
    const int type = int(JsonRead::toInt64(typeValue));
    const qint64 ticket = JsonRead::toInt64(response.value(QLatin1String("order")));
    // take removes the entry whatever the result; a success leaves the level where it was dragged.
    const QPointer<SymbolChartWidget> chart = m_waiting.take(qMakePair(type, ticket));
    if (!chart)
        return;
    if (!TradeRules::isSuccessStatus(TradeRules::resultStatus(response)))
        chart->tradeLevels()->snapBack(TradeRules::resultText(response));
}

void ChartTradeLevels::setHistory(const TradeHistory &history)
{
    // Rebuilt from scratch on each history, grouped by symbol.
    m_closed.clear();
    for (const HistoryPosition &position : history.positions) {
        TradeLevels::ClosedTrade trade;
        trade.ticket = position.ticket;
        trade.sell = position.type.compare(QLatin1String("sell"), Qt::CaseInsensitive) == 0;
        // The volume is divided by 10000 to give lots: 25000 becomes 2.5.
        trade.lots = position.volume / 10000.0;
        trade.openTime = position.time;
        trade.openPrice = position.priceOpen;
        trade.closeTime = position.timeClose;
        trade.closePrice = position.priceClose;
        trade.profit = position.profit;
        trade.digits = position.digits;
        m_closed[position.symbol].append(trade);
    }
    // Open charts get their symbol's trades at once, and charts attached later read them from
    // m_closed.
    for (SymbolChartWidget *chart : charts())
        chart->tradeLevels()->setClosedTrades(m_closed.value(chart->symbol()));
}
