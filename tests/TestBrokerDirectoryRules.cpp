/*
 * Data-driven tests for the BrokerDirectoryRules functions. parse turns a broker directory answer
 * into a validity flag, a list of servers and a map of states. compare weighs two such maps
 * against the current Session to decide whether to disconnect, whether to store the new map and
 * which lines to log. isServerSuspended and addressOf look servers up in a parsed list, and
 * parseStatusMessage and suspendsSession handle pushed status messages. Each slot reads the rows
 * of its _data twin by column name, and QtTest runs the slot once per row.
 */
#include "app/BrokerDirectoryRules.h"

#include <QtTest>

using namespace BrokerDirectoryRules;

// QTest::addColumn and QFETCH can only hold these types in test rows once they are registered as
// metatypes.
Q_DECLARE_METATYPE(BrokerServerList)
Q_DECLARE_METATYPE(BrokerDirectoryRules::ServerStates)

namespace {
// Builds an expected entry with ownBrokerId and a false suspend flag, so the rows only need to
// give a name and an address; the rows show that parse keeps only own, active servers.
BrokerServer server(const QString &name, const QString &address)
{
    return BrokerServer{name, address, ownBrokerId, false};
}
} // namespace

class TestBrokerDirectoryRules : public QObject
{
    Q_OBJECT
private slots:
    void parseDirectory_data();
    void parseDirectory();
    void compareStates_data();
    void compareStates();
    void isServerSuspended_data();
    void isServerSuspended();
    void statusMessage_data();
    void statusMessage();
    void statusMessageSuspendsSession_data();
    void statusMessageSuspendsSession();
};

void TestBrokerDirectoryRules::parseDirectory_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<BrokerServerList>("servers");

    // B comes before A, so parse must keep the order of the answer rather than sort; the port
    // stays part of the address as given.
    QTest::newRow("two servers of broker 59, in answer order")
        << QByteArray(R"([{"servers":[{"name":"B","ipaddr":"10.0.0.2:9001","brokerId":59},
                                     {"name":"A","ipaddr":"10.0.0.1","brokerId":59,"isSuspend":false}]}])")
        << true << BrokerServerList{server("B", "10.0.0.2:9001"), server("A", "10.0.0.1")};
    // A broker-level isSuspend of true drops every server under that broker, even one with the own
    // brokerId.
    QTest::newRow("suspended broker adds none of its servers")
        << QByteArray(R"([{"isSuspend":true,"servers":[{"name":"A","ipaddr":"h","brokerId":59}]}])") << true
        << BrokerServerList{};
    QTest::newRow("suspended server is skipped")
        << QByteArray(R"([{"servers":[{"name":"A","ipaddr":"h1","brokerId":59,"isSuspend":true},
                                     {"name":"B","ipaddr":"h2","brokerId":59}]}])")
        << true << BrokerServerList{server("B", "h2")};
    QTest::newRow("brokerId 60 is ignored, 59 listed")
        << QByteArray(R"([{"servers":[{"name":"Other","ipaddr":"h1","brokerId":60},
                                     {"name":"Own","ipaddr":"h2","brokerId":59,"isSuspend":false}]}])")
        << true << BrokerServerList{server("Own", "h2")};
    // With no brokerId the server reads as id 0, which is not ownBrokerId, so nothing is listed.
    QTest::newRow("missing brokerId counts as 0")
        << QByteArray(R"([{"servers":[{"name":"A","ipaddr":"h"}]}])") << true << BrokerServerList{};
    // The id is matched only as a JSON number; the text "59" does not count.
    QTest::newRow("brokerId as text is not 59")
        << QByteArray(R"([{"servers":[{"name":"A","ipaddr":"h","brokerId":"59"}]}])") << true
        << BrokerServerList{};
    // A suspended broker with no servers between two others does not stop the scan, and A and C
    // keep their order.
    QTest::newRow("servers of a later broker follow")
        << QByteArray(
               R"([{"servers":[{"name":"A","ipaddr":"h1","brokerId":59}]},{"isSuspend":true,"servers":[]},
                         {"servers":[{"name":"C","ipaddr":"h3","brokerId":59}]}])")
        << true << BrokerServerList{server("A", "h1"), server("C", "h3")};
    // A non-bool isSuspend at either level reads as false, so the server is listed.
    QTest::newRow("isSuspend that is not a bool counts as false")
        << QByteArray(
               R"([{"isSuspend":1,"servers":[{"name":"A","ipaddr":"h","brokerId":59,"isSuspend":"yes"}]}])")
        << true << BrokerServerList{server("A", "h")};
    // Names past 64 characters are refused with their record.
    const QByteArray name64(64, 'N');
    // name65 is one character past the limit and name64 sits exactly on it.
    const QByteArray name65(65, 'N');
    QTest::newRow("server named with 64 characters is listed")
        << QByteArray(R"([{"servers":[{"name":")" + name64 + R"(","ipaddr":"h","brokerId":59}]}])") << true
        << BrokerServerList{server(QString::fromLatin1(name64), "h")};
    // Only the overlong record is dropped; B after it is still read.
    QTest::newRow("server named past 64 characters is dropped")
        << QByteArray(R"([{"servers":[{"name":")" + name65 + R"(","ipaddr":"h1","brokerId":59},
                                     {"name":"B","ipaddr":"h2","brokerId":59}]}])")
        << true << BrokerServerList{server("B", "h2")};
    // An overlong broker name drops all of that broker's servers, while a broker named with
    // exactly 64 characters still adds C.
    QTest::newRow("broker named past 64 characters adds none of its servers")
        << QByteArray(R"([{"name":")" + name65 + R"(","servers":[{"name":"A","ipaddr":"h1","brokerId":59}]},
                         {"name":")" + name64 + R"(","servers":[{"name":"C","ipaddr":"h3","brokerId":59}]}])")
        << true << BrokerServerList{server("C", "h3")};
    // Only a top-level JSON array counts as a directory. An object, non-JSON text or an empty body
    // all give valid false and no servers.
    QTest::newRow("empty array is a directory without servers")
        << QByteArray("[]") << true << BrokerServerList{};
    QTest::newRow("object is not a directory")
        << QByteArray(R"({"servers":[]})") << false << BrokerServerList{};
    QTest::newRow("garbage is not a directory")
        << QByteArray("<html>502</html>") << false << BrokerServerList{};
    QTest::newRow("empty body is not a directory") << QByteArray() << false << BrokerServerList{};
}

void TestBrokerDirectoryRules::parseDirectory()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(BrokerServerList, servers);
    // Rows with valid false expect an empty list and an empty map, so a failed parse must leave
    // both empty.
    const Directory directory = parse(body);
    QCOMPARE(directory.valid, valid);
    QCOMPARE(directory.servers, servers);
    ServerStates expected;
    for (const BrokerServer &s : servers)
        expected.insert(s.name + ':' + s.address, false);
    QCOMPARE(directory.states, expected);
}

void TestBrokerDirectoryRules::compareStates_data()
{
    QTest::addColumn<ServerStates>("previous");
    QTest::addColumn<ServerStates>("current");
    QTest::addColumn<bool>("firstCheck");
    QTest::addColumn<bool>("detection");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("disconnect");
    QTest::addColumn<bool>("store");
    QTest::addColumn<QStringList>("lines");

    // compareStates passes this url as the session url, so the row at "key of name and connection
    // url" builds its keys from it.
    const QString url = "ws://10.0.0.1:9001";
    // Keys take the form "name:address", the same as parse builds them; Live is the session's
    // server in most rows.
    const ServerStates listed{{"Live:10.0.0.1:9001", false}, {"Demo:10.0.0.2:9001", false}};
    const ServerStates withoutLive{{"Demo:10.0.0.2:9001", false}};

    // On the first check the new map is only taken as the baseline. It is stored and nothing is
    // dropped, even though Live is missing.
    QTest::newRow("first answer is the baseline, even without the server")
        << listed << withoutLive << true << true << "Live" << true << false << true << QStringList();
    QTest::newRow("connected server still listed")
        << listed << listed << false << true << "Live" << true << false << true << QStringList();
    // Live is connected and has gone from the map, so compare disconnects and does not store the
    // map that lacks it.
    QTest::newRow("connected server left the directory")
        << listed << withoutLive << false << true << "Live" << true << true << false << QStringList();
    // A key that holds the session name in another case and with another address still counts as
    // the server being listed.
    QTest::newRow("server name matched case-insensitively inside a key")
        << listed << ServerStates{{"LIVE:10.9.9.9", false}} << false << true << "Live" << true << false
        << true << QStringList();
    // Two keys share the url; the one naming Live keeps the session.
    QTest::newRow("key of name and connection url")
        << listed << ServerStates{{"Other:" + url, false}, {"Live:" + url, false}} << false << true << "Live"
        << true << false << true << QStringList();
    // A disconnect needs both a connected session and a non-empty server name, as this row and the
    // next show.
    QTest::newRow("not connected: no disconnection")
        << listed << withoutLive << false << true << "Live" << false << false << true << QStringList();
    QTest::newRow("no server name: no disconnection")
        << listed << withoutLive << false << true << "" << true << false << true << QStringList();
    // With detection off the map is still stored, but the change of Demo to suspended is neither
    // acted on nor logged.
    QTest::newRow("detection off: stored, nothing else")
        << ServerStates{{"Demo:h", false}} << ServerStates{{"Demo:h", true}} << false << false << "Live"
        << true << false << true << QStringList();
    // Only keys found in both maps with a changed value are logged, by the part before the colon.
    // A goes false to true and is logged as suspended, B goes true to false and is logged as
    // active, and C is unchanged and silent.
    QTest::newRow("state changes are logged by name")
        << ServerStates{{"A:h1", false}, {"B:h2", true}, {"C:h3", false}}
        << ServerStates{{"A:h1", true}, {"B:h2", false}, {"C:h3", false}} << false << true << "" << false
        << false << true << QStringList{"Server A is now suspended", "Server B is now active"};
    // A key found in only one map, or one with no colon, gives no line even when its value
    // differs.
    QTest::newRow("keys only in one answer and keys without a colon say nothing")
        << ServerStates{{"A:h1", false}, {"plain", false}} << ServerStates{{"B:h2", true}, {"plain", true}}
        << false << true << "" << false << false << true << QStringList();
    // The first check stays silent even when a shared key has changed.
    QTest::newRow("first answer never logs changes")
        << ServerStates{{"A:h1", false}} << ServerStates{{"A:h1", true}} << true << true << "" << false
        << false << true << QStringList();
}

void TestBrokerDirectoryRules::compareStates()
{
    QFETCH(ServerStates, previous);
    QFETCH(ServerStates, current);
    QFETCH(bool, firstCheck);
    QFETCH(bool, detection);
    QFETCH(QString, serverName);
    QFETCH(bool, connected);
    // The Session holds the server name, the connected flag and the connection url, in that order.
    const StateCheck check = compare(previous, current, firstCheck, detection,
                                     Session{serverName, connected, "ws://10.0.0.1:9001"});
    // QTEST compares each field with the row's column of the same name, so disconnect, store and
    // logLines are each checked on every row.
    QTEST(check.disconnect, "disconnect");
    QTEST(check.store, "store");
    QTEST(check.logLines, "lines");
}

void TestBrokerDirectoryRules::isServerSuspended_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("suspended");
    // Rows are checked against the three-entry list built in isServerSuspended. A server counts as
    // active only when that exact name and address pair is listed, with the name compared by case.
    QTest::newRow("listed name and address") << "Live"
                                             << "10.0.0.1:9001" << false;
    QTest::newRow("listed name, other address") << "Live"
                                                << "10.0.0.9:9001" << true;
    QTest::newRow("address of another name") << "Demo"
                                             << "10.0.0.1:9001" << true;
    QTest::newRow("name differs in case") << "live"
                                          << "10.0.0.1:9001" << true;
    QTest::newRow("unknown server") << "Gone"
                                    << "" << true;
    // The second Live entry is also active, so the lookup checks every entry of a name and not
    // just the first.
    QTest::newRow("second server of the name") << "Live"
                                               << "10.0.0.3" << false;
}

void TestBrokerDirectoryRules::isServerSuspended()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    const BrokerServerList servers{server("Live", "10.0.0.1:9001"), server("Demo", "10.0.0.2"),
                                   server("Live", "10.0.0.3")};
    QTEST(BrokerDirectoryRules::isServerSuspended(servers, name, address), "suspended");
    QCOMPARE(addressOf(servers, "Live"), QString("10.0.0.1:9001"));
    QCOMPARE(addressOf(servers, "Gone"), QString());
    // Against an empty list every server counts as suspended.
    QVERIFY(BrokerDirectoryRules::isServerSuspended({}, "Live", "10.0.0.1:9001"));
}

void TestBrokerDirectoryRules::statusMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("suspended");

    // A message is valid only as a JSON object whose type is server_status_change; the address is
    // kept as written, with its scheme.
    QTest::newRow("suspension")
        << R"({"type":"server_status_change","server_name":"Live","server_address":"ws://h:9001","is_suspended":true})"
        << true << "Live"
        << "ws://h:9001" << true;
    QTest::newRow("back to active")
        << R"({"type":"server_status_change","server_name":"Live","server_address":"ws://h:9001","is_suspended":false})"
        << true << "Live"
        << "ws://h:9001" << false;
    // With only the type present the message is still valid, with an empty name and address and
    // suspended false.
    QTest::newRow("missing fields read as empty and false")
        << R"({"type":"server_status_change"})" << true << ""
        << "" << false;
    // is_suspended is read only as a JSON bool; the text "true" gives false.
    QTest::newRow("is_suspended as text is false")
        << R"({"type":"server_status_change","server_name":"Live","is_suspended":"true"})" << true << "Live"
        << "" << false;
    // Messages that are invalid expect every field empty or false, so a refused message carries no
    // leftover data.
    QTest::newRow("other type") << R"({"type":"heartbeat","server_name":"Live","is_suspended":true})" << false
                                << ""
                                << "" << false;
    QTest::newRow("no type") << R"({"server_name":"Live","is_suspended":true})" << false << ""
                             << "" << false;
    QTest::newRow("array") << R"([{"type":"server_status_change"}])" << false << ""
                           << "" << false;
    QTest::newRow("not JSON") << "server Live suspended" << false << ""
                              << "" << false;
    QTest::newRow("server named with 64 characters")
        << R"({"type":"server_status_change","server_name":")" + QString(64, 'N') + R"(","is_suspended":true})"
        << true << QString(64, 'N') << "" << true;
    // A name past 64 characters makes the whole message invalid, and even its address is dropped.
    QTest::newRow("server named past 64 characters is refused")
        << R"({"type":"server_status_change","server_name":")" + QString(65, 'N') +
               R"(","server_address":"ws://h:9001","is_suspended":true})"
        << false << ""
        << "" << false;
    // The message arrives as a QString, so a non-ASCII name must come through unchanged.
    QTest::newRow("names in UTF-8")
        << QString::fromUtf8(
               R"({"type":"server_status_change","server_name":"Sunucu Ç","is_suspended":true})")
        << true << QString::fromUtf8("Sunucu Ç") << "" << true;
}

void TestBrokerDirectoryRules::statusMessage()
{
    QFETCH(QString, message);
    const StatusChange change = parseStatusMessage(message);
    QTEST(change.valid, "valid");
    QTEST(change.serverName, "name");
    QTEST(change.serverAddress, "address");
    QTEST(change.suspended, "suspended");
}

void TestBrokerDirectoryRules::statusMessageSuspendsSession_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("drops");
    QTest::newRow("own server suspended") << "Live"
                                          << "ws://h:9001" << true << true << true;
    QTest::newRow("own server active again") << "Live"
                                             << "ws://h:9001" << false << true << false;
    QTest::newRow("own name, other address") << "Live"
                                             << "ws://other:9001" << true << true << false;
    QTest::newRow("other server") << "Demo"
                                  << "ws://h:9001" << true << true << false;
    QTest::newRow("not connected") << "Live"
                                   << "ws://h:9001" << true << false << false;
}

void TestBrokerDirectoryRules::statusMessageSuspendsSession()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(bool, suspended);
    QFETCH(bool, connected);
    // Built directly as valid, with name, address and suspended taken from the row.
    const StatusChange change{true, name, address, suspended};
    // Drops only when the change is a suspension and the session is connected, with its name and
    // url equal to the message's; each row breaks one of these conditions.
    QTEST(suspendsSession(change, Session{"Live", connected, "ws://h:9001"}), "drops");
    // A session with no server name is never dropped, and neither is a default StatusChange, which
    // is not valid.
    QVERIFY(!suspendsSession(change, Session{"", connected, "ws://h:9001"}));
    QVERIFY(!suspendsSession(StatusChange{}, Session{"Live", true, "ws://h:9001"}));
}

// Runs the slots without a GUI application object, since none of them needs one.
QTEST_GUILESS_MAIN(TestBrokerDirectoryRules)
#include "TestBrokerDirectoryRules.moc"
