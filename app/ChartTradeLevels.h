#pragma once

#include "chart/TradeLevels.h"
#include "net/TickData.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class PositionDataStore;
class QWidget;
class SymbolChartWidget;
class SymbolDataStorage;
class TradeClient;
class TradePanel;
struct TradeHistory;

// Trading from the charts: hands positions, orders, prices and the account's
// currency to each chart's trade levels, and turns their menus and drops into
// the trade panel's order paths (its confirmations, refusals and answers). A
// refused move puts the level back and the answer's text shows on its chart.
class ChartTradeLevels : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr; // parent of the boxes
        PositionDataStore *positions = nullptr;
        SymbolDataStorage *symbols = nullptr;
        TradeClient *tradeClient = nullptr;
        TradePanel *trade = nullptr;
    };

    explicit ChartTradeLevels(const Parts &parts, QObject *parent = nullptr);

    void attach(SymbolChartWidget *chart);
    void onPrice(const TickData &tick);
    void onTradeResponse(const QJsonObject &response);
    void setCurrency(const QString &currency);
    // The closed positions of the history's period, for the charts' "Show trade history".
    void setHistory(const TradeHistory &history);

    // "Move stop loss of #1 to 1.08400?" and its siblings.
    static QString moveQuestion(qint64 ticket, bool order, int what, double price, int digits);

signals:
    void orderDialogRequested(const QString &symbol, int mode, int ticket);
    // A pending order of the chart's menu: the order dialog, pending, at the price.
    void pendingOrderRequested(const QString &symbol, int orderType, double price);

private:
    void refresh();
    void moveStops(SymbolChartWidget *chart, qint64 ticket, double sl, double tp);
    void moveOrder(SymbolChartWidget *chart, qint64 ticket, double price, double sl, double tp);
    // Asks unless the options say not to, then sends; false when nothing went out.
    bool confirmAndSend(SymbolChartWidget *chart, const QString &question, const QJsonObject &request,
                        qint64 ticket, int type);
    QList<SymbolChartWidget *> charts() const;

    Parts m_parts;
    QList<QPointer<SymbolChartWidget>> m_charts;
    QString m_currency;
    // The closed positions by symbol.
    QHash<QString, QList<TradeLevels::ClosedTrade>> m_closed;
    // Moves out, by request type and ticket: where their answers are shown.
    QHash<QPair<int, qint64>, QPointer<SymbolChartWidget>> m_waiting;
};
