/*
 * Qt Test suite for three account file helpers, run against a throwaway profile: the saved
 * accounts JSON array, the per-account login file and the shown symbols list. Each test seeds
 * files through TemporaryProfile and calls the helper under test. It then checks the parsed
 * result, often the raw bytes on disk, and that the file is readable and writable by its owner
 * alone. Data-driven tests pair a _data method that builds named rows with a body that fetches
 * them by column name. Expected warnings are registered with ignoreMessage before the call, and a
 * registered message that never arrives fails the test.
 */
#include "TemporaryProfile.h"
#include "accounts/LoginFile.h"
#include "accounts/SavedAccountsFile.h"
#include "accounts/ShownSymbolsFile.h"
#include "data/AccountPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Builds one saved-account object with a fixed server address and a name derived from the login,
// e.g. login "1001" gives name "Holder 1001". Keys in extra are inserted last, so they replace any
// of the five defaults with the same key.
QJsonObject account(const QString &login, const QString &serverName, const QString &status,
                    const QJsonObject &extra = {})
{
    QJsonObject o{{"account", login},
                  {"server", "ws://10.0.0.1:9001"},
                  {"server_name", serverName},
                  {"name", QString("Holder " + login)},
                  {"status", status}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Uses the indented layout the tests expect the helpers to write, so byte-for-byte comparisons
// with readConfigFile line up exactly.
QByteArray json(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// True only when the owner can read and write and not one group or other bit is set. For example,
// 0600 passes and 0644 fails on ReadGroup. The owner's execute bit is not checked, so 0700 also
// passes.
bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner) && !(p & others);
}

// The location the tests expect SavedAccountsFile to use when built without a path; initTestCase
// checks this agreement once for the whole run.
const QString accountsPath()
{
    return AccountPaths::configFolder() + "/ACCOUNTS";
}
} // namespace

class TestAccountFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void readGivesEmptyForBadFiles_data();
    void readGivesEmptyForBadFiles();
    void writeIsIndentedOwnerOnlyAndComplete();
    void writeCreatesTheFolder();
    void writeFailsWhenTheFolderCannotBeCreated();
    void upsert_data();
    void upsert();
    void upsertKeepsACorruptFileAside();
    void upsertLeavesAnUnreadableFileAlone();
    void replacePasswordOnlyWhereOneWasSaved();
    void forgetPasswordsOfOneAccount();
    void markOnlineRewritesEveryStatus();
    void markOnlineSkipsFilesItCannotRead_data();
    void markOnlineSkipsFilesItCannotRead();
    void firstOnline_data();
    void firstOnline();
    void namesByIdentityLaterElementWins();

    void loginFileRoundTrip();
    void loginFileRefusesSeparators_data();
    void loginFileRefusesSeparators();
    void shownSymbolsRoundTrip();
    void shownSymbolsBadFiles_data();
    void shownSymbolsBadFiles();
    void accountFilesInAFolderThatCannotBeCreated();

private:
    // Shared by every test function; init resets its configuration before each function and before
    // each data row, so seeded files do not carry over.
    TemporaryProfile m_profile;
};

void TestAccountFiles::initTestCase()
{
    // Stops the run early if the profile could not be set up, or if the default path differs from
    // accountsPath, because later tests read and write accountsPath directly.
    QVERIFY(m_profile.isValid());
    QCOMPARE(SavedAccountsFile().path(), accountsPath());
}

void TestAccountFiles::init()
{
    QVERIFY(m_profile.resetConfig());
}

// A null content writes no file, while QByteArray("") is non-null but empty and so writes a
// zero-length file. asFolder puts a directory where the file should be, which makes reading fail.
void TestAccountFiles::readGivesEmptyForBadFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("asFolder");
    QTest::addColumn<QString>("warning");

    QTest::newRow("missing") << QByteArray() << false << QString();
    QTest::newRow("truncated JSON") << QByteArray(R"([{"account": "1", "server)") << false
                                    << "not valid JSON";
    QTest::newRow("empty file") << QByteArray("") << false << "not valid JSON";
    QTest::newRow("object instead of array")
        << QByteArray(R"({"account": "1"})") << false << "does not hold an array";
    QTest::newRow("unreadable: a folder") << QByteArray() << true << "Cannot read";
}

void TestAccountFiles::readGivesEmptyForBadFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, asFolder);
    QFETCH(QString, warning);
    if (asFolder)
        QVERIFY(QDir().mkpath(accountsPath()));
    else if (!content.isNull())
        QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", content));
    // The text is escaped so it matches literally inside the warning rather than being read as a
    // pattern.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));

    // Every kind of bad file, including a missing one, reads as an empty array rather than
    // failing.
    QCOMPARE(SavedAccountsFile().read(), QJsonArray());
}

void TestAccountFiles::writeIsIndentedOwnerOnlyAndComplete()
{
    // An older file readable by everyone must not stay so.
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", "[]"));
    // Starts from a group- and world-readable file, so the owner-only check below shows that write
    // tightens existing permissions rather than keeping them.
    QVERIFY(QFile::setPermissions(accountsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QJsonArray array{account("1001", "Demo", "online", {{"master_password", "s3cret"}})};

    QVERIFY(SavedAccountsFile().write(array));

    // The written bytes must equal the indented serialization exactly, with the password stored as
    // given.
    QCOMPARE(TemporaryProfile::readConfigFile("ACCOUNTS"), json(array));
    QVERIFY(ownerOnly(accountsPath()));
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(AccountPaths::configFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"ACCOUNTS"});
}

void TestAccountFiles::writeCreatesTheFolder()
{
    // With the data folder removed, write has to create the folders it needs before it can save
    // the file.
    QVERIFY(QDir(AccountPaths::dataFolder()).removeRecursively());
    QVERIFY(SavedAccountsFile().write(QJsonArray{account("7", "Live", "online")}));
    QCOMPARE(SavedAccountsFile().read().size(), 1);
    QVERIFY(ownerOnly(accountsPath()));
}

void TestAccountFiles::writeFailsWhenTheFolderCannotBeCreated()
{
    // A plain file where the configuration folder's parent should be.
    QTemporaryDir dir;
    // An ordinary file named "taken" makes any folder below "taken" impossible to create.
    QFile blocker(dir.filePath("taken"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Built with an explicit path, so this instance ignores the profile's configuration folder.
    const SavedAccountsFile file(dir.filePath("taken/config/ACCOUNTS"));

    // Each failing call logs its own warning, so one ignoreMessage is registered before each call.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot create the folder"));
    QVERIFY(!file.write(QJsonArray{account("1", "S", "online")}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot create the folder"));
    QVERIFY(!file.upsert(account("1", "S", "online"), false));
    // The failed calls must leave the blocking file in place as a file.
    QVERIFY(QFileInfo(dir.filePath("taken")).isFile());
}

void TestAccountFiles::upsert_data()
{
    // Rows describe the file before, the entry and investor flag passed to upsert, and the
    // expected array afterwards. An account is matched by login together with server_name.
    QTest::addColumn<QJsonArray>("before");
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<bool>("investor");
    QTest::addColumn<QJsonArray>("after");

    // a carries a master password "old"; b carries no password at all.
    const QJsonObject a = account("100", "Demo", "offline", {{"master_password", "old"}});
    const QJsonObject b = account("200", "Demo", "offline");

    QTest::newRow("new identity appended") << QJsonArray{a} << account("300", "Demo", "online") << false
                                           << QJsonArray{a, account("300", "Demo", "online")};

    QTest::newRow("into a missing file") << QJsonArray() << b << false << QJsonArray{b};

    // moved differs from a in server, name, password and status. The expected aUpdated keeps a's
    // server and name and takes only the new password and status.
    QJsonObject moved = account("100", "Demo", "online", {{"master_password", "new"}});
    moved.insert("server", "ws://10.9.9.9:9001");
    moved.insert("name", "Renamed");
    QJsonObject aUpdated = a;
    aUpdated.insert("master_password", "new");
    aUpdated.insert("status", "online");
    QTest::newRow("existing: only password and status change")
        << QJsonArray{a, b} << moved << false << QJsonArray{aUpdated, b};

    // With investor true, the entry's investor_password is added beside the kept master_password
    // "old".
    QJsonObject aInvestor = a;
    aInvestor.insert("investor_password", "inv");
    aInvestor.insert("status", "online");
    QTest::newRow("investor session sets the investor password")
        << QJsonArray{a} << account("100", "Demo", "online", {{"investor_password", "inv"}}) << true
        << QJsonArray{aInvestor};

    QJsonObject aOnline = a;
    aOnline.insert("status", "online");
    QTest::newRow("no password in the entry keeps the saved one")
        << QJsonArray{a} << account("100", "Demo", "online") << false << QJsonArray{aOnline};

    // Login "100" on "Live" does not match "100" on "Demo", so it is appended as a new element.
    QTest::newRow("same login on another server is another account")
        << QJsonArray{a} << account("100", "Live", "online") << false
        << QJsonArray{a, account("100", "Live", "online")};

    // The number 42 is not an object; it keeps its position and is not matched against the entry.
    QTest::newRow("elements that are not objects survive")
        << QJsonArray{42, a} << account("100", "Demo", "online") << false << QJsonArray{42, aOnline};
}

void TestAccountFiles::upsert()
{
    QFETCH(QJsonArray, before);
    QFETCH(QJsonObject, entry);
    QFETCH(bool, investor);
    QFETCH(QJsonArray, after);
    // An empty before writes nothing, which is how the "into a missing file" row starts with no
    // file.
    if (!before.isEmpty())
        QVERIFY(SavedAccountsFile().write(before));

    QVERIFY(SavedAccountsFile().upsert(entry, investor));

    QCOMPARE(SavedAccountsFile().read(), after);
    // The raw bytes are compared too, so the rewrite must keep the indented layout and element
    // order.
    QCOMPARE(TemporaryProfile::readConfigFile("ACCOUNTS"), json(after));
    QVERIFY(ownerOnly(accountsPath()));
}

void TestAccountFiles::upsertKeepsACorruptFileAside()
{
    // The unparseable content holds the only copy of a password; the test expects it kept byte for
    // byte in ACCOUNTS.corrupt.
    const QByteArray corrupt = R"([{"account": "100", "master_password": "only copy")";
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", corrupt));
    // Two warnings are expected: one from the failed parse and one reporting the copy set aside.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not valid JSON"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Kept the unreadable saved accounts"));

    const QJsonObject entry = account("200", "Demo", "online");
    QVERIFY(SavedAccountsFile().upsert(entry, false));

    // The new file holds only the new entry; nothing from the unparseable file is merged in.
    QCOMPARE(SavedAccountsFile().read(), QJsonArray{entry});
    QCOMPARE(TemporaryProfile::readConfigFile("ACCOUNTS.corrupt"), corrupt);
    QVERIFY(ownerOnly(accountsPath() + ".corrupt"));
}

void TestAccountFiles::upsertLeavesAnUnreadableFileAlone()
{
    // A directory at the file path cannot be read. Unlike bad JSON, this makes upsert refuse and
    // return false instead of moving the path aside.
    QVERIFY(QDir().mkpath(accountsPath()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot read"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not updating"));
    QVERIFY(!SavedAccountsFile().upsert(account("1", "S", "online"), false));
    QVERIFY(QFileInfo(accountsPath()).isDir());
}

// replacePassword takes a numeric login, a server name, an investor flag and the new password. The
// three calls below show it succeeds only where that password field was already saved.
void TestAccountFiles::replacePasswordOnlyWhereOneWasSaved()
{
    const QJsonObject saved = account("100", "Demo", "online", {{"master_password", "old"}});
    const QJsonObject withoutPassword = account("200", "Demo", "offline");
    const QJsonObject otherServer = account("100", "Live", "offline", {{"master_password", "old"}});
    QVERIFY(SavedAccountsFile().write(QJsonArray{saved, withoutPassword, otherServer, "stray"}));

    QVERIFY(SavedAccountsFile().replacePassword(100, "Demo", false, "new"));
    // Account 200 on Demo has no master_password, so nothing is replaced and false is returned.
    QVERIFY(!SavedAccountsFile().replacePassword(200, "Demo", false, "new"));
    // Account 100 on Demo has no investor_password, so the call fails and the field is not added.
    QVERIFY(!SavedAccountsFile().replacePassword(100, "Demo", true, "inv"));

    QJsonObject updated = saved;
    updated.insert("master_password", "new");
    // The same login on Live and the "stray" string element stay exactly as written.
    QCOMPARE(SavedAccountsFile().read(), (QJsonArray{updated, withoutPassword, otherServer, "stray"}));
    QVERIFY(ownerOnly(accountsPath()));
}

// forgetPasswords drops both password fields from one login and server pair, leaving every other
// element as it was.
void TestAccountFiles::forgetPasswordsOfOneAccount()
{
    const QJsonObject both =
        account("100", "Demo", "online", {{"master_password", "m"}, {"investor_password", "i"}});
    const QJsonObject otherServer = account("100", "Live", "offline", {{"master_password", "m"}});
    QVERIFY(SavedAccountsFile().write(QJsonArray{both, otherServer, "stray"}));

    QVERIFY(SavedAccountsFile().forgetPasswords(100, "Demo"));
    QJsonObject forgotten = both;
    forgotten.remove("master_password");
    forgotten.remove("investor_password");
    QCOMPARE(SavedAccountsFile().read(), (QJsonArray{forgotten, otherServer, "stray"}));
    QVERIFY(ownerOnly(accountsPath()));
    // Nothing left to forget is no failure.
    QVERIFY(SavedAccountsFile().forgetPasswords(100, "Demo"));
}

// markOnline rewrites the status of every object element: the matching pair becomes "online" and
// all others "offline", including an element that had no status key.
void TestAccountFiles::markOnlineRewritesEveryStatus()
{
    const QJsonObject first = account("100", "Demo", "online", {{"master_password", "m"}});
    const QJsonObject second = account("200", "Demo", "offline");
    const QJsonObject sameLoginOtherServer = account("200", "Live", "online");
    QJsonObject noStatus = account("300", "Demo", "");
    noStatus.remove("status");
    QVERIFY(SavedAccountsFile().write(QJsonArray{first, second, sameLoginOtherServer, noStatus, "stray"}));

    QVERIFY(SavedAccountsFile().markOnline(200, "Demo"));

    const QJsonArray after = SavedAccountsFile().read();
    QCOMPARE(after.size(), 5);
    QStringList statuses;
    // Only the first four elements are objects; the fifth is the "stray" string, checked
    // separately below.
    for (int i = 0; i < 4; ++i)
        statuses << after.at(i).toObject().value("status").toString();
    // Index 2 shares login 200 but is on Live, so it turns "offline". Index 3 gains a status it
    // did not have.
    QCOMPARE(statuses, QStringList({"offline", "online", "offline", "offline"}));
    // Fields other than status, such as the saved password, survive the rewrite.
    QCOMPARE(after.at(0).toObject().value("master_password").toString(), QStringLiteral("m"));
    QCOMPARE(after.at(4).toString(), QStringLiteral("stray"));
    QVERIFY(ownerOnly(accountsPath()));
}

// A null content means no file is written for that row.
void TestAccountFiles::markOnlineSkipsFilesItCannotRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("warning");
    QTest::newRow("missing file is not created") << QByteArray() << QString();
    QTest::newRow("corrupt file is not replaced") << QByteArray("[{\"account\":") << "not valid JSON";
    QTest::newRow("non-array file is not replaced") << QByteArray("{\"account\":\"1\"}") << "does not hold";
}

void TestAccountFiles::markOnlineSkipsFilesItCannotRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    if (!content.isNull())
        QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", content));
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    // Every row expects false: a file that cannot be read as an array is never rewritten.
    QVERIFY(!SavedAccountsFile().markOnline(1, "Demo"));

    // The file exists afterwards only if it was seeded, and then still holds the seeded bytes
    // unchanged.
    QCOMPARE(QFile::exists(accountsPath()), !content.isNull());
    if (!content.isNull())
        QCOMPARE(TemporaryProfile::readConfigFile("ACCOUNTS"), content);
}

// firstOnline takes the first element whose status equals "online" exactly. Its password is the
// master one if non-empty, otherwise the investor one, otherwise empty. A zero or non-numeric
// login or an empty server gives no result.
void TestAccountFiles::firstOnline_data()
{
    QTest::addColumn<QJsonArray>("accounts");
    QTest::addColumn<bool>("found");
    QTest::addColumn<qint64>("login");
    QTest::addColumn<QString>("password");

    // Password-only objects passed as extra to account.
    const QJsonObject master{{"master_password", "main"}};
    const QJsonObject both{{"master_password", "main"}, {"investor_password", "ro"}};
    const QJsonObject investor{{"investor_password", "ro"}};
    const QJsonObject emptyMaster{{"master_password", ""}, {"investor_password", "ro"}};

    QTest::newRow("first online element wins")
        << QJsonArray{account("1", "S", "offline", master), account("2", "S", "online", master),
                      account("3", "S", "online", master)}
        << true << qint64(2) << "main";
    QTest::newRow("master password before investor")
        << QJsonArray{account("4", "S", "online", both)} << true << qint64(4) << "main";
    QTest::newRow("investor password without a master one")
        << QJsonArray{account("5", "S", "online", investor)} << true << qint64(5) << "ro";
    QTest::newRow("empty master password falls back to investor")
        << QJsonArray{account("6", "S", "online", emptyMaster)} << true << qint64(6) << "ro";
    // A missing password still yields a result, with an empty password.
    QTest::newRow("no password still logs in to be refused by the server")
        << QJsonArray{account("7", "S", "online")} << true << qint64(7) << "";
    QTest::newRow("nothing online") << QJsonArray{account("1", "S", "offline", master)} << false << qint64(0)
                                    << "";
    QTest::newRow("status is compared exactly")
        << QJsonArray{account("1", "S", "Online", master)} << false << qint64(0) << "";
    QTest::newRow("login 0") << QJsonArray{account("0", "S", "online", master)} << false << qint64(0) << "";
    QTest::newRow("login not a number")
        << QJsonArray{account("12a", "S", "online", master)} << false << qint64(0) << "";
    QJsonObject noServer = account("8", "S", "online", master);
    noServer.insert("server", "");
    QTest::newRow("no server address") << QJsonArray{noServer} << false << qint64(0) << "";
    // The first online element has login "x"; the search ends there with no result instead of
    // moving on to login 9.
    QTest::newRow("a broken first online element is not skipped")
        << QJsonArray{account("x", "S", "online"), account("9", "S", "online", master)} << false << qint64(0)
        << "";
}

void TestAccountFiles::firstOnline()
{
    QFETCH(QJsonArray, accounts);
    QFETCH(bool, found);
    QFETCH(qint64, login);
    QFETCH(QString, password);
    QVERIFY(SavedAccountsFile().write(accounts));

    const std::optional<SavedAccountsFile::OnlineAccount> online = SavedAccountsFile().firstOnline();

    QCOMPARE(online.has_value(), found);
    if (!found)
        return;
    QCOMPARE(online->login, login);
    QCOMPARE(online->password, password);
    QCOMPARE(online->serverAddress, QStringLiteral("ws://10.0.0.1:9001"));
    QCOMPARE(online->serverName, QStringLiteral("S"));
    // account names each holder "Holder " plus the login, so the expected name follows from the
    // login.
    QCOMPARE(online->name, QString("Holder " + QString::number(login)));
}

// namesByIdentity maps each login and server pair to a name. When a pair repeats, the later
// element's name replaces the earlier one, so three elements give two keys.
void TestAccountFiles::namesByIdentityLaterElementWins()
{
    QJsonObject again = account("1", "S", "online");
    again.insert("name", "Second");
    QVERIFY(SavedAccountsFile().write(
        QJsonArray{account("1", "S", "offline"), account("1", "T", "offline"), again}));
    const QMap<QString, QString> names = SavedAccountsFile().namesByIdentity();
    QCOMPARE(names.size(), 2);
    QCOMPARE(names.value(SavedAccountsFile::identity("1", "S")), QStringLiteral("Second"));
    // The literal key pins the identity format as login, "@", then server name.
    QCOMPARE(names.value("1@T"), QStringLiteral("Holder 1"));
}

// The login file holds login, password and server address joined by semicolons on one line, with
// no trailing newline; a space in the password is kept.
void TestAccountFiles::loginFileRoundTrip()
{
    const QString folder = AccountPaths::accountFolder("Demo", 5001);
    QVERIFY(LoginFile::write(folder, 5001, "pa ss", "ws://127.0.0.1:9001"));

    QCOMPARE(TemporaryProfile::readConfigFile("Demo/5001/login"),
             QByteArray("5001;pa ss;ws://127.0.0.1:9001"));
    QVERIFY(ownerOnly(LoginFile::path(folder)));
    const std::optional<LoginFile::Content> content = LoginFile::read(folder);
    QVERIFY(content);
    QCOMPARE(content->password, QStringLiteral("pa ss"));
    QCOMPARE(content->serverAddress, QStringLiteral("ws://127.0.0.1:9001"));

    // A folder whose login file was never written reads as an empty optional.
    QVERIFY(!LoginFile::read(AccountPaths::accountFolder("Demo", 5002)));
}

// Each row puts a semicolon or line break in a field; either would break the one-line,
// semicolon-separated format.
void TestAccountFiles::loginFileRefusesSeparators_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("address");
    QTest::newRow("semicolon in password") << "a;b"
                                           << "ws://h:9001";
    QTest::newRow("line break in password") << "a\nb"
                                            << "ws://h:9001";
    QTest::newRow("semicolon in address") << "pw"
                                          << "ws://h;x";
}

void TestAccountFiles::loginFileRefusesSeparators()
{
    QFETCH(QString, password);
    QFETCH(QString, address);
    const QString folder = AccountPaths::accountFolder("Demo", 42);
    // A good file is written first so the final comparison can show that the refused write left it
    // untouched.
    QVERIFY(LoginFile::write(folder, 42, "good", "ws://h:9001"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not writing the login file"));
    QVERIFY(!LoginFile::write(folder, 42, password, address));
    QCOMPARE(TemporaryProfile::readConfigFile("Demo/42/login"), QByteArray("42;good;ws://h:9001"));
}

// Symbols are stored as an indented JSON array of strings and read back in the same order;
// near-duplicates such as "EURUSD" and "EURUSD.m" stay distinct.
void TestAccountFiles::shownSymbolsRoundTrip()
{
    const QString folder = AccountPaths::accountFolder("Demo", 77);
    const QStringList symbols{"EURUSD", "XAUUSD", "GBPJPY", "EURUSD.m"};
    QVERIFY(ShownSymbolsFile::write(folder, symbols));

    QCOMPARE(TemporaryProfile::readConfigFile("Demo/77/shown_symbols.json"),
             QJsonDocument(QJsonArray::fromStringList(symbols)).toJson(QJsonDocument::Indented));
    QCOMPARE(ShownSymbolsFile::read(folder), symbols);

    // An empty list is a valid write and reads back as empty, while an empty folder path makes the
    // write fail.
    QVERIFY(ShownSymbolsFile::write(folder, {}));
    QCOMPARE(ShownSymbolsFile::read(folder), QStringList());
    QVERIFY(!ShownSymbolsFile::write(QString(), symbols));
}

void TestAccountFiles::shownSymbolsBadFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("missing") << QByteArray() << QStringList();
    QTest::newRow("not an array") << QByteArray(R"({"EURUSD": true})") << QStringList();
    QTest::newRow("not JSON") << QByteArray("EURUSD\nGBPUSD\n") << QStringList();
    // Elements that are not strings read as empty names in their original positions, so the list
    // length is kept.
    QTest::newRow("non-string elements read as empty names")
        << QByteArray(R"(["EURUSD", 5, null, "USDJPY"])") << QStringList({"EURUSD", "", "", "USDJPY"});
}

void TestAccountFiles::shownSymbolsBadFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    if (!content.isNull())
        QVERIFY(TemporaryProfile::writeConfigFile("Demo/9/shown_symbols.json", content));
    // Both the object row and the non-JSON row expect the same "does not hold an array" warning; a
    // missing file gives none.
    if (!content.isNull() && expected.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not hold an array"));
    QCOMPARE(ShownSymbolsFile::read(AccountPaths::accountFolder("Demo", 9)), expected);
}

// The file "Demo" sits where the server folder would be created, so no account folder can be made
// under it.
void TestAccountFiles::accountFilesInAFolderThatCannotBeCreated()
{
    // A plain file named like the server folder.
    QVERIFY(TemporaryProfile::writeConfigFile("Demo", "not a folder"));
    const QString folder = AccountPaths::accountFolder("Demo", 5);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot create the account folder"));
    QVERIFY(!LoginFile::write(folder, 5, "pw", "ws://h:9001"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot create the account folder"));
    QVERIFY(!ShownSymbolsFile::write(folder, {"EURUSD"}));
    // The failed writes must leave the blocking file's content unchanged.
    QCOMPARE(TemporaryProfile::readConfigFile("Demo"), QByteArray("not a folder"));
    // Reads from the folder that could not be created give an empty optional and an empty list.
    QVERIFY(!LoginFile::read(folder));
    QCOMPARE(ShownSymbolsFile::read(folder), QStringList());
}

// Generates main with a non-GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestAccountFiles)
#include "TestAccountFiles.moc"
