/*
 * Answers what the review list and the summary before grading need: which positions are answered
 * or flagged, the rows a filter keeps, and the counts and text of the summary. Positions run from
 * 1, and each maps through quiz_order, quiz_start and quiz_step to a bank index. Slot 0 of
 * quiz_order, review_flags and chosen is never read as a position.
 */
#include "session/review_list.h"

#include "core/app_state.h"

#include <algorithm>

namespace quoba {

namespace {

// The number of positions is quiz_length cut to the quiz_order slots past slot 0 and to
// kMaxQuestions; for example, a length of 50 with 41 order slots gives 40.
int quiz_positions(const AppState& state)
{
    return std::clamp<int>(state.quiz_length, 0, std::min<int>(kMaxQuestions, static_cast<int>(state.quiz_order.size()) - 1));
}

// The bank index at a position, or 0 when it maps outside the bank.
int index_at(const AppState& state, int position)
{
    // For example, start 5, order entry 3 and step 2 give 5 + 2*2 = 9. The position itself is not
    // checked here, so callers keep it within 1..quiz_positions.
    const int index = state.quiz_start + (state.quiz_order[static_cast<size_t>(position)] - 1) * state.quiz_step;
    return index >= 1 && index <= kMaxQuestions ? index : 0;
}

}  // namespace

bool is_flagged(const AppState& state, int position)
{
    // Positions outside the flag slots read as unflagged, and set_flagged ignores them.
    return position >= 1 && position < static_cast<int>(state.review_flags.size())
           && state.review_flags[static_cast<size_t>(position)] != 0;
}

void set_flagged(AppState& state, int position, bool flagged)
{
    if (position >= 1 && position < static_cast<int>(state.review_flags.size()))
        state.review_flags[static_cast<size_t>(position)] = flagged ? 1 : 0;
}

bool is_answered(const AppState& state, int position)
{
    if (position < 1 || position > quiz_positions(state))
        return false;
    const int index = index_at(state, position);
    if (index == 0)
        return false;
    const QuestionInfo& q = state.questions[static_cast<size_t>(index)];
    // A position counts as answered through an answer_state of 1, a non-blank typed answer, or any
    // nonzero choice past slot 0.
    if (q.answer_state == 1 || !q.typed_answer.trimmed().isEmpty())
        return true;
    return std::any_of(q.chosen.begin() + 1, q.chosen.end(), [](int16 c) { return c != 0; });
}

std::vector<ReviewRow> review_rows(const AppState& state, ReviewFilter filter)
{
    std::vector<ReviewRow> rows;
    const int length = quiz_positions(state);
    rows.reserve(static_cast<size_t>(length));
    for (int p = 1; p <= length; ++p) {
        ReviewRow row;
        row.position = p;
        row.answered = is_answered(state, p);
        row.flagged = is_flagged(state, p);
        // answered and flagged are filled before this test so the filter can read them; a row the
        // filter drops is never added.
        if ((filter == ReviewFilter::Unanswered && row.answered) || (filter == ReviewFilter::Flagged && !row.flagged))
            continue;
        const int index = index_at(state, p);
        // A position that maps outside the bank shows question id 0.
        row.question_id = index ? state.questions[static_cast<size_t>(index)].question_id : 0;
        row.current = p == state.quiz_position;
        rows.push_back(row);
    }
    return rows;
}

QString review_status_text(const ReviewRow& row)
{
    return row.answered ? QStringLiteral("Answered") : QStringLiteral("Not answered");
}

QString review_row_speech(const ReviewRow& row)
{
    QString text = QStringLiteral("Question %1, %2").arg(row.position).arg(row.answered ? "answered" : "not answered");
    if (row.flagged)
        text += QStringLiteral(", flagged");
    if (row.current)
        text += QStringLiteral(", current");
    return text;
}

ReviewCounts review_counts(const AppState& state)
{
    ReviewCounts counts;
    const int length = quiz_positions(state);
    for (int p = 1; p <= length; ++p) {
        // The counts cover every position, whatever filter the list is using.
        counts.not_answered += is_answered(state, p) ? 0 : 1;
        counts.flagged += is_flagged(state, p) ? 1 : 0;
    }
    return counts;
}

QString review_summary_text(const ReviewCounts& counts)
{
    // Only a count of exactly 1 takes the singular, so 0 reads "0 questions".
    const QString questions = counts.not_answered == 1 ? QStringLiteral("question") : QStringLiteral("questions");
    return QStringLiteral("%1 %2 not answered, %3 flagged. Once graded, answers cannot be changed.")
        .arg(counts.not_answered)
        .arg(questions)
        .arg(counts.flagged);
}

}  // namespace quoba
