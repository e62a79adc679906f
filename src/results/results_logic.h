#pragma once
// Grading of a finished quiz: the figures, the verdict, one line per
// category, the question list, the missed list for a retake and the
// diagnostic "testing.log". Pure functions over the shared records.

#include "core/app_state.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quoba {

inline constexpr const char* kPerfectVerdict = "Congratulations, you scored perfect!";
inline constexpr const char* kTryAgainVerdict = "Take this test until you get 100%";
// Only the first 40 categories have a results line.
inline constexpr int kListedCategories = 40;

struct ResultFigures {
    int right = 0;
    int total = 0;
    int percent = 0;      // 0 when the quiz had no questions
    QString right_text;   // signed texts: " 7", " 10", " 70%"
    QString total_text;
    QString percent_text;
    QString verdict;
};

ResultFigures grade_figures(const AppState& state);

// The blue part of the score bar for a bar `full_width` wide.
int score_bar_width(int full_width, int percent);

struct CategoryResult {
    QString text;  // "  5% (1/20)"
    QString name;
};

// "  5% (1/20)": padded to three places, 0% for a category not asked.
QString category_result_text(int right, int asked);
// One entry per named category among 1..40; none without categories.
std::vector<CategoryResult> category_results(const CategoryInfo& categories);
// The results list line: text, a blank, the name.
QString category_line(const CategoryResult& result);

// Filters of the question list, by their option buttons. Flagged lets
// through the positions marked for review in the quiz just graded.
enum class ListFilter { All = 0, Correct = 1, Missed = 2, Flagged = 3 };

struct QuestionList {
    QStringList lines;
    std::vector<int> positions;  // the quiz position of each line
    int missed_total = 0;        // positions answered wrong, whatever the filter
};

// Bank index of quiz position i, or 0 when the position holds none.
int position_index(const AppState& state, int position);
// " 3.) [118]  text" for every quiz position the filter lets through.
QuestionList question_list(const AppState& state, ListFilter filter);

// Rebuilds test_info.missed_list / missed_count: the question numbers of the
// positions answered wrong, in quiz order.
void build_missed_list(AppState& state);

// The figures the results window hands to a retake: the missed list, and the
// quiz kind the setup window's load retakes.
void prepare_retake(AppState& state);

// "testing.log": the part written as grading starts, and the part appended
// once the missed list is built. Lines end in CR LF.
QString testing_log_head(const AppState& state);
QString testing_log_tail(const AppState& state);
// Creates (or truncates) the log, or appends to it. False when it cannot.
bool write_testing_log(const QString& folder, const QString& text, bool append);

}  // namespace quoba
