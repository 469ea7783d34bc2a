// The alert store: which ticks fire which alerts, the file of an account
// (real files in a temporary folder), expiry, and the limits of what it takes.
#include "base/Logger.h"
#include "data/AlertStore.h"
#include "net/TickData.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// Every store call is given the time, so the tests use this fixed value and offsets from it, such
// as kNow + 9999 or kNow + 60000, to place pauses and expiries to the millisecond.
constexpr qint64 kNow = 1750000000000; // a fixed clock, in ms

// Every alert made here has five digits and a sound. Tests change repeat, pause, expiry or digits
// on the copy before adding it, and leave id and state for the store to set.
PriceAlert makeAlert(const QString &symbol, int condition, double price)
{
    PriceAlert alert;
    alert.symbol = symbol;
    alert.condition = condition;
    alert.price = price;
    alert.digits = 5;
    alert.sound = QStringLiteral("alert");
    return alert;
}

// A tick carries both sides: Bid conditions are judged on bid and Ask conditions on ask, as the
// rows of the first test show.
TickData makeTick(const QString &symbol, double bid, double ask)
{
    TickData tick;
    tick.symbol = symbol;
    tick.bid = bid;
    tick.ask = ask;
    tick.digits = 5;
    return tick;
}

using Ticks = QVector<QPair<double, double>>;

} // namespace

// Each test makes its own AlertStore. Tests that load or flush work in their own QTemporaryDir, so
// no test reads another test's file.
class TestAlertStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void onlyCrossedAlertsFireOnce_data();
    void onlyCrossedAlertsFireOnce();
    void repeatingAlertWaitsOutItsPause();
    void disabledMovedAndDeletedAlerts();
    void alertsSurviveAReload();
    void damagedFileIsKeptAside_data();
    void damagedFileIsKeptAside();
    void unusableRecordsAreLeftOut();
    void expiryPassedWhileClosedExpiresWithoutFiring();
    void expiresOnTheTickPath();
    void refusals_data();
    void refusals();
    void limitOfAlertsPerAccount();

private:
    // Working folder for the whole run, set in initTestCase, so the logger's files land in a
    // folder removed after the run.
    QTemporaryDir m_dir;
};

void TestAlertStore::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The logger writes under the current folder.
    QDir::setCurrent(m_dir.path());
}

void TestAlertStore::onlyCrossedAlertsFireOnce_data()
{
    // Alerts on EURUSD: 0 Bid >= 1.1010, 1 Bid >= 1.1030, 2 Bid <= 1.0990, 3 Ask >= 1.1015,
    // 4 Ask <= 1.0995, 5 Bid >= 1.1000 on GBPUSD. The first tick of every row is 1.1000/1.1002.
    QTest::addColumn<Ticks>("ticks");
    QTest::addColumn<QVector<int>>("fired"); // indexes above, in firing order

    // The GBPUSD alert's level equals this bid, so an empty result also shows that ticks of one
    // symbol never fire another symbol's alerts.
    QTest::newRow("no move: nothing") << Ticks{{1.1000, 1.1002}} << QVector<int>{};
    QTest::newRow("bid up to the first level: it, and the ask above its level")
        << Ticks{{1.1000, 1.1002}, {1.1010, 1.1015}} << QVector<int>{0, 3};
    // The jump to bid 1.1040 fires 0 and 1 on the same tick, and ask 1.1042 fires 3. The later
    // fall and rise fire nothing more, because a fired alert stays triggered.
    QTest::newRow("bid up past two levels at once: both, once")
        << Ticks{{1.1000, 1.1002}, {1.1040, 1.1042}, {1.1050, 1.1052}, {1.1000, 1.1002}, {1.1040, 1.1042}}
        << QVector<int>{0, 1, 3};
    // Bid 1.1012 passes alert 0's 1.1010, but ask 1.1014 stays one point under alert 3's 1.1015,
    // so only 0 fires.
    QTest::newRow("ask one point short: none")
        << Ticks{{1.1000, 1.1002}, {1.1012, 1.1014}} << QVector<int>{0};
    // Bid 1.0990 meets alert 2's level exactly, and ask 1.0992 is already under alert 4's 1.0995,
    // so both fire on the second tick with 2 first. The third tick adds none.
    QTest::newRow("falling: bid and ask levels below")
        << Ticks{{1.1000, 1.1002}, {1.0990, 1.0992}, {1.0980, 1.0995}} << QVector<int>{2, 4};
    // Bid 1.0999 and ask 1.1001 reach no EURUSD level: alert 2 needs a bid of 1.0990 or lower, and
    // alert 4 an ask of 1.0995 or lower.
    QTest::newRow("the other symbol's level is not this symbol's")
        << Ticks{{1.1000, 1.1002}, {1.0999, 1.1001}} << QVector<int>{};
}

void TestAlertStore::onlyCrossedAlertsFireOnce()
{
    QFETCH(Ticks, ticks);
    QFETCH(QVector<int>, fired);

    AlertStore store;
    // The six alerts are added in the order the data comments list, so an index into ids is the
    // alert's number there.
    const QVector<qint64> ids{
        store.add(makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1010), kNow),
        store.add(makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1030), kNow),
        store.add(makeAlert("EURUSD", PriceAlert::BidAtOrBelow, 1.0990), kNow),
        store.add(makeAlert("EURUSD", PriceAlert::AskAtOrAbove, 1.1015), kNow),
        store.add(makeAlert("EURUSD", PriceAlert::AskAtOrBelow, 1.0995), kNow),
        store.add(makeAlert("GBPUSD", PriceAlert::BidAtOrAbove, 1.1000), kNow),
    };
    // add returns 0 for an alert it refuses, so a zero here would mean one of the six was never
    // stored.
    QVERIFY(!ids.contains(0));
    QSignalSpy triggered(&store, &AlertStore::alertTriggered);
    for (const auto &tick : ticks)
        store.onTick(makeTick("EURUSD", tick.first, tick.second), kNow);

    QVector<int> seen;
    // Each signal carries the PriceAlert as its first argument. Its id is mapped back to the row's
    // numbering, so the order of firing is compared too.
    for (const QList<QVariant> &signal : triggered)
        seen.append(ids.indexOf(signal.at(0).value<PriceAlert>().id));
    QCOMPARE(seen, fired);
    for (int index = 0; index < ids.size(); ++index) {
        const PriceAlert alert = store.alert(ids.at(index));
        // These alerts do not repeat: fired ones end Triggered and the rest stay Active.
        QCOMPARE(alert.state, fired.contains(index) ? int(PriceAlert::Triggered) : int(PriceAlert::Active));
    }
    // Only Active alerts are armed. For example, the first-level row fires 2 of the 6 alerts,
    // leaving 4.
    QCOMPARE(store.armedCount(), ids.size() - fired.size());
}

void TestAlertStore::repeatingAlertWaitsOutItsPause()
{
    AlertStore store;
    PriceAlert alert = makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1);
    alert.repeat = true;
    // With a 10 s pause, the tick at kNow fires. The tick at kNow + 9999 falls inside the pause,
    // and the one at exactly kNow + 10000 fires again, so the pause ends inclusively.
    alert.pauseSeconds = 10;
    const qint64 id = store.add(alert, kNow);
    QSignalSpy triggered(&store, &AlertStore::alertTriggered);
    const TickData above = makeTick("EURUSD", 1.1005, 1.1007);
    store.onTick(above, kNow);
    store.onTick(above, kNow + 9999);
    QCOMPARE(triggered.count(), 1);
    store.onTick(above, kNow + 10000);
    QCOMPARE(triggered.count(), 2);
    // The signal's second argument is the price that reached the level, here the bid.
    QCOMPARE(triggered.at(1).at(1).toDouble(), 1.1005);
    // Still active, last fired at the second time.
    QCOMPARE(store.alert(id).state, int(PriceAlert::Active));
    QCOMPARE(store.alert(id).triggeredMs, kNow + 10000);
    // Below the level after the pause: armed, but nothing fires.
    store.onTick(makeTick("EURUSD", 1.0990, 1.0992), kNow + 30000);
    QCOMPARE(triggered.count(), 2);
    // A repeating alert stays armed after it fires, unlike the one-shot alerts of the first test.
    QCOMPARE(store.armedCount(), 1);
}

void TestAlertStore::disabledMovedAndDeletedAlerts()
{
    AlertStore store;
    const qint64 disabled = store.add(makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1), kNow);
    const qint64 moved = store.add(makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1), kNow);
    const qint64 deleted = store.add(makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1), kNow);
    QVERIFY(store.setEnabled(disabled, false));
    QVERIFY(store.movePrice(moved, 1.2));
    // A NaN price is refused and the earlier move to 1.2 stands, which the tick at 1.2 then
    // proves.
    QVERIFY(!store.movePrice(moved, std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(store.remove(deleted));
    QSignalSpy triggered(&store, &AlertStore::alertTriggered);
    // At 1.15 nothing may fire: one alert is disabled, one was moved up to 1.2 and one is gone.
    store.onTick(makeTick("EURUSD", 1.15, 1.1502), kNow);
    QCOMPARE(triggered.count(), 0);
    store.onTick(makeTick("EURUSD", 1.2, 1.2002), kNow);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).value<PriceAlert>().id, moved);

    // Enabled again, it fires on the next tick that holds its level.
    QVERIFY(store.setEnabled(disabled, true));
    store.onTick(makeTick("EURUSD", 1.2, 1.2002), kNow);
    QCOMPARE(triggered.count(), 2);
    // removeTriggered returns how many it removed: the moved alert and the re-enabled one. That
    // leaves the store empty.
    QCOMPARE(store.removeTriggered(), 2);
    QCOMPARE(store.count(), 0);
}

void TestAlertStore::alertsSurviveAReload()
{
    QTemporaryDir folder;
    const QString account = folder.path() + "/Demo/50001"; // created on the first write
    // Every field is set, including an empty sound and a comment with quotes and a non-ASCII sign,
    // so the file must round-trip each one.
    PriceAlert full = makeAlert("XAUUSD", PriceAlert::AskAtOrBelow, 2350.25);
    full.digits = 2;
    full.sound.clear();
    full.notify = false;
    full.expiryMs = kNow + 3600 * 1000;
    full.repeat = true;
    full.pauseSeconds = 45;
    full.comment = QStringLiteral("gold \"dip\" ☂");
    // Declared outside the block so the ids outlive the first store.
    qint64 fullId = 0, firedId = 0;
    {
        AlertStore store;
        store.load(account, kNow);
        fullId = store.add(full, kNow);
        firedId = store.add(makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1), kNow);
        // Bid 1.1001 reaches the second alert's 1.1, so that alert is saved as Triggered with this
        // time and price.
        store.onTick(makeTick("EURUSD", 1.1001, 1.1003), kNow + 5);
        // Written on a short delay; the store writes what is pending when it goes.
    }
    QVERIFY(QFile::exists(account + "/alerts"));

    AlertStore store;
    // Loaded 10 ms later, long before the expiry an hour ahead, so the full alert comes back
    // Active.
    store.load(account, kNow + 10);
    QCOMPARE(store.count(), 2);
    const PriceAlert read = store.alert(fullId);
    QCOMPARE(read.symbol, full.symbol);
    QCOMPARE(read.condition, full.condition);
    QCOMPARE(read.price, full.price);
    QCOMPARE(read.digits, 2);
    QCOMPARE(read.sound, QString());
    QCOMPARE(read.notify, false);
    QCOMPARE(read.expiryMs, full.expiryMs);
    QCOMPARE(read.repeat, true);
    QCOMPARE(read.pauseSeconds, 45);
    QCOMPARE(read.comment, full.comment);
    QCOMPARE(read.state, int(PriceAlert::Active));
    const PriceAlert fired = store.alert(firedId);
    QCOMPARE(fired.state, int(PriceAlert::Triggered));
    QCOMPARE(fired.triggeredMs, kNow + 5);
    QCOMPARE(fired.triggeredPrice, 1.1001);
    // Only the active one waits on ticks; a new alert does not reuse an id.
    QCOMPARE(store.armedCount(), 1);
    QVERIFY(store.add(makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.2), kNow) > qMax(fullId, firedId));
}

// Each row must make load give up on the whole file. The repeated top-level key counts as damage
// too.
void TestAlertStore::damagedFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut short") << QByteArray(R"({"alerts":[{"id":1,"symbol":"EUR)");
    QTest::newRow("not an object") << QByteArray(R"([1,2,3])");
    QTest::newRow("no list") << QByteArray(R"({"alerts":{"id":1}})");
    QTest::newRow("a repeated key") << QByteArray(R"({"alerts":[],"alerts":[]})");
    // The explicit length keeps the leading zero byte, where a plain C string would end at it.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
}

void TestAlertStore::damagedFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    QFile file(folder.path() + "/alerts");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // The spy is connected before load so it catches the single journal line about the move.
    QSignalSpy journal(logger(), &Logger::logMessage);
    AlertStore store;
    store.load(folder.path(), kNow);
    QCOMPARE(store.count(), 0);
    // The damaged file is moved aside, not deleted: its bytes reappear unchanged in alerts.bad.
    QVERIFY(!QFile::exists(folder.path() + "/alerts"));
    QFile aside(folder.path() + "/alerts.bad");
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), content);
    QCOMPARE(journal.count(), 1);
    // Argument 1 of logMessage is the category and argument 2 the text.
    QCOMPARE(journal.at(0).at(1).toString(), QStringLiteral("Alert"));
    QVERIFY(journal.at(0).at(2).toString().contains("alerts.bad"));

    // The next write starts a new file and leaves the damaged one alone.
    QVERIFY(store.add(makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1), kNow) > 0);
    // flush writes at once instead of waiting for the delayed write, and must succeed.
    QVERIFY(store.flush());
    AlertStore again;
    again.load(folder.path(), kNow);
    QCOMPARE(again.count(), 1);
    QVERIFY(QFile::exists(folder.path() + "/alerts.bad"));
}

void TestAlertStore::unusableRecordsAreLeftOut()
{
    QTemporaryDir folder;
    QFile file(folder.path() + "/alerts");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the first two records are usable. The rest hold an out-of-range condition, state or
    // pause, a negative or quoted price, or an empty symbol, or are not objects at all.
    file.write(R"({"alerts":[
        {"id":7,"symbol":"EURUSD","condition":0,"price":1.1,"digits":5,"enabled":true},
        {"id":7,"symbol":"GBPUSD","condition":1,"price":1.2,"digits":5,"enabled":true},
        {"id":8,"symbol":"EURUSD","condition":9,"price":1.1,"digits":5,"enabled":true},
        {"id":9,"symbol":"EURUSD","condition":0,"price":-1,"digits":5,"enabled":true},
        {"id":10,"symbol":"EURUSD","condition":0,"price":"1.1","digits":5,"enabled":true},
        {"id":11,"symbol":"","condition":0,"price":1.1,"digits":5,"enabled":true},
        {"id":12,"symbol":"EURUSD","condition":0,"price":1.1,"digits":5,"state":7},
        {"id":13,"symbol":"EURUSD","condition":0,"price":1.1,"digits":5,"pause":-5},
        "not an alert"]})");
    file.close();
    AlertStore store;
    store.load(folder.path(), kNow);
    // Two usable records; the second id 7 gets a new id.
    QCOMPARE(store.count(), 2);
    QCOMPARE(store.alert(7).symbol, QStringLiteral("EURUSD"));
    // The duplicate id 7, the GBPUSD record, is expected under id 8. The record that had id 8 is
    // dropped for its condition 9.
    QCOMPARE(store.alert(8).symbol, QStringLiteral("GBPUSD"));
    QCOMPARE(store.armedCount(), 2);
}

void TestAlertStore::expiryPassedWhileClosedExpiresWithoutFiring()
{
    QTemporaryDir folder;
    qint64 id = 0;
    {
        AlertStore store;
        store.load(folder.path(), kNow);
        PriceAlert alert = makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1);
        alert.expiryMs = kNow + 60000;
        id = store.add(alert, kNow);
    }
    AlertStore store;
    QSignalSpy triggered(&store, &AlertStore::alertTriggered);
    QSignalSpy expired(&store, &AlertStore::alertExpired);
    // Loaded exactly at the expiry time, and an expiry at or before now counts as passed.
    // alertExpired is therefore emitted during load, which is why both spies are connected first.
    store.load(folder.path(), kNow + 60000);
    QCOMPARE(expired.count(), 1);
    QCOMPARE(store.alert(id).state, int(PriceAlert::Expired));
    // A tick far above the level then fires nothing, and nothing is left armed.
    store.onTick(makeTick("EURUSD", 1.2, 1.2002), kNow + 60001);
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(store.armedCount(), 0);
}

void TestAlertStore::expiresOnTheTickPath()
{
    AlertStore store;
    PriceAlert alert = makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1);
    alert.expiryMs = kNow + 1000;
    const qint64 id = store.add(alert, kNow);
    QSignalSpy triggered(&store, &AlertStore::alertTriggered);
    // A tick of another symbol is enough to expire it; the level is no longer watched.
    store.onTick(makeTick("GBPUSD", 1.3, 1.3002), kNow + 1000);
    QCOMPARE(store.alert(id).state, int(PriceAlert::Expired));
    store.onTick(makeTick("EURUSD", 1.2, 1.2002), kNow + 1001);
    QCOMPARE(triggered.count(), 0);
}

void TestAlertStore::refusals_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("symbolKnown");
    QTest::addColumn<qint64>("expiry");
    QTest::addColumn<int>("refusal");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Expiry 0 is accepted while kNow - 1 is refused, so 0 stands for no expiry. Every other row
    // differs from this one in a single value.
    QTest::newRow("usable") << 1.1 << true << qint64(0) << int(AlertStore::Accepted);
    QTest::newRow("expiry ahead") << 1.1 << true << kNow + 1 << int(AlertStore::Accepted);
    QTest::newRow("zero price") << 0.0 << true << qint64(0) << int(AlertStore::BadPrice);
    QTest::newRow("negative price") << -1.1 << true << qint64(0) << int(AlertStore::BadPrice);
    QTest::newRow("not a number") << nan << true << qint64(0) << int(AlertStore::BadPrice);
    QTest::newRow("infinite") << inf << true << qint64(0) << int(AlertStore::BadPrice);
    QTest::newRow("unknown symbol") << 1.1 << false << qint64(0) << int(AlertStore::UnknownSymbol);
    // An expiry equal to now is already refused, the same bound that expires a loaded alert at its
    // time.
    QTest::newRow("expiry now") << 1.1 << true << kNow << int(AlertStore::ExpiryPassed);
    QTest::newRow("expiry past") << 1.1 << true << kNow - 1 << int(AlertStore::ExpiryPassed);
}

void TestAlertStore::refusals()
{
    QFETCH(double, price);
    QFETCH(bool, symbolKnown);
    QFETCH(qint64, expiry);
    QFETCH(int, refusal);
    AlertStore store;
    PriceAlert alert = makeAlert("EURUSD", PriceAlert::BidAtOrAbove, price);
    alert.expiryMs = expiry;
    // check only judges and adds nothing. The third argument says whether the symbol is known, and
    // the last, true, marks a new alert (see the limit test).
    QCOMPARE(int(store.check(alert, kNow, symbolKnown, true)), refusal);
    // The store itself never keeps a level that is no price.
    if (refusal == AlertStore::BadPrice)
        QCOMPARE(store.add(alert, kNow), qint64(0));
}

void TestAlertStore::limitOfAlertsPerAccount()
{
    AlertStore store;
    // Fills the store to maxAlerts with 200 symbol names, all four conditions and distinct
    // positive prices, and every one is accepted.
    for (int i = 0; i < AlertStore::maxAlerts; ++i)
        QVERIFY(store.add(makeAlert(QStringLiteral("S%1").arg(i % 200), i % 4, 1.0 + i * 1e-4), kNow) > 0);
    const PriceAlert one = makeAlert("EURUSD", PriceAlert::BidAtOrAbove, 1.1);
    QCOMPARE(int(store.check(one, kNow, true, true)), int(AlertStore::TooMany));
    // Modifying one at the limit is no new alert.
    QCOMPARE(int(store.check(one, kNow, true, false)), int(AlertStore::Accepted));
    // add enforces the limit by itself, returning 0 and leaving the count unchanged.
    QCOMPARE(store.add(one, kNow), qint64(0));
    QCOMPARE(store.count(), AlertStore::maxAlerts);
}

QTEST_GUILESS_MAIN(TestAlertStore)
#include "TestAlertStore.moc"
