#include "chart/MyDateTimeTicker.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QtTest>

namespace {
// Reaches the three overridden steps the way the axis does, without a plot.
class Probe : public MyDateTimeTicker
{
public:
    using MyDateTimeTicker::createTickVector;
    using MyDateTimeTicker::getTickLabel;
    using MyDateTimeTicker::getTickStep;
};

struct Generated
{
    QVector<double> ticks;
    QVector<QString> labels;
};

Generated generate(MyDateTimeTicker &ticker, double lower, double upper, const QLocale &locale = QLocale::c())
{
    Generated g;
    ticker.generate(QCPRange(lower, upper), locale, 'g', 6, g.ticks, nullptr, &g.labels);
    return g;
}

// Bar times one minute apart from a local date-time, so labels do not depend
// on the machine's time zone.
void fill(MyDateTimeTicker &ticker, int bars, const QDateTime &first)
{
    for (int i = 0; i < bars; ++i)
        ticker.appendTime(double(first.toSecsSinceEpoch() + 60 * i));
}
} // namespace

class TestDateTimeTicker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void construction();
    void tickStep_data();
    void tickStep();
    void ticksFromFirstVisibleBar_data();
    void ticksFromFirstVisibleBar();
    void labels_data();
    void labels();
    void axisLabelsFollowThePlotLocale();
    void labelsInTheServersZone_data();
    void labelsInTheServersZone();
    void noTimesNoTicks();
    void degenerateRangesStayBounded_data();
    void degenerateRangesStayBounded();
};

void TestDateTimeTicker::construction()
{
    MyDateTimeTicker ticker;
    QCOMPARE(ticker.tickCount(), 5);
    QCOMPARE(ticker.format(), QString("hh:mm:ss\ndd.MM.yy"));
    QVERIFY(ticker.times().isEmpty());
}

void TestDateTimeTicker::tickStep_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("step");
    QTest::newRow("125 bars step 30") << 175.0 << 300.0 << 30.0;
    QTest::newRow("5 bars step 1") << 0.0 << 5.0 << 1.0;
    // Within a bar every tick would write that bar's label again.
    QTest::newRow("below one bar: one bar") << 0.0 << 2.0 << 1.0;
    // A smaller step than the ideal one would crowd labels sized for the tick count.
    QTest::newRow("between list entries, nearer the lower: still the upper") << 0.0 << 5000.0 << 1440.0;
    QTest::newRow("between list entries, nearer the upper") << 0.0 << 6000.0 << 1440.0;
    QTest::newRow("exactly a list entry") << 0.0 << 3600.0 << 720.0;
    // Beyond the list: round years of minutes, never below the ideal step either.
    QTest::newRow("beyond the list") << 0.0 << 5e6 << 2 * 525960.0;
    QTest::newRow("just beyond the list") << 0.0 << 5 * 50000.0 << 0.1 * 525960.0;
    QTest::newRow("years of minutes") << 0.0 << 2e7 << 5259600.0;
    // 2.2 years of minutes per tick: 2.5, not the nearer 2.
    QTest::newRow("years of minutes, rounded up") << 0.0 << 5.0 * 2.2 * 525960.0 << 2.5 * 525960.0;
}

void TestDateTimeTicker::tickStep()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    Probe ticker;
    QTEST(ticker.getTickStep(QCPRange(lower, upper)), "step");
}

void TestDateTimeTicker::ticksFromFirstVisibleBar_data()
{
    QTest::addColumn<int>("bars");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<QVector<double>>("ticks");
    QTest::newRow("300 bars, newest 125 in view")
        << 300 << 175.0 << 300.0 << QVector<double>{175, 205, 235, 265, 295, 325};
    QTest::newRow("fractional lower bound is truncated")
        << 300 << 175.7 << 300.0 << QVector<double>{175, 205, 235, 265, 295, 325};
    QTest::newRow("view left of the first bar starts at 0")
        << 100 << -20.0 << 30.0 << QVector<double>{0, 10, 20, 30, 40};
    QTest::newRow("view past the newest bar ends within a step of it")
        << 50 << 0.0 << 250.0 << QVector<double>{0, 60};
}

void TestDateTimeTicker::ticksFromFirstVisibleBar()
{
    QFETCH(int, bars);
    QFETCH(double, lower);
    QFETCH(double, upper);
    Probe ticker;
    fill(ticker, bars, QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    const QCPRange range(lower, upper);
    QTEST(ticker.createTickVector(ticker.getTickStep(range), range), "ticks");
}

void TestDateTimeTicker::labels_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("label");
    QTest::newRow("C") << QLocale::c() << "05 Mar 14:55";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "05 Mar 14:55";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "05 M\u00e4rz 14:55";
}

// Labels are written in the locale the axis hands in, whatever the machine's locale is.
void TestDateTimeTicker::labels()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, label);
    Probe ticker;
    ticker.setFormat("dd MMM HH:mm");
    const QDateTime first(QDate(2024, 3, 5), QTime(12, 0));
    fill(ticker, 300, first);
    QCOMPARE(ticker.getTickLabel(175, locale, 'g', 6), label);
    QCOMPARE(ticker.getTickLabel(175.9, locale, 'g', 6), label);
    QCOMPARE(ticker.getTickLabel(299, locale, 'g', 6),
             locale.toString(first.addSecs(299 * 60), "dd MMM HH:mm"));
    QCOMPARE(ticker.getTickLabel(300, locale, 'g', 6), QString()); // no such bar
    QCOMPARE(ticker.getTickLabel(325, locale, 'g', 6), QString());

    // Through the axis: the library drops ticks outside the view before labelling.
    const Generated g = generate(ticker, 175, 300, locale);
    QCOMPARE(g.ticks, (QVector<double>{175, 205, 235, 265, 295}));
    QCOMPARE(g.labels.size(), 5);
    QCOMPARE(g.labels.first(), label);
    QCOMPARE(g.labels.at(4), locale.toString(first.addSecs(295 * 60), "dd MMM HH:mm"));

    MyDateTimeTicker plain;
    fill(plain, 300, QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    QCOMPARE(generate(plain, 0, 100, locale).labels.first(), QString("14:30:00\n05.03.24"));
}

// A plot takes the program's locale when it is made, and its own when one is set on it
// (a language switch sets it on the window, which hands it to every child).
void TestDateTimeTicker::axisLabelsFollowThePlotLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCustomPlot plot;
    QLocale::setDefault(QLocale::c());
    plot.resize(800, 400);
    auto ticker = QSharedPointer<MyDateTimeTicker>::create();
    ticker->setFormat("dd MMM HH:mm");
    fill(*ticker, 300, QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    plot.xAxis->setTicker(ticker);
    plot.xAxis->setRange(175, 300);
    plot.replot();
    QVERIFY(!plot.xAxis->tickVectorLabels().isEmpty());
    QCOMPARE(plot.xAxis->tickVectorLabels().first(), QString("05 M\u00e4rz 14:55"));

    plot.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    plot.replot();
    QCOMPARE(plot.xAxis->tickVectorLabels().first(), QString("05 Mar 14:55"));
}

void TestDateTimeTicker::labelsInTheServersZone_data()
{
    QTest::addColumn<int>("offsetHours");
    QTest::addColumn<QString>("label");
    // 2024-12-31 22:30 UTC.
    QTest::newRow("UTC") << 0 << "31 Dec 2024 22:30";
    QTest::newRow("UTC+3: already the new year") << 3 << "01 Jan 2025 01:30";
    QTest::newRow("UTC-5") << -5 << "31 Dec 2024 17:30";
}

void TestDateTimeTicker::labelsInTheServersZone()
{
    QFETCH(int, offsetHours);
    QFETCH(QString, label);
    Probe ticker;
    ticker.setFormat("dd MMM yyyy HH:mm");
    ticker.appendTime(double(QDateTime(QDate(2024, 12, 31), QTime(22, 30), Qt::UTC).toSecsSinceEpoch()));
    // A label written before the zone was known is not kept.
    ticker.getTickLabel(0, QLocale::c(), 'g', 6);
    ticker.setTimeZone(QTimeZone(offsetHours * 3600));
    QCOMPARE(ticker.getTickLabel(0, QLocale::c(), 'g', 6), label);
}

void TestDateTimeTicker::noTimesNoTicks()
{
    MyDateTimeTicker ticker;
    const Generated g = generate(ticker, 0, 125);
    QVERIFY(g.ticks.isEmpty());
    QVERIFY(g.labels.isEmpty());
}

void TestDateTimeTicker::degenerateRangesStayBounded_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::newRow("empty range") << 100.5 << 100.5;
    QTest::newRow("deep zoom inside one bar") << 100.5 << 100.5000001;
    QTest::newRow("view far past the data") << 1e12 << 1e12 + 125;
}

void TestDateTimeTicker::degenerateRangesStayBounded()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    MyDateTimeTicker ticker;
    fill(ticker, 300, QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    QElapsedTimer timer;
    timer.start();
    const Generated g = generate(ticker, lower, upper);
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY(g.ticks.size() <= 10001);
    QCOMPARE(g.labels.size(), g.ticks.size());
}

QTEST_MAIN(TestDateTimeTicker)
#include "TestDateTimeTicker.moc"
