/*
 * Turns twip measures into pixels of the primary screen and centres windows on their screen.
 * center_form moves a window at once, using its current frame size. For a window not yet visible
 * it also leaves a FrameCentring child, which centres the window again at its first exposure, when
 * the real frame is known. A later call before the window shows re-aims that child, found by its
 * object name, rather than adding a second one.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace quoba {

double twips_per_pixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // With no screen, or one reporting zero, the value falls back to 96 dpi: 1440 / 96 gives 15
    // twips per pixel.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int twips(int value)
{
    // Rounds to the nearest pixel: at 15 twips per pixel, 100 twips is 6.67, so 7.
    return static_cast<int>(std::lround(value / twips_per_pixel()));
}

QRect twips_rect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

namespace {

QPoint centred_position(const QWidget* window, int dx, int dy)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return window->pos();
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    // The offsets are subtracted, so a positive dx or dy moves the window left or up.
    return {area.left() + (area.width() - size.width()) / 2 - twips(dx),
            area.top() + (area.height() - size.height()) / 2 - twips(dy)};
}

// The frame is known only once the window is mapped: the first exposure
// centres the window again, frame counted, unless it was moved meanwhile.
class FrameCentring : public QObject {
public:
    FrameCentring(QWidget* window, int dx, int dy)
        : QObject(window), window_(window)
    {
        setObjectName(QStringLiteral("frame_centring"));
        aim(dx, dy);
        window->installEventFilter(this);
    }
    void aim(int dx, int dy)
    {
        dx_ = dx;
        dy_ = dy;
        placed_ = window_->pos();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // At Show the native window exists, so the filter moves from the widget onto it and waits
        // there for Expose.
        if (watched == window_ && e->type() == QEvent::Show && window_->windowHandle()) {
            window_->removeEventFilter(this);
            window_->windowHandle()->installEventFilter(this);
        } else if (watched == window_->windowHandle() && e->type() == QEvent::Expose
                   && window_->windowHandle()->isExposed()) {
            window_->windowHandle()->removeEventFilter(this);
            // placed_ is the position aim recorded. Any other position means the window was moved
            // since then, and it stays where it is.
            if (window_->pos() == placed_)
                window_->move(centred_position(window_, dx_, dy_));
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    int dx_ = 0, dy_ = 0;
    QPoint placed_;
};

}  // namespace

void center_form(QWidget* window, int dx, int dy)
{
    if (!window)
        return;
    window->move(centred_position(window, dx, dy));
    if (window->isVisible())
        return;
    if (auto* pending = window->findChild<QObject*>(QStringLiteral("frame_centring"), Qt::FindDirectChildrenOnly))
        static_cast<FrameCentring*>(pending)->aim(dx, dy);
    else
        new FrameCentring(window, dx, dy);
}

}  // namespace quoba
