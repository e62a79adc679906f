#pragma once
// The start window: names the loaded test and leads to a quiz, help, the
// about box, the agreement text and feedback.

#include "shell/pictures.h"
#include "ui/click_label.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <future>

namespace quoba {

struct AppState;
struct Services;
class Shell;

// A button drawn with pictures: normal, down (shown on hover) and disabled.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const QString& caption, QWidget* parent);
    void set_normal_picture(const QPixmap& p) { normal_ = p; update(); }
    void set_down_picture(const QPixmap& p) { down_picture_ = p; }
    void set_disabled_picture(const QPixmap& p) { disabled_ = p; }
    const QPixmap& disabled_picture() const { return disabled_; }
    const QPixmap& normal_picture() const { return normal_; }
    const QPixmap& down_picture() const { return down_picture_; }
    bool showing_down() const { return showing_down_; }

    void show_down();
    void show_normal_from_kept_copy();

signals:
    void mouse_moved();

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;

private:
    QPixmap normal_, down_picture_, disabled_;
    bool showing_down_ = false;
};

// Designer name "Welcome": the window's objectName, as its controls keep theirs.
class StartWindow : public QWidget {
    Q_OBJECT
public:
    StartWindow(AppState& state, Services& services, Shell& shell, QWidget* parent = nullptr);

    // Start-up, run as the window loads. False when the program ended.
    bool load();

    // Handlers.
    void start_quiz_click_sub();
    void help_click();
    void about_click();
    void exit_click();
    void eula_click();
    void guarantee_click();
    void feedback_click();

    // Puts the number of study cards due now under the test name.
    void show_due_cards();

    // The survey page address for the given mail address.
    QString survey_address(const QString& email) const;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build_controls();
    void put_pictures();
    void set_up_feedback_link();
    void restore_button_pictures();
    bool trapped(const std::function<void()>& step);

    AppState& state_;
    Services& services_;
    Shell& shell_;

    ClickLabel* image1_ = nullptr;
    QLabel* test_name_ = nullptr;
    QLabel* label6_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* due_cards_ = nullptr;
    QLabel* written_by_ = nullptr;
    QLabel* author_ = nullptr;
    QLabel* release_label_ = nullptr;
    QLabel* release_ = nullptr;
    PictureButton* start_ = nullptr;
    PictureButton* help_ = nullptr;
    PictureButton* about_ = nullptr;
    PictureButton* exit_ = nullptr;
    ClickLabel* eula_ = nullptr;
    ClickLabel* feedback_ = nullptr;
    ClickLabel* guarantee_ = nullptr;
    std::future<StartPictures> pictures_;  // painted on a thread until put in place
};

}  // namespace quoba
