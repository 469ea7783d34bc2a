#pragma once

#include "chart/CandleSeries.h"
#include "chart/ChartObjectRecord.h"
#include "net/CandleStick.h"

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CandleCacheQueue;
class TradeClient;

// The one owner of candle history: keeps the candles of every (symbol, period)
// in memory, asks the trade server for history, merges its answers, keeps a
// cache file per pair and account on disk, and records the bars that charts
// complete. It also keeps the charts' colours, drawn objects and line values.
//
// Every public function runs on the GUI thread, and only the GUI thread
// touches the maps. Disk work for the candle cache runs on one queue thread
// in submission order: the loader hands what it read back to the GUI thread,
// which applies it (results of an account that is no longer current are
// dropped), and rewrites and appends take copies of what they write.
class ChartManager : public QObject
{
    Q_OBJECT
public:
    explicit ChartManager(TradeClient *connection, QObject *parent = nullptr);
    ~ChartManager() override;

    // On every successful login. A different account empties the history and
    // loads that account's cache in the background; the same one does nothing.
    void setAccount(quint64 login, const QString &server);
    quint64 login() const { return m_login; }
    // The trade server's time zone, in which charts label their times; UTC
    // until a server said otherwise.
    QTimeZone serverZone() const;
    QString server() const { return m_server; }

    // Sends a history request (code 3); to = -1 means up to now. Nothing is
    // sent without a connection, with an empty symbol, period <= 0 or from < 0.
    void requestChartHistory(const QString &symbol, int period, qint64 from, qint64 to);
    // The candles held for the pair in ascending time order.
    QVector<CandleStick> chartHistory(const QString &symbol, int period) const;

    // Chart settings. Colours are kept per symbol, objects and values per
    // symbol and period, for the current account only: an account change
    // forgets them, and the next use reads the new account's files. Objects
    // shown on every timeframe are kept under the period allTimeframes, in a
    // file of their own that holds no colours and no values.
    static constexpr int allTimeframes = 0;
    QList<QColor> chartColours(const QString &symbol, int period);
    void setChartColours(const QString &symbol, int period, const QList<QColor> &colours, bool save);
    QList<ChartObjectRecord> chartObjects(const QString &symbol, int period);
    void setChartObjects(const QString &symbol, int period, const QList<ChartObjectRecord> &records,
                         bool save);
    // A chart window's objects, merged by object id into what is held: held
    // objects whose ids the window never knew (another window of the pair drew
    // them) stay; those it knew and no longer has were deleted there.
    void mergeChartObjects(const QString &symbol, int period, const QList<ChartObjectRecord> &records,
                           const QSet<int> &knownIds);
    void setChartValues(const QString &symbol, int period, const QList<double> &values, bool save);
    // True when the file was written or there was nothing to write.
    bool saveChartSettings(const QString &symbol, int period);
    // True when the file could be opened.
    bool loadChartSettings(const QString &symbol, int period);
    // The account's "ChartSettings" folder, or empty (no account, or a symbol
    // that cannot be a file name).
    QString chartSettingsFolder(const QString &symbol) const { return settingsFolder(symbol); }
    static QList<QColor> defaultChartColours();
    // What a symbol without saved colours shows: the window theme's preset,
    // the defaults until the window sets one. A list of the wrong size or with
    // an invalid colour is refused.
    void setPresetColours(const QList<QColor> &colours);
    QList<QColor> presetColours() const { return m_presetColours; }

    // Blocks until every cache file job queued so far has finished; what the
    // loader read is then waiting in the event queue. For tests and benchmarks.
    void waitForCacheJobs();

public slots:
    // A history answer of the connection: merged when it answers a request in flight, else
    // dropped with a diagnostic line, so a server cannot fill memory and disk with pairs
    // nobody asked for.
    void receiveChartHistory(const QJsonObject &answer);
    // Merges an answer and rewrites its cache file, whoever asked.
    void updateChartHistoryFromServer(const QJsonObject &chart_object);
    void appendCandleStick(const QString &symbol, int period, qint64 timestamp, double open, double high,
                           double low, double close);

signals:
    void readyChartHistory(const QString &symbol, int period);
    // Every history answer for a pair, with the number of bars it held (0: none).
    void historyAnswered(const QString &symbol, int period, int count);

private:
    struct LoadedSeries
    {
        quint64 generation = 0;
        bool finished = false; // the loader's last word for its account
        QString symbol;
        int period = 0;
        CandleSeries series;
    };
    using Pair = QPair<QString, int>;

    // Queue thread.
    void loadCache(const QString &folder, quint64 generation);
    void handOver(LoadedSeries loaded);
    // GUI thread.
    Q_INVOKABLE void applyLoadedHistory();
    void queueRewrite(const QString &symbol, int period);
    QString settingsFolder(const QString &symbol) const;

    quint64 m_login = 0;
    QList<QColor> m_presetColours = defaultChartColours();
    QString m_server;
    TradeClient *m_connection = nullptr;
    QMap<QString, QMap<int, CandleSeries>> m_history;
    // The time of the last bar a chart completed, per pair.
    QMap<Pair, qint64> m_lastCompleted;
    QMap<QString, QList<QColor>> m_colours;
    QMap<QString, QMap<int, QList<ChartObjectRecord>>> m_objects;
    QMap<QString, QMap<int, QList<double>>> m_values;

    // Bumped by every account change; the loader stops when it no longer matches.
    std::atomic<quint64> m_generation{0};
    // While the current account's cache is still loading, a server answer must
    // not rewrite a file whose older bars are not in memory yet; such pairs are
    // rewritten once the load has been applied.
    bool m_loading = false;
    QSet<Pair> m_deferredRewrites;
    // History requests sent and not answered yet, by pair.
    QHash<Pair, int> m_inFlight;

    std::mutex m_loadedLock; // guards m_loaded between the queue and GUI threads
    std::vector<LoadedSeries> m_loaded;

    std::unique_ptr<CandleCacheQueue> m_queue; // last: joined first in destruction
};
