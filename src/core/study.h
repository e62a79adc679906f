#pragma once
// Studying: the bank's questions as scheduled cards, one set per student
// and bank. The records the study database keeps, the reviews a graded quiz
// adds, and the figures of the study window, computed from those records.

#include "core/fsrs.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace quoba {

struct AppState;

// The study database's file, in the per-user working folder.
inline constexpr const char* kStudyFileName = "study.sqlite";

struct CardKey {
    QString student;
    QString bank;
    int question = 0;  // the bank's question number
    friend bool operator==(const CardKey&, const CardKey&) = default;
};

struct CardRecord {
    CardKey key;
    fsrs::Card card;
};

enum class ReviewSource { Cards, Quiz };
// "cards" or "quiz", as the review log stores them.
QString review_source_name(ReviewSource source);

// One rating to store: the card as it is after it, and the log entry.
struct ReviewRecord {
    CardKey key;
    fsrs::Card after;
    fsrs::State before = fsrs::State::New;  // the card's state when rated
    fsrs::Rating rating = fsrs::Rating::Good;
    QDateTime time;
    ReviewSource source = ReviewSource::Cards;
    qint64 elapsed_ms = 0;  // time spent on the card, 0 when unknown
};

// A review as the log holds it.
struct LoggedReview {
    int question = 0;
    fsrs::Rating rating = fsrs::Rating::Good;
    fsrs::State before = fsrs::State::New;
    QDateTime time;
    ReviewSource source = ReviewSource::Cards;
    qint64 elapsed_ms = 0;
};

// Why the study database cannot be used: each has one message for the student.
enum class StudyProblem { None, Locked, ReadOnly, Corrupt, Newer, Failed };
QString study_problem_text(StudyProblem problem);

struct GradedAnswer {
    int question = 0;  // the bank's question number
    bool right = false;
};

// The graded questions of the quiz just finished, in quiz order: the
// positions answered right or wrong (an unanswered one is not graded).
std::vector<GradedAnswer> graded_answers(const AppState& state);

// The reviews a graded quiz adds: wrong -> Again, right -> Good, none for a
// card already reviewed earlier on the day of `now`. `cards` holds the
// student's cards of the bank (a question without one is a new card).
std::vector<ReviewRecord> quiz_reviews(const std::vector<GradedAnswer>& answers,
                                       const std::vector<CardRecord>& cards, const QString& student,
                                       const QString& bank, const QDateTime& now, const fsrs::Scheduler& scheduler);

// One rating of a card in the study window (no fuzz without `random`).
ReviewRecord card_review(const CardRecord& card, fsrs::Rating rating, const QDateTime& now, qint64 elapsed_ms,
                         const fsrs::Scheduler& scheduler, Random* random);

struct StudyFigures {
    int due_now = 0;
    int due_today = 0;       // due before the end of today, overdue included
    int reviewed_today = 0;
    int new_today = 0;        // cards first seen today
    // Share of reviews of cards in the Review state over the last 30 days
    // that were not Again; none without such reviews.
    std::optional<double> retention_30_days;
    std::vector<int> forecast;  // cards due on each of the next 30 days, today (overdue included) first
    std::optional<QDateTime> next_due;  // the earliest due moment of any card
};

// `reviews`: the log of the last 30 days or more.
StudyFigures study_figures(const std::vector<CardRecord>& cards, const std::vector<LoggedReview>& reviews,
                           const QDateTime& now);

// Questions 1..question_count without a card, in bank order, at most `limit`.
std::vector<int> new_questions(const std::vector<CardRecord>& cards, int question_count, int limit);

}  // namespace quoba
