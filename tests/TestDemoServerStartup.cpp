/*
 * Starts the demo server as a child process with good and bad command lines, and checks its exit
 * codes, error text, the "listening" lines it prints and how long it takes to stop. runToEnd
 * covers runs that should exit by themselves, such as help and bad options. DemoServerProcess,
 * DemoServerClient and DemoServerHttp cover runs that keep serving while clients connect. Option
 * errors are expected to exit with 2 before any port is bound. A busy port or a database already
 * in use is expected to exit with 1. The account database is shared across restarts by passing the
 * same path to each new process.
 */
#include "tests/DemoServerClient.h"
#include "tests/DemoServerHttp.h"
#include "tests/DemoServerProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

// Start-up options, the "listening" lines, clean stops and the account database across restarts.
class TestDemoServerStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void helpExplainsEveryOption();
    void badOptionExitsWithTwo_data();
    void badOptionExitsWithTwo();
    void listeningLinesNameRealPorts();
    void explicitPortsAreUsed();
    void stopsCleanlyOnSignal_data();
    void stopsCleanlyOnSignal();
    void stopsPromptlyWithIdleHttpClients();
    void busyPortIsReported();
    void secondServerOnSameDatabaseIsRefused();
    void accountOptionCreatesAndUpdates();
    void timezoneOptionReachesLogin();
};

namespace {

// Result of a run that ends by itself: the process's exit code and its decoded standard output and
// error.
struct Finished
{
    // Stays -1 when the run timed out or did not exit normally, so a crash never passes as code 0.
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 20 seconds for the process to end. On timeout it kills the process and returns the
// defaults, with empty output and exit code -1.
Finished runToEnd(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(DEMO_SERVER_PATH), arguments);
    Finished result;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash or kill gives -1 instead of the meaningless code QProcess reports for an abnormal
    // exit.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Port 0 makes the system pick a free local port. The probe stops listening when it is destroyed
// on return, so the number can then be given to the server.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

void TestDemoServerStartup::initTestCase()
{
    // Sends QStandardPaths in this test process to test locations instead of the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDemoServerStartup::helpExplainsEveryOption()
{
    const Finished run = runToEnd({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    // Every option the server accepts must appear somewhere in the help text.
    for (const char *option :
         {"--listen", "--trade-port", "--directory-port", "--account-port", "--status-port", "--db", "--seed",
          "--tick-interval-ms", "--timezone", "--account", "--swap-points", "--commission-per-lot"})
        QVERIFY2(run.out.contains(QLatin1String(option)), option);
    // The help also names 50001, the login the other tests sign in with, and the /control/freeze
    // path.
    QVERIFY(run.out.contains(QLatin1String("50001")));
    QVERIFY(run.out.contains(QLatin1String("/control/freeze")));
}

// Each row is a command line that must be rejected, plus the text the error message has to
// contain. That text is usually the option name, and for the port clash it is the shared port,
// 9100.
void TestDemoServerStartup::badOptionExitsWithTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mentioned");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "--bogus";
    QTest::newRow("positional argument") << QStringList{"serve"} << "serve";
    QTest::newRow("missing value") << QStringList{"--db"} << "--db";
    QTest::newRow("port above 65535") << QStringList{"--trade-port", "70000"} << "--trade-port";
    QTest::newRow("port not a number") << QStringList{"--status-port", "x"} << "--status-port";
    QTest::newRow("negative tick interval")
        << QStringList{"--tick-interval-ms", "-5"} << "--tick-interval-ms";
    QTest::newRow("seed not a number") << QStringList{"--seed", "abc"} << "--seed";
    // The timezone must carry a sign and stay within 14 hours, so "02:00" and "+15:00" both fail.
    QTest::newRow("timezone without sign") << QStringList{"--timezone", "02:00"} << "--timezone";
    QTest::newRow("timezone beyond 14 h") << QStringList{"--timezone", "+15:00"} << "--timezone";
    QTest::newRow("listen on a name") << QStringList{"--listen", "localhost"} << "--listen";
    QTest::newRow("listen on IPv6") << QStringList{"--listen", "::1"} << "--listen";
    // The account value has colon-separated fields; one with only a password, and one whose login
    // is 0, must both fail.
    QTest::newRow("account without investor password") << QStringList{"--account", "70001:pw"} << "--account";
    QTest::newRow("account with zero login") << QStringList{"--account", "0:a:b"} << "--account";
    QTest::newRow("swap points below 0") << QStringList{"--swap-points", "-1"} << "--swap-points";
    QTest::newRow("swap points of an unnamed symbol")
        << QStringList{"--swap-points", ":5"} << "--swap-points";
    QTest::newRow("commission not a number")
        << QStringList{"--commission-per-lot", "x"} << "--commission-per-lot";
    QTest::newRow("commission above 1000")
        << QStringList{"--commission-per-lot", "1000.5"} << "--commission-per-lot";
    QTest::newRow("two endpoints on one port")
        << QStringList{"--trade-port", "9100", "--status-port", "9100"} << "9100";
}

void TestDemoServerStartup::badOptionExitsWithTwo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentioned);
    QTemporaryDir dir;
    // Every row gets its own throwaway database file ahead of its bad arguments.
    const Finished run = runToEnd(QStringList{"--db", dir.filePath("db.sqlite")} + arguments);
    // Exit code 2 marks an option error, unlike the 1 that busyPortIsReported and
    // secondServerOnSameDatabaseIsRefused expect for failures at run time.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(mentioned), qPrintable(run.err));
    // No "listening" line shows the process quit before binding any endpoint.
    QVERIFY(!run.out.contains(QLatin1String("listening")));
}

void TestDemoServerStartup::listeningLinesNameRealPorts()
{
    DemoServerProcess server;
    QVERIFY(server.start());
    const QStringList lines = server.listeningLines();
    // Exactly four lines in a fixed order: trade, directory, account, status. Each carries the
    // port the process reports.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("listening trade ws://127.0.0.1:%1").arg(server.tradePort()));
    QCOMPARE(lines[1], QStringLiteral("listening directory http://127.0.0.1:%1").arg(server.directoryPort()));
    QCOMPARE(lines[2], QStringLiteral("listening account http://127.0.0.1:%1").arg(server.accountPort()));
    QCOMPARE(lines[3], QStringLiteral("listening status ws://127.0.0.1:%1").arg(server.statusPort()));
    const QSet<quint16> ports{server.tradePort(), server.directoryPort(), server.accountPort(),
                              server.statusPort()};
    // A set of four ports means no two endpoints share one, and none of them is 0, so each is a
    // real bound port.
    QCOMPARE(ports.size(), 4);
    QVERIFY(!ports.contains(0));

    DemoServerClient trade;
    // Opening both WebSocket endpoints shows the printed ports really accept connections.
    QVERIFY(trade.open(server.tradeUrl()));
    DemoServerClient status;
    QVERIFY(status.open(server.statusUrl()));
    QCOMPARE(server.stop(), 0);
}

void TestDemoServerStartup::explicitPortsAreUsed()
{
    // Two free ports are asked for in turn and passed as explicit options; the server must then
    // report the same numbers.
    const quint16 trade = freePort();
    const quint16 status = freePort();
    DemoServerProcess server;
    QVERIFY(server.start({"--trade-port", QString::number(trade), "--status-port", QString::number(status)}));
    QCOMPARE(server.tradePort(), trade);
    QCOMPARE(server.statusPort(), status);
}

void TestDemoServerStartup::stopsCleanlyOnSignal_data()
{
    // The same clean-stop test runs once for SIGTERM and once for SIGINT.
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestDemoServerStartup::stopsCleanlyOnSignal()
{
    QFETCH(int, signal);
    DemoServerProcess server;
    QVERIFY(server.start());
    // With a client attached, so the stop also has a session to end.
    DemoServerClient client;
    QVERIFY(client.open(server.tradeUrl()));
    QCOMPARE(client.login(50001, QStringLiteral("Master1")).value("state").toInt(), 1);
    // Exit code 0 after the signal, and the logged-in client must then see its connection closed
    // within 10 seconds.
    QCOMPARE(server.stop(signal), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!client.isConnected(), 10000);
}

// Clients keep HTTP/1.1 connections open after their answers; a stop must not wait for them.
void TestDemoServerStartup::stopsPromptlyWithIdleHttpClients()
{
    DemoServerProcess server;
    QVERIFY(server.start());
    // The terminal's way: a network access manager keeps its connections for the next request.
    DemoServerHttp http;
    QCOMPARE(http.get(server.directoryUrl("/brokers")).status, 200);
    // An empty JSON object to the account update endpoint is expected to give 400, so even a
    // refused request leaves a pooled connection behind.
    QCOMPARE(http.post(server.accountUrl("/account/update"), QByteArray("{}")).status, 400);
    // And plain keep-alive requests, the connection left open after the answer.
    QList<QTcpSocket *> idle;
    // One raw keep-alive socket for each HTTP endpoint, directory and account, both asking for
    // /brokers. Only the HTTP/1.1 status-line prefix is checked.
    for (quint16 port : {server.directoryPort(), server.accountPort()}) {
        // Parented to the test object and deleted only after the stop, so the connections are
        // still open while the server shuts down.
        auto *socket = new QTcpSocket(this);
        idle.append(socket);
        socket->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket->waitForConnected(5000));
        socket->write("GET /brokers HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(socket->waitForReadyRead(5000));
        QVERIFY(socket->readAll().startsWith("HTTP/1.1 "));
    }

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(server.stop(SIGTERM), 0);
    const qint64 stopMs = clock.elapsed();
    // The stop is timed from the signal to the exit, and must take under a second despite the idle
    // connections.
    QVERIFY2(stopMs < 1000, qPrintable(QStringLiteral("stopped after %1 ms").arg(stopMs)));
    qDeleteAll(idle);
}

void TestDemoServerStartup::busyPortIsReported()
{
    QTcpServer occupant;
    // Holds a local port for the whole test so the server's bind to it fails.
    QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
    DemoServerProcess server;
    // Start must fail within 15 seconds. The process is then waited on so its exit code can be
    // read.
    QVERIFY(!server.start({"--trade-port", QString::number(occupant.serverPort())}, 15000));
    server.process().waitForFinished(15000);
    // Exit code 1 for a failure at run time, with the busy port's number in the error output.
    QCOMPARE(server.process().exitCode(), 1);
    QVERIFY2(server.errorOutput().contains(QString::number(occupant.serverPort())),
             qPrintable(server.errorOutput()));
}

void TestDemoServerStartup::secondServerOnSameDatabaseIsRefused()
{
    DemoServerProcess first;
    QVERIFY(first.start());
    // The second process is given the first one's database file while the first is still running.
    DemoServerProcess second(first.databasePath());
    QVERIFY(!second.start({}, 15000));
    second.process().waitForFinished(15000);
    QCOMPARE(second.process().exitCode(), 1);
    // The refusal must name "another demo-server" and exit with 1.
    QVERIFY2(second.errorOutput().contains(QLatin1String("another demo-server")),
             qPrintable(second.errorOutput()));
    // The first one is untouched.
    DemoServerClient client;
    // The first process still accepts a connection and a login after the refused start.
    QVERIFY(client.open(first.tradeUrl()));
    QCOMPARE(client.login(50001, QStringLiteral("Master1")).value("state").toInt(), 1);
}

void TestDemoServerStartup::accountOptionCreatesAndUpdates()
{
    QTemporaryDir dir;
    // One database file in a temporary directory, used by all three runs below, so what one run
    // writes is seen by the next.
    const QString db = dir.filePath(QStringLiteral("accounts.sqlite"));
    {
        DemoServerProcess server(db);
        // The value gives login, master password, investor password and a group name.
        QVERIFY(server.start({"--account", "70001:alpha:beta:demo-close-only"}));
        DemoServerClient client;
        QVERIFY(client.open(server.tradeUrl()));
        const QJsonObject master = client.login(70001, QStringLiteral("alpha"));
        QCOMPARE(master.value("state").toInt(), 1);
        QCOMPARE(master.value("group").toString(), QStringLiteral("demo-close-only"));
        // Logging in with the second password reports it as the investor password.
        QCOMPARE(client.login(70001, QStringLiteral("beta")).value("is_investor_password").toBool(), true);
        QCOMPARE(server.stop(), 0);
    }
    {
        // Restarted with new passwords and no group: the account is updated, not duplicated.
        DemoServerProcess server(db);
        QVERIFY(server.start({"--account", "70001:gamma:delta"}));
        DemoServerClient client;
        QVERIFY(client.open(server.tradeUrl()));
        // After the update the old master password is refused, with state 0.
        QCOMPARE(client.login(70001, QStringLiteral("alpha")).value("state").toInt(), 0);
        const QJsonObject updated = client.login(70001, QStringLiteral("gamma"));
        QCOMPARE(updated.value("state").toInt(), 1);
        // With the group field left out, the updated account's group becomes "demo", not the
        // earlier "demo-close-only".
        QCOMPARE(updated.value("group").toString(), QStringLiteral("demo"));
        QCOMPARE(server.stop(), 0);
    }
    {
        // Without the option the account and the seeded ones are still there.
        DemoServerProcess server(db);
        QVERIFY(server.start());
        DemoServerClient client;
        QVERIFY(client.open(server.tradeUrl()));
        QCOMPARE(client.login(70001, QStringLiteral("gamma")).value("state").toInt(), 1);
        QCOMPARE(client.login(50001, QStringLiteral("Master1")).value("state").toInt(), 1);
        QCOMPARE(server.stop(), 0);
    }
}

void TestDemoServerStartup::timezoneOptionReachesLogin()
{
    DemoServerProcess server;
    QVERIFY(server.start({"--timezone", "-03:30"}));
    DemoServerClient client;
    QVERIFY(client.open(server.tradeUrl()));
    // The login answer gives back the configured offset as the same "-03:30" string.
    QCOMPARE(client.login(50001, QStringLiteral("Master1")).value("timezone").toString(),
             QStringLiteral("-03:30"));
}

QTEST_GUILESS_MAIN(TestDemoServerStartup)
#include "TestDemoServerStartup.moc"
