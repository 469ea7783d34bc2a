// The main window under mass pushes from a hostile trade server: 100,000 positions in one answer,
// and a burst of 20,000 trade results while four charts are open. Each benchmark runs the path
// the window took before bounding ("unbounded": every record reaches the window, every result
// rebuilds every chart's lines) and the path it takes now ("bounded": the connection's thread
// cuts the answer to the documented limit, results rebuild their symbol's charts once per
// event-loop turn). max_block_ms is the longest the user-interface thread was away from its
// event loop; ui_ms all its time for the push.
//
//   build/bench/bench_hostile_push
#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "chart/SymbolChartWidget.h"
#include "data/PositionDataStore.h"
#include "net/MessageLimits.h"
#include "net/TradeClient.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// Times every event the application hands out, outermost only.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        ++events;
        QElapsedTimer clock;
        clock.start();
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        longestNs = qMax(longestNs, clock.nsecsElapsed());
        return result;
    }

    qint64 longestNs = 0;
    qint64 events = 0;

private:
    int m_depth = 0;
};

const QStringList kSymbols{"EURUSD", "GBPUSD", "USDJPY", "XAUUSD"};

QJsonObject positionsAnswer(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(QJsonObject{{"ticket", 100000 + i},
                                 {"symbol", kSymbols.at(i % kSymbols.size())},
                                 {"type", i % 2 ? "sell" : "buy"},
                                 {"volume", 1000},
                                 {"price", 1.1 + (i % 100) * 0.0001},
                                 {"digits", 5},
                                 {"profit", 1.5},
                                 {"swap", 0.0},
                                 {"time", 1700000000 + i},
                                 {"csize", 100000.0},
                                 {"r_profit", 1.0}});
    return QJsonObject{{"res_code", 4}, {"balance", 10000}, {"margin", 0},
                       {"credit", 0},   {"is_last", 1},     {"array", array}};
}

struct Window
{
    Window()
        : client(std::make_unique<TradeClient>()), window(std::make_unique<Client_Terminal>(client.get()))
    {
        window->resize(1400, 900);
        window->show();
        QApplication::processEvents();
    }
    ~Window()
    {
        window.reset();
        client.reset();
    }
    std::unique_ptr<TradeClient> client;
    std::unique_ptr<Client_Terminal> window;
};

// Hands `work` to the event loop as one event and runs the loop until it has been quiet for three
// rounds of 10 ms; ui_ms holds those 30 ms of quiet.
double runTimed(TimingApplication *app, const std::function<void()> &work, double *uiMs)
{
    app->longestNs = 0;
    QElapsedTimer total;
    total.start();
    QMetaObject::invokeMethod(app, work, Qt::QueuedConnection);
    int quiet = 0;
    while (quiet < 3) {
        const qint64 before = app->events;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        quiet = app->events == before ? quiet + 1 : 0;
        if (quiet > 0)
            QThread::msleep(10);
    }
    *uiMs = total.nsecsElapsed() / 1e6;
    return app->longestNs / 1e6;
}

void BM_PositionPush(benchmark::State &state)
{
    auto *app = static_cast<TimingApplication *>(QCoreApplication::instance());
    const bool bounded = state.range(0) != 0;
    const QJsonObject answer = positionsAnswer(100000);
    Window w;
    double longest = 0, ui = 0, boundMs = 0;
    for (auto _ : state) {
        QJsonObject message = answer;
        if (bounded) {
            QElapsedTimer clock; // on the connection's thread in the program
            clock.start();
            MessageLimits::boundRecords(4, message);
            boundMs = clock.nsecsElapsed() / 1e6;
        }
        longest = qMax(longest, runTimed(
                                    app, [&] { w.window->onPosition(message); }, &ui));
        state.SetIterationTime(ui / 1000.0);
    }
    state.counters["max_block_ms"] = longest;
    state.counters["ui_ms"] = ui;
    state.counters["bound_off_ui_ms"] = boundMs;
    state.counters["positions_held"] = w.window->positionStore()->openPositions().size();
}
BENCHMARK(BM_PositionPush)
    ->ArgName("bounded")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same for pending orders: 100,000 in one answer, cut to 1000 off the interface thread.
void BM_OrderPush(benchmark::State &state)
{
    auto *app = static_cast<TimingApplication *>(QCoreApplication::instance());
    QJsonArray orders;
    for (int i = 0; i < 100000; ++i)
        orders.append(QJsonObject{{"ticket", 500000 + i},
                                  {"symbol", kSymbols.at(i % kSymbols.size())},
                                  {"type", 2 + i % 4},
                                  {"volume", 1000},
                                  {"price", 1.1 + (i % 100) * 0.0001},
                                  {"digits", 5},
                                  {"time", 1700000000 + i}});
    const QJsonObject answer{{"res_code", 6}, {"array", orders}};
    Window w;
    double longest = 0, ui = 0;
    for (auto _ : state) {
        QJsonObject message = answer;
        MessageLimits::boundRecords(6, message);
        longest = qMax(longest, runTimed(
                                    app, [&] { w.window->onOrder(message); }, &ui));
        state.SetIterationTime(ui / 1000.0);
    }
    state.counters["max_block_ms"] = longest;
    state.counters["ui_ms"] = ui;
    state.counters["orders_held"] = w.window->positionStore()->pendingOrders().size();
}
BENCHMARK(BM_OrderPush)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ResultBurst(benchmark::State &state)
{
    auto *app = static_cast<TimingApplication *>(QCoreApplication::instance());
    const bool coalesced = state.range(0) != 0;
    const int results = int(state.range(1));
    Window w;
    ChartWindows *charts = w.window->chartWindows();
    for (const QString &symbol : kSymbols)
        charts->createNewChart(symbol, 60);
    QJsonObject positions = positionsAnswer(4000);
    MessageLimits::boundRecords(4, positions);
    w.window->onPosition(positions);
    QApplication::processEvents();
    const QJsonObject result{{"res_code", 7}, {"status", 10019}, {"msg", "no money"}, {"symbol", "EURUSD"}};
    double longest = 0, ui = 0;
    for (auto _ : state) {
        // One event per result, as the connection delivers them.
        longest = qMax(longest, runTimed(
                                    app,
                                    [&] {
                                        for (int i = 0; i < results; ++i)
                                            QMetaObject::invokeMethod(
                                                charts,
                                                [&] {
                                                    if (coalesced)
                                                        charts->onTradeResponse(result);
                                                    else
                                                        charts->updateTradeLines();
                                                },
                                                Qt::QueuedConnection);
                                    },
                                    &ui));
        state.SetIterationTime(ui / 1000.0);
    }
    state.counters["max_block_ms"] = longest;
    state.counters["ui_ms"] = ui;
    state.counters["results"] = results;
}
BENCHMARK(BM_ResultBurst)
    ->ArgNames({"coalesced", "results"})
    ->Args({0, 2000})
    ->Args({1, 20000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    TimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QTemporaryDir folder; // the log folder
    QDir::setCurrent(folder.path());
    QLocale::setDefault(QLocale::c());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
