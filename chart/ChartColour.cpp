#include "chart/ChartColour.h"

#include <cmath>

namespace ChartColour {

namespace {

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

} // namespace

QList<QColor> startValues()
{
    return {QColor(Qt::black), QColor(Qt::white),  QColor(Qt::white),   QColor(0, 255, 255),
            QColor(255, 0, 0), QColor(70, 70, 70), QColor(0, 255, 255), QColor(255, 0, 0)};
}

QList<QColor> lightPreset()
{
    // Filled candles with darker edges, so a doji's thin body still shows on white.
    return {QColor(255, 255, 255), QColor(33, 37, 41),    QColor(25, 80, 170), QColor(38, 166, 120),
            QColor(224, 62, 62),   QColor(226, 230, 236), QColor(18, 110, 76), QColor(165, 30, 30)};
}

QList<QColor> darkPreset()
{
    return {QColor(22, 26, 34),  QColor(208, 213, 222), QColor(235, 235, 235), QColor(0, 190, 160),
            QColor(236, 80, 80), QColor(48, 54, 66),    QColor(0, 190, 160),   QColor(236, 80, 80)};
}

QString styleName(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

bool isDark(const QColor &background)
{
    return luminance(background) < 0.18;
}

QColor readableOn(const QColor &wanted, const QColor &background, double ratio)
{
    if (contrastRatio(wanted, background) >= ratio)
        return wanted;
    const QColor target = isDark(background) ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(wanted.redF() + (target.redF() - wanted.redF()) * t,
                                              wanted.greenF() + (target.greenF() - wanted.greenF()) * t,
                                              wanted.blueF() + (target.blueF() - wanted.blueF()) * t);
        if (contrastRatio(mixed, background) >= ratio)
            return mixed;
    }
    return target;
}

QColor legible(QColor colour, const QColor &background)
{
    // Thin lines on a chart background need more than text does to stand out.
    constexpr double wantedContrast = 4.5;
    const bool lighten = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    for (int step = 0; step < 40 && contrastRatio(colour, background) < wantedContrast; ++step) {
        const double l = colour.lightnessF() + (lighten ? 0.02 : -0.02);
        if (l < 0 || l > 1)
            break;
        colour = QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(), l);
    }
    return colour;
}

} // namespace ChartColour
