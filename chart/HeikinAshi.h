#pragma once

// Smoothed candles: each one opens halfway through the previous smoothed
// candle's body and closes at the mean of its bar's four prices, so runs of
// one colour stand out.
struct HeikinAshiBar
{
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
};

// The smoothed candle of a bar; previous is the smoothed candle before it,
// null for the first bar.
HeikinAshiBar heikinAshi(const HeikinAshiBar *previous, double open, double high, double low, double close);
