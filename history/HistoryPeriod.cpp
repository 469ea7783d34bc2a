/*
 * Turns a period from the menu into the bounds of a history request. serverDate finds the server's
 * current day, and midnight gives the first second of a day in the server's zone. from and to pick
 * the boundaries for each kind, and request packs them with req_code 5. An invalid zone falls back
 * to UTC in both helpers.
 */
#include "history/HistoryPeriod.h"

#include <QDateTime>

HistoryPeriod HistoryPeriod::custom(const QDate &first, const QDate &last)
{
    HistoryPeriod period(CustomDate);
    period.m_first = first;
    period.m_last = last;
    return period;
}

QDate HistoryPeriod::serverDate(qint64 nowSecs, const QTimeZone &zone)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(nowSecs, Qt::UTC);
    // An invalid zone reads the date in UTC, the same fallback that midnight uses, so the day and
    // its bounds agree.
    return zone.isValid() ? utc.toTimeZone(zone).date() : utc.date();
}

qint64 HistoryPeriod::midnight(const QDate &date, const QTimeZone &zone)
{
    // A zone that skips midnight (a daylight change at 00:00) starts the day at its first hour.
    const QDateTime start =
        zone.isValid() ? QDateTime(date, QTime(0, 0), zone) : QDateTime(date, QTime(0, 0), Qt::UTC);
    return start.toSecsSinceEpoch();
}

qint64 HistoryPeriod::from(const QDate &today, const QTimeZone &zone) const
{
    switch (m_kind) {
    case Today:
        return midnight(today, zone);
    case ThisWeek:
        // dayOfWeek runs from 1 (Monday) to 7 (Sunday). A Wednesday (3) steps back 2 days to
        // Monday, and a Monday steps back 0.
        return midnight(today.addDays(1 - today.dayOfWeek()), zone);
    case ThisMonth:
        return midnight(QDate(today.year(), today.month(), 1), zone);
    case All:
        return 0;
    case CustomDate:
        return midnight(m_first, zone);
    }
    return 0;
}

qint64 HistoryPeriod::to(const QDate &today, const QTimeZone &zone) const
{
    switch (m_kind) {
    case All:
        return -1;
    case CustomDate:
        // The end is the midnight after the last day, so the last day is covered whole. A range
        // ending on the 31st stops at the first second of the next month.
        return midnight(m_last.addDays(1), zone);
    default:
        // Today, ThisWeek and ThisMonth all end at the next midnight, which includes the rest of
        // the server's current day.
        return midnight(today.addDays(1), zone);
    }
}

QJsonObject HistoryPeriod::request(const QDate &today, const QTimeZone &zone) const
{
    return QJsonObject{{QStringLiteral("from"), from(today, zone)},
                       {QStringLiteral("to"), to(today, zone)},
                       {QStringLiteral("req_code"), 5}};
}
