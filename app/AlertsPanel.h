#pragma once

#include "app/SessionAccount.h"
#include "data/AlertStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimeZone>

class AlertDialog;
class AlertLines;
class AlertNotices;
class QMenu;
class QPoint;
class QSystemTrayIcon;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;
class SoundEffects;
class SymbolChartWidget;
class SymbolDataStorage;
class TickData;
class TradeClient;

// The "Alerts" tab of the toolbox and what happens when an alert fires: its
// sound, a notice in the window and, with the window in the background, a
// desktop notification. The alerts of the logged-in account are loaded at login
// and checked on every tick until the session ends.
class AlertsPanel : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr;     // parent of dialogs and menus; its activity decides the desktop notice
        QTabWidget *tabs = nullptr;    // the toolbox's tabs; the Alerts tab is appended
        QWidget *noticeHost = nullptr; // where notices are drawn
        SymbolDataStorage *symbols = nullptr;
        TradeClient *tradeClient = nullptr; // the server's time zone
        SoundEffects *sounds = nullptr;     // may be null
    };

    enum Column
    {
        SymbolColumn,
        ConditionColumn,
        PriceColumn,
        ActionColumn,
        ExpiryColumn,
        StateColumn,
        CommentColumn,
        ColumnCount
    };

    // The context menu's entries, kept as each action's data.
    enum MenuEntry
    {
        CreateEntry,
        ModifyEntry,
        DeleteEntry,
        EnableEntry,
        DeleteTriggeredEntry
    };

    explicit AlertsPanel(const Parts &parts, QObject *parent = nullptr);
    ~AlertsPanel() override;

    AlertStore *store() const { return m_store; }
    QTableWidget *table() const { return m_table; }
    AlertNotices *notices() const { return m_notices; }
    // The dialog last opened, while it is open.
    AlertDialog *dialog() const;
    // The server's clock as the ticks tell it, in UTC milliseconds.
    qint64 serverNowMs() const;
    QTimeZone serverZone() const;

    // The row's alert id, or 0.
    qint64 idAt(int row) const;
    int rowOf(qint64 id) const { return m_rows.value(id, -1); }
    // The menu of a row (-1: no row); the caller owns it.
    QMenu *createMenu(int row, QWidget *parent);
    void runMenuEntry(int entry, int row);

    // An active one-shot alert with a sound and a notice; refused ones go to the journal.
    void addPriceAlert(const QString &symbol, int condition, double price);
    AlertDialog *openCreateDialog(const QString &symbol, int condition, double price);
    AlertDialog *openModifyDialog(qint64 id);
    // A notice, a journal and log line under title, and a sound: for events that are no alert.
    void tell(const QString &logTitle, const QString &logText, const QString &noticeTitle,
              const QString &noticeText, int sound);

public slots:
    // The chart draws its symbol's active alerts and offers "Alert at" from its menu.
    void attachChart(SymbolChartWidget *chart);
    void onLoggedIn(const SessionAccount &account);
    void onSessionEnded();
    void onTick(const TickData &tick);
    void retranslate();

signals:
    // The active alerts of a symbol changed (its charts draw them again).
    void symbolAlertsChanged(const QString &symbol);
    void allAlertsChanged();

private:
    void showMenu(const QPoint &pos);
    void rebuildTable();
    void fillRow(int row, const PriceAlert &alert);
    void onAlertChanged(qint64 id);
    void onTriggered(const PriceAlert &alert, double at);
    void showNotice(const QString &title, const QString &text);
    QString stateText(const PriceAlert &alert) const;
    QString actionText(const PriceAlert &alert) const;
    QString timeText(qint64 ms) const;
    AlertDialog *newDialog();
    void refreshLines(AlertLines *lines);
    void refreshCharts(const QString &symbol); // empty: every chart

    Parts m_parts;
    AlertStore *m_store;
    AlertNotices *m_notices;
    QTableWidget *m_table;
    QTimer *m_expiryTimer;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<AlertDialog> m_dialog;
    QList<QPointer<AlertLines>> m_lines;
    QHash<qint64, int> m_rows;
    QHash<qint64, QString> m_symbolOf; // for the charts of an alert that is gone
    qint64 m_clockOffsetMs = 0;
};
