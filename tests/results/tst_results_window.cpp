// The results window on fakes, after a quiz of the InDesign bank: the
// grading it shows, the history it records, the charts, the retake, the
// answer of a double-clicked question and the way back to the menu.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "fakes/pdf_tools.h"
#include "platform/as_user.h"
#include "results/pie_chart.h"
#include "results/results_window.h"
#include "session/question_window.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

const QString kReport = "history.70070.STUDENT.htm";

void flush_unloads()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A run of the program on fakes, Quiz A started from the setup window.
struct Run {
    Run()
    {
        fakes.services.command_line = "70070";
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_quiz_setup(*shell);
        install_results_window(*shell);
        install_session_windows(*shell);
        shell->show_question_window = [this] { ++question_windows; };
        shell->show_first_question = [] {};
        shell->start();
        start_quiz_a();
    }
    ~Run()
    {
        shell.reset();
        flush_unloads();
    }
    void start_quiz_a()
    {
        shell->windows.start->start_quiz_click_sub();
        qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data())->command1_click();
    }
    // Grades quiz position `position` as the question window would.
    void grade(int position, bool right)
    {
        const int index = position_index(*state, position);
        QuestionInfo& q = state->question(index);
        q.answer_state = right ? 1 : 2;
        const auto c = static_cast<size_t>(effective_category(q));
        ++state->category_info.asked[c];
        if (right) {
            ++state->category_info.right[c];
            ++state->right_count;
        }
    }
    void grade_first(int right, int wrong)
    {
        for (int p = 1; p <= right + wrong; ++p)
            grade(p, p <= right);
    }
    ResultsWindow* results() const { return qobject_cast<ResultsWindow*>(shell->windows.results.data()); }
    template <typename T>
    T* control(const QString& name) const { return results()->findChild<T*>(name); }
    QString text(const char* name) const { return control<QLabel>(name)->text(); }
    QStringList list(const char* name) const
    {
        QStringList lines;
        auto* w = control<QListWidget>(name);
        for (int i = 0; i < w->count(); ++i)
            lines << w->item(i)->text();
        return lines;
    }
    QStringList report() const
    {
        QFile f(folder.filePath(kReport));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
        lines.removeAll(QString());
        return lines;
    }
    PieChart* chart(int k) const { return control<PieChart>(QString("ShockwaveFlash1_%1").arg(k)); }

    QTemporaryDir folder;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    int question_windows = 0;
};

}  // namespace

class TestResultsWindow : public QObject {
    Q_OBJECT
private slots:
    void grading_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<bool>("retake");
        QTest::addColumn<int>("missed_lines");
        QTest::newRow("3 graded of 51") << 51 << 1 << 2 << " 1%" << true << 2;
        QTest::newRow("29 of 50") << 50 << 29 << 21 << " 57%" << true << 21;
        QTest::newRow("perfect") << 5 << 5 << 0 << " 100%" << false << 0;
        QTest::newRow("timed out, none wrong") << 51 << 2 << 0 << " 3%" << false << 0;
    }
    void grading()
    {
        QFETCH(int, length);
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QString, percent);
        QFETCH(bool, retake);
        QFETCH(int, missed_lines);
        Run run;
        run.state->quiz_length = static_cast<int16>(length);
        run.grade_first(right, wrong);
        auto* question = new Form;
        run.shell->windows.question = question;
        run.shell->open_results(false);

        ResultsWindow* w = run.results();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), "Practice Test Results for: Discontinued - Adobe InDesign 1.5 Test #1");
        QVERIFY(!run.shell->windows.question);  // the question window is unloaded
        QCOMPARE(run.state->timed_quiz, int16(99));
        QCOMPARE(run.text("rig"), " " + QString::number(right));
        QCOMPARE(run.text("tot"), " " + QString::number(length));
        QCOMPARE(run.text("per"), percent);
        const int pc = percent.trimmed().chopped(1).toInt();
        QCOMPARE(run.control<QFrame>("right_score")->width(), run.control<QFrame>("total_score")->width() * pc / 100);
        QCOMPARE(run.text("Label4"), QString(pc == 100 ? "Congratulations, you scored perfect!"
                                                       : "Take this test until you get 100%"));
        QCOMPARE(run.control<QPushButton>("cmd_retake")->isVisible(), retake);
        QCOMPARE(run.list("List1").size(), missed_lines);
        QCOMPARE(run.state->test_info.missed_count, int16(wrong));
        run.control<QRadioButton>("whichq_1")->click();  // all
        QCOMPARE(run.list("List1").size(), length);
        QVERIFY(run.list("List1").first().startsWith(" 1.) [1]  "));
        run.control<QRadioButton>("whichq_2")->click();  // correct
        QCOMPARE(run.list("List1").size(), right);
        run.state->review_flags[length] = 1;
        run.control<QRadioButton>("whichq_3")->click();  // flagged
        QCOMPARE(run.list("List1").size(), 1);
        QVERIFY(run.list("List1").first().startsWith(" " + QString::number(length) + ".) ["));
        QVERIFY(!QFile::exists(run.folder.filePath(kReport)));  // not recorded
        QVERIFY(QFile::exists(run.folder.filePath("testing.log")));
    }

    void category_lines_name_every_category()
    {
        Run run;
        run.grade_first(1, 2);
        run.shell->open_results(true);
        const QStringList lines = run.list("list_cat");
        QCOMPARE(lines.size(), 6);
        QCOMPARE(run.results()->category_result_names(),
                 QStringList({"General", "Image Compression", "Using the Work Area", "Color Configurations",
                              "Exporting to HTML", "Exporting to PDF"}));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(lines[i], run.results()->category_result_texts()[i] + " " + run.results()->category_result_names()[i]);
        QCOMPARE(run.control<QListWidget>("list_cat")->font().family(), "Liberation Mono");
        QVERIFY(run.report().last().contains("Module Results:"));
    }

    void history_gets_each_quiz_newest_first()
    {
        Run run;
        run.grade_first(1, 2);
        run.shell->open_results(true);
        QCOMPARE(run.report().size(), 2);
        QVERIFY(run.report()[1].startsWith("<p><b> Quiz A - Results:</b><br> 1%&nbsp;&nbsp;(1/51)"));

        run.start_quiz_a();
        run.grade_first(51, 0);
        run.shell->open_results(true);
        QCOMPARE(run.report().size(), 3);
        QVERIFY(run.report()[1].startsWith("<p><b> Quiz A - Results:</b><br> 100%&nbsp;&nbsp;(51/51)"));
        QVERIFY(run.report()[2].startsWith("<p><b> Quiz A - Results:</b><br> 1%"));

        // The timer's end grades but records nothing.
        run.start_quiz_a();
        run.shell->open_results(false);
        QCOMPARE(run.report().size(), 3);
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
    }

    void a_quiz_of_no_questions_shows_zero_and_is_not_recorded()
    {
        Run run;
        run.state->quiz_length = 0;
        run.shell->open_results(true);
        QCOMPARE(run.text("tot"), " 0");
        QCOMPARE(run.text("per"), " 0%");
        QCOMPARE(run.control<QFrame>("right_score")->width(), 0);
        QVERIFY(!QFile::exists(run.folder.filePath(kReport)));
        run.results()->option1_click(0);
        QVERIFY(run.chart(0)->isVisible());  // an empty circle
        QVERIFY(run.chart(0)->slices().empty());
    }

    void a_report_that_cannot_be_read_is_told_and_kept()
    {
        Run run;
        QVERIFY(QDir(run.folder.path()).mkdir(kReport));
        run.grade_first(1, 2);
        run.shell->open_results(true);
        QCOMPARE(run.fakes.dialogs.messages.size(), 1);
        QCOMPARE(run.fakes.dialogs.messages[0].caption, "History Not Saved");
        QVERIFY(run.fakes.dialogs.messages[0].text.contains(kReport));
        QVERIFY(QFileInfo(run.folder.filePath(kReport)).isDir());
        QVERIFY(run.results()->isVisible());
    }

    void leaving_to_the_menu_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Quit to Menu") << "click";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Alt+Q") << "alt";
        QTest::newRow("closing the window") << "close";
    }
    void leaving_to_the_menu()
    {
        QFETCH(QString, how);
        Run run;
        run.grade_first(1, 2);
        run.shell->open_results(true);
        QPointer<ResultsWindow> w = run.results();
        w->option1_click(0);
        run.control<QTabWidget>("SSTab1")->setCurrentIndex(0);
        QVERIFY(!run.shell->windows.start->isVisible());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        run.control<QListWidget>("List1")->setFocus();
        if (how == "click") {
            run.control<QPushButton>("Command1")->click();
        } else if (how == "enter") {
            // Outside the question list Enter presses the default button.
            auto* filter = run.control<QRadioButton>("whichq_1");
            filter->setFocus();
            QTest::keyClick(filter, Qt::Key_Return);
        }
        else if (how == "alt")
            QTest::keyClick(run.control<QListWidget>("List1"), Qt::Key_Q, Qt::AltModifier);
        else
            w->close();
        QVERIFY(run.shell->windows.start->isVisible());
        QVERIFY(!run.shell->windows.results);
        QVERIFY(run.fakes.end_requests.isEmpty());
        flush_unloads();
        QVERIFY(!w);
    }

    void retake_starts_a_quiz_of_the_missed_questions()
    {
        Run run;
        run.grade(1, false);   // index 1
        run.grade(2, true);    // index 5
        run.grade(3, false);   // index 9
        run.shell->open_results(true);
        const int windows_before = run.question_windows;
        run.control<QPushButton>("cmd_retake")->click();
        QCOMPARE(run.question_windows, windows_before + 1);
        QCOMPARE(run.state->quiz_length, int16(2));
        QCOMPARE(run.state->quiz_start, int16(1));
        QCOMPARE(run.state->quiz_step, int16(1));
        QCOMPARE(run.state->quiz_order[1], int16(1));
        QCOMPARE(run.state->quiz_order[2], int16(9));
        QCOMPARE(run.state->retake_quiz, int16(0));
        QVERIFY(!run.shell->windows.results);
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
    }

    void double_click_shows_the_answer()
    {
        Run run;
        run.grade_first(0, 3);
        run.shell->open_results(true);
        int shown = 0;
        int shown_index = 0;
        run.results()->run_answer_modal = [&](QWidget&) {
            ++shown;
            shown_index = run.state->current_question;
        };
        run.results()->show_question_details();
        QCOMPARE(run.fakes.dialogs.messages.size(), 1);
        QCOMPARE(run.fakes.dialogs.messages[0].text, "You must select a question");
        QCOMPARE(shown, 0);

        auto* list = run.control<QListWidget>("List1");
        list->setCurrentRow(1);
        emit list->itemDoubleClicked(list->item(1));
        QCOMPARE(shown, 1);
        QCOMPARE(shown_index, 5);  // position 2 of Quiz A
        QCOMPARE(run.state->shown_question.question_id, int16(5));
    }

    void keys_on_a_question_line_show_its_details_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void keys_on_a_question_line_show_its_details()
    {
        QFETCH(int, key);
        Run run;
        run.grade_first(0, 3);
        run.shell->open_results(true);
        QPointer<ResultsWindow> w = run.results();
        int shown_index = 0;
        w->run_answer_modal = [&](QWidget&) { shown_index = run.state->current_question; };
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* list = run.control<QListWidget>("List1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        QTest::keyClick(list, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(shown_index, 5);  // position 2 of Quiz A
        // The results stay; the menu does not come back.
        QVERIFY(w && w->isVisible());
        QVERIFY(!run.shell->windows.start->isVisible());
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
    }

    void score_values_and_charts_read_by_name()
    {
        Run run;
        run.grade_first(7, 3);
        run.shell->open_results(true);
        QCOMPARE(run.control<QLabel>("rig")->accessibleName(), "Total Right: 7");
        QCOMPARE(run.control<QLabel>("tot")->accessibleName(), "Total Questions: 51");
        QCOMPARE(run.control<QLabel>("per")->accessibleName(), "Your Score: 13%");
        run.results()->option1_click(0);
        QCOMPARE(run.chart(0)->accessibleName(), run.chart(0)->title().trimmed());
        QVERIFY(!run.chart(0)->accessibleName().isEmpty());
        QCOMPARE(run.chart(0)->accessibleDescription(), "Incorrect: 44; Correct: 7");
        run.results()->option1_click(2);
        const QString categories = run.chart(2)->accessibleDescription();
        for (const ChartSlice& slice : run.chart(2)->slices())
            QVERIFY2(categories.contains(slice.label.trimmed() + ": " + QString::number(slice.value)),
                     qPrintable(categories));
    }

    void view_history_opens_the_report()
    {
        Run run;
        run.shell->open_results(false);
        run.control<QPushButton>("Command2")->click();
        QCOMPARE(run.fakes.opener.opened.size(), 1);
        QCOMPARE(run.fakes.opener.opened[0].target, QDir(run.folder.path()).filePath(kReport));
        QCOMPARE(run.fakes.opener.opened[0].mode, ShowMode::Maximized);
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
    }

    void charts_on_the_second_tab()
    {
        Run run;
        run.grade_first(7, 3);
        run.shell->open_results(true);
        auto option = [&](int i) { return run.control<QRadioButton>(QString("Option1_%1").arg(i)); };
        QVERIFY(option(0)->isHidden());
        QVERIFY(!option(1)->isHidden());
        QVERIFY(!option(2)->isHidden());

        auto* tabs = run.control<QTabWidget>("SSTab1");
        tabs->setCurrentIndex(1);  // from the score tab: the overall chart
        QVERIFY(run.chart(0)->isVisible());
        QVERIFY(option(0)->isVisible());
        QVERIFY(run.chart(0)->property("movie").toString().endsWith("pie_10.swf"));
        const QString params = run.chart(0)->property("parameters").toString();
        QVERIFY(params.endsWith("<pie color=\"FF0000\"><value>44</value><text>Incorrect</text></pie>"
                                "<pie color=\"008000\"><value>7</value><text>Correct</text></pie></pieData>"));
        QFile f(run.folder.filePath("flashvariables.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), (params + "\r\n").toUtf8());

        option(2)->click();
        QVERIFY(run.chart(2)->isVisible());
        QVERIFY(!run.chart(0)->isVisible());
        QCOMPARE(run.chart(2)->slices().size(), size_t(7));
        // "Color Configurations" has 20 characters.
        QVERIFY(run.chart(2)->property("movie").toString().endsWith("pieAn3d.swf"));

        tabs->setCurrentIndex(0);
        QVERIFY(!run.chart(2)->isHidden());  // going back draws nothing
        tabs->setCurrentIndex(1);
        QVERIFY(run.chart(0)->isVisible());
        QVERIFY(!run.chart(2)->isVisible());
    }

    void save_as_pdf_holds_the_whole_report()
    {
        Run run;
        run.state->student_name = "ANNA O'BRIEN";
        run.grade_first(1, 2);
        run.shell->open_results(false);
        const QString path = run.folder.filePath("mine/report.pdf");
        QVERIFY(QDir().mkpath(run.folder.filePath("mine")));
        run.fakes.dialogs.save_answers << path;
        run.control<QPushButton>("cmd_save_pdf")->click();
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
        // The dialog starts in the working folder with a name that is only a name.
        QCOMPARE(run.fakes.dialogs.save_suggestions, QStringList(run.folder.filePath("Results ANNA O_BRIEN.pdf")));
        QVERIFY(QFile::exists(path));

        const QString text = flat(pdf_text(path));
        for (const QString& expected : QStringList{"ANNA O'BRIEN", "Total Right: 1", "Total Questions: 51",
                                                   "Your Score: 1%", "Take this test until you get 100%",
                                                   "Final Results", "Categories", "Category Results",
                                                   "Incorrect (50)", "Correct (1)"})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
        for (const QString& name : run.results()->category_result_names())
            QVERIFY2(text.contains(name), qPrintable(name + " not in: " + text));
        for (const QString& figures : run.results()->category_result_texts())
            QVERIFY2(text.contains(figures.trimmed()), qPrintable(figures));
    }

    void a_pdf_not_written_is_told_and_leaves_nothing_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("dialog cancelled") << true;
        QTest::newRow("read-only folder") << false;
    }
    void a_pdf_not_written_is_told_and_leaves_nothing()
    {
        QFETCH(bool, cancelled);
        if (!cancelled && test::running_as_root())
            return test::rerun_as_nobody();
        Run run;
        run.shell->open_results(false);
        const QString locked = run.folder.filePath("locked");
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        if (!cancelled)
            run.fakes.dialogs.save_answers << locked + "/report.pdf";
        run.control<QPushButton>("cmd_save_pdf")->click();
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(run.fakes.dialogs.save_suggestions.size(), 1);
        QVERIFY(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        if (cancelled) {
            QVERIFY(run.fakes.dialogs.messages.isEmpty());
        } else {
            QCOMPARE(run.fakes.dialogs.messages.size(), 1);
            QCOMPARE(run.fakes.dialogs.messages[0].caption, "PDF Not Saved");
            QVERIFY(run.fakes.dialogs.messages[0].text.contains(locked + "/report.pdf"));
        }
    }
};

QTEST_MAIN(TestResultsWindow)
#include "tst_results_window.moc"
