/*
 * Runs a local WebSocket price feed on its own thread for benchmarks. startListening starts the
 * thread and blocks on a semaphore until run has either failed to listen or bound a port. Inside
 * run, the quotes and the login replies are built once. A login request adds the socket to the
 * logged-in list. A precise timer then moves every quote one step and sends each logged-in client
 * one message per symbol, adding the sends to the pushes total. quit, from the destructor, ends
 * the event loop, after which run aborts the clients and closes the server.
 */
#include "bench/ScriptedPriceServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One symbol's simulated state: bid moves in step-sized jumps, the ask is bid plus a fixed spread,
// and high and low hold the highest ask and lowest bid seen since start.
struct Quote
{
    QString name;
    int digits = 5;
    double bid = 1.0;
    double spread = 0.0001;
    double step = 0.0001;
    double high = 0.0;
    double low = 0.0;
};

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

ScriptedPriceServer::ScriptedPriceServer(int symbolCount, int ticksPerSecond, QObject *parent)
    : QThread(parent), m_symbolCount(symbolCount), m_ticksPerSecond(qMax(1, ticksPerSecond))
{
}

// quit ends exec in run, which then aborts clients and closes the server; wait holds the
// destructor until that has finished.
ScriptedPriceServer::~ScriptedPriceServer()
{
    quit();
    wait();
}

// These are plain ints that run reads without locking, so call this before startListening; a
// negative count becomes 0 and at least one symbol is used.
void ScriptedPriceServer::setOpenPositions(int count, int overSymbols)
{
    m_positionCount = qMax(0, count);
    m_positionSymbols = qMax(1, overSymbols);
}

// run releases m_ready after a failed listen as well as after storing the bound port, so acquire
// returns in both cases; a port still at 0 means listening failed.
bool ScriptedPriceServer::startListening()
{
    start();
    m_ready.acquire();
    return m_port.load() != 0;
}

QUrl ScriptedPriceServer::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port()));
}

// Pairs each currency with every other in table order, so the first names are EURUSD, EURGBP,
// EURJPY; the table yields at most 22 × 21 = 462 names, and a larger count returns only those.
QStringList ScriptedPriceServer::symbolNames(int count)
{
    static const char *const currencies[] = {"EUR", "USD", "GBP", "JPY", "CHF", "AUD", "NZD", "CAD",
                                             "SEK", "NOK", "DKK", "PLN", "HUF", "CZK", "TRY", "ZAR",
                                             "MXN", "SGD", "HKD", "CNH", "XAU", "XAG"};
    QStringList names;
    for (const char *base : currencies) {
        for (const char *quote : currencies) {
            if (names.size() >= count)
                return names;
            // Pointer comparison is enough because both loops walk the same array.
            if (base != quote)
                names.append(QLatin1String(base) + QLatin1String(quote));
        }
    }
    return names;
}

void ScriptedPriceServer::run()
{
    QWebSocketServer server(QStringLiteral("scripted prices"), QWebSocketServer::NonSecureMode);
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        m_ready.release();
        return;
    }
    // A fixed seed makes the starting prices, spreads and random moves repeat from run to run.
    QRandomGenerator random(20251028);
    std::vector<Quote> quotes;
    QJsonArray list;
    for (const QString &name : symbolNames(m_symbolCount)) {
        Quote q;
        q.name = name;
        const bool yen = name.endsWith(QLatin1String("JPY"));
        const bool metal = name.startsWith(QLatin1String("XA"));
        q.digits = yen || metal ? 3 : 5;
        // Prices of every width the table meets: 0.6, 1.1, 18.5, 150.2, 2400.3.
        q.bid = metal ? 100.0 + random.bounded(3000.0)
                      : (yen ? 80.0 + random.bounded(100.0) : 0.5 + random.bounded(20.0));
        // For 5 digits the step is 0.00003 and the spread 0.00005 to 0.00024, since bounded(20)
        // yields 0 to 19; for 3 digits both are a hundred times larger.
        q.step = std::pow(10.0, -q.digits) * 3;
        q.spread = std::pow(10.0, -q.digits) * (5 + random.bounded(20));
        q.high = q.bid + q.spread;
        q.low = q.bid;
        quotes.push_back(q);
        list.append(QJsonObject{{"symbol", name},
                                {"desc", QString(name + QStringLiteral(" scripted"))},
                                {"digits", q.digits},
                                {"c_size", 100000.0},
                                {"min_vol", 100},
                                {"max_vol", 1000000},
                                {"step_vol", 100},
                                {"path", "Forex"}});
    }
    const QString symbolList = compact(QJsonObject{{"res_code", 8}, {"array", list}});
    QJsonArray positions;
    // For 10 positions over 3 symbols, tickets 1000 to 1009 cycle through symbols 0, 1, 2, 0, …,
    // alternate buy and sell, and repeat volumes 1000 to 5000 every five; with no symbols no
    // position is made.
    const int positionSymbols = qMin<int>(m_positionSymbols, int(quotes.size()));
    for (int i = 0; i < m_positionCount && positionSymbols > 0; ++i) {
        const Quote &q = quotes.at(size_t(i % positionSymbols));
        positions.append(QJsonObject{{"ticket", 1000 + i},
                                     {"login", 50001},
                                     {"symbol", q.name},
                                     {"type", i % 2 == 0 ? "buy" : "sell"},
                                     {"volume", 1000 * (1 + i % 5)},
                                     {"price", q.bid},
                                     {"digits", q.digits},
                                     {"csize", 100000.0},
                                     {"r_profit", 1.0},
                                     {"swap", -0.5},
                                     {"profit", 0.0},
                                     {"time", QDateTime::currentSecsSinceEpoch() - 3600}});
    }
    const QString positionsMessage = compact(QJsonObject{{"res_code", 4},
                                                         {"balance", 100000.0},
                                                         {"margin", 2000.0},
                                                         {"credit", 0.0},
                                                         {"is_last", 1},
                                                         {"array", positions}});

    std::vector<QWebSocket *> clients; // logged in
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        while (QWebSocket *client = server.nextPendingConnection()) {
            QObject::connect(client, &QWebSocket::textMessageReceived, [&, client](const QString &text) {
                const QJsonObject request = QJsonDocument::fromJson(text.toUtf8()).object();
                // Text that is not a JSON object, or has a req_code other than 1, is ignored.
                if (request.value(QLatin1String("req_code")).toInt() != 1)
                    return;
                const qint64 now = QDateTime::currentSecsSinceEpoch();
                // The reply echoes the request's id as the login, so every login is accepted; the
                // symbol list and then, if set, the positions follow.
                client->sendTextMessage(compact(QJsonObject{{"res_code", 1},
                                                            {"state", 1},
                                                            {"login", request.value(QLatin1String("id"))},
                                                            {"name", "Bench"},
                                                            {"group", "demo"},
                                                            {"currency", "USD"},
                                                            {"leverage", 100},
                                                            {"timezone", "+02:00"},
                                                            {"server_time", now}}));
                client->sendTextMessage(symbolList);
                if (m_positionCount > 0)
                    client->sendTextMessage(positionsMessage);
                // A repeated login resends the replies without adding the socket twice, which
                // would double its ticks and the push count.
                if (std::find(clients.begin(), clients.end(), client) == clients.end())
                    clients.push_back(client);
            });
            QObject::connect(client, &QWebSocket::disconnected, [&, client] {
                clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
                client->deleteLater();
            });
        }
    });

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    // Integer milliseconds: 4 ticks per second gives 250 ms, 3 gives 333 ms.
    timer.setInterval(1000 / m_ticksPerSecond);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (clients.empty())
            return;
        const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
        for (Quote &q : quotes) {
            // bounded(3) - 1 is -1, 0 or +1, so the bid moves one step down, stays, or moves one
            // step up; std::max keeps it at least one step above zero.
            q.bid = std::max(q.step, q.bid + (random.bounded(3) - 1) * q.step);
            const double ask = q.bid + q.spread;
            q.high = std::max(q.high, ask);
            q.low = std::min(q.low, q.bid);
            // One arg fills both %2 places, so timestamp and server_time are the same second;
            // bid_high is the highest ask less the spread, which holds because a quote's spread
            // never changes.
            const QString message =
                QStringLiteral("{\"res_code\":2,\"symbol\":\"%1\",\"timestamp\":%2,\"server_time\":%2,"
                               "\"tm_ms\":%3,\"bid\":%4,\"ask\":%5,\"digits\":%6,\"bid_high\":%7,"
                               "\"bid_low\":%8,\"ask_high\":%9,\"ask_low\":%10,\"volume\":10000}")
                    .arg(q.name)
                    .arg(nowMs / 1000)
                    .arg(nowMs)
                    .arg(q.bid, 0, 'f', q.digits)
                    .arg(ask, 0, 'f', q.digits)
                    .arg(q.digits)
                    .arg(q.high - q.spread, 0, 'f', q.digits)
                    .arg(q.low, 0, 'f', q.digits)
                    .arg(q.high, 0, 'f', q.digits)
                    .arg(q.low + q.spread, 0, 'f', q.digits);
            for (QWebSocket *client : clients)
                client->sendTextMessage(message);
            // One push per message per client: 100 symbols and 2 clients add 200 each tick.
            m_pushes.fetch_add(qint64(clients.size()), std::memory_order_relaxed);
        }
    });
    timer.start();

    m_port.store(server.serverPort());
    m_ready.release();
    exec();
    timer.stop();
    const std::vector<QWebSocket *> open = clients; // abort() may announce the disconnect at once
    for (QWebSocket *client : open)
        client->abort();
    server.close();
    // Deletes the sockets whose deleteLater the disconnected handler queued, before the server
    // goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
