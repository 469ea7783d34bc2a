/*
 * Turns the trade server's raw numbers and result objects into what the panels use: lot volumes to
 * and from wire units, order, state and deal codes to translated names, and a trade result to its
 * status, its display or log text and the buy and sell sides it leaves open. Every function is
 * static and keeps no state; tradingRefused is the only one that reads anything outside its
 * arguments, the session's investor flag. resultText and resultLogText share one builder,
 * resultWords, which differs only in whether fixed sentences pass through tr(). So the dialog and
 * the log always pick the same case for a given result.
 */
#include "net/TradeRules.h"

#include "net/JsonRead.h"
#include "net/SessionFlags.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

qint64 TradeRules::lotsToUnits(double lots)
{
    // Rounding after scaling absorbs binary error. 0.57 * 10000 may come out a hair under 5700,
    // and round gives 5700 where a plain cast would truncate to 5699.
    const double units = std::round(lots * double(unitsPerLot));
    // Outside this range the conversion to an integer is undefined.
    if (!std::isfinite(units) || std::fabs(units) >= 9.2e18)
        return 0;
    // Reached only when units lies within ±9.2e18, below the qint64 limit of about 9.22e18, so the
    // cast is defined; anything else came back as 0 above.
    return qint64(units);
}

double TradeRules::unitsToLots(qint64 units)
{
    // Plain division with no rounding: 5700 units give 0.57 lots.
    return double(units) / double(unitsPerLot);
}

QString TradeRules::orderTypeText(qint64 type)
{
    switch (type) {
    case 0:
        return tr("buy");
    case 1:
        return tr("sell");
    case 2:
        return tr("buy limit");
    case 3:
        return tr("sell limit");
    case 4:
        return tr("buy stop");
    case 5:
        return tr("sell stop");
    case 6:
        return tr("buy limit stop");
    case 7:
        return tr("sell limit stop");
    default:
        return tr("type %1").arg(type);
    }
}

QString TradeRules::orderStateText(qint64 state)
{
    switch (state) {
    case 0:
        return tr("started");
    case 1:
        return tr("placed");
    case 2:
        return tr("canceled");
    case 3:
        return tr("partial");
    case 4:
        return tr("filled");
    case 5:
        return tr("rejected");
    case 6:
        return tr("expired");
    default:
        return tr("state %1").arg(state);
    }
}

QString TradeRules::dealTypeText(qint64 type)
{
    switch (type) {
    case 0:
        return tr("buy");
    case 1:
        return tr("sell");
    case 2:
        return tr("balance");
    case 3:
        return tr("credit");
    case 4:
        return tr("charge");
    default:
        return tr("type %1").arg(type);
    }
}

QString TradeRules::sideText(const QString &type)
{
    // Reuses the order-type names so a position's side and an order's type translate to the same
    // words.
    if (type == QLatin1String("buy"))
        return orderTypeText(0);
    if (type == QLatin1String("sell"))
        return orderTypeText(1);
    // Any other side, including empty text, passes through untranslated.
    return type;
}

bool TradeRules::isSuccessStatus(qint64 status)
{
    return status == 10003 || status == 10008 || status == 10009;
}

qint64 TradeRules::resultStatus(const QJsonObject &result)
{
    const QJsonValue value = result.value(QLatin1String("status"));
    // Only a JSON number passes; a string such as "10009" or a missing key gives 0.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    const qint64 status = JsonRead::toInt64(value);
    // The integer is compared with the original double, so any value that JsonRead::toInt64 does
    // not reproduce exactly gives 0. For example, 10009.4 becomes 10009, which differs from
    // 10009.4.
    return double(status) == number ? status : 0;
}

namespace {

// The log keeps English whatever the interface shows.
QString resultWords(const QJsonObject &result, bool translated)
{
    // tr() is called through TradeRules so the QT_TRANSLATE_NOOP strings below are looked up in
    // the "TradeRules" context; untranslated, the same source text is used verbatim.
    const auto text = [translated](const char *source) {
        return translated ? TradeRules::tr(source) : QString::fromUtf8(source);
    };
    // A missing status, or one that is no integer, is a failure that shows the server's words.
    const qint64 status = TradeRules::resultStatus(result);
    const QString msg = JsonRead::toText(result, QLatin1String("msg"));
    // A success shows the server's own msg unchanged, even when it is empty.
    if (TradeRules::isSuccessStatus(status))
        return msg;
    const QString symbol = JsonRead::toText(result, QLatin1String("symbol"));
    switch (status) {
    // 10017 shows msg as it is; availabilityAfter separately treats it as closing both sides.
    case 10017:
        return msg;
    case 10018:
        // Each sentence naming a symbol falls back to msg when the result carries no symbol, so
        // "%1" is never filled with empty text.
        return symbol.isEmpty()
                   ? msg
                   : text(QT_TRANSLATE_NOOP("TradeRules", "Market is closed for %1.")).arg(symbol);
    case 10019:
        return text(QT_TRANSLATE_NOOP("TradeRules", "Not enough money to execute this trade."));
    case 10020:
        return symbol.isEmpty()
                   ? msg
                   : text(QT_TRANSLATE_NOOP("TradeRules", "Price has changed for %1. Please try again."))
                         .arg(symbol);
    case 10021:
        return symbol.isEmpty()
                   ? msg
                   : text(QT_TRANSLATE_NOOP("TradeRules", "No price available for %1.")).arg(symbol);
    case 10035:
        return symbol.isEmpty()
                   ? msg
                   : text(QT_TRANSLATE_NOOP("TradeRules",
                                            "Invalid order type for %1. Please check your order parameters."))
                         .arg(symbol);
    default:
        break;
    }
    // Unlisted failures append fail_reason. msg "Rejected" with reason "limit" gives "Rejected -
    // limit"; with no reason the result is just msg.
    const QString reason = JsonRead::toText(result, QLatin1String("fail_reason"));
    return reason.isEmpty() ? msg : QStringLiteral("%1 - %2").arg(msg, reason);
}

} // namespace

QString TradeRules::resultText(const QJsonObject &result)
{
    return resultWords(result, true);
}

QString TradeRules::resultLogText(const QJsonObject &result)
{
    return resultWords(result, false);
}

bool TradeRules::closesPositions(qint64 resultType)
{
    return resultType == 4 || resultType == 6 || resultType == 9;
}

bool TradeRules::availabilityAfter(const QJsonObject &result, bool *buyAllowed, bool *sellAllowed)
{
    const qint64 status = resultStatus(result);
    const QString reason = JsonRead::toText(result, QLatin1String("fail_reason"));
    const auto says = [&reason](const char *words) {
        return reason.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    const auto allow = [buyAllowed, sellAllowed](bool buy, bool sell) {
        *buyAllowed = buy;
        *sellAllowed = sell;
        return true;
    };
    // Rules are tried in order and the first match wins, so status 10017 closes both sides even
    // when fail_reason also names a group rule.
    if (status == 10017)
        return allow(false, false);
    // fail_reason matches by substring in any letter case, so these phrases may sit inside longer
    // server text.
    if (says("Sell orders disabled by group settings"))
        return allow(true, false);
    if (says("Buy orders disabled by group settings"))
        return allow(false, true);
    if (says("Close-only mode by group settings") || says("Trading disabled by group settings"))
        return allow(false, false);
    // Every success, a placed pending order (10008) as much as a fill (10009).
    if (isSuccessStatus(status))
        return allow(true, true);
    // Both out-parameters are left untouched on false, so a caller keeps whatever availability it
    // had.
    return false;
}

bool TradeRules::reportsDisabledAccount(const QJsonObject &result)
{
    const QString msg = JsonRead::toText(result, QLatin1String("msg"));
    // Each phrase is matched as a substring in any letter case, so "Your account is disabled."
    // also counts.
    for (const char *words : {"group is disabled", "account is disabled", "login disabled"}) {
        if (msg.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int TradeRules::decimalsForStep(double step)
{
    // The step is formatted with exactly 4 decimals and trailing zeros are stripped. 0.01 gives
    // "0.0100", then "01", so 2 decimals; 1 gives "1.0000", then "", so 0. Digits past the fourth
    // are never counted.
    const QStringList parts = QString::number(step, 'f', 4).split(QLatin1Char('.'));
    // Text without a dot, such as the output for inf or nan, yields 0.
    if (parts.size() != 2)
        return 0;
    QString fraction = parts.at(1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.size();
}

bool TradeRules::tradingRefused()
{
    // Trade commands are refused exactly when the session flags mark an investor login.
    return SessionFlags::investor();
}

QString TradeRules::readOnlyRefusalTitle()
{
    return tr("Warning");
}

QString TradeRules::readOnlyRefusalText()
{
    return tr("Trade operations restricted in Read Only Mode.");
}

QString TradeRules::notConnectedText()
{
    return tr("Not connected: the request was not sent.");
}
