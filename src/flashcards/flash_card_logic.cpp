#include "flashcards/flash_card_logic.h"

#include "core/chance_and_time.h"
#include "core/conversions.h"
#include "core/text_format.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quoba {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMinDelay = 1;
constexpr int kMaxDelay = 3600;

QRegularExpression pattern(const char* text)
{
    return QRegularExpression(QString::fromLatin1(text), QRegularExpression::CaseInsensitiveOption);
}
}  // namespace

QString clean_card_text(const QString& text)
{
    // Layout whitespace around table tags is no text.
    static const QRegularExpression table_space = pattern(R"(\s*(</?(?:table|tr|td|th)\b[^<>]*>)\s*)");
    // A table right after text starts on a line of its own, as text after it.
    static const QRegularExpression table_start = pattern(R"((?<=[^>\s])(?=<table\b))");
    static const QRegularExpression cell_gap = pattern(R"(</t[dh]>\s*(?=<t[dh][\s>]))");
    static const QRegularExpression row_gap = pattern(R"(</tr>\s*(?=<tr[\s>]))");
    static const QRegularExpression table_end = pattern(R"(</table>(?=[^\s<]|<(?!br\b)))");
    static const QRegularExpression line_break = pattern(R"(<br\s*/?>)");
    static const QRegularExpression any_tag = pattern(R"(<[a-z/!][^<>]*>)");

    QString s = text;
    // Tables first: their layout whitespace must not swallow real line breaks.
    s.replace(table_space, QStringLiteral("\\1"));
    s.replace(table_start, kCrLf);
    s.replace(cell_gap, QStringLiteral("\t"));
    s.replace(row_gap, kCrLf);
    s.replace(table_end, kCrLf);
    s.replace(line_break, kCrLf);
    // Tags go before entities are decoded, so an escaped tag stays text.
    s.replace(any_tag, QString());
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

std::vector<int16> index_order()
{
    std::vector<int16> order(kMaxQuestions + 1, 0);
    for (int i = 1; i <= kMaxQuestions; ++i)
        order[static_cast<size_t>(i)] = static_cast<int16>(i);
    return order;
}

std::vector<int16> shuffle_cards(int n, Random& random)
{
    std::vector<int16> order = index_order();
    n = std::clamp(n, 0, kMaxQuestions);
    for (int i = 1; i <= n; ++i) {
        const int r = std::clamp(random.draw(n), 1, n);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(r)]);
    }
    return order;
}

int screen_class_for(int width_px, int height_px)
{
    const int s = width_px + height_px;
    if (s == 1120)
        return 1;
    if (s == 1400)
        return 2;
    if (s > 1791)
        return 3;
    return 0;
}

LengthClass question_length_class(int length)
{
    if (length <= 50)
        return LengthClass::Short;
    if (length <= 139)
        return LengthClass::Medium;
    return LengthClass::Long;
}

LengthClass answers_length_class(const QuestionInfo& question)
{
    int longest = 0;
    for (int i = 1; i <= kAnswerSlots; ++i) {
        const int len = static_cast<int>(question.answers[static_cast<size_t>(i)].size());
        if (len > 50)
            longest = std::max(longest, len);
    }
    if (longest < 50)
        return LengthClass::Short;
    if (longest < 140)
        return LengthClass::Medium;
    return LengthClass::Long;
}

int saver_font_points(int screen_class, LengthClass length)
{
    static const int table[4][3] = {{0, 0, 0}, {14, 12, 10}, {16, 14, 12}, {26, 24, 18}};
    if (screen_class < 0 || screen_class > 3)
        return 0;
    return table[screen_class][static_cast<int>(length)];
}

QString card_question_text(const QuestionInfo& question, int index)
{
    return clean_card_text(QStringLiteral("Question # ") + signed_number_text(index) + kCrLf + question.text);
}

QString card_answer_text(const QuestionInfo& question)
{
    const bool fill_in = question.kind.toUpper().startsWith(QStringLiteral("FILL"));
    QString raw;
    QString letters;
    for (int i = 1; i <= kAnswerSlots; ++i) {
        const QString& answer = question.answers[static_cast<size_t>(i)];
        const bool correct = question.correct[static_cast<size_t>(i)] == 1;
        const QChar letter(QLatin1Char(static_cast<char>('A' + i - 1)));
        if ((correct || fill_in) && !answer.trimmed().isEmpty())
            raw += kCrLf + letter + QStringLiteral(".) ") + answer;
        if (correct)
            letters += QLatin1Char(' ') + letter;
    }
    raw += kCrLf;
    raw += kCrLf + QStringLiteral("Correct answer(s): ") + letters;
    raw += kCrLf;
    raw += kCrLf + question.explanation;
    return clean_card_text(raw);
}

int saver_delay(const QString& stored, int fallback)
{
    double value = 0;
    try {
        value = strict_number(stored);
    } catch (...) {
        return fallback;
    }
    if (!std::isfinite(value))
        return fallback;
    return static_cast<int>(std::clamp(round_half_even(value), double(kMinDelay), double(kMaxDelay)));
}

SaverSettings saver_settings_from(const QString& aspeed, const QString& cspeed, const QString& rand_questions)
{
    SaverSettings s;
    s.answer_delay = saver_delay(aspeed, 3);
    s.correct_delay = saver_delay(cspeed, 6);
    try {
        s.random_order = round_half_even(strict_number(rand_questions)) != 0 ? 1 : 0;
    } catch (...) {
        s.random_order = 0;
    }
    return s;
}

void SaverCycle::start(const SaverSettings& settings, int card_count, std::vector<int16> order)
{
    settings_ = settings;
    card_count_ = std::clamp(card_count, 0, kMaxQuestions);
    order_ = std::move(order);
    if (order_.size() < static_cast<size_t>(kMaxQuestions + 1))
        order_ = index_order();
    cycle_length_ = settings_.answer_delay + settings_.correct_delay + 6;
    tick_count_ = 0;
    card_position_ = 1;
    current_card_ = settings_.random_order != 0 ? order_[1] : 1;
}

SaverTick SaverCycle::tick()
{
    SaverTick result;
    ++tick_count_;
    if (tick_count_ > cycle_length_) {
        tick_count_ = 0;
        result.next_card = true;
        // The position is checked before the order is read: no read past the list.
        if (settings_.random_order != 0) {
            ++card_position_;
            if (card_position_ > card_count_)
                card_position_ = 1;
            current_card_ = order_[static_cast<size_t>(card_position_)];
        } else {
            ++current_card_;
        }
        if (current_card_ > card_count_)
            current_card_ = 1;
    }
    const int a = settings_.answer_delay;
    const int c = settings_.correct_delay;
    if (tick_count_ == 3)
        result.step = SaverStep::FadeInQuestion;
    else if (tick_count_ == a + 3)
        result.step = SaverStep::ShowAnswers;
    else if (tick_count_ == a + c + 3)
        result.step = SaverStep::Highlight;
    else if (tick_count_ == cycle_length_)
        result.step = SaverStep::FadeOut;
    return result;
}

}  // namespace quoba
