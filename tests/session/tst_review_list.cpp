// The review list without a window: answered and flagged positions, the
// filters, the rows' texts and the summary before grading.

#include "session/review_list.h"

#include "core/app_state.h"

#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

// Ten positions over indices 11, 13, …, 29 (a step, so a position is not its
// index): 1 and 2 chosen, 5 typed, 6 graded right with nothing chosen (a
// simulator), 4 graded wrong with nothing chosen; 2 and 7 flagged.
std::unique_ptr<AppState> fixture()
{
    auto state = std::make_unique<AppState>();
    state->quiz_start = 11;
    state->quiz_step = 2;
    state->quiz_length = 10;
    for (int k = 1; k <= 10; ++k) {
        state->quiz_order[k] = static_cast<int16>(k);
        // Position k maps to question index 11 + (k − 1) × 2, so position 1 is index 11, position
        // 5 is index 19 and position 10 is index 29.
        QuestionInfo& q = state->question(11 + (k - 1) * 2);
        q.question_id = static_cast<int16>(100 + k);
        // Every question starts at answer_state 3; only indices 17 and 21 get another value below.
        q.answer_state = 3;
    }
    // Index 11 is position 1 and index 13 is position 2, so both count as answered through a
    // chosen option.
    state->question(11).chosen[1] = 1;
    state->question(13).chosen[3] = 1;
    // Index 17 is position 4: graded, yet with nothing chosen it still counts as not answered.
    state->question(17).answer_state = 2;
    state->question(19).typed_answer = "blue";
    state->question(21).answer_state = 1;
    state->question(23).typed_answer = "   ";  // blanks only: nothing typed
    // Flags are set by position, not by question index.
    set_flagged(*state, 2, true);
    set_flagged(*state, 7, true);
    // Makes position 8 the current row, which adds ", current" to its speech text.
    state->quiz_position = 8;
    return state;
}

// Keeps the rows' order, so a comparison checks both which rows pass and their sequence.
QList<int> positions(const std::vector<ReviewRow>& rows)
{
    QList<int> out;
    for (const ReviewRow& r : rows)
        out << r.position;
    return out;
}

}  // namespace

class TestReviewList : public QObject {
    Q_OBJECT
private slots:
    void filters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("all") << int(ReviewFilter::All) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // Positions 1, 2, 5 and 6 drop out as answered; 4 (graded wrong, nothing chosen) and 7
        // (blanks only) stay.
        QTest::newRow("unanswered") << int(ReviewFilter::Unanswered) << QList<int>{3, 4, 7, 8, 9, 10};
        QTest::newRow("flagged") << int(ReviewFilter::Flagged) << QList<int>{2, 7};
    }
    void filters()
    {
        QFETCH(int, filter);
        QFETCH(QList<int>, expected);
        const auto state = fixture();
        // The filter travels through the data table as an int and is cast back here.
        QCOMPARE(positions(review_rows(*state, static_cast<ReviewFilter>(filter))), expected);
    }

    void row_texts_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("qid");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("speech");
        QTest::newRow("answered") << 1 << 101 << "Answered" << "Question 1, answered";
        QTest::newRow("answered, flagged") << 2 << 102 << "Answered" << "Question 2, answered, flagged";
        QTest::newRow("graded wrong, nothing chosen") << 4 << 104 << "Not answered" << "Question 4, not answered";
        QTest::newRow("typed") << 5 << 105 << "Answered" << "Question 5, answered";
        QTest::newRow("simulator right") << 6 << 106 << "Answered" << "Question 6, answered";
        QTest::newRow("blanks typed, flagged") << 7 << 107 << "Not answered" << "Question 7, not answered, flagged";
        QTest::newRow("current") << 8 << 108 << "Not answered" << "Question 8, not answered, current";
    }
    void row_texts()
    {
        QFETCH(int, position);
        QFETCH(int, qid);
        QFETCH(QString, status);
        QFETCH(QString, speech);
        const auto state = fixture();
        // Under ReviewFilter::All the rows come in position order, so row position − 1 sits at
        // that index.
        const ReviewRow row = review_rows(*state, ReviewFilter::All).at(static_cast<size_t>(position - 1));
        QCOMPARE(row.position, position);
        QCOMPARE(row.question_id, qid);
        QCOMPARE(review_status_text(row), status);
        QCOMPARE(review_row_speech(row), speech);
    }

    void summary_data()
    {
        QTest::addColumn<int>("unflag");  // a position whose flag goes, 0 for none
        QTest::addColumn<QString>("text");
        // Six matches the unanswered filter's row count and two matches the flagged rows.
        QTest::newRow("fixture") << 0 << "6 questions not answered, 2 flagged. Once graded, answers cannot be changed.";
        QTest::newRow("one flag") << 7 << "6 questions not answered, 1 flagged. Once graded, answers cannot be changed.";
    }
    void summary()
    {
        QFETCH(int, unflag);
        QFETCH(QString, text);
        const auto state = fixture();
        if (unflag)
            set_flagged(*state, unflag, false);
        QCOMPARE(review_summary_text(review_counts(*state)), text);
        // The first brace member is the unanswered count; a count of one gives the singular
        // "question".
        QCOMPARE(review_summary_text({1, 0}), "1 question not answered, 0 flagged. Once graded, answers cannot be changed.");
    }

    void flags_past_the_quiz_are_ignored()
    {
        auto state = fixture();
        // Position 0 and position 1001 lie outside the quiz, so flagging them adds no row.
        set_flagged(*state, 0, true);
        set_flagged(*state, 1001, true);
        set_flagged(*state, 11, true);  // past quiz_length: never listed
        QCOMPARE(positions(review_rows(*state, ReviewFilter::Flagged)), (QList<int>{2, 7}));
        QCOMPARE(review_counts(*state).flagged, 2);
        // With no length, no row is listed even though every question's data remains.
        state->quiz_length = 0;
        QVERIFY(review_rows(*state, ReviewFilter::All).empty());
    }
};

// Runs the tests without creating a QApplication, which suits a test with no window.
QTEST_APPLESS_MAIN(TestReviewList)
#include "tst_review_list.moc"
