#pragma once

#include <QVector>

// The bars of a chart as five parallel lists, the inputs of every indicator:
// keys[i] is bar i's index on the chart's x axis.
struct BarSeries
{
    QVector<double> keys;
    QVector<double> opens;
    QVector<double> highs;
    QVector<double> lows;
    QVector<double> closes;

    int size() const { return keys.size(); }
    void clear()
    {
        keys.clear();
        opens.clear();
        highs.clear();
        lows.clear();
        closes.clear();
    }
    void reserve(int n)
    {
        keys.reserve(n);
        opens.reserve(n);
        highs.reserve(n);
        lows.reserve(n);
        closes.reserve(n);
    }
    void append(double key, double open, double high, double low, double close)
    {
        keys.append(key);
        opens.append(open);
        highs.append(high);
        lows.append(low);
        closes.append(close);
    }
    // Final prices of the newest bar.
    void setLast(double open, double high, double low, double close)
    {
        if (keys.isEmpty())
            return;
        opens.last() = open;
        highs.last() = high;
        lows.last() = low;
        closes.last() = close;
    }
};
