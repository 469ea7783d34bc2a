/*
 * Owns the account's AlertStore and connects it to the window: the Alerts table tab, the create
 * and modify dialog, the alert lines on charts, sounds, in-window notices and tray messages. A
 * session loads the store on login and unloads it when the session ends. Ticks reach the store
 * along with a clock corrected toward the server's, and a one-second timer expires alerts while no
 * tick comes. The store's signals drive the display: alertsChanged rebuilds the table,
 * alertChanged refills one row, and both lead to signals that redraw the lines of the affected
 * charts. A guarded pointer keeps at most one dialog open.
 */
#include "app/AlertsPanel.h"

#include "app/AlertDialog.h"
#include "app/AlertNotices.h"
#include "app/SoundEffects.h"
#include "base/Logger.h"
#include "chart/AlertLines.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"
#include "data/SymbolDataStorage.h"
#include "net/TickData.h"
#include "net/TradeClient.h"
#include "support/CompactTableStyle.h"
#include "support/ReadableColour.h"

#include <QAction>
#include <QDateTime>
#include <QHeaderView>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

namespace {

// Cells can be selected but never edited.
constexpr Qt::ItemFlags kReadOnly = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
// A tick's clock is taken when it is within this much of ours: a hostile time
// must not expire every alert at once.
constexpr qint64 kMaxClockOffsetMs = 400LL * 24 * 3600 * 1000;

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(kReadOnly);
    return item;
}

} // namespace

AlertsPanel::AlertsPanel(const Parts &parts, QObject *parent)
    : QObject(parent), m_parts(parts), m_store(new AlertStore(this)),
      m_notices(new AlertNotices(parts.noticeHost, this)), m_table(new QTableWidget),
      m_expiryTimer(new QTimer(this))
{
    m_table->setObjectName(QStringLiteral("alertsTableWidget"));
    m_table->setColumnCount(ColumnCount);
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &AlertsPanel::showMenu);
    // Opens the modify dialog on a double click; a row without an alert id gives 0 and is ignored.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (const qint64 id = idAt(row))
            openModifyDialog(id);
    });
    applyCompactTableStyle(m_table);
    // The table becomes a tab only when a tab widget is given; retranslate sets its title.
    if (m_parts.tabs) {
        m_parts.tabs->addTab(m_table, QString());
        // Filled while hidden, the columns learn the view's width when the tab shows.
        connect(m_parts.tabs, &QTabWidget::currentChanged, this, [this] {
            if (m_table->isVisible())
                fitColumnsToContents(m_table);
        });
    }

    connect(m_store, &AlertStore::alertsChanged, this, &AlertsPanel::rebuildTable);
    connect(m_store, &AlertStore::alertChanged, this, &AlertsPanel::onAlertChanged);
    connect(m_store, &AlertStore::alertTriggered, this, &AlertsPanel::onTriggered);

    connect(this, &AlertsPanel::symbolAlertsChanged, this, &AlertsPanel::refreshCharts);
    connect(this, &AlertsPanel::allAlertsChanged, this, [this] { refreshCharts(QString()); });

    // Expiry while no tick comes (a quiet market, a closed session).
    m_expiryTimer->setInterval(1000);
    // Expiry is judged by the corrected server clock, the same clock ticks use.
    connect(m_expiryTimer, &QTimer::timeout, this, [this] { m_store->expireDue(serverNowMs()); });
    retranslate();
}

AlertsPanel::~AlertsPanel()
{
    // The store is flushed while it still exists, before the panel's children are destroyed.
    m_store->flush();
    // The dialog's parent is the window, not the panel, so it would otherwise outlive the panel.
    if (m_dialog)
        delete m_dialog.data();
}

AlertDialog *AlertsPanel::dialog() const
{
    return m_dialog;
}

qint64 AlertsPanel::serverNowMs() const
{
    // The local clock plus the last accepted offset, which is 0 until a tick moves it.
    return QDateTime::currentMSecsSinceEpoch() + m_clockOffsetMs;
}

QTimeZone AlertsPanel::serverZone() const
{
    const QTimeZone zone = m_parts.tradeClient ? m_parts.tradeClient->serverZone() : QTimeZone();
    return zone.isValid() ? zone : QTimeZone::utc();
}

// ---- the session ----

void AlertsPanel::onLoggedIn(const SessionAccount &account)
{
    // Resets the offset so a previous server's correction does not carry into this session.
    m_clockOffsetMs = 0;
    // A negative login is clamped to 0 before it names the account folder.
    m_store->load(AccountPaths::accountFolder(account.server, quint64(qMax<qint64>(0, account.login))),
                  serverNowMs());
    m_expiryTimer->start();
}

void AlertsPanel::onSessionEnded()
{
    // Stops the timer before unloading, so no expiry pass runs on an unloaded store. Closing the
    // dialog deletes it.
    m_expiryTimer->stop();
    if (m_dialog)
        m_dialog->close();
    m_store->unload();
}

void AlertsPanel::onTick(const TickData &tick)
{
    // Ticks arriving before login or after logout are ignored.
    if (!m_store->isLoaded())
        return;
    if (tick.server_time > 0) {
        // server_time is in seconds, hence the factor 1000. For example, a tick stamped 1000 s
        // against a local clock of 999500 ms gives 500 ms, which is within a second of an offset
        // of 0 and changes nothing.
        const qint64 offset = tick.server_time * 1000 - QDateTime::currentMSecsSinceEpoch();
        // Seconds of the tick's time are cut off: only a move of more than one counts.
        if (qAbs(offset) < kMaxClockOffsetMs && qAbs(offset - m_clockOffsetMs) > 1000)
            m_clockOffsetMs = offset;
    }
    m_store->onTick(tick, serverNowMs());
}

// ---- creating and changing ----

void AlertsPanel::addPriceAlert(const QString &symbol, int condition, double price)
{
    PriceAlert alert;
    alert.symbol = symbol;
    alert.condition = condition;
    alert.price = price;
    // Digits follow the same rule as the dialog: storage's count capped at 12, otherwise 5.
    const int digits = m_parts.symbols ? m_parts.symbols->digits(symbol) : 0;
    alert.digits = digits > 0 ? qBound(0, digits, 12) : 5;
    alert.sound = SoundEffects::name(SoundEffects::Trade);
    alert.notify = true;
    const bool known = m_parts.symbols && m_parts.symbols->allSymbols().contains(symbol);
    const AlertStore::Refusal refusal =
        m_store->isLoaded() ? m_store->check(alert, serverNowMs(), known, true) : AlertStore::UnknownSymbol;
    if (refusal != AlertStore::Accepted) {
        logger()->log(QStringLiteral("Alert"),
                      QStringLiteral("Refused %1 (reason %2)").arg(alert.describe()).arg(int(refusal)));
        return;
    }
    m_store->add(alert, serverNowMs());
}

AlertDialog *AlertsPanel::newDialog()
{
    // The dialog deletes itself on close, so the previous one is gone before a new one is made.
    if (m_dialog)
        m_dialog->close();
    auto *dialog = new AlertDialog(
        m_store, m_parts.symbols, serverZone(), [this] { return serverNowMs(); }, m_parts.window);
    connect(dialog, &AlertDialog::alertAccepted, this, [this](const PriceAlert &alert) {
        // An alert accepted after the session ended is dropped. Otherwise a positive id modifies
        // and 0 adds.
        if (!m_store->isLoaded())
            return;
        if (alert.id > 0)
            m_store->modify(alert, serverNowMs());
        else
            m_store->add(alert, serverNowMs());
    });
    m_dialog = dialog;
    return dialog;
}

AlertDialog *AlertsPanel::openCreateDialog(const QString &symbol, int condition, double price)
{
    // Returns null without a loaded store.
    if (!m_store->isLoaded())
        return nullptr;
    AlertDialog *dialog = newDialog();
    dialog->prepareNew(symbol, condition, price);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

AlertDialog *AlertsPanel::openModifyDialog(qint64 id)
{
    // Returns null for an id the store does not hold.
    if (!m_store->contains(id))
        return nullptr;
    AlertDialog *dialog = newDialog();
    dialog->prepareModify(m_store->alert(id));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

// ---- the table ----

qint64 AlertsPanel::idAt(int row) const
{
    // The id lives in the symbol column's UserRole. A negative row or a missing item gives 0,
    // which every path here treats as "no alert".
    const QTableWidgetItem *item = row >= 0 ? m_table->item(row, SymbolColumn) : nullptr;
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

QString AlertsPanel::timeText(qint64 ms) const
{
    // Stored UTC milliseconds are shown on the server's clock.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)
        .toTimeZone(serverZone())
        .toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
}

QString AlertsPanel::stateText(const PriceAlert &alert) const
{
    // Triggered and expired take precedence over the enabled flag.
    switch (alert.state) {
    case PriceAlert::Triggered:
        return tr("triggered at %1").arg(timeText(alert.triggeredMs));
    case PriceAlert::Expired:
        return tr("expired");
    default:
        break;
    }
    if (!alert.enabled)
        return tr("disabled");
    return tr("active");
}

QString AlertsPanel::actionText(const PriceAlert &alert) const
{
    QStringList parts;
    SoundEffects::Sound sound;
    // "Sound" is listed only when the stored name maps to a sound.
    if (SoundEffects::fromName(alert.sound, &sound))
        parts << tr("Sound");
    if (alert.notify)
        parts << tr("Notification");
    if (alert.repeat)
        parts << tr("every %1 s").arg(alert.pauseSeconds);
    return parts.isEmpty() ? tr("None") : parts.join(QStringLiteral(", "));
}

void AlertsPanel::fillRow(int row, const PriceAlert &alert)
{
    const QString texts[ColumnCount] = {alert.symbol,
                                        AlertDialog::conditionName(alert.condition),
                                        QString::number(alert.price, 'f', alert.digits),
                                        actionText(alert),
                                        alert.expiryMs > 0 ? timeText(alert.expiryMs) : QString(),
                                        stateText(alert),
                                        alert.comment};
    // Existing items are reused and given new text. Every cell turns grey unless the alert is both
    // active and enabled.
    for (int column = 0; column < ColumnCount; ++column) {
        QTableWidgetItem *item = m_table->item(row, column);
        if (!item) {
            item = cell(texts[column]);
            m_table->setItem(row, column, item);
        } else {
            item->setText(texts[column]);
        }
        item->setForeground(alert.state == PriceAlert::Active && alert.enabled
                                ? ReadableColour::forTable(Qt::black)
                                : ReadableColour::forTable(Qt::darkGray));
    }
    // The id is set after the loop, once the symbol column's item is sure to exist.
    m_table->item(row, SymbolColumn)->setData(Qt::UserRole, alert.id);
}

void AlertsPanel::rebuildTable()
{
    // The selection is remembered by alert id, so after the rebuild it returns to that alert's new
    // row.
    const qint64 selected = idAt(m_table->currentRow());
    // Updates are paused while every row is refilled, then resumed.
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(0);
    m_rows.clear();
    const QList<PriceAlert> alerts = m_store->alerts();
    m_table->setRowCount(alerts.size());
    int row = 0;
    for (const PriceAlert &alert : alerts) {
        fillRow(row, alert);
        m_rows.insert(alert.id, row);
        m_symbolOf.insert(alert.id, alert.symbol);
        ++row;
    }
    if (m_rows.contains(selected))
        m_table->selectRow(m_rows.value(selected));
    fitColumnsToContents(m_table);
    m_table->setUpdatesEnabled(true);
    // Every chart may be affected, so all of them are redrawn.
    emit allAlertsChanged();
}

void AlertsPanel::onAlertChanged(qint64 id)
{
    // Looks up the alert's symbol as it was before this change, to compare with the new one.
    const int row = rowOf(id);
    const QString oldSymbol = m_symbolOf.value(id);
    if (row >= 0 && m_store->contains(id)) {
        const PriceAlert alert = m_store->alert(id);
        fillRow(row, alert);
        // "triggered at" is longer than "active".
        fitColumnsToContents(m_table);
        m_symbolOf.insert(id, alert.symbol);
        // When an alert moves from symbol A to B, B is announced first and then A; an unchanged
        // symbol is announced once. An alert no longer in the store only announces its old symbol.
        if (alert.symbol != oldSymbol)
            emit symbolAlertsChanged(alert.symbol);
    }
    if (!oldSymbol.isEmpty())
        emit symbolAlertsChanged(oldSymbol);
}

QMenu *AlertsPanel::createMenu(int row, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const qint64 id = idAt(row);
    const bool loaded = m_store->isLoaded();
    // Each action's data holds its entry number, which runMenuEntry switches on.
    auto add = [menu](const QString &text, int entry, bool enabled) {
        QAction *action = menu->addAction(text);
        action->setData(entry);
        action->setEnabled(enabled);
        return action;
    };
    add(tr("Create…"), CreateEntry, loaded);
    add(tr("Modify…"), ModifyEntry, id > 0);
    add(tr("Delete"), DeleteEntry, id > 0);
    const bool enabled = id > 0 && m_store->alert(id).enabled;
    // The label toggles with the alert's current state.
    add(enabled ? tr("Disable") : tr("Enable"), EnableEntry, id > 0);
    menu->addSeparator();
    // "Delete all triggered" is enabled only when at least one alert is triggered.
    bool anyTriggered = false;
    for (const PriceAlert &alert : m_store->alerts())
        anyTriggered = anyTriggered || alert.state == PriceAlert::Triggered;
    add(tr("Delete all triggered"), DeleteTriggeredEntry, anyTriggered);
    return menu;
}

void AlertsPanel::runMenuEntry(int entry, int row)
{
    const qint64 id = idAt(row);
    switch (entry) {
    case CreateEntry: {
        // Create starts from the clicked alert's symbol and condition; a price of 0 makes the
        // dialog use the current bid.
        const PriceAlert shown = m_store->alert(id);
        openCreateDialog(shown.symbol, shown.condition, 0.0);
        return;
    }
    case ModifyEntry:
        openModifyDialog(id);
        return;
    case DeleteEntry:
        m_store->remove(id);
        return;
    case EnableEntry:
        m_store->setEnabled(id, !m_store->alert(id).enabled);
        return;
    case DeleteTriggeredEntry:
        m_store->removeTriggered();
        return;
    }
}

void AlertsPanel::showMenu(const QPoint &pos)
{
    const QTableWidgetItem *item = m_table->itemAt(pos);
    const int row = item ? item->row() : -1;
    // The row is taken by its alert: the table can be rebuilt while the menu is open.
    const qint64 id = idAt(row);
    QMenu *menu = createMenu(row, m_table);
    // Shown with popup rather than exec, the menu deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::triggered, this, [this, id](QAction *action) {
        // The row is looked up again when an entry is chosen. If the alert vanished meanwhile,
        // nothing runs. With no alert under the click, row -1 is passed, which is all that Create
        // and "Delete all triggered" need.
        const int current = id > 0 ? rowOf(id) : -1;
        if (id > 0 && current < 0)
            return;
        runMenuEntry(action->data().toInt(), current);
    });
    menu->popup(m_table->viewport()->mapToGlobal(pos));
}

// ---- charts ----

void AlertsPanel::attachChart(SymbolChartWidget *chart)
{
    if (!chart)
        return;
    // The lines are parented to the chart and die with it. m_lines holds them through guarded
    // pointers, which are pruned in refreshCharts.
    auto *lines = new AlertLines(chart);
    m_lines.append(lines);
    connect(lines, &AlertLines::levelMoved, m_store, &AlertStore::movePrice);
    connect(lines, &AlertLines::modifyRequested, this, &AlertsPanel::openModifyDialog);
    connect(lines, &AlertLines::deleteRequested, m_store, &AlertStore::remove);
    connect(chart, &SymbolChartWidget::alertRequested, this, [this](const QString &symbol, double price) {
        // Above the bid: wait for it to rise there; below: to fall.
        const double bid = m_parts.symbols ? m_parts.symbols->tick(symbol).bid : 0.0;
        // For example, with a bid of 1.1000, a click at 1.1050 gives BidAtOrAbove and 1.0950 gives
        // BidAtOrBelow. Without storage the bid is 0, so any positive price gives BidAtOrAbove.
        openCreateDialog(symbol, price >= bid ? PriceAlert::BidAtOrAbove : PriceAlert::BidAtOrBelow, price);
    });
    refreshLines(lines);
}

void AlertsPanel::refreshLines(AlertLines *lines)
{
    auto *chart = qobject_cast<SymbolChartWidget *>(lines->parent());
    if (!chart)
        return;
    QList<AlertLines::Level> levels;
    // Only the store's active alerts for the chart's symbol are drawn as levels.
    for (const PriceAlert &alert : m_store->activeAlerts(chart->symbol()))
        levels.append({alert.id, alert.price, alert.digits, AlertDialog::conditionName(alert.condition)});
    lines->setLevels(levels);
}

void AlertsPanel::refreshCharts(const QString &symbol)
{
    // Charts already destroyed leave null pointers, which are dropped first. An empty symbol means
    // every chart.
    m_lines.removeAll(QPointer<AlertLines>());
    for (const QPointer<AlertLines> &lines : qAsConst(m_lines)) {
        auto *chart = qobject_cast<SymbolChartWidget *>(lines->parent());
        if (chart && (symbol.isEmpty() || chart->symbol() == symbol))
            refreshLines(lines);
    }
}

// ---- firing ----

void AlertsPanel::onTriggered(const PriceAlert &alert, double at)
{
    SoundEffects::Sound sound;
    // The sound plays even when the notification is turned off.
    if (m_parts.sounds && SoundEffects::fromName(alert.sound, &sound))
        m_parts.sounds->play(sound);
    if (!alert.notify)
        return;
    // For example: "EURUSD Bid >= 1.10000 reached at 1.10003". A comment, if any, follows on a
    // second line.
    QString text =
        tr("%1 %2 %3 reached at %4")
            .arg(alert.symbol, AlertDialog::conditionName(alert.condition),
                 QString::number(alert.price, 'f', alert.digits), QString::number(at, 'f', alert.digits));
    if (!alert.comment.isEmpty())
        text += QLatin1Char('\n') + alert.comment;
    showNotice(tr("Alert"), text);
}

void AlertsPanel::showNotice(const QString &title, const QString &text)
{
    m_notices->show(title, text);
    // The desktop hears of it only when the window is in the background.
    if (m_parts.window && m_parts.window->isActiveWindow())
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The tray icon is created on the first background notice and then kept.
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(QIcon(QStringLiteral(":/icon/zelvant.ico")), this);
        m_tray->show();
    }
    // The tray message asks to stay for 10000 ms.
    m_tray->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

void AlertsPanel::tell(const QString &logTitle, const QString &logText, const QString &noticeTitle,
                       const QString &noticeText, int sound)
{
    logger()->log(logTitle, logText);
    // A negative sound means none; any other value is cast to a SoundEffects sound.
    if (m_parts.sounds && sound >= 0)
        m_parts.sounds->play(static_cast<SoundEffects::Sound>(sound));
    showNotice(noticeTitle, noticeText);
}

void AlertsPanel::retranslate()
{
    if (m_parts.tabs)
        m_parts.tabs->setTabText(m_parts.tabs->indexOf(m_table), tr("Alerts"));
    m_table->setHorizontalHeaderLabels(
        {tr("Symbol"), tr("Condition"), tr("Price"), tr("Action"), tr("Expiry"), tr("State"), tr("Comment")});
    // Rows are refilled because conditions, actions and states are translated text. The charts are
    // redrawn because their line labels use condition names.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const qint64 id = idAt(row);
        if (m_store->contains(id))
            fillRow(row, m_store->alert(id));
    }
    refreshCharts(QString());
}
