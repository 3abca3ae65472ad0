#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QString>
#include <QWidget>

void announce(QWidget* window, const QString& text) {
    QWidget* speaker = window->focusWidget() ? window->focusWidget() : window;
    // A spin box's inner editor has the focus, but screen readers see the spin box.
    while (speaker != window && speaker->parentWidget() &&
           speaker->parentWidget()->focusProxy() == speaker)
        speaker = speaker->parentWidget();
    if (speaker->accessibleDescription() != text) {
        speaker->setAccessibleDescription(text); // tells screen readers of the change
        return;
    }
    // The same text again, as after Next on the last record, is said again.
    QAccessibleEvent event(speaker, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

namespace {

// A window made from a plain widget by one of the programs' classes; a dialog, a message box
// or a main window has a role of its own.
QAccessibleInterface* asFrame(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() || qobject_cast<QDialog*>(widget) ||
        className != QLatin1String(object->metaObject()->className()) ||
        object->metaObject()->superClass() != &QWidget::staticMetaObject)
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void exposeWindowsAsFrames() {
    QAccessible::installFactory(asFrame);
}
