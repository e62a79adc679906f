// The review list in the real web view, on a 1000-position quiz:
//  - Alt+R to the list shown (the page read back, the rows built, the
//    dialog exposed): target 50 ms;
//  - a jump from the list to a position, beside a Next in the same run:
//    target 1.2x Next.
//
// Needs an X display:  xvfb-run -a build/bench/bench_review

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "platform/browser_view.h"
#include "session/question_window.h"
#include "session/review_window.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace quoba;

namespace {

constexpr int kSteps = 20;
constexpr int kPositions = 1000;

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int fail(const char* what)
{
    std::fprintf(stderr, "bench_review: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_review needs an X display: xvfb-run -a build/bench/bench_review\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    prepare_web_engine();
    QApplication app(argc, argv);
    QApplication::setApplicationName("quoba");

    QTemporaryDir folder;
    test::FakePlatform fakes;
    Clock clock;
    auto state = std::make_unique<AppState>();
    const QString p = QStringLiteral("radorevid/stuff/");
    fakes.settings.values[p + "savesettings"] = "saved";
    fakes.settings.values[p + "answerwhenwrong"] = "0";
    fakes.settings.values[p + "answerwhenright"] = "0";
    fakes.settings.values[p + "timedtest"] = "0";
    fakes.services.command_line = QStringLiteral("70070");
    fakes.services.current_folder = folder.path();
    fakes.services.program_folder = QStringLiteral(QUOBA_PROGRAM_DIR);
    fakes.services.clock = &clock;
    fakes.services.make_browser_view = [&](QWidget* parent) -> BrowserView* {
        return create_web_browser_view(parent, &fakes.opener, state->app_info.data_folder, QStringLiteral(QUOBA_PROGRAM_DIR));
    };
    auto shell = std::make_unique<Shell>(*state, fakes.services);
    install_session_windows(*shell);
    install_quiz_setup(*shell);
    shell->open_results = [](bool) {};
    shell->start();
    shell->windows.start->start_quiz_click_sub();
    auto* setup = qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data());
    if (!setup)
        return fail("no setup window");
    setup->findChild<QPushButton*>("Command1")->click();
    auto* w = qobject_cast<QuestionWindow*>(shell->windows.question.data());
    if (!w || w->busy())
        return fail("the first question did not show");

    // Stretch the quiz to 1000 positions over the bank's questions.
    const int bank = std::max<int>(1, state->test_info.question_count);
    state->quiz_start = 1;
    state->quiz_step = 1;
    state->quiz_length = kPositions;
    for (int k = 1; k <= kPositions; ++k)
        state->quiz_order[k] = static_cast<int16>((k - 1) % bank + 1);
    for (int k = 1; k <= kPositions; k += 7)
        state->review_flags[k] = 1;

    std::vector<double> open, jump, next;
    int target = 0;
    QElapsedTimer t;
    w->run_review_modal = [&](ReviewWindow& dialog) {
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return;
        open.push_back(ms(t));
        if (dialog.table()->rowCount() != kPositions)
            return;
        t.start();
        dialog.choose_row(target - 1);
    };
    for (int i = 0; i < kSteps; ++i) {
        target = (i * 97) % (kPositions - 2) + 2;
        t.start();
        w->review_click();
        jump.push_back(ms(t));
        if (w->busy() || state->quiz_position != target || int(open.size()) != i + 1)
            return fail("the jump did not complete");
        t.start();
        w->next_button()->click();
        next.push_back(ms(t));
        if (w->busy() || state->quiz_position != target + 1)
            return fail("Next did not complete");
    }

    const double ratio = median(jump) / median(next);
    std::printf("\n%-58s %10s %10s %6s\n", "figure", "median ms", "target", "goal");
    std::printf("%-58s %10.1f %10.1f %5.1fx\n", "Alt+R -> list of 1000 positions shown", median(open), 50.0, 1.0);
    std::printf("%-58s %10.1f %10.1f %5.1fx\n", "jump from the list -> page written, beside Next", median(jump),
                median(next), 1.2);
    std::printf("\nTargets: list <= 50 ms: %s (max %.1f ms)\n", median(open) <= 50 ? "met" : "NOT met",
                *std::max_element(open.begin(), open.end()));
    std::printf("         jump <= 1.2x Next: %s (%.2fx)\n", ratio <= 1.2 ? "met" : "NOT met", ratio);
    w->run_review_modal = nullptr;
    shell.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
