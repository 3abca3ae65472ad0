#include "LineBoxes.h"

#include "Messages.h"
#include "TextBox.h"

#include "game/LineList.h"

void loadLineBoxes(QWidget* window, const DataFolder& folder, const LineList& list,
                   const QList<TextBox*>& boxes, ChangeGuard& guard) {
    guard.remember({folder.pathOf(list.fileName())});
    const LineList::Read read = list.read(folder);
    for (qsizetype k = 0; k < boxes.size(); ++k)
        boxes[k]->setBytes(read.lines[static_cast<std::size_t>(k)]);
    if (read.problem)
        tellOperator(window, {*read.problem});
}

bool saveLineBoxes(QWidget* window, const DataFolder& folder, const LineList& list,
                   const QList<TextBox*>& boxes, ChangeGuard& guard) {
    if (!guard.mayOverwrite(window))
        return false;
    std::vector<std::string> lines;
    for (const TextBox* box : boxes)
        lines.push_back(box->bytes());
    const FileStatus failed = list.write(folder, lines);
    if (failed)
        tellSaveFailed(window, *failed);
    else
        guard.saved();
    return !failed;
}
