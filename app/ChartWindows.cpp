/*
 * Owns the chart windows of the MDI area: creates them, wires each to one-click trading, timeframe
 * and drawing signals, and saves or restores the list of open charts per account and server.
 * Charts are held only through weak pointers in m_charts, and charts() hands callers the live
 * ones. Closing is tracked in two steps: the event filter marks a window the trader closed, and
 * the chart's destroyed handler reads that mark to decide whether to save the list. Trade
 * responses flow through onTradeResponse into per-symbol buy/sell availability, one-click refusal
 * notices and a coalesced rebuild of trade lines. onLoggedIn either reloads the charts after a
 * reconnect or restores the saved ones, and closeAll saves before it resets the account.
 */
#include "app/ChartWindows.h"

#include "app/ChartPlacement.h"
#include "app/MainWindowForm.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartManager.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "chart/Timeframe.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "data/TradeSettings.h"
#include "net/JsonRead.h"
#include "net/TradeClient.h"
#include "net/TradeRules.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>
#include <exception>
#include <iterator>
#include <utility>

namespace {

// openDefaultCharts opens at most this many of the shown symbols; with six shown symbols, only the
// first four get a chart.
constexpr int defaultChartCount = 4;

// A sub-window's system menu, in Qt's order; Qt names it only once, when it is made.
const char *const kSystemMenuTexts[] = {
    QT_TRANSLATE_NOOP("QMdiSubWindow", "&Restore"),  QT_TRANSLATE_NOOP("QMdiSubWindow", "&Move"),
    QT_TRANSLATE_NOOP("QMdiSubWindow", "&Size"),     QT_TRANSLATE_NOOP("QMdiSubWindow", "Mi&nimize"),
    QT_TRANSLATE_NOOP("QMdiSubWindow", "Ma&ximize"), QT_TRANSLATE_NOOP("QMdiSubWindow", "Stay on &Top"),
    QT_TRANSLATE_NOOP("QMdiSubWindow", "&Close")};

} // namespace

// The two view actions are cached here. Without a form they stay null, and showViewOptionsOf then
// updates only the timeframe buttons.
ChartWindows::ChartWindows(const Parts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    if (MainWindowForm *form = m_parts.form) {
        m_autoScrollAction = form->actionAutoScroll;
        m_chartShiftAction = form->actionChartShift;
    }
    // The style sheet is set once on the area. createNewChart relies on it reaching each new
    // sub-window rather than setting it again.
    if (QMdiArea *graphArea = area()) {
        graphArea->setStyleSheet(QStringLiteral("QMdiSubWindow { padding: 4; }"));
        // Also while the main window goes: only the window handed in is looked at.
        connect(graphArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
            // The signal can carry a null window, or a window that holds no chart. Both reach
            // showViewOptionsOf as null, and the buttons stay as they are.
            showViewOptionsOf(window ? qobject_cast<SymbolChartWidget *>(window->widget()) : nullptr);
        });
    }
    if (MainWindowForm *form = m_parts.form) {
        // The toggle is applied to the current chart, then the chart's own state is read back into
        // the actions. With no chart open, the action keeps the state the click gave it.
        connect(form->actionAutoScroll, &QAction::triggered, this, [this](bool on) {
            if (SymbolChartWidget *chart = activeChart())
                chart->setAutoScroll(on);
            showViewOptions();
        });
        connect(form->actionChartShift, &QAction::triggered, this, [this](bool on) {
            if (SymbolChartWidget *chart = activeChart())
                chart->setChartShift(on);
            showViewOptions();
        });
    }
}

void ChartWindows::showViewOptions()
{
    showViewOptionsOf(activeChart());
}

void ChartWindows::showViewOptionsOf(const SymbolChartWidget *chart)
{
    if (!chart)
        return;
    checkTimeframe(chart->period());
    // The timeframe buttons have already been set, even when the two view actions are missing.
    if (!m_autoScrollAction || !m_chartShiftAction)
        return;
    m_autoScrollAction->setChecked(chart->autoScroll());
    m_chartShiftAction->setChecked(chart->chartShift());
}

QMdiArea *ChartWindows::area() const
{
    return m_parts.form ? m_parts.form->graphArea : nullptr;
}

QList<SymbolChartWidget *> ChartWindows::charts() const
{
    QList<SymbolChartWidget *> result;
    // A destroyed chart reads as null here and is skipped, so callers only ever get live charts.
    // The cast holds because createNewChart is the only code that appends to m_charts.
    for (const QPointer<QObject> &chart : m_charts) {
        if (chart)
            result.append(static_cast<SymbolChartWidget *>(chart.data()));
    }
    return result;
}

SymbolChartWidget *ChartWindows::findChart(const QString &symbol) const
{
    // Returns the first chart of the symbol. Several charts of one symbol can exist, because
    // createNewChart does not check for duplicates.
    for (SymbolChartWidget *chart : charts()) {
        if (chart->symbol() == symbol)
            return chart;
    }
    return nullptr;
}

bool ChartWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Marks only windows that receive a close event, which is how a trader's close differs from a
    // window torn down with the main window. The event is always passed on, never filtered.
    if (event->type() == QEvent::Close) {
        auto *window = qobject_cast<QMdiSubWindow *>(watched);
        if (window && window->widget())
            m_closedCharts.insert(window->widget());
    }
    return QObject::eventFilter(watched, event);
}

QMdiSubWindow *ChartWindows::subWindowOf(const SymbolChartWidget *chart) const
{
    if (!area())
        return nullptr;
    for (QMdiSubWindow *window : area()->subWindowList()) {
        if (window->widget() == chart)
            return window;
    }
    return nullptr;
}

SymbolChartWidget *ChartWindows::activeChart() const
{
    // currentSubWindow also answers while the application is not the active one.
    QMdiSubWindow *window = area() ? area()->currentSubWindow() : nullptr;
    return window ? qobject_cast<SymbolChartWidget *>(window->widget()) : nullptr;
}

void ChartWindows::forget(QObject *chart)
{
    // Walks backwards so removeAt does not skip the entry after a removed one. Emptied pointers
    // are dropped along with the given chart.
    for (int i = m_charts.size() - 1; i >= 0; --i) {
        if (!m_charts.at(i) || m_charts.at(i).data() == chart)
            m_charts.removeAt(i);
    }
}

// Creating and finding ----------------------------------------------------------

SymbolChartWidget *ChartWindows::createNewChart(const QString &symbol, int period, const QRect &geometry)
{
    if (!m_parts.chartManager || !area()) {
        qCritical("Chart manager or graph area is not initialized!");
        return nullptr;
    }
    SymbolChartWidget *chart = nullptr;
    // A throw from constructing or placing the chart is logged, and the function returns null.
    // Callers treat null as "nothing opened".
    try {
        chart = new SymbolChartWidget(m_parts.chartManager, symbol, period);
        // The area's style sheet reaches the new window: setting it again would restyle,
        // and so resize and replot, every chart window open.
        QMdiSubWindow *window = area()->addSubWindow(chart);
        // Placed while hidden, the chart is laid out and drawn once, at its final size.
        if (geometry.isValid())
            window->setGeometry(geometry);

        // A default TickData has an empty symbol, which is how "no tick yet" is detected.
        // Otherwise the chart gets the last known price before it is first shown.
        const TickData last = m_parts.symbols ? m_parts.symbols->tick(symbol) : TickData();
        if (!last.symbol.isEmpty())
            chart->onTick(last);
        else
            qWarning().noquote() << "No tick data available for symbol:" << symbol;
        window->show();
        chart->show();

        // The symbol is copied out now, because once destroyed fires the object can no longer be
        // used as a chart.
        const QString chartSymbol = chart->symbol();
        window->installEventFilter(this);
        // forget runs before saveCharts, so the saved list leaves out the chart that is going. The
        // closed mark is removed either way, so m_closedCharts never keeps a dead pointer.
        connect(chart, &QObject::destroyed, this, [this, chartSymbol](QObject *gone) {
            const bool closedByTrader = m_closedCharts.remove(gone);
            forget(gone);
            // The file lists what is open now, so a reconnect brings back no closed
            // chart. Windows that go with the main window leave it as it is.
            if (closedByTrader)
                saveCharts();
            emit chartClosed(chartSymbol);
        });
        // Both one-click signals carry the chart along, so oneClickOrder can show its notices on
        // the panel that was clicked.
        connect(chart, &SymbolChartWidget::sell, this, [this, chart](const QString &symbol, double volume) {
            oneClickOrder(chart, false, symbol, volume);
        });
        connect(chart, &SymbolChartWidget::buy, this, [this, chart](const QString &symbol, double volume) {
            oneClickOrder(chart, true, symbol, volume);
        });
        // This connection is queued, so the buttons are updated on a later turn of the event loop.
        // The save connected next runs at once.
        connect(chart, &SymbolChartWidget::timeframeChanged, this, &ChartWindows::onTimeframeChanged,
                Qt::QueuedConnection);
        connect(chart, &SymbolChartWidget::timeframeChanged, this, &ChartWindows::saveCharts);
        connect(chart, &SymbolChartWidget::drawStateFinished, this, &ChartWindows::onDrawStateFinished);
        connect(chart, &SymbolChartWidget::viewOptionsChanged, this, &ChartWindows::showViewOptions);
        // A new chart takes the current magnet setting, so every chart agrees with the toolbar.
        chart->drawingTools()->setMagnet(m_magnet);
        // The chart is appended before saveCharts, so the saved list already includes it.
        m_charts.append(chart);
        saveCharts();

        if (m_parts.positions)
            chart->setTradePositions(m_parts.positions->openPositions());
        // Symbols with no recorded availability default to both buy and sell allowed.
        const Availability allowed = tradeAvailability(symbol);
        chart->setTradeEnabled(allowed.first, allowed.second);
        // keepOneClickVolume reads m_account, so onLoggedIn sets the account before it restores
        // charts.
        keepOneClickVolume(chart);
        emit chartCreated(chart);
    } catch (const std::exception &error) {
        qCritical().noquote() << "Error creating chart for symbol:" << symbol << "Error:" << error.what();
        return nullptr;
    }
    return chart;
}

void ChartWindows::showChartGraph(const QString &symbol)
{
    // An existing chart of the symbol is activated rather than opened a second time.
    if (SymbolChartWidget *chart = findChart(symbol)) {
        if (QMdiSubWindow *window = subWindowOf(chart))
            area()->setActiveSubWindow(window);
        emit chartActivated(symbol);
        return;
    }
    SymbolChartWidget *chart = createNewChart(symbol, Timeframe::H1);
    if (!chart)
        return;
    emit chartOpened(chart);
    // On top of the others, which stay where the trader put them.
    const QRect available = QGuiApplication::primaryScreen()
                                ? QGuiApplication::primaryScreen()->availableGeometry()
                                : area()->rect();
    if (QMdiSubWindow *window = subWindowOf(chart))
        ChartPlacement::cascadeOnTop(area(), window,
                                     QSize(int(0.75 * available.width()), int(0.75 * available.height())));
}

void ChartWindows::fitChartsToScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !area())
        return;
    const QRect available = screen->availableGeometry();
    const QSize size(int(0.75 * available.width()), int(0.75 * available.height()));
    // Only windows holding a chart are resized. Both the frame and the chart inside it get the
    // same size.
    for (QMdiSubWindow *window : area()->subWindowList()) {
        if (qobject_cast<SymbolChartWidget *>(window->widget())) {
            window->resize(size);
            window->widget()->resize(size);
        }
    }
}

void ChartWindows::showCharts(bool show)
{
    if (!area())
        return;
    for (QMdiSubWindow *window : area()->subWindowList())
        window->setVisible(show);
}

// Toolbar commands ---------------------------------------------------------------

void ChartWindows::onTimeframeActionSelected(QAction *action)
{
    // Each guard logs and returns. The chart itself maps the action to a period.
    if (!action) {
        qWarning("No action triggered.");
        return;
    }
    if (!area()) {
        qWarning("UI or graphArea is null.");
        return;
    }
    QMdiSubWindow *window = area()->currentSubWindow();
    if (!window) {
        qWarning("No active subwindow.");
        return;
    }
    if (!window->widget()) {
        qWarning("Current chart has no children.");
        return;
    }
    auto *chart = qobject_cast<SymbolChartWidget *>(window->widget());
    if (!chart) {
        qWarning("Failed to cast to SymbolChartWidget.");
        return;
    }
    chart->onTimeframeChanged(action);
}

void ChartWindows::onTimeframeChanged(int interval)
{
    // The buttons show the current chart's period: a chart in the background that changes
    // (a profile opening its charts) does not move them.
    const SymbolChartWidget *active = activeChart();
    // The signalled interval is used only when no chart is active.
    checkTimeframe(active ? active->period() : interval);
}

void ChartWindows::checkTimeframe(int interval)
{
    if (!m_parts.form)
        return;
    const QList<QAction *> actions = m_parts.form->timeframeActions();
    const QList<int> minutes = MainWindowForm::timeframeMinutes();
    // The last entry, MN, stands for every period not in the table.
    const int index = minutes.indexOf(interval);
    // A period found in the table checks its own button. A period missing from the table (index
    // -1), or one at the table's last position, checks the last action.
    QAction *action = index >= 0 && index < actions.size() - 1 ? actions.at(index) : actions.last();
    action->setChecked(true);
}

void ChartWindows::setChartStyle(int style)
{
    if (SymbolChartWidget *chart = activeChart())
        chart->setChartStyle(style);
}

void ChartWindows::zoom(bool in)
{
    SymbolChartWidget *chart = activeChart();
    if (!chart)
        return;
    // Zooming is done by sending the chart one wheel notch (120 eighths of a degree) at its
    // centre, so its own wheel handling does the work. A positive step zooms in.
    const QPointF centre(chart->width() / 2.0, chart->height() / 2.0);
    const QPoint step(0, in ? 120 : -120);
    QWheelEvent wheel(centre, chart->mapToGlobal(centre.toPoint()), step, step, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
}

void ChartWindows::setDrawMode(int mode)
{
    // The mode is applied to every chart, not only the active one.
    for (SymbolChartWidget *chart : charts()) {
        chart->setDrawMode(mode);
        if (mode == SymbolChartWidget::CrosshairMode)
            chart->showCrosshair();
    }
}

void ChartWindows::setMagnet(bool on)
{
    // The setting is kept so that charts created later take it too.
    m_magnet = on;
    for (SymbolChartWidget *chart : charts())
        chart->drawingTools()->setMagnet(on);
}

void ChartWindows::onDrawStateFinished()
{
    // A finished drawing puts every chart back in cursor mode, and the toolbar's cursor action is
    // checked to match.
    for (SymbolChartWidget *chart : charts())
        chart->setDrawMode(SymbolChartWidget::CursorMode);
    if (m_parts.form)
        m_parts.form->actionCursor->setChecked(true);
}

void ChartWindows::resetChartColors()
{
    if (!m_parts.chartManager)
        return;
    // The current theme's preset, the one a new chart would take.
    const QList<QColor> defaults = m_parts.chartManager->presetColours();
    for (SymbolChartWidget *chart : charts()) {
        // Stops at whichever is shorter, the colour count or the preset list. The colours are then
        // stored for the chart's symbol and period, and the replot is queued rather than done at
        // once.
        for (int i = 0; i < ChartColour::Count && i < defaults.size(); ++i)
            chart->setChartColour(ChartColour::Index(i), defaults.at(i));
        m_parts.chartManager->setChartColours(chart->symbol(), chart->period(), defaults, true);
        chart->replot(QCustomPlot::rpQueuedReplot);
    }
}

void ChartWindows::tile()
{
    if (area())
        area()->tileSubWindows();
}

void ChartWindows::cascade()
{
    if (area())
        area()->cascadeSubWindows();
}

void ChartWindows::onNewOrderFinished()
{
    if (SymbolChartWidget *chart = activeChart())
        chart->startRedrawTimer();
}

// Prices, positions, one-click orders -----------------------------------------------

void ChartWindows::onPrice(const TickData &tick)
{
    // Every chart of the symbol follows the market, not only the first one.
    for (SymbolChartWidget *chart : charts()) {
        if (chart->symbol() == tick.symbol)
            chart->onTick(tick);
    }
}

void ChartWindows::updateTradeLines()
{
    if (!m_parts.positions)
        return;
    // Every chart receives the full list of open positions.
    const QList<Position> positions = m_parts.positions->openPositions();
    for (SymbolChartWidget *chart : charts())
        chart->setTradePositions(positions);
}

void ChartWindows::scheduleTradeLines(const QString &symbol)
{
    // Coalesces requests: only the first symbol of a batch posts the queued call. Symbols added
    // before that call runs join the same set, so two responses in one turn lead to a single
    // rebuild.
    if (m_staleTradeLines.isEmpty())
        QMetaObject::invokeMethod(this, &ChartWindows::rebuildScheduledTradeLines, Qt::QueuedConnection);
    m_staleTradeLines.insert(symbol);
}

void ChartWindows::rebuildScheduledTradeLines()
{
    // The set is emptied before the rebuild, so a symbol scheduled during it posts a fresh call.
    const QSet<QString> symbols = std::exchange(m_staleTradeLines, {});
    if (!m_parts.positions || symbols.isEmpty())
        return;
    // One list, filtered to all stale symbols, goes to each chart whose symbol is stale.
    QList<Position> positions;
    for (const Position &position : m_parts.positions->openPositions())
        if (symbols.contains(position.symbol))
            positions.append(position);
    for (SymbolChartWidget *chart : charts()) {
        if (symbols.contains(chart->symbol()))
            chart->setTradePositions(positions);
    }
}

void ChartWindows::onTradeExecuted(const QString &symbol, int orderType, double price, qint64 time)
{
    Q_UNUSED(time)
    SymbolChartWidget *chart = findChart(symbol);
    // Only the first chart of the symbol gets the line, and not if it is hidden. An orderType of 0
    // is drawn as a buy, which matches the order_type that sendMarketOrder uses for buys.
    if (!chart || chart->isHidden())
        return;
    chart->addTradeLine(orderType == 0, price);
    chart->replot(QCustomPlot::rpQueuedReplot);
}

bool ChartWindows::doInstantBuy(const QString &symbol, double volume)
{
    return sendMarketOrder(true, symbol, volume);
}

bool ChartWindows::doInstantSell(const QString &symbol, double volume)
{
    return sendMarketOrder(false, symbol, volume);
}

bool ChartWindows::sendMarketOrder(bool buy, const QString &symbol, double volume)
{
    QJsonObject request;
    request.insert(QStringLiteral("req_code"), 4);
    request.insert(QStringLiteral("type"), 0);
    request.insert(QStringLiteral("order_type"), buy ? 0 : 1);
    // Volume goes out in integer units, converted from lots. The function returns false when there
    // is no client or the send fails.
    request.insert(QStringLiteral("volume"), TradeRules::lotsToUnits(volume));
    request.insert(QStringLiteral("symbol"), symbol);
    return m_parts.tradeClient && m_parts.tradeClient->sendRequest(request);
}

QString ChartWindows::oneClickRefusal(OneClickTradingButtons *panel, bool buy, const QString &symbol,
                                      double volume) const
{
    // An empty string means the order may go. The checks run in this order: price, then a positive
    // volume, then the symbol's volume limits.
    const double price = buy ? panel->buyPrice() : panel->sellPrice();
    // Written this way so that a NaN price is refused as well.
    if (!(price > 0) || !std::isfinite(price))
        return tr("No price for %1 yet: the order was not sent.").arg(symbol);
    const TickData tick = m_parts.symbols ? m_parts.symbols->tick(symbol) : TickData();
    if (!(volume > 0))
        return tr("A volume of %1 lots cannot be traded: the order was not sent.").arg(volume);
    // With no tick, or with limits that make no sense, the order is not held back here.
    if (tick.symbol.isEmpty() || !(tick.step_vol > 0) || !(tick.min_vol > 0) || tick.max_vol < tick.min_vol)
        return QString();
    // In units, so 0.07 lots is a whole number of 0.01 steps whatever binary fractions say.
    const qint64 units = TradeRules::lotsToUnits(volume);
    const qint64 minimum = TradeRules::lotsToUnits(tick.min_vol);
    const qint64 maximum = TradeRules::lotsToUnits(tick.max_vol);
    // The step is at least one unit, so the modulo never divides by zero when step_vol rounds down
    // to nothing.
    const qint64 step = std::max<qint64>(1, TradeRules::lotsToUnits(tick.step_vol));
    if (units < minimum || units > maximum || (units - minimum) % step != 0)
        return tr("%1 lots is not allowed for %2 (%3 to %4 lots in steps of %5): the order was not sent.")
            .arg(QString::number(volume, 'g', 6), symbol, QString::number(tick.min_vol, 'g', 6),
                 QString::number(tick.max_vol, 'g', 6), QString::number(tick.step_vol, 'g', 6));
    return QString();
}

bool ChartWindows::oneClickNoticeAccepted()
{
    const quint64 login = m_parts.tradeClient ? m_parts.tradeClient->login() : 0;
    // The notice is skipped if it was accepted earlier in this run for the login, or if it was
    // dismissed in the settings.
    if (m_oneClickNoticeSeen.contains(login) || TradeSettings::oneClickNoticeDismissed(login))
        return true;
    QMessageBox box(QMessageBox::Information, tr("One-Click Trading"),
                    tr("Orders of the one-click panel are sent at once, without asking for confirmation."),
                    QMessageBox::Ok | QMessageBox::Cancel, area());
    box.setObjectName(QStringLiteral("oneClickNotice"));
    auto *dontShow = new QCheckBox(tr("Don't show again"), &box);
    box.setCheckBox(dontShow);
    // Cancel leaves nothing recorded, so the box comes back on the next click.
    if (box.exec() != QMessageBox::Ok)
        return false;
    m_oneClickNoticeSeen.insert(login);
    if (dontShow->isChecked())
        TradeSettings::setOneClickNoticeDismissed(login, true);
    return true;
}

void ChartWindows::oneClickOrder(SymbolChartWidget *chart, bool buy, const QString &symbol, double volume)
{
    OneClickTradingButtons *panel = chart->oneClickPanel();
    if (!panel)
        return;
    // The order of checks matters. Limits are checked first, then the connection, then the notice,
    // and only then is the order sent, so nothing is drawn for an order that did not leave.
    const QString refusal = oneClickRefusal(panel, buy, symbol, volume);
    if (!refusal.isEmpty()) {
        panel->showNotice(refusal);
        return;
    }
    // No marker, no sound and no notice box for an order that cannot leave.
    if (!m_parts.tradeClient || !m_parts.tradeClient->canSend()) {
        panel->showNotice(TradeRules::notConnectedText());
        return;
    }
    if (!oneClickNoticeAccepted())
        return;
    if (!sendMarketOrder(buy, symbol, volume)) {
        panel->showNotice(TradeRules::notConnectedText());
        return;
    }
    // Counts orders sent per symbol whose answers are still awaited. onTradeResponse consumes one
    // for each matching answer.
    ++m_oneClickOut[symbol];
    // The marker shows at once; the server's positions replace it.
    if (!chart->isHidden()) {
        chart->addTradeLine(buy, buy ? panel->buyPrice() : panel->sellPrice());
        chart->replot(QCustomPlot::rpQueuedReplot);
    }
}

void ChartWindows::keepOneClickVolume(SymbolChartWidget *chart)
{
    OneClickTradingButtons *panel = chart->oneClickPanel();
    if (!panel)
        return;
    const QString symbol = chart->symbol();
    // A trader who set 0.01 must not find 0.10 after a restart.
    const quint64 login = quint64(m_account.login);
    // Only a positive stored volume is applied. The slot is connected afterwards, so restoring the
    // value does not write it straight back.
    const double kept = TradeSettings::oneClickVolume(login, symbol);
    if (kept > 0)
        panel->setVolume(kept);
    connect(panel->form().volumeSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this, symbol](double lots) {
                // Reads m_account at the time of the change, so the value is stored under
                // whichever account is logged in then.
                TradeSettings::setOneClickVolume(quint64(m_account.login), symbol, lots);
            });
}

// Trade availability --------------------------------------------------------------

ChartWindows::Availability ChartWindows::tradeAvailability(const QString &symbol) const
{
    return m_availability.value(symbol, Availability(true, true));
}

void ChartWindows::setTradeAvailability(const QString &symbol, bool buyAllowed, bool sellAllowed)
{
    // An empty symbol is ignored, so nothing is stored under an empty key.
    if (symbol.isEmpty())
        return;
    m_availability.insert(symbol, Availability(buyAllowed, sellAllowed));
    applyTradeAvailability(symbol);
}

void ChartWindows::applyTradeAvailability(const QString &symbol)
{
    const Availability allowed = tradeAvailability(symbol);
    for (SymbolChartWidget *chart : charts()) {
        if (chart->symbol() == symbol)
            chart->setTradeEnabled(allowed.first, allowed.second);
    }
}

void ChartWindows::clearTradeAvailability()
{
    // The keys are copied before clearing, so the charts of every previously limited symbol are
    // put back to the default of both allowed.
    const QStringList symbols = m_availability.keys();
    m_availability.clear();
    m_refusedSymbols.clear();
    for (const QString &symbol : symbols)
        applyTradeAvailability(symbol);
}

bool ChartWindows::reportsDisabledAccount(const QJsonObject &response)
{
    return TradeRules::reportsDisabledAccount(response);
}

bool ChartWindows::availabilityFrom(const QJsonObject &response, QString *symbol, Availability *availability)
{
    *symbol = JsonRead::toText(response, QLatin1String("symbol"));
    if (symbol->isEmpty())
        return false;
    bool buy = true;
    bool sell = true;
    if (!TradeRules::availabilityAfter(response, &buy, &sell))
        return false;
    *availability = Availability(buy, sell);
    return true;
}

void ChartWindows::onTradeResponse(const QJsonObject &response)
{
    // A disabled account hides the charts and skips all other handling of the response.
    if (reportsDisabledAccount(response)) {
        onAccountDisabled();
        return;
    }
    QString symbol;
    Availability availability;
    const qint64 status = TradeRules::resultStatus(response);
    if (availabilityFrom(response, &symbol, &availability)) {
        setTradeAvailability(symbol, availability.first, availability.second);
        // Status 10017 marks the symbol as refused. Any other status that carries availability
        // clears the mark.
        if (status == 10017)
            m_refusedSymbols.insert(symbol);
        else
            m_refusedSymbols.remove(symbol);
    } else if (!symbol.isEmpty() && m_refusedSymbols.remove(symbol)) {
        // Another refusal: the reason of the 10017 no longer holds.
        setTradeAvailability(symbol, true, true);
    }
    // A one-click order's refusal is shown where the click was.
    const QJsonValue type = response.value(QLatin1String("type"));
    // Only answers with a numeric type of 0 (the type sendMarketOrder sends) are matched, and only
    // while an order of the symbol is still counted. The entry is removed at zero, so value()
    // reads 0 again. A failure text is shown on every chart of the symbol whose panel is visible.
    if (!symbol.isEmpty() && type.isDouble() && JsonRead::toInt64(type) == 0 &&
        m_oneClickOut.value(symbol) > 0) {
        if (--m_oneClickOut[symbol] == 0)
            m_oneClickOut.remove(symbol);
        if (!TradeRules::isSuccessStatus(status)) {
            for (SymbolChartWidget *chart : charts()) {
                if (chart->symbol() == symbol && chart->isOneClickVisible() && chart->oneClickPanel())
                    chart->oneClickPanel()->showNotice(TradeRules::resultText(response));
            }
        }
    }
    // A marker drawn at the click goes if the order did not open a position.
    if (!symbol.isEmpty())
        scheduleTradeLines(symbol);
}

// Session -------------------------------------------------------------------------

void ChartWindows::onLoggedIn(const SessionAccount &account)
{
    // A reconnect means the same login and server, with charts still open. The availability and
    // one-click counts are cleared in both cases.
    const bool reconnected = m_account.isKnown() && m_account.login == account.login &&
                             m_account.server == account.server && !charts().isEmpty();
    m_account = account;
    // A new session: refusals of the last one say nothing now.
    clearTradeAvailability();
    m_oneClickOut.clear();
    if (reconnected) {
        // The same session back after a drop: the windows open now stay as they
        // are, and each asks for the bars it missed while the link was down.
        for (SymbolChartWidget *chart : charts())
            chart->loadChart();
        saveCharts();
        return;
    }
    // Each chart opened here saves the list so far. The save after the loop writes the final list,
    // even when nothing was restored.
    restoreCharts(AccountSession::restoreCharts(quint64(account.login), account.server));
    saveCharts();
    // Default charts are wanted only when neither restoring nor earlier windows left a chart open.
    m_defaultChartsPending = charts().isEmpty();
    openDefaultChartsIfPending();
}

void ChartWindows::restoreCharts(const QList<AccountSession::ChartEntry> &entries)
{
    int opened = 0;
    for (const AccountSession::ChartEntry &entry : entries) {
        // A saved symbol that already has a chart reloads it instead of opening a duplicate, so
        // repeated entries collapse into one chart.
        if (SymbolChartWidget *existing = findChart(entry.symbol)) {
            existing->loadChart();
            continue;
        }
        if (SymbolChartWidget *chart = createNewChart(entry.symbol, entry.period)) {
            chart->setOneClickVisible(entry.oneClick);
            ++opened;
        }
    }
    // The windows are tiled only when something new was opened.
    if (opened > 0)
        tile();
}

QList<AccountSession::ChartEntry> ChartWindows::chartEntries() const
{
    QList<AccountSession::ChartEntry> entries;
    for (SymbolChartWidget *chart : charts()) {
        // Charts without a symbol are left out of the saved list.
        if (chart->symbol().isEmpty())
            continue;
        AccountSession::ChartEntry entry;
        entry.symbol = chart->symbol();
        entry.oneClick = chart->isOneClickVisible();
        entry.geometry = chart->geometry();
        entry.period = chart->period();
        entries.append(entry);
    }
    return entries;
}

void ChartWindows::saveCharts() const
{
    // Nothing is saved before an account is known, or after closeAll has reset it.
    if (m_account.isKnown())
        AccountSession::saveCharts(quint64(m_account.login), m_account.server, chartEntries());
}

void ChartWindows::openDefaultCharts()
{
    if (!m_parts.symbols)
        return;
    // The market watch's order holds only the account's shown symbols once they are applied.
    QStringList shown;
    // Symbols keep the storage's order, filtered by their shown setting. The area is tiled even if
    // no chart opened.
    for (const QString &symbol : m_parts.symbols->symbolList())
        if (m_parts.symbols->setting(symbol).shown)
            shown.append(symbol);
    for (int i = 0; i < shown.size() && i < defaultChartCount; ++i)
        if (SymbolChartWidget *chart = createNewChart(shown.at(i), Timeframe::H1))
            emit chartOpened(chart);
    tile();
}

void ChartWindows::openDefaultChartsIfPending()
{
    if (!m_defaultChartsPending)
        return;
    if (!charts().isEmpty()) {
        m_defaultChartsPending = false;
        return;
    }
    // The symbol list may still be on its way; the next call opens them.
    if (!m_parts.symbols || m_parts.symbols->shownSymbols().isEmpty())
        return;
    m_defaultChartsPending = false;
    openDefaultCharts();
}

void ChartWindows::onAccountDisabled()
{
    // The windows are hidden, not closed, so the list of charts and the saved file stay as they
    // are.
    showCharts(false);
    clearTradeAvailability();
}

void ChartWindows::closeAll()
{
    // Saved before m_account is reset, because saveCharts writes nothing once the account is
    // unknown. A save triggered later by the windows being destroyed therefore writes nothing for
    // this account.
    saveCharts();
    // Saved now, while the session's account is still the manager's: the
    // windows themselves go later, perhaps after another account logged in.
    for (SymbolChartWidget *chart : charts())
        chart->saveChartState();
    m_account = SessionAccount();
    m_defaultChartsPending = false;
    // Another account's refusals say nothing about the next one.
    clearTradeAvailability();
    // The windows go at the next turn of the event loop; a login before that
    // must not find their charts.
    m_charts.clear();
    if (area())
        area()->closeAllSubWindows();
}

void ChartWindows::retranslate()
{
    if (!area())
        return;
    for (QMdiSubWindow *window : area()->subWindowList()) {
        // Texts are matched to actions by position, separators left aside.
        QMenu *menu = window->systemMenu();
        if (!menu)
            continue;
        QList<QAction *> entries;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                entries.append(action);
        }
        // A menu of another make is left as it is rather than mislabelled.
        if (entries.size() != int(std::size(kSystemMenuTexts)))
            continue;
        for (int i = 0; i < entries.size(); ++i)
            entries[i]->setText(QCoreApplication::translate("QMdiSubWindow", kSystemMenuTexts[i]));
    }
}
