#pragma once

#include "chart/indicators/IndicatorCatalog.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// Which indicator panes and overlay lines a chart shows, the rules that follow
// from it (which indicators are computed, which menu entries are checked, what
// a menu choice switches) and its memory per symbol in the settings store, under
// "Indicator/<symbol>/<key>". The chart mirrors this state in its panes and graphs.
class IndicatorVisibility
{
public:
    // Panes hidden, overlay lines hidden, the lines inside panes shown.
    IndicatorVisibility();

    bool isPaneShown(IndicatorId id) const { return m_pane[index(id)]; }
    void setPaneShown(IndicatorId id, bool shown) { m_pane[index(id)] = shown; }
    bool isLineShown(IndicatorId id, int line) const;
    void setLineShown(IndicatorId id, int line, bool shown);

    // Whether the chart recomputes it: a pane indicator while its pane is
    // shown, an overlay while any of its lines is, Bollinger while its middle line is.
    bool isEnabled(IndicatorId id) const;
    // The menu entry's check mark: the pane, or any line of an overlay.
    bool isChecked(IndicatorId id) const;
    // A menu choice: a pane is shown or hidden (showing the Relative Vigor Index
    // also shows both its lines); each line of an overlay switches on its own.
    void toggle(IndicatorId id);

    // Writes every key, in the order of saveOrder().
    void save(const QString &symbol) const;
    // Reads the keys of restoreOrder() (missing ones as false) and applies them.
    // Returns the indicators whose panes are now shown, in the order read: the
    // order the chart stacks them in.
    QVector<IndicatorId> restore(const QString &symbol);

    static QStringList saveOrder();
    static QStringList restoreOrder();
    static QString settingsKey(const QString &symbol, const QString &key);

private:
    static constexpr int maxLines = 4;
    static int index(IndicatorId id) { return int(id); }

    std::array<bool, indicatorCount> m_pane{};
    std::array<std::array<bool, maxLines>, indicatorCount> m_line{};
};
