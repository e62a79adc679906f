#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace quoba {

namespace {
QString settings_key(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

// QSettings keeps every file it has opened in a process-wide cache, and a
// value whose write failed stays there as if saved. So it only ever works on
// a private copy; the real file is read whole and replaced whole.
bool with_copy(const QString& file, const std::function<void(QSettings&)>& step, QByteArray* result)
{
    QByteArray text;
    const QFileInfo info(file);
    if (info.exists()) {
        QFile in(file);
        if (!info.isFile() || !in.open(QIODevice::ReadOnly))
            return false;
        text = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return false;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    {
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush())
            return false;
    }
    QSettings s(copy, QSettings::IniFormat);
    step(s);
    s.sync();
    if (s.status() != QSettings::NoError)
        return false;
    if (result) {
        QFile back(copy);
        if (!back.open(QIODevice::ReadOnly))
            return false;
        *result = back.readAll();
    }
    return true;
}

bool replace_file(const QString& file, const QByteArray& text)
{
    // A file the user made read-only stays as it is.
    const QFileInfo info(file);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return false;
    QSaveFile out(file);
    out.setDirectWriteFallback(false);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}
}  // namespace

QString IniSettingsStore::default_folder()
{
    const QString env = qEnvironmentVariable("QUOBA_SETTINGS_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quoba-tests");
}

IniSettingsStore::IniSettingsStore(QString folder) : folder_(std::move(folder)) {}

QString IniSettingsStore::file_for(const QString& app) const
{
    return QDir(folder_).filePath(app + QStringLiteral(".ini"));
}

QString IniSettingsStore::get(const QString& app, const QString& section, const QString& key,
                              const QString& fallback) const
{
    const QString file = file_for(app);
    if (!QFileInfo(file).isFile())
        return fallback;
    QVariant v;
    if (!with_copy(file, [&](QSettings& s) { v = s.value(settings_key(section, key)); }, nullptr))
        return fallback;
    return v.isValid() ? v.toString() : fallback;
}

bool IniSettingsStore::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    if (!QDir().mkpath(folder_))
        return false;
    QByteArray text;
    return with_copy(file_for(app), [&](QSettings& s) { s.setValue(settings_key(section, key), value); }, &text)
           && replace_file(file_for(app), text);
}

void IniSettingsStore::remove(const QString& app, const QString& section, const QString& key)
{
    const QString file = file_for(app);
    if (!QFileInfo::exists(file))
        return;
    QByteArray text;
    if (!with_copy(file, [&](QSettings& s) { s.remove(settings_key(section, key)); }, &text)
        || !replace_file(file, text))
        qWarning("quoba: setting %s/%s not removed from %s", qPrintable(section), qPrintable(key), qPrintable(file));
}

}  // namespace quoba
