#pragma once

#include "TextBoxArray.h"

#include <QLineEdit>
#include <QList>
#include <QValidator>
#include <string>

// Typing, pasting or dropping a character the game's code page cannot hold is refused at
// once, so a box never holds a text that could not be written back as it is shown. So is a
// line break: a CR or LF that goes into a line splits it in two when the game reads the file.
// A LF the text had when it came from the file is part of that line and stays.
class CodePageValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;

    // How many LF the box's text holds already; a change may keep them, never add one.
    void keepLineFeeds(qsizetype count) { m_lineFeeds = count; }

private:
    qsizetype m_lineFeeds = 0;
};

// A text box of the editors: shows the bytes of a file's line through the game's code page,
// takes any length, refuses characters the code page cannot hold, and reports the focus
// arriving and leaving so that the windows can store what was typed. A text too wide for the
// box can still be read whole in its tooltip and its accessible description.
class TextBox final : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    std::string bytes() const;
    // A step's text, shown from its first character.
    void setBytes(const std::string& bytes);

signals:
    void gotFocus(Qt::FocusReason reason);
    void lostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A text wider than the box is shown whole in the tooltip and the accessible description.
    void describeWhenCut();

    CodePageValidator* m_validator = nullptr;
};

// A window's control array of text boxes, as the record table sees it.
class TextBoxList final : public TextBoxArray {
public:
    explicit TextBoxList(QList<TextBox*> boxes) : m_boxes(std::move(boxes)) {}

    int count() const override { return static_cast<int>(m_boxes.size()); }
    std::string text(int index) const override { return m_boxes[index]->bytes(); }
    void setText(int index, const std::string& text) override { m_boxes[index]->setBytes(text); }

private:
    QList<TextBox*> m_boxes;
};
