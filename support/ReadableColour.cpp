#include "support/ReadableColour.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace ReadableColour {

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

// White without a GUI application (the rules' own tests), as the light look has it.
QColor tableBase()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QColor(Qt::white);
    return QGuiApplication::palette().color(QPalette::Base);
}

} // namespace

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

QColor on(const QColor &wanted, const QColor &background, double ratio)
{
    if (contrastRatio(wanted, background) >= ratio)
        return wanted;
    // Mix towards white or black in small steps: the hue stays recognisable.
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

QColor forTable(const QColor &wanted)
{
    const QColor base = tableBase();
    if (!isDark(base))
        return wanted;
    // Plain black text is the palette's text, not a grey that greyed prices could be taken for.
    if (wanted == QColor(Qt::black))
        return on(QGuiApplication::palette().color(QPalette::Text), base);
    return on(wanted, base);
}

QColor tableTint(const QColor &tint)
{
    if (!tint.isValid())
        return tint;
    const QColor base = tableBase();
    if (!isDark(base))
        return tint;
    // A quarter of the tint over the dark base: still tinted, light text readable.
    return QColor::fromRgbF(base.redF() + (tint.redF() - base.redF()) * 0.25,
                            base.greenF() + (tint.greenF() - base.greenF()) * 0.25,
                            base.blueF() + (tint.blueF() - base.blueF()) * 0.25);
}

} // namespace ReadableColour
