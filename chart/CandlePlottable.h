#pragma once

#include <qcustomplot.h>

// The chart's candles. Draws like the library's financial plottable until the
// visible bars outnumber the pixel columns of the axis rect; from there on it
// draws one aggregated candle per column (CandleAggregation), which keeps a
// whole-history view as cheap as a short one.
//
// A chart may draw its newest bar with a second plottable on a layer of its
// own, so a tick redraws that layer alone; this one then leaves the newest bar
// out, except when it aggregates.
class CandlePlottable : public QCPFinancial
{
    Q_OBJECT
public:
    CandlePlottable(QCPAxis *keyAxis, QCPAxis *valueAxis);

    void setSkipsNewest(bool skip) { m_skipsNewest = skip; }
    bool skipsNewest() const { return m_skipsNewest; }

    // Whether the last draw folded bars into pixel columns.
    bool lastDrawAggregated() const { return m_aggregated; }
    // Candles drawn by the last draw that aggregated.
    int aggregatedCount() const { return m_columns.size(); }

protected:
    void draw(QCPPainter *painter) override;

private:
    QCPFinancialDataContainer m_columns;
    bool m_aggregated = false;
    bool m_skipsNewest = false;
};
