/*
 * Data-driven QtTest checks of TradeRules: lot and unit conversion, the texts for order types,
 * order states, deal types and trade results, and how a result's status and fail_reason change buy
 * and sell availability. Most checks pair an X_data slot that fills a table with an X slot that
 * fetches one row and compares one call, so each row passes or fails on its own. readOnlyRefusal
 * changes the investor flag through SessionFlags and leaves it false when it ends.
 */
#include "net/SessionFlags.h"
#include "net/TradeRules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

class TestTradeRules : public QObject
{
    Q_OBJECT
private slots:
    void lotsToUnits_data();
    void lotsToUnits();
    void unitsToLots();
    void texts_data();
    void texts();
    void resultText_data();
    void resultText();
    void closesPositions();
    void decimalsForStep_data();
    void decimalsForStep();
    void readOnlyRefusal();
    void availabilityAfter_data();
    void availabilityAfter();
    void disabledAccountTexts_data();
    void disabledAccountTexts();
};

// One lot is 10000 units, as unitsToLots(10000) == 1.0 shows below. Truncating 2899.9999... would
// give 2899, so the first three rows pass only if the conversion rounds to the nearest unit. The
// last rows check that values qint64 cannot hold come back as zero.
void TestTradeRules::lotsToUnits_data()
{
    QTest::addColumn<double>("lots");
    QTest::addColumn<qint64>("units");
    // The plain products are 2899.9999..., 5699.9999... and 11299.9999...
    QTest::newRow("0.29 lots") << 0.29 << qint64(2900);
    QTest::newRow("0.57 lots") << 0.57 << qint64(5700);
    QTest::newRow("1.13 lots") << 1.13 << qint64(11300);
    QTest::newRow("one unit") << 0.0001 << qint64(1);
    // 0.00005 lots is half a unit, and the row expects 1, so a tie is neither dropped to 0 nor
    // rounded to even.
    QTest::newRow("half a unit rounds away from zero") << 0.00005 << qint64(1);
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("negative") << -0.57 << qint64(-5700);
    // 5000000000 is above the 32-bit maximum of 2147483647, so the result has to be computed in 64
    // bits.
    QTest::newRow("beyond 32 bits") << 500000.0 << qint64(5000000000LL);
    // NaN, infinity and 1e300 have no qint64 value, and each one must map to 0.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0);
    QTest::newRow("beyond 64 bits") << 1e300 << qint64(0);
}

void TestTradeRules::lotsToUnits()
{
    QFETCH(double, lots);
    QFETCH(qint64, units);
    QCOMPARE(TradeRules::lotsToUnits(lots), units);
}

void TestTradeRules::unitsToLots()
{
    // QCOMPARE on doubles is a fuzzy compare, so 0.57 matches the nearest double to 5700 / 10000.
    QCOMPARE(TradeRules::unitsToLots(5700), 0.57);
    QCOMPARE(TradeRules::unitsToLots(10000), 1.0);
    QCOMPARE(TradeRules::unitsToLots(-2900), -0.29);
    // The round trip from units to lots and back must return each value unchanged. This includes
    // 123456789, whose lot value 12345.6789 has no exact binary form.
    for (qint64 units : {1LL, 2900LL, 5700LL, 11300LL, 123456789LL})
        QCOMPARE(TradeRules::lotsToUnits(TradeRules::unitsToLots(units)), units);
}

// Selects which of the three text functions a row of texts_data exercises.
enum TextKind
{
    OrderType,
    OrderState,
    DealType
};
// Registers TextKind with the meta-type system, which addColumn and QFETCH need to store it in a
// row.
Q_DECLARE_METATYPE(TextKind)

void TestTradeRules::texts_data()
{
    QTest::addColumn<TextKind>("kind");
    QTest::addColumn<QStringList>("expected"); // for 0, 1, 2, ...

    // Each list gives the texts for the numbers 0 upward, and its length sets the first
    // out-of-range number that texts() checks.
    QTest::newRow("order types") << OrderType
                                 << QStringList{"buy",      "sell",      "buy limit",      "sell limit",
                                                "buy stop", "sell stop", "buy limit stop", "sell limit stop"};
    QTest::newRow("order states") << OrderState << QStringList{"started", "placed",   "canceled", "partial",
                                                               "filled",  "rejected", "expired"};
    QTest::newRow("deal types") << DealType << QStringList{"buy", "sell", "balance", "credit", "charge"};
}

void TestTradeRules::texts()
{
    QFETCH(TextKind, kind);
    QFETCH(QStringList, expected);
    auto text = [kind](qint64 n) {
        switch (kind) {
        case OrderType:
            return TradeRules::orderTypeText(n);
        case OrderState:
            return TradeRules::orderStateText(n);
        case DealType:
            return TradeRules::dealTypeText(n);
        }
        return QString();
    };
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(text(i), expected.at(i));
    // A number outside the range says what it is.
    const QString noun = kind == OrderState ? QStringLiteral("state") : QStringLiteral("type");
    // The first number past the list must give its noun and number. For example, 8 for order types
    // gives "type 8", while order states use "state" instead.
    QCOMPARE(text(expected.size()), QStringLiteral("%1 %2").arg(noun).arg(expected.size()));
    QCOMPARE(text(-1), QStringLiteral("%1 -1").arg(noun));
    QCOMPARE(text(12), QStringLiteral("%1 12").arg(noun));
}

// Statuses 10009 and 10008 show msg alone, even when a fail_reason is present, and 10017 also
// shows msg alone. 10018, 10020, 10021 and 10035 replace msg with a fixed sentence only when
// symbol is present and otherwise fall back to msg. 10019 gives its sentence with or without
// symbol. Any other status gives "msg - fail_reason", or msg alone when there is no reason.
void TestTradeRules::resultText_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("text");

    QTest::newRow("success shows msg")
        << QByteArray(R"({"status":10009,"msg":"Done","symbol":"EURUSD"})") << "Done";
    QTest::newRow("10008 is a success")
        << QByteArray(R"({"status":10008,"msg":"Placed","fail_reason":"x"})") << "Placed";
    QTest::newRow("10017 shows msg") << QByteArray(R"({"status":10017,"msg":"Refused","fail_reason":"why"})")
                                     << "Refused";
    QTest::newRow("10018 with symbol")
        << QByteArray(R"({"status":10018,"msg":"closed","symbol":"JP225"})") << "Market is closed for JP225.";
    QTest::newRow("10018 without symbol")
        << QByteArray(R"({"status":10018,"msg":"Market closed"})") << "Market closed";
    QTest::newRow("10019 with symbol") << QByteArray(R"({"status":10019,"msg":"no money","symbol":"EURUSD"})")
                                       << "Not enough money to execute this trade.";
    QTest::newRow("10019 without symbol")
        << QByteArray(R"({"status":10019,"msg":"no money"})") << "Not enough money to execute this trade.";
    QTest::newRow("10020 with symbol") << QByteArray(R"({"status":10020,"msg":"requote","symbol":"GBPUSD"})")
                                       << "Price has changed for GBPUSD. Please try again.";
    QTest::newRow("10020 without symbol") << QByteArray(R"({"status":10020,"msg":"requote"})") << "requote";
    QTest::newRow("10021 with symbol") << QByteArray(R"({"status":10021,"msg":"no price","symbol":"XAUUSD"})")
                                       << "No price available for XAUUSD.";
    QTest::newRow("10021 without symbol") << QByteArray(R"({"status":10021,"msg":"no price"})") << "no price";
    QTest::newRow("10035 with symbol")
        << QByteArray(R"({"status":10035,"msg":"bad type","symbol":"EURUSD"})")
        << "Invalid order type for EURUSD. Please check your order parameters.";
    QTest::newRow("10035 without symbol") << QByteArray(R"({"status":10035,"msg":"bad type"})") << "bad type";
    QTest::newRow("other with reason")
        << QByteArray(
               R"({"status":10042,"msg":"Refused","fail_reason":"Sell orders disabled by group settings"})")
        << "Refused - Sell orders disabled by group settings";
    QTest::newRow("other without reason")
        << QByteArray(R"({"status":10014,"msg":"Invalid volume"})") << "Invalid volume";
    // A status that is missing, a string, fractional or too large for 64 bits is not read as a
    // success, so these rows take the failure path and append fail_reason.
    QTest::newRow("status missing is a failure")
        << QByteArray(R"({"msg":"Something","fail_reason":"odd"})") << "Something - odd";
    QTest::newRow("status of the wrong type is a failure")
        << QByteArray(R"({"status":"10009","msg":"Done?","fail_reason":"text status"})")
        << "Done? - text status";
    QTest::newRow("fractional status is a failure")
        << QByteArray(R"({"status":10009.4,"msg":"Done?","fail_reason":"fraction"})") << "Done? - fraction";
    QTest::newRow("status beyond 64 bits is a failure")
        << QByteArray(R"({"status":1e300,"msg":"Done?","fail_reason":"huge"})") << "Done? - huge";
}

void TestTradeRules::resultText()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, text);
    QCOMPARE(TradeRules::resultText(QJsonDocument::fromJson(result).object()), text);
}

// Of the numbers -1 through 12, exactly 4, 6 and 9 must close positions. The scan reaches past
// both ends of the type range, so a stray match outside it also fails.
void TestTradeRules::closesPositions()
{
    QList<qint64> closing;
    for (qint64 type = -1; type <= 12; ++type)
        if (TradeRules::closesPositions(type))
            closing << type;
    QCOMPARE(closing, (QList<qint64>{4, 6, 9}));
    QVERIFY(TradeRules::isSuccessStatus(10009));
    QVERIFY(!TradeRules::isSuccessStatus(10017));
    QVERIFY(!TradeRules::isSuccessStatus(0));
}

// The decimals follow the step's fractional digits up to four: 0.25 needs 2 and 0.0001 needs 4. A
// step with a fifth decimal, a zero step, NaN and infinity all give 0.
void TestTradeRules::decimalsForStep_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::newRow("0.01") << 0.01 << 2;
    QTest::newRow("0.1") << 0.1 << 1;
    QTest::newRow("1") << 1.0 << 0;
    QTest::newRow("0.25") << 0.25 << 2;
    QTest::newRow("0.0001") << 0.0001 << 4;
    QTest::newRow("0.00001 is beyond 4 decimals") << 0.00001 << 0;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0;
}

void TestTradeRules::decimalsForStep()
{
    QFETCH(double, step);
    QFETCH(int, decimals);
    QCOMPARE(TradeRules::decimalsForStep(step), decimals);
}

// tradingRefused follows the investor flag set through SessionFlags. The flag goes back to false
// before the text checks, so any later test sees it off.
void TestTradeRules::readOnlyRefusal()
{
    SessionFlags::setInvestor(false);
    QVERIFY(!TradeRules::tradingRefused());
    SessionFlags::setInvestor(true);
    QVERIFY(TradeRules::tradingRefused());
    SessionFlags::setInvestor(false);
    QCOMPARE(TradeRules::readOnlyRefusalTitle(), QStringLiteral("Warning"));
    QCOMPARE(TradeRules::readOnlyRefusalText(),
             QStringLiteral("Trade operations restricted in Read Only Mode."));
}

// status is a double so that a fractional value can be fed in, and a negative status means the key
// is left out. buy and sell are the availability expected after the call, starting from both true.
// says is whether the call reports a change.
void TestTradeRules::availabilityAfter_data()
{
    QTest::addColumn<double>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("says");
    QTest::addColumn<bool>("buy");
    QTest::addColumn<bool>("sell");

    QTest::newRow("10017 stops both sides") << 10017.0 << "" << true << false << false;
    QTest::newRow("10017 wins over a reason")
        << 10017.0 << "Sell orders disabled by group settings" << true << false << false;
    QTest::newRow("sell disabled") << 10042.0 << "Sell orders disabled by group settings" << true << true
                                   << false;
    // Reasons are matched without regard to letter case.
    QTest::newRow("buy disabled, other letter case")
        << 10043.0 << "BUY ORDERS DISABLED BY GROUP SETTINGS" << true << false << true;
    QTest::newRow("close-only") << 10044.0 << "Close-only mode by group settings" << true << false << false;
    QTest::newRow("trading disabled")
        << 10013.0 << "Trading disabled by group settings" << true << false << false;
    // A known reason is applied even when the status is 10009.
    QTest::newRow("a reason wins over 10009")
        << 10009.0 << "Close-only mode by group settings" << true << false << false;
    // With no reason, 10009, 10008 and 10003 reopen both sides. 10019, a missing status and
    // 10009.4 leave both flags as they were and report nothing.
    QTest::newRow("10009 restores both") << 10009.0 << "" << true << true << true;
    QTest::newRow("a placed pending order (10008) restores both") << 10008.0 << "" << true << true << true;
    QTest::newRow("10003 restores both") << 10003.0 << "" << true << true << true;
    QTest::newRow("no money says nothing") << 10019.0 << "" << false << true << true;
    QTest::newRow("no status") << -1.0 << "" << false << true << true;
    QTest::newRow("fractional 10009 says nothing") << 10009.4 << "" << false << true << true;
}

void TestTradeRules::availabilityAfter()
{
    QFETCH(double, status);
    QFETCH(QString, reason);
    // res_code and symbol are the same in every row. fail_reason is always present, as an empty
    // string when the row has no reason.
    QJsonObject result{{"res_code", 7}, {"symbol", "GBPUSD"}, {"fail_reason", reason}};
    if (status >= 0)
        result.insert("status", status);
    // Both flags start true, so a row expecting true afterwards cannot tell a restore from no
    // change on its own; says tells the two apart.
    bool buy = true;
    bool sell = true;
    QTEST(TradeRules::availabilityAfter(result, &buy, &sell), "says");
    QTEST(buy, "buy");
    QTEST(sell, "sell");
}

// The phrases "account is disabled", "group is disabled" and "login disabled" count in any letter
// case. "account disabled" without "is" does not count.
void TestTradeRules::disabledAccountTexts_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<bool>("disabled");
    QTest::newRow("account is disabled") << "Trade refused: account is disabled" << true;
    QTest::newRow("another letter case") << "Your Account Is DISABLED" << true;
    QTest::newRow("group") << "Trade request refused: GROUP IS DISABLED" << true;
    QTest::newRow("login") << "Login Disabled" << true;
    QTest::newRow("other words") << "account disabled for a while" << false;
    QTest::newRow("done") << "Request executed" << false;
}

void TestTradeRules::disabledAccountTexts()
{
    QFETCH(QString, msg);
    // Every row sends status 10017, so only msg decides the outcome.
    QTEST(TradeRules::reportsDisabledAccount(QJsonObject{{"msg", msg}, {"status", 10017}}), "disabled");
}

// Runs the tests under a QCoreApplication with no GUI. The .moc include supplies the meta-object
// code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestTradeRules)
#include "TestTradeRules.moc"
