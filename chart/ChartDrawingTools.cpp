/*
 * Runs the chart's drawing tools. Presses, drags and releases become lines, segments, shapes and
 * labels on the price axis rect, filed in m_objects by timeframe set and id, each with its look. A
 * drawing starts in mousePress, follows the pointer in mouseMove and ends in mouseRelease, and
 * m_gesture, m_currentItem and m_pending carry the state between these calls; finishCreation turns
 * the finished drawing into one undo step. Objects on every timeframe are carried between bar
 * timelines by time, through placeAllOn and the toTimes and toKeys conversions. Lines in tuned
 * indicator panes go through ChartIndicatorInstances instead.
 */
#include "chart/ChartDrawingTools.h"

#include "chart/AxisTag.h"
#include "chart/BarTimeline.h"
#include "chart/ChartColour.h"
#include "chart/ChartIndicatorInstances.h"
#include "chart/ChartIndicators.h"
#include "chart/ChartObjectDialog.h"
#include "chart/DrawingItems.h"
#include "chart/DrawingRules.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"

#include <QKeyEvent>
#include <QSettings>
#include <QToolTip>
#include <QUndoStack>

#include <cmath>

namespace {

// Built from the program's organisation and application names, so every chart reads and writes the
// same per-symbol counter key.
QSettings counterStore()
{
    return QSettings(AccountPaths::organisationName(), AccountPaths::applicationName());
}

// Black or white, whichever reads better on the fill.
QColor textOn(const QColor &fill)
{
    return ChartColour::contrastRatio(Qt::black, fill) > ChartColour::contrastRatio(Qt::white, fill)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}

// Backgrounds above 0.55 HSL lightness count as light when choosing the black or white fallback
// and the Fibonacci base colour.
bool isLight(const QColor &colour)
{
    return colour.lightnessF() > 0.55;
}

void setPoint(QCPItemPosition *position, double x, double y)
{
    position->setCoords(x, y);
}

// The gesture of a drag in cursor mode, apart from every drawing mode.
constexpr int editGesture = 1000;
// Only this many steps stay on the undo stack; older ones drop off.
constexpr int undoSteps = 50;
// A price of the bar under the pointer snaps only when it is within this many pixels of the
// pointer.
constexpr double magnetPixels = 10;

// The modes that make a new object on a press; cursor mode, crosshair mode and any other mode give
// false.
bool isDrawingMode(int mode)
{
    switch (mode) {
    case SymbolChartWidget::HorizontalLineMode:
    case SymbolChartWidget::VerticalLineMode:
    case SymbolChartWidget::TrendLineMode:
    case SymbolChartWidget::FibonacciMode:
    case SymbolChartWidget::RayMode:
    case SymbolChartWidget::ChannelMode:
    case SymbolChartWidget::RectangleMode:
    case SymbolChartWidget::TextMode:
    case SymbolChartWidget::FiboExtensionMode:
        return true;
    default:
        return false;
    }
}

// Drawn objects sit on a buffered layer of their own above the bars, so a
// drag redraws them alone.
QCPLayer *layerOf(QCustomPlot *plot, const QString &name, const QString &neighbour,
                  QCustomPlot::LayerInsertMode where)
{
    // An existing layer is reused, so each named layer is made once per plot.
    if (QCPLayer *layer = plot->layer(name))
        return layer;
    // Null when the layer cannot be added next to the neighbour.
    if (!plot->addLayer(name, plot->layer(neighbour), where))
        return nullptr;
    QCPLayer *layer = plot->layer(name);
    // Buffered, so the layer keeps its own paint buffer and can be replotted alone, as editMove
    // does.
    layer->setMode(QCPLayer::lmBuffered);
    return layer;
}

QCPLayer *drawingsLayer(QCustomPlot *plot)
{
    return layerOf(plot, QStringLiteral("drawings"), QStringLiteral("main"), QCustomPlot::limAbove);
}

// Price tags of lines go under the overlay, where the live price tag stays on top of them.
QCPLayer *tagsLayer(QCustomPlot *plot)
{
    return layerOf(plot, QStringLiteral("drawingTags"), QStringLiteral("overlay"), QCustomPlot::limBelow);
}

// The plot coordinates of every position in the item's own order, the form DrawingShape keeps.
QVector<QPointF> pointsOf(const QCPAbstractItem *item)
{
    QVector<QPointF> points;
    for (QCPItemPosition *position : item->positions())
        points.append(position->coords());
    return points;
}

} // namespace

// The counter key holds the symbol, so all charts of one symbol draw their ids from one sequence.
ChartDrawingTools::ChartDrawingTools(SymbolChartWidget *chart)
    : m_chart(chart), m_counterKey(QStringLiteral("%1_objects").arg(chart->symbol()))
{
    // A negative or missing stored value starts the counter at 0.
    m_counter = qMax(0, counterStore().value(m_counterKey, 0).toInt());
    m_shownPeriod = chart->period();
    m_background = chart->chartColours().value(ChartColour::Background, QColor(Qt::black));
    m_undo = std::make_unique<QUndoStack>();
    m_undo->setUndoLimit(undoSteps);
}

ChartDrawingTools::~ChartDrawingTools()
{
    // An open properties dialog is disconnected first, so its accepted signal cannot reach this
    // object while it is being destroyed.
    if (m_dialog)
        m_dialog->disconnect();
    // Handles are chart items and are removed from the chart here.
    clearHandles();
}

QPointF ChartDrawingTools::plotValue(const QPoint &pos) const
{
    // x on the bar axis, y on the right price axis (yAxis2), the two axes every drawing is placed
    // on.
    return QPointF(m_chart->xAxis->pixelToCoord(pos.x()), m_chart->yAxis2->pixelToCoord(pos.y()));
}

// Ids ---------------------------------------------------------------------------

int ChartDrawingTools::takeIds(int count)
{
    // Another chart of the symbol may have taken ids since: start after the larger count.
    QSettings store = counterStore();
    m_counter = qMax(m_counter, store.value(m_counterKey, 0).toInt());
    // Example: 7 here and 9 stored, count 1: the counter becomes 9, then 10, the first id returned
    // is 10, and 10 is written back.
    const int first = m_counter + 1;
    m_counter += count;
    // Written at once, so the next chart of the symbol starts past these ids.
    store.setValue(m_counterKey, m_counter);
    return first;
}

void ChartDrawingTools::raiseCounter(int id)
{
    // Raised in memory only; storeCounter writes it out.
    if (id > m_counter)
        m_counter = id;
}

void ChartDrawingTools::storeCounter()
{
    QSettings store = counterStore();
    const int stored = store.value(m_counterKey, 0).toInt();
    m_counter = qMax(m_counter, stored);
    // Written only when it grew: every chart that closes stores it, and each write syncs the file.
    if (!store.contains(m_counterKey) || stored != m_counter)
        store.setValue(m_counterKey, m_counter);
}

// An id counts as used in any set, not only the shown ones.
bool ChartDrawingTools::idInUse(int id) const
{
    for (const auto &byId : m_objects) {
        if (byId.contains(id))
            return true;
    }
    return false;
}

void ChartDrawingTools::add(int id, QCPAbstractItem *item, const QString &name, int set)
{
    ObjectLook look;
    look.allTimeframes = set == allTimeframes;
    // Its id also joins m_knownIds of that set.
    m_objects[set].insert(id, Entry{item, name, look});
    m_knownIds[set].insert(id);
}

int ChartDrawingTools::setOf(int id) const
{
    // The first set holding the id, in ascending set order; -1 when none does.
    for (auto bySet = m_objects.cbegin(); bySet != m_objects.cend(); ++bySet) {
        if (bySet->contains(id))
            return bySet.key();
    }
    return -1;
}

const BarTimeline &ChartDrawingTools::allTimeline() const
{
    // Shown bars are the ones every timeframe's objects sit on; between two
    // timeframes, with none shown, they stay on the last ones.
    return m_chart->timeline().isEmpty() ? m_allOn : m_chart->timeline();
}

void ChartDrawingTools::showHint(const char *hint)
{
    // The untranslated text is kept, so clearHint can match the translated notice and retranslate
    // can show it again.
    m_hint = hint;
    if (OneClickTradingButtons *panel = m_chart->oneClickPanel())
        panel->showNotice(tr(hint));
}

void ChartDrawingTools::clearHint()
{
    if (!m_hint)
        return;
    // Only a notice still showing this hint's translation is cleared.
    OneClickTradingButtons *panel = m_chart->oneClickPanel();
    // Only the hint goes; a trade's notice shown since stays.
    if (panel && panel->noticeText() == tr(m_hint))
        panel->showNotice(QString());
    m_hint = nullptr;
}

// Items -------------------------------------------------------------------------

QPen ChartDrawingTools::trendPen() const
{
    // The chart's trend colour, one pixel wide, passed through visible() so it never blends into
    // the background.
    return QPen(visible(m_chart->chartColours().value(ChartColour::TrendLine, QColor(Qt::white))), 1);
}

QColor ChartDrawingTools::visible(const QColor &colour) const
{
    // A trend colour close to the background (white lines on a white chart) would hide every drawing.
    if (std::abs(colour.lightnessF() - m_background.lightnessF()) < 0.25)
        return isLight(m_background) ? QColor(Qt::black) : QColor(Qt::white);
    return colour;
}

QColor ChartDrawingTools::fibonacciColour() const
{
    // Yellow is lost on a light background; a dark gold reads there.
    return ChartColour::readableOn(isLight(m_background) ? QColor(160, 110, 0) : QColor(Qt::yellow),
                                   m_background);
}

QString ChartDrawingTools::priceText(double price) const
{
    // Fixed notation with the symbol's digit count, so five digits give 1.23456.
    return QString::number(price, 'f', m_chart->digits());
}

QCPItemStraightLine *ChartDrawingTools::newStraightLine(const QPen &pen)
{
    // Created with the chart as parent; removeItem on the chart deletes it.
    auto *line = new QCPItemStraightLine(m_chart);
    for (QCPItemPosition *position : {line->point1, line->point2}) {
        // Both points are in plot coordinates, so the line follows zooming and scrolling.
        position->setType(QCPItemPosition::ptPlotCoords);
        position->setAxes(m_chart->xAxis, m_chart->yAxis2);
    }
    line->setClipAxisRect(m_chart->axisRect());
    line->setLayer(drawingsLayer(m_chart));
    line->setPen(pen);
    // Level lines stay one sharp pixel wide instead of a blurred pair.
    line->setAntialiased(false);
    return line;
}

QCPItemLine *ChartDrawingTools::newSegment(const QPen &pen)
{
    // A RayLine, so the same segment can later be turned into a ray by setRay.
    auto *segment = new RayLine(m_chart);
    for (QCPItemPosition *position : {segment->start, segment->end}) {
        position->setType(QCPItemPosition::ptPlotCoords);
        position->setAxes(m_chart->xAxis, m_chart->yAxis2);
    }
    segment->setClipAxisRect(m_chart->axisRect());
    segment->setLayer(drawingsLayer(m_chart));
    segment->setAntialiased(false);
    segment->setPen(pen);
    return segment;
}

AxisTag *ChartDrawingTools::newTag(const QBrush &brush, double price)
{
    auto *tag = new AxisTag(m_chart->yAxis2);
    // Without the layer the tag's items stay on their default layer.
    if (QCPLayer *layer = tagsLayer(m_chart)) {
        tag->label()->setLayer(layer);
        tag->arrow()->setLayer(layer);
    }
    tag->setTagPen(Qt::NoPen);
    tag->setTagBrush(brush);
    if (QCPItemText *label = tag->label())
        label->setColor(textOn(brush.color()));
    setTagPrice(tag, price);
    return tag;
}

void ChartDrawingTools::setTagPrice(AxisTag *tag, double price)
{
    tag->moveTo(price);
    tag->setTagText(priceText(price));
}

QCPItemText *ChartDrawingTools::newFibonacciLabel(double x, double price, const QString &percent)
{
    auto *label = new QCPItemText(m_chart);
    label->position->setType(QCPItemPosition::ptPlotCoords);
    label->position->setAxes(m_chart->xAxis, m_chart->yAxis2);
    label->position->setCoords(x, price);
    // Anchored at its left middle, so the label starts at the given point and sits centred on the
    // level's price.
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setClipAxisRect(m_chart->axisRect());
    label->setLayer(drawingsLayer(m_chart));
    label->setText(percent + QLatin1Char('%'));
    label->setColor(fibonacciColour());
    // The level line runs through the label's middle; the backing keeps the text clear of it.
    label->setBrush(QBrush(m_background));
    label->setPadding(QMargins(3, 1, 3, 1));
    return label;
}

void ChartDrawingTools::placeHorizontal(QCPItemStraightLine *line, double x, double y)
{
    // Both points on bar 0 would leave the line without a direction, and it would not be drawn.
    double bar = DrawingRules::nearBar(x);
    if (bar == 0)
        bar = 1;
    // The first point stays at bar 0; the straight line is endless, so only its price and a
    // direction matter.
    setPoint(line->point1, 0, y);
    setPoint(line->point2, bar, y);
}

void ChartDrawingTools::placeCrosshairTime(double x)
{
    QCPItemText *label = m_crosshairTime.data();
    // Nothing to place when no crosshair is shown.
    if (!label)
        return;
    const double bar = DrawingRules::nearBar(x);
    // y 1.0 in axis-rect ratio is the rect's bottom edge, where the top-aligned label hangs onto
    // the time axis.
    label->position->setCoords(bar, 1.0);
    label->setText(m_chart->barTimeText(bar));
}

void ChartDrawingTools::placeVertical(QCPItemStraightLine *line, double x, double y)
{
    const double bar = DrawingRules::nearBar(x);
    // Price 0 to the pointer's price gives the line its direction; a pointer at price 0 uses 1, so
    // the two points differ.
    setPoint(line->point1, bar, 0);
    setPoint(line->point2, bar, y == 0 ? 1 : y);
}

void ChartDrawingTools::redraw()
{
    // Queued, so several changes within one event-loop pass cost one replot.
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

// Mouse -------------------------------------------------------------------------

bool ChartDrawingTools::mousePress(const QPoint &pos)
{
    // A press after a lost release starts afresh.
    m_swallowRelease = false;
    const int mode = m_chart->drawMode();
    // In cursor mode a press selects or drags an existing object instead of drawing.
    if (mode == SymbolChartWidget::CursorMode)
        return editPress(pos);
    if (!isDrawingMode(mode))
        return false;
    // A new drawing drops the current selection and its handles.
    selectObject(nullptr);
    // The other tools keep drawing on the prices wherever the press is.
    if ((mode == SymbolChartWidget::HorizontalLineMode || mode == SymbolChartWidget::TrendLineMode) &&
        !m_chart->axisRect()->rect().contains(pos) && panePress(pos, mode))
        return true;
    const QPointF value = pointerValue(pos);
    const double x = value.x();
    const double y = value.y();
    // A press at an unusable key or price draws nothing but is still reported as handled.
    if (!DrawingRules::usableKey(x) || !DrawingRules::usablePrice(y)) {
        qWarning().noquote() << "Chart" << m_chart->symbol() << "cannot draw at" << x << y;
        return true;
    }

    switch (mode) {
    case SymbolChartWidget::HorizontalLineMode: {
        auto *line = newStraightLine(trendPen());
        placeHorizontal(line, x, y);
        // The id is taken only after the position checks, so a rejected press uses none.
        const int id = takeIds(1);
        add(id, line, DrawingRules::objectName(DrawingRules::Horizontal, id));
        AxisTag *tag = newTag(QBrush(trendPen().color()), y);
        // The tag is filed under the line's id, so applyLook, editMove and removal find it.
        m_lineTags.insert(id, tag);
        m_currentItem = line;
        m_currentTag = tag;
        m_gesture = mode;
        // A non-zero m_createdId makes the release record the new object as one undo step.
        m_createdId = id;
        break;
    }
    case SymbolChartWidget::VerticalLineMode: {
        auto *line = newStraightLine(trendPen());
        placeVertical(line, x, y);
        const int id = takeIds(1);
        add(id, line, DrawingRules::objectName(DrawingRules::Vertical, id));
        m_currentItem = line;
        m_gesture = mode;
        m_createdId = id;
        break;
    }
    case SymbolChartWidget::TrendLineMode:
    case SymbolChartWidget::RayMode: {
        auto *segment = newSegment(trendPen());
        const double bar = DrawingRules::nearBar(x);
        setPoint(segment->start, bar, y);
        // A click without a drag still shows a line: one price step up.
        setPoint(segment->end, bar, y + DrawingRules::point(m_chart->digits()));
        const int id = takeIds(1);
        const bool ray = mode == SymbolChartWidget::RayMode;
        add(id, segment, DrawingRules::objectName(ray ? DrawingRules::Ray : DrawingRules::Trend, id));
        if (ray) {
            // The ray is marked in the look as well as on the item, so saving and a later
            // applyLook keep it a ray.
            m_objects[allTimeframes][id].look.ray = true;
            static_cast<RayLine *>(segment)->setRay(true);
        }
        m_currentItem = segment;
        m_gesture = mode;
        m_createdId = id;
        break;
    }
    case SymbolChartWidget::RectangleMode:
    case SymbolChartWidget::TextMode: {
        const bool text = mode == SymbolChartWidget::TextMode;
        const int id = takeIds(1);
        const QString name =
            DrawingRules::objectName(text ? DrawingRules::Text : DrawingRules::Rectangle, id);
        QCPAbstractItem *item = makeItem(text ? DrawingRules::Text : DrawingRules::Rectangle, name);
        const QPointF at(DrawingRules::nearBar(x), y);
        // Text has one point; a rectangle starts with both corners on the press and grows with the
        // drag.
        setPoints(item, text ? QVector<QPointF>{at} : QVector<QPointF>{at, at});
        add(id, item, name);
        Entry &entry = m_objects[allTimeframes][id];
        // Placeholder text; finishCreation then opens the properties dialog for typing.
        if (text)
            entry.look.text = tr("Text");
        applyLook(id, entry);
        m_currentItem = item;
        m_gesture = mode;
        m_createdId = id;
        break;
    }
    case SymbolChartWidget::ChannelMode:
    case SymbolChartWidget::FiboExtensionMode: {
        const QPointF at(DrawingRules::nearBar(x), y);
        // A pending three-point shape means its base line is already down.
        if (auto *shape = dynamic_cast<ThreePointShape *>(m_pending.data())) {
            // The third click: the channel's parallel or the extension's base.
            shape->p3->setCoords(at);
            m_pending = nullptr;
            m_currentItem = shape;
            m_gesture = mode;
            // The creation id is set only on the third press, so the whole shape becomes one undo
            // step on this release.
            m_createdId = idOf(shape);
            break;
        }
        const bool channel = mode == SymbolChartWidget::ChannelMode;
        const int id = takeIds(1);
        const QString name =
            DrawingRules::objectName(channel ? DrawingRules::Channel : DrawingRules::FiboExtension, id);
        QCPAbstractItem *item = makeItem(channel ? DrawingRules::Channel : DrawingRules::FiboExtension, name);
        setPoints(item, {at, at, at});
        add(id, item, name);
        applyLook(id, m_objects[allTimeframes][id]);
        m_currentItem = item;
        m_gesture = mode;
        // m_createdId stays 0, which mouseMove reads as the base-line drag and mouseRelease as the
        // moment to keep the shape pending.
        break;
    }
    case SymbolChartWidget::FibonacciMode: {
        const QPointF at(DrawingRules::nearBar(x), y);
        if (auto *shape = dynamic_cast<RetracementShape *>(m_pending.data())) {
            // The second click: where the retracement ends.
            shape->p2->setCoords(at);
            m_pending = nullptr;
            m_fibonacciStarted = false;
            m_currentItem = shape;
            m_gesture = mode;
            m_createdId = idOf(shape);
            break;
        }
        const int id = takeIds(1);
        const QString name = DrawingRules::objectName(DrawingRules::Retracement, id);
        QCPAbstractItem *item = makeItem(DrawingRules::Retracement, name);
        setPoints(item, {at, at});
        add(id, item, name);
        applyLook(id, m_objects[allTimeframes][id]);
        // Pending until the second click; meanwhile mouseMove makes its end follow the pointer.
        m_pending = item;
        m_pendingPress = pos;
        m_fibonacciStarted = true;
        // Its release would otherwise end the tool before the second click.
        m_swallowRelease = true;
        // The untranslated text is passed; showHint translates it for display.
        showHint(QT_TR_NOOP("Fibonacci retracement: click where it ends."));
        break;
    }
    default:
        return false;
    }
    redraw();
    return true;
}

bool ChartDrawingTools::mouseMove(const QPoint &pos)
{
    // A pane line being drawn takes every move until its release.
    if (m_paneInstance) {
        paneMove(pos);
        return true;
    }
    if (m_gesture == editGesture) {
        editMove(pos);
        return true;
    }
    // No gesture: only a pending drawing follows the pointer, and without one the move is left to
    // the chart.
    if (!m_gesture) {
        // Between the clicks of a drawing its last point follows the pointer.
        if (!m_pending)
            return false;
        const QPointF value = pointerValue(pos);
        if (DrawingRules::usableKey(value.x()) && DrawingRules::usablePrice(value.y())) {
            const QPointF at(DrawingRules::nearBar(value.x()), value.y());
            if (auto *shape = dynamic_cast<ThreePointShape *>(m_pending.data()))
                shape->p3->setCoords(at);
            else if (auto *retracement = dynamic_cast<RetracementShape *>(m_pending.data()))
                retracement->p2->setCoords(at);
        }
        redraw();
        return true;
    }
    const QPointF value = pointerValue(pos);
    const double x = value.x();
    const double y = value.y();
    // An unusable position leaves the object where it was but still consumes the move.
    if (!DrawingRules::usableKey(x) || !DrawingRules::usablePrice(y))
        return true;

    switch (m_gesture) {
    case SymbolChartWidget::HorizontalLineMode:
    // The crosshair moves like a horizontal line with its tag, and also moves its vertical line
    // and time label.
    case SymbolChartWidget::CrosshairMode:
        if (auto *line = qobject_cast<QCPItemStraightLine *>(m_currentItem.data()))
            placeHorizontal(line, x, y);
        if (m_currentTag)
            setTagPrice(m_currentTag.data(), y);
        if (m_gesture == SymbolChartWidget::CrosshairMode && m_crosshairVertical) {
            placeVertical(m_crosshairVertical.data(), x, y);
            placeCrosshairTime(x);
        }
        break;
    case SymbolChartWidget::VerticalLineMode:
        if (auto *line = qobject_cast<QCPItemStraightLine *>(m_currentItem.data()))
            placeVertical(line, x, y);
        break;
    case SymbolChartWidget::TrendLineMode:
        if (auto *segment = qobject_cast<QCPItemLine *>(m_currentItem.data())) {
            const double bar = DrawingRules::nearBar(x);
            const QPointF start = segment->start->coords();
            // Back on its start the segment would vanish; keep it one step long.
            const double endY =
                bar == start.x() && y == start.y() ? y + DrawingRules::point(m_chart->digits()) : y;
            setPoint(segment->end, bar, endY);
            qDebug() << "Trend line end" << x << y;
        }
        break;
    case SymbolChartWidget::RayMode:
    case SymbolChartWidget::RectangleMode:
        if (m_currentItem) {
            const QList<QCPItemPosition *> positions = m_currentItem->positions();
            // Only two-point items are stretched; anything else is left as it is.
            if (positions.size() == 2) {
                const QPointF start = positions.at(0)->coords();
                const double bar = DrawingRules::nearBar(x);
                const double endY =
                    bar == start.x() && y == start.y() ? y + DrawingRules::point(m_chart->digits()) : y;
                positions.at(1)->setCoords(bar, endY);
            }
        }
        break;
    case SymbolChartWidget::ChannelMode:
    case SymbolChartWidget::FiboExtensionMode:
        if (auto *shape = dynamic_cast<ThreePointShape *>(m_currentItem.data())) {
            const QPointF at(DrawingRules::nearBar(x), y);
            // m_createdId 0 marks the first drag of a new shape, which lays its base line.
            if (m_createdId == 0) {
                // First drag: the base line; the third point starts on the end.
                shape->p2->setCoords(at);
                // A channel's third point starts on the base's first point, an extension's on the
                // base's end, until the third click moves it.
                shape->p3->setCoords(shape->kind() == ThreePointShape::Channel ? shape->p1->coords() : at);
            } else {
                shape->p3->setCoords(at);
            }
        }
        break;
    default:
        break;
    }
    redraw();
    return true;
}

bool ChartDrawingTools::mouseRelease()
{
    // This is the release of the retracement's first press.
    if (m_swallowRelease) {
        m_swallowRelease = false;
        // A press dragged out to its end is a whole retracement already.
        auto *retracement = dynamic_cast<RetracementShape *>(m_pending.data());
        // A release within 6 pixels of the press keeps the retracement waiting for its second
        // click; a longer drag completes it here.
        if (!retracement || QLineF(retracement->p2->pixelPosition(), m_pendingPress).length() < 6)
            return false;
        m_pending = nullptr;
        m_fibonacciStarted = false;
        // It then goes on to finishCreation like any other drawing.
        m_createdId = idOf(retracement);
    }
    if (m_paneInstance) {
        paneRelease();
        return true;
    }
    if (m_gesture == editGesture) {
        const int id = idOf(m_selected.data());
        const std::optional<DrawingShape> after = shapeOf(m_chart->period(), id);
        // Only a drag that changed the shape becomes an undo step.
        if (m_dragStart && after && *after != *m_dragStart)
            pushChange(m_chart->period(), id, m_dragStart, after, tr("Move object"));
        m_dragStart.reset();
        m_gesture = 0;
        return true;
    }
    if ((m_gesture == SymbolChartWidget::ChannelMode || m_gesture == SymbolChartWidget::FiboExtensionMode) &&
        m_createdId == 0 && m_currentItem) {
        // The base line is down; the tool stays on for the third click.
        m_pending = m_currentItem;
        m_gesture = 0;
        m_currentItem = nullptr;
        QToolTip::showText(QCursor::pos(), tr("Click where the third point goes."), m_chart);
        return false;
    }
    // The common end of every gesture: the hint goes, the creation becomes an undo step, and any
    // crosshair is taken down.
    clearHint();
    finishCreation();
    removeCrosshair();
    m_gesture = 0;
    m_currentItem = nullptr;
    m_currentTag = nullptr;
    return true;
}

void ChartDrawingTools::showCrosshair()
{
    // One crosshair at a time, and none over a line still being drawn.
    if (m_chart->drawMode() != SymbolChartWidget::CrosshairMode || m_gesture)
        return;
    // The crosshair starts at the widget's centre, converted to a bar key and price.
    const double xc = m_chart->xAxis->pixelToCoord(m_chart->width() / 2.0);
    const double yc = m_chart->yAxis2->pixelToCoord(m_chart->height() / 2.0);
    if (!DrawingRules::usableKey(xc) || !DrawingRules::usablePrice(yc))
        return;
    const QPen pen(Qt::gray, 1);
    m_crosshairHorizontal = newStraightLine(pen);
    placeHorizontal(m_crosshairHorizontal.data(), xc, yc);
    // The red tag becomes m_currentTag, which removeCrosshair deletes with the crosshair.
    m_currentTag = newTag(QBrush(Qt::red), yc);
    m_crosshairVertical = newStraightLine(pen);
    placeVertical(m_crosshairVertical.data(), xc, yc);
    // The bar's time on the time axis, as the tag shows the price on the price axis.
    auto *time = new QCPItemText(m_chart);
    time->position->setTypeX(QCPItemPosition::ptPlotCoords);
    // x follows the bar while y is a fraction of the axis rect, so placeCrosshairTime can pin the
    // label to the bottom edge.
    time->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    time->position->setAxes(m_chart->xAxis, m_chart->yAxis2);
    time->position->setAxisRect(m_chart->axisRect());
    time->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Not clipped, so the label can show below the axis rect, over the tick labels.
    time->setClipToAxisRect(false);
    time->setPadding(QMargins(3, 1, 3, 1));
    time->setBrush(QBrush(Qt::red));
    time->setColor(textOn(QColor(Qt::red)));
    time->setFont(m_chart->xAxis->tickLabelFont());
    m_crosshairTime = time;
    placeCrosshairTime(xc);
    // With the horizontal line as the current item, mouseMove moves it as in HorizontalLineMode.
    m_currentItem = m_crosshairHorizontal.data();
    m_gesture = SymbolChartWidget::CrosshairMode;
    redraw();
}

void ChartDrawingTools::removeCrosshair()
{
    if (!m_crosshairHorizontal && !m_crosshairVertical)
        return;
    for (QCPAbstractItem *item : {static_cast<QCPAbstractItem *>(m_crosshairHorizontal.data()),
                                  static_cast<QCPAbstractItem *>(m_crosshairVertical.data()),
                                  static_cast<QCPAbstractItem *>(m_crosshairTime.data())}) {
        // hasItem skips items the chart has already removed.
        if (item && m_chart->hasItem(item))
            m_chart->removeItem(item);
    }
    // The tag and current item belong to the crosshair only while its gesture runs; otherwise they
    // belong to another gesture and stay.
    if (m_gesture == SymbolChartWidget::CrosshairMode) {
        delete m_currentTag.data();
        m_currentTag = nullptr;
        m_currentItem = nullptr;
        m_gesture = 0;
    }
    redraw();
}

void ChartDrawingTools::modeChanged(int mode)
{
    // Leaving the tool, or choosing it again, starts every retracement afresh.
    m_fibonacciStarted = false;
    // An unfinished retracement is discarded, not kept.
    if (dynamic_cast<RetracementShape *>(m_pending.data()))
        removeObject(m_pending.data());
    m_swallowRelease = false;
    clearHint();
    if (mode == SymbolChartWidget::FibonacciMode)
        showHint(QT_TR_NOOP("Fibonacci retracement: click where it starts."));
    if (mode != SymbolChartWidget::CursorMode)
        selectObject(nullptr);
    // A shape waiting for its third click is finished with what it has, unless the new mode is
    // channel or extension, in which case it stays pending.
    if (m_pending && mode != SymbolChartWidget::ChannelMode && mode != SymbolChartWidget::FiboExtensionMode) {
        // Left before its third click: kept as drawn so far.
        m_createdId = idOf(m_pending.data());
        m_pending = nullptr;
        finishCreation();
    }
    if (mode != SymbolChartWidget::CrosshairMode)
        removeCrosshair();
}

// Timeframes ------------------------------------------------------------------------

void ChartDrawingTools::setObjectVisible(int id, const Entry &entry, bool visible)
{
    if (entry.item)
        entry.item->setVisible(visible);
    // A horizontal line's axis tag hides and shows with it.
    if (AxisTag *tag = m_lineTags.value(id).data()) {
        if (tag->label())
            tag->label()->setVisible(visible);
        if (tag->arrow())
            tag->arrow()->setVisible(visible);
    }
}

void ChartDrawingTools::showPeriod(int period)
{
    if (period != m_shownPeriod) {
        // Its first point lies on the other timeframe's bars.
        if (dynamic_cast<RetracementShape *>(m_pending.data()))
            removeObject(m_pending.data());
        m_fibonacciStarted = false;
        m_swallowRelease = false;
        selectObject(nullptr);
    }
    m_shownPeriod = period;
    for (auto bySet = m_objects.cbegin(); bySet != m_objects.cend(); ++bySet) {
        // Only the shown period's set and the all-timeframes set are visible; objects of every
        // other period are hidden, not removed.
        const bool shown = bySet.key() == period || bySet.key() == allTimeframes;
        for (auto it = bySet->cbegin(); it != bySet->cend(); ++it)
            setObjectVisible(it.key(), it.value(), shown);
    }
    redraw();
}

void ChartDrawingTools::restoreObjects(const QList<ChartObjectRecord> &records)
{
    restoreObjects(records, m_chart->period());
}

void ChartDrawingTools::restoreObjects(const QList<ChartObjectRecord> &records, int set)
{
    const int period = set;
    // The period joins m_restored.
    m_restored.insert(period);
    // Compared at the end, so the counter is stored only when a saved id went past it.
    const int counterBefore = m_counter;
    const QColor trend = trendPen().color();
    for (const ChartObjectRecord &record : records) {
        const DrawingRules::ParsedName parsed = DrawingRules::parseName(record.name);
        // Known even when skipped: a save then drops it instead of keeping it for another window.
        m_knownIds[period].insert(parsed.id);
        const auto skip = [&](const QString &why) {
            qWarning().noquote() << "Chart" << m_chart->symbol() << "skips saved object" << record.name << "-"
                                 << why;
        };
        if (parsed.kind == DrawingRules::Unknown) {
            skip(parsed.error);
            continue;
        }
        if (!DrawingRules::usableKey(record.x1) || !DrawingRules::usableKey(record.x2) ||
            !DrawingRules::usablePrice(record.y1) || !DrawingRules::usablePrice(record.y2)) {
            skip(QStringLiteral("unusable coordinates"));
            continue;
        }
        if (idInUse(parsed.id)) {
            skip(QStringLiteral("id %1 already in use").arg(parsed.id));
            continue;
        }
        const BarTimeline &timeline = m_chart->timeline();
        // Anchored records are placed by their times whenever the chart has bars, so they land on
        // the same dates whatever bars are loaded; otherwise the saved keys are used as they are.
        const bool byTime = record.anchored && !timeline.isEmpty();
        const double x1 = byTime ? timeline.keyAt(double(record.t1)) : record.x1;
        const double y1 = record.y1;
        double x2 = byTime ? timeline.keyAt(double(record.t2)) : record.x2;
        double y2 = record.y2;
        if (!DrawingRules::usableKey(x1) || !DrawingRules::usableKey(x2)) {
            skip(QStringLiteral("unusable times"));
            continue;
        }
        // A zero-length line has no direction: horizontal and Fibonacci lines get a second point
        // one bar on, vertical ones one price unit up.
        const bool samePoint = x1 == x2 && y1 == y2;
        switch (parsed.kind) {
        case DrawingRules::Horizontal:
        case DrawingRules::Fibonacci: {
            if (samePoint)
                x2 = x1 + 1;
            const bool fibonacci = parsed.kind == DrawingRules::Fibonacci;
            auto *line = newStraightLine(fibonacci ? QPen(fibonacciColour(), 1) : QPen(trend, 1));
            setPoint(line->point1, x1, y1);
            setPoint(line->point2, x2, y2);
            add(parsed.id, line, record.name, set);
            raiseCounter(parsed.id);
            if (!fibonacci) {
                m_lineTags.insert(parsed.id, newTag(QBrush(trend), y2));
                break;
            }
            // The label was made right after its line and took the next id.
            int labelId = parsed.id + 1;
            // If the next id is past the limit or already taken, a fresh one comes from the
            // counter.
            if (labelId > DrawingRules::maxObjectId || idInUse(labelId))
                labelId = takeIds(1);
            const double percent = parsed.percent.toDouble();
            add(labelId, newFibonacciLabel(x2, y2, parsed.percent),
                DrawingRules::objectName(DrawingRules::FibonacciLabel, labelId, percent), set);
            raiseCounter(labelId);
            break;
        }
        case DrawingRules::Vertical: {
            if (samePoint)
                y2 = y1 + 1;
            auto *line = newStraightLine(QPen(trend, 1));
            setPoint(line->point1, x1, y1);
            setPoint(line->point2, x2, y2);
            add(parsed.id, line, record.name, set);
            raiseCounter(parsed.id);
            break;
        }
        case DrawingRules::Trend: {
            auto *segment = newSegment(QPen(trend, 1));
            setPoint(segment->start, x1, y1);
            setPoint(segment->end, x2, y2);
            add(parsed.id, segment, record.name, set);
            raiseCounter(parsed.id);
            break;
        }
        case DrawingRules::Ray:
        case DrawingRules::Channel:
        case DrawingRules::Rectangle:
        case DrawingRules::Text:
        case DrawingRules::FiboExtension:
        case DrawingRules::Retracement: {
            if (!record.extras) {
                skip(QStringLiteral("its points and look were not saved"));
                continue;
            }
            // A t3 of 0 means no time was saved for the third point, so its saved key is used.
            const double x3 = byTime && record.t3 != 0 ? timeline.keyAt(double(record.t3)) : record.x3;
            const bool three =
                parsed.kind == DrawingRules::Channel || parsed.kind == DrawingRules::FiboExtension;
            if (three && (!DrawingRules::usableKey(x3) || !DrawingRules::usablePrice(record.y3))) {
                skip(QStringLiteral("unusable third point"));
                continue;
            }
            DrawingShape shape;
            shape.name = record.name;
            shape.points = {QPointF(x1, y1)};
            if (parsed.kind != DrawingRules::Text)
                shape.points.append(QPointF(x2, y2));
            if (three)
                shape.points.append(QPointF(x3, record.y3));
            shape.look.allTimeframes = set == allTimeframes;
            // applyShape makes the item, places its points and files it under this period's set or
            // the all-timeframes set.
            applyShape(period, parsed.id, shape);
            raiseCounter(parsed.id);
            break;
        }
        default:
            break;
        }
        // The saved look is then laid over whichever kind was restored.
        if (record.extras && m_objects.value(period).contains(parsed.id)) {
            Entry &entry = m_objects[period][parsed.id];
            // Older kinds carry extras only for a look the trader chose, maybe without a colour of its own.
            entry.look.chosen = record.colour.isValid() || parsed.kind < DrawingRules::Ray;
            entry.look.colour = record.colour;
            // Width is clamped to 1–5, and any pen style outside solid through dot becomes solid.
            entry.look.width = qBound(1, int(record.width), 5);
            const int style = record.penStyle;
            entry.look.penStyle = style >= Qt::SolidLine && style <= Qt::DotLine ? style : int(Qt::SolidLine);
            entry.look.ray = record.ray || parsed.kind == DrawingRules::Ray;
            entry.look.text = DrawingRules::labelText(record.text);
            entry.look.allTimeframes = set == allTimeframes;
            applyLook(parsed.id, entry);
        }
    }
    if (m_counter > counterBefore) {
        qWarning().noquote() << "Chart" << m_chart->symbol() << "raises its object counter from"
                             << counterBefore << "to" << m_counter << "past the saved objects";
        storeCounter();
    }
    redraw();
}

void ChartDrawingTools::moveKeys(int period, const std::function<double(double)> &map)
{
    // A copy of the map; the items are changed through their pointers, so the copy is enough.
    const QMap<int, Entry> byId = m_objects.value(period);
    for (const Entry &entry : byId) {
        if (!entry.item)
            continue;
        for (QCPItemPosition *position : entry.item->positions()) {
            // Only plot-coordinate positions carry a bar key; absolute ones such as handle offsets
            // are left alone.
            if (position->type() == QCPItemPosition::ptPlotCoords)
                position->setCoords(map(position->key()), position->value());
        }
    }
}

void ChartDrawingTools::placeAllOn(const BarTimeline &shown, const BarTimeline &next)
{
    // Remembers the last shown bars, which allTimeline falls back to while none are shown.
    if (!shown.isEmpty())
        m_allOn = shown;
    if (next.isEmpty())
        return;
    const BarTimeline from = m_allOn;
    m_allOn = next;
    // Nothing moves when there were no bars before or the timelines are the same.
    if (from.isEmpty() || from.times() == next.times())
        return;
    // Each key goes to a time on the old bars and back to a key on the new ones. Example: key 2.5
    // between bars at times 100 and 400 is time 250; if the new bars at indices 5 and 6 open at
    // 200 and 300, it becomes 5.5.
    moveKeys(allTimeframes, [&from, &next](double key) { return next.keyAt(from.timeAt(key)); });
}

// The object list -----------------------------------------------------------------

QMap<QCPAbstractItem *, QString> ChartDrawingTools::objectsForCurrentPeriod() const
{
    QMap<QCPAbstractItem *, QString> result;
    const int period = m_chart->period();
    if (!m_objects.contains(period) && m_objects.value(allTimeframes).isEmpty())
        qWarning() << "m_objects for period" << period << "is empty.";
    // Both the current period's objects and those on every timeframe are listed.
    for (const int set : {period, int(allTimeframes)}) {
        for (const Entry &entry : m_objects.value(set)) {
            if (entry.item)
                result.insert(entry.item.data(), entry.name);
        }
    }
    return result;
}

bool ChartDrawingTools::deleteObject(QCPAbstractItem *item)
{
    if (!item)
        return false;
    const int period = m_chart->period();
    const int id = idOf(item);
    const std::optional<DrawingShape> before = id ? shapeOf(period, id) : std::nullopt;
    // An object without a shape, any object during a gesture, and the pending one are removed at
    // once without an undo step.
    if (!before || m_gesture || item == m_pending)
        return removeObject(item);
    if (item == m_selected)
        selectObject(nullptr);
    // Otherwise the deletion goes onto the undo stack as a change from the current shape to none.
    pushChange(period, id, before, std::nullopt, tr("Delete object"));
    return true;
}

bool ChartDrawingTools::removeObject(QCPAbstractItem *item)
{
    if (item == m_selected)
        selectObject(nullptr);
    // Only the current period's set and the all-timeframes set are searched.
    for (const int set : {m_chart->period(), int(allTimeframes)}) {
        const auto byId = m_objects.find(set);
        if (byId == m_objects.end())
            continue;
        for (auto it = byId->begin(); it != byId->end(); ++it) {
            if (it->item != item)
                continue;
            const int id = it.key();
            byId->erase(it);
            if (m_chart->hasItem(item))
                m_chart->removeItem(item);
            // A line deleted while it is being drawn leaves the gesture nothing to move.
            delete m_lineTags.take(id).data();
            return true;
        }
    }
    return false;
}

QMap<int, QCPAbstractItem *> ChartDrawingTools::objects(int period) const
{
    QMap<int, QCPAbstractItem *> result;
    for (const int set : {period, int(allTimeframes)}) {
        const QMap<int, Entry> byId = m_objects.value(set);
        // The all-timeframes set comes last, so for an id found in both sets its item wins.
        for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
            if (it->item)
                result.insert(it.key(), it->item.data());
        }
    }
    return result;
}

bool ChartDrawingTools::onAllTimeframes(QCPAbstractItem *item) const
{
    int set = -1;
    return idOf(item, &set) && set == allTimeframes;
}

QString ChartDrawingTools::objectName(QCPAbstractItem *item) const
{
    // Searched in every set, not only the shown ones.
    for (const auto &byId : m_objects) {
        for (const Entry &entry : byId) {
            if (entry.item == item)
                return entry.name;
        }
    }
    return QString();
}

AxisTag *ChartDrawingTools::lineTag(int id) const
{
    return m_lineTags.value(id).data();
}

// Saving and colours -----------------------------------------------------------------

QList<ChartObjectRecord> ChartDrawingTools::records() const
{
    return records(m_chart->period());
}

QList<ChartObjectRecord> ChartDrawingTools::records(int set) const
{
    QList<ChartObjectRecord> result;
    const QMap<int, Entry> byId = m_objects.value(set);
    // Objects on every timeframe are saved against the shown bars or, between timeframes, the last
    // ones shown.
    const BarTimeline &timeline = set == allTimeframes ? allTimeline() : m_chart->timeline();
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        const Entry &entry = *it;
        // A retracement between its clicks is not drawn yet.
        if (entry.item && entry.item == m_pending && dynamic_cast<RetracementShape *>(m_pending.data()))
            continue;
        QPointF p1;
        QPointF p2;
        bool segment = false;
        // Straight lines first, then segments including rays, then the newer shapes by their
        // positions; anything else, such as Fibonacci labels, is not saved.
        if (auto *line = qobject_cast<QCPItemStraightLine *>(entry.item.data())) {
            p1 = line->point1->coords();
            p2 = line->point2->coords();
        } else if (auto *line = qobject_cast<QCPItemLine *>(entry.item.data())) {
            p1 = line->start->coords();
            p2 = line->end->coords();
            segment = true;
        } else if (entry.item && kindOf(entry.name) >= DrawingRules::Ray) {
            const QVector<QPointF> points = pointsOf(entry.item.data());
            if (points.isEmpty())
                continue;
            p1 = points.at(0);
            // A one-point shape such as a text saves its point twice.
            p2 = points.value(1, p1);
            segment = true;
        } else {
            continue; // labels are made again from their lines
        }
        if (!std::isfinite(p1.y()) || !std::isfinite(p2.y()))
            continue;
        ChartObjectRecord record;
        record.x1 = DrawingRules::savedKey(p1.x(), segment);
        record.y1 = p1.y();
        record.x2 = DrawingRules::savedKey(p2.x(), segment);
        record.y2 = p2.y();
        record.name = entry.name;
        if (!timeline.isEmpty()) {
            record.anchored = true;
            // The times of the bars x names, so both readings agree.
            record.t1 = qint64(std::llround(timeline.timeAt(record.x1)));
            record.t2 = qint64(std::llround(timeline.timeAt(record.x2)));
        }
        // Plain drawings keep the plain record; a chosen look or a new kind adds its extras.
        if (entry.look.chosen || kindOf(entry.name) >= DrawingRules::Ray) {
            record.extras = true;
            record.colour = entry.look.chosen ? entry.look.colour : QColor();
            record.width = entry.look.width;
            record.penStyle = entry.look.penStyle;
            record.ray = entry.look.ray;
            record.text = entry.look.text;
            const QVector<QPointF> points = pointsOf(entry.item.data());
            // Only three-point shapes save a third point, with its time when the record is
            // anchored.
            if (points.size() > 2) {
                record.x3 = points.at(2).x();
                record.y3 = points.at(2).y();
                if (record.anchored)
                    record.t3 = qint64(std::llround(timeline.timeAt(record.x3)));
            }
        }
        result.append(record);
    }
    return result;
}

QList<double> ChartDrawingTools::tagValues() const
{
    QList<double> values;
    // Tags already deleted are skipped.
    for (const QPointer<AxisTag> &tag : m_lineTags) {
        if (tag)
            values.append(tag->value());
    }
    return values;
}

void ChartDrawingTools::applyTrendLineColour(const QColor &chosen)
{
    const QColor colour = visible(chosen);
    // The all-timeframes objects plus the current period's; an id in both takes the period's
    // entry.
    QMap<int, Entry> byId = m_objects.value(allTimeframes);
    const QMap<int, Entry> own = m_objects.value(m_chart->period());
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        byId.insert(it.key(), *it);
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        QCPAbstractItem *item = it->item.data();
        if (it->look.chosen && it->look.colour.isValid())
            continue; // the trader's own colour stays
        const int kind = kindOf(it->name);
        if (kind == DrawingRules::Fibonacci || kind == DrawingRules::FibonacciLabel)
            continue; // in the Fibonacci colour
        // The newer kinds recolour through applyLook, which takes its colour from trendPen()
        // rather than the argument.
        if (kind >= DrawingRules::Ray) {
            applyLook(it.key(), *it);
            continue;
        }
        if (auto *line = qobject_cast<QCPItemStraightLine *>(item))
            line->setPen(QPen(colour, 1));
        else if (auto *segment = qobject_cast<QCPItemLine *>(item))
            segment->setPen(QPen(colour, 1));
        // A horizontal line's tag takes the same colour, with black or white text to match.
        if (AxisTag *tag = m_lineTags.value(it.key()).data()) {
            tag->setTagBrush(QBrush(colour));
            if (tag->label())
                tag->label()->setColor(textOn(colour));
        }
    }
}

void ChartDrawingTools::applyBackground(const QColor &colour)
{
    // The Fibonacci colour before and after the change, so lines still in the old colour can be
    // told apart from recoloured ones.
    const QColor before = fibonacciColour();
    m_background = colour;
    const QColor after = fibonacciColour();
    for (const auto &byId : qAsConst(m_objects)) {
        for (const Entry &entry : byId) {
            const int kind = kindOf(entry.name);
            if (kind == DrawingRules::Text)
                continue; // a trader's label keeps its colour and stays unbacked
            if (auto *retracement = dynamic_cast<RetracementShape *>(entry.item.data())) {
                retracement->setBackground(colour);
                // A retracement without a colour of its own takes the new Fibonacci colour; its
                // backing always follows the background.
                if (!entry.look.chosen || !entry.look.colour.isValid()) {
                    retracement->setPen(QPen(after, 1));
                    retracement->setLabelColour(after);
                }
                continue;
            }
            if (auto *label = qobject_cast<QCPItemText *>(entry.item.data())) {
                label->setColor(after);
                label->setBrush(QBrush(colour));
            } else if (auto *line = qobject_cast<QCPItemStraightLine *>(entry.item.data())) {
                // Level lines still in the Fibonacci colour follow it; recoloured ones keep theirs.
                if (line->pen().color() == before && entry.name.startsWith(QLatin1String("Fibonacci")))
                    line->setPen(QPen(after, 1));
            }
        }
    }
    // The trend colour may have to change to stay visible on the new background.
    applyTrendLineColour(trendPen().color());
}

void ChartDrawingTools::retranslate()
{
    OneClickTradingButtons *panel = m_chart->oneClickPanel();
    // A hint still shown is shown again in the new language; an empty notice stays empty.
    if (m_hint && panel && !panel->noticeText().isEmpty())
        panel->showNotice(tr(m_hint));
}

void ChartDrawingTools::refreshTagTexts()
{
    // Every price text is rewritten with the chart's current digits, including the crosshair's tag
    // and each retracement's labels.
    for (const QPointer<AxisTag> &tag : qAsConst(m_lineTags)) {
        if (tag)
            tag->setTagText(priceText(tag->value()));
    }
    if (m_currentTag)
        m_currentTag->setTagText(priceText(m_currentTag->value()));
    for (const auto &byId : qAsConst(m_objects)) {
        for (const Entry &entry : byId) {
            if (auto *retracement = dynamic_cast<RetracementShape *>(entry.item.data()))
                retracement->setDigits(m_chart->digits());
        }
    }
}

// Editing ----------------------------------------------------------------------------

int ChartDrawingTools::kindOf(const QString &name)
{
    // Fibonacci labels are recognised by this prefix before parseName is asked.
    if (name.startsWith(QLatin1String("Fibonacci Label ")))
        return DrawingRules::FibonacciLabel;
    return DrawingRules::parseName(name).kind;
}

QPointF ChartDrawingTools::pointerValue(const QPoint &pos) const
{
    QPointF value = plotValue(pos);
    // With the magnet off, or at an unusable key, the plain plot value is used.
    if (!m_magnet || !DrawingRules::usableKey(value.x()))
        return value;
    const BarSeries &series = m_chart->barSeries();
    const double bar = DrawingRules::nearBar(value.x());
    // The magnet works only on a bar that exists at that key; the search needs series.keys
    // ascending.
    const auto at = std::lower_bound(series.keys.cbegin(), series.keys.cend(), bar);
    if (at == series.keys.cend() || *at != bar)
        return value;
    const int i = int(at - series.keys.cbegin());
    // Starting at 10.5 lets a price exactly 10 pixels away still snap; of open, high, low and
    // close, the nearest in pixels wins.
    double best = magnetPixels + 0.5;
    for (const double price :
         {series.opens.at(i), series.highs.at(i), series.lows.at(i), series.closes.at(i)}) {
        const double distance = std::abs(m_chart->yAxis2->coordToPixel(price) - pos.y());
        if (distance < best) {
            best = distance;
            value.setY(price);
        }
    }
    return value;
}

QCPAbstractItem *ChartDrawingTools::makeItem(int kind, const QString &name)
{
    const auto onPlot = [this](QCPAbstractItem *item) {
        for (QCPItemPosition *position : item->positions()) {
            position->setType(QCPItemPosition::ptPlotCoords);
            position->setAxes(m_chart->xAxis, m_chart->yAxis2);
        }
        item->setClipAxisRect(m_chart->axisRect());
        item->setLayer(drawingsLayer(m_chart));
        return item;
    };
    switch (kind) {
    case DrawingRules::Horizontal:
    case DrawingRules::Vertical:
        return newStraightLine(trendPen());
    case DrawingRules::Fibonacci:
        return newStraightLine(QPen(fibonacciColour(), 1));
    case DrawingRules::FibonacciLabel: {
        const int open = name.indexOf(QLatin1Char('('));
        // The percent is the text after the '(' without the name's last two characters.
        const QString percent = name.mid(open + 1, name.size() - open - 3);
        return newFibonacciLabel(0, 0, percent);
    }
    case DrawingRules::Trend:
    case DrawingRules::Ray:
        return newSegment(trendPen());
    case DrawingRules::Rectangle:
        return onPlot(new QCPItemRect(m_chart));
    case DrawingRules::Text: {
        auto *text = new QCPItemText(m_chart);
        // Anchored at its bottom left, so the text sits above and to the right of its point.
        text->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
        return onPlot(text);
    }
    case DrawingRules::Channel:
        return onPlot(new ThreePointShape(m_chart, ThreePointShape::Channel));
    case DrawingRules::FiboExtension:
        return onPlot(new ThreePointShape(m_chart, ThreePointShape::Extension));
    case DrawingRules::Retracement: {
        auto *retracement = new RetracementShape(m_chart);
        retracement->setBackground(m_background);
        retracement->setDigits(m_chart->digits());
        return onPlot(retracement);
    }
    default:
        // An unknown kind gives no item; applyShape then gives up.
        return nullptr;
    }
}

void ChartDrawingTools::setPoints(QCPAbstractItem *item, const QVector<QPointF> &points)
{
    const QList<QCPItemPosition *> positions = item->positions();
    // Extra points or extra positions are ignored.
    for (int i = 0; i < positions.size() && i < points.size(); ++i)
        positions.at(i)->setCoords(points.at(i));
}

void ChartDrawingTools::applyLook(int id, const Entry &entry)
{
    QCPAbstractItem *item = entry.item.data();
    if (!item)
        return;
    const int kind = kindOf(entry.name);
    const ObjectLook &look = entry.look;
    const bool fibonacci = kind == DrawingRules::Fibonacci || kind == DrawingRules::FibonacciLabel ||
                           kind == DrawingRules::Retracement;
    // The colour is the trader's own if chosen and valid, else the Fibonacci colour for the
    // Fibonacci kinds, else the trend colour.
    const QColor colour = look.chosen && look.colour.isValid() ? look.colour
                          : fibonacci                          ? fibonacciColour()
                                                               : trendPen().color();
    const QPen pen(colour, qBound(1, look.width, 5), Qt::PenStyle(look.penStyle));
    if (auto *line = qobject_cast<QCPItemStraightLine *>(item)) {
        line->setPen(pen);
    } else if (auto *segment = qobject_cast<QCPItemLine *>(item)) {
        segment->setPen(pen);
        if (auto *ray = dynamic_cast<RayLine *>(segment))
            ray->setRay(look.ray || kind == DrawingRules::Ray);
    } else if (auto *rect = qobject_cast<QCPItemRect *>(item)) {
        rect->setPen(pen);
        QColor fill = colour;
        // Rectangles are filled with their line colour at 20% opacity.
        fill.setAlphaF(0.2);
        rect->setBrush(QBrush(fill));
    } else if (auto *text = qobject_cast<QCPItemText *>(item)) {
        // Fibonacci labels keep their colour and text here; only a trader's text takes the look.
        if (kind == DrawingRules::Text) {
            text->setColor(colour);
            text->setText(DrawingRules::labelText(look.text));
        }
    } else if (auto *shape = dynamic_cast<ThreePointShape *>(item)) {
        shape->setPen(pen);
        shape->setRay(look.ray);
        shape->setLabelColour(colour);
    } else if (auto *retracement = dynamic_cast<RetracementShape *>(item)) {
        retracement->setPen(pen);
        retracement->setRay(look.ray);
        retracement->setLabelColour(colour);
        retracement->setDigits(m_chart->digits());
    }
    // A horizontal line's tag follows its colour and the price of its last point.
    if (AxisTag *tag = m_lineTags.value(id).data()) {
        tag->setTagBrush(QBrush(colour));
        if (tag->label())
            tag->label()->setColor(textOn(colour));
        const QList<QCPItemPosition *> positions = item->positions();
        if (!positions.isEmpty())
            setTagPrice(tag, positions.last()->coords().y());
    }
}

int ChartDrawingTools::idOf(QCPAbstractItem *item, int *period) const
{
    // 0 means not found; takeIds never hands out 0.
    if (!item)
        return 0;
    for (auto byPeriod = m_objects.cbegin(); byPeriod != m_objects.cend(); ++byPeriod) {
        for (auto it = byPeriod->cbegin(); it != byPeriod->cend(); ++it) {
            if (it->item == item) {
                if (period)
                    *period = byPeriod.key();
                return it.key();
            }
        }
    }
    return 0;
}

std::optional<DrawingShape> ChartDrawingTools::shapeOf(int period, int id) const
{
    // An id missing from the period's set is looked up in the all-timeframes set; missing there
    // too, the default entry has no item and nullopt results.
    const bool all = !m_objects.value(period).contains(id);
    const Entry entry = m_objects.value(all ? int(allTimeframes) : period).value(id);
    if (!entry.item)
        return std::nullopt;
    DrawingShape shape{entry.name, pointsOf(entry.item.data()), entry.look};
    shape.look.allTimeframes = all;
    return shape;
}

std::optional<DrawingShape> ChartDrawingTools::toTimes(const std::optional<DrawingShape> &shape) const
{
    // Only shapes on every timeframe are converted; a period's own shapes stay in bar keys.
    if (!shape || !shape->look.allTimeframes)
        return shape;
    DrawingShape timed = *shape;
    for (QPointF &point : timed.points)
        point.setX(allTimeline().timeAt(point.x()));
    return timed;
}

std::optional<DrawingShape> ChartDrawingTools::toKeys(const std::optional<DrawingShape> &shape) const
{
    if (!shape || !shape->look.allTimeframes)
        return shape;
    DrawingShape keyed = *shape;
    for (QPointF &point : keyed.points)
        point.setX(allTimeline().keyAt(point.x()));
    return keyed;
}

void ChartDrawingTools::applyShape(int period, int id, const std::optional<DrawingShape> &shape)
{
    // No shape: the object leaves both sets, loses its selection and tag, and its item is removed
    // from the chart.
    if (!shape) {
        for (const int set : {period, int(allTimeframes)}) {
            const Entry gone = m_objects[set].take(id);
            QCPAbstractItem *item = gone.item.data();
            if (item && item == m_selected)
                selectObject(nullptr);
            if (item && m_chart->hasItem(item))
                m_chart->removeItem(item);
        }
        delete m_lineTags.take(id).data();
        redraw();
        return;
    }
    const int set = shape->look.allTimeframes ? int(allTimeframes) : period;
    // Kept to its timeframe or shown on all: the object leaves the other set.
    const int other = set == allTimeframes ? period : int(allTimeframes);
    // Moving between sets keeps the existing item and only refiles its entry.
    if (m_objects.value(other).contains(id)) {
        m_objects[set].insert(id, m_objects[other].take(id));
        m_knownIds[set].insert(id);
    }
    QMap<int, Entry> &byId = m_objects[set];
    auto it = byId.find(id);
    const int kind = kindOf(shape->name);
    // With no entry or a deleted item, the item is made anew, with a tag for a horizontal line.
    if (it == byId.end() || !it->item) {
        QCPAbstractItem *item = makeItem(kind, shape->name);
        if (!item)
            return;
        it = byId.insert(id, Entry{item, shape->name, shape->look});
        m_knownIds[set].insert(id);
        if (kind == DrawingRules::Horizontal && !m_lineTags.value(id))
            m_lineTags.insert(id, newTag(QBrush(trendPen().color()), 0));
    }
    it->name = shape->name;
    it->look = shape->look;
    setPoints(it->item.data(), shape->points);
    if (kind == DrawingRules::FibonacciLabel)
        static_cast<QCPItemText *>(it->item.data())->setBrush(QBrush(m_background));
    applyLook(id, *it);
    // Visible when it is on every timeframe or belongs to the shown period.
    setObjectVisible(id, *it, set == allTimeframes || period == m_shownPeriod);
    // The handles are rebuilt on the moved points.
    if (it->item == m_selected)
        showHandles();
    redraw();
}

void ChartDrawingTools::pushChange(int period, int id, const std::optional<DrawingShape> &before,
                                   const std::optional<DrawingShape> &after, const QString &text)
{
    // Objects of every timeframe are kept by time: the step may be taken back on other bars.
    m_undo->push(new DrawingCommand(this, period, {{id, toTimes(before), toTimes(after)}}, text));
}

void ChartDrawingTools::finishCreation()
{
    const int id = m_createdId;
    // Cleared first, so a second call records nothing.
    m_createdId = 0;
    if (!id)
        return;
    const int period = m_chart->period();
    const std::optional<DrawingShape> after = shapeOf(period, id);
    if (!after)
        return;
    pushChange(period, id, std::nullopt, after, tr("Draw object"));
    // A new label is typed at once.
    if (kindOf(after->name) == DrawingRules::Text)
        openProperties(m_objects.value(setOf(id)).value(id).item.data());
}

bool ChartDrawingTools::isEditable(QCPAbstractItem *item) const
{
    // The pending object cannot be edited until it is finished.
    if (!item || item == m_pending)
        return false;
    for (const int set : {m_chart->period(), int(allTimeframes)}) {
        for (const Entry &entry : m_objects.value(set)) {
            if (entry.item == item) {
                const int kind = kindOf(entry.name);
                // Fibonacci lines and labels are never editable, and neither is an unknown kind.
                return kind != DrawingRules::Unknown && kind != DrawingRules::Fibonacci &&
                       kind != DrawingRules::FibonacciLabel;
            }
        }
    }
    return false;
}

QCPAbstractItem *ChartDrawingTools::objectAt(const QPoint &pos) const
{
    if (!m_chart->axisRect()->rect().contains(pos))
        return nullptr;
    QCPAbstractItem *found = nullptr;
    // Items beyond the chart's selection tolerance are not hit; among the rest, the closest wins.
    double best = m_chart->selectionTolerance();
    for (const int set : {m_chart->period(), int(allTimeframes)}) {
        for (const Entry &entry : m_objects.value(set)) {
            QCPAbstractItem *item = entry.item.data();
            if (!item || !item->visible() || !isEditable(item))
                continue;
            // selectTest gives a negative value where the item is not hit.
            const double distance = item->selectTest(pos, false);
            if (distance >= 0 && distance <= best) {
                best = distance;
                found = item;
            }
        }
    }
    return found;
}

QVector<QCPItemPosition *> ChartDrawingTools::handlePositions(QCPAbstractItem *item) const
{
    QVector<QCPItemPosition *> result;
    if (!item)
        return result;
    const QList<QCPItemPosition *> positions = item->positions();
    const int kind = kindOf(objectName(item));
    // A level line's first point sits at bar 0 or price 0, out of sight: it is moved whole.
    if (kind == DrawingRules::Horizontal || kind == DrawingRules::Vertical)
        return {positions.value(1)};
    // Every position of the other kinds gets a handle.
    return QVector<QCPItemPosition *>(positions.cbegin(), positions.cend());
}

void ChartDrawingTools::clearHandles()
{
    for (const QPointer<QCPAbstractItem> &handle : qAsConst(m_handles)) {
        if (handle && m_chart->hasItem(handle.data()))
            m_chart->removeItem(handle.data());
    }
    m_handles.clear();
}

void ChartDrawingTools::showHandles()
{
    clearHandles();
    for (QCPItemPosition *position : handlePositions(m_selected.data())) {
        if (!position)
            continue;
        auto *handle = new QCPItemRect(m_chart);
        for (QCPItemPosition *corner : {handle->topLeft, handle->bottomRight}) {
            // Absolute pixel offsets from the point keep each handle an 8-pixel square at any
            // zoom.
            corner->setType(QCPItemPosition::ptAbsolute);
            corner->setParentAnchor(position);
        }
        handle->topLeft->setCoords(-4, -4);
        handle->bottomRight->setCoords(4, 4);
        handle->setPen(QPen(trendPen().color(), 1));
        handle->setBrush(QBrush(m_background));
        handle->setSelectable(false);
        handle->setClipAxisRect(m_chart->axisRect());
        handle->setLayer(drawingsLayer(m_chart));
        m_handles.append(handle);
    }
}

QVector<QCPAbstractItem *> ChartDrawingTools::handles() const
{
    QVector<QCPAbstractItem *> result;
    for (const QPointer<QCPAbstractItem> &handle : m_handles) {
        if (handle)
            result.append(handle.data());
    }
    return result;
}

void ChartDrawingTools::selectObject(QCPAbstractItem *item)
{
    if (item && !isEditable(item))
        item = nullptr;
    // Returns early only when the selection is unchanged and the handles already match it: shown
    // for an object, none for null.
    if (item == m_selected && m_handles.isEmpty() == !item)
        return;
    m_selected = item;
    showHandles();
    redraw();
}

bool ChartDrawingTools::editPress(const QPoint &pos)
{
    m_dragHandle = -1;
    bool onHandle = false;
    if (m_selected) {
        const QList<QCPItemPosition *> positions = m_selected->positions();
        for (QCPItemPosition *position : handlePositions(m_selected.data())) {
            // A press within 6 pixels of a handle grabs that point.
            if (position && QLineF(position->pixelPosition(), pos).length() <= 6) {
                onHandle = true;
                const int kind = kindOf(objectName(m_selected.data()));
                // Level lines have a handle but still move whole, so m_dragHandle stays -1 for
                // them.
                if (kind != DrawingRules::Horizontal && kind != DrawingRules::Vertical)
                    m_dragHandle = positions.indexOf(position);
                break;
            }
        }
    }
    // Off the handles, a pane line under the pointer is tried before the price chart's objects.
    if (!onHandle && paneSelect(pos))
        return true;
    if (!onHandle) {
        QCPAbstractItem *hit = objectAt(pos);
        selectObject(hit);
        if (!hit)
            return false;
    }
    // The shape at the press, which editMove offsets from and the release compares against.
    m_dragStart = shapeOf(m_chart->period(), idOf(m_selected.data()));
    m_dragPress = pos;
    m_gesture = editGesture;
    return true;
}

void ChartDrawingTools::editMove(const QPoint &pos)
{
    if (!m_selected || !m_dragStart)
        return;
    QVector<QPointF> points = m_dragStart->points;
    // A handle drag sets that one point to the pointer, with the magnet; any other drag moves
    // every point by the pointer's offset since the press.
    if (m_dragHandle >= 0 && m_dragHandle < points.size()) {
        const QPointF value = pointerValue(pos);
        if (!DrawingRules::usableKey(value.x()) || !DrawingRules::usablePrice(value.y()))
            return;
        points[m_dragHandle] = QPointF(DrawingRules::nearBar(value.x()), value.y());
    } else {
        const QPointF now = plotValue(pos);
        const QPointF then = plotValue(m_dragPress);
        // Whole bars, so the object stays on the bars it was drawn on.
        const double dx = std::round(now.x() - then.x());
        const double dy = now.y() - then.y();
        // Example: a drag of 2.6 bars rounds to 3, and each point moves by 3 bars and by the full
        // price offset.
        if (!std::isfinite(dx) || !std::isfinite(dy))
            return;
        for (QPointF &point : points)
            point += QPointF(dx, dy);
    }
    setPoints(m_selected.data(), points);
    const int id = idOf(m_selected.data());
    if (AxisTag *tag = m_lineTags.value(id).data()) {
        setTagPrice(tag, points.last().y());
        // The tag has its own layer, so that layer is replotted too.
        tagsLayer(m_chart)->replot();
    }
    // Only the drawings are drawn again, not the bars under them.
    drawingsLayer(m_chart)->replot();
}

bool ChartDrawingTools::deleteSelected()
{
    return m_selected && deleteObject(m_selected.data());
}

bool ChartDrawingTools::handleKey(QKeyEvent *event)
{
    // Keys are left alone while a gesture runs.
    if (m_gesture)
        return false;
    // A selected pane line is deleted before a selected chart object.
    if (event->key() == Qt::Key_Delete && deletePaneSelected())
        return true;
    if (event->key() == Qt::Key_Delete && m_selected) {
        deleteSelected();
        return true;
    }
    if (event->matches(QKeySequence::Undo)) {
        m_undo->undo();
        return true;
    }
    // Ctrl+Y redoes as well, whatever key the platform binds to Redo.
    if (event->matches(QKeySequence::Redo) ||
        (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
        m_undo->redo();
        return true;
    }
    return false;
}

ObjectLook ChartDrawingTools::lookOf(QCPAbstractItem *item) const
{
    int period = 0;
    const int id = idOf(item, &period);
    ObjectLook look = m_objects.value(period).value(id).look;
    look.allTimeframes = period == allTimeframes;
    const int kind = kindOf(objectName(item));
    // An object with no colour of its own shows the colour it is drawn in by default: Fibonacci
    // colour for Fibonacci lines and retracements, trend colour otherwise.
    if (!look.colour.isValid())
        look.colour = kind == DrawingRules::Fibonacci || kind == DrawingRules::Retracement
                          ? fibonacciColour()
                          : trendPen().color();
    return look;
}

bool ChartDrawingTools::setLook(QCPAbstractItem *item, const ObjectLook &look)
{
    const int period = m_chart->period();
    const int id = idOf(item);
    if (!id || !isEditable(item))
        return false;
    const std::optional<DrawingShape> before = shapeOf(period, id);
    if (!before)
        return false;
    DrawingShape changed = *before;
    changed.look = look;
    // labelText normalises the typed text before it is stored.
    changed.look.text = DrawingRules::labelText(look.text);
    applyShape(period, id, changed);
    const std::optional<DrawingShape> after = shapeOf(period, id);
    // applyShape has already applied the look; only a real change becomes an undo step.
    if (before && after && *before != *after)
        pushChange(period, id, before, after, tr("Edit object"));
    redraw();
    return true;
}

void ChartDrawingTools::openProperties(QCPAbstractItem *item)
{
    if (!isEditable(item))
        return;
    // One dialog at a time: the previous one is deleted first.
    delete m_dialog.data();
    const int kind = kindOf(objectName(item));
    const bool hasRay = kind == DrawingRules::Trend || kind == DrawingRules::Ray ||
                        kind == DrawingRules::Channel || kind == DrawingRules::Retracement;
    auto *dialog = new ChartObjectDialog(lookOf(item), hasRay, kind == DrawingRules::Text, m_chart);
    int set = -1;
    const int id = idOf(item, &set);
    const ObjectLook held = m_objects.value(set).value(id).look;
    // Tells the dialog whether the colour it shows is the chart's default rather than one the
    // trader chose.
    dialog->setColourIsChartsOwn(!held.chosen || !held.colour.isValid());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The item may be deleted while the dialog is open; the QPointer then turns null and accepting
    // does nothing.
    const QPointer<QCPAbstractItem> target = item;
    QObject::connect(dialog, &QDialog::accepted, dialog, [this, target, dialog] {
        if (target)
            setLook(target.data(), dialog->look());
    });
    m_dialog = dialog;
    dialog->open();
}

// Indicator panes ---------------------------------------------------------------------------

ChartIndicatorInstances *ChartDrawingTools::paneInstances() const
{
    return m_chart->indicators() ? m_chart->indicators()->instances() : nullptr;
}

bool ChartDrawingTools::panePress(const QPoint &pos, int mode)
{
    ChartIndicatorInstances *instances = paneInstances();
    // 0 when the press is in no tuned indicator's pane.
    const int id = instances ? instances->paneAt(pos) : 0;
    if (!id) {
        // A fixed indicator's pane holds no lines of its own: tuning it gives it some.
        for (QCPAxisRect *rect : m_chart->axisRects()) {
            if (rect != m_chart->axisRect() && rect->visible() && rect->rect().contains(pos)) {
                m_chart->oneClickPanel()->showNotice(
                    tr("Lines can be drawn in the panes of tuned indicators only."));
                return true;
            }
        }
        return false;
    }
    QCPAxisRect *pane = instances->pane(id);
    const double key = pane->axis(QCPAxis::atBottom)->pixelToCoord(pos.x());
    const double value = pane->axis(QCPAxis::atRight)->pixelToCoord(pos.y());
    if (!DrawingRules::usableKey(key) || !std::isfinite(value))
        return true;
    // Pane lines store times, not bar keys, for their points.
    const double time = m_chart->timeline().timeAt(DrawingRules::nearBar(key));
    IndicatorInstances::PaneObject object;
    if (mode == SymbolChartWidget::HorizontalLineMode) {
        object.kind = IndicatorInstances::PaneObject::Horizontal;
        // A horizontal pane line needs only its price, so its x is 0.
        object.points = {QPointF(0, value)};
    } else {
        object.kind = IndicatorInstances::PaneObject::Trend;
        object.points = {QPointF(time, value), QPointF(time, value)};
    }
    // The pane's lines before the press, kept for the undo step made on release.
    m_paneBefore = instances->objects(id);
    // If the instance refuses the new list, the press is consumed but no gesture starts.
    if (!instances->setObjects(id, m_paneBefore + QVector<IndicatorInstances::PaneObject>{object}))
        return true;
    m_paneInstance = id;
    m_gesture = mode;
    return true;
}

void ChartDrawingTools::paneMove(const QPoint &pos)
{
    ChartIndicatorInstances *instances = paneInstances();
    QCPAxisRect *pane = instances ? instances->pane(m_paneInstance) : nullptr;
    const QList<QCPAbstractItem *> items =
        instances ? instances->objectItems(m_paneInstance) : QList<QCPAbstractItem *>();
    if (!pane || items.isEmpty())
        return;
    const double key = pane->axis(QCPAxis::atBottom)->pixelToCoord(pos.x());
    const double value = pane->axis(QCPAxis::atRight)->pixelToCoord(pos.y());
    if (!DrawingRules::usableKey(key) || !std::isfinite(value))
        return;
    // The item alone follows the pointer; the instance takes the line (and is saved) on release.
    if (auto *line = dynamic_cast<QCPItemStraightLine *>(items.last())) {
        line->point1->setCoords(0, value);
        // Keys 0 and 1 give the line a direction at that price.
        line->point2->setCoords(1, value);
    } else if (auto *segment = dynamic_cast<QCPItemLine *>(items.last())) {
        segment->end->setCoords(DrawingRules::nearBar(key), value);
    }
    redraw();
}

void ChartDrawingTools::paneRelease()
{
    const int id = m_paneInstance;
    // The gesture ends first, whatever follows.
    m_paneInstance = 0;
    m_gesture = 0;
    ChartIndicatorInstances *instances = paneInstances();
    const QList<QCPAbstractItem *> items =
        instances ? instances->objectItems(id) : QList<QCPAbstractItem *>();
    QVector<IndicatorInstances::PaneObject> after = instances ? instances->objects(id) : m_paneBefore;
    if (items.isEmpty() || after.isEmpty())
        return;
    IndicatorInstances::PaneObject &made = after.last();
    if (auto *line = dynamic_cast<QCPItemStraightLine *>(items.last())) {
        made.points[0].setY(line->point1->coords().y());
    } else if (auto *segment = dynamic_cast<QCPItemLine *>(items.last())) {
        const QPointF end = segment->end->coords();
        // The end's key becomes a time on the chart's timeline before it is stored in the object.
        made.points[1] = QPointF(m_chart->timeline().timeAt(end.x()), end.y());
    }
    instances->setObjects(id, after);
    m_undo->push(new PaneObjectsCommand(instances, id, m_paneBefore, after, tr("Draw object")));
    m_paneBefore.clear();
}

bool ChartDrawingTools::paneSelect(const QPoint &pos)
{
    ChartIndicatorInstances *instances = paneInstances();
    if (!instances)
        return false;
    int index = -1;
    // A press inside the price chart's rect clears the pane selection with id 0.
    const int id = m_chart->axisRect()->rect().contains(pos) ? 0 : instances->objectAt(pos, &index);
    instances->selectObject(id, index);
    if (id)
        selectObject(nullptr);
    return id != 0;
}

bool ChartDrawingTools::deletePaneSelected()
{
    ChartIndicatorInstances *instances = paneInstances();
    int index = -1;
    const int id = instances ? instances->selectedObject(&index) : 0;
    if (!id)
        return false;
    const QVector<IndicatorInstances::PaneObject> before = instances->objects(id);
    QVector<IndicatorInstances::PaneObject> after = before;
    // index is the selected line's position in that pane's list.
    after.remove(index);
    instances->selectObject(0, -1);
    instances->setObjects(id, after);
    m_undo->push(new PaneObjectsCommand(instances, id, before, after, tr("Delete object")));
    return true;
}
