#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QTimeZone>

class SymbolChartWidget;

// What a chart holds for the bar under the pointer, as rows of a name and a
// value: the bar's time, its prices, and every shown indicator line's value.
struct BarReadout
{
    Q_DECLARE_TR_FUNCTIONS(BarReadout)

public:
    struct Row
    {
        QString name;
        QString value;
    };

    // key is the x coordinate under the pointer; nothing for a key outside the bars.
    static QList<Row> at(const SymbolChartWidget *chart, double key, const QTimeZone &zone);
};
