#pragma once

#include "chart/indicators/IndicatorBars.h"
#include "chart/indicators/IndicatorCatalog.h"

#include <QString>
#include <QVariantMap>
#include <QVector>

#include <limits>

// One line of a tuned indicator: its own keys, since shifted lines (Ichimoku's
// cloud runs ahead of the bars, its chikou behind) and arrows (Fractals) do
// not fall on the same bars as the others.
struct InstanceLine
{
    QVector<double> keys;
    QVector<double> values;
};
using InstanceLines = QVector<InstanceLine>;

// What the recursive formulas had after the last bar they were given, so the
// forming bar takes one more step instead of a recompute.
struct InstanceState
{
    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    double average = none; // the unshifted moving average of the last bar
    double gain = none;    // RSI's smoothed gain and loss
    double loss = none;
    double price = none; // the last finite applied price
};

// What the instances of one recompute share. The key vectors of lines over
// one set of bars, by their first bar and shift: lines that fall on the same
// bars share one vector instead of each writing its own. And the applied
// prices that are computed from the bars. Between two restarts it holds for
// one set of bars only.
class InstanceShared
{
public:
    // keys[j] = bars.key[first + j] + shift for every bar from first on.
    const QVector<double> &of(const IndicatorBars &bars, int first, double shift);
    // For new bars: the vectors are kept (those of the last round) and
    // rewritten where no line holds them any more.
    void restart();
    // The median, typical or weighted price of every bar.
    const double *prices(const IndicatorBars &bars, const QString &price);

private:
    // How many of the bars' keys are as they were in the last round.
    int unchangedKeys(const IndicatorBars &bars);

    struct Entry
    {
        int first;
        double shift;
        QVector<double> keys;
        bool current;
    };
    QVector<Entry> m_entries;
    struct Applied
    {
        QString price;
        QVector<double> values;
        bool current;
    };
    QVector<Applied> m_prices;
    QVector<double> m_barKeys; // the bars' keys of the last round
    int m_unchanged = -1;      // unchangedKeys() of this round, -1 before it is known
};

// The indicators with parameters (checked by IndicatorParameters::check), each
// written from its textbook definition. Kinds without parameters of their own
// use the fixed formulas. Points that would not be finite are left out.
namespace InstanceFormulas {
// keys, when given, lends the lines shared key vectors and applied prices; it
// must have seen no other bars since its last restart().
void compute(const QString &kind, const QVariantMap &parameters, const IndicatorBars &bars,
             InstanceLines &out, InstanceState *state = nullptr, InstanceShared *keys = nullptr);

// The points the last bar of `bars` (the forming one) adds to `completed`, the
// lines of all bars before it with their state: one step of the recursive
// formulas, or the window formulas over the few bars they look at. False for
// the fixed kinds, which give the forming bar no point.
// True for a kind computed by its fixed formula (it has no parameters of its
// own), with that formula's id.
bool fixedFormula(const QString &kind, IndicatorId *id);

bool forming(const QString &kind, const QVariantMap &parameters, const IndicatorBars &bars,
             const InstanceLines &completed, const InstanceState &state, InstanceLines &out);
} // namespace InstanceFormulas
