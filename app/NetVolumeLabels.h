#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class QCPItemText;
class QCustomPlot;

// The "Net Volume" labels on the charts: one per chart of a symbol with open
// positions, at the chart's top left. The registry remembers which label
// belongs to which symbol and chart, so a new text replaces the old label
// instead of piling up; a label the chart has dropped on its own is forgotten.
class NetVolumeLabels
{
public:
    // Where and how the label is drawn.
    static constexpr int left = 100;
    static constexpr int top = 25;

    // Replaces the symbol's label on the chart by one with text; an empty text
    // leaves no label. A null chart is logged and skipped.
    void show(const QString &symbol, QCustomPlot *chart, const QString &text);
    // The symbol's label on the chart, or null.
    QCPItemText *label(const QString &symbol, const QCustomPlot *chart) const;
    // Takes every label off its chart and forgets it.
    void clear();
    // Forgets the symbol's labels.
    void forget(const QString &symbol) { m_labels.remove(symbol); }
    int count() const;

private:
    struct Entry
    {
        QPointer<QCustomPlot> chart;
        QPointer<QCPItemText> item;
    };
    QMap<QString, QList<Entry>> m_labels;
};
