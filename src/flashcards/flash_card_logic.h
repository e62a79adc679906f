#pragma once
// The flash cards without a window: card text, the card order, the font
// sizes of the timed display, the study-saver settings and the one-second
// cycle of the timed cards.

#include "core/bank_model.h"

#include <QString>

#include <vector>

namespace quoba {

class Random;

inline constexpr const char* kCardsCompletedMessage = "All flash cards completed";
inline constexpr const char* kCardsCompletedCaption = "Flash Cards Completed";

// Card text for a plain-text display: table rows become lines and cells
// tabs, "<br>" a line break, other tags go, then "&gt;", "&lt;", "&quot;",
// "&nbsp;" and, last, "&amp;" are decoded. An escaped tag stays text.
QString clean_card_text(const QString& text);

// Slots 1..1000 (slot 0 unused): 1..n shuffled, slots past n keep their own
// index. n is clamped to 0..1000.
std::vector<int16> shuffle_cards(int n, Random& random);
std::vector<int16> index_order();

// 1 for 640 x 480, 2 for 800 x 600, 3 when width + height > 1791, else 0.
int screen_class_for(int width_px, int height_px);

enum class LengthClass { Short, Medium, Long };
// Question text: short up to 50 characters, medium up to 139.
LengthClass question_length_class(int length);
// Answers: by the longest answer over 50 characters.
LengthClass answers_length_class(const QuestionInfo& question);
// Points for the timed display; 0 for screen class 0 (the layout's sizes stay).
int saver_font_points(int screen_class, LengthClass length);

// The windowed card: "Question # n", the question; then the listed answers,
// the "Correct answer(s): " line and the explanation. Both already cleaned;
// lines end in CR LF.
QString card_question_text(const QuestionInfo& question, int index);
QString card_answer_text(const QuestionInfo& question);

// The study-saver settings as stored: delays clamped to 1..3600 seconds,
// 3 and 6 for text that is no number; any non-zero order means shuffled.
struct SaverSettings {
    int answer_delay = 3;
    int correct_delay = 6;
    int random_order = 0;
};
int saver_delay(const QString& stored, int fallback);
SaverSettings saver_settings_from(const QString& aspeed, const QString& cspeed, const QString& rand_questions);

// What one tick of the card timer asks the display to do.
enum class SaverStep { None, FadeInQuestion, ShowAnswers, Highlight, FadeOut };
struct SaverTick {
    bool next_card = false;
    SaverStep step = SaverStep::None;
};

// The one-second cycle of the timed cards.
class SaverCycle {
public:
    // `order` as shuffle_cards gives it, used only with a random order.
    void start(const SaverSettings& settings, int card_count, std::vector<int16> order);
    SaverTick tick();

    int tick_count() const { return tick_count_; }
    int cycle_length() const { return cycle_length_; }
    int current_card() const { return current_card_; }
    int card_position() const { return card_position_; }
    const SaverSettings& settings() const { return settings_; }

private:
    SaverSettings settings_;
    std::vector<int16> order_;
    int card_count_ = 0;
    int cycle_length_ = 15;
    int tick_count_ = 0;
    int card_position_ = 1;
    int current_card_ = 1;
};

}  // namespace quoba
