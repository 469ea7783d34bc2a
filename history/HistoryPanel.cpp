/*
 * Drives the history tab. It reads a server answer through TradeHistoryReader and fills the
 * position, deal and order tables in timed slices, using a stage machine: FillRead, FillClear,
 * FillPositions, FillDeals, FillOrders, FillSummaries, FillDone. m_history is the state shared by
 * the tables, the balance curve and both reports, while m_replaced keeps the previous answer until
 * it has been freed piece by piece. The context menu switches tables, picks a period (some periods
 * pass a rate gate first) or writes an HTML or CSV report. Period requests go out through the
 * trade client, whose server zone dates every time shown.
 */
#include "history/HistoryPanel.h"

#include "base/Logger.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "history/HistoryCsv.h"
#include "history/HistoryFormat.h"
#include "history/StatementFigures.h"
#include "net/TradeClient.h"
#include "support/CompactTableStyle.h"
#include "support/FooterItem.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>
#include <qcustomplot.h>

namespace {

// Frees up to budget records from the end of history's lists; true when the budget ran out
// before the lists did.
bool releaseSome(TradeHistory &history, int budget, int &released)
{
    // Trims deals first, then orders, then positions. For example, with a budget of 2000, 1500
    // deals and 3000 orders: the deals are emptied, the orders drop to 2500, and 2000 is added to
    // released. The result is true because records remain.
    int left = budget;
    const auto cut = [&left](auto &records) {
        const int removed = qMin(records.size(), left);
        records.resize(records.size() - removed);
        // Once a list is empty its storage is released as well; resize alone keeps the capacity.
        if (records.isEmpty())
            records.squeeze();
        left -= removed;
    };
    cut(history.deals);
    cut(history.orders);
    cut(history.positions);
    released += budget - left;
    return left == 0 && !(history.deals.isEmpty() && history.orders.isEmpty() && history.positions.isEmpty());
}

constexpr Qt::ItemFlags kCellFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

// Puts the cells of rows [from, to) into the table, whose row count is already set.
template <typename Row, typename Cells, typename Icon, typename Background>
void fillRows(QTableWidget *table, const QVector<Row> &rows, int from, int to, Cells cells, Icon icon,
              Background background)
{
    // texts.value(c) gives an empty text when a cell list is shorter than the table's columns.
    const int columns = table->columnCount();
    // Each setItem would tell the view about one cell; one repaint after the slice says it all.
    const bool blocked = table->model()->blockSignals(true);
    for (int r = from; r < to; ++r) {
        const Row &row = rows.at(r);
        const QStringList texts = cells(row);
        const QColor colour = background(row);
        for (int c = 0; c < columns; ++c) {
            auto *item = new FooterItem(texts.value(c));
            item->setFlags(kCellFlags);
            // The icon goes on the first column only; an invalid colour means no background is
            // set.
            if (c == 0)
                item->setIcon(icon(row));
            if (colour.isValid())
                item->setBackground(colour);
            table->setItem(r, c, item);
        }
    }
    table->model()->blockSignals(blocked);
    table->viewport()->update();
}

// An invalid colour, so fillRows leaves the rows' backgrounds alone.
const auto noBackground = [](const auto &) { return QColor(); };

void appendSummaryRow(QTableWidget *table, int span, const QString &text, const QFont &font)
{
    const int row = table->rowCount();
    table->insertRow(row);
    auto *item = new FooterItem(text);
    item->setFlags(kCellFlags);
    item->setFont(font);
    item->setFooter(true);
    table->setItem(row, 0, item);
    // The span is capped at the column count, so it never reaches past the last column.
    table->setSpan(row, 0, 1, qMin(span, table->columnCount()));
}

// The custom period: two days picked from calendars, so no date has to be typed.
class RangeDialog : public QDialog
{
public:
    // Both date edits start on the day the caller passes, which is the server's today.
    RangeDialog(const QDate &today, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("customRangeDialog"));
        auto *layout = new QFormLayout(this);
        // Pointers to both members let one loop create and set up the two edits alike.
        for (QDateEdit **edit : {&m_first, &m_last}) {
            *edit = new QDateEdit(today, this);
            (*edit)->setCalendarPopup(true);
            (*edit)->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        }
        m_first->setObjectName(QStringLiteral("fromDateEdit"));
        m_last->setObjectName(QStringLiteral("toDateEdit"));
        layout->addRow(HistoryPanel::tr("From:"), m_first);
        layout->addRow(HistoryPanel::tr("To:"), m_last);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addRow(buttons);
    }
    QDate first() const { return m_first->date(); }
    QDate last() const { return m_last->date(); }

private:
    QDateEdit *m_first = nullptr;
    QDateEdit *m_last = nullptr;
};

} // namespace

HistoryPanel::HistoryPanel(const Parts &parts, QObject *parent)
    : QObject(parent), m_parts(parts), m_refreshTimer(new QTimer(this)), m_fillTimer(new QTimer(this))
{
    // Single shot: refresh() either sends the request or restarts this timer itself with the
    // gate's wait.
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &HistoryPanel::refresh);
    if (m_parts.statusLabel) {
        m_parts.statusLabel->setTextFormat(Qt::PlainText);
        m_parts.statusLabel->hide();
    }
    m_fillTimer->setSingleShot(true);
    // Interval 0 with single shot runs continueFill on a later event-loop turn, after the events
    // already waiting.
    m_fillTimer->setInterval(0);
    connect(m_fillTimer, &QTimer::timeout, this, &HistoryPanel::continueFill);
    labelHeaders();
    // Watching the viewports lets eventFilter see resizes of the visible area.
    for (QTableWidget *table : {m_parts.positionTable, m_parts.orderTable, m_parts.dealTable})
        table->viewport()->installEventFilter(this);
}

bool HistoryPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Columns keep their texts whole; a wider view shares out the room it gains.
    if (event->type() == QEvent::Resize && m_fillStage == FillDone) {
        // Only once a fill is done, so a resize never fits a half-filled table.
        for (QTableWidget *table : {m_parts.positionTable, m_parts.orderTable, m_parts.dealTable})
            if (watched == table->viewport())
                fitColumnsToContents(table);
    }
    return QObject::eventFilter(watched, event);
}

void HistoryPanel::fitColumns()
{
    for (QTableWidget *table : {m_parts.positionTable, m_parts.orderTable, m_parts.dealTable})
        fitColumnsToContents(table);
}

void HistoryPanel::drawCurve()
{
    QCustomPlot *plot = m_parts.curvePlot;
    if (!plot)
        return;
    // The graph, pen, step style and date ticker are set up on the first draw only; later draws
    // reuse graph 0.
    if (plot->graphCount() == 0) {
        plot->addGraph();
        plot->graph(0)->setPen(QPen(QColor(0x1E, 0x6F, 0xD9), 1.5));
        plot->graph(0)->setLineStyle(QCPGraph::lsStepLeft);
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        ticker->setDateTimeFormat(QStringLiteral("yyyy-MM-dd\nHH:mm"));
        // The ticker reads keys as UTC, so the zone offset added to each key below makes the
        // labels show the server's clock. One offset, taken now, shifts the whole curve.
        ticker->setDateTimeSpec(Qt::UTC);
        plot->xAxis->setTicker(ticker);
        for (QCPAxis *axis : {plot->xAxis, plot->yAxis})
            axis->setTickLabelFont(QFont(plot->font().family(), 7));
    }
    // Times on the axis are the server's, like every time in the tables.
    const qint64 offset =
        m_fillZone.isValid() ? m_fillZone.offsetFromUtc(QDateTime::currentDateTimeUtc()) : 0;
    const QVector<StatementFigures::Point> curve = StatementFigures::compute(m_history).balanceCurve;
    QVector<double> keys, values;
    keys.reserve(curve.size());
    values.reserve(curve.size());
    for (const StatementFigures::Point &point : curve) {
        keys.append(double(point.time + offset));
        // The balance is divided by 100 to turn whole cents into money.
        values.append(double(point.balance) / 100.0);
    }
    // The last argument tells QCustomPlot the keys are already sorted.
    plot->graph(0)->setData(keys, values, true);
    plot->rescaleAxes();
    // A little room around the line, so a step at either end is not hidden by the frame.
    plot->xAxis->scaleRange(1.04);
    plot->yAxis->scaleRange(1.2);
    // A queued replot merges with other replots requested in the same turn.
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void HistoryPanel::labelHeaders()
{
    // The owner gives the tables their columns; only their captions are set here.
    m_parts.positionTable->setHorizontalHeaderLabels(HistoryFormat::positionHeaders());
    m_parts.orderTable->setHorizontalHeaderLabels(HistoryFormat::orderHeaders());
    m_parts.dealTable->setHorizontalHeaderLabels(HistoryFormat::dealHeaders());
}

void HistoryPanel::retranslate()
{
    labelHeaders();
    setStatus(m_status);
    // An answer still being read goes into the tables in the new language anyway.
    if (m_fillStage == FillRead)
        return;
    // Neither a finished fill nor a received history means the tables are empty.
    if (m_fillStage == FillDone && !m_history.received)
        return; // nothing shown
    m_fillTimer->stop();
    for (QTableWidget *table : {m_parts.positionTable, m_parts.orderTable, m_parts.dealTable})
        table->clearSpans();
    // Restarting at FillClear removes the rows and rebuilds every cell and summary from m_history
    // with the new captions. The cleared spans were those of the summary rows.
    m_fillStage = FillClear;
    m_fillRow = 0;
    continueFill();
}

QIcon HistoryPanel::iconFor(const QString &resource)
{
    // An empty resource gives a null icon and is never cached.
    if (resource.isEmpty())
        return QIcon();
    auto it = m_icons.find(resource);
    // Each resource is loaded once and then shared, since a large table asks for the same few
    // icons on every row.
    if (it == m_icons.end())
        it = m_icons.insert(resource, QIcon(resource));
    return *it;
}

// ---- custom range ----

HistoryPanel::CustomRange HistoryPanel::parseCustomRange(const QString &text)
{
    CustomRange range;
    // Exactly one separator is allowed: "a to b to c" splits into three parts and counts as a
    // format error.
    const QStringList parts = text.split(QStringLiteral(" to "), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 2) {
        range.error = CustomRange::Format;
        return range;
    }
    const QString pattern = QStringLiteral("yyyy-MM-dd");
    range.start = QDate::fromString(parts.at(0), pattern);
    range.end = QDate::fromString(parts.at(1), pattern);
    // The same day for both ends is accepted; only an end before the start is an Order error.
    if (!range.start.isValid() || !range.end.isValid())
        range.error = CustomRange::InvalidDate;
    else if (range.end < range.start)
        range.error = CustomRange::Order;
    return range;
}

// ---- tables ----

void HistoryPanel::historyTableLoad(const QJsonObject &trade)
{
    SymbolDataStorage *symbols = m_parts.symbols;
    // A new reader replaces any read in progress. Without a symbol store, every symbol gets 0
    // digits.
    m_reader = TradeHistoryReader(
        trade, [symbols](const QString &symbol) { return symbols ? symbols->digits(symbol) : 0; });
    fillTables();
}

void HistoryPanel::fillTables()
{
    m_fillStage = FillRead;
    m_fillRow = 0;
    // The zone is fixed here, so every row of one fill uses the same zone even if the server's
    // zone changes during it.
    m_fillZone = m_parts.tradeClient ? m_parts.tradeClient->serverZone() : QTimeZone();
    continueFill();
}

void HistoryPanel::continueFill()
{
    // A large history fills in slices, so the window keeps answering while it
    // does; a timer, not a posted call, so timers and input get their turn.
    constexpr int sliceMs = 20;
    constexpr int rowsPerCheck = 200;
    constexpr int rowsRemovedPerSlice = 2000;
    // The elapsed time is checked once per step, and a step handles at most rowsPerCheck rows, so
    // a slice can run one step past sliceMs.
    QElapsedTimer slice;
    slice.start();
    int rowsRemoved = 0;
    const QTimeZone &zone = m_fillZone;
    QTableWidget *positions = m_parts.positionTable;
    QTableWidget *orders = m_parts.orderTable;
    QTableWidget *deals = m_parts.dealTable;
    while (m_fillStage != FillDone) {
        if (slice.elapsed() >= sliceMs) {
            m_fillTimer->start();
            return;
        }
        switch (m_fillStage) {
        case FillRead:
            // The previous history stays whole (for the reports) until this one is.
            if (m_reader.read(rowsPerCheck)) {
                // After the swap, m_replaced holds the history the tables showed and m_history
                // takes the reader's result. The summary spans are cleared so FillClear can drop
                // the rows.
                std::swap(m_replaced, m_history);
                m_history = m_reader.take();
                for (QTableWidget *table : {positions, orders, deals})
                    table->clearSpans();
                m_fillStage = FillClear;
            }
            break;
        case FillClear: {
            // Freeing a large table's items costs the allocator as much again
            // at its next large allocation (often the next paint), so a slice
            // frees a part and yields.
            QTableWidget *full = positions->rowCount() > 0 ? positions
                                 : orders->rowCount() > 0  ? orders
                                 : deals->rowCount() > 0   ? deals
                                                           : nullptr;
            // The first non-empty table (positions, then orders, then deals) is cut from its end.
            // The cuts share a budget of 2000 rows per slice with releaseSome below.
            if (full) {
                const int removed = qMin(full->rowCount(), rowsRemovedPerSlice - rowsRemoved);
                full->setRowCount(full->rowCount() - removed);
                rowsRemoved += removed;
                if (rowsRemoved >= rowsRemovedPerSlice) {
                    m_fillTimer->start();
                    return;
                }
                break;
            }
            // The records of the answer before, likewise: tens of thousands of texts.
            if (releaseSome(m_replaced, rowsRemovedPerSlice - rowsRemoved, rowsRemoved)) {
                m_fillTimer->start();
                return;
            }
            // fillRows expects the row count to be set already, so each table gets its full size
            // before any cell is filled.
            positions->setRowCount(m_history.positions.size());
            orders->setRowCount(m_history.orders.size());
            deals->setRowCount(m_history.deals.size());
            m_fillStage = FillPositions;
            break;
        }
        // The tables fill in the order positions, deals, orders, each in steps of at most 200
        // rows.
        case FillPositions: {
            const int to = qMin(m_fillRow + rowsPerCheck, m_history.positions.size());
            fillRows(
                positions, m_history.positions, m_fillRow, to,
                [&zone](const HistoryPosition &p) { return HistoryFormat::positionCells(p, zone); },
                [this](const HistoryPosition &p) { return iconFor(HistoryFormat::positionIcon(p)); },
                noBackground);
            m_fillRow = to;
            if (to == m_history.positions.size()) {
                // The table's style is applied only once all its rows exist.
                applyCompactTableStyle(positions);
                m_fillStage = FillDeals;
                m_fillRow = 0;
            }
            break;
        }
        case FillDeals: {
            const int to = qMin(m_fillRow + rowsPerCheck, m_history.deals.size());
            fillRows(
                deals, m_history.deals, m_fillRow, to,
                [&zone](const HistoryDeal &d) { return HistoryFormat::dealCells(d, zone); },
                [this](const HistoryDeal &d) { return iconFor(HistoryFormat::dealIcon(d)); },
                [](const HistoryDeal &d) { return HistoryFormat::dealRowColour(d.comment); });
            m_fillRow = to;
            if (to == m_history.deals.size()) {
                applyCompactTableStyle(deals);
                m_fillStage = FillOrders;
                m_fillRow = 0;
            }
            break;
        }
        case FillOrders: {
            const int to = qMin(m_fillRow + rowsPerCheck, m_history.orders.size());
            fillRows(
                orders, m_history.orders, m_fillRow, to,
                [&zone](const HistoryOrder &o) { return HistoryFormat::orderCells(o, zone); },
                [this](const HistoryOrder &o) { return iconFor(HistoryFormat::orderIcon(o)); }, noBackground);
            m_fillRow = to;
            if (to == m_history.orders.size())
                m_fillStage = FillSummaries;
            break;
        }
        case FillSummaries: {
            const HistoryTotals &totals = m_history.totals;
            // Each summary is an extra row after the data rows, with its first cell spanning the
            // given columns.
            appendSummaryRow(positions, HistoryFormat::positionSummarySpan,
                             HistoryFormat::positionsSummary(totals), m_parts.boldFont);
            appendSummaryRow(orders, HistoryFormat::orderSummarySpan, HistoryFormat::ordersSummary(totals),
                             m_parts.boldFont);
            appendSummaryRow(deals, HistoryFormat::dealSummarySpan, HistoryFormat::dealsSummary(totals),
                             m_parts.boldFont);
            // FillDone is set before fitColumns, so resizes from now on refit the columns in
            // eventFilter.
            m_fillStage = FillDone;
            fitColumns();
            // A turn of its own: fitting the columns of a large answer is a block already.
            QTimer::singleShot(0, this, &HistoryPanel::drawCurve);
            // Listeners hear of the new history before the curve is drawn, because drawCurve runs
            // on a later turn.
            emit historyLoaded();
            break;
        }
        case FillDone:
            break;
        }
    }
}

void HistoryPanel::clear()
{
    // Both timers stop, so no slice or delayed refresh can refill the tables after this.
    m_fillTimer->stop();
    m_refreshTimer->stop();
    setStatus(Status::None);
    // FillDone with an empty history, so retranslate afterwards does nothing.
    m_fillStage = FillDone;
    m_reader = TradeHistoryReader();
    m_history = TradeHistory();
    m_replaced = TradeHistory();
    if (m_parts.curvePlot && m_parts.curvePlot->graphCount() > 0) {
        m_parts.curvePlot->graph(0)->data()->clear();
        m_parts.curvePlot->replot(QCustomPlot::rpQueuedReplot);
    }
    for (QTableWidget *table : {m_parts.positionTable, m_parts.orderTable, m_parts.dealTable}) {
        table->clearSpans();
        table->setRowCount(0);
    }
}

void HistoryPanel::historySwitch(int index)
{
    // Indices outside 0 to 2 are ignored and leave the tables as they are.
    if (index < 0 || index > 2)
        return;
    const QList<QTableWidget *> tables{m_parts.positionTable, m_parts.orderTable, m_parts.dealTable};
    for (int i = 0; i < tables.size(); ++i)
        tables.at(i)->setVisible(i == index);
}

QTableWidget *HistoryPanel::visibleTable() const
{
    const int index = visibleIndex();
    return index == 1 ? m_parts.orderTable : index == 2 ? m_parts.dealTable : m_parts.positionTable;
}

int HistoryPanel::visibleIndex() const
{
    // isHidden, not isVisible: the tab holding the tables may itself be hidden.
    if (!m_parts.orderTable->isHidden())
        return 1;
    if (!m_parts.dealTable->isHidden())
        return 2;
    return 0;
}

// ---- menu ----

void HistoryPanel::historyTableContext(const QPoint &pos)
{
    QTableWidget *table = visibleTable();
    QMenu menu(table);
    QAction *positions = menu.addAction(tr("Positions"));
    QAction *orders = menu.addAction(tr("Orders"));
    QAction *deals = menu.addAction(tr("Deals"));

    QMenu *periodMenu = menu.addMenu(tr("Period"));
    const QIcon check(QStringLiteral(":/icon/check.png"));
    QHash<QAction *, Period> periods;
    const QList<QPair<Period, QString>> entries{{Today, tr("Today")},
                                                {ThisWeek, tr("This week")},
                                                {ThisMonth, tr("This month")},
                                                {All, tr("All")},
                                                {CustomDate, tr("Custom date")}};
    for (const auto &entry : entries) {
        QAction *action = periodMenu->addAction(entry.second);
        // The custom range never shows a check mark, since it is picked anew each time.
        if (entry.first == historyPeriod() && entry.first != CustomDate)
            action->setIcon(check);
        periods.insert(action, entry.first);
    }

    QMenu *reportMenu = menu.addMenu(tr("Report"));
    QAction *html = reportMenu->addAction(tr("HTML (Internet Explorer)"));
    QAction *csv = reportMenu->addAction(tr("CSV"));

    // exec blocks until a choice is made. pos is in viewport coordinates, so it is mapped from the
    // viewport.
    QAction *chosen = menu.exec(table->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    if (chosen == positions)
        historySwitch(0);
    else if (chosen == orders)
        historySwitch(1);
    else if (chosen == deals)
        historySwitch(2);
    else if (periods.contains(chosen))
        requestPeriod(periods.value(chosen));
    else if (chosen == html)
        writeHtmlReport();
    else if (chosen == csv)
        writeCsvReport();
}

// ---- periods ----

bool HistoryPanel::isOnline() const
{
    return m_parts.tradeClient && m_parts.tradeClient->isLoggedIn();
}

QDate HistoryPanel::serverToday(const QTimeZone &zone) const
{
    // m_clock, when set, replaces the current time, so a test can fix "today".
    return HistoryPeriod::serverDate(m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch(), zone);
}

void HistoryPanel::send(const HistoryPeriod &period)
{
    // The server's day, not the computer's: every time in the tables is the server's.
    const QTimeZone zone = m_parts.tradeClient->serverZone();
    const QDate today = serverToday(zone);
    m_parts.tradeClient->sendRequest(period.request(today, zone));
}

bool HistoryPanel::choose(const HistoryPeriod &period, bool gated)
{
    if (!isOnline()) {
        setStatus(Status::NotConnected);
        return false;
    }
    if (gated) {
        // Closed logs once for a burst and sets the status; ClosedAgain only sets the status.
        // Neither sends anything nor changes m_period.
        switch (m_gate.pass(QDateTime::currentMSecsSinceEpoch())) {
        case HistoryRequestGate::Closed:
            // One line for a burst of clicks; the tab's status says it for each.
            logger()->log(QStringLiteral("Network"),
                          QStringLiteral("History request rate limited - skipping"));
            setStatus(Status::RateLimited);
            return false;
        case HistoryRequestGate::ClosedAgain:
            setStatus(Status::RateLimited);
            return false;
        case HistoryRequestGate::Open:
            break;
        }
    }
    send(period);
    // The period is recorded only after it is sent, so a refused choice leaves the last period in
    // place, as the status text says.
    m_period = period;
    setStatus(Status::None);
    return true;
}

void HistoryPanel::refresh()
{
    m_refreshTimer->stop();
    if (!isOnline())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A positive wait postpones the refresh; when the wait is 0, the pass below records the
    // request with the gate.
    const qint64 wait = m_gate.waitMs(now);
    if (wait > 0) {
        // Late, not lost: the change it follows must reach the tables.
        m_refreshTimer->start(int(wait));
        return;
    }
    m_gate.pass(now);
    send(m_period);
}

void HistoryPanel::setStatus(Status status)
{
    m_status = status;
    if (!m_parts.statusLabel)
        return;
    const QString text = statusText();
    m_parts.statusLabel->setText(text);
    // An empty text, as for Status::None, hides the label.
    m_parts.statusLabel->setVisible(!text.isEmpty());
}

QString HistoryPanel::statusText() const
{
    switch (m_status) {
    case Status::NotConnected:
        return tr("Not connected: the period was not changed.");
    case Status::RateLimited:
        return tr("Too many history requests: the period was not changed. Try again in a few seconds.");
    case Status::None:
        break;
    }
    return QString();
}

void HistoryPanel::requestPeriod(Period period)
{
    switch (period) {
    case Today:
    // Today and All skip the gate, while This week and This month must pass it. Casting to
    // HistoryPeriod::Kind relies on the two enums sharing these values.
    case All:
        choose(HistoryPeriod(HistoryPeriod::Kind(period)), false);
        break;
    case ThisWeek:
    case ThisMonth:
        choose(HistoryPeriod(HistoryPeriod::Kind(period)), true);
        break;
    case CustomDate:
        showCustomRangeDialog();
        break;
    }
}

bool HistoryPanel::showCustomRangeDialog()
{
    const QTimeZone zone = m_parts.tradeClient ? m_parts.tradeClient->serverZone() : QTimeZone();
    // The calendars open on the server's today, not the computer's.
    RangeDialog dialog(serverToday(zone), m_parts.window);
    dialog.setWindowTitle(tr("Select Custom Date Range"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return requestRange(dialog.first(), dialog.last());
}

bool HistoryPanel::requestCustomRange(const QString &text)
{
    const CustomRange range = parseCustomRange(text);
    switch (range.error) {
    case CustomRange::Format:
        warn(tr("Input Error"), tr("Please use the format: YYYY-MM-DD to YYYY-MM-DD."));
        return false;
    case CustomRange::InvalidDate:
        warn(tr("Invalid Date Format"), tr("Please enter valid dates in the format YYYY-MM-DD."));
        return false;
    case CustomRange::Order:
    // An Order error falls through to requestRange, which shows its own warning for end dates
    // before start dates.
    case CustomRange::None:
        break;
    }
    return requestRange(range.start, range.end);
}

bool HistoryPanel::requestRange(const QDate &first, const QDate &last)
{
    if (last < first) {
        warn(tr("Invalid Dates"), tr("The start date must be before or equal to the end date."));
        return false;
    }
    const CustomRange range{CustomRange::None, first, last};
    if (!choose(HistoryPeriod::custom(range.start, range.end), false))
        return false;
    // Logged only when choose sent the request.
    logger()->log(QStringLiteral("History Request"),
                  QStringLiteral("Requested period: Custom date from %1 to %2")
                      .arg(range.start.toString(), range.end.toString()));
    return true;
}

void HistoryPanel::warn(const QString &title, const QString &text)
{
    QMessageBox::warning(m_parts.window, title, text);
}

// ---- reports ----

QString HistoryPanel::periodText() const
{
    if (m_period.kind() == HistoryPeriod::All)
        return tr("all history");
    const QTimeZone zone = m_parts.tradeClient ? m_parts.tradeClient->serverZone() : QTimeZone();
    const QDate today = serverToday(zone);
    const qint64 from = m_period.from(today, zone);
    // The period's end is exclusive. For a single day, from and the end minus one second fall on
    // the same date, so the text names that date twice.
    const qint64 to = m_period.to(today, zone) - 1; // the last second in it
    const QString pattern = QStringLiteral("yyyy-MM-dd");
    const auto date = [&zone, &pattern](qint64 seconds) {
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        // An invalid zone prints the UTC date.
        return (zone.isValid() ? utc.toTimeZone(zone) : utc).date().toString(pattern);
    };
    return tr("%1 to %2").arg(date(from), date(to));
}

StatementInput HistoryPanel::statementInput() const
{
    StatementInput input;
    // The account and figures callbacks are optional; without them the input keeps its default
    // values.
    if (m_account)
        input.account = m_account();
    input.history = m_history;
    if (m_parts.positions) {
        input.openPositions = m_parts.positions->openPositions();
        input.pendingOrders = m_parts.positions->pendingOrders();
    }
    if (m_figures)
        input.figures = m_figures();
    input.zone = m_parts.tradeClient ? m_parts.tradeClient->serverZone() : QTimeZone();
    // The report's own date is the computer's local date, not the server's.
    input.dated = QDate::currentDate();
    // The period text is set only after an answer has arrived; before that it stays at its
    // default.
    if (m_history.received)
        input.period = periodText();
    return input;
}

QString HistoryPanel::askFileName(const QString &proposedName, const QString &filter) const
{
    const QString caption = tr("Save File");
    // m_fileName, when set, replaces the save dialog. An empty name means cancelled, and both
    // report writers stop on it.
    if (m_fileName)
        return m_fileName(caption, proposedName, filter);
    return QFileDialog::getSaveFileName(m_parts.window, caption, proposedName, filter);
}

void HistoryPanel::openFile(const QString &fileName) const
{
    const QUrl url = QUrl::fromLocalFile(fileName);
    // m_openFile, when set, replaces opening the file through the desktop.
    if (m_openFile)
        m_openFile(url);
    else
        QDesktopServices::openUrl(url);
}

void HistoryPanel::writeHtmlReport()
{
    const StatementInput input = statementInput();
    const QString fileName =
        askFileName(StatementReport::proposedFileName(input.account.login), tr("HTML Files(*.html)"));
    if (fileName.isEmpty())
        return;
    QString error;
    if (!StatementReport::save(fileName, input, &error)) {
        // Opening the name now would show an old file, or nothing.
        QMessageBox::critical(m_parts.window, tr("Report"),
                              tr("Could not write %1: %2").arg(fileName, error));
        return;
    }
    logger()->log(QStringLiteral("Report Request"),
                  QStringLiteral("Requested HTML report saved as: %1").arg(fileName));
    openFile(fileName);
}

QVector<QStringList> HistoryPanel::visibleRows(QStringList *header) const
{
    const QTimeZone zone = m_parts.tradeClient ? m_parts.tradeClient->serverZone() : QTimeZone();
    QVector<QStringList> rows;
    // The rows are rebuilt from m_history rather than read from the table items, so the export has
    // no summary row and does not depend on the fill having finished. Positions and orders use the
    // export headers; deals keep the table's headers.
    switch (visibleIndex()) {
    case 1:
        if (header)
            *header = HistoryFormat::orderExportHeaders();
        for (const HistoryOrder &order : m_history.orders)
            rows.append(HistoryFormat::orderCells(order, zone));
        break;
    case 2:
        if (header)
            *header = HistoryFormat::dealHeaders();
        for (const HistoryDeal &deal : m_history.deals)
            rows.append(HistoryFormat::dealCells(deal, zone));
        break;
    default:
        if (header)
            *header = HistoryFormat::positionExportHeaders();
        for (const HistoryPosition &position : m_history.positions)
            rows.append(HistoryFormat::positionCells(position, zone));
        break;
    }
    return rows;
}

void HistoryPanel::writeCsvReport()
{
    // Without an account callback, the proposed file name carries login 0.
    const qint64 login = m_account ? m_account().login : 0;
    const QString fileName = askFileName(HistoryCsv::proposedFileName(login), tr("CSV Files(*.csv)"));
    if (fileName.isEmpty())
        return;
    QStringList header;
    const QVector<QStringList> rows = visibleRows(&header);
    QString error;
    // The CSV is encoded in full in memory and then written in one go; on failure the file is not
    // opened.
    if (!HistoryCsv::save(fileName, HistoryCsv::encode(header, rows), &error)) {
        QMessageBox::critical(m_parts.window, tr("Report"),
                              tr("Could not write %1: %2").arg(fileName, error));
        return;
    }
    logger()->log(QStringLiteral("Report Request"),
                  QStringLiteral("Requested CSV report saved as: %1").arg(fileName));
    openFile(fileName);
}
