// The question window's quiz timer, exhibits, simulator launches and view
// menus, on fakes (and, for the launcher, small stub programs).

#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "fakes/fakes.h"
#include "session/answer_check.h"
#include "session/answer_window.h"
#include "session/diagram_window.h"
#include "session/exhibit_window.h"
#include "session/question_window.h"
#include "setup/quiz_options.h"
#include "shell/shell_app.h"
#include "shell/startup_logic.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

// Builds one answer entry from its text and whether it is correct.
QJsonObject answer(const QString& text, bool correct) { return {{"text", text}, {"correct", correct}}; }

// Positions: 1 exhibits in slots 1 and 3, 2 drag and drop, 3 router
// simulator, 4 dialog simulator, 5 second dialog simulator, 6 window
// simulator (program from the bank), 7 a plain question with a clue.
QByteArray fixture_bank(const QString& winsim_program)
{
    // Session maps position k to question k, so the order of the appends below is the order of the
    // positions.
    QJsonArray q;
    // The empty middle exhibit slot leaves button 1 hidden while buttons 0 and 2 show; the space
    // and '#' in the names test how file names are handled.
    q.append(QJsonObject{{"text", "Exhibit question"}, {"kind", "single_answer"}, {"explanation", "One."},
                         {"web_link", "See http://example.com/ref"},
                         {"exhibits", QJsonArray{"ex one.txt", "", "ex#3.TXT"}},
                         {"answers", QJsonArray{answer("yes", true), answer("no", false)}}});
    // The launch data expects PlaceTiles.exe on cmd_buttons_3 with the argument 70070Q12, which
    // holds the bank id and this answer's text.
    q.append(QJsonObject{{"text", "Drag the tiles"}, {"kind", "single_answer"}, {"explanation", "Two."},
                         {"diagrams", QJsonArray{"xxxdnd"}}, {"answers", QJsonArray{answer("12", false)}}});
    // The second diagram entry and the second exhibit slot become router_config.txt and
    // picture.txt at launch; the answer texts are written to answers.txt when the question is
    // shown.
    q.append(QJsonObject{{"text", "Name the router"}, {"kind", "single_answer"}, {"explanation", "Three."},
                         {"diagrams", QJsonArray{"xxsim", "cfg.TXT"}}, {"exhibits", QJsonArray{"", "noip"}},
                         {"clue", "hostname R1"},
                         {"answers", QJsonArray{answer("hostname=R1", false), answer("[ip]10.0.0.1", false)}}});
    // The launch data expects Sims/wizardlab.exe with the argument 70070Q7, the bank id and this
    // answer's text.
    q.append(QJsonObject{{"text", "Use the wizard"}, {"kind", "single_answer"}, {"explanation", "Four."},
                         {"diagrams", QJsonArray{"xxxmssim"}}, {"answers", QJsonArray{answer("7", false)}}});
    // The launch data expects sorter.exe with the argument 70070Q8.dnd.
    q.append(QJsonObject{{"text", "Sort them"}, {"kind", "single_answer"}, {"explanation", "Five."},
                         {"diagrams", QJsonArray{"xxxmssim2"}}, {"answers", QJsonArray{answer("8", false)}}});
    // The program comes from the second exhibit slot, which Session's argument fills;
    // launch_failures_are_logged passes names that are refused.
    q.append(QJsonObject{{"text", "Use the window"}, {"kind", "single_answer"}, {"explanation", "Six."},
                         {"diagrams", QJsonArray{"winsim"}}, {"exhibits", QJsonArray{"", winsim_program}},
                         {"answers", QJsonArray{answer("done", false)}}});
    // The diagram file is copied in by Session under this name with a space and '#', and the clue
    // is the text that tick_during_a_box_waits watches for.
    q.append(QJsonObject{{"text", "Plain"}, {"kind", "single_answer"}, {"explanation", "Seven."},
                         {"clue", "Think twice"}, {"diagrams", QJsonArray{"a #b.gif"}},
                         {"answers", QJsonArray{answer("up", true), answer("down", false)}}});
    const QJsonObject doc{{"bank_id", "70070"}, {"title", "Fixture Test #1"}, {"display_title", "Fixture Test #1"},
                          {"release", "9.9"}, {"description", "A fixture"},
                          {"author_address", "author@example.com"}, {"feedback_address", "author@example.com"},
                          {"categories", QJsonArray{"General"}}, {"questions", q}};
    return QJsonDocument(doc).toJson();
}

// Truncates any existing file and returns true only if it opened and every byte was written.
bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Message boxes that can run a step while they are "open".
class ScriptedDialogs : public FakeDialogs {
public:
    // The base records the message first; then while_open runs, so a step happens as if the box
    // were still up, and the base result is returned unchanged.
    MessageResult message(const QString& text, MessageButtons buttons, const QString& caption) override
    {
        const MessageResult r = FakeDialogs::message(text, buttons, caption);
        if (while_open)
            while_open(text);
        return r;
    }
    std::function<void(const QString&)> while_open;
};

// A quiz over the fixture bank, positions in bank order. The program folder
// holds a blank, as installed programs often do.
struct Session {
    // A quiz over the seven-position fixture bank whose window program name can be set per test;
    // the program folder name has a space in it, and the fakes count result openings and record
    // dialogs, launches and settings.
    explicit Session(const QString& winsim_program = "winprog")
    {
        const QString root = dir.path();
        // The space in "prog dir" tests paths that hold blanks, and Sims is the folder where the
        // dialog simulator's result file is read.
        for (const char* sub : {"prog dir/adobe", "prog dir/Sims", "current"})
            QDir(root).mkpath(sub);
        program = root + "/prog dir/";
        data = program + "adobe/";
        current = root + "/current";
        const QString source = QStringLiteral(QUOBA_SOURCE_DIR);
        QFile::copy(source + "/shipped/q_bottom.ini", program + "q_bottom.ini");
        QFile::copy(source + "/shipped/adobe/blank.htm", data + "blank.htm");
        QFile::copy(source + "/tests/banks/fixtures/data/there.gif", data + "a #b.gif");

        // A failed load returns from the constructor here, leaving shell unset.
        QVERIFY(load_bank_document(*state, fixture_bank(winsim_program)));
        complete_bank_records(*state);
        state->app_info.app_folder = program;
        state->app_info.data_folder = data;
        state->data_file_name = "adobe.dat";
        for (int i = 1; i <= kMaxQuestions; ++i)
            state->missed_flags[i] = "0";
        state->quiz_start = 1;
        state->quiz_step = 1;
        state->quiz_length = 7;
        // Position k shows question k, so tests index state->question by position.
        for (int k = 1; k <= 7; ++k)
            state->quiz_order[k] = static_cast<int16>(k);
        state->use_radio_buttons = -1;
        state->back_button_enabled = 1;
        state->live_scoring = 1;
        state->student_name = "STUDENT";
        // advance_clock sets the fake time as an offset from this start.
        state->quiz_start_time = fakes.clock.time;

        // The scripted dialogs replace the default fake ones, so messages and input prompts are
        // recorded in s.dialogs.
        fakes.services.dialogs = &dialogs;
        fakes.services.current_folder = current;
        fakes.services.program_folder = program;
        // A known attempt count lets the expiry test check that an unrecorded end leaves it
        // unchanged.
        fakes.settings.values["quoba/70070/num_times"] = "3";
        shell = std::make_unique<Shell>(*state, fakes.services);
        // results_recorded starts true, so the tests that expect false see a value the callback
        // actually wrote.
        shell->open_results = [this](bool record) {
            ++results_opened;
            results_recorded = record;
        };
        install_session_windows(*shell);
    }
    ~Session()
    {
        // Same teardown as Quiz: the shell goes first and deferred deletes are flushed while the
        // temp folder still exists.
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void start() { start_at(1); }
    // Shows position `position` as the first question.
    void start_at(int position)
    {
        shell->show_question_window();
        // show_first_question shows the position after quiz_position: start() stores 0, and the
        // window then reports position 1.
        state->quiz_position = static_cast<int16>(position - 1);
        shell->show_first_question();
    }
    QuestionWindow* window() const { return qobject_cast<QuestionWindow*>(shell->windows.question.data()); }
    FakeBrowserView* view() const { return static_cast<FakeBrowserView*>(window()->view()); }
    QPushButton* button(const char* name) const { return window()->findChild<QPushButton*>(name); }
    QAction* action(const char* name) const { return window()->findChild<QAction*>(name); }
    void next()
    {
        // Next with nothing chosen on the page, which grades single-answer questions wrong.
        view()->fields = FormFields{};
        view()->fields.read = true;
        view()->fields.radio_checked = -1;
        window()->next_click();
    }
    // Sets the fake clock to an absolute offset from the quiz start, not by steps; a negative
    // value puts it before the start.
    void advance_clock(qint64 seconds) { fakes.clock.time = state->quiz_start_time.addSecs(seconds); }
    QStringList error_lines() const
    {
        QFile f(current + "/error.log");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Log lines are split on CRLF and empty strings are removed, including the one after the
        // final break.
        QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
        lines.removeAll(QString());
        return lines;
    }
    int expiry_boxes() const
    {
        int n = 0;
        for (const ShownMessage& m : dialogs.messages)
            n += m.text == "Time has expired";
        return n;
    }
    ExhibitWindow* exhibit() const { return qobject_cast<ExhibitWindow*>(shell->windows.exhibit.data()); }

    QTemporaryDir dir;
    QString program, data, current;
    FakePlatform fakes;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    int results_opened = 0;
    // Starts true, so a false seen later was written by the callback.
    bool results_recorded = true;
};

}  // namespace

class TestSessionExtras : public QObject {
    Q_OBJECT
private slots:
    // ---- the quiz timer ----

    void time_left_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("left");
        // Each row gives the limit in minutes, the seconds elapsed and the expected time text; at
        // 59 of 60 seconds the one second left shows as " .1 min.", in tenths without a leading
        // zero.
        QTest::newRow("start") << 1 << qint64(0) << " 1 min.";
        QTest::newRow("59 s") << 1 << qint64(59) << " .1 min.";
        // At exactly 60 seconds the text reads 0 and the test checks that no expiry box appears.
        QTest::newRow("60 s is not past the limit") << 1 << qint64(60) << " 0 min.";
        // 30 minutes less 6 seconds is 29.9 minutes.
        QTest::newRow("tenths") << 30 << qint64(6) << " 29.9 min.";
        // A clock set before the start shows the full limit, not more.
        QTest::newRow("clock set back") << 1 << qint64(-3600) << " 1 min.";
        // Past 16 bits of seconds.
        QTest::newRow("600 minutes") << 600 << qint64(35999) << " .1 min.";
        QTest::newRow("600 minutes, at the limit") << 600 << qint64(36000) << " 0 min.";
        // time_limit_from_text("40000") gives a limit that shows 32766 after one minute, so the
        // limit is held at 32767.
        QTest::newRow("40000 minutes, held") << int(time_limit_from_text("40000")) << qint64(60) << " 32766 min.";
    }
    void time_left()
    {
        QFETCH(int, limit);
        QFETCH(qint64, elapsed);
        QFETCH(QString, left);
        Session s;
        s.state->timed_quiz = 1;
        s.state->time_limit_minutes = static_cast<int16>(limit);
        s.start();
        auto* lbltime = s.window()->findChild<QLabel*>("lbltime");
        QVERIFY(lbltime->isHidden());
        s.advance_clock(elapsed);
        s.window()->timer1_timer();
        // The caption has two spaces before the question number.
        QCOMPARE(s.window()->windowTitle(),
                 "Practice Test for Fixture Test #1 - Question  1 of 7 ---  Time Left:" + left);
        QCOMPARE(lbltime->text(), left);
        QVERIFY(!lbltime->isHidden());
        QVERIFY(!s.window()->findChild<QLabel*>("lbltimeleft")->isHidden());
        QCOMPARE(s.state->timed_quiz, int16(1));
        QCOMPARE(s.expiry_boxes(), 0);
        // The tick timer runs every 2000 ms and stays active after a tick.
        QCOMPARE(s.window()->timer1()->interval(), 2000);
        QVERIFY(s.window()->timer1()->isActive());
    }

    void untimed_quiz_keeps_the_caption_data()
    {
        QTest::addColumn<int>("timed");
        QTest::newRow("not timed") << 0;
        // 99 is the value the expiry test sees after expiry, named "stopped" in this row; a tick
        // then changes nothing.
        QTest::newRow("stopped") << 99;
    }
    void untimed_quiz_keeps_the_caption()
    {
        QFETCH(int, timed);
        Session s;
        s.state->timed_quiz = static_cast<int16>(timed);
        s.state->time_limit_minutes = 1;
        s.start();
        const QString title = s.window()->windowTitle();
        // An hour past a one-minute limit still changes nothing when the quiz is not being timed.
        s.advance_clock(3600);
        s.window()->timer1_timer();
        QCOMPARE(s.window()->windowTitle(), title);
        QVERIFY(s.window()->findChild<QLabel*>("lbltime")->isHidden());
        QCOMPARE(s.results_opened, 0);
    }

    void expiry_ends_the_quiz_once_unrecorded_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<qint64>("elapsed");
        QTest::newRow("1 minute") << 1 << qint64(61);
        QTest::newRow("600 minutes") << 600 << qint64(36001);
        // Each row is one second past its limit; the held row uses 32767 minutes.
        QTest::newRow("40000 minutes, held") << int(time_limit_from_text("40000")) << qint64(32767) * 60 + 1;
    }
    void expiry_ends_the_quiz_once_unrecorded()
    {
        QFETCH(int, limit);
        QFETCH(qint64, elapsed);
        Session s;
        s.state->timed_quiz = 1;
        s.state->time_limit_minutes = static_cast<int16>(limit);
        s.start();
        // Moves to position 2, so expiry happens in the middle of the quiz.
        s.next();
        // A QPointer is used because ending the quiz drops the window from the shell, and window()
        // would then return null.
        QPointer<QuestionWindow> window = s.window();
        // A tick while the box is open must not end the quiz again.
        s.dialogs.while_open = [&](const QString& text) {
            if (text == "Time has expired" && window) {
                QCOMPARE(s.state->timed_quiz, int16(99));
                QVERIFY(!window->timer1()->isActive());
                window->timer1_timer();
            }
        };
        s.advance_clock(elapsed);
        window->timer1_timer();
        QCOMPARE(s.expiry_boxes(), 1);
        QCOMPARE(s.results_opened, 1);
        QCOMPARE(s.results_recorded, false);
        QVERIFY(s.fakes.study.attempt_rows.empty());  // nothing recorded for the progress chart either
        // Ending the quiz drops the question window from the shell.
        QVERIFY(!s.shell->windows.question);
        // The window may still exist until deferred deletion runs; a tick on it must change
        // nothing.
        if (window)
            window->timer1_timer();
        QCOMPARE(s.expiry_boxes(), 1);
        QCOMPARE(s.results_opened, 1);
        // No results file is written, and the attempt count stays 3.
        QVERIFY(!QFile::exists(s.current + "/70070.STUDENT.results"));
        QCOMPARE(s.fakes.settings.values["quoba/70070/num_times"], "3");
    }

    void expiry_waits_for_the_answer_window_and_boxes()
    {
        Session s;
        s.state->timed_quiz = 1;
        s.state->time_limit_minutes = 1;
        s.state->show_answer_when_wrong = 1;
        s.start();
        int ticks_in_answer = 0;
        // The answer window runs when a wrong answer is graded; time runs out and a tick happens
        // inside it.
        s.window()->run_answer_modal = [&](AnswerWindow&) {
            s.advance_clock(3600);
            s.window()->timer1_timer();
            ++ticks_in_answer;
        };
        s.next();  // wrong: the answer window shows; time runs out meanwhile
        QCOMPARE(ticks_in_answer, 1);
        QCOMPARE(s.expiry_boxes(), 0);
        // Still 1: the tick inside the answer window did not end the quiz.
        QCOMPARE(s.state->timed_quiz, int16(1));

        // The next tick after the answer window closed ends the quiz.
        s.window()->timer1_timer();
        QCOMPARE(s.expiry_boxes(), 1);
        QCOMPARE(s.results_opened, 1);
    }

    void tick_during_a_box_waits()
    {
        Session s;
        s.state->timed_quiz = 1;
        s.state->time_limit_minutes = 1;
        // Position 7 carries the clue "Think twice", whose message box ticks after time is up.
        s.start_at(7);
        s.dialogs.while_open = [&](const QString& text) {
            if (text == "Think twice") {
                s.advance_clock(61);
                s.window()->timer1_timer();
            }
        };
        s.button("cluebutton")->click();
        // The tick during the box ended nothing; the next one after it ends the quiz.
        QCOMPARE(s.expiry_boxes(), 0);
        s.window()->timer1_timer();
        QCOMPARE(s.expiry_boxes(), 1);
    }

    // ---- exhibits and diagrams ----

    void exhibit_buttons_and_texts()
    {
        Session s;
        // A CRLF file is shown with LF breaks and without the final line break.
        QVERIFY(write_file(s.data + "ex one.txt", "line 1\r\nline 2\r\n"));
        // The lone byte 0xE9 is not valid UTF-8, so the text must be read as Latin-1.
        QVERIFY(write_file(s.data + "ex#3.TXT", "Caf\xe9 au lait\n"));  // Latin-1
        s.start();
        // The empty middle slot hides button 1, and the button text numbers the slot from 1.
        QVERIFY(s.button("exhibitbutton_0")->isVisible());
        QVERIFY(!s.button("exhibitbutton_1")->isVisible());
        QVERIFY(s.button("exhibitbutton_2")->isVisible());
        QCOMPARE(s.button("exhibitbutton_0")->text(), "Exhibit 1");
        QCOMPARE(s.button("exhibitbutton_2")->text(), "Exhibit 3");

        s.button("exhibitbutton_0")->click();
        QVERIFY(s.exhibit() && s.exhibit()->isVisible());
        QCOMPARE(s.exhibit()->windowTitle(), "Exhibit");
        QCOMPARE(s.exhibit()->text(), "line 1\nline 2");
        QVERIFY(s.exhibit()->text_box()->isReadOnly());
        // The exhibit text is read-only and shown in a fixed-pitch font.
        QVERIFY(QFontInfo(s.exhibit()->text_box()->font()).fixedPitch());
        s.button("exhibitbutton_2")->click();
        QCOMPARE(s.exhibit()->text(), QString::fromUtf8("Caf\u00e9 au lait"));

        // Position 2 has no exhibits, so its buttons are hidden.
        s.next();  // Next empties the text, the window stays
        QVERIFY(s.exhibit());
        QCOMPARE(s.exhibit()->text(), QString());
        QVERIFY(!s.button("exhibitbutton_0")->isVisible());
        // go_back to position 1 unloads the exhibit window, and the shell's pointer becomes null.
        s.window()->go_back();  // Back unloads it
        QVERIFY(!s.exhibit());
    }

    void exhibit_file_text_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Every line, the last included, comes back ending in CRLF; an empty file gives an empty
        // string.
        QTest::newRow("UTF-8") << QByteArray("na\xc3\xafve") << QString::fromUtf8("na\u00efve\r\n");
        // Bytes that are not valid UTF-8 are read as Latin-1 for the whole file.
        QTest::newRow("Latin-1") << QByteArray("na\xefve\r\nx") << QString::fromUtf8("na\u00efve\r\nx\r\n");
        QTest::newRow("empty") << QByteArray() << QString();
        // A bare CR is turned into a CRLF break.
        QTest::newRow("bare CR") << QByteArray("a\rb") << QString("a\r\nb\r\n");
    }
    void exhibit_file_text()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(write_file(dir.filePath("e.txt"), bytes));
        QCOMPARE(read_exhibit_text(dir.filePath("e.txt")), text);
    }

    void large_exhibit_opens()
    {
        Session s;
        QByteArray line(99, 'x');
        line += '\n';
        // 102400 lines of 100 bytes each, 10,240,000 bytes in all.
        QVERIFY(write_file(s.data + "ex one.txt", line.repeated(100 * 1024)));  // 10 MB
        s.start();
        s.button("exhibitbutton_0")->click();
        QVERIFY(s.exhibit()->isVisible());
        // One block per line, since the final line break adds no empty block.
        QCOMPARE(s.exhibit()->text_box()->blockCount(), 100 * 1024);
    }

    void missing_exhibit_and_diagram_names_with_marks()
    {
        Session s;
        s.start();
        // ex#3.TXT is not written in this session, so the click shows the message.
        s.button("exhibitbutton_2")->click();  // never written
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].text, "File Not Found: ex#3.TXT");
        // The exhibit window exists after the error but stays hidden.
        QVERIFY(!s.exhibit()->isVisible());

        s.start_at(7);
        s.button("diagrambutton_0")->click();  // "a #b.gif" exists
        auto* diagram = qobject_cast<DiagramWindow*>(s.shell->windows.diagram.data());
        QVERIFY(diagram && diagram->isVisible());
        auto* view = static_cast<FakeBrowserView*>(diagram->view());
        QCOMPARE(view->addresses.size(), 1);
        // The space and '#' in the file name are percent-encoded in the address.
        QVERIFY2(view->addresses[0].endsWith("/adobe/a%20%23b.gif"), qPrintable(view->addresses[0]));
        // Opening the diagram adds no message.
        QCOMPARE(s.dialogs.messages.size(), 1);
    }

    // ---- simulators ----

    void launch_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // Each row gives the position, the launch button, the program path below the program
        // folder and the expected arguments.
        QTest::newRow("drag and drop") << 2 << "cmd_buttons_3" << "PlaceTiles.exe" << QStringList{"70070Q12"};
        QTest::newRow("router") << 3 << "cmd_buttons_2" << "routerlab.exe" << QStringList{"noip"};
        QTest::newRow("dialog") << 4 << "cmd_buttons_2" << "Sims/wizardlab.exe" << QStringList{"70070Q7"};
        QTest::newRow("dialog 2") << 5 << "cmd_buttons_2" << "sorter.exe" << QStringList{"70070Q8.dnd"};
        // The window simulator runs the program named in the bank, with no arguments.
        QTest::newRow("window") << 6 << "cmd_buttons_2" << "winprog" << QStringList{};
    }
    void launch()
    {
        QFETCH(int, position);
        QFETCH(QString, button);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        Session s;
        s.start_at(position);
        QPushButton* launch = s.button(qPrintable(button));
        QVERIFY(launch->isVisible());
        // Only this kind's launch button is visible.
        for (const char* other : {"cmd_buttons_2", "cmd_buttons_3"})
            if (button != other)
                QVERIFY(!s.button(other)->isVisible());
        launch->click();
        // Nothing stops a second launch while the first is running.
        launch->click();  // two launches start two programs
        QCOMPARE(s.fakes.launcher.launched.size(), 2);
        QCOMPARE(s.fakes.launcher.launched[0].program, s.program + program);
        QCOMPARE(s.fakes.launcher.launched[0].arguments, arguments);
        // Programs start with the current folder as their working folder.
        QCOMPARE(s.fakes.launcher.launched[0].working_folder, s.current);
        QCOMPARE(s.error_lines(), QStringList{});
    }

    void answer_result_files_grade_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("answer_state");
        // Each row gives the position, the file the fake program writes below the program folder
        // (empty for none), its contents and the expected answer_state.
        const QByteArray success = "[Answer]\r\nresult=Success\r\n";
        QTest::newRow("drag and drop, Success") << 2 << "OUT.ini" << success << 1;
        // The result text is compared case by case, so "success" grades 2, while the file name is
        // matched in either case.
        QTest::newRow("drag and drop, small letters") << 2 << "OUT.ini" << QByteArray("[Answer]\r\nresult=success\r\n") << 2;
        QTest::newRow("drag and drop, lower-case name") << 2 << "out.ini" << success << 1;
        QTest::newRow("drag and drop, nothing written") << 2 << "" << QByteArray() << 2;
        QTest::newRow("dialog, in Sims") << 4 << "Sims/OUT.ini" << success << 1;
        // The dialog simulator's result is read only from Sims.
        QTest::newRow("dialog, not in Sims") << 4 << "OUT.ini" << success << 2;
        QTest::newRow("dialog 2") << 5 << "OUT.ini" << success << 1;
        // The window question marks no answer correct, yet Success grades it 1.
        QTest::newRow("window, no correct slot") << 6 << "OUT.ini" << success << 1;
        QTest::newRow("window, Failure") << 6 << "OUT.ini" << QByteArray("[Answer]\r\nresult=Failure\r\n") << 2;
    }
    void answer_result_files_grade()
    {
        QFETCH(int, position);
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(int, answer_state);
        Session s;
        // A stale success from an earlier run, in every case spelling.
        QVERIFY(write_file(s.program + "out.ini", "[Answer]\r\nresult=Success\r\n"));
        QVERIFY(write_file(s.program + "OUT.ini", "[Answer]\r\nresult=Success\r\n"));
        QVERIFY(write_file(s.program + "Sims/OUT.ini", "[Answer]\r\nresult=Success\r\n"));
        s.start_at(position);
        // Position 4 clears only the file in Sims; the others clear both spellings in the program
        // folder.
        if (position == 4) {
            QVERIFY(!QFile::exists(s.program + "Sims/OUT.ini"));
        } else {
            QVERIFY(!QFile::exists(s.program + "OUT.ini"));
            QVERIFY(!QFile::exists(s.program + "out.ini"));
        }
        // Writes the result as if the launched program had produced it.
        s.fakes.launcher.on_start = [&](const LaunchedProgram&) {
            if (!file.isEmpty())
                write_file(s.program + file, contents);
        };
        s.button(position == 2 ? "cmd_buttons_3" : "cmd_buttons_2")->click();
        const int index = position;
        s.next();
        QCOMPARE(int(s.state->question(index).answer_state), answer_state);
        // A result that was read is deleted afterwards.
        if (answer_state == 1)
            QVERIFY(!QFile::exists(s.program + file));  // read once, then gone
    }

    void router_question()
    {
        Session s;
        // A stale out.ini must be deleted when position 3 is shown.
        QVERIFY(write_file(s.program + "out.ini", "[general]\r\nhostname=r1 \r\nip=10.0.0.1\r\n"));
        s.start_at(3);
        QVERIFY(!QFile::exists(s.program + "out.ini"));
        // The clue button is hidden for the router even though a clue is set; the clue goes to
        // sim_showme.txt at launch.
        QVERIFY(!s.button("cluebutton")->isVisible());
        QVERIFY(!s.button("diagrambutton_1")->isVisible());
        auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        // The question text and the answer texts, each with CRLF, are written when the question is
        // shown; picture.txt only appears at launch.
        QCOMPARE(read(s.current + "/sim.txt"), QByteArray("Name the router\r\n"));
        QCOMPARE(read(s.current + "/answers.txt"), QByteArray("hostname=R1\r\n[ip]10.0.0.1\r\n"));
        QCOMPARE(read(s.current + "/picture.txt"), QByteArray("<missing>"));

        s.fakes.launcher.on_start = [&](const LaunchedProgram&) {
            // The upper-case file name and " r1" against "R1" still grade right, so the name and
            // the value are matched without regard to case or surrounding blanks.
            write_file(s.program + "OUT.INI", "[general]\r\nhostname= r1\r\nip=10.0.0.1\r\n");
            write_file(s.current + "/grade.ini", "correct\r\n");
        };
        s.button("cmd_buttons_2")->click();
        QCOMPARE(read(s.current + "/picture.txt"), QByteArray("noip.jpg\r\n"));
        QCOMPARE(read(s.current + "/sim_showme.txt"), QByteArray("hostname R1\r\n"));
        QCOMPARE(read(s.current + "/router_config.txt"), QByteArray("adobe/cfg.TXT\r\n"));
        s.next();
        QCOMPARE(int(s.state->question(3).answer_state), 1);
        // The router's result file is kept after grading.
        QVERIFY(QFile::exists(s.program + "OUT.INI"));  // the router's files stay

        // A setting that differs grades wrong, whatever grade.ini says.
        s.window()->go_back();
        write_file(s.program + "out.ini", "[general]\r\nhostname=R2\r\nip=10.0.0.1\r\n");
        s.next();
        QCOMPARE(int(s.state->question(3).answer_state), 2);
    }

    // Each row gives the program name in the bank, the position, whether the fake launcher fails
    // and the label expected in the log.
    void launch_failures_are_logged_data()
    {
        QTest::addColumn<QString>("program_name");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("launcher_fails");
        QTest::addColumn<QString>("label");
        QTest::newRow("missing drag and drop") << "winprog" << 2 << true << "launch_dnd()";
        QTest::newRow("missing dialog") << "winprog" << 4 << true << "launch_MSsim()";
        QTest::newRow("missing dialog 2") << "winprog" << 5 << true << "launch_MSsim2()";
        QTest::newRow("missing window program") << "winprog" << 6 << true << "launch_WinSim()";
        // Names with "..", a full path, a backslash or no name at all are refused before
        // launching, so nothing is launched, yet a line is still logged.
        QTest::newRow("window program up a folder") << "../x" << 6 << false << "launch_WinSim()";
        QTest::newRow("window program by full path") << "/bin/sh" << 6 << false << "launch_WinSim()";
        QTest::newRow("window program with a backslash") << "..\\x" << 6 << false << "launch_WinSim()";
        QTest::newRow("no window program") << "" << 6 << false << "launch_WinSim()";
    }
    void launch_failures_are_logged()
    {
        QFETCH(QString, program_name);
        QFETCH(int, position);
        QFETCH(bool, launcher_fails);
        QFETCH(QString, label);
        Session s(program_name);
        // A false result makes the fake launcher report failure, though the launch is still
        // recorded.
        s.fakes.launcher.result = !launcher_fails;
        s.start_at(position);
        s.button(position == 2 ? "cmd_buttons_3" : "cmd_buttons_2")->click();
        QCOMPARE(s.fakes.launcher.launched.size(), launcher_fails ? 1 : 0);
        const QStringList lines = s.error_lines();
        QCOMPARE(lines.size(), 1);
        // The log line holds the launch label and a fixed location and error text.
        QVERIFY2(lines[0].contains(" - " + label + " - quest3 53 - File not found - "), qPrintable(lines[0]));
        // A failed launch leaves the question window showing.
        QVERIFY(s.window()->isVisible());
    }

    void stub_programs_through_the_real_launcher_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("answer_state");
        QTest::newRow("Success") << QByteArray("Success") << 1;
        QTest::newRow("success") << QByteArray("success") << 2;
    }
    void stub_programs_through_the_real_launcher()
    {
        QFETCH(QByteArray, result);
        QFETCH(int, answer_state);
        Session s;
        // The real launcher replaces the fake one, so a real process runs.
        QtProcessLauncher launcher;
        s.fakes.services.launcher = &launcher;
        // The stub notes its argument and working folder, then leaves its result.
        const QByteArray stub = "#!/bin/sh\n"
                                "here=$(dirname \"$0\")\n"
                                "printf '%s|%s' \"$1\" \"$(pwd)\" > \"$here/seen.txt\"\n"
                                "printf '[Answer]\\r\\nresult=" + result + "\\r\\n' > \"$here/OUT.tmp\"\n"
                                "mv \"$here/OUT.tmp\" \"$here/OUT.ini\"\n";
        QVERIFY(write_file(s.program + "PlaceTiles.exe", stub));
        // Only owner read, write and execute bits are set, so the stub can run.
        QFile::setPermissions(s.program + "PlaceTiles.exe", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        s.start_at(2);
        s.button("cmd_buttons_3")->click();
        // The program is started detached, so the test polls for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(s.program + "OUT.ini"), 10000);
        QFile seen(s.program + "seen.txt");
        QVERIFY(seen.open(QIODevice::ReadOnly));
        // The stub's working folder is compared with the canonical path of the current folder.
        QCOMPARE(QString::fromUtf8(seen.readAll()), "70070Q12|" + QDir(s.current).canonicalPath());
        s.next();
        QCOMPARE(int(s.state->question(2).answer_state), answer_state);
        QVERIFY(!QFile::exists(s.program + "OUT.ini"));
        QCOMPARE(s.error_lines(), QStringList{});
    }

    void stubs_that_cannot_start_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("folder_exists");
        // Each row gives the stub's contents (empty means no file), whether it is executable and
        // whether the working folder exists.
        QTest::newRow("missing") << QByteArray() << false << true;
        QTest::newRow("not executable") << QByteArray("#!/bin/sh\nexit 0\n") << false << true;
        QTest::newRow("not a program") << QByteArray("just text\n") << true << true;
        QTest::newRow("working folder gone") << QByteArray("#!/bin/sh\nexit 0\n") << true << false;
    }
    void stubs_that_cannot_start()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, executable);
        QFETCH(bool, folder_exists);
        Session s;
        QtProcessLauncher launcher;
        s.fakes.services.launcher = &launcher;
        const QString stub = s.program + "PlaceTiles.exe";
        if (!contents.isEmpty()) {
            QVERIFY(write_file(stub, contents));
            if (executable)
                QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString folder = folder_exists ? s.current : s.current + "/gone";
        // start_detached returns false in each of these cases.
        QVERIFY(!launcher.start_detached(stub, {"x"}, folder));
        // The window step below always uses the existing current folder, so the missing-folder row
        // stops here.
        if (!folder_exists)
            return;
        s.start_at(2);
        s.button("cmd_buttons_3")->click();
        QCOMPARE(s.error_lines().size(), 1);
        // A failed start through the window logs the launch_dnd() line.
        QVERIFY(s.error_lines()[0].contains(" - launch_dnd() - quest3 53 - File not found - "));
    }

    // ---- view menus ----

    void size_item_redraws_and_is_kept()
    {
        Session s;
        s.start();
        // The default page size is 12pt with the third size item checked.
        QVERIFY(s.view()->page.contains("font-size: 12pt"));
        QVERIFY(s.action("menusize_3")->isChecked());
        const int pages = s.view()->pages_written;
        // The fifth size item gives 18pt: the page is written once more, the position stays, and
        // "18" is saved.
        s.action("menusize_5")->trigger();
        QCOMPARE(s.view()->pages_written, pages + 1);
        QVERIFY(s.view()->page.contains("BODY{font-size: 18pt}"));
        QCOMPARE(s.state->quiz_position, int16(1));
        QCOMPARE(s.fakes.settings.values["radorevid/stuff/savedfont"], "18");
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(s.action(qPrintable(QString("menusize_%1").arg(i)))->isChecked(), i == 5);

        // A fresh window load (as after a restart) checks the saved size.
        s.state->app_info.font_size = 0;
        s.start();
        QVERIFY(s.action("menusize_5")->isChecked());
        QVERIFY(s.view()->page.contains("font-size: 18pt"));

        // The second face item rewrites the page, saves its name and moves the check mark.
        s.action("menufont_2")->trigger();
        QVERIFY(s.view()->page.contains("BODY{font-family:Arial}"));
        QCOMPARE(s.fakes.settings.values["radorevid/stuff/savedfontname"], "Arial");
        QVERIFY(!s.action("menufont_1")->isChecked());
        QVERIFY(s.action("menufont_2")->isChecked());
    }

    void saved_font_values_data()
    {
        QTest::addColumn<QString>("saved_size");
        QTest::addColumn<QString>("saved_name");
        QTest::addColumn<QString>("page_size");
        QTest::addColumn<int>("checked_size");
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("logged");
        // Each row gives the saved size text, the saved face, the expected CSS size, the size item
        // to be checked (0 for none), the expected face and whether an error line is logged.
        QTest::newRow("not a number") << "abc" << "Arial" << " 12pt" << 0 << "Arial" << true;
        // "abc" and 70000 fall back to 12pt and log an error, 0 falls back without a log, and 500
        // is used as is with no item checked.
        QTest::newRow("zero") << "0" << "Arial" << " 12pt" << 0 << "Arial" << false;
        QTest::newRow("500") << "500" << "Arial" << " 500pt" << 0 << "Arial" << false;
        QTest::newRow("past 16 bits") << "70000" << "Arial" << " 12pt" << 0 << "Arial" << true;
        // An unknown face, or a known one in other letter case, is replaced by the first face and
        // saved back.
        QTest::newRow("unknown face") << "14" << "Comic Serif" << " 14pt" << 4 << "Times New Roman" << false;
        QTest::newRow("face in other case") << "10" << "arial" << " 10pt" << 2 << "Times New Roman" << false;
    }
    void saved_font_values()
    {
        QFETCH(QString, saved_size);
        QFETCH(QString, saved_name);
        QFETCH(QString, page_size);
        QFETCH(int, checked_size);
        QFETCH(QString, face);
        QFETCH(bool, logged);
        Session s;
        s.fakes.settings.values["radorevid/stuff/savedfont"] = saved_size;
        s.fakes.settings.values["radorevid/stuff/savedfontname"] = saved_name;
        s.start();
        QVERIFY2(s.view()->page.contains("BODY{font-size:" + page_size + "}"), qPrintable(s.view()->page.left(300)));
        QVERIFY(s.view()->page.contains("BODY{font-family:" + face + "}"));
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(s.action(qPrintable(QString("menusize_%1").arg(i)))->isChecked(), i == checked_size);
        QCOMPARE(s.action("menufont_1")->isChecked(), face == "Times New Roman");
        QCOMPARE(s.action("menufont_2")->isChecked(), face == "Arial");
        // The face in use is always written back to the settings.
        QCOMPARE(s.fakes.settings.values["radorevid/stuff/savedfontname"], face);
        const QStringList lines = s.error_lines();
        QCOMPARE(lines.size(), logged ? 1 : 0);
        if (logged)
            QVERIFY(lines[0].contains(" - quest form Load() - quest3 "));
    }

    void option_toggles()
    {
        Session s;
        s.state->show_answer_when_wrong = 1;
        s.state->show_answer_count = 0;
        s.start();
        // The menu checks follow the state set before start.
        QVERIFY(s.action("menu_backbutton")->isChecked());
        QVERIFY(s.action("menu_showwrong")->isChecked());
        QVERIFY(!s.action("menu_showright")->isChecked());

        // Turning the back button off hides cmd_buttons_1; turning it on again shows it.
        s.action("menu_backbutton")->trigger();
        QCOMPARE(s.state->back_button_enabled, int16(0));
        QVERIFY(!s.button("cmd_buttons_1")->isVisible());
        s.action("menu_backbutton")->trigger();
        QVERIFY(s.button("cmd_buttons_1")->isVisible());

        s.action("menu_showwrong")->trigger();
        QVERIFY(!s.action("menu_showwrong")->isChecked());
        int answers = 0;
        s.window()->run_answer_modal = [&](AnswerWindow&) { ++answers; };
        // Position 1 is graded wrong with nothing chosen, but the answer window no longer runs.
        s.next();  // wrong, but the answer no longer shows
        QCOMPARE(answers, 0);

        s.action("menu_shownumanswer")->trigger();
        s.action("mnuEmbed")->trigger();
        QCOMPARE(s.state->show_answer_count, int16(1));
        QCOMPARE(s.state->app_info.embed_media_player, int16(1));
        QVERIFY(s.action("mnuEmbed")->isChecked());
        // None of these is saved.
        for (const QString& key : s.fakes.settings.values.keys())
            QVERIFY2(key.startsWith("quoba/") || key.endsWith("savedfontname"), qPrintable(key));
    }

    void answer_position()
    {
        Session s;
        s.fakes.settings.values["radorevid/stuff/putanswer"] = "bottom";
        s.state->show_answer_when_wrong = 1;
        s.start();
        // The top item is checked at load even though "bottom" is saved.
        QVERIFY(s.action("mnu_answer_at_top")->isChecked());  // the design mark, whatever is saved
        s.action("mnu_answer_at_bottom")->trigger();
        QCOMPARE(s.fakes.settings.values["radorevid/stuff/putanswer"], "bottom");
        QCOMPARE(s.state->test_info.answer_position, "bottom");
        QVERIFY(!s.action("mnu_answer_at_top")->isChecked());
        QString page;
        s.window()->run_answer_modal = [&](AnswerWindow& a) { page = static_cast<FakeBrowserView*>(a.view())->page; };
        s.next();
        QVERIFY(page.indexOf("example.com/ref") >= 0);
        // With the answer at the bottom, the reference link comes before the "Incorrect." text.
        QVERIFY(page.indexOf("Incorrect.") > page.indexOf("example.com/ref"));

        s.action("mnu_answer_at_top")->trigger();
        // Choosing the top item saves "top" and clears the bottom check.
        QCOMPARE(s.fakes.settings.values["radorevid/stuff/putanswer"], "top");
        QVERIFY(!s.action("mnu_answer_at_bottom")->isChecked());
    }

    void web_mail_data()
    {
        // Each row gives the saved address, the typed input, the expected mail type, the address
        // saved afterwards and the number of prompts shown.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mailtype");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("asked");
        QTest::newRow("address typed") << "" << "me@example.com" << "web" << "me@example.com" << 1;
        // An empty or blank-only answer keeps the non-web mail type and saves no address.
        QTest::newRow("cancelled") << "" << "" << "outlook" << "" << 1;
        QTest::newRow("blanks only") << "" << "   " << "outlook" << "" << 1;
        QTest::newRow("address saved") << "old@example.com" << "" << "web" << "old@example.com" << 0;
    }
    void web_mail()
    {
        QFETCH(QString, saved);
        QFETCH(QString, typed);
        QFETCH(QString, mailtype);
        QFETCH(QString, email);
        QFETCH(int, asked);
        Session s;
        // With an address saved, web mail is chosen without a prompt.
        if (!saved.isEmpty())
            s.fakes.settings.values["radorevid/order/email"] = saved;
        s.start();
        QVERIFY(s.action("mnu_outlookexpress")->isChecked());
        // Queues the answer that the fake input dialog returns.
        s.dialogs.input_answers << typed;
        s.action("mnu_webmail")->trigger();
        QCOMPARE(s.dialogs.inputs.size(), asked);
        if (asked) {
            QCOMPARE(s.dialogs.inputs[0].text, "Please Enter your Email Address.");
            QCOMPARE(s.dialogs.inputs[0].caption, "Web Based Mail");
        }
        QCOMPARE(s.fakes.settings.values["radorevid/stuff/mailtype"], mailtype);
        QCOMPARE(s.fakes.settings.values.value("radorevid/order/email"), email);
        QCOMPARE(s.state->mail_method, int16(mailtype == "web" ? kMailWeb : kMailOutlook));
        QCOMPARE(s.action("mnu_webmail")->isChecked(), mailtype == "web");
        QCOMPARE(s.action("mnu_outlookexpress")->isChecked(), mailtype == "outlook");
    }

    void change_email_address()
    {
        Session s;
        s.fakes.settings.values["radorevid/order/email"] = "old@example.com";
        s.fakes.settings.values["radorevid/stuff/mailtype"] = "web";
        s.start();
        QVERIFY(s.action("mnu_webmail")->isChecked());
        // An empty answer keeps the old address; a new one replaces it.
        s.dialogs.input_answers << "";
        s.action("mnu_changeemailadd")->trigger();
        QCOMPARE(s.fakes.settings.values["radorevid/order/email"], "old@example.com");
        s.dialogs.input_answers << "new@example.com";
        s.action("mnu_changeemailadd")->trigger();
        QCOMPARE(s.fakes.settings.values["radorevid/order/email"], "new@example.com");
    }
};

QTEST_MAIN(TestSessionExtras)
#include "tst_session_extras.moc"
