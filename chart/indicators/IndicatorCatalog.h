#pragma once

#include <QString>
#include <QVector>
#include <Qt>

// The 21 indicators, in the order of the chart's "Indicators" menu.
enum class IndicatorId
{
    Adx,
    Bollinger,
    CommodityChannelIndex,
    Macd,
    Momentum,
    MovingAverage,
    ParabolicSar,
    Envelopes,
    Alligator,
    Rsi,
    StandardDeviation,
    ForceIndex,
    WilliamsPercentRange,
    AverageTrueRange,
    DeMarker,
    AccumulationDistribution,
    OnBalanceVolume,
    BullsPower,
    BearsPower,
    MoneyFlowIndex,
    RelativeVigorIndex,
};

constexpr int indicatorCount = 21;

// How a line is drawn.
enum class IndicatorStyle
{
    Line,              // a connected line
    Bars,              // bars from zero, outlined in the line's colour, default fill
    Discs,             // filled discs of discSize pixels, no connecting line
    ImpulsesWithDiscs, // vertical lines from zero, each topped by a filled disc of discSize pixels
    NotDrawn,          // computed and kept, but not plotted
};

struct IndicatorLineInfo
{
    QString name;           // "adx", "ml", "BullsPower", ...; empty for an unnamed single line
    Qt::GlobalColor colour; // the pen
    IndicatorStyle style;
    double discSize;    // Discs and ImpulsesWithDiscs
    bool fitsPane;      // the pane's value axis is fitted to the lines that have this
    QString settingKey; // the line's own visibility key (overlay lines, the two RVI lines), else empty
};

struct IndicatorInfo
{
    IndicatorId id;
    QString menuText; // the menu entry in English, e.g. "Williams' Percent Range"; also its key
    bool ownPane;     // a pane of its own under the price chart; otherwise drawn on the price chart
    QString paneKey;  // the pane's visibility key (pane indicators), else empty
    QVector<IndicatorLineInfo> lines; // in the order of IndicatorResult::values
};

namespace IndicatorCatalog {
// Every indicator, in menu order (indexed by IndicatorId).
const QVector<IndicatorInfo> &all();
const IndicatorInfo &info(IndicatorId id);
// A menu text as shown in the current language.
QString displayText(const QString &menuText);
// The indicator whose English menu entry is text; false when text names none.
bool fromMenuText(const QString &text, IndicatorId *id);
} // namespace IndicatorCatalog
