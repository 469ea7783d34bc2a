/*
 * Turns the history records, their totals and the open positions and pending orders into the
 * texts, icons and colours of table cells and summary lines. Each cell list is in the same order
 * as its header list, so a header at one index names the cell at that index. Money goes through
 * cents() into whole cents, and amount() prints those digits from the integer. Prices use a fixed
 * number of decimals, and times are built by hand from a Julian day number.
 */
#include "history/HistoryFormat.h"

#include "net/PendingOrder.h"
#include "net/Position.h"
#include "net/TradeRules.h"
#include "support/ReadableColour.h"

#include <QDateTime>

#include <cmath>
#include <cstdio>

namespace {

// Prices never carry more decimals than a double holds.
int clampedDigits(int digits)
{
    // For example, 20 digits become 15 and -1 becomes 0, so QString::number never gets a negative
    // precision.
    return qBound(0, digits, 15);
}

QString decimal(qint64 value)
{
    return QString::number(value);
}

} // namespace

QStringList HistoryFormat::positionHeaders()
{
    return {tr("symbol"),     tr("ticket"), tr("open time"),    tr("type"),  tr("volume"),
            tr("s/l"),        tr("t/p"),    tr("price (open)"), tr("price"), tr("swap"),
            tr("commission"), tr("profit"), tr("close time")};
}

QStringList HistoryFormat::orderHeaders()
{
    return {tr("symbol"), tr("ticket"), tr("time"),  tr("type"),  tr("volume"),
            tr("s/l"),    tr("t/p"),    tr("price"), tr("price"), tr("state")};
}

QStringList HistoryFormat::dealHeaders()
{
    return {tr("symbol"), tr("ticket"), tr("order"),      tr("time"),   tr("type"),   tr("volume"),
            tr("price"),  tr("swap"),   tr("commission"), tr("profit"), tr("comment")};
}

QStringList HistoryFormat::positionExportHeaders()
{
    QStringList headers = positionHeaders();
    // Indices 7 and 8 hold price(priceOpen) and price(priceClose) in positionCells, so the two
    // header lists must keep the same column order.
    headers[7] = tr("open price");
    headers[8] = tr("close price");
    return headers;
}

QStringList HistoryFormat::orderExportHeaders()
{
    QStringList headers = orderHeaders();
    // Index 8 is the stop-limit column of orderCells; index 7 keeps the plain "price" caption.
    headers[8] = tr("stop limit price");
    return headers;
}

QStringList HistoryFormat::positionCells(const HistoryPosition &p, const QTimeZone &zone)
{
    return {p.symbol,
            decimal(p.ticket),
            time(p.time, zone),
            TradeRules::sideText(p.type),
            lots(p.volume),
            priceOrEmpty(p.sl, p.digits),
            priceOrEmpty(p.tp, p.digits),
            price(p.priceOpen, p.digits),
            price(p.priceClose, p.digits),
            amount(p.swap),
            amount(p.commission),
            amount(p.profit),
            time(p.timeClose, zone)};
}

QStringList HistoryFormat::orderCells(const HistoryOrder &o, const QTimeZone &zone)
{
    return {o.symbol,
            decimal(o.ticket),
            time(o.time, zone),
            TradeRules::orderTypeText(o.type),
            lots(o.volume),
            priceOrEmpty(o.sl, o.digits),
            priceOrEmpty(o.tp, o.digits),
            price(o.price, o.digits),
            priceOrEmpty(o.stopPrice, o.digits),
            TradeRules::orderStateText(o.state)};
}

QStringList HistoryFormat::dealCells(const HistoryDeal &d, const QTimeZone &zone)
{
    // When isTrade() is false, the order, volume and price cells are left empty. Swap, commission
    // and profit are still written.
    const bool trade = d.isTrade();
    return {d.symbol,
            decimal(d.ticket),
            trade ? decimal(d.order) : QString(),
            time(d.time, zone),
            TradeRules::dealTypeText(d.type),
            trade ? lots(d.volume) : QString(),
            trade ? price(d.price, d.digits) : QString(),
            amount(d.swap),
            amount(d.commission),
            amount(d.profit),
            d.comment};
}

QString HistoryFormat::positionIcon(const HistoryPosition &position)
{
    return position.type == QLatin1String("buy") ? QStringLiteral(":/icon/buy.png")
                                                 : QStringLiteral(":/icon/sell.png");
}

QString HistoryFormat::orderIcon(const HistoryOrder &order)
{
    // Only types 0 through 7 get an icon; any other type gives an empty resource, which iconFor
    // turns into a null icon.
    return order.type >= 0 && order.type <= 7 ? QStringLiteral(":/icon/pending_order.png") : QString();
}

QString HistoryFormat::dealIcon(const HistoryDeal &deal)
{
    if (deal.type == 0)
        return QStringLiteral(":/icon/buy.png");
    if (deal.type == 1)
        return QStringLiteral(":/icon/sell.png");
    return QString();
}

QColor HistoryFormat::dealRowColour(const QString &comment)
{
    // Trimmed, so " SL " still matches. The comparison is case sensitive, so "tp" gets no colour.
    const QString code = comment.trimmed();
    if (code == QLatin1String("TP"))
        return ReadableColour::tableTint(QColor(173, 216, 230));
    if (code == QLatin1String("SL") || code == QLatin1String("SO"))
        return ReadableColour::tableTint(QColor(255, 182, 193));
    return QColor();
}

QString HistoryFormat::positionsSummary(const HistoryTotals &t)
{
    return tr("Profit: ") + amount(t.profit) + tr(", Credit: ") + amount(t.credit) + tr(", Deposit: ") +
           amount(t.deposit) + tr(", Withdraw: ") + amount(t.withdraw) + tr(", Swap: ") + amount(t.swap) +
           tr(", Commission: ") + amount(t.commission);
}

QString HistoryFormat::ordersSummary(const HistoryTotals &t)
{
    return tr("Filled: ") + QString::number(t.filled) + tr(", Canceled: ") + QString::number(t.canceled) +
           tr(", Total: ") + QString::number(t.orders);
}

QString HistoryFormat::dealsSummary(const HistoryTotals &t)
{
    // Unlike positionsSummary, this uses the deal-side profit, swap and commission and adds the
    // balance that HistoryTotals computes.
    return tr("Profit: ") + amount(t.dealProfit) + tr(", Credit: ") + amount(t.credit) + tr(", Deposit: ") +
           amount(t.deposit) + tr(", Withdraw: ") + amount(t.withdraw) + tr(", Swap: ") + amount(t.dealSwap) +
           tr(", Commission: ") + amount(t.dealCommission) + tr(", Balance: ") + amount(t.balance());
}

QStringList HistoryFormat::tradeRowCells(const Position &p, const QTimeZone &zone)
{
    // The volume goes through amount(double), not lots(), so no unit conversion happens for open
    // positions. Each row has 11 cells.
    return {p.symbol,
            decimal(p.ticket),
            time(p.time, zone),
            TradeRules::sideText(p.type),
            amount(p.volume),
            price(p.price, p.digits),
            priceOrEmpty(p.sl, p.digits),
            priceOrEmpty(p.tp, p.digits),
            price(p.current_price, p.digits),
            amount(p.swap),
            amount(p.profit)};
}

QStringList HistoryFormat::tradeRowCells(const PendingOrder &o, const QTimeZone &zone)
{
    // Pending orders fill the same 11 columns: the stop-limit price takes the current-price
    // column, "Placed" goes where swap would be, and the profit cell stays empty.
    return {o.symbol,
            decimal(o.ticket),
            time(o.time, zone),
            TradeRules::orderTypeText(o.type),
            amount(o.volume),
            price(o.price, o.digits),
            priceOrEmpty(o.sl, o.digits),
            priceOrEmpty(o.tp, o.digits),
            priceOrEmpty(o.s_price, o.digits),
            tr("Placed"),
            QString()};
}

QString HistoryFormat::amount(double value)
{
    // Rounding happens once, in cents(). For example, -0.004 rounds to 0 cents and prints "0.00",
    // never "-0.00".
    return amount(cents(value));
}

QString HistoryFormat::amount(Cents cents)
{
    // Written from the integer: a double's text of a large sum would not end in its cents.
    const quint64 magnitude = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    char text[32];
    // The magnitude is taken as -(cents + 1) + 1, so negating the most negative value cannot
    // overflow. For example, -1234 cents gives 1234 and prints "-12.34", and -5 prints "-0.05".
    // Twenty digits, a sign, a point and two decimals fit in 32 bytes.
    std::snprintf(text, sizeof text, "%s%llu.%02llu", cents < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100),
                  static_cast<unsigned long long>(magnitude % 100));
    return QString::fromLatin1(text);
}

Cents HistoryFormat::cents(double value)
{
    // Within ±10^15, the value times 100 is at most 10^17, which llround can return without
    // overflow. NaN and infinities also give 0.
    constexpr double limit = 1e15;
    if (!std::isfinite(value) || value > limit || value < -limit)
        return 0;
    return Cents(std::llround(value * 100.0));
}

QString HistoryFormat::price(double value, int digits)
{
    return QString::number(value, 'f', clampedDigits(digits));
}

QString HistoryFormat::priceOrEmpty(double value, int digits)
{
    // Only an exact 0.0 is treated as "none"; a negative price is still printed.
    return value == 0.0 ? QString() : price(value, digits);
}

QString HistoryFormat::lots(qint64 units)
{
    // The units become lots through TradeRules and are then printed with two decimals like money.
    return amount(TradeRules::unitsToLots(units));
}

QString HistoryFormat::time(qint64 seconds, const QTimeZone &zone)
{
    // 9999-12-31 23:59:59 UTC is the last second a date text can hold.
    constexpr qint64 lastSecond = Q_INT64_C(253402300799);
    // Zero, negative and too-large times all give an empty cell. The bound keeps the year within
    // four digits.
    if (seconds < 1 || seconds > lastSecond)
        return QString();
    // Written by hand: a history of tens of thousands of rows formats a time
    // per row, and the general date formatting costs several times more.
    const int offset =
        zone.isValid() ? zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)) : 0;
    // The offset is looked up for this very second, so a daylight-saving change moves only the
    // rows after it. An invalid zone counts as UTC.
    const qint64 local = seconds + offset;
    qint64 days = local / 86400;
    qint64 secondOfDay = local % 86400;
    // Turns truncating division into floor division. For example, local -1 gives days -1 and
    // second 86399, which is 23:59:59 on the day before the epoch. This only happens when a
    // negative offset lands before the epoch.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Julian day 2440588 is the epoch's own day. For example, local 86400 gives days 1, Julian day
    // 2440589, at 00:00:00.
    constexpr qint64 julianDayOfEpoch = 2440588;
    int year = 0, month = 0, day = 0;
    QDate::fromJulianDay(julianDayOfEpoch + days).getDate(&year, &month, &day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day,
                  int(secondOfDay / 3600), int(secondOfDay / 60 % 60), int(secondOfDay % 60));
    return QString::fromLatin1(text);
}
