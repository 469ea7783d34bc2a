/*
 * Reads and writes the header-less candle file as 40-byte big-endian records. encodeRecord and
 * decodeRecord pack one record, and encode and decode handle a run of them. The file functions
 * wrap these in a whole-file rewrite through QSaveFile, a single-record append, and a read that
 * maps the file when it can. File names join symbol and period with one underscore, and
 * parseFileName accepts only names of that form.
 */
#include "chart/CandleCache.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include "data/AccountPaths.h"

#include <cstring>

namespace {
void putDouble(double value, char *out)
{
    // The double's bit pattern is copied into an integer so it can be byte-swapped; memcpy keeps
    // this within the language's aliasing rules, where a pointer cast would not.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian(bits, out);
}

double getDouble(const char *in)
{
    const quint64 bits = qFromBigEndian<quint64>(in);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

QString CandleCache::fileName(const QString &symbol, int period)
{
    return symbol + QLatin1Char('_') + QString::number(period);
}

bool CandleCache::parseFileName(const QString &name, QString *symbol, int *period)
{
    // Any extra underscore gives three or more parts, so the name is rejected.
    const QStringList parts = name.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    if (parts.size() != 2 || !AccountPaths::isSafeSegment(parts.at(0)))
        return false;
    const QString &number = parts.at(1);
    if (number.isEmpty())
        return false;
    // Only ASCII digits are allowed, because toInt alone would also take a leading sign.
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const int value = number.toInt(&ok);
    // ok is false for a number beyond int range, and zero is no period.
    if (!ok || value <= 0)
        return false;
    *symbol = parts.at(0);
    *period = value;
    return true;
}

void CandleCache::encodeRecord(const CandleStick &candle, char *out)
{
    qToBigEndian(candle.timestamp, out);
    putDouble(candle.open, out + 8);
    putDouble(candle.high, out + 16);
    putDouble(candle.low, out + 24);
    putDouble(candle.close, out + 32);
}

CandleStick CandleCache::decodeRecord(const char *in)
{
    return CandleStick(qFromBigEndian<qint64>(in), getDouble(in + 8), getDouble(in + 16), getDouble(in + 24),
                       getDouble(in + 32));
}

QByteArray CandleCache::encode(const CandleStick *candles, int count)
{
    QByteArray bytes;
    if (count <= 0)
        return bytes;
    bytes.resize(count * recordSize);
    char *out = bytes.data();
    for (int i = 0; i < count; ++i, out += recordSize)
        encodeRecord(candles[i], out);
    return bytes;
}

QVector<CandleStick> CandleCache::decode(const char *data, qint64 size)
{
    QVector<CandleStick> records;
    // Integer division drops a torn tail: 85 bytes give 2 records, and the last 5 bytes are
    // ignored.
    const qint64 count = size > 0 ? size / recordSize : 0;
    if (count > maxRecords)
        return records;
    records.resize(int(count));
    CandleStick *out = records.data();
    for (qint64 i = 0; i < count; ++i, data += recordSize)
        out[i] = decodeRecord(data);
    return records;
}

CandleSeries CandleCache::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CandleSeries();
    // Mapping spares one copy of what may be tens of megabytes.
    const qint64 size = file.size();
    // Checked on the file size before anything is mapped or read, so an oversized file costs no
    // memory.
    if (size / recordSize > maxRecords) {
        qWarning().noquote() << "candle cache:" << path << "holds" << size << "bytes, more than" << maxRecords
                             << "records; not read";
        return CandleSeries();
    }
    // A file shorter than one record, or one the map call refuses, falls back to readAll; the
    // first of these decodes to no candles.
    if (size >= recordSize) {
        if (const uchar *mapped = file.map(0, size)) {
            CandleSeries series(decode(reinterpret_cast<const char *>(mapped), size));
            // decode has already copied every record into its vector before the mapping is
            // released.
            file.unmap(const_cast<uchar *>(mapped));
            return series;
        }
    }
    return CandleSeries(decode(file.readAll()));
}

bool CandleCache::writeFile(const QString &folder, const QString &name, const QVector<CandleStick> &candles,
                            int count)
{
    if (!QDir().mkpath(folder))
        return false;
    // Clamped, so a negative count or one beyond the vector cannot read past the candles.
    count = qBound(0, count, candles.size());
    if (count == 0)
        return true;
    QSaveFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = encode(candles.constData(), count);
    // A short write discards the temporary file, so the old file stays as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CandleCache::appendRecord(const QString &folder, const QString &name, const CandleStick &candle)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Example: a 90-byte file holds two whole records and a 10-byte tail, so it is cut to 80 bytes
    // before the new record is written.
    const qint64 torn = file.size() % recordSize;
    if (torn != 0 && !file.resize(file.size() - torn))
        return false;
    char record[recordSize];
    encodeRecord(candle, record);
    // Only a full 40-byte write counts as success; a partial one leaves a torn tail, which the
    // next append cuts off and decode ignores.
    return file.write(record, recordSize) == recordSize;
}
