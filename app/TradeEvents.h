#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class PositionDataStore;
class QTimer;

// Trades the server ends on its own: a position closed by its stop loss, take
// profit or a stop-out, a pending order filled or expired. A ticket that leaves
// the positions or orders without a request of ours is looked up in the
// history: the history tab is asked to refresh its own period (so the tables
// never show another period than the one ticked), and every history answer that
// arrives is read; what the records say is announced once.
class TradeEvents : public QObject
{
    Q_OBJECT
public:
    enum Kind
    {
        StopLoss,
        TakeProfit,
        StopOut,
        OrderFilled,
        OrderExpired
    };

    struct Event
    {
        Kind kind = StopLoss;
        qint64 ticket = 0;
        QString symbol;
        double price = 0.0;
        double profit = 0.0;
        int digits = 5;
    };

    // The history tab lets one request through per 5 s.
    static constexpr int retryMs = 5200;
    static constexpr int maxAttempts = 4;

    explicit TradeEvents(PositionDataStore *positions, QObject *parent = nullptr);

    // What a history answer says about the tickets waiting; the tickets it
    // settles (told or not, as a close of ours) are taken out of the sets.
    static QList<Event> resolve(const QJsonObject &history, QSet<qint64> *positions, QSet<qint64> *orders);
    // "Position #7 EURUSD closed by stop loss at 1.09500, profit -50.00", for the log.
    static QString logText(const Event &event);
    // The same in the current language, and the notice's title.
    static QString noticeText(const Event &event);
    static QString noticeTitle();

    QSet<qint64> waitingPositions() const { return m_waitingPositions; }
    QSet<qint64> waitingOrders() const { return m_waitingOrders; }

public slots:
    void onPositionsChanged();
    void onOrdersChanged();
    void onTradeResponse(const QJsonObject &response);
    void onHistory(const QJsonObject &history);
    // A new session: nothing known, nothing waiting.
    void reset();

signals:
    void eventHappened(const TradeEvents::Event &event);
    // Tickets wait for a history answer.
    void historyWanted();

private:
    void askHistory();

    PositionDataStore *m_positions;
    QTimer *m_retry;
    QSet<qint64> m_knownPositions;
    QSet<qint64> m_knownOrders;
    bool m_positionsSeen = false;
    bool m_ordersSeen = false;
    QSet<qint64> m_ours; // tickets our own requests closed or deleted
    QSet<qint64> m_waitingPositions;
    QSet<qint64> m_waitingOrders;
    int m_attempts = 0;
};

Q_DECLARE_METATYPE(TradeEvents::Event)
