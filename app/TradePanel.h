#pragma once

#include "data/AccountFigures.h"
#include "net/PendingOrder.h"
#include "net/Position.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QVector>

class ConnectionFlow;
class PositionDataStore;
class QLabel;
class QMenu;
class QPoint;
class QTableWidget;
class QTableWidgetItem;
class QWidget;
class SoundEffects;
class SummaryItemDelegate;
class TradeClient;
class TrailingStops;

// The "Trade" and "Net Trade" tabs and the account summary in the toolbox
// dock's title bar: open positions and pending orders, closing from the table,
// the bulk close commands, and what the window does with trade results. The
// tables are rebuilt when the positions or orders change; a price change
// rewrites only the current price and profit cells of its rows.
class TradePanel : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr; // parent of boxes and menus
        QTableWidget *tradeTable = nullptr;
        QTableWidget *netTable = nullptr;
        QLabel *summaryLabel = nullptr; // the toolbox dock's title bar
        PositionDataStore *positions = nullptr;
        TradeClient *tradeClient = nullptr;
        SoundEffects *sounds = nullptr; // may be null
        QFont boldFont;                 // the net table's "Summary" row
    };

    enum Column
    {
        SymbolColumn,
        TicketColumn,
        TimeColumn,
        TypeColumn,
        VolumeColumn,
        OpenPriceColumn,
        StopLossColumn,
        TakeProfitColumn,
        CurrentPriceColumn,
        SwapColumn,
        ProfitColumn,
        TrailingColumn,
        ColumnCount
    };

    enum NetColumn
    {
        NetSymbolColumn,
        NetPositionsColumn,
        NetBuyVolumeColumn,
        NetBuyPriceColumn,
        NetSellVolumeColumn,
        NetSellPriceColumn,
        NetVolumeColumn,
        NetProfitColumn,
        NetColumnCount
    };

    // The order dialog's modes the panel opens it in.
    enum OrderDialogMode
    {
        NewOrderMode = 0,
        ModifyOrderMode = 1,
        ModifyPositionMode = 2,
        DeleteOrderMode = 3,
        ClosePositionMode = 4,
        CloseByHedgeMode = 10
    };

    // The kinds of "Close All ..." (the request's "sub_type").
    enum CloseAllKind
    {
        CloseAll = 0,
        CloseProfitable = 1,
        CloseLosing = 2
    };

    // The entries of the trade table's context menu, in menu order.
    enum MenuEntry
    {
        ClosePositionEntry,
        CloseByHedgeEntry,
        CloseAllEntry,
        CloseAllProfitEntry,
        CloseAllLossEntry,
        ModifyPositionEntry,
        DeleteOrderEntry,
        ModifyOrderEntry,
        AutoArrangeEntry,
        TrailingStopEntry // the submenu; its entries carry the points in their data
    };

    // The close icon sits at the right end of each row.
    static constexpr int closeIconColumn = ColumnCount - 1;

    // Type 1 closes a position, type 2 deletes a pending order.
    static constexpr int closePositionType = 1;
    static constexpr int deleteOrderType = 2;

    // One symbol of the net table.
    struct NetRow
    {
        int positions = 0;
        double buyVolume = 0.0;
        double buyPrice = 0.0; // volume-weighted mean open price, 0 without buys
        double sellVolume = 0.0;
        double sellPrice = 0.0;
        double profit = 0.0;
        int digits = 0; // of the symbol's last position
    };

    // The sound a trade result plays: the trade sound when it restores both
    // sides (10009), none when it limits them, the error sound otherwise.
    enum ResultSound
    {
        NoSound,
        TradeSound,
        ErrorSound
    };

    explicit TradePanel(const Parts &parts, QObject *parent = nullptr);

    // ---- rules ----
    static QString priceText(double price, int digits);
    static QString amountText(double amount);
    // Stop loss and take profit: empty when not set.
    static QString optionalPriceText(double price, int digits);
    // Red below 0, blue above, black for 0 and texts that are no number.
    static QColor profitColour(const QString &text);
    // Blue for "buy", red for "sell" (any letter case), black for the rest.
    static QColor typeColour(const QString &text);
    // The summary line; red with " (soft margin call)" once free margin is below 0.
    // Balance and equity carry the account's currency, USD when none is known.
    static QString summaryText(double balance, double credit, double margin, double netProfit,
                               double swapTotal, const QString &currency = QString());
    // The currency the login answer named; empty for none.
    void setCurrency(const QString &currency);
    static NetRow netRowFor(const QList<Position> &positions);
    // Buy volume minus sell volume.
    static double netVolume(const QList<Position> &positions);
    // "Net Volume: 1.50", or empty when the symbol's positions cancel out.
    static QString netVolumeText(const QList<Position> &positions);
    static ResultSound soundFor(const QJsonObject &response);
    // The request the close icon sends: type 4 for a position, 3 for an order; empty otherwise.
    static QJsonObject closeRequest(qint64 ticket, int type);
    static QJsonObject closeAllRequest(qint64 login, int kind);

    // ---- the account figures ----
    double balance() const { return m_balance; }
    double credit() const { return m_credit; }
    double margin() const { return m_margin; }
    double swapTotal() const { return m_swapTotal; }
    double netProfit() const { return m_netProfit; }
    QString summary() const { return m_summary; }
    // What the summary shows, for the account statement.
    AccountFigures accountFigures() const;

    // ---- the tables ----
    SummaryItemDelegate *closeDelegate() const { return m_delegate; }
    // The position row of a ticket, or -1.
    int rowOfPosition(qint64 ticket) const { return m_positionRows.value(ticket, -1); }
    // The positions of each symbol as the table last showed them.
    QMap<QString, QList<Position>> positionsBySymbol() const { return m_positionsBySymbol; }
    // The label text of a symbol's charts ("Net Volume: ...", or empty).
    QString netVolumeText(const QString &symbol) const;
    bool autoArrange() const { return m_autoArrange; }
    void setAutoArrange(bool on);
    // The context menu of a table row, before it is shown; the caller owns it.
    // Each entry's data is its MenuEntry.
    QMenu *createTradeMenu(int row, QWidget *parent);
    // Runs a menu entry on a row.
    void runMenuEntry(int entry, int row);
    // Auto-arranged columns: each as wide as its widest text, the spare width shared out.
    void fitTradeColumns();

public slots:
    void onPosition(const QJsonObject &obj);
    void onOrder(const QJsonObject &obj);
    void onOpenPositionChanged();
    void tradeTableLoad();
    void postionPriceChanged(const Position &position);
    void showNetProfit(double netProfit);
    void updateAccountSummary(double netProfit);
    void onSymbolNetProfitChanged(const QString &symbol, int symbol_positions, double symbol_buy_volume,
                                  double symbol_buy_price, double symbol_sell_volume,
                                  double symbol_sell_price, double symbol_net_profit);
    void colorTradeTable();
    void tradeItemDoubleClicked(QTableWidgetItem *item);
    void contextTradeMenu(const QPoint &pos);
    void closeAllPositions(int kind);
    void onCloseTrade(qint64 ticket, int type);
    void onTradeResponse(const QJsonObject &response);
    // The session is gone: empty tables, no figures.
    void clear();
    // The distance in points the terminal keeps the position's stop loss behind the price; 0: none.
    void setTrailingStop(qint64 ticket, int points);
    int trailingStop(qint64 ticket);
    // Labels the type, "Placed" and "Summary" cells, the account summary and the
    // charts' net volume in the current language, and refits the columns.
    void retranslate();

signals:
    // Open the order dialog: symbol first, then mode and ticket, then show it.
    void orderDialogRequested(const QString &symbol, int mode, int ticket);
    // The net volume label of the symbol's charts; empty text: no label.
    void netVolumeChanged(const QString &symbol, const QString &text);
    // A trade result said the account, its group or its login is disabled.
    void accountDisabledReported();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refuseInReadOnlyMode();
    // Sends a command of the table; a warning box says so when it could not go out.
    bool send(const QJsonObject &request);
    bool refuseWhileDisconnected();
    // Asks the trader unless the options say not to; true to go on.
    bool confirm(const QString &question);
    // "Close position #1 (EURUSD buy 0.10 lots)?"; empty when the ticket is gone.
    QString closeQuestion(qint64 ticket, int type) const;
    bool isOnCloseIcon(const QPoint &pos) const;
    // Delete closes or deletes the selected row, Enter opens Modify; false when no row is selected.
    bool keyCommand(int key);
    QTimeZone serverZone() const;
    // Reads one account figure when the message carries it as a number.
    void takeFigure(const QJsonObject &obj, const char *key, double &figure, bool &known);
    void appendPositionRow(const Position &position);
    void appendOrderRow(const PendingOrder &order);
    void rebuildNetTable(double totalProfit);
    void setNetCell(int row, int column, const QString &text, bool bold);
    void applyColumnMode();
    // What a table row is, captured before anything can change the table.
    struct RowInfo
    {
        bool valid = false;
        bool order = false;
        QString symbol;
        qint64 ticket = 0;
    };
    RowInfo rowInfo(int row) const;
    bool rowStillShows(const RowInfo &info) const;

    Parts m_parts;
    SummaryItemDelegate *m_delegate = nullptr;
    QWidget *m_viewport = nullptr; // the trade table's viewport, whose resizes share out the columns

    double m_balance = 0.0;
    double m_margin = 0.0;
    double m_credit = 0.0;
    double m_swapTotal = 0.0;
    QString m_currency;
    double m_netProfit = 0.0;
    bool m_balanceKnown = false;
    bool m_marginKnown = false;
    bool m_creditKnown = false;
    QString m_summary;

    QMap<QString, QList<Position>> m_positionsBySymbol;
    QHash<qint64, int> m_positionRows;
    QHash<QString, int> m_netRows;
    bool m_autoArrange = true;
    QVector<int> m_tradeWidths;     // per column, at the last fit
    QVector<int> m_fittedTextSizes; // per column, the longest text in characters at the last fit
    // Loaded once: reading an icon's file for each row was a third of a 1000-row load.
    const QIcon m_buyIcon{QStringLiteral(":/icon/buy.png")};
    const QIcon m_sellIcon{QStringLiteral(":/icon/sell.png")};
    const QIcon m_orderIcon{QStringLiteral(":/icon/pending_order.png")};
    int m_loggedRowCount = 0;
    bool m_swallowRelease = false; // the release after a double click on the close icon

    // ---- trailing stops ----
public:
    // The distances offered by the "Trailing Stop" menus.
    static QList<int> trailingChoices() { return {15, 20, 30, 50, 100}; }
    static QString trailingText(int points);
    // The "Trailing Stop" submenu of a position; its actions set the distance of the ticket.
    QMenu *createTrailingMenu(qint64 ticket, QWidget *parent);
    TrailingStops *trailingStops() const { return m_trailing; }

private:
    // The trailing stops follow the session's account.
    void syncTrailingAccount();
    void sendTrailingMove(qint64 ticket, double sl, double tp);
    void onTrailingAnswer(const QJsonObject &response);
    TrailingStops *m_trailing = nullptr;
};
