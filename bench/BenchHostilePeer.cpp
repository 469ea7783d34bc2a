// What a hostile peer can make either program suffer. Memory it can make them keep: messages that repeat one
// key thousands of times, each time holding an array. Qt's JSON parser alone never frees the first value of a
// repeated key; both programs refuse such a text before that parser sees it. Each benchmark
// runs once and reports the resident memory (VmRSS) of the program under attack before and
// after 100 such messages.
//
//   build/bench/bench_hostile_peer
//   DEMO_SERVER_PROGRAM=/path/to/other/demo-server build/bench/bench_hostile_peer --benchmark_filter=Server
#include "tests/DemoServerProcess.h"
#include "tests/WebSocketTestPeer.h"

#include "base/JsonText.h"
#include "base/Logger.h"
#include "net/TradeClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>
#include <atomic>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

constexpr int kMessages = 100;

double residentMegabytes(qint64 pid)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// About `bytes` of {"req_code":3,"a":[1],"a":[1],...}: one key repeated, holding arrays.
QByteArray repeatedKeys(int bytes, int *keys = nullptr)
{
    QByteArray text = R"({"req_code":3)";
    int count = 0;
    while (text.size() + 9 < bytes) {
        text += R"(,"a":[1])";
        ++count;
    }
    if (keys)
        *keys = count;
    return text + '}';
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void report(benchmark::State &state, double before, double after, int bytes, int keys)
{
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = after;
    state.counters["message_KB"] = bytes / 1024.0;
    state.counters["keys"] = keys;
}

// The guarded parse function both programs use, in this process.
void BM_GuardedParse(benchmark::State &state)
{
    int keys = 0;
    const QByteArray text = repeatedKeys(int(state.range(0)), &keys);
    const double before = residentMegabytes(0);
    for (auto _ : state)
        for (int i = 0; i < kMessages; ++i)
            benchmark::DoNotOptimize(JsonText::parse(text));
    report(state, before, residentMegabytes(0), text.size(), keys);
}
BENCHMARK(BM_GuardedParse)->Arg(240 * 1024)->Iterations(1)->Unit(benchmark::kMillisecond);

// The terminal's connection, fed by a hostile trade server on loopback.
void BM_TerminalConnection(benchmark::State &state)
{
    int keys = 0;
    const QString text = QString::fromUtf8(repeatedKeys(int(state.range(0)), &keys));
    WebSocketTestPeer peer;
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    TradeClient client;
    int symbolLists = 0;
    QObject::connect(&client, &TradeClient::symbolListReceived, [&symbolLists] { ++symbolLists; });
    int logins = 0;
    QObject::connect(&client, &TradeClient::loginSuccess, [&logins] { ++logins; });
    client.connectToServer(peer.url(), 1001, QStringLiteral("secret"), QStringLiteral("Hostile"));
    if (!waitUntil([&] { return logins > 0; }, 10000)) {
        state.SkipWithError("no login");
        return;
    }
    const double before = residentMegabytes(0);
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i)
            peer.sendTextToAll(text);
        // Messages are handled in order: once this one is, all of them are.
        peer.sendTextToAll(QStringLiteral(R"({"res_code":8,"array":[]})"));
        if (!waitUntil([&] { return symbolLists > 0; }, 120000)) {
            state.SkipWithError("the connection did not get through the messages");
            return;
        }
    }
    report(state, before, residentMegabytes(0), text.size(), keys);
    client.logout();
}
BENCHMARK(BM_TerminalConnection)
    ->Arg(240 * 1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The demo server's trade socket. Messages above its request limit end the connection unread;
// those under it are parsed (and refused), each followed by a login to know it was read.
void BM_ServerTradeSocket(benchmark::State &state)
{
    const int bytes = int(state.range(0));
    int keys = 0;
    const QString text = QString::fromUtf8(repeatedKeys(bytes, &keys));
    DemoServerProcess server;
    if (!server.start()) {
        state.SkipWithError("demo-server did not start");
        return;
    }
    const qint64 pid = server.process().processId();
    const double before = residentMegabytes(pid);
    const QString login = QStringLiteral(R"({"req_code":1,"id":50001,"password":"Master1","type":3})");
    for (auto _ : state) {
        QWebSocket socket;
        bool answered = false;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [&answered](const QString &t) {
            answered = answered || t.contains(QLatin1String("\"res_code\":1,"));
        });
        for (int i = 0; i < kMessages; ++i) {
            if (socket.state() != QAbstractSocket::ConnectedState) {
                socket.open(server.tradeUrl());
                if (!waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000)) {
                    state.SkipWithError("no connection");
                    return;
                }
            }
            // The login behind it is answered once the message was read, unless the message
            // ended the connection.
            answered = false;
            socket.sendTextMessage(text);
            socket.sendTextMessage(login);
            if (!waitUntil([&] { return answered || socket.state() == QAbstractSocket::UnconnectedState; },
                           60000)) {
                state.SkipWithError("the server did not answer");
                return;
            }
        }
    }
    report(state, before, residentMegabytes(pid), text.size(), keys);
    server.stop();
}
BENCHMARK(BM_ServerTradeSocket)
    ->Arg(240 * 1024)
    ->Arg(60 * 1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The demo server's account service: bodies just under its body limit.
void BM_ServerAccountService(benchmark::State &state)
{
    int keys = 0;
    const QByteArray body = repeatedKeys(int(state.range(0)), &keys);
    DemoServerProcess server;
    if (!server.start()) {
        state.SkipWithError("demo-server did not start");
        return;
    }
    const qint64 pid = server.process().processId();
    const double before = residentMegabytes(pid);
    QNetworkAccessManager manager;
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < kMessages; ++i) {
            QNetworkRequest request(server.accountUrl(QStringLiteral("/account/create")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            QNetworkReply *reply = manager.post(request, body);
            QObject::connect(reply, &QNetworkReply::finished, [reply, &done] {
                ++done;
                reply->deleteLater();
            });
        }
        if (!waitUntil([&] { return done == kMessages; }, 120000)) {
            state.SkipWithError("the service did not answer");
            return;
        }
    }
    report(state, before, residentMegabytes(pid), body.size(), keys);
    server.stop();
}
BENCHMARK(BM_ServerAccountService)
    ->Arg(15 * 1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One session sends a burst of full M1 history requests (3000 bars each); another session,
// logged in beside it, times its price pushes (every 250 ms) and the answer to a request of its
// own sent right after the burst. The greedy client runs on a thread of its own so that reading
// its answers does not delay this thread's timing of the other session.
class GreedyClient : public QObject
{
public:
    void run(const QUrl &url, int requests)
    {
        m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        connect(m_socket, &QWebSocket::textMessageReceived, this, [this, requests](const QString &text) {
            if (text.contains(QLatin1String("\"res_code\":1,"))) {
                const QString request =
                    QStringLiteral(R"({"req_code":3,"symbol":"EURUSD","interval":1,"from":0,"to":-1})");
                for (int i = 0; i < requests; ++i)
                    m_socket->sendTextMessage(request);
                sent = true;
            } else if (text.contains(QLatin1String("\"res_code\":3"))) {
                ++answers;
            }
        });
        connect(m_socket, &QWebSocket::connected, this, [this] {
            m_socket->sendTextMessage(
                QStringLiteral(R"({"req_code":1,"id":50001,"password":"Master1","type":3})"));
        });
        m_socket->open(url);
    }
    std::atomic<bool> sent{false};
    std::atomic<int> answers{0};

private:
    QWebSocket *m_socket = nullptr;
};

void BM_HistoryBurst(benchmark::State &state)
{
    const int requests = int(state.range(0));
    DemoServerProcess server;
    if (!server.start()) {
        state.SkipWithError("demo-server did not start");
        return;
    }
    QWebSocket other;
    QElapsedTimer clock;
    clock.start();
    QVector<qint64> prices;
    qint64 answeredAt = -1;
    bool loggedIn = false;
    QObject::connect(&other, &QWebSocket::textMessageReceived, [&](const QString &text) {
        if (text.startsWith(QLatin1String("{\"res_code\":2,")))
            prices.append(clock.elapsed());
        else if (text.contains(QLatin1String("\"res_code\":5")))
            answeredAt = clock.elapsed();
        else if (text.contains(QLatin1String("\"res_code\":1,")))
            loggedIn = true;
    });
    other.open(server.tradeUrl());
    waitUntil([&] { return other.state() == QAbstractSocket::ConnectedState; }, 10000);
    other.sendTextMessage(QStringLiteral(R"({"req_code":1,"id":50001,"password":"Master1","type":3})"));
    if (!waitUntil([&] { return loggedIn; }, 10000)) {
        state.SkipWithError("no login");
        return;
    }

    QThread thread;
    auto *greedy = new GreedyClient;
    greedy->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, greedy, &QObject::deleteLater);
    thread.start();
    qint64 start = 0, end = 0, sentAt = 0;
    for (auto _ : state) {
        const QUrl url = server.tradeUrl();
        QMetaObject::invokeMethod(greedy, [greedy, url, requests] { greedy->run(url, requests); });
        waitUntil([&] { return greedy->sent.load(); }, 10000);
        start = clock.elapsed();
        sentAt = start;
        other.sendTextMessage(QStringLiteral(R"({"req_code":5,"from":0,"to":-1})"));
        if (!waitUntil([&] { return greedy->answers.load() == requests; }, 600000)) {
            state.SkipWithError("the burst was not answered");
            break;
        }
        end = clock.elapsed();
    }
    thread.quit();
    thread.wait();
    qint64 longestGap = 0;
    for (int i = 1; i < prices.size(); ++i)
        if (prices[i] >= start && prices[i - 1] <= end)
            longestGap = std::max(longestGap, prices[i] - prices[i - 1]);
    state.counters["burst_ms"] = double(end - start);
    state.counters["other_answer_ms"] = answeredAt >= 0 ? double(answeredAt - sentAt) : -1.0;
    state.counters["other_longest_price_gap_ms"] = double(longestGap);
    server.stop();
}
BENCHMARK(BM_HistoryBurst)->Arg(200)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the guard costs on an honest answer: a history answer of 10,000 deals and 2,000 closed
// positions and orders, parsed by the guarded function and by Qt's parser alone. Some texts carry
// escapes, as a server's comments and names may.
QByteArray historyAnswer()
{
    QJsonArray deals, positions, orders;
    for (int i = 0; i < 10000; ++i)
        deals.append(QJsonObject{{"ticket", 100000 + i},
                                 {"type", i % 2},
                                 {"symbol", "EURUSD"},
                                 {"comment", i % 10 ? QString() : QStringLiteral("closed \"TP\"\n")},
                                 {"time", 1700000000 + i * 60},
                                 {"order", 200000 + i},
                                 {"digits", 5},
                                 {"volume", 1000 + i % 9000},
                                 {"price", 1.08 + (i % 100) * 0.0001},
                                 {"profit", (i % 200) - 100.5},
                                 {"swap", -0.1},
                                 {"commission", -0.7}});
    for (int i = 0; i < 2000; ++i) {
        positions.append(QJsonObject{{"ticket", 300000 + i},
                                     {"symbol", "GBPUSD"},
                                     {"type", "buy"},
                                     {"time", 1700000000 + i * 60},
                                     {"time_c", 1700000600 + i * 60},
                                     {"volume", 2000},
                                     {"price_o", 1.25},
                                     {"price_c", 1.2512},
                                     {"profit", 12.0},
                                     {"sl", 1.24},
                                     {"tp", 0}});
        orders.append(QJsonObject{{"ticket", 400000 + i},
                                  {"symbol", "EURUSD"},
                                  {"type", i % 8},
                                  {"time", 1700000000 + i * 60},
                                  {"volume", 1000},
                                  {"price", 1.08},
                                  {"state", i % 7},
                                  {"comment", QStringLiteral("tab\there")}});
    }
    return QJsonDocument(
               QJsonObject{{"res_code", 5}, {"deals", deals}, {"positions", positions}, {"orders", orders}})
        .toJson(QJsonDocument::Compact);
}

void BM_DecodeAnswer(benchmark::State &state)
{
    const QByteArray text = historyAnswer();
    const bool guarded = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(guarded ? JsonText::parse(text) : QJsonDocument::fromJson(text));
    state.counters["message_KB"] = text.size() / 1024.0;
}
BENCHMARK(BM_DecodeAnswer)->ArgName("guarded")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Qt's parser alone, in this process: what either program kept before the guard. Last, as it
// leaves that memory behind.
void BM_QtParserAlone(benchmark::State &state)
{
    int keys = 0;
    const QByteArray text = repeatedKeys(int(state.range(0)), &keys);
    const double before = residentMegabytes(0);
    for (auto _ : state)
        for (int i = 0; i < kMessages; ++i)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(text));
    report(state, before, residentMegabytes(0), text.size(), keys);
}
BENCHMARK(BM_QtParserAlone)->Arg(240 * 1024)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // The connection logs; its files go to a folder of their own.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    logger();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
