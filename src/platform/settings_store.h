#pragma once
// The per-user settings store: (application, section, key) to text, with the
// caller's default when a value is absent.

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>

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

// One INI file per application name ("<folder>/<app>.ini", the layout
// QSettings writes), replaced whole on every change. The file is read into
// memory once and read again only when it has changed on disk, so a value
// save() could not store is never returned.
//
// A file that is there but cannot be read (a link, pipe or device of that
// name, no permission) gives the defaults and refuses saves; one that is not
// an INI file (binary, UTF-16, NUL bytes, far too large) is kept as
// "<app>.ini.bad" and the settings start afresh. Either is told once.
class IniSettingsStore : public SettingsStore {
public:
    // The user's configuration folder, or $QUOBA_SETTINGS_DIR when it is set.
    static QString default_folder();

    explicit IniSettingsStore(QString folder = default_folder());
    ~IniSettingsStore() override;
    QString folder() const { return folder_; }

    // Hears each trouble above as a sentence for the student; without one
    // it goes to standard error.
    void set_trouble_handler(std::function<void(const QString& text)> tell) { tell_ = std::move(tell); }

    QString get(const QString& app, const QString& section, const QString& key,
                const QString& fallback = QString()) const override;
    bool save(const QString& app, const QString& section, const QString& key, const QString& value) override;
    void remove(const QString& app, const QString& section, const QString& key) override;

    struct Document;

private:
    struct Loaded;
    QString file_for(const QString& app) const;
    // The file's settings, from memory while the file is unchanged; null
    // when it exists and cannot be read.
    const Document* load(const QString& app) const;
    bool store(const QString& app, const Document& changed);
    void tell(const QString& text) const;

    QString folder_;
    std::function<void(const QString&)> tell_;
    mutable std::map<QString, std::unique_ptr<Loaded>> loaded_;
    mutable std::set<QString> told_unreadable_;
};

}  // namespace quoba
