#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QPrinter;
class QWidget;

// A chart as a picture: what the window shows at its pixel size, with a
// caption (symbol, timeframe and time) in the top right corner of the price area.
namespace ChartPicture {

QImage grab(QWidget *chart, const QString &caption);
// The caption drawn over an image in place, in the top right corner of area (in the
// image's pixels; the whole image when area is empty).
void drawCaption(QImage *image, const QString &caption, const QRect &area = QRect());
// PNG, or JPEG when the name ends in ".jpg" or ".jpeg"; a name without an
// extension gets ".png". Written through QSaveFile. Returns the file written,
// or an empty string (and the reason in *error) when it could not be.
QString save(const QImage &image, const QString &fileName, QString *error = nullptr);
// Landscape, scaled to the page with the proportions kept.
bool print(const QImage &image, QPrinter *printer);

} // namespace ChartPicture
