/*
 * QCustomPlot items for drawn objects: a line that can be a ray, a channel, an extension and a
 * retracement. The shapes build their pixel lines in one place, pixelLine or pixelLines, and both
 * selectTest and draw use that list, so hit testing matches what is drawn. The exception is
 * RayLine without a ray, which uses QCPItemLine's own. A hit's distance is the smallest distance
 * from the point to any of these segments.
 */
#include "chart/DrawingItems.h"

#include "chart/DrawingRules.h"

#include <cmath>

namespace {

double distanceToLines(const QPointF &pos, const QVector<QLineF> &lines)
{
    // Starts at -1, so an empty list returns -1, which QCustomPlot reads as no hit.
    double best = -1;
    const QCPVector2D point(pos);
    for (const QLineF &line : lines) {
        const double d = std::sqrt(point.distanceSquaredToLine(line));
        if (best < 0 || d < best)
            best = d;
    }
    return best;
}

// From a to past the edge of any plot, in the direction of b.
QLineF extended(const QPointF &a, const QPointF &b)
{
    const QCPVector2D direction = QCPVector2D(b) - QCPVector2D(a);
    // With both points equal, normalized() has no direction, so the zero-length segment is
    // returned as it is.
    if (direction.length() == 0)
        return QLineF(a, b);
    // 1e5 pixels along the direction, far beyond any plot.
    return QLineF(a, (QCPVector2D(a) + direction.normalized() * 1e5).toPointF());
}

} // namespace

QLineF RayLine::pixelLine() const
{
    const QPointF a = start->pixelPosition();
    const QPointF b = end->pixelPosition();
    return m_ray ? extended(a, b) : QLineF(a, b);
}

double RayLine::selectTest(const QPointF &pos, bool onlySelectable, QVariant *details) const
{
    // Without a ray, hit testing and drawing are left to QCPItemLine.
    if (!m_ray)
        return QCPItemLine::selectTest(pos, onlySelectable, details);
    if (onlySelectable && !selectable())
        return -1;
    return distanceToLines(pos, {pixelLine()});
}

void RayLine::draw(QCPPainter *painter)
{
    if (!m_ray) {
        QCPItemLine::draw(painter);
        return;
    }
    const QLineF line = pixelLine();
    // The 1e5-pixel ray is clipped to the plot plus a 5-pixel border before drawing; a null result
    // means it misses the plot.
    const QRect clip = clipRect().adjusted(-5, -5, 5, 5);
    const QLineF clipped = getRectClippedLine(QCPVector2D(line.p1()), QCPVector2D(line.p2()), clip);
    if (clipped.isNull())
        return;
    painter->setPen(mainPen());
    painter->drawLine(clipped);
}

ThreePointShape::ThreePointShape(QCustomPlot *plot, Kind kind)
    : QCPAbstractItem(plot), p1(createPosition(QLatin1String("p1"))), p2(createPosition(QLatin1String("p2"))),
      p3(createPosition(QLatin1String("p3"))), m_kind(kind)
{
}

QVector<QPointF> ThreePointShape::levels() const
{
    QVector<QPointF> result;
    // Each level is p3 plus a percentage of the p1-to-p2 move. Example: p1 100, p2 110, p3 105 and
    // percent 50 give a level at 110.
    const double move = p2->coords().y() - p1->coords().y();
    for (const double percent : DrawingRules::extensionPercents())
        result.append(QPointF(percent, p3->coords().y() + percent / 100 * move));
    return result;
}

QVector<QLineF> ThreePointShape::pixelLines() const
{
    const QPointF a = p1->pixelPosition();
    const QPointF b = p2->pixelPosition();
    const QPointF c = p3->pixelPosition();
    QVector<QLineF> lines;
    if (m_kind == Channel) {
        // d is c moved by the vector from a to b, so c-d runs parallel to a-b and has the same
        // length.
        const QPointF d = c + (b - a);
        lines.append(m_ray ? extended(a, b) : QLineF(a, b));
        lines.append(m_ray ? extended(c, d) : QLineF(c, d));
        return lines;
    }
    // The three points joined, then a level line from the third point rightwards.
    lines.append(QLineF(a, b));
    lines.append(QLineF(b, c));
    // At least one pixel right of the third point, so a point right of the plot still gets a
    // drawable level line.
    const double right = qMax(clipRect().right(), int(c.x()) + 1);
    for (const QPointF &level : levels()) {
        // Without both axes, the level cannot be placed and falls back to the third point's
        // height.
        const double y = p3->keyAxis() && p3->valueAxis() ? p3->valueAxis()->coordToPixel(level.y()) : c.y();
        lines.append(QLineF(QPointF(c.x(), y), QPointF(right, y)));
    }
    return lines;
}

double ThreePointShape::selectTest(const QPointF &pos, bool onlySelectable, QVariant *details) const
{
    Q_UNUSED(details)
    if (onlySelectable && !selectable())
        return -1;
    return distanceToLines(pos, pixelLines());
}

void ThreePointShape::draw(QCPPainter *painter)
{
    const QRect clip = clipRect().adjusted(-5, -5, 5, 5);
    const QVector<QLineF> lines = pixelLines();
    for (int i = 0; i < lines.size(); ++i) {
        QPen pen = m_pen;
        // The extension's guide through its three points is only a hint.
        if (m_kind == Extension && i < 2)
            pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        const QLineF &line = lines.at(i);
        // Drawn when an end lies in the widened clip or when the line's bounding box meets it.
        if (clip.contains(line.p1().toPoint()) || clip.contains(line.p2().toPoint()) ||
            QRectF(clip).intersects(QRectF(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1)))
            painter->drawLine(line);
    }
    if (m_kind != Extension)
        return;
    painter->setPen(QPen(m_labelColour));
    const QVector<QPointF> lv = levels();
    for (int i = 0; i < lv.size(); ++i) {
        // The level lines follow the two guides, in the same order as levels().
        const QLineF &line = lines.at(i + 2);
        painter->drawText(line.p1() + QPointF(2, -3),
                          DrawingRules::percentText(lv.at(i).x()) + QLatin1Char('%'));
    }
}

RetracementShape::RetracementShape(QCustomPlot *plot)
    : QCPAbstractItem(plot), p1(createPosition(QLatin1String("p1"))), p2(createPosition(QLatin1String("p2")))
{
}

QVector<QLineF> RetracementShape::pixelLines() const
{
    const QPointF a = p1->pixelPosition();
    const QPointF b = p2->pixelPosition();
    QVector<QLineF> lines{QLineF(a, b)};
    const double left = qMin(a.x(), b.x());
    // As a ray, the levels run to the plot's right edge, and at least one pixel past the rightmost
    // point; otherwise they stop at the rightmost point.
    const double right = m_ray ? qMax(double(clipRect().right()), qMax(a.x(), b.x()) + 1) : qMax(a.x(), b.x());
    QCPAxis *valueAxis = p1->valueAxis();
    for (const DrawingRules::FibonacciLevel &level :
         DrawingRules::fibonacciLevels(p1->coords().y(), p2->coords().y())) {
        const double y = valueAxis ? valueAxis->coordToPixel(level.price) : a.y();
        // qMax(right, left + 1) keeps a level at least one pixel long when both points share an x.
        lines.append(QLineF(QPointF(left, y), QPointF(qMax(right, left + 1), y)));
    }
    return lines;
}

double RetracementShape::selectTest(const QPointF &pos, bool onlySelectable, QVariant *details) const
{
    Q_UNUSED(details)
    if (onlySelectable && !selectable())
        return -1;
    return distanceToLines(pos, pixelLines());
}

void RetracementShape::draw(QCPPainter *painter)
{
    const QRectF clip = QRectF(clipRect().adjusted(-5, -5, 5, 5));
    const QVector<QLineF> lines = pixelLines();
    const QVector<DrawingRules::FibonacciLevel> levels =
        DrawingRules::fibonacciLevels(p1->coords().y(), p2->coords().y());
    QPen guide = m_pen;
    guide.setStyle(Qt::DotLine);
    for (int i = 0; i < lines.size(); ++i) {
        const QLineF &line = lines.at(i);
        if (!clip.intersects(QRectF(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1)))
            continue;
        painter->setPen(i == 0 ? guide : m_pen);
        painter->drawLine(line);
    }
    // Percent and price above each level's left end, on the background so a bar under them does not hide them.
    const QFontMetrics metrics(painter->font());
    // Label i belongs to line i + 1; the second bound guards against a lines list shorter than the
    // levels.
    for (int i = 0; i < levels.size() && i + 1 < lines.size(); ++i) {
        const QString text = DrawingRules::percentText(levels.at(i).percent) + QStringLiteral("%  ") +
                             QString::number(levels.at(i).price, 'f', m_digits);
        const QPointF start = lines.at(i + 1).p1();
        // Above its line, or below it when the line runs along the top of the plot.
        const bool below = start.y() - metrics.height() - 3 < clipRect().top();
        const QPointF at = start + QPointF(2, below ? metrics.ascent() + 3 : -3);
        // The box stops short of the line, which stays whole under the text.
        const QRectF box(at.x() - 1, at.y() - metrics.ascent() - 1, metrics.horizontalAdvance(text) + 2,
                         metrics.ascent() + 2);
        if (!clip.intersects(box))
            continue;
        // Filled in the background colour before the text, so the label stays readable over bars.
        painter->fillRect(box, m_background);
        painter->setPen(QPen(m_labelColour));
        painter->drawText(at, text);
    }
}
