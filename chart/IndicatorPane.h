#pragma once

#include <QString>

class QCPAxisRect;
class QCPItemText;
class QCPMarginGroup;
class SymbolChartWidget;

// The pane an indicator draws in under the prices, for the fixed indicators
// and the tuned ones alike: hidden until the chart stacks it, with its title
// in the top left corner.
namespace IndicatorPane {
// The most and least a pane takes of the chart's height, in pixels.
constexpr int maximumHeight = 100;
constexpr int minimumHeight = 30;
// Value labels a pane shows when it has room for them.
constexpr int tickCount = 3;

QCPAxisRect *make(SymbolChartWidget *chart, QCPMarginGroup *margins);
QCPItemText *makeTitle(SymbolChartWidget *chart, QCPAxisRect *pane, const QString &text);
} // namespace IndicatorPane
