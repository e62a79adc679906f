// quoba-bank import and export as a user runs them: exit statuses, the
// lines they print, and the output file written whole or not at all.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kTool = QStringLiteral(QUOBA_PROGRAM_DIR "/quoba-bank");
const QString kFixtures = QStringLiteral(QUOBA_SOURCE_DIR "/tests/banks/fixtures/import/");

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run run(const QStringList& args, const QString& data_home = {})
{
    QProcess p;
    if (!data_home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", data_home);
        p.setProcessEnvironment(env);
    }
    p.start(kTool, args);
    if (!p.waitForFinished(60000))
        qFatal("quoba-bank did not finish");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray gift_questions(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += QStringLiteral("Question number %1 about topic %1? {=yes %1 ~no %1}\n\n").arg(i).toUtf8();
    return out;
}

// The example of one format in the README's section "Your own questions":
// the indented block after the paragraph that begins with `intro`.
QByteArray readme_example(const QString& intro)
{
    const QString readme = QString::fromUtf8(read(QStringLiteral(QUOBA_SOURCE_DIR "/README.md")));
    const QStringList lines = readme.mid(readme.indexOf("\n## Your own questions")).split('\n');
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].startsWith(intro))
        ++i;
    while (i < lines.size() && !lines[i].isEmpty())  // the rest of the paragraph
        ++i;
    QStringList block;
    for (++i; i < lines.size() && (lines[i].startsWith("    ") || lines[i].isEmpty()); ++i)
        block << lines[i].mid(4);
    while (!block.isEmpty() && block.last().isEmpty())
        block.removeLast();
    return block.join('\n').toUtf8() + '\n';
}

}  // namespace

class TestBankCommands : public QObject {
    Q_OBJECT
private slots:
    void import_writes_a_bank_that_passes_lint()
    {
        QTemporaryDir dir;
        const QString bank = dir.filePath("bank.json");
        const Run r = run({"import", kFixtures + "sample.gift", "--out", bank, "--title", "Europe <b>quiz</b>"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("imported 9 question(s) from " + kFixtures + "sample.gift into " + bank + " (bank sample)\n"));
        QVERIFY(r.out.contains("9 is not a multiple of 4: the program uses the first 8 questions, Quiz A to D 2 each, "
                               "and leaves the last 1 out of every quiz\n"));
        QVERIFY(r.err.contains(kFixtures + "sample.gift:29: skipped: numerical question\n"));
        QVERIFY(r.err.contains(kFixtures + "sample.gift:15: partial-credit weights dropped"));
        const Run lint = run({"lint", bank});
        QCOMPARE(lint.out, QString());
        QCOMPARE(lint.status, 0);
        QVERIFY(read(bank).contains("\"title\": \"Europe bquiz/b\""));
    }

    void lint_warnings_name_the_question_lines()
    {
        QTemporaryDir dir;
        write(dir.filePath("in.gift"), "Q1 about the red car? {=yes ~no}\n\nQ2? {=a ~b}\n\n\nQ3? {=c ~d}\n\n"
                                       "Q1 about the red car! {=yes ~no}\n");
        const Run r = run({"import", dir.filePath("in.gift"), "--out", dir.filePath("b.json"), "--lint"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, dir.filePath("in.gift") + ":8: warning: question 4: near-duplicate of question 1 (similarity 1.00)\n");
        QCOMPARE(run({"import", dir.filePath("in.gift"), "--out", dir.filePath("b.json")}).err, QString());
    }

    void every_format_imports_by_its_guessed_format_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::newRow("gift") << "sample.gift" << "quiz.gift" << 9;
        QTest::newRow("aiken in .txt") << "sample.aiken.txt" << "quiz.txt" << 4;
        QTest::newRow("csv") << "sample.csv" << "quiz.csv" << 4;
        QTest::newRow("moodle xml") << "sample.xml" << "quiz.xml" << 4;
        QTest::newRow("xml without its extension") << "sample.xml" << "quiz" << 4;
    }

    void every_format_imports_by_its_guessed_format()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(int, count);
        QTemporaryDir dir;
        write(dir.filePath(name), read(kFixtures + file));
        const Run r = run({"import", dir.filePath(name), "--out", dir.filePath("b.json"), "--id", "unit-1"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(QString("imported %1 question(s)").arg(count)), qPrintable(r.out));
        QCOMPARE(run({"lint", dir.filePath("b.json")}).status, 0);
        QVERIFY(read(dir.filePath("b.json")).contains("\"bank_id\": \"unit-1\""));
    }

    // A refused import leaves an earlier output file exactly as it was.
    void refusals_write_nothing_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no question") << QByteArray("Just prose.\n") << QStringList{"--format", "gift"} << 1
                                     << "in.txt: no question imported";
        QTest::newRow("three questions") << gift_questions(3) << QStringList{"--format", "gift"} << 1
                                         << "in.txt: only 3 question(s) imported; a bank needs at least 4";
        QTest::newRow("1001 questions") << gift_questions(1001) << QStringList{"--format", "gift"} << 1
                                        << "in.txt: 1001 questions; a bank holds at most 1000. Import them 1000 at a time: --from 1, --from 1001, ...";
        QTest::newRow("binary") << QByteArray("GIF89a\0\0\x01", 9) << QStringList{"--format", "gift"} << 1
                                << "in.txt: a binary file (a NUL byte at offset 6), not a question file";
        QTest::newRow("not UTF-8") << QByteArray("Caf\xE9? {=a ~b}\n") << QStringList{"--format", "gift"} << 1
                                   << "in.txt: not UTF-8 text";
        QTest::newRow("format unknown") << QByteArray("Dear student,\n") << QStringList{} << 1
                                        << "in.txt: cannot tell the format; name it with --format";
        QTest::newRow("unknown format") << gift_questions(4) << QStringList{"--format", "docx"} << 2
                                        << "quoba-bank import: unknown format \"docx\"";
        QTest::newRow("built-in identifier") << gift_questions(4) << QStringList{"--format", "gift", "--id", "70070"} << 2
                                             << "must be 1 to 20 letters, digits, '-' or '_', and not 70070 or 70171";
        QTest::newRow("identifier with a slash") << gift_questions(4) << QStringList{"--id", "../x"} << 2 << "the identifier \"../x\"";
        QTest::newRow("unknown option") << gift_questions(4) << QStringList{"--force", "1"} << 2 << "unknown option --force";
        QTest::newRow("from beyond") << gift_questions(4) << QStringList{"--format", "gift", "--from", "5"} << 1
                                     << "--from 5, but the file holds 4 questions";
        QTest::newRow("bad from") << gift_questions(4) << QStringList{"--from", "0"} << 2 << "--from needs a question number";
        QTest::newRow("unknown csv columns") << QByteArray("question,A,B,answer,score\n") << QStringList{"--format", "csv"} << 1
                                             << "unknown or repeated column(s) \"score\"";
    }

    void refusals_write_nothing()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        write("in.txt", input);
        write("out.json", "earlier bank");
        const Run r = run(QStringList{"import", "in.txt", "--out", "out.json"} + options);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(read("out.json"), QByteArray("earlier bank"));
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), (QStringList{"in.txt", "out.json"}));
    }

    void from_takes_the_next_thousand()
    {
        QTemporaryDir dir;
        write(dir.filePath("in.gift"), gift_questions(1003));
        const Run r = run({"import", dir.filePath("in.gift"), "--out", dir.filePath("b.json"), "--from", "4"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("questions 4 to 1003 of 1003\n"));
        const QByteArray bank = read(dir.filePath("b.json"));
        QVERIFY(bank.contains("Question number 4 about"));
        QVERIFY(bank.contains("Question number 1003 about"));
        QVERIFY(!bank.contains("Question number 3 about"));
    }

    void a_large_file_is_refused_unread()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("big.gift"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(gift_questions(2000));        // text well beyond the first part a check reads
        QVERIFY(f.resize(40 * 1024 * 1024));  // then a sparse tail
        f.close();
        const Run r = run({"import", f.fileName(), "--out", dir.filePath("b.json")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("too large (40 MB); an import reads at most 32 MB"), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath("b.json")));
    }

    void export_and_import_again_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("skipped");
        QTest::newRow("gift") << "gift" << QString();
        QTest::newRow("csv") << "csv" << QString();
        QTest::newRow("aiken") << "aiken" << "70171: skipped question 17: 3 correct answers (Aiken holds one)\n";
    }

    void export_and_import_again()
    {
        QFETCH(QString, format);
        QFETCH(QString, skipped);
        QTemporaryDir dir;
        const QString file = dir.filePath("out." + format);
        const Run r = run({"export", "70171", "--format", format, "--out", file});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("exported "));
        QVERIFY2(skipped.isEmpty() ? r.err.isEmpty() : r.err.contains(skipped), qPrintable(r.err));
        const Run again = run({"import", file, "--format", format, "--out", dir.filePath("b.json")});
        QCOMPARE(again.status, 0);
        QCOMPARE(run({"stats", dir.filePath("b.json")}).status, 0);
    }

    void export_usage_errors()
    {
        QCOMPARE(run({"export", "70171", "--format", "xml", "--out", "/nonexistent/x"}).status, 2);
        QCOMPARE(run({"export", "99999", "--format", "gift", "--out", "/nonexistent/x"}).status, 2);
        QCOMPARE(run({"export", "70171", "--format", "gift"}).status, 2);
        const Run r = run({"export", "70171", "--format", "gift", "--out", "/nonexistent/x.gift"});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.startsWith("/nonexistent/x.gift: cannot be written"));
    }

    // Installed into the per-user bank folder with a menu entry; removed
    // again without the student's results and history.
    void install_and_uninstall()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("data home");
        const QString bank = home + "/quoba-tests/banks/geo.json";
        const QString entry = home + "/applications/quoba-tests-geo.desktop";
        const Run r = run({"install", kFixtures + "sample.gift", "--id", "geo", "--title", "Geo \\ \"2\""}, home);
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("installed bank geo (9 questions) as " + bank + "; start it with: quoba geo\n"));
        QCOMPARE(run({"lint", bank}).status, 0);
        const QString menu = QString::fromUtf8(read(entry));
        QVERIFY2(menu.contains(QString::fromUtf8("\nName=Quoba Tests \u2013 Geo \\\\ \"2\"\n")), qPrintable(menu));
        QVERIFY2(menu.contains(QRegularExpression("\nExec=\\S*quoba geo\n")), qPrintable(menu));

        QVERIFY(QDir().mkpath(home + "/quoba-tests"));
        write(home + "/quoba-tests/history.geo.Ann.htm", "history");
        write(home + "/quoba-tests/geo.Ann.results", "results");
        const Run gone = run({"uninstall", "geo"}, home);
        QCOMPARE(gone.status, 0);
        QVERIFY(!QFile::exists(bank));
        QVERIFY(!QFile::exists(entry));
        QVERIFY(QFile::exists(home + "/quoba-tests/history.geo.Ann.htm"));
        QVERIFY(QFile::exists(home + "/quoba-tests/geo.Ann.results"));
        QCOMPARE(run({"uninstall", "geo"}, home).status, 1);
    }

    void install_takes_a_bank_document_under_an_identifier_of_its_own()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        // A copy of a built-in bank keeps its questions but not its identifier.
        QVERIFY(run({"export", "70070", "--format", "gift", "--out", dir.filePath("x.gift")}).status == 0);
        QCOMPARE(run({"import", dir.filePath("x.gift"), "--out", dir.filePath("indesign.json"), "--id", "indy"}).status, 0);
        QCOMPARE(run({"install", dir.filePath("indesign.json")}, home).status, 0);
        QVERIFY(read(home + "/quoba-tests/banks/indy.json").contains("\"bank_id\": \"indy\""));
        QCOMPARE(run({"install", dir.filePath("indesign.json"), "--id", "70070"}, home).status, 2);
        QCOMPARE(run({"install", dir.filePath("indesign.json"), "--from", "2"}, home).status, 2);
        QCOMPARE(run({"uninstall", "70070"}, home).status, 2);
        QCOMPARE(run({"uninstall", "../banks/indy"}, home).status, 2);
        QVERIFY(QFile::exists(home + "/quoba-tests/banks/indy.json"));
    }
    // What a reader copies from the README imports whole and lints clean.
    void readme_examples_import_and_lint_clean_data()
    {
        QTest::addColumn<QString>("intro");
        QTest::addColumn<QString>("file");
        QTest::newRow("GIFT") << "GIFT (" << "example.gift";
        QTest::newRow("Aiken") << "Aiken (" << "example.txt";
        QTest::newRow("CSV") << "CSV (" << "example.csv";
        QTest::newRow("Moodle XML") << "Moodle XML (" << "example.xml";
    }
    void readme_examples_import_and_lint_clean()
    {
        QFETCH(QString, intro);
        QFETCH(QString, file);
        const QByteArray example = readme_example(intro);
        QVERIFY(example.size() > 40);  // the block was found
        QTemporaryDir dir;
        write(dir.filePath(file), example);
        const Run imported = run({"import", dir.filePath(file), "--out", dir.filePath("bank.json"), "--lint"});
        QVERIFY2(imported.status == 0 && imported.err.isEmpty(), qPrintable(imported.err + imported.out));
        QVERIFY2(!imported.out.contains("not a multiple of 4"), qPrintable(imported.out));
        const Run lint = run({"lint", dir.filePath("bank.json")});
        QVERIFY2(lint.status == 0, qPrintable(lint.out + lint.err));
    }
};

QTEST_GUILESS_MAIN(TestBankCommands)
#include "tst_bank_commands.moc"
