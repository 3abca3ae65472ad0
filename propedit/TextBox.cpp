#include "TextBox.h"

#include "store/CodePage.h"

#include <QFocusEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <limits>

QValidator::State CodePageValidator::validate(QString& input, int&) const {
    const bool lineBreakAdded =
        input.contains(QLatin1Char('\r')) || input.count(QLatin1Char('\n')) > m_lineFeeds;
    return !lineBreakAdded && fitsCodePage(input) ? Acceptable : Invalid;
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent), m_validator(new CodePageValidator(this)) {
    // The default limit of 32767 characters would cut a long line the operator never touched.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(m_validator);
    connect(this, &QLineEdit::textChanged, m_validator, [this](const QString& text) {
        m_validator->keepLineFeeds(text.count(QLatin1Char('\n')));
    });
    connect(this, &QLineEdit::textChanged, this, &TextBox::describeWhenCut);
}

void TextBox::describeWhenCut() {
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The line edit keeps a margin of two pixels on each side of its text.
    constexpr int textMargin = 2;
    const int room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width() -
                     textMargins().left() - textMargins().right() - 2 * textMargin;
    const QString whole = fontMetrics().horizontalAdvance(text()) > room ? text() : QString();
    if (toolTip() != whole)
        setToolTip(whole);
    if (accessibleDescription() != whole)
        setAccessibleDescription(whole);
}

void TextBox::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    describeWhenCut();
}

void TextBox::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        describeWhenCut();
}

std::string TextBox::bytes() const {
    // The validator keeps every character inside the code page.
    return fromDisplay(text()).value_or(std::string());
}

void TextBox::setBytes(const std::string& bytes) {
    // Counted before the text is set, so that the new text is valid for the box at once.
    m_validator->keepLineFeeds(
        static_cast<qsizetype>(std::count(bytes.begin(), bytes.end(), '\n')));
    setText(toDisplay(bytes));
    // Setting the text puts the cursor at its end, and a text wider than the box would show
    // only its end: a date without its day, a number without its minus sign.
    setCursorPosition(0);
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
