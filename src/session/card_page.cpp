/*
 * Builds a study-card page for a bank question by reusing the question page builder.
 * build_card_page loads the question into the shared state: current_question, shown_question,
 * answer count, correct count and input kind. It briefly swaps quiz_position so the page shows the
 * bank number, then fills the <zzexplanation> marker with the card's back or with nothing.
 * card_back lists each correct answer, labelled unless the input is Fill_In, followed by the
 * explanation.
 */
#include "session/card_page.h"

#include "core/app_state.h"
#include "session/answer_check.h"
#include "session/question_page.h"

#include <algorithm>

namespace quoba {

namespace {

// The slot label without its tab: "A." stays "A.".
QString plain_label(const AppState& state, int i)
{
    // An empty label falls back to a letter by slot: slot 1 gives "A." and slot 3 gives "C.".
    QString label = state.app_info.answer_labels[static_cast<size_t>(i)];
    if (label.isEmpty())
        label = QString(QChar(u'A' + (i - 1))) + QLatin1Char('.');
    return label.trimmed();
}

QString card_back(const AppState& state)
{
    const QuestionInfo& q = state.shown_question;
    const bool fill_in = state.app_info.answer_input_kind == QLatin1String("Fill_In");
    QString right;
    // Clamped so an out-of-range answer_count never reads past the slot arrays; a count of 0 gives
    // an empty list.
    const int count = std::clamp<int>(state.answer_count, 0, kAnswerSlots);
    for (int i = 1; i <= count; ++i) {
        if (q.correct[static_cast<size_t>(i)] == 0)
            continue;
        right += QStringLiteral("<li>");
        if (!fill_in)
            right += plain_label(state, i) + QLatin1Char(' ');
        right += q.answers[static_cast<size_t>(i)] + QStringLiteral("</li>");
    }
    return QStringLiteral("<div id=\"card_back\" align=left><hr><b>Answer:</b><ul>") + right
        + QStringLiteral("</ul><p>") + q.explanation + QStringLiteral("</p></div>");
}

}  // namespace

QString build_card_page(AppState& state, int question, bool answer_side, const QString& page_script,
                        const QString& prologue)
{
    QuestionInfo& record = state.question(question);
    state.current_question = static_cast<int16>(question);
    state.shown_question = record;
    state.answer_count = static_cast<int16>(record.answer_count());
    state.app_info.correct_answer_count = static_cast<int16>(state.shown_question.correct_count());
    state.app_info.answer_input_kind = input_kind_for(state.shown_question, state.use_radio_buttons);

    // The page numbers the question by its position; a card is its question.
    const int16 position = state.quiz_position;
    // Restored right after the build, so building a card leaves the quiz's own position unchanged.
    state.quiz_position = static_cast<int16>(question);
    QString body = build_question_page(state, state.shown_question, false);
    state.quiz_position = position;
    // The front side replaces the marker with nothing, so it shows neither the answers nor the
    // explanation.
    body.replace(QStringLiteral("<zzexplanation>"), answer_side ? card_back(state) : QString());
    return page_script + prologue + body + QStringLiteral("</body></html>");
}

}  // namespace quoba
