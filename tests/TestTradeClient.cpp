/*
 * Drives TradeClient against local WebSocket peers and checks what it sends, which signals it
 * emits and which log lines it writes. WebSocketTestPeer answers each request through a handler
 * and records what arrives, with arrival times. SilentWebSocketPeer sends at most a greeting and
 * records when and how the client left. Recorder counts the client's signals and the logger's
 * lines on the main thread, so every check waits with the QTRY macros while the event loop runs.
 * init clears the process-wide SessionFlags before each test, because login replies set them.
 */
#include "SilentWebSocketPeer.h"
#include "WebSocketTestPeer.h"

#include "base/Logger.h"
#include "net/MessageLimits.h"
#include "net/SessionFlags.h"
#include "net/TickSink.h"
#include "net/TradeClient.h"

#include <QJsonDocument>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collects the client's signals on the test (main) thread, where they arrive queued.
class Recorder : public QObject
{
    Q_OBJECT
public:
    // Each connection uses the recorder as context, so the lambdas run on the recorder's thread
    // and stop once it is destroyed.
    explicit Recorder(TradeClient *client)
    {
        connect(client, &TradeClient::websocketConnected, this, [this] {
            ++connected;
            events.append(QStringLiteral("connected"));
        });
        connect(client, &TradeClient::websocketDisconnected, this, [this] {
            ++disconnected;
            events.append(QStringLiteral("disconnected"));
        });
        connect(client, &TradeClient::loginSuccess, this, [this](const QJsonObject &o) {
            ++loginSuccess;
            lastLogin = o;
        });
        connect(client, &TradeClient::loginFail, this, [this] { ++loginFail; });
        connect(client, &TradeClient::chartHistoryReceived, this, [this](const QJsonObject &) { ++chart; });
        connect(client, &TradeClient::openPositionsReceived, this,
                [this](const QJsonObject &) { ++positions; });
        connect(client, &TradeClient::tradeHistoryReceived, this, [this](const QJsonObject &) { ++history; });
        connect(client, &TradeClient::pendingOrdersReceived, this,
                [this](const QJsonObject &) { ++pendings; });
        connect(client, &TradeClient::tradeResponseReceived, this, [this](const QJsonObject &) { ++trades; });
        connect(client, &TradeClient::symbolListReceived, this, [this](const QJsonObject &) { ++symbols; });
        connect(logger(), &Logger::logMessage, this,
                [this](const QDateTime &, const QString &title, const QString &message) {
                    logLines.append(title + QLatin1Char('|') + message);
                });
    }
    // Counts exact matches of "title|message", which lets a test prove that a line appeared once
    // and not twice.
    int logCount(const QString &line) const { return logLines.count(line); }

    int connected = 0, disconnected = 0, loginSuccess = 0, loginFail = 0;
    int chart = 0, positions = 0, history = 0, pendings = 0, trades = 0, symbols = 0;
    QJsonObject lastLogin;
    QStringList logLines;
    QStringList events; // connected / disconnected, in arrival order
};

// addTick is called from the client's worker thread, so every access to the list goes through the
// mutex.
class CountingSink : public TickSink
{
public:
    void addTick(const TickData &tick) override
    {
        QMutexLocker locker(&mutex);
        ticks.append(tick);
    }
    int count()
    {
        QMutexLocker locker(&mutex);
        return ticks.size();
    }
    QMutex mutex;
    QList<TickData> ticks;
};

// Invalid JSON or a top-level array yields an empty object; QJsonObject equality ignores key
// order, so expected messages can be written in any order.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

class TestTradeClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loginMessage();
    void connectToServerRestartsOnlyWhenNeeded();
    void refusedLoginDoesNotReconnect();
    void reconnectsEveryThreeSecondsAfterDrop();
    void closeByTheTerminalIsReported_data();
    void closeByTheTerminalIsReported();
    void silentPeerIsDroppedAfterUnansweredPing();
    void queueLeavesInRoundsOfFive();
    void sendRequestAddsLogin();
    void sendWhileDisconnectedIsDropped();
    void loginVariants_data();
    void loginVariants();
    void groupDisabledInAnyMessageEndsSession();
    void dispatchRoutesByCode();
    void errorFieldBecomesLoginFailure();
    void tradeResultLogLine_data();
    void tradeResultLogLine();
    void priceGoesToTickSink();
    void detachedTickSinkIsNeverCalledAgain();
    void timeZones_data();
    void timeZones();
    void formattersNeedValidZone();
    void repeatedKeyMessageIsDropped();
    void oversizedMessageClosesTheConnection();

private:
    // The default login 1001 is the id that the expected log lines such as "Terminal|1001 login
    // failed to Demo" contain.
    void loginTo(TradeClient &client, Recorder &recorder, const QUrl &url, quint64 login = 1001);
    QTemporaryDir m_dir;
};

void TestTradeClient::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The temporary directory becomes the working directory before the logger is first requested.
    QDir::setCurrent(m_dir.path());
    logger();
}

void TestTradeClient::init()
{
    // Login replies set these flags and they outlive a client, so each test starts with both
    // cleared.
    SessionFlags::setAccountDisabled(false);
    SessionFlags::setInvestor(false);
}

void TestTradeClient::loginTo(TradeClient &client, Recorder &recorder, const QUrl &url, quint64 login)
{
    // connectToServer returns true when it starts a new session, so this also fails if a session
    // was already running.
    QVERIFY(client.connectToServer(url, login, QStringLiteral("secret"), QStringLiteral("Demo")));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginSuccess, 1, 5000);
}

void TestTradeClient::loginMessage()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    // 5000123456789 is above the 32-bit range but below 2^53, so a JSON double carries it exactly
    // and the id must survive unchanged.
    loginTo(client, recorder, peer.url(), 5000123456789);
    QCOMPARE(recorder.connected, 1);
    const QJsonObject login = peer.received().first().object;
    // The login request is req_code 1 with the id, the password and type 3, and nothing more.
    QCOMPARE(login, obj(R"({"req_code":1,"id":5000123456789,"password":"secret","type":3})"));
    QVERIFY(!peer.received().first().text.contains(QLatin1Char(' '))); // compact JSON
    QVERIFY(client.isLoggedIn());
    QVERIFY(recorder.logLines.contains("Terminal|5000123456789 try to connect to Demo"));
    QTRY_VERIFY(recorder.logLines.contains("Network|Connected to Demo"));
    QVERIFY(recorder.logLines.contains("Terminal|5000123456789 login to Demo successfully"));
    // logout stops the session at once: isRunning is false right after the call returns.
    client.logout();
    QVERIFY(!client.isRunning());
    QVERIFY(recorder.logLines.contains("Terminal|5000123456789 Log out from Demo"));
}

// Connection counts trace the rule: 1 at the first login, 2 after the password change, 3 after
// "third", and 4 after repeating "third" while that login stands refused, although that last call
// returns false.
void TestTradeClient::connectToServerRestartsOnlyWhenNeeded()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());

    // Same arguments while logged in: nothing happens.
    QVERIFY(!client.connectToServer(peer.url(), 1001, "secret", "Demo"));
    // The wait gives a wrongly started reconnect time to reach the peer before the count is
    // checked.
    QTest::qWait(200);
    QCOMPARE(peer.connectionCount(), 1);

    // A changed password restarts the session.
    QVERIFY(client.connectToServer(peer.url(), 1001, "other", "Demo"));
    QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginSuccess, 2, 5000);

    // Same arguments while not logged in: restarts but reports no change.
    peer.setHandler(WebSocketTestPeer::loginHandler(false));
    QVERIFY(client.connectToServer(peer.url(), 1001, "third", "Demo"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginFail, 1, 5000);
    QVERIFY(!client.connectToServer(peer.url(), 1001, "third", "Demo"));
    QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 4, 5000);
}

void TestTradeClient::refusedLoginDoesNotReconnect()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(false));
    TradeClient client;
    Recorder recorder(&client);
    QVERIFY(client.connectToServer(peer.url(), 1001, "wrong", "Demo"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginFail, 1, 5000);
    QVERIFY(recorder.logLines.contains("Terminal|1001 login failed to Demo"));
    QVERIFY(!client.isLoggedIn());
    // The refused login leaves the socket open, so the drop below comes from the peer closing it.
    QVERIFY(client.isConnected()); // a refusal leaves the socket open

    peer.closeAll();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.disconnected, 1, 5000);
    // 4000 ms is longer than the 3 s reconnect delay, so a count still at 1 shows a refused
    // session is not retried.
    QTest::qWait(4000);
    QCOMPARE(peer.connectionCount(), 1);
}

void TestTradeClient::reconnectsEveryThreeSecondsAfterDrop()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());

    // Drop after every login: each drop is followed by a new attempt about 3 s later.
    for (int drop = 1; drop <= 2; ++drop) {
        // The gap is measured from the peer's own clock, from just before it closes to the next
        // accepted connection.
        const qint64 droppedAt = peer.elapsedMs();
        peer.closeAll();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.disconnected, drop, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), drop + 1, 8000);
        const qint64 gap = peer.connectionTimesMs().last() - droppedAt;
        // 3 s with 100 ms of slack below and 1.5 s above for a loaded machine.
        QVERIFY2(gap >= 2900 && gap < 4500, qPrintable(QString::number(gap)));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.loginSuccess, drop + 1, 5000);
        QCOMPARE(recorder.logCount("Network|Disconnected from Demo"), drop);
    }
    client.logout();
}

void TestTradeClient::closeByTheTerminalIsReported_data()
{
    QTest::addColumn<bool>("answerLogin");
    QTest::addColumn<bool>("switchAccount");
    QTest::newRow("logout") << true << false;
    // With no handler the peer never answers, so in this row logout happens while the login is
    // still pending.
    QTest::newRow("logout before the login is answered (login time-out)") << false << false;
    QTest::newRow("switch to another account") << true << true;
}

// A close the terminal asks for is a disconnect like any other: logged once, signalled
// once (the tick buffer stops on it), and never followed by a reconnect.
void TestTradeClient::closeByTheTerminalIsReported()
{
    QFETCH(bool, answerLogin);
    QFETCH(bool, switchAccount);
    WebSocketTestPeer peer;
    if (answerLogin)
        peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    QVERIFY(client.connectToServer(peer.url(), 1001, "secret", "Demo"));
    if (answerLogin)
        QTRY_COMPARE_WITH_TIMEOUT(recorder.loginSuccess, 1, 5000);
    else
        QTRY_COMPARE_WITH_TIMEOUT(peer.received().size(), 1, 5000);
    QTRY_COMPARE(recorder.connected, 1);

    if (switchAccount) {
        QVERIFY(client.connectToServer(peer.url(), 1002, "other", "Demo"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.loginSuccess, 2, 5000);
        QTRY_COMPARE(recorder.connected, 2);
        // The old session is reported closed before the new one connects, and only once.
        QCOMPARE(recorder.events, (QStringList{"connected", "disconnected", "connected"}));
    } else {
        client.logout();
        QVERIFY(!client.isRunning());
        QTRY_COMPARE(recorder.disconnected, 1);
    }
    QCOMPARE(recorder.logCount("Network|Disconnected from Demo"), 1);
    // After a switch the new account's socket stays open; after a logout none does.
    QTRY_COMPARE_WITH_TIMEOUT(peer.openClients(), switchAccount ? 1 : 0, 5000);

    // Longer than the reconnect delay: nothing follows the close.
    QTest::qWait(3500);
    QCOMPARE(peer.connectionCount(), switchAccount ? 2 : 1);
    QCOMPARE(recorder.disconnected, 1);
    QCOMPARE(recorder.logCount("Network|Disconnected from Demo"), 1);
    client.logout();
}

void TestTradeClient::silentPeerIsDroppedAfterUnansweredPing()
{
    SilentWebSocketPeer peer;
    // The greeting is sent on connect and answers the login, and after it the peer stays silent.
    peer.setGreeting(R"({"res_code":1,"state":1,"login":1001,"timezone":"+00:00"})");
    TradeClient client;
    Recorder recorder(&client);
    QVERIFY(client.connectToServer(peer.url(), 1001, "secret", "Demo"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginSuccess, 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.disconnected, 1, 8000);
    QTRY_VERIFY(peer.disconnectedMs() > 0);
    const qint64 silence = peer.disconnectedMs() - peer.lastSentMs();
    // The client drops the connection about 4.5 s after the peer last spoke; the window allows 100
    // ms early and 1.3 s late.
    QVERIFY2(silence >= 4400 && silence < 5800, qPrintable(QString::number(silence)));
    QCOMPARE(recorder.logCount("Network|Disconnected from Demo"), 1);
    // The connection is dropped, not closed: no close frame, so no reserved code on the wire.
    QCOMPARE(peer.protocolErrors(), 0);
    QCOMPARE(peer.closeCodes(), QList<int>());

    // A drop like any other: the session comes back 3 s later.
    QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginSuccess, 2, 5000);
    client.logout();
    // 1000 is the WebSocket normal-closure code, sent on logout but not on the ping drop.
    QTRY_COMPARE_WITH_TIMEOUT(peer.closeCodes(), QList<int>{1000}, 5000);
    QCOMPARE(peer.protocolErrors(), 0);
}

void TestTradeClient::queueLeavesInRoundsOfFive()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());

    // Rounds run 5 ms apart: the 6th message cannot leave before the second round,
    // the 11th not before the third. Network delays only make the gaps longer, but
    // a busy machine can stall the peer and stamp a burst's arrivals together, so a
    // burst is tried up to three times; a client that does not pace fails them all.
    QString gaps;
    bool paced = false;
    for (int attempt = 0; attempt < 3 && !paced; ++attempt) {
        const int first = peer.received().size();
        for (int i = 0; i < 11; ++i)
            client.sendMessage(QStringLiteral(R"({"req_code":99,"seq":%1})").arg(i));
        QTRY_COMPARE_WITH_TIMEOUT(peer.received().size(), first + 11, 5000);
        const QList<WebSocketTestPeer::Received> got = peer.received().mid(first);
        for (int i = 0; i < 11; ++i)
            QCOMPARE(got[i].object.value("seq").toInt(), i);
        const qint64 sixth = got[5].atMs - got[0].atMs;
        const qint64 eleventh = got[10].atMs - got[0].atMs;
        gaps += QStringLiteral("%1/%2 ms ").arg(sixth).arg(eleventh);
        // 4 and 9 ms leave 1 ms of timer slack under the 5 and 10 ms the rounds need.
        paced = sixth >= 4 && eleventh >= 9;
    }
    QVERIFY2(paced, qPrintable(gaps));
    client.logout();
}

void TestTradeClient::sendRequestAddsLogin()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url(), 77);
    // The first request has no login, so the session's 77 is added; the second already names 12,
    // and that value is kept.
    QVERIFY(client.sendRequest(obj(R"({"req_code":4,"type":5,"is_last":1})")));
    QVERIFY(client.sendRequest(obj(R"({"req_code":4,"type":9,"sub_type":0,"login":12})")));
    // Three messages: the login itself at index 0, then the two requests.
    QTRY_COMPARE_WITH_TIMEOUT(peer.received().size(), 3, 5000);
    QCOMPARE(peer.received()[1].object, obj(R"({"req_code":4,"type":5,"is_last":1,"login":77})"));
    QCOMPARE(peer.received()[2].object.value("login").toInt(), 12);
    client.logout();
}

void TestTradeClient::sendWhileDisconnectedIsDropped()
{
    SilentWebSocketPeer peer; // never completes a login
    TradeClient client;
    Recorder recorder(&client);
    // A client that is not running refuses the message and writes no log line.
    QVERIFY(!client.sendMessage(QStringLiteral("{}"))); // not running: silently ignored
    QCOMPARE(recorder.logLines.size(), 0);

    // Running but not yet connected: a port nobody listens on.
    QTcpServer closed;
    // Port 0 makes the system pick a free port; closing the server right away leaves a port that
    // refuses connections.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    client.connectToServer(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)), 1, "p", "Nowhere");
    QTRY_VERIFY(client.isRunning());
    QVERIFY(!client.sendMessage(QStringLiteral(R"({"req_code":3})")));
    QVERIFY(!client.sendRequest(obj(R"({"req_code":4,"type":4,"order_id":1})")));
    QTRY_VERIFY(recorder.logLines.contains("Network|Attempted to send message when WebSocket not connected"));
    client.logout();

    // Logged in, the connection cut, the new socket open but its login not yet answered:
    // the session still counts as logged in, yet nothing may go out on that socket.
    {
        WebSocketTestPeer once;
        int logins = 0;
        const auto accept = WebSocketTestPeer::loginHandler(true);
        once.setHandler([&](const QJsonObject &request) {
            // Only the first login is answered, so the socket opened by the reconnect keeps
            // waiting for its reply.
            return request.value("req_code").toInt() == 1 && ++logins == 1 ? accept(request)
                                                                            : QList<QJsonObject>();
        });
        TradeClient again;
        Recorder seen(&again);
        loginTo(again, seen, once.url());
        QVERIFY(again.sendRequest(obj(R"({"req_code":4,"type":5})")));
        once.closeAll();
        // The second login shows the reconnect's socket is open and has sent its request.
        QTRY_COMPARE_WITH_TIMEOUT(logins, 2, 10000);
        QVERIFY(again.isLoggedIn() && again.isConnected());
        // isLoggedIn still holds from the first socket, so canSend is what tells the caller that
        // nothing may go out.
        QVERIFY(!again.canSend());
        QVERIFY(!again.sendRequest(obj(R"({"req_code":4,"type":4,"order_id":1})")));
        again.logout();
    }

    // Connected, but the login is never answered: nothing is queued, and the caller hears so.
    client.connectToServer(peer.url(), 1, "p", "Silent");
    QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 5000);
    QVERIFY(!client.isLoggedIn());
    QVERIFY(!client.sendRequest(obj(R"({"req_code":4,"type":4,"order_id":1})")));
    // This log line differs from the one for a closed socket, so the two refusals can be told
    // apart.
    QTRY_VERIFY(recorder.logLines.contains("Network|Attempted to send message before the login was accepted"));
    client.logout();
}

void TestTradeClient::loginVariants_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("disabledFlag");
    QTest::addColumn<bool>("investorFlag");
    QTest::addColumn<bool>("socketStaysOpen");
    // The columns are: the reply to the login, whether it succeeds, the two SessionFlags expected
    // afterwards, and whether the socket stays open.
    QTest::newRow("accepted") << QByteArray(R"({"res_code":1,"state":1})") << true << false << false << true;
    QTest::newRow("accepted read-only")
        << QByteArray(R"({"res_code":1,"state":1,"is_investor_password":true})") << true << false << true
        << true;
    QTest::newRow("refused") << QByteArray(R"({"res_code":1,"state":0})") << false << false << false << true;
    QTest::newRow("state 1 but group disabled")
        << QByteArray(R"({"res_code":1,"state":1,"is_disabled":true})") << false << true << false << false;
    // Only the integer 1 counts as success; the string "1" is refused like state 0.
    QTest::newRow("state as string is refused")
        << QByteArray(R"({"res_code":1,"state":"1"})") << false << false << false << true;
}

void TestTradeClient::loginVariants()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, success);
    QFETCH(bool, disabledFlag);
    QFETCH(bool, investorFlag);
    QFETCH(bool, socketStaysOpen);
    WebSocketTestPeer peer;
    const QJsonObject answer = QJsonDocument::fromJson(reply).object();
    // The peer answers every request with the same reply, and the login is the only request sent
    // here.
    peer.setHandler([answer](const QJsonObject &) { return QList<QJsonObject>{answer}; });
    TradeClient client;
    Recorder recorder(&client);
    QVERIFY(client.connectToServer(peer.url(), 1001, "secret", "Demo"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginSuccess + recorder.loginFail, 1, 5000);
    QCOMPARE(recorder.loginSuccess, success ? 1 : 0);
    QCOMPARE(client.isLoggedIn(), success);
    QCOMPARE(SessionFlags::accountDisabled(), disabledFlag);
    QCOMPARE(SessionFlags::investor(), investorFlag);
    if (!socketStaysOpen) {
        QTRY_COMPARE_WITH_TIMEOUT(peer.openClients(), 0, 5000);
        // A disabled group closes the socket and, unlike a plain refusal, the 3.5 s wait shows no
        // reconnect follows.
        QVERIFY(recorder.logLines.contains("Terminal|1001 login failed - Group is disabled"));
        QTest::qWait(3500);
        QCOMPARE(peer.connectionCount(), 1);
    } else {
        // A short wait lets a wrong close reach the peer before the open count is read.
        QTest::qWait(100);
        QCOMPARE(peer.openClients(), 1);
    }
    client.logout();
}

void TestTradeClient::groupDisabledInAnyMessageEndsSession()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());
    // The session is already logged in; this reply to a trade ends it all the same.
    peer.sendToAll(obj(R"({"res_code":7,"status":10017,"msg":"Trade refused: GROUP IS DISABLED"})"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginFail, 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.disconnected, 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!client.isRunning(), 5000);
    QVERIFY(SessionFlags::accountDisabled());
    QVERIFY(!client.isLoggedIn());
    QCOMPARE(recorder.trades, 0); // handled before routing
    QVERIFY(recorder.logLines.contains("Terminal|1001 account disabled - Group is disabled"));
    QTRY_COMPARE_WITH_TIMEOUT(peer.openClients(), 0, 5000);
    QTest::qWait(3500);
    // Still one connection after more than the 3 s reconnect delay: the session ends for good.
    QCOMPARE(peer.connectionCount(), 1);
    QCOMPARE(recorder.disconnected, 1);
}

void TestTradeClient::dispatchRoutesByCode()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());
    // Expected routing: code 3 chart, 4 positions, 5 history, 6 pending orders, 7 trade response,
    // 8 symbol list.
    peer.sendTextToAll(R"({"res_code":3,"symbol":"EURUSD","interval":60,"array":[]})");
    peer.sendTextToAll(R"({"res_code":4,"array":[],"is_last":1})");
    peer.sendTextToAll(R"({"res_code":5})");
    peer.sendTextToAll(R"({"res_code":6,"array":[]})");
    peer.sendTextToAll(R"({"res_code":7,"req_code":4,"status":10009})"); // res_code wins
    peer.sendTextToAll(R"({"req_code":8,"array":[]})");                  // req_code alone is used
    peer.sendTextToAll(R"({"res_code":4.5,"array":[]})");                // not an integer: ignored
    peer.sendTextToAll(R"({"array":[]})");                               // no code: ignored
    peer.sendTextToAll(R"({"res_code":42})");
    peer.sendTextToAll(R"(not json at all)");
    peer.sendTextToAll(R"([1,2,3])");
    peer.sendTextToAll(R"({"res_code":6,"error":""})"); // empty error is routed
    peer.sendTextToAll(R"({"res_code":8,"array":[]})");
    // The last message is the second symbol list and the messages are handled in order, so waiting
    // for it also waits for all the others.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.symbols, 2, 5000);
    QCOMPARE(recorder.chart, 1);
    QCOMPARE(recorder.positions, 1);
    QCOMPARE(recorder.history, 1);
    // Both code 6 messages count, the one with an empty error included.
    QCOMPARE(recorder.pendings, 2);
    QCOMPARE(recorder.trades, 1);
    // Malformed, non-object, unknown and codeless messages are dropped without a login failure.
    QCOMPARE(recorder.loginFail, 0);
    QVERIFY(client.isLoggedIn());
    client.logout();
}

void TestTradeClient::errorFieldBecomesLoginFailure()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());
    // A non-empty error field turns the message into a login failure and keeps it from its
    // handler, so positions stays 0.
    peer.sendTextToAll(R"({"res_code":4,"error":"Session expired","array":[]})");
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginFail, 1, 5000);
    QCOMPARE(client.lastError(), QStringLiteral("Session expired"));
    QCOMPARE(recorder.positions, 0);
    // A trade response whose msg is this dealer text is likewise a failure and not routed to the
    // trade signal.
    peer.sendTextToAll(R"({"res_code":7,"msg":"Your login disabled by dealer"})");
    QTRY_COMPARE_WITH_TIMEOUT(recorder.loginFail, 2, 5000);
    QCOMPARE(client.lastError(), QStringLiteral("Your login disabled by dealer"));
    QCOMPARE(recorder.trades, 0);
    client.clearLastError();
    QVERIFY(client.lastError().isEmpty());
    client.logout();
}

void TestTradeClient::tradeResultLogLine_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("line");
    // The line is "Status: N. Server Msg: 'msg'." followed by ", Type: x" and ", Order: y" only
    // for the fields present.
    QTest::newRow("full")
        << QByteArray(R"({"res_code":7,"status":10009,"msg":"Done","type":0,"order":123})")
        << "Trade Response|TradeClient: Status: 10009. Server Msg: 'Done'., Type: 0, Order: 123";
    QTest::newRow("order as text")
        << QByteArray(R"({"res_code":7,"status":10019,"msg":"No money","order":"77"})")
        << "Trade Response|TradeClient: Status: 10019. Server Msg: 'No money'., Order: 77";
    QTest::newRow("no status") << QByteArray(R"({"res_code":7,"msg":"?"})")
                               << "Trade Response|TradeClient: Status: -1. Server Msg: '?'.";
}

void TestTradeClient::tradeResultLogLine()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, line);
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());
    peer.sendTextToAll(QString::fromUtf8(message));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.trades, 1, 5000);
    QTRY_VERIFY2(recorder.logLines.contains(line), qPrintable(recorder.logLines.join('\n')));
    client.logout();
}

void TestTradeClient::priceGoesToTickSink()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    CountingSink sink;
    client.setPriceBuffer(&sink);
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());
    // A raw volume of 12500 must reach the sink as 1.25.
    peer.sendTextToAll(R"({"res_code":2,"symbol":"EURUSD","bid":1.1,"ask":1.2,"digits":5,"volume":12500})");
    // A non-numeric bid still yields a tick, with bid 0.0.
    peer.sendTextToAll(R"({"res_code":2,"symbol":"GBPUSD","bid":"bad"})");
    QTRY_COMPARE_WITH_TIMEOUT(sink.count(), 2, 5000);
    client.logout();
    QCOMPARE(sink.ticks[0].symbol, QStringLiteral("EURUSD"));
    QCOMPARE(sink.ticks[0].volume, 1.25);
    QCOMPARE(sink.ticks[1].bid, 0.0);
}

void TestTradeClient::detachedTickSinkIsNeverCalledAgain()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    CountingSink sink;
    client.setPriceBuffer(&sink);
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());
    QTimer pusher;
    connect(&pusher, &QTimer::timeout, &peer, [&peer] {
        for (int i = 0; i < 20; ++i)
            peer.sendTextToAll(R"({"res_code":2,"symbol":"EURUSD","bid":1.1,"ask":1.2})");
    });
    // Every 2 ms the peer sends 20 ticks, keeping the worker busy in the sink at the moment it is
    // detached.
    pusher.start(2);
    QTRY_VERIFY_WITH_TIMEOUT(sink.count() > 50, 5000);
    // Once this returns the worker is not inside the sink and never enters it again,
    // so the sink's owner may delete it (the window does, while the connection lives on).
    client.setPriceBuffer(nullptr);
    const int atDetach = sink.count();
    QTest::qWait(300);
    // The count is taken right after setPriceBuffer returns, and 300 ms of continued ticks must
    // not raise it.
    QCOMPARE(sink.count(), atDetach);
    client.logout();
}

void TestTradeClient::timeZones_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offsetSeconds");
    // offsetSeconds is the zone's offset from UTC, and shown is 1700000000 formatted in that zone.
    QTest::addColumn<QString>("shown");
    // 1700000000 is 2023-11-14 22:13:20 UTC.
    QTest::newRow("+03:00") << "+03:00" << 3 * 3600 << "2023-11-15 01:13:20";
    QTest::newRow("+05:30") << "+05:30" << 5 * 3600 + 1800 << "2023-11-15 03:43:20";
    // The sign applies to the minutes too: -03:30 is 12600 s west, not 10800 − 1800.
    QTest::newRow("-03:30 is three and a half hours west")
        << "-03:30" << -(3 * 3600 + 1800) << "2023-11-14 18:43:20";
    QTest::newRow("empty is UTC") << "" << 0 << "2023-11-14 22:13:20";
    QTest::newRow("-00:30") << "-00:30" << -1800 << "2023-11-14 21:43:20";
    // Text that is not an offset falls back to UTC, like the empty string.
    QTest::newRow("garbage is UTC") << "zone" << 0 << "2023-11-14 22:13:20";
}

void TestTradeClient::timeZones()
{
    QFETCH(QString, text);
    QFETCH(int, offsetSeconds);
    QFETCH(QString, shown);
    const QTimeZone zone = TradeClient::parseTimeZone(text);
    QVERIFY(zone.isValid());
    QCOMPARE(zone.offsetFromUtc(QDateTime::currentDateTimeUtc()), offsetSeconds);
    QCOMPARE(TradeClient::formatDateTime(1700000000, zone), shown);
    // formatTime is the time part of formatDateTime, from index 11 after "yyyy-MM-dd ".
    QCOMPARE(TradeClient::formatTime(1700000000, zone), shown.mid(11));
}

void TestTradeClient::formattersNeedValidZone()
{
    QVERIFY(TradeClient::formatDateTime(1700000000, QTimeZone()).isEmpty());
    QVERIFY(TradeClient::formatTime(1700000000, QTimeZone()).isEmpty());
    TradeClient client;
    // A client that has not received a login reply has no valid server zone.
    QVERIFY(!client.serverZone().isValid());
}

void TestTradeClient::repeatedKeyMessageIsDropped()
{
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    Recorder recorder(&client);
    loginTo(client, recorder, peer.url());
    // The toolkit's parser would keep the first array for good; the message is dropped whole.
    peer.sendTextToAll(R"({"res_code":4,"array":[{"ticket":1}],"array":[],"is_last":1})");
    peer.sendTextToAll(R"({"res_code":4,"array":[],"is_last":1})");
    QTRY_COMPARE_WITH_TIMEOUT(recorder.positions, 1, 5000);
    // The wait lets a late first message arrive before the count is checked again.
    QTest::qWait(100);
    QCOMPARE(recorder.positions, 1);
    client.logout();
}

void TestTradeClient::oversizedMessageClosesTheConnection()
{
    // A frame announcing more than the largest message the protocol has is refused by its
    // header alone, before the peer could make us hold its payload.
    SilentWebSocketPeer peer;
    // One byte over the limit, so the header alone exceeds it.
    const quint64 length = quint64(MessageLimits::tradeMessageBytes) + 1;
    QByteArray header;
    header.append(char(0x81)); // FIN + text
    header.append(char(127));  // 64-bit length follows
    // The 64-bit length is written big-endian, most significant byte first.
    for (int shift = 56; shift >= 0; shift -= 8)
        header.append(char((length >> shift) & 0xff));
    // Only 1 KiB of payload follows, far short of the announced length, so the client must react
    // to the header.
    peer.setRawGreeting(header + QByteArray(1024, 'x'));
    TradeClient client;
    Recorder recorder(&client);
    QVERIFY(client.connectToServer(peer.url(), 1001, "secret", "Demo"));
    QTRY_VERIFY_WITH_TIMEOUT(peer.disconnectedMs() >= 0, 5000);
    // Well before the 4.5 s after which an unanswered ping would end it anyway.
    QVERIFY2(peer.disconnectedMs() - peer.lastSentMs() < 1500,
             qPrintable(QString::number(peer.disconnectedMs() - peer.lastSentMs())));
    client.logout();
}

// The sockets and timers need an event loop, so a QCoreApplication is created, without a GUI.
QTEST_GUILESS_MAIN(TestTradeClient)
#include "TestTradeClient.moc"
