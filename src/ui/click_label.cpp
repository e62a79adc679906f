/*
 * Gives ClickLabel its behaviour. A mouse release inside the label emits clicked(), and so do
 * Enter or Space once make_link has run. Mouse moves emit mouse_moved(). paintEvent lays
 * paint_focus_mark over a link that has the focus.
 */
#include "ui/click_label.h"

#include "ui/window_access.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quoba {

void paint_focus_mark(QPainter& painter, const QRect& r)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xff, 0xd4, 0x00), 3));
    // A yellow band 3 pixels wide sits 2 pixels in from the edge. Thin black lines at offsets 0
    // and 4 border it on both sides, so the mark shows on light and dark pictures alike.
    painter.drawRect(r.adjusted(2, 2, -2, -2));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.drawRect(r.adjusted(4, 4, -5, -5));
    painter.restore();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    // A press dragged off the label before release is not a click.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* e)
{
    emit mouse_moved();
    QLabel::mouseMoveEvent(e);
}

void ClickLabel::make_link(const QString& name)
{
    link_ = true;
    if (!name.isEmpty())
        setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    mark_as_link(this);
}

void ClickLabel::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    // Only the keypad modifier may be held, so keypad Enter counts, but Ctrl+Enter or Shift+Space
    // go on to QLabel.
    if (link_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && !(e->modifiers() & ~Qt::KeypadModifier)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void ClickLabel::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (link_ && hasFocus()) {
        QPainter p(this);
        paint_focus_mark(p, rect());
    }
}

}  // namespace quoba
