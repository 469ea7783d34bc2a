// The one-click trading panel: its form, the price split, the blink rule,
// trade availability and the clicks.
#include "ModalAnswerer.h"

#include "base/Logger.h"
#include "chart/OneClickTradingButtons.h"
#include "net/SessionFlags.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Drives OneClickTradingButtons directly, through the widgets of its form and through its hooks
// for the clock, the blink timer and the style state.
class TestOneClickPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void priceSplit_data();
    void priceSplit();
    void plainDue_data();
    void plainDue();
    void fontPointSize_data();
    void fontPointSize();
    void formGeometryAndStacking();
    void firstAskFillsUntilPricesPause();
    void hiddenPanelWithOnlyBidsNeverBlinks();
    void clearEffectStartsOver();
    void clicksEmitAndLog_data();
    void clicksEmitAndLog();
    void readOnlySessionRefusesClicks();
    void refusedSideStaysGreyAndStillClicks();
    void quickSecondClickIsNotASecondOrder();
    void volumeFieldFollowsTheSymbol();

private:
    QTemporaryDir m_dir;
};

void TestOneClickPanel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir::setCurrent(m_dir.path()); // the log folder
    // The C locale makes prices and volumes format with a dot whatever the machine's settings.
    QLocale::setDefault(QLocale::c());
}

void TestOneClickPanel::cleanup()
{
    // SessionFlags is shared by every panel, so a test that turns investor mode on must not leave
    // it on for the next test.
    SessionFlags::setInvestor(false);
}

void TestOneClickPanel::priceSplit_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // The last character shown goes to the second label and the rest to the first: 1.08456 at 5
    // digits splits as "1.0845" and "6". 1.084567 is first rounded to 1.08457, and a single
    // character leaves the first part empty.
    QTest::newRow("five digits") << 1.08456 << 5 << "1.0845"
                                 << "6";
    QTest::newRow("three digits") << 151.237 << 3 << "151.23"
                                  << "7";
    QTest::newRow("no decimals") << 150.0 << 0 << "15"
                                 << "0";
    QTest::newRow("rounded to the digits") << 1.084567 << 5 << "1.0845"
                                           << "7";
    QTest::newRow("one character") << 7.0 << 0 << ""
                                   << "7";
}

void TestOneClickPanel::priceSplit()
{
    QFETCH(double, price);
    QFETCH(int, digits);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const auto parts = OneClickTradingButtons::splitPrice(price, digits);
    QCOMPARE(parts.first, first);
    QCOMPARE(parts.second, last);

    // The same split is then checked through the panel's four price labels, sell and buy alike.
    OneClickTradingButtons panel(QStringLiteral("EURUSD"));
    panel.setSellPrice(price, digits);
    panel.setBuyPrice(price, digits);
    QCOMPARE(panel.form().sellPriceLabel1->text(), first);
    QCOMPARE(panel.form().sellPriceLabel2->text(), last);
    QCOMPARE(panel.form().buyPriceLabel1->text(), first);
    QCOMPARE(panel.form().buyPriceLabel2->text(), last);
}

void TestOneClickPanel::plainDue_data()
{
    QTest::addColumn<int>("msSinceUpdate");
    QTest::addColumn<bool>("due");
    // -1 stands for a panel that has never had a price: no pause can be due then.
    QTest::newRow("no update yet") << -1 << false;
    QTest::newRow("one second") << 1000 << false;
    QTest::newRow("just under two seconds") << 1999 << false;
    // A pause becomes due at exactly 2000 ms since the last update; 1999 ms is not enough.
    QTest::newRow("two whole seconds") << 2000 << true;
    QTest::newRow("long pause") << 60000 << true;
}

void TestOneClickPanel::plainDue()
{
    QFETCH(int, msSinceUpdate);
    QFETCH(bool, due);
    const QDateTime update(QDate(2024, 5, 6), QTime(10, 0, 0, 500));
    const QDateTime last = msSinceUpdate < 0 ? QDateTime() : update;
    // qMax keeps the no-update row at a zero offset, so its result comes only from the invalid
    // last time.
    QCOMPARE(OneClickTradingButtons::plainDue(last, update.addMSecs(qMax(0, msSinceUpdate))), due);
}

void TestOneClickPanel::fontPointSize_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("points");
    // The rows read as 12 points at g = 1, which is 1200×800 pixels at 96 dpi or 600×400 at 192
    // dpi. g follows the smaller ratio of the two sides: 0.8 gives 9 (12 × 0.8 = 9.6, cut to 9)
    // and 1.5 gives 18. Anything that would come out under 8 stays at 8, as the 0.6 row and the
    // narrow 1200×400 row show.
    QTest::newRow("the panel's own size") << 96.0 << 240 << 55 << 8;
    QTest::newRow("g = 1") << 96.0 << 1200 << 800 << 12;
    QTest::newRow("g = 0.8") << 96.0 << 960 << 640 << 9;
    QTest::newRow("g = 0.6 stays at 8") << 96.0 << 720 << 480 << 8;
    QTest::newRow("g = 1.5") << 96.0 << 1800 << 1200 << 18;
    QTest::newRow("double dpi, g = 1") << 192.0 << 600 << 400 << 12;
    QTest::newRow("narrow side decides") << 96.0 << 1200 << 400 << 8;
}

void TestOneClickPanel::fontPointSize()
{
    QFETCH(double, dpi);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, points);
    QCOMPARE(OneClickTradingButtons::fontPointSize(dpi, width, height), points);
}

void TestOneClickPanel::formGeometryAndStacking()
{
    OneClickTradingButtons panel(QStringLiteral("EURUSD"));
    panel.resize(240, 55);
    panel.show();
    const auto &ui = panel.form();
    // At 240×55 the form has two 89-pixel boxes with a 2-pixel gap, and the volume field spans the
    // point where they meet.
    QCOMPARE(panel.windowTitle(), QString("Form"));
    QCOMPARE(ui.sellBackLabel->geometry(), QRect(0, 0, 89, 55));
    QCOMPARE(ui.buyBackLabel->geometry(), QRect(91, 0, 89, 55));
    QCOMPARE(ui.volumeSpinBox->geometry(), QRect(60, 30, 61, 20));
    QCOMPARE(ui.volumeSpinBox->maximum(), 1000.0);
    QCOMPARE(ui.sellLabel->text(), QString("SELL"));
    QCOMPARE(ui.buyLabel->text(), QString("BUY"));
    QVERIFY(ui.sellButton->isFlat());
    QVERIFY(ui.sellButton->text().isEmpty());
    QCOMPARE(ui.buyButton->minimumSize(), QSize(81, 45));
    // The transparent buttons cover their boxes; the volume field lies on top.
    QCOMPARE(ui.frame->childAt(20, 10), ui.sellButton);
    QCOMPARE(ui.frame->childAt(140, 10), ui.buyButton);
    // childAt may return a child inside the spin box, such as its line edit, hence the parent
    // check.
    QWidget *top = ui.frame->childAt(90, 40);
    QVERIFY(top == ui.volumeSpinBox || top->parentWidget() == ui.volumeSpinBox);
    // The panel's size gives 8 points to its texts.
    QCOMPARE(ui.sellPriceLabel1->font().pointSize(), 8);
    QCOMPARE(ui.buyLabel->font().pointSize(), 8);
}

void TestOneClickPanel::firstAskFillsUntilPricesPause()
{
    OneClickTradingButtons panel(QStringLiteral("EURUSD"));
    QDateTime now(QDate(2024, 5, 6), QTime(10, 0, 0));
    // The clock hook returns whatever now holds, so the test moves time by assigning to it instead
    // of waiting.
    panel.setClock([&now] { return now; });
    panel.show();

    // The ask arrives first: it starts the one-second blink timer and fills both boxes, buy blue
    // and sell red.
    panel.setBuyPrice(1.08468, 5);
    panel.setSellPrice(1.08456, 5);
    QVERIFY(panel.blinkTimer()->isActive());
    QCOMPARE(panel.blinkTimer()->interval(), 1000);
    QVERIFY(panel.isFilled());
    QVERIFY(panel.showsFilled());
    QVERIFY(panel.form().buyBackLabel->styleSheet().startsWith("background-color: rgb(0,74,173);"));
    QVERIFY(panel.form().sellBackLabel->styleSheet().startsWith("background-color: rgb(255, 50, 50);"));

    // Prices keep coming: the boxes stay filled.
    now = now.addSecs(1);
    panel.setBuyPrice(1.08470, 5);
    panel.setSellPrice(1.08458, 5);
    // Now 1.5 s have passed since the last prices, still under the two-second pause.
    now = now.addMSecs(1500);
    panel.updateButtonStyle();
    QVERIFY(panel.showsFilled());

    // Two whole seconds without a price: plain, and plain from then on.
    now = now.addMSecs(500);
    panel.updateButtonStyle();
    QVERIFY(!panel.showsFilled());
    QVERIFY(panel.form().buyBackLabel->styleSheet().startsWith("background-color: rgb(255,255,255);"));
    QCOMPARE(panel.form().sellPriceLabel2->styleSheet(),
             QString("color: rgb(0, 0, 0);\nbackground: transparent;"));
    // A price after the pause keeps the plain look, while the panel still counts as filled and its
    // timer keeps running.
    panel.setBuyPrice(1.08471, 5);
    QVERIFY(!panel.showsFilled());
    QVERIFY(panel.isFilled());
    QVERIFY(panel.blinkTimer()->isActive());
}

void TestOneClickPanel::hiddenPanelWithOnlyBidsNeverBlinks()
{
    OneClickTradingButtons panel(QStringLiteral("EURUSD"));
    // With only a bid, the timer stays off and nothing is filled, although the update time is
    // recorded.
    panel.setSellPrice(1.08456, 5);
    QVERIFY(!panel.blinkTimer()->isActive());
    QVERIFY(!panel.isFilled());
    QVERIFY(panel.lastUpdate().isValid());

    // An ask starts it even while hidden.
    panel.setBuyPrice(1.08468, 5);
    QVERIFY(panel.blinkTimer()->isActive());
    QVERIFY(panel.isFilled());
}

void TestOneClickPanel::clearEffectStartsOver()
{
    OneClickTradingButtons panel(QStringLiteral("EURUSD"));
    panel.setBuyPrice(1.1, 5);
    // clearEffect stops the timer and drops the filled look, so the next ask starts the cycle as
    // if it were the first.
    panel.clearEffect();
    QVERIFY(!panel.blinkTimer()->isActive());
    QVERIFY(!panel.showsFilled());
    panel.setBuyPrice(1.2, 5);
    QVERIFY(panel.blinkTimer()->isActive());
    QVERIFY(panel.showsFilled());
}

void TestOneClickPanel::clicksEmitAndLog_data()
{
    QTest::addColumn<bool>("buy");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // 0.10 is logged as 0.1: the volume is written without trailing zeros.
    QTest::newRow("buy 0.10 logs 0.1") << true << 0.10 << "Buy Order"
                                       << "(One Click trading) Buy Order: Symbol: EURUSD, Volume: 0.1";
    QTest::newRow("sell 2.5") << false << 2.5 << "Sell Order"
                              << "(One Click trading) Sell Order: Symbol: EURUSD, Volume: 2.5";
}

void TestOneClickPanel::clicksEmitAndLog()
{
    QFETCH(bool, buy);
    QFETCH(double, volume);
    QFETCH(QString, title);
    QFETCH(QString, message);
    OneClickTradingButtons panel(QStringLiteral("EURUSD"));
    // The step is set first, so the field has two decimals and the volumes 0.10 and 2.5 are not
    // rounded away.
    panel.setVolumeStep(0.01);
    panel.setVolume(volume);
    QSignalSpy buys(&panel, &OneClickTradingButtons::buyButtonClicked);
    QSignalSpy sells(&panel, &OneClickTradingButtons::sellButtonClicked);
    // The logger is global; in each emission the title is argument 1 and the text is argument 2.
    QSignalSpy log(logger(), &Logger::logMessage);
    (buy ? panel.form().buyButton : panel.form().sellButton)->click();
    QSignalSpy &spy = buy ? buys : sells;
    QCOMPARE(spy.count(), 1);
    QCOMPARE((buy ? sells : buys).count(), 0);
    QCOMPARE(spy.at(0).at(0).toString(), QString("EURUSD"));
    QCOMPARE(spy.at(0).at(1).toDouble(), volume);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(1).toString(), title);
    QCOMPARE(log.at(0).at(2).toString(), message);
}

void TestOneClickPanel::readOnlySessionRefusesClicks()
{
    SessionFlags::setInvestor(true);
    OneClickTradingButtons panel(QStringLiteral("EURUSD"));
    panel.show();
    QSignalSpy buys(&panel, &OneClickTradingButtons::buyButtonClicked);
    QSignalSpy log(logger(), &Logger::logMessage);
    // Its titles and texts are read with QTRY, which gives the warning box time to appear after
    // the click.
    ModalAnswerer answerer;
    panel.form().buyButton->click();
    QCOMPARE(buys.count(), 0);
    QTRY_COMPARE(answerer.titles(), QStringList{"Warning"});
    QCOMPARE(answerer.texts(), QStringList{"Trade operations restricted in Read Only Mode."});
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(1).toString(), QString("Buy Order Attempt"));
    QCOMPARE(
        log.at(0).at(2).toString(),
        QString("(One Click trading) Attempted to process BUY request in read-only mode (Investor login)."));
}

void TestOneClickPanel::refusedSideStaysGreyAndStillClicks()
{
    OneClickTradingButtons panel(QStringLiteral("EURUSD"));
    QDateTime now(QDate(2024, 5, 6), QTime(10, 0, 0));
    panel.setClock([&now] { return now; });
    // Buy refused, sell allowed: the buy side's back and price label are disabled and take the
    // grey style, while the sell side stays enabled.
    panel.setTradeEnabled(false, true);
    const auto &ui = panel.form();
    QVERIFY(!ui.buyBackLabel->isEnabled());
    QVERIFY(!ui.buyPriceLabel2->isEnabled());
    QVERIFY(ui.sellBackLabel->isEnabled());
    const QString grey = "background-color: rgb(200,200,200);\nborder-color: rgb(150,150,150);\n"
                         "border-radius: 5px;\nborder-style: solid;\nborder-width: 2px;\n";
    QCOMPARE(ui.buyBackLabel->styleSheet(), grey);
    QCOMPARE(ui.buyLabel->styleSheet(), QString("color:rgb(150, 150, 150);background: transparent;"));

    // The blinking never paints over the refused side.
    panel.setBuyPrice(1.1, 5);
    QCOMPARE(ui.buyBackLabel->styleSheet(), grey);
    QVERIFY(ui.sellBackLabel->styleSheet().startsWith("background-color: rgb(255, 50, 50);"));
    // Three seconds on, the pause has turned the plain look due, and the refused buy side still
    // keeps its grey.
    now = now.addSecs(3);
    panel.updateButtonStyle();
    QCOMPARE(ui.buyBackLabel->styleSheet(), grey);

    QSignalSpy buys(&panel, &OneClickTradingButtons::buyButtonClicked);
    // The refused side still emits its signal; the panel only greys it.
    ui.buyButton->click();
    QCOMPARE(buys.count(), 1);

    // With buy allowed again, its box takes the plain white look, since more than two seconds have
    // passed since the last price.
    panel.setTradeEnabled(true, true);
    QVERIFY(ui.buyBackLabel->isEnabled());
    QVERIFY(ui.buyBackLabel->styleSheet().startsWith("background-color: rgb(255,255,255);"));
}

void TestOneClickPanel::quickSecondClickIsNotASecondOrder()
{
    // The panel is a child of a chart widget, so its notice label can be placed on the chart below
    // it.
    QWidget chart;
    chart.resize(600, 400);
    auto *panel = new OneClickTradingButtons(QStringLiteral("EURUSD"), &chart);
    panel->setGeometry(10, 40, 240, 55);
    chart.show();
    QDateTime now(QDate(2024, 5, 6), QTime(10, 0, 0));
    panel->setClock([&now] { return now; });
    QSignalSpy buys(panel, &OneClickTradingButtons::buyButtonClicked);
    QSignalSpy sells(panel, &OneClickTradingButtons::sellButtonClicked);
    panel->form().buyButton->click();
    // 250 ms after the first buy the guard holds: the second click gives no signal, only a notice.
    now = now.addMSecs(250);
    panel->form().buyButton->click();
    QCOMPARE(buys.count(), 1);
    QCOMPARE(panel->noticeText(), QStringLiteral("Clicked again at once: the second order was not sent."));
    // The notice sits on the chart, under the panel.
    const QLabel *notice = chart.findChild<QLabel *>("oneClickNotice");
    // The panel's bottom edge is y 94 (40 + 55 − 1), so the notice must start at or below it.
    QVERIFY(notice && notice->isVisible() && notice->y() >= panel->geometry().bottom());
    // The other side is its own button; and after the guard the same side goes again.
    panel->form().sellButton->click();
    QCOMPARE(sells.count(), 1);
    // 550 ms after the accepted buy, and 300 ms after the refused one, the guard is over.
    now = now.addMSecs(300);
    panel->form().buyButton->click();
    QCOMPARE(buys.count(), 2);
}

void TestOneClickPanel::volumeFieldFollowsTheSymbol()
{
    // With XAUUSD and a step of 0.01 the field has two decimals; the step of 0.001 set later gives
    // three.
    OneClickTradingButtons panel(QStringLiteral("XAUUSD"));
    QDoubleSpinBox *field = panel.form().volumeSpinBox;
    panel.setVolumeStep(0.01);
    panel.setVolume(0.1);
    QCOMPARE(field->decimals(), 2);
    QCOMPARE(field->singleStep(), 0.01);
    panel.setVolumeMinimum(0.01);
    panel.setVolumeMaximum(50);
    QCOMPARE(field->minimum(), 0.01);
    QCOMPARE(field->maximum(), 50.0);
    // A step of 0 or a broken one from a tick changes nothing.
    panel.setVolumeStep(0);
    panel.setVolumeStep(qQNaN());
    QCOMPARE(field->singleStep(), 0.01);
    QCOMPARE(panel.volume(), 0.1);
    // A valid finer step is taken, and it widens the decimals to match.
    panel.setVolumeStep(0.001);
    QCOMPARE(field->decimals(), 3);
}

QTEST_MAIN(TestOneClickPanel)
#include "TestOneClickPanel.moc"
