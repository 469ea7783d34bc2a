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
// The looks a new chart takes under the light and the dark window themes.
QList<QColor> lightPreset();
QList<QColor> darkPreset();
// "#aarrggbb", the form of the label style sheets and the settings file.
QString styleName(const QColor &colour);
// The colour made lighter (on a dark background) or darker (on a light one)
// in its own hue until a thin line of it stands out: pure blue on black is
// barely visible, yellow on white not at all.
QColor legible(QColor colour, const QColor &background);

// The contrast ratio of two opaque colours, 1 to 21 (the one of the web's
// accessibility rules).
double contrastRatio(const QColor &a, const QColor &b);
// wanted when it reaches ratio on background, else the same hue mixed towards
// white (on a dark background) or black (on a light one) until it does.
QColor readableOn(const QColor &wanted, const QColor &background, double ratio = 4.5);
bool isDark(const QColor &background);

} // namespace ChartColour
