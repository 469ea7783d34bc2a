// The market watch of the real main window, fed through the symbol store as
// the connection would feed it.
#include "TemporaryProfile.h"
#include "UiScript.h"

#include "accounts/LoginDialog.h"
#include "accounts/ShownSymbolsFile.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/MainWindowForm.h"
#include "app/MarketWatchPanel.h"
#include "data/AccountPaths.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "support/ShowSymbolDialog.h"
#include "support/SymbolSpecificationDialog.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds the reply that the symbol store's onSymbolList takes: one object per name, all with the
// same contract and volume limits and the "Forex" path, with res_code 8 beside the array. The
// names keep the order given here, and the store then sets the row order, as kMarketWatchOrder
// shows.
QJsonObject symbolList(const QStringList &names)
{
    QJsonArray array;
    for (const QString &name : names) {
        // Digits come from the name: names containing JPY get 3, names starting with XAU get 2 and
        // the rest get 5, so a USDJPY cell with no tick reads "0.000" and EURUSD reads "1.08500".
        const int digits = name.contains("JPY") ? 3 : (name.startsWith("XAU") ? 2 : 5);
        array.append(QJsonObject{{"symbol", name},
                                 {"desc", QString(name + " desc")},
                                 {"digits", digits},
                                 {"c_size", 100000.0},
                                 {"min_vol", 100},
                                 {"max_vol", 1000000},
                                 {"step_vol", 100},
                                 {"path", "Forex"}});
    }
    return QJsonObject{{"res_code", 8}, {"array", array}};
}

// Builds a tick with a nonzero timestamp, because a tick with a zero timestamp is dropped before
// any cell or listener sees it. High and low sit 0.0010 beyond ask and bid, so bid 1.085 and ask
// 1.08512 give 1.08612 and 1.08400, as rowsInMarketWatchOrder expects.
TickData tick(const QString &symbol, double bid, double ask, int digits = 5, qint64 serverTime = 1700000000)
{
    TickData t;
    t.symbol = symbol;
    t.timestamp = 1700000000;
    t.server_time = serverTime;
    t.bid = bid;
    t.ask = ask;
    t.digits = digits;
    t.ask_high = ask + 0.0010;
    t.bid_low = bid - 0.0010;
    return t;
}

// The order in which the names are fed to the store, which is not the order the rows end up in.
const QStringList kSymbols{"XAUEUR", "USDJPY", "GBPUSD", "EURUSD"};
// The store puts EURUSD and GBPUSD first.
const QStringList kMarketWatchOrder{"EURUSD", "GBPUSD", "USDJPY", "XAUEUR"};

// The cell's text colour, compared against Qt::blue, Qt::red, Qt::black and the panel's
// staleColour.
QColor foreground(const QTableWidgetItem *item)
{
    return item->foreground().color();
}

// Distinct six-letter names, more than the store's usual list.
QStringList manySymbols(int count)
{
    // Twenty codes give at most 20 × 19 = 380 ordered pairs, so a count above that returns fewer
    // names than asked. Names follow the base code first: EURUSD, EURGBP, EURJPY and so on.
    const QStringList currencies{"EUR", "USD", "GBP", "JPY", "CHF", "AUD", "NZD", "CAD", "SEK", "NOK",
                                 "DKK", "PLN", "HUF", "CZK", "TRY", "ZAR", "MXN", "SGD", "HKD", "CNH"};
    QStringList names;
    for (const QString &base : currencies) {
        for (const QString &quote : currencies) {
            // Equal codes are skipped, so no EUREUR appears. Once count is reached the loops keep
            // running but add nothing.
            if (base != quote && names.size() < count)
                names << base + quote;
        }
    }
    return names;
}

// Counts what measuring a column costs: one call per cell looked at.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The view's column measuring asks the delegate for one size hint per cell, so each call
    // counted here is one cell measured.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint is const. tickMeasuresNoColumn sets it back to 0 before the rounds
    // it counts.
    mutable int measured = 0;
};

} // namespace

class TestMarketWatch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsInMarketWatchOrder();
    void tickCellsAndColours();
    void pricesGreyWhileTheLinkIsDown();
    void tickTouchesOnlyItsRow();
    void ignoredAndUnlistedTicks();
    void unchangedListDoesNotRebuild();
    void rowsOfHiddenSymbolsAreHidden();
    void filterOnEnterOrFocusLoss();
    void selectionAndNewLogin();
    void readOnlyDoubleClick();
    void contextMenuEntries();
    void noMenuOnEmptySpace();
    void newOrderFromMenu_data();
    void newOrderFromMenu();
    void showChartAndSpecification();
    void columnsMenu();
    void fontSizeSurvivesRebuild();
    void fontDialogStartsAtCurrentSize_data();
    void fontDialogStartsAtCurrentSize();
    void tickMeasuresNoColumn_data();
    void tickMeasuresNoColumn();
    void columnsFitTheirText_data();
    void columnsFitTheirText();
    void clearingSearchBoxClearsFilter_data();
    void clearingSearchBoxClearsFilter();
    void tableColours_data();
    void tableColours();
    void showHideRoundTrip();

private:
    // Both helpers reach into the current window, so they are only valid between init and cleanup.
    QTableWidget *table() const { return window->form()->symbolTableWidget; }
    MarketWatchPanel *panel() const { return window->marketWatch(); }
    QStringList rowSymbols() const;
    void loadSymbols(const QStringList &names = kSymbols);
    // Right click on the row of symbol, letting script answer what opens.
    void rightClickRow(const QString &symbol);
    // "Change Font Size" to size; returns the size the dialog offered first.
    QString chooseFontSize(int size);
    // Each visible column is at least as wide as its widest visible cell and its header.
    void verifyColumnsFit();

    // One profile serves the whole run, and resetConfig in init gives each test function fresh
    // settings.
    TemporaryProfile profile;
    QTemporaryDir workDir;
    // Created once and shared by the window of every test function, which is rebuilt around it.
    TradeClient *client = nullptr;
    // A new main window for each test function and each data row, deleted in cleanup.
    Client_Terminal *window = nullptr;
};

void TestMarketWatch::initTestCase()
{
    QVERIFY(profile.isValid());
    // Points the XDG data folder into the temporary profile, so account folders and shown-symbol
    // files land there. This has to happen before anything resolves a data path.
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    // Organisation and application names decide where Qt's settings and standard paths point, so
    // they must match what the application uses.
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    // The C locale keeps number text such as "1.08500" and "0.00%" the same on every machine.
    QLocale::setDefault(QLocale::c());
    QVERIFY(workDir.isValid());
    QDir::setCurrent(workDir.path()); // the log folder goes here
    client = new TradeClient;
}

void TestMarketWatch::init()
{
    // Reset before the window is built, so the window reads default settings, such as the 8 pt
    // table font.
    QVERIFY(profile.resetConfig());
    // The investor flag is process-wide. Clearing it here keeps one test's read-only mode from
    // reaching the next test.
    SessionFlags::setInvestor(false);
    window = new Client_Terminal(client);
    window->resize(1200, 800);
    window->show();
    // Waits until the window is really on screen, so viewport sizes, visualItemRect and column
    // widths are real values.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestMarketWatch::cleanup()
{
    // Deleting the window also removes dialogs parented to it, such as an open specification
    // dialog.
    delete window;
    window = nullptr;
    // Cleared again because several tests turn read-only mode on.
    SessionFlags::setInvestor(false);
}

QStringList TestMarketWatch::rowSymbols() const
{
    QStringList names;
    // Column 0 holds the symbol name. Hidden rows are counted too, so rowsOfHiddenSymbolsAreHidden
    // checks isRowHidden on its own.
    for (int row = 0; row < table()->rowCount(); ++row)
        names << table()->item(row, 0)->text();
    return names;
}

void TestMarketWatch::loadSymbols(const QStringList &names)
{
    // Goes through the store the way the connection would, so the panel is rebuilt by the store's
    // own signal path.
    window->symbolStore()->onSymbolList(symbolList(names));
}

void TestMarketWatch::rightClickRow(const QString &symbol)
{
    // rowOf gives a negative row for an unknown symbol. QVERIFY then fails the test and returns
    // from this helper before any menu opens.
    const int row = panel()->rowOf(symbol);
    QVERIFY(row >= 0);
    // The Bid cell is used so the point always lies on an item and never on empty space.
    const QRect rect = table()->visualItemRect(table()->item(row, 1));
    // What the table's context menu request delivers: a point in viewport coordinates.
    emit table()->customContextMenuRequested(rect.center());
}

void TestMarketWatch::rowsInMarketWatchOrder()
{
    // A tick that arrives before the list is shown with the setting's digits.
    window->symbolStore()->onUpdatedTicks({tick("EURUSD", 1.085, 1.08512)});
    // The list comes after the tick, and EURUSD's cells still take the tick the store already
    // holds.
    loadSymbols();
    QCOMPARE(rowSymbols(), kMarketWatchOrder);
    // Nine columns: the symbol plus eight value columns. The two change columns start out hidden.
    QCOMPARE(table()->columnCount(), 9);
    QVERIFY(table()->isColumnHidden(MarketWatchPanel::ChangeHighColumn));
    QVERIFY(table()->isColumnHidden(MarketWatchPanel::ChangeLowColumn));

    const int eur = panel()->rowOf("EURUSD");
    QStringList eurCells, jpyCells;
    // Columns 1 to 8 are the value cells; column 0 is the name.
    for (int column = 1; column < 9; ++column) {
        eurCells << table()->item(eur, column)->text();
        jpyCells << table()->item(panel()->rowOf("USDJPY"), column)->text();
    }
    // The spread is the difference in points: (1.08512 − 1.085) × 10^5 = 12. The time cell shows
    // the tick's server time, 1700000000, as the time of day.
    QCOMPARE(eurCells,
             (QStringList{"1.08500", "1.08512", "12", "1.08612", "1.08400", "22:13:20", "0.00%", "0.00%"}));
    // No tick yet: zeros with the symbol's digits.
    QCOMPARE(jpyCells, (QStringList{"0.000", "0.000", "0", "0.000", "0.000", "00:00:00", "0.00%", "0.00%"}));
    // The table starts in 8 pt.
    QCOMPARE(table()->font().pointSize(), 8);
}

void TestMarketWatch::pricesGreyWhileTheLinkIsDown()
{
    loadSymbols();
    // The first round sets each row's previous prices, so the next EURUSD tick has something to
    // compare with.
    window->symbolStore()->onUpdatedTicks(
        {tick("EURUSD", 1.10000, 1.10012), tick("GBPUSD", 1.25000, 1.25020)});
    // The bid rises from 1.10000 to 1.10010, so the Bid text turns blue.
    window->symbolStore()->onUpdatedTicks({tick("EURUSD", 1.10010, 1.10022)});
    const int row = panel()->rowOf("EURUSD");
    QTableWidgetItem *bid = table()->item(row, MarketWatchPanel::BidColumn);
    QTableWidgetItem *high = table()->item(row, MarketWatchPanel::HighColumn);
    QCOMPARE(foreground(bid), QColor(Qt::blue));

    // Emitting connectionLost directly, as the flow would on a dropped link, marks every price
    // stale.
    emit window->connectionFlow()->connectionLost();
    QVERIFY(panel()->pricesStale());
    QCOMPARE(bid->text(), QStringLiteral("1.10010")); // still readable
    QCOMPARE(foreground(bid), MarketWatchPanel::staleColour());
    QCOMPARE(foreground(high), MarketWatchPanel::staleColour());
    QCOMPARE(foreground(table()->item(panel()->rowOf("GBPUSD"), MarketWatchPanel::AskColumn)),
             MarketWatchPanel::staleColour());
    // The symbol column is a name, not a price.
    QVERIFY(foreground(table()->item(row, MarketWatchPanel::SymbolColumn)) !=
            MarketWatchPanel::staleColour());

    // Rows rebuilt while the link is down stay grey.
    panel()->onSymbolListChanged(kMarketWatchOrder.mid(0, 2));
    // Only the first two symbols are left after the rebuild, and their new items are grey from the
    // start.
    QCOMPARE(foreground(table()->item(panel()->rowOf("EURUSD"), MarketWatchPanel::BidColumn)),
             MarketWatchPanel::staleColour());

    // The first tick after the reconnect brings every row's colours back.
    window->symbolStore()->onUpdatedTicks({tick("GBPUSD", 1.24990, 1.25010)});
    // A tick on one row clears the stale state of the whole table, not just that row.
    QVERIFY(!panel()->pricesStale());
    const int gbp = panel()->rowOf("GBPUSD");
    // GBPUSD's bid falls from 1.25000 to 1.24990, so it turns red.
    QCOMPARE(foreground(table()->item(gbp, MarketWatchPanel::BidColumn)), QColor(Qt::red));
    QVERIFY(foreground(table()->item(panel()->rowOf("EURUSD"), MarketWatchPanel::BidColumn)) !=
            MarketWatchPanel::staleColour());
}

void TestMarketWatch::tickCellsAndColours()
{
    loadSymbols();
    // Spies on the window's price signal and the positions' net profit, to count how far each tick
    // travels.
    QSignalSpy prices(window, &Client_Terminal::symbolPriceChanged);
    QSignalSpy netProfit(window->positionStore(), &PositionDataStore::netProfitChanged);
    const int row = panel()->rowOf("EURUSD");
    QTableWidgetItem *bid = table()->item(row, MarketWatchPanel::BidColumn);
    QTableWidgetItem *spread = table()->item(row, MarketWatchPanel::SpreadColumn);

    // A server time of 0 shows as "00:00:00" in the Time cell.
    TickData first = tick("EURUSD", 1.10000, 1.10012, 5, 0);
    // An explicit high and low replace the ones tick() derives, so the High, Low and change cells
    // have known inputs.
    first.ask_high = 1.10100;
    first.bid_low = 1.09000;
    window->symbolStore()->onUpdatedTicks({first});
    QCOMPARE(bid->text(), QStringLiteral("1.10000"));
    QCOMPARE(spread->text(), QStringLiteral("12"));
    QCOMPARE(table()->item(row, MarketWatchPanel::TimeColumn)->text(), QStringLiteral("00:00:00"));
    QCOMPARE(table()->item(row, MarketWatchPanel::HighColumn)->text(), QStringLiteral("1.10100"));
    // High is always shown blue and Low red, whatever the direction of the tick.
    QCOMPARE(foreground(table()->item(row, MarketWatchPanel::HighColumn)), QColor(Qt::blue));
    QCOMPARE(table()->item(row, MarketWatchPanel::LowColumn)->text(), QStringLiteral("1.09000"));
    QCOMPARE(foreground(table()->item(row, MarketWatchPanel::LowColumn)), QColor(Qt::red));
    QCOMPARE(table()->item(row, MarketWatchPanel::ChangeHighColumn)->text(), QStringLiteral("-0.08%"));
    QCOMPARE(table()->item(row, MarketWatchPanel::ChangeLowColumn)->text(), QStringLiteral("0.91%"));

    // One tick and the colours its Bid and Spread cells should take, compared with the tick before
    // it.
    struct Step
    {
        double bid, ask;
        QColor bidColour, spreadColour;
    };
    // Step one: the bid rises, so it turns blue, and the spread stays at 12, so it is black. Step
    // two: the bid is unchanged, so black, and the spread widens to 20, so blue. Step three: the
    // bid falls and the spread narrows to 10, so both turn red.
    const QList<Step> steps{{1.10010, 1.10022, Qt::blue, Qt::black},
                            {1.10010, 1.10030, Qt::black, Qt::blue},
                            {1.09990, 1.10000, Qt::red, Qt::red}};
    for (const Step &step : steps) {
        window->symbolStore()->onUpdatedTicks({tick("EURUSD", step.bid, step.ask)});
        QCOMPARE(foreground(bid), step.bidColour);
        QCOMPARE(foreground(spread), step.spreadColour);
    }
    // Last tick: bid 1.09990 and ask 1.10000 give (1.10000 − 1.09990) × 10^5 = 10 points.
    QCOMPARE(bid->text(), QStringLiteral("1.09990"));
    QCOMPARE(spread->text(), QStringLiteral("10"));
    QCOMPARE(foreground(table()->item(row, MarketWatchPanel::AskColumn)), QColor(Qt::red));
    // Every accepted tick goes on to the positions and to the window's listeners.
    QCOMPARE(prices.count(), 4);
    QCOMPARE(prices.last().at(0).value<TickData>().bid, 1.09990);
    QCOMPARE(netProfit.count(), 4);
}

void TestMarketWatch::tickTouchesOnlyItsRow()
{
    loadSymbols();
    // The item pointers are kept so that replaced items can be caught, not just changed text.
    QList<QTableWidgetItem *> items;
    for (int row = 0; row < table()->rowCount(); ++row)
        items << table()->item(row, 0) << table()->item(row, 1);
    QAbstractItemModel *model = table()->model();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    const int row = panel()->rowOf("USDJPY");
    window->symbolStore()->onUpdatedTicks({tick("USDJPY", 149.5, 149.514, 3)});
    // Every dataChanged range must start and end on USDJPY's row.
    QVERIFY(changed.count() > 0);
    for (const QList<QVariant> &signal : qAsConst(changed)) {
        QCOMPARE(signal.at(0).toModelIndex().row(), row);
        QCOMPARE(signal.at(1).toModelIndex().row(), row);
    }
    // No rows were removed, inserted or reset: a tick only edits cells.
    QCOMPARE(removed.count() + inserted.count() + reset.count(), 0);
    QList<QTableWidgetItem *> after;
    for (int r = 0; r < table()->rowCount(); ++r)
        after << table()->item(r, 0) << table()->item(r, 1);
    QCOMPARE(after, items);
    // (149.514 − 149.5) × 10^3 = 14 points, using the symbol's 3 digits.
    QCOMPARE(table()->item(row, MarketWatchPanel::SpreadColumn)->text(), QStringLiteral("14"));
}

void TestMarketWatch::ignoredAndUnlistedTicks()
{
    // A single row, so any dataChanged signal could only come from that row.
    loadSymbols({"EURUSD"});
    QSignalSpy prices(window, &Client_Terminal::symbolPriceChanged);
    QSignalSpy changed(table()->model(), &QAbstractItemModel::dataChanged);
    TickData noTime = tick("EURUSD", 1.2, 1.3);
    noTime.timestamp = 0;
    // Called on the window directly, bypassing the store. Ticks with timestamp 0 or an empty
    // symbol are dropped before they reach any listener or cell.
    window->onPrice(noTime);
    window->onPrice(tick("", 1.2, 1.3));
    QCOMPARE(prices.count(), 0);
    QCOMPARE(changed.count(), 0);

    // A symbol without a row still reaches the window's listeners.
    window->symbolStore()->onUpdatedTicks({tick("AUDUSD", 0.66, 0.66014)});
    QCOMPARE(prices.count(), 1);
    QCOMPARE(changed.count(), 0);
}

void TestMarketWatch::unchangedListDoesNotRebuild()
{
    loadSymbols();
    // The first item's pointer is kept so a rebuild, which would replace it, can be detected.
    QTableWidgetItem *first = table()->item(0, 0);
    QSignalSpy removed(table()->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(table()->model(), &QAbstractItemModel::rowsInserted);

    // The same list again, through the store's own signal.
    window->symbolStore()->setSymbols(kMarketWatchOrder, true);
    // Still the same item, so the identical list did not rebuild the table.
    QCOMPARE(table()->item(0, 0), first);
    QCOMPARE(removed.count() + inserted.count(), 0);

    // A different order is a different list.
    const QStringList reordered{"GBPUSD", "EURUSD", "USDJPY", "XAUEUR"};
    window->symbolStore()->setSymbols(reordered, true);
    QCOMPARE(rowSymbols(), reordered);
    // The reordered list rebuilds the table, which removes the old rows.
    QVERIFY(removed.count() > 0);
    QCOMPARE(panel()->symbolList(), reordered);
}

void TestMarketWatch::rowsOfHiddenSymbolsAreHidden()
{
    loadSymbols();
    SymbolDataStorage *store = window->symbolStore();
    // A symbol that is not shown loses its row entirely; the other rows keep their order.
    store->setSymbolShown("USDJPY", false);
    QCOMPARE(rowSymbols(), (QStringList{"EURUSD", "GBPUSD", "XAUEUR"}));
    // A restored order may name a hidden symbol: its row is there but hidden once the
    // account's shown symbols have been applied.
    store->setSymbols(kMarketWatchOrder, true);
    QCOMPARE(rowSymbols(), kMarketWatchOrder);
    // The applied signal makes the panel hide the rows of symbols the account does not show.
    emit window->connectionFlow()->shownSymbolsApplied();
    // Each row is hidden exactly when its symbol is USDJPY.
    for (int row = 0; row < table()->rowCount(); ++row)
        QCOMPARE(table()->isRowHidden(row), table()->item(row, 0)->text() == QLatin1String("USDJPY"));
}

void TestMarketWatch::filterOnEnterOrFocusLoss()
{
    loadSymbols();
    QLineEdit *search = window->form()->txt_symbol;
    QCOMPARE(search->placeholderText(), QStringLiteral("Search market"));
    // Keyboard focus needs an active window, and QTRY waits for the focus to arrive.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    search->setFocus();
    QTRY_VERIFY(search->hasFocus());

    QTest::keyClicks(search, "usd");
    QCOMPARE(rowSymbols(), kMarketWatchOrder); // typing alone does not filter
    // Return applies the filter, and the panel keeps the text in upper case.
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(panel()->filterText(), QStringLiteral("USD"));
    // XAUEUR contains no USD, so its row goes; the others keep their order.
    QCOMPARE(rowSymbols(), (QStringList{"EURUSD", "GBPUSD", "USDJPY"}));

    // A new list is filtered too.
    loadSymbols({"USDCHF", "XAUEUR", "EURUSD"});
    // The new list is filtered as it arrives: USDCHF and EURUSD match, in the store's order with
    // EURUSD first.
    QCOMPARE(rowSymbols(), (QStringList{"EURUSD", "USDCHF"}));

    // Leaving the box applies it as well.
    search->selectAll();
    QTest::keyClicks(search, "eur");
    QCOMPARE(rowSymbols(), (QStringList{"EURUSD", "USDCHF"}));
    // Moving focus to the table applies the box. QTRY waits for the focus-out event to be handled.
    table()->setFocus();
    QTRY_COMPARE(panel()->filterText(), QStringLiteral("EUR"));
    // "EUR" matches EURUSD and XAUEUR; USDCHF drops out.
    QCOMPARE(rowSymbols(), (QStringList{"EURUSD", "XAUEUR"}));

    // An emptied box shows every row again.
    search->clear();
    // Clearing by program sends no Return, so the filter slot is called directly.
    window->onFilterSymbol();
    QCOMPARE(rowSymbols(), (QStringList{"EURUSD", "USDCHF", "XAUEUR"}));
}

void TestMarketWatch::selectionAndNewLogin()
{
    loadSymbols();
    // Selects the row by index; the panel reports the selection as a symbol.
    table()->selectRow(panel()->rowOf("USDJPY"));
    QCOMPARE(panel()->selectedSymbol(), QStringLiteral("USDJPY"));
    // A rebuild keeps the symbol the user chose.
    loadSymbols({"EURUSD", "AUDUSD"});
    // USDJPY is not in the new list, yet the panel still names it. The choice is kept by symbol,
    // not by row.
    QCOMPARE(panel()->selectedSymbol(), QStringLiteral("USDJPY"));
    emit window->connectionFlow()->loginStarting();
    // The start of a login clears the remembered symbol.
    QCOMPARE(panel()->selectedSymbol(), QString());
}

void TestMarketWatch::readOnlyDoubleClick()
{
    loadSymbols();
    QSignalSpy orders(panel(), &MarketWatchPanel::newOrderRequested);
    // Column 2 is the Ask cell of GBPUSD's row.
    const QRect cell = table()->visualItemRect(table()->item(panel()->rowOf("GBPUSD"), 2));

    SessionFlags::setInvestor(true);
    QString title, text;
    UiScript script;
    // Returns false for anything that is not a message box, so the script waits for the box.
    script.onModal([&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    // A single click first selects the row, then the double-click acts on it.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // finished() is only true if the box appeared and was answered.
    QVERIFY(script.finished());
    QCOMPARE(title, QStringLiteral("Warning"));
    QCOMPARE(text, QStringLiteral("Trade operations restricted in Read Only Mode."));
    QCOMPARE(orders.count(), 0);

    // With the trading password the row's symbol goes to the order dialog, without a box.
    SessionFlags::setInvestor(false);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(orders.count(), 1);
    QCOMPARE(orders.at(0).at(0).toString(), QStringLiteral("GBPUSD"));
}

void TestMarketWatch::contextMenuEntries()
{
    loadSymbols();
    UiScript script;
    // Closes the menu without choosing, after the script has recorded its entries.
    script.dismissMenu();
    rightClickRow("USDJPY");
    QVERIFY(script.finished());
    // The entries of the first menu seen, with "-" standing for a separator.
    QCOMPARE(script.menusSeen().value(0),
             (QStringList{"New Order", "Show Chart", "Alert…", "Change Color", "Change Font Size", "-", "-",
                          "Add/Hide Symbol", "Symbol Specification", "Columns"}));
}

void TestMarketWatch::noMenuOnEmptySpace()
{
    loadSymbols({"EURUSD"});
    // A point near the bottom of the viewport, below the single row.
    const QPoint below(5, table()->viewport()->height() - 3);
    // Makes sure the point is really empty space, or the check after it would prove nothing.
    QVERIFY(!table()->itemAt(below));
    UiScript script;
    script.dismissMenu();
    emit table()->customContextMenuRequested(below);
    // Had a menu opened, its own loop would have run the script before returning here.
    QCOMPARE(script.stepsDone(), 0);
}

void TestMarketWatch::newOrderFromMenu_data()
{
    QTest::addColumn<bool>("investor");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<bool>("warned");
    // The action's own handler runs with the selected symbol, then the clicked row's symbol follows.
    QTest::newRow("trading password") << false << QStringList{"EURUSD", "USDJPY"} << false;
    // In read-only mode the menu entry requests nothing and shows the warning box.
    QTest::newRow("read-only password") << true << QStringList() << true;
}

void TestMarketWatch::newOrderFromMenu()
{
    QFETCH(bool, investor);
    QFETCH(QStringList, requested);
    QFETCH(bool, warned);
    loadSymbols();
    // EURUSD is selected and USDJPY is clicked, so each request shows which symbol it used.
    table()->selectRow(panel()->rowOf("EURUSD"));
    SessionFlags::setInvestor(investor);
    // The spy is made after the selection, so only requests from the menu are counted.
    QSignalSpy orders(panel(), &MarketWatchPanel::newOrderRequested);
    bool boxShown = false;
    UiScript script;
    script.chooseMenuEntry("New Order");
    if (warned) {
        script.onModal([&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box)
                return false;
            boxShown = box->text() == QLatin1String("Trade operations restricted in Read Only Mode.");
            box->button(QMessageBox::Ok)->click();
            return true;
        });
    }
    rightClickRow("USDJPY");
    // QTRY, because the warning box can open after the menu has closed.
    QTRY_VERIFY(script.finished());
    QCOMPARE(boxShown, warned);
    QStringList symbols;
    for (const QList<QVariant> &request : qAsConst(orders))
        symbols << request.at(0).toString();
    QCOMPARE(symbols, requested);
}

void TestMarketWatch::showChartAndSpecification()
{
    loadSymbols();
    QSignalSpy charts(panel(), &MarketWatchPanel::chartRequested);
    {
        UiScript script;
        script.chooseMenuEntry("Show Chart");
        rightClickRow("GBPUSD");
        QVERIFY(script.finished());
    }
    // Show Chart sends the clicked row's symbol once.
    QCOMPARE(charts.count(), 1);
    QCOMPARE(charts.at(0).at(0).toString(), QStringLiteral("GBPUSD"));

    UiScript script;
    script.chooseMenuEntry("Symbol Specification");
    rightClickRow("USDJPY");
    QVERIFY(script.finished());
    // Not modal: it is open after the menu has gone, and goes away when closed.
    auto *dialog = window->findChild<SymbolSpecificationDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->symbol(), QStringLiteral("USDJPY"));
    // The spec_2 label shows the symbol's digits: 3 for USDJPY.
    QCOMPARE(dialog->findChild<QLabel *>("spec_2")->text(), QStringLiteral("3"));
    // The QPointer becomes null once the dialog is deleted, which shows that closing it removes
    // it.
    QPointer<SymbolSpecificationDialog> guard(dialog);
    dialog->close();
    QTRY_VERIFY(guard.isNull());
}

void TestMarketWatch::columnsMenu()
{
    loadSymbols();
    UiScript script;
    // Chained entries walk into a submenu: Columns, then the column's entry.
    script.chooseMenuEntry("Columns").chooseMenuEntry("Change %H");
    rightClickRow("EURUSD");
    QVERIFY(script.finished());
    const QStringList names{"Symbol", "Bid",  "Ask",       "Spread",   "High",
                            "Low",    "Time", "Change %H", "Change %L"};
    // The second menu seen is the Columns submenu, which lists all nine columns in table order.
    QCOMPARE(script.menusSeen().value(1), names);
    // Choosing a hidden column shows it, and Change %L stays hidden.
    QVERIFY(!table()->isColumnHidden(MarketWatchPanel::ChangeHighColumn));
    QVERIFY(table()->isColumnHidden(MarketWatchPanel::ChangeLowColumn));

    // The entries carry the columns' state: Bid is on, so choosing it hides it.
    UiScript hide;
    hide.chooseMenuEntry("Columns").chooseMenuEntry("Bid");
    rightClickRow("EURUSD");
    QVERIFY(hide.finished());
    QVERIFY(table()->isColumnHidden(MarketWatchPanel::BidColumn));
}

void TestMarketWatch::fontSizeSurvivesRebuild()
{
    loadSymbols();
    QString title, label;
    UiScript script;
    // The input dialog opens from the menu entry; the handler reads it, then picks 12.
    script.chooseMenuEntry("Change Font Size").onModal([&](QWidget *widget) {
        auto *dialog = qobject_cast<QInputDialog *>(widget);
        if (!dialog)
            return false;
        title = dialog->windowTitle();
        label = dialog->labelText();
        auto *combo = dialog->findChild<QComboBox *>();
        QStringList offered;
        for (int i = 0; combo && i < combo->count(); ++i)
            offered << combo->itemText(i);
        // Any other choices, or an editable combo, spoil label so the compare below fails and
        // shows the list.
        if (offered != QStringList{"7", "8", "9", "10", "11", "12"} || combo->isEditable())
            label = "unexpected choices: " + offered.join(',');
        dialog->setTextValue("12");
        dialog->accept();
        return true;
    });
    rightClickRow("EURUSD");
    QVERIFY(script.finished());
    QCOMPARE(title, QStringLiteral("Select Font Size"));
    QCOMPARE(label, QStringLiteral("Font Size:"));
    QCOMPARE(table()->font().pointSize(), 12);
    // A 12 pt row has to be at least 17 px high.
    QVERIFY(table()->rowHeight(0) >= 17);

    // The next list keeps the chosen size.
    loadSymbols({"EURUSD", "AUDUSD"});
    QCOMPARE(table()->font().pointSize(), 12);
    // Row 1 is AUDUSD, built new by the rebuild, and it takes the same font.
    QVERIFY(table()->rowHeight(1) >= 17);
}

QString TestMarketWatch::chooseFontSize(int size)
{
    QString offered;
    UiScript script;
    script.chooseMenuEntry("Change Font Size").onModal([&](QWidget *widget) {
        auto *dialog = qobject_cast<QInputDialog *>(widget);
        if (!dialog)
            return false;
        // Read before the new size is set: this is the size the dialog preselects.
        offered = dialog->textValue();
        dialog->setTextValue(QString::number(size));
        dialog->accept();
        return true;
    });
    rightClickRow("EURUSD");
    // The failure text is returned instead of a size, so the caller's compare shows it.
    if (!script.finished())
        return QStringLiteral("the dialog did not open");
    return offered;
}

void TestMarketWatch::fontDialogStartsAtCurrentSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("7") << 7;
    QTest::newRow("10") << 10;
    QTest::newRow("12") << 12;
}

void TestMarketWatch::fontDialogStartsAtCurrentSize()
{
    QFETCH(int, size);
    loadSymbols();
    // The market watch starts in the compact 8 pt.
    QCOMPARE(chooseFontSize(size), QStringLiteral("8"));
    QCOMPARE(table()->font().pointSize(), size);
    // Opened again, the dialog starts at the size just chosen.
    QCOMPARE(chooseFontSize(size), QString::number(size));
    // A new list keeps the size, and so does the dialog.
    loadSymbols({"EURUSD", "AUDUSD"});
    // After a rebuild the dialog still starts at the chosen size.
    QCOMPARE(chooseFontSize(size), QString::number(size));
}

void TestMarketWatch::verifyColumnsFit()
{
    const QAbstractItemView *view = table();
    QHeaderView *header = table()->horizontalHeader();
    for (int column = 0; column < table()->columnCount(); ++column) {
        if (table()->isColumnHidden(column))
            continue;
        // A column must fit both its widest cell, as measured by the view, and its header text.
        const int needed = qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
        // VERIFY2 only returns from this helper, so callers check currentTestFailed themselves.
        QVERIFY2(table()->columnWidth(column) >= needed,
                 qPrintable(QStringLiteral("column %1 is %2 px wide for text that needs %3 px")
                                .arg(header->model()->headerData(column, Qt::Horizontal).toString())
                                .arg(table()->columnWidth(column))
                                .arg(needed)));
    }
}

void TestMarketWatch::tickMeasuresNoColumn_data()
{
    QTest::addColumn<int>("rows");
    // 21 rows and 200 rows, so the cost check does not depend on how many rows are visible.
    QTest::newRow("21 rows") << 21;
    QTest::newRow("200 rows") << 200;
}

void TestMarketWatch::tickMeasuresNoColumn()
{
    QFETCH(int, rows);
    const QStringList names = manySymbols(rows);
    // The spy is made before the list, so an early applied signal is not missed.
    QSignalSpy applied(window->connectionFlow(), &ConnectionFlow::shownSymbolsApplied);
    loadSymbols(names);
    QCOMPARE(table()->rowCount(), rows);
    // The list's shown-symbols pass refits once; on a slow build it would land among the counted ticks.
    QVERIFY(applied.count() > 0 || applied.wait(5000));
    // Installed only after the list and its refit, so only the ticks' measuring is counted.
    auto *delegate = new CountingDelegate(table());
    // The delegate's parent is the table, which deletes it.
    table()->setItemDelegate(delegate);
    qint64 serverTime = 1700000000;
    // A round of prices for every row, a second after the last: every cell changes.
    auto priceRound = [&](double bid) {
        // Each round is one second after the last, so every Time cell changes too.
        ++serverTime;
        QList<TickData> ticks;
        for (const QString &name : names)
            ticks << tick(name, bid, bid + 0.00012, 5, serverTime);
        window->symbolStore()->onUpdatedTicks(ticks);
        QCoreApplication::processEvents(); // layout and painting included
    };
    priceRound(1.10000); // the first prices may widen the columns once
    priceRound(1.10010);
    // Counting starts only after two rounds, once the columns have had their chance to widen.
    delegate->measured = 0;
    // Every bid has five digits and the same width, so no text grows wider than before.
    for (double bid : {1.10020, 1.09990, 1.10000})
        priceRound(bid);
    // Texts no wider than before: no cell of any other row is looked at again.
    QCOMPARE(delegate->measured, 0);
    // Skipping measurement must not cost fit: every column still holds its text.
    verifyColumnsFit();
}

void TestMarketWatch::columnsFitTheirText_data()
{
    // Steps: "font N", "column NAME" (from the Columns menu), "price BID" (a tick on EURUSD).
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("font 12") << QStringList{"font 12"};
    QTest::newRow("%H and %L shown") << QStringList{"column Change %H", "column Change %L"};
    QTest::newRow("font 12, %H and %L shown")
        << QStringList{"font 12", "column Change %H", "column Change %L"};
    QTest::newRow("%H and %L shown, then font 12")
        << QStringList{"column Change %H", "column Change %L", "font 12"};
    // A bid far wider than the column's 1.xxxxx text; with 5 digits it shows exactly as
    // "12345.67891".
    QTest::newRow("a price wider than its column") << QStringList{"price 12345.67891"};
    QTest::newRow("font 12, then a wider price") << QStringList{"font 12", "price 12345.67891"};
}

void TestMarketWatch::columnsFitTheirText()
{
    QFETCH(QStringList, steps);
    loadSymbols();
    QList<TickData> ticks;
    for (const QString &name : kSymbols)
        ticks << tick(name, 1.01234, 1.01246);
    window->symbolStore()->onUpdatedTicks(ticks);
    verifyColumnsFit();
    // verifyColumnsFit's failure only left the helper, so the test stops here.
    if (QTest::currentTestFailed())
        return;
    for (const QString &step : qAsConst(steps)) {
        // section(' ', 1) keeps everything after the first space, so "column Change %H" gives
        // "Change %H".
        const QString argument = step.section(' ', 1);
        if (step.startsWith("font ")) {
            // The offered size is not needed here; the compare checks the result.
            chooseFontSize(argument.toInt());
            QCOMPARE(table()->font().pointSize(), argument.toInt());
        } else if (step.startsWith("column ")) {
            UiScript script;
            script.chooseMenuEntry("Columns").chooseMenuEntry(argument);
            rightClickRow("EURUSD");
            QVERIFY(script.finished());
        } else if (step.startsWith("price ")) {
            const double bid = argument.toDouble();
            window->symbolStore()->onUpdatedTicks({tick("EURUSD", bid, bid + 0.00012)});
            QCOMPARE(table()->item(panel()->rowOf("EURUSD"), MarketWatchPanel::BidColumn)->text(), argument);
        }
        verifyColumnsFit();
        if (QTest::currentTestFailed())
            return;
    }
    // What does not fit beside the charts scrolls; it is never cut.
    QCoreApplication::processEvents();
    verifyColumnsFit();
    if (QTest::currentTestFailed())
        return;
    int needed = 0;
    // Sums the widths of the visible columns.
    for (int column = 0; column < table()->columnCount(); ++column)
        needed += table()->isColumnHidden(column) ? 0 : table()->columnWidth(column);
    // Columns wider than the viewport must leave a horizontal scroll range.
    if (needed > table()->viewport()->width())
        QVERIFY(table()->horizontalScrollBar()->maximum() > 0);
}

void TestMarketWatch::clearingSearchBoxClearsFilter_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("clear button") << "button";
    QTest::newRow("backspace to empty") << "backspace";
    QTest::newRow("cleared by the program") << "clear";
}

void TestMarketWatch::clearingSearchBoxClearsFilter()
{
    QFETCH(QString, how);
    loadSymbols();
    QLineEdit *search = window->form()->txt_symbol;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    search->setFocus();
    QTRY_VERIFY(search->hasFocus());
    QTest::keyClicks(search, "jpy");
    QTest::keyClick(search, Qt::Key_Return);
    // After Return, "JPY" leaves only USDJPY.
    QCOMPARE(rowSymbols(), QStringList{"USDJPY"});

    if (how == "button") {
        QToolButton *button = nullptr;
        // The line edit's clear button is a child QToolButton; the visible one is taken.
        for (QToolButton *candidate : search->findChildren<QToolButton *>()) {
            if (candidate->isVisible())
                button = candidate;
        }
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == "backspace") {
        // End, then three backspaces remove all of "jpy".
        QTest::keyClick(search, Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(search, Qt::Key_Backspace);
    } else {
        search->clear();
    }
    // The text is empty whichever way it was cleared.
    QCOMPARE(search->text(), QString());
    // No Enter, no focus change: an empty box is no filter.
    QVERIFY(search->hasFocus());
    QCOMPARE(panel()->filterText(), QString());
    QCOMPARE(rowSymbols(), kMarketWatchOrder);
}

void TestMarketWatch::tableColours_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("dialogTitles");
    QTest::addColumn<QList<QColor>>("choices"); // an invalid colour cancels that dialog
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("one color")
        << "one color" << QStringList{"Select Table Color"} << QList<QColor>{QColor("#336699")}
        << "QTableWidget { background-color: #336699; alternate-background-color: #336699;}";
    QTest::newRow("custom design") << "custom design"
                                   << QStringList{"Select Base Color", "Select Alternate Color"}
                                   << QList<QColor>{QColor("#ffffee"), QColor("#eeeeff")}
                                   << "QTableWidget { background-color: #ffffee; alternate-background-color: "
                                      "#eeeeff; }";
    QTest::newRow("custom design, alternate cancelled")
        << "custom design" << QStringList{"Select Base Color", "Select Alternate Color"}
        << QList<QColor>{QColor("#ffffee"), QColor()} << "";
    QTest::newRow("one color cancelled")
        << "one color" << QStringList{"Select Table Color"} << QList<QColor>{QColor()} << "";
    // An empty button name matches nothing, so the box is closed and no colour dialog opens.
    QTest::newRow("box closed without a choice") << "" << QStringList() << QList<QColor>() << "";
}

void TestMarketWatch::tableColours()
{
    QFETCH(QString, button);
    QFETCH(QStringList, dialogTitles);
    QFETCH(QList<QColor>, choices);
    QFETCH(QString, styleSheet);
    loadSymbols();
    QString boxTitle, boxText;
    QStringList titles;
    QList<QColor> starts;
    UiScript script;
    script.chooseMenuEntry("Change Color").onModal([&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        boxTitle = box->windowTitle();
        boxText = box->text();
        // Clicks the button whose text matches. If none does, the box is closed without a choice.
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button) {
                b->click();
                return true;
            }
        }
        box->close();
        return true;
    });
    // One handler per expected colour dialog, run in order.
    for (const QColor &choice : choices) {
        // choice is captured by value, since the loop variable does not outlive the loop.
        script.onModal([&titles, &starts, choice](QWidget *widget) {
            auto *dialog = qobject_cast<QColorDialog *>(widget);
            if (!dialog)
                return false;
            titles << dialog->windowTitle();
            starts << dialog->currentColor();
            if (choice.isValid()) {
                dialog->setCurrentColor(choice);
                dialog->accept();
            } else {
                dialog->reject();
            }
            return true;
        });
    }
    rightClickRow("EURUSD");
    QVERIFY(script.finished());
    QCOMPARE(boxTitle, QStringLiteral("Change Table Color"));
    QCOMPARE(boxText, QStringLiteral("Change color for:"));
    QCOMPARE(titles, dialogTitles);
    // The first dialog starts at white; a second one starts at 240 grey.
    if (!starts.isEmpty())
        QCOMPARE(starts.first(), QColor(Qt::white));
    if (starts.size() > 1)
        QCOMPARE(starts.at(1), QColor(240, 240, 240));
    QCOMPARE(table()->styleSheet(), styleSheet);
}

void TestMarketWatch::showHideRoundTrip()
{
    LoginDialog *login = window->loginBox();
    // Adds a server entry and an account, so the panel has an account folder to save to.
    login->addServer("Demo", "127.0.0.1:1");
    login->setServerName("Demo");
    login->setLogin(50001);
    const QString folder = AccountPaths::accountFolder("Demo", 50001);
    // The folder the test reads must be the one the login box uses.
    QCOMPARE(login->accountFolder(), folder);

    loadSymbols();
    // The first list of an account without a saved list shows and saves every symbol.
    QTRY_COMPARE_WITH_TIMEOUT(ShownSymbolsFile::read(folder),
                              (QStringList{"EURUSD", "GBPUSD", "USDJPY", "XAUEUR"}), 15000);

    QStringList checkedAtStart, rowsAfterHide, fileAfterHide, rowsAfterShow;
    UiScript script;
    // Changes made inside the dialog take effect at once, before it closes; the handler looks at
    // the rows and the file between checks.
    script.chooseMenuEntry("Add/Hide Symbol").onModal([&](QWidget *widget) {
        auto *dialog = qobject_cast<ShowSymbolDialog *>(widget);
        if (!dialog)
            return false;
        QListWidget *list = dialog->listWidget();
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                checkedAtStart << list->item(i)->text();
        }
        QListWidgetItem *gbp = list->findItems("GBPUSD", Qt::MatchExactly).value(0);
        QListWidgetItem *jpy = list->findItems("USDJPY", Qt::MatchExactly).value(0);
        // Unchecking GBPUSD removes its row and writes the file at once.
        gbp->setCheckState(Qt::Unchecked);
        rowsAfterHide = rowSymbols();
        fileAfterHide = ShownSymbolsFile::read(folder);
        // Checking it again adds GBPUSD back at the end of the rows.
        gbp->setCheckState(Qt::Checked);
        rowsAfterShow = rowSymbols();
        // USDJPY is unchecked, then the dialog is rejected; the change still stands.
        jpy->setCheckState(Qt::Unchecked);
        dialog->reject();
        return true;
    });
    rightClickRow("EURUSD");
    QVERIFY(script.finished());
    QCOMPARE(checkedAtStart, (QStringList{"EURUSD", "GBPUSD", "USDJPY", "XAUEUR"}));
    QCOMPARE(rowsAfterHide, (QStringList{"EURUSD", "USDJPY", "XAUEUR"}));
    QCOMPARE(fileAfterHide, (QStringList{"EURUSD", "USDJPY", "XAUEUR"}));
    QCOMPARE(rowsAfterShow, (QStringList{"EURUSD", "USDJPY", "XAUEUR", "GBPUSD"}));
    // The rows keep GBPUSD at the end, while the file and the account list give EURUSD, GBPUSD,
    // XAUEUR.
    QCOMPARE(rowSymbols(), (QStringList{"EURUSD", "XAUEUR", "GBPUSD"}));
    QCOMPARE(ShownSymbolsFile::read(folder), (QStringList{"EURUSD", "GBPUSD", "XAUEUR"}));
    QCOMPARE(window->connectionFlow()->accountShownSymbols(), (QStringList{"EURUSD", "GBPUSD", "XAUEUR"}));

    // Applying the account's list (as 50 ms after each change) agrees with the file: nothing moves.
    window->connectionFlow()->applyShownSymbols();
    QCOMPARE(rowSymbols(), (QStringList{"EURUSD", "XAUEUR", "GBPUSD"}));

    // Opened again, the dialog reads what the file says.
    QVERIFY(ShownSymbolsFile::write(folder, {"EURUSD"}));
    QStringList checkedNow;
    UiScript reopen;
    reopen.chooseMenuEntry("Add/Hide Symbol").onModal([&](QWidget *widget) {
        auto *dialog = qobject_cast<ShowSymbolDialog *>(widget);
        if (!dialog)
            return false;
        for (int i = 0; i < dialog->listWidget()->count(); ++i) {
            if (dialog->listWidget()->item(i)->checkState() == Qt::Checked)
                checkedNow << dialog->listWidget()->item(i)->text();
        }
        dialog->reject();
        return true;
    });
    rightClickRow("EURUSD");
    QVERIFY(reopen.finished());
    // Only EURUSD is checked, as the file now says.
    QCOMPARE(checkedNow, QStringList{"EURUSD"});
}

// QTEST_MAIN creates the application object that the widgets need and runs every private slot.
QTEST_MAIN(TestMarketWatch)
#include "TestMarketWatch.moc"
