// The rest of the quiz-setup window on fakes: the category chooser, the
// score history, the update check, help, the study-saver tab and the
// window's size.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "fakes/pdf_tools.h"
#include "results/score_history.h"
#include "setup/history_document.h"
#include "loopback_http.h"
#include "platform/update_fetch.h"
#include "setup/quiz_selection.h"
#include "setup/setup_window.h"
#include "setup/update_check.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QAccessible>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

// Delivers every pending deferred deletion at once, so windows unloaded through deleteLater are
// really destroyed before the test checks what followed. Without it they would linger until an
// event loop next runs.
void flush_unloads()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Creates the file, or truncates it, and writes the contents. A failed open records the test
// failure but returns only from this helper, so the calling test goes on running.
void touch(const QString& path, const QByteArray& contents = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contents);
}

// One program run on fakes, the start window's Start pressed.
struct Run {
    // The order matters. Settings and services are filled before the Shell is built from them, and
    // the quiz-setup window is installed before start(). The two show hooks are replaced with
    // counters so a quiz start opens no real question window. Pressing the start window's Start
    // then brings up the setup window. The command line carries the bank to load.
    explicit Run(const QString& bank = "70171", const QMap<QString, QString>& stored = {})
    {
        fakes.settings.values = stored;
        fakes.services.command_line = bank;
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = program.path();
        fakes.services.make_update_fetcher = [](QObject* parent) { return new UpdateFetch(parent); };
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_quiz_setup(*shell);
        shell->show_question_window = [this] { ++question_windows; };
        shell->show_first_question = [this] { ++first_questions; };
        shell->start();
        shell->windows.start->start_quiz_click_sub();
        // As the window becomes active: both lists filled.
        setup()->fill_category_lists();
    }
    // Resets the shell explicitly and then flushes deferred deletions, so windows queued for
    // deletion are destroyed while the state, the fakes and the temporary folders still exist.
    // Plain member destruction would not run those deletions at all.
    ~Run()
    {
        shell.reset();
        flush_unloads();
    }
    // Null once the setup window has been unloaded, or if the slot holds some other kind of
    // window. Every helper below goes through it.
    SetupWindow* setup() const { return qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data()); }
    template <typename T>
    T* control(const QString& name) const { return setup()->findChild<T*>(name); }
    QListWidget* left() const { return control<QListWidget>("lst_cats_to_ask"); }
    QListWidget* right() const { return control<QListWidget>("lst_cats_not_to_ask"); }
    void click(const char* button) const { control<QPushButton>(button)->click(); }
    void trigger(const char* action) const { setup()->findChild<QAction*>(action)->trigger(); }
    void type_name(const QString& name) const { control<QLineEdit>("txtstudentname")->setText(name); }
    // The texts of every message the fake dialogs recorded, in the order they were shown, so tests
    // can compare a whole exchange at once.
    QStringList message_texts() const
    {
        QStringList texts;
        for (const ShownMessage& m : fakes.dialogs.messages)
            texts << m.text;
        return texts;
    }
    QString in_folder(const QString& name) const { return folder.filePath(name); }

    // The student's current folder, where results and history files are written and looked for.
    QTemporaryDir folder;
    // The program folder: help pages and the downloaded version copy live here, never in the
    // current folder.
    QTemporaryDir program;
    FakePlatform fakes;
    // Held by pointer so the Shell built in the constructor can keep a reference to one AppState
    // for the whole run.
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    // Counted by the show hooks set in the constructor; a refused start leaves both at zero.
    int question_windows = 0;
    int first_questions = 0;
};

// The texts of a list in row order, for comparison with expected name lists.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Highlights the entries at these rows (and only those).
void highlight(QListWidget* list, const QList<int>& rows)
{
    // Clearing first matters, because a list may still carry highlights from an earlier step. Rows
    // are zero-based positions in the list as it stands now, not category numbers.
    list->clearSelection();
    for (int r : rows)
        list->item(r)->setSelected(true);
}

// The seven category names of the default bank, in bank order; entry c-1 names category c. Tests
// compare these exact spellings.
const QStringList kPhotoshop = {
    "General knowledge and work area",
    "Importing, adjusting and working with selections",
    "Creating and using layers, masks and channels",
    "Managing and correcting color, drawing and editing",
    "Painting, retouching and using actions",
    "Working with type, saving and exporting",
    "Ouputting to print and web",
};

// Waits for the answer of an update check the window started.
bool wait_for_answer(const Run& run)
{
    // Polls, processing events, until the window reports it is no longer checking. It gives up
    // after 20000 ms and then returns false, which the caller's QVERIFY turns into a failure.
    return QTest::qWaitFor([&run] { return !run.setup()->checking_for_upgrade(); }, 20000);
}

}  // namespace

// Each private slot runs as one test. A slot ending in _data supplies the rows for the slot of the
// same name without the suffix.
class TestSetupTabs : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, so an update address pointed at one test's loopback server
    // never reaches the next test.
    void cleanup() { qunsetenv(kUpdateAddressVariable); }

    // ---- Categories -----------------------------------------------------------------

    void the_categories_tab_lists_the_bank_categories()
    {
        // Right after Start, every category sits on the left (ask) side and the right side is
        // empty.
        Run run;
        QCOMPARE(entries(run.left()), kPhotoshop);
        QVERIFY(entries(run.right()).isEmpty());
        QCOMPARE(run.left()->selectionMode(), QAbstractItemView::ExtendedSelection);
        auto* tabs = run.control<QTabWidget>("SSTab1");
        // Index 2 of the tab widget is the category tab.
        QCOMPARE(tabs->tabText(2), "Select Categories");
        QVERIFY(tabs->isTabVisible(2));
        // Whatever the lists held, activation fills them afresh.
        run.left()->item(0)->setSelected(true);
        // Moves the first category right, so the activation below has something to undo.
        run.click("cmd_remove_cat");
        run.setup()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.setup()));
        // Refilling happens on the activation event, so the comparison retries until the event has
        // been handled.
        QTRY_COMPARE(entries(run.left()), kPhotoshop);
        QVERIFY(entries(run.right()).isEmpty());
    }

    // Steps are written as "action:rows", with the highlighted rows zero-based in the current
    // list. The expected columns are one-based category numbers. For example, ">:1,3" highlights
    // rows 1 and 3, which are categories 2 and 4, leaving 1, 3, 5, 6 and 7 on the left.
    void moves_data()
    {
        // Each step: an action and, for ">" "<" and the double-clicks, the
        // rows highlighted first.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("left");   // categories, by number, in list order
        QTest::addColumn<QList<int>>("right");
        QTest::newRow("> two") << QStringList{">:1,3"} << QList<int>{1, 3, 5, 6, 7} << QList<int>{2, 4};
        QTest::newRow("> nothing highlighted") << QStringList{">:"} << QList<int>{1, 2, 3, 4, 5, 6, 7} << QList<int>{};
        QTest::newRow(">>") << QStringList{">>"} << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6, 7};
        // After ">>" the right list holds all seven categories; its rows 2 and 4 are categories 3
        // and 5, which return to the left.
        QTest::newRow(">> then < third and fifth")
            << QStringList{">>", "<:2,4"} << QList<int>{3, 5} << QList<int>{1, 2, 4, 6, 7};
        // Categories 1 and 7 go right. "<<" then appends them back to the end of the left list, so
        // the left list no longer follows bank order.
        QTest::newRow("> then <<") << QStringList{">:0,6", "<<"} << QList<int>{2, 3, 4, 5, 6, 1, 7} << QList<int>{};
        QTest::newRow("double-click left") << QStringList{"dl:4"} << QList<int>{1, 2, 3, 4, 6, 7} << QList<int>{5};
        // A double-click moves every highlighted entry, not only the one clicked.
        QTest::newRow("double-click left moves all highlighted")
            << QStringList{"dl:0,4"} << QList<int>{2, 3, 4, 6, 7} << QList<int>{1, 5};
        // Once everything is on the right, row 1 there is category 2.
        QTest::newRow("double-click right")
            << QStringList{">>", "dr:1"} << QList<int>{2} << QList<int>{1, 3, 4, 5, 6, 7};
    }
    void moves()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, left);
        QFETCH(QList<int>, right);
        Run run;
        for (const QString& step : steps) {
            // section(':', 0, 0) yields the action. section(':', 1) yields the text after the
            // colon, which is empty for ">>", "<<" and ">:".
            const QString action = step.section(':', 0, 0);
            QList<int> rows;
            // SkipEmptyParts turns an empty row text into an empty list, so "> nothing
            // highlighted" clicks with no highlight at all.
            for (const QString& r : step.section(':', 1).split(',', Qt::SkipEmptyParts))
                rows << r.toInt();
            if (action == ">>") {
                run.click("cmd_remove_all_cat");
            } else if (action == "<<") {
                run.click("cmd_add_all_cat");
            } else if (action == ">") {
                highlight(run.left(), rows);
                run.click("cmd_remove_cat");
            } else if (action == "<") {
                highlight(run.right(), rows);
                run.click("cmd_add_cat");
            } else {
                // Any other action is a double-click, "dl" on the left list and "dr" on the right.
                // The signal is emitted for the last highlighted row, so these steps need at least
                // one row.
                QListWidget* list = action == "dl" ? run.left() : run.right();
                highlight(list, rows);
                emit list->itemDoubleClicked(list->item(rows.last()));
            }
        }
        // Maps category numbers to names through kPhotoshop, one-based to zero-based.
        auto names = [](const QList<int>& numbers) {
            QStringList out;
            for (int c : numbers)
                out << kPhotoshop[c - 1];
            return out;
        };
        QCOMPARE(entries(run.left()), names(left));
        QCOMPARE(entries(run.right()), names(right));
        // Every kind of move leaves no highlight behind in either list.
        for (QListWidget* list : {run.left(), run.right()})
            QVERIFY(list->selectedItems().isEmpty());
    }

    void a_category_start_asks_only_the_categories_left()
    {
        Run run;
        // Checked beforehand to show that a category start clears it.
        run.control<QCheckBox>("askwrong")->setChecked(true);
        // Rows 1 and 4 are categories 2 and 5, which leave the ask side.
        highlight(run.left(), {1, 4});
        run.click("cmd_remove_cat");
        run.click("cmd_start_cat_quiz");

        QCOMPARE(run.question_windows, 1);
        QVERIFY(run.control<QRadioButton>("which_quiz_5")->isChecked());
        QVERIFY(!run.control<QCheckBox>("askwrong")->isChecked());
        QCOMPARE(run.control<QPushButton>("Command1")->text(), "Final Exam");
        QCOMPARE(run.state->category_info.category_quiz, -1);
        // Flags for categories 1 to 8. Here -1 marks a category to ask and 0 one left out.
        // Categories 2 and 5 were removed, and entry 8 lies past the bank's seven categories.
        const QList<int16> selected(run.state->category_info.selected.begin() + 1,
                                    run.state->category_info.selected.begin() + 9);
        QCOMPARE(selected, (QList<int16>{-1, 0, -1, -1, 0, -1, -1, 0}));
        // Every question of the other five categories, and no other.
        QCOMPARE(run.state->quiz_length, 246 - 32 - 46);
        for (int k = 1; k <= run.state->quiz_length; ++k) {
            // Resolves the question asked at position k and its category; neither removed category
            // may appear anywhere.
            const int c = effective_category(run.state->question(question_at(*run.state, k)));
            QVERIFY2(c != 2 && c != 5, qPrintable(QString("position %1 asks category %2").arg(k).arg(c)));
        }
    }

    // With every category kept, the quiz asks all 246 questions in bank order, position k holding
    // question k.
    void all_categories_ask_what_all_questions_ask()
    {
        Run run;
        run.click("cmd_start_cat_quiz");
        QCOMPARE(run.state->quiz_length, 246);
        for (int k = 1; k <= 246; ++k)
            QCOMPARE(question_at(*run.state, k), k);
    }

    void an_empty_left_list_asks_for_a_category()
    {
        Run run;
        // Set to "asked" first, to show that even a refused start rewrites the flags from the
        // lists: with everything on the right, the flag ends at 0.
        run.state->category_info.selected[3] = -1;
        run.click("cmd_remove_all_cat");
        run.click("cmd_start_cat_quiz");
        QCOMPARE(run.message_texts(), QStringList{"You must select at least one category"});
        QCOMPARE(run.fakes.dialogs.messages[0].caption, QString::fromLatin1(kProgramTitle));
        QCOMPARE(run.question_windows, 0);
        QCOMPARE(run.state->category_info.category_quiz, -1);
        QCOMPARE(run.state->category_info.selected[3], 0);
        // The next normal start is an ordinary quiz again.
        run.click("Command1");
        QCOMPARE(run.state->category_info.category_quiz, 0);
        QCOMPARE(run.state->quiz_length, 246);
    }

    void a_category_without_questions_starts_nothing()
    {
        // This bank has six categories.
        Run run("70070");
        QCOMPARE(run.left()->count(), 6);
        // Every category of the compiled banks holds questions: empty one.
        for (int i = 1; i <= run.state->test_info.question_count; ++i)
            if (run.state->question(i).category == 2)
                run.state->question(i).category = 0;
        run.click("cmd_remove_all_cat");
        // After ">>", row 1 of the right list is category 2, the emptied one.
        highlight(run.right(), {1});  // "Image Compression"
        run.click("cmd_add_cat");
        run.click("cmd_start_cat_quiz");
        QCOMPARE(run.message_texts(), QStringList{"The chosen categories hold no questions."});
        QCOMPARE(run.question_windows, 0);
        QCOMPARE(run.first_questions, 0);
        QVERIFY(run.setup()->isVisible());
        // The refused start must not leave the busy cursor on or write any results or history file
        // into the current folder.
        QVERIFY(!run.fakes.cursor.busy);
        QVERIFY(QDir(run.folder.path()).entryList({"*.results", "history.*"}, QDir::Files).isEmpty());
        // A category that holds questions then starts as usual.
        run.click("cmd_add_all_cat");
        run.click("cmd_start_cat_quiz");
        QCOMPARE(run.question_windows, 1);
        QCOMPARE(run.state->quiz_length, 205);
    }

    void a_bank_of_150_categories()
    {
        Run run;
        CategoryInfo& cats = run.state->category_info;
        // The highest category count, which the checks below see as 150 list entries.
        cats.count = kMaxCategories;
        for (int c = 1; c <= kMaxCategories; ++c)
            cats.names[static_cast<size_t>(c)] = QStringLiteral("Category %1").arg(c);
        // Flags are indexed from 1, matching category numbers, so entry c belongs to "Category c".
        for (int c = 1; c <= kMaxCategories; ++c)
            cats.selected[static_cast<size_t>(c)] = -1;  // an earlier category start chose them all
        run.setup()->fill_category_lists();
        QCOMPARE(run.left()->count(), 150);
        QCOMPARE(run.left()->item(149)->text(), "Category 150");

        // Rows 0, 60 and 149 are categories 1, 61 and 150.
        highlight(run.left(), {0, 60, 149});
        run.click("cmd_remove_cat");
        QCOMPARE(entries(run.right()), (QStringList{"Category 1", "Category 61", "Category 150"}));
        run.click("cmd_start_cat_quiz");
        // The start marks the removed categories 0 and leaves the others at -1, including
        // neighbours such as 60 and 62.
        for (int c : {1, 61, 150})
            QCOMPARE(cats.selected[static_cast<size_t>(c)], 0);
        for (int c : {2, 51, 60, 62, 149})
            QCOMPARE(cats.selected[static_cast<size_t>(c)], -1);
        // Questions' categories (1..7) lie among the 150: all still asked but category 1's.
        QCOMPARE(run.state->quiz_length, 246 - 42);
    }

    // ---- Score history ----------------------------------------------------------------

    void viewing_without_history_names_the_student_as_typed()
    {
        Run run;
        // The leading blanks are kept in the box.
        run.type_name("  Smith");
        // A file named with the untrimmed upper-case name is not where the report is looked for,
        // so it must not be found.
        touch(run.in_folder("history.70171.  SMITH.htm"));  // the untrimmed name is not the report
        run.trigger("mnu_viewtestscorehistory");
        // The message quotes the name exactly as typed, blanks included, and nothing is opened.
        QCOMPARE(run.message_texts(),
                 QStringList{"No history found for user   Smith.  Please take a quiz first and try again."});
        QVERIFY(run.fakes.opener.opened.isEmpty());
    }

    void viewing_opens_the_report_of_the_normalised_name_data()
    {
        // The typed name is upper-cased, and each of ' : / . < > becomes one blank. The report's
        // file name then uses the trimmed result, so "<b>x</b>" becomes " B X  B " and then "B X
        // B".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("blanks") << "  Smith" << "history.70171.SMITH.htm";
        QTest::newRow("lower case") << "smith" << "history.70171.SMITH.htm";
        QTest::newRow("apostrophe") << "o'brien" << "history.70171.O BRIEN.htm";
        QTest::newRow("colon") << "a:b" << "history.70171.A B.htm";
        QTest::newRow("climbing out") << "../../x" << "history.70171.X.htm";
        QTest::newRow("markup") << "<b>x</b>" << "history.70171.B X  B.htm";
    }
    void viewing_opens_the_report_of_the_normalised_name()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        Run run;
        // The report file exists only under the expected normalised name.
        touch(run.in_folder(file));
        run.type_name(typed);
        run.trigger("mnu_viewtestscorehistory");
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
        QCOMPARE(run.fakes.opener.opened.size(), 1);
        // The opener receives the bare file name, with no folder part, shown maximised.
        QCOMPARE(run.fakes.opener.opened[0].target, file);
        QCOMPARE(run.fakes.opener.opened[0].mode, ShowMode::Maximized);
        QVERIFY(!file.contains('/'));
    }

    void history_saved_as_pdf_reads_as_the_report()
    {
        Run run;
        run.type_name("o'brien");
        // Three entries with quiz kinds 1 to 3 and scores 7, 8 and 9 out of 10, each on a later
        // day, plus two category lines: 7 of 10, and 0 of 0.
        for (int k = 0; k < 3; ++k) {
            HistoryEntry entry;
            entry.quiz_kind = 1 + k;
            entry.right = 7 + k;
            entry.total = 10;
            entry.when = QDateTime(QDate(2026, 3, 2 + k), QTime(9, 30));
            entry.categories = {{category_result_text(7, 10), kPhotoshop[0]}, {category_result_text(0, 0), kPhotoshop[6]}};
            QCOMPARE(save_history(run.folder.path(), "70171", "O'BRIEN", "Photoshop <Test> #1", entry, QLocale::c()),
                     HistoryOutcome::Recorded);
        }
        const QString path = run.in_folder("kept.pdf");
        // The fake save dialog answers with this path.
        run.fakes.dialogs.save_answers << path;
        run.trigger("mnu_savehistorypdf");
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
        // The suggested file lies in the current folder and uses the name as typed, with the
        // apostrophe turned into an underscore.
        QCOMPARE(run.fakes.dialogs.save_suggestions, QStringList(run.in_folder("History o_brien.pdf")));
        const QString text = flat(pdf_text(path));
        // Kinds 1, 2 and 3 read as Quiz A, B and C. A category with 0 of 0 reads as 0%, and markup
        // in the test title comes out as literal text.
        for (const QString& expected :
             QStringList{"History Report for O'BRIEN", "Photoshop <Test> #1", "Best Possible Result 100%",
                         "Quiz A - Results:", "70% (7/10) - Date: Monday", "Quiz B - Results:", "80% (8/10)",
                         "Quiz C - Results:", "90% (9/10)", "Module Results:", "% Exam Module",
                         "70% (7/10) " + kPhotoshop[0], "0% (0/0) " + kPhotoshop[6]})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
        // Entries read newest first: the last one saved, Quiz C, comes before B, and B before A.
        QVERIFY(text.indexOf("Quiz C") < text.indexOf("Quiz B") && text.indexOf("Quiz B") < text.indexOf("Quiz A"));
    }

    void history_pdf_without_history_says_so()
    {
        Run run;
        run.trigger("mnu_savehistorypdf");
        // With no name typed the message names STUDENT, and no save dialog is offered.
        QCOMPARE(run.message_texts(),
                 QStringList{"No history found for user STUDENT.  Please take a quiz first and try again."});
        QVERIFY(run.fakes.dialogs.save_suggestions.isEmpty());
    }

    void history_blocks_read_text_as_text_data()
    {
        // Each row is one block of markup and the text the block must yield.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Escaped markup turns into literal angle brackets rather than tags, and the blanks around
        // the text are trimmed.
        QTest::newRow("escaped markup") << "<h2> For &lt;b&gt;x&lt;/b&gt; </h2>" << "For <b>x</b>";
        // Decimal, hexadecimal and named references are decoded, and a non-breaking space reads as
        // a plain space.
        QTest::newRow("references") << "<p>Zo&#235; &amp; &#x263A;&nbsp;!</p>" << "Zo\u00eb & \u263a !";
        // An entity the reader does not know is kept as written.
        QTest::newRow("unknown entity kept") << "<p>a &bogus; b</p>" << "a &bogus; b";
        // Tags are dropped, but their inner text is kept, script content included.
        QTest::newRow("tags dropped") << "<p><u>under</u><script>x</script></p>" << "underx";
    }
    void history_blocks_read_text_as_text()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        const std::vector<HistoryBlock> blocks = history_blocks(html);
        QCOMPARE(blocks.size(), size_t(1));
        QCOMPARE(blocks[0].text, text);
    }

    void reset_no_keeps_everything()
    {
        Run run;
        touch(run.in_folder("70171.STUDENT.results"));
        touch(run.in_folder("history.70171.STUDENT.htm"));
        // The fake answers the confirmation with No.
        run.fakes.dialogs.message_answers = {MessageResult::No};
        run.click("cmd_reset_user_history");
        QCOMPARE(run.fakes.dialogs.messages[0].text, "Are you sure you want to clear all history for user STUDENT?");
        QCOMPARE(run.fakes.dialogs.messages[0].caption, "Clear History?");
        // The confirmation offers Yes and No with No as the default. A second message then reports
        // that nothing was cleared.
        QCOMPARE(run.fakes.dialogs.messages[0].buttons, MessageButtons::YesNoDefaultNo);
        QCOMPARE(run.fakes.dialogs.messages[1].text, "History NOT cleared.");
        QVERIFY(QFile::exists(run.in_folder("70171.STUDENT.results")));
        QVERIFY(QFile::exists(run.in_folder("history.70171.STUDENT.htm")));
    }

    // Unlike the report lookup, the results file name uses the normalised name untrimmed:
    // "../../x" becomes six blanks then X. The history report uses the trimmed form.
    void reset_yes_clears_the_files_of_the_normalised_name_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("lower case") << "smith" << "SMITH";
        QTest::newRow("blanks") << "  Smith" << "  SMITH";
        QTest::newRow("apostrophe") << "o'brien" << "O BRIEN";
        QTest::newRow("climbing out") << "../../x" << "      X";
        QTest::newRow("markup") << "<b>x</b>" << " B X  B ";
    }
    void reset_yes_clears_the_files_of_the_normalised_name()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normalised);
        Run run;
        const QString results = run.in_folder("70171." + normalised + ".results");
        const QString history = run.in_folder("history.70171." + normalised.trimmed() + ".htm");
        // The results file gets some content, so deleting a non-empty file is exercised.
        touch(results, " 1, 1\r\n 1, 2\r\n");
        touch(history);
        // A file outside the folder the typed text might point at stays.
        QTemporaryDir outside;
        touch(outside.filePath("x.results"));
        // Missed-question flags are reset to "0" as part of clearing; flag 2 is set first so the
        // change can be seen.
        run.state->missed_flags[2] = "1";
        run.type_name(typed);
        run.fakes.dialogs.message_answers = {MessageResult::Yes};
        run.trigger("mnu_resetuserhistory");
        QCOMPARE(run.fakes.dialogs.messages.size(), 2);
        // Both messages quote the name as typed, not its normalised form.
        QCOMPARE(run.fakes.dialogs.messages[0].text, "Are you sure you want to clear all history for user " + typed + "?");
        QCOMPARE(run.fakes.dialogs.messages[1].text, typed + " history has been cleared.");
        QVERIFY(!QFile::exists(results));
        QVERIFY(!QFile::exists(history));
        QVERIFY(QFile::exists(outside.filePath("x.results")));
        QCOMPARE(run.state->missed_flags[1], "0");
        QCOMPARE(run.state->missed_flags[2], "0");
        // The state takes the box's text unchanged.
        QCOMPARE(run.state->student_name, typed);  // the box's text, as typed
    }

    void reset_defaults_to_no()
    {
        Run run;
        touch(run.in_folder("70171.STUDENT.results"));
        // No answer is queued, so the fake answers with the default button, No.
        run.click("cmd_reset_user_history");  // Enter: the default button answers
        QCOMPARE(run.message_texts().last(), "History NOT cleared.");
        QVERIFY(QFile::exists(run.in_folder("70171.STUDENT.results")));
    }

    void reset_without_files_still_clears()
    {
        Run run;
        // With no files present at all, Yes still reports the history as cleared.
        run.fakes.dialogs.message_answers = {MessageResult::Yes};
        run.trigger("mnu_resetuserhistory");
        QCOMPARE(run.message_texts().last(), "STUDENT history has been cleared.");
    }

    void reset_that_cannot_delete_says_so()
    {
        Run run;
        // A report that is a folder cannot be deleted as a file.
        QVERIFY(QDir(run.folder.path()).mkpath("history.70171.STUDENT.htm/inner"));
        run.fakes.dialogs.message_answers = {MessageResult::Yes};
        run.trigger("mnu_resetuserhistory");
        // The final message must not claim success, but it still names the user.
        QVERIFY(!run.message_texts().last().contains("has been cleared"));
        QVERIFY(run.message_texts().last().contains("STUDENT"));
    }

    // ---- Update check -------------------------------------------------------------------

    void update_answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The body is the published version. Going by the row named "same", 5.23 is the program's
        // own version: a higher one is offered as an update, while an equal or lower one is
        // reported as up to date. A trailing CRLF is accepted.
        QTest::newRow("newer") << 200 << QByteArray("5.30\r\n") << kUpdateOffer;
        QTest::newRow("same") << 200 << QByteArray("5.23") << kUpToDate;
        QTest::newRow("older") << 200 << QByteArray("5.1") << kUpToDate;
        // An empty body, a non-200 status, unreadable text and an oversized body (10 << 20 bytes,
        // 10 MiB) are all reported as no connection.
        QTest::newRow("empty") << 200 << QByteArray() << kNoConnection;
        QTest::newRow("404") << 404 << QByteArray("5.30") << kNoConnection;
        QTest::newRow("garbage") << 200 << QByteArray("\x01\x02garbage") << kNoConnection;
        QTest::newRow("10 MB") << 200 << QByteArray(10 << 20, '5') << kNoConnection;
    }
    void update_answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        LoopbackHttp server;
        server.answers["/Version.txt"] = {status, body};
        // Points the check at the loopback server; cleanup() removes the variable after each test.
        qputenv(kUpdateAddressVariable, server.url("/Version.txt").toLatin1());
        Run run;
        // Cancel on an offer, so the opener must stay untouched in every row.
        run.fakes.dialogs.message_answers = {MessageResult::Cancel};
        run.trigger("mnu_check_for_upgrade123");
        QVERIFY(wait_for_answer(run));
        QCOMPARE(run.message_texts(), QStringList{message});
        QVERIFY(run.fakes.opener.opened.isEmpty());  // Cancel, or nothing offered
        const ShownMessage& shown = run.fakes.dialogs.messages[0];
        // An offer has its own caption with OK and Cancel. Every other outcome uses the program
        // title and OK alone.
        if (message == kUpdateOffer) {
            QCOMPARE(shown.caption, "Update Available");
            QCOMPARE(shown.buttons, MessageButtons::OkCancel);
        } else {
            QCOMPARE(shown.caption, QString::fromLatin1(kProgramTitle));
            QCOMPARE(shown.buttons, MessageButtons::Ok);
        }
    }

    // The network side is a module of its own: without it the check is
    // told as unreachable, never a crash or a silent menu.
    void without_the_network_module_the_check_is_unreachable()
    {
        Run run;
        // Replaced after the window exists; the factory is asked again when the check starts.
        run.fakes.services.make_update_fetcher = [](QObject*) -> UpdateFetcher* { return nullptr; };
        run.trigger("mnu_check_for_upgrade123");
        // A null fetcher ends the check at once: no waiting state, and the message is the
        // no-connection one.
        QVERIFY(!run.setup()->checking_for_upgrade());
        QCOMPARE(run.message_texts(), QStringList{kNoConnection});
    }

    void ok_on_the_offer_opens_the_download_page()
    {
        LoopbackHttp server;
        // No answer is queued for the offer, and the test expects the download page to open. The
        // fake dialogs answer with the default button, as in reset_defaults_to_no.
        server.answers["/Version.txt"] = {200, "5.30"};
        qputenv(kUpdateAddressVariable, server.url("/Version.txt").toLatin1());
        Run run;
        run.trigger("mnu_check_for_upgrade123");
        QVERIFY(wait_for_answer(run));
        QCOMPARE(run.fakes.opener.opened.size(), 1);
        QCOMPARE(run.fakes.opener.opened[0].target, "https://www.quobatests.example/eula.htm");
        // The download page opens in a normal window.
        QCOMPARE(run.fakes.opener.opened[0].mode, ShowMode::Normal);
        QFile copy(run.program.filePath("Version.txt"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The fetched version is also kept in the program folder as a quoted line ending in CRLF.
        QCOMPARE(copy.readAll(), QByteArray("\"5.30\"\r\n"));
    }

    void a_copy_that_cannot_be_written_does_not_spoil_the_check()
    {
        LoopbackHttp server;
        server.answers["/Version.txt"] = {200, "5.30"};
        qputenv(kUpdateAddressVariable, server.url("/Version.txt").toLatin1());
        Run run;
        // A folder of that name stops the copy from being written; the offer is still shown.
        QVERIFY(QDir(run.program.path()).mkdir("Version.txt"));
        run.fakes.dialogs.message_answers = {MessageResult::Cancel};
        run.trigger("mnu_check_for_upgrade123");
        QVERIFY(wait_for_answer(run));
        QCOMPARE(run.message_texts(), QStringList{kUpdateOffer});
    }

    void a_file_address_works_like_a_web_one()
    {
        QTemporaryDir dir;
        touch(dir.filePath("Version.txt"), "5.23\r\n");
        // A local file URL is read like a web address; a same-version file gives "up to date".
        qputenv(kUpdateAddressVariable, QUrl::fromLocalFile(dir.filePath("Version.txt")).toEncoded());
        Run run;
        run.trigger("mnu_check_for_upgrade123");
        QVERIFY(wait_for_answer(run));
        QCOMPARE(run.message_texts(), QStringList{kUpToDate});
    }

    void the_window_stays_usable_while_the_check_waits()
    {
        LoopbackHttp server;
        // The fourth field makes the server take the request and never answer, so the check stays
        // pending.
        server.answers["/Version.txt"] = {200, "5.30", {}, true};  // never answers
        qputenv(kUpdateAddressVariable, server.url("/Version.txt").toLatin1());
        Run run;
        run.trigger("mnu_check_for_upgrade123");
        QVERIFY(run.setup()->checking_for_upgrade());
        // Waits until the request has really reached the server before checking that no second one
        // follows.
        QTRY_COMPARE(server.requested.size(), 1);
        // While the first check waits, a second trigger sends no new request.
        run.trigger("mnu_check_for_upgrade123");  // a second check waits for the first
        // Other controls keep working during the wait: choosing quiz B renames the start button.
        run.control<QRadioButton>("which_quiz_2")->click();
        QCOMPARE(run.control<QPushButton>("Command1")->text(), "&Start Quiz -B-");
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
        QCOMPARE(server.requested.size(), 1);
        // Unloading the window mid-check tells nobody.
        Shell::unload(run.shell->windows.quiz_setup);
        flush_unloads();
        QTest::qWait(50);
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
    }

    // ---- Help ---------------------------------------------------------------------------

    void help_opens_the_shipped_page_data()
    {
        // QUOBA_PROGRAM_DIR is a build-time folder that holds the help page. The expected messages
        // are built with the same helpers the window uses.
        QTest::addColumn<bool>("shipped");    // the program folder holds the page
        QTest::addColumn<bool>("handled");    // the desktop has a program for it
        QTest::addColumn<QString>("message");
        const QString page = QDir::toNativeSeparators(QStringLiteral(QUOBA_PROGRAM_DIR "/quoba.htm"));
        QTest::newRow("opened") << true << true << QString();
        // The page exists but the opener reports failure, so a message names the page by its
        // native path.
        QTest::newRow("no program for it") << true << false << unopened_document_message(page);
        // The page is missing, so the opener is never called and the message names the path in the
        // program folder.
        QTest::newRow("missing") << false << true << QString();
    }
    void help_opens_the_shipped_page()
    {
        QFETCH(bool, shipped);
        QFETCH(bool, handled);
        QFETCH(QString, message);
        Run run;
        // The current folder is the student's: the page is never looked for there.
        QVERIFY(!QFile::exists(run.in_folder("quoba.htm")));
        // The program folder is changed after the window exists; the help action reads it when
        // triggered.
        if (shipped)
            run.fakes.services.program_folder = QStringLiteral(QUOBA_PROGRAM_DIR);
        run.fakes.opener.result = handled;
        run.trigger("menu_contents");
        if (!shipped) {
            QVERIFY(run.fakes.opener.opened.isEmpty());
            QCOMPARE(run.message_texts(), QStringList{missing_document_message(run.program.filePath("quoba.htm"))});
            return;
        }
        QCOMPARE(run.fakes.opener.opened.size(), 1);
        const QString target = run.fakes.opener.opened[0].target;
        // The opener receives an absolute path to an existing file named quoba.htm, not a bare
        // name.
        QVERIFY2(QFileInfo(target).isAbsolute() && QFileInfo(target).isFile(), qPrintable(target));
        QCOMPARE(QFileInfo(target).fileName(), "quoba.htm");
        QCOMPARE(run.fakes.opener.opened[0].mode, ShowMode::Normal);
        QCOMPARE(run.message_texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void help_about_shows_the_about_box()
    {
        Run run;
        run.trigger("menu_about");
        // The about window is kept in the shell's window set, shown and modal.
        QWidget* about = run.shell->windows.about;
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QVERIFY(about->isModal());
    }

    // ---- Study saver --------------------------------------------------------------------

    void the_study_saver_opens_at_its_design_values()
    {
        // Stored values for speed and random order do not change how the tab opens: both boxes
        // start at 3 and 6 and random is unchecked.
        Run run("70171", {{"quoba_study_saver/settings/aspeed", "9"}, {"quoba_study_saver/settings/RandQuestions", "1"}});
        QCOMPARE(run.control<QSpinBox>("lbldisplayans")->value(), 3);
        QCOMPARE(run.control<QSpinBox>("lbldisplaycorr")->value(), 6);
        QVERIFY(!run.control<QCheckBox>("chkRandom")->isChecked());
        QCOMPARE(run.control<QGroupBox>("Frame1")->title(), "50+ Questions per Quiz");
        QCOMPARE(run.control<QPushButton>("cmdSet")->text(), " Set as &DEFAULT Screen Saver ");
        // The install label shows a hand cursor, which marks it as clickable, like the install
        // button.
        QCOMPARE(run.control<QLabel>("Label12")->cursor().shape(), Qt::PointingHandCursor);
    }

    void the_seconds_follow_the_keys_between_1_and_3600_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        QTest::newRow("answers") << "lbldisplayans" << "seconds before displaying answers";
        QTest::newRow("correct answers") << "lbldisplaycorr" << "seconds before displaying correct answer(s)";
    }
    void the_seconds_follow_the_keys_between_1_and_3600()
    {
        QFETCH(QString, box);
        QFETCH(QString, label);
        Run run;
        // Index 3 is the study-saver tab. The window must be active for key clicks to reach the
        // box.
        run.control<QTabWidget>("SSTab1")->setCurrentIndex(3);
        run.setup()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.setup()));
        auto* seconds = run.control<QSpinBox>(box);
        QVERIFY(seconds);
        QVERIFY(seconds->focusPolicy() & Qt::TabFocus);
        seconds->setFocus();
        // Ten steps down from either starting value floor at 1, the minimum.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(seconds, Qt::Key_Down);
        QCOMPARE(seconds->value(), 1);
        QTest::keyClick(seconds, Qt::Key_Up);
        QCOMPARE(seconds->value(), 2);
        // Page Up steps by 10: 2 becomes 12.
        QTest::keyClick(seconds, Qt::Key_PageUp);
        QCOMPARE(seconds->value(), 12);
        // Ctrl+A selects the text so the typed digits replace it. 3599 and two steps up stop at
        // the maximum, 3600.
        QTest::keyClick(seconds, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(seconds, "3599");
        QTest::keyClick(seconds, Qt::Key_Up);
        QTest::keyClick(seconds, Qt::Key_Up);
        QCOMPARE(seconds->value(), 3600);
        // Screen readers get the label text as the name and the current number as the value.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(seconds);
        QCOMPARE(a->text(QAccessible::Name), label);
        QCOMPARE(a->text(QAccessible::Value), "3600");
    }

    void save_configuration_writes_the_saver_keys()
    {
        Run run;
        // Steps each box once from its starting value: 3 becomes 4 and 6 becomes 5. Those are the
        // values written on OK.
        run.control<QSpinBox>("lbldisplayans")->stepUp();
        run.control<QSpinBox>("lbldisplaycorr")->stepDown();
        run.control<QCheckBox>("chkRandom")->setChecked(true);
        run.click("cmdok");
        const auto& v = run.fakes.settings.values;
        QCOMPARE(v.value("quoba_study_saver/settings/aspeed"), "4");
        QCOMPARE(v.value("quoba_study_saver/settings/cspeed"), "5");
        // A checked random box is stored as "1".
        QCOMPARE(v.value("quoba_study_saver/settings/RandQuestions"), "1");
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
    }

    void both_install_controls_call_the_installer()
    {
        Run run;
        int installs = 0;
        // The install hook lives on the shell; both the button and a click on the label call it,
        // two calls in all.
        run.shell->install_screensaver = [&installs] { ++installs; };
        run.click("cmdSet");
        auto* label = run.control<QLabel>("Label12");
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(installs, 2);
        // With the hook cleared, clicking the button must do nothing and must not fail.
        run.shell->install_screensaver = nullptr;
        run.click("cmdSet");  // no installer yet: nothing happens
    }
};

// Creates the application object and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSetupTabs)
#include "tst_setup_tabs.moc"
