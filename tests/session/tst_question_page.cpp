#include "core/app_state.h"
#include "core/error_log.h"
#include "session/question_page.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace quoba;

namespace {

const QString kFolder = QStringLiteral("/opt/quoba/adobe/");
const QString kPrefix = QStringLiteral("file:///opt/quoba/adobe/");

// A four-answer question at quiz position 3 of bank 70171.
struct Fixture {
    AppState state;
    QuestionInfo q;

    explicit Fixture(const QString& kind = QStringLiteral("Radio_Button"))
    {
        state.app_info.data_folder = kFolder;
        state.app_info.font_size = 10;
        state.app_info.font_name = QStringLiteral("Arial");
        state.app_info.answer_input_kind = kind;
        state.app_info.correct_answer_count = 2;
        state.test_info.bank_key = QStringLiteral("70171");
        state.quiz_position = 3;
        state.answer_count = 4;
        state.show_answer_count = -1;
        q.text = QStringLiteral("Which tool?");
        q.answers[1] = QStringLiteral("Move");
        q.answers[2] = QStringLiteral("Lasso");
        q.answers[3] = QStringLiteral("Crop");
        q.answers[4] = QStringLiteral("Slice");
    }

    QString page() { return build_question_page(state, q); }
};

}  // namespace

class TestQuestionPage : public QObject {
    Q_OBJECT

private slots:
    void instruction_line_data();
    void instruction_line();
    void choice_inputs_data();
    void choice_inputs();
    void fill_in_box_escapes_typed_text();
    void exhibits_diagrams_and_tutor_data();
    void exhibits_diagrams_and_tutor();
    void page_frame_and_font_size_data();
    void page_frame_and_font_size();
    void first_picture_of_each_text_gets_the_folder_data();
    void first_picture_of_each_text_gets_the_folder();
    void question_record_gets_picture_addresses();
    void folder_prefix_data();
    void folder_prefix();
    void folder_prefix_addresses_a_real_file();
    void prologue_from_file();
    void prologue_missing_is_error_53();
    void shipped_prologue_opens_form_frm();
};

void TestQuestionPage::instruction_line_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("show_count");
    QTest::addColumn<QString>("instruction");

    QTest::newRow("radio, count shown") << "Radio_Button" << -1 << "Select the 1 Best Answer.";
    QTest::newRow("radio, count hidden") << "Radio_Button" << 0 << "Select the correct answer.";
    QTest::newRow("check, count shown") << "Check_Box" << -1 << "Select the 2 best answers.";
    QTest::newRow("check, count hidden") << "Check_Box" << 0 << "Select the correct answers.";
    QTest::newRow("fill in") << "Fill_In" << -1 << "Type the answer into the box";
    QTest::newRow("window sim, count shown")
        << "WinSim" << -1 << "Complete the Task Using the SimulatorSelect the 1 Best Answer.";
    QTest::newRow("window sim, count hidden")
        << "WinSim" << 0 << "Complete the Task Using the SimulatorSelect the correct answer.";
    QTest::newRow("drag and drop") << "Drag_Drop" << -1 << "Click the Next button when finished";
    QTest::newRow("dialog sim") << "MS_Sim" << -1 << "Complete the Task Using the Simulator";
    QTest::newRow("dialog sim 2") << "MS_Sim2" << -1 << "Complete the Task Using the Simulator";
    QTest::newRow("router sim") << "Sim" << -1 << "Complete the Task Using the Simulator";
}

void TestQuestionPage::instruction_line()
{
    QFETCH(QString, kind);
    QFETCH(int, show_count);
    QFETCH(QString, instruction);

    Fixture f(kind);
    f.state.show_answer_count = static_cast<int16>(show_count);
    const QString page = f.page();
    QVERIFY2(page.contains(QStringLiteral("<tr><td ><p align=center>") + instruction
                           + QStringLiteral("<zzexplanation></td></tr></td></tr></table>\r\n")),
             qPrintable(page));
}

void TestQuestionPage::choice_inputs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("chosen_slot");
    QTest::addColumn<QString>("label_1");
    QTest::addColumn<QStringList>("fragments");
    QTest::addColumn<QStringList>("absent");

    const QString radio_script = QStringLiteral(
        "<SCRIPT LANGUAGE=VBScript>\r\nvarcount=4\r\n questiontype=\"radio\" </SCRIPT>\r\n"
        "<table border='0' cellpadding='1' cellspacing='1' width='100%'>");
    // The input and its letter keep to one line in their narrow cell.
    const QString nowrap = QStringLiteral("<style>td[width='25']{white-space:nowrap}</style>\r\n");
    QTest::newRow("radio, none chosen")
        << "Radio_Button" << 0 << QString()
        << QStringList{nowrap + radio_script,
                       "<tr><td width='25'>\r\n\r\n<input  type=radio accesskey=\"a\"  name=\"radio1\" value=V1 "
                       "id=opt1><label for=opt1><u>A</u>.\t</label></td><td>\r\n<label for=opt1>Move</label>"
                       "</option><br></td></tr>\r\n",
                       "accesskey=\"d\"  name=\"radio1\" value=V4 id=opt4><label for=opt4><u>D</u>.\t</label></td><td>"
                       "\r\n<label for=opt4>Slice</label></option><br></td></tr>\r\n</td></tr></table>"}
        << QStringList{" checked ", "value=V5", "accesskey=\"e\""};
    QTest::newRow("radio, slot 2 chosen again after Back")
        << "Radio_Button" << 2 << QString()
        << QStringList{"<input checked type=radio accesskey=\"b\"  name=\"radio1\" value=V2 id=opt2>"
                       "<label for=opt2><u>B</u>.\t</label></td><td>",
                       "<input  type=radio accesskey=\"a\"  name=\"radio1\" value=V1 id=opt1>"}
        << QStringList{};
    QTest::newRow("check box, slot 3 chosen")
        << "Check_Box" << 3 << QString()
        << QStringList{nowrap
                           + "<SCRIPT LANGUAGE=VBScript>\r\nvarcount=4\r\n questiontype=\"multiple\" </SCRIPT>\r\n"
                             "<table border='0' cellpadding='1' cellspacing='1' width='100%'>",
                       "<tr><td width='25'>\r\n<input type=checkbox accesskey=\"c\" checked name=ans3 value=3 id=opt3>"
                       "<label for=opt3><u>C</u>.\t</label></td><td>\r\n<label for=opt3>Crop</label>"
                       "</option><br></td></tr>\r\n",
                       "<input type=checkbox accesskey=\"a\"  name=ans1 value=1 id=opt1><label for=opt1><u>A</u>.\t"
                       "</label></td><td>\r\n<label for=opt1>Move</label>"}
        << QStringList{"name=\"radio1\"", "name=ans5"};
    QTest::newRow("window sim rows without table")
        << "WinSim" << 1 << QString()
        << QStringList{"questiontype=\"radio\" </SCRIPT>\r\n\r\n<input checked type=radio accesskey=\"a\"  "
                       "name=\"radio1\" value=V1 id=opt1><label for=opt1><u>A</u>.\t</label><label for=opt1>Move"
                       "</label></option><br>\r\n<input  type=radio accesskey=\"b\""}
        << QStringList{"<table border='0'", "<tr><td width='25'>"};
    QTest::newRow("own label gives its access key")
        << "Radio_Button" << 0 << "Q.\t"
        << QStringList{"accesskey=\"q\"  name=\"radio1\" value=V1 id=opt1><label for=opt1><u>Q</u>.\t</label></td>",
                       "accesskey=\"b\"  name=\"radio1\" value=V2 id=opt2><label for=opt2><u>B</u>.\t</label></td>"}
        << QStringList{};
    QTest::newRow("drag and drop has no inputs")
        << "Drag_Drop" << 0 << QString() << QStringList{}
        << QStringList{"<input", "questiontype", "Move", "<label"};
}

void TestQuestionPage::choice_inputs()
{
    QFETCH(QString, kind);
    QFETCH(int, chosen_slot);
    QFETCH(QString, label_1);
    QFETCH(QStringList, fragments);
    QFETCH(QStringList, absent);

    Fixture f(kind);
    f.state.app_info.answer_labels[1] = label_1;
    if (chosen_slot > 0)
        f.q.chosen[static_cast<size_t>(chosen_slot)] = 1;
    const QString page = f.page();
    for (const QString& fragment : fragments)
        QVERIFY2(page.contains(fragment), qPrintable(QStringLiteral("missing: ") + fragment + "\n" + page));
    for (const QString& fragment : absent)
        QVERIFY2(!page.contains(fragment), qPrintable(QStringLiteral("unexpected: ") + fragment));
}

void TestQuestionPage::fill_in_box_escapes_typed_text()
{
    Fixture f(QStringLiteral("Fill_In"));
    f.q.typed_answer = QStringLiteral("say \"hi\" & it's <b>");
    const QString page = f.page();
    QVERIFY2(page.contains(QStringLiteral(
                 "<SCRIPT LANGUAGE=VBScript>\r\nvarcount=1 \r\n questiontype=\"fill\" </SCRIPT>\r\n"
                 "<p>&nbsp;</p><p align=center><input type=text name=txt_fill size=40 aria-label=\"Your answer\" "
                 "value=\"say hi &amp; its &lt;b&gt;\"></p onblur=alert(\"hi\")>"
                 "<p align=center><b>Please Type Answer In Box Above</b></p><br>")),
             qPrintable(page));
    QVERIFY(!page.contains(QStringLiteral("Move")));
}

void TestQuestionPage::exhibits_diagrams_and_tutor_data()
{
    QTest::addColumn<QStringList>("exhibits");
    QTest::addColumn<QStringList>("diagrams");
    QTest::addColumn<QString>("tutor");
    QTest::addColumn<int>("embed");
    QTest::addColumn<QStringList>("fragments");
    QTest::addColumn<QStringList>("absent");

    const QString scroll = QStringLiteral("<br><center><b>Please Scroll Down to See Exhibits and/or Diagrams");
    const QString instruction = QStringLiteral("Select the 1 Best Answer.");

    QTest::newRow("text exhibit in slot 1, picture in slot 2")
        << QStringList{"router.TXT", "pic.gif", ""} << QStringList{"", "", ""} << QString() << 0
        << QStringList{instruction + scroll + "<zzexplanation>",
                       "</script>\r\n\r\n<hr><a href=\"javascript:; void(' ');\"id=\"Exhibit1\"onclick=myfunction()>"
                       "Exhibit #  1 Click Here</a><br></BODY>"}
        << QStringList{"Exhibit2", "pic.gif"};
    QTest::newRow("exhibits 1 and 3, lower case name")
        << QStringList{"a.txt", "", "c.Txt"} << QStringList{"", "", ""} << QString() << 0
        << QStringList{"id=\"Exhibit1\"", "id=\"Exhibit3\"onclick=myfunction()>Exhibit #  3 Click Here</a><br>"}
        << QStringList{"Exhibit2"};
    QTest::newRow("diagrams with 1900 in slot 2")
        << QStringList{"", "", ""} << QStringList{"d1.gif", "1900", "d3.gif"} << QString() << 0
        << QStringList{instruction + scroll + "<zzexplanation>",
                       "\r\n<hr>Diagram  1<br><img src=\"" + kPrefix + "d1.gif\"><p><hr>Diagram  3<br><img src=\""
                           + kPrefix + "d3.gif\"><p></BODY>"}
        << QStringList{"Diagram  2", "1900"};
    QTest::newRow("text file in diagram slot 2 hides all diagrams")
        << QStringList{"", "", ""} << QStringList{"d1.gif", "config.Txt", "d3.gif"} << QString() << 0
        << QStringList{instruction + "<zzexplanation>"}
        << QStringList{"Diagram", "d1.gif", "Please Scroll Down"};
    QTest::newRow("simulator markers are not pictures")
        << QStringList{"", "", ""} << QStringList{"xxsim", "2950", ""} << QString() << 0
        << QStringList{instruction + "<zzexplanation>"} << QStringList{"Diagram", "xxsim", "2950"};
    QTest::newRow("exhibit and diagram: one notice")
        << QStringList{"e.txt", "", ""} << QStringList{"d1.gif", "", ""} << QString() << 0
        << QStringList{instruction + scroll + "<zzexplanation>",
                       "Click Here</a><br><hr>Diagram  1<br>"}
        << QStringList{scroll + scroll};
    QTest::newRow("tutor as a link")
        << QStringList{"", "", ""} << QStringList{"", "", ""} << "12" << 0
        << QStringList{instruction + "<br><center><b>Please Scroll Down to See Online Tutor<zzexplanation>",
                       "\r\n<hr>\r\n<a target=\"_blank\" href=\"https://www.quobatests.example/tutor/70171/12.wmv\"> "
                       "\r\nClick Here to View the Online Tutor</a>\r\n</BODY>"}
        << QStringList{"MediaPlayer1"};
    QTest::newRow("tutor in the embedded player")
        << QStringList{"", "", ""} << QStringList{"", "", ""} << "clip.MP3" << -1
        << QStringList{"\r\n<hr>Click the Play Button to Start the Online Tutor<br><br>\r\n<center>\r\n"
                       "<object classid=\"clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95\" id=\"MediaPlayer1\">\r\n"
                       "  <param name=\"AutoStart\" value=\"0\">\r\n"
                       "  <param name=\"Filename\" value=\"https://www.quobatests.example/tutor/70171/clip.MP3\">\r\n"
                       "</object>\r\n</center>\r\n\r\n<br><p align=\"center\">\r\n"
                       "<a target=\"_blank\" href=\"https://www.quobatests.example/player.htm\">\r\n"
                       "Click Here</a> If You Cannot See the Online Tutor</p>\r\n</BODY>"}
        << QStringList{"clip.MP3.wmv", "Click Here to View"};
}

void TestQuestionPage::exhibits_diagrams_and_tutor()
{
    QFETCH(QStringList, exhibits);
    QFETCH(QStringList, diagrams);
    QFETCH(QString, tutor);
    QFETCH(int, embed);
    QFETCH(QStringList, fragments);
    QFETCH(QStringList, absent);

    Fixture f;
    for (int k = 1; k <= 3; ++k) {
        f.q.exhibits[static_cast<size_t>(k)] = exhibits.at(k - 1);
        f.q.diagrams[static_cast<size_t>(k)] = diagrams.at(k - 1);
    }
    f.q.tutor = tutor;
    f.state.app_info.embed_media_player = static_cast<int16>(embed);
    const QString page = f.page();
    for (const QString& fragment : fragments)
        QVERIFY2(page.contains(fragment), qPrintable(QStringLiteral("missing: ") + fragment + "\n" + page));
    for (const QString& fragment : absent)
        QVERIFY2(!page.contains(fragment), qPrintable(QStringLiteral("unexpected: ") + fragment));
}

void TestQuestionPage::page_frame_and_font_size_data()
{
    QTest::addColumn<int>("font_size");
    QTest::addColumn<int>("expected_size");
    QTest::addColumn<QString>("size_text");

    QTest::newRow("unset size becomes 12") << 0 << 12 << " 12pt";
    QTest::newRow("negative size becomes 12") << -3 << 12 << " 12pt";
    QTest::newRow("size kept") << 9 << 9 << " 9pt";
}

void TestQuestionPage::page_frame_and_font_size()
{
    QFETCH(int, font_size);
    QFETCH(int, expected_size);
    QFETCH(QString, size_text);

    Fixture f;
    f.state.app_info.font_size = static_cast<int16>(font_size);
    const QString page = f.page();
    QCOMPARE(f.state.app_info.font_size, expected_size);
    const QString head = "\r\n<style>\r\nBODY{font-size:" + size_text + "}\r\nTABLE{font-size:" + size_text
        + "}\r\nBODY{font-family:Arial}\r\n</style>\r\n"
          "<table border=0 cellpadding=0 cellspacing=0 width=100% height=100% >"
          "<tr><td align=top height=2><img  align=top onclick=\"tabclick(1)\" src=\""
        + kPrefix + "Question_active.gif\"></td></tr><tr><td valign=top> 3.) Which tool?<p>";
    QVERIFY2(page.startsWith(head), qPrintable(page));
    QVERIFY(page.endsWith(QStringLiteral(
        "<script language=vbscript>\r\nOn Error Resume Next\r\ndim myDoc\r\n"
        "myDoc = document.frm.elements(0).type\r\nif myDoc = \"button\" then \r\n"
        "document.frm.NEXT.focus\r\nelse\r\ndocument.frm.elements(0).focus\r\nend if\r\n</script>"
        "<script>(function(){var f=document.forms['frm'];if(!f)return;"
        "var e=f.querySelector('input[name=radio1]:checked')"
        "||f.querySelector('input[name=radio1],input[name^=ans],input[name=txt_fill]');"
        "if(e)e.focus({preventScroll:true});})();</script>"
        "<script language=javascript>\r\nFunction myfunction()\r\n{\r\nreturn 0;\r\n};\r\n</script>\r\n"
        "\r\n</BODY>")));
}

void TestQuestionPage::first_picture_of_each_text_gets_the_folder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two images, first only")
        << "a<img src=\"one.gif\">b<img src=\"two.gif\">"
        << "a<img src=\"" + kPrefix + "one.gif\">b<img src=\"two.gif\">";
    QTest::newRow("attributes before the quote")
        << "<img src = \"x.gif\">" << "<img src = \"" + kPrefix + "x.gif\">";
    QTest::newRow("other letter case is left") << "<IMG src=\"x.gif\">" << "<IMG src=\"x.gif\">";
    QTest::newRow("no quote after the tag") << "<img src=x.gif>" << "<img src=x.gif>";
    QTest::newRow("no image") << "plain" << "plain";
}

void TestQuestionPage::first_picture_of_each_text_gets_the_folder()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(with_picture_folder(text, kPrefix), expected);
}

void TestQuestionPage::question_record_gets_picture_addresses()
{
    Fixture f;
    f.q.text = QStringLiteral("<img src=\"t.gif\">");
    f.q.explanation = QStringLiteral("<img src=\"e.gif\">");
    f.q.answers[2] = QStringLiteral("<img src=\"a.gif\"><img src=\"b.gif\">");
    f.q.answers[6] = QStringLiteral("<img src=\"six.gif\">");
    const QString page = f.page();
    QCOMPARE(f.q.text, "<img src=\"" + kPrefix + "t.gif\">");
    QCOMPARE(f.q.explanation, "<img src=\"" + kPrefix + "e.gif\">");
    QCOMPARE(f.q.answers[2], "<img src=\"" + kPrefix + "a.gif\"><img src=\"b.gif\">");
    QCOMPARE(f.q.answers[6], "<img src=\"" + kPrefix + "six.gif\">");
    QVERIFY(page.contains(" 3.) <img src=\"" + kPrefix + "t.gif\"><p>"));
}

void TestQuestionPage::folder_prefix_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("plain") << kFolder << kPrefix;
    QTest::newRow("hash, blank and percent")
        << "/home/a b/#1/100%/adobe/" << "file:///home/a%20b/%231/100%25/adobe/";
    QTest::newRow("question mark, no end slash") << "/srv/why?/adobe" << "file:///srv/why%3F/adobe/";
    QTest::newRow("no folder") << QString() << QString();
}

void TestQuestionPage::folder_prefix()
{
    QFETCH(QString, folder);
    QFETCH(QString, prefix);
    QCOMPARE(page_folder_prefix(folder), prefix);
}

void TestQuestionPage::folder_prefix_addresses_a_real_file()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.path() + QStringLiteral("/Test #1 100% ?/adobe/");
    QVERIFY(QDir().mkpath(folder));
    QFile picture(folder + QStringLiteral("70171_navigator.gif"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();

    Fixture f;
    f.state.app_info.data_folder = folder;
    f.q.diagrams[1] = QStringLiteral("70171_navigator.gif");
    const QString page = f.page();
    const qsizetype start = page.indexOf(QStringLiteral("<hr>Diagram  1<br><img src=\"")) + 28;
    const QString address = page.mid(start, page.indexOf(QLatin1Char('"'), start) - start);
    QVERIFY2(!address.contains(QLatin1Char('#')) && !address.contains(QLatin1Char(' ')), qPrintable(address));
    const QUrl url(address, QUrl::StrictMode);
    QVERIFY2(url.isValid() && url.isLocalFile(), qPrintable(address));
    QCOMPARE(url.toLocalFile(), picture.fileName());
    QVERIFY(QFile::exists(url.toLocalFile()));
}

void TestQuestionPage::prologue_from_file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("q_bottom.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><body>\r\n<form name=\"frm\">\n\nend\r\n");
    file.close();

    QCOMPARE(read_page_prologue(dir.path() + QLatin1Char('/')),
             QStringLiteral("\r\n<html><body>\r\n<form name=\"frm\">\r\n\r\nend"));
}

void TestQuestionPage::prologue_missing_is_error_53()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    try {
        read_page_prologue(dir.path() + QLatin1Char('/'));
        QFAIL("no error for a missing prologue");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number, 53);
    }
}

void TestQuestionPage::shipped_prologue_opens_form_frm()
{
    const QString prologue = read_page_prologue(QStringLiteral(QUOBA_SOURCE_DIR "/shipped/"));
    QVERIFY(prologue.startsWith(QStringLiteral("\r\n<html>")));
    QVERIFY(prologue.contains(QStringLiteral("<body")));
    QVERIFY(prologue.contains(QStringLiteral("<form name=\"frm\"")));
}

QTEST_GUILESS_MAIN(TestQuestionPage)
#include "tst_question_page.moc"
