/*
 * Maps timeframe labels to minutes and back through one static table built on first use; a lookup
 * that finds nothing falls back to "MN" or to 0.
 */
#include "chart/Timeframe.h"

namespace Timeframe {

const QVector<QPair<QString, int>> &all()
{
    static const QVector<QPair<QString, int>> table = {
        {QStringLiteral("M1"), 1},    {QStringLiteral("M5"), 5},     {QStringLiteral("M15"), 15},
        {QStringLiteral("M30"), 30},  {QStringLiteral("H1"), 60},    {QStringLiteral("H4"), 240},
        {QStringLiteral("D1"), 1440}, {QStringLiteral("W1"), 10080}, {QStringLiteral("MN"), MN}};
    return table;
}

bool isMonthly(int period)
{
    // Any period from MN up is monthly, so 43200 counts as monthly too.
    return period > MN - 1;
}

QString label(int period)
{
    for (const auto &entry : all()) {
        if (entry.second == period)
            return entry.first;
    }
    return QStringLiteral("MN");
}

int minutes(const QString &label)
{
    for (const auto &entry : all()) {
        if (entry.first == label)
            return entry.second;
    }
    return 0;
}

} // namespace Timeframe
