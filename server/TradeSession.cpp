/*
 * Wraps one accepted WebSocket and the TCP socket beneath it for a trade client. Incoming text
 * messages are checked for size and queued. The server then handles them one at a time through
 * handleNextRequest. Answers go back to the client through the send and sendText callbacks given
 * to TradeRequests. Every write checks how many bytes the TCP socket has not yet written: price
 * ticks are skipped above a small backlog, and other messages drop the client above a large one.
 * Whether the peer closes or drop is called, onDisconnected runs once, marks the session finished
 * and emits finished. After that, sends are ignored and queued requests are dequeued without being
 * handled.
 */
#include "server/TradeSession.h"

#include <QDebug>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QWebSocket>

// m_requests is given m_peer, which works only because m_peer is declared before m_requests in the
// class; reordering those members would pass a string that has not been constructed yet.
TradeSession::TradeSession(QWebSocket *socket, QTcpSocket *tcp, const ServerContext &context, QObject *parent)
    : QObject(parent), m_socket(socket), m_tcp(tcp),
      m_peer(QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort())),
      m_requests(context, m_peer,
                 TradeRequests::Output{[this](const QJsonObject &message) { send(message); },
                                       [this](const QString &text) { sendText(text); }})
{
    // The session becomes the socket's parent, so the socket is deleted along with the session.
    m_socket->setParent(this);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxRequestBytes);
    m_socket->setMaxAllowedIncomingFrameSize(kMaxRequestBytes);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &TradeSession::onText);
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, &TradeSession::onBinary);
    connect(m_socket, &QWebSocket::disconnected, this, &TradeSession::onDisconnected);
    qInfo().noquote() << "trade: connection from" << m_peer;
}

TradeSession::~TradeSession()
{
    // The socket is a child and is destroyed after this body runs; cutting its connections first
    // keeps a late disconnected signal from reaching a session that is being destroyed.
    m_socket->disconnect(this);
    // The TCP socket was handed to the WebSocket server, which does not always free it.
    if (m_tcp)
        m_tcp->deleteLater();
}

qint64 TradeSession::backlog() const
{
    // m_tcp is a QPointer, so once the TCP socket is gone the backlog reads as 0.
    return m_tcp ? m_tcp->bytesToWrite() : 0;
}

void TradeSession::sendText(const QString &text)
{
    if (m_finished)
        return;
    // A client with more than 64 MiB still unwritten is dropped instead of being buffered further.
    if (backlog() > kMaxBacklogBytes) {
        qWarning().noquote() << "trade:" << m_peer << "is not reading; dropping it";
        drop();
        return;
    }
    m_socket->sendTextMessage(text);
}

void TradeSession::send(const QJsonObject &message)
{
    sendText(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void TradeSession::sendTick(const QString &message)
{
    // Only logged-in sessions receive price pushes.
    if (!isLoggedIn() || m_finished)
        return;
    // Prices are superseded by the next ones, so a slow client simply misses some.
    if (backlog() > kTickBacklogBytes) {
        // Counted only so that the closing log line can report it.
        ++m_skippedTicks;
        return;
    }
    m_socket->sendTextMessage(message);
}

void TradeSession::pushAccount()
{
    m_requests.pushAccount();
}

void TradeSession::drop()
{
    if (m_finished)
        return;
    // abort may or may not emit disconnected; whichever of the two calls to onDisconnected runs
    // second returns at the m_finished guard.
    m_socket->abort();
    onDisconnected();
}

void TradeSession::onDisconnected()
{
    if (m_finished)
        return;
    m_finished = true;
    const qint64 login = m_requests.login();
    // For example: "closed (login 1234) after skipping 3 price pushes"; each part is left out when
    // its value is zero.
    qInfo().noquote() << "trade: connection from" << m_peer << "closed" << (login ? "(login " : "")
                      << (login ? QString::number(login) + QLatin1Char(')') : QString())
                      << (m_skippedTicks
                              ? QStringLiteral("after skipping %1 price pushes").arg(m_skippedTicks)
                              : QString());
    emit finished(this);
}

void TradeSession::onBinary(const QByteArray &data)
{
    qWarning().noquote() << "trade:" << m_peer << "sent a binary message of" << data.size()
                         << "bytes; ignored";
}

void TradeSession::onText(const QString &text)
{
    if (m_finished)
        return;
    // The budget is counted in characters. With 4,194,000 queued, a 500-character message makes
    // 4,194,500, which is more than 4,194,304, so the client is dropped.
    if (m_queuedChars + text.size() > kMaxQueuedChars) {
        qWarning().noquote() << "trade:" << m_peer << "sent more than" << kMaxQueuedChars
                             << "characters of requests not handled yet; dropping it";
        drop();
        return;
    }
    m_queue.enqueue(text);
    m_queuedChars += text.size();
    emit requestQueued(this);
}

void TradeSession::handleNextRequest()
{
    if (m_queue.isEmpty())
        return;
    const QString text = m_queue.dequeue();
    // The count is lowered even for a finished session, so it always matches what is left in the
    // queue.
    m_queuedChars -= text.size();
    if (!m_finished)
        m_requests.handle(text);
}
