// GIFT, as Moodle reads it: questions separated by blank lines, "//"
// comment lines, "::title::", a format marker, the answers in braces.

#include "banks/import_common.h"

#include <QRegularExpression>

namespace quoba {

using namespace import_detail;

namespace {

// Escaped characters stand in the text as private-use characters while it
// is cut up, so that no search finds them.
constexpr char16_t kEscapeBase = 0xE000;
// A character's position in this string is its offset from kEscapeBase: backslash 0, ~ 1, = 2, #
// 3, { 4, } 5, : 6.
const QString kEscapable = QStringLiteral("\\~=#{}:");

bool has_escape_stand_ins(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() >= kEscapeBase && c.unicode() < kEscapeBase + 16)
            return true;
    return false;
}

QString hide_escapes(const QString& raw)
{
    // With no backslash and no character from the range, the text needs no change.
    if (!raw.contains(QLatin1Char('\\')) && !has_escape_stand_ins(raw))
        return raw;
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c.unicode() >= kEscapeBase && c.unicode() < kEscapeBase + 16)
            continue;  // would be taken for an escape
        // "\{" becomes kEscapeBase + 4, and "\n" becomes a real line break. A backslash before any
        // other character, or at the very end, is kept as written.
        if (c == '\\' && i + 1 < raw.size()) {
            const QChar next = raw[i + 1];
            const qsizetype k = kEscapable.indexOf(next);
            if (k >= 0) {
                out += QChar(static_cast<char16_t>(kEscapeBase + k));
                ++i;
                continue;
            }
            if (next == 'n') {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString restore_escapes(QString s)
{
    if (!has_escape_stand_ins(s))
        return s;
    // Each hidden character goes back to its plain form, so an escaped "{" shows as "{" in the
    // converted text.
    for (qsizetype k = 0; k < kEscapable.size(); ++k)
        s.replace(QChar(static_cast<char16_t>(kEscapeBase + k)), kEscapable[k]);
    return s;
}

enum class TextFormat { Moodle, Html, Plain };

struct Answer {
    bool right = false;   // "=" before it
    bool weighted = false;
    double weight = 0;    // percent, when weighted
    QString text;         // hidden escapes
    QString feedback;
};

struct Block {
    int line = 0;
    QString text;  // lines joined with '\n', escapes hidden
};

// Reads blocks of consecutive non-blank lines. category_, set by a $CATEGORY line, carries over to
// every later question until the next one. format_ is reset for each question in read() and used
// by convert().
class GiftReader {
public:
    ImportResult run(const QString& source)
    {
        const QStringList lines = split_lines(source);
        Block block;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString trimmed = lines[i].trimmed();
            // "//" comment lines are dropped without ending the block, so a comment inside a
            // question leaves the question whole.
            if (trimmed.startsWith(QLatin1String("//")))
                continue;
            if (trimmed.isEmpty()) {
                finish(block);
                continue;
            }
            if (block.text.isEmpty()) {
                block.line = static_cast<int>(i + 1);
                // $CATEGORY counts only as the first line of a block. block.text stays empty, so
                // the next line starts the question and resets block.line.
                if (trimmed.startsWith(QLatin1String("$CATEGORY:"))) {
                    set_category(trimmed.mid(10));
                    continue;
                }
                block.text = lines[i];
            } else {
                block.text += QLatin1Char('\n') + lines[i];
            }
        }
        finish(block);
        // result_ is moved out, so a reader serves one run; import_gift makes a fresh reader for
        // each call.
        return std::move(result_);
    }

private:
    void set_category(const QString& path)
    {
        // An empty path clears category_, which leaves later questions without a category. Each
        // name is listed once, in order of first declaration.
        category_ = category_from_path(path);
        if (!category_.isEmpty() && !result_.categories.contains(category_))
            result_.categories << category_;
    }

    // In Moodle format, line breaks become <br> and the text is then sanitized as HTML. Html is
    // sanitized as it is. Plain, which markdown also maps to, goes through plain_to_html.
    QString convert(const QString& hidden, Bare bare = Bare::Escaped) const
    {
        QString t = restore_escapes(hidden).trimmed();
        if (format_ == TextFormat::Moodle)
            t.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        return html_text(t, format_ == TextFormat::Plain, bare);
    }

    void skip(const Block& b, const QString& why) { note(result_, b.line, QStringLiteral("skipped: ") + why); }

    void finish(Block& b)
    {
        if (!b.text.isEmpty())
            read(b);
        b = Block{};
    }

    void read(const Block& b)
    {
        // Escapes are hidden first, so an escaped "::", "{", "}", "=", "~" or "#" is not found by
        // any search below.
        QString s = hide_escapes(b.text).trimmed();
        QString title;
        // "::Capital::Paris is {...}" gives the title "Capital" and continues with "Paris is
        // {...}".
        if (s.startsWith(QLatin1String("::"))) {
            const qsizetype end = s.indexOf(QLatin1String("::"), 2);
            if (end < 0)
                return skip(b, QStringLiteral("the title has no closing \"::\""));
            title = s.mid(2, end - 2).trimmed();
            s = s.mid(end + 2).trimmed();
        }
        // format_ is a member, so it goes back to Moodle for each question that names no marker.
        format_ = TextFormat::Moodle;
        static const QRegularExpression marker(QStringLiteral("^\\[(html|moodle|plain|markdown)\\]"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = marker.match(s);
        if (m.hasMatch()) {
            const QString f = m.captured(1).toLower();
            format_ = f == QLatin1String("html") ? TextFormat::Html
                      : f == QLatin1String("moodle") ? TextFormat::Moodle
                                                      : TextFormat::Plain;  // markdown shows as written
            s = s.mid(m.capturedLength());
        }

        const qsizetype open = s.indexOf(QLatin1Char('{'));
        if (open < 0)
            return skip(b, QStringLiteral("description (no answers in braces)"));
        const qsizetype close = s.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            return skip(b, QStringLiteral("the answers have no closing \"}\""));
        const QString before = s.left(open).trimmed();
        const QString after = s.mid(close + 1).trimmed();
        QString answers = s.mid(open + 1, close - open - 1).trimmed();

        ImportedQuestion q;
        q.line = b.line;
        q.category = category_;
        // Text after the braces makes a missing-word question: "Paris is {=the capital ~a town} of
        // France." reads "Paris is _____ of France.". Braces with nothing around them take the
        // title as the text.
        const QString stem = before.isEmpty() && after.isEmpty() ? title : before;
        q.text = after.isEmpty() ? convert(stem)
                                 : convert(before + QStringLiteral(" _____ ") + after);

        // Empty braces mean an essay, and a leading '#' means a numerical question. Both are
        // skipped.
        if (answers.isEmpty())
            return skip(b, QStringLiteral("essay question"));
        if (answers.startsWith(QLatin1Char('#')))
            return skip(b, QStringLiteral("numerical question"));

        // General feedback: "####" ends the answers.
        QString general;
        // Everything after "####" is general feedback, so "=a ~b ####Well done" keeps "=a ~b" as
        // the answers.
        const qsizetype fb = answers.indexOf(QLatin1String("####"));
        if (fb >= 0) {
            general = answers.mid(fb + 4);
            answers = answers.left(fb).trimmed();
        }

        // An answer part that is T, TRUE, F or FALSE in any case, optionally followed by "#"
        // feedback, makes a true/false question.
        static const QRegularExpression truefalse(QStringLiteral("^(T|TRUE|F|FALSE)\\s*(#.*)?$"),
                                                  QRegularExpression::CaseInsensitiveOption |
                                                      QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch tf = truefalse.match(answers);
        QStringList feedback(2);
        if (tf.hasMatch()) {
            const bool truth = tf.captured(1).toUpper().startsWith(QLatin1Char('T'));
            q.kind = QStringLiteral("single_answer");
            q.answers = {QStringLiteral("True"), QStringLiteral("False")};
            q.correct = {truth, !truth};
            // "#shown when wrong#shown when right".
            const QStringList parts = tf.captured(2).split(QLatin1Char('#'));
            const QString wrong = parts.value(1), right = parts.value(2);
            feedback[truth ? 0 : 1] = right;
            feedback[truth ? 1 : 0] = wrong;
        } else {
            if (answers.contains(QLatin1String("->")))
                return skip(b, QStringLiteral("matching question"));
            QList<Answer> list;
            if (!split_answers(answers, list))
                return skip(b, QStringLiteral("the answers must each start with \"=\" or \"~\""));
            // With no "~" answer it is a short answer. With some "=" answer it is a choice
            // question. With only "~" answers, the weights decide which answers are correct.
            bool any_wrong = false, any_weight_on_wrong = false;
            int rights = 0;
            for (const Answer& a : list) {
                any_wrong = any_wrong || !a.right;
                rights += a.right;
                any_weight_on_wrong = any_weight_on_wrong || (!a.right && a.weighted);
            }
            feedback.clear();
            if (!any_wrong) {
                // Short answer: every full-mark answer is accepted.
                q.kind = QStringLiteral("fill_in_the_blank");
                int dropped = 0;
                for (const Answer& a : list) {
                    // A weighted answer below 100, such as "=%50%Paris", is left out, while an
                    // unweighted "=" answer is kept. Its feedback is dropped with it, which keeps
                    // feedback aligned with the answers.
                    if (a.weighted && a.weight < 100) {
                        ++dropped;
                        continue;
                    }
                    q.answers << convert(a.text, Bare::Kept);
                    q.correct << true;
                    feedback << a.feedback;
                }
                if (dropped)
                    note(result_, b.line, QStringLiteral("short answer: %1 answer(s) below 100 % left out").arg(dropped));
            } else if (rights > 0) {
                for (const Answer& a : list) {
                    q.answers << convert(a.text, Bare::Kept);
                    q.correct << a.right;
                    feedback << a.feedback;
                }
                q.kind = rights > 1 ? QStringLiteral("multi_answer") : QStringLiteral("single_answer");
                // A weight on a "~" answer, such as "~%50%b" next to "=a", is dropped, and only a
                // counts as correct.
                if (any_weight_on_wrong)
                    note(result_, b.line, QStringLiteral("partial-credit weights dropped: only the \"=\" answer counts as correct"));
            } else {
                // Multiple answers: correct is a positive weight.
                int keys = 0;
                // "~%50%a ~%50%b ~%-100%c" marks a and b as correct and gives multi_answer. With
                // no positive weight, accept_question skips the question for having no correct
                // answer.
                for (const Answer& a : list) {
                    q.answers << convert(a.text, Bare::Kept);
                    q.correct << (a.weighted && a.weight > 0);
                    keys += a.weighted && a.weight > 0;
                    feedback << a.feedback;
                }
                q.kind = keys > 1 ? QStringLiteral("multi_answer") : QStringLiteral("single_answer");
            }
        }

        // General feedback comes first, then each answer's own feedback as "A: ...", "B: ..." by
        // position, separated by a blank line. Empty parts are left out.
        QStringList parts;
        if (!restore_escapes(general).trimmed().isEmpty())
            parts << convert(general);
        for (qsizetype i = 0; i < feedback.size(); ++i)
            if (!restore_escapes(feedback[i]).trimmed().isEmpty())
                parts << answer_letter(static_cast<int>(i)) + QStringLiteral(": ") + convert(feedback[i]);
        q.explanation = parts.join(QStringLiteral("<br><br>"));
        accept_question(result_, q);
    }

    // "=a#fb ~%50%b ~c" -> answers. False when text stands before the first marker.
    static bool split_answers(const QString& s, QList<Answer>& out)
    {
        // Each answer runs from its '=' or '~' to the next one, and hidden escapes keep "\=" and
        // "\~" from splitting it. An optional weight such as "%-33.5%" opens the body, and
        // feedback follows the first '#'. Only the first mark can fail the check, because i
        // afterwards lands on a mark or the end. Text of only spaces gives an empty list and
        // false.
        qsizetype i = 0;
        while (i < s.size() && s[i].isSpace())
            ++i;
        while (i < s.size()) {
            const QChar mark = s[i];
            if (mark != '=' && mark != '~')
                return false;
            qsizetype end = i + 1;
            while (end < s.size() && s[end] != '=' && s[end] != '~')
                ++end;
            Answer a;
            a.right = mark == '=';
            QString body = s.mid(i + 1, end - i - 1);
            static const QRegularExpression weight(QStringLiteral("^\\s*%(-?[0-9]+(?:\\.[0-9]+)?)%"));
            const QRegularExpressionMatch w = weight.match(body);
            if (w.hasMatch()) {
                a.weighted = true;
                a.weight = w.captured(1).toDouble();
                body = body.mid(w.capturedLength());
            }
            const qsizetype hash = body.indexOf(QLatin1Char('#'));
            if (hash >= 0) {
                a.feedback = body.mid(hash + 1);
                body = body.left(hash);
            }
            a.text = body;
            out << a;
            i = end;
        }
        return !out.isEmpty();
    }

    ImportResult result_;
    QString category_;
    TextFormat format_ = TextFormat::Moodle;
};

}  // namespace

ImportResult import_gift(const QString& text) { return GiftReader().run(text); }

}  // namespace quoba
