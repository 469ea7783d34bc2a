#pragma once

// The readability rules of text and lines on a background, on plain RGB so that
// both the chart (on its own colours) and the tables (on the palette) share one copy.
namespace Contrast {

// Channels from 0 to 1, opaque.
struct Rgb
{
    double r = 0;
    double g = 0;
    double b = 0;
};

// Relative luminance, 0 (black) to 1 (white).
double luminance(const Rgb &colour);
// The contrast ratio of two colours, 1 to 21 (the one of the web's accessibility rules).
double contrastRatio(const Rgb &a, const Rgb &b);
// Whether text on this background should be light.
bool isDark(const Rgb &background);
// wanted when it reaches ratio on background, else the same hue mixed towards white
// (on a dark background) or black (on a light one) in small steps until it does.
Rgb readableOn(const Rgb &wanted, const Rgb &background, double ratio);

} // namespace Contrast
