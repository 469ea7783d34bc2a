// The account, symbol, About and journal windows and the history tables in
// another language and back: every visible word goes through the translator,
// and nothing of the other language stays behind, whether the window is open
// or hidden, fresh or showing a state (a failed request, a closed session).
#include "ModalBoxCatcher.h"
#include "TemporaryProfile.h"
#include "tests/TranslationProbe.h"

#include "accounts/ChangePasswordDlg.h"
#include "accounts/LoginDialog.h"
#include "accounts/OpenDemoDlg.h"
#include "base/Logger.h"
#include "data/SymbolDataStorage.h"
#include "history/HistoryFormat.h"
#include "history/HistoryPanel.h"
#include "history/StatementReport.h"
#include "net/TradeRules.h"
#include "support/AboutDialog.h"
#include "support/FooterItem.h"
#include "support/JournalWidget.h"
#include "support/ShowSymbolDialog.h"
#include "support/SymbolSpecificationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Every visible text of root, marked or not: a regular expression that matches nothing counts all as words.
QStringList allTexts(QWidget *root)
{
    // These lists are compared before and after a language round trip, so the probe returns every
    // text, whether marked or not.
    return TranslationProbe::unmarkedTexts(root, QRegularExpression(QStringLiteral("(?!)")));
}

// The extra alternatives are joined to the default data pattern with "|". For example, more
// "^A$|^B$" gives "<default>|^A$|^B$", and each anchor applies only to its own branch.
QRegularExpression dataAnd(const QString &more)
{
    return QRegularExpression(TranslationProbe::defaultData().pattern() + QLatin1Char('|') + more);
}

void loadSymbols(SymbolDataStorage &store)
{
    // A closed market: no trade session on any day, quotes on weekdays only.
    const QJsonArray day{QJsonArray{"00:00 - 12:00"}};
    QJsonObject closed{{"symbol", "JP225"}, {"desc", "JP225 description"},
                       {"digits", 1},       {"c_size", 1.0},
                       {"min_vol", 100},    {"max_vol", 10000},
                       {"step_vol", 100},   {"path", "Indices"}};
    // Both session lists hold seven entries, one per day. day.first() is the inner array with its
    // single range, so quote entries one to five carry it and the first and last entries stay
    // empty.
    closed.insert("trade_sessions", QJsonArray{QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray(),
                                               QJsonArray(), QJsonArray(), QJsonArray()});
    closed.insert("quote_sessions", QJsonArray{QJsonArray(), day.first(), day.first(), day.first(),
                                               day.first(), day.first(), QJsonArray()});
    // The second symbol has no session keys.
    const QJsonObject open{{"symbol", "EURUSD"}, {"desc", "Euro"}, {"digits", 5},
                           {"c_size", 100000.0}, {"min_vol", 100}, {"max_vol", 1000000},
                           {"step_vol", 100},    {"path", "Forex"}};
    store.onSymbolList(QJsonObject{{"res_code", 8}, {"array", QJsonArray{closed, open}}});
}

// A port nothing listens on: a request to it fails at once.
quint16 closedPort()
{
    // The server binds a free local port and closes it again at once, so the port number is known
    // and nothing listens there. It returns 0 when listening fails, and make then returns nullptr.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The sample has two positions, three orders and three deals. Together with one summary row per
// table, wordCells gives 3 texts for positions, 7 for orders and 4 for deals, 14 in all.
QJsonObject sampleHistory()
{
    return QJsonDocument::fromJson(R"({
        "res_code": 5,
        "positions": [
          {"ticket": 11, "symbol": "EURUSD", "type": "buy", "time": 1700000000, "time_c": 1700003600,
           "digits": 5, "volume": 10000, "price_o": 1.085, "price_c": 1.0875, "profit": 250.4},
          {"ticket": 12, "symbol": "GBPUSD", "type": "sell", "time": 1700007200, "time_c": 1700009000,
           "digits": 5, "volume": 5000, "price_o": 1.25, "price_c": 1.251, "profit": -80.15}],
        "orders": [
          {"ticket": 21, "symbol": "EURUSD", "type": 0, "time": 1700000000, "volume": 10000, "price": 1.085,
           "state": 4, "digits": 5},
          {"ticket": 22, "symbol": "EURUSD", "type": 2, "time": 1700000100, "volume": 10000, "price": 1.08,
           "state": 2, "digits": 5},
          {"ticket": 23, "symbol": "EURUSD", "type": 99, "time": 1700000200, "volume": 10000, "price": 1.08,
           "state": 7, "digits": 5}],
        "deals": [
          {"ticket": 31, "type": 2, "profit": 10000, "comment": "Deposit", "time": 1699990000},
          {"ticket": 34, "type": 0, "symbol": "EURUSD", "order": 21, "time": 1700000000, "volume": 10000,
           "price": 1.085, "digits": 5, "comment": "TP"},
          {"ticket": 35, "type": 3, "profit": 50, "comment": "bonus", "time": 1700000300}]})")
        .object();
}

// The history tables as the main window has them, without the window.
struct HistoryTab
{
    QWidget holder;
    // The column counts come from HistoryFormat, so the word columns 3, 9 and 4 and the figure
    // column 11 used later are within range.
    QTableWidget *positions = new QTableWidget(0, HistoryFormat::positionColumns, &holder);
    QTableWidget *orders = new QTableWidget(0, HistoryFormat::orderColumns, &holder);
    QTableWidget *deals = new QTableWidget(0, HistoryFormat::dealColumns, &holder);
    // Members are destroyed in reverse order, so the panel goes before holder and the tables it
    // points to.
    std::unique_ptr<HistoryPanel> panel;

    HistoryTab()
    {
        auto *layout = new QVBoxLayout(&holder);
        for (QTableWidget *table : tables())
            layout->addWidget(table);
        HistoryPanel::Parts parts;
        parts.window = &holder;
        parts.positionTable = positions;
        parts.orderTable = orders;
        parts.dealTable = deals;
        // The panel is made last because Parts needs the layout's three tables already created.
        panel = std::make_unique<HistoryPanel>(parts);
    }
    QList<QTableWidget *> tables() const { return {positions, orders, deals}; }

    // Every cell's text, table by table.
    QStringList cells() const
    {
        QStringList texts;
        for (QTableWidget *table : tables()) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    texts << (table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("<none>"));
        }
        return texts;
    }

    // The cells that hold words: the type (and state) columns and the summary rows.
    QStringList wordCells() const
    {
        const QList<QPair<QTableWidget *, QList<int>>> columns{
            {positions, {3}}, {orders, {3, 9}}, {deals, {4}}};
        QStringList texts;
        for (const auto &[table, wordColumns] : columns) {
            for (int r = 0; r < table->rowCount(); ++r) {
                // A summary row gives only its first cell's text. A missing word cell gives an
                // empty string, which unmarked counts as not marked.
                auto *first = static_cast<FooterItem *>(table->item(r, 0));
                if (first && first->isFooter()) {
                    texts << first->text();
                    continue;
                }
                for (int c : wordColumns)
                    texts << (table->item(r, c) ? table->item(r, c)->text() : QString());
            }
        }
        return texts;
    }

    int footerRows() const
    {
        int n = 0;
        for (QTableWidget *table : tables())
            for (int r = 0; r < table->rowCount(); ++r)
                if (auto *item = static_cast<FooterItem *>(table->item(r, 0)); item && item->isFooter())
                    ++n;
        return n;
    }
};

// An empty result means every text went through the marking translator.
QStringList unmarked(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts)
        if (!MarkingTranslator::isMarked(text))
            out << text;
    return out;
}

} // namespace

class TestDialogLanguage : public QObject
{
    Q_OBJECT
public:
    enum Window
    {
        Login,
        OpenDemo,
        // OpenDemo after a failed registration, to check the texts of that state.
        OpenDemoFailed,
        ChangePassword,
        About,
        ShowSymbols,
        Specification,
        Journal
    };
    Q_ENUM(Window)

private slots:
    void initTestCase();
    void windowsFollowTheLanguage_data();
    void windowsFollowTheLanguage();
    void historyTablesFollowTheLanguage();
    void historyChangedDuringAFill();
    void sharedTradeWords();

private:
    std::unique_ptr<QWidget> make(Window window);

    TemporaryProfile m_profile;
    SymbolDataStorage m_symbols;
    // A refusal box would otherwise wait for a click that never comes.
    ModalBoxCatcher m_boxes;
};

void TestDialogLanguage::initTestCase()
{
    QVERIFY(m_profile.isValid());
    loadSymbols(m_symbols);
}

std::unique_ptr<QWidget> TestDialogLanguage::make(Window window)
{
    switch (window) {
    case Login: {
        auto dialog = std::make_unique<LoginDialog>();
        dialog->addServer(QStringLiteral("Zelvant demo server 2"), QStringLiteral("127.0.0.1:9001"));
        return dialog;
    }
    case OpenDemo:
    case OpenDemoFailed: {
        auto dialog = std::make_unique<OpenDemoDlg>();
        dialog->prepareForm({{QStringLiteral("Zelvant Demo Server 2"), QStringLiteral("127.0.0.1:9001")}});
        if (window == OpenDemoFailed) {
            // make returns nullptr when the port is 0, the request is still pending after 5000 ms,
            // or the label does not show the English failure text. The row then fails at
            // QVERIFY(widget).
            const quint16 port = closedPort();
            if (port == 0)
                return nullptr;
            dialog->setAccountPort(port);
            dialog->firstNameEdit()->setText(QStringLiteral("Jane"));
            dialog->lastNameEdit()->setText(QStringLiteral("Doe"));
            dialog->emailEdit()->setText(QStringLiteral("jane@example.org"));
            dialog->phoneEdit()->setText(QStringLiteral("555"));
            dialog->agreeBox()->setChecked(true);
            dialog->on_Register();
            // The refused connection answers long before the dialog's own time-out.
            if (!QTest::qWaitFor([&] { return !dialog->isRequestPending(); }, 5000))
                return nullptr;
            if (dialog->waitLabel()->text() != QLatin1String("Can not create demo account!"))
                return nullptr;
        }
        return dialog;
    }
    case ChangePassword: {
        auto dialog = std::make_unique<ChangePasswordDlg>(nullptr);
        // The chosen entry stays chosen when its words change.
        dialog->passwordTypeBox()->setCurrentIndex(1);
        return dialog;
    }
    case About:
        return std::make_unique<AboutDialog>();
    case ShowSymbols:
        return std::make_unique<ShowSymbolDialog>(&m_symbols);
    case Specification:
        return std::make_unique<SymbolSpecificationDialog>(QStringLiteral("JP225"), &m_symbols);
    case Journal: {
        auto journal = std::make_unique<JournalWidget>();
        // The log line is written after the journal is created, and the row requires the journal
        // to show some text.
        logger()->log(QStringLiteral("Language Test"), QStringLiteral("A line of the log"));
        return journal;
    }
    }
    return nullptr;
}

void TestDialogLanguage::windowsFollowTheLanguage_data()
{
    QTest::addColumn<Window>("window");
    // Each window gets a hidden row and an open row, 16 rows in all, named like "About, hidden".
    // Texts that match data are not words and may stay unmarked.
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QRegularExpression>("data");

    const QList<QPair<Window, QRegularExpression>> windows{
        {Login, dataAnd(QStringLiteral("^Zelvant demo server 2$"))},
        // The deposits are amounts in a currency, and the clipboard text is not on screen.
        {OpenDemo, dataAnd(QStringLiteral("^\\d+ USD$|^Zelvant Demo Server 2$"))},
        {OpenDemoFailed, dataAnd(QStringLiteral("^\\d+ USD$|^Zelvant Demo Server 2$"))},
        {ChangePassword, TranslationProbe::defaultData()},
        // The broker's name and the build date are facts, not words.
        {About, dataAnd(QStringLiteral("^Corvane DERUVUR$"))},
        {ShowSymbols, TranslationProbe::defaultData()},
        {Specification, dataAnd(QStringLiteral("^JP225 description$"))},
        {Journal, TranslationProbe::defaultData()},
    };
    const QMetaEnum names = QMetaEnum::fromType<Window>();
    for (const auto &[window, data] : windows) {
        for (bool shown : {false, true}) {
            QTest::addRow("%s, %s", names.valueToKey(window), shown ? "open" : "hidden")
                << window << shown << data;
        }
    }
}

void TestDialogLanguage::windowsFollowTheLanguage()
{
    QFETCH(Window, window);
    QFETCH(bool, shown);
    QFETCH(QRegularExpression, data);

    const std::unique_ptr<QWidget> widget = make(window);
    QVERIFY(widget);
    if (shown) {
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    }
    // The English texts are taken before marking, to compare with after the round trip.
    const QStringList english = allTexts(widget.get());
    QVERIFY(!english.isEmpty());

    TranslationProbe::ScopedMarking marked;
    // Inside the marking scope, every text that does not match data must come out marked.
    const QStringList untranslated = TranslationProbe::unmarkedTexts(widget.get(), data);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
    if (window == ChangePassword)
        QCOMPARE(widget->findChild<QComboBox *>(QStringLiteral("cmbPasswordType"))->currentIndex(), 1);

    // After removal, no marked text may stay behind in the window, whether it is open or hidden.
    marked.remove();
    const QStringList left = TranslationProbe::markedTexts(widget.get());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    // Back to the very texts it had, states included.
    QCOMPARE(allTexts(widget.get()), english);
    // The language switch must not show a hidden window or hide an open one.
    QCOMPARE(widget->isVisible(), shown);
    QCOMPARE(m_boxes.count(), 0);
}

void TestDialogLanguage::historyTablesFollowTheLanguage()
{
    HistoryTab tab;
    QSignalSpy loaded(tab.panel.get(), &HistoryPanel::historyLoaded);
    tab.panel->historyTableLoad(sampleHistory());
    // The fill finishes asynchronously, so each language step waits for one more historyLoaded: 1
    // after loading, 2 after marking, 3 after going back.
    QTRY_COMPARE(loaded.count(), 1);
    const QStringList english = tab.cells();
    const QStringList headers = allTexts(&tab.holder);
    QCOMPARE(tab.footerRows(), 3);
    // The count is 14: two position types, three orders with type and state, three deal types, and
    // three summary rows.
    QCOMPARE(tab.wordCells().size(), 2 + 3 * 2 + 3 + 3);

    TranslationProbe::ScopedMarking marked;
    tab.panel->retranslate();
    QTRY_COMPARE(loaded.count(), 2);
    const QStringList untranslated = TranslationProbe::unmarkedTexts(&tab.holder);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
    QCOMPARE(unmarked(tab.wordCells()), QStringList());
    // The same rows from the same values: one summary each, the figures untouched.
    QCOMPARE(tab.footerRows(), 3);
    QCOMPARE(tab.cells().size(), english.size());
    // Profit 250.4 keeps its two-decimal figure and is not touched by the translator.
    QCOMPARE(tab.positions->item(0, 11)->text(), QStringLiteral("250.40"));
    // The summary row is the last row of the deals table and spans dealSummarySpan columns.
    QCOMPARE(tab.deals->columnSpan(tab.deals->rowCount() - 1, 0), HistoryFormat::dealSummarySpan);
    // The reports say what the tables say.
    QStringList csvHeader;
    // The CSV header comes from the panel, so it must carry the same marked words as the tables.
    tab.panel->visibleRows(&csvHeader);
    QCOMPARE(unmarked(csvHeader), QStringList());
    QVERIFY(
        MarkingTranslator::isMarked(QString::fromUtf8(StatementReport::html(tab.panel->statementInput()))));

    marked.remove();
    tab.panel->retranslate();
    QTRY_COMPARE(loaded.count(), 3);
    // Going back gives exactly the first cells and header texts, row for row.
    QCOMPARE(tab.cells(), english);
    QCOMPARE(allTexts(&tab.holder), headers);

    // Nothing received, nothing to fill: the tables stay empty.
    tab.panel->clear();
    TranslationProbe::ScopedMarking again;
    tab.panel->retranslate();
    QCOMPARE(unmarked(allTexts(&tab.holder)), QStringList());
    for (QTableWidget *table : tab.tables())
        QCOMPARE(table->rowCount(), 0);
    QVERIFY(tab.panel->isLoaded());
    QCOMPARE(loaded.count(), 3);
}

void TestDialogLanguage::historyChangedDuringAFill()
{
    QJsonArray many;
    // 20000 deals, with types cycling from 0 to 4, make the fill run in slices instead of
    // finishing inside the call.
    for (int i = 0; i < 20000; ++i)
        many.append(QJsonObject{{"ticket", i + 1},
                                {"type", i % 5},
                                {"symbol", "EURUSD"},
                                {"time", 1700000000 + i},
                                {"order", i + 7},
                                {"volume", 1000},
                                {"price", 1.1},
                                {"digits", 5},
                                {"comment", ""}});
    HistoryTab tab;
    QSignalSpy loaded(tab.panel.get(), &HistoryPanel::historyLoaded);
    tab.panel->historyTableLoad(QJsonObject{{"res_code", 5}, {"deals", many}});
    QVERIFY(!tab.panel->isLoaded());
    // One slice at a time, until some deals are in the table and more are to come.
    QElapsedTimer clock;
    clock.start();
    const auto halfFilled = [&tab] { return tab.deals->item(0, 4) && !tab.panel->isLoaded(); };
    // Events are handled for up to 60 seconds, until the first deal's type cell exists while the
    // fill is still unfinished.
    while (!halfFilled() && !tab.panel->isLoaded() && clock.elapsed() < 60000)
        QCoreApplication::processEvents();
    QVERIFY2(halfFilled(), "the answer went into the table in one go");

    // The language changes half way: the fill starts again in the new words. The
    // translator goes in without handling events, which would let the fill finish first.
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    const auto removeMarking = qScopeGuard([&marking] { TranslationProbe::remove(&marking); });
    QVERIFY(!tab.panel->isLoaded());
    tab.panel->retranslate();
    // Only one historyLoaded arrives, so the interrupted fill emits nothing of its own.
    QVERIFY(loaded.wait(60000));
    QVERIFY(tab.panel->isLoaded());
    QCOMPARE(loaded.count(), 1);
    // The table holds 20000 deals and one summary row. The test expects a summary row in each of
    // the three tables, even though only deals were sent.
    QCOMPARE(tab.deals->rowCount(), 20001);
    QCOMPARE(tab.footerRows(), 3);
    QCOMPARE(unmarked(tab.wordCells()), QStringList());
}

void TestDialogLanguage::sharedTradeWords()
{
    const QJsonObject refused{{"status", 10018}, {"msg", "closed"}, {"symbol", "JP225"}};
    TranslationProbe::ScopedMarking marked;
    // Screen texts for a refusal, a side and the read-only refusal must all go through the
    // translator.
    QVERIFY(MarkingTranslator::isMarked(TradeRules::resultText(refused)));
    QVERIFY(MarkingTranslator::isMarked(TradeRules::sideText(QStringLiteral("sell"))));
    QVERIFY(MarkingTranslator::isMarked(TradeRules::readOnlyRefusalText()));
    // The log stays English whatever the screen says; server words stay as sent.
    QCOMPARE(TradeRules::resultLogText(refused), QStringLiteral("Market is closed for JP225."));
    // "Buy" comes back unchanged while marking is active, whereas "sell" is marked.
    QCOMPARE(TradeRules::sideText(QStringLiteral("Buy")), QStringLiteral("Buy"));
    marked.remove();
    // Once marking is removed, the screen text of the refusal is the same English text the log
    // gets.
    QCOMPARE(TradeRules::resultText(refused), QStringLiteral("Market is closed for JP225."));
    QCOMPARE(TradeRules::sideText(QStringLiteral("sell")), QStringLiteral("sell"));
}

QTEST_MAIN(TestDialogLanguage)
#include "TestDialogLanguage.moc"
