/*
 * Sends every operator message and question through one place: message boxes and modal dialogs by
 * default, or test sinks that record messages and answer questions instead. The sinks are
 * function-local statics, so they exist from the first call. The Question form builds a message
 * box and passes it to the dialog form, so both kinds of question obey the question sink.
 */
#include "Messages.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {
MessageSink& sink() {
    static MessageSink theSink;
    return theSink;
}

QuestionSink& questionSink() {
    static QuestionSink theSink;
    return theSink;
}
} // namespace

void setMessageSink(MessageSink newSink) {
    sink() = std::move(newSink);
}

void setQuestionSink(QuestionSink newSink) {
    questionSink() = std::move(newSink);
}

int askOperator(QDialog& question) {
    if (!questionSink())
        return question.exec();
    // Shown as exec() shows it, modal to the whole program, with no answer yet.
    question.setAttribute(Qt::WA_ShowModal, true);
    // The result is cleared so a box the sink never answers cannot give a stale answer; a box
    // still open afterwards is rejected.
    question.setResult(0);
    question.show();
    questionSink()(question);
    if (question.isVisible())
        question.reject();
    return question.result();
}

void tellOperator(QWidget* parent, const QString& text) {
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), text);
}

void tellSaveFailed(QWidget* parent, const FileError& failure) {
    tellOperator(parent, describe(failure) +
                             QStringLiteral("\nNothing was saved; the window keeps your changes."));
}

void tellOperator(QWidget* parent, const std::vector<FileError>& problems) {
    if (problems.empty())
        return;
    QStringList lines;
    for (const FileError& problem : problems)
        lines << describe(problem);
    tellOperator(parent, lines.join(QLatin1Char('\n')));
}

int askOperator(QWidget* parent, const Question& question) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), question.text,
                    QMessageBox::NoButton, parent);
    box.setObjectName(question.name);
    QList<QAbstractButton*> buttons;
    for (qsizetype k = 0; k < question.answers.size(); ++k)
        buttons << box.addButton(question.answers[k], k == question.safeAnswer
                                                          ? QMessageBox::RejectRole
                                                          : QMessageBox::AcceptRole);
    auto* safe = qobject_cast<QPushButton*>(buttons.value(question.safeAnswer));
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    askOperator(box);
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    // A box closed without a button click, such as one rejected after the sink, falls back to the
    // safe answer.
    return chosen < 0 ? question.safeAnswer : static_cast<int>(chosen);
}
