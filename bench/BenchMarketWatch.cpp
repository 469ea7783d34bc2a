// CPU time of the user-interface thread of the real main window, shown
// offscreen and logged in to a server that pushes prices:
// - demo_server_21: demo-server's 21 symbols, each pushed 50 times a second
//   (--tick-interval-ms 20 by default), about 1,000 pushes a second;
// - scripted_21 and scripted_200: a scripted peer on its own thread with 21 or
//   200 symbols, each pushed 25 times a second (525 and 5,000 pushes a second).
// - scripted_20_at_50 and scripted_20_at_50_200_positions: 20 symbols, each
//   pushed 50 times a second, without and with 200 open positions over those
//   20 symbols, so the trade panel's share is the difference of the two.
// The figure is ui_cpu_percent: the main thread's CPU time over wall time, in
// percent of one core. A row update should cost the same whatever the number
// of rows, so the scripted cases differ by about the ratio of their pushes.
#include "bench/ScriptedPriceServer.h"
#include "tests/DemoServerProcess.h"

#include "accounts/LoginDialog.h"
#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "app/MainWindowForm.h"
#include "base/Logger.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"
#include "data/PositionDataStore.h"
#include "data/PriceDataBuffer.h"
#include "net/TickSink.h"
#include "net/TradeClient.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Counts the pushes the connection decodes, then hands them to the window's buffer.
class CountingSink : public TickSink
{
public:
    explicit CountingSink(TickSink *next) : m_next(next) {}
    void addTick(const TickData &tick) override
    {
        m_count.fetch_add(1, std::memory_order_relaxed);
        m_next->addTick(tick);
    }
    qint64 count() const { return m_count.load(std::memory_order_relaxed); }

private:
    TickSink *m_next;
    std::atomic<qint64> m_count{0};
};

// Counts the paints of the market watch, to show the figure includes drawing.
class PaintCounter : public QObject
{
public:
    qint64 paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Where the prices come from.
struct Feed
{
    bool scripted = false;
    int symbols = 21;
    int ticksPerSecond = 0; // per symbol; 0: demo-server's interval option
    int positions = 0;      // open positions over the first 20 symbols (scripted only)
};

struct Session
{
    explicit Session(const Feed &f) : feed(f) {}
    Feed feed;
    QTemporaryDir home;
    std::unique_ptr<DemoServerProcess> demoServer;
    std::unique_ptr<ScriptedPriceServer> scriptedServer;
    TradeClient *client = nullptr;
    Client_Terminal *window = nullptr;
    std::unique_ptr<CountingSink> sink;
    PaintCounter paintCounter;
    qint64 ticks = 0;         // accepted by the window
    qint64 profitUpdates = 0; // position rows repriced
};

Session *g_session = nullptr;
int g_intervalMs = 20;

double cpuMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// A real event loop: processEvents with a time limit would spin and measure itself.
void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        runEventLoopFor(50);
    }
    return true;
}

bool writeSavedAccount(const QUrl &url)
{
    const QString config = AccountPaths::configFolder();
    if (!QDir().mkpath(config))
        return false;
    const QJsonObject account{{"account", "50001"}, {"server", url.toString()},     {"server_name", "Demo"},
                              {"name", "Bench"},    {"master_password", "Master1"}, {"status", "online"}};
    QFile file(config + "/ACCOUNTS");
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(QJsonArray{account}).toJson()) > 0;
}

void endSession()
{
    if (!g_session)
        return;
    // The worker stops before the buffer it feeds goes with the window.
    if (g_session->client)
        g_session->client->shutdown();
    delete g_session->window;
    delete g_session->client;
    delete g_session;
    g_session = nullptr;
}

bool startSession(const Feed &feed)
{
    endSession();
    g_session = new Session(feed);
    Session &s = *g_session;
    if (!s.home.isValid())
        return false;
    // Each session its own profile: the account's shown-symbol list must not carry over.
    qputenv("HOME", s.home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (s.home.path() + "/share").toLocal8Bit());
    QUrl url;
    if (feed.scripted) {
        s.scriptedServer = std::make_unique<ScriptedPriceServer>(feed.symbols, feed.ticksPerSecond);
        if (feed.positions > 0)
            s.scriptedServer->setOpenPositions(feed.positions, 20);
        if (!s.scriptedServer->startListening()) {
            std::fprintf(stderr, "bench: the scripted server did not listen\n");
            return false;
        }
        url = s.scriptedServer->url();
    } else {
        s.demoServer = std::make_unique<DemoServerProcess>();
        if (!s.demoServer->start({"--tick-interval-ms", QString::number(g_intervalMs)})) {
            std::fprintf(stderr, "bench: demo-server did not start: %s\n",
                         qPrintable(s.demoServer->errorOutput()));
            return false;
        }
        url = s.demoServer->tradeUrl();
    }
    if (!writeSavedAccount(url))
        return false;
    s.client = new TradeClient;
    s.window = new Client_Terminal(s.client);
    s.sink = std::make_unique<CountingSink>(s.window->tickBuffer());
    s.client->setPriceBuffer(s.sink.get());
    s.window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(url.port()));
    QObject::connect(s.window, &Client_Terminal::symbolPriceChanged, [] { ++g_session->ticks; });
    QObject::connect(s.window->positionStore(), &PositionDataStore::positionProfitChanged,
                     [] { ++g_session->profitUpdates; });
    if (QScreen *screen = QGuiApplication::primaryScreen())
        s.window->setGeometry(screen->availableGeometry());
    s.window->showMaximized();
    QTableWidget *table = s.window->form()->symbolTableWidget;
    table->viewport()->installEventFilter(&s.paintCounter);
    // Logged in, every symbol listed and priced.
    const int rows = feed.symbols;
    QTableWidget *trades = s.window->form()->tradeTableWidget;
    const int positions = feed.positions;
    const bool ready = waitUntil([table, rows] { return table->rowCount() >= rows; }, 20000) &&
                       waitUntil([trades, positions] { return trades->rowCount() >= positions; }, 20000) &&
                       waitUntil([] { return g_session->ticks > 500; }, 20000);
    if (!ready)
        std::fprintf(stderr, "bench: the window did not log in and receive prices\n");
    return ready;
}

void BM_MarketWatchUiThread(benchmark::State &state, Feed feed)
{
    if (!startSession(feed)) {
        state.SkipWithError("the window did not log in and receive prices");
        endSession();
        return;
    }
    const int windowMs = 2000;
    double cpuTotal = 0.0, processCpuTotal = 0.0, wallTotal = 0.0;
    qint64 ticksTotal = 0, pushesTotal = 0, paintsTotal = 0, profitTotal = 0;
    for (auto _ : state) {
        const qint64 ticksBefore = g_session->ticks;
        const qint64 pushesBefore = g_session->sink->count();
        const qint64 paintsBefore = g_session->paintCounter.paints;
        const qint64 profitBefore = g_session->profitUpdates;
        QElapsedTimer wall;
        const double cpuBefore = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double processBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        wall.start();
        runEventLoopFor(windowMs);
        const double cpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
        const double processCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        const double elapsed = double(wall.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000.0);
        cpuTotal += cpu;
        processCpuTotal += processCpu;
        wallTotal += elapsed;
        ticksTotal += g_session->ticks - ticksBefore;
        pushesTotal += g_session->sink->count() - pushesBefore;
        paintsTotal += g_session->paintCounter.paints - paintsBefore;
        profitTotal += g_session->profitUpdates - profitBefore;
    }
    state.counters["ui_cpu_percent"] = benchmark::Counter(100.0 * cpuTotal / wallTotal);
    // Every thread of the process: the connection's worker decodes each push, and in the
    // scripted cases the peer's own thread writes them.
    state.counters["process_cpu_percent"] = benchmark::Counter(100.0 * processCpuTotal / wallTotal);
    state.counters["pushes_per_s"] = benchmark::Counter(1000.0 * double(pushesTotal) / wallTotal);
    state.counters["ticks_shown_per_s"] = benchmark::Counter(1000.0 * double(ticksTotal) / wallTotal);
    state.counters["table_paints_per_s"] = benchmark::Counter(1000.0 * double(paintsTotal) / wallTotal);
    state.counters["rows"] = benchmark::Counter(g_session->window->form()->symbolTableWidget->rowCount());
    state.counters["trade_rows"] =
        benchmark::Counter(g_session->window->form()->tradeTableWidget->rowCount());
    state.counters["position_updates_per_s"] = benchmark::Counter(1000.0 * double(profitTotal) / wallTotal);
    endSession();
}
BENCHMARK_CAPTURE(BM_MarketWatchUiThread, demo_server_21, Feed{false, 21, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_MarketWatchUiThread, scripted_21, Feed{true, 21, 25})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_MarketWatchUiThread, scripted_200, Feed{true, 200, 25})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_MarketWatchUiThread, scripted_20_at_50, Feed{true, 20, 50, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_MarketWatchUiThread, scripted_20_at_50_200_positions, Feed{true, 20, 50, 200})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The same window with four H1 chart windows tiled beside the market watch,
// every symbol still pushing: first with no chart open, then with four.
double uiCpuPercent(int windows, int windowMs, PaintCounter *paints, const QList<SymbolChartWidget *> &charts)
{
    for (SymbolChartWidget *chart : charts)
        chart->installEventFilter(paints);
    double cpu = 0.0, wall = 0.0;
    for (int i = 0; i < windows; ++i) {
        QElapsedTimer timer;
        const double before = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        timer.start();
        runEventLoopFor(windowMs);
        cpu += cpuMs(CLOCK_THREAD_CPUTIME_ID) - before;
        wall += double(timer.nsecsElapsed()) / 1e6;
    }
    for (SymbolChartWidget *chart : charts)
        chart->removeEventFilter(paints);
    return 100.0 * cpu / wall;
}

void BM_MarketWatchUiThreadFourCharts(benchmark::State &state)
{
    if (!startSession(Feed{false, 21, 0})) {
        state.SkipWithError("the window did not log in and receive prices");
        endSession();
        return;
    }
    // The offscreen screen is 800 x 600; the charts get the room of a 1920 x 1080 desktop.
    g_session->window->showNormal();
    g_session->window->setGeometry(0, 0, 1920, 1080);
    ChartWindows *charts = g_session->window->chartWindows();
    const QStringList symbols = g_session->window->symbolStore()->shownSymbols();
    const int windowMs = 2000;
    double withoutCharts = 0.0, withCharts = 0.0;
    PaintCounter chartPaints;
    for (auto _ : state) {
        charts->closeAll();
        waitUntil([charts] { return charts->charts().isEmpty(); }, 5000);
        runEventLoopFor(200);
        withoutCharts = uiCpuPercent(2, windowMs, &chartPaints, {});

        for (int i = 0; i < 4 && i < symbols.size(); ++i)
            charts->createNewChart(symbols.at(i), 60);
        charts->tile();
        const bool plotted = waitUntil(
            [charts] {
                for (SymbolChartWidget *chart : charts->charts()) {
                    if (chart->barSeries().size() == 0)
                        return false;
                }
                return charts->charts().size() == 4;
            },
            20000);
        if (!plotted) {
            state.SkipWithError("the charts did not receive their history");
            endSession();
            return;
        }
        runEventLoopFor(500);
        chartPaints.paints = 0;
        withCharts = uiCpuPercent(5, windowMs, &chartPaints, charts->charts());
        state.SetIterationTime(5 * windowMs / 1000.0);
    }
    state.counters["ui_cpu_percent_no_chart"] = benchmark::Counter(withoutCharts);
    state.counters["ui_cpu_percent_4_charts"] = benchmark::Counter(withCharts);
    // Every chart repaint, whole plot or newest bar alone.
    state.counters["chart_paints_per_s"] =
        benchmark::Counter(double(chartPaints.paints) / (5 * windowMs / 1000.0));
    const QSize size = charts->charts().isEmpty() ? QSize() : charts->charts().first()->size();
    state.counters["chart_width"] = benchmark::Counter(size.width());
    state.counters["chart_height"] = benchmark::Counter(size.height());
    endSession();
}
BENCHMARK(BM_MarketWatchUiThreadFourCharts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    QFont font = QApplication::font();
    font.setPointSize(10);
    QApplication::setFont(font);
    const int intervalArg = app.arguments().indexOf("--tick-interval-ms");
    if (intervalArg > 0 && intervalArg + 1 < app.arguments().size())
        g_intervalMs = app.arguments().at(intervalArg + 1).toInt();
    // The log folder, for every session.
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    endSession();
    logger()->finish();
    return 0;
}
