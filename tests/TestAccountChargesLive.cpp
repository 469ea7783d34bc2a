// Swap and commission charged by demo-server, followed through the real main window: the trade
// panel, the history tab's summaries and the statement must tell the same amounts, to the cent,
// each booked once.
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

#include <QDockWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

#include <qcustomplot.h>

using namespace StatementPage;

namespace {

// "Profit: 1.00, Swap: -2.00, ..." as caption -> text.
QMap<QString, QString> summaryFields(const QString &text)
{
    // Splits on ", " and then on the first ": ". A field without ": " gets -1 from indexOf, so the
    // whole field becomes its key. When a caption repeats, the later value replaces the earlier
    // one.
    QMap<QString, QString> fields;
    for (const QString &field : text.split(", ")) {
        const int colon = field.indexOf(": ");
        fields.insert(field.left(colon).trimmed(), field.mid(colon + 2));
    }
    return fields;
}

// "123.45 USD" -> "123.45".
QString amountOf(const QString &text)
{
    // Keeps only the first space-separated word. A text with no space comes back whole.
    return text.section(' ', 0, 0);
}

qint64 cents(const QString &text)
{
    // Rounds to whole cents so amounts compare as integers: "4973.80" gives 497380 despite the
    // double's binary rounding.
    return qRound64(text.toDouble() * 100.0);
}

int rowOf(const QTableWidget *table, const QString &symbol)
{
    // Column 0 holds the symbol. Rows without an item there are skipped, the first match wins, and
    // -1 means the symbol is not listed.
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text() == symbol)
            return r;
    return -1;
}

} // namespace

class TestAccountChargesLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void figuresAgreeEverywhere();

private:
    QJsonObject trade(const QJsonObject &request);
    void saveScreenshots(const QString &statement);
    // The trade table's swap cell of a symbol's position.
    QString openSwap(const QString &symbol) const;
    QString panelSummary() const
    {
        // The panel's summary is the text of the label set as the toolbox dock's title bar widget.
        return qobject_cast<QLabel *>(window->form()->toolboxDockWidget->titleBarWidget())->text();
    }

    TemporaryProfile profile;
    QTemporaryDir reportDir;
    DemoServerProcess server;
    std::unique_ptr<DemoServerControl> control;
    TradeClient *client = nullptr;
    Client_Terminal *window = nullptr;
};

// The environment, organisation and application names and the locale are set before the window is
// built, so whatever the application stores lands in the temporary profile. The C locale formats
// amounts as "4994.05", with no group separator, which is the form the checks compare.
void TestAccountChargesLive::initTestCase()
{
    QVERIFY(profile.isValid());
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    QLocale::setDefault(QLocale::c());
    QVERIFY(QDir::setCurrent(profile.home()));
    QVERIFY(reportDir.isValid());
    // 10 points a lot a night, GBPUSD 25; 3.50 a lot on every deal in and out.
    QVERIFY2(
        server.start({"--swap-points", "10", "--swap-points", "GBPUSD:25", "--commission-per-lot", "3.5"}),
        qPrintable(server.errorOutput()));
    // The first argument to createAccount is the opening deposit: the deals summary later reports
    // Deposit 5000.00.
    control = std::make_unique<DemoServerControl>(server);
    const DemoServerControl::Account account = control->createAccount(5000, 100);
    QVERIFY(account.login > 0);

    QVERIFY(profile.resetConfig());
    // The saved account is written before Client_Terminal is constructed, so the window finds it
    // and logs in on its own; the test waits up to 20 s for loggedIn.
    const QJsonObject saved{{"account", QString::number(account.login)},
                            {"server", server.tradeUrl().toString()},
                            {"server_name", "Demo"},
                            {"name", "Demo holder"},
                            {"master_password", account.master},
                            {"status", "online"}};
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{saved}).toJson()));
    client = new TradeClient;
    window = new Client_Terminal(client);
    window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(server.tradePort()));
    window->resize(1400, 900);
    window->show();
    QSignalSpy loggedIn(window->connectionFlow(), &ConnectionFlow::loggedIn);
    QVERIFY(loggedIn.wait(20000));
}

// The client is shut down first, then the window built on it is deleted before the client.
void TestAccountChargesLive::cleanupTestCase()
{
    if (client)
        client->shutdown();
    delete window;
    delete client;
}

// The spy is attached before the request is sent, so a fast answer is not lost. On a 10 s timeout
// an empty object comes back, whose status reads 0 and fails the caller's comparison.
QJsonObject TestAccountChargesLive::trade(const QJsonObject &request)
{
    QueuedSignalSpy results(client, &TradeClient::tradeResponseReceived);
    client->sendRequest(request);
    if (!results.wait(10000))
        return QJsonObject();
    return results.at(0).at(0).toJsonObject();
}

QString TestAccountChargesLive::openSwap(const QString &symbol) const
{
    const QTableWidget *table = window->form()->tradeTableWidget;
    const int row = rowOf(table, symbol);
    // Column 9 holds the swap. An empty string while the row or cell is not there yet keeps the
    // QTRY checks polling.
    return row >= 0 && table->item(row, 9) ? table->item(row, 9)->text() : QString();
}

void TestAccountChargesLive::figuresAgreeEverywhere()
{
    // Prices are held fixed, so fills and profits are exact. EURUSD is bought at ask 1.10010 and
    // later closed at bid 1.10200: 0.00190 × 100000 = 190.00. The volume of 10000 is one lot here,
    // since 3.5 commission is charged on it in full.
    QVERIFY(control->holdPrice("EURUSD", 1.10000, 1.10010));
    QVERIFY(control->holdPrice("GBPUSD", 1.25000, 1.25020));
    QVERIFY(control->holdPrice("USDJPY", 160.000, 160.020));
    const QJsonObject buy =
        trade({{"req_code", 4}, {"type", 0}, {"order_type", 0}, {"symbol", "EURUSD"}, {"volume", 10000}});
    QCOMPARE(buy.value("status").toInt(), 10009);
    const QJsonObject sell =
        trade({{"req_code", 4}, {"type", 0}, {"order_type", 1}, {"symbol", "GBPUSD"}, {"volume", 5000}});
    QCOMPARE(sell.value("status").toInt(), 10009);
    QCOMPARE(trade({{"req_code", 4}, {"type", 0}, {"order_type", 0}, {"symbol", "USDJPY"}, {"volume", 2000}})
                 .value("status")
                 .toInt(),
             10009);
    // The opening deals paid 3.50 + 1.75 + 0.70 at once.
    QTRY_VERIFY_WITH_TIMEOUT(panelSummary().contains("Balance: 4994.05 USD"), 10000);

    // Two nights: the swap grows on the open positions and is not booked yet.
    QVERIFY(control->advanceClock(2 * 86400));
    // Ten points on one lot of EURUSD is 0.00010 × 100000 = 10.00 a night, so two nights give
    // -20.00.
    QTRY_COMPARE_WITH_TIMEOUT(openSwap("EURUSD"), QStringLiteral("-20.00"), 10000);
    QCOMPARE(openSwap("GBPUSD"), QStringLiteral("-25.00")); // its own rate: 25 points x 0.5 lot
    QCOMPARE(openSwap("USDJPY"), QStringLiteral("-2.50"));  // 200 JPY a night at 160.01
    // Swap on open positions is only shown and not booked, so the balance after opening stays
    // unchanged.
    QVERIFY2(panelSummary().contains("Balance: 4994.05 USD"), qPrintable(panelSummary()));

    // New prices are held before closing, and they set the two profits used below.
    QVERIFY(control->holdPrice("EURUSD", 1.10200, 1.10210));
    QVERIFY(control->holdPrice("GBPUSD", 1.25300, 1.25320));
    // Each close refers to the order id from its opening response. The position left open, USDJPY,
    // keeps accruing swap.
    for (const QJsonObject &opened : {buy, sell})
        QCOMPARE(
            trade(
                {{"req_code", 4}, {"type", 4}, {"order_id", opened.value("order").toVariant().toLongLong()}})
                .value("status")
                .toInt(),
            10009);
    // A third night for the position left open.
    QVERIFY(control->advanceClock(86400));
    // Three nights at 200 JPY each make 600 JPY, and 600 / 160.01 ≈ 3.7498 rounds to -3.75.
    QTRY_COMPARE_WITH_TIMEOUT(openSwap("USDJPY"), QStringLiteral("-3.75"), 10000);
    // 4994.05 + 190 - 160 (profits) - 45 (swaps) - 7 + 1.75 ... the closing commissions 3.50 and 1.75.
    QTRY_VERIFY_WITH_TIMEOUT(panelSummary().contains("Balance: 4973.80 USD"), 10000);
    // The panel is read only after the balance has settled, so its fields belong to the final
    // state.
    const QMap<QString, QString> panel = summaryFields(panelSummary());

    // The history of the whole account.
    HistoryPanel *history = window->historyPanel();
    QTableWidget *positions = window->form()->positionTableWidget;
    QTableWidget *deals = window->form()->dealTableWidget;
    QSignalSpy loaded(history, &HistoryPanel::historyLoaded);
    // The script is queued before the context menu is requested, so it picks Period, then All, as
    // the menu opens. The spy was created earlier, so the history load is not missed.
    UiScript script;
    script.chooseMenuEntry("Period").chooseMenuEntry("All");
    emit positions->customContextMenuRequested(QPoint(10, 10));
    QTRY_VERIFY(script.finished());
    QVERIFY(loaded.wait(10000));

    // Each closed position repeats what its deals booked: swap, commission in and out, profit.
    const int eurusd = rowOf(positions, "EURUSD");
    const int gbpusd = rowOf(positions, "GBPUSD");
    QVERIFY(eurusd >= 0 && gbpusd >= 0);
    // Columns 9, 10 and 11 are swap, commission and profit. For EURUSD the commission is 3.50 on
    // the way in plus 3.50 on the way out, giving -7.00.
    const auto cells = [positions](int row) {
        return QStringList{positions->item(row, 9)->text(), positions->item(row, 10)->text(),
                           positions->item(row, 11)->text()};
    };
    QCOMPARE(cells(eurusd), (QStringList{"-20.00", "-7.00", "190.00"}));
    QCOMPARE(cells(gbpusd), (QStringList{"-25.00", "-3.50", "-160.00"}));
    // The last row's first cell holds the summary line of the closed positions.
    const QMap<QString, QString> closed =
        summaryFields(positions->item(positions->rowCount() - 1, 0)->text());
    QCOMPARE(closed.value("Swap"), QStringLiteral("-45.00"));
    // 7.00 + 3.50 = 10.50 counts the closed positions only. USDJPY's opening 0.70 is not among
    // them.
    QCOMPARE(closed.value("Commission"), QStringLiteral("-10.50"));

    // The deals book everything once; the open position's entry commission is among them.
    const QMap<QString, QString> booked = summaryFields(deals->item(deals->rowCount() - 1, 0)->text());
    // Profit is 190 - 160 = 30.00, and commission is 10.50 + 0.70 = -11.20. The balance must equal
    // the panel's figure without its currency word.
    QCOMPARE(booked.value("Profit"), QStringLiteral("30.00"));
    QCOMPARE(booked.value("Swap"), QStringLiteral("-45.00"));
    QCOMPARE(booked.value("Commission"), QStringLiteral("-11.20"));
    QCOMPARE(booked.value("Deposit"), QStringLiteral("5000.00"));
    QCOMPARE(booked.value("Balance"), amountOf(panel.value("Balance")));

    // The tab's curve ends at the balance, inside its frame where the last step shows.
    QCustomPlot *curve = window->form()->historyCurvePlot;
    // Yields a default QCPGraphData until exactly one graph with data exists, so the QTRY check
    // keeps polling instead of dereferencing an empty container.
    const auto lastPoint = [curve] {
        return curve->graphCount() == 1 && !curve->graph(0)->data()->isEmpty()
                   ? *(curve->graph(0)->data()->constEnd() - 1)
                   : QCPGraphData();
    };
    QTRY_COMPARE(qRound64(lastPoint().value * 100), cents(booked.value("Balance")));
    const QCPGraphData last = lastPoint();
    // The axis ranges must extend past the last point, so the final step is drawn inside the
    // frame.
    QVERIFY(curve->xAxis->range().upper > last.key);
    QVERIFY(curve->yAxis->range().lower < last.value);

    // The statement says the same.
    const QString fileName = reportDir.filePath("statement.html");
    // The hooks fix the report's path and turn opening the file into a no-op. fileName is captured
    // by reference and lives until the end of this function.
    history->setFileNameHook(
        [&fileName](const QString &, const QString &, const QString &) { return fileName; });
    history->setOpenFileHook([](const QUrl &) {});
    history->writeHtmlReport();
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Page page = StatementPage::read(file.readAll());
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    const QList<Box> boxes = boxesOf(tableRows(page));
    QCOMPARE(boxValue(boxes, "Balance"), booked.value("Balance"));
    QCOMPARE(boxValue(boxes, "Equity"), amountOf(panel.value("Equity")));
    QCOMPARE(boxValue(boxes, "Swap"), booked.value("Swap"));
    QCOMPARE(boxValue(boxes, "Commission"), booked.value("Commission"));
    QCOMPARE(boxValue(boxes, "Profit"), booked.value("Profit"));
    qint64 parts = 0;
    for (const char *caption : {"Deposit", "Withdraw", "Profit", "Loss", "Swap", "Commission"})
        parts += cents(boxValue(boxes, caption));
    QCOMPARE(parts, cents(boxValue(boxes, "Balance")));
    // Equity counts the open swap once: balance, the open profit and -3.75.
    QCOMPARE(cents(amountOf(panel.value("Equity"))),
             cents(amountOf(panel.value("Balance"))) + cents(panel.value("Net profit")) - 375);
    saveScreenshots(fileName);
}

// With ACCOUNT_CHARGES_SCREENSHOTS set to a folder: the window on its history tab at 1280x800 and
// the statement beside it, for a look by eye.
void TestAccountChargesLive::saveScreenshots(const QString &statement)
{
    // Without the variable, nothing is saved and the test is unaffected.
    const QString folder = qEnvironmentVariable("ACCOUNT_CHARGES_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->form()->tabWidget_3->setCurrentWidget(window->form()->historyTab);
    window->showNormal();
    window->resize(1280, 800);
    window->form()->toolboxDockWidget->resize(1280, 420);
    // The pause gives the resized window time to lay out and repaint before it is grabbed.
    QTest::qWait(500);
    QVERIFY(window->grab().save(QDir(folder).filePath("history-tab.png")));
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(QDir(folder).filePath("statement.html"));
    QVERIFY(QFile::copy(statement, QDir(folder).filePath("statement.html")));
}

QTEST_MAIN(TestAccountChargesLive)
#include "TestAccountChargesLive.moc"
