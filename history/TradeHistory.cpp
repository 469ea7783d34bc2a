/*
 * Builds a whole TradeHistory from a history answer by letting TradeHistoryReader read every
 * element in one go.
 */
#include "history/TradeHistory.h"

#include "history/TradeHistoryReader.h"

#include <limits>

TradeHistory TradeHistory::fromJson(const QJsonObject &answer, const DigitsLookup &symbolDigits)
{
    TradeHistoryReader reader(answer, symbolDigits);
    reader.read(std::numeric_limits<int>::max());
    return reader.take();
}
