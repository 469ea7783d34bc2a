#pragma once

#include <QPair>
#include <QString>
#include <QVector>

// The chart timeframes: whole minutes with a label each. The monthly
// timeframe is 40000 minutes, and anything from 40000 up counts as monthly.
namespace Timeframe {

constexpr int M1 = 1;
constexpr int H1 = 60;
constexpr int W1 = 10080;
constexpr int MN = 40000;

// The nine (label, minutes) pairs in menu order.
const QVector<QPair<QString, int>> &all();

bool isMonthly(int period);
// "MN" for any period not in the table.
QString label(int period);
// 0 for a label not in the table.
int minutes(const QString &label);

} // namespace Timeframe
