#pragma once

#include <QVector>

// The lines of one indicator. All lines of an indicator have a point on the same
// bars, so they share one key vector: line k is the points (keys[j], values[k][j]).
// A bar where any line would be undefined (a division by zero, a NaN or infinite
// price) has no point in any line, so no infinity ever reaches a pane's scale.
struct IndicatorResult
{
    QVector<double> keys;
    QVector<QVector<double>> values;

    int lineCount() const { return values.size(); }
    int pointCount() const { return keys.size(); }
    const QVector<double> &line(int k) const { return values.at(k); }
};
