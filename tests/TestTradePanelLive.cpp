// The trade panel of the real main window logged in to demo-server: positions
// and a pending order in the tables, closing and deleting by the close icon,
// the bulk close of the context menu, and a disabled group.
//
// With TRADE_PANEL_SCREENSHOTS set to a folder, the window is also saved there
// with its positions and order at 1920x1080 and 1280x800 (run it under xvfb-run
// with QT_QPA_PLATFORM=xcb to see the window as a desktop shows it).
#include "TemporaryProfile.h"
#include "UiScript.h"
#include "tests/DemoServerControl.h"
#include "tests/DemoServerProcess.h"

#include "accounts/LoginDialog.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/MainWindowForm.h"
#include "app/TradePanel.h"
#include "data/AccountPaths.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "trade/New_Order.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

// Drives one real main window per test against a demo server started once in initTestCase; the
// server, its control, the temporary profile and the single TradeClient last for the whole run,
// while the window is built by openWindow and deleted again in cleanup.
class TestTradePanelLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs this after every test function: it logs the client out, drops the window and
    // the disabled flag, and hands each held price back to the server so the next test starts from
    // live ticks.
    void cleanup();
    void positionsOrderAndClosing();
    void closeAllProfitPositions();
    void disabledGroupDisconnectsPanels();

private:
    // Writes a one-account config, builds and shows the window, then waits up to 20 s for the
    // session and 10 s for the first positions message; it expects window to be null, which
    // cleanup ensures.
    void openWindow(const DemoServerControl::Account &account);
    // Row of the first position or order row of a symbol and kind, or -1.
    int rowOf(const QString &symbol, const QString &type) const;
    // Counts only rows whose first cell carries "position" as user data, so pending order rows are
    // left out.
    int positionRows() const;
    // Clicks the close icon of a row and answers Yes to the confirmation that follows.
    void clickCloseIcon(int row);
    // Does nothing unless TRADE_PANEL_SCREENSHOTS names a folder.
    void saveScreenshots();

    // These accessors read through window, so they are only usable between openWindow and cleanup.
    QTableWidget *tradeTable() const { return window->form()->tradeTableWidget; }
    QTableWidget *netTable() const { return window->form()->netTableWidget; }
    QString summary() const
    {
        // The summary line is the text of the label that serves as the toolbox dock's title bar.
        return qobject_cast<QLabel *>(window->form()->toolboxDockWidget->titleBarWidget())->text();
    }

    TemporaryProfile profile;
    // Made the current directory in initTestCase, so files written by relative path land in a
    // temporary folder.
    QTemporaryDir workDir;
    DemoServerProcess server;
    // Built only after the server has started, since it is constructed from it.
    std::unique_ptr<DemoServerControl> control;
    // One client for all tests; every window built by openWindow is given this same instance.
    TradeClient *client = nullptr;
    // Null between tests; cleanup deletes it and resets the pointer.
    Client_Terminal *window = nullptr;
};

void TestTradePanelLive::initTestCase()
{
    QVERIFY(profile.isValid());
    // Points XDG_DATA_HOME at the temporary profile so data paths resolve inside it rather than in
    // the user's home.
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    // The C locale makes numbers read "10000.00" with a point, as the string comparisons below
    // expect.
    QLocale::setDefault(QLocale::c());
    QFont font = QApplication::font();
    font.setPointSize(10); // as the program starts
    QApplication::setFont(font);
    QVERIFY(workDir.isValid());
    QDir::setCurrent(workDir.path());
    // Ticks every 100 ms keep the waits short; if the start fails, the server's error output
    // becomes the failure message.
    QVERIFY2(server.start({"--tick-interval-ms", "100"}), qPrintable(server.errorOutput()));
    // Taken before the control is built, because building it changes the plugin paths.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    control = std::make_unique<DemoServerControl>(server);
    // The control's HTTP client turns plugins off; pictures want the image readers of a real start.
    if (!qEnvironmentVariableIsEmpty("TRADE_PANEL_SCREENSHOTS"))
        QCoreApplication::setLibraryPaths(libraryPaths);
    client = new TradeClient;
}

void TestTradePanelLive::cleanup()
{
    // Logging out comes before the window is deleted, while the window still exists.
    client->logout();
    delete window;
    window = nullptr;
    // The disabled-group test leaves the session marked disabled; clearing it here keeps that out
    // of later tests.
    SessionFlags::setAccountDisabled(false);
    for (const char *symbol : {"EURUSD", "GBPUSD", "USDJPY"})
        control->releasePrice(symbol);
}

void TestTradePanelLive::openWindow(const DemoServerControl::Account &account)
{
    QVERIFY(account.login > 0);
    // Clears any config the previous test left behind before the saved account is written.
    QVERIFY(profile.resetConfig());
    const QJsonObject saved{{"account", QString::number(account.login)},
                            {"server", server.tradeUrl().toString()},
                            {"server_name", "Demo"},
                            {"name", "Trader"},
                            {"master_password", account.master},
                            {"status", "online"}};
    // The ACCOUNTS file is a JSON array holding just this one saved account.
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{saved}).toJson()));
    window = new Client_Terminal(client);
    // Registers the server's trade port under the name "Demo", the same name the saved account
    // gives as server_name.
    window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(server.tradePort()));
    window->resize(1400, 900);
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(window->connectionFlow()->isSessionActive(), 20000);
    // The first positions message has come: the summary shows the deposit.
    QTRY_VERIFY_WITH_TIMEOUT(summary().startsWith(" Balance: 10000.00 USD"), 10000);
}

int TestTradePanelLive::rowOf(const QString &symbol, const QString &type) const
{
    // Linear scan from the top, so with several matching rows the first one wins.
    for (int row = 0; row < tradeTable()->rowCount(); ++row) {
        if (tradeTable()->item(row, TradePanel::SymbolColumn)->text() == symbol &&
            tradeTable()->item(row, TradePanel::TypeColumn)->text() == type)
            return row;
    }
    return -1;
}

int TestTradePanelLive::positionRows() const
{
    int rows = 0;
    for (int row = 0; row < tradeTable()->rowCount(); ++row)
        rows += tradeTable()->item(row, 0)->data(Qt::UserRole).toString() == QLatin1String("position");
    return rows;
}

void TestTradePanelLive::clickCloseIcon(int row)
{
    QVERIFY(row >= 0);
    QTableWidget *table = tradeTable();
    // Rectangle of the close icon cell in viewport coordinates; the click goes 6 px in from its
    // right edge, at mid-height.
    const QRect cell = table->visualRect(table->model()->index(row, TradePanel::closeIconColumn));
    // The icon asks first; yes.
    UiScript script;
    // Registered before the click because the confirmation is modal and the click only returns
    // once it has been answered.
    script.onModal([](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box || !box->button(QMessageBox::Yes))
            return false;
        box->button(QMessageBox::Yes)->click();
        return true;
    });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.right() - 6, cell.center().y()));
    // Waits until the Yes handler has actually run.
    QTRY_VERIFY(script.finished());
}

void TestTradePanelLive::saveScreenshots()
{
    const QString folder = qEnvironmentVariable("TRADE_PANEL_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // mkpath also creates any missing parent folders and succeeds if the folder already exists.
    QDir().mkpath(folder);
    // Charts of the traded symbols, with their net volume labels.
    window->showChartGraph("EURUSD");
    window->showChartGraph("GBPUSD");
    // Each size gives two files, e.g. trade-1920x1080.png and net-1920x1080.png.
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 800)}) {
        // A maximized window ignores resize, so it is returned to normal size first.
        window->showNormal();
        window->resize(size);
        QTest::qWait(300); // let the docks settle at the new size before the picture is taken
        window->form()->tabWidget_3->setCurrentIndex(0);
        QVERIFY(window->grab().save(
            QStringLiteral("%1/trade-%2x%3.png").arg(folder).arg(size.width()).arg(size.height())));
        window->form()->tabWidget_3->setCurrentWidget(window->form()->netTab);
        QTest::qWait(50);
        QVERIFY(window->grab().save(
            QStringLiteral("%1/net-%2x%3.png").arg(folder).arg(size.width()).arg(size.height())));
        // Back on the first tab, so the next size and the rest of the test start from the trade
        // table.
        window->form()->tabWidget_3->setCurrentIndex(0);
    }
}

void TestTradePanelLive::positionsOrderAndClosing()
{
    openWindow(control->createAccount());
    // Fixed quotes make the profits and prices compared below exact.
    QVERIFY(control->holdPrice("EURUSD", 1.10000, 1.10010));
    QVERIFY(control->holdPrice("GBPUSD", 1.25000, 1.25020));
    QVERIFY(control->holdPrice("USDJPY", 150.000, 150.020));
    // Waits until the window has received the held EURUSD bid before any trading starts.
    QTRY_COMPARE_WITH_TIMEOUT(window->symbolStore()->tick("EURUSD").bid, 1.1, 10000);

    // Three positions: EURUSD buys of 0.10 and 0.30 at the ask 1.10010, and a GBPUSD sell of 0.20
    // at the bid 1.25000.
    window->doInstantBuy("EURUSD", 0.10);
    window->doInstantBuy("EURUSD", 0.30);
    window->doInstantSell("GBPUSD", 0.20);
    // A buy limit well below the market, as the order dialog would send it.
    client->sendRequest(QJsonObject{{"req_code", 4},
                                    {"type", 0},
                                    {"order_id", 0},
                                    {"order_type", 2},
                                    {"price", 148.0},
                                    {"sl", 0},
                                    {"tp", 0},
                                    {"volume", 1000},
                                    {"symbol", "USDJPY"},
                                    {"t_time", 0}});
    // Four rows: the three positions plus the pending order.
    QTRY_COMPARE_WITH_TIMEOUT(tradeTable()->rowCount(), 4, 10000);

    // Positions first, the order last.
    QTableWidget *table = tradeTable();
    QCOMPARE(positionRows(), 3);
    QCOMPARE(table->item(3, 0)->text(), QStringLiteral("USDJPY"));
    QCOMPARE(table->item(3, TradePanel::TypeColumn)->text(), QStringLiteral("buy limit"));
    QCOMPARE(table->item(3, TradePanel::OpenPriceColumn)->text(), QStringLiteral("148.000"));
    // An order row has no swap, so that column shows its state instead.
    QCOMPARE(table->item(3, TradePanel::SwapColumn)->text(), QStringLiteral("Placed"));
    const int sell = rowOf("GBPUSD", "sell");
    QCOMPARE(table->item(sell, TradePanel::OpenPriceColumn)->text(), QStringLiteral("1.25000"));
    QCOMPARE(table->item(sell, TradePanel::VolumeColumn)->text(), QStringLiteral("0.20"));
    // A sell is valued at the ask: 0.20 lot, 2 points of spread.
    QTRY_COMPARE_WITH_TIMEOUT(table->item(sell, TradePanel::CurrentPriceColumn)->text(),
                              QStringLiteral("1.25020"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(table->item(sell, TradePanel::ProfitColumn)->text(), QStringLiteral("-4.00"),
                              5000);
    // Both the loss and the sell type are drawn in red.
    QCOMPARE(table->item(sell, TradePanel::ProfitColumn)->foreground().color(), QColor("#ff0000"));
    QCOMPARE(table->item(sell, TradePanel::TypeColumn)->foreground().color(), QColor("#ff0000"));

    // The net table: one row per symbol, then the bold summary.
    QTableWidget *net = netTable();
    // EURUSD, GBPUSD and the Summary row.
    QCOMPARE(net->rowCount(), 3);
    QCOMPARE(net->item(0, 0)->text(), QStringLiteral("EURUSD"));
    QCOMPARE(net->item(0, TradePanel::NetPositionsColumn)->text(), QStringLiteral("2"));
    QCOMPARE(net->item(0, TradePanel::NetBuyVolumeColumn)->text(), QStringLiteral("0.40"));
    // Both EURUSD buys filled at the ask 1.10010, so their average is that price.
    QCOMPARE(net->item(0, TradePanel::NetBuyPriceColumn)->text(), QStringLiteral("1.10010"));
    QCOMPARE(net->item(1, TradePanel::NetVolumeColumn)->text(), QStringLiteral("-0.20"));
    QCOMPARE(net->item(2, 0)->text(), QStringLiteral("Summary"));
    QCOMPARE(net->item(2, TradePanel::NetPositionsColumn)->text(), QStringLiteral("3"));
    // 0.40 bought minus 0.20 sold.
    QCOMPARE(net->item(2, TradePanel::NetVolumeColumn)->text(), QStringLiteral("0.20"));
    QVERIFY(net->item(2, 0)->font().bold());

    // The summary: the deposit, a margin in use, and the spread lost so far.
    // EURUSD buys 0.40 lot at 1.10010 valued at 1.10000: -4.00; the sell -4.00.
    QTRY_VERIFY_WITH_TIMEOUT(summary().contains("Net profit: -8.00, Equity: 9992.00 USD"), 5000);
    // The margin is only checked as non-zero, not as a fixed amount.
    QVERIFY2(summary().contains(", Used margin: ") && !summary().contains("Used margin: 0.00"),
             qPrintable(summary()));
    // The account has no credit, so the summary has no Credit part.
    QVERIFY(!summary().contains("Credit"));

    // Taken while all positions and the order are still open.
    saveScreenshots();

    // Close the GBPUSD sell by its icon, then delete the order by its own.
    clickCloseIcon(rowOf("GBPUSD", "sell"));
    QTRY_COMPARE_WITH_TIMEOUT(positionRows(), 2, 10000);
    // Two positions and the still-open order.
    QCOMPARE(table->rowCount(), 3);
    QVERIFY(rowOf("USDJPY", "buy limit") >= 0);
    clickCloseIcon(rowOf("USDJPY", "buy limit"));
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 10000);
    QCOMPARE(positionRows(), 2);
    // The order is also gone from the position store, not just from the table.
    QCOMPARE(window->positionStore()->pendingOrders().size(), 0);
    // With GBPUSD gone, only EURUSD and Summary remain, and Summary counts the 2 buys.
    QCOMPARE(net->rowCount(), 2);
    QCOMPARE(net->item(1, TradePanel::NetPositionsColumn)->text(), QStringLiteral("2"));

    // "Close Position" opens the order dialog on the row's ticket; its Place closes it.
    const qint64 ticket = table->item(0, TradePanel::TicketColumn)->text().toLongLong();
    UiScript script;
    // Set before the menu opens, since the menu runs modally and must be answered from inside it.
    script.chooseMenuEntry("Close Position");
    window->contextTradeMenu(table->visualItemRect(table->item(0, 2)).center());
    QVERIFY(script.finished());
    New_Order *dialog = window->newOrder();
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->mode(), int(New_Order::ClosePosition));
    QCOMPARE(dialog->ticket(), int(ticket));
    auto *place = dialog->findChild<QPushButton *>("placeButton");
    QVERIFY(place && place->isVisible());
    place->click();
    QTRY_COMPARE_WITH_TIMEOUT(positionRows(), 1, 10000);
    // The position left over has a different ticket, which shows that row 0's position was the one
    // closed.
    QVERIFY(table->item(0, TradePanel::TicketColumn)->text().toLongLong() != ticket);
    QTRY_VERIFY(place->isVisible()); // "OK" under the answer
    place->click();
    // The second click on the same button closes the dialog.
    QVERIFY(!dialog->isVisible());
}

void TestTradePanelLive::closeAllProfitPositions()
{
    openWindow(control->createAccount());
    QVERIFY(control->holdPrice("EURUSD", 1.10000, 1.10010));
    QTRY_COMPARE_WITH_TIMEOUT(window->symbolStore()->tick("EURUSD").bid, 1.1, 10000);
    // One buy of 0.10 at the ask 1.10010 and sells of 0.10 and 0.20 at the bid 1.10000.
    window->doInstantBuy("EURUSD", 0.10);
    window->doInstantSell("EURUSD", 0.10);
    window->doInstantSell("EURUSD", 0.20);
    QTRY_COMPARE_WITH_TIMEOUT(tradeTable()->rowCount(), 3, 10000);
    // The market rises: the buy gains, both sells lose.
    QVERIFY(control->holdPrice("EURUSD", 1.10500, 1.10510));
    // The buy is valued at the new bid: (1.10500 − 1.10010) × 0.10 lot gives 49.00, while both
    // sells, valued at the ask 1.10510, lose.
    QTRY_VERIFY_WITH_TIMEOUT(
        tradeTable()->item(rowOf("EURUSD", "buy"), TradePanel::ProfitColumn)->text() == "49.00", 10000);

    UiScript script;
    // The menu entry asks for confirmation before closing, and the handler answers Yes.
    script.chooseMenuEntry("Close All Profit Position").onModal([](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        box->button(QMessageBox::Yes)->click();
        return true;
    });
    QTableWidget *table = tradeTable();
    // Opened over a losing sell row; the bulk close still picks out only the profitable buy.
    window->contextTradeMenu(table->visualItemRect(table->item(rowOf("EURUSD", "sell"), 2)).center());
    QVERIFY(script.finished());
    // Only the buy closed, leaving the two sells.
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 10000);
    QCOMPARE(rowOf("EURUSD", "buy"), -1);
    // 0.10 + 0.20 sold, and nothing bought any more.
    QCOMPARE(netTable()->item(0, TradePanel::NetSellVolumeColumn)->text(), QStringLiteral("0.30"));
    QCOMPARE(netTable()->item(0, TradePanel::NetBuyVolumeColumn)->text(), QStringLiteral("0.00"));
}

void TestTradePanelLive::disabledGroupDisconnectsPanels()
{
    const DemoServerControl::Account account = control->createAccount();
    openWindow(account);
    // No price is held here, so the buy fills at whatever the server is quoting.
    window->doInstantBuy("EURUSD", 0.10);
    QTRY_COMPARE_WITH_TIMEOUT(tradeTable()->rowCount(), 1, 10000);
    // EURUSD plus the Summary row.
    QTRY_COMPARE_WITH_TIMEOUT(netTable()->rowCount(), 2, 5000);

    QVERIFY(control->setGroupDisabled(account.login, true));
    QStringList boxes;
    UiScript script;
    // Records the title of every message box and dismisses it with OK, so the check at the end can
    // require exactly one.
    script.onModal([&boxes](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        boxes << box->windowTitle();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    // Spying starts before the trade so the signal cannot be missed.
    QSignalSpy disabled(window->connectionFlow(), &ConnectionFlow::accountDisabled);
    // The next trade answer says the group is disabled.
    window->doInstantBuy("EURUSD", 0.10);
    QTRY_VERIFY_WITH_TIMEOUT(disabled.count() >= 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 5000);
    QCOMPARE(boxes, QStringList{"Account Disabled"});
    // On disconnect, both tables and the summary are emptied.
    QCOMPARE(tradeTable()->rowCount(), 0);
    QCOMPARE(netTable()->rowCount(), 0);
    QCOMPARE(summary(), QString());
    QVERIFY(!window->connectionFlow()->isSessionActive());
    // Connect becomes available again once the session has ended.
    QVERIFY(window->form()->actionConnect->isEnabled());
    QVERIFY(!client->isLoggedIn());
    QVERIFY(control->setGroupDisabled(account.login, false));
}

QTEST_MAIN(TestTradePanelLive)
#include "TestTradePanelLive.moc"
