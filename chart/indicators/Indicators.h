#pragma once

#include "chart/indicators/IndicatorBars.h"
#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorResult.h"

// The indicator formulas. Each rebuilds `out` from the bars, reusing its
// storage, so a chart that keeps one result per indicator recomputes without
// allocating. The lines come in the order of IndicatorCatalog::info(id).lines.
// Parameters are fixed. Points that would not be finite are left out.
namespace Indicators {
void compute(IndicatorId id, const IndicatorBars &bars, IndicatorResult &out);
IndicatorResult compute(IndicatorId id, const IndicatorBars &bars);

void adx(const IndicatorBars &bars, IndicatorResult &out);       // adx, pdi, mdi
void bollinger(const IndicatorBars &bars, IndicatorResult &out); // ml, tl, bl
void commodityChannelIndex(const IndicatorBars &bars, IndicatorResult &out);
void macd(const IndicatorBars &bars, IndicatorResult &out); // fastEMA, slowEMA, MACD, signal
void momentum(const IndicatorBars &bars, IndicatorResult &out);
void movingAverage(const IndicatorBars &bars, IndicatorResult &out);
void parabolicSar(const IndicatorBars &bars, IndicatorResult &out);
void envelopes(const IndicatorBars &bars, IndicatorResult &out); // upper, lower
void alligator(const IndicatorBars &bars, IndicatorResult &out); // jaws, teeth, lips
void rsi(const IndicatorBars &bars, IndicatorResult &out);
void standardDeviation(const IndicatorBars &bars, IndicatorResult &out);
void forceIndex(const IndicatorBars &bars, IndicatorResult &out);
void williamsPercentRange(const IndicatorBars &bars, IndicatorResult &out);
void averageTrueRange(const IndicatorBars &bars, IndicatorResult &out);
void deMarker(const IndicatorBars &bars, IndicatorResult &out);
void accumulationDistribution(const IndicatorBars &bars, IndicatorResult &out);
void onBalanceVolume(const IndicatorBars &bars, IndicatorResult &out);
void bullsPower(const IndicatorBars &bars, IndicatorResult &out);
void bearsPower(const IndicatorBars &bars, IndicatorResult &out);
void moneyFlowIndex(const IndicatorBars &bars, IndicatorResult &out);
void relativeVigorIndex(const IndicatorBars &bars, IndicatorResult &out); // rvi1, rvi2
} // namespace Indicators
