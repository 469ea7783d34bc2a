// Price alerts in the real main window logged in to demo-server: alerts made
// through the window and its dialog, the price moved by the control surface,
// exactly the crossed ones firing (sound request, journal line, notice, state),
// the list surviving a restart, and an expiry passing on the server's clock.
//
// With ALERTS_SCREENSHOTS set to a folder, the Alerts tab, the dialog, a chart
// with alert lines and a notice are saved there at 1280x800.
#include "TemporaryProfile.h"
#include "tests/DemoServerControl.h"
#include "tests/DemoServerProcess.h"

#include "accounts/LoginDialog.h"
#include "app/AlertDialog.h"
#include "app/AlertNotices.h"
#include "app/AlertsPanel.h"
#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/MainWindowForm.h"
#include "app/SoundEffects.h"
#include "app/TradeEvents.h"
#include "base/Logger.h"
#include "chart/AlertLines.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"
#include "net/TradeClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

// Both tests share one server, account, client and window. The first leaves its window open, and
// the second opens one only if none is left.
class TestAlertsLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void crossedAlertsFireSurviveARestartAndExpire();
    void serverEndedTradesAreTold();

private:
    void openWindow(bool freshProfile);
    void closeWindow();
    QTableWidget *table() const { return window->alerts()->table(); }
    QString stateOf(int row) const { return table()->item(row, AlertsPanel::StateColumn)->text(); }
    int rowOfPrice(const QString &price) const;
    QStringList alertJournalLines() const;
    void saveScreenshots();

    // A temporary home and config, so the window's saved accounts and account files are written
    // there.
    TemporaryProfile profile;
    QTemporaryDir workDir;
    DemoServerProcess server;
    std::unique_ptr<DemoServerControl> control;
    DemoServerControl::Account account;
    TradeClient *client = nullptr;
    Client_Terminal *window = nullptr;
    // Spies on the logger for the whole run. Tests clear it before each phase they check and
    // filter it by category.
    std::unique_ptr<QSignalSpy> journal;
};

void TestAlertsLive::initTestCase()
{
    QVERIFY(profile.isValid());
    // Points the standard data location at the temporary profile before any path is resolved.
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    // The C locale keeps prices in the table and journal as 1.10000, with a dot, which the text
    // comparisons below rely on.
    QLocale::setDefault(QLocale::c());
    QVERIFY(workDir.isValid());
    // The logger writes under the current folder.
    QDir::setCurrent(workDir.path());
    // A tick every 100 ms lets a held price reach the window within the waits below. The server's
    // error output is shown if it fails to start.
    QVERIFY2(server.start({"--tick-interval-ms", "100"}), qPrintable(server.errorOutput()));
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    control = std::make_unique<DemoServerControl>(server);
    if (!qEnvironmentVariableIsEmpty("ALERTS_SCREENSHOTS"))
        QCoreApplication::setLibraryPaths(libraryPaths);
    client = new TradeClient;
    account = control->createAccount();
    QVERIFY(account.login > 0);
    journal = std::make_unique<QSignalSpy>(logger(), &Logger::logMessage);
}

void TestAlertsLive::cleanupTestCase()
{
    closeWindow();
    delete client;
    client = nullptr;
    // Lets go of the EURUSD price the tests held.
    control->releasePrice("EURUSD");
}

void TestAlertsLive::openWindow(bool freshProfile)
{
    // A fresh profile gets a single saved account marked online. The wait below expects a session
    // without any login step by the test.
    if (freshProfile) {
        QVERIFY(profile.resetConfig());
        const QJsonObject saved{{"account", QString::number(account.login)},
                                {"server", server.tradeUrl().toString()},
                                {"server_name", "Demo"},
                                {"name", "Trader"},
                                {"master_password", account.master},
                                {"status", "online"}};
        QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{saved}).toJson()));
    }
    window = new Client_Terminal(client);
    window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(server.tradePort()));
    window->resize(1280, 800);
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(window->connectionFlow()->isSessionActive(), 20000);
    // Alerts are added only after the store reports that it has loaded the account's list.
    QTRY_VERIFY_WITH_TIMEOUT(window->alerts()->store()->isLoaded(), 10000);
}

void TestAlertsLive::closeWindow()
{
    // Logs out before deleting the window, so the restart below begins from a closed session.
    client->logout();
    delete window;
    window = nullptr;
}

// Matches the price text as the table shows it, with the alert's digits, such as "1.10100".
// Returns -1 when no row has it.
int TestAlertsLive::rowOfPrice(const QString &price) const
{
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (table()->item(row, AlertsPanel::PriceColumn)->text() == price)
            return row;
    }
    return -1;
}

QStringList TestAlertsLive::alertJournalLines() const
{
    // Keeps the text of journal lines whose category, argument 1, is "Alert".
    QStringList lines;
    for (const QList<QVariant> &line : *journal) {
        if (line.at(1).toString() == QLatin1String("Alert"))
            lines << line.at(2).toString();
    }
    return lines;
}

void TestAlertsLive::crossedAlertsFireSurviveARestartAndExpire()
{
    // The price is held before the window opens, so the first bid the window sees is 1.10000.
    QVERIFY(control->holdPrice("EURUSD", 1.10000, 1.10010));
    openWindow(true);
    QTRY_COMPARE_WITH_TIMEOUT(window->symbolStore()->tick("EURUSD").bid, 1.1, 10000);
    QCOMPARE(window->form()->tabWidget_3->tabText(window->form()->tabWidget_3->indexOf(table())),
             QStringLiteral("Alerts"));

    // Three through the window's slot, one of another symbol.
    window->addPriceAlert("EURUSD", 0, 1.10100); // Bid >= : crossed below
    window->addPriceAlert("EURUSD", 1, 1.09900); // Bid <= : never
    window->addPriceAlert("EURUSD", 2, 1.10500); // Ask >= : never
    window->addPriceAlert("NOSUCH", 0, 1.0);     // refused: unknown symbol
    // Only three rows: the alert on a symbol the window does not know is refused.
    QCOMPARE(table()->rowCount(), 3);

    // One through the dialog, after its refusals; it expires in an hour of server time.
    AlertsPanel *panel = window->alerts();
    // With row 0 selected, the dialog opens on its symbol, and its price field starts at 1.10000,
    // the held bid.
    panel->table()->selectRow(0);
    panel->runMenuEntry(AlertsPanel::CreateEntry, 0);
    QPointer<AlertDialog> dialog = panel->dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->symbolBox()->currentText(), QStringLiteral("EURUSD"));
    QCOMPARE(dialog->priceEdit()->text(), QStringLiteral("1.10000"));
    // Each row fails one check and must leave the dialog open with its reason shown: a negative
    // price, text that is not a number, and an expiry ten minutes in the past.
    const struct
    {
        QString price;
        int expiryMinutes;
        QString reason;
    } refused[] = {{"-1", 60, "The price must be a positive number."},
                   {"abc", 60, "The price must be a positive number."},
                   {"1.2", -10, "The expiry has already passed."}};
    // Expiry times are built in the server's zone. The edit is then given that wall time tagged as
    // UTC, so it shows server wall-clock values.
    const QDateTime serverNow =
        QDateTime::fromMSecsSinceEpoch(panel->serverNowMs(), Qt::UTC).toTimeZone(panel->serverZone());
    for (const auto &row : refused) {
        dialog->priceEdit()->setText(row.price);
        dialog->expiryBox()->setChecked(true);
        const QDateTime wall = serverNow.addSecs(row.expiryMinutes * 60);
        dialog->expiryEdit()->setDateTime(QDateTime(wall.date(), wall.time(), Qt::UTC));
        dialog->accept();
        QVERIFY(dialog);
        QCOMPARE(dialog->shownReason(), row.reason);
    }
    QCOMPARE(table()->rowCount(), 3);
    dialog->priceEdit()->setText("1.20000");
    const QDateTime inAnHour = serverNow.addSecs(3600);
    dialog->expiryEdit()->setDateTime(QDateTime(inAnHour.date(), inAnHour.time(), Qt::UTC));
    dialog->commentEdit()->setText("expires");
    dialog->accept();
    // A valid entry closes and deletes the dialog, which clears the QPointer.
    QTRY_VERIFY(!dialog);
    QCOMPARE(table()->rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(stateOf(row), QStringLiteral("active"));

    // The chart of the symbol draws each active alert.
    window->showChartGraph("EURUSD");
    QPointer<AlertLines> lines;
    for (SymbolChartWidget *chart : window->chartWindows()->charts()) {
        if (chart->symbol() == QLatin1String("EURUSD"))
            lines = chart->findChild<AlertLines *>();
    }
    QVERIFY(lines);
    QCOMPARE(lines->count(), 4);

    auto *sounds = window->findChild<SoundEffects *>();
    QVERIFY(sounds);
    QSignalSpy played(sounds, &SoundEffects::playRequested);
    QSignalSpy fired(panel->store(), &AlertStore::alertTriggered);
    // Cleared so that only the lines of the coming move are checked.
    journal->clear();

    // Up through the first level only.
    QVERIFY(control->holdPrice("EURUSD", 1.10150, 1.10160));
    QTRY_VERIFY_WITH_TIMEOUT(stateOf(rowOfPrice("1.10100")).startsWith("triggered at "), 10000);
    QCOMPARE(fired.count(), 1);
    QStringList names;
    for (const QList<QVariant> &sound : played)
        names << SoundEffects::name(sound.at(0).value<SoundEffects::Sound>());
    // Exactly one sound request, named trade, for the one alert that fired.
    QCOMPARE(names.join(' '), QStringLiteral("trade"));
    QVERIFY2(alertJournalLines().contains("EURUSD Bid >= 1.10100 reached at 1.10150"),
             qPrintable(alertJournalLines().join(" | ")));
    QCOMPARE(panel->notices()->notices().size(), 1);
    // The triggered level is no longer drawn, leaving three lines.
    QCOMPARE(lines->count(), 3);
    // Back and across again: a triggered alert stays triggered.
    QVERIFY(control->holdPrice("EURUSD", 1.10000, 1.10010));
    QTRY_COMPARE_WITH_TIMEOUT(window->symbolStore()->tick("EURUSD").bid, 1.1, 10000);
    // Bid 1.10200 crosses 1.10100 again after the drop, yet the count stays at one.
    QVERIFY(control->holdPrice("EURUSD", 1.10200, 1.10210));
    QTRY_COMPARE_WITH_TIMEOUT(window->symbolStore()->tick("EURUSD").bid, 1.102, 10000);
    QCOMPARE(fired.count(), 1);
    for (const char *price : {"1.09900", "1.10500", "1.20000"})
        QCOMPARE(stateOf(rowOfPrice(price)), QStringLiteral("active"));

    saveScreenshots();

    // A restart keeps the list and its states.
    closeWindow();
    // The list is on disk in the account folder after the window is gone.
    QVERIFY(QFile::exists(AccountPaths::accountFolder("Demo", quint64(account.login)) + "/alerts"));
    openWindow(false);
    QCOMPARE(table()->rowCount(), 4);
    QVERIFY(stateOf(rowOfPrice("1.10100")).startsWith("triggered at "));
    QCOMPARE(stateOf(rowOfPrice("1.20000")), QStringLiteral("active"));

    // Two hours later on the server's clock the dialog's alert has expired without firing.
    QSignalSpy firedAfter(window->alerts()->store(), &AlertStore::alertTriggered);
    // advanceClock takes seconds: 7200 is two hours, an hour past the expiry set in the dialog.
    QVERIFY(control->advanceClock(7200));
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(rowOfPrice("1.20000")), QStringLiteral("expired"), 10000);
    QCOMPARE(firedAfter.count(), 0);
    QCOMPARE(stateOf(rowOfPrice("1.09900")), QStringLiteral("active"));

    // Deleting the triggered ones leaves the rest.
    window->alerts()->runMenuEntry(AlertsPanel::DeleteTriggeredEntry, -1);
    QCOMPARE(table()->rowCount(), 3);
    QCOMPARE(rowOfPrice("1.10100"), -1);
}

void TestAlertsLive::serverEndedTradesAreTold()
{
    // Runs after the first test and reuses its window when one is left.
    if (!window)
        openWindow(false);
    QVERIFY(control->holdPrice("EURUSD", 1.10000, 1.10010));
    QTRY_COMPARE_WITH_TIMEOUT(window->symbolStore()->tick("EURUSD").bid, 1.1, 10000);
    // Notices and alerts are cleared, so the notice, sounds and lines checked below can come only
    // from the two trades.
    window->alerts()->notices()->closeAll();
    for (const PriceAlert &alert : window->alerts()->store()->alerts())
        window->alerts()->store()->remove(alert.id);
    auto *sounds = window->findChild<SoundEffects *>();
    QSignalSpy played(sounds, &SoundEffects::playRequested);
    // A buy with its stop loss below, and a buy stop above the market.
    client->sendRequest(QJsonObject{{"req_code", 4},
                                    {"type", 0},
                                    {"order_id", 0},
                                    {"order_type", 0},
                                    {"price", 0},
                                    {"sl", 1.09500},
                                    {"tp", 0},
                                    {"volume", 1000},
                                    {"symbol", "EURUSD"},
                                    {"t_time", 0}});
    client->sendRequest(QJsonObject{{"req_code", 4},
                                    {"type", 0},
                                    {"order_id", 0},
                                    {"order_type", 4},
                                    {"price", 1.10500},
                                    {"sl", 0},
                                    {"tp", 0},
                                    {"volume", 1000},
                                    {"symbol", "EURUSD"},
                                    {"t_time", 0}});
    // Waits until the server has opened one position and placed one order before reading their
    // tickets.
    QTRY_COMPARE_WITH_TIMEOUT(window->positionStore()->openPositions().size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(window->positionStore()->pendingOrders().size(), 1, 10000);
    const qint64 position = window->positionStore()->openPositions().first().ticket;
    const qint64 order = window->positionStore()->pendingOrders().first().ticket;
    // Cleared after both trades exist, so only what the server itself ends is counted.
    played.clear();
    journal->clear();
    // Keeps only Trade Info lines about a position or an order ending, so other trade lines are
    // ignored.
    auto toldLines = [this] {
        QStringList lines;
        for (const QList<QVariant> &line : *journal) {
            if (line.at(1).toString() == QLatin1String("Trade Info") &&
                (line.at(2).toString().startsWith("Position #") ||
                 line.at(2).toString().startsWith("Order #")))
                lines << line.at(2).toString();
        }
        return lines;
    };

    // Down through the stop loss: the server closes the position.
    QVERIFY(control->holdPrice("EURUSD", 1.09400, 1.09410));
    // Bid 1.09400 lies under the 1.09500 stop loss, so the position closes at that bid.
    QTRY_COMPARE_WITH_TIMEOUT(toldLines().size(), 1, 15000);
    QVERIFY2(toldLines().first().startsWith(
                 QStringLiteral("Position #%1 EURUSD closed by stop loss at 1.09400, profit ").arg(position)),
             qPrintable(toldLines().join(" | ")));
    // One notice, because all notices were closed before the trades. The last sound requested is
    // Trade.
    QCOMPARE(window->alerts()->notices()->notices().size(), 1);
    QVERIFY(played.count() >= 1);
    QCOMPARE(played.last().at(0).value<SoundEffects::Sound>(), SoundEffects::Trade);

    // Up through the buy stop: the server fills the order.
    QVERIFY(control->holdPrice("EURUSD", 1.10600, 1.10610));
    // Ask 1.10610 is over the 1.10500 buy stop, so the order is told filled at that ask.
    QTRY_COMPARE_WITH_TIMEOUT(toldLines().size(), 2, 15000);
    QCOMPARE(toldLines().at(1), QStringLiteral("Order #%1 filled at 1.10610").arg(order));
    // Told once each, whatever further pushes and history answers come.
    QTest::qWait(1500);
    QCOMPARE(toldLines().size(), 2);
}

void TestAlertsLive::saveScreenshots()
{
    const QString folder = qEnvironmentVariable("ALERTS_SCREENSHOTS");
    // Does nothing unless ALERTS_SCREENSHOTS names a folder.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->showNormal();
    window->resize(1280, 800);
    window->form()->tabWidget_3->setCurrentWidget(table());
    window->alerts()->notices()->closeAll();
    // Posts a sample notice so the tab screenshot shows one. The wait lets it appear.
    window->alerts()->tell("Alert", "EURUSD Bid >= 1.10100 reached at 1.10150", "Alert",
                           "EURUSD Bid >= 1.10100 reached at 1.10150", -1);
    QTest::qWait(1500);
    QVERIFY(window->grab().save(folder + "/alerts-tab-1280x800.png"));
    for (SymbolChartWidget *chart : window->chartWindows()->charts()) {
        if (chart->symbol() == QLatin1String("EURUSD")) {
            // The range 1.0980 to 1.1060 keeps the active 1.09900 and 1.10500 levels in view.
            chart->yAxis2->setRange(1.0980, 1.1060);
            chart->replot();
            QVERIFY(chart->grab().save(folder + "/alert-lines-chart.png"));
        }
    }
    // Opens the create dialog with a symbol, condition and price given directly rather than from a
    // selected row.
    AlertDialog *dialog = window->alerts()->openCreateDialog("EURUSD", 1, 1.09500);
    QVERIFY(dialog);
    QTest::qWait(200);
    QVERIFY(dialog->grab().save(folder + "/alert-dialog.png"));
    dialog->close();
}

QTEST_MAIN(TestAlertsLive)
#include "TestAlertsLive.moc"
