#include "shell/start_window.h"

#include "core/app_state.h"
#include "core/settings_keys.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/document_opener.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/study_settings.h"
#include "shell/about_box.h"
#include "shell/loading_window.h"
#include "shell/pictures.h"
#include "shell/shell_app.h"
#include "shell/startup_logic.h"
#include "ui/click_label.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "ui/window_access.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace quoba {

namespace {
const char* const kForm = "Welcome";
const char* const kLoadLabel = "Welcome form load()";
const char* const kActivateLabel = "Welcome form Activate()";
const char* const kStartLabel = "start_quiz_click_sub()";
}  // namespace

// ---- PictureButton ---------------------------------------------------------

PictureButton::PictureButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    setAccessibleName(caption);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::show_down()
{
    showing_down_ = true;
    update();
}

void PictureButton::show_normal_from_kept_copy()
{
    normal_ = disabled_;
    showing_down_ = false;
    update();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap& face = !isEnabled() ? disabled_ : (showing_down_ || isDown()) ? down_picture_ : normal_;
    p.drawPixmap(rect(), face);
    if (hasFocus())
        paint_focus_mark(p, rect());
}

void PictureButton::keyPressEvent(QKeyEvent* e)
{
    // Enter presses the focused button, as Space does.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void PictureButton::mouseMoveEvent(QMouseEvent* e)
{
    show_down();
    emit mouse_moved();
    QAbstractButton::mouseMoveEvent(e);
}

void PictureButton::enterEvent(QEnterEvent* e)
{
    show_down();
    QAbstractButton::enterEvent(e);
}

// ---- StartWindow ---------------------------------------------------------------

StartWindow::StartWindow(AppState& state, Services& services, Shell& shell, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), services_(services), shell_(shell)
{
    setObjectName(kForm);
    expose_windows_to_accessibility();
    build_controls();
}

void StartWindow::build_controls()
{
    setFixedSize(twips(9165), twips(7395));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    image1_ = new ClickLabel(this);
    image1_->setObjectName("Image1");
    image1_->setGeometry(rect());
    image1_->setMouseTracking(true);
    connect(image1_, &ClickLabel::mouse_moved, this, &StartWindow::restore_button_pictures);

    auto label = [this](const char* name, const QRect& r, Qt::Alignment align = Qt::AlignCenter) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setAlignment(align);
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    const QColor blue(0x10, 0x3a, 0x8c);

    label6_ = label("Label6", twips_rect(2900, 1650, 6000, 300));
    test_name_ = label("test_name", twips_rect(2900, 1950, 6000, 750));
    QFont title_font("Arial");
    title_font.setPointSize(18);
    title_font.setBold(true);
    test_name_->setFont(title_font);
    set_text_colour(test_name_, blue);
    due_cards_ = label("lblDueCards", twips_rect(2900, 2700, 6000, 250));
    due_cards_->hide();
    description_ = label("txtTestDescription", twips_rect(2900, 2950, 6000, 600));
    written_by_ = label("lblLabels_2", twips_rect(2900, 3650, 6000, 255));
    written_by_->setText("Written by");
    author_ = label("author_name2", twips_rect(2900, 3930, 6000, 255));

    release_label_ = label("Label5", twips_rect(7700, 150, 1300, 255), Qt::AlignRight | Qt::AlignVCenter);
    release_label_->setText("Release");
    release_ = label("lRelease", twips_rect(7700, 420, 1300, 255), Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {release_label_, release_}) {
        set_text_colour(l, Qt::white);
        set_bold(l);
    }

    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new PictureButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(twips_rect(485, top, 2055, 495));
        return b;
    };
    start_ = button("cmd_start_real", "Start", 2600);
    help_ = button("help_command", "Help", 3300);
    about_ = button("About", "About", 4000);
    exit_ = button("Command1", "Exit", 4700);
    QStringList captions;
    for (const PictureButton* b : {start_, help_, about_, exit_})
        captions << b->accessibleName();
    pictures_ = paint_welcome_pictures_async(size(), start_->size(), captions);

    auto link = [this](const char* name, const QString& caption, const QRect& r) {
        auto* l = new ClickLabel(caption, this);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setTextFormat(Qt::PlainText);
        set_text_colour(l, QColor(0x10, 0x40, 0xc0));
        set_bold(l, true);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    eula_ = link("lblEULALink", "EULA", twips_rect(8000, 6950, 900, 255));
    eula_->make_link(QString());
    feedback_ = link("lblFeedback", "Submit Feedback", twips_rect(5700, 6950, 2000, 255));
    feedback_->make_link(QString());  // read by its caption, which changes
    feedback_->hide();

    guarantee_ = new ClickLabel(this);
    guarantee_->setObjectName("Label7");
    guarantee_->setGeometry(twips_rect(200, 6000, 1600, 1300));
    guarantee_->setCursor(Qt::PointingHandCursor);
    guarantee_->setToolTip("Our pass guarantee");
    guarantee_->make_link("Our pass guarantee");

    // Tab runs down the buttons, then along the links.
    QWidget* chain[] = {start_, help_, about_, exit_, guarantee_, feedback_, eula_};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    connect(start_, &QAbstractButton::clicked, this, &StartWindow::start_quiz_click_sub);
    connect(help_, &QAbstractButton::clicked, this, &StartWindow::help_click);
    connect(about_, &QAbstractButton::clicked, this, &StartWindow::about_click);
    connect(exit_, &QAbstractButton::clicked, this, &StartWindow::exit_click);
    connect(eula_, &ClickLabel::clicked, this, &StartWindow::eula_click);
    connect(guarantee_, &ClickLabel::clicked, this, &StartWindow::guarantee_click);
    connect(feedback_, &ClickLabel::clicked, this, &StartWindow::feedback_click);
}

// The pictures, once painted; the window never shows without them.
void StartWindow::put_pictures()
{
    if (!pictures_.valid())
        return;
    const StartPictures all = pictures_.get();
    image1_->setPixmap(QPixmap::fromImage(all.background));
    PictureButton* const buttons[] = {start_, help_, about_, exit_};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        buttons[i]->set_normal_picture(QPixmap::fromImage(all.normal[i]));
        buttons[i]->set_down_picture(QPixmap::fromImage(all.down[i]));
    }
}

void StartWindow::showEvent(QShowEvent* e)
{
    put_pictures();
    QWidget::showEvent(e);
    // After the window is up: the count opens the study database.
    if (state_.screensaver_mode != 1)
        QTimer::singleShot(0, this, [this] { trapped([&] { show_due_cards(); }); });
}

void StartWindow::show_due_cards()
{
    const QString student = services_.settings->get(keys::kOptionsApp, keys::kOptionsSection, keys::kStudentName,
                                                    QStringLiteral("STUDENT"));
    const std::optional<int> due =
        study_due_now(services_.study, student, state_.test_info.bank_id, services_.clock->now());
    due_cards_->setVisible(due.has_value());
    if (due)
        due_cards_->setText(QStringLiteral("Study cards due now: %1").arg(*due));
}

bool StartWindow::trapped(const std::function<void()>& step)
{
    return shell_.error_log().run(kLoadLabel, kForm, step, [this] {
        if (state_.screensaver_mode != 1)
            setVisible(true);
    });
}

bool StartWindow::load()
{
    LoadedWindows& w = shell_.windows;

    trapped([&] {
        auto* loading = new LoadingWindow;
        w.loading = loading;
        center_form(loading);
        loading->show();
        loading->repaint();
        QApplication::processEvents();
    });
    trapped([&] { set_program_folder(state_, services_.program_folder); });

    if (!shell_.choose_bank())
        return false;

    trapped([&] { set_family_names(state_); });
    trapped([&] {
        Shell::unload(w.results);
        hide();
        services_.cursor->set_busy(true);
    });
    trapped([&] { complete_bank_records(state_); });
    trapped([&] {
        description_->setText(state_.test_info.description);
        release_->setText(state_.test_info.release);
    });
    trapped([&] {
        Shell::unload(w.question);
        Shell::unload(w.loading);
    });
    trapped([&] { start_->show(); });
    trapped([&] {
        test_name_->setText(state_.test_info.display_title);
        setWindowTitle(" Practice Test for: " + state_.test_info.display_title);
        label6_->setText(" Practice Test for:");
        author_->setText(state_.test_info.feedback_address);
    });
    trapped([&] { set_up_feedback_link(); });
    trapped([&] {
        state_.quiz_length = static_cast<int16>(state_.test_info.question_count / 4);
        state_.part_length = state_.quiz_length;
    });
    trapped([&] {
        repaint();
        services_.cursor->set_busy(false);
        center_form(this);
    });

    // Write-permission probe: a failed creation is logged, then checked.
    trapped([&] { probe_write_permission(services_.current_folder); });
    trapped([&] {
        if (!probe_file_exists(services_.current_folder))
            services_.dialogs->message(QString::fromLatin1(kPermissionMessage), MessageButtons::Ok,
                                       QString::fromLatin1(kPermissionCaption));
    });

    trapped([&] {
        if (is_screensaver_command_line(services_.command_line)) {
            state_.screensaver_mode = 1;
            hide();
            if (shell_.open_flash_cards)
                shell_.open_flash_cards();
        }
    });
    trapped([&] {
        put_pictures();
        for (PictureButton* b : {start_, help_, about_, exit_})
            b->set_disabled_picture(b->normal_picture());
    });
    // In screensaver mode the cards own the screen: the start window stays hidden.
    trapped([&] {
        if (state_.screensaver_mode != 1)
            show();
    });
    return true;
}

void StartWindow::set_up_feedback_link()
{
    const QString section = state_.test_info.bank_id;
    const QString times = services_.settings->get(keys::kCountersApp, section, keys::kFinishedQuizzes, "0").trimmed();
    bool numeric = false;
    const double finished = times.toDouble(&numeric);
    if (!numeric)
        throw RuntimeError::type_mismatch();
    if (finished > 3) {
        feedback_->show();
        if (services_.settings->get("quoba", section, "survey_done", "no") == "yes")
            feedback_->setText("Update Feedback");
    }
}

void StartWindow::restore_button_pictures()
{
    for (PictureButton* b : {start_, help_, about_, exit_})
        b->show_normal_from_kept_copy();
}

QString StartWindow::survey_address(const QString& email) const
{
    // Values are encoded: a typed "&" or "#" must not change the query.
    auto encode = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value, "@")); };
    return QStringLiteral("https://www.quobatests.example/survey/survey.asp") + "?prodid=" +
           encode(state_.test_info.bank_id) + "&email=" + encode(email) + "&name=" + encode(state_.test_info.title);
}

void StartWindow::start_quiz_click_sub()
{
    // Until the quiz-setup window exists the button does nothing.
    if (!shell_.open_quiz_setup)
        return;
    shell_.error_log().run(kStartLabel, kForm, [this] { shell_.open_quiz_setup(); });
    shell_.error_log().run(kStartLabel, kForm, [this] { hide(); });
}

void StartWindow::help_click()
{
    open_shipped_document(services_, this, "quoba.htm", ShowMode::Normal);
}

void StartWindow::about_click()
{
    shell_.open_about(nullptr, false);
}

void StartWindow::exit_click()
{
    shell_.shutdown();
}

void StartWindow::eula_click()
{
    open_shipped_document(services_, this, "EULA.txt", ShowMode::Maximized);
}

void StartWindow::guarantee_click()
{
    services_.opener->open_document(this, "https://www.quobatests.example/guarantee.htm", ShowMode::Normal);
}

void StartWindow::feedback_click()
{
    const QString ask = QStringLiteral("You will need a internet connection to do this.\n"
                                       "We will now launch a web browser to connect to our site.");
    if (services_.dialogs->message(ask, MessageButtons::OkCancel, "Submit Feedback") != MessageResult::Ok)
        return;
    QString email = services_.settings->get(keys::kOptionsApp, keys::kOrderSection, keys::kEmail, "");
    if (email.isEmpty()) {
        email = services_.dialogs->input("Please Enter your Email Address.", "Web Based Mail", email);
        services_.settings->save(keys::kOptionsApp, keys::kOrderSection, keys::kEmail, email);
    }
    services_.opener->open_document(this, survey_address(email), ShowMode::Maximized);
    services_.settings->save("quoba", state_.test_info.bank_id, "survey_done", "yes");
}

void StartWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        shell_.error_log().run(kActivateLabel, kForm, [this] {
            if (start_->isVisible())
                start_->setFocus();
        });
    }
}

void StartWindow::closeEvent(QCloseEvent* e)
{
    LoadedWindows& w = shell_.windows;
    for (QPointer<QWidget>* other : {&w.question, &w.quiz_setup, &w.results, &w.exhibit, &w.diagram}) {
        try {
            Shell::unload(*other);
        } catch (...) {
        }
    }
    services_.cursor->set_busy(false);
    e->accept();
    deleteLater();
}

}  // namespace quoba
