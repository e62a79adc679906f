#pragma once
// A window with an unload handler of its own, run whenever the program
// unloads it (Shell::unload), before it is deleted.

#include "ui/window_access.h"

#include <QWidget>

namespace quoba {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : QWidget(parent, flags)
    {
        expose_windows_to_accessibility();
    }
    // Runs once, as the window is unloaded.
    virtual void unload_event() {}
};

}  // namespace quoba
