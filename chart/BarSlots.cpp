/*
 * Maps tick times in seconds to bar slots of a period in minutes: fixed periods count whole
 * periods since the epoch, monthly periods use UTC calendar months.
 */
#include "chart/BarSlots.h"

#include "chart/Timeframe.h"

#include <QDate>
#include <QDateTime>

namespace BarSlots {

qint64 slotNumber(qint64 t, int period)
{
    // Period 60 and t = 7260 (121 minutes) give slot 2; a period below 1 counts as 1.
    return (t / 60) / qMax(1, period);
}

bool isBehind(qint64 t, double barTime, int period)
{
    return slotNumber(t, period) < slotNumber(qint64(barTime), period);
}

bool startsNewBar(qint64 t, double barTime, int period)
{
    if (Timeframe::isMonthly(period)) {
        // The server cuts months in UTC, whatever the computer's time zone.
        const QDate tick = QDateTime::fromSecsSinceEpoch(t, Qt::UTC).date();
        const QDate bar = QDateTime::fromSecsSinceEpoch(qint64(barTime), Qt::UTC).date();
        return tick.year() != bar.year() || tick.month() != bar.month();
    }
    return slotNumber(t, period) != slotNumber(qint64(barTime), period);
}

qint64 slotStart(qint64 t, int period)
{
    if (Timeframe::isMonthly(period)) {
        const QDate day = QDateTime::fromSecsSinceEpoch(t, Qt::UTC).date();
        return QDateTime(QDate(day.year(), day.month(), 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    }
    const qint64 minutes = qMax(1, period);
    // For that example the slot starts at 2 × 60 × 60 = 7200 s.
    return slotNumber(t, period) * minutes * 60;
}

} // namespace BarSlots
