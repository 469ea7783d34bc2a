#pragma once

#include <QCoreApplication>
#include <QString>

class QJsonObject;

// Small trade rules that several panels share: volume units, the names of
// order types, states and deals, the texts of trade results, and the
// read-only refusal. No widgets: a panel shows the texts in its own way.
class TradeRules
{
    Q_DECLARE_TR_FUNCTIONS(TradeRules)
public:
    // On the wire a volume counts 1/10000 lot. The product is rounded, so
    // binary floating-point error never loses a unit (0.57 lots -> 5700).
    static constexpr qint64 unitsPerLot = 10000;
    static qint64 lotsToUnits(double lots);
    static double unitsToLots(qint64 units);

    // "buy", "sell", "buy limit", ... "sell limit stop" for order types 0-7.
    static QString orderTypeText(qint64 type);
    // "started", "placed", "canceled", "partial", "filled", "rejected", "expired" for states 0-6.
    static QString orderStateText(qint64 state);
    // "buy", "sell", "balance", "credit", "charge" for deal types 0-4.
    static QString dealTypeText(qint64 type);
    // Numbers outside those ranges read "type 12" / "state 9", never an empty cell.
    // A position's side as the server names it: "buy" and "sell" in the interface's
    // language, anything else as received.
    static QString sideText(const QString &type);

    // A trade result's "status": 10003, 10008 and 10009 are successes.
    static bool isSuccessStatus(qint64 status);
    // The result's "status" when it is a number holding an integer; 0 (a failure) when it is
    // missing, a fraction, text or out of range, so 10009.4 is no success.
    static qint64 resultStatus(const QJsonObject &result);
    // What the order dialog shows for a result: the server's "msg" on success,
    // a fixed text for the known refusals, else "msg - fail_reason".
    static QString resultText(const QJsonObject &result);
    // The same in English, for the log.
    static QString resultLogText(const QJsonObject &result);
    // Result types after which the positions are asked for again: 4 close, 6 close-all, 9.
    static bool closesPositions(qint64 resultType);

    // Which sides of the result's symbol may trade from now on, by the first
    // rule that matches: 10017 neither; the group's sell-disabled, buy-disabled,
    // close-only and trading-disabled refusals; any success (10003, 10008, 10009) both. False when no rule
    // matches and the result says nothing about it.
    static bool availabilityAfter(const QJsonObject &result, bool *buyAllowed, bool *sellAllowed);
    // A result whose "msg" says the account, its group or its login is disabled (any letter case).
    static bool reportsDisabledAccount(const QJsonObject &result);

    // Decimals implied by a volume step written with 4 decimals: 0.01 -> 2, 1 -> 0.
    static int decimalsForStep(double step);

    // The read-only session refuses every trade command with this warning.
    static bool tradingRefused();
    static QString readOnlyRefusalTitle();
    static QString readOnlyRefusalText();
    // Every command refused because the session cannot take it says this, at once.
    static QString notConnectedText();
};
