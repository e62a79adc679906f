#include "banks/import_bank.h"

#include "banks/bank_loader.h"
#include "banks/import_common.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

namespace quoba {

namespace import_detail {

QStringList split_lines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        lines << text.mid(start, i - start);
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString answer_letter(int index) { return QString(QChar('A' + index)); }

void note(ImportResult& result, int line, const QString& reason) { result.notes.append({line, reason}); }

bool accept_question(ImportResult& result, const ImportedQuestion& q)
{
    const bool fill_in = q.kind.startsWith(QLatin1String("fill"));
    auto skip = [&](const QString& why) {
        note(result, q.line, QStringLiteral("skipped: ") + why);
        return false;
    };
    if (q.text.trimmed().isEmpty())
        return skip(QStringLiteral("the question has no text"));
    if (q.answers.size() > kImportMaxAnswers)
        return skip(QStringLiteral("%1 answers; a question holds at most %2").arg(q.answers.size()).arg(kImportMaxAnswers));
    if (!fill_in && q.answers.size() < 2)
        return skip(QStringLiteral("a question needs at least 2 answers"));
    if (q.answers.isEmpty())
        return skip(QStringLiteral("no accepted answer"));
    if (!q.correct.contains(true))
        return skip(QStringLiteral("no correct answer"));
    for (qsizetype i = 0; i < q.answers.size(); ++i)
        if (q.answers[i].trimmed().isEmpty())
            return skip(QStringLiteral("answer %1 is empty").arg(answer_letter(static_cast<int>(i))));
    qsizetype longest = std::max({q.text.size(), q.explanation.size(), q.web_link.size()});
    for (const QString& a : q.answers)
        longest = std::max(longest, a.size());
    if (longest > kImportMaxTextLength)
        return skip(QStringLiteral("a text longer than %1 characters").arg(kImportMaxTextLength));
    result.questions.append(q);
    return true;
}

QString category_from_path(const QString& path)
{
    // "//" is a slash inside a name; a single "/" separates the levels.
    QString s = path.trimmed();
    s.replace(QLatin1String("//"), QString(QChar(0xE100)));
    QString last = s.section(QLatin1Char('/'), -1);
    last.replace(QChar(0xE100), QLatin1Char('/'));
    return safe_caption(last, 200);
}

QString html_text(const QString& text, bool plain, Bare bare)
{
    return plain ? plain_to_html(text, bare) : sanitize_html(text, bare);
}

}  // namespace import_detail

using namespace import_detail;

ImportFormat import_format_named(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("gift"))
        return ImportFormat::Gift;
    if (n == QLatin1String("aiken"))
        return ImportFormat::Aiken;
    if (n == QLatin1String("csv"))
        return ImportFormat::Csv;
    if (n == QLatin1String("moodle-xml") || n == QLatin1String("xml"))
        return ImportFormat::MoodleXml;
    return ImportFormat::Unknown;
}

QString import_format_name(ImportFormat format)
{
    switch (format) {
    case ImportFormat::Gift: return QStringLiteral("gift");
    case ImportFormat::Aiken: return QStringLiteral("aiken");
    case ImportFormat::Csv: return QStringLiteral("csv");
    case ImportFormat::MoodleXml: return QStringLiteral("moodle-xml");
    case ImportFormat::Unknown: break;
    }
    return QStringLiteral("unknown");
}

std::optional<QString> decode_import_text(const QByteArray& bytes, QString* why, bool complete)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    const qsizetype nul = view.indexOf('\0');
    if (nul >= 0) {
        if (why)
            *why = QStringLiteral("a binary file (a NUL byte at offset %1), not a question file").arg(nul);
        return std::nullopt;
    }
    // A cut sequence at the end of a first part is not a fault.
    if (!complete) {
        qsizetype cut = 0;
        for (qsizetype k = 1; k <= 3 && k <= view.size(); ++k) {
            const uchar c = static_cast<uchar>(view[view.size() - k]);
            if ((c & 0xC0) == 0xC0) {
                cut = k;
                break;
            }
            if ((c & 0xC0) != 0x80)
                break;
        }
        view.chop(cut);
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(view);
    if (decoder.hasError()) {
        if (why)
            *why = QStringLiteral("not UTF-8 text; save the file as UTF-8 and import it again");
        return std::nullopt;
    }
    return text;
}

ImportFormat guess_import_format(const QString& file_name, const QByteArray& head)
{
    const QString suffix = QFileInfo(file_name).suffix().toLower();
    if (suffix == QLatin1String("gift"))
        return ImportFormat::Gift;
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv"))
        return ImportFormat::Csv;
    if (suffix == QLatin1String("xml"))
        return ImportFormat::MoodleXml;
    QString text = decode_import_text(head, nullptr, false).value_or(QString());
    const QString start = text.left(512).trimmed();
    if (start.startsWith(QLatin1String("<?xml")) || start.startsWith(QLatin1String("<quiz")))
        return ImportFormat::MoodleXml;
    static const QRegularExpression aiken_key(QStringLiteral("^\\s*ANSWER:\\s*[A-Z]\\s*$"),
                                              QRegularExpression::MultilineOption);
    if (aiken_key.match(text).hasMatch())
        return ImportFormat::Aiken;
    static const QRegularExpression gift_block(QStringLiteral("\\{[^}]*[=~}]|^\\s*(::|\\$CATEGORY:)"),
                                               QRegularExpression::MultilineOption);
    if (gift_block.match(text).hasMatch())
        return ImportFormat::Gift;
    static const QRegularExpression csv_header(QStringLiteral("^\\s*\"?question\"?\\s*[,;\\t]"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (csv_header.match(text).hasMatch())
        return ImportFormat::Csv;
    return ImportFormat::Unknown;
}

ImportResult import_text(ImportFormat format, const QString& text)
{
    switch (format) {
    case ImportFormat::Gift: return import_gift(text);
    case ImportFormat::Aiken: return import_aiken(text);
    case ImportFormat::Csv: return import_csv(text);
    case ImportFormat::MoodleXml: return import_moodle_xml(text);
    case ImportFormat::Unknown: break;
    }
    ImportResult r;
    r.error = QStringLiteral("unknown format");
    return r;
}

namespace {

QString default_explanation(const ImportedQuestion& q)
{
    QStringList keys;
    for (qsizetype i = 0; i < q.answers.size(); ++i)
        if (q.correct.value(i))
            keys << (q.kind.startsWith(QLatin1String("fill")) ? QString() : answer_letter(static_cast<int>(i)) + QStringLiteral(". "))
                        + sanitize_html(q.answers[i]);  // bare "&" and ">" escaped, as an explanation wants
    return (keys.size() > 1 ? QStringLiteral("The correct answers are: ") : QStringLiteral("The correct answer is: ")) +
           keys.join(QStringLiteral("; "));
}

}  // namespace

QByteArray imported_bank_document(const ImportedBankHeader& header, const QList<ImportedQuestion>& questions,
                                  const QStringList& declared_categories)
{
    QStringList names = declared_categories;
    for (const ImportedQuestion& q : questions) {
        const QString name = q.category.isEmpty() ? QStringLiteral("General") : q.category;
        if (!names.contains(name))
            names << name;
    }
    if (names.isEmpty())
        names << QStringLiteral("General");

    QJsonArray list;
    for (const ImportedQuestion& q : questions) {
        QJsonObject o;
        o.insert("text", q.text);
        o.insert("kind", q.kind);
        QJsonArray answers;
        for (qsizetype i = 0; i < q.answers.size(); ++i)
            answers.append(QJsonObject{{"text", q.answers[i]}, {"correct", q.correct.value(i)}});
        o.insert("answers", answers);
        o.insert("explanation", q.explanation.trimmed().isEmpty() ? default_explanation(q) : q.explanation);
        if (!q.web_link.isEmpty())
            o.insert("web_link", q.web_link);
        o.insert("category", names.indexOf(q.category.isEmpty() ? QStringLiteral("General") : q.category) + 1);
        list.append(o);
    }
    QJsonObject root;
    root.insert("bank_id", header.bank_id);
    root.insert("title", header.title);
    root.insert("display_title", header.title);
    root.insert("release", header.release);
    root.insert("description", header.description);
    root.insert("author_address", QString());
    root.insert("feedback_address", QString());
    root.insert("categories", QJsonArray::fromStringList(names));
    root.insert("questions", list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool is_valid_bank_id(const QString& id)
{
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9_-]{1,20}$"));
    return rule.match(id).hasMatch() && !catalogue_bank_ids().contains(id);
}

QString bank_id_from_file_name(const QString& file_name)
{
    QString id;
    bool gap = false;
    for (const QChar c : QFileInfo(file_name).completeBaseName()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            if (gap && !id.isEmpty())
                id += QLatin1Char('_');
            id += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    id = id.left(20);
    while (id.endsWith(QLatin1Char('_')))
        id.chop(1);
    if (id.isEmpty())
        id = QStringLiteral("bank");
    if (catalogue_bank_ids().contains(id))
        id = (id + QStringLiteral("_own")).left(20);
    return id;
}

}  // namespace quoba
