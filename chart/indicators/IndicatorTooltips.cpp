#include "chart/indicators/IndicatorTooltips.h"

#include <algorithm>
#include <cmath>

const QVector<IndicatorTooltipLine> &IndicatorTooltips::order()
{
    using I = IndicatorId;
    static const QVector<IndicatorTooltipLine> lines = {
        {QStringLiteral("Bears Power"), I::BearsPower, 0},
        {QStringLiteral("Bulls Power"), I::BullsPower, 0},
        {QStringLiteral("Money Flow Index"), I::MoneyFlowIndex, 0},
        {QStringLiteral("RSI"), I::Rsi, 0},
        {QStringLiteral("Commodity Channel Index"), I::CommodityChannelIndex, 0},
        {QStringLiteral("Momentum"), I::Momentum, 0},
        {QStringLiteral("Standard Deviation"), I::StandardDeviation, 0},
        {QStringLiteral("Force Index"), I::ForceIndex, 0},
        {QStringLiteral("Williams %R"), I::WilliamsPercentRange, 0},
        {QStringLiteral("DeMarker"), I::DeMarker, 0},
        {QStringLiteral("Average True Range"), I::AverageTrueRange, 0},
        {QStringLiteral("On Balance Volume"), I::OnBalanceVolume, 0},
        {QStringLiteral("Accumulation/Distribution"), I::AccumulationDistribution, 0},
        {QStringLiteral("ADX"), I::Adx, 0},
        {QStringLiteral("Bollinger"), I::Bollinger, 2},
        {QStringLiteral("Moving Average"), I::MovingAverage, 0},
        {QStringLiteral("Parabolic SAR"), I::ParabolicSar, 0},
        {QStringLiteral("Envelope Upper"), I::Envelopes, 0},
        {QStringLiteral("Envelope Lower"), I::Envelopes, 1},
        {QStringLiteral("Alligator Jaws"), I::Alligator, 0},
        {QStringLiteral("Alligator Teeth"), I::Alligator, 1},
        {QStringLiteral("Alligator Lips"), I::Alligator, 2},
        {QStringLiteral("RVI Line 1"), I::RelativeVigorIndex, 0},
        {QStringLiteral("RVI Line 2"), I::RelativeVigorIndex, 1},
    };
    return lines;
}

QString IndicatorTooltips::text(const QString &name, double value)
{
    return QStringLiteral("%1\nValue: %2").arg(name, QString::number(value, 'g', 6));
}

int IndicatorTooltips::nearestPoint(const QVector<double> &keys, double x)
{
    if (keys.isEmpty())
        return -1;
    const int after = int(std::lower_bound(keys.cbegin(), keys.cend(), x) - keys.cbegin());
    if (after == 0)
        return 0;
    if (after == keys.size())
        return after - 1;
    return std::fabs(x - keys.at(after - 1)) <= std::fabs(keys.at(after) - x) ? after - 1 : after;
}

QString IndicatorTooltips::textAt(const IndicatorTooltipLine &line, const IndicatorResult &result, double x)
{
    if (line.line < 0 || line.line >= result.lineCount())
        return QString();
    const int point = nearestPoint(result.keys, x);
    if (point < 0 || point >= result.line(line.line).size())
        return QString();
    return text(line.name, result.line(line.line).at(point));
}
