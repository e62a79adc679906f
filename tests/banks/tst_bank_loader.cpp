#include "banks/bank_loader.h"
#include "core/app_state.h"

#include <QFile>
#include <QtTest>

#include <memory>

using namespace quoba;

namespace {
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(QUOBA_SOURCE_DIR "/tests/banks/fixtures/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}
}  // namespace

class TestBankLoader : public QObject {
    Q_OBJECT
private slots:
    void loads_every_field_in_its_slot()
    {
        auto s = std::make_unique<AppState>();
        QStringList problems;
        QVERIFY(load_bank_document(*s, fixture("full.json"), &problems));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));

        QCOMPARE(s->test_info.bank_id, "11111");
        QCOMPARE(s->test_info.bank_key, "11111");
        QCOMPARE(s->test_info.title, "Full Fixture");
        QCOMPARE(s->test_info.feedback_address, "a@example.com");
        QCOMPARE(s->test_info.question_count, 3);
        QCOMPARE(s->category_info.count, 4);
        QCOMPARE(s->category_info.has_categories, -1);
        QCOMPARE(s->category_info.names[4], "Four");

        const QuestionInfo& q1 = s->question(1);
        QCOMPARE(q1.answers[6], "a6");
        QCOMPARE(q1.correct[2], 1);
        QCOMPARE(q1.correct[1], 0);
        QCOMPARE(q1.correct[6], 1);
        QCOMPARE(q1.diagrams[3], "d3.gif");
        QCOMPARE(q1.exhibits[2], "e2.txt");
        QCOMPARE(q1.category, 4);
        QCOMPARE(q1.tutor, "T1");
        QCOMPARE(s->question(3).answers[3], QString());
        QCOMPARE(s->question(3).kind, "no_reorder");
    }

    void joins_text_pieces_without_separators()
    {
        auto s = std::make_unique<AppState>();
        QVERIFY(load_bank_document(*s, fixture("small.json")));
        QCOMPARE(s->question(1).text, "Which one?");
        QCOMPARE(s->question(1).category, 0);
    }

    // A loader that runs after another bank's leaves none of its content
    // behind; texts, explanations and kinds past its own end stay.
    void later_bank_leaves_nothing_of_the_earlier_one()
    {
        auto s = std::make_unique<AppState>();
        QVERIFY(load_bank_document(*s, fixture("full.json")));
        QVERIFY(load_bank_document(*s, fixture("small.json")));

        QCOMPARE(s->test_info.question_count, 1);
        QCOMPARE(s->category_info.count, 1);
        for (int c = 2; c <= kMaxCategories; ++c)
            QVERIFY2(s->category_info.names[c].isEmpty(), qPrintable(QString::number(c)));
        QCOMPARE(s->question(1).answers[3], QString());
        QCOMPARE(s->question(1).correct[3], 0);
        for (int i = 2; i <= 3; ++i) {
            const QuestionInfo& q = s->question(i);
            for (int a = 1; a <= kAnswerSlots; ++a) {
                QVERIFY(q.answers[a].isEmpty());
                QCOMPARE(q.correct[a], 0);
            }
            for (int d = 1; d <= kPictureSlots; ++d) {
                QVERIFY(q.diagrams[d].isEmpty());
                QVERIFY(q.exhibits[d].isEmpty());
            }
            QVERIFY(q.clue.isEmpty());
            QVERIFY(q.web_link.isEmpty());
            QVERIFY(q.tutor.isEmpty());
            QCOMPARE(q.category, 1);
        }
        QCOMPARE(s->question(2).text, "Q2");
        QCOMPARE(s->question(3).kind, "no_reorder");
    }

    void badly_typed_field_is_skipped_and_loading_goes_on()
    {
        auto s = std::make_unique<AppState>();
        QStringList problems;
        const QByteArray doc = R"({"bank_id": "3", "title": 5, "categories": ["A"], "questions": [
            {"text": "one", "kind": "single_answer", "category": "x", "clue": 4, "colour": "red",
             "answers": [{"text": "y", "correct": "yes"}, {"text": "n", "correct": false}], "explanation": "e"},
            {"text": "two", "kind": "single_answer", "explanation": "f"}]})";
        QVERIFY(load_bank_document(*s, doc, &problems));
        QCOMPARE(s->test_info.question_count, 2);
        QCOMPARE(s->question(1).category, 1);  // as the reset left it
        QCOMPARE(s->question(1).correct[1], 0);
        QCOMPARE(s->question(1).answers[1], "y");
        QCOMPARE(s->question(2).text, "two");
        QCOMPARE(problems.size(), 5);  // title, category, clue, unknown key, correct
    }

    void category_out_of_any_range_is_refused_data()
    {
        QTest::addColumn<QString>("category");
        QTest::newRow("beyond every integer") << "1e10";
        QTest::newRow("far below") << "-1e300";
        QTest::newRow("just past 16 bits") << "32768";
        QTest::newRow("fraction") << "2.5";
    }
    void category_out_of_any_range_is_refused()
    {
        QFETCH(QString, category);
        auto state = std::make_unique<AppState>();
        AppState& s = *state;
        QStringList problems;
        const QString doc = R"({"bank_id": "3", "categories": ["A"], "questions": [{"text": "one", "kind": "single_answer", )"
                            R"("explanation": "e", "category": )" + category + "}]}";
        QVERIFY(load_bank_document(s, doc.toUtf8(), &problems));
        QCOMPARE(s.question(1).category, 1);  // as the reset left it
        QCOMPARE(problems, QStringList{"question 1 category: is not a whole number"});
    }

    // The JSON reader keeps one value of a repeated key; the other would be lost unseen.
    void repeated_key_is_reported()
    {
        auto state = std::make_unique<AppState>();
        AppState& s = *state;
        QStringList problems;
        QVERIFY(load_bank_document(s, fixture("repeated_key.json"), &problems));
        QCOMPARE(problems, (QStringList{"document: line 9: key \"text\" appears twice in one object",
                                        "document: line 14: key \"title\" appears twice in one object"}));
        QCOMPARE(s.test_info.question_count, 2);
    }

    void unreadable_document_leaves_records_untouched()
    {
        auto s = std::make_unique<AppState>();
        QVERIFY(load_bank_document(*s, fixture("full.json")));
        QStringList problems;
        QVERIFY(!load_bank_document(*s, "{\"bank_id\": ", &problems));
        QCOMPARE(problems.size(), 1);
        QCOMPARE(s->test_info.bank_id, "11111");
        QCOMPARE(s->question(1).answers[1], "a1");
    }

    void compiled_banks_carry_their_catalogue_headers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("InDesign") << "70070" << "Discontinued - Adobe InDesign 1.5 Test #1" << "5.12"
                                  << "Covers objectives for Adobe InDesign 1.5 exam"
                                  << QStringList{"General", "Image Compression", "Using the Work Area",
                                                 "Color Configurations", "Exporting to HTML", "Exporting to PDF"};
        QTest::newRow("Photoshop") << "70171" << "Adobe Photoshop 7.0 Test #1" << "5.23"
                                   << "Covers objectives for the Adobe Photoshop 7.0 Exam (9A0-031)."
                                   << QStringList{"General knowledge and work area",
                                                  "Importing, adjusting and working with selections",
                                                  "Creating and using layers, masks and channels",
                                                  "Managing and correcting color, drawing and editing",
                                                  "Painting, retouching and using actions",
                                                  "Working with type, saving and exporting",
                                                  "Ouputting to print and web"};
    }
    void compiled_banks_carry_their_catalogue_headers()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, release);
        QFETCH(QString, description);
        QFETCH(QStringList, names);
        auto s = std::make_unique<AppState>();
        QStringList problems;
        QVERIFY(load_bank(*s, id, &problems));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
        QCOMPARE(s->test_info.bank_id, id);
        QCOMPARE(s->test_info.bank_key, id);
        QCOMPARE(s->test_info.title, title);
        QCOMPARE(s->test_info.display_title, title);
        QCOMPARE(s->test_info.release, release);
        QCOMPARE(s->test_info.description, description);
        QVERIFY(!s->test_info.author_address.isEmpty());
        QCOMPARE(s->test_info.feedback_address, s->test_info.author_address);
        QCOMPARE(s->category_info.has_categories, -1);
        QCOMPARE(s->category_info.count, names.size());
        for (int c = 1; c <= names.size(); ++c)
            QCOMPARE(s->category_info.names[c], names[c - 1]);
    }

    void unknown_bank_is_not_loaded()
    {
        auto s = std::make_unique<AppState>();
        QVERIFY(!load_bank(*s, "12345"));
        QVERIFY(s->test_info.bank_id.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBankLoader)
#include "tst_bank_loader.moc"
