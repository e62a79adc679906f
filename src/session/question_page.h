#pragma once
// The question page: the HTML written into the question window's view for
// the question on show, and the fixed pieces around it.

#include <QString>

namespace quoba {

struct AppState;
struct QuestionInfo;

// Web folder of the online-tutor clips; bank key and clip name follow it.
inline constexpr const char* kTutorBaseAddress = "https://www.quobatests.example/tutor/";
// Where a student without the media player can get it.
inline constexpr const char* kMediaPlayerPage = "https://www.quobatests.example/player.htm";

// Inserts `data_folder` (a page address prefix, see page_folder_prefix)
// right after the first '"' that follows the first "<img src", so a relative
// picture name in the first image tag of a text becomes a full address.
QString with_picture_folder(const QString& text, const QString& folder_prefix);

// The data folder as it must stand in a page's src or href attribute, so a
// folder whose path holds '#', '%', '?' or a blank still shows its pictures:
// a percent-encoded "file://" address ending in '/'. Empty for an empty folder.
QString page_folder_prefix(const QString& data_folder);

// The style block that opens question and answer pages; a font size below 1
// is first set to 12 in `state`. Sizes are written " 12pt".
QString page_style_block(AppState& state);

// "q_bottom.ini" from the program's folder, each line preceded by CR LF.
// Throws RuntimeError 53 when the file is missing, 75 when it cannot be read.
QString read_page_prologue(const QString& app_folder);

// The tab row; tab 1 ("Question") is the only tab, drawn with
// "Question_active.gif" from `data_folder` when it is the active one.
QString build_tab_row(int active, const QString& data_folder);
// The script block every question and answer page starts with: no context
// menu, no right-button clicks, no text selection, no script error messages.
QString build_page_script();
// The embedded media player object for a tutor clip.
QString media_player_object(const QString& address);
// The address of a tutor clip: base + bank key + "/" + clip, with ".wmv"
// added unless the clip names ".mp3", ".wav" or ".wmv" (any case).
QString tutor_clip_address(const QString& bank_key, const QString& tutor);

// The page body for the question on show (`q` is normally state.shown_question
// and gets its picture addresses completed in place). Without `answer_form`
// the answers are plain text rows: nothing to choose or type.
QString build_question_page(AppState& state, QuestionInfo& q, bool answer_form = true);

// Pieces shared with the answer page.

// Text typed by the student, safe inside a double-quoted attribute: quotes
// and apostrophes removed, then '&', '<' and '>' escaped.
QString html_attribute_text(const QString& text);
// True when an exhibit slot names a text file (".txt" in any case).
bool is_exhibit_file(const QString& name);
// True for diagram slot values that are never drawn as pictures: simulator
// markers and the device models "1900" and "2950".
bool is_never_drawn_diagram(const QString& name);
// The link that opens exhibit k ("Exhibit # " + signed k + " Click Here").
QString exhibit_link(int k);
// The online-tutor part of a page for `tutor`: the embedded player with the
// player download link, or a plain link to the clip.
QString tutor_section(const AppState& state, const QString& tutor);
// The script block after the page content, which defines myfunction.
QString page_closing_script();

}  // namespace quoba
