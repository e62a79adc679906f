// Progress over time: the attempt of a graded quiz, the history report read
// back into attempts, the weakest categories and the chart's geometry.

#include "core/app_state.h"
#include "core/progress.h"
#include "results/score_history.h"

#include <QtTest>

using namespace quoba;

namespace {

// The report's date text depends on the locale: a date written under German does not read back
// under US English, so round trips are run under each.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Fields go in aggregate order: quiz kind, right, total, time, then category lines, each a score
// text such as "50% (1/2)" paired with a name.
HistoryEntry entry(int kind, int right, int total, const QDateTime& when, std::vector<CategoryResult> categories = {})
{
    return {kind, right, total, when, std::move(categories)};
}

// A report as the results window writes it: header, then newest first.
QByteArray report_of(const std::vector<HistoryEntry>& oldest_first, const QLocale& locale)
{
    // The header names "Ann <&> Lee" while the reader is handed "ANN", so the checks show the
    // attempts take student and bank from the caller, not from the header.
    QByteArray out = history_header("Ann <&> Lee", "Fixture Test").toUtf8() + "\r\n";
    // Walking backwards writes the newest entry first; the reader must return them oldest first,
    // so index 0 in the tests is the first entry given.
    for (auto it = oldest_first.rbegin(); it != oldest_first.rend(); ++it)
        out += history_entry_line(*it, locale).toUtf8() + "\r\n";
    return out;
}

// Student, bank, kind and time stay at their defaults, enough for the category and grouping
// checks.
Attempt attempt(int right, int asked, std::vector<CategoryTally> categories = {})
{
    Attempt a;
    a.right = right;
    a.asked = asked;
    a.categories = std::move(categories);
    return a;
}

}  // namespace

class TestProgress : public QObject {
    Q_OBJECT
private slots:
    void history_report_reads_back_oldest_first_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << kUs;
        QTest::newRow("de_DE") << kGerman;
    }
    void history_report_reads_back_oldest_first()
    {
        QFETCH(QLocale, locale);
        // Nonzero seconds in first and third catch a read-back time that loses its seconds.
        const QDateTime first(QDate(2025, 3, 2), QTime(9, 15, 30));
        const QDateTime second(QDate(2025, 3, 2), QTime(17, 40, 0));
        const QDateTime third(QDate(2026, 1, 5), QTime(8, 0, 5));
        // The first entry's score has leading spaces, its name an ampersand, and its "0% (0/0)"
        // category must vanish; the third entry's name is non-ASCII to test UTF-8.
        const QByteArray report = report_of(
            {entry(1, 7, 10, first, {{"  50% (1/2)", "Color & Type"}, {"  0% (0/0)", "Unused"}}),
             entry(5, 29, 50, second), entry(6, 3, 3, third, {{"100% (3/3)", "Caf\u00e9"}})},
            locale);
        const auto read = attempts_from_history(report, "ANN", "70070", locale);
        QVERIFY(read);
        QCOMPARE(read->size(), size_t(3));
        const Attempt& a = read->at(0);
        QCOMPARE(a.student, "ANN");
        QCOMPARE(a.bank, "70070");
        QCOMPARE(a.quiz_kind, 1);
        QCOMPARE(a.right, 7);
        QCOMPARE(a.asked, 10);
        QCOMPARE(a.time, first);
        // A category not asked is no point of its line.
        QCOMPARE(a.categories, (std::vector<CategoryTally>{{"Color & Type", 2, 1}}));
        // Entry two holds 29 of 50, which is 58% in exact arithmetic, so the expected 57 shows the
        // quotient is taken before scaling and flooring.
        QCOMPARE(read->at(1).quiz_kind, 5);
        QCOMPARE(attempt_percent(read->at(1)), 57);  // floored, dividing first
        QCOMPARE(read->at(1).time, second);
        QCOMPARE(read->at(2).quiz_kind, 6);
        QCOMPARE(read->at(2).time, third);
        // "100% (3/3)" reads as asked 3, right 3, in the same name, asked, right order as "Color &
        // Type" from (1/2).
        QCOMPARE(read->at(2).categories, (std::vector<CategoryTally>{{"Caf\u00e9", 3, 3}}));
    }

    // The date does not parse under the other locale, yet the entry is kept with an invalid time
    // instead of failing the report.
    void a_date_that_does_not_read_leaves_the_entry()
    {
        const QByteArray report = report_of({entry(2, 1, 4, QDateTime(QDate(2025, 3, 2), QTime(9, 0)))}, kGerman);
        const auto read = attempts_from_history(report, "ANN", "70070", kUs);
        QVERIFY(read);
        QCOMPARE(read->size(), size_t(1));
        QCOMPARE(read->at(0).quiz_kind, 2);
        QVERIFY(!read->at(0).time.isValid());
        QCOMPARE(attempt_date_text(read->at(0)), "date unknown");
    }

    // A report is refused whole: one stray line after a good one, or a score with more right than
    // asked or none asked, loses every entry.
    void what_is_no_history_report_is_refused_data()
    {
        QTest::addColumn<QByteArray>("report");
        const QByteArray good = report_of({entry(1, 7, 10, QDateTime(QDate(2025, 3, 2), QTime(9, 0)))}, kUs);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another page") << QByteArray("<html><body>Hello</body></html>\r\n");
        QTest::newRow("a stray line") << good + "some note\r\n";
        QTest::newRow("more right than asked") << QByteArray(good).replace("(7/10)", "(11/10)");
        // An attempt at 0/0 is refused, unlike a category at 0/0, which is only dropped.
        QTest::newRow("nothing asked") << QByteArray(good).replace("(7/10)", "(0/0)");
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5);
    }
    void what_is_no_history_report_is_refused()
    {
        QFETCH(QByteArray, report);
        QVERIFY(!attempts_from_history(report, "ANN", "70070", kUs));
    }

    // Bare entry lines ending in LF are accepted, and two identical lines give two attempts.
    void a_report_without_header_still_reads()
    {
        const QByteArray line = history_entry_line(entry(3, 2, 4, QDateTime(QDate(2025, 3, 2), QTime(9, 0))), kUs)
                                    .toUtf8();
        const auto read = attempts_from_history(line + "\n" + line + "\n", "ANN", "70070", kUs);
        QVERIFY(read);
        QCOMPARE(read->size(), size_t(2));
    }

    // Category slots run from 1 to count; slot 2 has nothing asked, so only One and Three come
    // out, in slot order, and clearing has_categories drops them though the tallies stay set.
    void quiz_attempt_takes_the_named_categories_asked()
    {
        AppState s;
        s.quiz_kind = 3;
        s.quiz_length = 4;
        s.right_count = 3;
        s.category_info.has_categories = 1;
        s.category_info.count = 3;
        s.category_info.names[1] = "One";
        s.category_info.names[2] = "Two";
        s.category_info.names[3] = "Three";
        s.category_info.asked[1] = 3;
        s.category_info.right[1] = 2;
        s.category_info.asked[3] = 1;
        s.category_info.right[3] = 1;
        const QDateTime now(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
        const Attempt a = quiz_attempt(s, "ANN", "70070", now);
        QCOMPARE(a.quiz_kind, 3);
        QCOMPARE(a.asked, 4);
        QCOMPARE(a.right, 3);
        QCOMPARE(a.time, now);
        QCOMPARE(a.categories, (std::vector<CategoryTally>{{"One", 3, 2}, {"Three", 1, 1}}));
        s.category_info.has_categories = 0;
        QVERIFY(quiz_attempt(s, "ANN", "70070", now).categories.empty());
    }

    void weakest_categories_over_all_attempts()
    {
        // Over both quizzes: A 4/10, B 5/10, C 9/10, D 1/2; D and B tie at one half.
        const std::vector<Attempt> attempts{
            attempt(5, 10, {{"A", 5, 0}, {"B", 5, 5}, {"C", 5, 5}}),
            attempt(5, 10, {{"A", 5, 4}, {"B", 5, 0}, {"C", 5, 4}, {"D", 2, 1}}),
        };
        // Tallies are summed before ranking, so A's 0/5 and 4/5 make 4/10; three returns the
        // lowest three with B ahead of D in their tie, and one keeps only A.
        QCOMPARE(weakest_categories(attempts, 3), (QStringList{"A", "B", "D"}));
        QCOMPARE(weakest_categories(attempts, 1), QStringList{"A"});
        QCOMPARE(attempt_categories(attempts), (QStringList{"A", "B", "C", "D"}));
        // D was asked only in the second attempt, so its single point is attempt 1, counted from
        // 0, at 1/2 as 50.0.
        QCOMPARE(category_series(attempts, "D").size(), size_t(1));
        QCOMPARE(category_series(attempts, "D")[0].attempt, 1);
        QCOMPARE(category_series(attempts, "D")[0].percent, 50.0);
    }

    void lines_of_many_categories_in_one_pass()
    {
        const std::vector<Attempt> attempts{attempt(1, 2, {{"A", 2, 1}, {"B", 4, 4}}), attempt(0, 1, {{"C", 1, 0}}),
                                            attempt(2, 2, {{"B", 2, 1}, {"A", 2, 2}})};
        // One line per requested name, in the order given: B has 100 at attempt 0 and 50 at
        // attempt 2, A the reverse, and Z, never asked, still gets an empty line.
        const auto lines = category_series(attempts, {"B", "A", "Z"});
        QCOMPARE(lines.size(), size_t(3));
        QCOMPARE(lines[0].size(), size_t(2));
        QCOMPARE(lines[0][1].attempt, 2);
        QCOMPARE(lines[0][1].percent, 50.0);
        QCOMPARE(lines[1][0].percent, 50.0);
        QCOMPARE(lines[1][1].percent, 100.0);
        QVERIFY(lines[2].empty());
        // Groups of three attempts: 0..2 and 3..5 (attempt 4 missing), 6.
        const std::vector<SeriesPoint> points{{0, 0}, {1, 30}, {2, 60}, {3, 90}, {5, 100}, {6, 10}};
        // Group one averages 0, 30 and 60 to 30 at its middle attempt 1; group two averages 90 and
        // 100 to 95 at attempt 4, the middle of 3 to 5 though 4 has no point.
        const auto grouped = grouped_series(points, 3);
        QCOMPARE(grouped.size(), size_t(3));
        QCOMPARE(grouped[0].percent, 30.0);
        QCOMPARE(grouped[0].attempt, 1);
        QCOMPARE(grouped[1].percent, 95.0);
        QCOMPARE(grouped[1].attempt, 4);
        QCOMPARE(grouped[2].attempt, 6);  // never past the last attempt
        QCOMPARE(grouped_series(points, 1).size(), points.size());
    }

    void geometry_spreads_attempts_across_the_plot()
    {
        // With three attempts x spans the plot from left edge to right, y maps 0 to the bottom and
        // 100 to the top, and nearest clamps positions outside the plot to the first or last
        // index.
        const ChartGeometry g = chart_geometry(QRectF(0, 0, 440, 260), 3, 40, 20);
        const QRectF plot = g.plot;
        QVERIFY(plot.width() > 300 && plot.height() > 180);
        QCOMPARE(g.x(0), plot.left());
        QCOMPARE(g.x(2), plot.right());
        QCOMPARE(g.x(1), plot.center().x());
        QCOMPARE(g.y(0), plot.bottom());
        QCOMPARE(g.y(100), plot.top());
        QCOMPARE(g.nearest(plot.left() - 50), 0);
        QCOMPARE(g.nearest(plot.center().x() + 10), 1);
        QCOMPARE(g.nearest(plot.right() + 50), 2);
        // A single attempt is centred, and with no attempts nearest returns -1.
        const ChartGeometry one = chart_geometry(QRectF(0, 0, 440, 260), 1, 40, 20);
        QCOMPARE(one.x(0), one.plot.center().x());
        QCOMPARE(chart_geometry(QRectF(0, 0, 440, 260), 0, 40, 20).nearest(100), -1);
    }
};

QTEST_GUILESS_MAIN(TestProgress)
#include "tst_progress.moc"
