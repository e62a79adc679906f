#pragma once
// The answer window's page and the addresses its buttons open.

#include <QString>

namespace quoba {

struct AppState;

// The page content for questions[current_question]: verdict, answers,
// explanation and linked references, as `show_answer` builds it. Sets
// state.shown_question to a fresh copy of the record and check_result from
// its answer_state.
QString build_answer_content(AppState& state);

// The whole answer page for that content: style block, content, QID line,
// exhibit links, diagrams, tutor and the closing script (without page_script).
QString build_answer_page(AppState& state, const QString& content);

// The last web address in a page, trimmed; empty when there is none.
QString last_web_address(const QString& page);

// Every web address in a reference text made a link.
QString link_web_addresses(const QString& references);

// The feedback mail link ("outlook") or web-mail address for the question on
// show; every value in them is percent-encoded.
QString feedback_mail_link(const AppState& state);
QString feedback_web_address(const AppState& state, const QString& user_email);

}  // namespace quoba
