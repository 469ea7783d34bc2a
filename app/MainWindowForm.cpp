/*
 * Builds the main window's whole interface in code. Actions come first, with their checkable
 * states and exclusive groups, followed by the tabbed MDI area, the toolbox and markets docks,
 * five top toolbars, the menus, the status bar and finally the table headers. Column captions are
 * kept as untranslated source strings, and translated turns them into display text on each call,
 * so setupUi and retranslateUi both label tables in the current language. setupUi must run before
 * retranslateUi, because retranslateUi uses every pointer that setupUi fills. timeframeActions and
 * timeframeMinutes are parallel lists that share one index.
 */
#include "app/MainWindowForm.h"

#include "app/TableSetup.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace {

// Flat text buttons: no border or background at rest, a light blue tint on hover and a stronger
// tint while pressed.
const char *kToolbarButtonStyle =
    "QPushButton {border: none;background-color: transparent;padding: 5px 10px;font-family: 'Segoe UI';"
    "font-size: 12px;font-weight: 500;}QPushButton:hover {background-color: rgba(33, 150, 243, 0.1);"
    "border-radius: 3px;}QPushButton:pressed {background-color: rgba(33, 150, 243, 0.2);}";

// Column names in source form; translated whenever they are shown.
const char *const kSymbolHeaders[] = {
    QT_TRANSLATE_NOOP("MainWindowForm", "Symbol"), QT_TRANSLATE_NOOP("MainWindowForm", "Bid"),
    QT_TRANSLATE_NOOP("MainWindowForm", "Ask"),    QT_TRANSLATE_NOOP("MainWindowForm", "Spread"),
    QT_TRANSLATE_NOOP("MainWindowForm", "High"),   QT_TRANSLATE_NOOP("MainWindowForm", "Low"),
    QT_TRANSLATE_NOOP("MainWindowForm", "Time"),   QT_TRANSLATE_NOOP("MainWindowForm", "%H"),
    QT_TRANSLATE_NOOP("MainWindowForm", "%L")};
// Trade tab captions. retranslateUi labels this table again, along with the symbol and net tables.
const char *const kTradeHeaders[] = {
    QT_TRANSLATE_NOOP("MainWindowForm", "symbol"),        QT_TRANSLATE_NOOP("MainWindowForm", "ticket"),
    QT_TRANSLATE_NOOP("MainWindowForm", "time"),          QT_TRANSLATE_NOOP("MainWindowForm", "type"),
    QT_TRANSLATE_NOOP("MainWindowForm", "volume"),        QT_TRANSLATE_NOOP("MainWindowForm", "open Price"),
    QT_TRANSLATE_NOOP("MainWindowForm", "S/L"),           QT_TRANSLATE_NOOP("MainWindowForm", "T/P"),
    QT_TRANSLATE_NOOP("MainWindowForm", "current price"), QT_TRANSLATE_NOOP("MainWindowForm", "swap"),
    QT_TRANSLATE_NOOP("MainWindowForm", "profit"),        QT_TRANSLATE_NOOP("MainWindowForm", "Trailing")};
// Captions for the position, order and deal history tables. retranslateUi leaves these three
// tables alone.
const char *const kPositionHeaders[] = {
    QT_TRANSLATE_NOOP("MainWindowForm", "symbol"),     QT_TRANSLATE_NOOP("MainWindowForm", "ticket"),
    QT_TRANSLATE_NOOP("MainWindowForm", "open time"),  QT_TRANSLATE_NOOP("MainWindowForm", "type"),
    QT_TRANSLATE_NOOP("MainWindowForm", "volume"),     QT_TRANSLATE_NOOP("MainWindowForm", "s/l"),
    QT_TRANSLATE_NOOP("MainWindowForm", "t/p"),        QT_TRANSLATE_NOOP("MainWindowForm", "price (open)"),
    QT_TRANSLATE_NOOP("MainWindowForm", "price"),      QT_TRANSLATE_NOOP("MainWindowForm", "swap"),
    QT_TRANSLATE_NOOP("MainWindowForm", "commission"), QT_TRANSLATE_NOOP("MainWindowForm", "profit"),
    QT_TRANSLATE_NOOP("MainWindowForm", "close time")};
const char *const kOrderHeaders[] = {
    QT_TRANSLATE_NOOP("MainWindowForm", "symbol"), QT_TRANSLATE_NOOP("MainWindowForm", "ticket"),
    QT_TRANSLATE_NOOP("MainWindowForm", "time"),   QT_TRANSLATE_NOOP("MainWindowForm", "type"),
    QT_TRANSLATE_NOOP("MainWindowForm", "volume"), QT_TRANSLATE_NOOP("MainWindowForm", "s/l"),
    QT_TRANSLATE_NOOP("MainWindowForm", "t/p"),    QT_TRANSLATE_NOOP("MainWindowForm", "price"),
    QT_TRANSLATE_NOOP("MainWindowForm", "price"),  QT_TRANSLATE_NOOP("MainWindowForm", "state")};
const char *const kDealHeaders[] = {
    QT_TRANSLATE_NOOP("MainWindowForm", "symbol"),     QT_TRANSLATE_NOOP("MainWindowForm", "ticket"),
    QT_TRANSLATE_NOOP("MainWindowForm", "order"),      QT_TRANSLATE_NOOP("MainWindowForm", "time"),
    QT_TRANSLATE_NOOP("MainWindowForm", "type"),       QT_TRANSLATE_NOOP("MainWindowForm", "volume"),
    QT_TRANSLATE_NOOP("MainWindowForm", "price"),      QT_TRANSLATE_NOOP("MainWindowForm", "swap"),
    QT_TRANSLATE_NOOP("MainWindowForm", "commission"), QT_TRANSLATE_NOOP("MainWindowForm", "profit"),
    QT_TRANSLATE_NOOP("MainWindowForm", "comment")};
const char *const kNetHeaders[] = {QT_TRANSLATE_NOOP("MainWindowForm", "Symbol"),
                                   QT_TRANSLATE_NOOP("MainWindowForm", "Positions"),
                                   QT_TRANSLATE_NOOP("MainWindowForm", "Buy Volume"),
                                   QT_TRANSLATE_NOOP("MainWindowForm", "Buy Price Average"),
                                   QT_TRANSLATE_NOOP("MainWindowForm", "Sell Volume"),
                                   QT_TRANSLATE_NOOP("MainWindowForm", "Sell Price Average"),
                                   QT_TRANSLATE_NOOP("MainWindowForm", "Net Volume"),
                                   QT_TRANSLATE_NOOP("MainWindowForm", "Profit")};

// N is deduced from the array, so no count needs to be kept in step. The context must match the
// one given to QT_TRANSLATE_NOOP, or the lookup misses and the source text is shown.
template <std::size_t N> QStringList translated(const char *const (&texts)[N])
{
    QStringList out;
    for (const char *text : texts)
        out << QCoreApplication::translate("MainWindowForm", text);
    return out;
}

// The window owns the action. An icon name is looked up under the ":/icon/" resource prefix, and
// an empty name leaves the action without an icon.
QAction *makeAction(QMainWindow *window, const char *name, const QString &icon = QString())
{
    auto *action = new QAction(window);
    // The by-name slot connections and the saved window state look up this object name.
    action->setObjectName(QLatin1String(name));
    if (!icon.isEmpty())
        action->setIcon(QIcon(QStringLiteral(":/icon/") + icon));
    return action;
}

QTableWidget *makeTable(QWidget *parent, const char *name)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(QLatin1String(name));
    return table;
}

// Every toolbar goes to the top area, and they line up in the order they are made.
QToolBar *makeToolBar(QMainWindow *window, const char *name)
{
    auto *bar = new QToolBar(window);
    bar->setObjectName(QLatin1String(name));
    window->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

// Each button gets the flat style and a pointing-hand cursor.
QPushButton *makeToolbarButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setStyleSheet(QLatin1String(kToolbarButtonStyle));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// This order must match timeframeMinutes and the names and tips in retranslateUi, which are all
// indexed alike.
QList<QAction *> MainWindowForm::timeframeActions() const
{
    return {actionM1, actionM5, actionM15, actionM30, actionH1, actionH4, actionD1, actionW1, actionMN};
}

QList<int> MainWindowForm::timeframeMinutes()
{
    // Minutes per timeframe index: H4 at index 5 is 240 = 4 × 60, D1 is 1440 = 24 × 60 and W1 is
    // 10080 = 7 × 1440.
    return {1, 5, 15, 30, 60, 240, 1440, 10080, 40000};
}

void MainWindowForm::setupUi(QMainWindow *window)
{
    window->setObjectName(QStringLiteral("Client_Terminal"));
    window->resize(1248, 818);

    // Actions.
    actionLogin_to_Trade_Account = makeAction(window, "actionLogin_to_Trade_Account", "connected-green.png");
    actionExit = makeAction(window, "actionExit", "logout.png");
    actionNew_Order = makeAction(window, "actionNew_Order", "new-order.png");
    // F9 opens a new order. The same action sits in the Tools menu and the trade toolbar, so text
    // and enabled state are shared.
    actionNew_Order->setShortcut(QKeySequence(Qt::Key_F9));
    actionOptions = makeAction(window, "actionOptions");
    // Each picture shows what its name says, so tiling gets the tile picture.
    actionTile_Windows = makeAction(window, "actionTile_Windows", "wnd_title.png");
    actionCascade = makeAction(window, "actionCascade", "wnd_cascade.png");
    actionAbout = makeAction(window, "actionAbout");
    actionCursor = makeAction(window, "actionCursor", "cursor.png");
    actionCrosshair = makeAction(window, "actionCrosshair", "crosshair.png");
    actionVertical_Line = makeAction(window, "actionVertical_Line", "vline.png");
    actionHorizontal_Line = makeAction(window, "actionHorizontal_Line", "hline.png");
    actionTrendline = makeAction(window, "actionTrendline", "trend line.png");
    actionFibonacciRetracement = makeAction(window, "actionFibonacciRetracement", "fr.png");
    // The tools are checkable so that the exclusive group can mark the active one. Cursor starts
    // checked as the default tool.
    for (QAction *a : {actionCursor, actionCrosshair, actionVertical_Line, actionHorizontal_Line,
                       actionTrendline, actionFibonacciRetracement})
        a->setCheckable(true);
    actionCursor->setChecked(true);
    actionRay = makeAction(window, "actionRay", "ray.png");
    actionChannel = makeAction(window, "actionChannel", "channel.png");
    actionRectangle = makeAction(window, "actionRectangle", "rectangle.png");
    actionText = makeAction(window, "actionText", "text.png");
    actionFiboExtension = makeAction(window, "actionFiboExtension", "fibo-extension.png");
    actionMagnet = makeAction(window, "actionMagnet", "magnet.png");
    // Magnet is checkable but kept out of drawingToolGroup, so it toggles on its own alongside
    // whichever tool is active.
    for (QAction *a : {actionRay, actionChannel, actionRectangle, actionText, actionFiboExtension, actionMagnet})
        a->setCheckable(true);
    actionM1 = makeAction(window, "actionM1");
    actionM5 = makeAction(window, "actionM5");
    actionM15 = makeAction(window, "actionM15");
    actionM30 = makeAction(window, "actionM30");
    actionH1 = makeAction(window, "actionH1");
    actionH4 = makeAction(window, "actionH4");
    actionD1 = makeAction(window, "actionD1");
    actionW1 = makeAction(window, "actionW1");
    actionMN = makeAction(window, "actionMN");
    // No timeframe is checked here; the group only makes sure that at most one is.
    for (QAction *a : timeframeActions())
        a->setCheckable(true);
    actionZoomIn = makeAction(window, "actionZoomIn", "zoom-in.png");
    actionZoomOut = makeAction(window, "actionZoomOut", "zoom-out.png");
    actionAutoScroll = makeAction(window, "actionAutoScroll");
    actionAutoScroll->setCheckable(true);
    // Auto scroll starts on and chart shift starts off.
    actionAutoScroll->setChecked(true);
    actionChartShift = makeAction(window, "actionChartShift");
    actionChartShift->setCheckable(true);
    actionConnect = makeAction(window, "actionConnect", "connect.png");
    actionDisconnect = makeAction(window, "actionDisconnect", "disconnect.png");
    actionOpenDemo = makeAction(window, "actionOpenDemo", "opendemo.png");
    actionChangePassword = makeAction(window, "actionChangePassword", "change_password.png");
    // Change Password starts disabled.
    actionChangePassword->setEnabled(false);
    actionRefreshBrokerList = makeAction(window, "actionRefreshBrokerList");
    actionRefreshBrokerList->setShortcut(QKeySequence(Qt::Key_F5));
    actionToggleSuspensionDetection = makeAction(window, "actionToggleSuspensionDetection");
    actionToggleSuspensionDetection->setCheckable(true);
    actionToggleSuspensionDetection->setChecked(true);
    actionChartView = makeAction(window, "actionChartView", "chart.png");
    // Chart View and Copy Trading start hidden and disabled but are still placed on the connection
    // toolbar.
    actionChartView->setEnabled(false);
    actionChartView->setVisible(false);
    actionCopyTrading = makeAction(window, "actionCopyTrading", "copy_trade.png");
    actionCopyTrading->setEnabled(false);
    actionCopyTrading->setVisible(false);
    actionBar_Chart = makeAction(window, "actionBar_Chart", "ohlc.png");
    // Alt+1, Alt+2 and Alt+3 choose the chart style. These three actions belong to no group and
    // are not checkable.
    actionBar_Chart->setShortcut(QKeySequence(Qt::ALT | Qt::Key_1));
    actionCandlesticks = makeAction(window, "actionCandlesticks", "candlestick.png");
    actionCandlesticks->setShortcut(QKeySequence(Qt::ALT | Qt::Key_2));
    actionHeikinAshi = makeAction(window, "actionHeikinAshi", "heikin-ashi.png");
    actionHeikinAshi->setShortcut(QKeySequence(Qt::ALT | Qt::Key_3));

    drawingToolGroup = new QActionGroup(window);
    drawingToolGroup->setObjectName(QStringLiteral("drawingToolGroup"));
    for (QAction *a : {actionCursor, actionCrosshair, actionHorizontal_Line, actionVertical_Line,
                       actionTrendline, actionFibonacciRetracement})
        drawingToolGroup->addAction(a);
    for (QAction *a : {actionRay, actionChannel, actionRectangle, actionText, actionFiboExtension})
        drawingToolGroup->addAction(a);
    // Exclusive, so checking one tool unchecks the previous one.
    drawingToolGroup->setExclusive(true);
    timeframeGroup = new QActionGroup(window);
    timeframeGroup->setObjectName(QStringLiteral("timeframeGroup"));
    for (QAction *a : timeframeActions())
        timeframeGroup->addAction(a);
    timeframeGroup->setExclusive(true);

    // Central MDI area, one tabbed sub-window per chart.
    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    auto *centralLayout = new QVBoxLayout(centralwidget);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    graphArea = new QMdiArea(centralwidget);
    graphArea->setObjectName(QStringLiteral("graphArea"));
    // Each chart sub-window shows as a movable tab along the bottom edge.
    graphArea->setViewMode(QMdiArea::TabbedView);
    graphArea->setTabPosition(QTabWidget::South);
    graphArea->setTabsMovable(true);
    graphArea->setDocumentMode(true);
    centralLayout->addWidget(graphArea);
    window->setCentralWidget(centralwidget);

    // Toolbox dock: trade, history, net positions (and the journal, added by the window).
    toolboxDockWidget = new QDockWidget(window);
    toolboxDockWidget->setObjectName(QStringLiteral("toolboxDockWidget"));
    // With no dock features, the toolbox cannot be closed, moved or floated, and it keeps at least
    // 1090 × 139.
    toolboxDockWidget->setMinimumSize(1090, 139);
    QFont dockFont = toolboxDockWidget->font();
    dockFont.setPointSize(8);
    // The 8-point font reaches the tab widget and tables through font inheritance.
    toolboxDockWidget->setFont(dockFont);
    toolboxDockWidget->setFloating(false);
    toolboxDockWidget->setFeatures(QDockWidget::NoDockWidgetFeatures);
    tabWidget_3 = new QTabWidget(toolboxDockWidget);
    tabWidget_3->setObjectName(QStringLiteral("tabWidget_3"));
    tabWidget_3->setTabPosition(QTabWidget::North);
    tabWidget_3->setTabsClosable(false);
    tabWidget_3->setDocumentMode(true);

    // The tab pages are made without a parent; addTab further down reparents them to tabWidget_3.
    tradeTab = new QWidget;
    tradeTab->setObjectName(QStringLiteral("tradeTab"));
    auto *tradeLayout = new QVBoxLayout(tradeTab);
    tradeLayout->setContentsMargins(0, 0, 0, 0);
    tradeTableWidget = makeTable(tradeTab, "tradeTableWidget");
    tradeTableWidget->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    tradeLayout->addWidget(tradeTableWidget);

    historyTab = new QWidget;
    historyTab->setObjectName(QStringLiteral("historyTab"));
    auto *historyColumn = new QVBoxLayout(historyTab);
    historyColumn->setContentsMargins(0, 0, 0, 0);
    historyColumn->setSpacing(2);
    // Made without a parent and adopted by addLayout. Stretch 1 gives the tables all the height
    // left over after the fixed 110 px plot and the status label.
    auto *historyLayout = new QHBoxLayout;
    historyLayout->setContentsMargins(0, 0, 0, 0);
    historyLayout->setSpacing(2);
    // The balance over the chosen period, above the tables.
    historyCurvePlot = new QCustomPlot(historyTab);
    historyCurvePlot->setObjectName(QStringLiteral("historyCurvePlot"));
    historyCurvePlot->setFixedHeight(110);
    historyColumn->addWidget(historyCurvePlot);
    historyColumn->addLayout(historyLayout, 1);
    historyStatusLabel = new QLabel(historyTab);
    historyStatusLabel->setObjectName(QStringLiteral("historyStatusLabel"));
    historyStatusLabel->setContentsMargins(4, 0, 4, 2);
    historyColumn->addWidget(historyStatusLabel);
    positionTableWidget = makeTable(historyTab, "positionTableWidget");
    orderTableWidget = makeTable(historyTab, "orderTableWidget");
    dealTableWidget = makeTable(historyTab, "dealTableWidget");
    historyLayout->addWidget(positionTableWidget);
    historyLayout->addWidget(orderTableWidget);
    historyLayout->addWidget(dealTableWidget);
    // Only the position table shows at first, while the order and deal tables wait hidden in the
    // same row.
    orderTableWidget->hide();
    dealTableWidget->hide();

    netTab = new QWidget;
    netTab->setObjectName(QStringLiteral("netTab"));
    auto *netLayout = new QVBoxLayout(netTab);
    netLayout->setContentsMargins(0, 0, 0, 0);
    netTableWidget = makeTable(netTab, "netTableWidget");
    netLayout->addWidget(netTableWidget);

    tabWidget_3->addTab(tradeTab, QString());
    tabWidget_3->addTab(historyTab, QString());
    tabWidget_3->addTab(netTab, QString());
    tabWidget_3->setCurrentIndex(0);
    toolboxDockWidget->setWidget(tabWidget_3);
    window->addDockWidget(Qt::BottomDockWidgetArea, toolboxDockWidget);

    // Markets dock: search box, symbols and saved accounts.
    marketDockWidget = new QDockWidget(window);
    marketDockWidget->setObjectName(QStringLiteral("marketDockWidget"));
    auto *marketContents = new QWidget(marketDockWidget);
    marketContents->setObjectName(QStringLiteral("marketDockContents"));
    auto *marketLayout = new QVBoxLayout(marketContents);
    marketLayout->setContentsMargins(2, 2, 2, 2);
    marketLayout->setSpacing(2);
    txt_symbol = new QLineEdit(marketContents);
    txt_symbol->setObjectName(QStringLiteral("txt_symbol"));
    txt_symbol->setClearButtonEnabled(true);
    marketLayout->addWidget(txt_symbol);
    tabWidget = new QTabWidget(marketContents);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setDocumentMode(true);
    // As with the toolbox, these pages are adopted by the tab widget when added.
    symbolsTab = new QWidget;
    symbolsTab->setObjectName(QStringLiteral("symbolsTab"));
    auto *symbolsLayout = new QVBoxLayout(symbolsTab);
    symbolsLayout->setContentsMargins(0, 0, 0, 0);
    symbolTableWidget = makeTable(symbolsTab, "symbolTableWidget");
    symbolsLayout->addWidget(symbolTableWidget);
    accountsTab = new QWidget;
    accountsTab->setObjectName(QStringLiteral("accountsTab"));
    auto *accountsLayout = new QVBoxLayout(accountsTab);
    accountsLayout->setContentsMargins(0, 0, 0, 0);
    accountTreeWidget = new QTreeWidget(accountsTab);
    accountTreeWidget->setObjectName(QStringLiteral("accountTreeWidget"));
    accountsLayout->addWidget(accountTreeWidget);
    tabWidget->addTab(symbolsTab, QString());
    tabWidget->addTab(accountsTab, QString());
    tabWidget->setCurrentIndex(0);
    marketLayout->addWidget(tabWidget);
    marketDockWidget->setWidget(marketContents);
    window->addDockWidget(Qt::RightDockWidgetArea, marketDockWidget);

    // Toolbars, all at the top, in this order.
    cursorsToolBar = makeToolBar(window, "cursorsToolBar");
    cursorsToolBar->addAction(actionCursor);
    cursorsToolBar->addAction(actionCrosshair);
    cursorsToolBar->addSeparator();
    cursorsToolBar->addAction(actionVertical_Line);
    cursorsToolBar->addAction(actionHorizontal_Line);
    cursorsToolBar->addAction(actionTrendline);
    cursorsToolBar->addAction(actionFibonacciRetracement);
    // Ray through Magnet follow the line tools on the same toolbar, without a separator.
    for (QAction *a : {actionRay, actionChannel, actionRectangle, actionText, actionFiboExtension, actionMagnet})
        cursorsToolBar->addAction(a);
    // Added as a widget rather than an action, so it is a plain push button and not a tool button.
    defaultColorsButton = makeToolbarButton(cursorsToolBar, "defaultColorsButton");
    cursorsToolBar->addWidget(defaultColorsButton);

    timeframeToolBar = makeToolBar(window, "timeframeToolBar");
    timeframeToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (QAction *a : timeframeActions())
        timeframeToolBar->addAction(a);
    // A fixed 10 px gap separates the timeframe buttons from the Copy Trading and Calendar
    // buttons.
    auto *spacer = new QWidget(timeframeToolBar);
    spacer->setObjectName(QStringLiteral("timeframeSpacer"));
    spacer->setFixedWidth(10);
    timeframeToolBar->addWidget(spacer);
    copyTradingButton = makeToolbarButton(timeframeToolBar, "copyTradingButton");
    calendarButton = makeToolbarButton(timeframeToolBar, "calendarButton");
    timeframeToolBar->addWidget(copyTradingButton);
    timeframeToolBar->addWidget(calendarButton);

    tradeToolBar = makeToolBar(window, "tradeToolBar");
    tradeToolBar->addAction(actionNew_Order);
    tradeToolBar->addAction(actionZoomIn);
    tradeToolBar->addAction(actionZoomOut);
    tradeToolBar->addAction(actionAutoScroll);
    tradeToolBar->addAction(actionChartShift);
    tradeToolBar->addAction(actionTile_Windows);
    tradeToolBar->addAction(actionCascade);

    connectionToolBar = makeToolBar(window, "connectionToolBar");
    // Text beside each icon, so the connection actions show their labels.
    connectionToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction *a : {actionConnect, actionDisconnect, actionOpenDemo, actionChangePassword, actionChartView,
                       actionCopyTrading})
        connectionToolBar->addAction(a);

    chartStyleToolBar = makeToolBar(window, "chartStyleToolBar");
    chartStyleToolBar->addAction(actionBar_Chart);
    chartStyleToolBar->addAction(actionCandlesticks);
    chartStyleToolBar->addAction(actionHeikinAshi);

    // Menus.
    menubar = new QMenuBar(window);
    menubar->setObjectName(QStringLiteral("menubar"));
    menuFile = new QMenu(menubar);
    menuFile->setObjectName(QStringLiteral("menuFile"));
    menuView = new QMenu(menubar);
    menuView->setObjectName(QStringLiteral("menuView"));
    menuTools = new QMenu(menubar);
    menuTools->setObjectName(QStringLiteral("menuTools"));
    menuWindow = new QMenu(menubar);
    menuWindow->setObjectName(QStringLiteral("menuWindow"));
    menuHelp = new QMenu(menubar);
    menuHelp->setObjectName(QStringLiteral("menuHelp"));
    menubar->addAction(menuFile->menuAction());
    menubar->addAction(menuView->menuAction());
    menubar->addAction(menuTools->menuAction());
    menubar->addAction(menuWindow->menuAction());
    menubar->addAction(menuHelp->menuAction());
    // The File menu opens with a separator before the login entry.
    menuFile->addSeparator();
    menuFile->addAction(actionLogin_to_Trade_Account);
    menuFile->addAction(actionExit);
    menuTools->addAction(actionNew_Order);
    menuTools->addSeparator();
    menuTools->addAction(actionOptions);
    menuWindow->addAction(actionTile_Windows);
    menuWindow->addAction(actionCascade);
    menuHelp->addAction(actionAbout);
    window->setMenuBar(menubar);

    statusbar = new QStatusBar(window);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    window->setStatusBar(statusbar);

    // Tables: headers and the common set-up.
    setupWindowTable(symbolTableWidget, translated(kSymbolHeaders));
    // Columns 7 and 8 ("%H" and "%L") stay in the model but are hidden from view.
    symbolTableWidget->setColumnHidden(7, true);
    symbolTableWidget->setColumnHidden(8, true);
    symbolTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table is read-only, and its rows can be dragged out.
    symbolTableWidget->setDragEnabled(true);
    setupWindowTable(tradeTableWidget, translated(kTradeHeaders));
    setupWindowTable(positionTableWidget, translated(kPositionHeaders));
    setupWindowTable(orderTableWidget, translated(kOrderHeaders));
    setupWindowTable(dealTableWidget, translated(kDealHeaders));
    setupWindowTable(netTableWidget, translated(kNetHeaders));
    // Rows in the net table default to 21 px.
    netTableWidget->verticalHeader()->setDefaultSectionSize(21);
    // Right-clicking these five tables emits customContextMenuRequested instead of showing a
    // default menu. The net table is not among them.
    for (QTableWidget *t :
         {symbolTableWidget, tradeTableWidget, positionTableWidget, orderTableWidget, dealTableWidget})
        t->setContextMenuPolicy(Qt::CustomContextMenu);

    // Until this call, actions, tabs and menus have empty texts.
    retranslateUi(window);
}

void MainWindowForm::retranslateUi(QMainWindow *window)
{
    // The form reaches its widgets through its own members and has no use for window.
    Q_UNUSED(window);
    actionLogin_to_Trade_Account->setText(tr("Connect to Trade server"));
    actionLogin_to_Trade_Account->setToolTip(tr("Connect to Trade server"));
    actionExit->setText(tr("Exit"));
    actionNew_Order->setText(tr("New Order"));
    actionNew_Order->setToolTip(tr("Place New Order"));
    actionOptions->setText(tr("Options…"));
    actionTile_Windows->setText(tr("Tile Windows"));
    actionCascade->setText(tr("Cascade"));
    actionAbout->setText(tr("About"));
    actionCursor->setText(tr("Cursor"));
    actionCrosshair->setText(tr("Crosshair"));
    actionVertical_Line->setText(tr("Vertical Line"));
    actionHorizontal_Line->setText(tr("Horizontal Line"));
    actionTrendline->setText(tr("Trendline"));
    actionFibonacciRetracement->setText(tr("Fibonacci Retracement"));
    actionRay->setText(tr("Ray"));
    actionChannel->setText(tr("Parallel Channel"));
    actionRectangle->setText(tr("Rectangle"));
    actionText->setText(tr("Text Label"));
    actionFiboExtension->setText(tr("Fibonacci Extension"));
    actionMagnet->setText(tr("Magnet"));
    // The timeframe labels are not translated, but the tips are. Both lists need one entry per
    // action, in timeframeActions order, because the loop indexes them by the action count.
    const QStringList names = {"M1", "M5", "M15", "M30", "H1", "H4", "D1", "W1", "MN"};
    const QStringList tips = {tr("1 Minute chart"), tr("5 Minutes"), tr("15 minutes chart"),
                              tr("30 Minutes"),     tr("1 Hour"),    tr("4 Hours"),
                              tr("Daily"),          tr("Weekly"),    tr("Monthly")};
    const QList<QAction *> frames = timeframeActions();
    for (int i = 0; i < frames.size(); ++i) {
        frames[i]->setText(names[i]);
        frames[i]->setToolTip(tips[i]);
    }
    actionZoomIn->setText(tr("ZOOMIN"));
    actionZoomIn->setIconText(tr("ZOOMIN"));
    actionZoomIn->setToolTip(tr("Zoom In"));
    actionZoomOut->setText(tr("ZOOMOUT"));
    actionZoomOut->setIconText(tr("ZOOMOUT"));
    actionZoomOut->setToolTip(tr("Zoom Out"));
    actionAutoScroll->setText(tr("Auto Scroll"));
    actionAutoScroll->setToolTip(tr("Follow the newest bars"));
    actionChartShift->setText(tr("Chart Shift"));
    actionChartShift->setToolTip(tr("Leave room right of the newest bar"));
    actionConnect->setText(tr("Connect"));
    actionDisconnect->setText(tr("Disconnect"));
    actionOpenDemo->setText(tr("Open Demo"));
    actionChangePassword->setText(tr("Change Password"));
    actionChartView->setText(tr("Charts"));
    actionCopyTrading->setText(tr("Copy Trading"));
    actionBar_Chart->setText(tr("Bar Chart"));
    actionCandlesticks->setText(tr("Candlesticks"));
    actionHeikinAshi->setText(tr("Heikin-Ashi"));
    actionRefreshBrokerList->setText(tr("Refresh Broker List"));
    actionToggleSuspensionDetection->setText(tr("Toggle Suspension Detection"));

    defaultColorsButton->setText(tr("Default Colors"));
    copyTradingButton->setText(tr("Copy Trading"));
    calendarButton->setText(tr("Calendar"));

    toolboxDockWidget->setWindowTitle(tr("Toolbox"));
    marketDockWidget->setWindowTitle(tr("Markets"));
    tabWidget_3->setTabText(tabWidget_3->indexOf(tradeTab), tr("Trade"));
    tabWidget_3->setTabText(tabWidget_3->indexOf(historyTab), tr("History"));
    tabWidget_3->setTabText(tabWidget_3->indexOf(netTab), tr("Net Trade"));
    tabWidget->setTabText(tabWidget->indexOf(symbolsTab), tr("Symbols"));
    tabWidget->setTabText(tabWidget->indexOf(accountsTab), tr("Accounts"));
    txt_symbol->setPlaceholderText(tr("Search market"));

    cursorsToolBar->setWindowTitle(tr("toolBar"));
    timeframeToolBar->setWindowTitle(tr("toolBar_2"));
    tradeToolBar->setWindowTitle(tr("toolBar_3"));
    connectionToolBar->setWindowTitle(tr("toolBar"));
    chartStyleToolBar->setWindowTitle(tr("toolBar"));

    // Only the captions change; each table keeps its column count because the arrays are fixed.
    symbolTableWidget->setHorizontalHeaderLabels(translated(kSymbolHeaders));
    tradeTableWidget->setHorizontalHeaderLabels(translated(kTradeHeaders));
    // The history tables' captions are the history panel's to set again.
    netTableWidget->setHorizontalHeaderLabels(translated(kNetHeaders));

    menuFile->setTitle(tr("&File"));
    menuView->setTitle(tr("&View"));
    menuTools->setTitle(tr("&Tools"));
    menuWindow->setTitle(tr("&Window"));
    menuHelp->setTitle(tr("&Help"));
}
