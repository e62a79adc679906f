// The progress window on fakes: the chart drawn into an image, the keys,
// the table, the category list, an empty history and a store that fails.

#include "core/app_state.h"
#include "core/settings_keys.h"
#include "fakes/fakes.h"
#include "progress/progress_window.h"
#include "shell/shell_app.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

Attempt attempt(int right, int asked, int day, std::vector<CategoryTally> categories = {})
{
    Attempt a;
    a.student = "ANN";
    a.bank = "70070";
    a.time = QDateTime(QDate(2026, 1, day), QTime(9, 0));
    a.quiz_kind = 1;
    a.right = right;
    a.asked = asked;
    a.categories = std::move(categories);
    return a;
}

// 40 %, 70 %, 100 %.
std::vector<Attempt> three_attempts()
{
    return {attempt(2, 5, 3, {{"Type", 2, 0}, {"Color", 3, 2}}),
            attempt(7, 10, 4, {{"Type", 4, 3}, {"Color", 4, 2}, {"Layers", 2, 2}}),
            attempt(3, 3, 5, {{"Type", 1, 1}, {"Color", 1, 1}, {"Pages", 1, 1}})};
}

struct Blob {
    double x = 0, y = 0;
    int n = 0;
};

// The centres of the groups of pixels of exactly `colour`, left to right.
std::vector<Blob> blobs(const QImage& image, const QColor& colour)
{
    std::vector<std::pair<int, int>> pixels;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == colour)
                pixels.emplace_back(x, y);
    std::vector<Blob> out;
    int last_x = -100;
    for (const auto& [x, y] : pixels) {
        if (x - last_x > 3)
            out.push_back({});
        Blob& b = out.back();
        b.x = (b.x * b.n + x) / (b.n + 1);
        b.y = (b.y * b.n + y) / (b.n + 1);
        ++b.n;
        last_x = x;
    }
    return out;
}

// The row holding the most pixels of `colour`.
int fullest_row(const QImage& image, const QColor& colour)
{
    int best = -1, most = 0;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
        if (n > most) {
            most = n;
            best = y;
        }
    }
    return best;
}

struct Progress {
    Progress()
    {
        state->student_name = "Ann";
        state->test_info.bank_id = "70070";
        state->test_info.display_title = "Fixture Test #1";
        fakes.services.current_folder = dir.path();
        fakes.study.seeded.append(QPair<QString, QString>("ANN", "70070"));
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_progress_window(*shell);
    }
    ~Progress()
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ProgressWindow* open()
    {
        shell->open_progress(nullptr);
        auto* w = window();
        if (w)
            (void)QTest::qWaitForWindowActive(w);
        return w;
    }
    ProgressWindow* window() const { return qobject_cast<ProgressWindow*>(shell->windows.progress.data()); }
    template <typename T>
    T* child(const char* name) const { return window()->findChild<T*>(name); }
    QString point() const { return child<QLabel>("lblPoint")->text(); }
    QString error_log() const
    {
        QFile f(dir.path() + "/error.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
};

}  // namespace

class TestProgressWindow : public QObject {
    Q_OBJECT
private slots:
    // The points of the score lie at equal steps, at heights in proportion
    // to their percent; the pass mark's line runs through the point of the
    // same percent.
    void chart_puts_the_points_in_place_data()
    {
        QTest::addColumn<int>("pass_mark");
        QTest::addColumn<int>("same_point");
        QTest::newRow("40") << 40 << 0;
        QTest::newRow("70") << 70 << 1;
        QTest::newRow("100") << 100 << 2;
    }
    void chart_puts_the_points_in_place()
    {
        QFETCH(int, pass_mark);
        QFETCH(int, same_point);
        QImage image(480, 300, QImage::Format_RGB32);
        image.fill(Qt::black);
        ProgressChartData data;
        data.attempts = three_attempts();
        data.categories = {"Type"};
        data.pass_mark = pass_mark;
        {
            QPainter p(&image);
            draw_progress_chart(p, image.rect(), data);
        }
        const std::vector<Blob> points = blobs(image, score_mark_colour());
        QCOMPARE(points.size(), size_t(3));
        for (const Blob& b : points)
            QVERIFY2(b.n >= 9, "a point is drawn whole");
        const double step = points[1].x - points[0].x;
        QVERIFY(step > 100);  // spread over the width
        QVERIFY(std::abs((points[2].x - points[1].x) - step) <= 1.0);
        // Right of the axis texts, and no mark cut by an edge.
        QVERIFY(points[0].x > 20);
        for (const Blob& b : points)
            QVERIFY(std::abs(b.n - points[1].n) <= 8);
        // 40 -> 70 -> 100: two equal rises upward.
        const double rise = points[0].y - points[1].y;
        QVERIFY(rise > 40);
        QVERIFY(std::abs((points[1].y - points[2].y) - rise) <= 1.0);
        // 0 % would lie 40/30 rises below the first point, inside the image.
        QVERIFY(points[0].y + rise * 4 / 3 < 300);
        QVERIFY(points[2].y > 0);
        const int pass_row = fullest_row(image, pass_mark_colour());
        QVERIFY2(std::abs(pass_row - points[size_t(same_point)].y) <= 1.5,
                 qPrintable(QString("pass mark at %1, point at %2").arg(pass_row).arg(points[size_t(same_point)].y)));
    }

    void keys_move_between_points_and_the_label_reads_them()
    {
        Progress s;
        s.fakes.study.attempt_rows = three_attempts();
        ProgressWindow* w = s.open();
        QVERIFY(w);
        QCOMPARE(w->objectName(), "progress");
        QVERIFY(w->windowTitle().startsWith("Progress"));
        QVERIFY(s.point().startsWith("Attempt 3 of 3: Quiz A, 2026-01-05"));
        QVERIFY(s.point().contains("100% (3/3)"));
        ProgressChart* chart = w->chart();
        QTest::keyClick(chart, Qt::Key_Left);
        QVERIFY(s.point().startsWith("Attempt 2 of 3"));
        QVERIFY(s.point().contains("70% (7/10)"));
        QCOMPARE(s.child<QTableWidget>("tblAttempts")->currentRow(), 1);
        QTest::keyClick(chart, Qt::Key_Home);
        QTest::keyClick(chart, Qt::Key_Left);  // stays on the first
        QVERIFY(s.point().startsWith("Attempt 1 of 3"));
        QCOMPARE(s.child<QLabel>("lblPoint")->accessibleName(), s.point());
        QTest::keyClick(chart, Qt::Key_End);
        QVERIFY(s.point().startsWith("Attempt 3 of 3"));
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!s.shell->windows.progress);
    }

    void table_and_categories_show_the_same_figures()
    {
        Progress s;
        s.fakes.study.attempt_rows = three_attempts();
        ProgressWindow* w = s.open();
        QVERIFY(w);
        auto* list = s.child<QListWidget>("lstCategories");
        QCOMPARE(list->count(), 4);
        // Type 4/7, Color 5/8, Layers 2/2, Pages 1/1: the weakest three.
        QCOMPARE(w->chosen_categories(), (QStringList{"Type", "Color", "Layers"}));
        auto* table = s.child<QTableWidget>("tblAttempts");
        QCOMPARE(table->rowCount(), 3);
        auto head = [&](int c) { return table->horizontalHeaderItem(c)->text(); };
        QCOMPARE(head(3), "Score");
        QCOMPARE(head(6), "Type");
        QCOMPARE(table->item(0, 3)->text(), "40%");
        QCOMPARE(table->item(1, 5)->text(), "10");
        QCOMPARE(table->item(0, 6)->text(), "0% (0/2)");
        QCOMPARE(table->item(0, 8)->text(), "");  // Layers not asked in the first quiz
        QCOMPARE(table->columnCount(), 9);
        list->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(table->columnCount(), 8);
        QCOMPARE(head(6), "Color");
        QCOMPARE(w->chart()->data().categories, (QStringList{"Color", "Layers"}));
        // The pass mark is the bank's, kept for the next time.
        s.child<QSpinBox>("spnPassMark")->setValue(85);
        QCOMPARE(w->chart()->data().pass_mark, 85);
        QCOMPARE(s.fakes.settings.get(keys::kCountersApp, "70070", keys::kPassMark, ""), "85");
    }

    void no_quizzes_show_a_message_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("logged");
        QTest::newRow("no report") << QByteArray() << false;
        QTest::newRow("report that does not read") << QByteArray("<html>no history</html>\r\n") << true;
    }
    void no_quizzes_show_a_message()
    {
        QFETCH(QByteArray, report);
        QFETCH(bool, logged);
        Progress s;
        s.fakes.study.seeded.clear();
        if (!report.isEmpty()) {
            QFile f(s.dir.path() + "/history.70070.ANN.htm");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(report);
        }
        ProgressWindow* w = s.open();
        QVERIFY(w);
        QVERIFY(s.child<QLabel>("lblEmpty")->isVisible());
        QVERIFY(s.child<QLabel>("lblEmpty")->text().contains("No quizzes"));
        QVERIFY(!w->chart()->isVisible());
        QVERIFY(!s.child<QTableWidget>("tblAttempts")->isVisible());
        QCOMPARE(s.error_log().contains("history.70070.ANN.htm"), logged);
        QVERIFY(s.fakes.dialogs.messages.isEmpty());
    }

    void an_unusable_store_is_told_once()
    {
        Progress s;
        s.fakes.study.failure = StudyProblem::Locked;
        s.shell->open_progress(nullptr);
        QVERIFY(!s.shell->windows.progress);
        QCOMPARE(s.fakes.dialogs.messages.size(), 1);
        QCOMPARE(s.fakes.dialogs.messages[0].text, study_problem_text(StudyProblem::Locked));
    }
};

QTEST_MAIN(TestProgressWindow)
#include "tst_progress_window.moc"
