#include "DungeonView.h"

void loadDungeon(DungeonView& view) {
    const std::int32_t number = view.dungeonNumber();
    view.setCaption(startCaption + " - " + dungeonName(number));

    DungeonFile file;
    file.open(number);
    for (int k = 1; k <= cellCount; ++k) {
        const DungeonCell cell = decodeCellLine(file.readCellLine(), k);
        view.setCellText(k, cell.caption);
        view.setCellColor(k, cell.colour);
        view.setCellHeight(k, cell.height);
        view.setCellWidth(k, cell.width);
    }
    file.close();
    view.setLineTable(file.rereadLines());

    if (file.linesFound() < cellCount) {
        const int found = file.linesFound();
        throw DungeonError(file.fileName() + " has " + std::to_string(found) +
                           (found == 1 ? " line" : " lines") + "; " + std::to_string(cellCount) +
                           " were expected");
    }
}
