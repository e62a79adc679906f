#include "core/chance_and_time.h"
#include "core/fsrs.h"

#include <QtTest>

#include <cmath>

using namespace quoba;
using fsrs::Card;
using fsrs::Rating;
using fsrs::Scheduler;
using fsrs::State;

namespace {

const QDateTime kStart(QDate(2022, 11, 29), QTime(12, 30), Qt::UTC);

struct Step {
    int rating;           // 1..4
    qint64 at_minutes;    // from kStart; -1: at the card's due moment
    State state;
    double stability;
    double difficulty;
    qint64 interval_min;  // due - review time, minutes
};

// Agreement to 4 significant digits.
bool close4(double actual, double expected)
{
    return std::fabs(actual - expected) <= 0.5e-4 * std::fabs(expected) + 1e-12;
}

constexpr qint64 kDay = 24 * 60;

}  // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TstFsrs : public QObject {
    Q_OBJECT
private slots:
    // Each card starts new at 2022-11-29 12:30 UTC with the default weights,
    // retention 0.90, steps 1 min / 10 min, relearning 10 min, no fuzz.
    // Where the figures come from:
    //  - a first rating: S is w0..w3 and D is D0(G) = w4 - e^(w5(G-1)) + 1 of
    //    the published FSRS-6 defaults (fsrs-rs `test_init_difficulty`:
    //    6.4133, 5.11217, 2.11810, 1.0; the first Good is the example of the
    //    scheduler command, 2.3065 / 2.1181);
    //  - review intervals of Good x5: py-fsrs `test_review_card` (0, 2, 11,
    //    46, 163 days);
    //  - the memory state after Again, Good the same day, then Good after 1,
    //    3, 8 and 21 days: 53.62691 / 6.3574867, fsrs-rs `test_memory_state`
    //    and py-fsrs `test_memo_state`;
    //  - every other S, D and interval: the FSRS-6 formulas of fsrs-rs's
    //    model evaluated in double precision outside this program; that
    //    evaluation reproduces all the published figures above.
    void published_values_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::newRow("Good x5") << QList<Step>{
            {3, -1, State::Learning, 2.3065, 2.118104, 10},
            {3, -1, State::Review, 2.3065, 2.111214, 2 * kDay},
            {3, -1, State::Review, 10.97105, 2.104331, 11 * kDay},
            {3, -1, State::Review, 46.31686, 2.097455, 46 * kDay},
            {3, -1, State::Review, 163.0, 2.090586, 163 * kDay}};
        QTest::newRow("Again, Good, Good") << QList<Step>{
            {1, -1, State::Learning, 0.212, 6.4133, 1},
            {3, -1, State::Learning, 0.2466892, 6.402115, 10},
            {3, -1, State::Review, 0.2842064, 6.390941, 1 * kDay}};
        QTest::newRow("Easy, Hard, Again, Good") << QList<Step>{
            {4, -1, State::Review, 8.2956, 1.0, 8 * kDay},
            {2, -1, State::Review, 26.70418, 4.010609, 27 * kDay},
            {1, -1, State::Relearning, 2.243101, 8.016556, 10},
            {3, -1, State::Review, 2.243101, 8.003768, 2 * kDay}};
        // The second review falls on the first one's day: the short-term step.
        QTest::newRow("same-day review, then days apart") << QList<Step>{
            {1, 0, State::Learning, 0.212, 6.4133, 1},
            {3, 0, State::Learning, 0.2466892, 6.402115, 10},
            {3, 1 * kDay, State::Review, 2.021477, 6.390941, 2 * kDay},
            {3, 4 * kDay, State::Review, 7.863699, 6.379779, 8 * kDay},
            {3, 12 * kDay, State::Review, 21.91771, 6.368627, 22 * kDay},
            {3, 33 * kDay, State::Review, 53.62691, 6.3574867, 54 * kDay}};
    }
    void published_values()
    {
        QFETCH(QList<Step>, steps);
        const Scheduler scheduler;
        Card card;
        for (int i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            const QDateTime now = s.at_minutes < 0 ? (card.due.isValid() ? card.due : kStart)
                                                   : kStart.addSecs(s.at_minutes * 60);
            card = scheduler.review(card, *fsrs::rating_from_int(s.rating), now);
            const QString where = QStringLiteral("review %1").arg(i + 1);
            QVERIFY2(card.state == s.state, qPrintable(where + " state " + fsrs::state_name(card.state)));
            QVERIFY2(close4(card.stability, s.stability),
                     qPrintable(where + QStringLiteral(" stability %1").arg(card.stability, 0, 'g', 10)));
            QVERIFY2(close4(card.difficulty, s.difficulty),
                     qPrintable(where + QStringLiteral(" difficulty %1").arg(card.difficulty, 0, 'g', 10)));
            QCOMPARE(now.secsTo(card.due) / 60, s.interval_min);
            QCOMPARE(card.last_review, now);
        }
    }

    // Hard on the day a card reached Review: the growth floor of 1 applies to
    // Hard as well (fsrs-rs, Anki), so the stability stays; py-fsrs floors
    // only Good and Easy and would give 1.3334 and a 1-day interval.
    void same_day_hard_keeps_the_stability()
    {
        const Scheduler scheduler;
        Card card = scheduler.review(Card{}, Rating::Good, kStart);
        card = scheduler.review(card, Rating::Good, kStart.addSecs(600));
        QCOMPARE(card.state, State::Review);
        card = scheduler.review(card, Rating::Hard, kStart.addSecs(3600));
        QVERIFY2(close4(card.stability, 2.3065), qPrintable(QString::number(card.stability)));
        QVERIFY(close4(card.difficulty, 4.748285));
        QCOMPARE(kStart.addSecs(3600).daysTo(card.due), qint64(2));
        // Again the same day shrinks it: no floor.
        const Card again = scheduler.review(card, Rating::Again, kStart.addSecs(7200));
        QVERIFY(again.stability < card.stability);
        QCOMPARE(again.state, State::Relearning);
    }

    // The day boundary is the calendar's, not 24 hours: 23:50 to 00:10 is a
    // day apart and takes the long-term step.
    void a_new_calendar_day_is_not_the_same_day()
    {
        const Scheduler scheduler;
        const QDateTime late(QDate(2024, 3, 1), QTime(23, 50), Qt::UTC);
        Card card = scheduler.review(Card{}, Rating::Good, late);
        card = scheduler.review(card, Rating::Good, late.addSecs(5 * 60));  // same day
        const Card same_day = scheduler.review(card, Rating::Good, late.addSecs(8 * 60));
        const Card next_day = scheduler.review(card, Rating::Good, late.addSecs(20 * 60));
        QCOMPARE(Scheduler::elapsed_days(late, late.addSecs(8 * 60)), qint64(0));
        QCOMPARE(Scheduler::elapsed_days(late, late.addSecs(20 * 60)), qint64(1));
        QVERIFY(next_day.stability > same_day.stability * 1.5);
    }

    void learning_steps_data()
    {
        QTest::addColumn<QList<int>>("ratings");
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("step");
        QTest::addColumn<qint64>("last_interval_s");
        QTest::newRow("Again: first step") << QList<int>{1} << State::Learning << 0 << qint64(60);
        QTest::newRow("Hard: halfway to the second") << QList<int>{2} << State::Learning << 0 << qint64(330);
        QTest::newRow("Good: second step") << QList<int>{3} << State::Learning << 1 << qint64(600);
        QTest::newRow("Hard on the second step") << QList<int>{3, 2} << State::Learning << 1 << qint64(600);
        QTest::newRow("Again on the second step") << QList<int>{3, 1} << State::Learning << 0 << qint64(60);
        QTest::newRow("lapse: relearning step") << QList<int>{4, 1} << State::Relearning << 0 << qint64(600);
        QTest::newRow("Hard while relearning: half again")
            << QList<int>{4, 1, 2} << State::Relearning << 0 << qint64(900);
        QTest::newRow("Good ends relearning") << QList<int>{4, 1, 3} << State::Review << 0 << qint64(86400);
    }
    void learning_steps()
    {
        QFETCH(QList<int>, ratings);
        QFETCH(State, state);
        QFETCH(int, step);
        QFETCH(qint64, last_interval_s);
        const Scheduler scheduler;
        Card card;
        QDateTime now = kStart;
        for (int r : ratings) {
            now = card.due.isValid() ? card.due : kStart;
            card = scheduler.review(card, *fsrs::rating_from_int(r), now);
        }
        QCOMPARE(card.state, state);
        QCOMPARE(card.step, step);
        QCOMPARE(now.secsTo(card.due), last_interval_s);
    }

    void desired_retention_and_maximum_interval()
    {
        Card big;
        big.state = State::Review;
        big.stability = 30000.0;
        big.difficulty = 5.0;
        big.last_review = kStart;
        const QDateTime later = kStart.addDays(30000);

        fsrs::Settings capped;
        capped.maximum_interval = 36500;
        const Card c = Scheduler(capped).review(big, Rating::Easy, later);
        QCOMPARE(later.daysTo(c.due), qint64(36500));

        fsrs::Settings keen;
        keen.desired_retention = 0.97;
        fsrs::Settings lax;
        lax.desired_retention = 0.5;  // below the range: taken as 0.70
        QCOMPARE(Scheduler(lax).settings().desired_retention, 0.70);
        QCOMPARE(Scheduler(fsrs::Settings{.desired_retention = 1.5}).settings().desired_retention, 0.97);
        const Scheduler standard;
        QVERIFY(Scheduler(keen).interval_days(10.0) < standard.interval_days(10.0));
        QVERIFY(Scheduler(lax).interval_days(10.0) > standard.interval_days(10.0));
        // At 0.90 the interval is the stability.
        QVERIFY(close4(standard.interval_days(10.0), 10.0));
    }

    // Fuzz comes only from the random source handed in, stays within its band
    // and spreads over it; without one the interval is exact.
    void fuzz_from_the_random_source()
    {
        const Scheduler scheduler;
        Card card;
        card.state = State::Review;
        card.stability = 46.31686;
        card.difficulty = 2.097455;
        card.last_review = kStart;
        const QDateTime now = kStart.addDays(46);
        const qint64 exact = now.daysTo(scheduler.review(card, Rating::Good, now).due);
        QCOMPARE(now.daysTo(scheduler.review(card, Rating::Good, now).due), exact);

        Random random;
        random.reseed(7);
        QSet<qint64> seen;
        // Band for an interval d > 20: d +- (1 + 0.15*4.5 + 0.1*13 + 0.05*(d-20)).
        const double delta = 1.0 + 0.675 + 1.3 + 0.05 * (exact - 20);
        for (int i = 0; i < 200; ++i) {
            const qint64 d = now.daysTo(scheduler.review(card, Rating::Good, now, &random).due);
            QVERIFY2(d >= std::lround(exact - delta) && d <= std::lround(exact + delta), qPrintable(QString::number(d)));
            seen.insert(d);
        }
        QVERIFY(seen.size() > 5);
        // Same seed, same intervals.
        Random a, b;
        a.reseed(3);
        b.reseed(3);
        QCOMPARE(scheduler.review(card, Rating::Good, now, &a).due, scheduler.review(card, Rating::Good, now, &b).due);
    }

    void names_and_ratings()
    {
        for (State s : {State::New, State::Learning, State::Review, State::Relearning})
            QCOMPARE(fsrs::state_from_name(fsrs::state_name(s)), s);
        QVERIFY(!fsrs::state_from_name("review"));
        QVERIFY(!fsrs::rating_from_int(0));
        QVERIFY(!fsrs::rating_from_int(5));
        QCOMPARE(fsrs::rating_from_int(4), Rating::Easy);
    }

    void interval_text_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("a minute") << qint64(60) << "1 min";
        QTest::newRow("five and a half") << qint64(330) << "6 min";
        QTest::newRow("ten minutes") << qint64(600) << "10 min";
        QTest::newRow("hours") << qint64(5 * 3600) << "5 h";
        QTest::newRow("days") << qint64(3 * 86400) << "3 d";
        QTest::newRow("months") << qint64(75 * 86400) << "2.5 mo";
        QTest::newRow("years") << qint64(438 * 86400) << "1.2 y";
    }
    void interval_text()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(fsrs::interval_text(seconds), text);
    }
};

QTEST_APPLESS_MAIN(TstFsrs)
#include "tst_fsrs.moc"
