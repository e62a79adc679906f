#pragma once
// The study card: a question's page without its answer form, and its back
// with the right answers and the explanation.

#include <QString>

namespace quoba {

struct AppState;

// The whole page for the bank's question `question` (1..1000; RuntimeError 9
// otherwise): `page_script` and `prologue` first, answers in bank order.
// The question shows as number `question`; shown_question, answer_count,
// the correct count and the input kind are set for it.
QString build_card_page(AppState& state, int question, bool answer_side, const QString& page_script,
                        const QString& prologue);

}  // namespace quoba
