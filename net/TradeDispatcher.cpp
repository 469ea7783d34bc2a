/*
 * Turns each parsed trade server message into signals. dispatch picks the message code and bounds
 * the records. It turns error and disabled-account texts into login failures, then routes by code,
 * with login and trade answers handled further. Its signals are emitted on the thread that calls
 * dispatch, and TradeClient relays them or updates its session flags from them.
 */
#include "net/TradeDispatcher.h"

#include "base/Logger.h"
#include "net/JsonRead.h"
#include "net/MessageLimits.h"
#include "net/ServerTimeZone.h"
#include "net/SessionFlags.h"
#include "net/TickData.h"

TradeDispatcher::TradeDispatcher(QObject *parent) : QObject(parent) {}

void TradeDispatcher::setSession(quint64 login, const QString &serverName)
{
    m_login = login;
    m_serverName = serverName;
}

void TradeDispatcher::dispatch(const QJsonObject &received)
{
    int code = 0;
    // res_code wins when both keys are present, and a message with neither is ignored.
    if (received.contains(QLatin1String("res_code")))
        code = JsonRead::toInt(received, QLatin1String("res_code"));
    else if (received.contains(QLatin1String("req_code")))
        code = JsonRead::toInt(received, QLatin1String("req_code"));
    else
        return;
    // On the connection's thread: what the window gets is bounded already.
    QJsonObject object = received;
    // A false result means the message names an over-long symbol, so it is dropped whole.
    if (!MessageLimits::boundRecords(code, object))
        return;

    const QString errorText = JsonRead::toText(object, QLatin1String("error"));
    // Any error text, whatever the code, is reported as a login failure.
    if (!errorText.isEmpty()) {
        emit serverErrorReceived(errorText);
        emit loginFail();
        return;
    }
    const QString msg = JsonRead::toText(object, QLatin1String("msg"));
    if (msg.contains(QLatin1String("Login Disabled"), Qt::CaseInsensitive)) {
        emit serverErrorReceived(msg);
        emit loginFail();
        return;
    }
    // The order matters: sessionDisabled clears the client's logged-in flag before the close, so
    // no reconnect is armed, and workerStopRequested then ends the worker.
    if (msg.contains(QLatin1String("group is disabled"), Qt::CaseInsensitive)) {
        emit sessionDisabled();
        SessionFlags::setAccountDisabled(true);
        logger()->log(QStringLiteral("Terminal"),
                      QStringLiteral("%1 account disabled - Group is disabled").arg(m_login));
        emit socketCloseRequested();
        emit loginFail();
        emit workerStopRequested();
        return;
    }

    switch (code) {
    case 1:
        handleLoginResult(object);
        break;
    case 2:
        emit priceReceived(TickData(object));
        break;
    case 3:
        emit chartHistoryReceived(object);
        break;
    case 4:
        emit openPositionsReceived(object);
        break;
    case 5:
        emit tradeHistoryReceived(object);
        break;
    case 6:
        emit pendingOrdersReceived(object);
        break;
    case 7:
        handleTradeResult(object);
        break;
    case 8:
        emit symbolListReceived(object);
        break;
    // Unknown codes are ignored.
    default:
        break;
    }
}

void TradeDispatcher::handleLoginResult(const QJsonObject &object)
{
    const int state = JsonRead::toInt(object, QLatin1String("state"));
    const bool disabled = JsonRead::toBool(object, QLatin1String("is_disabled"));
    SessionFlags::setAccountDisabled(disabled);
    SessionFlags::setInvestor(JsonRead::toBool(object, QLatin1String("is_investor_password")));

    // is_disabled wins over state. sessionDisabled comes before socketCloseRequested, so the close
    // arms no reconnect.
    if (disabled) {
        emit sessionDisabled();
        logger()->log(QStringLiteral("Terminal"),
                      QStringLiteral("%1 login failed - Group is disabled").arg(m_login));
        emit loginFail();
        emit socketCloseRequested();
    } else if (state == 0) {
        // A state of 0 fails the login but leaves the socket open.
        logger()->log(QStringLiteral("Terminal"),
                      QStringLiteral("%1 login failed to %2").arg(m_login).arg(m_serverName));
        emit loginFail();
    } else {
        const QTimeZone zone = ServerTimeZone::parse(JsonRead::toText(object, QLatin1String("timezone")));
        // loginAccepted comes first, so the client's session can already send before loginSuccess
        // reaches any receiver.
        emit loginAccepted(zone);
        logger()->log(QStringLiteral("Terminal"),
                      QStringLiteral("%1 login to %2 successfully").arg(m_login).arg(m_serverName));
        emit loginSuccess(object);
    }
}

void TradeDispatcher::handleTradeResult(const QJsonObject &object)
{
    const QJsonValue statusValue = object.value(QLatin1String("status"));
    // A missing status shows as -1 in the log line.
    const int status = statusValue.isUndefined() ? -1 : JsonRead::toInt(statusValue);
    QString line = QStringLiteral("TradeClient: Status: %1. Server Msg: '%2'.")
                       .arg(status)
                       .arg(JsonRead::toText(object, QLatin1String("msg")));
    if (object.contains(QLatin1String("type")))
        line += QStringLiteral(", Type: %1").arg(JsonRead::toInt(object, QLatin1String("type")));
    if (object.contains(QLatin1String("order"))) {
        const QJsonValue order = object.value(QLatin1String("order"));
        // A string order is logged as sent; any other value goes through toInt64.
        const QString orderText =
            order.isString() ? order.toString() : QString::number(JsonRead::toInt64(order));
        line += QStringLiteral(", Order: %1").arg(orderText);
    }
    logger()->log(QStringLiteral("Trade Response"), line);
    emit tradeResponseReceived(object);
}
