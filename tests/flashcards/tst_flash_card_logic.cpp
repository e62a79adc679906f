// Flash cards without a window: card text, card order, screen classes and
// font sizes, the study-saver settings and the one-second card cycle.

#include "core/chance_and_time.h"
#include "flashcards/flash_card_logic.h"

#include <QSet>
#include <QtTest>

using namespace quoba;

namespace {

QuestionInfo question(const QString& text, const QStringList& answers, const QList<int>& correct,
                      const QString& kind = "single_answer", const QString& explanation = "Why.")
{
    QuestionInfo q;
    q.text = text;
    q.kind = kind;
    q.explanation = explanation;
    for (int i = 0; i < answers.size(); ++i)
        q.answers[static_cast<size_t>(i + 1)] = answers[i];
    for (int slot : correct)
        q.correct[static_cast<size_t>(slot)] = 1;
    return q;
}

// The steps of `ticks` cycle ticks, by tick number (1-based), and the ticks
// at which a new card started.
struct Run {
    QMap<int, SaverStep> steps;
    QList<int> new_cards;
    QList<int> cards;
};
Run run_cycle(SaverCycle& cycle, int ticks)
{
    Run r;
    for (int t = 1; t <= ticks; ++t) {
        const SaverTick tick = cycle.tick();
        if (tick.step != SaverStep::None)
            r.steps[t] = tick.step;
        if (tick.next_card) {
            r.new_cards << t;
            r.cards << cycle.current_card();
        }
    }
    return r;
}

}  // namespace

class TestFlashCardLogic : public QObject {
    Q_OBJECT
private slots:
    void card_text_is_cleaned_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line break") << "one<br>two" << "one\r\ntwo";
        QTest::newRow("entities") << "a &gt; b &lt; c" << "a > b < c";
        QTest::newRow("escaped line break stays text") << "Use &lt;br&gt; here" << "Use <br> here";
        QTest::newRow("ampersand decoded last") << "Fish &amp; Chips, &amp;lt;b&amp;gt;"
                                                << "Fish & Chips, &lt;b&gt;";
        QTest::newRow("other tags go") << "<b>Bold</b> and <i>it</i>" << "Bold and it";
        QTest::newRow("a lone angle bracket stays") << "1 < 2 and 3 > 2" << "1 < 2 and 3 > 2";
        QTest::newRow("table rows and cells") << "See:<br><table border=\"1\"><tr><td><b>Mode</b></td><td>Use</td></tr>"
                                                 "<tr><td>RGB</td><td>screen</td></tr></table>"
                                              << "See:\r\nMode\tUse\r\nRGB\tscreen";
        QTest::newRow("table laid out over lines")
            << "Before\n<table>\n <tr>\n  <td>a</td>\n  <td>b</td>\n </tr>\n <tr><td>c</td><td>d</td></tr>\n</table>\nAfter"
            << "Before\r\na\tb\r\nc\td\r\nAfter";
    }
    void card_text_is_cleaned()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QCOMPARE(clean_card_text(raw), shown);
    }

    void windowed_card_lists_answers_and_letters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer_part");
        QTest::newRow("single answer") << "single_answer"
                                       << "\r\nB.) Two\r\n\r\nCorrect answer(s):  B\r\n\r\nWhy & how.";
        // A fill-in card lists every non-empty slot; the letters only the correct ones.
        QTest::newRow("fill in") << "fill_in"
                                 << "\r\nA.) One\r\nB.) Two\r\nD.) Four\r\n\r\nCorrect answer(s):  B\r\n\r\nWhy & how.";
    }
    void windowed_card_lists_answers_and_letters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer_part);
        const QuestionInfo q = question("What &lt;br&gt; is?", {"One", "Two", "  ", "Four"}, {2}, kind, "Why &amp; how.");
        QCOMPARE(card_question_text(q, 7), QString("Question #  7\r\nWhat <br> is?"));
        QCOMPARE(card_answer_text(q), answer_part);
    }

    void shuffle_is_a_permutation_of_the_bank()
    {
        Random random;
        random.reseed(42);
        const std::vector<int16> order = shuffle_cards(1000, random);
        QCOMPARE(order.size(), size_t(1001));
        QSet<int> seen;
        for (int i = 1; i <= 1000; ++i)
            seen.insert(order[static_cast<size_t>(i)]);
        QCOMPARE(seen.size(), 1000);
        QCOMPARE(int(*std::min_element(order.begin() + 1, order.end())), 1);
        QCOMPARE(int(*std::max_element(order.begin() + 1, order.end())), 1000);
        QVERIFY(order != index_order());

        // Slots past the bank keep their own index.
        const std::vector<int16> small = shuffle_cards(5, random);
        for (int i = 6; i <= 1000; ++i)
            QCOMPARE(int(small[static_cast<size_t>(i)]), i);
    }

    void screen_classes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("screen_class");
        QTest::newRow("640x480") << 640 << 480 << 1;
        QTest::newRow("800x600") << 800 << 600 << 2;
        QTest::newRow("1024x768") << 1024 << 768 << 3;
        QTest::newRow("1152x864") << 1152 << 864 << 3;
        QTest::newRow("sum 1100") << 700 << 400 << 0;
        QTest::newRow("sum 1791") << 1000 << 791 << 0;
    }
    void screen_classes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, screen_class);
        QCOMPARE(screen_class_for(width, height), screen_class);
    }

    void question_font_sizes_data()
    {
        QTest::addColumn<int>("screen_class");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("points");
        QTest::newRow("1024x768, 50") << 3 << 50 << 26;
        QTest::newRow("1024x768, 51") << 3 << 51 << 24;
        QTest::newRow("1024x768, 139") << 3 << 139 << 24;
        QTest::newRow("1024x768, 140") << 3 << 140 << 18;
        QTest::newRow("640x480, 140") << 1 << 140 << 10;
        QTest::newRow("800x600, 10") << 2 << 10 << 16;
        QTest::newRow("class 0 keeps the layout") << 0 << 10 << 0;
    }
    void question_font_sizes()
    {
        QFETCH(int, screen_class);
        QFETCH(int, length);
        QFETCH(int, points);
        QCOMPARE(saver_font_points(screen_class, question_length_class(length)), points);
    }

    void answer_length_class_counts_only_long_answers()
    {
        QCOMPARE(answers_length_class(question("q", {QString(50, 'x'), "y"}, {1})), LengthClass::Short);
        QCOMPARE(answers_length_class(question("q", {QString(51, 'x')}, {1})), LengthClass::Medium);
        QCOMPARE(answers_length_class(question("q", {"a", QString(140, 'x')}, {1})), LengthClass::Long);
    }

    void saver_settings_are_clamped_data()
    {
        QTest::addColumn<QString>("aspeed");
        QTest::addColumn<QString>("cspeed");
        QTest::addColumn<QString>("rand");
        QTest::addColumn<int>("answer_delay");
        QTest::addColumn<int>("correct_delay");
        QTest::addColumn<int>("random_order");
        QTest::newRow("absent") << "3" << "6" << "0" << 3 << 6 << 0;
        QTest::newRow("plain numbers") << "5" << "10" << "1" << 5 << 10 << 1;
        QTest::newRow("not numbers") << "abc" << "" << "yes" << 3 << 6 << 0;
        QTest::newRow("negative") << "-5" << "0" << "0" << 1 << 1 << 0;
        QTest::newRow("too large") << "40000" << "99999999999" << "0" << 3600 << 3600 << 0;
        QTest::newRow("RandQuestions=2") << " 4" << "7 " << "2" << 4 << 7 << 1;
    }
    void saver_settings_are_clamped()
    {
        QFETCH(QString, aspeed);
        QFETCH(QString, cspeed);
        QFETCH(QString, rand);
        QFETCH(int, answer_delay);
        QFETCH(int, correct_delay);
        QFETCH(int, random_order);
        const SaverSettings s = saver_settings_from(aspeed, cspeed, rand);
        QCOMPARE(s.answer_delay, answer_delay);
        QCOMPARE(s.correct_delay, correct_delay);
        QCOMPARE(s.random_order, random_order);
    }

    void cycle_steps_and_card_length_data()
    {
        QTest::addColumn<int>("aspeed");
        QTest::addColumn<int>("cspeed");
        QTest::addColumn<int>("card_seconds");
        QTest::newRow("defaults") << 3 << 6 << 16;
        QTest::newRow("5 and 10") << 5 << 10 << 22;
        QTest::newRow("longest") << 3600 << 3600 << 7207;
    }
    void cycle_steps_and_card_length()
    {
        QFETCH(int, aspeed);
        QFETCH(int, cspeed);
        QFETCH(int, card_seconds);
        SaverCycle cycle;
        cycle.start({aspeed, cspeed, 0}, 205, index_order());
        QCOMPARE(cycle.current_card(), 1);
        const Run r = run_cycle(cycle, 2 * card_seconds);
        const QMap<int, SaverStep> expected{{3, SaverStep::FadeInQuestion},
                                            {aspeed + 3, SaverStep::ShowAnswers},
                                            {aspeed + cspeed + 3, SaverStep::Highlight},
                                            {aspeed + cspeed + 6, SaverStep::FadeOut},
                                            {card_seconds + 3, SaverStep::FadeInQuestion},
                                            {card_seconds + aspeed + 3, SaverStep::ShowAnswers},
                                            {card_seconds + aspeed + cspeed + 3, SaverStep::Highlight},
                                            {card_seconds + aspeed + cspeed + 6, SaverStep::FadeOut}};
        QCOMPARE(r.steps, expected);
        QCOMPARE(r.new_cards, (QList<int>{card_seconds, 2 * card_seconds}));
        QCOMPARE(r.cards, (QList<int>{2, 3}));
    }

    void index_order_wraps_to_the_first_card()
    {
        SaverCycle cycle;
        cycle.start({1, 1, 0}, 3, index_order());
        const Run r = run_cycle(cycle, 9 * 4);
        QCOMPARE(r.cards, (QList<int>{2, 3, 1, 2}));
    }

    void random_order_never_reads_past_the_list()
    {
        // A full bank in random order, three laps: every card once per lap.
        Random random;
        random.reseed(7);
        const std::vector<int16> order = shuffle_cards(1000, random);
        SaverCycle cycle;
        cycle.start({1, 1, 1}, 1000, order);
        QCOMPARE(cycle.current_card(), int(order[1]));
        const Run r = run_cycle(cycle, 9 * 3000);
        QCOMPARE(r.cards.size(), 3000);
        for (int lap = 0; lap < 3; ++lap) {
            QSet<int> seen;
            for (int i = 0; i < 1000; ++i) {
                const int card = r.cards[lap * 1000 + i];
                QVERIFY(card >= 1 && card <= 1000);
                seen.insert(card);
            }
            QCOMPARE(seen.size(), 1000);
        }
        QCOMPARE(r.cards[999], int(order[1]));  // the lap closes on the first slot
        QCOMPARE(r.cards[0], int(order[2]));
    }
};

QTEST_GUILESS_MAIN(TestFlashCardLogic)
#include "tst_flash_card_logic.moc"
