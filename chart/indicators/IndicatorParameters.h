#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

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
// Default pens. Overlays that share the price area have colours of their own.
// As 0xRRGGBB.
quint32 lineColour(const QString &kind, int line);

// The values offered for "method" and "price".
const QStringList &methods();
const QStringList &prices();
// Levels as doubles; empty when the kind has none.
QList<double> levels(const QVariantMap &parameters);
} // namespace IndicatorParameters
