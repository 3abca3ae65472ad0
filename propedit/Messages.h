#pragma once

#include "store/FileError.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

// Tells the operator what went wrong with the game's files, in one message box for all the
// problems of one step. Nothing else in the properties editor talks to the operator.
void tellOperator(QWidget* parent, const QString& text);
void tellOperator(QWidget* parent, const std::vector<FileError>& problems);

// A file's problem as the operator reads it: the file's full path, the line where it
// matters and the reason.
QString describe(const FileError& problem);

// A save that failed: the old file is as it was, and the window keeps every edit.
void tellSaveFailed(QWidget* parent, const FileError& failure);

// Tests replace the message box by a recorder; an empty function restores the box.
using MessageSink = std::function<void(const QString&)>;
void setMessageSink(MessageSink sink);
