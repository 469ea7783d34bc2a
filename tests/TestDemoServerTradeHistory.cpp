/*
 * Builds one account's trade history on a single shared demo server, then checks what history
 * requests (code 5) return. initTestCase creates the account and trades on three days, moving the
 * server clock forward between them. It saves the key times of that timeline, corrected to the
 * times the history itself records. After that the test slots only read history through history(),
 * so they share the account without changing it. answerHoldsTheNewestRecords uses its own server,
 * whose database is filled directly through SQL while the server is stopped. trade() and history()
 * fill in the request code and login and send through the one client.
 */
#include "tests/DemoServerClient.h"
#include "tests/DemoServerControl.h"
#include "tests/DemoServerProcess.h"

#include <QJsonArray>
#include <QLibraryInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

// Trade history (code 5): closed positions, orders of every state and deals within [from, to).
// The server clock is moved on between three sessions of trading, two days apart.
class TestDemoServerTradeHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everythingWithZeroAndMinusOne();
    void elementsCarryEveryKey();
    void windows_data();
    void windows();
    void otherAccountsStayOut();
    void answerHoldsTheNewestRecords();

private:
    // Asks for code 5 history of the test account for [from, to); -1 or 0 as "to" leaves the end
    // open.
    QJsonObject history(qint64 from, qint64 to);
    // Adds the request code 4 and the test account's login to the given fields, replacing any the
    // caller set.
    QJsonObject trade(QJsonObject request);

    std::unique_ptr<DemoServerProcess> m_server;
    std::unique_ptr<DemoServerControl> m_control;
    DemoServerClient m_client;
    DemoServerControl::Account m_account;
    // Server time from the login answer, within a couple of seconds of the deposit deal.
    qint64 m_created = 0;  // the deposit
    qint64 m_firstDay = 0; // open, close, cancel, reject
    // Starts as the close answer's server_time; initTestCase then replaces it with the position's
    // recorded close time.
    qint64 m_closedAt = 0;
    qint64 m_secondDay = 0; // an open position and a placed order
    // Order ticket of the first day's market order; it is also the ticket of the closed position
    // in the history.
    qint64 m_closedTicket = 0;
};

void TestDemoServerTradeHistory::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_server = std::make_unique<DemoServerProcess>();
    QVERIFY(m_server->start());
    m_control = std::make_unique<DemoServerControl>(*m_server);
    // The first buy opens at the held ask, 1.20010.
    QVERIFY(m_control->holdPrice("EURUSD", 1.20000, 1.20010));
    // 5000 is the deposit that everythingWithZeroAndMinusOne finds as the first deal.
    m_account = m_control->createAccount(5000, 100);
    QVERIFY(m_account.login);
    QVERIFY(m_client.open(m_server->tradeUrl()));
    m_client.setKeepPrices(false);
    const QJsonObject login = m_client.login(m_account.login, m_account.master);
    QCOMPARE(login.value("state").toInt(), 1);
    m_created = login.value("server_time").toVariant().toLongLong();

    // Two days after creation, so the creation-day window sees the deposit only.
    QVERIFY(m_control->advanceClock(2 * 86400));
    const QJsonObject opened =
        trade({{"type", 0}, {"order_type", 0}, {"symbol", "EURUSD"}, {"volume", 1000}});
    QCOMPARE(opened.value("status").toInt(), 10009);
    m_firstDay = opened.value("server_time").toVariant().toLongLong();
    m_closedTicket = opened.value("order").toVariant().toLongLong();
    // A minute between the steps, so every window edge falls between two of them.
    QVERIFY(m_control->advanceClock(60));
    // The bid moves to 1.20100 before the close, giving the closed position a profit of 9.0.
    QVERIFY(m_control->holdPrice("EURUSD", 1.20100, 1.20110));
    // Closes the position opened just before by its ticket.
    const QJsonObject closed = trade({{"type", 4}, {"order_id", m_closedTicket}});
    QCOMPARE(closed.value("status").toInt(), 10009);
    m_closedAt = closed.value("server_time").toVariant().toLongLong();
    QVERIFY(m_control->advanceClock(60));
    const QJsonObject placed = trade({{"type", 0},
                                      {"order_type", 2},
                                      {"symbol", "EURUSD"},
                                      {"volume", 1000},
                                      {"price", 1.19},
                                      {"t_time", 0}});
    // Cancels the pending order just placed, using its ticket. Together with the next order this
    // makes the first day's open, close, cancel and reject.
    QCOMPARE(trade({{"type", 3}, {"order_id", placed.value("order")}}).value("status").toInt(), 10009);
    // A volume far beyond the account's money, expected to give 10019 instead of 10009; the
    // history later lists it as the rejected order.
    QCOMPARE(trade({{"type", 0}, {"order_type", 0}, {"symbol", "EURUSD"}, {"volume", 1000000}})
                 .value("status")
                 .toInt(),
             10019);

    QVERIFY(m_control->advanceClock(2 * 86400));
    // The second day's market order with volume 200 stays open, so it adds an order and a deal but
    // no closed position.
    const QJsonObject later = trade({{"type", 0}, {"order_type", 1}, {"symbol", "EURUSD"}, {"volume", 200}});
    QCOMPARE(later.value("status").toInt(), 10009);
    m_secondDay = later.value("server_time").toVariant().toLongLong();
    // Left placed at 1.1; it is the order counted as still placed.
    QCOMPARE(trade({{"type", 0}, {"order_type", 5}, {"symbol", "EURUSD"}, {"volume", 100}, {"price", 1.1}})
                 .value("status")
                 .toInt(),
             10009);
    // Guarantees the "between the trading days" window, firstDay + 1 day to secondDay − 1 day, is
    // not reversed.
    QVERIFY(m_secondDay - m_firstDay >= 2 * 86400);
    // The close as the history records it: the answer's server_time is read when the
    // answer is built and can already be a second later.
    const QJsonObject all = history(0, -1);
    const QJsonArray closedPositions = all.value("positions").toArray();
    QCOMPARE(closedPositions.size(), 1);
    const qint64 recordedClose = closedPositions.first().toObject().value("time_c").toVariant().toLongLong();
    QVERIFY(recordedClose <= m_closedAt && m_closedAt - recordedClose <= 2);
    m_closedAt = recordedClose;
    // The same for the second day's market order.
    const qint64 laterTicket = later.value("order").toVariant().toLongLong();
    qint64 recordedLater = 0;
    for (const QJsonValue &o : all.value("orders").toArray())
        if (o.toObject().value("ticket").toVariant().toLongLong() == laterTicket)
            recordedLater = o.toObject().value("time").toVariant().toLongLong();
    // Only the second day's market order is looked up by ticket. Its recorded time may trail the
    // answer by up to 2 seconds, the same rule as for the close.
    QVERIFY(recordedLater <= m_secondDay && m_secondDay - recordedLater <= 2);
    m_secondDay = recordedLater;
}

void TestDemoServerTradeHistory::cleanupTestCase()
{
    m_client.close();
    // Stop must report exit code 0 for the shared server.
    QCOMPARE(m_server->stop(), 0);
}

QJsonObject TestDemoServerTradeHistory::history(qint64 from, qint64 to)
{
    return m_client.request(
        QJsonObject{{"req_code", 5}, {"from", from}, {"to", to}, {"login", m_account.login}}, 5);
}

QJsonObject TestDemoServerTradeHistory::trade(QJsonObject request)
{
    request.insert("req_code", 4);
    request.insert("login", m_account.login);
    return m_client.request(request, 7);
}

void TestDemoServerTradeHistory::everythingWithZeroAndMinusOne()
{
    const QJsonObject all = history(0, -1);
    const QJsonArray positions = all.value("positions").toArray();
    const QJsonArray orders = all.value("orders").toArray();
    const QJsonArray deals = all.value("deals").toArray();
    // The position opened on the second day is still open, so it does not appear.
    QCOMPARE(positions.size(), 1); // closed ones only
    QCOMPARE(positions.first().toObject().value("ticket").toVariant().toLongLong(), m_closedTicket);
    // (1.20100 - 1.20010) × 100000 × 0.10
    QCOMPARE(positions.first().toObject().value("profit").toDouble(), 9.0);

    QMap<int, int> states;
    for (const QJsonValue &o : orders)
        ++states[o.toObject().value("state").toInt()];
    // Six orders in all, counted by state.
    QCOMPARE(states.value(4), 3); // two market orders and the close
    QCOMPARE(states.value(2), 1); // canceled
    QCOMPARE(states.value(5), 1); // rejected for want of money
    QCOMPARE(states.value(1), 1); // still placed

    // Deposit, the first day's open and close, and the second day's market order; the cancelled,
    // rejected and placed orders add no deal.
    QCOMPARE(deals.size(), 4);
    const QJsonObject deposit = deals.first().toObject();
    QCOMPARE(deposit.value("type").toInt(), 2);
    QCOMPARE(deposit.value("profit").toDouble(), 5000.0);
    QCOMPARE(deposit.value("comment").toString(), QStringLiteral("Deposit"));
    QVERIFY(qAbs(deposit.value("time").toVariant().toLongLong() - m_created) <= 2);
    // Deals must come in non-decreasing time order.
    qint64 previous = 0;
    for (const QJsonValue &d : deals) {
        const qint64 time = d.toObject().value("time").toVariant().toLongLong();
        QVERIFY(time >= previous);
        previous = time;
    }
    // 0 as "to" means everything too.
    QCOMPARE(history(0, 0).value("deals").toArray().size(), 4);
}

void TestDemoServerTradeHistory::elementsCarryEveryKey()
{
    const QJsonObject all = history(0, -1);
    const QJsonObject position = all.value("positions").toArray().first().toObject();
    // Every numeric field must be a JSON number, not a string or null.
    for (const char *key : {"ticket", "time", "time_c", "digits", "volume", "price_o", "price_c", "profit",
                            "swap", "commission", "sl", "tp"})
        QVERIFY2(position.value(QLatin1String(key)).isDouble(), key);
    QVERIFY(position.value("symbol").isString());
    // A position's type is the text "buy", while an order's type is a number from 0 to 7.
    QCOMPARE(position.value("type").toString(), QStringLiteral("buy"));
    QCOMPARE(position.value("volume").toInt(), 1000);
    QCOMPARE(position.value("digits").toInt(), 5);
    for (const QJsonValue &v : all.value("orders").toArray()) {
        const QJsonObject order = v.toObject();
        for (const char *key :
             {"ticket", "type", "time", "volume", "price", "s_price", "state", "sl", "tp", "digits"})
            QVERIFY2(order.value(QLatin1String(key)).isDouble(), key);
        QVERIFY(order.value("symbol").isString());
        QVERIFY(order.value("type").toInt() >= 0 && order.value("type").toInt() <= 7);
    }
    for (const QJsonValue &v : all.value("deals").toArray()) {
        const QJsonObject deal = v.toObject();
        for (const char *key : {"ticket", "type", "time", "order", "digits", "volume", "price", "profit",
                                "swap", "fee", "commission"})
            QVERIFY2(deal.value(QLatin1String(key)).isDouble(), key);
        QVERIFY(deal.value("symbol").isString());
        QVERIFY(deal.value("comment").isString());
    }
}

// Each row picks a window from a mark plus an offset in seconds, and the counts of positions,
// orders and deals it must hold.
void TestDemoServerTradeHistory::windows_data()
{
    QTest::addColumn<int>("fromMark");
    QTest::addColumn<qint64>("fromOffset");
    QTest::addColumn<int>("toMark"); // -1: the open end
    QTest::addColumn<qint64>("toOffset");
    QTest::addColumn<int>("positions");
    QTest::addColumn<int>("orders");
    QTest::addColumn<int>("deals");
    // Marks: 0 account created, 1 first trading day (open), 2 the close a minute later, 3 second
    // trading day. The cancelled and the rejected order come a minute after the close.
    QTest::newRow("the creation day: the deposit only") << 0 << qint64(-60) << 0 << qint64(60) << 0 << 0 << 1;
    // From firstDay − 60 to firstDay + 3600 takes in the open, the close at +60 and the cancelled
    // and rejected orders at +120. That is 4 orders, 2 deals and the 1 closed position.
    QTest::newRow("the first trading day") << 1 << qint64(-60) << 1 << qint64(3600) << 1 << 4 << 2;
    // From secondDay on: the market sell and the placed order are 2 orders, with the sell's 1
    // deal. The open position is not counted.
    QTest::newRow("from the second trading day on") << 3 << qint64(0) << -1 << qint64(0) << 0 << 2 << 1;
    // "to" equals the close time and the end is excluded, so only the opening order and its deal
    // remain.
    QTest::newRow("up to the close, excluded") << 1 << qint64(-60) << 2 << qint64(0) << 0 << 1 << 1;
    // [closedAt, closedAt + 1) holds just the close: its order, its deal and the position, which
    // is counted by close time.
    QTest::newRow("from the close, included") << 2 << qint64(0) << 2 << qint64(1) << 1 << 1 << 1;
    QTest::newRow("after everything") << 3 << qint64(3600) << -1 << qint64(0) << 0 << 0 << 0;
    // One day after firstDay to one day before secondDay holds nothing, since the two trading days
    // are at least two days apart.
    QTest::newRow("between the trading days") << 1 << qint64(86400) << 3 << qint64(-86400) << 0 << 0 << 0;
}

void TestDemoServerTradeHistory::windows()
{
    QFETCH(int, fromMark);
    QFETCH(qint64, fromOffset);
    QFETCH(int, toMark);
    QFETCH(qint64, toOffset);
    QFETCH(int, positions);
    QFETCH(int, orders);
    QFETCH(int, deals);
    const qint64 marks[] = {m_created, m_firstDay, m_closedAt, m_secondDay};
    const qint64 from = marks[fromMark] + fromOffset;
    // A negative toMark sends -1, the open end, and ignores the offset.
    const qint64 to = toMark < 0 ? -1 : marks[toMark] + toOffset;
    // Orders count by their placing time, deals by their own time, positions by their close.
    const QJsonObject answer = history(from, to);
    QCOMPARE(answer.value("positions").toArray().size(), positions);
    QCOMPARE(answer.value("orders").toArray().size(), orders);
    QCOMPARE(answer.value("deals").toArray().size(), deals);
}

void TestDemoServerTradeHistory::otherAccountsStayOut()
{
    DemoServerClient other;
    QVERIFY(other.open(m_server->tradeUrl()));
    QCOMPARE(other.login(50001, QStringLiteral("Master1")).value("state").toInt(), 1);
    // The seeded account 50001 asks for its own full history on the same server.
    const QJsonObject answer =
        other.request(QJsonObject{{"req_code", 5}, {"from", 0}, {"to", -1}, {"login", 50001}}, 5);
    for (const QJsonValue &d : answer.value("deals").toArray())
        QVERIFY(d.toObject().value("ticket").toVariant().toLongLong() != m_closedTicket);
    QCOMPARE(answer.value("positions").toArray().size(), 0);
    // Its own deposit is there.
    QCOMPARE(answer.value("deals").toArray().size(), 1);
    // Its only deal is its own deposit of 10000.
    QCOMPARE(answer.value("deals").toArray().first().toObject().value("profit").toDouble(), 10000.0);
}

void TestDemoServerTradeHistory::answerHoldsTheNewestRecords()
{
    // More history than one answer holds, written straight into the database of a stopped server.
    DemoServerProcess server;
    QVERIFY(server.start());
    // Starting and stopping once leaves a database with its tables, which the inserts below rely
    // on.
    QCOMPARE(server.stop(), 0);
    const int extra = 5;
    // 10005 rows per table, five more than one answer is expected to hold.
    const int count = 10000 + extra;
    {
        // The HTTP helper turns plugins off; the SQLite driver is one.
        QCoreApplication::addLibraryPath(QLibraryInfo::location(QLibraryInfo::PluginsPath));
        // A connection named "history" so it does not touch Qt's default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "history");
        db.setDatabaseName(server.databasePath());
        QVERIFY(db.open());
        // All 30015 inserts go into one transaction, committed once at the end.
        QVERIFY(db.transaction());
        QSqlQuery position(db), order(db), deal(db);
        QVERIFY(position.prepare("INSERT INTO positions VALUES (?, 50001, 'EURUSD', 0, 100, 1.1, 0, 0, ?, ?, "
                                 "1.1, 0, 0, 0, 0, 1, '')"));
        QVERIFY(order.prepare("INSERT INTO orders VALUES (?, 50001, 'EURUSD', 2, 100, 1.1, 0, 0, 0, ?, ?, 2, "
                              "0, 0, 0, '')"));
        QVERIFY(
            deal.prepare("INSERT INTO deals VALUES (?, 50001, 0, 'EURUSD', '', ?, 0, 0, 100, 1.1, 0, 0, 0, "
                         "0, 0)"));
        // Row i gets ticket i and time 1500000000 + i, so tickets and times rise together, from
        // 1500000001 to 1500010005.
        for (int i = 1; i <= count; ++i) {
            const qint64 time = 1500000000 + i;
            position.addBindValue(i);
            position.addBindValue(time);
            // Both time placeholders in the positions and orders rows get the same value.
            position.addBindValue(time);
            order.addBindValue(i);
            order.addBindValue(time);
            order.addBindValue(time);
            deal.addBindValue(i);
            deal.addBindValue(time);
            QVERIFY2(position.exec() && order.exec() && deal.exec(), qPrintable(deal.lastError().text()));
        }
        QVERIFY(db.commit());
        db.close();
    }
    // Removed only after the inner scope has destroyed the QSqlDatabase handle, so no copy of the
    // connection is still in use.
    QSqlDatabase::removeDatabase("history");
    QVERIFY(server.start());
    DemoServerClient client;
    QVERIFY(client.open(server.tradeUrl()));
    client.setKeepPrices(false);
    QCOMPARE(client.login(50001, "Master1").value("state").toInt(), 1);
    const QJsonObject answer =
        client.request(QJsonObject{{"req_code", 5}, {"from", 1500000000}, {"to", 1600000000}}, 5);
    for (const char *key : {"positions", "orders", "deals"}) {
        const QJsonArray array = answer.value(key).toArray();
        // Each list is capped at 10000 entries. The five oldest are dropped, so tickets run from 6
        // (extra + 1) to 10005, oldest first.
        QCOMPARE(array.size(), 10000);
        // The newest, oldest first.
        QCOMPARE(array.first().toObject().value("ticket").toInt(), extra + 1);
        QCOMPARE(array.last().toObject().value("ticket").toInt(), count);
    }
    client.close();
    QCOMPARE(server.stop(), 0);
}

QTEST_GUILESS_MAIN(TestDemoServerTradeHistory)
#include "TestDemoServerTradeHistory.moc"
