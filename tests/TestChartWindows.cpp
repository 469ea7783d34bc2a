// Chart windows in the real main window, logged in to demo-server: history,
// live bars, one-click orders and their position lines, the chart commands,
// trade availability and the "charts" session file.
#include "DemoServerControl.h"
#include "DemoServerProcess.h"
#include "ModalAnswerer.h"
#include "TemporaryProfile.h"

#include "accounts/LoginDialog.h"
#include "accounts/ShownSymbolsFile.h"
#include "app/AccountSession.h"
#include "app/BrokerDirectoryMonitor.h"
#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/MainWindowForm.h"
#include "app/MarketWatchPanel.h"
#include "chart/CandlePlottable.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartIndicators.h"
#include "chart/ChartManager.h"
#include "chart/ChartObjectListDialog.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/Indicators.h"
#include "data/AccountPaths.h"
#include "data/TradeSettings.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWebSocket>
#include <QtTest>

#include <memory>

namespace {

// The name under which the login dialog registers the local trade address. It is also part of each
// account folder, so planted charts and shown-symbol files land where the session reads them.
const QString serverName = QStringLiteral("Zelvant Demo Server 2");

// A main window on a trade client of its own. It is built shown at 1400×900 so that the chart
// layouts have room.
struct Terminal
{
    Terminal() : client(new TradeClient), window(new Client_Terminal(client.get()))
    {
        window->resize(1400, 900);
        window->show();
    }
    // The window is destroyed before the client it was given.
    ~Terminal()
    {
        window.reset();
        client.reset();
    }
    ChartWindows *charts() const { return window->chartWindows(); }
    // The MDI area that holds the chart subwindows.
    QMdiArea *area() const { return window->form()->graphArea; }

    std::unique_ptr<TradeClient> client;
    std::unique_ptr<Client_Terminal> window;
};

QString accountFolder(qint64 login)
{
    return AccountPaths::accountFolder(serverName, quint64(login));
}

// Reads the account's charts file one line per chart. A missing file gives an empty list, and
// empty lines are skipped, so a trailing newline adds no entry.
QStringList chartsFileLines(qint64 login)
{
    QFile file(accountFolder(login) + "/charts");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Truncates and writes the charts file before login, so the session opens exactly the charts it
// lists.
bool writeChartsFile(qint64 login, const QByteArray &text)
{
    QDir().mkpath(accountFolder(login));
    QFile file(accountFolder(login) + "/charts");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Also false for a null pointer, so it can be polled on a chart that may be closing.
bool hasBars(SymbolChartWidget *chart)
{
    return chart && chart->barSeries().size() > 0;
}

// The keys of an indicator line as drawn, and as the formula gives them over the chart's bars.
QVector<double> drawnKeys(SymbolChartWidget *chart, IndicatorId id, int line)
{
    QVector<double> keys;
    auto *graph = qobject_cast<QCPGraph *>(chart->indicators()->plottable(id, line));
    // Points come in the graph's stored order, so index i of drawnKeys and of drawnValues
    // describes the same point.
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        keys.append(it->key);
    return keys;
}

// The values that pair with drawnKeys, in the same order.
QVector<double> drawnValues(SymbolChartWidget *chart, IndicatorId id, int line)
{
    QVector<double> values;
    auto *graph = qobject_cast<QCPGraph *>(chart->indicators()->plottable(id, line));
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        values.append(it->value);
    return values;
}

// Answers the next message box with a button, ticking its check box first when asked; keeps its text.
void answerNextBox(QMessageBox::StandardButton button, bool tick, QString *text)
{
    // Polls every 10 ms until a message box is the active modal widget. It is started before the
    // call that opens the box, and it stops and deletes itself once it finds one.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, button, tick, text] {
        // A modal widget that is not a QMessageBox is passed over, and polling goes on.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        // The text is taken before the click, while the box still exists.
        if (text)
            *text = box->text();
        if (tick && box->checkBox())
            box->checkBox()->setChecked(true);
        box->button(button)->click();
    });
    timer->start();
}

// Runs the formula on the chart's own bar series, so the drawn lines are compared against the same
// input bars.
IndicatorResult computed(SymbolChartWidget *chart, IndicatorId id)
{
    const BarSeries &s = chart->barSeries();
    return Indicators::compute(id, IndicatorBars::of(s.keys, s.opens, s.highs, s.lows, s.closes));
}

} // namespace

// One test server runs for the whole file, with a 50 ms tick interval, and settings sit in a
// temporary profile. Each slot builds its own Terminal and logs in.
class TestChartWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void tradeResultsRebuildTheirSymbolsLinesOnce();
    void chartLines_data();
    void chartLines();
    void availabilityFromResults_data();
    void availabilityFromResults();

    void chartAsksForHistoryAndPlotsIt();
    void liveTicksExtendTheNewestBarAndStartNewOnes();
    void indicatorsFollowACompletedBar();
    void oneClickBuyOpensAPositionAndDrawsItsLine();
    void refusedSidesGreyOutOnEveryChartOfTheSymbol();
    void oneClickNoticeGuardsAndVolumeMemory();
    void refusalGreysOnlyWhileItsReasonHolds();
    void defaultChartsAfterALoginWithNoneOpen();
    void defaultChartsAreOfTheShownSymbols();
    void chartsFileIsRestored();
    void showChartActivatesOrOpens();
    void toolbarCommandsReachTheCharts();
    void disabledAccountHidesTheCharts();
    void reconnectKeepsTheOpenChartsAndFillsTheirGap();
    void olderHistoryArrivesAtTheOldestBar();
    void suspensionClosesAChartUnderItsOwnWindows_data();
    void suspensionClosesAChartUnderItsOwnWindows();

private:
    // Registers the local server in the login dialog, logs in, and waits up to 10 s for loggedIn.
    // It then waits for a non-empty shown-symbol list, because default charts and prices depend on
    // that list.
    void login(Terminal &t, qint64 login, const QString &password);
    QString tradeAddress() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.tradePort()); }

    TemporaryProfile m_profile;
    // A separate empty working folder, so nothing is written to the folder the test started in.
    QTemporaryDir m_cwd;
    DemoServerProcess m_server;
    // Drives the server's clock, prices, link drops and suspension. It is built only after the
    // server has started.
    std::unique_ptr<DemoServerControl> m_control;
};

void TestChartWindows::initTestCase()
{
    QVERIFY(m_profile.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    // With these names set, QSettings built from them resolve under the redirected profile path.
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    QLocale::setDefault(QLocale::c());
    QVERIFY(m_cwd.isValid());
    QDir::setCurrent(m_cwd.path());
    // Ticks every 50 ms let live bars and prices move within the tests' timeouts. On failure the
    // server's error output is shown.
    QVERIFY2(m_server.start({"--tick-interval-ms", "50"}), qPrintable(m_server.errorOutput()));
    m_control = std::make_unique<DemoServerControl>(m_server);
}

void TestChartWindows::init()
{
    QVERIFY(m_profile.resetConfig());
    // Indicator panes persist across charts of a symbol, so their settings group is cleared to
    // keep them from leaking into the next slot.
    QSettings(AccountPaths::organisationName(), AccountPaths::applicationName()).remove("Indicator");
    // Both flags are process-wide; a slot that disabled the account or logged in as investor would
    // otherwise affect the next one.
    SessionFlags::setAccountDisabled(false);
    SessionFlags::setInvestor(false);
}

void TestChartWindows::login(Terminal &t, qint64 login, const QString &password)
{
    // The spy is made before accept(), so a login that completes at once is not missed.
    QSignalSpy loggedIn(t.window->connectionFlow(), &ConnectionFlow::loggedIn);
    LoginDialog *dialog = t.window->loginBox();
    dialog->addServer(serverName, tradeAddress());
    dialog->setServerName(serverName);
    dialog->setLogin(login);
    dialog->setPassword(password);
    dialog->accept();
    QVERIFY(loggedIn.wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!t.window->symbolStore()->shownSymbols().isEmpty(), 10000);
}

void TestChartWindows::chartLines_data()
{
    // A line holds the symbol, the one-click flag, four numbers and the timeframe. Six fields mean
    // timeframe 1, and so do eight, even with 60 in the seventh field. Two fields, an empty
    // symbol, or a timeframe that is zero or not a number make the line unused.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("oneClick");
    QTest::addColumn<int>("period");
    QTest::newRow("six fields: timeframe 1") << "EURUSD,1,0,0,400,300" << true << "EURUSD" << true << 1;
    QTest::newRow("seven fields") << "EURUSD,0,0,0,400,300,60" << true << "EURUSD" << false << 60;
    QTest::newRow("two fields") << "EURUSD,1" << false << "" << false << 0;
    QTest::newRow("empty symbol") << ",1,0,0,400,300,60" << false << "" << false << 0;
    QTest::newRow("timeframe not a number") << "EURUSD,0,0,0,400,300,H1" << false << "" << false << 0;
    QTest::newRow("timeframe 0") << "EURUSD,0,0,0,400,300,0" << false << "" << false << 0;
    QTest::newRow("eight fields: timeframe 1")
        << "EURUSD,0,0,0,400,300,60,9" << true << "EURUSD" << false << 1;
    // Only the exact flag "1" turns one-click on, so "yes" leaves it off.
    QTest::newRow("flag other than 1 is off") << "XAUUSD,yes,1,2,3,4,240" << true << "XAUUSD" << false << 240;
}

void TestChartWindows::chartLines()
{
    QFETCH(QString, line);
    QFETCH(bool, used);
    QFETCH(QString, symbol);
    QFETCH(bool, oneClick);
    QFETCH(int, period);
    AccountSession::ChartEntry entry;
    QCOMPARE(AccountSession::parseChartLine(line, &entry), used);
    if (!used)
        return;
    QCOMPARE(entry.symbol, symbol);
    QCOMPARE(entry.oneClick, oneClick);
    QCOMPARE(entry.period, period);
    AccountSession::ChartEntry back;
    // The entry is written back with chartLine and parsed again. Only the timeframe is compared on
    // that round trip.
    QVERIFY(AccountSession::parseChartLine(AccountSession::chartLine(entry), &back));
    QCOMPARE(back.period, entry.period);
}

void TestChartWindows::availabilityFromResults_data()
{
    // Columns: the trade result, whether availabilityFrom reports on it, and the buy and sell
    // sides afterwards.
    QTest::addColumn<QJsonObject>("result");
    QTest::addColumn<bool>("says");
    QTest::addColumn<bool>("buy");
    QTest::addColumn<bool>("sell");
    // Every result built here names GBPUSD, unless the symbol is removed afterwards.
    const auto result = [](int status, const QString &reason) {
        return QJsonObject{{"status", status}, {"fail_reason", reason}, {"symbol", "GBPUSD"}, {"msg", "x"}};
    };
    QTest::newRow("refused 10017") << result(10017, "") << true << false << false;
    QTest::newRow("sells disabled") << result(10042, "Sell orders disabled by group settings") << true << true
                                    << false;
    // The reason text picks the side whatever its capitals: buy orders disabled leaves only sell
    // open.
    QTest::newRow("buys disabled, any capitals")
        << result(10043, "buy ORDERS disabled by group settings") << true << false << true;
    QTest::newRow("close-only") << result(10044, "Close-only mode by group settings") << true << false
                                << false;
    QTest::newRow("trading disabled")
        << result(10017, "Trading disabled by group settings") << true << false << false;
    QTest::newRow("done restores both") << result(10009, "") << true << true << true;
    QTest::newRow("not enough money says nothing") << result(10019, "") << false << true << true;
    QJsonObject noSymbol = result(10017, "");
    noSymbol.remove("symbol");
    QTest::newRow("no symbol says nothing") << noSymbol << false << true << true;
}

void TestChartWindows::availabilityFromResults()
{
    QFETCH(QJsonObject, result);
    QFETCH(bool, says);
    QFETCH(bool, buy);
    QFETCH(bool, sell);
    QString symbol;
    // Both sides start open, so in the rows that report nothing the sides stay as they were.
    ChartWindows::Availability availability(true, true);
    QCOMPARE(ChartWindows::availabilityFrom(result, &symbol, &availability), says);
    QCOMPARE(availability.first, buy);
    QCOMPARE(availability.second, sell);
}

void TestChartWindows::chartAsksForHistoryAndPlotsIt()
{
    Terminal t;
    // The planted line opens one EURUSD H1 chart at login.
    QVERIFY(writeChartsFile(50001, "EURUSD,0,0,0,0,0,60\n"));
    login(t, 50001, "Master1");
    SymbolChartWidget *chart = t.charts()->findChart("EURUSD");
    QVERIFY(chart);
    QCOMPARE(chart->windowTitle(), QString("EURUSD, H1"));
    QTRY_VERIFY_WITH_TIMEOUT(hasBars(chart), 10000);
    QVERIFY(!chart->showsLoadingText());
    const int bars = chart->barSeries().size();
    QVERIFY2(bars > 1000, qPrintable(QString::number(bars)));
    // The view shows the newest 125 bar indices, with keys running as bar indices. For example,
    // 2000 bars give a range of 1875 to 2000.
    QCOMPARE(chart->xAxis->range().upper, double(bars));
    QCOMPARE(chart->xAxis->range().lower, double(bars - 125));
    // The newest bar is the one forming now.
    QTRY_VERIFY_WITH_TIMEOUT(t.window->symbolStore()->tick("EURUSD").timestamp > 0, 5000);
    const qint64 serverNow = t.window->symbolStore()->tick("EURUSD").timestamp;
    // The forming bar's time lies within two hours of the newest tick's timestamp, which brackets
    // an H1 bar.
    QVERIFY(qAbs(chart->formingBar().time() - double(serverNow)) < 2 * 3600);
    // The manager's history of the symbol and timeframe holds as many bars as the chart.
    QCOMPARE(t.window->charts()->chartHistory("EURUSD", 60).size(), bars);
}

void TestChartWindows::liveTicksExtendTheNewestBarAndStartNewOnes()
{
    Terminal t;
    QVERIFY(writeChartsFile(50001, "USDCHF,0,0,0,0,0,60\n"));
    login(t, 50001, "Master1");
    SymbolChartWidget *chart = t.charts()->findChart("USDCHF");
    QVERIFY(chart);
    QTRY_VERIFY_WITH_TIMEOUT(hasBars(chart), 10000);

    // A held price reaches the newest bar's close.
    QTRY_VERIFY_WITH_TIMEOUT(t.window->symbolStore()->tick("USDCHF").bid > 0, 5000);
    // Held 0.0003 above the current bid, so the close visibly moves to a price that random ticks
    // are unlikely to give.
    const double held = t.window->symbolStore()->tick("USDCHF").bid + 0.0003;
    QVERIFY(m_control->holdPrice("USDCHF", held));
    QTRY_COMPARE_WITH_TIMEOUT((chart->candles()->data()->constEnd() - 1)->close, held, 5000);
    QVERIFY(chart->formingBar().high() >= held);
    // The index, time and candle count of the current forming bar, taken before the clock moves.
    const qint64 index = chart->lastIndex();
    const double barTime = chart->formingBar().time();
    const int plotted = chart->candles()->data()->size();

    // An hour later the next tick opens a new bar at the held price, at the tick's time.
    QVERIFY(m_control->advanceClock(3600));
    QTRY_VERIFY_WITH_TIMEOUT(chart->lastIndex() > index, 5000);
    // One candle is added for each new bar index, and none is lost.
    QCOMPARE(chart->candles()->data()->size(), plotted + int(chart->lastIndex() - index));
    QCOMPARE(chart->formingBar().open(), held);
    // At least an hour after the old bar, less 60 s of slack.
    QVERIFY(chart->formingBar().time() >= barTime + 3600 - 60);
    // The bar that closed keeps the held price as its final close.
    QCOMPARE(chart->barSeries().closes.at(int(index)), held);
    // The bar that closed went to the manager with its final close.
    bool found = false;
    // The manager has the closed bar under its exact timestamp.
    for (const CandleStick &bar : t.window->charts()->chartHistory("USDCHF", 60)) {
        if (bar.timestamp == qint64(barTime)) {
            QCOMPARE(bar.close, held);
            found = true;
        }
    }
    QVERIFY(found);
    // Released so that later slots see moving prices again.
    QVERIFY(m_control->releasePrice("USDCHF"));
}

// On a live M1 chart: a pane switched on from the menu holds the formula's
// points, a completed bar adds the next one and keeps the rest, and a chart
// of the symbol opened later brings the panes back.
void TestChartWindows::indicatorsFollowACompletedBar()
{
    Terminal t;
    QVERIFY(writeChartsFile(50001, "NZDUSD,0,0,0,0,0,1\n"));
    login(t, 50001, "Master1");
    SymbolChartWidget *chart = t.charts()->findChart("NZDUSD");
    QVERIFY(chart);
    QTRY_VERIFY_WITH_TIMEOUT(hasBars(chart), 10000);
    ChartIndicators *indicators = chart->indicators();
    // Switched on through the chart's menu path, RSI first, so the shown panes keep that order.
    chart->triggerMenuAction(indicators->action(IndicatorId::Rsi));
    chart->triggerMenuAction(indicators->action(IndicatorId::Macd));
    QCOMPARE(indicators->shownPanes(), (QVector<IndicatorId>{IndicatorId::Rsi, IndicatorId::Macd}));
    QVERIFY(indicators->pane(IndicatorId::Rsi)->visible());
    const int bars = chart->barSeries().size();
    QVERIFY(bars > 100);
    // The first 14 bars get no RSI point. For example, 500 bars draw 486 points.
    QCOMPARE(drawnKeys(chart, IndicatorId::Rsi, 0).size(), bars - 14);
    // Drawn values must equal the formula's output exactly.
    QCOMPARE(drawnValues(chart, IndicatorId::Rsi, 0), computed(chart, IndicatorId::Rsi).line(0));
    QCOMPARE(drawnValues(chart, IndicatorId::Macd, 3), computed(chart, IndicatorId::Macd).line(3));

    // A minute later the next tick completes the bar.
    QSignalSpy updated(indicators, &ChartIndicators::updated);
    const qint64 index = chart->lastIndex();
    QVERIFY(m_control->advanceClock(60));
    QTRY_VERIFY_WITH_TIMEOUT(chart->lastIndex() > index, 5000);
    QCOMPARE(updated.count(), int(chart->lastIndex() - index));
    QCOMPARE(indicators->shownPanes(), (QVector<IndicatorId>{IndicatorId::Rsi, IndicatorId::Macd}));
    const QVector<double> keys = drawnKeys(chart, IndicatorId::Rsi, 0);
    QCOMPARE(keys.size(), chart->barSeries().size() - 14);
    // RSI's last point sits on the newest bar index, which is still forming.
    QCOMPARE(keys.last(), double(chart->lastIndex()));
    QCOMPARE(drawnValues(chart, IndicatorId::Rsi, 0), computed(chart, IndicatorId::Rsi).line(0));
    // MACD leaves the newest bar out: its last point is the bar just completed.
    QCOMPARE(drawnKeys(chart, IndicatorId::Macd, 3).last(), double(chart->lastIndex() - 1));
    QCOMPARE(drawnValues(chart, IndicatorId::Macd, 3), computed(chart, IndicatorId::Macd).line(3));

    // Closed and opened again: the panes are back, in the order they are read.
    QPointer<SymbolChartWidget> gone(chart);
    chart->parentWidget()->close();
    QTRY_VERIFY(!gone);
    // A new chart of the same symbol, at another timeframe, brings the panes back without
    // switching them on again.
    SymbolChartWidget *again = t.charts()->createNewChart("NZDUSD", 5);
    QCOMPARE(again->indicators()->shownPanes(), (QVector<IndicatorId>{IndicatorId::Macd, IndicatorId::Rsi}));
    QTRY_VERIFY_WITH_TIMEOUT(hasBars(again), 10000);
    QCOMPARE(drawnValues(again, IndicatorId::Rsi, 0), computed(again, IndicatorId::Rsi).line(0));
    QVERIFY(!drawnKeys(again, IndicatorId::Rsi, 0).isEmpty());
}

void TestChartWindows::oneClickBuyOpensAPositionAndDrawsItsLine()
{
    Terminal t;
    QVERIFY(writeChartsFile(50001, "AUDUSD,1,0,0,0,0,60\n"));
    login(t, 50001, "Master1");
    SymbolChartWidget *chart = t.charts()->findChart("AUDUSD");
    QVERIFY(chart);
    QTRY_VERIFY_WITH_TIMEOUT(hasBars(chart), 10000);
    QVERIFY(chart->isOneClickVisible());
    OneClickTradingButtons *panel = chart->oneClickPanel();
    QTRY_VERIFY_WITH_TIMEOUT(panel->buyPrice() > 0, 5000);
    // A volume step of 0.01 means the symbol's trading details have arrived, so the panel's volume
    // is accepted as set.
    QTRY_COMPARE_WITH_TIMEOUT(panel->form().volumeSpinBox->singleStep(), 0.01, 5000);

    // Lists the open AUDUSD positions, in the store's order.
    const auto audusd = [&t] {
        QList<Position> found;
        for (const Position &p : t.window->positionStore()->openPositions()) {
            if (p.symbol == "AUDUSD")
                found.append(p);
        }
        return found;
    };
    const int before = audusd().size();
    // Marked as seen, so the click sends the order at once instead of opening a notice box.
    TradeSettings::setOneClickNoticeDismissed(50001, true);
    panel->setVolume(0.29);
    panel->form().buyButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(audusd().size(), before + 1, 10000);
    const Position opened = audusd().last();
    QCOMPARE(opened.type, QString("buy"));
    // 0.29 lots went out as 2900 units, not 2899.
    QCOMPARE(opened.volume, 0.29);

    // Its line is on the chart at the open price.
    QTRY_COMPARE_WITH_TIMEOUT(chart->tradeLines().count(), before + 1, 5000);
    bool drawn = false;
    for (int i = 0; i < chart->tradeLines().count(); ++i) {
        // The new position's line must sit at its open price, labelled "Buy" with the price to
        // five decimals.
        if (chart->tradeLines().price(i) == opened.price &&
            chart->tradeLines().label(i)->text() == QStringLiteral("Buy %1").arg(opened.price, 0, 'f', 5))
            drawn = true;
    }
    QVERIFY(drawn);

    // A chart opened later draws it at once.
    SymbolChartWidget *second = t.charts()->createNewChart("AUDUSD", 15);
    // Checked without waiting: a new chart draws the existing position lines when it is created.
    QCOMPARE(second->tradeLines().count(), before + 1);
}

void TestChartWindows::refusedSidesGreyOutOnEveryChartOfTheSymbol()
{
    Terminal t;
    QVERIFY(writeChartsFile(50004, "GBPUSD,1,0,0,0,0,60\n"));
    login(t, 50004, "Master4"); // buy orders disabled by its group
    SymbolChartWidget *chart = t.charts()->findChart("GBPUSD");
    QVERIFY(chart);
    QTRY_VERIFY_WITH_TIMEOUT(chart->oneClickPanel()->buyPrice() > 0, 5000);
    const auto &ui = chart->oneClickPanel()->form();
    // The buy side is enabled before the first refusal.
    QVERIFY(ui.buyBackLabel->isEnabled());

    TradeSettings::setOneClickNoticeDismissed(50004, true);
    ui.buyButton->click();
    // After the refusal only the buy side greys; the sell side stays enabled, and availability
    // reads (false, true).
    QTRY_VERIFY_WITH_TIMEOUT(!ui.buyBackLabel->isEnabled(), 10000);
    QVERIFY(ui.sellBackLabel->isEnabled());
    QCOMPARE(t.charts()->tradeAvailability("GBPUSD"), ChartWindows::Availability(false, true));
    // The marker of the refused click is gone again.
    QTRY_COMPARE_WITH_TIMEOUT(chart->tradeLines().count(), 0, 5000);

    // A chart of the symbol opened now starts greyed; other symbols are untouched.
    SymbolChartWidget *second = t.charts()->createNewChart("GBPUSD", 5);
    QVERIFY(!second->oneClickPanel()->form().buyBackLabel->isEnabled());
    SymbolChartWidget *other = t.charts()->createNewChart("EURUSD", 5);
    // An EURUSD chart keeps its buy side, since availability is kept per symbol.
    QVERIFY(other->oneClickPanel()->form().buyBackLabel->isEnabled());

    // A filled sell gives both sides back on both GBPUSD charts.
    ui.sellButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(ui.buyBackLabel->isEnabled(), 10000);
    // The second GBPUSD chart takes back its buy side as well.
    QVERIFY(second->oneClickPanel()->form().buyBackLabel->isEnabled());
}

void TestChartWindows::oneClickNoticeGuardsAndVolumeMemory()
{
    Terminal t;
    QVERIFY(writeChartsFile(50001, "EURUSD,1,0,0,0,0,60\nJP225,1,0,0,0,0,60\n"));
    // Left unseen, so the first valid order of the account asks first.
    TradeSettings::setOneClickNoticeDismissed(50001, false);
    login(t, 50001, "Master1");
    SymbolChartWidget *chart = t.charts()->findChart("EURUSD");
    QVERIFY(chart);
    OneClickTradingButtons *panel = chart->oneClickPanel();
    QTRY_VERIFY_WITH_TIMEOUT(panel->buyPrice() > 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(panel->form().volumeSpinBox->singleStep(), 0.01, 5000);
    const int lines = chart->tradeLines().count();

    // Off the symbol's volume step: refused on the chart, nothing asked or sent.
    t.charts()->oneClickOrder(chart, true, "EURUSD", 0.015);
    QVERIFY(panel->noticeText().contains("0.015 lots is not allowed for EURUSD"));
    QCOMPARE(chart->tradeLines().count(), lines);

    // The first order of the account says it goes without confirmation; cancel sends nothing.
    QString said;
    // Cancels the notice and keeps its text, so the order is not sent and the line count stays the
    // same.
    answerNextBox(QMessageBox::Cancel, false, &said);
    t.charts()->oneClickOrder(chart, true, "EURUSD", 0.01);
    QCOMPARE(said, QStringLiteral(
                       "Orders of the one-click panel are sent at once, without asking for confirmation."));
    QCOMPARE(chart->tradeLines().count(), lines);
    // OK with "Don't show again" sends, and the account is never asked again.
    answerNextBox(QMessageBox::Ok, true, nullptr);
    t.charts()->oneClickOrder(chart, true, "EURUSD", 0.01);
    QCOMPARE(chart->tradeLines().count(), lines + 1);
    QVERIFY(TradeSettings::oneClickNoticeDismissed(50001));

    // A refusal of the server shows its words where the click was.
    SymbolChartWidget *closed = t.charts()->findChart("JP225");
    QVERIFY(closed);
    QTRY_VERIFY_WITH_TIMEOUT(closed->oneClickPanel()->buyPrice() > 0, 5000);
    // The symbol's smallest volume, so the volume itself is valid and only the server's refusal
    // remains.
    const double minimum = t.window->symbolStore()->tick("JP225").min_vol;
    t.charts()->oneClickOrder(closed, true, "JP225", minimum);
    QTRY_COMPARE_WITH_TIMEOUT(closed->oneClickPanel()->noticeText(),
                              QStringLiteral("Market is closed for JP225."), 10000);

    // The volume is kept per account and symbol: a new chart, or the next run, starts at it.
    panel->setVolume(0.03);
    QCOMPARE(TradeSettings::oneClickVolume(50001, "EURUSD"), 0.03);
    SymbolChartWidget *second = t.charts()->createNewChart("EURUSD", 5);
    QCOMPARE(second->oneClickPanel()->volume(), 0.03);
    QCOMPARE(TradeSettings::oneClickVolume(50002, "EURUSD"), 0.0);
}

void TestChartWindows::refusalGreysOnlyWhileItsReasonHolds()
{
    Terminal t;
    // Results are fed straight into onTradeResponse; nothing reaches the server.
    const auto result = [](int status, const QString &reason) {
        return QJsonObject{{"res_code", 7},      {"status", status}, {"fail_reason", reason},
                           {"symbol", "GBPUSD"}, {"msg", "x"},       {"type", 0}};
    };
    using A = ChartWindows::Availability;
    // A 10017 with no reason closes both sides.
    t.charts()->onTradeResponse(result(10017, ""));
    QCOMPARE(t.charts()->tradeAvailability("GBPUSD"), A(false, false));
    // Another refusal: the 10017's reason no longer holds.
    t.charts()->onTradeResponse(result(10019, "Free margin 1 USD"));
    QCOMPARE(t.charts()->tradeAvailability("GBPUSD"), A(true, true));
    // A placed pending order is a success too.
    t.charts()->onTradeResponse(result(10017, ""));
    // 10008 opens both sides, just as a done result does.
    t.charts()->onTradeResponse(result(10008, ""));
    QCOMPARE(t.charts()->tradeAvailability("GBPUSD"), A(true, true));
    // A new session starts with every side open.
    t.charts()->onTradeResponse(result(10017, ""));
    // A login, even with an empty SessionAccount, opens every side again.
    t.charts()->onLoggedIn(SessionAccount());
    QCOMPARE(t.charts()->tradeAvailability("GBPUSD"), A(true, true));
}

void TestChartWindows::defaultChartsAfterALoginWithNoneOpen()
{
    {
        Terminal t;
        login(t, 50001, "Master1");
        // With no charts file, four H1 charts open, one for each of the first four shown symbols,
        // in list order.
        QTRY_COMPARE_WITH_TIMEOUT(t.charts()->charts().size(), 4, 5000);
        const QStringList shown = t.window->symbolStore()->symbolList();
        QVERIFY(shown.size() > 4);
        QStringList symbols;
        for (SymbolChartWidget *chart : t.charts()->charts()) {
            symbols << chart->symbol();
            QCOMPARE(chart->period(), 60);
        }
        QCOMPARE(symbols, shown.mid(0, 4));
        // Tiled: four windows side by side, none on top of another.
        QSet<QPair<int, int>> corners;
        for (QMdiSubWindow *window : t.area()->subWindowList()) {
            corners.insert({window->x(), window->y()});
            QVERIFY(window->width() < t.area()->width());
        }
        QCOMPARE(corners.size(), 4);
        for (SymbolChartWidget *chart : t.charts()->charts())
            QTRY_VERIFY_WITH_TIMEOUT(hasBars(chart), 10000);

        // Ending the session writes the charts it had.
        t.charts()->charts().first()->setOneClickVisible(true);
        // Disconnecting closes every chart and writes the charts file with the charts the session
        // had, in order, each ending in its timeframe.
        t.window->disconnectToBroker();
        QTRY_COMPARE(t.charts()->charts().size(), 0);
        const QStringList lines = chartsFileLines(50001);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.first().startsWith(symbols.first() + ",1,"));
        QVERIFY(lines.last().startsWith(symbols.last() + ",0,"));
        QVERIFY(lines.last().endsWith(",60"));
    }
    // The next login opens the saved charts, and no default ones besides.
    Terminal t;
    login(t, 50001, "Master1");
    // The second login opens the four saved charts, and the one-click state comes back with them.
    QTRY_COMPARE_WITH_TIMEOUT(t.charts()->charts().size(), 4, 5000);
    QTest::qWait(700); // past the shown symbols' second pass
    QCOMPARE(t.charts()->charts().size(), 4);
    QVERIFY(t.charts()->charts().first()->isOneClickVisible());
}

void TestChartWindows::defaultChartsAreOfTheShownSymbols()
{
    // The account shows two symbols: two charts, not the first four of the list.
    QVERIFY(ShownSymbolsFile::write(accountFolder(50001), {"XAUUSD", "USDJPY"}));
    Terminal t;
    login(t, 50001, "Master1");
    QTRY_COMPARE_WITH_TIMEOUT(t.charts()->charts().size(), 2, 5000);
    QTest::qWait(700); // past the shown symbols' second pass
    QStringList symbols;
    for (SymbolChartWidget *chart : t.charts()->charts())
        symbols << chart->symbol();
    // The charts follow the symbol list's order, and the list holds only the two shown symbols.
    QCOMPARE(symbols, t.window->symbolStore()->symbolList());
    QCOMPARE(QSet<QString>(symbols.begin(), symbols.end()), (QSet<QString>{"XAUUSD", "USDJPY"}));
}

void TestChartWindows::chartsFileIsRestored()
{
    // By the chartLines rules: the first line is EURUSD M1 with one-click, the third and fourth
    // are unused, and the fifth is USDJPY H4. The second, well-formed EURUSD line opens no chart;
    // only the first EURUSD comes back.
    QVERIFY(writeChartsFile(50001, "EURUSD,1,0,0,400,300\n"
                                   "EURUSD,0,0,0,400,300,60\n"
                                   "EURUSD,1\n"
                                   "GBPUSD,0,0,0,400,300,abc\n"
                                   "USDJPY,0,10,10,400,300,240\n"));
    Terminal t;
    login(t, 50001, "Master1");
    const QList<SymbolChartWidget *> charts = t.charts()->charts();
    QCOMPARE(charts.size(), 2);
    QCOMPARE(charts.at(0)->symbol(), QString("EURUSD"));
    QCOMPARE(charts.at(0)->period(), 1);
    QVERIFY(charts.at(0)->isOneClickVisible());
    QCOMPARE(charts.at(1)->symbol(), QString("USDJPY"));
    QCOMPARE(charts.at(1)->period(), 240);
    QVERIFY(!charts.at(1)->isOneClickVisible());
    // Waits past the shown symbols' second pass, so default charts are not added on top of the
    // restored ones.
    QTest::qWait(700);
    QCOMPARE(t.charts()->charts().size(), 2);
}

void TestChartWindows::showChartActivatesOrOpens()
{
    Terminal t;
    QVERIFY(writeChartsFile(50001, "EURUSD,0,0,0,0,0,60\n"));
    login(t, 50001, "Master1");
    // GBPUSD has no chart yet, so a new one opens and becomes active.
    t.window->showChartGraph("GBPUSD");
    QCOMPARE(t.charts()->charts().size(), 2);
    QCOMPARE(t.charts()->activeChart()->symbol(), QString("GBPUSD"));

    // EURUSD already has a chart, so it is activated rather than opened again, and the market
    // watch selects its symbol.
    t.window->showChartGraph("EURUSD");
    QCOMPARE(t.charts()->charts().size(), 2);
    QCOMPARE(t.charts()->activeChart()->symbol(), QString("EURUSD"));
    QCOMPARE(t.window->marketWatch()->selectedSymbol(), QString("EURUSD"));

    // Every chart window takes three quarters of the screen.
    t.window->adjustFontAndUI();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (QMdiSubWindow *window : t.area()->subWindowList())
        QCOMPARE(window->size(), QSize(int(0.75 * available.width()), int(0.75 * available.height())));
}

void TestChartWindows::toolbarCommandsReachTheCharts()
{
    Terminal t;
    QVERIFY(writeChartsFile(50001, "EURUSD,0,0,0,0,0,60\nGBPUSD,0,0,0,0,0,60\n"));
    login(t, 50001, "Master1");
    QList<SymbolChartWidget *> charts = t.charts()->charts();
    QCOMPARE(charts.size(), 2);
    SymbolChartWidget *eurusd = charts.at(0);
    QTRY_VERIFY_WITH_TIMEOUT(hasBars(eurusd), 10000);
    t.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(eurusd->parentWidget()));
    MainWindowForm *ui = t.window->form();

    // The period commands reach only the active chart.
    ui->actionH4->trigger();
    QCOMPARE(eurusd->period(), 240);
    QCOMPARE(charts.at(1)->period(), 60);
    // Checking H1 by hand does not change the chart, and the check goes back to H4, the active
    // chart's period.
    ui->actionH1->setChecked(true);
    QTRY_VERIFY(ui->actionH4->isChecked());
    // The period buttons follow the current chart.
    t.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(charts.at(1)->parentWidget()));
    QVERIFY(ui->actionH1->isChecked());
    // A chart in the background moves to D1, but the toolbar keeps showing the active chart's H1.
    charts.at(0)->onTimeframeChanged(ui->actionD1); // a chart in the background
    // Lets queued updates run before the check, so a late toolbar change would be caught.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QVERIFY(ui->actionH1->isChecked());
    t.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(eurusd->parentWidget()));
    // Activating EURUSD again shows its D1.
    QVERIFY(ui->actionD1->isChecked());
    ui->actionH4->trigger();
    QCOMPARE(eurusd->period(), 240);

    QTRY_VERIFY_WITH_TIMEOUT(hasBars(eurusd), 10000);
    const double width = eurusd->xAxis->range().size();
    ui->actionZoomIn->trigger();
    QVERIFY(eurusd->xAxis->range().size() < width);
    ui->actionZoomOut->trigger();
    // Zooming out after zooming in gives back the same width within 1e-6.
    QVERIFY(qAbs(eurusd->xAxis->range().size() - width) < 1e-6);

    // Auto Scroll and Chart Shift: the toolbar switches the current chart's and shows them.
    QVERIFY(ui->actionAutoScroll->isChecked());
    QVERIFY(!ui->actionChartShift->isChecked());
    ui->actionChartShift->trigger();
    ui->actionAutoScroll->trigger();
    QVERIFY(eurusd->chartShift());
    QVERIFY(!eurusd->autoScroll());
    // The other chart keeps its own Auto Scroll and Chart Shift.
    QVERIFY(!charts.at(1)->chartShift());
    QVERIFY(charts.at(1)->autoScroll());
    t.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(charts.at(1)->parentWidget()));
    QVERIFY(ui->actionAutoScroll->isChecked());
    QVERIFY(!ui->actionChartShift->isChecked());
    eurusd->contextMenu()->autoScrollAction()->trigger(); // the chart's own menu, not the current one
    QVERIFY(ui->actionAutoScroll->isChecked());
    t.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(eurusd->parentWidget()));
    QVERIFY(ui->actionAutoScroll->isChecked());
    QVERIFY(ui->actionChartShift->isChecked());
    // Setting the chart directly also updates the toolbar while the chart is active.
    eurusd->setChartShift(false);
    QVERIFY(!ui->actionChartShift->isChecked());

    ui->actionBar_Chart->trigger();
    QCOMPARE(eurusd->chartStyle(), 0);
    // Bar style 0 goes to the active chart only; the other chart stays at style 1.
    QCOMPARE(charts.at(1)->chartStyle(), 1);
    ui->actionCandlesticks->trigger();
    QCOMPARE(eurusd->chartStyle(), 1);

    // A drawing tool puts every chart in its mode. drawStateFinished from any one chart puts all
    // of them back in cursor mode and checks Cursor.
    ui->actionTrendline->trigger();
    for (SymbolChartWidget *chart : charts)
        QCOMPARE(chart->drawMode(), int(SymbolChartWidget::TrendLineMode));
    emit charts.at(1)->drawStateFinished();
    for (SymbolChartWidget *chart : charts)
        QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));
    QVERIFY(ui->actionCursor->isChecked());

    // The crosshair shows on every chart; a click on one takes all of them away.
    ui->actionCrosshair->trigger();
    for (SymbolChartWidget *chart : charts)
        QVERIFY(chart->drawingTools()->crosshairHorizontal());
    // A left press and release on one chart clears the crosshair on every chart.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPoint(100, 100), eurusd->mapToGlobal(QPoint(100, 100)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(eurusd, &event);
    }
    for (SymbolChartWidget *chart : charts) {
        QVERIFY(!chart->drawingTools()->crosshairHorizontal());
        QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));
    }
    QVERIFY(ui->actionCursor->isChecked());

    // No box: each chart's notice says what the first click does.
    ModalAnswerer boxes;
    ui->actionFibonacciRetracement->trigger();
    // Gives a box time to open, if any were going to.
    QTest::qWait(50);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(eurusd->drawMode(), int(SymbolChartWidget::FibonacciMode));
    QCOMPARE(eurusd->oneClickPanel()->noticeText(), QString("Fibonacci retracement: click where it starts."));
    // Puts all charts back in cursor mode before the next tools.
    t.charts()->onDrawStateFinished();

    // The newer tools set every chart's mode; the magnet reaches every chart.
    const QList<QPair<QAction *, int>> tools{{ui->actionRay, SymbolChartWidget::RayMode},
                                             {ui->actionChannel, SymbolChartWidget::ChannelMode},
                                             {ui->actionRectangle, SymbolChartWidget::RectangleMode},
                                             {ui->actionText, SymbolChartWidget::TextMode},
                                             {ui->actionFiboExtension, SymbolChartWidget::FiboExtensionMode}};
    for (const auto &tool : tools) {
        tool.first->trigger();
        for (SymbolChartWidget *chart : charts)
            QCOMPARE(chart->drawMode(), tool.second);
    }
    t.charts()->onDrawStateFinished();
    // The magnet is a toggle: the first trigger turns it on for every chart, the second turns it
    // off.
    ui->actionMagnet->trigger();
    for (SymbolChartWidget *chart : charts)
        QVERIFY(chart->drawingTools()->magnet());
    ui->actionMagnet->trigger();
    QVERIFY(!eurusd->drawingTools()->magnet());

    // Default Colors: every chart shows and stores the defaults.
    eurusd->setBackgroundColour(QColor(20, 20, 60));
    ui->defaultColorsButton->click();
    const QList<QColor> defaults = ChartManager::defaultChartColours();
    for (SymbolChartWidget *chart : charts) {
        QCOMPARE(chart->chartColours(), defaults);
        QCOMPARE(t.window->charts()->chartColours(chart->symbol(), chart->period()), defaults);
    }

    ui->actionCascade->trigger();
    ui->actionTile_Windows->trigger();
    // Tiling after cascading leaves the first two windows at different positions.
    QVERIFY(t.area()->subWindowList().at(0)->pos() != t.area()->subWindowList().at(1)->pos());
}

// A burst of results rebuilds the lines of their symbol's charts once, when the event loop turns,
// and leaves the other charts alone: every result used to rebuild every chart's lines.
void TestChartWindows::tradeResultsRebuildTheirSymbolsLinesOnce()
{
    Terminal t;
    SymbolChartWidget *euro = t.charts()->createNewChart("EURUSD", 60);
    SymbolChartWidget *pound = t.charts()->createNewChart("GBPUSD", 60);
    QVERIFY(euro && pound);
    pound->addTradeLine(true, 1.25); // markers that only a rebuild takes away
    // A refusal that changes no availability, so the only effect under test is the rebuild of the
    // lines.
    const QJsonObject refused{{"status", 10019}, {"msg", "no money"}, {"symbol", "EURUSD"}};
    t.charts()->onTradeResponse(refused);
    // Added between the two results, so a rebuild that ran for each result at once would already
    // have removed it.
    euro->addTradeLine(true, 1.1);
    t.charts()->onTradeResponse(refused);
    // Still there right after both results: the rebuild is deferred.
    QCOMPARE(euro->tradeLines().count(), 1);
    // Removed once the event loop turns.
    QTRY_COMPARE(euro->tradeLines().count(), 0);
    // The GBPUSD chart is not rebuilt, so its marker stays.
    QCOMPARE(pound->tradeLines().count(), 1);
}

void TestChartWindows::disabledAccountHidesTheCharts()
{
    Terminal t;
    QVERIFY(writeChartsFile(50001, "EURUSD,0,0,0,0,0,60\n"));
    login(t, 50001, "Master1");
    SymbolChartWidget *chart = t.charts()->charts().value(0);
    QVERIFY(chart);
    // Buy is closed first, to show that the disabled-account result opens both sides again.
    t.charts()->setTradeAvailability("EURUSD", false, true);
    QVERIFY(chart->isVisible());
    // A 10017 whose message says the account is disabled hides the chart instead of greying a
    // side.
    t.charts()->onTradeResponse(QJsonObject{
        {"status", 10017}, {"msg", "Trade request refused: ACCOUNT IS DISABLED"}, {"symbol", "EURUSD"}});
    QVERIFY(!chart->isVisible());
    QCOMPARE(t.charts()->tradeAvailability("EURUSD"), ChartWindows::Availability(true, true));
}

void TestChartWindows::reconnectKeepsTheOpenChartsAndFillsTheirGap()
{
    QVERIFY(writeChartsFile(50001, "EURUSD,0,0,0,0,0,1\nGBPUSD,0,0,0,0,0,60\n"));
    Terminal t;
    login(t, 50001, "Master1");
    QCOMPARE(t.charts()->charts().size(), 2);
    QPointer<SymbolChartWidget> m1 = t.charts()->findChart("EURUSD");
    QTRY_VERIFY_WITH_TIMEOUT(hasBars(m1), 10000);

    // The trader closes one chart and opens another: the file follows each at once.
    qobject_cast<QMdiSubWindow *>(t.charts()->findChart("GBPUSD")->parentWidget())->close();
    QTRY_COMPARE(t.charts()->charts().size(), 1);
    QTRY_COMPARE(chartsFileLines(50001).size(), 1);
    // Opening a chart rewrites the file at once, so it is checked without waiting.
    t.window->showChartGraph("USDJPY");
    QCOMPARE(chartsFileLines(50001).size(), 2);
    QVERIFY(chartsFileLines(50001).last().startsWith("USDJPY,"));

    // The link drops and the server's clock moves on five minutes before it is back.
    const qint64 before = m1->timeline().times().constLast();
    QSignalSpy loggedIn(t.window->connectionFlow(), &ConnectionFlow::loggedIn);
    // The server drops the link and moves its clock five minutes before the client reconnects,
    // within the 20 s wait.
    QCOMPARE(m_control->post("/control/drop", QJsonObject()).status, 200);
    QVERIFY(m_control->advanceClock(300));
    QVERIFY(loggedIn.wait(20000));
    QStringList symbols;
    for (SymbolChartWidget *chart : t.charts()->charts())
        symbols << chart->symbol();
    QCOMPARE(symbols, QStringList({"EURUSD", "USDJPY"}));
    // Still the same chart object, kept through the reconnect.
    QVERIFY(m1);
    // The minutes missed while the link was down come to the M1 chart, one bar a minute.
    const auto filled = [&m1, before] {
        const QVector<qint64> times = m1->timeline().times();
        // The last bar must be at least five minutes after the old one. From the first bar at or
        // after the old time, each step must be exactly 60 s. For example, 1000 needs 1060, 1120
        // and so on up to 1300 or later.
        if (times.isEmpty() || times.constLast() < before + 300)
            return false;
        const int from = int(std::lower_bound(times.cbegin(), times.cend(), before) - times.cbegin());
        for (int i = from; i + 1 < times.size(); ++i) {
            if (times.at(i + 1) - times.at(i) != 60)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(filled(), 10000);
}

void TestChartWindows::olderHistoryArrivesAtTheOldestBar()
{
    // The second line opens the monthly GBPUSD chart.
    QVERIFY(writeChartsFile(50001, "EURUSD,0,0,0,0,0,60\nGBPUSD,0,0,0,0,0,40000\n"));
    Terminal t;
    login(t, 50001, "Master1");
    SymbolChartWidget *h1 = t.charts()->findChart("EURUSD");
    QTRY_VERIFY_WITH_TIMEOUT(hasBars(h1), 10000);
    // No older-history request is made while the first history loads.
    QVERIFY(!h1->loadsOlderHistory());
    const int held = h1->barSeries().size();
    const qint64 oldest = h1->timeline().times().constFirst();

    // Scrolled to the oldest bar: the bars before it come, and the view keeps its dates.
    h1->xAxis->setRange(-5, 120);
    QVERIFY(h1->loadsOlderHistory());
    // The time shown at the left edge before the older bars arrive. The view must show the same
    // time there afterwards, so it shifts by as many indices as bars were added.
    const double shownFrom = h1->timeline().timeAt(-5);
    QTRY_VERIFY_WITH_TIMEOUT(!h1->loadsOlderHistory(), 10000);
    QVERIFY(h1->barSeries().size() > held);
    // One request brings at most 3000 older bars.
    QVERIFY(h1->barSeries().size() - held <= 3000);
    QVERIFY(h1->timeline().times().constFirst() < oldest);
    QCOMPARE(h1->timeline().timeAt(h1->xAxis->range().lower), shownFrom);
    QVERIFY(!h1->olderHistoryExhausted());

    // Monthly bars from the server's first month on: asking once more finds nothing, and that ends it.
    SymbolChartWidget *mn = t.charts()->findChart("GBPUSD");
    QTRY_VERIFY_WITH_TIMEOUT(hasBars(mn), 10000);
    const int months = mn->barSeries().size();
    mn->xAxis->setRange(-5, 120);
    // For the monthly chart the request finds nothing. That marks the history as exhausted and
    // adds no bars.
    QTRY_VERIFY_WITH_TIMEOUT(mn->olderHistoryExhausted(), 10000);
    QVERIFY(!mn->loadsOlderHistory());
    QCOMPARE(mn->barSeries().size(), months);
    // Once the history is exhausted, scrolling further does not ask again.
    mn->xAxis->setRange(-10, 115);
    QVERIFY(!mn->loadsOlderHistory());
}

void TestChartWindows::suspensionClosesAChartUnderItsOwnWindows_data()
{
    QTest::addColumn<QString>("opened");
    QTest::newRow("object list") << "object list";
    QTest::newRow("colour picker") << "colour picker";
    QTest::newRow("context menu") << "context menu";
}

// A suspension notice closes every chart from a socket event; whatever the chart
// had open must not return into a destroyed chart.
void TestChartWindows::suspensionClosesAChartUnderItsOwnWindows()
{
    QFETCH(QString, opened);
    QVERIFY(writeChartsFile(50001, "EURUSD,0,0,0,0,0,60\n"));
    Terminal t;
    BrokerDirectoryMonitor *monitor = t.window->brokerDirectory();
    // The monitor must be connected to the status socket before login, so the suspension notice
    // can reach it.
    monitor->setStatusUrl(m_server.statusUrl());
    QTRY_VERIFY_WITH_TIMEOUT(monitor->statusSocket()->state() == QAbstractSocket::ConnectedState, 10000);
    login(t, 50001, "Master1");
    QPointer<SymbolChartWidget> chart = t.charts()->charts().value(0);
    QVERIFY(chart);

    // True while the row's window is open over a chart that still exists.
    const auto isOpen = [&]() -> bool {
        if (!chart)
            return false;
        if (opened == "object list") {
            auto *dialog = chart->findChild<ChartObjectListDialog *>();
            return dialog && dialog->isVisible();
        }
        if (opened == "colour picker") {
            auto *dialog = chart->findChild<QColorDialog *>();
            return dialog && dialog->isVisible();
        }
        return chart->contextMenu()->isVisible();
    };
    // Answers the suspension box and records its title.
    ModalAnswerer boxes;
    bool openWhenSuspended = false;
    // Whatever is open runs on the program's own loop, none of its own under the chart.
    const int loopLevel = QThread::currentThread()->loopLevel();
    int loopLevelWhenSuspended = -1;
    // At 300 ms the test records whether the window is open and at which loop level this runs,
    // then suspends the server.
    QTimer::singleShot(300, [&] {
        openWhenSuspended = isOpen();
        loopLevelWhenSuspended = QThread::currentThread()->loopLevel();
        QCOMPARE(m_control->post("/control/suspend", QJsonObject()).status, 200);
    });
    // Opened from an event, as a click opens it.
    QTimer::singleShot(0, chart, [&] {
        if (opened == "object list") {
            chart->triggerMenuAction(chart->contextMenu()->objectListAction());
        } else if (opened == "colour picker") {
            chart->triggerMenuAction(chart->contextMenu()->colourAction(ChartColour::Grid));
        } else {
            const QPoint p(200, 200);
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, p, chart->mapToGlobal(p), Qt::RightButton,
                                  type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(chart, &event);
            }
        }
    });
    // The suspension must destroy the chart and show exactly one box, titled "Server Suspended".
    QTRY_VERIFY_WITH_TIMEOUT(!chart, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 5000);
    QCOMPARE(boxes.titles(), QStringList{"Server Suspended"});
    QVERIFY(openWhenSuspended);
    // The suspension arrived on the test's own loop level, so the opened window ran no loop of its
    // own under the chart.
    QCOMPARE(loopLevelWhenSuspended, loopLevel);
    QVERIFY(t.charts()->charts().isEmpty());
    // Resumed so that later slots can trade again.
    QCOMPARE(m_control->post("/control/resume", QJsonObject()).status, 200);
}

QTEST_MAIN(TestChartWindows)
#include "TestChartWindows.moc"
