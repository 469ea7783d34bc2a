#pragma once

#include <QVector>

#include <algorithm>

// The chart's bar series as the indicators read it: five parallel arrays of
// count values (key = bar index, open, high, low, close). A view; the chart
// keeps owning the arrays.
struct IndicatorBars
{
    const double *key = nullptr;
    const double *open = nullptr;
    const double *high = nullptr;
    const double *low = nullptr;
    const double *close = nullptr;
    int count = 0;

    // Arrays of unequal length are read up to the shortest.
    static IndicatorBars of(const QVector<double> &keys, const QVector<double> &opens,
                            const QVector<double> &highs, const QVector<double> &lows,
                            const QVector<double> &closes)
    {
        IndicatorBars bars;
        bars.count = std::min({keys.size(), opens.size(), highs.size(), lows.size(), closes.size()});
        if (bars.count > 0) {
            bars.key = keys.constData();
            bars.open = opens.constData();
            bars.high = highs.constData();
            bars.low = lows.constData();
            bars.close = closes.constData();
        }
        return bars;
    }
};
