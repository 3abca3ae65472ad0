#include "Messages.h"

#include "store/CodePage.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace {
MessageSink& sink() {
    static MessageSink theSink;
    return theSink;
}
} // namespace

void setMessageSink(MessageSink newSink) {
    sink() = std::move(newSink);
}

void tellOperator(QWidget* parent, const QString& text) {
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), text);
}

void tellSaveFailed(QWidget* parent, const FileError& failure) {
    tellOperator(parent, toDisplay(failure.text()) +
                             QStringLiteral("\nNothing was saved; the window keeps your changes."));
}

void tellOperator(QWidget* parent, const std::vector<FileError>& problems) {
    if (problems.empty())
        return;
    QStringList lines;
    for (const FileError& problem : problems)
        lines << toDisplay(problem.text());
    tellOperator(parent, lines.join(QLatin1Char('\n')));
}
