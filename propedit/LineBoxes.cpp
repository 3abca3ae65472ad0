#include "LineBoxes.h"

#include "Messages.h"
#include "TextBox.h"

#include "store/RecordFile.h"

void loadLineBoxes(QWidget* window, const QString& path, const QList<TextBox*>& boxes) {
    TextBoxList list(boxes);
    if (const FileStatus failed = loadLines(path, list))
        tellOperator(window, {*failed});
}

bool saveLineBoxes(QWidget* window, const QString& path, const QList<TextBox*>& boxes) {
    const FileStatus failed = saveLines(path, TextBoxList(boxes));
    if (failed)
        tellSaveFailed(window, *failed);
    return !failed;
}
