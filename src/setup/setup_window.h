#pragma once
// The quiz-setup window "Start the QUIZ": the quiz choice and the student's
// name, the quiz options and testing modes, saving settings, the category
// chooser, the study-saver set-up, the score history, the update check and
// help, and the start of a quiz.

#include "ui/form.h"

#include <QPointer>

#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;

namespace quoba {

struct AppState;
struct Services;
class Shell;
class UpdateFetcher;

// Designer name "pick_a_quiz": the window's objectName, as its controls keep theirs.
class SetupWindow : public Form {
    Q_OBJECT
public:
    SetupWindow(AppState& state, Services& services, Shell& shell, QWidget* parent = nullptr);

    // The load sequence: bank reloaded, saved options restored, a retake
    // started when one was asked for.
    void load();

    // Handlers, as the controls and menus call them.
    void which_quiz_click(int index);
    void minutes_spin_changed(int value);
    void command1_click();
    void start_the_quiz_from_command1();
    void save_settings();
    void learning_mode();
    void simulator_mode();
    void flash_cards_click();
    void study_click();
    // The study button's caption with the cards due now.
    void show_due_cards();
    void timer_switch_changed();
    void radio_switch_changed();
    void exit_program();

    // Category chooser: move the highlighted entries (">" and "<"), move all
    // (">>" and "<<"), refill both lists, start a category quiz.
    void remove_the_cats();
    void add_the_cats();
    void remove_all_cats();
    void add_all_cats();
    void fill_category_lists();
    void start_category_quiz();

    // Score history of the student named in the name box.
    void view_history();
    void reset_history();
    // The history report as a PDF file named in the file dialog, or on the
    // printer: both painted the same way.
    void save_history_pdf();
    void print_history();

    // Asks the maker's site for the newest release; the answer comes later,
    // the window stays usable meanwhile. Nothing when a check is running.
    void check_for_upgrade();
    bool checking_for_upgrade() const;

    void help_contents();
    void help_about();

    // Study saver.
    void install_screensaver();
    void save_configuration();

    // The chosen quiz option, 1..6.
    int chosen_option() const;

    void unload_event() override;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The history report's page; "" after telling the student it is missing
    // or unreadable.
    QString history_page();
    void build_controls();
    void build_general_tab(QWidget* tab);
    void build_options_tab(QWidget* tab);
    void build_categories_tab(QWidget* tab);
    void build_saver_tab(QWidget* tab);
    void build_menus();
    void fit_category_lists();
    // "Ask N Questions" for quiz option `option`.
    void show_count(int option, int count);
    void upgrade_answer(bool succeeded, const QByteArray& body);
    void apply_option_locks(bool at_load);
    bool trapped(const char* procedure, const std::function<void()>& step);

    AppState& state_;
    Services& services_;
    Shell& shell_;
    bool starting_ = false;

    QMenuBar* menu_bar_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QGroupBox* quiz_frame_ = nullptr;
    std::array<QRadioButton*, 7> which_quiz_{};  // 1..6
    QPushButton* command1_ = nullptr;
    QSpinBox* howmanyq_ = nullptr;
    QLabel* howmany_ = nullptr;
    QCheckBox* askwrong_ = nullptr;
    QLineEdit* txtstudentname_ = nullptr;
    QPushButton* savesettings_ = nullptr;

    QPushButton* restore_defaults_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* cmd_flashcards_ = nullptr;
    QCheckBox* timeron_ = nullptr;
    QLineEdit* timeamount_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    QLabel* timeamountlabel_ = nullptr;
    QCheckBox* answer_when_right_ = nullptr;
    QCheckBox* answer_when_wrong_ = nullptr;
    QCheckBox* random_questions_ = nullptr;
    QCheckBox* random_answers_ = nullptr;
    QCheckBox* scoregraph_ = nullptr;
    QCheckBox* backb_ = nullptr;
    QCheckBox* showhowmanyanswers_ = nullptr;
    QCheckBox* chkEmbed_ = nullptr;
    QCheckBox* chkRadio_ = nullptr;
    QCheckBox* chkReview_ = nullptr;
    QPushButton* cmdSaveSet_ = nullptr;

    QPushButton* cmd_reset_user_history_ = nullptr;
    QPushButton* cmd_study_ = nullptr;

    QListWidget* lst_cats_to_ask_ = nullptr;
    QListWidget* lst_cats_not_to_ask_ = nullptr;

    QGroupBox* saver_frame_ = nullptr;
    QCheckBox* chkRandom_ = nullptr;
    QSpinBox* lbldisplayans_ = nullptr;
    QSpinBox* lbldisplaycorr_ = nullptr;

    UpdateFetcher* update_fetch_ = nullptr;
};

// Sets the shell's hooks that open and load the quiz-setup window.
void install_quiz_setup(Shell& shell);

}  // namespace quoba
