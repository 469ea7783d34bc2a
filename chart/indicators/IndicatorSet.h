#pragma once

#include "chart/indicators/IndicatorBars.h"
#include "chart/indicators/IndicatorCatalog.h"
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
    QVector<SharedKeys> m_shared;
};
