/*
 * Polls the broker directory over HTTP every few seconds, replaces the login dialog's server list
 * with each newer valid answer, and listens on a WebSocket status channel for real-time suspension
 * messages. Each request is numbered, and an answer is applied only when its number is above the
 * last one applied. Valid directory answers are handed to BrokerDirectoryRules, which decides what
 * to log, whether to keep the new states and whether to disconnect. The status channel and the
 * half-minute timer check lead to the same disconnection path. start() creates the status socket,
 * so setStatusUrl before it only records the address.
 */
#include "app/BrokerDirectoryMonitor.h"

#include "accounts/LoginDialog.h"
#include "app/ConnectionFlow.h"
#include "app/ConnectionStatusWidget.h"
#include "base/Logger.h"
#include "net/MessageLimits.h"
#include "net/TradeClient.h"

#include <QDebug>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

namespace {
// Property name under which each reply carries its request number.
const char *kRequestNumber = "directoryRequest";

void logNetwork(const QString &message)
{
    logger()->log(QStringLiteral("Network"), message);
}
} // namespace

// Only wires the timers and the network manager; nothing is sent or opened until start().
BrokerDirectoryMonitor::BrokerDirectoryMonitor(const Parts &parts, const QUrl &directoryUrl,
                                               const QUrl &statusUrl, QObject *parent)
    : QObject(parent), m_parts(parts), m_directoryUrl(directoryUrl), m_statusUrl(statusUrl),
      m_brokerListAccess(new QNetworkAccessManager(this)), m_brokerRefreshTimer(new QTimer(this)),
      m_suspensionTimer(new QTimer(this)), m_statusReopenTimer(new QTimer(this))
{
    m_brokerListAccess->setObjectName(QStringLiteral("brokerListAccess"));
    connect(m_brokerListAccess, &QNetworkAccessManager::finished, this,
            &BrokerDirectoryMonitor::onBrokerListReceived);

    m_brokerRefreshTimer->setObjectName(QStringLiteral("brokerRefreshTimer"));
    m_brokerRefreshTimer->setInterval(refreshIntervalMs);
    connect(m_brokerRefreshTimer, &QTimer::timeout, this, &BrokerDirectoryMonitor::refreshBrokerList);

    m_suspensionTimer->setObjectName(QStringLiteral("suspensionTimer"));
    m_suspensionTimer->setInterval(suspensionCheckIntervalMs);
    connect(m_suspensionTimer, &QTimer::timeout, this, &BrokerDirectoryMonitor::checkCurrentServer);

    m_statusReopenTimer->setObjectName(QStringLiteral("statusReopenTimer"));
    m_statusReopenTimer->setSingleShot(true);
    m_statusReopenTimer->setInterval(statusReopenDelayMs);
    connect(m_statusReopenTimer, &QTimer::timeout, this, &BrokerDirectoryMonitor::openStatusSocket);
}

void BrokerDirectoryMonitor::start()
{
    refreshBrokerList();
    m_brokerRefreshTimer->start();
    // The socket must exist before openStatusSocket, which returns at once on a null socket.
    setupBrokerStatusWebSocket();
    openStatusSocket();
    // Queues one more request for when the event loop runs; whichever answer has the higher number
    // wins.
    QTimer::singleShot(0, this, &BrokerDirectoryMonitor::refreshBrokerList);
    m_suspensionTimer->start();
}

void BrokerDirectoryMonitor::setDirectoryUrl(const QUrl &url)
{
    m_directoryUrl = url;
    // Whatever the old address still answers is not this directory's.
    m_lastApplied = m_requestsSent;
    m_firstStateCheck = true;
}

void BrokerDirectoryMonitor::setStatusUrl(const QUrl &url)
{
    m_statusUrl = url;
    if (!m_statusSocket)
        return;
    // Stopping the pending reopen and aborting leaves the socket unconnected, so openStatusSocket
    // opens the new address at once.
    m_statusReopenTimer->stop();
    m_statusSocket->abort();
    openStatusSocket();
}

BrokerDirectoryRules::Session BrokerDirectoryMonitor::session() const
{
    // A snapshot of the current session that the rules use to tell whether a change concerns it.
    BrokerDirectoryRules::Session current;
    current.serverName = m_parts.flow->serverName();
    current.connected = m_parts.tradeClient->isConnected();
    current.url = m_parts.tradeClient->url().toString();
    return current;
}

void BrokerDirectoryMonitor::refreshBrokerList()
{
    if (!m_directoryUrl.isValid())
        return;
    QNetworkRequest request(m_directoryUrl);
    request.setTransferTimeout(directoryTimeoutMs);
    QNetworkReply *reply = m_brokerListAccess->get(request);
    // The timeout and the size cap bound what one reply can cost.
    MessageLimits::limitReply(reply, MessageLimits::directoryReplyBytes);
    // Pre-increment: the first request is 1, so the initial m_lastApplied of 0 never lets an
    // unnumbered reply through.
    reply->setProperty(kRequestNumber, ++m_requestsSent);
}

void BrokerDirectoryMonitor::onBrokerListReceived(QNetworkReply *reply)
{
    // Deleted later on every path, including the early returns.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const quint64 number = reply->property(kRequestNumber).toULongLong();
    // Example: requests 3 and 4 are in flight and 4 is applied first, so m_lastApplied is 4 and
    // the late 3 is dropped. A reply without the property reads 0 and is dropped too.
    if (number <= m_lastApplied)
        return;
    const BrokerDirectoryRules::Directory directory = BrokerDirectoryRules::parse(reply->readAll());
    if (!directory.valid) {
        // A garbled answer is a directory error like any other: the list in force stays.
        qWarning() << "broker directory: the answer from" << m_directoryUrl.toString()
                   << "is not a JSON array";
        return;
    }
    // Recorded only after a valid parse, so a garbled newer answer does not block an older valid
    // one still due.
    m_lastApplied = number;

    LoginDialog *dialog = m_parts.loginDialog;
    // The dialog's list is rebuilt wholesale; an empty directory leaves it empty.
    dialog->clearServers();
    for (const BrokerServer &server : directory.servers)
        dialog->addServer(server.name, server.address);
    m_brokerServers = directory.servers;
    // Once valid, this time enables isServerSuspended and checkCurrentServer.
    m_lastDirectoryTime = QDateTime::currentDateTime();
    emit brokerServersChanged();

    checkServerStateChanges(directory.states);
}

void BrokerDirectoryMonitor::checkServerStateChanges(const BrokerDirectoryRules::ServerStates &currentStates)
{
    // Compares against the previous states; after the first call the flag stays false until
    // setDirectoryUrl resets it.
    const BrokerDirectoryRules::StateCheck check = BrokerDirectoryRules::compare(
        m_serverStates, currentStates, m_firstStateCheck, m_suspensionDetection, session());
    m_firstStateCheck = false;
    for (const QString &line : check.logLines)
        logNetwork(line);
    // When the rules decline to store, the old states remain the baseline for the next answer.
    if (check.store)
        m_serverStates = currentStates;
    if (check.disconnect)
        handleSuspendedServerDisconnection();
}

void BrokerDirectoryMonitor::setupBrokerStatusWebSocket()
{
    // Repeated calls keep the one socket and its connections.
    if (m_statusSocket)
        return;
    m_statusSocket = new QWebSocket(QString(), QWebSocketProtocol::Version13, this);
    m_statusSocket->setObjectName(QStringLiteral("statusSocket"));
    m_statusSocket->setMaxAllowedIncomingMessageSize(MessageLimits::statusMessageBytes);
    m_statusSocket->setMaxAllowedIncomingFrameSize(MessageLimits::statusMessageBytes);
    connect(m_statusSocket, &QWebSocket::connected, this, [this] {
        m_statusConnected = true;
        logNetwork(QStringLiteral("Connected to broker status WebSocket"));
    });
    connect(m_statusSocket, &QWebSocket::disconnected, this, [this] {
        // Attempts that never got through are retried quietly.
        if (m_statusConnected)
            logNetwork(QStringLiteral("Disconnected from broker status WebSocket"));
        m_statusConnected = false;
        // A dropped channel is reopened once, after statusReopenDelayMs.
        m_statusReopenTimer->start();
    });
    connect(m_statusSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) {
                // A failed attempt that leaves the socket unconnected schedules the next try the
                // same way.
                if (m_statusSocket->state() == QAbstractSocket::UnconnectedState)
                    m_statusReopenTimer->start();
            });
    connect(m_statusSocket, &QWebSocket::textMessageReceived, this,
            &BrokerDirectoryMonitor::onBrokerStatusMessage);
}

void BrokerDirectoryMonitor::openStatusSocket()
{
    // Opens only from the unconnected state, so the reopen timer firing during a connect or a live
    // session does nothing.
    if (!m_statusSocket || !m_statusUrl.isValid() ||
        m_statusSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    m_statusSocket->open(m_statusUrl);
}

void BrokerDirectoryMonitor::onBrokerStatusMessage(const QString &message)
{
    const BrokerDirectoryRules::StatusChange change = BrokerDirectoryRules::parseStatusMessage(message);
    // Messages the rules cannot read are ignored.
    if (!change.valid)
        return;
    const bool dropSession = BrokerDirectoryRules::suspendsSession(change, session());
    if (dropSession)
        logNetwork(QStringLiteral("Real-time: Connected server ") + change.serverName +
                   QStringLiteral(" is now suspended!"));
    logNetwork(QStringLiteral("Real-time: Server %1 is now %2")
                   .arg(change.serverName,
                        change.suspended ? QStringLiteral("suspended") : QStringLiteral("active")));
    // Both lines are logged before the disconnection, whose modal box blocks until dismissed.
    if (dropSession)
        handleSuspendedServerDisconnection();
}

bool BrokerDirectoryMonitor::isServerSuspended(const QString &serverName, const QString &serverAddress) const
{
    // Before any directory has arrived nothing is known about any server; an
    // unreachable directory is not a suspension.
    if (!m_lastDirectoryTime.isValid())
        return false;
    return BrokerDirectoryRules::isServerSuspended(m_brokerServers, serverName, serverAddress);
}

void BrokerDirectoryMonitor::checkCurrentServer()
{
    const QString name = m_parts.flow->serverName();
    // With no current server, or no directory yet, there is nothing to check.
    if (name.isEmpty() || !m_lastDirectoryTime.isValid())
        return;
    if (isServerSuspended(name, BrokerDirectoryRules::addressOf(m_brokerServers, name)))
        handleSuspendedServerDisconnection();
}

void BrokerDirectoryMonitor::handleSuspendedServerDisconnection()
{
    // The box is modal and the timers keep running under it: one box is enough.
    if (m_suspendedBoxOpen)
        return;
    // The session is dropped before the box appears; the status widget is updated only after the
    // box is closed.
    m_parts.flow->disconnectToBroker();
    m_suspendedBoxOpen = true;
    QMessageBox::critical(m_parts.window, tr("Server Suspended"),
                          tr("Server Unavailable. Please contact your broker."));
    m_suspendedBoxOpen = false;
    m_parts.status->setState(ConnectionStatusWidget::State::ServerSuspended);
}

void BrokerDirectoryMonitor::setSuspensionDetection(bool enabled)
{
    m_suspensionDetection = enabled;
    logNetwork(QStringLiteral("Suspension detection ") +
               (enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
}
