/*
 * Builds AccountFigures from the server's numbers. Example: balance 1000, credit 0, profit 50,
 * swap -5 and margin 200 give equity 1045 and free margin 850.
 */
#include "data/AccountFigures.h"

AccountFigures AccountFigures::compute(double balance, double credit, double margin, double floatingProfit,
                                       double swapTotal)
{
    AccountFigures figures;
    figures.balance = balance;
    figures.credit = credit;
    figures.margin = margin;
    figures.floatingProfit = floatingProfit;
    figures.equity = balance + credit + floatingProfit + swapTotal;
    figures.freeMargin = balance + credit + floatingProfit - margin;
    return figures;
}
