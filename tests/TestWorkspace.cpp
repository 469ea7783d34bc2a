// The workspace of the real main window: the theme, readable table colours in
// each theme, and the data window.
#include "ModalBoxCatcher.h"
#include "TemporaryProfile.h"

#include "accounts/LoginDialog.h"
#include "app/ChartProfiles.h"
#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionStatusWidget.h"
#include "app/DataWindow.h"
#include "app/MainWindowForm.h"
#include "app/MarketWatchPanel.h"
#include "app/TradePanel.h"
#include "app/Workspace.h"
#include "base/Logger.h"
#include "chart/ChartManager.h"
#include "chart/ChartTemplate.h"
#include "chart/ChartWorkspaceMenu.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"
#include "data/SymbolDataStorage.h"
#include "history/HistoryFormat.h"
#include "net/TradeClient.h"
#include "support/ReadableColour.h"
#include "support/WindowTheme.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// Finds the action by object name anywhere under the theme menu; it returns null if no action has
// that name.
QAction *themeAction(Client_Terminal *window, const char *name)
{
    return window->workspace()->theme()->menu()->findChild<QAction *>(QLatin1String(name));
}

// Reads the stored "Theme" value straight from QSettings under the program's organisation and
// application names, to check what setTheme persisted apart from WindowTheme::savedName().
QString savedTheme()
{
    return QSettings(AccountPaths::organisationName(), AccountPaths::applicationName())
        .value("Theme")
        .toString();
}

// The application palette's Base colour, the background table text is drawn on; read at each call,
// so it follows the current theme.
QColor base()
{
    return QApplication::palette().color(QPalette::Base);
}

// The resizes and replots of every chart by symbol, each chart watched from its first event on.
class ChartDrawCounter : public QObject
{
public:
    // Installed on the application, so it sees events for every object; the destructor removes it,
    // which stops the counting when the test resets the counter.
    ChartDrawCounter() { qApp->installEventFilter(this); }
    ~ChartDrawCounter() override { qApp->removeEventFilter(this); }
    QHash<QString, int> resizes;
    QHash<QString, int> replots;

protected:
    // Only chart events are looked at: every resize is counted, and the first event of any type
    // from a chart connects its afterReplot to a counter keyed by the symbol it had then. Every
    // event is passed on, so nothing is filtered out.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *chart = qobject_cast<SymbolChartWidget *>(watched);
        if (!chart)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Resize)
            ++resizes[chart->symbol()];
        if (!m_seen.contains(chart)) {
            m_seen.insert(chart);
            const QString symbol = chart->symbol();
            connect(chart, &QCustomPlot::afterReplot, this, [this, symbol] { ++replots[symbol]; });
            // Forgets a destroyed chart, so a new chart that reuses its address is connected
            // again.
            connect(chart, &QObject::destroyed, this, [this](QObject *gone) { m_seen.remove(gone); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Charts already connected, so each chart's replots are counted only once.
    QSet<QObject *> m_seen;
};

} // namespace

class TestWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void themeIsAppliedSavedAndChecked();
    void tableColoursStayReadable_data();
    void tableColoursStayReadable();
    void historyTintsKeepTheirTextReadable();
    void readableColourReachesTheRatio_data();
    void readableColourReachesTheRatio();
    void dataWindowReadsTheBarUnderThePointer();
    void newChartsTakeTheDefaultTemplate();
    void newChartsTakeTheThemesColours_data();
    void newChartsTakeTheThemesColours();
    void systemThemeFollowsTheDesktop();
    void toolbarsKeepConnectionAndTimeframesInSight();
    void statusBarTextsFollowTheTheme();
    void profilesKeepAndSwitchTheChartWindows();

private:
    TemporaryProfile m_profile;
    // The desktop style's name, taken before any theme change, to check that "system" brings it
    // back.
    QString m_desktopStyle;
    TradeClient *m_client = nullptr;
    Client_Terminal *m_window = nullptr;
};

void TestWorkspace::initTestCase()
{
    QVERIFY(m_profile.isValid());
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    // Settings the program writes, and savedTheme() reads, go to the profile's .config folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    QLocale::setDefault(QLocale::c());
    // Starts from an empty configuration, so the saved theme begins as "system".
    QVERIFY(m_profile.resetConfig());
    m_desktopStyle = QApplication::style()->objectName();
    m_client = new TradeClient;
    m_window = new Client_Terminal(m_client);
    m_window->resize(1280, 800);
    m_window->show();
    // The login box appears after start-up; it is hidden so it does not cover the window during
    // the tests.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->loginBox()->isVisible(), 5000);
    m_window->loginBox()->hide();
}

void TestWorkspace::cleanupTestCase()
{
    // The window is deleted before the client is shut down and deleted, since the window was built
    // on the client.
    delete m_window;
    m_client->shutdown();
    delete m_client;
}

void TestWorkspace::cleanup()
{
    // Runs after every test function and data row, putting the desktop theme back so each test
    // starts from the same palette.
    m_window->setTheme("system");
}

void TestWorkspace::themeIsAppliedSavedAndChecked()
{
    // Relies on the configuration reset in initTestCase.
    QCOMPARE(WindowTheme::savedName(), QString("system"));
    const QPalette desktop = QApplication::palette();

    // The dark theme brings the fusion style and a dark palette whose text reaches 4.5:1 on the
    // base colour, stores "dark" and checks its menu action.
    m_window->setTheme("dark");
    QCOMPARE(QApplication::style()->objectName(), QString("fusion"));
    QVERIFY(ReadableColour::isDark(QApplication::palette().color(QPalette::Window)));
    QVERIFY(ReadableColour::isDark(base()));
    QVERIFY(ReadableColour::contrastRatio(QApplication::palette().color(QPalette::Text), base()) >= 4.5);
    QCOMPARE(savedTheme(), QString("dark"));
    QCOMPARE(WindowTheme::savedName(), QString("dark"));
    QVERIFY(themeAction(m_window, "actionThemeDark")->isChecked());
    // Every widget takes the palette: the trade table drops its white sheet.
    QCOMPARE(m_window->form()->tradeTableWidget->styleSheet(), QString());
    QVERIFY(ReadableColour::isDark(m_window->form()->symbolTableWidget->palette().color(QPalette::Base)));

    // An unknown name changes nothing.
    m_window->setTheme("purple");
    // Both the stored name and the palette stay dark.
    QCOMPARE(savedTheme(), QString("dark"));
    QVERIFY(ReadableColour::isDark(base()));

    // Triggering the menu action takes the same path as setTheme and unchecks the dark action.
    themeAction(m_window, "actionThemeLight")->trigger();
    QCOMPARE(QApplication::style()->objectName(), QString("fusion"));
    QVERIFY(!ReadableColour::isDark(base()));
    QCOMPARE(savedTheme(), QString("light"));
    QVERIFY(!themeAction(m_window, "actionThemeDark")->isChecked());

    m_window->setTheme("system");
    // "system" restores the desktop's style, by name, and its window colour.
    QCOMPARE(QApplication::style()->objectName(), m_desktopStyle);
    QCOMPARE(QApplication::palette().color(QPalette::Window), desktop.color(QPalette::Window));
    QCOMPARE(savedTheme(), QString("system"));

    // The menu names the three choices.
    QStringList texts;
    // Lists every action in order, so an extra entry would fail the comparison.
    for (QAction *action : m_window->workspace()->theme()->menu()->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"System", "Light", "Dark"}));
    QCOMPARE(m_window->workspace()->theme()->menu()->title(), QString("Theme"));
}

void TestWorkspace::tableColoursStayReadable_data()
{
    QTest::addColumn<QString>("theme");
    for (const char *theme : {"light", "dark"})
        QTest::newRow(theme) << QString::fromLatin1(theme);
}

void TestWorkspace::tableColoursStayReadable()
{
    QFETCH(QString, theme);
    m_window->setTheme(theme);
    // Each case pairs a colour the panels compute with the colour light tables must keep exactly;
    // trendColour compares an old and a new price text, while profitColour and typeColour take the
    // cell text.
    const struct
    {
        const char *what;
        QColor colour;
        QColor light; // what the light tables have always shown
    } cases[] = {
        {"price up", MarketWatchPanel::trendColour("1.0", "1.1"), Qt::blue},
        {"price down", MarketWatchPanel::trendColour("1.1", "1.0"), Qt::red},
        {"price same", MarketWatchPanel::trendColour("1.1", "1.1"), Qt::black},
        {"profit", TradePanel::profitColour("12.50"), QColor(0, 0, 0xff)},
        {"loss", TradePanel::profitColour("-3.00"), QColor(0xff, 0, 0)},
        {"zero", TradePanel::profitColour("0.00"), Qt::black},
        {"buy", TradePanel::typeColour("buy"), QColor(0, 0, 0xff)},
        {"sell", TradePanel::typeColour("sell"), QColor(0xff, 0, 0)},
    };
    // In the light theme the colour must equal the old one; in the dark theme it only has to reach
    // 4.5:1 on the table background, as pure blue on a black base would not (see the "blue on
    // black is lifted" row below).
    for (const auto &c : cases) {
        if (theme == "light") {
            QVERIFY2(c.colour == c.light, c.what);
            continue;
        }
        const double ratio = ReadableColour::contrastRatio(c.colour, base());
        // The failure message names the case, both colours and the ratio reached.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                              .arg(c.what, c.colour.name(), base().name())
                                              .arg(ratio)));
    }
    if (theme == "dark") {
        // Greyed stale prices still read, and stay apart from live ones.
        QVERIFY(ReadableColour::contrastRatio(MarketWatchPanel::staleColour(), base()) >= 4.5);
        // A stale price must not look like an unchanged live price.
        QVERIFY(MarketWatchPanel::staleColour() != MarketWatchPanel::trendColour("1.1", "1.1"));
    }
}

void TestWorkspace::historyTintsKeepTheirTextReadable()
{
    // Both themes run inside one call, so cleanup restores the desktop theme only after the dark
    // one.
    for (const char *theme : {"light", "dark"}) {
        m_window->setTheme(theme);
        const QColor text = QApplication::palette().color(QPalette::Text);
        for (const char *comment : {"TP", "SL", "SO"}) {
            // Each deal comment gives a row tint, and the palette's text colour must stay readable
            // on it in both themes.
            const QColor tint = HistoryFormat::dealRowColour(comment);
            QVERIFY(tint.isValid());
            QVERIFY2(
                ReadableColour::contrastRatio(text, tint) >= 4.5,
                qPrintable(QStringLiteral("%1 %2: %3 on %4").arg(theme, comment, text.name(), tint.name())));
        }
        // An empty comment gives an invalid colour, meaning the row is not tinted.
        QVERIFY(!HistoryFormat::dealRowColour("").isValid());
    }
}

void TestWorkspace::readableColourReachesTheRatio_data()
{
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("background");
    // "kept" says whether on() returns the wanted colour unchanged; every row must reach 4.5:1
    // either way.
    QTest::addColumn<bool>("kept");
    QTest::newRow("blue on white is kept") << QColor(Qt::blue) << QColor(Qt::white) << true;
    QTest::newRow("blue on black is lifted") << QColor(Qt::blue) << QColor(Qt::black) << false;
    QTest::newRow("red on dark grey is lifted") << QColor(Qt::red) << QColor(0x1e, 0x1e, 0x1e) << false;
    QTest::newRow("yellow on white is darkened") << QColor(Qt::yellow) << QColor(Qt::white) << false;
    QTest::newRow("black on black becomes light") << QColor(Qt::black) << QColor(Qt::black) << false;
    QTest::newRow("white on white becomes dark") << QColor(Qt::white) << QColor(Qt::white) << false;
}

void TestWorkspace::readableColourReachesTheRatio()
{
    QFETCH(QColor, wanted);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    const QColor shown = ReadableColour::on(wanted, background);
    QCOMPARE(shown == wanted, kept);
    QVERIFY2(ReadableColour::contrastRatio(shown, background) >= 4.5, qPrintable(shown.name()));
}

void TestWorkspace::dataWindowReadsTheBarUnderThePointer()
{
    // Found by object name; the workspace must hand out the same dock.
    auto *dock = m_window->findChild<DataWindow *>("dataWindowDockWidget");
    QVERIFY(dock);
    QCOMPARE(dock, m_window->workspace()->dataWindow());
    QVERIFY(!dock->isVisible());
    QCOMPARE(dock->windowTitle(), QString("Data Window"));
    QVERIFY(m_window->form()->menuView->actions().contains(dock->toggleViewAction()));
    // Kept in the window's state with the other docks.
    dock->show();
    // The state saved while the dock was shown brings it back after hiding, which shows the dock
    // is part of saveState().
    const QByteArray shownState = m_window->saveState();
    dock->hide();
    QVERIFY(m_window->restoreState(shownState));
    QVERIFY(!dock->isHidden());
    dock->hide();

    ChartManager *manager = m_window->charts();
    // A chart of its own, outside the window's area, fed through the window's chart manager.
    SymbolChartWidget chart(manager, "EURUSD", 60);
    chart.resize(800, 400);
    chart.show();
    QJsonArray array;
    // Fifty bars 3600 seconds apart, each price rising by 0.001 per bar; bar 40 opens at 1.1 + 40
    // × 0.001 = 1.14.
    for (int i = 0; i < 50; ++i)
        array.append(QJsonObject{{"datetime", 1714953600 + i * 3600},
                                 {"open", 1.1 + i * 0.001},
                                 {"high", 1.102 + i * 0.001},
                                 {"low", 1.099 + i * 0.001},
                                 {"close", 1.101 + i * 0.001}});
    // The history is handed to the manager in the form of a server reply; the chart picks it up,
    // so the test waits for 50 bars.
    manager->updateChartHistoryFromServer(
        QJsonObject{{"symbol", "EURUSD"}, {"interval", 60}, {"array", array}});
    QTRY_COMPARE(chart.barSeries().size(), 50);
    TickData tick;
    tick.symbol = "EURUSD";
    // One minute after the last bar's time; the tick carries five digits, which the data window
    // uses to format prices.
    tick.timestamp = 1714953600 + 49 * 3600 + 60;
    tick.bid = 1.1495;
    tick.ask = 1.1497;
    tick.digits = 5;
    chart.onTick(tick);
    QCOMPARE(chart.digits(), 5);
    chart.replot();
    // The pixel for x coordinate 40, halfway down the chart; the test expects bar 40's open, 1.14,
    // shown as "1.14000" with five digits.
    const int x = int(chart.xAxis->coordToPixel(40));
    const QPoint pos(x, chart.height() / 2);
    // A plain mouse move with no buttons, sent straight to the chart.
    auto move = [&] {
        QMouseEvent event(QEvent::MouseMove, pos, chart.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&chart, &event);
    };

    // Hidden, it does not listen.
    move();
    // While the dock is hidden, a move leaves its table empty.
    QCOMPARE(dock->table()->rowCount(), 0);

    dock->toggleViewAction()->trigger();
    QTRY_VERIFY(dock->isVisible());
    move();
    QTableWidget *table = dock->table();
    // At least seven rows; row 0 names the symbol, and Open must come after it.
    QVERIFY(table->rowCount() >= 7);
    QCOMPARE(table->item(0, 0)->text(), QString("EURUSD"));
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row)
        names << table->item(row, 0)->text();
    const int open = names.indexOf("Open");
    QVERIFY2(open > 0, qPrintable(names.join(',')));
    QCOMPARE(table->item(open, 1)->text(), QString::number(chart.barSeries().opens.at(40), 'f', 5));
    // Docked in the window, the four prices are in sight without scrolling.
    const int close = names.indexOf("Close");
    QVERIFY2(close > open, qPrintable(names.join(',')));
    // Retried because the docked table's size settles after it is shown; the Close row's bottom
    // must lie within the viewport.
    QTRY_VERIFY2(table->rowViewportPosition(close) + table->rowHeight(close) <= table->viewport()->height(),
                 qPrintable(QString("row %1 + %2, view %3")
                                .arg(table->rowViewportPosition(close))
                                .arg(table->rowHeight(close))
                                .arg(table->viewport()->height())));
    dock->hide();
}

void TestWorkspace::newChartsTakeTheDefaultTemplate()
{
    ChartWindows *windows = m_window->chartWindows();
    // Without a "default" template a new chart keeps its own look.
    windows->showChartGraph("EURUSD");
    // showChartGraph opens the chart in the window's area, and findChart gets it back by symbol.
    SymbolChartWidget *plain = windows->findChart("EURUSD");
    QVERIFY(plain);
    QCOMPARE(plain->chartColours().at(ChartColour::Background), QColor(Qt::black));

    // A chart outside the area serves as the template's model; its white background, style 0 and
    // period separators differ from a plain chart.
    SymbolChartWidget model(m_window->charts(), "XAUUSD", 60);
    model.setChartColour(ChartColour::Background, QColor(Qt::white));
    model.setChartStyle(0);
    ChartWorkspaceMenu::of(&model)->setPeriodSeparators(true);
    QVERIFY(ChartTemplate::save(ChartTemplate::folder(), "default", ChartTemplate::capture(&model)));

    windows->showChartGraph("GBPUSD");
    SymbolChartWidget *opened = windows->findChart("GBPUSD");
    QVERIFY(opened);
    QCOMPARE(opened->chartColours().at(ChartColour::Background), QColor(Qt::white));
    QCOMPARE(opened->chartStyle(), 0);
    QVERIFY(ChartWorkspaceMenu::of(opened)->periodSeparators());
    // The template carries the look, but not the symbol.
    QCOMPARE(opened->symbol(), QString("GBPUSD"));
    // The chart open before keeps what it had.
    QCOMPARE(plain->chartColours().at(ChartColour::Background), QColor(Qt::black));
    // Removed so charts opened in later tests do not take this template.
    QVERIFY(QFile::remove(ChartTemplate::folder() + "/default.json"));

    // Opened on top, one step from the window on top; the windows arranged before stay put.
    auto subOf = [](SymbolChartWidget *chart) {
        return qobject_cast<QMdiSubWindow *>(chart->parentWidget());
    };
    // Both windows are shown normal first, so the geometries set next apply.
    subOf(plain)->showNormal();
    subOf(opened)->showNormal();
    subOf(plain)->setGeometry(40, 30, 300, 200);
    subOf(opened)->setGeometry(10, 12, 320, 240);
    m_window->form()->graphArea->setActiveSubWindow(subOf(opened));
    windows->showChartGraph("USDJPY");
    SymbolChartWidget *third = windows->findChart("USDJPY");
    QVERIFY(third);
    QCOMPARE(subOf(plain)->geometry(), QRect(40, 30, 300, 200));
    QCOMPARE(subOf(opened)->geometry(), QRect(10, 12, 320, 240));
    // The new window opens 24 pixels right and down from the active one: (10, 12) + (24, 24) =
    // (34, 36).
    QCOMPARE(subOf(third)->pos(), QPoint(34, 36));
    QCOMPARE(m_window->form()->graphArea->activeSubWindow(), subOf(third));
    // Deleting every subwindow leaves an empty area for the next test.
    for (QMdiSubWindow *sub : m_window->form()->graphArea->subWindowList())
        delete sub;
}

void TestWorkspace::newChartsTakeTheThemesColours_data()
{
    // Each row opens its own symbol, none of them EURCHF, so no row finds its chart already open.
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QList<QColor>>("preset");
    QTest::newRow("light") << QString("light") << QString("AUDUSD") << ChartColour::lightPreset();
    QTest::newRow("dark") << QString("dark") << QString("USDCHF") << ChartColour::darkPreset();
    // The offscreen desktop is light: today's defaults, as saved settings expect them.
    QTest::newRow("system") << QString("system") << QString("NZDUSD") << ChartManager::defaultChartColours();
}

void TestWorkspace::newChartsTakeTheThemesColours()
{
    QFETCH(QString, theme);
    QFETCH(QString, symbol);
    QFETCH(QList<QColor>, preset);
    ChartWindows *windows = m_window->chartWindows();
    windows->showChartGraph("EURCHF");
    SymbolChartWidget *before = windows->findChart("EURCHF");
    QVERIFY(before);
    // A grid colour set by hand, to tell the chart's own colours from a preset later.
    before->setChartColour(ChartColour::Grid, QColor(1, 2, 3));
    const QList<QColor> kept = before->chartColours();

    m_window->setTheme(theme);
    QCOMPARE(m_window->workspace()->theme()->current(), theme);
    // The theme switch changes the manager's preset for charts opened from now on.
    QCOMPARE(m_window->charts()->presetColours(), preset);
    windows->showChartGraph(symbol);
    SymbolChartWidget *chart = windows->findChart(symbol);
    QVERIFY(chart);
    // A chart opened after the switch takes the preset as a whole.
    QCOMPARE(chart->chartColours(), preset);
    const QColor background = preset.at(ChartColour::Background);
    // Axis and trend-line colours must reach 4.5:1 on the preset's background, candle outlines
    // 3:1.
    QVERIFY(ChartColour::contrastRatio(preset.at(ChartColour::Axis), background) >= 4.5);
    QVERIFY(ChartColour::contrastRatio(preset.at(ChartColour::TrendLine), background) >= 4.5);
    QVERIFY(ChartColour::contrastRatio(preset.at(ChartColour::BullOutline), background) >= 3.0);
    QVERIFY(ChartColour::contrastRatio(preset.at(ChartColour::BearOutline), background) >= 3.0);
    // The chart open before the switch keeps what it had.
    QCOMPARE(before->chartColours(), kept);

    // "Default Colors" brings back the current theme's preset.
    chart->setChartColour(ChartColour::Background, QColor(200, 0, 200));
    // The button resets every open chart to the current preset, including the one opened before
    // the switch.
    m_window->form()->defaultColorsButton->click();
    QCOMPARE(chart->chartColours(), preset);
    QCOMPARE(before->chartColours(), preset);

    for (QMdiSubWindow *sub : m_window->form()->graphArea->subWindowList())
        delete sub;
    // Reset by the button, the pairs' held colours now are the preset.
    m_window->charts()->setChartColours("EURCHF", 60, {}, false);
    // Called for both pairs this row opened, after their windows are gone.
    m_window->charts()->setChartColours(symbol, 60, {}, false);
}

void TestWorkspace::systemThemeFollowsTheDesktop()
{
    const QPalette desktop = QApplication::palette();
    // The "system" preset is chosen from the palette at call time: the desktop palette gives the
    // default chart colours, and the dark palette gives the dark preset.
    QCOMPARE(Workspace::chartPreset("system"), ChartManager::defaultChartColours());
    QApplication::setPalette(WindowTheme::darkPalette());
    QCOMPARE(Workspace::chartPreset("system"), ChartColour::darkPreset());
    // The desktop palette is restored before the light and dark checks and for the tests after.
    QApplication::setPalette(desktop);
    QCOMPARE(Workspace::chartPreset("light"), ChartColour::lightPreset());
    QCOMPARE(Workspace::chartPreset("dark"), ChartColour::darkPreset());
}

// At 1280 pixels nothing a trader needs at once hides behind a toolbar's overflow arrow.
void TestWorkspace::toolbarsKeepConnectionAndTimeframesInSight()
{
    // The width set in initTestCase; every check below depends on it.
    QCOMPARE(m_window->width(), 1280);
    MainWindowForm *form = m_window->form();
    // Connect and Disconnect on the connection toolbar, then each timeframe action on its own
    // toolbar.
    QList<QPair<QToolBar *, QAction *>> wanted{{form->connectionToolBar, form->actionConnect},
                                               {form->connectionToolBar, form->actionDisconnect}};
    for (QAction *timeframe : form->timeframeActions())
        wanted.append({form->timeframeToolBar, timeframe});
    for (const auto &entry : wanted) {
        // widgetForAction gives the button the toolbar shows for the action; the action's name
        // becomes the failure message.
        QWidget *button = entry.first->widgetForAction(entry.second);
        QVERIFY2(button, qPrintable(entry.second->objectName()));
        QTRY_VERIFY2(button->isVisible(), qPrintable(entry.second->objectName()));
        // The button must lie inside its toolbar's own rectangle and, mapped to window
        // coordinates, inside the window.
        QVERIFY2(entry.first->rect().contains(button->geometry()), qPrintable(entry.second->objectName()));
        QVERIFY(m_window->rect().contains(QRect(button->mapTo(m_window, QPoint(0, 0)), button->size())));
    }
}

// The connection state and the latency keep their hue, light enough to read on a dark bar.
void TestWorkspace::statusBarTextsFollowTheTheme()
{
    ConnectionStatusWidget *status = m_window->statusWidget();
    // A state and a latency are set first, so the theme switch below has texts to recolour.
    status->setState(ConnectionStatusWidget::State::Connected);
    status->setLatency(12);
    auto colourOf = [](QLabel *label) {
        // Takes the first six-digit hex colour after "color: " in the label's style sheet, or an
        // invalid colour when there is none.
        const QRegularExpressionMatch match =
            QRegularExpression("color: (#[0-9a-fA-F]{6})").match(label->styleSheet());
        return match.hasMatch() ? QColor(match.captured(1)) : QColor();
    };
    QCOMPARE(colourOf(status->textLabel()), ConnectionStatusWidget::darkGreen);

    // Switched after the texts were set: they follow without a new state.
    m_window->setTheme("dark");
    // Both labels must reach 4.5:1 on the dark window colour and keep more green than red.
    const QColor bar = QApplication::palette().color(QPalette::Window);
    for (QLabel *label : {status->textLabel(), status->latencyLabel()}) {
        QVERIFY2(ReadableColour::contrastRatio(colourOf(label), bar) >= 4.5, qPrintable(label->styleSheet()));
        QVERIFY(colourOf(label).green() > colourOf(label).red()); // still green
    }
    // The toolbar's text buttons carry a style sheet; their text follows the theme too.
    for (QPushButton *button : {m_window->form()->defaultColorsButton, m_window->form()->calendarButton}) {
        // The buttons' palette must carry a readable text colour, checked here on the dark bar and
        // below on the light one.
        const QColor text = button->palette().color(QPalette::ButtonText);
        QVERIFY2(ReadableColour::contrastRatio(text, bar) >= 4.5, qPrintable(text.name()));
    }
    m_window->setTheme("light");
    const QColor lightBar = QApplication::palette().color(QPalette::Window);
    const QColor lightText = m_window->form()->defaultColorsButton->palette().color(QPalette::ButtonText);
    QVERIFY2(ReadableColour::contrastRatio(lightText, lightBar) >= 4.5, qPrintable(lightText.name()));
    // Back on "system", the labels return to the exact colours from before: dark green text and
    // the latency colour for 12.
    m_window->setTheme("system");
    QCOMPARE(colourOf(status->textLabel()), ConnectionStatusWidget::darkGreen);
    QCOMPARE(colourOf(status->latencyLabel()), QColor(ConnectionStatusWidget::latencyColour(12)));
}

void TestWorkspace::profilesKeepAndSwitchTheChartWindows()
{
    QVERIFY(m_window->form()->menuFile->actions().contains(
        m_window->workspace()->profiles()->menu()->menuAction()));
    QCOMPARE(m_window->workspace()->profiles()->menu()->title(), QString("Profiles"));

    // Three symbols are fed to the store, so the profiles can tell which symbols the account has;
    // XAUUSD, used below, is not among them.
    SymbolDataStorage *store = m_window->symbolStore();
    QJsonArray list;
    for (const char *name : {"EURUSD", "GBPUSD", "USDJPY"})
        list.append(QJsonObject{{"symbol", name}, {"digits", 5}});
    store->onSymbolList(QJsonObject{{"res_code", 8}, {"array", list}});
    QMdiArea *area = m_window->form()->graphArea;
    ChartWindows *windows = m_window->chartWindows();
    // Wires the profiles to the window, its MDI area, its chart windows and the store.
    ChartProfiles::Parts parts;
    parts.window = m_window;
    parts.area = area;
    parts.chartWindows = windows;
    parts.symbols = store;
    // The callback returns a fixed login and server, so the profile folder lies under that
    // account's folder.
    parts.account = [] {
        SessionAccount account;
        account.login = 7001;
        account.server = "127.0.0.1:9001";
        return account;
    };
    ChartProfiles profiles(parts);
    QVERIFY(profiles.folder().startsWith(AccountPaths::accountFolder("127.0.0.1:9001", 7001)));
    auto subOf = [](SymbolChartWidget *chart) {
        return qobject_cast<QMdiSubWindow *>(chart->parentWidget());
    };

    SymbolChartWidget *eur = windows->createNewChart("EURUSD", 60);
    SymbolChartWidget *gbp = windows->createNewChart("GBPUSD", 240);
    // Both windows are shown normal with set geometries, so the saved profile holds those
    // rectangles.
    subOf(eur)->showNormal();
    subOf(gbp)->showNormal();
    subOf(eur)->setGeometry(10, 20, 400, 300);
    subOf(gbp)->setGeometry(200, 150, 500, 350);
    gbp->setChartStyle(0);
    // Saving writes the open windows to morning.json in the folder.
    QVERIFY(profiles.saveAs("morning"));
    QVERIFY(QFile::exists(profiles.folder() + "/morning.json"));

    // The second profile starts from an empty area.
    for (QMdiSubWindow *sub : area->subWindowList())
        delete sub;
    SymbolChartWidget *jpy = windows->createNewChart("USDJPY", 15);
    subOf(jpy)->showMaximized();
    QVERIFY(profiles.saveAs("gold"));
    QCOMPARE(profiles.current(), QString("gold"));
    // Checked again once the test switches back to "gold".
    jpy->setChartStyle(0); // changed after saving: switching away keeps it

    QElapsedTimer clock;
    clock.start();
    // Created right before the switch, so only the charts it opens are counted.
    auto draws = std::make_unique<ChartDrawCounter>();
    QVERIFY(profiles.switchTo("morning"));
    qInfo("switching to a profile of 2 charts: %lld ms", clock.elapsed());
    // Each window opens at its place and size: its chart is laid out once, not maximised
    // first (as the tabbed area shows the first window) or bounced by a restyle, and drawn
    // once, or twice when a paint comes before the replot asked for.
    QTRY_VERIFY(draws->replots.value("EURUSD") >= 1 && draws->replots.value("GBPUSD") >= 1);
    // Each chart must have drawn and have no replot pending before the counts are bounded.
    QTRY_VERIFY(!windows->findChart("EURUSD")->replotPending());
    QTRY_VERIFY(!windows->findChart("GBPUSD")->replotPending());
    QVERIFY2(draws->replots.value("EURUSD") <= 2,
             qPrintable(QString::number(draws->replots.value("EURUSD"))));
    QVERIFY2(draws->replots.value("GBPUSD") <= 2,
             qPrintable(QString::number(draws->replots.value("GBPUSD"))));
    // Exactly one resize each, and no other symbol seen.
    QCOMPARE(draws->resizes, (QHash<QString, int>{{"EURUSD", 1}, {"GBPUSD", 1}}));
    draws.reset();
    // After the switch the area's option is back to its default.
    QVERIFY(!area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation));
    QCOMPARE(profiles.current(), QString("morning"));
    QCOMPARE(windows->charts().size(), 2);
    eur = windows->findChart("EURUSD");
    gbp = windows->findChart("GBPUSD");
    QVERIFY(eur && gbp);
    QVERIFY(!windows->findChart("USDJPY"));
    QCOMPARE(eur->period(), 60);
    QCOMPARE(gbp->period(), 240);
    QCOMPARE(subOf(eur)->geometry(), QRect(10, 20, 400, 300));
    QCOMPARE(subOf(gbp)->geometry(), QRect(200, 150, 500, 350));
    QCOMPARE(gbp->chartStyle(), 0);
    // EURUSD was saved with its style untouched, which is 1.
    QCOMPARE(eur->chartStyle(), 1);
    // The last one saved is on top.
    QCOMPARE(area->activeSubWindow(), subOf(gbp));

    QVERIFY(profiles.switchTo("gold"));
    jpy = windows->findChart("USDJPY");
    QVERIFY(jpy);
    QVERIFY(subOf(jpy)->isMaximized());
    // Style 0 was set after "gold" was saved, so this holds only if switching to "morning" saved
    // "gold" first.
    QCOMPARE(jpy->chartStyle(), 0);
    QCOMPARE(jpy->period(), 15);

    // A symbol the account lacks: the others open, the trader is told which.
    QFile morning(profiles.folder() + "/morning.json");
    // Copies morning.json with every GBPUSD replaced by XAUUSD, a symbol the store does not list,
    // into a profile named "lacking".
    QVERIFY(morning.open(QIODevice::ReadOnly));
    QByteArray text = morning.readAll();
    morning.close();
    text.replace("GBPUSD", "XAUUSD");
    QFile lacking(profiles.folder() + "/lacking.json");
    QVERIFY(lacking.open(QIODevice::WriteOnly));
    lacking.write(text);
    lacking.close();
    {
        ModalBoxCatcher boxes;
        QSignalSpy journal(logger(), &Logger::logMessage);
        QVERIFY(profiles.switchTo("lacking"));
        // One message box names the missing symbol, EURUSD opens alone, and a journal line's third
        // argument names the symbol too.
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains("XAUUSD"), qPrintable(boxes.last().text));
        QCOMPARE(windows->charts().size(), 1);
        QVERIFY(windows->findChart("EURUSD"));
        bool logged = false;
        for (const QList<QVariant> &line : journal)
            logged |= line.at(2).toString().contains("XAUUSD");
        QVERIFY(logged);
    }

    // Damaged or newer files are skipped with a journal line; the charts stay.
    const QList<QByteArray> bad{"{\"version\": 1, \"charts\": ", "{\"version\": 2, \"charts\": []}",
                                "{\"version\": 1}", "[]"};
    // A cut-off document, a version 2 file, one without "charts" and a top-level array: each
    // switch must fail with exactly one journal line and leave the one EURUSD chart.
    for (const QByteArray &bytes : bad) {
        QFile file(profiles.folder() + "/bad.json");
        // Truncate makes each case replace the previous case's bytes.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QSignalSpy journal(logger(), &Logger::logMessage);
        QVERIFY2(!profiles.switchTo("bad"), bytes.constData());
        QCOMPARE(journal.count(), 1);
        QVERIFY(journal.at(0).at(2).toString().startsWith("Profile bad skipped: "));
        QCOMPARE(windows->charts().size(), 1);
    }

    // File, New Chart: the shown symbols first, then the others; a choice opens the chart.
    store->setSymbolShown("EURUSD", false);
    // EURUSD is hidden while the other two are shown.
    store->setSymbolShown("GBPUSD", true);
    store->setSymbolShown("USDJPY", true);
    QMenu *newChart = m_window->workspace()->newChartMenu();
    QCOMPARE(newChart->title(), QString("New Chart"));
    QVERIFY(m_window->form()->menuFile->actions().contains(newChart->menuAction()));
    // The menu is filled when about to show, so the signal is emitted by hand.
    emit newChart->aboutToShow();
    QStringList entries;
    for (QAction *action : newChart->actions())
        entries << (action->isSeparator() ? QString("-") : action->text());
    // Shown symbols first, a separator, then the hidden one; entry 1 is therefore USDJPY.
    QCOMPARE(entries, (QStringList{"GBPUSD", "USDJPY", "-", "EURUSD"}));
    newChart->actions().at(1)->trigger();
    QVERIFY(windows->findChart("USDJPY"));

    QVERIFY(profiles.remove("bad"));
    QVERIFY(!QFile::exists(profiles.folder() + "/bad.json"));
    // A name with a parent path is refused, and "gold" stays among the profiles.
    QVERIFY(!profiles.remove("../gold"));
    // The remaining profiles in alphabetical order, without extension; "bad" is gone.
    QCOMPARE(profiles.names(), (QStringList{"gold", "lacking", "morning"}));
    for (QMdiSubWindow *sub : area->subWindowList())
        delete sub;
}

QTEST_MAIN(TestWorkspace)
#include "TestWorkspace.moc"
