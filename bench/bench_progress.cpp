// The progress chart's cost: 1000 attempts with 150 category lines drawn
// into an image the size of the window's chart, the median of many draws.
// Target: 30 ms.

#include "progress/progress_window.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>

using namespace quoba;

class BenchProgress : public QObject {
    Q_OBJECT
private slots:
    void chart_of_1000_attempts_and_150_categories()
    {
        ProgressChartData data;
        for (int i = 0; i < 150; ++i)
            data.categories << QStringLiteral("Category %1").arg(i + 1);
        for (int a = 0; a < 1000; ++a) {
            Attempt at;
            at.time = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(3600LL * a);
            at.quiz_kind = 1 + a % 6;
            at.asked = 300;
            at.right = (a * 37) % 301;
            for (int c = 0; c < 150; ++c)
                at.categories.push_back({data.categories[c], 2, (a + c) % 3});
            data.attempts.push_back(std::move(at));
        }
        data.current = 500;
        QImage image(760, 440, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> ms;
        for (int run = 0; run < 15; ++run) {
            QElapsedTimer t;
            t.start();
            QPainter p(&image);
            draw_progress_chart(p, image.rect(), data);
            p.end();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::nth_element(ms.begin(), ms.begin() + 7, ms.end());
        QTest::setBenchmarkResult(ms[7], QTest::WalltimeMilliseconds);
    }
};

QTEST_MAIN(BenchProgress)
#include "bench_progress.moc"
