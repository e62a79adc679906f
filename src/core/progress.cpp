#include "core/progress.h"

#include "core/app_state.h"
#include "core/text_format.h"

#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace quoba {

namespace {

const char* const kHeaderStart = "<html><center><h2> History Report for ";

// The report escapes markup and anything outside ASCII; undo it.
QString html_plain(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char(';'), i);
        if (end < 0 || end - i > 10) {
            out += text[i];
            continue;
        }
        const QStringView name = text.sliced(i + 1, end - i - 1);
        char32_t u = 0;
        if (name == u"amp")
            u = U'&';
        else if (name == u"lt")
            u = U'<';
        else if (name == u"gt")
            u = U'>';
        else if (name == u"quot")
            u = U'"';
        else if (name == u"nbsp")
            u = U' ';
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint n = name.sliced(1).toUInt(&ok);
            if (ok && n > 0 && n <= 0x10FFFF)
                u = n;
        }
        if (u == 0) {
            out += text[i];
            continue;
        }
        out += QString::fromUcs4(&u, 1);
        i = end;
    }
    return out;
}

QDateTime read_date(QString text, const QLocale& locale)
{
    text = text.simplified();
    // The weekday's name leads; the date and time follow.
    for (const QLocale& l : {locale, QLocale::c()})
        for (int day = 1; day <= 7; ++day) {
            const QString name = l.dayName(day, QLocale::LongFormat);
            if (!name.isEmpty() && text.startsWith(name + QLatin1Char(' '))) {
                text = text.sliced(name.size() + 1);
                day = 8;
            }
        }
    QString time_format = locale.timeFormat(QLocale::LongFormat);
    time_format.remove(QLatin1Char('t'));
    const QString format = locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time_format.simplified();
    QDateTime when = locale.toDateTime(text, format);
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    // Two-digit years read as 19xx; no report is that old.
    if (when.isValid() && when.date().year() < 1970)
        when = when.addYears(100);
    return when;
}

std::optional<Attempt> read_entry(const QString& line, const QString& student, const QString& bank,
                                  const QLocale& locale)
{
    static const QRegularExpression entry(QStringLiteral(
        "^<p><b> (?:Quiz ([A-D]?)|(Final Exam)) - Results:</b><br> ?-?\\d+%&nbsp;&nbsp;\\((\\d+)/(\\d+)\\)"
        "&nbsp;&nbsp;-&nbsp;&nbsp;Date: (.*?)<hr align=left width=-?\\d+% size=15 NOSHADE COLOR=NAVY>(.*)$"));
    static const QRegularExpression row(
        QStringLiteral("<tr><td  align=center> *\\d+% \\((\\d+)/(\\d+)\\)</td><td>(.*?)</td></tr>"));
    const QRegularExpressionMatch m = entry.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    Attempt a;
    a.student = student;
    a.bank = bank;
    if (m.capturedLength(2) > 0)
        a.quiz_kind = 5;
    else if (m.capturedLength(1) > 0)
        a.quiz_kind = m.captured(1).at(0).unicode() - u'A' + 1;
    else
        a.quiz_kind = 6;
    a.right = m.captured(3).toInt();
    a.asked = m.captured(4).toInt();
    if (a.asked <= 0 || a.right > a.asked)
        return std::nullopt;
    a.time = read_date(html_plain(m.captured(5)), locale);
    auto rows = row.globalMatch(m.captured(6));
    while (rows.hasNext()) {
        const QRegularExpressionMatch r = rows.next();
        CategoryTally t{html_plain(r.captured(3)), r.captured(2).toInt(), r.captured(1).toInt()};
        if (t.right > t.asked)
            return std::nullopt;
        if (t.asked > 0 && !t.name.isEmpty())
            a.categories.push_back(std::move(t));
    }
    return a;
}

}  // namespace

Attempt quiz_attempt(const AppState& state, const QString& student, const QString& bank, const QDateTime& now)
{
    Attempt a;
    a.student = student;
    a.bank = bank;
    a.time = now;
    a.quiz_kind = state.quiz_kind;
    a.asked = state.quiz_length;
    a.right = state.right_count;
    const CategoryInfo& c = state.category_info;
    if (c.has_categories == 0)
        return a;
    const int count = std::clamp<int>(c.count, 0, kMaxCategories);
    for (int i = 1; i <= count; ++i) {
        const auto slot = static_cast<size_t>(i);
        if (!c.names[slot].isEmpty() && c.asked[slot] > 0)
            a.categories.push_back({c.names[slot], c.asked[slot], c.right[slot]});
    }
    return a;
}

int attempt_percent(const Attempt& attempt) { return percentage_right(attempt.right, attempt.asked); }

QString attempt_quiz_name(int quiz_kind)
{
    if (quiz_kind >= 1 && quiz_kind <= 4)
        return QStringLiteral("Quiz ") + QChar(u'A' + quiz_kind - 1);
    if (quiz_kind == 5)
        return QStringLiteral("Final Exam");
    return QStringLiteral("Quiz");
}

std::optional<std::vector<Attempt>> attempts_from_history(const QByteArray& report, const QString& student,
                                                          const QString& bank, const QLocale& locale)
{
    std::vector<Attempt> newest_first;
    bool first = true;
    for (const QByteArray& raw : report.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        // An old report may lack its header: the first line is then an entry.
        if (std::exchange(first, false) && line.startsWith(QLatin1String(kHeaderStart)))
            continue;
        auto a = read_entry(line, student, bank, locale);
        if (!a)
            return std::nullopt;
        newest_first.push_back(std::move(*a));
    }
    if (first)
        return std::nullopt;  // an empty file is no report
    std::reverse(newest_first.begin(), newest_first.end());
    return newest_first;
}

QStringList attempt_categories(const std::vector<Attempt>& attempts)
{
    QStringList names;
    QSet<QString> seen;
    for (const Attempt& a : attempts)
        for (const CategoryTally& t : a.categories)
            if (!seen.contains(t.name)) {
                seen.insert(t.name);
                names << t.name;
            }
    return names;
}

QStringList weakest_categories(const std::vector<Attempt>& attempts, int count)
{
    std::map<QString, std::pair<qint64, qint64>> sums;  // right, asked
    for (const Attempt& a : attempts)
        for (const CategoryTally& t : a.categories) {
            auto& s = sums[t.name];
            s.first += t.right;
            s.second += t.asked;
        }
    std::vector<std::pair<double, QString>> shares;
    for (const auto& [name, s] : sums)
        if (s.second > 0)
            shares.emplace_back(double(s.first) / double(s.second), name);
    std::stable_sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& s : shares) {
        if (out.size() >= count)
            break;
        out << s.second;
    }
    return out;
}

std::vector<SeriesPoint> score_series(const std::vector<Attempt>& attempts)
{
    std::vector<SeriesPoint> out;
    out.reserve(attempts.size());
    for (size_t i = 0; i < attempts.size(); ++i)
        out.push_back({int(i), double(attempt_percent(attempts[i]))});
    return out;
}

std::vector<SeriesPoint> category_series(const std::vector<Attempt>& attempts, const QString& category)
{
    std::vector<SeriesPoint> out;
    for (size_t i = 0; i < attempts.size(); ++i)
        for (const CategoryTally& t : attempts[i].categories)
            if (t.asked > 0 && t.name == category) {
                out.push_back({int(i), double(percentage_right(t.right, t.asked))});
                break;
            }
    return out;
}

std::vector<std::vector<SeriesPoint>> category_series(const std::vector<Attempt>& attempts,
                                                      const QStringList& categories)
{
    QHash<QString, int> line;
    for (qsizetype i = 0; i < categories.size(); ++i)
        line.insert(categories[i], int(i));
    std::vector<std::vector<SeriesPoint>> out(size_t(categories.size()));
    for (size_t i = 0; i < attempts.size(); ++i)
        for (const CategoryTally& t : attempts[i].categories) {
            const auto it = line.constFind(t.name);
            auto& points = it == line.cend() ? out.emplace_back() : out[size_t(*it)];
            if (t.asked > 0 && (points.empty() || points.back().attempt != int(i)))
                points.push_back({int(i), double(percentage_right(t.right, t.asked))});
        }
    out.resize(size_t(categories.size()));
    return out;
}

std::vector<SeriesPoint> grouped_series(const std::vector<SeriesPoint>& points, int group)
{
    if (group <= 1)
        return points;
    std::vector<SeriesPoint> out;
    size_t i = 0;
    while (i < points.size()) {
        const int bucket = points[i].attempt / group;
        double sum = 0;
        qint64 at = 0;
        int n = 0;
        for (; i < points.size() && points[i].attempt / group == bucket; ++i, ++n) {
            sum += points[i].percent;
            at += points[i].attempt;
        }
        out.push_back({int(at / n), sum / n});
    }
    return out;
}

double ChartGeometry::x(int attempt) const
{
    if (count <= 1)
        return plot.center().x();
    return plot.left() + plot.width() * attempt / double(count - 1);
}

double ChartGeometry::y(double percent) const { return plot.bottom() - plot.height() * percent / 100.0; }

int ChartGeometry::nearest(double at) const
{
    if (count <= 0)
        return -1;
    if (count == 1 || plot.width() <= 0)
        return 0;
    const long i = std::lround((at - plot.left()) / plot.width() * (count - 1));
    return int(std::clamp<long>(i, 0, count - 1));
}

ChartGeometry chart_geometry(const QRectF& area, int count, double label_width, double label_height)
{
    // Room for a point's mark and its focus ring on every edge.
    constexpr double pad = 10;
    ChartGeometry g;
    g.count = count;
    g.plot = QRectF(area.left() + label_width + pad, area.top() + pad,
                    std::max(0.0, area.width() - label_width - 2 * pad),
                    std::max(0.0, area.height() - label_height - 2 * pad));
    return g;
}

QString attempt_date_text(const Attempt& attempt)
{
    if (!attempt.time.isValid())
        return QStringLiteral("date unknown");
    return attempt.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString attempt_point_text(const std::vector<Attempt>& attempts, int index)
{
    if (index < 0 || size_t(index) >= attempts.size())
        return {};
    const Attempt& a = attempts[size_t(index)];
    return QStringLiteral("Attempt %1 of %2: %3, %4, %5% (%6/%7)")
        .arg(index + 1)
        .arg(attempts.size())
        .arg(attempt_quiz_name(a.quiz_kind), attempt_date_text(a))
        .arg(attempt_percent(a))
        .arg(a.right)
        .arg(a.asked);
}

}  // namespace quoba
