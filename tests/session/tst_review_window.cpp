// Flags, the review list and the summary before grading in the question
// window, on fakes: a ten-question quiz scripted through its page and dialogs.

#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "fakes/fakes.h"
#include "session/question_window.h"
#include "session/review_list.h"
#include "session/review_window.h"
#include "shell/shell_app.h"
#include "shell/startup_logic.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

// Ten single-answer questions, "yes" right and "no" wrong.
QByteArray ten_questions()
{
    QJsonArray q;
    for (int i = 1; i <= 10; ++i)
        q.append(QJsonObject{{"text", QString("Question %1").arg(i)}, {"kind", "single_answer"}, {"explanation", "."},
                             {"answers", QJsonArray{QJsonObject{{"text", "yes"}, {"correct", true}},
                                                    QJsonObject{{"text", "no"}, {"correct", false}}}}});
    // The bank id and the student name set in Quiz together give the results file name that
    // results_file reads.
    const QJsonObject doc{{"bank_id", "70070"}, {"title", "Fixture Test #1"}, {"display_title", "Fixture Test #1"},
                          {"release", "9.9"}, {"description", "A fixture"},
                          {"author_address", "author@example.com"}, {"feedback_address", "author@example.com"},
                          {"categories", QJsonArray{"General"}}, {"questions", q}};
    // Returns the indented JSON bytes that Quiz's constructor passes to load_bank_document.
    return QJsonDocument(doc).toJson();
}

// The old target is removed first because QFile::copy does not overwrite an existing file; the
// result is returned but the constructor ignores it.
bool copy_file(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Test fixture that builds a temporary folder tree, loads the ten-question bank, maps position k
// to question k with every question ungraded, creates the Shell over fakes and shows question 1.
// The members dir, fakes and state are declared before shell, so they are built before it and
// outlive it.
struct Quiz {
    explicit Quiz(bool review_before_grading)
    {
        const QString root = dir.path();
        // The app and data folders set below point into program and data, and the fake services
        // use current for the results file.
        for (const char* sub : {"program", "data", "current"})
            QDir(root).mkpath(sub);
        current = root + "/current";
        const QString source = QStringLiteral(QUOBA_SOURCE_DIR);
        copy_file(source + "/shipped/q_bottom.ini", root + "/program/q_bottom.ini");
        copy_file(source + "/shipped/adobe/blank.htm", root + "/data/blank.htm");
        // The lambda makes a failed QVERIFY return only from the lambda, so the rest of the
        // constructor still runs and the test reports the failure.
        [&] { QVERIFY(load_bank_document(*state, ten_questions())); }();
        complete_bank_records(*state);
        state->app_info.app_folder = root + "/program/";
        state->app_info.data_folder = root + "/data/";
        // Every slot up to kMaxQuestions gets "0" before the ten quiz slots are set to "1" below,
        // so slots past the quiz hold a known value.
        for (int i = 1; i <= kMaxQuestions; ++i)
            state->missed_flags[i] = "0";
        state->quiz_start = 1;
        state->quiz_step = 1;
        state->quiz_length = 10;
        for (int k = 1; k <= 10; ++k) {
            state->quiz_order[k] = static_cast<int16>(k);
            state->missed_flags[k] = "1";
            // 3 is the value graded() treats as not yet graded, so all ten questions start
            // ungraded.
            state->question(k).answer_state = 3;
        }
        state->use_radio_buttons = -1;
        state->back_button_enabled = 1;
        state->live_scoring = 1;
        state->student_name = "STUDENT";
        // Quiz(true) turns on the review dialog before grading, and Quiz(false) is the reference
        // run without it.
        state->review_before_grading = review_before_grading ? 1 : 0;
        fakes.services.current_folder = current;
        fakes.services.program_folder = root + "/program/";
        shell = std::make_unique<Shell>(*state, fakes.services);
        // Stands in for the results screen: it counts openings and stores whether the run was to
        // be recorded.
        shell->open_results = [this](bool record) {
            ++results_opened;
            results_recorded = record;
        };
        install_session_windows(*shell);
        shell->show_question_window();
        window()->show();
        // The review dialog is not run modally; each opening is counted and handed to on_review,
        // which a test sets before it triggers the review.
        window()->run_review_modal = [this](ReviewWindow& dialog) {
            ++reviews;
            if (on_review)
                on_review(dialog);
        };
        shell->show_first_question();
    }
    // The shell is reset before the other members go, and deferred deletes are flushed so windows
    // removed with deleteLater are gone before state and the temp folder are destroyed.
    ~Quiz()
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Yields null once the shell has dropped the question window, because qobject_cast on null
    // returns null.
    QuestionWindow* window() const { return qobject_cast<QuestionWindow*>(shell->windows.question.data()); }
    // The static_cast assumes the fakes give the window a FakeBrowserView.
    FakeBrowserView* view() const { return static_cast<FakeBrowserView*>(window()->view()); }
    QCheckBox* flag() const { return window()->findChild<QCheckBox*>("chkFlag"); }
    // What the page holds when it is read: option `radio` (0 "yes", 1 "no", -1 none).
    void page_holds(int radio)
    {
        // Starts from empty fields so that no choice from an earlier position carries over into
        // the next read.
        view()->fields = FormFields{};
        view()->fields.read = true;
        view()->fields.radio_checked = radio;
    }
    // 1, 2 and 5 answered through the page (1 and 5 right, 2 wrong), 2 flagged
    // with the check box and 7 with Alt+G while the page has the focus; the
    // window is left on position 8.
    void answer_and_flag()
    {
        // The ternary picks 0 for positions 1 and 5, 1 for position 2 and -1 for all others; each
        // of the seven next_click calls moves one position forward, ending on 8.
        for (int p = 1; p <= 7; ++p) {
            page_holds(p == 1 || p == 5 ? 0 : p == 2 ? 1 : -1);
            if (p == 2)
                flag()->click();
            if (p == 7) {
                // The focus check makes sure Alt+G is exercised from the page, not from a button
                // that happens to hold the focus.
                QCOMPARE(window()->focusWidget(), static_cast<QWidget*>(view()));
                QTest::keyClick(view(), Qt::Key_G, Qt::AltModifier);
                QCOMPARE(window()->findChild<QLabel*>("whatdoin")->text().endsWith("Flagged for review"), true);
                QVERIFY(!window()->findChild<QLabel*>("lblflag")->isHidden());
            }
            window()->next_click();
        }
        // Position 8 is left with nothing chosen, so a later read of the page finds no answer.
        page_holds(-1);
        QCOMPARE(state->quiz_position, 8);
    }
    QByteArray results_file() const
    {
        QFile f(current + "/70070.STUDENT.results");
        // An empty array means the file is missing or unreadable, which the reference run rejects
        // with its isEmpty check.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int graded() const
    {
        int n = 0;
        // Only positions 1 to 10 are counted; any answer_state other than 3 counts as graded.
        for (int k = 1; k <= 10; ++k)
            n += state->question(k).answer_state != 3 ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    QString current;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    std::function<void(ReviewWindow&)> on_review;
    int reviews = 0;
    int results_opened = 0;
    bool results_recorded = false;
};

// Each row becomes the texts of columns 0, 2 and 3 joined by '|', for example
// "2|Answered|Flagged"; column 1 is not read.
QStringList table_rows(const ReviewWindow& dialog)
{
    QStringList rows;
    const QTableWidget* t = dialog.table();
    for (int r = 0; r < t->rowCount(); ++r)
        rows << QStringList{t->item(r, 0)->text(), t->item(r, 2)->text(), t->item(r, 3)->text()}.join('|');
    return rows;
}

// Gives the positions of the rows the dialog lists under its current filter, in list order.
QList<int> listed_positions(const ReviewWindow& dialog)
{
    QList<int> out;
    for (const ReviewRow& r : dialog.rows())
        out << r.position;
    return out;
}

}  // namespace

class TestReviewWindow : public QObject {
    Q_OBJECT
private slots:
    void list_filters_and_jump()
    {
        Quiz q(false);
        q.answer_and_flag();
        const int graded_before = q.graded();
        const int pages_before = q.view()->pages_written;
        QStringList all;
        QList<int> unanswered, flagged;
        QString speech_7;
        // The filter goes back to All before row 6 is selected, because under Unanswered or
        // Flagged row 6 would not be position 7 and Return would jump elsewhere.
        q.on_review = [&](ReviewWindow& dialog) {
            QCOMPARE(dialog.windowTitle(), "Review Answers");
            all = table_rows(dialog);
            speech_7 = dialog.table()->item(6, 0)->data(Qt::AccessibleTextRole).toString();
            // Space on the first filter radio switches the list to unanswered positions, and the
            // row count must then match the model.
            QTest::keyClick(dialog.findChild<QRadioButton*>("optFilter_1"), Qt::Key_Space);
            unanswered = listed_positions(dialog);
            QCOMPARE(dialog.table()->rowCount(), unanswered.size());
            dialog.set_filter(ReviewFilter::Flagged);
            flagged = listed_positions(dialog);
            dialog.set_filter(ReviewFilter::All);
            dialog.table()->setCurrentCell(6, 0);
            QTest::keyClick(dialog.table(), Qt::Key_Return);
        };
        // Alt+R pressed on the page opens the review through run_review_modal, so on_review runs
        // within this call.
        QTest::keyClick(q.view(), Qt::Key_R, Qt::AltModifier);
        QCOMPARE(q.reviews, 1);
        // Position 2 reads "Answered" although its answer was wrong; position 8 carries
        // "(current)" because answer_and_flag left the window there.
        QCOMPARE(all, (QStringList{"1|Answered|", "2|Answered|Flagged", "3|Not answered|", "4|Not answered|",
                                   "5|Answered|", "6|Not answered|", "7|Not answered|Flagged",
                                   "8 (current)|Not answered|", "9|Not answered|", "10|Not answered|"}));
        QCOMPARE(speech_7, "Question 7, not answered, flagged");
        // Position 8 is listed as unanswered even though it is the current position.
        QCOMPARE(unanswered, (QList<int>{3, 4, 6, 7, 8, 9, 10}));
        QCOMPARE(flagged, (QList<int>{2, 7}));

        // The jump shows position 7 with its flag and grades nothing.
        QCOMPARE(q.state->quiz_position, 7);
        QVERIFY(q.window()->windowTitle().endsWith("Question  7 of 10"));
        // The jump writes exactly one page, the one for position 7.
        QCOMPARE(q.view()->pages_written, pages_before + 1);
        QVERIFY(q.view()->page.contains("Question 7"));
        QCOMPARE(q.graded(), graded_before);
        // Position 8 was left by the jump, not by Next, so it stays at 3.
        QCOMPARE(q.state->question(8).answer_state, 3);
        QVERIFY(q.flag()->isChecked());
        QCOMPARE(q.results_opened, 0);
    }

    void jump_keeps_the_page_choices_without_grading()
    {
        Quiz q(false);
        q.answer_and_flag();
        // Chooses the first answer on position 8 without pressing Next.
        q.page_holds(0);  // position 8 chosen, not graded
        // Row index 1 is position 2, so choosing it moves the window there.
        q.on_review = [](ReviewWindow& dialog) { dialog.choose_row(1); };
        q.window()->review_click();
        QCOMPARE(q.state->quiz_position, 2);
        // The page's choice for position 8 is stored in chosen while its answer_state stays 3.
        QCOMPARE(q.state->question(8).chosen[1], 1);
        QCOMPARE(q.state->question(8).answer_state, 3);
        // Position 2 is shown with its stored choice.
        QVERIFY(q.view()->page.contains("checked"));
        bool escaped = false;
        // The second review selects row 5 and presses Escape; the dialog must close without
        // jumping, so the position stays 2.
        q.on_review = [&](ReviewWindow& dialog) {
            dialog.show();
            dialog.table()->setCurrentCell(5, 0);
            QTest::keyClick(dialog.table(), Qt::Key_Escape);
            escaped = !dialog.isVisible();
        };
        q.window()->review_click();
        QVERIFY(escaped);
        QCOMPARE(q.state->quiz_position, 2);
    }

    void summary_before_grading_data()
    {
        // Each row names the way the quiz is ended: by End and Grade, or by Next on the last
        // position.
        QTest::addColumn<bool>("by_next");  // else End and Grade
        QTest::newRow("End and Grade") << false;
        QTest::newRow("Next on the last position") << true;
    }
    void summary_before_grading()
    {
        QFETCH(bool, by_next);
        // Today's End and Grade, without the option: the file to match.
        QByteArray expected;
        {
            // A reference run with the option off gives the exact results file that the run with
            // the summary must reproduce.
            Quiz today(false);
            today.answer_and_flag();
            if (by_next) {
                // From position 8, the first two Nexts move to 9 and 10, and the third, on the
                // last position, ends the quiz.
                for (int p = 8; p <= 10; ++p)
                    today.window()->next_click();
            } else {
                today.window()->findChild<QAction*>("menu_end")->trigger();
            }
            QCOMPARE(today.reviews, 0);
            QCOMPARE(today.results_opened, 1);
            expected = today.results_file();
            QVERIFY(!expected.isEmpty());
        }

        Quiz q(true);
        q.answer_and_flag();
        // Two Nexts reach position 10, so the third Next, inside end(), is the one that ends the
        // quiz.
        if (by_next) {
            q.window()->next_click();
            q.window()->next_click();
            QCOMPARE(q.state->quiz_position, 10);
        }
        auto end = [&] {
            if (by_next)
                q.window()->next_click();
            else
                q.window()->findChild<QAction*>("menu_end")->trigger();
        };
        QString summary;
        // In the first attempt the Return button sends the student back to the quiz.
        q.on_review = [&](ReviewWindow& dialog) {
            summary = dialog.findChild<QLabel*>("lblSummary")->text();
            dialog.findChild<QPushButton*>("cmdReturn")->click();
        };
        const int position = q.state->quiz_position;
        end();
        QCOMPARE(q.reviews, 1);
        // Seven unanswered and two flagged are the counts that answer_and_flag leaves.
        QCOMPARE(summary, "7 questions not answered, 2 flagged. Once graded, answers cannot be changed.");
        QCOMPARE(q.results_opened, 0);
        QVERIFY(q.window());
        // Return keeps the position and leaves its question ungraded.
        QCOMPARE(q.state->quiz_position, position);
        QCOMPARE(q.state->question(position).answer_state, 3);

        // In the second attempt the Grade button goes on to grading.
        q.on_review = [](ReviewWindow& dialog) { dialog.findChild<QPushButton*>("cmdGrade")->click(); };
        end();
        QCOMPARE(q.reviews, 2);
        QCOMPARE(q.results_opened, 1);
        QVERIFY(q.results_recorded);
        // The file must match the reference byte for byte and contain 1000 CRLF line breaks.
        QCOMPARE(q.results_file(), expected);
        QCOMPARE(q.results_file().count("\r\n"), 1000);
    }

    void a_timed_quiz_that_runs_out_closes_the_list()
    {
        Quiz q(true);
        q.state->timed_quiz = 1;
        q.state->time_limit_minutes = 1;
        // The quiz starts at the fake clock's current time, so moving that clock alone decides
        // expiry.
        q.state->quiz_start_time = q.fakes.clock.time;
        bool closed = false;
        q.on_review = [&](ReviewWindow& dialog) {
            dialog.show();
            // timer1_timer is called directly to stand in for a tick while the dialog is open.
            q.window()->timer1_timer();  // still in time: the list stays
            QVERIFY(dialog.isVisible());
            // 61 seconds is past the one-minute limit.
            q.fakes.clock.time = q.fakes.clock.time.addSecs(61);
            q.window()->timer1_timer();
            // The list counts as closed only if it is hidden and its result is Rejected.
            closed = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
        };
        q.window()->end_and_grade_click();
        QVERIFY(closed);
        QCOMPARE(q.fakes.dialogs.messages.size(), 1);
        QCOMPARE(q.fakes.dialogs.messages[0].text, "Time has expired");
        // Expiry opens the results once but unrecorded, and no results file is written.
        QCOMPARE(q.results_opened, 1);
        QVERIFY(!q.results_recorded);
        QVERIFY(q.results_file().isEmpty());
    }
};

QTEST_MAIN(TestReviewWindow)
#include "tst_review_window.moc"
