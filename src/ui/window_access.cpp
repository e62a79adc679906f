#include "ui/window_access.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QShortcut>
#include <QWidget>

namespace quoba {

namespace {

const char* const kLinkProperty = "quoba_link";

class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->property("text").toString();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            QMetaObject::invokeMethod(widget(), "clicked");
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* program_widgets(const QString& class_name, QObject* object)
{
    // The name first: the web engine's objects have no type information to
    // call through, and they are never ours.
    if (!class_name.startsWith(QLatin1String("quoba::")) || !object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    // Only the most derived class answers, so a base class's own interface
    // is never shadowed half way up the chain.
    if (class_name != QLatin1String(w->metaObject()->className()))
        return nullptr;
    if (w->property(kLinkProperty).toBool())
        return new LinkAccessible(w);
    if (w->isWindow()) {
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Dialog)
            return new QAccessibleWidget(w, QAccessible::Dialog);
        if (type == Qt::Window)
            return new QAccessibleWidget(w, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void expose_windows_to_accessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(program_widgets);
        return true;
    }();
    (void)installed;
}

void mark_as_link(QWidget* label)
{
    expose_windows_to_accessibility();
    label->setProperty(kLinkProperty, true);
    // A label builds its interface as it gets its text: drop that one, so
    // the next query asks the factory again.
    QAccessibleInterface* built = QAccessible::queryAccessibleInterface(label);
    if (built && built->role() != QAccessible::Link)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(built));
}

void close_on_escape(QWidget* window, std::function<void()> close)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, std::move(close));
}

}  // namespace quoba
