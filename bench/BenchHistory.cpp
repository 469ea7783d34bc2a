// The history tab under a large answer: 50,000 deals (and 5,000 closed
// positions and orders) read and put into the three tables of a shown
// window and its balance curve, including the paints that follow. This is the time the
// user-interface thread is busy with one answer.
#include "app/TableSetup.h"
#include "history/HistoryFormat.h"
#include "history/HistoryPanel.h"
#include "history/StatementFigures.h"
#include "history/StatementReport.h"
#include "history/TradeHistory.h"
#include "history/TradeHistoryReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <ctime>
#include <memory>

namespace {

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QJsonObject largeAnswer(int deals, int positions, int orders)
{
    QJsonArray dealArray, positionArray, orderArray;
    const QStringList comments{"", "TP", "SL", "", "SO", "manual"};
    for (int i = 0; i < deals; ++i)
        dealArray.append(QJsonObject{{"ticket", 100000 + i},
                                     {"type", i % 50 == 0 ? 2 : i % 2},
                                     {"symbol", i % 3 ? "EURUSD" : "USDJPY"},
                                     {"comment", comments.at(i % comments.size())},
                                     {"time", 1700000000 + i * 60},
                                     {"order", 200000 + i},
                                     {"digits", i % 3 ? 5 : 3},
                                     {"volume", 1000 + i % 9000},
                                     {"price", 1.08 + (i % 100) * 0.0001},
                                     {"profit", (i % 200) - 100.5},
                                     {"swap", -0.1},
                                     {"fee", 0},
                                     {"commission", -0.7}});
    for (int i = 0; i < positions; ++i)
        positionArray.append(QJsonObject{{"ticket", 300000 + i},
                                         {"symbol", "GBPUSD"},
                                         {"type", i % 2 ? "buy" : "sell"},
                                         {"time", 1700000000 + i * 60},
                                         {"time_c", 1700000600 + i * 60},
                                         {"digits", 5},
                                         {"volume", 2000},
                                         {"price_o", 1.25},
                                         {"price_c", 1.2512},
                                         {"profit", 12.0},
                                         {"swap", 0},
                                         {"commission", -1.4},
                                         {"sl", 1.24},
                                         {"tp", 0}});
    for (int i = 0; i < orders; ++i)
        orderArray.append(QJsonObject{{"ticket", 400000 + i},
                                      {"symbol", "EURUSD"},
                                      {"type", i % 8},
                                      {"time", 1700000000 + i * 60},
                                      {"volume", 1000},
                                      {"price", 1.08},
                                      {"s_price", 0},
                                      {"state", i % 7},
                                      {"sl", 0},
                                      {"tp", 0},
                                      {"digits", 5}});
    return QJsonObject{
        {"res_code", 5}, {"deals", dealArray}, {"positions", positionArray}, {"orders", orderArray}};
}

struct Tab
{
    Tab()
    {
        auto *column = new QVBoxLayout(&widget);
        curve = new QCustomPlot(&widget);
        curve->setFixedHeight(120);
        column->addWidget(curve);
        auto *layout = new QHBoxLayout;
        column->addLayout(layout);
        for (QTableWidget **table : {&positions, &orders, &deals}) {
            *table = new QTableWidget(&widget);
            layout->addWidget(*table);
        }
        setupWindowTable(positions, HistoryFormat::positionHeaders());
        setupWindowTable(orders, HistoryFormat::orderHeaders());
        setupWindowTable(deals, HistoryFormat::dealHeaders());
        HistoryPanel::Parts parts;
        parts.window = &widget;
        parts.positionTable = positions;
        parts.orderTable = orders;
        parts.dealTable = deals;
        parts.curvePlot = curve;
        panel = std::make_unique<HistoryPanel>(parts);
        panel->historySwitch(2); // the deals table is the one painted
        widget.resize(1280, 420);
        widget.show();
        QApplication::processEvents();
    }

    QWidget widget;
    QTableWidget *positions = nullptr;
    QTableWidget *orders = nullptr;
    QTableWidget *deals = nullptr;
    QCustomPlot *curve = nullptr;
    std::unique_ptr<HistoryPanel> panel;
};

void BM_ReadAnswer(benchmark::State &state)
{
    const QJsonObject answer = largeAnswer(int(state.range(0)), 5000, 5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(TradeHistoryReader::fromJson(answer));
}
BENCHMARK(BM_ReadAnswer)->Arg(50000)->Unit(benchmark::kMillisecond);

// Times every event the application hands out, outermost only: the longest
// is the longest stretch the user-interface thread was away from its event
// loop, which is what the user feels as a freeze.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuBefore = threadCpuNs();
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 cpu = threadCpuNs() - cpuBefore;
        if (cpu > longestCpuNs) {
            longestCpuNs = cpu;
            longestWhat = QStringLiteral("%1 event %2")
                              .arg(QString::fromLatin1(receiver->metaObject()->className()))
                              .arg(int(event->type()));
        }
        longestNs = qMax(longestNs, clock.nsecsElapsed());
        return result;
    }

    qint64 longestNs = 0;
    qint64 longestCpuNs = 0; // the same without the time other processes took the core
    QString longestWhat;     // the receiver and event of the longest, in CPU time

private:
    int m_depth = 0;
};

// historyTableLoad until the tables hold the whole answer, with the paints
// between. Time is the whole load; max_block_ms the longest the event loop
// waited, be it historyTableLoad itself or one slice of the fill or a paint
// after it; max_block_cpu_ms the same in this thread's CPU time, which other
// processes on a busy machine do not inflate.
void BM_LoadTables(benchmark::State &state)
{
    auto *app = static_cast<TimingApplication *>(QCoreApplication::instance());
    const QJsonObject answer = largeAnswer(int(state.range(0)), 5000, 5000);
    Tab tab;
    double maxBlockMs = 0.0;
    double callMs = 0.0;
    double maxBlockCpuMs = 0.0;
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        const qint64 cpuBefore = threadCpuNs();
        tab.panel->historyTableLoad(answer);
        const qint64 call = total.nsecsElapsed();
        const qint64 callCpu = threadCpuNs() - cpuBefore;
        app->longestNs = 0;
        app->longestCpuNs = 0;
        QEventLoop loop;
        QObject::connect(tab.panel.get(), &HistoryPanel::historyLoaded, &loop, &QEventLoop::quit);
        if (!tab.panel->isLoaded())
            loop.exec();
        tab.deals->viewport()->repaint();
        // The curve is drawn in turns of its own after the tables.
        bool plotted = false;
        const QMetaObject::Connection drawn =
            QObject::connect(tab.curve, &QCustomPlot::afterReplot, [&plotted] { plotted = true; });
        while (!plotted)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(drawn);
        QApplication::processEvents();
        state.SetIterationTime(double(total.nsecsElapsed()) / 1e9);
        callMs = qMax(callMs, double(call) / 1e6);
        maxBlockMs = qMax(maxBlockMs, double(qMax(call, app->longestNs)) / 1e6);
        if (app->longestCpuNs > callCpu && double(app->longestCpuNs) / 1e6 > maxBlockCpuMs)
            state.SetLabel(app->longestWhat.toStdString());
        maxBlockCpuMs = qMax(maxBlockCpuMs, double(qMax(callCpu, app->longestCpuNs)) / 1e6);
    }
    state.counters["max_block_ms"] = benchmark::Counter(maxBlockMs);
    state.counters["max_block_cpu_ms"] = benchmark::Counter(maxBlockCpuMs);
    state.counters["load_call_ms"] = benchmark::Counter(callMs);
    state.counters["deal_rows"] = benchmark::Counter(tab.deals->rowCount());
    state.counters["curve_points"] = benchmark::Counter(tab.curve->graph(0)->dataCount());
}
BENCHMARK(BM_LoadTables)
    ->Arg(1000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The statement of the same history.
void BM_WriteStatement(benchmark::State &state)
{
    StatementInput input;
    input.history = TradeHistoryReader::fromJson(largeAnswer(0, int(state.range(0)), 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(StatementReport::html(input));
}
BENCHMARK(BM_WriteStatement)->Arg(5000)->Unit(benchmark::kMillisecond);

// The statement of a history of many deals: its results and its balance curve.
void BM_StatementOfDeals(benchmark::State &state)
{
    StatementInput input;
    input.history = TradeHistoryReader::fromJson(largeAnswer(int(state.range(0)), 5000, 5000));
    for (auto _ : state)
        benchmark::DoNotOptimize(StatementReport::html(input));
}
BENCHMARK(BM_StatementOfDeals)->Arg(50000)->Unit(benchmark::kMillisecond);

// The balance curve alone, from the records to the drawing's points.
void BM_BalanceCurve(benchmark::State &state)
{
    const TradeHistory history = TradeHistoryReader::fromJson(largeAnswer(int(state.range(0)), 0, 0));
    for (auto _ : state) {
        const StatementFigures figures = StatementFigures::compute(history);
        benchmark::DoNotOptimize(StatementFigures::curvePoints(figures.balanceCurve, 0, 900, 220));
    }
}
BENCHMARK(BM_BalanceCurve)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    TimingApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
