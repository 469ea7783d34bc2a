// The account statement read back with an XML reader, and the CSV export.
#include "history/HistoryCsv.h"
#include "history/HistoryFormat.h"
#include "history/StatementFigures.h"
#include "history/StatementReport.h"
#include "history/TradeHistoryReader.h"
#include "tests/StatementPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace StatementPage;

namespace {

// A fixed offset three hours east of UTC. Expected times are rendered in this zone, so the results
// do not depend on the machine's local zone.
const QTimeZone kZone(3 * 3600);

StatementInput sampleInput()
{
    StatementInput input;
    input.account = {50001, "Jane Trader", "demo", "Zelvant Demo Server 2", QString()};
    // The closed positions and deals are parsed as the server sends them, with volumes in units
    // (10000 is one lot). The type 2 deals carry the deposit and the withdrawal. The type 0 deal
    // carries only a swap of -0.8 and a commission of -2.25, which the Swap and Commission boxes
    // show.
    input.history = TradeHistoryReader::fromJson(QJsonDocument::fromJson(R"({
        "positions": [
          {"ticket": 101, "symbol": "EURUSD", "type": "buy", "time": 1700000000, "time_c": 1700003600, "digits": 5,
           "volume": 10000, "price_o": 1.085, "price_c": 1.0875, "profit": 250.4, "swap": -1.2, "commission": -3.5,
           "sl": 1.08, "tp": 0},
          {"ticket": 102, "symbol": "USDJPY", "type": "sell", "time": 1700007200, "time_c": 1700010800, "digits": 3,
           "volume": 5000, "price_o": 151.2, "price_c": 151.6, "profit": -131.9, "swap": 0, "commission": -1.75}],
        "deals": [{"ticket": 1, "type": 2, "profit": 10000, "comment": "Deposit"},
                  {"ticket": 2, "type": 2, "profit": -500, "comment": "Withdrawal"},
                  {"ticket": 3, "type": 0, "symbol": "EURUSD", "swap": -0.8, "commission": -2.25, "profit": 0}]})")
                                                     .object());
    // The open position and the pending order are set field by field, so their volumes are already
    // in lots.
    Position open;
    open.ticket = 201;
    open.symbol = "GBPUSD";
    open.type = "sell";
    open.time = 1700020000;
    open.volume = 0.5;
    open.price = 1.2512;
    open.current_price = 1.2498;
    open.swap = -0.3;
    open.profit = 70.0;
    open.digits = 5;
    input.openPositions = {open};
    PendingOrder order;
    order.ticket = 202;
    order.symbol = "XAUUSD";
    order.type = 2;
    order.volume = 0.1;
    order.price = 1950.5;
    order.digits = 2;
    order.time = 1700030000;
    input.pendingOrders = {order};
    // figureBoxes expects an equity of 9688.20 from these values, which is the balance 9618.5 plus
    // the open profit 70 and the swap -0.3.
    input.figures = AccountFigures::compute(9618.5, 0.0, 120.0, 70.0, -0.3);
    input.zone = kZone;
    input.dated = QDate(2024, 3, 5);
    return input;
}

} // namespace

class TestStatementReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void headAndElementOrder();
    void titleAndAccountRows();
    void closedPositionsAreThePositionsTable();
    void openPositionsAreTheTradeTable();
    void figureBoxes();
    void amounts_data();
    void amounts();
    void serverTextsAreEscaped();
    void textsXmlCannotHold_data();
    void textsXmlCannotHold();
    void noHistoryYetShowsZeros();
    void resultsOfTheTrades();
    void curveOfManyDeals();
    void savedAsUtf8();
    void unwritableFile_data();
    void unwritableFile();
    void csvFields_data();
    void csvFields();
    void csvRecords();
};

// Makes any number formatted through a default QLocale use a dot and no digit grouping, as the
// expected strings such as "1234567.89" assume.
void TestStatementReport::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestStatementReport::headAndElementOrder()
{
    // The output is compared as bytes, so the attribute order, the self-closing meta tag and the
    // absence of line breaks are part of the format.
    const QByteArray bytes = StatementReport::html(sampleInput());
    // No indentation, attributes in this order, empty elements in the short form.
    QVERIFY2(bytes.startsWith("<!DOCTYPE html><html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" "
                              "xml:lang=\"en\"><head><meta http-equiv=\"Content-Type\" "
                              "content=\"text/html; charset=utf-8\"/><title>"),
             bytes.left(300).constData());
    QVERIFY(!bytes.contains('\n'));
    QVERIFY(bytes.endsWith("</table></div></body></html>"));

    // StatementPage::read parses the bytes as XML, so any unbalanced tag or bad escape shows up in
    // page.error.
    const Page page = StatementPage::read(bytes);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    QCOMPARE(page.doctype, QStringLiteral("<!DOCTYPE html>"));
    QCOMPARE(page.root.name, QStringLiteral("html"));
    QCOMPARE(page.root.attributeNames(), (QStringList{"xmlns", "lang", "xml:lang"}));
    const Node head = page.root.child(0);
    QCOMPARE(head.name, QStringLiteral("head"));
    QCOMPARE(head.child(0).name, QStringLiteral("meta"));
    QCOMPARE(head.child(1).name, QStringLiteral("title"));
    QCOMPARE(head.child(2).name, QStringLiteral("style"));
    // A browser reads style text raw: nothing in it may need escaping.
    QVERIFY(bytes.contains("<style>" + head.child(2).text.toUtf8() + "</style>"));
    QVERIFY(head.child(2).text.startsWith("b { font-size: 12px; }"));

    const Node body = page.root.child(1);
    QCOMPARE(body.children.size(), 1);
    const Node div = body.child(0);
    QCOMPARE(div.attribute("align"), QStringLiteral("center"));
    QCOMPARE(div.attribute("style"), QStringLiteral("font: 10pt Tahoma;"));
    QCOMPARE(div.child(0).name, QStringLiteral("table"));
    QCOMPARE(div.child(0).attribute("style"), QStringLiteral("font-size: 12px;"));
}

void TestStatementReport::titleAndAccountRows()
{
    const QList<Node> rows = tableRows(StatementPage::read(StatementReport::html(sampleInput())));
    QVERIFY(rows.size() > 4);
    // In the title row, the image must be self-closed, and Node text joins the text around the br
    // element with no space between them.
    const Node titleCell = rows.at(0).child(0);
    QCOMPARE(titleCell.attribute("colspan"), QStringLiteral("14"));
    const Node flex = titleCell.child(0);
    QCOMPARE(flex.attribute("style"), QStringLiteral("display: flex; justify-content: space-between;"));
    QCOMPARE(flex.child(0).name, QStringLiteral("img"));
    QCOMPARE(flex.child(0).attribute("src"), QStringLiteral("Pentaro.png"));
    QVERIFY(flex.child(0).shortForm);
    QCOMPARE(flex.child(1).name, QStringLiteral("b"));
    QCOMPARE(flex.child(1).child(0).name, QStringLiteral("br"));
    QCOMPARE(flex.child(1).text, QStringLiteral("Account StatementDated: 05-03-2024"));

    // Rows 1 to 4 are the account lines. The number is followed by the group, and the broker line
    // does not change when the name, group or server do (see serverTextsAreEscaped).
    const QStringList expected{"Client Name: Jane Trader", "Account Number: 50001, demo",
                               "Broker Name: Corvane DERUVUR", "Server: Zelvant Demo Server 2"};
    for (int i = 0; i < expected.size(); ++i) {
        const Node &row = rows.at(1 + i);
        QCOMPARE(row.attribute("align"), QStringLiteral("left"));
        QCOMPARE(row.child(0).attribute("colspan"), QStringLiteral("14"));
        QCOMPARE(row.child(0).child(0).child(0).name, QStringLiteral("b"));
        QCOMPARE(row.text, expected.at(i));
    }
}

void TestStatementReport::closedPositionsAreThePositionsTable()
{
    const StatementInput input = sampleInput();
    const QList<Node> rows = tableRows(StatementPage::read(StatementReport::html(input)));
    // The section title spans 15 columns, while the title and account rows span 14.
    QCOMPARE(rows.at(5).child(0).name, QStringLiteral("th"));
    QCOMPARE(rows.at(5).child(0).attribute("colspan"), QStringLiteral("15"));
    QCOMPARE(rows.at(5).text, QStringLiteral("Closed Positions"));

    const Node header = rows.at(6);
    QCOMPARE(header.attribute("align"), QStringLiteral("center"));
    QCOMPARE(header.attribute("bgcolor"), QStringLiteral("#A9A9A9"));
    QCOMPARE(header.cellTexts(),
             (QStringList{"Symbol", "Ticket", "Time", "Type", "Volume", "S / L", "T / P", "Price (Open)",
                          "Price", "Swap", "Commission", "Profit", "Close Time"}));
    QCOMPARE(header.child(0).attribute("style"), QStringLiteral("height: 30px"));

    // One row per position, the cells as the table shows them, then the summary row.
    for (int i = 0; i < input.history.positions.size(); ++i) {
        const Node &row = rows.at(7 + i);
        QCOMPARE(row.attribute("align"), QStringLiteral("right"));
        QCOMPARE(row.attribute("bgcolor"), QStringLiteral("#FFFFFF"));
        QCOMPARE(row.cellTexts(), HistoryFormat::positionCells(input.history.positions.at(i), kZone));
    }
    QCOMPARE(rows.at(7).cellTexts().at(2), QStringLiteral("2023-11-15 01:13:20")); // the server's zone
    // The summary sums the history. Profit 118.50 is 250.4 - 131.9, Swap -1.20 is -1.2 + 0, and
    // Commission -5.25 is -3.5 - 1.75. Deposit and Withdraw come from the type 2 deals. All of it
    // is in the first cell, and the other 12 cells are empty.
    const QStringList summary = rows.at(9).cellTexts();
    QCOMPARE(summary.size(), 13);
    QCOMPARE(
        summary.at(0),
        QStringLiteral("Profit: 118.50, Credit: 0.00, Deposit: 10000.00, Withdraw: -500.00, Swap: -1.20, "
                       "Commission: -5.25"));
    QCOMPARE(summary.mid(1), QVector<QString>(12).toList());

    const Node spacer = rows.at(10).child(0);
    QCOMPARE(spacer.attribute("colspan"), QStringLiteral("15"));
    QCOMPARE(spacer.attribute("style"), QStringLiteral("height: 10px;"));
    // The spacer cell must be written with an explicit closing tag, not in the short form.
    QVERIFY(!spacer.shortForm);
}

void TestStatementReport::openPositionsAreTheTradeTable()
{
    const StatementInput input = sampleInput();
    const QList<Node> rows = tableRows(StatementPage::read(StatementReport::html(input)));
    QCOMPARE(rows.at(11).child(0).attribute("colspan"), QStringLiteral("14"));
    QCOMPARE(rows.at(11).text, QStringLiteral("Open Positions"));
    QCOMPARE(rows.at(12).cellTexts(),
             (QStringList{"Symbol", "Ticket", "Time", "Type", "Volume", "Open Price", "S / L", "T / P",
                          "Current Price", "Swap", "Profit", "Commission"}));
    QCOMPARE(rows.at(12).child(0).attribute("style"), QStringLiteral("height: 30px; width: 100px;"));
    // The position with exactly 12 cells.
    QCOMPARE(rows.at(13).cellTexts(), HistoryFormat::tradeRowCells(input.openPositions.at(0), kZone)
                                          << QString());
    // A zero S/L or T/P shows as an empty cell. The price has the symbol's 5 digits ("1.25120"),
    // while the volume and money amounts have 2.
    QCOMPARE(rows.at(13).cellTexts(), (QStringList{"GBPUSD", "201", "2023-11-15 06:46:40", "sell", "0.50",
                                                   "1.25120", "", "", "1.24980", "-0.30", "70.00", ""}));
    // The pending order in a section of its own, not among the positions.
    QCOMPARE(rows.at(14).text, QStringLiteral("Pending Orders"));
    QCOMPARE(rows.at(15).cellTexts(), (QStringList{"Symbol", "Ticket", "Time", "Type", "Volume", "Price",
                                                   "S / L", "T / P", "Stop Limit Price", "State"}));
    // Order type 2 is shown as "buy limit", and every pending order row has the state "Placed".
    QCOMPARE(rows.at(16).cellTexts(), (QStringList{"XAUUSD", "202", "2023-11-15 09:33:20", "buy limit",
                                                   "0.10", "1950.50", "", "", "", "Placed"}));
    QCOMPARE(rows.at(16).attribute("bgcolor"), QStringLiteral("#FFFFFF"));
    // Row 17 is a spacer whose only attribute is height, the first of the rows that figureBoxes
    // checks.
    QCOMPARE(rows.at(17).attributes, (QList<QPair<QString, QString>>{{"height", "30px"}}));
}

void TestStatementReport::figureBoxes()
{
    const QList<Node> rows = tableRows(StatementPage::read(StatementReport::html(sampleInput())));
    // After the open positions: spacer, group, spacer, group, spacer, group, spacer, spacer.
    const QList<Node> tail = rows.mid(17, 8);
    QCOMPARE(tail.size(), 8);
    for (int i : {0, 2, 4, 6, 7}) {
        QCOMPARE(tail.at(i).attribute("height"), QStringLiteral("30px"));
        QVERIFY(tail.at(i).shortForm);
    }
    for (int i : {1, 3, 5})
        QCOMPARE(tail.at(i).attribute("align"), QStringLiteral("left"));

    const QList<Box> boxes = boxesOf(tail);
    QStringList captions;
    for (const Box &box : boxes)
        captions << box.caption;
    QCOMPARE(captions, (QStringList{"Balance", "Deposit", "Withdraw", "Equity", "Profit", "Loss", "Swap",
                                    "Commission"}));
    const Node firstBox = tail.at(1).child(0);
    QCOMPARE(firstBox.attribute("colspan"), QStringLiteral("5"));
    QCOMPARE(firstBox.attribute("style"),
             QStringLiteral("padding: 10px; border-radius: 6px; border: 1px solid #7C7C7C;"));
    QCOMPARE(firstBox.child(0).attribute("style"), QStringLiteral("font-size: 10px; color: #7C7C7C;"));
    QCOMPARE(firstBox.child(1).attributes.size(), 0);

    // The figures come from the values: the balance and equity of the account,
    // the sums of the history.
    QCOMPARE(boxes.at(0).value, QStringLiteral("9618.50"));
    QCOMPARE(boxes.at(1).value, QStringLiteral("10000.00"));
    QCOMPARE(boxes.at(2).value, QStringLiteral("-500.00"));
    QCOMPARE(boxes.at(3).value, QStringLiteral("9688.20")); // 9618.5 + 70 - 0.3
    // Deal profit counts only trading deals. The deposit and withdrawal are type 2 deals, and the
    // one type 0 deal has a profit of 0, so both Profit and Loss are 0.00.
    QCOMPARE(boxes.at(4).value, QStringLiteral("0.00"));    // the deals booked no profit
    QCOMPARE(boxes.at(4).valueStyle, QStringLiteral("color: #0FA045;"));
    QCOMPARE(boxes.at(5).value, QStringLiteral("0.00"));
    QCOMPARE(boxes.at(5).valueStyle, QStringLiteral("color: #EE4343;"));
    QCOMPARE(boxes.at(6).value,
             QStringLiteral("-0.80")); // the deals'; the position's -1.2 is not added again
    QCOMPARE(boxes.at(6).valueStyle, QStringLiteral("color: #7C7C7C;"));
    QCOMPARE(boxes.at(7).value, QStringLiteral("-2.25")); // likewise, not the positions' -5.25
}

void TestStatementReport::amounts_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("profit");
    QTest::addColumn<QString>("balanceText");
    QTest::addColumn<QString>("profitText");
    QTest::addColumn<QString>("lossText");
    QTest::newRow("a million keeps its cents") << 1234567.89 << 10.0 << "1234567.89"
                                               << "10.00"
                                               << "0.00";
    QTest::newRow("round thousand") << 1000.0 << 0.0 << "1000.00"
                                    << "0.00"
                                    << "0.00";
    QTest::newRow("negative profit is a loss") << 50.0 << -250.456 << "50.00"
                                               << "0.00"
                                               << "-250.46";
    // Ten million and one cent must keep its cents, with no exponent form and no precision loss
    // from formatting.
    QTest::newRow("ten million and a cent") << 10000000.01 << 1e7 << "10000000.01"
                                            << "10000000.00"
                                            << "0.00";
}

void TestStatementReport::amounts()
{
    QFETCH(double, balance);
    QFETCH(double, profit);
    QFETCH(QString, balanceText);
    QFETCH(QString, profitText);
    QFETCH(QString, lossText);
    StatementInput input = sampleInput();
    input.figures.balance = balance;
    // The profit is stored in whole cents through HistoryFormat::cents. A positive profit fills
    // the Profit box and leaves Loss at 0.00. A negative one fills Loss instead, so -250.456
    // rounds to -250.46 and Profit shows 0.00.
    input.history.totals.dealProfit = HistoryFormat::cents(profit);
    const QList<Box> boxes = boxesOf(tableRows(StatementPage::read(StatementReport::html(input))));
    QCOMPARE(boxValue(boxes, "Balance"), balanceText);
    QCOMPARE(boxValue(boxes, "Profit"), profitText);
    QCOMPARE(boxValue(boxes, "Loss"), lossText);
}

void TestStatementReport::serverTextsAreEscaped()
{
    StatementInput input = sampleInput();
    // Every text the server controls is replaced with markup or ampersands. The raw bytes must not
    // contain the markup, and the parsed page must give the original text back.
    input.account.name = "<script>alert('x')</script>";
    input.account.group = "R&D \"live\"";
    input.account.server = "Bad <b>Server</b> & Co";
    input.history.positions[0].symbol = "<img src=x onerror=alert(1)>";
    input.openPositions[0].symbol = "A&B";
    input.pendingOrders[0].symbol = "</td></tr></table>";
    const QByteArray bytes = StatementReport::html(input);
    QVERIFY(!bytes.contains("<script>"));
    QVERIFY(!bytes.contains("<img src=x"));
    QVERIFY(!bytes.contains("<b>Server</b>"));
    QVERIFY(bytes.contains("&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;"));
    QVERIFY(bytes.contains("&lt;script&gt;"));
    QVERIFY(bytes.contains("R&amp;D"));
    QVERIFY(bytes.contains("A&amp;B"));

    // Read back, every text is what the server sent.
    const Page page = StatementPage::read(bytes);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    const QList<Node> rows = tableRows(page);
    QCOMPARE(rows.at(1).text, QStringLiteral("Client Name: <script>alert('x')</script>"));
    QCOMPARE(rows.at(2).text, QStringLiteral("Account Number: 50001, R&D \"live\""));
    QCOMPARE(rows.at(3).text, QStringLiteral("Broker Name: Corvane DERUVUR"));
    QCOMPARE(rows.at(4).text, QStringLiteral("Server: Bad <b>Server</b> & Co"));
    QCOMPARE(rows.at(7).cellTexts().at(0), QStringLiteral("<img src=x onerror=alert(1)>"));
    QCOMPARE(rows.at(13).cellTexts().at(0), QStringLiteral("A&B"));
    QCOMPARE(rows.at(16).cellTexts().at(0), QStringLiteral("</td></tr></table>"));
    // The pending order row still has its 10 cells, so the closing tags in the symbol did not end
    // the cell or the table.
    QCOMPARE(rows.at(16).children.size(), 10);
}

void TestStatementReport::textsXmlCannotHold_data()
{
    QTest::addColumn<QString>("server");   // what the server sent
    QTest::addColumn<QString>("readBack"); // what the page holds
    const QString replacement(QChar(QChar::ReplacementCharacter));
    // Lone or reversed surrogates cannot be written as UTF-8, so each one becomes U+FFFD. A real
    // pair is kept whole.
    QTest::newRow("lone high surrogate") << QString("A") + QChar(0xD800) + "B"
                                         << "A" + replacement + "B";
    QTest::newRow("lone low surrogate at the end") << QString("A") + QChar(0xDC00) << "A" + replacement;
    QTest::newRow("pair the wrong way round")
        << QString("A") + QChar(0xDC00) + QChar(0xD800) << "A" + replacement + replacement;
    QTest::newRow("a real pair stays")
        << QString::fromUtf8("A\xF0\x9F\x98\x80") << QString::fromUtf8("A\xF0\x9F\x98\x80");
    // XML 1.0 forbids control characters other than tab, line feed and carriage return, and the
    // non-characters U+FFFE and U+FFFF. These are dropped, not replaced.
    QTest::newRow("NUL and other controls go") << QString("A") + QChar(0) + "\x01\x1F" + "B"
                                               << "AB";
    QTest::newRow("tab and line ends stay") << "A\tB\nC"
                                            << "A\tB\nC";
    QTest::newRow("non-characters go") << QString("A") + QChar(0xFFFE) + QChar(0xFFFF) << "A";
    // Markup, quotes, right-to-left letters and an entity-like "&amp;" must come back as literal
    // text, which means the ampersand was escaped again.
    QTest::newRow("markup, quotes, right to left")
        << QString::fromUtf8("<b a=\"1\">'x'</b> \xD8\xB1\xD9\x8A\xD8\xA7\xD9\x84 &amp;")
        << QString::fromUtf8("<b a=\"1\">'x'</b> \xD8\xB1\xD9\x8A\xD8\xA7\xD9\x84 &amp;");
}

void TestStatementReport::textsXmlCannotHold()
{
    QFETCH(QString, server);
    QFETCH(QString, readBack);
    StatementInput input = sampleInput();
    input.account.name = server;
    input.account.group = server;
    input.history.positions[0].symbol = server;
    input.openPositions[0].symbol = server;
    input.pendingOrders[0].symbol = server;
    const QByteArray bytes = StatementReport::html(input);
    const Page page = StatementPage::read(bytes);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    // Nothing from the server became markup: the page has the sample's shape.
    const QList<Node> rows = tableRows(page);
    const QList<Node> sampleRows = tableRows(StatementPage::read(StatementReport::html(sampleInput())));
    // The page must have the same number of rows, and the same number of cells in each row, as the
    // unchanged sample, so no server text opened or closed an element.
    QCOMPARE(rows.size(), sampleRows.size());
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(rows.at(r).children.size(), sampleRows.at(r).children.size());
    QCOMPARE(rows.at(1).text, "Client Name: " + readBack);
    QCOMPARE(rows.at(7).cellTexts().at(0), readBack);
    QCOMPARE(rows.at(13).cellTexts().at(0), readBack);
    QCOMPARE(rows.at(16).cellTexts().at(0), readBack);

    // Written to a file, it reads back the same.
    QTemporaryDir dir;
    const QString name = dir.filePath("statement.html");
    QString error;
    // save must write exactly the bytes that html() returns, including after the invalid
    // characters were cleaned.
    QVERIFY2(StatementReport::save(name, input, &error), qPrintable(error));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestStatementReport::noHistoryYetShowsZeros()
{
    // An empty input: no account, no history, no positions or orders, and default figures.
    StatementInput input;
    input.dated = QDate(2024, 1, 2);
    const Page page = StatementPage::read(StatementReport::html(input));
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    const QList<Node> rows = tableRows(page);
    // Title, three information rows, closed positions title and header, spacer,
    // open positions and pending orders titles and headers, then the boxes: no
    // rows of any table.
    QCOMPARE(rows.at(7).child(0).attribute("style"), QStringLiteral("height: 10px;"));
    QCOMPARE(rows.at(8).text, QStringLiteral("Open Positions"));
    QCOMPARE(rows.at(10).text, QStringLiteral("Pending Orders"));
    QCOMPARE(rows.at(12).attribute("height"), QStringLiteral("30px"));
    // Then the results: their title, six lines, the symbols' title and header; no curve.
    QCOMPARE(rows.size(), 12 + 8 + 9);
    for (const Box &box : boxesOf(rows))
        QCOMPARE(box.value, QStringLiteral("0.00"));
    QCOMPARE(boxesOf(rows).size(), 8);
    QCOMPARE(rows.at(1).text, QStringLiteral("Client Name: "));
    // An empty account still shows its number as 0, and an empty group after the comma.
    QCOMPARE(rows.at(2).text, QStringLiteral("Account Number: 0, "));
}

void TestStatementReport::savedAsUtf8()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    StatementInput input = sampleInput();
    input.account.name = QString::fromUtf8("Çağrı Müller");
    // proposedFileName builds "ReportHistory-<login>.html" from the login.
    const QString path = dir.filePath(StatementReport::proposedFileName(50001));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("ReportHistory-50001.html"));
    // An older, longer report under the same name is replaced, not partly overwritten.
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is far longer than the report, so a save that did not truncate would leave
        // trailing 'x' bytes, and the comparison with html() would fail.
        old.write(QByteArray(500000, 'x'));
    }
    QString error;
    QVERIFY(StatementReport::save(path, input, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, StatementReport::html(input));
    QVERIFY(bytes.contains(QString::fromUtf8("Client Name: Çağrı Müller").toUtf8()));
    QVERIFY(bytes.contains("M\xc3\xbc"
                           "ller"));
}

void TestStatementReport::unwritableFile_data()
{
    QTest::addColumn<QString>("relativePath");
    // One path runs through folders that do not exist, which save does not create. The other names
    // an existing folder. Both savers must return false and fill the error text.
    QTest::newRow("missing folder") << "no/such/folder/report.html";
    QTest::newRow("a folder of that name") << "taken";
}

void TestStatementReport::unwritableFile()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    // Each row gets a fresh temporary folder, so "taken" is created anew every time.
    QVERIFY(QDir(dir.path()).mkdir("taken"));
    QString error;
    QVERIFY(!StatementReport::save(dir.filePath(relativePath), sampleInput(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!HistoryCsv::save(dir.filePath(relativePath), "a,b\r\n", &error));
    QVERIFY(!error.isEmpty());
}

void TestStatementReport::csvFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // A field containing a comma, a quote, a line feed or a carriage return is wrapped in quotes,
    // with each quote inside doubled. Blanks are kept, and non-ASCII text passes through
    // unchanged.
    QTest::newRow("plain") << "EURUSD"
                           << "EURUSD";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "one\ntwo"
                               << "\"one\ntwo\"";
    QTest::newRow("carriage return") << "one\rtwo"
                                     << "\"one\rtwo\"";
    QTest::newRow("blanks stay") << " TP "
                                 << " TP ";
    // A sign followed by a plain decimal number stays as it is. Other text that starts with =, @,
    // +, -, a tab or a carriage return gets a leading apostrophe, so "-1e9", "-inf", "+1+2" and a
    // lone "-" are all prefixed.
    QTest::newRow("negative number") << "-12.50"
                                     << "-12.50";
    QTest::newRow("positive sign number") << "+3"
                                          << "+3";
    // The apostrophe comes first and the quoting second, so the formula is prefixed, its quotes
    // are doubled, and the whole field is wrapped in quotes.
    QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                             << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("at sign") << "@SUM(A1)"
                             << "'@SUM(A1)";
    QTest::newRow("minus text") << "-cmd"
                                << "'-cmd";
    QTest::newRow("minus infinity") << "-inf"
                                    << "'-inf";
    QTest::newRow("plus infinity, capitals") << "+INF"
                                             << "'+INF";
    QTest::newRow("minus nan") << "-nan"
                               << "'-nan";
    QTest::newRow("exponent") << "-1e9"
                              << "'-1e9";
    QTest::newRow("sum after a sign") << "+1+2"
                                      << "'+1+2";
    QTest::newRow("sign alone") << "-"
                                << "'-";
    QTest::newRow("tab first") << "\tx"
                               << "'\tx";
    QTest::newRow("carriage return first") << "\r=1"
                                           << "\"'\r=1\"";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Müller") << QString::fromUtf8("Müller");
}

void TestStatementReport::csvFields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(HistoryCsv::field(text), field);
}

void TestStatementReport::csvRecords()
{
    // Each record, including the last, ends with CRLF. An empty field stays empty, and the comment
    // containing a comma is quoted. The output starts with the same three bytes in both checks
    // below.
    const QByteArray csv = HistoryCsv::encode({"symbol", "profit", "comment"},
                                              {{"EURUSD", "-1.50", "closed, by TP"}, {"GBPUSD", "2.00", ""}});
    QCOMPARE(csv,
             QByteArray(
                 "\xEF\xBB\xBFsymbol,profit,comment\r\nEURUSD,-1.50,\"closed, by TP\"\r\nGBPUSD,2.00,\r\n"));
    // A header alone, with no records, still ends with CRLF. The non-ASCII name is written as
    // UTF-8.
    QCOMPARE(HistoryCsv::encode({QString::fromUtf8("ş")}, {}), QByteArray("\xEF\xBB\xBF\xc5\x9f\r\n"));
    QCOMPARE(HistoryCsv::proposedFileName(7), QStringLiteral("ReportHistory-7.csv"));
}

void TestStatementReport::resultsOfTheTrades()
{
    StatementInput input = sampleInput();
    // The statistics come from the positions, net of swap and commission. The curve comes from the
    // deals in time order, starting with the type 2 deposit of 1000.
    input.history = TradeHistoryReader::fromJson(QJsonDocument::fromJson(R"({
        "positions": [
          {"ticket": 1, "symbol": "EURUSD", "volume": 10000, "profit": 100, "swap": -1, "commission": -2},
          {"ticket": 2, "symbol": "GBPUSD", "volume": 5000, "profit": -50},
          {"ticket": 3, "symbol": "EURUSD", "volume": 2000, "profit": 20}],
        "deals": [{"type": 2, "profit": 1000, "time": 100},
                  {"type": 1, "profit": 100, "swap": -1, "commission": -2, "time": 200},
                  {"type": 1, "profit": -50, "time": 300},
                  {"type": 0, "profit": 20, "time": 400}]})")
                                                     .object());
    const StatementFigures f = StatementFigures::compute(input.history);
    // Gross profit is (100 - 1 - 2) + 20 = 117.00, and gross loss is -50.00, so the profit factor
    // is 117 / 50 = 2.34. The largest win is 97, and the average win is (97 + 20) / 2 = 58.50.
    QCOMPARE(f.grossProfit, Cents(11700));
    QCOMPARE(f.grossLoss, Cents(-5000));
    QCOMPARE(f.profitFactorText(), QStringLiteral("2.34"));
    QCOMPARE(f.trades, 3);
    QCOMPARE(f.shareText(f.wins), QStringLiteral("2 (66.67 %)"));
    QCOMPARE(f.shareText(f.losses), QStringLiteral("1 (33.33 %)"));
    QCOMPARE(f.largestWin, Cents(9700));
    QCOMPARE(f.largestLoss, Cents(-5000));
    QCOMPARE(f.averageWin(), Cents(5850));
    QCOMPARE(f.averageLoss(), Cents(-5000));
    // 1000, 1097, 1047, 1067: the fall from 1097 to 1047.
    QCOMPARE(f.maxDrawdown, Cents(5000));
    // A drawdown of 50 measured from the peak of 1097 is 50 / 1097 = 4.558 %, shown as 4.56.
    QCOMPARE(QString::number(f.maxDrawdownPercent, 'f', 2), QStringLiteral("4.56"));

    // In the page: the lines, the symbols and the curve, after the boxes.
    const QList<Node> rows = tableRows(StatementPage::read(StatementReport::html(input)));
    int results = 0;
    // Finds the "Results" title by its text, so the offsets below do not depend on how many rows
    // come before it.
    while (results < rows.size() && rows.at(results).text != QLatin1String("Results"))
        ++results;
    QVERIFY(results < rows.size());
    QCOMPARE(rows.at(results + 1).cellTexts(),
             (QStringList{"Gross Profit", "117.00", "Gross Loss", "-50.00"}));
    QCOMPARE(rows.at(results + 6).cellTexts(), (QStringList{"Maximal Drawdown", "50.00 (4.56 %)", "", ""}));
    QCOMPARE(rows.at(results + 7).text, QStringLiteral("By Symbol"));
    // The volume per symbol is the sum in lots: 10000 + 2000 units make 1.20 for EURUSD, and 5000
    // units make 0.50 for GBPUSD.
    QCOMPARE(rows.at(results + 9).cellTexts(), (QStringList{"EURUSD", "2", "1.20", "117.00"}));
    QCOMPARE(rows.at(results + 10).cellTexts(), (QStringList{"GBPUSD", "1", "0.50", "-50.00"}));
    QCOMPARE(rows.at(results + 11).text, QStringLiteral("Balance and Equity"));
    const Node svg = rows.at(results + 12).child(0).child(0);
    QCOMPARE(svg.name, QStringLiteral("svg"));
    QCOMPARE(svg.all("polyline").size(), 2);
    // Four balances, each held until the next deal: a level, then a rise or fall at the deal.
    const QStringList points = svg.all("polyline").at(0).attribute("points").split(' ');
    // Four balances make 7 points: the first point, then for each later deal a point level with
    // the one before, followed by a point at the new value.
    QCOMPARE(points.size(), 7);
    // The amounts at the top and the bottom of the drawing: the highest balance or equity, the lowest.
    QStringList labels;
    for (const Node &label : svg.all("text"))
        labels << label.text;
    // The top label 1136.70 is the equity: the last balance of 1067 plus the open position's 70
    // and its swap of -0.3. The bottom label is the deposit of 1000.
    QCOMPARE(labels, (QStringList{"1136.70", "1000.00"}));
    // Points 1, 3 and 5 share their y with the point before them (a level) and their x with the
    // point after them (a vertical step).
    for (int i : {1, 3, 5}) {
        QCOMPARE(points.at(i).section(',', 1), points.at(i - 1).section(',', 1));
        QCOMPARE(points.at(i).section(',', 0, 0), points.at(i + 1).section(',', 0, 0));
    }
}

void TestStatementReport::curveOfManyDeals()
{
    StatementInput input = sampleInput();
    QJsonArray deals;
    // 50000 alternating type 0 and 1 deals, one a minute, whose profits cycle from -3.01 to 2.99.
    for (int i = 0; i < 50000; ++i)
        deals.append(QJsonObject{{"type", i % 2}, {"profit", (i % 7) - 3.01}, {"time", 1700000000 + i * 60}});
    input.history = TradeHistoryReader::fromJson(QJsonObject{{"deals", deals}});
    const Page page = StatementPage::read(StatementReport::html(input));
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    const QList<Node> rows = tableRows(page);
    const Node svg = rows.last().child(0).child(0);
    QCOMPARE(svg.name, QStringLiteral("svg"));
    const QStringList points = svg.all("polyline").at(0).attribute("points").split(' ');
    // At most two points per pixel column, all inside the drawing.
    QVERIFY2(points.size() <= 2 * 900, qPrintable(QString::number(points.size())));
    QVERIFY(points.size() > 100);
    for (const QString &point : points) {
        const double x = point.section(',', 0, 0).toDouble();
        const double y = point.section(',', 1, 1).toDouble();
        QVERIFY(x >= 0 && x < 900 && y >= 0 && y < 220);
    }
}

QTEST_MAIN(TestStatementReport)
#include "TestStatementReport.moc"
