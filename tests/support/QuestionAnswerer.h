#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

// While it lives, answers every modal message box that opens: notes its text and hands the
// box to `answer`, which presses a button or a key.
class QuestionAnswerer final {
public:
    explicit QuestionAnswerer(std::function<void(QMessageBox*)> answer)
        : m_answer(std::move(answer)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            m_answer(box);
        });
        m_timer.start();
    }

    // Presses the button captioned `caption` ("&Overwrite").
    static std::function<void(QMessageBox*)> pressing(const QString& caption) {
        return [caption](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                if (button->text() == caption)
                    button->click();
        };
    }

    QStringList texts;

private:
    std::function<void(QMessageBox*)> m_answer;
    QTimer m_timer;
};
