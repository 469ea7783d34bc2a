// The candle cache reader: the input is a cache file's bytes. Its records are decoded, gathered
// into a series, merged both ways with a small series and written back; the input's first line
// is also tried as a cache file name.
#include "FuzzInput.h"

#include "chart/CandleCache.h"
#include "chart/CandleSeries.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInput::silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    const QVector<CandleStick> records = CandleCache::decode(bytes);
    if (records.size() != bytes.size() / CandleCache::recordSize)
        std::abort(); // every whole record is read, a torn one never
    CandleSeries series(records);
    CandleSeries other(QVector<CandleStick>{CandleStick(0, 1, 2, 0.5, 1.5), CandleStick(60, 1, 1, 1, 1)});
    other.merge(series, size % 2 == 0);
    series.merge(other, size % 2 == 1);
    series.insert(CandleStick(120, 1, 1, 1, 1));
    if (!series.isEmpty())
        (void)series.withoutNewest();
    // What is written reads back the same (compared as bytes: a NaN price never equals itself).
    const QByteArray written = CandleCache::encode(series.candles().constData(), series.size());
    const CandleSeries reread(CandleCache::decode(written));
    if (CandleCache::encode(reread.candles().constData(), reread.size()) != written)
        std::abort();

    QString symbol;
    int period = 0;
    (void)CandleCache::parseFileName(QString::fromUtf8(bytes.left(bytes.indexOf('\n'))), &symbol, &period);
    return 0;
}
