#include "banks/bank_check.h"
#include "banks/bank_loader.h"
#include "core/app_state.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace quoba;

namespace {
const QString kData = QStringLiteral(QUOBA_SOURCE_DIR "/tests/banks/fixtures/data");

// A bank whose questions are the given JSON objects, after one sound question.
std::unique_ptr<AppState> bank_of(const QString& questions)
{
    auto s = std::make_unique<AppState>();
    const QString doc = R"({"bank_id": "9", "categories": ["A", "B"], "questions": [)"
        R"({"text": "A sound question?", "kind": "single_answer", "explanation": "Sound.",)"
         R"("answers": [{"text": "x", "correct": true}, {"text": "y", "correct": false}]})" +
                        (questions.isEmpty() ? QString() : ", " + questions) + "]}";
    if (!load_bank_document(*s, doc.toUtf8()))
        qFatal("fixture does not load");
    return s;
}

const QString kTwoAnswers = R"("answers": [{"text": "x", "correct": true}, {"text": "y", "correct": false}])";
}  // namespace

class TestBankCheck : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("slot after a gap")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "answers": [{"text": "x", "correct": true}, {"text": "", "correct": false}, {"text": "z", "correct": false}])")
            << "question 2: answer slot 3 is filled after an empty slot";
        QTest::newRow("same text, other case, blanks and tags")
            << q(R"("text": "a <b>SOUND</b>  question?", "kind": "single_answer", "explanation": "e", )" + kTwoAnswers)
            << "question 2: same text as question 1";
        QTest::newRow("missing diagram file")
            << q(R"("text": "See diagram 1.", "kind": "single_answer", "explanation": "e", "diagrams": ["gone.gif"], )" + kTwoAnswers)
            << "question 2: diagram file \"gone.gif\" is missing from the data folder";
        QTest::newRow("missing exhibit file")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "exhibits": ["", "gone.txt"], )" + kTwoAnswers)
            << "question 2: exhibit file \"gone.txt\" is missing from the data folder";
        QTest::newRow("diagram named without a picture")
            << q(R"("text": "Look at Diagram 2.", "kind": "single_answer", "explanation": "e", "diagrams": ["there.gif"], )" + kTwoAnswers)
            << "question 2: refers to diagram 2 but has no picture in slot 2";
        QTest::newRow("bare ampersand")
            << q(R"("text": "Type & Tables", "kind": "single_answer", "explanation": "e", )" + kTwoAnswers)
            << "question 2: text has a stray \"&\" at 5 (\"& Tables\")";
        QTest::newRow("bare less-than in explanation")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "1 < 2", )" + kTwoAnswers)
            << "question 2: explanation has a stray \"<\" at 2 (\"< 2\")";
        QTest::newRow("empty explanation")
            << q(R"("text": "t", "kind": "single_answer", "explanation": " <br> ", )" + kTwoAnswers)
            << "question 2: empty explanation";
        QTest::newRow("category past the table")
            << q(R"("text": "t", "kind": "single_answer", "explanation": "e", "category": 3, )" + kTwoAnswers)
            << "question 2: category 3 is outside 0 to 2";
    }
    void lint_finds_each_problem()
    {
        QFETCH(QString, question);
        QFETCH(QString, problem);
        const auto s = bank_of(question);
        QCOMPARE(bank_lint(*s, kData), QStringList{problem});
    }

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
        QCOMPARE(o.keys().size(), 18);
        QCOMPARE(o["question_count"].toInt(), 3);
        QCOMPARE(o["kinds"].toObject(), (QJsonObject{{"single_answer", 2}, {"multi_answer", 1}}));
        QCOMPARE(o["categories"].toObject(), (QJsonObject{{"0", 1}, {"1", 1}, {"2", 1}}));
        QCOMPARE(o["diagrams_slot1"].toInt(), 2);
        QCOMPARE(o["diagrams_slot2"].toInt(), 1);
        QCOMPARE(o["diagram_files"].toArray().toVariantList(), (QVariantList{"a.gif", "b.gif"}));
        QCOMPARE(o["sim_markers"].toInt(), 1);
        QCOMPARE(o["exhibits"].toInt(), 1);
        QCOMPARE(o["tutor"].toInt(), 1);
        QCOMPARE(o["clues"].toInt(), 1);
        QCOMPARE(o["web_addresses"].toInt(), 1);
        QCOMPARE(o["web_references"].toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBankCheck)
#include "tst_bank_check.moc"
