// The workspace on a 100,000-bar H1 chart offscreen:
//   apply_template: a template with six indicators applied to a chart showing
//                   none (the six computed over every bar), then taken off again
//                   outside the timing.
//   save_picture:   the chart at 1920 x 1080 grabbed, captioned and written as PNG.
//   switch_profile: the real main window at 1920 x 1080 switching from a profile
//                   of one chart to one of eight H1 charts whose 5,000 bars each
//                   the chart manager holds (as after the cache loaded):
//                   frames_ms until the eight frames are laid out and painted,
//                   the timed figure until each chart plotted its bars; switch_ms
//                   the switch before the event loop turns, resizes and replots
//                   what each chart had of them meanwhile.
#include "accounts/LoginDialog.h"
#include "app/ChartProfiles.h"
#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "app/MainWindowForm.h"
#include "app/SessionAccount.h"
#include "chart/ChartManager.h"
#include "chart/ChartPicture.h"
#include "chart/ChartTemplate.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/IndicatorCatalog.h"
#include "data/SymbolDataStorage.h"
#include "net/TradeClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr int barCount = 100000;

QVector<CandleStick> history()
{
    QVector<CandleStick> bars;
    bars.reserve(barCount);
    double price = 1.1;
    quint32 state = 20251213;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 24) - 0.5;
    };
    for (int i = 0; i < barCount; ++i) {
        const double open = price;
        price = qMax(0.5, price + 0.002 * next());
        bars.append(CandleStick(1400000000 / 3600 * 3600 + qint64(i) * 3600, open, qMax(open, price) + 0.0004,
                                qMin(open, price) - 0.0004, price));
    }
    return bars;
}

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<ChartManager> manager;
    std::unique_ptr<SymbolChartWidget> chart;
};

Fixture *g_fixture = nullptr;

void build()
{
    g_fixture = new Fixture;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_fixture->dir.path());
    g_fixture->manager = std::make_unique<ChartManager>(nullptr);
    g_fixture->chart =
        std::make_unique<SymbolChartWidget>(g_fixture->manager.get(), QStringLiteral("EURUSD"), 60);
    g_fixture->chart->resize(1920, 1080);
    g_fixture->chart->setCandleStickData(history());
    g_fixture->chart->show();
    QCoreApplication::processEvents();
}

void BM_ApplyTemplateWithSixIndicators(benchmark::State &state)
{
    SymbolChartWidget *chart = g_fixture->chart.get();
    QJsonObject withSix = ChartTemplate::capture(chart);
    const QJsonObject without = withSix;
    QJsonArray six;
    for (int i = 0; i < 6; ++i)
        six.append(IndicatorCatalog::all().at(i).menuText);
    withSix.insert(QStringLiteral("indicators"), six);
    withSix.insert(QStringLiteral("style"), 0);
    for (auto _ : state) {
        ChartTemplate::apply(chart, withSix);
        state.PauseTiming();
        ChartTemplate::apply(chart, without);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyTemplateWithSixIndicators)->Unit(benchmark::kMillisecond);

void BM_SavePicture1920x1080(benchmark::State &state)
{
    SymbolChartWidget *chart = g_fixture->chart.get();
    chart->xAxis->setRange(barCount - 200, barCount);
    chart->replot();
    const QString file = g_fixture->dir.filePath(QStringLiteral("chart.png"));
    for (auto _ : state) {
        const QImage image = ChartPicture::grab(chart, QStringLiteral("EURUSD, H1, 2025.12.13 22:00"));
        benchmark::DoNotOptimize(ChartPicture::save(image, file));
    }
    state.counters["width"] = chart->grab().width();
}
BENCHMARK(BM_SavePicture1920x1080)->Unit(benchmark::kMillisecond);

// Counts the charts' resizes and replots while a profile opens, each chart from its first event on.
class ChartWork : public QObject
{
public:
    int resizes = 0;
    int replots = 0;
    bool counting = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *chart = counting ? qobject_cast<SymbolChartWidget *>(watched) : nullptr;
        if (!chart)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Resize)
            ++resizes;
        if (!m_seen.contains(chart)) {
            m_seen.insert(chart);
            connect(chart, &QCustomPlot::afterReplot, this, [this] {
                if (counting)
                    ++replots;
            });
            connect(chart, &QObject::destroyed, this, [this](QObject *gone) { m_seen.remove(gone); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSet<QObject *> m_seen;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void BM_SwitchToProfileOfEightCharts(benchmark::State &state)
{
    const QStringList symbols{"EURUSD", "GBPUSD", "USDJPY", "XAUUSD", "AUDUSD", "USDCAD", "USDCHF", "NZDUSD"};
    constexpr int cachedBars = 5000;
    TradeClient client;
    Client_Terminal window(&client);
    window.resize(1920, 1080);
    window.show();
    QCoreApplication::processEvents();
    window.loginBox()->hide();

    QJsonArray list;
    for (const QString &symbol : symbols)
        list.append(QJsonObject{{"symbol", symbol}, {"digits", 5}});
    window.symbolStore()->onSymbolList(QJsonObject{{"res_code", 8}, {"array", list}});
    const QVector<CandleStick> bars = history().mid(barCount - cachedBars);
    for (const QString &symbol : symbols) {
        QJsonArray array;
        for (const CandleStick &c : bars)
            array.append(QJsonObject{{"datetime", c.timestamp},
                                     {"open", c.open},
                                     {"high", c.high},
                                     {"low", c.low},
                                     {"close", c.close}});
        window.charts()->updateChartHistoryFromServer(
            QJsonObject{{"symbol", symbol}, {"interval", 60}, {"array", array}});
    }

    QMdiArea *area = window.form()->graphArea;
    ChartWindows *windows = window.chartWindows();
    ChartProfiles::Parts parts;
    parts.window = &window;
    parts.area = area;
    parts.chartWindows = windows;
    parts.symbols = window.symbolStore();
    parts.account = [] {
        SessionAccount account;
        account.login = 7001;
        account.server = QStringLiteral("127.0.0.1:9001");
        return account;
    };
    ChartProfiles profiles(parts);
    for (const QString &symbol : symbols)
        windows->createNewChart(symbol, 60);
    windows->tile();
    if (!profiles.saveAs(QStringLiteral("eight"))) {
        state.SkipWithError("cannot save the profile");
        return;
    }
    for (QMdiSubWindow *sub : area->subWindowList())
        delete sub;
    windows->createNewChart(QStringLiteral("EURUSD"), 60);
    profiles.saveAs(QStringLiteral("one"));
    QCoreApplication::processEvents();

    ChartWork work;
    qApp->installEventFilter(&work);
    double framesMs = 0;
    double worstFramesMs = 0;
    double framesCpuMs = 0;
    double switchMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = threadCpuMs();
        work.counting = true;
        profiles.switchTo(QStringLiteral("eight"));
        switchMs += clock.nsecsElapsed() / 1e6;
        // One round of the event loop lays out and paints the new frames.
        QCoreApplication::processEvents();
        const double frames = clock.nsecsElapsed() / 1e6;
        framesCpuMs += threadCpuMs() - cpuBefore;
        bool plotted = false;
        while (!plotted && clock.elapsed() < 5000) {
            plotted = windows->charts().size() == symbols.size();
            for (SymbolChartWidget *chart : windows->charts())
                plotted = plotted && chart->barSeries().size() == cachedBars && chart->isVisible();
            if (!plotted)
                QCoreApplication::processEvents();
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        framesMs += frames;
        worstFramesMs = qMax(worstFramesMs, frames);
        if (!plotted)
            state.SkipWithError("the charts did not plot their bars");

        work.counting = false;
        state.PauseTiming();
        profiles.switchTo(QStringLiteral("one"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&work);
    state.counters["frames_ms"] = framesMs / qMax<double>(1, state.iterations());
    state.counters["worst_frames_ms"] = worstFramesMs;
    // The program's own share, apart from what other processes take of a busy machine.
    state.counters["frames_cpu_ms"] = framesCpuMs / qMax<double>(1, state.iterations());
    state.counters["switch_ms"] = switchMs / qMax<double>(1, state.iterations());
    // Per chart and switch: each resize and replot of a window-sized plot costs its paint buffers.
    const double opened = double(symbols.size()) * qMax<double>(1, state.iterations());
    state.counters["resizes"] = work.resizes / opened;
    state.counters["replots"] = work.replots / opened;
    for (QMdiSubWindow *sub : area->subWindowList())
        delete sub;
}
BENCHMARK(BM_SwitchToProfileOfEightCharts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Profiles and settings go to a folder of the run's own, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    build();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete g_fixture;
    return 0;
}
