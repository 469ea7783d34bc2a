// Drawing 100,000 bars offscreen at 1600 x 900: a bare QCustomPlot with one
// financial plottable beside the chart widget, side by side in one run.
//   live_tick:   the newest 125 bars in view; one tick updates the last candle, then a replot
//                (for the chart also its own path: onTick and its redraw timer's work).
//   whole_range: all 100,000 bars in view; a replot.
//   pan_step:    the view moved by one bar and the prices fitted to it, then a replot.
//   to_window:   a live tick through the chart's own path and onto the window, against
//                putting the finished buffers on the window with nothing redrawn.
// Both widgets replot the same way: every layer drawn into its buffer, the
// widget repaint left to the event loop (rpQueuedRefresh), as the chart's
// redraw timer does.
// At the end the ratio chart / bare of each case is printed, by real time and
// by CPU time (the steadier figure on a busy machine).
#include "chart/ChartManager.h"
#include "chart/SymbolChartWidget.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int barCount = 100000;
constexpr int viewBars = 125;
constexpr qint64 firstBarTime = 1400000000 / 3600 * 3600;
const QSize plotSize(1600, 900);

QVector<CandleStick> history()
{
    QVector<CandleStick> bars;
    bars.reserve(barCount);
    // A seeded random walk, as prices move: each step up to 10 points either way.
    double price = 1.1;
    quint32 state = 20251028;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 24) - 0.5;
    };
    for (int i = 0; i < barCount; ++i) {
        const double open = price;
        price = qMax(0.5, price + 0.002 * next());
        bars.append(CandleStick(firstBarTime + qint64(i) * 3600, open,
                                qMax(open, price) + 0.0005 * (next() + 0.5),
                                qMin(open, price) - 0.0005 * (next() + 0.5), price));
    }
    return bars;
}

struct Plots
{
    std::unique_ptr<QCustomPlot> bare;
    QCPFinancial *bareCandles = nullptr;
    std::unique_ptr<ChartManager> manager;
    std::unique_ptr<SymbolChartWidget> chart;
    CandleStick newest;
};

Plots *g_plots = nullptr;

void buildPlots()
{
    g_plots = new Plots;
    const QVector<CandleStick> bars = history();
    g_plots->newest = bars.last();

    g_plots->bare = std::make_unique<QCustomPlot>();
    QCustomPlot *bare = g_plots->bare.get();
    bare->resize(plotSize);
    g_plots->bareCandles = new QCPFinancial(bare->xAxis, bare->yAxis);
    QVector<QCPFinancialData> data;
    data.reserve(bars.size());
    for (int i = 0; i < bars.size(); ++i)
        data.append(QCPFinancialData(i, bars[i].open, bars[i].high, bars[i].low, bars[i].close));
    g_plots->bareCandles->data()->set(data, true);
    g_plots->bareCandles->setChartStyle(QCPFinancial::csCandlestick);
    g_plots->bareCandles->setWidth(0.6);
    g_plots->bareCandles->setTwoColored(true);
    bare->show();

    g_plots->manager = std::make_unique<ChartManager>(nullptr);
    g_plots->chart =
        std::make_unique<SymbolChartWidget>(g_plots->manager.get(), QStringLiteral("EURUSD"), 60);
    g_plots->chart->resize(plotSize);
    g_plots->chart->setCandleStickData(bars);
    g_plots->chart->show();
    QCoreApplication::processEvents();
}

void showNewestBars()
{
    QCustomPlot *bare = g_plots->bare.get();
    bare->xAxis->setRange(barCount - viewBars, barCount);
    bool found = false;
    bare->yAxis->setRange(
        g_plots->bareCandles->getValueRange(found, QCP::sdBoth, QCPRange(barCount - viewBars, barCount)));
    g_plots->chart->xAxis->setRange(barCount - viewBars, barCount);
}

void showEverything()
{
    g_plots->bare->xAxis->setRange(0, barCount);
    g_plots->bare->yAxis->rescale();
    g_plots->chart->xAxis->setRange(0, barCount);
}

// A bid inside the newest bar's range, moving a little every tick.
double bidFor(qint64 i)
{
    const CandleStick &bar = g_plots->newest;
    return bar.low + (bar.high - bar.low) * (0.5 + 0.4 * std::sin(double(i) * 0.1));
}

void BM_LiveTick_BarePlot(benchmark::State &state)
{
    showNewestBars();
    QCustomPlot *bare = g_plots->bare.get();
    qint64 i = 0;
    for (auto _ : state) {
        QCPFinancialData &last = *(g_plots->bareCandles->data()->end() - 1);
        const double bid = bidFor(i++);
        last.high = qMax(last.high, bid);
        last.low = qMin(last.low, bid);
        last.close = bid;
        bare->replot(QCustomPlot::rpQueuedRefresh);
    }
}

void BM_LiveTick_SymbolChart(benchmark::State &state)
{
    showNewestBars();
    SymbolChartWidget *chart = g_plots->chart.get();
    TickData tick;
    tick.symbol = QStringLiteral("EURUSD");
    tick.digits = 5;
    tick.min_vol = 0.01;
    tick.max_vol = 100;
    tick.step_vol = 0.01;
    qint64 i = 0;
    for (auto _ : state) {
        tick.timestamp = g_plots->newest.timestamp + 1 + i % 3000;
        tick.bid = bidFor(i++);
        tick.ask = tick.bid + 0.00012;
        chart->onTick(tick);
        chart->replot(QCustomPlot::rpQueuedRefresh);
    }
    if (chart->lastIndex() != barCount - 1)
        state.SkipWithError("a tick opened a new bar");
}

// The chart's own path for a tick: mark the plot dirty, then what its redraw
// timer does (the newest bar's layer alone while the price stays in range).
void BM_LiveTick_SymbolChartTimedRedraw(benchmark::State &state)
{
    showNewestBars();
    SymbolChartWidget *chart = g_plots->chart.get();
    chart->replot();
    TickData tick;
    tick.symbol = QStringLiteral("EURUSD");
    tick.digits = 5;
    tick.min_vol = 0.01;
    tick.max_vol = 100;
    tick.step_vol = 0.01;
    qint64 i = 0;
    for (auto _ : state) {
        tick.timestamp = g_plots->newest.timestamp + 1 + i % 3000;
        tick.bid = bidFor(i++);
        tick.ask = tick.bid + 0.00012;
        chart->onTick(tick);
        chart->onDrawTimer();
    }
}

void BM_WholeRange_BarePlot(benchmark::State &state)
{
    showEverything();
    for (auto _ : state)
        g_plots->bare->replot(QCustomPlot::rpQueuedRefresh);
}

void BM_WholeRange_SymbolChart(benchmark::State &state)
{
    showEverything();
    SymbolChartWidget *chart = g_plots->chart.get();
    for (auto _ : state)
        chart->replot(QCustomPlot::rpQueuedRefresh);
}

// A pan step as a drag makes it: the view moved by one bar (back and forth,
// so it stays on the data) and the price axis fitted to the bars in view.
void BM_PanStep_BarePlot(benchmark::State &state)
{
    showNewestBars();
    QCustomPlot *bare = g_plots->bare.get();
    double step = -1;
    for (auto _ : state) {
        bare->xAxis->moveRange(step);
        step = -step;
        g_plots->bareCandles->rescaleValueAxis(false, true);
        bare->replot(QCustomPlot::rpQueuedRefresh);
    }
}

void BM_PanStep_SymbolChart(benchmark::State &state)
{
    showNewestBars();
    SymbolChartWidget *chart = g_plots->chart.get();
    double step = -1;
    for (auto _ : state) {
        const QCPRange view = chart->xAxis->range();
        chart->xAxis->setRange(view.lower + step, view.upper + step); // the chart fits its prices
        step = -step;
        chart->replot(QCustomPlot::rpQueuedRefresh);
    }
}

// A live tick through the chart's own path until its pixels are on the
// window, against putting the finished buffers on the window alone.
void BM_ToWindow_Blit(benchmark::State &state)
{
    showNewestBars();
    SymbolChartWidget *chart = g_plots->chart.get();
    chart->replot();
    for (auto _ : state)
        chart->repaint();
}

void BM_ToWindow_LiveTick(benchmark::State &state)
{
    showNewestBars();
    SymbolChartWidget *chart = g_plots->chart.get();
    chart->replot();
    TickData tick;
    tick.symbol = QStringLiteral("EURUSD");
    tick.digits = 5;
    tick.min_vol = 0.01;
    tick.max_vol = 100;
    tick.step_vol = 0.01;
    qint64 i = 0;
    for (auto _ : state) {
        tick.timestamp = g_plots->newest.timestamp + 1 + i % 3000;
        tick.bid = bidFor(i++);
        tick.ask = tick.bid + 0.00012;
        chart->onTick(tick);
        chart->onDrawTimer();
        chart->repaint();
    }
}

BENCHMARK(BM_PanStep_BarePlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanStep_SymbolChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToWindow_Blit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToWindow_LiveTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveTick_BarePlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveTick_SymbolChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveTick_SymbolChartTimedRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRange_BarePlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRange_SymbolChart)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each case's real time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (!run.error_occurred)
                m_ms[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }
    void printRatios() const
    {
        const std::pair<const char *, const char *> cases[] = {{"BM_LiveTick", "_SymbolChart"},
                                                               {"BM_LiveTick", "_SymbolChartTimedRedraw"},
                                                               {"BM_WholeRange", "_SymbolChart"},
                                                               {"BM_PanStep", "_SymbolChart"}};
        for (const auto &c : cases) {
            const std::string name = std::string(c.first) + c.second;
            const auto bare = m_ms.find(std::string(c.first) + "_BarePlot");
            const auto chart = m_ms.find(name);
            if (bare == m_ms.end() || chart == m_ms.end() || bare->second.first <= 0 ||
                bare->second.second <= 0)
                continue;
            std::printf("%s real: bare %.3f ms, chart %.3f ms, chart/bare %.3f\n", name.c_str(),
                        bare->second.first, chart->second.first, chart->second.first / bare->second.first);
            std::printf("%s cpu:  bare %.3f ms, chart %.3f ms, chart/bare %.3f\n", name.c_str(),
                        bare->second.second, chart->second.second,
                        chart->second.second / bare->second.second);
        }
        const auto blit = m_ms.find("BM_ToWindow_Blit");
        const auto tick = m_ms.find("BM_ToWindow_LiveTick");
        if (blit != m_ms.end() && tick != m_ms.end() && blit->second.first > 0 && blit->second.second > 0)
            std::printf("live tick to the window / blit: real %.3f, cpu %.3f\n",
                        tick->second.first / blit->second.first, tick->second.second / blit->second.second);
    }

private:
    std::map<std::string, std::pair<double, double>> m_ms; // real, CPU
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPointSize(10);
    QApplication::setFont(font);
    buildPlots();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    delete g_plots;
    return 0;
}
