#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>

// One saved drawing of a chart (a straight line or a segment): two points in
// bar index and price, and the object's name. An anchored record also knows
// the times of its points (seconds since the epoch), which place it when the
// bars held are not the ones it was saved against; x stays for readers that
// know only bar indices.
struct ChartObjectRecord
{
    qint32 x1 = 0;
    double y1 = 0.0;
    qint32 x2 = 0;
    double y2 = 0.0;
    QString name;
    bool anchored = false;
    qint64 t1 = 0;
    qint64 t2 = 0;

    // What the first drawings did not have: a chosen look, a third point, a
    // text. Only a record with extras makes the file carry them, so files of
    // plain drawings stay as they were.
    bool extras = false;
    QColor colour;
    qint32 width = 1;
    qint32 penStyle = 1; // Qt::SolidLine
    bool ray = false;
    QString text;
    double x3 = 0.0;
    double y3 = 0.0;
    qint64 t3 = 0;

    // Whether both records describe the same line; names take no part.
    bool samePlace(const ChartObjectRecord &o) const
    {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && anchored == o.anchored &&
               (!anchored || (t1 == o.t1 && t2 == o.t2)) && sameExtras(o);
    }
    bool sameExtras(const ChartObjectRecord &o) const
    {
        return extras == o.extras &&
               (!extras || (colour == o.colour && width == o.width && penStyle == o.penStyle &&
                            ray == o.ray && text == o.text && x3 == o.x3 && y3 == o.y3 && t3 == o.t3));
    }
};

Q_DECLARE_METATYPE(ChartObjectRecord)
