#pragma once

#include <QString>
#include <QVector>

// The plain rules of the drawing tools: where a click lands on the bar axis,
// how a drawing is keyed when saved, the Fibonacci levels, and the object
// names (which are also how a saved drawing says what it is).
namespace DrawingRules {

// Ids above this, or coordinates beyond these, in a saved file are damage, not drawings.
constexpr int maxObjectId = 1000000000;
constexpr double maxBarIndex = 1e8;
constexpr double maxPrice = 1e12;

// The bar index nearest to an x value: x + 0.5 truncated towards zero.
double nearBar(double key);
// The whole-bar x a saved record keeps: straight lines round (key + 0.5),
// segments take key + 0.4; both truncated towards zero.
qint32 savedKey(double key, bool segment);
bool usableKey(double key);
bool usablePrice(double price);
// One price step of a symbol quoted with digits decimals.
double point(int digits);

struct FibonacciLevel
{
    double percent = 0.0;
    double price = 0.0;
};
// The six levels 0, 23.6, 38.2, 50, 61.8 and 100 % between the first click's
// price y1 and the second's y2.
QVector<FibonacciLevel> fibonacciLevels(double y1, double y2);
// "23.6", "50": the level as names and labels write it.
QString percentText(double percent);

enum Kind
{
    Unknown,
    Horizontal,
    Vertical,
    Trend,
    Fibonacci,
    FibonacciLabel,
    Ray,
    Channel,
    Rectangle,
    Text,
    FiboExtension,
    // A retracement drawn as one object; the six-line one above stays for older files.
    Retracement,
};

// Levels of a Fibonacci extension, in percent of the first move, measured from the third point.
QVector<double> extensionPercents();
// A label's text of at most 256 characters; a longer one is cut with an ellipsis.
QString labelText(const QString &text);

// The English name an object is saved under.
QString objectName(Kind kind, int id, double percent = 0.0);
// The same name in the current language, for lists; a name that is not one
// of ours is shown as it is.
QString displayName(const QString &name);

struct ParsedName
{
    Kind kind = Unknown;
    int id = 0;
    // Fibonacci lines: the level's text without "%", e.g. "23.6".
    QString percent;
    // Why the name cannot be used; empty when it can.
    QString error;
};
// Reads what a saved record's name says: its kind, id and, for a Fibonacci
// level, the level. Fibonacci labels are never saved, so they do not parse.
ParsedName parseName(const QString &name);

} // namespace DrawingRules
