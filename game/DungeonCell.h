#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How one line of a dungeon file becomes what its cell shows, and how a dungeon number
// names its file. Nothing here touches a file or a window.

// The grid is 10 cells across and 10 down; cell k (from 1) runs down each column, column
// after column, so cells 10, 20, ..., 100 make the bottom row.
constexpr int gridSide = 10;
constexpr int cellCount = gridSide * gridSide;

// A colour in the form the dungeon editor has always stored them: 0x00BBGGRR for a fixed
// colour, 0x80000000 plus an index for a colour of the system.
using ColorValue = std::uint32_t;

namespace CellColor {
constexpr ColorValue systemColor = 0x80000000;
constexpr ColorValue window = systemColor | 5; // the background of text boxes
constexpr ColorValue green = 0x008000;
constexpr ColorValue blue = 0xFF0000;
constexpr ColorValue navy = 0x800000;
constexpr ColorValue purple = 0x800080;
constexpr ColorValue white = 0xFFFFFF;
constexpr ColorValue gray = 0x808080;
} // namespace CellColor

// "Dungeon_12", "Dungeon_0", "Dungeon_-3": plain decimal, no blank before the digits.
std::string dungeonName(std::int32_t number);
// The dungeon's file in the current folder: "Dungeon_12.dat".
std::string dungeonFileName(std::int32_t number);

// The number that a number box's text spells (blanks around it and a sign allowed); 0 for a
// text that is no 32-bit whole number, an empty box included.
std::int32_t dungeonNumberOf(std::string_view text);

// Positions within a cell line, counted from 1 as the game's documentation counts them.
namespace CellLine {
constexpr std::size_t tallMarkAt = 2;
constexpr std::size_t wideMarkAt = 3;
constexpr std::size_t itemCodeAt = 5;
constexpr std::size_t monsterCodeAt = 8;
constexpr char tallMark = 'S';
constexpr char wideMark = 'E';
constexpr char noCode = 'x';
// The item codes the game reads as an exit and as a drop.
constexpr int exitItem = 1;
constexpr int dropItem = 2;
// What the game writes in a cell that holds nothing.
constexpr std::string_view empty = "R..|x00x";
} // namespace CellLine

enum class CellKind { Empty, Monster, Item, Exit, Drop };

// "empty", "monster", "item", "exit", "drop".
const char* cellKindName(CellKind kind);
// "1 monster", "12 monsters", "0 items".
std::string cellKindCount(CellKind kind, std::ptrdiff_t count);

// What one cell line decodes to.
struct DungeonCell final {
    CellKind kind = CellKind::Empty;
    int number = 0; // 1..256 for the monster or item shown, 0 for an empty cell
    std::string caption;
    ColorValue colour = CellColor::window;
    int width = 56;
    int height = 21;

    // Whether the cell reaches into the next column, or into the cell below.
    bool isWide() const { return width > DungeonCell().width; }
    bool isTall() const { return height > DungeonCell().height; }
    // What the line also holds that the shown one hides: the monster under an item that
    // wins, or the item under a monster that wins (none when the line holds one only).
    CellKind hiddenKind = CellKind::Empty;
    int hiddenNumber = 0;

    // What the cell holds in words: "monster 84", "item 3", "exit", "drop" or "empty".
    std::string contents() const;
    // "also monster 65" for what the shown one hides, or nothing.
    std::string alsoHolds() const;

    bool operator==(const DungeonCell&) const = default;
};

// Decodes cell line `line` of cell `cellNumber` (1..100). The game keeps the tall mark at
// position 2, the wide mark at position 3, the item code at position 5 and the monster code
// at position 8; the other bytes are the game's own business. A line too short to reach a
// position reads there as no mark and no code.
DungeonCell decodeCellLine(std::string_view line, int cellNumber);
