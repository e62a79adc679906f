// The end of a quiz: the results window's load for a quiz of 1000
// positions, one more entry in a history of 10,000, and a chart of 150
// slices drawn. Targets: 30 ms, 100 ms and 30 ms. Run with
// QT_QPA_PLATFORM=offscreen for a figure without a display server.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "results/chart_slices.h"
#include "results/pie_chart.h"
#include "results/results_window.h"
#include "results/score_history.h"
#include "shell/shell_app.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

QtMessageHandler test_handler = nullptr;
void quiet_raise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.contains(QLatin1String("does not support raise()")))
        test_handler(type, context, text);
}

// A graded quiz over every question of a full bank of 40 categories.
void fill_graded_quiz(AppState& s)
{
    s.test_info.title = "Bench Test #1";
    s.test_info.bank_id = "70070";
    s.student_name = "STUDENT";
    s.category_info.has_categories = -1;
    s.category_info.count = 40;
    for (int c = 1; c <= 40; ++c)
        s.category_info.names[c] = QStringLiteral("Category number %1").arg(c);
    for (int i = 1; i <= kMaxQuestions; ++i) {
        QuestionInfo& q = s.question(i);
        q.question_id = static_cast<int16>(i);
        q.text = QStringLiteral("Which <b>panel</b> shows the settings of question %1 of the bank?").arg(i);
        q.category = static_cast<int16>(1 + i % 40);
        q.answer_state = static_cast<int16>(i % 3 == 0 ? 2 : 1);
        ++s.category_info.asked[q.category];
        if (q.answer_state == 1) {
            ++s.category_info.right[q.category];
            ++s.right_count;
        }
        s.quiz_order[i] = static_cast<int16>(i);
    }
    s.quiz_kind = 5;
    s.quiz_start = 1;
    s.quiz_step = 1;
    s.quiz_length = kMaxQuestions;
}

}  // namespace

class BenchResults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test_handler = qInstallMessageHandler(quiet_raise); }
    void cleanupTestCase() { qInstallMessageHandler(test_handler); }

    // Grading, the lists and both parts of "testing.log".
    void results_window_load_1000_positions()
    {
        QTemporaryDir dir;
        test::FakePlatform fakes;
        fakes.services.current_folder = dir.path();
        auto state = std::make_unique<AppState>();
        fill_graded_quiz(*state);
        Shell shell(*state, fakes.services);
        ResultsWindow window(*state, fakes.services, shell);
        QBENCHMARK {
            window.load();
        }
        QCOMPARE(window.missed_total(), 333);
    }

    // A history of 10,000 quizzes with their module tables gets one more.
    void history_append_to_10000_entries()
    {
        QTemporaryDir dir;
        HistoryEntry entry;
        entry.quiz_kind = 1;
        entry.right = 40;
        entry.total = 51;
        entry.when = QDateTime::currentDateTime();
        for (int c = 1; c <= 6; ++c)
            entry.categories.push_back({category_result_text(c, 9), QStringLiteral("Exporting to PDF %1").arg(c)});
        QByteArray report = (history_header("STUDENT", "Bench Test #1") + "\r\n").toUtf8();
        const QByteArray line = history_entry_line(entry).toUtf8() + "\r\n";
        for (int i = 0; i < 10000; ++i)
            report += line;
        QFile f(dir.filePath("history.70070.STUDENT.htm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(report);
        f.close();
        qInfo("report of %lld bytes", static_cast<long long>(report.size()));
        QBENCHMARK {
            QCOMPARE(save_history(dir.path(), "70070", "STUDENT", "Bench Test #1", entry), HistoryOutcome::Recorded);
        }
    }

    // The category-results chart of a bank of 150 categories, at the size
    // of the chart area.
    void draw_150_slice_chart()
    {
        AppState state;
        state.quiz_length = 1000;
        state.right_count = 600;
        state.category_info.has_categories = -1;
        state.category_info.count = 149;
        for (int c = 1; c <= 149; ++c) {
            state.category_info.names[c] = QStringLiteral("A category with a rather long name %1").arg(c);
            state.category_info.right[c] = static_cast<int16>(1 + c % 7);
        }
        const ChartData chart = build_chart(state, ChartKind::CategoryResults);
        QCOMPARE(chart.slices.size(), size_t(150));
        QImage image(732, 513, QImage::Format_ARGB32_Premultiplied);
        QBENCHMARK {
            image.fill(Qt::white);
            QPainter p(&image);
            paint_pie_chart(p, image.rect(), chart.title, chart.slices);
        }
    }
};

QTEST_MAIN(BenchResults)
#include "bench_results.moc"
