#pragma once
// Starts the page engine out of sight while the student is in the quiz-setup
// window, so the first quiz's first page does not wait for it: the page
// view's module maps on a thread, a hidden view shows the blank page the
// question window starts from, and closing that view keeps it for the next
// window.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QThread;

class QWidget;

namespace quoba {

struct Services;
class BrowserView;
class Shell;

class PageWarmUp : public QObject {
    Q_OBJECT
public:
    // Maps the module once the student has left the keyboard and mouse
    // alone for `delay_ms`, and starts the engine after the next such pause:
    // the engine's start holds the event loop a moment, which a key typed
    // then would feel. Lives no longer than `owner` (the setup window):
    // leaving setup any other way stops it.
    // `sample_page`, when given, is laid out once between two loads of the
    // blank page, so the first question finds fonts, forms and script warm.
    PageWarmUp(Services& services, const QString& blank_page, QObject* owner, int delay_ms,
               const QString& sample_page = {});
    ~PageWarmUp() override;

    // Hands the view over now, warm or not, so the next page view takes it.
    void finish();
    bool started() const { return holder_ != nullptr; }
    bool finished() const { return finished_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void idle();
    void module_mapped();
    void make_view();
    void show_blank_page();
    void watch_load();

    Services& services_;
    QString blank_page_;
    QString sample_page_;
    int loads_ = 0;  // of the blank page, the sample, the blank page again
    QWidget* holder_ = nullptr;  // never shown; owns the view
    QPointer<BrowserView> view_;
    QTimer step_;
    std::unique_ptr<QThread> mapper_;
    bool mapped_ = false;
    QElapsedTimer since_input_;
    int delay_ms_ = 0;
    qint64 waited_ms_ = 0;
    bool finished_ = false;
};

// Sets Shell::warm_page_engine (the quiz-setup window calls it once shown)
// and hands the warm view over as a quiz starts. Installed after the session
// windows.
void install_page_warm_up(Shell& shell);

}  // namespace quoba
