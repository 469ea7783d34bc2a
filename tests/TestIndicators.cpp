// The indicator formulas against references written straight from their
// definitions (a plain loop over each window, no running state), hand-worked
// values, the minimum bar counts, bad prices, and long series where running
// sums would drift.
#include "chart/indicators/IndicatorSet.h"
#include "chart/indicators/Indicators.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {
// Quiet NaN and infinity, put into bars to test bad prices and, in setSharesKeys, to make some
// indicators drop a point.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Five parallel columns with one entry per bar. key is the bar's index, so key[i] == i, and the
// references also use it as a volume.
struct Bars
{
    QVector<double> key, open, high, low, close;

    int size() const { return key.size(); }
    // Appends one bar whose key is its position, so bars are keyed 0, 1, 2, ... in order.
    void add(double o, double h, double l, double c)
    {
        key.append(key.size());
        open.append(o);
        high.append(h);
        low.append(l);
        close.append(c);
    }
    IndicatorBars view() const { return IndicatorBars::of(key, open, high, low, close); }
};

// Prices that wander like a currency pair's: each bar opens at the last close.
Bars randomWalk(int count, quint64 seed = 7, double level = 1.1, double step = 2e-4)
{
    // Seeded, so a given seed and count always give the same series and failures repeat.
    std::mt19937_64 random(seed);
    std::normal_distribution<double> move(0.0, step);
    // std::exponential_distribution takes a rate, so wicks average 0.7 * step, both above the body
    // and below it.
    std::exponential_distribution<double> wick(1.0 / (0.7 * step));
    Bars bars;
    double price = level;
    for (int i = 0; i < count; ++i) {
        const double o = price;
        // Closes never fall below 1% of the starting level, so prices stay positive.
        const double c = std::max(level * 0.01, o + move(random));
        // The high lies above both open and close and the low below both, so each bar's range is
        // at least the size of its body.
        bars.add(o, std::max(o, c) + wick(random), std::min(o, c) - wick(random), c);
        price = c;
    }
    return bars;
}

// Runs up and down, a flat stretch where every price is the same (no range,
// no change), alternating bars, gaps and bars without range, all on quarter
// steps so that flat windows are flat to the last bit.
Bars steps()
{
    Bars bars;
    // Bars 0..19 rise by 0.25 a bar.
    for (int i = 0; i < 20; ++i) {
        const double o = 10 + 0.25 * i;
        bars.add(o, o + 0.5, o - 0.25, o + 0.25);
    }
    // Bars 20..39: every price is 15, so there is no range and no change.
    for (int i = 0; i < 20; ++i)
        bars.add(15, 15, 15, 15);
    // Bars 40..59 fall by 0.5 a bar, each one closing half a point below its open.
    for (int i = 0; i < 20; ++i) {
        const double o = 15 - 0.5 * i;
        bars.add(o, o + 0.25, o - 0.75, o - 0.5);
    }
    // Bars 60..79 alternate: open and close swap between 5 and 5.75 inside the fixed range 4.75 to
    // 6.
    for (int i = 0; i < 20; ++i) {
        const double o = 5 + (i % 2) * 0.75;
        const double c = 5 + ((i + 1) % 2) * 0.75;
        bars.add(o, 6, 4.75, c);
    }
    // Bars 80..99 open at their low and close at their high. Each opens 0.75 below the previous
    // close, which leaves a gap.
    for (int i = 0; i < 20; ++i) {
        const double o = 8 + 0.25 * i;
        bars.add(o, o + 1, o, o + 1);
    }
    // Bars 100..119 open at 12 plus 0.25 times 0, 2, 4, 1, 3 in turn, since (i * 7) % 5 cycles
    // that way; every third bar has no range.
    for (int i = 0; i < 20; ++i) {
        const double o = 12 + ((i * 7) % 5) * 0.25;
        if (i % 3 == 0)
            bars.add(o, o, o, o);
        else
            bars.add(o, o + 0.5, o - 0.5, o + ((i % 2) ? 0.25 : -0.25));
    }
    return bars;
}

// What a formula should give: the bars that get a point and each line's value there.
struct Expected
{
    // values holds one vector per line. Bars before from are dropped by add, so only the compared
    // stretch is stored.
    explicit Expected(int lines, int from = 0) : values(lines), first(from) {}
    // Records one point: the bar it falls on and each line's value, in line order. v must not hold
    // more values than there are lines.
    void add(int bar, std::initializer_list<double> v)
    {
        if (bar < first)
            return;
        bars.append(bar);
        int k = 0;
        for (double x : v)
            values[k++].append(x);
    }
    // bars[p] is the bar of the p-th expected point, values[k][p] is line k's value there, and
    // first is the earliest bar compared.
    QVector<int> bars;
    QVector<QVector<double>> values;
    int first;
};

// The references. Each evaluates its definition directly at every bar from
// `from` on; the ones defined by recursion run from bar 0 and keep what lies
// from `from` on.
namespace reference {
// (H + L + 2C) / 4, the price the CCI reference averages.
double applied6(const Bars &b, int j)
{
    return (2 * b.close[j] + b.high[j] + b.low[j]) / 4;
}

// The bar's range, widened to reach the previous close; j must be at least 1.
double trueRange(const Bars &b, int j)
{
    return std::max(
        {b.high[j] - b.low[j], std::fabs(b.high[j] - b.close[j - 1]), std::fabs(b.low[j] - b.close[j - 1])});
}

// Plain mean of the closes from..to, both ends included: closes 1, 2, 3, 4 with from 0 and to 3
// give 2.5.
double meanClose(const Bars &b, int from, int to)
{
    double sum = 0;
    for (int j = from; j <= to; ++j)
        sum += b.close[j];
    return sum / (to - from + 1);
}

// Exponential averages with a = 2/15, each truncated toward zero after every step: from pdi 0 and
// a raw +DI of 30, (13/15) * 0 + (2/15) * 30 = 4. Bar 0 gets a point of zeros and each later bar
// gets one point; fewer than 14 bars give none.
Expected adx(const Bars &b, int from)
{
    Expected e(3, from);
    const int n = b.size();
    if (n < 14)
        return e;
    const double a = 2.0 / (14 + 1);
    double pdi = 0, mdi = 0, adx = 0;
    e.add(0, {0, 0, 0});
    for (int i = 1; i < n; ++i) {
        const double up = b.high[i] - b.high[i - 1];
        double down = b.low[i - 1] - b.low[i];
        double plusDm, minusDm;
        // Directional movement: a rise of the high counts only if it beats the fall of the low,
        // and a fall of the low only if it beats the rise. Equal moves count as neither.
        if (up >= 0) {
            if (down < 0)
                down = 0;
            if (down < up) {
                plusDm = up;
                minusDm = 0;
            } else {
                plusDm = 0;
                minusDm = down > up ? down : 0;
            }
        } else {
            plusDm = 0;
            minusDm = down > 0 ? down : 0;
        }
        const double tr = trueRange(b, i);
        // A bar with zero true range adds zero instead of dividing.
        const double plusRaw = tr != 0 ? 100 * plusDm / tr : 0;
        const double minusRaw = tr != 0 ? 100 * minusDm / tr : 0;
        pdi = std::trunc((1 - a) * pdi + a * plusRaw);
        mdi = std::trunc((1 - a) * mdi + a * minusRaw);
        const double dx = pdi + mdi != 0 ? 100 * std::fabs(pdi - mdi) / (pdi + mdi) : 0;
        adx = std::trunc((1 - a) * adx + a * dx);
        e.add(i, {adx, pdi, mdi});
    }
    return e;
}

// Twenty closes, shortened at the start. The deviation is the population one (divided by count),
// and the bands lie two deviations either side. Every bar, the newest included, gets a point.
Expected bollinger(const Bars &b, int from)
{
    Expected e(3, from);
    for (int i = from; i < b.size(); ++i) {
        const int start = std::max(0, i - 19);
        const int count = i - start + 1;
        const double ml = meanClose(b, start, i);
        double squares = 0;
        for (int j = start; j <= i; ++j)
            squares += (b.close[j] - ml) * (b.close[j] - ml);
        const double sd = std::sqrt(squares / count);
        e.add(i, {ml, ml + 2 * sd, ml - 2 * sd});
    }
    return e;
}

// Fourteen values of applied6, shortened at the start, but the mean deviation is always divided by
// 14 and scaled by 0.015. A window without spread gives 0, and the newest bar gets no point.
Expected commodityChannelIndex(const Bars &b, int from)
{
    Expected e(1, from);
    for (int i = from; i <= b.size() - 2; ++i) {
        const int start = std::max(0, i - 13);
        const int count = i - start + 1;
        double sum = 0;
        for (int j = start; j <= i; ++j)
            sum += applied6(b, j);
        const double mean = sum / count;
        double dev = 0;
        for (int j = start; j <= i; ++j)
            dev += std::fabs(applied6(b, j) - mean);
        const double g = 0.015 * dev / 14;
        e.add(i, {g == 0 ? 0.0 : (applied6(b, i) - mean) / g});
    }
    return e;
}

// Fast and slow averages start as the mean of the closes so far for their first 12 and 26 bars,
// then turn exponential with 2/13 and 2/27. The signal averages their difference with weight 0.2,
// starting from 0. The lines are fast, slow, difference and signal; the newest bar gets no point.
Expected macd(const Bars &b, int from)
{
    Expected e(4, from);
    double fast = 0, slow = 0, signal = 0;
    for (int i = 0; i <= b.size() - 2; ++i) {
        fast = i < 12 ? meanClose(b, 0, i) : (1 - 2.0 / 13) * fast + (2.0 / 13) * b.close[i];
        slow = i < 26 ? meanClose(b, 0, i) : (1 - 2.0 / 27) * slow + (2.0 / 27) * b.close[i];
        const double m = fast - slow;
        signal = 0.2 * m + 0.8 * signal;
        e.add(i, {fast, slow, m, signal});
    }
    return e;
}

// 100 times the close over the close 14 bars earlier, from bar 14 to the bar before the newest. A
// zero earlier close leaves that bar without a point.
Expected momentum(const Bars &b, int from)
{
    Expected e(1, from);
    for (int i = std::max(from, 14); i <= b.size() - 2; ++i) {
        if (b.close[i - 14] != 0)
            e.add(i, {100 * b.close[i] / b.close[i - 14]});
    }
    return e;
}

// Ten closes, shortened at the start; the newest bar gets no point.
Expected movingAverage(const Bars &b, int from)
{
    Expected e(1, from);
    for (int i = from; i <= b.size() - 2; ++i)
        e.add(i, {meanClose(b, std::max(0, i - 9), i)});
    return e;
}

// Starts rising from the first bar's low, with the first high as the extreme and a factor of 0.2.
// min(af + 0.2, 0.2) keeps the factor at 0.2 throughout. A bar that crosses the projected value
// reverses the trend and takes the old extreme as its point. Bar 0 gets a point of 0, and fewer
// than 2 bars give none.
Expected parabolicSar(const Bars &b, int from)
{
    Expected e(1, from);
    const int n = b.size();
    if (n < 2)
        return e;
    double sar = b.low[0], ep = b.high[0], af = 0.2;
    bool rising = true;
    e.add(0, {0});
    for (int i = 1; i < n; ++i) {
        const double next = sar + af * (ep - sar);
        double extreme = ep;
        if (rising) {
            if (b.high[i] > ep) {
                extreme = b.high[i];
                af = std::min(af + 0.2, 0.2);
            }
            if (b.low[i] < next) {
                e.add(i, {extreme});
                sar = extreme;
                ep = b.low[i];
                af = 0.2;
                rising = false;
            } else {
                e.add(i, {next});
                sar = next;
                ep = extreme;
            }
        } else {
            if (b.low[i] < ep) {
                extreme = b.low[i];
                af = std::min(af + 0.2, 0.2);
            }
            if (b.high[i] > next) {
                e.add(i, {extreme});
                sar = extreme;
                ep = b.high[i];
                af = 0.2;
                rising = true;
            } else {
                e.add(i, {next});
                sar = next;
                ep = extreme;
            }
        }
    }
    return e;
}

// Mean of 14 closes, 0.1% above and below. Bars before 13 get zeros, and fewer than 14 bars give
// no points at all.
Expected envelopes(const Bars &b, int from)
{
    Expected e(2, from);
    if (b.size() < 14)
        return e;
    for (int i = from; i < b.size(); ++i) {
        if (i < 13) {
            e.add(i, {0, 0});
            continue;
        }
        const double ma = meanClose(b, i - 13, i);
        e.add(i, {ma * 1.001, ma * 0.999});
    }
    return e;
}

// Smoothed average of period w: zero before bar w - 1, the plain mean of the first w closes at bar
// w - 1, then ((w - 1) * previous + close) / w after it.
QVector<double> smoothed(const Bars &b, int w)
{
    QVector<double> s(b.size(), 0.0);
    for (int j = w - 1; j < b.size(); ++j)
        s[j] = j == w - 1 ? meanClose(b, 0, w - 1) : ((w - 1) * s[j - 1] + b.close[j]) / w;
    return s;
}

// Smoothed averages of 13, 8 and 5 closes, shifted right by 8, 5 and 3 bars, and zero until a
// shifted value exists. With 52 bars or more every bar gets a point; with fewer, none.
Expected alligator(const Bars &b, int from)
{
    Expected e(3, from);
    if (b.size() < 52)
        return e;
    const QVector<double> s13 = smoothed(b, 13), s8 = smoothed(b, 8), s5 = smoothed(b, 5);
    for (int i = 0; i < b.size(); ++i)
        e.add(i, {i >= 8 ? s13[i - 8] : 0.0, i >= 5 ? s8[i - 5] : 0.0, i >= 3 ? s5[i - 3] : 0.0});
    return e;
}

// Uses the changes into bars i - 13 .. i - 1, thirteen of them, leaving out the change into bar i
// itself; each side is summed and divided by 14. With no losses the value is 100 if anything rose
// and 50 if nothing moved.
Expected rsi(const Bars &b, int from)
{
    Expected e(1, from);
    for (int i = std::max(from, 14); i < b.size(); ++i) {
        double gains = 0, losses = 0;
        for (int j = i - 13; j <= i - 1; ++j) {
            const double d = b.close[j] - b.close[j - 1];
            if (d > 0)
                gains += d;
            if (d < 0)
                losses += -d;
        }
        const double g = gains / 14, l = losses / 14;
        e.add(i, {l == 0 ? (g > 0 ? 100.0 : 50.0) : 100 - 100 / (1 + g / l)});
    }
    return e;
}

// Fourteen closes from bar 14 on, with their squared deviations divided by 13.
Expected standardDeviation(const Bars &b, int from)
{
    Expected e(1, from);
    for (int i = std::max(from, 14); i < b.size(); ++i) {
        const double mean = meanClose(b, i - 13, i);
        double squares = 0;
        for (int j = i - 13; j <= i; ++j)
            squares += (b.close[j] - mean) * (b.close[j] - mean);
        e.add(i, {std::sqrt(squares / 13)});
    }
    return e;
}

// The change of the close times a volume of 1, from bar 14 on.
Expected forceIndex(const Bars &b, int from)
{
    Expected e(1, from);
    for (int i = std::max(from, 14); i < b.size(); ++i)
        e.add(i, {(b.close[i] - b.close[i - 1]) * 1.0});
    return e;
}

// Highest high and lowest low over 14 bars. A window without range gives no point instead of a
// division by zero.
Expected williamsPercentRange(const Bars &b, int from)
{
    Expected e(1, from);
    for (int i = std::max(from, 14); i < b.size(); ++i) {
        double hh = b.high[i - 13], ll = b.low[i - 13];
        for (int j = i - 13; j <= i; ++j) {
            hh = std::max(hh, b.high[j]);
            ll = std::min(ll, b.low[j]);
        }
        if (hh != ll)
            e.add(i, {-100 * (hh - b.close[i]) / (hh - ll)});
    }
    return e;
}

// Plain mean of 14 true ranges, from bar 14 on, because the window's first true range reaches back
// to the close of bar i - 14.
Expected averageTrueRange(const Bars &b, int from)
{
    Expected e(1, from);
    for (int i = std::max(from, 14); i < b.size(); ++i) {
        double sum = 0;
        for (int j = i - 13; j <= i; ++j)
            sum += trueRange(b, j);
        e.add(i, {sum / 14});
    }
    return e;
}

// Over 14 bars, each bar adds its rise of the high to up when that rise exceeds the fall of the
// low, and otherwise adds the fall to down. The result is 0 when both sums are 0.
Expected deMarker(const Bars &b, int from)
{
    Expected e(1, from);
    for (int i = std::max(from, 14); i < b.size(); ++i) {
        double up = 0, down = 0;
        for (int j = i - 13; j <= i; ++j) {
            const double dh = b.high[j] - b.high[j - 1];
            const double dl = b.low[j - 1] - b.low[j];
            if (dh > dl)
                up += dh;
            else
                down += dl;
        }
        e.add(i, {up + down == 0 ? 0.0 : up / (up + down)});
    }
    return e;
}

// Running sum from bar 1, with the bar's key (its index) as the volume. A bar without range sets
// the sum back to 0, and the next bar starts from there.
Expected accumulationDistribution(const Bars &b, int from)
{
    Expected e(1, from);
    double ad = 0;
    for (int i = 1; i < b.size(); ++i) {
        const double h = b.high[i], l = b.low[i], c = b.close[i];
        ad = h != l ? ((c - l) - (h - c)) / (h - l) * b.key[i] + ad : 0;
        e.add(i, {ad});
    }
    return e;
}

// Running sum from bar 1 that adds the bar's high as volume on a higher close and subtracts it on
// a lower close; an equal close leaves the sum unchanged.
Expected onBalanceVolume(const Bars &b, int from)
{
    Expected e(1, from);
    double obv = 0;
    for (int i = 1; i < b.size(); ++i) {
        if (b.close[i] > b.close[i - 1])
            obv += b.high[i];
        else if (b.close[i] < b.close[i - 1])
            obv -= b.high[i];
        e.add(i, {obv});
    }
    return e;
}

// An exponential average over the closes k - 13 .. k: it starts at bar k's close and moves 2/15 of
// the way toward each older close in turn. The point is the bar's extreme minus that average. Bars
// before 13 get 0, and fewer than 14 bars give none.
Expected power(const Bars &b, int from, const QVector<double> &extreme)
{
    Expected e(1, from);
    if (b.size() < 14)
        return e;
    for (int k = from; k < b.size(); ++k) {
        if (k < 13) {
            e.add(k, {0});
            continue;
        }
        double v = b.close[k];
        for (int j = k - 1; j >= k - 13; --j)
            v = v + (2.0 / 15) * (b.close[j] - v);
        e.add(k, {extreme[k] - v});
    }
    return e;
}

// The flow is the typical price times the close. A bar whose typical price rose against the bar
// before adds to the positive sum, one that fell adds to the negative sum, and an equal one adds
// to neither. With no outflow the value is 100 if money flowed in and 50 if not.
Expected moneyFlowIndex(const Bars &b, int from)
{
    Expected e(1, from);
    auto tp = [&](int j) { return (b.high[j] + b.low[j] + b.close[j]) / 3; };
    for (int i = std::max(from, 14); i < b.size(); ++i) {
        double positive = 0, negative = 0;
        for (int j = i - 13; j <= i; ++j) {
            const double flow = tp(j) * b.close[j];
            if (tp(j) > tp(j - 1))
                positive += flow;
            if (tp(j) < tp(j - 1))
                negative += flow;
        }
        e.add(i, {negative == 0 ? (positive > 0 ? 100.0 : 50.0) : 100 - 100 / (positive / negative + 1)});
    }
    return e;
}

// Ten-bar sums of bodies over ranges, where the second line counts bars i and i - 5 twice. A
// window whose range sum is zero gives no point. Bars before 9 get zeros, and fewer than 10 bars
// give none.
Expected relativeVigorIndex(const Bars &b, int from)
{
    Expected e(2, from);
    if (b.size() < 10)
        return e;
    for (int i = from; i < b.size(); ++i) {
        if (i < 9) {
            e.add(i, {0, 0});
            continue;
        }
        double bodies = 0, ranges = 0, bodies2 = 0, ranges2 = 0;
        for (int j = i - 9; j <= i; ++j) {
            const double weight = (j == i || j == i - 5) ? 2 : 1;
            bodies += b.close[j] - b.open[j];
            ranges += b.high[j] - b.low[j];
            bodies2 += weight * (b.close[j] - b.open[j]);
            ranges2 += weight * (b.high[j] - b.low[j]);
        }
        if (ranges != 0 && ranges2 != 0)
            e.add(i, {bodies / ranges, bodies2 / ranges2});
    }
    return e;
}

// Bulls and Bears Power share power(), with the highs or the lows as the extreme.
Expected compute(IndicatorId id, const Bars &b, int from = 0)
{
    switch (id) {
    case IndicatorId::Adx:
        return adx(b, from);
    case IndicatorId::Bollinger:
        return bollinger(b, from);
    case IndicatorId::CommodityChannelIndex:
        return commodityChannelIndex(b, from);
    case IndicatorId::Macd:
        return macd(b, from);
    case IndicatorId::Momentum:
        return momentum(b, from);
    case IndicatorId::MovingAverage:
        return movingAverage(b, from);
    case IndicatorId::ParabolicSar:
        return parabolicSar(b, from);
    case IndicatorId::Envelopes:
        return envelopes(b, from);
    case IndicatorId::Alligator:
        return alligator(b, from);
    case IndicatorId::Rsi:
        return rsi(b, from);
    case IndicatorId::StandardDeviation:
        return standardDeviation(b, from);
    case IndicatorId::ForceIndex:
        return forceIndex(b, from);
    case IndicatorId::WilliamsPercentRange:
        return williamsPercentRange(b, from);
    case IndicatorId::AverageTrueRange:
        return averageTrueRange(b, from);
    case IndicatorId::DeMarker:
        return deMarker(b, from);
    case IndicatorId::AccumulationDistribution:
        return accumulationDistribution(b, from);
    case IndicatorId::OnBalanceVolume:
        return onBalanceVolume(b, from);
    case IndicatorId::BullsPower:
        return power(b, from, b.high);
    case IndicatorId::BearsPower:
        return power(b, from, b.low);
    case IndicatorId::MoneyFlowIndex:
        return moneyFlowIndex(b, from);
    case IndicatorId::RelativeVigorIndex:
        return relativeVigorIndex(b, from);
    }
    // Reached only for an id the switch does not list. An Expected with no lines then fails
    // matches on the line count.
    return Expected(0);
}
} // namespace reference

// The menu text, used to name an indicator in failure messages.
QString nameOf(IndicatorId id)
{
    return IndicatorCatalog::info(id).menuText;
}

// Every point of got from bar `from` on against want: the same bars, and each
// value within tolerance relative to the larger of its own size and the
// line's typical (median) size, so that a line crossing zero is not held to a
// relative error at the crossing that the reference itself cannot meet.
bool matches(const IndicatorResult &got, const Expected &want, const Bars &bars, double tolerance,
             QString *why)
{
    if (got.lineCount() != want.values.size()) {
        *why = QStringLiteral("%1 lines, expected %2").arg(got.lineCount()).arg(want.values.size());
        return false;
    }
    // Indices of the computed points at or after want.first, the only ones compared.
    QVector<int> gotPoints;
    for (int j = 0; j < got.pointCount(); ++j) {
        if (got.keys.at(j) >= want.first)
            gotPoints.append(j);
    }
    if (gotPoints.size() != want.bars.size()) {
        *why = QStringLiteral("%1 points, expected %2").arg(gotPoints.size()).arg(want.bars.size());
        return false;
    }
    for (int k = 0; k < want.values.size(); ++k) {
        // Each line must hold exactly one value per key.
        if (got.line(k).size() != got.pointCount()) {
            *why = QStringLiteral("line %1 has %2 values for %3 keys")
                       .arg(k)
                       .arg(got.line(k).size())
                       .arg(got.pointCount());
            return false;
        }
        QVector<double> sizes;
        for (double v : want.values.at(k))
            sizes.append(std::fabs(v));
        std::sort(sizes.begin(), sizes.end());
        // The typical size is the median of the expected absolute values, or the largest when the
        // median is 0. For values -3, -1, 0, 2, 5 the sorted sizes are 0, 1, 2, 3, 5, so the scale
        // is 2, and with tolerance 1e-10 a value near the zero crossing may be off by 2e-10.
        const double scale = sizes.isEmpty()                  ? 0.0
                             : sizes.at(sizes.size() / 2) > 0 ? sizes.at(sizes.size() / 2)
                                                              : sizes.last();
        for (int p = 0; p < gotPoints.size(); ++p) {
            const int j = gotPoints.at(p);
            const int bar = want.bars.at(p);
            // Each point must sit on exactly the bar the reference names; keys are compared for
            // equality.
            if (got.keys.at(j) != bars.key.at(bar)) {
                *why =
                    QStringLiteral("point %1 at key %2, expected bar %3").arg(p).arg(got.keys.at(j)).arg(bar);
                return false;
            }
            const double g = got.line(k).at(j), w = want.values.at(k).at(p);
            // Written as a negated <= so that a NaN on either side fails.
            if (!(std::fabs(g - w) <= tolerance * std::max(std::fabs(w), scale))) {
                *why = QStringLiteral("line %1 at bar %2: %3, expected %4")
                           .arg(k)
                           .arg(bar)
                           .arg(g, 0, 'g', 17)
                           .arg(w, 0, 'g', 17);
                return false;
            }
        }
    }
    return true;
}

// Adds one data row per catalogue indicator, named after its menu text and the series.
void addAllIndicators(const char *series, const Bars &bars)
{
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        QTest::addRow("%s, %s", qPrintable(info.menuText), series) << info.id << bars;
    }
}

// The expected point count for n bars, from the rules' own words.
int pointsFor(IndicatorId id, int n)
{
    switch (id) {
    case IndicatorId::Adx:
    case IndicatorId::Envelopes:
    case IndicatorId::BullsPower:
    case IndicatorId::BearsPower:
        return n >= 14 ? n : 0;
    case IndicatorId::Bollinger:
        return n;
    case IndicatorId::CommodityChannelIndex:
    case IndicatorId::Macd:
    case IndicatorId::MovingAverage:
    case IndicatorId::AccumulationDistribution:
    case IndicatorId::OnBalanceVolume:
        return std::max(n - 1, 0);
    case IndicatorId::Momentum:
        // Momentum has points on bars 14 to n - 2, so 16 bars give 1 point.
        return std::max(n - 15, 0);
    case IndicatorId::ParabolicSar:
        return n >= 2 ? n : 0;
    case IndicatorId::Alligator:
        return n >= 52 ? n : 0;
    case IndicatorId::Rsi:
    case IndicatorId::StandardDeviation:
    case IndicatorId::ForceIndex:
    case IndicatorId::WilliamsPercentRange:
    case IndicatorId::AverageTrueRange:
    case IndicatorId::DeMarker:
    case IndicatorId::MoneyFlowIndex:
        // Points on bars 14 to n - 1, so 15 bars give 1 point.
        return std::max(n - 14, 0);
    case IndicatorId::RelativeVigorIndex:
        return n >= 10 ? n : 0;
    }
    return -1;
}

// One bar per entry: open, high, low, close.
Bars fromRows(const QVector<std::array<double, 4>> &rows)
{
    Bars bars;
    for (const auto &r : rows)
        bars.add(r[0], r[1], r[2], r[3]);
    return bars;
}

// Bars whose four prices all equal the close.
Bars fromCloses(const QVector<double> &closes)
{
    Bars bars;
    for (double c : closes)
        bars.add(c, c, c, c);
    return bars;
}

// count values from start by step: ramp(4, 1, 0.5) is 1, 1.5, 2, 2.5.
QVector<double> ramp(int count, double start, double step)
{
    QVector<double> out;
    for (int i = 0; i < count; ++i)
        out.append(start + step * i);
    return out;
}

} // namespace

// Registered so that QFETCH can carry IndicatorId and Bars through data rows.
Q_DECLARE_METATYPE(IndicatorId)
Q_DECLARE_METATYPE(Bars)

class TestIndicators : public QObject
{
    Q_OBJECT

private slots:
    void againstDefinition_data();
    void againstDefinition();
    void handWorked_data();
    void handWorked();
    void pointCounts_data();
    void pointCounts();
    void shortSeries();
    void alligatorNeeds52Bars();
    void newestBarWithoutPoint();
    void linesFollowTheCatalogue();
    void recomputationsAgree();
    void setSharesKeys();
    void rsiWithoutLosses_data();
    void rsiWithoutLosses();
    void moneyFlowWithoutOutflow_data();
    void moneyFlowWithoutOutflow();
    void forceIndexIsDeterministic();
    void undefinedBarsHaveNoPoint();
    void flatPrices_data();
    void flatPrices();
    void accumulationRestartsOnBarsWithoutRange();
    void badPrices_data();
    void badPrices();
    void noDriftOverLongSeries_data();
    void noDriftOverLongSeries();
    void formingBarFollowsTicks();
};

void TestIndicators::againstDefinition_data()
{
    QTest::addColumn<IndicatorId>("id");
    QTest::addColumn<Bars>("bars");
    addAllIndicators("random walk", randomWalk(300));
    addAllIndicators("steps, flats and bars without range", steps());
    // Seed 11 at level 38000 with steps of 25, so the relative tolerances also meet large prices.
    addAllIndicators("index prices", randomWalk(200, 11, 38000, 25));
    // Spreads built up over a wild bar must be gone once it leaves the window.
    Bars spike = randomWalk(300, 13);
    // Bar 150's high and close jump to 1000, far above a walk that starts at 1.1.
    spike.high[150] = spike.close[150] = 1000;
    addAllIndicators("a spike, then quiet", spike);
}

// Every point of every line, against the definition evaluated directly.
void TestIndicators::againstDefinition()
{
    QFETCH(IndicatorId, id);
    QFETCH(Bars, bars);
    QString why;
    // A relative tolerance of 1e-10 against the scale that matches() picks for each line.
    QVERIFY2(matches(Indicators::compute(id, bars.view()), reference::compute(id, bars), bars, 1e-10, &why),
             qPrintable(why));
}

void TestIndicators::handWorked_data()
{
    QTest::addColumn<IndicatorId>("id");
    QTest::addColumn<Bars>("bars");
    QTest::addColumn<int>("line");
    QTest::addColumn<QVector<double>>("keys");
    QTest::addColumn<QVector<double>>("values");

    // Closes 1..5 give means over 1, 2, 3 and 4 bars: 1, 1.5, 2, 2.5. Bar 4 is the newest and gets
    // no point.
    QTest::newRow("moving average, shortened at the start")
        << IndicatorId::MovingAverage << fromCloses({1, 2, 3, 4, 5}) << 0 << QVector<double>{0, 1, 2, 3}
        << QVector<double>{1, 1.5, 2, 2.5};
    // Two prices 1 and 2: mean 1.5, deviation 1, g = 0.015 / 14 although the window holds 2.
    QTest::newRow("CCI divides by 14 in a short window")
        << IndicatorId::CommodityChannelIndex << fromCloses({1, 2, 7}) << 0 << QVector<double>{0, 1}
        << QVector<double>{0, 0.5 / (0.015 / 14)};
    // Rising bars: sar 1, ep 2; then 1 + 0.2 (2 - 1) = 1.2; then 1.2 + 0.2 (3 - 1.2) = 1.56 (a
    // factor grown to 0.4 would give 1.92); then the low 1 falls below 2.048: reversal at ep 4.
    QTest::newRow("parabolic SAR keeps its factor at 0.2")
        << IndicatorId::ParabolicSar << fromRows({{1, 2, 1, 2}, {2, 3, 2, 3}, {3, 4, 3, 4}, {3, 3, 1, 1}})
        << 0 << QVector<double>{0, 1, 2, 3} << QVector<double>{0, 1.2, 1.56, 4};
    // ((2-1) - (2-2)) / 1 * 1 = 1; + ((2-1) - (3-2)) / 2 * 2 = 1; no range: 0; ((3-1) - 0) / 2 * 4 = 4.
    QTest::newRow("accumulation/distribution, bar index as volume")
        << IndicatorId::AccumulationDistribution
        << fromRows({{1, 2, 1, 1}, {1, 2, 1, 2}, {2, 3, 1, 2}, {2, 2, 2, 2}, {2, 3, 1, 3}}) << 0
        << QVector<double>{1, 2, 3, 4} << QVector<double>{1, 1, 0, 4};
    // Closes 1, 2, 2, 1 with highs 6, 7, 8 after the first bar: +6, then unchanged, then -8,
    // giving 6, 6, -2 at keys 1..3.
    QTest::newRow("on balance volume, high as volume")
        << IndicatorId::OnBalanceVolume << fromRows({{1, 5, 1, 1}, {1, 6, 1, 2}, {2, 7, 1, 2}, {2, 8, 1, 1}})
        << 0 << QVector<double>{1, 2, 3} << QVector<double>{6, 6, -2};
    {
        // Changes into bars 1..13: +1 seven times, -1 six times; the jump into bar 14 is not used.
        QVector<double> closes{10};
        for (int j = 1; j <= 13; ++j)
            closes.append(closes.last() + (j % 2 ? 1 : -1));
        closes.append(closes.last() + 100);
        // Seven gains and six losses of 1, each over 14: 100 - 100 / (1 + 7/6) ≈ 53.85. Counting
        // the jump of 100 would give far more.
        QTest::newRow("RSI skips the change into its own bar")
            << IndicatorId::Rsi << fromCloses(closes) << 0 << QVector<double>{14}
            << QVector<double>{100 - 100 / (1 + (7.0 / 14) / (6.0 / 14))};
    }
    {
        Bars bars;
        // Bar 3's high of 3 is the window's highest high, every low is 1, and bar 14 closes at
        // 1.25: -100 * (3 - 1.25) / (3 - 1) = -87.5.
        for (int i = 0; i < 15; ++i)
            bars.add(1.5, i == 3 ? 3 : 2, 1, i == 14 ? 1.25 : 1.5);
        QTest::newRow("Williams' %R over the highest high") << IndicatorId::WilliamsPercentRange << bars << 0
                                                            << QVector<double>{14} << QVector<double>{-87.5};
    }
    // Closes 1..16: bar 14 closes at 15 against bar 0's 1, giving 1500. Bar 15 is the newest and
    // gets no point.
    QTest::newRow("momentum") << IndicatorId::Momentum << fromCloses(ramp(16, 1, 1)) << 0
                              << QVector<double>{14} << QVector<double>{100.0 * 15 / 1};
    // Closes rising by 0.5, so every change is 0.5, at bars 14 and 15.
    QTest::newRow("force index, volume 1") << IndicatorId::ForceIndex << fromCloses(ramp(16, 1, 0.5)) << 0
                                           << QVector<double>{14, 15} << QVector<double>{0.5, 0.5};
    {
        // Ten bars with bodies 1 and ranges 2, except bar 9 (body 3, range 4).
        Bars bars;
        for (int i = 0; i < 10; ++i)
            bars.add(1, i == 9 ? 5 : 3, 1, i == 9 ? 4 : 2);
        QTest::newRow("RVI, bars i and i-5 weighted twice")
            << IndicatorId::RelativeVigorIndex << bars << 1 << ramp(10, 0, 1)
            << QVector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, (9 + 3 + 3 + 1.0) / (18 + 4 + 4 + 2)};
    }
    QTest::newRow("envelopes") << IndicatorId::Envelopes << fromCloses(ramp(14, 1, 1)) << 0 << ramp(14, 0, 1)
                               << QVector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7.5 * 1.001};
}

void TestIndicators::handWorked()
{
    QFETCH(IndicatorId, id);
    QFETCH(Bars, bars);
    QFETCH(int, line);
    QFETCH(QVector<double>, keys);
    QFETCH(QVector<double>, values);
    const IndicatorResult result = Indicators::compute(id, bars.view());
    // Keys must match exactly. Values must lie within 1e-12, relative above a size of 1 and
    // absolute below it.
    QCOMPARE(result.keys, keys);
    QCOMPARE(result.line(line).size(), values.size());
    for (int j = 0; j < values.size(); ++j)
        QVERIFY2(std::fabs(result.line(line).at(j) - values.at(j)) <=
                     1e-12 * std::max(1.0, std::fabs(values.at(j))),
                 qPrintable(QStringLiteral("point %1: %2, expected %3")
                                .arg(j)
                                .arg(result.line(line).at(j), 0, 'g', 17)
                                .arg(values.at(j), 0, 'g', 17)));
}

void TestIndicators::pointCounts_data()
{
    QTest::addColumn<IndicatorId>("id");
    QTest::addColumn<int>("bars");
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        // Bar counts at and around the thresholds 2, 10, 14 and 52.
        for (int n : {0, 1, 2, 9, 10, 13, 14, 15, 16, 51, 52, 53})
            QTest::addRow("%s, %d bars", qPrintable(info.menuText), n) << info.id << n;
    }
}

// The minimum bar counts and which bars get a point.
void TestIndicators::pointCounts()
{
    QFETCH(IndicatorId, id);
    QFETCH(int, bars);
    // The seed is the same every time, so n bars are the first n bars of the same walk.
    const Bars series = randomWalk(bars);
    const IndicatorResult result = Indicators::compute(id, series.view());
    QCOMPARE(result.pointCount(), pointsFor(id, bars));
    QString why;
    QVERIFY2(matches(result, reference::compute(id, series), series, 1e-10, &why), qPrintable(why));
}

// With 13 bars every period-14 indicator but the CCI draws nothing, and the
// ones with shortened windows draw from bar 0.
void TestIndicators::shortSeries()
{
    const Bars bars = randomWalk(13);
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        const IndicatorResult result = Indicators::compute(info.id, bars.view());
        switch (info.id) {
        case IndicatorId::Bollinger:
        case IndicatorId::MovingAverage:
        case IndicatorId::CommodityChannelIndex:
        case IndicatorId::Macd:
            QVERIFY2(result.pointCount() > 0 && result.keys.first() == 0, qPrintable(info.menuText));
            break;
        case IndicatorId::ParabolicSar:
        case IndicatorId::AccumulationDistribution:
        case IndicatorId::OnBalanceVolume:
        case IndicatorId::RelativeVigorIndex:
            break; // no period of 14
        default:
            QVERIFY2(result.pointCount() == 0, qPrintable(info.menuText));
        }
    }
}

void TestIndicators::alligatorNeeds52Bars()
{
    QCOMPARE(Indicators::compute(IndicatorId::Alligator, randomWalk(51).view()).pointCount(), 0);
    const IndicatorResult result = Indicators::compute(IndicatorId::Alligator, randomWalk(52).view());
    QCOMPARE(result.pointCount(), 52);
    // Zero until each shifted average has its first value: jaws 12 + 8, teeth 7 + 5, lips 4 + 3.
    const int firstValue[] = {20, 12, 7};
    for (int line = 0; line < 3; ++line) {
        for (int j = 0; j < 52; ++j)
            QVERIFY2((result.line(line).at(j) == 0) == (j < firstValue[line]),
                     qPrintable(QStringLiteral("line %1, bar %2").arg(line).arg(j)));
    }
}

void TestIndicators::newestBarWithoutPoint()
{
    const Bars bars = randomWalk(40);
    for (IndicatorId id : {IndicatorId::CommodityChannelIndex, IndicatorId::Macd, IndicatorId::Momentum,
                           IndicatorId::MovingAverage}) {
        const IndicatorResult result = Indicators::compute(id, bars.view());
        // 40 bars, keys 0..39: these four indicators stop at 38.
        QVERIFY2(result.pointCount() > 0 && result.keys.last() == 38, qPrintable(nameOf(id)));
    }
    for (IndicatorId id : {IndicatorId::Bollinger, IndicatorId::Rsi, IndicatorId::Alligator}) {
        const IndicatorResult result = Indicators::compute(id, randomWalk(60).view());
        // 60 bars: these three reach the newest bar, 59.
        QVERIFY2(result.keys.last() == 59, qPrintable(nameOf(id)));
    }
}

// The chart draws line k of a result with the catalogue's line k.
void TestIndicators::linesFollowTheCatalogue()
{
    const Bars bars = randomWalk(80);
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        QCOMPARE(Indicators::compute(info.id, bars.view()).lineCount(), info.lines.size());
        IndicatorId found;
        // Each menu text must map back to the same id.
        QVERIFY(IndicatorCatalog::fromMenuText(info.menuText, &found));
        QCOMPARE(found, info.id);
    }
    // M1 is no indicator's menu text; a null out pointer is accepted when the lookup fails.
    QVERIFY(!IndicatorCatalog::fromMenuText(QStringLiteral("M1"), nullptr));
}

// Recomputing, also into a result another indicator or a longer series filled
// before, gives exactly what a first computation gives, and reuses the storage.
void TestIndicators::recomputationsAgree()
{
    const Bars longer = randomWalk(300, 3);
    const Bars bars = randomWalk(120, 5);
    IndicatorResult reused;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        const IndicatorResult first = Indicators::compute(info.id, bars.view());
        const IndicatorResult second = Indicators::compute(info.id, bars.view());
        QCOMPARE(second.keys, first.keys);
        QCOMPARE(second.values, first.values);
        // reused first holds MACD's four lines over 300 bars, which is more points than any
        // computation on the 120 bars gives.
        Indicators::compute(IndicatorId::Macd, longer.view(), reused);
        Indicators::compute(info.id, bars.view(), reused);
        QCOMPARE(reused.keys, first.keys);
        QCOMPARE(reused.values, first.values);
        // A chart recomputing the same bars allocates nothing.
        const double *keys = reused.keys.constData();
        const double *values = reused.values.constFirst().constData();
        Indicators::compute(info.id, bars.view(), reused);
        QCOMPARE(reused.keys.constData(), keys);
        QCOMPARE(reused.values.constFirst().constData(), values);
    }
}

// A set gives what each indicator gives alone, shares one key vector among
// indicators on the same bars, and empties what it was not asked for.
void TestIndicators::setSharesKeys()
{
    QVector<IndicatorId> all;
    for (const IndicatorInfo &info : IndicatorCatalog::all())
        all.append(info.id);
    Bars bars = randomWalk(200, 29);
    IndicatorSet set;
    // Three rounds, with a bar appended after each one; the last round also puts a NaN close at
    // bar 150.
    for (int round = 0; round < 3; ++round) {
        if (round == 2)
            bars.close[150] = kNaN; // Bollinger and others drop points: keys of their own
        set.recompute(bars.view(), all);
        for (IndicatorId id : all) {
            const IndicatorResult alone = Indicators::compute(id, bars.view());
            QVERIFY2(set.result(id).keys == alone.keys, qPrintable(nameOf(id)));
            QVERIFY2(set.result(id).values == alone.values, qPrintable(nameOf(id)));
        }
        if (round < 2) {
            // Bollinger and the Alligator give a point on every bar of these 200 or more, and MACD
            // and the moving average on every bar but the newest. Equal keys must share one
            // buffer.
            QCOMPARE(set.result(IndicatorId::Bollinger).keys.constData(),
                     set.result(IndicatorId::Alligator).keys.constData());
            QCOMPARE(set.result(IndicatorId::Macd).keys.constData(),
                     set.result(IndicatorId::MovingAverage).keys.constData());
        }
        // A bar with a small range at the last close, so the next round recomputes a longer
        // series.
        bars.add(bars.close.last(), bars.close.last() + 1e-4, bars.close.last() - 1e-4, bars.close.last());
    }
    // Asked for RSI alone: every other result is emptied, down to zero lines.
    set.recompute(bars.view(), {IndicatorId::Rsi});
    QCOMPARE(set.result(IndicatorId::Rsi).pointCount(),
             Indicators::compute(IndicatorId::Rsi, bars.view()).pointCount());
    QCOMPARE(set.result(IndicatorId::Bollinger).pointCount(), 0);
    QCOMPARE(set.result(IndicatorId::Bollinger).lineCount(), 0);
}

void TestIndicators::rsiWithoutLosses_data()
{
    QTest::addColumn<QVector<double>>("closes");
    QTest::addColumn<double>("expected");
    // Fifteen closes give a single point, at bar 14.
    QTest::newRow("strictly rising: top of the scale") << ramp(15, 1, 0.25) << 100.0;
    QTest::newRow("flat: middle") << QVector<double>(15, 1.5) << 50.0;
    QTest::newRow("strictly falling: bottom") << ramp(15, 10, -0.25) << 0.0;
}

void TestIndicators::rsiWithoutLosses()
{
    QFETCH(QVector<double>, closes);
    QFETCH(double, expected);
    const IndicatorResult result = Indicators::compute(IndicatorId::Rsi, fromCloses(closes).view());
    QCOMPARE(result.keys, QVector<double>{14});
    QCOMPARE(result.line(0).first(), expected);
}

void TestIndicators::moneyFlowWithoutOutflow_data()
{
    QTest::addColumn<QVector<double>>("closes");
    QTest::addColumn<double>("expected");
    QTest::newRow("strictly rising: top of the scale") << ramp(15, 1, 0.25) << 100.0;
    QTest::newRow("flat, no flow at all: middle") << QVector<double>(15, 1.5) << 50.0;
    QTest::newRow("strictly falling: bottom") << ramp(15, 10, -0.25) << 0.0;
    // One rise into the window and nothing else: inflow alone is still the top.
    QVector<double> oneRise(15, 2.0);
    oneRise[14] = 2.5;
    // Only bar 14 rises. MFI's window, bars 1..14, includes that change, so there is inflow and no
    // outflow.
    QTest::newRow("a single rise") << oneRise << 100.0;
}

// Mirrors RSI: no outflow means the top of the scale only when money flowed in.
void TestIndicators::moneyFlowWithoutOutflow()
{
    QFETCH(QVector<double>, closes);
    QFETCH(double, expected);
    const IndicatorResult result =
        Indicators::compute(IndicatorId::MoneyFlowIndex, fromCloses(closes).view());
    QCOMPARE(result.keys, QVector<double>{14});
    QCOMPARE(result.line(0).first(), expected);
}

// The same bars give the same line; the volume of each bar is 1.
void TestIndicators::forceIndexIsDeterministic()
{
    const Bars bars = randomWalk(100);
    const IndicatorResult first = Indicators::compute(IndicatorId::ForceIndex, bars.view());
    QCOMPARE(Indicators::compute(IndicatorId::ForceIndex, bars.view()).values, first.values);
    // 100 bars give points on bars 14..99.
    QCOMPARE(first.pointCount(), 86);
    for (int j = 0; j < first.pointCount(); ++j) {
        const int i = int(first.keys.at(j));
        QCOMPARE(first.line(0).at(j), bars.close.at(i) - bars.close.at(i - 1));
    }
}

// Williams' %R without range, the RVI without ranges and Momentum over a zero
// close leave just those bars without a point, rather than an infinity.
void TestIndicators::undefinedBarsHaveNoPoint()
{
    Bars flat = randomWalk(40);
    for (int i = 10; i < 30; ++i) {
        flat.open[i] = flat.high[i] = flat.low[i] = flat.close[i] = 1.25;
    }
    // Windows entirely within bars 10..29.
    const IndicatorResult williams = Indicators::compute(IndicatorId::WilliamsPercentRange, flat.view());
    const IndicatorResult rvi = Indicators::compute(IndicatorId::RelativeVigorIndex, flat.view());
    for (int i = 0; i < 40; ++i) {
        // Williams' window i - 13 .. i lies inside 10..29 for i from 23 to 29.
        QCOMPARE(williams.keys.contains(i), i >= 14 && !(i >= 23 && i <= 29));
        // The RVI's window i - 9 .. i lies inside 10..29 for i from 19 to 29; its leading zeros on
        // bars 0..8 count as points.
        QCOMPARE(rvi.keys.contains(i), !(i >= 19 && i <= 29));
    }

    Bars zero = randomWalk(40);
    zero.close[5] = 0;
    const IndicatorResult momentum = Indicators::compute(IndicatorId::Momentum, zero.view());
    // Points on bars 14..38 make 25, less bar 19, which divides by bar 5's zero close.
    QCOMPARE(momentum.pointCount(), 40 - 15 - 1);
    QVERIFY(!momentum.keys.contains(19));
    QVERIFY(momentum.keys.contains(18) && momentum.keys.contains(20));
}

void TestIndicators::flatPrices_data()
{
    QTest::addColumn<double>("price");
    // Prices that binary floating point cannot represent exactly, where the mean of equal values
    // can differ from the value in its last bits.
    for (double price : {0.1, 1.1, 1.23457, 38000.7})
        QTest::addRow("%g", price) << price;
}

// Where nothing moves, the ratios take their rule for "no movement", whatever
// rounding the price's mean suffers: CCI 0, RSI 50, DeMarker 0, MFI 50, and
// no points for Williams' %R and the RVI beyond its leading zeros.
void TestIndicators::flatPrices()
{
    QFETCH(double, price);
    const Bars bars = fromCloses(QVector<double>(30, price));
    auto values = [&](IndicatorId id) { return Indicators::compute(id, bars.view()).line(0); };
    // 30 bars: CCI on bars 0..28; RSI, DeMarker and MFI on 14..29; the RVI's zeros on bars 0..8.
    QCOMPARE(values(IndicatorId::CommodityChannelIndex), QVector<double>(29, 0.0));
    QCOMPARE(values(IndicatorId::Rsi), QVector<double>(16, 50.0));
    QCOMPARE(values(IndicatorId::DeMarker), QVector<double>(16, 0.0));
    QCOMPARE(values(IndicatorId::MoneyFlowIndex), QVector<double>(16, 50.0));
    QCOMPARE(values(IndicatorId::WilliamsPercentRange), QVector<double>());
    QCOMPARE(values(IndicatorId::RelativeVigorIndex), QVector<double>(9, 0.0));
    for (double sd : values(IndicatorId::StandardDeviation))
        QVERIFY(sd <= 1e-15 * price);
}

void TestIndicators::accumulationRestartsOnBarsWithoutRange()
{
    Bars bars = randomWalk(30);
    bars.high[12] = bars.low[12] = bars.close[12] = bars.open[12];
    const IndicatorResult result = Indicators::compute(IndicatorId::AccumulationDistribution, bars.view());
    QCOMPARE(result.pointCount(), 29);
    // Points start at key 1, so index 11 is key 12, set back to 0 by the bar without range.
    QCOMPARE(result.line(0).at(11), 0.0); // key 12
    const double h = bars.high[13], l = bars.low[13], c = bars.close[13];
    // Key 13 starts again from 0: its own term alone, with volume 13.
    QCOMPARE(result.line(0).at(12), ((c - l) - (h - c)) / (h - l) * 13);
}

void TestIndicators::badPrices_data()
{
    QTest::addColumn<Bars>("bars");
    QTest::addColumn<int>("badBar"); // one bad bar after which windows recover, or -1
    const Bars walk = randomWalk(300);
    auto with = [&](std::function<void(Bars &)> change) {
        Bars bars = walk;
        change(bars);
        return bars;
    };
    // A single damaged bar at 100, after which windows clear of it must be exact again.
    QTest::newRow("NaN close") << with([](Bars &b) { b.close[100] = kNaN; }) << 100;
    QTest::newRow("NaN high and low") << with([](Bars &b) { b.high[100] = b.low[100] = kNaN; }) << 100;
    QTest::newRow("infinite high") << with([](Bars &b) { b.high[100] = kInf; }) << 100;
    QTest::newRow("infinite low and close")
        << with([](Bars &b) { b.low[100] = b.close[100] = -kInf; }) << 100;
    // Damage across the whole series leaves no bar after which windows recover, so badBar -1
    // checks only that lines stay finite and aligned.
    QTest::newRow("every price NaN") << with([](Bars &b) {
        b.open.fill(kNaN);
        b.high.fill(kNaN);
        b.low.fill(kNaN);
        b.close.fill(kNaN);
    }) << -1;
    QTest::newRow("NaN in the first bar")
        << with([](Bars &b) { b.close[0] = b.high[0] = b.low[0] = kNaN; }) << -1;
    QTest::newRow("every bar without range") << with([](Bars &b) {
        b.high = b.close;
        b.low = b.close;
        b.open = b.close;
    }) << -1;
    QTest::newRow("zero closes") << with([](Bars &b) {
        for (int i = 0; i < b.size(); i += 7)
            b.close[i] = 0;
    }) << -1;
    QTest::newRow("all zero") << with([](Bars &b) {
        b.open.fill(0);
        b.high.fill(0);
        b.low.fill(0);
        b.close.fill(0);
    }) << -1;
    // Prices near the largest double, where ranges and sums can overflow to infinity.
    QTest::newRow("near the largest double") << with([](Bars &b) {
        for (int i = 50; i < 60; ++i)
            b.high[i] = b.close[i] = 1e308;
        b.low[55] = -1e308;
    }) << -1;
}

// Bad prices never crash, never reach a line as NaN or infinity, and leave the
// lines of one indicator aligned. After one bad bar, windows clear of it are
// exact again, and the averages built by recursion carry on.
void TestIndicators::badPrices()
{
    QFETCH(Bars, bars);
    QFETCH(int, badBar);
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        const IndicatorResult result = Indicators::compute(info.id, bars.view());
        const QByteArray nameBytes = info.menuText.toUtf8();
        const char *name = nameBytes.constData();
        QCOMPARE(result.lineCount(), info.lines.size());
        for (int j = 0; j < result.pointCount(); ++j) {
            // Keys must increase strictly and lie within the bars.
            QVERIFY2(j == 0 || result.keys.at(j) > result.keys.at(j - 1), name);
            QVERIFY2(result.keys.at(j) >= 0 && result.keys.at(j) < bars.size(), name);
        }
        for (const QVector<double> &line : result.values) {
            QCOMPARE(line.size(), result.pointCount());
            for (double v : line)
                QVERIFY2(std::isfinite(v), name);
        }
        if (badBar < 0)
            continue;
        // Windows reach back at most 20 bars.
        const int clear = badBar + 40;
        switch (info.id) {
        case IndicatorId::Adx:
        case IndicatorId::Macd:
        case IndicatorId::ParabolicSar:
        case IndicatorId::Alligator:
        case IndicatorId::AccumulationDistribution:
        case IndicatorId::OnBalanceVolume:
            // These carry state across the bad bar, so they are only required to keep producing
            // points at least up to the bar before the newest.
            QVERIFY2(result.pointCount() > 0 && result.keys.last() >= bars.size() - 2, name);
            break;
        default: {
            QString why;
            QVERIFY2(matches(result, reference::compute(info.id, bars, clear), bars, 1e-10, &why),
                     qPrintable(info.menuText + QStringLiteral(": ") + why));
        }
        }
    }
}

void TestIndicators::noDriftOverLongSeries_data()
{
    QTest::addColumn<Bars>("bars");
    // One million bars from seed 19.
    QTest::newRow("a million bars") << randomWalk(1000000, 19);
    // A hundredfold jump and back: sums and spreads built up at one level must
    // not linger at the other.
    Bars jumps = randomWalk(1000000, 23);
    // Bars 400000..699999 are scaled up by 100 and then drop back.
    for (int i = 400000; i < 700000; ++i) {
        jumps.open[i] *= 100;
        jumps.high[i] *= 100;
        jumps.low[i] *= 100;
        jumps.close[i] *= 100;
    }
    QTest::newRow("a million bars with jumps") << jumps;
}

// Over a million bars each indicator's last points equal a direct evaluation
// of their windows to 1e-9.
void TestIndicators::noDriftOverLongSeries()
{
    QFETCH(Bars, bars);
    // Only the last 200 bars are compared, where running sums have had the longest time to drift.
    const int from = bars.size() - 200;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        QString why;
        // A tolerance of 1e-9 here, against 1e-10 for the short series.
        QVERIFY2(matches(Indicators::compute(info.id, bars.view()), reference::compute(info.id, bars, from),
                         bars, 1e-9, &why),
                 qPrintable(info.menuText + QStringLiteral(": ") + why));
    }
}

// As a chart drives the set: a recompute when a bar completes, over the
// series that holds the new bar at its first tick, then for every tick only
// the forming bar's points from the formulas' state. After each tick every
// point, completed or forming, is what a full computation over the bars with
// the forming bar's prices gives, to the last bit, and the set names exactly
// the indicators whose points changed. A stretch of flat bars makes the
// points of Williams' %R and the Vigor Index (no range) come and go.
void TestIndicators::formingBarFollowsTicks()
{
    QVector<IndicatorId> all;
    for (const IndicatorInfo &info : IndicatorCatalog::all())
        all.append(info.id);
    Bars series = randomWalk(40, 31);
    // The forming bar starts as the series' last bar, whose prices it overwrites on each
    // completion.
    IndicatorBar forming{series.open.last(), series.high.last(), series.low.last(), series.close.last()};
    IndicatorSet set;
    set.recompute(series.view(), all);
    std::mt19937_64 random(37);
    std::normal_distribution<double> move(0.0, 2e-4);
    QSet<int> appeared;
    int completed = 0;
    for (int tick = 0; tick < 1000; ++tick) {
        const bool flat = tick >= 400 && tick < 700;
        // Copies of every result before the tick, indexed by id, to tell which ones changed.
        std::array<IndicatorResult, indicatorCount> before;
        for (IndicatorId id : all)
            before[int(id)] = set.result(id);
        // All bits set marks a completion tick, where no changed set is reported and none is
        // checked.
        quint32 changed = ~0u;
        // A bar completes on ticks 9, 59, 109, ... and, in the flat stretch 400..699, on every
        // tenth tick: 409, 419, ...
        if (tick % (flat ? 10 : 50) == 9) {
            series.open.last() = forming.open;
            series.high.last() = forming.high;
            series.low.last() = forming.low;
            series.close.last() = forming.close;
            const double c = forming.close;
            // The new bar opens at the last close, with all four prices equal until ticks move it.
            series.add(c, c, c, c);
            forming = {c, c, c, c};
            set.recompute(series.view(), all);
            ++completed;
        } else {
            if (!flat)
                forming.close += move(random);
            forming.high = std::max(forming.high, forming.close);
            forming.low = std::min(forming.low, forming.close);
            // Bit int(id) of the result is set for each indicator whose points changed.
            changed = set.updateForming(series.view(), forming);
        }
        // The series as a full computation should see it, with the last bar carrying the forming
        // prices.
        Bars now = series;
        now.open.last() = forming.open;
        now.high.last() = forming.high;
        now.low.last() = forming.low;
        now.close.last() = forming.close;
        for (IndicatorId id : all) {
            const IndicatorResult full = Indicators::compute(id, now.view());
            const IndicatorResult &shown = set.result(id);
            const QString where = QStringLiteral("%1 at tick %2").arg(nameOf(id)).arg(tick);
            QVERIFY2(shown.keys == full.keys, qPrintable(where));
            QVERIFY2(shown.values == full.values, qPrintable(where));
            const bool moved = shown.keys != before[int(id)].keys || shown.values != before[int(id)].values;
            // A set bit must match an actual change, and a clear bit must mean no change.
            if (changed != ~0u)
                QVERIFY2(moved == bool(changed & (1u << int(id))), qPrintable(where));
            // Records indicators that gained a point on a tick update.
            if (changed != ~0u && shown.pointCount() > before[int(id)].pointCount())
                appeared.insert(int(id));
        }
    }
    // 8 completions before tick 400 (9 .. 359), 30 in the flat stretch (409 .. 699) and 6 after it
    // (709 .. 959).
    QCOMPARE(completed, 8 + 30 + 6);
    // The first move after the flat stretch gave them their forming point.
    for (IndicatorId id : {IndicatorId::WilliamsPercentRange, IndicatorId::RelativeVigorIndex})
        QVERIFY2(appeared.contains(int(id)), qPrintable(nameOf(id)));
}

QTEST_GUILESS_MAIN(TestIndicators)
#include "TestIndicators.moc"
