#pragma once

#include <QColor>

// Text colours that stay readable on the background they are drawn on.
namespace ReadableColour {

// The WCAG contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);
// wanted itself when it reaches ratio against background; else the same hue
// made lighter (on a dark background) or darker (on a light one) until it does.
QColor on(const QColor &wanted, const QColor &background, double ratio = 4.5);
// Whether text on this background is light.
bool isDark(const QColor &background);

// The colour of a table text (buy blue, sell red, profit, plain black): as
// given on a light table, lifted to 4.5:1 on a dark one. The table's
// background is the application's base colour.
QColor forTable(const QColor &wanted);
// A row's background tint (take profit, stop loss): as given on a light
// table, a dark shade of it on a dark one so the text stays readable.
QColor tableTint(const QColor &tint);

} // namespace ReadableColour
