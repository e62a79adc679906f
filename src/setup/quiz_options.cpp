#include "setup/quiz_options.h"

#include "core/conversions.h"

#include <algorithm>

namespace quoba {

int16 time_limit_from_text(const QString& text)
{
    const double minutes = round_half_even(lenient_number(text));
    return static_cast<int16>(std::clamp(minutes, 1.0, 32767.0));
}

OptionLocks option_locks(const QString& bank_id, bool at_load)
{
    OptionLocks locks;
    const int id = static_cast<int>(lenient_number(bank_id));
    switch (id) {
    case 25001:
    case 70064:
    case 70069:
    case 70085:
    case 70146:
    case 70148:
    case 70180:
        locks.random_answers = true;
        locks.show_answer_count = true;
        break;
    case 70118:
        locks.show_answer_count = at_load;
        break;
    case 70258:
        locks.random_questions = true;
        break;
    default:
        break;
    }
    return locks;
}

}  // namespace quoba
