#pragma once

#include "game/DungeonCell.h"
#include "game/MonsterFiles.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

// What a cell holds, told in words for the operator who hovers over it and for a screen
// reader: the kind and number, the monster's name, the stretch and the line as stored.

// "Cell 37: monster 84", "Cell 5: exit", "Cell 100: empty"; a line that holds an item and a
// monster names the one hidden too: "Cell 4: item 66, also monster 65".
QString cellName(int cellNumber, const DungeonCell& cell);

// Where the cell lies and what it holds, the monster's name too, as a screen reader tells it
// after the cell's name: "row 7, column 4: monster 84, Cave Troll".
QString cellHeard(int cellNumber, const DungeonCell& cell, const MonsterNames& names);

// For a monster beyond the names file's lines, which the game meets only at play time: "no
// monster 212: Monster Names.dat holds 200 names". Empty for any other cell, and for every
// cell when there is no names file to tell.
QString missingMonster(const DungeonCell& cell, const MonsterNames& names);

// What a screen reader hears of a loaded cell: its name, and what is missing.
QString loadedCellName(int cellNumber, const DungeonCell& cell, const MonsterNames& names);

// The cell's name on the first line, then what is missing or the monster's name, the stretch and
// the line as stored, one a line. The first line never holds text from a file, so that a name or a
// line that looks like markup is shown as it is.
QString cellTooltip(int cellNumber, const DungeonCell& cell, std::string_view line,
                    const MonsterNames& names);

// The line's text with each control byte shown as a caret and a letter (^A for byte 1, ^? for
// byte 127), so a byte the game stores as a code is seen rather than lost, in any font.
QString visibleLine(std::string_view line);
