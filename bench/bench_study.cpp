// The study database's costs, each the median of many runs on a file in a
// temporary folder. Targets: one rating (schedule + its transaction) 5 ms,
// the due count over 10,000 cards 10 ms, logging a graded quiz of 1000
// questions 100 ms.

#include "core/app_state.h"
#include "core/chance_and_time.h"
#include "platform/study_store.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace quoba;

namespace {

const QDateTime kStart(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);

// Median wall time of `runs` calls, in ms, reported as the figure.
void report_median(int runs, const std::function<void(int)>& call)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        call(i);
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::nth_element(ms.begin(), ms.begin() + runs / 2, ms.end());
    QTest::setBenchmarkResult(ms[static_cast<size_t>(runs / 2)], QTest::WalltimeMilliseconds);
}

// `count` cards of one student and bank, reviewed once, a third of them due.
bool fill(StudyStore& store, int count)
{
    const fsrs::Scheduler scheduler;
    std::vector<ReviewRecord> batch;
    for (int q = 1; q <= count; ++q) {
        const QDateTime when = kStart.addSecs(-86400LL * (q % 30));
        batch.push_back(card_review({{"Ann", "70070", q}, {}}, q % 3 ? fsrs::Rating::Easy : fsrs::Rating::Again,
                                    when, 4000, scheduler, nullptr));
    }
    return store.save(batch);
}

}  // namespace

class BenchStudy : public QObject {
    Q_OBJECT
private slots:
    void one_rating()
    {
        QTemporaryDir dir;
        auto store = make_sqlite_study_store(study_store_path(dir.path()));
        QVERIFY(fill(*store, 1000));
        const fsrs::Scheduler scheduler;
        Random random;
        report_median(301, [&](int i) {
            const CardKey key{"Ann", "70070", 1 + (i * 37) % 1000};
            rate_card(*store, scheduler, key, fsrs::Rating::Good, kStart.addSecs(600LL * i), 3000, &random);
        });
        QCOMPARE(store->problem(), StudyProblem::None);
    }

    void due_count_of_10000_cards()
    {
        QTemporaryDir dir;
        auto store = make_sqlite_study_store(study_store_path(dir.path()));
        QVERIFY(fill(*store, 10000));
        int due = 0;
        report_median(101, [&](int) { due = store->due_count("Ann", "70070", kStart).value_or(-1); });
        QVERIFY(due > 1000);
    }

    void graded_quiz_of_1000_questions()
    {
        QTemporaryDir dir;
        auto store = make_sqlite_study_store(study_store_path(dir.path()));
        QVERIFY(store->open() == StudyProblem::None);
        AppState quiz;
        quiz.quiz_start = 1;
        quiz.quiz_step = 1;
        quiz.quiz_length = kMaxQuestions;
        for (int i = 1; i <= kMaxQuestions; ++i) {
            quiz.quiz_order[static_cast<size_t>(i)] = static_cast<int16>(i);
            quiz.question(i).question_id = static_cast<int16>(i);
            quiz.question(i).answer_state = i % 4 ? 1 : 2;
        }
        const fsrs::Scheduler scheduler;
        // One quiz a day: the first makes the cards, the rest update them.
        report_median(15, [&](int day) {
            log_graded_quiz(*store, scheduler, quiz, "Ann", "70070", kStart.addDays(day));
        });
        QCOMPARE(store->problem(), StudyProblem::None);
        QCOMPARE(store->reviews_since("Ann", "70070", kStart)->size(), size_t(15 * kMaxQuestions));
    }
};

QTEST_GUILESS_MAIN(BenchStudy)
#include "bench_study.moc"
