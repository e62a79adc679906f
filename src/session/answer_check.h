#pragma once
// Grading the question on show, the live score, the category tallies and the
// per-student results file; and the preparation of a question for display.

#include "core/form_fields.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace quoba {

struct AppState;
struct QuestionInfo;
class Random;

// Steps of showing a position that need no window: current_question, the
// answer order (shuffled once per question), shown_question, answer_count,
// correct_answer_count and answer_input_kind. Draws from `random` as it is;
// reseeding is the caller's. Throws RuntimeError 9, changing nothing, when
// quiz_position lies outside 1..1000 or its entry maps outside 1..1000.
void prepare_question(AppState& state, Random& random);

// The answer_input_kind of a question shown as `shown`: "Radio_Button" or
// "Check_Box" by use_radio_buttons and the correct count, then "Fill_In" for
// a FILL kind, then the simulator marker in diagrams slot 1 overrides both.
QString input_kind_for(const QuestionInfo& shown, int use_radio_buttons);

// Stores what the page form holds into questions[current_question]. On Next
// a "WinSim" page is read like option buttons; on Back it is not read.
// Fields that were not read (fields.read false) leave the record as it was.
// Throws RuntimeError 9 when current_question lies outside 1..1000.
void store_page_fields(AppState& state, const FormFields& fields, bool on_next);

// Reads a value from an INI file (section, name, file); the simulator kinds
// use it for their result files. A missing file or value gives the file's
// own path, which never grades right.
using IniValueReader = std::function<QString(const QString& section, const QString& name, const QString& file)>;

// `name` in `folder` (which ends in '/'), matched without regard to letter
// case as the simulators' result files are; the exact name when none exists.
QString file_ignoring_case(const QString& folder, const QString& name);

// Grades questions[current_question] against shown_question: check_result,
// given_answers, answer_state and missed_flags. "grade.ini" is looked for in
// `working_folder`; the simulators' result files in app_info.app_folder, and
// the "Answer" ones are deleted once read. True when the answer window should
// open (show_answer_when_right / _wrong). Does not recount: after the answer
// window (if any) call calculate_score and count_asked_by_category.
// Throws RuntimeError 9, changing nothing, when current_question lies
// outside 1..1000.
bool check_answer(AppState& state, const QString& working_folder, const IniValueReader& read_ini);

struct LiveScore {
    int right = 0;
    int graded = 0;
    QString score_text;      // " 3/ 4"
    QString percent_text;    // " 75%"
    double wrong_share = 0;  // the gauge's red part, 0..1
};

// Recounts right_count over the quiz positions and returns the panel texts.
// The percentage is rounded to one decimal with halves rounded up
// (1 of 16 gives " 6.3%"). Nothing graded gives " 0/ 0", " 0%" and share 0.
LiveScore calculate_score(AppState& state);

// asked[c] and right[c] for c = 1..category_info.count over the quiz
// positions; category 0 counts as 1, categories past count are not listed.
void count_asked_by_category(AppState& state);

// The 1000 lines of the results file: " f, i" CR LF, f read leniently.
QByteArray results_file_contents(const AppState& state);
// Writes the results file into `folder` by atomic replace: on any failure the
// old file stays whole and RuntimeError 75 is thrown.
void write_results_file(const AppState& state, const QString& folder);

}  // namespace quoba
