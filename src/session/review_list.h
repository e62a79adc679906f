#pragma once
// The review list without a window: which quiz positions are answered or
// flagged, the rows a filter lets through, their texts for the eye and for a
// screen reader, and the summary shown before grading.

#include <QString>

#include <vector>

namespace quoba {

struct AppState;

// The review list's filters, in the order of their buttons.
enum class ReviewFilter { All = 0, Unanswered = 1, Flagged = 2 };

struct ReviewRow {
    int position = 0;      // 1..quiz_length
    int question_id = 0;   // 0 when the position holds no question
    bool answered = false;
    bool flagged = false;
    bool current = false;  // the position on show
};

// True when position `position` of the running quiz carries a review flag.
bool is_flagged(const AppState& state, int position);
// Sets or clears the flag; positions outside 1..1000 are ignored.
void set_flagged(AppState& state, int position, bool flagged);

// A position is answered when its stored choices hold a choice or typed
// text, or it was graded right (a simulator reports no choices).
bool is_answered(const AppState& state, int position);

// The rows of every quiz position the filter lets through, in quiz order.
std::vector<ReviewRow> review_rows(const AppState& state, ReviewFilter filter);

// "Answered" or "Not answered".
QString review_status_text(const ReviewRow& row);
// What a screen reader says for a row: "Question 7, not answered, flagged".
QString review_row_speech(const ReviewRow& row);

struct ReviewCounts {
    int not_answered = 0;
    int flagged = 0;
};
ReviewCounts review_counts(const AppState& state);

// "7 questions not answered, 2 flagged. Once graded, answers cannot be changed."
QString review_summary_text(const ReviewCounts& counts);

}  // namespace quoba
