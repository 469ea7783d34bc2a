/*
 * Runs the account service of a demo trading server as a separate process, drives it over HTTP and
 * checks the outcome by logging in on the trade WebSocket. initTestCase starts one server that
 * every test shares, so accounts made by one test remain for the next, and cleanupTestCase expects
 * the process to exit with code 0. Requests are built from demoRequest, posted through m_http and
 * confirmed with loginWith, which reports the login state and balance. Refused bodies are checked
 * for their status code and a JSON "error" string, and most tests then show that the service, or
 * the preexisting account 50001, was left working.
 */
#include "tests/DemoServerClient.h"
#include "tests/DemoServerHttp.h"
#include "tests/DemoServerProcess.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <memory>

// The account service: POST /account/create and POST /account/update on the account port.
class TestDemoServerAccounts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void createOpensADemoAccount();
    void createAlwaysUsesTheDemoGroup();
    void createRefusesBadRequests_data();
    void createRefusesBadRequests();
    void concurrentCreatesGetDistinctLogins();
    void updateChangesOnePassword_data();
    void updateChangesOnePassword();
    void updateRefusesBadRequests_data();
    void updateRefusesBadRequests();
    void otherPathsAreNotServed();
    void unprintableTextAndEmptyDeposits_data();
    void unprintableTextAndEmptyDeposits();
    void oversizedBodyIsRefused();
    void slowClientsDoNotStarveTheService_data();
    void slowClientsDoNotStarveTheService();

private:
    static QJsonObject demoRequest(const QString &master, const QString &investor);
    QJsonObject loginWith(qint64 login, const QString &password);

    // The single server process for every test. It is created in initTestCase, so each test relies
    // on initTestCase having run first.
    std::unique_ptr<DemoServerProcess> m_server;
    // HTTP helper for the account port. Its post takes either a QJsonObject or raw bytes, and raw
    // bytes are how bodies that are not valid JSON get sent.
    DemoServerHttp m_http;
};

void TestDemoServerAccounts::initTestCase()
{
    // Test mode makes QStandardPaths return test-only locations in this process.
    QStandardPaths::setTestModeEnabled(true);
    m_server = std::make_unique<DemoServerProcess>();
    QVERIFY(m_server->start());
}

void TestDemoServerAccounts::cleanupTestCase()
{
    QCOMPARE(m_server->stop(), 0);
}

// Builds a complete create request with fixed personal details, leverage 200, a 25000 deposit and
// group "demo". Tests change single keys on it to build bad or special cases.
QJsonObject TestDemoServerAccounts::demoRequest(const QString &master, const QString &investor)
{
    // As the open-demo dialog sends it.
    return QJsonObject{{"name", "Ada Lovelace"},
                       {"email", "ada@example.com"},
                       {"phone", "+44 20 7946 0000"},
                       {"leverage", 200},
                       {"master_password", master},
                       {"investor_password", investor},
                       {"amount", 25000},
                       {"group", "demo"},
                       {"manager_login", 1000}};
}

// Opens a fresh trade connection and returns the login answer, or an empty object if the
// connection cannot be opened, in which case "state" reads as 0. After a successful login (state
// 1) it waits for the next code-4 message and copies its "balance" into the answer, so a test can
// check the deposit through one call.
QJsonObject TestDemoServerAccounts::loginWith(qint64 login, const QString &password)
{
    DemoServerClient client;
    if (!client.open(m_server->tradeUrl()))
        return QJsonObject();
    QJsonObject answer = client.login(login, password);
    if (answer.value("state").toInt() == 1)
        answer.insert("balance", client.take(4).value("balance"));
    return answer;
}

void TestDemoServerAccounts::createOpensADemoAccount()
{
    const DemoServerHttp::Reply reply =
        m_http.post(m_server->accountUrl("/account/create"), demoRequest("Ab3dE", "xY7zQ"));
    QCOMPARE(reply.status, 200);
    const QJsonObject answer = reply.json().object();
    // The login must be a JSON number. Going through toVariant and toLongLong keeps it as a 64-bit
    // integer.
    QVERIFY(answer.value("login").isDouble());
    const qint64 login = answer.value("login").toVariant().toLongLong();
    QVERIFY(login > 0);
    QCOMPARE(answer.value("master_password").toString(), QStringLiteral("Ab3dE"));
    QCOMPARE(answer.value("investor_password").toString(), QStringLiteral("xY7zQ"));

    // The main password must open the account with the data that was sent: name, leverage 200,
    // group "demo" and the 25000 deposit as the balance. It must not be flagged as an investor
    // login.
    const QJsonObject master = loginWith(login, "Ab3dE");
    QCOMPARE(master.value("state").toInt(), 1);
    QCOMPARE(master.value("is_investor_password").toBool(), false);
    QCOMPARE(master.value("group").toString(), QStringLiteral("demo"));
    QCOMPARE(master.value("name").toString(), QStringLiteral("Ada Lovelace"));
    QCOMPARE(master.value("leverage").toInt(), 200);
    QCOMPARE(master.value("balance").toDouble(), 25000.0);
    // The investor password opens the same login, but here the answer is flagged as investor.
    QCOMPARE(loginWith(login, "xY7zQ").value("is_investor_password").toBool(), true);
}

void TestDemoServerAccounts::createAlwaysUsesTheDemoGroup()
{
    QJsonObject request = demoRequest("pass1", "pass2");
    // Asks for a different group. The new account must still log in with group "demo", so the
    // requested group is ignored.
    request.insert("group", "demo-no-trading");
    const DemoServerHttp::Reply reply = m_http.post(m_server->accountUrl("/account/create"), request);
    QCOMPARE(reply.status, 200);
    QCOMPARE(loginWith(reply.json().object().value("login").toVariant().toLongLong(), "pass1")
                 .value("group")
                 .toString(),
             QStringLiteral("demo"));
}

void TestDemoServerAccounts::createRefusesBadRequests_data()
{
    // Each row is a body that must be refused with 400. Bodies are raw bytes so that malformed
    // JSON and wrong top-level types can be sent. The rows cover missing or empty passwords, wrong
    // value types, zero leverage, negative, textual or 1e300 deposits, a control character and a
    // key given twice.
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("malformed JSON") << QByteArray(R"({"master_password": "a", )");
    QTest::newRow("JSON array") << QByteArray(R"([1, 2])");
    QTest::newRow("empty body") << QByteArray();
    QTest::newRow("no main password") << QByteArray(R"({"investor_password": "b", "amount": 100})");
    QTest::newRow("empty investor password")
        << QByteArray(R"({"master_password": "a", "investor_password": ""})");
    QTest::newRow("password as number")
        << QByteArray(R"({"master_password": 12345, "investor_password": "b"})");
    // Builds a main password of 65 'x' characters, which must be refused as too long.
    QTest::newRow("password too long")
        << (QByteArray(R"({"investor_password": "b", "master_password": ")") + QByteArray(65, 'x') + "\"}");
    QTest::newRow("control character in password")
        << QByteArray("{\"master_password\": \"a\\u0001b\", \"investor_password\": \"b\"}");
    QTest::newRow("leverage zero") << QByteArray(
        R"({"master_password": "a", "investor_password": "b", "leverage": 0})");
    QTest::newRow("leverage as object")
        << QByteArray(R"({"master_password": "a", "investor_password": "b", "leverage": {}})");
    QTest::newRow("negative deposit")
        << QByteArray(R"({"master_password": "a", "investor_password": "b", "amount": -100})");
    QTest::newRow("deposit as text") << QByteArray(
        R"({"master_password": "a", "investor_password": "b", "amount": "25000 USD"})");
    QTest::newRow("absurd deposit") << QByteArray(
        R"({"master_password": "a", "investor_password": "b", "amount": 1e300})");
    QTest::newRow("name as number") << QByteArray(
        R"({"master_password": "a", "investor_password": "b", "name": 7})");
    // The later "name" is a valid string, yet the body as a whole must still be refused with 400.
    QTest::newRow("repeated key") << QByteArray(
        R"({"master_password": "a", "investor_password": "b", "name": {"x": [1]}, "name": "Ada"})");
}

void TestDemoServerAccounts::createRefusesBadRequests()
{
    QFETCH(QByteArray, body);
    const DemoServerHttp::Reply reply = m_http.post(m_server->accountUrl("/account/create"), body);
    QCOMPARE(reply.status, 400);
    QVERIFY(reply.json().object().value("error").isString());
    // The service is still there.
    QCOMPARE(m_http.post(m_server->accountUrl("/account/create"), demoRequest("ok1", "ok2")).status, 200);
}

// Sends 12 creates before reading any reply, so they are in flight together. Each uses distinct
// passwords, m0 to m11 and i0 to i11. Every reply must be 200, and the QSet of returned logins
// must hold 12 entries, which means no two creates received the same login.
void TestDemoServerAccounts::concurrentCreatesGetDistinctLogins()
{
    QNetworkAccessManager manager;
    QList<QNetworkReply *> replies;
    for (int i = 0; i < 12; ++i) {
        QNetworkRequest request(m_server->accountUrl("/account/create"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        replies.append(manager.post(
            request, QJsonDocument(demoRequest(QStringLiteral("m%1").arg(i), QStringLiteral("i%1").arg(i)))
                         .toJson(QJsonDocument::Compact)));
    }
    QSet<qint64> logins;
    for (QNetworkReply *reply : replies) {
        // QTRY spins the event loop so the network manager can make progress, waiting up to 20 s
        // for each reply.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        logins.insert(
            QJsonDocument::fromJson(reply->readAll()).object().value("login").toVariant().toLongLong());
        reply->deleteLater();
    }
    QCOMPARE(logins.size(), 12);
}

void TestDemoServerAccounts::updateChangesOnePassword_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("main password") << "master_password";
    QTest::newRow("read-only password") << "investor_password";
}

void TestDemoServerAccounts::updateChangesOnePassword()
{
    // Creates a fresh account and changes only the password named by the row. "dealer" carries
    // that account's login in the update body.
    QFETCH(QString, key);
    const DemoServerHttp::Reply created =
        m_http.post(m_server->accountUrl("/account/create"), demoRequest("oldM1", "oldI1"));
    QCOMPARE(created.status, 200);
    const qint64 login = created.json().object().value("login").toVariant().toLongLong();
    // The change-password dialog writes the indented layout.
    const QJsonObject body{{key, "newPw9"}, {"dealer", login}, {"manager_login", 1000}};
    // The indented layout checks that whitespace and line breaks in the body are accepted.
    const DemoServerHttp::Reply changed = m_http.post(m_server->accountUrl("/account/update"),
                                                      QJsonDocument(body).toJson(QJsonDocument::Indented));
    QCOMPARE(changed.status, 200);
    // When main is true, the old main password must now fail (state 0), the new one must log in as
    // non-investor, and the old investor password must still work. For the investor_password row
    // the roles swap.
    const bool main = key == QLatin1String("master_password");
    QCOMPARE(loginWith(login, main ? "oldM1" : "oldI1").value("state").toInt(), 0);
    const QJsonObject fresh = loginWith(login, "newPw9");
    QCOMPARE(fresh.value("state").toInt(), 1);
    QCOMPARE(fresh.value("is_investor_password").toBool(), !main);
    // The other password is untouched.
    QCOMPARE(loginWith(login, main ? "oldI1" : "oldM1").value("state").toInt(), 1);
}

void TestDemoServerAccounts::updateRefusesBadRequests_data()
{
    // The expected status travels with each row: 404 only when the dealer login does not exist,
    // and 400 for every malformed or incomplete body. Several rows name dealer 50001, the account
    // that is checked afterwards.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("unknown dealer")
        << QByteArray(R"({"master_password": "x1", "dealer": 987654, "manager_login": 1000})") << 404;
    QTest::newRow("no password") << QByteArray(R"({"dealer": 50001, "manager_login": 1000})") << 400;
    QTest::newRow("empty password") << QByteArray(R"({"master_password": "", "dealer": 50001})") << 400;
    QTest::newRow("dealer as words") << QByteArray(R"({"master_password": "x1", "dealer": "me"})") << 400;
    QTest::newRow("no dealer") << QByteArray(R"({"master_password": "x1"})") << 400;
    QTest::newRow("malformed JSON") << QByteArray(R"({"dealer": )") << 400;
    QTest::newRow("JSON string") << QByteArray(R"("hello")") << 400;
}

void TestDemoServerAccounts::updateRefusesBadRequests()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const DemoServerHttp::Reply reply = m_http.post(m_server->accountUrl("/account/update"), body);
    QCOMPARE(reply.status, status);
    QVERIFY(reply.json().object().value("error").isString());
    // The original password of 50001 still logging in shows that no refused update changed it.
    QCOMPARE(loginWith(50001, "Master1").value("state").toInt(), 1);
}

void TestDemoServerAccounts::otherPathsAreNotServed()
{
    // A GET on the create path is also 404, so a route needs both the right method and the right
    // path. /brokers is not served on the account port.
    QCOMPARE(m_http.get(m_server->accountUrl("/account/create")).status, 404);
    QCOMPARE(m_http.post(m_server->accountUrl("/account/delete"), QByteArray("{}")).status, 404);
    QCOMPARE(m_http.get(m_server->accountUrl("/brokers")).status, 404);
}

void TestDemoServerAccounts::unprintableTextAndEmptyDeposits_data()
{
    // Each row replaces one key in an otherwise valid request and gives a piece of text the 400
    // error must contain: the deposit rule, the quoted field name, or "printable" for passwords.
    // Rows cover deposits below 0.01, control characters and line breaks in contact fields, and
    // lone surrogates, U+200B and U+2028 in passwords, on both create and update.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("error"); // a part of the error text
    const QString create = "/account/create";
    const QString update = "/account/update";
    QTest::newRow("deposit under a cent") << create << "amount" << QJsonValue(0.001) << "at least 0.01";
    QTest::newRow("deposit of half a cent") << create << "amount" << QJsonValue(0.004) << "at least 0.01";
    QTest::newRow("control character in a name") << create << "name" << QJsonValue("Ada\u0001") << "\"name\"";
    QTest::newRow("line break in a name") << create << "name" << QJsonValue("Ada\nLovelace") << "\"name\"";
    QTest::newRow("escape character in an e-mail")
        << create << "email" << QJsonValue("a\u001b@x") << "\"email\"";
    QTest::newRow("line separator in a phone")
        << create << "phone" << QJsonValue("12\u202834") << "\"phone\"";
    QTest::newRow("lone surrogate in a password")
        << create << "master_password" << QJsonValue(QString("ab") + QChar(0xd800)) << "printable";
    QTest::newRow("zero-width space in a password")
        << create << "investor_password" << QJsonValue("ab\u200bcd") << "printable";
    QTest::newRow("line separator in a password")
        << create << "master_password" << QJsonValue("ab\u2028cd") << "printable";
    QTest::newRow("new password with a lone surrogate")
        << update << "master_password" << QJsonValue(QString("ab") + QChar(0xdc00)) << "printable";
    QTest::newRow("new password with a zero-width space")
        << update << "investor_password" << QJsonValue("ab\u200bcd") << "printable";
    QTest::newRow("new password with a line separator")
        << update << "master_password" << QJsonValue("ab\u2028cd") << "printable";
}

void TestDemoServerAccounts::unprintableTextAndEmptyDeposits()
{
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, error);
    // Create rows start from demoRequest, and update rows start from dealer 50001 alone. An
    // accepted update would therefore change 50001's password and make the closing login fail.
    QJsonObject request =
        path.endsWith("create") ? demoRequest("good1", "good2") : QJsonObject{{"dealer", 50001}};
    request.insert(key, value);
    const DemoServerHttp::Reply reply = m_http.post(m_server->accountUrl(path), request);
    QCOMPARE(reply.status, 400);
    const QString text = reply.json().object().value("error").toString();
    // QVERIFY2 prints the actual error text when the expected piece is missing.
    QVERIFY2(text.contains(error), qPrintable(text));
    // Nothing was changed.
    QCOMPARE(loginWith(50001, "Master1").value("state").toInt(), 1);
}

void TestDemoServerAccounts::oversizedBodyIsRefused()
{
    QJsonObject request = demoRequest("big1", "big2");
    // A name of 20 × 1024 = 20480 'x' characters pushes the body past 20 KiB, and the service must
    // answer it with 413.
    request.insert("name", QString(20 * 1024, QLatin1Char('x')));
    QCOMPARE(m_http.post(m_server->accountUrl("/account/create"), request).status, 413);
}

void TestDemoServerAccounts::slowClientsDoNotStarveTheService_data()
{
    // Each row pairs a number of slow clients with the longest an ordinary create may take
    // meanwhile: 2000 ms beside 4 slow clients and 8000 ms beside 40.
    QTest::addColumn<int>("slowClients");
    QTest::addColumn<int>("boundMs"); // for an ordinary request meanwhile
    QTest::newRow("a few") << 4 << 2000;
    // More than there are workers: the ordinary request waits for the slow ones' deadline.
    QTest::newRow("more than the workers") << 40 << 8000;
}

void TestDemoServerAccounts::slowClientsDoNotStarveTheService()
{
    QFETCH(int, slowClients);
    QFETCH(int, boundMs);
    // Clients that send their request one header byte at a time and never finish it.
    const QByteArray trickle =
        "POST /account/create HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(4096, 'z');
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < slowClients; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, m_server->accountPort());
    }
    // Every socket connects before the trickle starts, so each one holds a connection on the
    // server.
    for (auto &socket : sockets)
        QVERIFY(socket->waitForConnected(5000));
    int sent = 0;
    QTimer pace;
    // Each tick writes the byte at offset sent to every socket that is still connected. The
    // counter advances even when no socket is connected, and it is captured by reference for the
    // checks below.
    connect(&pace, &QTimer::timeout, this, [&] {
        for (auto &socket : sockets)
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(trickle.mid(sent, 1));
        ++sent;
    });
    pace.start(500);
    // QTRY runs the event loop so the timer can fire. After two ticks, about 1 s, each slow client
    // has begun its request line.
    QTRY_VERIFY_WITH_TIMEOUT(sent >= 2, 5000);

    QElapsedTimer clock;
    clock.start();
    const DemoServerHttp::Reply reply =
        m_http.post(m_server->accountUrl("/account/create"), demoRequest("slow1", "slow2"), 20000);
    const qint64 elapsed = clock.elapsed();
    qInfo("an ordinary request beside %d slow clients took %lld ms", slowClients, elapsed);
    QCOMPARE(reply.status, 200);
    QVERIFY2(elapsed < boundMs, qPrintable(QString::number(elapsed)));
    // The slow ones are cut off at the request deadline, still unfinished.
    auto open = [&] {
        return std::count_if(sockets.begin(), sockets.end(),
                             [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; });
    };
    // Within 15 s the server must close every slow socket. count_if returns the iterator
    // difference type, hence the long literal 0L.
    QTRY_COMPARE_WITH_TIMEOUT(open(), 0L, 15000);
    // sent must stay below the trickle length of over 4096 bytes, which shows the slow clients
    // were cut off and never finished.
    QVERIFY(sent < int(trickle.size()));
}

QTEST_GUILESS_MAIN(TestDemoServerAccounts)
#include "TestDemoServerAccounts.moc"
