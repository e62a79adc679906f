// The score history report: quiz labels, entry lines with and without the
// module table, the file name and header, adding to reports in every shape
// they may be found in, and a writer killed in the middle of its work.

#include "results/score_history.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace quoba;

namespace {

const QString kHeader = "<html><center><h2> History Report for STUDENT </h2><h3> Fixture Test #1 </h3></center>"
                        "Best Possible Result 100%<hr align=left width=100% size=15 NOSHADE COLOR=RED><hr>"
                        "<p>&nbsp;</p></html>";
const QString kReport = "history.70070.STUDENT.htm";
const QString kDatePattern = "Date: [A-Z][a-z]+day \\d{1,2}/\\d{1,2}/\\d{2} \\d{1,2}:\\d{2}:\\d{2}[^<]*";

HistoryEntry quiz(int kind, int right, int total)
{
    HistoryEntry e;
    e.quiz_kind = kind;
    e.right = right;
    e.total = total;
    e.when = QDateTime(QDate(2026, 1, 5), QTime(14, 30, 5));  // a Monday
    return e;
}

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// An entry line as a pattern: exact but for the date text.
QRegularExpression entry_pattern(const QString& before_date, const QString& after_date)
{
    return QRegularExpression("^" + QRegularExpression::escape(before_date) + kDatePattern
                              + QRegularExpression::escape(after_date) + "$");
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList lines_of(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

HistoryOutcome add(const QString& folder, const HistoryEntry& e, const QString& student = "STUDENT")
{
    return save_history(folder, "70070", student, "Fixture Test #1", e, kUs);
}

// A line a writer can leave: the header or a whole entry.
bool whole_line(const QString& line)
{
    return line == kHeader
           || (line.startsWith("<p><b> Quiz ") && line.endsWith("% size=15 NOSHADE COLOR=NAVY>"));
}

// The child of the kill test: adds entries until it is killed.
int run_writer(const QString& folder)
{
    for (int n = 0;; ++n)
        add(folder, quiz(1 + n % 4, n % 10, 10));
}

}  // namespace

class TestScoreHistory : public QObject {
    Q_OBJECT
private slots:
    void quiz_labels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << 0 << "<p><b> Quiz  - Results:</b><br>";
        QTest::newRow("Quiz A") << 1 << "<p><b> Quiz A - Results:</b><br>";
        QTest::newRow("Quiz B") << 2 << "<p><b> Quiz B - Results:</b><br>";
        QTest::newRow("Quiz C") << 3 << "<p><b> Quiz C - Results:</b><br>";
        QTest::newRow("Quiz D") << 4 << "<p><b> Quiz D - Results:</b><br>";
        QTest::newRow("all questions") << 5 << "<p><b> Final Exam - Results:</b><br>";
        QTest::newRow("final exam") << 6 << "<p><b> Quiz  - Results:</b><br>";
    }
    void quiz_labels()
    {
        QFETCH(int, kind);
        QFETCH(QString, label);
        QCOMPARE(quiz_label(kind), label);
        const QString line = history_entry_line(quiz(kind, 7, 10), kUs);
        QVERIFY2(entry_pattern(label + " 70%&nbsp;&nbsp;(7/10)&nbsp;&nbsp;-&nbsp;&nbsp;",
                               "<hr align=left width=70% size=15 NOSHADE COLOR=NAVY>")
                     .match(line)
                     .hasMatch(),
                 qPrintable(line));
    }

    void date_names_the_weekday_then_date_and_time()
    {
        const QString text = history_date_text(quiz(1, 1, 1).when, kUs);
        QVERIFY2(QRegularExpression("^Monday 1/5/26 2:30:05\\WPM$").match(text).hasMatch(), qPrintable(text));
    }

    // Every named category has a row, not-asked ones too; names are page text.
    void module_table_for_a_bank_with_categories()
    {
        HistoryEntry e = quiz(2, 5, 10);
        e.categories = {{" 50% (5/10)", "Color"}, {"  0% (0/0)", "Type & <Text>"}, {"100% (1/1)", QString(50, 'x')}};
        const QString line = history_entry_line(e, kUs);
        const QString table =
            "<b> Module Results:</b><table border=0 cellpadding=0 cellspacing=0 style=\"border-collapse: collapse\" "
            "bordercolor=#111111 width=50% id=AutoNumber1> <tr> <td width=50 align=center><u>&nbsp;% </u></td>   "
            "<td><u>&nbsp;Exam Module </u></td></tr>"
            "<tr><td  align=center> 50% (5/10)</td><td>Color</td></tr>"
            "<tr><td  align=center>  0% (0/0)</td><td>Type &amp; &lt;Text&gt;</td></tr>"
            "<tr><td  align=center>100% (1/1)</td><td>" + QString(50, 'x') + "</td></tr>"
            "</table><p>&nbsp;</p>";
        QVERIFY2(entry_pattern("<p><b> Quiz B - Results:</b><br> 50%&nbsp;&nbsp;(5/10)&nbsp;&nbsp;-&nbsp;&nbsp;",
                               "<hr align=left width=50% size=15 NOSHADE COLOR=NAVY>" + table)
                     .match(line)
                     .hasMatch(),
                 qPrintable(line));
    }

    void file_name_trims_and_header_keeps_the_name()
    {
        QCOMPARE(history_file_name("70070", "JOHN SMITH "), "history.70070.JOHN SMITH.htm");
        QVERIFY(history_header("JOHN SMITH ", "T").startsWith("<html><center><h2> History Report for JOHN SMITH  </h2>"));
        QCOMPARE(history_header(QString::fromUtf8("A<B & \"C\" É \U0001F600"), "T #1"),
                 "<html><center><h2> History Report for A&lt;B &amp; &quot;C&quot; &#201; &#128512; </h2><h3> T #1 </h3>"
                 "</center>Best Possible Result 100%<hr align=left width=100% size=15 NOSHADE COLOR=RED><hr>"
                 "<p>&nbsp;</p></html>");
    }

    // The report as it is found, and what it holds after one more quiz.
    void adding_to_reports_data()
    {
        QTest::addColumn<QByteArray>("before");  // "-" for no report
        QTest::addColumn<QStringList>("after");  // the new entry as "NEW"
        const QString older = history_entry_line(quiz(1, 1, 10), kUs);
        QTest::newRow("missing") << QByteArray("-") << QStringList{kHeader, "NEW"};
        QTest::newRow("empty") << QByteArray() << QStringList{kHeader, "NEW"};
        QTest::newRow("header only") << (kHeader + "\r\n").toUtf8() << QStringList{kHeader, "NEW"};
        QTest::newRow("newest first") << (kHeader + "\r\nB\r\nA\r\n").toUtf8() << QStringList{kHeader, "NEW", "B", "A"};
        QTest::newRow("LF line ends") << (kHeader + "\nB\nA").toUtf8() << QStringList{kHeader, "NEW", "B", "A"};
        QTest::newRow("no header") << (older + "\r\n").toUtf8() << QStringList{kHeader, "NEW", older};
        QTest::newRow("old title kept") << QByteArray("<html><center><h2> History Report for STUDENT </h2>old\r\n")
                                        << QStringList{"<html><center><h2> History Report for STUDENT </h2>old", "NEW"};
    }
    void adding_to_reports()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(kReport);
        if (before != "-")
            write(path, before);
        const HistoryEntry e = quiz(3, 7, 10);
        QCOMPARE(add(dir.path(), e), HistoryOutcome::Recorded);
        after.replace(after.indexOf("NEW"), history_entry_line(e, kUs));
        const QByteArray bytes = read(path);
        QCOMPARE(lines_of(bytes), after);
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QVERIFY(bytes.endsWith("\r\n"));
    }

    void three_quizzes_newest_first()
    {
        QTemporaryDir dir;
        for (int kind : {1, 2, 5})
            QCOMPARE(add(dir.path(), quiz(kind, kind, 10)), HistoryOutcome::Recorded);
        const QStringList lines = lines_of(read(dir.filePath(kReport)));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], kHeader);
        QVERIFY(lines[1].startsWith("<p><b> Final Exam - Results:</b><br> 50%"));
        QVERIFY(lines[2].startsWith("<p><b> Quiz B - Results:</b><br> 20%"));
        QVERIFY(lines[3].startsWith("<p><b> Quiz A - Results:</b><br> 10%"));
    }

    void a_quiz_of_no_questions_is_not_recorded()
    {
        QTemporaryDir dir;
        QCOMPARE(add(dir.path(), quiz(5, 0, 0)), HistoryOutcome::NothingToRecord);
        QVERIFY(!QFile::exists(dir.filePath(kReport)));
    }

    void a_folder_in_the_reports_place_is_left_alone()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(kReport + "/inside"));
        QCOMPARE(add(dir.path(), quiz(1, 1, 2)), HistoryOutcome::Unreadable);
        QVERIFY(QFileInfo(dir.filePath(kReport + "/inside")).isDir());
    }

    // The working copy is written but never read: a folder there changes
    // nothing, and another student's copy never reaches this report.
    void temp_hist_is_never_read_back_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << true;
        QTest::newRow("another student's copy") << false;
    }
    void temp_hist_is_never_read_back()
    {
        QFETCH(bool, folder);
        QTemporaryDir dir;
        const QString temp = dir.filePath("temp.hist");
        if (folder)
            QVERIFY(QDir(dir.path()).mkdir("temp.hist"));
        else
            write(temp, "<html>OTHER's header</html>\r\n<p>OTHER entry\r\n");
        QCOMPARE(add(dir.path(), quiz(1, 1, 2)), HistoryOutcome::Recorded);
        QCOMPARE(add(dir.path(), quiz(2, 2, 2)), HistoryOutcome::Recorded);
        const QStringList lines = lines_of(read(dir.filePath(kReport)));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], kHeader);
        QVERIFY(lines[1].startsWith("<p><b> Quiz B"));
        QVERIFY(lines[2].startsWith("<p><b> Quiz A"));
        if (folder)
            QVERIFY(QFileInfo(temp).isDir());
        else
            QCOMPARE(lines_of(read(temp)), lines.mid(0, 1) + lines.mid(2));  // the report before the last quiz
    }

    void ten_thousand_entries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(kReport);
        QByteArray big = (kHeader + "\r\n").toUtf8();
        const QByteArray old = history_entry_line(quiz(1, 5, 10), kUs).toUtf8() + "\r\n";
        for (int i = 0; i < 10000; ++i)
            big += old;
        write(path, big);
        QCOMPARE(add(dir.path(), quiz(4, 9, 10)), HistoryOutcome::Recorded);
        const QByteArray after = read(path);
        QCOMPARE(after.count("\r\n"), 10002);
        QVERIFY(after.endsWith(big.mid(big.indexOf("\r\n") + 2)));
        QVERIFY(lines_of(after.left(4096))[1].startsWith("<p><b> Quiz D - Results:</b><br> 90%"));
    }

    // A writer killed at any moment leaves a whole report behind: the header
    // and whole entries, never fewer than it had.
    void killed_writer_leaves_a_whole_report()
    {
        QTemporaryDir dir;
        QByteArray start = (kHeader + "\r\n").toUtf8();
        for (int i = 0; i < 3000; ++i)
            start += history_entry_line(quiz(1, 1, 10), kUs).toUtf8() + "\r\n";
        write(dir.filePath(kReport), start);
        int seen = 3001;
        for (int round = 0; round < 6; ++round) {
            QProcess writer;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QUOBA_HISTORY_WRITER", dir.path());
            writer.setProcessEnvironment(env);
            writer.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(writer.waitForStarted());
            QTest::qWait(40 + round * 17);
            writer.kill();  // SIGKILL
            QVERIFY(writer.waitForFinished());
            const QStringList lines = lines_of(read(dir.filePath(kReport)));
            QVERIFY(lines.size() >= seen);
            for (const QString& line : lines)
                QVERIFY2(whole_line(line), qPrintable(line.left(80)));
            seen = static_cast<int>(lines.size());
        }
        QVERIFY(seen > 3001);  // the writer did get entries in
    }
};

int main(int argc, char** argv)
{
    const QString folder = qEnvironmentVariable("QUOBA_HISTORY_WRITER");
    if (!folder.isEmpty())
        return run_writer(folder);
    QCoreApplication app(argc, argv);
    TestScoreHistory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_score_history.moc"
