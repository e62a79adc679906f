// Grading a finished quiz: figures and verdict, category lines, the
// question list and its filters, the missed list and "testing.log".

#include "core/app_state.h"
#include "results/results_logic.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

// Quiz B of a small bank: positions 1..3 are indices 2, 6 and 10.
std::unique_ptr<AppState> quiz_b(int state2, int state6, int state10)
{
    auto s = std::make_unique<AppState>();
    for (int i = 1; i <= 12; ++i) {
        s->question(i).question_id = static_cast<int16>(i);
        s->question(i).text = QStringLiteral("Question %1").arg(i);
    }
    s->question(2).text = "<b>Which</b> tool?";
    s->question(2).answer_state = static_cast<int16>(state2);
    s->question(6).answer_state = static_cast<int16>(state6);
    s->question(10).answer_state = static_cast<int16>(state10);
    s->quiz_kind = 2;
    s->quiz_start = 2;
    s->quiz_step = 4;
    s->quiz_length = 3;
    for (int k = 1; k <= 3; ++k)
        s->quiz_order[k] = static_cast<int16>(k);
    return s;
}

QStringList crlf_lines(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

class TestResultsLogic : public QObject {
    Q_OBJECT
private slots:
    void figures_and_verdict_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("bar");  // of a bar 1000 wide
        QTest::addColumn<bool>("perfect");
        QTest::newRow("29 of 50") << 29 << 50 << " 57%" << 570 << false;
        QTest::newRow("57 of 100 divides first") << 57 << 100 << " 56%" << 560 << false;
        QTest::newRow("perfect") << 10 << 10 << " 100%" << 1000 << true;
        QTest::newRow("none right") << 0 << 51 << " 0%" << 0 << false;
        QTest::newRow("no questions") << 0 << 0 << " 0%" << 0 << false;
    }
    void figures_and_verdict()
    {
        QFETCH(int, right);
        QFETCH(int, total);
        QFETCH(QString, percent);
        QFETCH(int, bar);
        QFETCH(bool, perfect);
        AppState s;
        s.right_count = static_cast<int16>(right);
        s.quiz_length = static_cast<int16>(total);
        const ResultFigures f = grade_figures(s);
        QCOMPARE(f.right_text, " " + QString::number(right));
        QCOMPARE(f.total_text, " " + QString::number(total));
        QCOMPARE(f.percent_text, percent);
        QCOMPARE(score_bar_width(1000, f.percent), bar);
        QCOMPARE(f.verdict, QString(perfect ? "Congratulations, you scored perfect!" : "Take this test until you get 100%"));
    }

    void category_result_text_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("text");
        QTest::newRow("5%") << 1 << 20 << "  5% (1/20)";
        QTest::newRow("7%") << 7 << 100 << "  7% (7/100)";
        QTest::newRow("50%") << 5 << 10 << " 50% (5/10)";
        QTest::newRow("100%") << 10 << 10 << "100% (10/10)";
        QTest::newRow("not asked") << 0 << 0 << "  0% (0/0)";
    }
    void category_result_text()
    {
        QFETCH(int, right);
        QFETCH(int, asked);
        QFETCH(QString, text);
        QCOMPARE(quoba::category_result_text(right, asked), text);
    }

    // Named categories among the first 40 only; names stay as they are.
    void category_lines_cover_named_categories_up_to_40()
    {
        CategoryInfo c;
        c.has_categories = -1;
        c.count = 45;
        for (int k = 1; k <= 45; ++k)
            c.names[k] = QStringLiteral("Cat %1").arg(k);
        c.names[2] = "Type & <Text>";
        c.names[3] = QString(50, 'x');
        c.names[4].clear();
        c.asked[1] = 10;
        c.right[1] = 5;
        const auto results = category_results(c);
        QCOMPARE(results.size(), size_t(39));
        QCOMPARE(category_line(results[0]), " 50% (5/10) Cat 1");
        QCOMPARE(category_line(results[1]), "  0% (0/0) Type & <Text>");
        QCOMPARE(results[2].name, QString(50, 'x'));
        QCOMPARE(results.back().name, "Cat 40");

        c.has_categories = 0;
        QVERIFY(category_results(c).empty());
    }

    void question_list_filters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("missed") << int(ListFilter::Missed) << QStringList{" 2.) [6]  Question 6"};
        QTest::newRow("correct") << int(ListFilter::Correct) << QStringList{" 1.) [2]  <b>Which</b> tool?"};
        QTest::newRow("all") << int(ListFilter::All)
                             << QStringList{" 1.) [2]  <b>Which</b> tool?", " 2.) [6]  Question 6", " 3.) [10]  Question 10"};
        // Flags belong to positions, graded or not.
        QTest::newRow("flagged") << int(ListFilter::Flagged)
                                 << QStringList{" 1.) [2]  <b>Which</b> tool?", " 3.) [10]  Question 10"};
    }
    void question_list_filters()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, lines);
        const auto s = quiz_b(1, 2, 3);
        s->review_flags[1] = 1;
        s->review_flags[3] = 1;
        s->review_flags[4] = 1;  // past the quiz
        const QuestionList list = question_list(*s, static_cast<ListFilter>(filter));
        QCOMPARE(list.lines, lines);
        QCOMPARE(list.missed_total, 1);
        QCOMPARE(int(list.positions.size()), lines.size());
    }

    // Time ran out: never graded positions show only under "all".
    void timed_out_quiz_lists_ungraded_only_under_all()
    {
        const auto s = quiz_b(1, 3, 3);
        QVERIFY(question_list(*s, ListFilter::Missed).lines.isEmpty());
        QCOMPARE(question_list(*s, ListFilter::Missed).missed_total, 0);
        QCOMPARE(question_list(*s, ListFilter::All).lines.size(), 3);
    }

    // Positions whose index falls outside the bank are skipped, not a crash.
    void positions_outside_the_bank_are_skipped()
    {
        auto s = quiz_b(2, 2, 2);
        s->quiz_order[2] = 0;      // index -2
        s->quiz_order[3] = 400;    // index 1598
        const QuestionList list = question_list(*s, ListFilter::All);
        QCOMPARE(list.lines, QStringList{" 1.) [2]  <b>Which</b> tool?"});
        build_missed_list(*s);
        QCOMPARE(s->test_info.missed_count, int16(1));
    }

    void missed_list_and_retake()
    {
        auto s = quiz_b(2, 1, 2);
        s->quiz_order[1] = 3;  // position 1 asks index 10
        s->quiz_order[3] = 1;  // position 3 asks index 2
        s->test_info.missed_list.fill(77);  // left from an earlier quiz
        prepare_retake(*s);
        QCOMPARE(s->test_info.missed_count, int16(2));
        QCOMPARE(s->test_info.missed_list[1], int16(10));
        QCOMPARE(s->test_info.missed_list[2], int16(2));
        QCOMPARE(s->test_info.missed_list[3], int16(0));
        QCOMPARE(s->test_info.missed_list[0], int16(0));
        QCOMPARE(s->retake_quiz, int16(2));
    }

    void testing_log_lists_categories_states_and_questions()
    {
        auto s = quiz_b(1, 2, 3);
        s->category_info.count = 2;
        s->category_info.names[1] = "Color";
        s->category_info.names[2] = "Type & <Text>";
        s->category_info.asked[1] = 3;
        build_missed_list(*s);

        QTemporaryDir dir;
        QVERIFY(write_testing_log(dir.path(), "stale\r\n", false));
        QVERIFY(write_testing_log(dir.path(), testing_log_head(*s), false));
        QVERIFY(write_testing_log(dir.path(), testing_log_tail(*s), true));
        QFile f(dir.filePath("testing.log"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
        const QStringList lines = crlf_lines(bytes);

        QStringList expected{"Category Information", "Color:  3", "Type & <Text>:  0", "Question History"};
        for (int i = 0; i <= 1000; ++i)
            expected << QString::number(i == 2 ? 1 : i == 6 ? 2 : i == 10 ? 3 : 0);
        expected << "NUMBER WRONG: 1" << "Wrong Questions: ";
        for (int i = 0; i <= 1000; ++i)
            expected << (i == 1 ? "6" : "0");
        expected << "Correct Questions" << "2";
        QCOMPARE(lines, expected);
    }
};

QTEST_APPLESS_MAIN(TestResultsLogic)
#include "tst_results_logic.moc"
