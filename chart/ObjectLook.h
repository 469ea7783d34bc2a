#pragma once

#include <QColor>
#include <QString>

// How a drawn object looks, as the trader set it in its properties. An object
// whose look was never chosen follows the chart's trend line colour.
struct ObjectLook
{
    bool chosen = false;
    QColor colour;
    int width = 1;
    int penStyle = 1; // a Qt::PenStyle: solid, dash or dot
    bool ray = false;
    QString text;
    // Shown on every timeframe of the symbol, or only on the one it belongs to.
    bool allTimeframes = true;

    bool operator==(const ObjectLook &o) const
    {
        return chosen == o.chosen && colour == o.colour && width == o.width && penStyle == o.penStyle &&
               ray == o.ray && text == o.text && allTimeframes == o.allTimeframes;
    }
    bool operator!=(const ObjectLook &o) const { return !(*this == o); }
};
