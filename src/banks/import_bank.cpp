/*
 * Holds the helpers the format readers share, and the steps around them. decode_import_text turns
 * bytes into text, and guess_import_format decodes a cut head with it to pick a format from the
 * extension or the content. import_text then hands the text to the reader for that format. The
 * readers split lines with split_lines, convert texts through html_text, record skips with note,
 * and pass each finished question to accept_question, which appends it when it passes.
 * imported_bank_document writes accepted questions as JSON, and bank_id_from_file_name and
 * is_valid_bank_id choose an identifier that avoids catalogue_bank_ids().
 */
#include "banks/import_bank.h"

#include "banks/bank_loader.h"
#include "banks/import_common.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

namespace quoba {

namespace import_detail {

// Each LF, CR or CRLF ends one line, so "a\r\nb\rc\n" gives "a", "b", "c". A final break adds no
// empty line. Blank lines inside the text stay as empty strings, so index i stays line i + 1.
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

// The checks run in order, and only the first one that fails is noted. A question with no text and
// one answer is noted only for its text.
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
    // Fill-in kinds (any kind starting with "fill") may hold a single accepted answer. Every other
    // kind needs two.
    if (!fill_in && q.answers.size() < 2)
        return skip(QStringLiteral("a question needs at least 2 answers"));
    if (q.answers.isEmpty())
        return skip(QStringLiteral("no accepted answer"));
    if (!q.correct.contains(true))
        return skip(QStringLiteral("no correct answer"));
    for (qsizetype i = 0; i < q.answers.size(); ++i)
        if (q.answers[i].trimmed().isEmpty())
            return skip(QStringLiteral("answer %1 is empty").arg(answer_letter(static_cast<int>(i))));
    // The length limit applies to the text, the explanation, the web link and each answer
    // separately, not to their sum. The category is not measured here.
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
    // Each "//" is swapped for a character that is not '/' before the split and swapped back after
    // it. So "$course$/top/A//B" yields "A/B" rather than "B".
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
    // The byte order mark is dropped first, so the NUL offset reported below counts from just
    // after it.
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
    // The extension decides first, and "tsv" counts as Csv. No extension maps to Aiken, so an
    // Aiken file is recognised only by its content.
    const QString suffix = QFileInfo(file_name).suffix().toLower();
    if (suffix == QLatin1String("gift"))
        return ImportFormat::Gift;
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv"))
        return ImportFormat::Csv;
    if (suffix == QLatin1String("xml"))
        return ImportFormat::MoodleXml;
    // Bytes that do not decode give an empty text, which matches none of the tests below and
    // yields Unknown.
    QString text = decode_import_text(head, nullptr, false).value_or(QString());
    const QString start = text.left(512).trimmed();
    if (start.startsWith(QLatin1String("<?xml")) || start.startsWith(QLatin1String("<quiz")))
        return ImportFormat::MoodleXml;
    // The content tests run in order, and the first match wins. An Aiken key line anywhere in the
    // head, meaning one letter alone on its line as in "ANSWER: B", beats any GIFT sign.
    static const QRegularExpression aiken_key(QStringLiteral("^\\s*ANSWER:\\s*[A-Z]\\s*$"),
                                              QRegularExpression::MultilineOption);
    if (aiken_key.match(text).hasMatch())
        return ImportFormat::Aiken;
    // Any closed brace pair matches, because "[^}]*" can stop right before a '}' that the last
    // class accepts. A line starting with "::" or "$CATEGORY:" also matches.
    static const QRegularExpression gift_block(QStringLiteral("\\{[^}]*[=~}]|^\\s*(::|\\$CATEGORY:)"),
                                               QRegularExpression::MultilineOption);
    if (gift_block.match(text).hasMatch())
        return ImportFormat::Gift;
    // Without MultilineOption, '^' anchors only at the very start of the text. So only a first
    // cell of "question" or "\"question\"", in any case, followed by a comma, semicolon or tab
    // counts.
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

// Lists each correct answer, lettered for choice kinds and bare for fill-in kinds. Answers "4" and
// "5" with only the first correct give "The correct answer is: A. 4". Two or more correct answers
// are joined with "; ".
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

namespace {

// A JSON string. Written by hand: the document is built in a fraction of the
// time QJsonDocument takes, one question per line.
void append_json(QString& out, const QString& s)
{
    out += QLatin1Char('"');
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\n') {
            out += QLatin1String("\\n");
        } else if (u < 0x20) {
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

void append_field(QString& out, const char* key, const QString& value, const char* indent = "  ")
{
    // Every field ends with ",\n", so this serves only for members that another member follows.
    out += QLatin1String(indent) + QLatin1Char('"') + QLatin1String(key) + QLatin1String("\": ");
    append_json(out, value);
    out += QLatin1String(",\n");
}

}  // namespace

QByteArray imported_bank_document(const ImportedBankHeader& header, const QList<ImportedQuestion>& questions,
                                  const QStringList& declared_categories)
{
    const QString general = QStringLiteral("General");
    // Categories are numbered from 1 in the declared order. Each new name met in the questions is
    // then added in order of first use, and a question with no category counts as "General".
    // Declared ["Unit 1"] with questions in "Unit 2", none and "Unit 1" gives ["Unit 1", "Unit 2",
    // "General"], numbered 1, 2 and 3.
    QStringList names = declared_categories;
    QHash<QString, int> number;
    for (qsizetype i = 0; i < names.size(); ++i)
        number.insert(names[i], static_cast<int>(i + 1));
    for (const ImportedQuestion& q : questions) {
        const QString& name = q.category.isEmpty() ? general : q.category;
        if (!number.contains(name)) {
            names << name;
            number.insert(name, static_cast<int>(names.size()));
        }
    }
    if (names.isEmpty())
        names << general;

    QString out;
    out.reserve(1024 + questions.size() * 600);
    out += QLatin1String("{\n");
    append_field(out, "bank_id", header.bank_id);
    append_field(out, "title", header.title);
    append_field(out, "display_title", header.title);
    append_field(out, "release", header.release);
    append_field(out, "description", header.description);
    append_field(out, "author_address", QString());
    append_field(out, "feedback_address", QString());
    out += QLatin1String("  \"categories\": [");
    for (qsizetype i = 0; i < names.size(); ++i) {
        out += QLatin1String(i ? ", " : "");
        append_json(out, names[i]);
    }
    out += QLatin1String("],\n  \"questions\": [\n");
    for (qsizetype k = 0; k < questions.size(); ++k) {
        const ImportedQuestion& q = questions[k];
        out += QLatin1String("    {\"text\": ");
        append_json(out, q.text);
        out += QLatin1String(", \"kind\": ");
        append_json(out, q.kind);
        out += QLatin1String(", \"answers\": [");
        for (qsizetype i = 0; i < q.answers.size(); ++i) {
            out += QLatin1String(i ? ", {\"text\": " : "{\"text\": ");
            append_json(out, q.answers[i]);
            out += QLatin1String(q.correct.value(i) ? ", \"correct\": true}" : ", \"correct\": false}");
        }
        out += QLatin1String("], \"explanation\": ");
        append_json(out, q.explanation.trimmed().isEmpty() ? default_explanation(q) : q.explanation);
        if (!q.web_link.isEmpty()) {
            out += QLatin1String(", \"web_link\": ");
            append_json(out, q.web_link);
        }
        // Every question's category name was put in the map above, so the default of 1 is not
        // reached. Only the last question's object has no trailing comma, which keeps the array
        // valid JSON.
        out += QLatin1String(", \"category\": ") +
               QString::number(number.value(q.category.isEmpty() ? general : q.category, 1)) +
               QLatin1String(k + 1 < questions.size() ? "},\n" : "}\n");
    }
    out += QLatin1String("  ]\n}\n");
    return out.toUtf8();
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
    // completeBaseName drops only the last suffix. Each run of other characters, non-ASCII letters
    // included, becomes one '_', but only between kept characters. "My Quiz (2).gift" gives "My
    // Quiz (2)" and then "My_Quiz_2"; the trailing ")" adds nothing.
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
    // Cutting to 20 characters can leave a '_' at the end. It is chopped along with any
    // underscores the name itself ended with, so "exam_" gives "exam".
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
