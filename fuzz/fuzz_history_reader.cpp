// The score history on any existing report: the old report is read, split
// into header and entries, and written back with one new entry on top.

#include "fuzz_common.h"
#include "results/score_history.h"
#include "setup/quiz_options.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString folder = quoba_fuzz::scratch_folder();
    const QString path = QDir(folder).filePath(quoba::history_file_name(QStringLiteral("70070"), QStringLiteral("STUDENT")));
    quoba_fuzz::write_file(path, data, size);

    quoba::HistoryEntry entry;
    entry.quiz_kind = 1;
    entry.right = 7;
    entry.total = 10;
    entry.when = QDateTime(QDate(2026, 1, 5), QTime(14, 30, 5));
    const quoba::HistoryOutcome outcome =
        quoba::save_history(folder, QStringLiteral("70070"), QStringLiteral("STUDENT"), QStringLiteral("Title"), entry, locale);
    if (outcome != quoba::HistoryOutcome::Recorded)
        std::abort();  // any readable report takes a new entry

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray after = f.readAll();
    // The new entry is the second line, and every line ends in CR LF.
    const qsizetype first_end = after.indexOf("\r\n");
    const QByteArray entry_line = quoba::history_entry_line(entry, locale).toUtf8();
    if (first_end < 0 || after.mid(first_end + 2, entry_line.size()) != entry_line || !after.endsWith("\r\n"))
        std::abort();
    return 0;
}
