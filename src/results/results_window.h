#pragma once
// The results window: grades the quiz that just ended, shows the score, the
// verdict, the category results and the quiz's questions, draws the results
// charts, records the quiz in the score history and offers a retake.

#include "results/results_logic.h"
#include "results/score_history.h"
#include "ui/form.h"

#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace quoba {

struct AppState;
struct Services;
class PieChart;
class Shell;

// Designer name "finalscore": the window's objectName, as its controls keep theirs.
class ResultsWindow : public Form {
    Q_OBJECT
public:
    ResultsWindow(AppState& state, Services& services, Shell& shell, QWidget* parent = nullptr);

    // Grades the quiz from the shared records (every step under the trap).
    void load();
    // Refills the question list for the chosen filter; counts the missed.
    void calc_list();
    // Adds the quiz to the student's score history; tells the student when
    // it could not.
    HistoryOutcome save_history();
    // The double-click on a question line.
    void show_question_details();
    // "results", "categories" or "cat_result".
    void show_chart(const QString& kind);

    // Handlers.
    void whichq_click(int index);
    void option1_click(int index);
    void retake_click();
    void quit_click();
    void view_history_click();
    // The score, verdict, categories and charts as a PDF file the student
    // names in the file dialog; the same pages on the printer.
    void save_pdf_click();
    void print_click();
    void tab_changed(int index);

    int missed_total() const { return missed_total_; }
    QStringList category_result_texts() const;
    QStringList category_result_names() const;

    // Runs the answer window of a double-click; by default a modal loop.
    std::function<void(QWidget&)> run_answer_modal;

    void unload_event() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build_controls();
    void build_score_tab(QWidget* tab);
    void build_chart_tab(QWidget* tab);
    void set_up_chart_options();
    void stop_charts();

    AppState& state_;
    Services& services_;
    Shell& shell_;
    int missed_total_ = 0;
    std::vector<CategoryResult> category_results_;
    std::vector<int> list_positions_;
    int previous_tab_ = 0;
    bool selecting_tab_ = false;
    bool leaving_ = false;

    QTabWidget* tabs_ = nullptr;
    QFrame* total_score_ = nullptr;
    QFrame* right_score_ = nullptr;
    QLabel* rig_ = nullptr;
    QLabel* tot_ = nullptr;
    QLabel* per_ = nullptr;
    QLabel* label4_ = nullptr;
    QListWidget* list_cat_ = nullptr;
    QListWidget* list1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* cmd_retake_ = nullptr;
    QPushButton* cmd_save_pdf_ = nullptr;
    QPushButton* cmd_print_ = nullptr;
    QPushButton* cmd_progress_ = nullptr;
    std::array<QRadioButton*, 4> whichq_{};
    std::array<QRadioButton*, 3> option1_{};
    std::array<PieChart*, 3> charts_{};
};

// Sets the shell's open_results hook: a fresh results window, loaded and
// shown; at the normal end of a quiz it records the quiz in the history.
void install_results_window(Shell& shell);

}  // namespace quoba
