#pragma once

#include "history/TradeHistory.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

// What a trader looks for in a statement, computed from the history's records
// with exact money: the closed positions are the trades, the deals in time
// order make the balance curve.
class StatementFigures
{
    Q_DECLARE_TR_FUNCTIONS(StatementFigures)
public:
    struct SymbolLine
    {
        QString symbol;
        int trades = 0;
        qint64 volume = 0; // 1/10000 lot
        Cents profit = 0;  // with swap and commission
    };
    struct Point
    {
        qint64 time = 0;
        Cents balance = 0;
    };

    // A trade's result is its profit with its swap and commission.
    Cents grossProfit = 0;
    Cents grossLoss = 0; // 0 or below
    int trades = 0;
    int wins = 0;
    int losses = 0;
    Cents largestWin = 0;
    Cents largestLoss = 0;
    Cents maxDrawdown = 0;           // the deepest fall of the balance from a peak, 0 or above
    double maxDrawdownPercent = 0.0; // of that peak
    QVector<SymbolLine> symbols;     // by name
    QVector<Point> balanceCurve;     // after each deal, in time order

    static StatementFigures compute(const TradeHistory &history);

    Cents averageWin() const { return wins > 0 ? grossProfit / wins : 0; }
    Cents averageLoss() const { return losses > 0 ? grossLoss / losses : 0; }
    // "1.85"; "-" without losses.
    QString profitFactorText() const;
    // "3 (60.00 %)" of all trades.
    QString shareText(int count) const;

    // The "points" of an SVG polyline of width x height for the balance, and in
    // equityPoints the step from its end to the equity. At most two points per
    // pixel column (its lowest and highest), so 50,000 deals draw as fast as 500.
    static QString curvePoints(const QVector<Point> &curve, Cents equity, int width, int height,
                               QString *equityPoints = nullptr);
};
