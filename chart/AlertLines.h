#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QCPItemPixmap;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QMenu;
class QMouseEvent;
class SymbolChartWidget;

// The alert levels of one chart: a thin line across the plot with a bell and
// the price at its right end, on the chart's own "alerts" layer. It watches the
// chart's mouse: a left drag moves a level (Esc cancels, as other drags), a
// right click opens the level's menu. The owner hands the levels in and acts
// on the signals; nothing here blocks or outlives the chart.
class AlertLines : public QObject
{
    Q_OBJECT
public:
    struct Level
    {
        qint64 id = 0;
        double price = 0.0;
        int digits = 5;
        QString condition; // "Bid >=", put before the price
    };

    static constexpr int grabPixels = 4;

    explicit AlertLines(SymbolChartWidget *chart);

    static QString layerName() { return QStringLiteral("alerts"); }

    void setLevels(const QList<Level> &levels);
    QList<Level> levels() const;
    int count() const { return m_entries.size(); }
    QCPItemStraightLine *line(int i) const { return m_entries.at(i).line; }
    QCPItemText *label(int i) const { return m_entries.at(i).label; }
    // The id of the level within grabPixels of a point, or 0.
    qint64 levelAt(const QPoint &pos) const;
    bool isDragging() const { return m_dragIndex >= 0; }
    // The menu of a level (the caller owns it); its actions emit the signals.
    QMenu *createMenu(qint64 id, QWidget *parent);

signals:
    void levelMoved(qint64 id, double price);
    void modifyRequested(qint64 id);
    void deleteRequested(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        Level level;
        QCPItemStraightLine *line = nullptr;
        QCPItemText *label = nullptr;
        QCPItemPixmap *bell = nullptr;
    };

    QCPLayer *layer();
    void place(Entry &entry, double price);
    void clearItems();
    void replotLayer();
    void endDrag(bool keep);
    bool mousePress(QMouseEvent *event);

    QPointer<SymbolChartWidget> m_chart;
    // The chart as the event filter compares it: reading m_chart while the chart is being
    // destroyed would take a plain QWidget for a SymbolChartWidget.
    const QObject *m_filtered = nullptr;
    QList<Entry> m_entries;
    int m_dragIndex = -1;
    double m_dragStartPrice = 0.0;
    qint64 m_menuId = 0; // the level a right press began on
};
