// The chart's indicator recompute with all 21 switched on over 100,000 bars,
// beside the library's pure recompute of the same bars in the same run:
//   library_recompute:  IndicatorSet::recompute alone, the arithmetic.
//   chart_update:       ChartIndicators::update, the arithmetic and handing
//                       every drawn line its points (the same bars again).
//   chart_update_rescale: SymbolChartWidget::updateIndicators, as a menu
//                       choice runs it: the above, then every pane and the
//                       prices fitted to the view (its redraw is queued, not run).
//   chart_new_bar:      a tick that completes a bar: the bar handed on, one
//                       more point on every line, the view moved.
//   chart_forming_tick: a tick within the bar: the live candle, and every
//                       line's point for the forming bar from the formulas' state.
// Nothing here draws; the drawing costs are in bench_chart_drawing.
// At the end: each case's CPU time and its excess over the library's.
#include "chart/ChartIndicators.h"
#include "chart/ChartManager.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/IndicatorSet.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int barCount = 100000;
constexpr qint64 firstBarTime = 1400000000 / 3600 * 3600;
const QString symbol = QStringLiteral("EURUSD");

QVector<CandleStick> history()
{
    std::mt19937_64 random(20251028);
    std::normal_distribution<double> move(0.0, 2e-4);
    std::exponential_distribution<double> wick(1.0 / 1.5e-4);
    QVector<CandleStick> bars;
    bars.reserve(barCount);
    double price = 1.1;
    for (int i = 0; i < barCount; ++i) {
        const double open = price;
        price = std::max(0.01, open + move(random));
        bars.append(CandleStick(firstBarTime + qint64(i) * 3600, open, std::max(open, price) + wick(random),
                                std::min(open, price) - wick(random), price));
    }
    return bars;
}

struct Fixture
{
    std::unique_ptr<ChartManager> manager;
    std::unique_ptr<SymbolChartWidget> chart;
};

Fixture *g_fixture = nullptr;

void build()
{
    g_fixture = new Fixture;
    g_fixture->manager = std::make_unique<ChartManager>(nullptr);
    g_fixture->chart = std::make_unique<SymbolChartWidget>(g_fixture->manager.get(), symbol, 60);
    SymbolChartWidget *chart = g_fixture->chart.get();
    chart->resize(1600, 900);
    chart->setCandleStickData(history());
    for (const IndicatorInfo &info : IndicatorCatalog::all())
        chart->toggleIndicator(info.menuText);
    chart->show();
    QCoreApplication::processEvents();
}

void allEnabledCheck(benchmark::State &state)
{
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        if (!g_fixture->chart->indicators()->visibility().isEnabled(info.id)) {
            state.SkipWithError("not every indicator is switched on");
            return;
        }
    }
}

void BM_LibraryRecompute(benchmark::State &state)
{
    const BarSeries &s = g_fixture->chart->barSeries();
    const IndicatorBars bars = IndicatorBars::of(s.keys, s.opens, s.highs, s.lows, s.closes);
    QVector<IndicatorId> ids;
    for (int k = 0; k < indicatorCount; ++k)
        ids.append(IndicatorId(k));
    IndicatorSet set;
    for (auto _ : state) {
        set.recompute(bars, ids);
        benchmark::DoNotOptimize(set.result(IndicatorId::Adx).keys.constData());
    }
}

void BM_ChartUpdate(benchmark::State &state)
{
    allEnabledCheck(state);
    ChartIndicators *indicators = g_fixture->chart->indicators();
    for (auto _ : state)
        indicators->update();
}

void BM_ChartUpdateRescale(benchmark::State &state)
{
    allEnabledCheck(state);
    SymbolChartWidget *chart = g_fixture->chart.get();
    for (auto _ : state)
        chart->updateIndicators();
}

void BM_ChartNewBar(benchmark::State &state)
{
    allEnabledCheck(state);
    SymbolChartWidget *chart = g_fixture->chart.get();
    TickData tick;
    tick.symbol = symbol;
    tick.digits = 5;
    tick.min_vol = 0.01;
    tick.max_vol = 100;
    tick.step_vol = 0.01;
    const qint64 startIndex = chart->lastIndex();
    qint64 time = qint64(chart->formingBar().time());
    for (auto _ : state) {
        time += 3600;
        tick.timestamp = time;
        tick.bid = chart->formingBar().close();
        tick.ask = tick.bid + 0.00012;
        chart->onTick(tick);
    }
    if (chart->lastIndex() - startIndex != qint64(state.iterations()))
        state.SkipWithError("a tick did not complete a bar");
}

void BM_ChartFormingTick(benchmark::State &state)
{
    allEnabledCheck(state);
    SymbolChartWidget *chart = g_fixture->chart.get();
    TickData tick;
    tick.symbol = symbol;
    tick.digits = 5;
    tick.min_vol = 0.01;
    tick.max_vol = 100;
    tick.step_vol = 0.01;
    tick.timestamp = qint64(chart->formingBar().time()) + 1;
    const qint64 index = chart->lastIndex();
    double step = 1e-5;
    for (auto _ : state) {
        tick.bid = chart->formingBar().close() + step;
        tick.ask = tick.bid + 0.00012;
        step = -step;
        chart->onTick(tick);
    }
    if (chart->lastIndex() != index)
        state.SkipWithError("a tick completed a bar");
}

BENCHMARK(BM_LibraryRecompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartUpdateRescale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartNewBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartFormingTick)->Unit(benchmark::kMicrosecond);

// Prints as usual, then each case beside the library's recompute (the lowest
// CPU time of the repetitions: the steadiest figure on a shared machine).
class SideBySideReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const double ms = run.cpu_accumulated_time / double(run.iterations) * 1e3;
            const std::string name = run.run_name.str();
            auto it = m_ms.find(name);
            if (it == m_ms.end() || ms < it->second)
                m_ms[name] = ms;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto library = m_ms.find("BM_LibraryRecompute");
        if (library == m_ms.end())
            return;
        std::printf("\nall 21 indicators over %d bars, CPU ms (lowest of the repetitions):\n", barCount);
        for (const char *name :
             {"BM_LibraryRecompute", "BM_ChartUpdate", "BM_ChartUpdateRescale", "BM_ChartNewBar"}) {
            const auto it = m_ms.find(name);
            if (it != m_ms.end())
                std::printf("  %-24s %8.2f ms  (+%.2f ms over the library)\n", name, it->second,
                            it->second - library->second);
        }
        const auto tick = m_ms.find("BM_ChartFormingTick");
        if (tick != m_ms.end())
            std::printf("  %-24s %8.2f us per tick within the bar\n", "BM_ChartFormingTick",
                        tick->second * 1e3);
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The chart restores and saves indicator switches: keep them out of the user's settings.
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid())
        return 1;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QStandardPaths::setTestModeEnabled(true);
    QFont font = QApplication::font();
    font.setPointSize(10);
    QApplication::setFont(font);
    build();
    benchmark::Initialize(&argc, argv);
    SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete g_fixture;
    return 0;
}
