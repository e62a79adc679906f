// Documents saved as PDF through the real page view, read back with
// poppler's tools: all the answers of a quiz, and one answer page with its
// picture.

#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "fakes/fakes.h"
#include "fakes/pdf_tools.h"
#include "platform/browser_view.h"
#include "platform/pdf_export.h"
#include "session/answer_page.h"
#include "session/question_page.h"
#include "shell/startup_logic.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

// Builds one answer entry as text plus a correct flag; every answer in the fixture bank comes from
// here.
QJsonObject answer(const QString& text, bool correct) { return {{"text", text}, {"correct", correct}}; }

// Four questions: a picture in the text, a picture as a diagram, a fill-in,
// and one never answered.
QByteArray fixture_bank()
{
    // Position in this array is the question number used below: quiz_order[k] = k, and
    // state.question(2) is the purple question, so its chosen[2] is Green.
    QJsonArray q;
    // The img src is a bare file name, so it resolves against the data folder where Quiz copies
    // the 500 x 270 picture as bc.gif.
    q.append(QJsonObject{{"text", "Which tool draws frames? <img src=\"bc.gif\">"}, {"kind", "single_answer"},
                         {"explanation", "The frame tool."},
                         {"answers", QJsonArray{answer("Frame", true), answer("Pen", false)}}});
    // The diagram name matches the 300 x 360 copy Quiz saves as pages.gif; both PDF tests look for
    // that size.
    q.append(QJsonObject{{"text", "Which colours mix to purple?"}, {"kind", "multi_answer"},
                         {"explanation", "Red and blue."}, {"diagrams", QJsonArray{"pages.gif"}},
                         {"answers", QJsonArray{answer("Red", true), answer("Green", false), answer("Blue", true)}}});
    q.append(QJsonObject{{"text", "Type the key that hides palettes."}, {"kind", "fill_in"},
                         {"explanation", "Tab hides them."}, {"answers", QJsonArray{answer("Tab", true)}}});
    q.append(QJsonObject{{"text", "Where are swatches kept?"}, {"kind", "single_answer"},
                         {"explanation", "In the Swatches palette."},
                         {"answers", QJsonArray{answer("Swatches", true), answer("Layers", false)}}});
    const QJsonObject doc{{"bank_id", "70070"}, {"title", "Fixture Test #1"}, {"display_title", "Fixture Test #1"},
                          {"release", "9.9"}, {"description", "A fixture"},
                          {"author_address", "author@example.com"}, {"feedback_address", "author@example.com"},
                          {"categories", QJsonArray{"General"}}, {"questions", q}};
    // The document is serialised to JSON bytes so load_bank_document receives it in the same form
    // it would get from a bank file.
    return QJsonDocument(doc).toJson();
}

struct Quiz {
    Quiz()
    {
        // The trailing slash matters because the copies below build file paths by plain
        // concatenation, as in data + "bc.gif".
        data = QDir(folder.path()).filePath("data/");
        QDir().mkpath(data);
        // Two shipped pictures, 500 x 270 and 300 x 360.
        QFile::copy(QStringLiteral(QUOBA_SOURCE_DIR "/shipped/adobe/70070-bc.gif"), data + "bc.gif");
        QFile::copy(QStringLiteral(QUOBA_SOURCE_DIR "/shipped/adobe/70070_pages.gif"), data + "pages.gif");
        QVERIFY(load_bank_document(state, fixture_bank()));
        complete_bank_records(state);
        state.app_info.data_folder = data;
        state.app_info.font_name = "Arial";
        state.student_name = "ANNA O'BRIEN";
        // Start at position 1 with a length of 4, so the last question in the all-answers document
        // is labelled "Question 4 of 4".
        state.quiz_start = 1;
        state.quiz_step = 1;
        state.quiz_length = 4;
        for (int k = 1; k <= 4; ++k)
            state.quiz_order[k] = static_cast<int16>(k);
        // First right, second wrong with green picked, third typed wrong.
        state.question(1).answer_state = 1;
        state.question(1).chosen[1] = 1;
        state.question(2).answer_state = 2;
        // chosen[2] is the second answer, Green, which the document prints as "Green (your
        // answer)".
        state.question(2).chosen[2] = 1;
        state.given_answers[2] = " B";
        state.question(3).answer_state = 2;
        // The typed answer for the fill-in question appears in the PDF as "Your answer was: Esc".
        state.given_answers[3] = "Esc";
        state.question(4).answer_state = 3;
    }
    // Each view shares the fake opener and the data folder, so pictures named by bare file name
    // load from the copies made in the constructor.
    BrowserView* make_view(QWidget* parent)
    {
        return create_web_browser_view(parent, &opener, data, QStringLiteral(QUOBA_PROGRAM_DIR));
    }
    // The lambda captures this, so html_pdf can create views on demand; it must not be kept after
    // the Quiz is gone.
    std::function<BrowserView*(QWidget*)> maker()
    {
        return [this](QWidget* parent) { return make_view(parent); };
    }
    // Returns an empty string when writing fails, which is what the tests check with isEmpty.
    QString save(const QByteArray& pdf, const QString& name)
    {
        const QString path = QDir(folder.path()).filePath(name);
        return write_pdf_file(path, pdf) ? path : QString();
    }

    // Members are destroyed in reverse order, so the opener and state go first and the temporary
    // folder, along with its files, is removed last.
    QTemporaryDir folder;
    QString data;
    AppState state;
    FakeDocumentOpener opener;
};

}  // namespace

class TestPagePdf : public QObject {
    Q_OBJECT
private slots:
    void all_answers_hold_every_question_its_choice_and_pictures()
    {
        Quiz quiz;
        const QString path = quiz.save(html_pdf(quiz.maker(), nullptr, build_all_answers_document(quiz.state)),
                                       "answers.pdf");
        QVERIFY(!path.isEmpty());
        const QString text = flat(pdf_text(path));
        for (const QString& expected :
             QStringList{"ANNA O'BRIEN", "Which tool draws frames?", "The frame tool.", "Which colours mix to purple?",
                         "Red and blue.", "Type the key that hides palettes.", "Tab hides them.",
                         "Where are swatches kept?", "In the Swatches palette.", "Question 4 of 4", "Not answered.",
                         "Your answer was: Esc", "Green (your answer)"})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
        // The text's picture and the diagram, each whole.
        const QStringList pictures = pdf_image_sizes(path);
        QVERIFY2(pictures.contains("500x270") && pictures.contains("300x360"), qPrintable(pictures.join(' ')));
    }

    void an_answer_page_keeps_its_picture()
    {
        // The page as the answer window writes it, saved from that view.
        Quiz quiz;
        // Question 2 is the multi-answer question with the diagram, so the saved page should
        // contain its 300 x 360 picture.
        quiz.state.current_question = 2;
        const QString content = build_answer_content(quiz.state);
        const QString page = build_page_script() + build_answer_page(quiz.state, content) + "</body></html>";
        std::unique_ptr<BrowserView> view(quiz.make_view(nullptr));
        // This is the same 625 x 385 design size the question view uses.
        view->resize(625, 385);
        view->show();
        // The spy is attached before write_page so a completion signalled during the write is
        // still caught.
        QSignalSpy done(view.get(), &BrowserView::document_complete);
        view->write_page(page);
        // wait returns as soon as document_complete arrives; 30000 ms is only the upper bound.
        QVERIFY(done.wait(30000));
        const QString path = quiz.save(view->page_pdf(), "answer.pdf");
        QVERIFY(!path.isEmpty());
        QVERIFY(flat(pdf_text(path)).contains("Which colours mix to purple?"));
        QVERIFY2(pdf_image_sizes(path).contains("300x360"), qPrintable(pdf_image_sizes(path).join(' ')));
    }

    void a_page_that_never_loads_gives_no_pdf()
    {
        // A view that hangs: no bytes, so nothing would be written.
        auto maker = [&](QWidget* parent) {
            auto* v = new FakeBrowserView(parent);
            // With 1 << 30 busy polls per write, the fake never finishes loading while html_pdf
            // runs, so html_pdf has no bytes to return.
            v->busy_polls_per_write = 1 << 30;
            return v;
        };
        QVERIFY(html_pdf(maker, nullptr, "<p>x</p>", 200).isEmpty());
        // An empty byte array makes write_pdf_file return false, and the next check shows that no
        // file was created either.
        QVERIFY(!write_pdf_file(QDir::temp().filePath("never.pdf"), QByteArray()));
        QVERIFY(!QFile::exists(QDir::temp().filePath("never.pdf")));
    }
};

int main(int argc, char** argv)
{
    // This runs before the QApplication and any view exist, so whatever it sets up is already in
    // place when the engine starts.
    prepare_web_engine();
    QApplication app(argc, argv);
    TestPagePdf t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_page_pdf.moc"
