#pragma once

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>

// Small helpers shared by the fuzz targets.
namespace FuzzInput {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// One input may hold several messages, one per line.
inline QList<QByteArray> lines(const uint8_t *data, size_t size)
{
    return bytes(data, size).split('\n');
}

// Diagnostics would flood the output and slow every run.
void silence();
// Runs the target in a temporary folder of its own (the logger writes "Logs" into the current one).
void enterScratchFolder();

} // namespace FuzzInput
