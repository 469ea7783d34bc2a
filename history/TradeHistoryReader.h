#pragma once

#include "history/TradeHistory.h"

#include <QJsonArray>
#include <QJsonObject>

// Reads a history answer a part at a time, so a very large one need not
// hold up the user interface: positions, then deals, then orders.
class TradeHistoryReader
{
public:
    // A whole answer at once. Reading never fails: missing arrays are empty, elements
    // that are not objects are skipped, missing fields read as 0 or empty.
    static TradeHistory
    fromJson(const QJsonObject &answer,
             const TradeHistory::DigitsLookup &symbolDigits = TradeHistory::DigitsLookup());

    explicit TradeHistoryReader(const QJsonObject &answer = QJsonObject(),
                                TradeHistory::DigitsLookup symbolDigits = TradeHistory::DigitsLookup());

    // Reads up to count more elements; true once all are read.
    bool read(int count);
    bool atEnd() const { return m_stage == Done; }
    // The history read so far (all of it once atEnd); the reader is empty after.
    TradeHistory take();

private:
    enum Stage
    {
        Positions,
        Deals,
        Orders,
        Done
    };
    void readPosition(const QJsonObject &o);
    void readDeal(const QJsonObject &o);
    void readOrder(const QJsonObject &o);

    QJsonArray m_positions;
    QJsonArray m_deals;
    QJsonArray m_orders;
    TradeHistory::DigitsLookup m_symbolDigits;
    Stage m_stage = Positions;
    int m_index = 0;
    TradeHistory m_history;
};
