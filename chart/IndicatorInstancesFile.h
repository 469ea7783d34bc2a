#pragma once

#include <QString>
#include <QVariant>

// The tuned indicators of one chart, per symbol and timeframe, in a file of
// their own beside the chart's settings: {"version": 1, "instances": [...]}
// in JSON, the list as IndicatorInstances::toVariant() gives it.
class IndicatorInstancesFile
{
public:
    enum Status
    {
        Missing, // no file: the chart keeps the visibility memory alone
        Read,
        Damaged, // not readable as such a file: moved aside, nothing read
    };

    // "%1_%2.indicators.json": symbol and period in decimal.
    static QString fileName(const QString &symbol, int period);
    // Creates the folder and rewrites the file through QSaveFile.
    static bool write(const QString &folder, const QString &name, const QVariant &instances);
    // A damaged file is renamed to its name plus ".damaged" (replacing an older
    // one), so the next save does not overwrite what a trader may want back.
    static Status read(const QString &folder, const QString &name, QVariant *instances);
};
