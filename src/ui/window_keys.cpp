/*
 * Handles one window's keys through a filter on the whole application that looks only at
 * ShortcutOverride and KeyPress events for widgets of that window. Alt plus a key clicks the first
 * visible, enabled button whose mnemonic or shortcut matches. Plain Enter clicks the focused push
 * button, or else the button that the default_button callback returns. The filter is removed when
 * this object, a child of the window, is destroyed.
 */
#include "ui/window_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

namespace quoba {

QWidget* filtered_widget(QObject* watched)
{
    // QMetaObject::cast gives null unless the object's meta-object derives from QWidget, so no C++
    // type check touches the object.
    return static_cast<QWidget*>(QWidget::staticMetaObject.cast(watched));
}

WindowKeys::WindowKeys(QWidget* window, std::function<QAbstractButton*()> default_button)
    : QObject(window), window_(window), default_button_(std::move(default_button))
{
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QAbstractButton* WindowKeys::control_for(int key) const
{
    // A button titled "&Next" has the mnemonic Alt+N, so pressing Alt+N finds it.
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
    for (QAbstractButton* b : window_->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->isEnabled() && (QKeySequence::mnemonic(b->text()) == wanted || b->shortcut() == wanted))
            return b;
    }
    return nullptr;
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    QWidget* widget = filtered_widget(watched);
    // Takes only keys for a widget of this window while it is visible. A destroyed window leaves
    // the QPointer null.
    if (!window_ || !widget || widget->window() != window_ || !window_->isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);

    if (key->modifiers() == Qt::AltModifier) {
        QAbstractButton* control = control_for(key->key());
        if (!control)
            return false;
        // Accepting the override keeps the menu bar's shortcut from firing;
        // the key press that follows clicks the control.
        event->accept();
        if (type == QEvent::KeyPress) {
            control->setFocus(Qt::ShortcutFocusReason);
            control->click();
        }
        return true;
    }

    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Keypad Enter is allowed, but any other modifier lets the key pass.
    if (type != QEvent::KeyPress || !enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        focused && focused->window() == window_ && focused->isEnabled()) {
        focused->click();
        return true;
    }
    QAbstractButton* fallback = default_button_ ? default_button_() : nullptr;
    if (fallback && fallback->isVisible() && fallback->isEnabled()) {
        fallback->click();
        return true;
    }
    return false;
}

}  // namespace quoba
