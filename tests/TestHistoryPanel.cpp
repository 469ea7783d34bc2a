// The history tab of the real main window, logged in to a scripted trade
// server: the tables, the menu and its requests, the custom period, the
// statement and the CSV export.
#include "TemporaryProfile.h"
#include "UiScript.h"
#include "WebSocketTestPeer.h"
#include "tests/StatementPage.h"

#include "accounts/LoginDialog.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/MainWindowForm.h"
#include "base/Logger.h"
#include "data/AccountPaths.h"
#include "history/HistoryFormat.h"
#include "history/HistoryPanel.h"
#include "history/HistoryPeriod.h"
#include "net/TradeClient.h"
#include "support/FooterItem.h"

#include <QDateEdit>
#include <QDockWidget>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <qcustomplot.h>

using namespace StatementPage;

namespace {

// Registered with the login box in init() and written into the account config, so the report's
// "Server:" row must show exactly this name.
const QString kServerName = QStringLiteral("Test Server");
// The holder name the scripted login returns, with markup and an ampersand: htmlReport checks that
// the file holds no raw "<script>" and that the parsed page still reads the name back unchanged.
const QString kHolder = QStringLiteral("Jane <script>alert(1)</script> & Co");
// The group, with the same kind of markup, which the report shows after the account number.
const QString kGroup = QStringLiteral("demo&<b>pro</b>");
// A fixed offset of three hours, the same as the login answer's "+03:00". Every expected time and
// day boundary is computed in it, so results do not depend on the computer's zone. For example,
// 1700000000 is 2023-11-14 22:13:20 UTC and so 2023-11-15 01:13:20 here.
const QTimeZone kZone(3 * 3600);

// Keeps every logger message as "title|message" so tests can look for exact journal lines. One
// instance lives for the whole run, and init() empties it after the login.
class LogCollector : public QObject
{
public:
    LogCollector()
    {
        connect(logger(), &Logger::logMessage, this,
                [this](const QDateTime &, const QString &title, const QString &message) {
                    // Joining with "|" lets a test compare a title and its message in one string,
                    // as in "Network|History request rate limited - skipping".
                    m_lines << title + "|" + message;
                });
    }
    // Returns a copy, so a test can loop over it while new messages keep arriving.
    QStringList lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};

// Invalid JSON gives an empty object rather than an error, so a mistake in a literal shows up only
// as missing rows later.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// One of each kind of row, and the deals' comments that colour their rows.
QJsonObject sampleHistory()
{
    // Position 12 has time_c 0 and so no close time. Orders 21 and 22 have states 4 and 2, which
    // make the "Filled: 1, Canceled: 1" summary. Deals 31 to 33 are type 2 with profits 10000,
    // -100 and 0, and the summaries count them as one deposit and two withdrawals.
    QJsonObject answer = parse(R"({
        "positions": [
          {"ticket": 11, "symbol": "EURUSD", "type": "buy", "time": 1700000000, "time_c": 1700003600,
           "digits": 5, "volume": 10000, "price_o": 1.085, "price_c": 1.0875, "profit": 250.4, "swap": -1.2,
           "commission": -3.5, "sl": 1.08, "tp": 0},
          {"ticket": 12, "symbol": "<b>GBPUSD</b>", "type": "sell", "time": 1700007200, "time_c": 0,
           "digits": 5, "volume": 5000, "price_o": 1.25, "price_c": 1.251, "profit": -80.15, "swap": -0.5,
           "commission": -1.75}],
        "orders": [
          {"ticket": 21, "symbol": "EURUSD", "type": 0, "time": 1700000000, "volume": 10000, "price": 1.085,
           "state": 4, "digits": 5},
          {"ticket": 22, "symbol": "EURUSD", "type": 2, "time": 1700000100, "volume": 10000, "price": 1.08,
           "state": 2, "digits": 5}],
        "deals": [
          {"ticket": 31, "type": 2, "profit": 10000, "comment": "Deposit", "time": 1699990000},
          {"ticket": 32, "type": 2, "profit": -100, "comment": "Withdrawal", "time": 1699990100},
          {"ticket": 33, "type": 2, "profit": 0, "comment": "", "time": 1699990200},
          {"ticket": 34, "type": 0, "symbol": "EURUSD", "order": 21, "time": 1700000000, "volume": 10000,
           "price": 1.085, "digits": 5, "comment": " TP ", "swap": -0.3},
          {"ticket": 35, "type": 1, "symbol": "EURUSD", "order": 23, "time": 1700003600, "volume": 10000,
           "price": 1.0875, "digits": 5, "comment": "tp", "profit": 250.4, "fee": -0.25},
          {"ticket": 36, "type": 1, "symbol": "GBPUSD", "order": 24, "time": 1700007200, "volume": 5000,
           "price": 1.25, "digits": 5, "comment": "SO"}]})");
    // Deal 37 is built as a QJsonObject. Its comment holds a comma, double quotes and a newline,
    // which the CSV export has to quote. Its type 3 and profit 50 give the "Credit: 50.00" of the
    // summaries.
    QJsonArray deals = answer.value("deals").toArray();
    deals.append(QJsonObject{
        {"ticket", 37}, {"type", 3}, {"profit", 50}, {"comment", "bonus, \"welcome\"\nsecond line"}});
    answer.insert("deals", deals);
    // 5 is also the req_code that historyRequests() looks for in history requests.
    answer.insert("res_code", 5);
    return answer;
}

// A missing item reads as an empty string, so comparisons against expected lists stay aligned by
// column. missingCell() reports absent items separately.
QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem *item = table->item(row, c);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

// Every cell of every row but the summary exists and is read-only.
QString missingCell(const QTableWidget *table)
{
    // r + 1 < rowCount leaves out the last row, the summary, whose single spanning item leaves its
    // other cells empty. On a table with no rows nothing is checked, and the empty string means
    // success.
    for (int r = 0; r + 1 < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem *item = table->item(r, c);
            if (!item)
                return QStringLiteral("%1: no item at %2,%3").arg(table->objectName()).arg(r).arg(c);
            // This is an exact comparison: any extra flag, such as ItemIsEditable, fails. A cell
            // must be selectable and enabled and nothing more.
            if (item->flags() != (Qt::ItemIsSelectable | Qt::ItemIsEnabled))
                return QStringLiteral("%1: editable item at %2,%3").arg(table->objectName()).arg(r).arg(c);
        }
    }
    return QString();
}

// Closes a submenu and the menus it hangs from, as Escape pressed often enough would.
void closeMenus(QMenu *menu)
{
    // The walk stops at the first ancestor that is not a QMenu, so the table under the menus stays
    // open.
    for (QWidget *widget = menu; qobject_cast<QMenu *>(widget); widget = widget->parentWidget())
        widget->close();
}

// RFC 4180 records of a CSV text.
QList<QStringList> readCsv(const QString &text)
{
    // Inside quotes, a doubled quote becomes one quote, and commas, CR and LF stay in the field.
    // Outside quotes, only CRLF ends a record, and a record is stored only then, so the export
    // must end every record, the last included, with CRLF. For example, a,"b,""c"""CRLF gives the
    // one record {a, b,"c"}.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // This check comes before the closing-quote case, because otherwise the first quote of
            // a "" pair would end the field.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

} // namespace

// Each test gets a freshly built, logged-in main window from init(). The file dialog and the
// opening of saved files are replaced by hooks that record their calls. The client, the scripted
// peer and the log collector are shared by every test.
class TestHistoryPanel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order they are declared, with init() and cleanup() around
    // each test function and each data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void tablesFromAnAnswer();
    void columnsKeepTheirTexts_data();
    void columnsKeepTheirTexts();
    void badAnswers_data();
    void badAnswers();
    void largeAnswerFillsInSlices();
    void switchTables_data();
    void switchTables();
    void menuEntriesAndCheckedPeriod();
    void periodRequests();
    void weekAndMonthThroughTheRateLimit();
    void refreshesAskForTheChosenPeriod();
    void noSessionKeepsThePeriod();
    void customDate_data();
    void customDate();
    void customDateCancelled();
    void htmlReport();
    void reportThatCannotBeWritten();
    void reportDialogCancelled();
    void csvOfTheVisibleTable();
    void endedSessionEmptiesTheTables();

private:
    // These accessors read through window on every call, because init() builds a new window for
    // each test.
    QTableWidget *positions() const { return window->form()->positionTableWidget; }
    QTableWidget *orders() const { return window->form()->orderTableWidget; }
    QTableWidget *deals() const { return window->form()->dealTableWidget; }
    HistoryPanel *panel() const { return window->historyPanel(); }
    // Sends the answer from the server and waits until the tables hold it.
    bool loadHistory(const QJsonObject &answer);
    // Opens the history tables' menu, as a right click on the visible one does.
    void rightClick();
    // History requests (req_code 5) the server received since index from.
    QList<QJsonObject> historyRequests(int from = 0) const;
    // Sends "All" and checks it is the only history request since index from:
    // requests leave in order, so one sent before it would have arrived first.
    void expectOnlyAMarkerRequest(int from);

    // A temporary home folder that holds the config files, the data location and the current
    // directory for the whole run.
    TemporaryProfile profile;
    WebSocketTestPeer *peer = nullptr;
    // Created once in initTestCase(). Each test's window is built on it, cleanup() only logs it
    // out, and cleanupTestCase() shuts it down and deletes it.
    TradeClient *client = nullptr;
    Client_Terminal *window = nullptr;
    LogCollector *log = nullptr;
    QTemporaryDir reportDir;
    // The name the file-name hook returns. When it is empty, writeHtmlReport and writeCsvReport
    // open nothing (reportDialogCancelled).
    QString nextFileName;
    // One entry per call of the file-name hook, so a test can check both how many dialogs were
    // asked for and their texts.
    QStringList fileDialogs; // caption|proposed name|filter
    // The URLs the panel asked to open, in order; a report counts as written and shown once its
    // file appears here.
    QList<QUrl> opened;
};

void TestHistoryPanel::initTestCase()
{
    QVERIFY(profile.isValid());
    // Standard data locations follow XDG_DATA_HOME, so anything the application stores there lands
    // inside the temporary profile.
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    // The C locale formats numbers with a dot and no grouping, as expected texts such as
    // "10199.85" and "1234567.89" assume.
    QLocale::setDefault(QLocale::c());
    // The log folder lies in the current directory.
    QVERIFY(QDir::setCurrent(profile.home()));
    QVERIFY(reportDir.isValid());
    peer = new WebSocketTestPeer(this);
    // Every login is answered with this account: the holder, the group, the +03:00 zone and the
    // EUR currency that the report checks expect.
    peer->setHandler(WebSocketTestPeer::loginHandler(
        true,
        QJsonObject{{"name", kHolder}, {"group", kGroup}, {"timezone", "+03:00"}, {"currency", "EUR"}}));
    client = new TradeClient;
    log = new LogCollector;
}

void TestHistoryPanel::init()
{
    // Each test starts from an empty config, then gets exactly one account, 1001, that points at
    // the peer's port.
    QVERIFY(profile.resetConfig());
    const QJsonObject account{{"account", "1001"},           {"server", peer->url().toString()},
                              {"server_name", kServerName},  {"name", "Jane"},
                              {"master_password", "secret"}, {"status", "online"}};
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{account}).toJson()));
    window = new Client_Terminal(client);
    // Registers the server under kServerName at the peer's port, so the account's "server_name"
    // entry resolves to this peer.
    window->loginBox()->addServer(kServerName, QStringLiteral("127.0.0.1:%1").arg(peer->url().port()));
    window->resize(1400, 900);
    window->show();
    // 15 seconds for the whole login; the test stops here if the window never reports it.
    QSignalSpy loggedIn(window->connectionFlow(), &ConnectionFlow::loggedIn);
    QVERIFY(loggedIn.wait(15000));
    // Requests leave in order: once a marker has arrived, so has all the login sent.
    const int marker = peer->received().size();
    // req_code 99 is used only as a marker. Once it shows up at the peer, every request the login
    // sent before it has arrived too, so a later index taken from received() counts only what the
    // test itself causes.
    client->sendRequest(QJsonObject{{"req_code", 99}});
    // The lambda looks only past index marker, so a 99 from an earlier test on the shared peer
    // cannot satisfy it.
    const auto markerArrived = [this, marker] {
        const QList<WebSocketTestPeer::Received> received = peer->received();
        for (int i = marker; i < received.size(); ++i)
            if (received.at(i).object.value("req_code").toInt() == 99)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(markerArrived(), 5000);

    nextFileName.clear();
    fileDialogs.clear();
    opened.clear();
    // The hooks replace the file dialog and the opening of saved files, so report tests run
    // without modal windows and can inspect what was asked for.
    panel()->setFileNameHook([this](const QString &caption, const QString &proposed, const QString &filter) {
        fileDialogs << caption + "|" + proposed + "|" + filter;
        return nextFileName;
    });
    panel()->setOpenFileHook([this](const QUrl &url) { opened << url; });
    // The log is cleared last, so the login's messages never count in a test;
    // weekAndMonthThroughTheRateLimit expects exactly one rate-limit line.
    log->clear();
}

void TestHistoryPanel::cleanup()
{
    // Logs out on the shared client before the window is deleted; init() logs in again with a new
    // window.
    client->logout();
    delete window;
    window = nullptr;
}

void TestHistoryPanel::cleanupTestCase()
{
    // The client is shut down before it is deleted, and only after every window built on it has
    // gone.
    client->shutdown();
    delete client;
    delete log;
}

bool TestHistoryPanel::loadHistory(const QJsonObject &answer)
{
    // The spy is created before the answer is sent, so a historyLoaded that comes quickly is not
    // missed. This waits for the signal rather than for rows because large answers fill in over
    // several event-loop turns.
    QSignalSpy loaded(panel(), &HistoryPanel::historyLoaded);
    peer->sendToAll(answer);
    return loaded.wait(10000);
}

void TestHistoryPanel::rightClick()
{
    // What the table's context menu request delivers: a point in viewport coordinates.
    QTableWidget *table = panel()->visibleTable();
    // Emitting the signal directly gives a fixed point, (10, 10) in viewport coordinates, without
    // moving the mouse. It always targets the table the panel shows, so after a switch the menu
    // belongs to the new table.
    emit table->customContextMenuRequested(QPoint(10, 10));
}

QList<QJsonObject> TestHistoryPanel::historyRequests(int from) const
{
    QList<QJsonObject> requests;
    const QList<WebSocketTestPeer::Received> received = peer->received();
    // Only entries at or after from are scanned. Callers take from as peer->received().size() just
    // before they act, so earlier traffic is ignored.
    for (int i = from; i < received.size(); ++i)
        if (received.at(i).object.value("req_code").toInt() == 5)
            requests << received.at(i).object;
    return requests;
}

void TestHistoryPanel::expectOnlyAMarkerRequest(int from)
{
    // "All" skips the rate limit (periodRequests) and needs a session, so it always goes out. It
    // serves as an ordered marker: any request queued before it would show up first.
    panel()->requestPeriod(HistoryPanel::All);
    QTRY_VERIFY_WITH_TIMEOUT(!historyRequests(from).isEmpty(), 5000);
    const QList<QJsonObject> requests = historyRequests(from);
    QCOMPARE(requests.size(), 1);
    // The default of -7 makes a missing "from" or "to" fail, instead of reading as 0 and matching
    // "All".
    QCOMPARE(requests.at(0).value("from").toInt(-7), 0);
    QCOMPARE(requests.at(0).value("to").toInt(-7), -1);
}

void TestHistoryPanel::tablesFromAnAnswer()
{
    QVERIFY(loadHistory(sampleHistory()));
    const TradeHistory &history = panel()->history();

    // Positions: the cells of the values, in the server's zone, with icons.
    // The curve above the tables: the balance after each deal of the period.
    QCustomPlot *curve = window->form()->historyCurvePlot;
    // QTRY because the curve may be drawn after historyLoaded. It reads -1 while there is no
    // graph, and one point per deal is expected: seven here.
    QTRY_COMPARE(curve->graphCount() > 0 ? curve->graph(0)->dataCount() : -1, history.deals.size());
    // The last point is the final balance: 10000 - 100 + 0 + 250.40 + 50 credit, minus 0.30 swap
    // and 0.25 fee, gives 10199.85.
    QCOMPARE(curve->graph(0)->data()->at(curve->graph(0)->dataCount() - 1)->value, 10199.85);

    // Three rows: the two positions and the summary.
    QCOMPARE(positions()->rowCount(), 3);
    // Volume 10000 shows as "1.00", tp 0 leaves its cell empty, and prices use the position's 5
    // digits. Times are in kZone, so 1700000000 reads 01:13:20 on 2023-11-15.
    QCOMPARE(rowTexts(positions(), 0),
             (QStringList{"EURUSD", "11", "2023-11-15 01:13:20", "buy", "1.00", "1.08000", "", "1.08500",
                          "1.08750", "-1.20", "-3.50", "250.40", "2023-11-15 02:13:20"}));
    QCOMPARE(rowTexts(positions(), 1).last(), QString()); // no close time
    QCOMPARE(positions()->item(0, 0)->icon().cacheKey() != 0, true);
    QCOMPARE(positions()->item(0, 0)->icon().pixmap(16).toImage(),
             QIcon(":/icon/buy.png").pixmap(16).toImage());
    QCOMPARE(positions()->item(1, 0)->icon().pixmap(16).toImage(),
             QIcon(":/icon/sell.png").pixmap(16).toImage());

    // Orders and deals.
    QCOMPARE(orders()->rowCount(), 3);
    // Order 22 has type 2 and state 2, which this row shows as "buy limit" and "canceled".
    QCOMPARE(rowTexts(orders(), 1), HistoryFormat::orderCells(history.orders.at(1), kZone));
    QCOMPARE(rowTexts(orders(), 1).at(3), QStringLiteral("buy limit"));
    QCOMPARE(rowTexts(orders(), 1).at(9), QStringLiteral("canceled"));
    // Eight rows: the seven deals and the summary row, which is why the loop below stops at seven.
    QCOMPARE(deals()->rowCount(), 8);
    for (int r = 0; r < 7; ++r)
        QCOMPARE(rowTexts(deals(), r), HistoryFormat::dealCells(history.deals.at(r), kZone));
    // The deposit row has no icon, while deal 34, a type 0 trade, has one.
    QVERIFY(deals()->item(0, 0)->icon().isNull());
    QVERIFY(!deals()->item(3, 0)->icon().isNull());
    for (QTableWidget *table : {positions(), orders(), deals()})
        QVERIFY2(missingCell(table).isEmpty(), qPrintable(missingCell(table)));

    // " TP " colours its row light blue, "tp" does not, "SO" pink.
    for (int c = 0; c < deals()->columnCount(); ++c) {
        QCOMPARE(deals()->item(3, c)->background().color(), QColor(173, 216, 230));
        QCOMPARE(deals()->item(4, c)->background().style(), Qt::NoBrush);
        QCOMPARE(deals()->item(5, c)->background().color(), QColor(255, 182, 193));
    }

    // Summary rows: bold, spanning, last; -100 and 0 are withdrawals; the balance counts the deals once.
    struct Summary
    {
        QTableWidget *table;
        int span;
        QString text;
    };
    // Positions: profit 170.25 = 250.40 - 80.15, swap -1.70 = -1.20 - 0.50, commission -5.25 =
    // -3.50 - 1.75. Its Credit, Deposit and Withdraw come from the deals. Orders: one filled
    // (state 4) and one canceled (state 2), out of two.
    const QList<Summary> summaries{{positions(), 11,
                                    "Profit: 170.25, Credit: 50.00, Deposit: 10000.00, Withdraw: -100.00, "
                                    "Swap: -1.70, Commission: -5.25"},
                                   {orders(), 10, "Filled: 1, Canceled: 1, Total: 2"},
                                   {deals(), 8,
                                    "Profit: 250.40, Credit: 50.00, Deposit: 10000.00, Withdraw: -100.00, "
                                    "Swap: -0.30, Commission: 0.00, "
                                    "Balance: 10199.85"}};
    for (const Summary &summary : summaries) {
        const int row = summary.table->rowCount() - 1;
        // The static_cast relies on the summary cell being a FooterItem; isFooter() below confirms
        // it.
        const auto *item = static_cast<const FooterItem *>(summary.table->item(row, 0));
        QCOMPARE(item->text(), summary.text);
        QCOMPARE(summary.table->columnSpan(row, 0), summary.span);
        QVERIFY(item->font().bold());
        QVERIFY(item->isFooter());
        QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
}

void TestHistoryPanel::columnsKeepTheirTexts_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The last size is narrower than the texts, so the columns cannot fit and the table has to
    // scroll instead.
    QTest::newRow("1920x1080") << 1920 << 1080;
    QTest::newRow("1280x800") << 1280 << 800;
    QTest::newRow("narrower than the texts") << 700 << 600;
}

// No time, price or header is cut to "…" at any window size: columns fit their
// widest text and share out the rest, or the table scrolls.
void TestHistoryPanel::columnsKeepTheirTexts()
{
    QFETCH(int, width);
    QFETCH(int, height);
    window->resize(width, height);
    QVERIFY(loadHistory(sampleHistory()));
    for (int index = 0; index < 3; ++index) {
        // Each table is shown in turn, and processEvents() lets its layout settle before the
        // widths are read.
        panel()->historySwitch(index);
        QTableWidget *table = panel()->visibleTable();
        QCoreApplication::processEvents();
        const QFontMetrics metrics(table->font());
        int total = 0;
        for (int column = 0; column < table->columnCount(); ++column) {
            total += table->columnWidth(column);
            const int header = table->horizontalHeader()->sectionSizeHint(column);
            QVERIFY2(table->columnWidth(column) >= header,
                     qPrintable(QStringLiteral("%1 header %2").arg(table->objectName()).arg(column)));
            for (int row = 0; row < table->rowCount(); ++row) {
                const QTableWidgetItem *item = table->item(row, column);
                // The spanning summary cell is skipped, because its width covers several columns.
                if (!item || table->columnSpan(row, column) > 1)
                    continue;
                // An icon takes 16 px beside the text, so cells with one need that much more room.
                const int needed = metrics.horizontalAdvance(item->text()) + (item->icon().isNull() ? 0 : 16);
                QVERIFY2(table->visualItemRect(item).width() >= needed,
                         qPrintable(QStringLiteral("%1 row %2 column %3: \"%4\" needs %5 px, has %6")
                                        .arg(table->objectName())
                                        .arg(row)
                                        .arg(column)
                                        .arg(item->text())
                                        .arg(needed)
                                        .arg(table->visualItemRect(item).width())));
            }
        }
        // Room to spare is shared out: the columns fill the view.
        QVERIFY(total >= table->viewport()->width() || total >= table->horizontalHeader()->length());
    }
    // The test ends on the positions table, which is also where the next test's new window starts.
    panel()->historySwitch(0);
}

void TestHistoryPanel::badAnswers_data()
{
    QTest::addColumn<QByteArray>("json");
    // The counts include the summary row, so 1 means no data rows at all.
    QTest::addColumn<int>("positionRows");
    QTest::addColumn<int>("orderRows");
    QTest::addColumn<int>("dealRows");
    QTest::newRow("three empty arrays")
        << QByteArray(R"({"res_code":5,"positions":[],"orders":[],"deals":[]})") << 1 << 1 << 1;
    QTest::newRow("no arrays") << QByteArray(R"({"res_code":5})") << 1 << 1 << 1;
    // Only the object elements make rows: positions keep {"ticket":5}, orders none, deals
    // {"ticket":6}, giving 2, 1 and 2.
    QTest::newRow("elements that are not objects")
        << QByteArray(R"({"res_code":5,"positions":[1,"x",null,{"ticket":5}],"orders":[[],true],
                          "deals":[{"ticket":6},7]})")
        << 2 << 1 << 2;
    // Every element here is an object, so each becomes a row: 1, 2 and 2 data rows, plus the
    // summaries.
    QTest::newRow("unknown types and states, times of 0 and below") << QByteArray(R"({"res_code":5,
            "positions":[{"ticket":1,"type":"hold","time":0,"time_c":-5}],
            "orders":[{"ticket":2,"type":99,"state":-3,"time":-86400},{"ticket":3,"type":-1,"state":7.5}],
            "deals":[{"ticket":4,"type":9,"time":0,"order":8,"volume":100,"price":2},{"ticket":5,"type":-2}]})")
                                                                    << 2 << 3 << 3;
}

void TestHistoryPanel::badAnswers()
{
    QFETCH(QByteArray, json);
    QFETCH(int, positionRows);
    QFETCH(int, orderRows);
    QFETCH(int, dealRows);
    // A full answer first, so the bad one must replace every row.
    QVERIFY(loadHistory(sampleHistory()));
    QVERIFY(loadHistory(QJsonDocument::fromJson(json).object()));
    QCOMPARE(positions()->rowCount(), positionRows);
    QCOMPARE(orders()->rowCount(), orderRows);
    QCOMPARE(deals()->rowCount(), dealRows);
    for (QTableWidget *table : {positions(), orders(), deals()}) {
        QVERIFY2(missingCell(table).isEmpty(), qPrintable(missingCell(table)));
        // One span only: the summary row's.
        for (int r = 0; r + 1 < table->rowCount(); ++r)
            QCOMPARE(table->columnSpan(r, 0), 1);
    }
    // A single row in each table means the answer held no usable elements, so every summary must
    // show zeros.
    if (positionRows == 1) {
        QCOMPARE(positions()->item(0, 0)->text(),
                 QStringLiteral("Profit: 0.00, Credit: 0.00, Deposit: 0.00, Withdraw: 0.00, Swap: 0.00, "
                                "Commission: 0.00"));
        QCOMPARE(orders()->item(0, 0)->text(), QStringLiteral("Filled: 0, Canceled: 0, Total: 0"));
        QVERIFY(deals()->item(0, 0)->text().endsWith("Balance: 0.00"));
    }
    if (QTest::currentDataTag() == QLatin1String("unknown types and states, times of 0 and below")) {
        // Time 0 and a negative close time both leave their cells empty.
        QCOMPARE(rowTexts(positions(), 0).at(2), QString());
        QCOMPARE(rowTexts(positions(), 0).at(12), QString());
        QCOMPARE(rowTexts(orders(), 0).at(3), QStringLiteral("type 99"));
        QCOMPARE(rowTexts(orders(), 0).at(9), QStringLiteral("state -3"));
        // State 7.5 reads as state 7, so the number is cut to an integer.
        QCOMPARE(rowTexts(orders(), 1).at(9), QStringLiteral("state 7"));
        QVERIFY(orders()->item(0, 0)->icon().isNull());
        QCOMPARE(rowTexts(deals(), 0).mid(2, 5), (QStringList{"", "", "type 9", "", ""}));
    }
}

void TestHistoryPanel::largeAnswerFillsInSlices()
{
    QJsonArray many;
    // 50000 deals. Every third one (i % 3 == 0) has the comment "TP", and each carries a swap of
    // -0.01.
    for (int i = 0; i < 50000; ++i)
        many.append(QJsonObject{{"ticket", i + 1},
                                {"type", i % 2},
                                {"symbol", "EURUSD"},
                                {"time", 1700000000 + i},
                                {"order", i + 7},
                                {"volume", 1000},
                                {"price", 1.1},
                                {"digits", 5},
                                {"comment", i % 3 ? "" : "TP"},
                                {"swap", -0.01}});
    const QJsonObject large{{"res_code", 5}, {"deals", many}};

    // While the answer goes into the tables, the window's timers keep running.
    int ticks = 0;
    // A 5 ms timer counts event-loop turns while the answer is filled in. At least 3 ticks shows
    // that the fill yields to the loop rather than blocking it.
    QTimer beat;
    beat.setInterval(5);
    connect(&beat, &QTimer::timeout, this, [&ticks] { ++ticks; });
    beat.start();
    QSignalSpy loaded(panel(), &HistoryPanel::historyLoaded);
    panel()->historyTableLoad(large);
    // historyTableLoad returns before the rows are in, so isLoaded() is still false right after
    // the call.
    QVERIFY(!panel()->isLoaded());
    QVERIFY(loaded.wait(60000));
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    // 50001 rows = 50000 deals + the summary.
    QCOMPARE(deals()->rowCount(), 50001);
    for (int r : {0, 1, 24999, 49999})
        QCOMPARE(rowTexts(deals(), r), HistoryFormat::dealCells(panel()->history().deals.at(r), kZone));
    // Row 49998 is deal i = 49998, which divides by 3, so its comment is "TP" and it is light blue
    // up to column 10.
    QCOMPARE(deals()->item(49998, 10)->background().color(), QColor(173, 216, 230));
    // -0.01 × 50000 deals gives the summary swap of -500.00.
    QVERIFY(deals()->item(50000, 0)->text().contains(", Swap: -500.00, "));
    QCOMPARE(deals()->columnSpan(50000, 0), 8);

    // A newer answer during a fill replaces it; so does an ended session.
    panel()->historyTableLoad(large);
    QVERIFY(!panel()->isLoaded());
    loaded.clear();
    QVERIFY(loadHistory(sampleHistory()));
    QCOMPARE(deals()->rowCount(), 8);
    QCOMPARE(loaded.count(), 1);
    panel()->historyTableLoad(large);
    // clear() during a fill marks the panel as loaded at once. The next five ticks must bring
    // neither rows nor another historyLoaded.
    panel()->clear();
    QVERIFY(panel()->isLoaded());
    // Nothing more arrives while the event loop goes round a few times.
    const int ticksAfterClear = ticks;
    QTRY_VERIFY(ticks >= ticksAfterClear + 5);
    QCOMPARE(deals()->rowCount(), 0);
    QCOMPARE(loaded.count(), 1);
}

void TestHistoryPanel::switchTables_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("visible");
    QTest::newRow("positions") << 0 << 0;
    QTest::newRow("orders") << 1 << 1;
    QTest::newRow("deals") << 2 << 2;
    // Out-of-range indexes keep the table chosen just before them, orders (1).
    QTest::newRow("3 changes nothing") << 3 << 1;
    QTest::newRow("-1 changes nothing") << -1 << 1;
}

void TestHistoryPanel::switchTables()
{
    QFETCH(int, index);
    QFETCH(int, visible);
    QVERIFY(!positions()->isHidden());
    QVERIFY(orders()->isHidden());
    QVERIFY(deals()->isHidden());
    // Switching to orders first makes an ignored index visible as "orders stays", not as the
    // starting positions table.
    window->historySwitch(1);
    window->historySwitch(index);
    const QList<QTableWidget *> tables{positions(), orders(), deals()};
    for (int i = 0; i < tables.size(); ++i)
        QCOMPARE(tables.at(i)->isHidden(), i != visible);
    QCOMPARE(panel()->visibleIndex(), visible);
}

void TestHistoryPanel::menuEntriesAndCheckedPeriod()
{
    QStringList checked;
    // An entry with an icon counts as ticked. The lambda returns false for any widget that is not
    // a menu and closes the menus once it has read them.
    auto recordChecks = [&checked](QWidget *widget) {
        auto *menu = qobject_cast<QMenu *>(widget);
        if (!menu)
            return false;
        checked.clear();
        for (QAction *action : menu->actions())
            if (!action->icon().isNull())
                checked << action->text();
        closeMenus(menu);
        return true;
    };
    UiScript script;
    script.chooseMenuEntry("Period").onPopup(recordChecks);
    rightClick();
    QTRY_VERIFY(script.finished());
    // Entry 0 of menusSeen() is the top menu, opened by rightClick().
    QCOMPARE(script.menusSeen().value(0), (QStringList{"Positions", "Orders", "Deals", "Period", "Report"}));
    QCOMPARE(checked, QStringList{"Today"});

    QStringList reportEntries;
    UiScript report;
    report.chooseMenuEntry("Report").onPopup([&reportEntries](QWidget *widget) {
        auto *menu = qobject_cast<QMenu *>(widget);
        if (!menu)
            return false;
        reportEntries = UiScript::entryTexts(menu);
        closeMenus(menu);
        return true;
    });
    rightClick();
    QTRY_VERIFY(report.finished());
    QCOMPARE(reportEntries, (QStringList{"HTML (Internet Explorer)", "CSV"}));

    // "Deals" switches the table; the menu of the deals table works the same.
    UiScript switcher;
    switcher.chooseMenuEntry("Deals");
    rightClick();
    QTRY_VERIFY(switcher.finished());
    QTRY_COMPARE(panel()->visibleIndex(), 2);

    UiScript all;
    // "All" is chosen through the menu, then the Period submenu is opened again to see the tick
    // move from "Today" to "All".
    all.chooseMenuEntry("Period").chooseMenuEntry("All");
    rightClick();
    QTRY_VERIFY(all.finished());
    UiScript again;
    again.chooseMenuEntry("Period").onPopup(recordChecks);
    rightClick();
    QTRY_VERIFY(again.finished());
    QCOMPARE(checked, QStringList{"All"});
    QCOMPARE(panel()->historyPeriod(), int(HistoryPanel::All));
}

void TestHistoryPanel::periodRequests()
{
    // Midnights of the server's day (+03:00), whatever the computer's zone.
    const QDate today = HistoryPeriod::serverDate(QDateTime::currentSecsSinceEpoch(), kZone);
    struct Case
    {
        QString entry;
        qint64 from;
        qint64 to;
        int period;
    };
    const QList<Case> cases{{"All", 0, -1, HistoryPanel::All},
                            {"Today", QDateTime(today, QTime(0, 0), kZone).toSecsSinceEpoch(),
                             QDateTime(today.addDays(1), QTime(0, 0), kZone).toSecsSinceEpoch(),
                             HistoryPanel::Today}};
    for (const Case &c : cases) {
        const int before = peer->received().size();
        UiScript script;
        script.chooseMenuEntry("Period").chooseMenuEntry(c.entry);
        rightClick();
        QTRY_VERIFY(script.finished());
        // Exactly one history request must follow each menu choice.
        QTRY_COMPARE_WITH_TIMEOUT(historyRequests(before).size(), 1, 5000);
        const QJsonObject request = historyRequests(before).at(0);
        QCOMPARE(request.value("from").toVariant().toLongLong(), c.from);
        QCOMPARE(request.value("to").toVariant().toLongLong(), c.to);
        QCOMPARE(request.value("login").toVariant().toLongLong(), 1001);
        // QJsonObject sorts its keys, so this exact list proves nothing else travels with the
        // request.
        QCOMPARE(request.keys(), (QStringList{"from", "login", "req_code", "to"}));
        QCOMPARE(panel()->historyPeriod(), c.period);
    }
    // Neither goes through the rate limit: a second "All" at once is sent too.
    const int before = peer->received().size();
    panel()->requestPeriod(HistoryPanel::All);
    QTRY_COMPARE_WITH_TIMEOUT(historyRequests(before).size(), 1, 5000);
}

void TestHistoryPanel::weekAndMonthThroughTheRateLimit()
{
    // Five seconds after any earlier request (the login sends one), "This
    // week" goes out: from the server's Monday to the end of its today.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // Waits five seconds from here; the login's request was sent earlier, so the gap has passed
    // before "This week" is asked for.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentMSecsSinceEpoch() >= start + 5000, 7000);
    const int before = peer->received().size();
    panel()->requestPeriod(HistoryPanel::ThisWeek);
    QCOMPARE(panel()->historyPeriod(), int(HistoryPanel::ThisWeek));
    QTRY_COMPARE_WITH_TIMEOUT(historyRequests(before).size(), 1, 5000);
    const QDate today = HistoryPeriod::serverDate(QDateTime::currentSecsSinceEpoch(), kZone);
    // from is the server's Monday: on a Thursday, dayOfWeek 4, addDays(-3) goes back three days.
    QCOMPARE(historyRequests(before).at(0).value("from").toVariant().toLongLong(),
             QDateTime(today.addDays(1 - today.dayOfWeek()), QTime(0, 0), kZone).toSecsSinceEpoch());
    QCOMPARE(historyRequests(before).at(0).value("to").toVariant().toLongLong(),
             QDateTime(today.addDays(1), QTime(0, 0), kZone).toSecsSinceEpoch());
    QLabel *status = window->form()->historyStatusLabel;
    // The status label stays hidden when a request goes out.
    QVERIFY(status->isHidden());

    // "This month" clicked three times at once is dropped: the tick stays on
    // the week, the tab says why, and the journal says it once.
    const int afterWeek = peer->received().size();
    // Three requests in quick succession. All are dropped, but the journal gets one line and the
    // period keeps the week's tick.
    for (int click = 0; click < 3; ++click)
        panel()->requestPeriod(HistoryPanel::ThisMonth);
    QCOMPARE(panel()->historyPeriod(), int(HistoryPanel::ThisWeek));
    QCOMPARE(log->lines().count("Network|History request rate limited - skipping"), 1);
    QVERIFY(!status->isHidden());
    QCOMPARE(
        status->text(),
        QStringLiteral("Too many history requests: the period was not changed. Try again in a few seconds."));
    expectOnlyAMarkerRequest(afterWeek);
    QVERIFY(status->isHidden());

    // Five seconds on, it goes out: from 30 days ago.
    const qint64 weekSent = QDateTime::currentMSecsSinceEpoch();
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentMSecsSinceEpoch() >= weekSent + 5000, 7000);
    const int beforeMonth = peer->received().size();
    panel()->requestPeriod(HistoryPanel::ThisMonth);
    QTRY_COMPARE_WITH_TIMEOUT(historyRequests(beforeMonth).size(), 1, 5000);
    // The month request starts at midnight on the first day of the server's month, in kZone.
    QCOMPARE(historyRequests(beforeMonth).at(0).value("from").toVariant().toLongLong(),
             QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0), kZone).toSecsSinceEpoch());
    QCOMPARE(panel()->historyPeriod(), int(HistoryPanel::ThisMonth));
}

void TestHistoryPanel::refreshesAskForTheChosenPeriod()
{
    // A change of the positions refreshes the history: the chosen period, not one day.
    panel()->requestPeriod(HistoryPanel::All);
    const int before = peer->received().size();
    // A res_code 4 push of positions with is_last set. The panel follows it with a history request
    // for the period chosen above.
    peer->sendToAll(parse(R"({"res_code": 4, "balance": 1000, "is_last": 1, "array": [
        {"ticket": 41, "symbol": "EURUSD", "type": "buy", "volume": 100, "price": 1.1, "time": 1700020000,
         "digits": 5}]})"));
    // Within the gap after the login's refresh it goes out late, not never.
    QTRY_COMPARE_WITH_TIMEOUT(historyRequests(before).size(), 1, 7000);
    const QJsonObject request = historyRequests(before).at(0);
    QCOMPARE(request.value("from").toVariant().toLongLong(), qint64(0));
    QCOMPARE(request.value("to").toVariant().toLongLong(), qint64(-1));
    QCOMPARE(panel()->historyPeriod(), int(HistoryPanel::All));
}

void TestHistoryPanel::noSessionKeepsThePeriod()
{
    QVERIFY(loadHistory(sampleHistory()));
    // Once the session has ended, a period choice is refused and stays unsent.
    window->disconnectToBroker();
    panel()->requestPeriod(HistoryPanel::All);
    // The period keeps init()'s "Today", and the label says why.
    QCOMPARE(panel()->historyPeriod(), int(HistoryPanel::Today));
    QCOMPARE(window->form()->historyStatusLabel->text(),
             QStringLiteral("Not connected: the period was not changed."));
    QVERIFY(!window->form()->historyStatusLabel->isHidden());
}

void TestHistoryPanel::customDate_data()
{
    QTest::addColumn<QString>("input");
    // true drives the dialog's date edits; false passes the text to requestCustomRange() as if
    // typed.
    QTest::addColumn<bool>("picked"); // in the dialog's calendars, else typed
    QTest::addColumn<QString>("box"); // title|text, empty when a request goes out
    // 30 February is not a date, so parsing fails before any ordering check.
    QTest::newRow("typed 30 February")
        << "2024-02-30 to 2024-03-01" << false
        << "Invalid Date Format|Please enter valid dates in the format YYYY-MM-DD.";
    // The separator must be " to ", with its blanks.
    QTest::newRow("typed without blanks around to")
        << "2024-03-01to2024-03-02" << false
        << "Input Error|Please use the format: YYYY-MM-DD to YYYY-MM-DD.";
    QTest::newRow("end before start")
        << "2024-03-02 to 2024-03-01" << true
        << "Invalid Dates|The start date must be before or equal to the end date.";
    // A single day is valid and sends a request.
    QTest::newRow("a single day") << "2024-03-01 to 2024-03-01" << true << "";
}

void TestHistoryPanel::customDate()
{
    QFETCH(QString, input);
    QFETCH(bool, picked);
    QFETCH(QString, box);
    const int before = peer->received().size();
    const QDate today = HistoryPeriod::serverDate(QDateTime::currentSecsSinceEpoch(), kZone);
    QString dialogSeen, boxSeen;
    UiScript script;
    if (picked) {
        // The dialog is recognised by its object name. The lambda records its title, both start
        // dates and whether both have calendars, then sets the range and accepts.
        script.chooseMenuEntry("Period").chooseMenuEntry("Custom date").onModal([&](QWidget *widget) {
            if (widget->objectName() != QLatin1String("customRangeDialog"))
                return false;
            auto *from = widget->findChild<QDateEdit *>("fromDateEdit");
            auto *to = widget->findChild<QDateEdit *>("toDateEdit");
            // Both start on the server's today, each with its calendar.
            dialogSeen = QStringList{widget->windowTitle(), from->date().toString(Qt::ISODate),
                                     to->date().toString(Qt::ISODate),
                                     from->calendarPopup() && to->calendarPopup() ? "calendars" : "typed"}
                             .join('|');
            // input is split at " to " into the start and end dates.
            from->setDate(QDate::fromString(input.section(" to ", 0, 0), Qt::ISODate));
            to->setDate(QDate::fromString(input.section(" to ", 1, 1), Qt::ISODate));
            static_cast<QDialog *>(widget)->accept();
            return true;
        });
    }
    if (!box.isEmpty()) {
        // Records the box's title and text, and marks any box that is not a warning with only an
        // OK button.
        script.onModal([&](QWidget *widget) {
            auto *message = qobject_cast<QMessageBox *>(widget);
            if (!message)
                return false;
            boxSeen = message->windowTitle() + "|" + message->text();
            if (message->icon() != QMessageBox::Warning || message->standardButtons() != QMessageBox::Ok)
                boxSeen += " (not a warning with only OK)";
            message->button(QMessageBox::Ok)->click();
            return true;
        });
    }
    if (picked) {
        rightClick();
        QTRY_VERIFY(script.finished());
        QCOMPARE(dialogSeen,
                 QStringLiteral("Select Custom Date Range|%1|%1|calendars").arg(today.toString(Qt::ISODate)));
    } else {
        // The typed path calls requestCustomRange() directly; the UiScript then only has the
        // message box to answer.
        panel()->requestCustomRange(input);
        QTRY_VERIFY(script.finished());
    }
    QCOMPARE(boxSeen, box);
    // On an error nothing is sent: the period stays "Today", and the marker "All" must be the only
    // request since before.
    if (!box.isEmpty()) {
        // Nothing is sent, and the period stays.
        QCOMPARE(panel()->historyPeriod(), int(HistoryPanel::Today));
        expectOnlyAMarkerRequest(before);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(historyRequests(before).size(), 1, 5000);
    const QJsonObject request = historyRequests(before).at(0);
    // The end date counts in full: 2024-03-01 to 2024-03-01 asks from that midnight to the next
    // one, 2024-03-02 00:00 in kZone.
    QCOMPARE(request.value("from").toVariant().toLongLong(),
             QDateTime(QDate(2024, 3, 1), QTime(0, 0), kZone).toSecsSinceEpoch());
    QCOMPARE(request.value("to").toVariant().toLongLong(),
             QDateTime(QDate(2024, 3, 2), QTime(0, 0), kZone).toSecsSinceEpoch());
    QCOMPARE(panel()->historyPeriod(), int(HistoryPanel::CustomDate));
    // The journal gives the end date as chosen, not the next midnight that is sent.
    QVERIFY2(log->lines().contains(
                 "History Request|Requested period: Custom date from Fri Mar 1 2024 to Fri Mar 1 2024"),
             qPrintable(log->lines().join('\n')));
}

void TestHistoryPanel::customDateCancelled()
{
    const int before = peer->received().size();
    UiScript script;
    script.chooseMenuEntry("Period").chooseMenuEntry("Custom date").onModal([](QWidget *widget) {
        if (widget->objectName() != QLatin1String("customRangeDialog"))
            return false;
        static_cast<QDialog *>(widget)->reject();
        return true;
    });
    rightClick();
    QTRY_VERIFY(script.finished());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(panel()->historyPeriod(), int(HistoryPanel::Today));
    expectOnlyAMarkerRequest(before);
}

void TestHistoryPanel::htmlReport()
{
    // The account's figures and an open position, as the server pushes them.
    // The client emits from its worker thread: counted on this one, as the window receives it.
    QObject receiver;
    int positionsPushed = 0;
    connect(
        client, &TradeClient::openPositionsReceived, &receiver, [&positionsPushed] { ++positionsPushed; },
        Qt::QueuedConnection);
    // The account figures and one open position, pushed before the history so that the report can
    // include both.
    peer->sendToAll(parse(R"({"res_code": 4, "balance": 1234567.89, "credit": 50, "margin": 120, "is_last": 1,
        "array": [{"ticket": 41, "symbol": "USDJPY", "type": "sell", "volume": 2500, "price": 151.25,
                   "price_c": 151.1, "profit": 24.8, "swap": -1.5, "time": 1700020000, "digits": 3}]})"));
    // Waits until the push has been handled here, so the report is written with these figures.
    QTRY_VERIFY_WITH_TIMEOUT(positionsPushed > 0, 5000);
    QVERIFY(loadHistory(sampleHistory()));

    nextFileName = reportDir.filePath("statement.html");
    UiScript script;
    script.chooseMenuEntry("Report").chooseMenuEntry("HTML (Internet Explorer)");
    rightClick();
    QTRY_VERIFY(script.finished());
    QTRY_COMPARE(opened.size(), 1);
    // The proposed name carries the account number, 1001, and the filter matches the HTML format.
    QCOMPARE(fileDialogs, QStringList{"Save File|ReportHistory-1001.html|HTML Files(*.html)"});
    QCOMPARE(opened.at(0), QUrl::fromLocalFile(nextFileName));
    QVERIFY(log->lines().contains("Report Request|Requested HTML report saved as: " + nextFileName));

    QFile file(nextFileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const Page page = StatementPage::read(bytes);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    const QList<Node> rows = tableRows(page);

    // The server's texts, escaped in the file, read back as sent.
    QVERIFY(!bytes.contains("<script>"));
    QVERIFY(!bytes.contains("<b>pro</b>"));
    QVERIFY(!bytes.contains("<b>GBPUSD</b>"));
    QCOMPARE(rows.at(1).text, "Client Name: " + kHolder);
    QCOMPARE(rows.at(2).text, "Account Number: 1001, " + kGroup);
    QCOMPARE(rows.at(3).text, QStringLiteral("Broker Name: Corvane DERUVUR"));
    QCOMPARE(rows.at(4).text, "Server: " + kServerName);
    // The login answer's currency, in the statement and the account summary.
    QCOMPARE(rows.at(5).text, QStringLiteral("Currency: EUR"));
    // The period the tables show, in the server's days.
    const QString today =
        HistoryPeriod::serverDate(QDateTime::currentSecsSinceEpoch(), kZone).toString("yyyy-MM-dd");
    QCOMPARE(rows.at(6).text, QStringLiteral("Period: %1 to %1").arg(today));
    // The dock's title bar label shows the account summary, with the balance and equity in the
    // login's currency, EUR.
    auto *summary = qobject_cast<QLabel *>(window->form()->toolboxDockWidget->titleBarWidget());
    QVERIFY(summary->text().startsWith(" Balance: 1234567.89 EUR, "));
    QVERIFY(summary->text().contains(", Equity: 1234641.19 EUR, "));

    // Closed positions: the positions table, row by row, its summary row included.
    int row = 9;
    for (int r = 0; r < positions()->rowCount(); ++r, ++row)
        QCOMPARE(rows.at(row).cellTexts(), rowTexts(positions(), r));
    // The last row copied from the table is its summary row.
    QCOMPARE(rows.at(row - 1).cellTexts().at(0), positions()->item(positions()->rowCount() - 1, 0)->text());
    // The row after the positions is a spacer 10 px high.
    QCOMPARE(rows.at(row).child(0).attribute("style"), QStringLiteral("height: 10px;"));

    // Open positions: the position the server reported.
    QCOMPARE(rows.at(row + 1).text, QStringLiteral("Open Positions"));
    // Volume 2500 shows as "0.25", prices use 3 digits, and 1700020000 is 06:46:40 on 2023-11-15
    // at +03:00.
    QCOMPARE(rows.at(row + 3).cellTexts(), (QStringList{"USDJPY", "41", "2023-11-15 06:46:40", "sell", "0.25",
                                                        "151.250", "", "", "0.000", "-1.50", "24.80", ""}));

    // The boxes: the account's balance and equity, the deals' sums.
    const QList<Box> boxes = boxesOf(rows.mid(row + 4));
    QCOMPARE(boxValue(boxes, "Balance"), QStringLiteral("1234567.89"));
    QCOMPARE(boxValue(boxes, "Equity"),
             QStringLiteral("1234641.19")); // + 50 credit + 24.80 profit - 1.50 swap
    QCOMPARE(boxValue(boxes, "Deposit"), QStringLiteral("10000.00"));
    QCOMPARE(boxValue(boxes, "Withdraw"), QStringLiteral("-100.00"));
    QCOMPARE(boxValue(boxes, "Profit"), QStringLiteral("250.40"));
    QCOMPARE(boxValue(boxes, "Loss"), QStringLiteral("0.00"));
    QCOMPARE(boxValue(boxes, "Swap"), QStringLiteral("-0.30"));
    // The same figures the deals summary row shows.
    const QString dealsSummary = deals()->item(deals()->rowCount() - 1, 0)->text();
    // Each box must agree with the figure of the same name in the deals summary row.
    for (const QString &caption : QStringList{"Deposit", "Withdraw", "Swap", "Profit"})
        QVERIFY(dealsSummary.contains(caption + QStringLiteral(": ") + boxValue(boxes, caption)));

    // A negative profit shows under "Loss".
    QJsonObject losing = sampleHistory();
    // A single losing deal replaces the deals; its -42.50 must move from "Profit" to "Loss".
    losing.insert("deals", QJsonArray{QJsonObject{{"ticket", 1}, {"type", 1}, {"profit", -42.5}}});
    QVERIFY(loadHistory(losing));
    // The old file is removed, so the reread below can only see the new report. writeHtmlReport()
    // again takes its name from nextFileName through the hook.
    QVERIFY(QFile::remove(nextFileName));
    panel()->writeHtmlReport();
    // The QFile is still open from the first read, so the first open() fails; after close() it
    // opens the new file.
    QVERIFY(file.open(QIODevice::ReadOnly) || (file.close(), file.open(QIODevice::ReadOnly)));
    const QList<Box> lossBoxes = boxesOf(tableRows(StatementPage::read(file.readAll())));
    QCOMPARE(boxValue(lossBoxes, "Profit"), QStringLiteral("0.00"));
    QCOMPARE(boxValue(lossBoxes, "Loss"), QStringLiteral("-42.50"));
}

void TestHistoryPanel::reportThatCannotBeWritten()
{
    QVERIFY(loadHistory(sampleHistory()));
    // The folder does not exist, so the report cannot be created.
    nextFileName = reportDir.filePath("missing/folder/statement.html");
    QString boxSeen;
    UiScript script;
    script.onModal([&](QWidget *widget) {
        auto *message = qobject_cast<QMessageBox *>(widget);
        if (!message)
            return false;
        // Records the box's icon as a number along with its text.
        boxSeen = QStringLiteral("%1|%2").arg(message->icon()).arg(message->text());
        message->button(QMessageBox::Ok)->click();
        return true;
    });
    panel()->writeHtmlReport();
    QVERIFY(script.finished());
    QVERIFY2(boxSeen.startsWith(
                 QStringLiteral("%1|Could not write %2: ").arg(QMessageBox::Critical).arg(nextFileName)),
             qPrintable(boxSeen));
    // Text must follow the "Could not write <path>: " prefix, so a reason has to be given.
    QVERIFY(boxSeen.size() > QStringLiteral("3|Could not write %1: ").arg(nextFileName).size());
    // On failure nothing is opened, no file is left behind, and no "Report Request" line is
    // logged.
    QVERIFY(opened.isEmpty());
    QVERIFY(!QFile::exists(nextFileName));
    for (const QString &line : log->lines())
        QVERIFY(!line.startsWith("Report Request"));
}

void TestHistoryPanel::reportDialogCancelled()
{
    // An empty name is answered to both dialogs.
    nextFileName.clear();
    panel()->writeHtmlReport();
    panel()->writeCsvReport();
    // Each export still asks for a name once; the empty answer then ends it without opening
    // anything or leaving a modal window.
    QCOMPARE(fileDialogs.size(), 2);
    QVERIFY(opened.isEmpty());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestHistoryPanel::csvOfTheVisibleTable()
{
    QVERIFY(loadHistory(sampleHistory()));
    // The deals table is shown, so the CSV holds the deals.
    window->historySwitch(2);
    nextFileName = reportDir.filePath("deals.csv");
    UiScript script;
    script.chooseMenuEntry("Report").chooseMenuEntry("CSV");
    rightClick();
    QTRY_VERIFY(script.finished());
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(fileDialogs, QStringList{"Save File|ReportHistory-1001.csv|CSV Files(*.csv)"});

    QFile file(nextFileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, which is skipped before parsing.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8, said so for spreadsheets
    const QList<QStringList> records = readCsv(QString::fromUtf8(bytes.mid(3)));
    // The header, then the deals as the table shows them; the summary row stays out.
    QCOMPARE(records.size(), deals()->rowCount());
    QCOMPARE(records.at(0), HistoryFormat::dealHeaders());
    for (int r = 0; r + 1 < deals()->rowCount(); ++r)
        QCOMPARE(records.at(r + 1), rowTexts(deals(), r));
    // Deal 37 is record 7, and its comment in column 10 survives quoting with its comma, quotes
    // and newline.
    QCOMPARE(records.at(7).at(10), QStringLiteral("bonus, \"welcome\"\nsecond line"));
    QVERIFY(log->lines().contains("Report Request|Requested CSV report saved as: " + nextFileName));

    // Every table's export names each column once.
    for (int table : {0, 1, 2}) {
        window->historySwitch(table);
        QStringList header;
        panel()->visibleRows(&header);
        QCOMPARE(header.size(), QSet<QString>(header.begin(), header.end()).size());
    }
    window->historySwitch(0);
    QStringList positionsHeader;
    panel()->visibleRows(&positionsHeader);
    // Columns 7 and 8 of the positions export name the two prices.
    QCOMPARE(positionsHeader.mid(7, 2), (QStringList{"open price", "close price"}));
}

void TestHistoryPanel::endedSessionEmptiesTheTables()
{
    // No answer yet: the statement shows zeros.
    const StatementInput before = panel()->statementInput();
    QVERIFY(!before.history.received);
    for (const Box &box : boxesOf(tableRows(StatementPage::read(StatementReport::html(before)))))
        QVERIFY2(box.caption == "Balance" || box.caption == "Equity" || box.value == "0.00",
                 qPrintable(box.value));

    QVERIFY(loadHistory(sampleHistory()));
    // Ending the session empties all three tables, summary rows included.
    window->disconnectToBroker();
    QTRY_COMPARE_WITH_TIMEOUT(positions()->rowCount(), 0, 5000);
    QCOMPARE(orders()->rowCount(), 0);
    QCOMPARE(deals()->rowCount(), 0);
    // With no rows left, cell 0,0 has no span.
    QCOMPARE(positions()->columnSpan(0, 0), 1);
    const StatementInput after = panel()->statementInput();
    QVERIFY(!after.history.received);
    // After the session ends the balance is 0 too, so all eight boxes must read 0.00.
    QCOMPARE(after.figures.balance, 0.0);
    const QList<Box> boxes = boxesOf(tableRows(StatementPage::read(StatementReport::html(after))));
    QCOMPARE(boxes.size(), 8);
    for (const Box &box : boxes)
        QCOMPARE(box.value, QStringLiteral("0.00"));
}

// Creates the application object that the widgets need, then runs the test slots.
QTEST_MAIN(TestHistoryPanel)
#include "TestHistoryPanel.moc"
