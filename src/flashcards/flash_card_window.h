#pragma once
// The flash-card window "Flash Cards" (Security): windowed cards, question
// then answer, opened from the quiz-setup window; and, in screensaver mode,
// full-screen timed cards that fade in and out until a key or the mouse moves.

#include "flashcards/flash_card_logic.h"
#include "ui/form.h"

#include <QColor>
#include <QPointer>
#include <QSize>

#include <array>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace quoba {

struct AppState;
struct Services;
class Shell;

// Designer name "Security": the window's objectName, as its controls keep theirs.
class FlashCardWindow : public Form {
    Q_OBJECT
public:
    FlashCardWindow(AppState& state, Services& services, Shell& shell, QWidget* parent = nullptr);
    ~FlashCardWindow() override;

    // The load, both modes; in screensaver mode it also reads the settings,
    // starts the timers, hides the pointer and covers the screen.
    void load();
    bool screensaver() const { return screensaver_; }

    // Windowed cards.
    void show_card();
    void show_card_answer();
    void cmd_main_click();
    void command3_click();

    // Timed cards. The card timer calls fade_timer_tick, which runs one
    // cycle tick for every second the clock has moved since the start.
    void fade_timer_tick();
    void run_cycle_tick();
    void show_saver_question();
    void show_saver_answers();
    void highlight_saver_answers();
    void place_saver_answers();
    void apply_layout();
    // The fades run as a short animation on the clock; fade_frame draws the
    // colour due now, finish_fade jumps to the end colours.
    void fade_in_saver_question();
    void fade_out_saver_card();
    void fade_frame();
    void finish_fade();
    bool fading() const { return fade_ != Fade::None; }
    // One step of each fade: 0..768 in (black, red, yellow, white), 0..255 out.
    void apply_fade_in(int step);
    void apply_fade_out(int step);
    void scroll_logo_tick();

    // Ending the screensaver: a key, or the pointer moving 5 twips or more
    // after the first position seen (coordinates in twips on the panel).
    void panel_mouse_move(int x_twips, int y_twips);
    void end_screensaver();

    const SaverCycle& cycle() const { return cycle_; }
    int screen_class() const { return screen_class_; }
    int card_position() const { return card_position_; }
    int current_card() const { return current_card_; }
    // The windowed card's text as shown, lines ending in CR LF.
    const QString& card_text() const { return card_text_; }

    static constexpr int kFadeMs = 400;
    static const QColor kHighlight;

    void unload_event() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Fade { None, In, Out };
    void build_controls();
    void build_panel();
    void activate();
    void finish_deck();
    void set_text_colour(QLabel* label, const QColor& colour);
    void set_back_colour(QLabel* label, const QColor& colour);
    QRect screen_rect() const;
    void trapped(const std::function<void()>& step);
    const QuestionInfo& card() const;
    void watch_mouse(QWidget* w);

    AppState& state_;
    Services& services_;
    Shell& shell_;
    bool screensaver_ = false;
    bool ending_ = false;

    // Windowed cards.
    std::vector<int16> card_order_;
    int card_position_ = 0;
    int current_card_ = 0;
    int card_mode_ = 0;
    int screen_class_ = 0;
    QString card_text_;

    // Timed cards.
    SaverCycle cycle_;
    qint64 cycle_started_ms_ = 0;
    qint64 ticks_run_ = 0;
    Fade fade_ = Fade::None;
    qint64 fade_started_ms_ = 0;
    int fade_drawn_ = -1;
    int kept_x_ = 0;
    int kept_y_ = 0;
    double logo_left_twips_ = 0;
    QSize asked_size_;

    QPlainTextEdit* text1_ = nullptr;
    QPushButton* cmd_main_ = nullptr;
    QPushButton* cmd_next_ = nullptr;
    QPushButton* command3_ = nullptr;
    QLabel* label2_ = nullptr;
    std::array<QFrame*, 4> lines_{};
    QFrame* frame1_ = nullptr;
    QLabel* lbl_questnum_ = nullptr;
    QLabel* lbl_question_ = nullptr;
    std::array<QLabel*, 7> lbl_answer_{};  // 1..6
    QFrame* picture1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* lbl_testinfo_ = nullptr;
    QTimer* fade_timer_ = nullptr;
    QTimer* scroll_logo_ = nullptr;
    QTimer* fade_animation_ = nullptr;
};

// Sets the shell's hooks: open_flash_cards (the quiz-setup window's Flash
// Cards button, and start-up in screensaver mode) and install_screensaver
// (the study-saver tab's install button).
void install_flash_cards(Shell& shell);

// The install button: saves "which_test" and "where_test", finds the
// companion launcher "quoba_study_saver" (program folder, current folder,
// search path) and hands it to the screensaver installer; the user is told
// the outcome. Nothing is installed when the launcher is missing.
void install_study_saver(Shell& shell);

inline constexpr const char* kCompanionName = "quoba_study_saver";

}  // namespace quoba
