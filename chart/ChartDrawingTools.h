#pragma once

#include "chart/AxisTag.h"
#include "chart/BarTimeline.h"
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

class ChartIndicatorInstances;
class QKeyEvent;
class QUndoStack;
class SymbolChartWidget;

// The drawing tools of one chart: horizontal and vertical lines, trend lines,
// Fibonacci retracements and the crosshair. The chart hands its mouse events
// and mode changes over; this class makes, numbers, names and keeps the
// objects, shows those of every timeframe and the current timeframe's own,
// and turns them into saved records and back.
//
// Objects are kept in sets: one per timeframe for objects kept to it, and the
// set allTimeframes for those shown on every timeframe (new objects go there).
// Objects of every timeframe sit on the bars shown last and move with them
// by time when other bars come.
//
// Ids come from a counter per symbol in the settings store, shared by every
// timeframe and every chart of the symbol, so an id is never handed out twice.
class ChartDrawingTools
{
    Q_DECLARE_TR_FUNCTIONS(ChartDrawingTools)
public:
    // The set of objects shown on every timeframe; no timeframe has period 0.
    static constexpr int allTimeframes = 0;

    explicit ChartDrawingTools(SymbolChartWidget *chart);
    ~ChartDrawingTools();
    ChartDrawingTools(const ChartDrawingTools &) = delete;
    ChartDrawingTools &operator=(const ChartDrawingTools &) = delete;

    // Mouse handling. A press in a drawing mode returns true when it was the
    // drawing's (the chart then skips its own press handling). A move returns
    // true while an object is being shaped. A release returns false only for
    // the first click of a retracement or the first line of a three-point
    // drawing, which do not end the tool.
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
    // Whether the set's saved objects have been brought back already.
    bool isRestored(int set) const { return m_restored.contains(set); }
    // Recreates saved objects in a set (the current timeframe's when not
    // given); records that cannot be used are skipped with a diagnostic line.
    // Anchored records are placed by their times on the chart's bars, the
    // others at their bar indices.
    void restoreObjects(const QList<ChartObjectRecord> &records);
    void restoreObjects(const QList<ChartObjectRecord> &records, int set);
    // The bars under a timeframe's objects changed (older bars put in front,
    // another history): every point moves to the x the map gives its old x.
    void moveKeys(int period, const std::function<double(double)> &map);
    // The chart is about to show other bars: objects of every timeframe move
    // by time from the bars they sit on (shown, when not empty) to next.
    void placeAllOn(const BarTimeline &shown, const BarTimeline &next);

    QMap<QCPAbstractItem *, QString> objectsForCurrentPeriod() const;
    // False when the item is not one of the current timeframe's objects.
    bool deleteObject(QCPAbstractItem *item);

    // The current timeframe's lines and segments as saved records (anchored
    // to the times of the chart's bars when it holds some), and the
    // prices of every horizontal line's tag.
    QList<ChartObjectRecord> records() const;
    QList<ChartObjectRecord> records(int set) const;
    QList<double> tagValues() const;
    // Every id this chart restored or drew in the set, deleted ones and ones
    // moved to another set included.
    QSet<int> knownIds(int set) const { return m_knownIds.value(set); }
    int objectCounter() const { return m_counter; }
    // Writes the counter to the settings store, never lowering what another chart wrote.
    void storeCounter();

    void applyTrendLineColour(const QColor &colour);
    // Fibonacci lines and labels stay readable on the chart's background.
    void applyBackground(const QColor &colour);
    // The chart learnt its price digits: tags are written again with them.
    void refreshTagTexts();
    // The language changed: a hint shown now reads again in the new one.
    void retranslate();

    // What is drawn, for the object list and for tests: a timeframe's
    // objects are its own and those of every timeframe.
    QMap<int, QCPAbstractItem *> objects(int period) const;
    // Whether the object shows on every timeframe.
    bool onAllTimeframes(QCPAbstractItem *item) const;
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
    // An object of every timeframe kept for undo by the times of its points,
    // and placed again on the bars shown; others stay as they are.
    std::optional<DrawingShape> toTimes(const std::optional<DrawingShape> &shape) const;
    std::optional<DrawingShape> toKeys(const std::optional<DrawingShape> &shape) const;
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
    // Drawing in an indicator pane rather than on the prices.
    bool panePress(const QPoint &pos, int mode);
    void paneMove(const QPoint &pos);
    void paneRelease();
    // Cursor mode in a pane: selects the drawn line under pos; true when one is.
    bool paneSelect(const QPoint &pos);
    bool deletePaneSelected();
    ChartIndicatorInstances *paneInstances() const;

    QPointF plotValue(const QPoint &pos) const;
    // Takes count consecutive ids and returns the first.
    int takeIds(int count);
    void raiseCounter(int id);
    void add(int id, QCPAbstractItem *item, const QString &name, int set = allTimeframes);
    // The set holding the id; -1 when none does.
    int setOf(int id) const;
    const BarTimeline &allTimeline() const;
    void showHint(const char *hint);
    void clearHint();
    bool idInUse(int id) const;
    QCPItemStraightLine *newStraightLine(const QPen &pen);
    QCPItemLine *newSegment(const QPen &pen);
    AxisTag *newTag(const QBrush &brush, double price);
    void setTagPrice(AxisTag *tag, double price);
    QCPItemText *newFibonacciLabel(double x, double price, const QString &percent);
    void placeHorizontal(QCPItemStraightLine *line, double x, double y);
    void placeVertical(QCPItemStraightLine *line, double x, double y);
    void removeCrosshair();
    void placeCrosshairTime(double x);
    void setObjectVisible(int id, const Entry &entry, bool visible);
    QPen trendPen() const;
    QColor visible(const QColor &colour) const;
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
    // The first click's release must not end the tool.
    bool m_swallowRelease = false;
    // The bars the objects of every timeframe sit on while the chart shows none.
    BarTimeline m_allOn;
    // The hint on the chart's notice, to be read again in another language.
    const char *m_hint = nullptr;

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
    QPoint m_pendingPress;
    bool m_magnet = false;
    QPointer<ChartObjectDialog> m_dialog;
    // A line being drawn in a tuned instance's pane: the instance, and its
    // lines before the press.
    int m_paneInstance = 0;
    QVector<IndicatorInstances::PaneObject> m_paneBefore;
};
