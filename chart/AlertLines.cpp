/*
 * Draws and edits the alert levels of one chart. setLevels rebuilds, for each level with a valid
 * price, a dashed line, a price label at the plot's right edge and a bell hung on the label, all
 * on a buffered layer made on first use; place moves the three to a price. The chart's event
 * filter turns a left press near a line into a drag that follows the mouse, snapped to the level's
 * digits, and ends in levelMoved or a return to the start price. A right press and release opens a
 * menu whose actions emit modifyRequested or deleteRequested.
 */
#include "chart/AlertLines.h"

#include "chart/ChartDrawingTools.h"
#include "chart/SymbolChartWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kColour(0xe0, 0x9a, 0x00);

// A small bell, drawn once: the program has no picture for it.
QPixmap bellPixmap()
{
    static const QPixmap bell = [] {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kColour);
        QPainterPath body;
        body.moveTo(2, 9);
        body.cubicTo(3.5, 8, 3, 2, 6, 1.5);
        body.cubicTo(9, 2, 8.5, 8, 10, 9);
        body.closeSubpath();
        painter.drawPath(body);
        painter.drawRect(QRectF(1.5, 9, 9, 1));
        painter.drawEllipse(QPointF(6, 10.8), 1.2, 1.2);
        return pixmap;
    }();
    return bell;
}

} // namespace

AlertLines::AlertLines(SymbolChartWidget *chart) : QObject(chart), m_chart(chart), m_filtered(chart)
{
    chart->installEventFilter(this);
}

// The layer is created on first use, buffered so it can be repainted without redrawing the rest of
// the plot.
QCPLayer *AlertLines::layer()
{
    QCPLayer *alerts = m_chart->layer(layerName());
    if (!alerts) {
        // Above the candles, below the live candle and the price tag.
        m_chart->addLayer(layerName(), m_chart->layer(QStringLiteral("main")), QCustomPlot::limAbove);
        alerts = m_chart->layer(layerName());
        alerts->setMode(QCPLayer::lmBuffered);
    }
    return alerts;
}

void AlertLines::clearItems()
{
    if (!m_chart)
        return;
    for (const Entry &entry : qAsConst(m_entries)) {
        m_chart->removeItem(entry.bell);
        m_chart->removeItem(entry.label);
        m_chart->removeItem(entry.line);
    }
    m_entries.clear();
}

void AlertLines::setLevels(const QList<Level> &levels)
{
    if (!m_chart)
        return;
    // A running drag is cancelled first, since its index points into the entries about to be
    // replaced.
    if (isDragging())
        endDrag(false);
    clearItems();
    QCPLayer *alerts = layer();
    for (const Level &level : levels) {
        // Non-finite, zero and negative prices get no line.
        if (!std::isfinite(level.price) || level.price <= 0.0)
            continue;
        Entry entry;
        entry.level = level;
        entry.line = new QCPItemStraightLine(m_chart);
        entry.line->setLayer(alerts);
        entry.line->setPen(QPen(kColour, 1, Qt::DashLine));
        entry.line->setSelectable(false);
        // Both ends sit at the same price with x 0 and 1, so the line runs horizontally across the
        // plot on the right price axis.
        for (QCPItemPosition *end : {entry.line->point1, entry.line->point2})
            end->setAxes(m_chart->xAxis, m_chart->yAxis2);
        entry.label = new QCPItemText(m_chart);
        entry.label->setLayer(alerts);
        entry.label->setSelectable(false);
        entry.label->setColor(kColour);
        QFont font = entry.label->font();
        font.setPointSize(8);
        entry.label->setFont(font);
        entry.label->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        entry.label->setPadding(QMargins(2, 0, 2, 1));
        entry.label->position->setAxes(m_chart->xAxis, m_chart->yAxis2);
        entry.label->position->setAxisRect(m_chart->axisRect());
        // x is a ratio of the axis rect, so 1.0 pins the label to the right edge whatever the
        // visible range, while y follows the price.
        entry.label->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
        entry.label->position->setTypeY(QCPItemPosition::ptPlotCoords);
        entry.bell = new QCPItemPixmap(m_chart);
        entry.bell->setLayer(alerts);
        entry.bell->setSelectable(false);
        entry.bell->setPixmap(bellPixmap());
        // Hung on the label's left anchor, 13 px left and 7 px up, the 12 px bell stays beside the
        // text as the label moves.
        entry.bell->topLeft->setParentAnchor(entry.label->left);
        entry.bell->topLeft->setCoords(-13, -7);
        place(entry, level.price);
        m_entries.append(entry);
    }
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

QList<AlertLines::Level> AlertLines::levels() const
{
    QList<Level> result;
    for (const Entry &entry : m_entries)
        result.append(entry.level);
    return result;
}

void AlertLines::place(Entry &entry, double price)
{
    entry.level.price = price;
    entry.line->point1->setCoords(0, price);
    entry.line->point2->setCoords(1, price);
    entry.label->position->setCoords(1.0, price);
    // With condition "Bid >=", digits 5 and price 1.2345 the label reads "Bid >= 1.23450".
    const QString priceText = QString::number(price, 'f', entry.level.digits);
    entry.label->setText(
        entry.level.condition.isEmpty() ? priceText : entry.level.condition + QLatin1Char(' ') + priceText);
}

qint64 AlertLines::levelAt(const QPoint &pos) const
{
    if (!m_chart || !m_chart->axisRect()->rect().contains(pos))
        return 0;
    qint64 best = 0;
    double bestDistance = grabPixels + 1;
    for (const Entry &entry : m_entries) {
        const double distance = std::abs(m_chart->yAxis2->coordToPixel(entry.level.price) - pos.y());
        if (distance <= grabPixels && distance < bestDistance) {
            best = entry.level.id;
            bestDistance = distance;
        }
    }
    return best;
}

void AlertLines::replotLayer()
{
    if (m_chart)
        m_chart->replotLayer(layer());
}

QMenu *AlertLines::createMenu(qint64 id, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // The actions check self, so one triggered after this object is gone emits nothing.
    QPointer<AlertLines> self(this);
    connect(menu->addAction(tr("Modify alert…")), &QAction::triggered, this, [self, id] {
        if (self)
            emit self->modifyRequested(id);
    });
    connect(menu->addAction(tr("Delete alert")), &QAction::triggered, this, [self, id] {
        if (self)
            emit self->deleteRequested(id);
    });
    return menu;
}

void AlertLines::endDrag(bool keep)
{
    // Removes the application-wide filter that mousePress installed for Esc; the index is cleared
    // before anything else so isDragging is already false.
    qApp->removeEventFilter(this);
    const int index = m_dragIndex;
    m_dragIndex = -1;
    if (index < 0 || index >= m_entries.size())
        return;
    Entry &entry = m_entries[index];
    const double dropped = entry.level.price;
    const qint64 id = entry.level.id;
    // A cancel, or a drop at the start price, just puts the line back without a signal.
    if (!keep || dropped == m_dragStartPrice) {
        place(entry, m_dragStartPrice);
        replotLayer();
        return;
    }
    // The owner sets the levels again from what it keeps.
    emit levelMoved(id, dropped);
}

bool AlertLines::mousePress(QMouseEvent *event)
{
    const qint64 id = levelAt(event->pos());
    if (id == 0)
        return false;
    if (event->button() == Qt::RightButton) {
        // The press is swallowed and the menu waits for the release.
        m_menuId = id;
        return true;
    }
    // A drawing tool being used takes its clicks itself.
    if (event->button() != Qt::LeftButton || m_chart->drawMode() != SymbolChartWidget::CursorMode ||
        m_chart->drawingTools()->isShaping())
        return false;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).level.id == id) {
            m_dragIndex = i;
            m_dragStartPrice = m_entries.at(i).level.price;
        }
    }
    // The filter on the whole application lets Esc reach eventFilter wherever the keyboard focus
    // is.
    qApp->installEventFilter(this);
    return true;
}

bool AlertLines::eventFilter(QObject *watched, QEvent *event)
{
    // Checked before the watched test, because key presses go to the focused widget rather than
    // the chart.
    if (event->type() == QEvent::KeyPress && isDragging() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        endDrag(false);
        return true;
    }
    if (watched != m_filtered)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove: {
        // Moves between a right press on a level and its release are kept from the chart.
        if (m_menuId != 0)
            return true;
        if (!isDragging())
            return false;
        Entry &entry = m_entries[m_dragIndex];
        const double raw = m_chart->yAxis2->pixelToCoord(static_cast<QMouseEvent *>(event)->pos().y());
        // The pointer's price is rounded to the level's digits: raw 1.234567 with digits 5 becomes
        // 1.23457.
        const double scale = std::pow(10.0, entry.level.digits);
        const double price = std::round(raw * scale) / scale;
        if (std::isfinite(price) && price > 0.0) {
            place(entry, price);
            replotLayer();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && isDragging()) {
            endDrag(true);
            return true;
        }
        // m_menuId is cleared first so a later move or release is not taken for this menu.
        if (mouse->button() == Qt::RightButton && m_menuId != 0) {
            const qint64 id = m_menuId;
            m_menuId = 0;
            // Not exec(): the chart may be closed while the menu is open.
            QMenu *menu = createMenu(id, m_chart);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(mouse->globalPos());
            return true;
        }
        return false;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
