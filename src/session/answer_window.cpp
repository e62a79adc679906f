/*
 * Builds, shows and tears down the modal answer window for the current question. show_answer
 * builds the page content and unloads any earlier answer window. It then creates a new one owned
 * by the visible question or results window and calls load, set_wow_explanation_html and
 * set_web_link_target before printing or running the modal loop. The window shares AppState with
 * the page builders: the view's document_complete signal sets document_ready to -1, which is
 * polled while priming. Closing by button, title bar or Escape re-enables the question window's
 * Next and hides the window; that hide emits closed, which ends run_modal's loop.
 */
#include "session/answer_window.h"

#include "core/app_state.h"
#include "core/settings_keys.h"
#include "core/text_format.h"
#include "platform/browser_view.h"
#include "platform/dialogs.h"
#include "platform/document_opener.h"
#include "platform/pdf_export.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "session/answer_page.h"
#include "session/question_page.h"
#include "session/question_window.h"
#include "shell/shell_app.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "ui/window_access.h"
#include "ui/window_keys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QPointer>
#include <QPushButton>

namespace quoba {

namespace {

// A failing statement is skipped and the next one runs.
template <typename F>
void quietly(F&& step)
{
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

AnswerWindow::AnswerWindow(AppState& state, Services& services, Shell& shell, QWidget* parent)
    // Modal, so no minimise button: minimised, it would leave its owner
    // frozen with nothing to show why. No maximise button either.
    : Form(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), services_(services), shell_(shell)
{
    setObjectName("theanswer");
    setWindowTitle("The Answer");
    resize(twips(9450), twips(6645));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(46, 118, 171));
    setPalette(pal);
    setAutoFillBackground(true);

    text1_ = services_.make_browser_view(this);
    text1_->setObjectName("text1");
    text1_->setAccessibleName("Answer and explanation");
    text1_->setGeometry(twips_rect(120, 120, 9255, 5415));
    // Each finished load sets document_ready to -1; set_wow_explanation_html resets it to 0 and
    // waits for this value.
    connect(text1_, &BrowserView::document_complete, this, [this] { state_.document_ready = -1; });

    frame1_ = new QFrame(this);
    frame1_->setObjectName("Frame1");
    frame1_->setGeometry(twips_rect(98, 5520, 9255, 1095));

    auto button = [this](const char* name, const QString& caption, const QRect& r) {
        auto* b = new QPushButton(caption, frame1_);
        b->setObjectName(name);
        b->setGeometry(r);
        return b;
    };
    command1_ = button("Command1", "&E-mail feedback to author", twips_rect(120, 120, 3615, 375));
    webcmd_ = button("webcmd", "&Jump to WEB Link", twips_rect(120, 560, 3615, 375));
    command2_ = button("Command2", "&Print", twips_rect(4080, 300, 1095, 495));
    cmdtutor_ = button("cmdtutor", "Online Tutor", twips_rect(5400, 300, 1455, 495));
    // In the tutor button's place: that one never shows.
    cmd_save_pdf_ = button("cmd_save_pdf", "&Save as PDF\u2026", twips_rect(5300, 300, 1655, 495));
    closeb_ = button("Closeb", "&Close", twips_rect(7080, 300, 2055, 495));
    closeb_->setFont(designer_font("MS Sans Serif", 8.25, true));
    // Stays hidden until set_web_link_target is given a non-empty address.
    webcmd_->hide();

    connect(command1_, &QPushButton::clicked, this, &AnswerWindow::mail_click);
    connect(webcmd_, &QPushButton::clicked, this, &AnswerWindow::web_click);
    connect(command2_, &QPushButton::clicked, this, &AnswerWindow::print_click);
    connect(cmd_save_pdf_, &QPushButton::clicked, this, &AnswerWindow::save_pdf_click);
    connect(closeb_, &QPushButton::clicked, this, &AnswerWindow::close_click);

    // Enter presses the focused button, else Close, wherever the focus is
    // (the page included); Escape closes.
    new WindowKeys(this, [this] { return static_cast<QAbstractButton*>(closeb_); });
    close_on_escape(this, [this] { close_click(); });
    // The window opens on Close, so Enter closes it rather than mailing.
    closeb_->setFocus();
}

void AnswerWindow::load()
{
    // A failure hiding the tutor or handling Next is ignored, so the layout below is still
    // recorded.
    quietly([&] { cmdtutor_->hide(); });
    quietly([&] {
        // A next_pressed of -1 means a Next is in progress. The question window's Next stays
        // disabled while the answer shows (close_click enables it again), and the flag is cleared
        // to 0.
        if (state_.app_info.next_pressed == -1) {
            if (auto* q = qobject_cast<QuestionWindow*>(shell_.windows.question.data()))
                q->next_button()->setEnabled(false);
            state_.app_info.next_pressed = 0;
        }
    });
    // The gaps are taken from the design geometry before any resize, and resizeEvent keeps them
    // constant. Until this point width_gap_ is 0, which resizeEvent uses to skip earlier resizes.
    view_origin_ = text1_->pos();
    width_gap_ = width() - text1_->width();
    height_gap_ = height() - text1_->height();
    panel_distance_ = height() - frame1_->y();
    // Larger than the design size, so the first resize enlarges the window.
    setMinimumSize(twips(9540), twips(6960));
    center_form(this);
}

void AnswerWindow::set_wow_explanation_html(const QString& htm7)
{
    QString page;
    // A failed build leaves page empty, so the view still gets the script and the closing tags.
    quietly([&] { page = build_answer_page(state_, htm7); });
    quietly([&] {
        // The script is built once and reused by later calls while it is non-empty.
        if (state_.app_info.page_script.isEmpty())
            state_.app_info.page_script = build_page_script();
    });

    // Prime the view on every call, so it has a document before the write.
    QPointer<BrowserView> view = text1_;
    quietly([&] {
        state_.document_ready = 0;
        view->navigate(local_file_address(state_.app_info.data_folder + "blank.htm"));
        // Waits at most kPrimingLimitMs for document_complete; however the wait ends, the write
        // below still runs if the view exists.
        wait_for_page(view, *services_.clock, kPrimingLimitMs, [this] { return state_.document_ready == -1; });
    });
    if (!view)
        return;
    // The builder leaves the closing tags off, so they are appended after page_script and the
    // page.
    quietly([&] { view->write_page(state_.app_info.page_script + page + "</body></html>"); });
    // Pending events are processed once so the write takes effect before the Exhibit handlers are
    // attached.
    quietly([] { QCoreApplication::processEvents(); });
    if (!view)
        return;
    // Attaches handlers to Exhibit1, Exhibit2 and Exhibit3, each passing its number as text:
    // Exhibit2 calls HTML_Click1("2").
    for (int k = 1; k <= 3; ++k) {
        quietly([&] {
            const QString which = QString::number(k);
            view->set_click_handler("Exhibit" + which, [this, which] { HTML_Click1(which); });
        });
    }
}

void AnswerWindow::set_web_link_target(const QString& address)
{
    // Trimmed first, so an address made only of blanks hides the button just as an empty one does.
    web_link_target_ = address.trimmed();
    webcmd_->setVisible(!web_link_target_.isEmpty());
}

void AnswerWindow::close_click()
{
    // Re-enables the Next that load may have disabled, whether or not it was disabled.
    if (auto* q = qobject_cast<QuestionWindow*>(shell_.windows.question.data()))
        q->next_button()->setEnabled(true);
    // Hiding, not closing: the hide emits closed, which ends run_modal's loop, and show_answer
    // then unloads the window.
    hide();
}

void AnswerWindow::print_click()
{
    // The page must have loaded, or only a blank document would print.
    QPointer<BrowserView> view = text1_;
    // Waits at most kPageLimitMs, and the wait also ends if the view is destroyed. A destroyed
    // view and a failed print_page both give the same error message.
    wait_for_page(view, *services_.clock, kPageLimitMs, [view] { return !view || !view->busy(); });
    if (!view || !view->print_page())
        services_.dialogs->message("Printing Error - 15DEC02.", MessageButtons::Ok, "Printing Error");
}

void AnswerWindow::save_pdf_click()
{
    // The suggested file name comes from the question id and the student's name. The lambda waits
    // for the page before producing the PDF bytes, and returns an empty array if the view was
    // destroyed meanwhile.
    const QString what = QStringLiteral("Question ") + plain_number_text(state_.shown_question.question_id);
    save_pdf_with_dialog(*services_.dialogs, services_.current_folder,
                         suggested_pdf_name(what, state_.student_name), [this]() -> QByteArray {
                             QPointer<BrowserView> view = text1_;
                             wait_for_page(view, *services_.clock, kPageLimitMs,
                                           [view] { return !view || !view->busy(); });
                             return view ? view->page_pdf() : QByteArray();
                         });
}

void AnswerWindow::web_click()
{
    services_.opener->open_document(this, web_link_target_, ShowMode::Normal);
}

void AnswerWindow::mail_click()
{
    QString address;
    // The kMailOutlook method uses the mail link. Any other method builds the web-mail address
    // from the student's e-mail in the stored order settings, which is empty when unset.
    if (state_.mail_method == kMailOutlook) {
        address = feedback_mail_link(state_);
    } else {
        const QString email = services_.settings->get(keys::kOptionsApp, keys::kOrderSection, keys::kEmail, "");
        address = feedback_web_address(state_, email);
    }
    services_.opener->open_document(this, address, ShowMode::Normal);
}

void AnswerWindow::HTML_Click1(const QString& which_clicked)
{
    open_clicked_exhibit(this, state_, services_, which_clicked);
}

void AnswerWindow::run_modal()
{
    QPointer<AnswerWindow> self = this;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // If the window did not become visible, no loop is started, since no hide would emit closed to
    // end it.
    if (!isVisible())
        return;
    QEventLoop loop;
    // The loop ends on closed or on the window's destruction, so it cannot outlive the window.
    connect(this, &AnswerWindow::closed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void AnswerWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // Before load, width_gap_ is 0 and the rule is skipped; a minimised window keeps its layout.
    if (isMinimized() || width_gap_ == 0)
        return;
    // The view keeps its origin and grows with the window, while the panel stays centred at a
    // fixed distance from the bottom. For example, a window 100 px wider gives a view 100 px wider
    // and moves the panel 50 px right.
    text1_->setGeometry(view_origin_.x(), view_origin_.y(), width() - width_gap_, height() - height_gap_);
    frame1_->move((width() - frame1_->width()) / 2, height() - panel_distance_);
}

void AnswerWindow::hideEvent(QHideEvent* e)
{
    Form::hideEvent(e);
    // A minimised window is hidden by the window system, not closed.
    if (!e->spontaneous())
        emit closed();
}

void AnswerWindow::closeEvent(QCloseEvent* e)
{
    // The title bar's close does what "&Close" does.
    e->ignore();
    close_click();
}

void show_answer(AppState& state, Services& services, Shell& shell, bool for_print,
                 const std::function<void(AnswerWindow&)>& run_modal)
{
    QString content;
    // If the build fails, content stays empty and the window still shows with an empty page.
    quietly([&] { content = build_answer_content(state); });

    // Any earlier answer window is unloaded before the new one takes its slot.
    Shell::unload(shell.windows.answer);
    // Owned by the window it answers for, so the window manager keeps it in
    // front of that window and never shows the owner alone.
    QWidget* owner = nullptr;
    // The question window is preferred, and the results window becomes owner only when the
    // question window is missing or hidden. With neither visible, the window has no owner.
    for (QWidget* w : {shell.windows.question.data(), shell.windows.results.data()})
        if (!owner && w && w->isVisible())
            owner = w;
    auto* answer = new AnswerWindow(state, services, shell, owner);
    shell.windows.answer = answer;
    QPointer<AnswerWindow> window = answer;
    answer->load();
    quietly([&] { answer->set_wow_explanation_html(content); });
    // Writing the page runs the event loop; if the window was destroyed meanwhile, nothing more is
    // done.
    if (!window)
        return;
    // The jump button targets the last web address in the content, so it shows only when the
    // content has one.
    quietly([&] { answer->set_web_link_target(last_web_address(content)); });
    center_form(answer);
    if (for_print) {
        // For printing, the window is never shown: print_click waits for the page and prints it,
        // then the window is hidden.
        answer->print_click();
        if (window)
            answer->hide();
    } else if (run_modal) {
        run_modal(*answer);
    } else {
        answer->run_modal();
    }
    // The window is unloaded only if the slot still holds it, since another window may have taken
    // the slot meanwhile.
    if (window && shell.windows.answer == window)
        Shell::unload(shell.windows.answer);
}

}  // namespace quoba
