// The tick chart's 200-second history of one symbol.
#include "trade/TickHistory.h"

#include <QtTest>

class TestTickHistory : public QObject
{
    Q_OBJECT
private slots:
    void keepsTheLast200Seconds_data();
    void keepsTheLast200Seconds();
    void longRunsStayBoundedAndInOrder();
    void timesFarPastTheServerClockAreIgnored();
};

void TestTickHistory::keepsTheLast200Seconds_data()
{
    QTest::addColumn<QVector<double>>("times");
    QTest::addColumn<QVector<double>>("kept");

    QTest::newRow("exactly 200 s apart stays")
        << QVector<double>{1000, 1100, 1200} << QVector<double>{1000, 1100, 1200};
    QTest::newRow("just over 200 s goes")
        << QVector<double>{1000, 1100, 1200.5} << QVector<double>{1100, 1200.5};
    QTest::newRow("a gap drops everything before it")
        << QVector<double>{1000, 1001, 1002, 5000} << QVector<double>{5000};
    QTest::newRow("times that are not positive are ignored")
        << QVector<double>{0, 1000, -5, 1001} << QVector<double>{1000, 1001};
    QTest::newRow("a far-future point goes with the next tick")
        << QVector<double>{1000, 1e10, 1001, 1002} << QVector<double>{1001, 1002};
    QTest::newRow("after a far-future point the window moves on")
        << QVector<double>{1000, 1e10, 1001, 1300, 1400} << QVector<double>{1300, 1400};
    QTest::newRow("a point less than the span ahead stays")
        << QVector<double>{1000, 1150, 1001} << QVector<double>{1000, 1150, 1001};
}

void TestTickHistory::keepsTheLast200Seconds()
{
    QFETCH(QVector<double>, times);
    QFETCH(QVector<double>, kept);
    TickHistory history;
    for (double t : times)
        history.append(t, t + 0.5, t + 0.75);
    QCOMPARE(history.times(), kept);
    QCOMPARE(history.size(), kept.size());
    // Bid and ask stay on the same index as their time.
    for (int i = 0; i < kept.size(); ++i) {
        QCOMPARE(history.bids().at(i), kept.at(i) + 0.5);
        QCOMPARE(history.asks().at(i), kept.at(i) + 0.75);
    }
    QCOMPARE(history.lastBid(), kept.constLast() + 0.5);
}

void TestTickHistory::longRunsStayBoundedAndInOrder()
{
    // Ten ticks a second for an hour: the store never holds much more than twice the window.
    TickHistory history;
    const double start = 1.7e9;
    for (int i = 0; i < 36000; ++i) {
        history.append(start + i / 10.0, i, i + 1);
        QVERIFY(history.storedSize() <= 2 * 2001 + 1);
    }
    QCOMPARE(history.size(), 2001);
    QCOMPARE(history.firstTime(), start + 33999 / 10.0);
    QCOMPARE(history.bids().constFirst(), 33999.0);
    const QVector<double> times = history.times();
    QVERIFY(std::is_sorted(times.cbegin(), times.cend()));
}

void TestTickHistory::timesFarPastTheServerClockAreIgnored()
{
    TickHistory history;
    const double server = 1.7e9;
    QVERIFY(history.append(server + TickHistory::maxAheadSeconds, 1, 2, server));
    QVERIFY(!history.append(server + TickHistory::maxAheadSeconds + 1, 1, 2, server));
    QVERIFY(!history.append(1e15, 1, 2, server));
    QCOMPARE(history.aheadOfServerCount(), 2);
    QCOMPARE(history.times(), QVector<double>{server + TickHistory::maxAheadSeconds});
}

QTEST_APPLESS_MAIN(TestTickHistory)
#include "TestTickHistory.moc"
