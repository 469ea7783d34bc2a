#pragma once

#include "chart/indicators/IndicatorBars.h"
#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorFormingState.h"
#include "chart/indicators/IndicatorResult.h"

#include <QVector>

#include <array>

// The indicator results of one chart, recomputed together. Indicators whose
// points fall on the same bars share one key vector (QVector's implicit
// sharing), so recomputing all 21 copies the keys a handful of times rather
// than 21, and storage is reused from one recompute to the next.
class IndicatorSet
{
public:
    // Recomputes the given indicators from the bars; every other result is emptied.
    void recompute(const IndicatorBars &bars, const QVector<IndicatorId> &ids);
    // The newest bar of the same bars moved to newest's prices (a tick on the
    // forming bar): each indicator recomputed last takes its point there again
    // from the state the recompute left, the others' points stay. Returns the
    // indicators whose points changed, bit 1 << id each; none when the bars
    // are not those of the last recompute.
    quint32 updateForming(const IndicatorBars &bars, const IndicatorBar &newest);
    // Valid until the next recompute(). A caller that keeps a copy makes the
    // next recompute allocate.
    const IndicatorResult &result(IndicatorId id) const { return m_results[int(id)]; }
    void clear();

private:
    struct SharedKeys
    {
        int first = 0;
        int size = -1;
        QVector<double> keys;
    };

    std::array<IndicatorResult, indicatorCount> m_results;
    std::array<IndicatorFormingState, indicatorCount> m_forming;
    int m_count = 0; // the bars of the last recompute
    QVector<SharedKeys> m_shared;
};
