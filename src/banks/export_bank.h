#pragma once
// The loaded bank written in a format other programs read: GIFT, Aiken or
// CSV. Imported again (import_bank.h), an export gives the same questions,
// kinds, answers, keys, explanations and categories, as far as the format
// holds them: Aiken has no explanation, category or multi-answer question.

#include "banks/import_bank.h"

#include <QByteArray>
#include <QStringList>

namespace quoba {

struct AppState;

struct ExportResult {
    QByteArray bytes;     // UTF-8, LF line ends
    int exported = 0;
    QStringList skipped;  // one line per question the format cannot hold
};

// Gift, Aiken or Csv; questions 1 to question_count of the loaded records.
ExportResult export_bank(const AppState& state, ImportFormat format);

}  // namespace quoba
