/*
 * Checks how ChartManager and ChartSettingsFile keep a chart's colours, drawn objects and values
 * in one file per account, symbol and period: the exact big-endian layout, the block of anchor
 * times placed after the old layout, padding and repair of colours, reading of cut or damaged
 * files, saving only on a real change, and keeping accounts apart. The helpers below build the
 * expected bytes, and raw files are written straight into an account's folder before a manager
 * loads them. Each test takes a fresh login from nextLogin, so its files start absent.
 * initTestCase turns on QStandardPaths test mode and names a server after the process id, and both
 * it and cleanupTestCase remove that server's folder.
 */
#include "chart/ChartManager.h"
#include "chart/ChartSettingsFile.h"
#include "data/AccountPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace {
// The expected bytes are assembled by hand, not with a data stream, so the
// tests pin the layout itself.
QByteArray int32(qint32 v)
{
    // Four bytes, most significant first: int32(3) is 00 00 00 03.
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray int64(qint64 v)
{
    QByteArray b(8, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// The double's IEEE 754 bits are copied into an integer and written high byte first, eight bytes
// in all.
QByteArray float64(double v)
{
    quint64 bits;
    memcpy(&bits, &v, sizeof bits);
    QByteArray b(8, '\0');
    qToBigEndian(bits, b.data());
    return b;
}

QByteArray text(const QString &s)
{
    // A length in bytes, two per UTF-16 unit, then each unit high byte first: "ab" becomes 00 00
    // 00 04 00 61 00 62.
    QByteArray b = int32(s.size() * 2);
    for (const QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xff));
    }
    return b;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file compares like an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    // Makes the parent folders first, so raw files can be placed before any manager has made the
    // account folder; returns true only if the file opened and every byte was written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Only position and name are set; anchored and the anchor times keep their defaults.
ChartObjectRecord record(qint32 x1, double y1, qint32 x2, double y2, const QString &name)
{
    ChartObjectRecord r;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.name = name;
    return r;
}

// Compares in order, position through samePlace and then the name.
bool sameRecords(const QList<ChartObjectRecord> &a, const QList<ChartObjectRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!a.at(i).samePlace(b.at(i)) || a.at(i).name != b.at(i).name)
            return false;
    }
    return true;
}
} // namespace

class TestChartSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void fileBytesAreExact();
    void roundTripThroughAnotherManager();
    void anchorTimesFollowWhatOlderReadersRead();
    void fiveColoursArePaddedWithDefaults();
    void invalidColourIsReplaced_data();
    void invalidColourIsReplaced();
    void damagedFilesLoadWhatIsComplete_data();
    void damagedFilesLoadWhatIsComplete();
    void coloursAreSharedAndSavedOnlyOnChange();
    void objectsCompareByPositionOnly();
    void emptyValuesStillWriteTheFile();
    void missingFileLoadsNothing();
    void unsafeSymbolIsNeverSaved();
    void filesFollowTheAccount();

private:
    // Each test takes a login of its own, 2001 and up, so no test reads another's files.
    quint64 nextLogin() { return ++m_lastLogin; }
    QString settingsFile(quint64 login, const QString &symbol, int period) const
    {
        return AccountPaths::chartSettingsFolder(m_server, login) + '/' +
               ChartSettingsFile::fileName(symbol, period);
    }

    // Holds the process id, so two processes running these tests at once use different folders.
    QString m_server;
    quint64 m_lastLogin = 2000;
};

void TestChartSettings::initTestCase()
{
    // Test mode makes QStandardPaths return test-only locations; the server's folder is then
    // removed so leftovers from an earlier process with the same id cannot change results.
    QStandardPaths::setTestModeEnabled(true);
    m_server = QStringLiteral("Settings Test %1").arg(QCoreApplication::applicationPid());
    QDir(AccountPaths::configFolder() + '/' + m_server).removeRecursively();
}

void TestChartSettings::cleanupTestCase()
{
    QDir(AccountPaths::configFolder() + '/' + m_server).removeRecursively();
}

void TestChartSettings::fileBytesAreExact()
{
    const quint64 login = nextLogin();
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    const QList<QColor> colours{QColor(Qt::black), QColor(0, 200, 200), QColor(18, 52, 86, 120)};
    // The false argument keeps each change in memory only; saveChartSettings writes them together.
    manager.setChartColours("EURUSD", 60, colours, false);
    manager.setChartObjects("EURUSD", 60, {record(2, 1.25, 7, 1.5, "Trend Line 3")}, false);
    manager.setChartValues("EURUSD", 60, {1.1, -2.0}, false);
    QVERIFY(manager.saveChartSettings("EURUSD", 60));

    // Traced: colour count 3, then each colour as a #AARRGGBB name (alpha 120 is 78, and 18, 52,
    // 86 are 12, 34, 56 in hex); object count 1, then x1, y1, x2, y2 and the name; value count 2
    // and the two values.
    const QByteArray expected = int32(3) + text("#ff000000") + text("#ff00c8c8") + text("#78123456") +
                                int32(1) + int32(2) + float64(1.25) + int32(7) + float64(1.5) +
                                text("Trend Line 3") + int32(2) + float64(1.1) + float64(-2.0);
    QCOMPARE(readAll(settingsFile(login, "EURUSD", 60)), expected);
    // The file name is the symbol, an underscore and the period, and it is the only file in the
    // folder, hidden ones included.
    QCOMPARE(QFileInfo(settingsFile(login, "EURUSD", 60)).fileName(), QString("EURUSD_60.csf"));
    QCOMPARE(
        QDir(AccountPaths::chartSettingsFolder(m_server, login)).entryList(QDir::Files | QDir::Hidden).size(),
        1);
}

void TestChartSettings::anchorTimesFollowWhatOlderReadersRead()
{
    ChartObjectRecord anchored = record(2, 1.25, 7, 1.5, "Trend Line 3");
    anchored.anchored = true;
    anchored.t1 = 1714953600;
    anchored.t2 = 1714971600;
    const ChartObjectRecord plain = record(4, 1.1, 4, 1.2, "Vertical Line 4");
    const QList<QColor> colours{QColor(Qt::black)};
    // encode is called directly, without a manager, and only the first object carries anchor
    // times.
    const QByteArray bytes = ChartSettingsFile::encode(colours, {anchored, plain}, {1.1});

    // Exactly the layout without times comes first, so older readers find what they always did.
    const QByteArray layout = int32(1) + text("#ff000000") + int32(2) + int32(2) + float64(1.25) + int32(7) +
                              float64(1.5) + text("Trend Line 3") + int32(4) + float64(1.1) + int32(4) +
                              float64(1.2) + text("Vertical Line 4") + int32(1) + float64(1.1);
    QVERIFY(bytes.startsWith(layout));
    const QByteArray times = QByteArray("BART") + int32(1) + int32(2) + QByteArray(1, '\1') +
                             int64(anchored.t1) + int64(anchored.t2) + QByteArray(17, '\0');
    // Everything after the old layout must be exactly this block and nothing more.
    QCOMPARE(bytes.mid(layout.size()), times);

    QList<QColor> readColours;
    QList<ChartObjectRecord> objects;
    QList<double> values;
    // decode fills the three lists from the bytes.
    ChartSettingsFile::decode(bytes, &readColours, &objects, &values);
    QCOMPARE(objects.size(), 2);
    QVERIFY(objects.at(0).anchored);
    QCOMPARE(objects.at(0).t1, anchored.t1);
    QCOMPARE(objects.at(0).t2, anchored.t2);
    QVERIFY(!objects.at(1).anchored);
    QVERIFY(sameRecords(objects, {anchored, plain}));
    QCOMPARE(values, QList<double>{1.1});

    // A file without the block, or with a cut one, loads bar indices only.
    for (const QByteArray &older : {layout, bytes.left(bytes.size() - 3)}) {
        // Cut by three bytes, the block is dropped as a whole: no object is marked anchored and
        // the rest loads as before.
        ChartSettingsFile::decode(older, &readColours, &objects, &values);
        QCOMPARE(objects.size(), 2);
        QVERIFY(!objects.at(0).anchored);
        QCOMPARE(objects.at(0).x1, 2);
        QCOMPARE(values, QList<double>{1.1});
    }
    // Without any anchored object the file is byte for byte the old layout.
    QCOMPARE(ChartSettingsFile::encode(colours, {plain}, {}),
             int32(1) + text("#ff000000") + int32(1) + int32(4) + float64(1.1) + int32(4) + float64(1.2) +
                 text("Vertical Line 4") + int32(0));
}

void TestChartSettings::roundTripThroughAnotherManager()
{
    const quint64 login = nextLogin();
    QList<QColor> colours = ChartManager::defaultChartColours();
    // Two entries of the defaults are changed, one with alpha 4, so the loaded list cannot match
    // by accident.
    colours[0] = QColor(10, 20, 30);
    colours[5] = QColor(1, 2, 3, 4);
    // The third object carries edge values: a negative index, the largest 32-bit index, a price of
    // 1e300 and an empty name.
    const QList<ChartObjectRecord> objects{record(0, 1.0855, 124, 1.0855, "Horizontal Line 1"),
                                           record(40, 1.07, 80, 1.09, "Trend Line 2"),
                                           record(-3, -0.5, 2147483647, 1e300, QString())};
    {
        // This manager is destroyed at the end of the block, so the one below can only get the
        // settings from the file.
        ChartManager manager(nullptr);
        manager.setAccount(login, m_server);
        manager.setChartColours("XAUUSD", 240, colours, false);
        manager.setChartObjects("XAUUSD", 240, objects, false);
        manager.setChartValues("XAUUSD", 240, {2050.25, 1999.5}, false);
        QVERIFY(manager.saveChartSettings("XAUUSD", 240));
    }
    const QByteArray written = readAll(settingsFile(login, "XAUUSD", 240));

    ChartManager other(nullptr);
    other.setAccount(login, m_server);
    QVERIFY(sameRecords(other.chartObjects("XAUUSD", 240), objects)); // loaded on first use
    QCOMPARE(other.chartColours("XAUUSD", 240), colours);
    // Saving what was loaded gives the same bytes, values included.
    QVERIFY(QFile::remove(settingsFile(login, "XAUUSD", 240)));
    // The file was removed first, so the save must rebuild the bytes from what the second manager
    // holds.
    QVERIFY(other.saveChartSettings("XAUUSD", 240));
    QCOMPARE(readAll(settingsFile(login, "XAUUSD", 240)), written);
}

void TestChartSettings::fiveColoursArePaddedWithDefaults()
{
    const quint64 login = nextLogin();
    const QList<QColor> five{QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3), QColor(4, 4, 4),
                             QColor(5, 5, 5)};
    // A file with five colours and no objects or values.
    QVERIFY(writeAll(settingsFile(login, "EURUSD", 60), ChartSettingsFile::encode(five, {}, {})));
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    // Entries 5 to 7 are filled from the defaults at the same positions, as the default list
    // checked next shows.
    const QList<QColor> expected =
        five + QList<QColor>{QColor(70, 70, 70), QColor(0, 200, 200), QColor(220, 38, 38)};
    QCOMPARE(manager.chartColours("EURUSD", 60), expected);
    QCOMPARE(ChartManager::defaultChartColours(),
             (QList<QColor>{Qt::black, Qt::white, Qt::white, QColor(0, 200, 200), QColor(220, 38, 38),
                            QColor(70, 70, 70), QColor(0, 200, 200), QColor(220, 38, 38)}));
}

void TestChartSettings::invalidColourIsReplaced_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unreadable name") << "#zz00ff";
    QTest::newRow("empty name") << "";
    QTest::newRow("too many digits") << "#ff00ff00ff";
}

void TestChartSettings::invalidColourIsReplaced()
{
    QFETCH(QString, name);
    const quint64 login = nextLogin();
    // Eight colour names with the one under test at index 2, then zero objects and zero values.
    QByteArray bytes = int32(8);
    for (int i = 0; i < 8; ++i)
        bytes += text(i == 2 ? name : QStringLiteral("#ff102030"));
    bytes += int32(0) + int32(0);
    QVERIFY(writeAll(settingsFile(login, "EURUSD", 60), bytes));

    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    // The expected warning is registered before chartColours, whose first use loads the file and
    // logs it.
    QTest::ignoreMessage(
        QtWarningMsg,
        "Invalid color in chart settings for symbol EURUSD at index 2. Replacing with default.");
    const QList<QColor> colours = manager.chartColours("EURUSD", 60);
    QCOMPARE(colours.size(), 8);
    // Index 2 takes the default at that position, white; its neighbours keep the file's colour.
    QCOMPARE(colours.at(2), QColor(Qt::white));
    QCOMPARE(colours.at(1), QColor(0x10, 0x20, 0x30));
    QCOMPARE(colours.at(3), QColor(0x10, 0x20, 0x30));
}

void TestChartSettings::damagedFilesLoadWhatIsComplete_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("objects");
    // The colours column counts the file colours that survive; the objects column counts the
    // complete objects that load.
    const QByteArray oneColour = int32(1) + text("#ff0000ff");
    const QByteArray oneObject = int32(4) + float64(1.5) + int32(9) + float64(2.5) + text("Trend Line 1");
    QTest::newRow("empty file") << QByteArray() << 0 << 0;
    QTest::newRow("ends after the colours") << oneColour << 1 << 0;
    // Object count 2, one complete object, then only the x1 of the second.
    QTest::newRow("ends inside an object") << oneColour + int32(2) + oneObject + int32(5) << 1 << 1;
    // 0x7fffffff, the largest 32-bit count, far exceeds the single colour that follows.
    QTest::newRow("colour count far beyond the data") << int32(0x7fffffff) + text("#ff0000ff") << 1 << 0;
    QTest::newRow("object count far beyond the data") << oneColour + int32(0x7fffffff) + oneObject << 1 << 1;
    // Negative colour, object and value counts load nothing.
    QTest::newRow("negative counts") << int32(-5) + int32(-1) + int32(-7) << 0 << 0;
}

void TestChartSettings::damagedFilesLoadWhatIsComplete()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, colours);
    QFETCH(int, objects);
    const quint64 login = nextLogin();
    QVERIFY(writeAll(settingsFile(login, "EURUSD", 60), bytes));
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);

    QElapsedTimer timer;
    timer.start();
    const QList<ChartObjectRecord> loaded = manager.chartObjects("EURUSD", 60);
    QCOMPARE(loaded.size(), objects);
    if (objects > 0)
        QVERIFY(sameRecords(loaded, {record(4, 1.5, 9, 2.5, "Trend Line 1")}));
    const QList<QColor> shown = manager.chartColours("EURUSD", 60);
    QVERIFY2(timer.elapsed() < 2000, "a damaged count must not make the reader spin");
    // The colour list is always eight long, padded from the defaults.
    QCOMPARE(shown.size(), 8);
    // #ff0000ff is opaque blue, the one colour the rows write.
    if (colours > 0)
        QCOMPARE(shown.at(0), QColor(Qt::blue));
    // From the first colour the file lacks onwards, the list equals the defaults.
    QCOMPARE(shown.mid(colours), ChartManager::defaultChartColours().mid(colours));
}

void TestChartSettings::coloursAreSharedAndSavedOnlyOnChange()
{
    const quint64 login = nextLogin();
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    QList<QColor> colours = ChartManager::defaultChartColours();
    colours[4] = QColor(200, 0, 200);
    // true saves at once, so the file exists right after the call.
    manager.setChartColours("GBPUSD", 60, colours, true);
    QVERIFY(QFileInfo::exists(settingsFile(login, "GBPUSD", 60)));
    // Every timeframe of the symbol sees the same list.
    QCOMPARE(manager.chartColours("GBPUSD", 5), colours);

    // The same list again changes nothing, so nothing is saved.
    QVERIFY(QFile::remove(settingsFile(login, "GBPUSD", 60)));
    // An identical list is no change, so nothing is saved and the removed file stays absent.
    manager.setChartColours("GBPUSD", 60, colours, true);
    QVERIFY(!QFileInfo::exists(settingsFile(login, "GBPUSD", 60)));
    // Changing one channel of one colour by 1 is enough to save again.
    colours[4] = QColor(201, 0, 200);
    manager.setChartColours("GBPUSD", 60, colours, true);
    QVERIFY(QFileInfo::exists(settingsFile(login, "GBPUSD", 60)));
}

void TestChartSettings::objectsCompareByPositionOnly()
{
    const quint64 login = nextLogin();
    const QString path = settingsFile(login, "EURUSD", 15);
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    manager.setChartObjects("EURUSD", 15, {record(1, 1.1, 2, 1.2, "Trend Line 1")}, false);
    // Only the name differs, which counts as no change: nothing is saved and the held object keeps
    // its old name.
    manager.setChartObjects("EURUSD", 15, {record(1, 1.1, 2, 1.2, "renamed")}, true);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(manager.chartObjects("EURUSD", 15).first().name, QString("Trend Line 1"));
    // Moving x2 from 2 to 3 is a change: the file is written and the held object updated.
    manager.setChartObjects("EURUSD", 15, {record(1, 1.1, 3, 1.2, "Trend Line 1")}, true);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(manager.chartObjects("EURUSD", 15).first().x2, 3);
}

void TestChartSettings::emptyValuesStillWriteTheFile()
{
    const quint64 login = nextLogin();
    const QString path = settingsFile(login, "USDJPY", 60);
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    QVERIFY(manager.saveChartSettings("USDJPY", 60)); // nothing held: nothing to write
    QVERIFY(!QFileInfo::exists(path));
    // Leaving a timeframe with nothing drawn still records that.
    manager.setChartValues("USDJPY", 60, {}, true);
    // Three zero counts for colours, objects and values; no colours were set, so none are written,
    // not the eight defaults.
    QCOMPARE(readAll(path), int32(0) + int32(0) + int32(0));
}

void TestChartSettings::missingFileLoadsNothing()
{
    const quint64 login = nextLogin();
    ChartManager manager(nullptr);
    QVERIFY(!manager.loadChartSettings("EURUSD", 60)); // no account yet
    manager.setAccount(login, m_server);
    QVERIFY(!manager.loadChartSettings("EURUSD", 60)); // no settings folder
    QVERIFY(QDir().mkpath(AccountPaths::chartSettingsFolder(m_server, login)));
    QVERIFY(!manager.loadChartSettings("EURUSD", 60)); // no file
    // After the failed loads the chart holds no objects and shows the eight defaults.
    QVERIFY(manager.chartObjects("EURUSD", 60).isEmpty());
    QCOMPARE(manager.chartColours("EURUSD", 60), ChartManager::defaultChartColours());
}

void TestChartSettings::unsafeSymbolIsNeverSaved()
{
    const quint64 login = nextLogin();
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    // The symbol climbs out of the settings folder with "..", and both calls below must refuse it.
    const QRegularExpression refused("Refusing symbol name");
    // One warning is expected per call, so each is registered right before its call.
    QTest::ignoreMessage(QtWarningMsg, refused);
    manager.setChartValues("../../EURUSD", 60, {1.0}, true);
    QTest::ignoreMessage(QtWarningMsg, refused);
    QVERIFY(!manager.saveChartSettings("../../EURUSD", 60));
    // Neither the settings folder nor a file named after the symbol in the account folder is
    // created.
    QVERIFY(!QFileInfo::exists(AccountPaths::chartSettingsFolder(m_server, login)));
    QVERIFY(!QFileInfo::exists(AccountPaths::accountFolder(m_server, login) + "/EURUSD_60.csf"));
}

void TestChartSettings::filesFollowTheAccount()
{
    const quint64 first = nextLogin();
    const quint64 second = nextLogin();
    QList<QColor> colours = ChartManager::defaultChartColours();
    colours[0] = QColor(5, 5, 5);
    ChartManager manager(nullptr);
    manager.setAccount(first, m_server);
    manager.setChartColours("EURUSD", 60, colours, true);
    manager.setChartObjects("EURUSD", 60, {record(2, 1.25, 7, 1.5, "Trend Line 3")}, true);
    manager.setChartValues("EURUSD", 60, {1.1}, true);
    // The first account's changes were all saved with true before switching.
    manager.setAccount(second, m_server);
    // Nothing of the first account reaches the second's files.
    QCOMPARE(manager.chartColours("EURUSD", 60), ChartManager::defaultChartColours());
    QVERIFY(manager.chartObjects("EURUSD", 60).isEmpty());
    // Saving under the second account writes that account's own file.
    QVERIFY(manager.saveChartSettings("EURUSD", 60));
    QList<QColor> savedColours;
    QList<ChartObjectRecord> savedObjects;
    QList<double> savedValues;
    // The file is read raw with decode, so nothing from the manager's memory takes part.
    ChartSettingsFile::decode(readAll(settingsFile(second, "EURUSD", 60)), &savedColours, &savedObjects,
                              &savedValues);
    QVERIFY(!savedColours.contains(QColor(5, 5, 5)));
    QVERIFY(savedObjects.isEmpty());
    QVERIFY(savedValues.isEmpty());
    // Back on the first account, its own settings come back from its file.
    manager.setAccount(first, m_server);
    QCOMPARE(manager.chartColours("EURUSD", 60), colours);
    QCOMPARE(manager.chartObjects("EURUSD", 60).size(), 1);
}

// No widget is made, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestChartSettings)
#include "TestChartSettings.moc"
