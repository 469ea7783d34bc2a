#pragma once

#include "chart/indicators/IndicatorBars.h"
#include "chart/indicators/IndicatorFormingState.h"
#include "chart/indicators/IndicatorParameters.h"
#include "chart/indicators/InstanceFormulas.h"

#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <memory>

// The tuned indicators of one chart: each instance a kind and its checked
// parameters, the lines over the completed bars and the points the forming
// bar adds. No widgets; the chart draws what this holds.
class IndicatorInstances
{
public:
    // A line the trader drew in the instance's pane: a horizontal line at a
    // value, or a trend line through two (time in seconds, value) points.
    struct PaneObject
    {
        enum Kind
        {
            Horizontal,
            Trend,
        };
        Kind kind = Horizontal;
        QVector<QPointF> points; // one for a horizontal line (its x unused), two for a trend line

        bool operator==(const PaneObject &o) const { return kind == o.kind && points == o.points; }
    };

    struct Instance
    {
        int id = 0;
        QString kind;
        QVariantMap parameters;
        QVector<IndicatorPen> pens; // one per line of the kind
        // Stands for the fixed indicator of its kind, tuned: shown while that
        // indicator's menu entry is checked, in its place.
        bool tunesFixed = false;
        QVector<PaneObject> objects;
        InstanceLines lines;   // over the completed bars
        InstanceLines forming; // what the forming bar adds to them
        InstanceState state;
        // A kind without parameters of its own steps its fixed formula from here;
        // replaced whole by each recompute, so copies of an instance may share it.
        std::shared_ptr<const IndicatorFormingState> fixedState;
        bool hasForming = false;
    };

    // Returns the new instance's id (from 1), or 0 with the reason in *error.
    // barCount > 0 caps the periods, as in IndicatorParameters::check.
    int add(const QString &kind, const QVariantMap &parameters, int barCount = 0, QString *error = nullptr);
    bool remove(int id);
    // Pens for the instance's lines; lines not given keep theirs.
    bool setPens(int id, const QVector<IndicatorPen> &pens);
    bool setTunesFixed(int id, bool tunes);
    bool setObjects(int id, const QVector<PaneObject> &objects);
    // New parameters for an instance; false (and the reason) when refused.
    bool modify(int id, const QVariantMap &parameters, int barCount = 0, QString *error = nullptr);
    void clear();

    QVector<int> ids() const;
    const Instance *find(int id) const;
    bool isEmpty() const { return m_instances.isEmpty(); }

    // bars are the chart's bars with the forming one last: the completed ones
    // are computed afresh, the forming one from their state.
    void recompute(const IndicatorBars &bars);
    // Only the forming bar's points, after a tick moved it (bars as above).
    void updateForming(const IndicatorBars &bars);
    void recomputeOne(int id, const IndicatorBars &bars);

    // The lines of an instance as points, the forming bar's included.
    QVector<QVector<QPointF>> values(int id) const;

    // [{"kind": ..., "parameters": {...}, "lines": [pens], "tunesFixed": true,
    //   "objects": [{"type": "horizontal", "value": v},
    //               {"type": "trend", "points": [[time, value], [time, value]]}]}, ...]
    // in the order added ("tunesFixed" and "objects" only when there are):
    // what a chart's file or template keeps. Entries without "lines" take the
    // default pens; objects that do not read are skipped.
    QVariant toVariant() const;
    // Replaces every instance; entries that do not check out are skipped and
    // counted in *refused.
    void fromVariant(const QVariant &value, int *refused = nullptr);

    static QVariant objectsValue(const QVector<PaneObject> &objects);
    static QVector<PaneObject> objectsFrom(const QVariant &value);

private:
    Instance *findMutable(int id);
    static void computeForming(Instance &instance, const IndicatorBars &bars);
    static void compute(Instance &instance, const IndicatorBars &bars, InstanceShared *keys);
    static void computeFixed(Instance &instance, IndicatorId id, const IndicatorBars &bars);
    static void fixedForming(Instance &instance, IndicatorId id, const IndicatorBars &bars);

    QVector<Instance> m_instances;
    InstanceShared m_shared; // shared keys and prices, kept for the next recompute
    int m_nextId = 1;
};
