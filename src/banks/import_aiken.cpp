// Aiken, as Moodle reads it: the question, then "A)" or "A." answer lines,
// then "ANSWER: X". A broken question is dropped and the reading goes on.

#include "banks/import_common.h"

#include <QRegularExpression>

namespace quoba {

using namespace import_detail;

// Idle: no question open. Stem: question lines are being gathered. Answers: at least one answer
// line has been read. Broken: the question was dropped, and its remaining answer lines are passed
// over until an ANSWER line or a plain text line.
ImportResult import_aiken(const QString& text)
{
    ImportResult result;
    // Matches an answer line such as "B) Paris" or "B. Paris" and captures "B" and "Paris". The
    // letter must be one uppercase ASCII letter.
    static const QRegularExpression answer_line(QStringLiteral("^([A-Z])[.)][ \\t]*(.*)$"));
    static const QRegularExpression key_line(QStringLiteral("^ANSWER:[ \\t]*(.*)$"));

    enum class State { Idle, Stem, Answers, Broken };
    State state = State::Idle;
    ImportedQuestion q;
    QStringList stem;

    auto start = [&](int line, const QString& first) {
        q = ImportedQuestion{};
        q.line = line;
        stem = QStringList{first};
        state = State::Stem;
    };
    auto drop = [&](int line, const QString& why) { note(result, line, QStringLiteral("skipped: ") + why); };

    const QStringList lines = split_lines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        const QString l = lines[i].trimmed();
        if (l.isEmpty())
            continue;
        const QRegularExpressionMatch key = key_line.match(l);
        const QRegularExpressionMatch ans = key.hasMatch() ? QRegularExpressionMatch() : answer_line.match(l);

        if (key.hasMatch()) {
            if (state == State::Idle) {
                drop(line, QStringLiteral("ANSWER line, but the question was not started"));
            } else if (state == State::Stem || (state == State::Answers && q.answers.size() < 2)) {
                drop(q.line, QStringLiteral("the question needs at least 2 answers"));
            } else if (state == State::Answers) {
                const QString letter = key.captured(1).trimmed();
                // Only a single letter counts. "C" gives 2, which is kept when the question has at
                // least three answers. "AB", an empty key or a lowercase "c" (index 34) falls
                // outside the range and is dropped.
                const int index = letter.size() == 1 ? letter[0].unicode() - 'A' : -1;
                if (index < 0 || index >= q.answers.size()) {
                    drop(q.line, QStringLiteral("ANSWER \"%1\" names no answer of the question").arg(safe_caption(letter, 20)));
                } else {
                    q.correct[index] = true;
                    q.kind = QStringLiteral("single_answer");
                    q.text = html_text(stem.join(QLatin1Char('\n')), false);
                    // The stem lines were joined with '\n', so each one shows on its own line once
                    // the breaks become <br>.
                    q.text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
                    accept_question(result, q);
                }
            }
            // Any ANSWER line closes the question, whether it was kept or dropped, so the next
            // text line starts a new one.
            state = State::Idle;
        } else if (ans.hasMatch() && state != State::Idle && state != State::Broken) {
            // An answer line beyond kImportMaxAnswers drops the question. The Broken state then
            // passes over the rest of its answer lines.
            if (q.answers.size() >= kImportMaxAnswers) {
                drop(q.line, QStringLiteral("more than %1 answers").arg(kImportMaxAnswers));
                state = State::Broken;
                continue;
            }
            q.answers << html_text(ans.captured(2).trimmed(), false, Bare::Kept);
            q.correct << false;
            state = State::Answers;
        } else if (ans.hasMatch() && state == State::Idle) {
            drop(line, QStringLiteral("an answer line, but the question was not started"));
            state = State::Broken;
        } else if (ans.hasMatch()) {
            continue;  // the rest of a broken question's answers
        } else if (state == State::Answers) {
            drop(q.line, QStringLiteral("the question was not completed (no ANSWER line)"));
            start(line, l);
        } else if (state == State::Stem) {
            stem << l;
        } else {
            start(line, l);
        }
    }
    if (state == State::Stem || state == State::Answers)
        drop(q.line, QStringLiteral("the question was not completed (no ANSWER line)"));
    return result;
}

}  // namespace quoba
