/*
 * Grades the question on show and keeps the quiz tallies. prepare_question maps a quiz position to
 * a question index, shuffles that question's answers once into its stored record and copies it to
 * shown_question. store_page_fields writes the page's choices back into the record, and
 * check_answer then compares the record with shown_question, or reads a simulator's result file,
 * setting answer_state, given_answers and missed_flags. calculate_score and
 * count_asked_by_category recount from answer_state over the quiz positions, and
 * results_file_contents turns missed_flags into the per-student results file. Positions map to
 * indexes as quiz_start + (quiz_order[position] - 1) * quiz_step.
 */
#include "session/answer_check.h"

#include "core/app_state.h"
#include "core/chance_and_time.h"
#include "core/conversions.h"
#include "core/error_log.h"
#include "core/safe_file.h"
#include "core/student_files.h"
#include "core/text_format.h"
#include "session/simulators.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>

namespace quoba {

namespace {

// Only the first four characters count, in any case: "Fill_blank" and "FILLIN" are fill-in kinds,
// "Fil" is not.
bool is_fill_in(const QString& kind)
{
    return kind.left(4).toUpper() == QLatin1String("FILL");
}

// A fill-in's slot 1 is what the answer page shows as its correct answer, so fill-in slots are
// kept in place along with no_reorder ones.
bool keeps_answer_order(const QString& kind)
{
    return kind.toLower() == QLatin1String("no_reorder") || is_fill_in(kind);
}

// Calls f with each quiz position's question. A position whose entry maps
// outside 1..1000 counts nowhere.
template <typename F>
void for_each_quiz_question(const AppState& state, F&& f)
{
    // quiz_order is read from index 1, so its last usable position is size - 1; the smaller of
    // that and quiz_length bounds the walk. Example: quiz_start 1, quiz_step 2 and quiz_order[k] =
    // 3 give question 5.
    const int length = std::min<int>(state.quiz_length, static_cast<int>(state.quiz_order.size()) - 1);
    for (int k = 1; k <= length; ++k) {
        const int index = state.quiz_start + (state.quiz_order[k] - 1) * state.quiz_step;
        if (index >= 1 && index <= kMaxQuestions)
            f(state.questions[static_cast<size_t>(index)]);
    }
}

// The "Answer" result a simulator left: right only for exactly "Success".
// The file goes once read, so a later question never sees a stale result.
int16 simulator_verdict(const IniValueReader& read_ini, const QString& folder, const QString& name)
{
    const QString file = file_ignoring_case(folder, name);
    const QString result = read_ini ? read_ini(QStringLiteral("Answer"), QStringLiteral("result"), file) : file;
    // Every letter case goes: another spelling would be the next "result".
    remove_ignoring_case(folder, name);
    // 1 and 99 are the right and wrong codes check_answer stores; with no reader the result is the
    // file path, which never equals "Success".
    return result == QLatin1String("Success") ? 1 : 99;
}

// The router simulator: every answer slot that names a setting must match
// the device's value in section "general" of "out.ini".
int16 router_verdict(const QuestionInfo& shown, const IniValueReader& read_ini, const QString& app_folder)
{
    // Starts right and turns wrong on any mismatch; slots that are empty, or hold neither ']' nor
    // '=', are not checks, so a question with no such slot grades right.
    int16 verdict = 1;
    const QString out_ini = file_ignoring_case(app_folder, QStringLiteral("out.ini"));
    for (int i = 1; i <= kAnswerSlots; ++i) {
        const QString& text = shown.answers[i];
        if (text.isEmpty())
            continue;
        QString name;
        QString expected;
        const int close = text.indexOf(QLatin1Char(']'));
        if (close >= 0) {  // "[hostname]value"
            // The first character is taken to be '[' and skipped: "[hostname]R1" gives name
            // "hostname" and expected "R1".
            name = text.mid(1, std::max(0, close - 1));
            expected = text.mid(close + 1);
        } else {           // "name=value"; the position is taken in the trimmed text it cuts
            const QString trimmed = text.trimmed();
            const int eq = trimmed.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            name = trimmed.left(eq);
            expected = trimmed.mid(eq + 1);
        }
        const QString value = read_ini ? read_ini(QStringLiteral("general"), name, out_ini) : out_ini;
        // Both sides are trimmed and lower-cased, so " r1" matches "R1".
        if (value.trimmed().toLower() != expected.trimmed().toLower())
            verdict = 99;
    }
    return verdict;
}

}  // namespace

QString input_kind_for(const QuestionInfo& shown, int use_radio_buttons)
{
    // Option buttons are used only when use_radio_buttons is -1 and at most one slot is correct;
    // with two correct slots check boxes are used whatever the setting.
    QString kind = use_radio_buttons == -1 && shown.correct_count() <= 1 ? QStringLiteral("Radio_Button")
                                                                         : QStringLiteral("Check_Box");
    if (is_fill_in(shown.kind))
        kind = QStringLiteral("Fill_In");
    static const std::array<std::pair<QLatin1String, QLatin1String>, 5> markers{{
        {QLatin1String("xxxdnd"), QLatin1String("Drag_Drop")},
        {QLatin1String("xxxmssim"), QLatin1String("MS_Sim")},
        {QLatin1String("xxxmssim2"), QLatin1String("MS_Sim2")},
        {QLatin1String("xxsim"), QLatin1String("Sim")},
        {QLatin1String("winsim"), QLatin1String("WinSim")},
    }};
    // Markers are compared exactly, case included; the five strings all differ, so at most one
    // matches.
    for (const auto& [marker, marked_kind] : markers)
        if (shown.diagrams[1] == marker)
            kind = marked_kind;
    return kind;
}

void prepare_question(AppState& state, Random& random)
{
    const int position = state.quiz_position;
    // The quiz_order size is checked as well, so the lookup below stays inside the vector.
    if (position < 1 || position > kMaxQuestions || position >= static_cast<int>(state.quiz_order.size()))
        throw RuntimeError::subscript_out_of_range();
    const int index = state.quiz_start + (state.quiz_order[position] - 1) * state.quiz_step;
    QuestionInfo& record = state.question(index);  // error 9 past 1000, before anything changes
    state.current_question = static_cast<int16>(index);

    const int count = record.answer_count();
    state.answer_count = static_cast<int16>(count);

    // Slot 0 is unused; order[l] names the old slot that new slot l takes.
    std::array<int, kAnswerSlots + 1> order{0, 1, 2, 3, 4, 5, 6};
    if (state.randomize_answers == 1) {
        for (int l = 1; l <= count; ++l) {
            // Each of the first count slots swaps with a drawn slot; clamp keeps the drawn index
            // inside slots 1 to 6.
            const int r = std::clamp(random.draw(count), 1, kAnswerSlots);
            std::swap(order[l], order[r]);
        }
    }
    // The draws above come before this reset, so a no_reorder or fill-in question still advances
    // `random` when answers are randomised.
    if (keeps_answer_order(record.kind))
        order = {0, 1, 2, 3, 4, 5, 6};

    // Only the first display shuffles; the order is stored in the record so
    // Back and later quizzes show the question the same way.
    if (record.answers_shuffled == 0) {
        record.answers_shuffled = 1;
        // Copies are taken first because the permutation reads slots it has already overwritten;
        // order {0,2,1,3,4,5,6} puts old B in slot 1 and old A in slot 2.
        const auto answers = record.answers;
        const auto correct = record.correct;
        for (int l = 1; l <= kAnswerSlots; ++l) {
            record.answers[l] = answers[order[l]];
            record.correct[l] = correct[order[l]];
        }
    }
    state.shown_question = record;

    // Both are derived from the shuffled copy, so correct_answer_count and the input kind match
    // what the page shows.
    state.app_info.correct_answer_count = static_cast<int16>(state.shown_question.correct_count());
    state.app_info.answer_input_kind = input_kind_for(state.shown_question, state.use_radio_buttons);
}

void store_page_fields(AppState& state, const FormFields& fields, bool on_next)
{
    // The record is looked up before fields.read is tested, so a bad current_question throws even
    // for an unread page.
    QuestionInfo& record = state.question(state.current_question);
    // A page that could not be read keeps the stored choices: erasing them
    // would grade the question wrong for nothing the student did.
    if (!fields.read)
        return;
    const QString& kind = state.app_info.answer_input_kind;
    const int count = std::clamp<int>(state.answer_count, 0, kAnswerSlots);
    // radio_checked is the zero-based index of the checked button: 2 marks slot C and clears the
    // other shown slots; slots past answer_count keep their old values.
    if (kind == QLatin1String("Radio_Button") || (on_next && kind == QLatin1String("WinSim"))) {
        for (int i = 1; i <= count; ++i)
            record.chosen[i] = fields.radio_checked == i - 1 ? 1 : 0;
    } else if (kind == QLatin1String("Check_Box")) {
        // Every slot is cleared first so a slot beyond the shown count cannot stay selected from
        // before.
        for (int i = 1; i <= kAnswerSlots; ++i)
            record.chosen[i] = 0;
        for (int k = 1; k <= count; ++k)
            record.chosen[k] = fields.checked[static_cast<size_t>(k)] ? 1 : 0;
    } else if (kind == QLatin1String("Fill_In")) {
        // Stored as typed; check_answer trims and upper-cases it only when comparing.
        record.typed_answer = fields.fill_text;
    }
}

QString file_ignoring_case(const QString& folder, const QString& name)
{
    const QString exact = folder + name;
    // An exact hit avoids listing the folder.
    if (QFileInfo::exists(exact))
        return exact;
    // Name filters match without regard to case unless asked otherwise.
    const QStringList hits = QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                 .entryList(QStringList{name}, QDir::Files | QDir::Hidden, QDir::Name);
    // Names that differ only in case resolve to the first in name order; name is used as a
    // wildcard filter, so '*' or '?' in it would match other files too.
    return hits.isEmpty() ? exact : folder + hits.first();
}

bool check_answer(AppState& state, const QString& working_folder, const IniValueReader& read_ini)
{
    const int current = state.current_question;
    QuestionInfo& record = state.question(current);
    const QuestionInfo& shown = state.shown_question;
    const QString& marker = shown.diagrams[1];
    const QString& app_folder = state.app_info.app_folder;

    // Every kind starts from right (1); each branch either turns it to 99 or replaces it with a
    // simulator's verdict.
    int16 verdict = 1;
    // Cleared for every kind; only fill-in and choice questions write to it, so a simulator
    // question records no given answer.
    QString& given = state.given_answers[static_cast<size_t>(current)];
    given.clear();

    if (marker == QLatin1String("xxsim")) {
        // The simulator's own "correct" line in grade.ini only confirms the
        // right verdict every check starts from; a different line or no file
        // does not make the answer wrong. The answer slots' checks decide.
        QFile grade(file_ignoring_case(working_folder, QStringLiteral("grade.ini")));
        if (grade.open(QIODevice::ReadOnly | QIODevice::Text)
            && QString::fromLocal8Bit(grade.readLine()).trimmed().toLower() == QLatin1String("correct"))
            verdict = 1;
        if (router_verdict(shown, read_ini, app_folder) == 99)
            verdict = 99;
    } else if (marker == QLatin1String("xxxdnd")) {
        verdict = simulator_verdict(read_ini, app_folder, QStringLiteral("out.ini"));
    } else if (marker == QLatin1String("xxxmssim")) {
        verdict = simulator_verdict(read_ini, app_folder + QStringLiteral("Sims/"), QStringLiteral("OUT.ini"));
    } else if (marker == QLatin1String("xxxmssim2")) {
        verdict = simulator_verdict(read_ini, app_folder, QStringLiteral("OUT.ini"));
    } else if (is_fill_in(shown.kind)) {
        // Typed " tcp/ip " matches a slot "TCP/IP" after trimming and upper-casing; an empty slot
        // never matches, so a blank typed answer is always wrong.
        const QString typed = record.typed_answer.trimmed().toUpper();
        given = record.typed_answer;
        bool found = false;
        for (int i = 1; i <= kAnswerSlots && !found; ++i) {
            QString accepted = shown.answers[i];
            accepted.replace(QChar(0x2013), QLatin1Char('-'));  // en dash: a typed hyphen matches
            accepted = accepted.trimmed().toUpper();
            found = !accepted.isEmpty() && accepted == typed;
        }
        if (!found)
            verdict = 99;
    } else {
        // All or nothing: the selected slots must be exactly the correct ones.
        for (int i = 1; i <= kAnswerSlots; ++i) {
            // given lists the selected letters, so picking A and C when only A is right gives " A
            // C" and verdict 99.
            const bool selected = record.chosen[i] == 1;
            if (selected) {
                given += QLatin1Char(' ');
                given += QChar(u'A' + (i - 1));
            }
            if (selected != (shown.correct[i] == 1))
                verdict = 99;
        }
        // A winsim question with no correct slot is graded by its simulator's result file instead
        // of the choices.
        if (marker == QLatin1String("winsim") && shown.correct_count() == 0)
            verdict = simulator_verdict(read_ini, app_folder, QStringLiteral("OUT.ini"));
    }

    state.check_result = verdict;
    const bool right = verdict == 1;
    const int id = shown.question_id;
    // missed_flags is keyed by question_id, not by index, and holds "0" for right and "1" for
    // wrong; an id outside 1..1000 or past the vector is not flagged.
    if (id >= 1 && id <= kMaxQuestions && id < static_cast<int>(state.missed_flags.size()))
        state.missed_flags[static_cast<size_t>(id)] = right ? QStringLiteral("0") : QStringLiteral("1");
    // answer_state 1 and 2 are what calculate_score, count_asked_by_category and the answer page
    // read back.
    record.answer_state = right ? 1 : 2;
    return right ? state.show_answer_when_right == 1 : state.show_answer_when_wrong == 1;
}

LiveScore calculate_score(AppState& state)
{
    LiveScore score;
    int wrong = 0;
    for_each_quiz_question(state, [&](const QuestionInfo& q) {
        if (q.answer_state == 1)
            ++score.right;
        else if (q.answer_state == 2)
            ++wrong;
    });
    // Questions with answer_state 0 are ungraded and count in neither right nor graded.
    score.graded = score.right + wrong;
    score.score_text = signed_number_text(score.right) + QLatin1Char('/') + signed_number_text(score.graded);
    if (score.graded > 0) {
        // Tenths of a percent in whole numbers, halves up, so no binary
        // fraction tips a half either way.
        const qint64 tenths = (2000LL * score.right + score.graded) / (2LL * score.graded);
        score.percent_text = signed_number_text(static_cast<double>(tenths) / 10.0) + QLatin1Char('%');
        // With 2 of 3 right the wrong share is one third.
        score.wrong_share = 1.0 - static_cast<double>(score.right) / static_cast<double>(score.graded);
    } else {
        score.percent_text = QStringLiteral(" 0%");
        score.wrong_share = 0;
    }
    state.right_count = static_cast<int16>(score.right);
    return score;
}

void count_asked_by_category(AppState& state)
{
    CategoryInfo& categories = state.category_info;
    // count is clamped to the category arrays' range; only categories 1..count are reset and
    // tallied, and a question whose effective_category falls outside them is skipped.
    const int count = std::clamp<int>(categories.count, 0, kMaxCategories);
    for (int c = 1; c <= count; ++c) {
        categories.asked[c] = 0;
        categories.right[c] = 0;
    }
    for_each_quiz_question(state, [&](const QuestionInfo& q) {
        const int c = effective_category(q);
        if (c < 1 || c > count)
            return;
        ++categories.asked[c];
        if (q.answer_state == 1)
            ++categories.right[c];
    });
}

QByteArray results_file_contents(const AppState& state)
{
    QByteArray out;
    out.reserve(kMaxQuestions * 10);
    // Each of the 1000 question ids gets a line, whether it was in the quiz or not; an id past
    // missed_flags writes 0.
    for (int i = 1; i <= kMaxQuestions; ++i) {
        // lenient_number turns the stored "0" or "1" text back into the number the line shows.
        const double flag = i < static_cast<int>(state.missed_flags.size())
                                ? lenient_number(state.missed_flags[static_cast<size_t>(i)])
                                : 0.0;
        out += signed_number_text(flag).toLatin1();
        out += ',';
        out += signed_number_text(i).toLatin1();
        out += "\r\n";
    }
    return out;
}

void write_results_file(const AppState& state, const QString& folder)
{
    const QString path = QDir(folder).filePath(results_file_name(state));
    if (!replace_file_whole(path, {results_file_contents(state)}, Durability::Synced))
        throw RuntimeError::path_file_access();
}

}  // namespace quoba
