// The INI reader on any text. The first line names the section and the key
// ("section<TAB>name"); the rest is the file.

#include "fuzz_common.h"
#include "platform/ini_reader.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype nl = bytes.indexOf('\n');
    const QByteArray head = nl < 0 ? bytes : bytes.left(nl);
    const QByteArray body = nl < 0 ? QByteArray() : bytes.mid(nl + 1);
    const qsizetype tab = head.indexOf('\t');
    const QString section = QString::fromUtf8(tab < 0 ? head : head.left(tab));
    const QString name = tab < 0 ? QStringLiteral("name") : QString::fromUtf8(head.mid(tab + 1));

    const QString text = QString::fromUtf8(body);
    const std::optional<QString> found = quoba::ini_lookup(text, section, name);
    if (found && found->size() > text.size())
        std::abort();  // a value is part of the text

    const QString path = QDir(quoba_fuzz::scratch_folder()).filePath(QStringLiteral("fuzz.ini"));
    quoba_fuzz::write_file(path, reinterpret_cast<const uint8_t*>(body.constData()), static_cast<size_t>(body.size()));
    const QString value = quoba::read_ini_value(section, name, path);
    if (value.size() > 59)
        std::abort();  // the 60-slot buffer holds 59 characters
    return 0;
}
