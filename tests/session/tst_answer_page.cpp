/*
 * Checks the HTML and link builders for the answer page in data-driven QtTest cases. Each case
 * builds a Fixture, which holds an AppState for one graded question (question 5), changes a few
 * fields, and compares the generated string exactly. build_answer_content writes the answer text,
 * copies the question record into shown_question and updates check_result. The whole-page and
 * feedback cases call it before build_answer_page, feedback_mail_link or feedback_web_address.
 * link_web_addresses and last_web_address are tested alone on plain strings.
 */
#include "core/app_state.h"
#include "session/answer_page.h"

#include <QtTest>

#include <QUrl>
#include <QUrlQuery>

using namespace quoba;

namespace {

// Data folder from the Fixture as a file URL; expected in front of relative image names once the
// builder rewrites them.
const QString kPrefix = QStringLiteral("file:///opt/quoba/adobe/");
// Style block that starts every whole page. The family is the fixture's font_name, and the 12pt
// size matches the font_size that whole_page checks after building.
const QString kStyle = QStringLiteral(
    "\r\n<style>\r\nBODY{font-size: 12pt}\r\nTABLE{font-size: 12pt}\r\nBODY{font-family:Arial}\r\n</style>\r\n");
// Trailer that ends every whole page; the exhibit link's onclick calls the function this block
// defines.
const QString kClosingScript = QStringLiteral(
    "<script language=javascript>\r\nFunction myfunction()\r\n{\r\nreturn 0;\r\n};\r\n</script>\r\n");

// Appended after every correct option.
const QString kCorrect = QStringLiteral(" <b style='color:#006400'>(correct)</b>");
// Appended after every chosen option. When an option is both correct and chosen, kCorrect comes
// first, as in the "chose the right one" row.
const QString kYours = QStringLiteral(" <i>(your answer)</i>");

// Question 5 of bank 70171, answered A and B while C is correct.
struct Fixture {
    AppState state;

    // Defaults give a wrong answer shown on top. Option 4 holds only blanks, and the expected
    // lists stop at C, so a blank option is not listed.
    Fixture()
    {
        state.app_info.data_folder = QStringLiteral("/opt/quoba/adobe/");
        state.app_info.font_name = QStringLiteral("Arial");
        state.app_info.comment_address = QStringLiteral("qc_adobe@quobatests.example");
        state.test_info.title = QStringLiteral("Adobe Photoshop 7.0 Test #1");
        state.test_info.display_title = state.test_info.title;
        state.test_info.bank_id = QStringLiteral("70171");
        state.test_info.bank_key = QStringLiteral("70171");
        state.test_info.release = QStringLiteral("5.23");
        state.test_info.feedback_address = QStringLiteral("authors@quobatests.example");
        state.test_info.answer_position = QStringLiteral("top");
        state.current_question = 5;
        // The leading blank is kept, so the verdict reads "was:  A B" with two blanks. The fill-in
        // row gives no leading blank and gets one.
        state.given_answers[5] = QStringLiteral(" A B");
        QuestionInfo& q = record();
        q.question_id = 5;
        q.kind = QStringLiteral("single_answer");
        q.text = QStringLiteral("Which tool?");
        q.answers[1] = QStringLiteral("Move");
        q.answers[2] = QStringLiteral("Lasso");
        q.answers[3] = QStringLiteral("Crop");
        q.answers[4] = QStringLiteral("  ");
        // Index 3 is shown as letter C.
        q.correct[3] = 1;
        q.explanation = QStringLiteral("Because.");
        q.web_link = QStringLiteral("Help > Tools");
        // In the rows, 2 gives "Incorrect.", 1 gives "Correct." and 3 keeps the earlier verdict.
        q.answer_state = 2;
    }

    // Returns the record for current_question by reference, so edits here change what
    // build_answer_content reads.
    QuestionInfo& record() { return state.questions[5]; }
};

}  // namespace

// Each *_data slot supplies the rows for the slot of the same name.
class TestAnswerPage : public QObject {
    Q_OBJECT

private slots:
    void answer_content_data();
    void answer_content();
    void answer_content_copies_the_record();
    void option_list_marks_right_and_chosen_data();
    void option_list_marks_right_and_chosen();
    void reference_in_words_shows_source_and_place_apart_data();
    void reference_in_words_shows_source_and_place_apart();
    void whole_page_data();
    void whole_page();
    void link_web_addresses_data();
    void link_web_addresses();
    void last_web_address_data();
    void last_web_address();
    void feedback_mail_link_data();
    void feedback_mail_link();
    void feedback_web_address_encodes_values();
};

// check_result_before and check_result_after show the side effect. Example: the first row starts
// at 1 with answer_state 2 and ends at 99, while answer_state 3 leaves the 1 unchanged.
void TestAnswerPage::answer_content_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("answer_state");
    QTest::addColumn<int>("check_result_before");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("check_result_after");
    QTest::addColumn<QString>("content");

    // The options show no "(your answer)" mark because the fixture chooses none. The question, the
    // list and the explanation are set apart by runs of breaks.
    const QString body = QStringLiteral("Which tool?<br><br><br>A.)  Move<br>B.)  Lasso<br>C.)  Crop")
        + kCorrect + QStringLiteral("<br><br><br>Because.<br><br>Help > Tools");
    const QString wrong = QStringLiteral("Incorrect.  Your answer was:  A B<br>The correct answer(s):  C");
    const QString right = QStringLiteral("Correct.<br>The answer(s):  C");
    // On top, the verdict stands on its own lines above the question.
    const QString gap = QStringLiteral("<br><br>");

    // With position "top" the verdict goes first and is followed by one blank line. With "bottom"
    // it comes last, after two blank lines.
    QTest::newRow("wrong, verdict on top") << "top" << 2 << 1 << "single_answer" << "" << " A B" << 99
                                           << wrong + gap + body;
    QTest::newRow("wrong, verdict at the bottom") << "bottom" << 2 << 1 << "single_answer" << "" << " A B" << 99
                                                  << body + "<br><br><br>" + wrong;
    QTest::newRow("right, verdict on top") << "top" << 1 << 99 << "single_answer" << "" << " C" << 1
                                           << right + gap + body;
    QTest::newRow("right, verdict at the bottom") << "bottom" << 1 << 99 << "multi_answer" << "" << " C" << 1
                                                  << body + "<br><br><br>" + right;
    // Nothing given and state 3: the kept check_result of 1 still produces the "Correct." wording.
    QTest::newRow("not graded keeps the latest verdict") << "top" << 3 << 1 << "single_answer" << "" << "" << 1
                                                         << right + gap + body;
    // For fill-in the options are not listed. The typed text is HTML-escaped, and the named answer
    // is answers[1], "Move", even though correct marks slot 3.
    QTest::newRow("fill in names the first accepted answer, typed text escaped")
        << "top" << 2 << 1 << "fill_in_the_blank" << "" << "<b>crop & co" << 99
        << "Incorrect.  Your answer was: &lt;b&gt;crop &amp; co<br>The correct answer(s): Move<br><br>"
           "Which tool?<br><br><br><br><br>Because.<br><br>Help > Tools";
    // Marker strings in diagram slot 1 cut the content: "xxsim" keeps the question, and the other
    // two keep only the explanation and references. No row has a verdict, but check_result still
    // changes (1 to 99 here).
    QTest::newRow("router simulator: question, explanation, references")
        << "top" << 2 << 1 << "single_answer" << "xxsim" << "" << 99
        << "Which tool?<br><br>Because.<br><br>Help > Tools";
    QTest::newRow("drag and drop: explanation and references")
        << "bottom" << 2 << 1 << "single_answer" << "xxxdnd" << "" << 99 << "Because.<br><br>Help > Tools";
    QTest::newRow("dialog simulator: explanation and references")
        << "top" << 1 << 1 << "single_answer" << "xxxmssim2" << "" << 1 << "Because.<br><br>Help > Tools";
}

// Applies the row's overrides to a fresh Fixture, then checks the full content and the
// check_result it leaves.
void TestAnswerPage::answer_content()
{
    QFETCH(QString, position);
    QFETCH(int, answer_state);
    QFETCH(int, check_result_before);
    QFETCH(QString, kind);
    QFETCH(QString, marker);
    QFETCH(QString, given);
    QFETCH(int, check_result_after);
    QFETCH(QString, content);

    Fixture f;
    f.state.test_info.answer_position = position;
    f.state.check_result = static_cast<int16>(check_result_before);
    f.state.given_answers[5] = given;
    f.record().answer_state = static_cast<int16>(answer_state);
    f.record().kind = kind;
    f.record().diagrams[1] = marker;
    QCOMPARE(build_answer_content(f.state), content);
    QCOMPARE(f.state.check_result, check_result_after);
}

// Only the first img in the question text gets the folder prefix (q.gif but not r.gif). Images in
// options and in the explanation are prefixed too.
void TestAnswerPage::answer_content_copies_the_record()
{
    Fixture f;
    f.record().text = QStringLiteral("<img src=\"q.gif\"><img src=\"r.gif\">");
    f.record().explanation = QStringLiteral("<img src=\"e.gif\">");
    f.record().answers[2] = QStringLiteral("<img src=\"a.gif\">");
    f.record().chosen[1] = 1;
    const QString content = build_answer_content(f.state);

    QVERIFY(content.contains("<img src=\"" + kPrefix + "q.gif\"><img src=\"r.gif\"><br><br>"));
    QVERIFY(content.contains("<br>B.)  <img src=\"" + kPrefix + "a.gif\">"));
    QVERIFY(content.contains("<img src=\"" + kPrefix + "e.gif\"><br><br>"));
    // The record keeps its relative names; the shown copy equals it.
    QCOMPARE(f.record().text, QStringLiteral("<img src=\"q.gif\"><img src=\"r.gif\">"));
    // shown_question equals the record, so it also keeps the relative names; the prefix is only in
    // the returned HTML.
    QCOMPARE(f.state.shown_question.text, f.record().text);
    QCOMPARE(f.state.shown_question.chosen[1], 1);
    QCOMPARE(f.state.shown_question.question_id, 5);
}

// Rows give 1-based option indices to mark as chosen and as correct. The expected list runs from
// the first break after the question to the blank lines before the explanation.
void TestAnswerPage::option_list_marks_right_and_chosen_data()
{
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QList<int>>("correct");
    QTest::addColumn<QString>("list");

    QTest::newRow("chose two wrong ones")
        << QList<int>{1, 2} << QList<int>{3}
        << "<br>A.)  Move" + kYours + "<br>B.)  Lasso" + kYours + "<br>C.)  Crop" + kCorrect + "<br><br><br>";
    QTest::newRow("chose the right one")
        << QList<int>{3} << QList<int>{3}
        << "<br>A.)  Move<br>B.)  Lasso<br>C.)  Crop" + kCorrect + kYours + "<br><br><br>";
    QTest::newRow("two right, one of them chosen")
        << QList<int>{1} << QList<int>{1, 3}
        << "<br>A.)  Move" + kCorrect + kYours + "<br>B.)  Lasso<br>C.)  Crop" + kCorrect + "<br><br><br>";
    QTest::newRow("nothing chosen") << QList<int>{} << QList<int>{2}
                                    << "<br>A.)  Move<br>B.)  Lasso" + kCorrect + "<br>C.)  Crop<br><br><br>";
}

void TestAnswerPage::option_list_marks_right_and_chosen()
{
    QFETCH(QList<int>, chosen);
    QFETCH(QList<int>, correct);
    QFETCH(QString, list);

    Fixture f;
    // Clears the fixture's mark on C so that only the row's indices count as correct.
    f.record().correct = {};
    for (int i : correct)
        f.record().correct[static_cast<size_t>(i)] = 1;
    for (int i : chosen)
        f.record().chosen[static_cast<size_t>(i)] = 1;
    const QString content = build_answer_content(f.state);
    // Prints the whole content on failure, since only a substring is compared.
    QVERIFY2(content.contains("Which tool?<br><br>" + list + "Because."), qPrintable(content));
}

// Only the first run of two or more blanks between words becomes a dash entity. Example: "Guide
// Part  Topic" gives "Guide &mdash; Part  Topic", and the later two-blank gap stays.
void TestAnswerPage::reference_in_words_shows_source_and_place_apart_data()
{
    QTest::addColumn<QString>("web_link");
    QTest::addColumn<QString>("shown");

    QTest::newRow("source, two blanks, place")
        << "InDesign 1.5 User Guide  Looking at the work area > Scrolling the view"
        << "InDesign 1.5 User Guide &mdash; Looking at the work area > Scrolling the view";
    QTest::newRow("only the first gap, three blanks")
        << "Guide   Part  Topic" << "Guide &mdash; Part  Topic";
    QTest::newRow("one blank everywhere")
        << "Photoshop Online Help (F1): Printing > About duotones"
        << "Photoshop Online Help (F1): Printing > About duotones";
    // Blanks at the start or end are not between words, so they are left as they are.
    QTest::newRow("blanks at the ends are no gap") << "  Help  " << "  Help  ";
    // A web address in the reference is also turned into a link before the gap is replaced.
    QTest::newRow("address, then words")
        << "http://a.example/x  Tools"
        << "<a target='_blank' href='http://a.example/x'>http://a.example/x</a> &mdash; Tools";
}

void TestAnswerPage::reference_in_words_shows_source_and_place_apart()
{
    QFETCH(QString, web_link);
    QFETCH(QString, shown);

    Fixture f;
    f.record().web_link = web_link;
    // References are always the tail of the content, one blank line after the explanation.
    QVERIFY2(build_answer_content(f.state).endsWith("Because.<br><br>" + shown), qPrintable(shown));
}

// The qid line joins the given content, two breaks, the question id, the test title and "v" with
// the release.
void TestAnswerPage::whole_page_data()
{
    QTest::addColumn<QStringList>("exhibits");
    QTest::addColumn<QStringList>("diagrams");
    QTest::addColumn<QString>("tutor");
    QTest::addColumn<int>("embed");
    QTest::addColumn<QString>("tail");

    const QString qid = QStringLiteral("CONTENT<br><br> QID: 5 Adobe Photoshop 7.0 Test #1 v5.23");
    QTest::newRow("plain") << QStringList{"", "", ""} << QStringList{"", "", ""} << QString() << 0
                           << qid + kClosingScript;
    // Slots are judged one by one. Exhibit "e2.txt" gives a link with id Exhibit2, while exhibit
    // "pic.gif" and diagram "conf.TXT" give nothing. Diagrams d1 and d3 are drawn with their slot
    // numbers.
    QTest::newRow("exhibit 2 and diagrams, each slot judged alone")
        << QStringList{"", "e2.txt", "pic.gif"} << QStringList{"d1.gif", "conf.TXT", "d3.gif"} << QString() << 0
        << qid + "\r\n<hr><a href=\"javascript:; void(' ');\"id=\"Exhibit2\"onclick=myfunction()>"
                 "Exhibit #  2 Click Here</a><br>"
                 "\r\n<hr>Diagram  1<br>\r\n<img src=\"" + kPrefix + "d1.gif\"><p>"
                 "\r\n<hr>Diagram  3<br>\r\n<img src=\"" + kPrefix + "d3.gif\"><p>" + kClosingScript;
    // Marker words and bare numbers in diagram slots draw nothing.
    QTest::newRow("markers and device models are not drawn")
        << QStringList{"", "", ""} << QStringList{"winsim", "1900", "2950"} << QString() << 0
        << qid + kClosingScript;
    // A tutor name without an extension, with embed 0, becomes a link that adds ".wmv" under the
    // bank id folder.
    QTest::newRow("tutor link")
        << QStringList{"", "", ""} << QStringList{"", "", ""} << "7" << 0
        << qid + "<hr>\r\n<a target=\"_blank\" href=\"https://www.quobatests.example/tutor/70171/7.wmv\"> \r\n"
                 "Click Here to View the Online Tutor</a>\r\n" + kClosingScript;
    // With embed -1 the named file is embedded unchanged in a player object, followed by a
    // fallback link.
    QTest::newRow("tutor player")
        << QStringList{"", "", ""} << QStringList{"", "", ""} << "7.wav" << -1
        << qid + "\r\n<hr>Click the Play Button to Start the Online Tutor<br><br>\r\n<center>\r\n"
                 "<object classid=\"clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95\" id=\"MediaPlayer1\">\r\n"
                 "  <param name=\"AutoStart\" value=\"0\">\r\n"
                 "  <param name=\"Filename\" value=\"https://www.quobatests.example/tutor/70171/7.wav\">\r\n"
                 "</object>\r\n</center>\r\n\r\n<br><p align=\"center\">\r\n"
                 "<a target=\"_blank\" href=\"https://www.quobatests.example/player.htm\">\r\n"
                 "Click Here</a> If You Cannot See the Online Tutor</p>\r\n" + kClosingScript;
}

// Fills slots 1 to 3 from the row lists, which are 0-based. It builds the content first, then
// wraps a fixed "CONTENT" string, so only the page frame is compared.
void TestAnswerPage::whole_page()
{
    QFETCH(QStringList, exhibits);
    QFETCH(QStringList, diagrams);
    QFETCH(QString, tutor);
    QFETCH(int, embed);
    QFETCH(QString, tail);

    Fixture f;
    for (int k = 1; k <= 3; ++k) {
        f.record().exhibits[static_cast<size_t>(k)] = exhibits.at(k - 1);
        f.record().diagrams[static_cast<size_t>(k)] = diagrams.at(k - 1);
    }
    f.record().tutor = tutor;
    f.state.app_info.embed_media_player = static_cast<int16>(embed);
    build_answer_content(f.state);
    QCOMPARE(build_answer_page(f.state, QStringLiteral("CONTENT")), kStyle + tail);
    // Building the page also sets font_size in the app info.
    QCOMPARE(f.state.app_info.font_size, 12);
}

// Links addresses with http or https schemes in any letter case. An address ends at a blank, a tag
// or a line end, and the matched text is used for both the href and the shown text.
void TestAnswerPage::link_web_addresses_data()
{
    QTest::addColumn<QString>("references");
    QTest::addColumn<QString>("linked");

    QTest::newRow("plain and secure")
        << "See http://a.example/x and https://b.example/y"
        << "See <a target='_blank' href='http://a.example/x'>http://a.example/x</a> and "
           "<a target='_blank' href='https://b.example/y'>https://b.example/y</a>";
    QTest::newRow("secure only, ends at a tag")
        << "https://b.example/y<br>more" << "<a target='_blank' href='https://b.example/y'>https://b.example/y</a><br>more";
    QTest::newRow("upper case, ends at a line end")
        << "HTTP://C.example\r\nnext" << "<a target='_blank' href='HTTP://C.example'>HTTP://C.example</a>\r\nnext";
    // Non-ASCII letters before or inside an address stay in place, so the link bounds are not
    // shifted.
    QTest::newRow("sharp s before the link")
        << "Straße: http://d.example/ß end"
        << "Straße: <a target='_blank' href='http://d.example/ß'>http://d.example/ß</a> end";
    QTest::newRow("several sharp s, link at the end")
        << "ßßß Http://e.example" << "ßßß <a target='_blank' href='Http://e.example'>Http://e.example</a>";
    QTest::newRow("no address") << "Photoshop Online Help (F1)" << "Photoshop Online Help (F1)";
}

void TestAnswerPage::link_web_addresses()
{
    QFETCH(QString, references);
    QFETCH(QString, linked);
    QCOMPARE(quoba::link_web_addresses(references), linked);
}

// last_web_address returns the text of the last address on the page, without markup, ending at a
// blank or a line end. It returns empty when nothing follows the scheme's slashes.
void TestAnswerPage::last_web_address_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("address");

    QTest::newRow("text of the last link")
        << quoba::link_web_addresses(QStringLiteral("http://a.example/x then https://b.example/y"))
        << "https://b.example/y";
    QTest::newRow("ends at a line end") << "ß <b>HTTPS://B.example/y\r\nz" << "HTTPS://B.example/y";
    QTest::newRow("ends at a blank") << "x http://a.example/q?x=1 y" << "http://a.example/q?x=1";
    QTest::newRow("bare scheme does not count") << "http:/nothing" << "";
    QTest::newRow("none") << "Help > Tools" << "";
}

void TestAnswerPage::last_web_address()
{
    QFETCH(QString, page);
    QFETCH(QString, address);
    QCOMPARE(quoba::last_web_address(page), address);
}

// The in-house feedback address, matched whatever its letter case, is replaced by "author" plus
// the bank number. Any other address is kept. The subject holds the bank id, the title,
// QuestionID=5, two blanks and the bracketed release, percent-encoded; cc is comment_address.
void TestAnswerPage::feedback_mail_link_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("feedback_address");
    QTest::addColumn<QString>("link");

    QTest::newRow("in-house address goes to the bank's address")
        << "Adobe Photoshop 7.0 Test #1" << "Authors@QuobaTests.example"
        << "mailto:author70171@quobatests.example"
           "?subject=70171%20Adobe%20Photoshop%207.0%20Test%20%231%20QuestionID%3D5%20%20%28v5.23%29%20"
           "&cc=qc_adobe@quobatests.example"
           "&BODY=Remember%20that%20answers%20are%20listed%20in%20random%20order.";
    QTest::newRow("other address kept, ampersand encoded")
        << "Tips & Tricks #1" << "someone@else.example"
        << "mailto:someone@else.example"
           "?subject=70171%20Tips%20%26%20Tricks%20%231%20QuestionID%3D5%20%20%28v5.23%29%20"
           "&cc=qc_adobe@quobatests.example"
           "&BODY=Remember%20that%20answers%20are%20listed%20in%20random%20order.";
}

void TestAnswerPage::feedback_mail_link()
{
    QFETCH(QString, title);
    QFETCH(QString, feedback_address);
    QFETCH(QString, link);

    Fixture f;
    f.state.test_info.display_title = title;
    f.state.test_info.feedback_address = feedback_address;
    build_answer_content(f.state);
    const QString built = quoba::feedback_mail_link(f.state);
    QCOMPARE(built, link);
    // A mail program reads the whole subject back.
    const QUrlQuery query(QUrl(built).query());
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("70171 ") + title + QStringLiteral(" QuestionID=5  (v5.23) "));
}

// The email value has '&' and '#' encoded but '@' kept, so the URL has no fragment and the value
// decodes back whole. The author is replaced in the same way as in the mail link.
void TestAnswerPage::feedback_web_address_encodes_values()
{
    Fixture f;
    build_answer_content(f.state);
    const QString address = quoba::feedback_web_address(f.state, QStringLiteral("me&you#2@x.example"));
    QCOMPARE(address,
             QStringLiteral("https://www.quobatests.example/promo/email/quobamail.asp"
                            "?author=author70171@quobatests.example&email=me%26you%232@x.example"
                            "&subj=70171%20Adobe%20Photoshop%207.0%20Test%20%231%20QuestionID%3D5%20%20%28v5.23%29%20"));
    const QUrl url(address);
    QVERIFY(url.isValid());
    QCOMPARE(url.fragment(), QString());
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded),
             QStringLiteral("me&you#2@x.example"));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestAnswerPage)
#include "tst_answer_page.moc"
