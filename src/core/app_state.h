#pragma once
// The one application-state object: the loaded bank's records and every
// process-wide value the windows share. Windows receive it through their
// constructor; each test builds a fresh one.

#include "core/bank_model.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace quoba {

struct AppInfo {
    int16 page_script_ready = 0;
    QString page_script;
    Slots<QString, kAnswerSlots> answer_labels;  // slot 0 unused
    QString data_folder;   // always ends in '/'
    QString app_folder;    // always ends in '/'
    QString answer_input_kind;
    int16 correct_answer_count = 0;
    int16 font_size = 0;
    QString family_name;
    QString comment_address;
    QString font_name;
    int16 embed_media_player = 0;
    int16 next_pressed = 0;
    std::array<QString, 36> chart_colours;
};

struct AppState {
    AppState();

    // The loaded bank.
    std::vector<QuestionInfo> questions;   // indices 1..1000
    TestInfo test_info;
    CategoryInfo category_info;

    // Quiz-wide values and lists.
    std::vector<int16> quiz_order;         // entries 1..1000
    int16 quiz_start = 0;
    int16 quiz_step = 0;
    int16 quiz_length = 0;
    int16 part_length = 0;                 // Quiz A to D length, set at start-up
    int16 current_question = 0;
    std::vector<QString> missed_flags;     // indices 1..1000, "0" or "1"
    QuestionInfo shown_question;

    AppInfo app_info;
    QString data_file_name;

    // Quiz option globals.
    int16 show_answer_when_right = 0;
    int16 show_answer_when_wrong = 0;
    int16 randomize_questions = 0;
    int16 randomize_answers = 0;
    int16 show_answer_count = 0;
    int16 use_radio_buttons = 0;
    int16 back_button_enabled = 0;
    int16 live_scoring = 0;
    int16 timed_quiz = 0;
    int16 review_before_grading = 0;       // the summary shows before a quiz is graded
    int16 time_limit_minutes = 0;
    QDateTime quiz_start_time;
    QString student_name;

    // Selection globals.
    int16 quiz_kind = 0;
    int16 total_questions = 0;
    int16 missed_only = 0;
    int16 retake_mode = 0;
    int16 retake_quiz = 0;

    // Session values.
    int16 quiz_position = 0;
    int16 right_count = 0;
    std::vector<QString> given_answers;    // indices 1..1000
    int16 answer_count = 0;                // answer slots of the question on show
    int16 check_result = 0;
    int16 document_ready = 0;
    int16 mail_method = 0;
    int16 screensaver_mode = 0;
    // Marks for review, per quiz position (indices 1..1000); they last for
    // the running quiz and are never graded or written.
    std::vector<int16> review_flags;

    // The question at index i (1..1000); error 9 outside that range.
    QuestionInfo& question(int i);
    const QuestionInfo& question(int i) const;
};

}  // namespace quoba
