#pragma once

#include "net/PendingOrder.h"
#include "net/Position.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QCPItemLine;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QMenu;
class QMouseEvent;
class QTimer;
class SymbolChartWidget;

// The trade levels of one chart: each open position's entry, stop loss and
// take profit, each pending order's price and stops, as lines with labels on
// the chart's own "tradeLevels" layer. A left drag moves a stop or an order's
// price (a drag from an entry line makes a stop or a target, by direction);
// a right click opens the level's menu; the chart's menu gets the pending
// orders at the clicked price and the ask line. Nothing here sends: the owner
// acts on the signals and says how it went (settle, snapBack).
class TradeLevels : public QObject
{
    Q_OBJECT
public:
    enum Kind
    {
        Entry,
        StopLoss,
        TakeProfit,
        OrderPrice
    };

    struct Level
    {
        qint64 ticket = 0;
        Kind kind = Entry;
        bool order = false;
        bool sell = false;
        double price = 0.0;
    };

    static constexpr int grabPixels = 4;

    explicit TradeLevels(SymbolChartWidget *chart);

    static QString layerName() { return QStringLiteral("tradeLevels"); }

    // The account's positions and orders; those of other symbols are skipped.
    void setPositions(const QList<Position> &positions);
    void setOrders(const QList<PendingOrder> &orders);
    // A new price of one position: its labels' money, the levels' layer alone redrawn.
    void updatePosition(const Position &position);
    void setCurrency(const QString &currency);
    // The labels written again from the prices held and the levels' layer redrawn; a timer
    // does it once per turn of the event loop after price changes.
    void relabel();
    // The last prices: the ask line and the side checks of a drop.
    void setQuote(double bid, double ask);

    int count() const { return m_entries.size(); }
    Level level(int i) const { return m_entries.at(i).level; }
    QCPItemStraightLine *line(int i) const { return m_entries.at(i).line; }
    QCPItemText *label(int i) const { return m_entries.at(i).label; }
    // The index of a level by ticket and kind, or -1.
    int indexOf(qint64 ticket, Kind kind, bool order = false) const;
    // The level within grabPixels of a point, or -1.
    int levelAt(const QPoint &pos) const;

    // Dragging, as the mouse does it; tests and benchmarks call these too.
    bool isDragging() const { return m_drag.index >= 0; }
    void beginDrag(int index);
    void dragTo(int y);
    // keep false: Esc, the level goes back.
    void endDrag(bool keep);
    double dragPrice() const { return m_drag.price; }
    // The text of the dragged level while it moves.
    QString dragText() const;

    // A moved level waits for the server's answer at its new price; a refusal puts it back.
    bool hasPendingMove() const { return m_pending.ticket != 0; }
    void snapBack(const QString &reason);
    void showNotice(const QString &text);

    // Why a stop or order price must not go there; empty when it may.
    static QString refusal(Kind kind, bool order, bool sell, int orderType, double price, double bid,
                           double ask, double orderPrice);

    // The menu of a level (the caller owns it); its actions emit the signals.
    QMenu *createMenu(int index, QWidget *parent);

    // The ask line: the chart shows the bid.
    bool askLineShown() const { return m_askShown; }
    void setAskLineShown(bool on);
    QCPItemStraightLine *askLine() const { return m_askLine; }
    QAction *askLineAction() const { return m_askAction; }
    // The chart menu's pending-order entries for a price: the two valid on its side of the market.
    QList<QAction *> placeActions() const { return m_placeActions; }
    void preparePlaceActions(double price);

    // Closed positions of the history's period: entry and exit arrows joined by a dotted line.
    struct ClosedTrade
    {
        qint64 ticket = 0;
        bool sell = false;
        double lots = 0.0;
        qint64 openTime = 0;
        double openPrice = 0.0;
        qint64 closeTime = 0;
        double closePrice = 0.0;
        double profit = 0.0;
        int digits = 5;
    };
    void setClosedTrades(const QList<ClosedTrade> &trades);
    bool historyShown() const { return m_historyShown; }
    void setHistoryShown(bool on);
    QAction *historyAction() const { return m_historyAction; }
    // The trades drawn now (this symbol's, while the option is on).
    int closedTradeCount() const { return m_closedItems.size(); }
    QCPItemText *entryArrow(int i) const { return m_closedItems.at(i).entry; }
    QCPItemText *exitArrow(int i) const { return m_closedItems.at(i).exit; }
    QCPItemLine *closedLine(int i) const { return m_closedItems.at(i).line; }
    // The tooltip of the arrow at a point; empty when none is there.
    QString closedTradeTip(const QPoint &pos) const;

signals:
    void modifyRequested(qint64 ticket, bool order);
    void closeRequested(qint64 ticket, bool order);
    void breakEvenRequested(qint64 ticket);
    // A dropped stop of a position: both stops as they would be.
    void stopsMoveRequested(qint64 ticket, double sl, double tp);
    // A dropped order level: the order's price and stops as they would be.
    void orderMoveRequested(qint64 ticket, double price, double sl, double tp);
    // A pending order at a price of the chart's menu (order type 2-5).
    void placeRequested(const QString &symbol, int orderType, double price);
    // Before a level's menu shows: the owner may add its own entries.
    void menuAboutToShow(qint64 ticket, bool order, QMenu *menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        Level level;
        Position position; // the position a level belongs to (for its money)
        PendingOrder pendingOrder;
        int digits = 5;
        QCPItemStraightLine *line = nullptr;
        QCPItemText *label = nullptr;
    };
    struct Drag
    {
        int index = -1;
        Kind kind = Entry; // what the drop changes
        double startPrice = 0.0;
        double price = 0.0;
        bool moved = false;
        bool laidOut = false; // the dragged level's label taken out of the stack
    };
    struct Pending
    {
        qint64 ticket = 0;
        Kind kind = Entry;
        bool order = false;
        double price = 0.0;
        QString text; // the label it was dropped with
    };

    QCPLayer *layer();
    void rebuild();
    void addEntry(const Item &entry);
    void clearItems();
    QString labelText(const Item &entry, bool shortText) const;
    QString moneyText(const Item &entry, double price) const;
    // Places the labels: stacked, never under the one-click panel, shortened when crowded.
    void layoutLabels();
    void replotLayer();
    void scheduleRelabel();
    bool mousePress(QMouseEvent *event);
    void updateGhost();
    void retranslate();

    QPointer<SymbolChartWidget> m_chart;
    // The chart as the event filter compares it: reading m_chart while the chart is being
    // destroyed would take a plain QWidget for a SymbolChartWidget.
    const QObject *m_filtered = nullptr;
    QList<Position> m_positions;
    QList<PendingOrder> m_orders;
    QList<Item> m_entries;
    QString m_currency = QStringLiteral("USD");
    double m_bid = 0.0;
    double m_ask = 0.0;
    Drag m_drag;
    Pending m_pending;
    QCPItemStraightLine *m_ghost = nullptr;
    QCPItemText *m_ghostLabel = nullptr;
    int m_menuIndex = -1; // the level a right press began on
    double m_menuPrice = 0.0;
    QTimer *m_relabelTimer = nullptr;
    bool m_askShown = false;
    QCPItemStraightLine *m_askLine = nullptr;
    QAction *m_askAction = nullptr;
    QAction *m_placeSeparator = nullptr;
    QList<QAction *> m_placeActions;

    struct ClosedItem
    {
        ClosedTrade trade;
        QCPItemLine *line = nullptr;
        QCPItemText *entry = nullptr;
        QCPItemText *exit = nullptr;
    };
    void drawClosedTrades();
    void placeClosedTrades();
    QList<ClosedTrade> m_closedTrades;
    QList<ClosedItem> m_closedItems;
    bool m_historyShown = false;
    QAction *m_historyAction = nullptr;
    // The bars the arrows were placed on: other bars, other places.
    int m_placedBars = -1;
    qint64 m_placedFirstTime = 0;
};
