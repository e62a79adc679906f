#include "flashcards/flash_card_window.h"

#include "core/app_state.h"
#include "core/error_log.h"
#include "core/settings_keys.h"
#include "core/text_format.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/screensaver_installer.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/window_closer.h"
#include "shell/shell_app.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "ui/window_access.h"
#include "ui/window_keys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quoba {

namespace {
const char* const kForm = "sec_form";
const char* const kLoadLabel = "Security form load()";
const QColor kBackground(46, 118, 171);
constexpr int kFadeInSteps = 768;
constexpr int kFadeOutSteps = 255;

// Colour k of black -> red -> yellow -> white; step 0 is black.
QColor fade_in_colour(int step)
{
    if (step <= 0)
        return Qt::black;
    const int i = std::min(step, kFadeInSteps) - 1;
    if (i < 256)
        return QColor(i, 0, 0);
    if (i < 512)
        return QColor(255, i - 256, 0);
    return QColor(255, 255, std::min(255, i - 512 + 1));
}
}  // namespace

const QColor FlashCardWindow::kHighlight(0, 204, 0);

FlashCardWindow::FlashCardWindow(AppState& state, Services& services, Shell& shell, QWidget* parent)
    : Form(parent), state_(state), services_(services), shell_(shell), screensaver_(state.screensaver_mode == 1)
{
    // The full-screen cards are frameless; windowed cards get a title bar, so
    // they can be moved and closed like any window (fixed size, no maximise).
    if (screensaver_)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    else
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                       | Qt::WindowMinimizeButtonHint);
    setObjectName("Security");
    setWindowTitle("Flash Cards");
    build_controls();
    if (!screensaver_) {
        setFixedSize(size());
        new WindowKeys(this, [this] { return static_cast<QAbstractButton*>(cmd_main_); });
        close_on_escape(this, [this] { command3_click(); });
    }
}

FlashCardWindow::~FlashCardWindow() = default;

void FlashCardWindow::trapped(const std::function<void()>& step)
{
    shell_.error_log().run(kLoadLabel, kForm, step);
}

// ---- Controls ---------------------------------------------------------------

void FlashCardWindow::build_controls()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(twips(9165), twips(6930));

    label2_ = new QLabel("Flash Cards", this);
    label2_->setObjectName("Label2");
    label2_->setAlignment(Qt::AlignCenter);
    label2_->setGeometry(twips_rect(0, 60, 9165, 300));
    label2_->setStyleSheet("color: white; font-weight: bold");

    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName("Text1");
    text1_->setGeometry(twips_rect(375, 420, 8415, 5655));
    text1_->setFont(designer_font("Arial", 12, true));
    text1_->setReadOnly(true);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setAccessibleName("Card");
    text1_->installEventFilter(this);

    cmd_main_ = new QPushButton("Question", this);
    cmd_main_->setObjectName("cmd_main");
    cmd_main_->setFont(designer_font("Arial", 12, true));
    cmd_main_->setGeometry(twips_rect(375, 6195, 3600, 495));
    cmd_main_->setDefault(true);
    connect(cmd_main_, &QPushButton::clicked, this, &FlashCardWindow::cmd_main_click);

    cmd_next_ = new QPushButton("Next", this);
    cmd_next_->setObjectName("cmd_next");
    cmd_next_->setGeometry(twips_rect(4100, 6195, 1500, 495));
    cmd_next_->hide();

    command3_ = new QPushButton("Exit", this);
    command3_->setObjectName("Command3");
    command3_->setGeometry(twips_rect(7290, 6195, 1500, 495));
    connect(command3_, &QPushButton::clicked, this, &FlashCardWindow::command3_click);

    for (size_t i = 0; i < lines_.size(); ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        line->setStyleSheet("background: #103a5c");
        lines_[i] = line;
    }
    build_panel();
    setTabOrder(cmd_main_, command3_);
}

void FlashCardWindow::build_panel()
{
    frame1_ = new QFrame(this);
    frame1_->setObjectName("Frame1");
    frame1_->setFrameShape(QFrame::NoFrame);
    frame1_->setAutoFillBackground(true);
    QPalette black = frame1_->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::black);
    frame1_->setPalette(black);
    frame1_->setGeometry(rect());
    frame1_->hide();

    auto panel_label = [this, &black](const char* name, const QFont& font) {
        auto* l = new QLabel(frame1_);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setFont(font);
        l->setAutoFillBackground(true);
        l->setPalette(black);
        return l;
    };
    lbl_questnum_ = panel_label("lblQuestnum", designer_font("Arial", 26.25, true));
    lbl_questnum_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lbl_question_ = panel_label("lblQuestion", designer_font("Arial", 26.25, true));
    lbl_question_->setWordWrap(true);
    lbl_question_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int i = 1; i <= kAnswerSlots; ++i) {
        auto* l = panel_label(QStringLiteral("lblAnswer_%1").arg(i).toLatin1().constData(),
                              designer_font("Sans Serif", 24, false));
        l->setWordWrap(true);
        l->hide();
        lbl_answer_[static_cast<size_t>(i)] = l;
    }

    picture1_ = new QFrame(frame1_);
    picture1_->setObjectName("Picture1");
    picture1_->setFocusPolicy(Qt::StrongFocus);
    picture1_->setFrameShape(QFrame::Box);
    picture1_->setStyleSheet("QFrame#Picture1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                             "stop:0 #2e76ab, stop:1 #103a5c); border: 1px solid #6fa8d6 }");
    picture1_->resize(twips(4815), twips(1815));
    label1_ = new QLabel("Showing Questions From:", picture1_);
    label1_->setObjectName("Label1");
    label1_->setFont(designer_font("Arial", 8.25, false));
    label1_->setStyleSheet("color: red; background: transparent");
    label1_->setGeometry(twips_rect(120, 240, 4575, 255));
    lbl_testinfo_ = new QLabel(picture1_);
    lbl_testinfo_->setObjectName("lblTestinfo");
    lbl_testinfo_->setTextFormat(Qt::PlainText);
    lbl_testinfo_->setAlignment(Qt::AlignCenter);
    lbl_testinfo_->setWordWrap(true);
    lbl_testinfo_->setFont(designer_font("Sans Serif", 9.75, true));
    lbl_testinfo_->setStyleSheet("color: white; background: transparent");
    lbl_testinfo_->setGeometry(twips_rect(120, 600, 4575, 1000));

    fade_timer_ = new QTimer(this);
    fade_timer_->setObjectName("FadeTimer");
    fade_timer_->setInterval(1000);
    fade_timer_->setTimerType(Qt::PreciseTimer);
    connect(fade_timer_, &QTimer::timeout, this, &FlashCardWindow::fade_timer_tick);
    scroll_logo_ = new QTimer(this);
    scroll_logo_->setObjectName("scrolllogo");
    scroll_logo_->setInterval(20);
    connect(scroll_logo_, &QTimer::timeout, this, &FlashCardWindow::scroll_logo_tick);
    fade_animation_ = new QTimer(this);
    fade_animation_->setInterval(15);
    connect(fade_animation_, &QTimer::timeout, this, &FlashCardWindow::fade_frame);
}

void FlashCardWindow::watch_mouse(QWidget* w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        watch_mouse(child);
}

QRect FlashCardWindow::screen_rect() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

const QuestionInfo& FlashCardWindow::card() const { return state_.question(std::clamp(current_card_, 1, kMaxQuestions)); }

// ---- Load ---------------------------------------------------------------------

void FlashCardWindow::load()
{
    const int n = state_.test_info.question_count;
    trapped([&] {
        const QRect screen = screen_rect();
        screen_class_ = screen_class_for(screen.width(), screen.height());
    });
    if (!screensaver_) {
        trapped([&] { center_form(this); });
        trapped([&] { card_order_ = shuffle_cards(n, *services_.random); });
        trapped([&] {
            card_position_ = 1;
            show_card();
        });
        trapped([&] { activate(); });
        return;
    }

    trapped([&] { card_position_ = 1; });
    SaverSettings settings;
    trapped([&] {
        auto get = [this](const char* key, const char* fallback) {
            return services_.settings->get(keys::kSaverApp, keys::kSaverSection, key, fallback);
        };
        settings = saver_settings_from(get(keys::kAnswerSeconds, "3"), get(keys::kCorrectSeconds, "6"), get(keys::kSaverRandom, "0"));
    });
    trapped([&] {
        cycle_started_ms_ = services_.clock->monotonic_ms();
        ticks_run_ = 0;
        fade_timer_->start();
        scroll_logo_->start();
    });
    trapped([&] {
        card_order_ = index_order();
        if (settings.random_order != 0) {
            services_.random->reseed_from(services_.clock->now());
            card_order_ = shuffle_cards(n, *services_.random);
        }
        cycle_.start(settings, n, card_order_);
        current_card_ = cycle_.current_card();
        card_position_ = cycle_.card_position();
    });
    trapped([&] {
        text1_->hide();
        cmd_main_->hide();
        command3_->hide();
        label2_->hide();
        frame1_->show();
        frame1_->raise();
    });
    trapped([&] { show_saver_question(); });
    trapped([&] { services_.cursor->set_visible(false); });
    trapped([&] {
        asked_size_ = screen_rect().size();
        setGeometry(screen_rect());
        apply_layout();
        logo_left_twips_ = picture1_->x() * twips_per_pixel();
    });
    trapped([&] { watch_mouse(this); });
    trapped([&] { activate(); });
}

void FlashCardWindow::activate()
{
    if (screensaver_) {
        lbl_testinfo_->setText(state_.test_info.display_title);
    } else {
        frame1_->hide();
        cmd_next_->hide();
    }
}

// ---- Windowed cards -------------------------------------------------------------

void FlashCardWindow::show_card()
{
    card_mode_ = 1;
    cmd_main_->setText("Show Answer");
    current_card_ = card_order_.empty() ? 1 : card_order_[static_cast<size_t>(std::clamp(card_position_, 1, kMaxQuestions))];
    card_text_ = card_question_text(card(), current_card_);
    text1_->setPlainText(QString(card_text_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void FlashCardWindow::show_card_answer()
{
    card_mode_ = 0;
    cmd_main_->setText("Show Next Question");
    // Each part is cleaned once: cleaning the question twice would turn an
    // escaped tag into markup.
    card_text_ += card_answer_text(card());
    ++card_position_;
    text1_->setPlainText(QString(card_text_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void FlashCardWindow::cmd_main_click()
{
    if (card_mode_ == 1) {
        show_card_answer();
        return;
    }
    if (card_position_ > state_.test_info.question_count) {
        finish_deck();
        return;
    }
    show_card();
}

void FlashCardWindow::finish_deck()
{
    services_.dialogs->message(QString::fromLatin1(kCardsCompletedMessage), MessageButtons::Ok,
                               QString::fromLatin1(kCardsCompletedCaption));
    if (shell_.open_quiz_setup)
        shell_.open_quiz_setup();
    if (shell_.windows.flash_cards == this)
        Shell::unload(shell_.windows.flash_cards);
    else
        Shell::unload_window(this);
}

void FlashCardWindow::command3_click()
{
    shell_.show_start_window();
    if (shell_.windows.flash_cards == this)
        Shell::unload(shell_.windows.flash_cards);
    else
        Shell::unload_window(this);
}

// ---- Timed cards -------------------------------------------------------------------

void FlashCardWindow::fade_timer_tick()
{
    const qint64 now = services_.clock->monotonic_ms();
    // Ticks fall due on whole seconds of the clock; a late timer catches up.
    qint64 due = (now - cycle_started_ms_ + 500) / 1000 - ticks_run_;
    if (due > cycle_.cycle_length() + 1) {
        // The clock jumped (a suspended machine): go on from here.
        ticks_run_ += due - 1;
        due = 1;
    }
    for (; due > 0 && !ending_; --due) {
        ++ticks_run_;
        run_cycle_tick();
    }
}

void FlashCardWindow::run_cycle_tick()
{
    finish_fade();
    const SaverTick t = cycle_.tick();
    if (t.next_card) {
        current_card_ = cycle_.current_card();
        card_position_ = cycle_.card_position();
        for (int i = 1; i <= kAnswerSlots; ++i) {
            QLabel* l = lbl_answer_[static_cast<size_t>(i)];
            l->hide();
            l->clear();
            set_text_colour(l, Qt::black);
            set_back_colour(l, Qt::black);
        }
        show_saver_question();
        place_saver_answers();
    }
    switch (t.step) {
    case SaverStep::FadeInQuestion:
        fade_in_saver_question();
        break;
    case SaverStep::ShowAnswers:
        for (int i = 1; i <= kAnswerSlots; ++i) {
            if (card().answers[static_cast<size_t>(i)].trimmed().isEmpty())
                break;
            set_text_colour(lbl_answer_[static_cast<size_t>(i)], Qt::white);
        }
        show_saver_answers();
        break;
    case SaverStep::Highlight:
        highlight_saver_answers();
        break;
    case SaverStep::FadeOut:
        fade_out_saver_card();
        break;
    case SaverStep::None:
        break;
    }
}

void FlashCardWindow::show_saver_question()
{
    const QuestionInfo& q = card();
    const int points = saver_font_points(screen_class_, question_length_class(static_cast<int>(q.text.size())));
    if (points > 0) {
        for (QLabel* l : {lbl_questnum_, lbl_question_}) {
            QFont f = l->font();
            f.setPointSizeF(points);
            l->setFont(f);
        }
    }
    lbl_questnum_->setText(signed_number_text(current_card_) + QStringLiteral(". "));
    lbl_question_->setText(clean_card_text(q.text));
    apply_layout();
}

void FlashCardWindow::show_saver_answers()
{
    const QuestionInfo& q = card();
    for (int i = 1; i <= kAnswerSlots; ++i) {
        const QString& answer = q.answers[static_cast<size_t>(i)];
        if (answer.trimmed().isEmpty())
            break;
        QLabel* l = lbl_answer_[static_cast<size_t>(i)];
        const QChar letter(QLatin1Char(static_cast<char>('A' + i - 1)));
        l->setText(letter + QStringLiteral(".  ") + clean_card_text(answer));
        l->show();
    }
    const int points = saver_font_points(screen_class_, answers_length_class(q));
    if (points > 0) {
        for (int i = 1; i <= kAnswerSlots; ++i) {
            QLabel* l = lbl_answer_[static_cast<size_t>(i)];
            QFont f = l->font();
            f.setPointSizeF(points);
            l->setFont(f);
        }
    }
    apply_layout();
}

void FlashCardWindow::highlight_saver_answers()
{
    const QuestionInfo& q = card();
    for (int i = 1; i <= kAnswerSlots; ++i) {
        QLabel* l = lbl_answer_[static_cast<size_t>(i)];
        if (q.correct[static_cast<size_t>(i)] == 1 && l->isVisibleTo(frame1_))
            set_back_colour(l, kHighlight);
    }
}

void FlashCardWindow::place_saver_answers()
{
    int top = lbl_question_->y() + lbl_question_->height() + twips(500);
    for (int i = 1; i <= kAnswerSlots; ++i) {
        QLabel* l = lbl_answer_[static_cast<size_t>(i)];
        l->move(l->x(), top);
        top += l->height() + twips(300);
    }
}

void FlashCardWindow::apply_layout()
{
    if (!screensaver_)
        return;
    const int w = width();
    const int h = height();
    frame1_->setGeometry(0, 0, w, h);

    lbl_questnum_->adjustSize();
    lbl_questnum_->move(twips(300), twips(175));
    const int left = lbl_questnum_->x() + lbl_questnum_->width() + twips(30);
    int question_width = w - twips(1700);
    if (left + question_width > w)
        question_width = w - (left + twips(100));
    question_width = std::max(question_width, 1);
    lbl_question_->setGeometry(left, twips(175), question_width, lbl_question_->heightForWidth(question_width));

    const int margin = static_cast<int>(std::lround(w / 11.0));
    const int answer_width = std::max(w - 2 * margin, 1);
    for (int i = 1; i <= kAnswerSlots; ++i) {
        QLabel* l = lbl_answer_[static_cast<size_t>(i)];
        l->setGeometry(margin, l->y(), answer_width, l->text().isEmpty() ? 0 : l->heightForWidth(answer_width));
    }
    place_saver_answers();

    picture1_->move(w - picture1_->width() - twips(30), h - picture1_->height() - twips(30));
}

void FlashCardWindow::set_text_colour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    if (p.color(QPalette::WindowText) == colour)
        return;
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void FlashCardWindow::set_back_colour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    if (p.color(QPalette::Window) == colour)
        return;
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

void FlashCardWindow::apply_fade_in(int step)
{
    const QColor c = fade_in_colour(step);
    set_text_colour(lbl_questnum_, c);
    set_text_colour(lbl_question_, c);
}

void FlashCardWindow::apply_fade_out(int step)
{
    const int k = std::clamp(step, 0, kFadeOutSteps);
    const QColor c(255 - k, 255 - k, 255 - k);
    set_text_colour(lbl_question_, c);
    set_text_colour(lbl_questnum_, c);
    for (int i = 1; i <= kAnswerSlots; ++i) {
        QLabel* l = lbl_answer_[static_cast<size_t>(i)];
        set_text_colour(l, c);
        if (l->palette().color(QPalette::Window) == kHighlight)
            set_back_colour(l, Qt::black);
    }
}

void FlashCardWindow::fade_in_saver_question()
{
    finish_fade();
    apply_fade_in(0);
    fade_ = Fade::In;
    fade_drawn_ = 0;
    fade_started_ms_ = services_.clock->monotonic_ms();
    fade_animation_->start();
}

void FlashCardWindow::fade_out_saver_card()
{
    finish_fade();
    apply_fade_out(0);
    fade_ = Fade::Out;
    fade_drawn_ = 0;
    fade_started_ms_ = services_.clock->monotonic_ms();
    fade_animation_->start();
}

void FlashCardWindow::fade_frame()
{
    if (fade_ == Fade::None) {
        fade_animation_->stop();
        return;
    }
    const int steps = fade_ == Fade::In ? kFadeInSteps : kFadeOutSteps;
    const qint64 elapsed = std::max<qint64>(0, services_.clock->monotonic_ms() - fade_started_ms_);
    const int step = static_cast<int>(std::min<qint64>(steps, elapsed * steps / kFadeMs));
    if (step != fade_drawn_) {
        fade_ == Fade::In ? apply_fade_in(step) : apply_fade_out(step);
        fade_drawn_ = step;
    }
    if (step >= steps) {
        fade_ = Fade::None;
        fade_animation_->stop();
    }
}

void FlashCardWindow::finish_fade()
{
    if (fade_ == Fade::None)
        return;
    fade_ == Fade::In ? apply_fade_in(kFadeInSteps) : apply_fade_out(kFadeOutSteps);
    fade_ = Fade::None;
    fade_animation_->stop();
}

void FlashCardWindow::scroll_logo_tick()
{
    if (!screensaver_ || ending_)
        return;
    picture1_->setFocus();
    if (isVisible() && !isActiveWindow())
        activateWindow();
    const double tpp = twips_per_pixel();
    logo_left_twips_ -= 5;
    if (logo_left_twips_ <= -(picture1_->width() * tpp))
        logo_left_twips_ = width() * tpp;
    picture1_->move(static_cast<int>(std::lround(logo_left_twips_ / tpp)), picture1_->y());
}

// ---- Ending the screensaver ------------------------------------------------------------

void FlashCardWindow::panel_mouse_move(int x_twips, int y_twips)
{
    if (!screensaver_ || ending_)
        return;
    if ((kept_x_ == 0 && kept_y_ == 0) || (std::abs(x_twips - kept_x_) < 5 && std::abs(y_twips - kept_y_) < 5)) {
        kept_x_ = x_twips;
        kept_y_ = y_twips;
        return;
    }
    end_screensaver();
}

void FlashCardWindow::end_screensaver()
{
    if (ending_)
        return;
    ending_ = true;
    fade_timer_->stop();
    scroll_logo_->stop();
    fade_animation_->stop();
    try {
        services_.closer->close_windows_titled(QString::fromLatin1(kCompanionName));
    } catch (...) {
    }
    if (shell_.windows.flash_cards == this)
        Shell::unload(shell_.windows.flash_cards);
    else
        Shell::unload_window(this);
    services_.end_process(0);
}

bool FlashCardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text1_ && event->type() == QEvent::FocusIn) {
        // The box never keeps the focus: the button does.
        QTextCursor c = text1_->textCursor();
        c.clearSelection();
        text1_->setTextCursor(c);
        cmd_main_->setFocus();
        return false;
    }
    if (!screensaver_)
        return Form::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        end_screensaver();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* m = static_cast<QMouseEvent*>(event);
        const QPoint at = w && w != this ? w->mapTo(this, m->position().toPoint()) : m->position().toPoint();
        const double tpp = twips_per_pixel();
        panel_mouse_move(static_cast<int>(std::lround(at.x() * tpp)), static_cast<int>(std::lround(at.y() * tpp)));
        return true;
    }
    return Form::eventFilter(watched, event);
}

void FlashCardWindow::keyPressEvent(QKeyEvent* e)
{
    if (screensaver_) {
        end_screensaver();
        return;
    }
    Form::keyPressEvent(e);
}

// ---- Life cycle --------------------------------------------------------------------------

void FlashCardWindow::changeEvent(QEvent* e)
{
    Form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        try {
            activate();
        } catch (...) {
        }
    }
}

void FlashCardWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    const int w = width();
    const int h = height();
    const int edge = 5;
    lines_[0]->setGeometry(0, 0, w, edge);
    lines_[1]->setGeometry(w - edge, 0, edge, h);
    lines_[2]->setGeometry(0, h - edge, w, edge);
    lines_[3]->setGeometry(0, 0, edge, h);
    if (screensaver_) {
        // The window always covers the screen; asked once per screen size,
        // so a window manager that says no cannot start a resize loop.
        const QRect screen = screen_rect();
        if (size() != screen.size() && asked_size_ != screen.size()) {
            asked_size_ = screen.size();
            setGeometry(screen);
        }
        apply_layout();
    }
}

void FlashCardWindow::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    if (screensaver_) {
        QTimer::singleShot(0, this, [this] {
            if (ending_ || !isVisible())
                return;
            raise();
            activateWindow();
            grabKeyboard();
            picture1_->setFocus();
        });
    } else {
        cmd_main_->setFocus();
    }
}

void FlashCardWindow::closeEvent(QCloseEvent* e)
{
    // A close from outside ends the cards the way the window's own way out does.
    e->ignore();
    if (screensaver_)
        end_screensaver();
    else
        QTimer::singleShot(0, this, [this] { command3_click(); });
}

void FlashCardWindow::unload_event()
{
    fade_timer_->stop();
    scroll_logo_->stop();
    fade_animation_->stop();
    if (screensaver_)
        releaseKeyboard();
    services_.cursor->set_visible(true);
}

// ---- Hooks ---------------------------------------------------------------------------------

namespace {

QString find_companion(const Services& services)
{
    for (const QString& folder : {services.program_folder, services.current_folder}) {
        if (folder.isEmpty())
            continue;
        const QFileInfo candidate(QDir(folder).filePath(QString::fromLatin1(kCompanionName)));
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QString::fromLatin1(kCompanionName));
}

}  // namespace

void install_study_saver(Shell& shell)
{
    AppState& state = shell.state();
    Services& services = shell.services();
    const QString caption = QStringLiteral("Quoba Study Saver");
    QString folder = services.program_folder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString where = folder + QStringLiteral("quoba");

    // A bank of the student's is named as its command line names it: an
    // installed identifier, or the full path of the bank file.
    QString bank = shell.bank_argument_for_saver();
    if (bank.isEmpty())
        bank = state.test_info.bank_id;
    bool saved = services.settings->save(keys::kSaverApp, keys::kSaverSection, keys::kSaverBankId, bank);
    saved = services.settings->save(keys::kSaverApp, keys::kSaverSection, keys::kSaverBankFolder, where) && saved;
    if (!saved) {
        services.dialogs->message("The study saver settings could not be saved, so the study saver was not "
                                  "installed.  Check that your settings folder can be written and try again.",
                                  MessageButtons::Ok, caption);
        return;
    }
    const QString companion = find_companion(services);
    if (companion.isEmpty()) {
        services.dialogs->message(QStringLiteral("The study saver launcher \"%1\" was not found beside the "
                                                 "program, so nothing was installed.  Reinstall Quoba Tests and "
                                                 "try again.")
                                      .arg(QString::fromLatin1(kCompanionName)),
                                  MessageButtons::Ok, caption);
        return;
    }
    if (!services.screensaver_installer) {
        services.dialogs->message("This desktop offers no way to install a screensaver.  Nothing was installed.",
                                  MessageButtons::Ok, caption);
        return;
    }
    QString message;
    services.screensaver_installer->install(companion, &message);
    if (!message.isEmpty())
        services.dialogs->message(message, MessageButtons::Ok, caption);
}

void install_flash_cards(Shell& shell)
{
    shell.open_flash_cards = [&shell] {
        Shell::unload(shell.windows.flash_cards);
        auto* w = new FlashCardWindow(shell.state(), shell.services(), shell);
        shell.windows.flash_cards = w;
        w->load();
        if (shell.windows.flash_cards != w)
            return;
        if (w->screensaver()) {
            w->show();
        } else {
            center_form(w);
            w->show();
            w->activateWindow();
        }
    };
    shell.install_screensaver = [&shell] { install_study_saver(shell); };
}

}  // namespace quoba
