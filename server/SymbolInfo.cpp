/*
 * Converts a symbol's prices between decimals and whole points at its digits, and builds its
 * weekly session tables. pricePoints screens client prices before rounding; toPoints and
 * fromPoints expect prices already in range.
 */
#include "server/SymbolInfo.h"

#include <cmath>

namespace {
// Seven identical day lists, one per weekday, as the header's Sunday-first layout needs.
QVector<QStringList> everyDay(const QStringList &sessions)
{
    return QVector<QStringList>(7, sessions);
}
} // namespace

QVector<QStringList> SymbolInfo::quoteSessions() const
{
    return everyDay({QStringLiteral("00:00 - 23:59")});
}

QVector<QStringList> SymbolInfo::tradeSessions() const
{
    return everyDay(tradingClosed ? QStringList() : QStringList{QStringLiteral("00:00 - 23:59")});
}

double SymbolInfo::point() const
{
    return std::pow(10.0, -digits);
}

qint64 SymbolInfo::toPoints(double price) const
{
    return std::llround(price * std::pow(10.0, digits));
}

bool SymbolInfo::pricePoints(double price, qint64 &points) const
{
    const double scaled = price * std::pow(10.0, digits);
    // The check runs on the unrounded value, so NaN, infinities and huge values never reach
    // llround. A value of 0.4 points is refused, while 0.5 rounds up to 1.
    if (!std::isfinite(scaled) || scaled < 0.5 || scaled > double(kMaxPricePoints))
        return false;
    points = std::llround(scaled);
    return points >= 1 && points <= kMaxPricePoints;
}

double SymbolInfo::fromPoints(qint64 points) const
{
    // Dividing by an exact power of ten keeps the shortest decimal form on the wire.
    return static_cast<double>(points) / std::pow(10.0, digits);
}
