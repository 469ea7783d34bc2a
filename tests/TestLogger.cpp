/*
 * Qt Test cases for the logger, the log text escaping and the journal table that shows logged
 * events. initTestCase makes a temporary folder the working directory, so the shared logger's Logs
 * folder and today's file land there, and fileLines reads that file back. Each check that goes
 * through the file polls with a timeout, because lines reach the file after log() returns, while
 * the logMessage signal is checked right after the call. Two cases run a local Logger or build a
 * program folder under their own temporary root and restore the working directory or permissions
 * before returning.
 */
#include "base/Logger.h"
#include "base/ProgramInfo.h"
#include "support/JournalWidget.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// Every slot shares the single logger() instance and its file, so cases that count lines take a
// "before" count instead of assuming an empty file.
class TestLogger : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lineFormatAndFileName();
    void emptyMessageIsIgnored();
    void burstReachesTheFile();
    void keepsWorkingWithoutLogsFolder();
    void logFolderOfTheProgram_data();
    void logFolderOfTheProgram();
    void journalShowsEventsInOrder();
    void peerTextIsMadePrintable_data();
    void peerTextIsMadePrintable();
    void forgedLineStaysOneLine();
    void journalColumnsFitTheirText_data();
    void journalColumnsFitTheirText();

private:
    QStringList fileLines() const;
    // Working directory for the whole run; the relative Logs/<date>.log path resolves inside it.
    QTemporaryDir m_dir;
};

// Checks that the shared logger is running only after changing directory, so its file is looked
// for under m_dir.
void TestLogger::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
    QVERIFY(logger()->isRunning());
}

QStringList TestLogger::fileLines() const
{
    // Uses today's date as the logger does; a missing or unreadable file yields an empty list, so
    // counts start at zero.
    QFile file(m_dir.filePath(Logger::fileNameFor(QDate::currentDate())));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline, so the size equals the number
    // of logged lines.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestLogger::lineFormatAndFileName()
{
    // Milliseconds 45 must be padded to three digits, giving ".045", and the fields are joined by
    // tabs.
    const QDateTime t(QDate(2025, 10, 28), QTime(9, 15, 2, 45));
    QCOMPARE(Logger::formatLine(t, "Network", "Connected to Demo"),
             QStringLiteral("2025-10-28 09:15:02.045\tNetwork\tConnected to Demo"));
    QCOMPARE(Logger::fileNameFor(QDate(2025, 10, 28)), QStringLiteral("Logs/2025-10-28.log"));

    QSignalSpy spy(logger(), &Logger::logMessage);
    logger()->log("Network", "Connected to Demo");
    QCOMPARE(spy.count(), 1);
    // The expected line is built from the timestamp the signal carried, so the check does not
    // depend on when the write happens.
    const QDateTime logged = spy.first().at(0).toDateTime();
    QCOMPARE(spy.first().at(1).toString(), QStringLiteral("Network"));
    const QString expected = logged.toString("yyyy-MM-dd HH:mm:ss.zzz") + "\tNetwork\tConnected to Demo";
    // Polls for up to three seconds, because the line is written after log() returns.
    QTRY_VERIFY_WITH_TIMEOUT(fileLines().contains(expected), 3000);
}

void TestLogger::emptyMessageIsIgnored()
{
    QSignalSpy spy(logger(), &Logger::logMessage);
    const int before = fileLines().size();
    logger()->log("Terminal", QString());
    // Gives any pending write time to land, so an empty message that was wrongly written would
    // change the count.
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(fileLines().size(), before);
}

void TestLogger::burstReachesTheFile()
{
    const int before = fileLines().size();
    for (int i = 0; i < 500; ++i)
        logger()->log("Burst", QStringLiteral("line %1").arg(i));
    // Waits up to ten seconds for all 500 lines, then checks that each one has the full line
    // shape.
    QTRY_COMPARE_WITH_TIMEOUT(fileLines().size(), before + 500, 10000);
    const QStringList lines = fileLines();
    // The captured number must equal the loop index, which proves that no line was lost,
    // duplicated or reordered.
    static const QRegularExpression shape(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\tBurst\tline (\d+)$)");
    for (int i = 0; i < 500; ++i) {
        const QRegularExpressionMatch m = shape.match(lines[before + i]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[before + i]));
        QCOMPARE(m.captured(1).toInt(), i);
    }
}

void TestLogger::peerTextIsMadePrintable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Marker appended after a cut; its number is the UTF-8 size of the whole input, not of the
    // kept part.
    const QString cut = QStringLiteral("\u2026 (%1 bytes)");

    QTest::newRow("plain text unchanged") << "Connected to Demo"
                                          << "Connected to Demo";
    QTest::newRow("other scripts unchanged") << QStringLiteral("Bağlandı \u0645\u062a\u0635\u0644")
                                             << QStringLiteral("Bağlandı \u0645\u062a\u0635\u0644");
    QTest::newRow("line feed, return and tab") << "a\nb\rc\td"
                                               << R"(a\nb\rc\td)";
    QTest::newRow("other control characters")
        << QString(QString("\x1b[31mred\x01") + QChar(0x85)) << R"(\x1b[31mred\x01\x85)";
    QTest::newRow("NUL") << QString(QString("a") + QChar(0) + "b") << R"(a\x00b)";
    QTest::newRow("line and paragraph separators")
        << QString(QString("a") + QChar(0x2028) + "b" + QChar(0x2029)) << R"(a\u2028b\u2029)";
    QTest::newRow("exactly the limit") << QString(4096, 'x') << QString(4096, 'x');
    QTest::newRow("one byte over") << QString(4097, 'x') << QString(QString(4096, 'x') + cut.arg(4097));
    // 10 << 20 is 10485760 characters; only the first 4096 are kept.
    QTest::newRow("10 MB") << QString(10 << 20, 'x') << QString(QString(4096, 'x') + cut.arg(10 << 20));
    // U+011F takes two UTF-8 bytes, so 3000 of them are 6000 bytes; 2048 whole characters fill
    // exactly 4096 bytes.
    QTest::newRow("two-byte characters cut whole")
        << QString(3000, QChar(0x11f)) << QString(QString(2048, QChar(0x11f)) + cut.arg(6000));
    const QString face = QStringLiteral("\U0001F600");
    // "x" plus 1024 four-byte characters is 4097 bytes; keeping 1023 gives 4093 bytes, and one
    // more would exceed the limit, so the pair is dropped whole.
    QTest::newRow("surrogate pair never halved")
        << QString("x" + face.repeated(1024)) << QString("x" + face.repeated(1023) + cut.arg(4097));
    // Each newline becomes the two characters \n, so 2048 escapes fill the 4096 limit, while the
    // marker reports the 3000 input bytes.
    QTest::newRow("escapes count toward the limit")
        << QString(3000, '\n') << QString(QStringLiteral(R"(\n)").repeated(2048) + cut.arg(3000));
}

void TestLogger::peerTextIsMadePrintable()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(Logger::printable(text), shown);
}

// A peer's message holding a line break and a fake event writes one line, and the journal shows
// what the file holds.
void TestLogger::forgedLineStaysOneLine()
{
    const QString forged =
        QStringLiteral("Order refused\n2026-01-01 00:00:00.000\tNetwork\tlogin 50001 successfully");
    QSignalSpy spy(logger(), &Logger::logMessage);
    const int before = fileLines().size();
    logger()->log("Trade", forged);
    QCOMPARE(spy.count(), 1);
    // The third signal argument already holds the escaped text, so the journal shows the same text
    // as the file.
    const QString shown = spy.first().at(2).toString();
    QCOMPARE(shown,
             QStringLiteral(R"(Order refused\n2026-01-01 00:00:00.000\tNetwork\tlogin 50001 successfully)"));
    QTRY_COMPARE_WITH_TIMEOUT(fileLines().size(), before + 1, 3000);
    // Only the end of the line is compared, because the timestamp in front is not known in
    // advance.
    QVERIFY(fileLines().constLast().endsWith(QLatin1String("\tTrade\t") + shown));
}

void TestLogger::keepsWorkingWithoutLogsFolder()
{
    QTemporaryDir blocked;
    // Creating a plain file named Logs makes it impossible to create the log folder.
    QFile blocker(blocked.filePath("Logs")); // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QDir::setCurrent(blocked.path());
    Logger local;
    // The local logger's worker is expected to stop on its own once the folder cannot be made.
    QTRY_VERIFY(local.isFinished());
    QSignalSpy spy(&local, &Logger::logMessage);
    local.log("Terminal", "still announced");
    // Even with no file to write to, the signal still fires, so the journal keeps receiving
    // events.
    QCOMPARE(spy.count(), 1);
    QVERIFY(QFileInfo(blocked.filePath("Logs")).isFile());
    // The working directory is put back so later cases find the shared logger's file again.
    QDir::setCurrent(m_dir.path());
}

void TestLogger::logFolderOfTheProgram_data()
{
    QTest::addColumn<QString>("programFolder"); // under a temporary root
    QTest::addColumn<bool>("withDesktopEntry"); // <root>/usr/share/applications/<id>.desktop
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("besideProgram");

    // The rows expect the data folder only for an installed bin folder that has a desktop entry,
    // or for a folder the program cannot write to.
    QTest::newRow("build folder") << "build/app" << false << false << true;
    QTest::newRow("a bin folder without the desktop entry") << "opt/bin" << false << false << true;
    QTest::newRow("build folder next to an installed copy") << "usr/app" << true << false << true;
    QTest::newRow("installed copy, even where it may write") << "usr/bin" << true << false << false;
    QTest::newRow("read-only program folder") << "build/app" << false << true << false;
}

void TestLogger::logFolderOfTheProgram()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, withDesktopEntry);
    QFETCH(bool, readOnly);
    QFETCH(bool, besideProgram);

    QTemporaryDir root;
    const QString program = root.filePath(programFolder);
    QVERIFY(QDir().mkpath(program));
    if (withDesktopEntry) {
        QVERIFY(QDir().mkpath(root.filePath("usr/share/applications")));
        QFile entry(root.filePath("usr/share/applications/" + ProgramInfo::desktopId() + ".desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
    }
    if (readOnly) {
        // Leaves the folder with read and execute rights only, so the logger cannot create Logs
        // beside the program.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        // Some users, such as root, may still write to the folder; the case cannot be tested for
        // them.
        if (QFileInfo(program).isWritable())
            QSKIP("this user may write to a read-only folder");
    }
    const QString data = root.filePath("data/Client/Zelvant");
    // "Logs" is relative to the working directory, while the other answer is an absolute path
    // under the data folder.
    QCOMPARE(Logger::folderFor(program, data), besideProgram ? QStringLiteral("Logs") : data + "/Logs");
    // Restores the write right, so QTemporaryDir can delete the tree.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestLogger::journalShowsEventsInOrder()
{
    JournalWidget journal;
    QTableWidget *table = journal.table();
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Time"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Source"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Message"));

    const QDateTime t(QDate(2025, 10, 28), QTime(9, 15, 2, 45));
    journal.addItem(t, "Network", "Connected to Demo");
    // Added second but one second earlier, so it must be sorted above the first row.
    journal.addItem(t.addMSecs(-1000), "Terminal", "earlier event from another thread");
    QCOMPARE(table->rowCount(), 2);
    // The journal shows dates with dots, unlike the dashes used in the file.
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("2025.10.28 09:15:01.045"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("2025.10.28 09:15:02.045"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("Network"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Connected to Demo"));
    // The full QDateTime is kept under Qt::UserRole, next to the formatted text.
    QCOMPARE(table->item(1, 0)->data(Qt::UserRole).toDateTime(), t);
    QVERIFY(!(table->item(1, 2)->flags() & Qt::ItemIsEditable));

    // Events logged anywhere reach the journal; empty ones do not.
    logger()->log("Terminal", "via the logger");
    logger()->log("Terminal", "");
    // The count is checked right after log(), so the signal reaches the journal during the call;
    // the empty message adds no row.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(2, 2)->text(), QStringLiteral("via the logger"));
}

void TestLogger::journalColumnsFitTheirText_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("fontAfterRows"); // the start-up pass sets every font after the journal is built
    for (int size : {7, 10, 12, 16}) {
        QTest::addRow("%d pt", size) << size << false;
        QTest::addRow("%d pt, set after the rows", size) << size << true;
    }
}

void TestLogger::journalColumnsFitTheirText()
{
    QFETCH(int, pointSize);
    QFETCH(bool, fontAfterRows);
    JournalWidget journal;
    // The widget must be shown and exposed, so that column widths and size hints are real pixel
    // values.
    journal.resize(1280, 200);
    journal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&journal));
    QTableWidget *table = journal.table();
    QFont font = table->font();
    font.setPointSize(pointSize);
    if (!fontAfterRows)
        table->setFont(font);
    // Wide digits in every place of the time text.
    journal.addItem(QDateTime(QDate(2026, 12, 11), QTime(8, 8, 8, 888)), "Network", "Connected to Demo");
    journal.addItem(QDateTime(QDate(2028, 8, 28), QTime(18, 48, 58, 88)), "Trade Response",
                    "TradeClient: Status: 10009.");
    if (fontAfterRows)
        table->setFont(font);
    const QAbstractItemView *view = table;
    for (int column : {0, 1}) {
        // Each column must be at least as wide as the view's own size hint for its contents,
        // whether the font changed before or after the rows were added.
        QVERIFY2(table->columnWidth(column) >= view->sizeHintForColumn(column),
                 qPrintable(QStringLiteral("column %1: %2 px for text that needs %3 px")
                                .arg(column)
                                .arg(table->columnWidth(column))
                                .arg(view->sizeHintForColumn(column))));
    }
}

QTEST_MAIN(TestLogger)
#include "TestLogger.moc"
