#include "core/fsrs.h"

#include "core/chance_and_time.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace quoba::fsrs {

namespace {

double clamp_difficulty(double d) { return std::clamp(d, 1.0, 10.0); }
double clamp_stability(double s) { return std::clamp(s, kMinStability, kMaxStability); }
int grade(Rating r) { return static_cast<int>(r); }

}  // namespace

QDateTime in_zone_of(const QDateTime& moment, const QDateTime& like)
{
    switch (like.timeSpec()) {
    case Qt::UTC: return moment.toUTC();
    case Qt::OffsetFromUTC: return moment.toOffsetFromUtc(like.offsetFromUtc());
    case Qt::TimeZone: return moment.toTimeZone(like.timeZone());
    case Qt::LocalTime: break;
    }
    return moment.toLocalTime();
}

QString state_name(State state)
{
    switch (state) {
    case State::New: return QStringLiteral("New");
    case State::Learning: return QStringLiteral("Learning");
    case State::Review: return QStringLiteral("Review");
    case State::Relearning: return QStringLiteral("Relearning");
    }
    return QString();
}

std::optional<State> state_from_name(const QString& name)
{
    for (State s : {State::New, State::Learning, State::Review, State::Relearning})
        if (state_name(s) == name)
            return s;
    return std::nullopt;
}

std::optional<Rating> rating_from_int(int value)
{
    if (value < 1 || value > 4)
        return std::nullopt;
    return static_cast<Rating>(value);
}

Scheduler::Scheduler(Settings settings) : settings_(std::move(settings))
{
    settings_.desired_retention = std::clamp(settings_.desired_retention, kMinRetention, kMaxRetention);
    settings_.maximum_interval = std::max(1, settings_.maximum_interval);
    decay_ = -settings_.weights[20];
    factor_ = std::pow(0.9, 1.0 / decay_) - 1.0;
}

qint64 Scheduler::elapsed_days(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return std::max<qint64>(0, in_zone_of(from, to).date().daysTo(to.date()));
}

double Scheduler::forgetting_curve(double days, double stability) const
{
    return std::pow(1.0 + factor_ * days / stability, decay_);
}

double Scheduler::retrievability(const Card& card, const QDateTime& now) const
{
    if (card.state == State::New || !card.last_review.isValid() || card.stability <= 0.0)
        return 0.0;
    return forgetting_curve(static_cast<double>(elapsed_days(card.last_review, now)), card.stability);
}

double Scheduler::interval_days(double stability) const
{
    return stability / factor_ * (std::pow(settings_.desired_retention, 1.0 / decay_) - 1.0);
}

double Scheduler::initial_difficulty(Rating rating) const
{
    const auto& w = settings_.weights;
    return w[4] - std::exp(w[5] * (grade(rating) - 1)) + 1.0;
}

double Scheduler::next_difficulty(double difficulty, Rating rating) const
{
    const auto& w = settings_.weights;
    const double delta = -w[6] * (grade(rating) - 3);
    // Linear damping: steps shrink as the difficulty nears 10.
    const double damped = difficulty + delta * (10.0 - difficulty) / 9.0;
    // Mean reversion towards the difficulty of a first Easy, unclamped.
    return clamp_difficulty(w[7] * initial_difficulty(Rating::Easy) + (1.0 - w[7]) * damped);
}

double Scheduler::short_term_stability(double stability, Rating rating) const
{
    const auto& w = settings_.weights;
    double growth = std::exp(w[17] * (grade(rating) - 3 + w[18])) * std::pow(stability, -w[19]);
    if (rating != Rating::Again)
        growth = std::max(growth, 1.0);
    return clamp_stability(stability * growth);
}

double Scheduler::recall_stability(double difficulty, double stability, double r, Rating rating) const
{
    const auto& w = settings_.weights;
    const double hard_penalty = rating == Rating::Hard ? w[15] : 1.0;
    const double easy_bonus = rating == Rating::Easy ? w[16] : 1.0;
    return clamp_stability(stability
                           * (1.0
                              + std::exp(w[8]) * (11.0 - difficulty) * std::pow(stability, -w[9])
                                    * (std::exp((1.0 - r) * w[10]) - 1.0) * hard_penalty * easy_bonus));
}

double Scheduler::forget_stability(double difficulty, double stability, double r) const
{
    const auto& w = settings_.weights;
    const double long_term = w[11] * std::pow(difficulty, -w[12]) * (std::pow(stability + 1.0, w[13]) - 1.0)
                             * std::exp((1.0 - r) * w[14]);
    // A lapse never leaves more than the short-term ceiling.
    const double ceiling = stability / std::exp(w[17] * w[18]);
    return clamp_stability(std::min(long_term, ceiling));
}

int Scheduler::review_interval(double stability, Random* random) const
{
    const int max_days = settings_.maximum_interval;
    int days = std::clamp(static_cast<int>(std::lround(interval_days(stability))), 1, max_days);
    if (!random || days < 3)
        return days;
    // The fuzz band widens with the interval: 15% of days 2.5..7, 10% of 7..20, 5% beyond.
    struct Band { double start, end, factor; };
    static constexpr Band bands[] = {{2.5, 7.0, 0.15}, {7.0, 20.0, 0.1}, {20.0, 1e9, 0.05}};
    double delta = 1.0;
    for (const Band& b : bands)
        delta += b.factor * std::max(std::min<double>(days, b.end) - b.start, 0.0);
    int low = std::max(2, static_cast<int>(std::lround(days - delta)));
    const int high = std::min(max_days, static_cast<int>(std::lround(days + delta)));
    low = std::min(low, high);
    const int span = high - low + 1;
    return std::min(high, low + static_cast<int>(random->uniform() * span));
}

Card Scheduler::review(const Card& card, Rating rating, const QDateTime& now, Random* random) const
{
    Card next = card;
    if (card.state == State::New || card.stability <= 0.0 || card.difficulty <= 0.0) {
        next.stability = clamp_stability(settings_.weights[static_cast<size_t>(grade(rating) - 1)]);
        next.difficulty = clamp_difficulty(initial_difficulty(rating));
        next.state = State::Learning;
        next.step = 0;
    } else {
        const double s = clamp_stability(card.stability);
        const double d = clamp_difficulty(card.difficulty);
        const qint64 days = elapsed_days(card.last_review, now);
        if (days == 0)
            next.stability = short_term_stability(s, rating);
        else if (rating == Rating::Again)
            next.stability = forget_stability(d, s, forgetting_curve(static_cast<double>(days), s));
        else
            next.stability = recall_stability(d, s, forgetting_curve(static_cast<double>(days), s), rating);
        next.difficulty = next_difficulty(d, rating);
    }

    auto to_review = [&] {
        next.state = State::Review;
        next.step = 0;
        next.due = now.addDays(review_interval(next.stability, random));
    };

    if (next.state == State::Learning || next.state == State::Relearning) {
        const std::vector<qint64>& steps =
            next.state == State::Learning ? settings_.learning_steps : settings_.relearning_steps;
        const int count = static_cast<int>(steps.size());
        if (count == 0 || (next.step >= count && rating != Rating::Again)) {
            to_review();
        } else {
            switch (rating) {
            case Rating::Again:
                next.step = 0;
                next.due = now.addSecs(steps[0]);
                break;
            case Rating::Hard:
                // On the first step, halfway to the second (or half again the only one).
                if (next.step == 0)
                    next.due = now.addSecs(count == 1 ? steps[0] * 3 / 2 : (steps[0] + steps[1]) / 2);
                else
                    next.due = now.addSecs(steps[static_cast<size_t>(std::min(next.step, count - 1))]);
                break;
            case Rating::Good:
                if (next.step + 1 >= count) {
                    to_review();
                } else {
                    ++next.step;
                    next.due = now.addSecs(steps[static_cast<size_t>(next.step)]);
                }
                break;
            case Rating::Easy:
                to_review();
                break;
            }
        }
    } else if (rating == Rating::Again && !settings_.relearning_steps.empty()) {
        next.state = State::Relearning;
        next.step = 0;
        next.due = now.addSecs(settings_.relearning_steps[0]);
    } else {
        to_review();
    }
    next.last_review = now;
    return next;
}

QString interval_text(qint64 seconds)
{
    auto one_place = [](double v) {
        QString t = QString::number(v, 'f', 1);
        if (t.endsWith(QLatin1String(".0")))
            t.chop(2);
        return t;
    };
    const double minutes = seconds / 60.0;
    if (minutes < 60.0)
        return QString::number(std::max<qint64>(1, std::llround(minutes))) + QStringLiteral(" min");
    const double hours = minutes / 60.0;
    if (hours < 24.0)
        return QString::number(std::llround(hours)) + QStringLiteral(" h");
    const double days = hours / 24.0;
    if (days < 30.0)
        return QString::number(std::llround(days)) + QStringLiteral(" d");
    if (days < 365.0)
        return one_place(days / 30.0) + QStringLiteral(" mo");
    return one_place(days / 365.0) + QStringLiteral(" y");
}

}  // namespace quoba::fsrs
