#include "platform/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace quoba {

namespace {
QString settings_key(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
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
    QSettings s(file_for(app), QSettings::IniFormat);
    const QVariant v = s.value(settings_key(section, key));
    return v.isValid() ? v.toString() : fallback;
}

bool IniSettingsStore::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    if (!QDir().mkpath(folder_))
        return false;
    QSettings s(file_for(app), QSettings::IniFormat);
    if (!s.isWritable())
        return false;
    s.setValue(settings_key(section, key), value);
    s.sync();
    return s.status() == QSettings::NoError;
}

void IniSettingsStore::remove(const QString& app, const QString& section, const QString& key)
{
    QSettings s(file_for(app), QSettings::IniFormat);
    s.remove(settings_key(section, key));
    s.sync();
}

}  // namespace quoba
