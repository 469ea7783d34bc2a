#include "chart/CandlePlottable.h"

#include "chart/CandleAggregation.h"

#include <cmath>

CandlePlottable::CandlePlottable(QCPAxis *keyAxis, QCPAxis *valueAxis) : QCPFinancial(keyAxis, valueAxis) {}

void CandlePlottable::draw(QCPPainter *painter)
{
    QCPAxis *keyAxis = mKeyAxis.data();
    QCPFinancialDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end);
    const int pixelColumns = keyAxis ? qAbs(keyAxis->axisRect()->width()) : 0;
    m_aggregated = keyAxis && mValueAxis && pixelColumns > 0 && keyAxis->scaleType() == QCPAxis::stLinear &&
                   end - begin > pixelColumns && selection().isEmpty();
    if (!m_aggregated) {
        m_columns.clear();
        if (!m_skipsNewest || begin == end) {
            QCPFinancial::draw(painter);
            return;
        }
        // The newest bar is drawn by the live candle on its own layer.
        if (end == mDataContainer->constEnd())
            --end;
        if (begin == end)
            return;
        if (mChartStyle == csOhlc)
            drawOhlcPlot(painter, begin, end, false);
        else
            drawCandlestickPlot(painter, begin, end, false);
        return;
    }
    const double origin = keyAxis->coordToPixel(0.0);
    const double pixelsPerKey = keyAxis->coordToPixel(1.0) - origin;
    m_columns.set(CandleAggregation::perPixelColumn(begin, end, origin, pixelsPerKey), true);

    // A candle one pixel wide is its high-low line. Each line sits on a pixel
    // centre, so it needs no antialiasing, and two batched calls draw them all.
    QCPAxis *valueAxis = mValueAxis.data();
    const bool horizontal = keyAxis->orientation() == Qt::Horizontal;
    QVector<QLineF> rising, falling;
    rising.reserve(m_columns.size());
    falling.reserve(m_columns.size());
    for (auto it = m_columns.constBegin(); it != m_columns.constEnd(); ++it) {
        const double k = std::floor(keyAxis->coordToPixel(it->key)) + 0.5;
        const double high = valueAxis->coordToPixel(it->high);
        const double low = valueAxis->coordToPixel(it->low);
        (it->close >= it->open || !mTwoColored ? rising : falling)
            .append(horizontal ? QLineF(k, high, k, low) : QLineF(high, k, low, k));
    }
    // The outline colours, as a candle's wick is drawn.
    painter->setAntialiasing(false);
    painter->setPen(QPen((mTwoColored ? mPenPositive : mPen).color(), 0));
    painter->drawLines(rising);
    painter->setPen(QPen(mPenNegative.color(), 0));
    painter->drawLines(falling);
}
