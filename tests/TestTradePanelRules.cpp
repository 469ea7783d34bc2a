// The trade panel's rules with no table behind them: the summary line, the net
// positions, what trade results mean, and the requests the panel sends.
#include "app/NetVolumeLabels.h"
#include "app/TradePanel.h"

#include <QJsonObject>
#include <QtTest>

#include <limits>
#include <qcustomplot.h>

namespace {

// Builds an EURUSD position; digits sets how many decimals its prices are printed with (5 unless
// given).
Position position(const QString &type, double volume, double price, double profit = 0.0, int digits = 5)
{
    Position p;
    p.symbol = QStringLiteral("EURUSD");
    p.type = type;
    p.volume = volume;
    p.price = price;
    p.profit = profit;
    p.digits = digits;
    return p;
}

} // namespace

// Calls TradePanel's static helpers and NetVolumeLabels directly, with no window or server behind
// them.
class TestTradePanelRules : public QObject
{
    Q_OBJECT
private slots:
    // The C locale gives the point as decimal separator in every expected string.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void summary_data();
    void summary();
    void netRow_data();
    void netRow();
    void netVolumeLabel_data();
    void netVolumeLabel();
    void resultSounds_data();
    void resultSounds();
    void closeRequests_data();
    void closeRequests();
    void closeAllRequest();
    void cellColours_data();
    void cellColours();
    void cellTexts();
    void netVolumeLabelsOnCharts();
};

void TestTradePanelRules::summary_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("credit");
    QTest::addColumn<double>("margin");
    QTest::addColumn<double>("netProfit");
    QTest::addColumn<double>("swapTotal");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("text");

    // Equity = balance + credit + net profit + swap, free margin = balance + credit + net profit −
    // used margin; an empty currency prints as USD.
    QTest::newRow("no credit part at credit 0")
        << 1000.0 << 0.0 << 100.0 << 25.5 << 0.0 << ""
        << " Balance: 1000.00 USD, Net profit: 25.50, Equity: 1025.50 USD, Used margin: 100.00, "
           "Free margin: 925.50";
    // The Credit part appears only when credit is non-zero, between Equity and Used margin.
    QTest::newRow("credit 50 between equity and used margin")
        << 1000.0 << 50.0 << 100.0 << 0.0 << 0.0 << ""
        << " Balance: 1000.00 USD, Net profit: 0.00, Equity: 1050.00 USD, Credit: 50.00, Used margin: "
           "100.00, "
           "Free margin: 950.00";
    // Free margin 1000 − 1200 − 100 = −300 is negative, so the whole line is wrapped in a red font
    // tag with "(soft margin call)" added.
    QTest::newRow("free margin -300.00 in red")
        << 1000.0 << 0.0 << 100.0 << -1200.0 << 0.0 << ""
        << "<font color='red'> Balance: 1000.00 USD, Net profit: -1200.00, Equity: -200.00 USD, "
           "Used margin: 100.00, Free margin: -300.00 (soft margin call)</font>";
    // The −5 swap brings equity to 995, while free margin stays 1000 − 0.
    QTest::newRow("equity counts the swap, free margin does not")
        << 1000.0 << 0.0 << 0.0 << 0.0 << -5.0 << ""
        << " Balance: 1000.00 USD, Net profit: 0.00, Equity: 995.00 USD, Used margin: 0.00, Free margin: "
           "1000.00";
    // Only a negative free margin counts as a margin call; exactly zero stays plain.
    QTest::newRow("free margin exactly 0 is no margin call")
        << 100.0 << 0.0 << 100.0 << 0.0 << 0.0 << ""
        << " Balance: 100.00 USD, Net profit: 0.00, Equity: 100.00 USD, Used margin: 100.00, Free margin: "
           "0.00";
    // 999999999999 still prints in fixed form, while 1e12 and above switch to exponent form with
    // two decimals.
    QTest::newRow("amounts from 1e12 in exponent form")
        << 1e308 << 0.0 << 999999999999.0 << -1e12 << 0.0 << ""
        << " Balance: 1.00e+308 USD, Net profit: -1.00e+12, Equity: 1.00e+308 USD, Used margin: "
           "999999999999.00, Free margin: 1.00e+308";
    QTest::newRow("the account's currency")
        << 1000.0 << 0.0 << 0.0 << 0.0 << 0.0 << "EUR"
        << " Balance: 1000.00 EUR, Net profit: 0.00, Equity: 1000.00 EUR, Used margin: 0.00, Free margin: "
           "1000.00";
    // −0.001 rounds to zero, and the minus sign is dropped with it.
    QTest::newRow("a tiny loss reads 0.00, not -0.00")
        << 10.0 << 0.0 << 0.0 << -0.001 << 0.0 << ""
        << " Balance: 10.00 USD, Net profit: 0.00, Equity: 10.00 USD, Used margin: 0.00, Free margin: 10.00";
}

void TestTradePanelRules::summary()
{
    QFETCH(double, balance);
    QFETCH(double, credit);
    QFETCH(double, margin);
    QFETCH(double, netProfit);
    QFETCH(double, swapTotal);
    QFETCH(QString, currency);
    QFETCH(QString, text);
    // The whole line is compared exactly, including its leading space.
    QCOMPARE(TradePanel::summaryText(balance, credit, margin, netProfit, swapTotal, currency), text);
}

void TestTradePanelRules::netRow_data()
{
    QTest::addColumn<QList<Position>>("positions");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("buyVolume");
    QTest::addColumn<QString>("buyPrice");
    QTest::addColumn<QString>("sellVolume");
    QTest::addColumn<QString>("sellPrice");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("profit");

    // Buy price is weighted by volume: (1.0 × 1.1 + 3.0 × 1.2) / 4.0 = 1.1750, printed with the
    // positions' 4 digits; profit is 10 − 4 = 6.
    QTest::newRow("two buys average 1.1750 by volume")
        << QList<Position>{position("buy", 1.0, 1.1, 10.0, 4), position("buy", 3.0, 1.2, -4.0, 4)} << 2
        << "4.00"
        << "1.1750"
        << "0.00"
        << "0.0000"
        << "4.00"
        << "6.00";
    // Sell price (0.2 × 1.3 + 0.6 × 1.5) / 0.8 = 1.45000; net 0.50 − 0.80 = −0.30.
    QTest::newRow("both sides") << QList<Position>{position("buy", 0.5, 1.1), position("sell", 0.2, 1.3),
                                                   position("sell", 0.6, 1.5)}
                                << 3 << "0.50"
                                << "1.10000"
                                << "0.80"
                                << "1.45000"
                                << "-0.30"
                                << "0.00";
    // The comparison is case-sensitive, so "Sell" and an empty type both count as buys, giving the
    // mean (1.0 + 2.0) / 2 = 1.5.
    QTest::newRow("any type but exactly sell counts as a buy")
        << QList<Position>{position("Sell", 1.0, 1.0), position("", 1.0, 2.0)} << 2 << "2.00"
        << "1.50000"
        << "0.00"
        << "0.00000"
        << "2.00"
        << "0.00";
    // With a total volume of zero, the average falls back to the plain mean (1.0 + 2.0) / 2.
    QTest::newRow("zero volumes take the plain mean")
        << QList<Position>{position("sell", 0.0, 1.0), position("sell", 0.0, 2.0)} << 2 << "0.00"
        << "0.00000"
        << "0.00"
        << "1.50000"
        << "0.00"
        << "0.00";
}

void TestTradePanelRules::netRow()
{
    QFETCH(QList<Position>, positions);
    const TradePanel::NetRow row = TradePanel::netRowFor(positions);
    QTEST(row.positions, "count");
    QTEST(TradePanel::amountText(row.buyVolume), "buyVolume");
    QTEST(TradePanel::priceText(row.buyPrice, row.digits), "buyPrice");
    QTEST(TradePanel::amountText(row.sellVolume), "sellVolume");
    QTEST(TradePanel::priceText(row.sellPrice, row.digits), "sellPrice");
    // Net volume is worked out here from the row's two sides; the row carries no net field of its
    // own.
    QTEST(TradePanel::amountText(row.buyVolume - row.sellVolume), "net");
    QTEST(TradePanel::amountText(row.profit), "profit");
}

void TestTradePanelRules::netVolumeLabel_data()
{
    QTest::addColumn<QList<Position>>("positions");
    QTest::addColumn<QString>("text");
    QTest::newRow("buys") << QList<Position>{position("buy", 1.0, 1.1), position("buy", 3.0, 1.2)}
                          << "Net Volume: 4.00";
    // 0.10 − 0.35 = −0.25.
    QTest::newRow("more sold") << QList<Position>{position("buy", 0.1, 1.1), position("sell", 0.35, 1.2)}
                               << "Net Volume: -0.25";
    // A net volume of zero, or no positions at all, gives an empty text, which means no label.
    QTest::newRow("hedged: no label")
        << QList<Position>{position("buy", 0.3, 1.1), position("sell", 0.3, 1.2)} << "";
    QTest::newRow("no positions: no label") << QList<Position>() << "";
}

void TestTradePanelRules::netVolumeLabel()
{
    QFETCH(QList<Position>, positions);
    QTEST(TradePanel::netVolumeText(positions), "text");
}

void TestTradePanelRules::resultSounds_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("sound");
    QTest::newRow("done") << 10009 << "" << int(TradePanel::TradeSound);
    QTest::newRow("refused: sides limited, no sound") << 10017 << "" << int(TradePanel::NoSound);
    QTest::newRow("sell disabled, no sound")
        << 10042 << "Sell orders disabled by group settings" << int(TradePanel::NoSound);
    // A close-only reason silences the sound even when the status is 10009.
    QTest::newRow("done but close-only")
        << 10009 << "Close-only mode by group settings" << int(TradePanel::NoSound);
    // Each status listed here as a success plays the trade sound.
    QTest::newRow("a placed pending order (10008) is a success") << 10008 << "" << int(TradePanel::TradeSound);
    QTest::newRow("10003 is a success") << 10003 << "" << int(TradePanel::TradeSound);
    QTest::newRow("no money") << 10019 << "" << int(TradePanel::ErrorSound);
}

void TestTradePanelRules::resultSounds()
{
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTEST(int(TradePanel::soundFor(
              QJsonObject{{"status", status}, {"fail_reason", reason}, {"symbol", "EURUSD"}})),
          "sound");
}

void TestTradePanelRules::closeRequests_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("requestType");
    QTest::newRow("position closes with type 4") << 1 << 4;
    QTest::newRow("order is deleted with type 3") << 2 << 3;
    QTest::newRow("anything else sends nothing") << 3 << -1;
    QTest::newRow("zero sends nothing") << 0 << -1;
}

void TestTradePanelRules::closeRequests()
{
    QFETCH(int, type);
    QFETCH(int, requestType);
    // 123456 is an arbitrary ticket that must be echoed back as order_id.
    const QJsonObject request = TradePanel::closeRequest(123456, type);
    if (requestType < 0) {
        // Any type other than 1 or 2 gives an empty object, meaning nothing is sent.
        QVERIFY(request.isEmpty());
        return;
    }
    // The request has exactly these three keys, nothing more.
    QCOMPARE(request, (QJsonObject{{"req_code", 4}, {"type", requestType}, {"order_id", 123456}}));
}

void TestTradePanelRules::closeAllRequest()
{
    // Type 9, with the second argument passed through as sub_type.
    QCOMPARE(TradePanel::closeAllRequest(50001, 1),
             (QJsonObject{{"req_code", 4}, {"login", 50001}, {"type", 9}, {"sub_type", 1}}));
    // Accounts past the 32-bit range keep their number.
    QCOMPARE(TradePanel::closeAllRequest(8000000000LL, 0).value("login").toDouble(), 8e9);
}

void TestTradePanelRules::cellColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("profit");
    QTest::addColumn<QColor>("type");
    // Profit colour goes by the sign of the text: red below zero, blue above, black for zero and
    // for text that is not a number.
    QTest::newRow("loss") << "-5.00" << QColor("#ff0000") << QColor(Qt::black);
    QTest::newRow("gain") << "12.30" << QColor("#0000ff") << QColor(Qt::black);
    QTest::newRow("zero") << "0.00" << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("empty") << "" << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("nan") << "nan" << QColor(Qt::black) << QColor(Qt::black);
    // Type colour matches "buy" and "sell" ignoring case, so "SELL" is red, while "buy limit" is
    // neither and stays black.
    QTest::newRow("buy") << "buy" << QColor(Qt::black) << QColor("#0000ff");
    QTest::newRow("SELL") << "SELL" << QColor(Qt::black) << QColor("#ff0000");
    QTest::newRow("buy limit") << "buy limit" << QColor(Qt::black) << QColor(Qt::black);
}

void TestTradePanelRules::cellColours()
{
    QFETCH(QString, text);
    QTEST(TradePanel::profitColour(text), "profit");
    QTEST(TradePanel::typeColour(text), "type");
}

void TestTradePanelRules::cellTexts()
{
    // Zero or negative digits print no decimals.
    QCOMPARE(TradePanel::priceText(1.1, 0), QStringLiteral("1"));
    QCOMPARE(TradePanel::priceText(1.1, -3), QStringLiteral("1"));
    // Digits are capped at 15: "1." plus 15 decimals makes 17 characters.
    QCOMPARE(TradePanel::priceText(1.1, 99).size(), 17); // "1." and 15 decimals
    QCOMPARE(TradePanel::priceText(std::numeric_limits<double>::quiet_NaN(), 5), QStringLiteral("nan"));
    // A zero price counts as no price and prints as an empty string.
    QCOMPARE(TradePanel::optionalPriceText(0.0, 5), QString());
    QCOMPARE(TradePanel::optionalPriceText(1.2345, 4), QStringLiteral("1.2345"));
    QCOMPARE(TradePanel::amountText(-0.004), QStringLiteral("0.00"));
    // −0.005 rounds away from zero to −0.01, while −0.004 rounds to 0.00 and drops its sign.
    QCOMPARE(TradePanel::amountText(-0.005), QStringLiteral("-0.01"));
    QCOMPARE(TradePanel::amountText(-1e300), QStringLiteral("-1.00e+300"));
    // In exponent form a price keeps its own digits as decimals, here 5.
    QCOMPARE(TradePanel::priceText(1e308, 5), QStringLiteral("1.00000e+308"));
    QCOMPARE(TradePanel::priceText(999999999999.5, 1), QStringLiteral("999999999999.5"));
}

void TestTradePanelRules::netVolumeLabelsOnCharts()
{
    // Two plots are needed to show that each chart of a symbol gets its own label.
    QCustomPlot first, second;
    // The charts' time and price labels are larger than a fresh plot's.
    const QFont chartLabels(QStringLiteral("DejaVu Sans"), 11);
    first.xAxis->setTickLabelFont(chartLabels);
    NetVolumeLabels labels;
    labels.show("EURUSD", &first, "Net Volume: 4.00");
    QCPItemText *label = labels.label("EURUSD", &first);
    QVERIFY(label);
    QCOMPARE(first.itemCount(), 1);
    QCOMPARE(label->text(), QStringLiteral("Net Volume: 4.00"));
    QCOMPARE(label->position->type(), QCPItemPosition::ptAbsolute);
    QCOMPARE(label->position->coords(), QPointF(100, 25));
    // The label takes the x-axis tick label font set above, not a default font.
    QCOMPARE(label->font(), chartLabels);
    QCOMPARE(label->color(), QColor("#ffff00"));
    QCOMPARE(label->pen().color(), QColor("#ffff00"));
    // Yellow text and border over black with alpha 150.
    QCOMPARE(label->brush().color(), QColor(0, 0, 0, 150));

    // A new text replaces the label; another chart of the symbol gets its own.
    labels.show("EURUSD", &first, "Net Volume: 5.00");
    labels.show("EURUSD", &second, "Net Volume: 5.00");
    QCOMPARE(first.itemCount(), 1);
    QCOMPARE(second.itemCount(), 1);
    QCOMPARE(labels.label("EURUSD", &first)->text(), QStringLiteral("Net Volume: 5.00"));
    // One entry per symbol and chart pair: EURUSD on first and EURUSD on second.
    QCOMPARE(labels.count(), 2);

    // No net volume, no label; the other chart keeps its own until told.
    labels.show("EURUSD", &first, QString());
    // Empty text removes the label from that chart only.
    QCOMPARE(first.itemCount(), 0);
    QVERIFY(!labels.label("EURUSD", &first));
    QCOMPARE(second.itemCount(), 1);

    // A label the chart dropped itself is reported and forgotten.
    second.clearItems();
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("Chart item not in list for symbol: EURUSD label:"));
    // The stale entry is reported and dropped, and a fresh label is made, so the count stays at 1.
    labels.show("EURUSD", &second, "Net Volume: 1.00");
    QCOMPARE(second.itemCount(), 1);
    QCOMPARE(labels.count(), 1);

    // A chart that goes takes its labels along.
    {
        QCustomPlot third;
        labels.show("GBPUSD", &third, "Net Volume: -0.50");
        QCOMPARE(labels.count(), 2);
    }
    labels.show("GBPUSD", &first, QString());
    // The entry for the destroyed third chart is gone by this point, so only the one on second
    // remains.
    QCOMPARE(labels.count(), 1);

    QTest::ignoreMessage(QtCriticalMsg, "Chart is null for symbol: XAUUSD");
    // A null chart adds nothing and is reported as critical.
    labels.show("XAUUSD", nullptr, "Net Volume: 1.00");
    labels.clear();
    QCOMPARE(labels.count(), 0);
    // clear also removes each label from its chart, not only from the list.
    QCOMPARE(second.itemCount(), 0);
}

QTEST_MAIN(TestTradePanelRules)
#include "TestTradePanelRules.moc"
