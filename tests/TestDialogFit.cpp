// Every dialog in English, Turkish and Arabic: no label, button or field is
// narrower than its text, and the dialog still fits a 1280x800 screen. The
// dialogs are made in English and switched, as the program switches them.
#include "ModalBoxCatcher.h"
#include "TemporaryProfile.h"
#include "tests/WidgetFit.h"

#include "accounts/ChangePasswordDlg.h"
#include "accounts/LoginDialog.h"
#include "accounts/OpenDemoDlg.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "history/HistoryPanel.h"
#include "support/ClientLanguage.h"
#include "support/ShowSymbolDialog.h"
#include "support/SymbolSpecificationDialog.h"
#include "trade/New_Order.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Every window under test must have a frame no wider and no taller than this size. fitReport adds
// a line when either side is larger.
const QSize kScreen(1280, 800);

// Two symbols, one pair and one index, go into the store through a single onSymbolList call. The
// symbol and specification dialogs then have rows to lay out, and the order dialog has "EURUSD" to
// select.
void loadSymbols(SymbolDataStorage &store)
{
    const QJsonObject pair{
        {"symbol", "EURUSD"}, {"desc", "Euro vs US Dollar"}, {"digits", 5},     {"c_size", 100000.0},
        {"min_vol", 100},     {"max_vol", 1000000},          {"step_vol", 100}, {"path", "Forex\\Majors"}};
    const QJsonObject index{{"symbol", "JP225"}, {"desc", "Japan 225"}, {"digits", 1},
                            {"c_size", 1.0},     {"min_vol", 100},      {"max_vol", 10000},
                            {"step_vol", 100},   {"path", "Indices"}};
    store.onSymbolList(QJsonObject{{"res_code", 8}, {"array", QJsonArray{pair, index}}});
}

// Three rounds run, and each round sends the posted LanguageChange events and then the other
// events. A handler that posts more work during one round is handled in the next round, before
// anything is measured.
void deliverLanguageChange()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCoreApplication::processEvents();
    }
}

// An empty result means the window fits. Each line names one problem: either a text that
// WidgetFit::clipped reports, or the frame size. For example, a 1300x700 frame adds "the window is
// 1300x700" because its width is over 1280.
QString fitReport(QWidget *window)
{
    QStringList problems = WidgetFit::clipped(window);
    // The frame geometry includes the title bar and borders, so this check is against what the
    // screen must hold, not just the client area.
    const QSize size = window->frameGeometry().size();
    if (size.width() > kScreen.width() || size.height() > kScreen.height())
        problems << QStringLiteral("the window is %1x%2").arg(size.width()).arg(size.height());
    return problems.join(QLatin1Char('\n'));
}

} // namespace

class TestDialogFit : public QObject
{
    Q_OBJECT
public:
    // The data function walks these keys through Q_ENUM, so each new entry gets three rows. make
    // must also build it, or the row fails at QVERIFY(window).
    enum Dialog
    {
        MarketOrder,
        PendingOrder,
        Login,
        OpenDemo,
        ChangePassword,
        ShowSymbols,
        Specification,
        // This entry has no window that outlives a call. historyPeriodReport measures it instead,
        // and make returns nullptr for it.
        HistoryPeriod
    };
    Q_ENUM(Dialog)

private slots:
    void initTestCase();
    void dialogsFitTheirTexts_data();
    void dialogsFitTheirTexts();
    void checkSeesAClippedText();

private:
    std::unique_ptr<QWidget> make(Dialog dialog);
    QString historyPeriodReport();

    // If the profile is not valid, initTestCase fails and none of the rows run.
    TemporaryProfile m_profile;
    SymbolDataStorage m_symbols;
    PositionDataStore m_positions;
    // Each row ends by requiring a count of zero, so a message box raised during a row fails that
    // row.
    ModalBoxCatcher m_boxes;
};

void TestDialogFit::initTestCase()
{
    QVERIFY(m_profile.isValid());
    loadSymbols(m_symbols);
}

std::unique_ptr<QWidget> TestDialogFit::make(Dialog dialog)
{
    switch (dialog) {
    case MarketOrder:
    case PendingOrder: {
        // Market and pending orders share one set-up. A null parent makes the dialog a top-level
        // window that can be shown and measured on its own.
        auto order = std::make_unique<New_Order>(nullptr);
        order->setStores(&m_symbols, &m_positions);
        order->setSymbolList(m_symbols.allSymbols());
        order->setAccountLabels(QStringLiteral("Jane Doe"), QStringLiteral("Zelvant Demo Server 2"));
        order->setMode(New_Order::NewOrder, 0);
        order->setCurrentSymbol(QStringLiteral("EURUSD"));
        // findChild returns nullptr when a name does not match, so these object names must match
        // the form's names exactly.
        if (dialog == PendingOrder) {
            // Every row of a pending order, the expiration date included.
            order->findChild<QComboBox *>(QStringLiteral("orederTypeComboBox"))->setCurrentIndex(1);
            order->findChild<QComboBox *>(QStringLiteral("pendingOrderTypeBox"))->setCurrentIndex(5);
            order->findChild<QComboBox *>(QStringLiteral("expTypeBox"))->setCurrentIndex(2);
        }
        return order;
    }
    case Login: {
        auto login = std::make_unique<LoginDialog>();
        login->addServer(QStringLiteral("Zelvant Demo Server 2"), QStringLiteral("127.0.0.1:9001"));
        login->setServerName(QStringLiteral("Zelvant Demo Server 2"));
        login->setLogin(50001);
        return login;
    }
    case OpenDemo: {
        auto demo = std::make_unique<OpenDemoDlg>();
        demo->prepareForm({{QStringLiteral("Zelvant Demo Server 2"), QStringLiteral("127.0.0.1:9001")}});
        return demo;
    }
    case ChangePassword:
        return std::make_unique<ChangePasswordDlg>(nullptr);
    case ShowSymbols:
        return std::make_unique<ShowSymbolDialog>(&m_symbols);
    case Specification:
        return std::make_unique<SymbolSpecificationDialog>(QStringLiteral("EURUSD"), &m_symbols);
    case HistoryPeriod:
        break;
    }
    return nullptr;
}

// The period dialog lives only while it asks: it is measured while it is up, then cancelled.
QString TestDialogFit::historyPeriodReport()
{
    // HistoryPanel gets a window and three tables through Parts. The tables are children of
    // holder, so they are deleted with it when the method returns.
    QWidget holder;
    HistoryPanel::Parts parts;
    parts.window = &holder;
    parts.positionTable = new QTableWidget(&holder);
    parts.orderTable = new QTableWidget(&holder);
    parts.dealTable = new QTableWidget(&holder);
    HistoryPanel panel(parts);
    // This text stays in place when the timer never finds the dialog, and the row then fails with
    // it as the message.
    QString report = QStringLiteral("the dialog never showed");
    // The timer fires only while events are processed, so this relies on requestPeriod running an
    // event loop while its dialog is up. Every 20 ms the timer looks at the active modal widget.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, &poll, [&poll, &report] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Any other modal widget, or the right dialog before it is visible, is skipped until a
        // later tick.
        if (!dialog || dialog->objectName() != QLatin1String("customRangeDialog") || !dialog->isVisible())
            return;
        poll.stop();
        // The dialog is measured before reject, because after reject it is hidden. reject also
        // ends the dialog, which lets requestPeriod return.
        report = fitReport(dialog);
        dialog->reject();
    });
    poll.start();
    panel.requestPeriod(HistoryPanel::CustomDate);
    return report;
}

void TestDialogFit::dialogsFitTheirTexts_data()
{
    // An empty catalogue stands for English and means no translator is installed. Eight dialogs in
    // three languages give 24 rows, named like "Login, Turkish".
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("catalogue");
    const QMetaEnum names = QMetaEnum::fromType<Dialog>();
    const QList<QPair<const char *, QString>> languages{{"English", QString()},
                                                        {"Turkish", ClientLanguage::turkishFile()},
                                                        {"Arabic", ClientLanguage::arabicFile()}};
    for (int i = 0; i < names.keyCount(); ++i) {
        for (const auto &[language, file] : languages)
            QTest::addRow("%s, %s", names.key(i), language) << Dialog(names.value(i)) << file;
    }
}

void TestDialogFit::dialogsFitTheirTexts()
{
    QFETCH(Dialog, dialog);
    QFETCH(QString, catalogue);

    // The dialog is built before the translator goes in, so its texts change only through the
    // language change that is delivered later.
    std::unique_ptr<QWidget> window = make(dialog);
    QTranslator translator;
    if (!catalogue.isEmpty()) {
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
    }
    // The guard runs on every exit, including an early return from a failed QVERIFY, so the next
    // row starts in English. It is declared after translator and is destroyed first, so the
    // translator is removed while it still exists.
    const auto removeTranslator = qScopeGuard([&translator] {
        QCoreApplication::removeTranslator(&translator);
        deliverLanguageChange();
    });
    deliverLanguageChange();

    QString report;
    if (dialog == HistoryPeriod) {
        report = historyPeriodReport();
    } else {
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Layout work still queued after the window is exposed is handled before measuring.
        QCoreApplication::processEvents();
        report = fitReport(window.get());
    }
    QVERIFY2(report.isEmpty(), qPrintable(report));
    QCOMPARE(m_boxes.count(), 0);
}

// The check itself: a button cut to half its text and a combo box too narrow
// for one of its entries are both reported, a roomy label is not.
void TestDialogFit::checkSeesAClippedText()
{
    // A hand-made window checks the checker itself: the button is half its hint wide, and the
    // combo box is 80 px wide.
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("A rather long button text"), &window);
    button->setObjectName(QStringLiteral("narrowButton"));
    button->setGeometry(0, 0, button->sizeHint().width() / 2, button->sizeHint().height());
    auto *combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("narrowCombo"));
    combo->addItems({QStringLiteral("GTC"), QStringLiteral("A far longer entry than the first")});
    combo->setGeometry(0, 40, 80, combo->sizeHint().height());
    auto *label = new QLabel(QStringLiteral("Fits"), &window);
    label->setGeometry(0, 80, 200, 30);
    window.resize(400, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList found = WidgetFit::clipped(&window);
    // Exactly two problems are expected, the button and the combo box. The 200x30 label for "Fits"
    // must not be reported.
    QCOMPARE(found.size(), 2);
    // The order of the reports is not fixed, so the button may come first or second.
    QVERIFY2(found.at(0).startsWith(QStringLiteral("narrowButton")) ||
                 found.at(1).startsWith(QStringLiteral("narrowButton")),
             qPrintable(found.join('\n')));
    // The combo box's problem is found by the text of its too-long entry.
    QVERIFY2(found.join('\n').contains(QStringLiteral("A far longer entry than the first")),
             qPrintable(found.join('\n')));
}

QTEST_MAIN(TestDialogFit)
#include "TestDialogFit.moc"
