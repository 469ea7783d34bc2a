#pragma once

#include "server/ServerContext.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QVector>
#include <QWebSocketServer>

class QTcpSocket;
class TradeSession;

// The trade server's WebSocket endpoint and its sessions. Connections are accepted by our own
// TCP server and handed to the WebSocket server, so each session can see how much is still
// waiting to be written to its client.
class TradeServer : public QObject
{
    Q_OBJECT
public:
    // The longest stretch of request handling before the main thread turns to other work (price
    // pushes, other sockets); a single request is never cut, so one may run past it.
    static constexpr int kSliceMs = 10;
    // How often sessions whose clients are behind with reading are looked at again.
    static constexpr int kBehindRetryMs = 20;

    explicit TradeServer(const ServerContext &context, QObject *parent = nullptr);
    ~TradeServer() override;

    bool listen(const QHostAddress &address, quint16 port, QString &error);
    quint16 port() const { return m_tcp.serverPort(); }
    void close();
    int sessionCount() const { return m_sessions.size(); }
    // Drops every connection at once; returns how many there were.
    int dropAll();

    void broadcastTicks(const QVector<int> &symbols);
    void pushAccount(qint64 login);

private:
    void onTcpConnection();
    void onWebSocketConnection();
    void onSessionFinished(TradeSession *session);
    void onRequestQueued(TradeSession *session);
    void handleQueuedRequests();

    ServerContext m_context;
    QTcpServer m_tcp;
    QWebSocketServer m_ws;
    QHash<QString, QPointer<QTcpSocket>> m_handshaking; // by peer address:port
    QList<TradeSession *> m_sessions;
    // Sessions with requests waiting, served in turn a slice of the main thread at a time.
    QList<TradeSession *> m_ready;
    QTimer m_requestTimer;
};
