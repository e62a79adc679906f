#include "session/question_page.h"

#include "core/app_state.h"
#include "core/error_log.h"
#include "core/text_format.h"

#include <QDir>
#include <QStringList>
#include <QFile>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

namespace quoba {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kQuote = QLatin1Char('"');

const QString kScrollNotice = QStringLiteral("<br><center><b>Please Scroll Down to See Exhibits and/or Diagrams");

QString signed_text(int n) { return signed_number_text(n); }
QString plain_text(int n) { return plain_number_text(n); }

// The label of answer slot i; a missing one falls back to "A.\t" .. "F.\t".
QString slot_label(const AppState& state, int i)
{
    const QString& label = state.app_info.answer_labels[static_cast<size_t>(i)];
    if (!label.isEmpty())
        return label;
    return QString(QChar(u'A' + (i - 1))) + QStringLiteral(".\t");
}

QString access_key(const QString& label) { return label.left(1).toLower(); }

// The id that ties answer i's letter and text to its input, so both name it.
QString option_id(int i) { return QStringLiteral("opt") + plain_text(i); }

// The label "A." with its access letter underlined, naming the input.
QString letter_label(const QString& label, int i)
{
    QString shown = label;
    if (!label.isEmpty() && label.at(0).isLetterOrNumber())
        shown = QStringLiteral("<u>") + label.left(1) + QStringLiteral("</u>") + label.mid(1);
    return QStringLiteral("<label for=") + option_id(i) + QStringLiteral(">") + shown + QStringLiteral("</label>");
}

// The answer text, also naming the input (and a click on it picks it).
QString answer_label(const QuestionInfo& q, int i)
{
    return QStringLiteral("<label for=") + option_id(i) + QStringLiteral(">") + q.answers[static_cast<size_t>(i)]
        + QStringLiteral("</label>");
}

QString answer_script(int count, const QString& type)
{
    return QStringLiteral("<SCRIPT LANGUAGE=VBScript>") + kCrLf + QStringLiteral("varcount=") + plain_text(count)
        + kCrLf + QStringLiteral(" questiontype=") + kQuote + type + kQuote + QStringLiteral(" </SCRIPT>") + kCrLf;
}

// The input and its letter share a narrow cell; they must not part at a
// large font.
const QString kChoiceStyle = QStringLiteral("<style>td[width='25']{white-space:nowrap}</style>") + kCrLf;

QString radio_input(const QuestionInfo& q, const QString& label, int i)
{
    const QString checked = q.chosen[static_cast<size_t>(i)] == 1 ? QStringLiteral("checked") : QString();
    return QStringLiteral("<input ") + checked + QStringLiteral(" type=radio accesskey=") + kQuote
        + access_key(label) + kQuote + QStringLiteral(" ") + QStringLiteral(" name=") + kQuote
        + QStringLiteral("radio1") + kQuote + QStringLiteral(" value=V") + plain_text(i) + QStringLiteral(" id=")
        + option_id(i) + QStringLiteral(">") + letter_label(label, i);
}

QString radio_row(const QuestionInfo& q, const QString& label, int i)
{
    return QStringLiteral("<tr><td width='25'>") + kCrLf + kCrLf + radio_input(q, label, i)
        + QStringLiteral("</td><td>") + kCrLf + answer_label(q, i) + QStringLiteral("</option><br></td></tr>")
        + kCrLf;
}

QString check_row(const QuestionInfo& q, const QString& label, int i)
{
    const QString checked = q.chosen[static_cast<size_t>(i)] == 1 ? QStringLiteral("checked") : QString();
    return QStringLiteral("<tr><td width='25'>") + kCrLf + QStringLiteral("<input type=checkbox accesskey=")
        + kQuote + access_key(label) + kQuote + QStringLiteral(" ") + checked + QStringLiteral(" name=ans")
        + plain_text(i) + QStringLiteral(" value=") + plain_text(i) + QStringLiteral(" id=") + option_id(i)
        + QStringLiteral(">") + letter_label(label, i) + QStringLiteral("</td><td>") + kCrLf + answer_label(q, i)
        + QStringLiteral("</option><br></td></tr>") + kCrLf;
}

QString simulator_row(const QuestionInfo& q, const QString& label, int i)
{
    return kCrLf + radio_input(q, label, i) + answer_label(q, i) + QStringLiteral("</option><br>");
}

QString one_answer_instruction(const AppState& state)
{
    return state.show_answer_count != 0 ? QStringLiteral("Select the 1 Best Answer.")
                                        : QStringLiteral("Select the correct answer.");
}

const QString kTableStart = QStringLiteral("<table border='0' cellpadding='1' cellspacing='1' width='100%'>");
const QString kTableEnd = QStringLiteral("</td></tr></table>");

}  // namespace

QString html_attribute_text(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('"'));
    out.remove(QLatin1Char('\''));
    return out.toHtmlEscaped();
}

QString with_picture_folder(const QString& text, const QString& folder_prefix)
{
    const qsizetype start = text.indexOf(QLatin1String("<img src"));
    if (start < 0)
        return text;
    const qsizetype quote = text.indexOf(kQuote, start + 8);
    if (quote < 0)
        return text;
    QString out = text;
    out.insert(quote + 1, folder_prefix);
    return out;
}

QString page_folder_prefix(const QString& data_folder)
{
    if (data_folder.isEmpty())
        return QString();
    QString prefix = QUrl::fromLocalFile(data_folder).toString(QUrl::FullyEncoded);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return prefix;
}

QString page_style_block(AppState& state)
{
    if (state.app_info.font_size < 1)
        state.app_info.font_size = 12;
    const QString size = signed_text(state.app_info.font_size);
    return kCrLf + QStringLiteral("<style>") + kCrLf + QStringLiteral("BODY{font-size:") + size
        + QStringLiteral("pt}") + kCrLf + QStringLiteral("TABLE{font-size:") + size + QStringLiteral("pt}") + kCrLf
        + QStringLiteral("BODY{font-family:") + state.app_info.font_name + QStringLiteral("}") + kCrLf
        + QStringLiteral("</style>") + kCrLf;
}

QString read_page_prologue(const QString& app_folder)
{
    QFile file(QDir(app_folder).filePath(QStringLiteral("q_bottom.ini")));
    if (!file.exists())
        throw RuntimeError::file_not_found();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw RuntimeError::path_file_access();
    QTextStream in(&file);
    QString prologue;
    while (!in.atEnd())
        prologue += kCrLf + in.readLine();
    return prologue;
}

QString build_tab_row(int active, const QString& data_folder)
{
    const QString image = active == 1 ? QStringLiteral("Question_active.gif") : QStringLiteral("Question.gif");
    return QStringLiteral("<tr><td align=top height=2>") + QStringLiteral("<img  align=top onclick=") + kQuote
        + QStringLiteral("tabclick(") + QStringLiteral("1") + QStringLiteral(")") + kQuote + QStringLiteral(" src=")
        + kQuote + page_folder_prefix(data_folder) + image + kQuote + QStringLiteral(">")
        + QStringLiteral("</td></tr>");
}

QString build_page_script()
{
    // Right-button clicks, the context menu and text selection are swallowed,
    // and script errors on the page are never shown to the student.
    const char* script =
        "<script language=\"JavaScript\">\r\n"
        "<!--\r\n"
        "var message = 'Function Disabled!';\r\n"
        "function clickIE4() {\r\n"
        "  if (window.event && event.button == 2) {\r\n"
        "    // alert(message);\r\n"
        "    return false;\r\n"
        "  }\r\n"
        "}\r\n"
        "function clickNS4(e) {\r\n"
        "  if (document.layers || (document.getElementById && !document.all)) {\r\n"
        "    if (e && (e.which == 2 || e.which == 3)) {\r\n"
        "      // alert(message);\r\n"
        "      return false;\r\n"
        "    }\r\n"
        "  }\r\n"
        "}\r\n"
        "function ErrHandler() { return true; }\r\n"
        "window.onerror = ErrHandler;\r\n"
        "if (document.layers) {\r\n"
        "  document.captureEvents(Event.MOUSEDOWN);\r\n"
        "  document.onmousedown = clickNS4;\r\n"
        "} else if (document.all && !document.getElementById) {\r\n"
        "  document.onmousedown = clickIE4;\r\n"
        "} else {\r\n"
        "  document.onmousedown = clickNS4;\r\n"
        "}\r\n"
        "document.oncontextmenu = function () { return false; };\r\n"
        "// -->\r\n"
        "</script>\r\n"
        "<script language=\"JavaScript1.2\">\r\n"
        "function disableselect(e) { return false; }\r\n"
        "function reEnable() { return true; }\r\n"
        "document.onselectstart = function () { return false; };\r\n"
        "if (window.sidebar) {\r\n"
        "  document.onmousedown = disableselect;\r\n"
        "  document.onclick = reEnable;\r\n"
        "}\r\n"
        "</script>\r\n";
    return QString::fromLatin1(script);
}

QString media_player_object(const QString& address)
{
    return QStringLiteral("<center>") + kCrLf + QStringLiteral("<object classid=") + kQuote
        + QStringLiteral("clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95") + kQuote + QStringLiteral(" id=") + kQuote
        + QStringLiteral("MediaPlayer1") + kQuote + QStringLiteral(">") + kCrLf + QStringLiteral("  <param name=")
        + kQuote + QStringLiteral("AutoStart") + kQuote + QStringLiteral(" value=") + kQuote + QStringLiteral("0")
        + kQuote + QStringLiteral(">") + kCrLf + QStringLiteral("  <param name=") + kQuote
        + QStringLiteral("Filename") + kQuote + QStringLiteral(" value=") + kQuote + address + kQuote
        + QStringLiteral(">") + kCrLf + QStringLiteral("</object>") + kCrLf + QStringLiteral("</center>") + kCrLf;
}

QString tutor_clip_address(const QString& bank_key, const QString& tutor)
{
    QString address = QLatin1String(kTutorBaseAddress) + bank_key + QStringLiteral("/") + tutor;
    const QString upper = tutor.toUpper();
    if (!upper.contains(QLatin1String(".MP3")) && !upper.contains(QLatin1String(".WAV"))
        && !upper.contains(QLatin1String(".WMV")))
        address += QStringLiteral(".wmv");
    return address;
}

bool is_exhibit_file(const QString& name)
{
    return !name.trimmed().isEmpty() && name.toUpper().contains(QLatin1String(".TXT"));
}

bool is_never_drawn_diagram(const QString& name)
{
    static const QStringList kNotShown = {
        QStringLiteral("2950"),     QStringLiteral("1900"),      QStringLiteral("xxsim"),
        QStringLiteral("xxxdnd"),   QStringLiteral("xxxmssim"), QStringLiteral("xxxmssim2"),
        QStringLiteral("winsim"),
    };
    return kNotShown.contains(name.trimmed());
}

QString exhibit_link(int k)
{
    return QStringLiteral("<a href=") + kQuote + QStringLiteral("javascript:; void(' ');") + kQuote
        + QStringLiteral("id=") + kQuote + QStringLiteral("Exhibit") + plain_text(k) + kQuote
        + QStringLiteral("onclick=myfunction()>") + QStringLiteral("Exhibit # ") + signed_text(k)
        + QStringLiteral(" Click Here</a>") + QStringLiteral("<br>");
}

QString tutor_section(const AppState& state, const QString& tutor)
{
    const QString clip = tutor_clip_address(state.test_info.bank_key, tutor);
    if (state.app_info.embed_media_player != 0) {
        return QStringLiteral("<hr>Click the Play Button to Start the Online Tutor<br><br>") + kCrLf
            + media_player_object(clip) + kCrLf + QStringLiteral("<br><p align=") + kQuote
            + QStringLiteral("center") + kQuote + QStringLiteral(">") + kCrLf + QStringLiteral("<a target=")
            + kQuote + QStringLiteral("_blank") + kQuote + QStringLiteral(" href=") + kQuote
            + QLatin1String(kMediaPlayerPage) + kQuote + QStringLiteral(">") + kCrLf
            + QStringLiteral("Click Here</a> If You Cannot See the Online Tutor</p>") + kCrLf;
    }
    return QStringLiteral("<hr>") + kCrLf + QStringLiteral("<a target=") + kQuote + QStringLiteral("_blank")
        + kQuote + QStringLiteral(" href=") + kQuote + clip + kQuote + QStringLiteral("> ") + kCrLf
        + QStringLiteral("Click Here to View the Online Tutor</a>") + kCrLf;
}

QString build_question_page(AppState& state, QuestionInfo& q, bool answer_form)
{
    const QString prefix = page_folder_prefix(state.app_info.data_folder);
    q.text = with_picture_folder(q.text, prefix);
    q.explanation = with_picture_folder(q.explanation, prefix);
    for (int i = 1; i <= kAnswerSlots; ++i)
        q.answers[static_cast<size_t>(i)] = with_picture_folder(q.answers[static_cast<size_t>(i)], prefix);

    QString page = page_style_block(state);
    page += QStringLiteral("<table border=0 cellpadding=0 cellspacing=0 width=100% height=100% >");
    page += build_tab_row(1, state.app_info.data_folder);
    page += QStringLiteral("<tr><td valign=top>") + signed_text(state.quiz_position) + QStringLiteral(".) ")
        + q.text + QStringLiteral("<p>");

    // The record has six slots whatever answer_count says.
    const int count = std::clamp<int>(state.answer_count, 0, kAnswerSlots);
    const QString& kind = state.app_info.answer_input_kind;
    QString instruction;
    if (!answer_form) {
        if (kind == QLatin1String("Radio_Button") || kind == QLatin1String("Check_Box")
            || kind == QLatin1String("WinSim")) {
            page += kChoiceStyle + kTableStart;
            for (int i = 1; i <= count; ++i)
                page += QStringLiteral("<tr><td width='25'>") + slot_label(state, i) + QStringLiteral("</td><td>")
                    + q.answers[static_cast<size_t>(i)] + QStringLiteral("</td></tr>") + kCrLf;
            page += QStringLiteral("</table>");
        }
    } else if (kind == QLatin1String("Radio_Button")) {
        instruction = one_answer_instruction(state);
        page += kChoiceStyle + answer_script(state.answer_count, QStringLiteral("radio")) + kTableStart;
        for (int i = 1; i <= count; ++i)
            page += radio_row(q, slot_label(state, i), i);
        page += kTableEnd;
    } else if (kind == QLatin1String("Check_Box")) {
        instruction = state.show_answer_count != 0
            ? QStringLiteral("Select the ") + plain_text(state.app_info.correct_answer_count)
                + QStringLiteral(" best answers.")
            : QStringLiteral("Select the correct answers.");
        page += kChoiceStyle + answer_script(state.answer_count, QStringLiteral("multiple")) + kTableStart;
        for (int i = 1; i <= count; ++i)
            page += check_row(q, slot_label(state, i), i);
        page += kTableEnd;
    } else if (kind == QLatin1String("Fill_In")) {
        instruction = QStringLiteral("Type the answer into the box");
        page += QStringLiteral("<SCRIPT LANGUAGE=VBScript>") + kCrLf + QStringLiteral("varcount=1 ") + kCrLf
            + QStringLiteral(" questiontype=") + kQuote + QStringLiteral("fill") + kQuote
            + QStringLiteral(" </SCRIPT>") + kCrLf;
        page += QStringLiteral("<p>&nbsp;</p>")
            + QStringLiteral("<p align=center><input type=text name=txt_fill size=40")
            + QStringLiteral(" aria-label=\"Your answer\"") + QStringLiteral(" value=") + kQuote
            + html_attribute_text(q.typed_answer) + kQuote + QStringLiteral("></p onblur=alert(") + kQuote
            + QStringLiteral("hi") + kQuote + QStringLiteral(")>")
            + QStringLiteral("<p align=center><b>Please Type Answer In Box Above</b></p>") + QStringLiteral("<br>");
    } else if (kind == QLatin1String("WinSim")) {
        instruction = QStringLiteral("Complete the Task Using the Simulator") + one_answer_instruction(state);
        page += answer_script(state.answer_count, QStringLiteral("radio"));
        for (int i = 1; i <= count; ++i)
            page += simulator_row(q, slot_label(state, i), i);
    } else if (kind == QLatin1String("Drag_Drop")) {
        instruction = QStringLiteral("Click the Next button when finished");
    } else if (kind == QLatin1String("MS_Sim") || kind == QLatin1String("MS_Sim2") || kind == QLatin1String("Sim")) {
        instruction = QStringLiteral("Complete the Task Using the Simulator");
    }

    QString notices;
    QString appendix;
    for (int k = 1; k <= kPictureSlots; ++k) {
        if (is_exhibit_file(q.exhibits[static_cast<size_t>(k)])) {
            notices = kScrollNotice;
            appendix += QStringLiteral("<hr>") + exhibit_link(k);
        }
    }
    // A text file in diagram slot 2 is a simulator configuration: then no
    // slot is a picture.
    if (!q.diagrams[2].toUpper().contains(QLatin1String(".TXT"))) {
        for (int k = 1; k <= kPictureSlots; ++k) {
            const QString& diagram = q.diagrams[static_cast<size_t>(k)];
            if (diagram.trimmed().isEmpty() || is_never_drawn_diagram(diagram))
                continue;
            notices = kScrollNotice;
            appendix += QStringLiteral("<hr>Diagram ") + signed_text(k) + QStringLiteral("<br>")
                + QStringLiteral("<img src=") + kQuote + prefix + diagram + kQuote + QStringLiteral("><p>");
        }
    }
    if (!q.tutor.trimmed().isEmpty()) {
        notices += QStringLiteral("<br><center><b>Please Scroll Down to See Online Tutor");
        appendix += tutor_section(state, q.tutor);
    }

    page += QStringLiteral("<tr><td ><p align=center>") + instruction + notices + QStringLiteral("<zzexplanation>")
        + QStringLiteral("</td></tr>") + QStringLiteral("</td></tr></table>") + kCrLf;
    page += QStringLiteral("<script language=vbscript>") + kCrLf + QStringLiteral("On Error Resume Next") + kCrLf
        + QStringLiteral("dim myDoc") + kCrLf + QStringLiteral("myDoc = document.frm.elements(0).type") + kCrLf
        + QStringLiteral("if myDoc = ") + kQuote + QStringLiteral("button") + kQuote + QStringLiteral(" then ")
        + kCrLf + QStringLiteral("document.frm.NEXT.focus") + kCrLf + QStringLiteral("else") + kCrLf
        + QStringLiteral("document.frm.elements(0).focus") + kCrLf + QStringLiteral("end if") + kCrLf
        + QStringLiteral("</script>");
    // The same in the engine's language: the keyboard starts on the answers
    // (a chosen option stands for its group), without scrolling the question away.
    page += QStringLiteral("<script>(function(){var f=document.forms['frm'];if(!f)return;"
                           "var e=f.querySelector('input[name=radio1]:checked')"
                           "||f.querySelector('input[name=radio1],input[name^=ans],input[name=txt_fill]');"
                           "if(e)e.focus({preventScroll:true});})();</script>");
    page += page_closing_script();
    page += kCrLf + appendix + QStringLiteral("</BODY>");
    return page;
}

QString page_closing_script()
{
    return QStringLiteral("<script language=javascript>") + kCrLf + QStringLiteral("Function myfunction()") + kCrLf
        + QStringLiteral("{") + kCrLf + QStringLiteral("return 0;") + kCrLf + QStringLiteral("};") + kCrLf
        + QStringLiteral("</script>") + kCrLf;
}

}  // namespace quoba
