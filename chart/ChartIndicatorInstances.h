#pragma once

#include "chart/BarSeries.h"
#include "chart/indicators/IndicatorInstances.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPen>
#include <QPointer>
#include <QVector>

class QCPAbstractItem;
class QCPAxisRect;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QCPMarginGroup;
class QPoint;
class SymbolChartWidget;

// The tuned indicators on one chart: an overlay on the prices or a pane of
// its own per instance, dotted level lines in the pane, and the forming bar's
// points following the ticks. ChartIndicators hands on to it.
class ChartIndicatorInstances : public QObject
{
    Q_OBJECT
public:
    ChartIndicatorInstances(SymbolChartWidget *chart, QCPMarginGroup *margins);
    ~ChartIndicatorInstances() override;

    // 0 when refused; lastError() says why. Pens not given are the kind's
    // defaults; tunesFixed as in IndicatorInstances::Instance.
    int add(const QString &kind, const QVariantMap &parameters, const QVector<IndicatorPen> &pens = {},
            bool tunesFixed = false);
    bool remove(int id);
    // Empty pens keep the ones the instance has.
    bool modify(int id, const QVariantMap &parameters, const QVector<IndicatorPen> &pens = {});
    // The instance standing for the fixed indicator of that kind, or 0.
    int tuningOf(const QString &kind) const;
    // Hides or shows every line, level, title and the pane of an instance
    // (a tuned fixed indicator follows its menu entry's check).
    void setShown(int id, bool shown);
    bool isShown(int id) const;
    void clear();
    QString lastError() const { return m_error; }

    const IndicatorInstances &model() const { return m_model; }
    QVector<QVector<QPointF>> values(int id) const { return m_model.values(id); }
    QVariant toVariant() const { return m_model.toVariant(); }
    // Replaces every instance; returns how many entries were refused.
    int fromVariant(const QVariant &value);

    // The bars changed (history, a completed bar): everything afresh.
    void recompute();
    // A tick moved the forming bar: its points only. True when a line moved.
    bool updateForming();

    // Lines the trader drew in an instance's pane, x as bar times; setting
    // them redraws them and saves the instance with them.
    QVector<IndicatorInstances::PaneObject> objects(int id) const;
    bool setObjects(int id, const QVector<IndicatorInstances::PaneObject> &objects);
    QList<QCPAbstractItem *> objectItems(int id) const;
    // The drawn line near pos in a shown pane: its instance (0: none) and index.
    int objectAt(const QPoint &pos, int *index) const;
    // One drawn line at a time is selected, drawn thicker; id 0 selects none.
    void selectObject(int id, int index);
    int selectedObject(int *index) const;
    // The instance whose shown pane holds pos, or 0.
    int paneAt(const QPoint &pos) const;

    QCPAxisRect *pane(int id) const;
    QList<QCPGraph *> graphs(int id) const;
    QList<QCPItemStraightLine *> levelLines(int id) const;
    // The instance whose line passes near pos (within a few pixels), or 0.
    int instanceAt(const QPoint &pos) const;
    // "MA(50, EMA, close): 1.10234" for the line under pos, or empty.
    QString tooltipAt(const QPoint &pos) const;

    void applyColours(const QList<QColor> &colours);
    void retranslate();

signals:
    // Added, removed or modified (not on recomputes).
    void changed();

private:
    struct Drawing
    {
        int id = 0;
        QCPAxisRect *pane = nullptr;
        QPointer<QCPItemText> title;
        QList<QCPGraph *> graphs;
        QList<QCPItemStraightLine *> levels;
        QList<QCPAbstractItem *> objects;
        QVector<bool> drawn; // per graph: false for a line computed but not plotted
        bool shown = true;
    };

    Drawing *drawing(int id);
    const Drawing *drawing(int id) const;
    void build(const IndicatorInstances::Instance &instance);
    void destroy(Drawing &d);
    void placeLevels(Drawing &d, const IndicatorInstances::Instance &instance);
    QPen levelPen() const;
    void applyPens(Drawing &d, const IndicatorInstances::Instance &instance);
    void placeObjects(Drawing &d, const IndicatorInstances::Instance &instance);
    void removeObjects(Drawing &d);
    void applyShown(Drawing &d);
    void fit(const Drawing &d);
    // Ticks, labels and title in the chart's axis colour.
    void colourAxes(Drawing &d);
    void push(const Drawing &d);
    void refreshBars();
    IndicatorBars bars();

    SymbolChartWidget *m_chart;
    QCPMarginGroup *m_margins;
    IndicatorInstances m_model;
    QVector<Drawing> m_drawings;
    BarSeries m_bars; // the chart's bars, the last one at the forming bar's prices
    QString m_error;
    QColor m_background = Qt::white;
    QColor m_axis = Qt::black;
    QColor m_grid = Qt::gray;
    QColor m_trend = Qt::white;
    int m_selectedId = 0;
    int m_selectedIndex = -1;
};
