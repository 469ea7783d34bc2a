/*
 * Turns a broker directory JSON body into the list of this broker's servers, compares server state
 * maps between two checks, and reads pushed server status changes. parse builds a Directory whose
 * states map is keyed by stateKey, the same key compare uses to look up the session's server, and
 * every state it inserts starts as false. compare first decides whether the connected session's
 * server has left the directory, which means disconnect. Otherwise it produces log lines for
 * servers whose state flipped. parseStatusMessage and suspendsSession together decide whether a
 * status message suspends the current connection.
 */
#include "app/BrokerDirectoryRules.h"

#include "base/JsonText.h"
#include "net/JsonRead.h"
#include "net/MessageLimits.h"

#include <QDebug>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace BrokerDirectoryRules {

QString stateKey(const QString &name, const QString &address)
{
    return name + QLatin1Char(':') + address;
}

Directory parse(const QByteArray &body)
{
    Directory directory;
    const QJsonDocument document = JsonText::parse(body);
    // A body that is not a JSON array leaves valid false and both lists empty, so callers can tell
    // a bad response from an empty directory.
    if (!document.isArray())
        return directory;
    // valid is set before any filtering: an array whose brokers are all suspended or dropped still
    // gives a valid, empty directory.
    directory.valid = true;
    const QJsonArray brokers = document.array();
    for (const QJsonValue &brokerValue : brokers) {
        const QJsonObject broker = brokerValue.toObject();
        // A suspended broker is skipped together with all of its servers.
        if (JsonRead::toBool(broker, QLatin1String("isSuspend")))
            continue;
        const QString brokerName = JsonRead::toText(broker, QLatin1String("name"));
        if (!MessageLimits::fitsName(brokerName)) {
            qWarning().nospace() << "Broker directory: dropped a broker named with " << brokerName.size()
                                 << " characters";
            continue;
        }
        const QJsonArray servers = broker.value(QLatin1String("servers")).toArray();
        for (const QJsonValue &serverValue : servers) {
            const QJsonObject server = serverValue.toObject();
            if (JsonRead::toBool(server, QLatin1String("isSuspend")))
                continue;
            const int brokerId = JsonRead::toInt(server, QLatin1String("brokerId"));
            // Only servers tagged with ownBrokerId are kept, even inside a broker object that was
            // accepted.
            if (brokerId != ownBrokerId)
                continue;
            BrokerServer record;
            record.name = JsonRead::toText(server, QLatin1String("name"));
            if (!MessageLimits::fitsName(record.name)) {
                qWarning().nospace() << "Broker directory: dropped a server named with " << record.name.size()
                                     << " characters";
                continue;
            }
            record.address = JsonRead::toText(server, QLatin1String("ipaddr"));
            record.brokerId = brokerId;
            // Every kept server enters states as false; a repeated name and address pair
            // overwrites the same key, while servers gets a second record.
            directory.states.insert(stateKey(record.name, record.address), false);
            directory.servers.append(record);
        }
    }
    return directory;
}

StateCheck compare(const ServerStates &previous, const ServerStates &current, bool firstCheck, bool detection,
                   const Session &session)
{
    StateCheck check;
    // On the first check, or with detection off, the StateCheck is returned untouched.
    if (firstCheck || !detection)
        return check;
    if (!session.serverName.isEmpty() && session.connected) {
        bool listed = current.contains(stateKey(session.serverName, session.url));
        for (auto it = current.cbegin(); !listed && it != current.cend(); ++it)
            listed = it.key().contains(session.serverName, Qt::CaseInsensitive);
        if (!listed) {
            // When the session's server is missing, no per-server lines are computed: the caller
            // only learns to disconnect and not to store the states.
            check.disconnect = true;
            check.store = false;
            return check;
        }
    }
    // Only keys present in both maps are compared; servers that were added or dropped give no
    // line.
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        const auto now = current.constFind(it.key());
        if (now == current.cend())
            continue;
        const int colon = it.key().indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = it.key().left(colon);
        // false becoming true logs "suspended" and true becoming false logs "active", so true in
        // these maps means suspended.
        if (!it.value() && now.value())
            check.logLines.append(QStringLiteral("Server ") + name + QStringLiteral(" is now suspended"));
        else if (it.value() && !now.value())
            check.logLines.append(QStringLiteral("Server ") + name + QStringLiteral(" is now active"));
    }
    return check;
}

bool isServerSuspended(const BrokerServerList &servers, const QString &name, const QString &address)
{
    for (const BrokerServer &server : servers) {
        if (server.name == name && server.address == address)
            return server.suspended;
    }
    // A server absent from the list counts as suspended.
    return true;
}

QString addressOf(const BrokerServerList &servers, const QString &name)
{
    for (const BrokerServer &server : servers) {
        if (server.name == name)
            return server.address;
    }
    // The first server with the name wins; an unknown name gives an empty string.
    return QString();
}

StatusChange parseStatusMessage(const QString &message)
{
    StatusChange change;
    const QJsonDocument document = JsonText::parse(message.toUtf8());
    if (!document.isObject())
        return change;
    const QJsonObject object = document.object();
    // Anything other than an object of type "server_status_change" returns with valid false.
    if (JsonRead::toText(object, QLatin1String("type")) != QLatin1String("server_status_change"))
        return change;
    change.serverName = JsonRead::toText(object, QLatin1String("server_name"));
    if (!MessageLimits::fitsName(change.serverName)) {
        qWarning().nospace() << "Broker status: dropped a change naming a server with " << change.serverName.size()
                             << " characters";
        // The oversized name is cleared, so an invalid change carries none of it.
        change.serverName.clear();
        return change;
    }
    // Only the name is checked; the address and flag are taken as read.
    change.valid = true;
    change.serverAddress = JsonRead::toText(object, QLatin1String("server_address"));
    change.suspended = JsonRead::toBool(object, QLatin1String("is_suspended"));
    return change;
}

bool suspendsSession(const StatusChange &change, const Session &session)
{
    // Only a suspension naming exactly the connected session's server name and url matches; an
    // activation, or the same name at another address, never does.
    return change.valid && change.suspended && !session.serverName.isEmpty() && session.connected &&
           change.serverName == session.serverName && change.serverAddress == session.url;
}

} // namespace BrokerDirectoryRules
