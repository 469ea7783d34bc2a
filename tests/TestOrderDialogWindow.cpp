// The order dialog in the real main window logged in to demo-server: every
// route opens it, read-only sessions are refused first, and it trades.
#include "TemporaryProfile.h"
#include "UiScript.h"
#include "tests/DemoServerProcess.h"

#include "accounts/LoginDialog.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/MainWindowForm.h"
#include "app/MarketWatchPanel.h"
#include "data/AccountPaths.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "trade/New_Order.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

class TestOrderDialogWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void routesOpenTheDialog_data();
    void routesOpenTheDialog();
    void buyFromTheDialog();
    void readOnlyIsRefusedBeforeTheDialog();

private:
    // A window that logs in to the demo server on its own, as a saved online account.
    void openWindow(const QString &password);
    void closeWindow();
    QTableWidget *table() const { return window->form()->symbolTableWidget; }
    New_Order *dialog() const { return window->newOrder(); }
    QPoint cellCentre(const QString &symbol) const
    {
        return table()->visualItemRect(table()->item(window->marketWatch()->rowOf(symbol), 1)).center();
    }

    TemporaryProfile profile;
    QTemporaryDir workDir;
    DemoServerProcess server;
    TradeClient *client = nullptr;
    Client_Terminal *window = nullptr;
};

void TestOrderDialogWindow::initTestCase()
{
    QVERIFY(profile.isValid());
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    QLocale::setDefault(QLocale::c());
    QVERIFY(workDir.isValid());
    QDir::setCurrent(workDir.path());
    QVERIFY2(server.start({"--tick-interval-ms", "100"}), qPrintable(server.errorOutput()));
    client = new TradeClient;
    openWindow("Master1");
}

void TestOrderDialogWindow::cleanupTestCase()
{
    closeWindow();
    client->shutdown();
    delete client;
}

void TestOrderDialogWindow::openWindow(const QString &password)
{
    QVERIFY(profile.resetConfig());
    const QJsonObject account{{"account", "50001"},          {"server", server.tradeUrl().toString()},
                              {"server_name", "Demo"},       {"name", "Demo holder"},
                              {"master_password", password}, {"status", "online"}};
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{account}).toJson()));
    window = new Client_Terminal(client);
    window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(server.tradePort()));
    window->resize(1200, 800);
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(table()->rowCount() >= 20, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(dialog()->symbols().size() >= 20, 5000);
}

void TestOrderDialogWindow::closeWindow()
{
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
    QTest::newRow("toolbar button") << "toolbar"
                                    << "USDJPY";
    QTest::newRow("Tools menu") << "menu"
                                << "USDJPY";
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
    dialog()->hide();
    // A dialog left in another mode and symbol, so the route must set both.
    dialog()->setCurrentSymbol("EURUSD");
    dialog()->setMode(New_Order::ClosePosition, 123);
    table()->selectRow(window->marketWatch()->rowOf("USDJPY"));
    QCOMPARE(window->marketWatch()->selectedSymbol(), QStringLiteral("USDJPY"));

    if (route == "F9") {
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F9);
    } else if (route == "toolbar") {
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
    const QString first = buy->text();
    QTRY_VERIFY_WITH_TIMEOUT(buy->text() != first, 10000);
}

void TestOrderDialogWindow::buyFromTheDialog()
{
    window->openOrderDialog("EURUSD", New_Order::NewOrder, 0);
    auto *buy = dialog()->findChild<QPushButton *>("buyButton");
    QTRY_VERIFY_WITH_TIMEOUT(buy->text().startsWith("Buy: "), 5000);
    QSignalSpy marker(dialog(), &New_Order::tradeExecuted);
    QTest::mouseClick(buy, Qt::LeftButton);
    auto *response = dialog()->findChild<QLabel *>("responseLabel");
    QTRY_COMPARE_WITH_TIMEOUT(response->text(), QStringLiteral("Order executed"), 10000);
    QCOMPARE(marker.count(), 1);
    QTest::mouseClick(dialog()->findChild<QPushButton *>("placeButton"), Qt::LeftButton);
    QVERIFY(!dialog()->isVisible());
}

void TestOrderDialogWindow::readOnlyIsRefusedBeforeTheDialog()
{
    closeWindow();
    openWindow("Invest1");
    QTRY_VERIFY_WITH_TIMEOUT(SessionFlags::investor(), 5000);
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
    script.onModal(answer).onModal(answer);
    window->form()->actionNew_Order->trigger();
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre("GBPUSD"));
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre("GBPUSD"));
    QTRY_VERIFY(script.finished());
    const QString refusal = QStringLiteral("Warning|Trade operations restricted in Read Only Mode.");
    QCOMPARE(boxes, (QStringList{refusal, refusal}));
    QVERIFY(!dialog()->isVisible());
}

QTEST_MAIN(TestOrderDialogWindow)
#include "TestOrderDialogWindow.moc"
