// Tuned indicators without a chart: their formulas against references written
// here from the textbook definitions (a plain loop over each window), the
// parameter checks, the forming bar's points against a full recompute, and
// the saved form.
#include "chart/indicators/IndicatorInstances.h"
#include "chart/indicators/IndicatorParameters.h"
#include "chart/indicators/InstanceFormulas.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {
// Marks bars where a reference definition gives no value, so compareLine drops them; the tests
// also plant it as a bad price.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Five parallel columns, one entry per bar; add keeps them the same length, and the tests also
// edit single entries in place to plant bad prices or move keys.
struct Bars
{
    QVector<double> key, open, high, low, close;

    // Counts the key column, so every column must have as many entries as it.
    int size() const { return key.size(); }
    void add(double o, double h, double l, double c)
    {
        // The key is the bar's position when it is appended: 0, 1, 2 and so on. Keys stay equal to
        // positions until a test shifts them, which the reference loops rely on.
        key.append(key.size());
        open.append(o);
        high.append(h);
        low.append(l);
        close.append(c);
    }
    // Wraps the columns for the formulas. A count of 0 or more replaces the count
    // IndicatorBars::of gives, so the formulas see only the first count bars; the default -1 keeps
    // it.
    IndicatorBars view(int count = -1) const
    {
        IndicatorBars b = IndicatorBars::of(key, open, high, low, close);
        if (count >= 0)
            b.count = count;
        return b;
    }
};

// Builds bars that depend only on the seed, so a failing case replays exactly. Each bar opens at
// the previous close, the close moves by a normal step with standard deviation 2e-4, and each wick
// reaches past the body by an exponential amount. Prices start at 1.1.
Bars randomWalk(int count, quint64 seed = 11)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> move(0.0, 2e-4);
    // exponential_distribution takes a rate, so 1 / 1.4e-4 gives wicks of 1.4e-4 on average.
    std::exponential_distribution<double> wick(1.0 / 1.4e-4);
    Bars bars;
    double price = 1.1;
    for (int i = 0; i < count; ++i) {
        const double o = price, c = o + move(random);
        // The high lies above both open and close and the low below both, so each bar holds its
        // open and close.
        bars.add(o, std::max(o, c) + wick(random), std::min(o, c) - wick(random), c);
        price = c;
    }
    return bars;
}

// Builds a parameter map from literal pairs. insert replaces, so when a name is given twice the
// last value wins.
QVariantMap params(std::initializer_list<std::pair<const char *, QVariant>> list)
{
    QVariantMap map;
    for (const auto &item : list)
        map.insert(QString::fromLatin1(item.first), item.second);
    return map;
}

// Reference line: NaN where the definition gives no value.
void compareLine(const InstanceLine &actual, const QVector<double> &keys, const QVector<double> &values,
                 const char *what)
{
    // Keeps only finite reference values, so the expected keys are exactly the bars where the
    // definition gives a value, and the formula must leave out the same bars.
    QVector<double> k, v;
    for (int j = 0; j < keys.size(); ++j) {
        if (std::isfinite(values[j])) {
            k.append(keys[j]);
            v.append(values[j]);
        }
    }
    // Keys must match exactly. This includes any shift and every gap a bad price leaves.
    QVERIFY2(actual.keys == k, what);
    for (int j = 0; j < v.size(); ++j) {
        // A relative tolerance of 1e-9 with a floor of 1: a value near 1.1 may differ by 1e-9, a
        // value near 110 by 1.1e-7.
        if (std::fabs(actual.values[j] - v[j]) > 1e-9 * std::max(1.0, std::fabs(v[j])))
            QFAIL(qPrintable(QStringLiteral("%1 at %2: %3 against %4")
                                 .arg(QLatin1String(what))
                                 .arg(k[j])
                                 .arg(actual.values[j], 0, 'g', 17)
                                 .arg(v[j], 0, 'g', 17)));
    }
}

double lowest(const Bars &b, int first, int last)
{
    // Both ends are included, hence last + 1 for the end iterator. lowest(b, 3, 7) looks at the
    // lows of bars 3 to 7.
    return *std::min_element(b.low.begin() + first, b.low.begin() + last + 1);
}

double highest(const Bars &b, int first, int last)
{
    return *std::max_element(b.high.begin() + first, b.high.begin() + last + 1);
}

// Checks the parameters the way an instance would, then runs the formula with the map check wrote,
// not the one given. A refusal stops the whole run with qFatal, since it means the test itself is
// wrong.
InstanceLines run(const char *kind, const QVariantMap &given, const Bars &bars, int count = -1)
{
    QVariantMap p;
    const QString why = IndicatorParameters::check(QString::fromLatin1(kind), given, 0, &p);
    if (!why.isEmpty())
        qFatal("%s", qPrintable(why));
    InstanceLines out;
    InstanceFormulas::compute(QString::fromLatin1(kind), p, bars.view(count), out);
    return out;
}
} // namespace

// A slot with a matching _data slot runs once for each row that slot adds.
class TestIndicatorInstances : public QObject
{
    Q_OBJECT
private slots:
    void movingAverageMethods_data();
    void movingAverageMethods();
    void envelopesAroundTheAverage_data();
    void envelopesAroundTheAverage();
    void rsiIsWilders();
    void bollingerBands_data();
    void bollingerBands();
    void stochasticOscillator();
    void ichimokuKinkoHyo();
    void fractals();
    void parameterChecks_data();
    void parameterChecks();
    void formingBarFollowsTicks();
    void sharedKeysChangeNoPoint_data();
    void sharedKeysChangeNoPoint();
    void savedFormRoundTrips();
    void linePensInTheSavedForm();
    void drawnLinesInTheSavedForm_data();
    void drawnLinesInTheSavedForm();
};

// The rows cover each averaging method and each price, a forward and a backward shift, and the
// shortest period.
void TestIndicatorInstances::movingAverageMethods_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("shift");
    QTest::newRow("sma 20 close") << "sma"
                                  << "close" << 20 << 0;
    QTest::newRow("ema 50 close shifted 3") << "ema"
                                            << "close" << 50 << 3;
    QTest::newRow("smma 13 median") << "smma"
                                    << "median" << 13 << 0;
    QTest::newRow("lwma 9 weighted") << "lwma"
                                     << "weighted" << 9 << 0;
    QTest::newRow("lwma 7 typical back 2") << "lwma"
                                           << "typical" << 7 << -2;
    // With period 1, each simple average is just that bar's open.
    QTest::newRow("sma 1 open") << "sma"
                                << "open" << 1 << 0;
}

void TestIndicatorInstances::movingAverageMethods()
{
    QFETCH(QString, method);
    QFETCH(QString, price);
    QFETCH(int, period);
    QFETCH(int, shift);
    // 3,000 bars leave the recursive averages long enough to settle after their seed.
    const Bars b = randomWalk(3000);
    const int n = b.size();
    QVector<double> x(n), keys(n), ref(n, kNaN);
    for (int i = 0; i < n; ++i) {
        const double h = b.high[i], l = b.low[i], c = b.close[i];
        // Any price name not matched earlier falls through to the weighted price, (h + l + 2c) /
        // 4.
        x[i] = price == QLatin1String("close")     ? c
               : price == QLatin1String("open")    ? b.open[i]
               : price == QLatin1String("median")  ? (h + l) / 2
               : price == QLatin1String("typical") ? (h + l + c) / 3
                                                   : (h + l + 2 * c) / 4;
        // The shift moves keys, not values. With shift 3, bar i's average is drawn at key i + 3;
        // with shift -2, at key i - 2.
        keys[i] = i + shift;
    }
    double v = kNaN;
    // The first full window ends at bar period - 1, so earlier bars stay NaN and are dropped.
    for (int i = period - 1; i < n; ++i) {
        double sum = 0, weighted = 0;
        for (int j = 0; j < period; ++j) {
            sum += x[i - period + 1 + j];
            // The oldest bar in the window gets weight 1 and the newest gets weight period.
            weighted += (j + 1) * x[i - period + 1 + j];
        }
        if (method == QLatin1String("sma")) {
            ref[i] = sum / period;
        } else if (method == QLatin1String("lwma")) {
            // The divisor is the sum of the weights 1 to period. For period 9 that is 9 · 10 / 2 =
            // 45.
            ref[i] = weighted / (period * (period + 1) / 2.0);
        } else {
            // EMA uses a smoothing factor of 2 / (period + 1), for example 2/51 for period 50.
            // SMMA uses 1 / period, for example 1/13. Both start from the simple average of the
            // first full window.
            const double a = method == QLatin1String("ema") ? 2.0 / (period + 1) : 1.0 / period;
            // v carries across bars, so each recursive value builds on the one before it.
            v = i == period - 1 ? sum / period : v + a * (x[i] - v);
            ref[i] = v;
        }
    }
    // Runs the same formula on the same bars with the parameters of this row.
    const InstanceLines out =
        run("Moving Average",
            params({{"period", period}, {"method", method}, {"price", price}, {"shift", shift}}), b);
    QCOMPARE(out.size(), 1);
    compareLine(out[0], keys, ref, "moving average");
}

void TestIndicatorInstances::envelopesAroundTheAverage_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("bad");
    QTest::newRow("sma") << "sma" << false;
    QTest::newRow("ema") << "ema" << false;
    // Bars without an average: each line keeps its own points.
    QTest::newRow("sma, a bad price") << "sma" << true;
}

// The bands are the average of the same parameters, deviation percent above
// and below it, on the same bars.
void TestIndicatorInstances::envelopesAroundTheAverage()
{
    QFETCH(QString, method);
    QFETCH(bool, bad);
    // A NaN close at bar 1000 leaves no average in any window that holds it.
    Bars b = randomWalk(2000, 43);
    if (bad)
        b.close[1000] = kNaN;
    // Envelopes gets the same period, method and shift as the average, plus its deviation, so both
    // must land on the same keys.
    const QVariantMap p = params({{"period", 21}, {"method", method}, {"shift", 3}});
    QVariantMap withDeviation = p;
    withDeviation.insert(QStringLiteral("deviation"), 0.5);
    const InstanceLines average = run("Moving Average", p, b);
    const InstanceLines bands = run("Envelopes", withDeviation, b);
    QCOMPARE(bands.size(), 2);
    QVector<double> upper, lower;
    // A deviation of 0.5 means percent, so the factor is 1.005 above and 0.995 below. An average
    // of 1.1 gives bands at 1.1055 and 1.0945.
    for (double v : average[0].values) {
        upper.append(v * (1 + 0.005));
        lower.append(v * (1 - 0.005));
    }
    // The average's own keys serve as the reference, so the bands must carry the same shift and
    // the same gaps.
    compareLine(bands[0], average[0].keys, upper, "upper");
    compareLine(bands[1], average[0].keys, lower, "lower");
    // 2,000 bars with period 21 give 1,980 points. The 21 windows ending at bars 1000 to 1020 each
    // hold the NaN close, which leaves 1,959.
    QCOMPARE(average[0].keys.size(), bad ? 2000 - 20 - 21 : 2000 - 20);
}

void TestIndicatorInstances::rsiIsWilders()
{
    // Wilder's RSI: the first period changes are averaged plainly, then each new change is blended
    // in with weight 1 / period.
    const Bars b = randomWalk(2000, 3);
    const int n = b.size(), period = 9;
    QVector<double> keys(n), ref(n, kNaN);
    double gain = 0, loss = 0;
    for (int i = 1; i < n; ++i) {
        // Bar 0 has no change before it; its key stays 0 and its value NaN, so it is dropped.
        keys[i] = i;
        const double d = b.close[i] - b.close[i - 1];
        if (i <= period) {
            // Dividing each of the first 9 changes by 9 makes the total at bar 9 their plain mean,
            // which seeds the smoothing.
            gain += std::max(d, 0.0) / period;
            loss += std::max(-d, 0.0) / period;
        } else {
            // Each later average keeps 8 parts of the old one and adds 1 part of the new change,
            // all over 9.
            gain = (gain * (period - 1) + std::max(d, 0.0)) / period;
            loss = (loss * (period - 1) + std::max(-d, 0.0)) / period;
        }
        // The first value needs period changes, that is bar 9 for period 9. If a window had no
        // losses, gain / loss would be infinite and the value 100; if it had no change at all, the
        // value would be NaN and dropped.
        if (i >= period)
            ref[i] = 100 - 100 / (1 + gain / loss);
    }
    // Only the first line is checked. The levels parameter is left at its default.
    const InstanceLines out = run("RSI", params({{"period", period}}), b);
    compareLine(out[0], keys, ref, "rsi");
}

void TestIndicatorInstances::bollingerBands_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("series");
    QTest::newRow("defaults") << 20 << 2.0 << "close"
                              << "walk";
    QTest::newRow("typical price, wide") << 50 << 2.5 << "typical"
                                         << "walk";
    // Wider than the running moments go between fresh sums.
    QTest::newRow("long window") << 300 << 1.0 << "close"
                                 << "walk";
    // A hundredfold jump and back: spreads from one level must not linger at the other.
    QTest::newRow("jumps") << 20 << 2.0 << "close"
                           << "jumps";
    // A NaN high makes that bar's median price NaN.
    QTest::newRow("a bad price") << 14 << 2.0 << "median"
                                 << "bad";
    // The bands of windows holding it are beyond the largest number; the middle is not.
    QTest::newRow("a huge price") << 20 << 2.0 << "close"
                                  << "huge";
}

// Against the textbook: the mean of each window, then the root of the mean
// squared deviation from it, a pass over the window per bar.
void TestIndicatorInstances::bollingerBands()
{
    QFETCH(int, period);
    QFETCH(double, deviation);
    QFETCH(QString, price);
    QFETCH(QString, series);
    // Every row starts from the same walk, then changes it as its series name asks.
    Bars b = randomWalk(3000, 41);
    if (series == QLatin1String("jumps")) {
        // Bars 1000 to 1699, 700 in all, are scaled a hundredfold, to about 110, and then drop
        // back to about 1.1.
        for (int i = 1000; i < 1700; ++i) {
            b.open[i] *= 100;
            b.high[i] *= 100;
            b.low[i] *= 100;
            b.close[i] *= 100;
        }
    } else if (series == QLatin1String("bad")) {
        b.high[1500] = kNaN;
    } else if (series == QLatin1String("huge")) {
        b.close[1500] = 1e300;
    }
    const int n = b.size();
    QVector<double> x(n), keys(n), middle(n, kNaN), upper(n, kNaN), lower(n, kNaN);
    for (int i = 0; i < n; ++i) {
        const double h = b.high[i], l = b.low[i], c = b.close[i];
        x[i] = price == QLatin1String("close")    ? c
               : price == QLatin1String("median") ? (h + l) / 2
                                                  : (h + l + c) / 3;
        keys[i] = i;
    }
    // Each window takes two passes, the mean and then squared distances from it, so the reference
    // carries no error over from earlier windows.
    for (int i = period - 1; i < n; ++i) {
        double sum = 0;
        for (int j = i - period + 1; j <= i; ++j)
            sum += x[j];
        const double m = sum / period;
        double squares = 0;
        for (int j = i - period + 1; j <= i; ++j)
            squares += (x[j] - m) * (x[j] - m);
        // Divides by period, not period - 1, so this is the population standard deviation.
        const double sd = std::sqrt(squares / period);
        middle[i] = m;
        upper[i] = m + deviation * sd;
        lower[i] = m - deviation * sd;
    }
    const InstanceLines out =
        run("Bollinger", params({{"period", period}, {"deviation", deviation}, {"price", price}}), b);
    QCOMPARE(out.size(), 3);
    compareLine(out[0], keys, middle, "middle");
    compareLine(out[1], keys, upper, "upper");
    compareLine(out[2], keys, lower, "lower");
    // The period windows that hold the bad bar give no points. For period 14 that is 3000 - 13 -
    // 14 = 2,973 middle points.
    if (series == QLatin1String("bad"))
        QCOMPARE(out[0].keys.size(), n - period + 1 - period);
    // With the huge close the middle line keeps all 2,981 points, while the upper band loses the
    // 20 windows holding that bar, leaving 2,961.
    if (series == QLatin1String("huge")) {
        QCOMPARE(out[0].keys.size(), n - period + 1);
        QCOMPARE(out[1].keys.size(), n - period + 1 - period);
    }
}

void TestIndicatorInstances::stochasticOscillator()
{
    const Bars b = randomWalk(1500, 5);
    // Short windows are scanned, longer ones folded; d = 40 is past the
    // running sum's fresh start every 256 bars.
    for (const auto &kd : {std::make_pair(5, 3), std::make_pair(14, 3), std::make_pair(30, 40)}) {
        // slowing is the same for all three pairs; only k and d change.
        const int n = b.size(), k = kd.first, d = kd.second, slowing = 5;
        QVector<double> keys(n), ks(n, kNaN), ds(n, kNaN);
        for (int i = 0; i < n; ++i) {
            keys[i] = i;
            // %K needs slowing full windows of k bars, so its first value is at bar k - 1 +
            // slowing - 1. For k = 5 and slowing 5, that is bar 8.
            if (i < k + slowing - 2)
                continue;
            double above = 0, range = 0;
            // Slowing sums the distances above the low and the ranges over slowing windows, then
            // divides sum by sum, rather than averaging each bar's ratio.
            for (int j = i - slowing + 1; j <= i; ++j) {
                above += b.close[j] - lowest(b, j - k + 1, j);
                range += highest(b, j - k + 1, j) - lowest(b, j - k + 1, j);
            }
            // A zero range gives NaN or infinity here, and that point is dropped from the
            // reference.
            ks[i] = 100 * above / range;
        }
        // %D starts d - 1 bars after the first %K. For k = 14, d = 3 and slowing 5, %K starts at
        // bar 17 and %D at bar 19.
        for (int i = k + slowing + d - 3; i < n; ++i) {
            double sum = 0;
            for (int j = i - d + 1; j <= i; ++j)
                sum += ks[j];
            // %D is the simple average of the last d values of %K.
            ds[i] = sum / d;
        }
        const InstanceLines out =
            run("Stochastic Oscillator", params({{"k", k}, {"d", d}, {"slowing", slowing}}), b);
        QCOMPARE(out.size(), 2);
        compareLine(out[0], keys, ks, "%K");
        compareLine(out[1], keys, ds, "%D");
    }

    // A flat stretch has no range to place the close in: no point rather than a division by zero.
    Bars flat;
    // All ten bars are 1, 1, 1, 1, so every window has a range of zero.
    for (int i = 0; i < 10; ++i)
        flat.add(1, 1, 1, 1);
    // Empty parameters leave k, d and slowing to the checked defaults.
    QVERIFY(run("Stochastic Oscillator", {}, flat)[0].keys.isEmpty());
}

void TestIndicatorInstances::ichimokuKinkoHyo()
{
    const Bars b = randomWalk(400, 9);
    const int n = b.size(), t = 7, kj = 22, s = 44;
    // The middle of the highest high and the lowest low over the last p bars; NaN until p bars
    // exist.
    auto mid = [&](int i, int p) {
        return i >= p - 1 ? (highest(b, i - p + 1, i) + lowest(b, i - p + 1, i)) / 2 : kNaN;
    };
    QVector<double> keys(n), ahead(n), behind(n), tenkan(n), kijun(n), a(n), bb(n), chikou(n);
    for (int i = 0; i < n; ++i) {
        keys[i] = i;
        // Both cloud lines are drawn kijun bars ahead of their bar and chikou kijun bars behind
        // it, so each line has its own keys.
        ahead[i] = i + kj;
        behind[i] = i - kj;
        tenkan[i] = mid(i, t);
        kijun[i] = mid(i, kj);
        // Senkou A is NaN until both of its parts exist, which is from bar kj - 1 = 21.
        a[i] = (tenkan[i] + kijun[i]) / 2;
        bb[i] = mid(i, s);
        // Chikou has a value for every bar, so bar 0 appears at key -22.
        chikou[i] = b.close[i];
    }
    const InstanceLines out =
        run("Ichimoku Kinko Hyo", params({{"tenkan", t}, {"kijun", kj}, {"senkou", s}}), b);
    QCOMPARE(out.size(), 5);
    compareLine(out[0], keys, tenkan, "tenkan");
    compareLine(out[1], keys, kijun, "kijun");
    compareLine(out[2], ahead, a, "senkou A");
    compareLine(out[3], ahead, bb, "senkou B");
    compareLine(out[4], behind, chikou, "chikou");
    // The cloud's newest point lies kijun bars beyond the newest bar.
    QCOMPARE(out[2].keys.last(), double(n - 1 + kj));
}

void TestIndicatorInstances::fractals()
{
    // Highs 1 2 5 3 2 2 4 4 1 0 ...: bar 2 is an up fractal; the equal highs at 6 and 7 are not.
    Bars b;
    // Each bar opens at its low and closes at its high, so the fractal test sees only these two
    // columns.
    const double highs[] = {1, 2, 5, 3, 2, 2, 4, 4, 1, 0, 1, 2};
    const double lows[] = {0.5, 1, 4, 2, 1, 1.5, 3, 3, 0.5, -1, 0.5, 1};
    for (int i = 0; i < 12; ++i)
        b.add(lows[i], highs[i], lows[i], highs[i]);
    InstanceLines out = run("Fractals", {}, b);
    // Only bar 2 is higher than both neighbours on each side. Bar 6 is excluded because its high
    // of 4 only equals bar 7's.
    QCOMPARE(out[0].keys, QVector<double>({2}));
    QCOMPARE(out[0].values, QVector<double>({5}));
    // Lows: bar 4 (1) under 2, 4 and 1.5, 3; bar 9 (-1) the lowest of all.
    QCOMPARE(out[1].keys, QVector<double>({4, 9}));

    // A long walk checks the same rule against a plain scan.
    const Bars w = randomWalk(5000, 13);
    QVector<double> keys(w.size()), up(w.size(), kNaN), down(w.size(), kNaN);
    for (int i = 0; i < w.size(); ++i) {
        keys[i] = i;
        // The first two and the last two bars lack two neighbours on one side, so they never get a
        // fractal. This includes the newest bars.
        if (i < 2 || i + 2 >= w.size())
            continue;
        bool isUp = true, isDown = true;
        for (int j = i - 2; j <= i + 2; ++j) {
            if (j != i) {
                // The comparison is strict, so a tie with any of the four neighbours rules the bar
                // out.
                isUp = isUp && w.high[i] > w.high[j];
                isDown = isDown && w.low[i] < w.low[j];
            }
        }
        if (isUp)
            up[i] = w.high[i];
        if (isDown)
            down[i] = w.low[i];
    }
    out = run("Fractals", {}, w);
    compareLine(out[0], keys, up, "up");
    compareLine(out[1], keys, down, "down");
}

void TestIndicatorInstances::parameterChecks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantMap>("given");
    QTest::addColumn<int>("bars");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    // Each row gives the kind, its parameters and a bar count, and expects either acceptance or a
    // refusal whose text contains the given phrase.
    QTest::newRow("defaults") << "Moving Average" << QVariantMap() << 100 << "";
    QTest::newRow("period 0") << "Moving Average" << params({{"period", 0}}) << 100 << "from 1 to 100";
    // With 100 bars, 101 is refused and 100 is accepted, so the period's upper bound is the bar
    // count and includes it.
    QTest::newRow("period above the bars") << "RSI" << params({{"period", 101}}) << 100 << "from 1 to 100";
    QTest::newRow("period of all the bars") << "RSI" << params({{"period", 100}}) << 100 << "";
    // A fractional period is refused rather than rounded.
    QTest::newRow("fractional period")
        << "Moving Average" << params({{"period", 2.5}}) << 100 << "whole number";
    QTest::newRow("negative deviation") << "Bollinger" << params({{"deviation", -1}}) << 100 << "from 0 to";
    QTest::newRow("unknown method") << "Moving Average" << params({{"method", "hull"}}) << 100
                                    << "sma, ema, smma, lwma";
    QTest::newRow("unknown price") << "RSI" << params({{"price", "mid"}}) << 100 << "weighted";
    // A level that is infinite and a level that is text get the same refusal.
    QTest::newRow("level not finite")
        << "RSI" << params({{"levels", QVariantList{30, qInf()}}}) << 100 << "finite";
    QTest::newRow("level not a number")
        << "RSI" << params({{"levels", QVariantList{30, "x"}}}) << 100 << "finite";
    QTest::newRow("stochastic slowing 0")
        << "Stochastic Oscillator" << params({{"slowing", 0}}) << 100 << "slowing";
    // Here the bar count, 60, caps senkou.
    QTest::newRow("senkou beyond bars")
        << "Ichimoku Kinko Hyo" << params({{"senkou", 500}}) << 60 << "from 1 to 60";
    QTest::newRow("shift too far") << "Moving Average" << params({{"shift", 5000}}) << 100 << "-1000 to 1000";
    QTest::newRow("no such kind") << "Hull" << QVariantMap() << 100 << "no indicator";
}

void TestIndicatorInstances::parameterChecks()
{
    QFETCH(QString, kind);
    QFETCH(QVariantMap, given);
    QFETCH(int, bars);
    QFETCH(QString, refusal);
    IndicatorInstances instances;
    QString error;
    // add returns an id above 0 on acceptance. On refusal it returns 0, fills error and adds
    // nothing.
    const int id = instances.add(kind, given, bars, &error);
    if (refusal.isEmpty()) {
        QVERIFY2(id > 0, qPrintable(error));
    } else {
        QCOMPARE(id, 0);
        QVERIFY2(error.contains(refusal), qPrintable(error));
        QVERIFY(instances.isEmpty());
    }
}

// Ticks move the forming bar; each time its points must be what a full
// recompute over all bars, the forming one included, gives for it, and the
// completed bars keep their full-recompute values after 1,000 ticks.
void TestIndicatorInstances::formingBarFollowsTicks()
{
    Bars b = randomWalk(300, 17);
    IndicatorInstances instances;
    // One instance of each tunable kind, several of them with their own method, price or shift.
    QVector<int> ids = {
        instances.add(QStringLiteral("Moving Average"), params({{"period", 20}})),
        instances.add(QStringLiteral("Moving Average"),
                      params({{"period", 50}, {"method", "ema"}, {"shift", 2}})),
        instances.add(QStringLiteral("Moving Average"),
                      params({{"period", 13}, {"method", "smma"}, {"price", "median"}})),
        instances.add(QStringLiteral("Moving Average"), params({{"period", 8}, {"method", "lwma"}})),
        instances.add(QStringLiteral("RSI"), params({{"period", 14}})),
        instances.add(QStringLiteral("Bollinger"), {}),
        instances.add(QStringLiteral("Envelopes"), params({{"method", "ema"}})),
        instances.add(QStringLiteral("Stochastic Oscillator"), {}),
        instances.add(QStringLiteral("Ichimoku Kinko Hyo"), {}),
        instances.add(QStringLiteral("Fractals"), {}),
    };
    // The kinds without parameters of their own, as a restyled fixed indicator stands on a chart.
    for (const char *fixed : {"Adx", "Commodity Channel Index", "MACD", "Momentum", "Parabolic SAR", "Alligator",
                              "Standard Deviation", "Force Index", "Williams' Percent Range",
                              "Average True Range", "DeMarker", "Accumulation/Distribution", "On Balance Volume",
                              "Bulls Power", "Bears Power", "Money Flow Index", "Relative Vigor Index"})
        ids.append(instances.add(QString::fromLatin1(fixed), {}));
    // Every kind must be accepted with these parameters; an id of 0 would mean a refusal.
    QVERIFY(!ids.contains(0));
    // A first full recompute gives updateForming a base to change.
    instances.recompute(b.view());
    std::mt19937_64 random(23);
    std::normal_distribution<double> move(0.0, 1e-4);
    // Every ninth tick, 111 times in 1,000 ticks, opens a flat bar at the last close and
    // recomputes everything. The other ticks move only the newest bar.
    for (int tick = 0; tick < 1000; ++tick) {
        if (tick % 9 == 8) {
            const double c = b.close.last();
            b.add(c, c, c, c);
            instances.recompute(b.view());
        } else {
            const double c = b.close.last() + move(random);
            b.close.last() = c;
            // The high and low are stretched to keep holding the moved close, as a real tick
            // would.
            b.high.last() = std::max(b.high.last(), c);
            b.low.last() = std::min(b.low.last(), c);
            instances.updateForming(b.view());
        }
        for (int id : ids) {
            const IndicatorInstances::Instance *instance = instances.find(id);
            InstanceLines full;
            // The reference runs the formula afresh over every bar, the forming one included, with
            // the instance's stored kind and parameters.
            InstanceFormulas::compute(instance->kind, instance->parameters, b.view(), full);
            // Each shown line is a list of points, with the key as x and the value as y.
            const QVector<QVector<QPointF>> shown = instances.values(id);
            QCOMPARE(shown.size(), full.size());
            for (int k = 0; k < full.size(); ++k) {
                QCOMPARE(shown[k].size(), full[k].keys.size());
                for (int j = 0; j < full[k].keys.size(); ++j) {
                    QCOMPARE(shown[k][j].x(), full[k].keys[j]);
                    const double want = full[k].values[j];
                    // The tolerance here is ten times tighter than in compareLine.
                    if (std::fabs(shown[k][j].y() - want) > 1e-10 * std::max(1.0, std::fabs(want)))
                        QFAIL(qPrintable(QStringLiteral("%1 line %2 tick %3 point %4: %5 against %6")
                                             .arg(instance->kind)
                                             .arg(k)
                                             .arg(tick)
                                             .arg(j)
                                             .arg(shown[k][j].y(), 0, 'g', 17)
                                             .arg(want, 0, 'g', 17)));
                }
            }
        }
    }
}

void TestIndicatorInstances::sharedKeysChangeNoPoint_data()
{
    QTest::addColumn<int>("badBar");
    QTest::addColumn<double>("badPrice");
    // A badBar of -1 leaves the bars untouched; otherwise both the close and the high of that bar
    // get the bad price.
    QTest::newRow("clean") << -1 << 0.0;
    QTest::newRow("close not a number") << 120 << kNaN;
    QTest::newRow("high infinite") << 200 << std::numeric_limits<double>::infinity();
    // A finite price of 1e308 overflows the squared spreads, so the bands lose points while the
    // close does not.
    QTest::newRow("bands overflow") << 150 << 1e308;
}

// A recompute of all instances lends lines on the same bars one key vector and
// keeps it for the next: each instance's lines must be exactly what it gives
// alone, after new bars and after bars with other keys, and lines a caller
// still holds from before must not change under it.
void TestIndicatorInstances::sharedKeysChangeNoPoint()
{
    QFETCH(int, badBar);
    QFETCH(double, badPrice);
    Bars b = randomWalk(400, 5);
    if (badBar >= 0) {
        b.close[badBar] = badPrice;
        b.high[badBar] = badPrice;
    }
    IndicatorInstances instances;
    // Several instances share a period and bars, so they can share keys; the shifts of 3 and -2
    // give keys of their own.
    const QVector<int> ids = {
        instances.add(QStringLiteral("Moving Average"), params({{"period", 20}})),
        instances.add(QStringLiteral("Moving Average"), params({{"period", 20}, {"method", "ema"}})),
        instances.add(QStringLiteral("Moving Average"),
                      params({{"period", 20}, {"method", "lwma"}, {"shift", 3}})),
        instances.add(QStringLiteral("Moving Average"),
                      params({{"period", 9}, {"method", "smma"}, {"price", "typical"}})),
        instances.add(QStringLiteral("Envelopes"), params({{"period", 20}})),
        instances.add(QStringLiteral("Envelopes"), params({{"method", "ema"}, {"shift", -2}})),
        instances.add(QStringLiteral("Bollinger"), {}),
        instances.add(QStringLiteral("Bollinger"), params({{"period", 9}, {"price", "median"}})),
        instances.add(QStringLiteral("RSI"), {}),
        instances.add(QStringLiteral("RSI"), params({{"period", 9}, {"price", "weighted"}})),
        instances.add(QStringLiteral("Stochastic Oscillator"), {}),
        instances.add(QStringLiteral("Stochastic Oscillator"), params({{"k", 14}})),
        instances.add(QStringLiteral("Ichimoku Kinko Hyo"), {}),
        instances.add(QStringLiteral("Fractals"), {}),
    };
    QVERIFY(!ids.contains(0));
    // Builds new vectors from the elements, so the snapshot keeps its values even if the lines it
    // came from are written in place.
    auto deepCopy = [](const InstanceLines &lines) {
        InstanceLines copy;
        for (const InstanceLine &line : lines)
            copy.append({QVector<double>(line.keys.constBegin(), line.keys.constEnd()),
                         QVector<double>(line.values.constBegin(), line.values.constEnd())});
        return copy;
    };
    auto same = [](const QVector<double> &a, const QVector<double> &b) {
        // Compares bits rather than using ==, so even a last-place rounding difference fails, and
        // identical NaNs still count as the same.
        return a.size() == b.size() &&
               std::memcmp(a.constData(), b.constData(), sizeof(double) * a.size()) == 0;
    };
    // held keeps the lines as handed out; heldWas keeps deep copies of them to compare against
    // after later recomputes.
    QVector<InstanceLines> held, heldWas;
    for (int round = 0; round < 5; ++round) {
        // Rounds 1 and 4 append three bars; round 2 shifts every key by 1000; round 3 moves one
        // key by 0.5, so the keys are no longer evenly spaced.
        if (round == 1 || round == 4) {
            for (int j = 0; j < 3; ++j)
                b.add(b.close.last(), b.close.last() + 1e-4, b.close.last() - 1e-4, b.close.last());
        } else if (round == 2) {
            for (double &key : b.key)
                key += 1000;
        } else if (round == 3) {
            b.key[b.size() / 2] += 0.5;
        }
        instances.recompute(b.view());
        // Lines taken before this recompute must still hold exactly what they held when they were
        // taken.
        for (int j = 0; j < held.size(); ++j) {
            for (int k = 0; k < held[j].size(); ++k) {
                QVERIFY(same(held[j][k].keys, heldWas[j][k].keys));
                QVERIFY(same(held[j][k].values, heldWas[j][k].values));
            }
        }
        held.clear();
        heldWas.clear();
        // The stored lines must equal a compute over every bar but the newest.
        Bars completed = b;
        for (QVector<double> *column :
             {&completed.key, &completed.open, &completed.high, &completed.low, &completed.close})
            column->removeLast();
        for (int id : ids) {
            const IndicatorInstances::Instance *instance = instances.find(id);
            InstanceLines alone;
            InstanceFormulas::compute(instance->kind, instance->parameters, completed.view(), alone);
            // Checks each instance against its own formula run alone on those bars, so any sharing
            // of keys must leave the results unchanged.
            QCOMPARE(instance->lines.size(), alone.size());
            for (int k = 0; k < alone.size(); ++k) {
                const QByteArray what =
                    QStringLiteral("%1 line %2 round %3").arg(instance->kind).arg(k).arg(round).toUtf8();
                QVERIFY2(same(instance->lines[k].keys, alone[k].keys), what.constData());
                QVERIFY2(same(instance->lines[k].values, alone[k].values), what.constData());
            }
            // Held over some rounds only: the others rewrite the kept keys in place.
            if (round == 0 || round == 3) {
                held.append(instance->lines);
                heldWas.append(deepCopy(instance->lines));
            }
        }
    }
}

void TestIndicatorInstances::savedFormRoundTrips()
{
    IndicatorInstances instances;
    instances.add(QStringLiteral("Moving Average"), params({{"period", 50}, {"method", "ema"}}));
    instances.add(QStringLiteral("RSI"), params({{"period", 9}, {"levels", QVariantList{25, 75}}}));
    const QVariant saved = instances.toVariant();
    // Adds one entry with a period of -3, which the check refuses.
    QVariantList tampered = saved.toList();
    tampered.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("RSI")},
                                {QStringLiteral("parameters"), params({{"period", -3}})}});
    IndicatorInstances restored;
    int refused = 0;
    // fromVariant reports how many entries it refused through the counter.
    restored.fromVariant(tampered, &refused);
    QCOMPARE(refused, 1);
    // With the bad entry dropped, the restored set saves exactly as the original did.
    QCOMPARE(restored.toVariant(), saved);
    // The label shows the price even though only period and method were set.
    QCOMPARE(IndicatorParameters::label(QStringLiteral("Moving Average"),
                                        restored.find(restored.ids().first())->parameters),
             QStringLiteral("MA(50, EMA, close)"));
}

// Pens travel with the instance; a form from before them, or a pen that is
// not one, leaves each line its default; only a fixed kind can stand for its
// fixed indicator.
void TestIndicatorInstances::linePensInTheSavedForm()
{
    const QString bands = QStringLiteral("Bollinger");
    IndicatorInstances instances;
    const int id = instances.add(bands, {});
    const QVector<IndicatorPen> defaults = IndicatorParameters::defaultPens(bands);
    // Bollinger has three lines, so it has three default pens.
    QCOMPARE(defaults.size(), 3);
    QCOMPARE(instances.find(id)->pens, defaults);
    QCOMPARE(defaults.at(0).colour, IndicatorParameters::lineColour(bands, 0));
    IndicatorPen wide;
    wide.colour = 0x102030;
    wide.width = 4;
    wide.style = IndicatorPen::Dot;
    // Setting two pens on a three-line kind is accepted; the third line keeps its default, as the
    // restore below shows.
    QVERIFY(instances.setPens(id, {defaults.at(0), wide}));
    QVERIFY(instances.setTunesFixed(id, true));
    const QVariant saved = instances.toVariant();
    const QVariantMap entry = saved.toList().first().toMap();
    // A saved pen is a map holding the colour as #rrggbb, the width and the style name.
    QCOMPARE(entry.value("lines").toList().at(1).toMap(),
             QVariantMap({{"colour", "#102030"}, {"width", 4}, {"style", "dot"}}));
    QVERIFY(entry.value("tunesFixed").toBool());

    IndicatorInstances restored;
    restored.fromVariant(saved);
    const IndicatorInstances::Instance *back = restored.find(restored.ids().first());
    QCOMPARE(back->pens, QVector<IndicatorPen>({defaults.at(0), wide, defaults.at(2)}));
    QVERIFY(back->tunesFixed);

    // An RSI entry with no lines saved, and a Stochastic entry whose first pen has a
    // three-character colour, a width of 9 and an unknown style, and whose second pen has no
    // style.
    const QVariantList old = {
        QVariantMap{{"kind", "RSI"}, {"parameters", params({{"period", 9}})}},
        QVariantMap{{"kind", "Stochastic Oscillator"},
                    {"lines", QVariantList{QVariantMap{{"colour", "#12"}, {"width", 9}, {"style", "wavy"}},
                                           QVariantMap{{"colour", "#ABCDEF"}, {"width", 2.0}}}},
                    {"tunesFixed", true}},
    };
    // Restoring into an already filled set leaves only the two entries it reads, so fromVariant
    // replaces what was there.
    restored.fromVariant(old);
    const QVector<int> ids = restored.ids();
    QCOMPARE(ids.size(), 2);
    QCOMPARE(restored.find(ids.at(0))->pens, IndicatorParameters::defaultPens("RSI"));
    const IndicatorInstances::Instance *stochastic = restored.find(ids.at(1));
    // The first pen does not read, so it is replaced by the kind's default.
    QCOMPARE(stochastic->pens.at(0), IndicatorParameters::defaultPens("Stochastic Oscillator").at(0));
    // Upper-case hex is read, and a width of 2.0 becomes the whole number 2.
    QCOMPARE(stochastic->pens.at(1).colour, 0xabcdefu);
    QCOMPARE(stochastic->pens.at(1).width, 2);
    // A pen with no style reads as Solid.
    QCOMPARE(stochastic->pens.at(1).style, IndicatorPen::Solid);
    // The Stochastic Oscillator has no fixed indicator to stand for.
    QVERIFY(!stochastic->tunesFixed);
}

void TestIndicatorInstances::drawnLinesInTheSavedForm_data()
{
    QTest::addColumn<QVariant>("objects");
    QTest::addColumn<int>("kept");
    // A horizontal line at 70 and a trend line through two two-number pairs; each is valid alone.
    const QVariantMap level{{"type", "horizontal"}, {"value", 70.0}};
    const QVariantMap trend{
        {"type", "trend"},
        {"points", QVariantList{QVariantList{1714953600.0, 30.0}, QVariantList{1715040000.0, 55.5}}}};
    // With no objects entry at all, nothing is kept and the instance is still restored.
    QTest::newRow("none, as saved before lines could be drawn") << QVariant() << 0;
    QTest::newRow("both kinds") << QVariant(QVariantList{level, trend}) << 2;
    QTest::newRow("not a list") << QVariant(QStringLiteral("lines")) << 0;
    // The unknown type is dropped, while the valid level after it is kept.
    QTest::newRow("unknown type") << QVariant(
                                         QVariantList{QVariantMap{{"type", "circle"}, {"value", 1.0}}, level})
                                  << 1;
    // A value given as text is not converted, so the line is dropped.
    QTest::newRow("value as text") << QVariant(
                                          QVariantList{QVariantMap{{"type", "horizontal"}, {"value", "70"}}})
                                   << 0;
    QTest::newRow("trend with one point")
        << QVariant(
               QVariantList{QVariantMap{{"type", "trend"}, {"points", QVariantList{QVariantList{1.0, 2.0}}}}})
        << 0;
    // One malformed point drops that whole trend line, but not the valid trend beside it.
    QTest::newRow("trend point not a pair")
        << QVariant(
               QVariantList{QVariantMap{{"type", "trend"},
                                        {"points", QVariantList{QVariantList{1.0, 2.0}, QVariantList{3.0}}}},
                            trend})
        << 1;
    QTest::newRow("not finite") << QVariant(
                                       QVariantList{QVariantMap{{"type", "horizontal"}, {"value", kNaN}}})
                                << 0;
}

// Lines drawn in an instance's pane are kept beside its parameters; ones that
// do not read are dropped, the instance itself stays.
void TestIndicatorInstances::drawnLinesInTheSavedForm()
{
    QFETCH(QVariant, objects);
    QFETCH(int, kept);
    QVariantMap entry{{"kind", "RSI"}, {"parameters", params({{"period", 9}})}};
    // An invalid QVariant stands for a saved form without the objects key at all.
    if (objects.isValid())
        entry.insert("objects", objects);
    IndicatorInstances instances;
    // Starting the counter at -1 shows that fromVariant writes 0, not merely leaves it alone.
    int refused = -1;
    instances.fromVariant(QVariantList{entry}, &refused);
    // Dropped drawn lines do not count as a refused instance.
    QCOMPARE(refused, 0);
    QCOMPARE(instances.ids().size(), 1);
    const IndicatorInstances::Instance *back = instances.find(instances.ids().first());
    QCOMPARE(back->objects.size(), kept);
    // The drawn lines are kept apart from the parameters, not stored among them.
    QVERIFY(!back->parameters.contains("objects"));

    // What is kept is written back the same way, and nothing when there is nothing.
    const QVariantMap saved = instances.toVariant().toList().first().toMap();
    // The objects key is written only when at least one line was kept.
    QCOMPARE(saved.contains("objects"), kept > 0);
    IndicatorInstances again;
    again.fromVariant(instances.toVariant());
    // A second round trip gives back the same drawn lines.
    QCOMPARE(again.find(again.ids().first())->objects, back->objects);
}

// Runs the tests with a core application and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestIndicatorInstances)
#include "TestIndicatorInstances.moc"
