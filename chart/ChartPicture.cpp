/*
 * Turns a chart widget into an image and passes that image on to a file or a printer. grab renders
 * the widget and, for a QCustomPlot, works out its axis rect in image pixels. It then hands that
 * area to drawCaption, which paints the caption in a box at the area's top right. save and print
 * both take the finished image.
 */
#include "chart/ChartPicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QWidget>
#include <qcustomplot.h>

namespace ChartPicture {

QImage grab(QWidget *chart, const QString &caption)
{
    QImage image = chart->grab().toImage();
    QRect area;
    // Inside the price area, so the price scale's top label stays readable.
    if (auto *plot = qobject_cast<QCustomPlot *>(chart); plot && plot->axisRect()) {
        // Widget coordinates are multiplied by the device pixel ratio. For example, an axis rect
        // spanning 50 to 650 on a 2x screen becomes 100 to 1300 in the image.
        const qreal ratio = image.devicePixelRatioF();
        const QRect rect = plot->axisRect()->rect();
        area = QRect(QPoint(qRound(rect.left() * ratio), qRound(rect.top() * ratio)),
                     QPoint(qRound(rect.right() * ratio), qRound(rect.bottom() * ratio)));
    }
    drawCaption(&image, caption, area);
    return image;
}

void drawCaption(QImage *image, const QString &caption, const QRect &area)
{
    if (caption.isEmpty() || image->isNull())
        return;
    QPainter painter(image);
    QFont font = painter.font();
    // The font is one fiftieth of the image height, kept between 10 and 18 pixels. A 600-pixel
    // image gets 12, and a 1200-pixel one gets 18 instead of 24.
    font.setPixelSize(qBound(10, image->height() / 50, 18));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int margin = 6;
    QRect box = metrics.boundingRect(caption).adjusted(-margin, -margin / 2, margin, margin / 2);
    const QRect within = area.isValid() ? area.intersected(image->rect()) : image->rect();
    // The area is clipped to the image first, then the box sits 6 pixels in from its top and right
    // edges.
    box.moveTopRight(within.topRight() + QPoint(-margin, margin));
    // A box of its own: readable on any chart colours.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, caption);
}

QString save(const QImage &image, const QString &fileName, QString *error)
{
    QString name = fileName;
    const QString suffix = QFileInfo(name).suffix().toLower();
    const char *format = "PNG";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        format = "JPEG";
    else if (suffix.isEmpty())
        name += QLatin1String(".png");
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format) || !file.commit()) {
        if (error)
            *error = file.errorString();
        return QString();
    }
    return name;
}

bool print(const QImage &image, QPrinter *printer)
{
    if (image.isNull())
        return false;
    printer->setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRect page = painter.viewport();
    QSize size = image.size();
    // The image is scaled to fit the page with its proportions kept. For example, a 1600x900 image
    // on an 800x800 viewport is drawn at 800x450.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
    return painter.end();
}

} // namespace ChartPicture
