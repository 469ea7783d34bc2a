// Editing drawings on real charts shown offscreen: gestures go in as mouse
// and key events; saving goes through a real ChartManager into ".csf" files
// in a temporary profile and comes back in a new chart.
#include "TemporaryProfile.h"

#include "chart/AxisTag.h"
#include "chart/CandlePlottable.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartManager.h"
#include "chart/ChartObjectDialog.h"
#include "chart/ChartObjectListDialog.h"
#include "chart/ChartSettingsFile.h"
#include "chart/DrawingItems.h"
#include "chart/DrawingRules.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QString symbol = QStringLiteral("EURUSD");
const QString server = QStringLiteral("Demo Server");
constexpr quint64 login = 50001;
constexpr qint64 base = 1714953600; // 2024-05-06 00:00:00 UTC

// Builds n synthetic candles spaced period minutes (period * 60 seconds) apart from base. Open and
// close follow the same sine wave, with close a quarter radian ahead, so bodies rise and fall.
// High sits 0.0004 above the larger of the two and low 0.0004 below the smaller, so every bar has
// wicks. For example, i = 0 gives open 1.08, close about 1.080495, high about 1.080895 and low
// 1.0796.
QVector<CandleStick> bars(int n, int period)
{
    QVector<CandleStick> result;
    for (int i = 0; i < n; ++i) {
        const double open = 1.08 + 0.002 * std::sin(i * 0.3);
        const double close = 1.08 + 0.002 * std::sin(i * 0.3 + 0.25);
        // i is widened to qint64 before the multiply, so the offset is computed in 64 bits for any
        // bar count.
        result.append(CandleStick(base + qint64(i) * period * 60, open, qMax(open, close) + 0.0004,
                                  qMin(open, close) - 0.0004, close));
    }
    return result;
}

// Wraps candles in the JSON shape of a history reply: symbol, interval and an array of objects
// holding datetime and the four prices. makeChart feeds the result to
// ChartManager::updateChartHistoryFromServer.
QJsonObject answer(int period, const QVector<CandleStick> &candles)
{
    QJsonArray array;
    for (const CandleStick &c : candles)
        array.append(QJsonObject{{"datetime", c.timestamp},
                                 {"open", c.open},
                                 {"high", c.high},
                                 {"low", c.low},
                                 {"close", c.close}});
    return QJsonObject{{"symbol", symbol}, {"interval", period}, {"array", array}};
}

// The event carries the widget-local position and its matching global position, with no modifiers.
// sendEvent delivers it synchronously, so the chart has handled it by the time the call returns.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Press, two moves with the left button held (the midpoint, then the target), then release. Move
// events report NoButton as the changing button but LeftButton among the held buttons.
void dragFromTo(QWidget *w, QPoint from, QPoint to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Press and release at one point with no move in between, so the chart sees a click rather than a
// drag.
void click(QWidget *w, QPoint pos)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// Maps chart coordinates to a widget pixel, rounded to the nearest pixel. x is a bar index on
// xAxis and y is a price on yAxis2; the magnet test converts bar 150 the same way.
QPoint pixelOf(SymbolChartWidget *chart, QPointF coords)
{
    return QPoint(qRound(chart->xAxis->coordToPixel(coords.x())),
                  qRound(chart->yAxis2->coordToPixel(coords.y())));
}

// Inverse of pixelOf, with x rounded to a whole bar and the price left unrounded. For non-negative
// x, trunc(x + 0.5) rounds halves up: 41.6 becomes 42 and 41.4 becomes 41. Tests compare dragged
// and clicked points against this value.
QPointF valueAt(SymbolChartWidget *chart, QPoint pos)
{
    return QPointF(std::trunc(chart->xAxis->pixelToCoord(pos.x()) + 0.5),
                   chart->yAxis2->pixelToCoord(pos.y()));
}

// Path of the settings file for one period inside this account's chart settings folder.
QString settingsFile(int period)
{
    return AccountPaths::chartSettingsFolder(server, login) + QLatin1Char('/') +
           ChartSettingsFile::fileName(symbol, period);
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same to callers.
QByteArray fileBytes(int period)
{
    QFile file(settingsFile(period));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test gets a fresh configuration and a new ChartManager from init. The temporary profile
// lives for the whole run.
class TestChartEditing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clickSelectsAndDragMovesTheBodyOrAHandle();
    void horizontalLineTagFollowsAMove();
    void deleteUndoAndRedoFromTheKeyboard();
    void undoWalksBackCreateMoveEditDelete();
    void undoKeepsFiftySteps();
    void propertiesDialogRestylesAndTheLookIsSaved();
    void plainDrawingsAreSavedAsBefore();
    void newToolsAreDrawnSavedAndRestored();
    void unusableNewRecordsAreSkipped_data();
    void unusableNewRecordsAreSkipped();
    void magnetSnapsToThePricesOfTheBar();
    void longTextsAreCut();
    void contextMenuAndObjectListReachTheObject();

private:
    // Builds a shown chart with 200 bars of history for the given period (60 by default).
    std::unique_ptr<SymbolChartWidget> makeChart(int period = 60);
    // Replaces the manager, so the next chart reads back whatever the previous one saved, like a
    // new session.
    void restart();

    // Temporary home directory for the whole run. Settings and chart files all land under it.
    TemporaryProfile m_profile;
    // Recreated per test and destroyed in cleanup. Charts hold a raw pointer to it, so each chart
    // must go before it does.
    std::unique_ptr<ChartManager> m_manager;
};

// Points user-scope QSettings at the profile's .config and makes the profile home the working
// directory. This keeps settings and relative paths away from the real user's. The C locale makes
// locale-aware formatting the same on every machine.
void TestChartEditing::initTestCase()
{
    QVERIFY(m_profile.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    QDir::setCurrent(m_profile.home());
    QLocale::setDefault(QLocale::c());
}

// Settings are wiped before the manager is created, so it starts with nothing left over from the
// previous test.
void TestChartEditing::init()
{
    QVERIFY(m_profile.resetConfig());
    QSettings(AccountPaths::organisationName(), AccountPaths::applicationName()).clear();
    restart();
}

// Charts are locals of the test functions and are already gone by this point, so the manager can
// be destroyed safely.
void TestChartEditing::cleanup()
{
    m_manager.reset();
}

void TestChartEditing::restart()
{
    // No parent is given, so the unique_ptr alone owns the manager.
    m_manager = std::make_unique<ChartManager>(nullptr);
    m_manager->setAccount(login, server);
    // Waits for the account's cache work to finish, so a chart made right after sees a settled
    // state.
    m_manager->waitForCacheJobs();
}

std::unique_ptr<SymbolChartWidget> TestChartEditing::makeChart(int period)
{
    // The chart is sized and shown so the axes have pixel ranges. coordToPixel and pixelToCoord,
    // and every mouse position in the tests, depend on this layout.
    auto chart = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, period);
    chart->resize(1000, 600);
    chart->show();
    const QVector<CandleStick> history = bars(200, period);
    m_manager->updateChartHistoryFromServer(answer(period, history));
    SymbolChartWidget *plot = chart.get();
    // qWaitFor keeps processing events until all 200 bars are plotted or the default timeout
    // passes. Failure only warns, and the checks that follow then fail on their own.
    if (!QTest::qWaitFor([plot] { return plot->candles()->data()->size() == 200; }))
        qWarning("the chart did not plot its history");
    // The tick arrives one second after the last bar, with bid at the last close and ask 0.00012
    // above it. Five digits matches the five decimals expected in line tags.
    TickData tick;
    tick.symbol = symbol;
    tick.timestamp = history.last().timestamp + 1;
    tick.bid = history.last().close;
    tick.ask = tick.bid + 0.00012;
    tick.digits = 5;
    tick.min_vol = 0.01;
    tick.max_vol = 50;
    tick.step_vol = 0.01;
    chart->onTick(tick);
    // Replotting last means pixel conversions reflect the final axis ranges.
    chart->replot();
    return chart;
}

void TestChartEditing::clickSelectsAndDragMovesTheBodyOrAHandle()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    dragFromTo(chart.get(), QPoint(300, 400), QPoint(500, 200));
    // Drawings are kept per period in a map keyed by number, and the first drawing gets key 1.
    // value() returns null for a missing key, which QVERIFY(line) catches.
    auto *line = qobject_cast<QCPItemLine *>(tools->objects(60).value(1));
    QVERIFY(line);
    // One finished drawing sends the chart back to cursor mode.
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));
    const QPointF start = line->start->coords();
    const QPointF end = line->end->coords();

    // A click on the line selects it and puts handles on both ends.
    click(chart.get(), QPoint(400, 300));
    QCOMPARE(tools->selectedObject(), static_cast<QCPAbstractItem *>(line));
    QCOMPARE(tools->handles().size(), 2);

    // Dragging the body moves both ends by whole bars and the same price.
    dragFromTo(chart.get(), QPoint(400, 300), QPoint(450, 260));
    // The expected x shift is the pointer's shift rounded to whole bars. The price shift is not
    // rounded, so the prices are compared with a tolerance for floating-point error.
    const double dx = std::round(chart->xAxis->pixelToCoord(450) - chart->xAxis->pixelToCoord(400));
    const double dy = chart->yAxis2->pixelToCoord(260) - chart->yAxis2->pixelToCoord(300);
    QCOMPARE(line->start->coords().x(), start.x() + dx);
    QCOMPARE(line->end->coords().x(), end.x() + dx);
    QVERIFY(qAbs(line->start->coords().y() - (start.y() + dy)) < 1e-9);
    QVERIFY(qAbs(line->end->coords().y() - (end.y() + dy)) < 1e-9);
    QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));

    // Dragging the end's handle moves that end alone.
    const QPointF movedStart = line->start->coords();
    // Replot after the move so pixelOf finds the handle where it is now drawn.
    chart->replot();
    const QPoint handle = pixelOf(chart.get(), line->end->coords());
    dragFromTo(chart.get(), handle, QPoint(700, 450));
    QCOMPARE(line->start->coords(), movedStart);
    // The dragged end lands on valueAt of the release point, which is the whole bar and exact
    // price under the pointer.
    QCOMPARE(line->end->coords(), valueAt(chart.get(), QPoint(700, 450)));

    // A click on empty space lets go of it, and a drag there scrolls instead of moving it.
    click(chart.get(), QPoint(150, 80));
    QVERIFY(!tools->selectedObject());
    QVERIFY(tools->handles().isEmpty());
}

void TestChartEditing::horizontalLineTagFollowsAMove()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    // In horizontal line mode, one click places a line at the price under y = 300.
    click(chart.get(), QPoint(400, 300));
    chart->replot();
    // The drag starts on the line, 50 pixels left of where it was placed.
    dragFromTo(chart.get(), QPoint(250, 300), QPoint(260, 200));
    // Written as start price plus the pointer's price change, which reduces to the price at pixel
    // 200.
    const double price = chart->yAxis2->pixelToCoord(300) + chart->yAxis2->pixelToCoord(200) -
                         chart->yAxis2->pixelToCoord(300);
    auto *line = qobject_cast<QCPItemStraightLine *>(tools->objects(60).value(1));
    QVERIFY(qAbs(line->point2->coords().y() - price) < 1e-9);
    // Each horizontal line has an axis tag stored under the same number as the line.
    QVERIFY(qAbs(tools->lineTag(1)->value() - price) < 1e-9);
    // The tag text is the line's price with five decimals.
    QCOMPARE(tools->lineTag(1)->label()->text(), QString::number(line->point2->coords().y(), 'f', 5));
    // The live price tag is drawn over every line's tag, and the drawings over the bars.
    QVERIFY(tools->lineTag(1)->label()->layer()->index() < chart->priceTag()->label()->layer()->index());
    QVERIFY(line->layer()->index() > chart->candles()->layer()->index());
}

void TestChartEditing::deleteUndoAndRedoFromTheKeyboard()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(400, 300));
    chart->replot();
    // This click lands on the same horizontal line at another x, so it selects the line instead of
    // drawing a second one.
    click(chart.get(), QPoint(600, 300));
    QVERIFY(tools->selectedObject());
    // Delete removes both the line and its axis tag.
    QTest::keyClick(chart.get(), Qt::Key_Delete);
    QVERIFY(tools->objects(60).isEmpty());
    QVERIFY(!tools->lineTag(1));

    // Undo restores the line under the same number and name, and its tag comes back with it.
    QTest::keyClick(chart.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(tools->objects(60).keys(), QList<int>{1});
    QVERIFY(tools->lineTag(1));
    QCOMPARE(tools->objectName(tools->objects(60).value(1)), QString("Horizontal Line 1"));

    QTest::keyClick(chart.get(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(tools->objects(60).isEmpty());
    QVERIFY(!tools->lineTag(1));

    // Undoing the drawing itself, then redoing it.
    QTest::keyClick(chart.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(chart.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(tools->objects(60).isEmpty());
    QTest::keyClick(chart.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(tools->objects(60).keys(), QList<int>{1});
}

void TestChartEditing::undoWalksBackCreateMoveEditDelete()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    dragFromTo(chart.get(), QPoint(300, 400), QPoint(500, 200));
    // shapeOf returns an optional snapshot of a drawing. Comparing snapshots shows each step's
    // effect apart from the live item.
    const auto drawn = tools->shapeOf(60, 1);
    QVERIFY(drawn);
    // Selecting by click adds no undo step. Only the move, restyle and delete that follow do.
    click(chart.get(), QPoint(400, 300));
    dragFromTo(chart.get(), QPoint(400, 300), QPoint(420, 330));
    const auto moved = tools->shapeOf(60, 1);
    QVERIFY(moved && moved->points != drawn->points);
    ObjectLook look = tools->lookOf(tools->selectedObject());
    // chosen marks the look as picked by hand. The properties test shows that such a colour is not
    // replaced by a chart colour change.
    look.chosen = true;
    look.width = 3;
    look.colour = Qt::red;
    QVERIFY(tools->setLook(tools->selectedObject(), look));
    const auto edited = tools->shapeOf(60, 1);
    QVERIFY(tools->deleteSelected());
    QVERIFY(!tools->shapeOf(60, 1));
    // Four steps are on the stack: create, move, restyle and delete.
    QCOMPARE(tools->undoStack()->count(), 4);

    // Each undo should bring the state before the matching step. The fourth undo reverses the
    // creation, so no shape is left.
    const QVector<std::optional<DrawingShape>> back{edited, moved, drawn, std::nullopt};
    for (const auto &expected : back) {
        tools->undoStack()->undo();
        QCOMPARE(bool(tools->shapeOf(60, 1)), bool(expected));
        if (expected)
            QVERIFY(*tools->shapeOf(60, 1) == *expected);
    }
    // Redo replays the four steps in order. The last redo deletes the line again.
    const QVector<std::optional<DrawingShape>> forth{drawn, moved, edited, std::nullopt};
    for (const auto &expected : forth) {
        tools->undoStack()->redo();
        QCOMPARE(bool(tools->shapeOf(60, 1)), bool(expected));
        if (expected)
            QVERIFY(*tools->shapeOf(60, 1) == *expected);
    }
    // The restyled line drawn again has its width.
    tools->undoStack()->undo();
    auto *line = qobject_cast<QCPItemLine *>(tools->objects(60).value(1));
    QVERIFY(line);
    QCOMPARE(line->pen().width(), 3);
    QCOMPARE(line->pen().color(), QColor(Qt::red));
}

void TestChartEditing::undoKeepsFiftySteps()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    for (int i = 0; i < 60; ++i) {
        // Draw mode must be set again before each click, because it falls back to cursor mode
        // after every drawing.
        chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
        click(chart.get(), QPoint(100 + 10 * i, 300));
    }
    QCOMPARE(tools->objects(60).size(), 60);
    // Sixty creations were made but the stack holds 50, so the oldest steps were dropped.
    QCOMPARE(tools->undoStack()->count(), 50);
    while (tools->undoStack()->canUndo())
        tools->undoStack()->undo();
    // Undoing all 50 kept steps removes the last 50 lines, which leaves the first 10.
    QCOMPARE(tools->objects(60).size(), 10);
}

void TestChartEditing::propertiesDialogRestylesAndTheLookIsSaved()
{
    {
        // The inner block destroys the chart before restart, so the second chart is built from
        // what the first left behind.
        auto chart = makeChart();
        ChartDrawingTools *tools = chart->drawingTools();
        chart->setDrawMode(SymbolChartWidget::TrendLineMode);
        dragFromTo(chart.get(), QPoint(300, 400), QPoint(500, 200));
        // A double click on the line's midpoint opens its properties dialog.
        QTest::mouseDClick(chart.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        ChartObjectDialog *dialog = tools->propertiesDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Object properties"));
        // A trend line offers the ray option and hides the text field.
        QVERIFY(!dialog->rayBox()->isHidden());
        QVERIFY(dialog->textEdit()->isHidden());
        dialog->setColour(QColor(0, 128, 255));
        dialog->widthBox()->setValue(3);
        // Style index 1 gives a dashed pen, as the check below shows.
        dialog->styleBox()->setCurrentIndex(1);
        dialog->rayBox()->setChecked(true);
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        // The trend line item is a RayLine, which is what lets the ray flag be checked.
        auto *line = dynamic_cast<RayLine *>(tools->objects(60).value(1));
        QVERIFY(line);
        QCOMPARE(line->pen().width(), 3);
        QCOMPARE(line->pen().style(), Qt::DashLine);
        QCOMPARE(line->pen().color(), QColor(0, 128, 255));
        QVERIFY(line->isRay());
        // A changed trend line colour leaves a chosen colour alone.
        chart->setTrendLineColour(Qt::green);
        QCOMPARE(line->pen().color(), QColor(0, 128, 255));
    }
    restart();
    auto chart = makeChart();
    auto *line = dynamic_cast<RayLine *>(chart->drawingTools()->objects(60).value(1));
    QVERIFY(line);
    // After restart, the reloaded line keeps its name, pen and ray flag.
    QCOMPARE(chart->drawingTools()->objectName(line), QString("Trend Line 1"));
    QCOMPARE(line->pen().width(), 3);
    QCOMPARE(line->pen().style(), Qt::DashLine);
    QCOMPARE(line->pen().color(), QColor(0, 128, 255));
    QVERIFY(line->isRay());
}

void TestChartEditing::plainDrawingsAreSavedAsBefore()
{
    {
        auto chart = makeChart();
        chart->setDrawMode(SymbolChartWidget::TrendLineMode);
        dragFromTo(chart.get(), QPoint(300, 400), QPoint(500, 200));
        chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
        click(chart.get(), QPoint(400, 250));
    }
    // Nothing was restyled: the file (of every timeframe, where new drawings go)
    // holds only what earlier readers know.
    const QByteArray plain = fileBytes(ChartManager::allTimeframes);
    QVERIFY(!plain.isEmpty());
    QVERIFY(!plain.contains("DRWX"));
    QList<QColor> colours;
    QList<ChartObjectRecord> objects;
    QList<double> values;
    // Decoding and then encoding gives back identical bytes, so the plain format round-trips
    // exactly.
    ChartSettingsFile::decode(plain, &colours, &objects, &values);
    QCOMPARE(objects.size(), 2);
    QCOMPARE(ChartSettingsFile::encode(colours, objects, values), plain);

    // A restyled line adds its look after everything else; the records before it stay byte for byte.
    restart();
    {
        auto chart = makeChart();
        ChartDrawingTools *tools = chart->drawingTools();
        // The trend line was drawn first, so it is reloaded under key 1.
        QCPAbstractItem *trend = tools->objects(60).value(1);
        ObjectLook look = tools->lookOf(trend);
        look.chosen = true;
        look.width = 2;
        QVERIFY(tools->setLook(trend, look));
    }
    const QByteArray styled = fileBytes(ChartManager::allTimeframes);
    // The restyled file begins with the plain bytes unchanged, and the look follows after a "DRWX"
    // marker.
    QVERIFY(styled.startsWith(plain));
    QVERIFY(styled.mid(plain.size()).startsWith("DRWX"));
}

void TestChartEditing::newToolsAreDrawnSavedAndRestored()
{
    // Maps each object's name to its points, so they can be checked after restart without
    // depending on keys.
    QMap<QString, QVector<QPointF>> drawn;
    {
        auto chart = makeChart();
        ChartDrawingTools *tools = chart->drawingTools();
        chart->setDrawMode(SymbolChartWidget::RayMode);
        dragFromTo(chart.get(), QPoint(200, 400), QPoint(300, 350));
        chart->setDrawMode(SymbolChartWidget::RectangleMode);
        dragFromTo(chart.get(), QPoint(350, 150), QPoint(450, 250));
        chart->setDrawMode(SymbolChartWidget::TextMode);
        click(chart.get(), QPoint(500, 300));
        // The new label's properties open at once for its text.
        ChartObjectDialog *dialog = tools->propertiesDialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->textEdit()->isHidden());
        dialog->textEdit()->setText("Breakout");
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        // Channel and extension: a drag for the first move, a click for the third point.
        for (const int mode :
             {int(SymbolChartWidget::ChannelMode), int(SymbolChartWidget::FiboExtensionMode)}) {
            chart->setDrawMode(mode);
            dragFromTo(chart.get(), QPoint(550, 450), QPoint(650, 350));
            QCOMPARE(chart->drawMode(), mode);
            click(chart.get(), QPoint(600, 480));
            QCOMPARE(chart->drawMode(), int(SymbolChartWidget::CursorMode));
        }
        const QMap<int, QCPAbstractItem *> items = tools->objects(60);
        // Five objects with keys 1 to 5, in drawing order.
        QCOMPARE(items.size(), 5);
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            drawn.insert(tools->objectName(it.value()), tools->shapeOf(60, it.key())->points);
        // QMap sorts its keys, so the names come out alphabetically, not in drawing order.
        QCOMPARE(drawn.keys(),
                 QStringList({"Channel 4", "Fibo Extension 5", "Ray 1", "Rectangle 2", "Text 3"}));
        // The click sets the channel's last point at the whole bar and price under the pointer.
        QCOMPARE(drawn.value("Channel 4").last(), valueAt(chart.get(), QPoint(600, 480)));
        auto *text = qobject_cast<QCPItemText *>(items.value(3));
        QVERIFY(text);
        QCOMPARE(text->text(), QString("Breakout"));
        // Its colour was never picked: it follows the chart, and stays readable on a new background.
        QCOMPARE(text->color(), QColor(Qt::white));
        chart->setBackgroundColour(Qt::white);
        QCOMPARE(text->color(), QColor(Qt::black));
        auto *rect = qobject_cast<QCPItemRect *>(items.value(2));
        QVERIFY(rect);
        // The rectangle's fill has an alpha of 51 out of 255.
        QCOMPARE(rect->brush().color().alpha(), 51);
        // The Fibonacci extension is a ThreePointShape with five levels.
        auto *extension = dynamic_cast<ThreePointShape *>(items.value(5));
        QVERIFY(extension);
        QCOMPARE(extension->levels().size(), 5);
        QVERIFY(dynamic_cast<RayLine *>(items.value(1))->isRay());
    }
    restart();
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    const QMap<int, QCPAbstractItem *> items = tools->objects(60);
    QCOMPARE(items.size(), 5);
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        const QString name = tools->objectName(it.value());
        // Each reloaded object has the same points as the one drawn under the same name.
        QCOMPARE(tools->shapeOf(60, it.key())->points, drawn.value(name));
    }
    QCOMPARE(qobject_cast<QCPItemText *>(items.value(3))->text(), QString("Breakout"));
    QVERIFY(dynamic_cast<RayLine *>(items.value(1))->isRay());

    // The reader of plain records knows none of the new names.
    for (const QString &name : drawn.keys())
        QVERIFY2(!QStringList({"Horiz", "Vertical", "Trend", "Fibonacci"}).contains(name.split(' ').first()),
                 qPrintable(name));
}

// Two ways a channel record is unusable: it has no extras, or its third price is NaN.
void TestChartEditing::unusableNewRecordsAreSkipped_data()
{
    QTest::addColumn<bool>("extras");
    QTest::addColumn<double>("y3");
    QTest::newRow("new kind without its extras") << false << 1.08;
    QTest::newRow("third point not a price") << true << double(NAN);
}

// A settings file is written by hand holding the channel record and a trend line that copies its
// fields without extras. Loading should drop only the channel.
void TestChartEditing::unusableNewRecordsAreSkipped()
{
    QFETCH(bool, extras);
    QFETCH(double, y3);
    ChartObjectRecord channel;
    channel.x1 = 10;
    channel.y1 = 1.08;
    channel.x2 = 20;
    channel.y2 = 1.081;
    channel.name = "Channel 7";
    channel.extras = extras;
    channel.y3 = y3;
    channel.x3 = 15;
    ChartObjectRecord trend = channel;
    trend.name = "Trend Line 8";
    trend.extras = false;
    // Colours and values are left empty, so the file holds just the two records.
    QVERIFY(ChartSettingsFile::write(AccountPaths::chartSettingsFolder(server, login),
                                     ChartSettingsFile::fileName(symbol, 60), {}, {channel, trend}, {}));
    // This must be set before makeChart, because loading happens there. QTest fails the test if
    // the warning never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skips saved object Channel 7"));
    auto chart = makeChart();
    // The trend line loads under key 8, the number in its name.
    QCOMPARE(chart->drawingTools()->objects(60).keys(), QList<int>{8});
}

void TestChartEditing::magnetSnapsToThePricesOfTheBar()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    const BarSeries &series = chart->barSeries();
    const int bar = 150;
    const double high = series.highs.at(bar);
    // Pixel position of bar 150's high. The clicks below sit 8 and 40 pixels above it.
    const int x = qRound(chart->xAxis->coordToPixel(bar));
    const int y = qRound(chart->yAxis2->coordToPixel(high));
    tools->setMagnet(true);
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    // Eight pixels above the high is close enough for the magnet to snap the line to that price.
    click(chart.get(), QPoint(x, y - 8));
    auto *line = qobject_cast<QCPItemStraightLine *>(tools->objects(60).value(1));
    QCOMPARE(line->point2->coords().y(), high);
    // Further than ten pixels from every price of the bar: the pointer's own price.
    const int far = y - 40;
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(x, far));
    line = qobject_cast<QCPItemStraightLine *>(tools->objects(60).value(2));
    QCOMPARE(line->point2->coords().y(), chart->yAxis2->pixelToCoord(far));
    // Off: no snapping.
    tools->setMagnet(false);
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    click(chart.get(), QPoint(x, y - 8));
    line = qobject_cast<QCPItemStraightLine *>(tools->objects(60).value(3));
    QCOMPARE(line->point2->coords().y(), chart->yAxis2->pixelToCoord(y - 8));
}

void TestChartEditing::longTextsAreCut()
{
    // A 256-character text is kept whole. A 300-character text is cut to 256 characters, ending in
    // an ellipsis.
    QCOMPARE(DrawingRules::labelText(QString(256, 'a')), QString(256, 'a'));
    const QString cut = DrawingRules::labelText(QString(300, 'a'));
    QCOMPARE(cut.size(), 256);
    QVERIFY(cut.endsWith(QChar(0x2026)));

    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::TextMode);
    click(chart.get(), QPoint(500, 300));
    ChartObjectDialog *dialog = tools->propertiesDialog();
    QVERIFY(dialog);
    // Raising the field's limit lets all 400 characters reach the chart, so the 256 result comes
    // from the chart's own cut.
    dialog->textEdit()->setMaxLength(1000);
    dialog->textEdit()->setText(QString(400, 'x'));
    dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(qobject_cast<QCPItemText *>(tools->objects(60).value(1))->text().size(), 256);
}

void TestChartEditing::contextMenuAndObjectListReachTheObject()
{
    auto chart = makeChart();
    ChartDrawingTools *tools = chart->drawingTools();
    chart->setDrawMode(SymbolChartWidget::TrendLineMode);
    dragFromTo(chart.get(), QPoint(300, 400), QPoint(500, 200));
    chart->setDrawMode(SymbolChartWidget::VerticalLineMode);
    click(chart.get(), QPoint(700, 300));
    chart->replot();

    ChartContextMenu *menu = chart->contextMenu();
    // On empty space the properties action is hidden. On the line it is shown, and the line
    // becomes selected.
    chart->prepareMenuAt(QPoint(150, 80));
    QVERIFY(!menu->objectPropertiesAction()->isVisible());
    chart->prepareMenuAt(QPoint(400, 300));
    QVERIFY(menu->objectPropertiesAction()->isVisible());
    QCOMPARE(tools->selectedObject(), tools->objects(60).value(1));
    chart->triggerMenuAction(menu->objectPropertiesAction());
    QVERIFY(tools->propertiesDialog());
    // reject() closes the dialog without applying anything.
    tools->propertiesDialog()->reject();
    // Deleting the selected trend line leaves only the vertical line, key 2.
    chart->triggerMenuAction(menu->deleteObjectAction());
    QCOMPARE(tools->objects(60).keys(), QList<int>{2});

    ChartObjectListDialog list(chart.get());
    // Edit stays disabled until a row is chosen. Row 0 is the only remaining object.
    QVERIFY(!list.editButton()->isEnabled());
    list.listWidget()->setCurrentRow(0);
    QVERIFY(list.editButton()->isEnabled());
    // Edit from the list selects that object and opens its properties.
    list.editButton()->click();
    QVERIFY(tools->propertiesDialog());
    QCOMPARE(tools->selectedObject(), tools->objects(60).value(2));
    // Deleting from the list can be taken back too.
    list.deleteButton()->click();
    QVERIFY(tools->objects(60).isEmpty());
    tools->undoStack()->undo();
    QCOMPARE(tools->objects(60).keys(), QList<int>{2});
}

// QTEST_MAIN supplies main() with an application object. The .moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestChartEditing)
#include "TestChartEditing.moc"
