/*
 * Keeps the chart graphics for the indicator instances held in m_model. add, modify, remove and
 * fromVariant change the model first and then build, restyle or destroy each instance's Drawing:
 * its graphs, and, for kinds with a pane of their own, the pane, its title, its level lines and
 * the lines drawn in it. recompute and updateForming copy the chart's bars into m_bars, with the
 * forming bar written over the last one, run the model on them and push the resulting points into
 * the graphs. Colours given through applyColours are kept in members and used whenever pens,
 * levels and drawn lines are made again. A selection of one drawn pane line is kept as an instance
 * id and an index into its objects.
 */
#include "chart/ChartIndicatorInstances.h"

#include "chart/ChartColour.h"
#include "chart/IndicatorPane.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorParameters.h"

#include <qcustomplot.h>

#include <cmath>

namespace {
// Largest distance, in pixels, that selectTest may return for a graph or drawn pane line to count
// as under the pointer; objectAt, instanceAt and tooltipAt all use it.
constexpr int nearPixels = 5;

// Fills a graph with a line's completed points followed by its forming points. The data is handed
// over as already sorted, so it relies on line's keys ascending and more's keys coming after them.
void setPoints(QCPGraph *graph, const InstanceLine &line, const InstanceLine *more)
{
    QVector<QCPGraphData> data;
    data.reserve(line.keys.size() + (more ? more->keys.size() : 0));
    for (int j = 0; j < line.keys.size(); ++j)
        data.append(QCPGraphData(line.keys.at(j), line.values.at(j)));
    if (more) {
        for (int j = 0; j < more->keys.size(); ++j)
            data.append(QCPGraphData(more->keys.at(j), more->values.at(j)));
    }
    graph->data()->set(data, true);
}
} // namespace

ChartIndicatorInstances::ChartIndicatorInstances(SymbolChartWidget *chart, QCPMarginGroup *margins)
    : QObject(chart), m_chart(chart), m_margins(margins)
{
}

ChartIndicatorInstances::~ChartIndicatorInstances() = default;

// Returns the new id, or 0 when the model refuses the kind or parameters; the model's reason is
// left in m_error and no graphics are made then. The drawing is built before any values exist,
// then refreshBars and recomputeOne compute only this instance, and push copies its lines into the
// graphs.
int ChartIndicatorInstances::add(const QString &kind, const QVariantMap &parameters,
                                 const QVector<IndicatorPen> &pens, bool tunesFixed)
{
    m_error.clear();
    const int id = m_model.add(kind, parameters, m_chart->barSeries().size(), &m_error);
    if (id == 0)
        return 0;
    m_model.setPens(id, pens);
    m_model.setTunesFixed(id, tunesFixed);
    build(*m_model.find(id));
    refreshBars();
    m_model.recomputeOne(id, bars());
    push(*drawing(id));
    fit(*drawing(id));
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    emit changed();
    return id;
}

// Linear search over the drawings. The graphics are destroyed before the instance leaves the
// model. Returns false, touching nothing, when no drawing has the id.
bool ChartIndicatorInstances::remove(int id)
{
    for (int j = 0; j < m_drawings.size(); ++j) {
        if (m_drawings[j].id == id) {
            destroy(m_drawings[j]);
            m_drawings.remove(j);
            m_model.remove(id);
            m_chart->replot(QCustomPlot::rpQueuedReplot);
            emit changed();
            return true;
        }
    }
    return false;
}

// Fails without changes when no drawing has the id, and the model is not consulted then; when the
// model refuses the parameters, m_error holds why. On success, levels, pens, visibility and the
// pane title are redone from the new parameters before this one instance is computed again.
bool ChartIndicatorInstances::modify(int id, const QVariantMap &parameters, const QVector<IndicatorPen> &pens)
{
    m_error.clear();
    Drawing *d = drawing(id);
    if (!d || !m_model.modify(id, parameters, m_chart->barSeries().size(), &m_error))
        return false;
    m_model.setPens(id, pens);
    const IndicatorInstances::Instance &instance = *m_model.find(id);
    placeLevels(*d, instance);
    applyPens(*d, instance);
    applyShown(*d);
    if (d->title)
        d->title->setText(IndicatorParameters::label(instance.kind, instance.parameters));
    refreshBars();
    m_model.recomputeOne(id, bars());
    push(*d);
    fit(*d);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    emit changed();
    return true;
}

// Drops every drawing and instance without replotting or emitting changed; callers that need
// either do it themselves.
void ChartIndicatorInstances::clear()
{
    for (Drawing &d : m_drawings)
        destroy(d);
    m_drawings.clear();
    m_model.clear();
}

// Replaces every instance: old drawings and panes go first, one drawing is built for each instance
// the model brought back, and all are computed in one pass. Returns how many entries the model
// refused.
int ChartIndicatorInstances::fromVariant(const QVariant &value)
{
    clear();
    int refused = 0;
    m_model.fromVariant(value, &refused);
    for (int id : m_model.ids())
        build(*m_model.find(id));
    recompute();
    for (const Drawing &d : qAsConst(m_drawings))
        fit(d);
    emit changed();
    return refused;
}

void ChartIndicatorInstances::refreshBars()
{
    // Shares the chart's arrays until the first tick writes the forming bar.
    m_bars = m_chart->barSeries();
    const FormingBar &forming = m_chart->formingBar();
    // The forming bar is written over the last bar only when its index is that bar's key; for
    // example, a last key of 499 and a forming index of 499 give the last bar the forming bar's
    // open, high, low and close, while a forming index of 500 leaves the bars as the chart gave
    // them.
    if (m_bars.size() > 0 && forming.index() == qint64(m_bars.keys.last()))
        m_bars.setLast(forming.open(), forming.high(), forming.low(), forming.close());
}

IndicatorBars ChartIndicatorInstances::bars()
{
    // Views the arrays of m_bars as last set by refreshBars or updateForming.
    return IndicatorBars::of(m_bars.keys, m_bars.opens, m_bars.highs, m_bars.lows, m_bars.closes);
}

void ChartIndicatorInstances::recompute()
{
    // With no instances the bars are not even copied, so m_bars may be stale until the next
    // recompute or add.
    if (m_model.isEmpty())
        return;
    refreshBars();
    m_model.recompute(bars());
    for (Drawing &d : m_drawings) {
        push(d);
        // Drawn lines sit on times: other bars move them.
        if (const IndicatorInstances::Instance *instance = m_model.find(d.id))
            placeObjects(d, *instance);
    }
}

// Fast path for a tick: only the last bar changes and only instances with forming points are
// redrawn. Returns false, doing nothing, when there are no instances, no bars copied yet, or the
// forming bar is not the last copied bar.
bool ChartIndicatorInstances::updateForming()
{
    if (m_model.isEmpty() || m_bars.size() == 0)
        return false;
    const FormingBar &forming = m_chart->formingBar();
    if (forming.index() != qint64(m_bars.keys.last()))
        return false;
    m_bars.setLast(forming.open(), forming.high(), forming.low(), forming.close());
    m_model.updateForming(bars());
    for (const Drawing &d : qAsConst(m_drawings)) {
        const IndicatorInstances::Instance *instance = m_model.find(d.id);
        if (!instance || !instance->hasForming)
            continue;
        // Drop the points the forming bar had, put the new ones: the completed ones stay.
        for (int k = 0; k < d.graphs.size() && k < instance->lines.size(); ++k) {
            QCPGraphDataContainer &data = *d.graphs.at(k)->data();
            const InstanceLine &line = instance->lines.at(k);
            // With no completed points the cut is at -1e300, so every point goes. Example:
            // completed keys ending at 498 and a forming point at 499: the point at 499 is removed
            // and the new forming point at 499 is added.
            const double after = line.keys.isEmpty() ? -1e300 : line.keys.last();
            // Keeps the point at `after` itself, the last completed one.
            data.removeAfter(after);
            if (k < instance->forming.size()) {
                const InstanceLine &more = instance->forming.at(k);
                for (int j = 0; j < more.keys.size(); ++j)
                    data.add(QCPGraphData(more.keys.at(j), more.values.at(j)));
            }
        }
    }
    return true;
}

// Graphs beyond the instance's current line count are emptied rather than removed; the others get
// the completed points plus the forming ones when the model has them for that line.
void ChartIndicatorInstances::push(const Drawing &d)
{
    const IndicatorInstances::Instance *instance = m_model.find(d.id);
    if (!instance)
        return;
    for (int k = 0; k < d.graphs.size(); ++k) {
        if (k >= instance->lines.size()) {
            d.graphs.at(k)->data()->clear();
            continue;
        }
        setPoints(d.graphs.at(k), instance->lines.at(k),
                  k < instance->forming.size() ? &instance->forming.at(k) : nullptr);
    }
}

// Drawing ---------------------------------------------------------------------------

ChartIndicatorInstances::Drawing *ChartIndicatorInstances::drawing(int id)
{
    // Linear search by instance id; null when no drawing has it.
    for (Drawing &d : m_drawings) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

const ChartIndicatorInstances::Drawing *ChartIndicatorInstances::drawing(int id) const
{
    for (const Drawing &d : m_drawings) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

// Kinds with their own pane get a new axis rect with a title and draw on its bottom and right
// axes; the others draw on the chart's xAxis and yAxis2. One graph is made per line name, each
// styled after the catalog entry of the fixed indicator when the kind is one. The steps run in
// this order because levels, drawn lines and visibility all need the pane and the graphs, and the
// drawing is appended to m_drawings only when complete.
void ChartIndicatorInstances::build(const IndicatorInstances::Instance &instance)
{
    Drawing d;
    d.id = instance.id;
    QCPAxis *keyAxis = m_chart->xAxis;
    QCPAxis *valueAxis = m_chart->yAxis2;
    if (IndicatorParameters::ownPane(instance.kind)) {
        d.pane = IndicatorPane::make(m_chart, m_margins);
        keyAxis = d.pane->axis(QCPAxis::atBottom);
        valueAxis = d.pane->axis(QCPAxis::atRight);
        d.title = IndicatorPane::makeTitle(m_chart, d.pane,
                                           IndicatorParameters::label(instance.kind, instance.parameters));
    }
    const QStringList names = IndicatorParameters::lineNames(instance.kind);
    const bool arrows = instance.kind == QLatin1String("Fractals");
    // A fixed kind is drawn as its fixed indicator is: bars, discs, impulses.
    IndicatorId fixed;
    const bool isFixed = IndicatorCatalog::fromMenuText(instance.kind, &fixed);
    for (int k = 0; k < names.size(); ++k) {
        auto *graph = new QCPGraph(keyAxis, valueAxis);
        // A line with no name is listed under the kind itself.
        graph->setName(names.at(k).isEmpty() ? instance.kind : names.at(k));
        IndicatorStyle style = IndicatorStyle::Line;
        // Lines past the catalog's list, and every line of a kind that is not fixed, are drawn as
        // plain lines.
        if (isFixed && k < IndicatorCatalog::info(fixed).lines.size())
            style = IndicatorCatalog::info(fixed).lines.at(k).style;
        if (arrows || style == IndicatorStyle::Discs)
            graph->setLineStyle(QCPGraph::lsNone);
        else if (style == IndicatorStyle::Bars || style == IndicatorStyle::ImpulsesWithDiscs)
            graph->setLineStyle(QCPGraph::lsImpulse);
        d.graphs.append(graph);
        d.drawn.append(style != IndicatorStyle::NotDrawn);
    }
    applyPens(d, instance);
    if (d.pane) {
        QList<QCPAbstractPlottable *> fit;
        for (int k = 0; k < d.graphs.size(); ++k) {
            if (d.drawn.at(k))
                fit.append(d.graphs.at(k));
        }
        // Only lines that are drawn are handed to the chart for fitting the pane's value range, so
        // hidden lines do not stretch it.
        m_chart->registerPane(d.pane, fit);
        m_chart->setPaneShown(d.pane, true);
    }
    placeLevels(d, instance);
    placeObjects(d, instance);
    applyShown(d);
    colourAxes(d);
    m_drawings.append(d);
}

// Pens pair with graphs by index; a graph with no pen given keeps its current pen. A colour equal
// to the kind's default for that line goes through ChartColour::legible against the background,
// any other colour is used as given. Fractals get triangles of size 8, up for the first line and
// down for the others.
void ChartIndicatorInstances::applyPens(Drawing &d, const IndicatorInstances::Instance &instance)
{
    const bool arrows = instance.kind == QLatin1String("Fractals");
    IndicatorId fixed;
    const bool isFixed = IndicatorCatalog::fromMenuText(instance.kind, &fixed);
    const QVector<IndicatorPen> defaults = IndicatorParameters::defaultPens(instance.kind);
    for (int k = 0; k < d.graphs.size() && k < instance.pens.size(); ++k) {
        const IndicatorPen &given = instance.pens.at(k);
        // A colour the trader chose is drawn as chosen; a default one is kept
        // legible on the background, as the fixed indicators' are.
        QColor colour = QColor::fromRgb(given.colour);
        if (k < defaults.size() && given.colour == defaults.at(k).colour)
            colour = ChartColour::legible(colour, m_background);
        QPen pen(colour, given.width);
        pen.setStyle(given.style == IndicatorPen::Dash  ? Qt::DashLine
                     : given.style == IndicatorPen::Dot ? Qt::DotLine
                                                        : Qt::SolidLine);
        QCPGraph *graph = d.graphs.at(k);
        graph->setPen(pen);
        if (arrows) {
            graph->setScatterStyle(
                QCPScatterStyle(k == 0 ? QCPScatterStyle::ssTriangle : QCPScatterStyle::ssTriangleInverted,
                                colour, colour, 8));
        } else if (isFixed && k < IndicatorCatalog::info(fixed).lines.size()) {
            const IndicatorLineInfo &line = IndicatorCatalog::info(fixed).lines.at(k);
            if (line.style == IndicatorStyle::Discs || line.style == IndicatorStyle::ImpulsesWithDiscs)
                graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, line.discSize));
        }
    }
    // Ichimoku's cloud: filled between the two senkou lines, in the first one's colour.
    if (instance.kind == QLatin1String("Ichimoku Kinko Hyo") && d.graphs.size() >= 4 &&
        instance.pens.size() >= 3) {
        QColor fill = QColor::fromRgb(instance.pens.at(2).colour);
        fill.setAlpha(50);
        d.graphs.at(2)->setBrush(fill);
        d.graphs.at(2)->setChannelFillGraph(d.graphs.at(3));
    }
}

void ChartIndicatorInstances::fit(const Drawing &d)
{
    // The chart fits a pane's values as it shows it, and as time scrolls: new
    // points in a pane already shown need it once more.
    if (d.pane && d.shown)
        m_chart->setPaneShown(d.pane, true);
}

// A line marked not drawn stays hidden even when the instance is shown; value(k, true) treats a
// missing flag as drawn. The pane is shown or hidden with its instance.
void ChartIndicatorInstances::applyShown(Drawing &d)
{
    for (int k = 0; k < d.graphs.size(); ++k)
        d.graphs.at(k)->setVisible(d.shown && d.drawn.value(k, true));
    for (QCPItemStraightLine *line : qAsConst(d.levels))
        line->setVisible(d.shown);
    for (QCPAbstractItem *item : qAsConst(d.objects))
        item->setVisible(d.shown);
    if (d.title)
        d.title->setVisible(d.shown);
    if (d.pane)
        m_chart->setPaneShown(d.pane, d.shown);
}

// Nothing happens for an unknown id or an unchanged state; no changed signal is emitted either
// way.
void ChartIndicatorInstances::setShown(int id, bool shown)
{
    Drawing *d = drawing(id);
    if (!d || d->shown == shown)
        return;
    d->shown = shown;
    applyShown(*d);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

bool ChartIndicatorInstances::isShown(int id) const
{
    const Drawing *d = drawing(id);
    return d && d->shown;
}

// The first instance, in the model's order, of that kind marked as tuning the fixed indicator; 0
// when none is.
int ChartIndicatorInstances::tuningOf(const QString &kind) const
{
    for (int id : m_model.ids()) {
        const IndicatorInstances::Instance *instance = m_model.find(id);
        if (instance->tunesFixed && instance->kind == kind)
            return id;
    }
    return 0;
}

// Each channel is the mean of axis and background: an axis of 0.8 grey on a black background gives
// 0.4 grey, which readableOn then adjusts against the background.
QPen ChartIndicatorInstances::levelPen() const
{
    // Dashed, halfway between the axis and the background: told apart from the dotted,
    // faint grid, and quieter than the indicator's own line.
    const QColor mid = QColor::fromRgbF((m_axis.redF() + m_background.redF()) / 2,
                                        (m_axis.greenF() + m_background.greenF()) / 2,
                                        (m_axis.blueF() + m_background.blueF()) / 2);
    QPen pen(ChartColour::readableOn(mid, m_background, 3.0));
    pen.setStyle(Qt::DashLine);
    return pen;
}

// Old level lines are removed first, so modify can rebuild them after the parameters change. Each
// level is a straight line through keys 0 and 1 at the same value, so it spans the whole pane
// whatever keys are shown; it cannot be selected and carries paneLevelProperty for the chart.
void ChartIndicatorInstances::placeLevels(Drawing &d, const IndicatorInstances::Instance &instance)
{
    for (QCPItemStraightLine *line : qAsConst(d.levels))
        m_chart->removeItem(line);
    d.levels.clear();
    if (!d.pane)
        return;
    QCPAxis *keyAxis = d.pane->axis(QCPAxis::atBottom);
    QCPAxis *valueAxis = d.pane->axis(QCPAxis::atRight);
    for (double level : IndicatorParameters::levels(instance.parameters)) {
        auto *line = new QCPItemStraightLine(m_chart);
        line->setLayer(QStringLiteral("axes"));
        line->setClipAxisRect(d.pane);
        line->point1->setAxes(keyAxis, valueAxis);
        line->point2->setAxes(keyAxis, valueAxis);
        line->point1->setCoords(0, level);
        line->point2->setCoords(1, level);
        line->setPen(levelPen());
        line->setSelectable(false);
        line->setProperty(SymbolChartWidget::paneLevelProperty, true);
        d.levels.append(line);
    }
}

void ChartIndicatorInstances::removeObjects(Drawing &d)
{
    for (QCPAbstractItem *item : qAsConst(d.objects))
        m_chart->removeItem(item);
    d.objects.clear();
}

// Rebuilds every drawn line of the instance from the model. A horizontal line only needs its first
// point's y. A segment's point x goes through the chart's timeline keyAt to a key on the bars
// shown, which is why recompute places them again when the bars change. A missing point reads as
// (0, 0) through value.
void ChartIndicatorInstances::placeObjects(Drawing &d, const IndicatorInstances::Instance &instance)
{
    removeObjects(d);
    if (!d.pane)
        return;
    QCPAxis *keyAxis = d.pane->axis(QCPAxis::atBottom);
    QCPAxis *valueAxis = d.pane->axis(QCPAxis::atRight);
    const QPen pen(ChartColour::legible(m_trend, m_background), 1);
    const BarTimeline &timeline = m_chart->timeline();
    for (const IndicatorInstances::PaneObject &object : instance.objects) {
        QCPItemPosition *a = nullptr;
        QCPItemPosition *b = nullptr;
        if (object.kind == IndicatorInstances::PaneObject::Horizontal) {
            auto *line = new QCPItemStraightLine(m_chart);
            line->setPen(pen);
            a = line->point1;
            b = line->point2;
            d.objects.append(line);
        } else {
            auto *line = new QCPItemLine(m_chart);
            line->setPen(pen);
            a = line->start;
            b = line->end;
            d.objects.append(line);
        }
        d.objects.last()->setLayer(QStringLiteral("axes"));
        d.objects.last()->setClipAxisRect(d.pane);
        d.objects.last()->setSelectable(false);
        d.objects.last()->setVisible(d.shown);
        QPen selected = pen;
        selected.setWidth(3);
        if (auto *line = dynamic_cast<QCPItemStraightLine *>(d.objects.last()))
            line->setSelectedPen(selected);
        else if (auto *segment = dynamic_cast<QCPItemLine *>(d.objects.last()))
            segment->setSelectedPen(selected);
        // d.objects.size() - 1 is the index of the line just appended, which equals its index in
        // instance.objects, so a selection survives the rebuild.
        d.objects.last()->setSelected(d.id == m_selectedId && d.objects.size() - 1 == m_selectedIndex);
        a->setAxes(keyAxis, valueAxis);
        b->setAxes(keyAxis, valueAxis);
        if (object.kind == IndicatorInstances::PaneObject::Horizontal) {
            const double y = object.points.value(0).y();
            a->setCoords(0, y);
            b->setCoords(1, y);
        } else {
            a->setCoords(timeline.keyAt(object.points.value(0).x()), object.points.value(0).y());
            b->setCoords(timeline.keyAt(object.points.value(1).x()), object.points.value(1).y());
        }
    }
}

// A copy of the instance's drawn lines; empty for an unknown id.
QVector<IndicatorInstances::PaneObject> ChartIndicatorInstances::objects(int id) const
{
    const IndicatorInstances::Instance *instance = m_model.find(id);
    return instance ? instance->objects : QVector<IndicatorInstances::PaneObject>();
}

// Fails for an unknown id, an instance without a pane, or lines the model refuses.
bool ChartIndicatorInstances::setObjects(int id, const QVector<IndicatorInstances::PaneObject> &objects)
{
    Drawing *d = drawing(id);
    if (!d || !d->pane || !m_model.setObjects(id, objects))
        return false;
    // Indices change with the lines: the selection would land on another one.
    if (m_selectedId == id) {
        m_selectedId = 0;
        m_selectedIndex = -1;
    }
    placeObjects(*d, *m_model.find(id));
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    emit changed();
    return true;
}

QList<QCPAbstractItem *> ChartIndicatorInstances::objectItems(int id) const
{
    const Drawing *d = drawing(id);
    return d ? d->objects : QList<QCPAbstractItem *>();
}

// Only shown panes that contain pos are searched, and in each the last drawn line is tried first.
// Returns the instance id and, through index, the line's position; returns 0 and leaves index
// untouched when nothing is within nearPixels.
int ChartIndicatorInstances::objectAt(const QPoint &pos, int *index) const
{
    for (const Drawing &d : m_drawings) {
        if (!d.pane || !d.shown || !d.pane->rect().contains(pos))
            continue;
        for (int j = d.objects.size() - 1; j >= 0; --j) {
            const double distance = d.objects.at(j)->selectTest(pos, false);
            if (distance >= 0 && distance <= nearPixels) {
                if (index)
                    *index = j;
                return d.id;
            }
        }
    }
    return 0;
}

// Id 0 clears the selection and forces the index to -1. Every drawn line in every pane is marked
// again, so the previous selection loses its wide pen.
void ChartIndicatorInstances::selectObject(int id, int index)
{
    if (id == m_selectedId && index == m_selectedIndex)
        return;
    m_selectedId = id;
    m_selectedIndex = id ? index : -1;
    for (const Drawing &d : qAsConst(m_drawings)) {
        for (int j = 0; j < d.objects.size(); ++j)
            d.objects.at(j)->setSelected(d.id == m_selectedId && j == m_selectedIndex);
    }
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

// Returns 0 when the selected instance is gone or its index no longer falls inside its lines.
int ChartIndicatorInstances::selectedObject(int *index) const
{
    const Drawing *d = drawing(m_selectedId);
    if (!d || m_selectedIndex < 0 || m_selectedIndex >= d->objects.size())
        return 0;
    if (index)
        *index = m_selectedIndex;
    return m_selectedId;
}

// The first shown instance whose visible pane contains pos; 0 when none.
int ChartIndicatorInstances::paneAt(const QPoint &pos) const
{
    for (const Drawing &d : m_drawings) {
        if (d.pane && d.shown && d.pane->visible() && d.pane->rect().contains(pos))
            return d.id;
    }
    return 0;
}

// Drawn lines, levels, title and graphs are removed from the chart before their pane is deleted.
// d.pane is set to null so a second destroy deletes nothing.
void ChartIndicatorInstances::destroy(Drawing &d)
{
    removeObjects(d);
    for (QCPItemStraightLine *line : qAsConst(d.levels))
        m_chart->removeItem(line);
    if (d.title)
        m_chart->removeItem(d.title.data());
    for (QCPGraph *graph : qAsConst(d.graphs))
        m_chart->removePlottable(graph);
    d.levels.clear();
    d.graphs.clear();
    if (d.pane) {
        m_chart->setPaneShown(d.pane, false);
        delete d.pane;
        d.pane = nullptr;
    }
}

QCPAxisRect *ChartIndicatorInstances::pane(int id) const
{
    const Drawing *d = drawing(id);
    return d ? d->pane : nullptr;
}

QList<QCPGraph *> ChartIndicatorInstances::graphs(int id) const
{
    const Drawing *d = drawing(id);
    return d ? d->graphs : QList<QCPGraph *>();
}

QList<QCPItemStraightLine *> ChartIndicatorInstances::levelLines(int id) const
{
    const Drawing *d = drawing(id);
    return d ? d->levels : QList<QCPItemStraightLine *>();
}

// The first instance with a visible graph, inside the graph's axis rect, within nearPixels of pos;
// 0 when none.
int ChartIndicatorInstances::instanceAt(const QPoint &pos) const
{
    for (const Drawing &d : m_drawings) {
        for (QCPGraph *graph : d.graphs) {
            if (graph->realVisibility() && graph->keyAxis()->axisRect()->rect().contains(pos) &&
                graph->selectTest(pos, false) >= 0 && graph->selectTest(pos, false) <= nearPixels)
                return d.id;
        }
    }
    return 0;
}

// Looks up the first point at or after the pointer's key minus 0.5, which picks the nearest whole
// key: a pointer at key 41.7 searches from 41.2 and finds 42, one at 41.3 finds 41. The value is
// written with five decimals; an empty string means no graph is near.
QString ChartIndicatorInstances::tooltipAt(const QPoint &pos) const
{
    for (const Drawing &d : m_drawings) {
        const IndicatorInstances::Instance *instance = m_model.find(d.id);
        for (QCPGraph *graph : d.graphs) {
            if (!instance || !graph->realVisibility() || !graph->keyAxis()->axisRect()->rect().contains(pos))
                continue;
            const double distance = graph->selectTest(pos, false);
            if (distance < 0 || distance > nearPixels)
                continue;
            const double key = graph->keyAxis()->pixelToCoord(pos.x());
            const auto it = graph->data()->findBegin(key - 0.5, false);
            if (it == graph->data()->constEnd())
                continue;
            return QStringLiteral("%1: %2").arg(
                IndicatorParameters::label(instance->kind, instance->parameters),
                QString::number(it->value, 'f', 5));
        }
    }
    return QString();
}

// A list shorter than ChartColour::Count is ignored. Drawn pane lines are rebuilt as well, because
// their pen comes from the trend colour and the background. There is no replot here.
void ChartIndicatorInstances::applyColours(const QList<QColor> &colours)
{
    if (colours.size() < ChartColour::Count)
        return;
    m_background = colours.at(ChartColour::Background);
    m_axis = colours.at(ChartColour::Axis);
    m_grid = colours.at(ChartColour::Grid);
    m_trend = colours.at(ChartColour::TrendLine);
    for (Drawing &d : m_drawings) {
        colourAxes(d);
        for (QCPItemStraightLine *line : qAsConst(d.levels))
            line->setPen(levelPen());
        if (const IndicatorInstances::Instance *instance = m_model.find(d.id)) {
            applyPens(d, *instance);
            placeObjects(d, *instance);
        }
    }
}

// Only own panes are coloured: the right axis's ticks and base line in the axis colour, its labels
// readable on the background, its grid in the grid colour, and the top axis base line in the grid
// colour.
void ChartIndicatorInstances::colourAxes(Drawing &d)
{
    if (!d.pane)
        return;
    QCPAxis *right = d.pane->axis(QCPAxis::atRight);
    const QColor text = ChartColour::readableOn(m_axis, m_background);
    right->setTickPen(QPen(m_axis));
    right->setTickLabelColor(text);
    right->setBasePen(QPen(m_axis));
    QPen gridPen = right->grid()->pen();
    gridPen.setColor(m_grid);
    right->grid()->setPen(gridPen);
    d.pane->axis(QCPAxis::atTop)->setBasePen(QPen(m_grid));
    if (d.title)
        d.title->setColor(text);
}

// Each pane title is written again from its instance's label.
void ChartIndicatorInstances::retranslate()
{
    for (const Drawing &d : qAsConst(m_drawings)) {
        const IndicatorInstances::Instance *instance = m_model.find(d.id);
        if (d.title && instance)
            d.title->setText(IndicatorParameters::label(instance->kind, instance->parameters));
    }
}
