#pragma once
// Shared by the fuzz targets: a scratch folder for the readers that take a
// file, made once per process.

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace quoba_fuzz {

inline const QString& scratch_folder()
{
    // Removed again when the fuzzer ends normally.
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    static const QString path = dir.path();
    return path;
}

inline void write_file(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    if (f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
}

}  // namespace quoba_fuzz
