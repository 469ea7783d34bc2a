/*
 * Detects trades the server settled by itself. onPositionsChanged and onOrdersChanged compare the
 * store's tickets with the last snapshot. A vanished ticket that onTradeResponse did not record as
 * closed by our own request goes into a waiting set, and askHistory emits historyWanted. Each
 * history answer passed to onHistory goes through resolve, which takes settled tickets out of the
 * waiting sets and returns the events to emit. The retry timer repeats the request every retryMs
 * until nothing waits or maxAttempts is used up, and reset clears all of this for a new session.
 */
#include "app/TradeEvents.h"

#include "data/PositionDataStore.h"
#include "net/JsonRead.h"

#include <QJsonArray>
#include <QMap>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kDealOut = 1;
constexpr int kOrderCanceled = 2;
constexpr int kOrderFilled = 4;
constexpr int kOrderExpired = 6;
constexpr int kMaxSymbolLength = 32;

// A server's symbol as it may go into a log line or a notice.
QString cleanSymbol(const QString &symbol)
{
    // At most 32 characters are kept, and each unprintable one becomes '?'.
    QString clean;
    for (const QChar c : symbol.left(kMaxSymbolLength))
        clean += c.isPrint() ? c : QChar(QLatin1Char('?'));
    return clean;
}

int boundedDigits(const QJsonObject &o)
{
    const int digits = JsonRead::toInt(o, QLatin1String("digits"));
    // Any digits value outside 0 to 12 falls back to 5, the Event default, before it reaches the
    // number formatting in eventText.
    return digits >= 0 && digits <= 12 ? digits : 5;
}

double finiteOrZero(double value)
{
    // NaN or infinity becomes 0, so the event texts never print such values.
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

TradeEvents::TradeEvents(PositionDataStore *positions, QObject *parent)
    : QObject(parent), m_positions(positions), m_retry(new QTimer(this))
{
    qRegisterMetaType<TradeEvents::Event>();
    // The timer repeats, so each timeout is one more askHistory attempt until askHistory stops it.
    m_retry->setInterval(retryMs);
    connect(m_retry, &QTimer::timeout, this, &TradeEvents::askHistory);
}

QList<TradeEvents::Event> TradeEvents::resolve(const QJsonObject &history, QSet<qint64> *positions,
                                               QSet<qint64> *orders)
{
    QList<Event> events;
    // The last closing deal of each waiting position.
    QMap<qint64, QJsonObject> closing;
    QMap<qint64, double> filledAt; // order ticket -> the price its opening deal got
    const QJsonArray deals = history.value(QLatin1String("deals")).toArray();
    for (const QJsonValue &value : deals) {
        const QJsonObject deal = value.toObject();
        const qint64 position = JsonRead::toInt64(deal, QLatin1String("position"));
        // A closing deal counts only for a waiting position. When several close the same position,
        // the one with the highest ticket wins; deals 101 and 105 for position 7 leave 105.
        if (JsonRead::toInt(deal, QLatin1String("entry")) == kDealOut) {
            if (positions->contains(position) &&
                JsonRead::toInt64(deal, QLatin1String("ticket")) >=
                    JsonRead::toInt64(closing.value(position), QLatin1String("ticket")))
                closing.insert(position, deal);
        } else {
            // Any other entry is taken as an opening deal; its price is kept for a waiting order,
            // so a fill can report the deal's price rather than the order's.
            const qint64 order = JsonRead::toInt64(deal, QLatin1String("order"));
            if (orders->contains(order))
                filledAt.insert(order, JsonRead::toDouble(deal, QLatin1String("price")));
        }
    }
    for (auto it = closing.cbegin(); it != closing.cend(); ++it) {
        // The ticket is removed before the comment is checked, so a close made on a request also
        // settles it, silently.
        positions->remove(it.key());
        const QString comment = JsonRead::toText(it.value(), QLatin1String("comment"));
        Event event;
        // The closing deal's comment gives the reason; only "SL", "TP" and "SO" make an event.
        if (comment == QLatin1String("SL"))
            event.kind = StopLoss;
        else if (comment == QLatin1String("TP"))
            event.kind = TakeProfit;
        else if (comment == QLatin1String("SO"))
            event.kind = StopOut;
        else
            continue; // closed on a request
        event.ticket = it.key();
        event.symbol = cleanSymbol(JsonRead::toText(it.value(), QLatin1String("symbol")));
        event.price = finiteOrZero(JsonRead::toDouble(it.value(), QLatin1String("price")));
        event.profit = finiteOrZero(JsonRead::toDouble(it.value(), QLatin1String("profit")));
        event.digits = boundedDigits(it.value());
        events.append(event);
    }
    const QJsonArray historyOrders = history.value(QLatin1String("orders")).toArray();
    for (const QJsonValue &value : historyOrders) {
        const QJsonObject order = value.toObject();
        const qint64 ticket = JsonRead::toInt64(order, QLatin1String("ticket"));
        // Only waiting orders are examined; any other ticket in the answer is ignored.
        if (!orders->contains(ticket))
            continue;
        const int state = JsonRead::toInt(order, QLatin1String("state"));
        // An order in any other state stays waiting for a later answer.
        if (state != kOrderFilled && state != kOrderExpired && state != kOrderCanceled)
            continue; // not settled yet as far as this answer knows
        orders->remove(ticket);
        // A canceled order is settled without an event.
        if (state == kOrderCanceled)
            continue;
        Event event;
        event.kind = state == kOrderFilled ? OrderFilled : OrderExpired;
        event.ticket = ticket;
        event.symbol = cleanSymbol(JsonRead::toText(order, QLatin1String("symbol")));
        // A fill takes its opening deal's price when the same answer holds one, and otherwise the
        // order's own price.
        event.price = finiteOrZero(filledAt.value(ticket, JsonRead::toDouble(order, QLatin1String("price"))));
        event.digits = boundedDigits(order);
        events.append(event);
    }
    return events;
}

namespace {
// One wording for the log (as written) and the notice (translated).
const char *eventTemplate(TradeEvents::Kind kind)
{
    switch (kind) {
    case TradeEvents::StopLoss:
        return QT_TRANSLATE_NOOP("TradeEvents", "Position #%1 %2 closed by stop loss at %3, profit %4");
    case TradeEvents::TakeProfit:
        return QT_TRANSLATE_NOOP("TradeEvents", "Position #%1 %2 closed by take profit at %3, profit %4");
    case TradeEvents::StopOut:
        return QT_TRANSLATE_NOOP("TradeEvents", "Position #%1 %2 closed by stop out at %3, profit %4");
    case TradeEvents::OrderFilled:
        return QT_TRANSLATE_NOOP("TradeEvents", "Order #%1 filled at %2");
    case TradeEvents::OrderExpired:
        return QT_TRANSLATE_NOOP("TradeEvents", "Order #%1 expired");
    }
    return "";
}

QString eventText(const QString &wording, const TradeEvents::Event &event)
{
    const QString price = QString::number(event.price, 'f', event.digits);
    switch (event.kind) {
    case TradeEvents::StopLoss:
    case TradeEvents::TakeProfit:
    case TradeEvents::StopOut:
        // The ticket fills %1 first; %2 to %4 are then filled in one multi-argument call, so a %
        // inside the symbol is never read as a placeholder.
        return wording.arg(event.ticket).arg(event.symbol, price, QString::number(event.profit, 'f', 2));
    case TradeEvents::OrderFilled:
        return wording.arg(event.ticket).arg(price);
    case TradeEvents::OrderExpired:
        return wording.arg(event.ticket);
    }
    return QString();
}
} // namespace

QString TradeEvents::logText(const Event &event)
{
    // The log uses the wording untranslated; noticeText passes the same template through tr in the
    // TradeEvents context that QT_TRANSLATE_NOOP marked.
    return eventText(QString::fromLatin1(eventTemplate(event.kind)), event);
}

QString TradeEvents::noticeText(const Event &event)
{
    return eventText(tr(eventTemplate(event.kind)), event);
}

QString TradeEvents::noticeTitle()
{
    return tr("Trade Info");
}

void TradeEvents::reset()
{
    m_retry->stop();
    m_knownPositions.clear();
    m_knownOrders.clear();
    // Clearing the seen flags makes the new session's first snapshot a baseline only, so tickets
    // of the old session never count as gone.
    m_positionsSeen = m_ordersSeen = false;
    m_ours.clear();
    m_waitingPositions.clear();
    m_waitingOrders.clear();
    m_attempts = 0;
}

void TradeEvents::onPositionsChanged()
{
    if (!m_positions)
        return;
    QSet<qint64> now;
    for (const Position &position : m_positions->openPositions())
        now.insert(position.ticket);
    // A partial close of ours leaves the position: a later close is news again.
    for (const qint64 ticket : qAsConst(now))
        m_ours.remove(ticket);
    bool gone = false;
    // The first snapshot only records tickets; nothing can have left before it was seen.
    if (m_positionsSeen) {
        for (const qint64 ticket : qAsConst(m_knownPositions)) {
            // m_ours.remove both tests and consumes the mark, so each close of ours hides only one
            // disappearance.
            if (!now.contains(ticket) && !m_ours.remove(ticket)) {
                m_waitingPositions.insert(ticket);
                gone = true;
            }
        }
    }
    m_knownPositions = now;
    m_positionsSeen = true;
    // While the timer runs a request is on its way or due: one serves them all.
    if (gone && !m_retry->isActive())
        askHistory();
}

void TradeEvents::onOrdersChanged()
{
    if (!m_positions)
        return;
    QSet<qint64> now;
    for (const PendingOrder &order : m_positions->pendingOrders())
        now.insert(order.ticket);
    bool gone = false;
    if (m_ordersSeen) {
        for (const qint64 ticket : qAsConst(m_knownOrders)) {
            // Orders follow the same rule as positions and share the same set of our own tickets.
            if (!now.contains(ticket) && !m_ours.remove(ticket)) {
                m_waitingOrders.insert(ticket);
                gone = true;
            }
        }
    }
    m_knownOrders = now;
    m_ordersSeen = true;
    if (gone && !m_retry->isActive())
        askHistory();
}

void TradeEvents::onTradeResponse(const QJsonObject &response)
{
    // A close or delete of ours (types 3, 4 and 10), answered done: its ticket leaving is no news.
    // A modification answers with the ticket too, and must not hide a later stop loss.
    const int type = JsonRead::toInt(response, QLatin1String("type"));
    if (JsonRead::toInt(response, QLatin1String("status")) != 10009 || (type != 3 && type != 4 && type != 10))
        return;
    const qint64 ticket = JsonRead::toInt64(response, QLatin1String("order"));
    if (ticket <= 0)
        return;
    // A ticket that already left and waits means this answer came after the change; it stops
    // waiting and needs no history.
    if (m_waitingPositions.remove(ticket) || m_waitingOrders.remove(ticket))
        return;
    // Otherwise the ticket is marked only while still known, so its coming disappearance is
    // skipped; an unknown ticket is not recorded.
    if (m_knownPositions.contains(ticket) || m_knownOrders.contains(ticket))
        m_ours.insert(ticket);
}

void TradeEvents::askHistory()
{
    // With nothing waiting the timer is stopped and no request goes out.
    if (m_waitingPositions.isEmpty() && m_waitingOrders.isEmpty()) {
        m_retry->stop();
        return;
    }
    if (m_attempts >= maxAttempts) {
        // What no answer explains in this many tries is let go.
        m_waitingPositions.clear();
        m_waitingOrders.clear();
        // With maxAttempts 4 and retryMs 5200, requests go at 0, 5.2, 10.4 and 15.6 s, and the
        // call at 20.8 s gives up. The count restarts at zero for the next loss.
        m_attempts = 0;
        m_retry->stop();
        return;
    }
    ++m_attempts;
    // A request within 5 s of the last one goes when the gap allows; the timer comes back.
    emit historyWanted();
    // The timer is started only when idle, never restarted, so the retry keeps its rhythm.
    if (!m_retry->isActive())
        m_retry->start();
}

void TradeEvents::onHistory(const QJsonObject &history)
{
    // An answer that arrives while nothing waits is ignored.
    if (m_waitingPositions.isEmpty() && m_waitingOrders.isEmpty())
        return;
    const QList<Event> events = resolve(history, &m_waitingPositions, &m_waitingOrders);
    // Attempts are reset only when the answer settled everything; otherwise the retry count
    // carries on.
    if (m_waitingPositions.isEmpty() && m_waitingOrders.isEmpty()) {
        m_retry->stop();
        m_attempts = 0;
    }
    // Events are emitted after the sets are updated, so a slot that reads the waiting sets sees
    // the settled state.
    for (const Event &event : events)
        emit eventHappened(event);
}
