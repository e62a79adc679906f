#include "core/app_state.h"

#include "core/error_log.h"

namespace quoba {

AppState::AppState()
    : questions(kMaxQuestions + 1),
      quiz_order(kMaxQuestions + 1, 0),
      missed_flags(kMaxQuestions + 1),
      given_answers(kMaxQuestions + 1),
      review_flags(kMaxQuestions + 1, 0)
{
}

QuestionInfo& AppState::question(int i)
{
    if (i < 1 || i > kMaxQuestions)
        throw RuntimeError::subscript_out_of_range();
    return questions[static_cast<size_t>(i)];
}

const QuestionInfo& AppState::question(int i) const
{
    if (i < 1 || i > kMaxQuestions)
        throw RuntimeError::subscript_out_of_range();
    return questions[static_cast<size_t>(i)];
}

}  // namespace quoba
