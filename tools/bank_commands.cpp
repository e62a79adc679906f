/*
 * Carries out the import, export, install and uninstall commands of quoba-bank, each taking the
 * arguments after its command name and returning 0, 1 once fail() has printed the reason, or 2
 * after a usage message. Options are taken out by take_options before positional arguments are
 * counted, and every path that a message shows passes through shown(). Import reads and decodes
 * the file, converts and caps its questions, builds a bank document, loads it into a fresh
 * AppState to report warnings, and only then writes it. Install either checks a bank document
 * itself or runs the import command with its own --out and --id, then reads the installed bank
 * back to write a desktop menu entry.
 */
#include "bank_commands.h"

#include "banks/bank_check.h"
#include "banks/bank_loader.h"
#include "banks/export_bank.h"
#include "banks/html_sanitize.h"
#include "banks/import_bank.h"
#include "banks/own_bank.h"
#include "core/app_state.h"
#include "core/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

using namespace quoba;

namespace {

// Built on first use and kept for the whole process, so every command here writes stdout through
// one shared buffer that holds text until it is flushed.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// The stderr counterpart of out(): one shared stream, flushed by the usage functions and by
// fail().
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// Prints the reason when one is given, then the syntax, and returns 2, the usage-error status that
// callers pass straight back.
int import_usage(const QString& why = {})
{
    if (!why.isEmpty())
        err() << "quoba-bank import: " << why << "\n";
    err() << "usage: quoba-bank import FILE --out BANK.json [--format gift|aiken|csv|moodle-xml] [--id ID]"
             " [--title TEXT] [--from N] [--lint]\n";
    err().flush();
    return 2;
}

int export_usage(const QString& why = {})
{
    if (!why.isEmpty())
        err() << "quoba-bank export: " << why << "\n";
    err() << "usage: quoba-bank export ID|BANK.json --format gift|aiken|csv --out FILE\n";
    err().flush();
    return 2;
}

// Options of the form "--name value" taken out of `args`; false when an
// option is unknown, repeated or has no value.
bool take_options(QStringList& args, const QStringList& names, QHash<QString, QString>& values, QString* why)
{
    // Arguments that do not start with "--" keep their order in rest; args is replaced only on
    // success, so after a failure the caller still holds the full list.
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            rest << a;
            continue;
        }
        if (!names.contains(a)) {
            *why = "unknown option " + a;
            return false;
        }
        if (values.contains(a) || i + 1 >= args.size()) {
            *why = values.contains(a) ? a + " given twice" : a + " needs a value";
            return false;
        }
        // The value is whatever argument follows, even one that starts with "--": "--title --from"
        // sets the title to the text "--from".
        values.insert(a, args[++i]);
    }
    args = rest;
    return true;
}

// A file name as a message may show it: no line ends or control characters.
QString shown(const QString& path)
{
    // Each control character becomes '?', so "a\nb.gift" is shown as "a?b.gift" and a file name
    // cannot split a message across lines.
    QString s;
    for (const QChar c : path)
        s += c.category() == QChar::Other_Control ? QChar('?') : c;
    return s;
}

// Prints "NAME: reason" with the name passed through shown(), flushes both streams and returns 1,
// the status for "nothing done".
int fail(const QString& where, const QString& why)
{
    err() << shown(where) << ": " << why << "\n";
    err().flush();
    out().flush();
    return 1;
}

// The file's text: refused at once when its start is binary or not UTF-8,
// or when it is larger than an import reads.
std::optional<QString> read_import_file(const QString& path, QByteArray* head, QString* why)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *why = "no such file";
        return std::nullopt;
    }
    if (!info.isFile()) {
        *why = "not a plain file";
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = "cannot be read: " + f.errorString();
        return std::nullopt;
    }
    *head = f.read(kImportSniffBytes);
    if (!decode_import_text(*head, why, f.atEnd()))
        return std::nullopt;
    f.close();
    // The file the student named, also through a link to it.
    const PlainFileRead whole = read_plain_file(info.canonicalFilePath(), kImportMaxFileBytes);
    // The read stops at kImportMaxFileBytes; the message rounds both sizes down to whole
    // megabytes, so a 5.9 MB file is reported as 5.
    if (whole.status == ReadStatus::TooLarge) {
        *why = QStringLiteral("too large (%1 MB); an import reads at most %2 MB")
                   .arg(info.size() / (1024 * 1024))
                   .arg(kImportMaxFileBytes / (1024 * 1024));
        return std::nullopt;
    }
    if (!whole.ok()) {
        *why = "cannot be read";
        return std::nullopt;
    }
    // Decoded again in full, because the first check saw only the start of the file.
    return decode_import_text(whole.bytes, why);
}

}  // namespace

int run_import_command(const QStringList& arguments)
{
    QStringList args = arguments;
    // --lint takes no value, so it is removed before take_options, which would otherwise require a
    // value after it; removeAll also accepts it when repeated.
    const bool lint = args.removeAll("--lint") > 0;
    QHash<QString, QString> opt;
    QString why;
    if (!take_options(args, {"--out", "--format", "--id", "--title", "--from"}, opt, &why))
        return import_usage(why);
    if (args.size() != 1)
        return import_usage(args.isEmpty() ? "no file named" : "one file at a time");
    if (!opt.contains("--out"))
        return import_usage("--out BANK.json is needed");
    const QString file = args[0];
    const QString target = opt.value("--out");

    // Unknown here means that the format will be guessed from the file's name and first bytes once
    // the file has been read.
    ImportFormat format = ImportFormat::Unknown;
    if (opt.contains("--format")) {
        format = import_format_named(opt.value("--format"));
        if (format == ImportFormat::Unknown)
            return import_usage("unknown format \"" + safe_caption(opt.value("--format"), 40) + "\"");
    }
    QString id = opt.value("--id");
    if (opt.contains("--id") && !is_valid_bank_id(id))
        return import_usage("the identifier \"" + safe_caption(id, 40) +
                            "\" must be 1 to 20 letters, digits, '-' or '_', and not " +
                            catalogue_bank_ids().join(" or "));
    // from stays 0 when it is not given, which means that all questions are taken, up to
    // kMaxQuestions.
    int from = 0;
    if (opt.contains("--from")) {
        bool ok = false;
        from = opt.value("--from").toInt(&ok);
        if (!ok || from < 1)
            return import_usage("--from needs a question number, 1 or more");
    }
    // The title is sanitized before the check, so a --title whose safe_caption is empty is refused
    // as if no text had been given.
    QString title = safe_caption(opt.value("--title"));
    if (opt.contains("--title") && title.isEmpty())
        return import_usage("--title needs a text");

    QByteArray head;
    const std::optional<QString> text = read_import_file(file, &head, &why);
    if (!text)
        return fail(file, why);
    if (format == ImportFormat::Unknown)
        format = guess_import_format(file, head);
    if (format == ImportFormat::Unknown)
        return fail(file, "cannot tell the format; name it with --format gift|aiken|csv|moodle-xml");

    ImportResult result = import_text(format, *text);
    if (!result.error.isEmpty())
        return fail(file, result.error);
    for (const ImportNote& n : result.notes)
        err() << shown(file) << (n.line > 0 ? ":" + QString::number(n.line) : QString()) << ": " << n.reason << "\n";

    QList<ImportedQuestion> questions = result.questions;
    const qsizetype total = questions.size();
    // With --from N the slice starts at question N and holds at most kMaxQuestions: --from 3 on a
    // file of 10 keeps questions 3 to 10, 8 in all. Without --from, a file of more than
    // kMaxQuestions is refused, and the message lists the --from values that split it.
    if (from > 0) {
        if (from > total)
            return fail(file, QStringLiteral("--from %1, but the file holds %2 questions").arg(from).arg(total));
        questions = questions.mid(from - 1, kMaxQuestions);
    } else if (total > kMaxQuestions) {
        return fail(file, QStringLiteral("%1 questions; a bank holds at most %2. Import them %2 at a time: "
                                         "--from 1, --from %3, ...")
                              .arg(total)
                              .arg(kMaxQuestions)
                              .arg(kMaxQuestions + 1));
    }
    const qsizetype n = questions.size();
    if (n == 0)
        return fail(file, "no question imported");
    // The floor is 4 because the bank is divided into quarters for quizzes A to D.
    if (n < 4)
        return fail(file, QStringLiteral("only %1 question(s) imported; a bank needs at least 4, as its quizzes "
                                         "A to D are quarters of it")
                              .arg(n));
    // Categories are counted as the converter listed them, plus any that the kept questions use,
    // each name once and an empty one counted as "General".
    QStringList names = result.categories;
    for (const ImportedQuestion& q : questions)
        if (!names.contains(q.category.isEmpty() ? QStringLiteral("General") : q.category))
            names << (q.category.isEmpty() ? QStringLiteral("General") : q.category);
    if (names.size() > kMaxCategories)
        return fail(file, QStringLiteral("%1 categories; a bank holds at most %2").arg(names.size()).arg(kMaxCategories));

    ImportedBankHeader header;
    // Without --id the identifier comes from the file name.
    header.bank_id = opt.contains("--id") ? id : bank_id_from_file_name(file);
    // Title order: --title, else the file's complete base name ("week3.quiz" for
    // "week3.quiz.gift"), else the bank identifier.
    header.title = title.isEmpty() ? safe_caption(QFileInfo(file).completeBaseName()) : title;
    if (header.title.isEmpty())
        header.title = header.bank_id;
    header.description = "Imported from " + safe_caption(QFileInfo(file).fileName());
    const QByteArray document = imported_bank_document(header, questions, result.categories);

    // What the program will make of it; with --lint also the checks of bank
    // writers (near-duplicates and more: they take far longer than the
    // import), each with its question's line in the file.
    auto state = std::make_unique<AppState>();
    QStringList problems;
    if (!load_bank_document(*state, document, &problems))
        return fail(file, "the bank document could not be made");
    if (lint)
        problems += bank_lint(*state, QString());
    // A problem that starts with "question N: " is mapped back to a source line through the Nth
    // question of the kept list, so with --from 3 "question 1" points at the third question's
    // line; any other problem is printed without a line number.
    static const QRegularExpression numbered(QStringLiteral("^question (\\d+): "));
    for (const QString& p : problems) {
        const QRegularExpressionMatch m = numbered.match(p);
        const int line = m.hasMatch() ? questions.value(m.captured(1).toInt() - 1).line : 0;
        err() << shown(file) << (line > 0 ? ":" + QString::number(line) : QString()) << ": warning: " << p << "\n";
    }

    // Warnings never stop the write; only a failed load or write does, and the target is replaced
    // as a whole.
    if (!replace_file_whole(target, {document}, Durability::Replaced, &why))
        return fail(target, "cannot be written: " + why);

    out() << "imported " << n << " question(s) from " << shown(file) << " into " << shown(target) << " (bank "
          << header.bank_id << ")\n";
    if (from > 0)
        out() << "questions " << from << " to " << from + n - 1 << " of " << total << "\n";
    // Example: with n = 10 the program uses 8 questions, 2 per quiz, and the last 2 are left out.
    if (n % 4 != 0)
        out() << n << " is not a multiple of 4: the program uses the first " << n / 4 * 4
              << " questions, Quiz A to D " << n / 4 << " each, and leaves the last " << n % 4
              << " out of every quiz\n";
    out().flush();
    err().flush();
    return 0;
}

int run_export_command(const QStringList& arguments)
{
    QStringList args = arguments;
    QHash<QString, QString> opt;
    QString why;
    if (!take_options(args, {"--out", "--format"}, opt, &why))
        return export_usage(why);
    if (args.size() != 1)
        return export_usage(args.isEmpty() ? "no bank named" : "one bank at a time");
    if (!opt.contains("--out") || !opt.contains("--format"))
        return export_usage("--format and --out are needed");
    // Moodle XML can be imported but not exported, so only three formats pass this check.
    const ImportFormat format = import_format_named(opt.value("--format"));
    if (format != ImportFormat::Gift && format != ImportFormat::Aiken && format != ImportFormat::Csv)
        return export_usage("the formats are gift, aiken and csv");

    const QString bank = args[0];
    auto state = std::make_unique<AppState>();
    bool loaded = false;
    // A name ending in .json is read as a document file, capped at kImportMaxFileBytes; any other
    // name must be a catalogue identifier.
    if (bank.endsWith(".json", Qt::CaseInsensitive)) {
        const PlainFileRead f = read_plain_file(bank, kImportMaxFileBytes);
        if (!f.ok())
            return fail(bank, "cannot be read");
        loaded = load_bank_document(*state, f.bytes);
    } else if (catalogue_bank_ids().contains(bank)) {
        loaded = load_bank(*state, bank);
    } else {
        return export_usage("unknown bank \"" + safe_caption(bank, 40) + "\"; the banks are " +
                            catalogue_bank_ids().join(", ") + ", or a BANK.json file");
    }
    if (!loaded)
        return fail(bank, "is not a bank document");

    const ExportResult result = export_bank(*state, format);
    // Questions that the format cannot hold are listed and do not stop the export; only an export
    // of none fails, and in that case no output file is written.
    for (const QString& s : result.skipped)
        err() << shown(bank) << ": skipped " << s << "\n";
    if (result.exported == 0)
        return fail(bank, "no question to export");
    if (!replace_file_whole(opt.value("--out"), {result.bytes}, Durability::Replaced, &why))
        return fail(opt.value("--out"), "cannot be written: " + why);
    out() << "exported " << result.exported << " question(s) to " << shown(opt.value("--out")) << "\n";
    out().flush();
    err().flush();
    return 0;
}

namespace {

// Also serves uninstall, whose syntax is printed with it.
int install_usage(const QString& why = {})
{
    if (!why.isEmpty())
        err() << "quoba-bank install: " << why << "\n";
    err() << "usage: quoba-bank install FILE [--id ID] [--title TEXT] [--format F] [--from N]\n"
             "       quoba-bank uninstall ID\n";
    err().flush();
    return 2;
}

QString applications_folder()
{
    // The per-user folder of desktop menu entries; Qt returns an empty string when no such
    // location can be found.
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString menu_entry_path(const QString& id)
{
    // The entry file is named after the identifier: id "bio" gives quoba-tests-bio.desktop in that
    // folder.
    return QDir(applications_folder()).filePath("quoba-tests-" + id + ".desktop");
}

// An argument of a menu entry's Exec line, quoted when it needs it, then
// written as a desktop-entry string.
QString exec_argument(const QString& arg)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+,=@-]+$"));
    QString quoted = arg;
    if (!plain.match(arg).hasMatch()) {
        quoted.clear();
        for (const QChar c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // Then % is doubled so that it is not read as a field code, and every backslash is doubled for
    // the string level: $HOME becomes "\$HOME" in quotes, then "\\$HOME" in the file.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

QByteArray menu_entry(const QString& id, const QString& title)
{
    // Prefers the quoba program beside this tool; when none is executable there, the bare name is
    // left for the launcher to find on its search path.
    QString program = QDir(QCoreApplication::applicationDirPath()).filePath("quoba");
    if (!QFileInfo(program).isExecutable())
        program = "quoba";
    // Backslashes in the title are doubled because Name is a desktop-entry string.
    QString name = "Quoba Tests \u2013 " + safe_caption(title);
    name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return ("[Desktop Entry]\n"
            "Type=Application\n"
            "Name=" + name + "\n"
            "GenericName=Practice Test\n"
            "Comment=Practice test of your own questions\n"
            "Exec=" + exec_argument(program) + " " + id + "\n"
            "Icon=quoba-tests-70171\n"
            "Terminal=false\n"
            "Categories=Education;\n")
        .toUtf8();
}

}  // namespace

int run_install_command(const QStringList& arguments)
{
    QStringList args = arguments;
    QHash<QString, QString> opt;
    QString why;
    if (!take_options(args, {"--id", "--title", "--format", "--from"}, opt, &why))
        return install_usage(why);
    if (args.size() != 1)
        return install_usage(args.isEmpty() ? "no file named" : "one file at a time");
    const QString file = args[0];
    if (opt.contains("--id") && !is_valid_bank_id(opt.value("--id")))
        return install_usage("the identifier \"" + safe_caption(opt.value("--id"), 40) +
                             "\" must be 1 to 20 letters, digits, '-' or '_', and not " +
                             catalogue_bank_ids().join(" or "));
    const QString folder = own_banks_folder();
    // mkpath also succeeds when the folder already exists; an empty result from own_banks_folder
    // is reported as "(no home folder)".
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(folder.isEmpty() ? QStringLiteral("(no home folder)") : folder, "the bank folder cannot be made");

    QString id = opt.value("--id");
    if (file.endsWith(".json", Qt::CaseInsensitive)) {
        // A bank document: checked as the program will open it, and given
        // the identifier asked for, or a student's own in place of a bad one.
        if (opt.contains("--format") || opt.contains("--from"))
            return install_usage("--format and --from are for files of questions, not bank documents");
        const PlainFileRead read = read_plain_file(file, kImportMaxFileBytes);
        if (!read.ok())
            return fail(file, read.status == ReadStatus::Missing ? "no such file" : "cannot be read");
        // Invalid JSON yields an empty object here, and that object still goes to load_own_bank,
        // which decides whether it is a bank.
        QJsonObject root = QJsonDocument::fromJson(read.bytes).object();
        // Identifier order: --id, else the document's own bank_id when it is valid, else one made
        // from the file name.
        if (id.isEmpty())
            id = is_valid_bank_id(root.value("bank_id").toString()) ? root.value("bank_id").toString()
                                                                    : bank_id_from_file_name(file);
        root.insert("bank_id", id);
        if (opt.contains("--title")) {
            root.insert("title", safe_caption(opt.value("--title")));
            root.insert("display_title", safe_caption(opt.value("--title")));
        }
        // What gets installed is the document serialized again with the new identifier and title,
        // not the bytes that were read.
        const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
        auto state = std::make_unique<AppState>();
        if (!load_own_bank(*state, json, &why))
            return fail(file, why);
        // Checked after loading, because the question count is known only from the loaded bank.
        if (state->test_info.question_count < 4)
            return fail(file, "a bank needs at least 4 questions");
        if (!replace_file_whole(installed_bank_path(folder, id), {json}, Durability::Replaced, &why))
            return fail(installed_bank_path(folder, id), "cannot be written: " + why);
    } else {
        if (id.isEmpty())
            id = bank_id_from_file_name(file);
        // Any other file goes through the import command, with --out set to the installed path and
        // --id to the chosen identifier; its usage errors and failures are returned unchanged, so
        // the student sees import's own messages.
        QStringList import_args{file, "--out", installed_bank_path(folder, id), "--id", id};
        for (const char* name : {"--title", "--format", "--from"})
            if (opt.contains(name))
                import_args << name << opt.value(name);
        const int status = run_import_command(import_args);
        if (status != 0)
            return status;
    }

    // Both paths read the bank back from disk, so the menu entry's title and the reported question
    // count come from what was actually installed.
    auto state = std::make_unique<AppState>();
    const PlainFileRead installed = read_plain_file(installed_bank_path(folder, id), kImportMaxFileBytes);
    if (!installed.ok() || !load_own_bank(*state, installed.bytes, &why))
        return fail(installed_bank_path(folder, id), "cannot be read back: " + why);
    const QString entry = menu_entry_path(id);
    // The bank is written before the menu entry, so when the entry fails the installed bank stays
    // in place.
    if (!QDir().mkpath(applications_folder()) ||
        !replace_file_whole(entry, {menu_entry(id, state->test_info.title)}, Durability::Replaced, &why))
        return fail(entry, "the menu entry cannot be written: " + why);
    out() << "installed bank " << id << " (" << state->test_info.question_count << " questions) as "
          << installed_bank_path(folder, id) << "; start it with: quoba " << id << "\n";
    out().flush();
    return 0;
}

int run_uninstall_command(const QStringList& args)
{
    if (args.size() != 1)
        return install_usage("uninstall takes one identifier");
    const QString id = args[0];
    // The identifier is validated before any path is built from it.
    if (!is_valid_bank_id(id))
        return install_usage("\"" + safe_caption(id, 40) + "\" is not the identifier of a bank of yours");
    const QString bank = installed_bank_path(own_banks_folder(), id);
    const QString entry = menu_entry_path(id);
    // Either file alone is enough to go on, so a partly removed install can be removed again; the
    // bank is removed first, and when that fails the entry is not tried.
    const bool had_bank = QFileInfo(bank).isFile(), had_entry = QFileInfo(entry).isFile();
    if (!had_bank && !had_entry)
        return fail(id, "no bank of that identifier is installed");
    // The student's results and history stay where they are.
    if ((had_bank && !QFile::remove(bank)) || (had_entry && !QFile::remove(entry)))
        return fail(id, "cannot be removed");
    out() << "removed bank " << id << "; its results and history are kept\n";
    out().flush();
    return 0;
}
