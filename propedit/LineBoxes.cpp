#include "LineBoxes.h"

#include "Messages.h"
#include "TextBox.h"

#include "game/DataCheck.h"
#include "game/LineList.h"
#include "game/WindowTables.h"

void loadLineBoxes(QWidget* window, const DataFolder& folder, const LineList& list,
                   const QList<TextBox*>& boxes, ChangeGuard& guard) {
    guard.remember({folder.pathOf(list.fileName())});
    const LineList::Read read = list.read(folder);
    for (qsizetype k = 0; k < boxes.size(); ++k)
        boxes[k]->setBytes(read.lines[static_cast<std::size_t>(k)]);
    std::vector<FileError> problems = linesNeverRead(folder, list.fileName());
    if (read.problem)
        problems.insert(problems.begin(), *read.problem);
    tellOperator(window, problems);
}

LineBoxesSaved saveLineBoxes(QWidget* window, const DataFolder& folder, const LineList& list,
                             const QList<TextBox*>& boxes, ChangeGuard& guard,
                             const std::vector<std::string>& asRead) {
    std::vector<std::string> lines;
    for (const TextBox* box : boxes)
        lines.push_back(box->bytes());
    std::vector<std::string> theirs;
    const ChangeGuard::Decision decision = guard.askBeforeWrite(window, [&] {
        theirs = list.read(folder).lines;
        return compareLines(list, asRead, theirs, lines);
    });
    switch (decision.answer) {
    case ChangeAnswer::Cancel:
        return LineBoxesSaved::NotSaved;
    case ChangeAnswer::Reload:
        return LineBoxesSaved::Reload;
    case ChangeAnswer::KeepBoth:
        keepBoth(*decision.merge, theirs);
        lines = theirs;
        for (qsizetype k = 0; k < boxes.size(); ++k)
            boxes[k]->setBytes(lines[static_cast<std::size_t>(k)]);
        break;
    case ChangeAnswer::Overwrite:
        break;
    }
    const FileStatus failed = list.write(folder, lines);
    if (failed) {
        tellSaveFailed(window, *failed);
        return LineBoxesSaved::NotSaved;
    }
    guard.saved();
    return LineBoxesSaved::Saved;
}
