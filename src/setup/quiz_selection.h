#pragma once
// Turning the quiz-setup choices into a quiz: which questions, how many and
// in which order (quiz_order, quiz_start, quiz_step, quiz_length).

#include "core/bank_model.h"

#include <QString>
#include <QStringList>

namespace quoba {

struct AppState;
class Random;

// The quiz options of the "Select a Quiz" frame.
enum QuizKind : int16 { QuizA = 1, QuizB, QuizC, QuizD, AllQuestions, FinalExam };

// Start button caption after choosing a quiz option ("Start Quiz -A-").
QString start_caption(int option);
// The count a quiz option offers: the part length for Quiz A to D, the total
// for all questions and the final exam.
int16 offered_count(const AppState& state, int option);

// The count spinner: one arrow step from N. `down` lowers N (never below 1);
// up raises it to at most the option's cap.
int16 spin_count(const AppState& state, int option, int16 count, bool down);

// bank_key + "." + student_name + ".results"
QString results_file_path(const AppState& state, const QString& folder);

// Reads the first field of each line of the student's results file into
// missed_flags 1..1000; the rest stay "0". Never fails: a missing,
// unreadable or odd file gives what could be read.
void load_missed_flags(AppState& state, const QString& folder);

struct QuizRequest {
    int option = QuizA;      // which_quiz index 1..6
    double count = 0;        // N, from the count label
    double total_shown = 0;  // the "Total Questions:" label's value
    bool ask_wrong = false;  // only questions answered wrongly last time
};

enum class SelectionOutcome { Ready, NothingMissed, NoQuestions };

// Builds the quiz: quiz kind, start and step, the selection by mode (all,
// categories, saved wrong, immediate retake), the shuffle, and the marks of
// the questions asked (missed flag "1", answer state 3). Reads retake_mode,
// category_info.category_quiz and randomize_questions from `state`.
// NothingMissed: a retake with nothing missed; NoQuestions: a category
// quiz whose categories hold none of the questions examined. Neither builds
// a quiz.
SelectionOutcome build_quiz(AppState& state, const QuizRequest& request, Random& random);

// A category quiz over the named categories: every category's `selected`
// switch (all 150) is cleared, then set to -1 where its name equals one of
// `names`, both trimmed, letter case ignored. Two categories sharing a name
// are both selected.
void select_categories(CategoryInfo& categories, const QStringList& names);

// The question index asked at quiz position k.
int question_at(const AppState& state, int position);

}  // namespace quoba
