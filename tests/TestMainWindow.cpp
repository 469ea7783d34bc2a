/*
 * Runs GUI tests of the trading terminal's main window against a demo server process that is
 * started once for the whole run, using a temporary profile that is reset before each test. Most
 * tests build a Terminal, which pairs one client with one window, and start a session either
 * through the login dialog or from a prepared saved-accounts file. Because the results arrive
 * asynchronously, they are polled with the QTRY macros: status text, window title, action states,
 * and the files in the account folder. Message boxes are caught by a ModalAnswerer created before
 * the Terminal. The data-driven tests check action properties, status texts, URL forming and DPI
 * scaling on fresh widgets.
 */
#include "DemoServerControl.h"
#include "DemoServerProcess.h"
#include "ModalAnswerer.h"
#include "QueuedSignalSpy.h"
#include "SilentWebSocketPeer.h"
#include "TemporaryProfile.h"
#include "WebSocketTestPeer.h"

#include "accounts/LoginDialog.h"
#include "accounts/LoginFile.h"
#include "accounts/OpenDemoDlg.h"
#include "accounts/SavedAccountsFile.h"
#include "accounts/ShownSymbolsFile.h"
#include "app/AccountTreePanel.h"
#include "app/ChartAreaHint.h"
#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/ConnectionStatusWidget.h"
#include "app/DpiScale.h"
#include "app/MainWindowForm.h"
#include "data/AccountPaths.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "support/JournalWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

// One display name serves as the server entry in the login dialog, the server_name of saved
// entries, part of every account folder path, and the suffix the tests expect in the window title.
const QString kServerName = QStringLiteral("Zelvant Demo Server 2");

// One window over one connection; the window goes first, as at the end of the program.
struct Terminal
{
    // Members are initialised in declaration order, client before window, so client.get() already
    // points at a built client when the window is constructed.
    Terminal() : client(new TradeClient), window(new Client_Terminal(client.get())) {}
    ~Terminal()
    {
        window.reset();
        client.reset();
    }
    // The tests compare this against literal texts such as "connected" or "Login Failed".
    QString status() const { return window->statusWidget()->statusText(); }
    // The login box belongs to the window; the tests fill it and accept it to start a login.
    LoginDialog *dialog() const { return window->loginBox(); }

    std::unique_ptr<TradeClient> client;
    std::unique_ptr<Client_Terminal> window;
};

// Reads header labels in column order, so a whole header row can be compared against one
// QStringList.
QStringList headers(QTableWidget *table)
{
    QStringList labels;
    for (int i = 0; i < table->columnCount(); ++i)
        labels << table->horizontalHeaderItem(i)->text();
    return labels;
}

// Builds one element of the saved-accounts array. For example, accountEntry(50001, url, "online",
// "Master1") gives account "50001", name "Trader 50001", status "online" and master_password
// "Master1". With no password, the master_password key is left out entirely rather than stored
// empty.
QJsonObject accountEntry(qint64 login, const QString &server, const QString &status,
                         const QString &password = QString())
{
    QJsonObject o{{"account", QString::number(login)},
                  {"server", server},
                  {"server_name", kServerName},
                  {"name", QStringLiteral("Trader %1").arg(login)},
                  {"status", status}};
    if (!password.isEmpty())
        o.insert("master_password", password);
    return o;
}

} // namespace

// Qt Test runs initTestCase once, then init before each test slot, and calls the slots in the
// order declared. The profile, server and working folder persist across all of them.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void frameObjectsAndTexts();
    void actionStates_data();
    void actionStates();
    void statusTexts_data();
    void statusTexts();
    void loginFromDialog();
    void wrongPasswordShowsBoxAndReopensDialog();
    void investorLoginIsReadOnly();
    void disabledGroupShowsAccountDisabled();
    void invalidParametersStartNothing();
    void serverErrorBoxShowsMarkupAsText();
    void loginTimesOutAgainstSilentPeer();
    void automaticLoginAtStart();
    void accountsFileUpsertAndOnlinePass();
    void corruptAccountsFileStillWorks();
    void accountTreeSwitchAndDelete();
    void lostConnectionShowsReconnectingOnce();
    void latencyOnlyWhileLoggedIn();
    void sessionLifecycle();
    void chartAreaHintUntilTheFirstChart();
    void failedLoginForgetsThePreviousSession();
    void automaticLoginFillsTheDialog();
    void deletedAccountStaysDeleted();
    void unsavedPasswordStaysOffDisk();
    void symbolOrderSurvivesSessions();
    void noSessionFilesBeforeALogin();
    void readOnlyLoginKeepsTheMainPassword();
    void serverUrlForming_data();
    void serverUrlForming();
    void dpiScale_data();
    void dpiScale();

private:
    void loginWithDialog(Terminal &t, qint64 login, const QString &password);
    QString tradeAddress() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.tradePort()); }
    QString tradeUrl() const { return QStringLiteral("ws://") + tradeAddress(); }

    // Checked in initTestCase and reset before every test, so saved accounts and session files
    // from one test do not reach the next.
    TemporaryProfile m_profile;
    DemoServerProcess m_server;
    // Made the current directory in initTestCase, so anything written relative to the working
    // directory ends up in a temporary folder.
    QTemporaryDir m_cwd;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m_profile.isValid());
    // Set before any Terminal exists, so paths and settings derived from the application identity
    // match those the program itself uses.
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    QDir::setCurrent(m_cwd.path());
    // If the server fails to start, its error output becomes the failure message; every login test
    // depends on this server.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorOutput()));
}

void TestMainWindow::init()
{
    // Clears the config between tests. Otherwise an "online" entry left by an earlier test would
    // trigger an automatic login when the next Terminal is built.
    QVERIFY(m_profile.resetConfig());
    // SessionFlags are process-wide, so a disabled or read-only state left by one test would carry
    // into the next without this reset.
    SessionFlags::setAccountDisabled(false);
    SessionFlags::setInvestor(false);
}

void TestMainWindow::loginWithDialog(Terminal &t, qint64 login, const QString &password)
{
    // The server must be registered before setServerName can select it by name; accept() then
    // starts the login with the filled values.
    t.dialog()->addServer(kServerName, tradeAddress());
    t.dialog()->setServerName(kServerName);
    t.dialog()->setLogin(login);
    t.dialog()->setPassword(password);
    t.dialog()->accept();
}

// Checks the window's structure by object name: the MDI chart area, docks, tabs, table headers,
// toolbars, menus, status bar and the Exit action.
void TestMainWindow::frameObjectsAndTexts()
{
    Terminal t;
    Client_Terminal *w = t.window.get();
    QCOMPARE(w->objectName(), QStringLiteral("Client_Terminal"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Corvane DERUVUR Client Terminal"));
    QVERIFY(w->findChild<QMdiArea *>("graphArea"));
    QCOMPARE(w->findChild<QMdiArea *>("graphArea")->viewMode(), QMdiArea::TabbedView);

    auto *toolbox = w->findChild<QDockWidget *>("toolboxDockWidget");
    QVERIFY(toolbox);
    QCOMPARE(toolbox->windowTitle(), QStringLiteral("Toolbox"));
    // With no features, the toolbox dock cannot be closed, moved or floated by the user.
    QCOMPARE(toolbox->features(), QDockWidget::NoDockWidgetFeatures);
    QCOMPARE(w->dockWidgetArea(toolbox), Qt::BottomDockWidgetArea);
    auto *market = w->findChild<QDockWidget *>("marketDockWidget");
    QCOMPARE(market->windowTitle(), QStringLiteral("Markets"));
    QCOMPARE(w->dockWidgetArea(market), Qt::RightDockWidgetArea);

    auto *bottomTabs = w->findChild<QTabWidget *>("tabWidget_3");
    QStringList tabs;
    for (int i = 0; i < bottomTabs->count(); ++i)
        tabs << bottomTabs->tabText(i);
    QCOMPARE(tabs, (QStringList{"Trade", "History", "Net Trade", "Journal", "Alerts"}));
    // Index 3 is the "Journal" tab in the list checked just above, so that tab must hold the
    // journal widget.
    QVERIFY(qobject_cast<JournalWidget *>(bottomTabs->widget(3)));
    auto *marketTabs = w->findChild<QTabWidget *>("tabWidget");
    QCOMPARE(marketTabs->tabText(0), QStringLiteral("Symbols"));
    QCOMPARE(marketTabs->tabText(1), QStringLiteral("Accounts"));
    QCOMPARE(w->findChild<QLineEdit *>("txt_symbol")->placeholderText(), QStringLiteral("Search market"));

    // Each pair names a table by object name and lists its header labels; every table must also
    // start with no rows, a hidden vertical header and whole-row selection.
    const QList<QPair<const char *, QStringList>> tables = {
        {"symbolTableWidget", {"Symbol", "Bid", "Ask", "Spread", "High", "Low", "Time", "%H", "%L"}},
        {"tradeTableWidget",
         {"symbol", "ticket", "time", "type", "volume", "open Price", "S/L", "T/P", "current price", "swap",
          "profit", "Trailing"}},
        {"positionTableWidget",
         {"symbol", "ticket", "open time", "type", "volume", "s/l", "t/p", "price (open)", "price", "swap",
          "commission", "profit", "close time"}},
        {"orderTableWidget",
         {"symbol", "ticket", "time", "type", "volume", "s/l", "t/p", "price", "price", "state"}},
        {"dealTableWidget",
         {"symbol", "ticket", "order", "time", "type", "volume", "price", "swap", "commission", "profit",
          "comment"}},
        {"netTableWidget",
         {"Symbol", "Positions", "Buy Volume", "Buy Price Average", "Sell Volume", "Sell Price Average",
          "Net Volume", "Profit"}}};
    for (const auto &table : tables) {
        auto *widget = w->findChild<QTableWidget *>(table.first);
        QVERIFY2(widget, table.first);
        QCOMPARE(headers(widget), table.second);
        QCOMPARE(widget->rowCount(), 0);
        QVERIFY(!widget->verticalHeader()->isVisible());
        QCOMPARE(widget->selectionBehavior(), QAbstractItemView::SelectRows);
    }
    // Column 7 of the symbol table is "%H" in the header list above.
    QVERIFY(w->findChild<QTableWidget *>("symbolTableWidget")->isColumnHidden(7));
    QVERIFY(w->findChild<QTableWidget *>("orderTableWidget")->isHidden());
    QVERIFY(w->findChild<QTableWidget *>("dealTableWidget")->isHidden());

    // Toolbars: order, titles and contents.
    QList<QToolBar *> bars;
    // The order of this list matters: bars[3] below is the connection toolbar.
    for (const char *name :
         {"cursorsToolBar", "timeframeToolBar", "tradeToolBar", "connectionToolBar", "chartStyleToolBar"})
        bars << w->findChild<QToolBar *>(name);
    QStringList titles;
    for (QToolBar *bar : bars) {
        QVERIFY(bar);
        QCOMPARE(w->toolBarArea(bar), Qt::TopToolBarArea);
        titles << bar->windowTitle();
    }
    // Three toolbars share the title "toolBar", so the titles are compared as an ordered list, not
    // looked up by title.
    QCOMPARE(titles, (QStringList{"toolBar", "toolBar_2", "toolBar_3", "toolBar", "toolBar"}));
    QStringList connectionTexts;
    // The connection toolbar's action texts, in order, show which session actions it offers.
    for (QAction *a : bars[3]->actions())
        connectionTexts << a->text();
    QCOMPARE(connectionTexts, (QStringList{"Connect", "Disconnect", "Open Demo", "Change Password", "Charts",
                                           "Copy Trading"}));
    QCOMPARE(bars[3]->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    for (const char *button : {"defaultColorsButton", "copyTradingButton", "calendarButton"})
        QVERIFY(w->findChild<QPushButton *>(button));

    QStringList menus;
    for (QAction *a : w->menuBar()->actions())
        menus << a->text();
    // Menu texts keep their '&' mnemonic markers.
    QCOMPARE(menus, (QStringList{"&File", "&View", "&Tools", "&Window", "&Help"}));

    // Status bar: "disconnected" until something happens.
    QCOMPARE(t.status(), QStringLiteral("disconnected"));
    QVERIFY(w->findChild<QLabel *>("statusIcon"));
    QVERIFY(w->findChild<QLabel *>("latencyLabel"));

    // Exit closes the window; Tile and Cascade act on sub-windows only.
    w->show();
    // Triggering Exit must hide the shown window.
    w->findChild<QAction *>("actionExit")->trigger();
    QVERIFY(!w->isVisible());
}

// Each row names an action by object name and gives its expected text, shortcut string (empty
// means none), checkable flag, enabled state in a fresh window, and whether it carries an icon.
void TestMainWindow::actionStates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hasIcon");
    QTest::newRow("connect to trade server") << "actionLogin_to_Trade_Account"
                                             << "Connect to Trade server"
                                             << "" << false << true << true;
    QTest::newRow("new order") << "actionNew_Order"
                               << "New Order"
                               << "F9" << false << true << true;
    QTest::newRow("cursor") << "actionCursor"
                            << "Cursor"
                            << "" << true << true << true;
    QTest::newRow("fibonacci") << "actionFibonacciRetracement"
                               << "Fibonacci Retracement"
                               << "" << true << true << true;
    QTest::newRow("ray") << "actionRay"
                         << "Ray"
                         << "" << true << true << true;
    QTest::newRow("channel") << "actionChannel"
                             << "Parallel Channel"
                             << "" << true << true << true;
    QTest::newRow("rectangle") << "actionRectangle"
                               << "Rectangle"
                               << "" << true << true << true;
    QTest::newRow("text") << "actionText"
                          << "Text Label"
                          << "" << true << true << true;
    QTest::newRow("fibonacci extension") << "actionFiboExtension"
                                         << "Fibonacci Extension"
                                         << "" << true << true << true;
    QTest::newRow("magnet") << "actionMagnet"
                            << "Magnet"
                            << "" << true << true << true;
    // Timeframe actions are checkable but have no icon.
    QTest::newRow("M1") << "actionM1"
                        << "M1"
                        << "" << true << true << false;
    QTest::newRow("MN") << "actionMN"
                        << "MN"
                        << "" << true << true << false;
    QTest::newRow("zoom in") << "actionZoomIn"
                             << "ZOOMIN"
                             << "" << false << true << true;
    // Session actions start disabled because no session exists yet.
    QTest::newRow("disconnect has nothing to end before a login") << "actionDisconnect"
                                                                  << "Disconnect"
                                                                  << "" << false << false << true;
    QTest::newRow("change password waits for login") << "actionChangePassword"
                                                     << "Change Password"
                                                     << "" << false << false << true;
    QTest::newRow("charts hidden") << "actionChartView"
                                   << "Charts"
                                   << "" << false << false << true;
    QTest::newRow("bar chart") << "actionBar_Chart"
                               << "Bar Chart"
                               << "Alt+1" << false << true << true;
    QTest::newRow("candlesticks") << "actionCandlesticks"
                                  << "Candlesticks"
                                  << "Alt+2" << false << true << true;
}

// Each row builds its own Terminal. With the profile reset and no saved accounts, no automatic
// login runs, so the enabled flags reflect a window with no session.
void TestMainWindow::actionStates()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);
    QFETCH(bool, hasIcon);
    Terminal t;
    auto *action = t.window->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut().toString(), shortcut);
    QCOMPARE(action->isCheckable(), checkable);
    QCOMPARE(action->isEnabled(), enabled);
    // The check compares "icon is not null" to the expected flag, so it also fails if an icon
    // appears where none is expected.
    QCOMPARE(!action->icon().isNull(), hasIcon);
}

// Each state maps to a text, a colour expected in the label's style sheet, and an icon resource
// path; an empty path means no pixmap is shown.
void TestMainWindow::statusTexts_data()
{
    using State = ConnectionStatusWidget::State;
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("icon");
    const QColor red = ConnectionStatusWidget::red;
    const QString off = QStringLiteral(":/icon/finaldisconnect.png");
    QTest::newRow("connected") << State::Connected << "connected" << ConnectionStatusWidget::darkGreen
                               << ":/icon/Finalconnect.png";
    QTest::newRow("disconnected") << State::Disconnected << "disconnected" << red << off;
    QTest::newRow("login failed") << State::LoginFailed << "Login Failed" << red << off;
    QTest::newRow("invalid parameters")
        << State::InvalidParameters << "Login Failed - Invalid Parameters" << red << off;
    QTest::newRow("account not found")
        << State::AccountNotFound << "Login Failed - Account Not Found" << red << off;
    QTest::newRow("no password") << State::NoPassword << "Login Failed - No Password" << red << off;
    QTest::newRow("no server address")
        << State::NoServerAddress << "Login Failed - No Server Address" << red << off;
    QTest::newRow("connection failed") << State::ConnectionFailed << "Connection Failed" << red << off;
    QTest::newRow("login timeout") << State::LoginTimeout << "Login Timeout" << red << off;
    QTest::newRow("server suspended has no icon")
        << State::ServerSuspended << "Server Suspended" << red << "";
    QTest::newRow("connecting has no icon")
        << State::Connecting << "Connecting..." << ConnectionStatusWidget::blue << "";
    QTest::newRow("reconnecting has no icon")
        << State::Reconnecting << "reconnecting..." << ConnectionStatusWidget::orange << "";
    QTest::newRow("disconnecting has no icon")
        << State::Disconnecting << "Disconnecting..." << ConnectionStatusWidget::darkYellow << "";
}

// Uses a standalone status widget with no window or connection, so only the state-to-appearance
// mapping is tested.
void TestMainWindow::statusTexts()
{
    QFETCH(ConnectionStatusWidget::State, state);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(QString, icon);
    // iconFor is static, so the mapping can be checked without a widget.
    QCOMPARE(ConnectionStatusWidget::iconFor(state), icon);
    ConnectionStatusWidget widget;
    widget.setState(state);
    QCOMPARE(widget.state(), state);
    QCOMPARE(widget.statusText(), text);
    // colour.name() gives the "#rrggbb" form, which must appear somewhere in the text label's
    // style sheet.
    QVERIFY(widget.textLabel()->styleSheet().contains(colour.name()));
    // A pixmap must be present exactly when the row gives an icon path.
    QCOMPARE(!widget.iconLabel()->pixmap(Qt::ReturnByValue).isNull(), !icon.isEmpty());

    // While the account is disabled every status shows "Disabled" in grey, without icon;
    // the state underneath is still the one asked for.
    SessionFlags::setAccountDisabled(true);
    // The state is set again after the flag changes, so the widget renders under the disabled
    // rule.
    widget.setState(state);
    QCOMPARE(widget.statusText(), QStringLiteral("Disabled"));
    QCOMPARE(widget.state(), state);
    QVERIFY(widget.textLabel()->styleSheet().contains("#808080"));
    QVERIFY(widget.iconLabel()->isHidden());
    // init also clears this flag, which matters when a failed check ends the test before this
    // line.
    SessionFlags::setAccountDisabled(false);
}

// Logs in through the dialog, then checks the connected window, the files written for the session,
// and the effect of disconnecting. Timeouts are 10 s because the server answers asynchronously.
void TestMainWindow::loginFromDialog()
{
    Terminal t;
    loginWithDialog(t, 50001, "Master1");
    QTRY_COMPARE_WITH_TIMEOUT(t.status(), QStringLiteral("connected"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(t.window->windowTitle().endsWith(QStringLiteral("(50001, %1)").arg(kServerName)),
                             10000);
    QVERIFY(!t.window->windowTitle().contains("READ-ONLY"));
    QVERIFY(t.window->form()->actionChangePassword->isEnabled());
    QVERIFY(!t.window->form()->actionConnect->isEnabled());
    QVERIFY(t.window->form()->actionDisconnect->isEnabled());
    QCOMPARE(t.window->connectionFlow()->login(), qint64(50001));

    // The session files: login line with the password used, symbols, layout.
    const QString folder = AccountPaths::accountFolder(kServerName, 50001);
    // LoginFile::read returns an optional, which is empty when the folder has no readable login
    // line.
    const auto login = LoginFile::read(folder);
    QVERIFY(login.has_value());
    QCOMPARE(login->password, QStringLiteral("Master1"));
    QCOMPARE(login->serverAddress, tradeUrl());
    QVERIFY(QFile::exists(folder + "/layout"));

    // Disconnecting is checked without QTRY, so the status and action states must change before
    // disconnectToBroker returns.
    t.window->disconnectToBroker();
    QCOMPARE(t.status(), QStringLiteral("disconnected"));
    QVERIFY(t.window->form()->actionConnect->isEnabled());
    QVERIFY(!t.window->form()->actionChangePassword->isEnabled());
}

void TestMainWindow::wrongPasswordShowsBoxAndReopensDialog()
{
    // Created before the Terminal, so it is in place for boxes raised during the login and is
    // destroyed after the window.
    ModalAnswerer boxes;
    Terminal t;
    loginWithDialog(t, 50001, "wrong");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 10000);
    QCOMPARE(boxes.titles().first(), QStringLiteral("Login Failed"));
    QCOMPARE(
        boxes.texts().first(),
        QStringLiteral("Connecting to trade server failed. Please check your credentials and try again."));
    QCOMPARE(t.status(), QStringLiteral("Login Failed"));
    // Polled because the dialog reopens after the box is answered, not at the same moment.
    QTRY_VERIFY(t.dialog()->isVisible());
    // "--" means no latency figure is shown.
    QCOMPARE(t.window->statusWidget()->latencyLabel()->text(), QStringLiteral("--"));
    // No account was remembered.
    QVERIFY(SavedAccountsFile().read().isEmpty());
}

// Against this demo server, "Invest1" logs 50001 in read-only; the title gains a suffix, trading
// actions warn, and the password is saved under its own key.
void TestMainWindow::investorLoginIsReadOnly()
{
    ModalAnswerer boxes;
    Terminal t;
    loginWithDialog(t, 50001, "Invest1");
    QTRY_VERIFY_WITH_TIMEOUT(t.window->windowTitle().endsWith(" [READ-ONLY MODE]"), 10000);
    QVERIFY(SessionFlags::investor());
    QVERIFY(!t.window->form()->actionChangePassword->isEnabled());
    // In read-only mode, New Order shows a warning box instead of an order form.
    t.window->form()->actionNew_Order->trigger();
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.titles().first(), QStringLiteral("Warning"));
    QCOMPARE(boxes.texts().first(), QStringLiteral("Trade operations restricted in Read Only Mode."));
    // The read-only password is remembered under its own key.
    const QJsonObject saved = SavedAccountsFile().read().first().toObject();
    QCOMPARE(saved.value("investor_password").toString(), QStringLiteral("Invest1"));
    QVERIFY(!saved.contains("master_password"));
}

// Against this demo server, account 50002 belongs to a disabled group. The login leads to a box,
// the "Disabled" status, a disabled Disconnect action and a client that stops running.
void TestMainWindow::disabledGroupShowsAccountDisabled()
{
    ModalAnswerer boxes;
    Terminal t;
    loginWithDialog(t, 50002, "Master2");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 10000);
    QCOMPARE(boxes.titles().first(), QStringLiteral("Account Disabled"));
    QCOMPARE(boxes.texts().first(),
             QStringLiteral("This trading account's group is disabled. Trading is not allowed."));
    QCOMPARE(t.status(), QStringLiteral("Disabled"));
    QVERIFY(!t.window->form()->actionDisconnect->isEnabled());
    QTRY_VERIFY(!t.client->isRunning());
}

// Login 0 is rejected before any connection: no timeout timer runs and the client never starts.
void TestMainWindow::invalidParametersStartNothing()
{
    Terminal t;
    t.dialog()->setLogin(0);
    t.dialog()->setPassword("x");
    t.window->connectToBroker();
    QCOMPARE(t.status(), QStringLiteral("Login Failed - Invalid Parameters"));
    QVERIFY(!t.window->connectionFlow()->loginTimeoutTimer()->isActive());
    QVERIFY(!t.client->isRunning());
    // Pending events are processed so that any queued update would have run; Disconnect must still
    // be disabled afterwards.
    QCoreApplication::processEvents();
    QVERIFY(!t.window->form()->actionDisconnect->isEnabled());
}

// The server's words in the login failure box are text: markup shows as written.
void TestMainWindow::serverErrorBoxShowsMarkupAsText()
{
    // The local peer answers the login so that the client reaches the logged-in state; after that
    // the test pushes a failure message itself.
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    ModalAnswerer boxes;
    Terminal t;
    // authority() gives the host:port form that addServer takes.
    t.dialog()->addServer("Peer", peer.url().authority());
    t.dialog()->setServerName("Peer");
    t.dialog()->setLogin(50001);
    t.dialog()->setPassword("Master1");
    t.window->connectToBroker();
    QTRY_VERIFY_WITH_TIMEOUT(t.client->isLoggedIn(), 10000);
    // A message with res_code 4 arrives after login; its error string contains HTML that must
    // reach the box unchanged.
    peer.sendTextToAll(R"({"res_code":4,"error":"<b style=\"color:red\">Session</b> expired","array":[]})");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 10000);
    QCOMPARE(boxes.titles().first(), QStringLiteral("Login Failed"));
    QCOMPARE(boxes.texts().first(), QStringLiteral("<b style=\"color:red\">Session</b> expired"));
    // A plain-text format keeps the box from rendering the tags as markup.
    QCOMPARE(boxes.formats().first(), Qt::PlainText);
}

void TestMainWindow::loginTimesOutAgainstSilentPeer()
{
    // Shortened so the timeout fires well within the 5 s the test waits for "Login Timeout".
    SilentWebSocketPeer peer; // completes the handshake, never answers the login
    Terminal t;
    t.window->connectionFlow()->setLoginTimeoutMs(1500);
    t.dialog()->addServer("Silent", peer.url().authority());
    t.dialog()->setServerName("Silent");
    t.dialog()->setLogin(50001);
    t.dialog()->setPassword("Master1");
    QAction *disconnect = t.window->form()->actionDisconnect;
    QVERIFY(!disconnect->isEnabled());
    t.window->connectToBroker();
    QCOMPARE(t.status(), QStringLiteral("Connecting..."));
    // The ping target is only the host part of the peer's address.
    QCOMPARE(t.window->connectionFlow()->pingTarget(), QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 1, 5000);
    // An attempt that is not answered can be cancelled.
    QTRY_VERIFY(disconnect->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(t.status(), QStringLiteral("Login Timeout"), 5000);
    QCOMPARE(t.window->statusWidget()->latencyLabel()->text(), QStringLiteral("--"));
    QVERIFY(!t.client->isRunning());
    // After the timeout stops the client, there is again nothing to cancel.
    QTRY_VERIFY(!disconnect->isEnabled());
}

// The entry marked "online" is logged in at start, even though it is the second of the two.
void TestMainWindow::automaticLoginAtStart()
{
    QJsonArray accounts{accountEntry(50003, tradeUrl(), "offline", "Master3"),
                        accountEntry(50001, tradeUrl(), "online", "Master1")};
    QVERIFY(SavedAccountsFile().write(accounts));
    Terminal t;
    // The automatic attempt can be cancelled before it is answered.
    QTRY_VERIFY(t.window->form()->actionDisconnect->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(t.client->isLoggedIn(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(t.window->connectionFlow()->login(), qint64(50001), 10000);
    QTRY_VERIFY(t.window->windowTitle().endsWith(QStringLiteral("(50001, %1)").arg(kServerName)));
    // The client connects to the address stored in the entry, unchanged.
    QCOMPARE(t.client->url().toString(), tradeUrl());
    QCOMPARE(t.window->connectionFlow()->pingTarget(), QStringLiteral("127.0.0.1"));
}

void TestMainWindow::accountsFileUpsertAndOnlinePass()
{
    // The element marked online points nowhere, so the automatic login goes nowhere.
    QJsonObject other = accountEntry(50003, QStringLiteral("ws://127.0.0.1:1"), "online", "Master3");
    // An unknown key, to show that rewriting the file keeps keys it does not use.
    other.insert("extra", "kept");
    QJsonObject mine = accountEntry(50001, tradeUrl(), "offline");
    mine.insert("name", "Old name");
    // The existing 50001 entry has no password and a stale name; the login must update it rather
    // than add a second entry.
    QVERIFY(SavedAccountsFile().write(QJsonArray{other, mine}));
    {
        // The block ends the Terminal before the file is read back.
        Terminal t;
        QTRY_VERIFY(t.client->isRunning()); // the automatic attempt has begun
        loginWithDialog(t, 50001, "Master1");
        QTRY_VERIFY_WITH_TIMEOUT(t.client->isLoggedIn(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(t.window->connectionFlow()->login(), qint64(50001), 10000);
    }
    // After the login: the size stays 2, the entry order is kept, "online" moves from 50003 to
    // 50001, the password is added to 50001's entry, and the other keys survive.
    const QJsonArray saved = SavedAccountsFile().read();
    QCOMPARE(saved.size(), 2);
    const QJsonObject first = saved[0].toObject();
    const QJsonObject second = saved[1].toObject();
    QCOMPARE(first.value("status").toString(), QStringLiteral("offline"));
    QCOMPARE(first.value("extra").toString(), QStringLiteral("kept"));
    QCOMPARE(second.value("status").toString(), QStringLiteral("online"));
    QCOMPARE(second.value("master_password").toString(), QStringLiteral("Master1"));
    QCOMPARE(second.value("name").toString(), QStringLiteral("Old name")); // other keys stay
    // The accounts file must not be readable by group or others.
    QCOMPARE(QFile(SavedAccountsFile::defaultPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());
}

// The accounts file holds broken JSON. Start-up must not try an automatic login, and a manual
// login must still end with a valid file holding one entry.
void TestMainWindow::corruptAccountsFileStillWorks()
{
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", "{\"account\": [not json"));
    Terminal t;
    // Gives an automatic login time to begin if one were going to.
    QTest::qWait(200);
    QVERIFY(!t.client->isRunning()); // nothing to log in to automatically
    loginWithDialog(t, 50001, "Master1");
    QTRY_COMPARE_WITH_TIMEOUT(t.window->connectionFlow()->login(), qint64(50001), 10000);
    QTRY_COMPARE(SavedAccountsFile().read().size(), 1);
}

void TestMainWindow::accountTreeSwitchAndDelete()
{
    // Two remembered accounts: 50001 (online) and 50003.
    QVERIFY(SavedAccountsFile().write(QJsonArray{accountEntry(50001, tradeUrl(), "online", "Master1"),
                                                 accountEntry(50003, tradeUrl(), "offline", "Master3")}));
    // Each remembered account also gets a login line in its own folder.
    QVERIFY(LoginFile::write(AccountPaths::accountFolder(kServerName, 50001), 50001, "Master1", tradeUrl()));
    QVERIFY(LoginFile::write(AccountPaths::accountFolder(kServerName, 50003), 50003, "Master3", tradeUrl()));
    Terminal t;
    // Without this server entry, names in the account tree could not be matched to an address.
    t.dialog()->addServer(kServerName, tradeAddress()); // what the broker directory does
    QTRY_COMPARE_WITH_TIMEOUT(t.window->connectionFlow()->login(), qint64(50001), 10000);
    QTRY_VERIFY(t.client->isLoggedIn());

    QTreeWidget *tree = t.window->form()->accountTreeWidget;
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Logins"));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *server = tree->topLevelItem(0);
    QCOMPARE(server->text(0), kServerName);
    QCOMPARE(server->childCount(), 2);
    QTreeWidgetItem *current = server->child(0);
    QVERIFY(current->text(0).startsWith("50001 - "));
    QVERIFY(!current->icon(0).isNull());
    // The account not in session is drawn in light grey (0xc0 in each channel).
    QCOMPARE(server->child(1)->foreground(0).color(), QColor(0xc0, 0xc0, 0xc0));

    // A server item switches nothing. (The tree is rebuilt as the session goes on:
    // items are looked up again after every wait.)
    emit tree->itemDoubleClicked(server, 0);
    QTest::qWait(200);
    QCOMPARE(t.window->connectionFlow()->login(), qint64(50001));

    // Double click on the other login switches to it.
    emit tree->itemDoubleClicked(tree->topLevelItem(0)->child(1), 0);
    QTRY_COMPARE_WITH_TIMEOUT(t.window->connectionFlow()->login(), qint64(50003), 10000);
    QTRY_VERIFY(t.window->windowTitle().contains("(50003, "));

    // Reloading often still gives one switch per double click.
    for (int i = 0; i < 3; ++i)
        t.window->connectionFlow()->loadAccountTree();
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);

    // Delete 50001, answering Yes.
    ModalAnswerer boxes(QMessageBox::Yes);
    QTreeWidgetItem *first = tree->topLevelItem(0)->child(0);
    QVERIFY(first->text(0).startsWith("50001"));
    AccountTreePanel *panel = t.window->findChild<AccountTreePanel *>();
    QVERIFY(panel);
    // Deleting removes the tree item and the account's folder on disk.
    panel->deleteSavedAccount(first);
    QCOMPARE(boxes.titles(), QStringList{"Delete Account"});
    QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
    QVERIFY(!QDir(AccountPaths::accountFolder(kServerName, 50001)).exists());
}

// Follows one session from login to disconnect, using the flow's signals and what stays on screen.
void TestMainWindow::sessionLifecycle()
{
    Terminal t;
    ConnectionFlow *flow = t.window->connectionFlow();
    QSignalSpy loggedIn(flow, &ConnectionFlow::loggedIn);
    QSignalSpy cleared(flow, &ConnectionFlow::sessionCleared);
    QSignalSpy ended(flow, &ConnectionFlow::sessionEnded);
    QSignalSpy active(flow, &ConnectionFlow::sessionActiveChanged);
    const QString plainTitle = QStringLiteral("Corvane DERUVUR Client Terminal");
    QCOMPARE(t.window->windowTitle(), plainTitle);

    loginWithDialog(t, 50001, "Master1");
    QVERIFY(loggedIn.wait(10000));
    // The first loggedIn emission carries the session's account as its first argument.
    const SessionAccount account = loggedIn.first().first().value<SessionAccount>();
    QCOMPARE(account.login, qint64(50001));
    QCOMPARE(account.server, kServerName);
    // Against this demo server, 50001 is in the "demo" group.
    QCOMPARE(account.group, QStringLiteral("demo"));
    QVERIFY(!account.name.isEmpty());
    QVERIFY(!account.investor);
    QCOMPARE(active.last().first().toBool(), true);
    QVERIFY(t.window->form()->actionDisconnect->isEnabled());
    QVERIFY(!t.window->form()->actionConnect->isEnabled());
    QCOMPARE(t.window->windowTitle(), QStringLiteral("%1 (50001, %2)").arg(account.name, kServerName));
    QTRY_VERIFY_WITH_TIMEOUT(t.window->form()->symbolTableWidget->rowCount() > 0, 10000);

    // Earlier emissions are dropped, so the count below covers only the disconnect.
    cleared.clear();
    t.window->disconnectToBroker();
    // Disconnecting emits sessionCleared and sessionEnded exactly once each, before
    // disconnectToBroker returns.
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(active.last().first().toBool(), false);
    QCOMPARE(t.status(), QStringLiteral("disconnected"));
    // Nothing of the ended session stays on screen.
    QCOMPARE(t.window->windowTitle(), plainTitle);
    QCOMPARE(t.window->form()->symbolTableWidget->rowCount(), 0);
    QVERIFY(t.window->symbolStore()->allSymbols().isEmpty());
    // A latency probe that finishes now does not claim a link.
    QLabel *latency = t.window->statusWidget()->latencyLabel();
    QCOMPARE(latency->text(), QStringLiteral("--"));
    // Latency results arriving after the session ends must leave the "--" in place.
    t.window->statusWidget()->showMeasuredLatency(1);
    QCOMPARE(latency->text(), QStringLiteral("--"));
    t.window->statusWidget()->showLatencyUnavailable();
    QCOMPARE(latency->text(), QStringLiteral("--"));
    // Nothing left to disconnect.
    QTRY_VERIFY(!t.window->form()->actionDisconnect->isEnabled());
}

// Until the first chart opens, the chart area says how to get prices and offers a demo account.
void TestMainWindow::chartAreaHintUntilTheFirstChart()
{
    Terminal t;
    t.window->show();
    ChartAreaHint *hint = t.window->chartHint();
    QCOMPARE(hint->parentWidget(), t.window->form()->graphArea->viewport());
    QTRY_VERIFY(hint->isVisible());
    QVERIFY(hint->text().contains(QStringLiteral("Log in to see prices and charts.")));
    QVERIFY(hint->text().contains(QStringLiteral("Open a demo account")));
    QCOMPARE(hint->size(), t.window->form()->graphArea->viewport()->size());
    // The "open-demo" link opens the demo-account dialog.
    emit hint->linkActivated(QStringLiteral("open-demo"));
    QVERIFY(t.window->openDemo()->isVisible());
    t.window->openDemo()->hide();
    // At start, with no saved account, the login dialog is shown too, so both dialogs are hidden
    // before the scripted login.
    t.dialog()->hide();

    loginWithDialog(t, 50001, "Master1");
    QTRY_VERIFY_WITH_TIMEOUT(t.client->isLoggedIn(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(t.window->form()->symbolTableWidget->rowCount() > 0, 10000);
    // A chart needs loaded symbols, hence the wait for rows in the symbol table first.
    QVERIFY(t.window->createNewChart(QStringLiteral("EURUSD"), 60));
    QTRY_VERIFY(!hint->isVisible());
    // The trader closed every chart: the area stays empty, with no call to log in.
    t.window->chartWindows()->closeAll();
    QTRY_VERIFY(t.window->form()->graphArea->subWindowList().isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(!hint->isVisible());

    t.window->disconnectToBroker();
    // Ending the session brings the hint back.
    QTRY_VERIFY(hint->isVisible());
}

// A read-only session on 50001 is followed by a failed login to 50003. The failure must clear the
// old session's title and symbol rows.
void TestMainWindow::failedLoginForgetsThePreviousSession()
{
    ModalAnswerer boxes;
    Terminal t;
    SessionFlags::setInvestor(false);
    loginWithDialog(t, 50001, "Invest1");
    QTRY_VERIFY_WITH_TIMEOUT(t.window->windowTitle().endsWith(" [READ-ONLY MODE]"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(t.window->form()->symbolTableWidget->rowCount() > 0, 10000);

    loginWithDialog(t, 50003, "wrong");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 10000);
    QCOMPARE(boxes.titles().first(), QStringLiteral("Login Failed"));
    QCOMPARE(t.window->windowTitle(), QStringLiteral("Corvane DERUVUR Client Terminal"));
    QCOMPARE(t.window->form()->symbolTableWidget->rowCount(), 0);
}

// The saved entries give 50001 as "online" and 50003 as the last entry. The automatic login must
// leave the dialog filled with 50001's login, password and server, so that Connect then OK logs in
// the same account again.
void TestMainWindow::automaticLoginFillsTheDialog()
{
    // The last remembered entry is another account: the dialog starts on it, and
    // the automatic login must replace both its login and its password.
    QVERIFY(SavedAccountsFile().write(QJsonArray{accountEntry(50001, tradeUrl(), "online", "Master1"),
                                                 accountEntry(50003, tradeUrl(), "offline", "Master3")}));
    Terminal t;
    t.dialog()->addServer(kServerName, tradeAddress());
    QTRY_VERIFY_WITH_TIMEOUT(t.client->isLoggedIn(), 10000);
    QCOMPARE(t.dialog()->currentLogin(), qint64(50001));
    QCOMPARE(t.dialog()->password(), QStringLiteral("Master1"));
    QCOMPARE(t.dialog()->serverNameText(), kServerName);

    // Disconnect, Connect, OK logs in again.
    t.window->disconnectToBroker();
    QSignalSpy loggedIn(t.window->connectionFlow(), &ConnectionFlow::loggedIn);
    // Calling the slot directly opens the login dialog as the Connect action would; accept() then
    // uses the values it holds.
    t.window->on_actionLogin_to_Trade_Account_triggered();
    t.dialog()->accept();
    QVERIFY(loggedIn.wait(10000));
    QCOMPARE(t.window->connectionFlow()->login(), qint64(50001));
}

// The account in session refuses deletion with a message box. After disconnecting, deletion
// removes the entry and the folder, and the next start has nothing to log in to.
void TestMainWindow::deletedAccountStaysDeleted()
{
    QVERIFY(SavedAccountsFile().write(QJsonArray{accountEntry(50001, tradeUrl(), "online", "Master1")}));
    const QString folder = AccountPaths::accountFolder(kServerName, 50001);
    QVERIFY(LoginFile::write(folder, 50001, "Master1", tradeUrl()));
    {
        // Set to answer Yes, so the delete confirmation would go through if it were shown.
        ModalAnswerer boxes(QMessageBox::Yes);
        Terminal t;
        QTRY_VERIFY_WITH_TIMEOUT(t.window->connectionFlow()->isSessionActive(), 10000);
        QCOMPARE(t.window->connectionFlow()->login(), qint64(50001));
        QTreeWidget *tree = t.window->form()->accountTreeWidget;
        AccountTreePanel *panel = t.window->findChild<AccountTreePanel *>();
        QVERIFY(panel);

        // The running session's account cannot be deleted.
        QTRY_COMPARE(tree->topLevelItemCount(), 1);
        panel->deleteSavedAccount(tree->topLevelItem(0)->child(0));
        // The refusal is the only box shown; no confirmation is asked.
        QCOMPARE(boxes.texts(), QStringList{"Log out of this account before deleting it."});
        QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
        QVERIFY(QDir(folder).exists());

        t.window->disconnectToBroker();
        boxes.clear();
        panel->deleteSavedAccount(tree->topLevelItem(0)->child(0));
        QCOMPARE(boxes.titles(), QStringList{"Delete Account"});
        // With its only account gone, the server item leaves the tree as well.
        QCOMPARE(tree->topLevelItemCount(), 0);
    }
    QVERIFY(SavedAccountsFile().read().isEmpty());
    QVERIFY(!QDir(folder).exists());

    // The next start finds nothing to log in to, recreates nothing, and offers the login dialog.
    Terminal t;
    QTRY_VERIFY(t.dialog()->isVisible());
    QVERIFY(!t.client->isRunning());
    QVERIFY(!QDir(folder).exists());
}

// Both files start with passwords. A login with Save unchecked, and then closing the window, must
// strip them from both.
void TestMainWindow::unsavedPasswordStaysOffDisk()
{
    // Saved earlier with its password, in both files.
    const QString folder = AccountPaths::accountFolder(kServerName, 50001);
    QJsonObject earlier = accountEntry(50001, tradeUrl(), "offline", "Master1");
    earlier.insert("investor_password", "Invest1");
    QVERIFY(SavedAccountsFile().write(QJsonArray{earlier}));
    QVERIFY(LoginFile::write(folder, 50001, "Master1", tradeUrl()));
    // Returns an empty string when neither file holds a password. Otherwise it returns what it
    // found, so a failing QCOMPARE shows the offending contents. The expected login line has an
    // empty password field between the two semicolons.
    const auto noPasswordAnywhere = [&] {
        QFile file(LoginFile::path(folder));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("no login file");
        const QByteArray line = file.readAll();
        if (line != QStringLiteral("50001;;%1").arg(tradeUrl()).toUtf8())
            return QString::fromUtf8(line);
        const QJsonObject saved = SavedAccountsFile().read().first().toObject();
        if (saved.contains("master_password") || saved.contains("investor_password"))
            return QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact));
        return QString();
    };
    {
        Terminal t;
        // Unchecking Save is what asks for the password not to be stored.
        t.dialog()->findChild<QCheckBox *>("saveCheckBox")->setChecked(false);
        loginWithDialog(t, 50001, "Master1");
        QTRY_COMPARE_WITH_TIMEOUT(t.window->connectionFlow()->login(), qint64(50001), 10000);
        QCOMPARE(noPasswordAnywhere(), QString());
        t.window->close();
    }
    // Closing the window keeps it so.
    QCOMPARE(noPasswordAnywhere(), QString());
}

// Writes both the symbols file and the shown-symbols file in a non-alphabetical order. That order
// must reach the symbol store and table after login, and survive a disconnect, a failed login and
// closing.
void TestMainWindow::symbolOrderSurvivesSessions()
{
    // The order a trader left the market watch in, and the symbols shown.
    const QString folder = AccountPaths::accountFolder(kServerName, 50001);
    QVERIFY(QDir().mkpath(folder));
    const QStringList order{"XAUUSD", "USDJPY", "EURUSD"};
    QFile symbolsFile(folder + "/symbols");
    QVERIFY(symbolsFile.open(QIODevice::WriteOnly));
    symbolsFile.write("XAUUSD\nUSDJPY\nEURUSD\n");
    symbolsFile.close();
    QVERIFY(ShownSymbolsFile::write(folder, order));
    const auto fileOrder = [&] {
        QFile file(folder + "/symbols");
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList{"(unreadable)"};
    };

    Terminal t;
    loginWithDialog(t, 50001, "Master1");
    QTRY_COMPARE_WITH_TIMEOUT(t.window->symbolStore()->symbolList(), order, 10000);
    QTRY_COMPARE(t.window->form()->symbolTableWidget->item(0, 0)->text(), QStringLiteral("XAUUSD"));
    QTest::qWait(700); // past the shown symbols' second pass
    QCOMPARE(t.window->symbolStore()->symbolList(), order);

    // Disconnect writes the order it had; a failed login and closing do not empty it.
    t.window->disconnectToBroker();
    QCOMPARE(fileOrder(), order);
    {
        ModalAnswerer boxes;
        loginWithDialog(t, 50001, "wrong");
        QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 10000);
    }
    t.window->close();
    QCOMPARE(fileOrder(), order);
}

// A remembered account whose automatic login fails must leave no files in its folder. entryList
// gives an empty list whether the folder is empty or missing.
void TestMainWindow::noSessionFilesBeforeALogin()
{
    // The automatic login of a remembered account fails; the window closes.
    QVERIFY(SavedAccountsFile().write(QJsonArray{accountEntry(50001, tradeUrl(), "online", "wrong")}));
    {
        ModalAnswerer boxes;
        Terminal t;
        QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 10000);
        t.window->close();
    }
    const QString folder = AccountPaths::accountFolder(kServerName, 50001);
    QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files, QStringList());
}

// A read-only login after a trading login must not overwrite the master password. A later login
// from the accounts tree uses it and trades again, and both passwords stay saved.
void TestMainWindow::readOnlyLoginKeepsTheMainPassword()
{
    ModalAnswerer boxes;
    Terminal t;
    loginWithDialog(t, 50001, "Master1");
    QTRY_VERIFY_WITH_TIMEOUT(t.window->windowTitle().endsWith(QStringLiteral("(50001, %1)").arg(kServerName)),
                             10000);
    loginWithDialog(t, 50001, "Invest1");
    QTRY_VERIFY_WITH_TIMEOUT(t.window->windowTitle().endsWith(" [READ-ONLY MODE]"), 10000);
    t.window->disconnectToBroker();

    // The accounts tree's next login of that account trades again.
    t.window->connectionFlow()->loginSavedAccount(kServerName, 50001);
    QTRY_VERIFY_WITH_TIMEOUT(t.window->windowTitle().endsWith(QStringLiteral("(50001, %1)").arg(kServerName)),
                             10000);
    QVERIFY(!SessionFlags::investor());
    const QJsonObject saved = SavedAccountsFile().read().first().toObject();
    QCOMPARE(saved.value("master_password").toString(), QStringLiteral("Master1"));
    QCOMPARE(saved.value("investor_password").toString(), QStringLiteral("Invest1"));
}

// Calls the disconnect and connect notices directly. A second notice while the reconnect notice is
// already shown must leave the status alone, and a connect must clear the notice flag.
void TestMainWindow::lostConnectionShowsReconnectingOnce()
{
    Terminal t;
    loginWithDialog(t, 50001, "Master1");
    QTRY_VERIFY_WITH_TIMEOUT(t.client->isLoggedIn(), 10000);
    QTRY_COMPARE(t.window->connectionFlow()->login(), qint64(50001));
    // Two disconnect notices in a row: "reconnecting..." is shown once and stays.
    t.window->connectionFlow()->onWebsocketDisconnectedNotice();
    QCOMPARE(t.status(), QStringLiteral("reconnecting..."));
    QVERIFY(t.window->connectionFlow()->reconnectNoticeShown());
    // A different status is set in between, to show the second notice does not overwrite it.
    t.window->statusWidget()->setState(ConnectionStatusWidget::State::LoginTimeout);
    t.window->connectionFlow()->onWebsocketDisconnectedNotice();
    QCOMPARE(t.status(), QStringLiteral("Login Timeout"));
    t.window->connectionFlow()->onWebsocketConnected();
    QCOMPARE(t.status(), QStringLiteral("connected"));
    QVERIFY(!t.window->connectionFlow()->reconnectNoticeShown());
}

// Latency figures are shown only while a login stands. Before the login answer the label shows
// "...", and after the server drops the connection it shows "--" until the next login succeeds.
void TestMainWindow::latencyOnlyWhileLoggedIn()
{
    Terminal t;
    ConnectionStatusWidget *status = t.window->statusWidget();
    QLabel *latency = status->latencyLabel();
    // A queued spy on the client's loginSuccess, so wait() can be used again for the login after
    // the reconnect.
    QueuedSignalSpy loggedIn(t.client.get(), &TradeClient::loginSuccess);
    loginWithDialog(t, 50001, "Master1");
    // The socket may be open, but until the login is answered no figure is shown.
    status->showMeasuredLatency(1);
    QCOMPARE(latency->text(), QStringLiteral("..."));
    QVERIFY(loggedIn.wait(10000));
    status->showMeasuredLatency(1);
    QCOMPARE(latency->text(), QStringLiteral("1 ms"));

    // The server cuts the connection: the figure goes with it and stays gone
    // while the terminal reconnects, whatever the probe finds meanwhile.
    DemoServerControl control(m_server);
    // Asks the demo server through its control endpoint to drop the connection; 200 means the
    // request was accepted.
    QCOMPARE(control.post("/control/drop", QJsonObject()).status, 200);
    QTRY_COMPARE_WITH_TIMEOUT(t.status(), QStringLiteral("reconnecting..."), 10000);
    QCOMPARE(latency->text(), QStringLiteral("--"));
    status->showMeasuredLatency(1);
    QCOMPARE(latency->text(), QStringLiteral("--"));
    status->showLatencyUnavailable();
    QCOMPARE(latency->text(), QStringLiteral("--"));

    // Logged in again, the probe's figures count again.
    QVERIFY(loggedIn.wait(15000));
    status->showMeasuredLatency(2);
    QCOMPARE(latency->text(), QStringLiteral("2 ms"));
}

void TestMainWindow::serverUrlForming_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::newRow("bare host gets the trade port") << "trade.example.com"
                                                   << "ws://trade.example.com:9001"
                                                   << "trade.example.com";
    QTest::newRow("host and port") << "10.0.0.5:9101"
                                   << "ws://10.0.0.5:9101"
                                   << "10.0.0.5";
}

// hostOf is checked on both the input and the formed URL, so it must strip the scheme and the
// port.
void TestMainWindow::serverUrlForming()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    QFETCH(QString, host);
    QCOMPARE(ConnectionFlow::serverUrlFor(address), url);
    QCOMPARE(ConnectionFlow::hostOf(address), host);
    QCOMPARE(ConnectionFlow::hostOf(url), host);
}

// The factor is divided out of the sizes. At 1.25, 500x300 becomes 400x240 and 200x100 becomes
// 160x80; at 1.0 nothing changes.
void TestMainWindow::dpiScale_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("parentSize");
    QTest::addColumn<QSize>("childSize");
    QTest::newRow("96 dpi keeps sizes") << 1.0 << QSize(500, 300) << QSize(200, 100);
    QTest::newRow("120 dpi shrinks each widget once to 80 %") << 1.25 << QSize(400, 240) << QSize(160, 80);
}

// Calls applyDpiScale once on the parent only; the child must be scaled exactly once through it,
// not skipped and not scaled twice.
void TestMainWindow::dpiScale()
{
    QFETCH(double, factor);
    QFETCH(QSize, parentSize);
    QFETCH(QSize, childSize);
    QWidget parent;
    parent.resize(500, 300);
    auto *child = new QLabel(&parent);
    child->resize(200, 100);
    QFont small = child->font();
    small.setPointSize(7);
    child->setFont(small);
    applyDpiScale(&parent, factor);
    QCOMPARE(parent.size(), parentSize);
    QCOMPARE(child->size(), childSize);
    // Both the child's 7-point font and the parent's default font end at 10 points, whatever the
    // factor.
    QCOMPARE(child->font().pointSizeF(), 10.0);
    QCOMPARE(parent.font().pointSizeF(), 10.0);
}

// Creates the application object and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
