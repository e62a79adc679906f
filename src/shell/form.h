#pragma once
// A window with an unload handler of its own, run whenever the program
// unloads it (Shell::unload), before it is deleted.

#include <QWidget>

namespace quoba {

class Form : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Runs once, as the window is unloaded.
    virtual void unload_event() {}
};

}  // namespace quoba
