#pragma once
// A label that acts as a link, and the focus mark drawn by the program's
// own controls.

#include <QLabel>
#include <QPainter>

namespace quoba {

// A label that reports clicks and mouse moves. Made a link, it also takes
// the focus by Tab, shows it, answers Enter and Space like a click and reads
// as a link to a screen reader.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void make_link(const QString& name);
signals:
    void clicked();
    void mouse_moved();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool link_ = false;
};

// The focus mark of the start window's controls: wide and in two colours,
// so it shows on any picture.
void paint_focus_mark(QPainter& painter, const QRect& r);

}  // namespace quoba
