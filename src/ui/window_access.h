#pragma once
// What a screen reader sees of the program's own widgets: its windows as
// frames or dialogs (a bare widget would read as "filler"), and its click
// labels that act as links as links that can be pressed.

#include <functional>

class QWidget;

namespace quoba {

// Installs the accessibility factory once; later calls do nothing.
void expose_windows_to_accessibility();

// Marks a label as a link: a screen reader gets the role "link" and a press
// action that emits the label's clicked() signal.
void mark_as_link(QWidget* label);

// Escape anywhere in `window` runs `close`, as a dialog's Cancel would.
void close_on_escape(QWidget* window, std::function<void()> close);

}  // namespace quoba
