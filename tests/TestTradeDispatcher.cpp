/*
 * Feeds single JSON messages to a TradeDispatcher that has no socket and checks which signals come
 * out, in what order, and what they carry. A Trace object records each signal's name as it fires,
 * so the table-driven routes() test can compare the whole sequence with an expected list for every
 * message. Other tests check the session flags and journal lines present when the login signals
 * fire, the server time zone, the cutting of account names, and the bounding of record arrays.
 * SessionFlags is global state, so init() clears it before every row. The journal is read through
 * the shared logger() object.
 */
#include "base/Logger.h"
#include "net/SessionFlags.h"
#include "net/TickData.h"
#include "net/TradeDispatcher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The dispatcher alone, without a socket: every signal is emitted while dispatch() runs.
class TestTradeDispatcher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void routes_data();
    void routes();
    void sessionSignalsComeBeforeTheirResults_data();
    void sessionSignalsComeBeforeTheirResults();
    void loginAcceptedCarriesTheServerZone();
    void priceBecomesTick();
    void loginNamesAreCut_data();
    void loginNamesAreCut();
    void recordsAreBounded_data();
    void recordsAreBounded();

private:
    // Working directory for the whole run; it lives as long as the test object, so the directory
    // stays until the last test ends.
    QTemporaryDir m_dir;
};

namespace {

// Text that is not a JSON object gives an empty object, which carries no code and so routes
// nowhere.
QJsonObject obj(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Every signal of the dispatcher, in the order it came.
class Trace : public QObject
{
public:
    explicit Trace(TradeDispatcher *d)
    {
        // note(name) builds a slot that takes no arguments and appends that name. Qt accepts such
        // slots for signals that carry arguments, so one helper serves every signal. Passing this
        // as the context object cuts the connections when the Trace is destroyed.
        auto note = [this](const char *name) { return [this, name] { events.append(QLatin1String(name)); }; };
        connect(d, &TradeDispatcher::loginSuccess, this, note("loginSuccess"));
        connect(d, &TradeDispatcher::loginFail, this, note("loginFail"));
        connect(d, &TradeDispatcher::chartHistoryReceived, this, note("chart"));
        connect(d, &TradeDispatcher::openPositionsReceived, this, note("positions"));
        connect(d, &TradeDispatcher::tradeHistoryReceived, this, note("history"));
        connect(d, &TradeDispatcher::pendingOrdersReceived, this, note("pendings"));
        connect(d, &TradeDispatcher::tradeResponseReceived, this, note("trade"));
        connect(d, &TradeDispatcher::symbolListReceived, this, note("symbols"));
        connect(d, &TradeDispatcher::priceReceived, this, note("price"));
        // The error text is kept in the event so a row can check which message was reported, e.g.
        // "error:Session expired".
        connect(d, &TradeDispatcher::serverErrorReceived, this,
                [this](const QString &text) { events.append(QStringLiteral("error:") + text); });
        connect(d, &TradeDispatcher::loginAccepted, this, note("accepted"));
        connect(d, &TradeDispatcher::sessionDisabled, this, note("sessionDisabled"));
        connect(d, &TradeDispatcher::socketCloseRequested, this, note("closeSocket"));
        connect(d, &TradeDispatcher::workerStopRequested, this, note("stopWorker"));
    }
    // Signal names in firing order; stays empty when a message routes nowhere.
    QStringList events;
};

} // namespace

// The working directory moves into the temporary directory before logger() is first reached, so
// anything made relative to the current directory during the run goes there.
void TestTradeDispatcher::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
    logger();
}

// Runs before every data row. The session flags are global, so a disabled or investor login in one
// row would otherwise still be set in the next.
void TestTradeDispatcher::init()
{
    SessionFlags::setAccountDisabled(false);
    SessionFlags::setInvestor(false);
}

// Each row is one message and the full, ordered list of signals it must produce; an empty list
// means the message is dropped with no signal at all.
void TestTradeDispatcher::routes_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("chart history") << QByteArray(R"({"res_code":3,"array":[]})") << QStringList{"chart"};
    QTest::newRow("positions") << QByteArray(R"({"res_code":4,"array":[]})") << QStringList{"positions"};
    QTest::newRow("history") << QByteArray(R"({"res_code":5})") << QStringList{"history"};
    QTest::newRow("pending orders") << QByteArray(R"({"res_code":6})") << QStringList{"pendings"};
    QTest::newRow("trade result") << QByteArray(R"({"res_code":7,"status":10009})") << QStringList{"trade"};
    QTest::newRow("symbols") << QByteArray(R"({"res_code":8})") << QStringList{"symbols"};
    // With both keys present, res_code decides: 7 routes as a trade result, not as the positions
    // that code 4 gives on its own.
    QTest::newRow("res_code wins over req_code")
        << QByteArray(R"({"res_code":7,"req_code":4})") << QStringList{"trade"};
    QTest::newRow("req_code alone") << QByteArray(R"({"req_code":8})") << QStringList{"symbols"};
    // Codes must be JSON integers. Both 4.5 and the text "4" are dropped, not rounded or parsed.
    QTest::newRow("code not an integer") << QByteArray(R"({"res_code":4.5})") << QStringList();
    QTest::newRow("code as text") << QByteArray(R"({"res_code":"4"})") << QStringList();
    QTest::newRow("no code") << QByteArray(R"({"array":[]})") << QStringList();
    QTest::newRow("unknown code") << QByteArray(R"({"res_code":42})") << QStringList();
    // An empty error string counts as no error, so the message routes as usual.
    QTest::newRow("empty error is routed")
        << QByteArray(R"({"res_code":6,"error":""})") << QStringList{"pendings"};
    // A non-empty error replaces the normal routing: the text is reported and the login fails, and
    // no positions signal follows.
    QTest::newRow("error in any message") << QByteArray(R"({"res_code":4,"error":"Session expired"})")
                                          << QStringList{"error:Session expired", "loginFail"};
    // Without a code even an error is dropped silently.
    QTest::newRow("error without a code is ignored") << QByteArray(R"({"error":"x"})") << QStringList();
    QTest::newRow("login disabled") << QByteArray(R"({"res_code":7,"msg":"Your LOGIN DISABLED by dealer"})")
                                    << QStringList{"error:Your LOGIN DISABLED by dealer", "loginFail"};
    // A disabled group reported inside a trade result ends the session in this order: flag the
    // session, ask for the socket to close, fail the login, stop the worker. No trade signal is
    // sent.
    QTest::newRow("group disabled in a trade result")
        << QByteArray(R"({"res_code":7,"msg":"Trade refused: group is disabled"})")
        << QStringList{"sessionDisabled", "closeSocket", "loginFail", "stopWorker"};
    QTest::newRow("login refused") << QByteArray(R"({"res_code":1,"state":0})") << QStringList{"loginFail"};
    // The login state must be the integer 1; the text "1" counts as a refusal.
    QTest::newRow("login state as text")
        << QByteArray(R"({"res_code":1,"state":"1"})") << QStringList{"loginFail"};
    // A disabled account is refused even with state 1. Here loginFail comes before the socket
    // close request, unlike the group case above.
    QTest::newRow("login of a disabled account")
        << QByteArray(R"({"res_code":1,"state":1,"is_disabled":true})")
        << QStringList{"sessionDisabled", "loginFail", "closeSocket"};
    // loginAccepted comes before loginSuccess, so whatever it sets up is ready when the panels
    // hear of the login.
    QTest::newRow("login accepted") << QByteArray(R"({"res_code":1,"state":1})")
                                    << QStringList{"accepted", "loginSuccess"};
    QTest::newRow("price") << QByteArray(R"({"res_code":2,"symbol":"EURUSD"})") << QStringList{"price"};
    // 65 characters: left(64) gives the longest symbol allowed, and the whole array is one past
    // the limit.
    const QByteArray longName(65, 'X');
    QTest::newRow("price of a symbol named at 64 characters")
        << QByteArray(R"({"res_code":2,"symbol":")" + longName.left(64) + R"("})") << QStringList{"price"};
    QTest::newRow("price of a symbol named past 64 characters")
        << QByteArray(R"({"res_code":2,"symbol":")" + longName + R"("})") << QStringList();
    // The 64-character symbol limit also applies to chart answers and trade results; such messages
    // are dropped with no signal.
    QTest::newRow("chart answer of a symbol named past 64 characters")
        << QByteArray(R"({"res_code":3,"array":[],"symbol":")" + longName + R"("})") << QStringList();
    QTest::newRow("trade result of a symbol named past 64 characters")
        << QByteArray(R"({"res_code":7,"status":10009,"symbol":")" + longName + R"("})") << QStringList();
}

// Each row gets a fresh dispatcher with a session, so its log lines can name login 1001 and server
// Demo.
void TestTradeDispatcher::routes()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, events);
    TradeDispatcher dispatcher;
    dispatcher.setSession(1001, QStringLiteral("Demo"));
    Trace trace(&dispatcher);
    dispatcher.dispatch(obj(message));
    QCOMPARE(trace.events, events);
}

void TestTradeDispatcher::sessionSignalsComeBeforeTheirResults_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("accountDisabled");
    QTest::addColumn<bool>("investor");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("read-only login") << QByteArray(R"({"res_code":1,"state":1,"is_investor_password":true})")
                                     << false << true << "Terminal|1001 login to Demo successfully";
    QTest::newRow("disabled login") << QByteArray(R"({"res_code":1,"state":1,"is_disabled":true})") << true
                                    << false << "Terminal|1001 login failed - Group is disabled";
    QTest::newRow("refused login") << QByteArray(R"({"res_code":1,"state":0})") << false << false
                                   << "Terminal|1001 login failed to Demo";
    QTest::newRow("disabled group") << QByteArray(R"({"res_code":4,"msg":"group is disabled"})") << true
                                    << false << "Terminal|1001 account disabled - Group is disabled";
}

void TestTradeDispatcher::sessionSignalsComeBeforeTheirResults()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, accountDisabled);
    QFETCH(bool, investor);
    QFETCH(QString, logLine);
    TradeDispatcher dispatcher;
    dispatcher.setSession(1001, QStringLiteral("Demo"));
    QStringList lines;
    // Journal entries are flattened to title|text so an expected line can be matched whole.
    connect(logger(), &Logger::logMessage, this,
            [&lines](const QDateTime &, const QString &title, const QString &text) {
                lines.append(title + QLatin1Char('|') + text);
            });
    // The flags are set by the time the panels hear of the login.
    bool flagsSeen = false;
    // Samples the global flags at the moment a login signal fires. If neither signal fires,
    // flagsSeen stays false and the row fails.
    auto check = [&] {
        flagsSeen =
            SessionFlags::accountDisabled() == accountDisabled && SessionFlags::investor() == investor;
    };
    connect(&dispatcher, &TradeDispatcher::loginSuccess, this, check);
    connect(&dispatcher, &TradeDispatcher::loginFail, this, check);
    dispatcher.dispatch(obj(message));
    QVERIFY(flagsSeen);
    QVERIFY2(lines.contains(logLine), qPrintable(lines.join('\n')));
    // The lambda above refers to lines, which goes out of scope here, so its connection on the
    // shared logger must be removed before the next row.
    disconnect(logger(), nullptr, this, nullptr);
}

// Two accepted logins, one with an offset and one without; no session is needed for the zone.
void TestTradeDispatcher::loginAcceptedCarriesTheServerZone()
{
    TradeDispatcher dispatcher;
    QList<QTimeZone> zones;
    connect(&dispatcher, &TradeDispatcher::loginAccepted, this,
            [&zones](const QTimeZone &zone) { zones.append(zone); });
    dispatcher.dispatch(obj(R"({"res_code":1,"state":1,"timezone":"+05:30"})"));
    dispatcher.dispatch(obj(R"({"res_code":1,"state":1})"));
    QCOMPARE(zones.size(), 2);
    // +05:30 is 5 × 3600 + 30 × 60 = 19800 seconds east of UTC.
    QCOMPARE(zones[0].offsetFromUtc(QDateTime::currentDateTimeUtc()), 5 * 3600 + 30 * 60);
    // A login with no timezone key gets UTC.
    QCOMPARE(zones[1], QTimeZone::utc());
}

// The account's name and group come with a good login: cut to 64 characters, not refused.
void TestTradeDispatcher::loginNamesAreCut_data()
{
    // The shown columns hold what loginSuccess must carry; warned says whether a cut must be
    // logged as a warning.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownGroup");
    QTest::addColumn<bool>("warned");

    const QString n64(64, 'n');
    const QString g64(64, 'g');
    QTest::newRow("short names") << "Ayşe Yılmaz" << "demo" << "Ayşe Yılmaz" << "demo" << false;
    QTest::newRow("64 characters each") << n64 << g64 << n64 << g64 << false;
    QTest::newRow("name past 64") << n64 + "x" << "demo" << n64 << "demo" << true;
    // 1 << 20 = 1048576 characters of group, cut to 64.
    QTest::newRow("group of 1 MB") << "A" << QString(1 << 20, 'g') << "A" << g64 << true;
    // The cut counts QString characters, so 100 copies of one non-Latin character become 64 of
    // them.
    QTest::newRow("Arabic name past 64") << QString(100, QChar(0x0639)) << "demo" << QString(64, QChar(0x0639))
                                         << "demo" << true;
}

void TestTradeDispatcher::loginNamesAreCut()
{
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(bool, warned);
    TradeDispatcher dispatcher;
    QList<QJsonObject> logins;
    connect(&dispatcher, &TradeDispatcher::loginSuccess, this,
            [&logins](const QJsonObject &info) { logins.append(info); });
    // ignoreMessage hides the expected warning, and the row fails if no matching warning arrives.
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cut the (name|group) of \\d+ characters"));
    dispatcher.dispatch(QJsonObject{{"res_code", 1}, {"state", 1}, {"login", 50001}, {"name", name}, {"group", group}});
    QCOMPARE(logins.size(), 1);
    // QTEST compares with the current row's value of the named column.
    QTEST(logins[0].value("name").toString(), "shownName");
    QTEST(logins[0].value("group").toString(), "shownGroup");
}

void TestTradeDispatcher::priceBecomesTick()
{
    TradeDispatcher dispatcher;
    QList<TickData> ticks;
    connect(&dispatcher, &TradeDispatcher::priceReceived, this,
            [&ticks](const TickData &tick) { ticks.append(tick); });
    dispatcher.dispatch(
        obj(R"({"res_code":2,"symbol":"EURUSD","bid":1.1,"ask":1.2,"digits":5,"volume":12500})"));
    // A non-numeric bid still yields a tick with bid 0.0, rather than dropping the message.
    dispatcher.dispatch(obj(R"({"res_code":2,"symbol":"GBPUSD","bid":"bad"})"));
    QCOMPARE(ticks.size(), 2);
    QCOMPARE(ticks[0].symbol, QStringLiteral("EURUSD"));
    // The expected 1.25 is the raw volume 12500 divided by 10000.
    QCOMPARE(ticks[0].volume, 1.25);
    QCOMPARE(ticks[1].bid, 0.0);
}

// What a server may make the window hold: names of at most 64 characters, at most 1000
// positions or pending orders and 10000 history records of each kind per answer.
void TestTradeDispatcher::recordsAreBounded_data()
{
    // records is the array length, the first longNames records get 65-character symbols, and kept
    // is the size the signal must carry.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("longNames");
    QTest::addColumn<int>("kept");

    QTest::newRow("positions cut to 1000") << 4 << "array" << 100000 << 0 << 1000;
    QTest::newRow("pending orders cut to 1000") << 6 << "array" << 1001 << 0 << 1000;
    QTest::newRow("1000 positions kept whole") << 4 << "array" << 1000 << 0 << 1000;
    QTest::newRow("history deals cut to 10000") << 5 << "deals" << 12000 << 0 << 10000;
    QTest::newRow("history positions cut to 10000") << 5 << "positions" << 10001 << 0 << 10000;
    QTest::newRow("history orders cut to 10000") << 5 << "orders" << 20000 << 0 << 10000;
    // 10 records with 3 long names: the 3 are dropped and 7 kept, well under any limit.
    QTest::newRow("long symbol names dropped") << 4 << "array" << 10 << 3 << 7;
    // 1003 records minus 3 long names leaves exactly 1000, so nothing is cut and no journal line
    // is written.
    QTest::newRow("long names do not count toward the cut") << 6 << "array" << 1003 << 3 << 1000;
    // 5000 symbols minus 2 long ones leaves 4998, all kept; the symbol list is not cut at 1000 the
    // way positions are.
    QTest::newRow("symbol list loses long names") << 8 << "array" << 5000 << 2 << 4998;
}

void TestTradeDispatcher::recordsAreBounded()
{
    QFETCH(int, code);
    QFETCH(QString, key);
    QFETCH(int, records);
    QFETCH(int, longNames);
    QFETCH(int, kept);
    QJsonArray array;
    // Long names sit at the front as tickets 0 to longNames − 1, so the first kept record must
    // have ticket longNames.
    for (int i = 0; i < records; ++i) {
        const bool longName = i < longNames;
        array.append(
            QJsonObject{{"ticket", i}, {"symbol", longName ? QString(65, 'X') : QStringLiteral("EURUSD")}});
    }
    TradeDispatcher dispatcher;
    QJsonObject received;
    // Each routed signal overwrites received; only one of the four fires for a given code.
    const auto take = [&received](const QJsonObject &o) { received = o; };
    connect(&dispatcher, &TradeDispatcher::openPositionsReceived, this, take);
    connect(&dispatcher, &TradeDispatcher::pendingOrdersReceived, this, take);
    connect(&dispatcher, &TradeDispatcher::tradeHistoryReceived, this, take);
    connect(&dispatcher, &TradeDispatcher::symbolListReceived, this, take);
    if (longNames > 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Dropped \\d+ .* longer than 64 characters"));
    // The spy on the shared logger counts the journal lines this one dispatch writes.
    QSignalSpy journal(logger(), &Logger::logMessage);
    dispatcher.dispatch(QJsonObject{{"res_code", code}, {key, array}});
    const QJsonArray result = received.value(key).toArray();
    QCOMPARE(result.size(), kept);
    for (const QJsonValue &record : result)
        QCOMPARE(record.toObject().value("symbol").toString(), QStringLiteral("EURUSD"));
    QCOMPARE(result.first().toObject().value("ticket").toInt(), longNames);
    // A cut is expected only when more records remain after dropping long names than are kept. For
    // example, 100000 − 0 > 1000 is a cut, but 1003 − 3 = 1000 is not.
    const bool cut = records - longNames > kept;
    QCOMPARE(journal.count(), cut ? 1 : 0);
    // Argument 2 of logMessage is the text, after the time and the title.
    if (cut)
        QVERIFY(journal.first().at(2).toString().contains(QStringLiteral("the first %1 are kept").arg(kept)));
}

// A core application is enough, since no widgets are made.
QTEST_GUILESS_MAIN(TestTradeDispatcher)
#include "TestTradeDispatcher.moc"
