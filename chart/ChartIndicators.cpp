/*
 * Ties a symbol chart's indicators to its plot and context menu. Each catalogue indicator gets
 * fixed plottables on the prices or in a pane of its own, plus a check-and-settings row in the
 * indicators menu; m_visibility keeps what is shown and m_set computes the points. Tuned instances
 * live in ChartIndicatorInstances, and an instance that tunes a fixed indicator is drawn in place
 * of that indicator's fixed lines. update() recomputes everything after the bars change, and
 * updateFormingBar() moves only the newest points on a tick. An event filter on the chart drives
 * value tooltips, double-click settings and the menu's pane entry, and instances are saved per
 * symbol and period on every change except while a restore is running.
 */
#include "chart/ChartIndicators.h"

#include "chart/ChartColour.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartIndicatorInstances.h"
#include "chart/ChartIndicatorListDialog.h"
#include "chart/ChartManager.h"
#include "chart/IndicatorInstancesFile.h"
#include "chart/IndicatorPane.h"
#include "chart/IndicatorSettingsDialog.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/IndicatorParameters.h"
#include "chart/indicators/IndicatorTooltips.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>
#include <qcustomplot.h>

#include <cmath>

namespace {

// A value label and the gap to the next: below this a pane shows fewer.
// Bollinger, the Alligator and the Envelopes share their colours, and all sit
// on the prices at once: dashes for the bands, weight for the Alligator.
QPen linePen(IndicatorId id, const QColor &colour)
{
    // The colour arrives already passed through ChartColour::legible by applyColours; only the
    // dash pattern or width depends on the indicator.
    QPen pen(colour);
    pen.setWidthF(1);
    if (id == IndicatorId::Bollinger) {
        pen.setDashPattern({5, 3});
    } else if (id == IndicatorId::Envelopes) {
        pen.setDashPattern({2, 2});
    } else if (id == IndicatorId::Alligator) {
        pen.setWidthF(1.6);
    }
    return pen;
}

template <class Data>
void fillPoints(Data *__restrict out, const double *__restrict keys, const double *__restrict values,
                int count)
{
    // __restrict promises that out, keys and values never overlap, which lets the loop be
    // vectorised; with count 0 nothing is written, so a null out is allowed then.
    for (int j = 0; j < count; ++j) {
        out[j].key = keys[j];
        out[j].value = values[j];
    }
}

template <class Data, class Container>
void setPoints(Container &data, const QVector<double> &keys, const QVector<double> &values)
{
    // The shorter vector decides, so keys beyond the last value get no point.
    const int n = qMin(keys.size(), values.size());
    // Mostly the same bars again, or one more: overwrite in place and append,
    // so a recompute allocates nothing for most lines.
    if (data.size() > n)
        data.clear();
    // Points already held are rewritten in order and the rest appended. For example, 500 held and
    // 501 computed rewrites 500 and appends 1; 600 held and 501 computed clears first and appends
    // all 501.
    const int kept = data.size();
    // Writing through begin() bypasses the container's sorting, so the points stay ordered only as
    // long as the keys come ascending.
    fillPoints(kept > 0 ? &*data.begin() : nullptr, keys.constData(), values.constData(), kept);
    if (n > kept) {
        QVector<Data> tail(n - kept);
        fillPoints(tail.data(), keys.constData() + kept, values.constData() + kept, n - kept);
        // The true argument tells QCustomPlot the tail is already sorted, which holds because its
        // keys follow the kept ones.
        data.add(tail, true);
    }
}

void setPoints(QCPAbstractPlottable *plottable, const QVector<double> &keys, const QVector<double> &values)
{
    // Only graphs and bars carry points here; any other plottable type is left as it is.
    if (auto *graph = qobject_cast<QCPGraph *>(plottable))
        setPoints<QCPGraphData>(*graph->data(), keys, values);
    else if (auto *bars = qobject_cast<QCPBars *>(plottable))
        setPoints<QCPBarsData>(*bars->data(), keys, values);
}

// The newest bar's point: moved, added or taken out, the others left alone.
template <class Data, class Container>
void setNewestPoint(Container &data, double key, bool has, double value)
{
    // had means the last point already sits at the newest bar's key. For example, with key 1000: a
    // last point at 1000 and a value present gets its value replaced; a last point at 940 gets a
    // new point at 1000; a last point at 1000 with no value is removed.
    const bool had = !data.isEmpty() && (data.constEnd() - 1)->key == key;
    if (had && has)
        (data.end() - 1)->value = value;
    else if (has)
        data.add(Data(key, value));
    else if (had)
        data.remove(key);
}

void setNewestPoint(QCPAbstractPlottable *plottable, double key, bool has, double value)
{
    if (auto *graph = qobject_cast<QCPGraph *>(plottable))
        setNewestPoint<QCPGraphData>(*graph->data(), key, has, value);
    else if (auto *bars = qobject_cast<QCPBars *>(plottable))
        setNewestPoint<QCPBarsData>(*bars->data(), key, has, value);
}

bool holdsPoints(const QCPAbstractPlottable *plottable)
{
    // An empty graph or bar chart gives no tooltip in hover(), even while it is visible.
    if (auto *graph = qobject_cast<const QCPGraph *>(plottable))
        return !graph->data()->isEmpty();
    if (auto *bars = qobject_cast<const QCPBars *>(plottable))
        return !bars->data()->isEmpty();
    return false;
}

} // namespace

ChartIndicators::ChartIndicators(SymbolChartWidget *chart, ChartContextMenu *menu)
    : QObject(chart), m_chart(chart)
{
    // The margin group lines up the left margins of the price rect and of every pane so their x
    // axes align; it has to exist before build() makes the panes.
    m_margins = new QCPMarginGroup(chart);
    chart->axisRect()->setMarginGroup(QCP::msLeft, m_margins);
    for (const IndicatorInfo &info : IndicatorCatalog::all())
        build(info, menu);
    // The instances come after the fixed entries; sync() and applyColours() test m_instances for
    // null because of this.
    m_instances = new ChartIndicatorInstances(chart, m_margins);
    // Direct connections run in the order made: first the tuned set and visibility are brought up
    // to date, then listeners such as the list dialog hear of it, then the instances are saved.
    connect(m_instances, &ChartIndicatorInstances::changed, this, &ChartIndicators::instancesWereChanged);
    connect(m_instances, &ChartIndicatorInstances::changed, this, &ChartIndicators::instancesChanged);
    // m_restoringInstances keeps restoreInstances() from writing back the file it has just read.
    connect(m_instances, &ChartIndicatorInstances::changed, this, [this] {
        if (!m_restoringInstances)
            saveInstances();
    });
    // Instances are stored per symbol and period, so a new timeframe loads that period's set.
    connect(chart, &SymbolChartWidget::timeframeChanged, this, &ChartIndicators::restoreInstances);
    // Tuned instances: any kind, as often as wanted, and the list of them.
    QMenu *indicatorsMenu = menu->indicatorsMenu();
    indicatorsMenu->addSeparator();
    // The title stays empty until retranslate() sets it.
    m_addInstanceMenu = indicatorsMenu->addMenu(QString());
    for (const QString &kind : IndicatorParameters::kinds()) {
        QAction *add = m_addInstanceMenu->addAction(IndicatorCatalog::displayText(kind));
        add->setData(kind);
        connect(add, &QAction::triggered, this, [this, kind] { openAddInstance(kind); });
    }
    m_instanceListAction = indicatorsMenu->addAction(QString());
    connect(m_instanceListAction, &QAction::triggered, this, &ChartIndicators::openInstanceList);
    // Over an indicator pane the menu offers that indicator's settings.
    m_paneSeparator = menu->addSeparator();
    m_paneSettingsAction = menu->addAction(QString());
    m_paneSettingsAction->setObjectName(QStringLiteral("indicatorPaneSettings"));
    // m_menuPos is the spot of the last right-button release, recorded by eventFilter() just
    // before the menu shows.
    connect(menu, &QMenu::aboutToShow, this, [this] { preparePaneEntry(m_menuPos); });
    // preparePaneEntry() can set both, and then the instance pane wins over the fixed one.
    connect(m_paneSettingsAction, &QAction::triggered, this, [this] {
        if (m_paneInstance)
            openInstanceSettings(m_paneInstance);
        else if (m_paneFixed >= 0)
            openFixedSettings(IndicatorId(m_paneFixed));
    });
    // (-1, -1) lies in no pane, so the entry and its separator start hidden.
    preparePaneEntry(QPoint(-1, -1));
    applyColours(chart->chartColours());
    sync();
    retranslate();
    chart->installEventFilter(this);
    // Pane heights change with the window and the stack; the next replot's ticks follow.
}

void ChartIndicators::build(const IndicatorInfo &info, ChartContextMenu *menu)
{
    Entry &entry = m_entries[int(info.id)];
    QCPAxis *keyAxis = m_chart->xAxis;
    QCPAxis *valueAxis = m_chart->yAxis2;
    // Indicators flagged ownPane draw in a new pane on its bottom and right axes; all others lie
    // on the prices, on the chart's x axis and right axis.
    if (info.ownPane) {
        entry.pane = makePane(info);
        keyAxis = entry.pane->axis(QCPAxis::atBottom);
        valueAxis = entry.pane->axis(QCPAxis::atRight);
    }
    // The plottables whose values the pane's value range is fitted to.
    QList<QCPAbstractPlottable *> fitTo;
    for (const IndicatorLineInfo &line : info.lines) {
        QCPAbstractPlottable *plottable = nullptr;
        if (line.style == IndicatorStyle::Bars) {
            plottable = new QCPBars(keyAxis, valueAxis);
        } else if (line.style != IndicatorStyle::NotDrawn) {
            auto *graph = new QCPGraph(keyAxis, valueAxis);
            // Discs draw points only, and ImpulsesWithDiscs draw stems from the base line; the
            // discs themselves are set in applyColours().
            graph->setLineStyle(line.style == IndicatorStyle::Discs               ? QCPGraph::lsNone
                                : line.style == IndicatorStyle::ImpulsesWithDiscs ? QCPGraph::lsImpulse
                                                                                  : QCPGraph::lsLine);
            plottable = graph;
        }
        if (plottable) {
            plottable->setName(line.name.isEmpty() ? info.menuText : line.name);
            if (line.fitsPane)
                fitTo.append(plottable);
        }
        // A NotDrawn line still appends a null, so index k in lines matches line k of the
        // catalogue info and of the computed result.
        entry.lines.append(plottable);
    }
    if (entry.pane)
        m_chart->registerPane(entry.pane, fitTo);

    entry.action = menu->addIndicatorAction(info.menuText);

    // The check and "Settings…" share a row: a menu item cannot hold two
    // buttons, so the item is a widget and the check action, kept in the menu
    // for its triggered signal and its text, is not shown itself.
    QMenu *indicatorsMenu = menu->indicatorsMenu();
    entry.settings = new QAction(this);
    entry.settings->setObjectName(QStringLiteral("settings:") + info.menuText);
    const IndicatorId id = info.id;
    // Both the submenu and its parent menu are closed before the dialog opens.
    connect(entry.settings, &QAction::triggered, this, [this, menu, indicatorsMenu, id] {
        indicatorsMenu->hide();
        menu->hide();
        openFixedSettings(id);
    });
    auto *row = new QWidget;
    row->setObjectName(info.menuText);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(6, 0, 2, 0);
    rowLayout->setSpacing(8);
    auto *check = new QCheckBox(entry.action->text());
    auto *settings = new QToolButton;
    settings->setDefaultAction(entry.settings);
    settings->setAutoRaise(true);
    rowLayout->addWidget(check, 1);
    rowLayout->addWidget(settings);
    QAction *action = entry.action;
    connect(check, &QCheckBox::clicked, this, [check, action, menu, indicatorsMenu] {
        // The action's own toggle decides; the box shows what the chart made of it.
        check->setChecked(action->isChecked());
        indicatorsMenu->hide();
        menu->hide();
        // Triggering toggles the hidden action as the menu would; its changed signal then sets the
        // box to the resulting state.
        action->trigger();
    });
    connect(action, &QAction::changed, check, [check, action] {
        check->setText(action->text());
        check->setChecked(action->isChecked());
    });
    auto *item = new QWidgetAction(indicatorsMenu);
    item->setDefaultWidget(row);
    // The row is inserted just before the hidden action, so it takes that action's place in the
    // menu.
    indicatorsMenu->insertAction(action, item);
    action->setVisible(false);
}

QCPAxisRect *ChartIndicators::makePane(const IndicatorInfo &info)
{
    QCPAxisRect *pane = IndicatorPane::make(m_chart, m_margins);
    QCPItemText *title =
        IndicatorPane::makeTitle(m_chart, pane, IndicatorCatalog::displayText(info.menuText));
    // The title shows only while the pane does; showPane() switches it.
    title->setVisible(false);
    m_entries[int(info.id)].title = title;
    return pane;
}

void ChartIndicators::retranslate()
{
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        if (QCPItemText *title = m_entries[int(info.id)].title.data())
            title->setText(IndicatorCatalog::displayText(info.menuText));
    }
    m_instances->retranslate();
    m_addInstanceMenu->setTitle(tr("Add"));
    for (QAction *add : m_addInstanceMenu->actions())
        add->setText(IndicatorCatalog::displayText(add->data().toString()));
    m_instanceListAction->setText(tr("Indicators on chart..."));
    for (const Entry &entry : m_entries)
        entry.settings->setText(tr("Settings…"));
    // The pane entry's text holds a translated phrase, so it is built again with the new language.
    preparePaneEntry(m_menuPos);
}

QCPAbstractPlottable *ChartIndicators::plottable(IndicatorId id, int line) const
{
    const Entry &entry = m_entries[int(id)];
    // A line index out of range gives null, the same as a NotDrawn line.
    return line >= 0 && line < entry.lines.size() ? entry.lines.at(line) : nullptr;
}

// Toggling and memory ----------------------------------------------------------------

bool ChartIndicators::toggle(const QString &menuText)
{
    IndicatorId id;
    // Unknown menu text changes nothing and returns false.
    if (!IndicatorCatalog::fromMenuText(menuText, &id))
        return false;
    toggle(id);
    return true;
}

void ChartIndicators::toggle(IndicatorId id)
{
    m_visibility.toggle(id);
    sync();
}

void ChartIndicators::restoreVisibility()
{
    // Every pane out first, so the ones remembered stack in the order read.
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        if (info.ownPane)
            showPane(info.id, false);
    }
    for (IndicatorId id : m_visibility.restore(m_chart->symbol()))
        showPane(id, true);
    sync();
    restoreInstances();
}

void ChartIndicators::saveVisibility() const
{
    m_visibility.save(m_chart->symbol());
}

void ChartIndicators::sync()
{
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        Entry &entry = m_entries[int(info.id)];
        // A tuned one is drawn by its instance, in its place.
        const int tuned = m_instances ? m_instances->tuningOf(info.menuText) : 0;
        for (int k = 0; k < entry.lines.size(); ++k) {
            if (entry.lines.at(k))
                entry.lines.at(k)->setVisible(!tuned && m_visibility.isLineShown(info.id, k));
        }
        if (entry.pane)
            showPane(info.id, !tuned && m_visibility.isPaneShown(info.id));
        if (tuned)
            m_instances->setShown(tuned, m_visibility.isChecked(info.id));
        // setChecked emits the action's changed signal, which keeps the menu row's check box in
        // step.
        entry.action->setChecked(m_visibility.isChecked(info.id));
    }
}

QSet<int> ChartIndicators::tunedFixed() const
{
    QSet<int> tuned;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        if (m_instances->tuningOf(info.menuText))
            tuned.insert(int(info.id));
    }
    return tuned;
}

void ChartIndicators::instancesWereChanged()
{
    const QSet<int> tuned = tunedFixed();
    // A fixed indicator whose tuning went was not computed meanwhile.
    const bool untuned = !(m_tuned - tuned).isEmpty();
    m_tuned = tuned;
    sync();
    if (untuned)
        update();
}

void ChartIndicators::showPane(IndicatorId id, bool shown)
{
    Entry &entry = m_entries[int(id)];
    if (!entry.pane)
        return;
    // A hidden pane may have been under the tooltip, so it is closed as well.
    m_chart->setPaneShown(entry.pane, shown);
    if (entry.title)
        entry.title->setVisible(shown);
    if (!shown)
        hideTooltip();
}

QVector<IndicatorId> ChartIndicators::shownPanes() const
{
    QVector<IndicatorId> order;
    QCPLayoutGrid *layout = m_chart->plotLayout();
    // Panes listed by layout row, top first, and only those sitting in the layout's first column.
    for (int row = 0; row < layout->rowCount(); ++row) {
        for (const IndicatorInfo &info : IndicatorCatalog::all()) {
            const QCPAxisRect *pane = m_entries[int(info.id)].pane;
            if (pane && layout->element(row, 0) == pane)
                order.append(info.id);
        }
    }
    return order;
}

// Points -------------------------------------------------------------------------------

void ChartIndicators::update()
{
    QVector<IndicatorId> enabled;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        // A tuned one is its instance's to compute.
        if (m_visibility.isEnabled(info.id) && !m_tuned.contains(int(info.id)))
            enabled.append(info.id);
    }
    const BarSeries &bars = m_chart->barSeries();
    m_set.recompute(IndicatorBars::of(bars.keys, bars.opens, bars.highs, bars.lows, bars.closes), enabled);
    // The series holds the forming bar at its first tick; the points take its prices now.
    const FormingBar &forming = m_chart->formingBar();
    // The forming bar is the series' last bar only when their keys match; otherwise the last bar
    // is complete and there is nothing to correct.
    if (bars.size() > 0 && forming.index() == qint64(bars.keys.last()))
        m_set.updateForming(IndicatorBars::of(bars.keys, bars.opens, bars.highs, bars.lows, bars.closes),
                            {forming.open(), forming.high(), forming.low(), forming.close()});
    for (IndicatorId id : qAsConst(enabled)) {
        const IndicatorResult &result = m_set.result(id);
        const Entry &entry = m_entries[int(id)];
        // Bounded by both counts, so extra result lines or extra plottables are ignored.
        for (int k = 0; k < entry.lines.size() && k < result.lineCount(); ++k) {
            if (entry.lines.at(k))
                setPoints(entry.lines.at(k), result.keys, result.line(k));
        }
    }
    // Instances are recomputed after the fixed indicators, and updated is emitted once both are
    // done.
    m_instances->recompute();
    emit updated();
}

void ChartIndicators::clear()
{
    // Only the fixed indicators are emptied here; the instances keep their points.
    m_set.clear();
    for (const Entry &entry : m_entries) {
        for (QCPAbstractPlottable *line : entry.lines) {
            if (line)
                setPoints(line, {}, {});
        }
    }
}

// Tooltips -------------------------------------------------------------------------------

void ChartIndicators::hover(const QPoint &pos)
{
    const double x = m_chart->xAxis->pixelToCoord(pos.x());
    QString text;
    // With several lines under the pointer the last one in the order wins.
    for (const IndicatorTooltipLine &line : IndicatorTooltips::order()) {
        const QCPAbstractPlottable *shown = plottable(line.id, line.line);
        // Lines that are hidden, empty or outside their own axis rect at pos are skipped.
        if (!shown || !shown->realVisibility() || !holdsPoints(shown) ||
            !shown->keyAxis()->axisRect()->rect().contains(pos))
            continue;
        const QString here = IndicatorTooltips::textAt(line, m_set.result(line.id), x);
        if (!here.isEmpty())
            text = here;
    }
    // An instance line's value is used only when no fixed line gave text.
    if (text.isEmpty())
        text = m_instances->tooltipAt(pos);
    if (text.isEmpty()) {
        hideTooltip();
        return;
    }
    // Shown again after the toolkit hid it on its own.
    if (text != m_tooltip || !QToolTip::isVisible()) {
        QToolTip::showText(m_chart->mapToGlobal(pos), text, m_chart);
        m_tooltip = text;
    }
}

void ChartIndicators::hideTooltip()
{
    // Only a tooltip of ours: the one-click panel has tooltips of its own.
    if (m_tooltip.isEmpty())
        return;
    QToolTip::hideText();
    m_tooltip.clear();
}

bool ChartIndicators::eventFilter(QObject *watched, QEvent *event)
{
    // The chart is only asked about on mouse events: others also arrive while it is being destroyed.
    if (watched == m_chart) {
        if (event->type() == QEvent::MouseMove) {
            // Values show only while a drawing or the crosshair follows the pointer;
            // in cursor mode a tooltip would cover the candles.
            const ChartDrawingTools *drawing = m_chart->drawingTools();
            if (drawing && (drawing->currentItem() || drawing->crosshairHorizontal()))
                hover(static_cast<QMouseEvent *>(event)->pos());
            else
                hideTooltip();
        } else if (event->type() == QEvent::Leave) {
            hideTooltip();
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
            // Instance lines are tested before fixed ones, so where both pass near pos the
            // instance's settings open; returning true keeps the chart from handling the
            // double-click too.
            if (const int id = m_instances->instanceAt(pos)) {
                openInstanceSettings(id);
                return true;
            }
            IndicatorId fixed;
            if (fixedAt(pos, &fixed)) {
                openFixedSettings(fixed);
                return true;
            }
        }
        // Where the context menu opens, for its pane entry.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            m_menuPos = static_cast<QMouseEvent *>(event)->pos();
    }
    return QObject::eventFilter(watched, event);
}

bool ChartIndicators::fixedAt(const QPoint &pos, IndicatorId *id) const
{
    constexpr double nearPixels = 5;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        for (const QCPAbstractPlottable *line : m_entries[int(info.id)].lines) {
            if (!line || !line->realVisibility() || !line->keyAxis()->axisRect()->rect().contains(pos))
                continue;
            const double distance = line->selectTest(pos, false);
            // selectTest gives a negative distance when there is nothing to measure; the first
            // visible line within 5 pixels, in catalogue order, wins.
            if (distance >= 0 && distance <= nearPixels) {
                *id = info.id;
                return true;
            }
        }
    }
    return false;
}

void ChartIndicators::preparePaneEntry(const QPoint &pos)
{
    m_paneFixed = -1;
    m_paneInstance = 0;
    QString name;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        const QCPAxisRect *pane = m_entries[int(info.id)].pane;
        // Each later match overrides, and instance panes are tested after fixed ones, so an
        // instance's label wins; an empty name hides the entry.
        if (pane && pane->visible() && pane->rect().contains(pos)) {
            m_paneFixed = int(info.id);
            name = IndicatorCatalog::displayText(info.menuText);
        }
    }
    for (int id : m_instances->model().ids()) {
        const QCPAxisRect *pane = m_instances->pane(id);
        if (pane && pane->visible() && pane->rect().contains(pos)) {
            const IndicatorInstances::Instance *instance = m_instances->model().find(id);
            m_paneInstance = id;
            name = IndicatorParameters::label(instance->kind, instance->parameters);
        }
    }
    const bool shown = !name.isEmpty();
    // For example "MA(50, EMA, close) settings…" for an instance pane.
    m_paneSettingsAction->setText(shown ? tr("%1 settings…").arg(name) : QString());
    m_paneSettingsAction->setVisible(shown);
    m_paneSeparator->setVisible(shown);
}

// Colours ---------------------------------------------------------------------------------

void ChartIndicators::applyColours(const QList<QColor> &colours)
{
    // A colour list shorter than ChartColour::Count changes nothing, the instances included.
    if (colours.size() < ChartColour::Count)
        return;
    const QColor background = colours.at(ChartColour::Background);
    const QColor axis = colours.at(ChartColour::Axis);
    const QColor grid = colours.at(ChartColour::Grid);
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        Entry &entry = m_entries[int(info.id)];
        for (int k = 0; k < entry.lines.size(); ++k) {
            QCPAbstractPlottable *plottable = entry.lines.at(k);
            if (!plottable)
                continue;
            const IndicatorLineInfo &line = info.lines.at(k);
            const QColor colour = ChartColour::legible(QColor(line.colour), background);
            plottable->setPen(linePen(info.id, colour));
            if (auto *graph = qobject_cast<QCPGraph *>(plottable)) {
                if (line.style == IndicatorStyle::Discs || line.style == IndicatorStyle::ImpulsesWithDiscs)
                    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, line.discSize));
            }
        }
        if (!entry.pane)
            continue;
        QCPAxis *right = entry.pane->axis(QCPAxis::atRight);
        right->setTickPen(QPen(axis));
        right->setTickLabelColor(ChartColour::readableOn(axis, background));
        right->setBasePen(QPen(axis));
        QPen gridPen = right->grid()->pen();
        gridPen.setColor(grid);
        right->grid()->setPen(gridPen);
        // The top axis's base line takes the grid colour, not the axis colour.
        entry.pane->axis(QCPAxis::atTop)->setBasePen(QPen(grid));
        if (entry.title)
            entry.title->setColor(ChartColour::readableOn(axis, background));
    }
    if (m_instances)
        m_instances->applyColours(colours);
}

// Tuned instances -------------------------------------------------------------------------

int ChartIndicators::addInstance(const QString &kind, const QVariantMap &parameters,
                                 const QVector<IndicatorPen> &pens)
{
    // No tunesFixed here: instances added this way never stand for a fixed indicator, only those
    // made in openFixedSettings() do.
    return m_instances->add(kind, parameters, pens);
}

bool ChartIndicators::removeInstance(int id)
{
    return m_instances->remove(id);
}

bool ChartIndicators::modifyInstance(int id, const QVariantMap &parameters, const QVector<IndicatorPen> &pens)
{
    return m_instances->modify(id, parameters, pens);
}

QString ChartIndicators::instanceError() const
{
    return m_instances->lastError();
}

QVector<QVector<QPointF>> ChartIndicators::instanceValues(int id) const
{
    return m_instances->values(id);
}

QVector<int> ChartIndicators::instanceIds() const
{
    return m_instances->model().ids();
}

QVariant ChartIndicators::instancesValue() const
{
    return m_instances->toVariant();
}

int ChartIndicators::setInstancesValue(const QVariant &value)
{
    return m_instances->fromVariant(value);
}

bool ChartIndicators::updateFormingBar()
{
    const bool moved = updateFixedForming();
    // Both updates always run: the instances' call comes first in the expression, so a fixed move
    // cannot short-circuit it.
    return m_instances->updateForming() || moved;
}

bool ChartIndicators::updateFixedForming()
{
    const BarSeries &bars = m_chart->barSeries();
    const FormingBar &forming = m_chart->formingBar();
    // Nothing moves when the series' last bar is not the forming bar.
    if (bars.size() == 0 || forming.index() != qint64(bars.keys.last()))
        return false;
    // One bit per indicator id whose newest values changed; for example 0b101 means ids 0 and 2.
    const quint32 changed =
        m_set.updateForming(IndicatorBars::of(bars.keys, bars.opens, bars.highs, bars.lows, bars.closes),
                            {forming.open(), forming.high(), forming.low(), forming.close()});
    if (!changed)
        return false;
    const double key = bars.keys.last();
    for (int id = 0; id < indicatorCount; ++id) {
        if (!(changed & (1u << id)))
            continue;
        const IndicatorResult &result = m_set.result(IndicatorId(id));
        // has is false while the indicator has no value at the newest bar yet, and then that bar's
        // point is removed.
        const bool has = result.pointCount() > 0 && result.keys.constLast() == key;
        const Entry &entry = m_entries[id];
        for (int k = 0; k < entry.lines.size() && k < result.lineCount(); ++k) {
            if (entry.lines.at(k))
                setNewestPoint(entry.lines.at(k), key, has, has ? result.line(k).constLast() : 0.0);
        }
    }
    return true;
}

void ChartIndicators::restoreInstances()
{
    // Without a manager or folder, saved stays an empty QVariant, and fromVariant() still runs
    // with it in place of the previous instances.
    const QString folder =
        m_chart->manager() ? m_chart->manager()->chartSettingsFolder(m_chart->symbol()) : QString();
    QVariant saved;
    if (!folder.isEmpty())
        IndicatorInstancesFile::read(
            folder, IndicatorInstancesFile::fileName(m_chart->symbol(), m_chart->period()), &saved);
    // Set around fromVariant() so the change signal it causes does not save back.
    m_restoringInstances = true;
    m_instances->fromVariant(saved);
    m_restoringInstances = false;
}

bool ChartIndicators::saveInstances() const
{
    const QString folder =
        m_chart->manager() ? m_chart->manager()->chartSettingsFolder(m_chart->symbol()) : QString();
    // No folder means nothing is written and false is returned.
    if (folder.isEmpty())
        return false;
    return IndicatorInstancesFile::write(
        folder, IndicatorInstancesFile::fileName(m_chart->symbol(), m_chart->period()),
        m_instances->toVariant());
}

void ChartIndicators::openAddInstance(const QString &kind)
{
    // Defaults and no pens, so the kind's default pens apply; the bar count goes to the dialog
    // along with them.
    auto *dialog = new IndicatorSettingsDialog(kind, IndicatorParameters::defaults(kind), {},
                                               m_chart->barSeries().size(), m_chart);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { addInstance(dialog->kind(), dialog->parameters(), dialog->pens()); });
    dialog->open();
}

void ChartIndicators::openInstanceSettings(int id)
{
    const IndicatorInstances::Instance *instance = m_instances->model().find(id);
    // An unknown id opens no dialog.
    if (!instance)
        return;
    auto *dialog = new IndicatorSettingsDialog(instance->kind, instance->parameters, instance->pens,
                                               m_chart->barSeries().size(), m_chart);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, id] { modifyInstance(id, dialog->parameters(), dialog->pens()); });
    dialog->open();
}

void ChartIndicators::openFixedSettings(IndicatorId id)
{
    const QString kind = IndicatorCatalog::info(id).menuText;
    // Once a fixed indicator is tuned, its settings are those of its instance.
    if (const int tuned = m_instances->tuningOf(kind)) {
        openInstanceSettings(tuned);
        return;
    }
    auto *dialog = new IndicatorSettingsDialog(kind, IndicatorParameters::defaults(kind), {},
                                               m_chart->barSeries().size(), m_chart);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, id, kind] {
        // Two of these dialogs open at once: the second tunes what the first made.
        if (const int tuned = m_instances->tuningOf(kind)) {
            modifyInstance(tuned, dialog->parameters(), dialog->pens());
            return;
        }
        // tunesFixed marks the new instance as this fixed indicator's tuning; a refused add leaves
        // the menu check as it was.
        if (!m_instances->add(kind, dialog->parameters(), dialog->pens(), true))
            return;
        // Tuned means wanted on the chart: checked as from the menu, and remembered.
        if (!m_visibility.isChecked(id))
            m_chart->triggerMenuAction(m_entries[int(id)].action);
    });
    dialog->open();
}

void ChartIndicators::openInstanceList()
{
    // The list dialog reads ChartIndicators itself and refills on instancesChanged.
    auto *dialog = new ChartIndicatorListDialog(this, m_chart);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
