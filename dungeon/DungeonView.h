#pragma once

#include "game/DungeonCell.h"
#include "game/DungeonFile.h"

#include <QString>
#include <cstdint>
#include <string>

// What a dungeon load needs of the window that shows it. Cells are numbered 1 to 100.
class DungeonView {
public:
    virtual ~DungeonView() = default;

    virtual std::int32_t dungeonNumber() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setCellText(int cell, const std::string& text) = 0;
    virtual void setCellColor(int cell, ColorValue colour) = 0;
    // The cell keeps its left edge.
    virtual void setCellWidth(int cell, int pixels) = 0;
    // The cell keeps its top edge.
    virtual void setCellHeight(int cell, int pixels) = 0;
    // Tells what the cell holds in words: a short name for screen readers and a tooltip.
    // A cell whose monster has no name is marked apart from the others.
    virtual void setCellNotes(int cell, const QString& name, const QString& tooltip,
                              bool unnamedMonster) = 0;
    // Keeps the lines of the file just loaded.
    virtual void setLineTable(const LineTable& lines) = 0;
};

// The caption the window shows before any load.
inline const std::string startCaption = "Dungeon Editor";

// Loads the dungeon whose number the view shows from its file in the folder: the caption first,
// then each cell's text and colour, height and width from its line, then its notes, one line
// after the other, then the file again into the line table. The notes name monsters from
// "Monster Names.dat" in the dungeon file's folder, read once a load. Throws DungeonError when
// a file operation fails; the load ends there and what it has set stays. A file with fewer than
// 100 lines loads completely, its missing lines read as empty ones, and then throws to say how
// many lines it has.
void loadDungeon(DungeonView& view, const QString& folder);
// The same from the current folder.
void loadDungeon(DungeonView& view);
