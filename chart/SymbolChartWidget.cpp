#include "chart/SymbolChartWidget.h"

#include "chart/AxisTag.h"
#include "chart/CandlePlottable.h"
#include "chart/CandleSeries.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartIndicators.h"
#include "chart/ChartManager.h"
#include "chart/ChartObjectListDialog.h"
#include "chart/ChartView.h"
#include "chart/ChartWorkspaceMenu.h"
#include "chart/HeikinAshi.h"
#include "chart/IndicatorPane.h"
#include "chart/MyDateTimeTicker.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/PaneHeights.h"
#include "chart/Timeframe.h"
#include "chart/TradeLevels.h"
#include "data/AccountPaths.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTimeZone>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int redrawIntervalMs = 50;

QString labelStyle(const QColor &colour)
{
    return QStringLiteral("QLabel { color: %1; font-size: 12px}").arg(ChartColour::styleName(colour));
}

bool isUsableBar(const CandleStick &bar)
{
    return std::isfinite(bar.open) && std::isfinite(bar.high) && std::isfinite(bar.low) &&
           std::isfinite(bar.close) && bar.high >= bar.low;
}

} // namespace

SymbolChartWidget::SymbolChartWidget(ChartManager *manager, const QString &symbol, int period,
                                     QWidget *parent)
    : QCustomPlot(parent), m_manager(manager), m_symbol(symbol), m_period(period),
      m_tradeLines(xAxis, yAxis2), m_colours(ChartColour::startValues())
{
    if (m_period < 1) {
        qWarning().noquote() << "Chart" << symbol << "asked for period" << period << "- showing M1";
        m_period = Timeframe::M1;
    }
    QPixmap icon(1, 1);
    icon.fill(Qt::transparent);
    setWindowIcon(QIcon(icon));

    m_drawing = std::make_unique<ChartDrawingTools>(this);
    setWindowTitle(QStringLiteral("%1, %2").arg(m_symbol, Timeframe::label(m_period)));

    m_redrawTimer = new QTimer(this);
    connect(m_redrawTimer, &QTimer::timeout, this, &SymbolChartWidget::onDrawTimer);
    m_redrawTimer->setInterval(redrawIntervalMs);
    m_redrawTimer->start();

    setupPlot();
    setupLabels();

    m_contextMenu = new ChartContextMenu(this);
    m_contextMenu->checkPeriod(m_period);
    connect(m_contextMenu, &QMenu::triggered, this, &SymbolChartWidget::triggerMenuAction);
    // Restored before the first bars arrive, so they are computed once, with the panes in place.
    m_indicators = new ChartIndicators(this, m_contextMenu);
    m_indicators->restoreVisibility();
    m_tradeLevels = new TradeLevels(this);
    retranslateUi();

    if (m_manager) {
        connect(m_manager.data(), &ChartManager::readyChartHistory, this,
                &SymbolChartWidget::onReadyChartHistory, Qt::QueuedConnection);
        connect(m_manager.data(), &ChartManager::historyAnswered, this, &SymbolChartWidget::onHistoryAnswered,
                Qt::QueuedConnection);
        loadChart();
    }

    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeDragAxes(xAxis, nullptr);
    axisRect()->setRangeZoom(Qt::Horizontal);
    axisRect()->setRangeZoomAxes(xAxis, nullptr);
    // The context menu opens on a right click that did not drag (a right drag zooms the prices).
    setContextMenuPolicy(Qt::PreventContextMenu);
    new ChartWorkspaceMenu(this);
}

SymbolChartWidget::~SymbolChartWidget()
{
    if (m_manager)
        saveChartState();
}

void SymbolChartWidget::setupPlot()
{
    // No legend: a hidden one still measures the text of every plottable's
    // entry at each replot, which cost a drag a fifth of its time.
    setAutoAddPlottableToLegend(false);
    legend->clearItems();
    legend->setVisible(false);
    // Ticks only mark the plot dirty; a replot then leaves the repaint to update().
    setPlottingHint(QCP::phImmediateRefresh, false);
    // The plot fills every pixel itself: nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plotLayout()->setFillOrder(QCPLayoutGrid::foRowsFirst, false);
    plotLayout()->setRowSpacing(0);
    plotLayout()->setColumnSpacing(0);

    const QFont tickFont = xAxis->tickLabelFont();
    axisRect()->setAutoMargins(QCP::msLeft | QCP::msTop | QCP::msBottom);
    axisRect()->setMargins(
        QMargins(0, 0, QFontMetrics(tickFont).horizontalAdvance(QStringLiteral("000000000")), 0));

    QFont small = tickFont;
    small.setPointSize(8);
    xAxis->setTickLabelFont(small);
    yAxis2->setTickLabelFont(small);
    yAxis2->setVisible(true);
    yAxis2->setTicks(true);
    yAxis2->setTickLabels(true);
    yAxis2->setSubTicks(false);
    yAxis2->grid()->setVisible(true);
    xAxis->grid()->setVisible(true);
    yAxis->setVisible(false);
    yAxis->grid()->setVisible(false);

    m_ticker = QSharedPointer<MyDateTimeTicker>::create();
    m_ticker->setLabelLocale(m_dateLocale);
    setupTicker();
    xAxis->setTicker(m_ticker);
    xAxis->setTickLabelRotation(0);
    xAxis->setTickLabelPadding(4);

    m_candles = new CandlePlottable(xAxis, yAxis2);
    m_candles->setName(QStringLiteral("Candlestick"));
    m_candles->setChartStyle(QCPFinancial::csCandlestick);
    m_candles->setWidth(0.6);
    m_candles->setTwoColored(true);
    m_candles->setSkipsNewest(true);
    m_liveCandle = new QCPFinancial(xAxis, yAxis2);
    m_liveCandle->setLayer(QStringLiteral("overlay"));
    m_liveCandle->setChartStyle(QCPFinancial::csCandlestick);
    m_liveCandle->setWidth(0.6);
    m_liveCandle->setTwoColored(true);

    m_priceTag = new AxisTag(yAxis2);
    m_priceTag->setTagPen(QPen(Qt::white));
    // Shown from the first tick on; until then it would point at price 0.
    m_priceTag->label()->setVisible(false);
    m_priceTag->arrow()->setVisible(false);

    m_loadingText = new QCPItemText(this);
    m_loadingText->position->setType(QCPItemPosition::ptAxisRectRatio);
    m_loadingText->position->setCoords(0.5, 0.5);
    m_loadingText->setPositionAlignment(Qt::AlignCenter);
    QFont loadingFont = font();
    loadingFont.setPointSize(12);
    m_loadingText->setFont(loadingFont);
    m_loadingText->setVisible(false);
    m_olderText = new QCPItemText(this);
    m_olderText->position->setType(QCPItemPosition::ptAxisRectRatio);
    m_olderText->position->setCoords(0.01, 0.5);
    m_olderText->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_olderText->setFont(loadingFont);
    m_olderText->setVisible(false);

    for (int i = 0; i < ChartColour::Count; ++i)
        applyColour(ChartColour::Index(i));

    connect(xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &SymbolChartWidget::rescaleYAxis);
    // A replot draws everything: what waited for the redraw timer, or for the drawing
    // after a resize, is in it.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        m_replotPending = false;
        m_liveReplotPending = false;
        m_resizeDrawPending = false;
    });
    // Margins and the pane stack settle in a layout pass: each replot checks the panes' caps.
    connect(this, &QCustomPlot::beforeReplot, this, &SymbolChartWidget::fitPaneHeights);
    connect(this, &QCustomPlot::afterLayout, this, &SymbolChartWidget::fitPaneTicks);
}

void SymbolChartWidget::setupLabels()
{
    const QString timeframe = Timeframe::label(m_period);
    m_infoLabel = new QLabel(this);
    m_infoLabel->move(0, 0);
    m_actionLabel = new QLabel(this);
    m_actionLabel->setGeometry(10, 50, 110, 15);
    for (QLabel *label : {m_infoLabel, m_actionLabel}) {
        label->setTextFormat(Qt::PlainText); // the symbol is the server's text
        label->setStyleSheet(labelStyle(readable(m_colours.at(ChartColour::Axis))));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    showInfo(timeframe);

    m_oneClickPanel = new OneClickTradingButtons(m_symbol, this);
    m_oneClickPanel->setGeometry(10, 40, 240, 55);
    m_oneClickPanel->setVolume(0.1);
    m_oneClickPanel->hide();
    connect(m_oneClickPanel, &OneClickTradingButtons::buyButtonClicked, this,
            [this](const QString &symbol, double volume) { onOneClick(true, symbol, volume); });
    connect(m_oneClickPanel, &OneClickTradingButtons::sellButtonClicked, this,
            [this](const QString &symbol, double volume) { onOneClick(false, symbol, volume); });
}

// History ---------------------------------------------------------------------

bool SymbolChartWidget::belongsToManagerAccount() const
{
    return m_manager && m_manager->login() == m_login && m_manager->server() == m_server;
}

void SymbolChartWidget::loadChart()
{
    if (!m_manager) {
        qWarning("Chart manager is null.");
        return;
    }
    m_login = m_manager->login();
    m_server = m_manager->server();
    restoreViewOptions();
    // An answer lost with the link is asked for again by the next look at the oldest bar.
    m_olderRequested = false;
    setOlderText(false);
    const QVector<CandleStick> held = m_manager->chartHistory(m_symbol, m_period);
    if (held.isEmpty()) {
        const qint64 from =
            Timeframe::isMonthly(m_period)
                ? 0
                : qMax<qint64>(0, QDateTime::currentSecsSinceEpoch() - qint64(m_period) * 120000);
        m_manager->requestChartHistory(m_symbol, m_period, from, -1);
        m_historyRequested = true;
        // Bars of the timeframe left behind must not stand in for this one's.
        if (m_series.size() > 0)
            setCandleStickData({});
        setLoadingText(true);
    } else {
        if (held.constLast().timestamp > 0)
            m_manager->requestChartHistory(m_symbol, m_period, held.constLast().timestamp, -1);
        setCandleStickData(held);
    }
    applyChartColours();
}

void SymbolChartWidget::onReadyChartHistory(const QString &symbol, int period)
{
    if (symbol != m_symbol || period != m_period || !m_manager)
        return;
    setCandleStickData(m_manager->chartHistory(m_symbol, m_period));
}

void SymbolChartWidget::setCandleStickData(const QVector<CandleStick> &data)
{
    // The view passes through other ranges while the bars change; only where it ends counts.
    m_settingBars = true;
    const auto settled = qScopeGuard([this] {
        m_settingBars = false;
        if (m_series.size() > 0)
            requestOlderAtTheOldest(xAxis->range());
    });
    // The manager hands over sorted bars; anything else is sorted here, and bars
    // that cannot be drawn are left out.
    const CandleSeries sorted(data);
    QVector<CandleStick> bars;
    bars.reserve(sorted.size());
    int skipped = 0;
    for (const CandleStick &bar : sorted.candles()) {
        if (isUsableBar(bar))
            bars.append(bar);
        else
            ++skipped;
    }
    if (skipped > 0)
        qWarning().noquote() << "Chart" << m_symbol << Timeframe::label(m_period) << "skipped" << skipped
                             << "bad bars (high below low or not a number)";

    const int n = bars.size();
    // Where the view stood: at the newest bars it follows them, elsewhere it
    // keeps its dates.
    const bool hadBars = m_series.size() > 0 && m_timelinePeriod == m_period;
    const QCPRange view = xAxis->range();
    const bool follow = !hadBars || (m_autoScroll && ChartView::showsNewest(view, m_forming.index()));
    const BarTimeline shownBefore = m_timeline;
    QVector<qint64> times;
    times.reserve(n);
    for (const CandleStick &bar : qAsConst(bars))
        times.append(bar.timestamp);
    placeDrawingsOn(BarTimeline(std::move(times), m_period));
    m_series.clear();
    m_series.reserve(n);
    m_ticker = QSharedPointer<MyDateTimeTicker>::create();
    m_ticker->setLabelLocale(m_dateLocale);
    setupTicker();
    for (int i = 0; i < n; ++i) {
        const CandleStick &bar = bars.at(i);
        m_series.append(i, bar.open, bar.high, bar.low, bar.close);
        m_ticker->appendTime(double(bar.timestamp));
    }
    m_forming = FormingBar();
    if (n > 0)
        m_forming.reset(n - 1, bars.constLast());
    xAxis->setTicker(m_ticker);
    xAxis->setTickLabelRotation(0);
    xAxis->setTickLabelPadding(4);
    fitTimeLabels();
    plotBars();

    m_indicators->clear();
    updateIndicators();
    if (n > 0) {
        setLoadingText(false);
        if (!hadBars) {
            setViewRange(
                ChartView::rangeAtNewest(ChartView::newestBars, n - 1, rightMargin(ChartView::newestBars)));
        } else if (follow) {
            setViewRange(ChartView::rangeAtNewest(view.size(), n - 1, rightMargin(view.size())));
        } else {
            setViewRange(QCPRange(m_timeline.keyAt(shownBefore.timeAt(view.lower)),
                                  m_timeline.keyAt(shownBefore.timeAt(view.upper))));
        }
        // Saved drawings come back with their timeframe's first bars, which
        // place them; until then a save keeps what the file holds.
        if (m_manager && !m_drawing->isRestored(m_period))
            m_drawing->restoreObjects(m_manager->chartObjects(m_symbol, m_period));
        if (m_manager && !m_drawing->isRestored(ChartDrawingTools::allTimeframes))
            m_drawing->restoreObjects(m_manager->chartObjects(m_symbol, ChartManager::allTimeframes),
                                      ChartDrawingTools::allTimeframes);
    }
    markDirty(true);
}

double SymbolChartWidget::rightMargin(double width) const
{
    return m_chartShift ? ChartView::shiftMargin(width) : 0.0;
}

void SymbolChartWidget::setAutoScroll(bool on)
{
    m_autoScroll = on;
    m_contextMenu->autoScrollAction()->setChecked(on);
    // Switched on, it goes to the newest bars at once.
    if (on && m_series.size() > 0) {
        const double width = xAxis->range().size();
        setViewRange(ChartView::rangeAtNewest(width, m_forming.index(), rightMargin(width)));
    }
    saveViewOptions();
    emit viewOptionsChanged();
}

void SymbolChartWidget::setChartShift(bool on)
{
    const bool atNewest = m_series.size() > 0 && ChartView::showsNewest(xAxis->range(), m_forming.index());
    m_chartShift = on;
    m_contextMenu->chartShiftAction()->setChecked(on);
    if (atNewest) {
        const double width = xAxis->range().size();
        setViewRange(ChartView::rangeAtNewest(width, m_forming.index(), rightMargin(width)));
    }
    saveViewOptions();
    emit viewOptionsChanged();
}

QString SymbolChartWidget::viewOptionsKey() const
{
    return QStringLiteral("ChartView/%1_%2/").arg(m_symbol).arg(m_period);
}

void SymbolChartWidget::saveViewOptions() const
{
    QSettings settings(AccountPaths::organisationName(), AccountPaths::applicationName());
    // Only a change is written: the file is synced to disk on each write, and a template
    // or profile mostly sets what the chart has.
    const auto keep = [&settings](const QString &key, bool on) {
        if (!settings.contains(key) || settings.value(key).toBool() != on)
            settings.setValue(key, on);
    };
    keep(viewOptionsKey() + QLatin1String("autoScroll"), m_autoScroll);
    keep(viewOptionsKey() + QLatin1String("chartShift"), m_chartShift);
}

void SymbolChartWidget::restoreViewOptions()
{
    const QSettings settings(AccountPaths::organisationName(), AccountPaths::applicationName());
    m_autoScroll = settings.value(viewOptionsKey() + QLatin1String("autoScroll"), true).toBool();
    m_chartShift = settings.value(viewOptionsKey() + QLatin1String("chartShift"), false).toBool();
    m_contextMenu->autoScrollAction()->setChecked(m_autoScroll);
    m_contextMenu->chartShiftAction()->setChecked(m_chartShift);
    emit viewOptionsChanged();
}

void SymbolChartWidget::setupTicker()
{
    // Times as the server keeps them, like every other time of the terminal;
    // days and longer bars name their year.
    m_ticker->setTimeZone(m_manager ? m_manager->serverZone() : QTimeZone::utc());
    if (Timeframe::isMonthly(m_period))
        m_ticker->setFormat(QStringLiteral("MMM yyyy"));
    else if (m_period >= 1440)
        m_ticker->setFormat(QStringLiteral("dd MMM yyyy"));
    else
        m_ticker->setFormat(QStringLiteral("dd MMM HH:mm"));
}

QString SymbolChartWidget::barTimeText(double key) const
{
    if (m_timeline.isEmpty() || !std::isfinite(key))
        return QString();
    const QTimeZone zone = m_manager ? m_manager->serverZone() : QTimeZone::utc();
    const QDateTime time = QDateTime::fromSecsSinceEpoch(qint64(std::llround(m_timeline.timeAt(key))), zone);
    return m_dateLocale.toString(time, m_ticker->format());
}

void SymbolChartWidget::placeDrawingsOn(const BarTimeline &next)
{
    // Drawings of every timeframe sit on the bars shown last, whichever timeframe's.
    m_drawing->placeAllOn(m_timeline, next);
    // The bars the timeframe's drawings were placed on: the ones shown, or
    // those held when the chart last left the timeframe.
    const bool shownAreTheirs = m_timelinePeriod == m_period && !m_timeline.isEmpty();
    const BarTimeline placedOn = shownAreTheirs ? m_timeline : m_leftTimelines.value(m_period);
    if (next.isEmpty()) {
        if (shownAreTheirs)
            m_leftTimelines.insert(m_period, m_timeline);
    } else {
        if (!placedOn.isEmpty() && placedOn.times() != next.times()) {
            m_drawing->moveKeys(m_period,
                                [&placedOn, &next](double key) { return next.keyAt(placedOn.timeAt(key)); });
        }
        m_leftTimelines.remove(m_period);
    }
    m_timeline = next;
    m_timelinePeriod = m_period;
}

// Live ticks ------------------------------------------------------------------

void SymbolChartWidget::onTick(const TickData &tick)
{
    if (tick.symbol.isEmpty() || tick.timestamp <= 0 || !m_oneClickPanel)
        return;
    // Another symbol's prices would corrupt the bars.
    if (tick.symbol != m_symbol)
        return;
    const int digits = qBound(0, tick.digits, 12);
    if (digits != m_digits) {
        m_digits = digits;
        m_drawing->refreshTagTexts();
    }
    m_oneClickPanel->setBuyPrice(tick.ask, m_digits);
    m_oneClickPanel->setSellPrice(tick.bid, m_digits);
    m_oneClickPanel->setVolumeMinimum(tick.min_vol);
    m_oneClickPanel->setVolumeMaximum(tick.max_vol);
    m_oneClickPanel->setVolumeStep(tick.step_vol);

    const double bid = tick.bid;
    if (m_series.size() == 0 || !std::isfinite(bid))
        return;
    const bool follow = m_autoScroll && ChartView::showsNewest(xAxis->range(), m_forming.index());
    const FormingBar::Outcome outcome = m_forming.apply(tick.timestamp, bid, m_period);
    if (outcome == FormingBar::Ignored)
        return;
    bool instancesMoved = false;

    if (outcome == FormingBar::Started) {
        const CandleStick &done = m_forming.completed();
        if (m_manager)
            m_manager->appendCandleStick(m_symbol, m_period, done.timestamp, done.open, done.high, done.low,
                                         done.close);
        // The series keeps each bar's first tick until the bar closes: give it its final prices.
        m_series.setLast(done.open, done.high, done.low, done.close);
        const double key = double(m_forming.index());
        const QSharedPointer<QCPFinancialDataContainer> data = m_candles->data();
        const auto closed = data->end() - 1;
        *closed = styledBar(closed->key, done.open, done.high, done.low, done.close,
                            data->size() > 1 ? &*(closed - 1) : nullptr);
        const QCPFinancialData previous = *closed;
        data->add(styledBar(key, bid, bid, bid, bid, &previous));
        m_series.append(key, bid, bid, bid, bid);
        updateIndicators();
        m_ticker->appendTime(m_forming.time());
        m_timeline.append(qint64(m_forming.time()));
        if (follow) {
            const QCPRange view = xAxis->range();
            setViewRange(ChartView::rangeFollowingNewBar(view, m_forming.index(), rightMargin(view.size())));
        }
    } else {
        const QSharedPointer<QCPFinancialDataContainer> data = m_candles->data();
        const auto last = data->end() - 1;
        *last = styledBar(last->key, m_forming.open(), m_forming.high(), m_forming.low(), m_forming.close(),
                          data->size() > 1 ? &*(last - 1) : nullptr);
        instancesMoved = m_indicators->updateFormingBar();
    }
    syncLiveCandle();

    m_priceTag->setTagPen(QPen(readable(m_forming.tagFalling(outcome) ? Qt::red : Qt::green)));
    m_priceTag->moveTo(bid);
    m_priceTag->setTagText(QString::number(bid, 'f', m_digits));
    m_priceTag->label()->setVisible(true);
    m_priceTag->arrow()->setVisible(true);

    const double margin = 5 * std::pow(10.0, -m_digits);
    const QCPRange before = yAxis2->range();
    QCPRange prices = before;
    // A scale the trader stretched stays, even with the bid off it.
    if (!m_manualPrices && prices.upper < bid)
        prices.upper = bid + margin;
    if (!m_manualPrices && prices.lower > bid)
        prices.lower = bid - margin;
    yAxis2->setRange(prices);

    // Within the same bar and the same price range only the live layer changed.
    markDirty(!(outcome == FormingBar::Extended && prices == before));
    if (instancesMoved)
        markDirty(true);
}

void SymbolChartWidget::markDirty(bool everything)
{
    // A release that went elsewhere (a box took the mouse) must not stop the
    // chart's redraws for good.
    if (m_pressHeld && QGuiApplication::mouseButtons() == Qt::NoButton)
        endLostPress(mapFromGlobal(QCursor::pos()));
    if (everything)
        m_replotPending = true;
    else
        m_liveReplotPending = true;
    // The timer runs only while there is something to draw: idle charts cost no wake-ups.
    if (!m_redrawTimer->isActive() && !m_pressHeld)
        m_redrawTimer->start();
}

void SymbolChartWidget::syncLiveCandle()
{
    const QSharedPointer<QCPFinancialDataContainer> data = m_candles->data();
    if (data->isEmpty()) {
        m_liveCandle->data()->clear();
        return;
    }
    m_liveCandle->data()->set(QVector<QCPFinancialData>{*(data->constEnd() - 1)}, true);
}

QCPFinancialData SymbolChartWidget::styledBar(double key, double open, double high, double low, double close,
                                              const QCPFinancialData *previous) const
{
    if (m_style != 2)
        return QCPFinancialData(key, open, high, low, close);
    HeikinAshiBar before;
    if (previous) {
        before.open = previous->open;
        before.close = previous->close;
    }
    const HeikinAshiBar bar = heikinAshi(previous ? &before : nullptr, open, high, low, close);
    return QCPFinancialData(key, bar.open, bar.high, bar.low, bar.close);
}

void SymbolChartWidget::plotBars()
{
    const int n = m_series.size();
    QVector<QCPFinancialData> plotted;
    plotted.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The series holds the forming bar's first tick only; the live prices are in m_forming.
        const bool forming = i == n - 1 && m_forming.index() == i;
        plotted.append(styledBar(m_series.keys.at(i), forming ? m_forming.open() : m_series.opens.at(i),
                                 forming ? m_forming.high() : m_series.highs.at(i),
                                 forming ? m_forming.low() : m_series.lows.at(i),
                                 forming ? m_forming.close() : m_series.closes.at(i),
                                 i > 0 ? &plotted.constLast() : nullptr));
    }
    m_candles->data()->set(plotted, true);
    syncLiveCandle();
}

void SymbolChartWidget::onDrawTimer()
{
    // A hidden chart keeps its changes until it is shown again.
    if (!replotPending() || !isVisible()) {
        m_redrawTimer->stop();
        return;
    }
    if (m_replotPending) {
        replot(rpRefreshHint);
    } else if (m_liveReplotPending) {
        replotLayer(layer(QStringLiteral("overlay")));
    }
    m_replotPending = false;
    m_liveReplotPending = false;
}

void SymbolChartWidget::startRedrawTimer()
{
    m_pressHeld = false;
    m_redrawTimer->start();
}

void SymbolChartWidget::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
    // The plot would draw itself whole on every resize: a window laid out several times
    // before it shows, or each window of a profile, drew its buffers as often. Mapping
    // coordinates needs the layout now; the drawing is one replot, when the event loop
    // turns, together with any other asked for by then.
    setViewport(rect());
    fitTimeLabels();
    updateLayout();
    m_resizeDrawPending = true;
    replot(rpQueuedReplot);
}

void SymbolChartWidget::paintEvent(QPaintEvent *event)
{
    // Painted before the event loop turned (a grab, an expose): not with buffers of the
    // old size or not drawn at all.
    if (m_resizeDrawPending || hasInvalidatedPaintBuffers())
        replot(rpQueuedRefresh);
    QCustomPlot::paintEvent(event);
}

void SymbolChartWidget::replotLayer(QCPLayer *layer)
{
    // A layer of buffers to be drawn anew replots the whole plot there and then.
    if (m_resizeDrawPending || hasInvalidatedPaintBuffers())
        replot(rpQueuedReplot);
    else if (layer)
        layer->replot();
}

void SymbolChartWidget::fitTimeLabels()
{
    // As many labels as fit side by side with a gap, measured in the axis
    // language: month names run from "May" to "Eylül" or "ديسمبر".
    const QFontMetrics metrics(xAxis->tickLabelFont());
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = qMax(widest, metrics.horizontalAdvance(m_dateLocale.toString(
                                  QDateTime(QDate(2024, month, 28), QTime(23, 58)), m_ticker->format())));
    const int room = width() - axisRect()->margins().right();
    m_ticker->setTickCount(qBound(1, room / (widest + metrics.height()), 5));
}

void SymbolChartWidget::fitPaneTicks()
{
    // A short pane gets fewer value labels: five of them overlapped in a pane 40 pixels high.
    // The ticks of this pass are made already; a changed count shows in the next one.
    bool changed = false;
    for (const Pane &pane : qAsConst(m_panes)) {
        if (!pane.rect || !pane.rect->visible())
            continue;
        QCPAxis *right = pane.rect->axis(QCPAxis::atRight);
        const int label = QFontMetrics(right->tickLabelFont()).height();
        const int count = qBound(1, pane.rect->height() / (2 * label), IndicatorPane::tickCount);
        // Rounded to a readable step, one wanted label may come out as three.
        const auto strategy = count == 1 ? QCPAxisTicker::tssMeetTickCount : QCPAxisTicker::tssReadability;
        if (right->ticker()->tickCount() != count || right->ticker()->tickStepStrategy() != strategy) {
            right->ticker()->setTickCount(count);
            right->ticker()->setTickStepStrategy(strategy);
            changed = true;
        }
    }
    if (changed)
        replot(rpQueuedReplot);
}

void SymbolChartWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        markDirty(true);
    }
    QCustomPlot::changeEvent(event);
}

void SymbolChartWidget::retranslateUi()
{
    // Plot items know nothing of languages: each is written again from what it stands for.
    m_loadingText->setText(tr("Loading history…"));
    m_olderText->setText(tr("Loading history…"));
    // The catalogue names the locale of the axis dates (month names, digits 0-9).
    m_dateLocale =
        QLocale(tr("en_US", "locale of the dates on the time axis: tr_TR in Turkish, ar_LY in Arabic"));
    m_ticker->setLabelLocale(m_dateLocale);
    fitTimeLabels();
    markDirty(true);
    showInfo(Timeframe::label(m_period));
    showActionText();
    if (m_indicators)
        m_indicators->retranslate();
    m_tradeLines.retranslate();
    m_drawing->retranslate();
}

void SymbolChartWidget::showInfo(const QString &timeframe)
{
    m_infoLabel->setText(tr("Chart: %1 Time Frame: %2").arg(m_symbol, timeframe));
    m_infoLabel->adjustSize();
}

void SymbolChartWidget::showActionText()
{
    switch (m_actionKind) {
    case ChartContextMenu::Indicator:
        m_actionLabel->setText(IndicatorCatalog::displayText(m_actionKey));
        break;
    case ChartContextMenu::Timeframe:
        m_actionLabel->setText(m_actionKey);
        break;
    default:
        return;
    }
    // Wider for a long name, never narrower than it always was.
    m_actionLabel->resize(qMax(110, m_actionLabel->sizeHint().width()), m_actionLabel->height());
}

void SymbolChartWidget::showEvent(QShowEvent *event)
{
    QCustomPlot::showEvent(event);
    if (replotPending())
        markDirty(true);
}

// Ranges ------------------------------------------------------------------------

void SymbolChartWidget::setViewRange(const QCPRange &range)
{
    xAxis->setRange(range);
    for (const Pane &pane : qAsConst(m_panes)) {
        if (pane.rect)
            pane.rect->axis(QCPAxis::atBottom)->setRange(range);
    }
}

void SymbolChartWidget::rescaleYAxis(const QCPRange &new_range)
{
    // Moving the panes' time axes below signals back here: the first call fits everything.
    if (m_fittingView)
        return;
    const QScopedValueRollback<bool> fitting(m_fittingView, true);
    if (m_series.size() > 0 && !m_manualPrices) {
        double low = m_forming.low();
        double high = m_forming.high();
        const QSharedPointer<QCPFinancialDataContainer> data = m_candles->data();
        const auto end = data->findEnd(new_range.upper, false);
        for (auto it = data->findBegin(new_range.lower, false); it != end; ++it) {
            if (it->low < low)
                low = it->low;
            if (it->high > high)
                high = it->high;
        }
        if (high > low)
            yAxis2->setRange(low, high);
    }
    for (const Pane &pane : qAsConst(m_panes))
        fitPane(pane, new_range);
    setViewRange(new_range);
    m_tradeLines.respan(new_range);
    if (!m_settingBars)
        requestOlderAtTheOldest(new_range);
    replot(rpQueuedReplot);
}

void SymbolChartWidget::requestOlderAtTheOldest(const QCPRange &view)
{
    if (!m_manager || m_timeline.isEmpty() || m_timelinePeriod != m_period || m_olderRequested ||
        m_olderExhausted || view.lower > 0.5)
        return;
    const qint64 oldest = m_timeline.times().constFirst();
    if (oldest <= 1) {
        m_olderExhausted = true;
        return;
    }
    // One answer holds at most the server's 3000 newest bars of the range asked.
    const qint64 barSeconds = Timeframe::isMonthly(m_period) ? qint64(31) * 86400 : qint64(m_period) * 60;
    m_olderBefore = oldest;
    m_olderRequested = true;
    m_manager->requestChartHistory(m_symbol, m_period, qMax<qint64>(0, oldest - 3000 * barSeconds),
                                   oldest - 1);
    setOlderText(true);
}

void SymbolChartWidget::onHistoryAnswered(const QString &symbol, int period, int count)
{
    if (symbol != m_symbol || period != m_period || !m_olderRequested)
        return;
    const bool older = !m_timeline.isEmpty() && m_timeline.times().constFirst() < m_olderBefore;
    if (count > 0 && !older)
        return; // another request's answer
    m_olderRequested = false;
    // Nothing before the oldest bar: no more asking.
    m_olderExhausted = !older;
    setOlderText(false);
}

void SymbolChartWidget::setOlderText(bool shown)
{
    if (m_olderText->visible() == shown)
        return;
    m_olderText->setVisible(shown);
    markDirty(true);
}

void SymbolChartWidget::fitPane(const Pane &pane, const QCPRange &range)
{
    // A hidden pane is fitted when it is shown again.
    if (!pane.rect || !pane.rect->visible())
        return;
    QList<QCPAbstractPlottable *> plottables;
    for (const auto &p : pane.fitTo) {
        if (p)
            plottables.append(p.data());
    }
    if (plottables.isEmpty())
        plottables = pane.rect->plottables();
    bool found = false;
    QCPRange values;
    for (QCPAbstractPlottable *plottable : plottables) {
        bool foundHere = false;
        const QCPRange r = plottable->getValueRange(foundHere, QCP::sdBoth, range);
        if (!foundHere)
            continue;
        values = found ? QCPRange(qMin(values.lower, r.lower), qMax(values.upper, r.upper)) : r;
        found = true;
    }
    // An oscillator's levels (RSI's 30 and 70) stay in sight when the line keeps between them.
    if (found) {
        for (int i = 0; i < itemCount(); ++i) {
            const QCPAbstractItem *item = this->item(i);
            if (item->clipAxisRect() != pane.rect || !item->property(paneLevelProperty).toBool())
                continue;
            const double level = item->positions().constFirst()->coords().y();
            values = QCPRange(qMin(values.lower, level), qMax(values.upper, level));
        }
    }
    if (found && values.size() > 0)
        pane.rect->axis(QCPAxis::atRight)->setRange(values);
}

void SymbolChartWidget::registerPane(QCPAxisRect *pane, const QList<QCPAbstractPlottable *> &fitTo)
{
    if (!pane)
        return;
    Pane entry;
    entry.rect = pane;
    entry.minimum = pane->minimumSize().height();
    entry.maximum = pane->maximumSize().height();
    for (QCPAbstractPlottable *p : fitTo)
        entry.fitTo.append(p);
    m_panes.append(entry);
    connect(pane->axis(QCPAxis::atBottom), qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &SymbolChartWidget::rescaleYAxis);
    QCPAxis *right = pane->axis(QCPAxis::atRight);
    if (right) {
        right->setTickLabelColor(readable(m_colours.at(ChartColour::Axis)));
        right->setBasePen(QPen(m_colours.at(ChartColour::Axis)));
    }
}

void SymbolChartWidget::setPaneShown(QCPAxisRect *pane, bool shown)
{
    if (!pane)
        return;
    QCPLayoutGrid *layout = plotLayout();
    const bool inLayout = layout->elements(false).contains(pane);
    if (shown && !inLayout) {
        layout->addElement(layout->rowCount(), 0, pane);
    } else if (!shown && inLayout) {
        layout->take(pane);
        layout->simplify();
    }
    pane->setVisible(shown);
    if (shown) {
        for (const Pane &entry : qAsConst(m_panes)) {
            if (entry.rect == pane)
                fitPane(entry, xAxis->range());
        }
    }
    // The prices keep the main share however many panes stack under them:
    // three quarters beside one pane, two thirds beside several (the time
    // labels and margins come out of the prices' share).
    const int paneCount = layout->rowCount() - 1;
    layout->setRowStretchFactor(0, qMax(3.0, 2.0 * paneCount));
    for (int row = 1; row < layout->rowCount(); ++row)
        layout->setRowStretchFactor(row, 1.0);
}

void SymbolChartWidget::fitPaneHeights()
{
    QCPLayoutGrid *layout = plotLayout();
    QList<const Pane *> shown;
    for (const Pane &pane : qAsConst(m_panes)) {
        if (pane.rect && pane.rect->visible() && pane.rect->layout() == layout)
            shown.append(&pane);
    }
    if (shown.isEmpty())
        return;
    const QMargins margins = axisRect()->margins();
    const int limit = PaneHeights::limit(height(), margins.top() + margins.bottom(), shown.size());
    for (const Pane *pane : qAsConst(shown)) {
        // The sizes bound the inner rect; the limit is for the whole pane.
        const QMargins own = pane->rect->margins();
        const int room = qMax(0, limit - own.top() - own.bottom());
        const int minimum = qMin(pane->minimum, room);
        const int maximum = qMin(pane->maximum, room);
        if (pane->rect->minimumSize().height() != minimum)
            pane->rect->setMinimumSize(pane->rect->minimumSize().width(), minimum);
        if (pane->rect->maximumSize().height() != maximum)
            pane->rect->setMaximumSize(pane->rect->maximumSize().width(), maximum);
    }
}

QList<QCPAxisRect *> SymbolChartWidget::panes() const
{
    QList<QCPAxisRect *> rects;
    for (const Pane &pane : m_panes) {
        if (pane.rect)
            rects.append(pane.rect.data());
    }
    return rects;
}

void SymbolChartWidget::updateIndicators()
{
    if (m_indicators)
        m_indicators->update();
    rescaleYAxis(xAxis->range());
}

void SymbolChartWidget::toggleIndicator(const QString &menuText)
{
    if (!m_indicators->toggle(menuText))
        return;
    IndicatorId id;
    if (IndicatorCatalog::fromMenuText(menuText, &id) && !m_indicators->visibility().isChecked(id) &&
        m_actionKind == ChartContextMenu::Indicator && m_actionKey == menuText) {
        // An indicator switched off leaves no name behind.
        m_actionKind = ChartContextMenu::None;
        m_actionLabel->clear();
    }
    updateIndicators();
    m_indicators->saveVisibility();
}

// Style, one-click panel, loading text --------------------------------------------

void SymbolChartWidget::setChartStyle(int style)
{
    style = style == 0 || style == 2 ? style : 1;
    const bool smoothingChanged = (style == 2) != (m_style == 2);
    m_style = style;
    const QCPFinancial::ChartStyle chartStyle =
        style == 0 ? QCPFinancial::csOhlc : QCPFinancial::csCandlestick;
    m_candles->setChartStyle(chartStyle);
    m_liveCandle->setChartStyle(chartStyle);
    if (smoothingChanged)
        plotBars();
    replot(rpQueuedReplot);
}

int SymbolChartWidget::chartStyle() const
{
    return m_style;
}

void SymbolChartWidget::setOneClickVisible(bool on)
{
    m_oneClickVisible = on;
    m_contextMenu->oneClickAction()->setChecked(on);
    m_oneClickPanel->setVisible(on);
}

void SymbolChartWidget::setTradeEnabled(bool buyAllowed, bool sellAllowed)
{
    if (m_oneClickPanel)
        m_oneClickPanel->setTradeEnabled(buyAllowed, sellAllowed);
}

void SymbolChartWidget::onOneClick(bool isBuy, const QString &symbol, double volume)
{
    // The marker is drawn by whoever sends the order, once it has gone out.
    if (isBuy)
        emit buy(symbol, volume);
    else
        emit sell(symbol, volume);
}

void SymbolChartWidget::setLoadingText(bool shown)
{
    if (m_loadingText->visible() == shown)
        return;
    m_loadingText->setVisible(shown);
    markDirty(true);
}

bool SymbolChartWidget::showsLoadingText() const
{
    return m_loadingText->visible();
}

// Position lines ------------------------------------------------------------------

void SymbolChartWidget::setTradePositions(const QList<Position> &positions)
{
    m_positions.clear();
    for (const Position &position : positions) {
        if (position.symbol == m_symbol)
            m_positions.append(position);
    }
    updateTradeLines();
    m_tradeLevels->setPositions(m_positions);
}

void SymbolChartWidget::updateTradeLines()
{
    m_tradeLines.clear();
    for (const Position &position : qAsConst(m_positions)) {
        if (!std::isfinite(position.price))
            continue;
        // Before the first tick the chart knows no digits; the position brings its own.
        const int digits = position.digits > 0 ? qBound(0, position.digits, 12) : m_digits;
        m_tradeLines.add(position.type.compare(QLatin1String("buy"), Qt::CaseInsensitive) == 0,
                         position.price, digits, m_colours.at(ChartColour::Background));
    }
    // The trade levels draw the positions now; these stay for the markers of fills.
    for (int i = 0; i < m_tradeLines.count(); ++i) {
        m_tradeLines.line(i)->setVisible(false);
        m_tradeLines.label(i)->setVisible(false);
    }
    replot(rpQueuedReplot);
}

void SymbolChartWidget::addTradeLine(bool isBuy, double price)
{
    if (!std::isfinite(price))
        return;
    m_tradeLines.add(isBuy, price, m_digits, m_colours.at(ChartColour::Background));
}

void SymbolChartWidget::updateTradeLineRange(QCPItemLine *line, QCPItemText *label, double price,
                                             const QCPRange &range)
{
    if (!line || !label)
        return;
    TradeLines::respan(line, label, price, range);
    replot(rpQueuedReplot);
}

// Timeframes and the context menu -------------------------------------------------

void SymbolChartWidget::onTimeframeChanged(QAction *timeframe_action)
{
    if (!timeframe_action) {
        qWarning("Null timeframe action.");
        return;
    }
    const QString text = timeframe_action->text();
    if (text.isEmpty()) {
        qWarning("Empty action label.");
        return;
    }
    const int minutes = Timeframe::minutes(text);
    if (minutes == 0) {
        qWarning("%s", qPrintable(QStringLiteral("Invalid timeframe action label: ") + text));
        return;
    }
    setWindowTitle(QStringLiteral("%1, %2").arg(m_symbol, text));
    showInfo(text);
    m_contextMenu->checkPeriod(minutes);
    if (minutes != m_period) {
        // Another timeframe's prices: fitted again.
        m_manualPrices = false;
        if (m_manager)
            saveChartState();
        if (m_timelinePeriod == m_period && !m_timeline.isEmpty())
            m_leftTimelines.insert(m_period, m_timeline);
        m_period = minutes;
        m_olderExhausted = false;
        m_drawing->showPeriod(m_period);
        emit timeframeChanged(m_period);
        loadChart();
    }
    QTimer::singleShot(500, this, &SymbolChartWidget::updateTradeLines);
}

void SymbolChartWidget::triggerMenuAction(QAction *action)
{
    switch (m_contextMenu->kindOf(action)) {
    case ChartContextMenu::None:
        return;
    case ChartContextMenu::OneClick:
        setOneClickVisible(action->isChecked());
        return;
    case ChartContextMenu::AutoScroll:
        setAutoScroll(action->isChecked());
        return;
    case ChartContextMenu::ChartShift:
        setChartShift(action->isChecked());
        return;
    case ChartContextMenu::Colour:
        chooseColour(ChartContextMenu::colourIndex(action));
        return;
    case ChartContextMenu::Alert:
        emit alertRequested(m_symbol, m_menuPrice);
        return;
    case ChartContextMenu::ObjectList:
        openObjectList();
        return;
    case ChartContextMenu::ObjectProperties:
        m_drawing->openProperties(m_drawing->selectedObject());
        return;
    case ChartContextMenu::DeleteObject:
        m_drawing->deleteSelected();
        return;
    case ChartContextMenu::Timeframe:
    case ChartContextMenu::Indicator:
        break;
    }
    axisRect()->setMinimumSize(0, viewport().height() / 2);
    // The indicator's entry is shown translated; its English key does the work.
    const bool indicator = m_contextMenu->kindOf(action) == ChartContextMenu::Indicator;
    m_actionKind = m_contextMenu->kindOf(action);
    m_actionKey = indicator ? ChartContextMenu::indicatorKey(action) : action->text();
    showActionText();
    if (indicator) {
        toggleIndicator(m_actionKey);
        return;
    }
    onTimeframeChanged(action);
    updateIndicators();
    m_indicators->saveVisibility();
}

void SymbolChartWidget::prepareMenuAt(const QPoint &pos)
{
    const double price = yAxis2->pixelToCoord(pos.y());
    m_menuPrice = std::isfinite(price) && price > 0.0 ? price : 0.0;
    // Before the first tick the digits are unknown; five shows any pair's points.
    m_contextMenu->setAlertPriceText(QString::number(m_menuPrice, 'f', m_digits > 0 ? m_digits : 5));
    // A right click on a drawing selects it and offers its own entries.
    QCPAbstractItem *object = m_drawing->objectAt(pos);
    if (object)
        m_drawing->selectObject(object);
    m_contextMenu->setObjectEntriesShown(object != nullptr);
}

// Dialogs and the menu never run their own event loop on the chart's stack: a
// dropped session closes the chart from a socket or timer event, and a frame
// that returned into a destroyed chart would crash. They are the chart's
// children instead, so they go with it.
void SymbolChartWidget::openObjectList()
{
    if (m_objectList) {
        m_objectList->raise();
        m_objectList->activateWindow();
        return;
    }
    auto *dialog = new ChartObjectListDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_objectList = dialog;
    dialog->open();
}

void SymbolChartWidget::chooseColour(ChartColour::Index index)
{
    delete m_colourDialog.data();
    auto *dialog = new QColorDialog(m_colours.at(index), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(ChartContextMenu::colourDialogTitle(index));
    connect(dialog, &QColorDialog::colorSelected, this, [this, index](const QColor &chosen) {
        if (chosen.isValid())
            setChartColour(index, chosen);
    });
    m_colourDialog = dialog;
    dialog->open();
}

// Mouse ---------------------------------------------------------------------------

void SymbolChartWidget::mousePressEvent(QMouseEvent *event)
{
    // Presses during an unfinished drawing (or over the crosshair) are ignored.
    if (m_drawing->isShaping())
        return;
    // No timed redraws while a press lasts; the release starts them again.
    m_pressHeld = true;
    m_redrawTimer->stop();
    // A right drag anywhere, or a left drag on the price scale, stretches the prices.
    if (m_drawMode == CursorMode && (event->button() == Qt::RightButton ||
                                     (event->button() == Qt::LeftButton && onPriceScale(event->pos())))) {
        m_drawMode = VerticalZoomMode;
        m_pressPosition = event->pos();
        m_rightDragDistance = 0;
        return;
    }
    if (!m_drawing->mousePress(event->pos()))
        QCustomPlot::mousePressEvent(event);
}

void SymbolChartWidget::zoomBy(double factor)
{
    const QCPRange view = xAxis->range();
    const double width = qMax(ChartView::minimumBars, view.size() * factor);
    setViewRange(ChartView::zoomed(view, m_forming.index(), factor, rightMargin(width)));
}

void SymbolChartWidget::wheelEvent(QWheelEvent *event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (m_series.size() == 0 || steps == 0) {
        QCustomPlot::wheelEvent(event);
        return;
    }
    // The plot would zoom about the pointer and push the newest bar off the view.
    zoomBy(std::pow(axisRect()->rangeZoomFactor(Qt::Horizontal), steps));
    event->accept();
}

void SymbolChartWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_drawing->handleKey(event)) {
        event->accept();
        return;
    }
    const QCPRange view = xAxis->range();
    const double width = view.size();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(axisRect()->rangeZoomFactor(Qt::Horizontal));
        break;
    case Qt::Key_Minus:
        zoomBy(1.0 / axisRect()->rangeZoomFactor(Qt::Horizontal));
        break;
    case Qt::Key_Left:
        setViewRange(QCPRange(view.lower - 1, view.upper - 1));
        break;
    case Qt::Key_Right:
        setViewRange(QCPRange(view.lower + 1, view.upper + 1));
        break;
    case Qt::Key_PageUp:
        setViewRange(QCPRange(view.lower - width, view.upper - width));
        break;
    case Qt::Key_PageDown:
        setViewRange(QCPRange(view.lower + width, view.upper + width));
        break;
    case Qt::Key_Home:
        setViewRange(QCPRange(-1, width - 1));
        break;
    case Qt::Key_End:
        setViewRange(ChartView::rangeAtNewest(width, m_forming.index(), rightMargin(width)));
        break;
    default:
        QCustomPlot::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SymbolChartWidget::endLostPress(const QPoint &pos)
{
    if (!m_pressHeld)
        return;
    if (m_drawMode == VerticalZoomMode) {
        m_drawMode = CursorMode;
        startRedrawTimer();
        return;
    }
    // The release the chart never got: the drag and any gesture end where the pointer is.
    QMouseEvent release(QEvent::MouseButtonRelease, pos, mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    mouseReleaseEvent(&release);
    m_pressHeld = false;
}

void SymbolChartWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressHeld && event->buttons() == Qt::NoButton)
        endLostPress(event->pos());
    if (m_drawMode == VerticalZoomMode && (event->buttons() & (Qt::RightButton | Qt::LeftButton))) {
        const int dy = event->pos().y() - m_pressPosition.y();
        m_rightDragDistance += qAbs(dy) + qAbs(event->pos().x() - m_pressPosition.x());
        m_pressPosition = event->pos();
        QCPRange zoomed;
        if (dy != 0 && ChartView::verticalZoom(yAxis2->range(), dy, &zoomed)) {
            // Kept by scrolling and ticks until a double click on the price scale.
            m_manualPrices = true;
            yAxis2->setRange(zoomed);
            replot(rpQueuedReplot);
        }
        return;
    }
    if (!m_drawing->mouseMove(event->pos()))
        QCustomPlot::mouseMoveEvent(event);
}

void SymbolChartWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drawMode == VerticalZoomMode &&
        (event->button() == Qt::RightButton || event->button() == Qt::LeftButton)) {
        m_drawMode = CursorMode;
        startRedrawTimer();
        if (event->button() == Qt::RightButton && m_rightDragDistance < QApplication::startDragDistance()) {
            prepareMenuAt(event->pos());
            m_contextMenu->popup(event->globalPos());
        }
        return;
    }
    // The first click of a retracement leaves the tool on for the second.
    if (!m_drawing->mouseRelease()) {
        startRedrawTimer();
        return;
    }
    setDrawMode(CursorMode);
    QCustomPlot::mouseReleaseEvent(event);
    startRedrawTimer();
    emit drawStateFinished();
}

bool SymbolChartWidget::onPriceScale(const QPoint &pos) const
{
    const QRect plotArea = axisRect()->rect();
    return pos.x() > plotArea.right() && pos.y() >= plotArea.top() && pos.y() <= plotArea.bottom();
}

void SymbolChartWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onPriceScale(event->pos())) {
        setPricesFitted();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && m_drawMode == CursorMode) {
        if (QCPAbstractItem *item = m_drawing->objectAt(event->pos())) {
            m_drawing->selectObject(item);
            m_drawing->openProperties(item);
            event->accept();
            return;
        }
    }
    QCustomPlot::mouseDoubleClickEvent(event);
}

void SymbolChartWidget::setPricesFitted()
{
    m_manualPrices = false;
    rescaleYAxis(xAxis->range());
    markDirty(true);
}

void SymbolChartWidget::setDrawMode(int mode)
{
    m_drawMode = mode;
    m_drawing->modeChanged(mode);
}

void SymbolChartWidget::showCrosshair()
{
    m_drawing->showCrosshair();
}

// Colours ---------------------------------------------------------------------------

QList<QColor> SymbolChartWidget::chartColours() const
{
    return m_colours;
}

void SymbolChartWidget::applyChartColours()
{
    if (!m_manager)
        return;
    const QList<QColor> colours = m_manager->chartColours(m_symbol, m_period);
    for (int i = 0; i < ChartColour::Count && i < colours.size(); ++i)
        setChartColour(ChartColour::Index(i), colours.at(i));
}

void SymbolChartWidget::setChartColour(ChartColour::Index index, const QColor &colour)
{
    if (index < 0 || index >= ChartColour::Count || !colour.isValid() || m_colours.at(index) == colour)
        return;
    m_colours[index] = colour;
    applyColour(index);
    // Axes, grid and drawings sit on the main layers, which a tick of the same
    // bar does not redraw: every colour needs the whole plot drawn again.
    markDirty(true);
    replot(rpQueuedReplot);
}

void SymbolChartWidget::applyColour(ChartColour::Index index)
{
    const QColor colour = m_colours.at(index);
    switch (index) {
    case ChartColour::Background:
        setBackground(QBrush(colour));
        if (m_drawing)
            m_drawing->applyBackground(colour);
        m_tradeLines.setBackground(colour);
        // Texts keep their contrast on the new background.
        applyColour(ChartColour::Axis);
        if (m_priceTag)
            m_priceTag->setTagPen(QPen(readable(m_priceTag->arrow()->pen().color())));
        return;
    case ChartColour::Axis: {
        // The chosen colour, made readable on the background where it is too faint there.
        const QColor text = readable(colour);
        if (m_infoLabel)
            m_infoLabel->setStyleSheet(labelStyle(text));
        if (m_actionLabel)
            m_actionLabel->setStyleSheet(labelStyle(text));
        for (QCPAxis *axis : {xAxis, yAxis2}) {
            axis->setBasePen(QPen(colour));
            axis->setTickPen(QPen(colour));
            axis->setTickLabelColor(text);
        }
        for (const Pane &pane : qAsConst(m_panes)) {
            if (QCPAxis *right = pane.rect ? pane.rect->axis(QCPAxis::atRight) : nullptr) {
                right->setTickLabelColor(text);
                right->setBasePen(QPen(colour));
            }
        }
        m_loadingText->setColor(text);
        m_olderText->setColor(text);
        break;
    }
    case ChartColour::TrendLine:
        if (m_drawing)
            m_drawing->applyTrendLineColour(colour);
        break;
    case ChartColour::BullFill:
        for (QCPFinancial *candles : {static_cast<QCPFinancial *>(m_candles), m_liveCandle})
            candles->setBrushPositive(QBrush(colour));
        break;
    case ChartColour::BearFill:
        for (QCPFinancial *candles : {static_cast<QCPFinancial *>(m_candles), m_liveCandle})
            candles->setBrushNegative(QBrush(colour));
        break;
    case ChartColour::BullOutline:
        for (QCPFinancial *candles : {static_cast<QCPFinancial *>(m_candles), m_liveCandle})
            candles->setPenPositive(QPen(colour));
        break;
    case ChartColour::BearOutline:
        for (QCPFinancial *candles : {static_cast<QCPFinancial *>(m_candles), m_liveCandle})
            candles->setPenNegative(QPen(colour));
        break;
    case ChartColour::Grid: {
        QPen pen = yAxis2->grid()->pen();
        pen.setColor(colour);
        yAxis2->grid()->setPen(pen);
        xAxis->grid()->setPen(pen);
        break;
    }
    case ChartColour::Count:
        break;
    }
    // The indicators take the background (through the axis colour above), axis, grid and
    // trend-line colours; the candles' colours leave them as they are.
    const bool indicatorsUseIt =
        index == ChartColour::Axis || index == ChartColour::Grid || index == ChartColour::TrendLine;
    if (m_indicators && indicatorsUseIt)
        m_indicators->applyColours(m_colours);
}

QColor SymbolChartWidget::readable(const QColor &wanted) const
{
    return ChartColour::readableOn(wanted, m_colours.at(ChartColour::Background));
}

void SymbolChartWidget::setBackgroundColour(const QColor &colour)
{
    setChartColour(ChartColour::Background, colour);
}

void SymbolChartWidget::setAxisColour(const QColor &colour)
{
    setChartColour(ChartColour::Axis, colour);
}

void SymbolChartWidget::setTrendLineColour(const QColor &colour)
{
    setChartColour(ChartColour::TrendLine, colour);
}

void SymbolChartWidget::setBullCandleColour(const QColor &colour)
{
    setChartColour(ChartColour::BullFill, colour);
}

void SymbolChartWidget::setBearCandleColour(const QColor &colour)
{
    setChartColour(ChartColour::BearFill, colour);
}

void SymbolChartWidget::setGridColour(const QColor &colour)
{
    setChartColour(ChartColour::Grid, colour);
}

void SymbolChartWidget::setBullOutlineColour(const QColor &colour)
{
    setChartColour(ChartColour::BullOutline, colour);
}

void SymbolChartWidget::setBearOutlineColour(const QColor &colour)
{
    setChartColour(ChartColour::BearOutline, colour);
}

// Saved state -------------------------------------------------------------------------

void SymbolChartWidget::saveChartState()
{
    // A chart of an account that is no longer logged in keeps its drawings out
    // of the next account's files.
    if (!m_manager || !belongsToManagerAccount())
        return;
    m_drawing->storeCounter();
    m_manager->setChartColours(m_symbol, m_period, m_colours, false);
    // Merged by id, so a timeframe whose saved drawings are not back yet (no
    // bars so far) loses none of them.
    m_manager->mergeChartObjects(m_symbol, m_period, objectRecords(), m_drawing->knownIds(m_period));
    if (m_drawing->isRestored(m_period) || !m_drawing->knownIds(m_period).isEmpty())
        m_manager->setChartValues(m_symbol, m_period, lineTagValues(), false);
    m_manager->saveChartSettings(m_symbol, m_period);
    const int all = ChartDrawingTools::allTimeframes;
    if (m_drawing->isRestored(all) || !m_drawing->knownIds(all).isEmpty()) {
        m_manager->mergeChartObjects(m_symbol, ChartManager::allTimeframes, m_drawing->records(all),
                                     m_drawing->knownIds(all));
        m_manager->saveChartSettings(m_symbol, ChartManager::allTimeframes);
    }
}

QList<ChartObjectRecord> SymbolChartWidget::objectRecords() const
{
    return m_drawing->records();
}

QList<double> SymbolChartWidget::lineTagValues() const
{
    return m_drawing->tagValues();
}

ChartManager *SymbolChartWidget::manager() const
{
    return m_manager.data();
}
