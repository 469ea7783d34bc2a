// The order dialog in the real main window logged in to demo-server: every
// route opens it, read-only sessions are refused first, and it trades.
#include "DemoServerControl.h"
#include "TemporaryProfile.h"
#include "UiScript.h"
#include "tests/DemoServerProcess.h"

#include "accounts/LoginDialog.h"
#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/MainWindowForm.h"
#include "app/MarketWatchPanel.h"
#include "app/TradePanel.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "data/TradeSettings.h"
#include "data/AccountPaths.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "trade/New_Order.h"

#include <QComboBox>
#include <QScreen>
#include <QDoubleSpinBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

#include <cmath>

// One TradeClient and one window are shared across the slots, which run in their declared order.
// ordersYouCanTrust drops and restores the connection; readOnlyIsRefusedBeforeTheDialog replaces
// the window with an investor login that cleanupTestCase then closes.
class TestOrderDialogWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void routesOpenTheDialog_data();
    void routesOpenTheDialog();
    void buyFromTheDialog();
    void ordersYouCanTrust();
    void readOnlyIsRefusedBeforeTheDialog();

private:
    // A window that logs in to the demo server on its own, as a saved online account.
    void openWindow(const QString &password);
    // Logs out, deletes the window and clears the investor flag, so the next window does not start
    // read-only.
    void closeWindow();
    QTableWidget *table() const { return window->form()->symbolTableWidget; }
    New_Order *dialog() const { return window->newOrder(); }
    // Returns the centre of the symbol's column-1 cell in viewport coordinates, the space in which
    // the mouse events on the viewport are given.
    QPoint cellCentre(const QString &symbol) const
    {
        return table()->visualItemRect(table()->item(window->marketWatch()->rowOf(symbol), 1)).center();
    }

    // Once an answer is shown, the same place button acts as OK.
    QPushButton *place() const { return dialog()->findChild<QPushButton *>("placeButton"); }
    QString answer() const { return dialog()->findChild<QLabel *>("responseLabel")->text(); }
    // With ORDER_SCREENSHOTS naming a folder, the widget as the trader sees it.
    static void shot(QWidget *widget, const QString &name);

    // A temporary home directory; the ACCOUNTS config file the window reads on start is written
    // into it.
    TemporaryProfile profile;
    QTemporaryDir workDir;
    DemoServerProcess server;
    // Created once and owned by the test, the client outlives every window; it is shut down and
    // deleted last.
    TradeClient *client = nullptr;
    Client_Terminal *window = nullptr;
};

void TestOrderDialogWindow::initTestCase()
{
    QVERIFY(profile.isValid());
    // All of this is set before any window exists, so data paths and names derived from them
    // resolve inside the profile, matching the application's own names.
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    QLocale::setDefault(QLocale::c());
    QVERIFY(workDir.isValid());
    QDir::setCurrent(workDir.path());
    // No --account options are given; the slots log in as 50001 with Master1 or Invest1.
    QVERIFY2(server.start({"--tick-interval-ms", "100"}), qPrintable(server.errorOutput()));
    client = new TradeClient;
    openWindow("Master1");
}

void TestOrderDialogWindow::cleanupTestCase()
{
    closeWindow();
    // closeWindow runs first because the window uses the client.
    client->shutdown();
    delete client;
}

void TestOrderDialogWindow::openWindow(const QString &password)
{
    // Clears the config, then writes a single online account holding the master password, so the
    // window logs in by itself without the login dialog being used.
    QVERIFY(profile.resetConfig());
    const QJsonObject account{{"account", "50001"},          {"server", server.tradeUrl().toString()},
                              {"server_name", "Demo"},       {"name", "Demo holder"},
                              {"master_password", password}, {"status", "online"}};
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{account}).toJson()));
    window = new Client_Terminal(client);
    // The login box is given the same local port the server listens on.
    window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(server.tradePort()));
    window->resize(1200, 800);
    window->show();
    // The first login is allowed 20 s to fill at least 20 market watch rows; the dialog's symbol
    // list then gets a further 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(table()->rowCount() >= 20, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(dialog()->symbols().size() >= 20, 5000);
}

void TestOrderDialogWindow::closeWindow()
{
    // Logging out before deletion leaves the shared client idle for the next window.
    client->logout();
    delete window;
    window = nullptr;
    SessionFlags::setInvestor(false);
}

void TestOrderDialogWindow::routesOpenTheDialog_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("symbol");
    // The selected market watch row is USDJPY; the routes on a row take that row's symbol.
    QTest::newRow("F9") << "F9"
                        << "USDJPY";
    // Although USDJPY is the selected row, the active chart's AUDUSD must win.
    QTest::newRow("F9 over an active chart takes the chart's symbol") << "F9 on a chart"
                                                                      << "AUDUSD";
    QTest::newRow("toolbar button") << "toolbar"
                                    << "USDJPY";
    QTest::newRow("Tools menu") << "menu"
                                << "USDJPY";
    // Double click and the context menu take the clicked row's symbol, not the selected one.
    QTest::newRow("double click on a row") << "double click"
                                           << "GBPUSD";
    QTest::newRow("New Order on a row's menu") << "context menu"
                                               << "XAUUSD";
}

void TestOrderDialogWindow::routesOpenTheDialog()
{
    QFETCH(QString, route);
    QFETCH(QString, symbol);
    MainWindowForm *ui = window->form();
    // Hidden first, so the later visibility check proves the route opened it.
    dialog()->hide();
    // A dialog left in another mode and symbol, so the route must set both.
    dialog()->setCurrentSymbol("EURUSD");
    // Left in ClosePosition on ticket 123, so every route must reset the dialog to NewOrder.
    dialog()->setMode(New_Order::ClosePosition, 123);
    table()->selectRow(window->marketWatch()->rowOf("USDJPY"));
    QCOMPARE(window->marketWatch()->selectedSymbol(), QStringLiteral("USDJPY"));
    // No chart in front unless the row puts one there: then its symbol is the one.
    QMdiArea *charts = ui->graphArea;
    charts->closeAllSubWindows();
    // QTRY gives the subwindow list time to empty during event processing.
    QTRY_VERIFY(charts->subWindowList().isEmpty());
    if (route == "F9 on a chart") {
        SymbolChartWidget *chart = window->chartWindows()->createNewChart("AUDUSD", 60);
        QVERIFY(chart);
        charts->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(chart->parentWidget()));
        QCOMPARE(window->chartWindows()->activeChart(), chart);
        // Once the chart is active, the route falls through to the same F9 key press.
        route = "F9";
    }

    if (route == "F9") {
        // The F9 press goes to the active window, so the window is activated and awaited first.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F9);
    } else if (route == "toolbar") {
        // widgetForAction returns the tool button, which must be visible for the click to land.
        QWidget *button = ui->tradeToolBar->widgetForAction(ui->actionNew_Order);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (route == "menu") {
        QVERIFY(ui->menuTools->actions().contains(ui->actionNew_Order));
        ui->actionNew_Order->trigger();
    } else if (route == "double click") {
        // The view takes a double click only on the item the first press was on.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(symbol));
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(symbol));
    } else {
        // The script is armed before the signal is emitted, so it is ready when the menu appears
        // and picks "New Order" from it.
        UiScript script;
        script.chooseMenuEntry("New Order");
        emit table()->customContextMenuRequested(cellCentre(symbol));
        QTRY_VERIFY(script.finished());
    }

    QTRY_VERIFY_WITH_TIMEOUT(dialog()->isVisible(), 5000);
    QCOMPARE(dialog()->windowTitle(), QStringLiteral("New Order"));
    QCOMPARE(dialog()->mode(), int(New_Order::NewOrder));
    QCOMPARE(dialog()->findChild<QComboBox *>("symbolComboBox")->currentText(), symbol);
    QCOMPARE(dialog()->findChild<QLabel *>("chartTitleLabel")->text(), "Tick Chart: " + symbol);
    // The account of the login and the live prices of the symbol.
    QCOMPARE(dialog()->findChild<QLabel *>("clientNameLabel")->text(),
             window->connectionFlow()->account().name);
    QCOMPARE(dialog()->findChild<QLabel *>("serverNameLabel")->text(), QStringLiteral("Demo"));
    auto *buy = dialog()->findChild<QPushButton *>("buyButton");
    QVERIFY(buy->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(buy->text().startsWith("Buy: "), 5000);
    // A second, different button text within 20 s shows the prices are live rather than set once.
    const QString first = buy->text();
    QTRY_VERIFY_WITH_TIMEOUT(buy->text() != first, 20000);
}

void TestOrderDialogWindow::buyFromTheDialog()
{
    window->openOrderDialog("EURUSD", New_Order::NewOrder, 0);
    auto *buy = dialog()->findChild<QPushButton *>("buyButton");
    QTRY_VERIFY_WITH_TIMEOUT(buy->text().startsWith("Buy: "), 5000);
    QSignalSpy marker(dialog(), &New_Order::tradeExecuted);
    // There is no kWait helper here, so the response label is polled until the fill text appears;
    // exactly one tradeExecuted signal must have been sent.
    QTest::mouseClick(buy, Qt::LeftButton);
    auto *response = dialog()->findChild<QLabel *>("responseLabel");
    QTRY_VERIFY_WITH_TIMEOUT(response->text().startsWith("Order executed (#"), 10000);
    QCOMPARE(marker.count(), 1);
    QTest::mouseClick(dialog()->findChild<QPushButton *>("placeButton"), Qt::LeftButton);
    QVERIFY(!dialog()->isVisible());
}

void TestOrderDialogWindow::shot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORDER_SCREENSHOTS");
    // With no folder named, the helper does nothing, and tests run without screenshots.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Painted first: a picture only, so a short wait does no harm to the test.
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QTest::qWait(300);
    // The whole screen, boxes over the window included; a platform without one gives the widget.
    QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
    if (picture.isNull())
        picture = widget->grab();
    // Being a QVERIFY inside a void helper, a failed save returns from shot and marks the calling
    // test as failed.
    QVERIFY(picture.save(folder + '/' + name + ".png"));
}

void TestOrderDialogWindow::ordersYouCanTrust()
{
    DemoServerControl control(server);
    window->resize(1280, 800);
    PositionDataStore *positions = window->positionStore();
    // Waits for a real EURUSD bid, since every price in this slot is derived from it.
    QTRY_VERIFY_WITH_TIMEOUT(window->symbolStore()->tick("EURUSD").bid > 0, 10000);
    const double bid = window->symbolStore()->tick("EURUSD").bid;
    const auto combo = [this](const char *name) { return dialog()->findChild<QComboBox *>(name); };
    const auto spin = [this](const char *name) { return dialog()->findChild<QDoubleSpinBox *>(name); };

    // A buy limit good for today; re-pricing it keeps "Today".
    window->openOrderDialog("EURUSD", New_Order::NewOrder, 0);
    // These indices select a limit-style pending order and the expiry choice; the slot expects
    // t_time 1 and an expiry later than now.
    combo("orederTypeComboBox")->setCurrentIndex(1);
    combo("pendingOrderTypeBox")->setCurrentIndex(0);
    // For example, a bid of 1.08347 gives a price of 1.07347.
    spin("priceSpinBox")->setValue(std::round((bid - 0.01) * 1e5) / 1e5);
    combo("expTypeBox")->setCurrentIndex(1);
    place()->click();
    QTRY_COMPARE_WITH_TIMEOUT(answer(), QStringLiteral("Order placed"), 10000);
    // This second click is the OK that hides the dialog.
    place()->click();
    QTRY_COMPARE_WITH_TIMEOUT(positions->pendingOrders().size(), 1, 10000);
    const PendingOrder placed = positions->pendingOrders().constFirst();
    QVERIFY(placed.expirationKnown);
    QCOMPARE(placed.t_time, 1);
    const qint64 expiry = placed.exp_time;
    QVERIFY(expiry > QDateTime::currentSecsSinceEpoch());
    window->openOrderDialog("EURUSD", New_Order::ModifyOrder, int(placed.ticket));
    // The modify dialog must reload the order's expiry choice, index 1.
    QCOMPARE(combo("expTypeBox")->currentIndex(), 1);
    const double repriced = std::round((bid - 0.012) * 1e5) / 1e5;
    spin("priceSpinBox")->setValue(repriced);
    place()->click();
    QTRY_COMPARE_WITH_TIMEOUT(answer(), QStringLiteral("Order modified"), 10000);
    place()->click();
    QTRY_COMPARE_WITH_TIMEOUT(positions->order(placed.ticket).price, repriced, 10000);
    QCOMPARE(positions->order(placed.ticket).t_time, 1);
    // The expiry time must come back unchanged to the second.
    QCOMPARE(positions->order(placed.ticket).exp_time, expiry);

    // 0.04 of a 0.10 position: the rest stays open under its ticket.
    QSet<qint64> earlier;
    for (const Position &position : positions->openPositions())
        earlier.insert(position.ticket);
    window->doInstantBuy("EURUSD", 0.10);
    QTRY_COMPARE_WITH_TIMEOUT(positions->openPositions().size(), earlier.size() + 1, 10000);
    qint64 ticket = 0;
    for (const Position &position : positions->openPositions()) {
        if (!earlier.contains(position.ticket))
            ticket = position.ticket;
    }
    window->openOrderDialog("EURUSD", New_Order::ClosePosition, int(ticket));
    // The close dialog prefills the position's full 0.10 volume.
    QCOMPARE(spin("volumeSpinBox")->value(), 0.10);
    spin("volumeSpinBox")->setValue(0.04);
    shot(dialog(), "partial-close");
    place()->click();
    QTRY_COMPARE_WITH_TIMEOUT(answer(), QStringLiteral("Position partly closed"), 10000);
    place()->click();
    // 0.10 minus 0.04 leaves 0.06 under the same ticket.
    QTRY_COMPARE_WITH_TIMEOUT(positions->position(ticket).volume, 0.06, 10000);

    // The connection is cut: the dialog, the close icon and one-click refuse at once.
    const QString notSent = QStringLiteral("Not connected: the request was not sent.");
    // The control endpoint cuts the connection; only an HTTP 200 reply is accepted.
    QVERIFY(control.post(QStringLiteral("/control/drop"), QJsonObject()).status == 200);
    QTRY_VERIFY_WITH_TIMEOUT(!client->isConnected(), 5000);
    window->openOrderDialog("EURUSD", New_Order::ClosePosition, int(ticket));
    place()->click();
    // Checked without waiting: the refusal must appear during the click itself.
    QCOMPARE(answer(), notSent);
    shot(dialog(), "not-connected");
    dialog()->reject();
    QStringList boxes;
    UiScript script;
    // Records the text of each message box and presses OK. Returning false leaves any other modal
    // to other handlers.
    script.onModal([&boxes](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        boxes << box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    window->onCloseTrade(ticket, TradePanel::closePositionType);
    QTRY_VERIFY(script.finished());
    // The close icon must produce exactly one box, carrying the not-connected text.
    QCOMPARE(boxes, QStringList{notSent});
    SymbolChartWidget *chart = window->chartWindows()->createNewChart("EURUSD", 60);
    QVERIFY(chart);
    chart->setOneClickVisible(true);
    const int lines = chart->tradeLines().count();
    chart->oneClickPanel()->form().buyButton->click();
    QCOMPARE(chart->oneClickPanel()->noticeText(), notSent);
    // An unchanged trade line count shows the one-click buy added nothing to the chart.
    QCOMPARE(chart->tradeLines().count(), lines);

    // Back again: the close asks first, naming the position, and goes. The session's
    // positions arrive after the login, so the position must be known again first.
    QTRY_VERIFY_WITH_TIMEOUT(client->canSend(), 15000);
    bool open = false;
    // The comma operator calls position() to fill the flag, then tests the flag.
    QTRY_VERIFY_WITH_TIMEOUT((positions->position(ticket, &open), open), 15000);
    UiScript confirm;
    // The confirmation is saved as a picture and answered Yes. A box without Yes is logged and
    // dismissed with OK, and returning false keeps it from counting.
    confirm.onModal([this](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        shot(box, "confirmation");
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        if (!yes) {
            qWarning() << "unexpected box:" << box->text();
            box->button(QMessageBox::Ok)->click();
            return false;
        }
        yes->click();
        return true;
    });
    window->onCloseTrade(ticket, TradePanel::closePositionType);
    QTRY_VERIFY_WITH_TIMEOUT(confirm.finished(), 15000);
    // The position must disappear once the server confirms the close.
    QTRY_VERIFY_WITH_TIMEOUT((positions->position(ticket, &open), !open), 10000);
}

void TestOrderDialogWindow::readOnlyIsRefusedBeforeTheDialog()
{
    closeWindow();
    openWindow("Invest1");
    // The investor password makes the session read-only, which SessionFlags reports.
    QTRY_VERIFY_WITH_TIMEOUT(SessionFlags::investor(), 5000);
    // Hidden so the handler can tell whether a route showed the dialog behind the warning.
    dialog()->hide();
    QStringList boxes;
    UiScript script;
    auto answer = [&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        // The dialog must not be up behind the warning.
        boxes << box->windowTitle() + '|' + box->text() + (dialog()->isVisible() ? " (dialog open)" : "");
        box->button(QMessageBox::Ok)->click();
        return true;
    };
    // The same handler is registered twice, one for each route below.
    script.onModal(answer).onModal(answer);
    window->form()->actionNew_Order->trigger();
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre("GBPUSD"));
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre("GBPUSD"));
    QTRY_VERIFY(script.finished());
    const QString refusal = QStringLiteral("Warning|Trade operations restricted in Read Only Mode.");
    // Both routes must give the same refusal, with no " (dialog open)" suffix.
    QCOMPARE(boxes, (QStringList{refusal, refusal}));
    QVERIFY(!dialog()->isVisible());
}

// The class has Q_OBJECT inside this .cpp, which is why the matching .moc file is included after
// QTEST_MAIN.
QTEST_MAIN(TestOrderDialogWindow)
#include "TestOrderDialogWindow.moc"
