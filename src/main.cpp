// Quoba Tests: started with a bank identifier, as the shortcuts do, or with
// a bank of the student's (an installed identifier or a bank file).

#include "banks/own_bank.h"
#include "core/app_state.h"
#include "core/error_log.h"
#include "flashcards/flash_card_window.h"
#include "platform/browser_view.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/document_opener.h"
#include "platform/font_warmup.h"
#include "platform/process_launcher.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/study_store.h"
#include "platform/update_fetcher.h"
#include "platform/window_closer.h"
#include "platform/xscreensaver_installer.h"
#include "progress/progress_window.h"
#include "results/results_window.h"
#include "session/page_warm_up.h"
#include "session/question_window.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/startup_logic.h"
#include "study/study_window.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// Students' files (results, history reports, error.log) live in a folder of
// their own: an installed program folder is not writable by them.
// QUOBA_WORKING_DIR names another folder; "" when there is no home at all.
QString working_folder()
{
    const QString chosen = qEnvironmentVariable("QUOBA_WORKING_DIR");
    if (!chosen.isEmpty())
        return QDir(chosen).absolutePath();
    const QString data_home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data_home.isEmpty() ? QString() : QDir(data_home).filePath(QStringLiteral("quoba-tests"));
}

}  // namespace

int main(int argc, char** argv)
{
    // The command line as the shortcut gave it, before Qt takes its own
    // switches out of it: "70070 -reverse" must not pass for "70070".
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    const QString command_line = words.join(QLatin1Char(' '));
    // A bank file named relative to where the program was started, before
    // the working folder becomes the current one.
    const QString start_folder = QDir::currentPath();

    // Two slow reads run beside the application's own set-up: the bank the
    // command line names (a built-in one or the student's), and the font
    // configuration.
    const quoba::BankChoice choice =
        quoba::classify_bank_command_line(command_line, quoba::own_banks_folder(), start_folder);
    quoba::BankPrefetch bank(choice.kind == quoba::BankChoiceKind::BuiltIn ? choice.id : QString());
    quoba::OwnBankPrefetch own_bank(choice.kind == quoba::BankChoiceKind::Installed ||
                                            choice.kind == quoba::BankChoiceKind::File
                                        ? choice.path
                                        : QString());
    quoba::FontConfigWarmUp fonts;
    quoba::prepare_web_engine();
    QApplication app(argc, argv);
    QApplication::setApplicationName("quoba");
    fonts.wait();

    auto state = std::make_unique<quoba::AppState>();
    quoba::IniSettingsStore settings;
    quoba::QtDialogs dialogs;
    // A settings file that cannot be read is logged and told, once.
    settings.set_trouble_handler([&dialogs](const QString& text) {
        const quoba::RuntimeError e = quoba::RuntimeError::path_file_access();
        quoba::ErrorLog(QDir::currentPath()).append(QStringLiteral("settings"), QStringLiteral("settings"), e.number, text);
        dialogs.message(text);
    });
    quoba::DesktopDocumentOpener opener;
    quoba::QtCursor cursor;
    quoba::X11WindowCloser closer;
    quoba::QtProcessLauncher launcher;
    quoba::XScreenSaverInstaller screensaver_installer(QDir::homePath(),
                                                       quoba::XScreenSaverInstaller::find_settings_tool(), launcher);
    quoba::Clock clock;
    quoba::Random random;

    const QString working = working_folder();
    if (working.isEmpty() || !QDir().mkpath(working) || !QDir::setCurrent(working)) {
        const QString text = QStringLiteral("Quoba Tests cannot use the folder for your results:\n%1\n\n"
                                            "Check that it can be created and written to, or name another "
                                            "folder in QUOBA_WORKING_DIR.")
                                 .arg(working.isEmpty() ? QStringLiteral("(no home folder)") : working);
        std::fprintf(stderr, "quoba: %s\n", qPrintable(text));
        dialogs.message(text, quoba::MessageButtons::Ok, QStringLiteral("Quoba Tests"));
        return 1;
    }

    // Opened when studying or a graded quiz first needs it.
    const std::unique_ptr<quoba::StudyStore> study = quoba::make_sqlite_study_store(quoba::study_store_path(QDir::currentPath()));

    quoba::Services services;
    services.settings = &settings;
    services.dialogs = &dialogs;
    services.opener = &opener;
    services.cursor = &cursor;
    services.closer = &closer;
    services.launcher = &launcher;
    services.screensaver_installer = &screensaver_installer;
    services.clock = &clock;
    services.random = &random;
    services.study = study.get();
    services.current_folder = QDir::currentPath();
    services.program_folder = QCoreApplication::applicationDirPath();
    services.command_line = command_line;
    services.start_folder = start_folder;
    services.own_banks_folder = quoba::own_banks_folder();
    services.make_browser_view = [&](QWidget* parent) {
        return quoba::create_web_browser_view(parent, &opener, state->app_info.data_folder, services.program_folder);
    };
    services.load_page_module = [folder = services.program_folder] { quoba::load_web_view_module(folder); };
    services.make_update_fetcher = [&](QObject* parent) {
        return quoba::create_update_fetcher(parent, services.program_folder);
    };
    services.end_process = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };

    quoba::Shell shell(*state, services);
    shell.bank_prefetch = &bank;
    shell.own_bank_prefetch = &own_bank;
    quoba::install_session_windows(shell);
    quoba::install_page_warm_up(shell);
    quoba::install_quiz_setup(shell);
    quoba::install_flash_cards(shell);
    quoba::install_results_window(shell);
    quoba::install_study_window(shell);
    quoba::install_progress_window(shell);
    shell.start();
    return QApplication::exec();
}
