#include "session/answer_check.h"

#include "core/app_state.h"
#include "core/chance_and_time.h"
#include "core/error_log.h"
#include "core/student_files.h"

#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

// A quiz of `n` questions over indices start, start + step, …: each with four
// answers "a1".."a4", question_id equal to its index, answer_state 3.
std::unique_ptr<AppState> quiz_fixture(int n, int start = 1, int step = 1)
{
    auto state = std::make_unique<AppState>();
    state->quiz_start = static_cast<int16>(start);
    state->quiz_step = static_cast<int16>(step);
    state->quiz_length = static_cast<int16>(n);
    for (int i = 1; i <= kMaxQuestions; ++i) {
        QuestionInfo& q = state->questions[i];
        q.question_id = static_cast<int16>(i);
        q.kind = QStringLiteral("single_answer");
        for (int s = 1; s <= 4; ++s)
            q.answers[s] = QStringLiteral("a%1").arg(s);
        q.correct[1] = 1;
        state->missed_flags[i] = QStringLiteral("0");
    }
    Q_ASSERT(start + (n - 1) * step <= kMaxQuestions);
    for (int k = 1; k <= n; ++k) {
        state->quiz_order[k] = static_cast<int16>(k);
        state->questions[start + (k - 1) * step].answer_state = 3;
    }
    state->test_info.bank_key = QStringLiteral("70070");
    state->student_name = QStringLiteral("STUDENT");
    return state;
}

// Puts question `index` on show as it was stored (no shuffling).
void show(AppState& state, int index)
{
    state.current_question = static_cast<int16>(index);
    state.shown_question = state.questions[index];
}

void set_slots(Slots<int16, kAnswerSlots>& flags, const QList<int>& on)
{
    flags.fill(0);
    for (int s : on)
        flags[s] = 1;
}

// Stands in for the INI reader: a missing file or value gives the path.
QString read_ini_file(const QString& section, const QString& name, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return file;
    bool in_section = false;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[')) {
            in_section = line.mid(1, line.indexOf(']') - 1).compare(section, Qt::CaseInsensitive) == 0;
        } else if (in_section && line.section('=', 0, 0).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            return line.section('=', 1).trimmed();
        }
    }
    return file;
}

void write_file(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestAnswerCheck : public QObject {
    Q_OBJECT

private slots:
    // Grading by kind.
    void choice_is_all_or_nothing_data();
    void choice_is_all_or_nothing();
    void fill_in_rules_data();
    void fill_in_rules();
    void simulator_result_files_data();
    void simulator_result_files();
    void no_spelling_of_a_result_survives_grading();
    void router_checks_data();
    void router_checks();
    void regrading_counts_the_latest_grading_only();

    // Live score and tallies.
    void live_score_data();
    void live_score();
    void category_tallies();

    // Results file.
    void results_file_format();
    void results_file_replaces_the_old_one();
    void results_file_failure_keeps_the_old_one();

    // Preparing a question for display.
    void answer_order_kept_on_second_display();
    void some_kinds_never_reordered_data();
    void some_kinds_never_reordered();
    void input_kind_data();
    void input_kind();
    void position_outside_the_bank_raises_9_data();
    void position_outside_the_bank_raises_9();
    void empty_question_record();

    // Reading the page back.
    void store_page_fields_data();
    void store_page_fields();
};

void TestAnswerCheck::choice_is_all_or_nothing_data()
{
    QTest::addColumn<QList<int>>("correct");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("given");

    QTest::newRow("both correct chosen") << QList<int>{1, 3} << QList<int>{1, 3} << true << " A C";
    QTest::newRow("one of two") << QList<int>{1, 3} << QList<int>{1} << false << " A";
    QTest::newRow("one too many") << QList<int>{1, 3} << QList<int>{1, 3, 4} << false << " A C D";
    QTest::newRow("single, slot F") << QList<int>{6} << QList<int>{6} << true << " F";
    QTest::newRow("single, wrong slot") << QList<int>{2} << QList<int>{1} << false << " A";
    QTest::newRow("nothing chosen") << QList<int>{2} << QList<int>{} << false << "";
    QTest::newRow("no correct slot, nothing chosen") << QList<int>{} << QList<int>{} << true << "";
    QTest::newRow("no correct slot, one chosen") << QList<int>{} << QList<int>{5} << false << " E";
}

void TestAnswerCheck::choice_is_all_or_nothing()
{
    QFETCH(QList<int>, correct);
    QFETCH(QList<int>, chosen);
    QFETCH(bool, right);
    QFETCH(QString, given);

    auto state = quiz_fixture(10);
    state->show_answer_when_right = 0;
    state->show_answer_when_wrong = 1;
    QuestionInfo& q = state->questions[7];
    set_slots(q.correct, correct);
    set_slots(q.chosen, chosen);
    state->given_answers[7] = QStringLiteral("stale");
    state->missed_flags[7] = right ? QStringLiteral("1") : QStringLiteral("0");
    show(*state, 7);

    const bool open_answer_window = check_answer(*state, QString(), read_ini_file);

    QCOMPARE(state->check_result, right ? 1 : 99);
    QCOMPARE(q.answer_state, right ? 1 : 2);
    QCOMPARE(state->missed_flags[7], right ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(state->given_answers[7], given);
    QCOMPARE(open_answer_window, !right);
}

void TestAnswerCheck::fill_in_rules_data()
{
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");

    QTest::newRow("same text") << QStringList{"Layers"} << "Layers" << true;
    QTest::newRow("letter case") << QStringList{"Layers"} << "lAYERS" << true;
    QTest::newRow("blanks at both ends") << QStringList{"  Master Page "} << "   master page  " << true;
    QTest::newRow("blanks inside") << QStringList{"Master Page"} << "Master  Page" << false;
    QTest::newRow("any slot") << QStringList{"Swatches", "", "Swatch"} << "swatch" << true;
    QTest::newRow("en dash answer, hyphen typed") << QStringList{QStringLiteral("Ctrl") + QChar(0x2013) + QStringLiteral("Z")} << "ctrl-z" << true;
    QTest::newRow("different text") << QStringList{"Layers"} << "Layer" << false;
    QTest::newRow("empty typed") << QStringList{"Layers"} << "" << false;
    QTest::newRow("blank typed, blank slots") << QStringList{"", "  ", "Layers"} << "  " << false;
}

void TestAnswerCheck::fill_in_rules()
{
    QFETCH(QStringList, accepted);
    QFETCH(QString, typed);
    QFETCH(bool, right);

    auto state = quiz_fixture(5);
    QuestionInfo& q = state->questions[3];
    q.kind = QStringLiteral("fill_in_the_blank");
    for (int s = 1; s <= kAnswerSlots; ++s)
        q.answers[s] = s <= accepted.size() ? accepted[s - 1] : QString();
    q.correct.fill(0);
    q.chosen.fill(0);
    q.typed_answer = typed;
    show(*state, 3);

    check_answer(*state, QString(), read_ini_file);

    QCOMPARE(state->check_result, right ? 1 : 99);
    QCOMPARE(q.answer_state, right ? 1 : 2);
    QCOMPARE(state->given_answers[3], typed);
}

void TestAnswerCheck::simulator_result_files_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("file");      // relative to the program folder
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QList<int>>("correct");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("consumed");      // the file was read and deleted

    const QByteArray success = "[Answer]\r\nresult=Success\r\n";
    const QList<int> none;
    QTest::newRow("drag and drop, Success") << "xxxdnd" << "out.ini" << success << none << true << true;
    QTest::newRow("drag and drop, small letters")
        << "xxxdnd" << "out.ini" << QByteArray("[Answer]\r\nresult=success\r\n") << none << false << true;
    QTest::newRow("drag and drop, no file") << "xxxdnd" << "out.ini" << QByteArray() << none << false << true;
    QTest::newRow("drag and drop, upper-case file name") << "xxxdnd" << "OUT.ini" << success << none << true << true;
    QTest::newRow("dialog simulator") << "xxxmssim" << "Sims/OUT.ini" << success << none << true << true;
    QTest::newRow("dialog simulator, file beside the program")
        << "xxxmssim" << "OUT.ini" << success << none << false << false;
    QTest::newRow("second dialog simulator, Failure")
        << "xxxmssim2" << "OUT.ini" << QByteArray("[Answer]\r\nresult=Failure\r\n") << none << false << true;
    QTest::newRow("window simulator without correct slots") << "winsim" << "OUT.ini" << success << none << true << true;
    QTest::newRow("window simulator graded by its buttons")
        << "winsim" << "OUT.ini" << success << QList<int>{2} << false << false;
}

void TestAnswerCheck::simulator_result_files()
{
    QFETCH(QString, marker);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, correct);
    QFETCH(bool, right);
    QFETCH(bool, consumed);

    QTemporaryDir program;
    QVERIFY(program.isValid());
    const QString app_folder = program.path() + '/';
    if (!content.isEmpty())
        write_file(app_folder + file, content);

    auto state = quiz_fixture(4);
    state->app_info.app_folder = app_folder;
    QuestionInfo& q = state->questions[2];
    q.diagrams[1] = marker;
    set_slots(q.correct, correct);
    q.chosen.fill(0);
    show(*state, 2);

    check_answer(*state, app_folder, read_ini_file);

    QCOMPARE(state->check_result, right ? 1 : 99);
    QCOMPARE(q.answer_state, right ? 1 : 2);
    QCOMPARE(QFile::exists(app_folder + file), !content.isEmpty() && !consumed);
}

void TestAnswerCheck::no_spelling_of_a_result_survives_grading()
{
    // Two spellings of one result file: once graded, neither may grade the
    // next drag-and-drop question right.
    QTemporaryDir program;
    QVERIFY(program.isValid());
    const QString app_folder = program.path() + '/';
    write_file(app_folder + "out.ini", "[Answer]\r\nresult=Success\r\n");
    write_file(app_folder + "OUT.INI", "[Answer]\r\nresult=Success\r\n");
    auto state = quiz_fixture(4);
    state->app_info.app_folder = app_folder;
    for (int index : {2, 3}) {
        state->questions[index].diagrams[1] = "xxxdnd";
        state->questions[index].correct.fill(0);
    }
    show(*state, 2);
    check_answer(*state, app_folder, read_ini_file);
    QCOMPARE(state->check_result, 1);
    show(*state, 3);
    check_answer(*state, app_folder, read_ini_file);
    QCOMPARE(state->check_result, 99);
    QVERIFY(QDir(app_folder).entryList(QDir::Files).isEmpty());
}

void TestAnswerCheck::router_checks_data()
{
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QByteArray>("out_ini");   // empty: no file
    QTest::addColumn<QByteArray>("grade_ini"); // empty: no file
    QTest::addColumn<bool>("right");

    const QByteArray device = "[general]\r\nhostname= Router1 \r\nenable=Cisco\r\n";
    QTest::newRow("no checks, nothing ran") << QStringList{"show run", "configure"} << QByteArray() << QByteArray() << true;
    QTest::newRow("bracket check matches") << QStringList{"[hostname]router1"} << device << QByteArray() << true;
    QTest::newRow("equals check matches") << QStringList{"  enable = CISCO "} << device << QByteArray() << true;
    QTest::newRow("both kinds") << QStringList{"[hostname]Router1", "enable=cisco"} << device << QByteArray() << true;
    QTest::newRow("one check differs") << QStringList{"[hostname]Router1", "enable=secret"} << device << QByteArray() << false;
    QTest::newRow("no device file") << QStringList{"[hostname]Router1"} << QByteArray() << QByteArray() << false;
    QTest::newRow("grade.ini does not overrule a check")
        << QStringList{"[hostname]Router2"} << device << QByteArray("correct\r\n") << false;
}

void TestAnswerCheck::router_checks()
{
    QFETCH(QStringList, checks);
    QFETCH(QByteArray, out_ini);
    QFETCH(QByteArray, grade_ini);
    QFETCH(bool, right);

    QTemporaryDir program;
    QVERIFY(program.isValid());
    const QString app_folder = program.path() + '/';
    if (!out_ini.isEmpty())
        write_file(app_folder + "out.ini", out_ini);
    if (!grade_ini.isEmpty())
        write_file(app_folder + "grade.ini", grade_ini);

    auto state = quiz_fixture(4);
    state->app_info.app_folder = app_folder;
    QuestionInfo& q = state->questions[4];
    q.kind = QStringLiteral("fill_in_the_blank");
    q.diagrams[1] = QStringLiteral("xxsim");
    for (int s = 1; s <= kAnswerSlots; ++s)
        q.answers[s] = s <= checks.size() ? checks[s - 1] : QString();
    q.typed_answer.clear();
    show(*state, 4);

    check_answer(*state, app_folder, read_ini_file);

    QCOMPARE(state->check_result, right ? 1 : 99);
    if (!out_ini.isEmpty())
        QVERIFY2(QFile::exists(app_folder + "out.ini"), "the router simulator's files stay");
}

void TestAnswerCheck::regrading_counts_the_latest_grading_only()
{
    auto state = quiz_fixture(4);
    state->category_info.count = 2;
    for (int i = 1; i <= 4; ++i)
        state->questions[i].category = 2;
    QuestionInfo& q = state->questions[1];

    set_slots(q.chosen, {1});
    show(*state, 1);
    check_answer(*state, QString(), read_ini_file);
    calculate_score(*state);
    count_asked_by_category(*state);
    QCOMPARE(state->right_count, 1);
    QCOMPARE(state->category_info.right[2], 1);

    set_slots(q.chosen, {2});
    show(*state, 1);
    check_answer(*state, QString(), read_ini_file);
    const LiveScore score = calculate_score(*state);
    count_asked_by_category(*state);

    QCOMPARE(state->right_count, 0);
    QCOMPARE(score.score_text, QStringLiteral(" 0/ 1"));
    QCOMPARE(state->category_info.asked[2], 4);
    QCOMPARE(state->category_info.right[2], 0);
    QCOMPARE(q.answer_state, 2);
    QCOMPARE(state->missed_flags[1], QStringLiteral("1"));
    QCOMPARE(state->given_answers[1], QStringLiteral(" B"));
}

void TestAnswerCheck::live_score_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<QString>("score_text");
    QTest::addColumn<QString>("percent_text");
    QTest::addColumn<double>("wrong_share");

    QTest::newRow("three of four") << 3 << 1 << " 3/ 4" << " 75%" << 0.25;
    QTest::newRow("two of three") << 2 << 1 << " 2/ 3" << " 66.7%" << 1.0 / 3.0;
    QTest::newRow("one of three hundred") << 1 << 299 << " 1/ 300" << " .3%" << 299.0 / 300.0;
    QTest::newRow("one of sixteen, half up") << 1 << 15 << " 1/ 16" << " 6.3%" << 15.0 / 16.0;
    QTest::newRow("all right") << 4 << 0 << " 4/ 4" << " 100%" << 0.0;
    QTest::newRow("all wrong") << 0 << 2 << " 0/ 2" << " 0%" << 1.0;
    QTest::newRow("nothing graded") << 0 << 0 << " 0/ 0" << " 0%" << 0.0;
}

void TestAnswerCheck::live_score()
{
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(QString, score_text);
    QFETCH(QString, percent_text);
    QFETCH(double, wrong_share);

    // A quiz of right + wrong + 2 positions over indices 2, 4, 6, …; the
    // questions between them are graded right and must not count.
    const int length = right + wrong + 2;
    auto state = quiz_fixture(length, 2, 2);
    for (int i = 1; i <= kMaxQuestions; ++i)
        if (state->questions[i].answer_state == 0)
            state->questions[i].answer_state = 1;
    for (int k = 1; k <= right + wrong; ++k)
        state->questions[2 + (k - 1) * 2].answer_state = k <= right ? 1 : 2;

    const LiveScore score = calculate_score(*state);

    QCOMPARE(score.score_text, score_text);
    QCOMPARE(score.percent_text, percent_text);
    QCOMPARE(score.wrong_share, wrong_share);
    QCOMPARE(score.right, right);
    QCOMPARE(score.graded, right + wrong);
    QCOMPARE(state->right_count, right);
}

void TestAnswerCheck::category_tallies()
{
    // Positions of categories 0, 1, 2, 2, 3 and 9 (past the table's count).
    auto state = quiz_fixture(6);
    state->category_info.count = 3;
    state->category_info.asked[1] = 40;  // stale counts of an earlier check
    state->category_info.right[3] = 40;
    const int categories[] = {0, 1, 2, 2, 3, 9};
    const int states[] = {1, 2, 1, 3, 2, 1};
    for (int k = 1; k <= 6; ++k) {
        state->questions[k].category = static_cast<int16>(categories[k - 1]);
        state->questions[k].answer_state = static_cast<int16>(states[k - 1]);
    }
    state->questions[7].category = 1;  // not in the quiz
    state->questions[7].answer_state = 1;

    count_asked_by_category(*state);

    const CategoryInfo& c = state->category_info;
    QCOMPARE((QList<int>{c.asked[1], c.asked[2], c.asked[3]}), (QList<int>{2, 2, 1}));
    QCOMPARE((QList<int>{c.right[1], c.right[2], c.right[3]}), (QList<int>{1, 1, 0}));
}

void TestAnswerCheck::results_file_format()
{
    auto state = quiz_fixture(10);
    state->student_name = QStringLiteral("O BRIEN 2");
    state->missed_flags[7] = QStringLiteral("1");
    state->missed_flags[8] = QStringLiteral(" 1");  // as the setup reads it back
    state->missed_flags[9] = QString();

    QCOMPARE(results_file_name(*state), QStringLiteral("70070.O BRIEN 2.results"));
    state->student_name = QStringLiteral("../x");
    QVERIFY(!results_file_name(*state).contains('/'));

    const QByteArray contents = results_file_contents(*state);
    QVERIFY(contents.endsWith("\r\n"));
    QCOMPARE(contents.count("\r\n"), kMaxQuestions);
    QCOMPARE(contents.count('\r'), kMaxQuestions);
    QList<QByteArray> lines = contents.split('\n');
    lines.removeLast();
    QCOMPARE(lines.size(), kMaxQuestions);
    QCOMPARE(lines[0], QByteArray(" 0, 1\r"));
    QCOMPARE(lines[6], QByteArray(" 1, 7\r"));
    QCOMPARE(lines[7], QByteArray(" 1, 8\r"));
    QCOMPARE(lines[8], QByteArray(" 0, 9\r"));
    QCOMPARE(lines[999], QByteArray(" 0, 1000\r"));
}

void TestAnswerCheck::results_file_replaces_the_old_one()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto state = quiz_fixture(10);
    state->missed_flags[7] = QStringLiteral("1");
    const QString path = folder.filePath(results_file_name(*state));
    write_file(path, QByteArray(50000, 'x'));

    write_results_file(*state, folder.path());

    QCOMPARE(read_file(path), results_file_contents(*state));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{results_file_name(*state)});
}

void TestAnswerCheck::results_file_failure_keeps_the_old_one()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto state = quiz_fixture(10);

    // The results file's place taken by a folder with a file inside.
    const QString taken = folder.filePath(results_file_name(*state));
    write_file(taken + "/inside.txt", "kept");
    try {
        write_results_file(*state, folder.path());
        QFAIL("writing over a folder succeeded");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number, 75);
    }
    QCOMPARE(read_file(taken + "/inside.txt"), QByteArray("kept"));

    // A folder path that is a file.
    const QString not_a_folder = folder.filePath("plain.txt");
    write_file(not_a_folder, "old");
    try {
        write_results_file(*state, not_a_folder);
        QFAIL("writing into a file as a folder succeeded");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number, 75);
    }
    QCOMPARE(read_file(not_a_folder), QByteArray("old"));

    // A read-only folder; the superuser writes anyway, so only others see it.
    QTemporaryDir read_only;
    const QString old_path = read_only.filePath(results_file_name(*state));
    write_file(old_path, "old results");
    QFile::setPermissions(read_only.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool writable_anyway = QFile(read_only.filePath("probe")).open(QIODevice::WriteOnly);
    QFile::remove(read_only.filePath("probe"));
    if (!writable_anyway) {
        QVERIFY_THROWS_EXCEPTION(RuntimeError, write_results_file(*state, read_only.path()));
        QCOMPARE(read_file(old_path), QByteArray("old results"));
    }
    QFile::setPermissions(read_only.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestAnswerCheck::answer_order_kept_on_second_display()
{
    auto state = quiz_fixture(3);
    state->randomize_answers = 1;
    state->quiz_position = 2;
    QuestionInfo& q = state->questions[2];
    set_slots(q.correct, {3});
    const auto original = q.answers;

    Random random;
    random.reseed(7);
    prepare_question(*state, random);
    const QuestionInfo first = state->shown_question;
    QCOMPARE(first.answers_shuffled, 1);
    QVERIFY2(first.answers != original, "seed 7 changes the order of four answers");
    QStringList shown(first.answers.begin() + 1, first.answers.end());
    QStringList before(original.begin() + 1, original.end());
    shown.sort();
    before.sort();
    QCOMPARE(shown, before);
    for (int s = 1; s <= kAnswerSlots; ++s)
        QCOMPARE(first.correct[s], first.answers[s] == "a3" ? 1 : 0);
    QCOMPARE(q.answers, first.answers);

    for (quint32 seed = 1; seed <= 20; ++seed) {
        random.reseed(seed);
        prepare_question(*state, random);
        QCOMPARE(state->shown_question.answers, first.answers);
        QCOMPARE(state->shown_question.correct, first.correct);
    }
}

void TestAnswerCheck::some_kinds_never_reordered_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no_reorder") << "no_reorder";
    QTest::newRow("NO_Reorder") << "NO_Reorder";
    QTest::newRow("fill_in_the_blank") << "fill_in_the_blank";
    QTest::newRow("Fill") << "Fill";
}

void TestAnswerCheck::some_kinds_never_reordered()
{
    QFETCH(QString, kind);
    Random random;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        auto state = quiz_fixture(1);
        state->randomize_answers = 1;
        state->quiz_position = 1;
        state->questions[1].kind = kind;
        const auto original = state->questions[1].answers;
        random.reseed(seed);
        prepare_question(*state, random);
        QCOMPARE(state->shown_question.answers, original);
        QCOMPARE(state->questions[1].answers, original);
    }
}

void TestAnswerCheck::input_kind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("correct");
    QTest::addColumn<int>("use_radio_buttons");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("expected");

    const QString single = "single_answer";
    QTest::newRow("one correct, radio buttons") << single << QList<int>{1} << -1 << "" << "Radio_Button";
    QTest::newRow("one correct, check boxes asked") << single << QList<int>{1} << 0 << "" << "Check_Box";
    QTest::newRow("two correct") << "multi_answer" << QList<int>{1, 2} << -1 << "" << "Check_Box";
    QTest::newRow("no correct slot") << single << QList<int>{} << -1 << "" << "Radio_Button";
    QTest::newRow("fill-in") << "fill_in_the_blank" << QList<int>{} << -1 << "" << "Fill_In";
    QTest::newRow("router sim beats fill-in") << "fill_in_the_blank" << QList<int>{} << -1 << "xxsim" << "Sim";
    QTest::newRow("drag and drop") << single << QList<int>{} << -1 << "xxxdnd" << "Drag_Drop";
    QTest::newRow("dialog sim") << single << QList<int>{} << 0 << "xxxmssim" << "MS_Sim";
    QTest::newRow("dialog sim 2") << single << QList<int>{} << 0 << "xxxmssim2" << "MS_Sim2";
    QTest::newRow("window sim") << single << QList<int>{1} << -1 << "winsim" << "WinSim";
    QTest::newRow("markers compare exactly") << single << QList<int>{1} << -1 << "XXSIM" << "Radio_Button";
}

void TestAnswerCheck::input_kind()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, correct);
    QFETCH(int, use_radio_buttons);
    QFETCH(QString, marker);
    QFETCH(QString, expected);

    auto state = quiz_fixture(2);
    state->use_radio_buttons = static_cast<int16>(use_radio_buttons);
    state->quiz_position = 2;
    QuestionInfo& q = state->questions[2];
    q.kind = kind;
    q.diagrams[1] = marker;
    set_slots(q.correct, correct);
    Random random;
    prepare_question(*state, random);

    QCOMPARE(state->current_question, 2);
    QCOMPARE(state->app_info.answer_input_kind, expected);
    QCOMPARE(state->app_info.correct_answer_count, correct.size());
    QCOMPARE(state->answer_count, 4);
}

void TestAnswerCheck::position_outside_the_bank_raises_9_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("entry");
    QTest::newRow("entry maps past 1000") << 1 << 251;  // 4 + 250 × 4 = 1004
    QTest::newRow("entry 0") << 1 << 0;                 // index 0
    QTest::newRow("position 0") << 0 << 1;
    QTest::newRow("position past the list") << 1001 << 1;
}

void TestAnswerCheck::position_outside_the_bank_raises_9()
{
    QFETCH(int, position);
    QFETCH(int, entry);
    auto state = quiz_fixture(3, 4, 4);
    state->quiz_order[1] = static_cast<int16>(entry);
    state->quiz_position = static_cast<int16>(position);
    state->current_question = 8;
    state->shown_question.text = QStringLiteral("on show");
    Random random;
    try {
        prepare_question(*state, random);
        QFAIL("no error raised");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number, 9);
    }
    QCOMPARE(state->current_question, 8);
    QCOMPARE(state->shown_question.text, QStringLiteral("on show"));
}

void TestAnswerCheck::empty_question_record()
{
    auto state = quiz_fixture(1);
    state->questions[1] = QuestionInfo{};
    state->questions[1].answer_state = 3;
    state->randomize_answers = 1;
    state->use_radio_buttons = -1;
    state->quiz_position = 1;
    Random random;
    prepare_question(*state, random);

    QCOMPARE(state->answer_count, 0);
    QCOMPARE(state->app_info.correct_answer_count, 0);
    QCOMPARE(state->app_info.answer_input_kind, QStringLiteral("Radio_Button"));
    QVERIFY(state->shown_question.text.isEmpty());

    FormFields fields;
    fields.read = true;
    quoba::store_page_fields(*state, fields, true);
    check_answer(*state, QString(), read_ini_file);
    QCOMPARE(state->questions[1].answer_state, 1);  // nothing to choose, nothing chosen
    QCOMPARE(calculate_score(*state).score_text, QStringLiteral(" 1/ 1"));
}

void TestAnswerCheck::store_page_fields_data()
{
    QTest::addColumn<QString>("input_kind");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("on_next");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QList<int>>("chosen");  // slots 1..6 afterwards
    QTest::addColumn<QString>("typed");

    // Stored before: chosen 0 1 0 0 0 1, typed "old"; four answers on show.
    const QList<int> stored{0, 1, 0, 0, 0, 1};
    QTest::newRow("radio") << "Radio_Button" << true << true << 2 << QList<int>{} << QList<int>{0, 0, 1, 0, 0, 1} << "old";
    QTest::newRow("radio, none") << "Radio_Button" << true << false << -1 << QList<int>{} << QList<int>{0, 0, 0, 0, 0, 1} << "old";
    QTest::newRow("check boxes") << "Check_Box" << true << true << -1 << QList<int>{1, 3} << QList<int>{1, 0, 1, 0, 0, 0} << "old";
    QTest::newRow("fill-in") << "Fill_In" << true << true << -1 << QList<int>{} << stored << "new";
    QTest::newRow("window sim on Next") << "WinSim" << true << true << 0 << QList<int>{} << QList<int>{1, 0, 0, 0, 0, 1} << "old";
    QTest::newRow("window sim on Back") << "WinSim" << true << false << 0 << QList<int>{} << stored << "old";
    QTest::newRow("drag and drop") << "Drag_Drop" << true << true << 0 << QList<int>{1} << stored << "old";
    QTest::newRow("radio, page not read") << "Radio_Button" << false << true << -1 << QList<int>{} << stored << "old";
    QTest::newRow("check boxes, page not read") << "Check_Box" << false << true << -1 << QList<int>{} << stored << "old";
    QTest::newRow("fill-in, page not read") << "Fill_In" << false << true << -1 << QList<int>{} << stored << "old";
}

void TestAnswerCheck::store_page_fields()
{
    QFETCH(QString, input_kind);
    QFETCH(bool, read);
    QFETCH(bool, on_next);
    QFETCH(int, radio);
    QFETCH(QList<int>, checked);
    QFETCH(QList<int>, chosen);
    QFETCH(QString, typed);

    auto state = quiz_fixture(3);
    state->current_question = 3;
    state->answer_count = 4;
    state->app_info.answer_input_kind = input_kind;
    QuestionInfo& q = state->questions[3];
    set_slots(q.chosen, {2, 6});
    q.typed_answer = QStringLiteral("old");

    FormFields fields;
    fields.read = read;
    fields.radio_checked = radio;
    for (int k : checked)
        fields.checked[static_cast<size_t>(k)] = true;
    fields.fill_text = QStringLiteral("new");
    quoba::store_page_fields(*state, fields, on_next);

    QList<int> after;
    for (int s = 1; s <= kAnswerSlots; ++s)
        after << q.chosen[s];
    QCOMPARE(after, chosen);
    QCOMPARE(q.typed_answer, typed);
}

QTEST_GUILESS_MAIN(TestAnswerCheck)
#include "tst_answer_check.moc"
