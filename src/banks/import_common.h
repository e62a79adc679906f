#pragma once
// What the readers of import_bank.h share.

#include "banks/html_sanitize.h"
#include "banks/import_bank.h"

namespace quoba::import_detail {

// The text's lines, split at LF, CRLF or CR.
QStringList split_lines(const QString& text);

// "A" for 0, "B" for 1, ...
QString answer_letter(int index);

// Checks a finished question against the bank's limits and rules; on a
// fault adds the note "skipped: ..." and returns false.
bool accept_question(ImportResult& result, const ImportedQuestion& q);

// Adds a note.
void note(ImportResult& result, int line, const QString& reason);

// The last segment of a category path ("$course$/top/Unit 1" -> "Unit 1";
// "//" stands for a "/" within a name), made safe to show.
QString category_from_path(const QString& path);

// A text that is HTML or plain text, made harmless.
QString html_text(const QString& text, bool plain, Bare bare = Bare::Escaped);

}  // namespace quoba::import_detail
