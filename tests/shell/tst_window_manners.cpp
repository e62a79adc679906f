// The program's windows as a window manager, a keyboard and a screen reader
// meet them: their kind and frame buttons, centring with the frame, Escape,
// captions that fit their controls and a name on every focusable control.
// Runs offscreen on two screens, 1024x768 and 1920x1080.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "flashcards/flash_card_window.h"
#include "results/results_window.h"
#include "session/answer_window.h"
#include "session/diagram_window.h"
#include "session/exhibit_window.h"
#include "session/question_window.h"
#include "setup/setup_window.h"
#include "shell/about_box.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

// Delivers every pending deleteLater at once, so a window that closed itself is really destroyed
// before the next check or teardown step.
void flush_unloads() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The program on fakes over the InDesign bank, each window opened on demand
// the way the program opens it.
struct Program {
    // The bank is handed over as the command line, and both folders are the temporary folder;
    // `folder` and `fakes` are declared before `shell`, so both already exist when the shell is
    // built.
    explicit Program(const QString& bank = "70070")
    {
        fakes.services.command_line = bank;
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_quiz_setup(*shell);
        install_session_windows(*shell);
        install_results_window(*shell);
        install_flash_cards(*shell);
        shell->start();
    }
    // The windows go first, while the state and fakes they were built on still exist;
    // flush_unloads then runs any deleteLater they queued before `state`, `fakes` and `folder` are
    // destroyed in reverse declaration order.
    ~Program()
    {
        diagram.reset();
        exhibit.reset();
        shell.reset();
        flush_unloads();
    }
    // Opens the setup window only when none is loaded, so repeated calls return the same window;
    // qobject_cast gives null if the loaded window is of another class.
    SetupWindow* setup()
    {
        if (!shell->windows.quiz_setup)
            shell->windows.start->start_quiz_click_sub();
        return qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data());
    }
    // Reaches the question window through the setup window's command1_click, so asking for it also
    // loads the setup window first.
    QuestionWindow* question()
    {
        if (!shell->windows.question)
            setup()->command1_click();
        return qobject_cast<QuestionWindow*>(shell->windows.question.data());
    }
    // A window by its object name; the answer window opens through
    // open_answer, as it runs modally.
    QWidget* open(const QString& name)
    {
        // Names are the windows' object names, and an unknown name gives nullptr, which each
        // caller's QVERIFY turns into a failure.
        LoadedWindows& w = shell->windows;
        if (name == "Welcome")
            return w.start;
        if (name == "About1") {
            w.start->about_click();
            return w.about;
        }
        if (name == "pick_a_quiz")
            return setup();
        if (name == "quest")
            return question();
        // The results window needs a quiz under way, so the question window is opened before
        // open_results.
        if (name == "finalscore") {
            question();
            shell->open_results(false);
            return w.results;
        }
        if (name == "Security") {
            setup()->findChild<QPushButton*>("cmd_flashcards")->click();
            // Deferred deletes run here so any window the click closed with deleteLater is gone
            // before the flash card window is returned.
            flush_unloads();
            return w.flash_cards;
        }
        // The diagram and exhibit windows belong to the Program, not the shell; each call builds a
        // new one, and the unique_ptr deletes the one it replaces.
        if (name == "Diagram") {
            diagram = std::make_unique<DiagramWindow>(fakes.services);
            diagram->show();
            return diagram.get();
        }
        if (name == "Exhibit") {
            exhibit = std::make_unique<ExhibitWindow>(fakes.services);
            exhibit->show_text("An exhibit");
            return exhibit.get();
        }
        return nullptr;
    }
    // Shows the answer of the question on show and runs `check` while it is
    // open, as the question window does after Next.
    void open_answer(const std::function<void(AnswerWindow&)>& check)
    {
        // Needs a quiz order of at least two questions: the second entry becomes the current
        // question, and its record becomes the question on show.
        question();
        state->current_question = state->quiz_order[1];
        state->shown_question = state->question(state->current_question);
        // As the window runs modally, every caller ends `check` by closing it and reads its
        // results only after open_answer returns.
        show_answer(*state, fakes.services, *shell, false, [&](AnswerWindow& a) {
            a.show();
            check(a);
        });
    }

    QTemporaryDir folder;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    std::unique_ptr<DiagramWindow> diagram;
    std::unique_ptr<ExhibitWindow> exhibit;
};

// Matches the exact pixel size and returns the first match or nullptr; main configures two screens
// of different sizes, so each size names one screen.
QScreen* screen_sized(const QSize& size)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry().size() == size)
            return s;
    return nullptr;
}

// Makes `window` the active window, as a window manager does for a window
// that was just shown.
void activate(QWidget* window)
{
    // The comma expression calls activateWindow on every retry, and QTRY_VERIFY keeps retrying
    // until the window is active or its timeout runs out.
    QTRY_VERIFY((window->activateWindow(), QApplication::activeWindow() == window));
}

// The names of the visible focusable controls of `window` that a screen
// reader would read without a name.
QStringList unnamed_controls(QWidget* window)
{
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Top-level children such as owned dialogs, controls hidden within `window`, disabled
        // controls and controls that Tab cannot reach are left out.
        if (w->isWindow() || !w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A spin box's own line edit is read as the named spin box.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        // A control with no accessible interface also counts as unnamed, and so does a name of
        // only whitespace; each is reported as "objectName (ClassName)".
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QString("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
    }
    return unnamed;
}

// The room a control leaves its caption, and the caption's width in the
// control's font.
struct CaptionRoom {
    // Both fields stay zero for a control of any other kind, which the caption test reports as "no
    // caption".
    int needed = 0;
    int room = 0;
};

CaptionRoom caption_room(QWidget* control)
{
    CaptionRoom r;
    const QFontMetrics fm(control->font());
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        QString text = b->text();
        // Drops each '&' not followed by another, so "&Close" becomes "Close" and "A && B" becomes
        // "A & B", matching the text without its mnemonic marks.
        text.remove(QRegularExpression("&(?!&)"));
        r.needed = fm.horizontalAdvance(text.trimmed());
        // A push button's bevel and margin on both sides take their share.
        QStyleOptionButton option;
        option.initFrom(b);
        // With, for example, a button margin of 6 and a frame width of 2, a 75-pixel button leaves
        // 75 - 6 - 4 = 65 pixels for its caption.
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, b)
                           + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, b);
        r.room = b->width() - margin;
    } else if (auto* g = qobject_cast<QGroupBox*>(control)) {
        r.needed = fm.horizontalAdvance(g->title());
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        // The room is the width of the box's frame sub-control; the title is measured in the group
        // box's own font.
        r.room = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, g).width();
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        // contentsRect leaves out the label's frame and margins.
        const QRect room = l->contentsRect();
        if (l->wordWrap()) {
            // Wrapped: every word fits the width and the lines the height.
            for (const QString& word : l->text().split(' ', Qt::SkipEmptyParts))
                r.needed = std::max(r.needed, fm.horizontalAdvance(word));
            const int height = fm.boundingRect(room, Qt::TextWordWrap, l->text()).height();
            // Room -1 fails every caption, so text that wraps to more lines than the height holds
            // fails. For example, three 15-pixel lines need 45 and fail in a 40-pixel label.
            r.room = height <= room.height() ? room.width() : -1;
        } else {
            r.needed = fm.horizontalAdvance(l->text());
            r.room = room.width();
        }
    }
    return r;
}

}  // namespace

class TestWindowManners : public QObject {
    Q_OBJECT
private slots:
    // Shows that the platform read the screen layout in main; if it had not, screen_sized would
    // return null in the tests that depend on it.
    void offscreen_screens_are_set_up()
    {
        QVERIFY(screen_sized({1024, 768}));
        QVERIFY(screen_sized({1920, 1080}));
    }

    // ---- what a screen reader sees --------------------------------------

    void windows_are_frames_or_dialogs_data() { window_table(); }
    // A window must read as Window or Dialog and have a name; on failure the role is printed as
    // its number.
    void windows_are_frames_or_dialogs()
    {
        QFETCH(QString, window);
        Program program;
        QWidget* w = program.open(window);
        QVERIFY(w);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY(iface);
        const QAccessible::Role role = iface->role();
        QVERIFY2(role == QAccessible::Window || role == QAccessible::Dialog, qPrintable(QString::number(role)));
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    }

    void focusable_controls_have_names_data() { window_table(); }
    void focusable_controls_have_names()
    {
        QFETCH(QString, window);
        Program program;
        QWidget* w = program.open(window);
        QVERIFY(w);
        if (window == "finalscore") {
            // The chart tab's controls, too.
            auto* results = qobject_cast<ResultsWindow*>(w);
            results->option1_click(0);
        }
        const QStringList unnamed = unnamed_controls(w);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    void answer_window_controls_have_names()
    {
        Program program;
        QStringList unnamed;
        QAccessible::Role role = QAccessible::NoRole;
        // The role is read inside the callback, while the window is still open.
        program.open_answer([&](AnswerWindow& a) {
            unnamed = unnamed_controls(&a);
            role = QAccessible::queryAccessibleInterface(&a)->role();
            a.close_click();
        });
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QCOMPARE(role, QAccessible::Dialog);
    }

    void start_window_links_read_as_links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::newRow("EULA") << "lblEULALink" << "EULA";
        QTest::newRow("guarantee") << "Label7" << "Our pass guarantee";
        QTest::newRow("feedback") << "lblFeedback" << "Submit Feedback";
    }
    // A start-window link must read as a link with the given name and offer a press action, and
    // pressing through that action must emit the label's clicked() exactly once.
    void start_window_links_read_as_links()
    {
        QFETCH(QString, link);
        QFETCH(QString, name);
        Program program;
        auto* label = program.shell->windows.start->findChild<QLabel*>(link);
        QVERIFY(label);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(iface->role(), QAccessible::Link);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QVERIFY(iface->actionInterface());
        QSignalSpy clicked(label, SIGNAL(clicked()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
    }

    // ---- captions ---------------------------------------------------------

    void captions_fit_their_controls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QSize>("screen");
        const QList<QPair<QString, QString>> controls = {
            {"quest", "lbltimeleft"},           {"quest", "lbltime"},         {"quest", "Label3"},          {"quest", "Label2"},
            {"quest", "Label4"},                {"quest", "diagrambutton_0"}, {"quest", "diagrambutton_2"},
            {"quest", "exhibitbutton_2"},       {"quest", "cmd_buttons_0"},   {"quest", "cmd_buttons_1"},
            {"quest", "cmd_buttons_3"},         {"quest", "cluebutton"},      {"pick_a_quiz", "Label12"},
            {"pick_a_quiz", "Label14"},         {"pick_a_quiz", "Frame1"},    {"pick_a_quiz", "cmdSet"},
            {"finalscore", "Label1"},           {"finalscore", "Label2"},     {"finalscore", "Label3"},
            {"finalscore", "Command2"},         {"finalscore", "cmd_retake"}, {"finalscore", "Command1"},
            {"finalscore", "whichq_2"},         {"finalscore", "Option1_2"},  {"Welcome", "lblEULALink"},
            {"Welcome", "lblFeedback"},         {"About1", "Command3"},       {"Security", "cmd_main"},
        };
        // Every window and control pair is checked on both screens; rows are named like "quest
        // lbltime 1024x768".
        for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)})
            for (const auto& [window, control] : controls)
                QTest::addRow("%s %s %dx%d", qPrintable(window), qPrintable(control), screen.width(),
                              screen.height())
                    << window << control << screen;
    }
    // The window is moved to the chosen screen and centred before it is measured, because the
    // layout may depend on the screen.
    void captions_fit_their_controls()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QSize, screen);
        Program program;
        QWidget* w = program.open(window);
        QVERIFY(w);
        w->setScreen(screen_sized(screen));
        center_form(w);
        if (auto* q = qobject_cast<QuestionWindow*>(w))
            q->size_click(6);  // the largest size of the Format Font menu
        QWidget* c = w->findChild<QWidget*>(control);
        QVERIFY(c);
        // Captions that appear only later: the longest of each kind.
        if (control == "lblFeedback")
            static_cast<QLabel*>(c)->setText("Update Feedback");
        if (control == "lbltime")
            static_cast<QLabel*>(c)->setText(" 120 min.");  // as the quiz timer writes it
        if (control == "Frame1" && window == "pick_a_quiz")
            QCOMPARE(static_cast<QGroupBox*>(c)->title(), QString("50+ Questions per Quiz"));
        const CaptionRoom r = caption_room(c);
        QVERIFY2(r.needed > 0, "no caption");
        QVERIFY2(r.needed <= r.room, qPrintable(QString("needs %1, has %2").arg(r.needed).arg(r.room)));
        // The whole frame, not just the client area, must fit on the screen.
        QVERIFY(w->frameGeometry().width() <= screen.width());
        QVERIFY(w->frameGeometry().height() <= screen.height());
    }

    void category_results_fit_their_box_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::newRow("InDesign") << "70070";
        QTest::newRow("Photoshop, long category names") << "70171";
    }
    // The list must hold its widest possible line, and one row's height times the row count must
    // fit its height.
    void category_results_fit_their_box()
    {
        QFETCH(QString, bank);
        Program program(bank);
        auto* results = qobject_cast<ResultsWindow*>(program.open("finalscore"));
        auto* list = results->findChild<QListWidget*>("list_cat");
        QVERIFY(list && list->isVisibleTo(results));
        QVERIFY(list->count() > 0);
        // Every category with full marks of a two-digit count, the widest line.
        const QFontMetrics fm(list->font());
        int widest = 0;
        for (const QString& name : results->category_result_names())
            widest = std::max(widest, fm.horizontalAdvance(category_line({"100% (99/99)", name})));
        // frameWidth is counted on both sides of the list.
        const int frame = 2 * list->frameWidth();
        QVERIFY2(widest <= list->width() - frame, qPrintable(QString("needs %1, has %2").arg(widest).arg(list->width() - frame)));
        // Every row is taken to be as high as row 0.
        QVERIFY2(list->count() * list->sizeHintForRow(0) <= list->height() - frame,
                 qPrintable(QString("%1 lines, %2 pixels").arg(list->count()).arg(list->height())));
        // The verdict keeps clear of the box.
        auto* verdict = results->findChild<QLabel*>("Label4");
        QVERIFY(!verdict->geometry().intersects(list->geometry()));
        const CaptionRoom r = caption_room(verdict);
        QVERIFY2(r.needed <= r.room, qPrintable(QString("needs %1, has %2").arg(r.needed).arg(r.room)));
    }

    // ---- frames ------------------------------------------------------------

    void fixed_windows_have_no_maximise_button_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("start") << "Welcome" << true;
        QTest::newRow("about") << "About1" << true;
        QTest::newRow("setup") << "pick_a_quiz" << true;
        QTest::newRow("results") << "finalscore" << true;
        QTest::newRow("flash cards") << "Security" << true;
        QTest::newRow("diagram") << "Diagram" << false;
    }
    // CustomizeWindowHint means only the hints that are set appear, so a title bar without a
    // maximise button must come from the flags themselves.
    void fixed_windows_have_no_maximise_button()
    {
        QFETCH(QString, window);
        QFETCH(bool, fixed);
        Program program;
        QWidget* w = program.open(window);
        QVERIFY(w);
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::FramelessWindowHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // A fixed window cannot be resized, since its minimum and maximum sizes are equal; the
        // diagram window may be resized but still has no maximise button.
        if (fixed)
            QCOMPARE(w->minimumSize(), w->maximumSize());
    }

    void answer_window_stays_with_its_owner()
    {
        Program program;
        Qt::WindowFlags flags;
        QWindow* transient = nullptr;
        program.open_answer([&](AnswerWindow& a) {
            flags = a.windowFlags();
            // windowHandle is null for a window that has no native window yet, and a null
            // transient parent fails the check below.
            transient = a.windowHandle() ? a.windowHandle()->transientParent() : nullptr;
            a.close_click();
        });
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(transient);
        // The answer window's transient parent must be the question window's native window, so the
        // window manager keeps the answer window with it.
        QCOMPARE(transient, program.question()->windowHandle());
    }

    void windows_are_centred_frame_counted_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("screen");
        for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)})
            for (const char* window : {"About1", "Diagram", "finalscore"})
                QTest::addRow("%s %dx%d", window, screen.width(), screen.height()) << QString(window) << screen;
    }
    void windows_are_centred_frame_counted()
    {
        QFETCH(QString, window);
        QFETCH(QSize, screen);
        Program program;
        // A window that was never on screen: its frame is not known yet.
        std::unique_ptr<QWidget> w;
        if (window == "About1")
            w = std::make_unique<AboutBox>(*program.state, program.fakes.services);
        else if (window == "Diagram")
            w = std::make_unique<DiagramWindow>(program.fakes.services);
        else
            w = std::make_unique<ResultsWindow>(*program.state, program.fakes.services, *program.shell);
        QScreen* s = screen_sized(screen);
        w->setScreen(s);
        center_form(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect frame = w->frameGeometry();
        // Fails when the platform draws no frame, because the frame-counted check below would then
        // prove nothing.
        QVERIFY2(frame != w->geometry(), "the platform shows no frame");
        // QRect::center rounds down, so the small screen's centre is (511, 383); a tolerance of
        // one pixel allows for odd sizes.
        const QPoint off = frame.center() - s->geometry().center();
        QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
                 qPrintable(QString("off by %1,%2").arg(off.x()).arg(off.y())));
    }

    // ---- keys ------------------------------------------------------------------

    void escape_closes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("about") << "About1";
        QTest::newRow("diagram") << "Diagram";
        QTest::newRow("exhibit") << "Exhibit";
        QTest::newRow("flash cards") << "Security";
    }
    void escape_closes()
    {
        QFETCH(QString, window);
        Program program;
        // A QPointer, because Escape may delete the window; the check passes whether the window is
        // deleted or only hidden.
        QPointer<QWidget> w = program.open(window);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The key goes to the focused control, or to the window when nothing in it has focus.
        QWidget* focus = w->focusWidget() ? w->focusWidget() : w.data();
        QTest::keyClick(focus, Qt::Key_Escape);
        flush_unloads();
        QVERIFY(!w || !w->isVisible());
        if (window == "Security")
            QVERIFY(program.shell->windows.start->isVisible());
    }

    void answer_window_closes_by_key_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        // Each row sends a key to a control that has focus, and each must close the window.
        QTest::newRow("escape in the page") << int(Qt::Key_Escape) << "text1";
        QTest::newRow("enter in the page") << int(Qt::Key_Return) << "text1";
        QTest::newRow("enter on Close") << int(Qt::Key_Enter) << "Closeb";
        QTest::newRow("escape on Print") << int(Qt::Key_Escape) << "Command2";
    }
    void answer_window_closes_by_key()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        Program program;
        bool closed = false;
        program.open_answer([&](AnswerWindow& a) {
            activate(&a);
            QWidget* target = a.findChild<QWidget*>(focus);
            QVERIFY(target);
            target->setFocus();
            QSignalSpy spy(&a, &AnswerWindow::closed);
            QTest::keyClick(target, Qt::Key(key));
            // Counts as closed only with exactly one closed signal and the window hidden; a window
            // left open is closed here so that open_answer returns.
            closed = spy.count() == 1 && !a.isVisible();
            if (a.isVisible())
                a.close_click();
        });
        QVERIFY(closed);
        // Closing hands the question window its Next back.
        QVERIFY(program.question()->next_button()->isEnabled());
    }

    // Enter on a button must press it rather than close the window: the fake view counts one print
    // and the window is still visible.
    void enter_on_a_button_of_the_answer_window_presses_it()
    {
        Program program;
        int prints = 0;
        bool visible = false;
        program.open_answer([&](AnswerWindow& a) {
            activate(&a);
            auto* print = a.findChild<QPushButton*>("Command2");
            print->setFocus();
            QTest::keyClick(print, Qt::Key_Return);
            // Read inside the callback while the window is open; the view is the fake browser view
            // that counts its prints.
            prints = static_cast<FakeBrowserView*>(a.view())->print_count;
            visible = a.isVisible();
            a.close_click();
        });
        QCOMPARE(prints, 1);
        QVERIFY(visible);
    }

private:
    // Shared by the two data functions above; each row's name is the window's object name.
    void window_table()
    {
        QTest::addColumn<QString>("window");
        for (const char* w : {"Welcome", "About1", "pick_a_quiz", "quest", "finalscore", "Diagram", "Exhibit",
                              "Security"})
            QTest::newRow(w) << QString(w);
    }
};

int main(int argc, char** argv)
{
    // Two screens of the sizes students use, side by side; frames on.
    QTemporaryFile config(QDir::tempPath() + "/quoba_screens_XXXXXX.json");
    // Exits with 2 when the temporary file cannot be opened.
    if (!config.open())
        return 2;
    // windowFrameMargins makes the offscreen platform give windows frames; the large screen starts
    // at x 1024, just right of the small one.
    config.write(R"({"windowFrameMargins": true, "screens": [
        {"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "large", "x": 1024, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Flushed before the platform reads the file.
    config.flush();
    // Must be set before QApplication is built, since the platform plugin is chosen then; the file
    // stays on disk while `config` lives, which is until main returns.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowManners test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_manners.moc"
