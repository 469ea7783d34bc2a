/*
 * Reads and writes a chart's settings as one QDataStream byte array. A plain part of colours,
 * two-point records and values comes first, followed by up to two optional blocks: the point
 * times, then the extras. encode writes each optional block only when some record needs it. After
 * the plain part, decode peeks at the next tag to see which block comes first. Both blocks repeat
 * the object count and are applied only when that count matches the records already read. write
 * goes through QSaveFile, so a failed write leaves the old file in place.
 */
#include "chart/ChartSettingsFile.h"

#include <QDataStream>
#include <QDir>
#include <QSaveFile>
#include <QVector>

#include <algorithm>

namespace {
// Tags and versions must match exactly on reading; a block with another version is skipped as a
// whole.
constexpr quint32 timesTag = 0x42415254; // "BART"
constexpr qint32 timesVersion = 1;
constexpr quint32 extrasTag = 0x44525758; // "DRWX"
constexpr qint32 extrasVersion = 1;

void writeExtras(QDataStream &out, const QList<ChartObjectRecord> &objects)
{
    // The object count is repeated so that the reader can refuse a block written for a different
    // set of records.
    out << extrasTag << extrasVersion << qint32(objects.size());
    for (const ChartObjectRecord &o : objects) {
        // Every record gets a flag byte, even one without extras, so the reader stays in step
        // record by record.
        out << quint8(o.extras ? 1 : 0);
        if (o.extras)
            // An invalid colour would be named black: the chart's own colour is written empty.
            out << (o.colour.isValid() ? o.colour.name(QColor::HexArgb) : QString()) << o.width << o.penStyle << quint8(o.ray ? 1 : 0) << o.text
                << o.x3 << o.y3 << o.t3;
    }
}

// A block that does not fit leaves every record as the plain part says.
void readExtras(QDataStream &in, QList<ChartObjectRecord> *objects)
{
    quint32 tag = 0;
    qint32 version = 0;
    qint32 count = 0;
    in >> tag >> version >> count;
    if (in.status() != QDataStream::Ok || tag != extrasTag || version != extrasVersion ||
        count != objects->size())
        return;
    // The reader works on a copy. A short or failed read returns early and leaves *objects
    // untouched, so no record ends up with half its extras.
    QVector<ChartObjectRecord> read(objects->begin(), objects->end());
    for (ChartObjectRecord &o : read) {
        quint8 flag = 0;
        in >> flag;
        if (in.status() != QDataStream::Ok)
            return;
        if (flag != 1)
            continue;
        QString colour;
        quint8 ray = 0;
        in >> colour >> o.width >> o.penStyle >> ray >> o.text >> o.x3 >> o.y3 >> o.t3;
        if (in.status() != QDataStream::Ok)
            return;
        o.extras = true;
        // An empty name gives an invalid QColor, which stands for the chart's own colour.
        o.colour = QColor(colour);
        o.ray = ray == 1;
    }
    *objects = QList<ChartObjectRecord>(read.cbegin(), read.cend());
}
} // namespace

QString ChartSettingsFile::fileName(const QString &symbol, int period)
{
    // For a symbol ABC, period 0 gives "ABC_all.csf" and period 60 gives "ABC_60.csf".
    if (period == 0)
        return symbol + QStringLiteral("_all.csf");
    return symbol + QLatin1Char('_') + QString::number(period) + QStringLiteral(".csf");
}

QByteArray ChartSettingsFile::encode(const QList<QColor> &colours, const QList<ChartObjectRecord> &objects,
                                     const QList<double> &values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(colours.size());
    for (const QColor &colour : colours)
        out << colour.name(QColor::HexArgb);
    out << qint32(objects.size());
    for (const ChartObjectRecord &o : objects)
        out << o.x1 << o.y1 << o.x2 << o.y2 << o.name;
    out << qint32(values.size());
    for (const double v : values)
        out << v;
    const bool anyAnchored =
        std::any_of(objects.cbegin(), objects.cend(), [](const ChartObjectRecord &o) { return o.anchored; });
    if (anyAnchored) {
        out << timesTag << timesVersion << qint32(objects.size());
        for (const ChartObjectRecord &o : objects)
            out << quint8(o.anchored ? 1 : 0) << o.t1 << o.t2;
    }
    // After the times, where every earlier reader has stopped.
    if (std::any_of(objects.cbegin(), objects.cend(), [](const ChartObjectRecord &o) { return o.extras; }))
        writeExtras(out, objects);
    return bytes;
}

void ChartSettingsFile::decode(const QByteArray &bytes, QList<QColor> *colours,
                               QList<ChartObjectRecord> *objects, QList<double> *values)
{
    colours->clear();
    objects->clear();
    values->clear();
    QDataStream in(bytes);
    // A damaged count could ask for two billion entries; reading stops at the
    // first item the data no longer holds.
    const auto readCount = [&in] {
        qint32 count = 0;
        in >> count;
        // A negative count reads as 0, and a failed read also reads as 0, so the loop that follows
        // does nothing.
        return in.status() == QDataStream::Ok ? qMax(0, count) : 0;
    };

    const qint32 colourCount = readCount();
    for (qint32 i = 0; i < colourCount; ++i) {
        QString name;
        in >> name;
        if (in.status() != QDataStream::Ok)
            break;
        colours->append(QColor(name));
    }
    const qint32 objectCount = readCount();
    for (qint32 i = 0; i < objectCount; ++i) {
        ChartObjectRecord o;
        in >> o.x1 >> o.y1 >> o.x2 >> o.y2 >> o.name;
        if (in.status() != QDataStream::Ok)
            break;
        objects->append(o);
    }
    const qint32 valueCount = readCount();
    for (qint32 i = 0; i < valueCount; ++i) {
        double v = 0.0;
        in >> v;
        if (in.status() != QDataStream::Ok)
            break;
        values->append(v);
    }
    // A stream that has failed, or that ends right after the values, holds no optional block.
    if (in.status() != QDataStream::Ok || in.atEnd())
        return;
    // The position is saved because reading the tag consumes four bytes; both branches rewind so
    // that the block reader sees its own tag.
    const qint64 blockStart = in.device() ? in.device()->pos() : 0;
    quint32 peek = 0;
    in >> peek;
    // An extras tag directly after the values means no times block was written.
    if (in.status() == QDataStream::Ok && peek == extrasTag && in.device()) {
        in.device()->seek(blockStart);
        readExtras(in, objects);
        return;
    }
    if (in.device())
        in.device()->seek(blockStart);
    quint32 tag = 0;
    qint32 version = 0;
    qint32 count = 0;
    in >> tag >> version >> count;
    if (in.status() != QDataStream::Ok || tag != timesTag || version != timesVersion ||
        count != objects->size())
        return;
    // The times are read into a copy as well, so a cut block leaves every record unanchored rather
    // than only some of them.
    QVector<ChartObjectRecord> anchored(objects->begin(), objects->end());
    for (ChartObjectRecord &o : anchored) {
        quint8 flag = 0;
        in >> flag >> o.t1 >> o.t2;
        if (in.status() != QDataStream::Ok)
            return; // a cut block anchors nothing
        o.anchored = flag == 1;
    }
    *objects = QList<ChartObjectRecord>(anchored.cbegin(), anchored.cend());
    // When both blocks are present, the extras follow the times.
    if (!in.atEnd())
        readExtras(in, objects);
}

bool ChartSettingsFile::write(const QString &folder, const QString &name, const QList<QColor> &colours,
                              const QList<ChartObjectRecord> &objects, const QList<double> &values)
{
    if (!QDir().mkpath(folder))
        return false;
    QSaveFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = encode(colours, objects, values);
    // A short write is cancelled, so commit never replaces the old file with partial data.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
