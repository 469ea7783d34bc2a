#pragma once

#include "history/TradeHistory.h"

#include <QColor>
#include <QCoreApplication>
#include <QStringList>
#include <QTimeZone>

class PendingOrder;
class Position;

// The texts of the history tables' cells and summary rows, and of the open
// positions' rows of the statement: one place, so the tables and the report
// always say the same.
class HistoryFormat
{
    Q_DECLARE_TR_FUNCTIONS(HistoryFormat)
public:
    static constexpr int positionColumns = 13;
    static constexpr int orderColumns = 10;
    static constexpr int dealColumns = 11;
    static constexpr int dealCommentColumn = 10;
    // The summary rows' first cell spans this many columns.
    static constexpr int positionSummarySpan = 11;
    static constexpr int orderSummarySpan = 10;
    static constexpr int dealSummarySpan = 8;

    static QStringList positionHeaders();
    static QStringList orderHeaders();
    static QStringList dealHeaders();
    // The same for an export, where a column is known by its header alone:
    // the two price columns get names of their own.
    static QStringList positionExportHeaders();
    static QStringList orderExportHeaders();

    static QStringList positionCells(const HistoryPosition &position, const QTimeZone &zone);
    static QStringList orderCells(const HistoryOrder &order, const QTimeZone &zone);
    static QStringList dealCells(const HistoryDeal &deal, const QTimeZone &zone);

    // Icon resources of the first cell; empty for none.
    static QString positionIcon(const HistoryPosition &position);
    static QString orderIcon(const HistoryOrder &order);
    static QString dealIcon(const HistoryDeal &deal);

    // Light blue for a take-profit deal, pink for stop loss and stop out;
    // an invalid colour for any other comment.
    static QColor dealRowColour(const QString &comment);

    static QString positionsSummary(const HistoryTotals &totals);
    static QString ordersSummary(const HistoryTotals &totals);
    static QString dealsSummary(const HistoryTotals &totals);

    // A row of the trade table: a position, or a pending order after the positions.
    static QStringList tradeRowCells(const Position &position, const QTimeZone &zone);
    static QStringList tradeRowCells(const PendingOrder &order, const QTimeZone &zone);

    // Money and lots: fixed, 2 decimals, never "-0.00" nor an exponent.
    static QString amount(double value);
    static QString amount(Cents cents);
    // A server's amount in whole cents, half away from zero; what no account
    // can hold (not finite, beyond 10^15) counts as 0.
    static Cents cents(double value);
    static QString price(double value, int digits);
    // Empty for 0 (no stop loss, no take profit, no stop-limit price).
    static QString priceOrEmpty(double value, int digits);
    static QString lots(qint64 units);
    // "yyyy-MM-dd HH:mm:ss" in the zone; empty before the epoch's first second.
    static QString time(qint64 seconds, const QTimeZone &zone);
};
