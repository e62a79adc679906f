#pragma once
// Figures and problems of a loaded bank, for the people who write banks.

#include <QByteArray>
#include <QMap>
#include <QSet>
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

// Questions whose key may stay the only option that repeats a word of the
// stem, because the stem must name the thing: question number -> reason.
using FairEchoes = QMap<int, QString>;

// One bank's entries of an allow-list document
// {"BANK_ID": {"QUESTION": "reason", ...}, ...}; problems of the entries are
// described in `problems`.
FairEchoes fair_echoes_of(const QByteArray& json, const QString& bank_id, QStringList* problems = nullptr);

// Every problem of the loaded bank, one line each. `data_folder` is where the
// pictures and exhibit files must be; `fair` lists the echoes a review kept.
QStringList bank_lint(const AppState& state, const QString& data_folder, const FairEchoes& fair = {});

// The content words of a text (docs/bank-format.md, echo_rate): lower case,
// four letters or more, no stop word, each reduced by a simple stemming.
QSet<QString> content_words(const QString& html);

// Two questions whose stem and key share at least this share of their words
// (Jaccard index of the word sets) are reported as near-duplicates.
inline constexpr double kNearDuplicateThreshold = 0.5;

// Word-set Jaccard index of two questions' stems and keys, 0 to 1.
double question_similarity(const QuestionInfo& a, const QuestionInfo& b);

// Question text reduced for duplicate checks: tags removed, blanks removed,
// lower case.
QString comparable_text(const QString& html);

}  // namespace quoba
