#pragma once

#include <QtGlobal>

// Which bar a tick belongs to. Bars start at multiples of the period counted
// in minutes from 1970-01-01 00:00 UTC, so W1 bars open on Thursdays; monthly
// bars follow the calendar month in UTC, as the server cuts them.
namespace BarSlots {

// (t / 60) / period, both divisions on whole numbers. A period below 1 counts as 1.
qint64 slotNumber(qint64 t, int period);
// Whether a tick at t lies in an earlier slot than the bar that opened at barTime.
bool isBehind(qint64 t, double barTime, int period);
// Whether a tick at t opens a new bar after the one that opened at barTime:
// another slot, or for the monthly timeframe another calendar month (year and
// month compared).
bool startsNewBar(qint64 t, double barTime, int period);
// The open time of the bar a tick at t belongs to, as the server stamps its
// bars: the slot's first second, for the monthly timeframe the month's first
// day 00:00 UTC.
qint64 slotStart(qint64 t, int period);

} // namespace BarSlots
