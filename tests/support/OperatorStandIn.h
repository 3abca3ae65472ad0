#pragma once

#include "propedit/Messages.h"

#include <QAbstractButton>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// While it lives, records what the windows tell the operator instead of showing a modal box.
// A fixture that derives from it records from its construction to its very end, past the
// destruction of its windows.
class MessageRecorder {
public:
    MessageRecorder() {
        setMessageSink([this](const QString& text) { messages << text; });
    }
    ~MessageRecorder() { setMessageSink({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QStringList messages;
};

// While it lives, answers every question the windows ask, as the operator would: waits until
// the question's box is the active window, notes its title and text (a message box's text,
// an input box's label) and hands the box to `answer`, which presses a button or a key. A box
// still open after that is a failure of the test.
class QuestionAnswerer final {
public:
    using Answer = std::function<void(QDialog&)>;

    explicit QuestionAnswerer(Answer answer) : m_answer(std::move(answer)) {
        setQuestionSink([this](QDialog& box) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box)) << "the question never came forward";
            titles << box.windowTitle();
            if (auto* message = qobject_cast<QMessageBox*>(&box))
                texts << message->text();
            else if (auto* input = qobject_cast<QInputDialog*>(&box))
                texts << input->labelText();
            else
                texts << labelTexts(box);
            m_answer(box);
            EXPECT_FALSE(box.isVisible()) << "the question was left unanswered";
        });
    }
    ~QuestionAnswerer() { setQuestionSink({}); }
    QuestionAnswerer(const QuestionAnswerer&) = delete;
    QuestionAnswerer& operator=(const QuestionAnswerer&) = delete;

    // The texts a box of its own shows in its labels, one a line, in the order they were made.
    static QString labelTexts(const QDialog& box) {
        QStringList shown;
        for (const QLabel* label : box.findChildren<QLabel*>())
            shown << label->text();
        return shown.join(QLatin1Char('\n'));
    }

    // Presses the button captioned `caption` ("&Reload").
    static Answer pressing(const QString& caption) {
        return [caption](QDialog& box) {
            for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
                if (button->text() == caption) {
                    button->click();
                    return;
                }
            ADD_FAILURE() << "the question has no button " << caption.toStdString();
        };
    }

    QStringList titles;
    QStringList texts;

private:
    Answer m_answer;
};
