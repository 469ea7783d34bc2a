// Drawings on a chart of 100,000 bars, offscreen at 1600 x 900.
//   move_object:  one mouse move of a drag that moves a selected trend line,
//                 everything the chart does for it (the newest 125 bars in view,
//                 or all of them).
//   full_redraw:  a whole replot of the chart with no drawings and with 500
//                 trend lines, the newest 125 bars in view.
#include "chart/ChartDrawingTools.h"
#include "chart/ChartManager.h"
#include "chart/SymbolChartWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Builds two charts over the same generated hourly history, one bare and one carrying 500 trend
// lines drawn through synthetic mouse events, and times a drag of one selected line and whole
// replots on them. Every case reads g_charts, so buildCharts must run once, after QApplication
// exists and before the benchmarks start. The move cases draw their own line on the bare chart,
// grab it, move it once per iteration, then release and delete it.
constexpr int barCount = 100000;
constexpr int viewBars = 125;
// Rounds down to a whole hour: 1400000000 / 3600 is 388888 in integers, times 3600 gives
// 1399996800.
constexpr qint64 firstBarTime = 1400000000 / 3600 * 3600;
const QSize plotSize(1600, 900);

QVector<CandleStick> history()
{
    QVector<CandleStick> bars;
    bars.reserve(barCount);
    double price = 1.1;
    quint32 state = 20251028;
    // Linear congruential generator with a fixed seed, so every run builds the same history; the
    // top 24 bits of the state, over 2^24, minus 0.5 give a value in [-0.5, 0.5).
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 24) - 0.5;
    };
    for (int i = 0; i < barCount; ++i) {
        const double open = price;
        // Each close moves at most 0.001 from its open and never falls below 0.5; the high and low
        // then reach 0 to 0.0005 beyond the body, since next() + 0.5 lies in [0, 1).
        price = qMax(0.5, price + 0.002 * next());
        bars.append(CandleStick(firstBarTime + qint64(i) * 3600, open,
                                qMax(open, price) + 0.0005 * (next() + 0.5),
                                qMin(open, price) - 0.0005 * (next() + 0.5), price));
    }
    return bars;
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // sendEvent delivers synchronously, so the chart has fully handled the event when this
    // returns.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

struct Charts
{
    std::unique_ptr<ChartManager> manager;
    std::unique_ptr<SymbolChartWidget> plain;
    std::unique_ptr<SymbolChartWidget> drawn;
};

Charts *g_charts = nullptr;

std::unique_ptr<SymbolChartWidget> makeChart(const QVector<CandleStick> &bars)
{
    auto chart = std::make_unique<SymbolChartWidget>(g_charts->manager.get(), QStringLiteral("EURUSD"), 60);
    chart->resize(plotSize);
    chart->setCandleStickData(bars);
    chart->show();
    // Shows the newest bars: 99875 to 100000.
    chart->xAxis->setRange(barCount - viewBars, barCount);
    chart->replot();
    return chart;
}

void drawTrendLine(SymbolChartWidget *chart, QPoint from, QPoint to)
{
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    sendMouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void buildCharts()
{
    g_charts = new Charts;
    const QVector<CandleStick> bars = history();
    // The manager must exist before makeChart, which hands it to each chart.
    g_charts->manager = std::make_unique<ChartManager>(nullptr);
    g_charts->plain = makeChart(bars);
    g_charts->drawn = makeChart(bars);
    for (int i = 0; i < 500; ++i)
        drawTrendLine(g_charts->drawn.get(), QPoint(100 + i * 2, 700 - i % 300),
                      QPoint(600 + i * 2, 200 + i % 300));
    g_charts->drawn->replot();
    // Flushes queued events so none are left to land inside a timed loop.
    QCoreApplication::processEvents();
}

void moveObject(benchmark::State &state, double viewLower)
{
    SymbolChartWidget *chart = g_charts->plain.get();
    // The view spans viewLower to barCount, so 0 puts all 100,000 bars in view.
    chart->xAxis->setRange(viewLower, barCount);
    chart->replot();
    drawTrendLine(chart, QPoint(400, 600), QPoint(1000, 300));
    chart->replot();
    chart->onDrawTimer();
    // The midpoint of the line drawn from (400,600) to (1000,300), so the press should select it.
    const QPoint grip(700, 450);
    sendMouse(chart, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    if (!chart->drawingTools()->selectedObject()) {
        state.SkipWithError("the line was not picked up");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // Offsets stay within x -20..19 and y -15..14 of the grip; the pair repeats every 120
        // moves.
        const QPoint to = grip + QPoint((i % 40) - 20, (i % 30) - 15);
        sendMouse(chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        ++i;
    }
    sendMouse(chart, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    // Checked after the release, so a drag that queued a whole replot fails the case.
    if (chart->replotPending())
        state.SkipWithError("a move asked for a whole redraw");
    chart->drawingTools()->deleteObject(chart->drawingTools()->selectedObject());
}

void BM_MoveObject_NewestBars(benchmark::State &state)
{
    moveObject(state, barCount - viewBars);
}

void BM_MoveObject_AllBars(benchmark::State &state)
{
    moveObject(state, 0);
}

// rpQueuedRefresh replots at once but queues the widget repaint.
void BM_FullRedraw_NoObjects(benchmark::State &state)
{
    for (auto _ : state)
        g_charts->plain->replot(QCustomPlot::rpQueuedRefresh);
}

void BM_FullRedraw_500Objects(benchmark::State &state)
{
    // Counts the objects held under the 60 passed to makeChart.
    if (g_charts->drawn->drawingTools()->objects(60).size() != 500)
        state.SkipWithError("the 500 lines were not drawn");
    for (auto _ : state)
        g_charts->drawn->replot(QCustomPlot::rpQueuedRefresh);
}

BENCHMARK(BM_MoveObject_NewestBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveObject_AllBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw_NoObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw_500Objects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The object counter lives in the settings store: kept in a folder of the run's own.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QFont font = QApplication::font();
    // A fixed point size keeps text layout independent of the desktop's default font.
    font.setPointSize(10);
    QApplication::setFont(font);
    buildCharts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_charts;
    return 0;
}
