// The order dialog against a scripted trade server: what each form sends,
// how answers are matched and shown, the time-out, the modes and the tick chart.
#include "WebSocketTestPeer.h"
#include "base/Logger.h"
#include "chart/AxisTag.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "net/TradeClient.h"
#include "trade/New_Order.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// The account the client logs in with; nextTradeRequest requires every trade request to carry it,
// then strips it.
const qint64 kLogin = 7001;
// The text the response label holds while a request is out and no answer has come.
const QString kWait = QStringLiteral("Please wait while request sending...");
// The text the label holds once the answer time-out has run out; a late answer after that must not
// replace it.
const QString kNoAnswer = QStringLiteral(
    "No answer from the server. The request may still have been executed: check the Trade tab.");

// Form edits in the order they are made: object name and value. A date-time
// edit takes minutes from now (negative: in the past).
using Edits = QVector<QPair<QString, QVariant>>;

// Parses a JSON literal into an object. Text that does not parse gives an empty object, which then
// fails any comparison with a real request.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Builds a quote for the symbol store and the dialog. The defaults give a lot range of 0.01 to 100
// in steps of 0.01. ms is the tick time in milliseconds, and both second fields are derived from
// it: 1700000000000 gives 1700000000.
TickData tick(const QString &symbol, double bid, double ask, int digits, double minVol = 0.01,
              double maxVol = 100, double stepVol = 0.01, qint64 ms = 1700000000000)
{
    TickData t;
    t.symbol = symbol;
    t.bid = bid;
    t.ask = ask;
    t.digits = digits;
    t.min_vol = minVol;
    t.max_vol = maxVol;
    t.step_vol = stepVol;
    t.tm_ms = ms;
    t.timestamp = ms / 1000;
    t.server_time = ms / 1000;
    return t;
}

// Log lines as "title|message". The connection logs on its worker thread, so
// the lines are collected through a queued call on this one.
class LogLines : public QObject
{
public:
    // The receiver context is this object, so Qt queues each call to this thread. Lines appear
    // only while the test spins the event loop, which is why checks on them use QTRY or follow a
    // wait.
    LogLines()
    {
        connect(logger(), &Logger::logMessage, this,
                [this](const QDateTime &, const QString &title, const QString &message) {
                    lines << title + '|' + message;
                });
    }
    QStringList lines;
};

// Counts the connection's trade results on this thread, after the dialog has had each.
class ResultCounter : public QObject
{
public:
    explicit ResultCounter(TradeClient *client)
    {
        // count is read with QTRY; reaching a number means that many results have passed the
        // dialog, unrelated ones included.
        connect(client, &TradeClient::tradeResponseReceived, this, [this] { ++count; });
    }
    int count = 0;
};

} // namespace

// Lets Edits be a QTest data column and travel inside a QVariant.
Q_DECLARE_METATYPE(Edits)

class TestOrderDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void requestBodies_data();
    void requestBodies();
    void closingSuccessRefreshesPositions();
    void answerTexts_data();
    void answerTexts();
    void badStatusIsAFailureShowingTheMessage_data();
    void badStatusIsAFailureShowingTheMessage();
    void serverTextShowsAsText();
    void tradeMarkerOnlyOnSuccess();
    void unrelatedResultsAreLeftAlone();
    void timeOutThenLateAnswer();
    void closedByTheFrameWhileWaiting_data();
    void closedByTheFrameWhileWaiting();
    void closeAnswerNamingAnotherTicket();
    void formRefusalsKeepTheForm_data();
    void formRefusalsKeepTheForm();
    void newPendingOrderStartsAtTheMarket();
    void enterPressesPlaceNeverBuy();
    void notConnectedSaysSoAtOnce_data();
    void notConnectedSaysSoAtOnce();
    void modes_data();
    void modes();
    void missingTicketShowsAMessage_data();
    void missingTicketShowsAMessage();
    void closeByWithoutOppositeCannotBePlaced();
    void symbolWithoutUsableTick_data();
    void symbolWithoutUsableTick();
    void livePricesOnTheButtons();
    void tickChartFollowsEverySymbol();
    void expirationAndStopLimitSwitches();

private:
    // These look up widgets by object name anywhere under the dialog; a wrong name gives a null
    // pointer.
    QLabel *label(const char *name) { return m_dialog->findChild<QLabel *>(name); }
    QPushButton *button(const char *name) { return m_dialog->findChild<QPushButton *>(name); }
    QDoubleSpinBox *spin(const char *name) { return m_dialog->findChild<QDoubleSpinBox *>(name); }
    QComboBox *combo(const char *name) { return m_dialog->findChild<QComboBox *>(name); }
    void applyEdits(const Edits &edits);
    // The next trade request (code 4) that reaches the server, without its "login";
    // the refreshes that follow closing answers are passed over unless asked for.
    QJsonObject nextTradeRequest(int timeoutMs = 5000, bool withRefresh = false);
    // Opens the dialog as the window does.
    void open(const QString &symbol, int mode, int ticket);
    // A real mouse event, so a disabled button ignores it.
    void press(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    QTemporaryDir m_workDir;
    WebSocketTestPeer *m_peer = nullptr;
    TradeClient *m_client = nullptr;
    SymbolDataStorage *m_symbols = nullptr;
    PositionDataStore *m_positions = nullptr;
    New_Order *m_dialog = nullptr;
    // How far into the peer's received list requests have been examined. init sets it to the
    // list's size, so requests from earlier tests are never matched.
    int m_seen = 0;
    // When false, the server stays silent on trade requests, for the time-out tests and for
    // answers the test sends itself.
    bool m_answer = true;
    // Replaces the standard success answer when set.
    std::function<QList<QJsonObject>(const QJsonObject &)> m_reply;
};

// Runs once: the peer and the logged-in connection live across all tests, while init rebuilds the
// stores and the dialog for each test.
void TestOrderDialog::initTestCase()
{
    // The C locale makes the dialog format and parse numbers with a dot.
    QLocale::setDefault(QLocale::c());
    // Standard locations point at test folders instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    QDir::setCurrent(m_workDir.path()); // the log folder

    m_peer = new WebSocketTestPeer(this);
    const auto login = WebSocketTestPeer::loginHandler(true);
    // Every trade request gets a success that echoes it, unless a test says otherwise.
    const QMap<qint64, QString> ticketSymbols{{101, "EURUSD"}, {102, "EURUSD"}, {103, "EURUSD"},
                                              {104, "GBPUSD"}, {105, "EURCHF"}, {201, "EURUSD"},
                                              {202, "EURUSD"}, {203, "EURCHF"}, {204, "EURUSD"}};
    // The captured login handler and ticket map are copies, but m_answer and m_reply are read
    // through this on each call, so a test's changes take effect at once.
    m_peer->setHandler([=](const QJsonObject &request) -> QList<QJsonObject> {
        const int code = request.value("req_code").toInt();
        if (code == 1)
            return login(request);
        // Refreshes (type 5) get no answer, and neither does any trade request in silent mode;
        // codes other than login and trade are ignored too.
        if (code != 4 || request.value("type").toInt() == 5 || !m_answer)
            return {};
        if (m_reply)
            return m_reply(request);
        // JSON numbers arrive as doubles, and the variant gives back the integer ticket. A request
        // without order_id, such as a new order, reads 0 and is answered as ticket 900.
        const qint64 ticket = request.value("order_id").toVariant().toLongLong();
        // The answer echoes the request's type and order type. A request that names only a ticket,
        // as a close does, gets its symbol from ticketSymbols, so the answer still names that
        // ticket's symbol.
        return {QJsonObject{{"res_code", 7},
                            {"status", 10009},
                            {"msg", "Request done"},
                            {"fail_reason", ""},
                            {"type", request.value("type")},
                            {"order", ticket ? ticket : 900},
                            {"symbol", request.contains("symbol") ? request.value("symbol").toString()
                                                                  : ticketSymbols.value(ticket)},
                            {"order_type", request.value("order_type").toInt()},
                            {"price", 1.1},
                            {"server_time", 1700000100}}};
    });
    m_client = new TradeClient;
    m_client->connectToServer(m_peer->url(), kLogin, "secret", "Test Server");
    // Fails the whole run if the client is not logged in within ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(m_client->isLoggedIn(), 10000);
}

void TestOrderDialog::cleanupTestCase()
{
    // The connection is shut down before it is deleted; the peer is this object's child and goes
    // with it.
    m_client->shutdown();
    delete m_client;
}

// Each test starts from the same stores, a new dialog and a server that answers with the default
// success.
void TestOrderDialog::init()
{
    m_answer = true;
    m_reply = nullptr;
    // Requests sent before this test are skipped, including ones that earlier tests never
    // examined.
    m_seen = m_peer->received().size();

    m_symbols = new SymbolDataStorage(this);
    // Four listed symbols; NOTICK gets no tick below, for the tests of a symbol without prices.
    m_symbols->onSymbolList(json(R"({"array":[
        {"symbol":"EURUSD","digits":5},{"symbol":"GBPUSD","digits":5},{"symbol":"USDJPY","digits":3},
        {"symbol":"NOTICK","digits":2}]})"));
    // USDJPY has three digits and a lot range of 0.1 to 50 in steps of 0.1; EURUSD and GBPUSD take
    // the 0.01 to 100 defaults.
    m_symbols->onUpdatedTicks({tick("EURUSD", 1.10000, 1.10012, 5), tick("GBPUSD", 1.25000, 1.25020, 5),
                               tick("USDJPY", 150.100, 150.120, 3, 0.1, 50, 0.1)});
    m_positions = new PositionDataStore(this);
    // Volumes are in units, 10000 to a lot. 101 is a 0.5-lot EURUSD buy with stops, and 102 and
    // 103 are EURUSD sells, its only opposites for close-by. 104 is a GBPUSD buy with no opposite,
    // 105 is on EURCHF, a symbol the list lacks, and 106 has a negative volume.
    m_positions->setOpenPositions(QJsonDocument::fromJson(R"([
        {"ticket":101,"symbol":"EURUSD","type":"buy","volume":5000,"price_o":1.09,"sl":1.05,"tp":1.2,"digits":5},
        {"ticket":102,"symbol":"EURUSD","type":"sell","volume":3000,"price_o":1.095,"digits":5},
        {"ticket":103,"symbol":"EURUSD","type":"sell","volume":2000,"price_o":1.096,"digits":5},
        {"ticket":104,"symbol":"GBPUSD","type":"buy","volume":1000,"price_o":1.24,"digits":5},
        {"ticket":105,"symbol":"EURCHF","type":"buy","volume":700,"price_o":0.94321,"sl":0.93012,"digits":5},
        {"ticket":106,"symbol":"GBPUSD","type":"buy","volume":-700,"price_o":1.25,"digits":5}])")
                                      .array());
    // 201 and 204 are EURUSD buy limits with stops, and 202 is a stop limit with its stop price.
    // 203 is on EURCHF, 205 carries t_time 1 (Today), and 207 has a negative price.
    QJsonArray orders = QJsonDocument::fromJson(R"([
        {"ticket":201,"symbol":"EURUSD","type":2,"volume":2000,"price":1.05,"sl":1.0,"tp":1.15,"digits":5},
        {"ticket":202,"symbol":"EURUSD","type":6,"volume":1000,"price":1.12,"s_price":1.115,"sl":1.1,
         "tp":1.14,"digits":5},
        {"ticket":203,"symbol":"EURCHF","type":3,"volume":1500,"price":0.95123,"sl":0.96234,"tp":0.94012,"digits":5},
        {"ticket":204,"symbol":"EURUSD","type":2,"volume":1000,"price":1.05123,"sl":1.04567,"tp":1.15789,
         "digits":5},
        {"ticket":205,"symbol":"EURUSD","type":2,"volume":1000,"price":1.05,"digits":5,"t_time":1,
         "exp_time":0},
        {"ticket":207,"symbol":"EURUSD","type":2,"volume":1000,"price":-1.05,"digits":5}])")
                            .array();
    // An order good for three more hours, by the server's own expiration.
    orders.append(QJsonObject{{"ticket", 206}, {"symbol", "EURUSD"}, {"type", 4}, {"volume", 1000},
                              {"price", 1.12}, {"digits", 5}, {"t_time", 2},
                              {"exp_time", QDateTime::currentSecsSinceEpoch() + 3 * 3600}});
    // 206's expiry is taken from the real clock, so that when it is re-sent unchanged it comes out
    // as exp_mins 180 in the rows that modify it.
    m_positions->setPendingOrders(orders);

    // The dialog sends through the shared connection and reads symbols, ticks, positions and
    // orders from the two stores.
    m_dialog = new New_Order(m_client);
    m_dialog->setStores(m_symbols, m_positions);
    m_dialog->setSymbolList(m_symbols->allSymbols());
}

void TestOrderDialog::cleanup()
{
    // The dialog goes first, before the stores it reads from; notConnectedSaysSoAtOnce may already
    // have deleted it and left a null pointer.
    delete m_dialog;
    m_dialog = nullptr;
    delete m_positions;
    delete m_symbols;
}

// Waiting for exposure makes isVisible() checks and mouse clicks act on a window that is really
// shown.
void TestOrderDialog::open(const QString &symbol, int mode, int ticket)
{
    m_dialog->setCurrentSymbol(symbol);
    m_dialog->setMode(mode, ticket);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
}

// Applies each edit by the widget's type, in the given order. A later edit may act on a field that
// an earlier one turns on, such as the price once the order type switches to pending.
void TestOrderDialog::applyEdits(const Edits &edits)
{
    for (const auto &edit : edits) {
        QWidget *widget = m_dialog->findChild<QWidget *>(edit.first);
        QVERIFY2(widget, qPrintable(edit.first));
        if (auto *box = qobject_cast<QDoubleSpinBox *>(widget))
            box->setValue(edit.second.toDouble());
        else if (auto *comboBox = qobject_cast<QComboBox *>(widget))
            comboBox->setCurrentIndex(edit.second.toInt());
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            line->setText(edit.second.toString());
        else if (auto *dateTime = qobject_cast<QDateTimeEdit *>(widget)) {
            // The box reads in the server's time zone.
            const QDateTime there = QDateTime::currentDateTimeUtc()
                                        .toTimeZone(m_dialog->expiryZone())
                                        .addSecs(edit.second.toInt() * 60 + 30);
            // Only the date and time fields are kept, so the box shows the server zone's wall
            // clock. The extra 30 seconds keep the offset from slipping under the whole minutes
            // asked for while the test runs.
            dateTime->setDateTime(QDateTime(there.date(), there.time()));
        }
        else
            QFAIL(qPrintable(edit.first));
    }
}

// Polls the peer every 10 ms until timeoutMs has passed. Every request scanned is consumed,
// matching or not, so a skipped refresh is lost to later calls unless withRefresh was set when it
// was scanned. A time-out gives an empty object, which tests compare against to show that nothing
// was sent.
QJsonObject TestOrderDialog::nextTradeRequest(int timeoutMs, bool withRefresh)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const auto received = m_peer->received();
        for (; m_seen < received.size(); ++m_seen) {
            QJsonObject object = received.at(m_seen).object;
            const bool refresh = object.value("type").toInt() == 5;
            if (object.value("req_code").toInt() == 4 && (withRefresh || !refresh)) {
                // The return skips the loop's own increment, so the matched request is stepped
                // past here.
                ++m_seen;
                // The connection adds the account; the dialog's own part is the rest.
                if (object.value("login").toVariant().toLongLong() != kLogin)
                    return QJsonObject{{"wrong login", object.value("login")}};
                object.remove("login");
                return object;
            }
        }
        QTest::qWait(10);
    }
    return QJsonObject();
}

// ---- what is sent ----

void TestOrderDialog::requestBodies_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ticket");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("logLine");

    // The log line, as title|message, that the dialog writes for modify, delete and close
    // requests.
    const QString order = "Order Request|Pending/Modify Order Request: Symbol: EURUSD";
    const QString none; // new pending orders are not logged by the dialog
    // Volumes go out as lots times 10000, so 0.57 becomes 5700. An instant buy carries the ask,
    // 1.10012, and an instant sell carries the bid.
    QTest::newRow("instant buy 0.57 lots at the ask, no stops")
        << "EURUSD" << 0 << 0 << Edits{{"volumeSpinBox", 0.57}} << "buyButton"
        << QByteArray(
               R"({"req_code":4,"type":0,"order_type":0,"volume":5700,"symbol":"EURUSD","price":1.10012})")
        << "Buy Order|Buy Order: Symbol: EURUSD, Volume: 0.57";
    QTest::newRow("instant sell 1.13 lots at the bid with stops")
        << "GBPUSD" << 0 << 0
        << Edits{{"volumeSpinBox", 1.13}, {"stopLossSpinBox", 1.26}, {"takeprofitSpinBox", 1.24}}
        << "sellButton"
        << QByteArray(R"({"req_code":4,"type":0,"order_type":1,"volume":11300,"symbol":"GBPUSD","price":1.25,
                          "sl":1.26,"tp":1.24})")
        << "Sell Order|Sell Order: Symbol: GBPUSD, Volume: 1.13";
    QTest::newRow("instant buy ignores a price left in the hidden field")
        << "EURUSD" << 0 << 0 << Edits{{"priceSpinBox", 1.3}} << "buyButton"
        << QByteArray(
               R"({"req_code":4,"type":0,"order_type":0,"volume":1000,"symbol":"EURUSD","price":1.10012})")
        << "Buy Order|Buy Order: Symbol: EURUSD, Volume: 0.1";
    // The zero-width space and the tab are dropped and the ends trimmed, leaving "newsplay".
    QTest::newRow("a new order's comment goes with it, printable and trimmed")
        << "EURUSD" << 0 << 0 << Edits{{"commentEdit", QString::fromUtf8("  news\u200b\tplay  ")}} << "buyButton"
        << QByteArray(R"({"req_code":4,"type":0,"order_type":0,"volume":1000,"symbol":"EURUSD","price":1.10012,
                          "comment":"newsplay"})")
        << "Buy Order|Buy Order: Symbol: EURUSD, Volume: 0.1";
    // 40 characters go in and 31 come out.
    QTest::newRow("a pending order's comment is cut at 31 characters")
        << "EURUSD" << 0 << 0
        << Edits{{"orederTypeComboBox", 1}, {"priceSpinBox", 1.095}, {"commentEdit", QString(40, 'x')}}
        << "placeButton"
        << QByteArray(R"({"req_code":4,"type":0,"order_id":0,"order_type":2,"price":1.095,"sl":0,"tp":0,
                          "volume":1000,"symbol":"EURUSD","t_time":0,"comment":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"})")
        << none;
    // A pending order sends order_id 0, sl and tp even when empty, and t_time 0 by default. Index
    // 0 of the pending type box is order type 2.
    QTest::newRow("pending buy limit without stops sends them as 0")
        << "EURUSD" << 0 << 0
        << Edits{{"orederTypeComboBox", 1},
                 {"pendingOrderTypeBox", 0},
                 {"volumeSpinBox", 0.2},
                 {"priceSpinBox", 1.095}}
        << "placeButton"
        << QByteArray(R"({"req_code":4,"type":0,"order_id":0,"order_type":2,"price":1.095,"sl":0,"tp":0,
                          "volume":2000,"symbol":"EURUSD","t_time":0})")
        << none;
    QTest::newRow("pending buy limit with stops")
        << "EURUSD" << 0 << 0
        << Edits{{"orederTypeComboBox", 1},
                 {"pendingOrderTypeBox", 0},
                 {"priceSpinBox", 1.095},
                 {"stopLossSpinBox", 1.09},
                 {"takeprofitSpinBox", 1.11}}
        << "placeButton"
        << QByteArray(R"({"req_code":4,"type":0,"order_id":0,"order_type":2,"price":1.095,"sl":1.09,"tp":1.11,
                          "volume":1000,"symbol":"EURUSD","t_time":0})")
        << none;
    // Index 5 is order type 7. On a new order only the stop-limit types, indexes 4 and 5, carry
    // s_price.
    QTest::newRow("sell stop limit sends its stop price")
        << "EURUSD" << 0 << 0
        << Edits{{"orederTypeComboBox", 1},
                 {"pendingOrderTypeBox", 5},
                 {"priceSpinBox", 1.092},
                 {"stopLimitPriceSpinBox", 1.094}}
        << "placeButton"
        << QByteArray(R"({"req_code":4,"type":0,"order_id":0,"order_type":7,"price":1.092,"s_price":1.094,
                          "sl":0,"tp":0,"volume":1000,"symbol":"EURUSD","t_time":0})")
        << none;
    QTest::newRow("buy stop leaves the disabled stop price out")
        << "EURUSD" << 0 << 0
        << Edits{{"orederTypeComboBox", 1},
                 {"pendingOrderTypeBox", 2},
                 {"priceSpinBox", 1.11},
                 {"stopLimitPriceSpinBox", 1.105}}
        << "placeButton"
        << QByteArray(R"({"req_code":4,"type":0,"order_id":0,"order_type":4,"price":1.11,"sl":0,"tp":0,
                          "volume":1000,"symbol":"EURUSD","t_time":0})")
        << none;
    // expTypeBox 2 sends t_time 2 with exp_mins, the minutes until the chosen time; index 1 sends
    // t_time 1 alone.
    QTest::newRow("specified expiry 90 minutes ahead")
        << "EURUSD" << 0 << 0
        << Edits{{"orederTypeComboBox", 1},
                 {"priceSpinBox", 1.095},
                 {"expTypeBox", 2},
                 {"expDateTimeEdit", 90}}
        << "placeButton"
        << QByteArray(R"({"req_code":4,"type":0,"order_id":0,"order_type":2,"price":1.095,"sl":0,"tp":0,
                          "volume":1000,"symbol":"EURUSD","t_time":2,"exp_mins":90})")
        << none;
    QTest::newRow("expiry today sends its type only")
        << "EURUSD" << 0 << 0 << Edits{{"orederTypeComboBox", 1}, {"priceSpinBox", 1.095}, {"expTypeBox", 1}}
        << "placeButton"
        << QByteArray(R"({"req_code":4,"type":0,"order_id":0,"order_type":2,"price":1.095,"sl":0,"tp":0,
                          "volume":1000,"symbol":"EURUSD","t_time":1})")
        << none;
    // A modify (type 1) carries s_price even for a buy limit, 0 here, and keeps the stored tp of
    // 1.15 that was not edited.
    QTest::newRow("modify a buy limit: the stop price goes too")
        << "EURUSD" << 1 << 201 << Edits{{"priceSpinBox", 1.06}, {"stopLossSpinBox", 1.02}} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":1,"order_id":201,"order_type":2,"price":1.06,"s_price":0,
                          "sl":1.02,"tp":1.15,"volume":2000,"symbol":"EURUSD","t_time":0})")
        << order;
    // A delete (type 3) sends the order's stored fields and no s_price, even for a stop limit.
    QTest::newRow("delete a stop limit: no stop price")
        << "EURUSD" << 3 << 202 << Edits{} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":3,"order_id":202,"order_type":6,"price":1.12,"sl":1.1,"tp":1.14,
                          "volume":1000,"symbol":"EURUSD","t_time":0})")
        << order;
    // The combo shows a 3-digit symbol: the ticket's own symbol and decimals still go out.
    QTest::newRow("modify an order after a 3-digit symbol keeps its 5 decimals")
        << "USDJPY" << 1 << 204 << Edits{} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":1,"order_id":204,"order_type":2,"price":1.05123,"s_price":0,
                          "sl":1.04567,"tp":1.15789,"volume":1000,"symbol":"EURUSD","t_time":0})")
        << order;
    // EURCHF is missing from the symbol list, yet both the request and the log line name it, taken
    // from the order itself.
    QTest::newRow("delete an order whose symbol the list lacks")
        << "USDJPY" << 3 << 203 << Edits{} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":3,"order_id":203,"order_type":3,"price":0.95123,"sl":0.96234,
                          "tp":0.94012,"volume":1500,"symbol":"EURCHF","t_time":0})")
        << "Order Request|Pending/Modify Order Request: Symbol: EURCHF";
    // The order's own expiration goes out again unless the trader changed it.
    QTest::newRow("re-pricing a Today order keeps Today")
        << "EURUSD" << 1 << 205 << Edits{{"priceSpinBox", 1.04}} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":1,"order_id":205,"order_type":2,"price":1.04,"s_price":0,
                          "sl":0,"tp":0,"volume":1000,"symbol":"EURUSD","t_time":1})")
        << order;
    // 206 was stored with its expiry three hours ahead, so re-sending it unchanged gives exp_mins
    // 180.
    QTest::newRow("re-pricing keeps the order's own expiry time")
        << "EURUSD" << 1 << 206 << Edits{{"priceSpinBox", 1.13}} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":1,"order_id":206,"order_type":4,"price":1.13,"s_price":0,
                          "sl":0,"tp":0,"volume":1000,"symbol":"EURUSD","t_time":2,"exp_mins":180})")
        << order;
    // Index 0 of expTypeBox is t_time 0: the stored expiry is dropped and no exp_mins is sent.
    QTest::newRow("an expiry the trader changed goes out as changed")
        << "EURUSD" << 1 << 206 << Edits{{"expTypeBox", 0}} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":1,"order_id":206,"order_type":4,"price":1.12,"s_price":0,
                          "sl":0,"tp":0,"volume":1000,"symbol":"EURUSD","t_time":0})")
        << order;
    // A close sends only the ticket; its symbol appears only in the log line.
    QTest::newRow("close a position whose symbol the list lacks")
        << "USDJPY" << 4 << 105 << Edits{} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":4,"order_id":105})")
        << "Order Request|Pending/Modify Order Request: Symbol: EURCHF";
    QTest::newRow("close a position") << "EURUSD" << 4 << 101 << Edits{} << "placeButton"
                                      << QByteArray(R"({"req_code":4,"type":4,"order_id":101})") << order;
    // 0.2 lots of the 0.5-lot position go out as 2000 units.
    QTest::newRow("close part of a position: the part's volume goes")
        << "EURUSD" << 4 << 101 << Edits{{"volumeSpinBox", 0.2}} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":4,"order_id":101,"volume":2000})") << order;
    // 3.0 lots is more than the 0.5-lot position holds, so the box stays at 0.5, a whole close,
    // and no volume field is sent.
    QTest::newRow("close more than the position: the box stops at the whole")
        << "EURUSD" << 4 << 101 << Edits{{"volumeSpinBox", 3.0}} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":4,"order_id":101})") << order;
    // Index 1 of the opposite list is 103; position_id repeats the ticket.
    QTest::newRow("close by the chosen opposite position")
        << "EURUSD" << 10 << 101 << Edits{{"cmbOppositePositions", 1}} << "placeButton"
        << QByteArray(R"({"req_code":4,"type":10,"order_id":101,"position_id":101,"position_by_id":103})")
        << order;
    QTest::newRow("modify a position's stops")
        << "EURUSD" << 2 << 101 << Edits{{"stopLossSpinBox", 1.07}, {"takeprofitSpinBox", 1.13}}
        << "placeButton" << QByteArray(R"({"req_code":4,"type":2,"order_id":101,"sl":1.07,"tp":1.13})")
        << order;
    // 0 clears a stop and is sent as 0.
    QTest::newRow("modify a position removing both stops")
        << "EURUSD" << 2 << 101 << Edits{{"stopLossSpinBox", 0.0}, {"takeprofitSpinBox", 0.0}}
        << "placeButton" << QByteArray(R"({"req_code":4,"type":2,"order_id":101,"sl":0,"tp":0})") << order;
}

// One cycle: open, edit and press; check the pending state; compare the sent JSON and the log;
// then wait for the answer and close with OK.
void TestOrderDialog::requestBodies()
{
    QFETCH(QString, symbol);
    QFETCH(int, mode);
    QFETCH(int, ticket);
    QFETCH(Edits, edits);
    QFETCH(QString, pressed);
    QFETCH(QByteArray, expected);
    QFETCH(QString, logLine);

    open(symbol, mode, ticket);
    applyEdits(edits);
    // Created after the edits, so it collects only the lines the press causes.
    LogLines log;
    QVERIFY(button(qPrintable(pressed))->isVisible());
    press(qPrintable(pressed));

    // While the request is out the sending buttons are gone and the wait text shows.
    QVERIFY(m_dialog->isRequestPending());
    QCOMPARE(label("responseLabel")->text(), kWait);
    QVERIFY(label("responseLabel")->isVisible());
    QVERIFY(!label("rateLabel")->isVisible());
    QVERIFY(!button("buyButton")->isVisible() && !button("sellButton")->isVisible());

    const QJsonObject sent = nextTradeRequest();
    const QJsonObject wanted = QJsonDocument::fromJson(expected).object();
    QVERIFY2(!wanted.isEmpty(), "bad expected JSON");
    // Both sides are serialized compactly. QJsonObject keeps its keys sorted, so the key order in
    // the rows does not matter, and a mismatch prints both texts.
    QCOMPARE(QJsonDocument(sent).toJson(QJsonDocument::Compact),
             QJsonDocument(wanted).toJson(QJsonDocument::Compact));
    const QStringList lines = log.lines;
    // With no expected line, neither the order-request line nor a "... Order" title may appear.
    if (logLine.isEmpty()) {
        for (const QString &line : lines)
            QVERIFY2(!line.startsWith("Order Request") && !line.contains(" Order|"), qPrintable(line));
    } else {
        QVERIFY2(lines.contains(logLine), qPrintable(lines.join('\n')));
    }

    // The answer (a fill names its ticket and price), then OK closes the dialog and ends the cycle.
    QTRY_VERIFY_WITH_TIMEOUT(label("responseLabel")->text().startsWith(QStringLiteral("Request done")), 5000);
    QCOMPARE(button("placeButton")->text(), QStringLiteral("OK"));
    QVERIFY(button("placeButton")->isVisible());
    press("placeButton");
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!m_dialog->isRequestPending());
    // OK after a success closes the dialog as accepted; after a refusal it keeps the dialog open,
    // as answerTexts checks.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
}

void TestOrderDialog::closingSuccessRefreshesPositions()
{
    open("EURUSD", 4, 101);
    press("placeButton");
    QCOMPARE(nextTradeRequest(), json(R"({"req_code":4,"type":4,"order_id":101})"));
    // The client asks for a refresh (type 5) after the success, and it is seen only because
    // withRefresh lets it through.
    QCOMPARE(nextTradeRequest(5000, true), json(R"({"req_code":4,"type":5})"));

    // A refused close asks for nothing.
    press("placeButton");
    // Set after OK has ended the first cycle, so only the second close is refused, with status
    // 10018.
    m_reply = [](const QJsonObject &) {
        return QList<QJsonObject>{json(R"({"res_code":7,"status":10018,"msg":"closed","type":4,"order":101,
                                           "symbol":"EURUSD"})")};
    };
    open("EURUSD", 4, 101);
    press("placeButton");
    QCOMPARE(nextTradeRequest().value("type").toInt(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(label("responseLabel")->text(), QStringLiteral("Market is closed for EURUSD."),
                              5000);
    // 300 ms pass with no refresh after the refusal.
    QCOMPARE(nextTradeRequest(300, true), QJsonObject());
}

// ---- answers ----

void TestOrderDialog::answerTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("withSymbol");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");

    // With the symbol present, 10018, 10020, 10021 and 10035 get texts that name it; without it
    // they fall back to msg. 10019 reads the same either way.
    QTest::newRow("10018 names the symbol") << 10018 << true << ""
                                            << "Market is closed for EURUSD.";
    QTest::newRow("10018 without a symbol shows msg") << 10018 << false << ""
                                                      << "Server says no";
    QTest::newRow("10019") << 10019 << true << ""
                           << "Not enough money to execute this trade.";
    QTest::newRow("10019 without a symbol") << 10019 << false << ""
                                            << "Not enough money to execute this trade.";
    QTest::newRow("10020") << 10020 << true << ""
                           << "Price has changed for EURUSD. Please try again.";
    QTest::newRow("10020 without a symbol") << 10020 << false << ""
                                            << "Server says no";
    QTest::newRow("10021") << 10021 << true << ""
                           << "No price available for EURUSD.";
    QTest::newRow("10021 without a symbol") << 10021 << false << ""
                                            << "Server says no";
    QTest::newRow("10035") << 10035 << true << ""
                           << "Invalid order type for EURUSD. Please check your order parameters.";
    QTest::newRow("10035 without a symbol") << 10035 << false << ""
                                            << "Server says no";
    // Other statuses show msg, then " - " and fail_reason when that is not empty; 10017 is the
    // exception, showing msg alone.
    QTest::newRow("other status joins msg and reason")
        << 10042 << true << "Sell orders disabled by group settings"
        << "Server says no - Sell orders disabled by group settings";
    QTest::newRow("other status without a reason shows msg") << 10014 << true << ""
                                                             << "Server says no";
    QTest::newRow("10017 shows msg, not the reason") << 10017 << true << "why"
                                                     << "Server says no";
}

void TestOrderDialog::answerTexts()
{
    QFETCH(int, status);
    QFETCH(bool, withSymbol);
    QFETCH(QString, reason);

    // A close is a request on a ticket, so an answer naming no symbol still belongs to it.
    m_reply = [&](const QJsonObject &) {
        // status, withSymbol and reason are captured by reference; the handler runs while this
        // test is still waiting, so these locals are alive.
        QJsonObject result{{"res_code", 7},         {"status", status}, {"msg", "Server says no"},
                           {"fail_reason", reason}, {"type", 4},        {"order", 101}};
        if (withSymbol)
            result.insert("symbol", "EURUSD");
        return QList<QJsonObject>{result};
    };
    // No tradeExecuted marker may come from any refusal.
    QSignalSpy marker(m_dialog, &New_Order::tradeExecuted);
    open("EURUSD", 4, 101);
    press("placeButton");
    QTRY_VERIFY_WITH_TIMEOUT(label("responseLabel")->text() != kWait, 5000);
    QTEST(label("responseLabel")->text(), "shown");
    QCOMPARE(button("placeButton")->text(), QStringLiteral("OK"));
    // After a refusal the request counts as pending until OK is pressed.
    QVERIFY(m_dialog->isRequestPending());
    QCOMPARE(marker.count(), 0);
    // After a refusal OK gives the form back, ready to try again.
    press("placeButton");
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!m_dialog->isRequestPending());
    // The place button gets the mode's own caption back.
    QCOMPARE(button("placeButton")->text(), QStringLiteral("Close Position #101"));
    QVERIFY(!label("responseLabel")->isVisible());
}

void TestOrderDialog::badStatusIsAFailureShowingTheMessage_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("shown");
    // A status that is missing, given as text or fractional does not count as the success status.
    // Each such answer is refused and shows msg, with fail_reason joined on when present.
    QTest::newRow("no status")
        << QByteArray(R"({"res_code":7,"msg":"Half an answer","type":0,"symbol":"EURUSD","order_type":0,
                          "price":1.1})")
        << "Half an answer";
    QTest::newRow("status as text")
        << QByteArray(R"({"res_code":7,"status":"10009","msg":"Done?","fail_reason":"text status","type":0,
                          "symbol":"EURUSD","order_type":0,"price":1.1})")
        << "Done? - text status";
    QTest::newRow("fractional status")
        << QByteArray(R"({"res_code":7,"status":10009.4,"msg":"Done?","fail_reason":"fraction","type":0,
                          "symbol":"EURUSD","order_type":0,"price":1.1})")
        << "Done? - fraction";
}

void TestOrderDialog::badStatusIsAFailureShowingTheMessage()
{
    QFETCH(QByteArray, result);
    // The row's bytes are parsed on each call; result is captured by reference and stays alive
    // until the test ends.
    m_reply = [&](const QJsonObject &) {
        return QList<QJsonObject>{QJsonDocument::fromJson(result).object()};
    };
    QSignalSpy marker(m_dialog, &New_Order::tradeExecuted);
    open("EURUSD", 0, 0);
    press("buyButton");
    QTRY_VERIFY_WITH_TIMEOUT(label("responseLabel")->text() != kWait, 5000);
    QTEST(label("responseLabel")->text(), "shown");
    QCOMPARE(marker.count(), 0);
}

// Names, the symbol and the answer are the server's: markup in them shows as written.
void TestOrderDialog::serverTextShowsAsText()
{
    const QString fake = QStringLiteral("<b style=\"color:red\">FILLED at 0.50000</b>");
    m_reply = [&](const QJsonObject &) {
        return QList<QJsonObject>{QJsonObject{
            {"res_code", 7}, {"status", 10014}, {"msg", fake}, {"type", 0}, {"symbol", "EURUSD"}}};
    };
    // Account names with markup are set before opening so that their labels' text format can be
    // checked.
    m_dialog->setAccountLabels("<b>Client</b>", "<i>Server</i>");
    m_dialog->setSymbolList(m_symbols->allSymbols() << "<b>EURUSD</b>");
    // The tick chart's title carries the symbol as written, tags included.
    open("<b>EURUSD</b>", 0, 0);
    QCOMPARE(label("chartTitleLabel")->text(), QStringLiteral("Tick Chart: <b>EURUSD</b>"));
    // Back to a symbol that has a tick before the buy is pressed.
    m_dialog->setCurrentSymbol("EURUSD");
    press("buyButton");
    QTRY_VERIFY_WITH_TIMEOUT(label("responseLabel")->text() != kWait, 5000);
    QCOMPARE(label("responseLabel")->text(), fake);
    // Each label showing server or user text is plain text, so its tags are never rendered.
    for (const char *name : {"responseLabel", "clientNameLabel", "serverNameLabel", "chartTitleLabel"})
        QVERIFY2(label(name)->textFormat() == Qt::PlainText, name);
}

void TestOrderDialog::tradeMarkerOnlyOnSuccess()
{
    QSignalSpy marker(m_dialog, &New_Order::tradeExecuted);
    open("GBPUSD", 0, 0);
    press("sellButton");
    // tradeExecuted carries the symbol, the order type (1 for the sell), the price, and a time in
    // seconds, here the answer's server_time.
    QTRY_COMPARE_WITH_TIMEOUT(marker.count(), 1, 5000);
    QCOMPARE(marker.at(0).at(0).toString(), QStringLiteral("GBPUSD"));
    QCOMPARE(marker.at(0).at(1).toInt(), 1);
    QCOMPARE(marker.at(0).at(2).toDouble(), 1.1);
    QCOMPARE(marker.at(0).at(3).toLongLong(), 1700000100);
    // The fill shows the ticket, 900 from the handler for a new order, and the price at the
    // symbol's 5 digits.
    QCOMPARE(label("responseLabel")->text(), QStringLiteral("Request done (#900 at 1.10000)"));
    // After a fill only OK is left.
    QVERIFY(!button("buyButton")->isVisible() && !button("sellButton")->isVisible());
    QVERIFY(button("placeButton")->isVisible());

    // Without a server time the answer's timestamp is the time.
    press("placeButton");
    // This second cycle runs after OK, and its answer has a timestamp but no server_time.
    m_reply = [](const QJsonObject &) {
        return QList<QJsonObject>{json(R"({"res_code":7,"status":10009,"msg":"ok","type":0,"symbol":"GBPUSD",
                                           "order_type":0,"price":1.2502,"timestamp":1700000200})")};
    };
    open("GBPUSD", 0, 0);
    press("buyButton");
    QTRY_COMPARE_WITH_TIMEOUT(marker.count(), 2, 5000);
    QCOMPARE(marker.at(1).at(1).toInt(), 0);
    QCOMPARE(marker.at(1).at(3).toLongLong(), 1700000200);
}

void TestOrderDialog::unrelatedResultsAreLeftAlone()
{
    // Silent server: the test sends every answer itself.
    m_answer = false;
    open("EURUSD", 4, 101);
    press("placeButton");
    QCOMPARE(nextTradeRequest().value("type").toInt(), 4);

    // A chart's one-click fill, a modify of another ticket and a close on another symbol.
    ResultCounter results(m_client);
    // Type 0 with a ticket the request never named, type 1 on ticket 102, and type 4 on 101 but
    // for GBPUSD: none of them matches the close of 101 on EURUSD.
    m_peer->sendToAll(json(R"({"res_code":7,"status":10009,"msg":"one-click","type":0,"order":555,
                               "symbol":"EURUSD","order_type":0,"price":1.1})"));
    m_peer->sendToAll(json(R"({"res_code":7,"status":10009,"msg":"other ticket","type":1,"order":102,
                               "symbol":"EURUSD"})"));
    m_peer->sendToAll(json(R"({"res_code":7,"status":10009,"msg":"other symbol","type":4,"order":101,
                               "symbol":"GBPUSD"})"));
    // The three reach the connection before this one, which is the answer.
    m_peer->sendToAll(json(R"({"res_code":7,"status":10009,"msg":"Position closed","type":4,"order":101,
                               "symbol":"EURUSD"})"));
    // Four results have been handled, and the label shows only the fourth's msg.
    QTRY_COMPARE_WITH_TIMEOUT(results.count, 4, 5000);
    QCOMPARE(label("responseLabel")->text(), QStringLiteral("Position closed"));

    // A result arriving when nothing is out changes nothing.
    press("placeButton");
    // A new-order form, with nothing out.
    open("EURUSD", 0, 0);
    m_peer->sendToAll(json(R"({"res_code":7,"status":10018,"msg":"late","type":0,"symbol":"EURUSD"})"));
    // The fifth result has been handled, and the form still shows no answer and keeps its buy
    // button.
    QTRY_COMPARE_WITH_TIMEOUT(results.count, 5, 5000);
    QVERIFY(!label("responseLabel")->isVisible());
    QVERIFY(button("buyButton")->isVisible());
}

void TestOrderDialog::timeOutThenLateAnswer()
{
    // The default wait is fifteen seconds; 300 ms keeps the test short.
    QCOMPARE(m_dialog->answerTimeoutMs(), 15000);
    m_dialog->setAnswerTimeoutMs(300);
    m_answer = false;
    open("EURUSD", 0, 0);
    LogLines log;
    press("buyButton");
    QCOMPARE(nextTradeRequest().value("type").toInt(), 0);
    QCOMPARE(label("responseLabel")->text(), kWait);

    // The 300 ms time-out fires well within the 3 s allowed, and the label changes.
    QTRY_COMPARE_WITH_TIMEOUT(label("responseLabel")->text(), kNoAnswer, 3000);
    QVERIFY(m_dialog->answerTimedOut());
    QCOMPARE(button("placeButton")->text(), QStringLiteral("OK"));
    QVERIFY(button("placeButton")->isVisible() && button("placeButton")->isEnabled());

    // The late answer is written to the log and not shown.
    m_peer->sendToAll(json(R"({"res_code":7,"status":10009,"msg":"Position opened","type":0,"order":901,
                               "symbol":"EURUSD","order_type":0,"price":1.1})"));
    // Looks for a log line that names a late answer and carries the answer's msg.
    auto lateLine = [&] {
        for (const QString &line : log.lines)
            if (line.contains("Late answer") && line.contains("Position opened"))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(lateLine(), 5000);
    QCOMPARE(label("responseLabel")->text(), kNoAnswer);
    // The late answer clears the timed-out flag, while the label keeps the no-answer text.
    QVERIFY(!m_dialog->answerTimedOut());

    // OK closes the dialog with nothing left pending.
    press("placeButton");
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!m_dialog->isRequestPending());
}

void TestOrderDialog::closedByTheFrameWhileWaiting_data()
{
    QTest::addColumn<QString>("how");
    // This row calls reject() directly, as a frame close of a QDialog does.
    QTest::newRow("closed by the frame") << "reject";
    QTest::newRow("opened again while waiting") << "reopen";
    QTest::newRow("opened again after the time-out") << "timeout";
}

void TestOrderDialog::closedByTheFrameWhileWaiting()
{
    QFETCH(QString, how);
    m_dialog->setAnswerTimeoutMs(300);
    m_answer = false;
    LogLines log;
    open("EURUSD", 4, 101);
    press("placeButton");
    QCOMPARE(nextTradeRequest().value("type").toInt(), 4);
    // reject() ends the wait at once. The timeout row lets the 300 ms pass instead, and the reopen
    // row opens the form again while the request is still out.
    if (how == "reject") {
        m_dialog->reject();
        QVERIFY(!m_dialog->isRequestPending());
    } else if (how == "timeout") {
        QTRY_COMPARE_WITH_TIMEOUT(label("responseLabel")->text(), kNoAnswer, 3000);
    }
    if (how != "reopen")
        QVERIFY(log.lines.join('\n').contains("no longer waited for"));

    // The next use is a fresh form: its place button sends, and only its own answer shows.
    open("EURUSD", 4, 101);
    // By now every row, reopen included, has logged the given-up request.
    QVERIFY(log.lines.join('\n').contains("no longer waited for"));
    QCOMPARE(button("placeButton")->text(), QStringLiteral("Close Position #101"));
    QVERIFY(!label("responseLabel")->isVisible());
    QVERIFY(!m_dialog->isRequestPending());
    // Back to fifteen seconds, so the new request cannot time out before the test answers it.
    m_dialog->setAnswerTimeoutMs(15000);
    press("placeButton");
    QCOMPARE(nextTradeRequest(), json(R"({"req_code":4,"type":4,"order_id":101})"));
    QCOMPARE(label("responseLabel")->text(), kWait);

    // The server answers in order: the first answer is the given-up request's.
    m_peer->sendToAll(json(R"({"res_code":7,"status":10018,"msg":"first","type":4,"order":101,
                               "symbol":"EURUSD"})"));
    m_peer->sendToAll(json(R"({"res_code":7,"status":10009,"msg":"second","type":4,"order":101,
                               "symbol":"EURUSD"})"));
    // The first answer is taken as the given-up request's and logged as late; the second is shown.
    QTRY_COMPARE_WITH_TIMEOUT(label("responseLabel")->text(), QStringLiteral("second"), 5000);
    QVERIFY2(log.lines.join('\n').contains("Late answer to request #"), qPrintable(log.lines.join('\n')));
    // After the late answer, no given-up request is left counted.
    QCOMPARE(m_dialog->retiredRequests(), 0);
    press("placeButton");
    QVERIFY(!m_dialog->isVisible());
}

void TestOrderDialog::closeAnswerNamingAnotherTicket()
{
    // The close answer names the closing deal; it is still the answer, and the positions are asked for.
    m_reply = [](const QJsonObject &) {
        return QList<QJsonObject>{json(R"({"res_code":7,"status":10009,"msg":"Position closed","type":4,
                                           "order":7777,"symbol":"EURUSD"})")};
    };
    open("EURUSD", 4, 101);
    press("placeButton");
    QCOMPARE(nextTradeRequest(), json(R"({"req_code":4,"type":4,"order_id":101})"));
    QTRY_COMPARE_WITH_TIMEOUT(label("responseLabel")->text(), QStringLiteral("Position closed"), 5000);
    // The refresh still follows, even though the answer names ticket 7777 and not 101.
    QCOMPARE(nextTradeRequest(5000, true), json(R"({"req_code":4,"type":5})"));
}

void TestOrderDialog::formRefusalsKeepTheForm_data()
{
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("shown");
    // These are refused in the dialog itself: nothing is sent and the label explains. The 100-lot
    // limit is EURUSD's tick maximum.
    QTest::newRow("specified expiry in the past")
        << Edits{{"orederTypeComboBox", 1}, {"priceSpinBox", 1.095}, {"expTypeBox", 2}, {"expDateTimeEdit", -90}}
        << "placeButton" << "The expiration time has to lie at least one minute ahead.";
    QTest::newRow("volume above the symbol's maximum")
        << Edits{{"volumeSpinBox", 150.0}} << "buyButton" << "150 lots is more than EURUSD allows: at most 100 lots.";
    QTest::newRow("pending volume above the maximum")
        << Edits{{"orederTypeComboBox", 1}, {"priceSpinBox", 1.095}, {"volumeSpinBox", 100.5}} << "placeButton"
        << "100.5 lots is more than EURUSD allows: at most 100 lots.";
}

void TestOrderDialog::formRefusalsKeepTheForm()
{
    QFETCH(Edits, edits);
    QFETCH(QString, pressed);
    open("EURUSD", 0, 0);
    applyEdits(edits);
    press(qPrintable(pressed));
    QTEST(label("responseLabel")->text(), "shown");
    // 300 ms pass without any request reaching the server.
    QCOMPARE(nextTradeRequest(300), QJsonObject());
    // OK gives back the form exactly as entered.
    press("placeButton");
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!label("responseLabel")->isVisible());
    QVERIFY(button(qPrintable(pressed))->isVisible());
    // Only spin boxes are compared. The volume row passing at 150 shows that the box itself
    // accepts more than the symbol's 100 lots, and the refusal comes only on pressing.
    for (const auto &edit : edits) {
        if (auto *box = spin(qPrintable(edit.first)))
            QCOMPARE(box->value(), edit.second.toDouble());
    }
}

void TestOrderDialog::newPendingOrderStartsAtTheMarket()
{
    open("USDJPY", 0, 0);
    combo("pendingOrderTypeBox")->setCurrentIndex(1); // sell limit: the bid
    combo("orederTypeComboBox")->setCurrentIndex(1);
    // 150.1 is USDJPY's bid, shown with its three decimals.
    QCOMPARE(spin("priceSpinBox")->value(), 150.1);
    QCOMPARE(spin("priceSpinBox")->decimals(), 3);
    // "Specified" starts a day ahead as the server's clock reads.
    combo("expTypeBox")->setCurrentIndex(2);
    const QDateTime shown = m_dialog->findChild<QDateTimeEdit *>("expDateTimeEdit")->dateTime();
    // The shown wall-clock time is read back in the server zone. The window allows two minutes for
    // dropped seconds and for the test's own running time.
    const qint64 ahead = QDateTime(shown.date(), shown.time(), m_dialog->expiryZone()).toSecsSinceEpoch() -
                         QDateTime::currentSecsSinceEpoch();
    QVERIFY2(ahead > 86400 - 120 && ahead <= 86400, qPrintable(QString::number(ahead)));
    // New Order on a symbol after a ticket's own digits: the symbol's digits again.
    open("EURUSD", 1, 201);
    open("USDJPY", 0, 0);
    // The ticket's five decimals do not stay behind after switching back to a three-digit symbol.
    QCOMPARE(spin("priceSpinBox")->decimals(), 3);
}

void TestOrderDialog::enterPressesPlaceNeverBuy()
{
    // In the new-order form the place button is hidden, and Return sends nothing even though Buy
    // is visible.
    open("EURUSD", 0, 0);
    spin("volumeSpinBox")->setFocus();
    QTest::keyClick(spin("volumeSpinBox"), Qt::Key_Return);
    QCOMPARE(nextTradeRequest(300), QJsonObject());
    QVERIFY(m_dialog->isVisible() && !m_dialog->isRequestPending());

    // In close mode Return presses place, and the close goes out.
    open("EURUSD", 4, 101);
    spin("volumeSpinBox")->setFocus();
    QTest::keyClick(spin("volumeSpinBox"), Qt::Key_Return);
    QCOMPARE(nextTradeRequest(), json(R"({"req_code":4,"type":4,"order_id":101})"));
}

void TestOrderDialog::notConnectedSaysSoAtOnce_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ticket");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("instant buy") << 0 << 0 << Edits{} << "buyButton";
    QTest::newRow("pending order") << 0 << 0 << Edits{{"orederTypeComboBox", 1}, {"priceSpinBox", 1.095}}
                                   << "placeButton";
    QTest::newRow("close a position") << 4 << 101 << Edits{} << "placeButton";
}

void TestOrderDialog::notConnectedSaysSoAtOnce()
{
    QFETCH(int, mode);
    QFETCH(int, ticket);
    QFETCH(Edits, edits);
    QFETCH(QString, pressed);
    TradeClient offline; // never logged in
    delete m_dialog;
    // A dialog bound to the offline client; the shared connection stays for the other tests.
    m_dialog = new New_Order(&offline);
    m_dialog->setStores(m_symbols, m_positions);
    m_dialog->setSymbolList(m_symbols->allSymbols());
    open("EURUSD", mode, ticket);
    applyEdits(edits);
    press(qPrintable(pressed));
    // The refusal is immediate, with no wait text and no time-out.
    QCOMPARE(label("responseLabel")->text(), QStringLiteral("Not connected: the request was not sent."));
    QCOMPARE(button("placeButton")->text(), QStringLiteral("OK"));
    QVERIFY(button("placeButton")->isVisible());
    QVERIFY(!m_dialog->answerTimedOut());
    // OK gives the form back: nothing went, so the trader may try again once connected.
    press("placeButton");
    QVERIFY(m_dialog->isVisible() && !m_dialog->isRequestPending());
    QVERIFY(button(qPrintable(pressed))->isVisible());
    // Deleted here while offline is still alive; cleanup then finds a null pointer.
    delete m_dialog;
    m_dialog = nullptr;
}

// ---- modes ----

void TestOrderDialog::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ticket");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("placeText");
    // Visible and enabled widgets, by object name; "!" marks one that must be hidden or disabled.
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QVariantList>("values"); // volume, price, stop-limit price, sl, tp

    // Volumes show in lots: 101's 5000 units as 0.5, 202's 1000 as 0.1 and 201's 2000 as 0.2. A
    // QVariant() entry skips that box.
    QTest::newRow("new order") << 0 << 0 << "New Order"
                               << "Place" << QStringList{"buyButton",     "sellButton",  "!placeButton",
                                                         "!priceSpinBox", "!expTypeBox", "!lbl_positions"}
                               << QStringList{"symbolComboBox", "orederTypeComboBox", "volumeSpinBox", "commentEdit"}
                               << QVariantList{0.1, QVariant(), QVariant(), 0.0, 0.0};
    // 202's stop limit shows its stop price of 1.115 beside its price of 1.12.
    QTest::newRow("modify order") << 1 << 202 << "Order"
                                  << "Modify Order #202"
                                  << QStringList{"!buyButton", "placeButton", "priceSpinBox", "expTypeBox",
                                                 "stopLimitPriceSpinBox"}
                                  << QStringList{"!symbolComboBox",      "!orederTypeComboBox",
                                                 "!pendingOrderTypeBox", "!volumeSpinBox",
                                                 "priceSpinBox",         "stopLimitPriceSpinBox",
                                                 "stopLossSpinBox"}
                                  << QVariantList{0.1, 1.12, 1.115, 1.1, 1.14};
    QTest::newRow("modify position") << 2 << 101 << "Position"
                                     << "Modify Position #101"
                                     << QStringList{"!buyButton", "placeButton", "priceSpinBox",
                                                    "!expTypeBox"}
                                     << QStringList{"!symbolComboBox", "!volumeSpinBox", "!priceSpinBox",
                                                    "stopLossSpinBox", "takeprofitSpinBox"}
                                     << QVariantList{0.5, 1.09, QVariant(), 1.05, 1.2};
    QTest::newRow("delete order") << 3 << 201 << "Order"
                                  << "Delete Order #201"
                                  << QStringList{"!sellButton", "placeButton", "priceSpinBox"}
                                  << QStringList{"!priceSpinBox", "!stopLimitPriceSpinBox",
                                                 "!stopLossSpinBox", "!takeprofitSpinBox", "placeButton"}
                                  << QVariantList{0.2, 1.05, 0.0, 1.0, 1.15};
    QTest::newRow("close position") << 4 << 101 << "Position"
                                    << "Close Position #101"
                                    << QStringList{"!buyButton", "placeButton", "priceSpinBox",
                                                   "!lbl_positions"}
                                    << QStringList{"!priceSpinBox", "!stopLossSpinBox", "placeButton",
                                                   "volumeSpinBox", "!commentEdit"}
                                    << QVariantList{0.5, 1.09, QVariant(), 1.05, 1.2};
    QTest::newRow("close by hedge") << 10 << 101 << "Close By Hedge"
                                    << "Close Position By Hedge #101"
                                    << QStringList{"lbl_positions", "cmbOppositePositions", "placeButton",
                                                   "!buyButton"}
                                    << QStringList{"placeButton", "!stopLossSpinBox"}
                                    << QVariantList{0.5, 1.09, QVariant(), 1.05, 1.2};
}

void TestOrderDialog::modes()
{
    QFETCH(int, mode);
    QFETCH(int, ticket);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, enabled);
    QFETCH(QVariantList, values);

    // From a mode that disables most of the form, so each mode shows it sets what it needs.
    open("EURUSD", 3, 202);
    // Switching modes on the open dialog, with no reopening in between.
    m_dialog->setMode(mode, ticket);
    QTEST(m_dialog->windowTitle(), "title");
    QTEST(button("placeButton")->text(), "placeText");
    for (const QString &entry : visible) {
        const bool shown = !entry.startsWith('!');
        QWidget *widget = m_dialog->findChild<QWidget *>(shown ? entry : entry.mid(1));
        QVERIFY2(widget && widget->isVisible() == shown, qPrintable(entry));
    }
    for (const QString &entry : enabled) {
        const bool on = !entry.startsWith('!');
        QWidget *widget = m_dialog->findChild<QWidget *>(on ? entry : entry.mid(1));
        QVERIFY2(widget && widget->isEnabled() == on, qPrintable(entry));
    }
    const char *boxes[] = {"volumeSpinBox", "priceSpinBox", "stopLimitPriceSpinBox", "stopLossSpinBox",
                           "takeprofitSpinBox"};
    // qFuzzyCompare cannot compare against zero, so both sides are shifted by 1, which lets the
    // 0.0 entries pass.
    for (int i = 0; i < 5; ++i)
        if (values.at(i).isValid())
            QVERIFY2(qFuzzyCompare(spin(boxes[i])->value() + 1, values.at(i).toDouble() + 1), boxes[i]);
    // Close-by lists the EURUSD sells 102 and 103 as the opposites of buy 101.
    if (mode == 10) {
        QCOMPARE(combo("cmbOppositePositions")->count(), 2);
        QCOMPARE(combo("cmbOppositePositions")->itemText(0), QStringLiteral("102"));
        QCOMPARE(combo("cmbOppositePositions")->itemText(1), QStringLiteral("103"));
    }
    // Order type 6 shows at index 4 of the pending type box, whose index 0 is type 2.
    if (mode == 1)
        QCOMPARE(combo("pendingOrderTypeBox")->currentIndex(), 4);
}

void TestOrderDialog::missingTicketShowsAMessage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ticket");
    QTest::addColumn<QString>("text");
    // 999 is in neither store, while 207 and 106 exist but carry values that cannot go out.
    QTest::newRow("modify order") << 1 << 999 << "Order #999 no longer exists.";
    QTest::newRow("order with a negative price") << 1 << 207 << "Order #207 has a price or volume that cannot be sent.";
    QTest::newRow("position with a negative volume")
        << 4 << 106 << "Position #106 has a price or volume that cannot be sent.";
    QTest::newRow("delete order") << 3 << 999 << "Order #999 no longer exists.";
    QTest::newRow("modify position") << 2 << 999 << "Position #999 is no longer open.";
    QTest::newRow("close position") << 4 << 999 << "Position #999 is no longer open.";
    QTest::newRow("close by hedge") << 10 << 999 << "Position #999 is no longer open.";
}

void TestOrderDialog::missingTicketShowsAMessage()
{
    QFETCH(int, mode);
    QFETCH(int, ticket);
    open("EURUSD", mode, ticket);
    QTEST(label("responseLabel")->text(), "text");
    QVERIFY(label("responseLabel")->isVisible());
    QVERIFY(!button("placeButton")->isVisible());
    QVERIFY(!button("buyButton")->isVisible());
    QVERIFY(!spin("volumeSpinBox")->isEnabled());
    QVERIFY(!m_dialog->isRequestPending());

    // The next new order finds a normal form again.
    m_dialog->setMode(0, 0);
    QVERIFY(!label("responseLabel")->isVisible());
    QVERIFY(button("buyButton")->isVisible() && spin("volumeSpinBox")->isEnabled());
}

void TestOrderDialog::closeByWithoutOppositeCannotBePlaced()
{
    // 104 is a GBPUSD buy and no GBPUSD sell exists, so the opposite list is empty and the place
    // button stays disabled.
    open("GBPUSD", 10, 104);
    QCOMPARE(combo("cmbOppositePositions")->count(), 0);
    QVERIFY(button("placeButton")->isVisible());
    QVERIFY(!button("placeButton")->isEnabled());
    // A later mode gets its button back.
    m_dialog->setMode(4, 104);
    QVERIFY(button("placeButton")->isEnabled());
}

// ---- bad input ----

void TestOrderDialog::symbolWithoutUsableTick_data()
{
    QTest::addColumn<TickData>("quote"); // empty symbol: no tick at all
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");

    // Without a tick the box falls back to 0.01 to 1000 lots, in steps of 0.01, with 2 decimals.
    QTest::newRow("no tick yet") << TickData() << 0.01 << 1000.0 << 0.01 << 2;
    // Minimum 5 lies above maximum 1, so the tick's range is dropped: the minimum becomes 0.1, the
    // step's size, and the maximum 1000.
    QTest::newRow("minimum above maximum")
        << tick("NOTICK", 10, 10.5, 2, 5, 1, 0.1) << 0.1 << 1000.0 << 0.1 << 1;
    // A step of 0 falls back to 0.01, while the tick's 0.5 to 20 range stays.
    QTest::newRow("step of zero") << tick("NOTICK", 10, 10.5, 2, 0.5, 20, 0) << 0.5 << 20.0 << 0.01 << 2;
    // A step of 1 gives whole lots and no decimals.
    QTest::newRow("whole lots") << tick("NOTICK", 10, 10.5, 2, 1, 50, 1) << 1.0 << 50.0 << 1.0 << 0;
}

void TestOrderDialog::symbolWithoutUsableTick()
{
    QFETCH(TickData, quote);
    // An empty symbol marks the no-tick row, so the store stays as init left it.
    if (!quote.symbol.isEmpty())
        m_symbols->onUpdatedTicks({quote});
    // From a symbol with prices on the buttons.
    open("USDJPY", 0, 0);
    QCOMPARE(button("buyButton")->text(), QStringLiteral("Buy: 150.120"));
    open("NOTICK", 0, 0);

    QDoubleSpinBox *volume = spin("volumeSpinBox");
    QTEST(volume->minimum(), "minimum");
    QTEST(volume->singleStep(), "step");
    QTEST(volume->decimals(), "decimals");
    if (quote.symbol.isEmpty()) {
        // No old prices on the buttons.
        QCOMPARE(button("buyButton")->text(), QStringLiteral("Buy"));
        QCOMPARE(button("sellButton")->text(), QStringLiteral("Sell"));
        QCOMPARE(label("rateLabel")->text(), QString());
    } else {
        QCOMPARE(button("buyButton")->text(), QStringLiteral("Buy: 10.50"));
    }
    // The form still sends, with a volume inside its range.
    press("buyButton");
    const QJsonObject sent = nextTradeRequest();
    QCOMPARE(sent.value("symbol").toString(), QStringLiteral("NOTICK"));
    // The units sent are at least the minimum in lots times 10000.
    QVERIFY(sent.value("volume").toDouble() >= volume->minimum() * 10000);
    QTEST(m_dialog->volumeMaximum(), "maximum");
}

void TestOrderDialog::livePricesOnTheButtons()
{
    open("EURUSD", 0, 0);
    QCOMPARE(button("sellButton")->text(), QStringLiteral("Sell: 1.10000"));
    QCOMPARE(button("buyButton")->text(), QStringLiteral("Buy: 1.10012"));
    // rateLabel joins bid and ask with a slash, at the symbol's digits.
    QCOMPARE(label("rateLabel")->text(), QStringLiteral("1.10000/1.10012"));
    QCOMPARE(spin("priceSpinBox")->decimals(), 5);

    // Only the chosen symbol's ticks reach the buttons.
    m_dialog->onPriceChanged(tick("GBPUSD", 1.3, 1.30011, 5));
    QCOMPARE(button("buyButton")->text(), QStringLiteral("Buy: 1.10012"));
    m_dialog->onPriceChanged(tick("EURUSD", 1.10101, 1.10113, 5));
    QCOMPARE(button("sellButton")->text(), QStringLiteral("Sell: 1.10101"));
    QCOMPARE(button("buyButton")->text(), QStringLiteral("Buy: 1.10113"));
    QCOMPARE(label("rateLabel")->text(), QStringLiteral("1.10101/1.10113"));

    // The price step is one unit of the last digit, 0.001 for three digits; the volume box takes
    // the tick's step of 0.1 and one decimal.
    open("USDJPY", 0, 0);
    QCOMPARE(label("chartTitleLabel")->text(), QStringLiteral("Tick Chart: USDJPY"));
    QCOMPARE(spin("priceSpinBox")->decimals(), 3);
    QCOMPARE(spin("priceSpinBox")->singleStep(), 0.001);
    QCOMPARE(spin("volumeSpinBox")->singleStep(), 0.1);
    QCOMPARE(spin("volumeSpinBox")->decimals(), 1);
}

void TestOrderDialog::tickChartFollowsEverySymbol()
{
    const qint64 start = 1700000000000;
    // Ticks of a symbol not shown still fill its history.
    for (int i = 0; i <= 300; i += 10) {
        // 31 ticks per symbol, one every 10 s from 0 to 300 s. GBPUSD's bid and ask rise by 1e-5
        // per second, while EURUSD's stay flat.
        m_dialog->onPriceChanged(
            tick("GBPUSD", 1.25 + i * 1e-5, 1.2502 + i * 1e-5, 5, 0.01, 100, 0.01, start + i * 1000));
        m_dialog->onPriceChanged(tick("EURUSD", 1.1, 1.1001, 5, 0.01, 100, 0.01, start + i * 1000));
    }
    // Points older than 200 s before the newest are gone.
    const TickHistory gbp = m_dialog->tickHistory("GBPUSD");
    // Only the ticks from 100 s to 300 s survive: 21 points, with times in seconds as doubles.
    QCOMPARE(gbp.size(), 21);
    QCOMPARE(gbp.firstTime(), (start + 100000) / 1000.0);
    QCOMPARE(gbp.lastTime(), (start + 300000) / 1000.0);

    open("EURUSD", 0, 0);
    QCustomPlot *plot = m_dialog->tickGraph();
    // The plot fills on a redraw, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(plot->graph(0)->dataCount(), 21, 2000);
    QCOMPARE(plot->width(), m_dialog->width() / 2);
    QCOMPARE(plot->xAxis->range().lower, (start + 100000) / 1000.0);
    // The x axis opens at the oldest point and spans 205 s, the 200 s window plus 5.
    QCOMPARE(plot->xAxis->range().upper, (start + 100000) / 1000.0 + 205);
    // EURUSD's ask of 1.1001 is written with five decimals.
    QCOMPARE(m_dialog->askTag()->label()->text(), QStringLiteral("1.10010"));
    QCOMPARE(m_dialog->bidTag()->value(), 1.1);

    // Switching shows the other symbol's history at once.
    m_dialog->setCurrentSymbol("GBPUSD");
    // GBPUSD's last bid, at 300 s, is 1.25 + 300e-5 = 1.253.
    QTRY_COMPARE_WITH_TIMEOUT(m_dialog->bidTag()->label()->text(), QStringLiteral("1.25300"), 2000);
    // graph(1) holds the asks: point 20, the tick at 300 s, is 1.2502 + 0.003.
    QCOMPARE(plot->graph(1)->data()->at(20)->value, 1.2532);
    // The right axis covers the oldest kept bid, 1.251 at 100 s, and the newest ask.
    QVERIFY(plot->yAxis2->range().contains(1.25100) && plot->yAxis2->range().contains(1.2532));
    // A new tick reaches the chart on the next redraw.
    m_dialog->onPriceChanged(tick("GBPUSD", 1.254, 1.2542, 5, 0.01, 100, 0.01, start + 301000));
    QTRY_COMPARE_WITH_TIMEOUT(plot->graph(0)->data()->at(plot->graph(0)->dataCount() - 1)->key,
                              (start + 301000) / 1000.0, 2000);
    // The tick at 301 s pushes the 100 s point out of the 200 s window, so the count stays at 21.
    QCOMPARE(plot->graph(0)->dataCount(), 21);
    // Redraws come every 50 ms.
    QCOMPARE(m_dialog->drawTimer()->interval(), 50);
}

void TestOrderDialog::expirationAndStopLimitSwitches()
{
    open("EURUSD", 0, 0);
    combo("orederTypeComboBox")->setCurrentIndex(1);
    QVERIFY(button("placeButton")->isVisible() && !button("buyButton")->isVisible());
    QVERIFY(spin("priceSpinBox")->isVisible() && combo("expTypeBox")->isVisible());

    auto *date = m_dialog->findChild<QDateTimeEdit *>("expDateTimeEdit");
    // The date box stays off until Specified, index 2, is chosen.
    QVERIFY(!date->isEnabled());
    combo("expTypeBox")->setCurrentIndex(2);
    QVERIFY(date->isEnabled());
    QCOMPARE(date->displayFormat(), QStringLiteral("dd.MM.yy hh:mm"));
    combo("expTypeBox")->setCurrentIndex(1);
    QVERIFY(!date->isEnabled());
    // Today shows the date only; the other choices show the time as well.
    QCOMPARE(date->displayFormat(), QStringLiteral("dd.MM.yy"));
    combo("expTypeBox")->setCurrentIndex(0);
    QCOMPARE(date->displayFormat(), QStringLiteral("dd.MM.yy hh:mm"));

    for (int index = 0; index < 6; ++index) {
        combo("pendingOrderTypeBox")->setCurrentIndex(index);
        // Only indexes 4 and 5, the stop-limit types, enable the stop price.
        QCOMPARE(spin("stopLimitPriceSpinBox")->isEnabled(), index > 3);
    }
    // Back to market execution: Buy and Sell return and the price box hides.
    combo("orederTypeComboBox")->setCurrentIndex(0);
    QVERIFY(!button("placeButton")->isVisible() && button("buyButton")->isVisible());
    QVERIFY(!spin("priceSpinBox")->isVisible());
}

QTEST_MAIN(TestOrderDialog)
#include "TestOrderDialog.moc"
