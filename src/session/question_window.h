#pragma once
// The question window: runs one quiz, one position at a time, showing each
// question as a page in its browser view, reading the choices back, grading
// them and handing the finished quiz on.

#include "platform/dialogs.h"
#include "ui/form.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenuBar;
class QPushButton;
class QTimer;

namespace quoba {

struct AppState;
struct Services;
class BrowserView;
class DocumentOpener;
class Clock;
class ExhibitWindow;
class Shell;
class AnswerWindow;
class ReviewWindow;

// How feedback mail is sent: the "mailtype" setting, kept in mail_method.
enum MailMethod : short { kMailOutlook = 0, kMailWeb = 1 };

// The quiz timer's interval.
inline constexpr int kTimerIntervalMs = 2000;

// The sizes of the Format Font menu's size items 1..6, in points.
inline constexpr int kMenuSizes[6] = {8, 10, 12, 14, 18, 20};

// Whole seconds between the quiz start and `now` (second boundaries passed);
// 0 when the clock was set back or the start is unknown.
qint64 elapsed_quiz_seconds(const QDateTime& start, const QDateTime& now);

// The time left in tenths of a minute: the elapsed time is cut down to
// tenths, so the value moves in steps of 0.1 minute.
qint64 remaining_tenths(qint64 limit_minutes, qint64 elapsed_seconds);

// The longest the program waits for a page the view is loading before it
// gives up and goes on (the view may be broken; the window must not hang).
inline constexpr qint64 kPrimingLimitMs = 2000;
inline constexpr qint64 kPageLimitMs = 30000;

// Processes window events until `done` holds or `limit_ms` has passed on the
// monotonic clock. False when the limit ended the wait.
bool wait_for_page(BrowserView* view, const Clock& clock, qint64 limit_ms, const std::function<bool()>& done);

// The address a view navigates to for a local file: percent-encoded, so a
// folder holding '#', '%', '?' or a blank still loads.
QString local_file_address(const QString& path);

// A click on exhibit link "1".."3" of a page: opens that text exhibit of the
// question on show; any other value does nothing.
void open_clicked_exhibit(QWidget* owner, const AppState& state, const Services& services, const QString& which_clicked);

// Designer name "quest": the window's objectName, as its controls keep theirs.
class QuestionWindow : public Form {
    Q_OBJECT
public:
    QuestionWindow(AppState& state, Services& services, Shell& shell, QWidget* parent = nullptr);
    ~QuestionWindow() override;

    // Window load: labels, recorded sizes, page font and mail settings,
    // status line. Runs once, before the first show_quest.
    void load();

    // Advances to and shows the next position, or ends the quiz after the last.
    void show_quest();
    // Next and Back, as their buttons (and keys) run them.
    void next_click();
    void go_back();
    // Grades the question on show, refreshes the score and shows the next.
    void grade_and_advance();
    // Counts the quiz, writes the results file, opens the results (or the
    // start window) and unloads this window.
    void end_the_test();
    void end_and_grade_click();
    // "Review Answers": the list of every position; a chosen row is shown
    // with its stored choices, nothing graded.
    void review_click();
    // Stores the page's choices as Back does and shows position `position`.
    void go_to_position(int position);
    // The review flag of the position on show.
    void set_flag(bool flagged);
    void exit_click();
    void print_question();
    // Every question of the quiz with its answer, explanation and the
    // student's choice, as a PDF file named in the file dialog.
    void save_answers_pdf();
    void show_answer();
    void change_the_font(int thefontsize);

    // Writes one page into the view and waits until it is shown.
    void set_wow_question_html(const QString& htm7);

    // Clicks on exhibit links in the page ("1" to "3").
    void HTML_Click(const QString& which_clicked);
    void diagram_click(int index);
    void clue_click();
    void help_contents_click();
    void about_click();

    // The quiz timer's tick: the time left in the caption and the score
    // panel; past the limit, the quiz ends once without being recorded.
    void timer1_timer();
    QTimer* timer1() const { return timer1_; }

    // Exhibit button 0..2: the exhibit's text in the Exhibit window.
    void exhibit_click(int index);
    // "Launch Simulator" / "Launch Drag and Drop".
    void launch_simulator();

    // View menus.
    void font_click(int item);   // 1..2
    void size_click(int item);   // 1..6
    void save_font_click();
    void show_wrong_click();
    void show_right_click();
    void show_answer_count_click();
    void back_button_click();
    void embed_click();
    void answer_position_click(bool bottom);
    void outlook_click();
    void webmail_click();
    void change_email_click();
    // The window became the active window.
    void activate_event();

    // True while a page is being written or a step is running: user input
    // is kept out then.
    bool busy() const { return waiting_ || stepping_; }

    BrowserView* view() const { return view_; }
    QPushButton* next_button() const { return cmd_buttons_[0]; }

    // Runs the shown answer window until it closes; by default a modal loop.
    std::function<void(AnswerWindow&)> run_answer_modal;
    // Runs the review list (or the summary) until it closes; by default a modal loop.
    std::function<void(ReviewWindow&)> run_review_modal;

    void unload_event() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build_controls();
    void build_menus();
    void layout_body();
    void read_back(bool on_next);
    void show_buttons_for_question();
    void show_score();
    QString quiz_letter() const;
    void unload_self();
    void set_menu_checks();
    void redraw_question();
    void expire_quiz();
    // Shows the review list, or the summary before grading; the outcome and
    // the position chosen. Closed when a timed quiz ran out meanwhile.
    int run_review(bool summary, bool& grade, bool& expired);
    // The summary before grading: true when the student chose to grade now.
    bool confirm_grading(bool on_next);
    // Shows `position` without reading the page first.
    void jump_to(int position);
    bool summary_before_grading() const;
    void set_status(const QString& text);
    void show_flag_marks();
    bool tick_must_wait() const;
    void arm_expiry_shot();
    MessageResult box(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                      const QString& caption = QString());
    QString ask(const QString& prompt, const QString& caption, const QString& default_value = QString());
    ExhibitWindow* exhibit_window(bool create);
    // Each graded question of the quiz counts as a study review.
    void log_study_reviews();
    bool trap(const QString& procedure, const std::function<void()>& step);

    AppState& state_;
    Services& services_;
    Shell& shell_;

    QMenuBar* menu_bar_ = nullptr;
    QWidget* body_ = nullptr;
    BrowserView* view_ = nullptr;
    QFrame* frame1_ = nullptr;
    QFrame* frame2_ = nullptr;
    QLabel* question_number_ = nullptr;
    QLabel* gauge1_ = nullptr;
    QLabel* the_gauge_ = nullptr;
    QLabel* percent_right_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* score_ = nullptr;
    QLabel* qid_ = nullptr;
    QLabel* lbltimeleft_ = nullptr;
    QLabel* lbltime_ = nullptr;
    QFrame* line3_ = nullptr;
    QLabel* whatdoin_ = nullptr;
    QPushButton* cluebutton_ = nullptr;
    QPushButton* cmdtutor_ = nullptr;
    QPushButton* cmd_buttons_[4] = {};
    QCheckBox* flag_ = nullptr;
    QLabel* lblflag_ = nullptr;
    QString status_text_;
    QPushButton* exhibitbutton_[3] = {};
    QPushButton* diagrambutton_[3] = {};

    QTimer* timer1_ = nullptr;
    // Fires at the moment the limit passes, when that comes before the next
    // tick, so expiry never waits a whole interval.
    QTimer* expiry_shot_ = nullptr;
    // The review list while it is open: a timed quiz that runs out closes it.
    QPointer<ReviewWindow> review_;
    bool expire_after_review_ = false;

    QAction* menufont_[3] = {};
    QAction* menusize_[7] = {};
    QAction* menu_showwrong_ = nullptr;
    QAction* menu_showright_ = nullptr;
    QAction* menu_shownumanswer_ = nullptr;
    QAction* menu_backbutton_ = nullptr;
    QAction* mnu_embed_ = nullptr;
    QAction* mnu_answer_at_top_ = nullptr;
    QAction* mnu_answer_at_bottom_ = nullptr;
    QAction* mnu_outlookexpress_ = nullptr;
    QAction* mnu_webmail_ = nullptr;

    // Recorded at load for the resize rule (pixels, body coordinates).
    int bar_distance_ = 0;
    int browser_height_gap_ = 0;
    int panel_width_ = 0;

    int print_mode_ = 1;
    bool waiting_ = false;
    bool stepping_ = false;
    bool unloaded_ = false;
    bool boxing_ = false;
    bool redrawing_ = false;
};

// Sets the shell's quiz hooks: show_question_window loads a fresh question
// window and shows it, show_first_question asks it for the first question.
void install_session_windows(Shell& shell);

}  // namespace quoba
