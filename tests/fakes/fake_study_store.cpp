#include "fakes/fake_study_store.h"

#include <algorithm>

namespace quoba::test {

StudyProblem FakeStudyStore::open()
{
    ++opened;
    return problem_ = failure;
}

bool FakeStudyStore::usable()
{
    return open() == StudyProblem::None;
}

std::optional<std::vector<CardRecord>> FakeStudyStore::cards(const QString& student, const QString& bank)
{
    if (!usable())
        return std::nullopt;
    std::vector<CardRecord> out;
    for (const CardRecord& c : stored)
        if (c.key.student == student && c.key.bank == bank)
            out.push_back(c);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key.question < b.key.question; });
    return out;
}

std::optional<CardRecord> FakeStudyStore::card(const CardKey& key)
{
    if (!usable())
        return std::nullopt;
    for (const CardRecord& c : stored)
        if (c.key == key)
            return c;
    return CardRecord{key, {}};
}

std::optional<std::vector<CardRecord>> FakeStudyStore::due_cards(const QString& student, const QString& bank,
                                                                 const QDateTime& now, int limit)
{
    auto all = cards(student, bank);
    if (!all)
        return std::nullopt;
    std::vector<CardRecord> out;
    for (const CardRecord& c : *all)
        if (c.card.state != fsrs::State::New && c.card.due.isValid() && c.card.due <= now)
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.card.due < b.card.due; });
    if (static_cast<int>(out.size()) > limit)
        out.resize(static_cast<size_t>(std::max(0, limit)));
    return out;
}

std::optional<int> FakeStudyStore::due_count(const QString& student, const QString& bank, const QDateTime& now)
{
    auto due = due_cards(student, bank, now, 1 << 30);
    if (!due)
        return std::nullopt;
    return static_cast<int>(due->size());
}

std::optional<std::vector<LoggedReview>> FakeStudyStore::reviews_since(const QString& student, const QString& bank,
                                                                       const QDateTime& since)
{
    if (!usable())
        return std::nullopt;
    std::vector<LoggedReview> out;
    for (const ReviewRecord& r : log)
        if (r.key.student == student && r.key.bank == bank && r.time >= since)
            out.push_back({r.key.question, r.rating, r.before, r.time, r.source, r.elapsed_ms});
    return out;
}

bool FakeStudyStore::save(const std::vector<ReviewRecord>& reviews)
{
    if (!usable())
        return false;
    for (const ReviewRecord& r : reviews) {
        auto it = std::find_if(stored.begin(), stored.end(), [&](const CardRecord& c) { return c.key == r.key; });
        if (it == stored.end())
            stored.push_back({r.key, r.after});
        else
            it->card = r.after;
        log.push_back(r);
    }
    return true;
}

std::optional<std::vector<Attempt>> FakeStudyStore::attempts(const QString& student, const QString& bank)
{
    if (!usable())
        return std::nullopt;
    std::vector<Attempt> out;
    for (const Attempt& a : attempt_rows)
        if (a.student == student && a.bank == bank)
            out.push_back(a);
    return out;
}

bool FakeStudyStore::record_attempt(const Attempt& attempt)
{
    if (!usable())
        return false;
    attempt_rows.push_back(attempt);
    return true;
}

std::optional<bool> FakeStudyStore::attempts_seeded(const QString& student, const QString& bank)
{
    if (!usable())
        return std::nullopt;
    return seeded.contains({student, bank});
}

bool FakeStudyStore::seed_attempts(const QString& student, const QString& bank, const std::vector<Attempt>& attempts)
{
    if (!usable())
        return false;
    if (seeded.contains({student, bank}))
        return true;
    seeded.append({student, bank});
    attempt_rows.insert(attempt_rows.end(), attempts.begin(), attempts.end());
    return true;
}

}  // namespace quoba::test
