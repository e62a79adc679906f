#include "shell/shell_app.h"

#include "platform/dialogs.h"
#include "platform/services.h"
#include "core/app_state.h"
#include "shell/form.h"
#include "shell/startup_logic.h"
#include "shell/welcome_window.h"

namespace quoba {

Shell::Shell(AppState& state, Services& services) : state_(state), services_(services) {}

Shell::~Shell()
{
    // Windows hold references to the shell: none may outlive it.
    shutting_down_ = true;
    QWidget* all[] = {windows.about, windows.diagram, windows.exhibit, windows.results, windows.quiz_setup,
                      windows.question, windows.flash_cards, windows.answer, windows.welcome, windows.loading};
    for (QWidget* w : all)
        delete w;
}

ErrorLog Shell::error_log() const { return ErrorLog(services_.current_folder); }

void Shell::start()
{
    auto* welcome = new Welcome(state_, services_, *this);
    windows.welcome = welcome;
    // Closing the start window for good ends the program in order.
    connect(welcome, &QObject::destroyed, this, [this] { shutdown(); });
    if (!welcome->load())
        return;
    if (windows.welcome && state_.screensaver_mode != 1)
        windows.welcome->show();
}

bool Shell::choose_bank()
{
    if (choose_bank_from(state_, services_.command_line, bank_source, bank_prefetch))
        return true;
    services_.dialogs->message(QString::fromLatin1(kShortcutMessage));
    services_.end_process(0);
    return false;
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
    QWidget* order[] = {windows.about, windows.diagram, windows.exhibit, windows.results, windows.quiz_setup,
                        windows.question, windows.flash_cards, windows.answer, windows.welcome};
    for (QWidget* w : order) {
        try {
            unload_window(w);
        } catch (...) {
        }
    }
    services_.end_process(0);
}

}  // namespace quoba
