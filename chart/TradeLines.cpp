/*
 * Keeps one dashed horizontal QCustomPlot line and one boxed text label per trade price, both
 * placed in plot coordinates on the key and value axes given at construction. add creates the
 * pair, then labels, colours and spans it over the current key range. After that, respan must be
 * called again when the key range changes, setBackground when the background changes and
 * retranslate when the language changes. Entries hold QPointer, so an item already deleted from
 * the plot reads as null and is skipped. clear removes the items from their plot and forgets every
 * entry.
 */
#include "chart/TradeLines.h"

#include "chart/ChartColour.h"

#include <QCoreApplication>

TradeLines::TradeLines(QCPAxis *keyAxis, QCPAxis *valueAxis) : m_keyAxis(keyAxis), m_valueAxis(valueAxis) {}

void TradeLines::clear()
{
    for (const Entry &entry : qAsConst(m_lines)) {
        // A QPointer turns null once its item is deleted, so only items still alive are handed to
        // removeItem, which deletes them.
        if (entry.line)
            entry.line->parentPlot()->removeItem(entry.line.data());
        if (entry.label)
            entry.label->parentPlot()->removeItem(entry.label.data());
    }
    m_lines.clear();
}

void TradeLines::add(bool isBuy, double price, int digits, const QColor &background)
{
    // An axis QPointer turns null when that axis is destroyed; nothing is added then and count
    // stays the same.
    if (!m_keyAxis || !m_valueAxis)
        return;
    QCustomPlot *plot = m_keyAxis->parentPlot();
    Entry entry;
    entry.price = price;
    entry.isBuy = isBuy;
    entry.digits = digits;
    entry.line = new QCPItemLine(plot);
    // Both ends use plot coordinates on these two axes, so x is a bar key and y a price.
    for (QCPItemPosition *end : {entry.line->start, entry.line->end}) {
        end->setType(QCPItemPosition::ptPlotCoords);
        end->setAxes(m_keyAxis, m_valueAxis);
    }

    entry.label = new QCPItemText(plot);
    entry.label->position->setType(QCPItemPosition::ptPlotCoords);
    entry.label->position->setAxes(m_keyAxis, m_valueAxis);
    // With this alignment the label's left edge sits at its anchor and its vertical middle on the
    // price line.
    entry.label->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    entry.label->setText(labelText(entry));
    paint(entry, background);
    entry.label->setPadding(QMargins(4, 2, 4, 2));
    QFont font = plot->font();
    font.setPointSize(6);
    entry.label->setFont(font);

    // Spanned at once over the current key range, so the line shows before the next respan.
    respan(entry.line, entry.label, price, m_keyAxis->range());
    m_lines.append(entry);
}

void TradeLines::paint(const Entry &entry, const QColor &background)
{
    // The base colour is white for a buy and light gray for a sell; ChartColour::readableOn then
    // adjusts it for the background.
    const QColor colour =
        ChartColour::readableOn(entry.isBuy ? QColor(Qt::white) : QColor(Qt::lightGray), background);
    if (entry.line)
        entry.line->setPen(QPen(colour, 1, Qt::DashLine));
    if (entry.label) {
        entry.label->setColor(colour);
        entry.label->setPen(QPen(colour));
        // The box is filled with the background so the dashed line does not run through the text.
        entry.label->setBrush(QBrush(background));
    }
}

void TradeLines::setBackground(const QColor &background)
{
    for (const Entry &entry : qAsConst(m_lines))
        paint(entry, background);
}

QString TradeLines::labelText(const Entry &entry)
{
    // Fixed notation with digits decimals, e.g. price 1.08523 gives "1.08523" with digits 5 and
    // "1.09" with digits 2.
    const QString price = QString::number(entry.price, 'f', entry.digits);
    return entry.isBuy ? QCoreApplication::translate("TradeLines", "Buy %1").arg(price)
                       : QCoreApplication::translate("TradeLines", "Sell %1").arg(price);
}

void TradeLines::retranslate()
{
    for (const Entry &entry : qAsConst(m_lines)) {
        if (entry.label)
            entry.label->setText(labelText(entry));
    }
}

void TradeLines::respan(const QCPRange &range)
{
    for (const Entry &entry : qAsConst(m_lines))
        respan(entry.line, entry.label, entry.price, range);
}

void TradeLines::respan(QCPItemLine *line, QCPItemText *label, double price, const QCPRange &range)
{
    if (!line || !label)
        return;
    const double w = range.size();
    // The line reaches 100 range widths past each side, so panning stays edge to edge until the
    // next respan; e.g. range 0..50 gives w 50 and a line from -5000 to 5050.
    line->start->setCoords(range.lower - 100 * w, price);
    line->end->setCoords(range.upper + 100 * w, price);
    // The label sits 2% of the width in from the left edge: range 0..50 puts it at key 1.
    label->position->setCoords(range.lower + 0.02 * w, price);
}
