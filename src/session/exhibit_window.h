#pragma once
// The exhibit window: one text exhibit of the question on show, in a
// fixed-pitch font, read-only.

#include "ui/form.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace quoba {

struct Services;
class BrowserView;

// The text of an exhibit file: each line followed by CR LF. UTF-8 when the
// bytes are valid UTF-8, else Latin-1, so any file shows. Throws
// RuntimeError 53 when the file is missing, 75 when it cannot be read.
QString read_exhibit_text(const QString& path);

// Designer name "Exhibit": the window's objectName, as its controls keep theirs.
class ExhibitWindow : public Form {
    Q_OBJECT
public:
    explicit ExhibitWindow(Services& services, QWidget* parent = nullptr);

    // Empties the text box (Next does this between questions).
    void clear_text();
    // Shows the window (not modal) with this text.
    void show_text(const QString& text);
    QString text() const;
    void close_click();

    QPlainTextEdit* text_box() const { return text1_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QPlainTextEdit* text1_ = nullptr;
    BrowserView* text2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPoint text_origin_;
    int width_gap_ = 0;
    int height_gap_ = 0;
    int button_distance_ = 0;
};

}  // namespace quoba
