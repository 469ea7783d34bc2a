/*
 * Keeps candles per symbol and period in memory, reads and writes per-account cache files on one
 * queue thread, and keeps chart colours, objects and values in per-symbol settings files. An
 * account change bumps a generation counter. The loader checks it before each file and passes what
 * it read to the GUI thread through a mutex-guarded vector and a queued call; there, results of an
 * older generation are dropped. Server answers are taken only for pairs with a request in flight,
 * then merged and rewritten to disk, or held back until the load has been applied. Settings are
 * read lazily on first use and forgotten on an account change.
 */
#include "chart/ChartManager.h"

#include "chart/CandleCache.h"
#include "chart/CandleCacheQueue.h"
#include "chart/ChartSettingsFile.h"
#include "chart/DrawingRules.h"
#include "data/AccountPaths.h"
#include "net/JsonRead.h"
#include "net/TradeClient.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

// m_connection may be null; serverZone and requestChartHistory both check it before use.
ChartManager::ChartManager(TradeClient *connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_queue(new CandleCacheQueue)
{
}

ChartManager::~ChartManager()
{
    ++m_generation;  // a running loader stops at its next file
    m_queue.reset(); // pending rewrites and appends still reach the disk
}

QTimeZone ChartManager::serverZone() const
{
    // A null connection or an invalid zone both fall back to UTC.
    const QTimeZone zone = m_connection ? m_connection->serverZone() : QTimeZone();
    return zone.isValid() ? zone : QTimeZone::utc();
}

void ChartManager::setAccount(quint64 login, const QString &server)
{
    // The same account again keeps the history and the settings already read, so repeated logins
    // cost nothing.
    if (login == m_login && server == m_server)
        return;
    m_login = login;
    m_server = server;
    m_history.clear();
    m_lastCompleted.clear();
    // Settings belong to the account's files: another account starts from its own.
    m_colours.clear();
    m_objects.clear();
    m_values.clear();
    m_deferredRewrites.clear();
    // The increment comes before the post, so the new job carries the new value while any older
    // job still running sees a mismatch and stops before its next file.
    const quint64 generation = ++m_generation;
    // With no folder nothing is loaded, so answers must not wait for a load that never finishes.
    m_loading = false;
    const QString folder = AccountPaths::chartHistoryFolder(server, login);
    if (folder.isEmpty())
        return;
    m_loading = true;
    // folder and generation are captured by value because the job runs later on the queue thread.
    m_queue->post([this, folder, generation] { loadCache(folder, generation); });
}

void ChartManager::loadCache(const QString &folder, quint64 generation)
{
    // Files come in name order, hidden ones included and symlinks skipped; names that
    // parseFileName rejects and files that read as empty are passed over.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (m_generation.load() != generation)
            return; // another account by now; its own load follows in the queue
        LoadedSeries loaded;
        if (!CandleCache::parseFileName(entry.fileName(), &loaded.symbol, &loaded.period))
            continue;
        loaded.series = CandleCache::readFile(entry.filePath());
        if (loaded.series.isEmpty())
            continue;
        loaded.generation = generation;
        handOver(std::move(loaded));
    }
    // The closing marker is sent even for an empty or missing folder, so m_loading is cleared. A
    // job that returned early sends none; the newer account's job sends its own.
    LoadedSeries finished;
    finished.generation = generation;
    finished.finished = true;
    handOver(std::move(finished));
}

void ChartManager::handOver(LoadedSeries loaded)
{
    {
        // The lock covers only the push; parsing and the GUI work happen outside it.
        std::lock_guard<std::mutex> guard(m_loadedLock);
        m_loaded.push_back(std::move(loaded));
    }
    // Queued, so applyLoadedHistory runs on the GUI thread; one call may drain several entries,
    // leaving later calls an empty batch.
    QMetaObject::invokeMethod(this, "applyLoadedHistory", Qt::QueuedConnection);
}

void ChartManager::applyLoadedHistory()
{
    std::vector<LoadedSeries> batch;
    {
        std::lock_guard<std::mutex> guard(m_loadedLock);
        // The swap takes everything pending in one step and frees the lock before the maps are
        // touched.
        batch.swap(m_loaded);
    }
    const quint64 current = m_generation.load();
    for (LoadedSeries &loaded : batch) {
        // Entries of an account that is no longer current, its closing marker included, are
        // dropped.
        if (loaded.generation != current)
            continue;
        if (loaded.finished) {
            m_loading = false;
            // The deferred pairs are rewritten only now that the file's older bars are in memory;
            // std::exchange also empties the set.
            const QSet<Pair> deferred = std::exchange(m_deferredRewrites, {});
            for (const Pair &pair : deferred)
                queueRewrite(pair.first, pair.second);
            continue;
        }
        // operator[] creates an empty series for a pair seen for the first time.
        CandleSeries &held = m_history[loaded.symbol][loaded.period];
        // A server answer that came in while loading is newer than the file.
        if (held.isEmpty())
            held = std::move(loaded.series);
        else
            held.merge(loaded.series, false);
        emit readyChartHistory(loaded.symbol, loaded.period);
    }
}

void ChartManager::requestChartHistory(const QString &symbol, int period, qint64 from, qint64 to)
{
    // Nothing is sent and nothing is counted in flight on any of these conditions.
    if (!m_connection || symbol.isEmpty() || period <= 0 || from < 0)
        return;
    QJsonObject request;
    request.insert(QStringLiteral("req_code"), 3);
    request.insert(QStringLiteral("from"), from);
    request.insert(QStringLiteral("to"), to);
    request.insert(QStringLiteral("symbol"), symbol);
    request.insert(QStringLiteral("interval"), period);
    m_connection->sendRequest(request);
    // One count per request: two requests for a pair let two answers through.
    ++m_inFlight[Pair(symbol, period)];
}

void ChartManager::receiveChartHistory(const QJsonObject &answer)
{
    const Pair pair(JsonRead::toText(answer, QLatin1String("symbol")),
                    JsonRead::toInt(answer, QLatin1String("interval")));
    const auto asked = m_inFlight.find(pair);
    if (asked == m_inFlight.end()) {
        qWarning().nospace() << "Dropping a history answer nobody asked for: " << pair.first.left(64) << ", "
                             << pair.second;
        return;
    }
    // The entry goes at zero, so a third answer after two requests is dropped as unasked.
    if (--asked.value() <= 0)
        m_inFlight.erase(asked);
    updateChartHistoryFromServer(answer);
}

QVector<CandleStick> ChartManager::chartHistory(const QString &symbol, int period) const
{
    // An unknown symbol or period yields an empty vector; value() default-constructs the series.
    const auto bySymbol = m_history.constFind(symbol);
    if (bySymbol == m_history.constEnd())
        return {};
    return bySymbol->value(period).candles();
}

void ChartManager::updateChartHistoryFromServer(const QJsonObject &chart_object)
{
    const QJsonArray array = chart_object.value(QLatin1String("array")).toArray();
    const QString symbol = JsonRead::toText(chart_object, QLatin1String("symbol"));
    const int interval = JsonRead::toInt(chart_object, QLatin1String("interval"));
    // This return comes before the guard, so such an answer emits no historyAnswered.
    if (symbol.isEmpty() || interval <= 0)
        return;

    QVector<CandleStick> received;
    received.reserve(array.size());
    // Elements that are not objects are skipped without notice.
    for (const QJsonValue &element : array) {
        if (element.isObject())
            received.append(CandleStick(element.toObject()));
    }
    // After readyChartHistory, so a chart sees the merged bars first.
    const auto answered = qScopeGuard([&] { emit historyAnswered(symbol, interval, received.size()); });
    // An empty answer still reports count 0 through the guard but changes no history or file.
    if (received.isEmpty())
        return;
    m_history[symbol][interval].merge(CandleSeries(std::move(received)), true);
    emit readyChartHistory(symbol, interval);

    // While the cache loads, the pair is only noted; applyLoadedHistory rewrites it once the
    // file's bars are merged.
    if (m_loading)
        m_deferredRewrites.insert(Pair(symbol, interval));
    else
        queueRewrite(symbol, interval);
}

void ChartManager::queueRewrite(const QString &symbol, int period)
{
    // Without a login, with a period below 1 or a symbol that fails the path check, nothing is
    // written.
    if (m_login == 0 || period <= 0 || !AccountPaths::checkSegment(symbol, "symbol"))
        return;
    const QString folder = AccountPaths::chartHistoryFolder(m_server, m_login);
    if (folder.isEmpty())
        return;
    // The newest bar is still forming; it reaches the file when a chart closes it.
    const QVector<CandleStick> candles = m_history.value(symbol).value(period).withoutNewest();
    const QString name = CandleCache::fileName(symbol, period);
    // The lambda holds its own copy of the candles, so the queue thread never reads m_history.
    m_queue->post([folder, name, candles] { CandleCache::writeFile(folder, name, candles); });
}

void ChartManager::appendCandleStick(const QString &symbol, int period, qint64 timestamp, double open,
                                     double high, double low, double close)
{
    // Only a pair whose history is held and non-empty is extended.
    const auto bySymbol = m_history.find(symbol);
    if (bySymbol == m_history.end())
        return;
    const auto byPeriod = bySymbol->find(period);
    if (byPeriod == bySymbol->end() || byPeriod->isEmpty())
        return;
    // A bar older than the newest held is ignored; one with the same time passes to the next
    // check.
    if (timestamp < byPeriod->newest().timestamp)
        return;
    // Every window of the pair completes the same bar: the first one records it.
    const Pair pair(symbol, period);
    // Two windows completing the bar at 1000: the first records 1000, the second finds 1000 >=
    // 1000 and returns.
    const auto completed = m_lastCompleted.constFind(pair);
    if (completed != m_lastCompleted.constEnd() && *completed >= timestamp)
        return;
    m_lastCompleted.insert(pair, timestamp);
    const CandleStick candle(timestamp, open, high, low, close);
    byPeriod->insert(candle);

    // The same path checks as queueRewrite guard the disk work; the memory insert has already
    // happened.
    if (m_login == 0 || period < 1 || !AccountPaths::checkSegment(symbol, "symbol"))
        return;
    const QString folder = AccountPaths::chartHistoryFolder(m_server, m_login);
    if (folder.isEmpty())
        return;
    const QString name = CandleCache::fileName(symbol, period);
    // One record is appended instead of rewriting the whole file.
    m_queue->post([folder, name, candle] { CandleCache::appendRecord(folder, name, candle); });
}

void ChartManager::waitForCacheJobs()
{
    // Blocks the calling thread until the queue is idle.
    m_queue->waitForIdle();
}

// Chart settings ------------------------------------------------------------

QList<QColor> ChartManager::defaultChartColours()
{
    // The size of this list is the length every preset and stored colour list is measured against.
    return {QColor(Qt::black),   QColor(Qt::white),  QColor(Qt::white),   QColor(0, 200, 200),
            QColor(220, 38, 38), QColor(70, 70, 70), QColor(0, 200, 200), QColor(220, 38, 38)};
}

void ChartManager::setPresetColours(const QList<QColor> &colours)
{
    // A refused list leaves the previous preset in place.
    if (colours.size() != defaultChartColours().size() ||
        std::any_of(colours.cbegin(), colours.cend(), [](const QColor &c) { return !c.isValid(); }))
        return;
    m_presetColours = colours;
}

QString ChartManager::settingsFolder(const QString &symbol) const
{
    if (!AccountPaths::checkSegment(symbol, "symbol"))
        return QString();
    return AccountPaths::chartSettingsFolder(m_server, m_login);
}

QList<QColor> ChartManager::chartColours(const QString &symbol, int period)
{
    // The file of the asked period is read only when no colours are held for the symbol.
    QList<QColor> colours = m_colours.value(symbol);
    if (colours.isEmpty() && loadChartSettings(symbol, period))
        colours = m_colours.value(symbol);
    const QList<QColor> &defaults = m_presetColours;
    // A short stored list is padded from the preset: five saved colours take preset entries five
    // to seven.
    while (colours.size() < defaults.size())
        colours.append(defaults.at(colours.size()));
    for (int j = 0; j < defaults.size(); ++j) {
        if (!colours.at(j).isValid()) {
            qWarning("%s",
                     qPrintable(QStringLiteral("Invalid color in chart settings for symbol %1 at index %2. "
                                               "Replacing with default.")
                                    .arg(symbol)
                                    .arg(j)));
            colours[j] = defaults.at(j);
        }
    }
    return colours;
}

void ChartManager::setChartColours(const QString &symbol, int period, const QList<QColor> &colours, bool save)
{
    // An unchanged list is neither stored again nor saved.
    if (m_colours.value(symbol) == colours)
        return;
    m_colours.insert(symbol, colours);
    if (save)
        saveChartSettings(symbol, period);
}

QList<ChartObjectRecord> ChartManager::chartObjects(const QString &symbol, int period)
{
    QList<ChartObjectRecord> records = m_objects.value(symbol).value(period);
    if (records.isEmpty() && loadChartSettings(symbol, period))
        records = m_objects.value(symbol).value(period);
    return records;
}

void ChartManager::setChartObjects(const QString &symbol, int period, const QList<ChartObjectRecord> &records,
                                   bool save)
{
    const auto bySymbol = m_objects.constFind(symbol);
    // Lists are equal when every record sits in the same place, in order; a period never stored is
    // always inserted.
    if (bySymbol != m_objects.constEnd() && bySymbol->contains(period)) {
        const QList<ChartObjectRecord> &held = bySymbol->value(period);
        const bool same =
            held.size() == records.size() &&
            std::equal(held.cbegin(), held.cend(), records.cbegin(),
                       [](const ChartObjectRecord &a, const ChartObjectRecord &b) { return a.samePlace(b); });
        if (same)
            return;
    }
    m_objects[symbol].insert(period, records);
    if (save)
        saveChartSettings(symbol, period);
}

void ChartManager::mergeChartObjects(const QString &symbol, int period,
                                     const QList<ChartObjectRecord> &records, const QSet<int> &knownIds)
{
    // Held ids {1,2,3}, knownIds {1,2}, records with ids {2,4}: 3 stays, 1 goes, 2 is replaced and
    // 4 is added, ordered by id.
    QMap<int, ChartObjectRecord> byId;
    for (const ChartObjectRecord &held : chartObjects(symbol, period)) {
        const int id = DrawingRules::parseName(held.name).id;
        if (!knownIds.contains(id))
            byId.insert(id, held);
    }
    for (const ChartObjectRecord &record : records)
        byId.insert(DrawingRules::parseName(record.name).id, record);
    // Merging updates memory only; saving is left to the caller.
    setChartObjects(symbol, period, byId.values(), false);
}

void ChartManager::setChartValues(const QString &symbol, int period, const QList<double> &values, bool save)
{
    // operator[] creates the symbol's map when absent.
    QMap<int, QList<double>> &bySymbol = m_values[symbol];
    const auto held = bySymbol.find(period);
    if (held != bySymbol.end() && *held == values)
        return;
    bySymbol.insert(period, values);
    if (save)
        saveChartSettings(symbol, period);
}

bool ChartManager::saveChartSettings(const QString &symbol, int period)
{
    const bool hasValues = m_values.value(symbol).contains(period);
    const bool hasObjects = m_objects.value(symbol).contains(period);
    // With no values or objects for the pair, and either the every-timeframe period or no colours,
    // there is nothing to write and the call succeeds.
    if (!hasValues && !hasObjects && (period == allTimeframes || !m_colours.contains(symbol)))
        return true;
    const QString folder = settingsFolder(symbol);
    if (folder.isEmpty())
        return false;
    // No object of every timeframe left: no file for them.
    if (period == allTimeframes && m_objects.value(symbol).value(period).isEmpty()) {
        const QString path = folder + QLatin1Char('/') + ChartSettingsFile::fileName(symbol, period);
        return !QFile::exists(path) || QFile::remove(path);
    }
    // The colours stay in the timeframes' files, where readers of one timeframe look.
    const bool all = period == allTimeframes;
    // The every-timeframe file gets empty colour and value lists, so only its objects are stored.
    return ChartSettingsFile::write(folder, ChartSettingsFile::fileName(symbol, period),
                                    all ? QList<QColor>() : m_colours.value(symbol),
                                    m_objects.value(symbol).value(period),
                                    all ? QList<double>() : m_values.value(symbol).value(period));
}

bool ChartManager::loadChartSettings(const QString &symbol, int period)
{
    const QString folder = settingsFolder(symbol);
    // False for a missing folder or a file that cannot be opened; nothing held is touched then.
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    QFile file(folder + QLatin1Char('/') + ChartSettingsFile::fileName(symbol, period));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QList<QColor> colours;
    QList<ChartObjectRecord> objects;
    QList<double> values;
    ChartSettingsFile::decode(file.readAll(), &colours, &objects, &values);
    // Colours from the file are taken only when none are held, so colours already set for the
    // symbol are not replaced by another timeframe's file.
    if (m_colours.value(symbol).isEmpty() && !colours.isEmpty())
        m_colours.insert(symbol, colours);
    // Objects and values of this period are replaced by the file's, even when it holds none.
    m_objects[symbol].insert(period, objects);
    m_values[symbol].insert(period, values);
    return true;
}
