/*
 * The main window of the terminal: the constructor builds the stores' users (connection flow,
 * broker directory, market watch, chart windows, workspace, trade, history and alert panels, chart
 * trade levels, latency probe) and wires their signals, and most slots here only forward to one of
 * them. The window holds the symbol and position stores and hands them to the helpers by address,
 * so each helper works on the same data. A tick goes from the worker to the price buffer, then to
 * the symbol store, then through onPrice to the market watch, the charts and every listener of
 * symbolPriceChanged. The helpers are built in an order that their cross-references need, and
 * changeEvent and the language switch keep every panel's texts and the dock sizes in step.
 */
#include "app/Client_Terminal.h"

#include "BuildConfig.h"
#include "accounts/ChangePasswordDlg.h"
#include "accounts/LoginDialog.h"
#include "accounts/OpenDemoDlg.h"
#include "app/AccountSession.h"
#include "app/AccountTreePanel.h"
#include "app/AlertsPanel.h"
#include "app/BrokerDirectoryMonitor.h"
#include "app/ChartAreaHint.h"
#include "app/ChartTradeLevels.h"
#include "app/ChartWindows.h"
#include "app/ConnectionFlow.h"
#include "app/ConnectionStatusWidget.h"
#include "app/LatencyProbe.h"
#include "app/MainWindowForm.h"
#include "app/OptionsDialog.h"
#include "app/MarketWatchPanel.h"
#include "app/SoundEffects.h"
#include "app/TableSetup.h"
#include "app/TradeEvents.h"
#include "app/TradePanel.h"
#include "app/Workspace.h"
#include "base/Logger.h"
#include "base/ProgramInfo.h"
#include "chart/ChartManager.h"
#include "chart/SymbolChartWidget.h"
#include "data/PriceDataBuffer.h"
#include "history/HistoryPanel.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "net/TradeRules.h"
#include "support/AboutDialog.h"
#include "support/ClientLanguage.h"
#include "support/JournalWidget.h"
#include "trade/New_Order.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QUrl>

// Several later steps read members that earlier steps set: the trade panel must exist before the
// chart trade levels and the session wiring, and the history panel before the alerts panel, so
// moving a block can leave a null pointer behind.
Client_Terminal::Client_Terminal(TradeClient *tradeClient, QWidget *parent)
    : QMainWindow(parent), ui(new MainWindowForm), tradeClient(tradeClient)
{
    // 1. The form and the dialogs that the form's slots use.
    loginDialog = new LoginDialog(this);
    aboutDialog = new AboutDialog(this);
    // The dialogs are created first because the form's slots reach them; the form's widgets exist
    // only after this call, and everything below reads ui.
    ui->setupUi(this);

    // 2. Ticks: the worker hands them to the buffer, which batches them every 100 ms.
    priceBuffer = new PriceDataBuffer(this);
    // Ticks are handed on in batches of 100 ms rather than one by one, which caps how often the
    // store and the charts redraw.
    priceBuffer->setInterval(100);
    // The batching timer runs only while the websocket is connected, so no empty batches go out
    // while offline.
    connect(tradeClient, &TradeClient::websocketConnected, priceBuffer, &PriceDataBuffer::beginTimer);
    connect(tradeClient, &TradeClient::websocketDisconnected, priceBuffer, &PriceDataBuffer::endTimer);
    // The destructor clears this pointer again before the buffer is destroyed.
    tradeClient->setPriceBuffer(priceBuffer);

    // 3. Candle history.
    chartManager = new ChartManager(tradeClient, this);

    // 4. The journal.
    m_journal = new JournalWidget(ui->tabWidget_3);
    // The journal tab is added in code rather than in the form, so changeEvent has to retitle it
    // itself.
    ui->tabWidget_3->addTab(m_journal, tr("Journal"));
    logger()->log(QStringLiteral("Terminal"), QStringLiteral("Started"));

    // 5. The View menu and the toolbox title bar.
    ui->menuView->addAction(ui->marketDockWidget->toggleViewAction());
    ui->menuView->addAction(ui->toolboxDockWidget->toggleViewAction());
    ui->menuView->addAction(ui->actionRefreshBrokerList);
    ui->menuView->addAction(ui->actionToggleSuspensionDetection);
    // This label becomes the toolbox's title bar; buildTradePanel later casts it back to a QLabel
    // and uses it as the account summary line, so it must stay a QLabel.
    auto *toolboxTitle = new QLabel(ui->toolboxDockWidget);
    toolboxTitle->setObjectName(QStringLiteral("toolboxTitleBar"));
    QFont titleFont = toolboxTitle->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    toolboxTitle->setFont(titleFont);
    ui->toolboxDockWidget->setTitleBarWidget(toolboxTitle);

    // 6-8. The stores and the connection's data signals.
    sounds = new SoundEffects(this);
    // Created here but hidden until buildStatusBar shows it 300 ms after start.
    m_status = new ConnectionStatusWidget(this);
    accountTree = new AccountTreePanel(ui->accountTreeWidget, loginDialog, this);
    // The flow receives the stores by address, so it works on the same data the window and the
    // panels use.
    ConnectionFlow::Parts parts;
    parts.window = this;
    parts.tradeClient = tradeClient;
    parts.loginDialog = loginDialog;
    parts.status = m_status;
    parts.positions = &positions;
    parts.symbols = &symbols;
    parts.chartManager = chartManager;
    parts.sounds = sounds;
    parts.accountTree = accountTree;
    flow = new ConnectionFlow(parts, this);

    // The broker directory: polled at once, every 3 s and once the event loop runs; the status channel.
    BrokerDirectoryMonitor::Parts directoryParts;
    directoryParts.window = this;
    directoryParts.tradeClient = tradeClient;
    directoryParts.loginDialog = loginDialog;
    directoryParts.status = m_status;
    directoryParts.flow = flow;
    m_directory = new BrokerDirectoryMonitor(directoryParts,
                                             QUrl(QStringLiteral("http://%1:%2/brokers")
                                                      .arg(QLatin1String(BuildConfig::directoryHost))
                                                      .arg(BuildConfig::directoryPort)),
                                             QUrl(QString::fromLatin1(BuildConfig::statusUrl)), this);
    // The flow asks the directory monitor, through this window, whether a server is suspended
    // before it connects.
    flow->setSuspensionCheck(
        [this](const QString &name, const QString &address) { return isServerSuspended(name, address); });
    connect(ui->actionRefreshBrokerList, &QAction::triggered, this, &Client_Terminal::refreshBrokerList);
    connect(ui->actionOptions, &QAction::triggered, this, [this] {
        OptionsDialog options(this);
        options.exec();
    });
    // The View menu's toggle switches suspension detection on and off directly in the monitor.
    connect(ui->actionToggleSuspensionDetection, &QAction::toggled, m_directory,
            &BrokerDirectoryMonitor::setSuspensionDetection);
    // Started only after the toggle and the flow are wired to it.
    m_directory->start();

    MarketWatchPanel::Parts market;
    market.window = this;
    market.table = ui->symbolTableWidget;
    market.filterEdit = ui->txt_symbol;
    market.newOrderAction = ui->actionNew_Order;
    market.symbols = &symbols;
    market.positions = &positions;
    market.tradeClient = tradeClient;
    market.loginDialog = loginDialog;
    market.flow = flow;
    m_marketWatch = new MarketWatchPanel(market, this);
    // Every tick the store reports passes through onPrice, which lets the market watch decide
    // whether it reaches the charts and the other listeners.
    connect(&symbols, &SymbolDataStorage::tickChanged, this, &Client_Terminal::onPrice);
    connect(&symbols, &SymbolDataStorage::symbolSettingChanged, this,
            &Client_Terminal::onSymbolSettingChanged);
    connect(&symbols, &SymbolDataStorage::symbolListChanged, this, &Client_Terminal::onSymbolListChanged);
    connect(ui->symbolTableWidget, &QWidget::customContextMenuRequested, this,
            &Client_Terminal::showTickContextMenu);
    connect(ui->symbolTableWidget, &QTableWidget::itemDoubleClicked, this,
            &Client_Terminal::symbolDoubleClicked);
    connect(ui->txt_symbol, &QLineEdit::editingFinished, this, &Client_Terminal::onFilterSymbol);

    // The chart windows and the toolbar's chart commands.
    ChartWindows::Parts chartParts;
    chartParts.window = this;
    chartParts.form = ui;
    chartParts.chartManager = chartManager;
    chartParts.symbols = &symbols;
    chartParts.positions = &positions;
    chartParts.tradeClient = tradeClient;
    // The chart windows receive the form itself, so they can drive the toolbar's timeframe, Auto
    // Scroll and Chart Shift actions.
    m_chartWindows = new ChartWindows(chartParts, this);
    // A chart request from the market watch activates the symbol's chart, or opens a new one and
    // tiles the windows.
    connect(m_marketWatch, &MarketWatchPanel::chartRequested, this, &Client_Terminal::showChartGraph);
    // Bringing a chart to the front selects its symbol's row in the market watch.
    connect(m_chartWindows, &ChartWindows::chartActivated, m_marketWatch,
            &MarketWatchPanel::setSelectedSymbol);
    // All timeframe actions share one slot, which uses sender() to tell which action fired.
    for (QAction *action : ui->timeframeActions())
        connect(action, &QAction::triggered, this, &Client_Terminal::onTimeframeActionSelected);
    connect(ui->actionZoomIn, &QAction::triggered, this, &Client_Terminal::onZoomIn);
    connect(ui->actionZoomOut, &QAction::triggered, this, &Client_Terminal::onZoomOut);
    connect(ui->defaultColorsButton, &QPushButton::clicked, this, &Client_Terminal::resetChartColors);
    // Any change to the open positions redraws the position lines on every chart.
    connect(&positions, &PositionDataStore::openPositionChanged, m_chartWindows,
            &ChartWindows::updateTradeLines);
    // Trade results also go to the trade panel, the chart trade levels and the trade events, and
    // each takes what it needs; here they update which sides of a symbol may trade.
    connect(tradeClient, &TradeClient::tradeResponseReceived, m_chartWindows, &ChartWindows::onTradeResponse);

    connect(loginDialog, &QDialog::accepted, this, &Client_Terminal::connectToBroker);
    // Each batch from the buffer updates the symbol store, which in turn emits tickChanged into
    // onPrice.
    connect(priceBuffer, &PriceDataBuffer::tickUpdated, &symbols, &SymbolDataStorage::onUpdatedTicks);
    connect(tradeClient, &TradeClient::loginSuccess, this, &Client_Terminal::onLogin);
    connect(tradeClient, &TradeClient::loginFail, this, &Client_Terminal::onLoginFailed);
    connect(tradeClient, &TradeClient::symbolListReceived, &symbols, &SymbolDataStorage::onSymbolList);
    connect(tradeClient, &TradeClient::chartHistoryReceived, chartManager,
            &ChartManager::receiveChartHistory);

    // 8. The account-service dialogs.
    newOrderDialog = new New_Order(tradeClient, this);
    newOrderDialog->setStores(&symbols, &positions);
    // The order dialog follows the same ticks that passed the market watch filter in onPrice.
    connect(this, &Client_Terminal::symbolPriceChanged, newOrderDialog, &New_Order::onPriceChanged);
    connect(newOrderDialog, &QDialog::finished, this, &Client_Terminal::onNewOrderFinished);
    // A fill from the order dialog puts its marker on the symbol's chart.
    connect(newOrderDialog, &New_Order::tradeExecuted, m_chartWindows, &ChartWindows::onTradeExecuted);
    connect(m_marketWatch, &MarketWatchPanel::allSymbolsChanged, newOrderDialog, &New_Order::setSymbolList);
    connect(m_marketWatch, &MarketWatchPanel::newOrderRequested, this,
            [this](const QString &symbol) { openOrderDialog(symbol, New_Order::NewOrder, 0); });
    openDemoDialog = new OpenDemoDlg(this);
    changePasswordDialog = new ChangePasswordDlg(tradeClient, this);
    connect(openDemoDialog, &OpenDemoDlg::relogin, this, &Client_Terminal::relogin);
    connect(changePasswordDialog, &ChangePasswordDlg::passwordChanged, flow,
            &ConnectionFlow::onPasswordChanged);
    m_chartHint = new ChartAreaHint(ui->graphArea);
    connect(m_chartHint, &ChartAreaHint::demoAccountRequested, this, &Client_Terminal::openDemoAction);

    connect(ui->copyTradingButton, &QPushButton::clicked, this, &Client_Terminal::openCopyTradingPage);
    connect(ui->calendarButton, &QPushButton::clicked, this, &Client_Terminal::openEconomicCalendarPage);

    // The market watch needs room for its seven columns of prices.
    resizeDocks({ui->marketDockWidget}, {460}, Qt::Horizontal);
    // The toolbox takes about a quarter of the screen's height, so tiled charts
    // on a laptop screen keep room for their prices and panes.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resizeDocks({ui->toolboxDockWidget}, {qBound(180, screen->availableGeometry().height() / 4, 320)},
                    Qt::Vertical);

    // 9. Title.
    setTitleAccount(SessionAccount());

    // The languages: every start is in English.
    m_language = new ClientLanguage(this);
    m_language->addMenuTo(ui->menuView);
    connect(m_language, &ClientLanguage::languageChanged, this, &Client_Terminal::switchLanguage);

    // The theme, the data window, profiles and the default chart template.
    Workspace::Parts workspaceParts;
    workspaceParts.window = this;
    workspaceParts.form = ui;
    workspaceParts.chartWindows = m_chartWindows;
    workspaceParts.chartManager = chartManager;
    workspaceParts.chartHint = m_chartHint;
    workspaceParts.symbols = &symbols;
    // A function rather than a copy, so the workspace always reads the flow's current account.
    workspaceParts.account = [this] { return flow->account(); };
    m_workspace = new Workspace(workspaceParts, this);

    // 10. Summary rows use the window's font in bold.
    m_boldFont = font();
    // Built before the panels because TradePanel and HistoryPanel copy this font into their parts.
    m_boldFont.setWeight(75);

    // 11. The trade tab, the net positions and the account summary; the history tab,
    // whose statement takes the account figures from the trade panel.
    buildTradePanel();
    buildHistoryPanel();
    buildAlertsPanel();

    // Trading from the charts, through the trade panel's order paths.
    ChartTradeLevels::Parts levelParts;
    levelParts.window = this;
    levelParts.positions = &positions;
    levelParts.symbols = &symbols;
    levelParts.tradeClient = tradeClient;
    // m_trade is set by buildTradePanel above; without it the chart trade levels would have no
    // order paths.
    levelParts.trade = m_trade;
    m_chartTrade = new ChartTradeLevels(levelParts, this);
    // Each new chart gets the trade levels attached, so every chart, not only the first, can trade
    // from its lines.
    connect(m_chartWindows, &ChartWindows::chartCreated, m_chartTrade, &ChartTradeLevels::attach);
    connect(this, &Client_Terminal::symbolPriceChanged, m_chartTrade, &ChartTradeLevels::onPrice);
    connect(tradeClient, &TradeClient::tradeResponseReceived, m_chartTrade, &ChartTradeLevels::onTradeResponse);
    connect(m_chartTrade, &ChartTradeLevels::orderDialogRequested, this, &Client_Terminal::openOrderDialog);
    // A pending order from a chart line is refused in read-only mode; otherwise the dialog opens
    // as a new order for the symbol and only then is preset with the line's order type and price.
    connect(m_chartTrade, &ChartTradeLevels::pendingOrderRequested, this,
            [this](const QString &symbol, int orderType, double price) {
                if (refuseInReadOnlyMode())
                    return;
                openOrderDialog(symbol, New_Order::NewOrder, 0);
                newOrderDialog->presetPending(orderType, price);
            });
    connect(flow, &ConnectionFlow::loggedIn, m_chartTrade,
            [this](const SessionAccount &account) { m_chartTrade->setCurrency(account.currency); });
    // The chart trade levels receive the history each time the history panel finishes a load.
    connect(m_history, &HistoryPanel::historyLoaded, m_chartTrade,
            [this] { m_chartTrade->setHistory(m_history->history()); });

    // 12. Connection toolbar.
    connect(ui->actionConnect, &QAction::triggered, this,
            &Client_Terminal::on_actionLogin_to_Trade_Account_triggered);
    connect(ui->actionDisconnect, &QAction::triggered, this, &Client_Terminal::disconnectToBroker);
    connect(ui->actionChartView, &QAction::triggered, this, &Client_Terminal::viewChartAction);
    connect(ui->actionCopyTrading, &QAction::triggered, this, &Client_Terminal::viewCopyTradingAction);
    connect(ui->actionOpenDemo, &QAction::triggered, this, &Client_Terminal::openDemoAction);
    connect(ui->actionChangePassword, &QAction::triggered, this, &Client_Terminal::changePasswordAction);
    // Stays disabled until updateComponents enables it for a logged-in account that is not an
    // investor.
    ui->actionChangePassword->setEnabled(false);
    // Disconnect ends an attempt, a session or its reconnecting: whatever keeps the worker running.
    m_connectionRuns = tradeClient->isRunning() ? 1 : 0;
    connect(tradeClient, &QThread::started, this, [this] {
        ++m_connectionRuns;
        updateDisconnectAction();
    });
    // Clamped at zero: a stop that arrives with the count already at 0 leaves it at 0 rather than
    // going negative.
    connect(tradeClient, &TradeClient::workerStopped, this, [this] {
        m_connectionRuns = qMax(0, m_connectionRuns - 1);
        updateDisconnectAction();
    });
    updateDisconnectAction();

    // 13.
    adjustFontAndUI();
    // On narrow screens the five toolbars do not fit one row: the trade,
    // connection and chart-style bars move to a second row.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // Sums each bar's preferred width plus 12 pixels of margin: five bars of 300 pixels need
        // 1560, more than a 1366-pixel screen, so a break goes before the trade toolbar.
        int needed = 0;
        for (QToolBar *bar : {ui->cursorsToolBar, ui->timeframeToolBar, ui->tradeToolBar,
                              ui->connectionToolBar, ui->chartStyleToolBar})
            needed += bar->sizeHint().width() + 12;
        if (needed > screen->availableGeometry().width())
            insertToolBarBreak(ui->tradeToolBar);
    }

    // 15. Status bar and the connection-state notices.
    buildStatusBar();
    // Connection state goes to the flow, and the disconnect notice both to this window's slot and
    // to the flow.
    connect(tradeClient, &TradeClient::websocketConnected, flow, &ConnectionFlow::onWebsocketConnected);
    connect(tradeClient, &TradeClient::websocketDisconnected, this, &Client_Terminal::onWebsocketClosed);
    connect(tradeClient, &TradeClient::websocketDisconnected, flow,
            &ConnectionFlow::onWebsocketDisconnectedNotice);

    // Needs m_trade, newOrderDialog, m_chartHint, accountTree and m_marketWatch, all built above.
    wireSessionLifecycle();

    // 16. The latency probe.
    m_latency = new LatencyProbe(this);
    connect(m_latency, &LatencyProbe::latencyMeasured, m_status,
            &ConnectionStatusWidget::showMeasuredLatency);
    connect(m_latency, &LatencyProbe::latencyUnavailable, m_status,
            &ConnectionStatusWidget::showLatencyUnavailable);
    // The probe measures latency to whatever target the flow names for the current server.
    connect(flow, &ConnectionFlow::pingTargetChanged, m_latency, &LatencyProbe::setTarget);
    m_latency->start();

    // 14/17. The automatic login once the event loop runs (one request is enough:
    // a second one for the same account would only restart the attempt).
    QTimer::singleShot(0, flow, &ConnectionFlow::autoLoginSavedAccount);
    QTimer::singleShot(0, flow, &ConnectionFlow::loadAccountTree);

    // Ties the on_<object>_<signal> slots of this class, such as on_actionExit_triggered, to the
    // form's children of those names.
    QMetaObject::connectSlotsByName(this);
}

// The window goes first and the shared connection stays, so every link from the connection into
// the window has to be cut before the children go.
Client_Terminal::~Client_Terminal()
{
    // The connection outlives the window: its worker must stop feeding the buffer
    // before the buffer goes with the window's children.
    tradeClient->setPriceBuffer(nullptr);
    // Past this point the window is no Client_Terminal any more: children that still
    // signal while they go (a search box losing its focus) must not reach its slots.
    tradeClient->disconnect(this);
    // The same for each child, including those that emit while being destroyed.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    // Deleted explicitly so its timer and any running probe end before the rest of the window.
    delete m_latency; // stops its timer and ends a running probe
    m_latency = nullptr;
    // The suspension timer is stopped so it cannot fire during teardown.
    m_directory->suspensionTimer()->stop();
    delete ui;
    // These two dialogs are parented to the window, and deleting them here also takes them off its
    // child list.
    delete openDemoDialog;
    delete changePasswordDialog;
}

// Connects the flow's session signals to everything that shows or depends on the session: buttons,
// title, charts, the order dialog, the trade panel and the account tree.
void Client_Terminal::wireSessionLifecycle()
{
    connect(flow, &ConnectionFlow::sessionActiveChanged, this, &Client_Terminal::updateComponents);
    connect(flow, &ConnectionFlow::sessionActiveChanged, m_chartHint, &ChartAreaHint::setSessionActive);
    connect(flow, &ConnectionFlow::sessionCleared, this, &Client_Terminal::clearUI);
    // Once the session is cleared the title goes back to the plain program name.
    connect(flow, &ConnectionFlow::sessionCleared, this, [this] { setTitleAccount(SessionAccount()); });
    connect(flow, &ConnectionFlow::accountDisabled, this, &Client_Terminal::onAccountDisabled);
    // A disabled account empties the trade panel, and the trade panel's own report of a disabled
    // account goes back to the flow.
    connect(flow, &ConnectionFlow::accountDisabled, m_trade, &TradePanel::clear);
    connect(m_trade, &TradePanel::accountDisabledReported, flow, &ConnectionFlow::onAccountDisabledReported);
    connect(flow, &ConnectionFlow::accountDisabled, this, [this] { netVolumeLabels.clear(); });
    // A lost connection marks the market watch prices as stale instead of clearing them.
    connect(flow, &ConnectionFlow::connectionLost, m_marketWatch, &MarketWatchPanel::markPricesStale);
    connect(flow, &ConnectionFlow::accountSelected, this, &Client_Terminal::setTitleAccount);
    connect(flow, &ConnectionFlow::loggedIn, this, &Client_Terminal::setTitleAccount);
    connect(flow, &ConnectionFlow::loggedIn, openDemoDialog, &QWidget::hide);
    // The chart windows restore the account's charts after a login, or keep them on a reconnect of
    // the same account.
    connect(flow, &ConnectionFlow::loggedIn, m_chartWindows, &ChartWindows::onLoggedIn);
    // Default charts wait until the shown symbols are known, since they open from that list.
    connect(flow, &ConnectionFlow::shownSymbolsApplied, m_chartWindows,
            &ChartWindows::openDefaultChartsIfPending);
    connect(flow, &ConnectionFlow::loggedIn, newOrderDialog, [this](const SessionAccount &account) {
        newOrderDialog->setAccountLabels(account.name, account.server);
    });
    // No orders on the symbols of a session that is gone.
    connect(flow, &ConnectionFlow::sessionCleared, newOrderDialog, [this] {
        newOrderDialog->reject();
        newOrderDialog->setSymbolList(QStringList());
    });
    // An active session marks its login in the tree; an inactive one passes 0, so no account is
    // marked.
    connect(flow, &ConnectionFlow::sessionActiveChanged, accountTree, [this](bool active) {
        const SessionAccount account = flow->account();
        accountTree->setActiveAccount(account.server, active ? account.login : 0);
    });
}

// A login of zero or below gives the program title; otherwise "Name (12345, Server)", with the
// read-only suffix added for an investor login.
QString Client_Terminal::windowTitleFor(const SessionAccount &account)
{
    if (account.login <= 0)
        return ProgramInfo::brokerDisplayName() + QLatin1Char(' ') + tr("Client Terminal");
    QString title = QStringLiteral("%1 (%2, %3)").arg(account.name).arg(account.login).arg(account.server);
    if (account.investor)
        title += tr(" [READ-ONLY MODE]");
    return title;
}

void Client_Terminal::setTitleAccount(const SessionAccount &account)
{
    // Kept so changeEvent can rebuild the title in a new language without asking the flow.
    m_titleAccount = account;
    setWindowTitle(windowTitleFor(account));
}

void Client_Terminal::onAccountDisabled()
{
    m_chartWindows->onAccountDisabled();
    clearNetPositions();
}

void Client_Terminal::buildStatusBar()
{
    statusBar()->addPermanentWidget(m_status);
    m_status->hide();
    // The status widget appears 300 ms after start rather than at once.
    QTimer::singleShot(300, m_status, &QWidget::show);
}

void Client_Terminal::connectToBroker()
{
    flow->connectToBroker();
}

void Client_Terminal::disconnectToBroker()
{
    flow->disconnectToBroker();
}

void Client_Terminal::relogin(qint64 login, const QString &password, const QString &server)
{
    flow->relogin(login, password, server);
}

void Client_Terminal::onLogin(const QJsonObject &obj)
{
    flow->onLogin(obj);
}

void Client_Terminal::onLoginFailed()
{
    flow->onLoginFailed();
}

void Client_Terminal::onWebsocketClosed()
{
    flow->onWebsocketClosed();
}

// Connect is available only when logged out; change password only when logged in and not in
// investor mode.
void Client_Terminal::updateComponents(bool isLogin)
{
    ui->actionConnect->setEnabled(!isLogin);
    m_sessionActive = isLogin;
    updateDisconnectAction();
    ui->actionChangePassword->setEnabled(isLogin && !SessionFlags::investor());
}

// For example, once a logout's worker has stopped, isRunning() is false, so the action greys out
// even though m_connectionRuns is still 1 until workerStopped arrives.
void Client_Terminal::updateDisconnectAction()
{
    // A worker already stopped (a logout waits for it) counts at once, before its signal arrives.
    ui->actionDisconnect->setEnabled(m_sessionActive || (m_connectionRuns > 0 && tradeClient->isRunning()));
}

// The chart windows close first, so closeAll saves the session's charts before any store is
// emptied; the stores and the market watch are cleared next, and the account tree reloads last.
void Client_Terminal::clearUI()
{
    m_chartWindows->closeAll();
    netVolumeLabels.clear();
    m_trade->clear();
    m_history->clear();
    clearNetPositions();
    positions.clear();
    // No prices of a session that is gone.
    symbols.clear();
    m_marketWatch->onSymbolListChanged(QStringList());
    flow->loadAccountTree();
}

void Client_Terminal::buildTradePanel()
{
    TradePanel::Parts parts;
    parts.window = this;
    parts.tradeTable = ui->tradeTableWidget;
    parts.netTable = ui->netTableWidget;
    // The title bar label set up in the constructor; qobject_cast returns null if it is ever
    // replaced by something that is not a QLabel.
    parts.summaryLabel = qobject_cast<QLabel *>(ui->toolboxDockWidget->titleBarWidget());
    parts.positions = &positions;
    parts.tradeClient = tradeClient;
    parts.sounds = sounds;
    parts.boldFont = m_boldFont;
    m_trade = new TradePanel(parts, this);
    connect(tradeClient, &TradeClient::openPositionsReceived, this, &Client_Terminal::onPosition);
    connect(tradeClient, &TradeClient::pendingOrdersReceived, this, &Client_Terminal::onOrder);
    connect(tradeClient, &TradeClient::tradeResponseReceived, this, &Client_Terminal::onTradeResponse);
    connect(&positions, &PositionDataStore::openPositionChanged, this,
            &Client_Terminal::onOpenPositionChanged);
    connect(&positions, &PositionDataStore::positionProfitChanged, this,
            &Client_Terminal::postionPriceChanged);
    connect(&positions, &PositionDataStore::netProfitChanged, this, &Client_Terminal::showNetProfit);
    connect(&positions, &PositionDataStore::symbolNetProfitChanged, this,
            &Client_Terminal::onSymbolNetProfitChanged);
    connect(ui->tradeTableWidget, &QWidget::customContextMenuRequested, this,
            &Client_Terminal::contextTradeMenu);
    connect(ui->tradeTableWidget, &QTableWidget::itemDoubleClicked, this,
            &Client_Terminal::tradeItemDoubleClicked);
    connect(m_trade, &TradePanel::orderDialogRequested, this, &Client_Terminal::openOrderDialog);
    // Every chart of a symbol shows its net volume, a new one from the start.
    connect(m_trade, &TradePanel::netVolumeChanged, this, [this](const QString &symbol) {
        for (SymbolChartWidget *chart : m_chartWindows->charts()) {
            if (chart->symbol() == symbol)
                updateChartWithnetVolume(symbol, chart);
        }
    });
    // A new chart shows the current net volume from the start instead of waiting for the next
    // change.
    connect(m_chartWindows, &ChartWindows::chartCreated, this,
            [this](SymbolChartWidget *chart) { updateChartWithnetVolume(chart->symbol(), chart); });
}

void Client_Terminal::updateChartWithnetVolume(const QString &symbol, SymbolChartWidget *chart)
{
    // The label text comes from the trade panel; netVolumeLabels places it on the given chart.
    netVolumeLabels.show(symbol, chart, m_trade->netVolumeText(symbol));
}

void Client_Terminal::onPosition(const QJsonObject &obj)
{
    m_trade->onPosition(obj);
}

void Client_Terminal::onOrder(const QJsonObject &obj)
{
    m_trade->onOrder(obj);
}

void Client_Terminal::onOpenPositionChanged()
{
    m_trade->onOpenPositionChanged();
    // Position changes also refresh the history, since closing a position adds to it.
    m_history->refresh();
}

void Client_Terminal::tradeTableLoad()
{
    m_trade->tradeTableLoad();
}

void Client_Terminal::postionPriceChanged(const Position &position)
{
    m_trade->postionPriceChanged(position);
}

void Client_Terminal::showNetProfit(double netProfit)
{
    m_trade->showNetProfit(netProfit);
}

void Client_Terminal::onSymbolNetProfitChanged(const QString &symbol, int symbol_positions,
                                               double symbol_buy_volume, double symbol_buy_price,
                                               double symbol_sell_volume, double symbol_sell_price,
                                               double symbol_net_profit)
{
    m_trade->onSymbolNetProfitChanged(symbol, symbol_positions, symbol_buy_volume, symbol_buy_price,
                                      symbol_sell_volume, symbol_sell_price, symbol_net_profit);
}

void Client_Terminal::tradeItemDoubleClicked(QTableWidgetItem *item)
{
    m_trade->tradeItemDoubleClicked(item);
}

void Client_Terminal::contextTradeMenu(const QPoint &pos)
{
    m_trade->contextTradeMenu(pos);
}

void Client_Terminal::onCloseTrade(qint64 ticket, int type)
{
    m_trade->onCloseTrade(ticket, type);
}

void Client_Terminal::onTradeResponse(const QJsonObject &response)
{
    m_trade->onTradeResponse(response);
}

void Client_Terminal::buildHistoryPanel()
{
    HistoryPanel::Parts parts;
    parts.window = this;
    parts.positionTable = ui->positionTableWidget;
    parts.orderTable = ui->orderTableWidget;
    parts.dealTable = ui->dealTableWidget;
    parts.tradeClient = tradeClient;
    parts.symbols = &symbols;
    parts.positions = &positions;
    parts.boldFont = m_boldFont;
    parts.statusLabel = ui->historyStatusLabel;
    parts.curvePlot = ui->historyCurvePlot;
    m_history = new HistoryPanel(parts, this);
    // Every refresh asks for the period the menu shows.
    connect(flow, &ConnectionFlow::loggedIn, m_history, &HistoryPanel::refresh);
    connect(flow, &ConnectionFlow::loggedIn, m_trade,
            [this](const SessionAccount &account) { m_trade->setCurrency(account.currency); });
    // Read at call time, so a statement always carries the flow's current account, not the one at
    // build time.
    m_history->setAccountProvider([this] {
        const SessionAccount account = flow->account();
        return StatementAccount{account.login, account.name, account.group, account.server, account.currency};
    });
    // Balance and other figures for the statement come from the trade panel at call time.
    m_history->setFiguresProvider([this] { return m_trade->accountFigures(); });
    connect(tradeClient, &TradeClient::tradeHistoryReceived, this, &Client_Terminal::historyTableLoad);
    for (QTableWidget *table : {ui->positionTableWidget, ui->orderTableWidget, ui->dealTableWidget})
        connect(table, &QWidget::customContextMenuRequested, this, &Client_Terminal::historyTableContext);
}

void Client_Terminal::buildAlertsPanel()
{
    AlertsPanel::Parts parts;
    parts.window = this;
    parts.tabs = ui->tabWidget_3;
    // Alert notices appear over the central widget.
    parts.noticeHost = centralWidget();
    parts.symbols = &symbols;
    parts.tradeClient = tradeClient;
    parts.sounds = sounds;
    m_alerts = new AlertsPanel(parts, this);
    connect(this, &Client_Terminal::symbolPriceChanged, m_alerts, &AlertsPanel::onTick);
    connect(flow, &ConnectionFlow::loggedIn, m_alerts, &AlertsPanel::onLoggedIn);
    connect(flow, &ConnectionFlow::sessionCleared, m_alerts, &AlertsPanel::onSessionEnded);
    // A disabled account ends the alert session just as a cleared session does.
    connect(flow, &ConnectionFlow::accountDisabled, m_alerts, &AlertsPanel::onSessionEnded);
    connect(m_chartWindows, &ChartWindows::chartCreated, m_alerts, &AlertsPanel::attachChart);
    connect(m_marketWatch, &MarketWatchPanel::alertRequested, m_alerts,
            [this](const QString &symbol) { m_alerts->openCreateDialog(symbol, 0, 0.0); });

    // Trades the server ends are told like alerts.
    m_tradeEvents = new TradeEvents(&positions, this);
    connect(m_tradeEvents, &TradeEvents::historyWanted, m_history, &HistoryPanel::refresh);
    // The history's clock is the alerts panel's server time in milliseconds, divided by 1000 to
    // give seconds.
    m_history->setClockProvider([this] { return m_alerts->serverNowMs() / 1000; });
    connect(&positions, &PositionDataStore::openPositionChanged, m_tradeEvents,
            &TradeEvents::onPositionsChanged);
    connect(tradeClient, &TradeClient::pendingOrdersReceived, m_tradeEvents, &TradeEvents::onOrdersChanged);
    connect(tradeClient, &TradeClient::tradeResponseReceived, m_tradeEvents, &TradeEvents::onTradeResponse);
    connect(tradeClient, &TradeClient::tradeHistoryReceived, m_tradeEvents, &TradeEvents::onHistory);
    // The event tracker forgets what it knew at each login start and each cleared session, so
    // events of one session are not compared with another's.
    connect(flow, &ConnectionFlow::loginStarting, m_tradeEvents, &TradeEvents::reset);
    connect(flow, &ConnectionFlow::sessionCleared, m_tradeEvents, &TradeEvents::reset);
    // Each trade event is shown like an alert; a stop-out plays the error sound and every other
    // kind the trade sound.
    connect(m_tradeEvents, &TradeEvents::eventHappened, m_alerts, [this](const TradeEvents::Event &event) {
        m_alerts->tell(QStringLiteral("Trade Info"), TradeEvents::logText(event), TradeEvents::noticeTitle(),
                       TradeEvents::noticeText(event),
                       event.kind == TradeEvents::StopOut ? SoundEffects::Error : SoundEffects::Trade);
    });
}

void Client_Terminal::addPriceAlert(const QString &symbol, int condition, double price)
{
    m_alerts->addPriceAlert(symbol, condition, price);
}

void Client_Terminal::historyTableLoad(const QJsonObject &trade)
{
    m_history->historyTableLoad(trade);
}

void Client_Terminal::historySwitch(int index)
{
    m_history->historySwitch(index);
}

void Client_Terminal::historyTableContext(const QPoint &pos)
{
    m_history->historyTableContext(pos);
}

void Client_Terminal::showChartWindows(bool show)
{
    m_chartWindows->showCharts(show);
}

void Client_Terminal::clearNetPositions()
{
    // Dropping the row count to zero empties the net positions table.
    ui->netTableWidget->setRowCount(0);
}

void Client_Terminal::refitTables()
{
    for (QTableWidget *table : {ui->symbolTableWidget, ui->tradeTableWidget, ui->positionTableWidget,
                                ui->orderTableWidget, ui->dealTableWidget, ui->netTableWidget})
        fitTableMetrics(table);
}

void Client_Terminal::adjustToolbarAppearance(QToolBar *toolBar)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !toolBar)
        return;
    // Scale is logical DPI over 96: at 144 DPI it is 1.5, giving 24-pixel icons and 15-point text;
    // at 96 DPI it gives 16 pixels and 10 points.
    const double scale = screen->logicalDotsPerInch() / 96.0;
    const int iconSide = int(16 * scale);
    QFont font = toolBar->font();
    // Never below 1 point, even on a very low scale.
    font.setPointSize(qMax(1, int(scale * 10)));
    toolBar->setFont(font);
    toolBar->setIconSize(QSize(iconSide, iconSide));
    for (QAction *action : toolBar->actions()) {
        if (action->icon().isNull())
            continue;
        // Each icon is rebuilt from one pixmap of the new side, so it no longer carries other
        // sizes.
        action->setIcon(QIcon(action->icon().pixmap(iconSide, iconSide)));
    }
}

void Client_Terminal::adjustFontAndUI()
{
    for (QToolBar *bar : {ui->connectionToolBar, ui->tradeToolBar, ui->chartStyleToolBar, ui->cursorsToolBar,
                          ui->timeframeToolBar})
        adjustToolbarAppearance(bar);
    // Also sizes the chart windows to the screen once the toolbars are scaled.
    m_chartWindows->fitChartsToScreen();
}

void Client_Terminal::openCopyTradingPage()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(BuildConfig::copyTradingUrl)));
}

void Client_Terminal::openEconomicCalendarPage()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(BuildConfig::calendarUrl)));
}

void Client_Terminal::viewChartAction()
{
    showChartWindows(true);
}

void Client_Terminal::viewCopyTradingAction()
{
    showChartWindows(false);
}

void Client_Terminal::on_actionLogin_to_Trade_Account_triggered()
{
    // The broker list is refreshed just before the login dialog opens, so its servers are current.
    refreshBrokerList();
    flow->showLoginDialog();
}

void Client_Terminal::openDemoAction()
{
    // The demo form is filled with the servers the directory currently knows.
    openDemoDialog->prepareForm(m_directory->brokerServers());
    openDemoDialog->show();
    openDemoDialog->raise();
    openDemoDialog->activateWindow();
}

void Client_Terminal::changePasswordAction()
{
    // Cleared each time so a reopened dialog shows no earlier password.
    changePasswordDialog->clearFields();
    changePasswordDialog->show();
    changePasswordDialog->raise();
    changePasswordDialog->activateWindow();
}

void Client_Terminal::refreshBrokerList()
{
    m_directory->refreshBrokerList();
}

void Client_Terminal::onBrokerListReceived(QNetworkReply *reply)
{
    m_directory->onBrokerListReceived(reply);
}

void Client_Terminal::checkServerStateChanges(const BrokerDirectoryRules::ServerStates &currentStates)
{
    m_directory->checkServerStateChanges(currentStates);
}

void Client_Terminal::setupBrokerStatusWebSocket()
{
    m_directory->setupBrokerStatusWebSocket();
}

void Client_Terminal::onBrokerStatusMessage(const QString &message)
{
    m_directory->onBrokerStatusMessage(message);
}

bool Client_Terminal::isServerSuspended(const QString &serverName, const QString &serverAddress) const
{
    return m_directory->isServerSuspended(serverName, serverAddress);
}

void Client_Terminal::handleSuspendedServerDisconnection()
{
    m_directory->handleSuspendedServerDisconnection();
}

void Client_Terminal::on_actionExit_triggered()
{
    close();
}

void Client_Terminal::on_actionTile_Windows_triggered()
{
    m_chartWindows->tile();
}

void Client_Terminal::on_actionCascade_triggered()
{
    m_chartWindows->cascade();
}

void Client_Terminal::on_actionAbout_triggered()
{
    aboutDialog->show();
    aboutDialog->raise();
}

bool Client_Terminal::refuseInReadOnlyMode()
{
    // False when trading is allowed; otherwise the trader sees the read-only warning and the
    // caller must stop.
    if (!TradeRules::tradingRefused())
        return false;
    QMessageBox::warning(this, TradeRules::readOnlyRefusalTitle(), TradeRules::readOnlyRefusalText());
    return true;
}

void Client_Terminal::openOrderDialog(const QString &symbol, int mode, int ticket)
{
    // An empty symbol keeps whatever symbol the dialog already shows.
    if (!symbol.isEmpty())
        newOrderDialog->setCurrentSymbol(symbol);
    newOrderDialog->setMode(mode, ticket);
    newOrderDialog->show();
    newOrderDialog->raise();
    newOrderDialog->activateWindow();
}

void Client_Terminal::on_actionNew_Order_triggered()
{
    if (refuseInReadOnlyMode())
        return;
    // The chart the trader is looking at names the symbol; else the market watch's row.
    const SymbolChartWidget *chart = m_chartWindows->activeChart();
    m_marketWatch->openNewOrder(chart ? chart->symbol() : m_marketWatch->selectedSymbol());
}

void Client_Terminal::onPrice(const TickData &current_tick)
{
    // A tick the market watch does not accept goes no further: the charts, the order dialog, the
    // trade levels and the alerts never see it.
    if (!m_marketWatch->onPrice(current_tick))
        return;
    m_chartWindows->onPrice(current_tick);
    emit symbolPriceChanged(current_tick);
}

void Client_Terminal::onSymbolListChanged(const QStringList &symbols)
{
    m_marketWatch->onSymbolListChanged(symbols);
}

void Client_Terminal::onSymbolSettingChanged()
{
    m_marketWatch->onSymbolSettingChanged();
}

void Client_Terminal::onFilterSymbol()
{
    m_marketWatch->onFilterSymbol();
}

void Client_Terminal::showTickContextMenu(const QPoint &pos)
{
    m_marketWatch->showTickContextMenu(pos);
}

void Client_Terminal::symbolDoubleClicked(QTableWidgetItem *item)
{
    m_marketWatch->symbolDoubleClicked(item);
}

void Client_Terminal::on_symbolTableWidget_itemSelectionChanged()
{
    m_marketWatch->onItemSelectionChanged();
}

void Client_Terminal::closeEvent(QCloseEvent *event)
{
    // Before any login there is no session of this run to keep.
    if (flow->hasLoggedIn()) {
        flow->saveSession();
        m_chartWindows->saveCharts();
    }
    QMainWindow::closeEvent(event);
}

void Client_Terminal::changeEvent(QEvent *event)
{
    // The panels are no widgets and get no event of their own. The status
    // widget and the dialogs follow through their own changeEvent. The history
    // panel is the last one built.
    if (event->type() == QEvent::LanguageChange && m_history) {
        ui->retranslateUi(this);
        // The journal tab is not part of the form, so retranslateUi does not touch it.
        ui->tabWidget_3->setTabText(ui->tabWidget_3->indexOf(m_journal), tr("Journal"));
        // Rebuilt from the stored account, with the investor suffix in the new language.
        setWindowTitle(windowTitleFor(m_titleAccount));
        if (m_language)
            m_language->retranslate();
        accountTree->retranslate();
        m_marketWatch->retranslate();
        m_chartWindows->retranslate();
        m_trade->retranslate();
        m_history->retranslate();
        // Checked separately because the alerts panel is built after the history panel.
        if (m_alerts)
            m_alerts->retranslate();
    }
    QMainWindow::changeEvent(event);
}

// Chart windows -----------------------------------------------------------------------

SymbolChartWidget *Client_Terminal::createNewChart(const QString &symbol, int period)
{
    return m_chartWindows->createNewChart(symbol, period);
}

SymbolChartWidget *Client_Terminal::createNewChart(const QString &symbol)
{
    // Uses the same default period, 60, as ChartWindows::createNewChart.
    return m_chartWindows->createNewChart(symbol, 60);
}

void Client_Terminal::showChartGraph(const QString &symbol)
{
    m_chartWindows->showChartGraph(symbol);
}

void Client_Terminal::onTimeframeActionSelected()
{
    // sender() gives the action only when a QAction's signal called this slot; otherwise the chart
    // windows receive null.
    m_chartWindows->onTimeframeActionSelected(qobject_cast<QAction *>(sender()));
}

void Client_Terminal::onTimeframeChanged(int interval)
{
    m_chartWindows->onTimeframeChanged(interval);
}

void Client_Terminal::on_actionBar_Chart_triggered()
{
    // Style 0 is the bar chart, 1 candlesticks and 2 Heikin Ashi, matching these three actions.
    m_chartWindows->setChartStyle(0);
}

void Client_Terminal::on_actionCandlesticks_triggered()
{
    m_chartWindows->setChartStyle(1);
}

void Client_Terminal::on_actionHeikinAshi_triggered()
{
    m_chartWindows->setChartStyle(2);
}

void Client_Terminal::onZoomIn()
{
    m_chartWindows->zoom(true);
}

void Client_Terminal::onZoomOut()
{
    m_chartWindows->zoom(false);
}

void Client_Terminal::on_actionCursor_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::CursorMode);
}

void Client_Terminal::on_actionCrosshair_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::CrosshairMode);
}

void Client_Terminal::on_actionHorizontal_Line_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::HorizontalLineMode);
}

void Client_Terminal::on_actionVertical_Line_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::VerticalLineMode);
}

void Client_Terminal::on_actionTrendline_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::TrendLineMode);
}

void Client_Terminal::on_actionFibonacciRetracement_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::FibonacciMode);
}

void Client_Terminal::on_actionRay_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::RayMode);
}

void Client_Terminal::on_actionChannel_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::ChannelMode);
}

void Client_Terminal::on_actionRectangle_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::RectangleMode);
}

void Client_Terminal::on_actionText_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::TextMode);
}

void Client_Terminal::on_actionFiboExtension_triggered()
{
    m_chartWindows->setDrawMode(SymbolChartWidget::FiboExtensionMode);
}

void Client_Terminal::on_actionMagnet_toggled(bool on)
{
    // The chart windows apply the magnet to charts opened later as well.
    m_chartWindows->setMagnet(on);
}

void Client_Terminal::onDrawStateFinished()
{
    m_chartWindows->onDrawStateFinished();
}

void Client_Terminal::resetChartColors()
{
    m_chartWindows->resetChartColors();
}

void Client_Terminal::onNewOrderFinished()
{
    m_chartWindows->onNewOrderFinished();
}

void Client_Terminal::applyTradeAvailability(const QString &symbol)
{
    m_chartWindows->applyTradeAvailability(symbol);
}

void Client_Terminal::openDefaultCharts()
{
    m_chartWindows->openDefaultCharts();
}

void Client_Terminal::doInstantBuy(const QString &symbol, double volume)
{
    // Whether the order went out is not passed on to the caller.
    m_chartWindows->doInstantBuy(symbol, volume);
}

void Client_Terminal::doInstantSell(const QString &symbol, double volume)
{
    m_chartWindows->doInstantSell(symbol, volume);
}

void Client_Terminal::switchLanguage(const QString &languageFile)
{
    // Both translators are created on the first switch and reused for every later one.
    if (!m_translator) {
        m_translator = new QTranslator(this);
        m_qtTranslator = new QTranslator(this);
    }
    // Dock sizes are taken before the switch, since new texts can make the layout resize the
    // docks.
    rememberDockSizes();
    // Both translators come out first, so a failed or empty file leaves the window in English.
    QCoreApplication::removeTranslator(m_qtTranslator);
    QCoreApplication::removeTranslator(m_translator);

    QString inEffect;
    if (!languageFile.isEmpty()) {
        // A file that loads but holds no messages counts as a failure, just like one that does not
        // load.
        if (m_translator->load(languageFile) && !m_translator->isEmpty()) {
            // Qt's own texts (standard buttons) where the system has them; ours go in
            // last so they are asked first, and they keep the layout left to right.
            const QString qtName = languageFile == ClientLanguage::arabicFile() ? QStringLiteral("qtbase_ar")
                                                                                : QStringLiteral("qtbase_tr");
            if (m_qtTranslator->load(qtName, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(m_qtTranslator);
            QCoreApplication::installTranslator(m_translator);
            inEffect = languageFile;
        } else {
            // On failure inEffect stays empty, so the menu shows no language as active and no
            // translator is installed.
            qWarning().noquote() << tr("Failed to load translation file:") << languageFile;
            QMessageBox::warning(this, tr("Error"), tr("Failed to translate."), QMessageBox::Ok);
        }
    }
    // The window is not mirrored for Arabic, whatever a catalogue says.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    m_language->showLanguage(inEffect);

    // The translators post their language change; delivered now, the window's
    // changeEvent labels the form, the panels and the title (each dialog does its
    // own) before anything else is drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Restored after the labels change, so the docks get back the trader's sizes under the new
    // texts.
    restoreDockSizes();
}

namespace {
// Top and bottom docks are sized by height, and left and right docks, or a dock in no area, by
// width.
Qt::Orientation acrossArea(Qt::DockWidgetArea area)
{
    return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea ? Qt::Vertical : Qt::Horizontal;
}

int sizeAcross(const QDockWidget *dock, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? dock->width() : dock->height();
}
} // namespace

void Client_Terminal::rememberDockSizes()
{
    // Only docks docked and shown are measured; floating or hidden ones keep their last entry.
    for (QDockWidget *dock : findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dock->isFloating() || !dock->isVisible())
            continue;
        DockSize &size = m_dockSizes[dock];
        // A toolbox shown at 260 after the last switch and still 260 keeps its wanted size; one
        // dragged to 300 records 300 as wanted.
        const int now = sizeAcross(dock, acrossArea(dockWidgetArea(dock)));
        // Unchanged since the last language: the trader's size is still the one to keep.
        if (now != size.shown)
            size.wanted = now;
    }
}

void Client_Terminal::restoreDockSizes()
{
    // Split by orientation because resizeDocks takes a single orientation per call.
    QList<QDockWidget *> docks[2];
    QList<int> sizes[2];
    for (auto it = m_dockSizes.cbegin(); it != m_dockSizes.cend(); ++it) {
        QDockWidget *dock = it.key();
        // Floating and hidden docks are skipped, as are entries with no wanted size above zero.
        if (dock->isFloating() || !dock->isVisible() || it->wanted <= 0)
            continue;
        const int index = acrossArea(dockWidgetArea(dock)) == Qt::Horizontal ? 0 : 1;
        docks[index] << dock;
        sizes[index] << it->wanted;
    }
    resizeDocks(docks[0], sizes[0], Qt::Horizontal);
    resizeDocks(docks[1], sizes[1], Qt::Vertical);
    // Laid out now, so the sizes this language allows are known before the next change.
    if (layout())
        layout()->activate();
    for (auto it = m_dockSizes.begin(); it != m_dockSizes.end(); ++it)
        it->shown = sizeAcross(it.key(), acrossArea(dockWidgetArea(it.key())));
}

void Client_Terminal::setTheme(const QString &name)
{
    m_workspace->setTheme(name);
}
