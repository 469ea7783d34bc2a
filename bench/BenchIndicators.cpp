// Every indicator over a million bars, all 21 together, and a plain pass that
// reads the five input arrays as the floor. A summary at the end gives ns per
// bar (CPU time, the lowest of the repetitions), the ratio to the floor, and
// for the indicators a well-known C library also has, that library's ns per bar
// on this machine type (its floor was 1.0 ns) and our ratio over its ratio;
// for ticks on the forming bar, the time per tick; for both Bollinger
// formulas, their time over a textbook loop's in the same run.
// Run with --benchmark_repetitions=5 on a busy machine.
#include "chart/indicators/IndicatorInstances.h"
#include "chart/indicators/IndicatorSet.h"
#include "chart/indicators/Indicators.h"
#include "chart/indicators/InstanceFormulas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {
// Every per-bar benchmark runs over this many bars, and Finalize divides each row that is neither
// an "all/" nor a "forming" row by it to get ns per bar.
constexpr int kBars = 1000000;
// The chart size for the forming-tick and instance benchmarks, and the second argument of "all".
constexpr int kRecomputeBars = 100000;

// A random walk of bars: each bar opens at the previous close, and the key is the bar's index.
struct Series
{
    QVector<double> key, open, high, low, close;

    explicit Series(int count)
    {
        // A fixed seed gives the same bars on every run, so timings from different runs see
        // identical input.
        std::mt19937_64 random(20251028);
        std::normal_distribution<double> move(0.0, 2e-4);
        std::exponential_distribution<double> wick(1.0 / 1.5e-4);
        double price = 1.1;
        for (int i = 0; i < count; ++i) {
            const double o = price;
            // The floor of 0.01 keeps the price positive however far the walk drifts.
            const double c = std::max(0.01, o + move(random));
            key.append(i);
            open.append(o);
            close.append(c);
            // The wicks are added above max(open, close) and below min(open, close), so low <=
            // open, close <= high holds for every bar.
            high.append(std::max(o, c) + wick(random));
            low.append(std::min(o, c) - wick(random));
            price = c;
        }
    }
    IndicatorBars bars() const { return IndicatorBars::of(key, open, high, low, close); }
};

// Builds each size once and hands out a reference to it. std::map nodes do not move when another
// size is inserted, so a reference taken earlier stays valid.
const Series &series(int count)
{
    static std::map<int, Series> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, Series(count)).first;
    return it->second;
}

// With an iteration-invariant rate, inverted, the counter is time per bar. For example, one
// iteration over 1,000,000 bars taking 2.5 ms reports 2.5e-9 s, shown as 2.5n.
void perBar(benchmark::State &state, int bars)
{
    state.counters["ns/bar"] = benchmark::Counter(
        double(bars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reads every value of the five arrays once.
void readFloor(benchmark::State &state)
{
    // Sums all five arrays so that the summary has a cost of merely reading them. DoNotOptimize on
    // the sum keeps the loop from being removed.
    const IndicatorBars bars = series(kBars).bars();
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < bars.count; ++i)
            sum += bars.key[i] + bars.open[i] + bars.high[i] + bars.low[i] + bars.close[i];
        benchmark::DoNotOptimize(sum);
    }
    perBar(state, kBars);
}

// The result is kept between runs, as the chart keeps one per indicator.
void indicator(benchmark::State &state, IndicatorId id)
{
    const IndicatorBars bars = series(kBars).bars();
    // Declared outside the loop, so after the first run each compute refills an existing result.
    IndicatorResult result;
    for (auto _ : state) {
        Indicators::compute(id, bars, result);
        benchmark::DoNotOptimize(result.keys.constData());
    }
    perBar(state, kBars);
}

// As a chart recomputes: one IndicatorSet, all 21 enabled.
void allIndicators(benchmark::State &state)
{
    // range(0) is kBars or kRecomputeBars, which gives the names "all/1000000" and "all/100000"
    // that Finalize parses.
    const int count = int(state.range(0));
    const IndicatorBars bars = series(count).bars();
    QVector<IndicatorId> ids;
    // Enables every indicator, from id 0 through indicatorCount - 1.
    for (int k = 0; k < indicatorCount; ++k)
        ids.append(IndicatorId(k));
    IndicatorSet set;
    for (auto _ : state) {
        set.recompute(bars, ids);
        benchmark::DoNotOptimize(set.result(IndicatorId::Adx).keys.constData());
    }
    perBar(state, count);
}

// The tuned kinds at their defaults, and the loop a textbook writes for each
// over the same arrays: the yardstick for the new indicators.
void tuned(benchmark::State &state, const char *kind)
{
    const IndicatorBars bars = series(kBars).bars();
    IndicatorInstances instances;
    // Adds the kind with an empty map and reads back the parameters the stored instance ended up
    // with, so the formula runs with exactly what add kept.
    const QVariantMap p = instances.find(instances.add(QString::fromLatin1(kind), {}))->parameters;
    InstanceLines lines;
    for (auto _ : state) {
        InstanceFormulas::compute(QString::fromLatin1(kind), p, bars, lines);
        benchmark::DoNotOptimize(lines.constData());
    }
    perBar(state, kBars);
}

void textbookStochastic(benchmark::State &state)
{
    const IndicatorBars b = series(kBars).bars();
    const int k = 5, d = 3, s = 3, n = b.count;
    std::vector<double> lowest(n), highest(n), percentK(n), percentD(n);
    for (auto _ : state) {
        for (int i = k - 1; i < n; ++i) {
            lowest[i] = *std::min_element(b.low + i - k + 1, b.low + i + 1);
            highest[i] = *std::max_element(b.high + i - k + 1, b.high + i + 1);
        }
        for (int i = k + s - 2; i < n; ++i) {
            double above = 0, range = 0;
            for (int j = i - s + 1; j <= i; ++j) {
                above += b.close[j] - lowest[j];
                range += highest[j] - lowest[j];
            }
            percentK[i] = 100 * above / range;
        }
        for (int i = k + s + d - 3; i < n; ++i)
            percentD[i] = (percentK[i] + percentK[i - 1] + percentK[i - 2]) / 3;
        benchmark::DoNotOptimize(percentD.data());
    }
    perBar(state, kBars);
}

// Each line is the midpoint of the highest high and lowest low over 9, 26 or 52 bars, with every
// window scanned again per bar. The spans are kept unshifted.
void textbookIchimoku(benchmark::State &state)
{
    const IndicatorBars b = series(kBars).bars();
    const int n = b.count;
    std::vector<double> tenkan(n), kijun(n), spanA(n), spanB(n), chikou(n);
    auto mid = [&](int i, int p) {
        return (*std::max_element(b.high + i - p + 1, b.high + i + 1) +
                *std::min_element(b.low + i - p + 1, b.low + i + 1)) /
               2;
    };
    for (auto _ : state) {
        // Starting at 51 keeps the 52-bar window i - 51..i inside the arrays.
        for (int i = 51; i < n; ++i) {
            tenkan[i] = mid(i, 9);
            kijun[i] = mid(i, 26);
            spanA[i] = (tenkan[i] + kijun[i]) / 2;
            spanB[i] = mid(i, 52);
            chikou[i] = b.close[i];
        }
        benchmark::DoNotOptimize(spanB.data());
    }
    perBar(state, kBars);
}

// Bollinger (20, 2) as a textbook writes it with a rolling sum and sum of
// squares: the yardstick for both Bollinger formulas.
void textbookBollinger(benchmark::State &state)
{
    const IndicatorBars b = series(kBars).bars();
    const int p = 20, n = b.count;
    std::vector<double> ml(n), tl(n), bl(n);
    for (auto _ : state) {
        double sum = 0, squares = 0;
        for (int i = 0; i < n; ++i) {
            const double in = b.close[i];
            sum += in;
            squares += in * in;
            if (i >= p) {
                const double out = b.close[i - p];
                sum -= out;
                squares -= out * out;
            }
            // While fewer than 20 closes are in, the window is the bars so far. For example, at i
            // = 0 the count is 1 and the deviation is 0.
            const int count = i < p ? i + 1 : p;
            const double mean = sum / count;
            // Rounding in sum of squares minus mean squared can fall just below zero, so it is
            // clamped before the square root.
            const double sd = std::sqrt(std::max(0.0, squares / count - mean * mean));
            ml[i] = mean;
            tl[i] = mean + 2 * sd;
            bl[i] = mean - 2 * sd;
        }
        benchmark::DoNotOptimize(bl.data());
    }
    perBar(state, kBars);
}

// A fractal is a bar whose high (or low) is strictly beyond both of the two bars on each side.
// Only bars 2 through n - 3 have two neighbours on each side.
void textbookFractals(benchmark::State &state)
{
    const IndicatorBars b = series(kBars).bars();
    const int n = b.count;
    std::vector<double> up, down;
    for (auto _ : state) {
        // Clearing rather than recreating keeps the vectors' capacity between iterations.
        up.clear();
        down.clear();
        for (int i = 2; i + 2 < n; ++i) {
            const double *H = b.high, *L = b.low;
            if (H[i] > H[i - 1] && H[i] > H[i - 2] && H[i] > H[i + 1] && H[i] > H[i + 2])
                up.push_back(H[i]);
            if (L[i] < L[i - 1] && L[i] < L[i - 2] && L[i] < L[i + 1] && L[i] < L[i + 2])
                down.push_back(L[i]);
        }
        benchmark::DoNotOptimize(up.data());
    }
    perBar(state, kBars);
}

// 21 tuned instances on a chart of 100,000 bars: every one with a point on the
// forming bar.
IndicatorInstances twentyOneInstances()
{
    IndicatorInstances instances;
    // Turns name/value pairs into the parameter map and adds one instance of the kind.
    auto add = [&](const char *kind, std::initializer_list<std::pair<const char *, QVariant>> list) {
        QVariantMap p;
        for (const auto &item : list)
            p.insert(QString::fromLatin1(item.first), item.second);
        instances.add(QString::fromLatin1(kind), p);
    };
    // Four methods times three instances give 12; the nine added below bring the total to 21.
    for (const char *method : {"sma", "ema", "smma", "lwma"}) {
        add("Moving Average", {{"period", 20}, {"method", method}});
        add("Moving Average", {{"period", 50}, {"method", method}, {"price", "typical"}});
        add("Envelopes", {{"method", method}});
    }
    add("RSI", {});
    add("RSI", {{"period", 9}, {"price", "median"}});
    add("Bollinger", {});
    add("Bollinger", {{"period", 50}, {"deviation", 2.5}});
    add("Stochastic Oscillator", {});
    add("Stochastic Oscillator", {{"k", 14}});
    add("Ichimoku Kinko Hyo", {});
    add("Fractals", {});
    add("Moving Average", {{"period", 200}});
    return instances;
}

void formingTick(benchmark::State &state)
{
    const Series &s = series(kRecomputeBars);
    // The three series that the ticks change are copied, so the cached series other benchmarks
    // read stays untouched.
    QVector<double> close = s.close, high = s.high, low = s.low;
    IndicatorInstances instances = twentyOneInstances();
    IndicatorBars bars = IndicatorBars::of(s.key, s.open, high, low, close);
    // A full recompute first, so every update in the loop starts from complete results.
    instances.recompute(bars);
    double step = 1e-5;
    for (auto _ : state) {
        // The close alternates by +1e-5 and -1e-5, so it swings between two values instead of
        // drifting over millions of iterations. High and low only ever widen to contain it.
        close.last() += step;
        step = -step;
        high.last() = std::max(high.last(), close.last());
        low.last() = std::min(low.last(), close.last());
        instances.updateForming(bars);
        benchmark::DoNotOptimize(instances.find(1));
    }
    state.counters["instances"] = instances.ids().size();
}

// A tick on the forming bar with all 21 fixed indicators on a chart of
// 100,000 bars: each takes the newest bar's point from its formula's state.
void formingTickFixed(benchmark::State &state)
{
    const Series &s = series(kRecomputeBars);
    const IndicatorBars bars = s.bars();
    QVector<IndicatorId> ids;
    for (int k = 0; k < indicatorCount; ++k)
        ids.append(IndicatorId(k));
    // Built once before the loop, so the loop times only updateForming.
    IndicatorSet set;
    set.recompute(bars, ids);
    // f is the newest bar, whose open, high, low and close seed the forming bar.
    const int f = bars.count - 1;
    IndicatorBar forming{s.open[f], s.high[f], s.low[f], s.close[f]};
    double step = 1e-5;
    quint32 moved = 0;
    for (auto _ : state) {
        forming.close += step;
        step = -step;
        forming.high = std::max(forming.high, forming.close);
        forming.low = std::min(forming.low, forming.close);
        // Each call returns a bit mask. OR-ing the masks over all ticks leaves bit k set if
        // indicator k moved on any tick.
        moved |= set.updateForming(bars, forming);
        benchmark::DoNotOptimize(set.result(IndicatorId::Adx).keys.constData());
    }
    int count = 0;
    // Counts the set bits. For example, a mask of 0b1011 gives 3.
    for (int k = 0; k < indicatorCount; ++k)
        count += (moved >> k) & 1;
    // The others have no point there (four by their rules) or one that does
    // not move with the close (the Alligator, RSI).
    state.counters["moved"] = count;
}

void instancesRecompute(benchmark::State &state)
{
    const IndicatorBars bars = series(kRecomputeBars).bars();
    IndicatorInstances instances = twentyOneInstances();
    for (auto _ : state) {
        instances.recompute(bars);
        benchmark::DoNotOptimize(instances.find(1));
    }
    perBar(state, kRecomputeBars);
}

// Fills the names lazily from the catalog's menu text, indexed by id. The vector is never changed
// once filled, so each returned c_str stays valid.
const char *name(IndicatorId id)
{
    static std::vector<std::string> names;
    if (names.empty()) {
        for (const IndicatorInfo &info : IndicatorCatalog::all())
            names.push_back(info.menuText.toStdString());
    }
    return names[int(id)].c_str();
}

// The C library's ns per bar for the indicators it shares with us.
double referenceFigure(const std::string &benchmark)
{
    // Keyed by benchmark name, which for the fixed indicators is the menu text. A name missing
    // from the map gets 0, and its row prints without reference columns.
    static const std::map<std::string, double> figures = {
        {"Moving Average", 1.1},
        {"Alligator", 2.3},
        {"Bollinger", 2.5},
        {"Standard Deviation", 2.5},
        {"RSI", 6.2},
        {"MACD", 2.7},
        {"Average True Range", 2.4},
        {"Williams' Percent Range", 10.3},
        {"Commodity Channel Index", 6.5},
        {"Momentum", 0.4},
        {"Parabolic SAR", 6.6},
        {"Money Flow Index", 8.3},
    };
    const auto it = figures.find(benchmark);
    return it == figures.end() ? 0.0 : it->second;
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Skips aggregate rows such as means across repetitions, runs that failed, and runs
            // with no iterations, so only measured repetitions are stored.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            // On a shared machine the least disturbed of several repetitions is the best estimate.
            const std::string name = run.run_name.str();
            // CPU seconds per iteration. Across the repetitions of one name, only the smallest
            // value is kept.
            const double seconds = run.cpu_accumulated_time / double(run.iterations);
            auto it =
                std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &row) { return row.name == name; });
            if (it == m_rows.end())
                m_rows.push_back({name, seconds});
            else
                it->seconds = std::min(it->seconds, seconds);
        }
        // Passed on, so the usual console table still prints alongside the summary.
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // The floor's ns per bar, against which every "x floor" column is measured.
        double floor = 0.0;
        for (const Row &row : m_rows) {
            if (row.name == "floor")
                floor = row.seconds * 1e9 / kBars;
        }
        std::printf("\n%-28s %9s %9s %9s %9s\n", "", "ns/bar", "x floor", "ref x", "ratio");
        for (const Row &row : m_rows) {
            // For a name such as "all/100000", the count is read after the 4-character prefix. At
            // 5 ms per recompute this prints 50 ns per bar and 5.00 ms.
            if (row.name.rfind("all/", 0) == 0) {
                const int count = std::stoi(row.name.substr(4));
                std::printf("%-28s %9.2f %9.2f   all 21 over %d bars: %.2f ms per recompute\n",
                            row.name.c_str(), row.seconds * 1e9 / count, row.seconds * 1e9 / count / floor,
                            count, row.seconds * 1e3);
                continue;
            }
            if (row.name.rfind("forming", 0) == 0) {
                // A forming row times one tick per iteration, so it is printed in microseconds per
                // iteration rather than per bar.
                std::printf("%-28s %9.2f us per tick\n", row.name.c_str(), row.seconds * 1e6);
                continue;
            }
            const double ns = row.seconds * 1e9 / kBars;
            const double reference = referenceFigure(row.name);
            // For example, 3.0 ns/bar over a floor of 0.5 gives 6.0. Over a reference of 2.5 that
            // is a ratio of 2.4, which is flagged.
            if (reference > 0) {
                // Our ratio to our floor over theirs to their floor (1.0): the aim is at most 2.
                std::printf("%-28s %9.2f %9.2f %9.2f %9.2f%s\n", row.name.c_str(), ns, ns / floor, reference,
                            ns / floor / reference, ns / floor / reference <= 2.0 ? "" : "  over 2x");
            } else {
                std::printf("%-28s %9.2f %9.2f\n", row.name.c_str(), ns, ns / floor);
            }
        }
        // The textbook loop's time, used below as the unit for both Bollinger formulas.
        double textbook = 0.0;
        for (const Row &row : m_rows) {
            if (row.name == "textbook Bollinger")
                textbook = row.seconds;
        }
        for (const Row &row : m_rows) {
            if (textbook > 0 && (row.name == "Bollinger" || row.name == "Bollinger (tuned)"))
                std::printf("%-28s %9.2f x the textbook Bollinger loop\n", row.name.c_str(),
                            row.seconds / textbook);
        }
    }

private:
    // One line of the summary: a benchmark name and its lowest CPU seconds per iteration.
    struct Row
    {
        std::string name;
        double seconds;
    };
    std::vector<Row> m_rows;
};
} // namespace

int main(int argc, char **argv)
{
    // Generates both series before any benchmark starts, so building them is never timed.
    series(kBars);
    series(kRecomputeBars);
    benchmark::RegisterBenchmark("floor", readFloor)->Unit(benchmark::kMillisecond);
    for (int k = 0; k < indicatorCount; ++k) {
        const IndicatorId id = IndicatorId(k);
        // The id is captured by value, so each registration computes its own indicator after the
        // loop has moved on.
        benchmark::RegisterBenchmark(name(id), [id](benchmark::State &state) {
            indicator(state, id);
        })->Unit(benchmark::kMillisecond);
    }
    for (const char *kind : {"Stochastic Oscillator", "Ichimoku Kinko Hyo", "Fractals"}) {
        benchmark::RegisterBenchmark(kind, [kind](benchmark::State &state) {
            tuned(state, kind);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("textbook Stochastic Oscillator", textbookStochastic)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("textbook Ichimoku Kinko Hyo", textbookIchimoku)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("textbook Fractals", textbookFractals)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bollinger (tuned)", [](benchmark::State &state) {
        tuned(state, "Bollinger");
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("textbook Bollinger", textbookBollinger)->Unit(benchmark::kMillisecond);
    // Ticks take microseconds, so the console shows them in that unit.
    benchmark::RegisterBenchmark("forming tick, 21 fixed", formingTickFixed)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("forming tick, 21 instances", formingTick)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("instances/100000", instancesRecompute)->Unit(benchmark::kMillisecond);
    // Each Arg becomes its own run, named "all/<count>", which is the form Finalize parses.
    benchmark::RegisterBenchmark("all", allIndicators)
        ->Arg(kBars)
        ->Arg(kRecomputeBars)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    // The summary reporter replaces the default output; it still prints the console table as well.
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
