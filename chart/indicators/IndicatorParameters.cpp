/*
 * Describes the user-tunable indicator kinds, which are identified by their English menu text.
 * kinds() merges the catalog's menu texts with three extra kinds, defaults() gives each kind's
 * parameter map, and check() validates a caller's map against those defaults and fixed ranges to
 * produce the accepted map. label() turns an accepted map into a short instance name. ownPane,
 * lineNames, lineDrawn and lineColour answer drawing questions, hard-coding Stochastic, Ichimoku
 * and Fractals and asking IndicatorCatalog for every other kind. Pens start from lineColour, are
 * saved as a list of colour/width/style maps, and are read back with each field falling back to
 * its default.
 */
#include "chart/indicators/IndicatorParameters.h"

#include "chart/indicators/IndicatorCatalog.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace {
// Upper bound for every period even when more bars exist; check() caps periods at the smaller of
// this and barCount.
constexpr int largestPeriod = 100000;
// Shifts are allowed from -1000 to 1000 inclusive.
constexpr int largestShift = 1000;
constexpr double largestDeviation = 100.0;
// check() rejects a levels list longer than this before looking at any entry.
constexpr int mostLevels = 16;

// Uses the "IndicatorParameters" context, matching the QT_TRANSLATE_NOOP markers below, so the
// extracted strings are found at run time.
QString translated(const char *text)
{
    return QCoreApplication::translate("IndicatorParameters", text);
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QVariantList levelList(std::initializer_list<double> values)
{
    QVariantList list;
    for (double v : values)
        list.append(v);
    return list;
}

// Names validated as whole numbers from 1 to the period cap; besides "period" this covers the
// Stochastic and Ichimoku parameters.
bool isPeriodKey(const QString &name)
{
    static const QStringList periods = {key("period"), key("k"),     key("d"),     key("slowing"),
                                        key("tenkan"), key("kijun"), key("senkou")};
    return periods.contains(name);
}

// The name that label() puts before the parentheses: the three long kinds get shorter translated
// names, and every other kind takes the catalog's display text.
QString shortName(const QString &kind)
{
    if (kind == key("Moving Average"))
        return translated(QT_TRANSLATE_NOOP("IndicatorParameters", "MA"));
    if (kind == key("Stochastic Oscillator"))
        return translated(QT_TRANSLATE_NOOP("IndicatorParameters", "Stochastic"));
    if (kind == key("Ichimoku Kinko Hyo"))
        return translated(QT_TRANSLATE_NOOP("IndicatorParameters", "Ichimoku"));
    return IndicatorCatalog::displayText(kind);
}

// Converts the catalog's Qt::GlobalColor line colours to 0xRRGGBB; any colour not listed falls
// back to the same blue that lineColour uses for unknown lines.
quint32 globalColour(Qt::GlobalColor c)
{
    switch (c) {
    case Qt::red:
        return 0xff0000u;
    case Qt::green:
        return 0x00ff00u;
    case Qt::yellow:
        return 0xffff00u;
    case Qt::gray:
        return 0xa0a0a4u;
    case Qt::darkGreen:
        return 0x008000u;
    case Qt::darkBlue:
        return 0x000080u;
    default:
        return 0x0000ffu;
    }
}

// Formats with up to six significant digits and no trailing zeros, so 10 gives "10", 2.0 gives "2"
// and 0.1 gives "0.1".
QString number(const QVariant &v)
{
    return QString::number(v.toDouble(), 'g', 6);
}
} // namespace

const QStringList &IndicatorParameters::kinds()
{
    // Built once, on first use: the catalog kinds in catalog order, then the three kinds that
    // exist only in this file.
    static const QStringList all = [] {
        QStringList list;
        for (const IndicatorInfo &info : IndicatorCatalog::all())
            list.append(info.menuText);
        // Marked in the "IndicatorCatalog" context so the texts are extracted for translation, but
        // stored untranslated, since kinds are matched by their English text.
        list << key(QT_TRANSLATE_NOOP("IndicatorCatalog", "Stochastic Oscillator"))
             << key(QT_TRANSLATE_NOOP("IndicatorCatalog", "Ichimoku Kinko Hyo"))
             << key(QT_TRANSLATE_NOOP("IndicatorCatalog", "Fractals"));
        return list;
    }();
    return all;
}

bool IndicatorParameters::isKind(const QString &kind)
{
    return kinds().contains(kind);
}

const QStringList &IndicatorParameters::methods()
{
    // Lowercase on purpose: check() lowercases the given value before looking it up here.
    static const QStringList all = {key("sma"), key("ema"), key("smma"), key("lwma")};
    return all;
}

const QStringList &IndicatorParameters::prices()
{
    static const QStringList all = {key("close"),  key("open"),    key("high"),    key("low"),
                                    key("median"), key("typical"), key("weighted")};
    return all;
}

// The keys of this map are the only parameters check() accepts for the kind. A kind not listed,
// such as Fractals, gets an empty map and therefore takes no parameters.
QVariantMap IndicatorParameters::defaults(const QString &kind)
{
    QVariantMap p;
    if (kind == key("Moving Average")) {
        p[key("period")] = 10;
        p[key("method")] = key("sma");
        p[key("price")] = key("close");
        p[key("shift")] = 0;
    } else if (kind == key("RSI")) {
        p[key("period")] = 14;
        p[key("price")] = key("close");
        p[key("levels")] = levelList({30, 70});
    } else if (kind == key("Bollinger")) {
        p[key("period")] = 20;
        p[key("price")] = key("close");
        p[key("deviation")] = 2.0;
        p[key("shift")] = 0;
    } else if (kind == key("Envelopes")) {
        p[key("period")] = 14;
        p[key("method")] = key("sma");
        p[key("price")] = key("close");
        p[key("deviation")] = 0.1;
        p[key("shift")] = 0;
    } else if (kind == key("Stochastic Oscillator")) {
        p[key("k")] = 5;
        p[key("d")] = 3;
        p[key("slowing")] = 3;
        p[key("levels")] = levelList({20, 80});
    } else if (kind == key("Ichimoku Kinko Hyo")) {
        p[key("tenkan")] = 9;
        p[key("kijun")] = 26;
        p[key("senkou")] = 52;
    } else if (kind == key("Commodity Channel Index")) {
        p[key("levels")] = levelList({-100, 100});
    } else if (kind == key("Williams' Percent Range")) {
        p[key("levels")] = levelList({-20, -80});
    } else if (kind == key("DeMarker")) {
        p[key("levels")] = levelList({0.3, 0.7});
    } else if (kind == key("Money Flow Index")) {
        p[key("levels")] = levelList({20, 80});
    }
    return p;
}

QString IndicatorParameters::check(const QString &kind, const QVariantMap &parameters, int barCount,
                                   QVariantMap *accepted)
{
    // An unknown kind is rejected before any parameter is looked at.
    if (!isKind(kind))
        return translated(QT_TRANSLATE_NOOP("IndicatorParameters", "There is no indicator called \"%1\"."))
            .arg(kind);
    // The loop runs over the defaults, not the given map, so unknown keys are dropped and missing
    // ones keep their default. The first invalid value returns its message at once and leaves
    // *accepted unchanged.
    QVariantMap result = defaults(kind);
    // For example, barCount 50 caps periods at 50; a barCount of 0 or below leaves the cap at
    // 100000.
    const int maxPeriod = barCount > 0 ? qMin(barCount, largestPeriod) : largestPeriod;
    for (auto it = result.begin(); it != result.end(); ++it) {
        const QString name = it.key();
        if (!parameters.contains(name))
            continue;
        const QVariant given = parameters.value(name);
        bool ok = false;
        if (isPeriodKey(name)) {
            const double v = given.toDouble(&ok);
            // NaN fails the whole-number test and infinity fails the upper bound. For example,
            // 20.5 is rejected, while the string "20" converts and is stored as the int 20.
            if (!ok || v != std::floor(v) || v < 1 || v > maxPeriod)
                return translated(QT_TRANSLATE_NOOP("IndicatorParameters",
                                                    "%1 must be a whole number from 1 to %2."))
                    .arg(name)
                    .arg(maxPeriod);
            *it = int(v);
        } else if (name == key("shift")) {
            const double v = given.toDouble(&ok);
            if (!ok || v != std::floor(v) || std::fabs(v) > largestShift)
                return translated(QT_TRANSLATE_NOOP("IndicatorParameters",
                                                    "%1 must be a whole number from %2 to %3."))
                    .arg(name)
                    .arg(-largestShift)
                    .arg(largestShift);
            *it = int(v);
        } else if (name == key("deviation")) {
            const double v = given.toDouble(&ok);
            // Zero is accepted, and NaN and infinity are rejected by the finiteness test.
            if (!ok || !std::isfinite(v) || v < 0 || v > largestDeviation)
                return translated(
                           QT_TRANSLATE_NOOP("IndicatorParameters", "%1 must be a number from 0 to %2."))
                    .arg(name)
                    .arg(largestDeviation);
            *it = v;
        } else if (name == key("method") || name == key("price")) {
            // Matching ignores case: "EMA" is accepted and stored as "ema".
            const QString v = given.toString().toLower();
            const QStringList &allowed = name == key("method") ? methods() : prices();
            if (!allowed.contains(v))
                return translated(QT_TRANSLATE_NOOP("IndicatorParameters", "%1 must be one of: %2."))
                    .arg(name, allowed.join(QLatin1String(", ")));
            *it = v;
        } else if (name == key("levels")) {
            // A value that QVariant cannot convert to a list yields an empty list, which passes
            // and leaves the kind with no levels.
            const QVariantList list = given.toList();
            if (list.size() > mostLevels)
                return translated(QT_TRANSLATE_NOOP("IndicatorParameters", "At most %1 levels."))
                    .arg(mostLevels);
            QVariantList levels;
            for (const QVariant &level : list) {
                const double v = level.toDouble(&ok);
                if (!ok || !std::isfinite(v))
                    return translated(
                        QT_TRANSLATE_NOOP("IndicatorParameters", "Each level must be a finite number."));
                // Each level is stored as a double, whatever type it was given as.
                levels.append(v);
            }
            *it = levels;
        }
    }
    // accepted may be null when the caller only wants the verdict.
    if (accepted)
        *accepted = result;
    return QString();
}

// With Moving Average defaults this gives "MA(10, SMA, close)", and with shift 3 added it gives
// "MA(10, SMA, close, shift 3)". Kinds that add nothing return the bare short name.
QString IndicatorParameters::label(const QString &kind, const QVariantMap &p)
{
    QStringList parts;
    if (kind == key("Moving Average")) {
        parts << number(p.value(key("period"))) << p.value(key("method")).toString().toUpper()
              << p.value(key("price")).toString();
    } else if (kind == key("RSI")) {
        parts << number(p.value(key("period"))) << p.value(key("price")).toString();
    } else if (kind == key("Bollinger")) {
        parts << number(p.value(key("period"))) << number(p.value(key("deviation")));
    } else if (kind == key("Envelopes")) {
        parts << number(p.value(key("period"))) << p.value(key("method")).toString().toUpper()
              << number(p.value(key("deviation")));
    } else if (kind == key("Stochastic Oscillator")) {
        parts << number(p.value(key("k"))) << number(p.value(key("d"))) << number(p.value(key("slowing")));
    } else if (kind == key("Ichimoku Kinko Hyo")) {
        parts << number(p.value(key("tenkan"))) << number(p.value(key("kijun")))
              << number(p.value(key("senkou")));
    }
    // Applies to every kind; a missing shift reads as 0 and adds nothing.
    const int shift = p.value(key("shift")).toInt();
    if (shift != 0)
        parts << translated(QT_TRANSLATE_NOOP("IndicatorParameters", "shift %1")).arg(shift);
    if (parts.isEmpty())
        return shortName(kind);
    return QStringLiteral("%1(%2)").arg(shortName(kind), parts.join(QLatin1String(", ")));
}

// Stochastic, Ichimoku and Fractals are decided here, and all other kinds by the catalog. A kind
// the catalog does not know gets false.
bool IndicatorParameters::ownPane(const QString &kind)
{
    if (kind == key("Stochastic Oscillator"))
        return true;
    if (kind == key("Ichimoku Kinko Hyo") || kind == key("Fractals"))
        return false;
    IndicatorId id;
    return IndicatorCatalog::fromMenuText(kind, &id) && IndicatorCatalog::info(id).ownPane;
}

// Catalog kinds list their names in the catalog's line order. An unknown kind gets an empty list,
// which in turn gives defaultPens no pens.
QStringList IndicatorParameters::lineNames(const QString &kind)
{
    if (kind == key("Stochastic Oscillator"))
        return {key("%K"), key("%D")};
    if (kind == key("Ichimoku Kinko Hyo"))
        return {key("tenkan"), key("kijun"), key("senkouA"), key("senkouB"), key("chikou")};
    if (kind == key("Fractals"))
        return {key("up"), key("down")};
    IndicatorId id;
    QStringList names;
    if (IndicatorCatalog::fromMenuText(kind, &id)) {
        for (const IndicatorLineInfo &line : IndicatorCatalog::info(id).lines)
            names.append(line.name);
    }
    return names;
}

// An unknown kind, or a line index outside the catalog's lines, counts as drawn; only a catalog
// line styled NotDrawn returns false.
bool IndicatorParameters::lineDrawn(const QString &kind, int line)
{
    IndicatorId id;
    if (!IndicatorCatalog::fromMenuText(kind, &id))
        return true;
    const QVector<IndicatorLineInfo> &lines = IndicatorCatalog::info(id).lines;
    return line < 0 || line >= lines.size() || lines.at(line).style != IndicatorStyle::NotDrawn;
}

quint32 IndicatorParameters::lineColour(const QString &kind, int line)
{
    // Bollinger and the Alligator used to share red, green and blue on the prices.
    if (kind == key("Bollinger")) {
        static const quint32 c[] = {0x8e44adu, 0x009688u, 0x009688u};
        return c[qBound(0, line, 2)];
    }
    if (kind == key("Envelopes"))
        return 0xd35400u;
    if (kind == key("Stochastic Oscillator"))
        return line == 0 ? 0x1e88e5u : 0xe53935u;
    if (kind == key("Ichimoku Kinko Hyo")) {
        static const quint32 c[] = {0xe53935u, 0x1e88e5u, 0x43a047u, 0xfb8c00u, 0x8e24aau};
        return c[qBound(0, line, 4)];
    }
    if (kind == key("Fractals"))
        return line == 0 ? 0x43a047u : 0xe53935u;
    // Catalog kinds use the catalog's colour for the line; unknown kinds and out-of-range lines
    // get the same blue as a default IndicatorPen.
    IndicatorId id;
    if (IndicatorCatalog::fromMenuText(kind, &id) && line >= 0 &&
        line < IndicatorCatalog::info(id).lines.size())
        return globalColour(IndicatorCatalog::info(id).lines.at(line).colour);
    return 0x0000ffu;
}

QList<double> IndicatorParameters::levels(const QVariantMap &parameters)
{
    QList<double> out;
    for (const QVariant &v : parameters.value(key("levels")).toList())
        out.append(v.toDouble());
    return out;
}

QVector<IndicatorPen> IndicatorParameters::defaultPens(const QString &kind)
{
    QVector<IndicatorPen> pens;
    // One pen per line name; width and style keep IndicatorPen's defaults, and only the colour
    // comes from lineColour.
    const int count = lineNames(kind).size();
    for (int k = 0; k < count; ++k) {
        IndicatorPen pen;
        pen.colour = lineColour(kind, k);
        pens.append(pen);
    }
    return pens;
}

QString IndicatorParameters::styleName(IndicatorPen::Style style)
{
    // Solid, and any value that is neither Dash nor Dot, ends at "solid" below the switch.
    switch (style) {
    case IndicatorPen::Dash:
        return key("dash");
    case IndicatorPen::Dot:
        return key("dot");
    case IndicatorPen::Solid:
        break;
    }
    return key("solid");
}

QVariant IndicatorParameters::pensValue(const QVector<IndicatorPen> &pens)
{
    QVariantList list;
    for (const IndicatorPen &pen : pens) {
        QVariantMap entry;
        // Masked to 24 bits and zero-padded to six lowercase hex digits, so 0x009688 becomes
        // "#009688".
        entry[key("colour")] = QStringLiteral("#%1").arg(pen.colour & 0xffffffu, 6, 16, QLatin1Char('0'));
        entry[key("width")] = pen.width;
        entry[key("style")] = styleName(pen.style);
        list.append(entry);
    }
    return list;
}

QVector<IndicatorPen> IndicatorParameters::pensFrom(const QString &kind, const QVariant &value)
{
    // Starts from the defaults, so lines missing from a short saved list keep them; saved entries
    // beyond the kind's line count are ignored.
    QVector<IndicatorPen> pens = defaultPens(kind);
    const QVariantList list = value.toList();
    for (int k = 0; k < pens.size() && k < list.size(); ++k) {
        const QVariantMap entry = list.at(k).toMap();
        IndicatorPen &pen = pens[k];
        const QString colour = entry.value(key("colour")).toString();
        // Requires '#' followed by exactly six hex digits in either case, so "#fff" and "009688"
        // are rejected.
        static const QRegularExpression rgb(QStringLiteral("^#[0-9a-fA-F]{6}$"));
        if (rgb.match(colour).hasMatch())
            pen.colour = colour.midRef(1).toUInt(nullptr, 16);
        bool ok = false;
        const double width = entry.value(key("width")).toDouble(&ok);
        // A width must be whole and within thinnestPen to widestPen: 2 and the string "3" pass,
        // while 2.5 and 6 are rejected.
        if (ok && width == std::floor(width) && width >= thinnestPen && width <= widestPen)
            pen.width = int(width);
        const QString style = entry.value(key("style")).toString();
        // Compared case-sensitively with the saved names, so "Dash" matches nothing and the style
        // stays as it was.
        for (IndicatorPen::Style s : {IndicatorPen::Solid, IndicatorPen::Dash, IndicatorPen::Dot}) {
            if (style == styleName(s))
                pen.style = s;
        }
    }
    return pens;
}
