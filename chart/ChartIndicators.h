#pragma once

#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorParameters.h"
#include "chart/indicators/IndicatorSet.h"
#include "chart/indicators/IndicatorVisibility.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <array>

class ChartContextMenu;
class ChartIndicatorInstances;
class QAction;
class QMenu;
class QCPAbstractPlottable;
class QCPAxisRect;
class QCPItemText;
class QCPMarginGroup;
class QPoint;
class SymbolChartWidget;

// The indicators of one chart: the overlay lines on the price chart, one pane
// per pane indicator, the checkable entries of the "Indicators" submenu, the
// visibility remembered per symbol and the value tooltips. The chart owns it
// and hands on: history plotted, a bar completed, a menu entry chosen.
class ChartIndicators : public QObject
{
    Q_OBJECT
public:
    // Builds every pane (hidden), plottable and menu entry; the chart's axes
    // and context menu must exist.
    ChartIndicators(SymbolChartWidget *chart, ChartContextMenu *menu);

    // A menu choice: shows or hides the indicator's pane or switches each of
    // its overlay lines. False when text names no indicator.
    bool toggle(const QString &menuText);
    void toggle(IndicatorId id);
    // The settings store's memory of this symbol; restoring stacks the panes in
    // the order their keys are read.
    void restoreVisibility();
    void saveVisibility() const;
    const IndicatorVisibility &visibility() const { return m_visibility; }

    // Recomputes the enabled indicators from the chart's bars and hands each
    // drawn line its points. The others keep what they had.
    void update();
    // Empties every line (the history was replaced).
    void clear();

    // Shows the value of the lines under the pointer as a tooltip, or hides it.
    void hover(const QPoint &pos);
    // The tooltip text shown last; empty while none is shown.
    QString tooltipText() const { return m_tooltip; }

    // Pane titles in the current language (the menu entries are the menu's).
    void retranslate();

    // Pens follow the background (kept legible on it), titles and pane axes
    // the axis colour, pane grids the grid colour.
    void applyColours(const QList<QColor> &colours);

    QCPAxisRect *pane(IndicatorId id) const { return m_entries[int(id)].pane; }
    // The plottable of line k (in catalogue order), or null for a line that is not drawn.
    QCPAbstractPlottable *plottable(IndicatorId id, int line) const;
    QAction *action(IndicatorId id) const { return m_entries[int(id)].action; }
    // The shown panes from the top down.
    QVector<IndicatorId> shownPanes() const;
    const IndicatorResult &result(IndicatorId id) const { return m_set.result(id); }

    // Tuned instances, several of a kind: kind is a menu text ("Moving Average",
    // "Stochastic Oscillator", ...), parameters as IndicatorParameters names
    // them. Returns the instance's id, or 0 when the kind or a parameter is
    // refused (instanceError() says why).
    int addInstance(const QString &kind, const QVariantMap &parameters,
                    const QVector<IndicatorPen> &pens = {});
    bool removeInstance(int id);
    // Empty pens keep the instance's.
    bool modifyInstance(int id, const QVariantMap &parameters, const QVector<IndicatorPen> &pens = {});
    QString instanceError() const;
    // The lines of an instance as (x, value) points, the forming bar's included.
    QVector<QVector<QPointF>> instanceValues(int id) const;
    QVector<int> instanceIds() const;
    // Every instance of the chart with its parameters, for its file and templates.
    QVariant instancesValue() const;
    // Replaces every instance; returns how many entries were refused.
    int setInstancesValue(const QVariant &value);
    ChartIndicatorInstances *instances() const { return m_instances; }
    // The settings dialog of a kind with its defaults (OK adds an instance), or
    // of an instance (OK modifies it). Not modal: the chart goes on ticking.
    void openAddInstance(const QString &kind);
    void openInstanceSettings(int id);
    // "Settings…" of a fixed indicator. Tuning it makes it an instance of its
    // kind that stands in for it on this chart (its defaults prefilled): the
    // menu entry's check, remembered per symbol as before, then shows or hides
    // the tuned lines. Once tuned, its settings are the instance's.
    void openFixedSettings(IndicatorId id);
    // The "Settings…" beside the indicator's check in the menu.
    QAction *settingsAction(IndicatorId id) const { return m_entries[int(id)].settings; }
    // The context menu's entry for the indicator pane the menu opened over;
    // hidden elsewhere.
    QAction *paneSettingsAction() const { return m_paneSettingsAction; }
    // "Indicators on chart", for this chart.
    void openInstanceList();
    QAction *instanceListAction() const { return m_instanceListAction; }
    QMenu *addInstanceMenu() const { return m_addInstanceMenu; }

    // The instances of the chart's symbol and timeframe from their file; with
    // no file (or a damaged one, set aside) none, and the visibility memory
    // alone applies. Every change is saved at once.
    void restoreInstances();
    bool saveInstances() const;
    // A tick moved the forming bar: the points of the enabled indicators and
    // of the instances for it follow. True when some line moved, so the chart
    // redraws more than the live candle.
    bool updateFormingBar();

signals:
    // After every recomputation.
    void updated();
    // An instance was added, removed or modified.
    void instancesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QCPAxisRect *pane = nullptr; // null for overlays
        // Items can be cleared by others (drawing tools); the pointer knows.
        QPointer<QCPItemText> title;
        QVector<QCPAbstractPlottable *> lines;
        QAction *action = nullptr;
        QAction *settings = nullptr;
    };

    void build(const IndicatorInfo &info, ChartContextMenu *menu);
    QCPAxisRect *makePane(const IndicatorInfo &info);
    // Mirrors the visibility into lines, panes, titles and check marks; panes
    // not yet shown are appended under the others.
    void sync();
    void showPane(IndicatorId id, bool shown);
    void hideTooltip();
    // The fixed indicators' points for the forming bar, from the set's state.
    bool updateFixedForming();
    // The fixed indicator whose drawn line passes near pos; false when none.
    bool fixedAt(const QPoint &pos, IndicatorId *id) const;
    // Shows the pane entry of the context menu for the pane at pos, if any.
    void preparePaneEntry(const QPoint &pos);
    // Instances came or went: tuned fixed indicators follow.
    void instancesWereChanged();
    // The fixed indicators standing in tuned form on this chart.
    QSet<int> tunedFixed() const;

    SymbolChartWidget *m_chart;
    IndicatorVisibility m_visibility;
    IndicatorSet m_set;
    std::array<Entry, indicatorCount> m_entries;
    QCPMarginGroup *m_margins = nullptr;
    QString m_tooltip;
    ChartIndicatorInstances *m_instances = nullptr;
    bool m_restoringInstances = false;
    QMenu *m_addInstanceMenu = nullptr;
    QAction *m_instanceListAction = nullptr;
    QAction *m_paneSettingsAction = nullptr;
    QAction *m_paneSeparator = nullptr;
    // What the pane entry opens: a fixed indicator or an instance.
    int m_paneFixed = -1;
    int m_paneInstance = 0;
    QPoint m_menuPos;
    QSet<int> m_tuned;
};
