// Reading a history answer into values, the texts of the history tables,
// and the custom period's input rules.
#include "history/HistoryFormat.h"
#include "history/HistoryPanel.h"
#include "history/HistoryPeriod.h"
#include "history/HistoryRequestGate.h"
#include "history/TradeHistory.h"
#include "history/TradeHistoryReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Returns the top-level object of the JSON text. A text that does not parse, or whose top level is
// not an object, yields an empty object, which fromJson then reads as an answer with no arrays at
// all.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Fixed UTC+02:00 offset used as the server zone in the cell tests. With it, 1700000000 seconds
// reads as 2023-11-15 00:13:20, two hours after the UTC 22:13:20 expected in times_data.
const QTimeZone kPlusTwo(2 * 3600);

} // namespace

// Registering QTimeZone and HistoryPeriod lets QTest::addColumn and QFETCH carry them as data
// columns in times and periodBounds.
Q_DECLARE_METATYPE(QTimeZone)
Q_DECLARE_METATYPE(HistoryPeriod)

class TestHistoryRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyAnswers_data();
    void emptyAnswers();
    void elementsThatAreNotObjects();
    void lenientNumbers();
    void balanceCreditAndSwapSums();
    void digitsOfOrdersAndDeals();
    void positionCells();
    void orderCells_data();
    void orderCells();
    void dealCells_data();
    void dealCells();
    void times_data();
    void times();
    void icons();
    void dealRowColour_data();
    void dealRowColour();
    void summaryTexts();
    void exactMoney_data();
    void exactMoney();
    void tradeRowCells();
    void customRange_data();
    void customRange();
    void periodBounds_data();
    void periodBounds();
    void requestGate();
};

// Runs once before the first test. It switches the default QLocale to the C conventions so that
// any text formatted through the default locale does not depend on the machine's settings.
void TestHistoryRules::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

// Three answer shapes that must all read as an empty history: empty arrays, absent keys, and keys
// whose values are an object, a string and a number instead of arrays.
void TestHistoryRules::emptyAnswers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("three empty arrays")
        << QByteArray(R"({"res_code":5,"positions":[],"orders":[],"deals":[]})");
    QTest::newRow("no arrays at all") << QByteArray(R"({"res_code":5})");
    QTest::newRow("arrays of the wrong type") << QByteArray(R"({"positions":{},"orders":"x","deals":7})");
}

// Even with nothing found, received must be set. Every money field must show 0.00 and every count
// 0, including the Balance that only the deals summary appends.
void TestHistoryRules::emptyAnswers()
{
    QFETCH(QByteArray, json);
    const TradeHistory history = TradeHistoryReader::fromJson(parse(json.constData()));
    QVERIFY(history.received);
    QVERIFY(history.positions.isEmpty());
    QVERIFY(history.orders.isEmpty());
    QVERIFY(history.deals.isEmpty());
    QCOMPARE(HistoryFormat::positionsSummary(history.totals),
             QStringLiteral("Profit: 0.00, Credit: 0.00, Deposit: 0.00, Withdraw: 0.00, Swap: 0.00, "
                            "Commission: 0.00"));
    QCOMPARE(HistoryFormat::ordersSummary(history.totals),
             QStringLiteral("Filled: 0, Canceled: 0, Total: 0"));
    QCOMPARE(HistoryFormat::dealsSummary(history.totals),
             QStringLiteral("Profit: 0.00, Credit: 0.00, Deposit: 0.00, Withdraw: 0.00, Swap: 0.00, "
                            "Commission: 0.00, Balance: 0.00"));
}

// Array elements that are not objects (numbers, strings, null, booleans, nested arrays) are
// skipped and only the objects are kept. The kept order has state 4 and counts as filled. The type
// 2 deal with profit 100 lands in deposit as 10000 cents, and the position's 2.5 profit becomes
// 250 cents.
void TestHistoryRules::elementsThatAreNotObjects()
{
    const TradeHistory history = TradeHistoryReader::fromJson(parse(R"({
        "positions": [1, "x", null, {"ticket": 5, "profit": 2.5}, []],
        "orders": [true, {"ticket": 6, "state": 4}],
        "deals": [[], {"ticket": 7, "type": 2, "profit": 100}, 3.5]})"));
    QCOMPARE(history.positions.size(), 1);
    QCOMPARE(history.positions.at(0).ticket, 5);
    QCOMPARE(history.orders.size(), 1);
    QCOMPARE(history.totals.orders, 1);
    QCOMPARE(history.totals.filled, 1);
    QCOMPARE(history.deals.size(), 1);
    QCOMPARE(history.totals.deposit, Cents(10000));
    QCOMPARE(history.totals.profit, Cents(250));
}

// Integer fields and amounts follow different reading rules, and some integer fields differ from
// each other; each expectation below pins one case.
void TestHistoryRules::lenientNumbers()
{
    const TradeHistory history = TradeHistoryReader::fromJson(parse(R"({
        "positions": [{"ticket": "12", "volume": "x", "profit": "5", "time": 1.5e9, "digits": 2.5}],
        "orders": [{"ticket": 3.7, "type": 2.5, "state": 4.9}, {"state": -0.5}, {"state": 1e300}, {"state": "2"}],
        "deals": [{"type": "1", "profit": null, "swap": true, "order": 123456789012}]})"));
    const HistoryPosition &p = history.positions.at(0);
    QCOMPARE(p.ticket, 12);  // a decimal text is an integer
    QCOMPARE(p.volume, 0);   // any other text is not
    QCOMPARE(p.profit, 0.0); // amounts are numbers or nothing
    QCOMPARE(p.time, 1500000000);
    QCOMPARE(p.digits, 0); // not integral
    // A type of 2.5 is not integral and reads as 0, while the state truncates 4.9 to 4. A state of
    // -0.5, one of 1e300 and the text "2" all read as 0.
    QCOMPARE(history.orders.at(0).type, 0);
    QCOMPARE(history.orders.at(0).state, 4); // a state is truncated
    QCOMPARE(history.orders.at(1).state, 0);
    QCOMPARE(history.orders.at(2).state, 0); // beyond an int
    QCOMPARE(history.orders.at(3).state, 0);
    // Only the first order reaches state 4, so only it counts as filled.
    QCOMPARE(history.totals.filled, 1);
    // Unlike the position ticket, a deal type given as the text "1" reads as 0. A boolean swap
    // also reads as 0, and an order id above the 32-bit range keeps its full 64-bit value.
    QCOMPARE(history.deals.at(0).type, 0);
    QCOMPARE(history.deals.at(0).swap, 0.0);
    QCOMPARE(history.deals.at(0).order, Q_INT64_C(123456789012));
}

// Type 2 deals split by sign: positive profit goes to deposit (1000 gives 100000 cents), while
// zero or negative goes to withdraw (-100 and 0 give -10000). Type 3 is credit (50 - 10 = 40.00)
// and type 4 is charge (-7.00). Fees from all deals add up to -0.75 - 1 = -1.75. Only the type 0
// and type 1 deals feed dealProfit (0 + 99), dealSwap (-2) and dealCommission (-2.5 - 2.5).
void TestHistoryRules::balanceCreditAndSwapSums()
{
    const TradeHistory history = TradeHistoryReader::fromJson(parse(R"({
        "positions": [{"profit": 120.5, "swap": -1.25, "commission": -3.5},
                      {"profit": -20.25, "swap": -0.5, "commission": -1}],
        "deals": [{"type": 2, "profit": 1000}, {"type": 2, "profit": -100}, {"type": 2, "profit": 0},
                  {"type": 3, "profit": 50}, {"type": 3, "profit": -10},
                  {"type": 0, "profit": 0, "commission": -2.5},
                  {"type": 1, "profit": 99, "swap": -2, "fee": -0.75, "commission": -2.5},
                  {"type": 4, "profit": -7, "fee": -1}]})"));
    const HistoryTotals &t = history.totals;
    QCOMPARE(t.deposit, Cents(100000));
    QCOMPARE(t.withdraw, Cents(-10000)); // -100 and 0 both withdraw
    QCOMPARE(t.credit, Cents(4000));
    QCOMPARE(t.charge, Cents(-700));
    QCOMPARE(t.fee, Cents(-175));
    // The closed positions' own figures ...
    QCOMPARE(t.profit, Cents(10025));
    QCOMPARE(t.swap, Cents(-175));
    QCOMPARE(t.commission, Cents(-450));
    // ... repeat what their deals booked: the balance counts the deals' once.
    QCOMPARE(t.dealProfit, Cents(9900));
    QCOMPARE(t.dealSwap, Cents(-200));
    QCOMPARE(t.dealCommission, Cents(-500));
    // The sum is 102325 cents, shown as 1023.25 at the end of the deals summary. The balance takes
    // charge and fee, yet neither summary prints them.
    QCOMPARE(t.balance(), Cents(100000 - 10000 + 4000 - 700 + 9900 - 200 - 500 - 175));
    // The positions summary shows the positions' profit, swap and commission, while the deals
    // summary below shows the deal sums. Credit, deposit and withdraw are the same in both.
    QCOMPARE(
        HistoryFormat::positionsSummary(t),
        QStringLiteral("Profit: 100.25, Credit: 40.00, Deposit: 1000.00, Withdraw: -100.00, Swap: -1.75, "
                       "Commission: -4.50"));
    QCOMPARE(HistoryFormat::dealsSummary(t),
             QStringLiteral("Profit: 99.00, Credit: 40.00, Deposit: 1000.00, Withdraw: -100.00, Swap: -2.00, "
                            "Commission: -5.00, Balance: 1023.25"));
}

// The lookup returns 5 for EURUSD and 0 for any other symbol. The test expects a result of 0 to
// leave the element's own digits in place, so the NEW order keeps 1 digit and shows "2.2". Column
// 7 of positions and orders and column 6 of deals hold the price.
void TestHistoryRules::digitsOfOrdersAndDeals()
{
    const QJsonObject answer = parse(R"({
        "positions": [{"symbol": "EURUSD", "digits": 3, "price_o": 1.123456}],
        "orders": [{"symbol": "EURUSD", "digits": 3, "price": 1.123456}, {"symbol": "NEW", "digits": 1, "price": 2.21}],
        "deals": [{"symbol": "EURUSD", "type": 0, "digits": 3, "price": 1.123456}]})");
    const TradeHistory history = TradeHistoryReader::fromJson(
        answer, [](const QString &symbol) { return symbol == QLatin1String("EURUSD") ? 5 : 0; });
    // Positions keep their own digits; orders and deals take the symbol's, else their own.
    QCOMPARE(HistoryFormat::positionCells(history.positions.at(0), kPlusTwo).at(7), QStringLiteral("1.123"));
    QCOMPARE(HistoryFormat::orderCells(history.orders.at(0), kPlusTwo).at(7), QStringLiteral("1.12346"));
    QCOMPARE(HistoryFormat::orderCells(history.orders.at(1), kPlusTwo).at(7), QStringLiteral("2.2"));
    QCOMPARE(HistoryFormat::dealCells(history.deals.at(0), kPlusTwo).at(6), QStringLiteral("1.12346"));
    // Without a lookup every element keeps its own.
    QCOMPARE(TradeHistoryReader::fromJson(answer).orders.at(0).digits, 3);
}

// Columns run as symbol, ticket, open time, type, volume, stop loss, take profit, open price,
// close price, swap, commission, profit and close time. Volume is shown in hundredths of its raw
// value over 100: 2500 gives "0.25" and 123456 gives "12.35". A swap of -0.004 rounds to "0.00",
// never "-0.00". Stop loss and take profit of 0 give empty cells, and a stop loss of 1970.126 with
// 2 digits gives "1970.13".
void TestHistoryRules::positionCells()
{
    const TradeHistory history = TradeHistoryReader::fromJson(parse(R"({"positions": [
        {"ticket": 81, "symbol": "GBPUSD", "type": "sell", "time": 1700000000, "time_c": 1700003600,
         "digits": 5, "volume": 2500, "price_o": 1.25, "price_c": 1.2461, "profit": 97.5, "swap": -0.004,
         "commission": -1.5, "sl": 0, "tp": 1.24},
        {"ticket": 82, "symbol": "XAUUSD", "type": "buy", "time": 1700000000, "time_c": 0, "digits": 2,
         "volume": 123456, "price_o": 1980.5, "price_c": 1990, "sl": 1970.126, "tp": 0}]})"));
    QCOMPARE(HistoryFormat::positionCells(history.positions.at(0), kPlusTwo),
             (QStringList{"GBPUSD", "81", "2023-11-15 00:13:20", "sell", "0.25", "", "1.24000", "1.25000",
                          "1.24610", "0.00", "-1.50", "97.50", "2023-11-15 01:13:20"}));
    // No close time yet: the cell is empty.
    QCOMPARE(HistoryFormat::positionCells(history.positions.at(1), kPlusTwo),
             (QStringList{"XAUUSD", "82", "2023-11-15 00:13:20", "buy", "12.35", "1970.13", "", "1980.50",
                          "1990.00", "0.00", "0.00", "0.00", ""}));
}

// Order columns are symbol, ticket, time, type, volume, stop loss, take profit, price, stop-limit
// price and state. Type 6 reads "buy limit stop", state 4 reads "filled" and state 2 reads
// "canceled". Volume 10000 gives "1.00" and 500 gives "0.05". An absent time or s_price leaves the
// cell empty, while an absent price shows zero at the element's digits. Unknown codes show as
// "type N" and "state N".
void TestHistoryRules::orderCells_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("buy stop limit, filled")
        << QByteArray(R"({"ticket": 9, "symbol": "EURUSD", "type": 6, "time": 1700000000, "volume": 10000,
                          "price": 1.1, "s_price": 1.105, "state": 4, "sl": 1.09, "tp": 0, "digits": 5})")
        << QStringList{
               "EURUSD",  "9",     "2023-11-15 00:13:20", "buy limit stop", "1.00", "1.09000", "", "1.10000",
               "1.10500", "filled"};
    QTest::newRow("sell limit, canceled, no stop-limit price")
        << QByteArray(R"({"ticket": 10, "symbol": "USDJPY", "type": 3, "time": 1700000000, "volume": 500,
                          "price": 151.5, "state": 2, "digits": 3})")
        << QStringList{"USDJPY", "10",      "2023-11-15 00:13:20", "sell limit", "0.05", "", "", "151.500",
                       "",       "canceled"};
    QTest::newRow("unknown type and state")
        << QByteArray(R"({"ticket": 11, "symbol": "EURUSD", "type": 12, "state": 9, "digits": 5})")
        << QStringList{"EURUSD", "11", "", "type 12", "0.00", "", "", "0.00000", "", "state 9"};
}

// The single order is wrapped in an answer's "orders" array so that it passes through the reader's
// rules before formatting. The row width must also match orderColumns.
void TestHistoryRules::orderCells()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, cells);
    const QJsonObject answer{{"orders", QJsonArray{QJsonDocument::fromJson(json).object()}}};
    const QStringList got =
        HistoryFormat::orderCells(TradeHistoryReader::fromJson(answer).orders.at(0), kPlusTwo);
    QCOMPARE(got, cells);
    QCOMPARE(got.size(), HistoryFormat::orderColumns);
}

// Deal columns are symbol, ticket, order, time, type, volume, price, swap, commission, profit and
// comment. Profit 12.346 rounds to "12.35". For the balance, charge and unknown types, the order,
// volume and price cells stay empty even when the JSON gives them; among these rows only the buy
// fills them.
void TestHistoryRules::dealCells_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("buy")
        << QByteArray(R"({"ticket": 20, "type": 0, "symbol": "EURUSD", "comment": "TP", "time": 1700000000,
                          "order": 19, "digits": 5, "volume": 2000, "price": 1.08, "profit": 12.346,
                          "swap": -0.1, "commission": -0.7})")
        << QStringList{"EURUSD", "20",    "19", "2023-11-15 00:13:20", "buy", "0.20", "1.08000", "-0.10",
                       "-0.70",  "12.35", "TP"};
    QTest::newRow("balance: no order, volume or price")
        << QByteArray(R"({"ticket": 21, "type": 2, "symbol": "", "comment": "Deposit", "time": 1700000000,
                          "order": 5, "volume": 100, "price": 3, "profit": 1000})")
        << QStringList{"",     "21",      "",       "2023-11-15 00:13:20", "balance", "", "", "0.00",
                       "0.00", "1000.00", "Deposit"};
    QTest::newRow("charge") << QByteArray(R"({"ticket": 22, "type": 4, "profit": -5})")
                            << QStringList{"", "22", "", "", "charge", "", "", "0.00", "0.00", "-5.00", ""};
    QTest::newRow("unknown type is not a trade")
        << QByteArray(R"({"ticket": 23, "type": 7, "order": 8, "volume": 100, "price": 1})")
        << QStringList{"", "23", "", "", "type 7", "", "", "0.00", "0.00", "0.00", ""};
}

// The deal is wrapped the same way as in orderCells, and the row width must match dealColumns.
void TestHistoryRules::dealCells()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, cells);
    const QJsonObject answer{{"deals", QJsonArray{QJsonDocument::fromJson(json).object()}}};
    const QStringList got =
        HistoryFormat::dealCells(TradeHistoryReader::fromJson(answer).deals.at(0), kPlusTwo);
    QCOMPARE(got, cells);
    QCOMPARE(got.size(), HistoryFormat::dealColumns);
}

// Zero, negative and out-of-range seconds give an empty text, while 1 is still formatted. A
// default-constructed QTimeZone is read as UTC. The -03:30 offset shows that half hours are kept:
// 22:13:20 UTC becomes 18:43:20 on the previous calendar day's evening.
void TestHistoryRules::times_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QString>("text");
    QTest::newRow("server zone") << qint64(1700000000) << kPlusTwo << "2023-11-15 00:13:20";
    QTest::newRow("half-hour zone") << qint64(1700000000) << QTimeZone(-(3 * 3600 + 1800))
                                    << "2023-11-14 18:43:20";
    QTest::newRow("no zone yet is UTC") << qint64(1700000000) << QTimeZone() << "2023-11-14 22:13:20";
    QTest::newRow("first second") << qint64(1) << QTimeZone::utc() << "1970-01-01 00:00:01";
    QTest::newRow("zero") << qint64(0) << kPlusTwo << "";
    QTest::newRow("negative") << qint64(-86400) << kPlusTwo << "";
    QTest::newRow("far beyond any date") << std::numeric_limits<qint64>::max() << kPlusTwo << "";
}

void TestHistoryRules::times()
{
    QFETCH(qint64, seconds);
    QFETCH(QTimeZone, zone);
    QFETCH(QString, text);
    QCOMPARE(HistoryFormat::time(seconds, zone), text);
}

// A position is a buy only when its type is exactly "buy"; any other text, "Buy" included, gets
// the sell icon. Order types 0 and 7, the tested ends, get the pending icon, and -1 and 8 get
// none. Deal types 0 and 1 get buy and sell, and types 2 to 5 get no icon.
void TestHistoryRules::icons()
{
    HistoryPosition position;
    position.type = "buy";
    QCOMPARE(HistoryFormat::positionIcon(position), QStringLiteral(":/icon/buy.png"));
    position.type = "Buy"; // only exactly "buy" is a buy
    QCOMPARE(HistoryFormat::positionIcon(position), QStringLiteral(":/icon/sell.png"));
    HistoryOrder order;
    for (int type : {0, 7}) {
        order.type = type;
        QCOMPARE(HistoryFormat::orderIcon(order), QStringLiteral(":/icon/pending_order.png"));
    }
    for (int type : {-1, 8}) {
        order.type = type;
        QCOMPARE(HistoryFormat::orderIcon(order), QString());
    }
    HistoryDeal deal;
    const QStringList expected{":/icon/buy.png", ":/icon/sell.png", "", "", "", ""};
    for (int type = 0; type < expected.size(); ++type) {
        deal.type = type;
        QCOMPARE(HistoryFormat::dealIcon(deal), expected.at(type));
    }
}

// Surrounding blanks and tabs are ignored, but the rest must be exactly TP for light blue, or SL
// or SO for pink. Letter case matters, and a code inside a longer text does not count. Anything
// else returns an invalid QColor, meaning no colour.
void TestHistoryRules::dealRowColour_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QColor>("colour");
    const QColor blue(173, 216, 230);
    const QColor pink(255, 182, 193);
    QTest::newRow("TP") << "TP" << blue;
    QTest::newRow("TP with blanks around") << " TP " << blue;
    QTest::newRow("lower-case tp") << "tp" << QColor();
    QTest::newRow("SL") << "SL" << pink;
    QTest::newRow("SO with a tab") << "\tSO" << pink;
    QTest::newRow("sl") << "sl" << QColor();
    QTest::newRow("TP inside a text") << "TP hit" << QColor();
    QTest::newRow("empty") << "" << QColor();
}

void TestHistoryRules::dealRowColour()
{
    QFETCH(QString, comment);
    QFETCH(QColor, colour);
    QCOMPARE(HistoryFormat::dealRowColour(comment), colour);
}

// Totals are set by hand here, so the order counts are printed as given: Total 7 is not derived
// from 3 filled and 1 canceled.
void TestHistoryRules::summaryTexts()
{
    HistoryTotals t;
    // Large amounts stay in fixed notation with two decimals.
    t.commission = HistoryFormat::cents(-1234567.89); // once "-1.23457e+06"
    t.filled = 3;
    t.canceled = 1;
    t.orders = 7;
    // -0.001 rounds to 0 cents and prints as "0.00".
    t.profit = HistoryFormat::cents(-0.001); // never "-0.00"
    QCOMPARE(HistoryFormat::positionsSummary(t),
             QStringLiteral("Profit: 0.00, Credit: 0.00, Deposit: 0.00, Withdraw: 0.00, Swap: 0.00, "
                            "Commission: -1234567.89"));
    QCOMPARE(HistoryFormat::ordersSummary(t), QStringLiteral("Filled: 3, Canceled: 1, Total: 7"));
    // Only the deal fields enter the balance: -4250 + 123457 cents (1234.567 rounded) = 119207,
    // shown as 1192.07. The position commission set above does not count.
    t.dealProfit = HistoryFormat::cents(-42.5);
    t.dealCommission = HistoryFormat::cents(1234.567);
    QVERIFY(HistoryFormat::dealsSummary(t).startsWith("Profit: -42.50, "));
    QVERIFY(HistoryFormat::dealsSummary(t).endsWith(", Commission: 1234.57, Balance: 1192.07"));
}

void TestHistoryRules::exactMoney_data()
{
    QTest::addColumn<QByteArray>("deals");
    QTest::addColumn<QString>("balance");
    // 0.1 + 0.2 is not 0.3 in binary; 100,000 of them must still add up to the cent.
    QByteArray many = "[";
    // Builds 50000 pairs, so 100000 deposits. If each is rounded to cents before adding, 50000 ×
    // (10 + 20) cents = 1500000 cents, or 15000.00.
    for (int i = 0; i < 50000; ++i)
        many += R"({"type": 2, "profit": 0.1}, {"type": 2, "profit": 0.2},)";
    // Drops the comma the loop leaves after the last pair; with it the text would not parse and
    // the balance would read 0.00.
    many.chop(1);
    many += "]";
    QTest::newRow("100,000 small deposits") << many << "15000.00";
    // 987654321012 cents minus the 1 cent of the type 0 deal gives 987654321011, so no cent is
    // lost at this size.
    QTest::newRow("large amounts keep their cents")
        << QByteArray(R"([{"type": 2, "profit": 9876543210.12}, {"type": 0, "profit": -0.01}])")
        << "9876543210.11";
    // The 1e300 deposit adds nothing, leaving only the 5.00.
    QTest::newRow("not finite and absurd amounts count as nothing")
        << QByteArray(R"([{"type": 2, "profit": 5}, {"type": 2, "profit": 1e300}])") << "5.00";
}

// The deals array goes straight under "deals", and amount formats the balance in cents as text.
void TestHistoryRules::exactMoney()
{
    QFETCH(QByteArray, deals);
    QFETCH(QString, balance);
    const TradeHistory history =
        TradeHistoryReader::fromJson(QJsonObject{{"deals", QJsonDocument::fromJson(deals).array()}});
    QCOMPARE(HistoryFormat::amount(history.totals.balance()), balance);
}

// Open positions and pending orders share the history's formatting. Their rows have 11 columns:
// symbol, ticket, time, type, volume, open price, stop loss, take profit, current price, swap and
// profit. A live volume of 0.3 is printed as "0.30", without the scaling that history volumes get.
void TestHistoryRules::tradeRowCells()
{
    Position position;
    position.ticket = 31;
    position.symbol = "EURUSD";
    position.type = "sell";
    position.time = 1700000000;
    position.volume = 0.3;
    position.price = 1.0855;
    position.current_price = 1.08512;
    position.tp = 1.08;
    position.swap = -0.25;
    position.profit = 11.4;
    position.digits = 5;
    QCOMPARE(HistoryFormat::tradeRowCells(position, kPlusTwo),
             (QStringList{"EURUSD", "31", "2023-11-15 00:13:20", "sell", "0.30", "1.08550", "", "1.08000",
                          "1.08512", "-0.25", "11.40"}));
    PendingOrder order;
    order.ticket = 32;
    order.symbol = "USDJPY";
    order.type = 4;
    order.volume = 1;
    order.price = 152.25;
    order.digits = 3;
    // For a pending order, type 4 reads "buy stop", the unset time is empty, and the swap column
    // holds the status text "Placed".
    QCOMPARE(HistoryFormat::tradeRowCells(order, kPlusTwo),
             (QStringList{"USDJPY", "32", "", "buy stop", "1.00", "152.250", "", "", "", "Placed", ""}));
}

// The text must be two yyyy-MM-dd dates joined by a lowercase " to " with a blank on each side;
// any other split is a Format error. Each side must be a real date with nothing around it, or the
// result is InvalidDate. An end before the start gives Order, but both dates are still filled. A
// single day is a valid range.
void TestHistoryRules::customRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    using R = HistoryPanel::CustomRange;
    QTest::newRow("one week") << "2024-03-01 to 2024-03-07" << int(R::None) << QDate(2024, 3, 1)
                              << QDate(2024, 3, 7);
    QTest::newRow("a single day") << "2024-03-01 to 2024-03-01" << int(R::None) << QDate(2024, 3, 1)
                                  << QDate(2024, 3, 1);
    QTest::newRow("30 February") << "2024-02-30 to 2024-03-01" << int(R::InvalidDate) << QDate() << QDate();
    QTest::newRow("no blanks around to") << "2024-03-01to2024-03-02" << int(R::Format) << QDate() << QDate();
    QTest::newRow("TO in capitals") << "2024-03-01 TO 2024-03-02" << int(R::Format) << QDate() << QDate();
    QTest::newRow("three parts") << "2024-03-01 to 2024-03-02 to 2024-03-03" << int(R::Format) << QDate()
                                 << QDate();
    QTest::newRow("nothing before to") << " to 2024-03-02" << int(R::InvalidDate) << QDate() << QDate();
    QTest::newRow("blank before the date is not trimmed")
        << " 2024-03-01 to 2024-03-02" << int(R::InvalidDate) << QDate() << QDate();
    QTest::newRow("day first") << "01-03-2024 to 02-03-2024" << int(R::InvalidDate) << QDate() << QDate();
    QTest::newRow("end before start")
        << "2024-03-02 to 2024-03-01" << int(R::Order) << QDate(2024, 3, 2) << QDate(2024, 3, 1);
}

// Dates are checked only for None and Order, the two outcomes for which the data gives dates.
void TestHistoryRules::customRange()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    const HistoryPanel::CustomRange range = HistoryPanel::parseCustomRange(text);
    QCOMPARE(int(range.error), error);
    if (error == HistoryPanel::CustomRange::None || error == HistoryPanel::CustomRange::Order) {
        QCOMPARE(range.start, start);
        QCOMPARE(range.end, end);
    }
}

// Each bound is a server midnight turned into UTC. At +03:00, 3 March 00:00 is 2 March 21:00Z.
// Today, this week and this month all end at the next server midnight, 3 March 21:00Z. The week
// starts on Monday 26 February and the month on 1 March, which is 29 February 21:00Z. All asks
// from 0 to -1. A custom day ends at the midnight after its end date.
void TestHistoryRules::periodBounds_data()
{
    QTest::addColumn<HistoryPeriod>("period");
    QTest::addColumn<QString>("from"); // UTC, empty for 0
    QTest::addColumn<QString>("to");   // UTC, empty for -1
    // 2024-03-02 22:30 UTC is already Sunday 3 March, 01:30, on a +03:00 server.
    QTest::newRow("today is the server's day, not yesterday too")
        << HistoryPeriod(HistoryPeriod::Today) << "2024-03-02T21:00:00Z"
        << "2024-03-03T21:00:00Z";
    QTest::newRow("this week from the server's Monday")
        << HistoryPeriod(HistoryPeriod::ThisWeek) << "2024-02-25T21:00:00Z"
        << "2024-03-03T21:00:00Z";
    QTest::newRow("this month from the server's 1st")
        << HistoryPeriod(HistoryPeriod::ThisMonth) << "2024-02-29T21:00:00Z"
        << "2024-03-03T21:00:00Z";
    QTest::newRow("all") << HistoryPeriod(HistoryPeriod::All) << ""
                         << "";
    QTest::newRow("custom single day")
        << HistoryPeriod::custom(QDate(2024, 3, 1), QDate(2024, 3, 1)) << "2024-02-29T21:00:00Z"
        << "2024-03-01T21:00:00Z";
}

// At 22:30Z on 2 March the server clock already reads 01:30 on 3 March, so serverDate gives 3
// March. The request must hold exactly three keys: req_code 5, from and to.
// toVariant().toLongLong() reads each as a 64-bit integer.
void TestHistoryRules::periodBounds()
{
    QFETCH(HistoryPeriod, period);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const QTimeZone zone(3 * 3600);
    const qint64 now = QDateTime::fromString("2024-03-02T22:30:00Z", Qt::ISODate).toSecsSinceEpoch();
    const QDate today = HistoryPeriod::serverDate(now, zone);
    QCOMPARE(today, QDate(2024, 3, 3));
    const auto utc = [](const QString &text) {
        return text.isEmpty() ? qint64(0) : QDateTime::fromString(text, Qt::ISODate).toSecsSinceEpoch();
    };
    const QJsonObject request = period.request(today, zone);
    QCOMPARE(request.value("req_code").toInt(), 5);
    QCOMPARE(request.value("from").toVariant().toLongLong(), utc(from));
    QCOMPARE(request.value("to").toVariant().toLongLong(), to.isEmpty() ? qint64(-1) : utc(to));
    QCOMPARE(request.size(), 3);
}

// After the Open at 1000, the next Open comes at 6000, exactly 5000 ms later. The first refusal
// after an Open is Closed, and further ones up to 5999 are ClosedAgain. A time before the last
// Open (500 after 6000) opens again.
void TestHistoryRules::requestGate()
{
    // One request per 5 s; refusals between two requests are one burst.
    HistoryRequestGate gate(5000);
    const QList<QPair<qint64, HistoryRequestGate::Result>> clicks{
        {1000, HistoryRequestGate::Open},        {1500, HistoryRequestGate::Closed},
        {2000, HistoryRequestGate::ClosedAgain}, {5999, HistoryRequestGate::ClosedAgain},
        {6000, HistoryRequestGate::Open},        {6001, HistoryRequestGate::Closed},
        {500, HistoryRequestGate::Open}, // a clock set back opens the gate
    };
    for (const auto &click : clicks)
        QCOMPARE(gate.pass(click.first), click.second);
    // The last Open was at 500, so the wait at 1500 is 500 + 5000 - 1500 = 4000 ms, and at 5500 it
    // is 0.
    QCOMPARE(gate.waitMs(1500), qint64(4000));
    QCOMPARE(gate.waitMs(5500), qint64(0));
}

// Creates the application object and runs each private slot in declaration order, with each _data
// slot supplying the rows for the slot of the same name.
QTEST_MAIN(TestHistoryRules)
#include "TestHistoryRules.moc"
