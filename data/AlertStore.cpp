/*
 * Keeps one account's price alerts in a map by id, saves them as compact JSON a short delay after
 * a change and loads them back, leaving out records that fail the field checks. Enabled, Active
 * alerts are also held in an index: per symbol, sorted level vectors for rising and falling prices
 * on bid and ask, plus a time-ordered queue of expiries and one of repeating alerts in their
 * pause. Every change to a stored alert runs disarm() before its fields change and arm() after,
 * because disarm() finds the index entries through the stored record. onTick() expires what is
 * due, rearms finished pauses, then fires each level the quote reached.
 */
#include "data/AlertStore.h"

#include "base/JsonText.h"
#include "base/Logger.h"
#include "data/AccountPaths.h"
#include "net/JsonRead.h"
#include "net/TickData.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

// The source name on every log line this file writes.
const QString kTitle = QStringLiteral("Alert");
// A damaged or hostile file is refused before it is parsed when it is far larger
// than 10,000 alerts with full comments could be.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
// Changes made within this many milliseconds of the first unsaved one go out in a single write,
// since scheduleSave() starts the timer only when it is idle.
constexpr int kSaveDelayMs = 300;

// Orders a rising list ascending, so the lowest level, the first one a rising price reaches, is at
// the front.
bool risingBefore(double a, double b)
{
    return a < b;
}
// Orders a falling list descending, so the highest level, the first one a falling price reaches,
// is at the front.
bool fallingBefore(double a, double b)
{
    return a > b;
}

} // namespace

// An out-of-range condition gives an empty text, so describe() still works for a refused record
// that add() logs.
QString PriceAlert::conditionText(int condition)
{
    switch (condition) {
    case BidAtOrAbove:
        return QStringLiteral("Bid >=");
    case BidAtOrBelow:
        return QStringLiteral("Bid <=");
    case AskAtOrAbove:
        return QStringLiteral("Ask >=");
    case AskAtOrBelow:
        return QStringLiteral("Ask <=");
    default:
        return QString();
    }
}

// Example: symbol EURUSD, BidAtOrAbove, price 1.105 and digits 5 give "EURUSD Bid >= 1.10500".
QString PriceAlert::describe() const
{
    return QStringLiteral("%1 %2 %3")
        .arg(symbol, conditionText(condition), QString::number(price, 'f', digits));
}

QString PriceAlert::reachedText(double at) const
{
    return QStringLiteral("%1 reached at %2").arg(describe(), QString::number(at, 'f', digits));
}

AlertStore::AlertStore(QObject *parent) : QObject(parent), m_saveTimer(new QTimer(this))
{
    // Registered so that alertTriggered and alertExpired, which carry a PriceAlert, can also go
    // through queued connections.
    qRegisterMetaType<PriceAlert>();
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, &AlertStore::flush);
}

// Writes changes still waiting on the save timer, which would otherwise be lost with the object.
AlertStore::~AlertStore()
{
    flush();
}

// ---- the file ----

void AlertStore::load(const QString &folder, qint64 nowMs)
{
    // Writes the previous account's pending changes to that account's own folder before m_folder
    // is replaced.
    unload();
    if (folder.isEmpty())
        return;
    m_folder = folder;
    const QString path = folder + QLatin1Char('/') + fileName();
    if (QFile::exists(path))
        readFile(path);
    // readFile() fills m_alerts without arming anything, so the index is built here from all
    // records; then alerts whose expiry passed while no account was loaded become Expired without
    // firing.
    rebuildIndex();
    expireDue(nowMs);
    emit alertsChanged();
}

void AlertStore::unload()
{
    // Must run before m_folder is cleared, because flush() writes nothing without a folder.
    flush();
    m_saveTimer->stop();
    const bool hadAlerts = !m_alerts.isEmpty();
    m_folder.clear();
    m_alerts.clear();
    m_levels.clear();
    m_expiries.clear();
    m_cooling.clear();
    m_armed = 0;
    m_nextId = 1;
    m_dirty = false;
    if (hadAlerts)
        emit alertsChanged();
}

// Returns false when the file cannot be opened, is too large or is not an object with an "alerts"
// array; the last two cases move it aside as alerts.bad, and load() goes on with no alerts.
bool AlertStore::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logger()->log(kTitle, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        file.close();
        keepDamaged(path, QStringLiteral("larger than %1 bytes").arg(kMaxFileBytes));
        return false;
    }
    QString error;
    const QJsonDocument document = JsonText::parse(file.readAll(), &error);
    file.close();
    // document.object() of a non-object is empty, so list is undefined then and the single test
    // below covers a parse error and a wrong shape alike.
    const QJsonValue list = document.object().value(QLatin1String("alerts"));
    if (!document.isObject() || !list.isArray()) {
        keepDamaged(path, error.isEmpty() ? QStringLiteral("no list of alerts") : error);
        return false;
    }
    int skipped = 0;
    const QJsonArray array = list.toArray();
    for (const QJsonValue &value : array) {
        // toObject() of a non-object gives an empty object; such a record is read anyway and
        // refused by the isObject test below.
        const QJsonObject o = value.toObject();
        PriceAlert alert;
        alert.id = JsonRead::toInt64(o, QLatin1String("id"));
        alert.symbol = JsonRead::toText(o, QLatin1String("symbol"));
        alert.condition = JsonRead::toInt(o, QLatin1String("condition"));
        alert.price = JsonRead::toDouble(o, QLatin1String("price"));
        alert.digits = JsonRead::toInt(o, QLatin1String("digits"));
        alert.sound = JsonRead::toText(o, QLatin1String("sound"));
        alert.notify = JsonRead::toBool(o, QLatin1String("notify"));
        alert.expiryMs = JsonRead::toInt64(o, QLatin1String("expiry"));
        alert.repeat = JsonRead::toBool(o, QLatin1String("repeat"));
        alert.pauseSeconds = JsonRead::toInt(o, QLatin1String("pause"));
        alert.comment = JsonRead::toText(o, QLatin1String("comment"));
        alert.enabled = JsonRead::toBool(o, QLatin1String("enabled"));
        alert.state = JsonRead::toInt(o, QLatin1String("state"));
        alert.triggeredMs = JsonRead::toInt64(o, QLatin1String("triggered_at"));
        alert.triggeredPrice = JsonRead::toDouble(o, QLatin1String("triggered_price"));
        // A record failing any check is counted and left out, while the remaining records still
        // load.
        if (!value.isObject() || !fieldsValid(alert) || alert.state < PriceAlert::Active ||
            alert.state > PriceAlert::Expired || alert.expiryMs < 0 || alert.sound.size() > 32) {
            ++skipped;
            continue;
        }
        // Once maxAlerts are kept, every record not yet looked at, this one included, counts as
        // skipped: with 10,005 records and none refused, 10,005 - 10,000 - 0 = 5.
        if (m_alerts.size() >= maxAlerts) {
            skipped += array.size() - m_alerts.size() - skipped;
            break;
        }
        if (alert.id <= 0 || m_alerts.contains(alert.id))
            alert.id = 0; // given one below, after the ids the file names
        // Records without a usable id wait under the key -(size + 1), distinct for each because
        // size grows with every insert, and sorted before any real id.
        m_alerts.insert(alert.id > 0 ? alert.id : -(m_alerts.size() + 1), alert);
    }
    // Records without a usable id get ids after the largest one read.
    qint64 largest = 0;
    for (const PriceAlert &alert : qAsConst(m_alerts))
        largest = qMax(largest, alert.id);
    m_nextId = largest + 1;
    QList<PriceAlert> renumbered;
    // The negative keys come first in the map and get ids from m_nextId in key order. Example: ids
    // 5, 0, 5 are stored under keys 5, -2 and -3; the largest id is 5, so key -3 becomes 6 and key
    // -2 becomes 7.
    for (auto it = m_alerts.begin(); it != m_alerts.end();) {
        if (it.key() < 0) {
            renumbered.append(it.value());
            it = m_alerts.erase(it);
        } else {
            ++it;
        }
    }
    for (PriceAlert &alert : renumbered) {
        alert.id = m_nextId++;
        m_alerts.insert(alert.id, alert);
    }
    // Scheduling a save rewrites the file without the unusable records.
    if (skipped > 0) {
        logger()->log(kTitle, QStringLiteral("%1 unusable alerts in %2 left out").arg(skipped).arg(path));
        m_dirty = true;
        scheduleSave();
    }
    return true;
}

void AlertStore::keepDamaged(const QString &path, const QString &reason)
{
    // Any earlier alerts.bad is removed first, because QFile::rename() does not replace an
    // existing file. This relies on m_folder, which load() sets before it calls readFile().
    const QString aside = m_folder + QLatin1Char('/') + damagedFileName();
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    logger()->log(kTitle, QStringLiteral("The alerts file is damaged (%1)%2; starting with no alerts")
                              .arg(reason, moved ? QStringLiteral(", kept as ") + damagedFileName()
                                                 : QStringLiteral(", and could not be moved aside")));
}

// Writes every alert in id order as one compact JSON object holding an "alerts" array, the shape
// readFile() expects.
bool AlertStore::writeFile()
{
    if (m_folder.isEmpty())
        return false;
    if (!QDir().mkpath(m_folder)) {
        logger()->log(kTitle, QStringLiteral("Cannot create %1").arg(m_folder));
        return false;
    }
    QJsonArray array;
    for (const PriceAlert &alert : qAsConst(m_alerts)) {
        array.append(QJsonObject{{QStringLiteral("id"), alert.id},
                                 {QStringLiteral("symbol"), alert.symbol},
                                 {QStringLiteral("condition"), alert.condition},
                                 {QStringLiteral("price"), alert.price},
                                 {QStringLiteral("digits"), alert.digits},
                                 {QStringLiteral("sound"), alert.sound},
                                 {QStringLiteral("notify"), alert.notify},
                                 {QStringLiteral("expiry"), alert.expiryMs},
                                 {QStringLiteral("repeat"), alert.repeat},
                                 {QStringLiteral("pause"), alert.pauseSeconds},
                                 {QStringLiteral("comment"), alert.comment},
                                 {QStringLiteral("enabled"), alert.enabled},
                                 {QStringLiteral("state"), alert.state},
                                 {QStringLiteral("triggered_at"), alert.triggeredMs},
                                 {QStringLiteral("triggered_price"), alert.triggeredPrice}});
    }
    // QSaveFile writes to a temporary file and replaces the old one only on commit(), so a failed
    // write leaves the previous list in place.
    QSaveFile file(m_folder + QLatin1Char('/') + fileName());
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(
            QJsonDocument(QJsonObject{{QStringLiteral("alerts"), array}}).toJson(QJsonDocument::Compact)) <
            0 ||
        !file.commit()) {
        logger()->log(kTitle, QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    return true;
}

void AlertStore::scheduleSave()
{
    m_dirty = true;
    // Without an account folder there is no file to write.
    if (!m_folder.isEmpty() && !m_saveTimer->isActive())
        m_saveTimer->start();
}

bool AlertStore::flush()
{
    // Stopping the timer first keeps a save that is already scheduled from writing the same list a
    // second time.
    m_saveTimer->stop();
    if (!m_dirty || m_folder.isEmpty())
        return true;
    m_dirty = false;
    return writeFile();
}

// ---- the rules ----

bool AlertStore::fieldsValid(const PriceAlert &alert)
{
    // The checks shared by loading, adding and modifying: a finite positive price, a known
    // condition, a symbol of 1 to maxSymbolLength characters, 0 to 12 digits, and a pause and a
    // comment within their limits.
    return std::isfinite(alert.price) && alert.price > 0.0 && alert.condition >= 0 &&
           alert.condition < PriceAlert::ConditionCount && !alert.symbol.isEmpty() &&
           alert.symbol.size() <= maxSymbolLength && alert.digits >= 0 && alert.digits <= 12 &&
           alert.pauseSeconds >= 0 && alert.pauseSeconds <= maxPauseSeconds &&
           alert.comment.size() <= maxCommentLength;
}

// The tests run in a fixed order and the first one that fails names the refusal, so an empty
// symbol with a bad price reports UnknownSymbol. A repeating alert needs a pause of at least one
// second here, while fieldsValid() alone lets it be 0.
AlertStore::Refusal AlertStore::check(const PriceAlert &alert, qint64 nowMs, bool symbolKnown,
                                      bool newAlert) const
{
    if (newAlert && m_alerts.size() >= maxAlerts)
        return TooMany;
    if (alert.symbol.isEmpty() || !symbolKnown)
        return UnknownSymbol;
    if (!std::isfinite(alert.price) || alert.price <= 0.0)
        return BadPrice;
    // An expiry of 0 means the alert never expires.
    if (alert.expiryMs != 0 && alert.expiryMs <= nowMs)
        return ExpiryPassed;
    if (!fieldsValid(alert) || (alert.repeat && alert.pauseSeconds < 1))
        return BadField;
    return Accepted;
}

qint64 AlertStore::add(PriceAlert alert, qint64 nowMs)
{
    if (m_alerts.size() >= maxAlerts || !fieldsValid(alert)) {
        logger()->log(kTitle, QStringLiteral("Refused %1").arg(alert.describe()));
        return 0;
    }
    // The caller's id, state and trigger fields are replaced, so a new alert always starts Active.
    alert.id = m_nextId++;
    alert.state = PriceAlert::Active;
    alert.triggeredMs = 0;
    alert.triggeredPrice = 0.0;
    m_alerts.insert(alert.id, alert);
    arm(alert);
    logger()->log(kTitle, QStringLiteral("Created %1").arg(alert.describe()));
    scheduleSave();
    // An expiry that passes between the check and here is handled as any other.
    expireDue(nowMs);
    emit alertsChanged();
    return alert.id;
}

bool AlertStore::modify(const PriceAlert &alert, qint64 nowMs)
{
    auto it = m_alerts.find(alert.id);
    if (it == m_alerts.end() || !fieldsValid(alert))
        return false;
    // disarm() finds the level through the stored alert's symbol, side and expiry, so it must run
    // while *it still holds the old record.
    disarm(alert.id);
    PriceAlert changed = alert;
    // Any edit starts the alert over, a Triggered or Expired one included.
    changed.state = PriceAlert::Active;
    changed.triggeredMs = 0;
    changed.triggeredPrice = 0.0;
    *it = changed;
    arm(changed);
    logger()->log(kTitle, QStringLiteral("Modified %1").arg(changed.describe()));
    scheduleSave();
    expireDue(nowMs);
    emit alertChanged(alert.id);
    return true;
}

bool AlertStore::remove(qint64 id)
{
    if (!m_alerts.contains(id))
        return false;
    // Runs before the record is removed, because disarm() looks the alert up in m_alerts.
    disarm(id);
    logger()->log(kTitle, QStringLiteral("Deleted %1").arg(m_alerts.value(id).describe()));
    m_alerts.remove(id);
    scheduleSave();
    emit alertsChanged();
    return true;
}

// Triggered alerts hold no level, pause or expiry entry, since fire() disarmed them, so they are
// erased without disarm().
int AlertStore::removeTriggered()
{
    int removed = 0;
    for (auto it = m_alerts.begin(); it != m_alerts.end();) {
        if (it->state == PriceAlert::Triggered) {
            it = m_alerts.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    if (removed > 0) {
        logger()->log(kTitle, QStringLiteral("Deleted %1 triggered alerts").arg(removed));
        scheduleSave();
        emit alertsChanged();
    }
    return removed;
}

bool AlertStore::setEnabled(qint64 id, bool enabled)
{
    auto it = m_alerts.find(id);
    // An unchanged flag returns false with no save or signal. arm() skips a disabled alert, so
    // while disabled it holds no level, no pause and no queued expiry, and it cannot expire.
    if (it == m_alerts.end() || it->enabled == enabled)
        return false;
    disarm(id);
    it->enabled = enabled;
    arm(*it);
    scheduleSave();
    emit alertChanged(id);
    return true;
}

// Only the price changes and the state stays, so a Triggered or Expired alert moved this way stays
// unarmed.
bool AlertStore::movePrice(qint64 id, double price)
{
    auto it = m_alerts.find(id);
    if (it == m_alerts.end() || !std::isfinite(price) || price <= 0.0)
        return false;
    disarm(id);
    it->price = price;
    arm(*it);
    logger()->log(kTitle, QStringLiteral("Moved %1").arg(it->describe()));
    scheduleSave();
    emit alertChanged(id);
    return true;
}

QList<PriceAlert> AlertStore::activeAlerts(const QString &symbol) const
{
    QList<PriceAlert> result;
    // A linear pass over all alerts, which gives them in id order.
    for (const PriceAlert &alert : m_alerts) {
        if (alert.symbol == symbol && alert.enabled && alert.state == PriceAlert::Active)
            result.append(alert);
    }
    return result;
}

// ---- the index ----

void AlertStore::arm(const PriceAlert &alert)
{
    // Side 0 is the bid and 1 the ask. upper_bound places a new level after any equal ones; for
    // example, rising bid levels 1.10 and 1.20 take a new 1.15 between them.
    if (!alert.enabled || alert.state != PriceAlert::Active)
        return;
    SymbolLevels &levels = m_levels[alert.symbol];
    const int side = alert.onAsk() ? 1 : 0;
    std::vector<Level> &list = alert.above() ? levels.rising[side] : levels.falling[side];
    const auto before = alert.above() ? risingBefore : fallingBefore;
    const auto at =
        std::upper_bound(list.begin(), list.end(), alert.price,
                         [before](double price, const Level &level) { return before(price, level.price); });
    list.insert(at, Level{alert.price, alert.id});
    // m_armed counts the levels in the vectors, not the queued expiries.
    ++m_armed;
    if (alert.expiryMs > 0)
        m_expiries.emplace(alert.expiryMs, alert.id);
}

void AlertStore::disarm(qint64 id)
{
    // An unknown id does nothing; otherwise the level, any pending pause and the queued expiry are
    // removed, each found through the stored record's own fields.
    const auto found = m_alerts.constFind(id);
    if (found == m_alerts.constEnd())
        return;
    const PriceAlert &alert = *found;
    auto levels = m_levels.find(alert.symbol);
    if (levels != m_levels.end()) {
        const int side = alert.onAsk() ? 1 : 0;
        std::vector<Level> &list = alert.above() ? levels->rising[side] : levels->falling[side];
        // A search by id, since several alerts may share a price.
        const auto at =
            std::find_if(list.begin(), list.end(), [id](const Level &level) { return level.id == id; });
        if (at != list.end()) {
            list.erase(at);
            --m_armed;
        }
        // A symbol with no levels left is dropped, so a tick for it returns right after the hash
        // lookup.
        if (levels->empty())
            m_levels.erase(levels);
    }
    // A linear scan, because m_cooling is keyed by time rather than id.
    for (auto it = m_cooling.begin(); it != m_cooling.end(); ++it) {
        if (it->second == id) {
            m_cooling.erase(it);
            break;
        }
    }
    if (alert.expiryMs > 0) {
        // Only the entries at this alert's exact expiry time are searched.
        const auto range = m_expiries.equal_range(alert.expiryMs);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == id) {
                m_expiries.erase(it);
                break;
            }
        }
    }
}

void AlertStore::rebuildIndex()
{
    // Clears every index structure, pauses included, and arms each active, enabled alert again, so
    // a repeating alert is armed at once.
    m_levels.clear();
    m_expiries.clear();
    m_cooling.clear();
    m_armed = 0;
    for (const PriceAlert &alert : qAsConst(m_alerts))
        arm(alert);
}

// ---- ticks ----

int AlertStore::onTick(const TickData &tick, qint64 nowMs)
{
    // Expiries go first, so an alert whose time has passed cannot fire on this tick.
    if (!m_expiries.empty() && m_expiries.begin()->first <= nowMs)
        expireDue(nowMs);
    // Repeating alerts whose pause ended wait on the ticks again.
    while (!m_cooling.empty() && m_cooling.begin()->first <= nowMs) {
        const qint64 id = m_cooling.begin()->second;
        m_cooling.erase(m_cooling.begin());
        const auto it = m_alerts.constFind(id);
        if (it == m_alerts.constEnd())
            continue;
        // arm() would queue the expiry a second time; it is still queued.
        PriceAlert levelOnly = *it;
        levelOnly.expiryMs = 0;
        arm(levelOnly);
    }
    const auto levels = m_levels.find(tick.symbol);
    if (levels == m_levels.end())
        return 0;
    // Ids are collected before any fires, because fire() disarms, which erases from the vectors
    // being walked and may erase the symbol's entry itself.
    QVarLengthArray<qint64, 8> reached;
    QVarLengthArray<double, 8> prices;
    for (int side = 0; side < 2; ++side) {
        const double value = side == 0 ? tick.bid : tick.ask;
        // A missing, infinite or non-positive quote skips only its own side.
        if (!std::isfinite(value) || value <= 0.0)
            continue;
        // Rising levels are ascending, so a bid of 1.25 against 1.10, 1.20 and 1.30 reaches the
        // first two and stops at 1.30; falling levels are descending and stop at the first one
        // below the quote.
        for (const Level &level : levels->rising[side]) {
            if (level.price > value)
                break;
            reached.append(level.id);
            prices.append(value);
        }
        for (const Level &level : levels->falling[side]) {
            if (level.price < value)
                break;
            reached.append(level.id);
            prices.append(value);
        }
    }
    for (int i = 0; i < reached.size(); ++i) {
        auto it = m_alerts.find(reached.at(i));
        if (it != m_alerts.end())
            fire(*it, prices.at(i), nowMs);
    }
    return reached.size();
}

void AlertStore::fire(PriceAlert &alert, double at, qint64 nowMs)
{
    // Disarming also removes the queued expiry, which a repeating alert gets back below so that it
    // can still expire during its pause.
    disarm(alert.id);
    alert.triggeredMs = nowMs;
    alert.triggeredPrice = at;
    if (alert.repeat) {
        // The pause is turned into milliseconds in 64 bits; the alert stays Active but unarmed
        // until onTick() finds this entry due.
        m_cooling.emplace(nowMs + qint64(alert.pauseSeconds) * 1000, alert.id);
        if (alert.expiryMs > 0)
            m_expiries.emplace(alert.expiryMs, alert.id);
    } else {
        alert.state = PriceAlert::Triggered;
    }
    logger()->log(kTitle, alert.reachedText(at));
    scheduleSave();
    // alert refers into m_alerts, which a slot connected to these signals may change or remove, so
    // the signals carry a copy.
    const PriceAlert fired = alert;
    emit alertChanged(fired.id);
    emit alertTriggered(fired, at);
}

int AlertStore::expireDue(qint64 nowMs)
{
    int expired = 0;
    // Due entries leave the queue in time order, and an id that was removed or is no longer Active
    // is dropped without effect. A repeating alert in its pause is still Active, so it expires
    // too, and disarm() drops its pause.
    while (!m_expiries.empty() && m_expiries.begin()->first <= nowMs) {
        const qint64 id = m_expiries.begin()->second;
        m_expiries.erase(m_expiries.begin());
        auto it = m_alerts.find(id);
        if (it == m_alerts.end() || it->state != PriceAlert::Active)
            continue;
        disarm(id);
        it->state = PriceAlert::Expired;
        ++expired;
        logger()->log(kTitle, QStringLiteral("%1 expired").arg(it->describe()));
        // A copy, for the same reason as in fire().
        const PriceAlert gone = *it;
        emit alertChanged(id);
        emit alertExpired(gone);
    }
    // One save covers the whole batch.
    if (expired > 0)
        scheduleSave();
    return expired;
}
