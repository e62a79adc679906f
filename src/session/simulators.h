#pragma once
// What the question window hands to the external programs of simulator
// questions: the files it writes for them, the stale result files it clears,
// and the program and argument list each kind starts. No windows here.

#include <QString>
#include <QStringList>

#include <optional>

namespace quoba {

struct AppState;

// The simulator kinds of answer_input_kind.
bool is_simulator_kind(const QString& kind);

// Removes `name` in `folder` (which ends in '/') under every letter case, so
// no result of an earlier run survives whatever case its program used.
void remove_ignoring_case(const QString& folder, const QString& name);

// As a question is shown: clears the leftover result file of its kind (in the
// folder its grading reads) and, for "Sim", writes "sim.txt" and
// "answers.txt" into `working_folder`. Failures are skipped.
void prepare_simulator_question(const AppState& state, const QString& working_folder);

// A program to start: the full path, its arguments, its working folder.
struct LaunchCommand {
    QString program;
    QStringList arguments;
    QString working_folder;
};

// True for a name that can only mean a file directly inside the program
// folder: not empty, no folder separator, not "." or "..".
bool is_plain_program_name(const QString& name);

// The command that "Launch Simulator" / "Launch Drag and Drop" starts for
// the question on show, or nothing for a kind without a program. Throws
// RuntimeError 53 for a WinSim name that is not a plain program name.
std::optional<LaunchCommand> launch_command(const AppState& state, const QString& working_folder);

// Before the router simulator starts: "picture.txt", "sim_showme.txt" and
// "router_config.txt" in `working_folder`, as the question asks. Failures
// are skipped.
void write_router_launch_files(const AppState& state, const QString& working_folder);

// The procedure label a launch failure is logged under ("launch_dnd()",
// ...); empty for the router simulator, whose start fails silently.
QString launcher_label(const QString& kind);

}  // namespace quoba
