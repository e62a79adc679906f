/*
 * A non-modal window that shows one picture file in a browser view with a Close button. The
 * constructor lays out the controls and records the view's gaps and the button's distance from the
 * bottom before setting a minimum size. resizeEvent uses those values to stretch the view and keep
 * the button centred at the bottom. show_picture shows the window and loads the file; Close,
 * Escape and Enter only hide it, so the same window can be shown again.
 */
#include "session/diagram_window.h"

#include "platform/browser_view.h"
#include "platform/services.h"
#include "session/question_window.h"
#include "ui/twips.h"
#include "ui/window_access.h"

#include <QKeyEvent>
#include <QPushButton>

namespace quoba {

DiagramWindow::DiagramWindow(Services& services, QWidget* parent)
    // No maximise button: the picture keeps its size, a maximised window
    // would only add empty space around it.
    : Form(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                       | Qt::WindowMinimizeButtonHint),
      services_(services)
{
    setObjectName("Diagram");
    setWindowTitle("Diagram");
    resize(twips(10920), twips(7050));

    image1_ = services_.make_browser_view(this);
    image1_->setObjectName("Image1");
    image1_->setAccessibleName("Diagram picture");
    image1_->setGeometry(twips_rect(120, 120, 10695, 6375));

    command1_ = new QPushButton("&Close", this);
    command1_->setObjectName("Command1");
    command1_->setGeometry(twips_rect(4612, 6555, 1695, 375));
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &DiagramWindow::close_click);
    close_on_escape(this, [this] { close_click(); });

    // Recorded from the design layout before any resize, so resizeEvent keeps these gaps constant.
    view_origin_ = image1_->pos();
    width_gap_ = width() - image1_->width();
    height_gap_ = height() - image1_->height();
    button_distance_ = height() - command1_->y();
    // Larger than the design size, so the first resize enlarges the window.
    setMinimumSize(twips(11040), twips(7455));
    center_form(this);
}

void DiagramWindow::show_picture(const QString& path)
{
    show();
    raise();
    image1_->navigate(local_file_address(path));
    image1_->refresh();
}

void DiagramWindow::close_click()
{
    hide();
}

void DiagramWindow::keyPressEvent(QKeyEvent* e)
{
    // Close is the default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        command1_->click();
        return;
    }
    Form::keyPressEvent(e);
}

void DiagramWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    if (isMinimized())
        return;
    // For example, a window 200 px wider gives a picture 200 px wider and moves the button 100 px
    // right, keeping it centred.
    image1_->setGeometry(view_origin_.x(), view_origin_.y(), width() - width_gap_, height() - height_gap_);
    command1_->move((width() - command1_->width()) / 2, height() - button_distance_);
}

}  // namespace quoba
