// The trade-message dispatcher: each line of the input is one text from a trade server, read the
// way the connection reads it and dispatched. Lines follow each other as one session's messages.
#include "FuzzInput.h"

#include "base/Logger.h"
#include "net/TickData.h"
#include "net/TradeClient.h"
#include "net/TradeDispatcher.h"

#include <QJsonArray>

namespace {

volatile double g_sink;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInput::silence();
    FuzzInput::enterScratchFolder();
    logger()->finish(); // lines reach no file
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TradeDispatcher dispatcher;
    dispatcher.setSession(1001, QStringLiteral("Fuzz"));
    // What the receivers of the connection's signals read first.
    QObject::connect(&dispatcher, &TradeDispatcher::priceReceived,
                     [](const TickData &tick) { g_sink = tick.bid + tick.ask + tick.symbol.size(); });
    QObject::connect(&dispatcher, &TradeDispatcher::loginAccepted, [](const QTimeZone &zone) {
        g_sink = TradeClient::formatDateTime(1700000000, zone).size();
    });
    auto arrays = [](const QJsonObject &o) { g_sink = o.value(QLatin1String("array")).toArray().size(); };
    QObject::connect(&dispatcher, &TradeDispatcher::chartHistoryReceived, arrays);
    QObject::connect(&dispatcher, &TradeDispatcher::openPositionsReceived, arrays);
    QObject::connect(&dispatcher, &TradeDispatcher::symbolListReceived, arrays);
    for (const QByteArray &line : FuzzInput::lines(data, size)) {
        const QJsonObject object = TradeClient::parseMessage(QString::fromUtf8(line));
        if (!object.isEmpty())
            dispatcher.dispatch(object);
    }
    return 0;
}
