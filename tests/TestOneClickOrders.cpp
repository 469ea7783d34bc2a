// The market requests of the charts' one-click buttons, as the server receives them.
#include "WebSocketTestPeer.h"

#include "app/ChartWindows.h"
#include "net/TradeClient.h"

#include <QtTest>

namespace {
// The account number handed to the connection; the expected request below requires it back as
// "login".
constexpr quint64 login = 70001;
}

class TestOneClickOrders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void marketRequest_data();
    void marketRequest();

private:
    QJsonObject nextTradeRequest();

    QTemporaryDir m_workDir;
    WebSocketTestPeer *m_peer = nullptr;
    TradeClient *m_client = nullptr;
    int m_seen = 0;
};

void TestOneClickOrders::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QDir::setCurrent(m_workDir.path()); // the log folder
    m_peer = new WebSocketTestPeer(this);
    const auto accept = WebSocketTestPeer::loginHandler(true);
    // Only login requests (code 1) get an answer. Trade requests stay unanswered because the test
    // inspects only what reaches the server.
    m_peer->setHandler([accept](const QJsonObject &request) -> QList<QJsonObject> {
        return request.value("req_code").toInt() == 1 ? accept(request) : QList<QJsonObject>();
    });
    m_client = new TradeClient;
    m_client->connectToServer(m_peer->url(), login, "secret", "Test Server");
    QTRY_VERIFY_WITH_TIMEOUT(m_client->isLoggedIn(), 10000);
}

void TestOneClickOrders::cleanupTestCase()
{
    m_client->shutdown();
    delete m_client;
}

// Scans the peer's received list from m_seen on, and that index persists across rows, so each row
// sees only requests sent after the previous match. A trade request of type 5 is passed over.
// After five seconds it returns an empty object, which fails the comparison.
QJsonObject TestOneClickOrders::nextTradeRequest()
{
    QJsonObject found;
    const bool arrived = QTest::qWaitFor(
        [&] {
            const auto received = m_peer->received();
            for (; m_seen < received.size(); ++m_seen) {
                const QJsonObject object = received.at(m_seen).object;
                if (object.value("req_code").toInt() == 4 && object.value("type").toInt() != 5) {
                    found = object;
                    // The return leaves the loop before its own increment, so the match is stepped
                    // past here.
                    ++m_seen;
                    return true;
                }
            }
            return false;
        },
        5000);
    return arrived ? found : QJsonObject();
}

void TestOneClickOrders::marketRequest_data()
{
    QTest::addColumn<bool>("buy");
    QTest::addColumn<double>("lots");
    QTest::addColumn<qint64>("units");
    // One lot is 10000 units in these rows, and the expected volume is the nearest whole unit,
    // never one below it.
    QTest::newRow("buy 0.29 lots is 2900, not 2899") << true << 0.29 << qint64(2900);
    QTest::newRow("sell 0.57 lots is 5700, not 5699") << false << 0.57 << qint64(5700);
    QTest::newRow("buy 0.1") << true << 0.1 << qint64(1000);
    QTest::newRow("sell 12.35") << false << 12.35 << qint64(123500);
}

void TestOneClickOrders::marketRequest()
{
    QFETCH(bool, buy);
    QFETCH(double, lots);
    QFETCH(qint64, units);
    ChartWindows::Parts parts;
    parts.tradeClient = m_client;
    // ChartWindows gets only the trade client among its parts; the instant buy or sell reaches the
    // server through it.
    ChartWindows charts(parts);
    if (buy)
        charts.doInstantBuy("EURUSD", lots);
    else
        charts.doInstantSell("EURUSD", lots);
    const QJsonObject request = nextTradeRequest();
    // The whole object is compared, so any extra field in the request, such as a price or stops,
    // fails the row.
    const QJsonObject expected{{"req_code", 4},   {"type", 0},          {"order_type", buy ? 0 : 1},
                               {"volume", units}, {"symbol", "EURUSD"}, {"login", qint64(login)}};
    QCOMPARE(request, expected);
}

QTEST_MAIN(TestOneClickOrders)
#include "TestOneClickOrders.moc"
