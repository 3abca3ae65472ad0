/*
 * Fills a dungeon view from the dungeon file in a folder, one cell line at a time, and names the
 * view after the dungeon. Every cell is set before the line count is checked, so the view shows
 * all that was read when the short-file error is thrown.
 */
#include "DungeonView.h"

#include "CellNotes.h"

#include <QDir>
#include <QFileInfo>

void loadDungeon(DungeonView& view) {
    loadDungeon(view, QDir::currentPath());
}

void loadDungeon(DungeonView& view, const QString& folder) {
    const std::int32_t number = view.dungeonNumber();
    view.setCaption(startCaption + " - " + dungeonName(number));

    DungeonFile file;
    file.open(folder, number);
    // The names come from the folder of the file actually opened, as file.path() gives it.
    const MonsterNames names = MonsterNames::readFrom(QFileInfo(file.path()).absolutePath());
    for (int k = 1; k <= cellCount; ++k) {
        const std::string line = file.readCellLine();
        const DungeonCell cell = decodeCellLine(line, k);
        view.setCellText(k, cell.caption);
        view.setCellColor(k, cell.colour);
        view.setCellHeight(k, cell.height);
        view.setCellWidth(k, cell.width);
        view.setCellNotes(k, loadedCellName(k, cell, names), cellTooltip(k, cell, line, names),
                          !missingMonster(cell, names).isEmpty());
    }
    // The file is closed before the count is checked, so the throw below leaves it closed.
    file.close();
    view.setLineTable(file.rereadLines());

    if (file.linesFound() < cellCount) {
        // The count picks singular or plural: a file of one line reads "has 1 line".
        const int found = file.linesFound();
        throw DungeonError(file.fileName() + " has " + std::to_string(found) +
                               (found == 1 ? " line" : " lines") + "; " +
                               std::to_string(cellCount) + " were expected",
                           file.path(), FileError::Kind::EndsEarly);
    }
}
