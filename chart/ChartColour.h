#pragma once

#include <QColor>
#include <QList>

// The eight colours of a chart, in the order they are stored.
namespace ChartColour {

enum Index
{
    Background,
    Axis, // axis lines, ticks, tick labels and the chart's labels
    TrendLine,
    BullFill,
    BearFill,
    Grid,
    BullOutline,
    BearOutline,
    Count
};

// What a chart shows before its saved colours are applied.
QList<QColor> startValues();
// "#aarrggbb", the form of the label style sheets and the settings file.
QString styleName(const QColor &colour);
// The colour made lighter (on a dark background) or darker (on a light one)
// in its own hue until a thin line of it stands out: pure blue on black is
// barely visible, yellow on white not at all.
QColor legible(QColor colour, const QColor &background);

} // namespace ChartColour
