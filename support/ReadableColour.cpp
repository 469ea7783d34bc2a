#include "support/ReadableColour.h"

#include "base/Contrast.h"

#include <QGuiApplication>
#include <QPalette>

namespace ReadableColour {

namespace {

Contrast::Rgb rgb(const QColor &colour)
{
    return {colour.redF(), colour.greenF(), colour.blueF()};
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
    return Contrast::contrastRatio(rgb(a), rgb(b));
}

bool isDark(const QColor &background)
{
    return Contrast::isDark(rgb(background));
}

QColor on(const QColor &wanted, const QColor &background, double ratio)
{
    const Contrast::Rgb readable = Contrast::readableOn(rgb(wanted), rgb(background), ratio);
    return QColor::fromRgbF(readable.r, readable.g, readable.b);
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
