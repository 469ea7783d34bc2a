/*
 * Starts one demo server process for all tests and drives its fault and state controls through
 * DemoServerControl, which posts to the /control paths on the directory URL. Each test watches the
 * effect from WebSocket trade clients opened with loggedIn: silence during a freeze, dropped
 * connections, a disabled group, pinned prices and a shifted server clock. Because the server is
 * shared, several tests undo what they change: they switch the group back, release the price and
 * resume after a suspend. Refused control bodies are checked to leave account 50001 able to log
 * in, and cleanupTestCase expects exit code 0.
 */
#include "tests/DemoServerClient.h"
#include "tests/DemoServerControl.h"
#include "tests/DemoServerProcess.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

// The fault and state controls: freeze, drop, group switch, pushed prices and the clock.
class TestDemoServerControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listingNamesTheEndpoints();
    void freezeStopsAnswersAndPongs();
    void badControlBodiesAreRefused_data();
    void badControlBodiesAreRefused();
    void dropEndsEveryTradeConnection();
    void disabledGroupShowsInTheNextTradeAnswer();
    void pushedPriceIsStreamedHeldAndCharted();
    void heldPriceLapses();
    void clockAdvanceMovesServerTime();
    void postWithoutBodyIsAnsweredAtOnce();

private:
    std::unique_ptr<DemoServerClient> loggedIn(qint64 login, const QString &password);

    std::unique_ptr<DemoServerProcess> m_server;
    // Built in initTestCase after the server has started. Tests use its post for JSON bodies and
    // its http() for raw bytes and GETs.
    std::unique_ptr<DemoServerControl> m_control;
};

void TestDemoServerControl::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_server = std::make_unique<DemoServerProcess>();
    QVERIFY(m_server->start());
    m_control = std::make_unique<DemoServerControl>(*m_server);
}

void TestDemoServerControl::cleanupTestCase()
{
    QCOMPARE(m_server->stop(), 0);
}

// Returns a connected client only when the login answer has state 1, and nullptr otherwise, so
// callers QVERIFY the pointer before using it. The caller owns the client.
std::unique_ptr<DemoServerClient> TestDemoServerControl::loggedIn(qint64 login, const QString &password)
{
    auto client = std::make_unique<DemoServerClient>();
    if (!client->open(m_server->tradeUrl()) || client->login(login, password).value("state").toInt() != 1)
        return nullptr;
    return client;
}

void TestDemoServerControl::listingNamesTheEndpoints()
{
    const DemoServerHttp::Reply reply = m_control->http().get(m_server->directoryUrl("/control"));
    QCOMPARE(reply.status, 200);
    // The reply body is read as plain text, and each control path must appear somewhere in it.
    const QString text = QString::fromUtf8(reply.body);
    for (const char *path : {"/control/suspend", "/control/resume", "/control/group", "/control/drop",
                             "/control/freeze", "/control/price", "/control/clock"})
        QVERIFY2(text.contains(QLatin1String(path)), path);
}

// The freeze lasts 4 s. The silent checks below take about 0.3 + 1.5 + 0.5 = 2.3 s, so they all
// fall inside it.
void TestDemoServerControl::freezeStopsAnswersAndPongs()
{
    auto client = loggedIn(50001, "Master1");
    QVERIFY(client);
    client->setKeepPrices(false);
    client->discard(4);
    // Records the pong frames answering the ping sent during the freeze.
    QSignalSpy pongs(&client->socket(), &QWebSocket::pong);
    const DemoServerHttp::Reply reply = m_control->post("/control/freeze", QJsonObject{{"seconds", 4}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().object().value("frozen_seconds").toInt(), 4);
    QElapsedTimer frozen;
    frozen.start();
    // What was on the way before the freeze may still arrive; then silence.
    QTest::qWait(300);
    const qint64 pricesBefore = client->priceCount();
    client->socket().ping();
    // A request sent during the freeze. countOf(4) must stay 0 while frozen, and take(4) must find
    // the answer once the freeze ends.
    client->send(QJsonObject{{"req_code", 4}, {"type", 5}, {"is_last", 1}});
    QTest::qWait(1500);
    QCOMPARE(pongs.count(), 0);
    QCOMPARE(client->priceCount(), pricesBefore);
    QCOMPARE(client->countOf(4), 0);
    // A new connection is not answered either.
    DemoServerClient late;
    QSignalSpy connected(&late.socket(), &QWebSocket::connected);
    late.socket().open(m_server->tradeUrl());
    QTest::qWait(500);
    QCOMPARE(connected.count(), 0);
    // After the freeze everything queued is served: the pong, the refresh, the new session.
    QVERIFY(pongs.count() > 0 || pongs.wait(10000));
    // The bound is 3500 rather than 4000 ms because this timer starts only after the reply, later
    // than the server began the freeze.
    QVERIFY2(frozen.elapsed() >= 3500, qPrintable(QString::number(frozen.elapsed())));
    QVERIFY(!client->take(4, 5000).isEmpty());
    QVERIFY(connected.count() > 0 || connected.wait(5000));
    QTRY_VERIFY_WITH_TIMEOUT(client->priceCount() > pricesBefore, 5000);
}

void TestDemoServerControl::badControlBodiesAreRefused_data()
{
    // Each row pairs a path and body with the expected status: 404 when the named symbol, login,
    // group or control does not exist, and 400 for out-of-range, missing, conflicting or wrongly
    // typed values. Freeze seconds of 0 and 301 are both refused, while freezeStopsAnswersAndPongs
    // uses 4. Naming a group by login and by name at once is refused.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("freeze for 0 s") << "/control/freeze" << QByteArray(R"({"seconds": 0})") << 400;
    QTest::newRow("freeze too long") << "/control/freeze" << QByteArray(R"({"seconds": 301})") << 400;
    QTest::newRow("freeze without seconds") << "/control/freeze" << QByteArray("{}") << 400;
    QTest::newRow("freeze, seconds as object")
        << "/control/freeze" << QByteArray(R"({"seconds": {}})") << 400;
    QTest::newRow("price of unknown symbol")
        << "/control/price" << QByteArray(R"({"symbol": "XXX", "bid": 1})") << 404;
    QTest::newRow("price without bid") << "/control/price" << QByteArray(R"({"symbol": "EURUSD"})") << 400;
    QTest::newRow("price with ask below bid")
        << "/control/price" << QByteArray(R"({"symbol": "EURUSD", "bid": 1.2, "ask": 1.1})") << 400;
    QTest::newRow("negative price") << "/control/price" << QByteArray(R"({"symbol": "EURUSD", "bid": -1})")
                                    << 400;
    QTest::newRow("price as text") << "/control/price" << QByteArray(R"({"symbol": "EURUSD", "bid": "1.1"})")
                                   << 400;
    QTest::newRow("group of unknown login") << "/control/group" << QByteArray(R"({"login": 424242})") << 404;
    QTest::newRow("unknown group") << "/control/group" << QByteArray(R"({"group": "nobody"})") << 404;
    QTest::newRow("group by login and name")
        << "/control/group" << QByteArray(R"({"login": 50001, "group": "demo"})") << 400;
    QTest::newRow("group, disabled as text")
        << "/control/group" << QByteArray(R"({"login": 50001, "disabled": "yes"})") << 400;
    QTest::newRow("clock backwards") << "/control/clock" << QByteArray(R"({"advance_seconds": -60})") << 400;
    QTest::newRow("malformed JSON") << "/control/drop" << QByteArray(R"({"x": )") << 400;
    QTest::newRow("unknown control") << "/control/explode" << QByteArray("{}") << 404;
}

void TestDemoServerControl::badControlBodiesAreRefused()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const DemoServerHttp::Reply reply = m_control->http().post(m_server->directoryUrl(path), body);
    QCOMPARE(reply.status, status);
    // An unknown control is the only case whose reply need not carry a JSON error string.
    if (status != 404 || path != QLatin1String("/control/explode"))
        QVERIFY(reply.json().object().value("error").isString());
    // Nothing was changed: the ordinary account still trades.
    auto client = loggedIn(50001, "Master1");
    QVERIFY(client);
}

void TestDemoServerControl::dropEndsEveryTradeConnection()
{
    // Three logged-in clients plus one connection that never logs in give four trade connections,
    // hence "dropped" of at least 4. Other connections still open on the server may raise the
    // count.
    std::vector<std::unique_ptr<DemoServerClient>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(loggedIn(50001, "Master1"));
        QVERIFY(clients.back());
    }
    DemoServerClient notLoggedIn;
    QVERIFY(notLoggedIn.open(m_server->tradeUrl()));
    const DemoServerHttp::Reply reply = m_control->post("/control/drop", QJsonObject());
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.json().object().value("dropped").toInt() >= 4);
    for (auto &c : clients)
        QTRY_VERIFY_WITH_TIMEOUT(!c->isConnected(), 10000);
    // Drop also ends a connection that never logged in.
    QTRY_VERIFY_WITH_TIMEOUT(!notLoggedIn.isConnected(), 10000);
    // The server takes new connections at once, as a terminal's reconnect expects.
    QVERIFY(loggedIn(50001, "Master1"));
}

void TestDemoServerControl::disabledGroupShowsInTheNextTradeAnswer()
{
    auto client = loggedIn(50003, "Master3");
    QVERIFY(client);
    // Posting only a login disables that account's group. The reply names the group and its new
    // state.
    const DemoServerHttp::Reply off = m_control->post("/control/group", QJsonObject{{"login", 50003}});
    QCOMPARE(off.status, 200);
    QCOMPARE(off.json().object().value("group").toString(), QStringLiteral("demo-sell-disabled"));
    QCOMPARE(off.json().object().value("disabled").toBool(), true);

    // The client that was already logged in sees the switch on its very next request, without
    // reconnecting.
    const QJsonObject answer = client->request(QJsonObject{{"req_code", 4},
                                                           {"type", 0},
                                                           {"order_type", 0},
                                                           {"symbol", "EURUSD"},
                                                           {"volume", 100},
                                                           {"login", 50003}},
                                               7);
    QVERIFY2(answer.value("msg").toString().contains("group is disabled", Qt::CaseInsensitive),
             qPrintable(answer.value("msg").toString()));
    QVERIFY(answer.value("status").toInt() != 10009);
    DemoServerClient again;
    QVERIFY(again.open(m_server->tradeUrl()));
    // A fresh login on another connection also reports is_disabled.
    QCOMPARE(again.login(50003, "Master3").value("is_disabled").toBool(), true);

    // Switched back, both work again; the group was switched, not one account.
    QCOMPARE(
        m_control->post("/control/group", QJsonObject{{"group", "demo-sell-disabled"}, {"disabled", false}})
            .status,
        200);
    // The same connection logs in a second time and now reports the group as enabled.
    QCOMPARE(again.login(50003, "Master3").value("is_disabled").toBool(), false);
    // With the group enabled again, this request is refused by the group's own rule instead, and
    // the answer carries that rule's fail_reason text.
    QCOMPARE(client
                 ->request(QJsonObject{{"req_code", 4},
                                       {"type", 0},
                                       {"order_type", 1},
                                       {"symbol", "EURUSD"},
                                       {"volume", 100},
                                       {"login", 50003}},
                           7)
                 .value("fail_reason")
                 .toString(),
             QStringLiteral("Sell orders disabled by group settings"));
}

void TestDemoServerControl::pushedPriceIsStreamedHeldAndCharted()
{
    auto client = loggedIn(50001, "Master1");
    QVERIFY(client);
    client->clear();
    // Pushing only a bid derives the ask from it: 1.23456 + 0.00012 = 1.23468.
    const DemoServerHttp::Reply reply =
        m_control->post("/control/price", QJsonObject{{"symbol", "EURUSD"}, {"bid", 1.23456}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().object().value("bid").toDouble(), 1.23456);
    QCOMPARE(reply.json().object().value("ask").toDouble(), 1.23468); // the symbol's 1.2 pip spread
    // take waits up to 5000 for a code-2 message that matches the predicate, skipping other
    // symbols and earlier bids.
    const QJsonObject tick = client->take(2, 5000, [](const QJsonObject &m) {
        return m.value("symbol") == "EURUSD" && m.value("bid") == 1.23456;
    });
    QVERIFY(!tick.isEmpty());
    // The day's range takes the pushed price in.
    QVERIFY(tick.value("bid_high").toDouble() >= 1.23456);
    QVERIFY(tick.value("bid_low").toDouble() <= 1.23456);
    // Held: the following pushes keep it.
    client->clear();
    // Collects one second of ticks. Every EURUSD tick must still carry the pushed bid, and at
    // least two must arrive, so the hold outlasts a single push.
    QTest::qWait(1000);
    int held = 0;
    for (const QJsonObject &m : client->messages()) {
        if (DemoServerClient::codeOf(m) == 2 && m.value("symbol") == "EURUSD") {
            QCOMPARE(m.value("bid").toDouble(), 1.23456);
            ++held;
        }
    }
    QVERIFY(held >= 2);
    // The forming bar closes at it and reaches it.
    const QJsonObject bars = client->request(
        QJsonObject{{"req_code", 3}, {"symbol", "EURUSD"}, {"interval", 1}, {"from", 0}, {"to", -1}}, 3);
    const QJsonObject newest = bars.value("array").toArray().last().toObject();
    QCOMPARE(newest.value("close").toDouble(), 1.23456);
    QVERIFY(newest.value("high").toDouble() >= 1.23456);
    // Released, the path takes over again.
    QCOMPARE(m_control->post("/control/price", QJsonObject{{"symbol", "EURUSD"}, {"release", true}}).status,
             200);
    // After the release, a EURUSD tick with a different bid must arrive within 5 s.
    QVERIFY(!client
                 ->take(2, 5000,
                        [](const QJsonObject &m) {
                            return m.value("symbol") == "EURUSD" && m.value("bid") != 1.23456;
                        })
                 .isEmpty());
}

void TestDemoServerControl::heldPriceLapses()
{
    auto client = loggedIn(50001, "Master1");
    QVERIFY(client);
    client->clear();
    // With hold_seconds 1, the pin ends without any release call. The first tick must show the
    // pushed bid and the given ask 1.11131, kept as given rather than derived, and a tick with
    // another bid must follow within 5 s.
    QCOMPARE(
        m_control
            ->post("/control/price",
                   QJsonObject{{"symbol", "GBPUSD"}, {"bid", 1.11111}, {"ask", 1.11131}, {"hold_seconds", 1}})
            .status,
        200);
    const QJsonObject pinned = client->take(2, 5000, [](const QJsonObject &m) {
        return m.value("symbol") == "GBPUSD" && m.value("bid") == 1.11111;
    });
    QCOMPARE(pinned.value("ask").toDouble(), 1.11131);
    QVERIFY(!client
                 ->take(2, 5000,
                        [](const QJsonObject &m) {
                            return m.value("symbol") == "GBPUSD" && m.value("bid") != 1.11111;
                        })
                 .isEmpty());
}

void TestDemoServerControl::clockAdvanceMovesServerTime()
{
    auto client = loggedIn(50001, "Master1");
    QVERIFY(client);
    const DemoServerHttp::Reply reply =
        m_control->post("/control/clock", QJsonObject{{"advance_seconds", 7200}});
    QCOMPARE(reply.status, 200);
    // The reply reports the total offset, 7200 here, so this test expects no earlier advance. Both
    // ticks and the login answer's server_time must run about 7200 s ahead of local time, and the
    // 7100 to 7300 window allows 100 s either way.
    QCOMPARE(reply.json().object().value("offset_seconds").toInt(), 7200);
    client->clear();
    const QJsonObject tick = client->take(2, 5000);
    const qint64 ahead =
        tick.value("timestamp").toVariant().toLongLong() - QDateTime::currentSecsSinceEpoch();
    QVERIFY2(ahead > 7100 && ahead < 7300, qPrintable(QString::number(ahead)));
    DemoServerClient fresh;
    QVERIFY(fresh.open(m_server->tradeUrl()));
    const qint64 loginAhead = fresh.login(50001, "Master1").value("server_time").toVariant().toLongLong() -
                              QDateTime::currentSecsSinceEpoch();
    QVERIFY(loginAhead > 7100 && loginAhead < 7300);
}

// What `curl -X POST URL` sends: no body and no Content-Length. It used to wait out the 2 s read
// time-out and get 400 with an empty body.
void TestDemoServerControl::postWithoutBodyIsAnsweredAtOnce()
{
    QTcpSocket socket;
    const QUrl url = m_server->directoryUrl("/control/suspend");
    // The raw socket uses the host and port from the directory URL, so it reaches the same
    // endpoint as DemoServerControl.
    socket.connectToHost(url.host(), quint16(url.port()));
    QVERIFY(socket.waitForConnected(5000));
    QElapsedTimer clock;
    clock.start();
    // The request ends right after the headers with no Content-Length, so the server must treat
    // the body as empty.
    socket.write("POST /control/suspend HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n");
    QByteArray answer;
    // Reads until a closing brace appears or 5 s pass without data. It is the 1000 ms check below
    // that proves the answer came at once.
    while (!answer.contains("}") && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    QVERIFY2(answer.contains(R"("suspended":true)"), answer.constData());
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    // Resume undoes the suspend, so the server is not left suspended.
    QCOMPARE(m_control->post("/control/resume", QJsonObject()).status, 200);
}

QTEST_GUILESS_MAIN(TestDemoServerControl)
#include "TestDemoServerControl.moc"
