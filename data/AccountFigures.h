#pragma once

#include <QMetaType>

// The account's money figures as the trade panel computes them: the server's
// balance, credit and margin, and what the open positions add to them.
struct AccountFigures
{
    double balance = 0.0;
    double credit = 0.0;
    double margin = 0.0;
    double equity = 0.0;
    double freeMargin = 0.0;
    double floatingProfit = 0.0; // the open positions' profit

    // Equity counts the open positions' swap; free margin does not.
    static AccountFigures compute(double balance, double credit, double margin, double floatingProfit,
                                  double swapTotal);
};

Q_DECLARE_METATYPE(AccountFigures)
