// Trades the server ends on its own, read from a history answer: which of the
// tickets that left the tables are told, and in which words.
#include "app/TradeEvents.h"
#include "data/PositionDataStore.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Builds one deal of a history answer. Symbol and digits are fixed, so the expected texts differ
// only in ticket, price and profit.
QJsonObject deal(qint64 ticket, qint64 position, qint64 order, int entry, const QString &comment,
                 double price, double profit)
{
    return QJsonObject{{"ticket", ticket}, {"position", position}, {"order", order},
                       {"entry", entry},   {"comment", comment},   {"symbol", "EURUSD"},
                       {"price", price},   {"profit", profit},     {"digits", 5}};
}

// Builds one history order with the given state; the meaning of each state used is listed above
// history().
QJsonObject order(qint64 ticket, int state, double price)
{
    return QJsonObject{
        {"ticket", ticket}, {"state", state}, {"symbol", "EURUSD"}, {"price", price}, {"digits", 5}};
}

// Positions 11 (SL), 12 (TP), 13 (SO), 14 (closed on our request), 15 (still open as far as
// the answer knows); orders 21 (filled at 1.10520 though placed at 1.10500), 22 (expired),
// 23 (cancelled), 24 (placed).
QJsonObject history()
{
    // Deal 101 opens position 11 and deal 102 closes it with the SL comment; deal 105 closes
    // position 14 with no comment. Deal 106 belongs to order 21 and carries 1.10520, which the
    // fill notice must use instead of the order's 1.105.
    const QJsonArray deals{
        deal(101, 11, 91, 0, "", 1.1, 0),         deal(102, 11, 92, 1, "SL", 1.09500, -50),
        deal(103, 12, 93, 1, "TP", 1.11000, 100), deal(104, 13, 94, 1, "SO", 1.05000, -4200.5),
        deal(105, 14, 95, 1, "", 1.10100, 10),    deal(106, 21, 21, 0, "", 1.10520, 0)};
    const QJsonArray orders{order(21, 4, 1.105), order(22, 6, 1.09), order(23, 2, 1.08), order(24, 1, 1.07)};
    // The answer holds no open positions, so a ticket that no deal or order settles stays waiting.
    return QJsonObject{{"res_code", 5}, {"positions", QJsonArray()}, {"orders", orders}, {"deals", deals}};
}

} // namespace

// Resolves single tickets against one fixed history answer, bounds hostile input, and checks which
// disappearances TradeEvents treats as its own closes.
class TestTradeEvents : public QObject
{
    Q_OBJECT
private slots:
    // The C locale fixes the decimal point, so prices and profits compare as 1.09500 and -4200.50.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void serverEndedTradesAreTold_data();
    void serverEndedTradesAreTold();
    void hostileAnswerIsBounded();
    void onlyOurClosesGoUnasked_data();
    void onlyOurClosesGoUnasked();
};

void TestTradeEvents::serverEndedTradesAreTold_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("order");
    QTest::addColumn<QString>("told"); // empty: nothing
    QTest::addColumn<bool>("settled");

    QTest::newRow("stop loss") << qint64(11) << qint64(0)
                               << "Position #11 EURUSD closed by stop loss at 1.09500, profit -50.00" << true;
    QTest::newRow("take profit") << qint64(12) << qint64(0)
                                 << "Position #12 EURUSD closed by take profit at 1.11000, profit 100.00"
                                 << true;
    QTest::newRow("stop out") << qint64(13) << qint64(0)
                              << "Position #13 EURUSD closed by stop out at 1.05000, profit -4200.50" << true;
    QTest::newRow("closed on request: settled, not told") << qint64(14) << qint64(0) << QString() << true;
    QTest::newRow("not in the answer: still waiting") << qint64(15) << qint64(0) << QString() << false;
    QTest::newRow("order filled at its deal's price")
        << qint64(0) << qint64(21) << "Order #21 filled at 1.10520" << true;
    QTest::newRow("order expired") << qint64(0) << qint64(22) << "Order #22 expired" << true;
    QTest::newRow("order cancelled: settled, not told") << qint64(0) << qint64(23) << QString() << true;
    QTest::newRow("order still placed: waiting") << qint64(0) << qint64(24) << QString() << false;
}

void TestTradeEvents::serverEndedTradesAreTold()
{
    QFETCH(qint64, position);
    QFETCH(qint64, order);
    QFETCH(QString, told);
    QFETCH(bool, settled);
    // Each row puts one ticket into one set. resolve removes the tickets it settles, so both sets
    // end up empty only when that ticket was settled.
    QSet<qint64> positions, orders;
    if (position)
        positions.insert(position);
    if (order)
        orders.insert(order);
    const QList<TradeEvents::Event> events = TradeEvents::resolve(history(), &positions, &orders);
    // Tickets closed on request or cancelled are settled without an event, and waiting tickets
    // give none either.
    QCOMPARE(events.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QCOMPARE(TradeEvents::logText(events.first()), told);
        // Untranslated, the notice says the same.
        QCOMPARE(TradeEvents::noticeText(events.first()), told);
    }
    QCOMPARE(positions.isEmpty() && orders.isEmpty(), settled);
}

void TestTradeEvents::hostileAnswerIsBounded()
{
    // A NaN price and a profit of 1e308; below, a symbol of a control character plus 100 letters,
    // and 400 digits.
    QJsonObject bad = deal(1, 11, 2, 1, "SL", std::nan(""), 1e308);
    bad.insert("symbol", QString(QString(QChar(7)) + QString(100, 'X')));
    bad.insert("digits", 400);
    QSet<qint64> positions{11}, orders;
    // orders given as text rather than an array must not stop the deal from being read.
    const QList<TradeEvents::Event> events = TradeEvents::resolve(
        QJsonObject{{"deals", QJsonArray{bad}}, {"orders", "not a list"}}, &positions, &orders);
    QCOMPARE(events.size(), 1);
    const TradeEvents::Event &event = events.first();
    // The 101-character symbol is cut to 32, and its leading control character shows as '?'.
    QCOMPARE(event.symbol.size(), 32);
    QVERIFY(event.symbol.startsWith('?'));
    // Digits out of range fall back to 5, and the NaN price becomes 0.0.
    QCOMPARE(event.digits, 5);
    QCOMPARE(event.price, 0.0);
}

void TestTradeEvents::onlyOurClosesGoUnasked_data()
{
    QTest::addColumn<int>("answeredType");  // -1: no answer of ours
    QTest::addColumn<bool>("partialFirst"); // the close left the position open once
    QTest::addColumn<bool>("asked");
    QTest::newRow("gone without a request") << -1 << false << true;
    QTest::newRow("closed by us") << 4 << false << false;
    QTest::newRow("closed by us against another") << 10 << false << false;
    QTest::newRow("stops modified by us, then gone") << 2 << false << true;
    QTest::newRow("partly closed by us, then gone") << 4 << true << true;
}

void TestTradeEvents::onlyOurClosesGoUnasked()
{
    QFETCH(int, answeredType);
    QFETCH(bool, partialFirst);
    QFETCH(bool, asked);
    // A buy of ticket 11. The same object is pushed again when a row wants the position still open
    // after the answer.
    const QJsonObject position{{"ticket", 11},   {"symbol", "EURUSD"}, {"type", "buy"},
                               {"volume", 2000}, {"price_o", 1.1},     {"digits", 5}};
    PositionDataStore store;
    TradeEvents events(&store);
    store.setOpenPositions(QJsonArray{position});
    // The first snapshot records ticket 11 as open.
    events.onPositionsChanged();
    // Answers a request of the row's type as a success for ticket 11.
    if (answeredType >= 0)
        events.onTradeResponse(QJsonObject{{"status", 10009}, {"type", answeredType}, {"order", 11}});
    // The position outlives the answer once, so that close was partial and its later disappearance
    // is not counted as ours.
    if (partialFirst) {
        store.setOpenPositions(QJsonArray{position});
        events.onPositionsChanged();
    }
    store.setOpenPositions(QJsonArray());
    events.onPositionsChanged();
    // asked means ticket 11 is left waiting for the history answer to tell how it ended.
    QCOMPARE(events.waitingPositions().contains(11), asked);
}

QTEST_GUILESS_MAIN(TestTradeEvents)
#include "TestTradeEvents.moc"
