/*
 * Tests for CandleCache, which stores candles as fixed-size binary records, one file per symbol
 * and period, and for the CandleSeries it reads them into. The local helper streamed writes
 * records with a default QDataStream and serves as the expected byte layout for encode and decode.
 * The file tests cover reading, which drops a torn trailing record and lets the last record for a
 * timestamp win, rewriting through a temporary, appending after a torn record, and refusing an
 * oversized file quickly. Each file test works inside its own QTemporaryDir, which is removed when
 * the test ends.
 */
#include "chart/CandleCache.h"
#include "chart/CandleSeries.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {
// Writes each candle as a qint64 and four doubles using QDataStream's defaults: 8 + 4×8 = 40 bytes
// per candle, which recordBytesMatchDataStream checks against recordSize.
QByteArray streamed(const QVector<CandleStick> &candles)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (const CandleStick &c : candles)
        out << c.timestamp << c.open << c.high << c.low << c.close;
    return bytes;
}

// Gives an empty array when the file cannot be opened, so a missing file compares the same as an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces any earlier content and returns true only if every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Builds count candles that are step seconds apart, with prices rising by 1 per bar; for example
// bars(3, 100, 10) has timestamps 100, 110 and 120.
QVector<CandleStick> bars(int count, qint64 start = 1700000000, qint64 step = 60)
{
    QVector<CandleStick> out;
    for (int i = 0; i < count; ++i)
        out.append(CandleStick(start + i * step, 1.0 + i, 2.0 + i, 0.5 + i, 1.5 + i));
    return out;
}
} // namespace

class TestCandleCache : public QObject
{
    Q_OBJECT
private slots:
    void recordBytesMatchDataStream_data();
    void recordBytesMatchDataStream();
    void recordLayoutIsBigEndian();
    void tornTrailingRecordIsDropped_data();
    void tornTrailingRecordIsDropped();
    void laterRecordWins();
    void seriesInsertAndMerge();
    void fileNames_data();
    void fileNames();
    void rewriteRoundTrip();
    void rewriteOfNothingKeepsFile();
    void rewriteFailsWhenFolderIsBlocked();
    void appendRealignsAfterTornRecord();
    void missingFileReadsEmpty();
    void absurdFileIsNotRead_data();
    void absurdFileIsNotRead();
};

void TestCandleCache::recordBytesMatchDataStream_data()
{
    QTest::addColumn<CandleStick>("candle");
    QTest::newRow("ordinary bar") << CandleStick(1700000040, 1.08543, 1.08601, 1.08511, 1.0859);
    QTest::newRow("negative time and prices") << CandleStick(-86400, -1.5, -0.25, -2.75, -1e-9);
    // The bytes are compared rather than the candle values, so -0.0, the smallest denormal and
    // infinity must come through bit for bit.
    QTest::newRow("extremes") << CandleStick(std::numeric_limits<qint64>::max(), 1e308, -0.0,
                                             std::numeric_limits<double>::denorm_min(),
                                             std::numeric_limits<double>::infinity());
}

void TestCandleCache::recordBytesMatchDataStream()
{
    QFETCH(CandleStick, candle);
    const QByteArray expected = streamed({candle});
    QCOMPARE(expected.size(), CandleCache::recordSize);
    QCOMPARE(CandleCache::encode(&candle, 1), expected);

    const QVector<CandleStick> back = CandleCache::decode(expected);
    QCOMPARE(back.size(), 1);
    // Decoding and then encoding again must reproduce the same bytes, which also checks values
    // such as -0.0 that compare equal to others.
    QCOMPARE(CandleCache::encode(back.constData(), 1), expected);
}

void TestCandleCache::recordLayoutIsBigEndian()
{
    const CandleStick candle(1700000000, 1.5, 2.0, 0.5, -1.0);
    // The expected bytes are written out by hand, so a change of byte order or field order in
    // encode fails here even if streamed were changed to match.
    const QByteArray expected = QByteArray::fromHex("000000006553f100"
                                                    "3ff8000000000000"
                                                    "4000000000000000"
                                                    "3fe0000000000000"
                                                    "bff0000000000000");
    QCOMPARE(CandleCache::encode(&candle, 1), expected);
    // value(0) gives a default candle when decode returns nothing, so the test fails cleanly
    // instead of reading out of range.
    QCOMPARE(CandleCache::decode(expected).value(0), candle);
}

void TestCandleCache::tornTrailingRecordIsDropped_data()
{
    QTest::addColumn<int>("tail");
    // Each tail is shorter than one record, so the third record is always incomplete.
    QTest::newRow("one stray byte") << 1;
    QTest::newRow("timestamp only") << 8;
    QTest::newRow("one byte short") << 39;
}

void TestCandleCache::tornTrailingRecordIsDropped()
{
    QFETCH(int, tail);
    const QVector<CandleStick> complete = bars(2);
    // With a tail of 8, for example, the input is 2×40 + 8 = 88 bytes, and decode must return just
    // the two whole records.
    const QByteArray torn = streamed(bars(3)).left(2 * CandleCache::recordSize + tail);
    QCOMPARE(CandleCache::decode(torn), complete);

    QTemporaryDir dir;
    const QString path = dir.filePath("EURUSD_60");
    QVERIFY(writeAll(path, torn));
    // readFile must drop the same partial record when the bytes come from disk.
    QCOMPARE(CandleCache::readFile(path).candles(), complete);
}

void TestCandleCache::laterRecordWins()
{
    const CandleStick first(100, 1, 1, 1, 1);
    const CandleStick other(160, 2, 2, 2, 2);
    const CandleStick replaced(100, 3, 3, 3, 3);
    const CandleStick older(40, 4, 4, 4, 4);
    QTemporaryDir dir;
    const QString path = dir.filePath("EURUSD_1");
    // The file holds times 100, 160, 100, 40, 100. readFile returns them sorted by time, once
    // each, and the last record for 100 wins.
    QVERIFY(writeAll(path, streamed({first, other, replaced, older, replaced})));
    const QVector<CandleStick> expected{older, replaced, other};
    QCOMPARE(CandleCache::readFile(path).candles(), expected);
}

void TestCandleCache::seriesInsertAndMerge()
{
    CandleSeries series(bars(3, 100, 10)); // 100, 110, 120
    series.insert(CandleStick(115, 9, 9, 9, 9));
    // Inserting at an existing timestamp replaces that candle (110 now opens at 8), while 115 and
    // 130 go into their sorted places.
    series.insert(CandleStick(110, 8, 8, 8, 8));
    series.insert(CandleStick(130, 7, 7, 7, 7));
    QVector<qint64> times;
    for (const CandleStick &c : series.candles())
        times.append(c.timestamp);
    QCOMPARE(times, (QVector<qint64>{100, 110, 115, 120, 130}));
    QCOMPARE(series.candles().at(1).open, 8.0);
    QCOMPARE(series.newest().timestamp, qint64(130));
    // withoutNewest leaves out the last candle, so five become four.
    QCOMPARE(series.withoutNewest().size(), 4);

    const CandleSeries incoming(
        QVector<CandleStick>{CandleStick(90, 5, 5, 5, 5), CandleStick(120, 6, 6, 6, 6)});
    CandleSeries theirs = series;
    // The flag decides which side wins at a shared timestamp. Only 120 is shared, so both results
    // hold 90 plus the five existing candles, and index 4 is 120 in each.
    theirs.merge(incoming, true);
    CandleSeries ours = series;
    ours.merge(incoming, false);
    QCOMPARE(theirs.size(), 6);
    QCOMPARE(theirs.candles().first().timestamp, qint64(90));
    QCOMPARE(theirs.candles().at(4).open, 6.0); // 120 from the incoming series
    QCOMPARE(ours.candles().at(4).open, series.candles().at(3).open);
}

void TestCandleCache::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("period");
    QTest::newRow("symbol and period") << "EURUSD_60" << true << "EURUSD" << 60;
    QTest::newRow("monthly") << "XAUUSD.m_40000" << true << "XAUUSD.m" << 40000;
    // A valid name is a non-empty symbol with no underscore, one underscore, then a positive
    // integer period; the other rows break one of these rules.
    QTest::newRow("underscore in symbol") << "EUR_USD_60" << false << "" << 0;
    QTest::newRow("no underscore") << "EURUSD" << false << "" << 0;
    QTest::newRow("empty symbol") << "_60" << false << "" << 0;
    QTest::newRow("empty period") << "EURUSD_" << false << "" << 0;
    QTest::newRow("period not a number") << "EURUSD_H1" << false << "" << 0;
    QTest::newRow("period zero") << "EURUSD_0" << false << "" << 0;
    QTest::newRow("negative period") << "EURUSD_-5" << false << "" << 0;
    // A name with a suffix after the period, which a leftover rewrite temporary has, is rejected,
    // so readers skip such files.
    QTest::newRow("leftover rewrite temporary") << "EURUSD_60.Xy12Ab" << false << "" << 0;
    QTest::newRow("symbol dot-dot") << ".._60" << false << "" << 0;
}

void TestCandleCache::fileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, used);
    QString symbol;
    int period = 0;
    QCOMPARE(CandleCache::parseFileName(name, &symbol, &period), used);
    if (used) {
        QTEST(symbol, "symbol");
        QTEST(period, "period");
        // Every accepted name must be rebuilt exactly by fileName from its parts.
        QCOMPARE(CandleCache::fileName(symbol, period), name);
    }
}

void TestCandleCache::rewriteRoundTrip()
{
    QTemporaryDir dir;
    // Neither a nor b exists yet, so writeFile has to create the whole folder path.
    const QString folder = dir.filePath("a/b/ChartHistory");
    const QVector<CandleStick> candles = bars(5);
    // The last argument limits the write to the first four candles, as the expected bytes show.
    QVERIFY(CandleCache::writeFile(folder, "EURUSD_60", candles, 4));
    QCOMPARE(readAll(folder + "/EURUSD_60"), streamed(candles.mid(0, 4)));
    // A rewrite replaces the whole file and leaves no temporary beside it.
    QVERIFY(CandleCache::writeFile(folder, "EURUSD_60", candles.mid(1, 2)));
    QCOMPARE(CandleCache::readFile(folder + "/EURUSD_60").candles(), candles.mid(1, 2));
    // Listing hidden files too shows that no temporary file is left beside the target.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"EURUSD_60"});
}

void TestCandleCache::rewriteOfNothingKeepsFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("ChartHistory");
    // An empty list creates the folder but no file.
    QVERIFY(CandleCache::writeFile(folder, "EURUSD_60", {}));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!QFileInfo::exists(folder + "/EURUSD_60"));

    const QByteArray old = streamed(bars(3));
    QVERIFY(writeAll(folder + "/EURUSD_60", old));
    // With a count of 0 nothing is written, and the old three records stay as they were.
    QVERIFY(CandleCache::writeFile(folder, "EURUSD_60", bars(1), 0));
    QCOMPARE(readAll(folder + "/EURUSD_60"), old);
}

void TestCandleCache::rewriteFailsWhenFolderIsBlocked()
{
    QTemporaryDir dir;
    // A plain file stands where the folder should be. Both the rewrite and the append must fail
    // and leave that file's content as it was.
    QVERIFY(writeAll(dir.filePath("ChartHistory"), "not a folder"));
    QVERIFY(!CandleCache::writeFile(dir.filePath("ChartHistory"), "EURUSD_60", bars(3)));
    QVERIFY(!CandleCache::appendRecord(dir.filePath("ChartHistory"), "EURUSD_60", bars(1).first()));
    QCOMPARE(readAll(dir.filePath("ChartHistory")), QByteArray("not a folder"));
}

void TestCandleCache::appendRealignsAfterTornRecord()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("ChartHistory");
    const QVector<CandleStick> candles = bars(3);
    // The first append creates the folder and the file with a single record.
    QVERIFY(CandleCache::appendRecord(folder, "EURUSD_60", candles.at(0)));
    QCOMPARE(readAll(folder + "/EURUSD_60"), streamed(candles.mid(0, 1)));

    // An append cut short by a crash leaves 13 stray bytes.
    QVERIFY(writeAll(folder + "/EURUSD_60", streamed(candles.mid(0, 2)) + QByteArray(13, '\x7f')));
    // After the 2×40 + 13 = 93 bytes, the new record must land on a record boundary: the file ends
    // as exactly the three records, with the stray bytes gone.
    QVERIFY(CandleCache::appendRecord(folder, "EURUSD_60", candles.at(2)));
    QCOMPARE(readAll(folder + "/EURUSD_60"), streamed(candles));
}

void TestCandleCache::missingFileReadsEmpty()
{
    QTemporaryDir dir;
    // A missing file and a zero-length file both read as an empty series.
    QVERIFY(CandleCache::readFile(dir.filePath("EURUSD_60")).isEmpty());
    QVERIFY(writeAll(dir.filePath("EMPTY_60"), QByteArray()));
    QVERIFY(CandleCache::readFile(dir.filePath("EMPTY_60")).isEmpty());
}

void TestCandleCache::absurdFileIsNotRead_data()
{
    QTest::addColumn<qint64>("size");
    // The first row is just one record past the limit. For the second, 80 GiB is 85,899,345,920
    // bytes, which divided by 40 gives 2,147,483,648 records, one more than the largest int.
    QTest::newRow("one record too many") << (CandleCache::maxRecords + 1) * CandleCache::recordSize;
    // Its record count no longer fits an int.
    QTest::newRow("80 GiB") << qint64(80) * 1024 * 1024 * 1024;
    QTest::newRow("1 TiB") << qint64(1024) * 1024 * 1024 * 1024;
}

void TestCandleCache::absurdFileIsNotRead()
{
    QFETCH(qint64, size);
    QTemporaryDir dir;
    // Sparse: it takes no disk, and reading it would take all memory and minutes.
    QFile file(dir.filePath("EURUSD_1"));
    // Only the first record holds real data; resize then extends the file to the row's size.
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray first =
        CandleCache::encode(QVector<CandleStick>{CandleStick(60, 1, 2, 0.5, 1.5)}.constData(), 1);
    QCOMPARE(file.write(first), qint64(first.size()));
    if (!file.resize(size))
        QSKIP("the file system refuses a sparse file this large");
    file.close();
    // The expected warning must be emitted or the test fails; its text gives the limit as 10000000
    // records.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("candle cache: .*EURUSD_1 holds \\d+ bytes, more than "
                                            "10000000 records; not read"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(CandleCache::readFile(file.fileName()).isEmpty());
    // Returning within a second shows the size is checked before any data is read.
    QVERIFY(clock.elapsed() < 1000);
}

// Runs the slots without a GUI application object, since none of them needs one.
QTEST_GUILESS_MAIN(TestCandleCache)
#include "TestCandleCache.moc"
