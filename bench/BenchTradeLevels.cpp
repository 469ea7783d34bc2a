// Trade levels on a 100,000-bar chart at 1600 x 900 with 20 positions (each with
// a stop loss and a take profit) and 20 pending orders shown offscreen:
//   drag_move:   one mouse move of a dragged stop loss: the levels placed again and
//                their layer alone redrawn.
//   full_replot: the whole chart redrawn, for comparison.
//   tick_relabel: a new price of every position: the labels' money written again
//                and the levels' layer redrawn (what the relabel timer does once per turn).
#include "chart/ChartManager.h"
#include "chart/SymbolChartWidget.h"
#include "chart/TradeLevels.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int barCount = 100000;
// Integer division then multiplication rounds down to a whole hour (1400000000 / 3600 = 388888,
// times 3600 = 1399996800), and the bars are 3600 s apart, so every bar starts on the hour.
constexpr qint64 firstBarTime = 1400000000 / 3600 * 3600;

// Shared by all three benchmarks. The manager is declared before the chart, so the chart is
// destroyed first when the Setup is deleted.
struct Setup
{
    std::unique_ptr<ChartManager> manager;
    std::unique_ptr<SymbolChartWidget> chart;
    QList<Position> positions;
};

Setup *g_setup = nullptr;

void build()
{
    g_setup = new Setup;
    QVector<CandleStick> bars;
    bars.reserve(barCount);
    double price = 1.1;
    // A fixed-seed linear congruential generator, so every run builds the same bars. next() keeps
    // the top 24 bits and scales them to [-0.5, 0.5).
    quint32 state = 20251028;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 24) - 0.5;
    };
    for (int i = 0; i < barCount; ++i) {
        const double open = price;
        // Each bar moves the close by at most 0.001 and keeps it within 1.05..1.15. High and low
        // sit 0.0003 beyond open and close.
        price = qBound(1.05, price + 0.002 * next(), 1.15);
        bars.append(CandleStick(firstBarTime + qint64(i) * 3600, open, qMax(open, price) + 0.0003,
                                qMin(open, price) - 0.0003, price));
    }
    g_setup->manager = std::make_unique<ChartManager>(nullptr);
    g_setup->chart =
        std::make_unique<SymbolChartWidget>(g_setup->manager.get(), QStringLiteral("EURUSD"), 60);
    SymbolChartWidget *chart = g_setup->chart.get();
    chart->resize(1600, 900);
    chart->setCandleStickData(bars);
    chart->show();
    const double last = bars.last().close;
    // Shows the last 125 bars and ±0.01 around the last close. That range holds every level:
    // position prices run from last-0.004 to last+0.0036, the farthest stop is 0.007 below, and
    // orders run from -0.007 to +0.0063.
    chart->xAxis->setRange(barCount - 125, barCount);
    chart->yAxis2->setRange(last - 0.01, last + 0.01);
    QList<PendingOrder> orders;
    for (int i = 0; i < 20; ++i) {
        Position p;
        p.ticket = 1000 + i;
        p.symbol = QStringLiteral("EURUSD");
        // Odd i sells and even i buys. A sell's stop loss sits above its price and its take profit
        // below, a buy's the reverse.
        p.type = i % 2 ? QStringLiteral("sell") : QStringLiteral("buy");
        p.volume = 0.1;
        p.price = last + (i - 10) * 0.0004;
        p.sl = i % 2 ? p.price + 0.003 : p.price - 0.003;
        p.tp = i % 2 ? p.price - 0.004 : p.price + 0.004;
        p.current_price = last;
        p.csize = 100000;
        p.r_profit = 1;
        p.digits = 5;
        g_setup->positions.append(p);
        PendingOrder o;
        o.ticket = 2000 + i;
        o.symbol = p.symbol;
        o.type = 2 + i % 4;
        o.volume = 0.2;
        o.price = last + (i - 10) * 0.0007;
        o.digits = 5;
        orders.append(o);
    }
    chart->tradeLevels()->setQuote(last, last + 0.00012);
    chart->tradeLevels()->setPositions(g_setup->positions);
    chart->tradeLevels()->setOrders(orders);
    chart->replot();
}

void BM_DragMove(benchmark::State &state)
{
    SymbolChartWidget *chart = g_setup->chart.get();
    TradeLevels *levels = chart->tradeLevels();
    chart->replot();
    // Ticket 1000 is i = 0, a buy whose stop loss is 0.003 below its price.
    levels->beginDrag(levels->indexOf(1000, TradeLevels::StopLoss));
    const QRect rect = chart->axisRect()->rect();
    int i = 0;
    for (auto _ : state)
        levels->dragTo(rect.top() + 100 + (i++ % 400));
    levels->endDrag(false);
}

void BM_FullReplot(benchmark::State &state)
{
    SymbolChartWidget *chart = g_setup->chart.get();
    // QCustomPlot's queued refresh queues the widget repaint rather than painting at once.
    for (auto _ : state)
        chart->replot(QCustomPlot::rpQueuedRefresh);
}

void BM_TickRelabel(benchmark::State &state)
{
    SymbolChartWidget *chart = g_setup->chart.get();
    TradeLevels *levels = chart->tradeLevels();
    int i = 0;
    for (auto _ : state) {
        // Each p is a copy, so the stored positions never change. Every tick adds (i % 7) *
        // 0.00001, from 0 to 0.00006, to the same last price.
        for (Position p : g_setup->positions) {
            p.current_price += (i % 7) * 0.00001;
            levels->updatePosition(p);
        }
        ++i;
        // The relabel timer's turn.
        levels->relabel();
    }
}

BENCHMARK(BM_DragMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReplot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickRelabel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller already chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    // A fixed point size, so label text does not follow the desktop's default font.
    font.setPointSize(10);
    QApplication::setFont(font);
    // The chart is built before any benchmark runs.
    build();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_setup;
    return 0;
}
