#include "setup/quiz_selection.h"

#include "core/app_state.h"
#include "core/chance_and_time.h"
#include "core/conversions.h"
#include "core/safe_file.h"
#include "core/student_files.h"
#include "core/text_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace quoba {

namespace {

bool is_part_quiz(int option) { return option >= QuizA && option <= QuizD; }

// Positions of a part that hold a question of the bank (the part's last
// position can lie past the bank's end when the count is not a multiple of 4).
int positions_in_part(int start, int total)
{
    return total >= start ? (total - start) / 4 + 1 : 0;
}

}  // namespace

QString start_caption(int option)
{
    if (is_part_quiz(option))
        return QStringLiteral("Start Quiz -") + QChar(u'A' + option - 1) + QLatin1Char('-');
    return QStringLiteral("Final Exam");
}

int16 offered_count(const AppState& state, int option)
{
    return is_part_quiz(option) ? state.part_length : state.total_questions;
}

int16 spin_count(const AppState& state, int option, int16 count, bool down)
{
    if (down)
        return static_cast<int16>(std::max(1, count - 1));
    const int cap = offered_count(state, option);
    return static_cast<int16>(std::min(count + 1, std::max(cap, 1)));
}

int question_at(const AppState& state, int position)
{
    return state.quiz_start + (state.quiz_order.at(static_cast<size_t>(position)) - 1) * state.quiz_step;
}

void select_categories(CategoryInfo& categories, const QStringList& names)
{
    for (int c = 1; c <= kMaxCategories; ++c)
        categories.selected[static_cast<size_t>(c)] = 0;
    const int count = std::clamp<int>(categories.count, 0, kMaxCategories);
    for (const QString& entry : names) {
        const QString wanted = entry.trimmed();
        for (int c = 1; c <= count; ++c)
            if (categories.names[static_cast<size_t>(c)].trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
                categories.selected[static_cast<size_t>(c)] = -1;
    }
}

QString results_file_path(const AppState& state, const QString& folder)
{
    return QDir(folder).filePath(results_file_name(state));
}

void load_missed_flags(AppState& state, const QString& folder)
{
    for (int i = 1; i <= kMaxQuestions; ++i)
        state.missed_flags[static_cast<size_t>(i)] = QStringLiteral("0");
    // A plain file only: never through a link, nor a pipe that would block.
    const int fd = open_plain_file(results_file_path(state, folder), O_RDONLY);
    QFile file;
    if (fd < 0)
        return;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    // Lines end in CR LF, LF or a lone CR. Only the first 1000 lines count,
    // and no more than a few megabytes are looked at, so a huge or binary
    // file costs little.
    constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    int k = 1;
    QByteArray line;
    auto take = [&] {
        const int comma = line.indexOf(',');
        const QString first = QString::fromLatin1(comma < 0 ? line : line.left(comma));
        state.missed_flags[static_cast<size_t>(k++)] = plain_number_text(lenient_number(first.trimmed()));
        line.clear();
    };
    bool after_cr = false;
    qint64 seen = 0;
    char buffer[16384];
    while (k <= kMaxQuestions && seen < kMaxBytes) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        seen += got;
        for (qint64 j = 0; j < got && k <= kMaxQuestions; ++j) {
            const char c = buffer[j];
            if (c == '\n' && after_cr) {
                after_cr = false;
                continue;
            }
            after_cr = c == '\r';
            if (c == '\r' || c == '\n')
                take();
            else if (line.size() < 64)
                line.append(c);
        }
    }
    if (k <= kMaxQuestions && !line.isEmpty())
        take();
}

SelectionOutcome build_quiz(AppState& state, const QuizRequest& request, Random& random)
{
    const int option = request.option;
    const int total = state.total_questions;
    int length = static_cast<int>(std::clamp(round_half_even(request.count), 0.0, double(kMaxQuestions)));
    // Never more positions than the quiz holds questions.
    if (is_part_quiz(option))
        length = std::min(length, positions_in_part(option, total));
    else
        length = std::min(length, std::clamp(total, 0, kMaxQuestions));

    // Kind, start and step.
    state.quiz_kind = static_cast<int16>(option);
    state.quiz_start = static_cast<int16>(option);
    state.quiz_step = 4;
    if (!is_part_quiz(option)) {
        if (request.total_shown == request.count)
            length = total;
        state.quiz_step = 1;
        state.quiz_start = 1;
    }
    state.missed_only = request.ask_wrong ? 1 : 99;

    auto order = [&](int i) -> int16& { return state.quiz_order[static_cast<size_t>(i)]; };
    const int max_total = std::clamp(total, 0, kMaxQuestions);
    for (;;) {
        if (state.missed_only != 1)
            for (int i = 1; i <= max_total; ++i)
                order(i) = static_cast<int16>(i);
        enum { All, Categories, SavedWrong, ImmediateWrong } mode = All;
        if (state.category_info.category_quiz == -1)
            mode = Categories;
        if (state.missed_only == 1)
            mode = SavedWrong;
        if (state.retake_mode == 1)
            mode = ImmediateWrong;

        if (mode == All)
            break;
        if (mode == Categories) {
            int kept = 0;
            for (int i = 1; i <= length; ++i) {
                const int c = effective_category(state.question(order(i)));
                if (c >= 1 && c <= kMaxCategories && state.category_info.selected[static_cast<size_t>(c)] == -1)
                    order(++kept) = order(i);
            }
            if (kept == 0)
                return SelectionOutcome::NoQuestions;
            length = kept;
            break;
        }
        if (mode == SavedWrong) {
            int kept = 0;
            for (int i = 1; i <= length; ++i) {
                const int index = state.quiz_start + (i - 1) * state.quiz_step;
                if (index <= kMaxQuestions && lenient_number(state.missed_flags[static_cast<size_t>(index)]) == 1)
                    order(++kept) = static_cast<int16>(i);
            }
            if (kept > 0) {
                length = kept;
                break;
            }
            state.missed_only = 99;
            continue;
        }
        // A retake of the questions just missed.
        if (state.test_info.missed_count == 0) {
            // Nothing to retake ends the retake, so the next start builds
            // the chosen quiz instead of repeating the message.
            state.retake_mode = 0;
            return SelectionOutcome::NothingMissed;
        }
        state.quiz_step = 1;
        state.quiz_start = 1;
        int kept = 0;
        const int missed = std::min<int>(state.test_info.missed_count, kMaxQuestions);
        for (int k = 1; k <= missed; ++k) {
            const int index = state.test_info.missed_list[static_cast<size_t>(k)];
            if (index < 1 || index > kMaxQuestions)
                continue;
            if (is_part_quiz(state.quiz_kind) && state.question(index).quiz_part != state.quiz_kind)
                continue;
            order(++kept) = static_cast<int16>(index);
        }
        state.test_info.missed_count = static_cast<int16>(kept);
        length = kept;
        break;
    }
    state.quiz_length = static_cast<int16>(length);

    // Shuffle among the positions that hold a question.
    if (state.randomize_questions == 1 && state.missed_only != 1) {
        int range = 0;
        if (state.category_info.category_quiz == -1)
            range = length;
        else if (is_part_quiz(option))
            range = positions_in_part(option, total);
        else
            range = max_total;
        if (range > 0)
            for (int k = 1; k <= length; ++k)
                std::swap(order(k), order(std::min(random.draw(range), range)));
    }

    // Mark the questions asked as not yet answered right.
    for (int k = 1; k <= length; ++k) {
        const int index = question_at(state, k);
        if (index < 1 || index > kMaxQuestions)
            continue;
        state.missed_flags[static_cast<size_t>(index)] = QStringLiteral("1");
        state.question(index).answer_state = 3;
    }

    state.current_question = 0;
    state.quiz_position = 0;
    state.right_count = 0;
    std::fill(state.review_flags.begin(), state.review_flags.end(), int16{0});
    return SelectionOutcome::Ready;
}

}  // namespace quoba
