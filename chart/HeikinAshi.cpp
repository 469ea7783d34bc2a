/*
 * Computes one smoothed candle. Its high and low are widened to take in the smoothed open and
 * close, so the body always lies within the wicks.
 */
#include "chart/HeikinAshi.h"

#include <algorithm>

HeikinAshiBar heikinAshi(const HeikinAshiBar *previous, double open, double high, double low, double close)
{
    HeikinAshiBar bar;
    bar.close = (open + high + low + close) / 4;
    bar.open = previous ? (previous->open + previous->close) / 2 : (open + close) / 2;
    bar.high = std::max({high, bar.open, bar.close});
    bar.low = std::min({low, bar.open, bar.close});
    return bar;
}
