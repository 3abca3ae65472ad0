#include "UnsavedMark.h"

#include "TextBox.h"

#include <QWidget>

namespace {
const QString markPlace = QStringLiteral("[*]");
}

UnsavedMark::UnsavedMark(QWidget* window, std::function<bool()> differs)
    : QObject(window), m_window(window), m_differs(std::move(differs)) {}

void UnsavedMark::watch(const QList<TextBox*>& boxes) {
    for (TextBox* box : boxes)
        connect(box, &TextBox::textChanged, this, &UnsavedMark::update);
}

// The window may set its title after the mark is made; the place is added at the first check.
void UnsavedMark::update() {
    if (!m_window->windowTitle().contains(markPlace))
        m_window->setWindowTitle(m_window->windowTitle() + markPlace);
    m_window->setWindowModified(m_differs());
}

QString plainTitle(const QWidget* window) {
    QString title = window->windowTitle();
    title.remove(markPlace);
    return title;
}
