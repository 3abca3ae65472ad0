#include "LineBoxes.h"

#include "Messages.h"
#include "TextBox.h"

#include "store/RecordFile.h"

void loadLineBoxes(QWidget* window, const QString& path, const QList<TextBox*>& boxes,
                   ChangeGuard& guard) {
    guard.remember({path});
    TextBoxList list(boxes);
    if (const FileStatus failed = loadLines(path, list))
        tellOperator(window, {*failed});
}

bool saveLineBoxes(QWidget* window, const QString& path, const QList<TextBox*>& boxes,
                   ChangeGuard& guard) {
    if (!guard.mayOverwrite(window))
        return false;
    const FileStatus failed = saveLines(path, TextBoxList(boxes));
    if (failed)
        tellSaveFailed(window, *failed);
    else
        guard.saved();
    return !failed;
}
