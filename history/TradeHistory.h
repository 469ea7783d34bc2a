#pragma once

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// One closed position of a history answer.
struct HistoryPosition
{
    qint64 ticket = 0;
    QString symbol;
    QString type; // "buy" or "sell" as received
    qint64 time = 0;
    qint64 timeClose = 0;
    int digits = 0;
    qint64 volume = 0; // 1/10000 lot
    double priceOpen = 0.0;
    double priceClose = 0.0;
    double sl = 0.0;
    double tp = 0.0;
    double swap = 0.0;
    double commission = 0.0;
    double profit = 0.0;
};

// One order of a history answer.
struct HistoryOrder
{
    qint64 ticket = 0;
    QString symbol;
    int type = 0;
    qint64 time = 0;
    qint64 volume = 0;
    double price = 0.0;
    double stopPrice = 0.0;
    int state = 0;
    double sl = 0.0;
    double tp = 0.0;
    int digits = 0; // the symbol's, else the element's own
};

// One deal of a history answer.
struct HistoryDeal
{
    qint64 ticket = 0;
    int type = 0;
    QString symbol;
    QString comment;
    qint64 time = 0;
    qint64 order = 0;
    int digits = 0; // the symbol's, else the element's own
    qint64 volume = 0;
    double price = 0.0;
    double profit = 0.0;
    double swap = 0.0;
    double fee = 0.0;
    double commission = 0.0;

    // Buys and sells carry an order, a volume and a price; balance,
    // credit, charge and unknown types do not.
    bool isTrade() const { return type == 0 || type == 1; }
};

// Money held exactly: whole cents, so tens of thousands of rows add up to the
// cent a trader can check by hand.
using Cents = qint64;

// The sums the history's summary rows and the statement show. A closed
// position repeats what its deals booked, so the positions' sums are shown
// beside the positions and only the deals make up the balance: each profit,
// swap and commission is counted once.
struct HistoryTotals
{
    // Closed positions.
    Cents profit = 0;
    Cents swap = 0;
    Cents commission = 0;
    // Deals.
    Cents dealProfit = 0; // buys and sells
    Cents dealSwap = 0;
    Cents dealCommission = 0;
    Cents fee = 0;
    Cents deposit = 0;  // balance deals above 0
    Cents withdraw = 0; // balance deals of 0 and below
    Cents credit = 0;   // credit deals
    Cents charge = 0;   // charge deals
    int orders = 0;
    int filled = 0;
    int canceled = 0;

    Cents balance() const
    {
        return deposit + withdraw + credit + charge + dealProfit + dealSwap + dealCommission + fee;
    }
};

// A history answer (closed positions, orders and deals of a period) as values;
// TradeHistoryReader builds it.
class TradeHistory
{
public:
    // The digits a symbol has in the symbol list; 0 when it is unknown.
    using DigitsLookup = std::function<int(const QString &symbol)>;

    QVector<HistoryPosition> positions;
    QVector<HistoryOrder> orders;
    QVector<HistoryDeal> deals;
    HistoryTotals totals;
    // False until an answer has been read; the tables then have no summary rows.
    bool received = false;
};
