#pragma once
// The per-user settings store: (application, section, key) to text, with the
// caller's default when a value is absent.

#include <QString>

namespace quoba {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString get(const QString& app, const QString& section, const QString& key,
                        const QString& fallback = QString()) const = 0;
    // False when the value could not be stored (folder or file not writable,
    // disk full).
    virtual bool save(const QString& app, const QString& section, const QString& key, const QString& value) = 0;
    virtual void remove(const QString& app, const QString& section, const QString& key) = 0;
};

// One INI file per application name ("<folder>/<app>.ini"), replaced whole
// on every change. get() reads the file itself, so a value save() could not
// store is never returned.
class IniSettingsStore : public SettingsStore {
public:
    // The user's configuration folder, or $QUOBA_SETTINGS_DIR when it is set.
    static QString default_folder();

    explicit IniSettingsStore(QString folder = default_folder());
    QString folder() const { return folder_; }

    QString get(const QString& app, const QString& section, const QString& key,
                const QString& fallback = QString()) const override;
    bool save(const QString& app, const QString& section, const QString& key, const QString& value) override;
    void remove(const QString& app, const QString& section, const QString& key) override;

private:
    QString file_for(const QString& app) const;
    QString folder_;
};

}  // namespace quoba
