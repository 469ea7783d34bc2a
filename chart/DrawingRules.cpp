/*
 * Implements the drawing rules: snapping and saving bar keys, range checks for coordinates read
 * from files, price steps, Fibonacci retracement levels, and the object names that both label
 * drawings and identify them in saved files. objectName builds the English name, and parseName
 * reads a name back into kind, id and level. displayName runs a name through parseName and then
 * objectName, and translates it only when the result matches the input exactly.
 */
#include "chart/DrawingRules.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <limits>

namespace DrawingRules {

double nearBar(double key)
{
    // Truncation is towards zero, not floor: 2.6 gives trunc(3.1) = 3, but -0.7 gives trunc(-0.2)
    // = 0, so keys a little left of bar 0 also snap to it.
    return std::trunc(key + 0.5);
}

qint32 savedKey(double key, bool segment)
{
    // A key exactly halfway, such as 3.5, saves as 3 for a segment (trunc 3.9) and as 4 for a
    // straight line (trunc 4.0).
    const double shifted = std::trunc(key + (segment ? 0.4 : 0.5));
    // NaN or infinity saves as 0. A finite value is clamped into the qint32 range before the cast,
    // because casting an out-of-range double to an integer is undefined.
    if (!std::isfinite(shifted))
        return 0;
    return qint32(
        qBound<double>(std::numeric_limits<qint32>::min(), shifted, std::numeric_limits<qint32>::max()));
}

bool usableKey(double key)
{
    // NaN, infinities and anything beyond the bound fail. The sign does not matter, so negative
    // keys within the bound pass.
    return std::isfinite(key) && std::abs(key) <= maxBarIndex;
}

bool usablePrice(double price)
{
    return std::isfinite(price) && std::abs(price) <= maxPrice;
}

double point(int digits)
{
    // digits is clamped to 0..12, so 5 gives 0.00001, a negative count gives 1 and 20 gives 1e-12.
    return std::pow(10.0, -qBound(0, digits, 12));
}

QVector<FibonacciLevel> fibonacciLevels(double y1, double y2)
{
    static const double percents[] = {0, 23.6, 38.2, 50, 61.8, 100};
    const double low = qMin(y1, y2);
    const double high = qMax(y1, y2);
    QVector<FibonacciLevel> levels;
    for (const double percent : percents) {
        const double d = percent / 100 * (high - low);
        // The 0 % level always sits at the second click's price. For y1 = 1.0 and y2 = 2.0, 23.6 %
        // gives 2.0 - 0.236 = 1.764 and 100 % gives 1.0. For a falling move the levels count up
        // from the low instead. Equal prices put all six levels on that price.
        levels.append({percent, y1 < y2 ? high - d : low + d});
    }
    return levels;
}

QString percentText(double percent)
{
    // Six significant digits with no trailing zeros: 23.6 prints as "23.6", 50 as "50" and 161.8
    // as "161.8".
    return QString::number(percent, 'g', 6);
}

QString objectName(Kind kind, int id, double percent)
{
    // Unknown yields an empty string. Only the two Fibonacci kinds use percent.
    switch (kind) {
    case Horizontal:
        return QStringLiteral("Horizontal Line %1").arg(id);
    case Vertical:
        return QStringLiteral("Vertical Line %1").arg(id);
    case Trend:
        return QStringLiteral("Trend Line %1").arg(id);
    case Fibonacci:
        return QStringLiteral("Fibonacci %1 (%2%)").arg(id).arg(percentText(percent));
    case FibonacciLabel:
        return QStringLiteral("Fibonacci Label %1 (%2%)").arg(id).arg(percentText(percent));
    case Ray:
        return QStringLiteral("Ray %1").arg(id);
    case Channel:
        return QStringLiteral("Channel %1").arg(id);
    case Rectangle:
        return QStringLiteral("Rectangle %1").arg(id);
    case Text:
        return QStringLiteral("Text %1").arg(id);
    case FiboExtension:
        return QStringLiteral("Fibo Extension %1").arg(id);
    case Retracement:
        return QStringLiteral("Fibo Retracement %1").arg(id);
    case Unknown:
        break;
    }
    return QString();
}

QVector<double> extensionPercents()
{
    // A new vector on each call, in ascending order.
    return {0, 61.8, 100, 161.8, 261.8};
}

QString labelText(const QString &text)
{
    constexpr int longest = 256;
    if (text.size() <= longest)
        return text;
    // The result is 255 characters of the text plus one ellipsis character, 256 in all.
    return text.left(longest - 1) + QChar(0x2026);
}

QString displayName(const QString &name)
{
    // Labels are never saved, so parseName knows them only without their second word.
    static const QLatin1String labelWord("Label ");
    const bool label = name.startsWith(QLatin1String("Fibonacci ") + labelWord);
    // remove(10, 6) drops the "Label " that follows the ten characters of "Fibonacci ", so
    // "Fibonacci Label 3 (50%)" becomes "Fibonacci 3 (50%)", which parseName accepts.
    const ParsedName parsed = parseName(label ? QString(name).remove(10, labelWord.size()) : name);
    // The name counts as a label only if the shortened form parses as a Fibonacci level. Otherwise
    // the parsed kind stands.
    const Kind kind = label && parsed.kind == Fibonacci ? FibonacciLabel : parsed.kind;
    // Only our own spelling is translated; anything else read from a file stays as written.
    if (kind == Unknown || objectName(kind, parsed.id, parsed.percent.toDouble()) != name)
        return name;
    const QString id = QString::number(parsed.id);
    switch (kind) {
    case Horizontal:
        return QCoreApplication::translate("DrawingRules", "Horizontal Line %1").arg(id);
    case Vertical:
        return QCoreApplication::translate("DrawingRules", "Vertical Line %1").arg(id);
    case Trend:
        return QCoreApplication::translate("DrawingRules", "Trend Line %1").arg(id);
    case Fibonacci:
        // The level text is taken from the parsed name instead of being formatted again from the
        // number, so it appears as it was written.
        return QCoreApplication::translate("DrawingRules", "Fibonacci %1 (%2%)").arg(id, parsed.percent);
    case FibonacciLabel:
        return QCoreApplication::translate("DrawingRules", "Fibonacci Label %1 (%2%)")
            .arg(id, parsed.percent);
    case Ray:
        return QCoreApplication::translate("DrawingRules", "Ray %1").arg(id);
    case Channel:
        return QCoreApplication::translate("DrawingRules", "Channel %1").arg(id);
    case Rectangle:
        return QCoreApplication::translate("DrawingRules", "Rectangle %1").arg(id);
    case Text:
        return QCoreApplication::translate("DrawingRules", "Text %1").arg(id);
    case FiboExtension:
        return QCoreApplication::translate("DrawingRules", "Fibo Extension %1").arg(id);
    case Retracement:
        return QCoreApplication::translate("DrawingRules", "Fibo Retracement %1").arg(id);
    case Unknown:
        break;
    }
    return name;
}

namespace {

bool readId(const QString &text, int *id)
{
    bool ok = false;
    // The id is read as 64-bit, so a very long number fails the range check instead of wrapping.
    // Ids start at 1, so "0" and negative ids fail. On failure *id is left as it was.
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 1 || value > maxObjectId)
        return false;
    *id = int(value);
    return true;
}

} // namespace

ParsedName parseName(const QString &name)
{
    ParsedName parsed;
    // Empty parts are skipped, so a run of spaces counts as one and a blank name yields no parts.
    const QStringList parts = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        parsed.error = QStringLiteral("empty name");
        return parsed;
    }
    const QString &first = parts.first();
    // The first four kinds match by substring, so words like "HorizLine" or "Trendline" are
    // accepted. The others need the exact word, and "Fibo" needs its second word to tell an
    // extension from a retracement.
    if (first.contains(QLatin1String("Horiz")))
        parsed.kind = Horizontal;
    else if (first.contains(QLatin1String("Vertical")))
        parsed.kind = Vertical;
    else if (first.contains(QLatin1String("Trend")))
        parsed.kind = Trend;
    else if (first.contains(QLatin1String("Fibonacci")))
        parsed.kind = Fibonacci;
    else if (first == QLatin1String("Ray"))
        parsed.kind = Ray;
    else if (first == QLatin1String("Channel"))
        parsed.kind = Channel;
    else if (first == QLatin1String("Rectangle"))
        parsed.kind = Rectangle;
    else if (first == QLatin1String("Text"))
        parsed.kind = Text;
    else if (first == QLatin1String("Fibo") && parts.value(1) == QLatin1String("Extension"))
        parsed.kind = FiboExtension;
    else if (first == QLatin1String("Fibo") && parts.value(1) == QLatin1String("Retracement"))
        parsed.kind = Retracement;

    if (parsed.kind == Unknown) {
        parsed.error = QStringLiteral("unknown kind of object");
        return parsed;
    }
    if (parsed.kind != Fibonacci) {
        if (!readId(parts.last(), &parsed.id)) {
            parsed.kind = Unknown;
            parsed.error = QStringLiteral("no usable id");
        }
        return parsed;
    }
    // "Fibonacci 12 (23.6%)"
    QString level = parts.value(2);
    // For "(23.6%)", levelOk checks the brackets and the percent sign, and mid(1, size - 3) keeps
    // what lies between "(" and "%)", giving "23.6".
    bool levelOk = level.startsWith(QLatin1Char('(')) && level.endsWith(QLatin1String("%)"));
    level = level.mid(1, level.size() - 3);
    bool numberOk = false;
    const double percent = level.toDouble(&numberOk);
    // Exactly three words are required. The id is checked first, so a name with both a bad id and
    // a bad level reports the id.
    if (parts.size() != 3 || !readId(parts.at(1), &parsed.id)) {
        parsed.kind = Unknown;
        parsed.error = QStringLiteral("no usable id");
    } else if (!levelOk || !numberOk || !std::isfinite(percent)) {
        parsed.kind = Unknown;
        parsed.error = QStringLiteral("no usable Fibonacci level");
    } else {
        // The level is kept as text, so displayName can write it back exactly as it appeared.
        parsed.percent = level;
    }
    return parsed;
}

} // namespace DrawingRules
