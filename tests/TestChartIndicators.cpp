// The indicators of a real chart over a ChartManager without a connection:
// where each line is drawn and with which points, the panes' stacking and
// share of the height, the menu entries, the memory per symbol across charts,
// when recomputation happens, and the value tooltips under the pointer.
#include "TemporaryProfile.h"

#include "chart/ChartColour.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartIndicatorInstances.h"
#include "chart/ChartIndicatorListDialog.h"
#include "chart/ChartIndicators.h"
#include "chart/ChartManager.h"
#include "chart/IndicatorInstancesFile.h"
#include "chart/IndicatorSettingsDialog.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/IndicatorParameters.h"
#include "chart/indicators/Indicators.h"
#include "chart/indicators/InstanceFormulas.h"
#include "data/AccountPaths.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>
#include <QtTest>

#include <memory>
#include <random>

// Registers IndicatorId with Qt's meta-type system, which QFETCH and the data columns of the
// data-driven functions below need in order to carry it as a column type.
Q_DECLARE_METATYPE(IndicatorId)

namespace {

// Every chart, history answer, settings key and instance file name below is built from this
// symbol, so all of them share one visibility memory and one instance file per timeframe.
const QString symbol = QStringLiteral("EURUSD");
// 2024-05-06 00:00:00 UTC, a whole hour.
constexpr qint64 base = 1714953600;

// A seeded random walk, so every indicator has something to show.
QVector<CandleStick> bars(int n, int period = 60)
{
    // The fixed seed makes every call with the same count give the same bars. Timestamps depend
    // only on the index and period, so bars(300).last().timestamp, used later to find the newest
    // bar, is always base + 299 * 3600 for hourly bars.
    std::mt19937_64 random(11);
    // The close moves from the open by a normal step with mean 0 and standard deviation 4e-4.
    std::normal_distribution<double> move(0.0, 4e-4);
    // Wicks are exponential with mean 3e-4 and are never negative, so high never falls below
    // max(open, close) and low never rises above min(open, close).
    std::exponential_distribution<double> wick(1.0 / 3e-4);
    QVector<CandleStick> result;
    double price = 1.08;
    for (int i = 0; i < n; ++i) {
        const double open = price;
        const double close = open + move(random);
        // The period is in minutes and the timestamp in seconds: with period 60, bar 2 starts at
        // base + 2 * 60 * 60 = base + 7200. Arguments go in the order time, open, high, low,
        // close.
        result.append(CandleStick(base + qint64(i) * period * 60, open, qMax(open, close) + wick(random),
                                  qMin(open, close) - wick(random), close));
        // The next bar opens at this close, so the walk has no gaps between bars.
        price = close;
    }
    return result;
}

// Builds the JSON shape that makeChart passes to updateChartHistoryFromServer: the symbol, the
// interval in minutes and an array of bars with the time in seconds under "datetime".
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

// Builds one quote for the shared symbol with the ask a fixed 0.00012 above the bid and fixed
// digits and volume limits; callers only choose the time and the bid.
TickData tick(qint64 t, double bid)
{
    TickData tick;
    tick.symbol = symbol;
    tick.timestamp = t;
    tick.bid = bid;
    tick.ask = bid + 0.00012;
    tick.digits = 5;
    tick.min_vol = 0.01;
    tick.max_vol = 50;
    tick.step_vol = 0.01;
    return tick;
}

// Opens the settings store in which the visibility memory lives, as the checks below rely on.
// After initTestCase it resolves under the temporary profile's .config folder.
QSettings store()
{
    return QSettings(QStringLiteral("Client"), QStringLiteral("Zelvant"));
}

// Settings key for one remembered line, e.g. key("EURUSD", "RSI") gives "Indicator/EURUSD/RSI".
QString key(const QString &sym, const QString &name)
{
    return QStringLiteral("Indicator/%1/%2").arg(sym, name);
}

// The points a plottable holds, as (keys, values).
QPair<QVector<double>, QVector<double>> pointsOf(const QCPAbstractPlottable *plottable)
{
    // Only QCPGraph and QCPBars are read. Any other plottable, or a null pointer (qobject_cast
    // yields null for it), gives two empty vectors, which callers use to check that a line holds
    // nothing.
    QVector<double> keys, values;
    if (auto *graph = qobject_cast<const QCPGraph *>(plottable)) {
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
            keys.append(it->key);
            values.append(it->value);
        }
    } else if (auto *bars = qobject_cast<const QCPBars *>(plottable)) {
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it) {
            keys.append(it->key);
            values.append(it->value);
        }
    }
    return {keys, values};
}

// Recomputes the indicator from the bars the chart holds right now. The forming bar's prices are
// not in it, so the tick-driven checks build their own series with setLast instead.
IndicatorResult expected(const SymbolChartWidget *chart, IndicatorId id)
{
    const BarSeries &s = chart->barSeries();
    return Indicators::compute(id, IndicatorBars::of(s.keys, s.opens, s.highs, s.lows, s.closes));
}

void moveMouse(QWidget *w, QPoint pos)
{
    // A move with no buttons held; the global position comes from mapToGlobal so the local and
    // global points agree.
    QMouseEvent event(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button)
{
    // On a release no button is held any longer; for a press or double click the pressed button is
    // also the one held, matching what a real event carries.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The settings dialog the chart shows now (closed ones wait for their deletion).
IndicatorSettingsDialog *shownDialog(QWidget *chart)
{
    // findChildren searches all descendants. A dialog closed earlier may still be a child until
    // its deferred deletion runs, so only a visible one counts; the first visible one found wins.
    for (IndicatorSettingsDialog *dialog : chart->findChildren<IndicatorSettingsDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A pixel on a drawn line, in the middle of the time shown.
QPoint pointOn(const QCPGraph *graph)
{
    // With expandedRange false, findBegin gives the first data point whose key is not below the
    // middle of the visible time range. If no point lies there, the caller gets (-1, -1), which
    // lies outside any pane.
    const double middle = graph->keyAxis()->range().center();
    auto it = graph->data()->findBegin(middle, false);
    if (it == graph->data()->constEnd())
        return QPoint(-1, -1);
    // Uses the graph's own key and value axes, so the pixel is right for a graph drawn in an
    // indicator pane as well as on the prices.
    return QPointF(graph->keyAxis()->coordToPixel(it->key), graph->valueAxis()->coordToPixel(it->value))
        .toPoint();
}

// Finds the "Add" menu entry whose data holds the given kind, e.g. "Stochastic Oscillator"; null
// when the menu has none.
QAction *addAction(ChartIndicators *indicators, const QString &kind)
{
    for (QAction *action : indicators->addInstanceMenu()->actions()) {
        if (action->data().toString() == kind)
            return action;
    }
    return nullptr;
}

double relativeLuminance(const QColor &c)
{
    // Linearises one sRGB channel given in 0 to 1: values up to 0.03928 scale linearly, larger
    // ones follow the 2.4 power curve.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // Weights the linear channels by the eye's sensitivity, green most; white gives 1.0 and black
    // 0.0.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

// Drives real SymbolChartWidget instances over a ChartManager that has no connection, feeding
// history through the manager and ticks straight to the chart, and checks what the indicator code
// draws, stores and shows. Each test function gets a fresh manager and a cleared settings store,
// while the temporary profile lives for the whole run.
class TestChartIndicators : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all test functions and redirects settings and the working folder into the
    // temporary profile.
    void initTestCase();
    // Runs before each test function so that none sees the settings or manager state of another.
    void init();
    // Runs after each test function; every chart is a local of its function and is destroyed
    // before this runs, so no chart outlives the manager it points to.
    void cleanup();

    void eachIndicatorIsDrawnWhereItBelongs_data();
    void eachIndicatorIsDrawnWhereItBelongs();
    void panesStackInTheOrderSwitchedOn();
    void pricesKeepTheMainShareOfTheHeight_data();
    void pricesKeepTheMainShareOfTheHeight();
    void panesFollowTheTimeRangeAndFitTheirLines();
    void recomputedOnNewBarsHistoryAndMenuOnly();
    void newHistoryReplacesEveryLine();
    void bollingerWithOnlyItsTopLineShown();
    void visibilityIsRememberedPerSymbolAcrossCharts();
    void tooltipShowsTheValueUnderThePointer();
    void linesStayLegibleOnTheBackground_data();
    void linesStayLegibleOnTheBackground();
    void fixedIndicatorsFollowTheFormingBar();
    void tunedInstancesFollowTheFormingBar();
    void instancesAreSavedPerSymbolAndTimeframe();
    void settingsDialogRefusesOutOfRangeAndAdds();
    void switchedOffIndicatorLeavesNoLabel();
    void overlaysHaveColoursOfTheirOwn();
    void lineStylesAreDrawnSavedAndReopened();
    void fixedIndicatorIsTunedFromItsMenuRow();
    void settingsOpenFromALineAndFromAPaneMenu();
    void dialogShowsTheAllowedRange_data();
    void dialogShowsTheAllowedRange();
    void linesDrawnInATunedPaneAreKeptWithIt();

private:
    // Defaults give 300 hourly bars on a 1000 by 700 chart; a count of 0 leaves the chart without
    // history.
    std::unique_ptr<SymbolChartWidget> makeChart(int count = 300, int period = 60,
                                                 QSize size = QSize(1000, 700));
    // Each call toggles the indicator through the same chart handling a menu click takes, so
    // switching on, off and saving to the visibility memory all follow the user's path.
    static void choose(SymbolChartWidget *chart, IndicatorId id)
    {
        chart->triggerMenuAction(chart->indicators()->action(id));
    }

    // The profile's home holds the settings path and the working folder for the whole run;
    // initTestCase refuses to go on if it could not be created.
    TemporaryProfile m_profile;
    // Recreated in init and released in cleanup; charts take its raw pointer.
    std::unique_ptr<ChartManager> m_manager;
};

void TestChartIndicators::initTestCase()
{
    QVERIFY(m_profile.isValid());
    // Points native user-scope settings at the profile, so the store() calls and the chart's own
    // memory never touch the real user configuration.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    // Relative paths, such as the account chart-settings folders, then resolve inside the profile.
    QDir::setCurrent(m_profile.home());
    // Anything formatted or parsed through the default QLocale then uses C conventions, with a dot
    // as the decimal point, whatever the machine's locale.
    QLocale::setDefault(QLocale::c());
}

void TestChartIndicators::init()
{
    // Puts the profile's configuration back to its starting state before each function.
    QVERIFY(m_profile.resetConfig());
    QSettings settings = store();
    // Clearing the visibility memory keeps an indicator switched on in one function from being
    // restored in the next.
    settings.clear();
    // Writes the cleared state to disk before the new manager and any chart read it.
    settings.sync();
    // A manager with no parent and no connection; history and ticks reach charts only through the
    // calls made here.
    m_manager = std::make_unique<ChartManager>(nullptr);
}

void TestChartIndicators::cleanup()
{
    m_manager.reset();
}

std::unique_ptr<SymbolChartWidget> TestChartIndicators::makeChart(int count, int period, QSize size)
{
    // Visibility remembered for the symbol is restored as the chart is built, before any history
    // arrives, as the visibility checks rely on.
    auto chart = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, period);
    chart->resize(size);
    // Showing the chart gives its layout real sizes; the pane height, pixel and mouse checks
    // depend on it.
    chart->show();
    if (count > 0) {
        // The history takes the manager's server path, from which the manager hands it to the
        // chart of this symbol and period.
        m_manager->updateChartHistoryFromServer(answer(period, bars(count, period)));
        SymbolChartWidget *plot = chart.get();
        // qWaitFor polls until the chart holds all bars or times out; a timeout only warns, so the
        // assertions that follow report the failure with their own message.
        if (!QTest::qWaitFor([plot, count] { return plot->barSeries().size() == count; }))
            qWarning("the chart did not plot its history");
    }
    return chart;
}

void TestChartIndicators::eachIndicatorIsDrawnWhereItBelongs_data()
{
    // One row per catalog entry, each named by its menu text.
    QTest::addColumn<IndicatorId>("id");
    for (const IndicatorInfo &info : IndicatorCatalog::all())
        QTest::newRow(qPrintable(info.menuText)) << info.id;
}

// Switched on from the menu: its lines on the price chart or in a pane of its
// own, every point the formula gives, the style of the table; off again, gone.
void TestChartIndicators::eachIndicatorIsDrawnWhereItBelongs()
{
    QFETCH(IndicatorId, id);
    const IndicatorInfo &info = IndicatorCatalog::info(id);
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    QAction *action = indicators->action(id);
    QVERIFY(action->isCheckable());
    // The indicator's action is the very object shown in the chart's indicators menu, so a check
    // on it reflects the menu entry.
    QVERIFY(chart->contextMenu()->indicatorsMenu()->actions().contains(action));
    QCOMPARE(action->text(), info.menuText);

    choose(chart.get(), id);
    QVERIFY(action->isChecked());
    // Switching on puts the indicator's menu text into the chart's action label.
    QCOMPARE(chart->actionLabel()->text(), info.menuText);
    QCPAxisRect *pane = indicators->pane(id);
    if (info.ownPane) {
        QVERIFY(pane);
        QCOMPARE(indicators->shownPanes(), QVector<IndicatorId>{id});
        QVERIFY(pane->visible());
        // A pane indicator goes into row 1, right under the prices in row 0.
        QCOMPARE(chart->plotLayout()->element(1, 0), pane);
    } else {
        QVERIFY(!pane);
        // An overlay adds no row: the layout keeps only the prices.
        QCOMPARE(chart->plotLayout()->rowCount(), 1);
    }

    const IndicatorResult want = expected(chart.get(), id);
    // A non-empty result confirms 300 bars are enough for every formula, so the per-line
    // comparisons below are never checks of two empty vectors.
    QVERIFY(want.pointCount() > 0);
    for (int k = 0; k < info.lines.size(); ++k) {
        const IndicatorLineInfo &line = info.lines.at(k);
        QCPAbstractPlottable *plottable = indicators->plottable(id, k);
        // A line whose style is NotDrawn has no plottable at all, not a hidden one.
        if (line.style == IndicatorStyle::NotDrawn) {
            QVERIFY(!plottable);
            continue;
        }
        QVERIFY2(plottable, qPrintable(line.name));
        QVERIFY(plottable->visible());
        // The key axis's rect tells where the line is drawn: the indicator's own pane, or the
        // price rect for an overlay.
        QCOMPARE(plottable->keyAxis()->axisRect(), info.ownPane ? pane : chart->axisRect());
        if (!info.ownPane) {
            QCOMPARE(plottable->keyAxis(), chart->xAxis);
            // Overlays share the chart's time axis and the right value axis of the prices, so they
            // scale with the candles.
            QCOMPARE(plottable->valueAxis(), chart->yAxis2);
        }
        const auto points = pointsOf(plottable);
        // Keys and values must match the formula's result point for point, so a line neither gains
        // nor loses points against the computation.
        QCOMPARE(points.first, want.keys);
        QCOMPARE(points.second, want.line(k));

        // graph is null for bars; the Line and disc cases check that it is not.
        auto *graph = qobject_cast<QCPGraph *>(plottable);
        switch (line.style) {
        case IndicatorStyle::Bars:
            QVERIFY(qobject_cast<QCPBars *>(plottable));
            // Bars take the colour of the catalog table as their pen.
            QCOMPARE(plottable->pen().color(), QColor(line.colour));
            break;
        case IndicatorStyle::Line:
            QVERIFY(graph);
            QCOMPARE(graph->lineStyle(), QCPGraph::lsLine);
            QVERIFY(graph->scatterStyle().isNone());
            break;
        case IndicatorStyle::Discs:
        case IndicatorStyle::ImpulsesWithDiscs:
            QVERIFY(graph);
            QCOMPARE(graph->lineStyle(),
                     line.style == IndicatorStyle::Discs ? QCPGraph::lsNone : QCPGraph::lsImpulse);
            QCOMPARE(graph->scatterStyle().shape(), QCPScatterStyle::ssDisc);
            QCOMPARE(graph->scatterStyle().size(), line.discSize);
            break;
        case IndicatorStyle::NotDrawn:
            break;
        }
    }
    // Bulls Power's first plottable carries the name "BullsPower", which is where this row's name
    // is read from.
    if (id == IndicatorId::BullsPower)
        QCOMPARE(indicators->plottable(id, 0)->name(), QString("BullsPower"));

    // Choosing again switches the indicator off.
    choose(chart.get(), id);
    QVERIFY(!action->isChecked());
    QCOMPARE(chart->plotLayout()->rowCount(), 1);
    // The pane is hidden rather than deleted, and an overlay's plottable stays in place but
    // invisible, so pointers taken earlier stay usable.
    if (pane)
        QVERIFY(!pane->visible());
    else
        QVERIFY(!indicators->plottable(id, 0)->visible());
}

void TestChartIndicators::panesStackInTheOrderSwitchedOn()
{
    using I = IndicatorId;
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    // Panes are switched on in the order RSI, MACD, ADX and are expected in that order below the
    // prices.
    for (I id : {I::Rsi, I::Macd, I::Adx})
        choose(chart.get(), id);
    QCOMPARE(indicators->shownPanes(), (QVector<I>{I::Rsi, I::Macd, I::Adx}));
    // The prices always keep row 0, above every pane.
    QCOMPARE(chart->plotLayout()->element(0, 0), chart->axisRect());

    // A hidden pane leaves no gap, and comes back at the bottom.
    choose(chart.get(), I::Macd);
    QCOMPARE(indicators->shownPanes(), (QVector<I>{I::Rsi, I::Adx}));
    // Three rows remain: the prices, RSI and ADX.
    QCOMPARE(chart->plotLayout()->rowCount(), 3);
    // Shown again, MACD goes to the end of the list, not back to its old place.
    choose(chart.get(), I::Macd);
    QCOMPARE(indicators->shownPanes(), (QVector<I>{I::Rsi, I::Adx, I::Macd}));

    // Overlays take no row.
    choose(chart.get(), I::Bollinger);
    // Still four rows, the prices and three panes, with Bollinger drawn on the prices.
    QCOMPARE(chart->plotLayout()->rowCount(), 4);

    // The replot lays out the rects, whose outer bounds are read next.
    chart->replot();
    // Each pane's top must lie at or below the bottom of the rect above it, which checks both the
    // order and that no two rects overlap.
    int top = chart->axisRect()->outerRect().bottom();
    for (I id : indicators->shownPanes()) {
        const QRect rect = indicators->pane(id)->outerRect();
        QVERIFY2(rect.top() >= top, qPrintable(QString("%1 below %2").arg(rect.top()).arg(top)));
        top = rect.bottom();
    }
}

void TestChartIndicators::pricesKeepTheMainShareOfTheHeight_data()
{
    // Chart size and how many panes to switch on, from the front of the id list below.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("panes");
    QTest::newRow("a large chart, one pane") << QSize(1900, 950) << 1;
    QTest::newRow("a large chart, two panes") << QSize(1900, 950) << 2;
    QTest::newRow("a tile, two panes") << QSize(640, 360) << 2;
    QTest::newRow("a quarter of 1920 x 1080, two panes") << QSize(540, 330) << 2;
    QTest::newRow("a tile, five panes") << QSize(900, 450) << 5;
}

// However many panes: the prices the main share of the height, taller than
// the panes together, no pane taller than 100 pixels nor too flat to read.
void TestChartIndicators::pricesKeepTheMainShareOfTheHeight()
{
    QFETCH(QSize, size);
    QFETCH(int, panes);
    auto chart = makeChart(300, 60, size);
    const QVector<IndicatorId> ids = {IndicatorId::Rsi, IndicatorId::Macd, IndicatorId::Adx,
                                      IndicatorId::BullsPower, IndicatorId::OnBalanceVolume};
    // Switches on by menu text, a path other than the action used by choose.
    for (int i = 0; i < panes; ++i)
        chart->toggleIndicator(IndicatorCatalog::info(ids.at(i)).menuText);
    chart->replot();
    // With 950 pixels of viewport, the prices need an outer height of at least 0.55 * 950 = 522.5
    // pixels.
    const int height = chart->viewport().height();
    const int prices = chart->axisRect()->outerRect().height();
    QVERIFY2(prices >= 0.55 * height, qPrintable(QString("%1 of %2").arg(prices).arg(height)));
    int paneHeights = 0;
    // Sums the inner plot rects of the panes, to compare with the inner rect of the prices.
    for (int i = 0; i < panes; ++i)
        paneHeights += chart->indicators()->pane(ids.at(i))->rect().height();
    QVERIFY2(
        chart->axisRect()->rect().height() >= paneHeights,
        qPrintable(QString("prices %1, panes %2").arg(chart->axisRect()->rect().height()).arg(paneHeights)));
    for (int i = 0; i < panes; ++i) {
        const QCPAxisRect *pane = chart->indicators()->pane(ids.at(i));
        QVERIFY(pane->outerRect().height() < prices);
        // Each pane's inner height stays between 28 and 100 pixels inclusive, at every size and
        // pane count in the table.
        QVERIFY(pane->rect().height() <= 100);
        QVERIFY2(pane->rect().height() >= 28, qPrintable(QString::number(pane->rect().height())));
        // The panes' value axes line up with the prices'.
        QCOMPARE(pane->rect().right(), chart->axisRect()->rect().right());
        QCOMPARE(pane->rect().left(), chart->axisRect()->rect().left());
    }
}

void TestChartIndicators::panesFollowTheTimeRangeAndFitTheirLines()
{
    auto chart = makeChart();
    choose(chart.get(), IndicatorId::Macd);
    choose(chart.get(), IndicatorId::Rsi);
    // Keys are bar indices, so this shows bars 100 to 180.
    const QCPRange range(100, 180);
    chart->xAxis->setRange(range);

    ChartIndicators *indicators = chart->indicators();
    for (IndicatorId id : {IndicatorId::Macd, IndicatorId::Rsi})
        QCOMPARE(indicators->pane(id)->axis(QCPAxis::atBottom)->range(), range);
    // MACD fits its bars and its signal line: neither is cut at the pane's edges.
    bool found = false;
    // Merges the value ranges of MACD plottables 3 and 2 over the given keys; found is set by each
    // getValueRange call.
    auto macdRange = [&](const QCPRange &keys) {
        QCPRange r = indicators->plottable(IndicatorId::Macd, 3)->getValueRange(found, QCP::sdBoth, keys);
        r.expand(indicators->plottable(IndicatorId::Macd, 2)->getValueRange(found, QCP::sdBoth, keys));
        return r;
    };
    const QCPRange signal = macdRange(range);
    QVERIFY(found);
    // The pane's value axis equals the merged data range exactly, with no extra margin, so no bar
    // or point of the signal line is cut off.
    QCOMPARE(indicators->pane(IndicatorId::Macd)->axis(QCPAxis::atRight)->range(), signal);
    // RSI's pane fits only its first line over the visible keys.
    const QCPRange rsi = indicators->plottable(IndicatorId::Rsi, 0)->getValueRange(found, QCP::sdBoth, range);
    QCOMPARE(indicators->pane(IndicatorId::Rsi)->axis(QCPAxis::atRight)->range(), rsi);

    // Scrolling in a pane scrolls everything.
    const QCPRange later(150, 230);
    // A range set on a pane's time axis reaches the prices' time axis and every other pane, and
    // MACD refits its values to the new keys.
    indicators->pane(IndicatorId::Rsi)->axis(QCPAxis::atBottom)->setRange(later);
    QCOMPARE(chart->xAxis->range(), later);
    QCOMPARE(indicators->pane(IndicatorId::Macd)->axis(QCPAxis::atBottom)->range(), later);
    QCOMPARE(indicators->pane(IndicatorId::Macd)->axis(QCPAxis::atRight)->range(), macdRange(later));

    // A pane hidden while the view moved fits the view it comes back to.
    choose(chart.get(), IndicatorId::Rsi);
    QVERIFY(!indicators->pane(IndicatorId::Rsi)->visible());
    chart->xAxis->setRange(range);
    choose(chart.get(), IndicatorId::Rsi);
    // Shown again, the pane fits the view it returns to rather than keeping the fit from 150 to
    // 230.
    QCOMPARE(indicators->pane(IndicatorId::Rsi)->axis(QCPAxis::atRight)->range(), rsi);
}

void TestChartIndicators::recomputedOnNewBarsHistoryAndMenuOnly()
{
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    // The spy starts before RSI is switched on, so that switch-on is the first update counted.
    QSignalSpy updated(indicators, &ChartIndicators::updated);
    choose(chart.get(), IndicatorId::Rsi);
    QCOMPARE(updated.count(), 1);
    const int points = pointsOf(indicators->plottable(IndicatorId::Rsi, 0)).first.size();
    // RSI, whose default period the dialog shows as 14, gives no point for the first 14 bars: 300
    // - 14 = 286 points.
    QCOMPARE(points, 300 - 14);

    // Ticks inside the newest bar move no indicator.
    const qint64 newest = bars(300).last().timestamp;
    const double close = chart->barSeries().closes.last();
    // Ticks at newest + 1 to newest + 20 seconds all fall in the newest bar's hour.
    for (int i = 1; i <= 20; ++i)
        chart->onTick(tick(newest + i, close + 0.0001 * i));
    QCOMPARE(updated.count(), 1);

    // The first tick of the next hour completes a bar: one more point, on the new bar.
    chart->onTick(tick(newest + 3600, close));
    QCOMPARE(updated.count(), 2);
    const auto after = pointsOf(indicators->plottable(IndicatorId::Rsi, 0));
    QCOMPARE(after.first.size(), points + 1);
    // The new point's key is the chart's last bar index, which shows keys are bar indices.
    QCOMPARE(after.first.last(), double(chart->lastIndex()));
    QCOMPARE(after.second, expected(chart.get(), IndicatorId::Rsi).line(0));

    // A timeframe entry replots its history.
    chart->triggerMenuAction(chart->contextMenu()->timeframeAction("H4"));
    // At least one further update, since the new timeframe's history may recompute more than once.
    QVERIFY(updated.count() >= 3);
}

// The lines of an indicator switched off keep what they had until new history
// replaces the bars; then nothing of the old bars is left.
void TestChartIndicators::newHistoryReplacesEveryLine()
{
    auto chart = makeChart(300);
    ChartIndicators *indicators = chart->indicators();
    // Switched on and at once off again; the line keeps the 285 points computed while it was on.
    choose(chart.get(), IndicatorId::Momentum);
    choose(chart.get(), IndicatorId::Momentum);
    QCOMPARE(pointsOf(indicators->plottable(IndicatorId::Momentum, 0)).first.size(), 300 - 15);
    // Envelopes stays on across the history change.
    choose(chart.get(), IndicatorId::Envelopes);

    // Replaces the bars directly on the chart with 40 new ones, not through the manager.
    chart->setCandleStickData(bars(40));
    QCOMPARE(chart->barSeries().size(), 40);
    // The switched-off Momentum line is emptied, not recomputed; the enabled Envelopes is
    // recomputed over the 40 bars, one point per bar.
    QVERIFY(pointsOf(indicators->plottable(IndicatorId::Momentum, 0)).first.isEmpty());
    QCOMPARE(pointsOf(indicators->plottable(IndicatorId::Envelopes, 0)).first.size(), 40);
}

// Only "tl" remembered as shown: the entry is checked, nothing is computed;
// choosing it switches each line, so tl goes and ml and bl come.
void TestChartIndicators::bollingerWithOnlyItsTopLineShown()
{
    {
        // The settings object is destroyed at the end of this scope, which syncs the value before
        // the chart reads it.
        QSettings settings = store();
        settings.setValue(key(symbol, "BollingerTL"), true);
    }
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    QCPAbstractPlottable *ml = indicators->plottable(IndicatorId::Bollinger, 0);
    QCPAbstractPlottable *tl = indicators->plottable(IndicatorId::Bollinger, 1);
    QCPAbstractPlottable *bl = indicators->plottable(IndicatorId::Bollinger, 2);
    // Only the top line is visible, from the single remembered key.
    QVERIFY(!ml->visible() && tl->visible() && !bl->visible());
    QVERIFY(indicators->action(IndicatorId::Bollinger)->isChecked());
    // The entry is checked because a line is remembered, yet the indicator is not enabled, so the
    // middle line holds no points.
    QVERIFY(!indicators->visibility().isEnabled(IndicatorId::Bollinger));
    QVERIFY(pointsOf(ml).first.isEmpty());

    // Choosing inverts each line: the top one goes, the middle and bottom ones come, and the entry
    // stays checked since lines are still shown.
    choose(chart.get(), IndicatorId::Bollinger);
    QVERIFY(ml->visible() && !tl->visible() && bl->visible());
    QVERIFY(indicators->action(IndicatorId::Bollinger)->isChecked());
    // The middle line now holds a point for each of the 300 bars.
    QCOMPARE(pointsOf(ml).first.size(), 300);
    QCOMPARE(pointsOf(bl).second, expected(chart.get(), IndicatorId::Bollinger).line(2));
    const QSettings settings = store();
    // Each of the three lines is saved under its own key with its new state.
    QCOMPARE(settings.value(key(symbol, "BollingerML")).toBool(), true);
    QCOMPARE(settings.value(key(symbol, "BollingerTL")).toBool(), false);
    QCOMPARE(settings.value(key(symbol, "BollingerBL")).toBool(), true);
}

// Saved on every menu choice, restored when a chart of the symbol opens, on
// any timeframe; panes restored together stack in the order their keys are read.
void TestChartIndicators::visibilityIsRememberedPerSymbolAcrossCharts()
{
    using I = IndicatorId;
    {
        // The chart is destroyed at the end of this scope, before the store is read.
        auto chart = makeChart();
        for (I id : {I::Rsi, I::Alligator, I::Macd, I::Adx})
            choose(chart.get(), id);
        // Alligator draws on the prices, so the pane list holds only RSI, MACD and ADX.
        QCOMPARE(chart->indicators()->shownPanes(), (QVector<I>{I::Rsi, I::Macd, I::Adx}));
    }
    QCOMPARE(store().value(key(symbol, "RSI")).toBool(), true);
    // Alligator is remembered line by line; its teeth line has a key of its own.
    QCOMPARE(store().value(key(symbol, "AlligatorTeeth")).toBool(), true);

    {
        // A 5-minute chart of the same symbol restores the same choices, since the memory is per
        // symbol, not per timeframe.
        auto chart = makeChart(300, 5);
        ChartIndicators *indicators = chart->indicators();
        // The restored panes come in ADX, MACD, RSI order, not in the order they were switched on
        // in the first chart.
        QCOMPARE(indicators->shownPanes(), (QVector<I>{I::Adx, I::Macd, I::Rsi}));
        for (I id : {I::Rsi, I::Alligator, I::Macd, I::Adx})
            QVERIFY(indicators->action(id)->isChecked());
        QVERIFY(!indicators->action(I::Bollinger)->isChecked());
        // Restored overlays are computed as if just switched on.
        for (int k = 0; k < 3; ++k) {
            QVERIFY(indicators->plottable(I::Alligator, k)->visible());
            // Each of Alligator's three lines holds a point for every bar.
            QCOMPARE(pointsOf(indicators->plottable(I::Alligator, k)).first.size(), 300);
        }
        QCOMPARE(pointsOf(indicators->plottable(I::Rsi, 0)).second, expected(chart.get(), I::Rsi).line(0));
        // Switching MACD off here is saved for the symbol, which the daily chart then shows.
        choose(chart.get(), I::Macd);
    }
    {
        auto chart = makeChart(300, 1440);
        // The daily chart restores only ADX and RSI, without the MACD switched off on the 5-minute
        // chart.
        QCOMPARE(chart->indicators()->shownPanes(), (QVector<I>{I::Adx, I::Rsi}));
    }
    // Another symbol remembers its own.
    ChartManager manager(nullptr);
    SymbolChartWidget other(&manager, QStringLiteral("GBPUSD"), 60);
    QVERIFY(other.indicators()->shownPanes().isEmpty());
    QVERIFY(!other.indicators()->action(I::Alligator)->isChecked());
}

void TestChartIndicators::tooltipShowsTheValueUnderThePointer()
{
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    // Bars 200 to 300 are shown, so bar 250 lies in the middle.
    chart->xAxis->setRange(200, 300);
    // Nothing switched on: no tooltip anywhere.
    chart->replot();
    // The centre of the price rect with no indicator on; the tooltip text is empty.
    moveMouse(chart.get(), chart->axisRect()->rect().center());
    QCOMPARE(indicators->tooltipText(), QString());

    choose(chart.get(), IndicatorId::Rsi);
    choose(chart.get(), IndicatorId::Bollinger);
    choose(chart.get(), IndicatorId::MovingAverage);
    chart->replot();
    const int bar = 250;
    // Pixel column of bar 250, used for every pointer position below.
    const int x = qRound(chart->xAxis->coordToPixel(bar));
    const QCPAxisRect *pane = indicators->pane(IndicatorId::Rsi);

    // In cursor mode nothing covers the candles or the panes.
    moveMouse(chart.get(), QPoint(x, pane->rect().center().y()));
    QCOMPARE(indicators->tooltipText(), QString());
    moveMouse(chart.get(), QPoint(x, chart->axisRect()->rect().center().y()));
    QCOMPARE(indicators->tooltipText(), QString());

    // With the crosshair, in the RSI pane, the RSI value of the bar under the pointer.
    chart->setDrawMode(SymbolChartWidget::CrosshairMode);
    chart->showCrosshair();
    moveMouse(chart.get(), QPoint(x, pane->rect().center().y()));
    const IndicatorResult rsi = expected(chart.get(), IndicatorId::Rsi);
    // RSI's keys start after its warm-up bars, so the bar is found by indexOf rather than used as
    // an index.
    const double value = rsi.line(0).at(rsi.keys.indexOf(bar));
    // The tooltip is the indicator's name, a newline, then "Value:" and the value with up to 6
    // significant digits.
    const QString text = QStringLiteral("RSI\nValue: %1").arg(QString::number(value, 'g', 6));
    QCOMPARE(indicators->tooltipText(), text);
    // QTRY_COMPARE waits for the real tooltip to show the same text.
    QTRY_COMPARE(QToolTip::text(), text);

    // On the prices Bollinger and the Moving Average both qualify; the later one in the order shows.
    moveMouse(chart.get(), QPoint(x, chart->axisRect()->rect().center().y()));
    // The bar is used directly as an index into the moving average's line, which holds only while
    // that line has a point for every bar from bar 0.
    const double average = expected(chart.get(), IndicatorId::MovingAverage).line(0).at(bar);
    QCOMPARE(indicators->tooltipText(),
             QStringLiteral("Moving Average\nValue: %1").arg(QString::number(average, 'g', 6)));
    // With the moving average off, Bollinger is the only overlay left on the prices.
    choose(chart.get(), IndicatorId::MovingAverage);
    moveMouse(chart.get(), QPoint(x, chart->axisRect()->rect().center().y() + 1));
    // Bollinger's third line, index 2, is the value reported at this point.
    const double lower = expected(chart.get(), IndicatorId::Bollinger).line(2).at(bar);
    QCOMPARE(indicators->tooltipText(),
             QStringLiteral("Bollinger\nValue: %1").arg(QString::number(lower, 'g', 6)));

    // Between the plots (the time labels) no line qualifies: the tooltip goes.
    const int gap = (chart->axisRect()->rect().bottom() + pane->rect().top()) / 2;
    moveMouse(chart.get(), QPoint(x, gap));
    QCOMPARE(indicators->tooltipText(), QString());
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestChartIndicators::linesStayLegibleOnTheBackground_data()
{
    // Backgrounds that run from dark to light.
    QTest::addColumn<QColor>("background");
    QTest::newRow("black") << QColor(Qt::black);
    QTest::newRow("white") << QColor(Qt::white);
    QTest::newRow("navy") << QColor(0, 0, 60);
}

// Dark blue on black or yellow on white would vanish: each pen keeps its hue
// but stands out from the chart's background.
void TestChartIndicators::linesStayLegibleOnTheBackground()
{
    QFETCH(QColor, background);
    // No history is needed: plottables and their pens exist without data.
    auto chart = makeChart(0);
    // Setting the background adapts the pen of every indicator line to it.
    chart->setBackgroundColour(background);
    const double backgroundLuminance = relativeLuminance(background);
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        for (int k = 0; k < info.lines.size(); ++k) {
            const QCPAbstractPlottable *plottable = chart->indicators()->plottable(info.id, k);
            if (!plottable)
                continue;
            const QColor pen = plottable->pen().color();
            const double l = relativeLuminance(pen);
            // The contrast of two luminances: black on white gives (1.0 + 0.05) / (0.0 + 0.05) =
            // 21, while equal colours give 1.
            const double ratio =
                (qMax(l, backgroundLuminance) + 0.05) / (qMin(l, backgroundLuminance) + 0.05);
            QVERIFY2(ratio >= 4.4, qPrintable(QString("%1 line %2: %3 on %4, contrast %5")
                                                  .arg(info.menuText)
                                                  .arg(k)
                                                  .arg(pen.name(), background.name())
                                                  .arg(ratio)));
            // Same hue family: the table's colour, lighter or darker.
            const QColor table(info.lines.at(k).colour);
            // A grey has no hue (Qt reports -1 for it), so only saturated table colours are
            // checked for their hue.
            if (table.hslSaturation() > 0) {
                // Hue wraps at 360: 359 against 1 gives a turn of 358, and min(358, 2) = 2 passes.
                const int turn = qAbs(pen.hslHue() - table.hslHue());
                QVERIFY(qMin(turn, 360 - turn) <= 2);
            }
        }
    }
}

// Every indicator switched on, half of them while the bar forms: after each
// tick every drawn line holds exactly what a full computation over the bars
// with the forming bar's prices gives, its point for that bar included (none
// for the four the rules leave without one), with no recompute inside a bar.
void TestChartIndicators::fixedIndicatorsFollowTheFormingBar()
{
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    const QVector<IndicatorInfo> &all = IndicatorCatalog::all();
    // The first half of the catalog goes on before any tick; the rest goes on at tick 7, while a
    // bar is forming.
    for (int j = 0; j < all.size() / 2; ++j)
        choose(chart.get(), all.at(j).id);
    const qint64 newest = bars(300).last().timestamp;
    const double close = chart->barSeries().closes.last();
    std::mt19937_64 random(8);
    std::normal_distribution<double> move(0.0, 3e-4);
    QSignalSpy updated(indicators, &ChartIndicators::updated);
    int formingPoints = 0;
    for (int i = 1; i <= 60; ++i) {
        // Every twentieth tick opens the next hour.
        chart->onTick(tick(newest + (i / 20) * 3600 + i, close + move(random)));
        if (i == 7) {
            for (int j = all.size() / 2; j < all.size(); ++j)
                choose(chart.get(), all.at(j).id);
        }
        // A copy of the bars whose last one takes the forming bar's prices, so the full
        // computation includes the bar still forming.
        BarSeries s = chart->barSeries();
        const FormingBar &f = chart->formingBar();
        s.setLast(f.open(), f.high(), f.low(), f.close());
        const IndicatorBars withForming = IndicatorBars::of(s.keys, s.opens, s.highs, s.lows, s.closes);
        for (const IndicatorInfo &info : all) {
            // Indicators not enabled are skipped; their lines are not expected to follow the
            // ticks.
            if (!indicators->visibility().isEnabled(info.id))
                continue;
            const IndicatorResult full = Indicators::compute(info.id, withForming);
            for (int k = 0; k < full.lineCount(); ++k) {
                const QCPAbstractPlottable *line = indicators->plottable(info.id, k);
                // Lines with no plottable, the NotDrawn ones, are skipped.
                if (!line)
                    continue;
                const auto drawn = pointsOf(line);
                const QString where = QStringLiteral("%1 line %2 tick %3").arg(info.menuText).arg(k).arg(i);
                // Keys and values must equal the full computation exactly, not within a tolerance.
                QVERIFY2(drawn.first == full.keys, qPrintable(where));
                QVERIFY2(drawn.second == full.line(k), qPrintable(where));
                // Counts lines whose last point lies on the forming bar, to show that at least
                // some indicators draw one.
                formingPoints += !full.keys.isEmpty() && full.keys.last() == double(chart->lastIndex());
            }
        }
    }
    // Menu choices and new bars recompute; ticks within a bar do not.
    QCOMPARE(updated.count(), (all.size() - all.size() / 2) + 3);
    QVERIFY(formingPoints > 0);
}

// Two moving averages and a tuned RSI: where they are drawn, their levels, the
// forming bar's points tick by tick against a full recompute, and removal.
void TestChartIndicators::tunedInstancesFollowTheFormingBar()
{
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    // Plottables before any instance, to show at the end what remains after two removals.
    const int plottablesBefore = chart->plottableCount();
    // A refused instance gives id 0, and instanceError names the allowed range, 1 to 300 on this
    // 300-bar chart.
    QCOMPARE(indicators->addInstance("Moving Average", {{"period", 0}}), 0);
    QVERIFY2(indicators->instanceError().contains("from 1 to 300"), qPrintable(indicators->instanceError()));
    QCOMPARE(indicators->addInstance("Moving Average", {{"period", 301}}), 0);
    const int ma20 = indicators->addInstance("Moving Average", {{"period", 20}});
    const int ma50 = indicators->addInstance("Moving Average", {{"period", 50}, {"method", "ema"}});
    const int rsi = indicators->addInstance("RSI", {{"period", 9}, {"levels", QVariantList{25, 75}}});
    QVERIFY(ma20 > 0 && ma50 > 0 && rsi > 0);
    // Three distinct positive ids, one per accepted instance.
    QCOMPARE(QSet<int>({ma20, ma50, rsi}).size(), 3);

    ChartIndicatorInstances *instances = indicators->instances();
    // A moving average instance draws on the prices' right value axis.
    QCOMPARE(instances->graphs(ma20).first()->valueAxis(), chart->yAxis2);
    QCPAxisRect *pane = instances->pane(rsi);
    // The RSI instance gets a pane of its own in the plot layout.
    QVERIFY(pane && chart->plotLayout()->elements(false).contains(pane));
    const QList<QCPItemStraightLine *> levels = instances->levelLines(rsi);
    QCOMPARE(levels.size(), 2);
    // Each level is a straight line at its value, in the order the levels were given.
    QCOMPARE(levels.at(0)->point1->coords().y(), 25.0);
    QCOMPARE(levels.at(1)->point1->coords().y(), 75.0);
    // Both levels in sight, also while the line keeps between them.
    const int wide = indicators->addInstance("RSI", {{"period", 9}, {"levels", QVariantList{1, 99}}});
    QVERIFY(wide > 0);
    chart->replot();
    const QCPRange shown = instances->pane(wide)->axis(QCPAxis::atRight)->range();
    QVERIFY2(shown.lower <= 1.0 && shown.upper >= 99.0,
             qPrintable(QString("%1 to %2").arg(shown.lower).arg(shown.upper)));
    // Two panes on a short chart: their value labels do not run into each other.
    chart->resize(600, 260);
    choose(chart.get(), IndicatorId::Macd);
    // The macro evaluates the lambda again on each try, replotting each time, until no two
    // adjacent tick labels of either pane lie closer than one label's font height, or 2 seconds
    // pass.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            chart->replot();
            for (QCPAxisRect *shortPane : {instances->pane(wide), indicators->pane(IndicatorId::Macd)}) {
                QCPAxis *right = shortPane->axis(QCPAxis::atRight);
                const int label = QFontMetrics(right->tickLabelFont()).height();
                const QVector<double> ticks = right->tickVector();
                for (int i = 1; i < ticks.size(); ++i) {
                    if (qAbs(right->coordToPixel(ticks.at(i)) - right->coordToPixel(ticks.at(i - 1))) < label)
                        return false;
                }
            }
            return true;
        }(),
        2000);
    // MACD is switched off and the size restored before the tick loop.
    choose(chart.get(), IndicatorId::Macd);
    chart->resize(1000, 700);
    QVERIFY(indicators->removeInstance(wide));
    // Told apart from the pane's dotted grid under both window themes' chart colours.
    for (const QList<QColor> &preset : {ChartColour::lightPreset(), ChartColour::darkPreset()}) {
        for (int i = 0; i < ChartColour::Count; ++i)
            chart->setChartColour(ChartColour::Index(i), preset.at(i));
        const QPen grid = pane->axis(QCPAxis::atRight)->grid()->pen();
        for (QCPItemStraightLine *level : instances->levelLines(rsi)) {
            QCOMPARE(level->pen().style(), Qt::DashLine);
            QVERIFY(level->pen().style() != grid.style());
            // Levels keep a contrast of at least 3 with the background and beat the grid's
            // contrast by more than 1, so they stand out from it.
            QVERIFY(ChartColour::contrastRatio(level->pen().color(), preset.at(ChartColour::Background)) >=
                    3.0);
            QVERIFY(ChartColour::contrastRatio(level->pen().color(), preset.at(ChartColour::Background)) >
                    ChartColour::contrastRatio(grid.color(), preset.at(ChartColour::Background)) + 1.0);
        }
    }

    const qint64 newest = bars(300).last().timestamp;
    const double close = chart->barSeries().closes.last();
    std::mt19937_64 random(5);
    std::normal_distribution<double> move(0.0, 3e-4);
    for (int i = 1; i <= 40; ++i) {
        // Every tenth tick opens the next hour.
        const qint64 t = newest + (i / 10) * 3600 + i;
        chart->onTick(tick(t, close + move(random)));
        BarSeries s = chart->barSeries();
        const FormingBar &f = chart->formingBar();
        s.setLast(f.open(), f.high(), f.low(), f.close());
        const IndicatorBars all = IndicatorBars::of(s.keys, s.opens, s.highs, s.lows, s.closes);
        for (int id : {ma20, ma50, rsi}) {
            InstanceLines full;
            const auto *instance = instances->model().find(id);
            // A full computation over the bars with the forming one, using the instance's own kind
            // and parameters.
            InstanceFormulas::compute(instance->kind, instance->parameters, all, full);
            const QVector<QPointF> shown = indicators->instanceValues(id).first();
            QCOMPARE(shown.size(), full[0].keys.size());
            QCOMPARE(shown.last().x(), double(chart->lastIndex()));
            // Relative tolerance: a last value of 50 may differ by up to 1e-9 * 50 = 5e-8; values
            // below 1 are held to 1e-9.
            QVERIFY(qAbs(shown.last().y() - full[0].values.last()) <
                    1e-9 * qMax(1.0, qAbs(full[0].values.last())));
            // The drawn line ends at the same point.
            const auto drawn = pointsOf(instances->graphs(id).first());
            // The drawn graph ends on the same point instanceValues reports.
            QCOMPARE(drawn.first.last(), shown.last().x());
            QCOMPARE(drawn.second.last(), shown.last().y());
        }
    }
    // A period-20 average over 300 bars gives 300 - 19 = 281 points; the bars completed in the
    // loop add to that.
    QVERIFY(indicators->instanceValues(ma20).first().size() > 300 - 19);

    QVERIFY(indicators->removeInstance(rsi));
    // Removing the RSI instance takes its pane out of the layout and empties its values.
    QVERIFY(!chart->plotLayout()->elements(false).contains(pane));
    QVERIFY(indicators->instanceValues(rsi).isEmpty());
    // Two plottables remain beyond the count before, one for each moving average, since both RSI
    // instances are gone.
    QCOMPARE(chart->plottableCount(), plottablesBefore + 2);
    // A second removal of the same id fails.
    QVERIFY(!indicators->removeInstance(rsi));
}

// Saved at once beside the chart's settings, per symbol and timeframe; a
// damaged file is set aside and the visibility memory applies as before.
void TestChartIndicators::instancesAreSavedPerSymbolAndTimeframe()
{
    const QString server = QStringLiteral("Indicators Test");
    // Setting an account gives the charts a chart-settings folder for the instance files.
    m_manager->setAccount(4242, server);
    const QString folder = AccountPaths::chartSettingsFolder(server, 4242);
    QVERIFY(!folder.isEmpty());
    // Starts from an empty folder so no earlier file is restored.
    QDir(folder).removeRecursively();
    const QString path = folder + '/' + IndicatorInstancesFile::fileName(symbol, 60);
    // The file name joins the symbol and the timeframe in minutes.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("EURUSD_60.indicators.json"));

    QVariant saved;
    {
        auto chart = makeChart();
        ChartIndicators *indicators = chart->indicators();
        QVERIFY(indicators->addInstance("Moving Average", {{"period", 50}, {"method", "ema"}}) > 0);
        const int rsi = indicators->addInstance("RSI", {{"period", 9}, {"levels", QVariantList{25, 75}}});
        QVERIFY(rsi > 0);
        QVERIFY(indicators->addInstance("Moving Average", {{"period", 20}}) > 0);
        // The last id is the period-20 average, which is removed again, leaving two instances.
        QVERIFY(indicators->removeInstance(indicators->instanceIds().last()));
        // The fixed RSI goes into the visibility memory, apart from the instances.
        choose(chart.get(), IndicatorId::Rsi);
        saved = indicators->instancesValue();
        QCOMPARE(saved.toList().size(), 2);
        // The file exists while the chart is still open, since every change is saved at once.
        QVERIFY(QFile::exists(path));
    }
    {
        auto chart = makeChart();
        ChartIndicators *indicators = chart->indicators();
        // A new chart of the same symbol and timeframe restores exactly what was saved.
        QCOMPARE(indicators->instancesValue(), saved);
        QVERIFY(indicators->instances()->pane(indicators->instanceIds().last()));
        // Another timeframe has instances of its own: none yet.
        chart->triggerMenuAction(chart->contextMenu()->timeframeAction("H4"));
        QVERIFY(indicators->instanceIds().isEmpty());
        chart->triggerMenuAction(chart->contextMenu()->timeframeAction("H1"));
        QCOMPARE(indicators->instancesValue(), saved);
    }

    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An unterminated JSON array leaves the file unreadable.
    damaged.write("{\"version\": 1, \"instances\": [");
    damaged.close();
    {
        auto chart = makeChart();
        QVERIFY(chart->indicators()->instanceIds().isEmpty());
        // The damaged file costs only the instances: the remembered RSI pane is still shown.
        QVERIFY(chart->indicators()->visibility().isPaneShown(IndicatorId::Rsi));
        QVERIFY(!QFile::exists(path));
        // The damaged file is renamed with a ".damaged" suffix, so it is not read again.
        QVERIFY(QFile::exists(path + ".damaged"));
    }
    // Removes the files and clears the account so later functions run without one.
    QDir(folder).removeRecursively();
    m_manager->setAccount(0, QString());
}

// The menu's "Add" opens the settings dialog; what is out of range stays in
// the dialog with the allowed range, what is right becomes an instance that
// "Indicators on chart" lists and deletes.
void TestChartIndicators::settingsDialogRefusesOutOfRangeAndAdds()
{
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    QAction *addRsi = nullptr;
    // Finds the add entry for RSI by its data; if several matched, the last would be kept.
    for (QAction *action : indicators->addInstanceMenu()->actions()) {
        if (action->data().toString() == "RSI")
            addRsi = action;
    }
    QVERIFY(addRsi);
    addRsi->trigger();
    // Triggering the entry opens the dialog as a child of the chart, filled with RSI's defaults,
    // period 14 and levels "30 70".
    auto *dialog = chart->findChild<IndicatorSettingsDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    auto *period = qobject_cast<QSpinBox *>(dialog->field("period"));
    auto *levels = qobject_cast<QLineEdit *>(dialog->field("levels"));
    QVERIFY(period && levels);
    QCOMPARE(period->value(), 14);
    QCOMPARE(levels->text(), QStringLiteral("30 70"));

    // Each row gives a period, levels text and a fragment the error label must contain: 0 and 301
    // are out of range, "abc" is not a number.
    const struct
    {
        int period;
        const char *levels;
        const char *refusal;
    } wrong[] = {{0, "30 70", "from 1 to 300"}, {301, "30 70", "from 1 to 300"}, {9, "30 abc", "finite"}};
    for (const auto &row : wrong) {
        period->setValue(row.period);
        levels->setText(row.levels);
        // On a refusal OK leaves the dialog open with the error shown, and no instance is created.
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->errorLabel()->isHidden());
        QVERIFY2(dialog->errorLabel()->text().contains(row.refusal),
                 qPrintable(dialog->errorLabel()->text()));
        QVERIFY(indicators->instanceIds().isEmpty());
    }
    period->setValue(9);
    // Levels separated by a comma are accepted too, and are stored as the doubles 25.0 and 75.0.
    levels->setText("25, 75");
    dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(indicators->instanceIds().size(), 1);
    const int id = indicators->instanceIds().first();
    const QVariantMap p = indicators->instances()->model().find(id)->parameters;
    QCOMPARE(p.value("period").toInt(), 9);
    QCOMPARE(p.value("levels").toList(), QVariantList({25.0, 75.0}));
    QCOMPARE(indicators->instances()->levelLines(id).size(), 2);

    indicators->instanceListAction()->trigger();
    auto *list = chart->findChild<ChartIndicatorListDialog *>();
    QVERIFY(list);
    QCOMPARE(list->listWidget()->count(), 1);
    // The list entry shows the kind with its period and price source.
    QCOMPARE(list->listWidget()->item(0)->text(), QStringLiteral("RSI(9, close)"));
    // One click deletes the only instance; with the list empty, the delete button is disabled.
    list->deleteButton()->click();
    QCOMPARE(list->listWidget()->count(), 0);
    QVERIFY(indicators->instanceIds().isEmpty());
    QVERIFY(!list->deleteButton()->isEnabled());
}

void TestChartIndicators::switchedOffIndicatorLeavesNoLabel()
{
    auto chart = makeChart();
    choose(chart.get(), IndicatorId::Rsi);
    QCOMPARE(chart->actionLabel()->text(), QStringLiteral("RSI"));
    choose(chart.get(), IndicatorId::Rsi);
    // Switching off clears the label rather than leaving the last indicator's name.
    QCOMPARE(chart->actionLabel()->text(), QString());
}

// Overlays share the price area: no two of them draw in the same colour.
void TestChartIndicators::overlaysHaveColoursOfTheirOwn()
{
    // Maps each colour to the first overlay found using it; an overlay may reuse a colour among
    // its own lines.
    QMap<QRgb, QString> owner;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        if (info.ownPane)
            continue;
        for (const IndicatorLineInfo &line : info.lines) {
            const QRgb colour = QColor(line.colour).rgb();
            if (owner.contains(colour) && owner.value(colour) != info.menuText)
                QFAIL(qPrintable(info.menuText + " shares its colour with " + owner.value(colour)));
            owner.insert(colour, info.menuText);
        }
    }
}

// Colour, width and style per line: chosen in the dialog (the colour through
// its chooser), drawn, saved in the chart's file, shown again when a double
// click on the line reopens the dialog, restored with the chart; a file from
// before line styles loads with the default colours.
void TestChartIndicators::lineStylesAreDrawnSavedAndReopened()
{
    const QString server = QStringLiteral("Indicators Test");
    m_manager->setAccount(4242, server);
    const QString folder = AccountPaths::chartSettingsFolder(server, 4242);
    QDir(folder).removeRecursively();
    const QString path = folder + '/' + IndicatorInstancesFile::fileName(symbol, 60);
    const QString kind = QStringLiteral("Stochastic Oscillator");
    // The colour chosen for the second line and expected back from the file.
    const QColor orange(0xff, 0x88, 0x00);
    {
        auto chart = makeChart();
        ChartIndicators *indicators = chart->indicators();
        QVERIFY(addAction(indicators, kind));
        addAction(indicators, kind)->trigger();
        IndicatorSettingsDialog *dialog = shownDialog(chart.get());
        QVERIFY(dialog);
        // %D, the second line.
        auto *colour = dialog->findChild<QPushButton *>("colour1");
        auto *width = dialog->findChild<QSpinBox *>("width1");
        auto *style = dialog->findChild<QComboBox *>("style1");
        QVERIFY(colour && width && style);
        QCOMPARE(width->value(), 1);
        QCOMPARE(style->currentText(), QStringLiteral("Solid"));
        // The colour button opens the dialog's colour chooser; accepting it applies the chosen
        // colour.
        colour->click();
        QColorDialog *chooser = dialog->colourDialog();
        QVERIFY(chooser && chooser->isVisible());
        chooser->setCurrentColor(orange);
        chooser->accept();
        width->setValue(3);
        style->setCurrentIndex(style->findText("Dash"));
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(indicators->instanceIds().size(), 1);
        const int id = indicators->instanceIds().first();
        const QList<QCPGraph *> graphs = indicators->instances()->graphs(id);
        // A default colour is kept legible on the background; a chosen one is drawn as chosen.
        const QColor background = chart->chartColours().at(ChartColour::Background);
        QCOMPARE(graphs.at(0)->pen().color(),
                 ChartColour::legible(QColor::fromRgb(IndicatorParameters::lineColour(kind, 0)), background));
        QCOMPARE(graphs.at(0)->pen().style(), Qt::SolidLine);
        QCOMPARE(graphs.at(1)->pen().color(), orange);
        QCOMPARE(graphs.at(1)->pen().widthF(), 3.0);
        QCOMPARE(graphs.at(1)->pen().style(), Qt::DashLine);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        const QJsonObject pen =
            saved.value("instances").toArray().at(0).toObject().value("lines").toArray().at(1).toObject();
        // The colour is saved as its lowercase hex name and the style as a lowercase word.
        QCOMPARE(pen, QJsonObject({{"colour", "#ff8800"}, {"width", 3}, {"style", "dash"}}));

        chart->replot();
        // A pixel on the %D line at the middle of the visible time, which must fall inside the
        // instance's pane.
        const QPoint on = pointOn(graphs.at(1));
        QVERIFY(indicators->instances()->pane(id)->rect().contains(on));
        // A double click there reopens the dialog filled with the saved width and style.
        sendMouse(chart.get(), QEvent::MouseButtonDblClick, on, Qt::LeftButton);
        dialog = shownDialog(chart.get());
        QVERIFY(dialog);
        style = dialog->findChild<QComboBox *>("style1");
        QCOMPARE(style->currentText(), QStringLiteral("Dash"));
        QCOMPARE(dialog->findChild<QSpinBox *>("width1")->value(), 3);
        style->setCurrentIndex(style->findText("Dot"));
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        // OK applies the dotted style and keeps the chosen orange.
        QCOMPARE(graphs.at(1)->pen().style(), Qt::DotLine);
        QCOMPARE(graphs.at(1)->pen().color(), orange);
    }
    {
        // A new chart restores the line's colour, width and style from the file.
        auto chart = makeChart();
        ChartIndicators *indicators = chart->indicators();
        QCOMPARE(indicators->instanceIds().size(), 1);
        const QPen pen = indicators->instances()->graphs(indicators->instanceIds().first()).at(1)->pen();
        QCOMPARE(pen.color(), orange);
        QCOMPARE(pen.widthF(), 3.0);
        QCOMPARE(pen.style(), Qt::DotLine);
    }

    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A file whose entry has parameters but no "lines" array still loads.
    old.write(R"({"version": 1, "instances": [{"kind": "RSI", "parameters": {"period": 9}}]})");
    old.close();
    {
        auto chart = makeChart();
        ChartIndicators *indicators = chart->indicators();
        QCOMPARE(indicators->instanceIds().size(), 1);
        const QPen pen = indicators->instances()->graphs(indicators->instanceIds().first()).at(0)->pen();
        // Without saved pens, each line falls back to its legible default colour, width 1 and a
        // solid style.
        QCOMPARE(pen.color(), ChartColour::legible(QColor::fromRgb(IndicatorParameters::lineColour("RSI", 0)),
                                                   chart->chartColours().at(ChartColour::Background)));
        QCOMPARE(pen.widthF(), 1.0);
        QCOMPARE(pen.style(), Qt::SolidLine);
    }
    QDir(folder).removeRecursively();
    m_manager->setAccount(0, QString());
}

// "Settings…" beside a fixed indicator's check tunes it: an instance of its
// kind takes its place on this chart, and the check shows or hides it. The
// memory per symbol goes on as before; another timeframe has the fixed one;
// deleting the tuned instance brings the fixed one back.
void TestChartIndicators::fixedIndicatorIsTunedFromItsMenuRow()
{
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    ChartIndicatorInstances *instances = indicators->instances();
    QMenu *menu = chart->contextMenu()->indicatorsMenu();
    // The indicators menu holds a row widget named after the indicator, with a check box and a
    // settings button.
    QWidget *row = menu->findChild<QWidget *>("RSI");
    QVERIFY(row);
    auto *check = row->findChild<QCheckBox *>();
    QToolButton *settings = nullptr;
    for (QToolButton *button : row->findChildren<QToolButton *>()) {
        if (button->text() == QStringLiteral("Settings…"))
            settings = button;
    }
    QVERIFY(check && settings);
    QCOMPARE(check->text(), QStringLiteral("RSI"));
    QVERIFY(!check->isChecked());

    settings->click();
    IndicatorSettingsDialog *dialog = shownDialog(chart.get());
    QVERIFY(dialog);
    // The dialog opens for the fixed indicator's kind, with its default period 14.
    QCOMPARE(dialog->kind(), QStringLiteral("RSI"));
    auto *period = qobject_cast<QSpinBox *>(dialog->field("period"));
    QCOMPARE(period->value(), 14);
    period->setValue(9);
    dialog->findChild<QSpinBox *>("width0")->setValue(2);
    dialog->buttons()->button(QDialogButtonBox::Ok)->click();

    // tuningOf gives the instance that tunes the fixed RSI, id 0 if there were none.
    const int tuned = instances->tuningOf("RSI");
    QVERIFY(tuned > 0);
    QCOMPARE(instances->model().find(tuned)->parameters.value("period").toInt(), 9);
    QVERIFY(check->isChecked());
    QVERIFY(indicators->action(IndicatorId::Rsi)->isChecked());
    // Tuning also switches the indicator on in the visibility memory for the symbol.
    QCOMPARE(store().value(key(symbol, "RSI")).toBool(), true);
    QCPLayoutGrid *layout = chart->plotLayout();
    // The tuned instance's pane takes the fixed pane's place in the layout.
    QVERIFY(!layout->elements(false).contains(indicators->pane(IndicatorId::Rsi)));
    QVERIFY(layout->elements(false).contains(instances->pane(tuned)));
    QCOMPARE(instances->graphs(tuned).first()->pen().widthF(), 2.0);
    // The saved instance is marked as tuning a fixed indicator.
    QVERIFY(indicators->instancesValue().toList().first().toMap().value("tunesFixed").toBool());

    // The check follows the tuned one; its settings are the instance's now.
    check->click();
    QVERIFY(!indicators->visibility().isChecked(IndicatorId::Rsi));
    QVERIFY(!instances->isShown(tuned));
    QVERIFY(!layout->elements(false).contains(instances->pane(tuned)));
    QVERIFY(!layout->elements(false).contains(indicators->pane(IndicatorId::Rsi)));
    check->click();
    QVERIFY(instances->isShown(tuned));
    QVERIFY(layout->elements(false).contains(instances->pane(tuned)));
    // Both default RSI levels come back visible with the pane.
    QCOMPARE(instances->levelLines(tuned).size(), 2);
    for (QCPItemStraightLine *level : instances->levelLines(tuned))
        QVERIFY(level->visible());
    // Its title in the chart's axis colour, not the library's black on a black chart.
    const QColor axis = chart->chartColours().at(ChartColour::Axis);
    // The pane's tick labels take the chart's axis colour.
    QCOMPARE(instances->pane(tuned)->axis(QCPAxis::atRight)->tickLabelColor(), axis);
    settings->click();
    dialog = shownDialog(chart.get());
    QVERIFY(dialog);
    // The settings button now edits the instance, so the dialog shows period 9; rejecting it adds
    // nothing.
    QCOMPARE(qobject_cast<QSpinBox *>(dialog->field("period"))->value(), 9);
    dialog->reject();
    QCOMPARE(instances->model().ids().size(), 1);

    {
        // A timeframe never tuned shows the fixed one, as remembered.
        auto other = makeChart(300, 240);
        QVERIFY(other->indicators()->instanceIds().isEmpty());
        QCOMPARE(other->indicators()->shownPanes(), QVector<IndicatorId>{IndicatorId::Rsi});
    }

    // Deleted from "Indicators on chart": the fixed one is back with its points.
    indicators->instanceListAction()->trigger();
    auto *list = chart->findChild<ChartIndicatorListDialog *>();
    QVERIFY(list);
    // Deleting the tuned instance brings back the fixed pane, with points computed over the
    // current bars.
    list->deleteButton()->click();
    QVERIFY(indicators->instanceIds().isEmpty());
    QVERIFY(layout->elements(false).contains(indicators->pane(IndicatorId::Rsi)));
    QCOMPARE(pointsOf(indicators->plottable(IndicatorId::Rsi, 0)).second,
             expected(chart.get(), IndicatorId::Rsi).line(0));
    list->close();
}

// A double click on a fixed indicator's line, and the context menu over an
// indicator pane, open that indicator's settings.
void TestChartIndicators::settingsOpenFromALineAndFromAPaneMenu()
{
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    // One overlay and one pane indicator, so both ways of opening settings can be tried.
    choose(chart.get(), IndicatorId::MovingAverage);
    choose(chart.get(), IndicatorId::Macd);
    chart->replot();

    auto *average = qobject_cast<QCPGraph *>(indicators->plottable(IndicatorId::MovingAverage, 0));
    QVERIFY(average);
    // A double click on the moving average's line opens the settings of its kind.
    sendMouse(chart.get(), QEvent::MouseButtonDblClick, pointOn(average), Qt::LeftButton);
    IndicatorSettingsDialog *dialog = shownDialog(chart.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->kind(), QStringLiteral("Moving Average"));
    dialog->reject();

    ChartContextMenu *menu = chart->contextMenu();
    // The pane settings entry, which the context menu is expected to contain and show only over an
    // indicator pane.
    QAction *entry = indicators->paneSettingsAction();
    const QPoint inPane = indicators->pane(IndicatorId::Macd)->rect().center();
    // A right press and release in the MACD pane; QTRY_VERIFY waits for the menu to appear.
    sendMouse(chart.get(), QEvent::MouseButtonPress, inPane, Qt::RightButton);
    sendMouse(chart.get(), QEvent::MouseButtonRelease, inPane, Qt::RightButton);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(menu->actions().contains(entry));
    QVERIFY(entry->isVisible());
    // The entry's text names the pane's indicator.
    QCOMPARE(entry->text(), QStringLiteral("MACD settings…"));
    entry->trigger();
    // The menu is hidden after the entry has run, before the dialog is looked up.
    menu->hide();
    dialog = shownDialog(chart.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->kind(), QStringLiteral("MACD"));
    dialog->reject();

    // Over the prices there is no pane to tune.
    const QPoint onPrices = chart->axisRect()->rect().center();
    sendMouse(chart.get(), QEvent::MouseButtonPress, onPrices, Qt::RightButton);
    sendMouse(chart.get(), QEvent::MouseButtonRelease, onPrices, Qt::RightButton);
    QTRY_VERIFY(menu->isVisible());
    // Over the prices the menu opens without the pane settings entry.
    QVERIFY(!entry->isVisible());
    menu->hide();
}

void TestChartIndicators::dialogShowsTheAllowedRange_data()
{
    // Each row: the indicator kind, the dialog field to set, the value given and a fragment of the
    // expected refusal.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("period 0") << "Moving Average"
                              << "period" << QVariant(0) << "from 1 to 300";
    QTest::newRow("period above the bars") << "Envelopes"
                                           << "period" << QVariant(301) << "from 1 to 300";
    QTest::newRow("%K above the bars") << "Stochastic Oscillator"
                                       << "k" << QVariant(1000) << "from 1 to 300";
    QTest::newRow("negative deviation") << "Bollinger"
                                        << "deviation" << QVariant(-0.5) << "from 0 to 100";
    QTest::newRow("level not a number") << "RSI"
                                        << "levels" << QVariant("30 nan") << "finite";
    QTest::newRow("level infinite") << "Money Flow Index"
                                    << "levels" << QVariant("inf 80") << "finite";
    QTest::newRow("level not numeric") << "DeMarker"
                                       << "levels" << QVariant("0.3 high") << "finite";
}

// What is out of bounds stays in the dialog, which names the allowed range.
void TestChartIndicators::dialogShowsTheAllowedRange()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, refusal);
    auto chart = makeChart();
    ChartIndicators *indicators = chart->indicators();
    // Opens the add dialog for the kind directly, without going through the menu.
    indicators->openAddInstance(kind);
    IndicatorSettingsDialog *dialog = shownDialog(chart.get());
    QVERIFY(dialog);
    QWidget *widget = dialog->field(field);
    // The value is set according to the field's widget type: a whole-number spin box, a real one
    // for the deviation, or a line edit for the levels.
    if (auto *spin = qobject_cast<QSpinBox *>(widget))
        spin->setValue(value.toInt());
    else if (auto *real = qobject_cast<QDoubleSpinBox *>(widget))
        real->setValue(value.toDouble());
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(value.toString());
    else
        QFAIL("no such field");
    dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->errorLabel()->isHidden());
    QVERIFY2(dialog->errorLabel()->text().contains(refusal), qPrintable(dialog->errorLabel()->text()));
    QVERIFY(indicators->instanceIds().isEmpty());
    // Rejecting closes the refused dialog without adding anything.
    dialog->reject();
}

// Generates main() for the test object; the moc output is included here because the QObject class
// is declared in this .cpp.
QTEST_MAIN(TestChartIndicators)
#include "TestChartIndicators.moc"

// Horizontal and trend lines drawn with the mouse in a tuned instance's pane
// belong to the instance: saved beside its parameters, back after a restart,
// selected and deleted by click and key, undone and redone, gone with the
// instance. A fixed indicator's pane refuses
// them with a notice.
void TestChartIndicators::linesDrawnInATunedPaneAreKeptWithIt()
{
    using PaneObject = IndicatorInstances::PaneObject;
    // A server name of its own, so the chart-settings folder differs from the other functions'
    // folder.
    const QString server = QStringLiteral("Pane Lines Test");
    m_manager->setAccount(4242, server);
    const QString folder = AccountPaths::chartSettingsFolder(server, 4242);
    QVERIFY(!folder.isEmpty());
    QDir(folder).removeRecursively();
    const QString path = folder + '/' + IndicatorInstancesFile::fileName(symbol, 60);
    // Converts a bar index and an indicator value into a pixel through the pane's own axes.
    const auto pixel = [](const QCPAxisRect *pane, double key, double value) {
        return QPointF(pane->axis(QCPAxis::atBottom)->coordToPixel(key),
                       pane->axis(QCPAxis::atRight)->coordToPixel(value))
            .toPoint();
    };
    // The reverse of pixel: the bar index and value under a pixel of the pane.
    const auto at = [](const QCPAxisRect *pane, QPoint pos) {
        return QPointF(pane->axis(QCPAxis::atBottom)->pixelToCoord(pos.x()),
                       pane->axis(QCPAxis::atRight)->pixelToCoord(pos.y()));
    };

    QVector<PaneObject> drawn;
    {
        auto chart = makeChart();
        ChartIndicators *indicators = chart->indicators();
        ChartIndicatorInstances *instances = indicators->instances();
        const int rsi = indicators->addInstance("RSI", {{"period", 9}});
        QVERIFY(rsi > 0);
        // Bars 200 to 300 are shown, so bars 205 to 280 used below lie in view.
        chart->xAxis->setRange(200, 300);
        chart->replot();
        const QCPAxisRect *pane = instances->pane(rsi);
        QVERIFY(pane && pane->rect().height() > 20);
        const double top = pane->axis(QCPAxis::atRight)->range().upper;
        const double bottom = pane->axis(QCPAxis::atRight)->range().lower;
        // Values at 80% and 20% of the pane's value range, e.g. a range of 20 to 80 gives high 68
        // and low 32.
        const double high = bottom + (top - bottom) * 0.8;
        const double low = bottom + (top - bottom) * 0.2;

        chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
        const QPoint level = pixel(pane, 240, high);
        sendMouse(chart.get(), QEvent::MouseButtonPress, level, Qt::LeftButton);
        sendMouse(chart.get(), QEvent::MouseButtonRelease, level, Qt::LeftButton);
        // One click places the horizontal line, and the chart drops back to cursor mode.
        QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));

        chart->setDrawMode(SymbolChartWidget::TrendLineMode);
        const QPoint from = pixel(pane, 220, low);
        const QPoint to = pixel(pane, 260, high);
        sendMouse(chart.get(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The drag carries the left button as held, which the trend line needs between press and
        // release.
        QMouseEvent drag(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(chart.get(), &drag);
        sendMouse(chart.get(), QEvent::MouseButtonRelease, to, Qt::LeftButton);

        // The pane's objects in the order drawn: the horizontal line first, the trend line second.
        drawn = instances->objects(rsi);
        QCOMPARE(drawn.size(), 2);
        QCOMPARE(drawn.at(0).kind, PaneObject::Horizontal);
        // Pixels are whole numbers, so the stored value is compared with the value under the
        // pixel, not with high itself.
        QCOMPARE(drawn.at(0).points.at(0).y(), at(pane, level).y());
        QCOMPARE(drawn.at(1).kind, PaneObject::Trend);
        // Kept by the times of their bars, at the values under the pointer.
        QCOMPARE(drawn.at(1).points.at(0), QPointF(chart->timeline().timeAt(220), at(pane, from).y()));
        QCOMPARE(drawn.at(1).points.at(1), QPointF(chart->timeline().timeAt(260), at(pane, to).y()));
        QCOMPARE(instances->objectItems(rsi).size(), 2);
        // Each drawn item is clipped to the instance's pane.
        for (QCPAbstractItem *item : instances->objectItems(rsi))
            QCOMPARE(item->clipAxisRect(), pane);
        // Nothing went onto the prices.
        QVERIFY(chart->drawingTools()->objects(60).isEmpty());

        // Undo takes the trend line away and redo brings it back, saved each time.
        QUndoStack *undo = chart->drawingTools()->undoStack();
        undo->undo();
        QCOMPARE(instances->objects(rsi), drawn.mid(0, 1));
        QCOMPARE(instances->objectItems(rsi).size(), 1);
        undo->redo();
        QCOMPARE(instances->objects(rsi), drawn);

        // A click on the horizontal line selects it, Delete removes it, undo brings it back.
        const QPoint onLevel = pixel(pane, 280, drawn.at(0).points.at(0).y());
        sendMouse(chart.get(), QEvent::MouseButtonPress, onLevel, Qt::LeftButton);
        sendMouse(chart.get(), QEvent::MouseButtonRelease, onLevel, Qt::LeftButton);
        int selected = -1;
        // selectedObject gives the instance id and writes the object's index; 0 means nothing is
        // selected, and a null pointer skips the index.
        QCOMPARE(instances->selectedObject(&selected), rsi);
        QCOMPARE(selected, 0);
        QVERIFY(instances->objectItems(rsi).at(0)->selected());
        QTest::keyClick(chart.get(), Qt::Key_Delete);
        QCOMPARE(instances->objects(rsi), drawn.mid(1));
        QCOMPARE(instances->selectedObject(nullptr), 0);
        undo->undo();
        QCOMPARE(instances->objects(rsi), drawn);
        // A click on nothing in the pane selects nothing, and Delete leaves the lines.
        const QPoint empty = pixel(pane, 205, (top + bottom) / 2);
        sendMouse(chart.get(), QEvent::MouseButtonPress, empty, Qt::LeftButton);
        sendMouse(chart.get(), QEvent::MouseButtonRelease, empty, Qt::LeftButton);
        QCOMPARE(instances->selectedObject(nullptr), 0);
        QTest::keyClick(chart.get(), Qt::Key_Delete);
        QCOMPARE(instances->objects(rsi), drawn);

        // A fixed indicator's pane draws nothing and says why.
        choose(chart.get(), IndicatorId::Macd);
        chart->replot();
        const QCPAxisRect *fixed = indicators->pane(IndicatorId::Macd);
        QVERIFY(fixed && fixed->visible() && fixed->rect().height() > 20);
        chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
        // In horizontal line mode a click in the fixed MACD pane draws nothing, neither on the
        // prices nor in the instance.
        sendMouse(chart.get(), QEvent::MouseButtonPress, fixed->rect().center(), Qt::LeftButton);
        sendMouse(chart.get(), QEvent::MouseButtonRelease, fixed->rect().center(), Qt::LeftButton);
        QVERIFY(chart->drawingTools()->objects(60).isEmpty());
        QCOMPARE(instances->objects(rsi), drawn);
        QCOMPARE(chart->oneClickPanel()->noticeText(),
                 QStringLiteral("Lines can be drawn in the panes of tuned indicators only."));
        choose(chart.get(), IndicatorId::Macd);
    }

    // On disk beside the parameters, which keep only their own keys.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read after the chart is destroyed; the entry keeps its drawn objects beside its parameters,
    // not inside them.
    const QJsonObject entry = QJsonDocument::fromJson(file.readAll())["instances"][0].toObject();
    file.close();
    QCOMPARE(entry["kind"].toString(), QStringLiteral("RSI"));
    QVERIFY(!entry["parameters"].toObject().contains("objects"));
    QCOMPARE(entry["objects"].toArray().size(), 2);

    {
        auto chart = makeChart();
        ChartIndicators *indicators = chart->indicators();
        ChartIndicatorInstances *instances = indicators->instances();
        QCOMPARE(indicators->instanceIds().size(), 1);
        const int rsi = indicators->instanceIds().first();
        QCOMPARE(instances->objects(rsi), drawn);
        const QList<QCPAbstractItem *> items = instances->objectItems(rsi);
        QCOMPARE(items.size(), 2);
        auto *trend = dynamic_cast<QCPItemLine *>(items.at(1));
        QVERIFY(trend);
        // Saved as times, the trend points come back on the same bars, 220 and 260.
        QCOMPARE(trend->start->coords().x(), 220.0);
        QCOMPARE(trend->end->coords().x(), 260.0);
        QCOMPARE(trend->clipAxisRect(), instances->pane(rsi));

        // Gone with the instance, from the chart and from the file.
        // The two lines, the pane's title and its level lines.
        const int itemsGoing = 2 + 1 + instances->levelLines(rsi).size();
        const int itemsBefore = chart->itemCount();
        QVERIFY(indicators->removeInstance(rsi));
        // Removal takes all of the instance's items off the chart.
        QCOMPARE(chart->itemCount(), itemsBefore - itemsGoing);
        QVERIFY(instances->objects(rsi).isEmpty());
        QVariant saved;
        // The file still reads as valid and now holds no instances.
        QCOMPARE(IndicatorInstancesFile::read(folder, IndicatorInstancesFile::fileName(symbol, 60), &saved),
                 IndicatorInstancesFile::Read);
        QVERIFY(saved.toList().isEmpty());
    }
    // Removes the files and clears the account for the functions that follow.
    QDir(folder).removeRecursively();
    m_manager->setAccount(0, QString());
}
