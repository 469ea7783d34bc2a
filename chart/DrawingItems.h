#pragma once

#include <qcustomplot.h>

// A segment that, as a ray, goes on past its end to the edge of the plot.
class RayLine : public QCPItemLine
{
public:
    explicit RayLine(QCustomPlot *plot) : QCPItemLine(plot) {}

    void setRay(bool ray) { m_ray = ray; }
    bool isRay() const { return m_ray; }
    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;

protected:
    void draw(QCPPainter *painter) override;

private:
    // The drawn part in pixels: the segment, or the ray up to far beyond the plot.
    QLineF pixelLine() const;

    bool m_ray = false;
};

// A drawing made of three points: a parallel channel (a line through the
// first two and its parallel through the third) or a Fibonacci extension
// (levels of the first move measured from the third point).
class ThreePointShape : public QCPAbstractItem
{
public:
    enum Kind
    {
        Channel,
        Extension,
    };

    ThreePointShape(QCustomPlot *plot, Kind kind);

    QCPItemPosition *const p1;
    QCPItemPosition *const p2;
    QCPItemPosition *const p3;

    Kind kind() const { return m_kind; }
    void setPen(const QPen &pen) { m_pen = pen; }
    QPen pen() const { return m_pen; }
    void setRay(bool ray) { m_ray = ray; }
    bool isRay() const { return m_ray; }
    void setLabelColour(const QColor &colour) { m_labelColour = colour; }
    // The extension's levels as (percent, price).
    QVector<QPointF> levels() const;
    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;

protected:
    void draw(QCPPainter *painter) override;

private:
    QVector<QLineF> pixelLines() const;

    Kind m_kind;
    QPen m_pen;
    bool m_ray = false;
    QColor m_labelColour = Qt::yellow;
};

// A Fibonacci retracement as one object: the six levels between its two
// points, each a line across the span with its percent and price.
class RetracementShape : public QCPAbstractItem
{
public:
    explicit RetracementShape(QCustomPlot *plot);

    QCPItemPosition *const p1;
    QCPItemPosition *const p2;

    void setPen(const QPen &pen) { m_pen = pen; }
    QPen pen() const { return m_pen; }
    void setRay(bool ray) { m_ray = ray; }
    bool isRay() const { return m_ray; }
    void setLabelColour(const QColor &colour) { m_labelColour = colour; }
    void setBackground(const QColor &colour) { m_background = colour; }
    void setDigits(int digits) { m_digits = digits; }
    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;

protected:
    void draw(QCPPainter *painter) override;

private:
    // The guide from the first point to the second, then one line per level.
    QVector<QLineF> pixelLines() const;

    QPen m_pen;
    bool m_ray = false;
    QColor m_labelColour = Qt::yellow;
    QColor m_background = Qt::black;
    int m_digits = 5;
};
