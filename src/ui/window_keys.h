#pragma once
// Keys as the program's windows expect them: Enter presses the focused push
// button or else the window's default button, and an Alt access key that a
// visible control and the menu bar share goes to the control.

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

namespace quoba {

// The widget an application-wide event filter was handed, or null. Qt's
// meta-object system answers, not the object: the web engine's own objects
// are built without C++ type information, so nothing is called on one until
// it is known to be a widget.
QWidget* filtered_widget(QObject* watched);

class WindowKeys : public QObject {
    Q_OBJECT
public:
    // Watches the keys of `window` for as long as it lives.
    WindowKeys(QWidget* window, std::function<QAbstractButton*()> default_button);
    ~WindowKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* control_for(int key) const;

    QPointer<QWidget> window_;
    std::function<QAbstractButton*()> default_button_;
};

}  // namespace quoba
