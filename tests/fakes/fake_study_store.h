#pragma once
// An in-memory study store for window tests: keeps what was saved and fails
// with the problem the test sets.

#include "platform/study_store.h"

#include <QList>

namespace quoba::test {

class FakeStudyStore : public StudyStore {
public:
    StudyProblem open() override;
    StudyProblem problem() const override { return problem_; }
    std::optional<std::vector<CardRecord>> cards(const QString& student, const QString& bank) override;
    std::optional<CardRecord> card(const CardKey& key) override;
    std::optional<std::vector<CardRecord>> due_cards(const QString& student, const QString& bank,
                                                     const QDateTime& now, int limit) override;
    std::optional<int> due_count(const QString& student, const QString& bank, const QDateTime& now) override;
    std::optional<std::vector<LoggedReview>> reviews_since(const QString& student, const QString& bank,
                                                           const QDateTime& since) override;
    bool save(const std::vector<ReviewRecord>& reviews) override;
    std::optional<std::vector<Attempt>> attempts(const QString& student, const QString& bank) override;
    bool record_attempt(const Attempt& attempt) override;
    std::optional<bool> attempts_seeded(const QString& student, const QString& bank) override;
    bool seed_attempts(const QString& student, const QString& bank, const std::vector<Attempt>& attempts) override;

    // Every call fails with this problem while it is not None.
    StudyProblem failure = StudyProblem::None;
    int opened = 0;                        // calls of open()
    std::vector<CardRecord> stored;        // one per card
    std::vector<ReviewRecord> log;         // every review saved, in order
    std::vector<Attempt> attempt_rows;     // every attempt, in order
    QList<QPair<QString, QString>> seeded; // student, bank

private:
    bool usable();
    StudyProblem problem_ = StudyProblem::None;
};

}  // namespace quoba::test
