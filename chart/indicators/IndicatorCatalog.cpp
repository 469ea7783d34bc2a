/*
 * Builds, on the first call to all(), a table describing each of the 21 indicators: its menu text,
 * whether it gets a pane of its own, the pane's visibility key and, per line, name, colour,
 * drawing style, disc size, fit flag and visibility key. The helpers line, styled, pane and
 * overlay fill the structs in their field order, and build lists the entries in IndicatorId order,
 * which info relies on by indexing with the enum's value. Menu texts are only marked with
 * QT_TRANSLATE_NOOP, so the table stays in English; displayText translates on demand, and
 * fromMenuText maps the English text back to an id.
 */
#include "chart/indicators/IndicatorCatalog.h"

#include <QCoreApplication>

namespace {
// Defaults to a fitted Line with no disc; the default settingKey gives an empty QString.
IndicatorLineInfo line(const char *name, Qt::GlobalColor colour, const char *settingKey = "")
{
    return {QString::fromLatin1(name),      colour, IndicatorStyle::Line, 0.0, true,
            QString::fromLatin1(settingKey)};
}

// Takes the line by value and returns the changed copy, so it nests around a line(...) call.
IndicatorLineInfo styled(IndicatorLineInfo info, IndicatorStyle style, double discSize, bool fitsPane)
{
    info.style = style;
    info.discSize = discSize;
    info.fitsPane = fitsPane;
    return info;
}

IndicatorInfo pane(IndicatorId id, const char *menuText, const char *key, QVector<IndicatorLineInfo> lines)
{
    // Pane indicators always have ownPane true and carry their pane's visibility key.
    return {id, QString::fromLatin1(menuText), true, QString::fromLatin1(key), std::move(lines)};
}

// The price chart is fitted to the candles, never to an overlay.
IndicatorInfo overlay(IndicatorId id, const char *menuText, QVector<IndicatorLineInfo> lines)
{
    // Every overlay line is forced to not fit, whatever styled set, so the price axis follows only
    // the candles.
    for (IndicatorLineInfo &l : lines)
        l.fitsPane = false;
    // Overlays have no pane and so an empty paneKey.
    return {id, QString::fromLatin1(menuText), false, QString(), std::move(lines)};
}

QVector<IndicatorInfo> build()
{
    using S = IndicatorStyle;
    using I = IndicatorId;
    // The entries must stay in the order of the IndicatorId enumerators, since info indexes this
    // vector with int(id); reordering one without the other mislabels indicators. For MACD only
    // the bars and the signal line are drawn and fit the pane, while fastEMA and slowEMA are kept
    // but not plotted.
    return {
        pane(I::Adx, QT_TRANSLATE_NOOP("IndicatorCatalog", "Adx"), "Adx",
             {line("adx", Qt::red), line("pdi", Qt::green), line("mdi", Qt::yellow)}),
        overlay(I::Bollinger, QT_TRANSLATE_NOOP("IndicatorCatalog", "Bollinger"),
                {line("ml", Qt::darkMagenta, "BollingerML"), line("tl", Qt::darkCyan, "BollingerTL"),
                 line("bl", Qt::darkCyan, "BollingerBL")}),
        pane(I::CommodityChannelIndex, QT_TRANSLATE_NOOP("IndicatorCatalog", "Commodity Channel Index"),
             "CommodityChannelIndex", {line("", Qt::blue)}),
        // The pane fits the bars and the signal line alike.
        pane(I::Macd, QT_TRANSLATE_NOOP("IndicatorCatalog", "MACD"), "MACD",
             {styled(line("fastEMA", Qt::red), S::NotDrawn, 0, false),
              styled(line("slowEMA", Qt::red), S::NotDrawn, 0, false),
              styled(line("MACD", Qt::gray), S::Bars, 0, true), line("signal", Qt::red)}),
        pane(I::Momentum, QT_TRANSLATE_NOOP("IndicatorCatalog", "Momentum"), "Momentum",
             {line("", Qt::green)}),
        overlay(I::MovingAverage, QT_TRANSLATE_NOOP("IndicatorCatalog", "Moving Average"),
                {line("", Qt::darkGreen, "MovingAverage")}),
        overlay(I::ParabolicSar, QT_TRANSLATE_NOOP("IndicatorCatalog", "Parabolic SAR"),
                {styled(line("", Qt::magenta, "ParabolicSAR"), S::Discs, 8, false)}),
        overlay(I::Envelopes, QT_TRANSLATE_NOOP("IndicatorCatalog", "Envelopes"),
                {line("upper", Qt::darkBlue, "EnvelopesUpper"),
                 line("lower", Qt::darkRed, "EnvelopesLower")}),
        overlay(I::Alligator, QT_TRANSLATE_NOOP("IndicatorCatalog", "Alligator"),
                {line("jaws", Qt::green, "AlligatorJaws"), line("teeth", Qt::red, "AlligatorTeeth"),
                 line("lips", Qt::blue, "AlligatorLips")}),
        pane(I::Rsi, QT_TRANSLATE_NOOP("IndicatorCatalog", "RSI"), "RSI", {line("", Qt::green)}),
        pane(I::StandardDeviation, QT_TRANSLATE_NOOP("IndicatorCatalog", "Standard Deviation"),
             "StandardDeviation", {line("", Qt::green)}),
        pane(I::ForceIndex, QT_TRANSLATE_NOOP("IndicatorCatalog", "Force Index"), "ForceIndex",
             {line("", Qt::blue)}),
        pane(I::WilliamsPercentRange, QT_TRANSLATE_NOOP("IndicatorCatalog", "Williams' Percent Range"),
             "WilliamsPercentRange", {line("", Qt::blue)}),
        pane(I::AverageTrueRange, QT_TRANSLATE_NOOP("IndicatorCatalog", "Average True Range"),
             "AverageTrueRange", {line("", Qt::blue)}),
        pane(I::DeMarker, QT_TRANSLATE_NOOP("IndicatorCatalog", "DeMarker"), "DeMarker",
             {line("", Qt::blue)}),
        pane(I::AccumulationDistribution, QT_TRANSLATE_NOOP("IndicatorCatalog", "Accumulation/Distribution"),
             "AccumulationDistribution", {line("", Qt::darkGreen)}),
        pane(I::OnBalanceVolume, QT_TRANSLATE_NOOP("IndicatorCatalog", "On Balance Volume"),
             "OnBalanceVolume", {line("", Qt::darkBlue)}),
        pane(I::BullsPower, QT_TRANSLATE_NOOP("IndicatorCatalog", "Bulls Power"), "BullsPower",
             {styled(line("BullsPower", Qt::green), S::ImpulsesWithDiscs, 6, true)}),
        pane(I::BearsPower, QT_TRANSLATE_NOOP("IndicatorCatalog", "Bears Power"), "BearsPower",
             {styled(line("", Qt::gray), S::ImpulsesWithDiscs, 6, true)}),
        pane(I::MoneyFlowIndex, QT_TRANSLATE_NOOP("IndicatorCatalog", "Money Flow Index"), "MoneyFlowIndex",
             {line("", Qt::blue)}),
        pane(I::RelativeVigorIndex, QT_TRANSLATE_NOOP("IndicatorCatalog", "Relative Vigor Index"),
             "RelativeVigorIndex",
             {line("rvi1", Qt::red, "RelativeVigorIndex1"), line("rvi2", Qt::green, "RelativeVigorIndex2")}),
    };
}
} // namespace

const QVector<IndicatorInfo> &IndicatorCatalog::all()
{
    // A function-local static: built once, with its initialisation thread-safe in C++11, and alive
    // until exit, so returned references stay valid.
    static const QVector<IndicatorInfo> table = build();
    return table;
}

const IndicatorInfo &IndicatorCatalog::info(IndicatorId id)
{
    // Adx has value 0 and is the first entry, RelativeVigorIndex value 20 and the last.
    return all().at(int(id));
}

QString IndicatorCatalog::displayText(const QString &menuText)
{
    // Same context as the QT_TRANSLATE_NOOP marks; text without a translation comes back
    // unchanged.
    return QCoreApplication::translate("IndicatorCatalog", menuText.toUtf8().constData());
}

bool IndicatorCatalog::fromMenuText(const QString &text, IndicatorId *id)
{
    // Exact comparison with the English menuText, not the translated one; the first match wins.
    for (const IndicatorInfo &info : all()) {
        if (info.menuText == text) {
            // id may be null when only whether text names an indicator matters.
            if (id)
                *id = info.id;
            return true;
        }
    }
    return false;
}
