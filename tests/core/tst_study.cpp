/*
 * Checks the study functions that turn a graded quiz into card reviews and sum up a student's
 * cards. kNow fixes the clock and reviewed() builds cards with chosen last-review and due times.
 * The tests follow graded_answers from an AppState's quiz order, quiz_reviews from answers and
 * existing cards, study_figures over cards and a review log, new_questions over a bank, and the
 * text of each StudyProblem.
 */
#include "core/app_state.h"
#include "core/study.h"

#include <QtTest>

using namespace quoba;
using fsrs::Rating;
using fsrs::State;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0), Qt::UTC);

// Every card made here starts at stability and difficulty 5.0, so a rise in stability after a
// review shows; the key is student, bank key, question.
CardRecord reviewed(int question, const QDateTime& last, const QDateTime& due, State state = State::Review,
                    const QString& student = "Ann")
{
    CardRecord c{{student, "70070", question}, {}};
    c.card.state = state;
    c.card.stability = 5.0;
    c.card.difficulty = 5.0;
    c.card.last_review = last;
    c.card.due = due;
    return c;
}

}  // namespace

class TstStudy : public QObject {
    Q_OBJECT
private slots:
    // Wrong -> Again, right -> Good; a card reviewed earlier today is left
    // as it is, one reviewed yesterday is not.
    void quiz_answers_become_reviews()
    {
        const std::vector<CardRecord> cards = {
            reviewed(2, kNow.addSecs(-3600), kNow.addDays(3)),           // studied this morning
            reviewed(3, kNow.addDays(-1), kNow.addDays(2)),              // yesterday
            reviewed(4, kNow.addSecs(-3600), kNow, State::Review, "Bob"),  // someone else's card
        };
        // Question 1 is answered twice, wrong then right, yet yields a single review, rated Again
        // from the first answer.
        const std::vector<GradedAnswer> answers = {{1, false}, {2, false}, {3, true}, {4, true}, {1, true}};
        const fsrs::Scheduler scheduler;
        const auto reviews = quiz_reviews(answers, cards, "Ann", "70070", kNow, scheduler);
        QCOMPARE(reviews.size(), size_t(3));
        QCOMPARE(reviews[0].key, (CardKey{"Ann", "70070", 1}));
        QCOMPARE(reviews[0].rating, Rating::Again);
        QCOMPARE(reviews[0].before, State::New);
        QCOMPARE(reviews[0].after.state, State::Learning);
        QCOMPARE(reviews[0].after.due, kNow.addSecs(60));
        QCOMPARE(reviews[0].source, ReviewSource::Quiz);
        QCOMPARE(reviews[1].key.question, 3);
        QCOMPARE(reviews[1].rating, Rating::Good);
        QCOMPARE(reviews[1].before, State::Review);
        QVERIFY(reviews[1].after.stability > 5.0);
        QCOMPARE(reviews[2].key.question, 4);  // Ann's card 4 is new
        QCOMPARE(reviews[2].before, State::New);
        for (const ReviewRecord& r : reviews)
            QCOMPARE(r.time, kNow);
    }

    void graded_answers_in_quiz_order()
    {
        AppState s;
        s.quiz_start = 2;
        s.quiz_step = 4;  // Quiz B: indices 2, 6, 10
        s.quiz_length = 3;
        // Quiz position k lies at index quiz_start + (k-1)·quiz_step, so order 3, 1, 2 visits
        // indices 10, 2, 6; answer_state 1 is right, 2 wrong, and 0 is dropped.
        s.quiz_order[1] = 3;
        s.quiz_order[2] = 1;
        s.quiz_order[3] = 2;
        for (int i : {2, 6, 10})
            s.question(i).question_id = static_cast<int16>(100 + i);
        s.question(10).answer_state = 1;
        s.question(2).answer_state = 2;
        s.question(6).answer_state = 0;  // not reached
        const auto graded = graded_answers(s);
        QCOMPARE(graded.size(), size_t(2));
        QCOMPARE(graded[0].question, 110);
        QVERIFY(graded[0].right);
        QCOMPARE(graded[1].question, 102);
        QVERIFY(!graded[1].right);
    }

    void figures_of_the_study_window()
    {
        const QDateTime today = kNow.date().startOfDay(Qt::UTC);
        const std::vector<CardRecord> cards = {
            reviewed(1, kNow.addDays(-10), kNow.addDays(-2)),   // overdue
            reviewed(2, kNow.addDays(-1), kNow.addSecs(-60)),   // due now
            reviewed(3, kNow.addDays(-1), kNow.addSecs(3600)),  // later today
            reviewed(4, kNow.addDays(-1), today.addDays(1)),    // tomorrow 00:00
            reviewed(5, kNow.addDays(-1), kNow.addDays(29)),    // day 29
            reviewed(6, kNow.addDays(-1), kNow.addDays(30)),    // beyond the chart
            reviewed(7, QDateTime(), QDateTime(), State::New),
        };
        std::vector<LoggedReview> log = {
            {1, Rating::Good, State::Review, kNow.addDays(-40), ReviewSource::Cards, 0},  // too old
            {1, Rating::Again, State::Review, kNow.addDays(-20), ReviewSource::Quiz, 0},
            {2, Rating::Good, State::Review, kNow.addDays(-5), ReviewSource::Cards, 0},
            {3, Rating::Hard, State::Review, today.addSecs(60), ReviewSource::Cards, 0},
            {9, Rating::Good, State::New, today.addSecs(120), ReviewSource::Cards, 0},
            {9, Rating::Good, State::Learning, today.addSecs(720), ReviewSource::Cards, 0},
        };
        // Cards 1 and 2 are due now and card 3 also today, not card 4 at midnight; three log
        // entries fall since 00:00, one from New; retention takes the three Review-state entries
        // within 30 days, two not Again, giving 2/3.
        const StudyFigures f = study_figures(cards, log, kNow);
        QCOMPARE(f.due_now, 2);
        QCOMPARE(f.due_today, 3);
        QCOMPARE(f.reviewed_today, 3);
        QCOMPARE(f.new_today, 1);
        QVERIFY(f.retention_30_days);
        QCOMPARE(*f.retention_30_days, 2.0 / 3.0);
        // Day 0 holds the overdue and today's cards 1 to 3, day 1 card 4 and day 29 card 5; card 6
        // lies past the 30 days.
        QCOMPARE(f.forecast.size(), size_t(30));
        QCOMPARE(f.forecast[0], 3);
        QCOMPARE(f.forecast[1], 1);
        QCOMPARE(f.forecast[29], 1);
        // next_due is the earliest due time even when it has already passed.
        QCOMPARE(f.next_due, kNow.addDays(-2));
        QVERIFY(!study_figures({}, {}, kNow).retention_30_days);
        QVERIFY(!study_figures({}, {}, kNow).next_due);
    }

    void new_questions_skip_known_cards()
    {
        const std::vector<CardRecord> cards = {reviewed(1, kNow, kNow), reviewed(3, kNow, kNow)};
        // In a bank numbered 1 to 6, questions 1 and 3 have cards; the rest come in order, cut to
        // the limit.
        QCOMPARE(new_questions(cards, 6, 20), (std::vector<int>{2, 4, 5, 6}));
        QCOMPARE(new_questions(cards, 6, 2), (std::vector<int>{2, 4}));
    }

    void one_message_for_each_problem()
    {
        QVERIFY(study_problem_text(StudyProblem::None).isEmpty());
        // Each failing problem's text names the database file and ends with the same sentence, and
        // five distinct texts in the set show no two are equal.
        QSet<QString> texts;
        for (auto p : {StudyProblem::Locked, StudyProblem::ReadOnly, StudyProblem::Corrupt, StudyProblem::Newer,
                       StudyProblem::Failed}) {
            const QString t = study_problem_text(p);
            QVERIFY(t.contains("\"study.sqlite\""));
            QVERIFY(t.endsWith("Studying is not available; quizzes work as before."));
            texts.insert(t);
        }
        QCOMPARE(texts.size(), 5);
    }
};

QTEST_APPLESS_MAIN(TstStudy)
#include "tst_study.moc"
