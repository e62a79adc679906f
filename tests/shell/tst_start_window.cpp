// Start-up, the start window, the about box and shutdown, on fakes.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "shell/about_box.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"
#include "shell/startup_logic.h"
#include "ui/twips.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

// A bank of `n` questions under the InDesign identifier.
QByteArray fixture_bank(int n, const QString& title = "Fixture Test #1")
{
    // The questions of a bank stored under the built-in identifier 70070; tests put it in place
    // through shell->bank_source so the built-in bank's content is replaced.
    QJsonArray questions;
    for (int i = 1; i <= n; ++i)
        questions.append(QJsonObject{{"text", QString("Question %1").arg(i)},
                                     {"kind", "single_answer"},
                                     {"explanation", "Because."},
                                     {"answers", QJsonArray{QJsonObject{{"text", "yes"}, {"correct", true}},
                                                            QJsonObject{{"text", "no"}, {"correct", false}}}}});
    // The title doubles as display_title; the feedback survey test passes a title with '&' and '#'
    // to check their encoding.
    const QJsonObject doc{{"bank_id", "70070"}, {"title", title}, {"display_title", title},
                          {"release", "9.9"}, {"description", "A fixture"},
                          {"author_address", "author@example.com"}, {"feedback_address", "author@example.com"},
                          {"categories", QJsonArray{"General"}}, {"questions", questions}};
    return QJsonDocument(doc).toJson();
}

// A bank document of the student's: `n` questions under `id`.
QByteArray own_document(const QString& id, const QString& title, int n)
{
    // A student's bank document with only the fields the loader needs; the counts written are one
    // more than the question count the tests expect after start-up.
    QJsonArray questions;
    for (int i = 1; i <= n; ++i)
        questions.append(QJsonObject{{"text", QString("Own question %1").arg(i)},
                                     {"kind", "single_answer"},
                                     {"explanation", "Because."},
                                     {"answers", QJsonArray{QJsonObject{{"text", "yes"}, {"correct", true}},
                                                            QJsonObject{{"text", "no"}, {"correct", false}}}}});
    return QJsonDocument(QJsonObject{{"bank_id", id}, {"title", title}, {"release", "1"},
                                     {"categories", QJsonArray{"General"}}, {"questions", questions}})
        .toJson();
}

// Each question is one GIFT line with one right and one wrong answer, separated by a blank line.
QByteArray gift_questions(int n)
{
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += QStringLiteral("Gift question %1? {=yes ~no}\n\n").arg(i).toUtf8();
    return out;
}

// qFatal ends the run when the fixture cannot be written in full.
void write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
}

// Delivers the pending deleteLater deletions, so a test can check that unloaded windows are really
// gone.
void flush_unloads()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One program run on fakes, in a fresh current folder.
struct Run {
    // The current and program folders are the fresh `folder`, so written() sees only what the
    // program writes there; the start and installed-bank folders lie in `elsewhere`. The shell is
    // built but not started, so a test can change fakes, settings or files before start().
    explicit Run(const QString& command_line)
    {
        fakes.services.command_line = command_line;
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        fakes.services.start_folder = elsewhere.filePath("start here");
        fakes.services.own_banks_folder = elsewhere.filePath("own");
        QDir().mkpath(fakes.services.start_folder);
        QDir().mkpath(fakes.services.own_banks_folder);
        // Built after the fakes are filled, since the shell is given the services here.
        shell = std::make_unique<Shell>(*state, fakes.services);
    }
    ~Run()
    {
        // The shell goes first, then its deferred deletions are delivered, so no window outlives
        // the run.
        shell.reset();
        flush_unloads();
    }
    StartWindow* welcome() const { return shell->windows.start; }
    // Finds a child of the start window by object name, as a QLabel unless told otherwise; null if
    // none matches.
    template <typename T = QLabel>
    T* control(const char* name) const { return welcome()->findChild<T*>(name); }
    // Reads error.log from the current folder: lines end in CRLF, so splitting leaves an empty
    // piece that is dropped; no log gives an empty list.
    QStringList error_lines() const
    {
        QFile f(folder.filePath("error.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
        lines.removeAll(QString());
        return lines;
    }

    // Hidden and system entries are listed too, so nothing the program leaves behind escapes the
    // "nothing written" check.
    QStringList written() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    QTemporaryDir folder;
    QTemporaryDir elsewhere;  // the folder started in, the installed banks
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
};

}  // namespace

class TestStartWindow : public QObject {
    Q_OBJECT
private slots:
    // An 'a' between digits and a leading "aaaa" are both stripped before the bank is looked up.
    void choose_bank_accepts_data()
    {
        QTest::addColumn<QString>("command_line");
        QTest::newRow("plain") << "70070";
        QTest::newRow("a between digits") << "7a0070";
        QTest::newRow("screensaver prefix") << "aaaa70070";
    }
    // No bank_source is set, so the real built-in 70070 bank is loaded and its title checked.
    void choose_bank_accepts()
    {
        QFETCH(QString, command_line);
        Run run(command_line);
        run.shell->start();
        QCOMPARE(run.state->test_info.bank_id, "70070");
        QCOMPARE(run.state->test_info.title, "Discontinued - Adobe InDesign 1.5 Test #1");
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
        QVERIFY(run.fakes.end_requests.isEmpty());
    }

    // An upper-case 'A' is not stripped, and anything after the identifier spoils it; every row
    // gets the same shortcut message.
    void choose_bank_refuses_data()
    {
        QTest::addColumn<QString>("command_line");
        QTest::newRow("upper-case A") << "A70070";
        QTest::newRow("a switch after") << "70070 /x";
        QTest::newRow("empty") << "";
        QTest::newRow("unknown bank") << "12345";
        QTest::newRow("identifier not installed") << "unit9";
        QTest::newRow("missing bank file") << "gone.gift";
        QTest::newRow("missing bank file, full path") << "/nowhere/gone.json";
    }
    // A command line naming no bank shows one message, asks to end with code 0 and never shows the
    // start window.
    void choose_bank_refuses()
    {
        QFETCH(QString, command_line);
        Run run(command_line);
        run.shell->start();
        QCOMPARE(run.fakes.dialogs.messages.size(), 1);
        QCOMPARE(run.fakes.dialogs.messages[0].text,
                 "Please Use the Shortcuts on the Start Menu to run the Practice tests.");
        QCOMPARE(run.fakes.dialogs.messages[0].caption, QString::fromLatin1(kProgramTitle));
        QCOMPARE(run.fakes.end_requests, QList<int>{0});
        QVERIFY(!run.welcome()->isVisible());
        QVERIFY(run.state->test_info.bank_id.isEmpty());
    }

    // Counts are one less than the questions written: 9, 13 and 5 become 8, 12 and 4. The
    // installed identifier is padded with blanks to check they are trimmed.
    void own_bank_opens_like_a_built_in_one_data()
    {
        QTest::addColumn<QString>("command_line");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("count");
        QTest::newRow("file of questions, a blank in its name") << "my quiz.gift" << "my_quiz" << "my quiz" << 8;
        QTest::newRow("bank document by its full path") << "@/start here/bank.json" << "doc1" << "Document" << 12;
        QTest::newRow("installed identifier") << " unit1 " << "unit1" << "Unit One" << 4;
    }
    void own_bank_opens_like_a_built_in_one()
    {
        QFETCH(QString, command_line);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(int, count);
        // The command line is set after construction because the "@" path of `elsewhere` is only
        // known once the run exists.
        Run run("");
        const QString start = run.fakes.services.start_folder;
        write_file(start + "/my quiz.gift", gift_questions(9));
        write_file(start + "/bank.json", own_document("doc1", "Document", 13));
        write_file(run.fakes.services.own_banks_folder + "/unit1.json", own_document("unit1", "Unit One", 5));
        run.fakes.services.command_line = command_line.replace("@", run.elsewhere.path());
        run.shell->start();

        QVERIFY2(run.fakes.dialogs.messages.isEmpty(), qPrintable(run.fakes.dialogs.messages.value(0).text));
        QVERIFY(run.fakes.end_requests.isEmpty());
        QCOMPARE(run.state->test_info.bank_id, id);
        // The key that names the results file equals the identifier for an own bank.
        QCOMPARE(run.state->test_info.bank_key, id);  // names the results file
        QCOMPARE(int(run.state->test_info.question_count), count);
        // The quiz length is the count divided by 4: 8 gives 2, 12 gives 3, 4 gives 1.
        QCOMPARE(int(run.state->quiz_length), count / 4);
        QVERIFY(run.welcome()->isVisible());
        QCOMPARE(run.welcome()->windowTitle(), " Practice Test for: " + title);
        QCOMPARE(run.control("test_name")->text(), title);
    }

    // Files are relative to `elsewhere`; "@" in the expected message becomes its path.
    void own_bank_that_cannot_open_is_told_and_ends_data()
    {
        QTest::addColumn<QString>("command_line");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        QTest::newRow("three questions")
            << "three.gift" << "start here/three.gift" << gift_questions(3)
            << "The bank file \"@/start here/three.gift\" cannot be opened: it has only 3 question(s)";
        QTest::newRow("binary file") << "picture.gift" << "start here/picture.gift" << QByteArray("GIF89a\0\0", 8)
                                     << "The bank file \"@/start here/picture.gift\" cannot be opened: a binary file";
        QTest::newRow("no question") << "empty.json" << "start here/empty.json"
                                     << QByteArray(R"({"bank_id": "e", "title": "T", "release": "1", "categories": ["A"], "questions": []})")
                                     << "The bank file \"@/start here/empty.json\" cannot be opened: it has no question.";
        QTest::newRow("installed bank broken") << "unit2" << "own/unit2.json" << QByteArray("{\"bank_id\": ")
                                               << "The bank \"unit2\" cannot be opened: not a bank document";
    }
    // A bank that is named but cannot open ends with code 1, unlike a command line naming nothing,
    // which ends with 0.
    void own_bank_that_cannot_open_is_told_and_ends()
    {
        QFETCH(QString, command_line);
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        Run run(command_line);
        write_file(run.elsewhere.filePath(file), contents);
        run.shell->start();

        QCOMPARE(run.fakes.dialogs.messages.size(), 1);
        const QString told = run.fakes.dialogs.messages[0].text;
        QVERIFY2(told.startsWith(message.replace("@", run.elsewhere.path())), qPrintable(told));
        QCOMPARE(run.fakes.end_requests, QList<int>{1});
        QVERIFY(!run.welcome()->isVisible());
        // Nothing is written in the current folder, not even an error log, when start-up stops
        // here.
        QVERIFY(run.written().isEmpty());
    }

    // 205 questions written give a count of 204 and a quiz length of 204 / 4 = 51.
    void start_up_completes_a_205_question_bank()
    {
        Run run("70070");
        run.shell->bank_source = [](const QString&) { return fixture_bank(205); };
        run.shell->start();
        QCOMPARE(run.state->test_info.question_count, 204);
        QCOMPARE(run.state->quiz_length, 51);
        // Question 205 still gets its number and quiz part, while a slot past the bank such as 901
        // stays zero.
        QCOMPARE(run.state->question(205).question_id, 205);
        QCOMPARE(run.state->question(205).quiz_part, 1);
        QCOMPARE(run.state->question(205).text, "Question 205");
        QCOMPARE(run.state->question(901).question_id, 0);
        QCOMPARE(run.state->question(901).quiz_part, 0);
        QCOMPARE(run.state->test_info.bank_key, "70070");
        QVERIFY(run.welcome()->isVisible());
        // The loading window is unloaded with deleteLater, so it is gone only after the deletions
        // are delivered.
        flush_unloads();
        QVERIFY(!run.shell->windows.loading);
        QVERIFY(!run.fakes.cursor.busy);
        // The existing comment's rule: start-up alone opens no browser view.
        QVERIFY(run.fakes.views.isEmpty());  // no browser view before a page needs one
    }

    void start_window_captions_and_labels()
    {
        Run run("70070");
        run.shell->start();
        const QString title = "Discontinued - Adobe InDesign 1.5 Test #1";
        QCOMPARE(run.welcome()->windowTitle(), " Practice Test for: " + title);
        QCOMPARE(run.control("test_name")->text(), title);
        QCOMPARE(run.control("Label6")->text(), " Practice Test for:");
        QCOMPARE(run.control("txtTestDescription")->text(), "Covers objectives for Adobe InDesign 1.5 exam");
        QCOMPARE(run.control("Label5")->text(), "Release");
        QCOMPARE(run.control("lRelease")->text(), "5.12");
        QCOMPARE(run.control("lblLabels_2")->text(), "Written by");
        // The "Written by" line shows the bank's feedback address, not a name.
        QCOMPARE(run.control("author_name2")->text(), run.state->test_info.feedback_address);
        QCOMPARE(run.control("lblEULALink")->text(), "EULA");
        // The other named controls need only exist; the start button must also be visible.
        QVERIFY(run.control<PictureButton>("cmd_start_real")->isVisible());
        for (const char* name : {"help_command", "About", "Command1", "Label7", "Image1"})
            QVERIFY2(run.welcome()->findChild<QWidget*>(name), name);
    }

    void start_window_is_sized_in_twips_and_centred()
    {
        Run run("70070");
        run.shell->start();
        QWidget* w = run.welcome();
        // 9165 by 7395 twips converted with the program's twips() helper.
        QCOMPARE(w->size(), QSize(twips(9165), twips(7395)));
        // Centred as laid out; a frame added on showing may shift it a little.
        const QPoint off = w->frameGeometry().center() - w->screen()->geometry().center();
        // Up to 3 pixels off centre in each direction is allowed.
        QVERIFY2(qAbs(off.x()) <= 3 && qAbs(off.y()) <= 3, qPrintable(QString("%1,%2").arg(off.x()).arg(off.y())));
    }

    void two_failing_steps_give_two_log_lines_in_order()
    {
        Run run("70070");
        // A stored count that is not a number makes the first failing step.
        run.fakes.settings.save("quoba", "70070", "num_times", "abc");  // not a number
        // A dangling link where the probe file goes: it cannot be created.
        QVERIFY(QFile::link(run.folder.filePath("nowhere/file.wrt"), run.folder.filePath("file.wrt")));
        run.shell->start();

        const QStringList lines = run.error_lines();
        QCOMPARE(lines.size(), 2);
        // Each line must begin with a non-blank stamp before the form and step names.
        const QRegularExpression stamp("^\\S.* - Welcome form load\\(\\) - Welcome ");
        QVERIFY2(stamp.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        // Each line ends with the step number, the error number and its text; the mismatch comes
        // first because that step runs first.
        QVERIFY2(lines[0].endsWith(" - Welcome form load() - Welcome 13 - Type mismatch - "), qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith(" - Welcome form load() - Welcome 75 - Path/File access error - "), qPrintable(lines[1]));
        // Start-up went on: the permission warning, then the window.
        QCOMPARE(run.fakes.dialogs.messages.size(), 1);
        QCOMPARE(run.fakes.dialogs.messages[0].caption, "File Permissions");
        QCOMPARE(run.fakes.dialogs.messages[0].text,
                 "You do not appear to have file system permissions.  Please log off and log on as administrator.");
        QVERIFY(run.welcome()->isVisible());
    }

    // The write probe must not overwrite or delete a file already there, and an existing file
    // raises no warning or log line.
    void write_probe_leaves_an_existing_file_alone()
    {
        Run run("70070");
        QFile f(run.folder.filePath("file.wrt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        run.shell->start();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
        QVERIFY(run.error_lines().isEmpty());
    }

    // The link shows from four finished runs on; " 12" with a leading blank still counts. With 3
    // and "yes" it stays hidden and keeps the "Submit Feedback" caption.
    void feedback_link_visibility_data()
    {
        QTest::addColumn<QString>("num_times");
        QTest::addColumn<QString>("survey_done");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("caption");
        QTest::newRow("never finished") << "" << "" << false << "Submit Feedback";
        QTest::newRow("three finished") << "3" << "yes" << false << "Submit Feedback";
        QTest::newRow("four finished") << "4" << "" << true << "Submit Feedback";
        QTest::newRow("saved with a blank") << " 12" << "no" << true << "Submit Feedback";
        QTest::newRow("after a submission") << "4" << "yes" << true << "Update Feedback";
    }
    void feedback_link_visibility()
    {
        QFETCH(QString, num_times);
        QFETCH(QString, survey_done);
        QFETCH(bool, shown);
        QFETCH(QString, caption);
        Run run("70070");
        // An empty cell means the setting is not stored at all.
        if (!num_times.isEmpty())
            run.fakes.settings.save("quoba", "70070", "num_times", num_times);
        if (!survey_done.isEmpty())
            run.fakes.settings.save("quoba", "70070", "survey_done", survey_done);
        run.shell->start();
        QCOMPARE(run.control("lblFeedback")->isVisible(), shown);
        QCOMPARE(run.control("lblFeedback")->text(), caption);
        QVERIFY(run.error_lines().isEmpty());
    }

    void feedback_submission_reaches_the_survey()
    {
        Run run("70070");
        run.shell->bank_source = [](const QString&) { return fixture_bank(8, "Photo & Paint #1 #2"); };
        run.fakes.settings.save("quoba", "70070", "num_times", "5");
        run.shell->start();
        // The address holds '&', '=' and '#' to check they are encoded in the link.
        run.fakes.dialogs.input_answers << "me@example.org&x=#";
        run.welcome()->feedback_click();

        QCOMPARE(run.fakes.dialogs.messages.size(), 1);
        // The first message asks OK or Cancel; with no answer queued the fake goes on as if
        // confirmed.
        QCOMPARE(run.fakes.dialogs.messages[0].text, "You will need a internet connection to do this.\n"
                                                     "We will now launch a web browser to connect to our site.");
        QCOMPARE(run.fakes.dialogs.messages[0].caption, "Submit Feedback");
        QCOMPARE(run.fakes.dialogs.messages[0].buttons, MessageButtons::OkCancel);
        QCOMPARE(run.fakes.dialogs.inputs.size(), 1);
        QCOMPARE(run.fakes.dialogs.inputs[0].text, "Please Enter your Email Address.");
        QCOMPARE(run.fakes.dialogs.inputs[0].caption, "Web Based Mail");
        // The address is saved as typed, unencoded.
        QCOMPARE(run.fakes.settings.get("radorevid", "order", "email"), "me@example.org&x=#");
        QCOMPARE(run.fakes.opener.opened.size(), 1);
        const QString target = run.fakes.opener.opened[0].target;
        // In the link the address shows '&', '=' and '#' as %26, %3D and %23, and the title "Photo
        // & Paint #1 #2" has its blanks as %20 too.
        QVERIFY2(target.endsWith("/survey/survey.asp?prodid=70070&email=me@example.org%26x%3D%23"
                                 "&name=Photo%20%26%20Paint%20%231%20%232"),
                 qPrintable(target));
        QCOMPARE(run.fakes.opener.opened[0].mode, ShowMode::Maximized);
        QCOMPARE(run.fakes.settings.get("quoba", "70070", "survey_done"), "yes");

        // The next start offers an update instead.
        Run next("70070");
        // Copying the settings stands for a later start that reads what this one saved.
        next.fakes.settings.values = run.fakes.settings.values;
        next.shell->start();
        QCOMPARE(next.control("lblFeedback")->text(), "Update Feedback");
    }

    void feedback_cancelled_opens_nothing()
    {
        Run run("70070");
        run.shell->start();
        // Cancel on the first message ends the click: no address is asked, nothing opened, no
        // survey_done stored.
        run.fakes.dialogs.message_answers << MessageResult::Cancel;
        run.welcome()->feedback_click();
        QVERIFY(run.fakes.opener.opened.isEmpty());
        QVERIFY(run.fakes.dialogs.inputs.isEmpty());
        QVERIFY(!run.fakes.settings.values.contains("quoba/70070/survey_done"));
    }

    void saved_mail_address_is_not_asked_again()
    {
        Run run("70070");
        // A saved address is used as it is, without asking.
        run.fakes.settings.save("radorevid", "order", "email", "kept@example.org");
        run.shell->start();
        run.welcome()->feedback_click();
        QVERIFY(run.fakes.dialogs.inputs.isEmpty());
        QVERIFY(run.fakes.opener.opened[0].target.contains("&email=kept@example.org&"));
    }

    void links_open_their_documents()
    {
        Run run("70171");
        run.shell->start();
        // Shipped files lie beside the program, not in the student's folder.
        run.fakes.services.program_folder = QStringLiteral(QUOBA_PROGRAM_DIR);
        run.welcome()->eula_click();
        run.welcome()->help_click();
        run.welcome()->guarantee_click();
        const auto& opened = run.fakes.opener.opened;
        QCOMPARE(opened.size(), 3);
        QVERIFY(run.fakes.dialogs.messages.isEmpty());
        // The agreement and the help page must open as absolute paths of existing files; the
        // guarantee is a web address.
        for (int i : {0, 1}) {
            const QFileInfo file(opened[i].target);
            QVERIFY2(file.isAbsolute() && file.isFile(), qPrintable(opened[i].target));
        }
        QCOMPARE(QFileInfo(opened[0].target).fileName(), "EULA.txt");
        QCOMPARE(opened[0].mode, ShowMode::Maximized);
        QCOMPARE(QFileInfo(opened[1].target).fileName(), "quoba.htm");
        QCOMPARE(opened[1].mode, ShowMode::Normal);
        QVERIFY(opened[2].target.startsWith("https://"));
    }

    // In the shipped folder the documents exist but the fake opener fails; in the temporary folder
    // they are missing.
    void a_document_that_cannot_open_is_told_data()
    {
        QTest::addColumn<bool>("help");  // the help page, else the agreement
        QTest::addColumn<bool>("shipped");
        QTest::newRow("help missing") << true << false;
        QTest::newRow("help without a program for it") << true << true;
        QTest::newRow("agreement missing") << false << false;
        QTest::newRow("agreement without a program for it") << false << true;
    }
    void a_document_that_cannot_open_is_told()
    {
        QFETCH(bool, help);
        QFETCH(bool, shipped);
        Run run("70171");
        run.shell->start();
        const QString folder = shipped ? QStringLiteral(QUOBA_PROGRAM_DIR) : run.folder.path();
        run.fakes.services.program_folder = folder;
        run.fakes.opener.result = false;
        help ? run.welcome()->help_click() : run.welcome()->eula_click();
        // The path the message names is built the same way the test expects the window to build
        // it.
        const QString path = QDir(folder).filePath(help ? "quoba.htm" : "EULA.txt");
        QCOMPARE(run.fakes.dialogs.messages.size(), 1);
        QCOMPARE(run.fakes.dialogs.messages[0].text,
                 shipped ? unopened_document_message(path) : missing_document_message(path));
        // A missing document is told without trying to open it; a shipped one is tried once before
        // its message.
        QCOMPARE(run.fakes.opener.opened.size(), shipped ? 1 : 0);
    }

    void about_box_text_and_support_link()
    {
        Run run("70171");
        run.shell->start();
        run.welcome()->about_click();
        auto* about = qobject_cast<AboutBox*>(run.shell->windows.about.data());
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), "About");
        const QString address = run.state->test_info.author_address;
        // The details lines end in CRLF and repeat the bank title as product and test name.
        QCOMPARE(about->details_text(), "PRODUCT DETAILS:  (scroll down)\r\n"
                                        "Part Number: 70171\r\n"
                                        "Prod Name: Adobe Photoshop 7.0 Test #1\r\n"
                                        "Version:   5.23\r\n"
                                        "Test Name: Adobe Photoshop 7.0 Test #1\r\n"
                                        "E-mail:    " + address + "\r\n");
        QCOMPARE(about->findChild<QPushButton*>("Command3")->text(), "&E-Mail Support");
        QCOMPARE(about->findChild<QPushButton*>("Command1")->text(), "&Close");

        about->email_support_click();
        QCOMPARE(run.fakes.opener.opened.size(), 1);
        // The subject and body are percent-encoded: blanks as %20, ':' as %3A, '=' as %3D, '#' as
        // %23 and each CRLF as %0D%0A.
        QCOMPARE(run.fakes.opener.opened[0].target,
                 "mailto:" + QString::fromLatin1(kSupportAddress) +
                     "?subject=Assistance%20Requested&BODY=Place%20question%20or%20comment%20here%3A"
                     "%0D%0A%0D%0A%0D%0A%0D%0A%0D%0A%0D%0A"
                     "Test_Name%3DAdobe%20Photoshop%207.0%20Test%20%231%0D%0A"
                     "Version%3A%20%20%205.23%20%20%20Check%20for%20new%20versions%20regularly.%0D%0A"
                     "Part_Number%3D70171%0D%0A");
        QCOMPARE(run.fakes.opener.opened[0].mode, ShowMode::Normal);

        // A second click shows one box, built afresh.
        QPointer<QWidget> first = about;
        // Changed between clicks so the new box shows it was built afresh, not reused.
        run.state->test_info.release = "6.00";
        run.welcome()->about_click();
        flush_unloads();
        // The first box is deleted only once deferred deletions are delivered.
        QVERIFY(!first);
        QVERIFY(qobject_cast<AboutBox*>(run.shell->windows.about.data())->details_text().contains("Version:   6.00"));
        int boxes = 0;
        // Counts every top-level about box, so a hidden leftover would also fail the test.
        for (QWidget* w : QApplication::topLevelWidgets())
            boxes += qobject_cast<AboutBox*>(w) != nullptr;
        QCOMPARE(boxes, 1);
    }

    void hover_shows_down_pictures_until_the_background()
    {
        Run run("70070");
        run.shell->start();
        auto* start = run.control<PictureButton>("cmd_start_real");
        auto* help = run.control<PictureButton>("help_command");
        // The pictures must exist and match the button size before hover is tried.
        QVERIFY(!start->disabled_picture().isNull());
        QCOMPARE(start->down_picture().size(), start->size());
        QCOMPARE(run.control<QLabel>("Image1")->pixmap().size(), run.control("Image1")->size());
        QTest::mouseMove(start, start->rect().center());
        QTest::mouseMove(help, help->rect().center());
        // Moving to the help button leaves the start button down: both stay down until the pointer
        // reaches the background.
        QVERIFY(start->showing_down());
        QVERIFY(help->showing_down());
        auto* image = run.control("Image1");
        // A point 5 pixels inside Image1's right edge, at half its height.
        QTest::mouseMove(image, QPoint(image->width() - 5, image->height() / 2));
        QVERIFY(!start->showing_down());
        QVERIFY(!help->showing_down());
    }

    void enter_presses_the_focused_control_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opened");
        // About opens the about box; the links open their documents, so an empty opened cell means
        // the box is expected instead.
        QTest::newRow("About, Return") << "About" << int(Qt::Key_Return) << "";
        QTest::newRow("About, keypad Enter") << "About" << int(Qt::Key_Enter) << "";
        QTest::newRow("EULA, Return") << "lblEULALink" << int(Qt::Key_Return) << "EULA.txt";
        QTest::newRow("EULA, Space") << "lblEULALink" << int(Qt::Key_Space) << "EULA.txt";
        QTest::newRow("guarantee, Return") << "Label7" << int(Qt::Key_Return) << "guarantee.htm";
    }
    void enter_presses_the_focused_control()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, opened);
        Run run("70171");
        // Points at the shipped files so the agreement opened is a real one.
        run.fakes.services.program_folder = QStringLiteral(QUOBA_PROGRAM_DIR);  // the shipped EULA
        run.shell->start();
        StartWindow* w = run.welcome();
        w->activateWindow();
        // Keys reach a focused control only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* target = w->findChild<QWidget*>(control);
        target->setFocus();
        QVERIFY(target->hasFocus());
        // Keypad Enter carries the keypad modifier, as a real keypad sends it.
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (opened.isEmpty()) {
            QVERIFY(run.shell->windows.about);
            QVERIFY(run.shell->windows.about->isVisible());
        } else {
            QCOMPARE(run.fakes.opener.opened.size(), 1);
            QVERIFY(run.fakes.opener.opened[0].target.endsWith(opened));
            const QString& target = run.fakes.opener.opened[0].target;
            // The target must be a web address or an existing file.
            QVERIFY(target.contains("://") || QFileInfo::exists(target));
        }
    }

    void tab_reaches_every_button_and_link()
    {
        Run run("70070");
        // Four finished runs make the feedback link show, so it joins the tab order.
        run.fakes.settings.values["quoba/70070/num_times"] = "4";  // the feedback link shows
        run.shell->start();
        StartWindow* w = run.welcome();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QWidget* start = run.control<QWidget>("cmd_start_real");
        QTRY_VERIFY(start->hasFocus());
        QStringList chain;
        // At most ten presses; the loop stops when focus comes back to the start button, so the
        // chain holds one full round.
        for (int i = 0; i < 10; ++i) {
            chain << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == start)
                break;
        }
        QCOMPARE(chain, QStringList({"cmd_start_real", "help_command", "About", "Command1", "Label7", "lblFeedback",
                                     "lblEULALink"}));
    }

    void focus_mark_is_clearly_visible_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("picture button") << "help_command";
        QTest::newRow("link") << "lblEULALink";
        QTest::newRow("guarantee area") << "Label7";
    }
    void focus_mark_is_clearly_visible()
    {
        QFETCH(QString, control);
        Run run("70070");
        run.shell->start();
        StartWindow* w = run.welcome();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QWidget* target = run.control<QWidget>(qPrintable(control));
        // Focus moves elsewhere first so the first picture shows the control without its mark.
        run.control<QWidget>("Command1")->setFocus();
        const QImage plain = target->grab().toImage();
        target->setFocus();
        const QImage focused = target->grab().toImage();
        QCOMPARE(plain.size(), focused.size());
        // Pixels that change strongly: a mark at least two pixels wide all
        // round, not a thin dotted line.
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const QColor a = plain.pixelColor(x, y), b = focused.pixelColor(x, y);
                // A pixel counts when its red, green and blue differences add up to more than 150.
                changed += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                               + std::abs(a.blue() - b.blue()) > 150;
            }
        const int perimeter = 2 * (plain.width() + plain.height());
        // At least twice the perimeter must change: a 100 by 30 control has a perimeter of 260 and
        // needs 520 such pixels.
        QVERIFY2(changed >= 2 * perimeter, qPrintable(QString("%1 of %2").arg(changed).arg(perimeter)));
    }

    void screensaver_command_line_opens_the_flash_cards()
    {
        Run run("aaaa70070");
        int opened = 0;
        // A counter replaces the flash cards window, so only the call is checked.
        run.shell->open_flash_cards = [&] { ++opened; };
        run.shell->start();
        // The "aaaa" prefix sets screensaver mode and opens the flash cards once; a plain command
        // line leaves the mode at 0.
        QCOMPARE(run.state->screensaver_mode, 1);
        QCOMPARE(opened, 1);

        Run normal("70070");
        normal.shell->start();
        QCOMPARE(normal.state->screensaver_mode, 0);
    }

    void exit_unloads_every_window_in_order()
    {
        Run run("70070");
        run.shell->start();
        QStringList unloaded;
        auto window = [&](const char* name) {
            auto* w = new QWidget;
            w->setObjectName(name);
            connect(w, &QObject::destroyed, this, [&unloaded, name] { unloaded << name; });
            return w;
        };
        LoadedWindows& w = run.shell->windows;
        w.results = window("finalscore");
        w.about = window("About1");
        w.question = window("quest");
        w.answer = window("theanswer");
        connect(run.welcome(), &QObject::destroyed, this, [&unloaded] { unloaded << "Welcome"; });

        // The exit button unloads the about box, results, question and answer windows, then the
        // start window, and asks to end with code 0.
        run.control<PictureButton>("Command1")->click();
        flush_unloads();
        QCOMPARE(unloaded, (QStringList{"About1", "finalscore", "quest", "theanswer", "Welcome"}));
        QCOMPARE(run.fakes.end_requests, QList<int>{0});
    }

    // No setup window is installed in this run, so the start button must leave the start window up
    // and log nothing.
    void start_button_does_nothing_without_the_setup_window()
    {
        Run run("70070");
        run.shell->start();
        run.control<PictureButton>("cmd_start_real")->click();
        QVERIFY(run.welcome()->isVisible());
        QVERIFY(run.error_lines().isEmpty());
    }
};

// A full application is needed: windows are shown, focused and grabbed.
QTEST_MAIN(TestStartWindow)
#include "tst_start_window.moc"
