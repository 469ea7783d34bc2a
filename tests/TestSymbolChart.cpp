// The chart widget over a real ChartManager without a connection: history
// answers go in as the connection would hand them over, ticks as the window
// would.
#include "TemporaryProfile.h"

#include "chart/AxisTag.h"
#include "chart/CandlePlottable.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartManager.h"
#include "chart/ChartSettingsFile.h"
#include "chart/MyDateTimeTicker.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "chart/TradeLevels.h"
#include "data/AccountPaths.h"

#include <QColorDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The symbol that every helper and makeChart use by default; the chart under test drops ticks that
// carry any other symbol, as tickForAChartWithoutBarsOnlyFeedsThePanel checks.
const QString symbol = QStringLiteral("EURUSD");
// 2024-05-06 00:00:00 UTC, a whole hour.
constexpr qint64 base = 1714953600;

CandleStick barAt(int i, qint64 start = base, int period = 60)
{
    const double open = 1.08 + 0.002 * std::sin(i * 0.3);
    const double close = 1.08 + 0.002 * std::sin(i * 0.3 + 0.25);
    return CandleStick(start + qint64(i) * period * 60, open, qMax(open, close) + 0.0004,
                       qMin(open, close) - 0.0004, close);
}

// Gives n consecutive bars from index 0. With n of zero or less the vector is empty, which is the
// "no bars" case below.
QVector<CandleStick> bars(int n, qint64 start = base, int period = 60)
{
    QVector<CandleStick> result;
    for (int i = 0; i < n; ++i)
        result.append(barAt(i, start, period));
    return result;
}

// Shapes candles as the history answer that ChartManager::updateChartHistoryFromServer reads: the
// symbol, the interval in minutes, and an array of objects with datetime, open, high, low and
// close. The test hands it to the manager exactly where the connection would.
QJsonObject answer(const QString &sym, int period, const QVector<CandleStick> &candles)
{
    QJsonArray array;
    for (const CandleStick &c : candles)
        array.append(QJsonObject{{"datetime", c.timestamp},
                                 {"open", c.open},
                                 {"high", c.high},
                                 {"low", c.low},
                                 {"close", c.close}});
    return QJsonObject{{"symbol", sym}, {"interval", period}, {"array", array}};
}

// A tick with a fixed spread of 0.00012, so that ask is bid + 0.00012. The one-click panel's buy
// price is checked against that sum. Digits 5 gives the five-decimal price labels that several
// tests compare as text.
TickData tick(qint64 t, double bid, const QString &sym = symbol)
{
    TickData tick;
    tick.symbol = sym;
    tick.timestamp = t;
    tick.bid = bid;
    tick.ask = bid + 0.00012;
    tick.digits = 5;
    tick.min_vol = 0.01;
    tick.max_vol = 50;
    tick.step_vol = 0.01;
    return tick;
}

// A position of 0.1 lots. Its type is passed as given, and positionLinesComeFromTheGivenPositions
// shows the chart accepting both "buy" and "BUY". Digits keep their default unless a test sets
// them.
Position position(qint64 ticket, const QString &sym, const QString &type, double price)
{
    Position p;
    p.ticket = ticket;
    p.symbol = sym;
    p.type = type;
    p.price = price;
    p.volume = 0.1;
    return p;
}

// QApplication::sendEvent delivers the event synchronously, so the chart's mouse handlers have run
// by the time this returns. `button` is the button that changed and `buttons` the set still held.
// Moves therefore pass NoButton with LeftButton or RightButton held, as a real drag would.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

// The charts are built over a real ChartManager with no connection. Each chart holds only
// m_manager.get(), so every chart a test makes must be gone before cleanup() destroys the manager.
// The local unique_ptrs in each slot go out of scope at the end of the slot, which happens before
// cleanup runs.
class TestSymbolChart : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs initTestCase once before all slots and runs init and cleanup around every slot.
    // Each *_data slot supplies the rows for the test slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void historyIsPlottedWithTheNewestBarsInView_data();
    void historyIsPlottedWithTheNewestBarsInView();
    void loadingTextUntilBarsArrive();
    void ticksExtendTheNewestBarAndStartNewOnes();
    void priceTagFollowsTheBid();
    void heikinAshiStyleSmoothsTheBarsAndBackShowsThemRaw();
    void bidAboveThePriceAxisRaisesOnlyItsTop();
    void ticksAreCoalescedIntoTimedRedraws();
    void resizesAreDrawnOnceAtTheLastSize();
    void lostReleaseEndsTheDragAndRedrawsGoOn();
    void autoScrollFollowsOnlyAChartAtTheNewestBars();
    void keysScrollAndZoom_data();
    void keysScrollAndZoom();
    void tickForAChartWithoutBarsOnlyFeedsThePanel();
    void badHistoryNeverBreaksTheChart_data();
    void badHistoryNeverBreaksTheChart();
    void closingWhileHistoryIsOutIsHarmless();
    void quickTimeframeSwitchEndsOnItsOwnBars();
    void timeframeActionWarnings_data();
    void timeframeActionWarnings();
    void timeframeSwitchSavesTheOldPeriod();
    void priceAxisFitsTheVisibleBars();
    void timeLabelsNeverRunTogether_data();
    void timeLabelsNeverRunTogether();
    void wholeHistoryDrawsOneCandlePerPixelColumn();
    void positionLinesComeFromTheGivenPositions();
    void oneClickPanelEmitsAndLeavesTheMarker();
    void rightDragZoomsPricesAndRightClickOpensTheMenu();
    void stretchedPricesStayUntilADoubleClickOnTheScale();
    void coloursAreSavedPerSymbolAndShared();
    void changeColorsEntryOpensTheDialog();

private:
    // Creates a shown 1000x600 chart and, when history is given, delivers it through the manager
    // and waits until it is plotted.
    std::unique_ptr<SymbolChartWidget> makeChart(int period = 60, const QVector<CandleStick> &history = {});

    // The temporary home directory that QSettings, the working directory and the account's chart
    // settings files are pointed into for the whole run.
    TemporaryProfile m_profile;
    // Recreated for each test, so bars held for one test never reach the next.
    std::unique_ptr<ChartManager> m_manager;
};

void TestSymbolChart::initTestCase()
{
    // Points QSettings for the user scope at the temporary home. Keys such as EURUSD_objects and
    // the saved auto-scroll state then land in the temporary home and can be read back there.
    QVERIFY(m_profile.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    // The working directory is also the temporary home, so anything the chart writes relative to
    // it stays inside the profile.
    QDir::setCurrent(m_profile.home());
    // The C locale fixes number and date formatting, for example "1.2345" with a dot and English
    // month names, which the label comparisons rely on.
    QLocale::setDefault(QLocale::c());
}

void TestSymbolChart::init()
{
    // Clears the configuration before each test, so colours, auto-scroll or chart shift saved by
    // an earlier test cannot change this test's starting view.
    QVERIFY(m_profile.resetConfig());
    m_manager = std::make_unique<ChartManager>(nullptr);
}

void TestSymbolChart::cleanup()
{
    // Runs after the test slot's charts have been destroyed, so no chart outlives the manager it
    // points to.
    m_manager.reset();
}

// The size and show() give the plot real pixels, so layout, coordToPixel and the aggregation of
// bars into pixel columns can be measured.
std::unique_ptr<SymbolChartWidget> TestSymbolChart::makeChart(int period, const QVector<CandleStick> &history)
{
    auto chart = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, period);
    chart->resize(1000, 600);
    chart->show();
    if (!history.isEmpty()) {
        // History arrives through the manager's server path rather than being set on the chart, so
        // delivery from the manager to the widget is exercised too.
        m_manager->updateChartHistoryFromServer(answer(symbol, period, history));
        const int expected = history.size();
        SymbolChartWidget *plot = chart.get();
        // Delivery is not finished when the call returns, so the event loop is spun until the
        // plotted count equals the number of bars sent. On a timeout this only warns, and the
        // test's own checks then report the mismatch.
        if (!QTest::qWaitFor([plot, expected] { return plot->candles()->data()->size() == expected; }))
            qWarning("the chart did not plot its history");
    }
    return chart;
}

void TestSymbolChart::historyIsPlottedWithTheNewestBarsInView_data()
{
    // A row gives the number of history bars and the x range expected right after loading.
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // The view holds 125 bars. With 60 bars it stays at [0, 125] with the bars to the left. With
    // 500 bars it shows the newest 125, [375, 500], and its upper end is one past the last index,
    // 499.
    QTest::newRow("60 bars") << 60 << 0.0 << 125.0;
    QTest::newRow("500 bars") << 500 << 375.0 << 500.0;
}

void TestSymbolChart::historyIsPlottedWithTheNewestBarsInView()
{
    QFETCH(int, count);
    QFETCH(double, lower);
    QFETCH(double, upper);
    const QVector<CandleStick> history = bars(count);
    auto chart = makeChart(60, history);

    // H1 is the label for a period of 60 minutes.
    QCOMPARE(chart->windowTitle(), QString("EURUSD, H1"));
    QCOMPARE(chart->infoLabel()->text(), QString("Chart: EURUSD Time Frame: H1"));
    QCOMPARE(chart->infoLabel()->textFormat(), Qt::PlainText); // a symbol holding markup shows it
    QCOMPARE(chart->xAxis->range().lower, lower);
    QCOMPARE(chart->xAxis->range().upper, upper);
    QCOMPARE(chart->barSeries().size(), count);
    // Bars are keyed by index, so the newest bar's key is count - 1.
    QCOMPARE(chart->lastIndex(), qint64(count - 1));
    QCOMPARE(chart->formingBar().time(), double(history.last().timestamp));
    // The ticker keeps one timestamp per bar, which is how index keys on the x axis map back to
    // times.
    auto ticker = chart->xAxis->ticker().dynamicCast<MyDateTimeTicker>();
    QVERIFY(ticker);
    QCOMPARE(ticker->times().size(), count);
    QCOMPARE(ticker->times().last(), double(history.last().timestamp));
    // Intraday periods show day, month and time, without the year.
    QCOMPARE(ticker->format(), QString("dd MMM HH:mm"));
    QVERIFY(!chart->showsLoadingText());
    // Days and longer name their year.
    auto daily = makeChart(1440, bars(5, base, 1440));
    QCOMPARE(daily->xAxis->ticker().dynamicCast<MyDateTimeTicker>()->format(), QString("dd MMM yyyy"));
    // The daily chart is released before the main chart gets a tick, so only one chart of the
    // symbol is open from here on.
    daily.reset();

    // The price axis spans exactly the visible bars.
    double low = 1e9, high = -1e9;
    // Recomputes the expected price range from the bars in view, meaning the last 125 or every bar
    // when there are fewer. The axis must match this exactly, with no margin added.
    for (int i = qMax(0, count - 125); i < count; ++i) {
        low = qMin(low, history.at(i).low);
        high = qMax(high, history.at(i).high);
    }
    QCOMPARE(chart->yAxis2->range().lower, low);
    QCOMPARE(chart->yAxis2->range().upper, high);

    // A new bar moves the view to keep the newest 125 bars.
    chart->onTick(tick(history.last().timestamp + 3600 + 5, 1.081));
    QCOMPARE(chart->lastIndex(), qint64(count));
    const QCPRange after = chart->xAxis->range();
    // With 500 bars, the new index 500 gives [376, 501]. With 60 bars, count - 124 is negative and
    // clamps to 0, and the upper end stays at 125, because the view is still wider than the data.
    QCOMPARE(after.lower, qMax(0.0, count - 124.0));
    QCOMPARE(after.upper, qMax(125.0, count + 1.0));
}

void TestSymbolChart::loadingTextUntilBarsArrive()
{
    auto chart = makeChart(60);
    // With no history yet the chart shows its loading text and no candles.
    QVERIFY(chart->showsLoadingText());
    QCOMPARE(chart->candles()->data()->size(), 0);
    // A replot of an empty chart must go through before any bars exist.
    chart->replot();
    m_manager->updateChartHistoryFromServer(answer(symbol, 60, bars(10)));
    // The bars arrive some time after the call, so the check retries until the loading text is
    // gone.
    QTRY_VERIFY(!chart->showsLoadingText());
    QCOMPARE(chart->candles()->data()->size(), 10);
}

void TestSymbolChart::ticksExtendTheNewestBarAndStartNewOnes()
{
    const QVector<CandleStick> history = bars(200);
    auto chart = makeChart(60, history);
    const CandleStick newest = history.last();
    const qint64 t = newest.timestamp;

    // Three ticks inside the newest hour. The first raises the high by 0.0010, the second lowers
    // the low by 0.0010, and the third sets the close. The open must keep its history value.
    chart->onTick(tick(t + 60, newest.high + 0.0010));
    chart->onTick(tick(t + 120, newest.low - 0.0010));
    chart->onTick(tick(t + 180, 1.0805));
    // constEnd() - 1 is the newest plotted bar.
    const QCPFinancialData last = *(chart->candles()->data()->constEnd() - 1);
    QCOMPARE(last.key, 199.0);
    QCOMPARE(last.open, newest.open);
    QCOMPARE(last.high, newest.high + 0.0010);
    QCOMPARE(last.low, newest.low - 0.0010);
    QCOMPARE(last.close, 1.0805);
    QCOMPARE(chart->candles()->data()->size(), 200);
    // Same-bar ticks leave the indicators' series alone.
    QCOMPARE(chart->barSeries().closes.last(), newest.close);

    // A tick of an earlier hour changes nothing on the chart.
    chart->onTick(tick(t - 3600, 2.0));
    QCOMPARE((chart->candles()->data()->constEnd() - 1)->close, 1.0805);

    // The next hour: a new bar at the tick's bid, opened at the hour; the closed bar goes to the manager.
    const qint64 next = t + 3600 + 17;
    chart->onTick(tick(next, 1.0811));
    QCOMPARE(chart->candles()->data()->size(), 201);
    const QCPFinancialData opened = *(chart->candles()->data()->constEnd() - 1);
    QCOMPARE(opened.key, 200.0);
    QCOMPARE(opened.open, 1.0811);
    QCOMPARE(opened.high, 1.0811);
    QCOMPARE(opened.low, 1.0811);
    QCOMPARE(opened.close, 1.0811);
    QCOMPARE(chart->formingBar().time(), double(t + 3600));
    // The manager keeps the closed bar with every price the ticks gave it, so a later history
    // request or chart reopen sees the final bar.
    const QVector<CandleStick> held = m_manager->chartHistory(symbol, 60);
    QCOMPARE(held.last(), CandleStick(t, newest.open, newest.high + 0.0010, newest.low - 0.0010, 1.0805));

    // The closed bar reaches the indicators' series with its final prices, not its first tick.
    const BarSeries &series = chart->barSeries();
    QCOMPARE(series.size(), 201);
    // Index 199 is the bar that just closed. Its high, low and close in the series now match the
    // plotted candle.
    QCOMPARE(series.highs.at(199), newest.high + 0.0010);
    QCOMPARE(series.lows.at(199), newest.low - 0.0010);
    QCOMPARE(series.closes.at(199), 1.0805);
    QCOMPARE(series.keys.at(200), 200.0);
    QCOMPARE(series.closes.at(200), 1.0811);
    auto ticker = chart->xAxis->ticker().dynamicCast<MyDateTimeTicker>();
    // The ticker gained the new hour, so the x axis can label key 200.
    QCOMPARE(ticker->times().last(), double(t + 3600));
}

void TestSymbolChart::heikinAshiStyleSmoothsTheBarsAndBackShowsThemRaw()
{
    const QVector<CandleStick> history = bars(40);
    auto chart = makeChart(60, history);
    const qint64 t = history.last().timestamp;
    // Style 2 is the smoothed style and style 1 the plain bars, as the later calls show.
    chart->setChartStyle(2);
    QCOMPARE(chart->chartStyle(), 2);

    // Ticks extend the newest bar, then start one; raw is what the bars become.
    QVector<CandleStick> raw = history;
    chart->onTick(tick(t + 60, raw.last().high + 0.0010));
    chart->onTick(tick(t + 120, 1.0770));
    raw.last().high += 0.0010;
    raw.last().low = qMin(raw.last().low, 1.0770);
    raw.last().close = 1.0770;
    chart->onTick(tick(t + 3600 + 5, 1.0801));
    chart->onTick(tick(t + 3600 + 9, 1.0795));
    raw.append(CandleStick(t + 3600, 1.0801, 1.0801, 1.0795, 1.0795));

    // The expected smoothed bars. The close is the mean of the four raw prices. The open is the
    // mid of the first bar's open and close, or else the mid of the previous smoothed bar's open
    // and close. High and low are widened to take in the smoothed open and close. For the new bar
    // the close is (1.0801 + 1.0801 + 1.0795 + 1.0795) / 4 = 1.0798.
    QVector<QCPFinancialData> smoothed;
    for (int i = 0; i < raw.size(); ++i) {
        const CandleStick &b = raw.at(i);
        const double close = (b.open + b.high + b.low + b.close) / 4;
        const double open =
            i == 0 ? (b.open + b.close) / 2 : (smoothed.last().open + smoothed.last().close) / 2;
        smoothed.append(QCPFinancialData(i, open, std::max({b.high, open, close}),
                                         std::min({b.low, open, close}), close));
    }
    // Compares every plotted bar field by field. It also checks that the live candle is a single
    // bar whose close matches the last expected close.
    const auto expectPlotted = [&](const QVector<QCPFinancialData> &expected) {
        const QSharedPointer<QCPFinancialDataContainer> data = chart->candles()->data();
        QCOMPARE(data->size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QCPFinancialData &bar = *(data->constBegin() + i);
            QCOMPARE(bar.key, expected.at(i).key);
            QCOMPARE(bar.open, expected.at(i).open);
            QCOMPARE(bar.high, expected.at(i).high);
            QCOMPARE(bar.low, expected.at(i).low);
            QCOMPARE(bar.close, expected.at(i).close);
        }
        QCOMPARE(chart->liveCandle()->data()->size(), 1);
        QCOMPARE(chart->liveCandle()->data()->constBegin()->close, expected.last().close);
    };

    // Smoothed while the ticks came in, and again when the style is chosen anew.
    expectPlotted(smoothed);
    // A QCOMPARE that fails inside the lambda returns only from the lambda, so the slot checks the
    // failure state itself before going on.
    if (QTest::currentTestFailed())
        return;
    // The price tag keeps the real bid, not the smoothed close.
    QCOMPARE(chart->priceTag()->value(), 1.0795);

    QVector<QCPFinancialData> plain;
    for (int i = 0; i < raw.size(); ++i)
        plain.append(QCPFinancialData(i, raw.at(i).open, raw.at(i).high, raw.at(i).low, raw.at(i).close));
    // Switching to plain style and back must plot the raw bars, then smooth them afresh from the
    // raw ones. If smoothing were applied to already smoothed bars, the second comparison would
    // fail.
    chart->setChartStyle(1);
    expectPlotted(plain);
    if (QTest::currentTestFailed())
        return;
    chart->setChartStyle(2);
    expectPlotted(smoothed);
}

void TestSymbolChart::priceTagFollowsTheBid()
{
    const QVector<CandleStick> history = bars(50);
    auto chart = makeChart(60, history);
    // The price tag stays hidden until the first tick gives a bid.
    QVERIFY(!chart->priceTag()->label()->visible());
    const qint64 t = history.last().timestamp;
    const double open = history.last().open;

    // A bid above the newest bar's open turns the tag green. Its text uses the tick's 5 digits.
    chart->onTick(tick(t + 10, open + 0.0002));
    QVERIFY(chart->priceTag()->label()->visible());
    QCOMPARE(chart->priceTag()->label()->pen().color(), QColor(Qt::green));
    QCOMPARE(chart->priceTag()->label()->text(), QString::number(open + 0.0002, 'f', 5));
    QCOMPARE(chart->priceTag()->value(), open + 0.0002);

    // Below the open, the label and the arrow both turn red.
    chart->onTick(tick(t + 20, open - 0.0002));
    QCOMPARE(chart->priceTag()->label()->pen().color(), QColor(Qt::red));
    QCOMPARE(chart->priceTag()->arrow()->pen().color(), QColor(Qt::red));

    // The first tick of a new bar is green even below the old bar's open.
    chart->onTick(tick(t + 3600, open - 0.0005));
    QCOMPARE(chart->priceTag()->label()->pen().color(), QColor(Qt::green));
    // The chart takes its digits from the tick.
    QCOMPARE(chart->digits(), 5);
}

void TestSymbolChart::bidAboveThePriceAxisRaisesOnlyItsTop()
{
    const QVector<CandleStick> history = bars(50);
    auto chart = makeChart(60, history);
    const QCPRange before = chart->yAxis2->range();
    // A bid 0.01 above the current price range, inside the newest bar's hour.
    const double bid = before.upper + 0.01;
    chart->onTick(tick(history.last().timestamp + 30, bid));
    QCOMPARE(chart->yAxis2->range().lower, before.lower);
    // Only the top moves, to the bid plus 0.00005. The comparison allows 1e-12 for floating-point
    // error, and the bottom stays as it was.
    QVERIFY(qAbs(chart->yAxis2->range().upper - (bid + 0.00005)) < 1e-12);

    // The next rescale fits the visible bars again, the forming bar's new high included.
    chart->rescaleYAxis(chart->xAxis->range());
    QCOMPARE(chart->yAxis2->range().upper, bid);
}

void TestSymbolChart::ticksAreCoalescedIntoTimedRedraws()
{
    const QVector<CandleStick> history = bars(50);
    auto chart = makeChart(60, history);
    // Lets the replot from loading finish first, so the spy counts only what the ticks cause.
    QTRY_VERIFY(!chart->replotPending());
    // afterReplot counts full replots of the plot.
    QSignalSpy replots(chart.get(), &QCustomPlot::afterReplot);
    const CandleStick newest = history.last();
    // Ticks inside the bar's own range: the live layer alone is redrawn, once.
    for (int i = 0; i < 200; ++i)
        chart->onTick(
            tick(newest.timestamp + 1 + i % 50, newest.low + (newest.high - newest.low) * (i % 10) / 10));
    // Nothing is drawn while the ticks arrive. A redraw is only scheduled.
    QCOMPARE(replots.count(), 0);
    QVERIFY(chart->replotPending());
    QTRY_VERIFY(!chart->replotPending());
    // The timed redraw of the live candle clears the flag without a full replot being counted.
    QCOMPARE(replots.count(), 0);
    const QCPFinancialData live = *chart->liveCandle()->data()->constBegin();
    const QCPFinancialData last = *(chart->candles()->data()->constEnd() - 1);
    // The live candle mirrors the newest plotted bar's key, close and high.
    QCOMPARE(live.key, last.key);
    QCOMPARE(live.close, last.close);
    QCOMPARE(live.high, last.high);

    // A bid outside the price range or a new bar redraws everything, once per timer period.
    for (int i = 0; i < 50; ++i)
        chart->onTick(tick(newest.timestamp + 3600 + i, newest.high + 0.01 + 0.0001 * i));
    QCOMPARE(replots.count(), 0);
    QTRY_VERIFY(!chart->replotPending());
    QVERIFY(replots.count() >= 1);
    QVERIFY(replots.count() <= 2);
    QCOMPARE(chart->liveCandle()->data()->size(), 1);
    // The 50 history bars are keyed 0 to 49, so the live candle now sits on the new bar 50.
    QCOMPARE(chart->liveCandle()->data()->constBegin()->key, 50.0);
}

void TestSymbolChart::resizesAreDrawnOnceAtTheLastSize()
{
    auto chart = makeChart(60, bars(300));
    // Settles the replot from loading and any posted events before the spy starts counting.
    QTRY_VERIFY(!chart->replotPending());
    QCoreApplication::processEvents();
    QSignalSpy replots(chart.get(), &QCustomPlot::afterReplot);
    // Laid out at once for whoever maps coordinates; not drawn before the event loop turns.
    chart->resize(700, 400);
    chart->resize(900, 500);
    QCOMPARE(chart->viewport(), QRect(0, 0, 900, 500));
    // outerRect's right edge is the last pixel column, width - 1.
    QCOMPARE(chart->axisRect()->outerRect().right(), 900 - 1);
    const double newest = chart->xAxis->range().upper;
    QVERIFY(chart->xAxis->coordToPixel(newest) < 900);
    QCOMPARE(replots.count(), 0);
    // The two resizes are drawn exactly once, and the extra processEvents shows that no second
    // replot follows.
    QTRY_COMPARE(replots.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(replots.count(), 1);

    // A grab before the event loop turns shows the plot drawn at the new size: the price
    // labels right of x = 900, where the old plot's buffers end.
    chart->resize(1000, 600);
    const QImage shot = chart->grab().toImage();
    const QColor background = chart->chartColours().at(ChartColour::Background);
    int inked = 0;
    // Counts pixels in the strip x 905 to 959, y 100 to 499 that differ from the background. More
    // than 50 inked pixels means the price labels were drawn at the new width. The count is
    // printed on failure.
    for (int x = 905; x < 960; ++x)
        for (int y = 100; y < 500; ++y)
            inked += shot.pixelColor(x, y).rgb() != background.rgb();
    QVERIFY2(inked > 50, qPrintable(QString::number(inked)));
}

void TestSymbolChart::lostReleaseEndsTheDragAndRedrawsGoOn()
{
    const QVector<CandleStick> history = bars(200);
    auto chart = makeChart(60, history);
    QTRY_VERIFY(!chart->replotPending());
    const CandleStick newest = history.last();
    // A press whose release goes to a box that took the mouse.
    sendMouse(chart.get(), QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
    // A bid outside the price range forces a full replot while the press is still counted as held,
    // and the redraw must still happen.
    chart->onTick(tick(newest.timestamp + 5, newest.high + 0.01));
    QTRY_VERIFY(!chart->replotPending());
    // The pointer comes back with no button down: no drag follows it.
    const QCPRange view = chart->xAxis->range();
    // Moves with no button held must not pan the view left over from that press.
    sendMouse(chart.get(), QEvent::MouseMove, QPoint(300, 300), Qt::NoButton, Qt::NoButton);
    sendMouse(chart.get(), QEvent::MouseMove, QPoint(200, 300), Qt::NoButton, Qt::NoButton);
    QCOMPARE(chart->xAxis->range(), view);
    // Redraws for a new bar keep going after the lost release.
    chart->onTick(tick(newest.timestamp + 3600, newest.high + 0.02));
    QTRY_VERIFY(!chart->replotPending());
}

void TestSymbolChart::autoScrollFollowsOnlyAChartAtTheNewestBars()
{
    const QVector<CandleStick> history = bars(300);
    auto chart = makeChart(60, history);
    // By default the view follows new bars and leaves no empty strip to the right.
    QVERIFY(chart->autoScroll());
    QVERIFY(!chart->chartShift());
    // The newest 125 of 300 bars.
    QCOMPARE(chart->xAxis->range(), QCPRange(175, 300));

    // At the newest bars a delivery with a newer bar moves the view along.
    m_manager->updateChartHistoryFromServer(answer(symbol, 60, {barAt(300)}));
    QTRY_COMPARE(chart->candles()->data()->size(), 301);
    QCOMPARE(chart->xAxis->range(), QCPRange(176, 301));

    // Scrolled back, older bars put in front and a new bar leave the same dates in view.
    chart->xAxis->setRange(100, 150);
    const double firstShown = chart->timeline().timeAt(100);
    // One hundred older bars ending just before base are put in front. Every key grows by 100, so
    // the view moves to [200, 250] and still starts at the same time.
    m_manager->updateChartHistoryFromServer(answer(symbol, 60, bars(100, base - 100 * 3600)));
    QTRY_COMPARE(chart->candles()->data()->size(), 401);
    QCOMPARE(chart->xAxis->range(), QCPRange(200, 250));
    QCOMPARE(chart->timeline().timeAt(200), firstShown);
    // The tick at bar 301's time opens bar 401, but a view away from the newest bars does not
    // move.
    chart->onTick(tick(barAt(301).timestamp, 1.08));
    QCOMPARE(chart->lastIndex(), qint64(401));
    QCOMPARE(chart->xAxis->range(), QCPRange(200, 250));

    // Switched on again it goes to the newest bars; off, nothing follows them.
    chart->setAutoScroll(true);
    QCOMPARE(chart->xAxis->range(), QCPRange(352, 402));
    // The menu action toggles auto-scroll off, and the next new bar leaves the view where it was.
    chart->contextMenu()->autoScrollAction()->trigger();
    QVERIFY(!chart->autoScroll());
    chart->onTick(tick(barAt(302).timestamp, 1.08));
    QCOMPARE(chart->xAxis->range(), QCPRange(352, 402));

    // Chart Shift leaves a tenth of the view empty right of the newest bar.
    chart->setAutoScroll(true);
    // Chart shift with a 50-bar view leaves 5 empty keys. The last index is now 402, so the upper
    // end is 402 + 1 + 5 = 408 and the lower end is 358.
    chart->contextMenu()->chartShiftAction()->trigger();
    QVERIFY(chart->chartShift());
    QCOMPARE(chart->xAxis->range(), QCPRange(358, 408));
    chart->onTick(tick(barAt(303).timestamp, 1.08));
    // Bar 403 moves the view one key along, and the shift is kept.
    QCOMPARE(chart->xAxis->range(), QCPRange(359, 409));

    // Both are remembered for the symbol and timeframe.
    chart->setAutoScroll(false);
    chart.reset();
    // A new chart of the same symbol and period reads both states back, and its menu checks match
    // them.
    auto again = makeChart(60);
    QVERIFY(!again->autoScroll());
    QVERIFY(again->chartShift());
    QVERIFY(!again->contextMenu()->autoScrollAction()->isChecked());
    QVERIFY(again->contextMenu()->chartShiftAction()->isChecked());
    // Puts both states back to their defaults, which are saved again when `again` closes.
    again->setAutoScroll(true);
    again->setChartShift(false);
}

void TestSymbolChart::keysScrollAndZoom_data()
{
    // From the newest 125 of 300 bars, [175, 300].
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // The values are worked from [175, 300]. Zooming in keeps 85% of the 125 bars, 106.25, so the
    // lower end is 193.75 and the newest bar stays at the upper edge.
    QTest::newRow("+ zooms in, the newest bar stays at the edge")
        << int(Qt::Key_Plus) << 300 - 125 * 0.85 << 300.0;
    // Zooming out widens the view to 125 / 0.85, about 147.06 bars, again ending at 300.
    QTest::newRow("- zooms out, no empty strip") << int(Qt::Key_Minus) << 300 - 125 / 0.85 << 300.0;
    QTest::newRow("left: a bar back") << int(Qt::Key_Left) << 174.0 << 299.0;
    QTest::newRow("right: a bar on") << int(Qt::Key_Right) << 176.0 << 301.0;
    // Page keys move by the whole width of 125 bars.
    QTest::newRow("page up: a screen back") << int(Qt::Key_PageUp) << 50.0 << 175.0;
    QTest::newRow("page down: a screen on") << int(Qt::Key_PageDown) << 300.0 << 425.0;
    // Home shows the oldest bars: 125 keys from -1 to 124.
    QTest::newRow("home: the oldest bar") << int(Qt::Key_Home) << -1.0 << 124.0;
}

void TestSymbolChart::keysScrollAndZoom()
{
    QFETCH(int, key);
    QFETCH(double, lower);
    QFETCH(double, upper);
    auto chart = makeChart(60, bars(300));
    // Sets both modes explicitly, so every row starts from [175, 300] whatever was saved before.
    chart->setChartShift(false);
    chart->setAutoScroll(true);
    // The key goes straight to the chart widget and is handled synchronously, so the range can be
    // checked at once.
    QTest::keyClick(chart.get(), Qt::Key(key));
    QCOMPARE(chart->xAxis->range().lower, lower);
    QCOMPARE(chart->xAxis->range().upper, upper);
    // End comes back to the newest bars, whatever the width.
    QTest::keyClick(chart.get(), Qt::Key_End);
    QCOMPARE(chart->xAxis->range().upper, 300.0);
}

void TestSymbolChart::tickForAChartWithoutBarsOnlyFeedsThePanel()
{
    auto chart = makeChart(60);
    // The chart has no bars, so no bar or tag changes. The tick only sets the one-click panel's
    // prices.
    chart->onTick(tick(base + 30, 1.23456));
    QCOMPARE(chart->candles()->data()->size(), 0);
    QCOMPARE(chart->lastIndex(), qint64(-1));
    QVERIFY(!chart->priceTag()->label()->visible());
    QCOMPARE(chart->oneClickPanel()->sellPrice(), 1.23456);
    QCOMPARE(chart->oneClickPanel()->buyPrice(), 1.23456 + 0.00012);
    // The panel splits the price into its leading digits and its last digit, here "1.2345" and
    // "6".
    QCOMPARE(chart->oneClickPanel()->form().sellPriceLabel1->text(), QString("1.2345"));
    QCOMPARE(chart->oneClickPanel()->form().sellPriceLabel2->text(), QString("6"));

    // Ticks without a symbol or a time, or of another symbol, are not looked at at all.
    chart->onTick(tick(0, 9.0));
    chart->onTick(tick(base, 9.0, QString()));
    chart->onTick(tick(base, 9.0, QStringLiteral("GBPUSD")));
    QCOMPARE(chart->oneClickPanel()->sellPrice(), 1.23456);
}

void TestSymbolChart::badHistoryNeverBreaksTheChart_data()
{
    // A row gives the bars handed over, how many must be plotted, and how many must be reported as
    // skipped.
    QTest::addColumn<QVector<CandleStick>>("history");
    QTest::addColumn<int>("plotted");
    QTest::addColumn<int>("skipped");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("no bars") << QVector<CandleStick>() << 0 << 0;
    QTest::newRow("one bar") << bars(1) << 1 << 0;
    QVector<CandleStick> unsorted = bars(5);
    std::swap(unsorted[0], unsorted[3]);
    // The six bars have five distinct times, so five are plotted and none counts as skipped.
    unsorted.append(barAt(2)); // a repeated time: the later one wins
    QTest::newRow("unsorted with a repeat") << unsorted << 5 << 0;
    QVector<CandleStick> inverted = bars(5);
    // A high below its low makes that bar bad.
    std::swap(inverted[2].high, inverted[2].low);
    QTest::newRow("high below low") << inverted << 4 << 1;
    QVector<CandleStick> broken = bars(6);
    broken[1].close = nan;
    broken[4].high = inf;
    // A NaN close and an infinite high each make their bar bad, so 4 of 6 are plotted.
    QTest::newRow("not a number and infinity") << broken << 4 << 2;
    QVector<CandleStick> allBad = bars(2);
    allBad[0].open = nan;
    allBad[1].low = nan;
    // Nothing can be plotted, and the chart must keep showing its loading text.
    QTest::newRow("every bar bad") << allBad << 0 << 2;
}

void TestSymbolChart::badHistoryNeverBreaksTheChart()
{
    QFETCH(QVector<CandleStick>, history);
    QFETCH(int, plotted);
    QFETCH(int, skipped);
    auto chart = makeChart(60);
    // The chart must log a warning with the number of skipped bars. ignoreMessage also fails the
    // test if that warning never comes.
    if (skipped > 0)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("skipped %1 bad bars").arg(skipped)));
    // Given straight to the chart, which plots at once with no manager or JSON in between.
    chart->setCandleStickData(history);
    QCOMPARE(chart->candles()->data()->size(), plotted);
    QCOMPARE(chart->barSeries().size(), plotted);
    QCOMPARE(chart->lastIndex(), qint64(plotted - 1));
    // Keys ascend with time.
    auto ticker = chart->xAxis->ticker().dynamicCast<MyDateTimeTicker>();
    // Keys must map to strictly rising times. Any unsorted or repeated time would break this.
    for (int i = 1; i < ticker->times().size(); ++i)
        QVERIFY(ticker->times().at(i - 1) < ticker->times().at(i));
    // A replot, a tick, a rescale over keys partly before the first bar, and a second replot must
    // all go through, even with zero bars plotted.
    chart->replot();
    chart->onTick(tick(base + 5 * 3600 + 30, 1.08));
    chart->rescaleYAxis(QCPRange(-10, 10));
    chart->replot();
    QCOMPARE(chart->showsLoadingText(), plotted == 0);

    // The same through the manager, where the JSON cannot hold a NaN.
    if (skipped == 0 && !history.isEmpty()) {
        // A second chart on H4 gets the same clean bars through the manager, and the retry waits
        // for that delivery.
        auto second = makeChart(240);
        m_manager->updateChartHistoryFromServer(answer(symbol, 240, history));
        QTRY_COMPARE(second->candles()->data()->size(), plotted);
    }
}

void TestSymbolChart::closingWhileHistoryIsOutIsHarmless()
{
    {
        auto chart = makeChart(60);
        QVERIFY(chart->showsLoadingText());
    }
    m_manager->updateChartHistoryFromServer(answer(symbol, 60, bars(20)));
    // A chart gone between the manager's signal and its delivery.
    auto chart = makeChart(15);
    m_manager->updateChartHistoryFromServer(answer(symbol, 15, bars(20, base, 15)));
    chart.reset();
    // Turning the event loop flushes any deliveries still queued for the destroyed chart.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // The manager still keeps the 20 bars it was sent.
    QCOMPARE(m_manager->chartHistory(symbol, 15).size(), 20);
}

void TestSymbolChart::quickTimeframeSwitchEndsOnItsOwnBars()
{
    auto chart = makeChart(1, bars(300, base, 1));
    QSignalSpy switched(chart.get(), &SymbolChartWidget::timeframeChanged);

    // onTimeframeChanged reads the timeframe from the action's text.
    QAction h4(QStringLiteral("H4"));
    chart->onTimeframeChanged(&h4);
    // Nothing held for H4: no M1 bars are left standing in for it.
    QCOMPARE(chart->period(), 240);
    QCOMPARE(chart->candles()->data()->size(), 0);
    QVERIFY(chart->showsLoadingText());

    QAction m1(QStringLiteral("M1"));
    // Back on M1, the chart replots the 300 bars the manager already holds, without waiting for a
    // new answer.
    chart->onTimeframeChanged(&m1);
    QCOMPARE(chart->period(), 1);
    QCOMPARE(chart->candles()->data()->size(), 300);

    // H4's answer comes in late.
    m_manager->updateChartHistoryFromServer(answer(symbol, 240, bars(40, base, 240)));
    // Gives the late H4 answer time to be delivered. The chart, now on M1, must ignore it.
    QTest::qWait(20);
    QCOMPARE(chart->candles()->data()->size(), 300);
    QCOMPARE(chart->windowTitle(), QString("EURUSD, M1"));
    QCOMPARE(chart->infoLabel()->text(), QString("Chart: EURUSD Time Frame: M1"));
    // Both switches were signalled, in order, each carrying the new period in minutes.
    QCOMPARE(switched.count(), 2);
    QCOMPARE(switched.at(0).at(0).toInt(), 240);
    QCOMPARE(switched.at(1).at(0).toInt(), 1);
    QVERIFY(chart->contextMenu()->timeframeAction("M1")->isChecked());
}

void TestSymbolChart::timeframeActionWarnings_data()
{
    // A row gives whether the action is null, the action's text, and the exact warning expected.
    QTest::addColumn<bool>("null");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    QTest::newRow("null action") << true << QString() << "Null timeframe action.";
    QTest::newRow("empty text") << false << QString() << "Empty action label.";
    QTest::newRow("unknown text") << false << "M2"
                                  << "Invalid timeframe action label: M2";
}

void TestSymbolChart::timeframeActionWarnings()
{
    QFETCH(bool, null);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    auto chart = makeChart(60, bars(30));
    QSignalSpy switched(chart.get(), &SymbolChartWidget::timeframeChanged);
    QAction action(text);
    // The warning must appear exactly as given, or the test fails.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    chart->onTimeframeChanged(null ? nullptr : &action);
    // A rejected action changes nothing: no signal, and the period, title, bars and checked menu
    // entry all stay as they were.
    QCOMPARE(switched.count(), 0);
    QCOMPARE(chart->period(), 60);
    QCOMPARE(chart->windowTitle(), QString("EURUSD, H1"));
    QCOMPARE(chart->candles()->data()->size(), 30);
    QVERIFY(chart->contextMenu()->timeframeAction("H1")->isChecked());
}

void TestSymbolChart::timeframeSwitchSavesTheOldPeriod()
{
    // An account gives the chart settings a folder to be saved in. waitForCacheJobs lets the
    // manager's cache work finish before the chart opens.
    m_manager->setAccount(50001, QStringLiteral("Demo Server"));
    m_manager->waitForCacheJobs();
    auto chart = makeChart(60, bars(30));
    chart->setTradePositions({position(1, symbol, "buy", 1.081)});
    QCOMPARE(chart->tradeLines().count(), 1);

    // The same period only renames.
    QAction h1(QStringLiteral("H1"));
    QSignalSpy switched(chart.get(), &SymbolChartWidget::timeframeChanged);
    // Choosing the timeframe already shown emits no timeframeChanged.
    chart->onTimeframeChanged(&h1);
    QCOMPARE(switched.count(), 0);

    QAction h4(QStringLiteral("H4"));
    chart->onTimeframeChanged(&h4);
    QCOMPARE(switched.count(), 1);
    // Switching away from H1 saves the old period's settings file, EURUSD_60.csf, in the account's
    // folder, and writes the symbol's objects key to QSettings.
    const QString settings = AccountPaths::chartSettingsFolder("Demo Server", 50001);
    QVERIFY(QFile::exists(settings + "/EURUSD_60.csf"));
    QCOMPARE(QSettings(AccountPaths::organisationName(), AccountPaths::applicationName())
                 .value("EURUSD_objects")
                 .isValid(),
             true);
    // The position line is still shown after the switch.
    QCOMPARE(chart->tradeLines().count(), 1);
}

void TestSymbolChart::timeLabelsNeverRunTogether_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("period");
    // An empty catalogue path means the untranslated English labels.
    const QList<QPair<const char *, QString>> languages{{"English", QString()},
                                                        {"Turkish", ":/translations/translations-turkish.qm"},
                                                        {"Arabic", ":/translations/translations-arabic.qm"}};
    // Four charts tiled at 1280x800 are about 420 pixels wide; one filling 1920x1080 about 1900.
    for (const auto &[language, file] : languages) {
        // Every language, width and period are combined: 3 × 5 × 3 = 45 rows.
        for (int width : {300, 420, 640, 1000, 1900}) {
            for (int period : {1, 60, 1440})
                QTest::addRow("%s, %d px, period %d", language, width, period) << file << width << period;
        }
    }
}

// Neighbouring labels of the time axis keep a gap between them, in the widest
// month names of each language.
void TestSymbolChart::timeLabelsNeverRunTogether()
{
    QFETCH(QString, catalogue);
    QFETCH(int, width);
    QFETCH(int, period);
    QTranslator translator;
    if (!catalogue.isEmpty()) {
        // The catalogue must load from the resources before it is installed.
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
    }
    // Removes the translator however the slot ends, including a failed QVERIFY that returns early.
    const auto removeTranslator =
        qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    // Up to the 20th of December: "Eylül", "Kasım" and "ديسمبر" show on the longer views.
    const int count = period == 1440 ? 120 : 3000;
    // The bars always end 228 days after base, whatever their count and period: the start is that
    // end minus count × period × 60 seconds.
    auto chart = makeChart(period, bars(count, base + 228 * 86400 - qint64(count) * period * 60, period));
    // Delivers the LanguageChange posted when the translator was installed, so the chart
    // retranslates before its labels are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    chart->resize(width, 400);
    // Three views are checked: the default 125 bars, a close zoom of 40 bars, and the whole
    // history.
    for (const double shown : {125.0, 40.0, double(count)}) {
        chart->xAxis->setRange(count - shown, count);
        chart->replot();
        const QVector<double> ticks = chart->xAxis->tickVector();
        const QVector<QString> labels = chart->xAxis->tickVectorLabels();
        QVERIFY(ticks.size() >= 1);
        const QFontMetrics metrics(chart->xAxis->tickLabelFont());
        for (int i = 1; i < ticks.size(); ++i) {
            // The distance in pixels between two neighbouring ticks.
            const double apart =
                chart->xAxis->coordToPixel(ticks.at(i)) - chart->xAxis->coordToPixel(ticks.at(i - 1));
            // Half of each label either side of its tick, and a gap of 8 pixels.
            const int left = metrics.horizontalAdvance(labels.at(i - 1));
            // For example, labels 60 and 80 pixels wide need 70 + 8 = 78 pixels between their
            // ticks.
            const double needed = (left + metrics.horizontalAdvance(labels.at(i))) / 2.0 + 8;
            QVERIFY2(apart >= needed,
                     qPrintable(QStringLiteral("\"%1\" and \"%2\" are %3 px apart, need %4 (%5 bars shown)")
                                    .arg(labels.at(i - 1), labels.at(i))
                                    .arg(apart)
                                    .arg(needed)
                                    .arg(shown)));
        }
    }
}

void TestSymbolChart::priceAxisFitsTheVisibleBars()
{
    QVector<CandleStick> history = bars(400);
    // A spike at bar 100 and a dip at bar 300. The default view [275, 400] takes in the dip but
    // not the spike.
    history[100].high = 1.5;
    history[300].low = 0.5;
    auto chart = makeChart(60, history);
    QVERIFY(chart->yAxis2->range().upper < 1.5);

    // Setting the x range rescales the prices. Keys 90 to 200 take in the spike but not the dip.
    chart->xAxis->setRange(90, 200);
    QCOMPARE(chart->yAxis2->range().upper, 1.5);
    QVERIFY(chart->yAxis2->range().lower > 0.5);
    // The whole history takes in both.
    chart->xAxis->setRange(0, 400);
    QCOMPARE(chart->yAxis2->range().lower, 0.5);

    // With nothing in view the forming bar alone sets the prices.
    chart->xAxis->setRange(1000, 1100);
    QCOMPARE(chart->yAxis2->range().lower, history.last().low);
    QCOMPARE(chart->yAxis2->range().upper, history.last().high);
}

void TestSymbolChart::wholeHistoryDrawsOneCandlePerPixelColumn()
{
    // 20000 one-minute bars with a single tall spike.
    QVector<CandleStick> history = bars(20000, base, 1);
    history[12345].high = 1.2; // one spike that must stay visible
    auto chart = makeChart(1, history);
    chart->replot();
    // The default 125-bar view draws each bar.
    QVERIFY(!chart->candles()->lastDrawAggregated());

    chart->xAxis->setRange(0, 20000);
    chart->replot();
    // With far more bars than pixel columns, the bars are merged into about one candle per column.
    // Two candles either way are allowed for the edges.
    QVERIFY(chart->candles()->lastDrawAggregated());
    const int columns = chart->axisRect()->width();
    QVERIFY(chart->candles()->aggregatedCount() <= columns + 2);
    QVERIFY(chart->candles()->aggregatedCount() >= columns - 2);
    // The spike still reaches the price axis, so merging kept the highs.
    QCOMPARE(chart->yAxis2->range().upper, 1.2);

    // Zooming back in shows the real bars again.
    chart->xAxis->setRange(12300, 12400);
    chart->replot();
    // A 100-bar view draws the real bars again.
    QVERIFY(!chart->candles()->lastDrawAggregated());
}

void TestSymbolChart::positionLinesComeFromTheGivenPositions()
{
    const QVector<CandleStick> history = bars(200);
    auto chart = makeChart(60, history);
    // A tick gives the chart its 5 digits, so the labels show five decimals: 1.0799 becomes
    // "1.07990".
    chart->onTick(tick(history.last().timestamp + 1, 1.08));
    // The GBPUSD position is left out, leaving three lines. The type is matched whatever its case
    // and shown as "Buy" or "Sell".
    chart->setTradePositions({position(1, symbol, "buy", 1.08523), position(2, "GBPUSD", "buy", 1.25),
                              position(3, symbol, "SELL", 1.07911), position(4, symbol, "BUY", 1.0799)});
    const TradeLines &lines = chart->tradeLines();
    QCOMPARE(lines.count(), 3);
    QCOMPARE(lines.label(0)->text(), QString("Buy 1.08523"));
    QCOMPARE(lines.label(1)->text(), QString("Sell 1.07911"));
    QCOMPARE(lines.label(2)->text(), QString("Buy 1.07990"));
    // Buy lines are white and sell lines light grey, both dashed. Labels have the chart background
    // and a 6-point font.
    QCOMPARE(lines.line(0)->pen().color(), QColor(Qt::white));
    QCOMPARE(lines.line(1)->pen().color(), QColor(Qt::lightGray));
    QCOMPARE(lines.line(0)->pen().style(), Qt::DashLine);
    QCOMPARE(lines.label(0)->brush().color(), chart->chartColours().at(ChartColour::Background));
    QCOMPARE(lines.label(0)->font().pointSize(), 6);

    const QCPRange range = chart->xAxis->range();
    // With 200 bars the view is [75, 200], 125 wide. The line starts 100 view widths to the left,
    // at 75 - 12500, and the label sits 2% in from the left edge, at 77.5.
    QCOMPARE(lines.line(0)->start->coords(), QPointF(range.lower - 100 * range.size(), 1.08523));
    QCOMPARE(lines.label(0)->position->coords(), QPointF(range.lower + 0.02 * range.size(), 1.08523));
    // Scrolling keeps the labels at the left edge of the view.
    chart->xAxis->setRange(10, 60);
    // For the view [10, 60] the label moves to 10 + 1 = 11.
    QCOMPARE(lines.label(0)->position->coords(), QPointF(10 + 0.02 * 50, 1.08523));

    // Items besides the trade levels, which draw the positions as well.
    auto itemsOf = [&chart] {
        int count = 0;
        for (int i = 0; i < chart->itemCount(); ++i)
            count += chart->item(i)->layer() != chart->layer(TradeLevels::layerName());
        return count;
    };
    const int items = itemsOf();
    chart->setTradePositions({});
    QCOMPARE(chart->tradeLines().count(), 0);
    // Each of the three positions had a line and a label, so clearing them removes six items.
    QCOMPARE(itemsOf(), items - 6);

    // A chart that has seen no tick yet labels the positions with their own digits.
    auto fresh = makeChart(240);
    Position withDigits = position(5, symbol, "sell", 1.07911);
    withDigits.digits = 5;
    fresh->setTradePositions({withDigits});
    QCOMPARE(fresh->digits(), 0);
    QCOMPARE(fresh->tradeLines().label(0)->text(), QString("Sell 1.07911"));
    chart->setTradePositions({});
    QCOMPARE(chart->tradeLines().count(), 0);
    // The total item count now equals the count outside the trade levels' layer, so that layer
    // holds no items, and clearing twice is harmless.
    QCOMPARE(chart->itemCount(), items - 6);
}

void TestSymbolChart::oneClickPanelEmitsAndLeavesTheMarker()
{
    const QVector<CandleStick> history = bars(100);
    auto chart = makeChart(60, history);
    QVERIFY(!chart->isOneClickVisible());
    QVERIFY(chart->oneClickPanel()->isHidden());
    // The panel starts hidden, at a fixed geometry, with a volume of 0.1.
    QCOMPARE(chart->oneClickPanel()->geometry(), QRect(10, 40, 240, 55));
    QCOMPARE(chart->oneClickPanel()->volume(), 0.1);

    chart->setOneClickVisible(true);
    QVERIFY(chart->oneClickPanel()->isVisible());
    // Showing the panel also checks its menu entry.
    QVERIFY(chart->contextMenu()->oneClickAction()->isChecked());
    chart->onTick(tick(history.last().timestamp + 2, 1.08456));

    QSignalSpy buys(chart.get(), &SymbolChartWidget::buy);
    QSignalSpy sells(chart.get(), &SymbolChartWidget::sell);
    // The buy click is passed on as buy(symbol, volume) and nothing more.
    chart->oneClickPanel()->form().buyButton->click();
    QCOMPARE(buys.count(), 1);
    QCOMPARE(buys.at(0).at(0).toString(), symbol);
    QCOMPARE(buys.at(0).at(1).toDouble(), 0.1);
    // The chart only asks: the marker is drawn once the order has gone out.
    QCOMPARE(chart->tradeLines().count(), 0);

    chart->oneClickPanel()->form().sellButton->click();
    QCOMPARE(sells.count(), 1);

    // The first flag disables the buy side and the second enables the sell side, as the labels
    // show.
    chart->setTradeEnabled(false, true);
    QVERIFY(!chart->oneClickPanel()->form().buyBackLabel->isEnabled());
    QVERIFY(chart->oneClickPanel()->form().sellBackLabel->isEnabled());

    chart->setOneClickVisible(false);
    QVERIFY(chart->oneClickPanel()->isHidden());
    QVERIFY(!chart->contextMenu()->oneClickAction()->isChecked());
}

// Dragging the price scale stretches the prices; scrolling and ticks keep the
// stretch, a double click on the scale fits the prices to the bars again.
void TestSymbolChart::stretchedPricesStayUntilADoubleClickOnTheScale()
{
    const QVector<CandleStick> history = bars(200);
    auto chart = makeChart(60, history);
    // A tick at the newest close, so the fitted range below already takes in the forming bar.
    chart->onTick(tick(history.last().timestamp + 1, history.last().close));
    const QCPRange fitted = chart->yAxis2->range();
    const QRect plotArea = chart->axisRect()->rect();
    // A point 10 pixels right of the plot area, at mid-height, which lies on the price scale.
    const QPoint scale(plotArea.right() + 10, plotArea.center().y());

    // Dragging the scale 20 pixels down with the left button stretches the price range by 1.2. The
    // chart returns to cursor mode and keeps the prices fixed.
    sendMouse(chart.get(), QEvent::MouseButtonPress, scale, Qt::LeftButton, Qt::LeftButton);
    sendMouse(chart.get(), QEvent::MouseMove, scale + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
    sendMouse(chart.get(), QEvent::MouseButtonRelease, scale + QPoint(0, 20), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));
    QVERIFY(chart->pricesFixed());
    const QCPRange stretched = chart->yAxis2->range();
    QVERIFY(qAbs(stretched.size() - fitted.size() * 1.2) < 1e-9);

    // Neither a scroll nor a bid far off the scale undoes it.
    const QCPRange view = chart->xAxis->range();
    // A scroll of 50 bars, which on a fitted chart would rescale the prices.
    chart->xAxis->setRange(view.lower - 50, view.upper - 50);
    QCOMPARE(chart->yAxis2->range(), stretched);
    // A bid a whole 1.0 above the stretched top is not enough to move a fixed range.
    chart->onTick(tick(history.last().timestamp + 2, stretched.upper + 1.0));
    QCOMPARE(chart->yAxis2->range(), stretched);

    // The double click is built by hand, as sendMouse sends single clicks only.
    QMouseEvent twice(QEvent::MouseButtonDblClick, scale, chart->mapToGlobal(scale), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart.get(), &twice);
    QVERIFY(!chart->pricesFixed());
    QVERIFY(chart->yAxis2->range() != stretched);
    // Refitting takes in the forming bar, whose high is now that far bid.
    QVERIFY(chart->yAxis2->range().upper >= stretched.upper + 1.0);
}

void TestSymbolChart::rightDragZoomsPricesAndRightClickOpensTheMenu()
{
    auto chart = makeChart(60, bars(200));
    QSignalSpy finished(chart.get(), &SymbolChartWidget::drawStateFinished);
    const QCPRange before = chart->yAxis2->range();
    const QPoint p(400, 300);

    // A right press switches to vertical zoom at once.
    sendMouse(chart.get(), QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::VerticalZoomMode));
    sendMouse(chart.get(), QEvent::MouseMove, p + QPoint(0, 10), Qt::NoButton, Qt::RightButton);
    // A 10-pixel drag down makes the range 1.1 times as tall about the same centre.
    QVERIFY(qAbs(chart->yAxis2->range().size() - before.size() * 1.1) < 1e-9);
    QVERIFY(qAbs(chart->yAxis2->range().center() - before.center()) < 1e-9);
    sendMouse(chart.get(), QEvent::MouseButtonRelease, p + QPoint(0, 10), Qt::RightButton, Qt::NoButton);
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));
    // Vertical zoom returns to cursor mode without signalling a finished drawing state.
    QCOMPARE(finished.count(), 0);

    // A right click that does not drag opens the menu.
    QStringList entries;
    // Runs once the event loop turns while the menu is open. It reads the visible, non-separator
    // entries and closes the menu.
    QTimer::singleShot(0, [&entries] {
        if (QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions()) {
                if (action->isVisible() && !action->isSeparator())
                    entries << action->text();
            }
            menu->close();
        }
    });
    sendMouse(chart.get(), QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    sendMouse(chart.get(), QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    // The chart's own entries end with an alert at the price under the pointer; the trade levels'
    // entries follow (no pending orders without a price known), then the workspace's.
    QTRY_COMPARE(entries.size(), 15);
    QVERIFY2(entries.takeAt(7).startsWith("Alert at "), qPrintable(entries.join(", ")));
    QCOMPARE(entries, QStringList({"Timeframes", "One Click Trading", "Auto Scroll", "Chart Shift",
                                   "Indicators", "Object list", "Change Colors", "Ask Line",
                                   "Show trade history", "Period Separators", "Templates", "Save as Picture…",
                                   "Copy to Clipboard", "Print…"}));
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));

    QSignalSpy switched(chart.get(), &SymbolChartWidget::timeframeChanged);
    // A picked entry reaches the chart through the menu's signal.
    chart->contextMenu()->timeframeAction("D1")->trigger();
    QCOMPARE(switched.count(), 1);
    QCOMPARE(chart->period(), 1440);
    QCOMPARE(chart->actionLabel()->text(), QString("D1"));
    // After the switch the axis rect keeps at least half of the viewport's height.
    QCOMPARE(chart->axisRect()->minimumSize().height(), chart->viewport().height() / 2);

    // A left click ends a drawing state.
    sendMouse(chart.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    sendMouse(chart.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    // A left press and release emits drawStateFinished once.
    QCOMPARE(finished.count(), 1);
}

void TestSymbolChart::coloursAreSavedPerSymbolAndShared()
{
    // An account is needed for the chart settings folder that the colours are saved into.
    m_manager->setAccount(50001, QStringLiteral("Demo Server"));
    m_manager->waitForCacheJobs();
    const QList<QColor> defaults = ChartManager::defaultChartColours();
    {
        // The block scope closes the chart, which saves its colours.
        auto chart = makeChart(60, bars(20));
        // Loading applies the manager's colours, the defaults for a symbol never saved.
        QCOMPARE(chart->chartColours(), defaults);
        QCOMPARE(chart->candles()->brushPositive().color(), defaults.at(ChartColour::BullFill));
        chart->setBullCandleColour(QColor(10, 20, 30));
        chart->setAxisColour(QColor(255, 255, 0));
        QCOMPARE(chart->candles()->brushPositive().color(), QColor(10, 20, 30));
        // The info label takes the axis colour in #AARRGGBB form, so yellow is #ffffff00.
        QCOMPARE(chart->infoLabel()->styleSheet(), QString("QLabel { color: #ffffff00; font-size: 12px}"));
        QCOMPARE(chart->yAxis2->tickLabelColor(), QColor(255, 255, 0));
        chart->setGridColour(QColor(1, 2, 3));
        QCOMPARE(chart->xAxis->grid()->pen().color(), QColor(1, 2, 3));
        // Both axes' grids share the same pen style.
        QCOMPARE(chart->xAxis->grid()->pen().style(), chart->yAxis2->grid()->pen().style());
    }
    // Closing saved them; another timeframe of the symbol loads them from the manager.
    const QString file = AccountPaths::chartSettingsFolder("Demo Server", 50001) + "/EURUSD_60.csf";
    QVERIFY(QFile::exists(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QList<QColor> colours;
    QList<ChartObjectRecord> objects;
    QList<double> values;
    // The saved file decodes into colours, objects and values. Its eight colours include the two
    // just changed.
    ChartSettingsFile::decode(saved.readAll(), &colours, &objects, &values);
    QCOMPARE(colours.size(), 8);
    QCOMPARE(colours.at(ChartColour::BullFill), QColor(10, 20, 30));
    QCOMPARE(colours.at(ChartColour::Axis), QColor(255, 255, 0));

    // An H4 chart of the same symbol gets the saved colours from the manager and applies them to
    // its candles.
    auto other = makeChart(240, bars(20, base, 240));
    QCOMPARE(other->chartColours().at(ChartColour::BullFill), QColor(10, 20, 30));
    QCOMPARE(other->candles()->brushPositive().color(), QColor(10, 20, 30));
}

void TestSymbolChart::changeColorsEntryOpensTheDialog()
{
    auto chart = makeChart(60, bars(20));
    // The bear outline colour entry opens a colour dialog as a child of the chart.
    chart->triggerMenuAction(chart->contextMenu()->colourAction(ChartColour::BearOutline));
    // The QPointer becomes null once the dialog is deleted after accept, and the retry waits for
    // that.
    QPointer<QColorDialog> dialog = chart->findChild<QColorDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Select Candle Pen Color"));
    dialog->setCurrentColor(QColor(0, 128, 0));
    dialog->accept();
    QTRY_VERIFY(!dialog);
    // The chosen colour is applied to the bear candles' pen and stored among the chart's colours.
    QCOMPARE(chart->candles()->penNegative().color(), QColor(0, 128, 0));
    QCOMPARE(chart->chartColours().at(ChartColour::BearOutline), QColor(0, 128, 0));
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSymbolChart)
#include "TestSymbolChart.moc"
