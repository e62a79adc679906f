// The results charts: slice arrays of the three charts, the colour table
// with its end, the movie rule, the parameter text and "flashvariables.txt",
// and the pie as drawn.

#include "core/app_state.h"
#include "results/chart_slices.h"
#include "results/pie_chart.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace quoba;

namespace {

std::unique_ptr<AppState> graded(int right, int total, int categories = 0)
{
    auto s = std::make_unique<AppState>();
    s->right_count = static_cast<int16>(right);
    s->quiz_length = static_cast<int16>(total);
    s->app_info.data_folder = "/data/";
    if (categories > 0) {
        s->category_info.has_categories = -1;
        s->category_info.count = static_cast<int16>(categories);
        for (int k = 1; k <= categories; ++k) {
            s->category_info.names[k] = QStringLiteral("C%1").arg(k);
            s->category_info.asked[k] = static_cast<int16>(k);
            s->category_info.right[k] = static_cast<int16>(k / 2);
        }
    }
    return s;
}

QString pie(const QString& colour, int value, const QString& label)
{
    return QStringLiteral("<pie color=\"%1\"><value>%2</value><text>%3</text></pie>").arg(colour).arg(value).arg(label);
}

// The colour at `degrees` clockwise from twelve o'clock, `part` of the way out.
QColor colour_at(const QImage& image, const QRect& square, double degrees, double part = 0.6)
{
    const double r = square.width() / 2.0 * part;
    const double a = degrees * M_PI / 180.0;
    const QPointF c = QRectF(square).center();
    return image.pixelColor(QPoint(int(c.x() + r * std::sin(a)), int(c.y() - r * std::cos(a))));
}

QImage draw(const std::vector<ChartSlice>& slices, QRect* square)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paint_pie_chart(p, image.rect(), "Final Results", slices);
    *square = pie_square(image.rect(), p.font());
    return image;
}

}  // namespace

class TestChartSlices : public QObject {
    Q_OBJECT
private slots:
    void colour_table_and_its_end()
    {
        AppInfo info;
        fill_chart_colours(info);
        const QStringList expected{"FF0000", "008000", "0000FF", "FFFF00", "800080", "FF9900", "808080", "808000",
                                   "000000", "CC0066", "C0C0C0", "000080", "800000", "00FFFF", "00FF00", "008080",
                                   "FF00FF", "FFCCFF", "66CCFF", "CCFFCC", "999966", "FF9999", "3399FF", "336633",
                                   "FFCC00", "9966CC", "CCCC99", "006666", "FFFF99", "CC9999", "663300", "663366",
                                   "FF6600", "009999", "6699CC", "CC9966"};
        for (int i = 0; i < 36; ++i)
            QCOMPARE(slice_colour(info, i), expected[i]);
        QCOMPARE(slice_colour(info, 36), QString());

        // 40 categories: the category-results chart's 37th slice has no colour.
        auto s = graded(5, 10, 40);
        const ChartData chart = build_chart(*s, ChartKind::CategoryResults);
        QCOMPARE(chart.slices.size(), size_t(41));
        QCOMPARE(chart.slices[35].colour, "CC9966");
        QCOMPARE(chart.slices[36].colour, QString());
        QVERIFY(chart.slice_text.contains(pie("", 18, "C36")));
    }

    void overall_chart_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("slices");
        QTest::addColumn<bool>("all_zero");
        QTest::newRow("3 wrong, 7 right") << 7 << 10 << pie("FF0000", 3, "Incorrect") + pie("008000", 7, "Correct") << false;
        QTest::newRow("perfect: one green slice") << 10 << 10 << pie("008000", 10, "Correct") << false;
        QTest::newRow("all wrong: one red slice") << 0 << 4 << pie("FF0000", 4, "Incorrect") << false;
        QTest::newRow("no questions") << 0 << 0 << QString() << true;
    }
    void overall_chart()
    {
        QFETCH(int, right);
        QFETCH(int, total);
        QFETCH(QString, slices);
        QFETCH(bool, all_zero);
        auto s = graded(right, total);
        const ChartData chart = build_chart(*s, ChartKind::Results);
        QCOMPARE(chart.parameters, "BackgroundImage=graph_back.jpg&PieValues=<pieData><top><text>Final Results</text></top>"
                                       + slices + "</pieData>");
        QCOMPARE(chart.all_zero, all_zero);
        QCOMPARE(chart.movie, "/data/pie_10.swf");
    }

    void category_charts_data()
    {
        QTest::addColumn<bool>("category_quiz");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("slices");
        QTest::newRow("categories") << false << int(ChartKind::Categories)
                                    << pie("FF0000", 1, "C1") + pie("008000", 2, "C2") + pie("0000FF", 3, "C3")
                                           + pie("FFFF00", 4, "C4");
        QTest::newRow("category results") << false << int(ChartKind::CategoryResults)
                                          << pie("FF0000", 4, "Total Number Wrong") + pie("008000", 0, "C1")
                                                 + pie("0000FF", 1, "C2") + pie("FFFF00", 1, "C3")
                                                 + pie("800080", 2, "C4");
        QTest::newRow("category quiz over 3 and 7") << true << int(ChartKind::Categories)
                                                    << pie("FF0000", 3, "C3") + pie("008000", 7, "C7");
        QTest::newRow("category quiz results") << true << int(ChartKind::CategoryResults)
                                               << pie("FF0000", 4, "Total Number Wrong") + pie("008000", 1, "C3")
                                                      + pie("0000FF", 3, "C7");
    }
    void category_charts()
    {
        QFETCH(bool, category_quiz);
        QFETCH(int, kind);
        QFETCH(QString, slices);
        auto s = graded(6, 10, category_quiz ? 8 : 4);
        if (category_quiz) {
            s->category_info.category_quiz = -1;
            s->category_info.selected[3] = -1;
            s->category_info.selected[7] = -1;
        }
        const ChartData chart = build_chart(*s, static_cast<ChartKind>(kind));
        const QString title = kind == int(ChartKind::Categories) ? "Categories" : "Category Results";
        QCOMPARE(chart.slice_text, "<top><text>" + title + "</text></top>" + slices);
    }

    void no_category_charts_without_categories()
    {
        auto s = graded(6, 10);
        QVERIFY(!build_chart(*s, ChartKind::Categories).available);
        QVERIFY(!build_chart(*s, ChartKind::CategoryResults).available);
        const ChartOptions options = chart_options(s->category_info);
        QVERIFY(!options.categories && !options.category_results);
        s = graded(6, 10, 3);
        s->category_info.asked.fill(0);
        QVERIFY(build_chart(*s, ChartKind::Categories).all_zero);
        QVERIFY(!chart_options(s->category_info).categories);
        QVERIFY(chart_options(s->category_info).category_results);
    }

    void movie_rule_data()
    {
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("name_length");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("movie");
        QTest::newRow("10 short names") << 10 << 5 << int(ChartKind::Categories) << "/data/pie_10.swf";
        QTest::newRow("12 categories") << 12 << 5 << int(ChartKind::Categories) << "/data/pieAn3d.swf";
        QTest::newRow("a name of 19") << 3 << 19 << int(ChartKind::Categories) << "/data/pie_10.swf";
        QTest::newRow("a name of 20") << 3 << 20 << int(ChartKind::Categories) << "/data/pieAn3d.swf";
        QTest::newRow("results of 10: 11 slices") << 10 << 5 << int(ChartKind::CategoryResults) << "/data/pieAn3d.swf";
    }
    void movie_rule()
    {
        QFETCH(int, categories);
        QFETCH(int, name_length);
        QFETCH(int, kind);
        QFETCH(QString, movie);
        auto s = graded(1, 2, categories);
        s->category_info.names[2] = QString(name_length, 'n');
        QCOMPARE(build_chart(*s, static_cast<ChartKind>(kind)).movie, movie);
    }

    // Labels go into the text unchanged and are never read back from it.
    void parameter_text_file_keeps_labels_as_they_are()
    {
        auto s = graded(1, 2, 2);
        s->category_info.names[1] = "Type & <Text>";
        const ChartData chart = build_chart(*s, ChartKind::Categories);
        QCOMPARE(chart.slices[0].label, "Type & <Text>");
        QTemporaryDir dir;
        QVERIFY(write_flash_variables(dir.path(), chart.parameters));
        QFile f(dir.filePath("flashvariables.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), (chart.parameters + "\r\n").toUtf8());
        QVERIFY(chart.parameters.contains("<text>Type & <Text></text>"));
    }

    void drawn_pie_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("total");
        QTest::addColumn<QColor>("at_54");
        QTest::addColumn<QColor>("at_234");
        QTest::newRow("3 wrong, 7 right") << 7 << 10 << QColor(255, 0, 0) << QColor(0, 128, 0);
        QTest::newRow("perfect") << 10 << 10 << QColor(0, 128, 0) << QColor(0, 128, 0);
        QTest::newRow("empty circle") << 0 << 0 << QColor(Qt::white) << QColor(Qt::white);
    }
    void drawn_pie()
    {
        QFETCH(int, right);
        QFETCH(int, total);
        QFETCH(QColor, at_54);
        QFETCH(QColor, at_234);
        auto s = graded(right, total);
        QRect square;
        const QImage image = draw(build_chart(*s, ChartKind::Results).slices, &square);
        QVERIFY(square.width() > 100);
        QCOMPARE(colour_at(image, square, 54), at_54);
        QCOMPARE(colour_at(image, square, 234), at_234);
        // The rim is drawn in every case.
        bool rim = false;
        for (double part = 0.95; part <= 1.05; part += 0.005)
            rim = rim || colour_at(image, square, 90, part).lightness() < 200;
        QVERIFY(rim);
    }

    // 150 slices, the last 114 of them past the table: each has a colour.
    void many_slices_are_drawn()
    {
        std::vector<ChartSlice> slices;
        for (int k = 0; k < 150; ++k)
            slices.push_back({1, QString(50, 'x'), k < 36 ? chart_colour_table()[size_t(k)] : QString()});
        QRect square;
        const QImage image = draw(slices, &square);
        QCOMPARE(colour_at(image, square, 1.2, 0.8), QColor(255, 0, 0));
        QVERIFY(slice_fill(slices[36], 36).isValid());
        QVERIFY(slice_fill(slices[36], 36) != slice_fill(slices[37], 37));
    }
};

QTEST_MAIN(TestChartSlices)
#include "tst_chart_slices.moc"
