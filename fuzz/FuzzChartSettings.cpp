// The ".csf" chart settings reader: the input is a settings file's bytes.
#include "FuzzInput.h"

#include "chart/ChartSettingsFile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInput::silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QColor> colours;
    QList<ChartObjectRecord> objects;
    QList<double> values;
    ChartSettingsFile::decode(FuzzInput::bytes(data, size), &colours, &objects, &values);
    // What was read can be written again.
    (void)ChartSettingsFile::encode(colours, objects, values);
    return 0;
}
