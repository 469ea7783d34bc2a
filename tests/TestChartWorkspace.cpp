// The chart as a picture (file, clipboard, printer), period separators and the readout of the bar
// under the pointer, on a real chart over a ChartManager without a connection.
#include "ModalBoxCatcher.h"
#include "TemporaryProfile.h"

#include "chart/BarReadout.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartIndicators.h"
#include "chart/ChartManager.h"
#include "chart/ChartPicture.h"
#include "chart/ChartWorkspaceMenu.h"
#include "chart/PeriodSeparators.h"
#include "chart/SymbolChartWidget.h"

#include <QClipboard>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QPrinter>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QString symbol = QStringLiteral("EURUSD");
// 2024-05-06 00:00:00 UTC.
constexpr qint64 base = 1714953600;

// Builds a history message the way the server sends it: n bars, each period minutes after the
// last. Open and close follow the same sine, 0.25 radians apart, so bars rise and fall in turn.
// High and low sit 0.0004 outside them. For example, bar 0 opens at 1.08 and closes near 1.08049,
// so its high is near 1.08089 and its low is 1.0796.
QJsonObject history(int n, int period)
{
    QJsonArray array;
    for (int i = 0; i < n; ++i) {
        const double open = 1.08 + 0.002 * std::sin(i * 0.3);
        const double close = 1.08 + 0.002 * std::sin(i * 0.3 + 0.25);
        array.append(QJsonObject{{"datetime", base + qint64(i) * period * 60},
                                 {"open", open},
                                 {"high", qMax(open, close) + 0.0004},
                                 {"low", qMin(open, close) - 0.0004},
                                 {"close", close}});
    }
    return QJsonObject{{"symbol", symbol}, {"interval", period}, {"array", array}};
}

// Returns the first row with that name, or an empty string when there is none, so a missing row
// never equals an expected non-empty value.
QString valueOf(const QList<BarReadout::Row> &rows, const QString &name)
{
    for (const BarReadout::Row &row : rows)
        if (row.name == name)
            return row.value;
    return QString();
}

} // namespace

// init gives every test a fresh manager and chart with 120 H1 bars. The profile and file folder
// last for the whole run.
class TestChartWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuOffersThePictureEntries();
    void savedPictureIsTheChartAsShown_data();
    void savedPictureIsTheChartAsShown();
    void unwritableFolderSaysWhyAndSavesNothing();
    void copyPutsThePictureOnTheClipboard();
    void printingWritesALandscapePage();
    void readoutNamesTheBarUnderThePointer();
    void separatorsStandAtPeriodStarts_data();
    void separatorsStandAtPeriodStarts();
    void separatorsAreAnOptionPerSymbol();

private:
    TemporaryProfile m_profile;
    QTemporaryDir m_files;
    // Declared before the chart, and cleanup resets the chart first, because the chart is built
    // over this manager's pointer.
    std::unique_ptr<ChartManager> m_manager;
    std::unique_ptr<SymbolChartWidget> m_chart;
};

// Settings are sent into the temporary profile so per-symbol options stay out of the real config.
// The C locale keeps numbers and dates comparable with fixed strings.
void TestChartWorkspace::initTestCase()
{
    QVERIFY(m_profile.isValid());
    QVERIFY(m_files.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    QLocale::setDefault(QLocale::c());
}

void TestChartWorkspace::init()
{
    // Clears the settings so a separator option set in one test does not carry into the next.
    QVERIFY(m_profile.resetConfig());
    m_manager = std::make_unique<ChartManager>(nullptr);
    m_chart = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, 60);
    m_chart->resize(900, 500);
    m_chart->show();
    m_manager->updateChartHistoryFromServer(history(120, 60));
    // Polls the event loop until the chart holds all 120 bars.
    QTRY_COMPARE(m_chart->barSeries().size(), 120);
    // Replots so the axis rect and geometry read by the tests match the loaded bars.
    m_chart->replot();
}

void TestChartWorkspace::cleanup()
{
    // The hooks are static and their lambdas capture this test's locals by reference, so they are
    // cleared before those locals end.
    ChartWorkspaceMenu::setFileNameHook(nullptr);
    ChartWorkspaceMenu::setPrinterHook(nullptr);
    m_chart.reset();
    m_manager.reset();
}

void TestChartWorkspace::menuOffersThePictureEntries()
{
    QStringList texts;
    for (QAction *action : m_chart->contextMenu()->actions())
        texts << action->text();
    for (const QString &wanted :
         {QStringLiteral("Save as Picture…"), QStringLiteral("Copy to Clipboard"), QStringLiteral("Print…")})
        QVERIFY2(texts.contains(wanted), qPrintable(texts.join(" | ")));
    // Not one of the chart's own kinds: choosing it changes neither timeframe nor indicators.
    QCOMPARE(m_chart->contextMenu()->kindOf(ChartWorkspaceMenu::of(m_chart.get())->copyAction()),
             ChartContextMenu::None);
}

// chosen is what the file dialog returns, written is the path expected on disk, and format is what
// QImageReader reports. The upper-case row expects the suffix to be kept as typed.
void TestChartWorkspace::savedPictureIsTheChartAsShown_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("no extension gets png") << "plain"
                                           << "plain.png" << QByteArray("png");
    QTest::newRow("png") << "chart.png"
                         << "chart.png" << QByteArray("png");
    QTest::newRow("jpg") << "chart.jpg"
                         << "chart.jpg" << QByteArray("jpeg");
    QTest::newRow("upper-case JPEG") << "CHART.JPEG"
                                     << "CHART.JPEG" << QByteArray("jpeg");
}

void TestChartWorkspace::savedPictureIsTheChartAsShown()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);
    ChartWorkspaceMenu *menu = ChartWorkspaceMenu::of(m_chart.get());
    // Any other proposal gets an empty string, which acts as a cancel, so a wrongly named proposal
    // leaves the spy at zero.
    ChartWorkspaceMenu::setFileNameHook([&](const QString &proposed) {
        // The proposal names the chart.
        return proposed.endsWith("EURUSD_H1.png") ? m_files.filePath(chosen) : QString();
    });
    QSignalSpy saved(menu, &ChartWorkspaceMenu::pictureSaved);
    menu->savePictureAction()->trigger();
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(0).toString(), m_files.filePath(written));

    QImageReader reader(m_files.filePath(written));
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    // The picture is in device pixels, for example 1800 by 1000 for the 900 by 500 chart at a
    // ratio of 2.
    QCOMPARE(image.size(), m_chart->size() * m_chart->devicePixelRatioF());
    // The caption's light box in the top right corner of the price area, over the black background.
    const qreal ratio = m_chart->devicePixelRatioF();
    const QRect prices = m_chart->axisRect()->rect();
    // A point 12 pixels left of the price area's right edge and 10 below its top, scaled to device
    // pixels.
    const QPoint inBox = QPoint(int((prices.right() - 12) * ratio), int((prices.top() + 10) * ratio));
    const QColor corner = image.pixelColor(inBox);
    QVERIFY2(corner.lightness() > 180, qPrintable(corner.name()));
    const QImage plain = m_chart->grab().toImage();
    // The plain grab is dark at the same point, so the light there comes from the caption the
    // picture adds.
    QVERIFY2(plain.pixelColor(inBox).lightness() < 60, qPrintable(plain.pixelColor(inBox).name()));
    QVERIFY(menu->caption().startsWith("EURUSD, H1, "));
    // The price scale beside it is left as it is: the box used to hide its top label.
    const QRect scale(int((prices.right() + 2) * ratio), 0, plain.width() - int((prices.right() + 2) * ratio),
                      int(40 * ratio));
    QCOMPARE(ChartPicture::grab(m_chart.get(), menu->caption()).copy(scale), plain.copy(scale));
}

void TestChartWorkspace::unwritableFolderSaysWhyAndSavesNothing()
{
    ChartWorkspaceMenu *menu = ChartWorkspaceMenu::of(m_chart.get());
    // The folders under the temporary directory do not exist, so the write must fail.
    const QString target = m_files.filePath("missing/folder/chart.png");
    ChartWorkspaceMenu::setFileNameHook([&](const QString &) { return target; });
    QSignalSpy saved(menu, &ChartWorkspaceMenu::pictureSaved);
    ModalBoxCatcher boxes;
    menu->savePicture();
    // Waits through the event loop for exactly one message box, which must name the path.
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(target), qPrintable(boxes.last().text));
    QCOMPARE(saved.count(), 0);
    QVERIFY(!QFile::exists(target));

    // A cancelled dialog neither writes nor complains.
    ChartWorkspaceMenu::setFileNameHook([](const QString &) { return QString(); });
    menu->savePicture();
    // Still one box: the cancel added none.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(saved.count(), 0);
}

void TestChartWorkspace::copyPutsThePictureOnTheClipboard()
{
    // Cleared first, so an image left from before cannot pass the size check.
    QGuiApplication::clipboard()->clear();
    ChartWorkspaceMenu::of(m_chart.get())->copyAction()->trigger();
    const QImage image = QGuiApplication::clipboard()->image();
    QCOMPARE(image.size(), m_chart->size() * m_chart->devicePixelRatioF());
}

void TestChartWorkspace::printingWritesALandscapePage()
{
    const QString pdf = m_files.filePath("printed.pdf");
    // Starts as Portrait, so the check fails if the hook never runs.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Records the orientation the menu set before the hook sends output to a PDF file. Returning
    // true stands for an accepted print dialog.
    ChartWorkspaceMenu::setPrinterHook([&](QPrinter *printer) {
        orientation = printer->pageLayout().orientation();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
    ChartWorkspaceMenu::of(m_chart.get())->printAction()->trigger();
    QCOMPARE(orientation, QPageLayout::Landscape);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(file.size() > 1000);

    // The print dialog cancelled: nothing printed.
    QVERIFY(file.remove());
    // Returning false stands for a cancelled dialog.
    ChartWorkspaceMenu::setPrinterHook([](QPrinter *) { return false; });
    ChartWorkspaceMenu::of(m_chart.get())->printChart();
    QVERIFY(!QFile::exists(pdf));
}

void TestChartWorkspace::readoutNamesTheBarUnderThePointer()
{
    const BarSeries &bars = m_chart->barSeries();
    // A fixed zone three hours ahead of UTC, which the expected date and time follow.
    const QTimeZone zone(3 * 3600);
    // Half a bar either side still reads that bar.
    const QList<BarReadout::Row> rows = BarReadout::at(m_chart.get(), 3.4, zone);
    QCOMPARE(valueOf(rows, "Date"), QString("2024.05.06"));
    QCOMPARE(valueOf(rows, "Time"), QString("06:00")); // 03:00 UTC in a zone three hours ahead
    // Prices are formatted with the chart's digits, the same precision the readout uses.
    QCOMPARE(valueOf(rows, "Open"), QString::number(bars.opens.at(3), 'f', m_chart->digits()));
    QCOMPARE(valueOf(rows, "High"), QString::number(bars.highs.at(3), 'f', m_chart->digits()));
    QCOMPARE(valueOf(rows, "Low"), QString::number(bars.lows.at(3), 'f', m_chart->digits()));
    QCOMPARE(valueOf(rows, "Close"), QString::number(bars.closes.at(3), 'f', m_chart->digits()));
    // A position left of bar 0, one past the 120 bars and NaN each give no rows.
    QVERIFY(BarReadout::at(m_chart.get(), -3, zone).isEmpty());
    QVERIFY(BarReadout::at(m_chart.get(), 500, zone).isEmpty());
    QVERIFY(BarReadout::at(m_chart.get(), qQNaN(), zone).isEmpty());

    // A shown indicator line reads its value at that bar; a hidden one is left out.
    int before = rows.size();
    m_chart->toggleIndicator("Moving Average");
    const QList<BarReadout::Row> withAverage = BarReadout::at(m_chart.get(), 60, zone);
    QVERIFY(withAverage.size() > before);
    const IndicatorResult &average = m_chart->indicators()->result(IndicatorId::MovingAverage);
    // The point for bar 60 is found by its key, not assumed to be at index 60.
    const int point = average.keys.indexOf(60.0);
    QVERIFY(point >= 0);
    // The indicator's row comes after the bar rows, so it is the last one.
    QCOMPARE(withAverage.last().value, QString::number(average.line(0).at(point), 'f', m_chart->digits()));
    QVERIFY2(withAverage.last().name.startsWith("Moving Average"), qPrintable(withAverage.last().name));
    m_chart->toggleIndicator("Moving Average");
    // Hidden again, the readout is back to the bar rows only.
    QCOMPARE(BarReadout::at(m_chart.get(), 60, zone).size(), before);
}

// times are bar open times in seconds, period is in minutes, zoneHours sets the zone, and starts
// lists the indices that open a new period.
void TestChartWorkspace::separatorsStandAtPeriodStarts_data()
{
    QTest::addColumn<QVector<qint64>>("times");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("zoneHours");
    QTest::addColumn<QVector<int>>("starts");
    const qint64 hour = 3600;
    const qint64 day = 24 * hour;
    // 2024-05-06 00:00 UTC is a Monday.
    QVector<qint64> hours;
    for (int i = 0; i < 30; ++i)
        hours << base + i * 2 * hour; // every two hours: 12 bars a day
    // Thirty bars cover 60 hours from Monday midnight, so bar 12 opens Tuesday and bar 24 opens
    // Wednesday.
    QTest::newRow("H2 days in UTC") << hours << 120 << 0 << QVector<int>{12, 24};
    // Three hours ahead the day starts at 21:00 UTC.
    QTest::newRow("H2 days three hours ahead") << hours << 120 << 3 << QVector<int>{11, 23};
    // Friday 22:00 and 23:00 UTC, then Monday 00:00 and 01:00. The skipped weekend still gives a
    // single line, at the Monday bar.
    QVector<qint64> weekend{base - 3 * day + 22 * hour, base - 3 * day + 23 * hour, base, base + hour};
    QTest::newRow("H1 over a weekend: one line") << weekend << 60 << 0 << QVector<int>{2};
    QVector<qint64> days;
    for (int i = 0; i < 40; ++i)
        days << base + i * day; // May 6 to June 14
    // Index 26 is base plus 26 days, June 1.
    QTest::newRow("D1 months") << days << 1440 << 0 << QVector<int>{26};
    QVector<qint64> weeks;
    for (int i = 0; i < 10; ++i)
        weeks << base + i * 7 * day; // May 6 to July 8
    // Index 4 is June 3 and index 8 is July 1, the first weekly bars of those months.
    QTest::newRow("W1 months") << weeks << 10080 << 0 << QVector<int>{4, 8};
    // Monthly bars get no separators.
    QTest::newRow("MN none") << weeks << 43200 << 0 << QVector<int>{};
    QTest::newRow("one bar") << QVector<qint64>{base} << 60 << 0 << QVector<int>{};
}

void TestChartWorkspace::separatorsStandAtPeriodStarts()
{
    QFETCH(QVector<qint64>, times);
    QFETCH(int, period);
    QFETCH(int, zoneHours);
    QFETCH(QVector<int>, starts);
    // Calls the static computation directly, with no chart.
    QCOMPARE(PeriodSeparators::startIndices(times, period, QTimeZone(zoneHours * 3600)), starts);
}

void TestChartWorkspace::separatorsAreAnOptionPerSymbol()
{
    ChartWorkspaceMenu *menu = ChartWorkspaceMenu::of(m_chart.get());
    QAction *option = menu->periodSeparatorsAction();
    QCOMPARE(option->text(), QString("Period Separators"));
    QVERIFY(m_chart->contextMenu()->actions().contains(option));
    // Off to begin with, since init cleared the settings.
    QVERIFY(!option->isChecked());
    QVERIFY(!menu->periodSeparatorLines()->visible());
    // The grab before the option, kept to show that the lines change the picture.
    const QImage without = m_chart->grab().toImage();

    option->trigger();
    QVERIFY(menu->periodSeparators());
    // Replots so the separator lines are worked out from the bars.
    m_chart->replot();
    // 120 H1 bars from a midnight: four more days begin.
    QCOMPARE(menu->periodSeparatorLines()->indices(), (QVector<int>{24, 48, 72, 96}));
    QVERIFY(m_chart->grab().toImage() != without);

    // Another chart of the symbol starts with them; another symbol does not.
    SymbolChartWidget same(m_manager.get(), symbol, 240);
    QVERIFY(ChartWorkspaceMenu::of(&same)->periodSeparators());
    SymbolChartWidget other(m_manager.get(), "GBPUSD", 60);
    QVERIFY(!ChartWorkspaceMenu::of(&other)->periodSeparators());

    // Turning it off is stored too, so a new chart of the symbol starts without it.
    option->trigger();
    QVERIFY(!menu->periodSeparators());
    SymbolChartWidget again(m_manager.get(), symbol, 60);
    QVERIFY(!ChartWorkspaceMenu::of(&again)->periodSeparators());
}

// Makes the application object the widgets, grabs and clipboard need.
QTEST_MAIN(TestChartWorkspace)
#include "TestChartWorkspace.moc"
