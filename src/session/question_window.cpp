#include "session/question_window.h"

#include "core/app_state.h"
#include "core/conversions.h"
#include "core/error_log.h"
#include "core/settings_keys.h"
#include "core/student_files.h"
#include "core/text_format.h"
#include "platform/browser_view.h"
#include "platform/dialogs.h"
#include "platform/document_opener.h"
#include "platform/pdf_export.h"
#include "platform/ini_reader.h"
#include "platform/process_launcher.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/study_settings.h"
#include "platform/study_store.h"
#include "session/answer_check.h"
#include "session/answer_page.h"
#include "session/card_page.h"
#include "session/answer_window.h"
#include "session/diagram_window.h"
#include "session/exhibit_window.h"
#include "session/question_page.h"
#include "session/review_list.h"
#include "session/review_window.h"
#include "session/simulators.h"
#include "shell/shell_app.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "ui/window_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace quoba {

namespace {

const char* const kForm = "quest3";
const char* const kLoadLabel = "quest form Load()";
const char* const kActivateLabel = "quest form Activate()";
const char* const kShowLabel = "show_quest()";
const char* const kEndLabel = "end_the_test()";
const char* const kTimerLabel = "timer1_timer()";

// Design sizes of the window's body (below the menu bar), in twips.
constexpr int kBodyWidth = 10080;
constexpr int kBrowserWidth = 9375;
constexpr int kBrowserHeight = 5775;
constexpr int kPanelWidth = 735;
constexpr int kBarWidth = 10095;
constexpr int kBarHeight = 975;
constexpr int kGaugeHeight = 2175;
constexpr int kGaugeHiddenBelow = 20;

// A failing statement is skipped and the next one runs.
template <typename F>
void quietly(F&& step)
{
    try {
        step();
    } catch (...) {
    }
}

// Sets a flag for as long as it lives.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Raised() { flag_ = before_; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
    bool before_;
};

bool is_user_input(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool wait_for_page(BrowserView* view, const Clock& clock, qint64 limit_ms, const std::function<bool()>& done)
{
    QPointer<BrowserView> watched = view;
    const qint64 start = clock.monotonic_ms();
    while (!done()) {
        if (clock.monotonic_ms() - start >= limit_ms)
            return false;
        // Sleep in the event loop until the view reports or a short poll ends.
        QEventLoop loop;
        QTimer poll;
        poll.setSingleShot(true);
        QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (watched)
            QObject::connect(watched.data(), &BrowserView::document_complete, &loop, &QEventLoop::quit);
        poll.start(10);
        loop.exec();
    }
    return true;
}

QString local_file_address(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// ---- construction ----------------------------------------------------------

QuestionWindow::QuestionWindow(AppState& state, Services& services, Shell& shell, QWidget* parent)
    : Form(parent, Qt::Window), state_(state), services_(services), shell_(shell)
{
    setObjectName("quest");
    setWindowTitle("Quoba Tests - www.quobatests.example");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(46, 118, 171));
    setPalette(pal);
    setAutoFillBackground(true);

    build_controls();
    build_menus();

    bar_distance_ = twips(kBarHeight);
    browser_height_gap_ = twips(kBarHeight);
    panel_width_ = twips(kPanelWidth);
    resize(twips(kBodyWidth), twips(kBrowserHeight + kBarHeight) + menu_bar_->sizeHint().height());
    setMinimumSize(twips(9540), twips(6960));

    // Key preview: keys reach the window before its controls.
    qApp->installEventFilter(this);

    // Ticks for as long as the window is loaded; only a timed quiz uses them.
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(kTimerIntervalMs);
    connect(timer1_, &QTimer::timeout, this, &QuestionWindow::timer1_timer);
    timer1_->start();
    expiry_shot_ = new QTimer(this);
    expiry_shot_->setSingleShot(true);
    expiry_shot_->setTimerType(Qt::PreciseTimer);
    connect(expiry_shot_, &QTimer::timeout, this, &QuestionWindow::timer1_timer);
}

QuestionWindow::~QuestionWindow()
{
    qApp->removeEventFilter(this);
}

void QuestionWindow::build_controls()
{
    body_ = new QWidget(this);
    body_->setObjectName("body");

    view_ = services_.make_browser_view(body_);
    view_->setObjectName("WebBrowser1");
    view_->setAccessibleName("Question");
    view_->setGeometry(twips_rect(0, 0, kBrowserWidth, kBrowserHeight));
    connect(view_, &BrowserView::document_complete, this, [this] { state_.document_ready = -1; });

    frame1_ = new QFrame(body_);
    frame1_->setObjectName("Frame1");
    frame1_->setGeometry(twips_rect(kBrowserWidth, 0, kPanelWidth, kBrowserHeight));
    frame1_->setFrameShape(QFrame::NoFrame);
    frame1_->setAutoFillBackground(true);
    QPalette white = frame1_->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    frame1_->setPalette(white);

    auto label = [](QWidget* parent, const char* name, const QString& text, const QRect& r) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setAlignment(Qt::AlignCenter);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto rule = [](QWidget* parent, const char* name, int top) {
        auto* f = new QFrame(parent);
        f->setObjectName(name);
        f->setFrameShape(QFrame::HLine);
        f->setGeometry(twips_rect(60, top, kPanelWidth - 120, 30));
        return f;
    };

    const QFont small_bold = designer_font("Arial", 8.25, true);
    const QFont large_bold = designer_font("Arial", 13.5, true);

    auto* label3 = label(frame1_, "Label3", "QUEST #", twips_rect(0, 120, kPanelWidth, 255));
    label3->setFont(small_bold);
    question_number_ = label(frame1_, "question_number", "", twips_rect(0, 375, kPanelWidth, 375));
    question_number_->setFont(large_bold);

    gauge1_ = label(frame1_, "Gauge1", "", twips_rect(120, 840, 495, kGaugeHeight));
    gauge1_->setStyleSheet("background-color: rgb(0,0,128)");
    gauge1_->hide();
    the_gauge_ = label(frame1_, "the_gauge", "", twips_rect(120, 840, 495, kGaugeHeight));
    the_gauge_->setStyleSheet("background-color: rgb(255,0,0)");
    the_gauge_->raise();

    percent_right_ = label(frame1_, "Percent_Right", "0%", twips_rect(0, 3075, kPanelWidth, 255));
    percent_right_->setFont(small_bold);
    rule(frame1_, "Line1", 3390);
    label2_ = label(frame1_, "Label2", "SCORE:", twips_rect(0, 3450, kPanelWidth, 255));
    label2_->setFont(small_bold);
    score_ = label(frame1_, "score", "0/0", twips_rect(0, 3705, kPanelWidth, 255));
    rule(frame1_, "Line2", 4000);
    auto* label4 = label(frame1_, "Label4", "QID:", twips_rect(0, 4080, kPanelWidth, 255));
    label4->setFont(small_bold);
    qid_ = label(frame1_, "qid", "", twips_rect(0, 4335, kPanelWidth, 255));
    // The panel is narrower than "TIME LEFT:": the caption takes two lines.
    lbltimeleft_ = label(frame1_, "lbltimeleft", "TIME LEFT:", twips_rect(0, 4740, kPanelWidth, 480));
    lbltimeleft_->setFont(small_bold);
    lbltimeleft_->setWordWrap(true);
    lbltime_ = label(frame1_, "lbltime", "", twips_rect(0, 5220, kPanelWidth, 255));
    QFont small = small_bold;
    small.setBold(false);
    lbltime_->setFont(small);
    line3_ = rule(frame1_, "Line3", 4680);
    for (QWidget* w : std::initializer_list<QWidget*>{lbltimeleft_, lbltime_, line3_})
        w->hide();
    // The panel's values say nothing read alone: each is described.
    question_number_->setAccessibleDescription("Question number");
    percent_right_->setAccessibleDescription("Percentage right");
    score_->setAccessibleDescription("Score, right of answered");
    qid_->setAccessibleDescription("Question ID");
    lbltime_->setAccessibleDescription("Time left");
    lblflag_ = label(frame1_, "lblflag", "FLAGGED", twips_rect(0, 5480, kPanelWidth, 255));
    lblflag_->setFont(small_bold);
    lblflag_->setStyleSheet("color: rgb(192,0,0)");
    lblflag_->setAccessibleDescription("Flagged for review");
    lblflag_->hide();

    frame2_ = new QFrame(body_);
    frame2_->setObjectName("Frame2");
    frame2_->setFrameShape(QFrame::NoFrame);
    frame2_->setGeometry(twips_rect(0, kBrowserHeight, kBarWidth, kBarHeight));
    // The buttons are sized for an 8.25 pt sans face; the desktop's larger
    // default would clip "Diagram 1" and its neighbours.
    QFont bar_font("Arial");
    bar_font.setPointSizeF(8.25);
    frame2_->setFont(bar_font);

    // The status line leaves the right end of its row to the review flag.
    whatdoin_ = label(frame2_, "whatdoin", "", twips_rect(0, 30, 6840, 255));
    whatdoin_->setStyleSheet("color: white; background: transparent");
    flag_ = new QCheckBox("Fla&g for review", frame2_);
    flag_->setObjectName("chkFlag");
    flag_->setGeometry(twips_rect(6960, 0, 3015, 330));
    flag_->setStyleSheet("QCheckBox { color: white; background: transparent }");
    flag_->setToolTip("Marks this question to come back to; File, Review Answers lists the marked ones.");
    connect(flag_, &QCheckBox::toggled, this, &QuestionWindow::set_flag);

    auto button = [this](const char* name, const QString& caption, const QRect& r) {
        auto* b = new QPushButton(caption, frame2_);
        b->setObjectName(name);
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    constexpr int row = 360;
    constexpr int h = 495;
    cluebutton_ = button("cluebutton", "CLUE", twips_rect(120, row, 855, h));
    cmdtutor_ = button("cmdtutor", "Online Tutor", twips_rect(1080, row, 1455, h));
    for (int i = 0; i < 3; ++i) {
        exhibitbutton_[i] = button(qPrintable(QString("exhibitbutton_%1").arg(i)), QString("Exhibit %1").arg(i + 1),
                                   twips_rect(1080 + i * 960, row, 900, h));
        diagrambutton_[i] = button(qPrintable(QString("diagrambutton_%1").arg(i)), QString("Diagram %1").arg(i + 1),
                                   twips_rect(3960 + i * 960, row, 900, h));
    }
    cmd_buttons_[0] = button("cmd_buttons_0", "&Next ->", twips_rect(8520, row, 1455, h));
    cmd_buttons_[1] = button("cmd_buttons_1", "<- Bac&k", twips_rect(6960, row, 1455, h));
    cmd_buttons_[2] = button("cmd_buttons_2", "Launch Simulator", twips_rect(1080, row, 1815, h));
    cmd_buttons_[3] = button("cmd_buttons_3", "Launch Drag and Drop", twips_rect(1080, row, 1815, h));
    cmd_buttons_[0]->setDefault(true);

    for (QPushButton* b : {cluebutton_, cmdtutor_, cmd_buttons_[2], cmd_buttons_[3]})
        b->hide();
    for (int i = 0; i < 3; ++i) {
        exhibitbutton_[i]->hide();
        diagrambutton_[i]->hide();
    }

    connect(cmd_buttons_[0], &QPushButton::clicked, this, &QuestionWindow::next_click);
    connect(cmd_buttons_[1], &QPushButton::clicked, this, &QuestionWindow::go_back);
    connect(cluebutton_, &QPushButton::clicked, this, &QuestionWindow::clue_click);
    for (int i = 0; i < 3; ++i) {
        connect(diagrambutton_[i], &QPushButton::clicked, this, [this, i] { diagram_click(i); });
        connect(exhibitbutton_[i], &QPushButton::clicked, this, [this, i] { exhibit_click(i); });
    }
    connect(cmd_buttons_[2], &QPushButton::clicked, this, &QuestionWindow::launch_simulator);
    connect(cmd_buttons_[3], &QPushButton::clicked, this, &QuestionWindow::launch_simulator);
}

void QuestionWindow::build_menus()
{
    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName("menu_bar");
    menu_bar_->setNativeMenuBar(false);

    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (QuestionWindow::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] {
            if (!busy())
                (this->*handler)();
            else
                set_menu_checks();  // the click did nothing: its mark goes back
        });
        return a;
    };

    QMenu* file = menu_bar_->addMenu("F&ile");
    file->setObjectName("menu_file");
    item(file, "menu_print", "&Print Question", &QuestionWindow::print_question);
    item(file, "menu_save_answers_pdf", "Save All &Answers as PDF\u2026", &QuestionWindow::save_answers_pdf);
    item(file, "menu_review", "&Review Answers\u2026", &QuestionWindow::review_click);
    item(file, "menu_end", "&End and Grade This Quiz", &QuestionWindow::end_and_grade_click);
    item(file, "menu_exit", "E&xit Program", &QuestionWindow::exit_click);

    auto check_item = [&](QMenu* menu, const char* name, const QString& caption, void (QuestionWindow::*handler)()) {
        QAction* a = item(menu, name, caption, handler);
        a->setCheckable(true);
        return a;
    };

    QMenu* font = menu_bar_->addMenu("For&mat Font");
    font->setObjectName("menu_fontsize");
    const QString faces[3] = {QString(), "Times New Roman", "Arial"};
    for (int i = 1; i <= 2; ++i) {
        menufont_[i] = font->addAction(faces[i]);
        menufont_[i]->setObjectName(QString("menufont_%1").arg(i));
        menufont_[i]->setCheckable(true);
        connect(menufont_[i], &QAction::triggered, this, [this, i] {
            if (!busy())
                font_click(i);
            else
                set_menu_checks();
        });
    }
    font->addSeparator()->setObjectName("mnuSeparator");
    for (int i = 1; i <= 6; ++i) {
        menusize_[i] = font->addAction(QString("Size %1").arg(kMenuSizes[i - 1]));
        menusize_[i]->setObjectName(QString("menusize_%1").arg(i));
        menusize_[i]->setCheckable(true);
        connect(menusize_[i], &QAction::triggered, this, [this, i] {
            if (!busy())
                size_click(i);
            else
                set_menu_checks();
        });
    }

    QMenu* options = menu_bar_->addMenu("&Options");
    options->setObjectName("menu_options");
    item(options, "mnuSavefont", "Save Current Font Settings", &QuestionWindow::save_font_click);
    menu_showwrong_ = check_item(options, "menu_showwrong", "Show Answer when Wrong", &QuestionWindow::show_wrong_click);
    menu_showright_ = check_item(options, "menu_showright", "Show Answer when Right", &QuestionWindow::show_right_click);
    menu_shownumanswer_ = check_item(options, "menu_shownumanswer", "Show # of Answers", &QuestionWindow::show_answer_count_click);
    menu_backbutton_ = check_item(options, "menu_backbutton", "Back Button", &QuestionWindow::back_button_click);
    mnu_embed_ = check_item(options, "mnuEmbed", "Embed Media Player (for online tutor)", &QuestionWindow::embed_click);
    QMenu* position = options->addMenu("When Showing Answer");
    position->setObjectName("mnu_show_answer");
    mnu_answer_at_top_ = position->addAction("Put Correct Answer near top");
    mnu_answer_at_top_->setObjectName("mnu_answer_at_top");
    mnu_answer_at_bottom_ = position->addAction("Put Correct Answer near bottom");
    mnu_answer_at_bottom_->setObjectName("mnu_answer_at_bottom");
    for (QAction* a : {mnu_answer_at_top_, mnu_answer_at_bottom_})
        a->setCheckable(true);
    mnu_answer_at_top_->setChecked(true);
    connect(mnu_answer_at_top_, &QAction::triggered, this, [this] { answer_position_click(false); });
    connect(mnu_answer_at_bottom_, &QAction::triggered, this, [this] { answer_position_click(true); });

    QMenu* mail = menu_bar_->addMenu("Email Se&ttings");
    mail->setObjectName("mnu_emailsettings");
    mnu_outlookexpress_ = check_item(mail, "mnu_outlookexpress", "Outlook (Express)", &QuestionWindow::outlook_click);
    mnu_webmail_ = check_item(mail, "mnu_webmail", "Web Based Email", &QuestionWindow::webmail_click);
    item(mail, "mnu_changeemailadd", "Change Email Address", &QuestionWindow::change_email_click);

    QMenu* help = menu_bar_->addMenu("&Help");
    help->setObjectName("menu_help");
    item(help, "menu_contents", "&Contents", &QuestionWindow::help_contents_click);
    item(help, "menu_about", "&About", &QuestionWindow::about_click);
}

bool QuestionWindow::trap(const QString& procedure, const std::function<void()>& step)
{
    return shell_.error_log().run(procedure, kForm, step);
}

QString QuestionWindow::quiz_letter() const
{
    const int kind = state_.quiz_kind;
    return kind >= 1 && kind <= 4 ? QString(QChar('A' + kind - 1)) : QString();
}

// ---- load ------------------------------------------------------------------

void QuestionWindow::load()
{
    trap(kLoadLabel, [&] {
        state_.app_info.page_script_ready = 1;
        for (int i = 1; i <= kAnswerSlots; ++i)
            state_.app_info.answer_labels[i] = QString(QChar('A' + i - 1)) + ".\t";
    });
    trap(kLoadLabel, [&] {
        // From the design sizes: the window may already have been enlarged
        // to its minimum size.
        bar_distance_ = twips(kBarHeight);
        browser_height_gap_ = twips(kBarHeight);
        panel_width_ = twips(kPanelWidth);
    });
    trap(kLoadLabel, [&] {
        // Not a number: logged, and the size stays as it was (below 1 the
        // pages use 12 points).
        state_.app_info.font_size =
            strict_int16(services_.settings->get(keys::kOptionsApp, keys::kOptionsSection, keys::kSavedFont, "12"));
    });
    trap(kLoadLabel, [&] {
        state_.app_info.font_name =
            services_.settings->get(keys::kOptionsApp, keys::kOptionsSection, keys::kSavedFontName, "Times New Roman");
        if (state_.app_info.font_name != menufont_[1]->text() && state_.app_info.font_name != menufont_[2]->text()) {
            state_.app_info.font_name = "Times New Roman";
            services_.settings->save(keys::kOptionsApp, keys::kOptionsSection, keys::kSavedFontName,
                                     state_.app_info.font_name);
        }
    });
    trap(kLoadLabel, [&] {
        const QString type = services_.settings->get(keys::kOptionsApp, keys::kOptionsSection, keys::kMailType, "outlook");
        state_.mail_method = type == "outlook" ? kMailOutlook : kMailWeb;
    });
    trap(kLoadLabel, [&] { set_menu_checks(); });
    trap(kLoadLabel, [&] { state_.retake_quiz = 0; });
    trap(kLoadLabel, [&] {
        const TestInfo& t = state_.test_info;
        set_status("Quoba Test Engine - Quiz " + quiz_letter() + "-   " + t.title + " v" + t.release);
    });
    trap(kLoadLabel, [&] { center_form(this); });
}

// ---- showing a question ----------------------------------------------------

namespace {

// True when the page on show has inputs for the answer.
bool page_has_answers(const AppState& state)
{
    const QString& kind = state.app_info.answer_input_kind;
    if (kind == "Fill_In")
        return true;
    return state.answer_count > 0 && (kind == "Radio_Button" || kind == "Check_Box" || kind == "WinSim");
}

}  // namespace

void QuestionWindow::show_quest()
{
    trap(kShowLabel, [&] {
        state_.app_info.next_pressed = 0;
        cmd_buttons_[0]->setEnabled(true);
        cmd_buttons_[2]->hide();
        cmd_buttons_[3]->hide();
        for (int i = 0; i < 3; ++i) {
            exhibitbutton_[i]->hide();
            diagrambutton_[i]->hide();
        }
        cmd_buttons_[0]->setFocus();
    });
    trap(kShowLabel, [&] {
        services_.random->reseed_from(services_.clock->now());
        state_.quiz_position = to_int16(state_.quiz_position + 1.0);
    });
    trap(kShowLabel, [&] {
        setWindowTitle("Quoba Practice Test for " + state_.test_info.title + " - Question " +
                       signed_number_text(state_.quiz_position) + " of" + signed_number_text(state_.quiz_length));
    });
    trap(kShowLabel, [&] {
        const bool live = state_.live_scoring != 0;
        for (QWidget* w : std::initializer_list<QWidget*>{gauge1_, the_gauge_, percent_right_, score_, label2_})
            w->setVisible(live);
        if (state_.back_button_enabled == 0)
            cmd_buttons_[1]->hide();
    });
    if (state_.quiz_position > state_.quiz_length) {
        end_the_test();
        return;
    }
    const bool prepared = trap(kShowLabel, [&] { prepare_question(state_, *services_.random); });
    if (!prepared) {
        // An empty question rather than the previous one, and no record for
        // Next to grade: the previous question keeps its own grading.
        state_.shown_question = QuestionInfo{};
        state_.current_question = 0;
        state_.answer_count = 0;
        state_.app_info.correct_answer_count = 0;
        state_.app_info.answer_input_kind.clear();
    }
    trap(kShowLabel, [&] {
        qid_->setText(signed_number_text(state_.shown_question.question_id));
        question_number_->setText(signed_number_text(state_.quiz_position));
    });
    quietly([&] {
        const QSignalBlocker quiet(flag_);
        flag_->setChecked(is_flagged(state_, state_.quiz_position));
        show_flag_marks();
    });
    trap(kShowLabel, [&] { show_buttons_for_question(); });
    // A redraw shows the same question: a result its program just left is
    // not stale.
    if (!redrawing_)
        trap(kShowLabel, [&] { prepare_simulator_question(state_, services_.current_folder); });

    QString prologue;
    QString page;
    trap(kShowLabel, [&] { prologue = read_page_prologue(state_.app_info.app_folder); });
    trap(kShowLabel, [&] { page = prologue + build_question_page(state_, state_.shown_question); });
    trap(kShowLabel, [&] { set_wow_question_html(page); });
    trap(kShowLabel, [&] {
        // A page with answers takes the keyboard (it puts it on its first
        // answer itself); otherwise Next has it.
        if (view_ && page_has_answers(state_))
            view_->take_focus();
        else if (cmd_buttons_[0]->isVisible())
            cmd_buttons_[0]->setFocus();
    });
}

void QuestionWindow::show_buttons_for_question()
{
    const QuestionInfo& q = state_.shown_question;
    cluebutton_->setVisible(!q.clue.trimmed().isEmpty() && state_.app_info.answer_input_kind != "Sim");
    static const QStringList markers{"xxxdnd", "xxsim", "xxxmssim", "xxxmssim2", "winsim"};
    for (int k = 1; k <= 3; ++k) {
        const QString d = q.diagrams[k].trimmed();
        diagrambutton_[k - 1]->setVisible(!d.isEmpty() && !markers.contains(d));
    }
    const QString d2 = q.diagrams[2];
    if (d2 == "1900" || d2 == "2950" || d2.toUpper().contains(".TXT"))
        diagrambutton_[1]->hide();
    for (int k = 1; k <= 3; ++k) {
        const QString e = q.exhibits[k].trimmed();
        exhibitbutton_[k - 1]->setVisible(!e.isEmpty() && e.toUpper().contains(".TXT"));
    }
    cmdtutor_->hide();
    const QString& kind = state_.app_info.answer_input_kind;
    cmd_buttons_[3]->setVisible(kind == "Drag_Drop");
    cmd_buttons_[2]->setVisible(kind == "MS_Sim" || kind == "MS_Sim2" || kind == "Sim" || kind == "WinSim");
}

void QuestionWindow::set_wow_question_html(const QString& htm7)
{
    QPointer<BrowserView> view = view_;
    if (!view)
        return;
    Raised waiting(waiting_);
    AppInfo& info = state_.app_info;
    if (info.page_script_ready != 123) {
        quietly([&] {
            info.page_script_ready = 123;
            info.page_script = build_page_script();
        });
        quietly([&] {
            state_.document_ready = 0;
            view->navigate(local_file_address(info.data_folder + "blank.htm"));
            wait_for_page(view, *services_.clock, kPrimingLimitMs, [this] { return state_.document_ready == -1; });
        });
    }
    if (!view)
        return;
    quietly([&] { view->write_page(info.page_script + htm7 + "</body></html>"); });
    quietly([&] { wait_for_page(view, *services_.clock, kPageLimitMs, [view] { return !view || !view->busy(); }); });
    if (!view)
        return;
    for (int k = 1; k <= 3; ++k) {
        quietly([&] {
            const QString which = QString::number(k);
            view->set_click_handler("Exhibit" + which, [this, which] { HTML_Click(which); });
        });
    }
}

void QuestionWindow::show_score()
{
    const LiveScore s = calculate_score(state_);
    score_->setText(s.score_text);
    percent_right_->setText(s.percent_text);
    const int height = static_cast<int>(s.wrong_share * kGaugeHeight);
    the_gauge_->setGeometry(gauge1_->x(), gauge1_->y(), gauge1_->width(), twips(height));
    the_gauge_->setVisible(height >= kGaugeHiddenBelow);
}

// ---- Next and Back -----------------------------------------------------------

void QuestionWindow::read_back(bool on_next)
{
    const QString kind = state_.app_info.answer_input_kind;
    const bool readable = kind == "Radio_Button" || kind == "Check_Box" || kind == "Fill_In"
                          || (on_next && kind == "WinSim");
    if (!readable || !view_)
        return;
    const FormFields fields = view_->form_fields(2000);
    store_page_fields(state_, fields, on_next);
}

void QuestionWindow::next_click()
{
    if (busy() || unloaded_)
        return;
    if (summary_before_grading() && state_.quiz_position >= state_.quiz_length && !confirm_grading(true))
        return;
    Raised stepping(stepping_);
    state_.app_info.next_pressed = -1;
    quietly([&] { view_->take_focus(); });
    quietly([&] {
        if (ExhibitWindow* exhibit = exhibit_window(false))
            exhibit->clear_text();
    });
    quietly([&] { read_back(true); });
    grade_and_advance();
}

void QuestionWindow::grade_and_advance()
{
    quietly([&] {
        const TestInfo& t = state_.test_info;
        set_status("Quiz " + quiz_letter() + "      " + t.title + " v" + t.release);
    });
    bool answer_wanted = false;
    quietly([&] { answer_wanted = check_answer(state_, services_.current_folder, read_ini_value); });
    if (answer_wanted)
        quietly([&] { show_answer(); });
    quietly([&] { show_score(); });
    quietly([&] { count_asked_by_category(state_); });
    show_quest();
}

void QuestionWindow::go_back()
{
    if (busy() || unloaded_)
        return;
    Raised stepping(stepping_);
    quietly([&] { view_->take_focus(); });
    quietly([&] { read_back(false); });
    state_.quiz_position = static_cast<int16>(std::max(0, state_.quiz_position - 2));
    quietly([&] { Shell::unload(shell_.windows.diagram); });
    quietly([&] { Shell::unload(shell_.windows.exhibit); });
    show_quest();
}

// ---- flags and the review list ------------------------------------------------

bool QuestionWindow::summary_before_grading() const
{
    return state_.review_before_grading == 1;
}

void QuestionWindow::set_status(const QString& text)
{
    status_text_ = text;
    show_flag_marks();
}

void QuestionWindow::show_flag_marks()
{
    const bool flagged = is_flagged(state_, state_.quiz_position);
    whatdoin_->setText(flagged ? status_text_ + "   -   Flagged for review" : status_text_);
    lblflag_->setVisible(flagged);
}

void QuestionWindow::set_flag(bool flagged)
{
    if (state_.quiz_position < 1 || state_.quiz_position > state_.quiz_length)
        return;
    set_flagged(state_, state_.quiz_position, flagged);
    if (flag_->isChecked() != flagged) {
        const QSignalBlocker quiet(flag_);
        flag_->setChecked(flagged);
    }
    show_flag_marks();
}

int QuestionWindow::run_review(bool summary, bool& grade, bool& expired)
{
    grade = false;
    expired = false;
    expire_after_review_ = false;
    ReviewWindow dialog(state_, summary, this);
    review_ = &dialog;
    if (run_review_modal)
        run_review_modal(dialog);
    else
        dialog.exec();
    review_ = nullptr;
    if (expire_after_review_) {
        expired = true;
        return 0;
    }
    grade = dialog.outcome() == ReviewWindow::Outcome::Grade;
    return dialog.outcome() == ReviewWindow::Outcome::Jump ? dialog.chosen_position() : 0;
}

void QuestionWindow::review_click()
{
    if (busy() || unloaded_ || state_.quiz_position < 1 || state_.quiz_position > state_.quiz_length)
        return;
    int target = 0;
    bool grade = false;
    bool expired = false;
    {
        Raised stepping(stepping_);
        // The list counts what the page holds now.
        quietly([&] { read_back(false); });
        target = run_review(false, grade, expired);
    }
    if (expired)
        expire_quiz();
    else if (target > 0)
        jump_to(target);
}

bool QuestionWindow::confirm_grading(bool on_next)
{
    int target = 0;
    bool grade = false;
    bool expired = false;
    {
        Raised stepping(stepping_);
        quietly([&] { read_back(on_next); });
        target = run_review(true, grade, expired);
    }
    if (expired) {
        expire_quiz();
        return false;
    }
    if (target > 0)
        jump_to(target);
    return grade;
}

void QuestionWindow::go_to_position(int position)
{
    if (busy() || unloaded_)
        return;
    {
        Raised stepping(stepping_);
        quietly([&] { read_back(false); });
    }
    jump_to(position);
}

void QuestionWindow::jump_to(int position)
{
    if (busy() || unloaded_ || position < 1 || position > state_.quiz_length)
        return;
    Raised stepping(stepping_);
    quietly([&] { view_->take_focus(); });
    quietly([&] {
        if (ExhibitWindow* exhibit = exhibit_window(false))
            exhibit->clear_text();
    });
    state_.quiz_position = static_cast<int16>(position - 1);
    quietly([&] { Shell::unload(shell_.windows.diagram); });
    quietly([&] { Shell::unload(shell_.windows.exhibit); });
    show_quest();
}

// ---- the end of a quiz -------------------------------------------------------

void QuestionWindow::end_the_test()
{
    quietly([&] {
        const QString section = state_.test_info.bank_id;
        const double done = strict_number(services_.settings->get(keys::kCountersApp, section, keys::kFinishedQuizzes, "0"));
        services_.settings->save(keys::kCountersApp, section, keys::kFinishedQuizzes, plain_number_text(done + 1));
    });
    quietly([&] { state_.quiz_position = to_int16(state_.quiz_position - 1.0); });
    const bool written = trap(kEndLabel, [&] { write_results_file(state_, services_.current_folder); });
    if (!written) {
        // The next "incorrect answers only" quiz depends on this file.
        quietly([&] {
            box("The results of this quiz could not be saved, so a later quiz of the "
                                       "questions answered incorrectly will not include them.\n\n"
                                       "Please check that the program's folder can be written to.",
                                       MessageButtons::Ok, "Results Not Saved");
        });
    }
    quietly([&] { log_study_reviews(); });
    QPointer<QuestionWindow> self = this;
    if (shell_.open_results) {
        quietly([&] { shell_.open_results(true); });
    } else {
        quietly([&] { shell_.show_start_window(); });
    }
    if (self)
        unload_self();
}

void QuestionWindow::log_study_reviews()
{
    // The quiz never waits on studying: a problem goes to the log, not to a box.
    if (!services_.study)
        return;
    const QDateTime now = services_.clock->now();
    const QString bank = state_.test_info.bank_id;
    StudyProblem problem =
        log_graded_quiz(*services_.study, study_scheduler(*services_.settings), state_, state_.student_name, bank, now);
    QString skipped;
    const StudyProblem recorded = record_quiz_attempt(
        *services_.study, services_.current_folder,
        quiz_attempt(state_, normalise_student_name(state_.student_name), bank, now), &skipped);
    if (problem == StudyProblem::None)
        problem = recorded;
    const RuntimeError e = RuntimeError::path_file_access();
    // One line for a store that cannot be used, however many writes it refused.
    if (problem != StudyProblem::None)
        shell_.error_log().append(kEndLabel, objectName(), e.number, study_problem_text(problem));
    if (!skipped.isEmpty())
        shell_.error_log().append(kEndLabel, objectName(), e.number, skipped);
}

void QuestionWindow::end_and_grade_click()
{
    if (busy() || unloaded_)
        return;
    if (summary_before_grading() && !confirm_grading(false))
        return;
    state_.quiz_position = to_int16(state_.quiz_length + 1.0);
    end_the_test();
}

void QuestionWindow::unload_self()
{
    if (unloaded_)
        return;
    hide();
    if (shell_.windows.question == this)
        Shell::unload(shell_.windows.question);
    else
        Shell::unload_window(this);
}

void QuestionWindow::unload_event()
{
    unloaded_ = true;
    timer1_->stop();
    expiry_shot_->stop();
    quietly([&] { Shell::unload(shell_.windows.quiz_setup); });
    quietly([&] { Shell::unload(shell_.windows.diagram); });
    quietly([&] { Shell::unload(shell_.windows.exhibit); });
}

void QuestionWindow::exit_click()
{
    if (box("Are you sure you want to exit the program?", MessageButtons::YesNo, "Exit Program?")
        != MessageResult::Yes)
        return;
    services_.end_process(0);
}

// ---- answer window, printing ---------------------------------------------------

void QuestionWindow::show_answer()
{
    quoba::show_answer(state_, services_, shell_, print_mode_ == 99, run_answer_modal);
}

void QuestionWindow::print_question()
{
    if (busy() || unloaded_)
        return;
    Raised stepping(stepping_);
    print_mode_ = 99;
    quietly([&] { show_answer(); });
    print_mode_ = 1;
    quietly([&] { Shell::unload(shell_.windows.answer); });
}

void QuestionWindow::save_answers_pdf()
{
    if (busy() || unloaded_)
        return;
    Raised stepping(stepping_);
    QString document;
    quietly([&] { document = build_all_answers_document(state_); });
    save_pdf_with_dialog(*services_.dialogs, services_.current_folder,
                         suggested_pdf_name(QStringLiteral("Answers"), state_.student_name),
                         [&] { return html_pdf(services_.make_browser_view, this, document); });
}

void QuestionWindow::change_the_font(int) {}

// ---- exhibits, diagrams, clue ------------------------------------------------------

void open_clicked_exhibit(QWidget* owner, const AppState& state, const Services& services, const QString& which_clicked)
{
    bool number = false;
    const int k = which_clicked.toInt(&number);
    if (!number || k < 1 || k > 3 || which_clicked != QString::number(k))
        return;
    open_shipped_document(services, owner, state.app_info.data_folder + state.shown_question.exhibits[k],
                          ShowMode::Normal);
}

void QuestionWindow::HTML_Click(const QString& which_clicked)
{
    open_clicked_exhibit(this, state_, services_, which_clicked);
}

void QuestionWindow::diagram_click(int index)
{
    if (busy() || index < 0 || index > 2)
        return;
    const QString name = state_.shown_question.diagrams[index + 1];
    if (name.isEmpty())
        return;
    const QString path = state_.app_info.data_folder + name;
    if (!QFileInfo(path).isFile()) {
        box("File Not Found: " + name);
        return;
    }
    auto* diagram = qobject_cast<DiagramWindow*>(shell_.windows.diagram.data());
    if (!diagram) {
        Shell::unload(shell_.windows.diagram);
        diagram = new DiagramWindow(services_);
        shell_.windows.diagram = diagram;
    }
    diagram->show_picture(path);
}

void QuestionWindow::clue_click()
{
    box(state_.shown_question.clue, MessageButtons::Ok, "Clue");
}

void QuestionWindow::help_contents_click()
{
    open_shipped_document(services_, this, "quoba.htm", ShowMode::Normal);
}

void QuestionWindow::about_click()
{
    shell_.open_about(nullptr, true);
}

// ---- events ----------------------------------------------------------------------

void QuestionWindow::activate_event()
{
    trap(kActivateLabel, [&] {
        // Loading it again mid-quiz would reload the bank and wipe the grading.
        if (!shell_.windows.quiz_setup && shell_.load_quiz_setup)
            shell_.load_quiz_setup();
    });
}

void QuestionWindow::changeEvent(QEvent* e)
{
    Form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !unloaded_)
        activate_event();
}

bool QuestionWindow::eventFilter(QObject* watched, QEvent* e)
{
    const QWidget* widget = filtered_widget(watched);
    if (!widget || widget->window() != this)
        return false;
    if (waiting_ && is_user_input(e->type()))
        return true;  // no input while a page is being written
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::AltModifier) {
        // Access keys of the page pick answers; Next and Back keep theirs.
        if (key->key() == Qt::Key_N && cmd_buttons_[0]->isVisible() && cmd_buttons_[0]->isEnabled()) {
            cmd_buttons_[0]->click();
            return true;
        }
        if (key->key() == Qt::Key_K && cmd_buttons_[1]->isVisible() && cmd_buttons_[1]->isEnabled()) {
            cmd_buttons_[1]->click();
            return true;
        }
        if (key->key() == Qt::Key_G && flag_->isVisible() && flag_->isEnabled()) {
            if (!busy())
                flag_->click();
            return true;
        }
        if (key->key() == Qt::Key_R) {
            review_click();
            return true;
        }
        if (view_ && !view_->isAncestorOf(QApplication::focusWidget()))
            view_->take_focus();
        return false;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Enter presses the button that has the focus, else Next (the default).
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QPushButton* target = focused && focused->window() == this ? focused : cmd_buttons_[0];
        if (target->isVisible() && target->isEnabled())
            target->click();
        return true;
    }
    return false;
}

void QuestionWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    if (isMinimized())
        return;
    const int bar = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, width(), bar);
    body_->setGeometry(0, bar, width(), height() - bar);
    layout_body();
}

void QuestionWindow::layout_body()
{
    const int w = body_->width();
    const int h = body_->height();
    const int top = twips(10);
    view_->setGeometry(0, top, std::max(0, w - panel_width_ - twips(140)), std::max(0, h - browser_height_gap_));
    frame1_->setGeometry(view_->x() + view_->width(), top, panel_width_, view_->height());
    frame2_->move((w - frame2_->width()) / 2, h - bar_distance_);
}

void QuestionWindow::closeEvent(QCloseEvent* e)
{
    // Closing the window would leave the program running with nothing on
    // screen: it asks as "E&xit Program" does.
    e->ignore();
    if (!busy())
        exit_click();
}

// ---- message and input boxes ------------------------------------------------------

MessageResult QuestionWindow::box(const QString& text, MessageButtons buttons, const QString& caption)
{
    Raised open(boxing_);
    return services_.dialogs->message(text, buttons, caption);
}

QString QuestionWindow::ask(const QString& prompt, const QString& caption, const QString& default_value)
{
    Raised open(boxing_);
    return services_.dialogs->input(prompt, caption, default_value);
}

// ---- the quiz timer ----------------------------------------------------------------

qint64 elapsed_quiz_seconds(const QDateTime& start, const QDateTime& now)
{
    if (!start.isValid() || !now.isValid())
        return 0;
    // Second boundaries passed: both moments cut down to whole seconds.
    const qint64 s = now.toSecsSinceEpoch() - start.toSecsSinceEpoch();
    return s < 0 ? 0 : s;
}

qint64 remaining_tenths(qint64 limit_minutes, qint64 elapsed_seconds)
{
    return limit_minutes * 10 - elapsed_seconds / 6;
}

bool QuestionWindow::tick_must_wait() const
{
    // The answer window, a box or a page write is in progress: the next tick
    // finds the window settled.
    return busy() || boxing_ || shell_.windows.answer || QApplication::activeModalWidget() != nullptr;
}

void QuestionWindow::timer1_timer()
{
    if (state_.timed_quiz != 1 || unloaded_)
        return;
    if (review_) {
        // The list never holds up the end of the time: it closes, and the
        // expiry runs once it has.
        qint64 elapsed = 0;
        trap(kTimerLabel, [&] { elapsed = elapsed_quiz_seconds(state_.quiz_start_time, services_.clock->now()); });
        if (qint64(state_.time_limit_minutes) * 60 - elapsed < 0) {
            expire_after_review_ = true;
            review_->reject();
        }
        return;
    }
    if (tick_must_wait())
        return;
    const qint64 limit = state_.time_limit_minutes;
    qint64 elapsed = 0;
    trap(kTimerLabel, [&] { elapsed = elapsed_quiz_seconds(state_.quiz_start_time, services_.clock->now()); });
    if (limit * 60 - elapsed < 0) {
        expire_quiz();
        return;
    }
    const double left = static_cast<double>(remaining_tenths(limit, elapsed)) / 10.0;
    trap(kTimerLabel, [&] {
        setWindowTitle("Practice Test for " + state_.test_info.title + " - Question " +
                       signed_number_text(state_.quiz_position) + " of" + signed_number_text(state_.quiz_length) +
                       " ---  Time Left:" + signed_number_text(left) + " min.");
    });
    trap(kTimerLabel, [&] { lbltime_->setText(signed_number_text(left) + " min."); });
    trap(kTimerLabel, [&] {
        lbltime_->show();
        lbltimeleft_->show();
    });
    trap(kTimerLabel, [&] { arm_expiry_shot(); });
}

void QuestionWindow::arm_expiry_shot()
{
    // The first moment a whole second past the limit has elapsed.
    const QDateTime& start = state_.quiz_start_time;
    if (!start.isValid() || expiry_shot_->isActive())
        return;
    const qint64 expiry_ms = (start.toSecsSinceEpoch() + qint64(state_.time_limit_minutes) * 60 + 1) * 1000;
    const qint64 wait_ms = expiry_ms - services_.clock->now().toMSecsSinceEpoch();
    if (wait_ms >= 0 && wait_ms < kTimerIntervalMs)
        expiry_shot_->start(static_cast<int>(wait_ms) + 20);
}

void QuestionWindow::expire_quiz()
{
    // Once only: stopped before the box, so no tick during it can end the
    // quiz a second time.
    state_.timed_quiz = 99;
    timer1_->stop();
    expiry_shot_->stop();
    QPointer<QuestionWindow> self = this;
    trap(kTimerLabel, [&] { box("Time has expired"); });
    if (!self || unloaded_)
        return;
    // Nothing is recorded: no results file, no history, no count.
    if (shell_.open_results)
        trap(kTimerLabel, [&] { shell_.open_results(false); });
    else
        trap(kTimerLabel, [&] { shell_.show_start_window(); });
    if (self)
        unload_self();
}

// ---- exhibits and simulators --------------------------------------------------------

ExhibitWindow* QuestionWindow::exhibit_window(bool create)
{
    auto* exhibit = qobject_cast<ExhibitWindow*>(shell_.windows.exhibit.data());
    if (!exhibit && create) {
        Shell::unload(shell_.windows.exhibit);
        exhibit = new ExhibitWindow(services_);
        shell_.windows.exhibit = exhibit;
    }
    return exhibit;
}

void QuestionWindow::exhibit_click(int index)
{
    if (busy() || index < 0 || index > 2)
        return;
    ExhibitWindow* exhibit = exhibit_window(true);
    exhibit->clear_text();
    const QString name = state_.shown_question.exhibits[index + 1];
    if (name.isEmpty())
        return;
    const QString path = state_.app_info.data_folder + name;
    if (!QFileInfo(path).isFile()) {
        box("File Not Found: " + name);
        return;
    }
    QString text;
    quietly([&] { text = read_exhibit_text(path); });
    exhibit->show_text(text);
}

void QuestionWindow::launch_simulator()
{
    if (busy() || unloaded_)
        return;
    const QString kind = state_.app_info.answer_input_kind;
    const QString folder = services_.current_folder;
    if (kind == "Sim") {
        // The router simulator starts even when a hand-off file fails; the
        // failure is logged.
        shell_.error_log().run("launch_simulator()", "quest3", [&] { write_router_launch_files(state_, folder); });
        quietly([&] {
            if (const auto c = launch_command(state_, folder))
                services_.launcher->start_detached(c->program, c->arguments, c->working_folder);
        });
        return;
    }
    const QString label = launcher_label(kind);
    if (label.isEmpty())
        return;
    trap(label, [&] {
        const auto c = launch_command(state_, folder);
        if (c && !services_.launcher->start_detached(c->program, c->arguments, c->working_folder))
            throw RuntimeError::file_not_found();
    });
}

// ---- view menus ----------------------------------------------------------------------

void QuestionWindow::set_menu_checks()
{
    const AppInfo& info = state_.app_info;
    for (int i = 1; i <= 6; ++i)
        menusize_[i]->setChecked(kMenuSizes[i - 1] == info.font_size);
    for (int i = 1; i <= 2; ++i)
        menufont_[i]->setChecked(menufont_[i]->text() == info.font_name);
    mnu_embed_->setChecked(info.embed_media_player == 1);
    menu_showright_->setChecked(state_.show_answer_when_right == 1);
    menu_showwrong_->setChecked(state_.show_answer_when_wrong == 1);
    menu_shownumanswer_->setChecked(state_.show_answer_count == 1);
    menu_backbutton_->setChecked(state_.back_button_enabled == 1);
    mnu_outlookexpress_->setChecked(state_.mail_method == kMailOutlook);
    mnu_webmail_->setChecked(state_.mail_method == kMailWeb);
}

void QuestionWindow::redraw_question()
{
    if (state_.quiz_position < 1 || state_.quiz_position > state_.quiz_length)
        return;
    Raised redraw(redrawing_);
    state_.quiz_position = static_cast<int16>(state_.quiz_position - 1);
    show_quest();
}

void QuestionWindow::font_click(int item)
{
    if (item < 1 || item > 2)
        return;
    QString face = menufont_[item]->text();
    if (face.isEmpty())
        face = "Times New Roman";
    state_.app_info.font_name = face;
    quietly([&] { services_.settings->save(keys::kOptionsApp, keys::kOptionsSection, keys::kSavedFontName, face); });
    for (int i = 1; i <= 2; ++i)
        menufont_[i]->setChecked(i == item);
    redraw_question();
}

void QuestionWindow::size_click(int item)
{
    if (item < 1 || item > 6)
        return;
    state_.app_info.font_size = static_cast<int16>(kMenuSizes[item - 1]);
    quietly([&] {
        services_.settings->save(keys::kOptionsApp, keys::kOptionsSection, keys::kSavedFont,
                                 plain_number_text(state_.app_info.font_size));
    });
    for (int i = 1; i <= 6; ++i)
        menusize_[i]->setChecked(i == item);
    redraw_question();
}

void QuestionWindow::save_font_click()
{
    quietly([&] {
        services_.settings->save(keys::kOptionsApp, keys::kOptionsSection, keys::kSavedFont,
                                 plain_number_text(state_.app_info.font_size));
    });
    quietly([&] {
        services_.settings->save(keys::kOptionsApp, keys::kOptionsSection, keys::kSavedFontName,
                                 state_.app_info.font_name);
    });
}

namespace {
int16 flipped(int16 value)
{
    return value == 1 ? 0 : 1;
}
}  // namespace

void QuestionWindow::show_wrong_click()
{
    state_.show_answer_when_wrong = flipped(state_.show_answer_when_wrong);
    menu_showwrong_->setChecked(state_.show_answer_when_wrong == 1);
}

void QuestionWindow::show_right_click()
{
    state_.show_answer_when_right = flipped(state_.show_answer_when_right);
    menu_showright_->setChecked(state_.show_answer_when_right == 1);
}

void QuestionWindow::show_answer_count_click()
{
    state_.show_answer_count = flipped(state_.show_answer_count);
    menu_shownumanswer_->setChecked(state_.show_answer_count == 1);
}

void QuestionWindow::back_button_click()
{
    state_.back_button_enabled = flipped(state_.back_button_enabled);
    menu_backbutton_->setChecked(state_.back_button_enabled == 1);
    cmd_buttons_[1]->setVisible(state_.back_button_enabled == 1);
}

void QuestionWindow::embed_click()
{
    state_.app_info.embed_media_player = flipped(state_.app_info.embed_media_player);
    mnu_embed_->setChecked(state_.app_info.embed_media_player == 1);
}

void QuestionWindow::answer_position_click(bool bottom)
{
    const QString where = bottom ? "bottom" : "top";
    mnu_answer_at_top_->setChecked(!bottom);
    mnu_answer_at_bottom_->setChecked(bottom);
    quietly([&] { services_.settings->save(keys::kOptionsApp, keys::kOptionsSection, keys::kPutAnswer, where); });
    state_.test_info.answer_position = where;
}

void QuestionWindow::outlook_click()
{
    mnu_outlookexpress_->setChecked(true);
    mnu_webmail_->setChecked(false);
    quietly([&] { services_.settings->save(keys::kOptionsApp, keys::kOptionsSection, keys::kMailType, "outlook"); });
    state_.mail_method = kMailOutlook;
}

void QuestionWindow::webmail_click()
{
    mnu_outlookexpress_->setChecked(false);
    mnu_webmail_->setChecked(true);
    quietly([&] { services_.settings->save(keys::kOptionsApp, keys::kOptionsSection, keys::kMailType, "web"); });
    QString address;
    quietly([&] { address = services_.settings->get(keys::kOptionsApp, keys::kOrderSection, keys::kEmail, ""); });
    if (address.trimmed().isEmpty()) {
        address = ask("Please Enter your Email Address.", "Web Based Mail").trimmed();
        if (address.isEmpty()) {
            // Cancelled (the box cannot tell an empty OK from Cancel): back to
            // the mail program rather than asking for ever.
            outlook_click();
            return;
        }
        quietly([&] { services_.settings->save(keys::kOptionsApp, keys::kOrderSection, keys::kEmail, address); });
    }
    state_.mail_method = kMailWeb;
}

void QuestionWindow::change_email_click()
{
    QString saved;
    quietly([&] { saved = services_.settings->get(keys::kOptionsApp, keys::kOrderSection, keys::kEmail, ""); });
    QString address = ask("Please Enter your Email Address.", "Web Based Mail", saved).trimmed();
    if (address.isEmpty())
        address = saved;
    quietly([&] { services_.settings->save(keys::kOptionsApp, keys::kOrderSection, keys::kEmail, address); });
}

// ---- the shell's hooks ------------------------------------------------------------

void install_session_windows(Shell& shell)
{
    shell.show_question_window = [&shell] {
        Shell::unload(shell.windows.question);
        auto* window = new QuestionWindow(shell.state(), shell.services(), shell);
        shell.windows.question = window;
        window->load();
        if (shell.windows.question == window)
            window->show();
    };
    shell.show_answer = [&shell](bool for_print, const std::function<void(QWidget&)>& run_modal) {
        std::function<void(AnswerWindow&)> run;
        if (run_modal)
            run = [run_modal](AnswerWindow& window) { run_modal(window); };
        show_answer(shell.state(), shell.services(), shell, for_print, run);
    };
    shell.card_page = [&shell](int question, bool answer_side) {
        AppState& state = shell.state();
        QString prologue;
        quietly([&] { prologue = read_page_prologue(state.app_info.app_folder); });
        return build_card_page(state, question, answer_side, build_page_script(), prologue);
    };
    shell.show_first_question = [&shell] {
        if (auto* window = qobject_cast<QuestionWindow*>(shell.windows.question.data()))
            window->show_quest();
    };
}

}  // namespace quoba
