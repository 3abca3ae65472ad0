/*
 * Tests how DungeonDocument::read finds a dungeon file by number in the current folder and splits
 * it into lines. The cases cover which bytes end a line and the file, how many lines are kept, how
 * opening fails, how each line decodes into a DungeonCell, and how a file under 100 lines is
 * reported. The fixture moves the current folder into a fresh temporary one for each test and
 * restores it afterwards; readDungeon reads from there, and tableOf and numberedTable build the
 * expected LineTable.
 */
#include "dungeon/CellNotes.h"
#include "game/DungeonDocument.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <optional>
#include <vector>

namespace {

// Dungeon files are found in the current folder; each test works in a fresh one.
class DungeonFolder : public testing::Test {
protected:
    // The current folder is shared by the whole process, so it is saved here and put back in the
    // destructor.
    DungeonFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    // The destructor body runs before the members are destroyed, so the process leaves the folder
    // before TempFolder goes.
    ~DungeonFolder() override { QDir::setCurrent(m_previous); }

    TempFolder folder;

private:
    QString m_previous;
};

// Copies at most table.size() lines; the rest keep their default value, as read leaves them past
// the last line found.
LineTable tableOf(std::vector<std::string> lines) {
    LineTable table;
    for (std::size_t k = 0; k < lines.size() && k < table.size(); ++k)
        table[k] = lines[k];
    return table;
}

// Lines "L1" to "L<count>", the same lines numberedLines("L", count) writes.
LineTable numberedTable(int count) {
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k)
        lines.push_back(std::string(1, 'L').append(std::to_string(k)));
    return tableOf(lines);
}

DungeonDocument readDungeon(std::int32_t number) {
    return DungeonDocument::read(QDir::currentPath(), number);
}

TEST_F(DungeonFolder, ReadsLineEndsAndTheEndMark) {
    std::string everyByte; // a code can be any byte but the two that end lines and files
    // Skips CR and 26, leaving 254 bytes on one line; LF stays in, since only CR ends a line.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != 26)
            everyByte += static_cast<char>(b);
    // CR ends a line, and an LF right after it goes with it, while any other LF stays in the line.
    // Byte 26 ends the file even in mid-line and keeps the part before it, so "L\x1a3" gives "L".
    // Lines past 100 are left out of the table, and linesFound stops at 100.
    const struct {
        const char* name;
        std::string bytes;
        LineTable lines;
        int linesFound;
    } cases[] = {
        {"CR LF", numberedLines("L", 100), numberedTable(100), 100},
        {"lone CR", "a\rb\r\nc\r", tableOf({"a", "b", "c"}), 3},
        {"LF inside a line", "a\nb\r\nc\n\r\n", tableOf({"a\nb", "c\n"}), 2},
        {"last line without line end", "a\r\nb", tableOf({"a", "b"}), 2},
        {"150 lines", numberedLines("L", 150), numberedTable(100), 100},
        {"byte 26 after line 100", numberedLines("L", 100) + "\x1a" + numberedLines("L", 5, 101),
         numberedTable(100), 100},
        {"byte 26 inside line 3",
         "L1\r\nL2\r\nL\x1a"
         "3\r\n" +
             numberedLines("L", 97, 4),
         tableOf({"L1", "L2", "L"}), 3},
        {"byte 26 first", std::string("\x1a").append(numberedLines("L", 100)), LineTable{}, 0},
        {"short file", numberedLines("L", 7), numberedTable(7), 7},
        {"empty file", "", LineTable{}, 0},
        {"empty lines", "\r\n\r\nabc\r\n", tableOf({"", "", "abc"}), 3},
        {"every byte but CR and 26", everyByte + "\r\n", tableOf({everyByte}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("Dungeon_1.dat", c.bytes);
        const DungeonDocument document = readDungeon(1);
        EXPECT_EQ(document.lines(), c.lines);
        EXPECT_EQ(document.linesFound(), c.linesFound);
        // Unedited, a save would write back every byte, line ends and all past line 100.
        EXPECT_EQ(document.plannedBytes(), c.bytes);
    }
}

// The number is written as it is, so 0 and -2 look for Dungeon_0.dat and Dungeon_-2.dat; the
// name's letters may be in any case.
TEST_F(DungeonFolder, FindsTheFileByNumberWhateverItsCase) {
    const struct {
        std::int32_t number;
        const char* fileName;
    } cases[] = {
        {12, "Dungeon_12.dat"}, {0, "Dungeon_0.dat"}, {-2, "Dungeon_-2.dat"},
        {7, "dungeon_7.DAT"},   {8, "DUNGEON_8.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        // Each file's only line is its own name, so the line read shows which file was found; the
        // files pile up in the folder from case to case.
        folder.write(c.fileName, c.fileName + std::string("\r\n"));
        EXPECT_EQ(readDungeon(c.number).line(1), c.fileName);
    }
}

TEST_F(DungeonFolder, OpeningFailures) {
    try {
        readDungeon(4);
        FAIL() << "a missing file opened";
    } catch (const DungeonError& error) {
        // what() gives only the description; the window adds the path on a line of its own.
        EXPECT_STREQ(error.what(), "File not found");
        EXPECT_EQ(error.kind(), FileError::Kind::NotFound);
    }

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Dungeon_5.dat")));
    try {
        readDungeon(5);
        FAIL() << "a folder opened as a dungeon file";
    } catch (const DungeonError& error) {
        // rfind from 0 checks that the message starts with the file name.
        EXPECT_EQ(std::string(error.what()).rfind("Dungeon_5.dat", 0), 0u) << error.what();
        EXPECT_EQ(error.kind(), FileError::Kind::NotOrdinaryFile);
    }
    // Neither failure creates a file: the folder holds only the folder made above.
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Dungeon_5.dat")});
}

// The cells decode from their own lines, and the file is left as it was.
TEST_F(DungeonFolder, ReadDecodesEachCellFromItsLine) {
    std::string bytes = "RSE|x00A\r\n" // cell 1: tall, wide monster 65
                        "R..|\x01"
                        "00x\r\n"; // cell 2: exit
    for (int k = 3; k <= 100; ++k)
        bytes += k == 10 ? "RS.|B00x tall mark in the bottom row\r\n" : "R..|x00x\r\n";
    folder.write("Dungeon_3.dat", bytes);

    const DungeonDocument document = readDungeon(3);
    EXPECT_EQ(document.shortness(), std::nullopt);
    // The fields are kind, code, caption, colour, then width and height: 64 and 34 for a wide,
    // tall cell, 56 and 21 for a plain one, as the window's cells show.
    EXPECT_EQ(document.cell(1), (DungeonCell{CellKind::Monster, 65, "M65", 0x008000, 64, 34}));
    EXPECT_EQ(document.cell(2), (DungeonCell{CellKind::Exit, 1, "Exit", 0x800000, 56, 21}));
    EXPECT_EQ(document.cell(10), (DungeonCell{CellKind::Item, 66, "I66", 0xFF0000, 56, 21}));
    EXPECT_EQ(document.cell(3), DungeonCell{});
    // MonsterNames() holds no names, so no name line appears; byte 1 shows as ^A.
    EXPECT_EQ(cellTooltip(2, document.cell(2), document.line(2), MonsterNames()),
              QStringLiteral("Cell 2: exit\nLine as stored: R..|^A00x"));
    EXPECT_EQ(document.line(10), "RS.|B00x tall mark in the bottom row");
    // Reading writes nothing back.
    EXPECT_EQ(folder.read("Dungeon_3.dat"), bytes);
}

// A last line without a line end still counts, and the cut case stops at byte 26 after 40 lines
// though 100 follow it.
TEST_F(DungeonFolder, ShortFileReadsWhatItHasAndSaysHowShortItIs) {
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "Dungeon_3.dat has 0 lines; 100 were expected"},
        {"one line", "R..|x00A", "Dungeon_3.dat has 1 line; 100 were expected"},
        {"99 lines", numberedLines("L", 98) + "R..|x00A\r\n",
         "Dungeon_3.dat has 99 lines; 100 were expected"},
        {"cut by byte 26", numberedLines("L", 40) + "\x1a" + numberedLines("L", 60),
         "Dungeon_3.dat has 40 lines; 100 were expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("Dungeon_3.dat", c.bytes);
        const DungeonDocument document = readDungeon(3);
        // A short file still reads; shortness holds the error instead of read throwing it.
        const std::optional<DungeonError> shortness = document.shortness();
        ASSERT_TRUE(shortness);
        EXPECT_STREQ(shortness->what(), c.message);
        EXPECT_EQ(shortness->kind(), FileError::Kind::EndsEarly);
        EXPECT_EQ(shortness->path(), folder.pathOf("Dungeon_3.dat"));
        EXPECT_EQ(document.cell(100), DungeonCell{});
    }
    // The monster of the 99th line shows; the 100th cell is empty.
    folder.write("Dungeon_3.dat", numberedLines("L", 98) + "R..|x00A\r\n");
    const DungeonDocument document = readDungeon(3);
    EXPECT_EQ(document.cell(99).caption, "M65");
    // A line past the end reads as empty instead of failing.
    EXPECT_EQ(document.line(100), "");
}

} // namespace
