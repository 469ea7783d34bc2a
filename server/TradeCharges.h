#pragma once

#include <QHash>
#include <QString>

// What the server charges for trading: a commission on every buy or sell deal, and a swap on
// every position held over the rollover (midnight of the server's time zone). Both are 0 unless
// the server is started with them.
struct TradeCharges
{
    double commissionPerLot = 0.0;           // account currency per lot, each deal in and out
    double swapPoints = 0.0;                 // points of the symbol per lot and night, for every symbol
    QHash<QString, double> symbolSwapPoints; // symbols with a rate of their own

    double swapPointsOf(const QString &symbol) const { return symbolSwapPoints.value(symbol, swapPoints); }
};
