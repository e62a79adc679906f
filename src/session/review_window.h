#pragma once
// The "Review Answers" list: every position of the running quiz with its
// state and flag, filtered, and a jump to any of them. As the summary before
// grading it also offers "Grade Now" and "Return to Quiz".

#include "session/review_list.h"

#include <QDialog>

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quoba {

struct AppState;

// Designer name "review".
class ReviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Closed, Jump, Grade };

    ReviewWindow(const AppState& state, bool summary, QWidget* parent = nullptr);

    void set_filter(ReviewFilter filter);
    ReviewFilter filter() const { return filter_; }
    // The rows on show, as the table lists them.
    const std::vector<ReviewRow>& rows() const { return rows_; }
    QTableWidget* table() const { return table_; }

    // Enter or a double-click on table row `row`: closes with a jump there.
    void choose_row(int row);
    void grade_now();

    Outcome outcome() const { return outcome_; }
    int chosen_position() const { return chosen_position_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fill();

    const AppState& state_;
    ReviewFilter filter_ = ReviewFilter::All;
    std::vector<ReviewRow> rows_;
    QTableWidget* table_ = nullptr;
    std::array<QRadioButton*, 3> filters_{};
    QLabel* summary_ = nullptr;
    Outcome outcome_ = Outcome::Closed;
    int chosen_position_ = 0;
};

}  // namespace quoba
