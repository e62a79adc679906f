#pragma once
// The names of the files kept per student and bank. Only letters, digits and
// blanks come from the typed name, so each names a file in the current
// folder whatever was typed.

#include <QString>

namespace quoba {

struct AppState;

// Longest name kept: longer ones make file names the system refuses.
inline constexpr int kMaxStudentName = 200;

// The name as per-student files use it: at most 200 characters, ASCII
// letters upper-cased, every character but a blank, a digit or A..Z turned
// into a blank, one for one; a name of only blanks becomes "STUDENT".
QString normalise_student_name(const QString& typed);

// The student's score history report: "history." + bank_id + "." + the
// normalised name without surrounding blanks + ".htm".
QString history_file_name(const QString& bank_id, const QString& typed_name);

// bank_key + "." + student_name + ".results". The quiz start normalises the
// name; characters no file name may hold become blanks all the same, so the
// name never leaves the folder.
QString results_file_name(const AppState& state);

}  // namespace quoba
