#include "session/page_warm_up.h"

#include "core/app_state.h"
#include "platform/browser_view.h"
#include "platform/services.h"
#include "session/question_page.h"
#include "session/question_window.h"
#include "shell/shell_app.h"

#include <QApplication>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>

#include <algorithm>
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
// A page like a question's: the script and the opening every page starts
// with, the tab row and its picture, the bank's font, a table of choices and
// a text box.
QString sample_page(const AppInfo& info)
{
    QString opening;
    try {
        opening = read_page_prologue(info.app_folder) + build_tab_row(1, info.data_folder);
    } catch (...) {
        // A missing opening is the quiz's to report.
    }
    static const QRegularExpression plain_name(QStringLiteral("^[A-Za-z0-9 ]{1,40}$"));
    const QString font = plain_name.match(info.font_name).hasMatch() ? info.font_name : QStringLiteral("Arial");
    const int size = info.font_size >= 1 ? info.font_size : 12;
    QString rows;
    for (const char* letter : {"A", "B", "C", "D"}) {
        rows += QStringLiteral("<tr><td width='25'><input type=radio name=radio1 id=w%1>%1.</td><td>Sample</td></tr>")
                    .arg(QLatin1String(letter));
    }
    return build_page_script() + opening
        + QStringLiteral("<style>BODY{font-size:%1pt}TABLE{font-size:%1pt}BODY{font-family:%2}</style>"
                         "<p><b>Sample</b> question text.</p><form><table>%3</table>"
                         "<input type=checkbox id=wc><input type=text size=40></form></body></html>")
              .arg(size)
              .arg(font, rows);
}

}  // namespace

PageWarmUp::PageWarmUp(Services& services, const QString& blank_page, QObject* owner, int delay_ms,
                       const QString& sample_page)
    : QObject(owner), services_(services), blank_page_(blank_page), sample_page_(sample_page)
{
    step_.setSingleShot(true);
    connect(&step_, &QTimer::timeout, this, &PageWarmUp::idle);
    delay_ms_ = delay_ms;
    mapped_ = !services_.load_page_module;
    since_input_.start();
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
        since_input_.restart();
        if (!holder_ && !finished_ && step_.isActive())
            step_.start(delay_ms_);  // the student is busy: later
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

PageWarmUp::~PageWarmUp()
{
    finish();
    if (mapper_)
        mapper_->wait();  // a mapping cannot be stopped; it ends soon
}

void PageWarmUp::idle()
{
    if (finished_)
        return;
    if (mapped_) {
        make_view();
        return;
    }
    if (mapper_)
        return;
    mapper_.reset(QThread::create(services_.load_page_module));
    connect(mapper_.get(), &QThread::finished, this, &PageWarmUp::module_mapped);
    mapper_->start(QThread::LowPriority);
}

void PageWarmUp::module_mapped()
{
    mapped_ = true;
    if (finished_)
        return;
    // The engine's start waits for its own pause in the student's input.
    step_.start(std::max<qint64>(0, delay_ms_ - since_input_.elapsed()));
}

void PageWarmUp::make_view()
{
    if (finished_ || !services_.make_browser_view)
        return;
    holder_ = new QWidget;
    holder_->setAttribute(Qt::WA_DontShowOnScreen);
    try {
        view_ = services_.make_browser_view(holder_);
    } catch (...) {
        finish();  // the first quiz starts the engine the old way
        return;
    }
    qApp->removeEventFilter(this);
    disconnect(&step_, nullptr, this, nullptr);
    // The page's first load in a turn of its own: the event loop gets a
    // look in between the engine's start and the page process's.
    connect(&step_, &QTimer::timeout, this, &PageWarmUp::show_blank_page);
    step_.start(0);
}

void PageWarmUp::show_blank_page()
{
    disconnect(&step_, nullptr, this, nullptr);
    try {
        if (view_)
            view_->navigate(local_file_address(blank_page_));
    } catch (...) {
        finish();
        return;
    }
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
    ++loads_;
    if (view_ && !view_->busy() && !sample_page_.isEmpty() && loads_ < 3) {
        try {
            if (loads_ == 1)
                view_->write_page(sample_page_);
            else
                view_->navigate(local_file_address(blank_page_));  // where a quiz starts from
        } catch (...) {
            finish();
            return;
        }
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
                                  kStartDelayMs, sample_page(state.app_info));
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
