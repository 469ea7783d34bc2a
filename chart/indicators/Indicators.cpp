#include "chart/indicators/Indicators.h"

#include "chart/indicators/WindowFold.h"
#include "chart/indicators/WindowMoments.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isFinite(double v)
{
    return std::isfinite(v);
}

// Where an indicator's points go. Without a span the indicator writes the keys
// itself; with one, when every bar from the first on got its point, it leaves
// the keys to the caller (who may share one copy among several indicators) and
// reports the bars they come from.
struct Sink
{
    IndicatorResult &out;
    IndicatorKeySpan *span = nullptr;
    // Where the formula leaves what the newest bar's point is computed from.
    IndicatorFormingState *state = nullptr;
};

// The bars as a formula's step for the newest bar reads them: the newest one
// (index f) at the prices it has now, the others as the series holds them.
struct Newest
{
    const IndicatorBars &bars;
    IndicatorBar bar;
    int f;

    double O(int i) const { return i == f ? bar.open : bars.open[i]; }
    double H(int i) const { return i == f ? bar.high : bars.high[i]; }
    double L(int i) const { return i == f ? bar.low : bars.low[i]; }
    double C(int i) const { return i == f ? bar.close : bars.close[i]; }
};

// The newest bar as the series holds it, for a full computation.
Newest newestOf(const IndicatorBars &bars)
{
    const int f = bars.count - 1;
    return {bars, {bars.open[f], bars.high[f], bars.low[f], bars.close[f]}, f};
}

using NewestValues = std::array<double, 4>;

// The state a formula fills: the caller's, or one thrown away after.
class StateOf
{
public:
    explicit StateOf(Sink &sink) : m_state(sink.state ? *sink.state : m_own) {}
    IndicatorFormingState &operator*() { return m_state; }
    IndicatorFormingState *operator->() { return &m_state; }

private:
    IndicatorFormingState m_own;
    IndicatorFormingState &m_state;
};

// Values for bars first ... first + size - 1 are in place in every line; lines
// holds their pointers. Sets the keys, or reports them, taking out the bars
// with a value that is not finite when `bad`.
template <int L>
void finishPoints(const IndicatorBars &bars, Sink &sink, int first, int size,
                  const std::array<double *, L> &lines, bool bad)
{
    IndicatorResult &out = sink.out;
    const double *source = size > 0 ? bars.key + first : nullptr;
    if (!bad && sink.span) {
        *sink.span = {first, size};
        return;
    }
    out.keys.resize(size);
    double *keys = out.keys.data();
    if (!bad) {
        std::copy(source, source + size, keys);
    } else {
        int kept = 0;
        for (int j = 0; j < size; ++j) {
            bool finite = true;
            for (int k = 0; k < L; ++k)
                finite &= isFinite(lines[k][j]);
            keys[kept] = source[j];
            for (int k = 0; k < L; ++k)
                lines[k][kept] = lines[k][j];
            kept += finite;
        }
        out.keys.resize(kept);
        for (int k = 0; k < L; ++k)
            out.values[k].resize(kept);
    }
    if (sink.span)
        *sink.span = {first, -1};
}

// Writes the points of L lines for bars first ... last, each of which the
// indicator put()s or skip()s in turn. The keys are copied in one go at the
// end; only when some value was not finite, or a bar was skipped, does a
// second pass take those bars out of every line.
template <int L> class PointWriter
{
public:
    PointWriter(const IndicatorBars &bars, Sink &sink, int first, int last)
        : m_bars(bars), m_sink(sink), m_first(first), m_size(std::max(last - first + 1, 0))
    {
        IndicatorResult &out = sink.out;
        out.values.resize(L);
        for (int k = 0; k < L; ++k) {
            out.values[k].resize(m_size);
            m_values[k] = out.values[k].data();
        }
    }
    ~PointWriter()
    {
#ifndef QT_NO_DEBUG
        // A bar neither put nor skipped would keep a value from an earlier computation.
        Q_ASSERT(m_written == m_size);
#endif
        finishPoints<L>(m_bars, m_sink, m_first, m_size, m_values, m_bad);
    }
    PointWriter(const PointWriter &) = delete;
    PointWriter &operator=(const PointWriter &) = delete;

    // A sum of values is finite only if each of them is; a sum that overflows
    // merely costs the second pass.
    void put(int bar, double v0)
    {
        static_assert(L == 1, "one value per line");
        m_values[0][bar - m_first] = v0;
        m_bad |= !isFinite(v0);
        written();
    }
    void put(int bar, double v0, double v1)
    {
        static_assert(L == 2, "one value per line");
        const int j = bar - m_first;
        m_values[0][j] = v0;
        m_values[1][j] = v1;
        m_bad |= !isFinite(v0 + v1);
        written();
    }
    void put(int bar, double v0, double v1, double v2)
    {
        static_assert(L == 3, "one value per line");
        const int j = bar - m_first;
        m_values[0][j] = v0;
        m_values[1][j] = v1;
        m_values[2][j] = v2;
        m_bad |= !isFinite(v0 + v1 + v2);
        written();
    }
    void put(int bar, double v0, double v1, double v2, double v3)
    {
        static_assert(L == 4, "one value per line");
        const int j = bar - m_first;
        m_values[0][j] = v0;
        m_values[1][j] = v1;
        m_values[2][j] = v2;
        m_values[3][j] = v3;
        m_bad |= !isFinite((v0 + v1) + (v2 + v3));
        written();
    }
    // For values the caller has already found finite.
    void putFinite(int bar, double v0, double v1, double v2)
    {
        static_assert(L == 3, "one value per line");
        const int j = bar - m_first;
        m_values[0][j] = v0;
        m_values[1][j] = v1;
        m_values[2][j] = v2;
        written();
    }
    void putFinite(int bar, double v0, double v1, double v2, double v3)
    {
        static_assert(L == 4, "one value per line");
        const int j = bar - m_first;
        m_values[0][j] = v0;
        m_values[1][j] = v1;
        m_values[2][j] = v2;
        m_values[3][j] = v3;
        written();
    }
    // The bar gets no point.
    void skip(int bar)
    {
        m_values[0][bar - m_first] = kNaN;
        m_bad = true;
        written();
    }

private:
#ifdef QT_NO_DEBUG
    void written() {}
#else
    void written()
    {
        ++m_written;
    }
    int m_written = 0;
#endif

    const IndicatorBars &m_bars;
    Sink &m_sink;
    int m_first;
    int m_size;
    std::array<double *, L> m_values{};
    bool m_bad = false;
};

// A one-line indicator whose every point depends on the bars alone: values are
// written in a straight loop the compiler can vectorise, and only when one is
// not finite does a second pass take it out.
template <class Value>
void straightLine(const IndicatorBars &bars, Sink &sink, int first, int last, Value value)
{
    IndicatorResult &out = sink.out;
    const int count = std::max(last - first + 1, 0);
    out.values.resize(1);
    out.values[0].resize(count);
    double *values = out.values[0].data();
    // v * 0 is 0 for a finite v and NaN otherwise. Four lanes side by side, so
    // the compiler can do them with vector divisions.
    std::array<double, 4> lanes{};
    int j = 0;
    for (; j + 3 < count; j += 4) {
        for (int l = 0; l < 4; ++l) {
            const double v = value(first + j + l);
            values[j + l] = v;
            lanes[l] += v * 0.0;
        }
    }
    for (; j < count; ++j) {
        values[j] = value(first + j);
        lanes[0] += values[j] * 0.0;
    }
    const bool bad = !((lanes[0] + lanes[1]) + (lanes[2] + lanes[3]) == 0.0);
    finishPoints<1>(bars, sink, first, count, {values}, bad);
}

// c ? v : 0, by masking the bits: the compiler turns most such choices into
// jumps, which prices going up and down at random would mispredict half the time.
double onlyIf(bool c, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= -std::uint64_t(c);
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Cuts the fraction towards zero. std::trunc is a library call on the baseline
// x86-64 instruction set; a round trip through a 64-bit integer is exact for
// every double below 2^52 in size, and larger ones, infinities and NaN have no
// fraction to cut.
double truncated(double v)
{
    return std::fabs(v) < 4503599627370496.0 ? double(static_cast<long long>(v)) : v;
}

double trueRange(double high, double low, double previousClose)
{
    return std::max({high - low, std::fabs(high - previousClose), std::fabs(low - previousClose)});
}

// Sum of |x - mean| over count values, in independent partial sums.
double absoluteDeviation(const double *x, int count, double mean)
{
    double s0 = 0.0, s1 = 0.0;
    int j = 0;
    for (; j + 1 < count; j += 2) {
        s0 += std::fabs(x[j] - mean);
        s1 += std::fabs(x[j + 1] - mean);
    }
    if (j < count)
        s0 += std::fabs(x[j] - mean);
    return s0 + s1;
}

// The same over the 14 values of a full window. Two partial sums kept side by
// side in an array, so the compiler does both with one vector instruction.
double absoluteDeviation14(const double *x, double mean)
{
    std::array<double, 2> sums{};
    for (int j = 0; j < 14; j += 2) {
        sums[0] += std::fabs(x[j] - mean);
        sums[1] += std::fabs(x[j + 1] - mean);
    }
    return sums[0] + sums[1];
}

// The backward-smoothed close of Bulls and Bears Power: starting from C[k] and
// stepping v += a (C[j] - v) for j = k-1 down to k-13 is a fixed 14-tap
// weighted sum, which needs no chain of dependent steps.
class BackwardSmoothing
{
public:
    static constexpr int taps = 14;

    BackwardSmoothing()
    {
        const double a = 2.0 / 15.0;
        // Weight of C[k - 13 + j]: a (1 - a)^j for j < 13, (1 - a)^13 for C[k] itself.
        double decay = 1.0;
        for (int j = 0; j < taps - 1; ++j) {
            m_weight[j] = a * decay;
            decay *= 1.0 - a;
        }
        m_weight[taps - 1] = decay;
    }

    // Two partial sums side by side, as in absoluteDeviation14.
    double at(const double *close, int k) const
    {
        const double *window = close + k - (taps - 1);
        std::array<double, 2> sums{};
        for (int j = 0; j < taps; j += 2) {
            sums[0] += m_weight[j] * window[j];
            sums[1] += m_weight[j + 1] * window[j + 1];
        }
        return sums[0] + sums[1];
    }

private:
    std::array<double, taps> m_weight;
};

double powerAt(const Newest &b, bool bulls)
{
    static const BackwardSmoothing smoothing;
    std::array<double, BackwardSmoothing::taps> window;
    for (int j = 0; j < BackwardSmoothing::taps; ++j)
        window[j] = b.C(b.f - (BackwardSmoothing::taps - 1) + j);
    return (bulls ? b.H(b.f) : b.L(b.f)) - smoothing.at(window.data(), BackwardSmoothing::taps - 1);
}

void power(const IndicatorBars &bars, Sink &out, bool bulls)
{
    const int n = bars.count;
    PointWriter<1> w(bars, out, 0, n >= 14 ? n - 1 : -1);
    if (n < 14)
        return;
    const double *extreme = bulls ? bars.high : bars.low;
    for (int k = 0; k < 13; ++k)
        w.put(k, 0.0);
    const BackwardSmoothing smoothing;
    for (int k = 13; k < n - 1; ++k)
        w.put(k, extreme[k] - smoothing.at(bars.close, k));
    StateOf(out)->valid = true;
    w.put(n - 1, powerAt(newestOf(bars), bulls));
}

// A smoothed average s[j] = ((w - 1) s[j-1] + C[j]) / w, seeded with the mean of
// the first w closes; 0 before the seed. Values come one bar at a time.
class SmoothedAverage
{
public:
    explicit SmoothedAverage(int width)
        : m_width(width), m_keep((width - 1.0) / width), m_inverse(1.0 / width)
    {
    }

    double next(double close)
    {
        ++m_seen;
        if (m_seen < m_width) {
            m_sum += close;
            return 0.0;
        }
        if (m_seen == m_width) {
            m_value = (m_sum + close) / m_width;
            return m_value;
        }
        return step(close);
    }

    // An average seeded before: value is what it had.
    static SmoothedAverage seeded(int width, double value)
    {
        SmoothedAverage average(width);
        average.m_seen = width;
        average.m_value = value;
        return average;
    }
    double value() const { return m_value; }

    // next() once the average is seeded.
    double step(double close)
    {
        // ((w - 1) s + C) / w as s (w - 1) / w + C / w: one multiply and one add
        // on the chain from bar to bar, not two multiplies and an add.
        const double value = m_value * m_keep + close * m_inverse;
        // A bad close leaves the average where it was.
        if (isFinite(value))
            m_value = value;
        return m_value;
    }

private:
    int m_width;
    double m_keep;
    double m_inverse;
    int m_seen = 0;
    double m_sum = 0.0;
    double m_value = 0.0;
};

// The formulas, one per indicator. Each runs its loop up to the bar before
// the newest and leaves its state there; the newest bar's point comes from
// that state through the same step a tick takes (the forming functions), so
// the two always agree.
namespace calc {

// One bar of the Adx smoothing: pdi, mdi, adx from the previous ones.
std::array<double, 3> adxNext(const std::array<double, 3> &s, double h, double hPrevious, double l,
                              double lPrevious, double cPrevious)
{
    const double a = 2.0 / (14 + 1);
    const double up = h - hPrevious;
    const double down = lPrevious - l;
    // The rules for +DM and -DM, without branches the prices would make unpredictable:
    // a negative down counts as 0; +DM = up when down < up; -DM = down when
    // down > up, or whenever up < 0.
    const double downOrZero = onlyIf(!(down < 0), down);
    const double plusDm = onlyIf(downOrZero < up, up);
    const double minusDm = onlyIf((downOrZero > up) | !(up >= 0), downOrZero);
    const double tr = trueRange(h, l, cPrevious);
    double plusRaw = 0.0, minusRaw = 0.0;
    if (tr != 0) {
        plusRaw = 100 * plusDm / tr;
        minusRaw = 100 * minusDm / tr;
    }
    const double p = truncated((1 - a) * s[0] + a * plusRaw);
    const double m = truncated((1 - a) * s[1] + a * minusRaw);
    const double sum = p + m;
    const double dx = sum != 0 ? 100 * std::fabs(p - m) / sum : 0.0;
    const double x = truncated((1 - a) * s[2] + a * dx);
    return {p, m, x};
}

void formingAdx(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    const std::array<double, 3> next =
        adxNext({st.value[0], st.value[1], st.value[2]}, b.H(f), b.H(f - 1), b.L(f), b.L(f - 1), b.C(f - 1));
    const bool finite = isFinite(next[0] + next[1] + next[2]);
    v = {finite ? next[2] : kNaN, next[0], next[1], 0.0};
}

void adx(const IndicatorBars &bars, Sink &out)
{
    const int n = bars.count;
    PointWriter<3> w(bars, out, 0, n >= 14 ? n - 1 : -1);
    if (n < 14)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    const double *C = bars.close;
    std::array<double, 3> s{}; // pdi, mdi, adx
    w.put(0, 0.0, 0.0, 0.0);
    for (int i = 1; i < n - 1; ++i) {
        const std::array<double, 3> next = adxNext(s, H[i], H[i - 1], L[i], L[i - 1], C[i - 1]);
        // A bar with a bad price leaves the smoothing where it was. The sum is
        // finite only if all three are (they stay far below overflow).
        if (!isFinite(next[0] + next[1] + next[2])) {
            w.skip(i);
            continue;
        }
        s = next;
        w.putFinite(i, s[2], s[0], s[1]);
    }
    StateOf st(out);
    st->value = {s[0], s[1], s[2], 0.0};
    st->valid = true;
    NewestValues v;
    formingAdx(newestOf(bars), *st, v);
    w.put(n - 1, v[0], v[1], v[2]);
}

constexpr int bollingerPeriod = 20;

void formingBollinger(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    WindowMoments window = st.moments;
    window.setSource(b.bars.close);
    const int f = b.f;
    double sd;
    if (f < bollingerPeriod) {
        window.grow(f, b.C(f));
        sd = std::sqrt(window.squaredDeviations() / (f + 1));
    } else {
        window.slide(f, b.C(f));
        sd = std::sqrt(window.squaredDeviations() * (1.0 / bollingerPeriod));
    }
    const double ml = window.mean();
    v = {ml, ml + 2 * sd, ml - 2 * sd, 0.0};
}

void bollinger(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = bollingerPeriod;
    const int n = bars.count;
    PointWriter<3> w(bars, out, 0, n - 1);
    if (n == 0)
        return;
    WindowMoments window(bars.close, period);
    int i = 0;
    for (; i < n - 1 && i < period; ++i) {
        window.grow(i);
        const double ml = window.mean();
        const double sd = std::sqrt(window.squaredDeviations() / (i + 1));
        w.put(i, ml, ml + 2 * sd, ml - 2 * sd);
    }
    const double inverse = 1.0 / period;
    for (; i < n - 1; ++i) {
        window.slide(i);
        const double ml = window.mean();
        const double sd = std::sqrt(window.squaredDeviations() * inverse);
        w.put(i, ml, ml + 2 * sd, ml - 2 * sd);
    }
    StateOf st(out);
    st->moments = window;
    st->valid = true;
    NewestValues v;
    formingBollinger(newestOf(bars), *st, v);
    w.put(n - 1, v[0], v[1], v[2]);
}

void commodityChannelIndex(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 14;
    const int last = bars.count - 2; // the newest bar gets no point
    PointWriter<1> w(bars, out, 0, last);
    // Each applied price is stored twice, period apart, so the window is always
    // one contiguous run of the ring.
    double ring[2 * period];
    int slot = 0;
    WindowSums<> sum(period);
    double previous = 0.0;
    int flatRun = 0; // bars up to this one with the same applied price
    auto next = [&](int i) {
        const double p = (2 * bars.close[i] + bars.high[i] + bars.low[i]) / 4;
        ring[slot] = p;
        ring[slot + period] = p;
        slot = slot + 1 == period ? 0 : slot + 1;
        sum.push({p});
        flatRun = p == previous ? flatRun + 1 : 1;
        previous = p;
        return p;
    };
    // (p - mean) / g with g = 0.015 dev / 14, divided by the full period even
    // while the window is shorter, and 0 when g = 0. A flat window has no
    // deviation: 0 too, not a ratio of two rounding errors between its mean and
    // its prices.
    const double scale = period / 0.015;
    int i = 0;
    for (; i <= last && i < period - 1; ++i) {
        const double p = next(i);
        const int count = i + 1;
        const double mean = sum.value() / count;
        const double dev = absoluteDeviation(ring, count, mean);
        w.put(i, dev != 0 && flatRun < count ? (p - mean) * scale / dev : 0.0);
    }
    const double inversePeriod = 1.0 / period;
    for (; i <= last; ++i) {
        const double p = next(i);
        const double mean = sum.value() * inversePeriod;
        const double dev = absoluteDeviation14(ring + slot, mean);
        w.put(i, dev != 0 && flatRun < period ? (p - mean) * scale / dev : 0.0);
    }
}

void macd(const IndicatorBars &bars, Sink &out)
{
    const int last = bars.count - 2; // the newest bar gets no point
    PointWriter<4> w(bars, out, 0, last);
    const double *C = bars.close;
    const double kFast = 2.0 / 13, keepFast = 1 - kFast;
    const double kSlow = 2.0 / 27, keepSlow = 1 - kSlow;
    double fast = 0.0, slow = 0.0, signal = 0.0;
    // The first 26 bars start the averages as means of the closes so far.
    double sum = 0.0;
    int used = 0;
    int i = 0;
    for (; i <= last && i < 26; ++i) {
        const double newSum = sum + C[i];
        const double f = i < 12 ? newSum / (used + 1) : keepFast * fast + kFast * C[i];
        const double s = newSum / (used + 1);
        const double m = f - s;
        const double sig = 0.2 * m + 0.8 * signal;
        // A bad close is skipped; the averages go on from the bar before it. The
        // signal is finite only if both averages are.
        if (!isFinite(sig)) {
            w.skip(i);
            continue;
        }
        sum = newSum;
        ++used;
        fast = f;
        slow = s;
        signal = sig;
        w.putFinite(i, fast, slow, m, signal);
    }
    for (; i <= last; ++i) {
        const double f = keepFast * fast + kFast * C[i];
        const double s = keepSlow * slow + kSlow * C[i];
        const double m = f - s;
        const double sig = 0.2 * m + 0.8 * signal;
        if (!isFinite(sig)) {
            w.skip(i);
            continue;
        }
        fast = f;
        slow = s;
        signal = sig;
        w.putFinite(i, fast, slow, m, signal);
    }
}

void momentum(const IndicatorBars &bars, Sink &out)
{
    const double *C = bars.close;
    // The newest bar gets no point. A zero close 14 bars back gives an infinity,
    // which is left out.
    straightLine(bars, out, 14, bars.count - 2, [C](int i) { return 100 * C[i] / C[i - 14]; });
}

void movingAverage(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 10;
    const int last = bars.count - 2; // the newest bar gets no point
    PointWriter<1> w(bars, out, 0, last);
    WindowSums<1> window(period);
    const double inversePeriod = 1.0 / period;
    const int start = std::min(last + 1, period - 1);
    for (int i = 0; i < start; ++i) {
        window.push({bars.close[i]});
        w.put(i, window.value() / (i + 1));
    }
    for (int i = start; i <= last; ++i) {
        window.push({bars.close[i]});
        w.put(i, window.value() * inversePeriod);
    }
}

struct SarStep
{
    double value, sar, ep, af;
    bool rising;
};

// One bar of the Parabolic SAR. Step and maximum are both 0.2, so the factor
// never leaves 0.2.
SarStep sarStep(double sar, double ep, double af, bool rising, double high, double low)
{
    const double step = 0.2, maximum = 0.2;
    const double next = sar + af * (ep - sar);
    SarStep s{0.0, 0.0, 0.0, af, rising};
    if (rising) {
        double extreme = ep;
        if (high > ep) {
            extreme = high;
            s.af = std::min(af + step, maximum);
        }
        if (low < next) {
            s.value = s.sar = extreme;
            s.ep = low;
            s.af = step;
            s.rising = false;
        } else {
            s.value = s.sar = next;
            s.ep = extreme;
        }
    } else {
        double extreme = ep;
        if (low < ep) {
            extreme = low;
            s.af = std::min(af + step, maximum);
        }
        if (high > next) {
            s.value = s.sar = extreme;
            s.ep = high;
            s.af = step;
            s.rising = true;
        } else {
            s.value = s.sar = next;
            s.ep = extreme;
        }
    }
    return s;
}

void formingParabolicSar(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const SarStep s = sarStep(st.value[0], st.value[1], st.value[2], st.value[3] != 0, b.H(b.f), b.L(b.f));
    v[0] = isFinite(s.sar) && isFinite(s.ep) ? s.value : kNaN;
}

void parabolicSar(const IndicatorBars &bars, Sink &out)
{
    const int n = bars.count;
    PointWriter<1> w(bars, out, 0, n >= 2 ? n - 1 : -1);
    if (n < 2)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    double sar = L[0], ep = H[0], af = 0.2;
    bool rising = true;
    w.put(0, 0.0);
    for (int i = 1; i < n - 1; ++i) {
        const SarStep s = sarStep(sar, ep, af, rising, H[i], L[i]);
        // A bar with a bad price leaves the state where it was.
        if (!(isFinite(s.sar) && isFinite(s.ep))) {
            w.skip(i);
            continue;
        }
        sar = s.sar;
        ep = s.ep;
        af = s.af;
        rising = s.rising;
        w.put(i, s.value);
    }
    StateOf st(out);
    st->value = {sar, ep, af, rising ? 1.0 : 0.0};
    st->valid = true;
    NewestValues v;
    formingParabolicSar(newestOf(bars), *st, v);
    w.put(n - 1, v[0]);
}

constexpr int envelopesPeriod = 14;

void formingEnvelopes(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const double upper = 1 + 0.1 / 100, lower = 1 - 0.1 / 100;
    const double ma = st.sums1->peek({b.C(b.f)})[0] * (1.0 / envelopesPeriod);
    v = {ma * upper, ma * lower, 0.0, 0.0};
}

void envelopes(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = envelopesPeriod;
    const int n = bars.count;
    PointWriter<2> w(bars, out, 0, n >= period ? n - 1 : -1);
    if (n < period)
        return;
    const double upper = 1 + 0.1 / 100, lower = 1 - 0.1 / 100;
    const double inversePeriod = 1.0 / period;
    WindowSums<1> window(period);
    for (int i = 0; i < period - 1; ++i) {
        window.push({bars.close[i]});
        w.put(i, 0.0, 0.0);
    }
    for (int i = period - 1; i < n - 1; ++i) {
        window.push({bars.close[i]});
        const double ma = window.value() * inversePeriod;
        w.put(i, ma * upper, ma * lower);
    }
    StateOf st(out);
    st->sums1 = std::move(window);
    st->valid = true;
    NewestValues v;
    formingEnvelopes(newestOf(bars), *st, v);
    w.put(n - 1, v[0], v[1]);
}

// Each line at bar i shows its average at an earlier bar, so the newest bar's
// points come from closes that are final.
void formingAlligator(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    SmoothedAverage jaws = SmoothedAverage::seeded(13, st.value[0]);
    SmoothedAverage teeth = SmoothedAverage::seeded(8, st.value[1]);
    SmoothedAverage lips = SmoothedAverage::seeded(5, st.value[2]);
    v = {jaws.step(b.C(f - 8)), teeth.step(b.C(f - 5)), lips.step(b.C(f - 3)), 0.0};
}

void alligator(const IndicatorBars &bars, Sink &out)
{
    const int n = bars.count;
    PointWriter<3> w(bars, out, 0, n >= 52 ? n - 1 : -1);
    if (n < 52)
        return;
    const double *C = bars.close;
    // Each line at bar i shows its average at an earlier bar; feeding each
    // average the close that many bars back keeps them in step without storing them.
    SmoothedAverage jaws(13), teeth(8), lips(5);
    // Until bar 21 some average is still 0 or taking its seed.
    for (int i = 0; i < 21; ++i) {
        const double j = i >= 8 ? jaws.next(C[i - 8]) : 0.0;
        const double t = i >= 5 ? teeth.next(C[i - 5]) : 0.0;
        const double l = i >= 3 ? lips.next(C[i - 3]) : 0.0;
        w.put(i, j, t, l);
    }
    for (int i = 21; i < n - 1; ++i)
        w.put(i, jaws.step(C[i - 8]), teeth.step(C[i - 5]), lips.step(C[i - 3]));
    StateOf st(out);
    st->value = {jaws.value(), teeth.value(), lips.value(), 0.0};
    st->valid = true;
    NewestValues v;
    formingAlligator(newestOf(bars), *st, v);
    w.put(n - 1, v[0], v[1], v[2]);
}

// Gains and losses of one change, without branches.
std::array<double, 2> gainAndLoss(double d)
{
    return {onlyIf(d > 0, d), onlyIf(d < 0, -d)};
}

// 100 - 100 / (1 + G / L) with G and L the sums over 14, in one division.
// Gains without losses are the top of the scale; no change at all is the middle.
double rsiOf(double gains, double losses)
{
    return losses != 0 ? 100 - 100 * losses / (gains + losses) : (gains > 0 ? 100.0 : 50.0);
}

// Bar i looks at the 13 changes into bars i-13 ... i-1, not the change into
// i: the newest bar's point does not move with its prices.
void formingRsi(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    const std::array<double, 2> sums = st.sums2->peek(gainAndLoss(b.C(f - 1) - b.C(f - 2)));
    v[0] = rsiOf(sums[0], sums[1]);
}

void rsi(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 14;
    const int n = bars.count;
    PointWriter<1> w(bars, out, period, n - 1);
    if (n <= period)
        return;
    const double *C = bars.close;
    WindowSums<2> window(period - 1);
    for (int j = 1; j < period - 1; ++j)
        window.push(gainAndLoss(C[j] - C[j - 1]));
    for (int i = period; i < n - 1; ++i) {
        window.push(gainAndLoss(C[i - 1] - C[i - 2]));
        w.put(i, rsiOf(window.value(0), window.value(1)));
    }
    StateOf st(out);
    st->sums2 = std::move(window);
    st->valid = true;
    NewestValues v;
    formingRsi(newestOf(bars), *st, v);
    w.put(n - 1, v[0]);
}

constexpr int deviationPeriod = 14;

void formingStandardDeviation(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    WindowMoments window = st.moments;
    window.setSource(b.bars.close);
    window.slide(b.f, b.C(b.f));
    v[0] = std::sqrt(window.squaredDeviations() * (1.0 / (deviationPeriod - 1))); // the sample form
}

void standardDeviation(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = deviationPeriod;
    const int n = bars.count;
    PointWriter<1> w(bars, out, period, n - 1);
    if (n <= period)
        return;
    WindowMoments window(bars.close, period);
    const double inverseCount = 1.0 / (period - 1); // the sample form
    for (int i = 0; i < period; ++i)
        window.grow(i);
    for (int i = period; i < n - 1; ++i) {
        window.slide(i);
        w.put(i, std::sqrt(window.squaredDeviations() * inverseCount));
    }
    StateOf st(out);
    st->moments = window;
    st->valid = true;
    NewestValues v;
    formingStandardDeviation(newestOf(bars), *st, v);
    w.put(n - 1, v[0]);
}

// The candles carry no volume; a volume of 1 per bar keeps the line the same
// for the same bars.
constexpr double forceVolume = 1.0;

void formingForceIndex(const Newest &b, const IndicatorFormingState &, NewestValues &v)
{
    v[0] = (b.C(b.f) - b.C(b.f - 1)) * forceVolume;
}

void forceIndex(const IndicatorBars &bars, Sink &out)
{
    const double *C = bars.close;
    const double volume = forceVolume;
    straightLine(bars, out, 14, bars.count - 1, [C, volume](int i) { return (C[i] - C[i - 1]) * volume; });
    if (bars.count > 14)
        StateOf(out)->valid = true;
}

constexpr int williamsPeriod = 14;

// A window without range has no defined value: no point.
double williamsOf(double hh, double ll, double close, bool clean)
{
    return hh != ll && clean ? -100 * (hh - close) / (hh - ll) : kNaN;
}

void formingWilliams(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    const double hh = st.high->peek({b.H(f)})[0];
    const double ll = st.low->peek({b.L(f)})[0];
    const double lastNaN = std::isnan(b.H(f)) || std::isnan(b.L(f)) ? f : st.value[0];
    v[0] = williamsOf(hh, ll, b.C(f), f - lastNaN >= williamsPeriod);
}

void williamsPercentRange(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = williamsPeriod;
    const int n = bars.count;
    PointWriter<1> w(bars, out, period, n - 1);
    if (n <= period)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    WindowHigh highest(period);
    WindowLow lowest(period);
    int lastNaN = -period; // the folds pass over a NaN, so windows holding one are left out here
    for (int i = 0; i < n - 1; ++i) {
        highest.push({H[i]});
        lowest.push({L[i]});
        lastNaN = std::isnan(H[i]) || std::isnan(L[i]) ? i : lastNaN;
        if (i < period)
            continue;
        w.put(i, williamsOf(highest.value(), lowest.value(), bars.close[i], i - lastNaN >= period));
    }
    StateOf st(out);
    st->high = std::move(highest);
    st->low = std::move(lowest);
    st->value[0] = lastNaN;
    st->valid = true;
    NewestValues v;
    formingWilliams(newestOf(bars), *st, v);
    w.put(n - 1, v[0]);
}

constexpr int trueRangePeriod = 14;

void formingAverageTrueRange(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    v[0] = st.sums1->peek({trueRange(b.H(f), b.L(f), b.C(f - 1))})[0] * (1.0 / trueRangePeriod);
}

void averageTrueRange(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = trueRangePeriod;
    const int n = bars.count;
    PointWriter<1> w(bars, out, period, n - 1);
    if (n <= period)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    const double *C = bars.close;
    WindowSums<1> window(period);
    const double inversePeriod = 1.0 / period;
    for (int j = 1; j < period; ++j)
        window.push({trueRange(H[j], L[j], C[j - 1])});
    for (int i = period; i < n - 1; ++i) {
        window.push({trueRange(H[i], L[i], C[i - 1])});
        w.put(i, window.value() * inversePeriod);
    }
    StateOf st(out);
    st->sums1 = std::move(window);
    st->valid = true;
    NewestValues v;
    formingAverageTrueRange(newestOf(bars), *st, v);
    w.put(n - 1, v[0]);
}

// dl goes to the lower sum even when negative.
std::array<double, 2> deMarkerPair(double h, double hPrevious, double l, double lPrevious)
{
    const double dh = h - hPrevious;
    const double dl = lPrevious - l;
    const bool up = dh > dl;
    return {onlyIf(up, dh), onlyIf(!up, dl)};
}

double deMarkerOf(double up, double down)
{
    const double total = up + down;
    return total != 0 ? up / total : 0.0;
}

void formingDeMarker(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    const std::array<double, 2> sums = st.sums2->peek(deMarkerPair(b.H(f), b.H(f - 1), b.L(f), b.L(f - 1)));
    v[0] = deMarkerOf(sums[0], sums[1]);
}

void deMarker(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 14;
    const int n = bars.count;
    PointWriter<1> w(bars, out, period, n - 1);
    if (n <= period)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    WindowSums<2> window(period);
    for (int j = 1; j < period; ++j)
        window.push(deMarkerPair(H[j], H[j - 1], L[j], L[j - 1]));
    for (int i = period; i < n - 1; ++i) {
        window.push(deMarkerPair(H[i], H[i - 1], L[i], L[i - 1]));
        w.put(i, deMarkerOf(window.value(0), window.value(1)));
    }
    StateOf st(out);
    st->sums2 = std::move(window);
    st->valid = true;
    NewestValues v;
    formingDeMarker(newestOf(bars), *st, v);
    w.put(n - 1, v[0]);
}

// The bar index stands in for the volume; a bar without range restarts the sum.
double accumulationNext(double ad, double h, double l, double c, double key)
{
    return h != l ? ((c - l) - (h - c)) / (h - l) * key + ad : 0.0;
}

void formingAccumulation(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    v[0] = accumulationNext(st.value[0], b.H(f), b.L(f), b.C(f), b.bars.key[f]);
}

void accumulationDistribution(const IndicatorBars &bars, Sink &out)
{
    const int n = bars.count;
    PointWriter<1> w(bars, out, 1, n - 1);
    if (n < 2)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    const double *C = bars.close;
    double ad = 0.0;
    for (int i = 1; i < n - 1; ++i) {
        const double next = accumulationNext(ad, H[i], L[i], C[i], bars.key[i]);
        if (!isFinite(next)) {
            w.skip(i);
            continue;
        }
        ad = next;
        w.put(i, ad);
    }
    StateOf st(out);
    st->value[0] = ad;
    st->valid = true;
    NewestValues v;
    formingAccumulation(newestOf(bars), *st, v);
    w.put(n - 1, v[0]);
}

// The high stands in for the volume.
double balanceNext(double obv, double high, double close, double previousClose)
{
    const double up = onlyIf(close > previousClose, high);
    const double down = onlyIf(close < previousClose, high);
    return obv + (up - down);
}

void formingBalance(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    v[0] = balanceNext(st.value[0], b.H(f), b.C(f), b.C(f - 1));
}

void onBalanceVolume(const IndicatorBars &bars, Sink &out)
{
    const int n = bars.count;
    PointWriter<1> w(bars, out, 1, n - 1);
    if (n < 2)
        return;
    const double *H = bars.high;
    const double *C = bars.close;
    double obv = 0.0;
    for (int i = 1; i < n - 1; ++i) {
        const double next = balanceNext(obv, H[i], C[i], C[i - 1]);
        if (!isFinite(next)) {
            w.skip(i);
            continue;
        }
        obv = next;
        w.put(i, obv);
    }
    StateOf st(out);
    st->value[0] = obv;
    st->valid = true;
    NewestValues v;
    formingBalance(newestOf(bars), *st, v);
    w.put(n - 1, v[0]);
}

void bullsPower(const IndicatorBars &bars, Sink &out)
{
    power(bars, out, true);
}

void bearsPower(const IndicatorBars &bars, Sink &out)
{
    power(bars, out, false);
}

// Typical prices (H + L + C) / 3 compare as their sums do, which spares a
// division per bar. The close stands in for the volume.
std::array<double, 2> moneyFlows(double sum, double previous, double close)
{
    const double flow = sum * (1.0 / 3) * close;
    return {onlyIf(sum > previous, flow), onlyIf(sum < previous, flow)};
}

// 100 - 100 / (Pos / Neg + 1), in one division. Inflow without outflow is
// the top of the scale; no flow either way is the middle, as for RSI.
double moneyFlowOf(double positive, double negative)
{
    return negative != 0 ? 100 - 100 * negative / (positive + negative) : (positive > 0 ? 100.0 : 50.0);
}

void formingMoneyFlow(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    const std::array<double, 2> sums =
        st.sums2->peek(moneyFlows(b.H(f) + b.L(f) + b.C(f), st.value[0], b.C(f)));
    v[0] = moneyFlowOf(sums[0], sums[1]);
}

void moneyFlowIndex(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 14;
    const int n = bars.count;
    PointWriter<1> w(bars, out, period, n - 1);
    if (n <= period)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    const double *C = bars.close;
    WindowSums<2> window(period);
    double previous = H[0] + L[0] + C[0];
    auto pushBar = [&](int j) {
        const double sum = H[j] + L[j] + C[j];
        window.push(moneyFlows(sum, previous, C[j]));
        previous = sum;
    };
    for (int j = 1; j < period; ++j)
        pushBar(j);
    for (int i = period; i < n - 1; ++i) {
        pushBar(i);
        w.put(i, moneyFlowOf(window.value(0), window.value(1)));
    }
    StateOf st(out);
    st->sums2 = std::move(window);
    st->value[0] = previous;
    st->valid = true;
    NewestValues v;
    formingMoneyFlow(newestOf(bars), *st, v);
    w.put(n - 1, v[0]);
}

// Bars i and i-5 count twice in the second line. Ranges summing to zero
// leave the bar without a point.
std::array<double, 2> vigorOf(double bodies, double ranges, double body, double range, double body5,
                              double range5)
{
    const double bodies2 = bodies + body + body5;
    const double ranges2 = ranges + range + range5;
    return {ranges != 0 ? bodies / ranges : kNaN, ranges2 != 0 ? bodies2 / ranges2 : kNaN};
}

void formingVigor(const Newest &b, const IndicatorFormingState &st, NewestValues &v)
{
    const int f = b.f;
    const double body = b.C(f) - b.O(f);
    const double range = b.H(f) - b.L(f);
    const std::array<double, 2> sums = st.sums2->peek({body, range});
    const std::array<double, 2> r =
        vigorOf(sums[0], sums[1], body, range, b.C(f - 5) - b.O(f - 5), b.H(f - 5) - b.L(f - 5));
    v = {r[0], r[1], 0.0, 0.0};
}

void relativeVigorIndex(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 10;
    const int n = bars.count;
    PointWriter<2> w(bars, out, 0, n >= period ? n - 1 : -1);
    if (n < period)
        return;
    const double *O = bars.open;
    const double *H = bars.high;
    const double *L = bars.low;
    const double *C = bars.close;
    WindowSums<2> window(period);
    for (int i = 0; i < period - 1; ++i) {
        window.push({C[i] - O[i], H[i] - L[i]});
        w.put(i, 0.0, 0.0);
    }
    for (int i = period - 1; i < n - 1; ++i) {
        const double body = C[i] - O[i];
        const double range = H[i] - L[i];
        window.push({body, range});
        const std::array<double, 2> r =
            vigorOf(window.value(0), window.value(1), body, range, C[i - 5] - O[i - 5], H[i - 5] - L[i - 5]);
        w.put(i, r[0], r[1]);
    }
    StateOf st(out);
    st->sums2 = std::move(window);
    st->valid = true;
    NewestValues v;
    formingVigor(newestOf(bars), *st, v);
    w.put(n - 1, v[0], v[1]);
}

} // namespace calc
} // namespace

namespace {
void dispatch(IndicatorId id, const IndicatorBars &bars, Sink &sink)
{
    if (sink.state)
        sink.state->valid = false;
    switch (id) {
    case IndicatorId::Adx:
        return calc::adx(bars, sink);
    case IndicatorId::Bollinger:
        return calc::bollinger(bars, sink);
    case IndicatorId::CommodityChannelIndex:
        return calc::commodityChannelIndex(bars, sink);
    case IndicatorId::Macd:
        return calc::macd(bars, sink);
    case IndicatorId::Momentum:
        return calc::momentum(bars, sink);
    case IndicatorId::MovingAverage:
        return calc::movingAverage(bars, sink);
    case IndicatorId::ParabolicSar:
        return calc::parabolicSar(bars, sink);
    case IndicatorId::Envelopes:
        return calc::envelopes(bars, sink);
    case IndicatorId::Alligator:
        return calc::alligator(bars, sink);
    case IndicatorId::Rsi:
        return calc::rsi(bars, sink);
    case IndicatorId::StandardDeviation:
        return calc::standardDeviation(bars, sink);
    case IndicatorId::ForceIndex:
        return calc::forceIndex(bars, sink);
    case IndicatorId::WilliamsPercentRange:
        return calc::williamsPercentRange(bars, sink);
    case IndicatorId::AverageTrueRange:
        return calc::averageTrueRange(bars, sink);
    case IndicatorId::DeMarker:
        return calc::deMarker(bars, sink);
    case IndicatorId::AccumulationDistribution:
        return calc::accumulationDistribution(bars, sink);
    case IndicatorId::OnBalanceVolume:
        return calc::onBalanceVolume(bars, sink);
    case IndicatorId::BullsPower:
        return calc::bullsPower(bars, sink);
    case IndicatorId::BearsPower:
        return calc::bearsPower(bars, sink);
    case IndicatorId::MoneyFlowIndex:
        return calc::moneyFlowIndex(bars, sink);
    case IndicatorId::RelativeVigorIndex:
        return calc::relativeVigorIndex(bars, sink);
    }
    sink.out = IndicatorResult();
}
} // namespace

void Indicators::compute(IndicatorId id, const IndicatorBars &bars, IndicatorResult &out)
{
    Sink sink{out};
    dispatch(id, bars, sink);
}

void Indicators::computeValues(IndicatorId id, const IndicatorBars &bars, IndicatorResult &out,
                               IndicatorKeySpan &span, IndicatorFormingState *state)
{
    Sink sink{out, &span, state};
    dispatch(id, bars, sink);
}

void Indicators::compute(IndicatorId id, const IndicatorBars &bars, IndicatorResult &out,
                         IndicatorFormingState &state)
{
    Sink sink{out, nullptr, &state};
    dispatch(id, bars, sink);
}

bool Indicators::forming(IndicatorId id, const IndicatorBars &bars, const IndicatorBar &newest,
                         const IndicatorFormingState &state, std::array<double, 4> &values)
{
    if (!state.valid || bars.count == 0)
        return false;
    const Newest b{bars, newest, bars.count - 1};
    values.fill(0.0);
    switch (id) {
    case IndicatorId::Adx:
        calc::formingAdx(b, state, values);
        return true;
    case IndicatorId::Bollinger:
        calc::formingBollinger(b, state, values);
        return true;
    case IndicatorId::ParabolicSar:
        calc::formingParabolicSar(b, state, values);
        return true;
    case IndicatorId::Envelopes:
        calc::formingEnvelopes(b, state, values);
        return true;
    case IndicatorId::Alligator:
        calc::formingAlligator(b, state, values);
        return true;
    case IndicatorId::Rsi:
        calc::formingRsi(b, state, values);
        return true;
    case IndicatorId::StandardDeviation:
        calc::formingStandardDeviation(b, state, values);
        return true;
    case IndicatorId::ForceIndex:
        calc::formingForceIndex(b, state, values);
        return true;
    case IndicatorId::WilliamsPercentRange:
        calc::formingWilliams(b, state, values);
        return true;
    case IndicatorId::AverageTrueRange:
        calc::formingAverageTrueRange(b, state, values);
        return true;
    case IndicatorId::DeMarker:
        calc::formingDeMarker(b, state, values);
        return true;
    case IndicatorId::AccumulationDistribution:
        calc::formingAccumulation(b, state, values);
        return true;
    case IndicatorId::OnBalanceVolume:
        calc::formingBalance(b, state, values);
        return true;
    case IndicatorId::BullsPower:
        values[0] = powerAt(b, true);
        return true;
    case IndicatorId::BearsPower:
        values[0] = powerAt(b, false);
        return true;
    case IndicatorId::MoneyFlowIndex:
        calc::formingMoneyFlow(b, state, values);
        return true;
    case IndicatorId::RelativeVigorIndex:
        calc::formingVigor(b, state, values);
        return true;
    case IndicatorId::CommodityChannelIndex:
    case IndicatorId::Macd:
    case IndicatorId::Momentum:
    case IndicatorId::MovingAverage:
        break;
    }
    return false;
}

IndicatorResult Indicators::compute(IndicatorId id, const IndicatorBars &bars)
{
    IndicatorResult out;
    compute(id, bars, out);
    return out;
}
