/*
 * Keeps one IndicatorResult and one forming-bar state per indicator for a chart. recompute() fills
 * the requested results through Indicators::computeValues, and results whose points cover the same
 * run of bars share one key vector taken from m_shared. updateForming() then patches only the last
 * point of each result from the state recompute() left, and does so only while the bar count still
 * equals m_count. clear() drops everything, including the buffers of the shared keys.
 */
#include "chart/indicators/IndicatorSet.h"

#include "chart/indicators/Indicators.h"

#include <algorithm>
#include <cmath>

void IndicatorSet::recompute(const IndicatorBars &bars, const QVector<IndicatorId> &ids)
{
    // One flag per IndicatorId, all false until set; duplicate ids in the list simply set the same
    // flag again.
    std::array<bool, indicatorCount> wanted{};
    for (IndicatorId id : ids)
        wanted[int(id)] = true;
    // Let go of the shared keys first, so that refilling them writes in place.
    for (int k = 0; k < indicatorCount; ++k) {
        m_results[k].keys = QVector<double>();
        // Wanted results keep their value vectors for computeValues to refill; unwanted ones are
        // emptied.
        if (!wanted[k])
            m_results[k].values = QVector<QVector<double>>();
    }
    // Marks every slot free without freeing its buffer. Without this step, a slot left from
    // earlier bars with the same first and size would match and hand out stale keys.
    for (SharedKeys &shared : m_shared)
        shared.size = -1;
    m_count = bars.count;
    for (IndicatorFormingState &state : m_forming)
        state.valid = false;

    for (int k = 0; k < indicatorCount; ++k) {
        if (!wanted[k])
            continue;
        IndicatorKeySpan span;
        Indicators::computeValues(IndicatorId(k), bars, m_results[k], span, &m_forming[k]);
        if (span.size < 0)
            continue; // it wrote keys of its own
        // Slots match on the span alone, and every slot was freed above, so a match was filled
        // from these same bars. For example, two indicators that both start at bar 13 with 987
        // points share one vector.
        auto same = [&](const SharedKeys &s) { return s.size == span.size && s.first == span.first; };
        auto it = std::find_if(m_shared.begin(), m_shared.end(), same);
        if (it == m_shared.end()) {
            // A freed slot is reused before a new one is appended, so its buffer is refilled
            // rather than allocated again.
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

quint32 IndicatorSet::updateForming(const IndicatorBars &bars, const IndicatorBar &newest)
{
    // A different count means the bars changed since the last recompute, so the stored states no
    // longer apply.
    if (bars.count == 0 || bars.count != m_count)
        return 0;
    const double key = bars.key[bars.count - 1];
    quint32 changed = 0;
    std::array<double, 4> v;
    for (int k = 0; k < indicatorCount; ++k) {
        if (!Indicators::forming(IndicatorId(k), bars, newest, m_forming[k], v))
            continue;
        IndicatorResult &result = m_results[k];
        const int lines = result.lineCount();
        bool finite = true;
        for (int l = 0; l < lines; ++l)
            finite &= std::isfinite(v[l]);
        // Whether the result already holds a point on the forming bar.
        const bool had = !result.keys.isEmpty() && result.keys.constLast() == key;
        if (finite && had) {
            bool same = true;
            for (int l = 0; l < lines; ++l)
                same &= result.values.at(l).constLast() == v[l];
            if (same)
                continue;
            for (int l = 0; l < lines; ++l)
                result.values[l].last() = v[l];
        } else if (finite) {
            // Keys shared with other indicators are copied here; a rare case.
            result.keys.append(key);
            for (int l = 0; l < lines; ++l)
                result.values[l].append(v[l]);
        } else if (had) {
            result.keys.removeLast();
            for (int l = 0; l < lines; ++l)
                result.values[l].removeLast();
        } else {
            continue;
        }
        // One bit per indicator index, in a 32-bit mask.
        changed |= 1u << k;
    }
    return changed;
}

void IndicatorSet::clear()
{
    m_count = 0;
    for (IndicatorFormingState &state : m_forming)
        state.valid = false;
    for (IndicatorResult &result : m_results)
        result = IndicatorResult();
    m_shared.clear();
}
