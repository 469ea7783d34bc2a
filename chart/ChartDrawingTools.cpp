#include "chart/ChartDrawingTools.h"

#include "chart/AxisTag.h"
#include "chart/BarTimeline.h"
#include "chart/ChartColour.h"
#include "chart/DrawingRules.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"

#include <QMessageBox>
#include <QSettings>

#include <cmath>

namespace {

QSettings counterStore()
{
    return QSettings(AccountPaths::organisationName(), AccountPaths::applicationName());
}

// Dark text on light fills, light text on dark ones.
QColor textOn(const QColor &fill)
{
    return fill.lightnessF() > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
}

bool isLight(const QColor &colour)
{
    return colour.lightnessF() > 0.55;
}

void setPoint(QCPItemPosition *position, double x, double y)
{
    position->setCoords(x, y);
}

} // namespace

ChartDrawingTools::ChartDrawingTools(SymbolChartWidget *chart)
    : m_chart(chart), m_counterKey(QStringLiteral("%1_objects").arg(chart->symbol()))
{
    m_counter = qMax(0, counterStore().value(m_counterKey, 0).toInt());
    m_shownPeriod = chart->period();
    m_background = chart->chartColours().value(ChartColour::Background, QColor(Qt::black));
}

ChartDrawingTools::~ChartDrawingTools()
{
    // The hint box belongs to the chart; its answer has nothing left to reach.
    if (m_fibonacciBox)
        m_fibonacciBox->disconnect();
}

QPointF ChartDrawingTools::plotValue(const QPoint &pos) const
{
    return QPointF(m_chart->xAxis->pixelToCoord(pos.x()), m_chart->yAxis2->pixelToCoord(pos.y()));
}

// Ids ---------------------------------------------------------------------------

int ChartDrawingTools::takeIds(int count)
{
    // Another chart of the symbol may have taken ids since: start after the larger count.
    QSettings store = counterStore();
    m_counter = qMax(m_counter, store.value(m_counterKey, 0).toInt());
    const int first = m_counter + 1;
    m_counter += count;
    store.setValue(m_counterKey, m_counter);
    return first;
}

void ChartDrawingTools::raiseCounter(int id)
{
    if (id > m_counter)
        m_counter = id;
}

void ChartDrawingTools::storeCounter()
{
    QSettings store = counterStore();
    m_counter = qMax(m_counter, store.value(m_counterKey, 0).toInt());
    store.setValue(m_counterKey, m_counter);
}

bool ChartDrawingTools::idInUse(int id) const
{
    for (const auto &byId : m_objects) {
        if (byId.contains(id))
            return true;
    }
    return false;
}

void ChartDrawingTools::add(int id, QCPAbstractItem *item, const QString &name)
{
    m_objects[m_chart->period()].insert(id, Entry{item, name});
    m_knownIds[m_chart->period()].insert(id);
}

// Items -------------------------------------------------------------------------

QPen ChartDrawingTools::trendPen() const
{
    return QPen(m_chart->chartColours().value(ChartColour::TrendLine, QColor(Qt::white)), 1);
}

QColor ChartDrawingTools::fibonacciColour() const
{
    // Yellow is lost on a light background; a dark gold reads there.
    return isLight(m_background) ? QColor(160, 110, 0) : QColor(Qt::yellow);
}

QString ChartDrawingTools::priceText(double price) const
{
    return QString::number(price, 'f', m_chart->digits());
}

QCPItemStraightLine *ChartDrawingTools::newStraightLine(const QPen &pen)
{
    auto *line = new QCPItemStraightLine(m_chart);
    for (QCPItemPosition *position : {line->point1, line->point2}) {
        position->setType(QCPItemPosition::ptPlotCoords);
        position->setAxes(m_chart->xAxis, m_chart->yAxis2);
    }
    line->setClipAxisRect(m_chart->axisRect());
    line->setPen(pen);
    // Level lines stay one sharp pixel wide instead of a blurred pair.
    line->setAntialiased(false);
    return line;
}

QCPItemLine *ChartDrawingTools::newSegment(const QPen &pen)
{
    auto *segment = new QCPItemLine(m_chart);
    for (QCPItemPosition *position : {segment->start, segment->end}) {
        position->setType(QCPItemPosition::ptPlotCoords);
        position->setAxes(m_chart->xAxis, m_chart->yAxis2);
    }
    segment->setClipAxisRect(m_chart->axisRect());
    segment->setPen(pen);
    return segment;
}

AxisTag *ChartDrawingTools::newTag(const QBrush &brush, double price)
{
    auto *tag = new AxisTag(m_chart->yAxis2);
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
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setClipAxisRect(m_chart->axisRect());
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
    setPoint(line->point1, 0, y);
    setPoint(line->point2, bar, y);
}

void ChartDrawingTools::placeCrosshairTime(double x)
{
    QCPItemText *label = m_crosshairTime.data();
    if (!label)
        return;
    const double bar = DrawingRules::nearBar(x);
    label->position->setCoords(bar, 1.0);
    label->setText(m_chart->barTimeText(bar));
}

void ChartDrawingTools::placeVertical(QCPItemStraightLine *line, double x, double y)
{
    const double bar = DrawingRules::nearBar(x);
    setPoint(line->point1, bar, 0);
    setPoint(line->point2, bar, y == 0 ? 1 : y);
}

void ChartDrawingTools::redraw()
{
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

// Mouse -------------------------------------------------------------------------

bool ChartDrawingTools::mousePress(const QPoint &pos)
{
    // A press after a lost release starts afresh.
    m_swallowRelease = false;
    const int mode = m_chart->drawMode();
    if (mode != SymbolChartWidget::HorizontalLineMode && mode != SymbolChartWidget::VerticalLineMode &&
        mode != SymbolChartWidget::TrendLineMode && mode != SymbolChartWidget::FibonacciMode)
        return false;
    const QPointF value = plotValue(pos);
    const double x = value.x();
    const double y = value.y();
    if (!DrawingRules::usableKey(x) || !DrawingRules::usablePrice(y)) {
        qWarning().noquote() << "Chart" << m_chart->symbol() << "cannot draw at" << x << y;
        return true;
    }

    switch (mode) {
    case SymbolChartWidget::HorizontalLineMode: {
        auto *line = newStraightLine(trendPen());
        placeHorizontal(line, x, y);
        const int id = takeIds(1);
        add(id, line, DrawingRules::objectName(DrawingRules::Horizontal, id));
        AxisTag *tag = newTag(QBrush(trendPen().color()), y);
        m_lineTags.insert(id, tag);
        m_currentItem = line;
        m_currentTag = tag;
        m_gesture = mode;
        break;
    }
    case SymbolChartWidget::VerticalLineMode: {
        auto *line = newStraightLine(trendPen());
        placeVertical(line, x, y);
        const int id = takeIds(1);
        add(id, line, DrawingRules::objectName(DrawingRules::Vertical, id));
        m_currentItem = line;
        m_gesture = mode;
        break;
    }
    case SymbolChartWidget::TrendLineMode: {
        auto *segment = newSegment(trendPen());
        const double bar = DrawingRules::nearBar(x);
        setPoint(segment->start, bar, y);
        // A click without a drag still shows a line: one price step up.
        setPoint(segment->end, bar, y + DrawingRules::point(m_chart->digits()));
        const int id = takeIds(1);
        add(id, segment, DrawingRules::objectName(DrawingRules::Trend, id));
        m_currentItem = segment;
        m_gesture = mode;
        break;
    }
    default:
        fibonacciClick(value);
        break;
    }
    redraw();
    return true;
}

void ChartDrawingTools::fibonacciClick(const QPointF &value)
{
    if (!m_fibonacciStarted) {
        m_fibonacciFirst = value;
        m_fibonacciStarted = true;
        m_swallowRelease = true;
        if (m_fibonacciBox)
            m_fibonacciBox->close();
        // Not exec(): the chart may be closed while the box waits.
        auto *box = new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok, m_chart);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        // The box may swallow the click's release, which would have restarted the redraws.
        QObject::connect(box, &QMessageBox::finished, m_chart, &SymbolChartWidget::startRedrawTimer);
        m_fibonacciBox = box;
        retranslate();
        box->show();
        return;
    }
    m_fibonacciStarted = false;
    const double x1 = m_fibonacciFirst.x();
    const double y1 = m_fibonacciFirst.y();
    const double x2 = value.x();
    // Two clicks in one pixel column would give each level line no direction.
    const double lineX2 = x2 == x1 ? x1 + 1 : x2;
    const QVector<DrawingRules::FibonacciLevel> levels = DrawingRules::fibonacciLevels(y1, value.y());
    int id = takeIds(2 * levels.size());
    const QPen pen(fibonacciColour(), 1);
    for (const DrawingRules::FibonacciLevel &level : levels) {
        auto *line = newStraightLine(pen);
        setPoint(line->point1, x1, level.price);
        setPoint(line->point2, lineX2, level.price);
        add(id, line, DrawingRules::objectName(DrawingRules::Fibonacci, id, level.percent));
        ++id;
        QCPItemText *label = newFibonacciLabel(x2, level.price, DrawingRules::percentText(level.percent));
        add(id, label, DrawingRules::objectName(DrawingRules::FibonacciLabel, id, level.percent));
        ++id;
    }
}

bool ChartDrawingTools::mouseMove(const QPoint &pos)
{
    if (!m_gesture)
        return false;
    const QPointF value = plotValue(pos);
    const double x = value.x();
    const double y = value.y();
    if (!DrawingRules::usableKey(x) || !DrawingRules::usablePrice(y))
        return true;

    switch (m_gesture) {
    case SymbolChartWidget::HorizontalLineMode:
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
    default:
        break;
    }
    redraw();
    return true;
}

bool ChartDrawingTools::mouseRelease()
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return false;
    }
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
    const double xc = m_chart->xAxis->pixelToCoord(m_chart->width() / 2.0);
    const double yc = m_chart->yAxis2->pixelToCoord(m_chart->height() / 2.0);
    if (!DrawingRules::usableKey(xc) || !DrawingRules::usablePrice(yc))
        return;
    const QPen pen(Qt::gray, 1);
    m_crosshairHorizontal = newStraightLine(pen);
    placeHorizontal(m_crosshairHorizontal.data(), xc, yc);
    m_currentTag = newTag(QBrush(Qt::red), yc);
    m_crosshairVertical = newStraightLine(pen);
    placeVertical(m_crosshairVertical.data(), xc, yc);
    // The bar's time on the time axis, as the tag shows the price on the price axis.
    auto *time = new QCPItemText(m_chart);
    time->position->setTypeX(QCPItemPosition::ptPlotCoords);
    time->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    time->position->setAxes(m_chart->xAxis, m_chart->yAxis2);
    time->position->setAxisRect(m_chart->axisRect());
    time->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
    time->setClipToAxisRect(false);
    time->setPadding(QMargins(3, 1, 3, 1));
    time->setBrush(QBrush(Qt::red));
    time->setColor(textOn(QColor(Qt::red)));
    time->setFont(m_chart->xAxis->tickLabelFont());
    m_crosshairTime = time;
    placeCrosshairTime(xc);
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
        if (item && m_chart->hasItem(item))
            m_chart->removeItem(item);
    }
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
    if (mode != SymbolChartWidget::CrosshairMode)
        removeCrosshair();
}

// Timeframes ------------------------------------------------------------------------

void ChartDrawingTools::setObjectVisible(int id, const Entry &entry, bool visible)
{
    if (entry.item)
        entry.item->setVisible(visible);
    if (AxisTag *tag = m_lineTags.value(id).data()) {
        if (tag->label())
            tag->label()->setVisible(visible);
        if (tag->arrow())
            tag->arrow()->setVisible(visible);
    }
}

void ChartDrawingTools::showPeriod(int period)
{
    if (period != m_shownPeriod)
        m_fibonacciStarted = false; // its first point lies on the other timeframe's bars
    m_shownPeriod = period;
    for (auto byPeriod = m_objects.cbegin(); byPeriod != m_objects.cend(); ++byPeriod) {
        for (auto it = byPeriod->cbegin(); it != byPeriod->cend(); ++it)
            setObjectVisible(it.key(), it.value(), byPeriod.key() == period);
    }
    redraw();
}

void ChartDrawingTools::restoreObjects(const QList<ChartObjectRecord> &records)
{
    const int period = m_chart->period();
    m_restored.insert(period);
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
        const bool byTime = record.anchored && !timeline.isEmpty();
        const double x1 = byTime ? timeline.keyAt(double(record.t1)) : record.x1;
        const double y1 = record.y1;
        double x2 = byTime ? timeline.keyAt(double(record.t2)) : record.x2;
        double y2 = record.y2;
        if (!DrawingRules::usableKey(x1) || !DrawingRules::usableKey(x2)) {
            skip(QStringLiteral("unusable times"));
            continue;
        }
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
            add(parsed.id, line, record.name);
            raiseCounter(parsed.id);
            if (!fibonacci) {
                m_lineTags.insert(parsed.id, newTag(QBrush(trend), y2));
                break;
            }
            // The label was made right after its line and took the next id.
            int labelId = parsed.id + 1;
            if (labelId > DrawingRules::maxObjectId || idInUse(labelId))
                labelId = takeIds(1);
            const double percent = parsed.percent.toDouble();
            add(labelId, newFibonacciLabel(x2, y2, parsed.percent),
                DrawingRules::objectName(DrawingRules::FibonacciLabel, labelId, percent));
            raiseCounter(labelId);
            break;
        }
        case DrawingRules::Vertical: {
            if (samePoint)
                y2 = y1 + 1;
            auto *line = newStraightLine(QPen(trend, 1));
            setPoint(line->point1, x1, y1);
            setPoint(line->point2, x2, y2);
            add(parsed.id, line, record.name);
            raiseCounter(parsed.id);
            break;
        }
        case DrawingRules::Trend: {
            auto *segment = newSegment(QPen(trend, 1));
            setPoint(segment->start, x1, y1);
            setPoint(segment->end, x2, y2);
            add(parsed.id, segment, record.name);
            raiseCounter(parsed.id);
            break;
        }
        default:
            break;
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
    const QMap<int, Entry> byId = m_objects.value(period);
    for (const Entry &entry : byId) {
        if (!entry.item)
            continue;
        for (QCPItemPosition *position : entry.item->positions()) {
            if (position->type() == QCPItemPosition::ptPlotCoords)
                position->setCoords(map(position->key()), position->value());
        }
    }
    if (period == m_shownPeriod && m_fibonacciStarted)
        m_fibonacciFirst.setX(map(m_fibonacciFirst.x()));
}

// The object list -----------------------------------------------------------------

QMap<QCPAbstractItem *, QString> ChartDrawingTools::objectsForCurrentPeriod() const
{
    QMap<QCPAbstractItem *, QString> result;
    const int period = m_chart->period();
    const auto byId = m_objects.constFind(period);
    if (byId == m_objects.constEnd()) {
        qWarning() << "m_objects for period" << period << "is empty.";
        return result;
    }
    for (const Entry &entry : *byId) {
        if (entry.item)
            result.insert(entry.item.data(), entry.name);
    }
    return result;
}

bool ChartDrawingTools::deleteObject(QCPAbstractItem *item)
{
    if (!item)
        return false;
    const auto byId = m_objects.find(m_chart->period());
    if (byId == m_objects.end())
        return false;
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
    return false;
}

QMap<int, QCPAbstractItem *> ChartDrawingTools::objects(int period) const
{
    QMap<int, QCPAbstractItem *> result;
    const QMap<int, Entry> byId = m_objects.value(period);
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        if (it->item)
            result.insert(it.key(), it->item.data());
    }
    return result;
}

QString ChartDrawingTools::objectName(QCPAbstractItem *item) const
{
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
    QList<ChartObjectRecord> result;
    const QMap<int, Entry> byId = m_objects.value(m_chart->period());
    for (const Entry &entry : byId) {
        QPointF p1;
        QPointF p2;
        bool segment = false;
        if (auto *line = qobject_cast<QCPItemStraightLine *>(entry.item.data())) {
            p1 = line->point1->coords();
            p2 = line->point2->coords();
        } else if (auto *line = qobject_cast<QCPItemLine *>(entry.item.data())) {
            p1 = line->start->coords();
            p2 = line->end->coords();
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
        const BarTimeline &timeline = m_chart->timeline();
        if (!timeline.isEmpty()) {
            record.anchored = true;
            // The times of the bars x names, so both readings agree.
            record.t1 = qint64(std::llround(timeline.timeAt(record.x1)));
            record.t2 = qint64(std::llround(timeline.timeAt(record.x2)));
        }
        result.append(record);
    }
    return result;
}

QList<double> ChartDrawingTools::tagValues() const
{
    QList<double> values;
    for (const QPointer<AxisTag> &tag : m_lineTags) {
        if (tag)
            values.append(tag->value());
    }
    return values;
}

void ChartDrawingTools::applyTrendLineColour(const QColor &colour)
{
    const QMap<int, Entry> byId = m_objects.value(m_chart->period());
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        QCPAbstractItem *item = it->item.data();
        if (auto *line = qobject_cast<QCPItemStraightLine *>(item))
            line->setPen(QPen(colour, 1));
        else if (auto *segment = qobject_cast<QCPItemLine *>(item))
            segment->setPen(QPen(colour, 1));
        if (AxisTag *tag = m_lineTags.value(it.key()).data()) {
            tag->setTagBrush(QBrush(colour));
            if (tag->label())
                tag->label()->setColor(textOn(colour));
        }
    }
}

void ChartDrawingTools::applyBackground(const QColor &colour)
{
    const QColor before = fibonacciColour();
    m_background = colour;
    const QColor after = fibonacciColour();
    for (const auto &byId : qAsConst(m_objects)) {
        for (const Entry &entry : byId) {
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
}

void ChartDrawingTools::retranslate()
{
    if (!m_fibonacciBox)
        return;
    m_fibonacciBox->setWindowTitle(tr("Draw Fibonacci Retracement"));
    m_fibonacciBox->setText(tr("Now click on the lowest Candle."));
}

void ChartDrawingTools::refreshTagTexts()
{
    for (const QPointer<AxisTag> &tag : qAsConst(m_lineTags)) {
        if (tag)
            tag->setTagText(priceText(tag->value()));
    }
    if (m_currentTag)
        m_currentTag->setTagText(priceText(m_currentTag->value()));
}
