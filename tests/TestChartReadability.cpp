// A chart stays readable however small its window and whatever its colours:
// time labels keep apart, panes leave the prices half the height, and texts
// keep their contrast on the background.
#include "TemporaryProfile.h"

#include "chart/AxisTag.h"
#include "chart/ChartColour.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartIndicators.h"
#include "chart/PaneHeights.h"
#include "chart/SymbolChartWidget.h"
#include "chart/TradeLevels.h"
#include "chart/indicators/IndicatorCatalog.h"

#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// 2024-05-06 00:00:00 UTC.
constexpr qint64 start = 1714953600;

// Builds n candles spaced period minutes apart from start, so bar i opens at start + i * period *
// 60 seconds (bar 3 of an H1 chart at start + 10800). Opens and closes follow two phase-shifted
// sine waves around 1.08, giving a mix of rising and falling bodies, and each high and low lies
// 0.0004 beyond its body.
QVector<CandleStick> bars(int n, int period)
{
    QVector<CandleStick> result;
    for (int i = 0; i < n; ++i) {
        const double open = 1.08 + 0.002 * std::sin(i * 0.3);
        const double close = 1.08 + 0.002 * std::sin(i * 0.3 + 0.25);
        result.append(CandleStick(start + qint64(i) * period * 60, open, qMax(open, close) + 0.0004,
                                  qMin(open, close) - 0.0004, close));
    }
    return result;
}

// Creates a top-level chart with no parent, sizes it, loads the bars and shows it, so axis ticks
// and pane layout are computed for a real widget of that size; the unique_ptr deletes it when the
// test returns.
std::unique_ptr<SymbolChartWidget> makeChart(int period, int count, QSize size)
{
    auto chart = std::make_unique<SymbolChartWidget>(nullptr, QStringLiteral("EURUSD"), period);
    chart->resize(size);
    chart->setCandleStickData(bars(count, period));
    chart->show();
    return chart;
}

// Margins and caps settle over a layout pass, as they do on screen.
void settle(SymbolChartWidget *chart)
{
    chart->replot();
    chart->replot();
}

QColor styleSheetColour(const QString &sheet)
{
    // Finds the first "color: #" value of six or eight hex digits in a style sheet; with no match
    // it returns a default-constructed, invalid QColor.
    const QRegularExpressionMatch match = QRegularExpression("color: (#[0-9a-fA-F]{6,8})").match(sheet);
    return match.hasMatch() ? QColor(match.captured(1)) : QColor();
}

} // namespace

// Each check with a _data slot runs once per row of its table; every widget is made and shown
// inside the temporary profile set up once in initTestCase.
class TestChartReadability : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void timeLabelsKeepApart_data();
    void timeLabelsKeepApart();
    void paneLimit_data();
    void paneLimit();
    void pricesKeepHalfTheHeight_data();
    void pricesKeepHalfTheHeight();
    void textsContrastWithTheBackground_data();
    void textsContrastWithTheBackground();

private:
    // Temporary home folder: initTestCase points user-scope QSettings and the working directory
    // into it.
    TemporaryProfile m_profile;
};

void TestChartReadability::initTestCase()
{
    // Nothing is redirected unless the temporary folder exists.
    QVERIFY(m_profile.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    QDir::setCurrent(m_profile.home());
    // The C locale keeps number and date formats, and so the width of every time label, the same
    // on every machine.
    QLocale::setDefault(QLocale::c());
}

void TestChartReadability::timeLabelsKeepApart_data()
{
    // Columns: chart period in minutes, chart width in pixels, and how many of the newest bars the
    // view shows; the loops give 4 x 5 x 3 = 60 rows.
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("shown");
    // Four charts tiled in a 1280 x 800 window are about 300 pixels wide; a column of six, 200.
    for (int period : {1, 60, 1440, 43200}) {
        for (int width : {140, 200, 300, 640, 1900}) {
            for (int shown : {3, 40, 300}) {
                QTest::addRow("period %d, %d px, %d bars", period, width, shown) << period << width << shown;
            }
        }
    }
}

void TestChartReadability::timeLabelsKeepApart()
{
    QFETCH(int, period);
    QFETCH(int, width);
    QFETCH(int, shown);
    const int count = 400;
    auto chart = makeChart(period, count, QSize(width, 300));
    // The view covers the last shown bars of the 400 loaded: with shown = 40 it spans keys 360 to
    // 400.
    chart->xAxis->setRange(count - shown, count);
    settle(chart.get());

    // Ticks and labels are read after settle, as the axis holds them for drawing; every tick must
    // have a label string, though it may be empty.
    const QVector<double> ticks = chart->xAxis->tickVector();
    const QVector<QString> labels = chart->xAxis->tickVectorLabels();
    QCOMPARE(labels.size(), ticks.size());
    const QFontMetrics metrics(chart->xAxis->tickLabelFont());
    const QCPRange range = chart->xAxis->range();
    // Starts far to the left so the first drawn label always passes the gap check.
    double previousRight = -1e9;
    int drawn = 0;
    QStringList seen;
    for (int i = 0; i < ticks.size(); ++i) {
        // A tick outside the range or with an empty label draws nothing, so it is neither checked
        // nor allowed to move previousRight.
        if (!range.contains(ticks.at(i)) || labels.at(i).isEmpty())
            continue;
        const double centre = chart->xAxis->coordToPixel(ticks.at(i));
        const double half = metrics.horizontalAdvance(labels.at(i)) / 2.0;
        // A label is centred on its tick and must start at least 2 px right of where the previous
        // one ended: after a label ending at 100 px, a 40 px label centred at 121 starts at 101
        // and fails.
        QVERIFY2(
            centre - half >= previousRight + 2,
            qPrintable(QString("'%1' at %2 runs into the label before it").arg(labels.at(i)).arg(centre)));
        // Two drawn labels with the same text fail even when they do not overlap.
        QVERIFY2(!seen.contains(labels.at(i)), qPrintable(labels.at(i) + " written twice"));
        seen << labels.at(i);
        previousRight = centre + half;
        ++drawn;
    }
    // At least one label must be drawn in every row, even at 140 px wide or with only 3 bars in
    // view.
    QVERIFY(drawn >= 1);
}

void TestChartReadability::paneLimit_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("margins");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    // The rows match (height / 2 - margins) / count, rounded down and held at 0: for three panes
    // 1000 / 2 = 500, less 40 is 460, and a third of that is 153. With 401 px the integer half,
    // 200, goes to the panes, so the prices keep 201.
    QTest::newRow("one pane, tall chart") << 1000 << 40 << 1 << 460;
    QTest::newRow("three share the half") << 1000 << 40 << 3 << 153;
    QTest::newRow("odd height: prices keep the larger half") << 401 << 0 << 1 << 200;
    QTest::newRow("margins bigger than the half") << 60 << 40 << 2 << 0;
    QTest::newRow("no pane") << 600 << 40 << 0 << 0;
    QTest::newRow("no height") << 0 << 40 << 2 << 0;
}

void TestChartReadability::paneLimit()
{
    QFETCH(int, height);
    QFETCH(int, margins);
    QFETCH(int, count);
    // QTEST compares the result with the row's limit column.
    QTEST(PaneHeights::limit(height, margins, count), "limit");
}

void TestChartReadability::pricesKeepHalfTheHeight_data()
{
    // Heights down to 180 px and up to six panes: 20 rows.
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("panes");
    for (int height : {180, 260, 360, 700, 1000}) {
        for (int panes : {1, 2, 4, 6})
            QTest::addRow("%d px, %d panes", height, panes) << height << panes;
    }
}

void TestChartReadability::pricesKeepHalfTheHeight()
{
    QFETCH(int, height);
    QFETCH(int, panes);
    auto chart = makeChart(60, 300, QSize(500, height));
    // The first panes catalog entries that draw in their own pane are taken, in catalog order; the
    // QCOMPARE below fails if the catalog has fewer of them.
    QList<IndicatorId> ids;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        if (info.ownPane && ids.size() < panes)
            ids.append(info.id);
    }
    QCOMPARE(ids.size(), panes);
    for (IndicatorId id : ids)
        chart->indicators()->toggle(id);
    settle(chart.get());

    // The price area's inner rect must keep half the widget height, rounded down: at least 90 of
    // 180 px.
    const int prices = chart->axisRect()->rect().height();
    QVERIFY2(prices >= height / 2, qPrintable(QString("prices %1 of %2").arg(prices).arg(height)));
    int panesTotal = 0;
    for (IndicatorId id : ids) {
        QCPAxisRect *pane = chart->indicators()->pane(id);
        QVERIFY(pane && pane->visible());
        // Pane heights are summed over their outer rects, margins included, so the whole stack is
        // held to the other half, at most 90 of 180 px, and each pane must stay within 2 px of the
        // first one's height.
        panesTotal += pane->outerRect().height();
        // Every pane keeps some room, and the stack shares it evenly.
        QVERIFY(qAbs(pane->outerRect().height() -
                     chart->indicators()->pane(ids.first())->outerRect().height()) <= 2);
    }
    QVERIFY(panesTotal <= height - height / 2);
    // A tall chart does not squeeze its panes below their own height.
    if (height >= 700 && panes <= 2) {
        // Here the inner rect, without the pane's margins, is checked.
        for (IndicatorId id : ids)
            QVERIFY(chart->indicators()->pane(id)->rect().height() >= 30);
    }
    for (IndicatorId id : ids)
        chart->indicators()->toggle(id);
}

void TestChartReadability::textsContrastWithTheBackground_data()
{
    // Rows include pairs with no contrast at all (white on white) or very little, beside the two
    // presets; every text must still reach the ratio below.
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("axis");
    QTest::newRow("white, white axis") << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("white, yellow axis") << QColor(Qt::white) << QColor(Qt::yellow);
    QTest::newRow("black, navy axis") << QColor(Qt::black) << QColor(0, 0, 128);
    QTest::newRow("mid grey, grey axis") << QColor(128, 128, 128) << QColor(150, 150, 150);
    QTest::newRow("light preset") << ChartColour::lightPreset().at(ChartColour::Background)
                                  << ChartColour::lightPreset().at(ChartColour::Axis);
    QTest::newRow("dark preset") << ChartColour::darkPreset().at(ChartColour::Background)
                                 << ChartColour::darkPreset().at(ChartColour::Axis);
}

void TestChartReadability::textsContrastWithTheBackground()
{
    QFETCH(QColor, background);
    QFETCH(QColor, axis);
    auto chart = makeChart(60, 200, QSize(800, 500));
    chart->setAxisColour(axis);
    chart->setBackgroundColour(background);
    // 4.5:1 is the WCAG contrast level for normal-size text.
    auto readable = [&background](const QColor &colour) {
        return ChartColour::contrastRatio(colour, background) >= 4.5;
    };

    // Labels of the axes, of a pane and of the chart itself.
    QVERIFY(readable(chart->xAxis->tickLabelColor()));
    QVERIFY(readable(chart->yAxis2->tickLabelColor()));
    // The info label's colour can only be read from its style sheet.
    QVERIFY(readable(styleSheetColour(chart->infoLabel()->styleSheet())));
    // Takes the first catalog indicator with its own pane; the QVERIFY fails when there is none.
    const IndicatorInfo *paned = nullptr;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        if (info.ownPane && !paned)
            paned = &info;
    }
    QVERIFY(paned);
    chart->indicators()->toggle(paned->id);
    // The pane's right axis carries its tick labels.
    QVERIFY(readable(chart->indicators()->pane(paned->id)->axis(QCPAxis::atRight)->tickLabelColor()));
    chart->indicators()->toggle(paned->id);

    // The bid tag on rising and falling ticks.
    TickData tick;
    tick.symbol = "EURUSD";
    // Bars 0 to 199 cover the first 200 hours, so a tick 5 s past start + 200 hours falls in a new
    // hour; the three bids then go up and down from there.
    tick.timestamp = start + 200 * 3600 + 5;
    tick.digits = 5;
    for (double bid : {1.0900, 1.0700, 1.0750}) {
        tick.bid = bid;
        tick.ask = bid + 0.0001;
        chart->onTick(tick);
        // The arrow is checked against the chart background, the label's text against the label's
        // own fill colour.
        QVERIFY(readable(chart->priceTag()->arrow()->pen().color()));
        const QCPItemText *label = chart->priceTag()->label();
        QVERIFY(ChartColour::contrastRatio(label->color(), label->brush().color()) >= 4.5);
    }

    // Position lines and the levels' labels of positions and their stops.
    Position buy;
    buy.ticket = 5;
    buy.symbol = "EURUSD";
    buy.type = "buy";
    buy.price = 1.0800;
    buy.volume = 0.1;
    buy.sl = 1.0700;
    buy.tp = 1.0900;
    // The sell position copies the buy's price, stop and take-profit; only ticket and type differ.
    Position sell = buy;
    sell.ticket = 6;
    sell.type = "sell";
    chart->setTradePositions({buy, sell});
    QCOMPARE(chart->tradeLines().count(), 2);
    for (int i = 0; i < chart->tradeLines().count(); ++i)
        QVERIFY(readable(chart->tradeLines().label(i)->color()));
    TradeLevels *levels = chart->tradeLevels();
    // Two positions with a stop and a take-profit each give at least four levels.
    QVERIFY(levels->count() >= 4);
    for (int i = 0; i < levels->count(); ++i) {
        const QCPItemText *label = levels->label(i);
        QVERIFY2(ChartColour::contrastRatio(label->color(), label->brush().color()) >= 4.5,
                 qPrintable(label->text()));
    }
    // Position lines drawn before a background change follow it.
    chart->setBackgroundColour(background == QColor(Qt::white) ? QColor(Qt::black) : QColor(Qt::white));
    // The background was just switched: white becomes black and any other colour white, so it
    // always differs from the row's own.
    const QColor now = chart->chartColours().at(ChartColour::Background);
    for (int i = 0; i < chart->tradeLines().count(); ++i)
        QVERIFY(ChartColour::contrastRatio(chart->tradeLines().label(i)->color(), now) >= 4.5);
    QVERIFY(ChartColour::contrastRatio(chart->xAxis->tickLabelColor(), now) >= 4.5);
}

// QTEST_MAIN runs with a full application object, which the shown widgets need.
QTEST_MAIN(TestChartReadability)
#include "TestChartReadability.moc"
