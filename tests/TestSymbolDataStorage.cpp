/*
 * Exercises SymbolDataStorage only through its public calls (onSymbolList, onUpdatedTicks,
 * setSymbolShown, setSymbols, clear) and checks its lists, settings, ticks and signals with
 * QSignalSpy. The helpers build server-style list messages: symbolJson makes one element carrying
 * every setting field, symbolList wraps elements into an object with an "array", and withField
 * changes one field of a copy. Most tests load a list first and only then attach spies, so only
 * the emissions of the step under test are counted. The expected lists pin down the market watch
 * order, how a new list is judged as changed, and how hidden and restored symbols survive it.
 */
#include "data/SymbolDataStorage.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

namespace {

// An empty desc becomes "<name> desc", so each symbol gets its own description;
// symbolJson(QString()) still yields an element whose symbol is empty, which the storage is
// expected to skip.
QJsonObject symbolJson(const QString &name, const QString &desc = QString(), int digits = 5)
{
    return QJsonObject{
        {QStringLiteral("symbol"), name},
        {QStringLiteral("desc"), desc.isEmpty() ? QString(name + QStringLiteral(" desc")) : desc},
        {QStringLiteral("digits"), digits},
        {QStringLiteral("c_size"), 100000.0},
        {QStringLiteral("min_vol"), 100},
        {QStringLiteral("max_vol"), 1000000},
        {QStringLiteral("step_vol"), 100},
        {QStringLiteral("path"), QStringLiteral("Forex\\Majors")}};
}

// Keeps the elements in the given array order, so tests can feed the same symbols in a different
// order.
QJsonObject symbolList(const QList<QJsonObject> &elements)
{
    QJsonArray array;
    for (const QJsonObject &element : elements)
        array.append(element);
    return QJsonObject{{QStringLiteral("res_code"), 8}, {QStringLiteral("array"), array}};
}

// Every name gets the same default fields, so two lists built from equal names compare as
// unchanged.
QJsonObject symbolList(const QStringList &names)
{
    QList<QJsonObject> elements;
    for (const QString &name : names)
        elements.append(symbolJson(name));
    return symbolList(elements);
}

// The object is taken by value, so the shared base element stays untouched; insert replaces the
// existing key, giving a list that differs in exactly one field.
QJsonObject withField(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

TickData makeTick(const QString &symbol, double bid)
{
    TickData tick;
    tick.symbol = symbol;
    tick.bid = bid;
    tick.ask = bid + 0.0001;
    tick.digits = 5;
    tick.timestamp = 1700000000;
    return tick;
}

// Loaded as given, these come out of the storage as EURUSD, GBPUSD, AUDUSD, USDJPY, which several
// tests below rely on.
const QStringList kMajors{QStringLiteral("EURUSD"), QStringLiteral("AUDUSD"), QStringLiteral("GBPUSD"),
                          QStringLiteral("USDJPY")};

} // namespace

class TestSymbolDataStorage : public QObject
{
    Q_OBJECT
private slots:
    void marketWatchOrder_data();
    void marketWatchOrder();
    void listSignalsComeInOrder();
    void changeDetection_data();
    void changeDetection();
    void changedListShowsEverySymbolAgain();
    void restoredOrderSurvivesTheFirstList();
    void unchangedListKeepsHiddenSymbols();
    void repeatedSymbolInOneList();
    void emptyListOnEmptyStorage();
    void showAndHide_data();
    void showAndHide();
    void setSymbolsReplacesTheList_data();
    void setSymbolsReplacesTheList();
    void shownSymbolsAreSortedSettings();
    void ticksAreStoredAndForwarded();
    void unknownSymbolLookups();
    void clearEmptiesEverything();
};

// Each row gives names in array order and the expected market watch order.
void TestSymbolDataStorage::marketWatchOrder_data()
{
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QStringList>("order");
    // EURUSD, GBPUSD and XEURUSDX are placed ahead of AUDUSD and USDJPY, and within each group
    // names stay in code-unit order.
    QTest::newRow("majors first, then key order")
        << QStringList{"EURUSD", "AUDUSD", "GBPUSD", "USDJPY", "XEURUSDX"}
        << QStringList{"EURUSD", "GBPUSD", "XEURUSDX", "AUDUSD", "USDJPY"};
    QTest::newRow("leading match ignores case") << QStringList{"aud", "gbpusd.m", "EurUsd", "XAUUSD"}
                                                << QStringList{"EurUsd", "gbpusd.m", "XAUUSD", "aud"};
    // Plain code-unit order puts uppercase before '_' and '_' before lowercase, so b, a, B, _x, A
    // becomes A, B, _x, a, b.
    QTest::newRow("key order is code-unit order")
        << QStringList{"b", "a", "B", "_x", "A"} << QStringList{"A", "B", "_x", "a", "b"};
    QTest::newRow("no majors") << QStringList{"USDJPY", "AUDUSD"} << QStringList{"AUDUSD", "USDJPY"};
    QTest::newRow("empty symbols skipped") << QStringList{"", "USDJPY", ""} << QStringList{"USDJPY"};
}

// A single load emits the list once, and the emitted list equals symbolList(). allSymbols() holds
// the same names in plain std::sort order, which here is the same code-unit order.
void TestSymbolDataStorage::marketWatchOrder()
{
    QFETCH(QStringList, symbols);
    QFETCH(QStringList, order);
    SymbolDataStorage storage;
    QSignalSpy listSpy(&storage, &SymbolDataStorage::symbolListChanged);
    storage.onSymbolList(symbolList(symbols));
    QCOMPARE(listSpy.count(), 1);
    QCOMPARE(listSpy.at(0).at(0).toStringList(), order);
    QCOMPARE(storage.symbolList(), order);
    QStringList sorted = order;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(storage.allSymbols(), sorted);
}

// The recorded events fix the order of emission: symbolListChanged first, already seeing digits 5
// for EURUSD, then symbolSettingChanged.
void TestSymbolDataStorage::listSignalsComeInOrder()
{
    SymbolDataStorage storage;
    QStringList events;
    connect(&storage, &SymbolDataStorage::symbolListChanged, this, [&](const QStringList &list) {
        // The settings are already in place when the list goes out.
        events << QStringLiteral("list %1 digits %2")
                      .arg(list.size())
                      .arg(storage.digits(QStringLiteral("EURUSD")));
    });
    connect(&storage, &SymbolDataStorage::symbolSettingChanged, this,
            [&] { events << QStringLiteral("settings"); });
    storage.onSymbolList(symbolList(kMajors));
    QCOMPARE(events, (QStringList{"list 4 digits 5", "settings"}));
}

// Each row loads "first", then "second", and says whether the second load counts as a change. Only
// the set of names and the fields desc, digits, c_size, min_vol, max_vol, step_vol and path take
// part.
void TestSymbolDataStorage::changeDetection_data()
{
    QTest::addColumn<QJsonObject>("first");
    QTest::addColumn<QJsonObject>("second");
    QTest::addColumn<bool>("changed");

    const QJsonObject eur = symbolJson(QStringLiteral("EURUSD"));
    const QJsonObject gbp = symbolJson(QStringLiteral("GBPUSD"));
    const QJsonObject base = symbolList({eur, gbp});

    QTest::newRow("same list twice") << base << base << false;
    QTest::newRow("same symbols in another array order") << base << symbolList({gbp, eur}) << false;
    // "spread" is not one of the compared fields, so adding it is no change.
    QTest::newRow("fields outside the setting are ignored")
        << base << symbolList({withField(eur, QStringLiteral("spread"), 12), gbp}) << false;
    QTest::newRow("element without a symbol is ignored")
        << base << symbolList({eur, symbolJson(QString()), gbp}) << false;
    QTest::newRow("desc differs")
        << base << symbolList({withField(eur, QStringLiteral("desc"), QStringLiteral("Euro")), gbp}) << true;
    QTest::newRow("digits differs") << base << symbolList({withField(eur, QStringLiteral("digits"), 3), gbp})
                                    << true;
    QTest::newRow("c_size differs") << base
                                    << symbolList({withField(eur, QStringLiteral("c_size"), 1000.0), gbp})
                                    << true;
    QTest::newRow("min_vol differs") << base
                                     << symbolList({withField(eur, QStringLiteral("min_vol"), 1000), gbp})
                                     << true;
    QTest::newRow("max_vol differs") << base
                                     << symbolList({withField(eur, QStringLiteral("max_vol"), 5), gbp})
                                     << true;
    QTest::newRow("step_vol differs")
        << base << symbolList({withField(eur, QStringLiteral("step_vol"), 1), gbp}) << true;
    QTest::newRow("path differs") << base
                                  << symbolList(
                                         {withField(eur, QStringLiteral("path"), QStringLiteral("CFD")), gbp})
                                  << true;
    QTest::newRow("symbol added") << base << symbolList({eur, gbp, symbolJson(QStringLiteral("USDJPY"))})
                                  << true;
    QTest::newRow("symbol removed") << base << symbolList({eur}) << true;
    QTest::newRow("symbol renamed") << base << symbolList({eur, symbolJson(QStringLiteral("GBPUSD.m"))})
                                    << true;
    // Both rows empty a storage that held symbols, so they emit; on an empty storage the same
    // messages emit nothing (see emptyListOnEmptyStorage).
    QTest::newRow("empty array empties the settings") << base << symbolList(QList<QJsonObject>{}) << true;
    QTest::newRow("message without array empties the settings")
        << base << QJsonObject{{"res_code", 8}} << true;
}

// The first list is loaded before the spies exist, so the counts cover only the second load.
void TestSymbolDataStorage::changeDetection()
{
    QFETCH(QJsonObject, first);
    QFETCH(QJsonObject, second);
    QFETCH(bool, changed);
    SymbolDataStorage storage;
    storage.onSymbolList(first);
    QSignalSpy listSpy(&storage, &SymbolDataStorage::symbolListChanged);
    QSignalSpy settingSpy(&storage, &SymbolDataStorage::symbolSettingChanged);
    const QStringList before = storage.symbolList();

    storage.onSymbolList(second);
    QCOMPARE(listSpy.count(), changed ? 1 : 0);
    QCOMPARE(settingSpy.count(), changed ? 1 : 0);

    // What the storage holds afterwards is the second list, either way.
    QStringList names;
    // The expected names are rebuilt straight from the second message, dropping empty ones, so the
    // test does not depend on the storage's own parsing.
    for (const QJsonValue &element : second.value(QLatin1String("array")).toArray()) {
        const QString name = element.toObject().value(QLatin1String("symbol")).toString();
        if (!name.isEmpty())
            names << name;
    }
    std::sort(names.begin(), names.end());
    QCOMPARE(storage.allSymbols(), names);
    for (const QJsonValue &element : second.value(QLatin1String("array")).toArray()) {
        // Builds each expected setting from its JSON element and compares with ==, proving the
        // second message's values are stored even when nothing is emitted.
        const SymbolSetting expected(element.toObject());
        if (!expected.symbol.isEmpty())
            QVERIFY(storage.setting(expected.symbol) == expected);
    }
    // With no change the market watch order must stay exactly as it was before the second load.
    if (changed)
        QCOMPARE(listSpy.at(0).at(0).toStringList(), storage.symbolList());
    else
        QCOMPARE(storage.symbolList(), before);
}

// Two symbols are hidden first; a list that differs only in AUDUSD's desc then shows every symbol
// again and rebuilds the default order, while shownSymbols() stays sorted.
void TestSymbolDataStorage::changedListShowsEverySymbolAgain()
{
    SymbolDataStorage storage;
    storage.onSymbolList(symbolList(kMajors));
    storage.setSymbolShown(QStringLiteral("GBPUSD"), false);
    storage.setSymbolShown(QStringLiteral("USDJPY"), false);
    QCOMPARE(storage.symbolList(), (QStringList{"EURUSD", "AUDUSD"}));

    QList<QJsonObject> elements;
    for (const QString &name : kMajors)
        elements << symbolJson(name, name == QLatin1String("AUDUSD") ? QStringLiteral("Aussie") : QString());
    QSignalSpy listSpy(&storage, &SymbolDataStorage::symbolListChanged);
    storage.onSymbolList(symbolList(elements));
    QCOMPARE(listSpy.count(), 1);
    QCOMPARE(storage.symbolList(), (QStringList{"EURUSD", "GBPUSD", "AUDUSD", "USDJPY"}));
    QCOMPARE(storage.shownSymbols(), (QStringList{"AUDUSD", "EURUSD", "GBPUSD", "USDJPY"}));
    QVERIFY(storage.setting(QStringLiteral("GBPUSD")).shown);
}

// The saved order is given with notify false before any list arrives. After the first list, saved
// names the list holds keep their place (USDJPY, AUDUSD), GONE is dropped, and EURUSD and GBPUSD
// follow.
void TestSymbolDataStorage::restoredOrderSurvivesTheFirstList()
{
    // The account's saved market watch order, then the session's first list.
    SymbolDataStorage storage;
    storage.setSymbols({"USDJPY", "GONE", "AUDUSD"}, false);
    storage.onSymbolList(symbolList(kMajors));
    QCOMPARE(storage.symbolList(), (QStringList{"USDJPY", "AUDUSD", "EURUSD", "GBPUSD"}));
}

// An identical second list is no change, so GBPUSD stays hidden and out of the list.
void TestSymbolDataStorage::unchangedListKeepsHiddenSymbols()
{
    SymbolDataStorage storage;
    storage.onSymbolList(symbolList(kMajors));
    storage.setSymbolShown(QStringLiteral("GBPUSD"), false);
    storage.onSymbolList(symbolList(kMajors));
    QCOMPARE(storage.symbolList(), (QStringList{"EURUSD", "AUDUSD", "USDJPY"}));
    QVERIFY(!storage.setting(QStringLiteral("GBPUSD")).shown);
}

// The later copy of a repeated name wins: only one EURUSD is listed, with desc "second".
void TestSymbolDataStorage::repeatedSymbolInOneList()
{
    SymbolDataStorage storage;
    storage.onSymbolList(symbolList({symbolJson("EURUSD", "first"), symbolJson("EURUSD", "second")}));
    QCOMPARE(storage.symbolList(), QStringList{"EURUSD"});
    QCOMPARE(storage.setting(QStringLiteral("EURUSD")).desc, QStringLiteral("second"));

    // A repeat whose earlier copy differs, but whose result is what the storage
    // already holds, is no change: a hidden symbol stays hidden.
    storage.setSymbolShown(QStringLiteral("EURUSD"), false);
    QSignalSpy listSpy(&storage, &SymbolDataStorage::symbolListChanged);
    // The final result of this message equals the stored setting, so nothing is emitted and the
    // hidden EURUSD leaves the list empty.
    storage.onSymbolList(symbolList({symbolJson("EURUSD", "other"), symbolJson("EURUSD", "second")}));
    QCOMPARE(listSpy.count(), 0);
    QVERIFY(storage.symbolList().isEmpty());
}

// Neither an empty array nor a non-array "array" value emits anything while the storage holds no
// symbols.
void TestSymbolDataStorage::emptyListOnEmptyStorage()
{
    SymbolDataStorage storage;
    QSignalSpy listSpy(&storage, &SymbolDataStorage::symbolListChanged);
    QSignalSpy settingSpy(&storage, &SymbolDataStorage::symbolSettingChanged);
    storage.onSymbolList(symbolList(QList<QJsonObject>{}));
    storage.onSymbolList(QJsonObject{{"array", "not an array"}});
    QCOMPARE(listSpy.count(), 0);
    QCOMPARE(settingSpy.count(), 0);
}

// Each step is "+NAME" (show) or "-NAME" (hide), applied to a storage that
// holds kMajors in the order EURUSD, GBPUSD, AUDUSD, USDJPY.
void TestSymbolDataStorage::showAndHide_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<QStringList>("shownSettings");

    // Sorted shown settings when nothing ends up hidden.
    const QStringList all{"AUDUSD", "EURUSD", "GBPUSD", "USDJPY"};
    QTest::newRow("hide a listed symbol")
        << QStringList{"-GBPUSD"} << QStringList{"EURUSD", "AUDUSD", "USDJPY"} << 1
        << QStringList{"AUDUSD", "EURUSD", "USDJPY"};
    QTest::newRow("hide it again emits nothing more")
        << QStringList{"-GBPUSD", "-GBPUSD"} << QStringList{"EURUSD", "AUDUSD", "USDJPY"} << 1
        << QStringList{"AUDUSD", "EURUSD", "USDJPY"};
    QTest::newRow("show a listed symbol does nothing")
        << QStringList{"+EURUSD"} << QStringList{"EURUSD", "GBPUSD", "AUDUSD", "USDJPY"} << 0 << all;
    QTest::newRow("shown again goes to the end")
        << QStringList{"-EURUSD", "+EURUSD"} << QStringList{"GBPUSD", "AUDUSD", "USDJPY", "EURUSD"} << 2
        << all;
    // A symbol without a setting is added to the market watch list but not to the settings, so
    // shownSettings and allSymbols stay as loaded.
    QTest::newRow("unknown symbol is appended anyway")
        << QStringList{"+XAUUSD"} << QStringList{"EURUSD", "GBPUSD", "AUDUSD", "USDJPY", "XAUUSD"} << 1
        << all;
    QTest::newRow("unknown symbol shown twice is listed once")
        << QStringList{"+XAUUSD", "+XAUUSD"} << QStringList{"EURUSD", "GBPUSD", "AUDUSD", "USDJPY", "XAUUSD"}
        << 1 << all;
    QTest::newRow("unknown symbol can be hidden again")
        << QStringList{"+XAUUSD", "-XAUUSD"} << QStringList{"EURUSD", "GBPUSD", "AUDUSD", "USDJPY"} << 2
        << all;
    QTest::newRow("hiding an unlisted unknown symbol does nothing")
        << QStringList{"-XAUUSD"} << QStringList{"EURUSD", "GBPUSD", "AUDUSD", "USDJPY"} << 0 << all;
    QTest::newRow("empty name is never listed")
        << QStringList{"+"} << QStringList{"EURUSD", "GBPUSD", "AUDUSD", "USDJPY"} << 0 << all;
    // Each hide emits once, so four steps give four emissions and an empty list.
    QTest::newRow("hide all") << QStringList{"-EURUSD", "-GBPUSD", "-AUDUSD", "-USDJPY"} << QStringList{} << 4
                              << QStringList{};
}

// Every row starts from the same loaded storage with the spy attached afterwards.
void TestSymbolDataStorage::showAndHide()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, list);
    QFETCH(int, emitted);
    QFETCH(QStringList, shownSettings);
    SymbolDataStorage storage;
    storage.onSymbolList(symbolList(kMajors));
    QSignalSpy listSpy(&storage, &SymbolDataStorage::symbolListChanged);
    for (const QString &step : steps)
        storage.setSymbolShown(step.mid(1), step.startsWith(QLatin1Char('+')));
    QCOMPARE(listSpy.count(), emitted);
    // The last emission must carry the final list; rows that emit nothing check only the stored
    // list.
    if (emitted > 0)
        QCOMPARE(listSpy.last().at(0).toStringList(), list);
    QCOMPARE(storage.symbolList(), list);
    QCOMPARE(storage.shownSymbols(), shownSettings);
    // Showing and hiding never add or remove settings, even for XAUUSD.
    QCOMPARE(storage.allSymbols(), (QStringList{"AUDUSD", "EURUSD", "GBPUSD", "USDJPY"}));
}

void TestSymbolDataStorage::setSymbolsReplacesTheList_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("notify");
    // notify only decides whether symbolListChanged goes out; the stored list is the same either
    // way.
    QTest::newRow("saved order kept, silently")
        << QStringList{"USDJPY", "EURUSD"} << QStringList{"USDJPY", "EURUSD"} << false;
    QTest::newRow("saved order kept, announced")
        << QStringList{"USDJPY", "EURUSD"} << QStringList{"USDJPY", "EURUSD"} << true;
    QTest::newRow("names the settings do not hold are kept")
        << QStringList{"XAUUSD", "EURUSD"} << QStringList{"XAUUSD", "EURUSD"} << true;
    // First occurrences are kept: USDJPY, "", EURUSD, USDJPY becomes USDJPY, EURUSD.
    QTest::newRow("repeated and empty names are dropped")
        << QStringList{"USDJPY", "", "EURUSD", "USDJPY"} << QStringList{"USDJPY", "EURUSD"} << true;
    QTest::newRow("empty list") << QStringList{} << QStringList{} << true;
}

// setSymbols replaces the loaded order wholesale with the given names.
void TestSymbolDataStorage::setSymbolsReplacesTheList()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, list);
    QFETCH(bool, notify);
    SymbolDataStorage storage;
    storage.onSymbolList(symbolList(kMajors));
    QSignalSpy listSpy(&storage, &SymbolDataStorage::symbolListChanged);
    storage.setSymbols(given, notify);
    QCOMPARE(storage.symbolList(), list);
    QCOMPARE(listSpy.count(), notify ? 1 : 0);
    if (notify)
        QCOMPARE(listSpy.at(0).at(0).toStringList(), list);
    // The settings' flags are not touched.
    QCOMPARE(storage.shownSymbols(), storage.allSymbols());
}

// Hidden AUDUSD and XAUUSD drop out of shownSymbols(), which is sorted whatever the load order;
// allSymbols() still lists all five.
void TestSymbolDataStorage::shownSymbolsAreSortedSettings()
{
    SymbolDataStorage storage;
    storage.onSymbolList(symbolList(QStringList{"USDJPY", "GBPUSD", "AUDUSD", "EURUSD", "XAUUSD"}));
    storage.setSymbolShown(QStringLiteral("AUDUSD"), false);
    storage.setSymbolShown(QStringLiteral("XAUUSD"), false);
    QCOMPARE(storage.shownSymbols(), (QStringList{"EURUSD", "GBPUSD", "USDJPY"}));
    QCOMPARE(storage.allSymbols(), (QStringList{"AUDUSD", "EURUSD", "GBPUSD", "USDJPY", "XAUUSD"}));
}

// The first batch holds three ticks, one of them with an empty symbol, so two emissions come from
// it and one from the second batch.
void TestSymbolDataStorage::ticksAreStoredAndForwarded()
{
    SymbolDataStorage storage;
    QSignalSpy tickSpy(&storage, &SymbolDataStorage::tickChanged);

    TickData full = makeTick(QStringLiteral("EURUSD"), 1.1);
    full.volume = 2.5;
    full.server_time = 1700000005;
    full.bid_high = 1.2;
    storage.onUpdatedTicks({makeTick(QStringLiteral("EURUSD"), 1.0), makeTick(QString(), 9.0),
                            makeTick(QStringLiteral("XAUUSD"), 2000.0)});
    storage.onUpdatedTicks({full});

    // In list order, empty symbols skipped, no change test (symbols without a
    // setting are stored too).
    QCOMPARE(tickSpy.count(), 3);
    QCOMPARE(tickSpy.at(0).at(0).value<TickData>().bid, 1.0);
    QCOMPARE(tickSpy.at(1).at(0).value<TickData>().symbol, QStringLiteral("XAUUSD"));
    QCOMPARE(tickSpy.at(2).at(0).value<TickData>().bid, 1.1);

    // The stored tick is the latest one as a whole, including volume, server_time and bid_high.
    const TickData stored = storage.tick(QStringLiteral("EURUSD"));
    QCOMPARE(stored.bid, 1.1);
    QCOMPARE(stored.volume, 2.5);
    QCOMPARE(stored.server_time, qint64(1700000005));
    QCOMPARE(stored.bid_high, 1.2);
    QCOMPARE(storage.tick(QStringLiteral("XAUUSD")).bid, 2000.0);
    // Looking up an empty name returns a default tick.
    QVERIFY(storage.tick(QString()).symbol.isEmpty());

    // The same tick again still goes out.
    storage.onUpdatedTicks({full});
    QCOMPARE(tickSpy.count(), 4);
}

// EURUSD has a setting but no tick yet, so its tick lookup returns a default TickData with zero
// prices.
void TestSymbolDataStorage::unknownSymbolLookups()
{
    SymbolDataStorage storage;
    storage.onSymbolList(symbolList(kMajors));
    const TickData tick = storage.tick(QStringLiteral("EURUSD"));
    QVERIFY(tick.symbol.isEmpty());
    QCOMPARE(tick.bid, 0.0);
    QCOMPARE(tick.ask, 0.0);

    // An unknown name returns a default SymbolSetting. Its max_vol default is 100000, unlike the
    // 1000000 that symbolJson sends.
    const SymbolSetting setting = storage.setting(QStringLiteral("NOSUCH"));
    QVERIFY(setting.symbol.isEmpty());
    QCOMPARE(setting.min_vol, qint64(100));
    QCOMPARE(setting.max_vol, qint64(100000));
    QCOMPARE(setting.step_vol, qint64(100));
    QCOMPARE(setting.c_size, 100000.0);
    QCOMPARE(setting.digits, 0);
    QCOMPARE(storage.digits(QStringLiteral("NOSUCH")), 0);
    QCOMPARE(storage.digits(QStringLiteral("EURUSD")), 5);
    // Lookups do not add symbols.
    QCOMPARE(storage.allSymbols().size(), kMajors.size());
}

// Loads both a list and a tick so clear() has settings, order and ticks to empty.
void TestSymbolDataStorage::clearEmptiesEverything()
{
    SymbolDataStorage storage;
    storage.onSymbolList(symbolList(kMajors));
    storage.onUpdatedTicks({makeTick(QStringLiteral("EURUSD"), 1.1)});
    QSignalSpy listSpy(&storage, &SymbolDataStorage::symbolListChanged);
    QSignalSpy settingSpy(&storage, &SymbolDataStorage::symbolSettingChanged);
    QSignalSpy tickSpy(&storage, &SymbolDataStorage::tickChanged);

    // clear() is silent: no list, setting or tick signal.
    storage.clear();
    QCOMPARE(listSpy.count() + settingSpy.count() + tickSpy.count(), 0);
    QVERIFY(storage.symbolList().isEmpty());
    QVERIFY(storage.allSymbols().isEmpty());
    QVERIFY(storage.tick(QStringLiteral("EURUSD")).symbol.isEmpty());

    // The first list after a clear always counts, even if it is the old one.
    storage.onSymbolList(symbolList(kMajors));
    QCOMPARE(listSpy.count(), 1);
    QCOMPARE(settingSpy.count(), 1);
}

// The storage needs no widgets, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestSymbolDataStorage)
#include "TestSymbolDataStorage.moc"
