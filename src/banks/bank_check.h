#pragma once
// Figures and problems of a loaded bank, for the people who write banks.

#include <QString>
#include <QStringList>

namespace quoba {

struct AppState;
struct QuestionInfo;

// True for the simulator markers that diagram slot 1 may hold.
bool is_simulator_marker(const QString& slot);

// The bank's figures as one JSON object (compact, keys in a fixed order).
// Reads the records as the loader left them, before start-up rounding.
QString bank_stats_json(const AppState& state);

// Every problem of the loaded bank, one line each. `data_folder` is where the
// pictures and exhibit files must be.
QStringList bank_lint(const AppState& state, const QString& data_folder);

// Two questions whose stem and key share at least this share of their words
// (Jaccard index of the word sets) are reported as near-duplicates.
inline constexpr double kNearDuplicateThreshold = 0.5;

// Word-set Jaccard index of two questions' stems and keys, 0 to 1.
double question_similarity(const QuestionInfo& a, const QuestionInfo& b);

// Question text reduced for duplicate checks: tags removed, blanks removed,
// lower case.
QString comparable_text(const QString& html);

}  // namespace quoba
