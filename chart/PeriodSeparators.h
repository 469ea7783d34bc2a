#pragma once

#include <QTimeZone>
#include <QVector>
#include <qcustomplot.h>

class SymbolChartWidget;

// Thin vertical lines where a period starts: each day on intraday charts, each
// month on daily and weekly ones, none on monthly ones. Drawn under the bars
// in the grid colour, at the boundary before the first bar of the period.
class PeriodSeparators : public QCPLayerable
{
    Q_OBJECT
public:
    explicit PeriodSeparators(SymbolChartWidget *chart);

    // The indices of the bars that open a new day (intraday) or month (D1, W1) in zone.
    static QVector<int> startIndices(const QVector<qint64> &times, int periodMinutes, const QTimeZone &zone);

    // The bar indices the lines stand before, as of the last draw.
    const QVector<int> &indices() const { return m_indices; }
    QRect clipRect() const override;

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    void refresh();

    SymbolChartWidget *m_chart;
    QTimeZone m_zone;
    QVector<int> m_indices;
    // What m_indices were computed from.
    int m_size = -1;
    qint64 m_first = 0;
    qint64 m_last = 0;
    int m_period = 0;
};
