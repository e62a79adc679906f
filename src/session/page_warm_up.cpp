#include "session/page_warm_up.h"

#include "core/app_state.h"
#include "platform/browser_view.h"
#include "platform/services.h"
#include "session/question_window.h"
#include "shell/shell_app.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace quoba {

namespace {
// How often a load under way is looked at, and how long it may take: a
// page engine that cannot start leaves the first quiz to start it.
constexpr int kPollMs = 50;
constexpr qint64 kLoadLimitMs = 20000;
// Input-free time before the engine starts: the window has mapped and
// painted, and the student is reading, not typing.
constexpr int kStartDelayMs = 500;
}  // namespace

PageWarmUp::PageWarmUp(Services& services, const QString& blank_page, QObject* owner, int delay_ms)
    : QObject(owner), services_(services), blank_page_(blank_page)
{
    step_.setSingleShot(true);
    connect(&step_, &QTimer::timeout, this, &PageWarmUp::make_view);
    delay_ms_ = delay_ms;
    step_.start(delay_ms);
    qApp->installEventFilter(this);
}

bool PageWarmUp::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        if (!holder_ && !finished_)
            step_.start(delay_ms_);  // the student is busy: later
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

PageWarmUp::~PageWarmUp() { finish(); }

void PageWarmUp::make_view()
{
    if (finished_ || !services_.make_browser_view)
        return;
    holder_ = new QWidget;
    holder_->setAttribute(Qt::WA_DontShowOnScreen);
    try {
        view_ = services_.make_browser_view(holder_);
        if (view_)
            view_->navigate(local_file_address(blank_page_));
    } catch (...) {
        finish();  // the first quiz starts the engine the old way
        return;
    }
    qApp->removeEventFilter(this);
    disconnect(&step_, nullptr, this, nullptr);
    connect(&step_, &QTimer::timeout, this, &PageWarmUp::watch_load);
    step_.start(kPollMs);
}

void PageWarmUp::watch_load()
{
    waited_ms_ += kPollMs;
    if (view_ && view_->busy() && waited_ms_ < kLoadLimitMs) {
        step_.start(kPollMs);
        return;
    }
    finish();
}

void PageWarmUp::finish()
{
    if (finished_)
        return;
    finished_ = true;
    step_.stop();
    qApp->removeEventFilter(this);
    // Closing the only view keeps its engine, showing the blank page, for
    // the next view made.
    delete holder_;
    holder_ = nullptr;
}

void install_page_warm_up(Shell& shell)
{
    auto current = std::make_shared<QPointer<PageWarmUp>>();
    shell.warm_page_engine = [&shell, current](QWidget* setup_window) {
        if (*current)
            return;  // one per process: after it, closed views keep the engine
        AppState& state = shell.state();
        if (state.screensaver_mode == 1)
            return;
        *current = new PageWarmUp(shell.services(), state.app_info.data_folder + "blank.htm", setup_window,
                                  kStartDelayMs);
    };
    auto show = shell.show_question_window;
    shell.show_question_window = [current, show] {
        if (*current)
            (*current)->finish();
        if (show)
            show();
    };
}

}  // namespace quoba
