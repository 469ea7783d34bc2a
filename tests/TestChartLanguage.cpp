// Language changes on the chart and the order dialog: every visible word goes
// through the translator, is written again when the translator comes or goes,
// and reads exactly as before once it has gone.
#include "TemporaryProfile.h"
#include "TranslationProbe.h"

#include "chart/CandlePlottable.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartDrawingTools.h"
#include "chart/ChartIndicators.h"
#include "chart/ChartManager.h"
#include "chart/ChartObjectListDialog.h"
#include "chart/DrawingRules.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorTooltips.h"
#include "chart/indicators/Indicators.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "trade/New_Order.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTextDocumentFragment>
#include <QtTest>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

namespace {

// Drives the order dialog, the chart widget, the chart object list and a few text helpers through
// a marking translator. Each test first takes a snapshot of every English text it can reach, turns
// the marking on, and checks that each visible word now carries the marks. It then removes the
// marking and compares a new snapshot with the first. The helpers in the anonymous namespace build
// ticks, bar history and JSON inputs. They also collect widget and plot texts and send synthetic
// clicks. Each test gets a fresh ChartManager from init() and loses it in cleanup(), on top of a
// temporary profile that init() resets.
const QString symbol = QStringLiteral("EURUSD");
// Seconds, not milliseconds: tick() multiplies it by 1000 for tm_ms, and history() adds whole
// minutes times 60 to it.
constexpr qint64 base = 1714953600;

// Wraps text in guillemets, which is the form the tests expect the marking translator to give a
// translated string. For example, marked("Place") is «Place».
QString marked(const QString &text)
{
    return QStringLiteral("\u00ab") + text + QStringLiteral("\u00bb");
}

// Prices, tickets and the chart's "EURUSD, H1" title are data.
QRegularExpression chartData()
{
    // Joins the probe's own data pattern with the chart title pattern as alternatives. For
    // example, "EURUSD, H1" matches six capitals, a comma and space, then two or three capitals or
    // digits. "Chart: EURUSD Time Frame: H1" does not match, so the probe still demands that it be
    // marked.
    return QRegularExpression(TranslationProbe::defaultData().pattern() +
                              QStringLiteral("|^[A-Z]{6}, [A-Z0-9]{2,3}$"));
}

// The probe passes rich-text labels over; the form's field names and the
// one-click sides are rich text, so they are looked at here. Only numbers
// count as data: "SELL" is a word, not a symbol.
QStringList unmarkedRichTexts(QWidget *root)
{
    // Matches texts made only of whitespace, digits and the marks . , : ; % + - /. For example,
    // "1.08012" or "+0.5%" pass as data, while "SELL" fails and must be marked.
    static const QRegularExpression numbers(QStringLiteral("^[\\s\\d.,:;%+\\-/]*$"));
    QStringList out;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        // Plain-text labels are skipped unless their text looks like markup, because the probe
        // already checks those.
        if (label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()))
            continue;
        // The label's HTML is reduced to trimmed plain text before testing, so tags and spacing
        // around a word do not hide a missing mark.
        const QString plain = QTextDocumentFragment::fromHtml(label->text()).toPlainText().trimmed();
        if (!MarkingTranslator::isMarked(plain) && !numbers.match(plain).hasMatch())
            out << label->objectName() + QStringLiteral(": ") + plain;
    }
    // Each entry names the label's objectName so a failing comparison shows which field was left
    // untranslated.
    return out;
}

// Every text a widget tree shows, in a fixed order, so the words before a
// language change can be compared with those after it is undone.
QStringList snapshot(QWidget *root)
{
    QStringList out;
    // findChildren returns descendants in a stable order for an unchanged tree, which keeps the
    // two snapshots line for line comparable.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // The root goes first so its own window title, such as the dialog title, is part of the
    // comparison.
    widgets.prepend(root);
    for (QWidget *w : qAsConst(widgets)) {
        // Each line is prefixed with objectName and class name, so an equal text moved to another
        // widget still shows up as a difference.
        const QString where =
            w->objectName() + QLatin1Char('/') + QLatin1String(w->metaObject()->className());
        out << where + QStringLiteral(" title ") + w->windowTitle();
        if (auto *label = qobject_cast<QLabel *>(w))
            out << where + QStringLiteral(" text ") + label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            out << where + QStringLiteral(" text ") + button->text();
        else if (auto *menu = qobject_cast<QMenu *>(w))
            out << where + QStringLiteral(" menu ") + menu->title();
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                out << where + QStringLiteral(" item ") + combo->itemText(i);
        }
        if (auto *list = qobject_cast<QListWidget *>(w)) {
            for (int i = 0; i < list->count(); ++i)
                out << where + QStringLiteral(" row ") + list->item(i)->text();
        }
        // Actions are read from every widget, so menu and context-menu entries that are never
        // shown are compared too.
        for (QAction *action : w->actions())
            out << where + QStringLiteral(" action ") + action->text();
    }
    return out;
}

// Only QCPItemText items are read; graphs and lines carry no words. The order follows the plot's
// item list, which can change after a redraw, so callers sort before comparing.
QStringList plotTexts(QCustomPlot *plot)
{
    QStringList out;
    for (int i = 0; i < plot->itemCount(); ++i) {
        if (auto *text = qobject_cast<QCPItemText *>(plot->item(i)))
            out << text->text();
    }
    return out;
}

QJsonObject json(const char *text)
{
    // Malformed text gives a null document, and object() then yields an empty object rather than
    // failing.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Builds a tick with five digits and volume limits of 0.01 to 50 in steps of 0.01. Timestamp and
// server time use seconds, and tm_ms is the same moment in milliseconds.
TickData tick(const QString &name, double bid, double ask, qint64 t = base)
{
    TickData t0;
    t0.symbol = name;
    t0.bid = bid;
    t0.ask = ask;
    t0.digits = 5;
    t0.min_vol = 0.01;
    t0.max_vol = 50;
    t0.step_vol = 0.01;
    t0.timestamp = t;
    t0.tm_ms = t * 1000;
    t0.server_time = t;
    return t0;
}

QJsonObject history(int period, int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        // Both prices follow a sine around 1.08 with a 0.002 swing, and close leads open by 0.25
        // radians. For example, i = 0 gives open 1.08 and close about 1.08049.
        const double open = 1.08 + 0.002 * std::sin(i * 0.3);
        const double close = 1.08 + 0.002 * std::sin(i * 0.3 + 0.25);
        // Bars are period minutes apart. With period 60, bar i opens at base + i·3600, and the
        // high and low sit 0.0004 beyond the larger and smaller of open and close.
        array.append(QJsonObject{{"datetime", base + qint64(i) * period * 60},
                                 {"open", open},
                                 {"high", qMax(open, close) + 0.0004},
                                 {"low", qMin(open, close) - 0.0004},
                                 {"close", close}});
    }
    // Packs the bars with the symbol and interval in the shape
    // ChartManager::updateChartHistoryFromServer accepts in objectList().
    return QJsonObject{{"symbol", symbol}, {"interval", period}, {"array", array}};
}

void click(QWidget *w, QPoint pos)
{
    // The press reports the left button as held and the release reports no button held, as a real
    // click would.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers synchronously, so the drawing tool has handled both events before
        // click() returns.
        QApplication::sendEvent(w, &event);
    }
}

} // namespace

// Each private slot is one QtTest case. The test runner calls initTestCase once, then init and
// cleanup around every test function, and runs each _data row separately.
class TestChartLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void orderDialog_data();
    void orderDialog();
    void chartWidget();
    void objectList();
    void objectNames_data();
    void objectNames();
    void indicatorTexts();

private:
    // Shown at a fixed size, so the pixel positions given to click() fall inside the plot.
    std::unique_ptr<SymbolChartWidget> makeChart();

    // Holds the temporary home that settings and the working directory point into for the whole
    // run.
    TemporaryProfile m_profile;
    // Recreated for every test by init() and destroyed in cleanup(), so no chart state carries
    // over between tests.
    std::unique_ptr<ChartManager> m_manager;
};

void TestChartLanguage::initTestCase()
{
    QVERIFY(m_profile.isValid());
    // Native-format user settings are redirected under the temporary home, so nothing the tests
    // save reaches the real user configuration.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.home() + "/.config");
    QDir::setCurrent(m_profile.home());
    // The C locale keeps numbers formatted with a dot, which the expected strings such as "Sell
    // 1.08100" depend on.
    QLocale::setDefault(QLocale::c());
}

void TestChartLanguage::init()
{
    // Settings are reset before each test, so objects saved by objectList() cannot leak into a
    // later test.
    QVERIFY(m_profile.resetConfig());
    m_manager = std::make_unique<ChartManager>(nullptr);
    m_manager->setAccount(7001, QStringLiteral("Test Server"));
    // Waits for the jobs started by setAccount before the test goes on, so they cannot run in the
    // middle of a test.
    m_manager->waitForCacheJobs();
}

void TestChartLanguage::cleanup()
{
    m_manager.reset();
}

std::unique_ptr<SymbolChartWidget> TestChartLanguage::makeChart()
{
    // Period 60 is the timeframe the info label reads as H1 in chartWidget().
    auto chart = std::make_unique<SymbolChartWidget>(m_manager.get(), symbol, 60);
    chart->resize(1000, 600);
    chart->show();
    return chart;
}

// ---- the order dialog ----

void TestChartLanguage::orderDialog_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ticket");
    // "shown", "hidden" (the language changes while the dialog waits for its
    // next use), "waiting", "answered", "timed out".
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("placeText");
    // The response label is expected to be visible exactly when this column is non-empty.
    QTest::addColumn<QString>("response"); // empty: none shown

    // The tickets in these rows are tied to the stores built in orderDialog(). 202 is the pending
    // order and 101 an open position, while 999 and 998 match nothing, so those rows expect a "no
    // longer" answer.
    QTest::newRow("new order") << 0 << 0 << "shown"
                               << "New Order"
                               << "Place" << QString();
    QTest::newRow("new order, hidden") << 0 << 0 << "hidden"
                                       << "New Order"
                                       << "Place" << QString();
    QTest::newRow("modify order") << 1 << 202 << "shown"
                                  << "Order"
                                  << "Modify Order #202" << QString();
    QTest::newRow("modify position") << 2 << 101 << "shown"
                                     << "Position"
                                     << "Modify Position #101" << QString();
    QTest::newRow("delete order, gone") << 3 << 999 << "shown"
                                        << "Order"
                                        << "Delete Order #999"
                                        << "Order #999 no longer exists.";
    QTest::newRow("close position, gone") << 4 << 998 << "hidden"
                                          << "Position"
                                          << "Close Position #998"
                                          << "Position #998 is no longer open.";
    QTest::newRow("close by hedge") << 10 << 101 << "shown"
                                    << "Close By Hedge"
                                    << "Close Position By Hedge #101" << QString();
    QTest::newRow("buy waiting") << 0 << 0 << "waiting"
                                 << "New Order"
                                 << "Place"
                                 << "Please wait while request sending...";
    QTest::newRow("buy refused") << 0 << 0 << "answered"
                                 << "New Order"
                                 << "OK"
                                 << "Not enough money to execute this trade.";
    QTest::newRow("buy unanswered")
        << 0 << 0 << "timed out"
        << "New Order"
        << "OK"
        << "No answer from the server. The request may still have been executed: check the Trade tab.";
}

void TestChartLanguage::orderDialog()
{
    QFETCH(int, mode);
    QFETCH(int, ticket);
    QFETCH(QString, step);
    QFETCH(QString, title);
    QFETCH(QString, placeText);
    QFETCH(QString, response);

    SymbolDataStorage symbols;
    symbols.onSymbolList(
        json(R"({"array":[{"symbol":"EURUSD","digits":5},{"symbol":"GBPUSD","digits":5}]})"));
    symbols.onUpdatedTicks({tick("EURUSD", 1.10000, 1.10012), tick("GBPUSD", 1.25000, 1.25020)});
    PositionDataStore positions;
    positions.setOpenPositions(QJsonDocument::fromJson(R"([
        {"ticket":101,"symbol":"EURUSD","type":"buy","volume":5000,"price_o":1.09,"sl":1.05,"tp":1.2,"digits":5},
        {"ticket":102,"symbol":"EURUSD","type":"sell","volume":3000,"price_o":1.095,"digits":5}])")
                                   .array());
    positions.setPendingOrders(QJsonDocument::fromJson(R"([
        {"ticket":202,"symbol":"EURUSD","type":6,"volume":1000,"price":1.12,"s_price":1.115,"sl":1.1,
         "tp":1.14,"digits":5}])")
                                   .array());

    // No connection: requests go nowhere, answers are handed in as the connection would.
    New_Order dialog(nullptr);
    dialog.setStores(&symbols, &positions);
    dialog.setSymbolList(symbols.allSymbols());
    dialog.setCurrentSymbol(symbol);
    dialog.onPriceChanged(tick("EURUSD", 1.10000, 1.10012));
    dialog.setMode(mode, ticket);
    // For "hidden" rows the dialog is not shown until the marking is on, so the test checks that
    // texts set while it was hidden are translated when it appears.
    if (step != QLatin1String("hidden")) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    if (step == QLatin1String("waiting") || step == QLatin1String("answered") ||
        step == QLatin1String("timed out")) {
        // A one-millisecond answer limit lets the timeout path run at once.
        // QTRY_VERIFY_WITH_TIMEOUT then polls for up to five seconds.
        if (step == QLatin1String("timed out"))
            dialog.setAnswerTimeoutMs(1);
        QTest::mouseClick(dialog.findChild<QPushButton *>("buyButton"), Qt::LeftButton);
        // Pending must hold right after the click; the "answered" and "timed out" steps depend on
        // a request being outstanding.
        QVERIFY(dialog.isRequestPending());
    }
    if (step == QLatin1String("answered"))
        dialog.onTradeResponse(QJsonObject{
            {"res_code", 7}, {"status", 10019}, {"msg", "No money"}, {"type", 0}, {"symbol", symbol}});
    if (step == QLatin1String("timed out"))
        QTRY_VERIFY_WITH_TIMEOUT(dialog.answerTimedOut(), 5000);

    auto *place = dialog.findChild<QPushButton *>("placeButton");
    auto *answer = dialog.findChild<QLabel *>("responseLabel");
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(place->text(), placeText);
    // isVisibleTo is used instead of isVisible, so the check also holds for a dialog that is still
    // hidden.
    QCOMPARE(answer->isVisibleTo(&dialog), !response.isEmpty());
    if (!response.isEmpty())
        QCOMPARE(answer->text(), response);
    // The words of the English form fit the size it always had.
    QCOMPARE(dialog.size(), QSize(720, 370));
    // Taken before the marking starts; the final comparison needs the English texts exactly as
    // they were here.
    const QStringList english = snapshot(&dialog);

    // The marking lasts from here until remove() or the end of the scope.
    TranslationProbe::ScopedMarking marking;
    QCOMPARE(TranslationProbe::unmarkedTexts(&dialog), QStringList());
    QCOMPARE(unmarkedRichTexts(&dialog), QStringList());
    // The texts that depend on the mode, the ticket and the last answer are made again, not left over.
    QCOMPARE(dialog.windowTitle(), marked(title));
    QCOMPARE(place->text(), marked(placeText));
    if (!response.isEmpty())
        QCOMPARE(answer->text(), marked(response));
    // Combo entries are chosen by position, so a translated list picks the same kind of order.
    QCOMPARE(dialog.findChild<QComboBox *>("expTypeBox")->itemText(2), marked("Specified"));
    if (step == QLatin1String("hidden")) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Showing the dialog after the change must not bring back any unmarked text.
        QCOMPARE(TranslationProbe::unmarkedTexts(&dialog), QStringList());
    }

    marking.remove();
    // After removal no marked text may remain anywhere in the dialog, including texts rebuilt from
    // mode, ticket or answer.
    QCOMPARE(TranslationProbe::markedTexts(&dialog), QStringList());
    QCOMPARE(snapshot(&dialog), english);
    // The size is checked again, so switching languages back and forth leaves the form at its
    // original size.
    QCOMPARE(dialog.size(), QSize(720, 370));
}

// ---- the chart ----

void TestChartLanguage::chartWidget()
{
    auto chart = makeChart();
    // Before any bars: the loading text stands in the plot.
    QVERIFY(chart->showsLoadingText());
    chart->setOneClickVisible(true);
    chart->onTick(tick(symbol, 1.08012, 1.08024));
    // The sell position at 1.081 with five digits gives the single trade line labelled "Sell
    // 1.08100".
    chart->setTradePositions({Position(QJsonObject{{"ticket", 5},
                                                   {"symbol", symbol},
                                                   {"type", "sell"},
                                                   {"price_o", 1.081},
                                                   {"volume", 1000},
                                                   {"digits", 5}})});
    QCOMPARE(chart->tradeLines().count(), 1);
    QCOMPARE(chart->tradeLines().label(0)->text(), QString("Sell 1.08100"));

    ChartContextMenu *menu = chart->contextMenu();
    ChartIndicators *indicators = chart->indicators();
    const IndicatorInfo &rsi = IndicatorCatalog::info(IndicatorId::Rsi);
    QCOMPARE(indicators->action(IndicatorId::Rsi)->text(), rsi.menuText);
    // Turning RSI on adds an "RSI" text to the plot and sets the action label, so both are in the
    // English snapshot.
    chart->triggerMenuAction(indicators->action(IndicatorId::Rsi));
    QVERIFY(indicators->pane(IndicatorId::Rsi)->visible());
    QCOMPARE(chart->actionLabel()->text(), rsi.menuText);

    const QStringList english = snapshot(chart.get());
    // Sorted, because plot item order is not fixed and the final comparison sorts too.
    QStringList englishPlot = plotTexts(chart.get());
    englishPlot.sort();
    QVERIFY(englishPlot.contains("Loading history…"));
    QVERIFY(englishPlot.contains("RSI"));

    TranslationProbe::ScopedMarking marking;
    // chartData() lets prices and the "EURUSD, H1" title stay unmarked. Every other text must
    // carry marks.
    QCOMPARE(TranslationProbe::unmarkedTexts(chart.get(), chartData()), QStringList());
    QCOMPARE(unmarkedRichTexts(chart.get()), QStringList());
    // The menu is built once; the probe reaches it and its submenus through the chart.
    QCOMPARE(menu->oneClickAction()->text(), marked("One Click Trading"));
    QCOMPARE(menu->colourAction(ChartColour::Grid)->text(), marked("Grid Color"));
    // Timeframe names are compared unmarked, so they are not passed through the translator.
    QCOMPARE(menu->timeframeActions().first()->text(), QString("M1"));
    QCOMPARE(indicators->action(IndicatorId::Rsi)->text(), marked("RSI"));
    QCOMPARE(chart->infoLabel()->text(), marked("Chart: EURUSD Time Frame: H1"));
    QCOMPARE(chart->actionLabel()->text(), marked("RSI"));
    const QStringList shownPlot = plotTexts(chart.get());
    QVERIFY2(shownPlot.contains(marked("Loading history…")), qPrintable(shownPlot.join(", ")));
    QVERIFY(shownPlot.contains(marked("RSI")));
    QVERIFY(shownPlot.contains(marked("Sell 1.08100")));
    QCOMPARE(chart->oneClickPanel()->form().sellLabel->text(), marked("SELL"));

    // Timeframe entries are the same in every language and still switch.
    chart->triggerMenuAction(menu->timeframeActions().at(5)); // H4
    QCOMPARE(chart->period(), 240);
    QCOMPARE(chart->infoLabel()->text(), marked("Chart: EURUSD Time Frame: H4"));
    chart->triggerMenuAction(menu->timeframeActions().at(4)); // H1
    QCOMPARE(chart->period(), 60);
    // A translated entry still switches its indicator: the key is not the shown text.
    chart->triggerMenuAction(indicators->action(IndicatorId::Momentum));
    QVERIFY(indicators->pane(IndicatorId::Momentum)->visible());
    QCOMPARE(chart->actionLabel()->text(), marked("Momentum"));
    // Momentum is switched off again and RSI is toggled off and back on. The chart then ends in
    // the same state as the English snapshot, which the final comparison requires.
    chart->triggerMenuAction(indicators->action(IndicatorId::Momentum));
    QVERIFY(!indicators->pane(IndicatorId::Momentum)->visible());
    chart->triggerMenuAction(indicators->action(IndicatorId::Rsi));
    QVERIFY(!indicators->pane(IndicatorId::Rsi)->visible());
    chart->triggerMenuAction(indicators->action(IndicatorId::Rsi));
    QVERIFY(indicators->pane(IndicatorId::Rsi)->visible());

    marking.remove();
    QCOMPARE(TranslationProbe::markedTexts(chart.get()), QStringList());
    // Equality here means every text rebuilt under the marking has been rebuilt again in English.
    QCOMPARE(snapshot(chart.get()), english);
    QStringList plot = plotTexts(chart.get());
    plot.sort();
    QCOMPARE(plot, englishPlot);
}

void TestChartLanguage::objectList()
{
    auto chart = makeChart();
    m_manager->updateChartHistoryFromServer(history(60, 200));
    // History arrives through the manager, so the test polls until all 200 bars are in the candle
    // data.
    QTRY_COMPARE_WITH_TIMEOUT(chart->candles()->data()->size(), 200, 5000);
    // The tick time is base + 200·3600, one hour after the last bar's open at base + 199·3600.
    chart->onTick(tick(symbol, 1.08012, 1.08024, base + 200 * 3600));
    chart->replot();
    chart->setDrawMode(SymbolChartWidget::HorizontalLineMode);
    // Places one horizontal line in the middle of the plot area.
    click(chart.get(), QPoint(400, 300));

    // The first click of a retracement leaves its hint on the chart's notice; it follows the language too.
    chart->setDrawMode(SymbolChartWidget::FibonacciMode);
    click(chart.get(), QPoint(300, 150));
    OneClickTradingButtons *panel = chart->oneClickPanel();
    {
        TranslationProbe::ScopedMarking marking;
        QCOMPARE(panel->noticeText(), marked("Fibonacci retracement: click where it ends."));
        marking.remove();
        QCOMPARE(panel->noticeText(), QString("Fibonacci retracement: click where it ends."));
    }
    // The second click ends the retracement; together with the horizontal line, two objects now
    // exist for period 60.
    click(chart.get(), QPoint(500, 450));
    QCOMPARE(chart->drawingTools()->objects(60).size(), 2);
    // An object of the older kind among them, from a file.
    chart->drawingTools()->restoreObjects({[] {
        ChartObjectRecord level;
        level.x1 = 10;
        level.y1 = 1.08;
        level.x2 = 20;
        level.y2 = 1.08;
        level.name = QStringLiteral("Fibonacci 5 (38.2%)");
        return level;
    }()});

    ChartObjectListDialog dialog(chart.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget *list = dialog.listWidget();
    QCOMPARE(list->count(), 4);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    QVERIFY(rows.contains("Horizontal Line 1"));
    QVERIFY(rows.contains("Fibo Retracement 2"));
    QVERIFY(rows.contains("Fibonacci Label 6 (38.2%)"));
    // A row is selected before the marking, so the test can check that renaming the rows keeps the
    // selection and the delete button.
    list->setCurrentRow(2);
    const QStringList english = snapshot(&dialog);

    TranslationProbe::ScopedMarking marking;
    QCOMPARE(TranslationProbe::unmarkedTexts(&dialog), QStringList());
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->item(i)->text(), marked(rows.at(i)));
    // Named again in place: the chosen row stays chosen and can still be deleted.
    QCOMPARE(list->currentRow(), 2);
    QVERIFY(dialog.deleteButton()->isEnabled());

    marking.remove();
    QCOMPARE(TranslationProbe::markedTexts(&dialog), QStringList());
    QCOMPARE(snapshot(&dialog), english);
    // The selected row is deleted only after the marking is gone, so one of the four rows is
    // removed.
    dialog.deleteButton()->click();
    QCOMPARE(list->count(), 3);
    // The saved names never change with the language.
    chart->saveChartState();
    QList<ChartObjectRecord> saved = m_manager->chartObjects(symbol, 60);
    saved += m_manager->chartObjects(symbol, ChartManager::allTimeframes);
    QVERIFY(saved.size() >= 2);
    for (const ChartObjectRecord &record : saved)
        QVERIFY2(!MarkingTranslator::isMarked(record.name), qPrintable(record.name));
}

// ---- plain texts ----

void TestChartLanguage::objectNames_data()
{
    QTest::addColumn<QString>("name");
    // Rows where both columns are equal are names the translator must not touch.
    QTest::addColumn<QString>("shown"); // under the marking translator; the name itself without it

    QTest::newRow("horizontal") << "Horizontal Line 3" << marked("Horizontal Line 3");
    QTest::newRow("vertical") << "Vertical Line 12" << marked("Vertical Line 12");
    QTest::newRow("trend") << "Trend Line 4" << marked("Trend Line 4");
    QTest::newRow("fibonacci level") << "Fibonacci 12 (23.6%)" << marked("Fibonacci 12 (23.6%)");
    QTest::newRow("fibonacci label") << "Fibonacci Label 13 (61.8%)" << marked("Fibonacci Label 13 (61.8%)");
    QTest::newRow("retracement") << "Fibo Retracement 7" << marked("Fibo Retracement 7");
    // Names another spelling wrote into a file are shown exactly as written.
    QTest::newRow("other spelling") << "Horizontal Line 03"
                                    << "Horizontal Line 03";
    QTest::newRow("other level spelling") << "Fibonacci 12 (23.60%)"
                                          << "Fibonacci 12 (23.60%)";
    QTest::newRow("label without level") << "Fibonacci Label 13"
                                         << "Fibonacci Label 13";
    QTest::newRow("not ours") << "Arrow 5"
                              << "Arrow 5";
}

void TestChartLanguage::objectNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);

    // Without a translator displayName must return the stored name unchanged.
    QCOMPARE(DrawingRules::displayName(name), name);
    TranslationProbe::ScopedMarking marking;
    // Under the marking, only the recognised name forms are translated. The other spellings and
    // the foreign names are still returned as written.
    QCOMPARE(DrawingRules::displayName(name), shown);
}

void TestChartLanguage::indicatorTexts()
{
    IndicatorTooltipLine williams;
    // If the order holds no Williams line, williams stays default-constructed.
    for (const IndicatorTooltipLine &line : IndicatorTooltips::order()) {
        if (line.id == IndicatorId::WilliamsPercentRange)
            williams = line;
    }
    QVector<double> keys, values;
    // Twenty bars with keys 0 to 19 and values 100 to 119 are used for open, high, low and close
    // alike.
    for (int i = 0; i < 20; ++i) {
        keys << i;
        values << 100 + i;
    }
    const IndicatorResult result = Indicators::compute(
        IndicatorId::WilliamsPercentRange, IndicatorBars::of(keys, values, values, values, values));
    // Index 19 is the last bar, where the indicator has enough history for a value.
    const QString tooltip = IndicatorTooltips::textAt(williams, result, 19);
    QVERIFY2(tooltip.startsWith("Williams %R\nValue: "), qPrintable(tooltip));

    TranslationProbe::ScopedMarking marking;
    // The catalogue's English text stays the key; only what is shown changes.
    QCOMPARE(IndicatorCatalog::displayText("Williams' Percent Range"), marked("Williams' Percent Range"));
    // The id starts as Adx, so the comparison below proves fromMenuText wrote the Williams id.
    IndicatorId id = IndicatorId::Adx;
    QVERIFY(IndicatorCatalog::fromMenuText("Williams' Percent Range", &id));
    QCOMPARE(id, IndicatorId::WilliamsPercentRange);
    // Lookup goes only by the English key, so the marked text is rejected; nullptr is passed as
    // the out parameter here.
    QVERIFY(!IndicatorCatalog::fromMenuText(marked("Williams' Percent Range"), nullptr));
    // Worked out on each hover, the tooltip reads in the language of the moment.
    const QString shown = IndicatorTooltips::textAt(williams, result, 19);
    // The expected prefix has a guillemet before the already marked name, so the test expects the
    // whole tooltip text to be marked around that name.
    QVERIFY2(shown.startsWith(QStringLiteral("\u00ab") + marked("Williams %R") + "\nValue: "),
             qPrintable(shown));
}

// Creates the application object the widgets need and runs every slot of the test class.
QTEST_MAIN(TestChartLanguage)
#include "TestChartLanguage.moc"
