#pragma once
// The question page: the HTML written into the question window's view for
// the question on show, and the fixed pieces around it.

#include <QString>

namespace quoba {

struct AppState;
struct QuestionInfo;

// Inserts `data_folder` (a page address prefix, see page_folder_prefix)
// right after the first '"' that follows the first "<img src", so a relative
// picture name in the first image tag of a text becomes a full address.
QString with_picture_folder(const QString& text, const QString& folder_prefix);

// The data folder as it must stand in a page's src or href attribute, so a
// folder whose path holds '#', '%', '?' or a blank still shows its pictures.
QString page_folder_prefix(const QString& data_folder);

// The style block that opens question and answer pages; a font size below 1
// is first set to 12 in `state`.
QString page_style_block(AppState& state);

// "q_bottom.ini" from the program's folder, each line preceded by CR LF.
// Throws RuntimeError 53 when the file is missing.
QString read_page_prologue(const QString& app_folder);

QString build_tab_row(int active, const QString& data_folder);
QString build_page_script();
QString media_player_object(const QString& address);
// The address of a tutor clip.
QString tutor_clip_address(const QString& bank_key, const QString& tutor);

// The page body for the question on show (`q` is normally state.shown_question
// and gets its picture addresses completed in place).
QString build_question_page(AppState& state, QuestionInfo& q);

}  // namespace quoba
