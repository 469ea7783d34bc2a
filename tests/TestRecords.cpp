/*
 * Checks how the network records are built from server JSON. It covers the two number-reading
 * rules in JsonRead and the constructors of ticks, positions, pending orders, symbol settings and
 * candles, along with their comparison and profit helpers. Most tests are data-driven: each _data
 * slot adds rows of JSON text and expected values, and the matching slot fetches one row at a time
 * and compares a single result. The last test runs, for every record type, objects in which every
 * read key has a value of the wrong JSON type, and requires the same fields as a record built from
 * an empty object.
 */
#include "net/CandleStick.h"
#include "net/JsonRead.h"
#include "net/PendingOrder.h"
#include "net/Position.h"
#include "net/SymbolSetting.h"
#include "net/TickData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <functional>
#include <tuple>

namespace {
// Parses JSON text into an object; text that does not parse, or whose top level is not an object,
// gives an empty QJsonObject, so a typo in a test string shows up as all-default fields.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
} // namespace

class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void intRule_data();
    void intRule();
    void int64Rule_data();
    void int64Rule();
    void tickFromJson();
    void tickVolume_data();
    void tickVolume();
    void tickSameQuote();
    void positionPrice_data();
    void positionPrice();
    void positionSellIsCaseSensitive_data();
    void positionSellIsCaseSensitive();
    void positionProfit();
    void positionSameAsIgnoresLiveFields();
    void pendingOrderFromJson();
    void symbolSettingDefaults();
    void symbolSettingEquality();
    void candleFromJson();
    void wrongTypesNeverThrow_data();
    void wrongTypesNeverThrow();
};

// toInt takes only a JSON number that is whole and fits in int. The number 2147483647 is the
// largest int, so it reads, while 2147483648 is one past it and reads as 0. Fractions, strings,
// booleans, null and a missing key all read as 0, never as a rounded or converted value.
void TestRecords::intRule_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("expected");
    QTest::newRow("integer") << QByteArray(R"({"v": 12500})") << 12500;
    QTest::newRow("negative") << QByteArray(R"({"v": -7})") << -7;
    QTest::newRow("fraction") << QByteArray(R"({"v": 12500.5})") << 0;
    QTest::newRow("string") << QByteArray(R"({"v": "12500"})") << 0;
    QTest::newRow("above 32 bits") << QByteArray(R"({"v": 2147483648})") << 0;
    QTest::newRow("int max") << QByteArray(R"({"v": 2147483647})") << 2147483647;
    QTest::newRow("huge") << QByteArray(R"({"v": 1e300})") << 0;
    QTest::newRow("bool") << QByteArray(R"({"v": true})") << 0;
    QTest::newRow("null") << QByteArray(R"({"v": null})") << 0;
    QTest::newRow("missing") << QByteArray(R"({})") << 0;
}

void TestRecords::intRule()
{
    QFETCH(QByteArray, json);
    QFETCH(int, expected);
    QCOMPARE(JsonRead::toInt(QJsonDocument::fromJson(json).object(), QLatin1String("v")), expected);
}

// toInt64 is wider than toInt: it also accepts a string of decimal digits, and it rounds a
// fractional number to the nearest whole (.6 up, .4 down). Numbers outside the qint64 range, such
// as 1e300 or -1e19, read as 0 instead of saturating. A string with a fraction, such as "1.5", and
// an array also read as 0.
void TestRecords::int64Rule_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("number") << QByteArray(R"({"v": 1700000000})") << qint64(1700000000);
    QTest::newRow("decimal string") << QByteArray(R"({"v": "1700000000"})") << qint64(1700000000);
    QTest::newRow("fraction rounds up") << QByteArray(R"({"v": 1700000000.6})") << qint64(1700000001);
    QTest::newRow("fraction rounds down") << QByteArray(R"({"v": 1700000000.4})") << qint64(1700000000);
    QTest::newRow("beyond 32 bits") << QByteArray(R"({"v": 5000000000})") << qint64(5000000000);
    QTest::newRow("huge number") << QByteArray(R"({"v": 1e300})") << qint64(0);
    QTest::newRow("negative huge") << QByteArray(R"({"v": -1e19})") << qint64(0);
    QTest::newRow("text") << QByteArray(R"({"v": "abc"})") << qint64(0);
    QTest::newRow("fraction string") << QByteArray(R"({"v": "1.5"})") << qint64(0);
    QTest::newRow("array") << QByteArray(R"({"v": [1]})") << qint64(0);
    QTest::newRow("missing") << QByteArray(R"({})") << qint64(0);
}

void TestRecords::int64Rule()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, expected);
    QCOMPARE(JsonRead::toInt64(QJsonDocument::fromJson(json).object(), QLatin1String("v")), expected);
}

void TestRecords::tickFromJson()
{
    // Here server_time arrives as a string and still reads, through the int64 rule. The key
    // "extra" is not a field and is ignored.
    const TickData t(obj(R"({"symbol":"EURUSD","timestamp":1700000000,"server_time":"1700000005",
        "bid":1.1,"ask":1.1002,"volume":12500,"tm_ms":1700000000123,"digits":5,"min_vol":100,
        "max_vol":1000000,"step_vol":100,"bid_high":1.2,"bid_low":1.0,"ask_high":1.21,"ask_low":1.01,"extra":1})"));
    QCOMPARE(t.symbol, QStringLiteral("EURUSD"));
    QCOMPARE(t.timestamp, qint64(1700000000));
    QCOMPARE(t.server_time, qint64(1700000005));
    QCOMPARE(t.bid, 1.1);
    QCOMPARE(t.ask, 1.1002);
    // Unit counts become lots by dividing by 10000: 12500 gives 1.25, min_vol 100 gives 0.01, and
    // max_vol 1000000 gives 100.0.
    QCOMPARE(t.volume, 1.25);
    QCOMPARE(t.tm_ms, qint64(1700000000123));
    QCOMPARE(t.digits, 5);
    QCOMPARE(t.min_vol, 0.01);
    QCOMPARE(t.max_vol, 100.0);
    QCOMPARE(t.step_vol, 0.01);
    QCOMPARE(t.bid_high, 1.2);
    QCOMPARE(t.bid_low, 1.0);
    QCOMPARE(t.ask_high, 1.21);
    QCOMPARE(t.ask_low, 1.01);

    // A default-constructed tick has an empty symbol and zero numbers, which is the baseline the
    // JSON constructor must also give for absent keys.
    const TickData empty;
    QVERIFY(empty.symbol.isEmpty());
    QCOMPARE(empty.bid, 0.0);
    QCOMPARE(empty.timestamp, qint64(0));
}

// Tick, position and pending order share one volume conversion, and tickVolume checks all three on
// the same object. The units go through the int rule first, so 12500.5 and "12500" give 0.0, not
// 1.25. A negative count keeps its sign: -100 gives -0.01.
void TestRecords::tickVolume_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("lots");
    QTest::newRow("12500 units") << QByteArray(R"({"volume":12500})") << 1.25;
    QTest::newRow("fractional units") << QByteArray(R"({"volume":12500.5})") << 0.0;
    QTest::newRow("string units") << QByteArray(R"({"volume":"12500"})") << 0.0;
    QTest::newRow("negative units") << QByteArray(R"({"volume":-100})") << -0.01;
}

void TestRecords::tickVolume()
{
    QFETCH(QByteArray, json);
    QFETCH(double, lots);
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    QCOMPARE(TickData(o).volume, lots);
    QCOMPARE(Position(o).volume, lots);
    QCOMPARE(PendingOrder(o).volume, lots);
}

void TestRecords::tickSameQuote()
{
    TickData a(obj(R"({"symbol":"EURUSD","bid":1.1,"ask":1.2,"digits":5,"timestamp":1})"));
    TickData b = a;
    b.timestamp = 2;
    b.volume = 3;
    QVERIFY(a.sameQuote(b));
    b.ask = 1.2000001;
    QVERIFY(!a.sameQuote(b));
}

// When price_o is present it replaces price, even if it holds a string, which then reads as 0.0.
// price is used only when price_o is absent.
void TestRecords::positionPrice_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("price");
    QTest::newRow("price and price_o: price_o wins") << QByteArray(R"({"price":1.1,"price_o":1.2})") << 1.2;
    QTest::newRow("price only") << QByteArray(R"({"price":1.1})") << 1.1;
    QTest::newRow("price_o only") << QByteArray(R"({"price_o":1.3})") << 1.3;
    QTest::newRow("neither") << QByteArray(R"({})") << 0.0;
    QTest::newRow("price_o wrong type overrides") << QByteArray(R"({"price":1.1,"price_o":"x"})") << 0.0;
}

void TestRecords::positionPrice()
{
    QFETCH(QByteArray, json);
    QFETCH(double, price);
    const Position p(QJsonDocument::fromJson(json).object());
    QCOMPARE(p.price, price);
    // price_c and current_price are not filled from price or price_o, so they stay 0.0 when their
    // own keys are absent.
    QCOMPARE(p.price_c, 0.0);
    QCOMPARE(p.current_price, 0.0);
}

// isSell is true only for the exact string "sell". Any other text, including "Sell" and the empty
// string, makes the position a buy.
void TestRecords::positionSellIsCaseSensitive_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("sell");
    QTest::newRow("sell") << "sell" << true;
    QTest::newRow("Sell counts as buy") << "Sell" << false;
    QTest::newRow("buy") << "buy" << false;
    QTest::newRow("empty counts as buy") << "" << false;
}

void TestRecords::positionSellIsCaseSensitive()
{
    QFETCH(QString, type);
    QFETCH(bool, sell);
    QJsonObject o;
    o.insert("type", type);
    QCOMPARE(Position(o).isSell(), sell);
}

// A worked example of profitAt: volume 1000 units is 0.1 lots, so a move from 1.1 to 1.1010 gives
// 0.001 × 100000 × 0.1 × r_profit 1 = 10. A sell gets the opposite sign, -10. With r_profit 0.5, a
// fall to 1.0990 makes the sell earn 0.001 × 10000 × 0.5 = 5.
void TestRecords::positionProfit()
{
    Position buy(obj(R"({"type":"buy","price":1.1,"csize":100000,"volume":1000,"r_profit":1})"));
    QVERIFY(qAbs(buy.profitAt(1.1010) - 10.0) < 1e-9);
    Position sell = buy;
    sell.type = QStringLiteral("sell");
    QVERIFY(qAbs(sell.profitAt(1.1010) + 10.0) < 1e-9);
    sell.r_profit = 0.5;
    QVERIFY(qAbs(sell.profitAt(1.0990) - 5.0) < 1e-9);
}

// sameAs ignores profit and current_price, which change with every quote, but a change to sl makes
// the positions differ.
void TestRecords::positionSameAsIgnoresLiveFields()
{
    Position a(obj(R"({"ticket":5,"symbol":"EURUSD","type":"buy","price":1.1,"profit":3})"));
    Position b = a;
    b.profit = 99;
    b.current_price = 1.5;
    QVERIFY(a.sameAs(b));
    b.sl = 1.0;
    QVERIFY(!a.sameAs(b));
}

void TestRecords::pendingOrderFromJson()
{
    // login arrives as the string "42" and reads through the int64 rule. volume 500 units becomes
    // 0.05 lots.
    const PendingOrder o(obj(R"({"login":"42","ticket":7,"symbol":"XAUUSD","type":4,"volume":500,
        "price":2000.5,"s_price":1999,"sl":1990,"tp":2100,"time":1700000000,"digits":2})"));
    QCOMPARE(o.login, qint64(42));
    QCOMPARE(o.ticket, qint64(7));
    QCOMPARE(o.type, 4);
    QCOMPARE(o.volume, 0.05);
    QCOMPARE(o.price, 2000.5);
    QCOMPARE(o.s_price, 1999.0);
    QCOMPARE(o.digits, 2);
    // type is read with the int rule, so the string "4" gives 0 where the number 4 gives 4.
    QCOMPARE(PendingOrder(obj(R"({"type":"4"})")).type, 0);
}

// The volume defaults of 100, 100000 and 100 and the c_size of 100000 belong only to the default
// constructor. The JSON constructor leaves missing keys at 0, yet shown stays true in both.
void TestRecords::symbolSettingDefaults()
{
    const SymbolSetting def;
    QCOMPARE(def.min_vol, qint64(100));
    QCOMPARE(def.max_vol, qint64(100000));
    QCOMPARE(def.step_vol, qint64(100));
    QCOMPARE(def.c_size, 100000.0);
    QVERIFY(def.shown);

    const SymbolSetting fromJson(obj(R"({"symbol":"EURUSD","digits":5})"));
    QCOMPARE(fromJson.min_vol, qint64(0));
    QCOMPARE(fromJson.max_vol, qint64(0));
    QCOMPARE(fromJson.step_vol, qint64(0));
    QCOMPARE(fromJson.c_size, 0.0);
    QVERIFY(fromJson.shown);

    // min_vol as the string "100" still reads, since the volume fields of a symbol setting use the
    // int64 rule and stay in units, not lots.
    const SymbolSetting full(obj(R"({"symbol":"USDJPY","desc":"US Dollar vs Yen","digits":3,
        "c_size":100000,"min_vol":"100","max_vol":500000,"step_vol":100,"path":"Forex\\Majors"})"));
    QCOMPARE(full.desc, QStringLiteral("US Dollar vs Yen"));
    QCOMPARE(full.min_vol, qint64(100));
    QCOMPARE(full.max_vol, qint64(500000));
    QCOMPARE(full.path, QStringLiteral("Forex\\Majors"));
}

// Equality ignores shown, a display flag, but compares desc.
void TestRecords::symbolSettingEquality()
{
    SymbolSetting a(obj(R"({"symbol":"EURUSD","digits":5,"desc":"Euro"})"));
    SymbolSetting b = a;
    b.shown = false;
    QVERIFY(a == b);
    b.desc = QStringLiteral("Euro vs Dollar");
    QVERIFY(a != b);
}

void TestRecords::candleFromJson()
{
    // datetime fills timestamp and accepts a string through the int64 rule. The price fields take
    // only JSON numbers, so close given as "1.5" reads as 0.0.
    const CandleStick c(obj(R"({"datetime":"1700000040","open":1,"high":2,"low":0.5,"close":"1.5"})"));
    QCOMPARE(c.timestamp, qint64(1700000040));
    QCOMPARE(c.open, 1.0);
    QCOMPARE(c.high, 2.0);
    QCOMPARE(c.low, 0.5);
    QCOMPARE(c.close, 0.0);
}

namespace {

// The keys each record reads, by the JSON type it expects, and every field it fills from them.
struct RecordReader
{
    QStringList numberKeys;
    QStringList textKeys;
    // Builds the record from an object and returns its fields in a fixed order, so two results can
    // be compared element by element.
    std::function<QVariantList(const QJsonObject &)> fields;
};

// Any name other than the four listed falls through to the candle reader, so a misspelt record
// name in the data rows silently tests candles.
RecordReader readerFor(const QString &record)
{
    if (record == QLatin1String("tick"))
        return {{"timestamp", "server_time", "bid", "ask", "volume", "tm_ms", "digits", "min_vol", "max_vol",
                 "step_vol", "bid_high", "bid_low", "ask_high", "ask_low"},
                {"symbol"},
                [](const QJsonObject &o) {
                    const TickData t(o);
                    return QVariantList{t.symbol,   t.timestamp, t.server_time, t.bid,      t.ask,
                                        t.volume,   t.tm_ms,     t.digits,      t.min_vol,  t.max_vol,
                                        t.step_vol, t.bid_high,  t.bid_low,     t.ask_high, t.ask_low};
                }};
    if (record == QLatin1String("position"))
        return {{"login", "ticket", "volume", "price", "price_o", "price_c", "sl", "tp", "profit", "csize",
                 "time", "time_c", "r_profit", "swap", "fee", "digits"},
                {"symbol", "type"},
                [](const QJsonObject &o) {
                    const Position p(o);
                    return QVariantList{p.login,   p.ticket,   p.symbol, p.type,   p.volume, p.price,
                                        p.price_c, p.sl,       p.tp,     p.profit, p.csize,  p.time,
                                        p.time_c,  p.r_profit, p.swap,   p.fee,    p.digits};
                }};
    if (record == QLatin1String("pending order"))
        return {{"login", "ticket", "type", "volume", "price", "s_price", "sl", "tp", "time", "digits"},
                {"symbol"},
                [](const QJsonObject &o) {
                    const PendingOrder p(o);
                    return QVariantList{p.login,   p.ticket, p.symbol, p.type, p.volume, p.price,
                                        p.s_price, p.sl,     p.tp,     p.time, p.digits};
                }};
    if (record == QLatin1String("symbol setting"))
        return {{"digits", "min_vol", "max_vol", "step_vol", "c_size"},
                {"symbol", "desc", "path"},
                [](const QJsonObject &o) {
                    const SymbolSetting s(o);
                    return QVariantList{s.symbol,  s.desc,     s.digits, s.min_vol,
                                        s.max_vol, s.step_vol, s.c_size, s.path};
                }};
    return {{"datetime", "open", "high", "low", "close"}, {}, [](const QJsonObject &o) {
                const CandleStick c(o);
                return QVariantList{c.timestamp, c.open, c.high, c.low, c.close};
            }};
}

// Every number key gets the same value, and every text key gets the same value.
QJsonObject withValues(const RecordReader &reader, const QJsonValue &number, const QJsonValue &text)
{
    QJsonObject o;
    for (const QString &key : reader.numberKeys)
        o.insert(key, number);
    for (const QString &key : reader.textKeys)
        o.insert(key, text);
    return o;
}

} // namespace

// Five record types times five kinds of wrong value gives 25 rows, each named "record: kind".
void TestRecords::wrongTypesNeverThrow_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QJsonValue>("forNumbers");
    QTest::addColumn<QJsonValue>("forTexts");
    const QList<std::tuple<const char *, QJsonValue, QJsonValue>> kinds = {
        {"numbers as text, texts as numbers", QJsonValue("1.5"), QJsonValue(7)},
        {"objects", QJsonValue(QJsonObject{{"v", 1}}), QJsonValue(QJsonObject{{"v", "x"}})},
        {"arrays", QJsonValue(QJsonArray{1}), QJsonValue(QJsonArray{"x"})},
        {"booleans", QJsonValue(true), QJsonValue(true)},
        {"nulls", QJsonValue(QJsonValue::Null), QJsonValue(QJsonValue::Null)},
    };
    for (const char *record : {"tick", "position", "pending order", "symbol setting", "candle"}) {
        for (const auto &kind : kinds)
            QTest::addRow("%s: %s", record, std::get<0>(kind))
                << record << std::get<1>(kind) << std::get<2>(kind);
    }
}

// Every key a record reads, present with a value of the wrong JSON type, reads as if it were absent.
void TestRecords::wrongTypesNeverThrow()
{
    QFETCH(QString, record);
    QFETCH(QJsonValue, forNumbers);
    QFETCH(QJsonValue, forTexts);
    const RecordReader reader = readerFor(record);
    // Fields built from an empty object, the result every wrong-typed input must reproduce.
    const QVariantList absent = reader.fields(QJsonObject());

    // The keys are the ones read: right types change every field.
    const QVariantList right = reader.fields(withValues(reader, QJsonValue(7), QJsonValue("T")));
    QCOMPARE(right.size(), absent.size());
    for (int i = 0; i < right.size(); ++i)
        QVERIFY2(right.at(i) != absent.at(i), qPrintable(QStringLiteral("field %1 is not read").arg(i)));

    // Strings for number keys ("1.5" fails both rules), objects, arrays, booleans and nulls must
    // all leave every field at its absent value rather than being converted.
    QCOMPARE(reader.fields(withValues(reader, forNumbers, forTexts)), absent);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "TestRecords.moc"
