#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

// How one line of a tuned indicator is drawn.
struct IndicatorPen
{
    enum Style
    {
        Solid,
        Dash,
        Dot,
    };
    quint32 colour = 0x0000ffu; // 0xRRGGBB
    int width = 1;              // pixels
    Style style = Solid;

    bool operator==(const IndicatorPen &o) const
    {
        return colour == o.colour && width == o.width && style == o.style;
    }
    bool operator!=(const IndicatorPen &o) const { return !(*this == o); }
};

// The tunable side of an indicator: which parameters a kind takes, their
// defaults (the values the fixed indicators use), their allowed ranges and the
// short label that names an instance ("MA(50, EMA, close)"). Kinds are the
// English menu texts.
namespace IndicatorParameters {
// Every kind that can be put on a chart as an instance, in menu order.
const QStringList &kinds();
bool isKind(const QString &kind);
QVariantMap defaults(const QString &kind);

// The parameters with every missing key taken from the defaults and unknown
// keys dropped. Returns an empty string when they are acceptable, otherwise a
// sentence that names the parameter and its allowed range. barCount > 0 caps
// the periods at the bars there are.
QString check(const QString &kind, const QVariantMap &parameters, int barCount, QVariantMap *accepted);

// "MA(50, EMA, close)", in the current language.
QString label(const QString &kind, const QVariantMap &parameters);
// A pane of its own under the prices, or drawn over them.
bool ownPane(const QString &kind);
// The line names, in the order of the computed lines.
QStringList lineNames(const QString &kind);
// False for a line that is computed but not plotted (the MACD's two averages).
bool lineDrawn(const QString &kind, int line);
// Default pens. Overlays that share the price area have colours of their own.
// As 0xRRGGBB.
quint32 lineColour(const QString &kind, int line);

// The pens of a kind's lines as a new instance draws them: the line colours,
// one pixel, solid.
QVector<IndicatorPen> defaultPens(const QString &kind);
constexpr int thinnestPen = 1;
constexpr int widestPen = 5;
// "solid", "dash", "dot": the saved names of the styles.
QString styleName(IndicatorPen::Style style);
// The saved form: [{"colour": "#rrggbb", "width": 1, "style": "solid"}, ...].
QVariant pensValue(const QVector<IndicatorPen> &pens);
// The pens of a kind from the saved form: one per line of the kind; a line
// missing from value, or with a colour, width or style that is not one,
// keeps its default.
QVector<IndicatorPen> pensFrom(const QString &kind, const QVariant &value);

// The values offered for "method" and "price".
const QStringList &methods();
const QStringList &prices();
// Levels as doubles; empty when the kind has none.
QList<double> levels(const QVariantMap &parameters);
} // namespace IndicatorParameters
