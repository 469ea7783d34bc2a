#include "chart/ChartColour.h"

namespace ChartColour {

QList<QColor> startValues()
{
    return {QColor(Qt::black), QColor(Qt::white),  QColor(Qt::white),   QColor(0, 255, 255),
            QColor(255, 0, 0), QColor(70, 70, 70), QColor(0, 255, 255), QColor(255, 0, 0)};
}

QString styleName(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace ChartColour
