/*
 * Keeps at most one yellow text label per symbol and chart, holding chart and label through
 * guarded pointers so that either one deleted elsewhere reads as null. show drops the symbol's
 * entries for this chart and for charts that are gone, then adds the new label. clear takes every
 * live label off its chart, while label and count only read the map.
 */
#include "app/NetVolumeLabels.h"

#include <QDebug>
#include <qcustomplot.h>

void NetVolumeLabels::show(const QString &symbol, QCustomPlot *chart, const QString &text)
{
    if (!chart) {
        qCritical().noquote() << "Chart is null for symbol:" << symbol;
        return;
    }
    QList<Entry> &entries = m_labels[symbol];
    for (auto it = entries.begin(); it != entries.end();) {
        // Entries whose chart has gone are dropped here too, so a symbol's list keeps no dead
        // charts; entries for its other charts stay.
        if (!it->chart || it->chart == chart) {
            // The item is removed only while the chart still owns it; one the chart already
            // dropped is just forgotten, with a warning if the chart lives.
            if (it->chart && it->item && chart->hasItem(it->item))
                chart->removeItem(it->item);
            else if (it->chart)
                qWarning().noquote() << "[Client_Terminal] Chart item not in list for symbol:" << symbol
                                     << "label:" << it->item.data();
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    // An empty text stops after the removal, which is how a label is taken away.
    if (!text.isEmpty()) {
        auto *item = new QCPItemText(chart);
        item->setObjectName(QStringLiteral("netVolume"));
        item->position->setType(QCPItemPosition::ptAbsolute);
        // With ptAbsolute the coordinates are pixels from the chart widget's top left, not axis
        // values.
        item->position->setCoords(left, top);
        item->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        item->setText(text);
        // The chart's own label size: a smaller one cannot be read on a large screen.
        item->setFont(chart->xAxis ? chart->xAxis->tickLabelFont() : chart->font());
        item->setColor(QColor(0xff, 0xff, 0x00));
        item->setBrush(QBrush(QColor(0, 0, 0, 150)));
        item->setPen(QPen(QColor(0xff, 0xff, 0x00)));
        item->setPadding(QMargins(3, 1, 3, 1));
        // Unclipped, so the label stays visible at its fixed pixel spot even outside the axis
        // rect.
        item->setClipToAxisRect(false);
        entries.append({chart, item});
    }
    // Dropping empty lists keeps the map free of symbols that have no label left.
    if (entries.isEmpty())
        m_labels.remove(symbol);
    // A queued replot merges with other pending redraws; a hidden chart is left alone.
    if (chart->isVisible())
        chart->replot(QCustomPlot::rpQueuedReplot);
}

void NetVolumeLabels::clear()
{
    for (const QList<Entry> &entries : qAsConst(m_labels)) {
        for (const Entry &entry : entries) {
            if (entry.chart && entry.item && entry.chart->hasItem(entry.item)) {
                entry.chart->removeItem(entry.item);
                if (entry.chart->isVisible())
                    entry.chart->replot(QCustomPlot::rpQueuedReplot);
            }
        }
    }
    m_labels.clear();
}

QCPItemText *NetVolumeLabels::label(const QString &symbol, const QCustomPlot *chart) const
{
    for (const Entry &entry : m_labels.value(symbol)) {
        if (entry.chart == chart)
            return entry.item;
    }
    return nullptr;
}

int NetVolumeLabels::count() const
{
    int labels = 0;
    for (const QList<Entry> &entries : m_labels)
        labels += entries.size();
    return labels;
}
