#pragma once

#include "data/PriceAlert.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <map>
#include <vector>

class QTimer;
class TickData;

// The price alerts of the logged-in account, kept in the file "alerts" of its
// folder. Armed levels are kept sorted per symbol and side, so a tick costs a
// hash lookup and a look at the front of four short arrays, whatever the number
// of alerts. Main thread only.
class AlertStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxAlerts = 10000;
    static constexpr int maxCommentLength = 256;
    static constexpr int maxSymbolLength = 64;
    static constexpr int maxPauseSeconds = 86400;

    // Why an alert is refused.
    enum Refusal
    {
        Accepted,
        BadPrice,      // not positive or not finite
        UnknownSymbol, // empty, or not among the account's symbols
        ExpiryPassed,
        TooMany, // the account holds maxAlerts already
        BadField // condition, pause or comment out of range
    };

    explicit AlertStore(QObject *parent = nullptr);
    ~AlertStore() override;

    static QString fileName() { return QStringLiteral("alerts"); }
    static QString damagedFileName() { return QStringLiteral("alerts.bad"); }

    // Reads folder/alerts (no file: no alerts; a damaged one is moved aside and
    // the list starts empty), then expires what passed by nowMs without firing it.
    // An empty folder leaves the store empty and writes nothing.
    void load(const QString &folder, qint64 nowMs);
    // Writes what is pending and forgets the account.
    void unload();
    QString folder() const { return m_folder; }
    bool isLoaded() const { return !m_folder.isEmpty(); }
    // Writes the list now when something changed since the last write.
    bool flush();

    // The checks the dialog runs; newAlert counts the limit.
    Refusal check(const PriceAlert &alert, qint64 nowMs, bool symbolKnown, bool newAlert) const;

    // The new alert's id, or 0 when refused (the limit, or a bad field).
    qint64 add(PriceAlert alert, qint64 nowMs);
    // Replaces the alert of the same id, active again; false for an unknown id.
    bool modify(const PriceAlert &alert, qint64 nowMs);
    bool remove(qint64 id);
    int removeTriggered();
    bool setEnabled(qint64 id, bool enabled);
    // A dragged line: the level only.
    bool movePrice(qint64 id, double price);

    int count() const { return m_alerts.size(); }
    QList<PriceAlert> alerts() const { return m_alerts.values(); }
    PriceAlert alert(qint64 id) const { return m_alerts.value(id); }
    bool contains(qint64 id) const { return m_alerts.contains(id); }
    // Active and enabled alerts of a symbol, for its charts.
    QList<PriceAlert> activeAlerts(const QString &symbol) const;
    // How many levels wait on the ticks.
    int armedCount() const { return m_armed; }

    // Fires what the tick reached (each alert once; a repeating one again after
    // its pause) and expires what passed. Returns how many fired.
    int onTick(const TickData &tick, qint64 nowMs);
    // Expires what passed by nowMs; returns how many.
    int expireDue(qint64 nowMs);

signals:
    // The list changed: added, removed, modified, loaded or unloaded.
    void alertsChanged();
    // One alert's state or level changed.
    void alertChanged(qint64 id);
    void alertTriggered(const PriceAlert &alert, double at);
    void alertExpired(const PriceAlert &alert);

private:
    struct Level
    {
        double price;
        qint64 id;
    };
    // Per side: levels reached by rising prices (ascending) and by falling ones
    // (descending), so what a tick reaches is always a prefix.
    struct SymbolLevels
    {
        std::vector<Level> rising[2];
        std::vector<Level> falling[2];
        bool empty() const
        {
            return rising[0].empty() && rising[1].empty() && falling[0].empty() && falling[1].empty();
        }
    };

    bool readFile(const QString &path);
    void keepDamaged(const QString &path, const QString &reason);
    bool writeFile();
    void scheduleSave();
    // Puts an active, enabled alert's level into the index (and its expiry in the queue).
    void arm(const PriceAlert &alert);
    void disarm(qint64 id);
    void rebuildIndex();
    void fire(PriceAlert &alert, double at, qint64 nowMs);
    static bool fieldsValid(const PriceAlert &alert);

    QString m_folder;
    QMap<qint64, PriceAlert> m_alerts;
    QHash<QString, SymbolLevels> m_levels;
    std::multimap<qint64, qint64> m_expiries; // expiry ms -> id
    std::multimap<qint64, qint64> m_cooling;  // re-arm ms -> id of repeating alerts in their pause
    int m_armed = 0;
    qint64 m_nextId = 1;
    bool m_dirty = false;
    QTimer *m_saveTimer;
};
