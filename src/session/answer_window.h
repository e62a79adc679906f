#pragma once
// The answer window: the verdict, the correct answer, the explanation and the
// references of the question at current_question, with feedback mail, the
// web reference and printing. Shown modally.

#include "ui/form.h"

#include <QString>

#include <functional>

class QFrame;
class QPushButton;

namespace quoba {

struct AppState;
struct Services;
class BrowserView;
class Shell;

// Designer name "theanswer": the window's objectName, as its controls keep theirs.
class AnswerWindow : public Form {
    Q_OBJECT
public:
    AnswerWindow(AppState& state, Services& services, Shell& shell, QWidget* parent = nullptr);

    // Window load: hides the tutor button, holds the question window's Next
    // while a Next is in progress, records the sizes and centres the window.
    void load();

    // Completes the page for this content and writes it into the view.
    void set_wow_explanation_html(const QString& htm7);

    // The address "&Jump to WEB Link" opens; empty hides the button.
    void set_web_link_target(const QString& address);
    QString web_link_target() const { return web_link_target_; }

    // Handlers.
    void close_click();
    // Waits until the page has loaded, then prints it with the print dialog.
    void print_click();
    // Waits until the page has loaded, then saves it as a PDF file the
    // student names in the file dialog.
    void save_pdf_click();
    void web_click();
    void mail_click();
    // Exhibit links of the page ("1" to "3").
    void HTML_Click1(const QString& which_clicked);

    // Shows the window modally and returns when it is closed.
    void run_modal();

    BrowserView* view() const { return text1_; }

signals:
    void closed();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    AppState& state_;
    Services& services_;
    Shell& shell_;

    BrowserView* text1_ = nullptr;
    QFrame* frame1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* webcmd_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* cmd_save_pdf_ = nullptr;
    QPushButton* cmdtutor_ = nullptr;
    QPushButton* closeb_ = nullptr;
    QString web_link_target_;

    // Recorded at load for the resize rule (pixels).
    QPoint view_origin_;
    int width_gap_ = 0;
    int height_gap_ = 0;
    int panel_distance_ = 0;
};

// Builds the answer page for questions[current_question] in a freshly loaded
// answer window. For printing, prints it and never shows the window;
// otherwise shows it modally (through `run_modal` when given). The window is
// unloaded afterwards.
void show_answer(AppState& state, Services& services, Shell& shell, bool for_print,
                 const std::function<void(AnswerWindow&)>& run_modal = {});

}  // namespace quoba
