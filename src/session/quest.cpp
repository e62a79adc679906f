#include "session/quest.h"

#include "core/app_state.h"
#include "core/conversions.h"
#include "core/error_log.h"
#include "core/text_format.h"
#include "platform/browser_view.h"
#include "platform/dialogs.h"
#include "platform/document_opener.h"
#include "platform/ini_reader.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "session/answer_check.h"
#include "session/diagram_window.h"
#include "session/question_page.h"
#include "session/theanswer.h"
#include "shell/about_window.h"
#include "shell/shell_app.h"
#include "shell/twips.h"
#include "shell/welcome_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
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

quest::quest(AppState& state, Services& services, Shell& shell, QWidget* parent)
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
}

quest::~quest()
{
    qApp->removeEventFilter(this);
}

void quest::build_controls()
{
    body_ = new QWidget(this);
    body_->setObjectName("body");

    view_ = services_.make_browser_view(body_);
    view_->setObjectName("WebBrowser1");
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

    QFont small_bold("Arial");
    small_bold.setPointSizeF(8.25);
    small_bold.setBold(true);
    QFont large_bold("Arial");
    large_bold.setPointSizeF(13.5);
    large_bold.setBold(true);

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
    lbltimeleft_ = label(frame1_, "lbltimeleft", "TIME LEFT:", twips_rect(0, 4740, kPanelWidth, 255));
    lbltimeleft_->setFont(small_bold);
    lbltime_ = label(frame1_, "lbltime", "", twips_rect(0, 4995, kPanelWidth, 255));
    line3_ = rule(frame1_, "Line3", 4680);
    for (QWidget* w : std::initializer_list<QWidget*>{lbltimeleft_, lbltime_, line3_})
        w->hide();

    frame2_ = new QFrame(body_);
    frame2_->setObjectName("Frame2");
    frame2_->setFrameShape(QFrame::NoFrame);
    frame2_->setGeometry(twips_rect(0, kBrowserHeight, kBarWidth, kBarHeight));

    whatdoin_ = label(frame2_, "whatdoin", "", twips_rect(0, 30, kBarWidth, 255));
    whatdoin_->setStyleSheet("color: white; background: transparent");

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

    connect(cmd_buttons_[0], &QPushButton::clicked, this, &quest::next_click);
    connect(cmd_buttons_[1], &QPushButton::clicked, this, &quest::go_back);
    connect(cluebutton_, &QPushButton::clicked, this, &quest::clue_click);
    for (int i = 0; i < 3; ++i)
        connect(diagrambutton_[i], &QPushButton::clicked, this, [this, i] { diagram_click(i); });
    // The exhibit window and the simulators come later; their buttons stay hidden.
}

void quest::build_menus()
{
    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName("menu_bar");
    menu_bar_->setNativeMenuBar(false);

    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (quest::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] {
            if (!busy())
                (this->*handler)();
        });
        return a;
    };

    QMenu* file = menu_bar_->addMenu("F&ile");
    file->setObjectName("menu_file");
    item(file, "menu_print", "&Print Question", &quest::print_question);
    item(file, "menu_end", "&End and Grade This Quiz", &quest::end_and_grade_click);
    item(file, "menu_exit", "E&xit Program", &quest::exit_click);

    // The view options come later; their menus stand here already.
    menu_bar_->addMenu("For&mat Font")->setObjectName("menu_fontsize");
    menu_bar_->addMenu("&Options")->setObjectName("menu_options");
    menu_bar_->addMenu("Email Se&ttings")->setObjectName("mnu_emailsettings");

    QMenu* help = menu_bar_->addMenu("&Help");
    help->setObjectName("menu_help");
    item(help, "menu_contents", "&Contents", &quest::help_contents_click);
    item(help, "menu_about", "&About", &quest::about_click);
}

bool quest::trap(const char* procedure, const std::function<void()>& step)
{
    return shell_.error_log().run(procedure, kForm, step);
}

QString quest::quiz_letter() const
{
    const int kind = state_.quiz_kind;
    return kind >= 1 && kind <= 4 ? QString(QChar('A' + kind - 1)) : QString();
}

// ---- load ------------------------------------------------------------------

void quest::load()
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
        state_.app_info.font_size =
            strict_int16(services_.settings->get("radorevid", "stuff", "savedfont", "12"));
    });
    trap(kLoadLabel, [&] {
        state_.app_info.font_name = services_.settings->get("radorevid", "stuff", "savedfontname", "Times New Roman");
        if (state_.app_info.font_name != "Times New Roman" && state_.app_info.font_name != "Arial") {
            state_.app_info.font_name = "Times New Roman";
            services_.settings->save("radorevid", "stuff", "savedfontname", state_.app_info.font_name);
        }
    });
    trap(kLoadLabel, [&] {
        const QString type = services_.settings->get("radorevid", "stuff", "mailtype", "outlook");
        state_.mail_method = type == "outlook" ? kMailOutlook : kMailWeb;
    });
    trap(kLoadLabel, [&] { state_.retake_quiz = 0; });
    trap(kLoadLabel, [&] {
        const TestInfo& t = state_.test_info;
        whatdoin_->setText("Quoba Test Engine - Quiz " + quiz_letter() + "-   " + t.title + " v" + t.release);
    });
    trap(kLoadLabel, [&] { center_form(this); });
}

// ---- showing a question ----------------------------------------------------

void quest::show_quest()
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
    // Simulator preparation comes with the simulators.
    trap(kShowLabel, [&] { show_buttons_for_question(); });

    QString prologue;
    QString page;
    trap(kShowLabel, [&] { prologue = read_page_prologue(state_.app_info.app_folder); });
    trap(kShowLabel, [&] { page = prologue + build_question_page(state_, state_.shown_question); });
    trap(kShowLabel, [&] { set_wow_question_html(page); });
    trap(kShowLabel, [&] {
        if (cmd_buttons_[0]->isVisible())
            cmd_buttons_[0]->setFocus();
    });
}

void quest::show_buttons_for_question()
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
    cmdtutor_->hide();
}

void quest::set_wow_question_html(const QString& htm7)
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

void quest::show_score()
{
    const LiveScore s = calculate_score(state_);
    score_->setText(s.score_text);
    percent_right_->setText(s.percent_text);
    const int height = static_cast<int>(s.wrong_share * kGaugeHeight);
    the_gauge_->setGeometry(gauge1_->x(), gauge1_->y(), gauge1_->width(), twips(height));
    the_gauge_->setVisible(height >= kGaugeHiddenBelow);
}

// ---- Next and Back -----------------------------------------------------------

void quest::read_back(bool on_next)
{
    const QString kind = state_.app_info.answer_input_kind;
    const bool readable = kind == "Radio_Button" || kind == "Check_Box" || kind == "Fill_In"
                          || (on_next && kind == "WinSim");
    if (!readable || !view_)
        return;
    const FormFields fields = view_->form_fields(2000);
    store_page_fields(state_, fields, on_next);
}

void quest::next_click()
{
    if (busy() || unloaded_)
        return;
    Raised stepping(stepping_);
    state_.app_info.next_pressed = -1;
    quietly([&] { view_->take_focus(); });
    // The exhibit window's text is emptied here once that window exists.
    quietly([&] { read_back(true); });
    grade_and_advance();
}

void quest::grade_and_advance()
{
    quietly([&] {
        const TestInfo& t = state_.test_info;
        whatdoin_->setText("Quiz " + quiz_letter() + "      " + t.title + " v" + t.release);
    });
    bool answer_wanted = false;
    quietly([&] { answer_wanted = check_answer(state_, services_.current_folder, read_ini_value); });
    if (answer_wanted)
        quietly([&] { show_answer(); });
    quietly([&] { show_score(); });
    quietly([&] { count_asked_by_category(state_); });
    show_quest();
}

void quest::go_back()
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

// ---- the end of a quiz -------------------------------------------------------

void quest::end_the_test()
{
    quietly([&] {
        const QString section = state_.test_info.bank_id;
        const double done = strict_number(services_.settings->get("quoba", section, "num_times", "0"));
        services_.settings->save("quoba", section, "num_times", plain_number_text(done + 1));
    });
    quietly([&] { state_.quiz_position = to_int16(state_.quiz_position - 1.0); });
    const bool written = trap(kEndLabel, [&] { write_results_file(state_, services_.current_folder); });
    if (!written) {
        // The next "incorrect answers only" quiz depends on this file.
        quietly([&] {
            services_.dialogs->message("The results of this quiz could not be saved, so a later quiz of the "
                                       "questions answered incorrectly will not include them.\n\n"
                                       "Please check that the program's folder can be written to.",
                                       MessageButtons::Ok, "Results Not Saved");
        });
    }
    QPointer<quest> self = this;
    if (shell_.open_results) {
        quietly([&] { shell_.open_results(true); });
    } else if (shell_.windows.welcome) {
        quietly([&] { shell_.windows.welcome->show(); });
    }
    if (self)
        unload_self();
}

void quest::end_and_grade_click()
{
    if (busy() || unloaded_)
        return;
    state_.quiz_position = to_int16(state_.quiz_length + 1.0);
    end_the_test();
}

void quest::unload_self()
{
    if (unloaded_)
        return;
    hide();
    if (shell_.windows.question == this)
        Shell::unload(shell_.windows.question);
    else
        Shell::unload_window(this);
}

void quest::unload_event()
{
    unloaded_ = true;
    quietly([&] { Shell::unload(shell_.windows.quiz_setup); });
    quietly([&] { Shell::unload(shell_.windows.diagram); });
    quietly([&] { Shell::unload(shell_.windows.exhibit); });
}

void quest::exit_click()
{
    if (services_.dialogs->message("Are you sure you want to exit the program?", MessageButtons::YesNo,
                                   "Exit Program?") != MessageResult::Yes)
        return;
    services_.end_process(0);
}

// ---- answer window, printing ---------------------------------------------------

void quest::show_answer()
{
    quoba::show_answer(state_, services_, shell_, print_mode_ == 99, run_answer_modal);
}

void quest::print_question()
{
    if (busy() || unloaded_)
        return;
    Raised stepping(stepping_);
    print_mode_ = 99;
    quietly([&] { show_answer(); });
    print_mode_ = 1;
    quietly([&] { Shell::unload(shell_.windows.answer); });
}

void quest::change_the_font(int) {}

// ---- exhibits, diagrams, clue ------------------------------------------------------

void open_clicked_exhibit(QWidget* owner, const AppState& state, DocumentOpener& opener, const QString& which_clicked)
{
    bool number = false;
    const int k = which_clicked.toInt(&number);
    if (!number || k < 1 || k > 3 || which_clicked != QString::number(k))
        return;
    opener.open_document(owner, state.app_info.data_folder + state.shown_question.exhibits[k], ShowMode::Normal);
}

void quest::HTML_Click(const QString& which_clicked)
{
    open_clicked_exhibit(this, state_, *services_.opener, which_clicked);
}

void quest::diagram_click(int index)
{
    if (busy() || index < 0 || index > 2)
        return;
    const QString name = state_.shown_question.diagrams[index + 1];
    if (name.isEmpty())
        return;
    const QString path = state_.app_info.data_folder + name;
    if (!QFileInfo(path).isFile()) {
        services_.dialogs->message("File Not Found: " + name);
        return;
    }
    auto* diagram = qobject_cast<Diagram*>(shell_.windows.diagram.data());
    if (!diagram) {
        Shell::unload(shell_.windows.diagram);
        diagram = new Diagram(services_);
        shell_.windows.diagram = diagram;
    }
    diagram->show_picture(path);
}

void quest::clue_click()
{
    services_.dialogs->message(state_.shown_question.clue, MessageButtons::Ok, "Clue");
}

void quest::help_contents_click()
{
    services_.opener->open_document(this, "quoba.htm", ShowMode::Normal);
}

void quest::about_click()
{
    Shell::unload(shell_.windows.about);
    auto* about = new About1(state_, services_);
    shell_.windows.about = about;
    about->setWindowModality(Qt::ApplicationModal);
    center_form(about);
    about->show();
}

// ---- events ----------------------------------------------------------------------

void quest::activate_event()
{
    trap(kActivateLabel, [&] {
        // Loading it again mid-quiz would reload the bank and wipe the grading.
        if (!shell_.windows.quiz_setup && shell_.load_quiz_setup)
            shell_.load_quiz_setup();
    });
}

void quest::changeEvent(QEvent* e)
{
    Form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !unloaded_)
        activate_event();
}

bool quest::eventFilter(QObject* watched, QEvent* e)
{
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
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

void quest::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    if (isMinimized())
        return;
    const int bar = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, width(), bar);
    body_->setGeometry(0, bar, width(), height() - bar);
    layout_body();
}

void quest::layout_body()
{
    const int w = body_->width();
    const int h = body_->height();
    const int top = twips(10);
    view_->setGeometry(0, top, std::max(0, w - panel_width_ - twips(140)), std::max(0, h - browser_height_gap_));
    frame1_->setGeometry(view_->x() + view_->width(), top, panel_width_, view_->height());
    frame2_->move((w - frame2_->width()) / 2, h - bar_distance_);
}

void quest::closeEvent(QCloseEvent* e)
{
    // Closing the window would leave the program running with nothing on
    // screen: it asks as "E&xit Program" does.
    e->ignore();
    if (!busy())
        exit_click();
}

// ---- the shell's hooks ------------------------------------------------------------

void install_session_windows(Shell& shell)
{
    shell.show_question_window = [&shell] {
        Shell::unload(shell.windows.question);
        auto* window = new quest(shell.state(), shell.services(), shell);
        shell.windows.question = window;
        window->load();
        if (shell.windows.question == window)
            window->show();
    };
    shell.show_first_question = [&shell] {
        if (auto* window = qobject_cast<quest*>(shell.windows.question.data()))
            window->show_quest();
    };
}

}  // namespace quoba
