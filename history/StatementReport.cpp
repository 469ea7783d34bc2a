/*
 * Writes the account statement as one XHTML page into a byte array with a QXmlStreamWriter. The
 * page holds the account details and tables of closed positions, open positions and pending
 * orders. Boxes of money figures, the results from StatementFigures, a per-symbol table and an
 * inline SVG balance curve follow. The Page helper passes every attribute and text through
 * xmlSafe, so characters XML cannot hold never reach the writer. html returns an empty array when
 * the writer reports an error, and save treats that as a failure before writing anything.
 */
#include "history/StatementReport.h"

#include "base/ProgramInfo.h"
#include "history/HistoryFormat.h"
#include "history/StatementFigures.h"

#include <QGuiApplication>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Shared by every box() cell, so all figure boxes carry the same border and caption look.
const QString kBoxStyle = QStringLiteral("padding: 10px; border-radius: 6px; border: 1px solid #7C7C7C;");
const QString kCaptionStyle = QStringLiteral("font-size: 10px; color: #7C7C7C;");

// Layout of the page beyond the fixed attributes of its elements: a sober
// printed statement with ruled rows and figures aligned to the right. A
// browser reads style text raw, so it holds nothing the writer would escape
// (no double quotes, no "<", ">" or "&").
const QString kPageStyle = QStringLiteral(
    "b { font-size: 12px; }"
    "body { margin: 16px; color: #1E1E1E; background: #FFFFFF; }"
    "table { font-family: Tahoma, Verdana, 'DejaVu Sans', Arial, sans-serif; border-collapse: separate;"
    " border-spacing: 0; min-width: 960px; }"
    // Thirteen columns of times and prices fit a window 1280 pixels wide.
    "td, th { padding: 5px 6px; }"
    "td { white-space: nowrap; font-variant-numeric: tabular-nums; }"
    "th { text-align: left; padding-top: 14px; border-bottom: 2px solid #7C7C7C; }"
    "th b { font-size: 14px; }"
    "div[style*='flex'] { align-items: flex-end; border-bottom: 3px solid #1E1E1E; padding-bottom: 8px; }"
    "div[style*='flex'] b { font-size: 20px; text-align: right; }"
    "tr[align='left'] b { font-weight: normal; }"
    "tr[bgcolor='#A9A9A9'] td { text-align: center; }"
    "tr[bgcolor='#A9A9A9'] td:first-child { min-width: 90px; }"
    "tr[bgcolor='#FFFFFF'] td { border-bottom: 1px solid #E4E4E4; }"
    "tr[bgcolor='#FFFFFF']:nth-child(even) td { background: #F7F7F7; }"
    // The summary line runs on over the empty cells beside it, instead of widening the symbol column.
    "tr[bgcolor='#FFFFFF'] td:first-child { max-width: 0; overflow: visible; text-align: left; }"
    "tr:has(+ tr td[colspan='15']) td { font-weight: bold; background: #FFFFFF; border-top: 2px solid "
    "#7C7C7C; }"
    "td[colspan='5'] { vertical-align: top; }"
    "td[colspan='5'] div + div { font-size: 18px; font-weight: bold; padding-top: 4px; }"
    "img[src='Pentaro.png'] { max-height: 48px; }"
    "@media print { body { margin: 0; } }");

// Every text goes through StatementReport::xmlSafe: escaping alone cannot carry
// what XML has no character for, and one such character would spoil the page.
class Page
{
public:
    // The writer writes into the caller's array, which html returns afterwards, so out must
    // outlive the Page.
    explicit Page(QByteArray *out) : w(out) {}

    // Set when writing fails; html checks it once at the end rather than after each element.
    bool hasError() const { return w.hasError(); }
    void start(const char *element) { w.writeStartElement(QLatin1String(element)); }
    void end() { w.writeEndElement(); }
    void attribute(const char *name, const QString &value)
    {
        w.writeAttribute(QLatin1String(name), StatementReport::xmlSafe(value));
    }
    // The element stays open for attributes until the next element, text or end, which is why
    // attribute calls follow empty().
    void empty(const char *element) { w.writeEmptyElement(QLatin1String(element)); }
    // An element with text content (escaped), never in the short form.
    void text(const char *element, const QString &text)
    {
        w.writeTextElement(QLatin1String(element), StatementReport::xmlSafe(text));
    }
    void characters(const QString &text) { w.writeCharacters(StatementReport::xmlSafe(text)); }
    // writeDTD puts its text out as given, so the HTML doctype is written unchanged.
    void doctype() { w.writeDTD(QStringLiteral("<!DOCTYPE html>")); }

    // tr align="right" bgcolor="#FFFFFF" with one td per text, and empty ones up to cells.
    // span > 1: each cell spans that many columns of the tables above.
    void row(const QStringList &texts, int cells, int span = 1)
    {
        start("tr");
        attribute("align", QStringLiteral("right"));
        attribute("bgcolor", QStringLiteral("#FFFFFF"));
        for (int k = 0; k < cells; ++k) {
            start("td");
            if (span > 1)
                attribute("colspan", QString::number(span));
            // texts.value(k) gives an empty string past the list's end, so a short list is padded
            // with empty cells. The positions summary's single text fills the first of
            // positionColumns cells.
            characters(texts.value(k));
            end();
        }
        end();
    }

    void headerRow(const QStringList &captions, const QString &cellStyle)
    {
        start("tr");
        attribute("align", QStringLiteral("center"));
        attribute("bgcolor", QStringLiteral("#A9A9A9"));
        for (const QString &caption : captions) {
            start("td");
            attribute("style", cellStyle);
            // kPageStyle's tr[bgcolor='#A9A9A9'] rules centre these cells and give the first one a
            // minimum width.
            text("b", caption);
            end();
        }
        end();
    }

    // The title is a bold th spanning colspan columns, which the caller passes as text;
    // kPageStyle's th b rule enlarges it.
    void sectionTitle(const QString &colspan, const QString &title)
    {
        start("tr");
        start("th");
        attribute("colspan", colspan);
        attribute("style", QStringLiteral("height: 25px"));
        start("div");
        text("b", title);
        end();
        end();
        end();
    }

    void spacerRow()
    {
        // An empty tr with a height: vertical space between the rows of figure boxes.
        empty("tr");
        attribute("height", QStringLiteral("30px"));
    }

    // A bordered cell five columns wide, with a grey caption above the amount. kPageStyle makes
    // the second div bold and 18 pixels high, and valueStyle tints it when given.
    void box(const QString &caption, Cents value, const QString &valueStyle = QString())
    {
        start("td");
        attribute("colspan", QStringLiteral("5"));
        attribute("style", kBoxStyle);
        start("div");
        attribute("style", kCaptionStyle);
        characters(caption);
        end();
        start("div");
        if (!valueStyle.isEmpty())
            attribute("style", valueStyle);
        characters(HistoryFormat::amount(value));
        end();
        end();
    }

private:
    QXmlStreamWriter w;
};

} // namespace

QByteArray StatementReport::html(const StatementInput &input)
{
    QByteArray out;
    Page page(&out);
    // The deal totals feed the deposit, withdrawal, profit, swap and commission boxes further
    // down.
    const HistoryTotals &totals = input.history.totals;

    page.doctype();
    page.start("html");
    page.attribute("xmlns", QStringLiteral("http://www.w3.org/1999/xhtml"));
    // The page is written in the interface's language.
    //: The language code of the account statement page (en, tr, ar).
    const QString language = tr("en", "language code");
    // The translation chooses the language code through tr with its context comment. lang and
    // xml:lang both carry it, for HTML and for XML readers.
    page.attribute("lang", language);
    page.attribute("xml:lang", language);
    // A right-to-left interface marks the page rtl so the browser mirrors the tables.
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft)
        page.attribute("dir", QStringLiteral("rtl"));

    page.start("head");
    // Declares UTF-8, the encoding the writer uses by default.
    page.empty("meta");
    page.attribute("http-equiv", QStringLiteral("Content-Type"));
    page.attribute("content", QStringLiteral("text/html; charset=utf-8"));
    page.text("title", tr("Account Statement"));
    // Goes through xmlSafe and escaping like any text. kPageStyle holds nothing escaping would
    // change, so the browser reads it as written.
    page.text("style", kPageStyle);
    page.end();

    page.start("body");
    page.start("div");
    page.attribute("align", QStringLiteral("center"));
    page.attribute("style", QStringLiteral("font: 10pt Tahoma;"));
    page.start("table");
    page.attribute("style", QStringLiteral("font-size: 12px;"));

    // Title row.
    page.start("tr");
    page.start("td");
    page.attribute("colspan", QStringLiteral("14"));
    page.start("div");
    // Flex with space-between puts the image at one end of the title cell and the bold title at
    // the other.
    page.attribute("style", QStringLiteral("display: flex; justify-content: space-between;"));
    page.empty("img");
    page.attribute("src", QStringLiteral("Pentaro.png"));
    // An empty alt marks the image as decoration for readers that do not show it.
    page.attribute("alt", QString());
    page.start("b");
    page.characters(tr("Account Statement"));
    // The line break puts the title above and the date (dd-MM-yyyy) below it.
    page.empty("br");
    page.characters(tr("Dated: %1").arg(input.dated.toString(QStringLiteral("dd-MM-yyyy"))));
    page.end();
    page.end();
    page.end();
    page.end();

    // Who and where.
    QStringList information{tr("Client Name: %1").arg(input.account.name),
                            tr("Account Number: %1, %2").arg(input.account.login).arg(input.account.group),
                            tr("Broker Name: %1").arg(ProgramInfo::brokerDisplayName()),
                            tr("Server: %1").arg(input.account.server)};
    // The currency and period lines are written only when known, so no bare caption appears.
    if (!input.account.currency.isEmpty())
        information.append(tr("Currency: %1").arg(input.account.currency));
    if (!input.period.isEmpty())
        information.append(tr("Period: %1").arg(input.period));
    // Each line gets its own left-aligned row; kPageStyle's tr[align='left'] b rule takes the bold
    // away.
    for (const QString &line : information) {
        page.start("tr");
        page.attribute("align", QStringLiteral("left"));
        page.start("td");
        page.attribute("colspan", QStringLiteral("14"));
        page.start("div");
        page.text("b", line);
        page.end();
        page.end();
        page.end();
    }

    // Closed positions, as the history's positions table shows them.
    page.sectionTitle(QStringLiteral("15"), tr("Closed Positions"));
    page.headerRow({tr("Symbol"), tr("Ticket"), tr("Time"), tr("Type"), tr("Volume"), tr("S / L"),
                    tr("T / P"), tr("Price (Open)"), tr("Price"), tr("Swap"), tr("Commission"), tr("Profit"),
                    tr("Close Time")},
                   QStringLiteral("height: 30px"));
    // One row per closed position, its times shown in the server's zone; positionColumns sets the
    // number of cells.
    for (const HistoryPosition &position : input.history.positions)
        page.row(HistoryFormat::positionCells(position, input.zone), HistoryFormat::positionColumns);
    // The summary row is written only when the history's received flag is set.
    if (input.history.received)
        page.row({HistoryFormat::positionsSummary(totals)}, HistoryFormat::positionColumns);

    page.start("tr");
    page.start("td");
    page.attribute("colspan", QStringLiteral("15"));
    page.attribute("style", QStringLiteral("height: 10px;"));
    // Writing empty text closes the start tag, so the cell ends with a closing tag rather than in
    // the short form.
    page.characters(QString());
    page.end();
    page.end();

    // Open positions, as the trade table shows them.
    page.sectionTitle(QStringLiteral("14"), tr("Open Positions"));
    page.headerRow({tr("Symbol"), tr("Ticket"), tr("Time"), tr("Type"), tr("Volume"), tr("Open Price"),
                    tr("S / L"), tr("T / P"), tr("Current Price"), tr("Swap"), tr("Profit"),
                    tr("Commission")},
                   QStringLiteral("height: 30px; width: 100px;"));
    // One cell per caption of the open positions' header.
    constexpr int openCells = 12;
    for (const Position &position : input.openPositions)
        page.row(HistoryFormat::tradeRowCells(position, input.zone), openCells);

    // Pending orders are no positions: a section of their own.
    page.sectionTitle(QStringLiteral("14"), tr("Pending Orders"));
    const QStringList orderCaptions{tr("Symbol"),           tr("Ticket"), tr("Time"),  tr("Type"),
                                    tr("Volume"),           tr("Price"),  tr("S / L"), tr("T / P"),
                                    tr("Stop Limit Price"), tr("State")};
    page.headerRow(orderCaptions, QStringLiteral("height: 30px; width: 100px;"));
    for (const PendingOrder &order : input.pendingOrders)
        page.row(HistoryFormat::tradeRowCells(order, input.zone), orderCaptions.size());

    // The figures.
    // The deals' figures, as the history's deals summary shows them: what was booked, once.
    const Cents profit = totals.dealProfit;
    page.spacerRow();
    page.start("tr");
    page.attribute("align", QStringLiteral("left"));
    // Balance and equity come from the live account figures, converted to exact cents; deposit and
    // withdrawal come from the history's totals.
    page.box(tr("Balance"), HistoryFormat::cents(input.figures.balance));
    page.box(tr("Deposit"), totals.deposit);
    page.box(tr("Withdraw"), totals.withdraw);
    page.end();
    page.spacerRow();
    page.start("tr");
    page.attribute("align", QStringLiteral("left"));
    page.box(tr("Equity"), HistoryFormat::cents(input.figures.equity));
    page.box(tr("Profit"), profit >= 0 ? profit : 0, QStringLiteral("color: #0FA045;"));
    page.box(tr("Loss"), profit < 0 ? profit : 0, QStringLiteral("color: #EE4343;"));
    page.end();
    page.spacerRow();
    page.start("tr");
    page.attribute("align", QStringLiteral("left"));
    page.box(tr("Swap"), totals.dealSwap, QStringLiteral("color: #7C7C7C;"));
    page.box(tr("Commission"), totals.dealCommission, QStringLiteral("color: #7C7C7C;"));
    page.end();
    page.spacerRow();
    page.spacerRow();

    // The trades in figures, by symbol, and the balance over the period.
    const StatementFigures figures = StatementFigures::compute(input.history);
    const auto money = [](Cents value) { return HistoryFormat::amount(value); };
    page.sectionTitle(QStringLiteral("14"), tr("Results"));
    // Each row pairs two captions with their values; the drawdown row leaves its second pair
    // empty.
    const QList<QStringList> figureRows{
        {tr("Gross Profit"), money(figures.grossProfit), tr("Gross Loss"), money(figures.grossLoss)},
        {tr("Profit Factor"), figures.profitFactorText(), tr("Total Trades"),
         QString::number(figures.trades)},
        {tr("Winning Trades"), figures.shareText(figures.wins), tr("Losing Trades"),
         figures.shareText(figures.losses)},
        {tr("Largest Win"), money(figures.largestWin), tr("Largest Loss"), money(figures.largestLoss)},
        {tr("Average Win"), money(figures.averageWin()), tr("Average Loss"), money(figures.averageLoss())},
        {tr("Maximal Drawdown"),
         QStringLiteral("%1 (%2 %)")
             .arg(money(figures.maxDrawdown), QString::number(figures.maxDrawdownPercent, 'f', 2)),
         QString(), QString()}};
    // Two columns a cell, so a long caption or figure does not widen the positions' columns.
    for (const QStringList &cells : figureRows)
        page.row(cells, cells.size(), 2);

    page.sectionTitle(QStringLiteral("14"), tr("By Symbol"));
    page.headerRow({tr("Symbol"), tr("Trades"), tr("Volume"), tr("Profit")}, QStringLiteral("height: 30px"));
    for (const StatementFigures::SymbolLine &line : figures.symbols)
        page.row(
            {line.symbol, QString::number(line.trades), HistoryFormat::lots(line.volume), money(line.profit)},
            4);

    // Without any deal there is no curve, and the whole section is left out.
    if (!figures.balanceCurve.isEmpty()) {
        constexpr int width = 900;
        constexpr int height = 220;
        QString equityPoints;
        // The equity point is the last balance plus the floating result of the open positions
        // (equity minus balance). A curve ending at 1000.00 with equity 50.00 above balance ends
        // the dashed step at 1050.00.
        const Cents equity =
            figures.balanceCurve.last().balance +
            (HistoryFormat::cents(input.figures.equity) - HistoryFormat::cents(input.figures.balance));
        const QString balancePoints =
            StatementFigures::curvePoints(figures.balanceCurve, equity, width, height, &equityPoints);
        page.sectionTitle(QStringLiteral("14"), tr("Balance and Equity"));
        page.start("tr");
        page.start("td");
        page.attribute("colspan", QStringLiteral("14"));
        // Drawn in the page itself: no script and no other file.
        page.start("svg");
        page.attribute("xmlns", QStringLiteral("http://www.w3.org/2000/svg"));
        page.attribute("width", QString::number(width));
        page.attribute("height", QString::number(height));
        // The viewBox equals the size, so the points, computed in pixels, map one to one.
        page.attribute("viewBox", QStringLiteral("0 0 %1 %2").arg(width).arg(height));
        page.empty("rect");
        page.attribute("width", QString::number(width));
        page.attribute("height", QString::number(height));
        page.attribute("fill", QStringLiteral("#FAFAFA"));
        page.attribute("stroke", QStringLiteral("#D0D0D0"));
        page.empty("polyline");
        page.attribute("fill", QStringLiteral("none"));
        page.attribute("stroke", QStringLiteral("#1E6FD9"));
        page.attribute("stroke-width", QStringLiteral("1.5"));
        page.attribute("points", balancePoints);
        page.empty("polyline");
        page.attribute("fill", QStringLiteral("none"));
        page.attribute("stroke", QStringLiteral("#0FA045"));
        page.attribute("stroke-width", QStringLiteral("1.5"));
        page.attribute("stroke-dasharray", QStringLiteral("4 3"));
        page.attribute("points", equityPoints);
        // The highest and lowest amounts drawn, so the height can be read.
        Cents low = equity, high = equity;
        for (const StatementFigures::Point &point : figures.balanceCurve) {
            low = std::min(low, point.balance);
            high = std::max(high, point.balance);
        }
        // The high label's baseline is at 12, near the top; the low one's is at height - 4, which
        // is 216.
        for (const auto &label : {qMakePair(high, 12), qMakePair(low, height - 4)}) {
            page.start("text");
            page.attribute("x", QStringLiteral("4"));
            page.attribute("y", QString::number(label.second));
            page.attribute("font-size", QStringLiteral("10"));
            page.attribute("fill", QStringLiteral("#7C7C7C"));
            page.characters(HistoryFormat::amount(label.first));
            page.end();
        }
        page.end(); // svg
        page.start("div");
        page.attribute("style", QStringLiteral("font-size: 10px; color: #7C7C7C;"));
        page.characters(tr("Blue: balance after each deal. Green, dashed: the equity now."));
        page.end();
        page.end(); // td
        page.end(); // tr
    }

    page.end(); // table
    page.end(); // div
    page.end(); // body
    page.end(); // html
    // A writer error yields an empty array, which save reports as a statement that could not be
    // composed.
    if (page.hasError())
        return QByteArray();
    return out;
}

// Keeps tab, newline, carriage return, whole surrogate pairs and everything from U+0020 up except
// U+FFFE and U+FFFF. Other control characters are dropped, and lone surrogates become U+FFFD.
QString StatementReport::xmlSafe(const QString &text)
{
    const auto allowed = [](char16_t c) {
        return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
    };
    QString safe;
    // Nothing is copied until the first character that must go, so text needing no change comes
    // back as it was without a copy.
    bool changed = false;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        // A proper pair is one character above U+FFFF and passes whole; both halves are stepped
        // over together.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            if (changed)
                safe.append(text.midRef(i, 2));
            ++i;
            continue;
        }
        const bool lone = QChar::isSurrogate(c);
        if (!lone && allowed(c)) {
            if (changed)
                safe.append(QChar(c));
            continue;
        }
        // The first character to go: keep what came before it.
        if (!changed) {
            changed = true;
            safe.reserve(size);
            safe.append(text.leftRef(i));
        }
        // A broken pair shows that something was there; a control character just goes.
        if (lone)
            safe.append(QChar(QChar::ReplacementCharacter));
    }
    // "a", U+0001, "b" gives "ab"; a high surrogate followed by "x" gives U+FFFD then "x".
    return changed ? safe : text;
}

bool StatementReport::save(const QString &fileName, const StatementInput &input, QString *error)
{
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed write
    // leaves an earlier statement in place.
    QSaveFile file(fileName);
    // The page is built before the file is opened, so a page that could not be composed touches
    // nothing on disk.
    const QByteArray bytes = html(input);
    if (bytes.isEmpty()) {
        if (error)
            *error = tr("The statement could not be composed.");
        return false;
    }
    // A short write fails like a failed open or commit, and errorString carries the reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString StatementReport::proposedFileName(qint64 login)
{
    // Login 12345 gives ReportHistory-12345.html.
    return QStringLiteral("ReportHistory-%1.html").arg(login);
}
