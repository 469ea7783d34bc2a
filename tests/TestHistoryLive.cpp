// The history tab of the real main window logged in to demo-server: trades
// made through the connection show in the three tables after "All", the
// summary figures match the deals, and the statement matches the account.
#include "TemporaryProfile.h"
#include "UiScript.h"
#include "tests/DemoServerControl.h"
#include "tests/DemoServerProcess.h"
#include "tests/QueuedSignalSpy.h"
#include "tests/StatementPage.h"

#include "accounts/LoginDialog.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/MainWindowForm.h"
#include "data/AccountPaths.h"
#include "history/HistoryPanel.h"
#include "net/TradeClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace StatementPage;

namespace {

// Gathers the text of each column of one row, in column order. A column with no item gives an
// empty string, so the list always has columnCount entries and can be compared whole or read by
// index.
QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem *item = table->item(row, c);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

// The data rows (not the summary) whose column holds text.
QList<int> rowsWith(const QTableWidget *table, int column, const QString &text)
{
    QList<int> rows;
    // The bound r + 1 < rowCount leaves out the last row, which these tables use for their summary
    // line. A table with zero or one rows gives an empty list, and cells without an item never
    // match.
    for (int r = 0; r + 1 < table->rowCount(); ++r)
        if (table->item(r, column) && table->item(r, column)->text() == text)
            rows << r;
    return rows;
}

// "Profit: 1.00, Credit: ..." as caption -> number.
QMap<QString, double> summaryFigures(const QString &text)
{
    QMap<QString, double> figures;
    // Each field is split at its first ": ", so "Profit: 1.00, Credit: 0.00" yields Profit 1.0 and
    // Credit 0.0. A repeated caption keeps its last value. QMap keeps keys sorted, which is why
    // the keys are later compared in alphabetical order.
    for (const QString &field : text.split(", ")) {
        const int colon = field.indexOf(": ");
        figures.insert(field.left(colon), field.mid(colon + 2).toDouble());
    }
    return figures;
}

} // namespace

// Drives the real main window against a live demo server process. QtTest runs initTestCase once,
// then tradesShowAfterAll, then cleanupTestCase, so the single test shares the one logged-in
// window and the account built in setup.
class TestHistoryLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void tradesShowAfterAll();

private:
    // Sends a trade request and returns the server's result.
    QJsonObject trade(const QJsonObject &request);

    // Each test run gets a temporary home; reportDir receives the statement file written at the
    // end.
    TemporaryProfile profile;
    QTemporaryDir reportDir;
    DemoServerProcess server;
    // Built only after the server has started, since it is constructed from the running process.
    std::unique_ptr<DemoServerControl> control;
    DemoServerControl::Account account;
    // Owned by the test and deleted in cleanupTestCase. They stay null until setup reaches them,
    // so cleanup can tell whether a client exists.
    TradeClient *client = nullptr;
    Client_Terminal *window = nullptr;
};

void TestHistoryLive::initTestCase()
{
    QVERIFY(profile.isValid());
    // Points XDG data paths inside the temporary home, so the real user's data is neither read nor
    // written.
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    // The C locale makes numbers format with a '.' decimal point, which the exact string
    // comparisons such as "1.10010" rely on.
    QLocale::setDefault(QLocale::c());
    QVERIFY(QDir::setCurrent(profile.home()));
    QVERIFY(reportDir.isValid());
    QVERIFY2(server.start({"--timezone", "+03:30"}), qPrintable(server.errorOutput()));
    control = std::make_unique<DemoServerControl>(server);
    // The 5000 reappears as the single balance deal of 5000.00 checked in the deals table.
    account = control->createAccount(5000, 100);
    QVERIFY(account.login > 0);

    QVERIFY(profile.resetConfig());
    const QJsonObject saved{{"account", QString::number(account.login)},
                            {"server", server.tradeUrl().toString()},
                            {"server_name", "Demo"},
                            {"name", "Demo holder"},
                            {"master_password", account.master},
                            {"status", "online"}};
    // A single saved account is written after the reset. The test then only waits for loggedIn and
    // never touches the login dialog, so it relies on this entry to bring the window online.
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{saved}).toJson()));
    client = new TradeClient;
    window = new Client_Terminal(client);
    // Maps the "Demo" server name used in the saved entry to the local trade port.
    window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(server.tradePort()));
    window->resize(1400, 900);
    window->show();
    QSignalSpy loggedIn(window->connectionFlow(), &ConnectionFlow::loggedIn);
    QVERIFY(loggedIn.wait(20000));
}

void TestHistoryLive::cleanupTestCase()
{
    // The client is shut down first. The window is deleted before the client it was built with, so
    // the client outlives the window's teardown.
    if (client)
        client->shutdown();
    delete window;
    delete client;
}

QJsonObject TestHistoryLive::trade(const QJsonObject &request)
{
    // The spy exists before the request goes out, so even a fast response is caught.
    QueuedSignalSpy results(client, &TradeClient::tradeResponseReceived);
    client->sendRequest(request);
    // On timeout an empty object comes back; its status then reads 0, so the caller's status
    // comparison fails instead of crashing.
    if (!results.wait(10000))
        return QJsonObject();
    return results.at(0).at(0).toJsonObject();
}

void TestHistoryLive::tradesShowAfterAll()
{
    HistoryPanel *panel = window->historyPanel();
    QTableWidget *positions = window->form()->positionTableWidget;
    QTableWidget *orders = window->form()->orderTableWidget;
    QTableWidget *deals = window->form()->dealTableWidget;

    // A buy closed in profit, a sell closed at a loss, and a buy left open.
    QVERIFY(control->holdPrice("EURUSD", 1.10000, 1.10010));
    // Fixed bid/ask prices make the fills predictable: a buy fills at the ask and a close of it at
    // the bid.
    QVERIFY(control->holdPrice("GBPUSD", 1.25000, 1.25020));
    const QJsonObject buy =
        trade({{"req_code", 4}, {"type", 0}, {"order_type", 0}, {"symbol", "EURUSD"}, {"volume", 10000}});
    QCOMPARE(buy.value("status").toInt(), 10009);
    const QJsonObject sell =
        trade({{"req_code", 4}, {"type", 0}, {"order_type", 1}, {"symbol", "GBPUSD"}, {"volume", 5000}});
    QCOMPARE(sell.value("status").toInt(), 10009);
    const QJsonObject open =
        trade({{"req_code", 4}, {"type", 0}, {"order_type", 0}, {"symbol", "USDJPY"}, {"volume", 2000}});
    QCOMPARE(open.value("status").toInt(), 10009);
    // Prices move before the closes so each closed position realises a known difference.
    QVERIFY(control->holdPrice("EURUSD", 1.10200, 1.10210));
    QVERIFY(control->holdPrice("GBPUSD", 1.25300, 1.25320));
    // Going through QVariant yields the ticket as text for row lookup, then as a number for
    // order_id in the close requests.
    const QString buyTicket = buy.value("order").toVariant().toString();
    const QString sellTicket = sell.value("order").toVariant().toString();
    QCOMPARE(
        trade({{"req_code", 4}, {"type", 4}, {"order_id", buyTicket.toLongLong()}}).value("status").toInt(),
        10009);
    QCOMPARE(
        trade({{"req_code", 4}, {"type", 4}, {"order_id", sellTicket.toLongLong()}}).value("status").toInt(),
        10009);
    // The figures of the account as the server last pushed them.
    QueuedSignalSpy pushed(client, &TradeClient::openPositionsReceived);
    // After the two closes, the last push must list only the still-open USDJPY position; its
    // balance is the reference for the summary and statement.
    client->sendRequest({{"req_code", 4}, {"type", 5}});
    QVERIFY(pushed.wait(10000));
    const QJsonObject pushedFigures = pushed.last().at(0).toJsonObject();
    QCOMPARE(pushedFigures.value("array").toArray().size(), 1);

    // "All" from the menu.
    QSignalSpy loaded(panel, &HistoryPanel::historyLoaded);
    UiScript script;
    script.chooseMenuEntry("Period").chooseMenuEntry("All");
    // Emitting the signal opens the table's context menu, and the UiScript walks Period then All
    // in it.
    emit positions->customContextMenuRequested(QPoint(10, 10));
    QTRY_VERIFY(script.finished());
    QVERIFY(loaded.wait(10000));

    // Closed positions: the two closed tickets, in the server's zone.
    QCOMPARE(positions->rowCount(), 3);
    const QList<int> buyRows = rowsWith(positions, 1, buyTicket);
    const QList<int> sellRows = rowsWith(positions, 1, sellTicket);
    QCOMPARE(buyRows.size(), 1);
    QCOMPARE(sellRows.size(), 1);
    const QStringList closedBuy = rowTexts(positions, buyRows.at(0));
    // The open time is not known in advance, so column 2 is compared with itself here and only
    // checked for format below.
    QCOMPARE(closedBuy.mid(0, 5), (QStringList{"EURUSD", buyTicket, closedBuy.at(2), "buy", "1.00"}));
    QCOMPARE(closedBuy.at(7), QStringLiteral("1.10010")); // bought at the ask
    QCOMPARE(closedBuy.at(8), QStringLiteral("1.10200")); // sold back at the bid
    // Volume 10000 shows as 1.00. (1.10200 - 1.10010) x 100000 = 190.00.
    QCOMPARE(closedBuy.at(11), QStringLiteral("190.00"));
    const QStringList closedSell = rowTexts(positions, sellRows.at(0));
    QCOMPARE(closedSell.at(3), QStringLiteral("sell"));
    QCOMPARE(closedSell.at(4), QStringLiteral("0.50"));
    QCOMPARE(closedSell.at(11), QStringLiteral("-160.00")); // (1.25000 - 1.25320) x 50000
    const QDateTime openTime = QDateTime::fromString(closedBuy.at(2), "yyyy-MM-dd HH:mm:ss");
    QVERIFY(openTime.isValid());
    QVERIFY(!closedBuy.at(12).isEmpty());

    // Orders: the three openings and two closings, all filled.
    QCOMPARE(orders->rowCount(), 6);
    for (int r = 0; r < 5; ++r)
        QCOMPARE(rowTexts(orders, r).at(9), QStringLiteral("filled"));
    QCOMPARE(orders->item(5, 0)->text(), QStringLiteral("Filled: 5, Canceled: 0, Total: 5"));

    // Deals: the deposit, three openings and two closings.
    QCOMPARE(deals->rowCount(), 7);
    const QList<int> balanceRows = rowsWith(deals, 4, "balance");
    QCOMPARE(balanceRows.size(), 1);
    const QStringList deposit = rowTexts(deals, balanceRows.at(0));
    // A balance deal has no order, volume or price.
    QCOMPARE((QStringList{deposit.at(2), deposit.at(5), deposit.at(6), deposit.at(9), deposit.at(10)}),
             (QStringList{"", "", "", "5000.00", "Deposit"}));
    double dealProfit = 0.0, dealSwap = 0.0;
    int trades = 0;
    // Swap is summed over every data row, but profit only over buy and sell deals, so the 5000
    // deposit is not counted as profit.
    for (int r = 0; r + 1 < deals->rowCount(); ++r) {
        const QStringList cells = rowTexts(deals, r);
        dealSwap += cells.at(7).toDouble();
        if (cells.at(4) == "buy" || cells.at(4) == "sell") {
            ++trades;
            dealProfit += cells.at(9).toDouble();
            QVERIFY(!cells.at(2).isEmpty()); // the order
        }
    }
    QCOMPARE(trades, 5);

    // The summary figures match the deals, and the balance the server's.
    const QMap<QString, double> summary = summaryFigures(deals->item(6, 0)->text());
    QCOMPARE(summary.keys(),
             (QStringList{"Balance", "Commission", "Credit", "Deposit", "Profit", "Swap", "Withdraw"}));
    // 30 = 190 from the buy minus 160 from the sell.
    QCOMPARE(summary.value("Profit"), 30.0);
    QCOMPARE(summary.value("Profit"), dealProfit);
    QCOMPARE(summary.value("Deposit"), 5000.0);
    QCOMPARE(summary.value("Withdraw"), 0.0);
    QCOMPARE(summary.value("Swap"), dealSwap);
    QCOMPARE(summary.value("Balance"), pushedFigures.value("balance").toDouble());

    // The statement: the same rows and the account's figures.
    const QString fileName = reportDir.filePath("statement.html");
    // The hooks replace choosing and opening a file. The report lands in reportDir, and the single
    // recorded URL shows it was opened exactly once.
    panel->setFileNameHook(
        [&fileName](const QString &, const QString &, const QString &) { return fileName; });
    QList<QUrl> opened;
    panel->setOpenFileHook([&opened](const QUrl &url) { opened << url; });
    panel->writeHtmlReport();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(fileName)});
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Page page = StatementPage::read(file.readAll());
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    const QList<Node> rows = tableRows(page);
    QCOMPARE(rows.at(2).text, QStringLiteral("Account Number: %1, demo").arg(account.login));
    QCOMPARE(rows.at(5).text, QStringLiteral("Currency: USD")); // as the login answer names it
    for (int r = 0; r < positions->rowCount(); ++r)
        QCOMPARE(rows.at(9 + r).cellTexts(), rowTexts(positions, r));
    // Skips three rows past the closed block; with three position rows this reads row 15, the open
    // USDJPY position.
    const QStringList openRow = rows.at(9 + positions->rowCount() + 3).cellTexts();
    QCOMPARE(openRow.mid(0, 5), (QStringList{"USDJPY", open.value("order").toVariant().toString(),
                                             openRow.at(2), "buy", "0.20"}));
    const QList<Box> boxes = boxesOf(rows);
    QCOMPARE(boxValue(boxes, "Balance"), QString::number(pushedFigures.value("balance").toDouble(), 'f', 2));
    QCOMPARE(boxValue(boxes, "Deposit"), QStringLiteral("5000.00"));
    QCOMPARE(boxValue(boxes, "Profit"), QStringLiteral("30.00"));
    QCOMPARE(boxValue(boxes, "Loss"), QStringLiteral("0.00"));
    // The open position's floating value is not fixed by the test, so equity is checked against
    // the panel's own statement input rather than a constant.
    const AccountFigures figures = panel->statementInput().figures;
    QCOMPARE(boxValue(boxes, "Equity"), QString::number(figures.equity, 'f', 2));
    QCOMPARE(figures.balance, pushedFigures.value("balance").toDouble());
}

QTEST_MAIN(TestHistoryLive)
#include "TestHistoryLive.moc"
