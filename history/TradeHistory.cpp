#include "history/TradeHistory.h"

#include "net/JsonRead.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace {

QLatin1String key(const char *name)
{
    return QLatin1String(name);
}

// A number truncated towards zero; 0 for anything that does not fit an int.
int truncatedInt(const QJsonValue &value)
{
    const double d = JsonRead::toDouble(value);
    if (!std::isfinite(d) || d <= double(std::numeric_limits<int>::min()) - 1.0 ||
        d >= double(std::numeric_limits<int>::max()) + 1.0)
        return 0;
    return int(d);
}

int effectiveDigits(const TradeHistory::DigitsLookup &symbolDigits, const QString &symbol, int own)
{
    const int known = symbolDigits ? symbolDigits(symbol) : 0;
    return known != 0 ? known : own;
}

} // namespace

TradeHistory TradeHistory::fromJson(const QJsonObject &answer, const DigitsLookup &symbolDigits)
{
    using namespace JsonRead;
    TradeHistory history;
    history.received = true;
    HistoryTotals &totals = history.totals;

    const QJsonArray positions = answer.value(key("positions")).toArray();
    history.positions.reserve(positions.size());
    for (const QJsonValue &value : positions) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        HistoryPosition p;
        p.ticket = toInt64(o, key("ticket"));
        p.symbol = toText(o, key("symbol"));
        p.type = toText(o, key("type"));
        p.time = toInt64(o, key("time"));
        p.timeClose = toInt64(o, key("time_c"));
        p.digits = toInt(o, key("digits"));
        p.volume = toInt64(o, key("volume"));
        p.priceOpen = toDouble(o, key("price_o"));
        p.priceClose = toDouble(o, key("price_c"));
        p.sl = toDouble(o, key("sl"));
        p.tp = toDouble(o, key("tp"));
        p.swap = toDouble(o, key("swap"));
        p.commission = toDouble(o, key("commission"));
        p.profit = toDouble(o, key("profit"));
        totals.profit += p.profit;
        totals.swap += p.swap;
        totals.commission += p.commission;
        history.positions.append(p);
    }

    const QJsonArray deals = answer.value(key("deals")).toArray();
    history.deals.reserve(deals.size());
    for (const QJsonValue &value : deals) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        HistoryDeal d;
        d.ticket = toInt64(o, key("ticket"));
        d.type = toInt(o, key("type"));
        d.symbol = toText(o, key("symbol"));
        d.comment = toText(o, key("comment"));
        d.time = toInt64(o, key("time"));
        d.order = toInt64(o, key("order"));
        d.digits = effectiveDigits(symbolDigits, d.symbol, toInt(o, key("digits")));
        d.volume = toInt64(o, key("volume"));
        d.price = toDouble(o, key("price"));
        d.profit = toDouble(o, key("profit"));
        d.swap = toDouble(o, key("swap"));
        d.fee = toDouble(o, key("fee"));
        d.commission = toDouble(o, key("commission"));
        totals.swap += d.swap;
        totals.fee += d.fee;
        if (d.type == 2) {
            if (d.profit > 0)
                totals.deposit += d.profit;
            else
                totals.withdraw += d.profit;
        } else if (d.type == 3) {
            totals.credit += d.profit;
        }
        history.deals.append(d);
    }

    const QJsonArray orders = answer.value(key("orders")).toArray();
    history.orders.reserve(orders.size());
    for (const QJsonValue &value : orders) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        HistoryOrder order;
        order.ticket = toInt64(o, key("ticket"));
        order.symbol = toText(o, key("symbol"));
        order.type = toInt(o, key("type"));
        order.time = toInt64(o, key("time"));
        order.volume = toInt64(o, key("volume"));
        order.price = toDouble(o, key("price"));
        order.stopPrice = toDouble(o, key("s_price"));
        order.state = truncatedInt(o.value(key("state")));
        order.sl = toDouble(o, key("sl"));
        order.tp = toDouble(o, key("tp"));
        order.digits = effectiveDigits(symbolDigits, order.symbol, toInt(o, key("digits")));
        ++totals.orders;
        if (order.state == 2)
            ++totals.canceled;
        else if (order.state == 4)
            ++totals.filled;
        history.orders.append(order);
    }
    return history;
}
