// Documents saved as PDF: the score history of 10,000 quizzes, painted
// (target 3 s), and every answer of a 246-question quiz with a picture in
// every fifth, through the real page view (target 5 s); each from the
// report's text to the PDF's bytes. The engine is started first, as in a
// program that has shown a page.
// Needs an X display: xvfb-run -a build/bench/bench_pdf

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "platform/browser_view.h"
#include "platform/pdf_export.h"
#include "results/score_history.h"
#include "session/answer_page.h"
#include "setup/history_document.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;

class BenchPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        data_ = QDir(dir_.path()).filePath("data/");
        QDir().mkpath(data_);
        QFile::copy(QStringLiteral(QUOBA_SOURCE_DIR "/shipped/adobe/70070_pages.gif"), data_ + "pages.gif");
        // The engine's own start-up is not part of either figure.
        QVERIFY(html_pdf(maker(), nullptr, "<p>warm</p>").startsWith("%PDF"));
    }

    void history_of_10000_entries()
    {
        HistoryEntry entry;
        entry.quiz_kind = 1;
        entry.right = 40;
        entry.total = 51;
        entry.when = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
        for (int c = 1; c <= 6; ++c)
            entry.categories.push_back({category_result_text(c, 9), QStringLiteral("Exporting to PDF %1").arg(c)});
        QString report = history_header("STUDENT", "Bench Test #1") + "\r\n";
        const QString line = history_entry_line(entry, QLocale::c()) + "\r\n";
        for (int i = 0; i < 10000; ++i)
            report += line;
        QByteArray pdf;
        QBENCHMARK {
            pdf = history_pdf(report);
        }
        QVERIFY(pdf.startsWith("%PDF"));
        qInfo("history PDF: %lld bytes", static_cast<long long>(pdf.size()));
    }

    void all_answers_of_246_questions()
    {
        auto state = std::make_unique<AppState>();
        AppState& s = *state;
        s.test_info.title = "Bench Test #1";
        s.student_name = "STUDENT";
        s.app_info.data_folder = data_;
        s.app_info.font_name = "Arial";
        s.quiz_start = 1;
        s.quiz_step = 1;
        s.quiz_length = 246;
        for (int i = 1; i <= 246; ++i) {
            QuestionInfo& q = s.question(i);
            q.question_id = static_cast<int16>(i);
            q.kind = "single_answer";
            q.text = QStringLiteral("Which <b>panel</b> shows the settings of question %1 of the bank?").arg(i);
            for (int a = 1; a <= 4; ++a)
                q.answers[static_cast<size_t>(a)] = QStringLiteral("The answer number %1 of question %2").arg(a).arg(i);
            q.correct[1] = 1;
            q.chosen[static_cast<size_t>(1 + i % 4)] = 1;
            q.answer_state = static_cast<int16>(i % 4 == 0 ? 1 : 2);
            q.explanation = QStringLiteral("The first panel, because the settings of question %1 live there. ").arg(i)
                                .repeated(4);
            q.web_link = QStringLiteral("Bench Guide  Chapter %1 https://example.com/guide/%1").arg(i);
            if (i % 5 == 0)
                q.diagrams[1] = "pages.gif";
            s.given_answers[static_cast<size_t>(i)] = QStringLiteral(" %1").arg(QChar(u'A' + i % 4));
            s.quiz_order[static_cast<size_t>(i)] = static_cast<int16>(i);
        }
        QByteArray pdf;
        QBENCHMARK {
            pdf = html_pdf(maker(), nullptr, build_all_answers_document(s), 600000);
        }
        QVERIFY(pdf.startsWith("%PDF"));
        qInfo("answers PDF: %lld bytes", static_cast<long long>(pdf.size()));
    }

private:
    std::function<BrowserView*(QWidget*)> maker()
    {
        return [this](QWidget* parent) {
            return create_web_browser_view(parent, &opener_, data_, QStringLiteral(QUOBA_PROGRAM_DIR));
        };
    }

    QTemporaryDir dir_;
    QString data_;
    test::FakeDocumentOpener opener_;
};

int main(int argc, char** argv)
{
    prepare_web_engine();
    QApplication app(argc, argv);
    BenchPdf b;
    return QTest::qExec(&b, argc, argv);
}

#include "bench_pdf.moc"
