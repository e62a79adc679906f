#pragma once
// Quiz options that need no window: the time limit and the per-bank option
// locks.

#include "core/bank_model.h"

#include <QString>

namespace quoba {

// The time limit from the minutes box: its leading number, rounded (halves
// to even), held to 1..32767.
int16 time_limit_from_text(const QString& text);

// Check boxes a bank unchecks and disables.
struct OptionLocks {
    bool random_answers = false;
    bool show_answer_count = false;
    bool random_questions = false;
};
// `at_load` is true for the quiz-setup window's load, false for a quiz start.
OptionLocks option_locks(const QString& bank_id, bool at_load);

}  // namespace quoba
