/*
 * Builds a symbol's static settings from a trade server JSON record, including the weekly quote
 * and trade session tables that readSessions reads.
 */
#include "net/SymbolSetting.h"

#include "net/JsonRead.h"

#include <QJsonArray>

using namespace JsonRead;

SymbolSetting::SymbolSetting(const QJsonObject &json)
    : symbol(toText(json, QLatin1String("symbol"))), desc(toText(json, QLatin1String("desc"))),
      digits(toInt(json, QLatin1String("digits"))), min_vol(toInt64(json, QLatin1String("min_vol"))),
      max_vol(toInt64(json, QLatin1String("max_vol"))), step_vol(toInt64(json, QLatin1String("step_vol"))),
      c_size(toDouble(json, QLatin1String("c_size"))), path(toText(json, QLatin1String("path"))),
      quoteSessions(readSessions(json.value(QLatin1String("quote_sessions")))),
      tradeSessions(readSessions(json.value(QLatin1String("trade_sessions"))))
{
}

QVector<QStringList> SymbolSetting::readSessions(const QJsonValue &value)
{
    const QJsonArray week = value.toArray();
    // Anything but a seven-entry array gives an empty table; this includes a missing key, which
    // toArray turns into an empty array.
    if (week.size() != 7)
        return {};
    QVector<QStringList> days;
    days.reserve(7);
    for (const QJsonValue &day : week) {
        // One day that is not an array discards the whole week, not just that day.
        if (!day.isArray())
            return {};
        QStringList ranges;
        for (const QJsonValue &range : day.toArray()) {
            // Non-string entries are skipped but the day is kept, so a day of [5] yields an empty
            // list, which reads as a closed day.
            if (range.isString())
                ranges.append(range.toString());
        }
        days.append(ranges);
    }
    return days;
}
