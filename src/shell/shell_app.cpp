#include "shell/shell_app.h"

#include "core/app_state.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "shell/about_box.h"
#include "shell/start_window.h"
#include "shell/startup_logic.h"
#include "ui/form.h"
#include "ui/twips.h"

namespace quoba {

Shell::Shell(AppState& state, Services& services) : state_(state), services_(services) {}

Shell::~Shell()
{
    // Windows hold references to the shell: none may outlive it.
    shutting_down_ = true;
    QWidget* all[] = {windows.about, windows.diagram, windows.exhibit, windows.progress, windows.results, windows.quiz_setup,
                      windows.question, windows.flash_cards, windows.study, windows.answer, windows.start,
                      windows.loading};
    for (QWidget* w : all)
        delete w;
}

ErrorLog Shell::error_log() const { return ErrorLog(services_.current_folder); }

void Shell::start()
{
    auto* start_window = new StartWindow(state_, services_, *this);
    windows.start = start_window;
    // Closing the start window for good ends the program in order.
    connect(start_window, &QObject::destroyed, this, [this] { shutdown(); });
    if (!start_window->load())
        return;
    if (windows.start && state_.screensaver_mode != 1)
        windows.start->show();
}

bool Shell::show_start_window()
{
    if (!windows.start)
        return false;
    windows.start->show();
    return true;
}

void Shell::open_about(QWidget* owner, bool modal)
{
    unload(windows.about);
    auto* about = new AboutBox(state_, services_, owner);
    if (modal)
        about->setWindowModality(Qt::ApplicationModal);
    windows.about = about;
    center_form(about);
    about->show();
}

bool Shell::choose_bank()
{
    // The first choice holds for the whole run: a reload reads the same bank
    // again, and a file gone since is told as one that cannot be opened.
    if (!bank_choice_)
        bank_choice_ =
            classify_bank_command_line(services_.command_line, services_.own_banks_folder, services_.start_folder);
    const BankChoice& choice = *bank_choice_;
    if (choice.kind == BankChoiceKind::BuiltIn &&
        choose_bank_from(state_, services_.command_line, bank_source, bank_prefetch))
        return true;
    if (choice.kind == BankChoiceKind::Installed || choice.kind == BankChoiceKind::File) {
        QString message;
        if (load_own_bank_choice(state_, choice, &message, own_bank_prefetch))
            return true;
        // Nothing is written for a bank that cannot be opened.
        services_.dialogs->message(message);
        services_.end_process(1);
        return false;
    }
    services_.dialogs->message(QString::fromLatin1(kShortcutMessage));
    services_.end_process(0);
    return false;
}

QString Shell::bank_argument_for_saver() const
{
    if (!bank_choice_)
        return {};
    switch (bank_choice_->kind) {
    case BankChoiceKind::BuiltIn: return state_.test_info.bank_id;
    case BankChoiceKind::Installed: return bank_choice_->id;
    case BankChoiceKind::File: return bank_choice_->path;
    case BankChoiceKind::None: break;
    }
    return {};
}

void Shell::unload_window(QWidget* window)
{
    if (!window)
        return;
    window->hide();
    if (auto* form = qobject_cast<Form*>(window)) {
        try {
            form->unload_event();
        } catch (...) {
        }
    }
    window->deleteLater();
}

void Shell::shutdown()
{
    if (shutting_down_)
        return;
    shutting_down_ = true;
    QWidget* order[] = {windows.about, windows.diagram, windows.exhibit, windows.progress, windows.results, windows.quiz_setup,
                        windows.question, windows.flash_cards, windows.study, windows.answer, windows.start};
    for (QWidget* w : order) {
        try {
            unload_window(w);
        } catch (...) {
        }
    }
    services_.end_process(0);
}

}  // namespace quoba
