// The record conversions: every object of a JSON text read as each of the five records, and
// every value through each JSON reading rule.
#include "FuzzInput.h"

#include "base/JsonText.h"
#include "net/CandleStick.h"
#include "net/JsonRead.h"
#include "net/PendingOrder.h"
#include "net/Position.h"
#include "net/SymbolSetting.h"
#include "net/TickData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

// Volatile stores cannot be dropped by the compiler, so every conversion really runs.
volatile double g_sink;

void readRecords(const QJsonObject &object)
{
    const TickData tick(object);
    const CandleStick candle(object);
    const Position position(object);
    const PendingOrder order(object);
    const SymbolSetting symbol(object);
    // A result of each record goes into the sink so none is optimised away.
    g_sink = tick.bid + tick.ask + candle.open + position.profitAt(tick.bid) + order.price + symbol.c_size;
    (void)tick.sameQuote(tick);
    (void)position.sameAs(position);
    // Every member value is also read by all five JSON rules, whatever its type.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        g_sink = JsonRead::toInt(value) + double(JsonRead::toInt64(value)) + JsonRead::toDouble(value) +
                 JsonRead::toText(value).size() + JsonRead::toBool(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInput::silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = JsonText::parse(FuzzInput::bytes(data, size));
    // A top-level object is read as a record itself, and the elements of each of its array members
    // are read too.
    if (document.isObject()) {
        readRecords(document.object());
        // A non-array member gives an empty array and a non-object element an empty object, so the
        // records also meet empty input.
        for (const QJsonValue &value : document.object())
            for (const QJsonValue &element : value.toArray())
                readRecords(element.toObject());
    }
    // An object document yields an empty array here, so this loop only reads the elements of a
    // top-level array.
    for (const QJsonValue &element : document.array())
        readRecords(element.toObject());
    return 0;
}
