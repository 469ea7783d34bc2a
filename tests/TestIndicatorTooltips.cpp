// The value tooltips' texts, the point a pointer position picks, and which
// line each tooltip name reads.
#include "chart/indicators/IndicatorTooltips.h"
#include "chart/indicators/Indicators.h"

#include <QLocale>
#include <QtTest>

#include <limits>

class TestIndicatorTooltips : public QObject
{
    Q_OBJECT

private slots:
    // The German default locale writes one and a half as 1,5, so a tooltip that shows 1.5 was
    // formatted without the locale, for every test in this class.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German)); }
    void text_data();
    void text();
    void nearestPoint_data();
    void nearestPoint();
    void namesReadTheirLines();
};

void TestIndicatorTooltips::text_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Six significant digits in the manner of %g: 56.123456 rounds to 56.1235, 50 drops its
    // trailing zeros, 1234567 switches to exponent form, and the small value keeps six digits
    // after its leading zeros.
    QTest::newRow("six significant digits") << 56.123456 << QStringLiteral("RSI\nValue: 56.1235");
    QTest::newRow("no trailing zeros") << 50.0 << QStringLiteral("RSI\nValue: 50");
    QTest::newRow("large") << 1234567.0 << QStringLiteral("RSI\nValue: 1.23457e+06");
    QTest::newRow("small") << -0.000123456789 << QStringLiteral("RSI\nValue: -0.000123457");
}

// A point, never the locale's decimal comma.
void TestIndicatorTooltips::text()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(IndicatorTooltips::text(QStringLiteral("RSI"), value), expected);
}

void TestIndicatorTooltips::nearestPoint_data()
{
    QTest::addColumn<QVector<double>>("keys");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("expected");
    const QVector<double> keys{14, 15, 16, 18};
    // Keys 14, 15, 16, 18. x = 15.6 lies 0.4 from 16 and 0.6 from 15, so index 2. x = 17 lies
    // halfway between 16 and 18 and takes the earlier one, index 2. Outside the keys the end
    // points are taken, an empty list gives -1, and NaN gives 0.
    QTest::newRow("on a key") << keys << 15.0 << 1;
    QTest::newRow("nearer the next") << keys << 15.6 << 2;
    QTest::newRow("halfway: the first") << keys << 17.0 << 2;
    QTest::newRow("before the first") << keys << -30.0 << 0;
    QTest::newRow("after the last") << keys << 250.0 << 3;
    QTest::newRow("no points") << QVector<double>() << 3.0 << -1;
    QTest::newRow("NaN") << keys << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestIndicatorTooltips::nearestPoint()
{
    QFETCH(QVector<double>, keys);
    QFETCH(double, x);
    QFETCH(int, expected);
    QCOMPARE(IndicatorTooltips::nearestPoint(keys, x), expected);
}

// "Bollinger" reads the lower band and "ADX" the adx line; every name reads an
// existing line of its indicator.
void TestIndicatorTooltips::namesReadTheirLines()
{
    IndicatorBars empty;
    const auto &order = IndicatorTooltips::order();
    QCOMPARE(order.size(), 24);
    QCOMPARE(order.first().name, QStringLiteral("Bears Power"));
    QCOMPARE(order.last().name, QStringLiteral("RVI Line 2"));
    for (const IndicatorTooltipLine &line : order) {
        const IndicatorInfo &info = IndicatorCatalog::info(line.id);
        // The failure message is the tooltip name, so a name whose line index lies past its
        // indicator's lines is reported by name.
        QVERIFY2(line.line < info.lines.size(), qPrintable(line.name));
        // A line without points gives no text.
        QVERIFY(IndicatorTooltips::textAt(line, Indicators::compute(line.id, empty), 3).isEmpty());
    }

    QVector<double> flat(40, 1.5);
    QVector<double> keys;
    for (int i = 0; i < 40; ++i)
        keys.append(i);
    // Forty bars at 1.5 with keys 0..39, enough for every indicator to have points, all of them
    // flat.
    const IndicatorBars bars = IndicatorBars::of(keys, flat, flat, flat, flat);
    auto named = [&](const QString &name) {
        for (const IndicatorTooltipLine &line : order) {
            if (line.name == name)
                return line;
        }
        // A name not in the list gives a default-constructed line, so a misspelt name fails the
        // comparisons below rather than the loop.
        return IndicatorTooltipLine{};
    };
    // Bollinger over flat closes: every band at 1.5; the bl line is index 2.
    const IndicatorTooltipLine bollinger = named(QStringLiteral("Bollinger"));
    QCOMPARE(bollinger.line, 2);
    // x = 7.2 picks the point at key 7, where the lower band is 1.5.
    QCOMPARE(IndicatorTooltips::textAt(bollinger, Indicators::compute(IndicatorId::Bollinger, bars), 7.2),
             QStringLiteral("Bollinger\nValue: 1.5"));
    QCOMPARE(named(QStringLiteral("ADX")).line, 0);
    // x = 2 lies before RSI's first point at key 14, so that point is taken; flat closes give RSI
    // its no-movement value of 50.
    QCOMPARE(IndicatorTooltips::textAt(named(QStringLiteral("RSI")),
                                       Indicators::compute(IndicatorId::Rsi, bars), 2),
             QStringLiteral("RSI\nValue: 50"));
}

QTEST_GUILESS_MAIN(TestIndicatorTooltips)
#include "TestIndicatorTooltips.moc"
