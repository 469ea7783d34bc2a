// The order dialog's 200-second tick history: cost of one tick once the window is full,
// against dropping the oldest point from the front of each vector one at a time.
#include "trade/TickHistory.h"

#include <QVector>

#include <benchmark/benchmark.h>

namespace {

// The straightforward history: erase from the front while the oldest point is too old.
struct FrontErasingHistory
{
    QVector<double> times, bids, asks;
    void append(double t, double bid, double ask)
    {
        while (!times.isEmpty() && t - times.constFirst() > TickHistory::spanSeconds) {
            times.removeFirst();
            bids.removeFirst();
            asks.removeFirst();
        }
        times.append(t);
        bids.append(bid);
        asks.append(ask);
    }
};

// state.range(0) ticks a second; the window is filled first, then each iteration is one tick.
template <typename History> void appendTick(benchmark::State &state)
{
    const double step = 1.0 / double(state.range(0));
    History history;
    double t = 1.7e9;
    const int fill = int(TickHistory::spanSeconds * state.range(0)) + 1;
    for (int i = 0; i < fill; ++i, t += step)
        history.append(t, 1.1, 1.1002);
    for (auto _ : state) {
        history.append(t, 1.1, 1.1002);
        t += step;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_TEMPLATE(appendTick, TickHistory)->Arg(4)->Arg(40)->Arg(400);
BENCHMARK_TEMPLATE(appendTick, FrontErasingHistory)->Arg(4)->Arg(40)->Arg(400);

BENCHMARK_MAIN();
