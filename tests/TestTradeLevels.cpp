// Trade levels on a real chart shown offscreen: the lines and labels of
// positions and orders, dragging stops and order prices (Esc, the side of the
// market, the axis, a position that closes mid-drag), labels that never
// overlap, the level's menu, pending orders at a price and the ask line.
#include "TemporaryProfile.h"
#include "chart/ChartContextMenu.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "chart/TradeLevels.h"
#include "data/AccountPaths.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Sends a synthetic mouse event straight to the widget, outside the event queue, so its handlers
// have run when the call returns. The global position is derived from the local one.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A EURUSD position of 0.10 lots with contract size 100000 and 5 digits. With these values every
// 0.00100 of price is worth 10.00, as the label texts below expect.
Position position(qint64 ticket, const QString &type, double open, double sl, double tp, double current)
{
    Position p;
    p.ticket = ticket;
    p.symbol = QStringLiteral("EURUSD");
    p.type = type;
    p.volume = 0.10;
    p.price = open;
    p.sl = sl;
    p.tp = tp;
    p.current_price = current;
    p.csize = 100000;
    p.r_profit = 1.0;
    p.digits = 5;
    return p;
}

// A EURUSD pending order of 0.20 lots. sl and tp default to 0.0, which draws no level for them.
PendingOrder order(qint64 ticket, int type, double price, double sl = 0.0, double tp = 0.0)
{
    PendingOrder o;
    o.ticket = ticket;
    o.symbol = QStringLiteral("EURUSD");
    o.type = type;
    o.volume = 0.20;
    o.price = price;
    o.sl = sl;
    o.tp = tp;
    o.digits = 5;
    return o;
}

} // namespace

class TestTradeLevels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void levelsOfPositionsAndOrders();
    void moneyFollowsThePrice();
    void refusal_data();
    void refusal();
    void dragMovesAStop();
    void dragFromTheEntry_data();
    void dragFromTheEntry();
    void escapeAndWrongSideKeepTheLevel();
    void dragIsClampedToTheAxis();
    void closingDuringADragEndsIt();
    void refusedMoveSnapsBack();
    void labelsNeverOverlap();
    void levelMenu();
    void pendingOrdersAtAPrice();
    void askLineIsKept();
    void closedTradesAsArrows();

private:
    // A price's screen point: the middle of the plot horizontally, and the right-hand value axis
    // for height. Adding 0.5 before the int cast rounds positive pixels to the nearest.
    QPoint pointOf(double price) const
    {
        return QPoint(chart->axisRect()->center().x(), int(chart->yAxis2->coordToPixel(price) + 0.5));
    }
    TradeLevels *levels() const { return chart->tradeLevels(); }
    // Presses at from and moves once to to with the left button held. The release is left to
    // drop(), so a test can act mid-drag.
    void drag(double from, double to)
    {
        sendMouse(chart, QEvent::MouseButtonPress, pointOf(from), Qt::LeftButton, Qt::LeftButton);
        sendMouse(chart, QEvent::MouseMove, pointOf(to), Qt::NoButton, Qt::LeftButton);
    }
    void drop(double at)
    {
        sendMouse(chart, QEvent::MouseButtonRelease, pointOf(at), Qt::LeftButton, Qt::NoButton);
    }

    // Temporary settings profile; init() resets it so settings one test saves, such as the ask
    // line, do not reach the next.
    TemporaryProfile profile;
    // Made in init(), deleted in cleanup(), and replaced inside askLineIsKept.
    SymbolChartWidget *chart = nullptr;
};

// The organisation and application names decide where settings are kept, and the C locale fixes
// the number format in label texts.
void TestTradeLevels::initTestCase()
{
    QVERIFY(profile.isValid());
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    QLocale::setDefault(QLocale::c());
}

void TestTradeLevels::init()
{
    QVERIFY(profile.resetConfig());
    // A fresh chart for every test, shown and exposed so that pixel mapping on its axes works.
    chart = new SymbolChartWidget(nullptr, QStringLiteral("EURUSD"), 60);
    chart->resize(900, 600);
    chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    // Fixed ranges: x 0 to 100, prices 1.0900 to 1.1100, bid 1.10000 and ask 1.10010. The refusal
    // and drag tests rely on these.
    chart->xAxis->setRange(0, 100);
    chart->yAxis2->setRange(1.0900, 1.1100);
    levels()->setQuote(1.10000, 1.10010);
    Position other = position(9, "buy", 1.2, 0, 0, 1.2);
    other.symbol = QStringLiteral("GBPUSD");
    // The chart hands its positions on; another symbol's are not drawn.
    chart->setTradePositions({position(5, "buy", 1.09800, 1.09500, 1.10500, 1.10000),
                              position(6, "sell", 1.10200, 0.0, 0.0, 1.10010), other});
    // Order 8 is a buy limit at 1.09300 with a stop at 1.09100 and no target.
    levels()->setOrders({order(8, 2, 1.09300, 1.09100, 0.0)});
    chart->replot();
}

void TestTradeLevels::cleanup()
{
    delete chart;
    chart = nullptr;
}

// Position 6 has neither stop nor target, so it adds only its entry, and the GBPUSD position adds
// nothing.
void TestTradeLevels::levelsOfPositionsAndOrders()
{
    // Two entries, the buy's stop and target, the order and its stop.
    QCOMPARE(levels()->count(), 6);
    QCPLayer *layer = chart->layer(TradeLevels::layerName());
    QVERIFY(layer);
    const int entry = levels()->indexOf(5, TradeLevels::Entry);
    QCOMPARE(levels()->line(entry)->layer(), layer);
    // The money in labels equals the price difference × 0.10 × 100000. At the entry (1.10000 −
    // 1.09800) × 10000 = +20.00; at the stop (1.09500 − 1.09800) × 10000 = −30.00; at the target
    // (1.10500 − 1.09800) × 10000 = +70.00.
    QCOMPARE(levels()->label(entry)->text(), QStringLiteral("#5 buy 0.10 at 1.09800, +20.00 USD"));
    QCOMPARE(levels()->label(levels()->indexOf(5, TradeLevels::StopLoss))->text(),
             QStringLiteral("SL #5, -30.00 USD"));
    QCOMPARE(levels()->label(levels()->indexOf(5, TradeLevels::TakeProfit))->text(),
             QStringLiteral("TP #5, +70.00 USD"));
    // A sell gains as the price falls: (1.10200 − 1.10010) × 10000 = +19.00.
    QCOMPARE(levels()->label(levels()->indexOf(6, TradeLevels::Entry))->text(),
             QStringLiteral("#6 sell 0.10 at 1.10200, +19.00 USD"));
    // The true argument picks the order's level, not a position level of the same ticket and kind.
    QCOMPARE(levels()->label(levels()->indexOf(8, TradeLevels::OrderPrice, true))->text(),
             QStringLiteral("#8 buy limit 0.20 at 1.09300"));
    QCOMPARE(levels()->label(levels()->indexOf(8, TradeLevels::StopLoss, true))->text(),
             QStringLiteral("SL #8"));
    // Buy blue, sell red; stops red, targets green.
    QCOMPARE(levels()->line(entry)->pen().color(), QColor(0x1e, 0x90, 0xff));
    QCOMPARE(levels()->line(levels()->indexOf(6, TradeLevels::Entry))->pen().color(),
             QColor(0xe0, 0x30, 0x30));
    QCOMPARE(levels()->line(levels()->indexOf(5, TradeLevels::TakeProfit))->pen().color(),
             QColor(0x20, 0xa8, 0x40));
    // The old position lines do not draw the positions twice.
    for (int i = 0; i < chart->tradeLines().count(); ++i)
        QVERIFY(!chart->tradeLines().line(i)->visible());
    // Setting them again replaces the items.
    const int items = chart->itemCount();
    levels()->setOrders({order(8, 2, 1.09300, 1.09100, 0.0)});
    // An equal item count shows the old order items were removed before the new ones were added.
    QCOMPARE(chart->itemCount(), items);
    // A level outside the prices shown stands at the edge of the axis with a marker.
    chart->yAxis2->setRange(1.0950, 1.1000);
    chart->replot();
    const QCPItemText *below = levels()->label(levels()->indexOf(8, TradeLevels::OrderPrice, true));
    QVERIFY2(below->text().startsWith(QStringLiteral("▼")), qPrintable(below->text()));
    QVERIFY(below->position->pixelPosition().y() <= chart->axisRect()->rect().bottom());
    const QCPItemText *above = levels()->label(levels()->indexOf(6, TradeLevels::Entry));
    QVERIFY2(above->text().startsWith(QStringLiteral("▲")), qPrintable(above->text()));
}

void TestTradeLevels::moneyFollowsThePrice()
{
    QCoreApplication::processEvents(); // the redraws the setup queued
    chart->replot();
    // Also the timed redraw the setup asked for, which a loaded machine may run late.
    QTRY_VERIFY(!chart->replotPending());
    // The count is taken once all setup drawing is done, so it shows whether the update reuses
    // items.
    const int items = chart->itemCount();
    // afterReplot comes only from full redraws, so a count of 0 shows the price update redrew the
    // levels' layer alone.
    QSignalSpy fullRedraws(chart, &QCustomPlot::afterReplot);
    Position moved = position(5, "buy", 1.09800, 1.09500, 1.10500, 1.10100);
    levels()->updatePosition(moved);
    const QCPItemText *label = levels()->label(levels()->indexOf(5, TradeLevels::Entry));
    // (1.10100 − 1.09800) × 10000 = +30.00; QTRY waits in case the relabel is not immediate.
    QTRY_COMPARE(label->text(), QStringLiteral("#5 buy 0.10 at 1.09800, +30.00 USD"));
    // The same items relabelled, and only the levels' layer drawn again.
    QCOMPARE(chart->itemCount(), items);
    QCOMPARE(fullRedraws.count(), 0);
}

void TestTradeLevels::refusal_data()
{
    // Each row gives the level's kind, whether it belongs to an order, its side and type, the
    // price tried, and whether a reason text is expected.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("order");
    QTest::addColumn<bool>("sell");
    QTest::addColumn<int>("orderType");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("refused");
    // bid 1.10000, ask 1.10010, an order at 1.09300
    QTest::newRow("buy stop loss below the bid")
        << int(TradeLevels::StopLoss) << false << false << 0 << 1.0990 << false;
    // A buy's stop must lie below the bid, so 1.1001 is refused while 1.0990 passes. Its target
    // must lie above the bid, so 1.0999 is refused.
    QTest::newRow("buy stop loss above the bid")
        << int(TradeLevels::StopLoss) << false << false << 0 << 1.1001 << true;
    QTest::newRow("buy take profit below the bid")
        << int(TradeLevels::TakeProfit) << false << false << 0 << 1.0999 << true;
    // A sell's stop must lie above the ask of 1.10010, so 1.1000 is refused and 1.1005 passes.
    QTest::newRow("sell stop loss below the ask")
        << int(TradeLevels::StopLoss) << false << true << 1 << 1.1000 << true;
    QTest::newRow("sell stop loss above the ask")
        << int(TradeLevels::StopLoss) << false << true << 1 << 1.1005 << false;
    QTest::newRow("sell take profit below the ask")
        << int(TradeLevels::TakeProfit) << false << true << 1 << 1.0990 << false;
    // A buy limit above the ask is refused and one below it passes. The stop rows need the
    // opposite side of the market.
    QTest::newRow("buy limit above the ask")
        << int(TradeLevels::OrderPrice) << true << false << 2 << 1.1002 << true;
    QTest::newRow("buy limit below the ask")
        << int(TradeLevels::OrderPrice) << true << false << 2 << 1.0990 << false;
    QTest::newRow("sell stop above the bid")
        << int(TradeLevels::OrderPrice) << true << true << 5 << 1.1001 << true;
    QTest::newRow("buy stop above the ask")
        << int(TradeLevels::OrderPrice) << true << false << 4 << 1.1002 << false;
    // An order's stop is checked against the order's own price of 1.09300, not against the market.
    QTest::newRow("order's stop loss above its price")
        << int(TradeLevels::StopLoss) << true << false << 2 << 1.0940 << true;
    QTest::newRow("order's stop loss below its price")
        << int(TradeLevels::StopLoss) << true << false << 2 << 1.0920 << false;
}

void TestTradeLevels::refusal()
{
    QFETCH(int, kind);
    QFETCH(bool, order);
    QFETCH(bool, sell);
    QFETCH(int, orderType);
    QFETCH(double, price);
    QFETCH(bool, refused);
    // The result is a reason text, empty when the price is allowed.
    const QString reason = TradeLevels::refusal(TradeLevels::Kind(kind), order, sell, orderType, price,
                                                1.10000, 1.10010, 1.09300);
    QCOMPARE(!reason.isEmpty(), refused);
}

void TestTradeLevels::dragMovesAStop()
{
    QSignalSpy stops(levels(), &TradeLevels::stopsMoveRequested);
    QSignalSpy orders(levels(), &TradeLevels::orderMoveRequested);
    // The x range is kept to show the drag did not pan the chart.
    const QCPRange before = chart->xAxis->range();
    // The drag starts on position 5's stop at 1.09500.
    drag(1.09500, 1.09600);
    QVERIFY(levels()->isDragging());
    // While it moves: the new price and the money there.
    QVERIFY2(levels()->dragText().startsWith(QStringLiteral("SL #5 1.096")),
             qPrintable(levels()->dragText()));
    QVERIFY(levels()->dragText().endsWith(QStringLiteral(" USD")));
    drop(1.09600);
    QCOMPARE(stops.count(), 1);
    QCOMPARE(stops.at(0).at(0).toLongLong(), qint64(5));
    const double sl = stops.at(0).at(1).toDouble();
    // The requested stop is rounded to the symbol's 5 digits.
    QCOMPARE(sl, std::round(sl * 1e5) / 1e5);
    QVERIFY(qAbs(sl - 1.0960) < 0.0001);
    // The request carries ticket, stop loss and take profit; the untouched target is sent as it
    // was.
    QCOMPARE(stops.at(0).at(2).toDouble(), 1.10500); // the target stays
    QVERIFY(levels()->hasPendingMove());
    QCOMPARE(chart->xAxis->range(), before);

    // The order's price: the whole order goes with the new price.
    drag(1.09300, 1.09200);
    drop(1.09200);
    // While the stop move awaits its answer, the order drag sends nothing.
    QCOMPARE(orders.count(), 0); // one move waits for its answer at a time
    // A position update that holds the new stop ends the wait.
    levels()->setPositions({position(5, "buy", 1.09800, sl, 1.10500, 1.10000)});
    QVERIFY(!levels()->hasPendingMove());
    drag(1.09300, 1.09200);
    drop(1.09200);
    QCOMPARE(orders.count(), 1);
    QVERIFY(qAbs(orders.at(0).at(1).toDouble() - 1.0920) < 0.0001);
    // The order move keeps the order's stop of 1.09100.
    QCOMPARE(orders.at(0).at(2).toDouble(), 1.09100);
}

void TestTradeLevels::dragFromTheEntry_data()
{
    // Dragging an entry makes a new stop or target depending on direction and side. For a buy,
    // down makes a stop loss and up a take profit; a sell is the other way round.
    QTest::addColumn<qint64>("ticket");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("stopLoss");
    QTest::newRow("buy entry dragged down: stop loss") << qint64(5) << 1.0970 << true;
    QTest::newRow("buy entry dragged up: take profit") << qint64(5) << 1.1030 << false;
    QTest::newRow("sell entry dragged up: stop loss") << qint64(6) << 1.1040 << true;
    QTest::newRow("sell entry dragged down: take profit") << qint64(6) << 1.0980 << false;
}

void TestTradeLevels::dragFromTheEntry()
{
    QFETCH(qint64, ticket);
    QFETCH(double, to);
    QFETCH(bool, stopLoss);
    QSignalSpy stops(levels(), &TradeLevels::stopsMoveRequested);
    // The drag starts on the entry price itself.
    const double open = levels()->level(levels()->indexOf(ticket, TradeLevels::Entry)).price;
    drag(open, to);
    drop(to);
    QCOMPARE(stops.count(), 1);
    // Argument 1 holds the stop loss and argument 2 the take profit.
    const double changed = stops.at(0).at(stopLoss ? 1 : 2).toDouble();
    QVERIFY2(qAbs(changed - to) < 0.0001, qPrintable(QString::number(changed)));
}

void TestTradeLevels::escapeAndWrongSideKeepTheLevel()
{
    QSignalSpy stops(levels(), &TradeLevels::stopsMoveRequested);
    drag(1.09500, 1.09400);
    // Esc ends the drag before the release, so the release then does nothing.
    QTest::keyClick(chart, Qt::Key_Escape);
    QVERIFY(!levels()->isDragging());
    drop(1.09400);
    QCOMPARE(stops.count(), 0);
    QCOMPARE(levels()->level(levels()->indexOf(5, TradeLevels::StopLoss)).price, 1.09500);

    // A buy's stop loss above the bid goes nowhere; the notice says why.
    drag(1.09500, 1.10300);
    // 1.10300 is above the bid of 1.10000, so the stop is refused on release.
    drop(1.10300);
    QCOMPARE(stops.count(), 0);
    QVERIFY(!levels()->hasPendingMove());
    QVERIFY(chart->oneClickPanel()->noticeText().contains(QStringLiteral("below")));
}

void TestTradeLevels::dragIsClampedToTheAxis()
{
    QSignalSpy stops(levels(), &TradeLevels::stopsMoveRequested);
    // A press and a move on the same spot start the drag.
    drag(1.09500, 1.09500);
    const QRect rect = chart->axisRect()->rect();
    // 200 pixels below the plot: the drag price stops at the price of the plot's bottom edge.
    sendMouse(chart, QEvent::MouseMove, QPoint(rect.center().x(), rect.bottom() + 200), Qt::NoButton,
              Qt::LeftButton);
    QVERIFY(qAbs(levels()->dragPrice() - chart->yAxis2->pixelToCoord(rect.bottom())) < 0.00002);
    sendMouse(chart, QEvent::MouseButtonRelease, QPoint(rect.center().x(), rect.bottom() + 200),
              Qt::LeftButton, Qt::NoButton);
    QCOMPARE(stops.count(), 1);
    // The bound is checked with a small tolerance, because pixel-to-price mapping is not exact.
    QVERIFY(stops.at(0).at(1).toDouble() >= chart->yAxis2->range().lower - 0.00001);
}

void TestTradeLevels::closingDuringADragEndsIt()
{
    QSignalSpy stops(levels(), &TradeLevels::stopsMoveRequested);
    drag(1.09500, 1.09600);
    // Another position's push keeps the drag; the dragged position's close ends it.
    levels()->setPositions({position(5, "buy", 1.09800, 1.09500, 1.10500, 1.10000)});
    QVERIFY(levels()->isDragging());
    // A push without position 5 ends its drag, and the later release sends nothing.
    levels()->setPositions({position(6, "sell", 1.10200, 0.0, 0.0, 1.10010)});
    QVERIFY(!levels()->isDragging());
    drop(1.09600);
    QCOMPARE(stops.count(), 0);
}

void TestTradeLevels::refusedMoveSnapsBack()
{
    drag(1.09500, 1.09650);
    drop(1.09650);
    QVERIFY(levels()->hasPendingMove());
    // snapBack is the path for a refused move: it clears the wait, shows the reason and puts the
    // stop back at 1.09500.
    levels()->snapBack(QStringLiteral("Invalid stops"));
    QVERIFY(!levels()->hasPendingMove());
    QCOMPARE(chart->oneClickPanel()->noticeText(), QStringLiteral("Invalid stops"));
    QCOMPARE(levels()->level(levels()->indexOf(5, TradeLevels::StopLoss)).price, 1.09500);
}

void TestTradeLevels::labelsNeverOverlap()
{
    QList<Position> many;
    // Twenty positions 0.000001 apart, far less than a pixel on a 0.02 price range. All levels
    // fall at one height, so the labels must be spread out.
    for (int i = 0; i < 20; ++i)
        many.append(position(100 + i, i % 2 ? "sell" : "buy", 1.10990 + i * 0.000001, 0, 0, 1.1));
    chart->setOneClickVisible(true);
    // With no orders and no stops or targets, there are exactly 20 levels.
    levels()->setOrders({});
    levels()->setPositions(many);
    chart->replot();
    const QRect panel = chart->oneClickPanel()->geometry();
    QList<QRectF> boxes;
    for (int i = 0; i < levels()->count(); ++i) {
        const QCPItemText *label = levels()->label(i);
        const QRectF box(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition());
        QVERIFY2(!box.intersects(panel), qPrintable(label->text()));
        // Each box shrinks by one pixel at top and bottom, so labels may touch without counting as
        // overlap.
        for (const QRectF &other : qAsConst(boxes))
            QVERIFY2(!box.adjusted(0, 1, 0, -1).intersects(other), qPrintable(label->text()));
        boxes.append(box);
        // Crowded: only the ticket.
        QCOMPARE(label->text(), QStringLiteral("#%1").arg(levels()->level(i).ticket));
    }
}

void TestTradeLevels::levelMenu()
{
    QSignalSpy even(levels(), &TradeLevels::breakEvenRequested);
    QSignalSpy closing(levels(), &TradeLevels::closeRequested);
    // The test owns the returned menu, and the pointer deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(levels()->createMenu(levels()->indexOf(5, TradeLevels::StopLoss), chart));
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    // This is a position's menu, opened from its stop level.
    QCOMPARE(texts, (QStringList{"Modify Position", "Close Position", "Break even"}));
    menu->actions().at(2)->trigger();
    QCOMPARE(even.count(), 1);
    QCOMPARE(even.at(0).at(0).toLongLong(), qint64(5));
    std::unique_ptr<QMenu> orderMenu(
        levels()->createMenu(levels()->indexOf(8, TradeLevels::OrderPrice, true), chart));
    QCOMPARE(orderMenu->actions().size(), 2);
    QCOMPARE(orderMenu->actions().at(1)->text(), QStringLiteral("Delete Order"));
    orderMenu->actions().at(1)->trigger();
    // Deleting order 8 asks to close ticket 8, with the second argument true marking it as an
    // order.
    QCOMPARE(closing.at(0), (QList<QVariant>{qint64(8), true}));
}

void TestTradeLevels::pendingOrdersAtAPrice()
{
    QSignalSpy placed(levels(), &TradeLevels::placeRequested);
    auto shown = [this] {
        QStringList texts;
        for (QAction *action : levels()->placeActions()) {
            if (action->isVisible())
                texts << action->text();
        }
        return texts;
    };
    // 1.09000 is below the bid, so a buy limit and a sell stop are offered.
    levels()->preparePlaceActions(1.09000);
    QCOMPARE(shown(), (QStringList{"Buy Limit at 1.09000", "Sell Stop at 1.09000"}));
    // 1.10500 is above the ask, so a sell limit and a buy stop are offered.
    levels()->preparePlaceActions(1.10500);
    QCOMPARE(shown(), (QStringList{"Sell Limit at 1.10500", "Buy Stop at 1.10500"}));
    // Between bid and ask: neither side's limit nor stop is valid for both.
    levels()->preparePlaceActions(1.10005);
    QCOMPARE(shown(), (QStringList{"Buy Limit at 1.10005", "Sell Limit at 1.10005"}));
    // The right click sets the price the chart's menu offers.
    const QPoint at = pointOf(1.0970);
    // A right click at 1.0970 opens the chart menu and sets that price for the place actions.
    sendMouse(chart, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    sendMouse(chart, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    QTRY_VERIFY(chart->contextMenu()->isVisible());
    // At 1.0970, below the bid, the first action is a buy limit. It asks for type 2, the same type
    // that order 8's label names as a buy limit.
    levels()->placeActions().at(0)->trigger();
    chart->contextMenu()->close();
    QCOMPARE(placed.count(), 1);
    QCOMPARE(placed.at(0).at(0).toString(), QStringLiteral("EURUSD"));
    QCOMPARE(placed.at(0).at(1).toInt(), 2);
    QVERIFY(qAbs(placed.at(0).at(2).toDouble() - 1.0970) < 0.0001);
}

void TestTradeLevels::askLineIsKept()
{
    // The ask line starts hidden after the config reset in init().
    QVERIFY(!levels()->askLineShown());
    levels()->askLineAction()->trigger();
    QVERIFY(levels()->askLineShown());
    QVERIFY(levels()->askLine()->visible());
    QCOMPARE(levels()->askLine()->point1->coords().y(), 1.10010);
    // A new quote moves the line to the new ask of 1.10035.
    levels()->setQuote(1.10020, 1.10035);
    QCOMPARE(levels()->askLine()->point1->coords().y(), 1.10035);
    // A new chart of the symbol shows it again.
    delete chart;
    // A new EURUSD chart with another timeframe reads the choice back, and levels() now refers to
    // it; a GBPUSD chart does not show the line.
    chart = new SymbolChartWidget(nullptr, QStringLiteral("EURUSD"), 15);
    QVERIFY(levels()->askLineShown());
    std::unique_ptr<SymbolChartWidget> other(new SymbolChartWidget(nullptr, QStringLiteral("GBPUSD"), 60));
    QVERIFY(!other->tradeLevels()->askLineShown());
}

void TestTradeLevels::closedTradesAsArrows()
{
    constexpr qint64 start = 1714953600; // a whole hour
    QVector<CandleStick> bars;
    for (int i = 0; i < 100; ++i)
        bars.append(CandleStick(start + i * 3600, 1.1, 1.101, 1.099, 1.1));
    // Trades are placed by bar, so the open at start + 10 hours lands at x = 10.
    chart->setCandleStickData(bars);
    TradeLevels::ClosedTrade buy;
    buy.ticket = 41;
    buy.lots = 0.3;
    buy.openTime = start + 10 * 3600;
    buy.openPrice = 1.0950;
    // 60 seconds past bar 20 is 60 / 3600 ≈ 0.017 of a bar, within the 0.1 tolerance checked
    // below.
    buy.closeTime = start + 20 * 3600 + 60;
    buy.closePrice = 1.1050;
    buy.profit = 300;
    TradeLevels::ClosedTrade early = buy;
    early.ticket = 42;
    early.sell = true;
    // Trade 42 opened and closed before the first bar.
    early.openTime = start - 7200;
    early.closeTime = start - 3600;
    levels()->setClosedTrades({buy, early});
    // Off until the trader turns it on.
    QCOMPARE(levels()->closedTradeCount(), 0);
    levels()->historyAction()->trigger();
    QCOMPARE(levels()->closedTradeCount(), 2);
    QCOMPARE(levels()->entryArrow(0)->position->coords(), QPointF(10, 1.0950));
    QCOMPARE(levels()->exitArrow(0)->position->coords().y(), 1.1050);
    QVERIFY(qAbs(levels()->exitArrow(0)->position->coords().x() - 20) < 0.1);
    QCOMPARE(levels()->closedLine(0)->pen().style(), Qt::DotLine);
    QCOMPARE(levels()->closedLine(0)->pen().color(), QColor(0x1e, 0x90, 0xff));
    QCOMPARE(levels()->entryArrow(0)->text(), QStringLiteral("▲"));
    // Closed before the oldest bar held: not drawn anywhere.
    QVERIFY(!levels()->entryArrow(1)->visible());
    // The ranges are set again and redrawn before pixel positions are read.
    chart->xAxis->setRange(0, 100);
    chart->yAxis2->setRange(1.09, 1.11);
    chart->replot();
    const QPoint at = levels()->entryArrow(0)->position->pixelPosition().toPoint();
    QCOMPARE(levels()->closedTradeTip(at), QStringLiteral("#41 buy 0.30, profit 300.00"));
    // 40 pixels to the right of the arrow there is no trade, so the tip is empty.
    QCOMPARE(levels()->closedTradeTip(at + QPoint(40, 0)), QString());
    // Triggering the action again turns the arrows off.
    levels()->historyAction()->trigger();
    QCOMPARE(levels()->closedTradeCount(), 0);
}

// A full QApplication, since the tests create and show widgets.
QTEST_MAIN(TestTradeLevels)
#include "TestTradeLevels.moc"
