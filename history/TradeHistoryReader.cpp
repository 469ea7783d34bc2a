/*
 * Turns a history answer into a TradeHistory in steps. The constructor takes the positions, deals
 * and orders arrays and marks the history received. Each read call parses up to a given number of
 * elements, in that order, and take hands over what has been built. Each row's parse also adds its
 * money to the totals in cents as it goes, so the sums are ready as soon as the last element is
 * read. fromJson simply reads with no limit.
 */
#include "history/TradeHistoryReader.h"

#include "history/HistoryFormat.h"
#include "net/JsonRead.h"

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
    // The bounds lie one past int's range, so any value that truncates into range is kept. For
    // example, 2147483647.9 gives 2147483647 and -3.7 gives -3, while 2147483648.0, infinity and
    // NaN give 0.
    if (!std::isfinite(d) || d <= double(std::numeric_limits<int>::min()) - 1.0 ||
        d >= double(std::numeric_limits<int>::max()) + 1.0)
        return 0;
    return int(d);
}

int effectiveDigits(const TradeHistory::DigitsLookup &symbolDigits, const QString &symbol, int own)
{
    // A symbol the lookup knows overrides the element's digits. A missing lookup or an answer of 0
    // falls back to the element's own: a lookup of 5 gives 5, and a lookup of 0 with own 3 gives
    // 3.
    const int known = symbolDigits ? symbolDigits(symbol) : 0;
    return known != 0 ? known : own;
}

} // namespace

TradeHistory TradeHistoryReader::fromJson(const QJsonObject &answer,
                                          const TradeHistory::DigitsLookup &symbolDigits)
{
    TradeHistoryReader reader(answer, symbolDigits);
    reader.read(std::numeric_limits<int>::max());
    return reader.take();
}

// A missing or non-array key yields an empty array, so that stage is passed over at once.
TradeHistoryReader::TradeHistoryReader(const QJsonObject &answer, TradeHistory::DigitsLookup symbolDigits)
    : m_positions(answer.value(key("positions")).toArray()), m_deals(answer.value(key("deals")).toArray()),
      m_orders(answer.value(key("orders")).toArray()), m_symbolDigits(std::move(symbolDigits))
{
    // Set here rather than when reading ends, so a partial history taken mid-read already counts
    // as received.
    m_history.received = true;
    m_history.positions.reserve(m_positions.size());
    m_history.deals.reserve(m_deals.size());
    m_history.orders.reserve(m_orders.size());
}

bool TradeHistoryReader::read(int count)
{
    while (count > 0 && m_stage != Done) {
        const QJsonArray &array = m_stage == Positions ? m_positions : m_stage == Deals ? m_deals : m_orders;
        // Reaching an array's end moves to the next stage without using up count. Empty arrays
        // therefore cost nothing, and a call with count left over runs on through to Done.
        if (m_index >= array.size()) {
            m_stage = Stage(m_stage + 1);
            m_index = 0;
            continue;
        }
        const QJsonValue value = array.at(m_index++);
        // Skipped non-object elements also use up count, so count bounds the elements examined,
        // not the rows added.
        --count;
        // Anything but an object carries no row.
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        if (m_stage == Positions)
            readPosition(o);
        else if (m_stage == Deals)
            readDeal(o);
        else
            readOrder(o);
    }
    // read(0) does no work and only reports whether reading is finished.
    return m_stage == Done;
}

TradeHistory TradeHistoryReader::take()
{
    // Resetting m_history after the move leaves a default history with received false. Stage and
    // index are kept, so a later read continues from the same element into that fresh history.
    TradeHistory history = std::move(m_history);
    m_history = TradeHistory();
    return history;
}

void TradeHistoryReader::readPosition(const QJsonObject &o)
{
    using namespace JsonRead;
    HistoryPosition p;
    p.ticket = toInt64(o, key("ticket"));
    p.symbol = toText(o, key("symbol"));
    p.type = toText(o, key("type"));
    p.time = toInt64(o, key("time"));
    p.timeClose = toInt64(o, key("time_c"));
    // Positions keep the element's own digits; only deals and orders consult the symbol lookup.
    p.digits = toInt(o, key("digits"));
    p.volume = toInt64(o, key("volume"));
    p.priceOpen = toDouble(o, key("price_o"));
    p.priceClose = toDouble(o, key("price_c"));
    p.sl = toDouble(o, key("sl"));
    p.tp = toDouble(o, key("tp"));
    p.swap = toDouble(o, key("swap"));
    p.commission = toDouble(o, key("commission"));
    p.profit = toDouble(o, key("profit"));
    HistoryTotals &totals = m_history.totals;
    // Each amount is converted to cents before adding, so the totals are summed as integers rather
    // than as doubles.
    totals.profit += HistoryFormat::cents(p.profit);
    totals.swap += HistoryFormat::cents(p.swap);
    totals.commission += HistoryFormat::cents(p.commission);
    m_history.positions.append(p);
}

void TradeHistoryReader::readDeal(const QJsonObject &o)
{
    using namespace JsonRead;
    HistoryDeal d;
    d.ticket = toInt64(o, key("ticket"));
    d.type = toInt(o, key("type"));
    d.symbol = toText(o, key("symbol"));
    d.comment = toText(o, key("comment"));
    d.time = toInt64(o, key("time"));
    d.order = toInt64(o, key("order"));
    d.digits = effectiveDigits(m_symbolDigits, d.symbol, toInt(o, key("digits")));
    d.volume = toInt64(o, key("volume"));
    d.price = toDouble(o, key("price"));
    d.profit = toDouble(o, key("profit"));
    d.swap = toDouble(o, key("swap"));
    d.fee = toDouble(o, key("fee"));
    d.commission = toDouble(o, key("commission"));
    HistoryTotals &totals = m_history.totals;
    const Cents profit = HistoryFormat::cents(d.profit);
    // Swap, commission and fee are summed for every deal whatever its type; only profit is routed
    // by type.
    totals.dealSwap += HistoryFormat::cents(d.swap);
    totals.dealCommission += HistoryFormat::cents(d.commission);
    totals.fee += HistoryFormat::cents(d.fee);
    // For type 2, a profit of 120.00 adds 12000 to deposit, while -50.00 adds -5000 to withdraw
    // and 0 also goes to withdraw. Types 3 and 4 go to credit and charge. The profit of any other
    // non-trade type is left out of every total.
    if (d.isTrade())
        totals.dealProfit += profit;
    else if (d.type == 2)
        (profit > 0 ? totals.deposit : totals.withdraw) += profit;
    else if (d.type == 3)
        totals.credit += profit;
    else if (d.type == 4)
        totals.charge += profit;
    m_history.deals.append(d);
}

void TradeHistoryReader::readOrder(const QJsonObject &o)
{
    using namespace JsonRead;
    HistoryOrder order;
    order.ticket = toInt64(o, key("ticket"));
    order.symbol = toText(o, key("symbol"));
    order.type = toInt(o, key("type"));
    order.time = toInt64(o, key("time"));
    order.volume = toInt64(o, key("volume"));
    order.price = toDouble(o, key("price"));
    order.stopPrice = toDouble(o, key("s_price"));
    // The state is read from the raw value through truncatedInt, so 4.0 counts as 4 and an
    // out-of-range value as 0.
    order.state = truncatedInt(o.value(key("state")));
    order.sl = toDouble(o, key("sl"));
    order.tp = toDouble(o, key("tp"));
    order.digits = effectiveDigits(m_symbolDigits, order.symbol, toInt(o, key("digits")));
    HistoryTotals &totals = m_history.totals;
    // Every order is counted, but only states 2 and 4 are also counted as canceled or filled, so
    // orders can exceed their sum.
    ++totals.orders;
    if (order.state == 2)
        ++totals.canceled;
    else if (order.state == 4)
        ++totals.filled;
    m_history.orders.append(order);
}
