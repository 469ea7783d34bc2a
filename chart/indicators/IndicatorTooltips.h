#pragma once

#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorResult.h"

#include <QString>
#include <QVector>

// The value tooltips a chart shows while a drawing or the crosshair is in
// progress: which lines are looked at, in which order, and the text for each.
// The chart decides which lines qualify (shown, holding points, pointer inside
// their axis rect) and shows the texts.
struct IndicatorTooltipLine
{
    QString name; // "RSI", "Williams %R", "Bollinger", ...: English, translated when shown
    IndicatorId id;
    int line; // index into IndicatorResult::values
};

namespace IndicatorTooltips {
// Every line a tooltip can come from, in the order they are checked; with
// several qualifying, the last one's text stays on screen.
const QVector<IndicatorTooltipLine> &order();
// "name\nValue: value", the value in general format with six significant digits;
// name is shown as given.
QString text(const QString &name, double value);
// The index of the point whose key is nearest to x (the first of two equally
// near), or -1 when there are no points. keys ascending.
int nearestPoint(const QVector<double> &keys, double x);
// The text for the line's point nearest to x, or an empty string when it has none.
QString textAt(const IndicatorTooltipLine &line, const IndicatorResult &result, double x);
} // namespace IndicatorTooltips
