#pragma once

#include "chart/indicators/WindowFold.h"
#include "chart/indicators/WindowMoments.h"

#include <array>
#include <optional>

// The newest bar's prices while it forms: the chart's series keeps the bar's
// first tick until it closes.
struct IndicatorBar
{
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
};

// What a fixed indicator's formula held after the bar before the newest, so
// that a tick moving the newest bar takes one step from it instead of a
// recompute. Each formula keeps the parts it needs.
struct IndicatorFormingState
{
    // The newest bar gets a point from this state (false where the rules give
    // it none, or too few bars gave no points at all).
    bool valid = false;
    std::array<double, 4> value{};
    std::optional<WindowSums<1>> sums1;
    std::optional<WindowSums<2>> sums2;
    std::optional<WindowHigh> high;
    std::optional<WindowLow> low;
    WindowMoments moments{nullptr, 1};
};
