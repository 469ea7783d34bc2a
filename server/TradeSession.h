#pragma once

#include "server/ServerContext.h"
#include "server/TradeRequests.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQueue>

class QTcpSocket;
class QWebSocket;

// One terminal's connection to the trade server: login, requests and the pushes it receives.
class TradeSession : public QObject
{
    Q_OBJECT
public:
    // Price pushes are skipped while more than this is waiting to be written to a slow client.
    static constexpr qint64 kTickBacklogBytes = 256 * 1024;
    // A client this far behind is dropped rather than buffered without end.
    static constexpr qint64 kMaxBacklogBytes = 64 * 1024 * 1024;
    // Requests are a few hundred bytes; a larger message ends the connection.
    static constexpr qint64 kMaxRequestBytes = 64 * 1024;
    // Requests read but not handled yet; a client that sends more is dropped.
    static constexpr qint64 kMaxQueuedChars = 4 * 1024 * 1024;
    // No more answers are built for a client with this much still to be written to it.
    static constexpr qint64 kAnswerBacklogBytes = 4 * 1024 * 1024;

    TradeSession(QWebSocket *socket, QTcpSocket *tcp, const ServerContext &context,
                 QObject *parent = nullptr);
    ~TradeSession() override;

    qint64 login() const { return m_requests.login(); }
    bool isLoggedIn() const { return m_requests.isLoggedIn(); }
    QString peer() const { return m_peer; }

    void sendTick(const QString &message);
    // Open positions with account figures (code 4), then pending orders (code 6).
    void pushAccount();
    void drop();
    bool isFinished() const { return m_finished; }

    // Requests are queued as they arrive and handled one at a time by the server, in turn with
    // the other sessions, so one client's burst cannot hold up everyone else.
    bool hasQueuedRequests() const { return !m_queue.isEmpty(); }
    void handleNextRequest();
    // The client is not reading its answers fast enough to be given more yet.
    bool isBehind() const { return backlog() > kAnswerBacklogBytes; }

signals:
    void finished(TradeSession *session);
    void requestQueued(TradeSession *session);

private:
    void onText(const QString &text);
    void onBinary(const QByteArray &data);
    void onDisconnected();
    void send(const QJsonObject &message);
    void sendText(const QString &text);
    qint64 backlog() const;

    QWebSocket *m_socket;
    QPointer<QTcpSocket> m_tcp;
    QString m_peer;
    TradeRequests m_requests;
    bool m_finished = false;
    qint64 m_skippedTicks = 0;
    QQueue<QString> m_queue;
    qint64 m_queuedChars = 0;
};
