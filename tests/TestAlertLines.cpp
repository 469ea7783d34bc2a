// Alert lines on a real chart shown offscreen: drawn on the chart's own layer,
// dragged with the mouse (Esc cancels), their non-blocking menu, and the
// chart's "Alert at" entry with the price under the pointer.
#include "chart/AlertLines.h"
#include "chart/ChartContextMenu.h"
#include "chart/SymbolChartWidget.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

class TestAlertLines : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesAreDrawnOnTheAlertsLayer();
    void dragMovesTheLevel();
    void escapeCancelsTheDrag();
    void rightClickMenuOutlivedByNothing();
    void alertAtThePointer();

private:
    QPoint pointOf(double price) const
    {
        return QPoint(chart->axisRect()->center().x(), int(chart->yAxis2->coordToPixel(price) + 0.5));
    }

    SymbolChartWidget *chart = nullptr;
    AlertLines *lines = nullptr;
};

void TestAlertLines::init()
{
    chart = new SymbolChartWidget(nullptr, QStringLiteral("EURUSD"), 60);
    chart->resize(800, 500);
    chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    chart->xAxis->setRange(0, 100);
    chart->yAxis2->setRange(1.0900, 1.1100);
    lines = new AlertLines(chart);
    lines->setLevels({{7, 1.1000, 5, QStringLiteral("Bid >=")}, {9, 1.0950, 5, QStringLiteral("Bid <=")}});
    chart->replot();
}

void TestAlertLines::cleanup()
{
    delete chart;
    chart = nullptr;
}

void TestAlertLines::linesAreDrawnOnTheAlertsLayer()
{
    QCOMPARE(lines->count(), 2);
    QCPLayer *layer = chart->layer(AlertLines::layerName());
    QVERIFY(layer);
    QCOMPARE(lines->line(0)->layer(), layer);
    QCOMPARE(lines->label(0)->text(), QStringLiteral("Bid >= 1.10000"));
    // Above the candles, below the overlay of the live candle and price tag.
    QVERIFY(layer->index() > chart->layer("main")->index());
    QVERIFY(layer->index() < chart->layer("overlay")->index());
    QCOMPARE(lines->levelAt(pointOf(1.1000)), qint64(7));
    QCOMPARE(lines->levelAt(pointOf(1.1000) + QPoint(0, AlertLines::grabPixels + 2)), qint64(0));
    // Setting the levels again replaces the items rather than adding to them.
    const int items = chart->itemCount();
    lines->setLevels(lines->levels());
    QCOMPARE(chart->itemCount(), items);
    lines->setLevels({});
    QCOMPARE(chart->itemCount(), items - 6);
}

void TestAlertLines::dragMovesTheLevel()
{
    QSignalSpy moved(lines, &AlertLines::levelMoved);
    const QPoint from = pointOf(1.1000);
    const QPoint to = pointOf(1.1050);
    const QCPRange before = chart->xAxis->range();
    sendMouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QVERIFY(lines->isDragging());
    sendMouse(chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toLongLong(), qint64(7));
    // To the symbol's digits, within a pixel of where it was dropped.
    const double price = moved.at(0).at(1).toDouble();
    QCOMPARE(price, std::round(price * 1e5) / 1e5);
    QVERIFY(qAbs(price - 1.1050) < 0.0001);
    // The drag took the mouse: the chart did not scroll.
    QCOMPARE(chart->xAxis->range(), before);
}

void TestAlertLines::escapeCancelsTheDrag()
{
    QSignalSpy moved(lines, &AlertLines::levelMoved);
    sendMouse(chart, QEvent::MouseButtonPress, pointOf(1.0950), Qt::LeftButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseMove, pointOf(1.0920), Qt::NoButton, Qt::LeftButton);
    QTest::keyClick(chart, Qt::Key_Escape);
    QVERIFY(!lines->isDragging());
    sendMouse(chart, QEvent::MouseButtonRelease, pointOf(1.0920), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(lines->levels().at(1).price, 1.0950);
    QCOMPARE(lines->label(1)->text(), QStringLiteral("Bid <= 1.09500"));
}

void TestAlertLines::rightClickMenuOutlivedByNothing()
{
    QSignalSpy deleted(lines, &AlertLines::deleteRequested);
    const QPoint at = pointOf(1.1000);
    sendMouse(chart, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    sendMouse(chart, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    // The menu is open and nothing waits in a loop of its own.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCOMPARE(menu->actions().size(), 2);
    menu->actions().at(1)->trigger();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toLongLong(), qint64(7));
    menu->close();

    // Open again, then the chart goes while the menu shows.
    sendMouse(chart, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    sendMouse(chart, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QPointer<QWidget> open = QApplication::activePopupWidget();
    delete chart;
    chart = nullptr;
    QTRY_VERIFY(!open);
}

void TestAlertLines::alertAtThePointer()
{
    QSignalSpy requested(chart, &SymbolChartWidget::alertRequested);
    const QPoint at = pointOf(1.1025);
    chart->prepareMenuAt(at);
    QAction *alert = chart->contextMenu()->alertAction();
    QVERIFY(alert->text().startsWith(QStringLiteral("Alert at 1.10")));
    chart->triggerMenuAction(alert);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("EURUSD"));
    QVERIFY(qAbs(requested.at(0).at(1).toDouble() - 1.1025) < 0.0001);
}

QTEST_MAIN(TestAlertLines)
#include "TestAlertLines.moc"
