/*
 * Tests the importers for GIFT, Aiken, CSV and MoodleXml, the format guess and the byte decoding,
 * along with the HTML sanitizer and the rules for bank ids. Bytes pass through decode_import_text
 * and then import_text. summary flattens the resulting ImportResult into comparable lines, one per
 * question and one per note. harmless scans any sanitized text and accepts only tags on a short
 * formatting list. Hostile inputs in every format must come out as harmless text, with long
 * answers kept whole.
 */
#include "banks/html_sanitize.h"
#include "banks/import_bank.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace quoba;

namespace {

// QUOBA_SOURCE_DIR must be defined by the build. The trailing slash lets fixture append a bare
// file name.
const QString kFixtures = QStringLiteral(QUOBA_SOURCE_DIR "/tests/banks/fixtures/import/");

// Reads a whole fixture file. A file that cannot be opened stops the run through qFatal.
QByteArray fixture(const QString& name)
{
    QFile f(kFixtures + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return f.readAll();
}

// One line per question and note, in file order of each.
QStringList summary(const ImportResult& r)
{
    QStringList out;
    for (const ImportedQuestion& q : r.questions) {
        QString keys;
        for (qsizetype i = 0; i < q.correct.size(); ++i)
            if (q.correct[i])
                keys += QChar(char16_t('A' + i));
        out << QStringLiteral("%1 %2 %3 [%4] %5 | %6 | %7%8")
                   .arg(q.line)
                   .arg(q.kind, keys, q.category, q.text, q.answers.join(" / "), q.explanation,
                        q.web_link.isEmpty() ? QString() : " | " + q.web_link);
    }
    for (const ImportNote& n : r.notes)
        out << QStringLiteral("%1: %2").arg(n.line).arg(n.reason);
    if (!r.error.isEmpty())
        out << "error: " + r.error;
    return out;
}

// Every tag left is one of the formatting tags, with no attribute but a
// table's numbers: nothing can run, load or style anything.
bool harmless(const QString& html)
{
    // A tag is any run from "<" to the next ">". A lone "<" with no closing ">" matches nothing,
    // so escaped text such as "&lt;script>" passes. table may carry only border, cellpadding and
    // cellspacing, and td and th only colspan and rowspan, each as digits in double quotes.
    // Anything else fails and is logged.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression allowed(QStringLiteral(
        "^</?(b|i|u|em|strong|sub|sup|br|p|code|pre|ul|ol|li|tr|span)>$|^</?(table)( (border|cellpadding|cellspacing)=\"\\d+\")*>$"
        "|^</?(td|th)( (colspan|rowspan)=\"\\d+\")*>$"));
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QString t = it.next().captured();
        if (!allowed.match(t).hasMatch()) {
            qWarning() << "not harmless:" << t;
            return false;
        }
    }
    return true;
}

}  // namespace

class TestImport : public QObject {
    Q_OBJECT
private slots:
    void formats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("expected");
        // GIFT results for the fixture. Notes keep the line of the question they concern, so "15:
        // partial-credit..." follows every question line.
        const QStringList gift = {
            "4 single_answer A [Europe] What is the capital of France? | Paris / London / Berlin | Paris has been the "
            "capital since 987.<br><br>A: Right, Paris.<br><br>B: No, that is England.",
            "11 single_answer A [Europe] The 18th US president is buried in _____ tomb. | Grant's / no one's / Napoleon's | ",
            "15 single_answer A [Rivers and lakes] Which river flows through <b>Vienna</b>? | Danube / Rhine / Elbe | ",
            "17 single_answer A [Rivers and lakes] The Rhine rises in Switzerland. | True / False | A: Right.<br><br>B: No, it does.",
            "19 fill_in_the_blank AB [Rivers and lakes] Name a Scandinavian country. | Norway / Sweden | ",
            "21 multi_answer AB [Rivers and lakes] Which are capitals? | Oslo / Bern / Zurich | ",
            "23 single_answer A [Rivers and lakes] Is 1 &lt; 2? | yes / no | ",
            "25 single_answer A [Rivers and lakes] **Bold** stays as written. | A / B | ",
            "27 single_answer A [Rivers and lakes] A = B, a ~ c, #1 \\ done<br>next | ok = fine / not {ok} | ",
            "15: partial-credit weights dropped: only the \"=\" answer counts as correct",
            "19: short answer: 1 answer(s) below 100 % left out",
            "29: skipped: numerical question",
            "31: skipped: matching question",
            "33: skipped: essay question",
            "35: skipped: description (no answers in braces)",
            "37: skipped: the answers have no closing \"}\"",
        };
        const QStringList aiken = {
            "1 single_answer D [] What is the correct answer to this question? | Is it this one? / Maybe this answer? / "
            "Possibly this one? / Must be this one! | ",
            "8 single_answer A [] Which LMS has the most quiz import formats? | Moodle / ATutor / Claroline | ",
            "30 single_answer B [] Multi-line<br>question stem &amp; more? | x &lt; y / y | ",
            "36 single_answer B [] Which planet is largest? | Mars / Jupiter / Venus | ",
            "14: skipped: an answer line, but the question was not started",
            "17: skipped: the question needs at least 2 answers",
            "21: skipped: ANSWER \"C\" names no answer of the question",
            "26: skipped: the question was not completed (no ANSWER line)",
        };
        const QStringList csv = {
            "2 single_answer B [Maths] What is 2+2? | 3 / 4 / 5 | Basic sum. | https://example.com/sum",
            "3 multi_answer AB [Maths] Which are primes, of these? | 2 / 3 / 4 | Two \"primes\": 2 and 3.",
            "4 single_answer A [Words] A question<br>over two lines | yes / no | ",
            "9 single_answer A [] &lt;script>alert(1)&lt;/script> | <i>x</i> / y |  | javascript:alert(1)",
            "6: skipped: answer letter \"C\" names no answer of the question",
            "7: skipped: answer C follows an empty answer",
            "8: skipped: no answer letter",
        };
        const QStringList xml = {
            "6 single_answer A [Cells] <p>Which organelle makes <b>ATP</b>?</p>&lt;img src=\"@@PLUGINFILE@@/cell.png\"> | "
            "Mitochondrion / Chloroplast / Nucleus | The mitochondrion.<br><br>A: Yes.",
            "15 multi_answer AB [Cells] Which are DNA bases? (A &lt; T) | Adenine / Thymine / Uracil | ",
            "23 single_answer B [Cells] Cells have walls in plants. | True / False | A: They do.<br><br>B: Wrong.",
            "33 fill_in_the_blank AB [Cells] The powerhouse of the cell is the ____. | mitochondrion / mitochondria | ",
            "6: partial-credit weights dropped: only the 100 % answer counts as correct",
            "29: skipped: matching question",
            "33: short answer: 1 answer(s) below 100 % left out",
            "40: skipped: essay question",
        };
        const QList<std::tuple<const char*, ImportFormat, QStringList>> files = {
            {"sample.gift", ImportFormat::Gift, gift},
            {"sample.aiken.txt", ImportFormat::Aiken, aiken},
            {"sample.csv", ImportFormat::Csv, csv},
            {"sample.xml", ImportFormat::MoodleXml, xml}};
        // Every fixture is read three times: as written, with CRLF line ends, and with a byte
        // order mark. All three share one expected list, so neither variant may shift line numbers
        // or change any text.
        for (const auto& [file, format, expected] : files) {
            QTest::newRow((QString(file) + " LF").toUtf8()) << QString(file) << int(format) << expected;
            QTest::newRow((QString(file) + " CRLF").toUtf8()) << QString(file) + ":crlf" << int(format) << expected;
            QTest::newRow((QString(file) + " BOM").toUtf8()) << QString(file) + ":bom" << int(format) << expected;
        }
    }

    void formats()
    {
        QFETCH(QString, file);
        QFETCH(int, format);
        QFETCH(QStringList, expected);
        // The ":crlf" or ":bom" tag is dropped to get the real file name, which is also what the
        // format guess receives.
        const QString name = file.section(':', 0, 0);
        QByteArray bytes = fixture(name);
        if (file.endsWith(":crlf")) {
            // CRLF is first collapsed to LF and then widened again. Without the first step, a
            // fixture that already held CRLF would become "\r\r\n".
            bytes.replace("\r\n", "\n");
            bytes.replace("\n", "\r\n");
        } else if (file.endsWith(":bom")) {
            bytes.prepend("\xEF\xBB\xBF");
        }
        // The guess sees only the first kImportSniffBytes bytes, so it must work even with a byte
        // order mark in front.
        QCOMPARE(guess_import_format(name, bytes.left(kImportSniffBytes)), ImportFormat(format));
        QString why;
        const std::optional<QString> text = decode_import_text(bytes, &why);
        QVERIFY2(text, qPrintable(why));
        QCOMPARE(summary(import_text(ImportFormat(format), *text)), expected);
    }

    void format_guessed_from_content_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("format");
        QTest::newRow("xml") << QByteArray("<?xml version=\"1.0\"?>\n<quiz>") << int(ImportFormat::MoodleXml);
        QTest::newRow("aiken") << QByteArray("Q?\nA. x\nB. y\nANSWER: A\n") << int(ImportFormat::Aiken);
        QTest::newRow("gift") << QByteArray("// c\nQ? {=a ~b}\n") << int(ImportFormat::Gift);
        QTest::newRow("csv") << QByteArray("question;A;B;answer\n") << int(ImportFormat::Csv);
        QTest::newRow("prose") << QByteArray("Dear student,\nhello.\n") << int(ImportFormat::Unknown);
    }

    void format_guessed_from_content()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, format);
        // The neutral name "questions.txt" leaves the content alone to decide the format, and
        // plain prose must come out as Unknown.
        QCOMPARE(guess_import_format("questions.txt", head), ImportFormat(format));
    }

    void csv_separators_and_columns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The separator is taken from the header row. A quoted field may hold the separator
        // itself, as "y;z" shows. A bad header is a whole-file error with the line it concerns,
        // while an unclosed quote only skips its own line with a note.
        QTest::newRow("semicolon") << "Question;A;B;Answer\nQ?;x;\"y;z\";b\n"
                                   << QStringList{"2 single_answer B [] Q? | x / y;z | "};
        QTest::newRow("tab") << "question\tA\tB\tC\tanswer\tcategory\nQ?\tx\ty\tz\tAC\tT\n"
                             << QStringList{"2 multi_answer AC [T] Q? | x / y / z | "};
        QTest::newRow("unknown columns named")
            << "question,A,B,answer,points,level\nQ?,x,y,A,1,2\n"
            << QStringList{"error: line 1: unknown or repeated column(s) \"points\", \"level\"; the columns are "
                           "question, A to F, answer, and optionally explanation, reference, category"};
        QTest::newRow("missing column") << "question,A,answer\nQ?,x,A\n"
                                        << QStringList{"error: line 1: the header row has no column B"};
        QTest::newRow("unclosed quote") << "question,A,B,answer\n\"Q?,x,y,A\n"
                                        << QStringList{"2: skipped: a quoted field is not closed"};
    }

    void csv_separators_and_columns()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(summary(import_csv(text)), expected);
    }

    void limits_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note");
        QTest::newRow("gift, seven answers") << int(ImportFormat::Gift) << "Q? {=a ~b ~c ~d ~e ~f ~g}"
                                             << "1: skipped: 7 answers; a question holds at most 6";
        QTest::newRow("aiken, seven answers") << int(ImportFormat::Aiken)
                                              << "Q?\nA. a\nB. b\nC. c\nD. d\nE. e\nF. f\nG. g\nANSWER: A\n"
                                              << "1: skipped: more than 6 answers";
        QTest::newRow("gift, one answer") << int(ImportFormat::Gift) << "Q? {~a =b ~%10%c}\n\nQ2 {~a}"
                                          << "3: skipped: a question needs at least 2 answers";
        QTest::newRow("gift, text before the answers") << int(ImportFormat::Gift) << "Q? {a =b ~c}"
                                                       << "1: skipped: the answers must each start with \"=\" or \"~\"";
        QTest::newRow("gift, no weight above 0") << int(ImportFormat::Gift) << "Q? {~a ~b}" << "1: skipped: no correct answer";
        QTest::newRow("text too long") << int(ImportFormat::Gift) << "Q? {=" + QString(100001, 'x') + " ~b}"
                                       << "1: skipped: a text longer than 100000 characters";
        QTest::newRow("xml broken off") << int(ImportFormat::MoodleXml) << "<quiz><question type=\"essay\">\n<name>"
                                        << "2: the XML breaks off here (Premature end of document.); the questions after it are not read";
    }

    void limits()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(QString, note);
        // contains, not equality, so other notes may appear too. summary is run a second time only
        // to print every line on failure.
        QVERIFY2(summary(import_text(ImportFormat(format), text)).contains(note),
                 qPrintable(summary(import_text(ImportFormat(format), text)).join('\n')));
    }

    void not_text_refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The explicit length keeps the bytes after the embedded NUL, which the plain char*
        // constructor would cut off. "Q? {=a ~b}" is 10 characters long, so the NUL sits at offset
        // 10.
        QTest::newRow("NUL") << QByteArray("Q? {=a ~b}\0\x01\x02", 13) << "a binary file (a NUL byte at offset 10), not a question file";
        // A lone 0xE9 byte followed by ASCII is not valid UTF-8, so the whole file is refused.
        QTest::newRow("Latin-1") << QByteArray("Caf\xE9? {=oui ~non}") << "not UTF-8 text; save the file as UTF-8 and import it again";
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "a binary file (a NUL byte at offset 8), not a question file";
    }

    void not_text_refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString why;
        QVERIFY(!decode_import_text(bytes, &why));
        QCOMPARE(why, reason);
    }

    void first_part_may_end_inside_a_character()
    {
        // Chopping one byte leaves only the lead byte of the two-byte UTF-8 form of é. With false
        // as the third argument, the broken tail is left off and "Caf" comes back. With true, the
        // same bytes are refused. value_or("-") turns a refusal into a readable mismatch instead
        // of a bad access.
        const QByteArray bytes = QString("Caf\u00e9").toUtf8().chopped(1);
        QString why;
        QCOMPARE(decode_import_text(bytes, &why, false).value_or("-"), QString("Caf"));
        QVERIFY(!decode_import_text(bytes, &why, true));
    }

    void sanitizer_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // Tags on the formatting list are lowercased and keep no attributes; table, td and th keep
        // only their number attributes, rewritten in double quotes. Any other tag, and any
        // comment, has its "<" escaped so it shows as text. Unclosed tags are closed at the end,
        // crossed tags are closed in nesting order, and stray closing tags of listed elements are
        // dropped, while "</form>" is shown. Entities are kept except &#0; and numbers beyond the
        // Unicode range, whose "&" is escaped.
        QTest::newRow("formatting kept") << "<b>a</b> <I>b</I><br/><sub>2</sub>" << "<b>a</b> <i>b</i><br><sub>2</sub>";
        QTest::newRow("script shown") << "<script>alert(1)</script>" << "&lt;script>alert(1)&lt;/script>";
        QTest::newRow("handler dropped") << "<b onclick=\"alert(1)\" style='color:red'>x</b>" << "<b>x</b>";
        QTest::newRow("span loses its attributes") << "<span class=x style=\"position:fixed\">s</span>" << "<span>s</span>";
        QTest::newRow("link shown") << "<a href=\"javascript:alert(1)\">go</a>"
                                    << "&lt;a href=\"javascript:alert(1)\">go&lt;/a>";
        QTest::newRow("picture shown") << "<img src=x onerror=alert(1)>" << "&lt;img src=x onerror=alert(1)>";
        QTest::newRow("file address shown") << "<iframe src=\"file:///etc/passwd\"></iframe>"
                                            << "&lt;iframe src=\"file:///etc/passwd\">&lt;/iframe>";
        QTest::newRow("style element shown") << "<style>body{display:none}</style>" << "&lt;style>body{display:none}&lt;/style>";
        QTest::newRow("comment shown") << "<!-- x -->" << "&lt;!-- x -->";
        QTest::newRow("table numbers kept") << "<table border=\"1\" cellpadding='3' onclick=x><tr><td colspan=2 bgcolor=red>a</td></tr></table>"
                                            << "<table border=\"1\" cellpadding=\"3\"><tr><td colspan=\"2\">a</td></tr></table>";
        QTest::newRow("table attribute not a number") << "<table border=\"1;background:url(http://x)\">"
                                                      << "<table></table>";
        QTest::newRow("unclosed closed") << "<b><i>x" << "<b><i>x</i></b>";
        QTest::newRow("stray closing dropped") << "x</td></tr></table></form></b>" << "x&lt;/form>";
        QTest::newRow("crossed tags") << "<b><i>x</b>y</i>" << "<b><i>x</i></b>y";
        QTest::newRow("entities kept, bare & escaped") << "a &amp; b &lt; c & d &#39; &#0; &#x110000;"
                                                      << "a &amp; b &lt; c &amp; d &#39; &amp;#0; &amp;#x110000;";
        QTest::newRow("quote inside an attribute") << "<b title=\"a>b\">x</b>" << "<b>x</b>";
        QTest::newRow("unfinished tag") << "a <b c" << "a &lt;b c";
        QTest::newRow("a tag inside quotes") << "<b title=\"<i>\">x" << "&lt;b title=\"<i>\">x</i>";
        // QChar(0) is appended on its own because a string literal ends at NUL. Control characters
        // are removed, except the tab.
        QTest::newRow("control characters") << QString("a\x01" "b\x7f") + QChar(0) + "c\td" << "abc\td";
        QTest::newRow("built-in text kept") << "Edit > Preferences > Units & Rulers" << "Edit > Preferences > Units &amp; Rulers";
    }

    void sanitizer()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        // Each input is checked four ways: the exact output, harmless output in both the default
        // and the Bare::Kept mode, and no change on a second pass.
        QCOMPARE(sanitize_html(html), expected);
        QVERIFY(harmless(sanitize_html(html)));
        QVERIFY(harmless(sanitize_html(html, Bare::Kept)));
        QCOMPARE(sanitize_html(expected), expected);  // a second pass changes nothing
    }

    void answers_keep_bare_characters()
    {
        // Bare::Kept leaves a bare "&" and ">" as written. plain_to_html in that mode escapes "<"
        // and the "&" of an existing entity, so "&amp;" reads literally. The default mode escapes
        // "&", "<" and ">". Both modes turn LF or CRLF into "<br>".
        QCOMPARE(sanitize_html("Edit > Preferences > Units & Rulers", Bare::Kept), QString("Edit > Preferences > Units & Rulers"));
        QCOMPARE(plain_to_html("a & b &amp; <c>\nd", Bare::Kept), QString("a & b &amp;amp; &lt;c><br>d"));
        QCOMPARE(plain_to_html("a & b <c>\r\nd"), QString("a &amp; b &lt;c&gt;<br>d"));
    }

    void references_and_captions_cannot_break_out()
    {
        // safe_reference turns both quote marks into entities and "<" into "&lt;", and drops the
        // newline. safe_caption removes angle brackets and control characters and turns the tab
        // into a blank.
        QCOMPARE(safe_reference("http://x/'onmouseover='alert(1)\"<b>\n"), QString("http://x/&#39;onmouseover=&#39;alert(1)&quot;&lt;b>"));
        QCOMPARE(safe_caption("My <script>\tQuiz\x01"), QString("My script Quiz"));
    }

    // Hostile files in every format: whatever they hold, every text that
    // reaches a page is harmless, and a long answer stays whole as text.
    void hostile_imports_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        // One payload mixes script, picture, link, frame, style sheet and event-attribute markup.
        // It goes into every field that a format can carry, beside a 10000-character answer.
        const QString payload = "<script>alert(1)</script><img src=x onerror=alert(2)><a href='javascript:alert(3)'>j</a>"
                                "<a href=\"file:///etc/passwd\">f</a><b onmouseover=alert(4) style=\"x\">b</b>"
                                "<iframe src=https://evil.example/></iframe><link rel=stylesheet href=http://evil.example/s.css>"
                                "<svg onload=alert(5)><style>*{}</style><table background=http://evil.example/t.png>";
        const QString longer = QString(10000, 'W');
        QString gift = payload;  // as a GIFT file writes it
        // Backslashes escape the characters GIFT reserves, so the payload reaches the parser as
        // literal text.
        for (const char* special : {"~", "=", "#", "{", "}", ":"})
            gift.replace(special, QString("\\") + special);
        QTest::newRow("gift") << int(ImportFormat::Gift)
                              << "::t::[html]" + gift + " {=" + gift + "#" + gift + " ~" + longer + " ####" + gift + "}";
        QTest::newRow("gift plain") << int(ImportFormat::Gift) << "[plain]" + gift + " {=" + gift + " ~" + longer + "}";
        QTest::newRow("aiken") << int(ImportFormat::Aiken) << payload + "\nA. " + payload + "\nB. " + longer + "\nANSWER: A\n";
        QString quoted = payload;
        // Inside a quoted CSV field, a quote is written twice.
        quoted.replace("\"", "\"\"");
        QTest::newRow("csv") << int(ImportFormat::Csv)
                             << "question,A,B,answer,explanation,reference,category\n\"" + quoted + "\",\"" + quoted + "\","
                                    + longer + ",A,\"" + quoted + "\",\"" + quoted + "\",\"" + quoted + "\"\n";
        // In XML the payload is escaped as element text. The feedback carries it raw inside CDATA,
        // so both routes are exercised.
        QString xml_payload = payload.toHtmlEscaped();
        QTest::newRow("moodle xml") << int(ImportFormat::MoodleXml)
                                    << "<quiz><question type=\"multichoice\"><questiontext format=\"html\"><text>" + xml_payload
                                           + "</text></questiontext><generalfeedback><text><![CDATA[" + payload
                                           + "]]></text></generalfeedback><answer fraction=\"100\"><text>" + xml_payload
                                           + "</text></answer><answer fraction=\"0\"><text>" + longer
                                           + "</text></answer></question></quiz>";
    }

    // Each hostile file must give exactly one question. Its text, explanation and every answer
    // must pass harmless, and the long answer must survive unchanged. The link may hold no "<" or
    // quote, and the category no angle bracket.
    void hostile_imports()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        const ImportResult r = import_text(ImportFormat(format), text);
        QCOMPARE(r.questions.size(), 1);
        const ImportedQuestion& q = r.questions[0];
        QVERIFY(harmless(q.text));
        QVERIFY(harmless(q.explanation));
        for (const QString& a : q.answers)
            QVERIFY(harmless(a));
        QVERIFY(q.answers.contains(QString(10000, 'W')));
        QVERIFY(!q.web_link.contains('<') && !q.web_link.contains('"') && !q.web_link.contains('\''));
        QVERIFY(!q.category.contains('<') && !q.category.contains('>'));
        // What the student sees: the markup as text.
        QVERIFY2(q.text.startsWith("&lt;script"), qPrintable(q.text));
    }

    void bank_identifiers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        // The path and extension are dropped, blanks become underscores and other marks go. The
        // result is cut to 20 characters, as "a-very-long-name-of-" is. A built-in id gets "_own",
        // and a name with nothing usable gives "bank".
        QTest::newRow("plain") << "/tmp/unit1.gift" << "unit1";
        QTest::newRow("blanks and marks") << "/tmp/My Quiz (2).gift" << "My_Quiz_2";
        QTest::newRow("long") << "a-very-long-name-of-a-question-file.csv" << "a-very-long-name-of-";
        QTest::newRow("built-in taken") << "70070.gift" << "70070_own";
        QTest::newRow("nothing usable") << "\u00e9\u00e9.gift" << "bank";
    }

    void bank_identifiers()
    {
        QFETCH(QString, file);
        QFETCH(QString, id);
        QCOMPARE(bank_id_from_file_name(file), id);
        QVERIFY(is_valid_bank_id(id));
    }

    void identifier_rules()
    {
        // Ids of 1 to 20 letters, digits, "-" and "_" pass. Empty ids, built-in ids, blanks, "."
        // and "/", and é fail.
        QVERIFY(is_valid_bank_id("a"));
        QVERIFY(is_valid_bank_id("Unit-1_b"));
        QVERIFY(is_valid_bank_id(QString(20, 'x')));
        QVERIFY(!is_valid_bank_id(QString(21, 'x')));
        QVERIFY(!is_valid_bank_id(""));
        QVERIFY(!is_valid_bank_id("70070"));
        QVERIFY(!is_valid_bank_id("70171"));
        QVERIFY(!is_valid_bank_id("a b"));
        QVERIFY(!is_valid_bank_id("../x"));
        QVERIFY(!is_valid_bank_id("caf\u00e9"));
    }
};

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
