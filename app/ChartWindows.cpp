#include "app/ChartWindows.h"

#include "app/MainWindowForm.h"
#include "chart/ChartManager.h"
#include "chart/SymbolChartWidget.h"
#include "chart/Timeframe.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "net/JsonRead.h"
#include "net/TradeClient.h"
#include "net/TradeRules.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QWheelEvent>

#include <exception>
#include <iterator>

namespace {

constexpr int defaultChartCount = 4;

// A sub-window's system menu, in Qt's order; Qt names it only once, when it is made.
const char *const kSystemMenuTexts[] = {
    QT_TRANSLATE_NOOP("QMdiSubWindow", "&Restore"),  QT_TRANSLATE_NOOP("QMdiSubWindow", "&Move"),
    QT_TRANSLATE_NOOP("QMdiSubWindow", "&Size"),     QT_TRANSLATE_NOOP("QMdiSubWindow", "Mi&nimize"),
    QT_TRANSLATE_NOOP("QMdiSubWindow", "Ma&ximize"), QT_TRANSLATE_NOOP("QMdiSubWindow", "Stay on &Top"),
    QT_TRANSLATE_NOOP("QMdiSubWindow", "&Close")};

} // namespace

ChartWindows::ChartWindows(const Parts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    if (MainWindowForm *form = m_parts.form) {
        m_autoScrollAction = form->actionAutoScroll;
        m_chartShiftAction = form->actionChartShift;
    }
    if (QMdiArea *graphArea = area()) {
        graphArea->setStyleSheet(QStringLiteral("QMdiSubWindow { padding: 4; }"));
        // Also while the main window goes: only the window handed in is looked at.
        connect(graphArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
            showViewOptionsOf(window ? qobject_cast<SymbolChartWidget *>(window->widget()) : nullptr);
        });
    }
    if (MainWindowForm *form = m_parts.form) {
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
    if (!chart || !m_autoScrollAction || !m_chartShiftAction)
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
    for (const QPointer<QObject> &chart : m_charts) {
        if (chart)
            result.append(static_cast<SymbolChartWidget *>(chart.data()));
    }
    return result;
}

SymbolChartWidget *ChartWindows::findChart(const QString &symbol) const
{
    for (SymbolChartWidget *chart : charts()) {
        if (chart->symbol() == symbol)
            return chart;
    }
    return nullptr;
}

bool ChartWindows::eventFilter(QObject *watched, QEvent *event)
{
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
    for (int i = m_charts.size() - 1; i >= 0; --i) {
        if (!m_charts.at(i) || m_charts.at(i).data() == chart)
            m_charts.removeAt(i);
    }
}

// Creating and finding ----------------------------------------------------------

SymbolChartWidget *ChartWindows::createNewChart(const QString &symbol, int period)
{
    if (!m_parts.chartManager || !area()) {
        qCritical("Chart manager or graph area is not initialized!");
        return nullptr;
    }
    SymbolChartWidget *chart = nullptr;
    try {
        chart = new SymbolChartWidget(m_parts.chartManager, symbol, period);
        QMdiSubWindow *window = area()->addSubWindow(chart);
        area()->setStyleSheet(QStringLiteral("QMdiSubWindow { padding: 4; }"));

        const TickData last = m_parts.symbols ? m_parts.symbols->tick(symbol) : TickData();
        if (!last.symbol.isEmpty())
            chart->onTick(last);
        else
            qWarning().noquote() << "No tick data available for symbol:" << symbol;
        window->show();
        chart->show();

        const QString chartSymbol = chart->symbol();
        window->installEventFilter(this);
        connect(chart, &QObject::destroyed, this, [this, chartSymbol](QObject *gone) {
            const bool closedByTrader = m_closedCharts.remove(gone);
            forget(gone);
            // The file lists what is open now, so a reconnect brings back no closed
            // chart. Windows that go with the main window leave it as it is.
            if (closedByTrader)
                saveCharts();
            emit chartClosed(chartSymbol);
        });
        connect(chart, &SymbolChartWidget::sell, this, &ChartWindows::doInstantSell);
        connect(chart, &SymbolChartWidget::buy, this, &ChartWindows::doInstantBuy);
        connect(chart, &SymbolChartWidget::timeframeChanged, this, &ChartWindows::onTimeframeChanged,
                Qt::QueuedConnection);
        connect(chart, &SymbolChartWidget::timeframeChanged, this, &ChartWindows::saveCharts);
        connect(chart, &SymbolChartWidget::drawStateFinished, this, &ChartWindows::onDrawStateFinished);
        connect(chart, &SymbolChartWidget::viewOptionsChanged, this, &ChartWindows::showViewOptions);
        m_charts.append(chart);
        saveCharts();

        if (m_parts.positions)
            chart->setTradePositions(m_parts.positions->openPositions());
        const Availability allowed = tradeAvailability(symbol);
        chart->setTradeEnabled(allowed.first, allowed.second);
        emit chartCreated(chart);
    } catch (const std::exception &error) {
        qCritical().noquote() << "Error creating chart for symbol:" << symbol << "Error:" << error.what();
        return nullptr;
    }
    return chart;
}

void ChartWindows::showChartGraph(const QString &symbol)
{
    if (SymbolChartWidget *chart = findChart(symbol)) {
        if (QMdiSubWindow *window = subWindowOf(chart))
            area()->setActiveSubWindow(window);
        emit chartActivated(symbol);
        return;
    }
    if (!createNewChart(symbol, Timeframe::H1))
        return;
    fitChartsToScreen();
    tile();
}

void ChartWindows::fitChartsToScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !area())
        return;
    const QRect available = screen->availableGeometry();
    const QSize size(int(0.75 * available.width()), int(0.75 * available.height()));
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
    if (!m_parts.form)
        return;
    const QList<QAction *> actions = m_parts.form->timeframeActions();
    const QList<int> minutes = MainWindowForm::timeframeMinutes();
    // The last entry, MN, stands for every period not in the table.
    const int index = minutes.indexOf(interval);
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
    const QPointF centre(chart->width() / 2.0, chart->height() / 2.0);
    const QPoint step(0, in ? 120 : -120);
    QWheelEvent wheel(centre, chart->mapToGlobal(centre.toPoint()), step, step, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
}

void ChartWindows::setDrawMode(int mode)
{
    if (mode == SymbolChartWidget::FibonacciMode)
        QMessageBox::information(m_parts.window, tr("Draw Fibonacci Retracement"),
                                 tr("Click on the highest Candle in chart first."));
    for (SymbolChartWidget *chart : charts()) {
        chart->setDrawMode(mode);
        if (mode == SymbolChartWidget::CrosshairMode)
            chart->showCrosshair();
    }
}

void ChartWindows::onDrawStateFinished()
{
    for (SymbolChartWidget *chart : charts())
        chart->setDrawMode(SymbolChartWidget::CursorMode);
    if (m_parts.form)
        m_parts.form->actionCursor->setChecked(true);
}

void ChartWindows::resetChartColors()
{
    if (!m_parts.chartManager)
        return;
    const QList<QColor> defaults = ChartManager::defaultChartColours();
    for (SymbolChartWidget *chart : charts()) {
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
    const QList<Position> positions = m_parts.positions->openPositions();
    for (SymbolChartWidget *chart : charts())
        chart->setTradePositions(positions);
}

void ChartWindows::onTradeExecuted(const QString &symbol, int orderType, double price, qint64 time)
{
    Q_UNUSED(time)
    SymbolChartWidget *chart = findChart(symbol);
    if (!chart || chart->isHidden())
        return;
    chart->addTradeLine(orderType == 0, price);
    chart->replot(QCustomPlot::rpQueuedReplot);
}

void ChartWindows::doInstantBuy(const QString &symbol, double volume)
{
    if (!m_parts.tradeClient)
        return;
    QJsonObject request;
    request.insert(QStringLiteral("req_code"), 4);
    request.insert(QStringLiteral("type"), 0);
    request.insert(QStringLiteral("order_type"), 0);
    request.insert(QStringLiteral("volume"), TradeRules::lotsToUnits(volume));
    request.insert(QStringLiteral("symbol"), symbol);
    m_parts.tradeClient->sendRequest(request);
}

void ChartWindows::doInstantSell(const QString &symbol, double volume)
{
    if (!m_parts.tradeClient)
        return;
    QJsonObject request;
    request.insert(QStringLiteral("req_code"), 4);
    request.insert(QStringLiteral("type"), 0);
    request.insert(QStringLiteral("order_type"), 1);
    request.insert(QStringLiteral("volume"), TradeRules::lotsToUnits(volume));
    request.insert(QStringLiteral("symbol"), symbol);
    m_parts.tradeClient->sendRequest(request);
}

// Trade availability --------------------------------------------------------------

ChartWindows::Availability ChartWindows::tradeAvailability(const QString &symbol) const
{
    return m_availability.value(symbol, Availability(true, true));
}

void ChartWindows::setTradeAvailability(const QString &symbol, bool buyAllowed, bool sellAllowed)
{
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
    const QStringList symbols = m_availability.keys();
    m_availability.clear();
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
    if (reportsDisabledAccount(response)) {
        onAccountDisabled();
        return;
    }
    QString symbol;
    Availability availability;
    if (availabilityFrom(response, &symbol, &availability))
        setTradeAvailability(symbol, availability.first, availability.second);
    // A marker drawn at the click goes if the order did not open a position.
    if (!symbol.isEmpty())
        updateTradeLines();
}

// Session -------------------------------------------------------------------------

void ChartWindows::onLoggedIn(const SessionAccount &account)
{
    const bool reconnected = m_account.isKnown() && m_account.login == account.login &&
                             m_account.server == account.server && !charts().isEmpty();
    m_account = account;
    if (reconnected) {
        // The same session back after a drop: the windows open now stay as they
        // are, and each asks for the bars it missed while the link was down.
        for (SymbolChartWidget *chart : charts())
            chart->loadChart();
        saveCharts();
        return;
    }
    restoreCharts(AccountSession::restoreCharts(quint64(account.login), account.server));
    saveCharts();
    m_defaultChartsPending = charts().isEmpty();
    openDefaultChartsIfPending();
}

void ChartWindows::restoreCharts(const QList<AccountSession::ChartEntry> &entries)
{
    int opened = 0;
    for (const AccountSession::ChartEntry &entry : entries) {
        if (SymbolChartWidget *existing = findChart(entry.symbol)) {
            existing->loadChart();
            continue;
        }
        if (SymbolChartWidget *chart = createNewChart(entry.symbol, entry.period)) {
            chart->setOneClickVisible(entry.oneClick);
            ++opened;
        }
    }
    if (opened > 0)
        tile();
}

QList<AccountSession::ChartEntry> ChartWindows::chartEntries() const
{
    QList<AccountSession::ChartEntry> entries;
    for (SymbolChartWidget *chart : charts()) {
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
    if (m_account.isKnown())
        AccountSession::saveCharts(quint64(m_account.login), m_account.server, chartEntries());
}

void ChartWindows::openDefaultCharts()
{
    if (!m_parts.symbols)
        return;
    const QStringList shown = m_parts.symbols->shownSymbols();
    for (int i = 0; i < shown.size() && i < defaultChartCount; ++i)
        createNewChart(shown.at(i), Timeframe::H1);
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
    showCharts(false);
    clearTradeAvailability();
}

void ChartWindows::closeAll()
{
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
