#pragma once
// Message and input boxes. Windows go through this so tests can script them.

#include <QString>

class QWidget;

namespace quoba {

inline constexpr const char* kProgramTitle = "Quoba Tests";

// YesNo takes Yes as its default button, YesNoDefaultNo takes No (for a
// question whose Yes destroys something).
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoDefaultNo };
enum class MessageResult { Ok, Cancel, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An empty caption shows the program's title.
    virtual MessageResult message(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                                  const QString& caption = QString()) = 0;
    // The text the user entered; "" when the box was cancelled.
    virtual QString input(const QString& prompt, const QString& caption = QString(),
                          const QString& default_value = QString()) = 0;
    // The file the user chose to save to, asked with the file dialog starting
    // at `suggested` (a full path); "" when the dialog was cancelled.
    // `filter` is a name filter such as "PDF files (*.pdf)".
    virtual QString save_file_name(const QString& caption, const QString& suggested, const QString& filter) = 0;
};

class QtDialogs : public Dialogs {
public:
    MessageResult message(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                          const QString& caption = QString()) override;
    QString input(const QString& prompt, const QString& caption = QString(),
                  const QString& default_value = QString()) override;
    QString save_file_name(const QString& caption, const QString& suggested, const QString& filter) override;
};

}  // namespace quoba
