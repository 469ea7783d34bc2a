/*
 * A WebSocket server on a free local port that completes the handshake, optionally sends a
 * greeting, and then never answers. After that it only parses the client's frames, logs close
 * codes and replies to an invalid close with a protocol-error close. Every new connection resets
 * the handshake and buffer state, so it serves one client at a time. The clock records when data
 * was last sent and when the client went away.
 */
#include "SilentWebSocketPeer.h"

#include <QCryptographicHash>
#include <QTcpSocket>

SilentWebSocketPeer::SilentWebSocketPeer(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            m_upgraded = false;
            m_request.clear();
            m_frames.clear();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_disconnectedMs = m_clock.elapsed();
                socket->deleteLater();
                emit clientDisconnected();
            });
        }
    });
}

QUrl SilentWebSocketPeer::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort()));
}

QByteArray SilentWebSocketPeer::textFrame(const QByteArray &payload)
{
    QByteArray frame;
    frame.append(char(0x81)); // FIN + text
    const int n = payload.size();
    // Server frames are unmasked; payloads of 126 bytes or more get a 16-bit length, e.g. 200
    // bytes give 0x81, 126, 0x00, 0xC8.
    if (n < 126) {
        frame.append(char(n));
    } else {
        frame.append(char(126));
        frame.append(char((n >> 8) & 0xff));
        frame.append(char(n & 0xff));
    }
    return frame + payload;
}

void SilentWebSocketPeer::onReadyRead(QTcpSocket *socket)
{
    const QByteArray data = socket->readAll();
    if (m_upgraded) {
        // Frames are read but never answered, pings included.
        m_frames += data;
        readFrames(socket);
        return;
    }
    m_request += data;
    // Waits until the blank line that ends the request headers has arrived, keeping any partial
    // data.
    if (!m_request.contains("\r\n\r\n"))
        return;
    QByteArray key;
    for (const QByteArray &line : m_request.split('\n')) {
        // The header name is matched without regard to case, and the value after the colon is the
        // client's key.
        if (line.toLower().startsWith("sec-websocket-key:"))
            key = line.mid(line.indexOf(':') + 1).trimmed();
    }
    // The handshake answer is the Base64 of the SHA-1 of the key joined with the fixed WebSocket
    // GUID.
    const QByteArray accept =
        QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
            .toBase64();
    socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: " +
                  accept + "\r\n\r\n");
    m_upgraded = true;
    if (!m_greeting.isEmpty())
        socket->write(textFrame(m_greeting));
    if (!m_rawGreeting.isEmpty())
        socket->write(m_rawGreeting);
    socket->flush();
    m_lastSentMs = m_clock.elapsed();
    emit handshakeDone();
}

void SilentWebSocketPeer::readFrames(QTcpSocket *socket)
{
    for (;;) {
        // An incomplete frame returns with its bytes kept in m_frames for the next readyRead.
        if (m_frames.size() < 2)
            return;
        const auto byte = [this](int i) { return quint8(m_frames.at(i)); };
        const int opcode = byte(0) & 0x0f;
        const bool masked = byte(1) & 0x80;
        quint64 length = byte(1) & 0x7f;
        int header = 2;
        if (length == 126) {
            if (m_frames.size() < 4)
                return;
            length = (quint64(byte(2)) << 8) | byte(3);
            header = 4;
        } else if (length == 127) {
            if (m_frames.size() < 10)
                return;
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | byte(i);
            header = 10;
        }
        const int maskAt = header;
        // Client frames carry a four-byte mask right after the length, and each payload byte is
        // XORed with mask byte i % 4.
        if (masked)
            header += 4;
        if (quint64(m_frames.size()) < header + length)
            return;
        QByteArray payload = m_frames.mid(header, int(length));
        if (masked) {
            for (int i = 0; i < payload.size(); ++i)
                payload[i] = char(payload.at(i) ^ m_frames.at(maskAt + i % 4));
        }
        m_frames.remove(0, header + int(length));
        // Only close frames are examined; all other frames are dropped unanswered.
        if (opcode != 0x8)
            continue;
        // The code is read big-endian from the first two bytes, or is 0 when the payload is empty:
        // 03 E8 gives 1000.
        const int code = payload.size() >= 2 ? (quint8(payload.at(0)) << 8) | quint8(payload.at(1)) : 0;
        m_closeCodes.append(code);
        const bool reserved = code == 1005 || code == 1006 || code == 1015;
        // A one-byte payload, a reserved code, or a code outside 1000 to 4999 counts as an error:
        // 1005 or 999 do, 1000 does not.
        if (payload.size() == 1 || (payload.size() >= 2 && (reserved || code < 1000 || code > 4999))) {
            ++m_protocolErrors;
            socket->write(QByteArray::fromHex("880203ea")); // close, 1002 protocol error
            socket->flush();
        }
    }
}
