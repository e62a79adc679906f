#pragma once
// Where the options and counters are kept: the settings store's application
// names, sections and keys, shared by every window that reads or saves them.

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
inline constexpr const char* kReviewBeforeGrading = "Review before grading";
inline constexpr const char* kSavedFont = "savedfont";
inline constexpr const char* kSavedFontName = "savedfontname";
inline constexpr const char* kPutAnswer = "putanswer";
inline constexpr const char* kMailType = "mailtype";
inline constexpr const char* kOrderSection = "order";
inline constexpr const char* kEmail = "email";
inline constexpr const char* kCountersApp = "quoba";
inline constexpr const char* kFinishedQuizzes = "num_times";
// The bank's pass mark in percent, beside num_times in the bank's section.
inline constexpr const char* kPassMark = "passmark";
inline constexpr const char* kSaverApp = "quoba_study_saver";
inline constexpr const char* kSaverSection = "settings";
inline constexpr const char* kAnswerSeconds = "aspeed";
inline constexpr const char* kCorrectSeconds = "cspeed";
inline constexpr const char* kSaverRandom = "RandQuestions";
inline constexpr const char* kSaverBankId = "which_test";
inline constexpr const char* kSaverBankFolder = "where_test";
inline constexpr const char* kStudySection = "study";
inline constexpr const char* kNewCardsPerDay = "newcardsperday";
inline constexpr const char* kDesiredRetention = "retention";
}  // namespace keys

// The study saver's seconds: at least 1, at most an hour.
inline constexpr int kMinSaverSeconds = 1;
inline constexpr int kMaxSaverSeconds = 3600;

// New study cards a day unless the student set another number.
inline constexpr int kDefaultNewCardsPerDay = 20;
inline constexpr int kMaxNewCardsPerDay = 9999;

}  // namespace quoba
