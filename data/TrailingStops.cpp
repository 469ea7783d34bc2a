/*
 * Keeps a trailing distance in points for each ticket in QSettings, under a group of the login and
 * the hex-encoded server, and a State for each open position that has one. setAccount loads the
 * distances, setPositions rebuilds the active states from each push and checks every one against
 * its current price, and onPositionPrice checks a single position. check enforces one modify in
 * flight and one a second, asks target for the new stop and emits moveRequested; onResult closes
 * the modify and either confirms the stop or falls back to the server's. A single-shot timer
 * re-checks throttled positions at their last price.
 */
#include "data/TrailingStops.h"

#include "base/Logger.h"
#include "data/AccountPaths.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

#include <cmath>

namespace {

QSettings store()
{
    return QSettings(AccountPaths::organisationName(), AccountPaths::applicationName());
}

double roundTo(double value, int digits)
{
    // Digits are clamped to 0..12; with 5 digits, 1.085034 becomes 108503.4, rounds to 108503 and
    // returns 1.08503.
    const double scale = std::pow(10.0, qBound(0, digits, 12));
    return std::round(value * scale) / scale;
}

} // namespace

TrailingStops::TrailingStops(QObject *parent) : QObject(parent)
{
    // The shared pointer lets the lambda own the timer, so the default clock lives as long as
    // m_clock until setClock replaces it.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_clock = [timer] { return timer->elapsed(); };
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    // When the pause ends, every trailing position that has seen a price is checked again; a check
    // still too early restarts the timer itself.
    connect(m_retry, &QTimer::timeout, this, [this] {
        for (auto it = m_active.begin(); it != m_active.end(); ++it) {
            if (it->lastPrice > 0.0)
                check(it.key(), it.value(), it->lastPrice);
        }
    });
}

QString TrailingStops::group() const
{
    // The server name comes from a server: hex keeps it from forming a path.
    return QStringLiteral("trailing/%1/%2").arg(m_login).arg(QString::fromLatin1(m_server.toUtf8().toHex()));
}

void TrailingStops::setAccount(quint64 login, const QString &server)
{
    // A repeated call for the same account keeps the in-flight states instead of reloading.
    if (m_accountSet && login == m_login && server == m_server)
        return;
    m_accountSet = true;
    m_login = login;
    m_server = server;
    m_distances.clear();
    m_active.clear();
    QSettings settings = store();
    settings.beginGroup(group());
    for (const QString &key : settings.childKeys()) {
        bool ok = false;
        const qint64 ticket = key.toLongLong(&ok);
        const int points = settings.value(key).toInt();
        // Keys that are not numbers and distances of 0 or less are skipped.
        if (ok && points > 0)
            m_distances.insert(ticket, points);
    }
}

void TrailingStops::save(qint64 ticket, int points) const
{
    QSettings settings = store();
    settings.beginGroup(group());
    // A zero distance removes the key rather than storing 0, so the group holds only live
    // distances.
    if (points > 0)
        settings.setValue(QString::number(ticket), points);
    else
        settings.remove(QString::number(ticket));
}

void TrailingStops::setDistance(qint64 ticket, int points)
{
    // A negative distance counts as 0, which takes the trailing stop off.
    points = qMax(0, points);
    if (points == 0) {
        m_distances.remove(ticket);
        m_active.remove(ticket);
    } else {
        m_distances.insert(ticket, points);
    }
    save(ticket, points);
}

void TrailingStops::setPositions(const QList<Position> &positions)
{
    // A fresh hash drops the states of positions no longer open; their distances stay in
    // m_distances and in the settings.
    QHash<qint64, State> active;
    for (const Position &position : positions) {
        if (!m_distances.contains(position.ticket))
            continue;
        // value() gives a default State for a new ticket, while a known ticket keeps its send
        // state.
        State state = m_active.value(position.ticket);
        state.sell = position.isSell();
        state.open = position.price;
        state.sl = position.sl;
        state.tp = position.tp;
        // A push without digits keeps the last known ones; while digits stay 0, check does
        // nothing.
        if (position.digits > 0)
            state.digits = position.digits;
        // The push shows the stop we asked for: that modify is over.
        if (state.inFlight && std::abs(position.sl - state.sentSl) < 0.5 * std::pow(10.0, -state.digits))
            state.inFlight = false;
        active.insert(position.ticket, state);
    }
    // States are checked only after m_active holds them, since check writes through a reference
    // into this hash.
    m_active = active;
    for (auto it = m_active.begin(); it != m_active.end(); ++it) {
        for (const Position &position : positions) {
            if (position.ticket == it.key() && position.current_price > 0.0)
                check(it.key(), it.value(), position.current_price);
        }
    }
}

void TrailingStops::onPositionPrice(const Position &position)
{
    const auto found = m_active.find(position.ticket);
    if (found == m_active.end())
        return;
    if (position.digits > 0)
        found->digits = position.digits;
    check(position.ticket, *found, position.current_price);
}

double TrailingStops::target(bool sell, double open, double price, double distance, double sl, int digits)
{
    if (!(distance > 0.0) || !std::isfinite(price) || price <= 0.0)
        return 0.0;
    // Half a point absorbs rounding: at 5 digits it is 0.000005.
    const double half = 0.5 * std::pow(10.0, -qBound(0, digits, 12));
    if (!sell) {
        // Worked case: buy open 1.08000, distance 0.00020, price 1.08025; profit 0.00025 passes,
        // the stop is 1.08005, and it is returned only if there is no stop yet or it beats the
        // current one by more than half a point.
        if (price - open < distance - half)
            return 0.0;
        const double stop = roundTo(price - distance, digits);
        return (sl <= 0.0 || stop > sl + half) ? stop : 0.0;
    }
    // The sell case mirrors it: profit is open minus price, and the stop must sit lower than the
    // current one.
    if (open - price < distance - half)
        return 0.0;
    const double stop = roundTo(price + distance, digits);
    return (sl <= 0.0 || stop < sl - half) ? stop : 0.0;
}

void TrailingStops::check(qint64 ticket, State &state, double price)
{
    const int points = m_distances.value(ticket, 0);
    // The price is kept before any early return so the retry timer uses the newest one.
    state.lastPrice = price;
    if (points <= 0 || state.digits <= 0)
        return;
    const qint64 now = m_clock();
    // An unanswered modify blocks further ones only until answerTimeoutMs has passed.
    if (state.inFlight && now - state.sentAt < answerTimeoutMs)
        return;
    // Sent at 5000 and now 5300 gives a wait of 700; the timer is restarted only when idle or due
    // later, so the earliest retry wins.
    if (state.sentOnce && now - state.sentAt < minIntervalMs) {
        const int wait = int(minIntervalMs - (now - state.sentAt));
        if (!m_retry->isActive() || m_retry->remainingTime() > wait)
            m_retry->start(wait);
        return;
    }
    // Never behind what was already asked for, even before the push shows it.
    double floor = state.sl;
    // For a buy the floor is the higher of the server's stop and the last one asked for, for a
    // sell the lower.
    if (state.sentOnce && state.sentSl > 0.0) {
        if (floor <= 0.0)
            floor = state.sentSl;
        else
            floor = state.sell ? qMin(floor, state.sentSl) : qMax(floor, state.sentSl);
    }
    const double stop =
        target(state.sell, state.open, price, points * std::pow(10.0, -state.digits), floor, state.digits);
    if (stop <= 0.0)
        return;
    state.inFlight = true;
    state.sentOnce = true;
    state.sentAt = now;
    state.sentSl = stop;
    // The take profit goes along unchanged so the modify keeps it.
    emit moveRequested(ticket, stop, state.tp);
}

void TrailingStops::onResult(qint64 ticket, bool done)
{
    const auto found = m_active.find(ticket);
    // Answers for unknown tickets, or with nothing in flight, such as a second answer to one
    // modify, are ignored.
    if (found == m_active.end() || !found->inFlight)
        return;
    found->inFlight = false;
    // On a refusal the floor falls back to the server's stop, so a later check may ask again from
    // there.
    if (!done) {
        // Refused: the stop stays where the server has it.
        found->sentSl = found->sl;
        return;
    }
    // The accepted stop is kept before the push shows it.
    found->sl = found->sentSl;
    logger()->log(QStringLiteral("Trailing Stop"),
                  QStringLiteral("Trailing stop of #%1 moved to %2")
                      .arg(ticket)
                      .arg(QString::number(found->sentSl, 'f', found->digits)));
    emit moved(ticket, found->sentSl);
}
