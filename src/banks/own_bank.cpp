#include "banks/own_bank.h"

#include "banks/bank_loader.h"
#include "banks/html_sanitize.h"
#include "banks/import_bank.h"
#include "core/app_state.h"
#include "core/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include <memory>

namespace quoba {

QString own_banks_folder()
{
    const QString data_home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data_home.isEmpty() ? QString() : QDir(data_home).filePath(QStringLiteral("quoba-tests/banks"));
}

QString installed_bank_path(const QString& folder, const QString& id)
{
    return QDir(folder).filePath(id + QStringLiteral(".json"));
}

bool is_bank_file_name(const QString& path)
{
    static const QStringList suffixes = {"json", "gift", "txt", "csv", "xml"};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

OwnBankDocument read_own_bank(const QString& path)
{
    OwnBankDocument doc;
    // The file named on the command line, also through a link to it.
    const QString target = QFileInfo(path).canonicalFilePath();
    const PlainFileRead file = read_plain_file(target.isEmpty() ? path : target, kImportMaxFileBytes);
    switch (file.status) {
    case ReadStatus::Read: break;
    case ReadStatus::Missing: doc.error = QStringLiteral("no such file"); return doc;
    case ReadStatus::NotPlain: doc.error = QStringLiteral("not a plain file"); return doc;
    case ReadStatus::TooLarge:
        doc.error = QStringLiteral("larger than %1 MB").arg(kImportMaxFileBytes / (1024 * 1024));
        return doc;
    case ReadStatus::Failed: doc.error = QStringLiteral("cannot be read"); return doc;
    }
    if (QFileInfo(path).suffix().toLower() == QLatin1String("json")) {
        doc.json = file.bytes;
        return doc;
    }
    QString why;
    const std::optional<QString> text = decode_import_text(file.bytes, &why);
    if (!text) {
        doc.error = why;
        return doc;
    }
    const ImportFormat format = guess_import_format(path, file.bytes.left(kImportSniffBytes));
    if (format == ImportFormat::Unknown) {
        doc.error = QStringLiteral("not a file of questions in a format the program reads (GIFT, Aiken, CSV, Moodle XML)");
        return doc;
    }
    const ImportResult result = import_text(format, *text);
    for (const ImportNote& n : result.notes)
        doc.notes << QStringLiteral("%1: %2").arg(n.line).arg(n.reason);
    if (!result.error.isEmpty()) {
        doc.error = result.error;
        return doc;
    }
    if (result.questions.isEmpty()) {
        doc.error = QStringLiteral("no question could be read from it");
        return doc;
    }
    if (result.questions.size() > kMaxQuestions) {
        doc.error = QStringLiteral("it holds %1 questions and a bank at most %2; quoba-bank import --from N takes "
                                   "%2 of them at a time")
                        .arg(result.questions.size())
                        .arg(kMaxQuestions);
        return doc;
    }
    ImportedBankHeader header;
    header.bank_id = bank_id_from_file_name(path);
    header.title = safe_caption(QFileInfo(path).completeBaseName());
    if (header.title.isEmpty())
        header.title = header.bank_id;
    header.description = QStringLiteral("Questions from ") + safe_caption(QFileInfo(path).fileName());
    doc.json = imported_bank_document(header, result.questions, result.categories);
    return doc;
}

PreparedOwnBank prepare_own_bank(const QByteArray& json)
{
    PreparedOwnBank ready;
    auto fail = [&ready](const QString& text) {
        ready.why = text;
        return ready;
    };
    // Read into a scratch record first: a refused bank leaves the records alone.
    auto scratch = std::make_shared<AppState>();
    // Problems are only looked for when the document does not load: the
    // scan for them costs as much as the load.
    const ParsedBank parsed = parse_bank(json);
    if (!load_parsed_bank(*scratch, parsed)) {
        QStringList problems;
        load_parsed_bank(*scratch, parsed, &problems);
        return fail(QStringLiteral("not a bank document (%1)").arg(problems.value(0)));
    }
    TestInfo& t = scratch->test_info;
    if (!is_valid_bank_id(t.bank_id))
        return fail(QStringLiteral("its identifier \"%1\" is not 1 to 20 letters, digits, '-' or '_', or is a built-in one")
                        .arg(safe_caption(t.bank_id, 40)));
    if (t.question_count <= 0)
        return fail(QStringLiteral("it has no question"));
    // Start-up rounds the count down to a multiple of 4: fewer leave nothing.
    if (t.question_count < 4)
        return fail(QStringLiteral("it has only %1 question(s), and a bank needs at least 4 (Quiz A to D are "
                                   "quarters of it)")
                        .arg(t.question_count));
    const QJsonObject root = parsed.document.object();
    if (root.value(QLatin1String("questions")).toArray().size() > kMaxQuestions)
        return fail(QStringLiteral("it holds more than %1 questions, more than a bank holds").arg(kMaxQuestions));
    if (root.value(QLatin1String("categories")).toArray().size() > kMaxCategories)
        return fail(QStringLiteral("it holds more than %1 categories, more than a bank holds").arg(kMaxCategories));

    t.bank_key = t.bank_id;
    t.title = safe_caption(t.title);
    t.display_title = safe_caption(t.display_title);
    if (t.title.isEmpty())
        t.title = t.bank_id;
    if (t.display_title.isEmpty())
        t.display_title = t.title;
    t.release = safe_caption(t.release, 20);
    if (t.release.isEmpty())
        t.release = QStringLiteral("1");
    t.description = safe_caption(t.description);
    t.author_address = safe_caption(t.author_address, 200);
    t.feedback_address = safe_caption(t.feedback_address, 200);
    CategoryInfo& c = scratch->category_info;
    for (int k = 1; k <= c.count; ++k)
        c.names[static_cast<size_t>(k)] = safe_caption(c.names[static_cast<size_t>(k)], 200);
    for (int i = 1; i <= t.question_count; ++i) {
        QuestionInfo& q = scratch->question(i);
        q.text = sanitize_html(q.text);
        q.explanation = sanitize_html(q.explanation);
        for (int s = 1; s <= kAnswerSlots; ++s)
            q.answers[static_cast<size_t>(s)] = sanitize_html(q.answers[static_cast<size_t>(s)], Bare::Kept);
        q.web_link = safe_reference(q.web_link);
        q.clue.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        // Pictures, exhibits and clips are files of the program's data
        // folder, and a marker starts a simulator: none is a student's.
        for (int s = 1; s <= kPictureSlots; ++s) {
            q.diagrams[static_cast<size_t>(s)].clear();
            q.exhibits[static_cast<size_t>(s)].clear();
        }
        q.tutor.clear();
    }
    ready.records = std::move(scratch);
    return ready;
}

void apply_own_bank(AppState& state, const PreparedOwnBank& bank)
{
    const AppState* scratch = bank.records.get();
    if (!scratch)
        return;
    const TestInfo& t = scratch->test_info;
    const CategoryInfo& c = scratch->category_info;
    // Into the records as a loader writes them: content fields only, so the
    // run values (numbering, answer position, missed list, selections) stay.
    TestInfo& to = state.test_info;
    to.title = t.title;
    to.display_title = t.display_title;
    to.bank_id = t.bank_id;
    to.bank_key = t.bank_key;
    to.release = t.release;
    to.description = t.description;
    to.author_address = t.author_address;
    to.feedback_address = t.feedback_address;
    to.question_count = t.question_count;
    state.category_info.names = c.names;
    state.category_info.has_categories = c.has_categories;
    state.category_info.count = c.count;
    for (int i = 1; i <= kMaxQuestions; ++i) {
        const QuestionInfo& from = scratch->question(i);
        QuestionInfo& q = state.question(i);
        if (i <= t.question_count) {
            q.text = from.text;
            q.explanation = from.explanation;
            q.kind = from.kind;
        }
        q.answers = from.answers;
        q.correct = from.correct;
        q.diagrams = from.diagrams;
        q.exhibits = from.exhibits;
        q.clue = from.clue;
        q.web_link = from.web_link;
        q.tutor = from.tutor;
        q.category = from.category;
    }
}

bool load_own_bank(AppState& state, const QByteArray& json, QString* why)
{
    const PreparedOwnBank bank = prepare_own_bank(json);
    if (!bank.records) {
        if (why)
            *why = bank.why;
        return false;
    }
    apply_own_bank(state, bank);
    return true;
}

OwnBankReading read_and_prepare_own_bank(const QString& path)
{
    OwnBankReading reading;
    reading.document = read_own_bank(path);
    if (reading.document.ok())
        reading.prepared = prepare_own_bank(reading.document.json);
    return reading;
}

OwnBankPrefetch::OwnBankPrefetch(const QString& path) : path_(path)
{
    // Qt takes the first thread that makes a QObject for its main thread.
    QThread::currentThread();
    if (!path.isEmpty())
        result_ = std::async(std::launch::async, [path] { return read_and_prepare_own_bank(path); });
}

std::optional<OwnBankReading> OwnBankPrefetch::take(const QString& path)
{
    if (path != path_ || !result_.valid())
        return std::nullopt;
    return result_.get();
}

}  // namespace quoba
