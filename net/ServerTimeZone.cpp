#include "net/ServerTimeZone.h"

QTimeZone ServerTimeZone::parse(const QString &text)
{
    if (text.isEmpty())
        return QTimeZone::utc();
    // "±HH:MM". The minutes take the sign of the hours, so -03:30 is 3.5 h west.
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = text.left(3).toInt(&hoursOk);
    const int minutes = text.mid(4, 2).toInt(&minutesOk);
    if (!hoursOk)
        return QTimeZone::utc();
    const int absMinutes = minutesOk ? qAbs(minutes) : 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const int offset = hours * 3600 + (negative ? -absMinutes : absMinutes) * 60;
    // QTimeZone accepts offsets within +-14 h only.
    if (offset < -14 * 3600 || offset > 14 * 3600)
        return QTimeZone::utc();
    return QTimeZone(offset);
}
