// The question window, the answer window and the diagram window on fakes:
// stepping through a quiz, grading, waiting for pages, the end of a quiz.

#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "core/progress.h"
#include "core/study.h"
#include "fakes/fakes.h"
#include "fakes/untyped_object.h"
#include "results/score_history.h"
#include "session/answer_check.h"
#include "session/answer_window.h"
#include "session/diagram_window.h"
#include "session/question_window.h"
#include "shell/shell_app.h"
#include "shell/startup_logic.h"
#include "ui/twips.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

QJsonObject answer(const QString& text, bool correct) { return {{"text", text}, {"correct", correct}}; }

// Five questions: a single answer, two correct of three, a fill-in, one with
// a shipped picture and a clue, one whose picture is missing.
QByteArray fixture_bank()
{
    QJsonArray q;
    q.append(QJsonObject{{"text", "Question one"}, {"kind", "single_answer"}, {"explanation", "One."},
                         {"answers", QJsonArray{answer("yes", true), answer("no", false)}}});
    q.append(QJsonObject{{"text", "Question two"}, {"kind", "multi_answer"}, {"explanation", "Two."},
                         {"web_link", "See http://example.com/ref for more"},
                         {"answers", QJsonArray{answer("red", true), answer("green", false), answer("blue", true)}}});
    q.append(QJsonObject{{"text", "Question three"}, {"kind", "fill_in"}, {"explanation", "Three."},
                         {"answers", QJsonArray{answer("blue", true)}}});
    q.append(QJsonObject{{"text", "Question four"}, {"kind", "single_answer"}, {"explanation", "Four."},
                         {"diagrams", QJsonArray{"there.gif"}}, {"clue", "Think twice"},
                         {"answers", QJsonArray{answer("up", true), answer("down", false)}}});
    q.append(QJsonObject{{"text", "Question five"}, {"kind", "single_answer"}, {"explanation", "Five."},
                         {"diagrams", QJsonArray{"missing.gif"}},
                         {"answers", QJsonArray{answer("left", true), answer("right", false)}}});
    const QJsonObject doc{{"bank_id", "70070"}, {"title", "Fixture Test #1"}, {"display_title", "Fixture Test #1"},
                          {"release", "9.9"}, {"description", "A fixture"},
                          {"author_address", "author@example.com"}, {"feedback_address", "author@example.com"},
                          {"categories", QJsonArray{"General"}}, {"questions", q}};
    return QJsonDocument(doc).toJson();
}

void flush_unloads()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool copy_file(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// One quiz over the fixture bank, positions 1..5 in bank order.
struct Session {
    explicit Session(bool with_prologue = true)
    {
        const QString root = dir.path();
        for (const char* sub : {"program", "data", "current"})
            QDir(root).mkpath(sub);
        program = root + "/program/";
        data = root + "/data/";
        current = root + "/current";
        const QString source = QStringLiteral(QUOBA_SOURCE_DIR);
        if (with_prologue)
            copy_file(source + "/shipped/q_bottom.ini", program + "q_bottom.ini");
        copy_file(source + "/shipped/adobe/blank.htm", data + "blank.htm");
        copy_file(source + "/tests/banks/fixtures/data/there.gif", data + "there.gif");

        QVERIFY(load_bank_document(*state, fixture_bank()));
        complete_bank_records(*state);
        state->app_info.app_folder = program;
        state->app_info.data_folder = data;
        for (int i = 1; i <= kMaxQuestions; ++i)
            state->missed_flags[i] = "0";
        state->quiz_start = 1;
        state->quiz_step = 1;
        state->quiz_length = 5;
        for (int k = 1; k <= 5; ++k)
            state->quiz_order[k] = static_cast<int16>(k);
        state->use_radio_buttons = -1;
        state->back_button_enabled = 1;
        state->live_scoring = 1;
        state->student_name = "STUDENT";

        fakes.services.current_folder = current;
        fakes.services.program_folder = program;
        fakes.settings.values["quoba/70070/num_times"] = "3";
        shell = std::make_unique<Shell>(*state, fakes.services);
        shell->open_results = [this](bool record) {
            ++results_opened;
            results_recorded = record;
        };
        install_session_windows(*shell);
    }
    ~Session()
    {
        shell.reset();
        flush_unloads();
    }

    // Loads and shows the window; `before_first` runs between the load and
    // the first question.
    void start(const std::function<void()>& before_first = {})
    {
        shell->show_question_window();
        if (before_first)
            before_first();
        shell->show_first_question();
    }
    QuestionWindow* window() const { return qobject_cast<QuestionWindow*>(shell->windows.question.data()); }
    FakeBrowserView* view() const { return static_cast<FakeBrowserView*>(window()->view()); }
    void choose_radio(int index)
    {
        view()->fields = FormFields{};
        view()->fields.read = true;
        view()->fields.radio_checked = index;
    }
    QStringList error_lines() const
    {
        QFile f(current + "/error.log");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
        lines.removeAll(QString());
        return lines;
    }
    QString title() const { return window()->windowTitle(); }

    QTemporaryDir dir;
    QString program, data, current;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    int results_opened = 0;
    bool results_recorded = false;
};

QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }

}  // namespace

class TestQuestionWindow : public QObject {
    Q_OBJECT
private slots:
    void first_question_title_and_page()
    {
        Session s;
        s.start();
        QCOMPARE(s.title(), "Quoba Practice Test for Fixture Test #1 - Question  1 of 5");
        QCOMPARE(s.view()->pages_written, 1);
        QVERIFY(s.view()->page.contains("<form name=\"frm\""));  // the prologue
        QVERIFY(s.view()->page.contains("Question one"));
        QVERIFY(s.view()->page.endsWith("</body></html>"));
        QCOMPARE(s.view()->addresses.size(), 1);
        QVERIFY(s.view()->addresses[0].endsWith("/data/blank.htm"));
        QVERIFY(s.error_lines().isEmpty());
        QVERIFY(s.fakes.dialogs.messages.isEmpty());

        // Priming happens once per window load.
        s.window()->next_click();
        QCOMPARE(s.view()->addresses.size(), 1);
        QCOMPARE(s.view()->pages_written, 2);
    }

    void next_grades_and_moves_on_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("score");
        QTest::addColumn<int>("red_twips");  // the wrong share of the gauge
        QTest::newRow("right") << 0 << 1 << " 1/ 1" << 0;
        QTest::newRow("wrong") << 1 << 2 << " 0/ 1" << 2175;
        QTest::newRow("nothing chosen") << -1 << 2 << " 0/ 1" << 2175;
    }
    void next_grades_and_moves_on()
    {
        QFETCH(int, radio);
        QFETCH(int, state);
        QFETCH(QString, score);
        QFETCH(int, red_twips);
        Session s;
        s.start();
        s.choose_radio(radio);
        s.window()->next_click();
        QCOMPARE(s.state->question(1).answer_state, state);
        QCOMPARE(s.state->quiz_position, 2);
        QCOMPARE(s.title(), "Quoba Practice Test for Fixture Test #1 - Question  2 of 5");
        QVERIFY(s.view()->page.contains("Question two"));
        QCOMPARE(s.window()->findChild<QLabel*>("score")->text(), score);
        QCOMPARE(s.window()->findChild<QLabel*>("the_gauge")->height(), twips(red_twips));
    }

    void enter_and_alt_keys()
    {
        Session s;
        s.start();
        s.window()->show();
        const int focus_before = s.view()->focus_count;
        QTest::keyClick(s.window(), Qt::Key_A, Qt::AltModifier);
        QVERIFY(s.view()->focus_count > focus_before);  // the page's access keys reach it
        QCOMPARE(s.state->quiz_position, 1);

        QTest::keyClick(s.window(), Qt::Key_Return);
        QCOMPARE(s.state->quiz_position, 2);
        QTest::keyClick(s.window(), Qt::Key_N, Qt::AltModifier);
        QCOMPARE(s.state->quiz_position, 3);
        QTest::keyClick(s.window(), Qt::Key_K, Qt::AltModifier);
        QCOMPARE(s.state->quiz_position, 2);
    }

    void keyboard_on_the_page_after_next_data()
    {
        QTest::addColumn<int>("nexts");
        QTest::addColumn<QString>("marker");  // diagram slot 1 of question 2
        QTest::addColumn<bool>("on_page");    // else on Next
        QTest::newRow("first page, option buttons") << 0 << "" << true;
        QTest::newRow("check boxes after Next") << 1 << "" << true;
        QTest::newRow("typed answer after Next") << 2 << "" << true;
        QTest::newRow("drag and drop has no answer: Next") << 1 << "xxxdnd" << false;
    }
    void keyboard_on_the_page_after_next()
    {
        QFETCH(int, nexts);
        QFETCH(QString, marker);
        QFETCH(bool, on_page);
        Session s;
        s.state->question(2).diagrams[1] = marker;
        s.start();
        s.window()->show();
        for (int i = 0; i < nexts; ++i)
            s.window()->next_click();
        QCOMPARE(s.state->quiz_position, nexts + 1);
        QWidget* expected = on_page ? static_cast<QWidget*>(s.view()) : button(s.window(), "cmd_buttons_0");
        QCOMPARE(s.window()->focusWidget(), expected);
    }

    void keys_for_an_untyped_object_leave_the_quiz_alone_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Alt+N") << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::AltModifier);
    }
    void keys_for_an_untyped_object_leave_the_quiz_alone()
    {
        // The web engine's own objects have no C++ type information; the
        // window's key preview sees their keys too and must leave them be.
        QFETCH(int, code);
        QFETCH(Qt::KeyboardModifiers, mods);
        Session s;
        s.start();
        s.window()->show();
        const auto foreign = make_untyped_object();
        QKeyEvent e(QEvent::KeyPress, code, mods);
        QCoreApplication::sendEvent(foreign.get(), &e);
        QCOMPARE(s.state->quiz_position, 1);
    }

    void back_data()
    {
        QTest::addColumn<int>("nexts");
        QTest::addColumn<int>("shown_after_back");
        QTest::newRow("at the first") << 0 << 1;
        QTest::newRow("at the third") << 2 << 2;
    }
    void back()
    {
        QFETCH(int, nexts);
        QFETCH(int, shown_after_back);
        Session s;
        s.start();
        for (int i = 0; i < nexts; ++i)
            s.window()->next_click();
        s.window()->go_back();
        QCOMPARE(s.state->quiz_position, shown_after_back);
        QCOMPARE(s.title(), QString("Quoba Practice Test for Fixture Test #1 - Question  %1 of 5").arg(shown_after_back));
        QCOMPARE(s.view()->pages_written, nexts + 2);
    }

    void back_keeps_choices_without_grading()
    {
        Session s;
        s.start();
        s.choose_radio(1);
        s.window()->go_back();
        QCOMPARE(s.state->question(1).answer_state, 0);
        QCOMPARE(s.state->question(1).chosen[2], 1);
        QVERIFY(s.view()->page.contains("<input checked type=radio"));
    }

    void input_is_kept_out_while_a_page_is_written()
    {
        Session s;
        s.start();
        s.choose_radio(0);
        s.view()->busy_polls_per_write = 3;
        QuestionWindow* q = s.window();
        bool tried = false;
        QTimer::singleShot(0, q, [&] {
            tried = true;
            QVERIFY(q->busy());
            QTest::keyClick(q, Qt::Key_Return);
            q->next_click();
            q->go_back();
            q->end_and_grade_click();
            q->print_question();
        });
        q->next_click();
        QVERIFY(tried);
        QVERIFY(!q->busy());
        QCOMPARE(s.state->quiz_position, 2);
        QCOMPARE(s.state->question(1).answer_state, 1);
        QCOMPARE(s.state->question(2).answer_state, 0);
        QCOMPARE(s.view()->pages_written, 2);
        QCOMPARE(s.results_opened, 0);
        QVERIFY(!s.shell->windows.answer);
    }

    void a_view_that_never_reports_costs_the_priming_limit_only()
    {
        Session s;
        s.start([&] {
            s.view()->complete_navigation = false;
            QTimer::singleShot(0, s.window(), [&] { s.fakes.clock.monotonic += kPrimingLimitMs + 1; });
        });
        QCOMPARE(s.view()->pages_written, 1);
        QVERIFY(s.view()->page.contains("Question one"));
    }

    void failed_read_back_keeps_stored_choices()
    {
        Session s;
        s.state->question(1).chosen[1] = 1;
        s.start();
        s.view()->fields = FormFields{};  // read = false: the page did not answer
        s.window()->next_click();
        QCOMPARE(s.state->question(1).chosen[1], 1);
        QCOMPARE(s.state->question(1).answer_state, 1);
    }

    void wrong_answer_shows_the_answer_window()
    {
        Session s;
        s.state->show_answer_when_wrong = 1;
        s.start();
        int shown = 0;
        bool next_held = false;
        QString page, caption;
        s.window()->run_answer_modal = [&](AnswerWindow& a) {
            ++shown;
            caption = a.windowTitle();
            next_held = !s.window()->next_button()->isEnabled();
            page = static_cast<FakeBrowserView*>(a.view())->page;
            QVERIFY(!button(&a, "webcmd")->isHidden());
            QCOMPARE(a.web_link_target(), "http://example.com/ref");
            QVERIFY(button(&a, "cmdtutor")->isHidden());
            a.close_click();
            QVERIFY(s.window()->next_button()->isEnabled());
        };
        s.choose_radio(0);
        s.window()->next_click();  // right: no answer window
        QCOMPARE(shown, 0);
        s.view()->fields.checked[1] = true;  // one of the two correct answers
        s.window()->next_click();
        QCOMPARE(shown, 1);
        QCOMPARE(caption, "The Answer");
        QVERIFY(next_held);
        QVERIFY(page.contains("Incorrect."));
        QVERIFY(page.contains("Question two"));
        QVERIFY(page.endsWith("</body></html>"));
        QVERIFY(!s.shell->windows.answer);
        QCOMPARE(s.state->question(2).answer_state, 2);
        QCOMPARE(s.state->quiz_position, 3);
    }

    void answer_window_mail_and_print_data()
    {
        QTest::addColumn<QString>("mailtype");
        QTest::addColumn<QString>("address_start");
        QTest::newRow("outlook") << "outlook" << "mailto:author@example.com?subject=";
        QTest::newRow("web") << "web" << "https://";
    }
    void answer_window_mail_and_print()
    {
        QFETCH(QString, mailtype);
        QFETCH(QString, address_start);
        Session s;
        s.fakes.settings.values["radorevid/stuff/mailtype"] = mailtype;
        s.fakes.settings.values["radorevid/order/email"] = "me@example.com";
        s.start();
        s.state->show_answer_when_right = 1;
        s.choose_radio(0);
        s.window()->run_answer_modal = [&](AnswerWindow& a) { button(&a, "Command1")->click(); };
        s.window()->next_click();
        QCOMPARE(s.fakes.opener.opened.size(), 1);
        const QString address = s.fakes.opener.opened[0].target;
        QVERIFY2(address.startsWith(address_start), qPrintable(address));
        QVERIFY(!address.contains('#'));
        if (mailtype == "web")
            QVERIFY(address.contains("quobamail.asp"));
    }

    void print_question_waits_for_the_page_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::newRow("printed") << true;
        QTest::newRow("printer fails") << false;
    }
    void print_question_waits_for_the_page()
    {
        QFETCH(bool, printed);
        Session s;
        s.start();
        s.fakes.busy_polls_per_write = 3;
        int shown = 0;
        s.window()->run_answer_modal = [&](AnswerWindow&) { ++shown; };
        const int views_before = s.fakes.views.size();
        s.fakes.services.make_browser_view = [&, printed](QWidget* parent) {
            auto* v = new FakeBrowserView(parent);
            v->busy_polls_per_write = 3;
            v->print_result = printed;
            s.fakes.views << v;
            return v;
        };
        s.window()->findChild<QAction*>("menu_print")->trigger();
        QCOMPARE(s.fakes.views.size(), views_before + 1);
        FakeBrowserView* answer_view = s.fakes.views.last();
        QCOMPARE(answer_view->print_count, 1);
        QVERIFY(!answer_view->printed_while_busy);
        QCOMPARE(shown, 0);  // printed, never shown
        QVERIFY(!s.shell->windows.answer);
        if (printed) {
            QVERIFY(s.fakes.dialogs.messages.isEmpty());
        } else {
            QCOMPARE(s.fakes.dialogs.messages.size(), 1);
            QCOMPARE(s.fakes.dialogs.messages[0].text, "Printing Error - 15DEC02.");
            QCOMPARE(s.fakes.dialogs.messages[0].caption, "Printing Error");
        }
        QCOMPARE(s.state->quiz_position, 1);
    }

    void answer_window_saves_its_page_as_pdf()
    {
        Session s;
        s.start();
        s.fakes.busy_polls_per_write = 3;
        s.state->current_question = 4;
        s.state->question(4).answer_state = 1;
        const QString path = s.current + "/question.pdf";
        s.fakes.dialogs.save_answers << path;
        s.window()->run_answer_modal = [](AnswerWindow& w) { button(&w, "cmd_save_pdf")->click(); };
        s.window()->show_answer();
        FakeBrowserView* answer_view = s.fakes.views.last();
        QCOMPARE(answer_view->pdf_count, 1);
        QVERIFY(answer_view->pdf_pages[0].contains("Question four"));
        QVERIFY(answer_view->pdf_pages[0].contains("there.gif"));
        QCOMPARE(answer_view->busy_polls, 0);  // saved once the page had loaded
        QCOMPARE(s.fakes.dialogs.save_suggestions, QStringList(s.current + "/Question 4 STUDENT.pdf"));
        QVERIFY(QFile::exists(path));
        QVERIFY(s.fakes.dialogs.messages.isEmpty());
    }

    void save_all_answers_as_pdf_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("saved") << "saved";
        QTest::newRow("dialog cancelled") << "cancelled";
        QTest::newRow("page not printed") << "failed";
    }
    void save_all_answers_as_pdf()
    {
        QFETCH(QString, outcome);
        // A view that keeps what it was asked to print, as the test's own.
        struct KeptView : FakeBrowserView {
            using FakeBrowserView::FakeBrowserView;
            QByteArray page_pdf(int limit) override
            {
                *printed << page;
                return FakeBrowserView::page_pdf(limit);
            }
            QStringList* printed = nullptr;
        };
        Session s;
        s.start();
        s.state->question(1).answer_state = 1;
        s.state->question(2).answer_state = 2;
        s.state->question(2).chosen[2] = 1;
        QStringList printed;
        s.fakes.services.make_browser_view = [&](QWidget* parent) {
            auto* v = new KeptView(parent);
            v->printed = &printed;
            if (outcome == "failed")
                v->pdf.clear();
            return v;
        };
        const QString path = s.current + "/answers.pdf";
        if (outcome != "cancelled")
            s.fakes.dialogs.save_answers << path;
        const int16 current = s.state->current_question;
        s.window()->findChild<QAction*>("menu_save_answers_pdf")->trigger();

        QCOMPARE(s.fakes.dialogs.save_suggestions, QStringList(s.current + "/Answers STUDENT.pdf"));
        QCOMPARE(s.state->current_question, current);
        QCOMPARE(s.state->quiz_position, 1);
        QVERIFY(s.view()->page.contains("Question one"));  // the quiz's own page stays
        QCOMPARE(QFile::exists(path), outcome == "saved");
        if (outcome == "cancelled") {
            QVERIFY(printed.isEmpty());
            return;
        }
        QCOMPARE(printed.size(), 1);
        for (const char* text : {"Question one", "One.", "Question two", "Two.", "Question three", "Three.",
                                 "Question four", "Four.", "Question five", "Five.", "STUDENT", "Question 5 of 5",
                                 "green <i>(your answer)</i>", "there.gif"})
            QVERIFY2(printed[0].contains(text), text);
        if (outcome == "saved") {
            QVERIFY(s.fakes.dialogs.messages.isEmpty());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 fake"));
        } else {
            QCOMPARE(s.fakes.dialogs.messages.size(), 1);
            QCOMPARE(s.fakes.dialogs.messages[0].caption, "PDF Not Saved");
        }
    }

    void end_of_quiz_data()
    {
        QTest::addColumn<bool>("by_menu");
        QTest::addColumn<QString>("student");
        QTest::newRow("after the last Next") << false << "STUDENT";
        QTest::newRow("End and Grade") << true << "STUDENT";
        QTest::newRow("a name with blanks") << false << "Mary Ann Smith";
    }
    void end_of_quiz()
    {
        QFETCH(bool, by_menu);
        QFETCH(QString, student);
        Session s;
        s.state->student_name = student;
        s.start();
        auto* setup = new QWidget;
        s.shell->windows.quiz_setup = setup;
        QPointer<QWidget> setup_watch = setup;
        s.choose_radio(1);
        s.window()->next_click();  // question one wrong
        if (by_menu) {
            s.window()->findChild<QAction*>("menu_end")->trigger();
            QCOMPARE(s.state->quiz_position, 5);
        } else {
            for (int i = 0; i < 4; ++i)
                s.window()->next_click();
            QCOMPARE(s.state->quiz_position, 5);
        }
        QCOMPARE(s.results_opened, 1);
        QVERIFY(s.results_recorded);
        QVERIFY(!s.shell->windows.question);
        flush_unloads();
        QVERIFY(!setup_watch);  // unloading the question window unloads the quiz setup
        QCOMPARE(s.fakes.settings.values["quoba/70070/num_times"], "4");

        QFile results(s.current + "/70070." + student + ".results");
        QVERIFY(results.open(QIODevice::ReadOnly));
        const QByteArray text = results.readAll();
        QCOMPARE(text.count("\r\n"), 1000);
        QVERIFY(text.startsWith(" 1, 1\r\n"));
        QVERIFY(s.fakes.dialogs.messages.isEmpty());
    }

    void graded_quiz_counts_as_study_reviews()
    {
        Session s;
        s.start();
        s.choose_radio(1);
        s.window()->next_click();  // question one wrong
        s.choose_radio(2);
        s.window()->next_click();  // question two: one of two right answers
        s.window()->end_and_grade_click();
        QCOMPARE(s.results_opened, 1);
        const auto& log = s.fakes.study.log;
        QCOMPARE(log.size(), size_t(2));
        for (const ReviewRecord& r : log) {
            QCOMPARE(r.key.student, "STUDENT");
            QCOMPARE(r.key.bank, "70070");
            QCOMPARE(r.source, ReviewSource::Quiz);
            QCOMPARE(r.time, s.fakes.clock.time);
            QCOMPARE(r.rating, fsrs::Rating::Again);
        }
        QCOMPARE(log[0].key.question, 1);
        QCOMPARE(log[1].key.question, 2);
        QVERIFY(s.error_lines().isEmpty());
    }

    // Older quizzes come from the history report before the new one.
    void graded_quiz_adds_an_attempt_after_the_history()
    {
        Session s;
        const QDateTime before(QDate(2025, 6, 1), QTime(10, 0));
        QCOMPARE(save_history(s.current, "70070", "STUDENT", "Fixture Test #1", {1, 4, 5, before, {}}),
                 HistoryOutcome::Recorded);
        s.start();
        s.choose_radio(1);
        s.window()->next_click();  // question one wrong
        s.choose_radio(1);
        s.window()->next_click();  // question two: one of two right answers, wrong
        s.window()->end_and_grade_click();
        const auto& rows = s.fakes.study.attempt_rows;
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].right, 4);
        QCOMPARE(rows[0].time, before);
        const Attempt& a = rows[1];
        QCOMPARE(a.student, "STUDENT");
        QCOMPARE(a.bank, "70070");
        QCOMPARE(a.time, s.fakes.clock.time);
        QCOMPARE(a.quiz_kind, int(s.state->quiz_kind));
        QCOMPARE(a.asked, 5);
        QCOMPARE(a.right, 0);
        QCOMPARE(a.categories, (std::vector<CategoryTally>{{"General", 5, 0}}));
        QVERIFY(s.error_lines().isEmpty());
    }

    void unusable_study_store_leaves_the_quiz_alone_data()
    {
        QTest::addColumn<int>("problem_number");
        QTest::newRow("locked") << int(StudyProblem::Locked);
        QTest::newRow("corrupt") << int(StudyProblem::Corrupt);
    }
    void unusable_study_store_leaves_the_quiz_alone()
    {
        QFETCH(int, problem_number);
        const auto problem = static_cast<StudyProblem>(problem_number);
        Session s;
        s.fakes.study.failure = problem;
        s.start();
        s.choose_radio(1);
        s.window()->next_click();
        s.window()->end_and_grade_click();
        QCOMPARE(s.results_opened, 1);
        QVERIFY(s.results_recorded);
        QVERIFY(QFile::exists(s.current + "/70070.STUDENT.results"));
        QVERIFY(s.fakes.dialogs.messages.isEmpty());
        const QStringList lines = s.error_lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(study_problem_text(problem)));
    }

    void end_without_results_hook_shows_the_start_window()
    {
        Session s;
        s.shell->open_results = nullptr;
        s.start();
        s.window()->end_and_grade_click();
        QVERIFY(!s.shell->windows.question);
        QCOMPARE(s.results_opened, 0);
    }

    void unwritable_current_folder_still_ends_the_quiz_data()
    {
        QTest::addColumn<bool>("folder_is_file");
        QTest::newRow("folder is a file") << true;
        QTest::newRow("read-only folder") << false;
    }
    void unwritable_current_folder_still_ends_the_quiz()
    {
        QFETCH(bool, folder_is_file);
        Session s;
        QString folder = s.current;
        const QByteArray old_contents = "old results\r\n";
        if (folder_is_file) {
            folder = s.dir.path() + "/not-a-folder";
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            QFile old(folder + "/70070.STUDENT.results");
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(old_contents);
            old.close();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            QFile probe(folder + "/probe");
            if (probe.open(QIODevice::WriteOnly)) {
                probe.close();
                probe.remove();
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("running with rights that ignore folder permissions");
            }
        }
        s.fakes.services.current_folder = folder;
        s.start();
        s.window()->end_and_grade_click();
        QCOMPARE(s.results_opened, 1);
        QVERIFY(!s.shell->windows.question);
        QCOMPARE(s.fakes.dialogs.messages.size(), 1);
        QCOMPARE(s.fakes.dialogs.messages[0].caption, "Results Not Saved");
        if (!folder_is_file) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile old(folder + "/70070.STUDENT.results");
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), old_contents);
        }
    }

    void missing_prologue_logs_each_question_and_shows_the_page()
    {
        Session s(false);
        s.start();
        s.window()->next_click();
        const QStringList lines = s.error_lines();
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines)
            QVERIFY2(line.contains(" - show_quest() - quest3 53 - "), qPrintable(line));
        QVERIFY(s.view()->page.contains("Question two"));
        QVERIFY(!s.view()->page.contains("<form"));
    }

    void quiz_order_past_the_bank_is_logged_and_grades_nothing()
    {
        Session s;
        s.state->quiz_order[2] = 1001;
        s.start();
        s.choose_radio(0);
        s.window()->next_click();
        QCOMPARE(s.state->quiz_position, 2);
        QCOMPARE(s.error_lines().size(), 1);
        QVERIFY(s.error_lines()[0].contains("show_quest() - quest3 9 - "));
        s.choose_radio(1);
        s.window()->next_click();  // nothing to grade; question one keeps its grading
        QCOMPARE(s.state->question(1).answer_state, 1);
        QCOMPARE(s.state->quiz_position, 3);
    }

    void diagram_buttons_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("message");
        QTest::newRow("picture there") << 4 << "";
        QTest::newRow("picture missing") << 5 << "File Not Found: missing.gif";
    }
    void diagram_buttons()
    {
        QFETCH(int, position);
        QFETCH(QString, message);
        Session s;
        s.start();
        QVERIFY(button(s.window(), "diagrambutton_0")->isHidden());
        for (int i = 1; i < position; ++i)
            s.window()->next_click();
        QVERIFY(!button(s.window(), "diagrambutton_0")->isHidden());
        QVERIFY(button(s.window(), "diagrambutton_1")->isHidden());
        button(s.window(), "diagrambutton_0")->click();
        auto* diagram = qobject_cast<DiagramWindow*>(s.shell->windows.diagram.data());
        if (message.isEmpty()) {
            QVERIFY(diagram);
            QVERIFY(diagram->isVisible());
            QCOMPARE(diagram->windowTitle(), "Diagram");
            auto* v = static_cast<FakeBrowserView*>(diagram->view());
            QCOMPARE(v->addresses, QStringList{QUrl::fromLocalFile(s.data + "there.gif").toString(QUrl::FullyEncoded)});
            QVERIFY(s.fakes.dialogs.messages.isEmpty());
            s.window()->go_back();  // Back unloads it
            QVERIFY(!s.shell->windows.diagram);
        } else {
            QVERIFY(!diagram);
            QCOMPARE(s.fakes.dialogs.messages.size(), 1);
            QCOMPARE(s.fakes.dialogs.messages[0].text, message);
        }
    }

    void clue_button()
    {
        Session s;
        s.start();
        QVERIFY(button(s.window(), "cluebutton")->isHidden());
        for (int i = 1; i < 4; ++i)
            s.window()->next_click();
        QVERIFY(!button(s.window(), "cluebutton")->isHidden());
        button(s.window(), "cluebutton")->click();
        QCOMPARE(s.fakes.dialogs.messages.size(), 1);
        QCOMPARE(s.fakes.dialogs.messages[0].text, "Think twice");
        QCOMPARE(s.fakes.dialogs.messages[0].caption, "Clue");
    }

    void exit_program_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void exit_program()
    {
        QFETCH(bool, yes);
        Session s;
        s.start();
        s.fakes.dialogs.message_answers << (yes ? MessageResult::Yes : MessageResult::No);
        s.window()->findChild<QAction*>("menu_exit")->trigger();
        QCOMPARE(s.fakes.dialogs.messages.size(), 1);
        QCOMPARE(s.fakes.dialogs.messages[0].text, "Are you sure you want to exit the program?");
        QCOMPARE(s.fakes.dialogs.messages[0].caption, "Exit Program?");
        QCOMPARE(s.fakes.dialogs.messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(s.fakes.end_requests, yes ? QList<int>{0} : QList<int>{});
        QVERIFY(!QFile::exists(s.current + "/70070.STUDENT.results"));
        QCOMPARE(s.fakes.settings.values["quoba/70070/num_times"], "3");
    }

    void activation_loads_the_quiz_setup_only_when_missing()
    {
        Session s;
        int loads = 0;
        s.shell->load_quiz_setup = [&] {
            ++loads;
            s.shell->windows.quiz_setup = new QWidget;
        };
        s.start();
        const int after_start = loads;
        QVERIFY(after_start <= 1);  // the offscreen platform may or may not activate it
        s.window()->activate_event();
        QCOMPARE(loads, 1);
        s.window()->activate_event();
        QCOMPARE(loads, 1);
    }

    void exhibits_open_from_the_bank_folder()
    {
        Session s;
        s.start();
        s.state->shown_question.exhibits[1] = "there.gif";
        s.state->shown_question.exhibits[2] = "gone.gif";
        s.window()->HTML_Click("1");
        QCOMPARE(s.fakes.opener.opened.size(), 1);
        QVERIFY2(QFileInfo(s.fakes.opener.opened[0].target).isFile(), qPrintable(s.fakes.opener.opened[0].target));
        QCOMPARE(QFileInfo(s.fakes.opener.opened[0].target).fileName(), "there.gif");
        QVERIFY(s.fakes.dialogs.messages.isEmpty());
        // A picture the bank names but lacks is told, not handed on.
        s.window()->HTML_Click("2");
        QCOMPARE(s.fakes.opener.opened.size(), 1);
        QCOMPARE(s.fakes.dialogs.messages.size(), 1);
        QCOMPARE(s.fakes.dialogs.messages[0].text, missing_document_message(s.data + "gone.gif"));
    }

    void help_and_about()
    {
        Session s;
        s.start();
        s.fakes.services.program_folder = QStringLiteral(QUOBA_PROGRAM_DIR);
        s.window()->findChild<QAction*>("menu_contents")->trigger();
        QCOMPARE(s.fakes.opener.opened.size(), 1);
        const QFileInfo page(s.fakes.opener.opened[0].target);
        QVERIFY2(page.isAbsolute() && page.isFile(), qPrintable(page.filePath()));
        QCOMPARE(page.fileName(), "quoba.htm");
        QVERIFY(s.fakes.dialogs.messages.isEmpty());
        s.window()->findChild<QAction*>("menu_about")->trigger();
        QVERIFY(s.shell->windows.about);
        QCOMPARE(s.shell->windows.about->windowModality(), Qt::ApplicationModal);
    }
};

QTEST_MAIN(TestQuestionWindow)
#include "tst_question_window.moc"
