#pragma once
// The parts of start-up that need no window: choosing the bank from the
// command line, the folders, the numbering of the loaded bank and the
// write-permission probe.

#include "banks/bank_loader.h"
#include "banks/own_bank.h"

#include <QString>

namespace quoba {

struct AppState;

inline constexpr const char* kShortcutMessage =
    "Please Use the Shortcuts on the Start Menu to run the Practice tests.";
inline constexpr const char* kPermissionMessage =
    "You do not appear to have file system permissions.  Please log off and log on as administrator.";
inline constexpr const char* kPermissionCaption = "File Permissions";
inline constexpr const char* kCommentDomain = "quobatests.example";

// The command line as it picks a bank: blanks trimmed at both ends, then
// every lower-case "a" removed.
QString bank_argument(const QString& command_line);

// True when the untrimmed command line asks for screensaver mode.
bool is_screensaver_command_line(const QString& command_line);

// Sets data_file_name and data_folder, then loads the bank the command line
// names; false when it names none (the caller shows the shortcut message and ends the program).
// A bank already read by `prefetched` is taken from there the first time.
bool choose_bank_from(AppState& state, const QString& command_line,
                      const BankSource& source = compiled_bank, BankPrefetch* prefetched = nullptr);

// What a command line names: a built-in bank (chosen as choose_bank_from
// does), the identifier of a bank installed in `own_folder`, or a bank file
// (the whole line is its path, blanks included; a relative path is taken
// from `start_folder`, the folder the program was started in). A study
// saver line ("aaaa" first) names its own bank after the "aaaa". None keeps
// the shortcut message.
enum class BankChoiceKind { BuiltIn, Installed, File, None };
struct BankChoice {
    BankChoiceKind kind = BankChoiceKind::None;
    QString id;    // BuiltIn, Installed
    QString path;  // Installed, File: the document or file to read
};
BankChoice classify_bank_command_line(const QString& command_line, const QString& own_folder,
                                      const QString& start_folder);

// Sets data_file_name and data_folder as choose_bank_from does, then loads
// an Installed or File bank (a file of questions is imported on the fly).
// False with the message to show, naming the file and the reason; the
// records are then untouched and nothing is written. A bank already read by
// `prefetched` is taken from there the first time.
bool load_own_bank_choice(AppState& state, const BankChoice& choice, QString* message,
                          OwnBankPrefetch* prefetched = nullptr);

// app_folder from the program's folder, always ending in '/'.
// family_name and comment_address from data_file_name.
void set_program_folder(AppState& state, const QString& program_folder);
void set_family_names(AppState& state);

// Numbers questions 1..900 into Quiz A to D, rounds question_count down to a
// multiple of 4 and copies bank_id to bank_key.
void complete_bank_records(AppState& state);

enum class ProbeResult { AlreadyThere, Created, Missing };
// Creates "file.wrt" with "TEST" in `folder` unless a non-empty file of that
// name is there. Never follows a link of that name. Throws RuntimeError when
// the file cannot be created or written whole; Missing (the file does not
// read back as written) tells the caller to warn the user.
ProbeResult probe_write_permission(const QString& folder);
// The check that follows the creation attempt, run even when it failed: a
// plain file (not a link) that is not empty.
bool probe_file_exists(const QString& folder);

}  // namespace quoba
