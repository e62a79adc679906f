#pragma once
// The study database: each student's cards per bank and the append-only log
// of their reviews. Nothing opens it before studying or a graded quiz needs
// it; when it cannot be used every call fails and problem() says why in one
// message, and nothing else of the program depends on it.

#include "core/progress.h"
#include "core/study.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quoba {

class StudyStore {
public:
    virtual ~StudyStore() = default;

    // Opens the store if it is not open yet. None when it is usable.
    virtual StudyProblem open() = 0;
    // Why the last call failed; None after a call that worked.
    virtual StudyProblem problem() const = 0;
    QString problem_text() const { return study_problem_text(problem()); }

    // The student's cards of the bank.
    virtual std::optional<std::vector<CardRecord>> cards(const QString& student, const QString& bank) = 0;
    virtual std::optional<CardRecord> card(const CardKey& key) = 0;
    // Cards due at `now` (new ones never are), earliest first, at most `limit`.
    virtual std::optional<std::vector<CardRecord>> due_cards(const QString& student, const QString& bank,
                                                             const QDateTime& now, int limit) = 0;
    virtual std::optional<int> due_count(const QString& student, const QString& bank, const QDateTime& now) = 0;
    // The log of the student's reviews in the bank from `since` on, oldest first.
    virtual std::optional<std::vector<LoggedReview>> reviews_since(const QString& student, const QString& bank,
                                                                   const QDateTime& since) = 0;
    // Stores the cards and appends the log entries, all or none.
    virtual bool save(const std::vector<ReviewRecord>& reviews) = 0;

    // The student's graded quizzes in the bank, in the order they were taken.
    virtual std::optional<std::vector<Attempt>> attempts(const QString& student, const QString& bank) = 0;
    // Appends one attempt with its categories, all or none.
    virtual bool record_attempt(const Attempt& attempt) = 0;
    // Whether the pair's older quizzes were taken from the history report.
    virtual std::optional<bool> attempts_seeded(const QString& student, const QString& bank) = 0;
    // Appends `attempts` (oldest first) and marks the pair seeded, all or
    // none; nothing when it was seeded meanwhile.
    virtual bool seed_attempts(const QString& student, const QString& bank, const std::vector<Attempt>& attempts) = 0;
};

// The SQLite store at `path` (WAL journal, schema version with migrations).
std::unique_ptr<StudyStore> make_sqlite_study_store(const QString& path);
// `study.sqlite` in the folder.
QString study_store_path(const QString& folder);

// What the windows call. Each returns the problem (None when it worked).

// Logs a graded quiz: every graded question not already reviewed today.
StudyProblem log_graded_quiz(StudyStore& store, const fsrs::Scheduler& scheduler, const AppState& state,
                             const QString& student, const QString& bank, const QDateTime& now);

// The quizzes of the history report in `folder`, once per student and bank,
// before the first attempt is recorded or read. A report that cannot be read
// or parsed is skipped for good; `skipped` then says why, for the log.
StudyProblem seed_attempts_from_history(StudyStore& store, const QString& folder, const QString& student,
                                        const QString& bank, QString* skipped,
                                        const QLocale& locale = QLocale::system());
// Records a graded quiz (seeding first).
StudyProblem record_quiz_attempt(StudyStore& store, const QString& folder, const Attempt& attempt, QString* skipped,
                                 const QLocale& locale = QLocale::system());
// The student's attempts in the bank (seeding first).
std::optional<std::vector<Attempt>> progress_attempts(StudyStore& store, const QString& folder, const QString& student,
                                                      const QString& bank, QString* skipped,
                                                      const QLocale& locale = QLocale::system());

// Rates one card in the study window and stores it in one transaction; the
// card as it is now in `after` when given.
StudyProblem rate_card(StudyStore& store, const fsrs::Scheduler& scheduler, const CardKey& key, fsrs::Rating rating,
                       const QDateTime& now, qint64 elapsed_ms, Random* random, fsrs::Card* after = nullptr);

}  // namespace quoba
