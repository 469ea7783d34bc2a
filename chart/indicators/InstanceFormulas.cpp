#include "chart/indicators/InstanceFormulas.h"

#include "chart/indicators/Indicators.h"
#include "chart/indicators/WindowMoments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compared without building a QString on every call: the forming bar runs these per tick.
QLatin1String key(const char *name)
{
    return QLatin1String(name);
}

int param(const QVariantMap &p, const char *name)
{
    return p.value(key(name)).toInt();
}

// The applied price of each bar into x[0 ... count-1] (x may be longer).
void appliedPrice(const IndicatorBars &b, const QString &price, QVector<double> &x)
{
    const int n = b.count;
    if (x.size() < n)
        x.resize(n);
    if (n == 0)
        return;
    double *out = x.data();
    if (price == key("open"))
        std::copy(b.open, b.open + n, out);
    else if (price == key("high"))
        std::copy(b.high, b.high + n, out);
    else if (price == key("low"))
        std::copy(b.low, b.low + n, out);
    else if (price == key("median"))
        for (int i = 0; i < n; ++i)
            out[i] = (b.high[i] + b.low[i]) / 2;
    else if (price == key("typical"))
        for (int i = 0; i < n; ++i)
            out[i] = (b.high[i] + b.low[i] + b.close[i]) / 3;
    else if (price == key("weighted"))
        for (int i = 0; i < n; ++i)
            out[i] = (b.high[i] + b.low[i] + 2 * b.close[i]) / 4;
    else
        std::copy(b.close, b.close + n, out);
}

// The applied price as an array: the bars' own for open, high, low and close,
// else computed into x.
const double *priceSeries(const IndicatorBars &b, const QString &price, QVector<double> &x,
                          InstanceShared *shared = nullptr)
{
    if (price == key("open"))
        return b.open;
    if (price == key("high"))
        return b.high;
    if (price == key("low"))
        return b.low;
    if (price != key("median") && price != key("typical") && price != key("weighted"))
        return b.close;
    if (shared)
        return shared->prices(b, price);
    appliedPrice(b, price, x);
    return x.constData();
}

double windowSum(const double *x, int first, int last)
{
    double s = 0;
    for (int j = first; j <= last; ++j)
        s += x[j];
    return s;
}

double windowWeighted(const double *x, int first, int last)
{
    double s = 0;
    for (int j = first; j <= last; ++j)
        s += (j - first + 1) * x[j];
    return s;
}

// The average of x by method for every bar from period - 1 on, into
// out[0 ... n-period], NaN where it has none. Running sums are summed afresh
// every period bars, and whenever a bad price made them not finite, so they
// neither drift nor stay poisoned. *finiteAll: whether every average is finite.
double movingAverage(const QString &method, int period, const double *x, int n, double *averages,
                     bool *finiteAll = nullptr)
{
    const int first = period - 1; // the bar of averages[0]
    double last = kNaN;
    bool every = true;
    if (method == key("ema") || method == key("smma")) {
        const double a = method == key("ema") ? 2.0 / (period + 1) : 1.0 / period;
        double v = kNaN;
        for (int i = period - 1; i < n; ++i) {
            if (!std::isfinite(v)) {
                v = windowSum(x, i - period + 1, i) / period; // the seed: a simple average
            } else if (std::isfinite(x[i])) {
                v += a * (x[i] - v);
            } else {
                averages[i - first] = kNaN;
                every = false;
                continue;
            }
            const bool finite = std::isfinite(v);
            averages[i - first] = finite ? v : kNaN;
            last = finite ? v : last;
            every &= finite;
        }
        if (finiteAll)
            *finiteAll = every;
        return last;
    }
    const bool weighted = method == key("lwma");
    const double divisor = weighted ? period * (period + 1) / 2.0 : period;
    double sum = 0, weightedSum = 0;
    int fresh = (period - 1) % period; // counts to the next bar whose index is a multiple of period
    for (int i = period - 1; i < n; ++i, ++fresh) {
        const int from = i - period + 1;
        if (fresh == period)
            fresh = 0;
        if (i == period - 1 || fresh == 0 || !std::isfinite(sum + weightedSum)) {
            sum = windowSum(x, from, i);
            weightedSum = weighted ? windowWeighted(x, from, i) : 0;
        } else {
            // Every weight drops by one, the new price comes in at the top.
            weightedSum += period * x[i] - sum;
            sum += x[i] - x[from - 1];
        }
        const double v = (weighted ? weightedSum : sum) / divisor;
        const bool finite = std::isfinite(v);
        averages[i - first] = finite ? v : kNaN;
        last = finite ? v : last;
        every &= finite;
    }
    if (finiteAll)
        *finiteAll = every;
    return last;
}

// Working arrays reused from one computation to the next (per thread), at
// least size long. They never shrink: the forming bar's few bars between two
// full computations would otherwise make each of them fill its arrays anew.
// The caller writes every element it reads.
QVector<double> &scratch(int which, int size)
{
    thread_local QVector<double> buffers[8];
    QVector<double> &b = buffers[which];
    if (b.size() < size)
        b.resize(size);
    return b;
}

// out[i] = the highest (Higher) or lowest of x over the window of `width`
// ending at bar i, for every i from width - 1 on; as the plain loop over the
// window, a NaN earlier in the window is passed over and one at bar i itself
// gives NaN. O(1) per bar without a branch the prices decide: cut the bars
// into blocks of width, fold each block backwards from its end (tail) and
// forwards from its start; every window is the tail of one block joined with
// the head of the next.
template <bool Higher> void windowExtremes(const double *x, int n, int width, double *out, double *tail)
{
    constexpr double identity =
        Higher ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // b beats a only when it is a number: a NaN never replaces the fold.
    auto fold = [](double a, double b) { return Higher ? (b > a ? b : a) : (b < a ? b : a); };
    for (int start = 0; start < n; start += width) {
        double folded = identity;
        for (int j = std::min(start + width, n) - 1; j >= start; --j)
            tail[j] = folded = fold(folded, x[j]);
    }
    double head = identity;
    int inBlock = 0;
    for (int i = 0; i < n; ++i) {
        if (inBlock == width) {
            head = identity;
            inBlock = 0;
        }
        head = fold(head, x[i]);
        ++inBlock;
        if (i >= width - 1) {
            const double v = fold(tail[i - width + 1], head);
            out[i] = x[i] == x[i] ? v : x[i];
        }
    }
}

// Storage for count values of the line, written by the caller.
double *valuesOf(InstanceLine &line, int count)
{
    line.values.resize(count);
    return line.values.data();
}

// Keys shared with other lines are let go before the line writes its own, so
// they are not copied first.
void ownKeys(InstanceLine &line)
{
    if (!line.keys.isDetached())
        line.keys = QVector<double>();
}

// The top bit set when v is not finite. On the bits, so loops that OR these
// vectorise: an exponent of all ones (infinity or NaN) carries into the top bit.
std::uint64_t notFinite(double v)
{
    constexpr std::uint64_t exponent = 0x7ff0000000000000ULL, carry = 0x0010000000000000ULL;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & exponent) + carry;
}

bool finiteBits(std::uint64_t orOfNotFinite)
{
    return (orOfNotFinite >> 63) == 0;
}

// Whether all of v[0 ... count-1] are finite.
bool allFinite(const double *v, int count)
{
    std::uint64_t bad = 0;
    for (int j = 0; j < count; ++j)
        bad |= notFinite(v[j]);
    return finiteBits(bad);
}

// The line's values, written for the bars from first on, cut to the finite
// ones with their keys, as put() would have kept them. When all are finite
// (finite: as the writer of the values saw), as nearly always, the keys are
// the shared ones.
void settle(InstanceLine &line, const IndicatorBars &b, int first, double shift, InstanceShared *shared,
            bool finite)
{
    const int count = line.values.size();
    double *v = line.values.data();
    if (shared && finite) {
        line.keys = shared->of(b, first, shift);
        return;
    }
    ownKeys(line);
    line.keys.resize(count);
    double *k = line.keys.data();
    int kept = 0;
    for (int j = 0; j < count; ++j) {
        const double value = v[j];
        k[kept] = b.key[first + j] + shift;
        v[kept] = value;
        kept += std::isfinite(value) ? 1 : 0;
    }
    line.keys.resize(kept);
    line.values.resize(kept);
}

void put(InstanceLine &line, double k, double v)
{
    if (std::isfinite(v)) {
        line.keys.append(k);
        line.values.append(v);
    }
}

// put() for the long loops: writes through raw pointers into storage sized
// up front, a point that is not finite overwritten by the next, the line cut
// to what was kept at the end.
class LineWriter
{
public:
    LineWriter(InstanceLine &line, int capacity) : m_line(line)
    {
        ownKeys(line);
        line.keys.resize(capacity);
        line.values.resize(capacity);
        m_keys = line.keys.data();
        m_values = line.values.data();
    }
    ~LineWriter()
    {
        m_line.keys.resize(m_count);
        m_line.values.resize(m_count);
    }
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;

    void put(double k, double v)
    {
        m_keys[m_count] = k;
        m_values[m_count] = v;
        m_count += std::isfinite(v) ? 1 : 0;
    }

    // put(keys[j] + shift, values[j] * scale) for j = 0 ... count-1. When all
    // are finite, as nearly always, in straight loops the compiler can vectorise.
    void putRun(const double *keys, double shift, const double *values, double scale, int count)
    {
        bool finite = true;
        for (int j = 0; j < count; ++j)
            finite &= std::isfinite(values[j] * scale);
        if (!finite) {
            for (int j = 0; j < count; ++j)
                put(keys[j] + shift, values[j] * scale);
            return;
        }
        double *k = m_keys + m_count, *v = m_values + m_count;
        for (int j = 0; j < count; ++j)
            k[j] = keys[j] + shift;
        for (int j = 0; j < count; ++j)
            v[j] = values[j] * scale;
        m_count += count;
    }

private:
    InstanceLine &m_line;
    double *m_keys;
    double *m_values;
    int m_count = 0;
};

// The line of values[j] at bars first + j (shifted), the finite ones kept:
// with the shared keys when given.
void emitLine(InstanceLine &line, const IndicatorBars &b, int first, double shift, const double *values,
              InstanceShared *keys)
{
    const int count = std::max(0, b.count - first);
    if (keys) {
        double *v = valuesOf(line, count);
        std::uint64_t bad = 0;
        for (int j = 0; j < count; ++j) {
            v[j] = values[j];
            bad |= notFinite(values[j]);
        }
        settle(line, b, first, shift, keys, finiteBits(bad));
        return;
    }
    LineWriter writer(line, count);
    writer.putRun(b.key + first, shift, values, 1.0, count);
}

void reset(InstanceLines &out, int lines, int reserve)
{
    out.resize(lines);
    // resize(0) keeps the storage (clear() would free it): a recompute of the
    // same bars allocates nothing.
    for (InstanceLine &line : out) {
        line.keys.resize(0);
        line.values.resize(0);
        line.keys.reserve(reserve);
        line.values.reserve(reserve);
    }
}

void movingAverageLines(const QVariantMap &p, const IndicatorBars &b, InstanceLines &out,
                        InstanceState *state, InstanceShared *keys)
{
    QVector<double> &x = scratch(0, b.count);
    const double *prices = priceSeries(b, p.value(key("price")).toString(), x, keys);
    // The bars before the first full window have no average.
    const int first = std::min(param(p, "period") - 1, b.count);
    out.resize(1);
    // Averaged straight into the line.
    bool finite = true;
    const double last = movingAverage(p.value(key("method")).toString(), param(p, "period"), prices, b.count,
                                      valuesOf(out[0], b.count - first), &finite);
    if (state)
        state->average = last;
    settle(out[0], b, first, param(p, "shift"), keys, finite);
}

void envelopes(const QVariantMap &p, const IndicatorBars &b, InstanceLines &out, InstanceState *state,
               InstanceShared *keys)
{
    QVector<double> &x = scratch(0, b.count);
    const double *prices = priceSeries(b, p.value(key("price")).toString(), x, keys);
    const double d = p.value(key("deviation")).toDouble() / 100;
    const double shift = param(p, "shift");
    out.resize(2);
    const int first = std::min(param(p, "period") - 1, b.count);
    const int count = b.count - first;
    if (keys) {
        // The average into the lower line, both bands from it.
        double *lower = valuesOf(out[1], count);
        const double last =
            movingAverage(p.value(key("method")).toString(), param(p, "period"), prices, b.count, lower);
        if (state)
            state->average = last;
        double *upper = valuesOf(out[0], count);
        std::uint64_t upperBad = 0, lowerBad = 0;
        for (int j = 0; j < count; ++j) {
            const double ma = lower[j];
            upper[j] = ma * (1 + d);
            lower[j] = ma * (1 - d);
            upperBad |= notFinite(upper[j]);
            lowerBad |= notFinite(lower[j]);
        }
        settle(out[0], b, first, shift, keys, finiteBits(upperBad));
        settle(out[1], b, first, shift, keys, finiteBits(lowerBad));
        return;
    }
    // Raw pointers: QVector's operator[] would check for sharing on every read.
    double *ma = scratch(1, b.count).data() + first;
    const double last =
        movingAverage(p.value(key("method")).toString(), param(p, "period"), prices, b.count, ma);
    if (state)
        state->average = last;
    // Where every average is finite, as nearly always, both lines have their
    // points on the same bars and share one key vector.
    out[1].keys = QVector<double>();
    bool finite = true;
    for (int j = 0; j < count; ++j)
        finite &= std::isfinite(ma[j] * (1 + d)) & std::isfinite(ma[j] * (1 - d));
    if (finite) {
        {
            LineWriter upper(out[0], b.count);
            upper.putRun(b.key + first, shift, ma, 1 + d, count);
        }
        out[1].values.resize(count);
        double *lower = out[1].values.data();
        for (int j = 0; j < count; ++j)
            lower[j] = ma[j] * (1 - d);
        out[1].keys = out[0].keys;
        return;
    }
    LineWriter upper(out[0], b.count), lower(out[1], b.count);
    upper.putRun(b.key + first, shift, ma, 1 + d, count);
    lower.putRun(b.key + first, shift, ma, 1 - d, count);
}

// The mean and spread of each window from its running moments, in O(1) per
// bar rather than a pass over the window.
void bollinger(const QVariantMap &p, const IndicatorBars &b, InstanceLines &out, InstanceShared *keys)
{
    const int period = param(p, "period");
    const double deviation = p.value(key("deviation")).toDouble();
    const double shift = param(p, "shift");
    const int n = b.count;
    const QString price = p.value(key("price")).toString();
    const double *x = priceSeries(b, price, scratch(0, b.count), keys);
    if (n < period) {
        reset(out, 3, 0);
        return;
    }
    if (keys) {
        // The three lines straight into their values; when every point is
        // finite, as nearly always, they take the shared keys.
        out.resize(3);
        const int count = n - period + 1;
        double *middle = valuesOf(out[0], count), *upper = valuesOf(out[1], count),
               *lower = valuesOf(out[2], count);
        bool finite = true;
        WindowMoments window(x, period);
        const double inversePeriod = 1.0 / period;
        auto bands = [&](int j) {
            const double m = window.mean();
            const double sd = std::sqrt(window.squaredDeviations() * inversePeriod);
            const double up = m + deviation * sd, down = m - deviation * sd;
            middle[j] = m;
            upper[j] = up;
            lower[j] = down;
            finite &= std::isfinite(m) & std::isfinite(up) & std::isfinite(down);
        };
        for (int i = 0; i < period; ++i)
            window.grow(i);
        bands(0);
        for (int i = period; i < n; ++i) {
            window.slide(i);
            bands(i - period + 1);
        }
        if (finite) {
            for (InstanceLine &line : out)
                line.keys = keys->of(b, period - 1, shift);
            return;
        }
        // Some point is not: the lines as below.
    }
    // The three lines have their points on the same bars (unless a band
    // overflows), so they share one key vector: half the writing of three.
    // Only the middle line holds keys of its own while they are written.
    out.resize(3);
    out[1].keys = QVector<double>();
    out[2].keys = QVector<double>();
    out[1].values.resize(n);
    out[2].values.resize(n);
    double *upper = out[1].values.data(), *lower = out[2].values.data();
    bool shared = true;
    int count = 0;
    {
        LineWriter middle(out[0], n);
        WindowMoments window(x, period);
        const double inversePeriod = 1.0 / period;
        auto bands = [&](int i) {
            const double m = window.mean();
            const double sd = std::sqrt(window.squaredDeviations() * inversePeriod);
            const double up = m + deviation * sd, down = m - deviation * sd;
            upper[count] = up;
            lower[count] = down;
            const bool finite = std::isfinite(m);
            count += finite ? 1 : 0;
            shared &= !finite || std::isfinite(up - down);
            middle.put(b.key[i] + shift, m);
        };
        for (int i = 0; i < period; ++i)
            window.grow(i);
        bands(period - 1);
        for (int i = period; i < n; ++i) {
            window.slide(i);
            bands(i);
        }
    }
    out[1].values.resize(count);
    out[2].values.resize(count);
    if (shared) {
        out[1].keys = out[0].keys;
        out[2].keys = out[0].keys;
        return;
    }
    // A band beyond the largest number: each line keeps its own points.
    LineWriter middle(out[0], n), up(out[1], n), down(out[2], n);
    WindowMoments window(x, period);
    const double inversePeriod = 1.0 / period;
    for (int i = 0; i < n; ++i) {
        if (i < period)
            window.grow(i);
        else
            window.slide(i);
        if (i < period - 1)
            continue;
        const double m = window.mean();
        const double sd = std::sqrt(window.squaredDeviations() * inversePeriod);
        const double k = b.key[i] + shift;
        middle.put(k, m);
        up.put(k, m + deviation * sd);
        down.put(k, m - deviation * sd);
    }
}

// Wilder's smoothing (s (period - 1) + x) / period as s keep + x share: no
// division on the chain from bar to bar.
double wilder(double s, double x, int period)
{
    const double keep = (period - 1.0) / period, share = 1.0 / period;
    return s * keep + x * share;
}

double rsiValue(double gain, double loss)
{
    if (loss == 0)
        return gain > 0 ? 100.0 : 50.0;
    return 100.0 - 100.0 / (1.0 + gain / loss);
}

// Wilder's: the first averages are plain means of the first period changes,
// later ones smoothed by 1/period.
void rsi(const QVariantMap &p, const IndicatorBars &b, InstanceLines &out, InstanceState *state,
         InstanceShared *keys)
{
    const int period = param(p, "period");
    QVector<double> &applied = scratch(0, b.count);
    const double *x = priceSeries(b, p.value(key("price")).toString(), applied, keys);
    out.resize(1);
    double gain = 0, loss = 0, previous = kNaN;
    int changes = 0;
    auto run = [&](auto put) {
        for (int i = 0; i < b.count; ++i) {
            if (!std::isfinite(x[i]))
                continue;
            if (std::isfinite(previous)) {
                const double d = x[i] - previous;
                const double g = d > 0 ? d : 0, l = d < 0 ? -d : 0;
                ++changes;
                if (changes <= period) {
                    gain += g;
                    loss += l;
                    if (changes == period) {
                        gain /= period;
                        loss /= period;
                    }
                } else {
                    gain = wilder(gain, g, period);
                    loss = wilder(loss, l, period);
                }
                if (changes >= period)
                    put(i, rsiValue(gain, loss));
            }
            previous = x[i];
        }
    };
    if (keys && allFinite(x, b.count)) {
        // Every price finite: a point on every bar from period on, written
        // straight into the line.
        const int first = std::min(period, b.count);
        double *values = valuesOf(out[0], b.count - first);
        std::uint64_t bad = 0;
        run([&](int i, double v) {
            values[i - first] = v;
            bad |= notFinite(v);
        });
        settle(out[0], b, first, 0, keys, finiteBits(bad));
    } else {
        LineWriter line(out[0], b.count);
        run([&](int i, double v) { line.put(b.key[i], v); });
    }
    if (state) {
        state->gain = changes >= period ? gain : kNaN;
        state->loss = changes >= period ? loss : kNaN;
        state->price = previous;
    }
}

void stochastic(const QVariantMap &p, const IndicatorBars &b, InstanceLines &out, InstanceShared *keys)
{
    const int k = param(p, "k"), d = param(p, "d"), slowing = param(p, "slowing");
    const int n = b.count;
    out.resize(2);
    // Raw pointers: QVector's operator[] would check for sharing on every write.
    double *above = scratch(0, n).data(), *range = scratch(1, n).data(), *percentK = scratch(2, n).data();
    double *percentD = scratch(4, n).data();
    // Without shared keys the points go straight into the lines, with them
    // the lines are copied from percentK and percentD at the end.
    std::optional<LineWriter> kLine, dLine;
    if (!keys) {
        kLine.emplace(out[0], n);
        dLine.emplace(out[1], n);
    }
    if (k <= 8) {
        // A few bars: a pass over each window costs less than the folds' passes.
        for (int i = k - 1; i < n; ++i) {
            double lowest = b.low[i], highest = b.high[i];
            for (int j = i - k + 1; j < i; ++j) {
                lowest = std::min(lowest, b.low[j]);
                highest = std::max(highest, b.high[j]);
            }
            above[i] = b.close[i] - lowest;
            range[i] = highest - lowest;
        }
    } else {
        // The lowest low into above, the highest high into range, then the two from them.
        double *tail = scratch(3, n).data();
        windowExtremes<false>(b.low, n, k, above, tail);
        windowExtremes<true>(b.high, n, k, range, tail);
        for (int i = k - 1; i < n; ++i) {
            const double lowest = above[i];
            above[i] = b.close[i] - lowest;
            range[i] = range[i] - lowest;
        }
    }
    // Sums over the slowing window run along, summed afresh every 256 bars
    // and after a price that was not finite.
    double a = 0, r = 0;
    for (int i = k + slowing - 2; i < n; ++i) {
        if (i == k + slowing - 2 || (i & 255) == 0 || !std::isfinite(a + r)) {
            a = r = 0;
            for (int j = i - slowing + 1; j <= i; ++j) {
                a += above[j];
                r += range[j];
            }
        } else {
            a += above[i] - above[i - slowing];
            r += range[i] - range[i - slowing];
        }
        // A window without range has no place in it to be.
        percentK[i] = r > 0 && std::isfinite(a) ? 100 * a / r : kNaN;
        if (kLine)
            kLine->put(b.key[i], percentK[i]);
    }
    // The same for the sum over d, which a %K without a value makes NaN
    // until it has left the window.
    double s = 0;
    for (int i = k + slowing + d - 3; i < n; ++i) {
        if (i == k + slowing + d - 3 || (i & 255) == 0 || !std::isfinite(s)) {
            s = 0;
            for (int j = i - d + 1; j <= i; ++j)
                s += percentK[j];
        } else {
            s += percentK[i] - percentK[i - d];
        }
        if (dLine)
            dLine->put(b.key[i], s / d);
        else
            percentD[i] = s / d;
    }
    if (keys) {
        const int firstK = std::min(k + slowing - 2, n), firstD = std::min(k + slowing + d - 3, n);
        emitLine(out[0], b, firstK, 0, percentK + firstK, keys);
        emitLine(out[1], b, firstD, 0, percentD + firstD, keys);
    }
}

// mid[i] = the middle of the range over the window of `width` ending at bar
// i, NaN before the first full window.
void windowMidpoints(const IndicatorBars &b, int width, double *mid, double *lowest, double *tail)
{
    const int n = b.count;
    windowExtremes<true>(b.high, n, width, mid, tail);
    windowExtremes<false>(b.low, n, width, lowest, tail);
    for (int i = 0; i < n; ++i)
        mid[i] = i >= width - 1 ? (mid[i] + lowest[i]) / 2 : kNaN;
}

void ichimoku(const QVariantMap &p, const IndicatorBars &b, InstanceLines &out, InstanceShared *keys)
{
    const int tenkan = param(p, "tenkan"), kijun = param(p, "kijun"), senkou = param(p, "senkou");
    const int n = b.count;
    out.resize(5);
    if (keys) {
        double *lowest = scratch(0, n).data(), *tail = scratch(1, n).data();
        double *tenkanMid = scratch(2, n).data(), *kijunMid = scratch(3, n).data();
        windowMidpoints(b, tenkan, tenkanMid, lowest, tail);
        windowMidpoints(b, kijun, kijunMid, lowest, tail);
        // Each line from the first bar it can have a point on; the cloud is
        // drawn kijun bars ahead, the close kijun bars behind.
        auto line = [&](int k, int first, double shift, auto value) {
            first = std::min(first, n);
            double *v = valuesOf(out[k], n - first);
            std::uint64_t bad = 0;
            for (int i = first; i < n; ++i) {
                v[i - first] = value(i);
                bad |= notFinite(v[i - first]);
            }
            settle(out[k], b, first, shift, keys, finiteBits(bad));
        };
        line(0, tenkan - 1, 0, [&](int i) { return tenkanMid[i]; });
        line(1, kijun - 1, 0, [&](int i) { return kijunMid[i]; });
        line(2, std::max(tenkan, kijun) - 1, kijun, [&](int i) { return (tenkanMid[i] + kijunMid[i]) / 2; });
        line(4, 0, -kijun, [&](int i) { return b.close[i]; });
        double *senkouMid = scratch(4, n).data();
        windowMidpoints(b, senkou, senkouMid, lowest, tail);
        line(3, senkou - 1, kijun, [&](int i) { return senkouMid[i]; });
        return;
    }
    LineWriter tenkanLine(out[0], n), kijunLine(out[1], n), spanA(out[2], n), spanB(out[3], n),
        chikou(out[4], n);
    double *lowest = scratch(0, n).data(), *tail = scratch(1, n).data();
    double *tenkanMid = scratch(2, n).data(), *kijunMid = scratch(3, n).data(),
           *senkouMid = scratch(4, n).data();
    windowMidpoints(b, tenkan, tenkanMid, lowest, tail);
    windowMidpoints(b, kijun, kijunMid, lowest, tail);
    windowMidpoints(b, senkou, senkouMid, lowest, tail);
    for (int i = 0; i < n; ++i) {
        const double t = tenkanMid[i];
        const double kj = kijunMid[i];
        tenkanLine.put(b.key[i], t);
        kijunLine.put(b.key[i], kj);
        // The cloud is drawn kijun bars ahead, the close kijun bars behind.
        spanA.put(b.key[i] + kijun, (t + kj) / 2);
        spanB.put(b.key[i] + kijun, senkouMid[i]);
        chikou.put(b.key[i] - kijun, b.close[i]);
    }
}

// Bill Williams' fractals: a high above the two highs on either side, a low
// below the two lows on either side.
void fractals(const IndicatorBars &b, InstanceLines &out)
{
    const int n = b.count;
    out.resize(2);
    const double *H = b.high, *L = b.low;
    // Without branches on the prices, which would mispredict half the time:
    // counted first, so the lines are sized once, then written.
    auto isHigh = [&](int i) {
        return (H[i] > H[i - 1]) & (H[i] > H[i - 2]) & (H[i] > H[i + 1]) & (H[i] > H[i + 2]) &
               std::isfinite(H[i]);
    };
    auto isLow = [&](int i) {
        return (L[i] < L[i - 1]) & (L[i] < L[i - 2]) & (L[i] < L[i + 1]) & (L[i] < L[i + 2]) &
               std::isfinite(L[i]);
    };
    int highs = 0, lows = 0;
    for (int i = 2; i + 2 < n; ++i) {
        highs += isHigh(i) ? 1 : 0;
        lows += isLow(i) ? 1 : 0;
    }
    // One more than kept: the bar after the last point is written too.
    for (InstanceLine &line : out)
        ownKeys(line);
    out[0].keys.resize(highs + 1);
    out[0].values.resize(highs + 1);
    out[1].keys.resize(lows + 1);
    out[1].values.resize(lows + 1);
    double *highKeys = out[0].keys.data(), *highValues = out[0].values.data();
    double *lowKeys = out[1].keys.data(), *lowValues = out[1].values.data();
    int h = 0, l = 0;
    for (int i = 2; i + 2 < n; ++i) {
        highKeys[h] = b.key[i];
        highValues[h] = H[i];
        h += isHigh(i) ? 1 : 0;
        lowKeys[l] = b.key[i];
        lowValues[l] = L[i];
        l += isLow(i) ? 1 : 0;
    }
    out[0].keys.resize(highs);
    out[0].values.resize(highs);
    out[1].keys.resize(lows);
    out[1].values.resize(lows);
}

void fixed(const QString &kind, const IndicatorBars &b, InstanceLines &out)
{
    IndicatorId id;
    if (!IndicatorCatalog::fromMenuText(kind, &id)) {
        out.clear();
        return;
    }
    const IndicatorResult result = Indicators::compute(id, b);
    out.resize(result.lineCount());
    for (int k = 0; k < result.lineCount(); ++k) {
        out[k].keys = result.keys;
        out[k].values = result.line(k);
    }
}

// How many bars a window formula reads for the newest bar's points; 0 for the
// recursive and fixed ones.
int lookback(const QString &kind, const QVariantMap &p)
{
    const QString method = p.value(key("method")).toString();
    const bool window = method != key("ema") && method != key("smma");
    if ((kind == key("Moving Average") || kind == key("Envelopes")) && window)
        return param(p, "period");
    if (kind == key("Bollinger"))
        return param(p, "period");
    if (kind == key("Stochastic Oscillator"))
        return param(p, "k") + param(p, "slowing") + param(p, "d");
    if (kind == key("Ichimoku Kinko Hyo"))
        return std::max({param(p, "tenkan"), param(p, "kijun"), param(p, "senkou")});
    if (kind == key("Fractals"))
        return 5;
    return 0;
}

IndicatorBars tail(const IndicatorBars &b, int count)
{
    IndicatorBars t = b;
    const int skip = std::max(0, b.count - count);
    t.key += skip;
    t.open += skip;
    t.high += skip;
    t.low += skip;
    t.close += skip;
    t.count -= skip;
    return t;
}

double lastKey(const InstanceLines &lines, int k)
{
    return k < lines.size() && !lines[k].keys.isEmpty() ? lines[k].keys.last()
                                                        : -std::numeric_limits<double>::infinity();
}

double priceAt(const IndicatorBars &b, const QString &price, int i)
{
    if (price == key("open"))
        return b.open[i];
    if (price == key("high"))
        return b.high[i];
    if (price == key("low"))
        return b.low[i];
    if (price == key("median"))
        return (b.high[i] + b.low[i]) / 2;
    if (price == key("typical"))
        return (b.high[i] + b.low[i] + b.close[i]) / 3;
    if (price == key("weighted"))
        return (b.high[i] + b.low[i] + 2 * b.close[i]) / 4;
    return b.close[i];
}
} // namespace

const QVector<double> &InstanceShared::of(const IndicatorBars &bars, int first, double shift)
{
    // Every round notes its bars, whether or not a vector is rewritten.
    const int unchanged = unchangedKeys(bars);
    Entry *reuse = nullptr;
    for (Entry &entry : m_entries) {
        const bool same = entry.first == first && entry.shift == shift;
        if (same && entry.current)
            return entry.keys;
        if (!entry.current && entry.keys.isDetached() && (!reuse || same))
            reuse = &entry;
    }
    if (!reuse) {
        m_entries.append(Entry{first, shift, QVector<double>(), false});
        reuse = &m_entries.last();
    }
    const int count = std::max(0, bars.count - first);
    const bool sameBars = reuse->first == first && reuse->shift == shift;
    reuse->first = first;
    reuse->shift = shift;
    reuse->current = true;
    QVector<double> &keys = reuse->keys;
    // The keys of bars that did not change are still right.
    const int valid = sameBars ? std::max(0, std::min(keys.size(), unchanged - first)) : 0;
    // Room for the bars still to come, so a new bar does not move them all.
    if (keys.capacity() < count)
        keys.reserve(count + count / 8 + 64);
    keys.resize(count);
    double *k = keys.data();
    for (int j = valid; j < count; ++j)
        k[j] = bars.key[first + j] + shift;
    return keys;
}

int InstanceShared::unchangedKeys(const IndicatorBars &bars)
{
    if (m_unchanged >= 0)
        return m_unchanged;
    // Compared as bits (so -0 and 0 stay apart), a block at a time in a loop
    // that vectorises, up to the first block with a difference.
    const int before = std::min(m_barKeys.size(), bars.count);
    const double *old = m_barKeys.constData();
    constexpr int block = 512;
    int same = 0;
    while (same < before) {
        const int end = std::min(same + block, before);
        std::uint64_t differ = 0;
        for (int j = same; j < end; ++j) {
            std::uint64_t a, b;
            std::memcpy(&a, old + j, sizeof a);
            std::memcpy(&b, bars.key + j, sizeof b);
            differ |= a ^ b;
        }
        if (differ)
            break;
        same = end;
    }
    m_barKeys.resize(bars.count);
    std::copy(bars.key + same, bars.key + bars.count, m_barKeys.data() + same);
    m_unchanged = same;
    return same;
}

const double *InstanceShared::prices(const IndicatorBars &bars, const QString &price)
{
    Applied *reuse = nullptr;
    for (Applied &applied : m_prices) {
        if (applied.price == price && applied.current)
            return applied.values.constData();
        if (!applied.current)
            reuse = &applied;
    }
    if (!reuse) {
        m_prices.append(Applied{price, QVector<double>(), false});
        reuse = &m_prices.last();
    }
    reuse->price = price;
    reuse->current = true;
    appliedPrice(bars, price, reuse->values);
    return reuse->values.constData();
}

void InstanceShared::restart()
{
    m_unchanged = -1;
    for (Applied &applied : m_prices)
        applied.current = false;
    // Vectors left over from the round before last go.
    for (int j = m_entries.size() - 1; j >= 0; --j) {
        if (!m_entries.at(j).current)
            m_entries.remove(j);
    }
    for (Entry &entry : m_entries)
        entry.current = false;
}

void InstanceFormulas::compute(const QString &kind, const QVariantMap &p, const IndicatorBars &bars,
                               InstanceLines &out, InstanceState *state, InstanceShared *keys)
{
    if (state)
        *state = InstanceState();
    if (kind == key("Moving Average"))
        movingAverageLines(p, bars, out, state, keys);
    else if (kind == key("Envelopes"))
        envelopes(p, bars, out, state, keys);
    else if (kind == key("Bollinger"))
        bollinger(p, bars, out, keys);
    else if (kind == key("RSI"))
        rsi(p, bars, out, state, keys);
    else if (kind == key("Stochastic Oscillator"))
        stochastic(p, bars, out, keys);
    else if (kind == key("Ichimoku Kinko Hyo"))
        ichimoku(p, bars, out, keys);
    else if (kind == key("Fractals"))
        fractals(bars, out);
    else
        fixed(kind, bars, out);
}

bool InstanceFormulas::fixedFormula(const QString &kind, IndicatorId *id)
{
    for (const char *own : {"Moving Average", "Envelopes", "Bollinger", "RSI", "Stochastic Oscillator",
                            "Ichimoku Kinko Hyo", "Fractals"}) {
        if (kind == key(own))
            return false;
    }
    return IndicatorCatalog::fromMenuText(kind, id);
}

bool InstanceFormulas::forming(const QString &kind, const QVariantMap &p, const IndicatorBars &bars,
                               const InstanceLines &completed, const InstanceState &state, InstanceLines &out)
{
    const int n = bars.count;
    if (n == 0)
        return false;
    const int window = lookback(kind, p);
    const bool recursive = kind == key("Moving Average") || kind == key("Envelopes") || kind == key("RSI");
    if (window == 0 && !recursive)
        return false;
    if (window > 0) {
        thread_local InstanceLines last;
        compute(kind, p, tail(bars, window), last);
        reset(out, last.size(), 1);
        for (int k = 0; k < last.size(); ++k) {
            const double after = lastKey(completed, k);
            for (int j = 0; j < last[k].keys.size(); ++j) {
                if (last[k].keys[j] > after)
                    put(out[k], last[k].keys[j], last[k].values[j]);
            }
        }
        return true;
    }
    const double x = priceAt(bars, p.value(key("price")).toString(), n - 1);
    const double k = bars.key[n - 1];
    if (kind == key("RSI")) {
        const int period = param(p, "period");
        reset(out, 1, 1);
        if (!std::isfinite(state.gain) || !std::isfinite(state.price)) {
            // Not yet a full period before it: too few bars to matter.
            InstanceLines all;
            compute(kind, p, bars, all);
            if (!all[0].keys.isEmpty() && all[0].keys.last() == k)
                put(out[0], k, all[0].values.last());
            return true;
        }
        const double d = x - state.price;
        const double gain = wilder(state.gain, d > 0 ? d : 0, period);
        const double loss = wilder(state.loss, d < 0 ? -d : 0, period);
        put(out[0], k, rsiValue(gain, loss));
        return true;
    }
    const int period = param(p, "period");
    const QString method = p.value(key("method")).toString();
    double average = kNaN;
    if (std::isfinite(state.average)) {
        const double a = method == key("ema") ? 2.0 / (period + 1) : 1.0 / period;
        average = std::isfinite(x) ? state.average + a * (x - state.average) : kNaN;
    } else if (n == period) {
        QVector<double> xs, ma(n - period + 1);
        appliedPrice(bars, p.value(key("price")).toString(), xs);
        movingAverage(method, period, xs.constData(), n, ma.data());
        average = ma.last();
    }
    const double shifted = k + param(p, "shift");
    if (kind == key("Moving Average")) {
        reset(out, 1, 1);
        put(out[0], shifted, average);
    } else {
        const double d = p.value(key("deviation")).toDouble() / 100;
        reset(out, 2, 1);
        put(out[0], shifted, average * (1 + d));
        put(out[1], shifted, average * (1 - d));
    }
    return true;
}
