/*
 * Keeps a per-student HTML score report up to date. save_history reads the old report whole under
 * a size cap, leaves a copy of it in the temp file, and replaces the report with a header line,
 * the new entry and then the old entries. history_entry_line builds the entry from quiz_label, the
 * percentage, the right/total counts, the date from history_date_text and an optional module
 * table, with every free text passed through html_text. report_with_entry splits the old report at
 * its first line and keeps a real header or makes one. It also brings the remaining lines to CR
 * LF, so the new file has one line-end style throughout.
 */
#include "results/score_history.h"

#include "core/safe_file.h"
#include "core/text_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quoba {

namespace {
// A first line that begins with this text is taken as the report's header and kept as it stands;
// any other first line is treated as an entry.
const char* const kHeaderStart = "<html><center><h2> History Report for ";
// Some 60,000 quizzes with their module tables.
constexpr qint64 kMaxHistoryBytes = 64 * 1024 * 1024;

// True when every CR is followed by LF and every LF follows a CR, so "a\r\nb\r\n" passes while
// "a\nb" or a trailing lone "\r" fails; empty text passes.
bool all_lines_crlf(QByteArrayView text)
{
    const char* d = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] == '\r' && (i + 1 >= n || d[i + 1] != '\n'))
            return false;
        if (d[i] == '\n' && (i == 0 || d[i - 1] != '\r'))
            return false;
    }
    return true;
}

// Turns each CR LF pair, lone CR and lone LF into one CR LF: "a\nb\rc\r\n" becomes
// "a\r\nb\r\nc\r\n". The extra sixty-fourth in the reservation leaves room for some added CR
// bytes.
QByteArray crlf_lines(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The new report in pieces: header and new entry, then the old entries,
// which are written straight from the old file when their line ends are
// already right.
struct NewReport {
    // Owns the header line, the new entry and any moved first-line entry, each ended by CR LF.
    QByteArray head;
    // Views either the old file's bytes or rest_copy, so the old file's buffer must stay alive
    // until the report is written.
    QByteArrayView rest;
    QByteArray rest_copy;
};

// The first line ends at the earlier of the first CR and the first LF; with neither, the whole old
// report is the first line and rest stays empty. When existed is false, or the old file is empty,
// the header is built from `header`.
NewReport report_with_entry(QByteArrayView old_report, bool existed, const QString& header, const QString& entry_line)
{
    NewReport r;
    QByteArray first;
    QByteArray moved_entry;
    if (existed) {
        qsizetype end = old_report.indexOf('\n');
        const qsizetype cr = old_report.indexOf('\r');
        if (cr >= 0 && (end < 0 || cr < end))
            end = cr;
        first = (end < 0 ? old_report : old_report.first(end)).toByteArray();
        if (end >= 0) {
            qsizetype next = end + 1;
            // A CR LF pair is skipped as one line end so rest does not start with a stray LF.
            if (old_report[end] == '\r' && next < old_report.size() && old_report[next] == '\n')
                ++next;
            r.rest = old_report.sliced(next);
            // Rest is rewritten only when some line end is not CR LF or the last line lacks one; a
            // report already in CR LF form stays a view and no copy is made.
            if (!all_lines_crlf(r.rest) || (!r.rest.isEmpty() && !r.rest.endsWith("\r\n"))) {
                r.rest_copy = crlf_lines(r.rest);
                // crlf_lines leaves text without a final line end as it is, so one is added here.
                if (!r.rest_copy.isEmpty() && !r.rest_copy.endsWith("\r\n"))
                    r.rest_copy += "\r\n";
                r.rest = r.rest_copy;
            }
        }
        if (!first.startsWith(kHeaderStart)) {
            // No header: the old first line is an entry, kept after the new one.
            if (!first.trimmed().isEmpty())
                moved_entry = first + "\r\n";
            first.clear();
        }
    }
    if (first.isEmpty())
        first = header.toUtf8();
    // Example: with no old file the head is header, CR LF, entry, CR LF; with a headerless old
    // report whose first line is X, it is header, CR LF, entry, CR LF, X, CR LF.
    r.head = first + "\r\n" + entry_line.toUtf8() + "\r\n" + moved_entry;
    return r;
}
}  // namespace

// Works on whole code points from toUcs4, so a character outside the basic plane becomes one
// reference: U+1F600 gives "&#128512;". Control characters below 32, tab and line ends among them,
// become a blank, so an entry always stays one line of the report.
QString html_text(const QString& plain)
{
    QString out;
    out.reserve(plain.size());
    for (const char32_t u : plain.toUcs4()) {
        switch (u) {
        case U'&': out += QStringLiteral("&amp;"); break;
        case U'<': out += QStringLiteral("&lt;"); break;
        case U'>': out += QStringLiteral("&gt;"); break;
        case U'"': out += QStringLiteral("&quot;"); break;
        default:
            if (u < 32)
                out += QLatin1Char(' ');
            else if (u < 128)
                out += QLatin1Char(static_cast<char>(u));
            else
                out += QStringLiteral("&#%1;").arg(static_cast<uint>(u));
        }
    }
    return out;
}

// Name and title are escaped; the text begins with kHeaderStart, so report_with_entry recognises
// it as the header on the next save.
QString history_header(const QString& student_name, const QString& title)
{
    return QLatin1String(kHeaderStart) + html_text(student_name) + QStringLiteral(" </h2><h3> ") + html_text(title)
           + QStringLiteral(" </h3></center>Best Possible Result 100%<hr align=left width=100% size=15 NOSHADE "
                            "COLOR=RED><hr><p>&nbsp;</p></html>");
}

// Kinds 1 to 4 take the letters A to D from letters[]; any kind other than 1 to 5 gets no letter,
// giving "Quiz  - Results" with two blanks.
QString quiz_label(int quiz_kind)
{
    static const char* const letters[] = {"", "A", "B", "C", "D"};
    if (quiz_kind == 5)
        return QStringLiteral("<p><b> Final Exam - Results:</b><br>");
    const QString letter = quiz_kind >= 1 && quiz_kind <= 4 ? QLatin1String(letters[quiz_kind]) : QString();
    return QStringLiteral("<p><b> Quiz ") + letter + QStringLiteral(" - Results:</b><br>");
}

QString history_date_text(const QDateTime& when, const QLocale& locale)
{
    // The long time format may name the time zone; the time alone is wanted.
    QString time_format = locale.timeFormat(QLocale::LongFormat);
    // Removing every 't' drops the zone designator: a format "h:mm:ss AP t" becomes "h:mm:ss AP ",
    // which is trimmed below.
    time_format.remove(QLatin1Char('t'));
    return locale.dayName(when.date().dayOfWeek(), QLocale::LongFormat) + QLatin1Char(' ')
           + locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(when.time(), time_format.trimmed());
}

QString history_entry_line(const HistoryEntry& entry, const QLocale& locale)
{
    // The same whole percent is both the shown figure and the width of the navy bar: if
    // percentage_right gives 70, the bar is 70% wide.
    const int percent = percentage_right(entry.right, entry.total);
    QString line = quiz_label(entry.quiz_kind);
    line += signed_number_text(percent) + QStringLiteral("%&nbsp;&nbsp;");
    line += QLatin1Char('(') + plain_number_text(entry.right) + QLatin1Char('/') + plain_number_text(entry.total)
            + QLatin1Char(')');
    line += QStringLiteral("&nbsp;&nbsp;-&nbsp;&nbsp;Date: ") + html_text(history_date_text(entry.when, locale));
    line += QStringLiteral("<hr align=left width=") + plain_number_text(percent)
            + QStringLiteral("% size=15 NOSHADE COLOR=NAVY>");
    // The module table is written only when the entry has categories; each row shows a category's
    // text and name, both escaped.
    if (!entry.categories.empty()) {
        line += QStringLiteral(
            "<b> Module Results:</b><table border=0 cellpadding=0 cellspacing=0 style=\"border-collapse: collapse\" "
            "bordercolor=#111111 width=50% id=AutoNumber1> <tr> <td width=50 align=center><u>&nbsp;% </u></td>   "
            "<td><u>&nbsp;Exam Module </u></td></tr>");
        for (const CategoryResult& c : entry.categories)
            line += QStringLiteral("<tr><td  align=center>") + html_text(c.text) + QStringLiteral("</td><td>")
                    + html_text(c.name) + QStringLiteral("</td></tr>");
        line += QStringLiteral("</table><p>&nbsp;</p>");
    }
    return line;
}

HistoryOutcome save_history(const QString& folder, const QString& bank_id, const QString& student_name,
                            const QString& title, const HistoryEntry& entry, const QLocale& locale)
{
    // A quiz of no questions is refused before any file is read or written.
    if (entry.total <= 0)
        return HistoryOutcome::NothingToRecord;
    const QDir dir(folder);
    const QString path = dir.filePath(history_file_name(bank_id, student_name));
    const QString header = history_header(student_name, title);

    // Read whole, with a cap: a pipe, device or link of that name, or a file
    // no history grows to, is left alone.
    const PlainFileRead old_file = read_plain_file(path, kMaxHistoryBytes);
    // A missing report counts as a first save; any other read failure stops here without touching
    // the report or the temp file.
    if (!old_file.ok() && old_file.status != ReadStatus::Missing)
        return HistoryOutcome::Unreadable;
    const bool existed = old_file.ok();
    const QByteArrayView old_report = old_file.bytes;

    {
        // The old working copy, kept for whoever looks for it; a failure here
        // changes nothing. Made afresh rather than truncated: the file system
        // flushes a file that is truncated and written again at once.
        QFile temp(dir.filePath(QLatin1String(kTempHistory)));
        // The temp copy is skipped when a directory has that name; otherwise any old copy is
        // removed first, and NewOnly refuses to open a file that still exists, so an old copy is
        // never written over in place.
        if (!QFileInfo(temp.fileName()).isDir() && (temp.remove() || !temp.exists())
            && temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (existed)
                temp.write(old_report.data(), old_report.size());
            else
                temp.write(header.toUtf8() + "\r\n");
        }
    }

    // Head and rest go to replace_file_whole as two pieces, so unchanged old entries are passed
    // through without being joined into one buffer.
    const NewReport report = report_with_entry(old_report, existed, header, history_entry_line(entry, locale));
    return replace_file_whole(path, {report.head, report.rest}, Durability::Synced) ? HistoryOutcome::Recorded
                                                                                      : HistoryOutcome::NotWritten;
}

}  // namespace quoba
