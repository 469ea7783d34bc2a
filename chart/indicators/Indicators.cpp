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

void power(const IndicatorBars &bars, Sink &out, const double *extreme)
{
    const int n = bars.count;
    PointWriter<1> w(bars, out, 0, n >= 14 ? n - 1 : -1);
    if (n < 14)
        return;
    for (int k = 0; k < 13; ++k)
        w.put(k, 0.0);
    const BackwardSmoothing smoothing;
    for (int k = 13; k < n; ++k)
        w.put(k, extreme[k] - smoothing.at(bars.close, k));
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

// The formulas, one per indicator.
namespace calc {
void adx(const IndicatorBars &bars, Sink &out)
{
    const int n = bars.count;
    PointWriter<3> w(bars, out, 0, n >= 14 ? n - 1 : -1);
    if (n < 14)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    const double *C = bars.close;
    const double a = 2.0 / (14 + 1);
    double pdi = 0.0, mdi = 0.0, adx = 0.0;
    w.put(0, 0.0, 0.0, 0.0);
    for (int i = 1; i < n; ++i) {
        const double up = H[i] - H[i - 1];
        const double down = L[i - 1] - L[i];
        // The rules for +DM and -DM, without branches the prices would make unpredictable:
        // a negative down counts as 0; +DM = up when down < up; -DM = down when
        // down > up, or whenever up < 0.
        const double downOrZero = onlyIf(!(down < 0), down);
        const double plusDm = onlyIf(downOrZero < up, up);
        const double minusDm = onlyIf((downOrZero > up) | !(up >= 0), downOrZero);
        const double tr = trueRange(H[i], L[i], C[i - 1]);
        double plusRaw = 0.0, minusRaw = 0.0;
        if (tr != 0) {
            plusRaw = 100 * plusDm / tr;
            minusRaw = 100 * minusDm / tr;
        }
        const double p = truncated((1 - a) * pdi + a * plusRaw);
        const double m = truncated((1 - a) * mdi + a * minusRaw);
        const double sum = p + m;
        const double dx = sum != 0 ? 100 * std::fabs(p - m) / sum : 0.0;
        const double x = truncated((1 - a) * adx + a * dx);
        // A bar with a bad price leaves the smoothing where it was. The sum is
        // finite only if all three are (they stay far below overflow).
        if (!isFinite(p + m + x)) {
            w.skip(i);
            continue;
        }
        pdi = p;
        mdi = m;
        adx = x;
        w.putFinite(i, adx, pdi, mdi);
    }
}

void bollinger(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 20;
    const int n = bars.count;
    PointWriter<3> w(bars, out, 0, n - 1);
    WindowMoments window(bars.close, period);
    int i = 0;
    for (; i < n && i < period; ++i) {
        window.grow(i);
        const double ml = window.mean();
        const double sd = std::sqrt(window.squaredDeviations() / (i + 1));
        w.put(i, ml, ml + 2 * sd, ml - 2 * sd);
    }
    const double inverse = 1.0 / period;
    for (; i < n; ++i) {
        window.slide(i);
        const double ml = window.mean();
        const double sd = std::sqrt(window.squaredDeviations() * inverse);
        w.put(i, ml, ml + 2 * sd, ml - 2 * sd);
    }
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

void parabolicSar(const IndicatorBars &bars, Sink &out)
{
    const int n = bars.count;
    PointWriter<1> w(bars, out, 0, n >= 2 ? n - 1 : -1);
    if (n < 2)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    // Step and maximum are both 0.2, so the factor never leaves 0.2.
    const double step = 0.2, maximum = 0.2;
    double sar = L[0], ep = H[0], af = step;
    bool rising = true;
    w.put(0, 0.0);
    for (int i = 1; i < n; ++i) {
        const double next = sar + af * (ep - sar);
        double value, newSar, newEp, newAf = af;
        bool newRising = rising;
        if (rising) {
            double extreme = ep;
            if (H[i] > ep) {
                extreme = H[i];
                newAf = std::min(af + step, maximum);
            }
            if (L[i] < next) {
                value = newSar = extreme;
                newEp = L[i];
                newAf = step;
                newRising = false;
            } else {
                value = newSar = next;
                newEp = extreme;
            }
        } else {
            double extreme = ep;
            if (L[i] < ep) {
                extreme = L[i];
                newAf = std::min(af + step, maximum);
            }
            if (H[i] > next) {
                value = newSar = extreme;
                newEp = H[i];
                newAf = step;
                newRising = true;
            } else {
                value = newSar = next;
                newEp = extreme;
            }
        }
        // A bar with a bad price leaves the state where it was.
        if (!(isFinite(newSar) && isFinite(newEp))) {
            w.skip(i);
            continue;
        }
        sar = newSar;
        ep = newEp;
        af = newAf;
        rising = newRising;
        w.put(i, value);
    }
}

void envelopes(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 14;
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
    for (int i = period - 1; i < n; ++i) {
        window.push({bars.close[i]});
        const double ma = window.value() * inversePeriod;
        w.put(i, ma * upper, ma * lower);
    }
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
    for (int i = 21; i < n; ++i)
        w.put(i, jaws.step(C[i - 8]), teeth.step(C[i - 5]), lips.step(C[i - 3]));
}

void rsi(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 14;
    const int n = bars.count;
    PointWriter<1> w(bars, out, period, n - 1);
    if (n <= period)
        return;
    const double *C = bars.close;
    // Bar i looks at the 13 changes into bars i-13 ... i-1, not the change into i.
    WindowSums<2> window(period - 1);
    auto pushChange = [&](int j) {
        const double d = C[j] - C[j - 1];
        window.push({onlyIf(d > 0, d), onlyIf(d < 0, -d)});
    };
    for (int j = 1; j < period - 1; ++j)
        pushChange(j);
    for (int i = period; i < n; ++i) {
        pushChange(i - 1);
        // 100 - 100 / (1 + G / L) with G and L the sums over 14, in one division.
        // Gains without losses are the top of the scale; no change at all is the middle.
        const double gains = window.value(0), losses = window.value(1);
        const double value = losses != 0 ? 100 - 100 * losses / (gains + losses) : (gains > 0 ? 100.0 : 50.0);
        w.put(i, value);
    }
}

void standardDeviation(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 14;
    const int n = bars.count;
    PointWriter<1> w(bars, out, period, n - 1);
    if (n <= period)
        return;
    WindowMoments window(bars.close, period);
    const double inverseCount = 1.0 / (period - 1); // the sample form
    for (int i = 0; i < period; ++i)
        window.grow(i);
    for (int i = period; i < n; ++i) {
        window.slide(i);
        w.put(i, std::sqrt(window.squaredDeviations() * inverseCount));
    }
}

void forceIndex(const IndicatorBars &bars, Sink &out)
{
    const double *C = bars.close;
    // The candles carry no volume; a volume of 1 per bar keeps the line the
    // same for the same bars.
    const double volume = 1.0;
    straightLine(bars, out, 14, bars.count - 1, [C, volume](int i) { return (C[i] - C[i - 1]) * volume; });
}

void williamsPercentRange(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 14;
    const int n = bars.count;
    PointWriter<1> w(bars, out, period, n - 1);
    if (n <= period)
        return;
    const double *H = bars.high;
    const double *L = bars.low;
    WindowHigh highest(period);
    WindowLow lowest(period);
    int lastNaN = -period; // the folds pass over a NaN, so windows holding one are left out here
    for (int i = 0; i < n; ++i) {
        highest.push({H[i]});
        lowest.push({L[i]});
        lastNaN = std::isnan(H[i]) || std::isnan(L[i]) ? i : lastNaN;
        if (i < period)
            continue;
        const double hh = highest.value();
        const double ll = lowest.value();
        // A window without range has no defined value: no point.
        const bool defined = hh != ll && i - lastNaN >= period;
        w.put(i, defined ? -100 * (hh - bars.close[i]) / (hh - ll) : kNaN);
    }
}

void averageTrueRange(const IndicatorBars &bars, Sink &out)
{
    constexpr int period = 14;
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
    for (int i = period; i < n; ++i) {
        window.push({trueRange(H[i], L[i], C[i - 1])});
        w.put(i, window.value() * inversePeriod);
    }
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
    auto pushBar = [&](int j) {
        const double dh = H[j] - H[j - 1];
        const double dl = L[j - 1] - L[j];
        // dl goes to the lower sum even when negative.
        const bool up = dh > dl;
        window.push({onlyIf(up, dh), onlyIf(!up, dl)});
    };
    for (int j = 1; j < period; ++j)
        pushBar(j);
    for (int i = period; i < n; ++i) {
        pushBar(i);
        const double up = window.value(0);
        const double total = up + window.value(1);
        w.put(i, total != 0 ? up / total : 0.0);
    }
}

void accumulationDistribution(const IndicatorBars &bars, Sink &out)
{
    const int n = bars.count;
    PointWriter<1> w(bars, out, 1, n - 1);
    const double *H = bars.high;
    const double *L = bars.low;
    const double *C = bars.close;
    double ad = 0.0;
    for (int i = 1; i < n; ++i) {
        // The bar index stands in for the volume; a bar without range restarts the sum.
        const double next =
            H[i] != L[i] ? ((C[i] - L[i]) - (H[i] - C[i])) / (H[i] - L[i]) * bars.key[i] + ad : 0.0;
        if (!isFinite(next)) {
            w.skip(i);
            continue;
        }
        ad = next;
        w.put(i, ad);
    }
}

void onBalanceVolume(const IndicatorBars &bars, Sink &out)
{
    const int n = bars.count;
    PointWriter<1> w(bars, out, 1, n - 1);
    const double *H = bars.high;
    const double *C = bars.close;
    double obv = 0.0;
    for (int i = 1; i < n; ++i) {
        // The high stands in for the volume.
        const double high = H[i];
        const double up = onlyIf(C[i] > C[i - 1], high);
        const double down = onlyIf(C[i] < C[i - 1], high);
        const double next = obv + (up - down);
        if (!isFinite(next)) {
            w.skip(i);
            continue;
        }
        obv = next;
        w.put(i, obv);
    }
}

void bullsPower(const IndicatorBars &bars, Sink &out)
{
    power(bars, out, bars.high);
}

void bearsPower(const IndicatorBars &bars, Sink &out)
{
    power(bars, out, bars.low);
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
    // Typical prices (H + L + C) / 3 compare as their sums do, which spares a
    // division per bar.
    const double third = 1.0 / 3;
    double previous = H[0] + L[0] + C[0];
    auto pushBar = [&](int j) {
        const double sum = H[j] + L[j] + C[j];
        // The close stands in for the volume.
        const double flow = sum * third * C[j];
        window.push({onlyIf(sum > previous, flow), onlyIf(sum < previous, flow)});
        previous = sum;
    };
    for (int j = 1; j < period; ++j)
        pushBar(j);
    for (int i = period; i < n; ++i) {
        pushBar(i);
        const double positive = window.value(0);
        const double negative = window.value(1);
        // 100 - 100 / (Pos / Neg + 1), in one division. Inflow without outflow is
        // the top of the scale; no flow either way is the middle, as for RSI.
        w.put(i,
              negative != 0 ? 100 - 100 * negative / (positive + negative) : (positive > 0 ? 100.0 : 50.0));
    }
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
    for (int i = period - 1; i < n; ++i) {
        const double body = C[i] - O[i];
        const double range = H[i] - L[i];
        window.push({body, range});
        const double ranges = window.value(1);
        // Bars i and i-5 count twice in the second line.
        const double bodies2 = window.value(0) + body + (C[i - 5] - O[i - 5]);
        const double ranges2 = ranges + range + (H[i - 5] - L[i - 5]);
        // Ranges summing to zero leave the bar without a point.
        w.put(i, ranges != 0 ? window.value(0) / ranges : kNaN, ranges2 != 0 ? bodies2 / ranges2 : kNaN);
    }
}

} // namespace calc
} // namespace

namespace {
void dispatch(IndicatorId id, const IndicatorBars &bars, Sink &sink)
{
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
                               IndicatorKeySpan &span)
{
    Sink sink{out, &span};
    dispatch(id, bars, sink);
}

IndicatorResult Indicators::compute(IndicatorId id, const IndicatorBars &bars)
{
    IndicatorResult out;
    compute(id, bars, out);
    return out;
}
