#pragma once
// Progress over time: one attempt per graded quiz, read back from the score
// history report of older quizzes, and the figures and geometry of the
// progress chart (score per attempt, pass mark, chosen categories).

#include <QDateTime>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quoba {

struct AppState;

struct CategoryTally {
    QString name;
    int asked = 0;
    int right = 0;
    friend bool operator==(const CategoryTally&, const CategoryTally&) = default;
};

struct Attempt {
    QString student;
    QString bank;
    QDateTime time;  // invalid when a history line's date could not be read
    int quiz_kind = 0;
    int asked = 0;
    int right = 0;
    std::vector<CategoryTally> categories;  // only categories asked in the quiz
    friend bool operator==(const Attempt&, const Attempt&) = default;
};

// Pass mark of a bank unless one was set, in percent.
inline constexpr int kDefaultPassMark = 70;
// Most categories a bank has, so most lines the chart may draw.
inline constexpr int kMaxChartCategories = 150;

// The quiz just graded: the score of the quiz and each named category asked.
Attempt quiz_attempt(const AppState& state, const QString& student, const QString& bank, const QDateTime& now);

// floor(right / asked * 100), as the results window shows it.
int attempt_percent(const Attempt& attempt);
// "Quiz A".."Quiz D", "Final Exam" (kind 5), otherwise "Quiz".
QString attempt_quiz_name(int quiz_kind);

// The attempts a history report holds, oldest first. None when the text is
// not a history report: a line that is neither its header nor an entry.
// Dates are read in `locale`'s short format (the one the report was written
// in), else as ISO; a date neither reads stays invalid.
std::optional<std::vector<Attempt>> attempts_from_history(const QByteArray& report, const QString& student,
                                                          const QString& bank, const QLocale& locale);

// Every category of the attempts, in the order they first appear.
QStringList attempt_categories(const std::vector<Attempt>& attempts);
// Up to `count` categories with the lowest share right over all attempts;
// ties in name order.
QStringList weakest_categories(const std::vector<Attempt>& attempts, int count = 3);

// One point of a line: the attempt's index (0-based) and its percent.
struct SeriesPoint {
    int attempt = 0;
    double percent = 0;
};
std::vector<SeriesPoint> score_series(const std::vector<Attempt>& attempts);
// The attempts that asked the category, with its percent in each.
std::vector<SeriesPoint> category_series(const std::vector<Attempt>& attempts, const QString& category);

// The lines of several categories in one pass over the attempts.
std::vector<std::vector<SeriesPoint>> category_series(const std::vector<Attempt>& attempts,
                                                      const QStringList& categories);
// A line thinned to one point per `group` attempts (their mean, at the
// middle of its attempts): a line of more attempts than pixels.
std::vector<SeriesPoint> grouped_series(const std::vector<SeriesPoint>& points, int group);

// Where the chart draws within `area`: the plot area inside the axes and
// the place of a point. Attempt i of n sits at equal steps from the left
// edge to the right one (one attempt: in the middle); 0 % at the bottom,
// 100 % at the top.
struct ChartGeometry {
    QRectF plot;
    int count = 0;
    double x(int attempt) const;
    double y(double percent) const;
    QPointF at(const SeriesPoint& p) const { return {x(p.attempt), y(p.percent)}; }
    // The attempt whose x is nearest `x`; -1 without attempts.
    int nearest(double x) const;
};
// `label_width` and `label_height`: room left of and under the plot for the axis texts.
ChartGeometry chart_geometry(const QRectF& area, int count, double label_width, double label_height);

// What a screen reader and the tool tip say of an attempt.
QString attempt_date_text(const Attempt& attempt);
QString attempt_point_text(const std::vector<Attempt>& attempts, int index);

}  // namespace quoba
