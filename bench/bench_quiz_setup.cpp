// Quiz-setup work that runs on every start: building the quiz order, and
// reading the student's results file, which may be anything on disk.

#include "core/app_state.h"
#include "core/chance_and_time.h"
#include "setup/quiz_selection.h"

#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

// A full bank of 1000 questions, numbered as start-up numbers them.
std::unique_ptr<AppState> thousand_questions()
{
    auto state = std::make_unique<AppState>();
    for (int i = 1; i <= kMaxQuestions; ++i) {
        QuestionInfo& q = state->question(i);
        q.text = QStringLiteral("Question %1").arg(i);
        q.category = static_cast<int16>((i - 1) % 5 + 1);
        if (i <= kNumberedQuestions) {
            q.question_id = static_cast<int16>(i);
            q.quiz_part = static_cast<int16>((i - 1) % 4 + 1);
        }
        state->missed_flags[static_cast<size_t>(i)] = QStringLiteral("0");
    }
    state->test_info.bank_id = state->test_info.bank_key = QStringLiteral("70070");
    state->test_info.question_count = kMaxQuestions;
    state->total_questions = kMaxQuestions;
    state->part_length = kMaxQuestions / 4;
    state->student_name = QStringLiteral("STUDENT");
    state->randomize_questions = 1;
    return state;
}

}  // namespace

class BenchQuizSetup : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private slots:
    // A 100 MB results file: " 1, i" lines, CR LF ended.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        auto state = thousand_questions();
        QFile file(results_file_path(*state, dir_.path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block;
        qint64 written = 0;
        for (int i = 1; written < 100LL * 1024 * 1024; ++i) {
            block += " 1, " + QByteArray::number(i) + "\r\n";
            if (block.size() >= 1024 * 1024) {
                QCOMPARE(file.write(block), block.size());
                written += block.size();
                block.clear();
            }
        }
    }

    void build_quiz_data()
    {
        QTest::addColumn<int>("option");
        QTest::newRow("all 1000, shuffled") << int(AllQuestions);
        QTest::newRow("Quiz A, shuffled") << int(QuizA);
    }
    void build_quiz()
    {
        QFETCH(int, option);
        auto state = thousand_questions();
        QuizRequest request;
        request.option = option;
        request.count = offered_count(*state, option);
        request.total_shown = state->total_questions;
        Random random;
        random.reseed(1);
        QBENCHMARK {
            quoba::build_quiz(*state, request, random);
        }
        QCOMPARE(int(state->quiz_length), int(request.count));
    }

    // Only the first 1000 lines count, however large the file.
    void load_missed_flags_100_mb()
    {
        auto state = thousand_questions();
        QBENCHMARK {
            load_missed_flags(*state, dir_.path());
        }
        QCOMPARE(state->missed_flags[1], QStringLiteral("1"));
        QCOMPARE(state->missed_flags[kMaxQuestions], QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(BenchQuizSetup)
#include "bench_quiz_setup.moc"
