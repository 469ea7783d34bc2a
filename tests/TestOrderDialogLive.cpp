// The order dialog trading on demo-server through the real connection and stores.
#include "tests/DemoServerProcess.h"

#include "data/PositionDataStore.h"
#include "data/PriceDataBuffer.h"
#include "data/SymbolDataStorage.h"
#include "net/TradeClient.h"
#include "trade/New_Order.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kWait = QStringLiteral("Please wait while request sending...");
}

// Each slot logs in with its own account through a fresh Session, and cleanup tears that session
// down after every slot, so no slot depends on what ran before it.
class TestOrderDialogLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void buyModifyStopsThenClose();
    void pendingOrderPlaceModifyDelete();
    void closeByHedge();
    void sellRefusedOnSellDisabledAccount();
    void marketClosedSymbol();

private:
    // The connection, the stores and the dialog, wired as the window wires them.
    struct Session
    {
        std::unique_ptr<TradeClient> client;
        std::unique_ptr<PriceDataBuffer> buffer;
        std::unique_ptr<SymbolDataStorage> symbols;
        std::unique_ptr<PositionDataStore> positions;
        // The dialog keeps raw pointers to the client and the stores. Members are destroyed in
        // reverse order, dialog first and client last, which is the same order endSession resets
        // them in.
        std::unique_ptr<New_Order> dialog;
    };
    // Ends any earlier session first, so calling it while a session is live leaves no second
    // connection open.
    void startSession(qint64 login, const QString &password);
    void endSession();
    // The mode and ticket go to setMode unchanged; a new order passes ticket 0.
    void open(const QString &symbol, int mode, int ticket);
    // Presses the button and returns the answer shown for it.
    QString pressAndWait(const char *name);
    // These look children up by object name on the current dialog. With no session or a renamed
    // widget they return null, and the slots dereference the result without checking.
    QLabel *label(const char *name) { return m_session.dialog->findChild<QLabel *>(name); }
    QPushButton *button(const char *name) { return m_session.dialog->findChild<QPushButton *>(name); }
    QDoubleSpinBox *spin(const char *name) { return m_session.dialog->findChild<QDoubleSpinBox *>(name); }

    // Made the current directory in initTestCase, so files written relative to it are removed with
    // it.
    QTemporaryDir m_workDir;
    // One demo-server process serves every slot; it is started once and stopped in
    // cleanupTestCase.
    DemoServerProcess m_server;
    Session m_session;
};

void TestOrderDialogLive::initTestCase()
{
    // With the C locale, numbers formatted through the default locale use a '.' separator, which
    // matches the literal prefixes and formats the slots compare against.
    QLocale::setDefault(QLocale::c());
    // Sends QStandardPaths to its test locations, so the stores never write into the user's real
    // folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    QDir::setCurrent(m_workDir.path());
    // An account of its own for each story, so one cannot leave positions in another's way.
    QVERIFY2(m_server.start({"--tick-interval-ms", "100", "--account", "70001:Pass1:View1", "--account",
                             "70002:Pass2:View2", "--account", "70003:Pass3:View3", "--account",
                             "70004:Pass4:View4"}),
             qPrintable(m_server.errorOutput()));
}

void TestOrderDialogLive::cleanupTestCase()
{
    // The client is shut down before the server is stopped. A stop() result other than 0 fails the
    // run.
    endSession();
    QCOMPARE(m_server.stop(), 0);
}

void TestOrderDialogLive::cleanup()
{
    // Runs after every slot, even one that failed partway, so the next slot never finds the last
    // one's connection still open.
    endSession();
}

void TestOrderDialogLive::startSession(qint64 login, const QString &password)
{
    endSession();
    Session &s = m_session;
    s.client = std::make_unique<TradeClient>();
    s.buffer = std::make_unique<PriceDataBuffer>();
    s.symbols = std::make_unique<SymbolDataStorage>();
    s.positions = std::make_unique<PositionDataStore>();
    // The session owns every object. The dialog and stores only receive raw pointers, here and in
    // setStores.
    s.dialog = std::make_unique<New_Order>(s.client.get());
    s.dialog->setStores(s.symbols.get(), s.positions.get());

    // The buffer's 100 ms timer starts only once the websocket connects. From then on, ticks flow
    // from the buffer into SymbolDataStorage, which passes tickChanged to both the positions store
    // and the dialog.
    s.buffer->setInterval(100);
    connect(s.client.get(), &TradeClient::websocketConnected, s.buffer.get(), &PriceDataBuffer::beginTimer);
    s.client->setPriceBuffer(s.buffer.get());
    connect(s.buffer.get(), &PriceDataBuffer::tickUpdated, s.symbols.get(),
            &SymbolDataStorage::onUpdatedTicks);
    connect(s.symbols.get(), &SymbolDataStorage::tickChanged, s.positions.get(),
            &PositionDataStore::onPriceChanged);
    connect(s.symbols.get(), &SymbolDataStorage::tickChanged, s.dialog.get(), &New_Order::onPriceChanged);
    connect(s.client.get(), &TradeClient::symbolListReceived, s.symbols.get(),
            &SymbolDataStorage::onSymbolList);
    SymbolDataStorage *symbols = s.symbols.get();
    New_Order *dialog = s.dialog.get();
    // The dialog learns the symbols only through symbolSettingChanged. The wait at the end of
    // startSession checks dialog->symbols() to confirm this chain has run.
    connect(symbols, &SymbolDataStorage::symbolSettingChanged, dialog,
            [symbols, dialog] { dialog->setSymbolList(symbols->allSymbols()); });
    PositionDataStore *positions = s.positions.get();
    // The open positions are replaced only by a message whose is_last is non-zero; any other
    // message is dropped. Pending orders, by contrast, are applied from every message.
    connect(s.client.get(), &TradeClient::openPositionsReceived, positions,
            [positions](const QJsonObject &obj) {
                if (obj.value("is_last").toInt())
                    positions->setOpenPositions(obj.value("array").toArray());
            });
    connect(
        s.client.get(), &TradeClient::pendingOrdersReceived, positions,
        [positions](const QJsonObject &obj) { positions->setPendingOrders(obj.value("array").toArray()); });

    s.client->connectToServer(m_server.tradeUrl(), quint64(login), password, "Demo");
    // Allows up to 15 s for the login to finish before any request is sent.
    QTRY_VERIFY_WITH_TIMEOUT(s.client->isLoggedIn(), 15000);
    // The refresh a login sends brings the positions.
    s.client->sendRequest(QJsonObject{{"req_code", 4}, {"type", 5}, {"is_last", 1}});
    // At least 20 symbols in the dialog counts as the full list having arrived.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->symbols().size() >= 20, 15000);
}

void TestOrderDialogLive::endSession()
{
    Session &s = m_session;
    if (s.client) {
        // The buffer is detached before shutdown, so the client holds no pointer to it when it is
        // reset below.
        s.client->setPriceBuffer(nullptr);
        s.client->shutdown();
    }
    // The dialog is reset first because it points at the client and the stores; the client goes
    // last. Resetting an empty unique_ptr does nothing, so this is harmless when no session
    // exists.
    s.dialog.reset();
    s.positions.reset();
    s.symbols.reset();
    s.buffer.reset();
    s.client.reset();
}

void TestOrderDialogLive::open(const QString &symbol, int mode, int ticket)
{
    m_session.dialog->setCurrentSymbol(symbol);
    m_session.dialog->setMode(mode, ticket);
    m_session.dialog->show();
    // Waiting for the window to be exposed ensures later mouse clicks reach a mapped widget.
    QVERIFY(QTest::qWaitForWindowExposed(m_session.dialog.get()));
}

QString TestOrderDialogLive::pressAndWait(const char *name)
{
    QTest::mouseClick(button(name), Qt::LeftButton);
    // The dialog must switch its response label to kWait during the click itself. Any other text
    // means no request went out, and that is reported as "not sent".
    if (label("responseLabel")->text() != kWait)
        return QStringLiteral("not sent");
    // Polls every 10 ms for up to 10 s. On timeout it returns kWait itself, so the caller's
    // comparison fails.
    QElapsedTimer clock;
    clock.start();
    while (label("responseLabel")->text() == kWait && clock.elapsed() < 10000)
        QTest::qWait(10);
    return label("responseLabel")->text();
}

void TestOrderDialogLive::buyModifyStopsThenClose()
{
    startSession(70001, "Pass1");
    PositionDataStore *positions = m_session.positions.get();
    // The spy is created before the click, so it catches the single tradeExecuted signal, carrying
    // the symbol and 0.
    QSignalSpy marker(m_session.dialog.get(), &New_Order::tradeExecuted);
    open("EURUSD", 0, 0);
    // Live prices on the buttons.
    QTRY_VERIFY_WITH_TIMEOUT(button("buyButton")->text().startsWith("Buy: 1."), 10000);
    spin("volumeSpinBox")->setValue(0.2);
    const QString executed = pressAndWait("buyButton");
    QCOMPARE(marker.count(), 1);
    QCOMPARE(marker.at(0).at(0).toString(), QStringLiteral("EURUSD"));
    QCOMPARE(marker.at(0).at(1).toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(positions->openPositions().size(), 1, 10000);
    // Safe to take the first element because the wait above saw exactly one position.
    const Position bought = positions->openPositions().constFirst();
    QCOMPARE(bought.volume, 0.2);
    QVERIFY(bought.type != "sell");
    // A fill names its ticket and price.
    QCOMPARE(executed, QStringLiteral("Order executed (#%1 at %2)").arg(bought.ticket).arg(bought.price, 0, 'f', 5));
    QTest::mouseClick(button("placeButton"), Qt::LeftButton); // OK
    // Pressing OK after an answer hides the dialog.
    QVERIFY(!m_session.dialog->isVisible());

    // New stops: they arrive with the next positions push.
    const TickData quote = m_session.symbols->tick("EURUSD");
    // Both levels sit 0.01 away from the bid and are rounded to five decimals, so they can match
    // the stored values exactly. For example, a bid of 1.08347 gives sl 1.07347 and tp 1.09347.
    const double sl = std::round((quote.bid - 0.01) * 1e5) / 1e5;
    const double tp = std::round((quote.bid + 0.01) * 1e5) / 1e5;
    // Mode 2 on the bought ticket is the route whose answer is "Position modified".
    open("EURUSD", 2, int(bought.ticket));
    spin("stopLossSpinBox")->setValue(sl);
    spin("takeprofitSpinBox")->setValue(tp);
    QCOMPARE(pressAndWait("placeButton"), QStringLiteral("Position modified"));
    // QTRY is needed because the store sees the new stops only with a later push.
    QTRY_COMPARE_WITH_TIMEOUT(positions->position(bought.ticket).sl, sl, 10000);
    QCOMPARE(positions->position(bought.ticket).tp, tp);
    QTest::mouseClick(button("placeButton"), Qt::LeftButton);

    // Removing them again: 0 clears a level.
    open("EURUSD", 2, int(bought.ticket));
    // Only the stop loss is cleared; the take profit is left set and is checked to be unchanged.
    spin("stopLossSpinBox")->setValue(0);
    QCOMPARE(pressAndWait("placeButton"), QStringLiteral("Position modified"));
    QTRY_COMPARE_WITH_TIMEOUT(positions->position(bought.ticket).sl, 0.0, 10000);
    QCOMPARE(positions->position(bought.ticket).tp, tp);
    QTest::mouseClick(button("placeButton"), Qt::LeftButton);

    open("EURUSD", 4, int(bought.ticket));
    // Opening on the ticket prefills the full 0.2 volume, so pressing the button closes the whole
    // position.
    QCOMPARE(spin("volumeSpinBox")->value(), 0.2);
    QCOMPARE(pressAndWait("placeButton"), QStringLiteral("Position closed"));
    QTRY_VERIFY_WITH_TIMEOUT(positions->openPositions().isEmpty(), 10000);
    QTest::mouseClick(button("placeButton"), Qt::LeftButton);
    // After the final OK, nothing may still be awaiting an answer.
    QVERIFY(!m_session.dialog->isRequestPending());
}

void TestOrderDialogLive::pendingOrderPlaceModifyDelete()
{
    startSession(70002, "Pass2");
    PositionDataStore *positions = m_session.positions.get();
    open("GBPUSD", 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(button("buyButton")->text().startsWith("Buy: "), 10000);
    // The bid is read once, and every price below is placed relative to it, far enough away that
    // small market moves do not matter.
    const double bid = m_session.symbols->tick("GBPUSD").bid;
    // A sell stop limit well below the market: its stop price goes with it.
    m_session.dialog->findChild<QComboBox *>("orederTypeComboBox")->setCurrentIndex(1);
    m_session.dialog->findChild<QComboBox *>("pendingOrderTypeBox")->setCurrentIndex(5);
    // For example, a bid of 1.27000 gives a stop-limit price of 1.25000 and a price of 1.25500.
    spin("stopLimitPriceSpinBox")->setValue(bid - 0.02);
    spin("priceSpinBox")->setValue(bid - 0.015);
    QCOMPARE(pressAndWait("placeButton"), QStringLiteral("Order placed"));
    QTRY_COMPARE_WITH_TIMEOUT(positions->pendingOrders().size(), 1, 10000);
    const PendingOrder placed = positions->pendingOrders().constFirst();
    QCOMPARE(placed.type, 7);
    QTest::mouseClick(button("placeButton"), Qt::LeftButton);

    open("GBPUSD", 1, int(placed.ticket));
    spin("stopLimitPriceSpinBox")->setValue(bid - 0.03);
    spin("priceSpinBox")->setValue(bid - 0.025);
    QCOMPARE(pressAndWait("placeButton"), QStringLiteral("Order modified"));
    // These prices are not rounded, so the stored stop price is compared with a tolerance of 1e-6.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(positions->order(placed.ticket).s_price - (bid - 0.03)) < 1e-6, 10000);
    QTest::mouseClick(button("placeButton"), Qt::LeftButton);

    // Mode 3 needs no fields set; the ticket alone decides which order is deleted.
    open("GBPUSD", 3, int(placed.ticket));
    QCOMPARE(pressAndWait("placeButton"), QStringLiteral("Order deleted"));
    QTRY_VERIFY_WITH_TIMEOUT(positions->pendingOrders().isEmpty(), 10000);
    QTest::mouseClick(button("placeButton"), Qt::LeftButton);
}

void TestOrderDialogLive::closeByHedge()
{
    startSession(70003, "Pass3");
    PositionDataStore *positions = m_session.positions.get();
    open("USDJPY", 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(button("sellButton")->text().startsWith("Sell: "), 10000);
    // A buy and then a sell of the same symbol at the default volume leave two opposite positions.
    QVERIFY(pressAndWait("buyButton").startsWith("Order executed (#"));
    QTest::mouseClick(button("placeButton"), Qt::LeftButton);
    // Reopened because the OK press just hid the dialog.
    open("USDJPY", 0, 0);
    QVERIFY(pressAndWait("sellButton").startsWith("Order executed (#"));
    QTest::mouseClick(button("placeButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(positions->openPositions().size(), 2, 10000);
    // The store's order is not asserted; whichever position comes second must be the only opposite
    // one listed.
    const Position first = positions->openPositions().at(0);
    const Position second = positions->openPositions().at(1);

    // Mode 10 on the first ticket fills cmbOppositePositions with the positions it can be closed
    // against.
    open("USDJPY", 10, int(first.ticket));
    auto *opposite = m_session.dialog->findChild<QComboBox *>("cmbOppositePositions");
    QCOMPARE(opposite->count(), 1);
    QCOMPARE(opposite->currentText(), QString::number(second.ticket));
    // The answer names the counter ticket, and afterwards both positions are gone.
    QCOMPARE(pressAndWait("placeButton"), QStringLiteral("Position closed by #%1").arg(second.ticket));
    QTRY_VERIFY_WITH_TIMEOUT(positions->openPositions().isEmpty(), 10000);
    QTest::mouseClick(button("placeButton"), Qt::LeftButton);
}

void TestOrderDialogLive::sellRefusedOnSellDisabledAccount()
{
    // Login 50003 is not among the accounts passed at start; the refusal text is what the server
    // returns for it.
    startSession(50003, "Master3");
    open("EURUSD", 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(button("sellButton")->text().startsWith("Sell: "), 10000);
    QCOMPARE(pressAndWait("sellButton"),
             QStringLiteral("Trade request refused - Sell orders disabled by group settings"));
    // After a refusal, the place button reads OK.
    QCOMPARE(button("placeButton")->text(), QStringLiteral("OK"));
    QVERIFY(m_session.positions->openPositions().isEmpty());
}

void TestOrderDialogLive::marketClosedSymbol()
{
    startSession(70004, "Pass4");
    open("JP225", 0, 0);
    // Prices still appear for JP225, so the buy button is enabled. The answer arrives through the
    // wait, meaning the request was sent.
    QTRY_VERIFY_WITH_TIMEOUT(button("buyButton")->text().startsWith("Buy: "), 10000);
    QSignalSpy marker(m_session.dialog.get(), &New_Order::tradeExecuted);
    QCOMPARE(pressAndWait("buyButton"), QStringLiteral("Market is closed for JP225."));
    // The closed market produces no tradeExecuted signal.
    QCOMPARE(marker.count(), 0);
}

// The class has Q_OBJECT inside this .cpp, which is why the matching .moc file is included after
// QTEST_MAIN.
QTEST_MAIN(TestOrderDialogLive)
#include "TestOrderDialogLive.moc"
