#pragma once

#include "chart/ChartObjectRecord.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// The ".csf" settings file of one chart, written with the toolkit's data
// stream at its defaults: colour count and colours as "#aarrggbb" strings,
// object count and records (x1 int32, y1 double, x2 int32, y2 double, name),
// value count and values (doubles). No header or version.
//
// The times of anchored drawings follow the values, where readers of the
// layout above stop: the tag "BART", a version (1), the object count again
// and per object a flag byte (1: anchored) and the two times (int64). The
// block is written only when some object is anchored, and a reader that
// finds a block it does not understand keeps the bar indices.
//
// Drawings with a chosen look, or of the kinds that need more than two points
// and a name, add one more block at the very end: the tag "DRWX", a version
// (1), the object count again and per object a flag byte (1: extras follow)
// and, when set, the colour ("#aarrggbb", empty for the chart's own), width
// and pen style (int32), a ray byte, the text, the third point's x and price
// (doubles) and its time (int64). Files of plain drawings never carry it.
class ChartSettingsFile
{
public:
    // "%1_%2.csf": symbol and period in decimal. The objects shown on every
    // timeframe (period 0) are in "%1_all.csf", which no reader of one
    // timeframe opens.
    static QString fileName(const QString &symbol, int period);

    static QByteArray encode(const QList<QColor> &colours, const QList<ChartObjectRecord> &objects,
                             const QList<double> &values);
    // Reads what the bytes hold. A short file gives what is complete and empty
    // lists for the rest; a count larger than the data that follows stops at
    // the end of the data instead of making up entries. A colour whose name
    // does not parse is kept as an invalid colour.
    static void decode(const QByteArray &bytes, QList<QColor> *colours, QList<ChartObjectRecord> *objects,
                       QList<double> *values);

    // Creates the folder and rewrites the file through QSaveFile.
    static bool write(const QString &folder, const QString &name, const QList<QColor> &colours,
                      const QList<ChartObjectRecord> &objects, const QList<double> &values);
};
