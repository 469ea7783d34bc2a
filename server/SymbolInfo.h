#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Static description of one tradable symbol, and the parameters of its simulated market.
struct SymbolInfo
{
    QString name;
    QString description;
    QString path;
    int digits = 5;
    double contractSize = 100000.0;
    qint64 minVolume = 100; // 1/10000 lot
    qint64 maxVolume = 1000000;
    qint64 stepVolume = 100;
    qint64 spreadPoints = 10;
    double basePrice = 1.0;
    double dailyVolatility = 0.005; // relative
    QString baseCurrency;           // margin currency of a currency pair; empty for CFDs
    QString profitCurrency = QStringLiteral("USD");
    bool tradingClosed = false;

    // The sessions this server applies, one list per weekday from Sunday, each range written
    // "HH:mm - HH:mm"; a day without a session has an empty list. Prices run all day every
    // day; trading follows tradingClosed, the rule the trade engine applies.
    QVector<QStringList> quoteSessions() const;
    QVector<QStringList> tradeSessions() const;

    // The largest price in points the server takes: 10^12 points (10 000 000 for a 5-digit pair)
    // keeps every sum and product of prices, volumes and contract sizes far inside what a 64-bit
    // integer and a double hold exactly enough.
    static constexpr qint64 kMaxPricePoints = 1000000000000LL;

    double point() const;
    // Only for prices known to be in range (the feed's, or ones checked by pricePoints).
    qint64 toPoints(double price) const;
    double fromPoints(qint64 points) const;
    // A price from a client in points: false unless it is at least one point and at most
    // kMaxPricePoints (so 1e300 and 1e-9 are refused rather than rounded to nonsense).
    bool pricePoints(double price, qint64 &points) const;
};
