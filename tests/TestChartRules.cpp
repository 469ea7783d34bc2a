// The chart's rules that need no widget: timeframes, bar slots, the forming
// bar, view ranges, the vertical zoom and the per-pixel-column aggregation.
#include "chart/BarSlots.h"
#include "chart/BarTimeline.h"
#include "chart/CandleAggregation.h"
#include "chart/ChartView.h"
#include "chart/FormingBar.h"
#include "chart/Timeframe.h"

#include <QDateTime>

#include <QtTest>
#include <ctime>

namespace {

// Seconds since the epoch for a calendar time read as UTC, so the test data does not move with the
// TZ set in initTestCase.
qint64 utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
}

} // namespace

// Registers QCPRange with the meta-type system so followingViews can use it as a data column.
Q_DECLARE_METATYPE(QCPRange)

class TestChartRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void timeframeLabels_data();
    void timeframeLabels();
    void newBarSlots_data();
    void newBarSlots();
    void olderSlotsAreBehind_data();
    void olderSlotsAreBehind();
    void formingBarFollowsTicks();
    void priceTagColour_data();
    void priceTagColour();
    void viewRanges_data();
    void viewRanges();
    void followingViews_data();
    void followingViews();
    void verticalZoom_data();
    void verticalZoom();
    void aggregationKeepsEveryExtreme();
    void barTimeline_data();
    void barTimeline();
    void aggregationColumns_data();
    void aggregationColumns();
};

void TestChartRules::initTestCase()
{
    // Far from UTC, so a rule that follows the local calendar shows.
    qputenv("TZ", "America/New_York");
    // tzset makes the C library take the new TZ at once for every local-time conversion that
    // follows.
    tzset();
}

void TestChartRules::timeframeLabels_data()
{
    // Columns: minutes, the label expected for them, whether they count as monthly, and whether
    // minutes(label) maps back to the same number.
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("monthly");
    QTest::addColumn<bool>("inTable");
    QTest::newRow("M1") << 1 << "M1" << false << true;
    QTest::newRow("M15") << 15 << "M15" << false << true;
    QTest::newRow("H4") << 240 << "H4" << false << true;
    QTest::newRow("W1") << 10080 << "W1" << false << true;
    // 40000 is the value MN maps back to; 43200 also counts as monthly and labels MN, but MN reads
    // back as 40000, so that row skips the round trip. Unknown values such as 2 and 39999 also
    // label MN without being monthly.
    QTest::newRow("MN is 40000") << 40000 << "MN" << true << true;
    QTest::newRow("43200 counts as monthly") << 43200 << "MN" << true << false;
    QTest::newRow("39999 is not monthly") << 39999 << "MN" << false << false;
    QTest::newRow("unknown 2 labels MN") << 2 << "MN" << false << false;
}

void TestChartRules::timeframeLabels()
{
    QFETCH(int, minutes);
    QFETCH(QString, label);
    QFETCH(bool, monthly);
    QFETCH(bool, inTable);
    QCOMPARE(Timeframe::label(minutes), label);
    QCOMPARE(Timeframe::isMonthly(minutes), monthly);
    if (inTable)
        QCOMPARE(Timeframe::minutes(label), minutes);
    // Names outside the table, such as M2, and an empty name read as 0 minutes.
    QCOMPARE(Timeframe::minutes(QStringLiteral("M2")), 0);
    QCOMPARE(Timeframe::minutes(QString()), 0);
}

void TestChartRules::newBarSlots_data()
{
    // Each row pairs the open time of a bar with a later tick and says whether the tick falls in a
    // later slot of the period.
    QTest::addColumn<qint64>("barTime");
    QTest::addColumn<qint64>("tick");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("newBar");

    QTest::newRow("M1: same minute") << utc(2024, 5, 6, 10, 15, 1) << utc(2024, 5, 6, 10, 15, 59) << 1
                                     << false;
    QTest::newRow("M1: next minute") << utc(2024, 5, 6, 10, 15, 1) << utc(2024, 5, 6, 10, 16, 0) << 1 << true;
    // Five-minute slots are counted from the epoch; 10:15 is a whole number of 300 s slots from
    // it, so 10:14:59 and 10:15:00 fall into different slots.
    QTest::newRow("M5: slots from the epoch")
        << utc(2024, 5, 6, 10, 14, 59) << utc(2024, 5, 6, 10, 15) << 5 << true;
    QTest::newRow("H1: later in the hour")
        << utc(2024, 5, 6, 10, 0, 30) << utc(2024, 5, 6, 10, 59, 59) << 60 << false;
    // 14400 s divides a day of 86400 s, so H4 slots open at 00, 04, 08, 12, 16 and 20 UTC.
    QTest::newRow("H4: 04:00 UTC opens a bar")
        << utc(2024, 5, 6, 3, 59) << utc(2024, 5, 6, 4, 0) << 240 << true;
    QTest::newRow("H4: 05:00 is inside 04:00")
        << utc(2024, 5, 6, 4, 0) << utc(2024, 5, 6, 5, 0) << 240 << false;
    QTest::newRow("D1: UTC midnight") << utc(2024, 5, 6, 23, 59) << utc(2024, 5, 7, 0, 0) << 1440 << true;
    // 1970-01-01 was a Thursday: weeks run Thursday to Wednesday.
    QTest::newRow("W1: Wednesday to Thursday")
        << utc(2024, 1, 3, 23, 59, 59) << utc(2024, 1, 4) << 10080 << true;
    // Both days fall in one Thursday-to-Wednesday week, so no new bar opens.
    QTest::newRow("W1: Monday to Wednesday") << utc(2024, 1, 8) << utc(2024, 1, 10, 23) << 10080 << false;
    QTest::newRow("W1: Sunday and Monday share a week")
        << utc(2024, 1, 7) << utc(2024, 1, 8) << 10080 << false;
    // Monthly slots follow the UTC calendar, so a tick a whole year later in the same month still
    // starts a new bar.
    QTest::newRow("MN: later in the month") << utc(2024, 3, 2) << utc(2024, 3, 30) << 40000 << false;
    QTest::newRow("MN: next month") << utc(2024, 3, 30) << utc(2024, 4, 1) << 40000 << true;
    QTest::newRow("MN: same month a year later") << utc(2024, 3, 15) << utc(2025, 3, 15) << 40000 << true;
    QTest::newRow("MN: December to January") << utc(2024, 12, 20) << utc(2025, 1, 2) << 40000 << true;
    // The machine runs on New York time (set in initTestCase): its calendar is not the bars'.
    QTest::newRow("MN: UTC April while New York is still in March")
        << utc(2024, 3, 31, 12) << utc(2024, 4, 1, 2) << 40000 << true;
    // Here and in the row above, the bar opens at noon UTC on the last day of March. A tick at
    // 02:00 UTC on April 1 starts a bar although New York, four hours behind, still reads March
    // 31; a tick at 23:00 UTC on March 31 stays in the bar.
    QTest::newRow("MN: UTC March while New York is already in April")
        << utc(2024, 3, 31, 12) << utc(2024, 3, 31, 23) << 40000 << false;
}

void TestChartRules::newBarSlots()
{
    QFETCH(qint64, barTime);
    QFETCH(qint64, tick);
    QFETCH(int, period);
    QFETCH(bool, newBar);
    // Every row's tick lies at or after its bar, so no row may be reported behind.
    QCOMPARE(BarSlots::startsNewBar(tick, double(barTime), period), newBar);
    QVERIFY(!BarSlots::isBehind(tick, double(barTime), period));
}

void TestChartRules::olderSlotsAreBehind_data()
{
    // Columns: the bar's open time, a tick time, the period, and whether the tick falls in an
    // earlier slot than the bar; an earlier tick within the bar's own minute is not behind.
    QTest::addColumn<qint64>("barTime");
    QTest::addColumn<qint64>("tick");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("behind");
    QTest::newRow("M1: previous minute")
        << utc(2024, 5, 6, 10, 15) << utc(2024, 5, 6, 10, 14, 59) << 1 << true;
    QTest::newRow("M1: earlier in the same minute")
        << utc(2024, 5, 6, 10, 15, 30) << utc(2024, 5, 6, 10, 15, 1) << 1 << false;
    QTest::newRow("H1: previous hour") << utc(2024, 5, 6, 10) << utc(2024, 5, 6, 9, 59) << 60 << true;
    // With period 0, a 09:59 tick against a 10:00 bar gives the same answer as with period 1.
    QTest::newRow("period 0 counts as 1") << utc(2024, 5, 6, 10) << utc(2024, 5, 6, 9, 59) << 0 << true;
}

void TestChartRules::olderSlotsAreBehind()
{
    QFETCH(qint64, barTime);
    QFETCH(qint64, tick);
    QFETCH(int, period);
    QFETCH(bool, behind);
    QCOMPARE(BarSlots::isBehind(tick, double(barTime), period), behind);
}

void TestChartRules::formingBarFollowsTicks()
{
    FormingBar bar;
    const qint64 t0 = utc(2024, 5, 6, 10, 0, 10);
    // The forming bar starts as index 499 with a candle timed ten seconds into the hour.
    bar.reset(499, CandleStick(t0, 1.1000, 1.1010, 1.0990, 1.1005));

    // Ticks inside the same hour extend the bar: a new high, then a new low, each becoming the
    // close, while open and index stay.
    QCOMPARE(bar.apply(t0 + 20, 1.1020, 60), FormingBar::Extended);
    QCOMPARE(bar.high(), 1.1020);
    QCOMPARE(bar.close(), 1.1020);
    QCOMPARE(bar.apply(t0 + 30, 1.0980, 60), FormingBar::Extended);
    QCOMPARE(bar.low(), 1.0980);
    QCOMPARE(bar.high(), 1.1020);
    QCOMPARE(bar.open(), 1.1000);
    QCOMPARE(bar.index(), qint64(499));

    // A tick an hour before the bar is ignored and changes none of its prices.
    QCOMPARE(bar.apply(t0 - 3600, 1.5, 60), FormingBar::Ignored);
    QCOMPARE(bar.close(), 1.0980);

    // The first tick of the next hour closes the bar; the new bar opens at the hour, as the server's do.
    const qint64 t1 = utc(2024, 5, 6, 11, 0, 7);
    QCOMPARE(bar.apply(t1, 1.0995, 60), FormingBar::Started);
    // The completed candle keeps the time the bar was reset with, 10 s past the hour, while the
    // bar that follows is placed on the hour itself.
    QCOMPARE(bar.completed(), CandleStick(t0, 1.1000, 1.1020, 1.0980, 1.0980));
    QCOMPARE(bar.index(), qint64(500));
    QCOMPARE(bar.time(), double(utc(2024, 5, 6, 11)));
    // A month's bar opens on its first day in UTC.
    FormingBar month;
    month.reset(10, CandleStick(utc(2024, 3, 1), 1, 1, 1, 1));
    // A tick in the middle of April, against a bar from March 1, starts a monthly bar placed on
    // April 1 at 00:00 UTC.
    QCOMPARE(month.apply(utc(2024, 4, 17, 9, 30), 1.1, 40000), FormingBar::Started);
    QCOMPARE(month.time(), double(utc(2024, 4, 1)));
    // Back to the hourly bar: after Started, all four of its prices equal the tick that opened it.
    QCOMPARE(bar.open(), 1.0995);
    QCOMPARE(bar.high(), 1.0995);
    QCOMPARE(bar.low(), 1.0995);
    QCOMPARE(bar.close(), 1.0995);
}

void TestChartRules::priceTagColour_data()
{
    QTest::addColumn<QVector<double>>("bids");
    QTest::addColumn<QVector<bool>>("falling");
    // The bar opens at 1.1000 and its hour starts at the first tick; the last tick opens the next hour.
    QTest::newRow("above, below, equal, below the open")
        << QVector<double>{1.1005, 1.0995, 1.1000, 1.0990} << QVector<bool>{false, true, false, true};
    // The falling flag compares a bid with the open of the bar it belongs to: 1.1005 above 1.1000
    // is not falling, 1.0995 below is, and an equal 1.1000 is not. Here the bar opened at 1.0970
    // is not falling though 1.0970 lies below the old open, since that tick is its own open.
    QTest::newRow("new bar below the old open is green")
        << QVector<double>{1.0990, 1.0980, 0.0} << QVector<bool>{true, true, false};
}

void TestChartRules::priceTagColour()
{
    QFETCH(QVector<double>, bids);
    QFETCH(QVector<bool>, falling);
    FormingBar bar;
    const qint64 t0 = utc(2024, 5, 6, 10, 0, 0);
    bar.reset(10, CandleStick(t0, 1.1000, 1.1000, 1.1000, 1.1000));
    for (int i = 0; i < bids.size(); ++i) {
        // A bid of 0 in the table stands for "the first tick of the next hour at 1.0970".
        const bool next = bids.at(i) == 0.0;
        const FormingBar::Outcome outcome =
            next ? bar.apply(t0 + 3600, 1.0970, 60) : bar.apply(t0 + 10 * (i + 1), bids.at(i), 60);
        // tagFalling is asked about the outcome apply returned, so that outcome is checked first.
        QCOMPARE(outcome, next ? FormingBar::Started : FormingBar::Extended);
        QCOMPARE(bar.tagFalling(outcome), falling.at(i));
    }
}

void TestChartRules::viewRanges_data()
{
    QTest::addColumn<int>("bars");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("lowerAfterNewBar");
    QTest::addColumn<double>("upperAfterNewBar");
    // Columns: bars loaded, the view's lower and upper keys, and the same after one more bar. Up
    // to 125 bars the view stays at 0..125; at 125 the new bar at index 125 reaches the upper edge
    // and the view moves one key, to 1..126. With 500 bars the view is the newest 125, 375..500.
    QTest::newRow("1 bar") << 1 << 0.0 << 125.0 << 0.0 << 125.0;
    QTest::newRow("60 bars") << 60 << 0.0 << 125.0 << 0.0 << 125.0;
    QTest::newRow("125 bars") << 125 << 0.0 << 125.0 << 1.0 << 126.0;
    QTest::newRow("500 bars") << 500 << 375.0 << 500.0 << 376.0 << 501.0;
}

void TestChartRules::viewRanges()
{
    QFETCH(int, bars);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, lowerAfterNewBar);
    QFETCH(double, upperAfterNewBar);
    const QCPRange history = ChartView::rangeForHistory(bars);
    QCOMPARE(history.lower, lower);
    QCOMPARE(history.upper, upper);
    // The new bar takes index bars (the old newest was bars - 1).
    const QCPRange after = ChartView::rangeAfterNewBar(bars);
    QCOMPARE(after.lower, lowerAfterNewBar);
    QCOMPARE(after.upper, upperAfterNewBar);
    // The same views from the rules that keep a view's width and margin.
    const QCPRange atNewest = ChartView::rangeAtNewest(ChartView::newestBars, bars - 1, 0);
    QCOMPARE(atNewest.lower, lower);
    QCOMPARE(atNewest.upper, upper);
    QVERIFY(ChartView::showsNewest(atNewest, bars - 1));
    // Following one new bar from that view must match rangeAfterNewBar.
    const QCPRange followed = ChartView::rangeFollowingNewBar(atNewest, bars, 0);
    QCOMPARE(followed.lower, lowerAfterNewBar);
    QCOMPARE(followed.upper, upperAfterNewBar);
}

void TestChartRules::followingViews_data()
{
    QTest::addColumn<QCPRange>("view");
    QTest::addColumn<qint64>("newIndex");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QCPRange>("after");
    // Columns: the current view, the index of the bar just added, the margin kept right of the
    // newest bar, and the expected view.
    QTest::newRow("zoomed in: width kept") << QCPRange(450, 500) << qint64(500) << 0.0 << QCPRange(451, 501);
    // The upper edge lies one key plus the margin past the newest bar: 499 + 1 + 12 = 512. Bar 500
    // moves both edges one key and keeps the width of 125.
    QTest::newRow("with a margin of 12") << QCPRange(387, 512) << qint64(500) << 12.0 << QCPRange(388, 513);
    // Bar 60 fits well inside 0..125, so the view stays.
    QTest::newRow("room left: no move") << QCPRange(0, 125) << qint64(60) << 0.0 << QCPRange(0, 125);
}

void TestChartRules::followingViews()
{
    QFETCH(QCPRange, view);
    QFETCH(qint64, newIndex);
    QFETCH(double, margin);
    QFETCH(QCPRange, after);
    QCOMPARE(ChartView::rangeFollowingNewBar(view, newIndex, margin), after);
    // Scrolled back a screen, the newest bar is out of view: nothing follows it.
    QVERIFY(!ChartView::showsNewest(QCPRange(view.lower - view.size(), view.lower - 1), newIndex - 1));
    // The expected range, 455..505, is 50 wide with its upper edge six keys past bar 499, which
    // under the same one-plus-margin rule puts shiftMargin(50) at 5.
    QCOMPARE(ChartView::rangeAtNewest(50, 499, ChartView::shiftMargin(50)), QCPRange(455, 505));
}

void TestChartRules::verticalZoom_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<double>("newSize");
    // Each pixel of drag scales the size by 1 % around the centre, down widening and up narrowing:
    // 10 px turns a size of 1 into 1.1. The factor is held between 0.5 and 2, so 500 px gives 2.
    QTest::newRow("down 10 px widens by 10 %") << 1.0 << 2.0 << 10 << true << 1.1;
    QTest::newRow("up 10 px narrows by 10 %") << 1.0 << 2.0 << -10 << true << 0.9;
    QTest::newRow("a long drag down is held to 2") << 1.0 << 2.0 << 500 << true << 2.0;
    QTest::newRow("a long drag up is held to 0.5") << 1.0 << 2.0 << -500 << true << 0.5;
    // Held to 0.5, this drag up would leave 0.0015 as 0.00075, and the next row's drag down would
    // turn 900000 into 1350000; both are refused.
    QTest::newRow("too narrow is refused") << 1.0 << 1.0015 << -60 << false << 0.0;
    QTest::newRow("too wide is refused") << 0.0 << 900000.0 << 50 << false << 0.0;
}

void TestChartRules::verticalZoom()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(int, dy);
    QFETCH(bool, applied);
    QFETCH(double, newSize);
    const QCPRange before(lower, upper);
    // Starts at -1 so a refused zoom can be seen not to have written it.
    QCPRange after(-1, -1);
    QCOMPARE(ChartView::verticalZoom(before, dy, &after), applied);
    if (!applied) {
        QCOMPARE(after.lower, -1.0);
        return;
    }
    // Sizes compare within 1e-9 since 1.1 and 0.9 are not exact in binary.
    QVERIFY(qAbs(after.size() - newSize) < 1e-9);
    QVERIFY(qAbs(after.center() - before.center()) < 1e-9);
}

void TestChartRules::aggregationKeepsEveryExtreme()
{
    // 10000 bars into 100 columns: each column holds 100 bars.
    QVector<QCPFinancialData> bars;
    for (int i = 0; i < 10000; ++i) {
        // Bar i sits at key i with mid prices cycling over 37 steps, so the only extremes outside
        // a narrow band are the two set below.
        const double mid = 1.0 + 0.0001 * (i % 37);
        bars.append(QCPFinancialData(i, mid, mid + 0.0005, mid - 0.0005, mid + 0.0001));
    }
    bars[4321].high = 9.0; // one spike in column 43
    bars[777].low = -9.0;  // one dip in column 7
    // With 0.01 pixels per key and origin 0, column c takes keys 100c to 100c + 99; key 4321 lands
    // in column 43 and key 777 in column 7.
    const QVector<QCPFinancialData> columns =
        CandleAggregation::perPixelColumn(bars.constBegin(), bars.constEnd(), 0.0, 0.01);
    QCOMPARE(columns.size(), 100);
    QCOMPARE(columns.at(43).high, 9.0);
    QCOMPARE(columns.at(7).low, -9.0);
    QCOMPARE(columns.at(0).open, bars.at(0).open);
    QCOMPARE(columns.at(0).close, bars.at(99).close);
    QCOMPARE(columns.at(99).close, bars.last().close);
    // Each column's key is the centre of its span: column 0 sits at 0.5 / 0.01 = 50, column 43 at
    // 4350.
    for (int c = 0; c < columns.size(); ++c)
        QCOMPARE(columns.at(c).key, (c + 0.5) / 0.01);
}

void TestChartRules::aggregationColumns_data()
{
    QTest::addColumn<int>("bars");
    QTest::addColumn<double>("origin");
    QTest::addColumn<double>("pixelsPerKey");
    QTest::addColumn<int>("columns");
    // Columns: bars at keys 0 to bars - 1, the origin, pixels per key, and the expected column
    // count.
    QTest::newRow("two bars per column") << 10 << 0.0 << 0.5 << 5;
    QTest::newRow("a bar per column") << 10 << 0.0 << 1.0 << 10;
    // At 0.5 pixels per key, origin 0 pairs the bars as (0,1), (2,3) and so on, five columns;
    // origin 0.5 leaves bar 0 alone, pairs (1,2) through (7,8) and leaves bar 9 alone: six.
    QTest::newRow("offset origin splits the first pair") << 10 << 0.5 << 0.5 << 6;
    QTest::newRow("no scale gives nothing") << 10 << 0.0 << 0.0 << 0;
    QTest::newRow("no bars") << 0 << 0.0 << 0.5 << 0;
}

void TestChartRules::aggregationColumns()
{
    QFETCH(int, bars);
    QFETCH(double, origin);
    QFETCH(double, pixelsPerKey);
    QFETCH(int, columns);
    QVector<QCPFinancialData> data;
    // Bar i opens at i, closes at i + 0.5 and reaches i + 1 and i - 1, so the first open is 0, the
    // lowest low -1, the last close bars - 0.5 and the highest high bars.
    for (int i = 0; i < bars; ++i)
        data.append(QCPFinancialData(i, i, i + 1, i - 1, i + 0.5));
    const auto result =
        CandleAggregation::perPixelColumn(data.constBegin(), data.constEnd(), origin, pixelsPerKey);
    QCOMPARE(result.size(), columns);
    if (columns == 0)
        return;
    // Every bar is covered exactly once: opens and closes chain through the columns.
    QCOMPARE(result.first().open, 0.0);
    // With ten bars the last column must close at 9.5 and reach 10.
    QCOMPARE(result.last().close, bars - 0.5);
    QCOMPARE(result.last().high, double(bars));
    QCOMPARE(result.first().low, -1.0);
}

void TestChartRules::barTimeline_data()
{
    // H1 bars at 10:00, 11:00, 12:00, then Monday 00:00 after a weekend.
    QTest::addColumn<double>("key");
    // A fractional key maps linearly into the gap to the next bar: 2.5 lies halfway from the 12:00
    // bar to Monday's. Keys past either end step by the 60-minute period: key 5 is two hours after
    // the newest bar, key -3 three hours before the oldest.
    QTest::addColumn<qint64>("time");
    const qint64 ten = utc(2024, 5, 3, 10);
    const qint64 monday = utc(2024, 5, 6);
    QTest::newRow("a bar") << 1.0 << ten + 3600;
    QTest::newRow("half a bar") << 0.5 << ten + 1800;
    QTest::newRow("across the weekend: a fraction of the gap")
        << 2.5 << ten + 7200 + (monday - ten - 7200) / 2;
    QTest::newRow("the newest bar") << 3.0 << monday;
    QTest::newRow("beyond the newest: whole periods") << 5.0 << monday + 2 * 3600;
    QTest::newRow("before the oldest: whole periods") << -3.0 << ten - 3 * 3600;
}

void TestChartRules::barTimeline()
{
    QFETCH(double, key);
    QFETCH(qint64, time);
    const qint64 ten = utc(2024, 5, 3, 10);
    // Four bar times and a 60-minute period, used for keys outside them.
    const BarTimeline timeline({ten, ten + 3600, ten + 7200, utc(2024, 5, 6)}, 60);
    QCOMPARE(timeline.timeAt(key), double(time));
    // keyAt must invert timeAt for every row.
    QCOMPARE(timeline.keyAt(double(time)), key);

    // Two hundred older bars in front move every key by two hundred, and no time.
    QVector<qint64> longer;
    // i runs from 200 down to 1, so the added times ascend and end one hour before the first
    // original bar.
    for (int i = 200; i > 0; --i)
        longer.append(ten - qint64(i) * 3600);
    longer += timeline.times();
    const BarTimeline grown(longer, 60);
    QCOMPARE(grown.keyAt(timeline.timeAt(key)), key + 200);
}

// No widget is made here, so a GUI-less main with only a core application is enough.
QTEST_GUILESS_MAIN(TestChartRules)
#include "TestChartRules.moc"
