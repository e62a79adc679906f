// Opening a bank of the student's own from the command line: which bank a
// command line names, and loading it harmlessly or refusing it whole.

#include "banks/bank_loader.h"
#include "banks/own_bank.h"
#include "core/app_state.h"
#include "session/answer_page.h"
#include "session/question_page.h"
#include "shell/startup_logic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

// Aborts the whole run with qFatal when the file cannot be opened or the write comes up short, so
// no test goes on against a missing or truncated fixture.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
}

// Builds `count` one-line GIFT questions separated by blank lines, each with a script tag in its
// text, a right answer "yes i" and a wrong one "no i". For count 5 the last line reads "Question 5
// <script>alert(5)</script>? {=yes 5 ~no 5}", which the loading tests expect back as escaped text
// and "yes 5".
QByteArray gift_questions(int count)
{
    QByteArray out;
    // Numbering starts at 1 so question i of the fixture is question i of the loaded records,
    // whose arrays the tests index from 1.
    for (int i = 1; i <= count; ++i)
        out += QStringLiteral("Question %1 <script>alert(%1)</script>? {=yes %1 ~no %1}\n\n").arg(i).toUtf8();
    return out;
}

// A bank document whose questions are all the same one-answer question; with 1001 it passes the
// 1000-question limit without any other fault.
QByteArray many_questions_document(int count)
{
    QByteArray questions;
    // The comma goes before every question but the first, so the array stays valid JSON for any
    // count, including 0.
    for (int i = 1; i <= count; ++i)
        questions += QByteArray(i > 1 ? "," : "") + R"({"text": "q", "kind": "single_answer", "answers": [{"text": "a", "correct": true}]})";
    return R"({"bank_id": "many", "title": "T", "release": "1", "categories": ["A"], "questions": [)" + questions + "]}";
}

// Every field a page, caption, file name or program may take, hostile.
QByteArray hostile_bank()
{
    // Read from the source tree at run time; qFatal stops the run if the fixture is absent rather
    // than letting tests fail on an empty bank.
    QFile f(QStringLiteral(QUOBA_SOURCE_DIR "/tests/banks/fixtures/import/hostile_bank.json"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return f.readAll();
}

}  // namespace

// All tests share one temporary folder, filled once by initTestCase; each test builds its own
// AppState so loads never leak between tests.
class TestOwnBank : public QObject {
    Q_OBJECT
private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir dir_;
    // own_ holds the installed banks, start_ stands for the folder the program was started in; its
    // blank checks that names with blanks survive.
    QString own_, start_;

private slots:
    void initTestCase()
    {
        own_ = dir_.filePath("own");
        start_ = dir_.filePath("start here");
        QVERIFY(QDir().mkpath(own_) && QDir().mkpath(start_));
        // The installed bank lies where installed_bank_path puts it; the "installed" row expects
        // that to be own/unit1.json.
        write(installed_bank_path(own_, "unit1"), hostile_bank());
        write(start_ + "/my quiz.gift", gift_questions(5));
        write(start_ + "/anna.gift", gift_questions(4));
        write(start_ + "/bank.json", hostile_bank());
        // A file that exists but has an extension the classifier refuses.
        write(start_ + "/notes.md", "# not a bank\n");
        // A symbolic link to a question file; the "a link to a bank file" row expects the choice
        // to keep the link's path, not its target's.
        QVERIFY(QFile::link(start_ + "/my quiz.gift", start_ + "/linked.gift"));
    }

    // The kind column is an int because QTest data needs a registered type; an empty id or path
    // means the choice carries none.
    void command_line_names_a_bank_data()
    {
        QTest::addColumn<QString>("command_line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("built-in") << " 70070 " << int(BankChoiceKind::BuiltIn) << "70070" << "";
        // Only the lower-case 'a' is dropped from a digit identifier: "7a0171" becomes "70171",
        // while the file name "anna.gift" keeps its letters.
        QTest::newRow("built-in with a removed a") << "7a0171" << int(BankChoiceKind::BuiltIn) << "70171" << "";
        QTest::newRow("installed") << "unit1" << int(BankChoiceKind::Installed) << "unit1" << "own/unit1.json";
        QTest::newRow("not installed") << "unit2" << int(BankChoiceKind::None) << "" << "";
        QTest::newRow("relative path with a blank") << "my quiz.gift" << int(BankChoiceKind::File) << "" << "start here/my quiz.gift";
        QTest::newRow("letters a kept") << "anna.gift" << int(BankChoiceKind::File) << "" << "start here/anna.gift";
        QTest::newRow("absolute path") << "@/start here/bank.json" << int(BankChoiceKind::File) << "" << "start here/bank.json";
        QTest::newRow("a link to a bank file") << "linked.gift" << int(BankChoiceKind::File) << "" << "start here/linked.gift";
        QTest::newRow("other extension") << "notes.md" << int(BankChoiceKind::None) << "" << "";
        QTest::newRow("missing file") << "gone.gift" << int(BankChoiceKind::None) << "" << "";
        QTest::newRow("empty") << "" << int(BankChoiceKind::None) << "" << "";
        // A leading "aaaa" is stripped before the rest is classified as usual; "aaaa" alone leaves
        // nothing and names no bank.
        QTest::newRow("study saver, installed") << "aaaaunit1" << int(BankChoiceKind::Installed) << "unit1" << "own/unit1.json";
        QTest::newRow("study saver, bank file") << "aaaa@/start here/my quiz.gift" << int(BankChoiceKind::File) << ""
                                                << "start here/my quiz.gift";
        QTest::newRow("study saver, built-in") << "aaaa70171" << int(BankChoiceKind::BuiltIn) << "70171" << "";
        QTest::newRow("study saver, nothing") << "aaaa" << int(BankChoiceKind::None) << "" << "";
        // A relative identifier that climbs out of the installed folder is refused even though the
        // bank it reaches exists.
        QTest::newRow("identifier that leaves the folder") << "../own/unit1" << int(BankChoiceKind::None) << "" << "";
    }

    void command_line_names_a_bank()
    {
        QFETCH(QString, command_line);
        QFETCH(int, kind);
        QFETCH(QString, id);
        QFETCH(QString, path);
        // "@" stands for the temporary folder so absolute-path rows work wherever that folder
        // lies.
        command_line.replace("@", dir_.path());
        const BankChoice choice = classify_bank_command_line(command_line, own_, start_);
        QCOMPARE(int(choice.kind), kind);
        QCOMPARE(choice.id, id);
        // Expected paths are relative to dir_ and made absolute here; an empty one must match an
        // empty path.
        QCOMPARE(choice.path, path.isEmpty() ? QString() : dir_.filePath(path));
    }

    void a_file_of_questions_opens_as_a_bank()
    {
        auto state = std::make_unique<AppState>();
        QString message;
        QVERIFY2(load_own_bank_choice(*state, {BankChoiceKind::File, {}, start_ + "/my quiz.gift"}, &message),
                 qPrintable(message));
        // The identifier comes from the file name with the blank turned into '_', the title keeps
        // the blank.
        QCOMPARE(state->test_info.bank_id, QString("my_quiz"));
        QCOMPARE(state->test_info.title, QString("my quiz"));
        QCOMPARE(state->test_info.question_count, int16(5));
        // Only '<' is escaped to "&lt;"; the '>' of the closing tags stays as it was.
        QCOMPARE(state->question(5).text, QString("Question 5 &lt;script>alert(5)&lt;/script>?"));
        QCOMPARE(state->question(5).answers[1], QString("yes 5"));
        // A question file without categories gets the single category "General" at index 1.
        QCOMPARE(state->category_info.names[1], QString("General"));
    }

    void a_link_to_a_file_of_questions_opens()
    {
        auto state = std::make_unique<AppState>();
        QString message;
        QVERIFY2(load_own_bank_choice(*state, {BankChoiceKind::File, {}, start_ + "/linked.gift"}, &message), qPrintable(message));
        // The identifier comes from the link's own name, not the name of the file it points to.
        QCOMPARE(state->test_info.bank_id, QString("linked"));
    }

    void a_bank_document_is_made_harmless()
    {
        auto state = std::make_unique<AppState>();
        QString message;
        QVERIFY2(load_own_bank_choice(*state, {BankChoiceKind::Installed, "unit1", installed_bank_path(own_, "unit1")}, &message),
                 qPrintable(message));
        const QuestionInfo& q = state->question(1);
        // The expected values show title, category name and clue with their angle brackets
        // removed, while text, explanation and answers keep them with '<' escaped.
        QCOMPARE(state->test_info.title, QString("Mine img src=x onerror=alert(1)"));
        QCOMPARE(state->category_info.names[1], QString("bCat/b"));
        QCOMPARE(q.text, QString("&lt;a href='javascript:alert(1)'>Q&lt;/a>&lt;script>x()&lt;/script>"));
        QCOMPARE(q.explanation, QString("&lt;iframe src='file:///etc/passwd'>&lt;/iframe>E"));
        QCOMPARE(q.answers[1], QString("&lt;img src=http://evil.example/a.png>"));
        // '&' and '>' outside a tag pass unchanged, so plain text with those signs is not mangled.
        QCOMPARE(q.answers[2], QString("B & C > D"));
        // Quotes in the web link are encoded as "&#39;", so the link cannot end its attribute
        // early.
        QCOMPARE(q.web_link, QString("http://x/&#39;onmouseover=&#39;alert(1)"));
        QCOMPARE(q.clue, QString("bc/b"));
        // Diagrams, exhibits and the tutor field are all expected empty.
        QCOMPARE(q.diagrams[1] + q.diagrams[2] + q.exhibits[1] + q.tutor, QString());
        QCOMPARE(state->question(2).diagrams[1], QString());  // no simulator
    }

    // On the pages themselves the hostile markup is text: nothing runs,
    // loads or links.
    void hostile_markup_shows_as_text_on_the_pages()
    {
        auto state = std::make_unique<AppState>();
        // bank.json holds the same hostile fixture as the installed bank; a null message pointer
        // is accepted.
        QVERIFY(load_own_bank_choice(*state, {BankChoiceKind::File, {}, start_ + "/bank.json"}, nullptr));
        // The pages are built from the completed records, so completion must follow the load.
        complete_bank_records(*state);
        state->current_question = 1;
        state->shown_question = state->question(1);
        // One slot per question number up to kMaxQuestions plus index 0, all unanswered, so the
        // answer page has answers to read.
        state->given_answers.assign(kMaxQuestions + 1, QString());
        const QString question = build_question_page(*state, state->shown_question);
        const QString answer = build_answer_page(*state, build_answer_content(*state));
        // Both pages must meet every check, since each shows some of the hostile fields.
        for (const QString& page : {question, answer}) {
            QVERIFY(page.contains("&lt;script>x()&lt;/script>"));
            QVERIFY(!page.contains("<script>x()"));
            QVERIFY(!page.contains("<img src=http://evil"));
            QVERIFY(!page.contains("<a href='javascript:"));
            QVERIFY(!page.contains("<iframe"));
            QVERIFY(!page.contains("onerror=alert(1)>"));  // the title: no tag left to hold it
        }
        QVERIFY(answer.contains("&lt;img src=http://evil.example/a.png>"));
        QVERIFY(answer.contains("&lt;iframe src='file:///etc/passwd'>"));
        // The encoded quotes of the web link reach the answer page without turning back into an
        // attribute.
        QVERIFY(!answer.contains("'onmouseover='"));
    }

    // Values the run sets after loading (answer position, missed count, category selection) must
    // survive a reload, while the count and per-question numbers come back from the loader.
    void a_reload_keeps_the_run_values()
    {
        auto state = std::make_unique<AppState>();
        const BankChoice choice{BankChoiceKind::File, {}, start_ + "/my quiz.gift"};
        QVERIFY(load_own_bank_choice(*state, choice, nullptr));
        complete_bank_records(*state);
        state->test_info.answer_position = "bottom";
        state->test_info.missed_count = 1;
        state->category_info.selected[1] = -1;
        QVERIFY(load_own_bank_choice(*state, choice, nullptr));
        QCOMPARE(state->test_info.question_count, int16(5));  // the loader's count again
        QCOMPARE(state->question(5).question_id, int16(5));
        QCOMPARE(state->question(5).quiz_part, int16(1));
        QCOMPARE(state->test_info.answer_position, QString("bottom"));
        QCOMPARE(state->test_info.missed_count, int16(1));
        QCOMPARE(state->category_info.selected[1], int16(-1));
        QCOMPARE(state->test_info.bank_key, QString("my_quiz"));
    }

    // Start-up reads the bank on a thread while the windows are set up; the
    // load then takes that reading, once, and only for the same file.
    void a_prefetched_bank_is_taken_once()
    {
        const QString path = dir_.filePath("prefetched.gift");
        write(path, gift_questions(8));
        OwnBankPrefetch prefetch(path);
        // A take for a different file returns nothing and does not use up the reading, since the
        // load below still gets it.
        QVERIFY(!prefetch.take(dir_.filePath("other.gift")));
        auto state = std::make_unique<AppState>();
        QString message;
        const BankChoice choice{BankChoiceKind::File, {}, path};
        QVERIFY2(load_own_bank_choice(*state, choice, &message, &prefetch), qPrintable(message));
        QCOMPARE(state->test_info.question_count, int16(8));
        QCOMPARE(state->question(8).answers[1], QString("yes 8"));
        // A reload reads the file again.
        QVERIFY(QFile::remove(path));
        // With the file gone the reload fails with "no such file.", showing the prefetched reading
        // was not used a second time.
        QVERIFY(!load_own_bank_choice(*state, choice, &message, &prefetch));
        QVERIFY2(message.endsWith("no such file."), qPrintable(message));
    }

    // Messages are compared by prefix, so a reason may be only the start of what is told, as the
    // unclosed parenthesis of the JSON row shows.
    void a_bad_bank_is_refused_whole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        QTest::newRow("built-in identifier")
            << "copy.json" << QByteArray(R"({"bank_id": "70070", "title": "T", "release": "1", "categories": ["A"], "questions": [{"text": "q", "kind": "single_answer", "explanation": "e", "answers": [{"text": "a", "correct": true}]}]})")
            << "its identifier \"70070\" is not 1 to 20 letters, digits, '-' or '_', or is a built-in one";
        QTest::newRow("identifier with a path")
            << "path.json" << QByteArray(R"({"bank_id": "../../x", "title": "T", "release": "1", "categories": ["A"], "questions": [{"text": "q"}]})")
            << "its identifier \"../../x\" is not 1 to 20 letters, digits, '-' or '_', or is a built-in one";
        QTest::newRow("no question") << "empty.json"
                                     << QByteArray(R"({"bank_id": "e", "title": "T", "release": "1", "categories": ["A"], "questions": []})")
                                     << "it has no question";
        // Three questions are one short of the four-question minimum; 1001 is one past the 1000
        // maximum.
        QTest::newRow("three questions") << "three.gift" << gift_questions(3)
                                         << "it has only 3 question(s), and a bank needs at least 4";
        QTest::newRow("1001 questions") << "many.gift" << gift_questions(1001)
                                        << "it holds 1001 questions and a bank at most 1000";
        // A document over the limit is told in different words from a question file over it.
        QTest::newRow("1001 questions in a document") << "many.json" << many_questions_document(1001)
                                                     << "it holds more than 1000 questions, more than a bank holds";
        QTest::newRow("not JSON") << "broken.json" << QByteArray("{\"bank_id\": ") << "not a bank document (document: not valid JSON";
        // Eight bytes whose first NUL sits at offset 6, just after "GIF89a".
        QTest::newRow("binary") << "picture.gift" << QByteArray("GIF89a\0\0", 8)
                                << "a binary file (a NUL byte at offset 6), not a question file";
        QTest::newRow("no question read") << "prose.txt" << QByteArray("Dear student,\nhello.\n")
                                          << "not a file of questions in a format the program reads";
    }

    void a_bad_bank_is_refused_whole()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        const QString path = dir_.filePath(name);
        write(path, contents);
        auto state = std::make_unique<AppState>();
        // A built-in bank is loaded first so a refusal can be seen leaving its records in place.
        QVERIFY(load_bank(*state, "70171"));
        QString message;
        QVERIFY(!load_own_bank_choice(*state, {BankChoiceKind::File, {}, path}, &message));
        QVERIFY2(message.startsWith("The bank file \"" + path + "\" cannot be opened: " + reason), qPrintable(message));
        QCOMPARE(state->test_info.bank_id, QString("70171"));  // the records untouched
        // The 70171 bank's 246 questions must still be there after the failed load.
        QCOMPARE(state->test_info.question_count, int16(246));
    }
};

// No window is needed: the pages are built as strings.
QTEST_GUILESS_MAIN(TestOwnBank)
#include "tst_own_bank.moc"
