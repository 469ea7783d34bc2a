/*
 * Holds the tuned indicator instances of one chart in order of adding, each with an id from a
 * counter that only grows, so clear and remove never lead to an id being reused. add and modify
 * pass parameters through IndicatorParameters::check and keep only what it accepts. recompute
 * fills each instance's lines over the completed bars and then its forming-bar points;
 * updateForming redoes just the forming points from the state the last compute left, so it needs a
 * compute of that instance first. Kinds that InstanceFormulas::fixedFormula maps to a fixed
 * indicator go through Indicators with an IndicatorFormingState, the others through
 * InstanceFormulas with InstanceState and shared keys. toVariant and fromVariant carry kind,
 * parameters, pens, tunesFixed and pane objects.
 */
#include "chart/indicators/IndicatorInstances.h"

#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorParameters.h"
#include "chart/indicators/Indicators.h"

#include <cmath>

#include <cmath>

namespace {
// Every bar but the last, the forming one; the pointers stay, and zero bars stays at count 0
// instead of -1.
IndicatorBars completedOf(const IndicatorBars &bars)
{
    IndicatorBars completed = bars;
    completed.count = qMax(0, bars.count - 1);
    return completed;
}
} // namespace

int IndicatorInstances::add(const QString &kind, const QVariantMap &parameters, int barCount, QString *error)
{
    QVariantMap accepted;
    // A non-empty reason means refused; otherwise accepted holds the parameters check kept.
    const QString why = IndicatorParameters::check(kind, parameters, barCount, &accepted);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        // Ids start at 1, so 0 never names an instance and can signal refusal.
        return 0;
    }
    Instance instance;
    instance.id = m_nextId++;
    instance.kind = kind;
    instance.parameters = accepted;
    // Pens start at the kind's defaults; setPens and fromVariant override them afterwards.
    instance.pens = IndicatorParameters::defaultPens(kind);
    m_instances.append(instance);
    return instance.id;
}

bool IndicatorInstances::setPens(int id, const QVector<IndicatorPen> &pens)
{
    Instance *instance = findMutable(id);
    if (!instance)
        return false;
    // Copies only as many pens as both sides have: three lines given one pen change only the
    // first, and extra pens are ignored.
    for (int k = 0; k < instance->pens.size() && k < pens.size(); ++k)
        instance->pens[k] = pens.at(k);
    return true;
}

bool IndicatorInstances::setTunesFixed(int id, bool tunes)
{
    Instance *instance = findMutable(id);
    if (!instance)
        return false;
    instance->tunesFixed = tunes;
    return true;
}

bool IndicatorInstances::setObjects(int id, const QVector<PaneObject> &objects)
{
    Instance *instance = findMutable(id);
    if (!instance)
        return false;
    // Replaces the whole list; the objects are stored as given, without any check.
    instance->objects = objects;
    return true;
}

bool IndicatorInstances::remove(int id)
{
    for (int j = 0; j < m_instances.size(); ++j) {
        if (m_instances.at(j).id == id) {
            // Ids are unique, so the first match is the only one.
            m_instances.remove(j);
            return true;
        }
    }
    return false;
}

bool IndicatorInstances::modify(int id, const QVariantMap &parameters, int barCount, QString *error)
{
    Instance *instance = findMutable(id);
    if (!instance)
        return false;
    QVariantMap accepted;
    // The kind cannot change. On refusal the old parameters stay, and on success the lines stay as
    // computed until the next recompute or recomputeOne.
    const QString why = IndicatorParameters::check(instance->kind, parameters, barCount, &accepted);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    instance->parameters = accepted;
    return true;
}

void IndicatorInstances::clear()
{
    m_instances.clear();
}

QVector<int> IndicatorInstances::ids() const
{
    QVector<int> out;
    for (const Instance &instance : m_instances)
        out.append(instance.id);
    return out;
}

const IndicatorInstances::Instance *IndicatorInstances::find(int id) const
{
    for (const Instance &instance : m_instances) {
        if (instance.id == id)
            return &instance;
    }
    return nullptr;
}

IndicatorInstances::Instance *IndicatorInstances::findMutable(int id)
{
    for (Instance &instance : m_instances) {
        if (instance.id == id)
            return &instance;
    }
    return nullptr;
}

void IndicatorInstances::compute(Instance &instance, const IndicatorBars &bars, InstanceShared *keys)
{
    IndicatorId id;
    // Fixed kinds take every bar at once; the others take the completed bars first and then the
    // forming one from the state that pass left.
    if (InstanceFormulas::fixedFormula(instance.kind, &id)) {
        computeFixed(instance, id, bars);
        return;
    }
    InstanceFormulas::compute(instance.kind, instance.parameters, completedOf(bars), instance.lines,
                              &instance.state, keys);
    computeForming(instance, bars);
}

void IndicatorInstances::computeFixed(Instance &instance, IndicatorId id, const IndicatorBars &bars)
{
    // Over every bar, the forming one included: the state it leaves is the last completed bar's,
    // and the completed bars' points are the same as without the forming one.
    IndicatorResult result;
    // A new state each time; copies of the instance that still hold the old one keep it unchanged.
    auto state = std::make_shared<IndicatorFormingState>();
    Indicators::compute(id, bars, result, *state);
    instance.fixedState = std::move(state);
    const int lines = result.lineCount();
    int completed = result.pointCount();
    // The last point moves to forming when its key is the forming bar's: with 100 bars and 81
    // points ending at key[99], lines keep 80. When the formula gave the forming bar no point,
    // every point is kept.
    if (completed > 0 && bars.count > 0 && result.keys.at(completed - 1) == bars.key[bars.count - 1])
        --completed;
    instance.lines.resize(lines);
    for (int k = 0; k < lines; ++k) {
        instance.lines[k].keys = result.keys.mid(0, completed);
        instance.lines[k].values = result.line(k).mid(0, completed);
    }
    fixedForming(instance, id, bars);
}

void IndicatorInstances::fixedForming(Instance &instance, IndicatorId id, const IndicatorBars &bars)
{
    instance.forming.clear();
    instance.hasForming = false;
    const int n = bars.count;
    std::array<double, 4> values{};
    // No bars, no state, or a forming step that reports no point leaves the instance without
    // forming points.
    if (n == 0 || !instance.fixedState ||
        !Indicators::forming(id, bars, {bars.open[n - 1], bars.high[n - 1], bars.low[n - 1], bars.close[n - 1]},
                             *instance.fixedState, values))
        return;
    // The state carries at most four values, so lines past the fourth get no forming point.
    const int lines = qMin(instance.lines.size(), int(values.size()));
    // A bar where any line is undefined has no point in any line.
    for (int k = 0; k < lines; ++k) {
        if (!std::isfinite(values[k]))
            return;
    }
    // forming is sized to every line, so values() can index it per line; lines past the fourth
    // stay empty.
    instance.forming.resize(instance.lines.size());
    for (int k = 0; k < lines; ++k) {
        instance.forming[k].keys = {bars.key[n - 1]};
        instance.forming[k].values = {values[k]};
    }
    instance.hasForming = true;
}

void IndicatorInstances::computeForming(Instance &instance, const IndicatorBars &bars)
{
    IndicatorId id;
    if (InstanceFormulas::fixedFormula(instance.kind, &id)) {
        fixedForming(instance, id, bars);
        return;
    }
    // On false any partial output is cleared, so values() adds nothing for the forming bar.
    instance.hasForming = InstanceFormulas::forming(instance.kind, instance.parameters, bars, instance.lines,
                                                    instance.state, instance.forming);
    if (!instance.hasForming)
        instance.forming.clear();
}

void IndicatorInstances::recompute(const IndicatorBars &bars)
{
    // Lines over the same bars, of one instance or of several, share their
    // keys. The lines let go of the last ones so they are rewritten in place.
    for (Instance &instance : m_instances) {
        for (InstanceLine &line : instance.lines) {
            // Only keys that another vector also holds are released; a line holding its own copy
            // keeps it.
            if (!line.keys.isDetached())
                line.keys = QVector<double>();
        }
    }
    // Restarted before the loop so instances in this pass share what is computed from these bars,
    // not from the last pass.
    m_shared.restart();
    for (Instance &instance : m_instances)
        compute(instance, bars, &m_shared);
}

void IndicatorInstances::recomputeOne(int id, const IndicatorBars &bars)
{
    if (Instance *instance = findMutable(id)) {
        // A local InstanceShared, so m_shared, kept for the next recompute, is left untouched.
        InstanceShared keys;
        compute(*instance, bars, &keys);
    }
}

void IndicatorInstances::updateForming(const IndicatorBars &bars)
{
    // Every instance, fixed or not, steps from its kept state; the completed lines are not
    // touched.
    for (Instance &instance : m_instances)
        computeForming(instance, bars);
}

QVector<QVector<QPointF>> IndicatorInstances::values(int id) const
{
    QVector<QVector<QPointF>> out;
    const Instance *instance = find(id);
    if (!instance)
        return out;
    out.resize(instance->lines.size());
    for (int k = 0; k < instance->lines.size(); ++k) {
        const InstanceLine &line = instance->lines.at(k);
        QVector<QPointF> &points = out[k];
        // One extra slot for the forming bar's point.
        points.reserve(line.keys.size() + 1);
        for (int j = 0; j < line.keys.size(); ++j)
            points.append(QPointF(line.keys.at(j), line.values.at(j)));
        // forming may be empty or have fewer lines than lines.
        if (k < instance->forming.size()) {
            const InstanceLine &more = instance->forming.at(k);
            for (int j = 0; j < more.keys.size(); ++j)
                points.append(QPointF(more.keys.at(j), more.values.at(j)));
        }
    }
    return out;
}

QVariant IndicatorInstances::toVariant() const
{
    QVariantList list;
    for (const Instance &instance : m_instances) {
        QVariantMap entry;
        entry[QStringLiteral("kind")] = instance.kind;
        entry[QStringLiteral("parameters")] = instance.parameters;
        entry[QStringLiteral("lines")] = IndicatorParameters::pensValue(instance.pens);
        // Written only when true; reading treats a missing key as false.
        if (instance.tunesFixed)
            entry[QStringLiteral("tunesFixed")] = true;
        // Beside the parameters: their check keeps only the keys it knows.
        if (!instance.objects.isEmpty())
            entry[QStringLiteral("objects")] = objectsValue(instance.objects);
        list.append(entry);
    }
    return list;
}

void IndicatorInstances::fromVariant(const QVariant &value, int *refused)
{
    // Cleared first, so a value that is not a list leaves no instances at all.
    clear();
    int bad = 0;
    for (const QVariant &item : value.toList()) {
        const QVariantMap entry = item.toMap();
        const QString kind = entry.value(QStringLiteral("kind")).toString();
        // barCount 0 puts no cap on the periods on load, and the refusal reason is not kept.
        const int id = add(kind, entry.value(QStringLiteral("parameters")).toMap());
        if (id == 0) {
            ++bad;
            continue;
        }
        setPens(id, IndicatorParameters::pensFrom(kind, entry.value(QStringLiteral("lines"))));
        // Only the 21 fixed kinds have a menu entry to stand for.
        IndicatorId fixed;
        // Kept only for a kind that is the English menu text of one of the 21 catalog entries; for
        // any other kind it is false.
        setTunesFixed(id, entry.value(QStringLiteral("tunesFixed")).toBool() &&
                              IndicatorCatalog::fromMenuText(kind, &fixed));
        // Objects that do not read are dropped without adding to the refused count.
        setObjects(id, objectsFrom(entry.value(QStringLiteral("objects"))));
    }
    if (refused)
        *refused = bad;
}

QVariant IndicatorInstances::objectsValue(const QVector<PaneObject> &objects)
{
    QVariantList list;
    for (const PaneObject &object : objects) {
        QVariantMap entry;
        if (object.kind == PaneObject::Horizontal) {
            entry[QStringLiteral("type")] = QStringLiteral("horizontal");
            // With no points, value(0) gives a default point, so the value written is 0.
            entry[QStringLiteral("value")] = object.points.value(0).y();
        } else {
            entry[QStringLiteral("type")] = QStringLiteral("trend");
            QVariantList points;
            for (const QPointF &point : object.points)
                points.append(QVariant(QVariantList{point.x(), point.y()}));
            entry[QStringLiteral("points")] = points;
        }
        list.append(entry);
    }
    return list;
}

QVector<IndicatorInstances::PaneObject> IndicatorInstances::objectsFrom(const QVariant &value)
{
    const auto number = [](const QVariant &v, double *out) {
        bool ok = false;
        *out = v.toDouble(&ok);
        // Rejects strings even when they read as numbers, such as "1.5", as well as NaN and
        // infinities.
        return ok && std::isfinite(*out) && v.type() != QVariant::String;
    };
    QVector<PaneObject> out;
    for (const QVariant &item : value.toList()) {
        const QVariantMap entry = item.toMap();
        const QString type = entry.value(QStringLiteral("type")).toString();
        PaneObject object;
        if (type == QLatin1String("horizontal")) {
            double y = 0;
            if (!number(entry.value(QStringLiteral("value")), &y))
                continue;
            object.kind = PaneObject::Horizontal;
            object.points = {QPointF(0, y)};
        } else if (type == QLatin1String("trend")) {
            const QVariantList points = entry.value(QStringLiteral("points")).toList();
            // A trend line needs exactly two points; any other count drops the object.
            if (points.size() != 2)
                continue;
            object.kind = PaneObject::Trend;
            for (const QVariant &point : points) {
                const QVariantList xy = point.toList();
                double x = 0;
                double y = 0;
                // Stopping at the first bad point leaves fewer than two, so the check below drops
                // the object.
                if (xy.size() != 2 || !number(xy.at(0), &x) || !number(xy.at(1), &y))
                    break;
                object.points.append(QPointF(x, y));
            }
            if (object.points.size() != 2)
                continue;
        } else {
            // Unknown or missing types are skipped.
            continue;
        }
        out.append(object);
    }
    return out;
}
