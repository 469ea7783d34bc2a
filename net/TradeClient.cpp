/*
 * Runs the trade server WebSocket session on a worker thread: run() creates the socket and timers
 * there and spins an event loop until quit(). The main thread sets the session through
 * connectToServer, which stops the worker before changing its parameters. It queues requests
 * through sendMessage into a mutex-guarded list that a 5 ms timer drains. Incoming text is parsed
 * and handed to TradeDispatcher, whose signals are relayed directly or set the shared atomic
 * flags. After each connect the login goes out, and a 3 s ping with a 1.5 s pong deadline catches
 * dead links. While logged in, each drop arms one reconnect 3 s later.
 */
#include "net/TradeClient.h"

#include "base/JsonText.h"
#include "base/Logger.h"
#include "net/JsonRead.h"
#include "net/MessageLimits.h"
#include "net/TickData.h"
#include "net/TickSink.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTimer>
#include <QWebSocket>

namespace {

// Pings go out only after this much silence, since every received message restarts the ping timer.
constexpr int kPingIntervalMs = 3000;
// A pong later than this after a ping counts as a dead link, and the socket is aborted.
constexpr int kPongWaitMs = 1500;
constexpr int kReconnectDelayMs = 3000;
constexpr int kSendPeriodMs = 5;
// Together with kSendPeriodMs, at most 5 messages leave per 5 ms tick, which is about 1000 per
// second.
constexpr int kMessagesPerRound = 5;

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

TradeClient::TradeClient(QObject *parent) : QThread(parent)
{
    // The error signal carries this type, and it must be registered to reach receivers through
    // queued connections.
    qRegisterMetaType<QAbstractSocket::SocketError>();

    // The dispatcher runs on the worker thread: its results leave from there like the socket's.
    const auto direct = Qt::DirectConnection;
    // Direct connections make the relay happen at emit time, on whatever thread the dispatcher
    // emits from.
    connect(&m_dispatcher, &TradeDispatcher::loginSuccess, this, &TradeClient::loginSuccess, direct);
    connect(&m_dispatcher, &TradeDispatcher::loginFail, this, &TradeClient::loginFail, direct);
    connect(&m_dispatcher, &TradeDispatcher::chartHistoryReceived, this, &TradeClient::chartHistoryReceived,
            direct);
    connect(&m_dispatcher, &TradeDispatcher::openPositionsReceived, this, &TradeClient::openPositionsReceived,
            direct);
    connect(&m_dispatcher, &TradeDispatcher::tradeHistoryReceived, this, &TradeClient::tradeHistoryReceived,
            direct);
    connect(&m_dispatcher, &TradeDispatcher::pendingOrdersReceived, this, &TradeClient::pendingOrdersReceived,
            direct);
    connect(&m_dispatcher, &TradeDispatcher::tradeResponseReceived, this, &TradeClient::tradeResponseReceived,
            direct);
    connect(&m_dispatcher, &TradeDispatcher::symbolListReceived, this, &TradeClient::symbolListReceived,
            direct);
    connect(
        &m_dispatcher, &TradeDispatcher::priceReceived, this,
        [this](const TickData &tick) {
            // The lock is held across addTick, so setPriceBuffer cannot return while a tick is
            // still being handed to the old buffer.
            std::lock_guard<std::mutex> locker(m_sinkMutex);
            if (m_priceBuffer)
                m_priceBuffer->addTick(tick);
        },
        direct);
    connect(
        &m_dispatcher, &TradeDispatcher::serverErrorReceived, this,
        [this](const QString &text) { setLastError(text); }, direct);
    connect(
        &m_dispatcher, &TradeDispatcher::loginAccepted, this,
        [this](const QTimeZone &zone) {
            // m_loggedIn stays set across reconnects, so a later drop schedules a reconnect;
            // m_sessionReady opens sendMessage for this socket.
            m_loggedIn = true;
            m_sessionReady = true;
            std::lock_guard<std::mutex> locker(m_stateMutex);
            m_serverZone = zone;
        },
        direct);
    connect(
        &m_dispatcher, &TradeDispatcher::sessionDisabled, this,
        [this] {
            // Clearing m_loggedIn here keeps closed() from arming a reconnect when the dispatcher
            // then asks for the socket to close.
            m_loggedIn = false;
            m_connected = false;
            m_sessionReady = false;
        },
        direct);
    connect(
        &m_dispatcher, &TradeDispatcher::socketCloseRequested, this,
        [this] {
            // Through closed(): one "Disconnected" line, one websocketDisconnected.
            if (m_socket)
                closeSocket();
        },
        direct);
    // quit() ends exec() in run(), whose teardown then closes and deletes the socket.
    connect(
        &m_dispatcher, &TradeDispatcher::workerStopRequested, this, [this] { quit(); }, direct);
}

TradeClient::~TradeClient()
{
    // The flags are cleared before the join, so the close in run()'s teardown arms no reconnect.
    m_loggedIn = false;
    m_sessionReady = false;
    stopWorker();
}

void TradeClient::stopWorker()
{
    // wait() on a thread that is not running returns at once, so stopping an idle client only
    // performs the join.
    if (isRunning())
        quit();
    wait();
    // Pairs with the release at the end of run(): everything the worker wrote
    // is visible here (the toolkit's join is invisible to race detectors).
    m_workerDone.load(std::memory_order_acquire);
}

bool TradeClient::connectToServer(const QUrl &url, quint64 login, const QString &password,
                                  const QString &serverName)
{
    // URLs compare as text. With the same parameters while logged in, nothing happens and false is
    // returned. With the same parameters but not logged in, for example after a failed login, the
    // worker restarts and false is still returned.
    const bool changed = url.toString() != m_url.toString() || login != m_login || password != m_password ||
                         serverName != m_serverName;
    if (!changed && m_loggedIn)
        return false;
    m_loggedIn = false;
    m_sessionReady = false;
    // The worker reads the parameters, so it is stopped before they change.
    stopWorker();
    m_url = url;
    m_login = login;
    setPassword(password);
    m_serverName = serverName;
    m_dispatcher.setSession(login, serverName);
    logger()->log(QStringLiteral("Terminal"),
                  QStringLiteral("%1 try to connect to %2").arg(login).arg(serverName));
    // start() runs run() on the new thread, which opens the socket; the login is sent from
    // onConnected.
    start();
    return changed;
}

void TradeClient::setPassword(const QString &password)
{
    std::lock_guard<std::mutex> locker(m_passwordMutex);
    m_password = password;
}

void TradeClient::logout()
{
    m_loggedIn = false;
    m_sessionReady = false;
    stopWorker();
    logger()->log(QStringLiteral("Terminal"),
                  QStringLiteral("%1 Log out from %2").arg(m_login).arg(m_serverName));
}

void TradeClient::setPriceBuffer(TickSink *buffer)
{
    std::lock_guard<std::mutex> locker(m_sinkMutex);
    m_priceBuffer = buffer;
}

void TradeClient::shutdown()
{
    m_loggedIn = false;
    m_sessionReady = false;
    stopWorker();
}

bool TradeClient::sendRequest(const QJsonObject &object)
{
    // A login of 0 means no account was ever given to connectToServer.
    if (m_login == 0)
        return false;
    QJsonObject request = object;
    // A login already present in the caller's object is kept, not overwritten.
    if (!request.contains(QLatin1String("login")))
        request.insert(QStringLiteral("login"), static_cast<qint64>(m_login));
    return sendMessage(compact(request));
}

bool TradeClient::sendMessage(const QString &text)
{
    // A stopped worker or empty text fails without a log line, while each of the two session
    // checks below logs one.
    if (!isRunning() || text.isEmpty())
        return false;
    if (!m_connected) {
        logger()->log(QStringLiteral("Network"),
                      QStringLiteral("Attempted to send message when WebSocket not connected"));
        return false;
    }
    // Before the login is accepted the server would refuse it anyway.
    if (!m_sessionReady) {
        logger()->log(QStringLiteral("Network"),
                      QStringLiteral("Attempted to send message before the login was accepted"));
        return false;
    }
    // The lock is needed because drainSendQueue takes from the list on the worker thread. The text
    // goes out on a later 5 ms tick, not here.
    std::lock_guard<std::mutex> locker(m_queueMutex);
    m_sendQueue.append(text);
    return true;
}

QTimeZone TradeClient::serverZone() const
{
    std::lock_guard<std::mutex> locker(m_stateMutex);
    return m_serverZone;
}

QString TradeClient::lastError() const
{
    std::lock_guard<std::mutex> locker(m_stateMutex);
    return m_lastError;
}

void TradeClient::clearLastError()
{
    std::lock_guard<std::mutex> locker(m_stateMutex);
    m_lastError.clear();
}

void TradeClient::setLastError(const QString &text)
{
    std::lock_guard<std::mutex> locker(m_stateMutex);
    m_lastError = text;
}

QString TradeClient::formatDateTime(qint64 seconds, const QTimeZone &zone)
{
    // An invalid zone gives an empty string. Seconds count from the epoch in UTC and are shown in
    // the zone: 0 with +02:00 gives 1970-01-01 02:00:00.
    if (!zone.isValid())
        return QString();
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
        .toTimeZone(zone)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TradeClient::formatTime(qint64 seconds, const QTimeZone &zone)
{
    // The same conversion without the date: 0 with +02:00 gives 02:00:00.
    if (!zone.isValid())
        return QString();
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
        .toTimeZone(zone)
        .toString(QStringLiteral("HH:mm:ss"));
}

// ---- worker thread ----

void TradeClient::run()
{
    // The socket and timers are created here, on the worker thread, so they belong to it and their
    // events run in this thread's loop.
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::Version13);
    // The same cap bounds a single frame and a whole reassembled message.
    m_socket->setMaxAllowedIncomingMessageSize(MessageLimits::tradeMessageBytes);
    m_socket->setMaxAllowedIncomingFrameSize(MessageLimits::tradeMessageBytes);
    m_sendTimer = new QTimer;
    m_pingTimer = new QTimer;
    m_pongTimer = new QTimer;
    m_pongTimer->setSingleShot(true);
    m_reconnectTimer = new QTimer;
    // Single-shot, so a second start replaces a pending attempt instead of adding another.
    m_reconnectTimer->setSingleShot(true);
    // The keep-alive and reconnect delays are promised to the second; coarse
    // timers may fire 5 % early.
    for (QTimer *timer : {m_pingTimer, m_pongTimer, m_reconnectTimer})
        timer->setTimerType(Qt::PreciseTimer);

    // The handlers run on this thread: the connections are direct.
    connect(m_socket, &QWebSocket::connected, m_socket, [this] { onConnected(); });
    connect(m_socket, &QWebSocket::disconnected, m_socket, [this] { closed(); });
    connect(m_socket, &QWebSocket::textMessageReceived, m_socket,
            [this](const QString &m) { onMessageReceived(m); });
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), m_socket,
            [this](QAbstractSocket::SocketError code) {
                qDebug() << "WebSocket error: " << int(code);
                onError(code);
            });
    connect(m_socket, &QWebSocket::pong, m_socket, [this] { onPong(); });
    // Each timer is its own context object, so these lambdas run on the worker, where the timers
    // were created.
    connect(m_pingTimer, &QTimer::timeout, m_pingTimer, [this] { pingToServer(); });
    connect(m_pongTimer, &QTimer::timeout, m_pongTimer, [this] { forceDisconnect(); });
    connect(m_reconnectTimer, &QTimer::timeout, m_reconnectTimer, [this] { reconnect(); });
    connect(m_sendTimer, &QTimer::timeout, m_sendTimer, [this] { drainSendQueue(); });

    m_pongPending = false;
    // The send timer starts ticking before the socket is open; drainSendQueue returns at once
    // until the socket is connected.
    m_sendTimer->start(kSendPeriodMs);
    m_socket->open(m_url);

    // The loop runs until quit() is called, from stopWorker or on workerStopRequested.
    exec();

    m_sendTimer->stop();
    m_reconnectTimer->stop();
    // A close asked for by the terminal (logout, another account, the login time-out) is
    // reported like any other: the handlers are still connected, so closed() runs.
    // loggedIn is already clear, so no reconnect is armed.
    closeSocket();
    // The handlers are cut only after the close has been reported, since closed() uses the timers
    // deleted next.
    QObject::disconnect(m_socket, nullptr, nullptr, nullptr);
    m_pingTimer->stop();
    m_pongTimer->stop();
    delete m_sendTimer;
    delete m_pingTimer;
    delete m_pongTimer;
    delete m_reconnectTimer;
    m_sendTimer = m_pingTimer = m_pongTimer = m_reconnectTimer = nullptr;
    delete m_socket;
    m_socket = nullptr;
    m_connected = false;
    m_sessionReady = false;
    m_pongPending = false;
    {
        // Requests queued for this session are dropped here and never reach the next one.
        std::lock_guard<std::mutex> locker(m_queueMutex);
        m_sendQueue.clear();
    }
    emit workerStopped();
    m_workerDone.store(true, std::memory_order_release);
}

void TradeClient::closeSocket()
{
    // A connected socket gets a normal close frame first.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    // Not open yet, or a close still waiting on the peer: end it now, so closed() has
    // run when this returns.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

void TradeClient::onConnected()
{
    // Pings start with the connection, and onMessageReceived pushes them back while traffic flows.
    m_pingTimer->start(kPingIntervalMs);
    // A new socket: nothing goes out on it before its own login is accepted.
    m_sessionReady = false;
    m_connected = true;
    m_pongPending = false;
    logger()->log(QStringLiteral("Network"), QStringLiteral("Connected to %1").arg(m_serverName));

    // req_code 1 is the code TradeDispatcher hands to handleLoginResult; its answer is what sets
    // m_sessionReady.
    QJsonObject loginMessage;
    loginMessage.insert(QStringLiteral("req_code"), 1);
    loginMessage.insert(QStringLiteral("id"), static_cast<qint64>(m_login));
    {
        // The password is read under the lock because setPassword may change it from the main
        // thread while the worker runs.
        std::lock_guard<std::mutex> locker(m_passwordMutex);
        loginMessage.insert(QStringLiteral("password"), m_password);
    }
    loginMessage.insert(QStringLiteral("type"), 3);
    // The login is sent directly, not through sendMessage, because sendMessage refuses everything
    // until this login is accepted.
    m_socket->sendTextMessage(compact(loginMessage));
    emit websocketConnected();
}

void TradeClient::closed()
{
    // The line is logged only when a connection had been up, so failed reconnect attempts add no
    // line every 3 s.
    if (m_connected)
        logger()->log(QStringLiteral("Network"), QStringLiteral("Disconnected from %1").arg(m_serverName));
    m_connected = false;
    m_sessionReady = false;
    m_pingTimer->stop();
    m_pongTimer->stop();
    m_pongPending = false;
    // Only a logged-in session reconnects; logout, shutdown and a disabled account clear
    // m_loggedIn first.
    if (m_loggedIn)
        scheduleReconnect();
    emit websocketDisconnected();
}

void TradeClient::scheduleReconnect()
{
    // closed() and onError() may both fire for one failure; one timer keeps a single attempt.
    m_reconnectTimer->start(kReconnectDelayMs);
}

void TradeClient::onError(QAbstractSocket::SocketError code)
{
    QString text;
    switch (code) {
    case QAbstractSocket::ConnectionRefusedError:
        text = QStringLiteral("Connection refused by server");
        break;
    case QAbstractSocket::RemoteHostClosedError:
        text = QStringLiteral("Server closed connection");
        break;
    case QAbstractSocket::HostNotFoundError:
        text = QStringLiteral("Server not found");
        break;
    case QAbstractSocket::SocketTimeoutError:
        text = QStringLiteral("Connection timeout");
        break;
    case QAbstractSocket::UnfinishedSocketOperationError: {
        text = QStringLiteral("Socket operation interrupted - connection may be unstable");
        // This is the only error that also drops the queued requests.
        std::lock_guard<std::mutex> locker(m_queueMutex);
        m_sendQueue.clear();
        break;
    }
    case QAbstractSocket::UnknownSocketError:
        text = QStringLiteral("Network closed forcibly");
        break;
    default:
        text = QStringLiteral("Network error");
        break;
    }
    if (m_connected)
        logger()->log(QStringLiteral("Network"), text);
    if (m_loggedIn)
        scheduleReconnect();
    // The signal carries the socket's own errorString; the mapped text above goes only to the log.
    emit error(m_socket->errorString());
}

void TradeClient::reconnect()
{
    // The timer may fire after a disabled account has cleared m_loggedIn, and in that case nothing
    // reopens.
    if (m_login == 0 || !m_loggedIn || m_url.isEmpty())
        return;
    // The retry line appears only when the socket still counted as connected, as after an error
    // without a disconnect.
    if (m_connected)
        logger()->log(QStringLiteral("Network"), QStringLiteral("Retry to connect to %1").arg(m_serverName));
    m_connected = false;
    m_sessionReady = false;
    // The same socket is reopened with the stored URL, and onConnected sends the login again.
    m_socket->open(m_url);
}

void TradeClient::pingToServer()
{
    if (!m_connected)
        return;
    // Example: a ping at 0 s with no pong by 1.5 s aborts the socket; closed() then arms the
    // reconnect, which opens again at 4.5 s.
    m_socket->ping(QByteArray());
    m_pongPending = true;
    m_pongTimer->start(kPongWaitMs);
}

void TradeClient::onPong()
{
    qDebug() << "Websocket pong";
    m_pongPending = false;
    m_pongTimer->stop();
}

void TradeClient::forceDisconnect()
{
    // Both are checked, because a pong in time or an earlier close leaves nothing to abort.
    if (m_pongPending && m_connected) {
        qDebug() << "force disconnected";
        // Dropped without a close frame: 1006 is reserved for reporting such a drop and
        // must never be sent. The drop runs through closed() like any other.
        m_socket->abort();
    }
}

void TradeClient::drainSendQueue()
{
    // The lock covers the whole round, so a sendMessage call waits at most for five sends.
    std::lock_guard<std::mutex> locker(m_queueMutex);
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    int sent = 0;
    // Example: 12 queued messages leave as 5, 5 and 2 over three ticks, about 15 ms, in queue
    // order.
    while (!m_sendQueue.isEmpty() && sent < kMessagesPerRound) {
        const QString text = m_sendQueue.takeFirst();
        // Empty entries are dropped and do not count toward the five.
        if (text.isEmpty())
            continue;
        // If the socket leaves the connected state mid-round, the text already taken goes back to
        // the end of the queue and the round ends.
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            m_sendQueue.append(text);
            break;
        }
        m_socket->sendTextMessage(text);
        ++sent;
    }
}

void TradeClient::onMessageReceived(const QString &msg)
{
    // Any incoming message restarts the ping interval, so pings go out only after 3 s of silence.
    if (m_connected)
        m_pingTimer->start(kPingIntervalMs);
    const QJsonObject object = parseMessage(msg);
    // An empty object means a parse failure or a non-object, and a received {} is dropped the same
    // way.
    if (!object.isEmpty())
        m_dispatcher.dispatch(object);
}

QJsonObject TradeClient::parseMessage(const QString &text)
{
    QString error;
    // A non-empty error string signals failure; the log then shows at most the first 512
    // characters of the text.
    const QJsonDocument document = JsonText::parse(text.toUtf8(), &error);
    if (!error.isEmpty()) {
        qDebug().noquote() << "Invalid JSON...\n" << text.left(512);
        return QJsonObject();
    }
    if (!document.isObject()) {
        qDebug() << "Document is not an object";
        return QJsonObject();
    }
    return document.object();
}
