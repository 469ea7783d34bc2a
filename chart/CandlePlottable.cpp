#include "chart/CandlePlottable.h"

#include "chart/CandleAggregation.h"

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
        QCPFinancial::draw(painter);
        return;
    }
    const double origin = keyAxis->coordToPixel(0.0);
    const double pixelsPerKey = keyAxis->coordToPixel(1.0) - origin;
    m_columns.set(CandleAggregation::perPixelColumn(begin, end, origin, pixelsPerKey), true);

    // A one-pixel candle is its high-low line: no body width.
    const double width = mWidth;
    const WidthType widthType = mWidthType;
    mWidth = 0.0;
    mWidthType = wtAbsolute;
    if (mChartStyle == csOhlc)
        drawOhlcPlot(painter, m_columns.constBegin(), m_columns.constEnd(), false);
    else
        drawCandlestickPlot(painter, m_columns.constBegin(), m_columns.constEnd(), false);
    mWidth = width;
    mWidthType = widthType;
}
