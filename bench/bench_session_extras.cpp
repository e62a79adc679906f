// The question window's extras in the real web view:
//  - the delay from a timed quiz's limit to the expiry action (the
//    "Time has expired" box), with the real clock and the real timer;
//  - one process launcher call starting a small program;
//  - a font-size redraw (Format Font > Size) beside a Next page write,
//    interleaved in the same run.
//
// Needs an X display:  xvfb-run -a build/bench/bench_session_extras

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "platform/browser_view.h"
#include "platform/process_launcher.h"
#include "session/question_window.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace quoba;

namespace {

constexpr int kSteps = 20;
constexpr int kExpiryRuns = 4;
constexpr int kLaunches = 20;

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maximum(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Notes the wall time at which each message box opens.
class TimedDialogs : public test::FakeDialogs {
public:
    MessageResult message(const QString& text, MessageButtons buttons, const QString& caption) override
    {
        if (text == QLatin1String("Time has expired"))
            expired_at_ms.push_back(QDateTime::currentMSecsSinceEpoch());
        return FakeDialogs::message(text, buttons, caption);
    }
    std::vector<qint64> expired_at_ms;
};

struct Program {
    Program()
    {
        const QString p = QStringLiteral("radorevid/stuff/");
        auto& v = fakes.settings.values;
        v[p + "savesettings"] = "saved";
        v[p + "studentname"] = "STUDENT";
        v[p + "answerwhenwrong"] = "0";
        v[p + "answerwhenright"] = "0";
        v[p + "timedtest"] = "0";
        v[p + "randomquestions1"] = "0";
        v[p + "backb"] = "1";
        fakes.services.command_line = QStringLiteral("70070");
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = QStringLiteral(QUOBA_PROGRAM_DIR);
        fakes.services.clock = &clock;
        fakes.services.dialogs = &dialogs;
        fakes.services.make_browser_view = [this](QWidget* parent) -> BrowserView* {
            return create_web_browser_view(parent, &fakes.opener, state->app_info.data_folder, QStringLiteral(QUOBA_PROGRAM_DIR));
        };
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_session_windows(*shell);
        install_quiz_setup(*shell);
        shell->open_results = [this](bool) { ++results_opened; };
        shell->start();
    }
    ~Program()
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QuestionWindow* start_quiz()
    {
        shell->windows.start->start_quiz_click_sub();
        auto* setup = qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data());
        if (!setup)
            return nullptr;
        setup->findChild<QPushButton*>("Command1")->click();
        return qobject_cast<QuestionWindow*>(shell->windows.question.data());
    }

    QTemporaryDir folder;
    test::FakePlatform fakes;
    Clock clock;
    TimedDialogs dialogs;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    int results_opened = 0;
};

int fail(const char* what)
{
    std::fprintf(stderr, "bench_session_extras: %s\n", what);
    return 1;
}

void process_for(int ms_to_wait)
{
    QEventLoop loop;
    QTimer::singleShot(ms_to_wait, &loop, &QEventLoop::quit);
    loop.exec();
}

// The body's computed font size in the real view, as the engine laid it out.
QString computed_body_font(QuestionWindow* w)
{
    auto* view = w->view()->findChild<QWebEngineView*>();
    if (!view)
        return QStringLiteral("?");
    QString size = QStringLiteral("?");
    QEventLoop loop;
    view->page()->runJavaScript(QStringLiteral("getComputedStyle(document.body).fontSize"), [&](const QVariant& v) {
        size = v.toString();
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return size;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_session_extras needs an X display: xvfb-run -a build/bench/bench_session_extras\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    prepare_web_engine();
    QApplication app(argc, argv);
    QApplication::setApplicationName("quoba");

    auto program = std::make_unique<Program>();
    QuestionWindow* w = program->start_quiz();
    if (!w || w->busy())
        return fail("the first question did not show");

    // Font-size redraw and Next, interleaved so both see the same engine.
    QAction* size18 = w->findChild<QAction*>("menusize_5");
    QAction* size12 = w->findChild<QAction*>("menusize_3");
    const QString font_before = computed_body_font(w);
    size18->trigger();
    const QString font_after = computed_body_font(w);
    size12->trigger();
    std::vector<double> redraw, next;
    for (int i = 0; i < kSteps; ++i) {
        const int position = program->state->quiz_position;
        QElapsedTimer t;
        t.start();
        (i % 2 ? size12 : size18)->trigger();
        redraw.push_back(ms(t));
        if (w->busy() || program->state->quiz_position != position)
            return fail("the redraw did not complete");
        t.start();
        w->next_button()->click();
        next.push_back(ms(t));
        if (w->busy() || program->state->quiz_position != position + 1)
            return fail("Next did not complete");
    }
    w->end_and_grade_click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // One launcher call: a small program in a folder with a blank.
    QTemporaryDir programs;
    const QString stub = programs.filePath("prog dir/PlaceTiles.exe");
    QDir(programs.path()).mkpath("prog dir");
    {
        QFile f(stub);
        if (!f.open(QIODevice::WriteOnly))
            return fail("cannot write the stub program");
        f.write("#!/bin/sh\nexit 0\n");
    }
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QtProcessLauncher launcher;
    std::vector<double> launches;
    for (int i = 0; i < kLaunches; ++i) {
        QElapsedTimer t;
        t.start();
        if (!launcher.start_detached(stub, {"70070Q12"}, programs.path()))
            return fail("the stub did not start");
        launches.push_back(ms(t));
    }

    // Expiry: a 1-minute quiz that began almost a minute ago, at several
    // phases against the 2-second tick. The limit is passed 60 s after the
    // start; the quiz may end once 61 whole seconds have gone by.
    std::vector<double> from_limit, from_whole_second;
    program->results_opened = 0;
    for (int run = 0; run < kExpiryRuns; ++run) {
        QuestionWindow* timed = program->start_quiz();
        if (!timed)
            return fail("a timed quiz did not start");
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 start_ms = now - 57000 + run * 450;  // ticks run before the limit, as in a real quiz
        program->state->quiz_start_time = QDateTime::fromMSecsSinceEpoch(start_ms);
        program->state->time_limit_minutes = 1;
        program->state->timed_quiz = 1;
        const size_t before = program->dialogs.expired_at_ms.size();
        QElapsedTimer guard;
        guard.start();
        while (program->dialogs.expired_at_ms.size() == before && guard.elapsed() < 10000)
            process_for(5);
        if (program->dialogs.expired_at_ms.size() != before + 1)
            return fail("the timed quiz did not expire once");
        const qint64 at = program->dialogs.expired_at_ms.back();
        from_limit.push_back(double(at - (start_ms + 60000)));
        from_whole_second.push_back(double(at - ((start_ms / 1000) * 1000 + 61000)));
        process_for(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (program->shell->windows.question)
            return fail("the question window stayed after expiry");
    }
    if (program->results_opened != kExpiryRuns)
        return fail("expiry did not open the results once per quiz");

    std::printf("\n%-58s %10s %10s\n", "figure", "median ms", "max ms");
    std::printf("%-58s %10.1f %10.1f\n", "limit passed (60.0 s) -> expiry box", median(from_limit), maximum(from_limit));
    std::printf("%-58s %10.1f %10.1f\n", "61 whole seconds elapsed -> expiry box", median(from_whole_second),
                maximum(from_whole_second));
    std::printf("%-58s %10.2f %10.2f\n", "launcher call (start_detached of a stub)", median(launches), maximum(launches));
    std::printf("%-58s %10.1f %10.1f\n", "Format Font > Size -> page redrawn", median(redraw), maximum(redraw));
    std::printf("%-58s %10.1f %10.1f\n", "Next -> next page written (same run)", median(next), maximum(next));
    std::printf("\nBody font in the view: %s at Size 12, %s at Size 18\n", qPrintable(font_before),
                qPrintable(font_after));
    const double ratio = median(redraw) / median(next);
    std::printf("\nTargets: expiry <= 2000 ms after the limit: %s (max %.0f ms)\n",
                maximum(from_limit) <= 2000 ? "met" : "NOT met", maximum(from_limit));
    std::printf("         launcher call <= 50 ms: %s (max %.2f ms)\n", maximum(launches) <= 50 ? "met" : "NOT met",
                maximum(launches));
    std::printf("         redraw <= 1.2x Next: %s (%.2fx)\n", ratio <= 1.2 ? "met" : "NOT met", ratio);
    return 0;
}
