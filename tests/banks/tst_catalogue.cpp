// The figures of the two compiled banks, so that an edit cannot change them
// unnoticed, and their lint, against the pictures the program ships.

#include "banks/bank_check.h"
#include "banks/bank_loader.h"
#include "core/app_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <map>
#include <memory>

using namespace quoba;

namespace {
// Folder of the pictures the program ships. bank_lint checks each bank's diagram files against it.
// QUOBA_SOURCE_DIR is joined to the literal at compile time, so the build must define it as a
// string.
const QString kShippedData = QStringLiteral(QUOBA_SOURCE_DIR "/shipped/adobe");

// Loads the bank into a fresh AppState and parses the JSON text from bank_stats_json into an
// object. A bank that does not load stops the whole run through qFatal instead of failing one row.
// Text that does not parse gives an empty object, so every figure would then read as 0 or empty.
QJsonObject stats_of(const QString& id)
{
    auto s = std::make_unique<AppState>();
    if (!load_bank(*s, id))
        qFatal("bank %s does not load", qPrintable(id));
    return QJsonDocument::fromJson(bank_stats_json(*s).toUtf8()).object();
}
}  // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    // The figures agree with each other. For 70070 the categories add up to 111+17+22+33+11+11 =
    // 205, which is the count, and so is single + multi = 188 + 17. For 70171 the categories add
    // up to 42+32+43+36+46+26+21 = 246, and single + multi = 232 + 14.
    void figures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("single");
        QTest::addColumn<int>("multi");
        QTest::addColumn<QJsonObject>("categories");
        QTest::addColumn<int>("slot1");
        QTest::addColumn<int>("slot2");
        QTest::addColumn<int>("clues");
        QTest::addColumn<int>("addresses");
        QTest::addColumn<int>("references");
        QTest::newRow("InDesign 70070") << "70070" << 205 << 188 << 17 << QJsonObject{{"0", 111}, {"2", 17}, {"3", 22}, {"4", 33}, {"5", 11}, {"6", 11}}
                                        << 10 << 0 << 0 << 23 << 177;
        QTest::newRow("Photoshop 70171")
            << "70171" << 246 << 232 << 14
            << QJsonObject{{"1", 42}, {"2", 32}, {"3", 43}, {"4", 36}, {"5", 46}, {"6", 26}, {"7", 21}}
            << 29 << 6 << 3 << 0 << 128;
    }
    // Fetches one row's expected figures for a bank and checks them against the stats the loaded
    // bank reports.
    void figures()
    {
        QFETCH(QString, id);
        QFETCH(int, count);
        QFETCH(int, single);
        QFETCH(int, multi);
        QFETCH(QJsonObject, categories);
        QFETCH(int, slot1);
        QFETCH(int, slot2);
        QFETCH(int, clues);
        QFETCH(int, addresses);
        QFETCH(int, references);

        const QJsonObject o = stats_of(id);
        QCOMPARE(o["question_count"].toInt(), count);
        // The kinds object is compared whole, so any third kind key, or a missing one, fails the
        // row.
        QCOMPARE(o["kinds"].toObject(), (QJsonObject{{"single_answer", single}, {"multi_answer", multi}}));
        QCOMPARE(o["categories"].toObject(), categories);
        QCOMPARE(o["diagrams_slot1"].toInt(), slot1);
        QCOMPARE(o["diagrams_slot2"].toInt(), slot2);
        // Slot 3, exhibits, tutor and sim_markers are held at 0 for both banks, not taken from the
        // row.
        QCOMPARE(o["diagrams_slot3"].toInt(), 0);
        // Each diagram file is counted once across the two slots: 10 + 0 = 10 names for 70070, and
        // 29 + 6 = 35 for 70171.
        QCOMPARE(o["diagram_files"].toArray().size(), slot1 + slot2);
        QCOMPARE(o["clues"].toInt(), clues);
        QCOMPARE(o["web_addresses"].toInt(), addresses);
        QCOMPARE(o["web_references"].toInt(), references);
        QCOMPARE(o["exhibits"].toInt(), 0);
        QCOMPARE(o["tutor"].toInt(), 0);
        QCOMPARE(o["sim_markers"].toInt(), 0);
    }

    void picture_names_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("InDesign 70070") << "70070";
        QTest::newRow("Photoshop 70171") << "70171";
    }
    // Every picture must be a .gif named after its bank id and an underscore. The one allowed
    // exception is "<id>-bc.gif", which 70070 must hold exactly once and 70171 never.
    void picture_names()
    {
        QFETCH(QString, id);
        const QJsonArray files = stats_of(id)["diagram_files"].toArray();
        int hyphenated = 0;
        for (const QJsonValue& f : files) {
            const QString name = f.toString();
            QVERIFY2(name.endsWith(".gif"), qPrintable(name));
            if (name == id + "-bc.gif")
                ++hyphenated;
            else
                QVERIFY2(name.startsWith(id + "_"), qPrintable(name));
        }
        QCOMPARE(hyphenated, id == "70070" ? 1 : 0);
    }

    void lint_is_clean_data() { picture_names_data(); }
    // One list gathers problems from three places: from load_bank, from fair_echoes_of on the
    // compiled echoes for this id, and from bank_lint against the shipped pictures. The row passes
    // only if all three leave it empty, and on failure it prints every problem, one per line.
    void lint_is_clean()
    {
        QFETCH(QString, id);
        auto s = std::make_unique<AppState>();
        QStringList problems;
        QVERIFY(load_bank(*s, id, &problems));
        const FairEchoes fair = fair_echoes_of(compiled_fair_echoes(), id, &problems);
        problems += bank_lint(*s, kShippedData, fair);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    // The form of a question must not give its key away: not by length, not
    // by a word it alone shares with the stem, not by position when answers
    // are not shuffled, not by a habitual pattern.
    void answers_give_nothing_away_data() { picture_names_data(); }
    void answers_give_nothing_away()
    {
        QFETCH(QString, id);
        const QJsonObject o = stats_of(id);
        // At most 30 % of questions may have the longest answer as their key.
        QVERIFY2(o["longest_answer_rate"].toDouble() <= 0.30, qPrintable(QString::number(o["longest_answer_rate"].toDouble())));
        // An echo that nearly always points away from the key is a cue too, so
        // the rate must stay near chance from below as well.
        const double echo = o["echo_rate"].toDouble();
        QVERIFY2(echo >= 0.15 && echo <= 0.30, qPrintable(QString::number(echo)));
        const QJsonObject positions = o["key_positions"].toObject();
        // Positions are checked for each count of options that holds at least 10 keys. No position
        // may hold more than 1.5 times its fair share. With 4 options and 40 keys, at[p]*4*2 <=
        // 120, so a position may hold at most 15 keys.
        for (auto it = positions.begin(); it != positions.end(); ++it) {
            const QJsonArray at = it.value().toArray();
            int keys = 0;
            for (const QJsonValue& v : at)
                keys += v.toInt();
            if (keys < 10)
                continue;
            for (int p = 0; p < at.size(); ++p)
                QVERIFY2(at[p].toInt() * at.size() * 2 <= keys * 3,
                         qPrintable(QString("%1 options: position %2 keys %3 of %4").arg(it.key()).arg(p + 1).arg(at[p].toInt()).arg(keys)));
        }

        auto s = std::make_unique<AppState>();
        QVERIFY(load_bank(*s, id));
        std::map<std::pair<int, int>, std::map<QString, int>> patterns;  // (keys, options) -> pattern -> questions
        for (int i = 1; i <= s->test_info.question_count; ++i) {
            const QuestionInfo& q = s->question(i);
            // Only questions with two or more keys are counted. Each of these gets a letter
            // pattern of its keyed slots, such as "AC".
            if (q.correct_count() < 2)
                continue;
            QString pattern;
            for (int a = 1; a <= kAnswerSlots; ++a)
                if (q.correct[a] == 1)
                    pattern += QChar('A' + a - 1);
            ++patterns[{q.correct_count(), q.answer_count()}][pattern];
        }
        // Groups with fewer than 3 questions are too small to judge. In the others, no single
        // pattern may cover more than a third of the group. For example, in a choose-2-of-4 group
        // of 9 questions, each pattern may occur at most 3 times.
        for (const auto& [group, counts] : patterns) {
            int size = 0;
            for (const auto& [pattern, n] : counts)
                size += n;
            if (size < 3)
                continue;
            for (const auto& [pattern, n] : counts)
                QVERIFY2(n * 3 <= size, qPrintable(QString("choose %1 of %2: %3 keys %4 of %5")
                                                       .arg(group.first).arg(group.second).arg(pattern).arg(n).arg(size)));
        }
    }

    // Reference conventions: a source, two blanks, a findable place; the
    // Photoshop bank points into the online help only.
    void references_follow_their_form_data() { picture_names_data(); }
    void references_follow_their_form()
    {
        QFETCH(QString, id);
        auto s = std::make_unique<AppState>();
        QVERIFY(load_bank(*s, id));
        // A page number cannot be checked and would mislead if wrong.
        static const QRegularExpression page_number("\\b(page|p\\.)\\s*\\d", QRegularExpression::CaseInsensitiveOption);
        for (int i = 1; i <= s->test_info.question_count; ++i) {
            const QString link = s->question(i).web_link;
            // Links that are full web addresses are not checked here. Every other reference must,
            // for 70171, begin with the fixed help prefix, and for the other bank contain two
            // blanks in a row and nothing like "p. 12" or "Page3".
            if (link.isEmpty() || link.startsWith("https://") || link.startsWith("http://"))
                continue;
            const QString where = QString("question %1: %2").arg(i).arg(link);
            if (id == "70171")
                QVERIFY2(link.startsWith("Photoshop Online Help (F1): "), qPrintable(where));
            else
                QVERIFY2(link.contains("  ") && !link.contains(page_number), qPrintable(where));
        }
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
