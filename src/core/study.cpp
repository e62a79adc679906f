/*
 * Turns quiz results and study-window ratings into scheduler reviews, and sums up the stored cards
 * and review log as the study window's counts. graded_answers reads the finished quiz from
 * AppState; quiz_reviews passes those answers through card_review as Good or Again, skipping cards
 * already reviewed on the day of now. study_figures and new_questions work only from the card and
 * log records handed in, with day bounds taken from now's own kind of time.
 */
#include "core/study.h"

#include "core/app_state.h"

#include <QHash>
#include <QTimeZone>
#include <QSet>

#include <algorithm>

namespace quoba {

namespace {

// Midnight of the day days_ahead after now's date, in the same kind of time as now, so the bounds
// compare properly with now; a time-zone or fixed-offset value must pass on its zone or offset,
// while UTC and local time need only the spec.
QDateTime start_of_day(const QDateTime& now, int days_ahead = 0)
{
    const QDate day = now.date().addDays(days_ahead);
    switch (now.timeSpec()) {
    case Qt::TimeZone: return day.startOfDay(now.timeZone());
    case Qt::OffsetFromUTC: return day.startOfDay(Qt::OffsetFromUTC, now.offsetFromUtc());
    case Qt::UTC:
    case Qt::LocalTime: break;
    }
    return day.startOfDay(now.timeSpec());
}

}  // namespace

QString review_source_name(ReviewSource source)
{
    return source == ReviewSource::Quiz ? QStringLiteral("quiz") : QStringLiteral("cards");
}

QString study_problem_text(StudyProblem problem)
{
    const QString after = QStringLiteral(" Studying is not available; quizzes work as before.");
    switch (problem) {
    case StudyProblem::None: return QString();
    case StudyProblem::Locked:
        return QStringLiteral("The study database \"study.sqlite\" is in use by another program.") + after;
    case StudyProblem::ReadOnly:
        return QStringLiteral("The study database \"study.sqlite\" cannot be written: the file or its folder is read-only.")
               + after;
    case StudyProblem::Corrupt:
        return QStringLiteral("The study database \"study.sqlite\" is damaged.") + after;
    case StudyProblem::Newer:
        return QStringLiteral("The study database \"study.sqlite\" was written by a newer version of this program.")
               + after;
    case StudyProblem::Failed: break;
    }
    return QStringLiteral("The study database \"study.sqlite\" could not be opened.") + after;
}

std::vector<GradedAnswer> graded_answers(const AppState& state)
{
    std::vector<GradedAnswer> out;
    QSet<int> seen;
    const int length = std::min<int>(state.quiz_length, kMaxQuestions);
    for (int position = 1; position <= length; ++position) {
        // Positions are 1-based, so element 0 of quiz_order is never read; a shorter order ends
        // the loop early.
        if (position >= static_cast<int>(state.quiz_order.size()))
            break;
        // The order maps a position to a 1-based slot, and the slot maps to a question index
        // through quiz_start and quiz_step; e.g. start 5, step 2 and slot 3 give 5 + 2*2 = 9.
        const int index = state.quiz_start + (state.quiz_order[static_cast<size_t>(position)] - 1) * state.quiz_step;
        if (index < 1 || index > kMaxQuestions || index >= static_cast<int>(state.questions.size()))
            continue;
        const QuestionInfo& q = state.questions[static_cast<size_t>(index)];
        // Only answer_state 1 (right) or 2 count; a question met twice yields one answer, taken
        // from its first position.
        if ((q.answer_state != 1 && q.answer_state != 2) || q.question_id <= 0 || seen.contains(q.question_id))
            continue;
        seen.insert(q.question_id);
        out.push_back({q.question_id, q.answer_state == 1});
    }
    return out;
}

ReviewRecord card_review(const CardRecord& card, fsrs::Rating rating, const QDateTime& now, qint64 elapsed_ms,
                         const fsrs::Scheduler& scheduler, Random* random)
{
    ReviewRecord r;
    r.key = card.key;
    r.before = card.card.state;
    r.after = scheduler.review(card.card, rating, now, random);
    r.rating = rating;
    r.time = now;
    r.source = ReviewSource::Cards;
    // A negative elapsed time is stored as 0, the value that means unknown.
    r.elapsed_ms = std::max<qint64>(0, elapsed_ms);
    return r;
}

std::vector<ReviewRecord> quiz_reviews(const std::vector<GradedAnswer>& answers,
                                       const std::vector<CardRecord>& cards, const QString& student,
                                       const QString& bank, const QDateTime& now, const fsrs::Scheduler& scheduler)
{
    // Only this student's cards of this bank are looked up, by question number; the pointers refer
    // into cards and are used only during this call.
    QHash<int, const CardRecord*> by_question;
    for (const CardRecord& c : cards)
        if (c.key.student == student && c.key.bank == bank)
            by_question.insert(c.key.question, &c);

    std::vector<ReviewRecord> out;
    out.reserve(answers.size());
    QSet<int> done;
    for (const GradedAnswer& a : answers) {
        if (a.question <= 0 || done.contains(a.question))
            continue;
        done.insert(a.question);
        // A question without a card is reviewed as a default card.
        CardRecord card{{student, bank, a.question}, {}};
        if (const CardRecord* known = by_question.value(a.question)) {
            card.card = known->card;
            // Already reviewed today: the quiz adds nothing to what the day showed.
            if (card.card.state != fsrs::State::New && card.card.last_review.isValid()
                && fsrs::Scheduler::elapsed_days(card.card.last_review, now) == 0)
                continue;
        }
        // There is no elapsed time and no random source, so quiz reviews get no fuzz.
        ReviewRecord r = card_review(card, a.right ? fsrs::Rating::Good : fsrs::Rating::Again, now, 0, scheduler,
                                     nullptr);
        r.source = ReviewSource::Quiz;
        out.push_back(std::move(r));
    }
    return out;
}

StudyFigures study_figures(const std::vector<CardRecord>& cards, const std::vector<LoggedReview>& reviews,
                           const QDateTime& now)
{
    constexpr int kForecastDays = 30;
    StudyFigures f;
    f.forecast.assign(kForecastDays, 0);
    // today and tomorrow bound the calendar day of now: due_now counts cards due up to now, and
    // due_today counts those due before tomorrow starts, overdue ones included.
    const QDateTime today = start_of_day(now);
    const QDateTime tomorrow = start_of_day(now, 1);
    for (const CardRecord& c : cards) {
        if (c.card.state == fsrs::State::New || !c.card.due.isValid())
            continue;
        const QDateTime& due = c.card.due;
        if (!f.next_due || due < *f.next_due)
            f.next_due = due;
        if (due <= now)
            ++f.due_now;
        if (due < tomorrow)
            ++f.due_today;
        // Overdue cards fall on day 0; otherwise the day is counted from today's date to the due
        // date as fsrs::in_zone_of gives it with now, e.g. due the day after tomorrow gives index
        // 2, and day 30 or later is left out.
        const qint64 day = due < today ? 0 : today.date().daysTo(fsrs::in_zone_of(due, now).date());
        if (day >= 0 && day < kForecastDays)
            ++f.forecast[static_cast<size_t>(day)];
    }
    // Retention looks only at reviews of cards already in the Review state within the 30 days up
    // to now, and any rating but Again counts as recalled; e.g. 8 such reviews with 2 Again give
    // 6/8 = 0.75.
    const QDateTime month_ago = now.addDays(-30);
    int mature = 0;
    int recalled = 0;
    for (const LoggedReview& r : reviews) {
        if (r.time >= today && r.time < tomorrow) {
            ++f.reviewed_today;
            // A review of a card that was New beforehand counts as a card first seen today.
            if (r.before == fsrs::State::New)
                ++f.new_today;
        }
        if (r.time >= month_ago && r.time <= now && r.before == fsrs::State::Review) {
            ++mature;
            if (r.rating != fsrs::Rating::Again)
                ++recalled;
        }
    }
    if (mature > 0)
        f.retention_30_days = static_cast<double>(recalled) / mature;
    return f;
}

std::vector<int> new_questions(const std::vector<CardRecord>& cards, int question_count, int limit)
{
    QSet<int> known;
    // A card still in the New state counts as having no card, so its question can be offered
    // again.
    for (const CardRecord& c : cards)
        if (c.card.state != fsrs::State::New)
            known.insert(c.key.question);
    std::vector<int> out;
    // Questions are taken in bank order until limit is reached; a limit of 0 or less gives none.
    for (int q = 1; q <= question_count && static_cast<int>(out.size()) < limit; ++q)
        if (!known.contains(q))
            out.push_back(q);
    return out;
}

}  // namespace quoba
