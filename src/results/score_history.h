#pragma once
// The student's score history: one HTML report per student and bank, a
// header line and then one line per recorded quiz, newest first.

#include "core/student_files.h"
#include "results/results_logic.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <vector>

namespace quoba {

inline constexpr const char* kTempHistory = "temp.hist";

// The report's name is setup's history_file_name(), shared with the setup
// window's view and reset of the history.

// Text for the page: markup characters and anything outside ASCII become
// character references, so the report reads the same in any encoding.
QString html_text(const QString& plain);

QString history_header(const QString& student_name, const QString& title);
// "<p><b> Quiz A - Results:</b><br>"; kind 5 is "Final Exam", others blank.
QString quiz_label(int quiz_kind);
// The weekday's full name, then the short date and the time.
QString history_date_text(const QDateTime& when, const QLocale& locale);

struct HistoryEntry {
    int quiz_kind = 0;
    int right = 0;
    int total = 0;
    QDateTime when;
    std::vector<CategoryResult> categories;  // the module table; none without categories
};

QString history_entry_line(const HistoryEntry& entry, const QLocale& locale = QLocale::system());

enum class HistoryOutcome {
    Recorded,
    NothingToRecord,  // a quiz of no questions
    Unreadable,       // the report is there but cannot be read: left alone
    NotWritten,       // the new report could not be written: the old one stays
};

// Adds one entry to the report in `folder`, replacing the file at once so a
// crash leaves the old or the new report whole. "temp.hist" gets a copy of
// the old report on the way, as before; nothing ever reads it back.
HistoryOutcome save_history(const QString& folder, const QString& bank_id, const QString& student_name,
                            const QString& title, const HistoryEntry& entry,
                            const QLocale& locale = QLocale::system());

}  // namespace quoba
