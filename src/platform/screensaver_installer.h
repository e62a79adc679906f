#pragma once
// Making the study saver the desktop's screensaver.

#include <QString>

namespace quoba {

class ScreensaverInstaller {
public:
    virtual ~ScreensaverInstaller() = default;
    enum class Outcome { Installed, NotAvailable, Failed };
    // Installs the companion launcher at `companion_path`. `message` tells
    // the user what happened or what to install.
    virtual Outcome install(const QString& companion_path, QString* message) = 0;
};

}  // namespace quoba
