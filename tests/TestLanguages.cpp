// Switching the interface language in the real main window: the translator in
// effect, the texts of the form, the panels and an open order dialog, the
// title, a catalogue that cannot be loaded, and round trips that leave nothing behind.
#include "ModalBoxCatcher.h"
#include "TemporaryProfile.h"
#include "TranslationProbe.h"
#include "UiScript.h"
#include "tests/DemoServerProcess.h"

#include "accounts/ChangePasswordDlg.h"
#include "accounts/LoginDialog.h"
#include "accounts/OpenDemoDlg.h"
#include "app/Client_Terminal.h"
#include "app/DpiScale.h"
#include "app/MainWindowForm.h"
#include "app/TradePanel.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"
#include "history/HistoryPanel.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"
#include "support/AboutDialog.h"
#include "support/ClientLanguage.h"
#include "trade/New_Order.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMdiArea>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Returns true as soon as one UTF-16 unit lies in the Arabic block U+0600..U+06FF.
bool hasArabic(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06ff)
            return true;
    return false;
}

// Every text of the window and its dialogs, with where it sits.
QStringList allTexts(QWidget *root)
{
    // The predicate marks no text as translated, so every text is returned. The result is a full
    // snapshot to compare across languages.
    return TranslationProbe::untranslatedTexts(root, [](const QString &) { return false; });
}

// Reads the expected translation straight from a catalogue file, independent of the translator the
// window installed. The result is empty when the file fails to load or holds no entry for that
// context and source.
QString catalogueText(const QString &file, const char *context, const char *source)
{
    QTranslator translator;
    if (!translator.load(file))
        return QString();
    return translator.translate(context, source);
}

// Looks up an action in the language menu by object name, and returns null when no child has that
// name.
QAction *languageAction(Client_Terminal *window, const char *name)
{
    return window->language()->menu()->findChild<QAction *>(QLatin1String(name));
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void menuOfLanguages();
    void turkishThenEnglish();
    void sameLanguageTwice();
    void titleBeforeAnyLogin();
    void catalogueThatCannotBeLoaded_data();
    void catalogueThatCannotBeLoaded();
    void arabicSwitchRelabelsTheOpenOrderDialog();
    void docksKeepTheirSizeOverARoundTrip();
    void roundTripsLeaveNothingBehind();
    void chartDatesFollowTheLanguage();
    void readOnlyTitle();
    // LANGUAGE_SCREENSHOTS=<folder>: the window with charts, the order dialog and the
    // history tab in each language, at 1920x1080 and 1280x800, for a person to look at.
    void screenshots();

private:
    void openWindow(const QString &password);
    void closeWindow();

    TemporaryProfile profile;
    QTemporaryDir workDir;
    DemoServerProcess server;
    // Owned by the test and shared by every window the test builds; it is deleted in
    // cleanupTestCase after shutdown.
    TradeClient *client = nullptr;
    // Replaced by openWindow. cleanup switches it back to English after each test.
    Client_Terminal *window = nullptr;
    // Baseline of English texts taken once at start. Later tests compare against it, so each test
    // must end with English in effect.
    QStringList english;
};

void TestLanguages::initTestCase()
{
    QVERIFY(profile.isValid());
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    // The C locale as default keeps number and date formats independent of the machine's locale.
    QLocale::setDefault(QLocale::c());
    QVERIFY(workDir.isValid());
    // Files written relative to the current folder, including the broken catalogues, land in the
    // temporary work folder.
    QDir::setCurrent(workDir.path());
    QVERIFY2(server.start({"--tick-interval-ms", "100"}), qPrintable(server.errorOutput()));
    client = new TradeClient;
    // No saved account: the window stays logged out until a test logs in.
    QVERIFY(profile.resetConfig());
    window = new Client_Terminal(client);
    window->resize(1280, 800);
    window->show();
    // The first start opens the login dialog once; it has no part here.
    QTRY_VERIFY_WITH_TIMEOUT(window->loginBox()->isVisible(), 5000);
    window->loginBox()->hide();
    // Taken with the login box hidden and no one logged in, so this is the logged-out English
    // baseline.
    english = allTexts(window);
}

void TestLanguages::cleanupTestCase()
{
    // closeWindow logs out before deleting the window; the client goes last, after shutdown.
    closeWindow();
    client->shutdown();
    delete client;
}

void TestLanguages::cleanup()
{
    // An empty path selects English, as menuOfLanguages shows, so the next test starts from
    // English whatever this one left.
    if (window)
        window->switchLanguage(QString());
}

void TestLanguages::openWindow(const QString &password)
{
    // Any earlier window is logged out and deleted before the config is reset, so the new window
    // reads only this account.
    closeWindow();
    QVERIFY(profile.resetConfig());
    // status online makes the new window log in with this account at start. The password decides
    // the session: readOnlyTitle passes Invest1 and expects the read-only mark.
    const QJsonObject account{{"account", "50001"},          {"server", server.tradeUrl().toString()},
                              {"server_name", "Demo"},       {"name", "Demo holder"},
                              {"master_password", password}, {"status", "online"}};
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{account}).toJson()));
    window = new Client_Terminal(client);
    // Registers the demo server's port under the name Demo, which the account's server_name uses.
    window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(server.tradePort()));
    window->resize(1280, 800);
    window->show();
    // At least 20 symbol rows is taken as the sign that login finished and quotes arrived.
    QTRY_VERIFY_WITH_TIMEOUT(window->form()->symbolTableWidget->rowCount() >= 20, 20000);
}

void TestLanguages::closeWindow()
{
    if (!window)
        return;
    client->logout();
    delete window;
    window = nullptr;
    // Reset so that a read-only session does not carry over into the next window.
    SessionFlags::setInvestor(false);
}

void TestLanguages::menuOfLanguages()
{
    QMenu *menu = window->language()->menu();
    // The language menu must hang inside the View menu.
    QVERIFY(window->form()->menuView->actions().contains(menu->menuAction()));
    QCOMPARE(menu->title(), QStringLiteral("Languages"));
    QStringList texts;
    for (QAction *a : menu->actions()) {
        texts << a->text();
        QVERIFY(a->isCheckable());
        // Holds only because this test runs first, before any language has been chosen.
        QVERIFY(!a->isChecked());
    }
    // Each language is named in its own language.
    const QStringList ownNames{"English", QStringLiteral("T\u00fcrk\u00e7e"),
                               QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064a\u0629")};
    QCOMPARE(texts, ownNames);
    QVERIFY(menu->actions().first()->actionGroup()->isExclusive());

    QSignalSpy chosen(window->language(), &ClientLanguage::languageChanged);
    // Each trigger emits languageChanged once with that language's catalogue path, and English
    // gives an empty path.
    for (QAction *a : menu->actions())
        a->trigger();
    QCOMPARE(chosen.count(), 3);
    QCOMPARE(chosen.at(0).at(0).toString(), QString());
    QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral(":/translations/translations-turkish.qm"));
    QCOMPARE(chosen.at(2).at(0).toString(), QStringLiteral(":/translations/translations-arabic.qm"));
}

void TestLanguages::turkishThenEnglish()
{
    const QString turkish = ClientLanguage::turkishFile();
    const QString view = catalogueText(turkish, "MainWindowForm", "&View");
    // Refuses an empty or untranslated catalogue entry, which would let the comparisons below pass
    // trivially.
    QVERIFY2(!view.isEmpty() && view != "&View", qPrintable(view));

    languageAction(window, "actionTurkish")->trigger();
    QCOMPARE(window->form()->menuView->title(), view);
    QCOMPARE(window->language()->menu()->title(), catalogueText(turkish, "ClientLanguage", "Languages"));
    QCOMPARE(window->form()->tabWidget_3->tabText(0), catalogueText(turkish, "MainWindowForm", "Trade"));
    QVERIFY(languageAction(window, "actionTurkish")->isChecked());
    // The way back reads the same in every language.
    QCOMPARE(languageAction(window, "actionEnglish")->text(), QStringLiteral("English"));
    QCOMPARE(languageAction(window, "actionArabic")->text(),
             QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064a\u0629"));
    const QStringList inTurkish = allTexts(window);
    int same = 0;
    for (const QString &text : inTurkish)
        same += english.contains(text);
    // Fewer than a quarter of the texts may stay identical to English; for example, 400 texts
    // allow at most 99.
    QVERIFY2(same < inTurkish.size() / 4, qPrintable(inTurkish.join('\n')));

    languageAction(window, "actionEnglish")->trigger();
    QCOMPARE(window->form()->menuView->title(), QStringLiteral("&View"));
    // Checks that the application translator is gone too, not only that the form was relabelled.
    QCOMPARE(QCoreApplication::translate("MainWindowForm", "&View"), QStringLiteral("&View"));
    // Every text, with its place, must match the baseline exactly.
    QCOMPARE(allTexts(window), english);
}

void TestLanguages::sameLanguageTwice()
{
    // Catches any message box, because choosing the active language again must show none and
    // change no text.
    ModalBoxCatcher boxes;
    languageAction(window, "actionTurkish")->trigger();
    const QStringList once = allTexts(window);
    languageAction(window, "actionTurkish")->trigger();
    QCOMPARE(allTexts(window), once);
    QVERIFY(languageAction(window, "actionTurkish")->isChecked());
    QCOMPARE(boxes.count(), 0);
}

void TestLanguages::titleBeforeAnyLogin()
{
    // Before any login the title carries no account part.
    QCOMPARE(window->windowTitle(), QStringLiteral("Corvane DERUVUR Client Terminal"));
    languageAction(window, "actionArabic")->trigger();
    const QString words = catalogueText(ClientLanguage::arabicFile(), "Client_Terminal", "Client Terminal");
    QVERIFY(hasArabic(words));
    QCOMPARE(window->windowTitle(), QStringLiteral("Corvane DERUVUR ") + words);
    // The logged-in title shows the account as "(50001, "; relabelling while logged out must not
    // add a number with a comma.
    QVERIFY(!window->windowTitle().contains("0,"));
}

void TestLanguages::catalogueThatCannotBeLoaded_data()
{
    QTest::addColumn<QByteArray>("content");
    // missing uses a path that is never written. truncated is filled in the test from the Turkish
    // catalogue, which is why its value here is empty.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a catalogue") << QByteArray("<TS>this is not compiled</TS>\n");
    QTest::newRow("truncated") << QByteArray();
}

// The warning box, English in effect and checked, every text as before.
void TestLanguages::catalogueThatCannotBeLoaded()
{
    QFETCH(QByteArray, content);
    QString path = workDir.filePath(QStringLiteral("missing.qm"));
    if (QByteArray(QTest::currentDataTag()) == "truncated") {
        QFile qm(ClientLanguage::turkishFile());
        QVERIFY(qm.open(QIODevice::ReadOnly));
        // The first 40 bytes of a real catalogue, cut short.
        content = qm.readAll().left(40);
    }
    // With empty content, path stays at missing.qm, which is never created.
    if (!content.isEmpty()) {
        path = workDir.filePath(QStringLiteral("broken.qm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Turkish first, so the failure must also undo a language that was in effect.
    languageAction(window, "actionTurkish")->trigger();
    ModalBoxCatcher boxes;
    // Called directly with the bad path, outside the menu.
    window->switchLanguage(path);
    // The box may appear after the call returns, so the count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 5000);
    QCOMPARE(boxes.last().title, QStringLiteral("Error"));
    QCOMPARE(boxes.last().text, QStringLiteral("Failed to translate."));
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    // A failed load falls back to English, not to the Turkish that was in effect.
    QVERIFY(languageAction(window, "actionEnglish")->isChecked());
    QCOMPARE(allTexts(window), english);
    // Still usable: the next choice works.
    languageAction(window, "actionArabic")->trigger();
    QVERIFY(hasArabic(window->form()->menuView->title()));
}

void TestLanguages::arabicSwitchRelabelsTheOpenOrderDialog()
{
    // Logs in so that the order dialog has a symbol with quotes.
    openWindow("Master1");
    New_Order *dialog = window->newOrder();
    window->openOrderDialog("EURUSD", New_Order::NewOrder, 0);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
    auto *buy = dialog->findChild<QPushButton *>("buyButton");
    // The buy button starting with "Buy: " marks the dialog as filled.
    QTRY_VERIFY_WITH_TIMEOUT(buy->text().startsWith("Buy: "), 10000);
    const QStringList dialogInEnglish = allTexts(dialog);

    languageAction(window, "actionArabic")->trigger();
    // Labelled in Arabic, laid out as before.
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(dialog->layoutDirection(), Qt::LeftToRight);
    QVERIFY(dialog->isVisible());
    QVERIFY(hasArabic(dialog->windowTitle()));
    QTRY_VERIFY_WITH_TIMEOUT(hasArabic(buy->text()), 5000);
    // With hasArabic as the test for translated, left holds every dialog text without an Arabic
    // letter.
    QStringList left = TranslationProbe::untranslatedTexts(dialog, hasArabic);
    // The account's name and the server's name are the server's data.
    left = left.filter(QRegularExpression(QStringLiteral("^(?!clientNameLabel |serverNameLabel )")));
    QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));

    languageAction(window, "actionEnglish")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(buy->text().startsWith("Buy: "), 5000);
    QStringList back = allTexts(dialog);
    // No Arabic letter may remain in the dialog, and it must hold as many texts as it did in
    // English.
    QCOMPARE(back.filter(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06ff}]"))), QStringList());
    QCOMPARE(back.size(), dialogInEnglish.size());
    // Hidden so that later tests find the dialog closed.
    dialog->hide();
}

// Arabic may need a wider market watch, but back in English every dock is as
// wide (and the toolbox as high) as the trader left it.
void TestLanguages::docksKeepTheirSizeOverARoundTrip()
{
    MainWindowForm *ui = window->form();
    // Both docks go into one string, so a mismatch shows all four numbers.
    const auto sizes = [ui] {
        return QStringLiteral("market %1x%2, toolbox %3x%4")
            .arg(ui->marketDockWidget->width())
            .arg(ui->marketDockWidget->height())
            .arg(ui->toolboxDockWidget->width())
            .arg(ui->toolboxDockWidget->height());
    };
    // Processing events before and after the animations end lets the docks reach their final
    // geometry before measuring.
    const auto settle = [this] {
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<QPropertyAnimation *>().isEmpty(), 5000);
        QCoreApplication::processEvents();
    };
    // The program's own fonts, with which Arabic needs more room.
    applyDpiScale(window, 1.0);
    // Tables are refitted to the scaled fonts before the first sizes are taken.
    window->refitTables();
    // Each screen size is checked against its own baseline.
    for (const QSize screen : {QSize(1920, 1080), QSize(1280, 800)}) {
        window->setGeometry(QRect(QPoint(0, 0), screen));
        settle();
        const QString before = sizes();
        // The sequence ends in English, so the result compares with the English baseline taken
        // above.
        for (const char *language : {"actionArabic", "actionEnglish", "actionTurkish", "actionEnglish"}) {
            languageAction(window, language)->trigger();
            settle();
        }
        QCOMPARE(sizes(), before);
    }

    // A width the trader chose is the one kept.
    const QString before = sizes();
    // Widens the market dock by 60 px, as a drag by the user would.
    window->resizeDocks({ui->marketDockWidget}, {ui->marketDockWidget->width() + 60}, Qt::Horizontal);
    settle();
    const QString chosen = sizes();
    // Confirms that the resize took effect before the round trip.
    QVERIFY(chosen != before);
    languageAction(window, "actionArabic")->trigger();
    settle();
    languageAction(window, "actionEnglish")->trigger();
    settle();
    // The chosen width must survive a trip through Arabic and back.
    QCOMPARE(sizes(), chosen);
}

// Five rounds through the three languages with charts and the order dialog:
// the same objects afterwards, and English everywhere again.
void TestLanguages::roundTripsLeaveNothingBehind()
{
    // Reuses the dialog if an earlier test left it open.
    if (!window->newOrder()->isVisible())
        window->openOrderDialog("EURUSD", New_Order::NewOrder, 0);
    QTRY_VERIFY_WITH_TIMEOUT(window->newOrder()->isVisible(), 5000);
    auto round = [this] {
        languageAction(window, "actionTurkish")->trigger();
        languageAction(window, "actionArabic")->trigger();
        languageAction(window, "actionEnglish")->trigger();
        QCoreApplication::processEvents();
    };
    // One round before counting, so the counts compare the state after the first round with the
    // state after six.
    round();
    QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<QPropertyAnimation *>().isEmpty(), 5000);
    // Counts of all child objects, of actions, and of top-level widgets; any growth over the next
    // five rounds means something is created on each switch.
    const int objects = window->findChildren<QObject *>().size();
    const int actions = window->findChildren<QAction *>().size();
    const int topLevel = QApplication::topLevelWidgets().size();
    const QStringList before = allTexts(window);
    for (int i = 0; i < 5; ++i)
        round();
    // Docks and toolbars animate to their new sizes; the animations go when they end.
    QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<QPropertyAnimation *>().isEmpty(), 5000);
    QCOMPARE(window->findChildren<QObject *>().size(), objects);
    QCOMPARE(window->findChildren<QAction *>().size(), actions);
    QCOMPARE(QApplication::topLevelWidgets().size(), topLevel);
    const QStringList after = allTexts(window);
    // Only the languages' own names, which read the same in every language.
    QStringList foreign;
    // Keeps texts holding Arabic letters or Turkish-specific letters.
    for (const QString &text : after.filter(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06ff}çğışöüİ]")))) {
        // Entries ending in a quoted language name are allowed, since those names read the same in
        // every language.
        if (!text.endsWith(QStringLiteral("\"T\u00fcrk\u00e7e\"")) &&
            !text.endsWith(QStringLiteral("\"\u0627\u0644\u0639\u0631\u0628\u064a\u0629\"")))
            foreign << text;
    }
    QCOMPARE(foreign, QStringList());
    // The number of texts must match the count taken after the first round.
    QCOMPARE(after.size(), before.size());
    window->newOrder()->hide();
}

// Month names on the time axis in the interface language; digits stay 0-9.
void TestLanguages::chartDatesFollowTheLanguage()
{
    // Needs at least one chart in the window opened by an earlier test.
    QList<SymbolChartWidget *> charts = window->findChildren<SymbolChartWidget *>();
    QVERIFY(!charts.isEmpty());
    SymbolChartWidget *chart = charts.first();
    auto labels = [chart] {
        // replot recomputes the tick labels, so each call reflects the language currently in
        // effect.
        chart->replot();
        return chart->xAxis->tickVectorLabels().toList().join(QLatin1Char('|'));
    };
    QTRY_VERIFY_WITH_TIMEOUT(!labels().isEmpty(), 10000);
    QVERIFY(!hasArabic(labels()));
    languageAction(window, "actionArabic")->trigger();
    const QString arabic = labels();
    QVERIFY2(hasArabic(arabic), qPrintable(arabic));
    QVERIFY2(arabic.contains(QRegularExpression(QStringLiteral("[0-9]"))), qPrintable(arabic));
    // U+0660..U+0669 are the Arabic-Indic digits, and none may appear.
    QVERIFY2(!arabic.contains(QRegularExpression(QStringLiteral("[\\x{0660}-\\x{0669}]"))),
             qPrintable(arabic));
    languageAction(window, "actionEnglish")->trigger();
    QVERIFY(!hasArabic(labels()));
}

void TestLanguages::readOnlyTitle()
{
    // Opens a session with Invest1 as the saved account's password, for which the window must show
    // the read-only mark.
    openWindow("Invest1");
    QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().endsWith(" [READ-ONLY MODE]"), 10000);
    // The account part "(50001, " must stay in the title while the mark changes language.
    QVERIFY(window->windowTitle().contains("(50001, "));
    languageAction(window, "actionTurkish")->trigger();
    const QString mark = catalogueText(ClientLanguage::turkishFile(), "Client_Terminal", " [READ-ONLY MODE]");
    QVERIFY2(!mark.isEmpty() && mark != " [READ-ONLY MODE]", qPrintable(mark));
    // The mark must come from the Turkish catalogue, checked as non-empty and different from the
    // English.
    QVERIFY2(window->windowTitle().endsWith(mark), qPrintable(window->windowTitle()));
    QVERIFY(window->windowTitle().contains("(50001, "));
    languageAction(window, "actionEnglish")->trigger();
    QVERIFY(window->windowTitle().endsWith(" [READ-ONLY MODE]"));
}

void TestLanguages::screenshots()
{
    const QString folder = qEnvironmentVariable("LANGUAGE_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("LANGUAGE_SCREENSHOTS names no folder");
    QDir().mkpath(folder);
    openWindow("Master1");
    // Waits for at least one chart window in the MDI area.
    QTRY_VERIFY_WITH_TIMEOUT(!window->form()->graphArea->subWindowList().isEmpty(), 10000);
    // A few trades, so the trade and history tabs have rows.
    window->doInstantBuy("EURUSD", 0.1);
    window->doInstantSell("GBPUSD", 0.2);
    window->doInstantBuy("USDJPY", 0.3);
    QTRY_VERIFY_WITH_TIMEOUT(window->form()->tradeTableWidget->rowCount() >= 3, 10000);
    // One closed, so the history has a position and its deals.
    const qint64 ticket = window->form()->tradeTableWidget->item(0, 1)->text().toLongLong();
    UiScript confirm;
    // Clicks Yes on a message box and reports whether the widget was one.
    confirm.onModal([](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box)
            box->button(QMessageBox::Yes)->click();
        return box != nullptr;
    });
    window->onCloseTrade(ticket, TradePanel::closePositionType);
    // Three open positions minus the one closed leaves two rows.
    QTRY_VERIFY_WITH_TIMEOUT(window->form()->tradeTableWidget->rowCount() == 2, 10000);
    window->historyPanel()->requestPeriod(HistoryPanel::All);
    QTRY_VERIFY_WITH_TIMEOUT(
        window->historyPanel()->isLoaded() &&
            window->form()->dealTableWidget->rowCount() + window->form()->positionTableWidget->rowCount() > 0,
        10000);
    // English is the empty path, as switchLanguage expects.
    const QList<QPair<const char *, QString>> languages = {{"english", QString()},
                                                           {"turkish", ClientLanguage::turkishFile()},
                                                           {"arabic", ClientLanguage::arabicFile()}};
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 800)}) {
        window->showNormal();
        window->setGeometry(QRect(QPoint(0, 0), size));
        for (const auto &language : languages) {
            window->switchLanguage(language.second);
            // Turkish shots show tab 0 and the others show tab 1.
            window->form()->tabWidget_3->setCurrentIndex(language.first[0] == 't' ? 0 : 1);
            window->openOrderDialog("EURUSD", New_Order::NewOrder, 0);
            // A fixed pause before grabbing, so the window can redraw in the new language.
            QTest::qWait(1500);
            const QString tag = QStringLiteral("%1/%2-%3x%4")
                                    .arg(folder, QLatin1String(language.first))
                                    .arg(size.width())
                                    .arg(size.height());
            QVERIFY(window->grab().save(tag + QStringLiteral("-window.png")));
            QVERIFY(window->newOrder()->grab().save(tag + QStringLiteral("-order.png")));
            // A pending order shows every row, the expiration box and date among them.
            window->newOrder()->findChild<QComboBox *>("orederTypeComboBox")->setCurrentIndex(1);
            window->newOrder()->findChild<QComboBox *>("expTypeBox")->setCurrentIndex(2);
            QTest::qWait(300);
            QVERIFY(window->newOrder()->grab().save(tag + QStringLiteral("-pending.png")));
            // Back to index 0, so the next language starts from a plain new order.
            window->newOrder()->findChild<QComboBox *>("orederTypeComboBox")->setCurrentIndex(0);
            // The other dialogs are captured only at 1280x800, once per language.
            if (size.width() == 1280) {
                const QList<QPair<const char *, QWidget *>> dialogs = {{"login", window->loginBox()},
                                                                       {"demo", window->openDemo()},
                                                                       {"password", window->changePassword()},
                                                                       {"about", window->about()}};
                for (const auto &dialog : dialogs) {
                    dialog.second->show();
                    QCoreApplication::processEvents();
                    QVERIFY(dialog.second->grab().save(tag + QLatin1Char('-') + QLatin1String(dialog.first) +
                                                       QStringLiteral(".png")));
                    dialog.second->hide();
                }
            }
            // Reopened and reset to new-order mode, so the next language starts from the same
            // dialog state.
            window->openOrderDialog("EURUSD", New_Order::NewOrder, 0);
            window->newOrder()->setMode(New_Order::NewOrder, 0);
        }
    }
    // Leaves the dialog hidden at the end of the run.
    window->newOrder()->hide();
}

QTEST_MAIN(TestLanguages)
#include "TestLanguages.moc"
