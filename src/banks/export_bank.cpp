/*
 * Writes questions 1 to question_count of the loaded records as GIFT, Aiken or CSV, picked by
 * export_bank. Each writer takes the non-empty answers of a question through filled_answers, with
 * a correct flag aligned to each, and builds one QString that becomes UTF-8 in an ExportResult.
 * GIFT writes every question; Aiken and CSV leave out those they cannot hold and add one line for
 * each to skipped.
 */
#include "banks/export_bank.h"

#include "core/app_state.h"

#include <QRegularExpression>

namespace quoba {

namespace {

// Only the first four characters count, in any case, so "fill-in" and "FILLBLANK" are both fill-in
// kinds.
bool is_fill_in(const QuestionInfo& q) { return q.kind.left(4).toUpper() == QLatin1String("FILL"); }

QString category_name(const AppState& state, const QuestionInfo& q)
{
    const int c = effective_category(q);
    // A category number above the count gives an empty name.
    return c <= state.category_info.count ? state.category_info.names[static_cast<size_t>(c)] : QString();
}

// Slots run from 1 to kAnswerSlots. An empty or whitespace-only answer is left out together with
// its flag, so out[k] and (*correct)[k] always describe the same answer and later answers move up:
// slots 1 and 3 filled give two items. A flag is true only for a correct value of exactly 1.
QStringList filled_answers(const QuestionInfo& q, QList<bool>* correct = nullptr)
{
    QStringList out;
    for (int s = 1; s <= kAnswerSlots; ++s) {
        if (q.answers[static_cast<size_t>(s)].trimmed().isEmpty())
            continue;
        out << q.answers[static_cast<size_t>(s)];
        if (correct)
            *correct << (q.correct[static_cast<size_t>(s)] == 1);
    }
    return out;
}

QString gift_escaped(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (const QChar c : s) {
        // GIFT control characters get a backslash, a line end becomes the two characters "\n" and
        // a carriage return is dropped, so no text breaks across lines.
        if (c == '\\' || c == '~' || c == '=' || c == '#' || c == '{' || c == '}' || c == ':')
            out += QLatin1Char('\\');
        if (c == '\n')
            out += QLatin1String("\\n");
        else if (c != '\r')
            out += c;
    }
    return out;
}

QString gift_category(const QString& name)
{
    QString path = name;
    // A slash separates levels of a GIFT category path, so one inside a name is doubled.
    path.replace(QLatin1Char('/'), QLatin1String("//"));
    return QStringLiteral("$CATEGORY: $course$/top/") + path + QLatin1Char('\n');
}

// Weights that add up to 100 for the keys of a multi-answer question.
QString key_weight(int keys)
{
    // Five decimals, then trailing zeros and a bare point are removed: 2 keys give "50", 8 give
    // "12.5", 3 give "33.33333".
    return QString::number(100.0 / keys, 'f', 5).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

ExportResult export_gift(const AppState& state)
{
    ExportResult r;
    QString out = QStringLiteral("// ") + state.test_info.title + QStringLiteral("\n// exported by quoba-bank\n\n");
    // Every category first, in order, so that an import numbers them alike.
    for (int c = 1; c <= state.category_info.count; ++c)
        out += gift_category(state.category_info.names[static_cast<size_t>(c)]);
    out += QLatin1Char('\n');
    QString current;
    for (int i = 1; i <= state.test_info.question_count; ++i) {
        const QuestionInfo& q = state.question(i);
        const QString category = category_name(state, q);
        // A question with no category name stays under the header last written.
        if (category != current && !category.isEmpty()) {
            out += gift_category(category) + QLatin1Char('\n');
            current = category;
        }
        QList<bool> correct;
        const QStringList answers = filled_answers(q, &correct);
        const int keys = static_cast<int>(correct.count(true));
        out += QStringLiteral("::Q%1::[html]").arg(i) + gift_escaped(q.text) + QStringLiteral(" {\n");
        for (qsizetype a = 0; a < answers.size(); ++a) {
            QString mark;
            // A fill-in question marks every answer "=" as accepted. A choice question with one
            // key or none marks the key "=" and the rest "~".
            if (is_fill_in(q))
                mark = QStringLiteral("=");
            else if (keys > 1)  // every key a share, every other answer a penalty
                mark = correct[a] ? QStringLiteral("~%") + key_weight(keys) + QLatin1Char('%') : QStringLiteral("~%-100%");
            else
                mark = correct[a] ? QStringLiteral("=") : QStringLiteral("~");
            out += QLatin1Char('\t') + mark + gift_escaped(answers[a]) + QLatin1Char('\n');
        }
        if (!q.explanation.isEmpty())
            out += QStringLiteral("\t####") + gift_escaped(q.explanation) + QLatin1Char('\n');
        out += QStringLiteral("}\n\n");
        ++r.exported;
    }
    r.bytes = out.toUtf8();
    return r;
}

QString one_line(const QString& s)
{
    QString out = s;
    // "\r\n" is replaced first so that each pair becomes one "<br>" rather than two.
    out.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    out.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return out.trimmed();
}

ExportResult export_aiken(const AppState& state)
{
    ExportResult r;
    QString out;
    for (int i = 1; i <= state.test_info.question_count; ++i) {
        const QuestionInfo& q = state.question(i);
        QList<bool> correct;
        const QStringList answers = filled_answers(q, &correct);
        if (is_fill_in(q)) {
            r.skipped << QStringLiteral("question %1: a fill-in question (Aiken holds choice questions only)").arg(i);
            continue;
        }
        if (correct.count(true) != 1) {
            r.skipped << QStringLiteral("question %1: %2 correct answers (Aiken holds one)").arg(i).arg(correct.count(true));
            continue;
        }
        // Reached only with exactly one key. A question with fewer than two filled answers is left
        // out without a line in skipped.
        if (answers.size() < 2)
            continue;
        out += one_line(q.text) + QLatin1Char('\n');
        for (qsizetype a = 0; a < answers.size(); ++a)
            out += QChar(char16_t('A' + a)) + QStringLiteral(". ") + one_line(answers[a]) + QLatin1Char('\n');
        // Letters follow the compacted answer list, so the key letter is the position of the one
        // true flag; index 2 gives "C".
        out += QStringLiteral("ANSWER: ") + QChar(char16_t('A' + correct.indexOf(true))) + QStringLiteral("\n\n");
        ++r.exported;
    }
    r.bytes = out.toUtf8();
    return r;
}

QString csv_field(const QString& s)
{
    // A field is quoted only for a comma, quote, line end or surrounding whitespace. Each inner
    // quote is doubled, so say "hi" becomes "say ""hi""".
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')) && s.trimmed() == s)
        return s;
    QString quoted = s;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

ExportResult export_csv(const AppState& state)
{
    ExportResult r;
    QString out = QStringLiteral("question,A,B,C,D,E,F,answer,explanation,reference,category\n");
    for (int i = 1; i <= state.test_info.question_count; ++i) {
        const QuestionInfo& q = state.question(i);
        if (is_fill_in(q)) {
            r.skipped << QStringLiteral("question %1: a fill-in question (the CSV columns hold choice questions only)").arg(i);
            continue;
        }
        QList<bool> correct;
        const QStringList answers = filled_answers(q, &correct);
        QStringList row{csv_field(one_line(q.text))};
        QString keys;
        // There is one column per slot. value() gives an empty field and false past the filled
        // answers, and keys gathers the letters of the correct ones, for example "AC".
        for (int a = 0; a < kAnswerSlots; ++a) {
            row << csv_field(one_line(answers.value(a)));
            if (correct.value(a))
                keys += QChar('A' + a);
        }
        row << keys << csv_field(one_line(q.explanation)) << csv_field(one_line(q.web_link))
            << csv_field(category_name(state, q));
        out += row.join(QLatin1Char(',')) + QLatin1Char('\n');
        ++r.exported;
    }
    r.bytes = out.toUtf8();
    return r;
}

}  // namespace

ExportResult export_bank(const AppState& state, ImportFormat format)
{
    switch (format) {
    case ImportFormat::Gift: return export_gift(state);
    case ImportFormat::Aiken: return export_aiken(state);
    case ImportFormat::Csv: return export_csv(state);
    default: break;
    }
    // An unknown format gives an empty result with nothing exported or skipped.
    return {};
}

}  // namespace quoba
