// The trade panel in the real main window: the trade and net tables, the
// account summary, the close icon, the context menu and trade results, fed
// through the window's slots as the connection would feed them, and the
// requests it sends, as a scripted trade-server peer receives them.
#include "ModalBoxCatcher.h"
#include "TemporaryProfile.h"
#include "UiScript.h"
#include "WebSocketTestPeer.h"

#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/ConnectionStatusWidget.h"
#include "app/MainWindowForm.h"
#include "app/MyCloseButton.h"
#include "app/SummaryItemDelegate.h"
#include "app/TableSetup.h"
#include "app/TradePanel.h"
#include "base/Logger.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "chart/TradeLevels.h"
#include "data/AccountFigures.h"
#include "data/AccountPaths.h"
#include "data/TradeSettings.h"
#include "history/HistoryPanel.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "support/FooterItem.h"
#include "trade/New_Order.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <limits>

namespace {

// Every position and order that the helpers build carries this time, and tick() stamps prices with
// it too, so each time cell in the tables reads the same instant: 22:13:20 in UTC, shifted by
// whatever zone the session reports.
const qint64 kTime = 1700000000; // 2023-11-14 22:13:20 UTC

// Builds one element of a positions push, in the shape the window's onPosition slot reads. Volume
// is lots times 10000, so 1.0 lot goes out as 10000. The contract size is fixed at 100000, which
// gives the profit figures the tests expect: a 1-lot buy at 1.1 priced at 1.1010 earns 0.0010 ×
// 100000 = 100.00. Digits set how many decimals the price cells of that row show.
QJsonObject positionJson(qint64 ticket, const QString &symbol, const QString &type, double lots, double price,
                         int digits = 5, double profit = 0.0, double swap = 0.0, double sl = 0.0,
                         double tp = 0.0)
{
    return QJsonObject{{"ticket", ticket}, {"symbol", symbol}, {"type", type},     {"volume", lots * 10000},
                       {"price", price},   {"digits", digits}, {"profit", profit}, {"swap", swap},
                       {"sl", sl},         {"tp", tp},         {"time", kTime},    {"csize", 100000.0},
                       {"r_profit", 1.0},  {"login", 50001}};
}

// Builds one element of an orders push. type is the raw order number the panel turns into text;
// the tests below expect 2 to read "buy limit", 6 "buy limit stop" and an unknown 12 "type 12".
// s_price carries the stop-limit price, and stop loss and take profit are always 0.
QJsonObject orderJson(qint64 ticket, const QString &symbol, int type, double lots, double price,
                      double stopLimit = 0.0, int digits = 5)
{
    return QJsonObject{{"ticket", ticket}, {"symbol", symbol},     {"type", type},  {"volume", lots * 10000},
                       {"price", price},   {"s_price", stopLimit}, {"sl", 0.0},     {"tp", 0.0},
                       {"time", kTime},    {"digits", digits},     {"login", 50001}};
}

// Wraps a positions array together with the account figures in one push. is_last defaults to 1,
// marking the list complete. With 0, the figures are taken but the rows stay as they were, as
// notLastMessageKeepsPositions checks.
QJsonObject positionsMessage(const QJsonArray &array, double balance = 10000, double margin = 0,
                             double credit = 0, int isLast = 1)
{
    return QJsonObject{{"res_code", 4},    {"balance", balance}, {"margin", margin},
                       {"credit", credit}, {"is_last", isLast},  {"array", array}};
}

// A price update as the position store receives it. Both timestamps are kTime, and digits sets the
// decimals of the current-price cells: 4 gives "1.1010" and 5 gives "1.24010".
TickData tick(const QString &symbol, double bid, double ask, int digits = 5)
{
    TickData t;
    t.symbol = symbol;
    t.timestamp = kTime;
    t.server_time = kTime;
    t.bid = bid;
    t.ask = ask;
    t.digits = digits;
    return t;
}

QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem *item = table->item(row, column);
        texts << (item ? item->text() : QStringLiteral("<none>"));
    }
    return texts;
}

// The items of a table whose text or colour changed, as (row, column).
class CellChanges : public QObject
{
public:
    // Subscribes to the model so that a test can tell an in-place update from a rebuild.
    // dataChanged ranges are expanded into single (row, column) pairs. Any insert, removal or
    // reset only increments structural. A price tick that updates cells in place must leave
    // structural at 0 and touch only the cells expected.
    explicit CellChanges(QAbstractItemModel *model)
    {
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) {
                    // A range from (0, 8) to (1, 10) adds six pairs. The set keeps each cell once,
                    // however often it changes.
                    for (int row = from.row(); row <= to.row(); ++row)
                        for (int column = from.column(); column <= to.column(); ++column)
                            cells.insert(qMakePair(row, column));
                });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { ++structural; });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { ++structural; });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { ++structural; });
    }
    // Cells reported changed since construction or since the test last cleared the set.
    QSet<QPair<int, int>> cells;
    // Counts row insertions, removals and model resets. Any of these means the table was
    // restructured rather than updated in place.
    int structural = 0;
};

} // namespace

// Each test gets a fresh main window from init(), built around the one TradeClient made in
// initTestCase(). The window is fed by calling its slots directly, as the connection would, or
// through a WebSocketTestPeer where the bytes sent on the wire matter.
class TestTradePanel : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every test. init() and cleanup() run around each test function, so window
    // is only valid inside a test.
    void initTestCase();
    void init();
    void cleanup();

    void positionRowsThenOrderRows();
    void rowColours();
    void priceChangeTouchesTwoCellsPerRow();
    void openTradesLogLineOnlyOnChange();
    void emptyArrayEmptiesTable();
    void notLastMessageKeepsPositions();
    void badInputStillGivesRows();
    void summaryInTitleBar();
    void missingFiguresKeepKnownValues();
    void hugeFiguresKeepTheWindowWidth();
    void netTableAndSummaryRow();
    void netTableFollowsPrices();
    void netTableEmptyIgnoresPrices();
    void netVolumeForCharts();
    void closeIconArea_data();
    void closeIconArea();
    void closeIconIsPainted();
    void closeButton();
    void doubleClickOpensOrderDialog();
    void readOnlyRefusals();
    void notConnectedCommandsSaySo();
    void closingFromTheTableAsksFirst();
    void menuEnabledStates_data();
    void menuEnabledStates();
    void trailingStopFromTheMenu();
    void menuOpensOrderDialog_data();
    void menuOpensOrderDialog();
    void autoArrange();
    void columnFitMatchesTheView_data();
    void columnFitMatchesTheView();
    void tradeAvailabilityFromResults();
    void netVolumeOnCharts();
    void disabledAccountResultDisconnects_data();
    void disabledAccountResultDisconnects();
    void disabledResultWhileMenuIsOpen();
    void disabledResultKeepsOrderDialogOpen();
    void clearUiEmptiesTables();
    void requestsOnTheWire();

private:
    // These accessors reach into the window each call, because init() replaces the window for
    // every test.
    QTableWidget *tradeTable() const { return window->form()->tradeTableWidget; }
    QTableWidget *netTable() const { return window->form()->netTableWidget; }
    TradePanel *panel() const { return window->tradePanel(); }
    // The summary sits in the dock's title-bar widget. qobject_cast gives null if that widget is
    // not a QLabel, which summaryInTitleBar checks before using it.
    QLabel *titleBar() const
    {
        return qobject_cast<QLabel *>(window->form()->toolboxDockWidget->titleBarWidget());
    }
    // Two EURUSD buys, one GBPUSD sell, a buy limit order on USDJPY.
    void loadStandardBook();
    // Gives a point fromRight pixels left of the right edge of the close-icon cell in a row, at
    // the cell's vertical centre. closeIconArea shows that a click registers from 0 to 19 pixels
    // in, and not at 20.
    QPoint closeIconPoint(int row, int fromRight) const;

    TemporaryProfile profile;
    QTemporaryDir workDir;
    TradeClient *client = nullptr;
    Client_Terminal *window = nullptr;
};

void TestTradePanel::initTestCase()
{
    // XDG_DATA_HOME points inside the temporary profile, so anything the application stores under
    // its data location lands there. The organisation and application names set next are part of
    // the paths Qt builds for that location.
    QVERIFY(profile.isValid());
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    // The C locale fixes the decimal point and the digit grouping, so texts such as "1.1000" and
    // "29700.00" compare the same on every machine.
    QLocale::setDefault(QLocale::c());
    QVERIFY(workDir.isValid());
    // The working directory becomes the temporary folder, so files the application writes relative
    // to it stay inside the test run.
    QDir::setCurrent(workDir.path());
    // One client serves the whole run. Each test's window is built around it, and cleanup() logs
    // it out.
    client = new TradeClient;
}

void TestTradePanel::init()
{
    // Each test starts from a fresh config, with the read-only and disabled-account flags cleared
    // and the close confirmation turned on. Tests below switch these global settings, and a
    // leftover value would change the result of the next test.
    QVERIFY(profile.resetConfig());
    SessionFlags::setInvestor(false);
    SessionFlags::setAccountDisabled(false);
    TradeSettings::setAskBeforeClosing(true);
    window = new Client_Terminal(client);
    window->resize(1400, 900);
    window->show();
    // Waits until the window is on screen. The pixel-based clicks, visual rectangles and grabs
    // below need the real geometry.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestTradePanel::cleanup()
{
    // Logs out first, so the shared client holds no session when the next window is built around
    // it. The flags are global and outlive the window, so they are reset here as well as in
    // init().
    client->logout();
    delete window;
    window = nullptr;
    SessionFlags::setInvestor(false);
    SessionFlags::setAccountDisabled(false);
}

void TestTradePanel::loadStandardBook()
{
    // Positions come first, then orders, so the table ends up with rows 101, 102 and 103, followed
    // by order 201 at row 3. Only 101 has a stop loss and take profit (1.05 and 1.2). The push
    // gives balance 10000 and margin 500.
    window->onPosition(
        positionsMessage({positionJson(101, "EURUSD", "buy", 1.0, 1.1, 4, 12.5, -1.25, 1.05, 1.2),
                          positionJson(102, "EURUSD", "buy", 3.0, 1.2, 4, -30.0, -2.0),
                          positionJson(103, "GBPUSD", "sell", 0.5, 1.25, 5, 0.0, 0.0)},
                         10000, 500, 0));
    window->onOrder(
        QJsonObject{{"res_code", 6}, {"array", QJsonArray{orderJson(201, "USDJPY", 2, 0.2, 140.5, 0, 3)}}});
}

QPoint TestTradePanel::closeIconPoint(int row, int fromRight) const
{
    // visualRect is in viewport coordinates, the same system QTest mouse events on the viewport
    // use.
    const QRect cell = tradeTable()->visualRect(tradeTable()->model()->index(row, TradePanel::closeIconColumn));
    return QPoint(cell.right() - fromRight, cell.center().y());
}

void TestTradePanel::positionRowsThenOrderRows()
{
    loadStandardBook();
    QTableWidget *table = tradeTable();
    QCOMPARE(table->rowCount(), 4);
    // The UTC formatting is checked against a fixed text first, so a failure in the row
    // comparisons below is not caused by the machine's time zone.
    const QString time = TradeClient::formatDateTime(kTime, QTimeZone::utc());
    QCOMPARE(time, QStringLiteral("2023-11-14 22:13:20"));
    // No price has come yet: the current price is 0 until the first tick.
    QCOMPARE(rowTexts(table, 0), (QStringList{"EURUSD", "101", time, "buy", "1.00", "1.1000", "1.0500",
                                              "1.2000", "0.0000", "-1.25", "12.50", ""}));
    // Row 2 uses 5 digits, so the same zero current price reads "0.00000". A position without a
    // stop loss or take profit shows empty cells, not zero.
    QCOMPARE(rowTexts(table, 2), (QStringList{"GBPUSD", "103", time, "sell", "0.50", "1.25000", "", "",
                                              "0.00000", "0.00", "0.00", ""}));
    // The order row leaves the stop loss, take profit, current price and profit cells blank, and
    // shows "Placed" in the column where positions show their swap.
    QCOMPARE(rowTexts(table, 3),
             (QStringList{"USDJPY", "201", time, "buy limit", "0.20", "140.500", "", "", "", "Placed", "", ""}));
    // The first cell's UserRole tells a position row from an order row. Both kinds carry an icon
    // in that cell.
    QCOMPARE(table->item(0, 0)->data(Qt::UserRole).toString(), QStringLiteral("position"));
    QCOMPARE(table->item(3, 0)->data(Qt::UserRole).toString(), QStringLiteral("order"));
    QVERIFY(!table->item(0, 0)->icon().isNull());
    QVERIFY(!table->item(3, 0)->icon().isNull());
    // No cell is editable or checkable: every item's flags are exactly selectable and enabled.
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // The type cell of an order row is the only plain item.
            const bool footer = dynamic_cast<const FooterItem *>(item) != nullptr;
            QCOMPARE(footer, !(row == 3 && column == TradePanel::TypeColumn));
        }
    }
    // A stop-limit order shows its stop price in the current-price column.
    window->onOrder(QJsonObject{{"array", QJsonArray{orderJson(202, "EURUSD", 6, 1.0, 1.1, 1.1050)}}});
    // The new orders push replaces the old orders list, so order 202 takes row 3 where 201 was.
    // mid(3, 6) takes columns 3 to 8, type through current price. Type 6 reads "buy limit stop",
    // and the stop-limit 1.1050 is printed at 5 digits in the current-price column.
    QCOMPARE(rowTexts(table, 3).mid(3, 6),
             (QStringList{"buy limit stop", "1.00", "1.10000", "", "", "1.10500"}));
}

void TestTradePanel::rowColours()
{
    loadStandardBook();
    QTableWidget *table = tradeTable();
    auto colour = [table](int row, int column) { return table->item(row, column)->foreground().color(); };
    // Type cells are blue for a buy, red for a sell and black for an order. Profit cells are blue
    // above zero, red below, and black at exactly zero or on an order row.
    QCOMPARE(colour(0, TradePanel::TypeColumn), QColor("#0000ff"));
    QCOMPARE(colour(2, TradePanel::TypeColumn), QColor("#ff0000"));
    QCOMPARE(colour(3, TradePanel::TypeColumn), QColor(Qt::black));
    QCOMPARE(colour(0, TradePanel::ProfitColumn), QColor("#0000ff"));
    QCOMPARE(colour(1, TradePanel::ProfitColumn), QColor("#ff0000"));
    QCOMPARE(colour(2, TradePanel::ProfitColumn), QColor(Qt::black));
    QCOMPARE(colour(3, TradePanel::ProfitColumn), QColor(Qt::black));
    // A price that turns a loss into a gain turns the cell blue.
    window->positionStore()->onPriceChanged(tick("EURUSD", 1.2100, 1.2102, 4));
    QCOMPARE(table->item(1, TradePanel::ProfitColumn)->text(), QStringLiteral("3000.00"));
    QCOMPARE(colour(1, TradePanel::ProfitColumn), QColor("#0000ff"));
}

void TestTradePanel::priceChangeTouchesTwoCellsPerRow()
{
    loadStandardBook();
    QTableWidget *table = tradeTable();
    QTableWidgetItem *firstProfit = table->item(0, TradePanel::ProfitColumn);
    CellChanges changes(table->model());
    // With bid 1.1010, position 101 (1 lot at 1.1) earns 0.0010 × 100000 = 100.00, and 102 (3 lots
    // at 1.2) loses 0.0990 × 300000 = 29700.00. Only the current-price and profit cells of those
    // two rows may change.
    window->positionStore()->onPriceChanged(tick("EURUSD", 1.1010, 1.1012, 4));
    QCOMPARE(changes.structural, 0);
    const QSet<QPair<int, int>> expected{{0, TradePanel::CurrentPriceColumn},
                                         {0, TradePanel::ProfitColumn},
                                         {1, TradePanel::CurrentPriceColumn},
                                         {1, TradePanel::ProfitColumn}};
    QCOMPARE(changes.cells, expected);
    QCOMPARE(table->item(0, TradePanel::ProfitColumn), firstProfit); // not rebuilt
    QCOMPARE(table->item(0, TradePanel::CurrentPriceColumn)->text(), QStringLiteral("1.1010"));
    QCOMPARE(table->item(0, TradePanel::ProfitColumn)->text(), QStringLiteral("100.00"));
    QCOMPARE(table->item(1, TradePanel::ProfitColumn)->text(), QStringLiteral("-29700.00"));

    // A sell position is priced at the ask; other symbols' rows stay as they were.
    changes.cells.clear();
    // Position 103 sells 0.5 lots at 1.25. Against the ask of 1.24010 that is 0.0099 × 50000 =
    // 495.00. Rows 0 and 1 must not be reported again.
    window->positionStore()->onPriceChanged(tick("GBPUSD", 1.24000, 1.24010));
    QCOMPARE(changes.cells,
             (QSet<QPair<int, int>>{{2, TradePanel::CurrentPriceColumn}, {2, TradePanel::ProfitColumn}}));
    QCOMPARE(table->item(2, TradePanel::CurrentPriceColumn)->text(), QStringLiteral("1.24010"));
    QCOMPARE(table->item(2, TradePanel::ProfitColumn)->text(), QStringLiteral("495.00"));
}

void TestTradePanel::openTradesLogLineOnlyOnChange()
{
    QStringList lines;
    // A local context object disconnects the lambda when the test returns, so later log messages
    // never append to this function's dead list.
    QObject context;
    connect(logger(), &Logger::logMessage, &context,
            [&lines](const QDateTime &, const QString &title, const QString &message) {
                if (title == QLatin1String("Trade Info"))
                    lines << message;
            });
    // The line is written only when the row count changes. Two positions give "2". Empty orders
    // keep 2 rows and write nothing. One order makes 3 and writes a line. A different single order
    // keeps 3 and writes nothing. Empty positions leave the order alone, giving 1. Empty orders
    // then give "0", for four lines in all.
    const QJsonArray two{positionJson(1, "EURUSD", "buy", 1, 1.1), positionJson(2, "EURUSD", "sell", 1, 1.1)};
    window->onPosition(positionsMessage(two));
    QCOMPARE(lines, QStringList{"Number of open trades: 2"});
    // Orders reload the table: same number of rows, no line; one more row, a line.
    window->onOrder(QJsonObject{{"array", QJsonArray()}});
    QCOMPARE(lines.size(), 1);
    window->onOrder(QJsonObject{{"array", QJsonArray{orderJson(9, "EURUSD", 3, 1, 1.2)}}});
    QCOMPARE(lines, (QStringList{"Number of open trades: 2", "Number of open trades: 3"}));
    window->onOrder(QJsonObject{{"array", QJsonArray{orderJson(10, "EURUSD", 3, 1, 1.3)}}});
    QCOMPARE(lines.size(), 2);
    window->onPosition(positionsMessage(QJsonArray()));
    window->onOrder(QJsonObject{{"array", QJsonArray()}});
    QCOMPARE(lines.last(), QStringLiteral("Number of open trades: 0"));
    QCOMPARE(lines.size(), 4);
}

void TestTradePanel::emptyArrayEmptiesTable()
{
    loadStandardBook();
    // Both pushes are needed, because positions and orders are separate lists and each push
    // replaces only its own rows.
    window->onOrder(QJsonObject{{"array", QJsonArray()}});
    window->onPosition(positionsMessage(QJsonArray()));
    QCOMPARE(tradeTable()->rowCount(), 0);
    // Only the summary row stays, at zero.
    QCOMPARE(netTable()->rowCount(), 1);
    QCOMPARE(rowTexts(netTable(), 0), (QStringList{"Summary", "0", "0.00", "", "0.00", "", "0.00", "0.00"}));
}

void TestTradePanel::notLastMessageKeepsPositions()
{
    loadStandardBook();
    // With is_last 0, the empty array removes no rows, but balance 2000, margin 10 and credit 5
    // are taken at once. The swap total stays -1.25 + -2.0 + 0 = -3.25 from the standard book.
    window->onPosition(positionsMessage(QJsonArray(), 2000, 10, 5, 0));
    QCOMPARE(tradeTable()->rowCount(), 4);
    QCOMPARE(panel()->balance(), 2000.0);
    QCOMPARE(panel()->margin(), 10.0);
    QCOMPARE(panel()->credit(), 5.0);
    // The swap total is that of the last complete list.
    QCOMPARE(panel()->swapTotal(), -3.25);
}

void TestTradePanel::badInputStillGivesRows()
{
    // Each element breaks a different assumption: an unknown type "hedge", 0 digits, a volume of
    // 200000 lots, a NaN price and stop loss, a ticket given as a string, and an array element
    // that is not an object at all.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QJsonObject nanPrice = positionJson(4, "XAUUSD", "buy", 1, 1900, 2);
    nanPrice.insert("price", nan);
    nanPrice.insert("sl", nan);
    window->onPosition(positionsMessage({positionJson(1, "EURUSD", "hedge", 1, 1.1),
                                         positionJson(2, "US30", "buy", 1, 35000, 0),
                                         positionJson(3, "EURUSD", "buy", 200000, 1.1, 5), nanPrice,
                                         QJsonObject{{"ticket", "not a number"}}, QJsonValue(7)}));
    // Order 9 has the unknown type 12. Order 10 has an empty symbol, type -1, zero volume and
    // price, and 99 digits. Both must still become rows, after the positions.
    window->onOrder(QJsonObject{
        {"array", QJsonArray{orderJson(9, "EURUSD", 12, 1, 1.2), orderJson(10, "", -1, 0, 0, 0, 99)}}});
    QTableWidget *table = tradeTable();
    // The two elements without a ticket both read ticket 0; the later one stands.
    QCOMPARE(table->rowCount(), 5 + 2);
    QCOMPARE(table->item(0, 0)->text(), QString()); // ticket 0 sorts first
    QCOMPARE(table->item(1, TradePanel::TypeColumn)->text(), QStringLiteral("hedge"));
    QCOMPARE(table->item(1, TradePanel::TypeColumn)->foreground().color(), QColor(Qt::black));
    QCOMPARE(table->item(2, TradePanel::OpenPriceColumn)->text(), QStringLiteral("35000"));
    QCOMPARE(table->item(3, TradePanel::VolumeColumn)->text(), QStringLiteral("200000.00"));
    QCOMPARE(table->item(5, TradePanel::TypeColumn)->text(), QStringLiteral("type 12"));
    // Even with 99 digits, the open price prints only 15 decimals.
    QCOMPARE(table->item(6, TradePanel::OpenPriceColumn)->text(), QStringLiteral("0.000000000000000"));
    // Prices still move the rows that have them.
    window->positionStore()->onPriceChanged(tick("EURUSD", 1.2, 1.2001));
    // Position 3 is 200000 lots bought at 1.1. A bid of 1.2 gives 0.1 × 200000 × 100000 =
    // 2000000000.00, printed in full.
    QCOMPARE(table->item(3, TradePanel::ProfitColumn)->text(), QStringLiteral("2000000000.00"));
    // A NaN price prints "nan", and the profit cell stays black, being neither above nor below
    // zero.
    window->positionStore()->onPriceChanged(tick("XAUUSD", nan, nan, 2));
    QCOMPARE(table->item(4, TradePanel::CurrentPriceColumn)->text(), QStringLiteral("nan"));
    QCOMPARE(table->item(4, TradePanel::ProfitColumn)->foreground().color(), QColor(Qt::black));
    QCOMPARE(netTable()->rowCount(), 5); // "", EURUSD, US30, XAUUSD, Summary
}

void TestTradePanel::summaryInTitleBar()
{
    // Balance 1000, margin 100 and credit 50, with one position carrying profit 15 and swap -5.
    window->onPosition(
        positionsMessage({positionJson(1, "EURUSD", "buy", 1, 1.1, 5, 15.0, -5.0)}, 1000, 100, 50));
    QLabel *label = titleBar();
    QVERIFY(label);
    // The profit the positions carry counts at once, not from the first price.
    QCOMPARE(label->text(), TradePanel::summaryText(1000, 50, 100, 15, -5));
    QVERIFY(label->text().contains(", Credit: 50.00, Used margin: 100.00"));
    // Point size 10 and weight 75, QFont::Bold on Qt 5's weight scale.
    QCOMPARE(label->font().pointSize(), 10);
    QCOMPARE(label->font().weight(), 75);

    // With net profit -1200, equity is 1000 + 50 - 1200 = -150, and free margin is -150 - 100 =
    // -250. Below zero, the whole text is wrapped in red and ends with the soft margin call mark.
    window->showNetProfit(-1200.0);
    QVERIFY(label->text().startsWith("<font color='red'>"));
    QVERIFY(label->text().endsWith("Free margin: -250.00 (soft margin call)</font>"));
    QCOMPARE(panel()->netProfit(), -1200.0);
}

// A balance of 1e308 written out in full made the window about 10,000 pixels wide.
void TestTradePanel::hugeFiguresKeepTheWindowWidth()
{
    window->onPosition(positionsMessage(QJsonArray(), 1000, 20, 50));
    // Lets the layout settle, so the width and minimum size hint are measured after the label has
    // taken its text.
    QCoreApplication::processEvents();
    const int width = window->width();
    const int minimum = window->minimumSizeHint().width();
    // 1e308 is close to the largest finite double. It must print in exponent form, as "1.00e+308",
    // so the label and the window's width stay near what ordinary figures give.
    window->onPosition(positionsMessage(QJsonArray(), 1e308, -1e300, 1e15));
    QCoreApplication::processEvents();
    QVERIFY2(titleBar()->text().startsWith(" Balance: 1.00e+308 USD"), qPrintable(titleBar()->text()));
    QCOMPARE(window->width(), width);
    QVERIFY2(window->minimumSizeHint().width() <= minimum + 100,
             qPrintable(QString::number(window->minimumSizeHint().width())));
}

void TestTradePanel::missingFiguresKeepKnownValues()
{
    window->onPosition(positionsMessage(QJsonArray(), 1000, 20, 50));
    // ignoreMessage both silences and demands each warning: the test fails if any of the three is
    // never printed. The texts name the value kept for each figure.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a number in balance - keeping 1000.00"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a number in margin - keeping 20.00"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a number in credit - keeping 50.00"));
    // balance is a string here, and margin and credit are missing. Each figure keeps its last
    // value rather than falling to 0.
    window->onPosition(
        QJsonObject{{"res_code", 4}, {"balance", "lots"}, {"is_last", 1}, {"array", QJsonArray()}});
    QCOMPARE(panel()->balance(), 1000.0);
    QCOMPARE(panel()->margin(), 20.0);
    QCOMPARE(panel()->credit(), 50.0);
    QVERIFY(titleBar()->text().startsWith(" Balance: 1000.00 USD"));
    // The account statement takes the same figures.
    const AccountFigures figures = window->historyPanel()->statementInput().figures;
    QCOMPARE(figures.balance, 1000.0);
    QCOMPARE(figures.credit, 50.0);
    QCOMPARE(figures.margin, 20.0);
    QCOMPARE(figures.equity, 1050.0);
    QCOMPARE(figures.freeMargin, 1030.0);
    // A figure that arrives again is taken, 0 included.
    window->onPosition(positionsMessage(QJsonArray(), 0, 0, 0));
    QCOMPARE(panel()->balance(), 0.0);
}

void TestTradePanel::netTableAndSummaryRow()
{
    loadStandardBook();
    QTableWidget *net = netTable();
    // Two symbol rows plus the summary. USDJPY holds only an order and gets no row. EURUSD buys 1
    // lot at 1.1 and 3 at 1.2: volume 4.00, average price (1.1 + 3.6) / 4 = 1.1750, profit 12.5 -
    // 30 = -17.50.
    QCOMPARE(net->rowCount(), 3);
    QCOMPARE(rowTexts(net, 0),
             (QStringList{"EURUSD", "2", "4.00", "1.1750", "0.00", "0.0000", "4.00", "-17.50"}));
    // GBPUSD has only a sell of 0.50 at 1.25, so its buy average reads zero at 5 digits and its
    // net volume is -0.50.
    QCOMPARE(rowTexts(net, 1),
             (QStringList{"GBPUSD", "1", "0.00", "0.00000", "0.50", "1.25000", "-0.50", "0.00"}));
    // The summary counts 3 positions, with buys 4.00, sells 0.50, net 3.50 and profit -17.50. Its
    // average-price cells are blank.
    QCOMPARE(rowTexts(net, 2), (QStringList{"Summary", "3", "4.00", "", "0.50", "", "3.50", "-17.50"}));
    for (int column = 0; column < net->columnCount(); ++column) {
        QVERIFY(net->item(2, column)->font().bold());
        QVERIFY(!net->item(0, column)->font().bold());
        QCOMPARE(net->item(2, column)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QVERIFY(static_cast<FooterItem *>(net->item(2, column))->isFooter());
    }
}

void TestTradePanel::netTableFollowsPrices()
{
    loadStandardBook();
    QTableWidget *net = netTable();
    CellChanges changes(net->model());
    // With bid 1.1010, EURUSD's net profit becomes 100 - 29700 = -29600, and no rows are inserted
    // or removed.
    window->positionStore()->onPriceChanged(tick("EURUSD", 1.1010, 1.1012, 4));
    QCOMPARE(changes.structural, 0);
    QCOMPARE(rowTexts(net, 0),
             (QStringList{"EURUSD", "2", "4.00", "1.1750", "0.00", "0.0000", "4.00", "-29600.00"}));
    QCOMPARE(rowTexts(net, 2), (QStringList{"Summary", "3", "4.00", "", "0.50", "", "3.50", "-29600.00"}));
    // GBPUSD adds 495.00, so the summary reads -29600 + 495 = -29105.00 and stays bold after the
    // in-place update.
    window->positionStore()->onPriceChanged(tick("GBPUSD", 1.24000, 1.24010));
    QCOMPARE(net->item(1, TradePanel::NetProfitColumn)->text(), QStringLiteral("495.00"));
    QCOMPARE(net->item(2, TradePanel::NetProfitColumn)->text(), QStringLiteral("-29105.00"));
    QVERIFY(net->item(2, TradePanel::NetProfitColumn)->font().bold());
    // The summary's net profit and the account's agree.
    QVERIFY(titleBar()->text().contains("Net profit: -29105.00"));
}

void TestTradePanel::netTableEmptyIgnoresPrices()
{
    QCOMPARE(netTable()->rowCount(), 0);
    // A net-profit update before any positions arrive must not create a row.
    window->onSymbolNetProfitChanged("EURUSD", 2, 1.0, 1.1, 0.0, 0.0, 5.0);
    QCOMPARE(netTable()->rowCount(), 0);
    // A symbol the table does not list leaves the summary alone.
    loadStandardBook();
    const QStringList summary = rowTexts(netTable(), 2);
    window->onSymbolNetProfitChanged("XAUUSD", 1, 1.0, 1900, 0.0, 0.0, 50.0);
    QCOMPARE(rowTexts(netTable(), 2), summary);
}

void TestTradePanel::netVolumeForCharts()
{
    // The spy is set up before loading, so it sees every label the panel emits while the book
    // arrives.
    QSignalSpy labels(panel(), &TradePanel::netVolumeChanged);
    loadStandardBook();
    // Positions load, then the orders reload the table once more.
    QVERIFY(labels.count() >= 2);
    // Keeps only the last text per symbol, because a symbol can be emitted again on each reload.
    QMap<QString, QString> last;
    for (const QList<QVariant> &args : qAsConst(labels))
        last.insert(args.at(0).toString(), args.at(1).toString());
    QCOMPARE(last.value("EURUSD"), QStringLiteral("Net Volume: 4.00"));
    QCOMPARE(last.value("GBPUSD"), QStringLiteral("Net Volume: -0.50"));
    QVERIFY(!last.contains("USDJPY")); // orders carry no net volume
    QCOMPARE(panel()->netVolumeText("EURUSD"), QStringLiteral("Net Volume: 4.00"));

    // A symbol whose positions are gone loses its label.
    labels.clear();
    // Only GBPUSD remains. EURUSD is emitted with an empty text to clear its label, then GBPUSD is
    // emitted with its label again, in that order.
    window->onPosition(positionsMessage({positionJson(103, "GBPUSD", "sell", 0.5, 1.25)}));
    QCOMPARE(labels.count(), 2);
    QCOMPARE(labels.at(0), (QList<QVariant>{"EURUSD", QString()}));
    QCOMPARE(labels.at(1), (QList<QVariant>{"GBPUSD", "Net Volume: -0.50"}));
}

void TestTradePanel::closeIconArea_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("fromRight");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("type"); // 0: no signal

    // The cell's right edge and 19 pixels in both fall inside the close area; 20 pixels in does
    // not. A position click reports type 1 and an order click type 2.
    QTest::newRow("position, right edge") << 0 << 0 << int(Qt::LeftButton) << 1;
    QTest::newRow("position, 19 px in") << 0 << 19 << int(Qt::LeftButton) << 1;
    QTest::newRow("position, 20 px in") << 0 << 20 << int(Qt::LeftButton) << 0;
    QTest::newRow("position, middle") << 0 << 60 << int(Qt::LeftButton) << 0;
    QTest::newRow("order row deletes the order") << 3 << 5 << int(Qt::LeftButton) << 2;
    QTest::newRow("right button never closes") << 0 << 5 << int(Qt::RightButton) << 0;
}

void TestTradePanel::closeIconArea()
{
    QFETCH(int, row);
    QFETCH(int, fromRight);
    QFETCH(int, button);
    QFETCH(int, type);
    loadStandardBook();
    QTableWidget *table = tradeTable();
    // With the context menu off, the right-button row only tests whether the close area reacts,
    // and no menu opens.
    table->setContextMenuPolicy(Qt::NoContextMenu);
    ModalBoxCatcher boxes; // the question each click asks is answered no
    QSignalSpy clicks(panel()->closeDelegate(), &SummaryItemDelegate::clicked);
    QTest::mouseClick(table->viewport(), Qt::MouseButton(button), Qt::NoModifier,
                      closeIconPoint(row, fromRight));
    if (type == 0) {
        QCOMPARE(clicks.count(), 0);
        return;
    }
    QCOMPARE(clicks.count(), 1);
    // The first argument is the clicked row's ticket, read back from its ticket column.
    QCOMPARE(clicks.at(0).at(0).toLongLong(), table->item(row, 1)->text().toLongLong());
    QCOMPARE(clicks.at(0).at(1).toInt(), type);
}

void TestTradePanel::closeIconIsPainted()
{
    loadStandardBook();
    QTableWidget *table = tradeTable();
    const QRect cell = table->visualRect(table->model()->index(1, TradePanel::closeIconColumn));
    // Grabs only that cell's pixels. The image can be larger than the cell by the device pixel
    // ratio, so the widths below are scaled by it.
    const QImage image = table->viewport()->grab(cell).toImage();
    // The icon's red cross is drawn at the right edge, and nowhere near the left.
    auto reddish = [&image](int fromX, int toX) {
        int count = 0;
        for (int x = fromX; x < toX; ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                    ++count;
            }
        return count;
    };
    const int ratio = int(image.devicePixelRatio());
    // More than 4 red pixels must fall in the close strip, and none from the middle of the cell up
    // to that strip.
    QVERIFY(reddish(image.width() - SummaryItemDelegate::closeAreaWidth * ratio, image.width()) > 4);
    QCOMPARE(reddish(image.width() / 2, image.width() - SummaryItemDelegate::closeAreaWidth * ratio), 0);
}

void TestTradePanel::closeButton()
{
    // An empty text falls back to "Close". The clicked overload carries the ticket 77 and type 2
    // given at construction.
    MyCloseButton button(QString(), 77, 2);
    QCOMPARE(button.text(), QStringLiteral("Close"));
    QSignalSpy clicks(&button, QOverload<qint64, int>::of(&MyCloseButton::clicked));
    button.click();
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0), (QList<QVariant>{qint64(77), 2}));
}

void TestTradePanel::doubleClickOpensOrderDialog()
{
    loadStandardBook();
    QSignalSpy dialog(panel(), &TradePanel::orderDialogRequested);
    QTableWidget *table = tradeTable();
    // Item (2, 4) belongs to GBPUSD position 103, and (3, 0) to USDJPY order 201. Each request
    // carries symbol, mode and ticket: mode 4 for a position, 1 for an order. A null item emits
    // nothing, which gives two requests.
    window->tradeItemDoubleClicked(table->item(2, 4));
    window->tradeItemDoubleClicked(table->item(3, 0));
    window->tradeItemDoubleClicked(nullptr);
    QCOMPARE(dialog.count(), 2);
    QCOMPARE(dialog.at(0), (QList<QVariant>{"GBPUSD", 4, 103}));
    QCOMPARE(dialog.at(1), (QList<QVariant>{"USDJPY", 1, 201}));
    // The real double click reaches it too.
    const QRect cell = table->visualItemRect(table->item(0, 2));
    // A single click comes first, so the double click arrives after a press and release, as it
    // would from a mouse.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(dialog.count(), 3);
    QCOMPARE(dialog.at(2), (QList<QVariant>{"EURUSD", 4, 101}));
    // The window's order dialog opens in that mode on that ticket.
    QTRY_VERIFY(window->newOrder()->isVisible());
    // Mode 4 from the signal is the dialog's ClosePosition, on ticket 101.
    QCOMPARE(window->newOrder()->mode(), int(New_Order::ClosePosition));
    QCOMPARE(window->newOrder()->ticket(), 101);
    window->newOrder()->reject();
}

void TestTradePanel::readOnlyRefusals()
{
    loadStandardBook();
    // Set after loading, so the book still arrives normally and only the commands below are
    // refused.
    SessionFlags::setInvestor(true);
    QSignalSpy dialog(panel(), &TradePanel::orderDialogRequested);
    QStringList boxes;
    UiScript script;
    auto answer = [&boxes](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        boxes << box->windowTitle() + '|' + box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    };
    // Three handlers for three boxes. finished() is true only if all three were used, one box per
    // command.
    script.onModal(answer).onModal(answer).onModal(answer);
    // A double click, a close from the icon slot and a close-all each meet the same warning, and
    // none of them opens the order dialog.
    window->tradeItemDoubleClicked(tradeTable()->item(0, 0));
    window->onCloseTrade(101, 1);
    panel()->closeAllPositions(TradePanel::CloseAll);
    QVERIFY(script.finished());
    const QString refusal = QStringLiteral("Warning|Trade operations restricted in Read Only Mode.");
    QCOMPARE(boxes, (QStringList{refusal, refusal, refusal}));
    QCOMPARE(dialog.count(), 0);
}

void TestTradePanel::notConnectedCommandsSaySo()
{
    // The window's connection never logged in: every command says at once that nothing went out.
    loadStandardBook();
    QStringList boxes;
    UiScript script;
    auto answer = [&boxes](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        boxes << box->windowTitle() + '|' + box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    };
    script.onModal(answer).onModal(answer);
    // Deleting order 201 and closing all losing positions each meet a warning box at once.
    window->onCloseTrade(201, 2);
    panel()->closeAllPositions(TradePanel::CloseLosing);
    QVERIFY(script.finished());
    const QString notSent = QStringLiteral("Warning|Not connected: the request was not sent.");
    QCOMPARE(boxes, (QStringList{notSent, notSent}));

    // The one-click panel says it on the chart, with no marker of an order that never left.
    SymbolChartWidget *chart = window->chartWindows()->createNewChart("EURUSD", 60);
    QVERIFY(chart);
    // Unlike the other ticks, this one carries the current time and a minimum, maximum and step
    // volume for the one-click panel to work with.
    TickData last = tick("EURUSD", 1.1, 1.1002);
    last.timestamp = QDateTime::currentSecsSinceEpoch();
    last.min_vol = 0.01;
    last.max_vol = 100;
    last.step_vol = 0.01;
    chart->onTick(last);
    chart->setOneClickVisible(true);
    const int lines = chart->tradeLines().count();
    chart->oneClickPanel()->form().buyButton->click();
    QCOMPARE(chart->oneClickPanel()->noticeText(), QStringLiteral("Not connected: the request was not sent."));
    QCOMPARE(chart->tradeLines().count(), lines);
}

void TestTradePanel::closingFromTheTableAsksFirst()
{
    WebSocketTestPeer peer;
    // loginHandler(true) makes the peer accept the login, so the client reaches a logged-in
    // session and the panel's requests go out to the peer.
    peer.setHandler(WebSocketTestPeer::loginHandler(true));
    QSignalSpy loggedIn(window->connectionFlow(), &ConnectionFlow::loggedIn);
    client->connectToServer(peer.url(), 50001, "pw", "Peer");
    QVERIFY(loggedIn.wait(10000));
    peer.sendToAll(positionsMessage({positionJson(101, "EURUSD", "buy", 1.0, 1.1, 4, 12.5)}, 10000, 100, 0));
    peer.sendToAll(
        QJsonObject{{"res_code", 6}, {"array", QJsonArray{orderJson(201, "USDJPY", 2, 0.2, 140.5, 0, 3)}}});
    QTRY_COMPARE_WITH_TIMEOUT(tradeTable()->rowCount(), 2, 5000);
    // Counts the requests with req_code 4 and the given type among everything the peer has
    // received so far.
    auto sent = [&peer](int type) {
        int count = 0;
        for (const WebSocketTestPeer::Received &received : peer.received())
            count += received.object.value("req_code").toInt() == 4 && received.object.value("type").toInt() == type;
        return count;
    };
    QSignalSpy dialog(panel(), &TradePanel::orderDialogRequested);
    QTableWidget *table = tradeTable();
    table->setContextMenuPolicy(Qt::NoContextMenu);

    // The icon asks, naming the position; no sends nothing.
    {
        // ModalBoxCatcher answers no to the close question and records its text. Its scope ends
        // before the next step, so later boxes go to the UiScript.
        ModalBoxCatcher boxes;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, closeIconPoint(0, 4));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Close position #101 (EURUSD buy 1.00 lots)?"));
    }
    // Delete on the selected order row asks too; yes deletes it.
    table->setFocus();
    // Selecting a cell in row 1, the order row, makes that order the target of the Delete key.
    table->setCurrentCell(1, TradePanel::TimeColumn);
    UiScript script;
    script.onModal([](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->text() == "Delete order #201 (USDJPY buy limit 0.20 lots)?")
            box->button(QMessageBox::Yes)->click();
        return box != nullptr;
    });
    QTest::keyClick(table, Qt::Key_Delete);
    QVERIFY(script.finished());
    // The delete goes out as type 3 once it is confirmed, and the count waits for the peer to
    // receive it.
    QTRY_COMPARE_WITH_TIMEOUT(sent(3), 1, 5000);
    // Enter opens Modify on the row.
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(dialog.count(), 1);
    QCOMPARE(dialog.at(0), (QList<QVariant>{"USDJPY", 1, 201}));
    window->newOrder()->reject();

    // Asking turned off in the options: a double click on the icon is one close and no dialog.
    TradeSettings::setAskBeforeClosing(false);
    const QPoint icon = closeIconPoint(0, 4);
    // A click, a double click and a release on the icon make up one real double click. With asking
    // off, it must send exactly one close of type 4 and open no order dialog.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icon);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icon);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, icon);
    // A close-all behind it marks the end of what the double click sent.
    panel()->closeAllPositions(TradePanel::CloseAll);
    // WebSocket messages arrive in the order they were sent, so once the close-all of type 9 is
    // in, any second close from the double click would already have been counted.
    QTRY_COMPARE_WITH_TIMEOUT(sent(9), 1, 5000);
    QCOMPARE(sent(4), 1);
    QCOMPARE(dialog.count(), 1);
    QVERIFY(!window->newOrder()->isVisible());
}

void TestTradePanel::trailingStopFromTheMenu()
{
    loadStandardBook();
    QTableWidget *table = tradeTable();
    // Row 0 is position 101.
    const qint64 ticket = table->item(0, TradePanel::TicketColumn)->text().toLongLong();
    // The menu is built but not shown, and is owned here through unique_ptr so that it is deleted
    // at the end.
    std::unique_ptr<QMenu> menu(panel()->createTradeMenu(0, window));
    QMenu *trailing = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QLatin1String("Trailing Stop"))
            trailing = action->menu();
    }
    QVERIFY(trailing);
    QCOMPARE(UiScript::entryTexts(trailing), (QStringList{"None", "15 points", "20 points", "30 points", "50 points",
                                                          "100 points", "Custom…"}));
    // Index 3 is "30 points" in the list above.
    trailing->actions().at(3)->trigger();
    QCOMPARE(panel()->trailingStop(ticket), 30);
    QCOMPARE(table->item(0, TradePanel::TrailingColumn)->text(), QStringLiteral("30 points"));
    // The table rebuilt keeps showing it; None takes it off.
    loadStandardBook();
    QCOMPARE(table->item(0, TradePanel::TrailingColumn)->text(), QStringLiteral("30 points"));
    std::unique_ptr<QMenu> again(panel()->createTradeMenu(0, window));
    // This time the submenu is found by object name, and its 30-point entry must be checked.
    QMenu *second = again->findChild<QMenu *>(QStringLiteral("trailingStopMenu"));
    QVERIFY(second && second->actions().at(3)->isChecked());
    // Entry 0 is None, which clears both the stored value and the cell.
    second->actions().at(0)->trigger();
    QCOMPARE(panel()->trailingStop(ticket), 0);
    QCOMPARE(table->item(0, TradePanel::TrailingColumn)->text(), QString());
}

void TestTradePanel::menuEnabledStates_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("investor");
    QTest::addColumn<QStringList>("enabled");
    // On a position row, every position entry is enabled; on an order row, only the two order
    // entries; in read-only mode, only Auto Arrange. Separators are left out of the list.
    const QStringList positionEntries{
        "Close Position",          "Close By Hedge",  "Close All Position", "Close All Profit Position",
        "Close All Loss Position", "Modify Position", "Trailing Stop", "Auto Arrange"};
    QTest::newRow("position row") << 0 << false << positionEntries;
    QTest::newRow("order row") << 3 << false << QStringList{"Delete Order", "Modify Order", "Auto Arrange"};
    QTest::newRow("read-only") << 0 << true << QStringList{"Auto Arrange"};
}

void TestTradePanel::menuEnabledStates()
{
    QFETCH(int, row);
    QFETCH(bool, investor);
    loadStandardBook();
    SessionFlags::setInvestor(investor);
    std::unique_ptr<QMenu> menu(panel()->createTradeMenu(row, window));
    QStringList enabled;
    for (const QAction *action : menu->actions()) {
        if (action->isEnabled() && !action->isSeparator())
            enabled << action->text();
    }
    QTEST(enabled, "enabled");
    // Whatever the row, the menu lists every entry in the same order, with "-" marking the
    // separator.
    QCOMPARE(UiScript::entryTexts(menu.get()),
             (QStringList{"Close Position", "Close By Hedge", "Close All Position",
                          "Close All Profit Position", "Close All Loss Position", "Modify Position", "Trailing Stop",
                          "Delete Order", "Modify Order", "-", "Auto Arrange"}));
    // Auto Arrange shows its state with an icon while it is on. autoArrange turns it off and
    // checks that the icon goes.
    QVERIFY(!menu->actions().last()->icon().isNull()); // the flag starts set
}

void TestTradePanel::menuOpensOrderDialog_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("mode");
    // Row 2 is position 103 and row 3 is order 201. mode is the number orderDialogRequested
    // carries for each entry.
    QTest::newRow("close position") << 2 << "Close Position" << 4;
    QTest::newRow("close by hedge") << 2 << "Close By Hedge" << 10;
    QTest::newRow("modify position") << 2 << "Modify Position" << 2;
    QTest::newRow("delete order") << 3 << "Delete Order" << 3;
    QTest::newRow("modify order") << 3 << "Modify Order" << 1;
}

void TestTradePanel::menuOpensOrderDialog()
{
    QFETCH(int, row);
    QFETCH(QString, entry);
    QFETCH(int, mode);
    loadStandardBook();
    QTableWidget *table = tradeTable();
    QSignalSpy dialog(panel(), &TradePanel::orderDialogRequested);
    UiScript script;
    // The script picks the entry once the menu opens, because contextTradeMenu runs the menu and
    // only returns after it closes.
    script.chooseMenuEntry(entry);
    window->contextTradeMenu(table->visualItemRect(table->item(row, 3)).center());
    QVERIFY(script.finished());
    QCOMPARE(dialog.count(), 1);
    const QString symbol = table->item(row, 0)->text();
    const int ticket = table->item(row, 1)->text().toInt();
    QCOMPARE(dialog.at(0), (QList<QVariant>{symbol, mode, ticket}));

    // Empty space opens no menu; disabled entries do nothing when run anyway.
    const QPoint below(5, table->visualItemRect(table->item(table->rowCount() - 1, 0)).bottom() + 4);
    QVERIFY(!table->itemAt(below));
    window->contextTradeMenu(below);
    // Delete Order run against a position row, and Close Position against an order row, are
    // entries the menu disables. Run anyway, they request no dialog.
    panel()->runMenuEntry(TradePanel::DeleteOrderEntry, 0);
    panel()->runMenuEntry(TradePanel::ClosePositionEntry, 3);
    QCOMPARE(dialog.count(), 1);
}

void TestTradePanel::autoArrange()
{
    loadStandardBook();
    QTableWidget *table = tradeTable();
    QHeaderView *header = table->horizontalHeader();
    // Arranged: fixed columns, each wide enough for its widest text.
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
    const QFontMetrics metrics(table->font());
    auto fits = [&](int column) {
        for (int row = 0; row < table->rowCount(); ++row) {
            // The close-icon column must also leave closeAreaWidth for the icon beside its text.
            const int extra = column == TradePanel::closeIconColumn ? SummaryItemDelegate::closeAreaWidth : 0;
            if (metrics.horizontalAdvance(table->item(row, column)->text()) + extra >
                table->columnWidth(column))
                return false;
        }
        return true;
    };
    for (int column = 0; column < table->columnCount(); ++column)
        QVERIFY2(fits(column), qPrintable(QString::number(column)));
    // Arranged columns fill the viewport exactly, leaving no gap and needing no horizontal scroll.
    QCOMPARE(header->length(), table->viewport()->width());
    // A price that makes a text longer widens its column.
    const int before = table->columnWidth(TradePanel::ProfitColumn);
    // A bid near 98765 makes 101's profit about (98765.4321 - 1.1) × 100000, several digits longer
    // than before.
    window->positionStore()->onPriceChanged(tick("EURUSD", 98765.4321, 98765.4322, 4));
    QVERIFY(fits(TradePanel::ProfitColumn));
    QVERIFY(table->columnWidth(TradePanel::ProfitColumn) > before);

    UiScript script;
    script.chooseMenuEntry("Auto Arrange");
    window->contextTradeMenu(table->visualItemRect(table->item(0, 0)).center());
    QVERIFY(script.finished());
    // Choosing the entry turns arranging off and leaves the columns interactive, for the user to
    // resize.
    QVERIFY(!panel()->autoArrange());
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
    std::unique_ptr<QMenu> menu(panel()->createTradeMenu(0, window));
    QVERIFY(menu->actions().last()->icon().isNull());
    // The user's column widths survive the next reload.
    header->resizeSection(0, 150);
    window->onOrder(QJsonObject{{"array", QJsonArray()}});
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(header->sectionSize(0), 150);
    // Row -1, because Auto Arrange needs no row. Running it turns arranging back on and overrides
    // the user's 150.
    panel()->runMenuEntry(TradePanel::AutoArrangeEntry, -1);
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
    QVERIFY(header->sectionSize(0) != 150);
}

// The fit measures one cell per shape; its widths are the view's own walk over every row.
void TestTradePanel::columnFitMatchesTheView_data()
{
    QTest::addColumn<QString>("book");
    QTest::newRow("1000 positions and orders") << "pushed";
    QTest::newRow("bold, proportional and hidden cells") << "mixed";
}

void TestTradePanel::columnFitMatchesTheView()
{
    QFETCH(QString, book);
    QTableWidget mixed;
    QTableWidget *table = &mixed;
    // The pushed book has 1000 positions with tickets 1000 + 7i, four symbols of very different
    // glyph widths, 2 to 5 digits, and profits of both signs. There is an order for every fifth i,
    // which makes 200 orders and 1200 rows, past the 1000 rows the view measures by default.
    if (book == QLatin1String("pushed")) {
        QJsonArray positions;
        QJsonArray orders;
        const char *symbols[] = {"EURUSD", "WWWWWW", "iiiiii", "USDJPY"};
        for (int i = 0; i < 1000; ++i) {
            positions.append(positionJson(1000 + i * 7, symbols[i % 4], i % 2 ? "sell" : "buy", 0.01 * (i % 97),
                                          1.0 + i * 0.0731, 2 + i % 4, (i % 13 - 6) * 1.37 * i, -0.11 * (i % 9)));
            if (i % 5 == 0)
                orders.append(orderJson(50000 + i, symbols[(i + 1) % 4], 2 + i % 4, 0.1, 100.0 + i, 0, 3));
        }
        window->onPosition(positionsMessage(positions, 10000, 500, 0));
        window->onOrder(QJsonObject{{"res_code", 6}, {"array", orders}});
        table = tradeTable();
        QCOMPARE(table->rowCount(), 1200);
    } else {
        // Two columns of five texts, the second column reversed and bold on odd rows, with the
        // last row hidden. The view skips hidden rows when it measures, so the 16-digit text in
        // column 0 must not widen that column.
        mixed.setColumnCount(2);
        mixed.setRowCount(5);
        const QStringList texts{"1111", "8888", "iiii", "WWWW", "0000000000000000"};
        for (int row = 0; row < texts.size(); ++row) {
            mixed.setItem(row, 0, new QTableWidgetItem(texts.at(row)));
            auto *bold = new QTableWidgetItem(texts.at(texts.size() - 1 - row));
            QFont font = mixed.font();
            font.setBold(row % 2);
            bold->setFont(font);
            mixed.setItem(row, 1, bold);
        }
        mixed.setRowHidden(4, true);
        mixed.show();
    }
    // The view's reference walk over every row, not its first 1000.
    table->horizontalHeader()->setResizeContentsPrecision(-1);
    QAbstractItemView *view = table;
    // For every column, columnContentWidth must equal the larger of the view's content hint and
    // the header's section hint.
    for (int column = 0; column < table->columnCount(); ++column)
        QCOMPARE(columnContentWidth(table, column),
                 qMax(view->sizeHintForColumn(column), table->horizontalHeader()->sectionSizeHint(column)));
}

void TestTradePanel::tradeAvailabilityFromResults()
{
    SymbolChartWidget *gbpusd = window->createNewChart("GBPUSD", 60);
    SymbolChartWidget *gbpusdM5 = window->createNewChart("GBPUSD", 5);
    SymbolChartWidget *eurusd = window->createNewChart("EURUSD", 60);
    QVERIFY(gbpusd && gbpusdM5 && eurusd);
    // Reads whether the buy and sell labels of a chart's one-click panel are enabled.
    auto sides = [](SymbolChartWidget *chart) {
        const OneClickTradingButtons::Form &form = chart->oneClickPanel()->form();
        return qMakePair(form.buyLabel->isEnabled(), form.sellLabel->isEnabled());
    };
    const QPair<bool, bool> both(true, true), none(false, false);
    // Emits the client's trade-result signal directly, as if the server had answered, with a
    // status, a symbol and a reason.
    auto result = [this](int status, const QString &symbol, const QString &reason = QString()) {
        emit client->tradeResponseReceived(QJsonObject{
            {"res_code", 7}, {"status", status}, {"symbol", symbol}, {"fail_reason", reason}, {"msg", "x"}});
    };
    // Status 10017 on GBPUSD turns off both sides on every GBPUSD chart, whatever the timeframe,
    // and leaves EURUSD alone. Status 10009 then turns both sides back on.
    result(10017, "GBPUSD");
    QCOMPARE(sides(gbpusd), none);
    QCOMPARE(sides(gbpusdM5), none);
    QCOMPARE(sides(eurusd), both);
    result(10009, "GBPUSD");
    QCOMPARE(sides(gbpusd), both);
    QCOMPARE(sides(gbpusdM5), both);
    // With a reason that names buy orders, only the buy side is turned off.
    result(10043, "EURUSD", "Buy orders disabled by group settings");
    QCOMPARE(sides(eurusd), qMakePair(false, true));

    // A symbol without a chart only changes the map; its first chart starts from it.
    result(10042, "XAUUSD", "Sell orders disabled by group settings");
    // The availability is kept per symbol in the chart windows, so it can be set before any chart
    // of that symbol exists.
    QCOMPARE(window->chartWindows()->tradeAvailability("XAUUSD"), ChartWindows::Availability(true, false));
    SymbolChartWidget *xauusd = window->createNewChart("XAUUSD", 60);
    QCOMPARE(sides(xauusd), qMakePair(true, false));
    // Results without a symbol or a rule leave every chart as it was.
    result(10017, "");
    result(10019, "EURUSD");
    QCOMPARE(sides(gbpusd), both);
    QCOMPARE(sides(eurusd), qMakePair(false, true));
}

void TestTradePanel::netVolumeOnCharts()
{
    auto labelOf = [](SymbolChartWidget *chart) -> QString {
        for (int i = 0; i < chart->itemCount(); ++i) {
            if (auto *text = qobject_cast<QCPItemText *>(chart->item(i))) {
                if (text->objectName() == QLatin1String("netVolume"))
                    return text->text();
            }
        }
        return QStringLiteral("<none>");
    };
    // A chart opened before any positions arrive has no label, and must get one when the book
    // comes in.
    SymbolChartWidget *before = window->createNewChart("EURUSD", 60);
    QCOMPARE(labelOf(before), QStringLiteral("<none>"));
    loadStandardBook();
    // Every chart of the symbol, and a chart opened later, shows the label once.
    SymbolChartWidget *after = window->createNewChart("EURUSD", 15);
    SymbolChartWidget *gbpusd = window->createNewChart("GBPUSD", 60);
    SymbolChartWidget *usdjpy = window->createNewChart("USDJPY", 60);
    QCOMPARE(labelOf(before), QStringLiteral("Net Volume: 4.00"));
    QCOMPARE(labelOf(after), QStringLiteral("Net Volume: 4.00"));
    QCOMPARE(labelOf(gbpusd), QStringLiteral("Net Volume: -0.50"));
    QCOMPARE(labelOf(usdjpy), QStringLiteral("<none>")); // an order has no net volume
    // Items besides the trade levels, which follow the positions.
    auto itemsOf = [](SymbolChartWidget *chart) {
        int count = 0;
        for (int i = 0; i < chart->itemCount(); ++i)
            count += chart->item(i)->layer() != chart->layer(TradeLevels::layerName());
        return count;
    };
    const int items = itemsOf(before);
    // EURUSD now holds a buy of 1.0 and a sell of 0.25, a net of 0.75. GBPUSD's positions are
    // gone, and its label with them.
    window->onPosition(positionsMessage({positionJson(101, "EURUSD", "buy", 1.0, 1.1, 4),
                                         positionJson(104, "EURUSD", "sell", 0.25, 1.1, 4)}));
    QCOMPARE(labelOf(before), QStringLiteral("Net Volume: 0.75"));
    QCOMPARE(itemsOf(before), items);
    QCOMPARE(labelOf(gbpusd), QStringLiteral("<none>"));
    // A disabled account hides the charts and takes their labels off.
    window->onTradeResponse(QJsonObject{{"status", 10017}, {"msg", "account is disabled"}});
    QVERIFY(!before->isVisible());
    QCOMPARE(labelOf(before), QStringLiteral("<none>"));
    // The disabled account takes exactly one item off the chart: the label.
    QCOMPARE(itemsOf(before), items - 1);
}

void TestTradePanel::disabledAccountResultDisconnects_data()
{
    QTest::addColumn<QString>("msg");
    // The disabled message is matched whatever its letter case, and "login disabled" counts as
    // well.
    QTest::newRow("as sent") << "Trade request refused: account is disabled";
    QTest::newRow("another letter case") << "Trade Request Refused: ACCOUNT IS Disabled";
    QTest::newRow("login") << "login disabled";
}

void TestTradePanel::disabledAccountResultDisconnects()
{
    QFETCH(QString, msg);
    loadStandardBook();
    window->positionStore()->onPriceChanged(tick("EURUSD", 1.1010, 1.1012, 4));
    // Connect is disabled and Disconnect enabled beforehand, as in a live session, so the test can
    // see them swapped back.
    window->form()->actionConnect->setEnabled(false);
    window->form()->actionDisconnect->setEnabled(true);
    QSignalSpy disabled(window->connectionFlow(), &ConnectionFlow::accountDisabled);
    // One result empties both tables and the store, clears the summary, and leaves the window
    // disconnected.
    window->onTradeResponse(
        QJsonObject{{"res_code", 7}, {"status", 10017}, {"msg", msg}, {"symbol", "EURUSD"}});
    QCOMPARE(disabled.count(), 1);
    QCOMPARE(tradeTable()->rowCount(), 0);
    QCOMPARE(netTable()->rowCount(), 0);
    QVERIFY(window->positionStore()->openPositions().isEmpty());
    QVERIFY(window->positionStore()->pendingOrders().isEmpty());
    QCOMPARE(titleBar()->text(), QString());
    QCOMPARE(window->statusWidget()->state(), ConnectionStatusWidget::State::Disconnected);
    QVERIFY(window->form()->actionConnect->isEnabled());
    QVERIFY(!window->form()->actionDisconnect->isEnabled());
    QVERIFY(!window->connectionFlow()->isSessionActive());
}

void TestTradePanel::disabledResultWhileMenuIsOpen()
{
    loadStandardBook();
    QTableWidget *table = tradeTable();
    QSignalSpy dialog(panel(), &TradePanel::orderDialogRequested);
    // The result arrives while the menu is up; the entry chosen afterwards finds its row gone.
    QTimer poll;
    // delivered makes the timer act only once. The first time it sees the popup, it sends the
    // disable result and then picks Close Position.
    bool delivered = false;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || delivered)
            return;
        delivered = true;
        window->onTradeResponse(QJsonObject{{"status", 10017}, {"msg", "account is disabled"}});
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String("Close Position")) {
                menu->setActiveAction(action);
                // The key press is queued for a later pass of the menu's event loop, so the result
                // is fully handled before the entry runs.
                QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
            }
        }
    });
    // Polls every 10 ms, because contextTradeMenu blocks in the menu's own loop and only timers
    // and posted events get to run.
    poll.start(10);
    window->contextTradeMenu(table->visualItemRect(table->item(0, 3)).center());
    QVERIFY(delivered);
    QCOMPARE(dialog.count(), 0);
    QCOMPARE(table->rowCount(), 0);
    // The window is left as a disconnected one, its charts and dialogs untouched.
    QVERIFY(window->isVisible());
    QVERIFY(!window->connectionFlow()->isSessionActive());
}

void TestTradePanel::disabledResultKeepsOrderDialogOpen()
{
    loadStandardBook();
    // Row 3 is order 201, which opens the dialog in ModifyOrder mode.
    window->tradeItemDoubleClicked(tradeTable()->item(3, 0));
    New_Order *dialog = window->newOrder();
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->mode(), int(New_Order::ModifyOrder));
    // Only the tables are cleared; the dialog keeps its mode and ticket.
    window->onTradeResponse(QJsonObject{{"status", 10017}, {"msg", "Account is disabled"}});
    QCOMPARE(tradeTable()->rowCount(), 0);
    // What the user typed stays where it is.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->mode(), int(New_Order::ModifyOrder));
    QCOMPARE(dialog->ticket(), 201);
    dialog->reject();
}

void TestTradePanel::clearUiEmptiesTables()
{
    loadStandardBook();
    QSignalSpy labels(panel(), &TradePanel::netVolumeChanged);
    // Clearing also resets the balance, the per-symbol positions and the title bar.
    window->clearUI();
    QCOMPARE(tradeTable()->rowCount(), 0);
    QCOMPARE(netTable()->rowCount(), 0);
    QCOMPARE(panel()->balance(), 0.0);
    QCOMPARE(titleBar()->text(), QString());
    QCOMPARE(labels.count(), 2); // EURUSD and GBPUSD lose their labels
    QVERIFY(panel()->positionsBySymbol().isEmpty());
    // Prices after the clear touch nothing.
    window->positionStore()->onPriceChanged(tick("EURUSD", 1.3, 1.3001, 4));
    QCOMPARE(tradeTable()->rowCount(), 0);
}

void TestTradePanel::requestsOnTheWire()
{
    WebSocketTestPeer peer;
    // The login reply gives a +03:30 zone, which the time cells follow: 22:13:20 UTC becomes
    // 01:43:20, past midnight.
    peer.setHandler(
        WebSocketTestPeer::loginHandler(true, QJsonObject{{"timezone", "+03:30"}, {"name", "Peer"}}));
    QSignalSpy loggedIn(window->connectionFlow(), &ConnectionFlow::loggedIn);
    client->connectToServer(peer.url(), 50001, "pw", "Peer");
    QVERIFY(loggedIn.wait(10000));
    peer.sendToAll(positionsMessage({positionJson(101, "EURUSD", "buy", 1.0, 1.1, 4, 12.5),
                                     positionJson(102, "GBPUSD", "sell", 0.5, 1.25)},
                                    10000, 100, 0));
    peer.sendToAll(
        QJsonObject{{"res_code", 6}, {"array", QJsonArray{orderJson(201, "USDJPY", 2, 0.2, 140.5, 0, 3)}}});
    // The rows are 101, then 102, then order 201 at row 2.
    QTRY_COMPARE_WITH_TIMEOUT(tradeTable()->rowCount(), 3, 5000);
    // Times in the server's zone.
    QCOMPARE(tradeTable()->item(0, TradePanel::TimeColumn)->text(), QStringLiteral("2023-11-15 01:43:20"));
    QTRY_VERIFY_WITH_TIMEOUT(titleBar()->text().startsWith(" Balance: 10000.00 USD"), 5000);

    // Collects every trade request except type 5, in the order the peer received them.
    auto trades = [&peer] {
        QList<QJsonObject> found;
        for (const WebSocketTestPeer::Received &received : peer.received()) {
            if (received.object.value("req_code").toInt() == 4 && received.object.value("type").toInt() != 5)
                found << received.object;
        }
        return found;
    };
    QTableWidget *table = tradeTable();
    table->setContextMenuPolicy(Qt::NoContextMenu);
    // Each command asks first, naming what it closes; yes sends it.
    QStringList questions;
    auto yes = [&questions](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        questions << box->text();
        box->button(QMessageBox::Yes)->click();
        return true;
    };
    UiScript script;
    // The handlers fire in the order the boxes and the menu appear: the icon on the order row, the
    // icon on 101, then the menu entry and its question.
    script.onModal(yes).onModal(yes).chooseMenuEntry("Close All Profit Position").onModal(yes);
    // Row 2 is order 201 and row 0 is position 101.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, closeIconPoint(2, 4));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, closeIconPoint(0, 4));
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    window->contextTradeMenu(table->visualItemRect(table->item(1, 3)).center());
    QVERIFY(script.finished());
    QCOMPARE(questions, (QStringList{"Delete order #201 (USDJPY buy limit 0.20 lots)?",
                                     "Close position #101 (EURUSD buy 1.00 lots)?",
                                     "Close all positions in profit?"}));
    // 0.29 and 0.57 lots go out as volume 2900 and 5700, lots times 10000, with order_type 0 for
    // the buy and 1 for the sell.
    window->doInstantBuy("EURUSD", 0.29);
    window->doInstantSell("GBPUSD", 0.57);

    // Five requests are expected: the delete, the close, the close of profitable positions, the
    // buy and the sell.
    QTRY_COMPARE_WITH_TIMEOUT(trades().size(), 5, 5000);
    const QList<QJsonObject> sent = trades();
    QCOMPARE(sent.at(0), (QJsonObject{{"req_code", 4}, {"type", 3}, {"order_id", 201}, {"login", 50001}}));
    QCOMPARE(sent.at(1), (QJsonObject{{"req_code", 4}, {"type", 4}, {"order_id", 101}, {"login", 50001}}));
    QCOMPARE(sent.at(2), (QJsonObject{{"req_code", 4}, {"type", 9}, {"sub_type", 1}, {"login", 50001}}));
    QCOMPARE(sent.at(3), (QJsonObject{{"req_code", 4},
                                      {"type", 0},
                                      {"order_type", 0},
                                      {"volume", 2900},
                                      {"symbol", "EURUSD"},
                                      {"login", 50001}}));
    QCOMPARE(sent.at(4), (QJsonObject{{"req_code", 4},
                                      {"type", 0},
                                      {"order_type", 1},
                                      {"volume", 5700},
                                      {"symbol", "GBPUSD"},
                                      {"login", 50001}}));
}

// Generates main, which creates the QApplication and runs each private slot in order, with init()
// and cleanup() around every test function.
QTEST_MAIN(TestTradePanel)
#include "TestTradePanel.moc"
