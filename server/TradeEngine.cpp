/*
 * Runs the server's simulated trading. Every open position and placed pending order is kept in
 * memory, keyed by ticket, and trade requests, price ticks and a one-second timer are turned into
 * orders, deals, positions and balance changes in the account store. execute checks the session
 * and hands each request type to a handler; the handlers validate JSON fields in whole points,
 * apply group restrictions and margin, then call fill or writeClose. Every write goes through
 * m_store.transaction with one lambda that writes records and one that updates m_positions,
 * m_orders and the cached account. Touched logins gather in m_changed until publishChanges
 * announces them; load must run before start, which fixes the rollover day and starts the timer
 * for swaps and expirations.
 */
#include "server/TradeEngine.h"

#include "server/AccountRegistry.h"
#include "server/AccountStore.h"
#include "server/Clock.h"
#include "server/GroupSettings.h"
#include "server/JsonFields.h"
#include "server/PriceFeed.h"
#include "server/SymbolCatalog.h"

#include <QDebug>
#include <QJsonArray>
#include <cmath>

using JsonFields::Presence;

namespace {

// Rounds to cents, halves away from zero: 12.3456 becomes 1234.56, then 1235, then 12.35.
// Balances, commissions, swaps and booked profits all pass through here so stored money keeps two
// decimals.
double money(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// Even order types are buys and odd ones sells: 0 buy, 2 buy limit, 4 buy stop, 6 buy stop limit,
// and 1, 3, 5, 7 their sell counterparts, as checkPendingFields and triggerOrder treat them.
bool isBuyType(int orderType)
{
    return orderType % 2 == 0;
}

// The trader's comment of a new order: printable characters only, at most 31 of them.
QString commentOf(const QJsonObject &request)
{
    // A missing or non-string comment gives an empty comment rather than a refusal.
    const QJsonValue value = request.value(QStringLiteral("comment"));
    if (!value.isString())
        return QString();
    QString kept;
    for (const QChar c : value.toString()) {
        // The limit counts kept characters only, so skipped control or format characters do not
        // use up the 31.
        if (kept.size() == 31)
            break;
        // Format characters such as zero-width and direction marks are printable by category yet
        // invisible, so they are dropped too.
        if (c.isPrint() && c.category() != QChar::Other_Format)
            kept.append(c);
    }
    return kept;
}

QString lots(qint64 volume)
{
    // Volumes are in 1/10000 lot: 100 prints as "0.01" and 1000000 as "100.00".
    return QString::number(volume / 10000.0, 'f', 2);
}

// Shared texts of the refusals that newOrder, modifyOrder, deleteOrder, modifyPosition and the
// close handlers return for group restrictions.
const QString kRefusedMsg = QStringLiteral("Trade request refused");
const QString kSellDisabled = QStringLiteral("Sell orders disabled by group settings");
const QString kBuyDisabled = QStringLiteral("Buy orders disabled by group settings");
const QString kCloseOnly = QStringLiteral("Close-only mode by group settings");
const QString kTradingDisabled = QStringLiteral("Trading disabled by group settings");

// "from 0.00001 to 10000000.00000": the prices a request may hold for this symbol.
QString priceRange(const SymbolInfo &info)
{
    // Both ends come from fromPoints, so for a 2-digit symbol the text reads "from 0.01 to
    // 10000000000.00".
    return QStringLiteral("from %1 to %2")
        .arg(QString::number(info.fromPoints(1), 'f', info.digits),
             QString::number(info.fromPoints(SymbolInfo::kMaxPricePoints), 'f', info.digits));
}

// A price field, checked in points and rounded to a whole point; 0 and below are no price.
Presence priceField(const QJsonObject &request, const QString &key, const SymbolInfo &info, double &value)
{
    // A missing or malformed field is passed on unchanged and value is left untouched, which lets
    // modifyOrder keep an order's old price when the field is absent. With 5 digits, 1.234567
    // becomes 123457 points and so 1.23457.
    double raw = 0.0;
    const Presence presence = JsonFields::number(request, key, raw);
    if (presence != Presence::Valid)
        return presence;
    qint64 points = 0;
    if (!info.pricePoints(raw, points))
        return Presence::Invalid;
    value = info.fromPoints(points);
    return Presence::Valid;
}

// A stop loss or take profit: 0 is none, anything else is a price as above.
Presence stopField(const QJsonObject &request, const QString &key, const SymbolInfo &info, double &value)
{
    // Exactly 0 is accepted before the range check, since pricePoints refuses anything under half
    // a point; negative stops fail there. An absent field keeps the caller's old stop.
    double raw = 0.0;
    const Presence presence = JsonFields::number(request, key, raw);
    if (presence == Presence::Valid && raw == 0.0) {
        value = 0.0;
        return Presence::Valid;
    }
    return presence == Presence::Valid ? priceField(request, key, info, value) : presence;
}

// The one text every handler returns when "sl" or "tp" fails stopField.
QString stopsProblem(const SymbolInfo &info)
{
    return QStringLiteral("\"sl\" and \"tp\" must be 0 for none or prices %1").arg(priceRange(info));
}

} // namespace

// The timer is only connected here; nothing runs until start is called.
TradeEngine::TradeEngine(AccountStore &store, AccountRegistry &registry, const SymbolCatalog &catalog,
                         PriceFeed &feed, const Clock &clock, int timezoneOffsetSeconds, QObject *parent)
    : QObject(parent), m_store(store), m_registry(registry), m_catalog(catalog), m_feed(feed), m_clock(clock),
      m_timezoneOffset(timezoneOffsetSeconds)
{
    connect(&m_expiryTimer, &QTimer::timeout, this, &TradeEngine::checkExpirations);
}

// A later record with the same ticket replaces an earlier one in the maps. The store's error is
// checked once after both reads, so a failure in either is reported and the engine should not be
// started.
bool TradeEngine::load(QString &error)
{
    for (const ServerPosition &p : m_store.openPositions())
        m_positions.insert(p.ticket, p);
    for (const ServerOrder &o : m_store.placedOrders())
        m_orders.insert(o.ticket, o);
    if (!m_store.lastError().isEmpty()) {
        error = m_store.lastError();
        return false;
    }
    qInfo().noquote() << "engine:" << m_positions.size() << "open position(s)," << m_orders.size()
                      << "pending order(s)";
    return true;
}

// Setting the rollover day to today means chargeSwaps charges nothing until the next server-day
// boundary; the timer then calls checkExpirations once a second.
void TradeEngine::start()
{
    // Nights the server was not running are not charged.
    m_rolloverDay = serverDay(m_clock.nowSeconds());
    m_expiryTimer.start(1000);
}

void TradeEngine::publishChanges()
{
    // The set is copied and cleared before emitting, so a slot that causes further changes adds to
    // a fresh set instead of the one being iterated. Each login is announced once per call however
    // many changes it had.
    const QSet<qint64> changed = m_changed;
    m_changed.clear();
    for (qint64 login : changed)
        emit accountChanged(login);
}

// ---- Money -------------------------------------------------------------------------------

double TradeEngine::usdRate(const QString &currency) const
{
    // Returns the USD value of one unit of the currency; an empty currency, as a CFD's base
    // currency, counts as USD.
    if (currency.isEmpty() || currency == QLatin1String("USD"))
        return 1.0;
    // A direct pair such as EURUSD gives its mid price.
    int direct = m_catalog.indexOf(currency + QLatin1String("USD"));
    if (direct >= 0)
        return (m_feed.bid(direct) + m_feed.ask(direct)) / 2.0;
    int inverse = m_catalog.indexOf(QLatin1String("USD") + currency);
    // An inverse pair such as USDJPY gives one over its mid: bid 150.00 and ask 150.02 give 2 /
    // 300.02, about 0.0066664.
    if (inverse >= 0)
        return 2.0 / (m_feed.bid(inverse) + m_feed.ask(inverse));
    qWarning().noquote() << "engine: no conversion rate for" << currency;
    // With no pair either way the amount is treated as if it were already USD.
    return 1.0;
}

// Profit in USD at closePrice. A buy gains when the price rises, a sell when it falls: a buy of
// 10000 (one lot) opened at 1.10000 with contract size 100000 and valued at 1.10100 earns 0.001 ×
// 100000 × 1 = 100 USD. An unknown symbol earns 0. The result is not rounded.
double TradeEngine::profitOf(const ServerPosition &position, double closePrice) const
{
    const int symbol = m_catalog.indexOf(position.symbol);
    if (symbol < 0)
        return 0.0;
    const SymbolInfo &info = m_catalog.at(symbol);
    const double move =
        position.type == 0 ? closePrice - position.priceOpen : position.priceOpen - closePrice;
    return move * info.contractSize * (position.volume / 10000.0) * usdRate(info.profitCurrency);
}

// Negative because it is debited: 7 per lot on a volume of 5000 gives -3.50. Charged on each deal
// in and each deal out.
double TradeEngine::commissionOf(qint64 volume) const
{
    return -money(m_charges.commissionPerLot * (volume / 10000.0));
}

// One night's swap in USD, negated so a positive rate is a charge and a negative rate a credit.
// Two points on a 5-digit symbol, contract 100000, one lot: 2 × 0.00001 × 100000 × 1 = 2 USD,
// returned as -2.00.
double TradeEngine::nightlySwap(const ServerPosition &position) const
{
    const double points = m_charges.swapPointsOf(position.symbol);
    const int symbol = m_catalog.indexOf(position.symbol);
    if (points == 0.0 || symbol < 0)
        return 0.0;
    const SymbolInfo &info = m_catalog.at(symbol);
    return -money(points * info.point() * info.contractSize * (position.volume / 10000.0) *
                  usdRate(info.profitCurrency));
}

// Day number in the server's time zone. Integer division truncates toward zero, so negative local
// times are shifted first to round down: local -1 gives (-86400) / 86400 = -1, not day 0.
qint64 TradeEngine::serverDay(qint64 seconds) const
{
    const qint64 local = seconds + m_timezoneOffset;
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

// A currency pair's margin is its notional in the base currency, converted to USD; a CFD's is
// notional times price, converted from the profit currency. One lot of EURUSD at a mid of 1.1 with
// leverage 100 needs 100000 × 1.1 / 100 = 1100 USD. Leverage under 1 counts as 1.
double TradeEngine::marginOf(const SymbolInfo &info, qint64 volume, double price, int leverage) const
{
    const double notional = (volume / 10000.0) * info.contractSize;
    const double value = info.baseCurrency.isEmpty() ? notional * price * usdRate(info.profitCurrency)
                                                     : notional * usdRate(info.baseCurrency);
    return value / std::max(1, leverage);
}

// A buy closes at the bid and a sell at the ask. An unknown symbol returns the open price, so its
// profit comes out as zero.
double TradeEngine::currentClosePrice(const ServerPosition &position) const
{
    const int symbol = m_catalog.indexOf(position.symbol);
    if (symbol < 0)
        return position.priceOpen;
    return position.type == 0 ? m_feed.bid(symbol) : m_feed.ask(symbol);
}

// Sums every open position of the account at its current close price; positions on symbols missing
// from the catalogue add nothing. Margin is rounded to cents here, while profit and equity are
// rounded only where they are sent.
TradeEngine::Figures TradeEngine::figures(const ServerAccount &account) const
{
    Figures f;
    f.balance = account.balance;
    f.credit = account.credit;
    for (const ServerPosition &p : m_positions) {
        if (p.login != account.login)
            continue;
        const int symbol = m_catalog.indexOf(p.symbol);
        if (symbol < 0)
            continue;
        const double price = currentClosePrice(p);
        f.profit += profitOf(p, price);
        f.swap += p.swap;
        f.margin += marginOf(m_catalog.at(symbol), p.volume, price, account.leverage);
    }
    f.margin = money(f.margin);
    // The swap of open positions is not booked yet, but it is the trader's money all the same.
    f.equity = f.balance + f.credit + f.profit + f.swap;
    // Margin counts at current prices, so free margin moves with every tick even for unchanged
    // positions.
    f.freeMargin = f.equity - f.margin;
    return f;
}

// Positions and pending orders count together against kMaxOpenItems in newOrder.
int TradeEngine::openItems(qint64 login) const
{
    int count = 0;
    for (const ServerPosition &p : m_positions)
        count += p.login == login;
    for (const ServerOrder &o : m_orders)
        count += o.login == login;
    return count;
}

// ---- Messages ----------------------------------------------------------------------------

QJsonObject TradeEngine::result(int type, int status, const QString &msg, const QString &reason, qint64 order,
                                const QString &symbol, int orderType, double price) const
{
    // Every trade reply has res_code 7; order carries the ticket the reply is about, or the new
    // position or order ticket on success.
    QJsonObject o;
    o.insert(QStringLiteral("res_code"), 7);
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("msg"), msg);
    o.insert(QStringLiteral("fail_reason"), reason);
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("order"), order);
    o.insert(QStringLiteral("symbol"), symbol);
    o.insert(QStringLiteral("order_type"), orderType);
    o.insert(QStringLiteral("price"), price);
    o.insert(QStringLiteral("server_time"), m_clock.nowSeconds());
    return o;
}

// Sends res_code 4 with the account's positions and totals. An unknown account gets an empty array
// and the totals of a default Figures.
QJsonObject TradeEngine::positionsMessage(qint64 login) const
{
    QJsonObject message;
    message.insert(QStringLiteral("res_code"), 4);
    const ServerAccount *account = m_store.account(login);
    QJsonArray array;
    Figures f;
    if (account) {
        f = figures(*account);
        for (const ServerPosition &p : m_positions) {
            if (p.login != login)
                continue;
            const int symbol = m_catalog.indexOf(p.symbol);
            // Positions on symbols gone from the catalogue are still listed, with contract size 0,
            // rate 1 and 5 digits.
            const SymbolInfo *info = symbol >= 0 ? &m_catalog.at(symbol) : nullptr;
            const double price = currentClosePrice(p);
            QJsonObject o;
            o.insert(QStringLiteral("login"), p.login);
            o.insert(QStringLiteral("ticket"), p.ticket);
            o.insert(QStringLiteral("symbol"), p.symbol);
            o.insert(QStringLiteral("type"), p.type == 0 ? QStringLiteral("buy") : QStringLiteral("sell"));
            o.insert(QStringLiteral("volume"), p.volume);
            o.insert(QStringLiteral("price"), p.priceOpen);
            o.insert(QStringLiteral("price_o"), p.priceOpen);
            o.insert(QStringLiteral("price_c"), price);
            o.insert(QStringLiteral("sl"), p.sl);
            o.insert(QStringLiteral("tp"), p.tp);
            o.insert(QStringLiteral("profit"), money(profitOf(p, price)));
            o.insert(QStringLiteral("csize"), info ? info->contractSize : 0.0);
            o.insert(QStringLiteral("time"), p.timeOpen);
            // Open positions have no close time yet.
            o.insert(QStringLiteral("time_c"), 0);
            o.insert(QStringLiteral("r_profit"), info ? usdRate(info->profitCurrency) : 1.0);
            o.insert(QStringLiteral("swap"), p.swap);
            o.insert(QStringLiteral("fee"), p.fee);
            o.insert(QStringLiteral("commission"), p.commission);
            o.insert(QStringLiteral("digits"), info ? info->digits : 5);
            o.insert(QStringLiteral("comment"), p.comment);
            array.append(o);
        }
    }
    message.insert(QStringLiteral("balance"), f.balance);
    message.insert(QStringLiteral("credit"), f.credit);
    message.insert(QStringLiteral("margin"), f.margin);
    message.insert(QStringLiteral("equity"), money(f.equity));
    message.insert(QStringLiteral("free_margin"), money(f.freeMargin));
    // Margin level in percent, 0 when there is no margin so the division never sees zero: equity
    // 1100 on margin 1000 gives 110.
    message.insert(QStringLiteral("margin_level"), f.margin > 0 ? money(f.equity / f.margin * 100.0) : 0.0);
    message.insert(QStringLiteral("profit"), money(f.profit));
    message.insert(QStringLiteral("array"), array);
    message.insert(QStringLiteral("is_last"), 1);
    return message;
}

// Sends res_code 6 with the account's placed pending orders; the expiration time goes out under
// both "expiration" and "exp_time".
QJsonObject TradeEngine::ordersMessage(qint64 login) const
{
    QJsonArray array;
    for (const ServerOrder &order : m_orders) {
        if (order.login != login)
            continue;
        const int symbol = m_catalog.indexOf(order.symbol);
        QJsonObject o;
        o.insert(QStringLiteral("login"), order.login);
        o.insert(QStringLiteral("ticket"), order.ticket);
        o.insert(QStringLiteral("symbol"), order.symbol);
        o.insert(QStringLiteral("type"), order.type);
        o.insert(QStringLiteral("volume"), order.volume);
        o.insert(QStringLiteral("price"), order.price);
        o.insert(QStringLiteral("s_price"), order.stopPrice);
        o.insert(QStringLiteral("sl"), order.sl);
        o.insert(QStringLiteral("tp"), order.tp);
        o.insert(QStringLiteral("time"), order.time);
        o.insert(QStringLiteral("digits"), symbol >= 0 ? m_catalog.at(symbol).digits : 5);
        o.insert(QStringLiteral("t_time"), order.expirationType);
        o.insert(QStringLiteral("expiration"), order.expiration);
        o.insert(QStringLiteral("exp_time"), order.expiration);
        o.insert(QStringLiteral("state"), order.state);
        o.insert(QStringLiteral("comment"), order.comment);
        array.append(o);
    }
    QJsonObject message;
    message.insert(QStringLiteral("res_code"), 6);
    message.insert(QStringLiteral("array"), array);
    return message;
}

QJsonObject TradeEngine::historyMessage(qint64 login, qint64 from, qint64 to)
{
    // A negative start is clamped to 0; each of the three lists is capped at kMaxHistoryRecords by
    // the store.
    if (from < 0)
        from = 0;
    // Closed records may name symbols no longer in the catalogue; those are shown with 2 digits.
    auto digitsOf = [this](const QString &name) {
        const int symbol = m_catalog.indexOf(name);
        return symbol >= 0 ? m_catalog.at(symbol).digits : 2;
    };
    QJsonArray positions;
    for (const ServerPosition &p : m_store.closedPositions(login, from, to, kMaxHistoryRecords)) {
        QJsonObject o;
        o.insert(QStringLiteral("ticket"), p.ticket);
        o.insert(QStringLiteral("symbol"), p.symbol);
        o.insert(QStringLiteral("type"), p.type == 0 ? QStringLiteral("buy") : QStringLiteral("sell"));
        o.insert(QStringLiteral("time"), p.timeOpen);
        o.insert(QStringLiteral("time_c"), p.timeClose);
        o.insert(QStringLiteral("digits"), digitsOf(p.symbol));
        o.insert(QStringLiteral("volume"), p.volume);
        o.insert(QStringLiteral("price_o"), p.priceOpen);
        o.insert(QStringLiteral("price_c"), p.priceClose);
        o.insert(QStringLiteral("profit"), p.profit);
        o.insert(QStringLiteral("swap"), p.swap);
        o.insert(QStringLiteral("commission"), p.commission);
        o.insert(QStringLiteral("sl"), p.sl);
        o.insert(QStringLiteral("tp"), p.tp);
        positions.append(o);
    }
    QJsonArray orders;
    for (const ServerOrder &order : m_store.orders(login, from, to, kMaxHistoryRecords)) {
        QJsonObject o;
        o.insert(QStringLiteral("ticket"), order.ticket);
        o.insert(QStringLiteral("symbol"), order.symbol);
        o.insert(QStringLiteral("type"), order.type);
        o.insert(QStringLiteral("time"), order.time);
        o.insert(QStringLiteral("volume"), order.volume);
        o.insert(QStringLiteral("price"), order.price);
        o.insert(QStringLiteral("s_price"), order.stopPrice);
        o.insert(QStringLiteral("state"), order.state);
        o.insert(QStringLiteral("sl"), order.sl);
        o.insert(QStringLiteral("tp"), order.tp);
        o.insert(QStringLiteral("digits"), digitsOf(order.symbol));
        o.insert(QStringLiteral("time_done"), order.timeDone);
        o.insert(QStringLiteral("comment"), order.comment);
        orders.append(o);
    }
    QJsonArray deals;
    for (const ServerDeal &d : m_store.deals(login, from, to, kMaxHistoryRecords)) {
        QJsonObject o;
        o.insert(QStringLiteral("ticket"), d.ticket);
        o.insert(QStringLiteral("type"), d.type);
        o.insert(QStringLiteral("symbol"), d.symbol);
        o.insert(QStringLiteral("comment"), d.comment);
        o.insert(QStringLiteral("time"), d.time);
        o.insert(QStringLiteral("order"), d.order);
        o.insert(QStringLiteral("digits"), digitsOf(d.symbol));
        o.insert(QStringLiteral("volume"), d.volume);
        o.insert(QStringLiteral("price"), d.price);
        o.insert(QStringLiteral("profit"), d.profit);
        o.insert(QStringLiteral("swap"), d.swap);
        o.insert(QStringLiteral("fee"), d.fee);
        o.insert(QStringLiteral("commission"), d.commission);
        o.insert(QStringLiteral("position"), d.position);
        o.insert(QStringLiteral("entry"), d.entry);
        deals.append(o);
    }
    QJsonObject message;
    // History replies carry res_code 5 with positions, orders and deals side by side.
    message.insert(QStringLiteral("res_code"), 5);
    message.insert(QStringLiteral("positions"), positions);
    message.insert(QStringLiteral("orders"), orders);
    message.insert(QStringLiteral("deals"), deals);
    return message;
}

// ---- Requests ----------------------------------------------------------------------------

TradeEngine::Outcome TradeEngine::execute(qint64 login, bool investor, const QJsonObject &request)
{
    // Checks run in a fixed order: request type, account named in the request, account known,
    // account or group disabled, investor session, and only then the handler for the type.
    Outcome outcome;
    qint64 type = -1;
    // Without a usable type the reply carries -1 as its type, since there is none to echo.
    if (JsonFields::integer(request, QStringLiteral("type"), type) != Presence::Valid || type < 0 ||
        type > 1000) {
        outcome.result = result(-1, InvalidRequest, QStringLiteral("Invalid request"),
                                QStringLiteral("The request has no valid \"type\""));
        return outcome;
    }
    const int t = static_cast<int>(type);
    qint64 requestLogin = 0;
    const Presence loginField = JsonFields::integer(request, QStringLiteral("login"), requestLogin);
    // "login" may be left out, but when present it must be a number equal to the session's login.
    if (loginField == Presence::Invalid || (loginField == Presence::Valid && requestLogin != login)) {
        outcome.result = result(t, InvalidRequest, QStringLiteral("Invalid request"),
                                QStringLiteral("The request names another account"));
        return outcome;
    }
    const ServerAccount *found = m_store.account(login);
    if (!found) {
        outcome.result = result(t, Refused, kRefusedMsg, QStringLiteral("Unknown account"));
        return outcome;
    }
    // The handlers work on a copy, so they do not hold a pointer into the store while writing to
    // it.
    const ServerAccount account = *found;
    // Refusals name the symbol when the request has a known one: the terminal keys its
    // per-symbol trade buttons on it.
    QString symbolName;
    // Only a symbol the catalogue knows is kept, in the catalogue's spelling; any other text
    // leaves the name empty.
    if (JsonFields::text(request, QStringLiteral("symbol"), symbolName) == Presence::Valid) {
        const int index = m_catalog.indexOf(symbolName);
        symbolName = index >= 0 ? m_catalog.at(index).name : QString();
    } else {
        symbolName.clear();
    }
    if (m_registry.isDisabled(account)) {
        // The terminal recognises these words and closes the session.
        const GroupSettings *group = m_store.group(account.group);
        // The group's flag picks between the two texts; a missing group reads as an account
        // refusal.
        outcome.result =
            result(t, Refused,
                   group && group->disabled ? QStringLiteral("Trade request refused: group is disabled")
                                            : QStringLiteral("Trade request refused: account is disabled"));
        return outcome;
    }
    // Investor sessions may read but never trade; this check comes after the disabled check, so a
    // disabled account hears about that first.
    if (investor) {
        outcome.result = result(t, Refused, QStringLiteral("Trading is not allowed in a read-only session"),
                                QStringLiteral("Logged in with the investor password"), 0, symbolName);
        return outcome;
    }
    switch (t) {
    case 0:
        outcome.result = newOrder(account, t, request);
        break;
    case 1:
        outcome.result = modifyOrder(account, t, request);
        break;
    case 2:
        outcome.result = modifyPosition(account, t, request);
        break;
    case 3:
        outcome.result = deleteOrder(account, t, request);
        break;
    case 4:
        outcome.result = closePosition(account, t, request);
        break;
    // A refresh writes nothing and leaves result empty; only the refresh flag is set.
    case 5:
        outcome.refresh = true;
        break;
    case 9:
        outcome.result = closeSeveral(account, t, request);
        break;
    case 10:
        outcome.result = closeBy(account, t, request);
        break;
    default:
        outcome.result = result(t, InvalidRequest, QStringLiteral("Invalid request"),
                                QStringLiteral("Unknown trade request type %1").arg(t));
        break;
    }
    return outcome;
}

namespace {

// An account whose group is not found trades without restriction.
GroupSettings::Restriction restrictionOf(const AccountStore &store, const ServerAccount &account)
{
    const GroupSettings *group = store.group(account.group);
    return group ? group->restriction : GroupSettings::None;
}

} // namespace

// Checks run in order: order type, symbol, group restriction, market session, volume, open item
// count; market types 0 and 1 then go to marketOrder and the rest to pendingOrder.
QJsonObject TradeEngine::newOrder(const ServerAccount &account, int type, const QJsonObject &request)
{
    qint64 orderType = -1;
    if (JsonFields::integer(request, QStringLiteral("order_type"), orderType) != Presence::Valid ||
        orderType < 0 || orderType > 7)
        return result(type, InvalidOrderType, QStringLiteral("Invalid order type"),
                      QStringLiteral("\"order_type\" must be 0 to 7"), 0,
                      m_catalog.indexOf(request.value(QStringLiteral("symbol")).toString()) >= 0
                          ? request.value(QStringLiteral("symbol")).toString()
                          : QString());
    const int ot = static_cast<int>(orderType);

    QString name;
    if (JsonFields::text(request, QStringLiteral("symbol"), name) != Presence::Valid || name.isEmpty())
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("No symbol given"), 0, QString(), ot);
    const int symbol = m_catalog.indexOf(name);
    if (symbol < 0)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("Unknown symbol %1").arg(name.left(32)), 0, QString(), ot);
    const SymbolInfo &info = m_catalog.at(symbol);

    // Symbols in replies re-use the catalogue's spelling, never the client's text.
    const GroupSettings::Restriction restriction = restrictionOf(m_store, account);
    // CloseOnly refuses every new order, buy or sell; Buy- and SellDisabled only the matching
    // side.
    if (restriction == GroupSettings::TradingDisabled)
        return result(type, Refused, kRefusedMsg, kTradingDisabled, 0, info.name, ot);
    if (restriction == GroupSettings::CloseOnly)
        return result(type, CloseOnly, kRefusedMsg, kCloseOnly, 0, info.name, ot);
    if (restriction == GroupSettings::BuyDisabled && isBuyType(ot))
        return result(type, BuyDisabled, kRefusedMsg, kBuyDisabled, 0, info.name, ot);
    if (restriction == GroupSettings::SellDisabled && !isBuyType(ot))
        return result(type, SellDisabled, kRefusedMsg, kSellDisabled, 0, info.name, ot);
    if (info.tradingClosed)
        return result(type, MarketClosed, QStringLiteral("Market is closed"),
                      QStringLiteral("The trading session of %1 is closed").arg(info.name), 0, info.name, ot);

    qint64 volume = 0;
    if (JsonFields::integer(request, QStringLiteral("volume"), volume) != Presence::Valid)
        return result(type, InvalidVolume, QStringLiteral("Invalid volume"),
                      QStringLiteral("\"volume\" must be a whole number of 1/10000 lot"), 0, info.name, ot);
    // Volumes step from the minimum, not from zero. With minimum 100, step 100 and maximum
    // 1000000, 300 passes, while 250 fails because (250 - 100) % 100 is 50.
    if (volume < info.minVolume || volume > info.maxVolume ||
        (volume - info.minVolume) % info.stepVolume != 0)
        return result(type, InvalidVolume, QStringLiteral("Invalid volume"),
                      QStringLiteral("%1 lots is not allowed for %2: %3 to %4 lots in steps of %5")
                          .arg(QString::number(volume / 10000.0), info.name, lots(info.minVolume),
                               lots(info.maxVolume), lots(info.stepVolume)),
                      0, info.name, ot);
    // The count includes pending orders, so an account at the limit must close or delete something
    // before placing anything new.
    if (openItems(account.login) >= kMaxOpenItems)
        return result(type, TooManyOrders, kRefusedMsg,
                      QStringLiteral("At most %1 open positions and orders per account").arg(kMaxOpenItems),
                      0, info.name, ot);
    return ot <= 1 ? marketOrder(account, type, request, symbol, ot, volume)
                   : pendingOrder(account, type, request, symbol, ot, volume);
}

// Writes a Rejected order only to the store's history; the maps and m_changed are left alone, as
// nothing open changed.
bool TradeEngine::recordRejected(const ServerAccount &account, int symbol, int orderType, qint64 volume,
                                 double price, const QString &comment)
{
    ServerOrder order;
    order.login = account.login;
    order.symbol = m_catalog.at(symbol).name;
    order.type = orderType;
    order.volume = volume;
    order.price = price;
    order.time = order.timeDone = m_clock.nowSeconds();
    order.state = ServerOrder::Rejected;
    order.comment = comment;
    return m_store.transaction([&] {
        order.ticket = m_store.takeTicket();
        return m_store.writeOrder(order);
    });
}

// Executes a buy (0) or sell (1) at once at the current ask or bid, after checking the quoted
// price, the stops and the margin.
QJsonObject TradeEngine::marketOrder(const ServerAccount &account, int type, const QJsonObject &request,
                                     int symbol, int orderType, qint64 volume)
{
    const SymbolInfo &info = m_catalog.at(symbol);
    const bool buy = orderType == 0;
    // "price" is the price the trader saw, 0 or absent when none.
    double requested = 0.0, sl = 0.0, tp = 0.0;
    // A Missing field and a Valid 0 both mean no quoted price; only an Invalid field is refused
    // below.
    const Presence requestedField = JsonFields::number(request, QStringLiteral("price"), requested);
    // A nonzero price is re-read through priceField, which also rounds it to a whole point.
    if (requestedField == Presence::Valid && requested != 0.0 &&
        priceField(request, QStringLiteral("price"), info, requested) != Presence::Valid)
        return result(type, InvalidPrice, QStringLiteral("Invalid price"),
                      QStringLiteral("\"price\" must be 0 or a price %1").arg(priceRange(info)), 0, info.name,
                      orderType);
    if (requestedField == Presence::Invalid)
        return result(type, InvalidPrice, QStringLiteral("Invalid price"),
                      QStringLiteral("\"price\" is not a number"), 0, info.name, orderType);
    if (stopField(request, QStringLiteral("sl"), info, sl) == Presence::Invalid ||
        stopField(request, QStringLiteral("tp"), info, tp) == Presence::Invalid)
        return result(type, InvalidStops, QStringLiteral("Invalid stops"), stopsProblem(info), 0, info.name,
                      orderType);

    const qint64 bid = m_feed.bidPoints(symbol);
    const qint64 ask = m_feed.askPoints(symbol);
    const qint64 execution = buy ? ask : bid;
    const double price = info.fromPoints(execution);
    // The quoted price may differ from the execution side by at most kPriceDeviationPoints: a buy
    // quoted at 1.10000 against an ask of 1.10030 differs by 30 points. Otherwise the reply
    // carries the market price so the trader can retry.
    if (requested > 0 && std::llabs(info.toPoints(requested) - execution) > kPriceDeviationPoints)
        return result(
            type, PriceChanged, QStringLiteral("Price changed"),
            QStringLiteral("Requested %1, market %2")
                .arg(QString::number(requested, 'f', info.digits), QString::number(price, 'f', info.digits)),
            0, info.name, orderType, price);
    // Stops are checked against the side the position will close at.
    const qint64 closeSide = buy ? bid : ask;
    // Stop 0 becomes 0 points; the sl > 0 and tp > 0 tests below skip such unset stops.
    const qint64 slPoints = info.toPoints(sl);
    const qint64 tpPoints = info.toPoints(tp);
    // For a buy with the bid at 1.10000, the stop loss must be below it and the take profit above
    // it; a stop exactly at the bid is refused.
    if ((sl > 0 && (buy ? slPoints >= closeSide : slPoints <= closeSide)) ||
        (tp > 0 && (buy ? tpPoints <= closeSide : tpPoints >= closeSide)))
        return result(type, InvalidStops, QStringLiteral("Invalid stops"),
                      QStringLiteral("Stop loss and take profit must lie on their own sides of %1")
                          .arg(QString::number(info.fromPoints(closeSide), 'f', info.digits)),
                      0, info.name, orderType, price);

    // The margin test includes the new order; free margin left exactly at zero is still accepted.
    // A refusal is also stored as a Rejected order.
    const Figures f = figures(account);
    const double needed = marginOf(info, volume, price, account.leverage);
    if (f.freeMargin - needed < 0) {
        recordRejected(account, symbol, orderType, volume, price, QStringLiteral("No money"));
        return result(type, NoMoney, QStringLiteral("Not enough money"),
                      QStringLiteral("Free margin %1 USD, required %2 USD")
                          .arg(QString::number(f.freeMargin, 'f', 2), QString::number(needed, 'f', 2)),
                      0, info.name, orderType, price);
    }

    // The ticket stays 0, which tells fill this is a market order needing a new ticket and not a
    // pending one to take out of m_orders.
    ServerOrder order;
    order.login = account.login;
    order.symbol = info.name;
    order.type = orderType;
    order.volume = volume;
    order.price = price;
    order.sl = sl;
    order.tp = tp;
    order.time = m_clock.nowSeconds();
    order.comment = commentOf(request);
    qint64 position = 0;
    // On success the reply carries the new position's ticket, which fill makes equal to the order
    // ticket.
    if (!fill(order, price, position))
        return result(type, ServerError, QStringLiteral("Server error"),
                      QStringLiteral("The order was not stored"), 0, info.name, orderType, price);
    return result(type, Done, QStringLiteral("Order executed"), QString(), position, info.name, orderType,
                  price);
}

// An absent "t_time" stays 0, so the order has no expiration; only a malformed or out-of-range
// value fails.
bool TradeEngine::expirationOf(const QJsonObject &request, int &expirationType, qint64 &expiration) const
{
    qint64 kind = 0;
    const Presence presence = JsonFields::integer(request, QStringLiteral("t_time"), kind);
    if (presence == Presence::Invalid || kind < 0 || kind > 2)
        return false;
    expirationType = static_cast<int>(kind);
    const qint64 now = m_clock.nowSeconds();
    if (kind == 0) {
        expiration = 0;
    } else if (kind == 1) {
        // The end of the trading day in the server's time zone.
        const qint64 local = now + m_timezoneOffset;
        // Start of the next server day, back in UTC: with offset 7200 and local time 100000 (day
        // 1), the order expires at 2 × 86400 - 7200 = 165600.
        expiration = (local / 86400 + 1) * 86400 - m_timezoneOffset;
    } else {
        qint64 minutes = 0;
        // Minutes run from 1 up to ten years of 366 days, 5270400 minutes.
        if (JsonFields::integer(request, QStringLiteral("exp_mins"), minutes) != Presence::Valid ||
            minutes <= 0 || minutes > 10LL * 366 * 1440)
            return false;
        expiration = now + minutes * 60;
    }
    return true;
}

// Returns an empty object when the prices are acceptable, otherwise the reply to send. Limits must
// lie on the better side of the market, stops on the worse side, with buys measured against the
// ask and sells against the bid.
QJsonObject TradeEngine::checkPendingFields(int type, int symbol, int orderType, double price,
                                            double stopPrice, double sl, double tp) const
{
    const SymbolInfo &info = m_catalog.at(symbol);
    const qint64 bid = m_feed.bidPoints(symbol);
    const qint64 ask = m_feed.askPoints(symbol);
    const qint64 p = info.toPoints(price);
    // Only stop limit orders use s; for other types it is 0 and ignored.
    const qint64 s = info.toPoints(stopPrice);
    QString problem;
    switch (orderType) {
    case 2:
        if (p >= ask)
            problem = QStringLiteral("A buy limit must lie below the ask");
        break;
    case 3:
        if (p <= bid)
            problem = QStringLiteral("A sell limit must lie above the bid");
        break;
    case 4:
        if (p <= ask)
            problem = QStringLiteral("A buy stop must lie above the ask");
        break;
    case 5:
        if (p >= bid)
            problem = QStringLiteral("A sell stop must lie below the bid");
        break;
    case 6:
        // For a buy stop limit with the ask at 1.10000, a stop of 1.10100 and a limit of 1.10050
        // pass; a limit of 1.10150, above the stop, is refused.
        if (s <= ask || p > s)
            problem = QStringLiteral(
                "A buy stop limit needs a stop price above the ask and a limit at or below it");
        break;
    case 7:
        if (s >= bid || p < s)
            problem = QStringLiteral(
                "A sell stop limit needs a stop price below the bid and a limit at or above it");
        break;
    default:
        break;
    }
    if (!problem.isEmpty())
        return result(type, InvalidPrice, QStringLiteral("Invalid price"),
                      problem + QStringLiteral(" (bid %1, ask %2)")
                                    .arg(QString::number(info.fromPoints(bid), 'f', info.digits),
                                         QString::number(info.fromPoints(ask), 'f', info.digits)),
                      0, info.name, orderType, price);
    const bool buy = isBuyType(orderType);
    const qint64 slPoints = info.toPoints(sl);
    const qint64 tpPoints = info.toPoints(tp);
    // Stops are measured from the order's own price, the limit price for stop limits, not from the
    // market; a stop at 0 is skipped.
    if ((sl > 0 && (buy ? slPoints >= p : slPoints <= p)) ||
        (tp > 0 && (buy ? tpPoints <= p : tpPoints >= p)))
        return result(
            type, InvalidStops, QStringLiteral("Invalid stops"),
            QStringLiteral("Stop loss and take profit must lie on their own sides of the order price"), 0,
            info.name, orderType, price);
    return QJsonObject();
}

// Places order types 2 to 7. Prices come first, then placement rules, expiration and margin; the
// order is stored as Placed and joins m_orders under a ticket taken inside the transaction.
QJsonObject TradeEngine::pendingOrder(const ServerAccount &account, int type, const QJsonObject &request,
                                      int symbol, int orderType, qint64 volume)
{
    const SymbolInfo &info = m_catalog.at(symbol);
    double price = 0.0, stopPrice = 0.0, sl = 0.0, tp = 0.0;
    if (priceField(request, QStringLiteral("price"), info, price) != Presence::Valid)
        return result(type, InvalidPrice, QStringLiteral("Invalid price"),
                      QStringLiteral("A pending order needs a \"price\" %1").arg(priceRange(info)), 0,
                      info.name, orderType);
    // Only stop limit types 6 and 7 need a stop price; the other types keep stopPrice at 0.
    if (orderType >= 6 && priceField(request, QStringLiteral("s_price"), info, stopPrice) != Presence::Valid)
        return result(
            type, InvalidPrice, QStringLiteral("Invalid price"),
            QStringLiteral("A stop limit order needs a stop price \"s_price\" %1").arg(priceRange(info)), 0,
            info.name, orderType);
    if (stopField(request, QStringLiteral("sl"), info, sl) == Presence::Invalid ||
        stopField(request, QStringLiteral("tp"), info, tp) == Presence::Invalid)
        return result(type, InvalidStops, QStringLiteral("Invalid stops"), stopsProblem(info), 0, info.name,
                      orderType);
    const QJsonObject problem = checkPendingFields(type, symbol, orderType, price, stopPrice, sl, tp);
    if (!problem.isEmpty())
        return problem;
    ServerOrder order;
    // The expiration is written straight into the order that is stored below.
    if (!expirationOf(request, order.expirationType, order.expiration))
        return result(type, InvalidExpiration, QStringLiteral("Invalid expiration"),
                      QStringLiteral("\"t_time\" must be 0, 1 or 2, and 2 needs \"exp_mins\" above 0"), 0,
                      info.name, orderType, price);

    const Figures f = figures(account);
    // Margin is reserved at the order's own price, not at today's market price.
    const double needed = marginOf(info, volume, price, account.leverage);
    if (f.freeMargin - needed < 0) {
        recordRejected(account, symbol, orderType, volume, price, QStringLiteral("No money"));
        return result(type, NoMoney, QStringLiteral("Not enough money"),
                      QStringLiteral("Free margin %1 USD, required %2 USD")
                          .arg(QString::number(f.freeMargin, 'f', 2), QString::number(needed, 'f', 2)),
                      0, info.name, orderType, price);
    }

    order.login = account.login;
    order.symbol = info.name;
    order.type = orderType;
    order.volume = volume;
    order.price = price;
    order.stopPrice = stopPrice;
    order.sl = sl;
    order.tp = tp;
    order.time = m_clock.nowSeconds();
    order.state = ServerOrder::Placed;
    order.comment = commentOf(request);
    const bool ok = m_store.transaction(
        [&] {
            order.ticket = m_store.takeTicket();
            return m_store.writeOrder(order);
        },
        [&] {
            m_orders.insert(order.ticket, order);
            m_changed.insert(order.login);
        });
    if (!ok)
        return result(type, ServerError, QStringLiteral("Server error"),
                      QStringLiteral("The order was not stored"), 0, info.name, orderType, price);
    return result(type, Done, QStringLiteral("Order placed"), QString(), order.ticket, info.name, orderType,
                  price);
}

// Changes the prices, stops or expiration of a placed pending order. Its type, volume and symbol
// never change, and absent fields keep their old values.
QJsonObject TradeEngine::modifyOrder(const ServerAccount &account, int type, const QJsonObject &request)
{
    qint64 ticket = 0;
    if (JsonFields::integer(request, QStringLiteral("order_id"), ticket) != Presence::Valid)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("No \"order_id\" given"));
    const auto it = m_orders.constFind(ticket);
    // Another account's ticket gets the same reply as a ticket that does not exist.
    if (it == m_orders.constEnd() || it->login != account.login)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("Order %1 not found").arg(ticket), ticket);
    ServerOrder order = *it;
    const int symbol = m_catalog.indexOf(order.symbol);
    const SymbolInfo &info = m_catalog.at(symbol);
    // Unlike newOrder, the session is checked before the group restriction, and CloseOnly refuses
    // modifications too.
    if (info.tradingClosed)
        return result(type, MarketClosed, QStringLiteral("Market is closed"),
                      QStringLiteral("The trading session of %1 is closed").arg(info.name), ticket, info.name,
                      order.type);
    const GroupSettings::Restriction restriction = restrictionOf(m_store, account);
    if (restriction == GroupSettings::TradingDisabled)
        return result(type, Refused, kRefusedMsg, kTradingDisabled, ticket, info.name, order.type);
    if (restriction == GroupSettings::CloseOnly)
        return result(type, CloseOnly, kRefusedMsg, kCloseOnly, ticket, info.name, order.type);
    if (restriction == GroupSettings::BuyDisabled && isBuyType(order.type))
        return result(type, BuyDisabled, kRefusedMsg, kBuyDisabled, ticket, info.name, order.type);
    if (restriction == GroupSettings::SellDisabled && !isBuyType(order.type))
        return result(type, SellDisabled, kRefusedMsg, kSellDisabled, ticket, info.name, order.type);

    // Fields left out keep their values.
    if (priceField(request, QStringLiteral("price"), info, order.price) == Presence::Invalid)
        return result(type, InvalidPrice, QStringLiteral("Invalid price"),
                      QStringLiteral("\"price\" must be a price %1").arg(priceRange(info)), ticket, info.name,
                      order.type);
    if (order.type >= 6 &&
        priceField(request, QStringLiteral("s_price"), info, order.stopPrice) == Presence::Invalid)
        return result(type, InvalidPrice, QStringLiteral("Invalid price"),
                      QStringLiteral("\"s_price\" must be a price %1").arg(priceRange(info)), ticket,
                      info.name, order.type);
    if (stopField(request, QStringLiteral("sl"), info, order.sl) == Presence::Invalid ||
        stopField(request, QStringLiteral("tp"), info, order.tp) == Presence::Invalid)
        return result(type, InvalidStops, QStringLiteral("Invalid stops"), stopsProblem(info), ticket,
                      info.name, order.type);
    // The merged result is checked against the current market, so even a change to the take profit
    // alone is refused once the market has moved past the order's price.
    const QJsonObject problem =
        checkPendingFields(type, symbol, order.type, order.price, order.stopPrice, order.sl, order.tp);
    if (!problem.isEmpty())
        return problem;
    // The expiration is only touched when the request names "t_time"; otherwise the old one stays.
    if (request.contains(QStringLiteral("t_time")) &&
        !expirationOf(request, order.expirationType, order.expiration))
        return result(type, InvalidExpiration, QStringLiteral("Invalid expiration"),
                      QStringLiteral("\"t_time\" must be 0, 1 or 2, and 2 needs \"exp_mins\" above 0"),
                      ticket, info.name, order.type);
    // The whole order, new fields included, replaces the stored record and the map entry under the
    // same ticket.
    const bool ok = m_store.transaction([&] { return m_store.writeOrder(order); },
                                        [&] {
                                            m_orders[order.ticket] = order;
                                            m_changed.insert(order.login);
                                        });
    if (!ok)
        return result(type, ServerError, QStringLiteral("Server error"),
                      QStringLiteral("The change was not stored"), ticket, info.name, order.type);
    return result(type, Done, QStringLiteral("Order modified"), QString(), ticket, info.name, order.type,
                  order.price);
}

// Cancels a placed pending order: it is stored as Canceled with a done time and leaves m_orders.
QJsonObject TradeEngine::deleteOrder(const ServerAccount &account, int type, const QJsonObject &request)
{
    qint64 ticket = 0;
    if (JsonFields::integer(request, QStringLiteral("order_id"), ticket) != Presence::Valid)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("No \"order_id\" given"));
    const auto it = m_orders.constFind(ticket);
    if (it == m_orders.constEnd() || it->login != account.login)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("Order %1 not found").arg(ticket), ticket);
    ServerOrder order = *it;
    const SymbolInfo &info = m_catalog.at(m_catalog.indexOf(order.symbol));
    if (info.tradingClosed)
        return result(type, MarketClosed, QStringLiteral("Market is closed"),
                      QStringLiteral("The trading session of %1 is closed").arg(info.name), ticket, info.name,
                      order.type);
    // Of the group restrictions only TradingDisabled blocks a delete, so close-only or one-sided
    // accounts can still remove their pending orders.
    if (restrictionOf(m_store, account) == GroupSettings::TradingDisabled)
        return result(type, Refused, kRefusedMsg, kTradingDisabled, ticket, info.name, order.type);
    order.state = ServerOrder::Canceled;
    order.timeDone = m_clock.nowSeconds();
    const bool ok = m_store.transaction([&] { return m_store.writeOrder(order); },
                                        [&] {
                                            m_orders.remove(order.ticket);
                                            m_changed.insert(order.login);
                                        });
    if (!ok)
        return result(type, ServerError, QStringLiteral("Server error"),
                      QStringLiteral("The change was not stored"), ticket, info.name, order.type);
    return result(type, Done, QStringLiteral("Order deleted"), QString(), ticket, info.name, order.type,
                  order.price);
}

// Sets new stops on an open position; stops left out keep their values. The stops must lie on
// their own sides of the price the position would close at now, as in marketOrder.
QJsonObject TradeEngine::modifyPosition(const ServerAccount &account, int type, const QJsonObject &request)
{
    qint64 ticket = 0;
    if (JsonFields::integer(request, QStringLiteral("order_id"), ticket) != Presence::Valid)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("No \"order_id\" given"));
    const auto it = m_positions.constFind(ticket);
    if (it == m_positions.constEnd() || it->login != account.login)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("Position %1 not found").arg(ticket), ticket);
    ServerPosition position = *it;
    const int symbol = m_catalog.indexOf(position.symbol);
    const SymbolInfo &info = m_catalog.at(symbol);
    if (info.tradingClosed)
        return result(type, MarketClosed, QStringLiteral("Market is closed"),
                      QStringLiteral("The trading session of %1 is closed").arg(info.name), ticket, info.name,
                      position.type);
    // Only TradingDisabled blocks stop changes; CloseOnly still lets traders move their stops.
    if (restrictionOf(m_store, account) == GroupSettings::TradingDisabled)
        return result(type, Refused, kRefusedMsg, kTradingDisabled, ticket, info.name, position.type);
    if (stopField(request, QStringLiteral("sl"), info, position.sl) == Presence::Invalid ||
        stopField(request, QStringLiteral("tp"), info, position.tp) == Presence::Invalid)
        return result(type, InvalidStops, QStringLiteral("Invalid stops"), stopsProblem(info), ticket,
                      info.name, position.type);
    const bool buy = position.type == 0;
    const qint64 closeSide = buy ? m_feed.bidPoints(symbol) : m_feed.askPoints(symbol);
    const qint64 sl = info.toPoints(position.sl);
    const qint64 tp = info.toPoints(position.tp);
    if ((position.sl > 0 && (buy ? sl >= closeSide : sl <= closeSide)) ||
        (position.tp > 0 && (buy ? tp <= closeSide : tp >= closeSide)))
        return result(type, InvalidStops, QStringLiteral("Invalid stops"),
                      QStringLiteral("Stop loss and take profit must lie on their own sides of %1")
                          .arg(QString::number(info.fromPoints(closeSide), 'f', info.digits)),
                      ticket, info.name, position.type);
    const bool ok = m_store.transaction([&] { return m_store.writePosition(position); },
                                        [&] {
                                            m_positions[position.ticket] = position;
                                            m_changed.insert(position.login);
                                        });
    if (!ok)
        return result(type, ServerError, QStringLiteral("Server error"),
                      QStringLiteral("The change was not stored"), ticket, info.name, position.type);
    // The reply reports the open price, since no trade took place.
    return result(type, Done, QStringLiteral("Position modified"), QString(), ticket, info.name,
                  position.type, position.priceOpen);
}

// Closes a position at market, in full or in part. The reply's order type is the side of the
// closing deal, a sell for a buy position.
QJsonObject TradeEngine::closePosition(const ServerAccount &account, int type, const QJsonObject &request)
{
    qint64 ticket = 0;
    if (JsonFields::integer(request, QStringLiteral("order_id"), ticket) != Presence::Valid)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("No \"order_id\" given"));
    const auto it = m_positions.constFind(ticket);
    if (it == m_positions.constEnd() || it->login != account.login)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("Position %1 not found").arg(ticket), ticket);
    const ServerPosition position = *it;
    const SymbolInfo &info = m_catalog.at(m_catalog.indexOf(position.symbol));
    const int dealSide = position.type == 0 ? 1 : 0;
    if (info.tradingClosed)
        return result(type, MarketClosed, QStringLiteral("Market is closed"),
                      QStringLiteral("The trading session of %1 is closed").arg(info.name), ticket, info.name,
                      dealSide);
    if (restrictionOf(m_store, account) == GroupSettings::TradingDisabled)
        return result(type, Refused, kRefusedMsg, kTradingDisabled, ticket, info.name, dealSide);
    // An optional "volume" closes that part only; the position keeps the rest and its ticket.
    qint64 volume = 0;
    // Partial volumes follow the symbol's steps from the minimum; the full volume is always
    // accepted. For a position of 500 with minimum 100 and step 100, 300 closes and leaves 200,
    // while 250 is refused.
    const Presence partial = JsonFields::integer(request, QStringLiteral("volume"), volume);
    if (partial == Presence::Invalid ||
        (partial == Presence::Valid &&
         (volume <= 0 || volume > position.volume ||
          (volume < position.volume && (volume < info.minVolume || (volume - info.minVolume) % info.stepVolume != 0)))))
        return result(type, InvalidVolume, QStringLiteral("Invalid volume"),
                      QStringLiteral("%1 lots cannot be closed of a position of %2 lots")
                          .arg(QString::number(volume / 10000.0), lots(position.volume)),
                      ticket, info.name, dealSide);
    // The close goes through at the current bid or ask, without any check on a quoted price.
    const double price = currentClosePrice(position);
    if (!close(position, price, QString(), volume))
        return result(type, ServerError, QStringLiteral("Server error"),
                      QStringLiteral("The close was not stored"), ticket, info.name, dealSide, price);
    // A close without "volume" leaves volume at 0, which close and writeClose take as the whole
    // position.
    const bool whole = volume == 0 || volume == position.volume;
    return result(type, Done, whole ? QStringLiteral("Position closed") : QStringLiteral("Position partly closed"),
                  QString(), ticket, info.name, dealSide, price);
}

// Closes all (0), profitable (1) or losing (2) positions of the account at market. An absent
// "sub_type" means all. Positions at exactly zero profit count as neither profitable nor losing.
QJsonObject TradeEngine::closeSeveral(const ServerAccount &account, int type, const QJsonObject &request)
{
    qint64 kind = 0;
    const Presence presence = JsonFields::integer(request, QStringLiteral("sub_type"), kind);
    if (presence == Presence::Invalid || kind < 0 || kind > 2)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("\"sub_type\" must be 0 (all), 1 (profitable) or 2 (losing)"));
    if (restrictionOf(m_store, account) == GroupSettings::TradingDisabled)
        return result(type, Refused, kRefusedMsg, kTradingDisabled);
    QVector<ServerPosition> chosen;
    int skipped = 0;
    for (const ServerPosition &p : m_positions) {
        if (p.login != account.login)
            continue;
        const double profit = profitOf(p, currentClosePrice(p));
        if ((kind == 1 && profit <= 0) || (kind == 2 && profit >= 0))
            continue;
        // Positions on closed markets stay open and are only counted for the reply.
        if (m_catalog.at(m_catalog.indexOf(p.symbol)).tradingClosed) {
            ++skipped;
            continue;
        }
        chosen.append(p);
    }
    // Each writeClose adds its profit, swap and commission to working, and one account write at
    // the end stores the sum of all of them.
    ServerAccount working = account;
    const bool ok = m_store.transaction(
        [&] {
            for (const ServerPosition &p : chosen)
                if (!writeClose(p, currentClosePrice(p), QString(), 0, working))
                    return false;
            return m_store.writeAccount(working);
        },
        [&] { m_store.cacheAccount(working); });
    if (!ok)
        return result(type, ServerError, QStringLiteral("Server error"),
                      QStringLiteral("The close was not stored"));
    const QString reason =
        skipped ? QStringLiteral("%1 position(s) on closed markets left open").arg(skipped) : QString();
    // Done is returned even when nothing matched, as "Closed 0 position(s)".
    return result(type, Done, QStringLiteral("Closed %1 position(s)").arg(chosen.size()), reason);
}

// Closes a position against an opposite one of the same symbol and account. The smaller volume
// closes on both sides, and the larger position keeps its remainder and its ticket.
QJsonObject TradeEngine::closeBy(const ServerAccount &account, int type, const QJsonObject &request)
{
    qint64 first = 0, second = 0;
    if (JsonFields::integer(request, QStringLiteral("order_id"), first) != Presence::Valid ||
        JsonFields::integer(request, QStringLiteral("position_by_id"), second) != Presence::Valid)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("Close by needs \"order_id\" and \"position_by_id\""));
    const auto a = m_positions.constFind(first);
    const auto b = m_positions.constFind(second);
    if (a == m_positions.constEnd() || b == m_positions.constEnd() || a->login != account.login ||
        b->login != account.login)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("Position %1 or %2 not found").arg(first).arg(second), first);
    // Looked up before these checks, so a missing or foreign ticket is reported as not found
    // first.
    if (first == second || a->symbol != b->symbol || a->type == b->type)
        return result(type, InvalidRequest, QStringLiteral("Invalid request"),
                      QStringLiteral("Close by needs two opposite positions of one symbol"), first,
                      a->symbol);
    const ServerPosition position = *a;
    const ServerPosition opposite = *b;
    const SymbolInfo &info = m_catalog.at(m_catalog.indexOf(position.symbol));
    const int dealSide = position.type == 0 ? 1 : 0;
    if (info.tradingClosed)
        return result(type, MarketClosed, QStringLiteral("Market is closed"),
                      QStringLiteral("The trading session of %1 is closed").arg(info.name), first, info.name,
                      dealSide);
    if (restrictionOf(m_store, account) == GroupSettings::TradingDisabled)
        return result(type, Refused, kRefusedMsg, kTradingDisabled, first, info.name, dealSide);
    // Both close at the opposite position's open price: the pair's profit is the spread between
    // the two open prices, and the opposite position's own part is zero.
    const qint64 volume = std::min(position.volume, opposite.volume);
    const double price = opposite.priceOpen;
    ServerAccount working = account;
    // Example: a buy of 10000 opened at 1.10000 closed by a sell of 5000 opened at 1.10200 closes
    // 5000 of each at 1.10200. The buy part earns 0.002 × 100000 × 0.5 = 100 USD, the sell part 0,
    // and 5000 of the buy remains. Each closing deal pays its own commission.
    const bool ok = m_store.transaction(
        [&] {
            return writeClose(position, price, QStringLiteral("close by #%1").arg(opposite.ticket), volume,
                              working) &&
                   writeClose(opposite, price, QStringLiteral("close by #%1").arg(position.ticket), volume,
                              working) &&
                   m_store.writeAccount(working);
        },
        [&] { m_store.cacheAccount(working); });
    if (!ok)
        return result(type, ServerError, QStringLiteral("Server error"),
                      QStringLiteral("The close was not stored"), first, info.name, dealSide, price);
    return result(type, Done, QStringLiteral("Position closed by #%1").arg(opposite.ticket), QString(), first,
                  info.name, dealSide, price);
}

// ---- Execution ---------------------------------------------------------------------------

bool TradeEngine::fill(ServerOrder order, double price, qint64 &positionTicket)
{
    // Turns an order into a position at price with one In deal. The order is taken by value and
    // stored as Filled. A ticket of 0 marks a market order, which gets a new ticket; a pending
    // order keeps its ticket and leaves m_orders. The position takes the order's ticket, the deal
    // a ticket of its own.
    const qint64 now = m_clock.nowSeconds();
    const bool wasPending = order.ticket != 0;
    ServerPosition position;
    ServerDeal deal;
    // The opening deal pays its commission at once; the position shows what it has paid.
    const double commission = commissionOf(order.volume);
    const ServerAccount *found = m_store.account(order.login);
    // The account is needed only when a commission must be booked; without one, the balance is
    // neither read nor written.
    if (commission != 0.0 && !found)
        return false;
    ServerAccount working = found ? *found : ServerAccount();
    // The commission is negative, so the balance drops at once, rounded to cents.
    working.balance = money(working.balance + commission);
    const bool ok = m_store.transaction(
        [&] {
            if (!order.ticket)
                order.ticket = m_store.takeTicket();
            order.state = ServerOrder::Filled;
            order.timeDone = now;
            order.position = order.ticket;
            position.ticket = order.ticket;
            position.login = order.login;
            position.symbol = order.symbol;
            position.type = isBuyType(order.type) ? 0 : 1;
            position.volume = order.volume;
            position.priceOpen = price;
            position.sl = order.sl;
            position.tp = order.tp;
            position.timeOpen = now;
            position.comment = order.comment;
            position.commission = commission;
            deal.ticket = m_store.takeTicket();
            deal.login = order.login;
            deal.type = position.type == 0 ? ServerDeal::Buy : ServerDeal::Sell;
            deal.symbol = order.symbol;
            deal.comment = order.comment;
            deal.time = now;
            deal.order = order.ticket;
            deal.position = position.ticket;
            deal.volume = order.volume;
            deal.price = price;
            deal.entry = ServerDeal::In;
            deal.commission = commission;
            return m_store.writeOrder(order) && m_store.writePosition(position) && m_store.writeDeal(deal) &&
                   (commission == 0.0 || m_store.writeAccount(working));
        },
        [&] {
            if (commission != 0.0)
                m_store.cacheAccount(working);
            if (wasPending)
                m_orders.remove(order.ticket);
            m_positions.insert(position.ticket, position);
            m_changed.insert(order.login);
        });
    // Set whatever the outcome; callers use it only when fill returns true.
    positionTicket = position.ticket;
    return ok;
}

// Books the close of all or part of a position into the store and adds its money to account, which
// the caller must write afterwards. Its own transaction stores one closing order, one Out deal and
// the updated position, each under a new ticket.
bool TradeEngine::writeClose(const ServerPosition &position, double price, const QString &comment,
                             qint64 volume, ServerAccount &account)
{
    const qint64 now = m_clock.nowSeconds();
    // A volume of 0 or at least the position's volume closes the whole position.
    const qint64 closing = volume > 0 && volume < position.volume ? volume : position.volume;
    ServerPosition part = position;
    part.volume = closing;
    // Profit is taken on the closing part only: closing 4000 of 10000 books 0.4 lot's worth, and
    // 6000 stays open under the same ticket.
    const double profit = money(profitOf(part, price));
    const bool whole = closing == position.volume;
    // The swap stays with the position until its last part closes, so it is booked once.
    const double swap = whole ? position.swap : 0.0;
    // Commission is charged per closing deal, on the closed volume only.
    const double commission = commissionOf(closing);
    account.balance = money(account.balance + profit + swap + commission);

    ServerOrder order;
    order.ticket = m_store.takeTicket();
    order.login = position.login;
    order.symbol = position.symbol;
    order.type = position.type == 0 ? 1 : 0;
    order.volume = closing;
    order.price = price;
    order.time = order.timeDone = now;
    order.state = ServerOrder::Filled;
    order.position = position.ticket;
    order.comment = comment;

    ServerDeal deal;
    deal.ticket = m_store.takeTicket();
    deal.login = position.login;
    deal.type = position.type == 0 ? ServerDeal::Sell : ServerDeal::Buy;
    deal.symbol = position.symbol;
    deal.comment = comment;
    deal.time = now;
    deal.order = order.ticket;
    deal.position = position.ticket;
    deal.volume = closing;
    deal.price = price;
    deal.profit = profit;
    deal.swap = swap;
    deal.commission = commission;
    deal.entry = ServerDeal::Out;

    // A closed position repeats what its deals booked.
    ServerPosition after = position;
    // Profit and commission add up across partial closes, so the closed record carries the totals
    // of all its deals.
    after.profit = money(after.profit + profit);
    after.commission = money(after.commission + commission);
    if (whole) {
        after.closed = true;
        after.timeClose = now;
        after.priceClose = price;
        // An automatic close's reason such as SL, TP, SO or close by replaces the trader's comment
        // on the closed record.
        if (!comment.isEmpty())
            after.comment = comment;
    } else {
        after.volume -= closing;
    }
    return m_store.transaction(
        [&] { return m_store.writeOrder(order) && m_store.writeDeal(deal) && m_store.writePosition(after); },
        [this, after, whole] {
            if (whole)
                m_positions.remove(after.ticket);
            else
                m_positions[after.ticket] = after;
            m_changed.insert(after.login);
        });
}

// Closes one position and writes its account in one transaction; fails without touching anything
// if the account is gone.
bool TradeEngine::close(const ServerPosition &position, double price, const QString &comment, qint64 volume)
{
    const ServerAccount *found = m_store.account(position.login);
    if (!found)
        return false;
    ServerAccount working = *found;
    return m_store.transaction(
        [&] { return writeClose(position, price, comment, volume, working) && m_store.writeAccount(working); },
        [&] { m_store.cacheAccount(working); });
}

// Opens a position straight at market for an existing account, buying at the ask for side 0 and
// selling at the bid otherwise. No volume, margin, restriction or session checks are made.
bool TradeEngine::openSeedPosition(qint64 login, const QString &name, int side, qint64 volume)
{
    const int symbol = m_catalog.indexOf(name);
    if (symbol < 0 || !m_store.account(login))
        return false;
    ServerOrder order;
    order.login = login;
    order.symbol = name;
    order.type = side;
    order.volume = volume;
    order.price = side == 0 ? m_feed.ask(symbol) : m_feed.bid(symbol);
    order.time = m_clock.nowSeconds();
    qint64 ticket = 0;
    return fill(order, order.price, ticket);
}

// Checks one placed pending order against the current prices. Limits wait for a better price and
// stops for a worse one: a buy limit at 1.09900 is hit once the ask falls to 1.09900 or lower, and
// it fills at that ask.
void TradeEngine::triggerOrder(const ServerOrder &order)
{
    const int symbol = m_catalog.indexOf(order.symbol);
    if (symbol < 0)
        return;
    const SymbolInfo &info = m_catalog.at(symbol);
    const qint64 bid = m_feed.bidPoints(symbol);
    const qint64 ask = m_feed.askPoints(symbol);
    const qint64 price = info.toPoints(order.price);
    const qint64 stop = info.toPoints(order.stopPrice);
    bool hit = false;
    switch (order.type) {
    case 2:
        hit = ask <= price;
        break;
    case 3:
        hit = bid >= price;
        break;
    case 4:
        hit = ask >= price;
        break;
    case 5:
        hit = bid <= price;
        break;
    case 6:
        // A stop limit reacts only to its stop price; its limit price matters once it has become a
        // limit order.
        hit = ask >= stop;
        break;
    case 7:
        hit = bid <= stop;
        break;
    default:
        break;
    }
    if (!hit)
        return;

    const qint64 now = m_clock.nowSeconds();
    if (order.type >= 6) {
        // The stop price was reached: the stop limit becomes a limit order at its own price.
        ServerOrder done = order;
        // The stop limit is closed as Filled with no position, and a new limit with a new ticket
        // takes over its volume, prices, stops and expiration. onTicked walks a snapshot taken
        // before this, so the new limit is first checked on the next tick. No margin check is made
        // here.
        done.state = ServerOrder::Filled;
        done.timeDone = now;
        ServerOrder limit = order;
        limit.type = order.type == 6 ? 2 : 3;
        limit.stopPrice = 0.0;
        limit.time = now;
        limit.comment = QStringLiteral("from #%1").arg(order.ticket);
        const bool ok = m_store.transaction(
            [&] {
                limit.ticket = m_store.takeTicket();
                done.position = 0;
                return m_store.writeOrder(done) && m_store.writeOrder(limit);
            },
            [&] {
                m_orders.remove(done.ticket);
                m_orders.insert(limit.ticket, limit);
                m_changed.insert(order.login);
            });
        if (ok)
            qInfo().noquote() << "engine: stop limit" << order.ticket << "placed limit" << limit.ticket;
        return;
    }

    const ServerAccount *account = m_store.account(order.login);
    const double execution = info.fromPoints(isBuyType(order.type) ? ask : bid);
    if (!account)
        return;
    const Figures f = figures(*account);
    // Margin is checked again at the moment of filling; without enough, the order is stored as
    // Rejected and leaves m_orders instead of staying in place.
    if (f.freeMargin - marginOf(info, order.volume, execution, account->leverage) < 0) {
        ServerOrder rejected = order;
        rejected.state = ServerOrder::Rejected;
        rejected.timeDone = now;
        rejected.comment = QStringLiteral("No money");
        m_store.transaction([&] { return m_store.writeOrder(rejected); },
                            [&] {
                                m_orders.remove(rejected.ticket);
                                m_changed.insert(rejected.login);
                            });
        qInfo().noquote() << "engine: order" << order.ticket << "rejected at trigger, not enough money";
        return;
    }
    qint64 position = 0;
    // The fill takes the current ask or bid, which may be better than the order's price if the
    // market jumped past it.
    if (fill(order, execution, position))
        qInfo().noquote() << "engine: order" << order.ticket << "filled at" << execution;
}

// Closes the account's positions one at a time, each round recomputing the figures, because each
// close changes balance and margin. It stops once the margin level, equity / margin × 100, reaches
// kStopOutLevel: equity 400 on margin 1000 is 40 percent.
void TradeEngine::stopOut(qint64 login)
{
    // The guard caps the number of rounds at kMaxOpenItems.
    for (int guard = 0; guard < kMaxOpenItems; ++guard) {
        const ServerAccount *account = m_store.account(login);
        if (!account)
            return;
        const Figures f = figures(*account);
        if (f.margin <= 0 || f.equity / f.margin * 100.0 >= kStopOutLevel)
            return;
        // The most losing position goes first.
        const ServerPosition *worst = nullptr;
        // The lowest profit wins; positions on closed markets are never picked, and if only those
        // are left the loop ends.
        double worstProfit = 0.0;
        for (const ServerPosition &p : m_positions) {
            if (p.login != login || m_catalog.at(m_catalog.indexOf(p.symbol)).tradingClosed)
                continue;
            const double profit = profitOf(p, currentClosePrice(p));
            if (!worst || profit < worstProfit) {
                worst = &p;
                worstProfit = profit;
            }
        }
        if (!worst)
            return;
        const ServerPosition position = *worst;
        qInfo().noquote() << "engine: stop out of account" << login << "at margin level"
                          << QString::number(f.equity / f.margin * 100.0, 'f', 1) << "closes"
                          << position.ticket;
        // A failed close ends the loop rather than trying the same position again.
        if (!close(position, currentClosePrice(position), QStringLiteral("SO")))
            return;
    }
}

// Handles new prices for the given symbols in a fixed order: pending orders first, then stop loss
// and take profit hits, then stop-out, and finally publishChanges.
void TradeEngine::onTicked(const QVector<int> &symbols)
{
    QSet<QString> names;
    for (int symbol : symbols)
        names.insert(m_catalog.at(symbol).name);

    // The maps are copied because triggers and closes change them during the loop; the contains
    // check skips entries an earlier step already removed.
    const QList<ServerOrder> orders = m_orders.values();
    for (const ServerOrder &order : orders)
        if (names.contains(order.symbol) && m_orders.contains(order.ticket))
            triggerOrder(order);

    const QList<ServerPosition> positions = m_positions.values();
    for (const ServerPosition &p : positions) {
        if (!names.contains(p.symbol) || !m_positions.contains(p.ticket))
            continue;
        const int symbol = m_catalog.indexOf(p.symbol);
        const SymbolInfo &info = m_catalog.at(symbol);
        const bool buy = p.type == 0;
        // A position is tested at the price it would close at, the bid for a buy and the ask for a
        // sell.
        const qint64 price = buy ? m_feed.bidPoints(symbol) : m_feed.askPoints(symbol);
        const qint64 sl = info.toPoints(p.sl);
        const qint64 tp = info.toPoints(p.tp);
        QString comment;
        // A buy with the stop loss at 1.09900 closes as soon as the bid is 1.09900 or lower. When
        // both stops are hit in one tick, the stop loss is chosen.
        if (p.sl > 0 && (buy ? price <= sl : price >= sl))
            comment = QStringLiteral("SL");
        else if (p.tp > 0 && (buy ? price >= tp : price <= tp))
            comment = QStringLiteral("TP");
        if (!comment.isEmpty() && close(p, info.fromPoints(price), comment))
            qInfo().noquote() << "engine: position" << p.ticket << "closed by" << comment;
    }

    // Every account with positions is checked, not only those on ticked symbols, since a tick can
    // change the USD rate that usdRate gives to positions on other symbols.
    QSet<qint64> logins;
    for (const ServerPosition &p : qAsConst(m_positions))
        logins.insert(p.login);
    for (qint64 login : logins)
        stopOut(login);
    publishChanges();
}

// Books swap once the server day has passed m_rolloverDay. Swap is added to each position's swap
// field, counted in equity by figures, and reaches the balance only when writeClose books the last
// part.
void TradeEngine::chargeSwaps()
{
    const qint64 today = serverDay(m_clock.nowSeconds());
    // Called every second, but does nothing until a new server day has begun.
    if (today <= m_rolloverDay)
        return;
    QVector<ServerPosition> charged;
    for (const ServerPosition &p : qAsConst(m_positions)) {
        // A clock moved by days charges every night passed, but none before the position opened.
        const qint64 nights = today - std::max(m_rolloverDay, serverDay(p.timeOpen));
        const double swap = nightlySwap(p);
        // With the rollover day at 100, a position opened on day 100 pays 1 night on day 101, and
        // one opened on day 101 pays none until 102. If the clock jumps to day 103, older
        // positions pay 3 nights at once.
        if (nights <= 0 || swap == 0.0)
            continue;
        ServerPosition after = p;
        after.swap = money(after.swap + nights * swap);
        charged.append(after);
    }
    const bool ok = m_store.transaction(
        [&] {
            for (const ServerPosition &p : qAsConst(charged))
                if (!m_store.writePosition(p))
                    return false;
            return true;
        },
        [&] {
            for (const ServerPosition &p : qAsConst(charged)) {
                m_positions[p.ticket] = p;
                m_changed.insert(p.login);
            }
        });
    if (!ok)
        return; // tried again on the next check
    if (!charged.isEmpty())
        qInfo().noquote() << "engine: rollover charged swap to" << charged.size() << "position(s)";
    // Advanced only after a successful write, so each night is charged once.
    m_rolloverDay = today;
}

// Driven by the one-second timer: swaps are charged first, then every order whose expiration has
// been reached is stored as Expired and leaves m_orders.
void TradeEngine::checkExpirations()
{
    chargeSwaps();
    const qint64 now = m_clock.nowSeconds();
    const QList<ServerOrder> orders = m_orders.values();
    for (ServerOrder order : orders) {
        // An expiration of 0 means none; an order expires at the exact second its expiration
        // equals now.
        if (order.expiration <= 0 || now < order.expiration)
            continue;
        order.state = ServerOrder::Expired;
        order.timeDone = now;
        if (m_store.transaction([&] { return m_store.writeOrder(order); },
                                [&] {
                                    m_orders.remove(order.ticket);
                                    m_changed.insert(order.login);
                                }))
            qInfo().noquote() << "engine: order" << order.ticket << "expired";
    }
    publishChanges();
}
