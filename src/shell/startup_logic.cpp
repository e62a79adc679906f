#include "shell/startup_logic.h"

#include "banks/bank_loader.h"
#include "banks/import_bank.h"
#include "banks/own_bank.h"
#include "core/app_state.h"
#include "core/error_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quoba {

QString bank_argument(const QString& command_line)
{
    // Blanks only: a tab or line end is not part of any shortcut.
    QString s = command_line;
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    s.remove(QLatin1Char('a'), Qt::CaseSensitive);
    return s;
}

bool is_screensaver_command_line(const QString& command_line)
{
    return command_line.startsWith(QLatin1String("aaaa"), Qt::CaseSensitive);
}

bool choose_bank_from(AppState& state, const QString& command_line, const BankSource& source,
                      BankPrefetch* prefetched)
{
    state.data_file_name = QStringLiteral("adobe.dat");
    const QString id = bank_argument(command_line);
    QString base = state.data_file_name;
    state.app_info.data_folder = state.app_info.app_folder + base.replace(QLatin1String(".dat"), QLatin1String("/"));
    if (!catalogue_bank_ids().contains(id))
        return false;
    if (auto bank = prefetched ? prefetched->take(id) : std::nullopt)
        load_parsed_bank(state, *bank);
    else
        load_bank(state, id, nullptr, source);
    return true;
}

BankChoice classify_bank_command_line(const QString& command_line, const QString& own_folder,
                                      const QString& start_folder)
{
    BankChoice choice;
    const QString id = bank_argument(command_line);
    if (catalogue_bank_ids().contains(id)) {
        choice.kind = BankChoiceKind::BuiltIn;
        choice.id = id;
        return choice;
    }
    // A study saver line names the bank after its "aaaa".
    const QString line =
        (is_screensaver_command_line(command_line) ? command_line.mid(4) : command_line).trimmed();
    if (!own_folder.isEmpty() && is_valid_bank_id(line)) {
        const QString path = installed_bank_path(own_folder, line);
        if (QFileInfo::exists(path)) {
            choice.kind = BankChoiceKind::Installed;
            choice.id = line;
            choice.path = path;
            return choice;
        }
    }
    if (!line.isEmpty() && is_bank_file_name(line)) {
        const QString path = QDir(start_folder).absoluteFilePath(line);
        if (QFileInfo::exists(path)) {
            choice.kind = BankChoiceKind::File;
            choice.path = path;
        }
    }
    return choice;
}

bool load_own_bank_choice(AppState& state, const BankChoice& choice, QString* message,
                          OwnBankPrefetch* prefetched)
{
    state.data_file_name = QStringLiteral("adobe.dat");
    state.app_info.data_folder = state.app_info.app_folder + QStringLiteral("adobe/");
    const QString shown = choice.kind == BankChoiceKind::Installed ? QStringLiteral("The bank \"%1\"").arg(choice.id)
                                                                    : QStringLiteral("The bank file \"%1\"").arg(choice.path);
    QString why;
    if (choice.kind != BankChoiceKind::Installed && choice.kind != BankChoiceKind::File) {
        why = QStringLiteral("it is not a bank of yours");
    } else {
        std::optional<OwnBankReading> reading = prefetched ? prefetched->take(choice.path) : std::nullopt;
        if (!reading)
            reading = read_and_prepare_own_bank(choice.path);
        if (reading->prepared.records) {
            apply_own_bank(state, reading->prepared);
            return true;
        }
        why = reading->document.ok() ? reading->prepared.why : reading->document.error;
    }
    if (message)
        *message = shown + QStringLiteral(" cannot be opened: ") + why + QLatin1Char('.');
    return false;
}

void set_program_folder(AppState& state, const QString& program_folder)
{
    QString folder = QDir::fromNativeSeparators(program_folder);
    if (!folder.endsWith('/'))
        folder += '/';
    state.app_info.app_folder = folder;
}

void set_family_names(AppState& state)
{
    QString family = state.data_file_name;
    family.replace(QLatin1String(".dat"), QString());
    state.app_info.family_name = family;
    state.app_info.comment_address = QStringLiteral("qc_") + family + QStringLiteral("@") + QLatin1String(kCommentDomain);
}

void complete_bank_records(AppState& state)
{
    for (int i = 1; i <= kNumberedQuestions; ++i) {
        QuestionInfo& q = state.question(i);
        q.question_id = static_cast<int16>(i);
        q.quiz_part = static_cast<int16>(i % 4 == 0 ? 4 : i % 4);
    }
    state.test_info.question_count = static_cast<int16>(state.test_info.question_count / 4 * 4);
    state.test_info.bank_key = state.test_info.bank_id;
}

namespace {

QString probe_path(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("file.wrt"));
}

// The probe as it stands on disk, never through a link.
bool probe_is_plain_file(const QFileInfo& info)
{
    return !info.isSymLink() && info.isFile();
}

}  // namespace

bool probe_file_exists(const QString& folder)
{
    const QFileInfo info(probe_path(folder));
    if (!probe_is_plain_file(info))
        return false;
    // An empty probe proves nothing (a full disk leaves one); a probe left
    // by an earlier run may hold anything.
    QFile f(info.filePath());
    return f.open(QIODevice::ReadOnly) && !f.read(1).isEmpty();
}

ProbeResult probe_write_permission(const QString& folder)
{
    const QString path = probe_path(folder);
    const QFileInfo info(path);
    // A probe left by an earlier run stays; an empty one proves nothing.
    if (probe_is_plain_file(info) && info.size() > 0)
        return ProbeResult::AlreadyThere;
    // Never through a link, nor into a device or pipe of that name.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        throw QDir(folder).exists() ? RuntimeError::path_file_access() : RuntimeError::path_not_found();
    struct stat st {};
    QFile f;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw RuntimeError::path_file_access();
    }
    const QByteArray text("TEST\r\n");
    const bool written = f.write(text) == text.size() && f.flush();
    f.close();
    if (!written || f.error() != QFileDevice::NoError)
        throw RuntimeError::path_file_access();
    QFile back(path);
    if (!probe_is_plain_file(QFileInfo(path)) || !back.open(QIODevice::ReadOnly) || back.readAll() != text)
        return ProbeResult::Missing;
    return probe_file_exists(folder) ? ProbeResult::Created : ProbeResult::Missing;
}

}  // namespace quoba
