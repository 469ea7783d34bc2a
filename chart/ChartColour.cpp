/*
 * Supplies the chart's colour tables in ChartColour::Index order and wraps the Contrast helpers
 * for QColor by passing each colour as red, green and blue fractions. legible adds a stepwise
 * lightness search that raises a line colour's contrast against a background.
 */
#include "chart/ChartColour.h"

#include "base/Contrast.h"

namespace ChartColour {

namespace {

Contrast::Rgb rgb(const QColor &colour)
{
    return {colour.redF(), colour.greenF(), colour.blueF()};
}

} // namespace

QList<QColor> startValues()
{
    // Eight entries, one per Index value before Count and in the same order; the two presets below
    // keep that order too.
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
    return Contrast::contrastRatio(rgb(a), rgb(b));
}

bool isDark(const QColor &background)
{
    return Contrast::isDark(rgb(background));
}

QColor readableOn(const QColor &wanted, const QColor &background, double ratio)
{
    const Contrast::Rgb readable = Contrast::readableOn(rgb(wanted), rgb(background), ratio);
    return QColor::fromRgbF(readable.r, readable.g, readable.b);
}

QColor legible(QColor colour, const QColor &background)
{
    // Thin lines on a chart background need more than text does to stand out.
    constexpr double wantedContrast = 4.5;
    // The direction is fixed once: lighten when white contrasts more with the background than
    // black does, otherwise darken.
    const bool lighten = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    // At most 40 steps of 0.02, so up to 0.8 of lightness in total. The loop also stops when the
    // next lightness would leave 0..1, returning the colour reached so far, which may still be
    // under 4.5.
    for (int step = 0; step < 40 && contrastRatio(colour, background) < wantedContrast; ++step) {
        const double l = colour.lightnessF() + (lighten ? 0.02 : -0.02);
        if (l < 0 || l > 1)
            break;
        // Rebuilt from HSL, so hue and saturation stay while only lightness moves.
        colour = QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(), l);
    }
    return colour;
}

} // namespace ChartColour
