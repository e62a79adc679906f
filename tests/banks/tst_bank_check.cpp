/*
 * Tests bank_lint and bank_stats_json on banks loaded from JSON text. bank_of puts one sound
 * question first, so each problem under test is reported as question 2, and the duplicate checks
 * have a question 1 to compare against. Data-driven rows pair a question or document with the
 * exact list of problems, or with one figure, that must result. Fair echoes are read from their
 * own JSON by fair_echoes_of and handed to bank_lint with the bank. Diagram and exhibit names are
 * looked up in the kData fixtures folder.
 */
#include "banks/bank_check.h"
#include "banks/bank_loader.h"
#include "core/app_state.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace quoba;

namespace {
// Rows that name "there" files expect them present in this folder, and rows that name "gone" files
// expect them missing.
const QString kData = QStringLiteral(QUOBA_SOURCE_DIR "/tests/banks/fixtures/data");

// A bank whose questions are the given JSON objects, after one sound question.
std::unique_ptr<AppState> bank_of(const QString& questions)
{
    auto s = std::make_unique<AppState>();
    // The header lists two categories. The category row expects the values 0 to 2 to be accepted
    // with these.
    const QString doc = R"({"bank_id": "9", "title": "T", "release": "1", "categories": ["A", "B"], "questions": [)"
        R"({"text": "A sound question?", "kind": "single_answer", "explanation": "Sound.",)"
         R"("answers": [{"text": "x", "correct": true}, {"text": "y", "correct": false}]})" +
                        (questions.isEmpty() ? QString() : ", " + questions) + "]}";
    // qFatal aborts the whole test binary, so a bank the loader refuses never reaches a
    // comparison.
    if (!load_bank_document(*s, doc.toUtf8()))
        qFatal("fixture does not load");
    return s;
}

// Two answers with the first correct make a sound single_answer question, so a row that adds these
// fails only on its own field.
const QString kTwoAnswers = R"("answers": [{"text": "x", "correct": true}, {"text": "y", "correct": false}])";
}  // namespace

class TestBankCheck : public QObject {
    Q_OBJECT
private slots:
    // Each row gives one question, appended as question 2, and the single problem line that
    // bank_lint must report for it, word for word.
    void lint_finds_each_problem_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("problem");
        auto q = [](const QString& fields) { return "{" + fields + "}"; };
        QTest::newRow("no correct slot")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "answers": [{"text": "x", "correct": false}, {"text": "y", "correct": false}])")
            << "question 2: no correct answer";
        QTest::newRow("one answer")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "answers": [{"text": "x", "correct": true}])")
            << "question 2: only 1 answer(s)";
        QTest::newRow("single with two correct")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "answers": [{"text": "x", "correct": true}, {"text": "y", "correct": true}])")
            << "question 2: single_answer with 2 correct answers";
        QTest::newRow("multi with one correct")
            << q(R"("text": "t", "kind": "multi_answer", "explanation": "e", )" + kTwoAnswers)
            << "question 2: multi_answer with 1 correct answer(s)";
        // Slot 2 is empty and slot 3 is filled, so the gap is reported at slot 3, counting from 1.
        QTest::newRow("slot after a gap")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "answers": [{"text": "x", "correct": true}, {"text": "", "correct": false}, {"text": "z", "correct": false}])")
            << "question 2: answer slot 3 is filled after an empty slot";
        // This text differs from question 1's only in case, doubled blanks and the <b> tags, yet
        // it counts as the same text.
        QTest::newRow("same text, other case, blanks and tags")
            << q(R"("text": "a <b>SOUND</b>  question?", "kind": "single_answer", "explanation": "e", )" + kTwoAnswers)
            << "question 2: same text as question 1";
        QTest::newRow("missing diagram file")
            << q(R"("text": "See diagram 1.", "kind": "single_answer", "explanation": "e", "diagrams": ["gone.gif"], )" + kTwoAnswers)
            << "question 2: diagram file \"gone.gif\" is missing from the data folder";
        QTest::newRow("missing exhibit file")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "exhibits": ["", "gone.txt"], )" + kTwoAnswers)
            << "question 2: exhibit file \"gone.txt\" is missing from the data folder";
        // "Diagram 2", with a capital D, asks for a picture in slot 2, while only slot 1 has one.
        QTest::newRow("diagram named without a picture")
            << q(R"("text": "Look at Diagram 2.", "kind": "single_answer", "explanation": "e", "diagrams": ["there.gif"], )" + kTwoAnswers)
            << "question 2: refers to diagram 2 but has no picture in slot 2";
        // 5 is the zero-based index of "&" in "Type & Tables", and the quote shows the text from
        // there on. The same counting gives 2 for "<" in "1 < 2".
        QTest::newRow("bare ampersand")
            << q(R"("text": "Type & Tables", "kind": "single_answer", "explanation": "e", )" + kTwoAnswers)
            << "question 2: text has a stray \"&\" at 5 (\"& Tables\")";
        QTest::newRow("bare less-than in explanation")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "1 < 2", )" + kTwoAnswers)
            << "question 2: explanation has a stray \"<\" at 2 (\"< 2\")";
        // Blanks and a <br> tag alone count as an empty explanation.
        QTest::newRow("empty explanation")
            << q(R"("text": "t", "kind": "single_answer", "explanation": " <br> ", )" + kTwoAnswers)
            << "question 2: empty explanation";
        // A name must stay inside the data folder. An absolute path, a drive letter and a path
        // climbing out through .. are each refused.
        QTest::newRow("absolute diagram name")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "diagrams": ["/etc/there.gif"], )" + kTwoAnswers)
            << "question 2: diagram file \"/etc/there.gif\" is not a name inside the data folder";
        QTest::newRow("drive-letter diagram name")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "diagrams": ["C:there.gif"], )" + kTwoAnswers)
            << "question 2: diagram file \"C:there.gif\" is not a name inside the data folder";
        QTest::newRow("exhibit name climbing out")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "exhibits": ["data/../../there.txt"], )" + kTwoAnswers)
            << "question 2: exhibit file \"data/../../there.txt\" is not a name inside the data folder";
        QTest::newRow("NUL in an answer")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "answers": [{"text": "x", "correct": true}, {"text": "y\u0000", "correct": false}])")
            << "question 2: answer 2 has a NUL character";
        QTest::newRow("NUL in a clue")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "clue": "\u0000", )" + kTwoAnswers)
            << "question 2: clue has a NUL character";
        // This question shares enough words with question 1 to score 0.67 without being the same
        // text.
        QTest::newRow("same stem and key in other words")
            << q(R"("text": "Is this a <b>sound</b> question?", "kind": "single_answer", "explanation": "e", )" + kTwoAnswers)
            << "question 2: near-duplicate of question 1 (similarity 0.67)";
        // "drops" and "dropped" meet after stemming. Only the correct option shares that word, and
        // the report quotes the option's form of it.
        QTest::newRow("key alone repeats a word of the stem, stemmed")
            << q(R"("text": "Which setting <b>drops</b> the first letters?", "kind": "single_answer", "explanation": "e", "answers": [{"text": "Kerning", "correct": false}, {"text": "Dropped cap", "correct": true}, {"text": "Baseline shift", "correct": false}])")
            << "question 2: only the key repeats a word of the question (\"dropped\")";
        // With 3 options, only letters A to C exist, so E is reported and B passes.
        QTest::newRow("explanation names a letter past the options")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "Answers B and E are wrong.", "answers": [{"text": "x", "correct": true}, {"text": "y", "correct": false}, {"text": "z", "correct": false}])")
            << "question 2: explanation names option E, but there are 3 options";
        // The &quot; entities are read as quote marks, so the quoted text is Shift, which is
        // neither an option nor in the question.
        QTest::newRow("explanation quotes a text that is no option")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "Not &quot;Shift&quot;, which only constrains.", )" + kTwoAnswers)
            << "question 2: explanation quotes \"Shift\", which is neither an option nor in the question";
        // Case, a doubled blank and a final full stop do not hide that the wrong option's words
        // stand in the stem.
        QTest::newRow("wrong option word for word in the stem")
            << q(R"("text": "Which tool erases like the Magic Wand tool selects?", "kind": "single_answer", "explanation": "e", "answers": [{"text": "Magic Eraser", "correct": true}, {"text": "magic wand  tool.", "correct": false}])")
            << "question 2: wrong option 2 (\"magic wand  tool.\") stands word for word in the question";
        // Options 2 and 3 differ only in case and surrounding blanks.
        QTest::newRow("two options with the same text")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "answers": [{"text": "Tint", "correct": true}, {"text": "Angle", "correct": false}, {"text": " angle ", "correct": false}])")
            << "question 2: options 2 and 3 have the same text";
        QTest::newRow("category past the table")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "category": 3, )" + kTwoAnswers)
            << "question 2: category 3 is outside 0 to 2";
    }
    // Each row must yield exactly this one line. Any other problem reported about either question
    // fails the comparison.
    void lint_finds_each_problem()
    {
        QFETCH(QString, question);
        QFETCH(QString, problem);
        const auto s = bank_of(question);
        QCOMPARE(bank_lint(*s, kData), QStringList{problem});
    }

    // Each document has a single sound question, so only header problems may appear.
    void lint_checks_the_header_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QStringList>("problems");
        const QString one = R"("categories": ["A"], "questions": [{"text": "q", "kind": "single_answer", "explanation": "e", )" + kTwoAnswers + "}]";
        QTest::newRow("empty title") << R"({"bank_id": "9", "title": "", "release": "1", )" + one + "}"
                                     << QStringList{"header: empty title"};
        // A missing bank_id is reported just as an empty one would be.
        QTest::newRow("no identifier") << R"({"title": "T", "release": "1", )" + one + "}"
                                       << QStringList{"header: empty bank_id"};
        // A release of blanks only counts as empty.
        QTest::newRow("blank release") << R"({"bank_id": "9", "title": "T", "release": "  ", )" + one + "}"
                                       << QStringList{"header: empty release"};
        QTest::newRow("no questions") << R"({"bank_id": "9", "title": "T", "release": "1", "questions": []})"
                                      << QStringList{"header: the bank has no questions"};
        // Categories are numbered from 1 in the report, so the NUL in the second name is reported
        // as category 2. Header problems come before category ones.
        QTest::newRow("NUL in the title and a category")
            << R"({"bank_id": "9", "title": "T\u0000", "release": "1", "categories": ["A", "\u0000"], "questions": [{"text": "q", "kind": "single_answer", "explanation": "e", )" + kTwoAnswers + "}]}"
            << QStringList{"header: title has a NUL character", "category 2: name has a NUL character"};
    }
    // The loader must accept every one of these documents: finding their problems is left to the
    // linter.
    void lint_checks_the_header()
    {
        QFETCH(QString, doc);
        QFETCH(QStringList, problems);
        auto state = std::make_unique<AppState>();
        AppState& s = *state;
        QVERIFY(load_bank_document(s, doc.toUtf8()));
        QCOMPARE(bank_lint(s, kData), problems);
    }

    // One bad text must not flood the report.
    void stray_markup_is_summed_up_past_a_few_per_field()
    {
        // With 100000 ampersands, the first three are reported with a twelve-character extract
        // each, and the other 99997 are summed up in one line. The explanation's own problem still
        // follows after them.
        const QString many(100000, QChar('&'));
        const auto s = bank_of(R"({"text": ")" + many + R"(", "kind": "single_answer", "explanation": "a < b", )" + kTwoAnswers + "}");
        QCOMPARE(bank_lint(*s, kData),
                 (QStringList{"question 2: text has a stray \"&\" at 0 (\"&&&&&&&&&&&&\")",
                              "question 2: text has a stray \"&\" at 1 (\"&&&&&&&&&&&&\")",
                              "question 2: text has a stray \"&\" at 2 (\"&&&&&&&&&&&&\")",
                              "question 2: text has 99997 more stray characters",
                              "question 2: explanation has a stray \"<\" at 2 (\"< b\")"}));
    }

    // An echo the review kept stays quiet; the allow-list itself must stay true.
    void lint_knows_fair_echoes_data()
    {
        // Question 2 of this bank echoes "bleed" in its key alone. Each row is a fair-echo list
        // keyed by bank id, then by question number, each entry holding a reason.
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QStringList>("problems");
        const QString echo = "question 2: only the key repeats a word of the question (\"bleed\")";
        QTest::newRow("kept with a reason") << R"({"9": {"2": "The stem must name bleed marks."}})" << QStringList{};
        // A list for another bank id leaves this bank's echo reported.
        QTest::newRow("another bank's list") << R"({"70070": {"2": "reason"}})" << QStringList{echo};
        QTest::newRow("no reason") << R"({"9": {"2": " "}})"
                                   << QStringList{"question 2: listed as a fair echo without a reason"};
        // Question 1 has no echo at all, so listing it is reported. Question 2 is accepted.
        QTest::newRow("not an echo")
            << R"({"9": {"1": "reason", "2": "reason"}})"
            << QStringList{"question 1: listed as a fair echo, but the key is not the only option repeating a word of the question"};
        QTest::newRow("past the last question")
            << R"({"9": {"2": "reason", "7": "reason"}})"
            << QStringList{"question 7: listed as a fair echo, but the bank has 2 questions"};
        // The list's own problems come in key order, "3" before "two". With neither entry usable,
        // the echo is still reported after them.
        QTest::newRow("bad entries")
            << R"({"9": {"two": "reason", "3": 1}})"
            << QStringList{"fair echoes: bank \"9\": the reason for question 3 is not a text",
                           "fair echoes: bank \"9\": \"two\" is not a question number", echo};
        // A text that is not JSON yields the parser's error and no list, so the echo is reported
        // too.
        QTest::newRow("not a document") << "[" << QStringList{"fair echoes: unterminated array", echo};
    }
    void lint_knows_fair_echoes()
    {
        QFETCH(QString, allowed);
        QFETCH(QStringList, problems);
        const auto s = bank_of(
            R"({"text": "What do bleed marks show?", "kind": "single_answer", "explanation": "e",)"
            R"("answers": [{"text": "The trim", "correct": false}, {"text": "The bleed area", "correct": true}, {"text": "A fold", "correct": false}]})");
        // The list's problems come first, then bank_lint's, and the whole list is compared against
        // the row.
        QStringList found;
        const FairEchoes fair = fair_echoes_of(allowed.toUtf8(), "9", &found);
        found += bank_lint(*s, kData, fair);
        QCOMPARE(found, problems);
    }

    // Of the questions where one option alone shares a content word with the
    // stem, the share where it is the key.
    void stats_measure_word_echoes_data()
    {
        QTest::addColumn<QString>("questions");
        QTest::addColumn<double>("rate");
        // Builds a question from its text, its options and the key's number, counted from 1. A key
        // of 0 marks no option correct, for a row that sets the keys itself.
        auto q = [](const QString& text, const QStringList& options, int key, const QString& kind = "single_answer") {
            QStringList answers;
            for (int i = 0; i < options.size(); ++i)
                answers << QString(R"({"text": "%1", "correct": %2})").arg(options[i], i + 1 == key ? "true" : "false");
            return QString(R"({"text": "%1", "kind": "%2", "explanation": "e", "answers": [%3]})")
                .arg(text, kind, answers.join(", "));
        };
        // In the first question only "Layers palette", the key, echoes the stem, giving a rate of
        // 1. In the second, "Crop command", a wrong option, echoes "crops", giving 0.
        const QString key_echo = q("Where are the <i>layers</i> listed?", {"Layers palette", "Info palette", "Navigator"}, 1);
        const QString wrong_echo = q("Which command crops an image?", {"Trim", "Crop command", "Canvas Size"}, 1);
        QTest::newRow("key alone") << key_echo << 1.0;
        QTest::newRow("wrong option alone") << wrong_echo << 0.0;
        // One of the three counted questions has its echo in the key, so the rate is one in three.
        QTest::newRow("one of three") << key_echo + ", " + wrong_echo + ", " + wrong_echo << 0.3333;
        // The added question has two options that echo "layers", so it is left out and the rate
        // stays 1.
        QTest::newRow("two options echo: not counted")
            << key_echo + ", " + q("Which palette shows layers?", {"Layers", "Layer Comps list", "Paths"}, 1) << 1.0;
        // "images" meets "Image Size" and "dithering" meets "Dithered noise". Both are wrong
        // options, so the rate is 0.
        QTest::newRow("stemmed: plural, -ing, -ed, final e")
            << q("Which command scales images?", {"Image Size", "Trim", "Crop"}, 2) + ", " +
                   q("What does dithering do?", {"Mixes colors", "Dithered noise", "Sharpens"}, 1)
            << 0.0;
        // "Which of these" repeats only short or stop words, so that question is not counted. Only
        // the wrong echo is left, so the rate is 0.
        QTest::newRow("short and stop words do not count")
            << q("Which of these is the ink?", {"Which of these", "Trapping", "Overprint"}, 1) + ", " + wrong_echo << 0.0;
        // A two-option question and a multi_answer question, whose keys the replace calls mark
        // correct, are both left out. Only the wrong echo counts, giving 0.
        QTest::newRow("two options and multi-answer do not count")
            << q("Layers?", {"Layers", "Paths"}, 1) + ", " +
                   q("Which palettes list layers? Choose two.", {"Layers", "Layer Comps", "Paths"}, 0, "multi_answer")
                       .replace(R"("Layer Comps", "correct": false)", R"("Layer Comps", "correct": true)")
                       .replace(R"("Layers", "correct": false)", R"("Layers", "correct": true)") +
                   ", " + wrong_echo
            << 0.0;
    }
    void stats_measure_word_echoes()
    {
        QFETCH(QString, questions);
        QFETCH(double, rate);
        const auto s = bank_of(questions);
        const QJsonObject o = QJsonDocument::fromJson(bank_stats_json(*s).toUtf8()).object();
        QCOMPARE(o["echo_rate"].toDouble(), rate);
    }

    // Entities, tags, "diagram 1" and "diagram 2" with pictures in both slots, and an exhibit that
    // exists all pass. So do a fill_in_the_blank question and a single_answer one, each with one
    // answer marked wrong; the latter's diagram entry draws no missing-file report.
    void lint_accepts_sound_questions()
    {
        const auto s = bank_of(
            R"({"text": "See diagram 1 &amp; <i>diagram 2</i> &#8212; &lt;ok&gt;", "kind": "multi_answer", "explanation": "e",)"
                R"("diagrams": ["there.gif", "there.gif"], "exhibits": ["there.txt"], "category": 0,)"
                R"("answers": [{"text": "x", "correct": true}, {"text": "y", "correct": true}, {"text": "z", "correct": false}]},)"
               R"({"text": "Fill it", "kind": "fill_in_the_blank", "explanation": "e", "answers": [{"text": "word", "correct": false}]},)"
               R"({"text": "Router", "kind": "single_answer", "explanation": "e", "diagrams": ["xxsim"],)"
                R"("answers": [{"text": "[hostname]r1", "correct": false}]})");
        QCOMPARE(bank_lint(*s, kData), QStringList{});
    }

    void stats_count_what_the_loader_loaded()
    {
        const auto s = bank_of(
            R"({"text": "q2", "kind": "multi_answer", "explanation": "e", "category": 2, "diagrams": ["b.gif", "a.gif"],)"
                R"("web_link": "see https://example.com", "clue": "  ",)"
                R"("answers": [{"text": "x", "correct": true}, {"text": "y", "correct": true}]},)"
               R"({"text": "q3", "kind": "single_answer", "explanation": "e", "diagrams": ["xxxdnd"], "exhibits": ["e.TXT"],)"
                R"("web_link": "Book  Chapter", "clue": "think", "tutor": "12", "category": 0})");
        const QJsonObject o = QJsonDocument::fromJson(bank_stats_json(*s).toUtf8()).object();
        // 21 keys in all, so adding or dropping a figure must change this count.
        QCOMPARE(o.keys().size(), 21);
        QCOMPARE(o["question_count"].toInt(), 3);
        QCOMPARE(o["kinds"].toObject(), (QJsonObject{{"single_answer", 2}, {"multi_answer", 1}}));
        QCOMPARE(o["categories"].toObject(), (QJsonObject{{"0", 1}, {"1", 1}, {"2", 1}}));
        // Question 2 fills both diagram slots and question 3 fills slot 1, so slot 1 counts 2 and
        // slot 2 counts 1. diagram_files is sorted and leaves out question 3's entry, which counts
        // under sim_markers.
        QCOMPARE(o["diagrams_slot1"].toInt(), 2);
        QCOMPARE(o["diagrams_slot2"].toInt(), 1);
        QCOMPARE(o["diagram_files"].toArray().toVariantList(), (QVariantList{"a.gif", "b.gif"}));
        QCOMPARE(o["sim_markers"].toInt(), 1);
        QCOMPARE(o["exhibits"].toInt(), 1);
        QCOMPARE(o["tutor"].toInt(), 1);
        // A clue of blanks does not count but "think" does. The web_link holding an address counts
        // under web_addresses, and the other one under web_references.
        QCOMPARE(o["clues"].toInt(), 1);
        QCOMPARE(o["web_addresses"].toInt(), 1);
        QCOMPARE(o["web_references"].toInt(), 1);
    }

    // Picking the longest option: the key alone at the top scores 1, a key
    // tied with one other 1/2, a shorter key 0; two-option and multi-answer
    // questions do not count.
    void stats_show_how_much_the_form_gives_away()
    {
        const auto s = bank_of(
            R"({"text": "q2", "kind": "single_answer", "explanation": "e",)"
             R"("answers": [{"text": "aa", "correct": false}, {"text": "  longest ", "correct": true}, {"text": "b", "correct": false}]},)"
            R"({"text": "q3", "kind": "single_answer", "explanation": "e",)"
             R"("answers": [{"text": "same", "correct": false}, {"text": "x", "correct": false}, {"text": "y", "correct": false}, {"text": "tied", "correct": true}]},)"
            R"({"text": "q4", "kind": "single_answer", "explanation": "e",)"
             R"("answers": [{"text": "k", "correct": true}, {"text": "longer", "correct": false}, {"text": "z", "correct": false}]},)"
            R"({"text": "q5", "kind": "multi_answer", "explanation": "e",)"
             R"("answers": [{"text": "long one", "correct": true}, {"text": "x", "correct": true}, {"text": "z", "correct": false}]})");
        const QJsonObject o = QJsonDocument::fromJson(bank_stats_json(*s).toUtf8()).object();
        // q2's key alone is longest and scores 1. q3's key ties "same" at four letters and scores
        // 1/2. q4's key is shorter and scores 0. The two-option question 1 and the multi_answer q5
        // are left out, so (1 + 0.5 + 0) / 3 = 0.5.
        QCOMPARE(o["longest_answer_rate"].toDouble(), 0.5);
        // Keyed by option count, each array counts the keys found at each position. Question 1's
        // key is first of 2. q4 and q2 put their keys first and second of 3, and q3 puts its key
        // fourth of 4. q5 counts nowhere.
        QCOMPARE(o["key_positions"].toObject(),
                 (QJsonObject{{"2", QJsonArray{1, 0}}, {"3", QJsonArray{1, 1, 0}}, {"4", QJsonArray{0, 0, 0, 1}}}));
    }
};

// Runs on a core application object with no GUI.
QTEST_GUILESS_MAIN(TestBankCheck)
#include "tst_bank_check.moc"
