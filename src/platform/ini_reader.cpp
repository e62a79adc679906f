#include "platform/ini_reader.h"

#include "core/safe_file.h"

#include <QDir>
#include <QStringList>

namespace quoba {

namespace {
constexpr int kBufferSize = 60;

QString strip_quotes(const QString& v)
{
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        return v.mid(1, v.size() - 2);
    return v;
}
}  // namespace

std::optional<QString> ini_lookup(const QString& ini_text, const QString& section, const QString& name)
{
    bool in_section = false;
    const QStringList lines = ini_text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            const QString here = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            in_section = here.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!in_section)
            continue;
        const int eq = line.indexOf('=');
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        if (key.compare(name.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        return eq < 0 ? QString() : strip_quotes(line.mid(eq + 1).trimmed());
    }
    return std::nullopt;
}

QString read_ini_value(const QString& section, const QString& name, const QString& file)
{
    std::optional<QString> value;
    // A simulator's answer file is a few lines; a pipe, device or link of
    // that name reads as a missing file.
    const PlainFileRead read = read_plain_file(file, 1024 * 1024);
    if (read.ok())
        value = ini_lookup(QString::fromLocal8Bit(read.bytes), section, name);
    // Like the reader, copy the value or the default into the buffer and
    // count what was copied.
    QString buffer = (value ? *value : file).left(kBufferSize - 1);
    if (buffer.isEmpty())
        return QString();
    buffer = buffer.trimmed();
    const int nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

QString read_result_value(const QString& section, const QString& name, const QString& app_folder)
{
    QString folder = app_folder;
    while (folder.endsWith('/') || folder.endsWith('\\'))
        folder.chop(1);
    return read_ini_value(section, name, folder + QStringLiteral("/out.ini"));
}

}  // namespace quoba
