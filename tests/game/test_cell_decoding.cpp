/*
 * Tests the decoding of dungeon names, dungeon number text and cell lines. cellLine builds a line
 * in the game's byte layout, and the table cases check what decodeCellLine makes of one code, of
 * two competing codes, of the size marks and of short lines. The last test compares the decoder
 * with a simple scan over every pair of item and monster bytes, which states the rule that decides
 * between them.
 */
#include "game/DungeonCell.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// A cell line as the game writes one: a room letter, the tall and wide marks, a separator,
// the item code, two digits of the game's own and the monster code, then whatever follows.
std::string cellLine(char tall, char wide, char item, char monster, const std::string& tail = {}) {
    // Byte positions: 0 room letter, 1 tall mark, 2 wide mark, 3 separator, 4 item code, 5 and 6
    // the fixed digits, 7 monster code. The short-line cases below depend on these offsets.
    std::string line = "R";
    line += tall;
    line += wide;
    line += '|';
    line += item;
    line += "07";
    line += monster;
    return line + tail;
}

// The scan treats the code 'x' as no code, so neither an item nor a monster can carry the number
// that 'x' would give.
constexpr char none = 'x';
// A zero byte counts as number 256, one above any other byte, so it wins every comparison.
constexpr char byte0 = '\0';

// Extreme int32 values check that negative and large numbers are formatted in full, with no
// padding.
TEST(DungeonName, IsPlainDecimalWithoutBlank) {
    const struct {
        std::int32_t number;
        const char* name;
    } cases[] = {
        {1, "Dungeon_1"},
        {12, "Dungeon_12"},
        {0, "Dungeon_0"},
        {-3, "Dungeon_-3"},
        {INT_MAX, "Dungeon_2147483647"},
        {INT_MIN, "Dungeon_-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dungeonName(c.number), c.name);
        EXPECT_EQ(dungeonFileName(c.number), std::string(c.name) + ".dat");
    }
}

// Zero is both the result for "0" and the answer for any text that is not a single optional sign
// followed by digits that fit in int32; surrounding blanks are allowed.
TEST(DungeonNumber, ReadsTheBoxTextOrZero) {
    const struct {
        const char* text;
        std::int32_t number;
    } cases[] = {
        {"1", 1},
        {"-7", -7},
        {"+5", 5},
        {" 42 ", 42},
        {"0012", 12},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {"+-3", 0},
        {"--3", 0},
        {"12a", 0},
        {"3-", 0},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dungeonNumberOf(c.text), c.number) << "text \"" << c.text << '"';
}

// Expected results for one line decoded as the given cell number.
struct DecodeCase {
    const char* name;
    std::string line;
    int cellNumber;
    CellKind kind;
    int number;
    const char* caption;
    ColorValue colour;
    int width;
    int height;
};

// Rule seen in the cases: the larger number wins, and on equal numbers the item wins. For example,
// item 'B' (66) with monster 'A' (65) gives I66. Item numbers 1 and 2 become Exit and Drop. Only
// an uppercase 'S' at byte 1 makes a cell tall (21 to 34), and only an uppercase 'E' at byte 2
// makes it wide (56 to 64). The separator and digit bytes, and anything after byte 7, are ignored;
// a line that ends early simply lacks the codes it cuts off.
TEST(DecodeCellLine, Table) {
    using enum CellKind;
    const DecodeCase cases[] = {
        {"no codes", cellLine('.', '.', none, none), 1, Empty, 0, "", CellColor::window, 56, 21},
        {"monster A", cellLine('.', '.', none, 'A'), 1, Monster, 65, "M65", 0x008000, 56, 21},
        {"monster byte 0", cellLine('.', '.', none, byte0), 1, Monster, 256, "M256", 0x008000, 56,
         21},
        {"monster byte 255", cellLine('.', '.', none, '\xff'), 1, Monster, 255, "M255", 0x008000,
         56, 21},
        {"monster capital X", cellLine('.', '.', none, 'X'), 1, Monster, 88, "M88", 0x008000, 56,
         21},
        {"exit", cellLine('.', '.', '\x01', none), 1, Exit, 1, "Exit", 0x800000, 56, 21},
        {"drop", cellLine('.', '.', '\x02', none), 1, Drop, 2, "Drop", 0x800080, 56, 21},
        {"item 3", cellLine('.', '.', '\x03', none), 1, Item, 3, "I3", 0xFF0000, 56, 21},
        {"item capital X", cellLine('.', '.', 'X', none), 1, Item, 88, "I88", 0xFF0000, 56, 21},
        {"item byte 200", cellLine('.', '.', '\xc8', none), 1, Item, 200, "I200", 0xFF0000, 56, 21},
        {"item byte 0", cellLine('.', '.', byte0, none), 1, Item, 256, "I256", 0xFF0000, 56, 21},
        {"larger item wins", cellLine('.', '.', 'B', 'A'), 1, Item, 66, "I66", 0xFF0000, 56, 21},
        {"larger monster wins", cellLine('.', '.', 'A', 'B'), 1, Monster, 66, "M66", 0x008000, 56,
         21},
        {"monster beats exit", cellLine('.', '.', '\x01', 'A'), 1, Monster, 65, "M65", 0x008000, 56,
         21},
        {"equal numbers: exit", cellLine('.', '.', '\x01', '\x01'), 1, Exit, 1, "Exit", 0x800000,
         56, 21},
        {"equal numbers: drop", cellLine('.', '.', '\x02', '\x02'), 1, Drop, 2, "Drop", 0x800080,
         56, 21},
        {"equal numbers: item", cellLine('.', '.', 'Q', 'Q'), 1, Item, 81, "I81", 0xFF0000, 56, 21},
        {"monster 256 beats item 255", cellLine('.', '.', '\xff', byte0), 1, Monster, 256, "M256",
         0x008000, 56, 21},
        {"byte 0 twice", cellLine('.', '.', byte0, byte0), 1, Item, 256, "I256", 0xFF0000, 56, 21},
        {"tall", cellLine('S', '.', none, none), 1, Empty, 0, "", CellColor::window, 56, 34},
        {"wide", cellLine('.', 'E', none, none), 1, Empty, 0, "", CellColor::window, 64, 21},
        {"small s and e", cellLine('s', 'e', none, none), 1, Empty, 0, "", CellColor::window, 56,
         21},
        {"marks swapped", cellLine('E', 'S', none, none), 1, Empty, 0, "", CellColor::window, 56,
         21},
        {"cell 9 tall", cellLine('S', 'E', none, 'A'), 9, Monster, 65, "M65", 0x008000, 64, 34},
        {"cell 10 bottom row", cellLine('S', 'E', none, 'A'), 10, Monster, 65, "M65", 0x008000, 64,
         21},
        {"cell 100 bottom right", cellLine('S', 'E', '\x01', none), 100, Exit, 1, "Exit", 0x800000,
         64, 21},
        {"cell 91 right column", cellLine('S', 'E', none, none), 91, Empty, 0, "",
         CellColor::window, 64, 34},
        {"uninterpreted positions and tail", std::string("ESES\x01SE") + "A SE\x01\x02x", 1,
         Monster, 65, "M65", 0x008000, 64, 34},
        {"empty line", "", 1, Empty, 0, "", CellColor::window, 56, 21},
        {"one byte", "S", 1, Empty, 0, "", CellColor::window, 56, 21},
        {"ends after the tall mark", "RS", 1, Empty, 0, "", CellColor::window, 56, 34},
        {"ends after the item", "RSE|A", 1, Item, 65, "I65", 0xFF0000, 64, 34},
        {"seven bytes, no monster", "R.E|B07", 1, Item, 66, "I66", 0xFF0000, 64, 21},
        {"seven bytes, item x", "R..|x07", 1, Empty, 0, "", CellColor::window, 56, 21},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DungeonCell cell = decodeCellLine(c.line, c.cellNumber);
        EXPECT_EQ(cell.kind, c.kind);
        EXPECT_EQ(cell.number, c.number);
        EXPECT_EQ(cell.caption, c.caption);
        EXPECT_EQ(cell.colour, c.colour);
        EXPECT_EQ(cell.width, c.width);
        EXPECT_EQ(cell.height, c.height);
    }
}

// Every bottom-row cell ignores the tall mark; every other cell honours it.
TEST(DecodeCellLine, OnlyTheBottomRowStaysLow) {
    const std::string tall = cellLine('S', '.', none, none);
    // Cell numbers that are multiples of ten form the bottom row, so the numbers run down each
    // column of ten.
    for (int k = 1; k <= cellCount; ++k)
        EXPECT_EQ(decodeCellLine(tall, k).height, k % 10 == 0 ? 21 : 34) << "cell " << k;
}

// The game's rule as a scan: from the empty cell, visit the numbers 1 to 256 and at each
// set first the monster, then the item, if its code has that number; the last setting
// stands. Every pair of codes must decode to what the scan gives.
TEST(DecodeCellLine, AgreesWithTheScanForEveryPairOfCodes) {
    // Codes are bytes 0 to 255, and a zero byte stands for 256.
    const auto numberOf = [](int code) { return code == 0 ? 256 : code; };
    for (int m = 0; m < 256; ++m) {
        for (int i = 0; i < 256; ++i) {
            std::string caption;
            ColorValue colour = CellColor::window;
            // Visiting the numbers in rising order makes the larger number win. Within one number
            // the item is set after the monster, so a tie goes to the item. Example: monster byte
            // 0 (256) with item 255 sets I255 at n = 255, then M256 at n = 256, which stands.
            for (int n = 1; n <= 256; ++n) {
                if (m != 'x' && numberOf(m) == n) {
                    caption = std::string(1, 'M').append(std::to_string(n));
                    colour = 0x008000;
                }
                if (i != 'x' && numberOf(i) == n) {
                    caption = n == 1   ? "Exit"
                              : n == 2 ? "Drop"
                                       : std::string(1, 'I').append(std::to_string(n));
                    colour = n == 1 ? 0x800000 : n == 2 ? 0x800080 : 0xFF0000;
                }
            }
            // ASSERT stops at the first mismatch, so a wrong rule reports one pair instead of
            // thousands.
            const DungeonCell cell =
                decodeCellLine(cellLine('.', '.', static_cast<char>(i), static_cast<char>(m)), 1);
            ASSERT_EQ(cell.caption, caption) << "monster " << m << ", item " << i;
            ASSERT_EQ(cell.colour, colour) << "monster " << m << ", item " << i;
        }
    }
}

} // namespace
