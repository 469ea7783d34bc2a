#include "chart/ChartIndicatorInstances.h"

#include "chart/ChartColour.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/IndicatorParameters.h"

#include <qcustomplot.h>

#include <cmath>

namespace {
constexpr int paneMaximumHeight = 100;
constexpr int paneMinimumHeight = 30;
constexpr int nearPixels = 5;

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

int ChartIndicatorInstances::add(const QString &kind, const QVariantMap &parameters)
{
    m_error.clear();
    const int id = m_model.add(kind, parameters, m_chart->barSeries().size(), &m_error);
    if (id == 0)
        return 0;
    build(*m_model.find(id));
    refreshBars();
    m_model.recomputeOne(id, bars());
    push(*drawing(id));
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    emit changed();
    return id;
}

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

bool ChartIndicatorInstances::modify(int id, const QVariantMap &parameters)
{
    m_error.clear();
    Drawing *d = drawing(id);
    if (!d || !m_model.modify(id, parameters, m_chart->barSeries().size(), &m_error))
        return false;
    const IndicatorInstances::Instance &instance = *m_model.find(id);
    placeLevels(*d, instance);
    if (d->title)
        d->title->setText(IndicatorParameters::label(instance.kind, instance.parameters));
    refreshBars();
    m_model.recomputeOne(id, bars());
    push(*d);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    emit changed();
    return true;
}

void ChartIndicatorInstances::clear()
{
    for (Drawing &d : m_drawings)
        destroy(d);
    m_drawings.clear();
    m_model.clear();
}

int ChartIndicatorInstances::fromVariant(const QVariant &value)
{
    clear();
    int refused = 0;
    m_model.fromVariant(value, &refused);
    for (int id : m_model.ids())
        build(*m_model.find(id));
    recompute();
    emit changed();
    return refused;
}

void ChartIndicatorInstances::refreshBars()
{
    // Shares the chart's arrays until the first tick writes the forming bar.
    m_bars = m_chart->barSeries();
    const FormingBar &forming = m_chart->formingBar();
    if (m_bars.size() > 0 && forming.index() == qint64(m_bars.keys.last()))
        m_bars.setLast(forming.open(), forming.high(), forming.low(), forming.close());
}

IndicatorBars ChartIndicatorInstances::bars()
{
    return IndicatorBars::of(m_bars.keys, m_bars.opens, m_bars.highs, m_bars.lows, m_bars.closes);
}

void ChartIndicatorInstances::recompute()
{
    if (m_model.isEmpty())
        return;
    refreshBars();
    m_model.recompute(bars());
    for (const Drawing &d : qAsConst(m_drawings))
        push(d);
}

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

QCPAxisRect *ChartIndicatorInstances::makePane()
{
    auto *pane = new QCPAxisRect(m_chart, true);
    pane->setLayer(QStringLiteral("background"));
    pane->setAutoMargins(QCP::msLeft | QCP::msTop | QCP::msBottom);
    pane->setMargins(QMargins(0, 0, m_chart->axisRect()->margins().right(), 0));
    pane->setMarginGroup(QCP::msLeft, m_margins);
    pane->setMinimumMargins(QMargins(0, 0, 0, 2));
    pane->setMaximumSize(QWIDGETSIZE_MAX, paneMaximumHeight);
    pane->setMinimumSize(0, paneMinimumHeight);
    for (QCPAxis *axis : pane->axes()) {
        axis->setLayer(QStringLiteral("axes"));
        axis->grid()->setLayer(QStringLiteral("grid"));
        axis->setVisible(false);
        axis->grid()->setVisible(false);
    }
    QCPAxis *right = pane->axis(QCPAxis::atRight);
    right->setVisible(true);
    right->setSubTicks(false);
    right->grid()->setVisible(true);
    right->setTickLabelFont(m_chart->yAxis2->tickLabelFont());
    right->ticker()->setTickCount(3);
    QCPAxis *top = pane->axis(QCPAxis::atTop);
    top->setVisible(true);
    top->setTicks(false);
    top->setTickLabels(false);
    QCPAxis *bottom = pane->axis(QCPAxis::atBottom);
    bottom->setRange(m_chart->xAxis->range());
    pane->setRangeDrag(Qt::Horizontal);
    pane->setRangeDragAxes(bottom, nullptr);
    pane->setRangeZoom(Qt::Horizontal);
    pane->setRangeZoomAxes(bottom, nullptr);
    return pane;
}

void ChartIndicatorInstances::build(const IndicatorInstances::Instance &instance)
{
    Drawing d;
    d.id = instance.id;
    QCPAxis *keyAxis = m_chart->xAxis;
    QCPAxis *valueAxis = m_chart->yAxis2;
    if (IndicatorParameters::ownPane(instance.kind)) {
        d.pane = makePane();
        keyAxis = d.pane->axis(QCPAxis::atBottom);
        valueAxis = d.pane->axis(QCPAxis::atRight);
        auto *title = new QCPItemText(m_chart);
        title->setLayer(QStringLiteral("axes"));
        title->setClipAxisRect(d.pane);
        title->position->setType(QCPItemPosition::ptAxisRectRatio);
        title->position->setAxisRect(d.pane);
        title->position->setCoords(0, 0);
        title->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        title->setPadding(QMargins(4, 2, 4, 2));
        title->setFont(m_chart->yAxis2->tickLabelFont());
        title->setText(IndicatorParameters::label(instance.kind, instance.parameters));
        d.title = title;
    }
    const QStringList names = IndicatorParameters::lineNames(instance.kind);
    const bool arrows = instance.kind == QLatin1String("Fractals");
    for (int k = 0; k < names.size(); ++k) {
        auto *graph = new QCPGraph(keyAxis, valueAxis);
        graph->setName(names.at(k));
        const QColor colour = QColor::fromRgb(IndicatorParameters::lineColour(instance.kind, k));
        graph->setPen(QPen(colour, 1));
        if (arrows) {
            graph->setLineStyle(QCPGraph::lsNone);
            graph->setScatterStyle(
                QCPScatterStyle(k == 0 ? QCPScatterStyle::ssTriangle : QCPScatterStyle::ssTriangleInverted,
                                colour, colour, 8));
        }
        d.graphs.append(graph);
    }
    // Ichimoku's cloud: filled between the two senkou lines.
    if (instance.kind == QLatin1String("Ichimoku Kinko Hyo") && d.graphs.size() >= 4) {
        QColor fill = QColor::fromRgb(IndicatorParameters::lineColour(instance.kind, 2));
        fill.setAlpha(50);
        d.graphs.at(2)->setBrush(fill);
        d.graphs.at(2)->setChannelFillGraph(d.graphs.at(3));
    }
    if (d.pane) {
        QList<QCPAbstractPlottable *> fit;
        for (QCPGraph *g : d.graphs)
            fit.append(g);
        m_chart->registerPane(d.pane, fit);
        m_chart->setPaneShown(d.pane, true);
    }
    placeLevels(d, instance);
    m_drawings.append(d);
}

void ChartIndicatorInstances::placeLevels(Drawing &d, const IndicatorInstances::Instance &instance)
{
    for (QCPItemStraightLine *line : qAsConst(d.levels))
        m_chart->removeItem(line);
    d.levels.clear();
    if (!d.pane)
        return;
    QCPAxis *keyAxis = d.pane->axis(QCPAxis::atBottom);
    QCPAxis *valueAxis = d.pane->axis(QCPAxis::atRight);
    QPen pen(QColor(0x80, 0x80, 0x80));
    pen.setStyle(Qt::DotLine);
    for (double level : IndicatorParameters::levels(instance.parameters)) {
        auto *line = new QCPItemStraightLine(m_chart);
        line->setLayer(QStringLiteral("axes"));
        line->setClipAxisRect(d.pane);
        line->point1->setAxes(keyAxis, valueAxis);
        line->point2->setAxes(keyAxis, valueAxis);
        line->point1->setCoords(0, level);
        line->point2->setCoords(1, level);
        line->setPen(pen);
        line->setSelectable(false);
        d.levels.append(line);
    }
}

void ChartIndicatorInstances::destroy(Drawing &d)
{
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

int ChartIndicatorInstances::instanceAt(const QPoint &pos) const
{
    for (const Drawing &d : m_drawings) {
        for (QCPGraph *graph : d.graphs) {
            if (graph->keyAxis()->axisRect()->rect().contains(pos) && graph->selectTest(pos, false) >= 0 &&
                graph->selectTest(pos, false) <= nearPixels)
                return d.id;
        }
    }
    return 0;
}

QString ChartIndicatorInstances::tooltipAt(const QPoint &pos) const
{
    for (const Drawing &d : m_drawings) {
        const IndicatorInstances::Instance *instance = m_model.find(d.id);
        for (QCPGraph *graph : d.graphs) {
            if (!instance || !graph->keyAxis()->axisRect()->rect().contains(pos))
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

void ChartIndicatorInstances::applyColours(const QList<QColor> &colours)
{
    if (colours.size() < ChartColour::Count)
        return;
    const QColor axis = colours.at(ChartColour::Axis);
    const QColor text = ChartColour::readableOn(axis, colours.at(ChartColour::Background));
    for (const Drawing &d : qAsConst(m_drawings)) {
        if (!d.pane)
            continue;
        QCPAxis *right = d.pane->axis(QCPAxis::atRight);
        right->setTickPen(QPen(axis));
        right->setTickLabelColor(text);
        right->setBasePen(QPen(axis));
        if (d.title)
            d.title->setColor(text);
    }
}

void ChartIndicatorInstances::retranslate()
{
    for (const Drawing &d : qAsConst(m_drawings)) {
        const IndicatorInstances::Instance *instance = m_model.find(d.id);
        if (d.title && instance)
            d.title->setText(IndicatorParameters::label(instance->kind, instance->parameters));
    }
}
