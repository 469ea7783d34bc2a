#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <qcustomplot.h>

// The position lines of a chart: one dashed line per open position at its open
// price, white for buys and light gray for sells (darkened on a light
// background), with a small "Buy 1.08523" label near the left edge of the view.
class TradeLines
{
public:
    TradeLines(QCPAxis *keyAxis, QCPAxis *valueAxis);

    // Removes every line and label from the plot.
    void clear();
    // digits: decimals of the label's price; background: the label's fill.
    void add(bool isBuy, double price, int digits, const QColor &background);
    // Re-spans every line over the range and moves the labels to its left edge.
    void respan(const QCPRange &range);
    // One line and its label; nothing when either is missing.
    static void respan(QCPItemLine *line, QCPItemText *label, double price, const QCPRange &range);
    // Recolours every line and label for a new chart background.
    void setBackground(const QColor &background);
    // Writes every label again, in the current language.
    void retranslate();

    int count() const { return m_lines.size(); }
    QCPItemLine *line(int i) const { return m_lines.at(i).line.data(); }
    QCPItemText *label(int i) const { return m_lines.at(i).label.data(); }
    double price(int i) const { return m_lines.at(i).price; }

private:
    struct Entry
    {
        QPointer<QCPItemLine> line;
        QPointer<QCPItemText> label;
        double price = 0.0;
        bool isBuy = false;
        int digits = 0;
    };

    static QString labelText(const Entry &entry);
    static void paint(const Entry &entry, const QColor &background);

    QPointer<QCPAxis> m_keyAxis;
    QPointer<QCPAxis> m_valueAxis;
    QList<Entry> m_lines;
};
