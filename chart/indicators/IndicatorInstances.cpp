#include "chart/indicators/IndicatorInstances.h"

#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorParameters.h"

namespace {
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
    const QString why = IndicatorParameters::check(kind, parameters, barCount, &accepted);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return 0;
    }
    Instance instance;
    instance.id = m_nextId++;
    instance.kind = kind;
    instance.parameters = accepted;
    instance.pens = IndicatorParameters::defaultPens(kind);
    m_instances.append(instance);
    return instance.id;
}

bool IndicatorInstances::setPens(int id, const QVector<IndicatorPen> &pens)
{
    Instance *instance = findMutable(id);
    if (!instance)
        return false;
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

bool IndicatorInstances::remove(int id)
{
    for (int j = 0; j < m_instances.size(); ++j) {
        if (m_instances.at(j).id == id) {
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

void IndicatorInstances::computeForming(Instance &instance, const IndicatorBars &bars)
{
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
            if (!line.keys.isDetached())
                line.keys = QVector<double>();
        }
    }
    m_shared.restart();
    const IndicatorBars completed = completedOf(bars);
    for (Instance &instance : m_instances) {
        InstanceFormulas::compute(instance.kind, instance.parameters, completed, instance.lines,
                                  &instance.state, &m_shared);
        computeForming(instance, bars);
    }
}

void IndicatorInstances::recomputeOne(int id, const IndicatorBars &bars)
{
    if (Instance *instance = findMutable(id)) {
        InstanceShared keys;
        InstanceFormulas::compute(instance->kind, instance->parameters, completedOf(bars), instance->lines,
                                  &instance->state, &keys);
        computeForming(*instance, bars);
    }
}

void IndicatorInstances::updateForming(const IndicatorBars &bars)
{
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
        points.reserve(line.keys.size() + 1);
        for (int j = 0; j < line.keys.size(); ++j)
            points.append(QPointF(line.keys.at(j), line.values.at(j)));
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
        if (instance.tunesFixed)
            entry[QStringLiteral("tunesFixed")] = true;
        list.append(entry);
    }
    return list;
}

void IndicatorInstances::fromVariant(const QVariant &value, int *refused)
{
    clear();
    int bad = 0;
    for (const QVariant &item : value.toList()) {
        const QVariantMap entry = item.toMap();
        const QString kind = entry.value(QStringLiteral("kind")).toString();
        const int id = add(kind, entry.value(QStringLiteral("parameters")).toMap());
        if (id == 0) {
            ++bad;
            continue;
        }
        setPens(id, IndicatorParameters::pensFrom(kind, entry.value(QStringLiteral("lines"))));
        // Only the 21 fixed kinds have a menu entry to stand for.
        IndicatorId fixed;
        setTunesFixed(id, entry.value(QStringLiteral("tunesFixed")).toBool() &&
                              IndicatorCatalog::fromMenuText(kind, &fixed));
    }
    if (refused)
        *refused = bad;
}
