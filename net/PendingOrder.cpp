/*
 * Builds one pending order from a trade server JSON record, reading each field through JsonRead
 * and taking the expiration keys only when they are well formed.
 */
#include "net/PendingOrder.h"

#include "net/JsonRead.h"

#include <algorithm>

using namespace JsonRead;

PendingOrder::PendingOrder(const QJsonObject &json)
    : login(toInt64(json, QLatin1String("login"))), ticket(toInt64(json, QLatin1String("ticket"))),
      symbol(toText(json, QLatin1String("symbol"))), type(toInt(json, QLatin1String("type"))),
      volume(lotsFromUnits(json, QLatin1String("volume"))), price(toDouble(json, QLatin1String("price"))),
      s_price(toDouble(json, QLatin1String("s_price"))), sl(toDouble(json, QLatin1String("sl"))),
      tp(toDouble(json, QLatin1String("tp"))), time(toInt64(json, QLatin1String("time"))),
      digits(toInt(json, QLatin1String("digits")))
{
    // Without the expiration keys the order dialog behaves as it always did.
    const QJsonValue type = json.value(QLatin1String("t_time"));
    if (type.isDouble()) {
        const qint64 kind = toInt64(type);
        // A t_time that is not a number, or is outside 0 to 2, leaves expirationKnown false and
        // both expiration fields at their defaults.
        if (kind >= 0 && kind <= 2) {
            expirationKnown = true;
            t_time = int(kind);
            // A negative exp_time is clamped, so -5 becomes 0, which means no end time.
            exp_time = std::max<qint64>(0, toInt64(json, QLatin1String("exp_time")));
        }
    }
}
