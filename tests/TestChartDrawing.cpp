// The drawing tools on real charts shown offscreen: gestures go in as mouse
// events, drawings are saved through a real ChartManager into ".csf" files in
// a temporary profile and come back in a new chart.
#include "ModalAnswerer.h"
#include "TemporaryProfile.h"

#include "chart/AxisTag.h"
#include "chart/CandlePlottable.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartManager.h"
#include "chart/ChartObjectDialog.h"
#include "chart/ChartObjectListDialog.h"
#include "chart/ChartSettingsFile.h"
#include "chart/DrawingItems.h"
#include "chart/DrawingRules.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The symbol of every chart made here; files are named from it, and the tests read its object
// counter under the literal key "EURUSD_objects", so changing it means changing those keys too.
const QString symbol = QStringLiteral("EURUSD");
const QString server = QStringLiteral("Demo Server");
// The account that init and restart log into; drawingsAndColoursStayWithTheirAccount uses login +
// 1 as a second account on the same server.
constexpr quint64 login = 50001;
// 2024-05-06 00:00:00 UTC.
constexpr qint64 base = 1714953600;

// Builds n candles spaced period minutes apart from base, with open and close on a sine wave
// around 1.08 and wicks 0.0004 beyond the body. For example, i = 0 gives open 1.08, close 1.08 +
// 0.002·sin(0.25) ≈ 1.080495, high ≈ 1.080895 and low 1.0796; with period 60, bar i opens at base
// + i·3600 seconds.
QVector<CandleStick> bars(int n, int period)
{
    QVector<CandleStick> result;
    for (int i = 0; i < n; ++i) {
        const double open = 1.08 + 0.002 * std::sin(i * 0.3);
        const double close = 1.08 + 0.002 * std::sin(i * 0.3 + 0.25);
        result.append(CandleStick(base + qint64(i) * period * 60, open, qMax(open, close) + 0.0004,
                                  qMin(open, close) - 0.0004, close));
    }
    return result;
}

// Shapes candles as a history reply with "symbol", "interval" and "array" keys, which is what
// updateChartHistoryFromServer is fed with throughout.
QJsonObject answer(int period, const QVector<CandleStick> &candles)
{
    QJsonArray array;
    for (const CandleStick &c : candles)
        array.append(QJsonObject{{"datetime", c.timestamp},
                                 {"open", c.open},
                                 {"high", c.high},
                                 {"low", c.low},
                                 {"close", c.close}});
    return QJsonObject{{"symbol", symbol}, {"interval", period}, {"array", array}};
}

// A tick for the test symbol whose ask sits a fixed 0.00012 above the bid; its digits value is
// what sets how many decimals the chart's price tags show.
TickData tick(qint64 t, double bid, int digits)
{
    TickData tick;
    tick.symbol = symbol;
    tick.timestamp = t;
    tick.bid = bid;
    tick.ask = bid + 0.00012;
    tick.digits = digits;
    tick.min_vol = 0.01;
    tick.max_vol = 50;
    tick.step_vol = 0.01;
    return tick;
}

// Builds the event with a global position from mapToGlobal and delivers it with sendEvent, so the
// chart handles it before this returns and the checks right after a gesture see its effect.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A press names the left button both as the cause and as held.
void press(QWidget *w, QPoint pos)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}

void drag(QWidget *w, QPoint pos)
{
    // A move carries no cause button but reports the left button as held, which is what makes the
    // chart treat it as a drag.
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

void release(QWidget *w, QPoint pos)
{
    // After a release no button is held any more, so the held set is empty.
    sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// A press and a release at one point with no move between, as a plain click.
void click(QWidget *w, QPoint pos)
{
    press(w, pos);
    release(w, pos);
}

// Prices are read on yAxis2, the axis the drawings use for their price coordinate.
double priceAt(SymbolChartWidget *chart, QPoint pos)
{
    return chart->yAxis2->pixelToCoord(pos.y());
}

// Rounds the pixel's key to the nearest bar index: 152.6 + 0.5 truncates to 153 and 152.4 + 0.5 to
// 152.
double barAt(SymbolChartWidget *chart, QPoint pos)
{
    return std::trunc(chart->xAxis->pixelToCoord(pos.x()) + 0.5);
}

// The map is keyed by item pointers, so its values come in pointer order; sorting gives a stable
// list to compare against.
QStringList names(const QMap<QCPAbstractItem *, QString> &objects)
{
    QStringList result = objects.values();
    result.sort();
    return result;
}

// The store that holds the per-symbol object counter; initTestCase points user-scope settings into
// the temporary profile, so this never touches the machine's own settings.
QSettings counterStore()
{
    return QSettings(AccountPaths::organisationName(), AccountPaths::applicationName());
}

// Path of the ".csf" file for the test account, symbol and period; passing
// ChartManager::allTimeframes gives the file of objects shown on every timeframe.
QString settingsFile(int period)
{
    return AccountPaths::chartSettingsFolder(server, login) + QLatin1Char('/') +
           ChartSettingsFile::fileName(symbol, period);
}

// Keeps a drawn object to the timeframe it is on, as "This timeframe only" in its properties does.
void keepToTimeframe(ChartDrawingTools *tools, QCPAbstractItem *item)
{
    // Works on a copy of the look and writes it back; a failed QVERIFY here returns from this
    // helper only, so the calling test carries on after the failure is logged.
    ObjectLook look = tools->lookOf(item);
    look.allTimeframes = false;
    QVERIFY(tools->setLook(item, look));
    QVERIFY(!tools->onAllTimeframes(item));
}

// A missing or unreadable file yields an empty list, which the tests use to assert that a file
// holds no objects.
QList<ChartObjectRecord> fileRecords(const QString &path)
{
    QList<QColor> colours;
    QList<ChartObjectRecord> records;
    QList<double> values;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        ChartSettingsFile::decode(file.readAll(), &colours, &records, &values);
    return records;
}

// Only the bar keys, prices and name are set; every other field keeps its default, so such a
// record carries no times of its own.
ChartObjectRecord record(qint32 x1, double y1, qint32 x2, double y2, const QString &name)
{
    ChartObjectRecord r;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.name = name;
    return r;
}

} // namespace

// Each private slot is one test; QtTest calls init before each and cleanup after, and the charts
// live as locals of the test, so they are destroyed and have saved before cleanup drops the
// manager.
class TestChartDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void objectNamesParse_data();
    void objectNamesParse();
    void savedKeysAreTruncated_data();
    void savedKeysAreTruncated();

    void horizontalLineTagFollowsTheDragWithTheChartsDigits_data();
    void horizontalLineTagFollowsTheDragWithTheChartsDigits();
    void tagsTakeTheDigitsOfTheFirstTick();
    void lineAtTheOldestBarStillHasADirection();
    void verticalAndTrendLines();
    void fibonacciTakesTwoClicksAndMakesOneObject();
    void fibonacciStateIsPerChartAndForgottenOnLeaving();
    void crosshairFollowsThePointerAndGoesOnRelease();
    void otherChartsDropTheirCrosshairWhenADrawingEnds();
    void idsIncreaseAcrossTimeframesChartsAndRuns();
    void otherTimeframesObjectsAreHiddenUntilReturn();
    void objectsOfEveryTimeframeFollowTheirTimes();
    void keepingAnObjectToOneTimeframeMovesItBetweenFiles();
    void savedBytesReadBackByTheSettingsReader();
    void everythingComesBackAfterARestart();
    void drawingsStayOnTheirDates();
    void twoWindowsOfOneChartKeepEachOthersDrawings();
    void drawingsAndColoursStayWithTheirAccount();
    void damagedRecordsAreSkipped_data();
    void damagedRecordsAreSkipped();
    void counterIsRaisedPastRestoredIds();
    void objectListOfAnEmptyTimeframe();
    void objectListDeletesOneOrAll();
    void objectListOpensFromTheContextMenu();
    void trendLineColourRecoloursTheCurrentTimeframe();
    void colourChangesShowAtOnce_data();
    void colourChangesShowAtOnce();
    void deletingOrClosingMidGestureIsHarmless();

private:
    // Defaults to an H1 chart of 200 bars whose first tick gives it five digits.
    std::unique_ptr<SymbolChartWidget> makeChart(int period = 60, int barCount = 200, int digits = 5);
    // Ends the chart's life as closing its window would, and drops the
    // manager's memory as a program restart would.
    void restart();

    // A throwaway home directory holding the settings, chart files and history for the whole run.
    TemporaryProfile m_profile;
    // Replaced in init and restart and dropped in cleanup; every chart made by makeChart points at
    // it.
    std::unique_ptr<ChartManager> m_manager;
};

void TestChartDrawing::initTestCase()
{
    // Redirecting native user settings into the profile keeps counterStore and every other
    // QSettings use of the run inside it; the working directory and the default locale are fixed
    // so that results do not hang on the machine.
    QVERIFY(m_profile.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    QDir::setCurrent(m_profile.home());
    QLocale::setDefault(QLocale::c());
}

void TestChartDrawing::init()
{
    // Each test starts from an empty config and a cleared counter, so ids begin at 1.
    QVERIFY(m_profile.resetConfig());
    counterStore().clear();
    m_manager = std::make_unique<ChartManager>(nullptr);
    m_manager->setAccount(login, server);
    // Waits for the cache work that setAccount starts, so charts are made against a settled
    // manager.
    m_manager->waitForCacheJobs();
}

void TestChartDrawing::cleanup()
{
    // Charts are already gone by now, so their last saves have reached this manager before it is
    // destroyed.
    m_manager.reset();
}

void TestChartDrawing::restart()
{
    // Unlike init, the config and counter store are left as they are, so saved files and ids carry
    // over as after a real restart; the old manager is destroyed once the new one takes its place.
    m_manager = std::make_unique<ChartManager>(nullptr);
    m_manager->setAccount(login, server);
    m_manager->waitForCacheJobs();
}

std::unique_ptr<SymbolChartWidget> TestChartDrawing::makeChart(int period, int barCount, int digits)
{
    // The chart exists before its history is sent, so it receives the update; 1000 by 600 is the
    // size every pixel position in these tests assumes.
    auto chart = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, period);
    chart->resize(1000, 600);
    chart->show();
    const QVector<CandleStick> history = bars(barCount, period);
    m_manager->updateChartHistoryFromServer(answer(period, history));
    SymbolChartWidget *plot = chart.get();
    // On a timeout only a warning is printed; the test then fails on its own checks.
    if (!QTest::qWaitFor([plot, barCount] { return plot->candles()->data()->size() == barCount; }))
        qWarning("the chart did not plot its history");
    // The tick is one second after the last bar opens, at that bar's close, so it falls inside the
    // last bar and only sets the digits; digits 0 skips it, leaving the chart without a first
    // tick.
    if (digits > 0)
        chart->onTick(tick(history.last().timestamp + 1, history.last().close, digits));
    // A replot settles the layout, so pixel and coordinate conversions in the test match what is
    // drawn.
    chart->replot();
    return chart;
}

// Plain rules -------------------------------------------------------------------

void TestChartDrawing::objectNamesParse_data()
{
    // Kind is carried as int so the enum can go through QTest data columns; percent stays text so
    // "0" and "23.6" are compared as written.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("percent");
    QTest::newRow("horizontal") << "Horizontal Line 8" << int(DrawingRules::Horizontal) << 8 << "";
    QTest::newRow("vertical") << "Vertical Line 3" << int(DrawingRules::Vertical) << 3 << "";
    QTest::newRow("trend") << "Trend Line 7" << int(DrawingRules::Trend) << 7 << "";
    QTest::newRow("extra spaces") << "  Trend   Line  7 " << int(DrawingRules::Trend) << 7 << "";
    QTest::newRow("fibonacci level") << "Fibonacci 12 (23.6%)" << int(DrawingRules::Fibonacci) << 12
                                     << "23.6";
    QTest::newRow("fibonacci 0%") << "Fibonacci 5 (0%)" << int(DrawingRules::Fibonacci) << 5 << "0";
    QTest::newRow("empty") << "" << int(DrawingRules::Unknown) << 0 << "";
    QTest::newRow("spaces only") << "   " << int(DrawingRules::Unknown) << 0 << "";
    QTest::newRow("id not a number") << "Trend Line seven" << int(DrawingRules::Unknown) << 0 << "";
    // Ids start at 1, so zero and negative ids are rejected as unknown.
    QTest::newRow("id zero") << "Trend Line 0" << int(DrawingRules::Unknown) << 0 << "";
    QTest::newRow("id negative") << "Trend Line -4" << int(DrawingRules::Unknown) << 0 << "";
    // 99999999999 is beyond the largest 32-bit integer, 2147483647.
    QTest::newRow("id beyond the counter")
        << "Trend Line 99999999999" << int(DrawingRules::Unknown) << 0 << "";
    QTest::newRow("unknown kind") << "Circle 4" << int(DrawingRules::Unknown) << 0 << "";
    QTest::newRow("retracement") << "Fibo Retracement 9" << int(DrawingRules::Retracement) << 9 << "";
    // Level names parse only with the exact "Fibonacci" word; label names and names without a
    // bracketed level are rejected.
    QTest::newRow("fibonacci label") << "Fibonacci Label 13 (23.6%)" << int(DrawingRules::Unknown) << 0 << "";
    QTest::newRow("fibonacci without level") << "Fibonacci 12" << int(DrawingRules::Unknown) << 0 << "";
    QTest::newRow("fibonacci bad level") << "Fibonacci 12 (abc%)" << int(DrawingRules::Unknown) << 0 << "";
}

void TestChartDrawing::objectNamesParse()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QString, percent);
    const DrawingRules::ParsedName parsed = DrawingRules::parseName(name);
    QCOMPARE(int(parsed.kind), kind);
    // An error message is expected exactly when the name did not parse.
    QCOMPARE(parsed.error.isEmpty(), kind != DrawingRules::Unknown);
    if (kind != DrawingRules::Unknown) {
        QCOMPARE(parsed.id, id);
        QCOMPARE(parsed.percent, percent);
        // What the tools write, they read back.
        if (kind == DrawingRules::Fibonacci)
            QCOMPARE(DrawingRules::objectName(DrawingRules::Fibonacci, id, percent.toDouble()),
                     QStringLiteral("Fibonacci %1 (%2%)").arg(id).arg(percent));
    }
}

void TestChartDrawing::savedKeysAreTruncated_data()
{
    // A line key is saved as trunc(key + 0.5) and a segment key as trunc(key + 0.4): 2.5 gives 3
    // for a line and 2.9 → 2 for a segment, 2.6 + 0.4 gives 3, and -1.7 + 0.5 = -1.2 truncates
    // towards zero to -1.
    QTest::addColumn<double>("key");
    QTest::addColumn<bool>("segment");
    QTest::addColumn<int>("saved");
    QTest::newRow("line 2.5 rounds up") << 2.5 << false << 3;
    QTest::newRow("line 2.4 rounds down") << 2.4 << false << 2;
    QTest::newRow("segment 2.5 is 2") << 2.5 << true << 2;
    QTest::newRow("segment 2.6 is 3") << 2.6 << true << 3;
    QTest::newRow("towards zero below 0") << -1.7 << false << -1;
    // A key that is not a number is saved as 0, and one beyond the 32-bit range is clamped to the
    // largest qint32.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << 0;
    QTest::newRow("huge") << 1e20 << false << std::numeric_limits<qint32>::max();
}

void TestChartDrawing::savedKeysAreTruncated()
{
    QFETCH(double, key);
    QFETCH(bool, segment);
    QFETCH(int, saved);
    QCOMPARE(int(DrawingRules::savedKey(key, segment)), saved);
}

// Gestures ----------------------------------------------------------------------

void TestChartDrawing::horizontalLineTagFollowsTheDragWithTheChartsDigits_data()
{
    QTest::addColumn<int>("digits");
    QTest::newRow("five digits") << 5;
    QTest::newRow("three digits") << 3;
}

void TestChartDrawing::horizontalLineTagFollowsTheDragWithTheChartsDigits()
{
    QFETCH(int, digits);
    // The tag's decimal count is expected to follow the digits of the chart's first tick.
    auto chart = makeChart(60, 200, digits);
    QSignalSpy finished(chart.get(), &SymbolChartWidget::drawStateFinished);
    // Counted before drawing so the items a finished line adds can be counted exactly.
    const int itemsBefore = chart->itemCount();
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);

    const QPoint start(400, 200);
    // The press alone already makes the object and takes id 1 from the counter.
    press(chart.get(), start);
    ChartDrawingTools *tools = chart->drawingTools();
    QCOMPARE(names(tools->objectsForCurrentPeriod()), QStringList{"Horizontal Line 1"});
    // Tags are looked up by the object id of their line.
    AxisTag *tag = tools->lineTag(1);
    QVERIFY(tag);
    QCOMPARE(tag->label()->text(), QString::number(priceAt(chart.get(), start), 'f', digits));
    QCOMPARE(tag->label()->brush().color(), chart->chartColours().at(ChartColour::TrendLine));

    const QPoint end(450, 320);
    drag(chart.get(), end);
    const double y = priceAt(chart.get(), end);
    // objects(60) maps ids to items for the H1 timeframe.
    auto *line = qobject_cast<QCPItemStraightLine *>(tools->objects(60).value(1));
    QVERIFY(line);
    // The horizontal line is held by two points at one price, the first at key 0 and the second at
    // the bar under the pointer, and the drag moves both.
    QCOMPARE(line->point1->coords(), QPointF(0, y));
    QCOMPARE(line->point2->coords(), QPointF(barAt(chart.get(), end), y));
    QCOMPARE(tag->value(), y);
    QCOMPARE(tag->label()->text(), QString::number(y, 'f', digits));
    // A drag does not end the drawing; only the release does.
    QCOMPARE(finished.count(), 0);

    release(chart.get(), end);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));
    // After the release the chart is in cursor mode with no gesture in progress.
    QVERIFY(!tools->isShaping());
    // The line and its tag's tracer, arrow and label.
    QCOMPARE(chart->itemCount(), itemsBefore + 4);

    // Moves after the release pan the chart; they no longer move the line.
    drag(chart.get(), QPoint(500, 100));
    // Only the y of the line is checked, since it is the line's price that must not follow the
    // move.
    QCOMPARE(line->point1->coords().y(), y);
}

void TestChartDrawing::tagsTakeTheDigitsOfTheFirstTick()
{
    // Digits 0 makes the chart without any tick, so no digits are known yet.
    auto chart = makeChart(60, 200, 0);
    QCOMPARE(chart->digits(), 0);
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(400, 300));
    AxisTag *tag = chart->drawingTools()->lineTag(1);
    QVERIFY(tag);
    QCOMPARE(tag->label()->text(), QString::number(tag->value(), 'f', 0));
    // base + 200·3600 is one hour after the last of 200 H1 bars opens; this first tick with five
    // digits is expected to reformat the existing tag.
    chart->onTick(tick(base + 200 * 3600, 1.08, 5));
    QCOMPARE(tag->label()->text(), QString::number(tag->value(), 'f', 5));
}

void TestChartDrawing::lineAtTheOldestBarStillHasADirection()
{
    // With few bars the oldest one sits at the left edge, where a click lands on bar 0.
    auto chart = makeChart(60, 40);
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    // The pixel of bar 0, so the click gives the same key as the line's fixed first point at key
    // 0.
    const int x0 = int(chart->xAxis->coordToPixel(0));
    click(chart.get(), QPoint(x0, 300));
    auto *line = qobject_cast<QCPItemStraightLine *>(chart->drawingTools()->objects(60).value(1));
    QVERIFY(line);
    // The two points must still differ, or the straight line through them would have no direction
    // to draw.
    QVERIFY(line->point1->coords() != line->point2->coords());
    QCOMPARE(line->point1->coords().y(), line->point2->coords().y());

    // And it is really drawn: a row of the trend line colour across the plot.
    chart->setBackgroundColour(Qt::black);
    chart->replot();
    const QImage image = chart->toPixmap(1000, 600).toImage();
    const int row = int(std::lround(chart->yAxis2->coordToPixel(line->point1->coords().y())));
    int lit = 0;
    // The three rows around the line's pixel row absorb rounding of its position; the fullest of
    // them is taken.
    for (int y = row - 1; y <= row + 1; ++y) {
        int inRow = 0;
        // Only x below 700 is scanned, which keeps clear of the right-hand price axis.
        for (int x = 0; x < 700; ++x) {
            if (image.pixelColor(x, y) == chart->chartColours().at(ChartColour::TrendLine))
                ++inRow;
        }
        lit = qMax(lit, inRow);
    }
    // More than 500 of the 700 pixels must be lit; the message prints the count found.
    QVERIFY2(lit > 500, qPrintable(QString::number(lit)));
}

void TestChartDrawing::verticalAndTrendLines()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();

    chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
    // The press is at one bar and the release at another; the line must stand at the release bar.
    press(chart.get(), QPoint(300, 200));
    drag(chart.get(), QPoint(333, 250));
    release(chart.get(), QPoint(333, 250));
    auto *vertical = qobject_cast<QCPItemStraightLine *>(tools->objects(60).value(1));
    QVERIFY(vertical);
    QCOMPARE(vertical->point1->coords().x(), barAt(chart.get(), QPoint(333, 250)));
    QCOMPARE(vertical->point2->coords().x(), barAt(chart.get(), QPoint(333, 250)));
    // Vertical lines get no price tag.
    QVERIFY(!tools->lineTag(1));

    // Clicked without moving: one point (not one price unit) above its start.
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    const QPoint at(500, 300);
    click(chart.get(), at);
    auto *still = qobject_cast<QCPItemLine *>(tools->objects(60).value(2));
    QVERIFY(still);
    QCOMPARE(still->start->coords(), QPointF(barAt(chart.get(), at), priceAt(chart.get(), at)));
    // With the chart's five digits one point is 0.00001; the tolerance allows for floating-point
    // error.
    QVERIFY(qAbs(still->end->coords().y() - still->start->coords().y() - 0.00001) < 1e-12);
    QCOMPARE(still->end->coords().x(), still->start->coords().x());

    // Finishing a drawing returns the chart to cursor mode, so the tool is chosen again for each
    // object.
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    press(chart.get(), QPoint(400, 400));
    drag(chart.get(), QPoint(500, 300));
    drag(chart.get(), QPoint(620, 150));
    release(chart.get(), QPoint(620, 150));
    auto *dragged = qobject_cast<QCPItemLine *>(tools->objects(60).value(3));
    QVERIFY(dragged);
    QCOMPARE(dragged->end->coords(),
             QPointF(barAt(chart.get(), QPoint(620, 150)), priceAt(chart.get(), QPoint(620, 150))));
    QCOMPARE(names(tools->objectsForCurrentPeriod()),
             QStringList({"Trend Line 2", "Trend Line 3", "Vertical Line 1"}));
    QCOMPARE(dragged->pen().color(), chart->chartColours().at(ChartColour::TrendLine));
}

void TestChartDrawing::fibonacciTakesTwoClicksAndMakesOneObject()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    OneClickTradingButtons *panel = chart->oneClickPanel();
    QSignalSpy finished(chart.get(), &SymbolChartWidget::drawStateFinished);
    // Counts modal boxes, so the test can show that no message box interrupts the two clicks.
    ModalAnswerer boxes;
    chart->setDrawMode(SymbolChartWidget::FibonacciMode);
    // The chart's notice says what each click does; no box interrupts.
    QCOMPARE(panel->noticeText(), QString("Fibonacci retracement: click where it starts."));

    const QPoint high(300, 150);
    click(chart.get(), high);
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::FibonacciMode));
    QCOMPARE(finished.count(), 0);
    QVERIFY(tools->fibonacciStarted());
    QCOMPARE(panel->noticeText(), QString("Fibonacci retracement: click where it ends."));
    // The first click already creates the retracement object under id 1.
    auto *shape = dynamic_cast<RetracementShape *>(tools->objects(60).value(1));
    QVERIFY(shape);
    // Between the clicks the end follows the pointer.
    sendMouse(chart.get(), QEvent::MouseMove, QPoint(450, 400), Qt::NoButton, Qt::NoButton);
    QCOMPARE(shape->p2->coords(), QPointF(barAt(chart.get(), QPoint(450, 400)), priceAt(chart.get(), QPoint(450, 400))));

    const QPoint low(520, 450);
    click(chart.get(), low);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));
    QVERIFY(!tools->fibonacciStarted());
    QVERIFY(panel->noticeText().isEmpty());
    // Gives any queued box time to appear before the count is read.
    QTest::qWait(100);
    QCOMPARE(boxes.count(), 0);

    QCOMPARE(tools->objects(60).keys(), QList<int>{1});
    QCOMPARE(tools->objectName(shape), QString("Fibo Retracement 1"));
    QCOMPARE(shape->p1->coords(), QPointF(barAt(chart.get(), high), priceAt(chart.get(), high)));
    QCOMPARE(shape->p2->coords(), QPointF(barAt(chart.get(), low), priceAt(chart.get(), low)));
    // Yellow is the colour a retracement is expected to take from the chart.
    QCOMPARE(shape->pen().color(), QColor(Qt::yellow));
    QVERIFY(tools->onAllTimeframes(shape));
    // One retracement takes one id from the stored counter.
    QCOMPARE(counterStore().value("EURUSD_objects").toInt(), 1);
    // One entry in the object list.
    QCOMPARE(names(tools->objectsForCurrentPeriod()), QStringList{"Fibo Retracement 1"});

    // Picked up by its 50 % level, which lies halfway between the clicks, and moved whole.
    const QPoint level((high.x() + low.x()) / 2, (high.y() + low.y()) / 2);
    press(chart.get(), level);
    QCOMPARE(tools->selectedObject(), shape);
    drag(chart.get(), level + QPoint(0, 40));
    release(chart.get(), level + QPoint(0, 40));
    // The price change of 40 pixels downwards; both points must shift by this same amount.
    const double dy = priceAt(chart.get(), level + QPoint(0, 40)) - priceAt(chart.get(), level);
    QVERIFY(qAbs(shape->p1->coords().y() - (priceAt(chart.get(), high) + dy)) < 1e-9);
    QVERIFY(qAbs(shape->p2->coords().y() - (priceAt(chart.get(), low) + dy)) < 1e-9);

    // Deleted whole, and each step taken back whole.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(chart.get(), &del);
    QVERIFY(tools->objects(60).isEmpty());
    // Undo first restores the deletion, then takes back the move, then the creation, leaving
    // nothing.
    tools->undoStack()->undo();
    QCOMPARE(tools->objects(60).size(), 1);
    tools->undoStack()->undo();
    tools->undoStack()->undo();
    QVERIFY(tools->objects(60).isEmpty());
    // Redo recreates it at its first position, from before the move.
    tools->undoStack()->redo();
    auto *back = dynamic_cast<RetracementShape *>(tools->objects(60).value(1));
    QVERIFY(back);
    QCOMPARE(back->p1->coords(), QPointF(barAt(chart.get(), high), priceAt(chart.get(), high)));
}

void TestChartDrawing::fibonacciStateIsPerChartAndForgottenOnLeaving()
{
    auto first = makeChart();
    auto second = makeChart();
    ModalAnswerer boxes;
    // Both charts show the same symbol and period, so any shared state between them would show
    // here.
    for (SymbolChartWidget *chart : {first.get(), second.get()})
        chart->setDrawMode(SymbolChartWidget::FibonacciMode);

    click(first.get(), QPoint(300, 150));
    // A click on the other chart begins that chart's own retracement.
    click(second.get(), QPoint(500, 400));
    QVERIFY(first->drawingTools()->fibonacciStarted());
    QVERIFY(second->drawingTools()->fibonacciStarted());
    QCOMPARE(first->drawingTools()->objects(60).size(), 1);
    QCOMPARE(second->drawingTools()->objects(60).size(), 1);

    // The second click on the second chart finishes only that chart's retracement.
    click(second.get(), QPoint(600, 200));
    QVERIFY(!second->drawingTools()->fibonacciStarted());
    QCOMPARE(second->drawingTools()->objects(60).size(), 1);
    QVERIFY(first->drawingTools()->fibonacciStarted());

    // Leaving the tool forgets the half-made retracement: the next click starts anew.
    first->setDrawMode(SymbolChartWidget::CursorMode);
    QVERIFY(!first->drawingTools()->fibonacciStarted());
    QVERIFY(first->drawingTools()->objects(60).isEmpty());
    QCOMPARE(first->drawingTools()->undoStack()->count(), 0);
    first->setDrawMode(SymbolChartWidget::FibonacciMode);
    click(first.get(), QPoint(650, 300));
    QVERIFY(first->drawingTools()->fibonacciStarted());
    QCOMPARE(first->drawingTools()->objects(60).size(), 1);
    // Closing between the clicks saves nothing of it.
    first.reset();
    QCOMPARE(m_manager->chartObjects(symbol, ChartManager::allTimeframes).size(), 0);
    QTest::qWait(50);
    QCOMPARE(boxes.count(), 0);
}

void TestChartDrawing::crosshairFollowsThePointerAndGoesOnRelease()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    QSignalSpy finished(chart.get(), &SymbolChartWidget::drawStateFinished);
    const int itemsBefore = chart->itemCount();

    // Only in crosshair mode.
    chart->showCrosshair();
    QCOMPARE(chart->itemCount(), itemsBefore);

    chart->setDrawMode(SymbolChartWidget::CrosshairMode);
    chart->showCrosshair();
    chart->showCrosshair(); // a second call adds no second crosshair
    // Six items: the two lines, the tag's tracer, arrow and label, and the time text.
    QCOMPARE(chart->itemCount(), itemsBefore + 6);
    QCPItemStraightLine *horizontal = tools->crosshairHorizontal();
    QCPItemStraightLine *vertical = tools->crosshairVertical();
    QVERIFY(horizontal && vertical);
    // With no move yet, the crosshair starts at the middle of the 1000 by 600 chart, at y 300 and
    // x 500.
    const double yc = priceAt(chart.get(), QPoint(0, 300));
    QCOMPARE(horizontal->point1->coords().y(), yc);
    QCOMPARE(vertical->point1->coords().x(), barAt(chart.get(), QPoint(500, 0)));
    QCOMPARE(horizontal->pen().color(), QColor(Qt::gray));
    AxisTag *tag = tools->currentTag();
    QVERIFY(tag);
    // The crosshair's tag is red, unlike the trend-coloured tags of drawn lines.
    QCOMPARE(tag->label()->brush().color(), QColor(Qt::red));
    QCOMPARE(tag->label()->text(), QString::number(yc, 'f', 5));
    // The crosshair is not an object and takes no id.
    QVERIFY(tools->objectsForCurrentPeriod().isEmpty());

    const QPoint at(620, 180);
    sendMouse(chart.get(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QCOMPARE(horizontal->point1->coords().y(), priceAt(chart.get(), at));
    QCOMPARE(vertical->point1->coords().x(), barAt(chart.get(), at));
    QCOMPARE(tag->value(), priceAt(chart.get(), at));
    QCOMPARE(tag->label()->text(), QString::number(priceAt(chart.get(), at), 'f', 5));
    // The bar's time on the time axis, in the server's zone as the axis writes it.
    QCPItemText *time = tools->crosshairTime();
    QVERIFY(time);
    const int bar = int(barAt(chart.get(), at));
    QCOMPARE(time->position->coords().x(), double(bar));
    // The label shows the bar's open time in the server's time zone in the "dd MMM HH:mm" form.
    QCOMPARE(time->text(),
             QDateTime::fromSecsSinceEpoch(chart->timeline().times().at(bar), m_manager->serverZone())
                 .toString(QStringLiteral("dd MMM HH:mm")));
    // The text sits at or below the bottom of the plot area, on the time axis.
    QVERIFY(time->position->pixelPosition().y() >= chart->axisRect()->rect().bottom());

    // The press is ignored; the release ends the crosshair.
    press(chart.get(), at);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(chart->itemCount(), itemsBefore + 6);
    release(chart.get(), at);
    QCOMPARE(finished.count(), 1);
    // The release removes all six items at once.
    QCOMPARE(chart->itemCount(), itemsBefore);
    QVERIFY(!tools->crosshairHorizontal() && !tools->crosshairVertical() && !tools->currentTag() &&
            !tools->crosshairTime());
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));
}

void TestChartDrawing::otherChartsDropTheirCrosshairWhenADrawingEnds()
{
    auto first = makeChart();
    auto second = makeChart();
    const int itemsBefore = second->itemCount();
    // The window's part: every chart back to cursor mode when one finishes.
    connect(first.get(), &SymbolChartWidget::drawStateFinished, second.get(),
            [&] { second->setDrawMode(SymbolChartWidget::CursorMode); });
    for (SymbolChartWidget *chart : {first.get(), second.get()}) {
        chart->setDrawMode(SymbolChartWidget::CrosshairMode);
        chart->showCrosshair();
    }
    QCOMPARE(second->itemCount(), itemsBefore + 6);
    // In crosshair mode the press is ignored and the release finishes, which through the
    // connection clears the second chart's crosshair.
    click(first.get(), QPoint(400, 300));
    QCOMPARE(second->itemCount(), itemsBefore);
    QVERIFY(!second->drawingTools()->isShaping());

    // Choosing another tool over a shown crosshair removes it too.
    second->setDrawMode(SymbolChartWidget::CrosshairMode);
    second->showCrosshair();
    // Choosing the line tool while the crosshair is up removes all six items.
    second->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    QCOMPARE(second->itemCount(), itemsBefore);
    click(second.get(), QPoint(400, 300));
    QCOMPARE(names(second->drawingTools()->objectsForCurrentPeriod()), QStringList{"Horizontal Line 1"});
}

void TestChartDrawing::idsIncreaseAcrossTimeframesChartsAndRuns()
{
    {
        auto chart = makeChart(60);
        chart->setDrawMode(SymbolChartWidget::TrendLineMode);
        click(chart.get(), QPoint(400, 300));
        // The timeframe is taken from the action's text; H4 is period 240 in the calls below.
        QAction h4(QStringLiteral("H4"));
        chart->onTimeframeChanged(&h4);
        chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
        click(chart.get(), QPoint(400, 300));
        // The trend line shows on every timeframe.
        QCOMPARE(names(chart->drawingTools()->objectsForCurrentPeriod()),
                 QStringList({"Horizontal Line 2", "Trend Line 1"}));
        // Objects drawn on H4 show on every timeframe by default, so H1's map holds id 2 as well.
        QCOMPARE(chart->drawingTools()->objects(60).keys(), QList<int>({1, 2}));

        // A second chart of the symbol takes ids after the first's.
        auto other = makeChart(60);
        other->setDrawMode(SymbolChartWidget::VerticalLineMode);
        click(other.get(), QPoint(400, 300));
        // It also brought back what the first chart saved for H1 when it left it.
        QCOMPARE(names(other->drawingTools()->objectsForCurrentPeriod()),
                 QStringList({"Trend Line 1", "Vertical Line 3"}));
        chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
        click(chart.get(), QPoint(500, 300));
        // The first chart's H4 map has no id 3, which the other chart drew after this chart had
        // loaded its objects.
        QCOMPARE(chart->drawingTools()->objects(240).keys(), QList<int>({1, 2, 4}));
    }
    // Four objects were drawn, so the stored counter reached 4.
    QCOMPARE(counterStore().value("EURUSD_objects").toInt(), 4);
    restart();
    // D1 is period 1440; the new trend line takes id 5, after the stored counter.
    auto chart = makeChart(1440);
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    click(chart.get(), QPoint(400, 300));
    // D1 shows what was drawn on H1 and H4 as well.
    QCOMPARE(names(chart->drawingTools()->objectsForCurrentPeriod()),
             QStringList({"Horizontal Line 2", "Trend Line 1", "Trend Line 5", "Vertical Line 3",
                          "Vertical Line 4"}));
}

void TestChartDrawing::otherTimeframesObjectsAreHiddenUntilReturn()
{
    auto chart = makeChart(60);
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(400, 300));
    QCPAbstractItem *h1Line = tools->objects(60).value(1);
    AxisTag *h1Tag = tools->lineTag(1);
    QVERIFY(h1Line && h1Tag);
    // Kept to H1, so switching away must hide the line and its tag.
    keepToTimeframe(tools, h1Line);

    QAction h4(QStringLiteral("H4"));
    chart->onTimeframeChanged(&h4);
    QVERIFY(!h1Line->visible());
    QVERIFY(!h1Tag->label()->visible());
    QVERIFY(tools->objectsForCurrentPeriod().isEmpty());
    chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
    click(chart.get(), QPoint(400, 300));
    QCPAbstractItem *h4Line = tools->objects(240).value(2);
    QVERIFY(h4Line && h4Line->visible());
    keepToTimeframe(tools, h4Line);
    // The H4 file holds only H4's line; the tag values are every timeframe's.
    chart->saveChartState();
    QList<QColor> colours;
    QList<ChartObjectRecord> records;
    QList<double> values;
    QFile file(settingsFile(240));
    QVERIFY(file.open(QIODevice::ReadOnly));
    ChartSettingsFile::decode(file.readAll(), &colours, &records, &values);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).name, QString("Vertical Line 2"));
    // The H4 file still lists the H1 tag's price, since the tag values of every timeframe are
    // stored in each file.
    QCOMPARE(values, QList<double>{h1Tag->value()});

    QAction h1(QStringLiteral("H1"));
    chart->onTimeframeChanged(&h1);
    QVERIFY(h1Line->visible());
    QVERIFY(h1Tag->label()->visible());
    QVERIFY(!h4Line->visible());
    QCOMPARE(names(tools->objectsForCurrentPeriod()), QStringList{"Horizontal Line 1"});
}

void TestChartDrawing::objectsOfEveryTimeframeFollowTheirTimes()
{
    auto chart = makeChart(60);
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
    // The click lands at the pixel of bar 150, so the line stands at key 150.
    click(chart.get(), QPoint(int(chart->xAxis->coordToPixel(150)), 300));
    auto *line = qobject_cast<QCPItemStraightLine *>(tools->objects(60).value(1));
    QVERIFY(line);
    QCOMPARE(line->point1->key(), 150.0);

    // On H4 the line stands at its time: H1 bar 150 is H4 bar 37.5.
    QAction h4(QStringLiteral("H4"));
    chart->onTimeframeChanged(&h4);
    // H4 history is sent by hand because the switch leaves the chart waiting for it.
    m_manager->updateChartHistoryFromServer(answer(240, bars(200, 240)));
    QTRY_COMPARE(chart->candles()->data()->size(), 200);
    QVERIFY(line->visible());
    // The line keeps its time: base + 150·3600 is 150 / 4 = 37.5 four-hour bars from base.
    QCOMPARE(line->point1->key(), 37.5);
    QCOMPARE(names(tools->objectsForCurrentPeriod()), QStringList{"Vertical Line 1"});

    // Moved there by three H4 bars, it is twelve H1 bars later on H1.
    chart->xAxis->setRange(0, 100);
    chart->replot();
    const QPoint at(int(chart->xAxis->coordToPixel(37.5)), 300);
    press(chart.get(), at);
    QCOMPARE(tools->selectedObject(), line);
    const QPoint to(int(chart->xAxis->coordToPixel(40.5)), 300);
    drag(chart.get(), to);
    release(chart.get(), to);
    // Three H4 bars later is 40.5, and on H1 that is 40.5 × 4 = 162.
    QCOMPARE(line->point1->key(), 40.5);
    QAction h1(QStringLiteral("H1"));
    chart->onTimeframeChanged(&h1);
    QTRY_COMPARE(chart->candles()->data()->size(), 200);
    QTRY_COMPARE(line->point1->key(), 162.0);
    QVERIFY(line->visible());
    // Undoing the move on H1 puts it back at its first time.
    tools->undoStack()->undo();
    QCOMPARE(line->point1->key(), 150.0);
    tools->undoStack()->redo();

    // Saved once, in the file of every timeframe, anchored to its time.
    chart.reset();
    const QList<ChartObjectRecord> all = fileRecords(settingsFile(ChartManager::allTimeframes));
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.at(0).name, QString("Vertical Line 1"));
    QVERIFY(all.at(0).anchored);
    // The saved time is that of H1 bar 162, base + 162·3600 seconds.
    QCOMPARE(all.at(0).t1, base + 162 * 3600);
    QVERIFY(fileRecords(settingsFile(60)).isEmpty());
    QVERIFY(fileRecords(settingsFile(240)).isEmpty());

    // After a restart it shows on a timeframe it was never drawn on.
    restart();
    auto daily = makeChart(1440);
    auto *back = qobject_cast<QCPItemStraightLine *>(daily->drawingTools()->objects(1440).value(1));
    QVERIFY(back && back->visible());
    // On D1 the same time is 162 / 24 = 6.75 days from base.
    QCOMPARE(back->point1->key(), 162.0 / 24);
}

void TestChartDrawing::keepingAnObjectToOneTimeframeMovesItBetweenFiles()
{
    // A file written before objects could show on every timeframe: its trend line stays on H1.
    QVERIFY(ChartSettingsFile::write(AccountPaths::chartSettingsFolder(server, login),
                                     ChartSettingsFile::fileName(symbol, 60), {},
                                     {record(20, 1.079, 40, 1.0815, "Trend Line 7")}, {}));
    // The bytes are read before any chart opens, to check later that the record is written back
    // unchanged.
    const QByteArray oldBytes = [] {
        QFile file(settingsFile(60));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    auto chart = makeChart(60);
    ChartDrawingTools *tools = chart->drawingTools();
    // The record's id 7 comes from its name; it loads as kept to H1.
    QCPAbstractItem *old = tools->objects(60).value(7);
    QVERIFY(old);
    QVERIFY(!tools->onAllTimeframes(old));
    tools->openProperties(old);
    QVERIFY(tools->propertiesDialog());
    // Index 1 of the timeframe box is "This timeframe only".
    QCOMPARE(tools->propertiesDialog()->timeframesBox()->currentIndex(), 1);
    // Rejecting leaves the object as it was.
    tools->propertiesDialog()->reject();

    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(400, 300));
    chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
    click(chart.get(), QPoint(500, 300));
    // The new objects take ids 8 and 9, after the restored 7.
    QCPAbstractItem *horizontal = tools->objects(60).value(8);
    QCPAbstractItem *vertical = tools->objects(60).value(9);
    QVERIFY(tools->onAllTimeframes(horizontal) && tools->onAllTimeframes(vertical));

    // "Object properties" keeps the vertical line to H1.
    tools->openProperties(vertical);
    ChartObjectDialog *dialog = tools->propertiesDialog();
    QVERIFY(dialog);
    QComboBox *timeframes = dialog->timeframesBox();
    QCOMPARE(timeframes->currentIndex(), 0);
    QCOMPARE(timeframes->itemText(0), QString("All timeframes"));
    QCOMPARE(timeframes->itemText(1), QString("This timeframe only"));
    // Choosing "This timeframe only" and pressing OK keeps the line to H1.
    timeframes->setCurrentIndex(1);
    dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!tools->onAllTimeframes(vertical));
    // Its colour was left alone: it still follows the chart's trend colour.
    chart->setTrendLineColour(QColor(30, 60, 200));
    QCOMPARE(qobject_cast<QCPItemStraightLine *>(vertical)->pen().color(), QColor(30, 60, 200));
    // Recorded so undo and redo can be shown not to move the line.
    const double key = qobject_cast<QCPItemStraightLine *>(vertical)->point1->key();
    // One step back and forth.
    tools->undoStack()->undo();
    QVERIFY(tools->onAllTimeframes(vertical));
    tools->undoStack()->redo();
    QVERIFY(!tools->onAllTimeframes(vertical));
    QCOMPARE(qobject_cast<QCPItemStraightLine *>(vertical)->point1->key(), key);

    QAction h4(QStringLiteral("H4"));
    chart->onTimeframeChanged(&h4);
    QVERIFY(horizontal->visible());
    QVERIFY(!vertical->visible() && !old->visible());
    // Only the horizontal line is left on every timeframe, so it is all H4 lists.
    QCOMPARE(names(tools->objectsForCurrentPeriod()), QStringList{"Horizontal Line 8"});

    // Each object is in one file: H1's holds the old line first, as it was, and the kept one.
    QStringList h1Names;
    const QList<ChartObjectRecord> h1 = fileRecords(settingsFile(60));
    for (const ChartObjectRecord &r : h1)
        h1Names << r.name;
    QCOMPARE(h1Names, QStringList({"Trend Line 7", "Vertical Line 9"}));
    // extras must stay unset for the old record, so earlier readers still read it.
    QVERIFY(!h1.at(0).extras);
    QStringList allNames;
    for (const ChartObjectRecord &r : fileRecords(settingsFile(ChartManager::allTimeframes)))
        allNames << r.name;
    QCOMPARE(allNames, QStringList{"Horizontal Line 8"});

    // And back to every timeframe: it leaves H1's file, which is as before.
    QAction h1Action(QStringLiteral("H1"));
    chart->onTimeframeChanged(&h1Action);
    // Waits until the H1 history is back before changing the look.
    QTRY_COMPARE(chart->candles()->data()->size(), 200);
    ObjectLook look = tools->lookOf(vertical);
    look.allTimeframes = true;
    QVERIFY(tools->setLook(vertical, look));
    chart.reset();
    // Back on every timeframe, the vertical line joins the horizontal line in the every-timeframe
    // file.
    QCOMPARE(fileRecords(settingsFile(ChartManager::allTimeframes)).size(), 2);
    const QList<ChartObjectRecord> h1After = fileRecords(settingsFile(60));
    QCOMPARE(h1After.size(), 1);
    QList<QColor> colours;
    QList<ChartObjectRecord> records;
    QList<double> values;
    ChartSettingsFile::decode(oldBytes, &colours, &records, &values);
    const ChartObjectRecord &was = records.at(0);
    const ChartObjectRecord &is = h1After.at(0);
    // The remaining H1 record must match the one written before the chart opened, field by field.
    QVERIFY(is.name == was.name && is.x1 == was.x1 && is.y1 == was.y1 && is.x2 == was.x2 && is.y2 == was.y2);
    QVERIFY(!is.extras);
}

void TestChartDrawing::savedBytesReadBackByTheSettingsReader()
{
    auto chart = makeChart(60);
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    const QPoint at(437, 260);
    click(chart.get(), at);
    const double y = priceAt(chart.get(), at);
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    press(chart.get(), QPoint(300, 400));
    drag(chart.get(), QPoint(600, 200));
    release(chart.get(), QPoint(600, 200));
    auto *trend = qobject_cast<QCPItemLine *>(tools->objects(60).value(2));
    QVERIFY(trend);
    // Objects kept to one timeframe are written as every earlier reader reads them.
    keepToTimeframe(tools, tools->objects(60).value(1));
    keepToTimeframe(tools, trend);
    // A trend end between bars (as an old file may hold) is saved by truncation after + 0.4.
    trend->end->setCoords(152.5, trend->end->coords().y());

    // Leaving the timeframe writes its file.
    QAction d1(QStringLiteral("D1"));
    // D1 is period 1440; leaving H1 is what writes the H1 file.
    chart->onTimeframeChanged(&d1);
    QFile file(settingsFile(60));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QList<QColor> colours;
    QList<ChartObjectRecord> records;
    QList<double> values;
    ChartSettingsFile::decode(bytes, &colours, &records, &values);
    QCOMPARE(colours, chart->chartColours());
    QCOMPARE(records.size(), 2);
    const ChartObjectRecord &line = records.at(0);
    QCOMPARE(line.name, QString("Horizontal Line 1"));
    // The first key of a horizontal line is 0 and the second is the bar under the click.
    QCOMPARE(line.x1, 0);
    QCOMPARE(line.x2, qint32(barAt(chart.get(), at)));
    QCOMPARE(line.y1, y);
    QCOMPARE(line.y2, y);
    const ChartObjectRecord &segment = records.at(1);
    QCOMPARE(segment.name, QString("Trend Line 2"));
    QCOMPARE(segment.x1, qint32(trend->start->coords().x()));
    QCOMPARE(segment.x2, 152);
    QCOMPARE(segment.y2, trend->end->coords().y());
    // The values list holds the horizontal line's tag price, the one tag on the chart.
    QCOMPARE(values, QList<double>{y});
    QVERIFY(!line.extras && !segment.extras);
    // The bytes are exactly what the file format gives for these records.
    QCOMPARE(bytes, ChartSettingsFile::encode(colours, records, values));
    // Nothing of every timeframe to keep: no file for them.
    QVERIFY(!QFile::exists(settingsFile(ChartManager::allTimeframes)));
}

void TestChartDrawing::everythingComesBackAfterARestart()
{
    // Kept outside the scope so the values can be compared after the restart.
    QPointF fibonacciLow;
    double fibonacciLowPrice = 0;
    double horizontalPrice = 0;
    {
        auto chart = makeChart(60);
        chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
        click(chart.get(), QPoint(400, 250));
        horizontalPrice = priceAt(chart.get(), QPoint(400, 250));
        chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
        click(chart.get(), QPoint(450, 250));
        chart->setDrawMode(SymbolChartWidget::TrendLineMode);
        press(chart.get(), QPoint(300, 400));
        drag(chart.get(), QPoint(600, 200));
        release(chart.get(), QPoint(600, 200));
        chart->setDrawMode(SymbolChartWidget::FibonacciMode);
        click(chart.get(), QPoint(350, 120));
        click(chart.get(), QPoint(700, 480));
        fibonacciLow = QPointF(barAt(chart.get(), QPoint(700, 480)), priceAt(chart.get(), QPoint(700, 480)));
        fibonacciLowPrice = fibonacciLow.y();
        QCOMPARE(chart->drawingTools()->objects(60).size(), 4);
        // The vertical line stays on H1 alone.
        keepToTimeframe(chart->drawingTools(), chart->drawingTools()->objects(60).value(2));
    }
    restart();
    auto chart = makeChart(60);
    ChartDrawingTools *tools = chart->drawingTools();
    const QMap<int, QCPAbstractItem *> items = tools->objects(60);
    // Ids 1 to 4 come back from the two files together.
    QCOMPARE(items.keys(), QList<int>({1, 2, 3, 4}));
    QCOMPARE(tools->objectName(items.value(1)), QString("Horizontal Line 1"));
    QVERIFY(qobject_cast<QCPItemStraightLine *>(items.value(1)));
    QCOMPARE(tools->objectName(items.value(2)), QString("Vertical Line 2"));
    QCOMPARE(tools->objectName(items.value(3)), QString("Trend Line 3"));
    QVERIFY(qobject_cast<QCPItemLine *>(items.value(3)));
    // The horizontal line's tag is back at its price.
    QVERIFY(tools->lineTag(1));
    QCOMPARE(tools->lineTag(1)->value(), horizontalPrice);
    QCOMPARE(tools->lineTag(1)->label()->text(), QString::number(horizontalPrice, 'f', 5));
    // The retracement, whole, under the id it was saved with.
    auto *retracement = dynamic_cast<RetracementShape *>(items.value(4));
    QVERIFY(retracement && retracement->visible());
    QCOMPARE(tools->objectName(retracement), QString("Fibo Retracement 4"));
    QCOMPARE(retracement->p2->coords().y(), fibonacciLowPrice);
    // The x is compared within 1e-6 rather than exactly.
    QVERIFY(qAbs(retracement->p2->coords().x() - fibonacciLow.x()) < 1e-6);
    QVERIFY(tools->onAllTimeframes(retracement));
    QVERIFY(!tools->onAllTimeframes(items.value(2)));
    // Never restyled: still in the chart's Fibonacci colour.
    QCOMPARE(retracement->pen().color(), QColor(Qt::yellow));
    // chosen stays false for a colour never picked by hand, which is why the chart's Fibonacci
    // colour still applies.
    QVERIFY(!tools->lookOf(retracement).chosen);

    // New drawings go on after the restored ids.
    chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
    click(chart.get(), QPoint(500, 300));
    // The stored counter continues after the restart, so the next id is 5.
    QCOMPARE(tools->objects(60).lastKey(), 5);
}

void TestChartDrawing::drawingsStayOnTheirDates()
{
    // 300 bars whose newest 200 are sent first and the oldest 100 later.
    const QVector<CandleStick> all = bars(300, 60);
    // A vertical line at bar 50 of the newest 200 bars, and a segment from bar 20 to bar 80.
    double lineTime = 0;
    double lineKey = 0;
    double segmentKey = 0;
    {
        // Built by hand instead of with makeChart so the history can arrive in two parts; no tick
        // is sent.
        auto chart = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, 60);
        chart->resize(1000, 600);
        chart->show();
        m_manager->updateChartHistoryFromServer(answer(60, all.mid(100)));
        QTRY_COMPARE(chart->candles()->data()->size(), 200);
        chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
        // The vertical line at key 150 and a segment from key 120 to key 180 are drawn on the
        // newest 200 bars.
        click(chart.get(), QPoint(int(chart->xAxis->coordToPixel(150)), 300));
        chart->setDrawMode(SymbolChartWidget::TrendLineMode);
        press(chart.get(), QPoint(int(chart->xAxis->coordToPixel(120)), 200));
        drag(chart.get(), QPoint(int(chart->xAxis->coordToPixel(180)), 400));
        release(chart.get(), QPoint(int(chart->xAxis->coordToPixel(180)), 400));
        auto *line = qobject_cast<QCPItemStraightLine *>(chart->drawingTools()->objects(60).value(1));
        auto *segment = qobject_cast<QCPItemLine *>(chart->drawingTools()->objects(60).value(2));
        QVERIFY(line && segment);
        lineKey = line->point1->key();
        segmentKey = segment->start->key();
        lineTime = chart->timeline().timeAt(lineKey);

        // A hundred older bars arrive: the drawings move with their bars.
        m_manager->updateChartHistoryFromServer(answer(60, all.mid(0, 100)));
        QTRY_COMPARE(chart->candles()->data()->size(), 300);
        QCOMPARE(line->point1->key(), lineKey + 100);
        QCOMPARE(segment->start->key(), segmentKey + 100);
        QCOMPARE(chart->timeline().timeAt(line->point1->key()), lineTime);
    }
    // After a restart with fewer old bars held the file's times place them again.
    m_manager->waitForCacheJobs();
    QVERIFY(QDir(AccountPaths::chartHistoryFolder(server, login)).removeRecursively());
    restart();
    auto chart = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, 60);
    chart->resize(1000, 600);
    chart->show();
    // Now the chart starts at the 50th of the 300 bars, so the line's bar, 250 of them, is chart
    // key 200 = 150 + 100 − 50.
    m_manager->updateChartHistoryFromServer(answer(60, all.mid(50)));
    QTRY_COMPARE(chart->candles()->data()->size(), 250);
    auto *line = qobject_cast<QCPItemStraightLine *>(chart->drawingTools()->objects(60).value(1));
    auto *segment = qobject_cast<QCPItemLine *>(chart->drawingTools()->objects(60).value(2));
    QVERIFY(line && segment);
    // Saved at whole bars, as the bar indices are.
    QCOMPARE(line->point1->key(), lineKey + 100 - 50);
    QCOMPARE(chart->timeline().timeAt(line->point1->key()), lineTime);
    // The segment's start is placed at its saved segment key, shifted down by the 50 bars not
    // loaded.
    QCOMPARE(segment->start->key(), double(DrawingRules::savedKey(segmentKey + 100, true) - 50));

    // A record without times, from an older file, stands at its bar index.
    chart.reset();
    QFile file(settingsFile(60));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A record with no times, as record() leaves it, must be placed at its bar index.
    file.write(ChartSettingsFile::encode({}, {record(30, 1.08, 30, 1.09, "Vertical Line 7")}, {}));
    file.close();
    m_manager->waitForCacheJobs();
    QVERIFY(QDir(AccountPaths::chartHistoryFolder(server, login)).removeRecursively());
    restart();
    auto old = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, 60);
    m_manager->updateChartHistoryFromServer(answer(60, all.mid(50)));
    QTRY_COMPARE(old->candles()->data()->size(), 250);
    auto *oldLine = qobject_cast<QCPItemStraightLine *>(old->drawingTools()->objects(60).value(7));
    QVERIFY(oldLine);
    // Key 30, even though the loaded history differs from the one it was drawn on.
    QCOMPARE(oldLine->point1->key(), 30.0);
}

void TestChartDrawing::twoWindowsOfOneChartKeepEachOthersDrawings()
{
    {
        auto first = makeChart(60);
        first->setDrawMode(SymbolChartWidget::VerticalLineMode);
        click(first.get(), QPoint(400, 300));
        first->setDrawMode(SymbolChartWidget::VerticalLineMode);
        click(first.get(), QPoint(500, 300));
        auto second = makeChart(60);
        second->setDrawMode(SymbolChartWidget::HorizontalLineMode);
        click(second.get(), QPoint(400, 300));
        // The first window deletes one of its lines; the second never knew it.
        QVERIFY(first->drawingTools()->deleteObject(first->drawingTools()->objects(60).value(2)));
        first.reset();
        second.reset();
    }
    restart();
    auto chart = makeChart(60);
    QCOMPARE(names(chart->drawingTools()->objectsForCurrentPeriod()),
             QStringList({"Horizontal Line 3", "Vertical Line 1"}));
}

void TestChartDrawing::drawingsAndColoursStayWithTheirAccount()
{
    // A second account on the same server, whose folder must stay empty.
    const quint64 other = login + 1;
    const QString otherFile = AccountPaths::chartSettingsFolder(server, other) + QLatin1Char('/') +
                              ChartSettingsFile::fileName(symbol, 60);
    auto chart = makeChart(60);
    chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
    click(chart.get(), QPoint(400, 300));
    chart->setBackgroundColour(QColor(1, 2, 3));
    // Saved before the account changes, so the line and colour belong to the first account.
    chart->saveChartState(); // as ending the session does
    // The chart is destroyed only after the switch; its closing must not write into the new
    // account.
    m_manager->setAccount(other, server);
    // The window goes only after the next account logged in.
    chart.reset();
    QVERIFY(!QFile::exists(otherFile));
    QVERIFY(m_manager->chartObjects(symbol, 60).isEmpty());
    QVERIFY(m_manager->chartObjects(symbol, ChartManager::allTimeframes).isEmpty());
    QVERIFY(!QFile::exists(AccountPaths::chartSettingsFolder(server, other) + QLatin1Char('/') +
                           ChartSettingsFile::fileName(symbol, ChartManager::allTimeframes)));
    // The new account gets the manager's default colours.
    QCOMPARE(m_manager->chartColours(symbol, 60), ChartManager::defaultChartColours());

    auto fresh = makeChart(60);
    QVERIFY(fresh->drawingTools()->objects(60).isEmpty());
    QCOMPARE(fresh->chartColours(), ChartManager::defaultChartColours());
    fresh.reset();

    // The first account still has its line and colour.
    m_manager->setAccount(login, server);
    QCOMPARE(m_manager->chartObjects(symbol, ChartManager::allTimeframes).size(), 1);
    QCOMPARE(m_manager->chartColours(symbol, 60).at(ChartColour::Background), QColor(1, 2, 3));
}

void TestChartDrawing::damagedRecordsAreSkipped_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row places one bad record between two good ones; why is the reason the skip warning
    // must end with.
    QTest::addColumn<ChartObjectRecord>("bad");
    QTest::addColumn<QString>("why");
    QTest::newRow("price not a number")
        << record(0, nan, 5, nan, "Horizontal Line 3") << "unusable coordinates";
    QTest::newRow("price infinite") << record(4, 1.08, 9, std::numeric_limits<double>::infinity(),
                                              "Trend Line 3")
                                    << "unusable coordinates";
    QTest::newRow("huge price") << record(0, 1e300, 5, 1e300, "Horizontal Line 3") << "unusable coordinates";
    QTest::newRow("huge bar") << record(2000000000, 1.08, 2000000000, 1.09, "Vertical Line 3")
                              << "unusable coordinates";
    QTest::newRow("empty name") << record(0, 1.08, 5, 1.08, "") << "empty name";
    QTest::newRow("blank name") << record(0, 1.08, 5, 1.08, "   ") << "empty name";
    QTest::newRow("unparsable id") << record(0, 1.08, 5, 1.08, "Horizontal Line x3") << "no usable id";
    QTest::newRow("unknown kind") << record(0, 1.08, 5, 1.08, "Circle 3") << "unknown kind of object";
    QTest::newRow("id beyond the counter")
        << record(0, 1.08, 5, 1.08, "Horizontal Line 5000000000") << "no usable id";
    // The id repeats that of the first good record, which was read first.
    QTest::newRow("id twice") << record(0, 1.07, 5, 1.07, "Horizontal Line 1") << "id 1 already in use";
}

void TestChartDrawing::damagedRecordsAreSkipped()
{
    QFETCH(ChartObjectRecord, bad);
    QFETCH(QString, why);
    const QList<ChartObjectRecord> records{record(0, 1.081, 12, 1.081, "Horizontal Line 1"), bad,
                                           record(20, 1.079, 40, 1.0815, "Trend Line 2")};
    QVERIFY(ChartSettingsFile::write(AccountPaths::chartSettingsFolder(server, login),
                                     ChartSettingsFile::fileName(symbol, 60),
                                     ChartManager::defaultChartColours(), records, {1.081}));
    // The counter is set to 10 so that the good ids 1 and 2 fall inside it.
    counterStore().setValue("EURUSD_objects", 10);
    // Exactly one warning for the bad record is expected, anchored at both ends, with the reason
    // escaped so it is matched literally.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Chart EURUSD skips saved object .* - " +
                                                          QRegularExpression::escape(why) + "$"));
    auto chart = makeChart(60);
    ChartDrawingTools *tools = chart->drawingTools();
    QCOMPARE(tools->objects(60).keys(), QList<int>({1, 2}));
    QCOMPARE(names(tools->objectsForCurrentPeriod()), QStringList({"Horizontal Line 1", "Trend Line 2"}));
    QCOMPARE(tools->lineTag(1)->value(), 1.081);
    // With restored ids at most 2, a counter of 10 is left as it is.
    QCOMPARE(tools->objectCounter(), 10);
    // A save writes back only what was restored.
    chart->saveChartState();
    // The skipped record is not written back by the save.
    QCOMPARE(m_manager->chartObjects(symbol, 60).size(), 2);
}

void TestChartDrawing::counterIsRaisedPastRestoredIds()
{
    // The settings store lost its counter (another machine, a reset), the file did not.
    const QList<ChartObjectRecord> records{record(0, 1.081, 12, 1.081, "Trend Line 30"),
                                           record(3, 1.0805, 3, 1.0805, "Fibonacci 40 (61.8%)")};
    QVERIFY(ChartSettingsFile::write(AccountPaths::chartSettingsFolder(server, login),
                                     ChartSettingsFile::fileName(symbol, 60), {}, records, {}));
    // The counter goes from 0 to 41: the highest saved id is 40, and the Fibonacci level brings a
    // label object that takes id 41.
    QTest::ignoreMessage(QtWarningMsg,
                         "Chart EURUSD raises its object counter from 0 to 41 past the saved objects");
    auto chart = makeChart(60);
    ChartDrawingTools *tools = chart->drawingTools();
    QCOMPARE(tools->objects(60).keys(), QList<int>({30, 40, 41}));
    QCOMPARE(tools->objectName(tools->objects(60).value(41)), QString("Fibonacci Label 41 (61.8%)"));
    // Both points on one bar: the level line is still drawn level.
    auto *level = qobject_cast<QCPItemStraightLine *>(tools->objects(60).value(40));
    QVERIFY(level->point1->coords() != level->point2->coords());
    QCOMPARE(level->point1->coords().y(), level->point2->coords().y());
    QCOMPARE(counterStore().value("EURUSD_objects").toInt(), 41);

    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(400, 300));
    // The next drawing takes id 42, after the raised counter.
    QCOMPARE(tools->objects(60).lastKey(), 42);
}

// The object list -------------------------------------------------------------------

void TestChartDrawing::objectListOfAnEmptyTimeframe()
{
    auto chart = makeChart(60);
    // An empty timeframe makes the dialog print this warning, which would otherwise show in the
    // log.
    QTest::ignoreMessage(QtWarningMsg, "m_objects for period 60 is empty.");
    ChartObjectListDialog dialog(chart.get());
    QCOMPARE(dialog.windowTitle(), QString("Object List"));
    QCOMPARE(dialog.listWidget()->count(), 0);
    QVERIFY(!dialog.deleteButton()->isEnabled());
    QVERIFY(!dialog.deleteAllButton()->isEnabled());
    QCOMPARE(dialog.deleteButton()->text(), QString("Delete"));
    QCOMPARE(dialog.deleteAllButton()->text(), QString("Delete all"));
    QCOMPARE(dialog.closeButton()->text(), QString("Close"));
}

void TestChartDrawing::objectListDeletesOneOrAll()
{
    auto chart = makeChart(60);
    const int itemsBefore = chart->itemCount();
    // The tool is chosen again before each click, since each finished line returns the chart to
    // cursor mode.
    for (const QPoint p : {QPoint(300, 200), QPoint(400, 300), QPoint(500, 400)}) {
        chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
        click(chart.get(), p);
    }
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    click(chart.get(), QPoint(600, 300));
    // Each horizontal line adds four items, the line and its tag's three, and the trend line adds
    // one.
    QCOMPARE(chart->itemCount(), itemsBefore + 3 * 4 + 1);

    ChartObjectListDialog dialog(chart.get());
    QCOMPARE(dialog.listWidget()->count(), 4);
    QVERIFY(!dialog.deleteButton()->isEnabled());
    QVERIFY(dialog.deleteAllButton()->isEnabled());

    // Pick the row of Horizontal Line 2 and delete it: line and tag go.
    int row = -1;
    for (int i = 0; i < dialog.listWidget()->count(); ++i) {
        if (dialog.listWidget()->item(i)->text() == "Horizontal Line 2")
            row = i;
    }
    QVERIFY(row >= 0);
    dialog.listWidget()->setCurrentRow(row);
    QVERIFY(dialog.deleteButton()->isEnabled());
    dialog.deleteButton()->click();
    QCOMPARE(dialog.listWidget()->count(), 3);
    // After the deletion no row is current, so Delete is disabled again.
    QVERIFY(!dialog.deleteButton()->isEnabled());
    QVERIFY(!chart->drawingTools()->lineTag(2));
    // One horizontal line less: four items fewer.
    QCOMPARE(chart->itemCount(), itemsBefore + 2 * 4 + 1);
    QCOMPARE(names(chart->drawingTools()->objectsForCurrentPeriod()),
             QStringList({"Horizontal Line 1", "Horizontal Line 3", "Trend Line 4"}));

    dialog.deleteAllButton()->click();
    QCOMPARE(dialog.listWidget()->count(), 0);
    QVERIFY(!dialog.deleteButton()->isEnabled());
    QVERIFY(!dialog.deleteAllButton()->isEnabled());
    QVERIFY(!chart->drawingTools()->lineTag(1) && !chart->drawingTools()->lineTag(3));
    // Delete all removes the lines together with every tag, back to the starting item count.
    QCOMPARE(chart->itemCount(), itemsBefore);
    QVERIFY(chart->drawingTools()->objectsForCurrentPeriod().isEmpty());
    chart->saveChartState();
    // A save after deleting everything leaves the manager with nothing for H1.
    QVERIFY(m_manager->chartObjects(symbol, 60).isEmpty());

    // Deleting what is not the current timeframe's does nothing.
    auto *stray = new QCPItemText(chart.get());
    QVERIFY(!chart->drawingTools()->deleteObject(stray));
    QVERIFY(!chart->drawingTools()->deleteObject(nullptr));
}

void TestChartDrawing::objectListOpensFromTheContextMenu()
{
    auto chart = makeChart(60);
    chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
    click(chart.get(), QPoint(400, 300));
    // The list opens without a loop of its own: the call returns with the dialog up.
    chart->triggerMenuAction(chart->contextMenu()->objectListAction());
    // A QPointer becomes null when the dialog is destroyed, which QTRY_VERIFY waits for after
    // Close.
    QPointer<ChartObjectListDialog> dialog = chart->findChild<ChartObjectListDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QStringList shown;
    for (int i = 0; i < dialog->listWidget()->count(); ++i)
        shown << dialog->listWidget()->item(i)->text();
    QCOMPARE(shown, QStringList{"Vertical Line 1"});
    // A second choice brings the same list forward instead of a second one.
    chart->triggerMenuAction(chart->contextMenu()->objectListAction());
    QCOMPARE(chart->findChildren<ChartObjectListDialog *>().size(), 1);
    dialog->closeButton()->click();
    QTRY_VERIFY(!dialog);
    QCOMPARE(chart->contextMenu()->objectListAction()->text(), QString("Object list"));
}

// Colours and awkward moments ---------------------------------------------------------

void TestChartDrawing::colourChangesShowAtOnce_data()
{
    // The four colour slots whose change must show without a further redraw.
    QTest::addColumn<int>("index");
    QTest::newRow("grid") << int(ChartColour::Grid);
    QTest::newRow("axis") << int(ChartColour::Axis);
    QTest::newRow("trend line") << int(ChartColour::TrendLine);
    QTest::newRow("background") << int(ChartColour::Background);
}

void TestChartDrawing::colourChangesShowAtOnce()
{
    QFETCH(int, index);
    auto chart = makeChart(60);
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(400, 300));
    chart->replot();
    // The first count checks that no pixel has this colour before the change.
    const QColor colour(255, 0, 255);
    const auto shown = [&chart, colour] {
        // Converting to RGB32 and rebuilding with qRgb compares only red, green and blue, leaving
        // alpha out.
        const QImage image = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                count += qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == colour.rgb();
        }
        return count;
    };
    QCOMPARE(shown(), 0);
    // A tick within the same bar redraws only the live layer; the colour must show anyway.
    chart->onTick(tick(base + 199 * 3600 + 10, chart->formingBar().close(), 5));
    chart->setChartColour(ChartColour::Index(index), colour);
    // More than 50 pixels must show the new colour within 2000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(shown() > 50, 2000);
}

void TestChartDrawing::trendLineColourRecoloursTheCurrentTimeframe()
{
    auto chart = makeChart(60);
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(400, 300));
    // H1's line is kept to H1, so a trend colour set on H4 must not reach it.
    keepToTimeframe(tools, tools->objects(60).value(1));
    QAction h4(QStringLiteral("H4"));
    chart->onTimeframeChanged(&h4);
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(400, 200));
    chart->setDrawMode(SymbolChartWidget::FibonacciMode);
    click(chart.get(), QPoint(300, 150));
    // The retracement takes id 3 on H4, after the horizontal line's id 2.
    click(chart.get(), QPoint(600, 450));

    const QColor blue(30, 60, 200);
    chart->setTrendLineColour(blue);
    auto *h4Line = qobject_cast<QCPItemStraightLine *>(tools->objects(240).value(2));
    QCOMPARE(h4Line->pen().color(), blue);
    QCOMPARE(tools->lineTag(2)->label()->brush().color(), blue);
    // A dark tag gets light text.
    QCOMPARE(tools->lineTag(2)->label()->color(), QColor(Qt::white));
    // The retracement keeps its own colour.
    auto *retracement = dynamic_cast<RetracementShape *>(tools->objects(240).value(3));
    QVERIFY(retracement);
    QCOMPARE(retracement->pen().color(), QColor(Qt::yellow));
    // H1's line keeps its colour.
    auto *h1Line = qobject_cast<QCPItemStraightLine *>(tools->objects(60).value(1));
    // H1's line keeps the white it was drawn with, its tag white with black text.
    QCOMPARE(h1Line->pen().color(), QColor(Qt::white));
    QCOMPARE(tools->lineTag(1)->label()->brush().color(), QColor(Qt::white));
    QCOMPARE(tools->lineTag(1)->label()->color(), QColor(Qt::black));

    // On a light background the retracement turns dark enough to read.
    chart->setBackgroundColour(Qt::white);
    // On a white background the retracement's yellow is expected to be drawn with lightness below
    // 0.5.
    QVERIFY(retracement->pen().color().lightnessF() < 0.5);
    // White lines on a white chart would vanish: they are drawn black, tags too.
    chart->setTrendLineColour(Qt::white);
    QCOMPARE(h4Line->pen().color(), QColor(Qt::black));
    QCOMPARE(tools->lineTag(2)->label()->brush().color(), QColor(Qt::black));
    QCOMPARE(tools->lineTag(2)->label()->color(), QColor(Qt::white));
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    click(chart.get(), QPoint(500, 300));
    // Objects drawn after the change get the black as well.
    QCOMPARE(qobject_cast<QCPItemLine *>(tools->objects(240).value(4))->pen().color(), QColor(Qt::black));
}

void TestChartDrawing::deletingOrClosingMidGestureIsHarmless()
{
    auto chart = makeChart(60);
    ChartDrawingTools *tools = chart->drawingTools();
    QSignalSpy finished(chart.get(), &SymbolChartWidget::drawStateFinished);
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    press(chart.get(), QPoint(400, 300));
    // The press already made the line, which is deleted while the button is still held; the drag
    // and release after it must neither fail nor leave anything behind.
    QVERIFY(tools->deleteObject(tools->currentItem()));
    drag(chart.get(), QPoint(420, 320));
    release(chart.get(), QPoint(420, 320));
    // The gesture still finishes exactly once.
    QCOMPARE(finished.count(), 1);
    QVERIFY(tools->objects(60).isEmpty());
    QVERIFY(!tools->lineTag(1));

    // Closing while a line is dragged saves it as it stands.
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    press(chart.get(), QPoint(400, 300));
    drag(chart.get(), QPoint(500, 200));
    // Closing in the middle of a drag saves the trend line where it stands; its id is 2, because
    // the deleted line used id 1.
    chart.reset();
    const QList<ChartObjectRecord> saved = m_manager->chartObjects(symbol, ChartManager::allTimeframes);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.at(0).name, QString("Trend Line 2"));

    // And closing with the crosshair shown.
    chart = makeChart(60);
    chart->setDrawMode(SymbolChartWidget::CrosshairMode);
    chart->showCrosshair();
    chart.reset();
}

// QTEST_MAIN creates the application and runs every private slot in order; the moc include is
// needed because this Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TestChartDrawing)
#include "TestChartDrawing.moc"
