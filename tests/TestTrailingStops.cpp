// Trailing stops: when the stop follows the price, how often a modify goes
// out, and the distances kept per account across a restart.
#include "data/AccountPaths.h"
#include "data/TrailingStops.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Builds a EURUSD position with 5 digits, volume 0.1 and no take profit. open becomes the opening
// price and price the current market price.
Position position(qint64 ticket, const QString &type, double open, double sl, double price)
{
    Position p;
    p.ticket = ticket;
    p.symbol = QStringLiteral("EURUSD");
    p.type = type;
    p.price = open;
    p.sl = sl;
    p.tp = 0.0;
    p.current_price = price;
    p.digits = 5;
    p.volume = 0.1;
    return p;
}

} // namespace

class TestTrailingStops : public QObject
{
    Q_OBJECT
private slots:
    // Test mode makes QStandardPaths use test locations before any test runs.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void target_data();
    void target();
    void followsAndNeverGoesBack();
    void oneInFlightAndOneASecond();
    void refusedModifyLetsTheNextGo();
    void keptPerAccountAndTicket();

private:
    // Fake time in milliseconds, returned by the clock each test installs, so that intervals and
    // timeouts are stepped by hand.
    qint64 m_now = 0;
};

void TestTrailingStops::init()
{
    m_now = 100000;
    // Clearing the settings drops distances stored by an earlier test, which
    // keptPerAccountAndTicket would otherwise read back.
    QSettings(AccountPaths::organisationName(), AccountPaths::applicationName()).clear();
}

void TestTrailingStops::target_data()
{
    QTest::addColumn<bool>("sell");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("sl");
    QTest::addColumn<double>("expected");
    // open 1.10000, distance 20 points
    QTest::newRow("buy not yet in profit by the distance") << false << 1.10019 << 0.0 << 0.0;
    QTest::newRow("buy exactly the distance in profit") << false << 1.10020 << 0.0 << 1.10000;
    // 1.10050 - 0.00020 = 1.10030, which is above the current 1.10010, so the stop moves. A
    // candidate below or equal to the current stop gives 0.0.
    QTest::newRow("buy moves a lower stop up") << false << 1.10050 << 1.10010 << 1.10030;
    QTest::newRow("buy never lowers its stop") << false << 1.10040 << 1.10030 << 0.0;
    QTest::newRow("buy keeps an equal stop") << false << 1.10050 << 1.10030 << 0.0;
    // A sell mirrors this: price plus distance, no higher than the open, and only ever lower than
    // the current stop.
    QTest::newRow("sell exactly the distance in profit") << true << 1.09980 << 0.0 << 1.10000;
    QTest::newRow("sell moves a higher stop down") << true << 1.09950 << 1.09990 << 1.09970;
    QTest::newRow("sell never raises its stop") << true << 1.09960 << 1.09970 << 0.0;
    QTest::newRow("sell not in profit") << true << 1.10010 << 0.0 << 0.0;
}

void TestTrailingStops::target()
{
    QFETCH(bool, sell);
    QFETCH(double, price);
    QFETCH(double, sl);
    QFETCH(double, expected);
    QCOMPARE(TrailingStops::target(sell, 1.10000, price, 0.00020, sl, 5), expected);
}

void TestTrailingStops::followsAndNeverGoesBack()
{
    TrailingStops trailing;
    trailing.setClock([this] { return m_now; });
    trailing.setAccount(50001, QStringLiteral("Demo"));
    trailing.setDistance(7, 20);
    QSignalSpy moves(&trailing, &TrailingStops::moveRequested);
    QSignalSpy moved(&trailing, &TrailingStops::moved);
    // Ticket 8 has no distance set, so it never trails even though it is 0.1 in profit. Ticket 7
    // is only 10 of its 20 points up.
    trailing.setPositions({position(7, "buy", 1.10000, 0.0, 1.10010), position(8, "buy", 1.1, 0.0, 1.2)});
    QCOMPARE(moves.count(), 0); // 8 does not trail, 7 is not far enough in profit

    trailing.onPositionPrice(position(7, "buy", 1.10000, 0.0, 1.10025));
    QCOMPARE(moves.count(), 1);
    // At 1.10025 the stop is 1.10025 - 0.00020 = 1.10005. Argument 1 of moveRequested carries the
    // new stop.
    QCOMPARE(moves.last().at(1).toDouble(), 1.10005);
    // A positive answer emits moved once.
    trailing.onResult(7, true);
    QCOMPARE(moved.count(), 1);

    m_now += TrailingStops::minIntervalMs;
    // The push has not shown the new stop yet: a lower price asks for nothing.
    trailing.onPositionPrice(position(7, "buy", 1.10000, 0.0, 1.10022));
    // 1.10022 would give 1.10002, which is below the 1.10005 already asked for. The asked-for stop
    // counts even while the position still shows 0.0.
    QCOMPARE(moves.count(), 1);
    trailing.onPositionPrice(position(7, "buy", 1.10000, 0.0, 1.10040));
    QCOMPARE(moves.count(), 2);
    QCOMPARE(moves.last().at(1).toDouble(), 1.10020);
}

void TestTrailingStops::oneInFlightAndOneASecond()
{
    TrailingStops trailing;
    trailing.setClock([this] { return m_now; });
    trailing.setAccount(50001, QStringLiteral("Demo"));
    trailing.setDistance(7, 20);
    trailing.setPositions({position(7, "sell", 1.10000, 0.0, 1.10000)});
    QSignalSpy moves(&trailing, &TrailingStops::moveRequested);
    trailing.onPositionPrice(position(7, "sell", 1.10000, 0.0, 1.09970));
    QCOMPARE(moves.count(), 1);
    m_now += 5000;
    trailing.onPositionPrice(position(7, "sell", 1.10000, 0.0, 1.09960));
    QCOMPARE(moves.count(), 1); // the first is still unanswered

    // The push shows the stop: that modify is over, but the second waits out its second.
    trailing.setPositions({position(7, "sell", 1.10000, 1.09990, 1.09960)});
    // minIntervalMs has already passed, so the waiting move goes out as soon as the push ends the
    // first one: 1.09960 + 0.00020 = 1.09980.
    QCOMPARE(moves.count(), 2); // five seconds passed since the first
    m_now += 10;
    trailing.setPositions({position(7, "sell", 1.10000, 1.09980, 1.09950)});
    // Only 10 ms after the second request, the move to 1.09970 has to wait for minIntervalMs.
    QCOMPARE(moves.count(), 2);
    m_now += TrailingStops::minIntervalMs;
    trailing.onPositionPrice(position(7, "sell", 1.10000, 1.09980, 1.09950));
    QCOMPARE(moves.count(), 3);
    QCOMPARE(moves.last().at(1).toDouble(), 1.09970);

    // An answer that never comes blocks the position only for a while.
    m_now += TrailingStops::answerTimeoutMs;
    trailing.onPositionPrice(position(7, "sell", 1.10000, 1.09980, 1.09940));
    // After answerTimeoutMs with no answer and no pushed stop for the third request, the next one,
    // 1.09960, goes out.
    QCOMPARE(moves.count(), 4);
}

void TestTrailingStops::refusedModifyLetsTheNextGo()
{
    TrailingStops trailing;
    trailing.setClock([this] { return m_now; });
    trailing.setAccount(50001, QStringLiteral("Demo"));
    trailing.setDistance(7, 20);
    trailing.setPositions({position(7, "buy", 1.10000, 0.0, 1.10000)});
    QSignalSpy moves(&trailing, &TrailingStops::moveRequested);
    QSignalSpy moved(&trailing, &TrailingStops::moved);
    trailing.onPositionPrice(position(7, "buy", 1.10000, 0.0, 1.10030));
    // A refused modify emits no moved and forgets the asked-for 1.10010. After the interval,
    // 1.10029 may therefore still ask for 1.10009, which is lower than the refused stop.
    trailing.onResult(7, false);
    QCOMPARE(moved.count(), 0);
    m_now += TrailingStops::minIntervalMs;
    trailing.onPositionPrice(position(7, "buy", 1.10000, 0.0, 1.10029));
    QCOMPARE(moves.count(), 2);
    QCOMPARE(moves.last().at(1).toDouble(), 1.10009);
}

void TestTrailingStops::keptPerAccountAndTicket()
{
    {
        TrailingStops trailing;
        // Distances are kept per account, and a server name containing slashes and dots still lets
        // them round-trip.
        trailing.setAccount(50001, QStringLiteral("Demo/../x"));
        trailing.setDistance(7, 30);
        trailing.setDistance(9, 50);
        // Setting a distance of 0 clears ticket 9, so it reads back as 0 after the restart.
        trailing.setDistance(9, 0);
        // Switching to login 50002 shows none of the distances stored for 50001. The 15 stored for
        // 50002 leaves 50001's 30 untouched.
        trailing.setAccount(50002, QStringLiteral("Demo/../x"));
        QCOMPARE(trailing.distance(7), 0);
        trailing.setDistance(7, 15);
    }
    // A new instance reads the stored distances back on setAccount.
    TrailingStops restarted;
    restarted.setAccount(50001, QStringLiteral("Demo/../x"));
    QCOMPARE(restarted.distance(7), 30);
    QCOMPARE(restarted.distance(9), 0);
    QSignalSpy moves(&restarted, &TrailingStops::moveRequested);
    // setPositions alone checks each position. With the default clock, 1.10040 - 0.00030 = 1.10010
    // goes out right away.
    restarted.setPositions({position(7, "buy", 1.10000, 0.0, 1.10040)});
    QCOMPARE(moves.count(), 1);
    QCOMPARE(moves.last().at(1).toDouble(), 1.10010);
}

QTEST_GUILESS_MAIN(TestTrailingStops)
#include "TestTrailingStops.moc"
