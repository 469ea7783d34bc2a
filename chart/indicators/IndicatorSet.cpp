#include "chart/indicators/IndicatorSet.h"

#include "chart/indicators/Indicators.h"

#include <algorithm>

void IndicatorSet::recompute(const IndicatorBars &bars, const QVector<IndicatorId> &ids)
{
    std::array<bool, indicatorCount> wanted{};
    for (IndicatorId id : ids)
        wanted[int(id)] = true;
    // Let go of the shared keys first, so that refilling them writes in place.
    for (int k = 0; k < indicatorCount; ++k) {
        m_results[k].keys = QVector<double>();
        if (!wanted[k])
            m_results[k].values = QVector<QVector<double>>();
    }
    for (SharedKeys &shared : m_shared)
        shared.size = -1;

    for (int k = 0; k < indicatorCount; ++k) {
        if (!wanted[k])
            continue;
        IndicatorKeySpan span;
        Indicators::computeValues(IndicatorId(k), bars, m_results[k], span);
        if (span.size < 0)
            continue; // it wrote keys of its own
        auto same = [&](const SharedKeys &s) { return s.size == span.size && s.first == span.first; };
        auto it = std::find_if(m_shared.begin(), m_shared.end(), same);
        if (it == m_shared.end()) {
            it = std::find_if(m_shared.begin(), m_shared.end(),
                              [](const SharedKeys &s) { return s.size < 0; });
            if (it == m_shared.end())
                it = m_shared.insert(m_shared.end(), SharedKeys());
            it->first = span.first;
            it->size = span.size;
            it->keys.resize(span.size);
            if (span.size > 0)
                std::copy(bars.key + span.first, bars.key + span.first + span.size, it->keys.data());
        }
        m_results[k].keys = it->keys;
    }
}

void IndicatorSet::clear()
{
    for (IndicatorResult &result : m_results)
        result = IndicatorResult();
    m_shared.clear();
}
