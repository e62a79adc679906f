// CSV as RFC 4180 writes it, with a header row naming the columns; the
// separator is a comma, semicolon or tab, whichever the header uses most.

#include "banks/import_common.h"

#include <QHash>

namespace quoba {

using namespace import_detail;

namespace {

// line is where the record starts. unclosed is set when the text ends inside a quoted field.
struct Record {
    int line = 0;
    QStringList fields;
    bool unclosed = false;
};

// Counts each candidate on the first line only, outside quotes. The highest count wins, and a tie
// or no separator at all falls to the earlier candidate, which is a comma. "question;A;B;answer"
// gives ';'.
QChar detect_separator(const QString& text)
{
    int counts[3] = {0, 0, 0};
    const QChar candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            for (int k = 0; k < 3; ++k)
                counts[k] += c == candidates[k];
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best])
            best = k;
    return candidates[best];
}

// One record at `i`, which moves past it.
Record read_record(const QString& s, qsizetype& i, int& line, QChar sep)
{
    Record r;
    r.line = line;
    QString field;
    const qsizetype n = s.size();
    bool quoted = false;
    for (;;) {
        // At the end of the text, the field in progress closes the record. A text that ends in a
        // line break returns through the line-end branch first, so no empty record follows.
        if (i >= n) {
            r.unclosed = quoted;
            r.fields << field;
            return r;
        }
        const QChar c = s[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && s[i + 1] == '"') {
                    field += QLatin1Char('"');
                    i += 2;
                } else {
                    quoted = false;
                    ++i;
                }
                continue;
            }
            if (c == '\r' && i + 1 < n && s[i + 1] == '\n')
                ++i;  // a line end inside a field is one '\n'
            // Each line break inside a quoted field becomes one '\n' and still advances line, so
            // the next record's line stays correct.
            if (c == '\n' || c == '\r') {
                ++line;
                field += QLatin1Char('\n');
            } else {
                field += c;
            }
            ++i;
        } else if (c == '"' && field.trimmed().isEmpty()) {
            quoted = true;
            field.clear();
            ++i;
        } else if (c == sep) {
            r.fields << field;
            field.clear();
            ++i;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < n && s[i + 1] == '\n')
                ++i;
            ++i;
            ++line;
            r.fields << field;
            return r;
        } else {
            field += c;
            ++i;
        }
    }
}

QString field_html(const QString& field, Bare bare = Bare::Escaped)
{
    QString t = field.trimmed();
    t.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return sanitize_html(t, bare);
}

}  // namespace

ImportResult import_csv(const QString& text)
{
    ImportResult result;
    const QChar sep = detect_separator(text);
    qsizetype i = 0;
    int line = 1;
    // The header row goes through the same reader, which leaves i and line at the first data
    // record.
    const Record header = read_record(text, i, line, sep);

    static const QStringList known = {"question", "a", "b", "c", "d", "e", "f", "answer",
                                      "explanation", "reference", "category"};
    QHash<QString, int> column;
    QStringList unknown;
    for (qsizetype k = 0; k < header.fields.size(); ++k) {
        // Names are compared in lowercase, so "Question" and "A" match. An empty name is allowed
        // only as the last column, where it comes from a trailing separator. A repeated known name
        // is reported like an unknown one.
        const QString name = header.fields[k].trimmed().toLower();
        if (name.isEmpty() && k == header.fields.size() - 1)
            continue;  // a trailing separator
        if (!known.contains(name) || column.contains(name))
            unknown << QLatin1Char('"') + safe_caption(header.fields[k].trimmed(), 40) + QLatin1Char('"');
        else
            column.insert(name, static_cast<int>(k));
    }
    if (!unknown.isEmpty()) {
        result.error = QStringLiteral("line 1: unknown or repeated column(s) %1; the columns are question, A to F, "
                                      "answer, and optionally explanation, reference, category")
                           .arg(unknown.join(QStringLiteral(", ")));
        return result;
    }
    QStringList missing;
    for (const QString& required : {QStringLiteral("question"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("answer")})
        if (!column.contains(required.toLower()))
            missing << required;
    if (!missing.isEmpty()) {
        result.error = QStringLiteral("line 1: the header row has no column %1").arg(missing.join(QStringLiteral(", ")));
        return result;
    }
    // A column the header lacks, or a row shorter than the header, reads as an empty string.
    auto value = [&](const Record& r, const char* name) {
        const int k = column.value(QLatin1String(name), -1);
        return k < 0 ? QString() : r.fields.value(k);
    };

    while (i < text.size()) {
        const Record r = read_record(text, i, line, sep);
        // Rows of only blank fields, such as ",,,", are passed over without a note.
        bool blank = true;
        for (const QString& f : r.fields)
            blank = blank && f.trimmed().isEmpty();
        if (blank)
            continue;
        auto skip = [&](const QString& why) { note(result, r.line, QStringLiteral("skipped: ") + why); };
        // An unclosed quote has taken the rest of the text into its field, so reading stops here.
        if (r.unclosed) {
            skip(QStringLiteral("a quoted field is not closed"));
            break;
        }
        ImportedQuestion q;
        q.line = r.line;
        q.text = field_html(value(r, "question"));
        q.explanation = field_html(value(r, "explanation"));
        q.web_link = safe_reference(value(r, "reference"));
        q.category = safe_caption(value(r, "category"), 200);
        bool gap = false, broken = false;
        // Answers must fill A to F from the start without gaps. Blanks at the end are fine, but
        // with A and B filled, C blank and D filled, the row is skipped at D.
        for (const char* letter : {"a", "b", "c", "d", "e", "f"}) {
            const QString a = value(r, letter).trimmed();
            if (a.isEmpty()) {
                gap = true;
                continue;
            }
            if (gap) {
                skip(QStringLiteral("answer %1 follows an empty answer").arg(QString::fromLatin1(letter).toUpper()));
                broken = true;
                break;
            }
            q.answers << field_html(a, Bare::Kept);
            q.correct << false;
        }
        if (broken)
            continue;
        // Spaces, commas, semicolons and tabs are removed, so "a, c" becomes "AC". Each letter is
        // then checked against the answers read.
        QString keys = value(r, "answer").toUpper();
        keys.remove(QLatin1Char(' ')).remove(QLatin1Char(',')).remove(QLatin1Char(';')).remove(QLatin1Char('\t'));
        if (keys.isEmpty()) {
            skip(QStringLiteral("no answer letter"));
            continue;
        }
        int count = 0;
        for (const QChar k : keys) {
            const int index = k.unicode() - 'A';
            if (index < 0 || index >= q.answers.size()) {
                skip(QStringLiteral("answer letter \"%1\" names no answer of the question").arg(safe_caption(QString(k), 4)));
                broken = true;
                break;
            }
            // count grows only for letters not already set. So "AA" counts once and gives
            // single_answer, while "AC" gives multi_answer.
            count += !q.correct[index];
            q.correct[index] = true;
        }
        if (broken)
            continue;
        q.kind = count > 1 ? QStringLiteral("multi_answer") : QStringLiteral("single_answer");
        // accept_question applies the remaining rules, such as needing at least two answers and
        // the length limit.
        accept_question(result, q);
    }
    return result;
}

}  // namespace quoba
