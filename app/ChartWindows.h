#pragma once

#include "app/AccountSession.h"
#include "app/SessionAccount.h"
#include "net/TickData.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QSet>

class ChartManager;
class MainWindowForm;
class PositionDataStore;
class QAction;
class OneClickTradingButtons;
class QMdiArea;
class QMdiSubWindow;
class QWidget;
class SymbolChartWidget;
class SymbolDataStorage;
class TradeClient;

// The chart windows of the main window: one SymbolChartWidget per MDI
// sub-window, the toolbar's chart commands, live ticks and position lines for
// every chart, the one-click orders, which sides of a symbol may trade, and
// the account's "charts" session file.
class ChartWindows : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr; // parent of the message boxes
        MainWindowForm *form = nullptr;
        ChartManager *chartManager = nullptr;
        SymbolDataStorage *symbols = nullptr;
        PositionDataStore *positions = nullptr;
        TradeClient *tradeClient = nullptr;
    };
    // (buy allowed, sell allowed)
    using Availability = QPair<bool, bool>;

    ChartWindows(const Parts &parts, QObject *parent = nullptr);

    // Every chart in creation order.
    QList<SymbolChartWidget *> charts() const;
    // The first chart of the symbol, in creation order.
    SymbolChartWidget *findChart(const QString &symbol) const;
    // The chart of the current sub-window.
    SymbolChartWidget *activeChart() const;

    // A valid geometry is the window's from the start, in the area's coordinates.
    SymbolChartWidget *createNewChart(const QString &symbol, int period = 60,
                                      const QRect &geometry = QRect());
    // Activates the symbol's chart, or opens an H1 chart and tiles.
    void showChartGraph(const QString &symbol);
    // The triggering toolbar action goes to the current chart.
    void onTimeframeActionSelected(QAction *action);
    // Checks the toolbar action of a chart's new timeframe.
    void onTimeframeChanged(int interval);
    void setChartStyle(int style);
    // The toolbar's Auto Scroll and Chart Shift show the current chart's.
    void showViewOptions();
    void zoom(bool in);
    // The drawing mode of every chart; 3 also shows the crosshair, 5 first shows its hint.
    void setDrawMode(int mode);
    void onDrawStateFinished();
    // Drawing points of every chart, new ones too, snap to the bars' prices.
    void setMagnet(bool on);
    void resetChartColors();
    void tile();
    void cascade();
    void onNewOrderFinished();
    // Every chart window 75 % of the screen's available size.
    void fitChartsToScreen();
    void showCharts(bool show);

    // Every chart of the tick's symbol takes it.
    void onPrice(const TickData &tick);
    // Every chart draws the store's positions of its symbol.
    void updateTradeLines();
    // The charts of the symbol redraw their positions once the event loop turns: a burst of
    // results costs one rebuild of their charts, and no other chart's.
    void scheduleTradeLines(const QString &symbol);

    // A filled order of the order dialog: its marker on the symbol's chart.
    void onTradeExecuted(const QString &symbol, int orderType, double price, qint64 time);

    // A market order of a chart's one-click panel; true when it went out.
    bool doInstantBuy(const QString &symbol, double volume);
    bool doInstantSell(const QString &symbol, double volume);
    // The panel's click: sent, then marked on the chart; or refused on the chart's notice.
    void oneClickOrder(SymbolChartWidget *chart, bool buy, const QString &symbol, double volume);

    Availability tradeAvailability(const QString &symbol) const;
    void setTradeAvailability(const QString &symbol, bool buyAllowed, bool sellAllowed);
    void applyTradeAvailability(const QString &symbol);
    void clearTradeAvailability();
    // What a trade result says about a symbol's sides; false when it says nothing.
    static bool availabilityFrom(const QJsonObject &response, QString *symbol, Availability *availability);
    // A result that reports a disabled account or group.
    static bool reportsDisabledAccount(const QJsonObject &response);
    void onTradeResponse(const QJsonObject &response);

    // The "charts" file: restored after a login (then, with no chart open, the
    // default charts open); rewritten whenever a chart window opens, closes or
    // changes its timeframe, after a login, when the session is cleared and
    // when the window closes. A login of the same account with charts still
    // open (a reconnect) keeps them and has each fetch the bars it missed.
    void onLoggedIn(const SessionAccount &account);
    void restoreCharts(const QList<AccountSession::ChartEntry> &entries);
    void saveCharts() const;
    QList<AccountSession::ChartEntry> chartEntries() const;
    void openDefaultCharts();
    // Opens the default charts once the shown symbols are known, if a login left none open.
    void openDefaultChartsIfPending();
    void onAccountDisabled();
    // Saves the session's charts and closes every chart window.
    void closeAll();
    // The sub-windows' system menus in the current language (the charts label themselves).
    void retranslate();

signals:
    // A new chart is up, with its ticks, positions and trade availability.
    void chartCreated(SymbolChartWidget *chart);
    // A chart window is gone; its symbol's net-volume labels go with it.
    void chartClosed(const QString &symbol);
    // An existing chart was brought to the front for the symbol.
    void chartActivated(const QString &symbol);
    // A chart the trader opened anew (not one brought back from the last session).
    void chartOpened(SymbolChartWidget *chart);

protected:
    // Notes the chart windows the trader closes.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Checks the toolbar button of a period (MN for any period not on the toolbar).
    void checkTimeframe(int interval);
    bool sendMarketOrder(bool buy, const QString &symbol, double volume);
    // Why a one-click order must not go (no price, a volume off the symbol's range or step);
    // empty when it may.
    QString oneClickRefusal(OneClickTradingButtons *panel, bool buy, const QString &symbol,
                            double volume) const;
    // The first one-click order of an account in a run says that it executes at once; false: cancelled.
    bool oneClickNoticeAccepted();
    void keepOneClickVolume(SymbolChartWidget *chart);
    QMdiArea *area() const;
    QMdiSubWindow *subWindowOf(const SymbolChartWidget *chart) const;
    void forget(QObject *chart);
    void rebuildScheduledTradeLines();
    void showViewOptionsOf(const SymbolChartWidget *chart);

    Parts m_parts;
    // Held as plain objects: a chart that is being destroyed is no longer a
    // SymbolChartWidget, and forgetting it must not cast it back to one.
    QList<QPointer<QObject>> m_charts;
    // Charts whose window got a close event and is on its way out.
    QSet<QObject *> m_closedCharts;
    QPointer<QAction> m_autoScrollAction;
    QPointer<QAction> m_chartShiftAction;
    QMap<QString, Availability> m_availability;
    // Symbols whose sides a 10017 refusal greyed: the next other refusal gives them back.
    QSet<QString> m_refusedSymbols;
    // One-click orders out per symbol: their refusals are shown on the chart.
    QMap<QString, int> m_oneClickOut;
    // Accounts that saw the one-click notice in this run.
    QSet<quint64> m_oneClickNoticeSeen;
    SessionAccount m_account;
    bool m_defaultChartsPending = false;
    bool m_magnet = false;
    QSet<QString> m_staleTradeLines;
};
