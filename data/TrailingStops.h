#pragma once

#include "net/Position.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;

#include <functional>

// Stops that follow the price: each position the trader gave a distance (in
// points) gets its stop loss moved that far behind the closing price once it
// is that far in profit. The stop never moves back; one modify per position is
// out at a time and no more than one a second. The distances are kept per
// account and ticket, so they resume after a restart while the position is open.
class TrailingStops : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 minIntervalMs = 1000;
    // A modify never answered no longer blocks the next one after this long.
    static constexpr qint64 answerTimeoutMs = 10000;

    explicit TrailingStops(QObject *parent = nullptr);

    // Reads the account's saved distances; nothing happens for the account already set.
    void setAccount(quint64 login, const QString &server);
    quint64 login() const { return m_login; }
    // 0 takes the trailing stop off.
    void setDistance(qint64 ticket, int points);
    int distance(qint64 ticket) const { return m_distances.value(ticket, 0); }
    // The open positions: their stops and prices, and which of them trail.
    void setPositions(const QList<Position> &positions);
    // A new closing price of one position; O(1) for a position that does not trail.
    void onPositionPrice(const Position &position);
    // The answer to the modify of a ticket.
    void onResult(qint64 ticket, bool done);
    // Milliseconds of a steady clock; tests step their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // The stop a position's price asks for: 0 while the position is less than the
    // distance in profit or the stop is already there or beyond.
    static double target(bool sell, double open, double price, double distance, double sl, int digits);

signals:
    // Send a modify of the position's stops.
    void moveRequested(qint64 ticket, double sl, double tp);
    // The server took the new stop.
    void moved(qint64 ticket, double sl);

private:
    struct State
    {
        bool sell = false;
        double open = 0.0;
        double sl = 0.0;
        double tp = 0.0;
        int digits = 0;
        bool inFlight = false;
        double sentSl = 0.0;
        qint64 sentAt = 0;
        bool sentOnce = false;
        double lastPrice = 0.0;
    };

    void check(qint64 ticket, State &state, double price);
    void save(qint64 ticket, int points) const;
    QString group() const;

    quint64 m_login = 0;
    QString m_server;
    bool m_accountSet = false;
    QHash<qint64, int> m_distances; // every saved distance of the account
    QHash<qint64, State> m_active;  // the open positions that trail
    std::function<qint64()> m_clock;
    // A price that came too soon after the last modify is tried again when its second is over:
    // a held price sends no further ticks.
    QTimer *m_retry = nullptr;
};
