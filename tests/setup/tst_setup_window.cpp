// The quiz-setup window on fakes: opening it, the quiz choice, options and
// modes, saving and restoring settings, starting a quiz, keys and life cycle.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "fakes/untyped_object.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

// Delivers the queued DeferredDelete events so objects handed to deleteLater are destroyed now; a
// test that unloads a window calls this before checking that its QPointer has gone null.
void flush_unloads()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds a full settings key under the prefix every stored value in these tests uses, e.g.
// key("backb") gives "radorevid/stuff/backb", so test maps and the fake settings use the same
// keys.
QString key(const char* name) { return QStringLiteral("radorevid/stuff/") + name; }

// One program run on fakes, the start window's Start pressed.
struct Run {
    // The order matters: the fake settings and services are filled in before the Shell is built,
    // so start() already sees the stored values and the bank given as the command line. Both
    // folders point at the temporary folder, so error.log is written where error_lines() reads it.
    // The two question hooks are swapped for counters before Start is pressed, so no real question
    // window opens.
    explicit Run(const QString& bank = "70070", const QMap<QString, QString>& stored = {})
    {
        fakes.settings.values = stored;
        fakes.services.command_line = bank;
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_quiz_setup(*shell);
        shell->show_question_window = [this] { ++question_windows; };
        shell->show_first_question = [this] { ++first_questions; };
        shell->start();
        // Presses the start window's Start, which is what brings up the quiz-setup window that
        // every test then inspects.
        shell->windows.start->start_quiz_click_sub();
    }
    // Resets the shell first and then flushes deferred deletes, so every window it unloaded is
    // destroyed while the fakes and state it uses still exist, and none is left over for the next
    // test.
    ~Run()
    {
        shell.reset();
        flush_unloads();
    }
    // Null when no setup window is loaded, e.g. after Shell::unload, or when the loaded widget is
    // not a SetupWindow.
    SetupWindow* setup() const { return qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data()); }
    template <typename T>
    T* control(const QString& name) const { return setup()->findChild<T*>(name); }
    // Tries a spin box first, since "howmanyq" is a QSpinBox; the label lookup covers names such
    // as "howmany".
    QString text(const char* name) const
    {
        if (auto* spin = control<QSpinBox>(name))
            return spin->text();
        return control<QLabel>(name)->text();
    }
    QCheckBox* box(const char* name) const { return control<QCheckBox>(name); }
    // Finds a QAction by object name and fires it, the same path a menu click or shortcut would
    // take.
    void trigger(const char* action) const { setup()->findChild<QAction*>(action)->trigger(); }
    // Returns the log's lines split on CRLF, with empty entries removed, so a trailing separator
    // adds no line: "a\r\nb\r\n" gives ["a","b"]. A log that does not exist yields an empty list,
    // which is how the tests assert that nothing was logged.
    QStringList error_lines() const
    {
        QFile f(folder.filePath("error.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
        lines.removeAll(QString());
        return lines;
    }
    // Collects the text of each message the fake dialogs recorded, in the order they were shown.
    QStringList message_texts() const
    {
        QStringList texts;
        for (const ShownMessage& m : fakes.dialogs.messages)
            texts << m.text;
        return texts;
    }

    // Members are destroyed in reverse order, so the shell goes first, then the state and fakes it
    // refers to, and the folder holding error.log goes last.
    QTemporaryDir folder;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    // Counts calls to the replaced shell hooks; the tests compare them to check that a quiz
    // started exactly once, or not at all.
    int question_windows = 0;
    int first_questions = 0;
};

}  // namespace

// Each slot builds its own Run, so no window, setting or state carries over between tests. A slot
// named *_data supplies the rows for the slot of the same name without the suffix.
class TestSetupWindow : public QObject {
    Q_OBJECT
private slots:
    // The expected part counts match the total divided by four and truncated: 205/4 gives 51 and
    // 246/4 gives 61. The nine-question file below gives 2 in the same way.
    void start_opens_the_setup_window_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("total");
        QTest::newRow("InDesign") << "70070" << "51" << "205";
        QTest::newRow("Photoshop") << "70171" << "61" << "246";
    }
    void start_opens_the_setup_window()
    {
        QFETCH(QString, bank);
        QFETCH(QString, count);
        QFETCH(QString, total);
        Run run(bank);
        // Start must have replaced the start window with the setup window, with Quiz A chosen and
        // the General tab showing.
        QVERIFY(run.setup());
        QVERIFY(run.setup()->isVisible());
        QVERIFY(!run.shell->windows.start->isVisible());
        QCOMPARE(run.setup()->windowTitle(), "Start the QUIZ");
        QVERIFY(run.control<QRadioButton>("which_quiz_1")->isChecked());
        QCOMPARE(run.text("howmanyq"), count);
        QCOMPARE(run.text("howmany"), total);
        QCOMPARE(run.control<QPushButton>("Command1")->text(), "&Start Quiz -A-");
        QCOMPARE(run.control<QTabWidget>("SSTab1")->currentIndex(), 0);
    }

    void study_button_and_start_window_count_the_cards_due_now()
    {
        // Builds a review card for bank "70070" whose due time is an hour offset from the same
        // base moment. Only the student, the question and that offset vary from card to card.
        auto card = [](const QString& student, int question, int due_in_hours) {
            CardRecord c{CardKey{student, "70070", question}, {}};
            c.card.state = fsrs::State::Review;
            c.card.stability = 2;
            c.card.difficulty = 5;
            c.card.last_review = QDateTime(QDate(2026, 1, 1), QTime(10, 0));
            c.card.due = QDateTime(QDate(2026, 1, 2), QTime(10, 0)).addSecs(due_in_hours * 3600);
            return c;
        };
        Run run("70070", {{key("studentname"), "Mary"}});
        // MARY's cards at -2 and 0 hours are expected to count and the one at +5 is not, giving 2.
        // BOB's card does not count toward Mary's total. The name is stored as "Mary" and typed as
        // "bob", yet they match the upper-case keys.
        run.fakes.study.stored = {card("MARY", 1, -2), card("MARY", 7, 0), card("MARY", 9, 5), card("BOB", 3, -1)};
        // The cards are put in after the window opened, so hiding and showing it again makes the
        // button count them anew.
        run.setup()->hide();
        run.setup()->show();
        auto* button = run.control<QPushButton>("cmd_study");
        QCOMPARE(button->text(), "S&tudy Due Cards (2)");

        auto* name = run.control<QLineEdit>("txtstudentname");
        name->setText("bob");
        // Emits editingFinished as leaving the box or pressing Enter would; the count then follows
        // the typed name, so BOB's single card gives (1).
        emit name->editingFinished();
        QCOMPARE(button->text(), "S&tudy Due Cards (1)");

        int opened = 0;
        run.shell->open_study = [&opened] { ++opened; };
        button->click();
        QCOMPARE(opened, 1);

        auto* due = run.shell->windows.start->findChild<QLabel*>("lblDueCards");
        // The start window still counts for the stored "Mary" rather than the typed "bob", so it
        // shows 2.
        run.shell->windows.start->show_due_cards();
        QVERIFY(!due->isHidden());
        QCOMPARE(due->text(), "Study cards due now: 2");  // the saved student's

        // A database that cannot be used: no number, and no message here.
        run.fakes.study.failure = StudyProblem::Corrupt;
        // With the study store failing, the button drops its number entirely and the start window
        // hides its label, and neither shows the corrupt-database message.
        emit name->editingFinished();
        QCOMPARE(button->text(), "S&tudy Due Cards");
        run.shell->windows.start->show_due_cards();
        QVERIFY(due->isHidden());
        QVERIFY(!run.message_texts().contains(study_problem_text(StudyProblem::Corrupt)));
    }

    // The reload reads the student's bank file again, not a built-in bank;
    // a file gone meanwhile is told and ends the program.
    void setup_reloads_a_bank_file_of_the_student()
    {
        // The file name contains a space. The expected bank id "unit_3" shows the extension
        // dropped and the space turned into an underscore.
        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath("unit 3.gift");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 9; ++i)
            f.write(QStringLiteral("Question %1? {=yes ~no}\n\n").arg(i).toUtf8());
        f.close();
        Run run(path);
        QVERIFY(run.setup());
        QVERIFY(run.setup()->isVisible());
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
        QCOMPARE(run.state->test_info.bank_id, "unit_3");
        // Nine questions in the file give a part size of 9/4 truncated, which is 2, and a total of
        // 9; the last question's text has its answer block stripped.
        QCOMPARE(run.text("howmanyq"), "2");
        QCOMPARE(run.text("howmany"), "9");
        QCOMPARE(run.state->question(9).text, "Question 9?");

        // The file is removed before reopening. The expected single message and end request with
        // code 1 show that the reopen reads the file from disk again, and that a missing file ends
        // the program.
        QVERIFY(QFile::remove(path));
        run.shell->open_quiz_setup();
        QCOMPARE(run.message_texts(), QStringList{"The bank file \"" + path + "\" cannot be opened: no such file."});
        QCOMPARE(run.fakes.end_requests, QList<int>{1});
    }

    // Options 5 and 6 both label the button "Final Exam" and offer the whole bank of 205, while
    // the single parts offer 51.
    void choosing_a_quiz_sets_caption_and_count_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("count");
        QTest::newRow("Quiz B") << 2 << "&Start Quiz -B-" << "51";
        QTest::newRow("Quiz D") << 4 << "&Start Quiz -D-" << "51";
        QTest::newRow("all") << 5 << "Final Exam" << "205";
        QTest::newRow("final") << 6 << "Final Exam" << "205";
    }
    void choosing_a_quiz_sets_caption_and_count()
    {
        QFETCH(int, option);
        QFETCH(QString, caption);
        QFETCH(QString, count);
        Run run;
        // Chosen from code, as a retake does: the caption follows too.
        run.control<QRadioButton>(QString("which_quiz_%1").arg(option))->setChecked(true);
        QCOMPARE(run.control<QPushButton>("Command1")->text(), caption);
        QCOMPARE(run.text("howmanyq"), count);
    }

    // Worked cases from the cap of 51: "dd" gives 49. Sixty downs stop at 1 and one up gives 2. A
    // page step is 10, so "D" gives 41 and six pages stop at 1. In "99" the second digit is
    // refused because 99 would pass the cap, leaving 9. A typed 0 is below 1 and is dropped, so 51
    // returns.
    void the_count_follows_the_keys_within_bounds_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("keys");  // u/d arrows, U/D pages, digits typed over the number
        QTest::addColumn<QString>("count");
        QTest::newRow("up at the cap") << 1 << "u" << "51";
        QTest::newRow("down") << 1 << "dd" << "49";
        QTest::newRow("down past 1, then up") << 1 << QString(60, 'd') + "u" << "2";
        QTest::newRow("page down") << 1 << "D" << "41";
        QTest::newRow("page down past 1") << 1 << "DDDDDD" << "1";
        QTest::newRow("page up at the cap") << 1 << "DU" << "51";
        QTest::newRow("typed") << 1 << "5" << "5";
        QTest::newRow("typed past the cap") << 1 << "99" << "9";
        QTest::newRow("typed 0") << 1 << "0" << "51";
        QTest::newRow("final exam cap") << 6 << "uU" << "205";
        QTest::newRow("final exam, typed") << 6 << "150" << "150";
    }
    void the_count_follows_the_keys_within_bounds()
    {
        QFETCH(int, option);
        QFETCH(QString, keys);
        QFETCH(QString, count);
        Run run;
        run.control<QRadioButton>(QString("which_quiz_%1").arg(option))->setChecked(true);
        run.setup()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.setup()));
        auto* spin = run.control<QSpinBox>("howmanyq");
        QVERIFY(spin);
        // Reached by its access key, as a keyboard user would.
        QTest::keyClick(run.setup()->focusWidget(), Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), spin);
        bool typing = false;
        // The first digit is preceded by Ctrl+A so that it replaces the shown number; later digits
        // append. Letters map to arrow or page keys.
        for (const QChar c : keys) {
            if (c.isDigit()) {
                if (!typing)
                    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
                typing = true;
                QTest::keyClicks(spin, QString(c));
                continue;
            }
            const Qt::Key key = c == 'u' ? Qt::Key_Up : c == 'd' ? Qt::Key_Down : c == 'U' ? Qt::Key_PageUp : Qt::Key_PageDown;
            QTest::keyClick(spin, key);
        }
        QTest::keyClick(spin, Qt::Key_Tab);  // leaving the box settles what was typed
        // Both the shown text and the value are checked, so a number that was typed but not
        // accepted cannot pass.
        QCOMPARE(run.text("howmanyq"), count);
        QCOMPARE(spin->value(), count.toInt());
        // Start must copy the settled count into quiz_length.
        run.control<QPushButton>("Command1")->click();
        QCOMPARE(run.state->quiz_length, count.toInt());
    }

    // A screen reader must find the spin box by Tab, see it as a spin box whose name mentions
    // questions, and read 51 both as its value and as its text.
    void a_screen_reader_reads_the_count()
    {
        Run run;
        auto* spin = run.control<QSpinBox>("howmanyq");
        QVERIFY(spin);
        QVERIFY(spin->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(spin);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::SpinBox);
        QVERIFY(a->text(QAccessible::Name).contains("questions", Qt::CaseInsensitive));
        QVERIFY(a->valueInterface());
        QCOMPARE(a->valueInterface()->currentValue().toInt(), 51);
        QCOMPARE(a->text(QAccessible::Value), "51");
    }

    void part_counts_survive_a_final_exam()
    {
        // The final exam on the 246-question bank sets quiz_length to 246. Reopening setup must
        // still offer the part size of 61 rather than the last quiz length, and starting then uses
        // 61.
        Run run("70171");
        run.control<QRadioButton>("which_quiz_6")->setChecked(true);
        run.control<QPushButton>("Command1")->click();
        QCOMPARE(run.state->quiz_length, 246);
        run.shell->open_quiz_setup();
        QCOMPARE(run.text("howmanyq"), "61");
        run.control<QPushButton>("Command1")->click();
        QCOMPARE(run.state->quiz_length, 61);
    }

    // With nothing stored, exactly one log line is expected. Only its tail is compared, because
    // the start of the line is not fixed. The checked chkRadio box shows up in the state as -1.
    void first_run_shows_design_defaults_and_logs_one_line()
    {
        Run run;
        for (const char* on : {"answer_when_wrong", "random_answers", "scoregraph", "backb", "showhowmanyanswers", "chkRadio"})
            QVERIFY2(run.box(on)->isChecked(), on);
        for (const char* off : {"answer_when_right", "random_questions", "timeron", "chkEmbed", "askwrong"})
            QVERIFY2(!run.box(off)->isChecked(), off);
        QCOMPARE(run.control<QLineEdit>("timeamount")->text(), "30");
        QVERIFY(run.control<QLineEdit>("timeamount")->isHidden());
        QCOMPARE(run.control<QLineEdit>("txtstudentname")->text(), "STUDENT");
        const QStringList lines = run.error_lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].endsWith(" - pick_a_quiz form load() - pick_a_quiz 13 - Type mismatch - "), qPrintable(lines[0]));
        QCOMPARE(run.state->use_radio_buttons, -1);
    }

    void save_settings_writes_every_key_and_a_restart_restores_them()
    {
        // Filled inside the inner scope and read after that Run is destroyed, so the restart below
        // starts from only what was saved.
        QMap<QString, QString> stored;
        {
            Run run;
            run.box("answer_when_right")->setChecked(true);
            run.box("answer_when_wrong")->setChecked(false);
            run.box("timeron")->setChecked(true);
            run.control<QLineEdit>("timeamount")->setText("45");
            run.box("random_questions")->setChecked(true);
            run.box("backb")->setChecked(false);
            run.box("chkRadio")->setChecked(false);
            run.box("chkEmbed")->setChecked(true);
            run.trigger("cmd_save_settings");
            QCOMPARE(run.message_texts(), QStringList{"User Settings have been saved."});
            stored = run.fakes.settings.values;
        }
        // Saved flags carry a leading space, as " 1" and " 0", while EmbedWM is "1" without one.
        // Random answers, the score graph and the answer count were left on and are saved as " 1".
        QCOMPARE(stored.value(key("savesettings")), "saved");
        QCOMPARE(stored.value(key("answerwhenright")), " 1");
        QCOMPARE(stored.value(key("answerwhenwrong")), " 0");
        QCOMPARE(stored.value(key("timedtest")), " 1");
        QCOMPARE(stored.value(key("timedminutes")), " 45");
        QCOMPARE(stored.value(key("randomquestions1")), " 1");
        QCOMPARE(stored.value(key("randomanswers1")), " 1");
        QCOMPARE(stored.value(key("scoregraph1")), " 1");
        QCOMPARE(stored.value(key("backb")), " 0");
        QCOMPARE(stored.value(key("show#answers")), " 1");
        QCOMPARE(stored.value(key("radio")), " 0");
        QCOMPARE(stored.value(key("EmbedWM")), "1");
        QCOMPARE(stored.value(key("savedfont")), "12");

        // Restarting with the saved map must restore every box, show the minutes box because the
        // timer is on, map the unchecked radio box to 0, and log nothing, unlike the first run.
        Run again("70070", stored);
        QVERIFY(again.box("answer_when_right")->isChecked());
        QVERIFY(!again.box("answer_when_wrong")->isChecked());
        QVERIFY(again.box("timeron")->isChecked());
        QVERIFY(!again.control<QLineEdit>("timeamount")->isHidden());
        QCOMPARE(again.control<QLineEdit>("timeamount")->text(), "45");
        QVERIFY(again.box("random_questions")->isChecked());
        QVERIFY(!again.box("backb")->isChecked());
        QVERIFY(!again.box("chkRadio")->isChecked());
        QVERIFY(again.box("chkEmbed")->isChecked());
        QCOMPARE(again.state->use_radio_buttons, 0);
        QVERIFY(again.error_lines().isEmpty());
    }

    // Letters, an empty box, two numbers and 40000 are each expected to be rejected as minutes.
    void minutes_that_are_no_number_keep_the_stored_value_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("two numbers") << "1 2";
        QTest::newRow("out of range") << "40000";
    }
    // The save itself still succeeds, since "savesettings" becomes "saved", but the rejected
    // minutes leave the stored " 20" in place.
    void minutes_that_are_no_number_keep_the_stored_value()
    {
        QFETCH(QString, typed);
        Run run("70070", {{key("timedminutes"), " 20"}});
        run.control<QLineEdit>("timeamount")->setText(typed);
        run.control<QPushButton>("savesettings")->click();
        QCOMPARE(run.fakes.settings.values.value(key("timedminutes")), " 20");
        QCOMPARE(run.fakes.settings.values.value(key("savesettings")), "saved");
    }

    // With writes failing, the only message is the failure notice, not the success one, and the
    // log gains a line with the fixed tail shown.
    void a_save_that_fails_is_reported_not_announced()
    {
        Run run;
        run.fakes.settings.fail_writes = true;
        run.trigger("mnu_savesettings");
        QCOMPARE(run.fakes.dialogs.messages.size(), 1);
        QVERIFY(run.fakes.dialogs.messages[0].text.startsWith("User Settings could not be saved"));
        QVERIFY(run.error_lines().last().endsWith(" - save_settings() - pick_a_quiz 75 - Path/File access error - "));
    }

    // Stored text maps to a check state: " 1", "-1" and "99999" check the box, "2" and "2.5" make
    // it partial, and letters or empty leave it unchecked. Only "-1" and "99999" add a log line.
    // The other keys are seeded as a saved run would store them.
    void stored_check_box_values_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("logged");
        QTest::newRow("empty") << "" << int(Qt::Unchecked) << false;
        QTest::newRow("signed one") << " 1" << int(Qt::Checked) << false;
        QTest::newRow("letters") << "abc" << int(Qt::Unchecked) << false;
        QTest::newRow("two") << "2" << int(Qt::PartiallyChecked) << false;
        QTest::newRow("minus one") << "-1" << int(Qt::Checked) << true;
        QTest::newRow("half") << "2.5" << int(Qt::PartiallyChecked) << false;
        QTest::newRow("huge") << "99999" << int(Qt::Checked) << true;
    }
    void stored_check_box_values()
    {
        QFETCH(QString, stored);
        QFETCH(int, state);
        QFETCH(bool, logged);
        Run run("70070", {{key("savesettings"), "saved"}, {key("show#answers"), " 1"}, {key("backb"), stored}});
        // In every case the window still opens, whatever the stored value was.
        QCOMPARE(int(run.box("backb")->checkState()), state);
        QCOMPARE(run.error_lines().size(), logged ? 1 : 0);
        QVERIFY(run.setup()->isVisible());
    }

    // Simulator mode turns on the timer at 60 minutes and random order, turns feedback, back and
    // graph off, and announces this under the program title. Learning mode restores the design
    // values, 30 minutes with the timer hidden, without moving the scroll bar. Neither mode writes
    // settings.
    void testing_modes_set_the_options()
    {
        Run run;
        run.control<QPushButton>("Command2")->click();
        QVERIFY(run.box("timeron")->isChecked());
        QVERIFY(!run.control<QLineEdit>("timeamount")->isHidden());
        QCOMPARE(run.control<QLineEdit>("timeamount")->text(), "60");
        QVERIFY(!run.box("answer_when_wrong")->isChecked());
        QVERIFY(!run.box("backb")->isChecked());
        QVERIFY(!run.box("scoregraph")->isChecked());
        QVERIFY(run.box("random_questions")->isChecked());
        QCOMPARE(run.fakes.dialogs.messages.last().text, "User Settings have been changed to simulate the actual exam.");
        QCOMPARE(run.fakes.dialogs.messages.last().caption, QString::fromLatin1(kProgramTitle));
        const int spinner = run.control<QScrollBar>("VScroll1")->value();

        run.trigger("mnu_learningmode");
        QVERIFY(!run.box("timeron")->isChecked());
        QVERIFY(run.control<QLineEdit>("timeamount")->isHidden());
        QCOMPARE(run.control<QLineEdit>("timeamount")->text(), "30");
        QVERIFY(run.box("answer_when_wrong")->isChecked());
        QVERIFY(run.box("backb")->isChecked());
        QVERIFY(run.box("scoregraph")->isChecked());
        QCOMPARE(run.control<QScrollBar>("VScroll1")->value(), spinner);
        QCOMPARE(run.fakes.dialogs.messages.last().text, "User Settings have been changed to enhance learning.");
        QCOMPARE(run.fakes.dialogs.messages.last().caption, "User Settings");
        QVERIFY(run.fakes.settings.values.value(key("savesettings")).isEmpty());
    }

    // "how" is empty for design defaults, "check" ticks the box, and a button name clicks it. The
    // last row ticks the box and then clicks restore_defaults, which is expected to clear it
    // again.
    void review_before_grading_is_an_option_of_its_own_data()
    {
        QTest::addColumn<QString>("how");  // how the box is set before Start
        QTest::addColumn<bool>("on");
        QTest::newRow("design default") << "" << false;
        QTest::newRow("checked") << "check" << true;
        QTest::newRow("Simulator Mode") << "Command2" << true;
        QTest::newRow("Learning Mode after a check") << "restore_defaults" << false;
    }
    void review_before_grading_is_an_option_of_its_own()
    {
        QFETCH(QString, how);
        QFETCH(bool, on);
        QMap<QString, QString> stored;
        {
            Run run;
            // Both the "check" row and the restore_defaults row tick the box first; only the
            // button rows then click something.
            if (how == "check" || how == "restore_defaults")
                run.box("chkReview")->setChecked(true);
            if (how == "Command2" || how == "restore_defaults")
                run.control<QPushButton>(qPrintable(how))->click();
            QCOMPARE(run.box("chkReview")->isChecked(), on);
            run.trigger("cmd_save_settings");
            stored = run.fakes.settings.values;
            // Start must copy the box into review_before_grading and clear the flag left from an
            // earlier quiz, here flag 4, back to 0.
            run.state->review_flags[4] = 1;  // a flag of the last quiz
            run.control<QPushButton>("Command1")->click();
            QCOMPARE(run.question_windows, 1);
            QCOMPARE(run.state->review_before_grading, on ? 1 : 0);
            QCOMPARE(run.state->review_flags[4], 0);
        }
        // Saved as " 1" or " 0" under the key that contains spaces, and restored on the next run
        // with no log line.
        QCOMPARE(stored.value(key("Review before grading")), on ? " 1" : " 0");
        Run again("70070", stored);
        QCOMPARE(again.box("chkReview")->isChecked(), on);
        QVERIFY(again.error_lines().isEmpty());
    }

    // The scroll bar runs opposite to the minutes. Both expectations fit minutes = 200 minus the
    // scroll value: one step down from the value for 30 gives 31, and 0 gives 200.
    void the_minutes_spinner_writes_the_box()
    {
        Run run;
        run.box("timeron")->setChecked(true);
        auto* spin = run.control<QScrollBar>("VScroll1");
        spin->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(run.control<QLineEdit>("timeamount")->text(), "31");
        spin->setValue(0);
        QCOMPARE(run.control<QLineEdit>("timeamount")->text(), "200");
    }

    // The setup is Quiz C, a timer of 0 minutes, feedback when right, the answer count off, and a
    // name with an apostrophe and a hyphen.
    void starting_copies_the_options_and_builds_the_quiz()
    {
        Run run;
        run.control<QRadioButton>("which_quiz_3")->setChecked(true);
        run.box("timeron")->setChecked(true);
        run.control<QLineEdit>("timeamount")->setText("0");
        run.box("answer_when_right")->setChecked(true);
        run.box("showhowmanyanswers")->setChecked(false);
        run.control<QLineEdit>("txtstudentname")->setText("o'brien-2");
        run.control<QPushButton>("Command1")->click();

        QCOMPARE(run.question_windows, 1);
        QCOMPARE(run.first_questions, 1);
        QVERIFY(!run.setup()->isVisible());
        QVERIFY(!run.fakes.cursor.busy);
        // Quiz C starts at question 3 and steps by 4, so its 51st question is 3 + 50×4 = 203. That
        // is why 203 is marked and 204, which is outside the quiz, is not.
        QCOMPARE(run.state->quiz_kind, 3);
        QCOMPARE(run.state->quiz_start, 3);
        QCOMPARE(run.state->quiz_step, 4);
        QCOMPARE(run.state->quiz_length, 51);
        QCOMPARE(run.state->quiz_order[51], 51);
        QCOMPARE(run.state->timed_quiz, 1);
        // A typed limit of 0 minutes becomes 1.
        QCOMPARE(run.state->time_limit_minutes, 1);
        QCOMPARE(run.state->quiz_start_time, run.fakes.clock.time);
        QCOMPARE(run.state->show_answer_when_right, 1);
        QCOMPARE(run.state->show_answer_when_wrong, 1);
        QCOMPARE(run.state->show_answer_count, 0);
        QCOMPARE(run.state->back_button_enabled, 1);
        // The name is upper-cased, with the apostrophe and hyphen turned into spaces, and the
        // normalized form is also what gets saved.
        QCOMPARE(run.state->student_name, "O BRIEN 2");
        QCOMPARE(run.fakes.settings.values.value(key("studentname")), "O BRIEN 2");
        QCOMPARE(run.state->question(203).answer_state, 3);
        QCOMPARE(run.state->missed_flags[203], "1");
        QCOMPARE(run.state->missed_flags[204], "0");
    }

    // The window is unloaded first so that open_quiz_setup loads a fresh one in retake mode. With
    // no missed questions it tells the user, keeps setup open, starts nothing and clears
    // retake_quiz.
    void a_retake_with_nothing_missed_keeps_the_setup_window()
    {
        Run run;
        Shell::unload(run.shell->windows.quiz_setup);
        run.state->quiz_kind = 2;
        run.state->retake_quiz = 2;
        run.state->test_info.missed_count = 0;
        run.shell->open_quiz_setup();
        QCOMPARE(run.message_texts(), QStringList{"You did not get any wrong."});
        QCOMPARE(run.question_windows, 0);
        QVERIFY(run.setup()->isVisible());
        QVERIFY(!run.fakes.cursor.busy);
        QCOMPARE(run.state->retake_quiz, 0);
    }

    // Quiz B takes questions that are 2 more than a multiple of 4, so 10 and 6 belong to it and 7
    // does not. The retake therefore has length 2 with order 10, 6, and it starts directly from
    // the load without showing setup.
    void a_retake_starts_from_the_load()
    {
        Run run;
        Shell::unload(run.shell->windows.quiz_setup);
        run.state->quiz_kind = 2;
        run.state->retake_quiz = 2;
        run.state->test_info.missed_count = 3;
        run.state->test_info.missed_list[1] = 10;
        run.state->test_info.missed_list[2] = 7;   // Quiz C's: dropped
        run.state->test_info.missed_list[3] = 6;
        run.shell->load_quiz_setup();
        QCOMPARE(run.question_windows, 1);
        QCOMPARE(run.state->quiz_length, 2);
        QCOMPARE(run.state->quiz_order[1], 10);
        QCOMPARE(run.state->quiz_order[2], 6);
        QCOMPARE(run.state->retake_mode, 1);
        QCOMPARE(run.state->retake_quiz, 0);
        QVERIFY(!run.setup()->isVisible());
    }

    // The hook clicks Start again while the first start is still running. The single count on each
    // hook shows that the nested click is ignored.
    void a_second_start_while_starting_does_nothing()
    {
        Run run;
        run.shell->show_question_window = [&run] {
            ++run.question_windows;
            run.control<QPushButton>("Command1")->click();
        };
        run.control<QPushButton>("Command1")->click();
        QCOMPARE(run.question_windows, 1);
        QCOMPARE(run.first_questions, 1);
    }

    // Alt+S must go to Start rather than to a save action, so a question window opens and
    // "savesettings" stays unwritten.
    void alt_s_starts_the_quiz_rather_than_saving()
    {
        Run run;
        run.setup()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.setup()));
        QTest::keyClick(run.setup()->focusWidget(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(run.question_windows, 1);
        QVERIFY(run.fakes.settings.values.value(key("savesettings")).isEmpty());
    }

    void alt_s_starts_every_kind_of_quiz_data()
    {
        QTest::addColumn<int>("option");
        for (int option = 1; option <= 6; ++option)
            QTest::newRow(qPrintable(QString::number(option))) << option;
    }
    // Alt+S must start whichever quiz is chosen, from each of the single parts through to the
    // final exam, and save nothing.
    void alt_s_starts_every_kind_of_quiz()
    {
        QFETCH(int, option);
        Run run;
        run.control<QRadioButton>(QString("which_quiz_%1").arg(option))->setChecked(true);
        run.setup()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.setup()));
        QTest::keyClick(run.setup()->focusWidget(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(run.question_windows, 1);
        QCOMPARE(int(run.state->quiz_kind), option);
        QVERIFY(run.fakes.settings.values.value(key("savesettings")).isEmpty());
    }

    void alt_u_opens_the_update_menu_on_every_tab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("General") << 0;
        QTest::newRow("Advanced Options") << 1;
        QTest::newRow("Quoba Study Saver") << 3;
    }
    void alt_u_opens_the_update_menu_on_every_tab()
    {
        // The shuffle box is read before the key and compared after it, so the key must only open
        // the menu, changing no option and asking nothing.
        QFETCH(int, tab);
        Run run;
        run.control<QTabWidget>("SSTab1")->setCurrentIndex(tab);
        run.setup()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.setup()));
        const bool shuffled = run.box("random_questions")->isChecked();
        // Some tabs may leave no focused widget, so the key goes to the window itself in that
        // case.
        QTest::keyClick(run.setup()->focusWidget() ? run.setup()->focusWidget() : run.setup(), Qt::Key_U,
                        Qt::AltModifier);
        auto* menu = run.setup()->findChild<QMenu*>("mnu_update");
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        QCOMPARE(run.box("random_questions")->isChecked(), shuffled);
        QVERIFY(run.fakes.dialogs.messages.isEmpty());  // no reset asked
    }

    void keys_for_an_untyped_object_leave_the_window_alone_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Alt+S") << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::AltModifier);
    }
    // Two keys are tried, Enter and Alt+S, the two that would otherwise start a quiz in this
    // window.
    void keys_for_an_untyped_object_leave_the_window_alone()
    {
        // The web engine's own objects have no C++ type information; the
        // window's key handling sees their keys too and must leave them be.
        QFETCH(int, code);
        QFETCH(Qt::KeyboardModifiers, mods);
        Run run;
        run.setup()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.setup()));
        const auto foreign = make_untyped_object();
        // Sends both events a real key press produces, straight to the foreign object. Neither may
        // start a quiz or save settings.
        for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress}) {
            QKeyEvent e(type, code, mods);
            QCoreApplication::sendEvent(foreign.get(), &e);
        }
        QCOMPARE(run.question_windows, 0);
        QVERIFY(run.fakes.settings.values.value(key("savesettings")).isEmpty());
    }

    // Enter in the name box must start the quiz, just as Start does.
    void enter_in_the_name_box_starts_the_quiz()
    {
        Run run;
        run.setup()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.setup()));
        auto* name = run.control<QLineEdit>("txtstudentname");
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(run.question_windows, 1);
    }

    // The state follows the box as typed, with leading spaces and case kept; the normalizing seen
    // at Start is not applied here.
    void a_typed_name_follows_the_box()
    {
        Run run;
        run.control<QLineEdit>("txtstudentname")->setText("  Smith");
        QCOMPARE(run.state->student_name, "  Smith");
    }

    // The first exit is refused with No, so nothing ends. The second has no queued answer left,
    // and the expected end request with code 0 shows that it goes ahead.
    void exit_asks_first()
    {
        Run run;
        run.fakes.dialogs.message_answers = {MessageResult::No};
        run.trigger("menu_exit");
        QVERIFY(run.fakes.end_requests.isEmpty());
        QCOMPARE(run.fakes.dialogs.messages[0].text, "Are you sure you want to exit the program?");
        QCOMPARE(run.fakes.dialogs.messages[0].caption, "Exit Program?");
        run.trigger("menu_exit");
        QCOMPARE(run.fakes.end_requests, QList<int>{0});
    }

    // Unloading must clear the pointer at once, so the next load makes a new window while the old
    // one lingers until the deferred deletes run. Unloading ends nothing, but closing the window
    // ends the program with code 0.
    void unloading_does_not_end_the_program_but_closing_does()
    {
        Run run;
        QPointer<QWidget> old = run.shell->windows.quiz_setup;
        Shell::unload(run.shell->windows.quiz_setup);
        QVERIFY(!run.shell->windows.quiz_setup);   // gone at once for the next load
        run.shell->load_quiz_setup();
        QVERIFY(run.shell->windows.quiz_setup && run.shell->windows.quiz_setup != old);
        flush_unloads();
        QVERIFY(!old);
        QVERIFY(run.fakes.end_requests.isEmpty());
        QVERIFY(run.shell->windows.start);

        run.setup()->close();
        QCOMPARE(run.fakes.end_requests, QList<int>{0});
    }

    // Opening flash cards shows a message under their own caption, unloads the setup window and
    // starts no quiz.
    void flash_cards_leave_the_options_alone()
    {
        Run run;
        int opened = 0;
        run.shell->open_flash_cards = [&opened] { ++opened; };
        run.control<QPushButton>("cmd_flashcards")->click();
        QCOMPARE(opened, 1);
        QCOMPARE(run.fakes.dialogs.messages[0].caption, "Quoba Flash Cards");
        QVERIFY(!run.shell->windows.quiz_setup);
        QCOMPARE(run.question_windows, 0);
    }
};

// Creates the application and runs each private slot in turn, feeding rows from the matching _data
// slots. The .moc include supplies the Q_OBJECT code for this class.
QTEST_MAIN(TestSetupWindow)
#include "tst_setup_window.moc"
