/*
 * Exercises ChartManager through Qt Test. Server answers merge into in-memory candle history keyed
 * by symbol and period. A cache folder per server and login is written off the GUI thread and read
 * back when an account is set. Requests and answers travel through TradeClient. Helpers build
 * candle runs and reply-shaped JSON and read cache files back through CandleCache; each disk test
 * takes a fresh login from nextLogin so folders never collide, and calls settle before asserting
 * on memory or files.
 */
#include "chart/CandleCache.h"
#include "chart/ChartManager.h"
#include "data/AccountPaths.h"
#include "net/TradeClient.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>

#include <memory>

namespace {
using Pair = QPair<QString, int>;

// Builds count candles spaced step seconds apart whose prices rise by one per bar; bars(3) gives
// timestamps 1700000000, 1700000060, 1700000120 with opens 1, 2, 3, each high open+0.5, low
// open-0.5 and close open+0.25 (constructor order timestamp, open, high, low, close).
QVector<CandleStick> bars(int count, qint64 start = 1700000000, qint64 step = 60, double base = 1.0)
{
    QVector<CandleStick> out;
    for (int i = 0; i < count; ++i)
        out.append(CandleStick(start + i * step, base + i, base + i + 0.5, base + i - 0.5, base + i + 0.25));
    return out;
}

// Shapes a history reply: symbol, interval and an "array" of datetime/open/high/low/close objects;
// interval is a QJsonValue so rows can pass text, zero or fractions.
QJsonObject answer(const QString &symbol, const QJsonValue &interval, const QVector<CandleStick> &candles)
{
    QJsonArray array;
    for (const CandleStick &c : candles) {
        array.append(QJsonObject{{"datetime", c.timestamp},
                                 {"open", c.open},
                                 {"high", c.high},
                                 {"low", c.low},
                                 {"close", c.close}});
    }
    return QJsonObject{{"symbol", symbol}, {"interval", interval}, {"array", array}};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so comparing a missing cache file
    // against expected bytes fails instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The records of a cache file in file order, duplicates included.
QVector<CandleStick> records(const QString &path)
{
    return CandleCache::decode(readAll(path));
}

// Reduces readyChartHistory emissions to sorted (symbol, period) pairs so loader results can be
// compared without depending on the order they arrive in.
QList<Pair> signalled(const QSignalSpy &spy)
{
    QList<Pair> pairs;
    for (const QList<QVariant> &args : spy)
        pairs.append(Pair(args.at(0).toString(), args.at(1).toInt()));
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
} // namespace

class TestChartManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void answerMergesByTimestamp();
    void malformedAnswerIsIgnored_data();
    void malformedAnswerIsIgnored();
    void rewriteLeavesOutNewestBar();
    void appendAfterReplaceReadsBackAsOne();
    void appendIgnored_data();
    void appendIgnored();
    void nothingWrittenBeforeFirstAccount();
    void loaderReadsCacheFolder();
    void sameAccountDoesNotReload();
    void accountSwitchDropsStaleLoad_data();
    void accountSwitchDropsStaleLoad();
    void answerWhileLoadingKeepsCachedBars();
    void unsafeServerNameBuildsNoPath_data();
    void unsafeServerNameBuildsNoPath();
    void unsafeSymbolBuildsNoPath_data();
    void unsafeSymbolBuildsNoPath();
    void rewritesAndAppendsStayOrdered();
    void destructionFlushesPendingWrites();
    void requestGoesOnTheWire();
    void unaskedAnswersAreDropped();

private:
    // Pre-increment, so the first login handed out is 1001 and no two tests share a history
    // folder.
    quint64 nextLogin() { return ++m_lastLogin; }
    QString historyFolder(quint64 login) const { return AccountPaths::chartHistoryFolder(m_server, login); }
    QString historyFile(quint64 login, const QString &symbol, int period) const
    {
        return historyFolder(login) + '/' + CandleCache::fileName(symbol, period);
    }
    // Lets the queue thread finish and the GUI thread apply what it handed over.
    static void settle(ChartManager &manager)
    {
        // Wait-then-deliver runs twice so that work started while delivering the first round's
        // results is also finished and delivered; the last wait leaves no job running when files
        // are checked.
        for (int round = 0; round < 2; ++round) {
            manager.waitForCacheJobs();
            QCoreApplication::sendPostedEvents(&manager, QEvent::MetaCall);
        }
        manager.waitForCacheJobs();
    }

    // Temporary working directory for the whole run; it must outlive every test because the
    // current directory points into it.
    QTemporaryDir m_cwd;
    QString m_server;
    quint64 m_lastLogin = 1000;
};

void TestChartManager::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_cwd.isValid());
    QDir::setCurrent(m_cwd.path()); // the logger writes Logs/ here
    // One server folder per run, so parallel runs never share files.
    m_server = QStringLiteral("Chart Test %1").arg(QCoreApplication::applicationPid());
    // Clears leftovers from an earlier run that happened to get the same process id.
    QDir(AccountPaths::configFolder() + '/' + m_server).removeRecursively();
}

void TestChartManager::cleanupTestCase()
{
    QDir(AccountPaths::configFolder() + '/' + m_server).removeRecursively();
}

void TestChartManager::answerMergesByTimestamp()
{
    // No account is set, so this test checks only the in-memory merge and touches no files.
    ChartManager manager(nullptr);
    QSignalSpy ready(&manager, &ChartManager::readyChartHistory);
    const QVector<CandleStick> first = bars(5);
    manager.updateChartHistoryFromServer(answer("EURUSD", 60, first));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toString(), QString("EURUSD"));
    QCOMPARE(ready.at(0).at(1).toInt(), 60);
    QCOMPARE(manager.chartHistory("EURUSD", 60), first);

    // Repeats replace by timestamp, within one answer the later element wins,
    // and candles the answer does not mention stay.
    const CandleStick revised(first.at(3).timestamp, 9, 9.5, 8.5, 9.25);
    const CandleStick later(first.at(4).timestamp + 60, 7, 7, 7, 7);
    const CandleStick beforeRevision(first.at(3).timestamp, 5, 5, 5, 5);
    // beforeRevision and revised share one timestamp and revised comes last, so revised is kept;
    // later is sent first yet ends up last in expected, so the held history is ordered by
    // timestamp.
    manager.updateChartHistoryFromServer(answer("EURUSD", 60, {later, beforeRevision, revised}));
    QCOMPARE(ready.count(), 2);
    const QVector<CandleStick> expected{first.at(0), first.at(1), first.at(2), revised, first.at(4), later};
    QCOMPARE(manager.chartHistory("EURUSD", 60), expected);
    // History is keyed by symbol and period together: the same symbol at another period has
    // nothing.
    QVERIFY(manager.chartHistory("EURUSD", 5).isEmpty());
    QVERIFY(manager.chartHistory("GBPUSD", 60).isEmpty());
}

void TestChartManager::malformedAnswerIsIgnored_data()
{
    QTest::addColumn<QJsonObject>("object");
    const QJsonObject good = answer("EURUSD", 60, bars(3));
    QJsonObject noArray = good;
    noArray.remove("array");
    // Every row must produce no signal, no history and not even a history folder.
    QTest::newRow("empty array") << answer("EURUSD", 60, {});
    QTest::newRow("no array") << noArray;
    QTest::newRow("array of numbers")
        << QJsonObject{{"symbol", "EURUSD"}, {"interval", 60}, {"array", QJsonArray{1, 2}}};
    QTest::newRow("empty symbol") << answer("", 60, bars(3));
    QTest::newRow("symbol not text") << QJsonObject{
        {"symbol", 5}, {"interval", 60}, {"array", good.value("array")}};
    QTest::newRow("interval zero") << answer("EURUSD", 0, bars(3));
    QTest::newRow("negative interval") << answer("EURUSD", -60, bars(3));
    QTest::newRow("interval as text") << answer("EURUSD", "60", bars(3));
    // 60.5 is refused like "60" and zero: the interval has to be a positive whole JSON number.
    QTest::newRow("fractional interval") << answer("EURUSD", 60.5, bars(3));
}

void TestChartManager::malformedAnswerIsIgnored()
{
    QFETCH(QJsonObject, object);
    const quint64 login = nextLogin();
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    settle(manager);
    QSignalSpy ready(&manager, &ChartManager::readyChartHistory);
    manager.updateChartHistoryFromServer(object);
    settle(manager);
    QCOMPARE(ready.count(), 0);
    QVERIFY(manager.chartHistory("EURUSD", 60).isEmpty());
    // A rejected answer must not create the account folder at all.
    QVERIFY(!QFileInfo::exists(historyFolder(login)));
}

void TestChartManager::rewriteLeavesOutNewestBar()
{
    const quint64 login = nextLogin();
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    settle(manager);
    const QVector<CandleStick> candles = bars(5);
    manager.updateChartHistoryFromServer(answer("EURUSD", 60, candles));
    settle(manager);
    // Of five bars only the first four reach the file; the newest is still forming and stays in
    // memory only.
    QCOMPARE(records(historyFile(login, "EURUSD", 60)), candles.mid(0, 4));

    // The next answer revises the forming bar and opens another: the whole
    // file is rewritten with all but the new newest bar.
    const CandleStick revised(candles.at(4).timestamp, 3, 4, 2, 3.5);
    const CandleStick next(candles.at(4).timestamp + 60, 3.5, 3.5, 3.5, 3.5);
    manager.updateChartHistoryFromServer(answer("EURUSD", 60, {revised, next}));
    settle(manager);
    // The file now holds five records, bars 0 to 3 and revised; next is the newest and is left
    // out.
    QCOMPARE(records(historyFile(login, "EURUSD", 60)), candles.mid(0, 4) << revised);

    // A single bar leaves nothing to write; the file stays as it was.
    manager.updateChartHistoryFromServer(answer("GBPUSD", 5, bars(1)));
    settle(manager);
    // With one bar there is nothing older than the newest, so no GBPUSD_5 file appears.
    QVERIFY(!QFileInfo::exists(historyFile(login, "GBPUSD", 5)));
}

void TestChartManager::appendAfterReplaceReadsBackAsOne()
{
    const quint64 login = nextLogin();
    const QString path = historyFile(login, "EURUSD", 60);
    const QVector<CandleStick> candles = bars(5);
    QVector<CandleStick> held;
    {
        ChartManager manager(nullptr);
        manager.setAccount(login, m_server);
        settle(manager);
        manager.updateChartHistoryFromServer(answer("EURUSD", 60, candles));
        settle(manager);

        // The chart closes the newest bar with its final prices: it replaces the
        // held one in memory and lands in the file.
        const CandleStick closed(candles.at(4).timestamp, 5, 6.5, 4.5, 6);
        // Appending at the newest held bar's timestamp replaces that bar rather than adding one.
        manager.appendCandleStick("EURUSD", 60, closed.timestamp, closed.open, closed.high, closed.low,
                                  closed.close);
        QCOMPARE(manager.chartHistory("EURUSD", 60), candles.mid(0, 4) << closed);
        // A second window completing the same bar adds no second record.
        const CandleStick again(closed.timestamp, 5, 7, 4, 6.75);
        manager.appendCandleStick("EURUSD", 60, again.timestamp, again.open, again.high, again.low,
                                  again.close);
        const CandleStick next(closed.timestamp + 60, 6.75, 7, 6.5, 6.9);
        manager.appendCandleStick("EURUSD", 60, next.timestamp, next.open, next.high, next.low, next.close);
        // The same new bar appended twice must still be one record on disk.
        manager.appendCandleStick("EURUSD", 60, next.timestamp, next.open, next.high, next.low, next.close);
        settle(manager);
        // The file holds six records and again is absent: a bar already closed at that timestamp
        // is not replaced by a later append, in memory (see held) or on disk.
        QCOMPARE(records(path), candles.mid(0, 4) << closed << next);
        held = manager.chartHistory("EURUSD", 60);
        QCOMPARE(held, candles.mid(0, 4) << closed << next);
    }

    // A fresh manager on the same account must rebuild the same history from the folder alone;
    // wait spins the event loop until the load is delivered.
    ChartManager reloaded(nullptr);
    QSignalSpy ready(&reloaded, &ChartManager::readyChartHistory);
    reloaded.setAccount(login, m_server);
    QVERIFY(ready.wait(5000));
    QCOMPARE(reloaded.chartHistory("EURUSD", 60), held);
}

void TestChartManager::appendIgnored_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("period");
    QTest::addColumn<qint64>("timestamp");
    // newest is 1700000240, the fifth bar of bars(5).
    const qint64 newest = bars(5).last().timestamp;
    // Each row names an append that must change neither memory nor the file: one minute before the
    // newest bar, or a period or symbol with no history.
    QTest::newRow("older than newest held") << "EURUSD" << 60 << newest - 60;
    QTest::newRow("no history for the period") << "EURUSD" << 15 << newest + 60;
    QTest::newRow("no history for the symbol") << "GBPUSD" << 60 << newest + 60;
}

void TestChartManager::appendIgnored()
{
    QFETCH(QString, symbol);
    QFETCH(int, period);
    QFETCH(qint64, timestamp);
    const quint64 login = nextLogin();
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    settle(manager);
    manager.updateChartHistoryFromServer(answer("EURUSD", 60, bars(5)));
    settle(manager);
    const QByteArray before = readAll(historyFile(login, "EURUSD", 60));

    manager.appendCandleStick(symbol, period, timestamp, 9, 9, 9, 9);
    settle(manager);
    QCOMPARE(manager.chartHistory("EURUSD", 60), bars(5));
    // In the first row symbol and period are EURUSD/60, so the history equals bars(5); in the
    // others nothing may have been created.
    QVERIFY(manager.chartHistory(symbol, period) == bars(5) ||
            manager.chartHistory(symbol, period).isEmpty());
    QCOMPARE(readAll(historyFile(login, "EURUSD", 60)), before);
    // No file besides EURUSD_60 may appear in the folder.
    QCOMPARE(QDir(historyFolder(login)).entryList(QDir::Files), QStringList{"EURUSD_60"});
}

void TestChartManager::nothingWrittenBeforeFirstAccount()
{
    // The process id in the symbol means any file starting with it could only come from this test.
    const QString symbol = QStringLiteral("NOACCOUNT%1").arg(QCoreApplication::applicationPid());
    const QVector<CandleStick> candles = bars(4);
    {
        ChartManager manager(nullptr);
        manager.updateChartHistoryFromServer(answer(symbol, 60, candles));
        const CandleStick closed = candles.last();
        manager.appendCandleStick(symbol, 60, closed.timestamp, 1, 2, 0, 1);
        manager.appendCandleStick(symbol, 60, closed.timestamp + 60, 1, 2, 0, 1);
        // Even this call, made without an account, must write nothing.
        manager.setChartValues(symbol, 60, {1.5}, true);
        // Five bars: the four from the answer, with the first append replacing the fourth and the
        // second adding one.
        QCOMPARE(manager.chartHistory(symbol, 60).size(), 5); // memory still works
        settle(manager);
    }
    // Walks the whole data folder, hidden files included, for anything named after the symbol.
    QDirIterator it(AccountPaths::dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        QVERIFY2(!name.startsWith(symbol), qPrintable(it.filePath()));
    }
}

void TestChartManager::loaderReadsCacheFolder()
{
    const quint64 login = nextLogin();
    const QString folder = historyFolder(login);
    const QVector<CandleStick> eurusd = bars(3);
    // Two bars from 1700003600, 300 seconds apart, prices based at 2.0.
    const QVector<CandleStick> gbpusd = bars(2, 1700003600, 300, 2.0);
    QVERIFY(CandleCache::writeFile(folder, "EURUSD_60", eurusd));
    // Appended twice at one time, and torn at the end by an interrupted append.
    const CandleStick replaced(gbpusd.at(1).timestamp, 4, 4, 4, 4);
    // The file holds three records, the last two sharing a timestamp; on load the later record
    // must win.
    QVERIFY(CandleCache::writeFile(folder, "GBPUSD_5", QVector<CandleStick>(gbpusd) << replaced));
    {
        QFile file(folder + "/GBPUSD_5");
        QVERIFY(file.open(QIODevice::Append));
        // Trailing bytes after the last whole record: the loader must keep the records before them
        // and skip the rest.
        file.write(QByteArray(21, '\x01'));
    }
    // None of these names may yield history: an extra underscore, no period, a non-numeric period,
    // a temporary-file suffix, an empty symbol.
    const QStringList ignored{"EUR_USD_60", "USDJPY", "XAUUSD_H1", "XAUUSD_60.Tmp1Ab", "_60"};
    for (const QString &name : ignored)
        QVERIFY(CandleCache::writeFile(folder, name, bars(3)));
    // An empty file gives neither history nor a signal.
    QFile empty(folder + "/EMPTY_5");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(QDir(folder).mkdir("AUDUSD_60")); // a folder, not a file

    ChartManager manager(nullptr);
    QSignalSpy ready(&manager, &ChartManager::readyChartHistory);
    manager.setAccount(login, m_server);
    QVERIFY(manager.chartHistory("EURUSD", 60).isEmpty()); // loading runs off this thread
    // Exactly two results, one per readable file; the ignored names, the empty file and the folder
    // add none.
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, 5000);
    settle(manager);
    QCOMPARE(signalled(ready), (QList<Pair>{{"EURUSD", 60}, {"GBPUSD", 5}}));
    QCOMPARE(manager.chartHistory("EURUSD", 60), eurusd);
    QCOMPARE(manager.chartHistory("GBPUSD", 5), (QVector<CandleStick>{gbpusd.at(0), replaced}));
    QVERIFY(manager.chartHistory("EUR", 0).isEmpty());
    QVERIFY(manager.chartHistory("EMPTY", 5).isEmpty());
}

void TestChartManager::sameAccountDoesNotReload()
{
    const quint64 login = nextLogin();
    QVERIFY(CandleCache::writeFile(historyFolder(login), "EURUSD_60", bars(3)));
    ChartManager manager(nullptr);
    QSignalSpy ready(&manager, &ChartManager::readyChartHistory);
    manager.setAccount(login, m_server);
    QVERIFY(ready.wait(5000));
    // Two bars starting one minute after the cached three end, prices based at 9.0.
    const QVector<CandleStick> extra = bars(2, bars(3).last().timestamp + 60, 60, 9.0);
    manager.updateChartHistoryFromServer(answer("EURUSD", 60, extra));
    const QVector<CandleStick> held = manager.chartHistory("EURUSD", 60);
    // Three cached plus two new.
    QCOMPARE(held.size(), 5);
    ready.clear();

    // Setting the same login and server again must neither reload nor clear what memory holds.
    manager.setAccount(login, m_server);
    settle(manager);
    QCOMPARE(ready.count(), 0);
    QCOMPARE(manager.chartHistory("EURUSD", 60), held);
}

void TestChartManager::accountSwitchDropsStaleLoad_data()
{
    QTest::addColumn<bool>("firstLoadRan");
    QTest::newRow("switch before the load ran") << false;
    QTest::newRow("switch after the load ran, before it was applied") << true;
}

void TestChartManager::accountSwitchDropsStaleLoad()
{
    QFETCH(bool, firstLoadRan);
    const quint64 first = nextLogin();
    const quint64 second = nextLogin();
    QVERIFY(CandleCache::writeFile(historyFolder(first), "EURUSD_60", bars(3)));
    QVERIFY(CandleCache::writeFile(historyFolder(second), "GBPUSD_60", bars(4)));

    ChartManager manager(nullptr);
    QSignalSpy ready(&manager, &ChartManager::readyChartHistory);
    manager.setAccount(first, m_server);
    // With firstLoadRan the first account's load has finished on the queue thread but its result
    // is still undelivered, because no posted events were sent.
    if (firstLoadRan)
        manager.waitForCacheJobs();
    manager.setAccount(second, m_server);
    // Only the second account's folder may reach memory, whichever stage the first load had
    // reached.
    QVERIFY(ready.wait(5000));
    settle(manager);
    QCOMPARE(signalled(ready), (QList<Pair>{{"GBPUSD", 60}}));
    QVERIFY(manager.chartHistory("EURUSD", 60).isEmpty());
    QCOMPARE(manager.chartHistory("GBPUSD", 60), bars(4));

    // Back to the first account: the other account's history goes.
    ready.clear();
    manager.setAccount(first, m_server);
    // Memory is cleared at once on the switch, before the new load arrives.
    QVERIFY(manager.chartHistory("GBPUSD", 60).isEmpty());
    QVERIFY(ready.wait(5000));
    QCOMPARE(manager.chartHistory("EURUSD", 60), bars(3));
}

void TestChartManager::answerWhileLoadingKeepsCachedBars()
{
    const quint64 login = nextLogin();
    const QVector<CandleStick> cached = bars(100);
    QVERIFY(CandleCache::writeFile(historyFolder(login), "EURUSD_60", cached));

    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    // The server answers before the loaded bars have reached memory.
    const QVector<CandleStick> fresh = bars(3, cached.last().timestamp, 60, 50.0);
    manager.updateChartHistoryFromServer(answer("EURUSD", 60, fresh));
    settle(manager);

    const QVector<CandleStick> expected = cached.mid(0, 99) << fresh;
    QCOMPARE(manager.chartHistory("EURUSD", 60), expected);
    QCOMPARE(records(historyFile(login, "EURUSD", 60)), expected.mid(0, expected.size() - 1));
}

void TestChartManager::unsafeServerNameBuildsNoPath_data()
{
    QTest::addColumn<QString>("server");
    // Each row must be refused and build no path.
    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << ".";
    QTest::newRow("dot-dot") << "..";
    QTest::newRow("slash") << "evil/server";
    QTest::newRow("backslash") << "evil\\server";
    QTest::newRow("NUL") << QString::fromUtf16(u"evil\0server", 11);
}

void TestChartManager::unsafeServerNameBuildsNoPath()
{
    QFETCH(QString, server);
    const quint64 login = nextLogin();
    const QRegularExpression refused("Refusing server name");
    ChartManager manager(nullptr);
    // Each ignoreMessage expects one matching warning, so the test also checks that all three
    // calls are refused.
    QTest::ignoreMessage(QtWarningMsg, refused); // setAccount
    manager.setAccount(login, server);
    QTest::ignoreMessage(QtWarningMsg, refused); // the rewrite after the answer
    manager.updateChartHistoryFromServer(answer("EURUSD", 60, bars(3)));
    QTest::ignoreMessage(QtWarningMsg, refused); // the append
    manager.appendCandleStick("EURUSD", 60, bars(3).last().timestamp, 1, 1, 1, 1);
    settle(manager);
    // Refusal affects only disk: the three bars still reach memory.
    QCOMPARE(manager.chartHistory("EURUSD", 60).size(), 3);

    // The path a plain concatenation would have produced.
    const QString naive = AccountPaths::configFolder() + '/' + server + '/' + QString::number(login);
    if (!server.contains(QChar(0))) // the toolkit itself refuses such a path
        QVERIFY(!QFileInfo::exists(naive));
    // An empty server name would otherwise collapse straight to configFolder/login.
    QVERIFY(!QFileInfo::exists(AccountPaths::configFolder() + '/' + QString::number(login)));
}

void TestChartManager::unsafeSymbolBuildsNoPath_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::newRow("dot-dot") << "..";
    QTest::newRow("climbs out") << "../../EURUSD";
    QTest::newRow("backslash") << "EUR\\USD";
}

void TestChartManager::unsafeSymbolBuildsNoPath()
{
    QFETCH(QString, symbol);
    const quint64 login = nextLogin();
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    settle(manager);
    const QRegularExpression refused("Refusing symbol name");
    QTest::ignoreMessage(QtWarningMsg, refused);
    // The answer is refused for disk only; chartHistory below still returns its three bars.
    manager.updateChartHistoryFromServer(answer(symbol, 60, bars(3)));
    QTest::ignoreMessage(QtWarningMsg, refused);
    manager.appendCandleStick(symbol, 60, bars(3).last().timestamp, 1, 1, 1, 1);
    settle(manager);
    QCOMPARE(manager.chartHistory(symbol, 60).size(), 3);
    // Neither the account folder nor a path climbing out of it may exist.
    QVERIFY(!QFileInfo::exists(historyFolder(login)));
    QVERIFY(!QFileInfo::exists(historyFolder(login) + '/' + symbol + "_60"));
}

void TestChartManager::rewritesAndAppendsStayOrdered()
{
    // Every round a server answer rewrites the file on the queue thread and the
    // chart at once closes the newest bar; neither may undo the other.
    const quint64 login = nextLogin();
    ChartManager manager(nullptr);
    manager.setAccount(login, m_server);
    // 2000 bars give each rewrite a sizeable file to write on the queue thread.
    QVector<CandleStick> candles = bars(2000);
    manager.updateChartHistoryFromServer(answer("EURUSD", 1, candles));
    settle(manager);
    for (int round = 0; round < 150; ++round) {
        const CandleStick newest = manager.chartHistory("EURUSD", 1).last();
        const CandleStick revised(newest.timestamp, newest.open, newest.high + 0.1, newest.low, newest.close);
        // The new forming bar sits one step after the current newest.
        const CandleStick forming(newest.timestamp + 60, round, round + 1, round - 1, round);
        manager.updateChartHistoryFromServer(answer("EURUSD", 1, {revised, forming}));
        // Same timestamp as forming, which the answer just made the newest bar, so this replaces
        // it in memory and closes it on disk.
        manager.appendCandleStick("EURUSD", 1, forming.timestamp, forming.open, forming.high + 2, forming.low,
                                  forming.close);
    }
    settle(manager);
    const QVector<CandleStick> held = manager.chartHistory("EURUSD", 1);
    // 2000 bars plus one per round across 150 rounds.
    QCOMPARE(held.size(), 2150);
    // readFile's candles merge repeated timestamps, so rewrites and appends landing in any order
    // must still resolve to exactly the held history.
    QCOMPARE(CandleCache::readFile(historyFile(login, "EURUSD", 1)).candles(), held);
}

void TestChartManager::destructionFlushesPendingWrites()
{
    const quint64 login = nextLogin();
    // The manager leaves scope right after the answer and the append, without settle, so both
    // writes must be done by destruction.
    const QVector<CandleStick> candles = bars(50000);
    {
        ChartManager manager(nullptr);
        manager.setAccount(login, m_server);
        settle(manager);
        manager.updateChartHistoryFromServer(answer("EURUSD", 1, candles));
        manager.appendCandleStick("EURUSD", 1, candles.last().timestamp, 1, 2, 0, 1);
    }
    // 49999 bars from the rewrite, then the appended bar that closed the newest.
    QCOMPARE(records(historyFile(login, "EURUSD", 1)),
             candles.mid(0, candles.size() - 1) << CandleStick(candles.last().timestamp, 1, 2, 0, 1));
}

void TestChartManager::unaskedAnswersAreDropped()
{
    TradeClient client; // never connected: its requests go nowhere but count as asked
    ChartManager manager(&client);
    const quint64 login = nextLogin();
    manager.setAccount(login, m_server);
    settle(manager);
    // from 0 and to -1, the same range form the wire test sends.
    manager.requestChartHistory("EURUSD", 60, 0, -1);
    QSignalSpy ready(&manager, &ChartManager::readyChartHistory);
    const QRegularExpression dropped("^Dropping a history answer nobody asked for");
    QTest::ignoreMessage(QtWarningMsg, dropped);
    // Wrong symbol: no request was made for GBPUSD.
    manager.receiveChartHistory(answer("GBPUSD", 60, bars(3)));
    QTest::ignoreMessage(QtWarningMsg, dropped);
    // Right symbol, wrong period: also dropped.
    manager.receiveChartHistory(answer("EURUSD", 5, bars(3)));
    // Matches the one request and is applied.
    manager.receiveChartHistory(answer("EURUSD", 60, bars(3)));
    QTest::ignoreMessage(QtWarningMsg, dropped);
    manager.receiveChartHistory(answer("EURUSD", 60, bars(4))); // one request, one answer
    QCOMPARE(ready.count(), 1);
    QCOMPARE(manager.chartHistory("EURUSD", 60).size(), 3);
    QVERIFY(manager.chartHistory("GBPUSD", 60).isEmpty());
    QVERIFY(manager.chartHistory("EURUSD", 5).isEmpty());
    settle(manager);
    // Only the answered request leads to a file.
    QCOMPARE(QDir(historyFolder(login)).entryList(QDir::Files),
             QStringList{CandleCache::fileName("EURUSD", 60)});
}

void TestChartManager::requestGoesOnTheWire()
{
    ChartManager unconnected(nullptr);
    // A manager without a client has nowhere to send and must simply return.
    unconnected.requestChartHistory("EURUSD", 60, 0, -1); // nowhere to send; must not crash

    QWebSocketServer server("peer", QWebSocketServer::NonSecureMode);
    // Port 0 lets the system pick a free local port, read back through serverPort.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QList<QJsonObject> received;
    std::unique_ptr<QWebSocket> peer;
    connect(&server, &QWebSocketServer::newConnection, this, [&] {
        // The test keeps the single connection the client opens.
        peer.reset(server.nextPendingConnection());
        connect(peer.get(), &QWebSocket::textMessageReceived, this, [&](const QString &text) {
            // Every message is recorded; the reply below answers req_code 1 with an accepted
            // state.
            const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
            received.append(object);
            // Requests go out only once the login is accepted.
            if (object.value("req_code").toInt() == 1)
                peer->sendTextMessage(R"({"res_code":1,"state":1,"login":4242,"timezone":"+00:00"})");
        });
    });

    TradeClient client;
    // The client emits on its worker thread; count on this thread.
    int connected = 0;
    connect(&client, &TradeClient::websocketConnected, this, [&] { ++connected; });
    // The port comes from the listening server, so the client reaches this test's peer.
    client.connectToServer(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())), 4242, "secret",
                           "Demo");
    QTRY_COMPARE_WITH_TIMEOUT(connected, 1, 10000);
    // canSend only becomes true once the login answer has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(client.canSend(), 10000);

    ChartManager manager(&client);
    // These four requests are invalid (empty symbol, zero or negative period, negative from) and
    // must never reach the wire.
    manager.requestChartHistory("", 60, 0, -1);
    manager.requestChartHistory("EURUSD", 0, 0, -1);
    manager.requestChartHistory("EURUSD", -1, 0, -1);
    manager.requestChartHistory("EURUSD", 60, -1, -1);
    // The only valid request; its fields are checked below.
    manager.requestChartHistory("EURUSD", 240, 1699990000, -1);

    const auto historyRequests = [&] {
        QList<QJsonObject> found;
        for (const QJsonObject &o : received) {
            // req_code 3 marks history requests; login and other traffic is filtered out.
            if (o.value("req_code").toInt() == 3)
                found.append(o);
        }
        return found;
    };
    // The send queue is ordered, so an invalid request sent before the valid one
    // would have arrived first.
    QTRY_VERIFY_WITH_TIMEOUT(!historyRequests().isEmpty(), 10000);
    const QJsonObject request = historyRequests().first();
    QCOMPARE(request.value("symbol").toString(), QString("EURUSD"));
    QCOMPARE(request.value("interval").toInt(), 240);
    QCOMPARE(request.value("from").toDouble(), 1699990000.0);
    QCOMPARE(request.value("to").toInt(), -1);
    QCOMPARE(request.value("login").toDouble(), 4242.0);
    // Six keys: symbol, interval, from, to, login and req_code, nothing more.
    QCOMPARE(request.keys().size(), 6);
    // Logs out so the client's worker stops before the locals are destroyed.
    client.logout();
}

// A QCoreApplication main with no GUI; the tests need only an event loop and posted events.
QTEST_GUILESS_MAIN(TestChartManager)
#include "TestChartManager.moc"
