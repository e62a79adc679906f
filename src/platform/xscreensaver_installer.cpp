#include "platform/xscreensaver_installer.h"

#include "core/safe_file.h"
#include "platform/process_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace quoba {

namespace {

const char* const kMissingMessage =
    "XScreenSaver is not installed, so the study saver cannot be made your screensaver.  "
    "Install the package \"xscreensaver\" (for example with: sudo apt install xscreensaver), "
    "start it once, and press this button again.  Nothing was changed.";

// sh runs XScreenSaver's command lines: the path goes in single quotes.
QString shell_quoted(const QString& path)
{
    QString q = path;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Resource files give backslashes and line ends a meaning of their own.
bool fits_resource_file(const QString& path)
{
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool continues(const QString& line) { return line.endsWith(QLatin1Char('\\')); }

// The entries of a "programs:" value, one per "\n" of the joined lines.
int count_entries(const QStringList& block)
{
    QString joined;
    for (const QString& line : block) {
        QString part = line;
        if (continues(part))
            part.chop(1);
        joined += part;
    }
    joined.remove(0, joined.indexOf(QLatin1Char(':')) + 1);
    int count = 0;
    for (const QString& entry : joined.split(QStringLiteral("\\n")))
        if (!entry.trimmed().isEmpty())
            ++count;
    return count;
}

void set_value(QStringList& lines, const QString& key, const QString& value)
{
    const QRegularExpression at(QStringLiteral("^") + QRegularExpression::escape(key) + QStringLiteral(":"));
    const QString line = key + QStringLiteral(":\t\t") + value;
    for (QString& l : lines) {
        if (at.match(l).hasMatch()) {
            l = line;
            return;
        }
    }
    lines.append(line);
}

}  // namespace

QString XScreenSaverInstaller::find_settings_tool()
{
    for (const char* name : {"xscreensaver-settings", "xscreensaver-demo"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

XScreenSaverInstaller::XScreenSaverInstaller(QString home, QString settings_tool, ProcessLauncher& launcher)
    : home_(std::move(home)), settings_tool_(std::move(settings_tool)), launcher_(launcher)
{
}

ScreensaverInstaller::Outcome XScreenSaverInstaller::install(const QString& companion_path, QString* message)
{
    auto tell = [message](const QString& text) {
        if (message)
            *message = text;
    };
    if (settings_tool_.isEmpty() || !QFileInfo(settings_tool_).isExecutable()) {
        tell(QString::fromLatin1(kMissingMessage));
        return Outcome::NotAvailable;
    }
    const QFileInfo companion(companion_path);
    if (companion_path.isEmpty() || !companion.isAbsolute() || !companion.isFile() || !companion.isExecutable()) {
        tell(QStringLiteral("The study saver launcher \"%1\" cannot be run.  Nothing was changed.").arg(companion_path));
        return Outcome::Failed;
    }
    if (!fits_resource_file(companion_path)) {
        tell(QStringLiteral("XScreenSaver cannot run a program from the folder \"%1\".  Move Quoba Tests to a "
                            "folder whose name holds no backslash or control character.  Nothing was changed.")
                 .arg(companion.absolutePath()));
        return Outcome::Failed;
    }

    const QString file_path = QDir(home_).filePath(QStringLiteral(".xscreensaver"));
    // XScreenSaver's settings are a few kilobytes; a pipe, device or link of
    // that name is left alone.
    const PlainFileRead read = read_plain_file(file_path, 4 * 1024 * 1024);
    if (!read.ok() && read.status != ReadStatus::Missing) {
        tell(QStringLiteral("\"%1\" could not be read as a plain file (a link, pipe or device is left alone).  "
                            "Nothing was changed.")
                 .arg(file_path));
        return Outcome::Failed;
    }
    QStringList lines;
    if (read.ok()) {
        lines = QString::fromUtf8(read.bytes).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    int start = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QStringLiteral("programs:"))) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        // Without XScreenSaver's own list a new one would hide all its other
        // screensavers: let it write its settings first.
        launcher_.start_detached(settings_tool_, {}, home_);
        tell(QStringLiteral("XScreenSaver has not saved its settings yet (no program list in \"%1\").  Its "
                            "settings are opening now: change any setting there so they are saved, then press "
                            "this button again.  Nothing was changed.")
                 .arg(file_path));
        return Outcome::Failed;
    }
    int end = start;  // the last line of the value
    while (end < lines.size() - 1 && continues(lines[end]))
        ++end;

    const QString command = shell_quoted(companion.absoluteFilePath());
    int index = -1;
    QStringList block = lines.mid(start, end - start + 1);
    for (int i = 1; i < block.size(); ++i) {
        if (block[i].contains(command)) {
            index = count_entries(block.mid(0, i));
            break;
        }
    }
    if (index < 0) {
        const QString entry = QStringLiteral("\t\t\t\t\"%1\" %2 \\n").arg(QString::fromLatin1(kEntryName), command);
        const QString last = lines[end];
        if (continues(last) || last.trimmed().isEmpty()) {
            // The list ends in a blank line (or the file): the entry goes before it.
            index = count_entries(block);
            const int at = continues(last) ? end + 1 : end;
            lines.insert(at, entry + QLatin1Char('\\'));
            if (at == lines.size() - 1)
                lines.append(QString());
        } else {
            index = count_entries(block);
            QString closed = last;
            if (!closed.trimmed().endsWith(QStringLiteral("\\n")))
                closed += QStringLiteral("\\n");
            lines[end] = closed + QLatin1Char('\\');
            lines.insert(end + 1, entry);
        }
    }
    set_value(lines, QStringLiteral("mode"), QStringLiteral("one"));
    set_value(lines, QStringLiteral("selected"), QString::number(index));

    const QString backup = file_path + QStringLiteral(".quoba-backup");
    QFile::remove(backup);
    if (!replace_file_whole(backup, {read.bytes}, Durability::Synced)) {
        tell(QStringLiteral("A backup of \"%1\" could not be written.  Nothing was changed.").arg(file_path));
        return Outcome::Failed;
    }
    if (!replace_file_whole(file_path, {(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()},
                            Durability::Synced)) {
        tell(QStringLiteral("\"%1\" could not be written.  Nothing was changed.").arg(file_path));
        return Outcome::Failed;
    }
    const bool opened = launcher_.start_detached(settings_tool_, {}, home_);
    tell(QStringLiteral("%1 is now XScreenSaver's screensaver: it was added to the list in \"%2\" and chosen "
                        "(the earlier file is kept as \"%3\").  %4")
             .arg(QString::fromLatin1(kEntryName), file_path, backup,
                  opened ? QStringLiteral("XScreenSaver's settings are opening, to check or change the choice.")
                         : QStringLiteral("Open XScreenSaver's settings to check or change the choice.")));
    return Outcome::Installed;
}

}  // namespace quoba
