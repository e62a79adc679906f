#pragma once
// The study saver on XScreenSaver: the companion launcher is added to the
// program list of ~/.xscreensaver and chosen, and XScreenSaver's settings tool
// opens so the user sees the choice. Nothing changes without telling the
// user, and nothing changes when XScreenSaver is missing.

#include "platform/screensaver_installer.h"

namespace quoba {

class ProcessLauncher;

class XScreenSaverInstaller : public ScreensaverInstaller {
public:
    // The settings tool found on the search path ("xscreensaver-settings",
    // or the older "xscreensaver-demo"); empty when XScreenSaver is missing.
    static QString find_settings_tool();

    // `home` holds ".xscreensaver"; `settings_tool` is started, detached,
    // through `launcher` (an empty path: XScreenSaver is not installed).
    XScreenSaverInstaller(QString home, QString settings_tool, ProcessLauncher& launcher);

    Outcome install(const QString& companion_path, QString* message) override;

    // The name the entry shows in XScreenSaver's list.
    static constexpr const char* kEntryName = "Quoba Study Saver";

private:
    QString home_;
    QString settings_tool_;
    ProcessLauncher& launcher_;
};

}  // namespace quoba
