#include "platform/settings_store.h"

#include "core/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace quoba {

// The file's sections and keys in the order they stand, values as text.
// Keys are the full "section/key" names, as QSettings names them.
struct IniSettingsStore::Document {
    struct Section {
        QString name;  // empty: the file's "[General]"
        std::vector<std::pair<QString, QString>> entries;
    };
    std::vector<Section> sections;

    const QString* find(const QString& section, const QString& key) const
    {
        for (const Section& s : sections)
            if (s.name == section)
                for (const auto& e : s.entries)
                    if (e.first == key)
                        return &e.second;
        return nullptr;
    }
    void set(const QString& section, const QString& key, const QString& value)
    {
        for (Section& s : sections)
            for (auto& e : s.entries)
                if (s.name == section && e.first == key) {
                    e.second = value;
                    return;
                }
        for (Section& s : sections)
            if (s.name == section) {
                s.entries.emplace_back(key, value);
                return;
            }
        sections.push_back({section, {{key, value}}});
    }
    void remove(const QString& section, const QString& key)
    {
        for (Section& s : sections)
            if (s.name == section)
                std::erase_if(s.entries, [&](const auto& e) { return e.first == key; });
    }
};

// What was read, and the file it came from: a change on disk (an atomic
// replace gives a new inode) makes it read again.
struct IniSettingsStore::Loaded {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};
    bool exists = false;
    Document document;

    bool same_file(const struct stat& st) const
    {
        return exists && device == st.st_dev && inode == st.st_ino && size == st.st_size
               && modified.tv_sec == st.st_mtim.tv_sec && modified.tv_nsec == st.st_mtim.tv_nsec
               && changed.tv_sec == st.st_ctim.tv_sec && changed.tv_nsec == st.st_ctim.tv_nsec;
    }
};

namespace {

// Settings files are a few kilobytes; anything near this is not one.
constexpr qint64 kMaxIniBytes = 16 * 1024 * 1024;

const char kHex[] = "0123456789ABCDEF";

// ---- the INI layout QSettings reads and writes -----------------------------

void escaped_key(const QString& key, QByteArray& out)
{
    for (const QChar qc : key) {
        const char16_t ch = qc.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHex[ch / 16];
            out += kHex[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(ch >> shift) & 0xF];
        }
    }
}

QString unescaped_key(QByteArrayView key)
{
    QString out;
    qsizetype i = 0;
    while (i < key.size()) {
        const char c = key[i];
        if (c == '\\') {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != '%' || i == key.size() - 1) {
            qsizetype j = i + 1;
            while (j < key.size() && static_cast<uchar>(key[j]) > 0x7F && static_cast<uchar>(c) > 0x7F)
                ++j;
            out += QString::fromUtf8(key.sliced(i, j - i));
            i = j;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (key[first] == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits <= key.size() ? key.sliced(first, digits).toByteArray().toUShort(&ok, 16) : 0;
        if (!ok) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

bool is_hex(char16_t ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

void escaped_value(const QString& value, QByteArray& out)
{
    // A text starting with "@" would read back as a typed value.
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    const qsizetype start = out.size();
    bool quotes = false;
    bool escape_next_digit = false;
    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            quotes = true;
        if (escape_next_digit && is_hex(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escape_next_digit = false;
        switch (ch) {
        case 0: out += "\\0"; escape_next_digit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (ch <= 0x1F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escape_next_digit = true;
            } else {
                out += QStringView(&qc, 1).toUtf8();
            }
        }
    }
    if (quotes || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void chop_trailing_blanks(QString& s, qsizetype limit)
{
    while (s.size() > limit && (s.back() == QLatin1Char(' ') || s.back() == QLatin1Char('\t')))
        s.chop(1);
}

// One value as QSettings reads it: quotes, escapes, a ";" comment; commas
// outside quotes make a list, which reads as no text.
std::optional<QString> unescaped_value(QByteArrayView str)
{
    QString current;
    bool is_list = false;
    bool in_quotes = false;
    bool quoted = false;
    qsizetype i = 0;
    qsizetype chop_limit = 0;
    auto skip_blanks = [&] {
        while (i < str.size() && (str[i] == ' ' || str[i] == '\t'))
            ++i;
        chop_limit = current.size();
    };
    skip_blanks();
    while (i < str.size()) {
        const char c = str[i];
        if (c == '\\') {
            ++i;
            if (i >= str.size())
                break;
            const char e = str[i++];
            static const char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                            {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool done = false;
            for (const auto& code : codes)
                if (e == code[0]) {
                    current += QLatin1Char(code[1]);
                    done = true;
                    break;
                }
            if (done) {
                chop_limit = current.size();
                continue;
            }
            if (e == 'x' || (e >= '0' && e <= '7')) {
                const int base = e == 'x' ? 16 : 8;
                uint code = e == 'x' ? 0 : static_cast<uint>(e - '0');
                while (i < str.size() && (base == 16 ? is_hex(static_cast<uchar>(str[i])) : (str[i] >= '0' && str[i] <= '7'))) {
                    const char d = str[i++];
                    code = code * base + static_cast<uint>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
                }
                current += QChar(static_cast<char16_t>(code));
            }
            chop_limit = current.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            in_quotes = !in_quotes;
            if (!in_quotes)
                skip_blanks();
            continue;
        }
        if (!in_quotes && c == ';')
            break;
        if (!in_quotes && c == ',') {
            if (!quoted)
                chop_trailing_blanks(current, chop_limit);
            is_list = true;
            current.clear();
            quoted = false;
            ++i;
            skip_blanks();
            continue;
        }
        qsizetype j = i + 1;
        while (j < str.size() && str[j] != '\\' && str[j] != '"' && str[j] != ',' && (in_quotes || str[j] != ';'))
            ++j;
        current += QString::fromUtf8(str.sliced(i, j - i));
        i = j;
    }
    if (!quoted)
        chop_trailing_blanks(current, chop_limit);
    if (is_list)
        return QString();
    if (current.startsWith(QLatin1Char('@'))) {
        if (current.startsWith(QLatin1String("@@")))
            return current.mid(1);
        if (current == QLatin1String("@Invalid()"))
            return std::nullopt;
        for (const char* typed : {"@String(", "@ByteArray("})
            if (current.startsWith(QLatin1String(typed)) && current.endsWith(QLatin1Char(')')))
                return current.mid(static_cast<qsizetype>(std::strlen(typed)),
                                   current.size() - static_cast<qsizetype>(std::strlen(typed)) - 1);
    }
    return current;
}

bool parse(const QByteArray& text, IniSettingsStore::Document* doc)
{
    // Binary, UTF-16 (NUL bytes) or anything but UTF-8 is no settings file.
    if (text.contains('\0'))
        return false;
    QStringDecoder check(QStringDecoder::Utf8);
    (void)QString(check(text));
    if (check.hasError())
        return false;

    QByteArrayView rest(text);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    QString section;
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
            ++end;
        const QByteArrayView line = rest.first(end).trimmed();
        rest = rest.sliced(end < rest.size() ? end + 1 : end);
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            if (close < 0)
                return false;
            section = unescaped_key(line.sliced(1, close - 1).trimmed());
            if (section == QLatin1String("General"))
                section.clear();
            else if (section == QLatin1String("%General"))
                section = QStringLiteral("General");
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return false;
        const QString key = unescaped_key(line.first(eq).trimmed());
        const std::optional<QString> value = unescaped_value(line.sliced(eq + 1));
        // A key "a/b" in [s] is the setting "s/a", key "b": kept as written.
        if (value)
            doc->set(section, key, *value);
    }
    return true;
}

QByteArray written(const IniSettingsStore::Document& doc)
{
    QByteArray out;
    bool first = true;
    for (const auto& s : doc.sections) {
        if (s.entries.empty())
            continue;
        if (!first)
            out += '\n';
        first = false;
        out += '[';
        if (s.name.isEmpty())
            out += "General";
        else if (s.name == QLatin1String("General"))
            out += "%General";
        else
            escaped_key(s.name, out);
        out += "]\n";
        for (const auto& [key, value] : s.entries) {
            escaped_key(key, out);
            out += '=';
            escaped_value(value, out);
            out += '\n';
        }
    }
    return out;
}

// QSettings' split of "section/key": the section is what stands before the
// first slash (none: "General").
std::pair<QString, QString> split_key(const QString& section, const QString& key)
{
    const QString full = section + QLatin1Char('/') + key;
    const qsizetype slash = full.indexOf(QLatin1Char('/'));
    return {full.left(slash), full.mid(slash + 1)};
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

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::file_for(const QString& app) const
{
    return QDir(folder_).filePath(app + QStringLiteral(".ini"));
}

void IniSettingsStore::tell(const QString& text) const
{
    if (tell_)
        tell_(text);
    else
        qWarning("quoba: %s", qPrintable(text));
}

const IniSettingsStore::Document* IniSettingsStore::load(const QString& app) const
{
    const QString file = file_for(app);
    std::unique_ptr<Loaded>& loaded = loaded_[app];
    if (!loaded)
        loaded = std::make_unique<Loaded>();
    // Looked at before it is read: a replace in between reads it again later.
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 && errno == ENOENT) {
        *loaded = Loaded();
        told_unreadable_.erase(app);
        return &loaded->document;
    }
    if (loaded->same_file(st))
        return &loaded->document;

    *loaded = Loaded();
    const PlainFileRead read = read_plain_file(file, kMaxIniBytes);
    if (read.status == ReadStatus::Missing) {
        told_unreadable_.erase(app);
        return &loaded->document;
    }
    Document doc;
    if (read.ok() && parse(read.bytes, &doc)) {
        loaded->document = std::move(doc);
        loaded->exists = true;
        loaded->device = st.st_dev;
        loaded->inode = st.st_ino;
        loaded->size = st.st_size;
        loaded->modified = st.st_mtim;
        loaded->changed = st.st_ctim;
        told_unreadable_.erase(app);
        return &loaded->document;
    }
    if (read.ok() || read.status == ReadStatus::TooLarge) {
        // Not a settings file: set aside, never lost, and a fresh start.
        const QString bad = file + QStringLiteral(".bad");
        if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(bad).constData()) == 0) {
            tell(QStringLiteral("Your settings file \"%1\" could not be read, so it was kept as \"%2\" and your "
                                "settings start afresh.")
                     .arg(file, bad));
            return &loaded->document;
        }
    }
    if (told_unreadable_.insert(app).second)
        tell(QStringLiteral("Your settings file \"%1\" could not be read, so your saved settings are not used and "
                            "changes cannot be saved until it can be read (it must be a plain file).")
                 .arg(file));
    return nullptr;
}

bool IniSettingsStore::store(const QString& app, const Document& changed)
{
    const QString file = file_for(app);
    // A file the user made read-only stays as it is.
    const QFileInfo info(file);
    if (info.exists() && !info.isWritable())
        return false;
    if (!QDir().mkpath(folder_))
        return false;
    QString why;
    // Read again after any change: whatever is on disk is what counts.
    loaded_.erase(app);
    if (replace_file_whole(file, {written(changed)}, Durability::Synced, &why))
        return true;
    qWarning("quoba: settings not saved to %s: %s", qPrintable(file), qPrintable(why));
    return false;
}

QString IniSettingsStore::get(const QString& app, const QString& section, const QString& key,
                              const QString& fallback) const
{
    const Document* doc = load(app);
    if (!doc)
        return fallback;
    const auto [group, name] = split_key(section, key);
    const QString* value = doc->find(group, name);
    return value ? *value : fallback;
}

bool IniSettingsStore::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    const Document* doc = load(app);
    if (!doc)
        return false;
    Document changed = *doc;
    const auto [group, name] = split_key(section, key);
    changed.set(group, name, value);
    return store(app, changed);
}

void IniSettingsStore::remove(const QString& app, const QString& section, const QString& key)
{
    const Document* doc = load(app);
    const auto [group, name] = split_key(section, key);
    if (doc && !doc->find(group, name))
        return;
    Document changed = doc ? *doc : Document();
    changed.remove(group, name);
    if (!doc || !store(app, changed))
        qWarning("quoba: setting %s/%s not removed from %s", qPrintable(section), qPrintable(key),
                 qPrintable(file_for(app)));
}

}  // namespace quoba
