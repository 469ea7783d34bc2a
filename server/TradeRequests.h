#pragma once

#include "server/ServerContext.h"

#include <QJsonObject>
#include <QString>
#include <functional>

// What the requests of one trade session do, apart from its socket: each request text is read,
// carried out and answered through the output, in order. Tests and fuzzers drive it without a
// connection. Main thread only.
class TradeRequests
{
public:
    struct Output
    {
        std::function<void(const QJsonObject &)> send;
        std::function<void(const QString &)> sendText; // text already serialized (price pushes)
    };

    TradeRequests(const ServerContext &context, const QString &peer, Output output);

    qint64 login() const { return m_login; }
    bool isLoggedIn() const { return m_login != 0; }

    void handle(const QString &text);
    // Open positions with account figures (code 4), then pending orders (code 6).
    void pushAccount();

private:
    void handleLogin(const QJsonObject &request);
    void handleChartHistory(const QJsonObject &request);
    void handleTrade(const QJsonObject &request);
    void handleHistory(const QJsonObject &request);

    ServerContext m_context;
    QString m_peer;
    Output m_output;
    qint64 m_login = 0;
    bool m_investor = false;
};
