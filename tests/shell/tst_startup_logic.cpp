/*
 * Qt Test cases that pin down the startup helpers: reading the bank argument from a command line,
 * completing and numbering bank records, choosing folders and names, reusing a bank read ahead,
 * probing write permission, logging trapped errors and formatting numbers. Each *_data slot feeds
 * rows to the slot of the same name, which reads them with QFETCH. AppState is built on the heap
 * with make_unique and passed by reference to the free functions under test. File-system cases
 * start from a fresh QTemporaryDir, with a second one holding link targets so the test can check
 * that nothing outside the probed folder is read, created or changed.
 */
#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "core/error_log.h"
#include "shell/startup_logic.h"
#include "core/text_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;

// QTest runs each private slot as a test function, in declaration order.
class TestStartupLogic : public QObject {
    Q_OBJECT
private slots:
    // The rows show the rule: only spaces at the ends are trimmed and every lower-case a is
    // dropped wherever it stands, so "7a0070" and "aaaa70070" both give "70070", while upper-case
    // A, switches, tabs and line ends are left in place.
    void bank_argument_data()
    {
        QTest::addColumn<QString>("command_line");
        QTest::addColumn<QString>("argument");
        QTest::newRow("plain") << "70070" << "70070";
        QTest::newRow("blanks around") << "  70171 " << "70171";
        QTest::newRow("a between digits") << "7a0070" << "70070";
        QTest::newRow("screensaver prefix") << "aaaa70070" << "70070";
        QTest::newRow("upper-case A stays") << "A70070" << "A70070";
        QTest::newRow("a switch stays") << "70070 /x" << "70070 /x";
        QTest::newRow("a tab is not a blank") << "70070\t" << "70070\t";
        QTest::newRow("a line end is not a blank") << "\n70171" << "\n70171";
    }
    void bank_argument()
    {
        QFETCH(QString, command_line);
        QFETCH(QString, argument);
        QCOMPARE(quoba::bank_argument(command_line), argument);
    }

    // The prefix must be exactly four lower-case a at index 0: a leading blank or only three a are
    // both rejected.
    void screensaver_needs_four_a_at_the_very_start()
    {
        QVERIFY(is_screensaver_command_line("aaaa70070"));
        QVERIFY(!is_screensaver_command_line(" aaaa70070"));
        QVERIFY(!is_screensaver_command_line("aaa70070"));
    }

    // A count of 205 is cut down to 204, the largest multiple of 4 not above it. quiz_part cycles
    // 1 to 4 by question number, so question 205 gives (205-1)%4+1 = 1 and 900 gives (899%4)+1 =
    // 4. Records are filled through 900, and 901 stays all zero.
    void numbering_and_rounding()
    {
        auto s = std::make_unique<AppState>();
        s->test_info.question_count = 205;
        s->test_info.bank_id = "70070";
        complete_bank_records(*s);
        QCOMPARE(s->test_info.question_count, 204);
        QCOMPARE(s->test_info.bank_key, "70070");
        QCOMPARE(s->question(1).quiz_part, 1);
        QCOMPARE(s->question(4).quiz_part, 4);
        QCOMPARE(s->question(205).question_id, 205);
        QCOMPARE(s->question(205).quiz_part, 1);
        QCOMPARE(s->question(900).quiz_part, 4);
        QCOMPARE(s->question(901).question_id, 0);
        QCOMPARE(s->question(901).quiz_part, 0);
    }

    // The program folder gains a trailing slash, and the family name chosen from bank 70171 drives
    // the data file name, the data folder under the program folder and the comment address.
    void folders_and_names()
    {
        auto s = std::make_unique<AppState>();
        set_program_folder(*s, "/opt/quoba");
        QVERIFY(choose_bank_from(*s, "70171"));
        set_family_names(*s);
        QCOMPARE(s->app_info.app_folder, "/opt/quoba/");
        QCOMPARE(s->data_file_name, "adobe.dat");
        QCOMPARE(s->app_info.data_folder, "/opt/quoba/adobe/");
        QCOMPARE(s->app_info.family_name, "adobe");
        QVERIFY(s->app_info.comment_address.startsWith("qc_adobe@"));
        QCOMPARE(s->test_info.bank_id, "70171");
    }

    // A bank read ahead serves the first load of its own bank only; the
    // reload of the quiz-setup window reads the source again.
    void prefetched_bank_is_taken_once_for_its_own_bank_data()
    {
        // The "first" column is the bank_id expected after the first load, where "source" means
        // the stub source was read. The screensaver line still matches its prefetch once the a
        // prefix is dropped, while "7007" and a different bank never match.
        QTest::addColumn<QString>("prefetched");
        QTest::addColumn<QString>("command_line");
        QTest::addColumn<QString>("first");
        QTest::newRow("same bank") << "70070" << "70070" << "70070";
        QTest::newRow("screensaver line") << "70070" << "aaaa70070" << "70070";
        QTest::newRow("other bank") << "70171" << "70070" << "source";
        QTest::newRow("no such bank") << "7007" << "70070" << "source";
    }
    void prefetched_bank_is_taken_once_for_its_own_bank()
    {
        QFETCH(QString, prefetched);
        QFETCH(QString, command_line);
        QFETCH(QString, first);
        // The stub ignores its argument and always returns one empty question under bank_id
        // "source", so a count of 1 proves the source was used rather than the prefetch.
        const BankSource source = [](const QString&) {
            return std::optional<QByteArray>(R"({"bank_id": "source", "categories": [], "questions": [{}]})");
        };
        BankPrefetch prefetch(prefetched);
        auto s = std::make_unique<AppState>();
        QVERIFY(choose_bank_from(*s, command_line, source, &prefetch));
        QCOMPARE(s->test_info.bank_id, first);
        // A real prefetched bank holds more than 200 questions, which tells it apart from the
        // one-question stub.
        if (first != "source")
            QVERIFY(s->test_info.question_count > 200);
        // The same prefetch object is passed again but must not be used twice, so this load always
        // comes from the source.
        QVERIFY(choose_bank_from(*s, command_line, source, &prefetch));
        QCOMPARE(s->test_info.bank_id, "source");
        QCOMPARE(s->test_info.question_count, 1);
    }

    // The first probe creates file.wrt holding "TEST\r\n". Once the file exists, a second probe
    // reports AlreadyThere and leaves the overwritten content "kept" as it is.
    void write_probe_creates_once()
    {
        QTemporaryDir dir;
        QCOMPARE(probe_write_permission(dir.path()), ProbeResult::Created);
        QFile f(dir.filePath("file.wrt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("TEST\r\n"));
        f.close();
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
        f.close();
        QCOMPARE(probe_write_permission(dir.path()), ProbeResult::AlreadyThere);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
    }

    void write_probe_checks_what_is_there_data()
    {
        QTest::addColumn<QString>("there");  // what "file.wrt" is before the probe
        QTest::addColumn<bool>("passes");
        QTest::newRow("empty file") << "empty" << true;
        QTest::newRow("link to a missing file elsewhere") << "dangling" << false;
        QTest::newRow("link to a file elsewhere") << "link" << false;
        QTest::newRow("folder") << "folder" << false;
    }
    // Before the probe, probe_file_exists is false for an empty file, a link or a folder.
    // Afterwards only the empty-file case passes, and neither link target may be created or
    // overwritten.
    void write_probe_checks_what_is_there()
    {
        QFETCH(QString, there);
        QFETCH(bool, passes);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString probe = dir.filePath("file.wrt");
        const QString target = elsewhere.filePath("target");
        if (there == "empty") {
            QFile f(probe);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (there == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("file.wrt"));
        } else {
            if (there == "link") {
                QFile f(target);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("TEST mine");
            }
            QVERIFY(QFile::link(target, probe));
        }
        QVERIFY(!probe_file_exists(dir.path()));

        // Starting from Missing with no throw means a thrown RuntimeError and any result other
        // than Created both count as a failed probe in the comparison below.
        bool thrown = false;
        ProbeResult result = ProbeResult::Missing;
        try {
            result = probe_write_permission(dir.path());
        } catch (const RuntimeError&) {
            thrown = true;
        }
        QCOMPARE(probe_file_exists(dir.path()), passes);
        QCOMPARE(!thrown && result == ProbeResult::Created, passes);
        if (there == "dangling")
            QVERIFY(!QFileInfo::exists(target));
        if (there == "link") {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("TEST mine"));
        }
    }

    void error_log_appends_to_a_plain_file_only_data()
    {
        QTest::addColumn<QString>("there");  // what "error.log" is before the step fails
        QTest::addColumn<bool>("logged");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("earlier lines") << "old" << true;
        QTest::newRow("link to a missing file elsewhere") << "dangling" << false;
        QTest::newRow("link to a file elsewhere") << "link" << false;
        QTest::newRow("folder") << "folder" << false;
    }
    // Each row builds what sits at error.log before logging. Only a missing or plain file may be
    // written, and link targets elsewhere must stay untouched.
    void error_log_appends_to_a_plain_file_only()
    {
        QFETCH(QString, there);
        QFETCH(bool, logged);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("target");
        ErrorLog log(dir.path());
        if (there == "old") {
            QFile f(log.path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old\r\n");
        } else if (there == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("error.log"));
        } else if (!there.isEmpty()) {
            if (there == "link") {
                QFile f(target);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("mine");
            }
            QVERIFY(QFile::link(target, log.path()));
        }

        // append reports whether the line was written, and that must match whether the log is a
        // plain file.
        QCOMPARE(log.append("p()", "f", 53, "File not found"), logged);
        // run catches the thrown error, logs it with its code (13 for a type mismatch) and returns
        // false instead of letting the exception escape.
        QVERIFY(!log.run("p()", "f", [] { throw RuntimeError::type_mismatch(); }));
        if (logged) {
            QFile f(log.path());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = f.readAll().split('\n');
            // Lines end in "\r\n", so splitting on '\n' leaves an empty last piece. Two new lines
            // give 3 pieces, and the earlier "old" line makes 4.
            QCOMPARE(lines.size(), there == "old" ? 4 : 3);
            QVERIFY(lines[lines.size() - 3].endsWith(" - p() - f 53 - File not found - \r"));
            QVERIFY(lines[lines.size() - 2].endsWith(" - p() - f 13 - Type mismatch - \r"));
        }
        if (there == "dangling")
            QVERIFY(!QFileInfo::exists(target));
        if (there == "link") {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("mine"));
        }
    }

    void error_log_line_format()
    {
        const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
        const QString line = error_log_line(when, "Welcome form load()", "Welcome", 13, "Type mismatch");
        QVERIFY2(line.endsWith(" - Welcome form load() - Welcome 13 - Type mismatch - "), qPrintable(line));
        // Either form of the hour is accepted, with or without a leading zero.
        QVERIFY2(line.contains("05:06:07") || line.contains("5:06:07"), qPrintable(line));
    }

    // Even when the log folder cannot be written, run still swallows the error, returns false and
    // calls the follow-up callback.
    void trap_survives_an_unwritable_log()
    {
        ErrorLog log("/nonexistent/folder");
        bool after = false;
        QVERIFY(!log.run("p()", "f", [] { throw RuntimeError::file_not_found(); }, [&] { after = true; }));
        QVERIFY(after);
    }

    // The signed form puts a blank where a plus sign would go and drops the zero before the point,
    // so 0.5 gives " .5". Negatives show the minus in both forms.
    void number_texts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("signed_text");
        QTest::addColumn<QString>("plain_text");
        QTest::newRow("whole") << 70.0 << " 70" << "70";
        QTest::newRow("below one") << 0.5 << " .5" << ".5";
        QTest::newRow("zero") << 0.0 << " 0" << "0";
        QTest::newRow("negative") << -2.25 << "-2.25" << "-2.25";
    }
    void number_texts()
    {
        QFETCH(double, value);
        QFETCH(QString, signed_text);
        QFETCH(QString, plain_text);
        QCOMPARE(signed_number_text(value), signed_text);
        QCOMPARE(plain_number_text(value), plain_text);
    }

    // 29 of 50 is 58 percent, yet 57 is expected, and 1 of 3 gives 33. So the result is truncated
    // after the division rather than rounded, and 0 of 0 must give 0 rather than fail.
    void percentage_divides_first()
    {
        QCOMPARE(percentage_right(29, 50), 57);
        QCOMPARE(percentage_right(1, 3), 33);
        QCOMPARE(percentage_right(0, 0), 0);
    }
};

// GUI-less main runs the tests under a QCoreApplication. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestStartupLogic)
#include "tst_startup_logic.moc"
