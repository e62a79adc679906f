#pragma once
// The spaced-repetition scheduler: FSRS-6 with its published default
// weights, learning and relearning steps, and interval fuzz. A card's memory
// is its stability (days until recall falls to 90%) and difficulty (1..10);
// each rating moves both and sets the next due moment.
//
// Same-day reviews (no calendar day between the last review and this one)
// take the short-term stability step, whose growth never falls below 1 for
// Hard, Good and Easy: the rule of the scheduler Anki ships.

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quoba {

class Random;

namespace fsrs {

enum class State { New = 0, Learning = 1, Review = 2, Relearning = 3 };
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

inline constexpr int kWeightCount = 21;
using Weights = std::array<double, kWeightCount>;
inline constexpr Weights kDefaultWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

inline constexpr double kMinRetention = 0.70;
inline constexpr double kMaxRetention = 0.97;
inline constexpr double kDefaultRetention = 0.90;
inline constexpr double kMinStability = 0.001;
inline constexpr double kMaxStability = 36500.0;

// "New", "Learning", "Review", "Relearning"; nullopt for any other text.
QString state_name(State state);
std::optional<State> state_from_name(const QString& name);
// 1..4, else nullopt.
std::optional<Rating> rating_from_int(int value);

struct Card {
    State state = State::New;
    int step = 0;             // the (re)learning step the card is on
    double stability = 0.0;   // days; 0 while new
    double difficulty = 0.0;  // 1..10; 0 while new
    QDateTime due;            // invalid while new: due whenever introduced
    QDateTime last_review;    // invalid while new
};

struct Settings {
    Weights weights = kDefaultWeights;
    double desired_retention = kDefaultRetention;   // clamped to 0.70..0.97
    std::vector<qint64> learning_steps = {60, 600};  // seconds
    std::vector<qint64> relearning_steps = {600};
    int maximum_interval = 36500;                   // days
};

class Scheduler {
public:
    explicit Scheduler(Settings settings = {});

    const Settings& settings() const { return settings_; }

    // The card after `rating` at `now`. A review interval is fuzzed from
    // `random` when one is given; none gives the exact interval.
    Card review(const Card& card, Rating rating, const QDateTime& now, Random* random = nullptr) const;

    // Probability of recall at `now`; 0 for a card never reviewed.
    double retrievability(const Card& card, const QDateTime& now) const;

    // Whole days (before rounding and fuzz) a stability buys at the desired retention.
    double interval_days(double stability) const;

    // Calendar days from `from` to `to`, counted in `to`'s time zone; 0 on the same day.
    static qint64 elapsed_days(const QDateTime& from, const QDateTime& to);

private:
    double forgetting_curve(double days, double stability) const;
    double initial_difficulty(Rating rating) const;
    double next_difficulty(double difficulty, Rating rating) const;
    double short_term_stability(double stability, Rating rating) const;
    double recall_stability(double difficulty, double stability, double r, Rating rating) const;
    double forget_stability(double difficulty, double stability, double r) const;
    int review_interval(double stability, Random* random) const;

    Settings settings_;
    double decay_ = 0.0;
    double factor_ = 0.0;
};

// `moment` in the time zone of `like`, for counting calendar days.
QDateTime in_zone_of(const QDateTime& moment, const QDateTime& like);

// The due moment as a button shows it: "1 min", "10 min", "5 h", "3 d",
// "2.5 mo", "1.2 y".
QString interval_text(qint64 seconds);

}  // namespace fsrs
}  // namespace quoba
