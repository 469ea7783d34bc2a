#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimeZone>

class TickData;

// Routes each object received from the trade server: the checks every message gets first (an
// "error" text, a disabled login or group), then the handler of its code. It owns no socket, so
// tests and fuzzers can feed it objects directly. The connection relays its result signals and
// carries out the session ones; every signal is emitted on the calling thread.
class TradeDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit TradeDispatcher(QObject *parent = nullptr);

    // The account and server named in log lines.
    void setSession(quint64 login, const QString &serverName);

    void dispatch(const QJsonObject &object);

signals:
    // Results, as the connection passes them on.
    void loginSuccess(const QJsonObject &info);
    void loginFail();
    void chartHistoryReceived(const QJsonObject &chart);
    void openPositionsReceived(const QJsonObject &positions);
    void tradeHistoryReceived(const QJsonObject &trade);
    void pendingOrdersReceived(const QJsonObject &pendings);
    void tradeResponseReceived(const QJsonObject &response);
    void symbolListReceived(const QJsonObject &symbols);

    // What the session must do, each before the results that follow from it.
    void priceReceived(const TickData &tick);
    void serverErrorReceived(const QString &text); // becomes the connection's last error
    void loginAccepted(const QTimeZone &serverZone);
    void sessionDisabled();      // neither logged in nor connected any more
    void socketCloseRequested(); // close with code 1000 through the socket's own close path
    void workerStopRequested();  // end the worker's event loop

private:
    void handleLoginResult(const QJsonObject &object);
    void handleTradeResult(const QJsonObject &object);

    quint64 m_login = 0;
    QString m_serverName;
};
