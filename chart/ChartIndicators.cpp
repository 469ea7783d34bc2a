#include "chart/ChartIndicators.h"

#include "chart/ChartColour.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartIndicatorInstances.h"
#include "chart/ChartIndicatorListDialog.h"
#include "chart/ChartManager.h"
#include "chart/IndicatorInstancesFile.h"
#include "chart/IndicatorSettingsDialog.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/IndicatorParameters.h"
#include "chart/indicators/IndicatorTooltips.h"

#include <QAction>
#include <QToolTip>
#include <qcustomplot.h>

#include <cmath>

namespace {

constexpr int paneMaximumHeight = 100;
constexpr int paneMinimumHeight = 30;
constexpr int paneTickCount = 3;
// A value label and the gap to the next: below this a pane shows fewer.
constexpr int pixelsPerTick = 15;
// Thin lines on a chart background need more than text does to stand out.
constexpr double wantedContrast = 4.5;

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The line's own colour, made lighter (on a dark background) or darker (on a
// light one) in its own hue until it stands out: pure blue on black is
// barely visible, yellow on white not at all.
QColor legible(QColor colour, const QColor &background)
{
    const bool lighten = contrast(Qt::white, background) >= contrast(Qt::black, background);
    for (int step = 0; step < 40 && contrast(colour, background) < wantedContrast; ++step) {
        const double l = colour.lightnessF() + (lighten ? 0.02 : -0.02);
        if (l < 0 || l > 1)
            break;
        colour = QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(), l);
    }
    return colour;
}

// Bollinger, the Alligator and the Envelopes share their colours, and all sit
// on the prices at once: dashes for the bands, weight for the Alligator.
QPen linePen(IndicatorId id, const QColor &colour)
{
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
    for (int j = 0; j < count; ++j) {
        out[j].key = keys[j];
        out[j].value = values[j];
    }
}

template <class Data, class Container>
void setPoints(Container &data, const QVector<double> &keys, const QVector<double> &values)
{
    const int n = qMin(keys.size(), values.size());
    // Mostly the same bars again, or one more: overwrite in place and append,
    // so a recompute allocates nothing for most lines.
    if (data.size() > n)
        data.clear();
    const int kept = data.size();
    fillPoints(kept > 0 ? &*data.begin() : nullptr, keys.constData(), values.constData(), kept);
    if (n > kept) {
        QVector<Data> tail(n - kept);
        fillPoints(tail.data(), keys.constData() + kept, values.constData() + kept, n - kept);
        data.add(tail, true);
    }
}

void setPoints(QCPAbstractPlottable *plottable, const QVector<double> &keys, const QVector<double> &values)
{
    if (auto *graph = qobject_cast<QCPGraph *>(plottable))
        setPoints<QCPGraphData>(*graph->data(), keys, values);
    else if (auto *bars = qobject_cast<QCPBars *>(plottable))
        setPoints<QCPBarsData>(*bars->data(), keys, values);
}

bool holdsPoints(const QCPAbstractPlottable *plottable)
{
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
    m_margins = new QCPMarginGroup(chart);
    chart->axisRect()->setMarginGroup(QCP::msLeft, m_margins);
    for (const IndicatorInfo &info : IndicatorCatalog::all())
        build(info, menu);
    m_instances = new ChartIndicatorInstances(chart, m_margins);
    connect(m_instances, &ChartIndicatorInstances::changed, this, &ChartIndicators::instancesChanged);
    connect(m_instances, &ChartIndicatorInstances::changed, this, [this] {
        if (!m_restoringInstances)
            saveInstances();
    });
    connect(chart, &SymbolChartWidget::timeframeChanged, this, &ChartIndicators::restoreInstances);
    // Tuned instances: any kind, as often as wanted, and the list of them.
    QMenu *indicatorsMenu = menu->indicatorsMenu();
    indicatorsMenu->addSeparator();
    m_addInstanceMenu = indicatorsMenu->addMenu(QString());
    for (const QString &kind : IndicatorParameters::kinds()) {
        QAction *add = m_addInstanceMenu->addAction(IndicatorCatalog::displayText(kind));
        add->setData(kind);
        connect(add, &QAction::triggered, this, [this, kind] { openAddInstance(kind); });
    }
    m_instanceListAction = indicatorsMenu->addAction(QString());
    connect(m_instanceListAction, &QAction::triggered, this, &ChartIndicators::openInstanceList);
    applyColours(chart->chartColours());
    sync();
    retranslate();
    chart->installEventFilter(this);
    // Pane heights change with the window and the stack; the next replot's ticks follow.
    connect(chart, &QCustomPlot::beforeReplot, this, &ChartIndicators::fitTickCounts);
}

void ChartIndicators::build(const IndicatorInfo &info, ChartContextMenu *menu)
{
    Entry &entry = m_entries[int(info.id)];
    QCPAxis *keyAxis = m_chart->xAxis;
    QCPAxis *valueAxis = m_chart->yAxis2;
    if (info.ownPane) {
        entry.pane = makePane(info);
        keyAxis = entry.pane->axis(QCPAxis::atBottom);
        valueAxis = entry.pane->axis(QCPAxis::atRight);
    }
    QList<QCPAbstractPlottable *> fitTo;
    for (const IndicatorLineInfo &line : info.lines) {
        QCPAbstractPlottable *plottable = nullptr;
        if (line.style == IndicatorStyle::Bars) {
            plottable = new QCPBars(keyAxis, valueAxis);
        } else if (line.style != IndicatorStyle::NotDrawn) {
            auto *graph = new QCPGraph(keyAxis, valueAxis);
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
        entry.lines.append(plottable);
    }
    if (entry.pane)
        m_chart->registerPane(entry.pane, fitTo);

    entry.action = menu->addIndicatorAction(info.menuText);
}

QCPAxisRect *ChartIndicators::makePane(const IndicatorInfo &info)
{
    auto *pane = new QCPAxisRect(m_chart, true);
    pane->setLayer(QStringLiteral("background"));
    // Same margins as the price chart, so the panes' value axes line up with its prices.
    pane->setAutoMargins(QCP::msLeft | QCP::msTop | QCP::msBottom);
    pane->setMargins(QMargins(0, 0, m_chart->axisRect()->margins().right(), 0));
    pane->setMarginGroup(QCP::msLeft, m_margins);
    // Without the library's 15 pixels above and below, which would only space panes apart.
    pane->setMinimumMargins(QMargins(0, 0, 0, 2));
    pane->setMaximumSize(QWIDGETSIZE_MAX, paneMaximumHeight);
    // Below the library's own 50 pixels, so that a few panes in a small window
    // leave the prices their share, yet tall enough to read.
    pane->setMinimumSize(0, paneMinimumHeight);
    for (QCPAxis *axis : pane->axes()) {
        axis->setLayer(QStringLiteral("axes"));
        axis->grid()->setLayer(QStringLiteral("grid"));
        axis->setVisible(false);
        axis->grid()->setVisible(false);
    }
    QCPAxis *right = pane->axis(QCPAxis::atRight);
    right->setVisible(true);
    right->setTicks(true);
    right->setTickLabels(true);
    right->setSubTicks(false);
    right->grid()->setVisible(true);
    right->grid()->setSubGridVisible(false);
    right->setTickLabelFont(m_chart->yAxis2->tickLabelFont());
    right->ticker()->setTickCount(paneTickCount);
    // A thin rule above each pane keeps it apart from what is over it.
    QCPAxis *top = pane->axis(QCPAxis::atTop);
    top->setVisible(true);
    top->setTicks(false);
    top->setTickLabels(false);

    QCPAxis *bottom = pane->axis(QCPAxis::atBottom);
    bottom->setRange(m_chart->xAxis->range());
    // Dragging and the wheel move time, as on the price chart.
    pane->setRangeDrag(Qt::Horizontal);
    pane->setRangeDragAxes(bottom, nullptr);
    pane->setRangeZoom(Qt::Horizontal);
    pane->setRangeZoomAxes(bottom, nullptr);
    pane->setVisible(false);

    auto *title = new QCPItemText(m_chart);
    title->setLayer(QStringLiteral("axes"));
    title->setClipAxisRect(pane);
    title->position->setType(QCPItemPosition::ptAxisRectRatio);
    title->position->setAxisRect(pane);
    title->position->setCoords(0, 0);
    title->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    title->setPadding(QMargins(4, 2, 4, 2));
    title->setText(IndicatorCatalog::displayText(info.menuText));
    title->setFont(right->tickLabelFont());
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
}

QCPAbstractPlottable *ChartIndicators::plottable(IndicatorId id, int line) const
{
    const Entry &entry = m_entries[int(id)];
    return line >= 0 && line < entry.lines.size() ? entry.lines.at(line) : nullptr;
}

// Toggling and memory ----------------------------------------------------------------

bool ChartIndicators::toggle(const QString &menuText)
{
    IndicatorId id;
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
        for (int k = 0; k < entry.lines.size(); ++k) {
            if (entry.lines.at(k))
                entry.lines.at(k)->setVisible(m_visibility.isLineShown(info.id, k));
        }
        if (entry.pane)
            showPane(info.id, m_visibility.isPaneShown(info.id));
        entry.action->setChecked(m_visibility.isChecked(info.id));
    }
}

void ChartIndicators::showPane(IndicatorId id, bool shown)
{
    Entry &entry = m_entries[int(id)];
    if (!entry.pane)
        return;
    m_chart->setPaneShown(entry.pane, shown);
    if (entry.title)
        entry.title->setVisible(shown);
    if (!shown)
        hideTooltip();
}

void ChartIndicators::fitTickCounts()
{
    for (const Entry &entry : m_entries) {
        if (!entry.pane || !entry.pane->visible())
            continue;
        // Two at least: with one, a range that holds no round step would go unlabelled.
        const int count = qBound(2, entry.pane->rect().height() / pixelsPerTick, paneTickCount);
        QCPAxisTicker *ticker = entry.pane->axis(QCPAxis::atRight)->ticker().data();
        if (ticker->tickCount() != count)
            ticker->setTickCount(count);
    }
}

QVector<IndicatorId> ChartIndicators::shownPanes() const
{
    QVector<IndicatorId> order;
    QCPLayoutGrid *layout = m_chart->plotLayout();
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
        if (m_visibility.isEnabled(info.id))
            enabled.append(info.id);
    }
    const BarSeries &bars = m_chart->barSeries();
    m_set.recompute(IndicatorBars::of(bars.keys, bars.opens, bars.highs, bars.lows, bars.closes), enabled);
    for (IndicatorId id : qAsConst(enabled)) {
        const IndicatorResult &result = m_set.result(id);
        const Entry &entry = m_entries[int(id)];
        for (int k = 0; k < entry.lines.size() && k < result.lineCount(); ++k) {
            if (entry.lines.at(k))
                setPoints(entry.lines.at(k), result.keys, result.line(k));
        }
    }
    m_instances->recompute();
    emit updated();
}

void ChartIndicators::clear()
{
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
        if (!shown || !shown->realVisibility() || !holdsPoints(shown) ||
            !shown->keyAxis()->axisRect()->rect().contains(pos))
            continue;
        const QString here = IndicatorTooltips::textAt(line, m_set.result(line.id), x);
        if (!here.isEmpty())
            text = here;
    }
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
    if (watched == m_chart) {
        // Values show only while a drawing or the crosshair follows the pointer;
        // in cursor mode a tooltip would cover the candles.
        const ChartDrawingTools *drawing = m_chart->drawingTools();
        const bool tracking = drawing && (drawing->currentItem() || drawing->crosshairHorizontal());
        if (event->type() == QEvent::MouseMove && tracking)
            hover(static_cast<QMouseEvent *>(event)->pos());
        else if (event->type() == QEvent::MouseMove)
            hideTooltip();
        else if (event->type() == QEvent::Leave)
            hideTooltip();
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (const int id = m_instances->instanceAt(static_cast<QMouseEvent *>(event)->pos())) {
                openInstanceSettings(id);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Colours ---------------------------------------------------------------------------------

void ChartIndicators::applyColours(const QList<QColor> &colours)
{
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
            const QColor colour = legible(QColor(line.colour), background);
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
        entry.pane->axis(QCPAxis::atTop)->setBasePen(QPen(grid));
        if (entry.title)
            entry.title->setColor(ChartColour::readableOn(axis, background));
    }
    if (m_instances)
        m_instances->applyColours(colours);
}

// Tuned instances -------------------------------------------------------------------------

int ChartIndicators::addInstance(const QString &kind, const QVariantMap &parameters)
{
    return m_instances->add(kind, parameters);
}

bool ChartIndicators::removeInstance(int id)
{
    return m_instances->remove(id);
}

bool ChartIndicators::modifyInstance(int id, const QVariantMap &parameters)
{
    return m_instances->modify(id, parameters);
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
    return m_instances->updateForming();
}

void ChartIndicators::restoreInstances()
{
    const QString folder =
        m_chart->manager() ? m_chart->manager()->chartSettingsFolder(m_chart->symbol()) : QString();
    QVariant saved;
    if (!folder.isEmpty())
        IndicatorInstancesFile::read(
            folder, IndicatorInstancesFile::fileName(m_chart->symbol(), m_chart->period()), &saved);
    m_restoringInstances = true;
    m_instances->fromVariant(saved);
    m_restoringInstances = false;
}

bool ChartIndicators::saveInstances() const
{
    const QString folder =
        m_chart->manager() ? m_chart->manager()->chartSettingsFolder(m_chart->symbol()) : QString();
    if (folder.isEmpty())
        return false;
    return IndicatorInstancesFile::write(
        folder, IndicatorInstancesFile::fileName(m_chart->symbol(), m_chart->period()),
        m_instances->toVariant());
}

void ChartIndicators::openAddInstance(const QString &kind)
{
    auto *dialog = new IndicatorSettingsDialog(kind, IndicatorParameters::defaults(kind),
                                               m_chart->barSeries().size(), m_chart);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { addInstance(dialog->kind(), dialog->parameters()); });
    dialog->open();
}

void ChartIndicators::openInstanceSettings(int id)
{
    const IndicatorInstances::Instance *instance = m_instances->model().find(id);
    if (!instance)
        return;
    auto *dialog = new IndicatorSettingsDialog(instance->kind, instance->parameters,
                                               m_chart->barSeries().size(), m_chart);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, id] { modifyInstance(id, dialog->parameters()); });
    dialog->open();
}

void ChartIndicators::openInstanceList()
{
    auto *dialog = new ChartIndicatorListDialog(this, m_chart);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
