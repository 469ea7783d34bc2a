#pragma once

#include "chart/indicators/IndicatorBars.h"
#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorFormingState.h"
#include "chart/indicators/IndicatorResult.h"

// The bars whose keys an indicator's points take: first ... first + size - 1.
// size is -1 when some bars got no point, and the keys were written instead.
struct IndicatorKeySpan
{
    int first = 0;
    int size = -1;
};

// The indicator formulas. Each rebuilds `out` from the bars, reusing its
// storage, so a chart that keeps one result per indicator recomputes without
// allocating. The lines come in the order of IndicatorCatalog::info(id).lines.
// Parameters are fixed. Points that would not be finite are left out.
namespace Indicators {
void compute(IndicatorId id, const IndicatorBars &bars, IndicatorResult &out);
IndicatorResult compute(IndicatorId id, const IndicatorBars &bars);
// compute() for a caller that shares keys among indicators (IndicatorSet):
// where the points are exactly the bars of `span`, out.keys is left as it is.
void computeValues(IndicatorId id, const IndicatorBars &bars, IndicatorResult &out, IndicatorKeySpan &span,
                   IndicatorFormingState *state = nullptr);
// compute() that also leaves in `state` what the newest bar's point comes from.
void compute(IndicatorId id, const IndicatorBars &bars, IndicatorResult &out, IndicatorFormingState &state);

// The newest bar's value in each line (catalogue order) with that bar at the
// prices of `newest`, from the state the last computation over the same bars
// left: what a full computation with those prices gives, in a few operations.
// False where the newest bar gets no point whatever its prices (the rules
// leave it out, or too few bars); a value that is not finite means no point.
bool forming(IndicatorId id, const IndicatorBars &bars, const IndicatorBar &newest,
             const IndicatorFormingState &state, std::array<double, 4> &values);

// clang-format off
inline void adx(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::Adx, b, out); } // adx, pdi, mdi
inline void bollinger(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::Bollinger, b, out); } // ml, tl, bl
inline void commodityChannelIndex(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::CommodityChannelIndex, b, out); }
inline void macd(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::Macd, b, out); } // fastEMA, slowEMA, MACD, signal
inline void momentum(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::Momentum, b, out); }
inline void movingAverage(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::MovingAverage, b, out); }
inline void parabolicSar(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::ParabolicSar, b, out); }
inline void envelopes(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::Envelopes, b, out); } // upper, lower
inline void alligator(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::Alligator, b, out); } // jaws, teeth, lips
inline void rsi(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::Rsi, b, out); }
inline void standardDeviation(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::StandardDeviation, b, out); }
inline void forceIndex(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::ForceIndex, b, out); }
inline void williamsPercentRange(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::WilliamsPercentRange, b, out); }
inline void averageTrueRange(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::AverageTrueRange, b, out); }
inline void deMarker(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::DeMarker, b, out); }
inline void accumulationDistribution(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::AccumulationDistribution, b, out); }
inline void onBalanceVolume(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::OnBalanceVolume, b, out); }
inline void bullsPower(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::BullsPower, b, out); }
inline void bearsPower(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::BearsPower, b, out); }
inline void moneyFlowIndex(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::MoneyFlowIndex, b, out); }
inline void relativeVigorIndex(const IndicatorBars &b, IndicatorResult &out) { compute(IndicatorId::RelativeVigorIndex, b, out); } // rvi1, rvi2
// clang-format on
} // namespace Indicators
