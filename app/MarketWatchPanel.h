#pragma once

#include "net/TickData.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimeZone>
#include <QVector>

#include <array>

class ConnectionFlow;
class LoginDialog;
class PositionDataStore;
class QAction;
class QLineEdit;
class QPoint;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QWidget;
class ShowSymbolDialog;
class SymbolDataStorage;
class TradeClient;

// The "Symbols" tab of the "Markets" dock: one row per market watch symbol
// with live prices, the search filter, and the symbol commands of its
// context menu. A tick rewrites the cells of its own row only; the rows are
// rebuilt when the symbol list or the filter changes. Columns are as wide as
// their widest text and are fitted again only when widths can change (rows,
// font, shown columns, a text wider than any before), never on every tick.
class MarketWatchPanel : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr; // parent of boxes and dialogs
        QTableWidget *table = nullptr;
        QLineEdit *filterEdit = nullptr;
        QAction *newOrderAction = nullptr; // the window's "New Order"
        SymbolDataStorage *symbols = nullptr;
        PositionDataStore *positions = nullptr;
        TradeClient *tradeClient = nullptr; // the server's time zone
        LoginDialog *loginDialog = nullptr; // the account's shown-symbols file
        ConnectionFlow *flow = nullptr;     // applyShownSymbols, accountShownSymbols
    };

    enum Column
    {
        SymbolColumn,
        BidColumn,
        AskColumn,
        SpreadColumn,
        HighColumn,
        LowColumn,
        TimeColumn,
        ChangeHighColumn,
        ChangeLowColumn,
        ColumnCount
    };

    explicit MarketWatchPanel(const Parts &parts, QObject *parent = nullptr);

    // The cell rules.
    // Blue when the new number is higher than the one its text replaces, red when lower, black when equal.
    static QColor trendColour(const QString &oldText, const QString &newText);
    static QString priceText(double price, int digits);
    // (ask - bid) in points, halves rounded towards positive infinity.
    static qint64 spreadPoints(double bid, double ask, int digits);
    // "HH:mm:ss" in the server's zone (UTC while none is known); "00:00:00" before the epoch's first second.
    static QString timeText(qint64 serverTime, const QTimeZone &zone);
    // (price - extreme) / price in percent with 2 decimals and "%"; "0.00%" for a price of 0.
    static QString changeText(double price, double extreme);
    // A tick without symbol or time is not a price.
    static bool isAcceptedTick(const TickData &tick);
    // The names of the "Columns" menu.
    static QStringList columnMenuNames();

    // The market watch part of a new tick: its row and the position store.
    // False when the tick is ignored (and must not travel further).
    bool onPrice(const TickData &tick);
    void onSymbolListChanged(const QStringList &symbols);
    void onSymbolSettingChanged();
    void onFilterSymbol();
    void showTickContextMenu(const QPoint &pos);
    void symbolDoubleClicked(QTableWidgetItem *item);
    void onItemSelectionChanged();

    void rebuildMarketWatch();
    void updateMarketWatchRow(const TickData &tick);
    void refreshMarketWatchVisibility();
    void saveShownSymbols();
    void openNewOrder(const QString &symbol);
    void showChart(const QString &symbol);
    void showColumnsMenu();
    void changeColor();
    void changeFontSize();
    void showSymbolsDialog();
    void showSymbolSpecification(const QString &symbol);
    void clearSelectedSymbol() { m_selectedSymbol.clear(); }
    void setSelectedSymbol(const QString &symbol) { m_selectedSymbol = symbol; }
    // The link is down: the prices stay readable in grey, so nobody takes them
    // for live ones, until the next tick brings the colours back.
    void markPricesStale();
    bool pricesStale() const { return m_pricesStale; }
    static QColor staleColour() { return QColor(0x9e, 0x9e, 0x9e); }

    QString selectedSymbol() const { return m_selectedSymbol; }
    QString filterText() const { return m_filterText; }
    QStringList symbolList() const { return m_symbolList; }
    // The first row of the symbol, or -1.
    int rowOf(const QString &symbol) const;
    // Every visible column at its text's width at least, the spare width shared out;
    // widens the dock when the columns grew and no longer fit, else the table scrolls.
    void fitColumns();
    // The headers were named again: the columns fit their new texts.
    void retranslate();

signals:
    // "Alert…" of a row's menu.
    void alertRequested(const QString &symbol);
    // "New Order" for a symbol (empty: the dialog's own choice); the order dialog follows it.
    void newOrderRequested(const QString &symbol);
    // "Show Chart"; the chart windows follow it.
    void chartRequested(const QString &symbol);
    // The settings were replaced: every symbol name, ascending, for the order dialog's list.
    void allSymbolsChanged(const QStringList &names);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refuseInReadOnlyMode();
    // Text advance from per-character widths: cheap enough for every cell of every tick.
    int textWidth(const QString &text);
    void widenPanel(int extra);
    void applyChosenFontSize();
    void setRowCells(int row, const TickData &tick, int digits);
    void restoreLiveColours();

    Parts m_parts;
    QStringList m_symbolList;
    QString m_filterText;
    QString m_selectedSymbol;
    QHash<QString, int> m_rowIndex;
    QTimer *m_applyShownTimer;
    ShowSymbolDialog *m_showSymbolDialog = nullptr;
    int m_fontPointSize = 0;         // chosen in "Change Font Size"; 0 while none was
    QVector<int> m_contentWidths;    // per column, at the last fit
    QVector<int> m_fittedTextWidths; // per column, the widest text (by textWidth) at the last fit
    int m_neededWidth = 0;           // all visible columns, at the last fit
    std::array<int, 128> m_advances; // per ASCII character in m_measuredFont; -1 unknown
    QFont m_measuredFont;
    bool m_deferFit = false; // set while a rebuild or a font change fits once at its end
    bool m_pricesStale = false;
    QWidget *m_viewport = nullptr; // the table's viewport, whose resizes share out the columns
};
