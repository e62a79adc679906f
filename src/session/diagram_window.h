#pragma once
// The diagram window: one picture of the question on show, in a browser view.

#include "ui/form.h"

#include <QString>

class QPushButton;

namespace quoba {

struct Services;
class BrowserView;

// Designer name "Diagram": the window's objectName, as its controls keep theirs.
class DiagramWindow : public Form {
    Q_OBJECT
public:
    explicit DiagramWindow(Services& services, QWidget* parent = nullptr);

    // Shows the window (not modal) with the picture at `path`.
    void show_picture(const QString& path);
    void close_click();

    BrowserView* view() const { return image1_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Services& services_;
    BrowserView* image1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPoint view_origin_;
    int width_gap_ = 0;
    int height_gap_ = 0;
    int button_distance_ = 0;
};

}  // namespace quoba
