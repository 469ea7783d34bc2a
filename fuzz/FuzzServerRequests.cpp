// The demo server's handling of trade requests: each line of the input is one request text of a
// session, handled as the server handles it (login, chart history, trade requests, history),
// against a real database in a temporary folder. The first byte chooses how the session starts:
// not logged in, logged in to account 50001, or logged in with its read-only password.
//
// "$TICKET" (with its quotes) in a line stands for the ticket of the last order or position the
// session was told of, which an input cannot know beforehand.
//
// Whatever the requests, what the engine keeps must stay sane: open positions and pending
// orders at positive prices within range, stops never below zero.
#include "FuzzInput.h"

#include "server/AccountRegistry.h"
#include "server/AccountStore.h"
#include "server/Clock.h"
#include "server/PriceFeed.h"
#include "server/SymbolCatalog.h"
#include "server/SymbolInfo.h"
#include "server/TradeEngine.h"
#include "server/TradeRequests.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr qint64 kLogin = 50001;

struct Server
{
    Clock clock;
    SymbolCatalog catalog;
    AccountStore store;
    std::unique_ptr<AccountRegistry> registry;
    std::unique_ptr<PriceFeed> feed;
    std::unique_ptr<TradeEngine> engine;
    ServerContext context;
};

Server *g_server = nullptr;
volatile int g_sink;
qint64 g_ticket = 0;

[[noreturn]] void fail(const char *what, const QJsonObject &item)
{
    std::fprintf(stderr, "server fuzz: %s: %s\n", what,
                 QJsonDocument(item).toJson(QJsonDocument::Compact).constData());
    std::abort();
}

void checkPrice(const QJsonObject &item, const char *key, bool required)
{
    const double value = item.value(QLatin1String(key)).toDouble();
    const int symbol = g_server->catalog.indexOf(item.value(QLatin1String("symbol")).toString());
    const double top =
        symbol >= 0 ? g_server->catalog.at(symbol).fromPoints(SymbolInfo::kMaxPricePoints) : 1e12;
    if (!std::isfinite(value) || value < 0 || value > top || (required && value <= 0))
        fail(key, item);
}

void checkAccount()
{
    for (const QJsonValue &v :
         g_server->engine->positionsMessage(kLogin).value(QLatin1String("array")).toArray()) {
        const QJsonObject p = v.toObject();
        checkPrice(p, "price_o", true);
        checkPrice(p, "sl", false);
        checkPrice(p, "tp", false);
    }
    for (const QJsonValue &v :
         g_server->engine->ordersMessage(kLogin).value(QLatin1String("array")).toArray()) {
        const QJsonObject o = v.toObject();
        checkPrice(o, "price", true);
        checkPrice(o, "s_price", o.value(QLatin1String("type")).toInt() >= 6);
        checkPrice(o, "sl", false);
        checkPrice(o, "tp", false);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The database driver is a plugin, which needs the application object.
    static QCoreApplication app(*argc, *argv);
    FuzzInput::silence();
    static QTemporaryDir folder;
    g_server = new Server;
    QString error;
    if (!g_server->store.open(folder.filePath(QStringLiteral("fuzz.sqlite")), error)) {
        std::fprintf(stderr, "server fuzz: %s\n", qPrintable(error));
        std::abort();
    }
    g_server->registry = std::make_unique<AccountRegistry>(g_server->store, g_server->clock);
    g_server->feed = std::make_unique<PriceFeed>(g_server->catalog, g_server->clock, 7, 250);
    g_server->engine = std::make_unique<TradeEngine>(g_server->store, *g_server->registry, g_server->catalog,
                                                     *g_server->feed, g_server->clock, 7200);
    if (!g_server->engine->load(error) || !g_server->registry->seedDemoAccounts(error)) {
        std::fprintf(stderr, "server fuzz: %s\n", qPrintable(error));
        std::abort();
    }
    ServerContext &context = g_server->context;
    context.catalog = &g_server->catalog;
    context.feed = g_server->feed.get();
    context.store = &g_server->store;
    context.registry = g_server->registry.get();
    context.engine = g_server->engine.get();
    context.clock = &g_server->clock;
    context.timezone = QStringLiteral("+02:00");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    TradeRequests::Output output;
    output.send = [](const QJsonObject &message) {
        g_sink = QJsonDocument(message).toJson(QJsonDocument::Compact).size();
        const qint64 ticket = message.value(QLatin1String("order")).toVariant().toLongLong();
        if (message.value(QLatin1String("res_code")).toInt() == 7 && ticket > 0)
            g_ticket = ticket;
    };
    output.sendText = [](const QString &text) { g_sink = text.size(); };
    TradeRequests session(g_server->context, QStringLiteral("fuzz"), output);
    const int start = data[0] % 3;
    if (start == 1)
        session.handle(QStringLiteral(R"({"req_code":1,"id":50001,"password":"Master1","type":3})"));
    else if (start == 2)
        session.handle(QStringLiteral(R"({"req_code":1,"id":50001,"password":"Invest1","type":3})"));
    for (QByteArray line : FuzzInput::lines(data + 1, size - 1))
        session.handle(QString::fromUtf8(line.replace("\"$TICKET\"", QByteArray::number(g_ticket))));
    checkAccount();
    return 0;
}
