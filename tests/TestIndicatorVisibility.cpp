// Which panes and overlay lines a chart shows: the menu's switching rules and
// the memory per symbol in the real settings store, in a throw-away home folder.
#include "chart/indicators/IndicatorVisibility.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(IndicatorId)

namespace {
// Opens the store under the same names IndicatorVisibility saves to, as writesEveryKey confirms by
// reading its keys back; each call gives a new object, and values set through it are written when
// it is destroyed.
QSettings store()
{
    return QSettings(QStringLiteral("Client"), QStringLiteral("Zelvant"));
}

// Builds a full key: symbol EURUSD and name Adx give Indicator/EURUSD/Adx.
QString key(const QString &symbol, const char *name)
{
    return QStringLiteral("Indicator/%1/%2").arg(symbol, QLatin1String(name));
}
} // namespace

class TestIndicatorVisibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsWithNothingShown();
    void toggleSwitchesEachLine();
    void toggleShowsBothRviLines();
    void roundTrip();
    void writesEveryKey();
    void restoreReadsMissingKeysAsHidden();
    void panesStackInReadOrder();
    void rviLineKeysAreNotRead();

private:
    // The temporary home folder that HOME and the config folder point into for the whole run; it
    // is removed together with the test object.
    QTemporaryDir m_home;
};

void TestIndicatorVisibility::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Before the first QSettings: the store's folder is fixed from then on.
    qputenv("HOME", m_home.path().toLocal8Bit());
    // Both variables are set because either one can decide where the settings file lives on Unix
    // systems.
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toLocal8Bit());
    // Test mode keeps QStandardPaths away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    // Stops the run before any test touches the store if the settings file still resolves outside
    // the temporary home.
    QVERIFY2(store().fileName().startsWith(m_home.path()), qPrintable(store().fileName()));
}

void TestIndicatorVisibility::init()
{
    // Empties the store before each test and writes that empty state out, so no test sees keys
    // another one left behind.
    QSettings settings = store();
    settings.clear();
    settings.sync();
}

void TestIndicatorVisibility::startsWithNothingShown()
{
    const IndicatorVisibility visibility;
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        QVERIFY(!visibility.isPaneShown(info.id));
        QVERIFY(!visibility.isEnabled(info.id));
        QVERIFY(!visibility.isChecked(info.id));
        // Pane lines start shown inside their hidden panes; overlay lines start hidden.
        for (int k = 0; k < info.lines.size(); ++k)
            QCOMPARE(visibility.isLineShown(info.id, k), info.ownPane);
    }
}

void TestIndicatorVisibility::toggleSwitchesEachLine()
{
    IndicatorVisibility visibility;
    // Only "tl" shown: a menu choice hides it and shows the other two.
    visibility.setLineShown(IndicatorId::Bollinger, 1, true);
    QVERIFY(visibility.isChecked(IndicatorId::Bollinger));
    QVERIFY(!visibility.isEnabled(IndicatorId::Bollinger)); // computed only with "ml" shown
    visibility.toggle(IndicatorId::Bollinger);
    QVERIFY(visibility.isLineShown(IndicatorId::Bollinger, 0));
    QVERIFY(!visibility.isLineShown(IndicatorId::Bollinger, 1));
    QVERIFY(visibility.isLineShown(IndicatorId::Bollinger, 2));
    QVERIFY(visibility.isEnabled(IndicatorId::Bollinger));

    visibility.setLineShown(IndicatorId::Alligator, 2, true);
    QVERIFY(visibility.isEnabled(IndicatorId::Alligator)); // any line enables the others
    visibility.toggle(IndicatorId::Alligator);
    QVERIFY(visibility.isLineShown(IndicatorId::Alligator, 0) &&
            visibility.isLineShown(IndicatorId::Alligator, 1));
    QVERIFY(!visibility.isLineShown(IndicatorId::Alligator, 2));

    // An indicator with its own pane toggles the pane itself. The first call shows and enables
    // ADX; the second hides it and unchecks it.
    visibility.toggle(IndicatorId::Adx);
    QVERIFY(visibility.isPaneShown(IndicatorId::Adx) && visibility.isEnabled(IndicatorId::Adx));
    visibility.toggle(IndicatorId::Adx);
    QVERIFY(!visibility.isPaneShown(IndicatorId::Adx) && !visibility.isChecked(IndicatorId::Adx));
}

void TestIndicatorVisibility::toggleShowsBothRviLines()
{
    IndicatorVisibility visibility;
    // Both RVI lines are hidden before the pane is ever shown. Toggling the pane must still bring
    // both lines back.
    visibility.setLineShown(IndicatorId::RelativeVigorIndex, 0, false);
    visibility.setLineShown(IndicatorId::RelativeVigorIndex, 1, false);
    visibility.toggle(IndicatorId::RelativeVigorIndex);
    QVERIFY(visibility.isPaneShown(IndicatorId::RelativeVigorIndex));
    QVERIFY(visibility.isLineShown(IndicatorId::RelativeVigorIndex, 0));
    QVERIFY(visibility.isLineShown(IndicatorId::RelativeVigorIndex, 1));
}

// What one chart saves, a chart of the same symbol built later shows; charts of
// another symbol do not.
void TestIndicatorVisibility::roundTrip()
{
    IndicatorVisibility saved;
    saved.toggle(IndicatorId::Macd);
    saved.toggle(IndicatorId::Rsi);
    saved.toggle(IndicatorId::BearsPower);
    saved.toggle(IndicatorId::Envelopes);
    saved.setLineShown(IndicatorId::Bollinger, 1, true);
    saved.setLineShown(IndicatorId::Alligator, 0, true);
    // Saved under EURUSD only. The restore below must reproduce every pane and line state, whether
    // it was set by toggle or by setLineShown.
    saved.save(QStringLiteral("EURUSD"));

    IndicatorVisibility restored;
    restored.restore(QStringLiteral("EURUSD"));
    for (const IndicatorInfo &info : IndicatorCatalog::all()) {
        QCOMPARE(restored.isPaneShown(info.id), saved.isPaneShown(info.id));
        for (int k = 0; k < info.lines.size(); ++k)
            QCOMPARE(restored.isLineShown(info.id, k), saved.isLineShown(info.id, k));
    }

    IndicatorVisibility other;
    // restore returns the panes it showed. Nothing saved for GBPUSD gives an empty list and leaves
    // the defaults in place.
    QVERIFY(other.restore(QStringLiteral("GBPUSD")).isEmpty());
    QVERIFY(!other.isPaneShown(IndicatorId::Macd));
    QVERIFY(!other.isLineShown(IndicatorId::Envelopes, 0));
}

void TestIndicatorVisibility::writesEveryKey()
{
    IndicatorVisibility visibility;
    visibility.toggle(IndicatorId::MoneyFlowIndex);
    visibility.toggle(IndicatorId::ParabolicSar);
    visibility.save(QStringLiteral("XAUUSD"));

    QSettings settings = store();
    settings.beginGroup(QStringLiteral("Indicator/XAUUSD"));
    QStringList keys = settings.childKeys();
    keys.sort();
    // The keys on disk must be exactly the names in saveOrder, no more and no fewer, 28 in all.
    QStringList expected = IndicatorVisibility::saveOrder();
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(keys.size(), 28);
    settings.endGroup();
    QCOMPARE(settings.value(key(QStringLiteral("XAUUSD"), "MoneyFlowIndex")).toBool(), true);
    // The key is spelled ParabolicSAR, unlike the IndicatorId ParabolicSar, so the stored names
    // are a list of their own and not the enum's spelling.
    QCOMPARE(settings.value(key(QStringLiteral("XAUUSD"), "ParabolicSAR")).toBool(), true);
    // An indicator that was never toggled is still written, as false.
    QCOMPARE(settings.value(key(QStringLiteral("XAUUSD"), "Adx")).toBool(), false);
    // The RVI's lines start shown, and are written so even with its pane hidden.
    QCOMPARE(settings.value(key(QStringLiteral("XAUUSD"), "RelativeVigorIndex1")).toBool(), true);
    QCOMPARE(settings.value(key(QStringLiteral("XAUUSD"), "RelativeVigorIndex")).toBool(), false);
}

// A key that is not there reads as false, also over a state that was shown.
void TestIndicatorVisibility::restoreReadsMissingKeysAsHidden()
{
    {
        // The store gets its own scope so the QSettings object is destroyed, and its value
        // written, before IndicatorVisibility reads it; the later tests follow the same pattern.
        QSettings settings = store();
        settings.setValue(key(QStringLiteral("EURUSD"), "CommodityChannelIndex"), true);
    }
    IndicatorVisibility visibility;
    visibility.toggle(IndicatorId::Adx);
    visibility.toggle(IndicatorId::MovingAverage);
    // Only CCI has a key, so only CCI comes back in the list. ADX and the moving average, both
    // shown before the restore, now read as hidden.
    QCOMPARE(visibility.restore(QStringLiteral("EURUSD")),
             QVector<IndicatorId>{IndicatorId::CommodityChannelIndex});
    QVERIFY(!visibility.isPaneShown(IndicatorId::Adx));
    QVERIFY(!visibility.isLineShown(IndicatorId::MovingAverage, 0));
    QVERIFY(visibility.isPaneShown(IndicatorId::CommodityChannelIndex));
}

// Panes restored together stack in the order the keys are read: Bulls Power
// before Bears Power, the RVI last.
void TestIndicatorVisibility::panesStackInReadOrder()
{
    {
        QSettings settings = store();
        // Written in an order unlike the expected one, so the result reflects the order of
        // reading, not the order of writing.
        for (const char *name : {"RelativeVigorIndex", "BearsPower", "BullsPower", "Adx", "OnBalanceVolume"})
            settings.setValue(key(QStringLiteral("EURUSD"), name), true);
    }
    IndicatorVisibility visibility;
    const QVector<IndicatorId> expected{IndicatorId::Adx, IndicatorId::OnBalanceVolume,
                                        IndicatorId::BullsPower, IndicatorId::BearsPower,
                                        IndicatorId::RelativeVigorIndex};
    QCOMPARE(visibility.restore(QStringLiteral("EURUSD")), expected);
}

void TestIndicatorVisibility::rviLineKeysAreNotRead()
{
    {
        QSettings settings = store();
        // The RVI's line keys say hidden, yet both lines come back shown, because the RVI's
        // restored state depends only on its pane key.
        settings.setValue(key(QStringLiteral("EURUSD"), "RelativeVigorIndex"), true);
        settings.setValue(key(QStringLiteral("EURUSD"), "RelativeVigorIndex1"), false);
        settings.setValue(key(QStringLiteral("EURUSD"), "RelativeVigorIndex2"), false);
    }
    IndicatorVisibility visibility;
    visibility.restore(QStringLiteral("EURUSD"));
    QVERIFY(visibility.isPaneShown(IndicatorId::RelativeVigorIndex));
    QVERIFY(visibility.isLineShown(IndicatorId::RelativeVigorIndex, 0));
    QVERIFY(visibility.isLineShown(IndicatorId::RelativeVigorIndex, 1));
}

QTEST_GUILESS_MAIN(TestIndicatorVisibility)
#include "TestIndicatorVisibility.moc"
