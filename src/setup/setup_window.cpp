/*
 * Builds the quiz-setup window and turns its choices into a running quiz, stored settings,
 * score-history actions and an update check. The constructor lays out four tabs with absolute
 * geometry, and then load() restores stored settings into the controls and into the shared
 * AppState, each step trapped and logged so that one failure does not stop the rest. A start
 * copies the control values into AppState, passes a QuizRequest to build_quiz and hands over to
 * the shell's question-window hooks. Save, history, update and saver actions work through the
 * Services members, and install_quiz_setup wires the shell hooks that create a window, run load()
 * and show it.
 */
#include "setup/setup_window.h"

#include "core/app_state.h"
#include "core/conversions.h"
#include "core/error_log.h"
#include "core/safe_file.h"
#include "core/settings_keys.h"
#include "core/student_files.h"
#include "core/text_format.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/document_opener.h"
#include "platform/list_extent.h"
#include "platform/pdf_export.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/study_settings.h"
#include "platform/update_fetcher.h"
#include "setup/history_document.h"
#include "setup/quiz_options.h"
#include "setup/quiz_selection.h"
#include "setup/update_check.h"
#include "shell/shell_app.h"
#include "ui/click_label.h"
#include "ui/twips.h"
#include "ui/window_keys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QShowEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QListWidget>
#include <QMenuBar>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quoba {

namespace {
// Used as the window's object name and as the form field of every error-log entry this window
// writes.
const char* const kForm = "pick_a_quiz";
// Procedure names for the error log. Every step of load shares one label and every step of the
// activation handler shares another, so an entry names the handler but not the step that failed.
const char* const kLoadLabel = "pick_a_quiz form load()";
const char* const kActivateLabel = "pick_a_quiz form Activate()";
const char* const kSaveLabel = "save_settings()";
const char* const kStartLabel = "start_the_quiz_from_command1()";

const char* const kSavedMessage = "User Settings have been saved.";
const char* const kNotSavedMessage =
    "User Settings could not be saved: the settings file cannot be written.  "
    "Your choices stay in effect until you close this window.";
const char* const kLearningMessage = "User Settings have been changed to enhance learning.";
const char* const kSimulatorMessage = "User Settings have been changed to simulate the actual exam.";
const char* const kFlashCardsMessage =
    "Flash Cards are an additional study tool included free with Quoba Tests.  Flash Cards show you ONLY the "
    "question (no possible answers, exhibits, or diagrams).  NOTE:  Some questions may not make sense in this "
    "mode, which may require the use of regular testing mode.";
const char* const kNothingMissedMessage = "You did not get any wrong.";
const char* const kExitQuestion = "Are you sure you want to exit the program?";
const char* const kNoCategoryMessage = "You must select at least one category";
const char* const kNoQuestionsMessage = "The chosen categories hold no questions.";
const char* const kHistoryNotCleared = "History NOT cleared.";
// A report of tens of thousands of quizzes stays well below this.
constexpr qint64 kMaxHistoryPageBytes = 256LL * 1024 * 1024;
const char* const kSaverLabel = "save_configuration()";
const char* const kUpdateLabel = "check_for_upgrade()";

// The window fill. The logo label's style sheet repeats the same rgb(46,118,171), so the logo
// blends into the background.
const QColor kBackground(46, 118, 171);

// A bold group label of a tab.
QLabel* bold_label(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    // Used by the options and categories tabs. Plain text keeps the caption from being read as
    // rich text.
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The number a check box stands for, through check_value. Used both for AppState fields and for
// stored settings, so a tri-state box keeps its middle state.
int16 box_value(const QCheckBox* box) { return check_value(box->checkState()); }

// A check box restored from a stored number: rounded, and only 0, 1 or 2.
void restore_box(QCheckBox* box, const QString& stored)
{
    // The stored text is parsed leniently and rounded half to even before check_state maps it, so
    // "2.5" becomes 2 and "0.5" becomes 0.
    box->setCheckState(check_state(static_cast<int>(round_half_even(lenient_number(stored)))));
}
}  // namespace

// Builds every control but reads no state or settings. load() is a separate call, which
// install_quiz_setup makes right after construction.
SetupWindow::SetupWindow(AppState& state, Services& services, Shell& shell, QWidget* parent)
    : Form(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), services_(services), shell_(shell)
{
    setObjectName(kForm);
    setWindowTitle("Start the QUIZ");
    build_controls();
    // WindowKeys gets a getter rather than the pointer, so command1_ is read whenever the getter
    // is called.
    new WindowKeys(this, [this] { return static_cast<QAbstractButton*>(command1_); });
}

// Runs one step under the shell's error log with this form's name. load ignores the returned
// result and goes on to its next step.
bool SetupWindow::trapped(const char* procedure, const std::function<void()>& step)
{
    return shell_.error_log().run(procedure, kForm, step);
}

// ---- Controls ---------------------------------------------------------------

void SetupWindow::build_controls()
{
    // The Window colour paints the blue margin that shows around the tab widget and behind the
    // menu bar.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    // A zero-margin layout holds only the menu bar slot and the body. Everything inside the body
    // is placed by absolute twips geometry.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build_menus();
    layout->setMenuBar(menu_bar_);

    auto* body = new QWidget(this);
    body->setObjectName("body");
    layout->addWidget(body);

    // Tab indices follow the addTab order below. load hides index 2, the categories tab, when the
    // bank has no categories.
    tabs_ = new QTabWidget(body);
    tabs_->setObjectName("SSTab1");
    tabs_->setAccessibleName("Quiz setup");
    // Its tab bar takes the focus; the frame itself would read as a nameless pane.
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setGeometry(twips_rect(120, 120, 9375, 5775));
    auto* general = new QWidget;
    general->setObjectName("tab_general");
    auto* options = new QWidget;
    options->setObjectName("tab_options");
    auto* categories = new QWidget;
    categories->setObjectName("tab_categories");
    auto* saver = new QWidget;
    saver->setObjectName("tab_study_saver");
    tabs_->addTab(general, "General");
    tabs_->addTab(options, "Advanced Options");
    tabs_->addTab(categories, "Select Categories");
    tabs_->addTab(saver, "Quoba Study Saver");
    build_general_tab(general);
    build_options_tab(options);
    build_categories_tab(categories);
    build_saver_tab(saver);

    // The design size plus the frame the window grows by at its first resize;
    // fixed, as larger would only show empty blue space around the tabs.
    const QSize least(twips(9780), twips(6795));
    // Fixed size sets the minimum and maximum together, so resizeEvent's minimumSize check
    // compares against this same size.
    setFixedSize(least);
}

void SetupWindow::build_menus()
{
    // A non-native bar stays inside this window even on platforms that have a global menu bar.
    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName("menu_bar");
    menu_bar_->setNativeMenuBar(false);

    QMenu* file = menu_bar_->addMenu("&File");
    file->setObjectName("mnu_file");
    // This item, the bar's own Save Settings action and both Sa&ve Settings buttons all call
    // save_settings.
    QAction* save = file->addAction("&Save Settings", this, &SetupWindow::save_settings);
    save->setObjectName("mnu_savesettings");
    QAction* exit = file->addAction("E&xit Program", this, &SetupWindow::exit_program);
    exit->setObjectName("menu_exit");

    QMenu* history = menu_bar_->addMenu("Histor&y");
    history->setObjectName("mnu_history");
    history->addAction("View Test Score History", this, &SetupWindow::view_history)
        ->setObjectName("mnu_viewtestscorehistory");
    history->addAction("Reset User History", this, &SetupWindow::reset_history)->setObjectName("mnu_resetuserhistory");
    history->addAction("Save History as PDF\u2026", this, &SetupWindow::save_history_pdf)
        ->setObjectName("mnu_savehistorypdf");
    history->addAction("Print History\u2026", this, &SetupWindow::print_history)->setObjectName("mnu_printhistory");
    // Last, so the two older items keep their places for the keyboard.
    history->addAction("&Progress\u2026", this, [this] {
        if (shell_.open_progress)
            shell_.open_progress(this);
    })->setObjectName("mnu_progress");

    QMenu* modes = menu_bar_->addMenu("Testing M&ode");
    modes->setObjectName("mnu_testing_mode");
    modes->addAction("Simulator Mode", this, &SetupWindow::simulator_mode)->setObjectName("mnu_simulatormode");
    modes->addAction("Learning Mode (default)", this, &SetupWindow::learning_mode)->setObjectName("mnu_learningmode");

    QMenu* update = menu_bar_->addMenu("&Update");
    update->setObjectName("mnu_update");
    update->addAction("Check for Upgrade", this, &SetupWindow::check_for_upgrade)
        ->setObjectName("mnu_check_for_upgrade123");

    // Alt+S belongs to the start button; the File menu's item carries the S.
    QAction* bar_save = menu_bar_->addAction("Save Settings");
    bar_save->setObjectName("cmd_save_settings");
    connect(bar_save, &QAction::triggered, this, &SetupWindow::save_settings);

    QMenu* help = menu_bar_->addMenu("&Help");
    help->setObjectName("mnu_help");
    help->addAction("&Contents", this, &SetupWindow::help_contents)->setObjectName("menu_contents");
    help->addAction("&About", this, &SetupWindow::help_about)->setObjectName("menu_about");
}

void SetupWindow::build_general_tab(QWidget* tab)
{
    auto label = [](QWidget* parent, const char* name, const QString& text, const QRect& r) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setTextFormat(Qt::PlainText);
        return l;
    };

    quiz_frame_ = new QGroupBox("Select a Quiz", tab);
    quiz_frame_->setObjectName("Frame2");
    quiz_frame_->setGeometry(twips_rect(120, 120, 5300, 5100));

    // Slot 0 is unused, so i, the QuizKind values and which_quiz_ indices all run from 1 to 6.
    const char* captions[] = {nullptr, "Quiz &A", "Quiz &B", "Quiz &C", "Quiz &D", "Ask ALL Questions", "Final Exam"};
    for (int i = 1; i <= 6; ++i) {
        auto* r = new QRadioButton(captions[i], quiz_frame_);
        r->setObjectName(QStringLiteral("which_quiz_%1").arg(i));
        // Each button sits 330 twips below the one before: Quiz A at 300, the Final Exam (i = 6)
        // at 300 + 5 × 330 = 1950.
        r->setGeometry(twips_rect(240, 300 + (i - 1) * 330, 2600, 300));
        r->setToolTip("Each Quiz contains 50+ Questions");
        which_quiz_[static_cast<size_t>(i)] = r;
        // toggled fires for the button turned off as well as the one turned on, and also when code
        // calls setChecked (at construction, in load's retake, in start_category_quiz). Only the
        // button turned on updates the caption and count.
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                which_quiz_click(i);
        });
    }
    // As the default button, Enter starts the chosen quiz. The caption matches Quiz A, which is
    // checked at the end of this method.
    command1_ = new QPushButton("&Start Quiz -A-", quiz_frame_);
    command1_->setObjectName("Command1");
    command1_->setGeometry(twips_rect(240, 2350, 4300, 495));
    command1_->setToolTip("Starts the actual quiz");
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &SetupWindow::command1_click);

    label(quiz_frame_, "Label1", "Ask", twips_rect(240, 3050, 500, 300));
    // "Ask N Questions": N steps by one between 1 and the chosen quiz's size.
    howmanyq_ = new QSpinBox(quiz_frame_);
    howmanyq_->setObjectName("howmanyq");
    howmanyq_->setGeometry(twips_rect(760, 2990, 975, 390));
    howmanyq_->setAlignment(Qt::AlignCenter);
    // The range stays 1..1 until show_count sets it from the chosen option.
    howmanyq_->setRange(1, 1);
    howmanyq_->setAccessibleName("Ask how many questions");
    howmanyq_->setAccessibleDescription("Number of questions the quiz asks");
    auto* questions_label = label(quiz_frame_, "Label2", "&Questions", twips_rect(1800, 3050, 1200, 300));
    // Unlike the other labels it is not plain text: its caption carries the & that marks Q for the
    // buddy spin box.
    questions_label->setTextFormat(Qt::AutoText);
    questions_label->setBuddy(howmanyq_);

    label(quiz_frame_, "Label3", "Total Questions:", twips_rect(240, 3500, 1600, 300));
    // Shows the bank's question total. start_the_quiz_from_command1 parses this text back with
    // lenient_number as the request's total_shown.
    howmany_ = label(quiz_frame_, "howmany", QString(), twips_rect(1850, 3500, 800, 300));

    askwrong_ = new QCheckBox("Only ask qu&estions answered incorrectly last time.", quiz_frame_);
    askwrong_->setObjectName("askwrong");
    askwrong_->setGeometry(twips_rect(120, 3950, 5150, 600));
    askwrong_->setToolTip(
        "If you have taken this quiz before, this option will only ask the questions you got wrong last time.");

    auto* logo = label(tab, "Quoba_P_A_Q", "Quoba Tests", twips_rect(5600, 300, 3500, 1300));
    logo->setAlignment(Qt::AlignCenter);
    logo->setAccessibleName("Quoba Tests");
    logo->setStyleSheet("color: white; background: rgb(46,118,171); font: bold 20pt 'Arial'");

    auto* name_label = label(tab, "Label7", "Enter Your Name:", twips_rect(5600, 2000, 3500, 360));
    QFont f = name_label->font();
    f.setPointSizeF(12);
    name_label->setFont(f);

    // Every keystroke writes the raw text into state_.student_name, so history and reset use the
    // name exactly as typed. A quiz start then normalises it.
    txtstudentname_ = new QLineEdit("STUDENT", tab);
    txtstudentname_->setObjectName("txtstudentname");
    txtstudentname_->setGeometry(twips_rect(5600, 2400, 3500, 375));
    txtstudentname_->setAlignment(Qt::AlignCenter);
    QFont nf = txtstudentname_->font();
    nf.setPointSizeF(9.75);
    txtstudentname_->setFont(nf);
    txtstudentname_->setToolTip("Type your name here to keep a record of your scores");
    txtstudentname_->setAccessibleName("Enter Your Name:");
    connect(txtstudentname_, &QLineEdit::textChanged, this, [this](const QString& t) { state_.student_name = t; });

    savesettings_ = new QPushButton("Sa&ve Settings", tab);
    savesettings_->setObjectName("savesettings");
    savesettings_->setGeometry(twips_rect(5600, 3000, 2000, 420));
    savesettings_->setToolTip("This will remember your settings for next time.");
    connect(savesettings_, &QPushButton::clicked, this, &SetupWindow::save_settings);

    // Alt+U is the Update menu's on every tab.
    cmd_reset_user_history_ = new QPushButton("&Reset User History", tab);
    cmd_reset_user_history_->setObjectName("cmd_reset_user_history");
    cmd_reset_user_history_->setGeometry(twips_rect(5600, 3540, 2600, 420));
    cmd_reset_user_history_->setToolTip("This will clear the students history.");
    connect(cmd_reset_user_history_, &QPushButton::clicked, this, &SetupWindow::reset_history);

    // Alt+D is Quiz D's.
    cmd_study_ = new QPushButton("S&tudy Due Cards", tab);
    cmd_study_->setObjectName("cmd_study");
    cmd_study_->setGeometry(twips_rect(5600, 4080, 3500, 420));
    cmd_study_->setToolTip("Shows the questions you are about to forget, each when it is due.");
    connect(cmd_study_, &QPushButton::clicked, this, &SetupWindow::study_click);
    // When editing ends, the due-card count is refreshed for the name just typed.
    connect(txtstudentname_, &QLineEdit::editingFinished, this, &SetupWindow::show_due_cards);

    // Runs last because the toggled handler touches command1_ and howmanyq_, which must exist by
    // then. It fires which_quiz_click(1) against the state as it is at construction; load later
    // resets the count.
    which_quiz_[1]->setChecked(true);
}

void SetupWindow::build_options_tab(QWidget* tab)
{
    auto* frame = new QGroupBox(tab);
    frame->setObjectName("Frame5");
    frame->setGeometry(twips_rect(120, 120, 9000, 5100));

    auto button = [frame](const char* name, const QString& caption, const QRect& r, const QString& tip) {
        auto* b = new QPushButton(caption, frame);
        b->setObjectName(name);
        b->setGeometry(r);
        b->setToolTip(tip);
        return b;
    };
    auto box = [frame](const char* name, const QString& caption, const QRect& r, bool checked, const QString& tip) {
        auto* b = new QCheckBox(caption, frame);
        b->setObjectName(name);
        b->setGeometry(r);
        b->setChecked(checked);
        b->setToolTip(tip);
        return b;
    };
    auto label = [frame](const char* name, const QString& caption, const QRect& r) {
        return bold_label(frame, name, caption, r);
    };

    // These two buttons share their slots with the Testing Mode menu items.
    restore_defaults_ = button("restore_defaults", "&Learning Mode (default)", twips_rect(240, 240, 3200, 420),
                               "Shows full answer, allows back button and is not timed.");
    command2_ = button("Command2", "Simulator &Mode", twips_rect(240, 760, 3200, 420),
                       "Simulates the real exam environment.");
    cmd_flashcards_ = button("cmd_flashcards", "Flash Cards", twips_rect(240, 1280, 3200, 420),
                             "This presents the question in a flash card format, without displaying the answers.");
    connect(restore_defaults_, &QPushButton::clicked, this, &SetupWindow::learning_mode);
    connect(command2_, &QPushButton::clicked, this, &SetupWindow::simulator_mode);
    connect(cmd_flashcards_, &QPushButton::clicked, this, &SetupWindow::flash_cards_click);

    const QString timer_tip = "Limits the amount of time you have to take the quiz.";
    label("Label8", "Timer Options:", twips_rect(240, 1950, 3200, 300));
    timeron_ = box("timeron", "&Timed Quiz", twips_rect(240, 2280, 1500, 300), false, timer_tip);
    // The minutes text and the scroll value are paired by minutes_spin_changed as |200 − value|,
    // so 170 matches the "30" shown. The value is set before the connect, so no change signal
    // rewrites the text here.
    timeamount_ = new QLineEdit("30", frame);
    timeamount_->setObjectName("timeamount");
    timeamount_->setGeometry(twips_rect(1800, 2260, 600, 330));
    timeamount_->setToolTip(timer_tip);
    vscroll1_ = new QScrollBar(Qt::Vertical, frame);
    vscroll1_->setObjectName("VScroll1");
    vscroll1_->setGeometry(twips_rect(2420, 2230, 255, 390));
    // Range 0..199 maps to 200 down to 1 minutes. Since a vertical bar's up arrow lowers the
    // value, up raises the minutes.
    vscroll1_->setRange(0, 199);
    vscroll1_->setValue(170);
    timeamountlabel_ = new QLabel("min.", frame);
    timeamountlabel_->setObjectName("timeamountlabel");
    timeamountlabel_->setGeometry(twips_rect(2750, 2280, 600, 300));
    // The minutes field, scroll bar and "min." label show only while the timer box is checked.
    connect(timeron_, &QCheckBox::stateChanged, this, &SetupWindow::timer_switch_changed);
    connect(vscroll1_, &QScrollBar::valueChanged, this, &SetupWindow::minutes_spin_changed);

    label("Label9", "Show Correct Answers When I'm", twips_rect(240, 2900, 3600, 300));
    answer_when_right_ = box("answer_when_right", "&Right", twips_rect(240, 3230, 1200, 300), false,
                             "Displays answer and explanation when question is answered right.");
    answer_when_wrong_ = box("answer_when_wrong", "&Wrong", twips_rect(1500, 3230, 1200, 300), true,
                             "Displays answer and explanation when question is answered wrong.");

    label("Label10", "Randomization Options", twips_rect(4200, 240, 4600, 300));
    random_questions_ = box("random_questions", "&Questions", twips_rect(4200, 570, 1500, 300), false,
                            "Randomizes the order in which the questions are asked.");
    random_answers_ = box("random_answers", "A&nswers", twips_rect(5800, 570, 1500, 300), true,
                          "Randomizes the order that the answers are displayed.");

    label("Label11", "Other Options", twips_rect(4200, 1100, 4600, 300));
    scoregraph_ = box("scoregraph", "L&ive Scoring", twips_rect(4200, 1430, 2200, 300), true,
                      "Shows you your percentage correct as you take the quiz.");
    backb_ = box("backb", "Bac&k Button", twips_rect(4200, 1760, 2200, 300), true,
                 "Allows you to review previously asked questions.");
    showhowmanyanswers_ = box("showhowmanyanswers", "Show &# of Answers", twips_rect(4200, 2090, 2200, 300), true,
                              "Tells you the number of correct answers for a question.");
    chkEmbed_ = box("chkEmbed", "&Embed Media Player for Online Tutor Files", twips_rect(4200, 2420, 4700, 300), false,
                    "Tells you the number of correct answers for a question.");
    auto* radio_label = new QLabel("Use Radio Buttons for Single Answer Questions", frame);
    radio_label->setObjectName("Label15");
    radio_label->setGeometry(twips_rect(4200, 2800, 4700, 300));
    // Unlike the other boxes, which are read only at a quiz start, this box updates
    // use_radio_buttons as soon as it changes.
    chkRadio_ = box("chkRadio", "Yes", twips_rect(4200, 3100, 1200, 300), true, QString());
    connect(chkRadio_, &QCheckBox::stateChanged, this, &SetupWindow::radio_switch_changed);
    chkReview_ = box("chkReview", "Review before &grading", twips_rect(240, 3700, 3600, 300), false,
                     "Lists unanswered and flagged questions before the quiz is graded.");

    cmdSaveSet_ = button("cmdSaveSet", "Sa&ve Settings", twips_rect(4200, 3700, 2000, 420), QString());
    connect(cmdSaveSet_, &QPushButton::clicked, this, &SetupWindow::save_settings);

    // Called once so the minutes controls start hidden, matching the unchecked timer box.
    timer_switch_changed();
}

void SetupWindow::build_categories_tab(QWidget* tab)
{
    auto* frame = new QGroupBox(tab);
    frame->setObjectName("Frame7");
    frame->setGeometry(twips_rect(120, 120, 9000, 5100));

    auto label = [frame](const char* name, const QString& text, const QRect& r) {
        return bold_label(frame, name, text, r);
    };
    auto list = [frame](const char* name, const QRect& r) {
        auto* l = new QListWidget(frame);
        l->setObjectName(name);
        l->setGeometry(r);
        // Extended selection lets Shift and Ctrl highlight several categories for the single-arrow
        // movers.
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return l;
    };
    // Each mover takes a pointer to the SetupWindow slot it triggers.
    auto mover = [this, frame](const char* name, const char* caption, int top, void (SetupWindow::*slot)()) {
        auto* b = new QPushButton(caption, frame);
        b->setObjectName(name);
        b->setGeometry(twips_rect(4080, top, 840, 420));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    auto* to_ask = label("lbl_cats_to_ask", "Categories to Ask:", twips_rect(240, 240, 3700, 300));
    auto* not_ask = label("lbl_Cats_not_ask", "Categories NOT to Ask:", twips_rect(5060, 240, 3700, 300));
    lst_cats_to_ask_ = list("lst_cats_to_ask", twips_rect(240, 580, 3700, 3400));
    lst_cats_not_to_ask_ = list("lst_cats_not_to_ask", twips_rect(5060, 580, 3700, 3400));
    to_ask->setBuddy(lst_cats_to_ask_);
    not_ask->setBuddy(lst_cats_not_to_ask_);
    lst_cats_to_ask_->setAccessibleName("Categories to Ask:");
    lst_cats_not_to_ask_->setAccessibleName("Categories NOT to Ask:");

    mover("cmd_remove_cat", ">", 1000, &SetupWindow::remove_the_cats);
    mover("cmd_remove_all_cat", ">>", 1560, &SetupWindow::remove_all_cats);
    mover("cmd_add_cat", "<", 2120, &SetupWindow::add_the_cats);
    mover("cmd_add_all_cat", "<<", 2680, &SetupWindow::add_all_cats);
    // A double-click first selects the item it hits, so that item moves together with any others
    // already highlighted.
    connect(lst_cats_to_ask_, &QListWidget::itemDoubleClicked, this, &SetupWindow::remove_the_cats);
    connect(lst_cats_not_to_ask_, &QListWidget::itemDoubleClicked, this, &SetupWindow::add_the_cats);

    auto* note = new QLabel("Note:  Questions will be asked from all quizzes.", frame);
    note->setObjectName("Label4");
    note->setTextFormat(Qt::PlainText);
    note->setGeometry(twips_rect(240, 4060, 8500, 300));

    // This button sets category_quiz itself and starts directly, skipping command1_click, which
    // would clear that flag.
    auto* start = new QPushButton("Start Quiz, Asking Only Questions in Selected Categories", frame);
    start->setObjectName("cmd_start_cat_quiz");
    start->setGeometry(twips_rect(240, 4440, 8520, 495));
    connect(start, &QPushButton::clicked, this, &SetupWindow::start_category_quiz);
}

void SetupWindow::build_saver_tab(QWidget* tab)
{
    auto* frame = new QGroupBox(tab);
    frame->setObjectName("Frame13");
    frame->setGeometry(twips_rect(120, 120, 9000, 5100));

    // The heading and the button below both call install_screensaver.
    auto* make = new ClickLabel("Make This Test Your Screensaver", frame);
    make->setObjectName("Label12");
    make->setTextFormat(Qt::PlainText);
    make->setAlignment(Qt::AlignCenter);
    // The frame's whole width, in a face narrow enough for the heading.
    make->setGeometry(twips_rect(60, 180, 8880, 600));
    QFont big("Arial");
    big.setPointSizeF(24);
    big.setBold(true);
    make->setFont(big);
    // The hand shows over the label only; the rest of the tab keeps the arrow.
    make->setCursor(Qt::PointingHandCursor);
    connect(make, &ClickLabel::clicked, this, &SetupWindow::install_screensaver);

    auto* set = new QPushButton(" Set as &DEFAULT Screen Saver ", frame);
    set->setObjectName("cmdSet");
    set->setGeometry(twips_rect(2700, 900, 3600, 495));
    connect(set, &QPushButton::clicked, this, &SetupWindow::install_screensaver);

    // Its title is set during load rather than here.
    saver_frame_ = new QGroupBox(frame);
    saver_frame_->setObjectName("Frame1");
    saver_frame_->setGeometry(twips_rect(240, 1560, 8520, 3420));

    auto* title = new QLabel("Configure Your Quoba Study Saver", saver_frame_);
    title->setObjectName("Label14");
    title->setTextFormat(Qt::PlainText);
    title->setGeometry(twips_rect(240, 300, 6000, 400));
    QFont tf = title->font();
    tf.setPointSizeF(13.5);
    tf.setBold(true);
    title->setFont(tf);

    chkRandom_ = new QCheckBox("Randomize Questions", saver_frame_);
    chkRandom_->setObjectName("chkRandom");
    chkRandom_->setGeometry(twips_rect(240, 800, 4000, 360));
    QFont rf = chkRandom_->font();
    rf.setPointSizeF(12);
    chkRandom_->setFont(rf);

    // Seconds step by one, never below 1 (nor above an hour).
    auto seconds = [this](const char* box_name, const char* label_name, const QString& text, int top) {
        auto* box = new QSpinBox(saver_frame_);
        box->setObjectName(box_name);
        box->setGeometry(twips_rect(240, top - 30, 875, 390));
        box->setAlignment(Qt::AlignCenter);
        box->setRange(kMinSaverSeconds, kMaxSaverSeconds);
        box->setAccessibleName(text);
        auto* l = new QLabel(text, saver_frame_);
        l->setObjectName(label_name);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(twips_rect(1200, top, 6000, 330));
        l->setBuddy(box);
        return box;
    };
    lbldisplayans_ = seconds("lbldisplayans", "lbl1", "seconds before displaying answers", 1350);
    lbldisplaycorr_ = seconds("lbldisplaycorr", "Label13", "seconds before displaying correct answer(s)", 1850);
    // Design defaults. load sets these same values again before anything else.
    lbldisplayans_->setValue(3);
    lbldisplaycorr_->setValue(6);

    auto* save_frame = new QGroupBox("Click Here to Save Your Configuration", saver_frame_);
    save_frame->setObjectName("Frame14");
    save_frame->setGeometry(twips_rect(240, 2400, 5000, 900));
    auto* ok = new QPushButton("Save Configuration", save_frame);
    ok->setObjectName("cmdok");
    ok->setGeometry(twips_rect(240, 300, 3000, 450));
    QFont of = ok->font();
    of.setBold(true);
    ok->setFont(of);
    connect(ok, &QPushButton::clicked, this, &SetupWindow::save_configuration);
}

// ---- Load ---------------------------------------------------------------------

void SetupWindow::load()
{
    // get reads from the options app and section. A key that is absent gives the fallback, which
    // is empty unless one is passed.
    SettingsStore& store = *services_.settings;
    auto get = [&store](const char* key, const QString& fallback = QString()) {
        return store.get(keys::kOptionsApp, keys::kOptionsSection, key, fallback);
    };
    // Each step runs under trapped: a throw is logged and the next step still runs. The lambdas
    // capture by reference, so strings read in one step reach later steps, or stay empty if that
    // step failed.
    auto step = [this](const std::function<void()>& f) { trapped(kLoadLabel, f); };

    step([&] {
        lbldisplayans_->setValue(3);
        lbldisplaycorr_->setValue(6);
        chkRandom_->setChecked(false);
    });
    step([&] { state_.quiz_step = 4; });
    // A false from choose_bank becomes a logged error, but the remaining steps still run against
    // whatever bank state exists.
    step([&] {
        if (!shell_.choose_bank())
            throw RuntimeError::invalid_argument();
    });
    step([&] { state_.total_questions = state_.test_info.question_count; });
    // Index 2 is the "Select Categories" tab. It shows only when has_categories is nonzero.
    step([&] { tabs_->setTabVisible(2, state_.category_info.has_categories != 0); });
    // Clears the per-question answer state for every slot 1..kMaxQuestions and every answer slot
    // 1..kAnswerSlots, before any quiz is built.
    step([&] {
        for (int i = 1; i <= kMaxQuestions; ++i) {
            QuestionInfo& q = state_.question(i);
            q.typed_answer.clear();
            q.answers_shuffled = 0;
            q.answer_state = 0;
            for (int s = 1; s <= kAnswerSlots; ++s)
                q.chosen[static_cast<size_t>(s)] = 0;
        }
    });
    step([&] { services_.random->reseed_from(services_.clock->now()); });
    step([&] {
        // setText fires textChanged, which writes the same name back into state_.student_name.
        state_.student_name = get(keys::kStudentName, "STUDENT");
        txtstudentname_->setText(state_.student_name);
    });
    // Runs after the name is restored, since show_due_cards reads the text box.
    step([&] { show_due_cards(); });

    // Raw strings are collected here and applied further down, and only when the saved marker
    // matches.
    QString marker, timed, minutes, random_answers, random_questions, scoregraph, backb;
    // Lenient parse, then half-even rounding, then int16: "1.5" gives 2 and "2.5" gives 2.
    auto whole = [](const QString& text) { return to_int16(round_half_even(lenient_number(text))); };
    step([&] { marker = get(keys::kSaveMarker); });
    // These two AppState fields are set whether or not settings were ever saved. The matching
    // boxes follow them only inside the marker branch.
    step([&] { state_.show_answer_when_wrong = whole(get(keys::kAnswerWhenWrong)); });
    step([&] { state_.show_answer_when_right = whole(get(keys::kAnswerWhenRight)); });
    step([&] {
        timed = get(keys::kTimedTest);
        // The answer position defaults to "top" when no value is stored.
        state_.test_info.answer_position = get(keys::kPutAnswer, "top");
        minutes = get(keys::kTimedMinutes);
        random_answers = get(keys::kRandomAnswers);
        random_questions = get(keys::kRandomQuestions);
        scoregraph = get(keys::kScoreGraph);
        backb = get(keys::kBackButton);
    });
    // An absent or odd value fails here, logged, and the box keeps its design state.
    step([&] { showhowmanyanswers_->setCheckState(check_state(strict_int16(get(keys::kShowAnswerCount)))); });
    step([&] { state_.app_info.embed_media_player = strict_int16(get(keys::kEmbedPlayer, "0")); });
    step([&] {
        // Only "1" after trimming counts as yes, so "-1" or an empty value unchecks the box.
        // use_radio_buttons is set here as well, because setChecked emits no stateChanged when the
        // box already holds that state.
        QString radio = get(keys::kRadio, "1");
        const bool yes = radio.trimmed() == QLatin1String("1");
        chkRadio_->setChecked(yes);
        state_.use_radio_buttons = yes ? -1 : 0;
    });
    step([&] {
        // The spin box clamps part_length into 1..offered_count of the checked option, so a part
        // length larger than that option offers shows as its cap.
        show_count(chosen_option(), state_.part_length);
        howmany_->setText(QString::number(state_.total_questions));
    });
    // Until save_settings has written the marker, the boxes keep their design defaults, however
    // odd the other stored values are.
    if (marker == QLatin1String(keys::kSavedValue)) {
        // The minutes text is rewritten but the scroll bar stays at 170. The next arrow click
        // therefore replaces the text with a value derived from 170.
        step([&] { timeamount_->setText(plain_number_text(lenient_number(minutes))); });
        step([&] { restore_box(timeron_, timed); });
        step([&] { answer_when_wrong_->setCheckState(check_state(state_.show_answer_when_wrong)); });
        step([&] { answer_when_right_->setCheckState(check_state(state_.show_answer_when_right)); });
        step([&] { restore_box(random_questions_, random_questions); });
        step([&] { restore_box(random_answers_, random_answers); });
        step([&] { restore_box(backb_, backb); });
        step([&] { restore_box(scoregraph_, scoregraph); });
        step([&] { chkEmbed_->setCheckState(check_state(state_.app_info.embed_media_player)); });
        step([&] { chkReview_->setChecked(whole(get(keys::kReviewBeforeGrading)) == 1); });
    }
    // Syncs the minutes controls with the timer box as restored, whether or not its state changed.
    step([&] { timer_switch_changed(); });
    step([&] { saver_frame_->setTitle("50+ Questions per Quiz"); });
    // A pending retake starts straight from load, before the window is shown: the stored quiz kind
    // is checked, "wrong only" is ticked and the quiz starts. A kind outside 1..6 throws before
    // the start, and the throw is logged.
    step([&] {
        state_.retake_mode = 0;
        if (state_.retake_quiz > 0) {
            state_.retake_mode = 1;
            const int kind = state_.quiz_kind;
            if (kind < 1 || kind > 6)
                throw RuntimeError::subscript_out_of_range();
            which_quiz_[static_cast<size_t>(kind)]->setChecked(true);
            askwrong_->setChecked(true);
            start_the_quiz_from_command1();
            state_.retake_quiz = 0;
        }
    });
    // Applied last, so locked boxes end unchecked and disabled whatever the stored settings
    // restored into them.
    step([&] { apply_option_locks(true); });
}

void SetupWindow::apply_option_locks(bool at_load)
{
    // A locked box is unchecked and disabled. An unlocked box is left as it is and is never
    // re-enabled here.
    const OptionLocks locks = option_locks(state_.test_info.bank_id, at_load);
    auto lock = [](QCheckBox* box, bool locked) {
        if (!locked)
            return;
        box->setChecked(false);
        box->setEnabled(false);
    };
    lock(random_answers_, locks.random_answers);
    lock(showhowmanyanswers_, locks.show_answer_count);
    lock(random_questions_, locks.random_questions);
}

// ---- Quiz choice ------------------------------------------------------------------

int SetupWindow::chosen_option() const
{
    // Returns the first checked option, or Quiz A if none is checked.
    for (int i = 1; i <= 6; ++i)
        if (which_quiz_[static_cast<size_t>(i)]->isChecked())
            return i;
    return QuizA;
}

void SetupWindow::which_quiz_click(int index)
{
    // start_caption gives the plain caption. The & is added here so the access key stays on the
    // "S" of "Start".
    QString caption = start_caption(index);
    // The access key stays on "S" of "Start".
    if (caption.startsWith(QLatin1String("Start")))
        caption.prepend(QLatin1Char('&'));
    command1_->setText(caption);
    // Alt+S starts whatever the caption: "Final Exam" has no "S" to mark.
    command1_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    // The count offered on choosing an option is that option's full size.
    show_count(index, offered_count(state_, index));
}

void SetupWindow::show_count(int option, int count)
{
    // The arrows stop at 1 and at what the quiz offers.
    howmanyq_->setRange(1, std::max(1, int(offered_count(state_, option))));
    howmanyq_->setValue(count);
}

void SetupWindow::minutes_spin_changed(int value)
{
    // Examples: a value of 170 gives 30, 0 gives 200 and 199 gives 1.
    timeamount_->setText(QString::number(std::abs(200 - value)));
}

void SetupWindow::timer_switch_changed()
{
    const bool on = timeron_->isChecked();
    timeamount_->setVisible(on);
    timeamountlabel_->setVisible(on);
    vscroll1_->setVisible(on);
}

void SetupWindow::radio_switch_changed()
{
    // Checked or partly checked both give -1; only unchecked gives 0.
    state_.use_radio_buttons = chkRadio_->checkState() == Qt::Unchecked ? 0 : -1;
}

// ---- Start --------------------------------------------------------------------------

void SetupWindow::command1_click()
{
    // The Start button always starts a non-category quiz. start_category_quiz sets the flag to -1
    // and bypasses this method.
    state_.category_info.category_quiz = 0;
    start_the_quiz_from_command1();
}

void SetupWindow::start_the_quiz_from_command1()
{
    // A guard against re-entry, for instance a second click while a start is still running.
    // qScopeGuard clears it on every return, the early one included.
    if (starting_)
        return;
    starting_ = true;
    const auto done = qScopeGuard([this] { starting_ = false; });
    // Each step that fails is skipped and the next one runs.
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };

    // Runs first, so boxes locked for this bank read as unchecked when they are copied into state
    // below.
    step([&] { apply_option_locks(false); });
    // Resets the per-category asked and right tallies for categories 1..kMaxCategories.
    step([&] {
        for (int c = 1; c <= kMaxCategories; ++c) {
            state_.category_info.asked[static_cast<size_t>(c)] = 0;
            state_.category_info.right[static_cast<size_t>(c)] = 0;
        }
    });
    step([&] {
        for (int i = 1; i <= kMaxQuestions; ++i)
            state_.question(i).typed_answer.clear();
    });
    step([&] { services_.random->reseed_from(services_.clock->now()); });
    // The busy cursor set here is cleared either on the nothing-to-ask path or in the last step.
    step([&] {
        state_.timed_quiz = box_value(timeron_);
        services_.cursor->set_busy(true);
        state_.time_limit_minutes = time_limit_from_text(timeamount_->text());
        state_.quiz_start_time = services_.clock->now();
    });
    step([&] {
        // The normalised name goes into state but not back into the text box. A failed save is
        // logged and the start carries on.
        state_.student_name = normalise_student_name(txtstudentname_->text());
        if (!services_.settings->save(keys::kOptionsApp, keys::kOptionsSection, keys::kStudentName,
                                      state_.student_name))
            shell_.error_log().append(kStartLabel, kForm, RuntimeError::path_file_access().number,
                                      RuntimeError::path_file_access().description);
    });
    // Must follow the name normalisation, since the results file's path is built from
    // student_name.
    step([&] { load_missed_flags(state_, services_.current_folder); });
    // Every option the quiz window uses is copied from the boxes here; nothing reads these boxes
    // during the quiz. The back button and live scoring keep the tri-state value.
    step([&] {
        state_.right_count = 0;
        state_.show_answer_when_right = answer_when_right_->isChecked() ? 1 : 0;
        state_.show_answer_when_wrong = answer_when_wrong_->isChecked() ? 1 : 0;
        state_.randomize_questions = random_questions_->isChecked() ? 1 : 0;
        state_.randomize_answers = random_answers_->isChecked() ? 1 : 0;
        state_.show_answer_count = showhowmanyanswers_->checkState() == Qt::Unchecked ? 0 : 1;
        state_.app_info.embed_media_player = chkEmbed_->isChecked() ? 1 : 0;
        state_.back_button_enabled = box_value(backb_);
        state_.live_scoring = box_value(scoregraph_);
        state_.review_before_grading = chkReview_->isChecked() ? 1 : 0;
    });

    // Built from the controls as they stand. total_shown comes from the text of the "Total
    // Questions:" label.
    QuizRequest request;
    request.option = chosen_option();
    request.count = howmanyq_->value();
    request.total_shown = lenient_number(howmany_->text());
    request.ask_wrong = askwrong_->isChecked();
    SelectionOutcome outcome = SelectionOutcome::Ready;
    step([&] { outcome = build_quiz(state_, request, *services_.random); });
    // When there is nothing to ask, a message is shown and the window stays up. Neither hook runs.
    if (outcome != SelectionOutcome::Ready) {
        // Nothing to ask: say so before any question window shows.
        services_.cursor->set_busy(false);
        services_.dialogs->message(outcome == SelectionOutcome::NothingMissed ? kNothingMissedMessage
                                                                              : kNoQuestionsMessage);
        return;
    }

    // Both hooks are optional. An empty hook is simply skipped.
    step([&] {
        if (shell_.show_question_window)
            shell_.show_question_window();
    });
    step([&] {
        if (shell_.show_first_question)
            shell_.show_first_question();
    });
    step([&] { state_.test_info.missed_count = 0; });
    // Hidden, not closed: closing this window ends the program (see closeEvent).
    step([&] {
        services_.cursor->set_busy(false);
        hide();
    });
}

// ---- Settings and modes ---------------------------------------------------------------

void SetupWindow::save_settings()
{
    SettingsStore& store = *services_.settings;
    // save() is called before && is evaluated, so every key is attempted even after an earlier
    // failure. One false makes stored false.
    bool stored = true;
    auto put = [&](const char* key, const QString& value) {
        stored = store.save(keys::kOptionsApp, keys::kOptionsSection, key, value) && stored;
    };
    // A step that throws skips its puts without making stored false, so the success message can
    // still show.
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };
    // Boxes are stored as signed number text. Only the embed setting uses plain number text.
    auto signed_box = [](const QCheckBox* box) { return signed_number_text(box_value(box)); };

    // Written first. load restores the boxes only when it finds this marker.
    step([&] { put(keys::kSaveMarker, keys::kSavedValue); });
    step([&] {
        put(keys::kAnswerWhenWrong, signed_box(answer_when_wrong_));
        put(keys::kAnswerWhenRight, signed_box(answer_when_right_));
        put(keys::kTimedTest, signed_box(timeron_));
    });
    // Minutes that are not a number (or out of range) leave the stored value alone.
    step([&] { put(keys::kTimedMinutes, signed_number_text(strict_int16(timeamount_->text()))); });
    step([&] {
        put(keys::kRandomAnswers, signed_box(random_answers_));
        put(keys::kRandomQuestions, signed_box(random_questions_));
        put(keys::kScoreGraph, signed_box(scoregraph_));
        put(keys::kBackButton, signed_box(backb_));
        put(keys::kShowAnswerCount, signed_box(showhowmanyanswers_));
        put(keys::kRadio, signed_box(chkRadio_));
    });
    // Stored as plain number text; load reads it back with strict_int16.
    step([&] { put(keys::kEmbedPlayer, plain_number_text(box_value(chkEmbed_))); });
    step([&] { put(keys::kReviewBeforeGrading, signed_box(chkReview_)); });
    step([&] {
        // The stored font size is read back and rewritten as is, with "12" in place of a value
        // that is zero or below. A value that fails the strict parse skips the step, so nothing is
        // written and font_size keeps its old value.
        state_.app_info.font_size = strict_int16(store.get(keys::kOptionsApp, keys::kOptionsSection, keys::kSavedFont, "12"));
        put(keys::kSavedFont, state_.app_info.font_size > 0 ? plain_number_text(state_.app_info.font_size)
                                                            : QStringLiteral("12"));
    });

    // Only failed save() results count here. A failure shows the other message and is logged as a
    // file-access error.
    if (stored) {
        services_.dialogs->message(kSavedMessage);
        return;
    }
    const RuntimeError e = RuntimeError::path_file_access();
    shell_.error_log().append(kSaveLabel, kForm, e.number, e.description);
    services_.dialogs->message(kNotSavedMessage);
}

// Changes only the controls; nothing is stored until Save Settings. Changing the timer box also
// fires timer_switch_changed. Boxes locked for this bank may be checked here, but
// apply_option_locks(false) unchecks them again at the next start.
void SetupWindow::learning_mode()
{
    timeamount_->setText("30");
    timeron_->setChecked(false);
    answer_when_wrong_->setChecked(true);
    answer_when_right_->setChecked(false);
    random_questions_->setChecked(true);
    random_answers_->setChecked(true);
    scoregraph_->setChecked(true);
    backb_->setChecked(true);
    chkReview_->setChecked(false);
    services_.dialogs->message(kLearningMessage, MessageButtons::Ok, "User Settings");
}

// The counterpart of learning_mode, for the exam-like settings. Again nothing is saved, and the
// minutes scroll bar is not moved to match the new text.
void SetupWindow::simulator_mode()
{
    timeamount_->setText("60");
    timeron_->setChecked(true);
    answer_when_wrong_->setChecked(false);
    answer_when_right_->setChecked(false);
    random_questions_->setChecked(true);
    random_answers_->setChecked(true);
    backb_->setChecked(false);
    scoregraph_->setChecked(false);
    chkReview_->setChecked(true);
    services_.dialogs->message(kSimulatorMessage);
}

// After the optional flash-card hook runs, this window is unloaded through Shell::unload.
void SetupWindow::flash_cards_click()
{
    services_.dialogs->message(kFlashCardsMessage, MessageButtons::Ok, "Quoba Flash Cards");
    if (shell_.open_flash_cards)
        shell_.open_flash_cards();
    Shell::unload(shell_.windows.quiz_setup);
}

void SetupWindow::show_due_cards()
{
    // A count adds it to the caption, for example 5 gives "S&tudy Due Cards (5)". No count leaves
    // the plain caption.
    const std::optional<int> due =
        study_due_now(services_.study, txtstudentname_->text(), state_.test_info.bank_id, services_.clock->now());
    cmd_study_->setText(due ? QStringLiteral("S&tudy Due Cards (%1)").arg(*due) : QStringLiteral("S&tudy Due Cards"));
}

void SetupWindow::showEvent(QShowEvent* e)
{
    // Back from studying, or a quiz since: the count has moved.
    QWidget::showEvent(e);
    // Run under the error log with the window's object name as the form.
    shell_.error_log().run("showEvent", objectName(), [this] { show_due_cards(); });
}

void SetupWindow::study_click()
{
    if (shell_.open_study)
        shell_.open_study();
}

void SetupWindow::exit_program()
{
    // Any result other than No ends the process with exit code 0.
    if (services_.dialogs->message(kExitQuestion, MessageButtons::YesNo, "Exit Program?") != MessageResult::No)
        services_.end_process(0);
}

// ---- Category chooser ----------------------------------------------------------------

namespace {
// Moves the highlighted entries of `from` to the end of `to`, in their order.
void move_highlighted(QListWidget* from, QListWidget* to)
{
    // The row advances only past kept entries, because takeItem shifts the later rows up. With A
    // (highlighted), B, C (highlighted), A moves, B becomes row 0 and is kept, then C at row 1
    // moves. Only the text is copied across.
    int row = 0;
    while (row < from->count()) {
        QListWidgetItem* item = from->item(row);
        if (item->isSelected()) {
            to->addItem(item->text());
            delete from->takeItem(row);
        } else {
            ++row;
        }
    }
}

// Always takes row 0 until the list is empty, so the order is kept.
void move_all(QListWidget* from, QListWidget* to)
{
    while (from->count() > 0) {
        to->addItem(from->item(0)->text());
        delete from->takeItem(0);
    }
}
}  // namespace

// Runs after every move and on activation, so each list's extent matches its current entries.
void SetupWindow::fit_category_lists()
{
    fit_list_extent(lst_cats_to_ask_);
    fit_list_extent(lst_cats_not_to_ask_);
}

void SetupWindow::remove_the_cats()
{
    // Focus returns to the list that lost the entries.
    move_highlighted(lst_cats_to_ask_, lst_cats_not_to_ask_);
    lst_cats_to_ask_->setFocus();
    fit_category_lists();
}

void SetupWindow::add_the_cats()
{
    move_highlighted(lst_cats_not_to_ask_, lst_cats_to_ask_);
    lst_cats_not_to_ask_->setFocus();
    fit_category_lists();
}

// Moves every entry, highlighted or not.
void SetupWindow::remove_all_cats()
{
    move_all(lst_cats_to_ask_, lst_cats_not_to_ask_);
    fit_category_lists();
    lst_cats_not_to_ask_->setFocus();
}

void SetupWindow::add_all_cats()
{
    move_all(lst_cats_not_to_ask_, lst_cats_to_ask_);
    fit_category_lists();
    lst_cats_to_ask_->setFocus();
}

// Runs every time the window becomes active, so all categories return to the to-ask list and any
// earlier moves are undone. The count is clamped to 0..kMaxCategories, so a negative count lists
// nothing.
void SetupWindow::fill_category_lists()
{
    lst_cats_to_ask_->clear();
    lst_cats_not_to_ask_->clear();
    const CategoryInfo& cats = state_.category_info;
    const int count = std::clamp<int>(cats.count, 0, kMaxCategories);
    QStringList names;
    names.reserve(count);
    for (int c = 1; c <= count; ++c)
        names << cats.names[static_cast<size_t>(c)];
    lst_cats_to_ask_->addItems(names);
}

void SetupWindow::start_category_quiz()
{
    // Checking All Questions fires which_quiz_click(5). "Wrong only" is cleared so the category
    // choice alone decides the questions.
    which_quiz_[AllQuestions]->setChecked(true);
    askwrong_->setChecked(false);
    state_.category_info.category_quiz = -1;
    // An empty to-ask list clears every selected switch and stops with a message. category_quiz
    // stays -1.
    if (lst_cats_to_ask_->count() == 0) {
        for (int c = 1; c <= kMaxCategories; ++c)
            state_.category_info.selected[static_cast<size_t>(c)] = 0;
        services_.dialogs->message(kNoCategoryMessage);
        return;
    }
    QStringList names;
    for (int row = 0; row < lst_cats_to_ask_->count(); ++row)
        names << lst_cats_to_ask_->item(row)->text();
    // Selection goes by name, so every category whose name matches an entry is asked.
    select_categories(state_.category_info, names);
    start_the_quiz_from_command1();
}

// ---- Score history ------------------------------------------------------------------

void SetupWindow::view_history()
{
    // Uses the name as typed, not normalised, to find the history file in the current folder.
    const QString typed = state_.student_name;
    const QString name = history_file_name(state_.test_info.bank_id, typed);
    if (!QFileInfo(QDir(services_.current_folder).filePath(name)).isFile()) {
        services_.dialogs->message("No history found for user " + typed + ".  Please take a quiz first and try again.");
        return;
    }
    // Only the file name is passed to the opener, not the full path that was checked.
    services_.opener->open_document(this, name, ShowMode::Maximized);
}

QString SetupWindow::history_page()
{
    const QString typed = state_.student_name;
    const QString path = QDir(services_.current_folder).filePath(history_file_name(state_.test_info.bank_id, typed));
    // The read is capped at kMaxHistoryPageBytes. A missing file and any other failed read get
    // different messages.
    const PlainFileRead report = read_plain_file(path, kMaxHistoryPageBytes);
    if (report.status == ReadStatus::Missing) {
        services_.dialogs->message("No history found for user " + typed + ".  Please take a quiz first and try again.");
        return QString();
    }
    if (!report.ok()) {
        services_.dialogs->message("The score history of user " + typed + " could not be read.");
        return QString();
    }
    // An empty result makes both callers stop, so an existing but empty history also stops them,
    // without a message.
    return QString::fromUtf8(report.bytes);
}

void SetupWindow::save_history_pdf()
{
    const QString page = history_page();
    if (page.isEmpty())
        return;
    // The PDF is built by the lambda only when save_pdf_with_dialog calls it.
    save_pdf_with_dialog(*services_.dialogs, services_.current_folder,
                         suggested_pdf_name(QStringLiteral("History"), state_.student_name),
                         [&] { return history_pdf(page); });
}

void SetupWindow::print_history()
{
    const QString page = history_page();
    if (page.isEmpty())
        return;
    // The page is split into blocks once, before printing, so the paint callback gets the same
    // blocks each time it is called.
    const std::vector<HistoryBlock> blocks = history_blocks(page);
    if (!print_painted(this, [&blocks](QPagedPaintDevice& device) { return paint_history(device, blocks); }))
        services_.dialogs->message("Printing Error - 15DEC02.", MessageButtons::Ok, "Printing Error");
}

void SetupWindow::reset_history()
{
    const QString typed = state_.student_name;
    // The default answer is No, and any answer other than Yes leaves the files alone.
    if (services_.dialogs->message("Are you sure you want to clear all history for user " + typed + "?",
                                   MessageButtons::YesNoDefaultNo, "Clear History?") != MessageResult::Yes) {
        services_.dialogs->message(kHistoryNotCleared);
        return;
    }
    // The files carry the name as a quiz start writes it.
    state_.student_name = normalise_student_name(typed);
    // The typed name is put back however this method returns. Until then student_name holds the
    // normalised form that results_file_name reads.
    const auto restore = qScopeGuard([this, typed] { state_.student_name = typed; });
    const QDir folder(services_.current_folder);
    const QStringList files = {folder.filePath(results_file_name(state_)),
                               folder.filePath(history_file_name(state_.test_info.bank_id, typed))};
    // The result of remove is not checked. A file counts as cleared if it no longer exists
    // afterwards, so one that was never there counts too.
    bool left = false;
    for (const QString& f : files) {
        QFile::remove(f);
        left = left || QFileInfo::exists(f);
    }
    // Reloaded while the normalised name is still in place, so it reads the same results path.
    // With that file gone, every missed flag is reset to "0".
    load_missed_flags(state_, services_.current_folder);
    if (left) {
        services_.dialogs->message("The history of user " + typed +
                                   " could not be cleared completely: a file of it cannot be deleted.");
        return;
    }
    services_.dialogs->message(typed + " history has been cleared.");
}

// ---- Update check -----------------------------------------------------------------------

void SetupWindow::check_for_upgrade()
{
    // The fetcher is made once and reused, and finished is connected only the first time, so an
    // answer arrives only once per check. Without a fetcher, this click fails as unreachable and
    // the next click tries again.
    if (!update_fetch_) {
        update_fetch_ = services_.make_update_fetcher ? services_.make_update_fetcher(this) : nullptr;
        if (!update_fetch_) {  // no network stack: the check fails as unreachable
            upgrade_answer(false, QByteArray());
            return;
        }
        connect(update_fetch_, &UpdateFetcher::finished, this, &SetupWindow::upgrade_answer);
    }
    update_fetch_->start(QUrl(update_address()), kUpdateTimeoutMs, kMaxVersionBytes);
}

bool SetupWindow::checking_for_upgrade() const
{
    // False before the first check, since no fetcher exists yet.
    return update_fetch_ && update_fetch_->running();
}

void SetupWindow::upgrade_answer(bool succeeded, const QByteArray& body)
{
    // When the answer yields a version, a record of it is written as Version.txt in the program
    // folder. A failed write is only logged.
    const std::optional<QString> version = version_from_answer(succeeded, body);
    if (version) {
        // A local copy for anyone who looks; the check never depends on it.
        if (!replace_file_whole(QDir(services_.program_folder).filePath("Version.txt"), {version_copy_record(body)},
                                Durability::Replaced)) {
            const RuntimeError e = RuntimeError::path_file_access();
            shell_.error_log().append(kUpdateLabel, kForm, e.number, e.description);
        }
    }
    // The verdict compares the fetched version with the bank's release. Only Offer can open the
    // download page, and only after OK.
    switch (update_verdict(version, state_.test_info.release)) {
    case UpdateVerdict::Offer:
        if (services_.dialogs->message(kUpdateOffer, MessageButtons::OkCancel, kUpdateOfferTitle) == MessageResult::Ok)
            services_.opener->open_document(this, download_page(state_.test_info.bank_id), ShowMode::Normal);
        break;
    case UpdateVerdict::UpToDate:
        services_.dialogs->message(kUpToDate);
        break;
    case UpdateVerdict::NoConnection:
        services_.dialogs->message(kNoConnection);
        break;
    }
}

// ---- Help -----------------------------------------------------------------------------

void SetupWindow::help_contents()
{
    open_shipped_document(services_, this, "quoba.htm", ShowMode::Normal);
}

void SetupWindow::help_about()
{
    // Opens the About window over this one through the shell.
    shell_.open_about(this, true);
}

// ---- Study saver ------------------------------------------------------------------------

void SetupWindow::install_screensaver()
{
    // The screensaver hook is optional. An empty hook makes both saver buttons do nothing.
    if (shell_.install_screensaver)
        shell_.install_screensaver();
}

void SetupWindow::save_configuration()
{
    SettingsStore& store = *services_.settings;
    auto whole = [](const QSpinBox* box) { return plain_number_text(box->value()); };
    // & rather than && runs all three saves even if one fails. A failure is only logged; the user
    // sees no message either way.
    const bool stored = store.save(keys::kSaverApp, keys::kSaverSection, keys::kAnswerSeconds, whole(lbldisplayans_)) &
                        store.save(keys::kSaverApp, keys::kSaverSection, keys::kCorrectSeconds, whole(lbldisplaycorr_)) &
                        store.save(keys::kSaverApp, keys::kSaverSection, keys::kSaverRandom,
                                   plain_number_text(box_value(chkRandom_)));
    if (!stored) {
        const RuntimeError e = RuntimeError::path_file_access();
        shell_.error_log().append(kSaverLabel, kForm, e.number, e.description);
    }
}

// ---- Life cycle ---------------------------------------------------------------------

void SetupWindow::unload_event()
{
    // The start window stays loaded: a quiz ends by showing it again.
}

void SetupWindow::changeEvent(QEvent* e)
{
    Form::changeEvent(e);
    // On becoming active: refill the category lists, focus the start button, then fit the lists.
    // Each is trapped separately, so a failure in one does not skip the others. A hidden start
    // button is logged rather than focused.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        trapped(kActivateLabel, [this] { fill_category_lists(); });
        trapped(kActivateLabel, [this] {
            if (!command1_->isVisible())
                throw RuntimeError::invalid_argument();
            command1_->setFocus();
        });
        trapped(kActivateLabel, [this] { fit_category_lists(); });
    }
}

void SetupWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // Never smaller than the design allows, whoever resized it.
    const QSize least = minimumSize();
    // The resize is deferred through a zero-delay timer, so it does not happen inside this resize
    // handler. expandedTo keeps any dimension that is already large enough.
    if (width() < least.width() || height() < least.height()) {
        QTimer::singleShot(0, this, [this] {
            resize(size().expandedTo(minimumSize()));
        });
    }
}

void SetupWindow::closeEvent(QCloseEvent* e)
{
    // The user closing this window ends the program, in order.
    e->accept();
    shell_.shutdown();
}

// ---- Hooks -----------------------------------------------------------------------------

void install_quiz_setup(Shell& shell)
{
    // The window is registered as quiz_setup before load runs, so hooks reached from load, such as
    // a retake start or an unload, see this window.
    auto load_window = [&shell] {
        auto* w = new SetupWindow(shell.state(), shell.services(), shell);
        shell.windows.quiz_setup = w;
        w->load();
        return w;
    };
    // Any earlier window is unloaded first. If load left another window, or none, registered as
    // quiz_setup, this call stops without showing anything.
    shell.open_quiz_setup = [&shell, load_window] {
        Shell::unload(shell.windows.quiz_setup);
        SetupWindow* w = load_window();
        if (shell.windows.quiz_setup != w)
            return;  // the load ended it (the flash cards took over)
        center_form(w);
        w->show();
        if (shell.warm_page_engine)
            shell.warm_page_engine(w);
    };
    // Creates and loads a window only when none exists, without showing it.
    shell.load_quiz_setup = [&shell, load_window] {
        if (!shell.windows.quiz_setup)
            load_window();
    };
}

}  // namespace quoba
