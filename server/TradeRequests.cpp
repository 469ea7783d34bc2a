/*
 * Reads each text message of one trade session as a JSON object, dispatches it by its "req_code"
 * and answers through the Output callbacks, with no socket of its own. Login (code 1) is the only
 * request served before logging in; it sets m_login and m_investor, which every later request
 * relies on. A successful login sends, in order, the login answer, the symbol list (code 8),
 * pending orders, open positions and one tick message per catalog symbol. Trade requests (code 4)
 * go to the engine, and its answer is sent before publishChanges emits the change notices; chart
 * (3) and history (5) requests read the price feed and the engine.
 */
#include "server/TradeRequests.h"

#include "base/JsonText.h"
#include "server/AccountRegistry.h"
#include "server/AccountStore.h"
#include "server/Clock.h"
#include "server/JsonFields.h"
#include "server/PriceFeed.h"
#include "server/SymbolCatalog.h"
#include "server/TradeEngine.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

using JsonFields::Presence;

TradeRequests::TradeRequests(const ServerContext &context, const QString &peer, Output output)
    : m_context(context), m_peer(peer), m_output(std::move(output))
{
}

void TradeRequests::pushAccount()
{
    // Engine messages are built per login, and 0 means no login, so a session that is not logged
    // in gets nothing.
    if (!isLoggedIn())
        return;
    m_output.send(m_context.engine->positionsMessage(m_login));
    m_output.send(m_context.engine->ordersMessage(m_login));
}

void TradeRequests::handle(const QString &text)
{
    const QJsonDocument document = JsonText::parse(text.toUtf8());
    if (!document.isObject()) {
        qWarning().noquote() << "trade:" << m_peer
                             << "sent a message that is not a JSON object; ignored:" << text.left(200);
        return;
    }
    const QJsonObject request = document.object();
    qint64 code = 0;
    // A message whose "req_code" is missing or not an integer is dropped with only a log line; the
    // client gets no answer at all.
    if (JsonFields::integer(request, QStringLiteral("req_code"), code) != Presence::Valid) {
        qWarning().noquote() << "trade:" << m_peer
                             << "sent a message without a valid \"req_code\"; ignored:" << text.left(200);
        return;
    }
    // Code 1 is served even in a session that is already logged in; a refused or disabled second
    // login logs the session out, since handleLogin sets m_login to 0.
    if (code == 1) {
        handleLogin(request);
        return;
    }
    if (!isLoggedIn()) {
        if (code == 4) {
            // The protocol's own refusal for a trade request; other requests have none.
            QJsonObject refusal{{QStringLiteral("res_code"), 7},
                                {QStringLiteral("status"), TradeEngine::InvalidRequest},
                                {QStringLiteral("msg"), QStringLiteral("Request refused")},
                                {QStringLiteral("fail_reason"), QStringLiteral("Not logged in")},
                                {QStringLiteral("type"), request.value(QStringLiteral("type")).toInt(-1)},
                                {QStringLiteral("order"), 0},
                                {QStringLiteral("symbol"), QString()},
                                {QStringLiteral("order_type"), 0},
                                {QStringLiteral("price"), 0.0},
                                {QStringLiteral("server_time"), m_context.clock->nowSeconds()}};
            m_output.send(refusal);
        }
        // Requests other than code 4 get no answer here, only this log line.
        qWarning().noquote() << "trade:" << m_peer << "sent request code" << code
                             << "before logging in; refused";
        return;
    }
    switch (code) {
    case 3:
        handleChartHistory(request);
        break;
    case 4:
        handleTrade(request);
        break;
    case 5:
        handleHistory(request);
        break;
    // Unknown codes from a logged-in session also get no answer.
    default:
        qWarning().noquote() << "trade:" << m_peer << "sent unknown request code" << code << "; ignored";
        break;
    }
}

void TradeRequests::handleLogin(const QJsonObject &request)
{
    qint64 login = 0;
    QString password;
    // Both the id and the password must be valid; a malformed request counts as Refused without
    // asking the registry, and its answer carries login 0.
    const bool wellFormed =
        JsonFields::integer(request, QStringLiteral("id"), login) == Presence::Valid &&
        JsonFields::text(request, QStringLiteral("password"), password) == Presence::Valid;
    const AccountRegistry::LoginOutcome outcome =
        wellFormed ? m_context.registry->checkLogin(login, password) : AccountRegistry::LoginOutcome::Refused;
    // An investor login counts as accepted; the only difference is m_investor, which is passed to
    // every later trade request.
    const bool accepted = outcome == AccountRegistry::LoginOutcome::Accepted ||
                          outcome == AccountRegistry::LoginOutcome::Investor;

    QJsonObject answer;
    answer.insert(QStringLiteral("res_code"), 1);
    answer.insert(QStringLiteral("state"), accepted ? 1 : 0);
    answer.insert(QStringLiteral("is_disabled"), outcome == AccountRegistry::LoginOutcome::Disabled);
    answer.insert(QStringLiteral("is_investor_password"), outcome == AccountRegistry::LoginOutcome::Investor);
    answer.insert(QStringLiteral("timezone"), m_context.timezone);
    answer.insert(QStringLiteral("login"), wellFormed ? login : 0);
    answer.insert(QStringLiteral("server_time"), m_context.clock->nowSeconds());
    // A refused login gets no account lookup, so name and group go out empty and currency and
    // leverage are left out; a disabled login still reports the account's name and group.
    const ServerAccount *account =
        outcome == AccountRegistry::LoginOutcome::Refused ? nullptr : m_context.store->account(login);
    answer.insert(QStringLiteral("name"), account ? account->name : QString());
    answer.insert(QStringLiteral("group"), account ? account->group : QString());
    if (account) {
        answer.insert(QStringLiteral("currency"), account->currency);
        answer.insert(QStringLiteral("leverage"), account->leverage);
    }
    switch (outcome) {
    case AccountRegistry::LoginOutcome::Accepted:
        answer.insert(QStringLiteral("msg"), QStringLiteral("Login accepted"));
        break;
    case AccountRegistry::LoginOutcome::Investor:
        answer.insert(QStringLiteral("msg"), QStringLiteral("Login accepted, read-only session"));
        break;
    case AccountRegistry::LoginOutcome::Refused:
        answer.insert(QStringLiteral("msg"), QStringLiteral("Invalid account or password"));
        break;
    case AccountRegistry::LoginOutcome::Disabled:
        answer.insert(QStringLiteral("msg"), QStringLiteral("Trading account disabled"));
        break;
    }

    // Set only after the outcome is known, so a failed attempt also clears any earlier login of
    // this session.
    m_login = accepted ? login : 0;
    m_investor = outcome == AccountRegistry::LoginOutcome::Investor;
    qInfo().noquote() << "trade:" << m_peer << "login"
                      << (wellFormed ? QString::number(login) : QStringLiteral("?"))
                      << (accepted ? (m_investor ? "accepted (investor)" : "accepted")
                                   : (outcome == AccountRegistry::LoginOutcome::Disabled ? "disabled"
                                                                                         : "refused"));
    m_output.send(answer);
    // A refused or disabled client gets only the login answer, with nothing sent after it.
    if (!accepted)
        return;

    QJsonObject symbols;
    symbols.insert(QStringLiteral("res_code"), 8);
    symbols.insert(QStringLiteral("array"), m_context.catalog->toJson());
    m_output.send(symbols);
    // Orders go before positions here, while pushAccount sends positions first.
    m_output.send(m_context.engine->ordersMessage(m_login));
    m_output.send(m_context.engine->positionsMessage(m_login));
    // One prepared tick text per catalog index, so the client has a price for every symbol right
    // after logging in.
    for (int i = 0; i < m_context.catalog->count(); ++i)
        m_output.sendText(m_context.feed->tickMessage(i));
}

void TradeRequests::handleChartHistory(const QJsonObject &request)
{
    QString symbol;
    // A missing "from" or "to" keeps these defaults; only a field that is present but not an
    // integer makes the request invalid.
    qint64 interval = 0, from = 0, to = -1;
    const bool valid =
        JsonFields::text(request, QStringLiteral("symbol"), symbol) == Presence::Valid &&
        JsonFields::integer(request, QStringLiteral("interval"), interval) == Presence::Valid &&
        JsonFields::integer(request, QStringLiteral("from"), from) != Presence::Invalid &&
        JsonFields::integer(request, QStringLiteral("to"), to) != Presence::Invalid;
    const int index = m_context.catalog->indexOf(symbol);
    QJsonObject answer;
    answer.insert(QStringLiteral("res_code"), 3);
    // A bad request still gets a code 3 answer: it carries the catalog's spelling of a known
    // symbol, or else the requested text cut to 64 characters.
    answer.insert(QStringLiteral("symbol"), index >= 0 ? m_context.catalog->at(index).name : symbol.left(64));
    answer.insert(QStringLiteral("interval"), interval);
    QJsonArray array;
    // The 1 to 40000 range is checked before the cast to int, so a huge value such as 4294967297
    // cannot wrap into a small, valid-looking interval before isValidInterval sees it.
    if (!valid || index < 0 || interval < 1 || interval > 40000 ||
        !PriceFeed::isValidInterval(static_cast<int>(interval))) {
        // An empty answer is the protocol's way of saying there is nothing to show.
        qWarning().noquote()
            << "trade:" << m_peer << "asked for history it cannot have:"
            << QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)).left(200);
    } else {
        const SymbolInfo &info = m_context.catalog->at(index);
        // "digits" is present only in an answer that passed every check.
        answer.insert(QStringLiteral("digits"), info.digits);
        const QVector<PriceBar> bars = m_context.feed->candles(index, static_cast<int>(interval), from, to);
        for (const PriceBar &bar : bars) {
            QJsonObject o;
            o.insert(QStringLiteral("datetime"), bar.time);
            // The bar's time goes out as stored, while each of its four prices passes through the
            // symbol's fromPoints.
            o.insert(QStringLiteral("open"), info.fromPoints(bar.open));
            o.insert(QStringLiteral("high"), info.fromPoints(bar.high));
            o.insert(QStringLiteral("low"), info.fromPoints(bar.low));
            o.insert(QStringLiteral("close"), info.fromPoints(bar.close));
            array.append(o);
        }
    }
    answer.insert(QStringLiteral("array"), array);
    m_output.send(answer);
}

void TradeRequests::handleTrade(const QJsonObject &request)
{
    const TradeEngine::Outcome outcome = m_context.engine->execute(m_login, m_investor, request);
    // A refresh outcome carries no result of its own; the client gets its positions and orders
    // again instead, and nothing is logged.
    if (outcome.refresh) {
        pushAccount();
    } else {
        qInfo().noquote()
            << "trade:" << m_login << "request"
            << QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)).left(300) << "->"
            << outcome.result.value(QStringLiteral("status")).toInt()
            << outcome.result.value(QStringLiteral("msg")).toString()
            << outcome.result.value(QStringLiteral("fail_reason")).toString();
        m_output.send(outcome.result);
    }
    // Pushes of what changed follow the answer.
    m_context.engine->publishChanges();
}

void TradeRequests::handleHistory(const QJsonObject &request)
{
    qint64 from = 0, to = -1;
    // A field that is present but not an integer falls back to the same default as a missing one
    // rather than refusing the request, so a history request is always answered.
    if (JsonFields::integer(request, QStringLiteral("from"), from) == Presence::Invalid)
        from = 0;
    if (JsonFields::integer(request, QStringLiteral("to"), to) == Presence::Invalid)
        to = -1;
    m_output.send(m_context.engine->historyMessage(m_login, from, to));
}
