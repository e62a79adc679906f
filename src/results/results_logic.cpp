#include "results/results_logic.h"

#include "core/error_log.h"

#include "core/text_format.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <algorithm>

namespace quoba {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

int category_limit(const CategoryInfo& categories)
{
    return std::clamp<int>(categories.count, 0, kMaxCategories);
}
}  // namespace

ResultFigures grade_figures(const AppState& state)
{
    ResultFigures f;
    f.right = state.right_count;
    f.total = state.quiz_length;
    // A quiz of no questions shows 0 of 0 and 0%.
    f.percent = percentage_right(f.right, f.total);
    f.right_text = signed_number_text(f.right);
    f.total_text = signed_number_text(f.total);
    f.percent_text = signed_number_text(f.percent) + QLatin1Char('%');
    f.verdict = QLatin1String(f.percent == 100 ? kPerfectVerdict : kTryAgainVerdict);
    return f;
}

int score_bar_width(int full_width, int percent)
{
    return full_width * std::clamp(percent, 0, 100) / 100;
}

QString category_result_text(int right, int asked)
{
    const int pc = percentage_right(right, asked);
    const QString pad = pc < 10 ? QStringLiteral("  ") : pc < 100 ? QStringLiteral(" ") : QString();
    return pad + plain_number_text(pc) + QStringLiteral("% (") + plain_number_text(right) + QLatin1Char('/')
           + plain_number_text(asked) + QLatin1Char(')');
}

std::vector<CategoryResult> category_results(const CategoryInfo& categories)
{
    std::vector<CategoryResult> results;
    if (categories.has_categories == 0)
        return results;
    for (int c = 1; c <= kListedCategories; ++c) {
        const auto slot = static_cast<size_t>(c);
        if (categories.names[slot].isEmpty())
            continue;
        results.push_back({category_result_text(categories.right[slot], categories.asked[slot]), categories.names[slot]});
    }
    return results;
}

QString category_line(const CategoryResult& result)
{
    return result.text + QLatin1Char(' ') + result.name;
}

int position_index(const AppState& state, int position)
{
    if (position < 1 || position > kMaxQuestions)
        return 0;
    const int index = state.quiz_start + (state.quiz_order[static_cast<size_t>(position)] - 1) * state.quiz_step;
    return index >= 1 && index <= kMaxQuestions ? index : 0;
}

QuestionList question_list(const AppState& state, ListFilter filter)
{
    QuestionList list;
    const int wanted = static_cast<int>(filter);
    for (int i = 1; i <= std::min<int>(state.quiz_length, kMaxQuestions); ++i) {
        const int index = position_index(state, i);
        if (index == 0)
            continue;
        const QuestionInfo& q = state.question(index);
        const bool flagged = i < static_cast<int>(state.review_flags.size()) && state.review_flags[static_cast<size_t>(i)] != 0;
        if (filter == ListFilter::Flagged ? flagged : wanted == 0 || wanted == q.answer_state) {
            list.lines << signed_number_text(i) + QStringLiteral(".) [") + plain_number_text(q.question_id)
                              + QStringLiteral("]  ") + q.text;
            list.positions.push_back(i);
        }
        if (q.answer_state == 2)
            ++list.missed_total;
    }
    return list;
}

void build_missed_list(AppState& state)
{
    TestInfo& t = state.test_info;
    t.missed_list.fill(0);
    int count = 0;
    for (int i = 1; i <= std::min<int>(state.quiz_length, kMaxQuestions); ++i) {
        const int index = position_index(state, i);
        if (index == 0 || state.question(index).answer_state != 2)
            continue;
        t.missed_list[static_cast<size_t>(++count)] = state.question(index).question_id;
    }
    t.missed_count = static_cast<int16>(count);
}

void prepare_retake(AppState& state)
{
    build_missed_list(state);
    state.retake_quiz = state.quiz_kind;
}

QString testing_log_head(const AppState& state)
{
    QString text = QStringLiteral("Category Information") + kCrLf;
    const CategoryInfo& c = state.category_info;
    for (int k = 1; k <= category_limit(c); ++k)
        text += c.names[static_cast<size_t>(k)] + QStringLiteral(": ") + signed_number_text(c.asked[static_cast<size_t>(k)]) + kCrLf;
    text += QStringLiteral("Question History") + kCrLf;
    for (int i = 0; i <= kMaxQuestions; ++i)
        text += plain_number_text(state.questions[static_cast<size_t>(i)].answer_state) + kCrLf;
    return text;
}

QString testing_log_tail(const AppState& state)
{
    const TestInfo& t = state.test_info;
    QString text = QStringLiteral("NUMBER WRONG: ") + plain_number_text(t.missed_count) + kCrLf;
    text += QStringLiteral("Wrong Questions: ") + kCrLf;
    for (int i = 0; i <= kMaxQuestions; ++i)
        text += plain_number_text(t.missed_list[static_cast<size_t>(i)]) + kCrLf;
    text += QStringLiteral("Correct Questions") + kCrLf;
    for (int i = 1; i <= std::min<int>(state.quiz_length, kMaxQuestions); ++i) {
        const int index = position_index(state, i);
        if (index > 0 && state.question(index).answer_state == 1)
            text += plain_number_text(index) + kCrLf;
    }
    return text;
}

bool write_testing_log(const QString& folder, const QString& text, bool append)
{
    const QString path = QDir(folder).filePath(QStringLiteral("testing.log"));
    // A fresh log starts from nothing; a link in its place is removed, never followed.
    if (!append && (QFileInfo(path).isSymLink() || QFileInfo::exists(path)) && !QFile::remove(path))
        return false;
    return append_to_plain_file(path, text.toUtf8());
}

}  // namespace quoba
