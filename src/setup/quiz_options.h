#pragma once
// Quiz options that need no window: the settings keys, the student's name
// as files use it, the time limit and the per-bank option locks.

#include "core/bank_model.h"

#include <QString>

namespace quoba {

namespace keys {
inline constexpr const char* kOptionsApp = "radorevid";
inline constexpr const char* kOptionsSection = "stuff";
inline constexpr const char* kStudentName = "studentname";
inline constexpr const char* kSaveMarker = "savesettings";
inline constexpr const char* kSavedValue = "saved";
inline constexpr const char* kAnswerWhenWrong = "answerwhenwrong";
inline constexpr const char* kAnswerWhenRight = "answerwhenright";
inline constexpr const char* kTimedTest = "timedtest";
inline constexpr const char* kTimedMinutes = "timedminutes";
inline constexpr const char* kRandomAnswers = "randomanswers1";
inline constexpr const char* kRandomQuestions = "randomquestions1";
inline constexpr const char* kScoreGraph = "scoregraph1";
inline constexpr const char* kBackButton = "backb";
inline constexpr const char* kShowAnswerCount = "show#answers";
inline constexpr const char* kRadio = "radio";
inline constexpr const char* kEmbedPlayer = "EmbedWM";
inline constexpr const char* kSavedFont = "savedfont";
inline constexpr const char* kSavedFontName = "savedfontname";
inline constexpr const char* kPutAnswer = "putanswer";
inline constexpr const char* kMailType = "mailtype";
inline constexpr const char* kOrderSection = "order";
inline constexpr const char* kEmail = "email";
inline constexpr const char* kCountersApp = "quoba";
inline constexpr const char* kFinishedQuizzes = "num_times";
inline constexpr const char* kSaverApp = "quoba_study_saver";
inline constexpr const char* kSaverSection = "settings";
inline constexpr const char* kAnswerSeconds = "aspeed";
inline constexpr const char* kCorrectSeconds = "cspeed";
inline constexpr const char* kSaverRandom = "RandQuestions";
}  // namespace keys

// The study saver's seconds: at least 1, at most an hour.
inline constexpr int kMinSaverSeconds = 1;
inline constexpr int kMaxSaverSeconds = 3600;

// Longest name kept: longer ones make file names the system refuses.
inline constexpr int kMaxStudentName = 200;

// The name as per-student files use it: at most 200 characters, ASCII
// letters upper-cased, every character but a blank, a digit or A..Z turned
// into a blank, one for one; a name of only blanks becomes "STUDENT".
QString normalise_student_name(const QString& typed);

// The student's score history report: "history." + bank_id + "." + the
// normalised name without surrounding blanks + ".htm". Only letters, digits
// and blanks come from the typed name, so it names a file in the current
// folder whatever was typed.
QString history_file_name(const QString& bank_id, const QString& typed_name);

// The time limit from the minutes box: its leading number, rounded (halves
// to even), held to 1..32767.
int16 time_limit_from_text(const QString& text);

// Check boxes a bank unchecks and disables.
struct OptionLocks {
    bool random_answers = false;
    bool show_answer_count = false;
    bool random_questions = false;
};
// `at_load` is true for the quiz-setup window's load, false for a quiz start.
OptionLocks option_locks(const QString& bank_id, bool at_load);

}  // namespace quoba
