// The main window and its panels follow a language change at run time: with a
// translator that marks every text, each visible word shows the mark, and with
// the translator gone again no mark is left anywhere. The window is logged in
// to demo-server, so the tables, the status bar and the account summary have
// content.
#include "TemporaryProfile.h"
#include "TranslationProbe.h"
#include "tests/DemoServerControl.h"
#include "tests/DemoServerProcess.h"

#include "accounts/LoginDialog.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/ConnectionStatusWidget.h"
#include "app/LatencyProbe.h"
#include "app/MainWindowForm.h"
#include "app/MyCloseButton.h"
#include "app/TradePanel.h"
#include "base/ProgramInfo.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "support/JournalWidget.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <qcustomplot.h>

#include <functional>

namespace {

// Wraps a text in the same two characters the marking translator is expected to put around each
// translated text, so every expected translated value below can be derived from the English one
// instead of being written out twice.
QString marked(const QString &text)
{
    return QStringLiteral("\u00ab") + text + QStringLiteral("\u00bb");
}

// Reads each section's text from the header's model with the default display role, so the result
// is what the header paints; a header with no sections gives an empty list.
QStringList headerTexts(const QHeaderView *header)
{
    QStringList texts;
    for (int i = 0; i < header->count(); ++i)
        texts << header->model()->headerData(i, Qt::Horizontal).toString();
    return texts;
}

// Looks through the chart's items for the text item named "netVolume" and returns its text, or an
// empty string when the chart has none, so a missing label shows up as a failed comparison.
QString netVolumeLabel(SymbolChartWidget *chart)
{
    for (int i = 0; i < chart->itemCount(); ++i) {
        if (auto *text = qobject_cast<QCPItemText *>(chart->item(i))) {
            if (text->objectName() == QLatin1String("netVolume"))
                return text->text();
        }
    }
    return QString();
}

// Every entry of the menu bar and of its menus, submenus included.
QStringList menuTexts(QMenuBar *bar)
{
    QStringList texts;
    // A std::function rather than a plain lambda, because the walk calls itself for each submenu
    // and a lambda cannot name itself; the entry that opens a submenu is listed before that
    // submenu's own entries.
    std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
        for (QAction *action : actions) {
            // Separators carry no text and would add empty entries that could never be marked.
            if (action->isSeparator())
                continue;
            texts << action->text();
            if (action->menu())
                walk(action->menu()->actions());
        }
    };
    walk(bar->actions());
    return texts;
}

// What the window shows that depends on the language, in one place to compare.
struct Shown
{
    QString status;
    QString latency;
    QString summary;
    QString journalTab;
    QStringList menus;
    // One list of section texts per header, in the order headerViews() returns them, so two
    // snapshots compare header by header.
    QList<QStringList> headers;
    QStringList types; // the trade table's type column
    // The type cells' text colours in row order, kept to check that relabelling does not recolour
    // the rows.
    QList<QColor> typeColours;
    QString placed;     // the pending order's "Placed"
    QString netSummary; // the net table's last row
    QString netVolume;  // the EURUSD chart's label
};

} // namespace

class TestWindowRelabel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loggedInWindowFollowsTheLanguage();
    void statusWidgetFollowsTheLanguage_data();
    void statusWidgetFollowsTheLanguage();
    void closeButtonFollowsTheLanguage();

private:
    Shown shown() const;
    QTableWidget *tradeTable() const { return m_window->form()->tradeTableWidget; }
    QTableWidget *netTable() const { return m_window->form()->netTableWidget; }
    // The account summary is the toolbox dock's title bar widget; qobject_cast gives null if that
    // widget is not a QLabel.
    QLabel *summaryLabel() const
    {
        return qobject_cast<QLabel *>(m_window->form()->toolboxDockWidget->titleBarWidget());
    }
    QList<QHeaderView *> headerViews() const;

    TemporaryProfile m_profile;
    QTemporaryDir m_workDir;
    // Started once in initTestCase and shared by every test; the control object built on it
    // creates accounts and holds and releases prices.
    DemoServerProcess m_server;
    std::unique_ptr<DemoServerControl> m_control;
    std::unique_ptr<TradeClient> m_client;
    std::unique_ptr<Client_Terminal> m_window;
    // A QPointer so shown() can tell whether the chart still exists; it stays null until the first
    // test opens a chart.
    QPointer<SymbolChartWidget> m_chart;
};

void TestWindowRelabel::initTestCase()
{
    QVERIFY(m_profile.isValid());
    // Points XDG_DATA_HOME into the temporary profile, so data the program writes during the test
    // lands there.
    qputenv("XDG_DATA_HOME", QByteArray(m_profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    // The C locale fixes number formatting, so values such as "0.10" and "12 ms" read the same on
    // every machine.
    QLocale::setDefault(QLocale::c());
    QVERIFY(m_workDir.isValid());
    // Files written relative to the current directory go to a throwaway folder.
    QDir::setCurrent(m_workDir.path());
    // Ticks every 100 ms keep the waits below short; if the server does not start, its error
    // output becomes the failure message.
    QVERIFY2(m_server.start({"--tick-interval-ms", "100"}), qPrintable(m_server.errorOutput()));
    m_control = std::make_unique<DemoServerControl>(m_server);
    m_client = std::make_unique<TradeClient>();
}

void TestWindowRelabel::cleanupTestCase()
{
    // Logs out while the window still exists, then destroys the window before the client, because
    // the window was built on the client's raw pointer.
    m_client->logout();
    m_window.reset();
    m_client.reset();
    // Releases the prices the first test held, so the server's symbols move again.
    for (const char *symbol : {"EURUSD", "GBPUSD", "USDJPY"})
        m_control->releasePrice(symbol);
}

QList<QHeaderView *> TestWindowRelabel::headerViews() const
{
    MainWindowForm *form = m_window->form();
    QList<QHeaderView *> views;
    for (QTableWidget *table : {form->symbolTableWidget, form->tradeTableWidget, form->positionTableWidget,
                                form->orderTableWidget, form->dealTableWidget, form->netTableWidget})
        views << table->horizontalHeader();
    // The account tree's header comes last, after the six tables' headers in a fixed order.
    views << form->accountTreeWidget->header();
    return views;
}

Shown TestWindowRelabel::shown() const
{
    // Every field is read fresh from the widgets, so snapshots taken before translating, while
    // translated and after removing the translator compare field by field.
    Shown s;
    ConnectionStatusWidget *status = m_window->statusWidget();
    s.status = status->statusText();
    s.latency = status->latencyLabel()->text();
    s.summary = summaryLabel()->text();
    QTabWidget *tabs = m_window->form()->tabWidget_3;
    // Looks the journal tab up by its widget, so the result does not depend on where the tab sits.
    s.journalTab = tabs->tabText(tabs->indexOf(m_window->journal()));
    s.menus = menuTexts(m_window->menuBar());
    for (QHeaderView *view : headerViews())
        s.headers << headerTexts(view);
    QTableWidget *trade = tradeTable();
    // Expects every row to have items in the type, symbol and swap columns. The pending order is
    // told apart by "order" stored under Qt::UserRole in its symbol cell, and its "Placed" text
    // sits in the swap column; with several orders the last one wins.
    for (int row = 0; row < trade->rowCount(); ++row) {
        s.types << trade->item(row, TradePanel::TypeColumn)->text();
        s.typeColours << trade->item(row, TradePanel::TypeColumn)->foreground().color();
        if (trade->item(row, TradePanel::SymbolColumn)->data(Qt::UserRole).toString() ==
            QLatin1String("order"))
            s.placed = trade->item(row, TradePanel::SwapColumn)->text();
    }
    QTableWidget *net = netTable();
    // The summary is the net table's last row; an empty table leaves netSummary empty.
    if (net->rowCount() > 0)
        s.netSummary = net->item(net->rowCount() - 1, TradePanel::NetSymbolColumn)->text();
    if (m_chart)
        s.netVolume = netVolumeLabel(m_chart);
    return s;
}

void TestWindowRelabel::loggedInWindowFollowsTheLanguage()
{
    const DemoServerControl::Account account = m_control->createAccount();
    QVERIFY(account.login > 0);
    // The new account is saved as the only ACCOUNTS entry, marked online, before the window is
    // built; the test never presses login and only waits for the session to become active.
    const QJsonObject saved{{"account", QString::number(account.login)},
                            {"server", m_server.tradeUrl().toString()},
                            {"server_name", "Demo"},
                            {"name", "Trader"},
                            {"master_password", account.master},
                            {"status", "online"}};
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{saved}).toJson()));
    m_window = std::make_unique<Client_Terminal>(m_client.get());
    // The figure comes from the test, not from a ping that may or may not be there.
    QObject::disconnect(m_window->latencyProbe(), nullptr, m_window->statusWidget(), nullptr);
    // Registers "Demo" with the server's actual port, so the saved server name resolves to this
    // local server.
    m_window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(m_server.tradePort()));
    // A fixed size, so the column-width checks below run at the same geometry on every machine.
    m_window->resize(1400, 900);
    m_window->show();
    // The summary only shows a balance once account data has arrived, so the test waits for it
    // after the session.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->connectionFlow()->isSessionActive(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(summaryLabel()->text().startsWith(" Balance: "), 10000);

    // Two positions, a pending order and a chart with its net volume label.
    QVERIFY(m_control->holdPrice("EURUSD", 1.10000, 1.10010));
    QVERIFY(m_control->holdPrice("GBPUSD", 1.25000, 1.25020));
    QVERIFY(m_control->holdPrice("USDJPY", 150.000, 150.020));
    // Waiting for the held EURUSD bid to reach the window's store makes sure the trades below are
    // made at the held prices.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->symbolStore()->tick("EURUSD").bid, 1.1, 10000);
    m_window->doInstantBuy("EURUSD", 0.10);
    m_window->doInstantSell("GBPUSD", 0.20);
    // This request adds the third trade-table row, the pending USDJPY order that the English
    // snapshot shows as "buy limit".
    m_client->sendRequest(QJsonObject{{"req_code", 4},
                                      {"type", 0},
                                      {"order_id", 0},
                                      {"order_type", 2},
                                      {"price", 148.0},
                                      {"sl", 0},
                                      {"tp", 0},
                                      {"volume", 1000},
                                      {"symbol", "USDJPY"},
                                      {"t_time", 0}});
    // Two trades plus the pending order make three rows.
    QTRY_COMPARE_WITH_TIMEOUT(tradeTable()->rowCount(), 3, 10000);
    m_chart = m_window->createNewChart("EURUSD", 60);
    QVERIFY(m_chart);
    // Set directly: the probe was disconnected from the status widget above, so the figure stays
    // 12.
    m_window->statusWidget()->showMeasuredLatency(12);

    const Shown english = shown();
    QCOMPARE(english.status, QStringLiteral("connected"));
    QCOMPARE(english.latency, QStringLiteral("12 ms"));
    // The rows' order is not fixed, so a sorted copy is compared.
    QStringList types = english.types;
    types.sort();
    QCOMPARE(types, (QStringList{"buy", "buy limit", "sell"}));
    QCOMPARE(english.placed, QStringLiteral("Placed"));
    QCOMPARE(english.netSummary, QStringLiteral("Summary"));
    // 0.10 is the volume of the EURUSD buy, the only EURUSD trade.
    QCOMPARE(english.netVolume, QStringLiteral("Net Volume: 0.10"));
    QCOMPARE(english.journalTab, QStringLiteral("Journal"));

    MarkingTranslator translator;
    // From here every text the program translates should come out marked.
    TranslationProbe::install(&translator);

    // Nothing visible is left in English but data: numbers, prices, times,
    // symbols, amounts, the broker's, the server's and the account's names, and
    // the account's title "name (login, server)".
    // The languages' own names read the same in every language.
    const QStringList names{ProgramInfo::brokerDisplayName(),
                            QStringLiteral("Demo"),
                            m_window->connectionFlow()->accountName(),
                            QStringLiteral("English"),
                            QStringLiteral("T\u00fcrk\u00e7e"),
                            QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064a\u0629")};
    // Each name is escaped so any regex metacharacters in it match literally.
    QStringList escaped;
    for (const QString &name : names)
        escaped << QRegularExpression::escape(name);
    // Extends the probe's default data pattern with three alternatives: a number followed by three
    // capital letters, one of the names above exactly, and a title whose parts contain neither
    // parentheses nor the mark characters, so a title built from marked words is not taken for
    // data.
    const QRegularExpression data(TranslationProbe::defaultData().pattern() +
                                  QStringLiteral("|^\\d+ [A-Z]{3}$|^(%1)$").arg(escaped.join('|')) +
                                  QStringLiteral("|^[^()\u00ab\u00bb]+ \\(\\d+, [^()\u00ab\u00bb]+\\)$"));
    // Each unmarked text is logged on its own line before the check, so one run lists them all.
    const QStringList unmarked = TranslationProbe::unmarkedTexts(m_window.get(), data);
    for (const QString &text : unmarked)
        qInfo().noquote() << "unmarked:" << text;
    QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QLatin1Char('\n'))));

    // What the panels write themselves, derived again from their state.
    const Shown translated = shown();
    QCOMPARE(translated.status, marked(english.status));
    // The format string is marked first and then filled with 12, which matches only if the widget
    // translates "%1 ms" and then inserts the figure, not if it marks a finished text.
    QCOMPARE(translated.latency, marked(QStringLiteral("%1 ms")).arg(12));
    QCOMPARE(translated.journalTab, marked(english.journalTab));
    for (int row = 0; row < english.types.size(); ++row)
        QCOMPARE(translated.types.value(row), marked(english.types.at(row)));
    QCOMPARE(translated.placed, marked(english.placed));
    QCOMPARE(translated.netSummary, marked(english.netSummary));
    QCOMPARE(translated.netVolume, marked(QStringLiteral("Net Volume: %1")).arg(QStringLiteral("0.10")));
    // Only the start of the summary is checked; the English text begins with a space, which ends
    // up right after the opening mark.
    QVERIFY2(translated.summary.startsWith(QStringLiteral("\u00ab Balance: ")),
             qPrintable(translated.summary));
    for (const QStringList &headers : translated.headers) {
        for (const QString &header : headers)
            QVERIFY2(MarkingTranslator::isMarked(header), qPrintable(header));
    }
    const QStringList ownNames{QStringLiteral("English"), QStringLiteral("T\u00fcrk\u00e7e"),
                               QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064a\u0629")};
    // Language names in the menu may stay unmarked, since each reads the same in every language.
    for (const QString &entry : translated.menus)
        QVERIFY2(MarkingTranslator::isMarked(entry) || ownNames.contains(entry), qPrintable(entry));
    // Colours follow the side, not the words.
    QCOMPARE(translated.typeColours, english.typeColours);
    // The columns that fit their texts fit the longer ones.
    for (QTableWidget *table : {m_window->form()->symbolTableWidget, tradeTable()}) {
        // Only visible columns are checked; each must be at least as wide as its size hint once
        // the texts are the longer marked ones.
        QHeaderView *header = table->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            if (!header->isSectionHidden(column))
                QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                         qPrintable(QStringLiteral("%1 column %2").arg(table->objectName()).arg(column)));
        }
    }

    // With the translator gone, no text anywhere in the window may keep a mark.
    TranslationProbe::remove(&translator);
    const QStringList left = TranslationProbe::markedTexts(m_window.get());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    // Every field, menus and headers included, must match the English snapshot again exactly.
    const Shown back = shown();
    QCOMPARE(back.status, english.status);
    QCOMPARE(back.latency, english.latency);
    QCOMPARE(back.summary, english.summary);
    QCOMPARE(back.journalTab, english.journalTab);
    QCOMPARE(back.menus, english.menus);
    QCOMPARE(back.headers, english.headers);
    QCOMPARE(back.types, english.types);
    QCOMPARE(back.typeColours, english.typeColours);
    QCOMPARE(back.placed, english.placed);
    QCOMPARE(back.netSummary, english.netSummary);
    QCOMPARE(back.netVolume, english.netVolume);
}

void TestWindowRelabel::statusWidgetFollowsTheLanguage_data()
{
    using State = ConnectionStatusWidget::State;
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("icon");
    // The last column says whether the icon label holds a pixmap: the connected and login-failed
    // rows show one, the reconnecting and disabled rows do not.
    QTest::newRow("connected") << State::Connected << false << "connected" << true;
    QTest::newRow("login failed") << State::LoginFailed << false << "Login Failed" << true;
    QTest::newRow("reconnecting") << State::Reconnecting << false << "reconnecting..." << false;
    // The disabled row sets a connected state while the account is flagged disabled, and expects
    // "Disabled" instead of "connected".
    QTest::newRow("disabled account") << State::Connected << true << "Disabled" << false;
}

void TestWindowRelabel::statusWidgetFollowsTheLanguage()
{
    QFETCH(ConnectionStatusWidget::State, state);
    QFETCH(bool, disabled);
    QFETCH(QString, text);
    QFETCH(bool, icon);
    ConnectionStatusWidget widget;
    // The flag is set only while the state is applied and cleared at once, so it does not leak
    // into later rows; the marked "Disabled" after installing the translator then shows the widget
    // relabels from what it stored, not from the flag now.
    SessionFlags::setAccountDisabled(disabled);
    widget.setState(state);
    SessionFlags::setAccountDisabled(false);
    // The style sheet is taken before translating, to check that relabelling leaves the text's
    // look alone.
    const QString style = widget.textLabel()->styleSheet();

    MarkingTranslator translator;
    TranslationProbe::install(&translator);
    // The state is shown again as it was set, only in other words: the icon
    // does not depend on the words.
    QCOMPARE(widget.statusText(), marked(text));
    QCOMPARE(widget.state(), state);
    // A null pixmap means no icon; the check runs both with and without the translator.
    QCOMPARE(!widget.iconLabel()->pixmap(Qt::ReturnByValue).isNull(), icon);
    QCOMPARE(widget.textLabel()->styleSheet(), style);
    TranslationProbe::remove(&translator);
    QCOMPARE(widget.statusText(), text);
    QCOMPARE(!widget.iconLabel()->pixmap(Qt::ReturnByValue).isNull(), icon);
}

void TestWindowRelabel::closeButtonFollowsTheLanguage()
{
    // An empty text makes the button show the standard "Close", which is translated; a text the
    // caller gives, here "X", stays as given under the translator.
    MyCloseButton standard(QString(), 7, TradePanel::closePositionType);
    MyCloseButton named(QStringLiteral("X"), 8, TradePanel::deleteOrderType);
    MarkingTranslator translator;
    TranslationProbe::install(&translator);
    QCOMPARE(standard.text(), marked("Close"));
    QCOMPARE(named.text(), QStringLiteral("X"));
    TranslationProbe::remove(&translator);
    QCOMPARE(standard.text(), QStringLiteral("Close"));
}

QTEST_MAIN(TestWindowRelabel)
#include "TestWindowRelabel.moc"
