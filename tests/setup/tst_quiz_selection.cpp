#include "setup/quiz_options.h"
#include "setup/quiz_selection.h"

#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "core/chance_and_time.h"
#include "core/student_files.h"
#include "shell/startup_logic.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <set>

using namespace quoba;

namespace {

// A compiled bank as the program holds it once the quiz-setup window has
// loaded: numbering and part length from start-up, then the setup's reload,
// whose count is not rounded.
std::unique_ptr<AppState> program_bank(const QString& id)
{
    auto state = std::make_unique<AppState>();
    if (!load_bank(*state, id))
        return nullptr;
    complete_bank_records(*state);
    state->part_length = static_cast<int16>(state->test_info.question_count / 4);
    state->quiz_length = state->part_length;
    if (!load_bank(*state, id))
        return nullptr;
    state->total_questions = state->test_info.question_count;
    state->student_name = QStringLiteral("STUDENT");
    return state;
}

// `n` questions "Question i", numbered as start-up numbers them; question i
// is in category (i - 1) mod 3 + 1.
std::unique_ptr<AppState> small_bank(int n)
{
    auto state = std::make_unique<AppState>();
    for (int i = 1; i <= n; ++i) {
        QuestionInfo& q = state->question(i);
        q.text = QStringLiteral("Question %1").arg(i);
        q.category = static_cast<int16>((i - 1) % 3 + 1);
    }
    for (int i = 1; i <= kNumberedQuestions; ++i) {
        state->question(i).question_id = static_cast<int16>(i);
        state->question(i).quiz_part = static_cast<int16>((i - 1) % 4 + 1);
    }
    state->test_info.bank_id = state->test_info.bank_key = QStringLiteral("70070");
    state->test_info.question_count = static_cast<int16>(n);
    state->part_length = static_cast<int16>(n / 4);
    state->quiz_length = state->part_length;
    state->total_questions = static_cast<int16>(n);
    state->student_name = QStringLiteral("STUDENT");
    return state;
}

// "70070", "70171" or "small N".
std::unique_ptr<AppState> fixture_bank(const QString& name)
{
    if (name.startsWith(QLatin1String("small ")))
        return small_bank(name.mid(6).toInt());
    return program_bank(name);
}

QList<int> asked(const AppState& state)
{
    QList<int> indices;
    for (int k = 1; k <= state.quiz_length; ++k)
        indices << question_at(state, k);
    return indices;
}

QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

QList<int> arithmetic(int first, int step, int length)
{
    QList<int> list;
    for (int k = 0; k < length; ++k)
        list << first + k * step;
    return list;
}

// The quiz-setup labels as a choice of option leaves them; `count` -1 keeps
// the offered count.
QuizRequest request_for(const AppState& state, int option, int count = -1, bool ask_wrong = false)
{
    QuizRequest request;
    request.option = option;
    request.count = count < 0 ? offered_count(state, option) : count;
    request.total_shown = state.total_questions;
    request.ask_wrong = ask_wrong;
    return request;
}

QList<int> build(AppState& state, const QuizRequest& request, bool shuffle, quint32 seed = 1)
{
    Random random;
    random.reseed(seed);
    state.randomize_questions = shuffle ? 1 : 0;
    if (build_quiz(state, request, random) != SelectionOutcome::Ready)
        return {QList<int>{-1}};
    return asked(state);
}

void write_file(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(data), data.size());
}

// A results file in the format the quiz writes: 1000 lines " f, i".
QByteArray results_with_flags(const QList<int>& wrong)
{
    QByteArray out;
    for (int i = 1; i <= kMaxQuestions; ++i)
        out += (wrong.contains(i) ? " 1, " : " 0, ") + QByteArray::number(i) + "\r\n";
    return out;
}

}  // namespace

class TstQuizSelection : public QObject {
    Q_OBJECT
private slots:
    void the_banks_hold_what_the_quizzes_assume()
    {
        auto indesign = program_bank("70070");
        auto photoshop = program_bank("70171");
        QVERIFY(indesign && photoshop);
        QCOMPARE(indesign->total_questions, 205);
        QCOMPARE(indesign->part_length, 51);
        QCOMPARE(photoshop->total_questions, 246);
        QCOMPARE(photoshop->part_length, 61);
        // The reload keeps start-up's numbering.
        QCOMPARE(indesign->question(205).quiz_part, 1);
    }

    void option_captions_and_counts_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("count");
        const char* parts[] = {"A", "B", "C", "D"};
        for (int option = 1; option <= 4; ++option) {
            QTest::addRow("InDesign Quiz %s", parts[option - 1])
                << "70070" << option << QStringLiteral("Start Quiz -%1-").arg(parts[option - 1]) << 51;
            QTest::addRow("Photoshop Quiz %s", parts[option - 1])
                << "70171" << option << QStringLiteral("Start Quiz -%1-").arg(parts[option - 1]) << 61;
        }
        QTest::newRow("InDesign all") << "70070" << 5 << "Final Exam" << 205;
        QTest::newRow("InDesign final") << "70070" << 6 << "Final Exam" << 205;
        QTest::newRow("Photoshop all") << "70171" << 5 << "Final Exam" << 246;
        QTest::newRow("Photoshop final") << "70171" << 6 << "Final Exam" << 246;
    }
    void option_captions_and_counts()
    {
        QFETCH(QString, bank);
        QFETCH(int, option);
        QFETCH(QString, caption);
        QFETCH(int, count);
        auto state = program_bank(bank);
        QVERIFY(state);
        QCOMPARE(start_caption(option), caption);
        QCOMPARE(int(offered_count(*state, option)), count);
    }

    void unshuffled_quizzes_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("count");  // -1: the offered count
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("length");
        QTest::newRow("InDesign Quiz A") << "70070" << 1 << -1 << 1 << 4 << 51;
        QTest::newRow("InDesign Quiz B") << "70070" << 2 << -1 << 2 << 4 << 51;
        QTest::newRow("InDesign Quiz C") << "70070" << 3 << -1 << 3 << 4 << 51;  // 3, 7, ..., 203
        QTest::newRow("InDesign Quiz D") << "70070" << 4 << -1 << 4 << 4 << 51;
        QTest::newRow("InDesign all") << "70070" << 5 << -1 << 1 << 1 << 205;
        QTest::newRow("InDesign final") << "70070" << 6 << -1 << 1 << 1 << 205;
        QTest::newRow("InDesign final, first 20") << "70070" << 6 << 20 << 1 << 1 << 20;
        QTest::newRow("InDesign Quiz B, first 5") << "70070" << 2 << 5 << 2 << 4 << 5;
        QTest::newRow("InDesign final, count 0") << "70070" << 6 << 0 << 1 << 1 << 0;
        QTest::newRow("Photoshop Quiz A") << "70171" << 1 << -1 << 1 << 4 << 61;
        QTest::newRow("Photoshop Quiz B") << "70171" << 2 << -1 << 2 << 4 << 61;
        QTest::newRow("Photoshop Quiz C") << "70171" << 3 << -1 << 3 << 4 << 61;
        QTest::newRow("Photoshop Quiz D") << "70171" << 4 << -1 << 4 << 4 << 61;  // up to 244
        QTest::newRow("Photoshop all") << "70171" << 5 << -1 << 1 << 1 << 246;
        QTest::newRow("Photoshop final") << "70171" << 6 << -1 << 1 << 1 << 246;
        QTest::newRow("10 questions, Quiz C") << "small 10" << 3 << -1 << 3 << 4 << 2;
        QTest::newRow("10 questions, final") << "small 10" << 6 << -1 << 1 << 1 << 10;
        QTest::newRow("3 questions, Quiz A is empty") << "small 3" << 1 << -1 << 1 << 4 << 0;
        QTest::newRow("3 questions, all") << "small 3" << 5 << -1 << 1 << 1 << 3;
        // Counts no label offers still stop at the bank's last question.
        QTest::newRow("10 questions, Quiz B asked for 9") << "small 10" << 2 << 9 << 2 << 4 << 3;
        QTest::newRow("InDesign final asked for 300") << "70070" << 6 << 300 << 1 << 1 << 205;
    }
    void unshuffled_quizzes()
    {
        QFETCH(QString, bank);
        QFETCH(int, option);
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, step);
        QFETCH(int, length);
        auto state = fixture_bank(bank);
        QVERIFY(state);
        QCOMPARE(build(*state, request_for(*state, option, count), false), arithmetic(first, step, length));
        QCOMPARE(int(state->quiz_kind), option);
        QCOMPARE(int(state->quiz_start), first);
        QCOMPARE(int(state->quiz_step), step);
        for (int index : asked(*state)) {
            QVERIFY2(!state->question(index).text.isEmpty(), qPrintable(QString::number(index)));
            QCOMPARE(state->question(index).answer_state, 3);
        }
    }

    void a_shortened_shuffled_quiz_samples_the_whole_quiz_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("count");
        QTest::newRow("InDesign final, 20") << "70070" << 6 << 20;
        QTest::newRow("Photoshop Quiz C, 10") << "70171" << 3 << 10;
        QTest::newRow("13 questions, all, 5") << "small 13" << 5 << 5;
    }
    void a_shortened_shuffled_quiz_samples_the_whole_quiz()
    {
        QFETCH(QString, bank);
        QFETCH(int, option);
        QFETCH(int, count);
        auto state = fixture_bank(bank);
        QVERIFY(state);
        const QList<int> unshuffled = build(*state, request_for(*state, option, count), false);
        std::set<int> seen;
        for (quint32 seed = 1; seed <= 200; ++seed) {
            const QList<int> quiz = build(*state, request_for(*state, option, count), true, seed);
            QCOMPARE(quiz.size(), count);
            QCOMPARE(std::set<int>(quiz.begin(), quiz.end()).size(), size_t(count));
            seen.insert(quiz.begin(), quiz.end());
        }
        QVERIFY(*seen.rbegin() > unshuffled.last());
    }

    // Shuffled quizzes only ask questions of the bank, of their own part,
    // each once.
    void shuffling_never_passes_the_last_question_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<int>("option");
        for (const char* name : {"70070", "70171", "small 10", "small 13"})
            for (int option = 1; option <= 6; ++option)
                QTest::addRow("%s, option %d", name, option) << QString(name) << option;
    }
    void shuffling_never_passes_the_last_question()
    {
        QFETCH(QString, bank);
        QFETCH(int, option);
        auto state = fixture_bank(bank);
        QVERIFY(state);
        const int total = state->total_questions;
        const int length = offered_count(*state, option);
        bool moved = false;
        for (quint32 seed = 1; seed <= 500; ++seed) {
            const QList<int> quiz = build(*state, request_for(*state, option), true, seed);
            QCOMPARE(quiz.size(), length);
            QCOMPARE(std::set<int>(quiz.begin(), quiz.end()).size(), size_t(length));
            for (int index : quiz) {
                QVERIFY2(index >= 1 && index <= total, qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(index)));
                if (option <= 4)
                    QCOMPARE((index - 1) % 4 + 1, option);
            }
            moved = moved || quiz != sorted(quiz);
        }
        QVERIFY(moved || length < 2);
    }

    void only_incorrect_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("wrong");  // empty: no results file
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<bool>("filtered");  // false: the plain quiz, without a message
        const QList<int> quiz_a = arithmetic(1, 4, 51);
        QTest::newRow("5 and 13 on Quiz A") << "70070" << 1 << -1 << QList<int>{5, 13} << false << QList<int>{5, 13} << true;
        QTest::newRow("5 and 13 on Quiz A, shuffling") << "70070" << 1 << -1 << QList<int>{5, 13} << true << QList<int>{5, 13} << true;
        QTest::newRow("none of Quiz A's") << "70070" << 1 << -1 << QList<int>{2, 6, 204} << false << quiz_a << false;
        QTest::newRow("no results file") << "70070" << 1 << -1 << QList<int>{} << false << quiz_a << false;
        QTest::newRow("first 2 of Quiz A") << "70070" << 1 << 2 << QList<int>{5, 13} << false << QList<int>{5} << true;
        QTest::newRow("final exam") << "70070" << 6 << -1 << QList<int>{3, 200} << true << QList<int>{3, 200} << true;
        QTest::newRow("Photoshop Quiz D") << "70171" << 4 << -1 << QList<int>{8, 244, 245} << true << QList<int>{8, 244} << true;
        QTest::newRow("10 questions, Quiz B") << "small 10" << 2 << -1 << QList<int>{6, 10} << false << QList<int>{6} << true;
    }
    void only_incorrect()
    {
        QFETCH(QString, bank);
        QFETCH(int, option);
        QFETCH(int, count);
        QFETCH(QList<int>, wrong);
        QFETCH(bool, shuffle);
        QFETCH(QList<int>, expected);
        QFETCH(bool, filtered);
        auto state = fixture_bank(bank);
        QVERIFY(state);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!wrong.isEmpty())
            write_file(results_file_path(*state, dir.path()), results_with_flags(wrong));
        load_missed_flags(*state, dir.path());
        QCOMPARE(build(*state, request_for(*state, option, count, true), shuffle), expected);
        QCOMPARE(int(state->missed_only), filtered ? 1 : 99);
    }

    void retake_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QList<int>>("missed");
        QTest::addColumn<QList<int>>("expected");  // {-1}: nothing to retake
        QTest::newRow("Quiz B, 6 and 10") << 2 << QList<int>{6, 10} << QList<int>{6, 10};
        QTest::newRow("Quiz B, in the list's order") << 2 << QList<int>{10, 6} << QList<int>{10, 6};
        QTest::newRow("Quiz B, Quiz C's 7 dropped") << 2 << QList<int>{6, 7, 10} << QList<int>{6, 10};
        QTest::newRow("final exam keeps every part") << 6 << QList<int>{6, 7, 10} << QList<int>{6, 7, 10};
        QTest::newRow("entries outside the bank dropped") << 6 << QList<int>{0, 6, 1200} << QList<int>{6};
        QTest::newRow("nothing missed") << 2 << QList<int>{} << QList<int>{-1};
    }
    void retake()
    {
        QFETCH(int, option);
        QFETCH(QList<int>, missed);
        QFETCH(QList<int>, expected);
        auto state = program_bank("70070");
        QVERIFY(state);
        state->retake_mode = 1;
        state->test_info.missed_count = static_cast<int16>(missed.size());
        for (int k = 0; k < missed.size(); ++k)
            state->test_info.missed_list[k + 1] = static_cast<int16>(missed[k]);
        // The retake checks "only incorrect"; a results file would not matter.
        state->missed_flags[2] = QStringLiteral("1");
        QCOMPARE(build(*state, request_for(*state, option, -1, true), true), expected);
        if (expected == QList<int>{-1}) {
            // The retake is over: the next start builds the chosen quiz.
            QCOMPARE(state->retake_mode, 0);
            QCOMPARE(build(*state, request_for(*state, option), false), arithmetic(option, 4, 51));
            return;
        }
        QCOMPARE(int(state->test_info.missed_count), expected.size());
        QCOMPARE(state->quiz_start, 1);
        QCOMPARE(state->quiz_step, 1);
    }

    void category_quiz_data()
    {
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("category 2") << QList<int>{2} << 12 << false << QList<int>{2, 5, 8, 11};
        QTest::newRow("category 0 counts as 1") << QList<int>{1} << 12 << false << QList<int>{1, 4, 7, 10};
        QTest::newRow("categories 1 and 3") << QList<int>{1, 3} << 12 << false << QList<int>{1, 3, 4, 6, 7, 9, 10, 12};
        QTest::newRow("of the first 6") << QList<int>{2} << 6 << false << QList<int>{2, 5};
        QTest::newRow("category 2, shuffled") << QList<int>{2} << 12 << true << QList<int>{2, 5, 8, 11};
        QTest::newRow("of the first 6, shuffled") << QList<int>{2} << 6 << true << QList<int>{2, 5};
    }
    void category_quiz()
    {
        QFETCH(QList<int>, chosen);
        QFETCH(int, count);
        QFETCH(bool, shuffle);
        QFETCH(QList<int>, expected);
        auto state = small_bank(12);
        state->question(1).category = 0;
        state->category_info.category_quiz = -1;
        for (int c : chosen)
            state->category_info.selected[c] = -1;
        for (quint32 seed = 1; seed <= (shuffle ? 50u : 1u); ++seed) {
            const QList<int> quiz = build(*state, request_for(*state, AllQuestions, count), shuffle, seed);
            QCOMPARE(shuffle ? sorted(quiz) : quiz, expected);
        }
    }

    void a_category_quiz_without_questions_is_not_built_data()
    {
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<int>("count");
        QTest::newRow("none chosen") << QList<int>{} << 12;
        QTest::newRow("a category without questions") << QList<int>{7} << 12;
        QTest::newRow("none among the first") << QList<int>{2} << 1;
    }
    void a_category_quiz_without_questions_is_not_built()
    {
        QFETCH(QList<int>, chosen);
        QFETCH(int, count);
        auto state = small_bank(12);
        state->category_info.category_quiz = -1;
        for (int c : chosen)
            state->category_info.selected[c] = -1;
        state->quiz_length = 5;
        Random random;
        QCOMPARE(build_quiz(*state, request_for(*state, AllQuestions, count), random), SelectionOutcome::NoQuestions);
        QCOMPARE(state->quiz_length, 5);
        for (int i = 1; i <= 12; ++i)
            QCOMPARE(state->question(i).answer_state, 0);
    }

    void the_count_spinner_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("expected");
        QTest::newRow("down at 1") << 1 << 1 << true << 1;
        QTest::newRow("down from 0") << 1 << 0 << true << 1;
        QTest::newRow("down") << 1 << 30 << true << 29;
        QTest::newRow("up") << 1 << 30 << false << 31;
        QTest::newRow("Quiz A up at its cap") << 1 << 51 << false << 51;
        QTest::newRow("Quiz D up at its cap") << 4 << 51 << false << 51;
        QTest::newRow("Quiz B up from past its cap") << 2 << 205 << false << 51;
        QTest::newRow("all up past the part length") << 5 << 51 << false << 52;
        QTest::newRow("final up at the total") << 6 << 205 << false << 205;
        QTest::newRow("final down at the total") << 6 << 205 << true << 204;
    }
    void the_count_spinner()
    {
        QFETCH(int, option);
        QFETCH(int, count);
        QFETCH(bool, down);
        QFETCH(int, expected);
        auto state = program_bank("70070");
        QVERIFY(state);
        QCOMPARE(int(spin_count(*state, option, static_cast<int16>(count), down)), expected);
    }

    // A start overwrites quiz_length; Quiz A to D keep their own length.
    void part_counts_survive_other_quizzes_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<int>("before");  // final exam count; -1: the total
        QTest::newRow("InDesign after a final exam") << "70070" << -1;
        QTest::newRow("Photoshop after a final exam") << "70171" << -1;
        QTest::newRow("Photoshop after 20 questions") << "70171" << 20;
    }
    void part_counts_survive_other_quizzes()
    {
        QFETCH(QString, bank);
        QFETCH(int, before);
        auto state = program_bank(bank);
        QVERIFY(state);
        const int part = state->part_length;
        build(*state, request_for(*state, FinalExam, before), true);
        QCOMPARE(int(state->quiz_length), before < 0 ? int(state->total_questions) : before);
        QCOMPARE(int(offered_count(*state, QuizA)), part);
        QCOMPARE(int(spin_count(*state, QuizA, static_cast<int16>(part), false)), part);
        const QList<int> quiz = build(*state, request_for(*state, QuizA), true, 7);
        QCOMPARE(quiz.size(), part);
        for (int index : quiz)
            QVERIFY2(!state->question(index).text.isEmpty(), qPrintable(QString::number(index)));
    }

    // The quiz marks what it asks, and nothing else, as not yet answered right.
    void marks_only_the_questions_asked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("shortened, shuffled final exam") << "shortened";
        QTest::newRow("shuffled Quiz C") << "part";
        QTest::newRow("only incorrect") << "only incorrect";
        QTest::newRow("categories") << "categories";
        QTest::newRow("retake") << "retake";
    }
    void marks_only_the_questions_asked()
    {
        QFETCH(QString, kind);
        auto state = program_bank("70070");
        QVERIFY(state);
        for (int i = 1; i <= kMaxQuestions; ++i)
            state->missed_flags[i] = QStringLiteral("0");
        QuizRequest request = request_for(*state, QuizC);
        if (kind == "shortened") {
            request = request_for(*state, FinalExam, 20);
        } else if (kind == "only incorrect") {
            state->missed_flags[7] = state->missed_flags[43] = QStringLiteral("1");
            request.ask_wrong = true;
        } else if (kind == "categories") {
            for (int i = 1; i <= 205; ++i)
                state->question(i).category = static_cast<int16>(i % 7 == 0 ? 2 : 1);
            state->category_info.category_quiz = -1;
            state->category_info.selected[2] = -1;
            request = request_for(*state, AllQuestions);
        } else if (kind == "retake") {
            state->retake_mode = 1;
            state->test_info.missed_count = 2;
            state->test_info.missed_list[1] = 187;
            state->test_info.missed_list[2] = 11;
            request.ask_wrong = true;
        }
        const QList<int> quiz = build(*state, request, true, 3);
        QVERIFY(!quiz.isEmpty());
        QList<int> marked, in_state_3;
        for (int i = 1; i <= kMaxQuestions; ++i) {
            if (state->missed_flags[i] == QLatin1String("1"))
                marked << i;
            if (state->question(i).answer_state == 3)
                in_state_3 << i;
        }
        QCOMPARE(marked, sorted(quiz));
        QCOMPARE(in_state_3, sorted(quiz));
    }

    void reading_missed_flags_data()
    {
        QTest::addColumn<QString>("place");  // "file", "missing" or "folder"
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("first");  // flags 1..4; empty: not checked
        QTest::addColumn<int>("ones");           // flags "1"; -1: not checked

        const QStringList zeros{"0", "0", "0", "0"};
        QTest::newRow("missing") << "missing" << QByteArray() << zeros << 0;
        QTest::newRow("a folder in its place") << "folder" << QByteArray() << zeros << 0;
        QTest::newRow("empty") << "file" << QByteArray() << zeros << 0;
        QTest::newRow("results format") << "file" << QByteArray(" 1, 1\r\n 0, 2\r\n 1, 3\r\n-1, 4\r\n")
                                        << QStringList{"1", "0", "1", "-1"} << 2;
        QTest::newRow("one field per line") << "file" << QByteArray("1\r\n0\r\n1\r\n1")
                                            << QStringList{"1", "0", "1", "1"} << 3;
        QTest::newRow("CR-only line ends") << "file" << QByteArray(" 1, 1\r 0, 2\r 1, 3\r 1, 4\r")
                                           << QStringList{"1", "0", "1", "1"} << 3;
        QTest::newRow("LF-only line ends") << "file" << QByteArray(" 0, 1\n 1, 2\n 1, 3\n 0, 4\n")
                                           << QStringList{"0", "1", "1", "0"} << 2;
        QTest::newRow("blank lines count") << "file" << QByteArray(" 1, 1\r\n\r\n 1, 3\r\n")
                                           << QStringList{"1", "0", "1", "0"} << 2;
        QTest::newRow("odd values") << "file" << QByteArray("abc, 1\r\n2.5, 2\r\n 1 2, 3\r\n\t1\t, 4\r\n")
                                    << QStringList{"0", "2.5", "12", "1"} << 1;

        QByteArray many;
        for (int i = 1; i <= 5000; ++i)
            many += " 1, " + QByteArray::number(i) + "\r\n";
        QTest::newRow("5000 lines") << "file" << many << QStringList{"1", "1", "1", "1"} << kMaxQuestions;

        QByteArray binary(64 * 1024, '\0');
        QRandomGenerator bytes(42);
        for (char& c : binary)
            c = static_cast<char>(bytes.bounded(256));
        QTest::newRow("binary") << "file" << binary << QStringList() << -1;

        // A few megabytes here; the benchmark reads a 100 MB one.
        QByteArray large;
        for (int i = 1; large.size() < 4 * 1024 * 1024; ++i)
            large += (i % 2 ? " 1, " : " 0, ") + QByteArray::number(i) + "\r\n";
        QTest::newRow("large") << "file" << large << QStringList{"1", "0", "1", "0"} << kMaxQuestions / 2;
        QTest::newRow("one endless line") << "file" << QByteArray("1") + QByteArray(4 * 1024 * 1024, ' ')
                                          << QStringList{"1", "0", "0", "0"} << 1;
    }
    void reading_missed_flags()
    {
        QFETCH(QString, place);
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, first);
        QFETCH(int, ones);
        auto state = small_bank(12);
        for (int i = 1; i <= kMaxQuestions; ++i)
            state->missed_flags[i] = QStringLiteral("1");  // left from an earlier quiz
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = results_file_path(*state, dir.path());
        if (place == "file")
            write_file(path, contents);
        else if (place == "folder")
            QVERIFY(QDir().mkpath(path));

        quoba::load_missed_flags(*state, dir.path());

        QCOMPARE(state->missed_flags.size(), size_t(kMaxQuestions + 1));
        if (!first.isEmpty())
            QCOMPARE(QStringList(state->missed_flags.begin() + 1, state->missed_flags.begin() + 5), first);
        int counted = 0;
        static const QRegularExpression number(QStringLiteral("^-?(\\d+|\\d*\\.\\d+)$"));
        for (int i = 1; i <= kMaxQuestions; ++i) {
            QVERIFY2(number.match(state->missed_flags[i]).hasMatch(), qPrintable(state->missed_flags[i]));
            counted += state->missed_flags[i] == QLatin1String("1");
        }
        if (ones >= 0)
            QCOMPARE(counted, ones);
    }

    void the_results_file_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "SMITH" << "70070.SMITH.results";
        QTest::newRow("separators stay in the folder") << "../x/y" << "70070... x y.results";
    }
    void the_results_file()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        auto state = small_bank(4);
        state->student_name = name;
        const QString path = quoba::results_file_path(*state, QStringLiteral("/data/quoba"));
        QCOMPARE(path, QStringLiteral("/data/quoba/") + file);
    }

    void normalise_student_name_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "STUDENT";
        QTest::newRow("blanks") << "   " << "STUDENT";
        QTest::newRow("only marks") << "---" << "STUDENT";
        QTest::newRow("apostrophe and hyphen") << "o'brien-2" << "O BRIEN 2";
        QTest::newRow("outer blanks stay") << " smith " << " SMITH ";
        QTest::newRow("sharp s") << QStringLiteral("straße") << "STRA E";
        QTest::newRow("ligature keeps its length") << QStringLiteral("\uFB01le") << " LE";
        QTest::newRow("accent") << QStringLiteral("élan") << " LAN";
        QTest::newRow("emoji alone") << QStringLiteral("\U0001F600") << "STUDENT";
        QTest::newRow("emoji in a name") << QStringLiteral("a\U0001F600b") << "A  B";
        QTest::newRow("tab alone") << "\t" << "STUDENT";
        QTest::newRow("tab in a name") << "a\tb" << "A B";
        QTest::newRow("slashes") << "a/b\\c" << "A B C";
        QTest::newRow("300 characters") << QString(300, QLatin1Char('x')) << QString(200, QLatin1Char('X'));
    }
    void normalise_student_name()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(quoba::normalise_student_name(typed), expected);
    }

    void time_limit_from_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-5" << 1;
        QTest::newRow("not a number") << "abc" << 1;
        QTest::newRow("blank between digits") << "1 2" << 12;
        QTest::newRow("beyond 16 bits") << "40000" << 32767;
        QTest::newRow("500") << "500" << 500;
        QTest::newRow("half to even") << "2.5" << 2;
        QTest::newRow("half rounds to 0, raised") << "0.5" << 1;
        QTest::newRow("huge exponent") << "1e300" << 32767;
    }
    void time_limit_from_text()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QCOMPARE(int(quoba::time_limit_from_text(text)), minutes);
    }

    void option_locks_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<bool>("at_load");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("count");
        QTest::addColumn<bool>("questions");
        QTest::newRow("InDesign") << "70070" << true << false << false << false;
        QTest::newRow("Photoshop") << "70171" << false << false << false << false;
        QTest::newRow("70064 at a start") << "70064" << false << true << true << false;
        QTest::newRow("25001 at load") << "25001" << true << true << true << false;
        QTest::newRow("70118 at load") << "70118" << true << false << true << false;
        QTest::newRow("70118 at a start") << "70118" << false << false << false << false;
        QTest::newRow("70258") << "70258" << false << false << false << true;
    }
    void option_locks()
    {
        QFETCH(QString, bank);
        QFETCH(bool, at_load);
        QFETCH(bool, answers);
        QFETCH(bool, count);
        QFETCH(bool, questions);
        const OptionLocks locks = quoba::option_locks(bank, at_load);
        QCOMPARE(locks.random_answers, answers);
        QCOMPARE(locks.show_answer_count, count);
        QCOMPARE(locks.random_questions, questions);
    }

    void category_names_match_trimmed_and_in_any_case_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<int>>("selected");  // categories whose switch ends at -1
        const QStringList three = {"Layers", " Type ", "Color"};
        QTest::newRow("exact") << three << QStringList{"Layers"} << QList<int>{1};
        QTest::newRow("other case") << three << QStringList{"LAYERS", "color"} << QList<int>{1, 3};
        QTest::newRow("blanks on either side") << three << QStringList{"  type"} << QList<int>{2};
        QTest::newRow("inner blanks count") << three << QStringList{"Lay ers"} << QList<int>{};
        QTest::newRow("one name, two categories") << QStringList{"Type", "Layers", "TYPE "} << QStringList{"type"}
                                                   << QList<int>{1, 3};
        QTest::newRow("nothing") << three << QStringList{} << QList<int>{};
    }
    void category_names_match_trimmed_and_in_any_case()
    {
        QFETCH(QStringList, categories);
        QFETCH(QStringList, entries);
        QFETCH(QList<int>, selected);
        CategoryInfo cats;
        cats.count = static_cast<int16>(categories.size());
        for (int c = 1; c <= categories.size(); ++c)
            cats.names[static_cast<size_t>(c)] = categories[c - 1];
        // Switches an earlier category start left, the highest too.
        cats.selected.fill(-1);
        select_categories(cats, entries);
        for (int c = 1; c <= kMaxCategories; ++c)
            QCOMPARE(cats.selected[static_cast<size_t>(c)], selected.contains(c) ? int16(-1) : int16(0));
    }
};

QTEST_GUILESS_MAIN(TstQuizSelection)
#include "tst_quiz_selection.moc"
