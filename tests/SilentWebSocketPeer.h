#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A WebSocket peer that completes the opening handshake, sends the frames it
// is told to send and otherwise never answers anything, pings included.
// Qt's own WebSocket server always answers pings, so this one is raw TCP.
// It reads the client's close frames strictly: a code the standard reserves for
// local use (1005, 1006, 1015) or outside 1000-4999 is a protocol error, which it
// answers with close code 1002 as a strict server does.
class SilentWebSocketPeer : public QObject
{
    Q_OBJECT
public:
    explicit SilentWebSocketPeer(QObject *parent = nullptr);

    QUrl url() const;
    // Text frame sent right after the handshake (empty: nothing).
    void setGreeting(const QByteArray &text) { m_greeting = text; }
    // Bytes sent as they are after the handshake (and the greeting), such as a bare frame header.
    void setRawGreeting(const QByteArray &bytes) { m_rawGreeting = bytes; }

    qint64 lastSentMs() const { return m_lastSentMs; }
    qint64 disconnectedMs() const { return m_disconnectedMs; }
    int connectionCount() const { return m_connections; }
    // Codes of the close frames received, oldest first (0: a close frame without a code).
    QList<int> closeCodes() const { return m_closeCodes; }
    int protocolErrors() const { return m_protocolErrors; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

    static QByteArray textFrame(const QByteArray &payload);

signals:
    void handshakeDone();
    void clientDisconnected();

private:
    void onReadyRead(QTcpSocket *socket);
    void readFrames(QTcpSocket *socket);

    QTcpServer m_server;
    QElapsedTimer m_clock;
    QByteArray m_greeting;
    QByteArray m_rawGreeting;
    QByteArray m_request;
    QByteArray m_frames; // received, not yet parsed
    QList<int> m_closeCodes;
    int m_protocolErrors = 0;
    bool m_upgraded = false;
    qint64 m_lastSentMs = -1;
    qint64 m_disconnectedMs = -1;
    int m_connections = 0;
};
