#pragma once

#include "app/BrokerDirectoryRules.h"
#include "app/NetVolumeLabels.h"
#include "app/SessionAccount.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"

#include <QFont>
#include <QHash>
#include <QJsonObject>
#include <QMainWindow>

class AboutDialog;
class AlertsPanel;
class AccountTreePanel;
class BrokerDirectoryMonitor;
class ChartAreaHint;
class ChangePasswordDlg;
class ChartManager;
class ChartWindows;
class ChartTradeLevels;
class ClientLanguage;
class ConnectionFlow;
class ConnectionStatusWidget;
class HistoryPanel;
class JournalWidget;
class LatencyProbe;
class LoginDialog;
class MainWindowForm;
class MarketWatchPanel;
class New_Order;
class OpenDemoDlg;
class PriceDataBuffer;
class QDockWidget;
class QNetworkReply;
class QTableWidgetItem;
class QToolBar;
class QTranslator;
class SoundEffects;
class SymbolChartWidget;
class TradeClient;
class TradeEvents;
class TradePanel;
class Workspace;

// The main window: the hub that builds the frame, owns the stores and the
// panels, and hands the connection's signals on to the class that handles them.
class Client_Terminal : public QMainWindow
{
    Q_OBJECT
public:
    explicit Client_Terminal(TradeClient *tradeClient, QWidget *parent = nullptr);
    ~Client_Terminal() override;

    MainWindowForm *form() const { return ui; }
    TradeClient *connection() const { return tradeClient; }
    PositionDataStore *positionStore() { return &positions; }
    SymbolDataStorage *symbolStore() { return &symbols; }
    ChartManager *charts() const { return chartManager; }
    PriceDataBuffer *tickBuffer() const { return priceBuffer; }
    LoginDialog *loginBox() const { return loginDialog; }
    AboutDialog *about() const { return aboutDialog; }
    ConnectionFlow *connectionFlow() const { return flow; }
    MarketWatchPanel *marketWatch() const { return m_marketWatch; }
    TradePanel *tradePanel() const { return m_trade; }
    ChartTradeLevels *chartTradeLevels() const { return m_chartTrade; }
    ChartWindows *chartWindows() const { return m_chartWindows; }
    HistoryPanel *historyPanel() const { return m_history; }
    ConnectionStatusWidget *statusWidget() const { return m_status; }
    ClientLanguage *language() const { return m_language; }
    JournalWidget *journal() const { return m_journal; }
    BrokerDirectoryMonitor *brokerDirectory() const { return m_directory; }
    LatencyProbe *latencyProbe() const { return m_latency; }
    AlertsPanel *alerts() const { return m_alerts; }
    TradeEvents *tradeEvents() const { return m_tradeEvents; }
    OpenDemoDlg *openDemo() const { return openDemoDialog; }
    ChangePasswordDlg *changePassword() const { return changePasswordDialog; }
    New_Order *newOrder() const { return newOrderDialog; }
    ChartAreaHint *chartHint() const { return m_chartHint; }
    QFont boldFont() const { return m_boldFont; }
    Workspace *workspace() const { return m_workspace; }

    void showChartWindows(bool show);
    void clearNetPositions();
    // The broker's name and "Client Terminal", or the account's "name (login, server)".
    static QString windowTitleFor(const SessionAccount &account);
    // Row heights follow the tables' fonts again after the start-up font pass.
    void refitTables();

public slots:
    void connectToBroker();
    void disconnectToBroker();
    void relogin(qint64 login, const QString &password, const QString &server);
    void onLogin(const QJsonObject &obj);
    void onLoginFailed();
    void onWebsocketClosed();
    void updateComponents(bool isLogin);
    void clearUI();
    void adjustFontAndUI();
    void adjustToolbarAppearance(QToolBar *toolBar);
    void openCopyTradingPage();
    void openEconomicCalendarPage();
    void viewChartAction();
    void viewCopyTradingAction();
    void openDemoAction();
    void changePasswordAction();

    // Broker directory and server status.
    void refreshBrokerList();
    void onBrokerListReceived(QNetworkReply *reply);
    void checkServerStateChanges(const BrokerDirectoryRules::ServerStates &currentStates);
    void setupBrokerStatusWebSocket();
    void onBrokerStatusMessage(const QString &message);
    bool isServerSuspended(const QString &serverName, const QString &serverAddress) const;
    void handleSuspendedServerDisconnection();

    void on_actionLogin_to_Trade_Account_triggered();
    void on_actionExit_triggered();
    void on_actionTile_Windows_triggered();
    void on_actionCascade_triggered();
    void on_actionAbout_triggered();
    void on_actionNew_Order_triggered();
    // The order dialog for a symbol (empty: the one it shows) in a mode on a ticket.
    void openOrderDialog(const QString &symbol, int mode, int ticket);

    // The market watch.
    void onPrice(const TickData &current_tick);
    void onSymbolListChanged(const QStringList &symbols);
    void onSymbolSettingChanged();
    void onFilterSymbol();
    void showTickContextMenu(const QPoint &pos);
    void symbolDoubleClicked(QTableWidgetItem *item);
    void on_symbolTableWidget_itemSelectionChanged();

    // The trade panel, the account summary and the net positions.
    void onPosition(const QJsonObject &obj);
    void onOrder(const QJsonObject &obj);
    void onOpenPositionChanged();
    void tradeTableLoad();
    void postionPriceChanged(const Position &position);
    void showNetProfit(double netProfit);
    void onSymbolNetProfitChanged(const QString &symbol, int symbol_positions, double symbol_buy_volume,
                                  double symbol_buy_price, double symbol_sell_volume,
                                  double symbol_sell_price, double symbol_net_profit);
    void tradeItemDoubleClicked(QTableWidgetItem *item);
    void contextTradeMenu(const QPoint &pos);
    void onCloseTrade(qint64 ticket, int type);
    void onTradeResponse(const QJsonObject &response);
    // The symbol's "Net Volume" label on the chart, as the trade table counts it.
    void updateChartWithnetVolume(const QString &symbol, SymbolChartWidget *chart);

    // Chart windows and the chart commands.
    SymbolChartWidget *createNewChart(const QString &symbol, int period);
    SymbolChartWidget *createNewChart(const QString &symbol);
    void showChartGraph(const QString &symbol);
    void onTimeframeActionSelected();
    void onTimeframeChanged(int interval);
    void on_actionBar_Chart_triggered();
    void on_actionCandlesticks_triggered();
    void on_actionHeikinAshi_triggered();
    void onZoomIn();
    void onZoomOut();
    void on_actionCursor_triggered();
    void on_actionCrosshair_triggered();
    void on_actionHorizontal_Line_triggered();
    void on_actionVertical_Line_triggered();
    void on_actionTrendline_triggered();
    void on_actionFibonacciRetracement_triggered();
    void on_actionRay_triggered();
    void on_actionChannel_triggered();
    void on_actionRectangle_triggered();
    void on_actionText_triggered();
    void on_actionFiboExtension_triggered();
    void on_actionMagnet_toggled(bool on);
    void onDrawStateFinished();
    void resetChartColors();
    void onNewOrderFinished();
    void applyTradeAvailability(const QString &symbol);
    void openDefaultCharts();
    void doInstantBuy(const QString &symbol, double volume);
    void doInstantSell(const QString &symbol, double volume);
    // The history tab.
    void historyTableLoad(const QJsonObject &trade);
    void historySwitch(int index);
    void historyTableContext(const QPoint &pos);
    // An active one-shot alert with a sound: condition 0 Bid >=, 1 Bid <=, 2 Ask >=, 3 Ask <=.
    void addPriceAlert(const QString &symbol, int condition, double price);
    // Installs the catalogue (empty: English) and labels the window again.
    void switchLanguage(const QString &languageFile);
    // "system", "light" or "dark"; saved for the next start.
    void setTheme(const QString &name);

signals:
    // Every accepted tick, after the market watch and the positions have taken it.
    void symbolPriceChanged(const TickData &tick);

protected:
    void closeEvent(QCloseEvent *event) override;
    // A language change labels the form and every panel again.
    void changeEvent(QEvent *event) override;

private:
    void buildStatusBar();
    // Every panel follows the session's lifecycle from here.
    void wireSessionLifecycle();
    void buildTradePanel();
    void onAccountDisabled();
    void setTitleAccount(const SessionAccount &account);
    // True (after the warning box) when the session is read-only.
    bool refuseInReadOnlyMode();
    void buildHistoryPanel();
    void updateDisconnectAction();
    // A language may need wider docks; the next one gets back the size the trader left.
    void rememberDockSizes();
    void restoreDockSizes();
    void buildAlertsPanel();

    MainWindowForm *ui;
    TradeClient *tradeClient;
    ChartManager *chartManager = nullptr;
    PriceDataBuffer *priceBuffer = nullptr;
    PositionDataStore positions;
    SymbolDataStorage symbols;
    LoginDialog *loginDialog = nullptr;
    AboutDialog *aboutDialog = nullptr;
    SoundEffects *sounds = nullptr;
    AccountTreePanel *accountTree = nullptr;
    ConnectionFlow *flow = nullptr;
    MarketWatchPanel *m_marketWatch = nullptr;
    TradePanel *m_trade = nullptr;
    NetVolumeLabels netVolumeLabels;
    ChartWindows *m_chartWindows = nullptr;
    ChartTradeLevels *m_chartTrade = nullptr;
    HistoryPanel *m_history = nullptr;
    ConnectionStatusWidget *m_status = nullptr;
    ClientLanguage *m_language = nullptr;
    // One translator for the program's run, and Qt's own texts (standard buttons) beside it.
    QTranslator *m_translator = nullptr;
    QTranslator *m_qtTranslator = nullptr;
    JournalWidget *m_journal = nullptr;
    New_Order *newOrderDialog = nullptr;
    OpenDemoDlg *openDemoDialog = nullptr;
    ChangePasswordDlg *changePasswordDialog = nullptr;
    BrokerDirectoryMonitor *m_directory = nullptr;
    LatencyProbe *m_latency = nullptr;
    ChartAreaHint *m_chartHint = nullptr;
    // Runs of the connection's worker begun and not yet ended, as its signals tell.
    int m_connectionRuns = 0;
    bool m_sessionActive = false;
    AlertsPanel *m_alerts = nullptr;
    TradeEvents *m_tradeEvents = nullptr;
    QFont m_boldFont;
    SessionAccount m_titleAccount;
    struct DockSize
    {
        int wanted = -1; // across its area: what the trader left
        int shown = -1;  // what the last language change gave it
    };
    QHash<QDockWidget *, DockSize> m_dockSizes;
    Workspace *m_workspace = nullptr;
};
