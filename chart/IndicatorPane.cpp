#include "chart/IndicatorPane.h"

#include "chart/SymbolChartWidget.h"

#include <qcustomplot.h>

QCPAxisRect *IndicatorPane::make(SymbolChartWidget *chart, QCPMarginGroup *margins)
{
    auto *pane = new QCPAxisRect(chart, true);
    pane->setLayer(QStringLiteral("background"));
    // Same margins as the price chart, so the panes' value axes line up with its prices.
    pane->setAutoMargins(QCP::msLeft | QCP::msTop | QCP::msBottom);
    pane->setMargins(QMargins(0, 0, chart->axisRect()->margins().right(), 0));
    pane->setMarginGroup(QCP::msLeft, margins);
    // Without the library's 15 pixels above and below, which would only space panes apart.
    pane->setMinimumMargins(QMargins(0, 0, 0, 2));
    pane->setMaximumSize(QWIDGETSIZE_MAX, maximumHeight);
    // Below the library's own 50 pixels, so that a few panes in a small window
    // leave the prices their share, yet tall enough to read.
    pane->setMinimumSize(0, minimumHeight);
    for (QCPAxis *axis : pane->axes()) {
        axis->setLayer(QStringLiteral("axes"));
        axis->grid()->setLayer(QStringLiteral("grid"));
        axis->setVisible(false);
        axis->grid()->setVisible(false);
    }
    QCPAxis *right = pane->axis(QCPAxis::atRight);
    right->setVisible(true);
    right->setTicks(true);
    right->setTickLabels(true);
    right->setSubTicks(false);
    right->grid()->setVisible(true);
    right->grid()->setSubGridVisible(false);
    right->setTickLabelFont(chart->yAxis2->tickLabelFont());
    right->ticker()->setTickCount(tickCount);
    // A thin rule above each pane keeps it apart from what is over it.
    QCPAxis *top = pane->axis(QCPAxis::atTop);
    top->setVisible(true);
    top->setTicks(false);
    top->setTickLabels(false);

    QCPAxis *bottom = pane->axis(QCPAxis::atBottom);
    bottom->setRange(chart->xAxis->range());
    // Dragging and the wheel move time, as on the price chart.
    pane->setRangeDrag(Qt::Horizontal);
    pane->setRangeDragAxes(bottom, nullptr);
    pane->setRangeZoom(Qt::Horizontal);
    pane->setRangeZoomAxes(bottom, nullptr);
    pane->setVisible(false);
    return pane;
}

QCPItemText *IndicatorPane::makeTitle(SymbolChartWidget *chart, QCPAxisRect *pane, const QString &text)
{
    auto *title = new QCPItemText(chart);
    title->setLayer(QStringLiteral("axes"));
    title->setClipAxisRect(pane);
    title->position->setType(QCPItemPosition::ptAxisRectRatio);
    title->position->setAxisRect(pane);
    title->position->setCoords(0, 0);
    title->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    title->setPadding(QMargins(4, 2, 4, 2));
    title->setText(text);
    title->setFont(pane->axis(QCPAxis::atRight)->tickLabelFont());
    return title;
}
