#include "TextBox.h"

#include "store/CodePage.h"

#include <QFocusEvent>
#include <limits>

QValidator::State CodePageValidator::validate(QString& input, int&) const {
    return fitsCodePage(input) ? Acceptable : Invalid;
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    // The default limit of 32767 characters would cut a long line the operator never touched.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new CodePageValidator(this));
}

std::string TextBox::bytes() const {
    // The validator keeps every character inside the code page.
    return fromDisplay(text()).value_or(std::string());
}

void TextBox::setBytes(const std::string& bytes) {
    setText(toDisplay(bytes));
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit gotFocus(event->reason());
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Focus moving to another application window is still the operator leaving the box;
    // a popup (the box's own context menu) is not.
    if (event->reason() != Qt::PopupFocusReason)
        emit lostFocus();
}
