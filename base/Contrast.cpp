/*
 * Measures how light opaque RGB colours are and how far apart two of them stand, then shifts a
 * colour towards white or black until it reaches a requested contrast on a background.
 */
#include "base/Contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double luminance(const Rgb &colour)
{
    return 0.2126 * channel(colour.r) + 0.7152 * channel(colour.g) + 0.0722 * channel(colour.b);
}

double contrastRatio(const Rgb &a, const Rgb &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Larger over smaller, so argument order does not matter: white on black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDark(const Rgb &background)
{
    return luminance(background) < 0.18;
}

Rgb readableOn(const Rgb &wanted, const Rgb &background, double ratio)
{
    if (contrastRatio(wanted, background) >= ratio)
        return wanted;
    // Small steps keep the hue recognisable.
    const Rgb target = isDark(background) ? Rgb{1, 1, 1} : Rgb{0, 0, 0};
    // Twenty steps of 5% each; if none reaches the ratio, the pure target is returned even when it
    // falls short.
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const Rgb mixed{wanted.r + (target.r - wanted.r) * t, wanted.g + (target.g - wanted.g) * t,
                        wanted.b + (target.b - wanted.b) * t};
        if (contrastRatio(mixed, background) >= ratio)
            return mixed;
    }
    return target;
}

} // namespace Contrast
