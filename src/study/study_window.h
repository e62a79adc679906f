#pragma once
// The study window "Study Due Cards" (study): the cards due now for the
// student and bank, one at a time, question first, then the answer and the
// four ratings; the figures of the last days and a 30-day forecast.

#include "core/fsrs.h"
#include "core/study.h"
#include "platform/browser_view.h"
#include "ui/form.h"

#include <QPointer>

#include <array>
#include <deque>
#include <vector>

class QLabel;
class QPushButton;

namespace quoba {

struct AppState;
struct Services;
class Shell;
class StudyStore;

// Bars of the cards due on each of the next days, today first.
class ForecastChart : public QWidget {
    Q_OBJECT
public:
    explicit ForecastChart(QWidget* parent = nullptr);
    void set_counts(std::vector<int> counts);
    const std::vector<int>& counts() const { return counts_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<int> counts_;
};

class StudyWindow : public Form {
    Q_OBJECT
public:
    StudyWindow(AppState& state, Services& services, Shell& shell, QWidget* parent = nullptr);
    ~StudyWindow() override;

    // Opens the study database and shows the first due card. False when it
    // cannot be used: the student was told and the window unloaded.
    bool load();

    // Space or Enter: the answer and the ratings.
    void show_answer();
    // 1..4, once the answer shows.
    void rate(fsrs::Rating rating);
    // Up to the day's remaining new cards, in bank order.
    void study_new_cards();
    // Escape: back to the quiz setup.
    void leave();

    BrowserView* view() const { return view_; }
    // The bank's question on show; 0 when no card shows.
    int current_question() const { return current_ ? current_->key.question : 0; }
    bool answer_shown() const { return answer_shown_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void unload_event() override;

private:
    void build_controls();
    // Tells the problem once and unloads the window; always false.
    bool give_up(StudyProblem problem);
    bool fill_queue();
    void show_next_card();
    void show_nothing_due();
    bool refresh_figures();
    void write_card(bool answer_side);
    fsrs::Scheduler scheduler() const;
    StudyStore& store() const;

    AppState& state_;
    Services& services_;
    Shell& shell_;
    QString student_;
    QString bank_;
    std::deque<CardRecord> queue_;
    std::optional<CardRecord> current_;
    bool answer_shown_ = false;
    bool gone_ = false;
    qint64 shown_at_ms_ = 0;
    int new_left_today_ = 0;
    StudyFigures figures_;

    QPointer<BrowserView> view_;
    QLabel* figures_label_ = nullptr;
    ForecastChart* forecast_ = nullptr;
    QLabel* nothing_due_ = nullptr;
    QPushButton* study_new_ = nullptr;
    QPushButton* show_answer_ = nullptr;
    std::array<QPushButton*, 4> ratings_{};
};

// Sets Shell::open_study.
void install_study_window(Shell& shell);

}  // namespace quoba
