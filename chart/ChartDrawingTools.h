#pragma once

#include "chart/AxisTag.h"
#include "chart/ChartObjectDialog.h"
#include "chart/ChartObjectRecord.h"
#include "chart/DrawingCommand.h"
#include "chart/ObjectLook.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <qcustomplot.h>

class QKeyEvent;
class QMessageBox;
class QUndoStack;
class SymbolChartWidget;

// The drawing tools of one chart: horizontal and vertical lines, trend lines,
// Fibonacci retracements and the crosshair. The chart hands its mouse events
// and mode changes over; this class makes, numbers, names and keeps the
// objects per timeframe, shows only the current timeframe's, and turns them
// into saved records and back.
//
// Ids come from a counter per symbol in the settings store, shared by every
// timeframe and every chart of the symbol, so an id is never handed out twice.
class ChartDrawingTools
{
    Q_DECLARE_TR_FUNCTIONS(ChartDrawingTools)
public:
    explicit ChartDrawingTools(SymbolChartWidget *chart);
    ~ChartDrawingTools();
    ChartDrawingTools(const ChartDrawingTools &) = delete;
    ChartDrawingTools &operator=(const ChartDrawingTools &) = delete;

    // Mouse handling. A press in a drawing mode returns true when it was the
    // drawing's (the chart then skips its own press handling). A move returns
    // true while an object is being shaped. A release returns false only for
    // the first click of a retracement, which does not end the tool.
    bool isShaping() const { return m_gesture != 0; }
    bool mousePress(const QPoint &pos);
    bool mouseMove(const QPoint &pos);
    bool mouseRelease();
    // Crosshair mode: a crosshair in the middle of the chart that follows the pointer.
    void showCrosshair();
    // The chart's mode changed (by the window or by the chart itself).
    void modeChanged(int mode);

    // Shows the given timeframe's objects and hides every other's.
    void showPeriod(int period);
    // Whether the timeframe's saved objects have been brought back already.
    bool isRestored(int period) const { return m_restored.contains(period); }
    // Recreates saved objects on the current timeframe; records that cannot be
    // used are skipped with a diagnostic line. Anchored records are placed by
    // their times on the chart's bars, the others at their bar indices.
    void restoreObjects(const QList<ChartObjectRecord> &records);
    // The bars under a timeframe's objects changed (older bars put in front,
    // another history): every point moves to the x the map gives its old x.
    void moveKeys(int period, const std::function<double(double)> &map);

    QMap<QCPAbstractItem *, QString> objectsForCurrentPeriod() const;
    // False when the item is not one of the current timeframe's objects.
    bool deleteObject(QCPAbstractItem *item);

    // The current timeframe's lines and segments as saved records (anchored
    // to the times of the chart's bars when it holds some), and the
    // prices of every horizontal line's tag.
    QList<ChartObjectRecord> records() const;
    QList<double> tagValues() const;
    // Every id this chart restored or drew on the timeframe, deleted ones included.
    QSet<int> knownIds(int period) const { return m_knownIds.value(period); }
    int objectCounter() const { return m_counter; }
    // Writes the counter to the settings store, never lowering what another chart wrote.
    void storeCounter();

    void applyTrendLineColour(const QColor &colour);
    // Fibonacci lines and labels stay readable on the chart's background.
    void applyBackground(const QColor &colour);
    // The chart learnt its price digits: tags are written again with them.
    void refreshTagTexts();
    // The language changed: an open hint box reads again in the new one.
    void retranslate();

    // What is drawn, for the object list and for tests.
    QMap<int, QCPAbstractItem *> objects(int period) const;
    QString objectName(QCPAbstractItem *item) const;
    AxisTag *lineTag(int id) const;
    QCPItemStraightLine *crosshairHorizontal() const { return m_crosshairHorizontal.data(); }
    QCPItemStraightLine *crosshairVertical() const { return m_crosshairVertical.data(); }
    // The time of the bar under the crosshair, on the time axis.
    QCPItemText *crosshairTime() const { return m_crosshairTime.data(); }
    AxisTag *currentTag() const { return m_currentTag.data(); }
    QCPAbstractItem *currentItem() const { return m_currentItem.data(); }
    bool fibonacciStarted() const { return m_fibonacciStarted; }
    QColor fibonacciColour() const;

    // Editing in cursor mode: a click selects the object under it (handles
    // on its points), a drag moves it or one of its points.
    QCPAbstractItem *selectedObject() const { return m_selected.data(); }
    void selectObject(QCPAbstractItem *item);
    // The current timeframe's editable object under pos, nearest first; null when none is.
    QCPAbstractItem *objectAt(const QPoint &pos) const;
    QVector<QCPAbstractItem *> handles() const;
    bool isEditable(QCPAbstractItem *item) const;
    bool deleteSelected();
    // Delete, undo and redo; true when the key was one of them.
    bool handleKey(QKeyEvent *event);
    QUndoStack *undoStack() const { return m_undo.get(); }

    ObjectLook lookOf(QCPAbstractItem *item) const;
    // Restyles the object as one step that can be undone.
    bool setLook(QCPAbstractItem *item, const ObjectLook &look);
    // "Object properties" of the object, applied when confirmed.
    void openProperties(QCPAbstractItem *item);
    ChartObjectDialog *propertiesDialog() const { return m_dialog.data(); }

    // Points snap to the nearest open, high, low or close within 10 pixels.
    void setMagnet(bool on) { m_magnet = on; }
    bool magnet() const { return m_magnet; }

    // For undo and redo: an object as it is, and making it so (nothing: gone).
    std::optional<DrawingShape> shapeOf(int period, int id) const;
    void applyShape(int period, int id, const std::optional<DrawingShape> &shape);

private:
    struct Entry
    {
        QPointer<QCPAbstractItem> item;
        QString name;
        ObjectLook look;
    };

    static int kindOf(const QString &name);
    QPointF pointerValue(const QPoint &pos) const;
    QCPAbstractItem *makeItem(int kind, const QString &name);
    void applyLook(int id, const Entry &entry);
    void setPoints(QCPAbstractItem *item, const QVector<QPointF> &points);
    QVector<QCPItemPosition *> handlePositions(QCPAbstractItem *item) const;
    void showHandles();
    void clearHandles();
    int idOf(QCPAbstractItem *item, int *period = nullptr) const;
    void pushChange(int period, int id, const std::optional<DrawingShape> &before,
                    const std::optional<DrawingShape> &after, const QString &text);
    bool editPress(const QPoint &pos);
    bool removeObject(QCPAbstractItem *item);
    void editMove(const QPoint &pos);
    void finishCreation();

    QPointF plotValue(const QPoint &pos) const;
    // Takes count consecutive ids and returns the first.
    int takeIds(int count);
    void raiseCounter(int id);
    void add(int id, QCPAbstractItem *item, const QString &name);
    bool idInUse(int id) const;
    QCPItemStraightLine *newStraightLine(const QPen &pen);
    QCPItemLine *newSegment(const QPen &pen);
    AxisTag *newTag(const QBrush &brush, double price);
    void setTagPrice(AxisTag *tag, double price);
    QCPItemText *newFibonacciLabel(double x, double price, const QString &percent);
    void placeHorizontal(QCPItemStraightLine *line, double x, double y);
    void placeVertical(QCPItemStraightLine *line, double x, double y);
    void fibonacciClick(const QPointF &value);
    void removeCrosshair();
    void placeCrosshairTime(double x);
    void setObjectVisible(int id, const Entry &entry, bool visible);
    QPen trendPen() const;
    QString priceText(double price) const;
    void redraw();

    SymbolChartWidget *m_chart;
    QString m_counterKey;
    int m_counter = 0;

    QMap<int, QMap<int, Entry>> m_objects;   // period -> id -> object
    QMap<int, QPointer<AxisTag>> m_lineTags; // id -> tag of a horizontal line, every timeframe
    QSet<int> m_restored;
    QMap<int, QSet<int>> m_knownIds;
    int m_shownPeriod = 0;

    // The gesture in progress: the mode it was started in, 0 when none.
    int m_gesture = 0;
    QPointer<QCPAbstractItem> m_currentItem;
    QPointer<AxisTag> m_currentTag;
    QPointer<QCPItemStraightLine> m_crosshairHorizontal;
    QPointer<QCPItemStraightLine> m_crosshairVertical;
    QPointer<QCPItemText> m_crosshairTime;

    QColor m_background;

    // A retracement between its two clicks, for this chart alone.
    bool m_fibonacciStarted = false;
    QPointF m_fibonacciFirst;
    // The first click's release arrives after its hint box (if at all) and must
    // not end the tool.
    bool m_swallowRelease = false;
    QPointer<QMessageBox> m_fibonacciBox;

    std::unique_ptr<QUndoStack> m_undo;
    QPointer<QCPAbstractItem> m_selected;
    QVector<QPointer<QCPAbstractItem>> m_handles;
    // A drag of the selected object: its shape at the press, and the handle
    // held (-1: the whole object).
    std::optional<DrawingShape> m_dragStart;
    QPoint m_dragPress;
    int m_dragHandle = -1;
    // The object made by the gesture, entered as one step when it ends.
    int m_createdId = 0;
    // A channel or extension waits for its third click.
    QPointer<QCPAbstractItem> m_pending;
    bool m_magnet = false;
    QPointer<ChartObjectDialog> m_dialog;
};
