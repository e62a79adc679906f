#pragma once
// The loaded question bank: question records 1..1000, the test header and the
// category table. Integers are 16-bit; a switch is -1/0, a flag 1/0.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace quoba {

using int16 = std::int16_t;

constexpr int kMaxQuestions = 1000;
constexpr int kNumberedQuestions = 900;   // start-up numbers indices 1..900 only
constexpr int kMaxCategories = 150;
constexpr int kAnswerSlots = 6;
constexpr int kPictureSlots = 3;

// Arrays indexed from 1; slot 0 exists and is never used.
template <typename T, int N>
using Slots = std::array<T, N + 1>;

struct QuestionInfo {
    QString text;
    Slots<QString, kAnswerSlots> answers;
    Slots<int16, kAnswerSlots> correct{};
    QString explanation;
    QString kind;
    Slots<QString, kPictureSlots> diagrams;
    Slots<QString, kPictureSlots> exhibits;
    int16 question_id = 0;
    QString clue;
    QString web_link;
    int16 answer_state = 0;
    Slots<int16, kAnswerSlots> chosen{};
    QString typed_answer;
    int16 answers_shuffled = 0;
    int16 category = 0;
    QString tutor;
    int16 quiz_part = 0;

    // Slots whose trimmed text is not empty.
    int answer_count() const;
    int correct_count() const;
};

struct TestInfo {
    QString title;
    QString display_title;
    QString bank_id;
    QString bank_key;
    QString release;
    QString description;
    QString author_address;
    QString feedback_address;
    int16 question_count = 0;
    QString answer_position;
    int16 missed_count = 0;
    Slots<int16, kMaxQuestions> missed_list{};
};

struct CategoryInfo {
    Slots<QString, kMaxCategories> names;
    int16 has_categories = 0;
    int16 count = 0;
    int16 category_quiz = 0;
    Slots<int16, kMaxCategories> selected{};
    Slots<int16, kMaxCategories> asked{};
    Slots<int16, kMaxCategories> right{};
};

// The reset every loader performs before it fills a bank: answers, flags,
// pictures, clue, link and tutor cleared, category 1, all names cleared.
// Texts, explanations and kinds stay; a loader writes them for its questions.
void reset_bank_content(std::vector<QuestionInfo>& questions, CategoryInfo& categories);

// Category used for selection and tallies: 0 counts as 1.
inline int effective_category(const QuestionInfo& q) { return q.category == 0 ? 1 : q.category; }

}  // namespace quoba
