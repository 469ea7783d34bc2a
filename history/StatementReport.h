#pragma once

#include "data/AccountFigures.h"
#include "history/TradeHistory.h"
#include "net/PendingOrder.h"
#include "net/Position.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>

// Whose statement it is.
struct StatementAccount
{
    qint64 login = 0;
    QString name;
    QString group;
    QString server;
    QString currency; // empty when the server named none
};

// Everything the statement shows, as values.
struct StatementInput
{
    StatementAccount account;
    TradeHistory history;              // closed positions and the history's sums
    QList<Position> openPositions;     // the trade table's positions
    QList<PendingOrder> pendingOrders; // and its pending orders
    AccountFigures figures;
    QTimeZone zone; // the trade server's, for every time shown
    QDate dated;    // the day the statement is made
    QString period; // the span the history covers, as the trader chose it; empty when unknown
};

// The account statement: an XHTML page of the account, its closed and open
// positions and its money figures. Every text that came from the server is
// escaped; every amount is written with 2 decimals.
class StatementReport
{
    Q_DECLARE_TR_FUNCTIONS(StatementReport)
public:
    // Empty when the page could not be composed.
    static QByteArray html(const StatementInput &input);

    // The text with what XML cannot hold taken out: a lone surrogate becomes
    // U+FFFD, control characters other than tab and line ends and the
    // non-characters U+FFFE and U+FFFF are dropped.
    static QString xmlSafe(const QString &text);

    // Writes the page as a whole (an old file is never left half rewritten).
    // False with the reason in error when the file cannot be written.
    static bool save(const QString &fileName, const StatementInput &input, QString *error = nullptr);

    static QString proposedFileName(qint64 login);
};
