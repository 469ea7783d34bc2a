// Trading from the chart of the real main window logged in to demo-server: a
// stop loss dragged on the chart reaches the server, a refused move snaps
// back with the server's reason, and a trailing stop follows the price held
// through the control surface until it closes the position.
//
// With TRADE_LEVELS_SCREENSHOTS set to a folder, the chart is also saved there
// on black and on white at 1920x1080 and 1280x800.
#include "TemporaryProfile.h"
#include "UiScript.h"
#include "tests/DemoServerControl.h"
#include "tests/DemoServerProcess.h"

#include "accounts/LoginDialog.h"
#include "app/ChartWindows.h"
#include "app/Client_Terminal.h"
#include "app/ConnectionFlow.h"
#include "app/TradePanel.h"
#include "chart/OneClickTradingButtons.h"
#include "chart/SymbolChartWidget.h"
#include "chart/TradeLevels.h"
#include "data/AccountPaths.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "net/TradeClient.h"
#include "trade/New_Order.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestTradeLevelsLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dragStopLossThenTrail();

private:
    void openWindow(const DemoServerControl::Account &account);
    // Drags a level of the chart to a price, as the mouse would, and answers the question.
    // The price dropped at (to the chart's pixel), or 0.
    double dragLevel(SymbolChartWidget *chart, int index, double price,
                     const std::function<void()> &beforeYes = {});
    void saveScreenshots(SymbolChartWidget *chart);
    Position onlyPosition() const
    {
        const QList<Position> open = window->positionStore()->openPositions();
        return open.size() == 1 ? open.first() : Position();
    }

    TemporaryProfile profile;
    QTemporaryDir workDir;
    DemoServerProcess server;
    std::unique_ptr<DemoServerControl> control;
    TradeClient *client = nullptr;
    Client_Terminal *window = nullptr;
};

void TestTradeLevelsLive::initTestCase()
{
    QVERIFY(profile.isValid());
    qputenv("XDG_DATA_HOME", QByteArray(profile.home().toLocal8Bit() + "/share"));
    QCoreApplication::setOrganizationName(AccountPaths::organisationName());
    QCoreApplication::setApplicationName(AccountPaths::applicationName());
    QLocale::setDefault(QLocale::c());
    QVERIFY(workDir.isValid());
    QDir::setCurrent(workDir.path());
    QVERIFY2(server.start({"--tick-interval-ms", "100"}), qPrintable(server.errorOutput()));
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    control = std::make_unique<DemoServerControl>(server);
    if (!qEnvironmentVariableIsEmpty("TRADE_LEVELS_SCREENSHOTS"))
        QCoreApplication::setLibraryPaths(libraryPaths);
    client = new TradeClient;
}

void TestTradeLevelsLive::cleanupTestCase()
{
    client->logout();
    delete window;
    window = nullptr;
    control->releasePrice("EURUSD");
}

void TestTradeLevelsLive::openWindow(const DemoServerControl::Account &account)
{
    QVERIFY(account.login > 0);
    QVERIFY(profile.resetConfig());
    const QJsonObject saved{{"account", QString::number(account.login)},
                            {"server", server.tradeUrl().toString()},
                            {"server_name", "Demo"},
                            {"name", "Trader"},
                            {"master_password", account.master},
                            {"status", "online"}};
    QVERIFY(TemporaryProfile::writeConfigFile("ACCOUNTS", QJsonDocument(QJsonArray{saved}).toJson()));
    window = new Client_Terminal(client);
    window->loginBox()->addServer("Demo", QStringLiteral("127.0.0.1:%1").arg(server.tradePort()));
    window->resize(1400, 900);
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(window->connectionFlow()->isSessionActive(), 20000);
}

double TestTradeLevelsLive::dragLevel(SymbolChartWidget *chart, int index, double price,
                                      const std::function<void()> &beforeYes)
{
    if (index < 0)
        return 0.0;
    TradeLevels *levels = chart->tradeLevels();
    UiScript script;
    script.onModal([beforeYes](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box || !box->button(QMessageBox::Yes))
            return false;
        if (beforeYes)
            beforeYes();
        box->button(QMessageBox::Yes)->click();
        return true;
    });
    // The prices shown are the chart's business; these hold for the one gesture.
    const double from = levels->level(index).price;
    chart->yAxis2->setRange(qMin(from, price) - 0.002, qMax(from, price) + 0.002);
    levels->beginDrag(index);
    levels->dragTo(int(chart->yAxis2->coordToPixel(price) + 0.5));
    const double dropped = levels->dragPrice();
    if (qAbs(dropped - price) > 0.00003)
        return 0.0;
    levels->endDrag(true);
    if (!QTest::qWaitFor([&script] { return script.finished(); }, 5000))
        return 0.0;
    return dropped;
}

void TestTradeLevelsLive::saveScreenshots(SymbolChartWidget *chart)
{
    const QString folder = qEnvironmentVariable("TRADE_LEVELS_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 800)}) {
        window->showNormal();
        window->resize(size);
        window->chartWindows()->tile();
        for (const QColor &background : {QColor(Qt::black), QColor(Qt::white)}) {
            chart->setBackgroundColour(background);
            chart->setAxisColour(background == Qt::black ? Qt::white : Qt::black);
            QTest::qWait(300);
            QVERIFY(window->grab().save(QStringLiteral("%1/levels-%2-%3x%4.png")
                                            .arg(folder, background == Qt::black ? "black" : "white")
                                            .arg(size.width())
                                            .arg(size.height())));
        }
    }
}

void TestTradeLevelsLive::dragStopLossThenTrail()
{
    openWindow(control->createAccount());
    QVERIFY(control->holdPrice("EURUSD", 1.10000, 1.10010));
    QTRY_COMPARE_WITH_TIMEOUT(window->symbolStore()->tick("EURUSD").bid, 1.1, 10000);
    window->showChartGraph("EURUSD");
    SymbolChartWidget *chart = window->chartWindows()->findChart("EURUSD");
    QVERIFY(chart);
    TradeLevels *levels = chart->tradeLevels();

    // The chart's menu at a price below the market: a buy limit there, in the order dialog.
    levels->preparePlaceActions(1.09500);
    QVERIFY(levels->placeActions().at(0)->isVisible());
    levels->placeActions().at(0)->trigger();
    New_Order *dialog = window->newOrder();
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QComboBox *>("orederTypeComboBox")->currentIndex(), 1);
    QCOMPARE(dialog->findChild<QComboBox *>("pendingOrderTypeBox")->currentIndex(), 0);
    QCOMPARE(dialog->findChild<QDoubleSpinBox *>("priceSpinBox")->value(), 1.09500);
    dialog->close();

    window->doInstantBuy("EURUSD", 0.10);
    QTRY_VERIFY_WITH_TIMEOUT(onlyPosition().ticket > 0, 10000);
    const qint64 ticket = onlyPosition().ticket;
    QTRY_VERIFY(levels->indexOf(ticket, TradeLevels::Entry) >= 0);

    // From the entry line down: the stop loss, in the next positions push.
    const double stop = dragLevel(chart, levels->indexOf(ticket, TradeLevels::Entry), 1.09900);
    QVERIFY(stop > 0.0);
    QTRY_COMPARE_WITH_TIMEOUT(onlyPosition().sl, stop, 10000);
    QTRY_VERIFY(levels->indexOf(ticket, TradeLevels::StopLoss) >= 0);
    QCOMPARE(levels->level(levels->indexOf(ticket, TradeLevels::StopLoss)).price, stop);
    QVERIFY(!levels->hasPendingMove());

    // The market falls below the new stop before the server reads it: refused, back where it was.
    QVERIFY(dragLevel(chart, levels->indexOf(ticket, TradeLevels::StopLoss), 1.09950,
                      [this] { control->holdPrice("EURUSD", 1.09930, 1.09940); }) > 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(!levels->hasPendingMove(), 10000);
    QVERIFY2(chart->oneClickPanel()->noticeText().contains("stop", Qt::CaseInsensitive),
             qPrintable(chart->oneClickPanel()->noticeText()));
    QCOMPARE(onlyPosition().sl, stop);
    QVERIFY(control->holdPrice("EURUSD", 1.10000, 1.10010));

    saveScreenshots(chart);

    // A trailing stop of 20 points: nothing until the buy is 20 points up, then 20 behind the bid.
    window->tradePanel()->setTrailingStop(ticket, 20);
    QCOMPARE(window->tradePanel()->trailingStop(ticket), 20);
    const int row = window->tradePanel()->rowOfPosition(ticket);
    QCOMPARE(
        window->findChild<QTableWidget *>("tradeTableWidget")->item(row, TradePanel::TrailingColumn)->text(),
        QStringLiteral("20 points"));
    QVERIFY(control->holdPrice("EURUSD", 1.10050, 1.10060));
    QTRY_COMPARE_WITH_TIMEOUT(onlyPosition().sl, 1.10030, 10000);
    QVERIFY(control->holdPrice("EURUSD", 1.10100, 1.10110));
    QTRY_COMPARE_WITH_TIMEOUT(onlyPosition().sl, 1.10080, 10000);
    // Back down: the stop stays, then the price reaches it and the server closes the position.
    QVERIFY(control->holdPrice("EURUSD", 1.10085, 1.10095));
    QTest::qWait(1500);
    QCOMPARE(onlyPosition().sl, 1.10080);
    QVERIFY(control->holdPrice("EURUSD", 1.10070, 1.10080));
    QTRY_VERIFY_WITH_TIMEOUT(window->positionStore()->openPositions().isEmpty(), 10000);
    QTRY_COMPARE(levels->count(), 0);

    // Each move is in the log.
    auto log = [this] {
        QString text;
        for (const QFileInfo &file : QDir(workDir.path() + "/Logs").entryInfoList({"*.log"})) {
            QFile in(file.filePath());
            if (in.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(in.readAll());
        }
        return text;
    };
    QTRY_VERIFY(log().contains(QStringLiteral("Trailing stop of #%1 moved to 1.10030").arg(ticket)));
    QVERIFY(log().contains(QStringLiteral("Trailing stop of #%1 moved to 1.10080").arg(ticket)));
}

QTEST_MAIN(TestTradeLevelsLive)
#include "TestTradeLevelsLive.moc"
