#pragma once

#include "store/FileError.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

// Tells the operator what went wrong with the game's files, in one message box for all the
// problems of one step, and asks the operator's questions. Nothing else in the properties
// editor talks to the operator.
void tellOperator(QWidget* parent, const QString& text);
void tellOperator(QWidget* parent, const std::vector<FileError>& problems);

// A save that failed: the old file is as it was, and the window keeps every edit.
void tellSaveFailed(QWidget* parent, const FileError& failure);

// Tests replace the message box by a recorder; an empty function restores the box.
using MessageSink = std::function<void(const QString&)>;
void setMessageSink(MessageSink sink);

// Asks the operator a question: shows the box, made ready and not yet shown, as a modal box
// and gives its result once it is answered (QDialog::Accepted or Rejected, or the result of
// the message box's button that was pressed).
int askOperator(QDialog& question);

// Tests answer the questions instead of the operator. While a question sink is set, a
// question's box is shown modal without an event loop of its own and handed to the sink,
// which answers it as the operator would (a key, a click, typed text); a box the sink leaves
// open is rejected, as Escape would. An empty function restores the modal loop.
using QuestionSink = std::function<void(QDialog&)>;
void setQuestionSink(QuestionSink sink);

// A question with buttons only: what is asked, the answers as their buttons say them, and
// the safe answer, which is the default and what Escape and the close box give.
struct Question {
    QString name; // the box's object name
    QString text;
    QStringList answers;
    int safeAnswer = 0;
};

// Asks it in a message box; gives the index of the answer the operator chose.
int askOperator(QWidget* parent, const Question& question);
