// Chart templates: what they carry from chart to chart, their names and files,
// and damaged or newer files, on real charts with templates in a temporary data folder.
#include "ModalBoxCatcher.h"
#include "TemporaryProfile.h"

#include "base/Logger.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartIndicatorInstances.h"
#include "chart/ChartIndicators.h"
#include "chart/ChartManager.h"
#include "chart/ChartTemplate.h"
#include "chart/ChartWorkspaceMenu.h"
#include "chart/SymbolChartWidget.h"
#include "chart/TradeLevels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

namespace {

// Joins each captured logMessage emission into "second argument|third argument" and drops the
// first argument, so one string such as "Templates|Template broken skipped: ..." can be checked
// with startsWith.
QStringList journalLines(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &args : spy)
        lines << args.at(1).toString() + QLatin1Char('|') + args.at(2).toString();
    return lines;
}

// Creates the parent folder first, because init() deletes the template folder before each slot.
// Returns true only when the open succeeds and every byte is written, so an empty array also
// counts as written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Each slot gets a fresh ChartManager and an emptied template folder. Settings and the working
// folder point into a temporary profile for the whole run.
class TestChartTemplates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templateCarriesTheLookAndNotTheChart();
    void everyChartStyleComesBack();
    void badNamesAreRefused_data();
    void badNamesAreRefused();
    void damagedOrNewerFilesAreSkipped_data();
    void damagedOrNewerFilesAreSkipped();
    void partsAddedLaterAreCarried();
    void menuListsSavesAndRemoves();
    void chartClosedUnderItsBoxes_data();
    void chartClosedUnderItsBoxes();

private:
    // Builds a shown 800×500 chart on the current manager and hands ownership to the caller. Slots
    // keep these in local unique_ptrs, so each chart is destroyed at the end of the slot, before
    // cleanup() drops the manager.
    std::unique_ptr<SymbolChartWidget> chart(const QString &symbol, int period);

    // Lives for the whole run; only its config is reset between slots.
    TemporaryProfile m_profile;
    // Recreated in init() and dropped in cleanup(), so no chart state outlives a slot.
    std::unique_ptr<ChartManager> m_manager;
};

void TestChartTemplates::initTestCase()
{
    QVERIFY(m_profile.isValid());
    // User-scope native settings are redirected under the profile, and the current folder is moved
    // there, so relative paths resolve inside it too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    QDir::setCurrent(m_profile.home());
    // The C locale keeps number formatting in texts and files independent of the machine's locale.
    QLocale::setDefault(QLocale::c());
}

void TestChartTemplates::init()
{
    QVERIFY(m_profile.resetConfig());
    // With the folder gone, names(), file counts and the disabled Load menu all start from zero in
    // every slot.
    QDir(ChartTemplate::folder()).removeRecursively();
    m_manager = std::make_unique<ChartManager>(nullptr);
}

void TestChartTemplates::cleanup()
{
    // The hook is set through a static call, so it is cleared here; otherwise a later slot would
    // receive the previous slot's scripted answers.
    ChartWorkspaceMenu::setAskHook(nullptr);
    // Runs after the slot's local charts are already destroyed.
    m_manager.reset();
}

std::unique_ptr<SymbolChartWidget> TestChartTemplates::chart(const QString &symbol, int period)
{
    auto made = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, period);
    made->resize(800, 500);
    made->show();
    return made;
}

void TestChartTemplates::everyChartStyleComesBack()
{
    auto source = chart("EURUSD", 60);
    auto target = chart("GBPUSD", 60);
    // The styles come out of order. From the second round on, each apply must move the target off
    // the style left by the previous round.
    for (int style : {0, 2, 1}) {
        source->setChartStyle(style);
        // Capture feeds apply directly, with no file in between, so only the in-memory round trip
        // is checked.
        ChartTemplate::apply(target.get(), ChartTemplate::capture(source.get()));
        QCOMPARE(target->chartStyle(), style);
    }
}

void TestChartTemplates::templateCarriesTheLookAndNotTheChart()
{
    auto source = chart("EURUSD", 60);
    // Every setting below is moved off its default, so matching values on the target can only come
    // from the template.
    source->setChartStyle(0);
    source->setChartColour(ChartColour::Background, QColor(Qt::white));
    source->setChartColour(ChartColour::BullFill, QColor(0, 128, 0));
    source->setAutoScroll(false);
    source->setChartShift(true);
    source->toggleIndicator("Moving Average");
    source->toggleIndicator("RSI");
    // addInstance returns the new instance's id, which is positive on success. This Moving Average
    // becomes instance 0, the RSI below instance 1, and the tuned one instance 2, so three
    // instances travel in all.
    QVERIFY(source->indicators()->addInstance("Moving Average", {{"period", 50}, {"method", "ema"}}) > 0);
    IndicatorPen dashed;
    // Read back on the target as QColor(0x33, 0x66, 0x99), together with width 2 and a dashed
    // line.
    dashed.colour = 0x336699;
    dashed.width = 2;
    dashed.style = IndicatorPen::Dash;
    const int sourceRsi = source->indicators()->addInstance("RSI", {{"period", 9}}, {dashed});
    QVERIFY(sourceRsi > 0);
    // A line drawn in its pane is the chart's drawing, not part of the look.
    IndicatorInstances::PaneObject level;
    level.points = {QPointF(0, 70)};
    QVERIFY(source->indicators()->instances()->setObjects(sourceRsi, {level}));
    // The fixed Moving Average, tuned: it travels in its tuned form.
    QVERIFY(source->indicators()->instances()->add("Moving Average", {{"period", 30}}, {}, true) > 0);
    // The ask line is switched on here and later checked on the target, then switched off again by
    // the plain template.
    source->tradeLevels()->askLineAction()->setChecked(true);
    ChartWorkspaceMenu *menu = ChartWorkspaceMenu::of(source.get());
    // The name contains a space; the file on disk is the name followed by ".json".
    QVERIFY(menu->saveTemplate("gold morning"));

    // A path relative to the profile home that starts with ".." would mean the template folder
    // lies outside the profile.
    const QString file =
        QDir(m_profile.home()).relativeFilePath(ChartTemplate::folder() + "/gold morning.json");
    QVERIFY2(!file.startsWith(".."), qPrintable(file)); // in the test's data folder, not the user's
    QVERIFY(QFile::exists(ChartTemplate::folder() + "/gold morning.json"));

    auto target = chart("GBPUSD", 240);
    // The colours must differ before loading, or the equality after loading would prove nothing.
    QVERIFY(target->chartColours() != source->chartColours());
    QVERIFY(ChartWorkspaceMenu::of(target.get())->loadTemplate("gold morning"));
    QCOMPARE(target->chartStyle(), 0);
    QCOMPARE(target->chartColours(), source->chartColours());
    QCOMPARE(target->autoScroll(), false);
    QCOMPARE(target->chartShift(), true);
    const IndicatorVisibility &shown = target->indicators()->visibility();
    // Every catalog indicator is compared, not just the two that were switched on, so nothing
    // extra is switched on either.
    for (const IndicatorInfo &info : IndicatorCatalog::all())
        QCOMPARE(shown.isChecked(info.id), source->indicators()->visibility().isChecked(info.id));
    QVERIFY(shown.isChecked(IndicatorId::MovingAverage));
    QVERIFY(shown.isChecked(IndicatorId::Rsi));
    // The expected list is the source's own instance list with "objects" removed from entry 1, the
    // RSI. Pane drawings stay with their chart while everything else about the instance travels.
    QVariantList withoutLines = source->indicators()->instancesValue().toList();
    QVERIFY(withoutLines.at(1).toMap().contains("objects"));
    QVariantMap rsiEntry = withoutLines.at(1).toMap();
    rsiEntry.remove("objects");
    withoutLines[1] = rsiEntry;
    QCOMPARE(target->indicators()->instancesValue(), QVariant(withoutLines));
    QVERIFY(target->indicators()->instances()->objects(target->indicators()->instanceIds().at(1)).isEmpty());
    QCOMPARE(target->indicators()->instancesValue().toList().size(), 3);
    ChartIndicatorInstances *instances = target->indicators()->instances();
    // The first graph of instance 1 draws the RSI, and it must carry the custom pen.
    const QPen pen = instances->graphs(target->indicators()->instanceIds().at(1)).first()->pen();
    QCOMPARE(pen.color(), QColor(0x33, 0x66, 0x99));
    QCOMPARE(pen.widthF(), 2.0);
    QCOMPARE(pen.style(), Qt::DashLine);
    const int tuned = instances->tuningOf("Moving Average");
    QVERIFY(tuned > 0 && instances->isShown(tuned));
    QVERIFY(!target->indicators()->plottable(IndicatorId::MovingAverage, 0)->visible());
    QVERIFY(target->tradeLevels()->askLineShown());
    // Its own symbol and timeframe; no drawings travel.
    QCOMPARE(target->symbol(), QString("GBPUSD"));
    QCOMPARE(target->period(), 240);
    // The file is read back raw to check its version and which keys it leaves out.
    const QJsonObject saved = ChartTemplate::load(ChartTemplate::folder(), "gold morning");
    QCOMPARE(saved.value("version").toInt(), ChartTemplate::version);
    for (const char *key : {"symbol", "period", "objects"})
        QVERIFY2(!saved.contains(key), key);

    // Loading another template takes indicators away again.
    auto plain = chart("USDJPY", 60);
    QVERIFY(ChartWorkspaceMenu::of(plain.get())->saveTemplate("plain"));
    QVERIFY(ChartWorkspaceMenu::of(target.get())->loadTemplate("plain"));
    // The visibility reference taken earlier is read again after the second load.
    QVERIFY(!shown.isChecked(IndicatorId::MovingAverage));
    QVERIFY(!shown.isChecked(IndicatorId::Rsi));
    QVERIFY(target->indicators()->instancesValue().toList().isEmpty());
    QVERIFY(!target->tradeLevels()->askLineShown());
    QCOMPARE(target->chartColours(), plain->chartColours());
}

void TestChartTemplates::badNamesAreRefused_data()
{
    // A name is refused when it is empty, blank, holds a separator, a dot name, a colon or a
    // control character, or is longer than 64 characters.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("climbs out") << "../evil" << false;
    QTest::newRow("colon") << "c:x" << false;
    QTest::newRow("control character") << QString("a\nb") << false;
    // 64 characters is the longest accepted length: 65 fails and 64 passes.
    QTest::newRow("65 characters") << QString(65, 'x') << false;
    QTest::newRow("64 characters") << QString(64, 'x') << true;
    QTest::newRow("spaces and non-ASCII") << QString::fromUtf8("altın sabah") << true;
}

void TestChartTemplates::badNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    // The predicate is checked first, then the menu path for the same name.
    QCOMPARE(ChartTemplate::isValidName(name), valid);
    auto source = chart("EURUSD", 60);
    // Counts the modal boxes that open while the catcher exists.
    ModalBoxCatcher boxes;
    QCOMPARE(ChartWorkspaceMenu::of(source.get())->saveTemplate(name), valid);
    // Polled, so a box that opens through the event loop is still counted. An invalid name must
    // bring exactly one box, and a valid one none.
    QTRY_COMPARE(boxes.count(), valid ? 0 : 1);
    const QStringList files = QDir(ChartTemplate::folder()).entryList(QDir::Files);
    QCOMPARE(files.size(), valid ? 1 : 0);
    // "../evil" must not land as evil.json in the profile home either.
    QVERIFY(!QFile::exists(m_profile.home() + "/evil.json"));
    // A valid name is listed back exactly as given, spaces and non-ASCII letters included.
    QCOMPARE(ChartTemplate::names(ChartTemplate::folder()), valid ? QStringList{name} : QStringList());
}

void TestChartTemplates::damagedOrNewerFilesAreSkipped_data()
{
    // Each row is a file that loading must refuse: cut-off JSON, an array, no version, a version
    // above the current one, a key given twice, and zero bytes.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not JSON") << QByteArray("{\"version\": 1, \"style\": ");
    QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
    QTest::newRow("no version") << QByteArray("{\"style\": 0}");
    QTest::newRow("newer version") << QByteArray("{\"version\": 99, \"style\": 0}");
    // Refused even though both values of the repeated key agree.
    QTest::newRow("repeated key") << QByteArray("{\"version\": 1, \"style\": 0, \"style\": 0}");
    QTest::newRow("empty file") << QByteArray();
}

void TestChartTemplates::damagedOrNewerFilesAreSkipped()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeFile(ChartTemplate::folder() + "/broken.json", bytes));
    auto target = chart("EURUSD", 60);
    const int style = target->chartStyle();
    // The spy starts after the chart is built, so only messages from the load itself are counted.
    QSignalSpy journal(logger(), &Logger::logMessage);
    ModalBoxCatcher boxes;
    // The failed load leaves the style as it was and shows no box. Its only trace is one line on
    // the "Templates" log channel that names the file.
    QVERIFY(!ChartWorkspaceMenu::of(target.get())->loadTemplate("broken"));
    QCOMPARE(target->chartStyle(), style);
    QCOMPARE(boxes.count(), 0);
    const QStringList lines = journalLines(journal);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("Templates|Template broken skipped: "), qPrintable(lines.first()));
}

void TestChartTemplates::partsAddedLaterAreCarried()
{
    QJsonValue applied;
    // Adds a named part: capture stores the getter's value under "laterSetting", and apply passes
    // the stored value to the setter.
    ChartTemplate::registerPart(
        "laterSetting", [](const SymbolChartWidget *) { return QJsonValue(42); },
        [&applied](SymbolChartWidget *, const QJsonValue &value) { applied = value; });
    auto source = chart("EURUSD", 60);
    const QJsonObject captured = ChartTemplate::capture(source.get());
    QCOMPARE(captured.value("laterSetting").toInt(), 42);
    ChartTemplate::apply(source.get(), captured);
    QCOMPARE(applied.toInt(), 42);

    // A template saved before the setting existed leaves it as it is.
    applied = QJsonValue();
    QJsonObject older = captured;
    older.remove("laterSetting");
    // A template without the key must leave applied null.
    ChartTemplate::apply(source.get(), older);
    QVERIFY(applied.isNull());
    // Entries no part knows are skipped.
    older.insert("fromTheFuture", QJsonArray{1, 2});
    // Only checks that an unknown key is passed over without failing.
    ChartTemplate::apply(source.get(), older);
    // The setter registered above holds a reference to a local that dies with this slot. The key
    // is registered again with functions that capture nothing.
    ChartTemplate::registerPart(
        "laterSetting", [](const SymbolChartWidget *) { return QJsonValue(); },
        [](SymbolChartWidget *, const QJsonValue &) {});
}

void TestChartTemplates::menuListsSavesAndRemoves()
{
    auto source = chart("EURUSD", 60);
    ChartWorkspaceMenu *menu = ChartWorkspaceMenu::of(source.get());
    QCOMPARE(menu->templatesMenu()->title(), QString("Templates"));
    // The Templates submenu hangs in the chart's own context menu.
    QVERIFY(source->contextMenu()->actions().contains(menu->templatesMenu()->menuAction()));
    QStringList texts;
    for (QAction *action : menu->templatesMenu()->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"Save template…", "Load template", "Remove template…"}));
    // Disabled because init() left no templates to load.
    QVERIFY(!menu->loadTemplateMenu()->isEnabled());

    QStringList asked;
    // Records each prompt as "title:choices". A prompt without choices, which is the save prompt,
    // is answered with " night " padded by spaces. A prompt with choices is answered with its last
    // choice.
    ChartWorkspaceMenu::setAskHook([&](const QString &title, const QStringList &choices) {
        asked << title + ':' + choices.join(',');
        return choices.isEmpty() ? QString(" night ") : choices.last();
    });
    // Saves " night " as "night", as the listing below shows, so the spaces around the name are
    // not kept.
    menu->saveTemplateAction()->trigger();
    QVERIFY(menu->saveTemplate("day"));
    // The Load submenu is filled when the Templates menu is about to show.
    emit menu->templatesMenu()->aboutToShow();
    QStringList listed;
    for (QAction *action : menu->loadTemplateMenu()->actions())
        listed << action->text();
    // Listed as day, night, although night was saved first.
    QCOMPARE(listed, (QStringList{"day", "night"}));
    QVERIFY(menu->loadTemplateMenu()->isEnabled());

    // The remove prompt offers day,night and the hook picks night, so only day is left.
    menu->removeTemplateAction()->trigger();
    QCOMPARE(asked, (QStringList{"Save Template:", "Remove Template:day,night"}));
    QCOMPARE(ChartTemplate::names(ChartTemplate::folder()), QStringList{"day"});
    // Removing a name that no longer exists reports failure.
    QVERIFY(!menu->removeTemplate("night"));
    // A name that climbs out of the folder is refused by remove itself.
    QVERIFY(!ChartTemplate::remove(ChartTemplate::folder(), "../day"));
}

void TestChartTemplates::chartClosedUnderItsBoxes_data()
{
    // Each row opens a box over the chart: the refusal of a bad template name, or the print
    // dialog.
    QTest::addColumn<QString>("entry");
    QTest::newRow("refused template name") << "save";
    QTest::newRow("print dialog") << "print";
}

// A dropped session closes every chart from a timer or socket event, also while one of
// its boxes waits; nothing may return into the closed chart.
void TestChartTemplates::chartClosedUnderItsBoxes()
{
    QFETCH(QString, entry);
    auto source = chart("EURUSD", 60);
    ChartWorkspaceMenu *menu = ChartWorkspaceMenu::of(source.get());
    // "a/b" is an invalid name, so the save entry opens the refusal box.
    ChartWorkspaceMenu::setAskHook([](const QString &, const QStringList &) { return QString("a/b"); });
    // Turns null once the chart is deleted, however the deletion happens.
    QPointer<SymbolChartWidget> watched(source.get());
    // Deletes the chart while its box is still up. The lambda holds source by reference, so the
    // test's own owner is the one that frees the chart.
    QTimer::singleShot(200, [&source] { source.reset(); });
    if (entry == "save")
        menu->saveTemplateAction()->trigger();
    else
        menu->printAction()->trigger();
    // Waits until the chart is really gone.
    QTRY_VERIFY(watched.isNull());
    // The refused name left no template behind.
    QVERIFY(ChartTemplate::names(ChartTemplate::folder()).isEmpty());
}

QTEST_MAIN(TestChartTemplates)
#include "TestChartTemplates.moc"
