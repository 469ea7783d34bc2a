// The workspace on a 100,000-bar H1 chart offscreen:
//   apply_template: a template with six indicators applied to a chart showing
//                   none (the six computed over every bar), then taken off again
//                   outside the timing.
//   save_picture:   the chart at 1920 x 1080 grabbed, captioned and written as PNG.
#include "chart/ChartManager.h"
#include "chart/ChartPicture.h"
#include "chart/ChartTemplate.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/IndicatorCatalog.h"

#include <QApplication>
#include <QJsonArray>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    build();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete g_fixture;
    return 0;
}
