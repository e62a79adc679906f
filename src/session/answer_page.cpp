/*
 * Builds the HTML shown after a question is graded, a printable document of every answer in the
 * quiz, and the feedback links for a question. build_answer_content copies the current record into
 * shown_question and assembles question text, verdict, options, explanation and references.
 * build_answer_page wraps that content with the style block, the question id footer, exhibit and
 * diagram links, any tutor section and the closing script. build_all_answers_document runs both
 * for each quiz position, saving and restoring current_question, shown_question and check_result
 * around the loop; the feedback helpers read shown_question, so they describe whichever question
 * was built last.
 */
#include "session/answer_page.h"

#include "core/app_state.h"
#include "core/text_format.h"
#include "session/question_page.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace quoba {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kQuote = QLatin1Char('"');

// Slot 1 gives "A", slot 2 "B", and so on.
QString slot_letter(int i) { return QString(QChar(u'A' + (i - 1))); }

// An address ends at a blank, CR, LF or '<', or at the end of the text.
qsizetype address_end(const QString& text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('<'))
            break;
        ++end;
    }
    return end;
}

// The earlier of two found positions (-1 = not found).
qsizetype earliest(qsizetype a, qsizetype b)
{
    // One search failing yields the other's result, so the answer is -1 only when both fail.
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

QByteArray encoded(const QString& value, const QByteArray& keep = {})
{
    // Unreserved characters (letters, digits, '-', '.', '_', '~') and those in keep stay as they
    // are; everything else becomes %XX of its UTF-8 bytes.
    return QUrl::toPercentEncoding(value, keep);
}

// Which options are right and which the student picked, in words a screen
// reader says as well as in their look.
QString option_marks(const QuestionInfo& record, int i)
{
    // The two marks are independent, so a slot that is both right and picked shows both.
    QString marks;
    if (record.correct[static_cast<size_t>(i)] == 1)
        marks += QStringLiteral(" <b style='color:#006400'>(correct)</b>");
    if (record.chosen[static_cast<size_t>(i)] == 1)
        marks += QStringLiteral(" <i>(your answer)</i>");
    return marks;
}

}  // namespace

QString reference_in_words(const QString& references)
{
    // The source and the place within it stand two blanks apart, which a
    // page shows as one.
    static const QRegularExpression kGap(QStringLiteral("(\\S) {2,}(?=\\S)"));
    // Only the first gap is replaced: "Book  Chapter 3" becomes "Book &mdash; Chapter 3". The
    // group keeps the character before the blanks and the lookahead leaves the one after, so only
    // the blanks are swapped.
    QString out = references;
    const QRegularExpressionMatch m = kGap.match(out);
    if (m.hasMatch())
        out.replace(m.capturedEnd(1), m.capturedEnd() - m.capturedEnd(1), QStringLiteral(" &mdash; "));
    return out;
}

QString build_answer_content(AppState& state)
{
    const QuestionInfo& record = state.question(state.current_question);
    // shown_question is overwritten here, and build_answer_page and the feedback helpers then read
    // it.
    state.shown_question = record;

    const QString prefix = page_folder_prefix(state.app_info.data_folder);
    const QString text = with_picture_folder(record.text, prefix);
    const QString explanation = with_picture_folder(record.explanation, prefix);
    Slots<QString, kAnswerSlots> answers;
    for (int i = 1; i <= kAnswerSlots; ++i)
        answers[static_cast<size_t>(i)] = with_picture_folder(record.answers[static_cast<size_t>(i)], prefix);

    // A graded record decides the verdict; an ungraded one (answer_state 0) keeps whatever
    // check_result already holds.
    if (record.answer_state == 1)
        state.check_result = 1;
    else if (record.answer_state == 2)
        state.check_result = 99;

    QString verdict;
    if (state.check_result == 1) {
        verdict = QStringLiteral("Correct.") + QStringLiteral("<br>") + QStringLiteral("The answer(s): ");
    } else {
        // A fill-in answer is whatever the student typed.
        const QString given = state.given_answers.at(static_cast<size_t>(state.current_question));
        // given is escaped because it holds raw typed text or the letter list from check_answer.
        verdict = QStringLiteral("Incorrect.  Your answer was: ") + given.toHtmlEscaped() + QStringLiteral("<br>")
            + QStringLiteral("The correct answer(s): ");
    }

    QString body = text + QStringLiteral("<br><br>");
    // A fill-in shows slot 1 as the correct answer and lists no options; choice questions list the
    // correct letters in the verdict and every non-blank option in the body.
    if (record.kind.left(4).toUpper() == QLatin1String("FILL")) {
        verdict += answers[1];
    } else {
        for (int i = 1; i <= kAnswerSlots; ++i) {
            if (record.correct[static_cast<size_t>(i)] == 1)
                verdict += QStringLiteral(" ") + slot_letter(i);
        }
        for (int i = 1; i <= kAnswerSlots; ++i) {
            const QString& answer = answers[static_cast<size_t>(i)];
            if (!answer.trimmed().isEmpty())
                body += QStringLiteral("<br>") + slot_letter(i) + QStringLiteral(".)  ") + answer
                    + option_marks(record, i);
        }
    }

    const QString references = link_web_addresses(reference_in_words(record.web_link));
    const QString& marker = record.diagrams[1];
    // Simulator questions return early with no verdict and no option list: xxsim keeps the
    // question text, while the other three show only explanation and references.
    if (marker == QLatin1String("xxsim"))
        return text + QStringLiteral("<br><br>") + explanation + QStringLiteral("<br><br>") + references;
    if (marker == QLatin1String("xxxdnd") || marker == QLatin1String("xxxmssim")
        || marker == QLatin1String("xxxmssim2"))
        return explanation + QStringLiteral("<br><br>") + references;

    const QString page = body + QStringLiteral("<br><br><br>") + explanation + QStringLiteral("<br><br>") + references;
    // answer_position "bottom" puts the verdict after the explanation; any other value puts it
    // first.
    if (state.test_info.answer_position == QLatin1String("bottom"))
        return page + QStringLiteral("<br><br><br>") + verdict;
    return verdict + QStringLiteral("<br><br>") + page;
}

QString build_answer_page(AppState& state, const QString& content)
{
    const QuestionInfo& q = state.shown_question;
    QString page = page_style_block(state) + content + QStringLiteral("<br><br>") + QStringLiteral(" QID: ")
        + plain_number_text(q.question_id) + QStringLiteral(" ") + state.test_info.title + QStringLiteral(" v")
        + state.test_info.release;

    for (int k = 1; k <= kPictureSlots; ++k) {
        if (is_exhibit_file(q.exhibits[static_cast<size_t>(k)]))
            page += kCrLf + QStringLiteral("<hr>") + exhibit_link(k);
    }

    const QString prefix = page_folder_prefix(state.app_info.data_folder);
    for (int k = 1; k <= kPictureSlots; ++k) {
        const QString& diagram = q.diagrams[static_cast<size_t>(k)];
        // Blank slots, .TXT entries in any case and diagrams that is_never_drawn_diagram rejects
        // get no image; the heading number is the slot number k, so a skipped slot leaves a gap in
        // the numbering.
        if (diagram.trimmed().isEmpty() || diagram.toUpper().contains(QLatin1String(".TXT"))
            || is_never_drawn_diagram(diagram))
            continue;
        page += kCrLf + QStringLiteral("<hr>Diagram ") + signed_number_text(k) + QStringLiteral("<br>") + kCrLf
            + QStringLiteral("<img src=") + kQuote + prefix + diagram + kQuote + QStringLiteral("><p>");
    }

    if (!q.tutor.trimmed().isEmpty()) {
        if (state.app_info.embed_media_player != 0)
            page += kCrLf;
        page += tutor_section(state, q.tutor);
    }

    // The closing script is appended last; build_all_answers_document relies on the page ending
    // with it in order to cut it off.
    page += page_closing_script();
    return page;
}

QString build_all_answers_document(AppState& state)
{
    // build_answer_content overwrites these three fields for each position, so they are saved here
    // and restored before returning.
    const int16 saved_current = state.current_question;
    const QuestionInfo saved_shown = state.shown_question;
    const int16 saved_result = state.check_result;

    const int length = std::clamp<int>(state.quiz_length, 0, kMaxQuestions);
    QString doc = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">") + page_style_block(state)
        + QStringLiteral("<style>.question{break-inside:avoid-page;border-top:2px solid #2e76ab;margin-top:1.5em}"
                         "</style></head><body>")
        + QStringLiteral("<h2>Answers: ") + state.test_info.title + QStringLiteral("</h2>")
        + QStringLiteral("<p>Student: ") + state.student_name.toHtmlEscaped() + QStringLiteral("</p>");
    doc.reserve(doc.size() + length * 4096);
    const QString script = page_closing_script();
    for (int position = 1; position <= length; ++position) {
        // Positions map to indexes as in the quiz itself; an index outside 1..1000 is left out,
        // and the headings still count that position.
        const int index = state.quiz_start + (state.quiz_order[static_cast<size_t>(position)] - 1) * state.quiz_step;
        if (index < 1 || index > kMaxQuestions)
            continue;
        state.current_question = static_cast<int16>(index);
        const int16 answer_state = state.question(index).answer_state;
        // An ungraded question repeats no other question's verdict.
        if (answer_state != 1 && answer_state != 2)
            state.check_result = 0;
        const QString content = build_answer_content(state);
        doc += QStringLiteral("<div class=\"question\"><h3>Question ") + plain_number_text(position)
            + QStringLiteral(" of ") + plain_number_text(length) + QStringLiteral("</h3>");
        if (answer_state != 1 && answer_state != 2)
            doc += QStringLiteral("<p><b>Not answered.</b></p>");
        // Without the answer window's script: nothing on paper runs it.
        QString page = build_answer_page(state, content);
        // Only a trailing copy of the script is cut; a page that does not end with it is kept
        // whole.
        if (page.endsWith(script))
            page.chop(script.size());
        doc += page + QStringLiteral("</div>");
    }
    doc += QStringLiteral("</body></html>");

    state.current_question = saved_current;
    state.shown_question = saved_shown;
    state.check_result = saved_result;
    return doc;
}

QString last_web_address(const QString& page)
{
    const qsizetype plain = page.lastIndexOf(QLatin1String("http://"), -1, Qt::CaseInsensitive);
    const qsizetype secure = page.lastIndexOf(QLatin1String("https://"), -1, Qt::CaseInsensitive);
    const qsizetype start = std::max(plain, secure);
    if (start < 0)
        return QString();
    // For a page ending in an address followed by "<br>", the result is the address up to, not
    // including, the '<'.
    return page.mid(start, address_end(page, start) - start).trimmed();
}

QString link_web_addresses(const QString& references)
{
    QString out = references;
    qsizetype from = 0;
    for (;;) {
        // Searched in the text itself: an upper-cased copy can be longer ("ß").
        const qsizetype start = earliest(out.indexOf(QLatin1String("http:"), from, Qt::CaseInsensitive),
                                         out.indexOf(QLatin1String("https:"), from, Qt::CaseInsensitive));
        if (start < 0)
            break;
        const qsizetype end = address_end(out, start);
        const QString address = out.mid(start, end - start);
        const QString link = QStringLiteral("<a target='_blank' href='") + address + QStringLiteral("'>") + address
            + QStringLiteral("</a>");
        out.replace(start, end - start, link);
        // The search resumes after the inserted anchor, so the address inside href and in the link
        // text is not linked again.
        from = start + link.size();
    }
    return out;
}

QStringList in_house_author_addresses()
{
    // The fixed in-house addresses that feedback_author_address compares a bank's feedback address
    // against.
    return {
        QStringLiteral("authors@quobatests.example"),  QStringLiteral("author@quobatests.example"),
        QStringLiteral("editors@quobatests.example"),  QStringLiteral("questions@quobatests.example"),
        QStringLiteral("writers@quobatests.example"),  QStringLiteral("content@quobatests.example"),
        QStringLiteral("examteam@quobatests.example"),
    };
}

QString feedback_author_address(const AppState& state)
{
    const QString& address = state.test_info.feedback_address;
    // A match ignores case and the surrounding blanks of the stored address, and is replaced by a
    // per-bank address built from bank_id; any other address is returned as stored, blanks
    // included.
    for (const QString& in_house : in_house_author_addresses()) {
        if (address.trimmed().compare(in_house, Qt::CaseInsensitive) == 0)
            return QStringLiteral("author") + state.test_info.bank_id + QStringLiteral("@quobatests.example");
    }
    return address;
}

QString feedback_subject(const AppState& state)
{
    // Bank key, display title, question id and release; with question id 12 the middle reads
    // "QuestionID=12  (v", since two blanks stand before the release.
    return state.test_info.bank_key + QStringLiteral(" ") + state.test_info.display_title + QStringLiteral(" ")
        + QStringLiteral("QuestionID=") + plain_number_text(state.shown_question.question_id) + QStringLiteral(" ")
        + QStringLiteral(" (v") + state.test_info.release + QStringLiteral(") ");
}

QString feedback_mail_link(const AppState& state)
{
    // '@' stays readable in the addresses; everything else that is not
    // unreserved is encoded ("#1" in the titles would cut the link).
    const QByteArray link = QByteArrayLiteral("mailto:") + encoded(feedback_author_address(state), "@")
        + QByteArrayLiteral("?subject=") + encoded(feedback_subject(state))
        + QByteArrayLiteral("&cc=") + encoded(state.app_info.comment_address, "@")
        + QByteArrayLiteral("&BODY=") + encoded(QStringLiteral("Remember that answers are listed in random order."));
    // Percent-encoding leaves only ASCII, so Latin-1 decoding keeps the link unchanged.
    return QString::fromLatin1(link);
}

QString feedback_web_address(const AppState& state, const QString& user_email)
{
    const QByteArray address = QByteArray(kFeedbackScriptAddress) + QByteArrayLiteral("?author=")
        + encoded(feedback_author_address(state), "@") + QByteArrayLiteral("&email=") + encoded(user_email, "@")
        + QByteArrayLiteral("&subj=") + encoded(feedback_subject(state));
    // Any '#' left in the finished address becomes '_'.
    return QString::fromLatin1(address).replace(QLatin1Char('#'), QLatin1Char('_'));
}

}  // namespace quoba
