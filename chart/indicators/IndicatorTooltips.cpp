/*
 * Supplies the chart's indicator value tooltips: a fixed, ordered table of lines, each an English
 * name, an indicator id and a line index, plus a search for the point nearest the pointer's key
 * and the text format. textAt ties these together for one IndicatorResult and translates the
 * stored English name each time it builds the text.
 */
#include "chart/indicators/IndicatorTooltips.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

const QVector<IndicatorTooltipLine> &IndicatorTooltips::order()
{
    using I = IndicatorId;
    static const QVector<IndicatorTooltipLine> lines = {
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Bears Power")), I::BearsPower, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Bulls Power")), I::BullsPower, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Money Flow Index")), I::MoneyFlowIndex,
         0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "RSI")), I::Rsi, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Commodity Channel Index")),
         I::CommodityChannelIndex, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Momentum")), I::Momentum, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Standard Deviation")),
         I::StandardDeviation, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Force Index")), I::ForceIndex, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Williams %R")), I::WilliamsPercentRange,
         0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "DeMarker")), I::DeMarker, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Average True Range")),
         I::AverageTrueRange, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "On Balance Volume")), I::OnBalanceVolume,
         0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Accumulation/Distribution")),
         I::AccumulationDistribution, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "ADX")), I::Adx, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Bollinger")), I::Bollinger, 2},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Moving Average")), I::MovingAverage, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Parabolic SAR")), I::ParabolicSar, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Envelope Upper")), I::Envelopes, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Envelope Lower")), I::Envelopes, 1},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Alligator Jaws")), I::Alligator, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Alligator Teeth")), I::Alligator, 1},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "Alligator Lips")), I::Alligator, 2},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "RVI Line 1")), I::RelativeVigorIndex, 0},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("IndicatorTooltips", "RVI Line 2")), I::RelativeVigorIndex, 1},
    };
    return lines;
}

QString IndicatorTooltips::text(const QString &name, double value)
{
    // For example, "RSI" with 55.123456 gives "RSI\nValue: 55.1235".
    return QCoreApplication::translate("IndicatorTooltips", "%1\nValue: %2")
        .arg(name, QString::number(value, 'g', 6));
}

int IndicatorTooltips::nearestPoint(const QVector<double> &keys, double x)
{
    if (keys.isEmpty())
        return -1;
    // lower_bound finds the first key not below x; an x before all keys gives index 0, and an x
    // past all keys gives the last index.
    const int after = int(std::lower_bound(keys.cbegin(), keys.cend(), x) - keys.cbegin());
    if (after == 0)
        return 0;
    if (after == keys.size())
        return after - 1;
    // With keys {10, 20, 30}, x = 25 gives after = 2 and two distances of 5, so the tie goes to
    // index 1; x = 26 gives index 2.
    return std::fabs(x - keys.at(after - 1)) <= std::fabs(keys.at(after) - x) ? after - 1 : after;
}

QString IndicatorTooltips::textAt(const IndicatorTooltipLine &line, const IndicatorResult &result, double x)
{
    // A line index outside the result gives no text.
    if (line.line < 0 || line.line >= result.lineCount())
        return QString();
    const int point = nearestPoint(result.keys, x);
    // The point is checked against the line's own length as well as the keys.
    if (point < 0 || point >= result.line(line.line).size())
        return QString();
    // Worked out on every hover, so the tooltip follows the language without being told.
    return text(QCoreApplication::translate("IndicatorTooltips", line.name.toUtf8().constData()),
                result.line(line.line).at(point));
}
