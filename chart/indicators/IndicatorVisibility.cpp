/*
 * Holds which indicator panes and lines are shown for one chart and persists those flags per
 * symbol in QSettings. Each settings key is resolved through IndicatorCatalog to a pane (line -1)
 * or to one line of an indicator. save() writes every key in saveOrder() and restore() reads the
 * keys in restoreOrder(), treating a missing key as hidden. isEnabled, isChecked and toggle treat
 * indicators with their own pane differently from overlays drawn on the prices.
 */
#include "chart/indicators/IndicatorVisibility.h"

#include <QSettings>

namespace {
// What a key stands for: a pane (line < 0) or one line.
struct KeyTarget
{
    IndicatorId id;
    int line;
};

// Scans the catalog in order, testing each indicator's pane key before its line keys; the first
// match wins. A key the catalog does not know returns false and leaves target unset.
bool targetOf(const QString &key, KeyTarget *target)
{
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        if (info.paneKey == key) {
            *target = {info.id, -1};
            return true;
        }
        for (int k = 0; k < info.lines.size(); ++k) {
            if (info.lines.at(k).settingKey == key) {
                *target = {info.id, k};
                return true;
            }
        }
    }
    return false;
}

QSettings store()
{
    // Each call opens the same store under fixed organization and application names; settingsKey
    // separates the symbols.
    return QSettings(QStringLiteral("Client"), QStringLiteral("Zelvant"));
}
} // namespace

IndicatorVisibility::IndicatorVisibility()
{
    // Every line slot of an indicator with its own pane starts shown, and every line of an overlay
    // starts hidden; pane flags are not set here.
    for (const IndicatorInfo &info : IndicatorCatalog::all())
        m_line[index(info.id)].fill(info.ownPane);
}

bool IndicatorVisibility::isLineShown(IndicatorId id, int line) const
{
    // Line indices outside 0 to maxLines-1 read as hidden, and setLineShown ignores them.
    return line >= 0 && line < maxLines && m_line[index(id)][line];
}

void IndicatorVisibility::setLineShown(IndicatorId id, int line, bool shown)
{
    if (line >= 0 && line < maxLines)
        m_line[index(id)][line] = shown;
}

bool IndicatorVisibility::isEnabled(IndicatorId id) const
{
    if (IndicatorCatalog::info(id).ownPane)
        return isPaneShown(id);
    if (id == IndicatorId::Bollinger)
        return isLineShown(id, 0);
    return isChecked(id);
}

bool IndicatorVisibility::isChecked(IndicatorId id) const
{
    const IndicatorInfo &info = IndicatorCatalog::info(id);
    if (info.ownPane)
        return isPaneShown(id);
    for (int k = 0; k < info.lines.size(); ++k) {
        if (isLineShown(id, k))
            return true;
    }
    return false;
}

void IndicatorVisibility::toggle(IndicatorId id)
{
    const IndicatorInfo &info = IndicatorCatalog::info(id);
    // An own-pane indicator flips its pane, and showing RVI also turns on its two lines. Overlays
    // flip each line on its own, so a mixed state stays mixed: jaws shown and teeth hidden become
    // jaws hidden and teeth shown.
    if (info.ownPane) {
        const bool show = !isPaneShown(id);
        setPaneShown(id, show);
        if (show && id == IndicatorId::RelativeVigorIndex) {
            setLineShown(id, 0, true);
            setLineShown(id, 1, true);
        }
        return;
    }
    for (int k = 0; k < info.lines.size(); ++k)
        setLineShown(id, k, !isLineShown(id, k));
}

void IndicatorVisibility::save(const QString &symbol) const
{
    QSettings settings = store();
    for (const QString &key : saveOrder()) {
        KeyTarget target;
        // A key the catalog does not resolve writes nothing.
        if (!targetOf(key, &target))
            continue;
        const bool shown = target.line < 0 ? isPaneShown(target.id) : isLineShown(target.id, target.line);
        settings.setValue(settingsKey(symbol, key), shown);
    }
}

QVector<IndicatorId> IndicatorVisibility::restore(const QString &symbol)
{
    QVector<IndicatorId> shownPanes;
    const QSettings settings = store();
    for (const QString &key : restoreOrder()) {
        KeyTarget target;
        if (!targetOf(key, &target))
            continue;
        // A missing key reads as false, so a symbol that was never saved restores everything
        // hidden.
        const bool shown = settings.value(settingsKey(symbol, key), false).toBool();
        if (target.line >= 0) {
            setLineShown(target.id, target.line, shown);
            continue;
        }
        setPaneShown(target.id, shown);
        // The returned panes are those switched on, in restoreOrder() order.
        if (shown)
            shownPanes.append(target.id);
    }
    return shownPanes;
}

QStringList IndicatorVisibility::saveOrder()
{
    return {QStringLiteral("Adx"),
            QStringLiteral("BollingerML"),
            QStringLiteral("BollingerTL"),
            QStringLiteral("BollingerBL"),
            QStringLiteral("CommodityChannelIndex"),
            QStringLiteral("MACD"),
            QStringLiteral("Momentum"),
            QStringLiteral("MovingAverage"),
            QStringLiteral("ParabolicSAR"),
            QStringLiteral("EnvelopesUpper"),
            QStringLiteral("EnvelopesLower"),
            QStringLiteral("AlligatorJaws"),
            QStringLiteral("AlligatorTeeth"),
            QStringLiteral("AlligatorLips"),
            QStringLiteral("RSI"),
            QStringLiteral("StandardDeviation"),
            QStringLiteral("ForceIndex"),
            QStringLiteral("WilliamsPercentRange"),
            QStringLiteral("AverageTrueRange"),
            QStringLiteral("DeMarker"),
            QStringLiteral("AccumulationDistribution"),
            QStringLiteral("OnBalanceVolume"),
            QStringLiteral("MoneyFlowIndex"),
            QStringLiteral("RelativeVigorIndex"),
            QStringLiteral("RelativeVigorIndex1"),
            QStringLiteral("RelativeVigorIndex2"),
            QStringLiteral("BearsPower"),
            QStringLiteral("BullsPower")};
}

// Bulls Power is read before Bears Power, and the two RVI line keys are
// written but never read.
QStringList IndicatorVisibility::restoreOrder()
{
    return {QStringLiteral("Adx"),
            QStringLiteral("BollingerML"),
            QStringLiteral("BollingerTL"),
            QStringLiteral("BollingerBL"),
            QStringLiteral("CommodityChannelIndex"),
            QStringLiteral("MACD"),
            QStringLiteral("Momentum"),
            QStringLiteral("MovingAverage"),
            QStringLiteral("ParabolicSAR"),
            QStringLiteral("EnvelopesUpper"),
            QStringLiteral("EnvelopesLower"),
            QStringLiteral("AlligatorJaws"),
            QStringLiteral("AlligatorTeeth"),
            QStringLiteral("AlligatorLips"),
            QStringLiteral("RSI"),
            QStringLiteral("StandardDeviation"),
            QStringLiteral("ForceIndex"),
            QStringLiteral("WilliamsPercentRange"),
            QStringLiteral("AverageTrueRange"),
            QStringLiteral("DeMarker"),
            QStringLiteral("AccumulationDistribution"),
            QStringLiteral("OnBalanceVolume"),
            QStringLiteral("MoneyFlowIndex"),
            QStringLiteral("BullsPower"),
            QStringLiteral("BearsPower"),
            QStringLiteral("RelativeVigorIndex")};
}

QString IndicatorVisibility::settingsKey(const QString &symbol, const QString &key)
{
    // For example, symbol "EURUSD" and key "RSI" give "Indicator/EURUSD/RSI"; QSettings treats '/'
    // as a group separator, so each symbol becomes its own group.
    return QStringLiteral("Indicator/%1/%2").arg(symbol, key);
}
