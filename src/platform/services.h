#pragma once
// The desktop services a window may use, handed to it with the state.

#include "core/chance_and_time.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace quoba {

class BrowserView;
class Cursor;
class Dialogs;
class DocumentOpener;
class ProcessLauncher;
class ScreensaverInstaller;
class SettingsStore;
class StudyStore;
class UpdateFetcher;
class WindowCloser;

struct Services {
    SettingsStore* settings = nullptr;
    Dialogs* dialogs = nullptr;
    DocumentOpener* opener = nullptr;
    Cursor* cursor = nullptr;
    WindowCloser* closer = nullptr;
    ProcessLauncher* launcher = nullptr;
    ScreensaverInstaller* screensaver_installer = nullptr;
    Clock* clock = nullptr;
    Random* random = nullptr;
    // The study database; may be null (no studying, quizzes log nothing).
    StudyStore* study = nullptr;
    std::function<BrowserView*(QWidget* parent)> make_browser_view;
    // Maps the page view's module ahead of the first view; safe on any
    // thread. May be unset (the first view maps it).
    std::function<void()> load_page_module;
    // The update check's fetcher; may be unset or give null (no check).
    std::function<UpdateFetcher*(QObject* parent)> make_update_fetcher;
    // Ends the process at once, without unloading windows.
    std::function<void(int code)> end_process;
    // The folder names without a folder resolve against (the error log, the
    // write probe, per-student files).
    QString current_folder;
    // The command line as received, without the program name.
    QString command_line;
    // The program's own folder: shipped files lie here.
    QString program_folder;
    // The folder the program was started in: a relative bank file on the
    // command line is found from here.
    QString start_folder;
    // The student's installed banks; empty: none is looked for.
    QString own_banks_folder;
};

}  // namespace quoba
