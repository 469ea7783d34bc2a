#include "chart/ChartColour.h"

#include <cmath>

namespace {
// Thin lines on a chart background need more than text does to stand out.
constexpr double wantedContrast = 4.5;

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
} // namespace

namespace ChartColour {

QList<QColor> startValues()
{
    return {QColor(Qt::black), QColor(Qt::white),  QColor(Qt::white),   QColor(0, 255, 255),
            QColor(255, 0, 0), QColor(70, 70, 70), QColor(0, 255, 255), QColor(255, 0, 0)};
}

QString styleName(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

QColor legible(QColor colour, const QColor &background)
{
    const bool lighten = contrast(Qt::white, background) >= contrast(Qt::black, background);
    for (int step = 0; step < 40 && contrast(colour, background) < wantedContrast; ++step) {
        const double l = colour.lightnessF() + (lighten ? 0.02 : -0.02);
        if (l < 0 || l > 1)
            break;
        colour = QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(), l);
    }
    return colour;
}

} // namespace ChartColour
