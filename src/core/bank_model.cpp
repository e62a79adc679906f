#include "core/bank_model.h"

namespace quoba {

int QuestionInfo::answer_count() const
{
    int n = 0;
    for (int i = 1; i <= kAnswerSlots; ++i)
        if (!answers[i].trimmed().isEmpty())
            ++n;
    return n;
}

int QuestionInfo::correct_count() const
{
    int n = 0;
    for (int i = 1; i <= kAnswerSlots; ++i)
        if (correct[i] == 1)
            ++n;
    return n;
}

void reset_bank_content(std::vector<QuestionInfo>& questions, CategoryInfo& categories)
{
    for (int i = 1; i <= kMaxQuestions; ++i) {
        QuestionInfo& q = questions[i];
        for (int s = 1; s <= kAnswerSlots; ++s) {
            q.answers[s].clear();
            q.correct[s] = 0;
        }
        for (int s = 1; s <= kPictureSlots; ++s) {
            q.diagrams[s].clear();
            q.exhibits[s].clear();
        }
        q.clue.clear();
        q.web_link.clear();
        q.tutor.clear();
        q.category = 1;
    }
    for (int c = 1; c <= kMaxCategories; ++c)
        categories.names[c].clear();
}

}  // namespace quoba
