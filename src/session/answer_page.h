#pragma once
// The answer window's page and the addresses its buttons open.

#include <QString>
#include <QStringList>

namespace quoba {

struct AppState;

// The maker's feedback script; author, mail address and subject follow as a query.
inline constexpr const char* kFeedbackScriptAddress = "https://www.quobatests.example/promo/email/quobamail.asp";

// The page content for questions[current_question]: verdict, answers,
// explanation and linked references, as `show_answer` builds it. Sets
// state.shown_question to a fresh copy of the record and check_result from
// its answer_state.
QString build_answer_content(AppState& state);

// The whole answer page for that content (for state.shown_question): style
// block, content, QID line, exhibit links, diagrams, tutor and the closing
// script (without page_script). A font size below 1 is set to 12.
QString build_answer_page(AppState& state, const QString& content);

// Every question of the quiz, in quiz order, as one document to print:
// a heading with the test and the student, then for each position the
// answer page build_answer_page makes (verdict with the student's choice,
// answers, explanation, references, diagrams), kept whole on a sheet where
// it fits.
// A question never graded says so above its page. Leaves current_question,
// shown_question and check_result as they were.
QString build_all_answers_document(AppState& state);

// The last "http://" or "https://" address in a page (any letter case), up
// to a blank, CR, LF or '<', trimmed; empty when there is none.
QString last_web_address(const QString& page);

// A reference in words ("Source  Place > Topic": two blanks between source
// and place) with the first such gap shown as a dash, which a page keeps.
QString reference_in_words(const QString& references);

// Every web address ("http:" or "https:" in any letter case, up to a blank,
// CR, LF or '<') in a reference text made a link opening in a new window.
QString link_web_addresses(const QString& references);

// The maker's in-house author addresses; feedback to one of them goes to
// the bank's own address instead.
QStringList in_house_author_addresses();
// Where feedback mail goes: test_info.feedback_address, or
// "author" + bank_id + "@quobatests.example" for an in-house address.
QString feedback_author_address(const AppState& state);
// The feedback subject for state.shown_question, not encoded:
// bank_key, display title, "QuestionID=" + id and "  (v" + release + ") ".
QString feedback_subject(const AppState& state);

// The feedback mail link ("outlook") or web-mail address for the question on
// show; every value in them is percent-encoded ('@' kept), and the web-mail
// address has every '#' replaced by '_'.
QString feedback_mail_link(const AppState& state);
QString feedback_web_address(const AppState& state, const QString& user_email);

}  // namespace quoba
