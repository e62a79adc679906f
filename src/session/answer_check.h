#pragma once
// Grading the question on show, the live score, the category tallies and the
// per-student results file; and the preparation of a question for display.

#include "core/form_fields.h"

#include <QString>

#include <functional>

namespace quoba {

struct AppState;
class Random;

// Steps of showing a position that need no window: current_question, the
// answer order (shuffled once per question), shown_question, answer_count,
// correct_answer_count and answer_input_kind. Throws RuntimeError 9 when the
// position maps outside 1..1000.
void prepare_question(AppState& state, Random& random);

// Stores what the page form holds into questions[current_question]. On Next
// a "WinSim" page is read like option buttons; on Back it is not read.
// Fields that were not read (fields.read false) leave the record as it was.
void store_page_fields(AppState& state, const FormFields& fields, bool on_next);

// Reads a value from an INI file (section, name, file); the simulator kinds
// use it for their result files.
using IniValueReader = std::function<QString(const QString& section, const QString& name, const QString& file)>;

// Grades questions[current_question]: check_result, given_answers,
// answer_state and missed_flags. True when the answer window should open.
// Does not recount the score: call recount_after_check next.
bool check_answer(AppState& state, const QString& working_folder, const IniValueReader& read_ini);

struct LiveScore {
    int right = 0;
    int graded = 0;
    QString score_text;    // " 3/ 4"
    QString percent_text;  // " 75%"
    double wrong_share = 0;  // the gauge's red part, 0..1
};

// Recounts right_count from the quiz positions and returns the panel texts.
LiveScore calculate_score(AppState& state);
void count_asked_by_category(AppState& state);

// bank_key + "." + student_name + ".results"
QString results_file_name(const AppState& state);
// The 1000 lines of the results file.
QByteArray results_file_contents(const AppState& state);
// Writes the results file into `folder` by atomic replace: on any failure the
// old file stays whole and RuntimeError is thrown.
void write_results_file(const AppState& state, const QString& folder);

}  // namespace quoba
