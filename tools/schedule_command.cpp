// Replays the reviews of one new card through the scheduler, without fuzz,
// and prints the card after each: for checking against other FSRS-6
// implementations.
//
// Input:  {"reviews": [{"time": "2026-01-01T09:00:00Z", "rating": 3}, ...]}
// Output: [{"state": "Learning", "stability": 2.3065, "difficulty": 2.1181,
//          "due": "2026-01-01T09:10:00Z"}, ...]

#include "tools/schedule_command.h"

#include "core/fsrs.h"
#include "core/safe_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cmath>
#include <cstdio>

namespace quoba {

namespace {

// Passed to read_plain_file, so a larger reviews file is refused instead of being parsed.
constexpr qint64 kMaxInput = 64 * 1024 * 1024;

// One entry of the input, kept in file order.
struct Review {
    QDateTime time;
    fsrs::Rating rating;
};

// A UTC time written with its "Z": 2026-01-01T09:00:00Z (milliseconds allowed).
QDateTime utc_time(const QJsonValue& v)
{
    // Requires the trailing Z and a UTC result, so "2026-01-01T10:00:00+01:00" is refused even
    // though it names the same instant; an invalid QDateTime means failure.
    const QString text = v.toString();
    if (!text.endsWith(QLatin1Char('Z')))
        return {};
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.isValid() && t.timeSpec() == Qt::UTC ? t : QDateTime();
}

bool parse(const QByteArray& bytes, std::vector<Review>& reviews, QString& why)
{
    // A parse error reports Qt's message together with the byte offset where it occurred.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        why = QStringLiteral("not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset);
        return false;
    }
    if (!doc.isObject() || !doc.object().value(QLatin1String("reviews")).isArray()) {
        why = QStringLiteral("no \"reviews\" array");
        return false;
    }
    const QJsonArray list = doc.object().value(QLatin1String("reviews")).toArray();
    QDateTime previous;
    // Reviews are numbered from 1 in messages; times may repeat but may not go back. Entries
    // parsed before an error stay in reviews, so the caller goes by why alone.
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("review %1: ").arg(i + 1);
        const QJsonObject o = list.at(i).toObject();
        if (!list.at(i).isObject()) {
            why = where + QStringLiteral("not an object");
            return false;
        }
        const QDateTime time = utc_time(o.value(QLatin1String("time")));
        if (!time.isValid()) {
            why = where + QStringLiteral("\"time\" is not a UTC time such as 2026-01-01T09:00:00Z");
            return false;
        }
        if (previous.isValid() && time < previous) {
            why = where + QStringLiteral("earlier than the review before it");
            return false;
        }
        const QJsonValue r = o.value(QLatin1String("rating"));
        // The rating must be a JSON number with no fraction: 3 and 3.0 reach rating_from_int,
        // while 3.5 and "3" do not.
        const double value = r.toDouble(-1.0);
        const auto rating = r.isDouble() && value == std::floor(value) ? fsrs::rating_from_int(static_cast<int>(value))
                                                                      : std::nullopt;
        if (!rating) {
            why = where + QStringLiteral("\"rating\" is not 1, 2, 3 or 4");
            return false;
        }
        reviews.push_back({time, *rating});
        previous = time;
    }
    return true;
}

// Four decimal places: 2.30654 prints as 2.3065.
QString figure(double v)
{
    return QString::number(v, 'f', 4);
}

}  // namespace

int schedule_command(int argc, char** argv)
{
    // Called from main before any QCoreApplication exists, with argv[1] being "schedule" and
    // argv[2] the reviews file.
    if (argc != 3) {
        std::fputs("usage: quoba-bank schedule REVIEWS.json\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    const PlainFileRead read = read_plain_file(path, kMaxInput);
    std::vector<Review> reviews;
    QString why;
    // The result of parse is not needed here, because every failure leaves why non-empty.
    if (!read.ok())
        why = QStringLiteral("cannot be read");
    else
        parse(read.bytes, reviews, why);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "quoba-bank: \"%s\": %s\n", qPrintable(path), qPrintable(why));
        return 2;
    }

    // Starting from a default Card, each review is applied to the card that the previous review
    // returned.
    const fsrs::Scheduler scheduler;
    fsrs::Card card;
    QString out = QStringLiteral("[");
    for (size_t i = 0; i < reviews.size(); ++i) {
        card = scheduler.review(card, reviews[i].rating, reviews[i].time);
        out += QLatin1String(i == 0 ? "\n  " : ",\n  ");
        out += QStringLiteral("{\"state\": \"%1\", \"stability\": %2, \"difficulty\": %3, \"due\": \"%4\"}")
                   .arg(fsrs::state_name(card.state), figure(card.stability), figure(card.difficulty),
                        card.due.toUTC().toString(Qt::ISODate));
    }
    // An empty review list prints "[]".
    out += QLatin1String(reviews.empty() ? "]\n" : "\n]\n");
    const QByteArray bytes = out.toUtf8();
    // Returns 1 when stdout accepts fewer bytes than were written or cannot be flushed.
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout)
                   == static_cast<size_t>(bytes.size()) && std::fflush(stdout) == 0
               ? 0
               : 1;
}

}  // namespace quoba
