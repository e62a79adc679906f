#pragma once
// The program's life cycle: the entry procedure, the bank choice, and the
// orderly shutdown over every loaded window.

#include "banks/bank_loader.h"
#include "core/error_log.h"
#include "shell/startup_logic.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quoba {

struct AppState;
struct Services;
class StartWindow;

// The windows that may be loaded; a window not yet built stays empty.
struct LoadedWindows {
    QPointer<QWidget> about;
    QPointer<QWidget> diagram;
    QPointer<QWidget> exhibit;
    QPointer<QWidget> results;
    QPointer<QWidget> quiz_setup;
    QPointer<QWidget> question;
    QPointer<QWidget> flash_cards;
    QPointer<QWidget> study;
    QPointer<QWidget> progress;
    QPointer<QWidget> answer;
    QPointer<StartWindow> start;
    QPointer<QWidget> loading;
};

class Shell : public QObject {
    Q_OBJECT
public:
    Shell(AppState& state, Services& services);
    ~Shell() override;

    // Entry: loads the start window, whose load runs start-up, then shows it.
    void start();

    // Loads the bank the command line names: a built-in one, an installed
    // one or a bank file. A bank of the student's that cannot be opened is
    // told (file and reason) and ends the process with status 1; a line
    // naming no bank shows the shortcut message and ends it with 0. False
    // in both cases.
    bool choose_bank();

    // The loaded bank as a command line names it after the study saver's
    // "aaaa": the built-in or installed identifier, or the full path of the
    // bank file. Empty before choose_bank.
    QString bank_argument_for_saver() const;

    // Unloads every window in order, each on its own, then ends the process.
    void shutdown();

    // Hides and unloads one window; nothing when it is not loaded. The slot
    // is empty at once, so a following load sees the old window as gone; the
    // window's own unload handler runs before it is deleted. Never ends the
    // process.
    template <typename T>
    static void unload(QPointer<T>& slot)
    {
        QWidget* window = slot.data();
        slot = nullptr;
        unload_window(window);
    }
    static void unload_window(QWidget* window);

    // Shows the start window again; false when it is not loaded.
    bool show_start_window();
    // Opens a fresh about box over `owner` (none: on its own), modal to the
    // whole program when `modal`.
    void open_about(QWidget* owner, bool modal);

    ErrorLog error_log() const;
    AppState& state() { return state_; }
    Services& services() { return services_; }
    LoadedWindows windows;
    // Where banks come from: the compiled ones, or a test's fixtures.
    BankSource bank_source = compiled_bank;
    // The bank of the command line, read while the start window is built.
    BankPrefetch* bank_prefetch = nullptr;
    OwnBankPrefetch* own_bank_prefetch = nullptr;

    // Windows that later parts of the program provide.
    std::function<void()> open_quiz_setup;
    // Loads the quiz-setup window without showing it, unless it is loaded.
    std::function<void()> load_quiz_setup;
    std::function<void()> open_flash_cards;
    // The study window for the student named on the quiz setup; leaving it
    // shows the quiz setup again.
    std::function<void()> open_study;
    // The progress chart of the student named on the quiz setup (or of the
    // quiz just graded) over `owner`, which stays as it is.
    std::function<void(QWidget* owner)> open_progress;
    // A study card's page for the bank's question `question`: the front, or
    // with `answer_side` the back.
    std::function<QString(int question, bool answer_side)> card_page;
    // A quiz start: show the question window (its load runs now), then ask
    // it for the first question.
    std::function<void()> show_question_window;
    std::function<void()> show_first_question;
    // Opens a fresh results window. `record` is true at the normal end of a
    // quiz (the score history gets the quiz), false when the timer ran out.
    std::function<void(bool record)> open_results;
    // Called once the quiz-setup window shows: may start the page engine
    // out of sight, so the first quiz finds it ready.
    std::function<void(QWidget* setup_window)> warm_page_engine;
    // The study-saver tab's install button.
    std::function<void()> install_screensaver;
    // Shows the answer to `state().current_question`, printed at once when
    // `for_print`. `run_modal` runs the shown window instead of a modal loop.
    std::function<void(bool for_print, const std::function<void(QWidget&)>& run_modal)> show_answer;

private:
    AppState& state_;
    Services& services_;
    bool shutting_down_ = false;
    std::optional<BankChoice> bank_choice_;
};

}  // namespace quoba
