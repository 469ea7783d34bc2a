/*
 * Accepts TCP connections itself, hands each socket to a QWebSocketServer for the handshake, and
 * wraps each finished handshake in a TradeSession. While the handshake runs, the TCP socket is
 * remembered by peer address and port so that the session can be given it. Sessions signal queued
 * requests; the server then serves them in turn from m_ready, one request at a time, in slices run
 * by a single-shot timer, and passes over sessions whose clients are behind. It also fans out tick
 * messages and account pushes to its sessions.
 */
#include "server/TradeServer.h"

#include "server/PriceFeed.h"
#include "server/TradeSession.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QWebSocket>

namespace {

QString peerKey(const QHostAddress &address, quint16 port)
{
    return QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

} // namespace

TradeServer::TradeServer(const ServerContext &context, QObject *parent)
    : QObject(parent), m_context(context),
      m_ws(QStringLiteral("demo-server trade"), QWebSocketServer::NonSecureMode)
{
    m_tcp.setMaxPendingConnections(1024);
    connect(&m_tcp, &QTcpServer::newConnection, this, &TradeServer::onTcpConnection);
    connect(&m_ws, &QWebSocketServer::newConnection, this, &TradeServer::onWebSocketConnection);
    // A failed handshake is only logged.
    connect(&m_ws, &QWebSocketServer::serverError, this, [](QWebSocketProtocol::CloseCode code) {
        qWarning() << "trade: handshake failed with code" << code;
    });
    // Single-shot, so each run of handleQueuedRequests decides itself whether and when to run
    // again.
    m_requestTimer.setSingleShot(true);
    connect(&m_requestTimer, &QTimer::timeout, this, &TradeServer::handleQueuedRequests);
}

TradeServer::~TradeServer()
{
    close();
}

bool TradeServer::listen(const QHostAddress &address, quint16 port, QString &error)
{
    if (!m_tcp.listen(address, port)) {
        error = QStringLiteral("cannot listen on %1:%2: %3")
                    .arg(address.toString())
                    .arg(port)
                    .arg(m_tcp.errorString());
        return false;
    }
    return true;
}

void TradeServer::close()
{
    m_tcp.close();
    m_requestTimer.stop();
    m_ready.clear();
    // The sessions are disconnected from this server before being dropped, so none of their
    // signals reach it while they are deleted here directly.
    const QList<TradeSession *> sessions = m_sessions;
    m_sessions.clear();
    for (TradeSession *session : sessions) {
        session->disconnect(this);
        session->drop();
        delete session;
    }
}

int TradeServer::dropAll()
{
    // The sessions stay listed; they leave through the queued finished signal, so the count
    // returned is the number there were before dropping.
    const QList<TradeSession *> sessions = m_sessions;
    for (TradeSession *session : sessions)
        session->drop();
    return sessions.size();
}

void TradeServer::onTcpConnection()
{
    while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
        // Answers are small and should leave at once rather than wait for more to send.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const QString key = peerKey(socket->peerAddress(), socket->peerPort());
        m_handshaking.insert(key, socket);
        // Removes the entry only if its pointer is null, so an entry that a newer socket took over
        // under the same key is left alone.
        connect(socket, &QObject::destroyed, this, [this, key] {
            auto it = m_handshaking.find(key);
            if (it != m_handshaking.end() && it.value().isNull())
                m_handshaking.erase(it);
        });
        m_ws.handleConnection(socket);
    }
}

void TradeServer::onWebSocketConnection()
{
    while (QWebSocket *socket = m_ws.nextPendingConnection()) {
        // take() removes the entry, so m_handshaking holds only sockets still in their handshake.
        QTcpSocket *tcp = m_handshaking.take(peerKey(socket->peerAddress(), socket->peerPort()));
        auto *session = new TradeSession(socket, tcp, m_context, this);
        // Queued, so the session is removed and deleted only after the code that emitted finished
        // has returned.
        connect(session, &TradeSession::finished, this, &TradeServer::onSessionFinished,
                Qt::QueuedConnection);
        connect(session, &TradeSession::requestQueued, this, &TradeServer::onRequestQueued);
        m_sessions.append(session);
    }
}

void TradeServer::onSessionFinished(TradeSession *session)
{
    m_ready.removeOne(session);
    // Removal from m_ready comes first so no later slice touches the session; removeOne succeeding
    // only once keeps deleteLater from being called twice.
    if (m_sessions.removeOne(session))
        session->deleteLater();
}

void TradeServer::onRequestQueued(TradeSession *session)
{
    if (!m_ready.contains(session))
        m_ready.append(session);
    // A running timer is restarted at 0 unless it is already due, so a new request cuts short the
    // kBehindRetryMs wait for slow clients.
    if (!m_requestTimer.isActive() || m_requestTimer.remainingTime() > 0)
        m_requestTimer.start(0);
}

void TradeServer::handleQueuedRequests()
{
    QElapsedTimer slice;
    slice.start();
    int behind = 0; // sessions passed over in a row because their clients are behind
    // Stops when the slice is used up or when a full round passed over only behind sessions: with
    // 3 sessions all behind, behind reaches 3 and the loop ends.
    while (!m_ready.isEmpty() && behind < m_ready.size() && slice.elapsed() < kSliceMs) {
        TradeSession *session = m_ready.takeFirst();
        if (session->isBehind()) {
            m_ready.append(session);
            ++behind;
            continue;
        }
        behind = 0;
        session->handleNextRequest();
        if (session->hasQueuedRequests() && !session->isFinished())
            m_ready.append(session);
    }
    if (!m_ready.isEmpty())
        m_requestTimer.start(behind >= m_ready.size() ? kBehindRetryMs : 0);
}

void TradeServer::broadcastTicks(const QVector<int> &symbols)
{
    for (int symbol : symbols) {
        // Each symbol's message is fetched once and given to every session.
        const QString &message = m_context.feed->tickMessage(symbol);
        for (TradeSession *session : qAsConst(m_sessions))
            session->sendTick(message);
    }
}

void TradeServer::pushAccount(qint64 login)
{
    for (TradeSession *session : qAsConst(m_sessions))
        if (session->login() == login)
            session->pushAccount();
}
