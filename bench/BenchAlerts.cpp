#include "data/AlertStore.h"
#include "net/TickData.h"

#include <QDateTime>
#include <QVector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSymbols = 200;
constexpr qint64 kNow = 1750000000000;

// Ticks of 200 symbols in turn, each moving inside a band that no level lies in:
// the cost a tick adds when nothing fires.
void runTicks(benchmark::State &state, int alerts)
{
    AlertStore store;
    for (int i = 0; i < alerts; ++i) {
        PriceAlert alert;
        alert.symbol = QStringLiteral("SYM%1").arg(i % kSymbols, 3, 10, QLatin1Char('0'));
        alert.condition = i % 4;
        // Rising levels above the band, falling ones below it.
        alert.price = alert.above() ? 1.2 + (i / kSymbols) * 0.001 : 1.0 - (i / kSymbols) * 0.001;
        store.add(alert, kNow);
    }
    QVector<TickData> ticks;
    for (int i = 0; i < kSymbols * 2; ++i) {
        TickData tick;
        tick.symbol = QStringLiteral("SYM%1").arg(i % kSymbols, 3, 10, QLatin1Char('0'));
        tick.bid = 1.1 + (i / kSymbols) * 0.0005;
        tick.ask = tick.bid + 0.0002;
        tick.digits = 5;
        ticks.append(tick);
    }
    int fired = 0;
    int next = 0;
    for (auto _ : state) {
        fired += store.onTick(ticks.at(next), QDateTime::currentMSecsSinceEpoch());
        next = next + 1 == ticks.size() ? 0 : next + 1;
    }
    if (fired != 0)
        state.SkipWithError("a level inside the band fired");
    state.counters["per_tick"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Percent of a core at 5,000 ticks a second: seconds per tick x 5,000 x 100.
    state.counters["core_pct_at_5000_per_s"] = benchmark::Counter(
        double(state.iterations()) / 500000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AlertTick_NoAlerts(benchmark::State &state)
{
    runTicks(state, 0);
}
BENCHMARK(BM_AlertTick_NoAlerts);

void BM_AlertTick_10000Alerts200Symbols(benchmark::State &state)
{
    runTicks(state, AlertStore::maxAlerts);
}
BENCHMARK(BM_AlertTick_10000Alerts200Symbols);

} // namespace

BENCHMARK_MAIN();
