/*
 * Exercises the demo server's chart-history request against one server process started for the
 * whole case, through a shared logged-in client that does not keep price pushes. The history
 * helper turns a code 3 answer into Bar values. bucketOf and nextBucket compute the opening times
 * a timeframe's bars should have, so tests can rebuild larger bars from smaller ones, check
 * alignment and continuity, and compare the forming bar with live prices. Some tests open their
 * own clients or start extra servers with a seed argument. The last test floods the server from a
 * raw socket while timing a second session.
 */
#include "tests/DemoServerClient.h"
#include "tests/DemoServerProcess.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWebSocket>
#include <QtTest>
#include <memory>

// Chart history (code 3): bars of every timeframe drawn from one price path.
class TestDemoServerHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void timeframesAgree_data();
    void timeframesAgree();
    void barsAreAlignedAscendingAndContinuous_data();
    void barsAreAlignedAscendingAndContinuous();
    void fromAndToAreHonoured();
    void answersAreCapped();
    void newestBarFormsAtTheCurrentPrice();
    void liveTicksStayInsideTheirMinuteBars();
    void theSeedFixesThePath();
    void aBurstOfRequestsStallsNoOtherSession();

private:
    // One candle as read from an answer, where time is the bar's opening time in seconds since the
    // epoch, as the alignment checks require.
    struct Bar
    {
        qint64 time = 0;
        double open = 0, high = 0, low = 0, close = 0;
        // Compares every field exactly, doubles included, because bars rebuilt from smaller ones
        // or fetched from two servers are expected to match with no tolerance.
        bool operator==(const Bar &o) const
        {
            return time == o.time && open == o.open && high == o.high && low == o.low && close == o.close;
        }
    };
    // Sends a code 3 request for login 50001 and returns its bars in answer order; when answer is
    // given, the whole reply is also stored there for checks on its other keys.
    static QVector<Bar> history(DemoServerClient &client, const QString &symbol, int interval, qint64 from,
                                qint64 to, QJsonObject *answer = nullptr);
    static qint64 bucketOf(qint64 time, int interval);
    static qint64 nextBucket(qint64 start, int interval);

    // Started in initTestCase and shared by every test; cleanupTestCase resets the client before
    // stopping the server.
    std::unique_ptr<DemoServerProcess> m_server;
    std::unique_ptr<DemoServerClient> m_client;
};

void TestDemoServerHistory::initTestCase()
{
    // Redirects QStandardPaths to test locations, so anything written under standard paths during
    // the run stays out of the user's own directories.
    QStandardPaths::setTestModeEnabled(true);
    m_server = std::make_unique<DemoServerProcess>();
    QVERIFY(m_server->start());
    m_client = std::make_unique<DemoServerClient>();
    QVERIFY(m_client->open(m_server->tradeUrl()));
    // State 1 is what every test in this case treats as an accepted login.
    QCOMPARE(m_client->login(50001, QStringLiteral("Master1")).value("state").toInt(), 1);
    // Turns off keeping prices on the shared client, which these tests use only for history
    // answers.
    m_client->setKeepPrices(false);
}

void TestDemoServerHistory::cleanupTestCase()
{
    // The client is released before the server is stopped, and the server process must report exit
    // status 0.
    m_client.reset();
    QCOMPARE(m_server->stop(), 0);
}

QVector<TestDemoServerHistory::Bar> TestDemoServerHistory::history(DemoServerClient &client,
                                                                   const QString &symbol, int interval,
                                                                   qint64 from, qint64 to,
                                                                   QJsonObject *answer)
{
    // The third argument is the answer code to wait for, and 20000 bounds that wait, which the
    // largest answers of 3000 bars also need.
    const QJsonObject reply = client.request(QJsonObject{{"req_code", 3},
                                                         {"symbol", symbol},
                                                         {"interval", interval},
                                                         {"from", from},
                                                         {"to", to},
                                                         {"login", 50001}},
                                             3, 20000);
    if (answer)
        *answer = reply;
    QVector<Bar> bars;
    // A reply without an array gives an empty vector, which the callers check against their
    // expected sizes.
    for (const QJsonValue &v : reply.value("array").toArray()) {
        const QJsonObject o = v.toObject();
        // datetime is read through QVariant to get a 64-bit integer, whether the JSON number holds
        // it as an integer or as a double.
        bars.append({o.value("datetime").toVariant().toLongLong(), o.value("open").toDouble(),
                     o.value("high").toDouble(), o.value("low").toDouble(), o.value("close").toDouble()});
    }
    return bars;
}

qint64 TestDemoServerHistory::bucketOf(qint64 time, int interval)
{
    // Interval 40000 is handled as a calendar month: any time in a month maps to 00:00 UTC on that
    // month's first day.
    if (interval == 40000) {
        const QDate d = QDateTime::fromSecsSinceEpoch(time, Qt::UTC).date();
        return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    }
    // Other intervals are minutes, and the double modulo floors toward minus infinity. For
    // example, with interval 5 (length 300), time 1000 gives 1000 - 100 = 900, and time -100 gives
    // ((-100 % 300) + 300) % 300 = 200, so the bucket is -300. W1 buckets are multiples of 604800
    // seconds from the epoch, so they open on Thursdays at 00:00 UTC.
    const qint64 length = interval * 60LL;
    return time - ((time % length) + length) % length;
}

qint64 TestDemoServerHistory::nextBucket(qint64 start, int interval)
{
    // Months differ in length, so the next monthly bar comes from adding one calendar month
    // instead of a fixed span.
    if (interval == 40000)
        return QDateTime::fromSecsSinceEpoch(start, Qt::UTC).addMonths(1).toSecsSinceEpoch();
    return start + interval * 60LL;
}

void TestDemoServerHistory::timeframesAgree_data()
{
    // Each row fetches largeBars complete bars of the large timeframe and rebuilds them from the
    // small one. This needs every small bar to fall inside exactly one large bar, for example 6 H4
    // bars per day or 7 days per W1 bar.
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("small");
    QTest::addColumn<int>("large");
    QTest::addColumn<int>("largeBars");
    QTest::newRow("M1 into M5") << "EURUSD" << 1 << 5 << 120;
    QTest::newRow("M1 into H1") << "GBPUSD" << 1 << 60 << 40;
    QTest::newRow("M5 into M15") << "USDJPY" << 5 << 15 << 100;
    QTest::newRow("M15 into M30") << "XAUUSD" << 15 << 30 << 100;
    QTest::newRow("M30 into H1") << "US500" << 30 << 60 << 100;
    QTest::newRow("H1 into H4") << "EURUSD" << 60 << 240 << 120;
    QTest::newRow("H4 into D1") << "AUDJPY" << 240 << 1440 << 100;
    QTest::newRow("D1 into W1") << "EURGBP" << 1440 << 10080 << 120;
    QTest::newRow("D1 into MN") << "EURUSD" << 1440 << 40000 << 30;
}

void TestDemoServerHistory::timeframesAgree()
{
    QFETCH(QString, symbol);
    QFETCH(int, small);
    QFETCH(int, large);
    QFETCH(int, largeBars);
    // Complete bars only: the forming one moves between the two requests.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // to is one second before the forming large bar opens, so both answers stop at the last
    // complete large bar.
    const qint64 to = bucketOf(now, large) - 1;
    qint64 from = bucketOf(now, large);
    // Each pass steps back one large bar by taking the bucket of the second before the current
    // start, which also copes with months of different lengths. With large 5 and largeBars 120,
    // from ends up 600 minutes before the forming bar.
    for (int i = 0; i < largeBars; ++i)
        from = bucketOf(from - 1, large);

    const QVector<Bar> larger = history(*m_client, symbol, large, from, to);
    const QVector<Bar> smaller = history(*m_client, symbol, small, from, to);
    // The server must serve the whole window; a shorter history fails here before any bars are
    // compared.
    QCOMPARE(larger.size(), largeBars);
    QVector<Bar> built;
    // Small bars arrive in ascending order, so a change of bucket starts a new large bar. The
    // large bar takes the first small open, the extreme high and low, and the last small close.
    for (const Bar &b : smaller) {
        const qint64 bucket = bucketOf(b.time, large);
        if (built.isEmpty() || built.last().time != bucket) {
            built.append({bucket, b.open, b.high, b.low, b.close});
        } else {
            Bar &last = built.last();
            last.high = qMax(last.high, b.high);
            last.low = qMin(last.low, b.low);
            last.close = b.close;
        }
    }
    // A large bar with no small bars inside it, or small bars outside the window, would make these
    // counts differ.
    QCOMPARE(built.size(), larger.size());
    for (int i = 0; i < built.size(); ++i)
        QVERIFY2(built[i] == larger[i],
                 qPrintable(QStringLiteral("bar at %1: %2/%3/%4/%5 built, %6/%7/%8/%9 answered")
                                .arg(larger[i].time)
                                .arg(built[i].open)
                                .arg(built[i].high)
                                .arg(built[i].low)
                                .arg(built[i].close)
                                .arg(larger[i].open)
                                .arg(larger[i].high)
                                .arg(larger[i].low)
                                .arg(larger[i].close)));
}

void TestDemoServerHistory::barsAreAlignedAscendingAndContinuous_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("interval");
    // Covers every timeframe on one symbol, with interval 40000 standing for months as bucketOf
    // treats it.
    for (int interval : {1, 5, 15, 30, 60, 240, 1440, 10080, 40000})
        QTest::newRow(qPrintable(QStringLiteral("EURUSD %1").arg(interval))) << "EURUSD" << interval;
    QTest::newRow("JP225 60, a closed market") << "JP225" << 60;
    QTest::newRow("XAGUSD 1440") << "XAGUSD" << 1440;
}

void TestDemoServerHistory::barsAreAlignedAscendingAndContinuous()
{
    QFETCH(QString, symbol);
    QFETCH(int, interval);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // About 400 bars back for minute-based timeframes; months do not fit the minute arithmetic, so
    // their request starts at 0.
    const qint64 from = interval == 40000 ? 0 : now - interval * 60LL * 400;
    QJsonObject answer;
    // to -1 asks for everything up to the forming bar, which the last check expects to be the
    // newest bar.
    const QVector<Bar> bars = history(*m_client, symbol, interval, from, -1, &answer);
    QCOMPARE(answer.value("symbol").toString(), symbol);
    QCOMPARE(answer.value("interval").toInt(), interval);
    QVERIFY(bars.size() > 20);
    for (int i = 0; i < bars.size(); ++i) {
        const Bar &b = bars[i];
        // Each bar must open exactly on its timeframe boundary, and its low must be positive and
        // bound both open and close from below.
        QCOMPARE(bucketOf(b.time, interval), b.time);
        QVERIFY(b.low > 0);
        QVERIFY(b.low <= qMin(b.open, b.close));
        QVERIFY(b.high >= qMax(b.open, b.close));
        if (i > 0) {
            // No gaps, and each bar opens where the one before closed.
            QCOMPARE(b.time, nextBucket(bars[i - 1].time, interval));
            QCOMPARE(b.open, bars[i - 1].close);
        }
    }
    // The newest bar is the one forming now; the minute may turn between the request and this check.
    const qint64 newest = bars.last().time;
    QVERIFY2(newest == bucketOf(now, interval) ||
                 newest == bucketOf(QDateTime::currentSecsSinceEpoch(), interval),
             qPrintable(QString::number(newest)));
}

void TestDemoServerHistory::fromAndToAreHonoured()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 from = now - 86400 * 2 + 123; // not on a bar boundary
    const qint64 to = now - 86400 + 77;
    const QVector<Bar> bars = history(*m_client, "EURUSD", 15, from, to);
    QVERIFY(!bars.isEmpty());
    // The bar at bucketOf(from, 15) opens before from, so it is left out, and the first bar
    // returned is the next one, 900 seconds (15 minutes) later.
    QCOMPARE(bars.first().time, bucketOf(from, 15) + 900);
    // The bar opening at or before to is included even though it runs past to, because only
    // opening times are compared with the bounds.
    QCOMPARE(bars.last().time, bucketOf(to, 15));
    for (const Bar &b : bars)
        QVERIFY(b.time >= from && b.time <= to);

    // A from later than to gives no bars, not a reversed range.
    QVERIFY(history(*m_client, "EURUSD", 15, to, from).isEmpty());
    // A bar's own opening time as "from" includes that bar: how a chart asks for what it lacks.
    const qint64 held = bucketOf(now, 60) - 3 * 3600;
    const QVector<Bar> update = history(*m_client, "EURUSD", 60, held, -1);
    QCOMPARE(update.first().time, held);
    // held is three hours before the forming H1 bar, so held, the two bars after it and the
    // forming bar make four.
    QCOMPARE(update.size(), 4);
}

void TestDemoServerHistory::answersAreCapped()
{
    const QVector<Bar> minutes = history(*m_client, "EURUSD", 1, 0, -1);
    // Minutes from 0 reach the cap of exactly 3000 bars, and the newest is still the forming
    // minute, so the oldest bars are the ones dropped.
    QCOMPARE(minutes.size(), 3000);
    QCOMPARE(minutes.last().time, bucketOf(QDateTime::currentSecsSinceEpoch(), 1));
    // The monthly chart asks from 0 and gets every month since the first day of prices.
    const QVector<Bar> months = history(*m_client, "EURUSD", 40000, 0, -1);
    QCOMPARE(months.first().time, QDateTime(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    // More than 100 months but fewer than 3000, so the monthly answer is not cut by the cap.
    QVERIFY(months.size() > 100 && months.size() < 3000);
    // About 2000 bars back, as a chart first asks.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // 60 * 120000 seconds is 2000 hours, so the answer holds about 2000 bars, one either way
    // depending on where now falls within its hour.
    const QVector<Bar> hours = history(*m_client, "EURUSD", 60, now - 60 * 120000, -1);
    QVERIFY(hours.size() >= 1999 && hours.size() <= 2001);
}

void TestDemoServerHistory::newestBarFormsAtTheCurrentPrice()
{
    // Uses its own client because the test needs the price pushes and their order relative to the
    // answer, which the shared client does not keep.
    DemoServerClient client;
    QVERIFY(client.open(m_server->tradeUrl()));
    QCOMPARE(client.login(50001, QStringLiteral("Master1")).value("state").toInt(), 1);
    for (int interval : {1, 60, 1440}) {
        // Clears earlier messages, then waits for a fresh EURGBP price, so a known price has
        // already arrived before the request goes out.
        client.clear();
        QVERIFY(!client.peek(2, 5000, [](const QJsonObject &m) { return m.value("symbol") == "EURGBP"; })
                     .isEmpty());
        // Sent without waiting, so every message up to the answer stays in the client's list for
        // the scan below.
        client.send(QJsonObject{
            {"req_code", 3}, {"symbol", "EURGBP"}, {"interval", interval}, {"from", 0}, {"to", -1}});
        const QJsonObject answer = client.peek(3, 10000);
        QVERIFY(!answer.isEmpty());
        // The last EURGBP price that arrived before the answer is the price the answer was built at.
        QJsonObject tick;
        for (const QJsonObject &m : client.messages()) {
            if (DemoServerClient::codeOf(m) == 3)
                break;
            if (DemoServerClient::codeOf(m) == 2 && m.value("symbol") == "EURGBP")
                tick = m;
        }
        // The last bar of the answer is the forming one for this interval.
        const QJsonObject newest = answer.value("array").toArray().last().toObject();
        // The forming bar's close must equal that bid exactly, and its high and low must enclose
        // it.
        QCOMPARE(newest.value("close").toDouble(), tick.value("bid").toDouble());
        QVERIFY(newest.value("high").toDouble() >= tick.value("bid").toDouble());
        QVERIFY(newest.value("low").toDouble() <= tick.value("bid").toDouble());
        if (interval == 1440) {
            // The day's high and low of the price pushes are the forming daily bar's.
            QCOMPARE(newest.value("high").toDouble(), tick.value("bid_high").toDouble());
            QCOMPARE(newest.value("low").toDouble(), tick.value("bid_low").toDouble());
        }
    }
}

void TestDemoServerHistory::liveTicksStayInsideTheirMinuteBars()
{
    DemoServerClient client;
    QVERIFY(client.open(m_server->tradeUrl()));
    QCOMPARE(client.login(50001, QStringLiteral("Master1")).value("state").toInt(), 1);
    client.clear();
    // At four pushes a second, 2.5 seconds yields about ten GBPJPY prices; at least five are
    // required.
    QTest::qWait(2500);
    QList<QJsonObject> ticks;
    for (const QJsonObject &m : client.messages())
        if (DemoServerClient::codeOf(m) == 2 && m.value("symbol") == "GBPJPY")
            ticks.append(m);
    QVERIFY(ticks.size() >= 5);
    const QVector<Bar> bars =
        history(client, "GBPJPY", 1, ticks.first().value("timestamp").toVariant().toLongLong() - 60, -1);
    // Keyed by opening time, so each tick finds its minute bar directly through bucketOf.
    QHash<qint64, Bar> byTime;
    for (const Bar &b : bars)
        byTime.insert(b.time, b);
    for (const QJsonObject &t : ticks) {
        const qint64 minute = bucketOf(t.value("timestamp").toVariant().toLongLong(), 1);
        QVERIFY(byTime.contains(minute));
        const double bid = t.value("bid").toDouble();
        // Every bid pushed live must lie within the low and high of the minute bar that the server
        // later reports for it.
        QVERIFY2(bid >= byTime[minute].low && bid <= byTime[minute].high,
                 qPrintable(QStringLiteral("%1 outside %2..%3")
                                .arg(bid)
                                .arg(byTime[minute].low)
                                .arg(byTime[minute].high)));
    }
}

void TestDemoServerHistory::theSeedFixesThePath()
{
    // The same seed gives the same past on another server; another seed gives another one.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Seven whole days ending three days before the current daily bar, so no bar in the window is
    // still forming on any of the servers.
    const qint64 from = bucketOf(now, 1440) - 10 * 86400;
    const qint64 to = bucketOf(now, 1440) - 3 * 86400;
    QMap<QString, QVector<Bar>> paths;
    // Seed 7 twice, then seed 8: the second server with seed 7 must reproduce the first server's
    // bars exactly.
    for (const QString &seed : {QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("8")}) {
        DemoServerProcess server;
        // Each iteration starts its own server process with the given seed, separate from the
        // shared one.
        QVERIFY(server.start({"--seed", seed}));
        DemoServerClient client;
        QVERIFY(client.open(server.tradeUrl()));
        QCOMPARE(client.login(50001, QStringLiteral("Master1")).value("state").toInt(), 1);
        const QVector<Bar> bars = history(client, "EURUSD", 60, from, to);
        QVERIFY(bars.size() > 100);
        // The comparison runs before the insert, so only the repeated seed is compared with a
        // stored path.
        if (paths.contains(seed))
            QVERIFY(paths.value(seed) == bars);
        paths.insert(seed, bars);
    }
    // Different seeds must not give identical bars over the same window.
    QVERIFY(!(paths.value("7") == paths.value("8")));
}

void TestDemoServerHistory::aBurstOfRequestsStallsNoOtherSession()
{
    // One session asks for 200 full M1 histories (3000 bars each) at once...
    QWebSocket greedy;
    // The flooding session is a raw QWebSocket, so its answers can be counted by text search
    // without parsing.
    QSignalSpy opened(&greedy, &QWebSocket::connected);
    greedy.open(m_server->tradeUrl());
    QVERIFY(opened.wait(10000));
    int answers = 0;
    bool greedyIn = false;
    connect(&greedy, &QWebSocket::textMessageReceived, this, [&](const QString &text) {
        // No parsing: this test process must stay free to time the other session.
        answers += text.contains(QLatin1String("\"res_code\":3"));
        greedyIn = greedyIn || text.contains(QLatin1String("\"res_code\":1,"));
    });
    // The raw session logs in with the same account as the shared client before it floods.
    greedy.sendTextMessage(R"({"req_code":1,"id":50001,"password":"Master1","type":3})");
    QTRY_VERIFY_WITH_TIMEOUT(greedyIn, 10000);

    // ...while another one times its price pushes and one answer of its own.
    DemoServerClient other;
    QVERIFY(other.open(m_server->tradeUrl()));
    QCOMPARE(other.login(50001, QStringLiteral("Master1")).value("state").toInt(), 1);
    other.setKeepPrices(false);
    QElapsedTimer clock;
    clock.start();
    QVector<qint64> prices;
    // Every price push to the other session records its arrival on one clock, so the gaps between
    // pushes can be measured later.
    connect(&other, &DemoServerClient::received, this, [&](const QJsonObject &message) {
        if (DemoServerClient::codeOf(message) == 2)
            prices.append(clock.elapsed());
    });
    // Twenty prices must arrive first, so pushes are already flowing steadily before the burst
    // begins.
    QTRY_VERIFY_WITH_TIMEOUT(prices.size() >= 20, 5000);

    const int burst = 200;
    const qint64 start = clock.elapsed();
    const QString request =
        QStringLiteral(R"({"req_code":3,"symbol":"EURUSD","interval":1,"from":0,"to":-1})");
    // All 200 requests are queued before any answer is read, then flushed so they leave together.
    for (int i = 0; i < burst; ++i)
        greedy.sendTextMessage(request);
    greedy.flush();
    other.discard(5);
    // This code 5 request from the other session measures how soon the server answers it while the
    // burst is still being served.
    const QJsonObject mine = other.request(QJsonObject{{"req_code", 5}, {"from", 0}, {"to", -1}}, 5, 20000);
    const qint64 answeredAfter = clock.elapsed() - start;
    QVERIFY(!mine.isEmpty());
    // All 200 history answers must arrive within two minutes; end marks when the burst was fully
    // served.
    QTRY_COMPARE_WITH_TIMEOUT(answers, burst, 120000);
    const qint64 end = clock.elapsed();

    qint64 longestGap = 0;
    // Only gaps that overlap the window from start to end count, so waits before the burst or
    // after it do not affect the result.
    for (int i = 1; i < prices.size(); ++i)
        if (prices[i] >= start && prices[i - 1] <= end)
            longestGap = std::max(longestGap, prices[i] - prices[i - 1]);
    qInfo("%d M1 histories took %lld ms; meanwhile the other session's answer came after %lld ms and its "
          "longest wait for a price was %lld ms",
          burst, end - start, answeredAfter, longestGap);
    // Prices come every 250 ms.
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
    // The other session's own answer must also arrive within a second, despite the histories
    // queued ahead of it.
    QVERIFY2(answeredAfter < 1000, qPrintable(QString::number(answeredAfter)));
}

QTEST_GUILESS_MAIN(TestDemoServerHistory)
#include "TestDemoServerHistory.moc"
