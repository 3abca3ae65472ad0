#include "dungeon/DungeonView.h"
#include "game/DungeonFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <map>
#include <vector>

namespace {

// Dungeon files are found in the current folder; each test works in a fresh one.
class DungeonFolder : public testing::Test {
protected:
    DungeonFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~DungeonFolder() override { QDir::setCurrent(m_previous); }

    TempFolder folder;

private:
    QString m_previous;
};

LineTable tableOf(std::vector<std::string> lines) {
    LineTable table;
    for (std::size_t k = 0; k < lines.size() && k < table.size(); ++k)
        table[k] = lines[k];
    return table;
}

LineTable numberedTable(int count) {
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k)
        lines.push_back(std::string(1, 'L').append(std::to_string(k)));
    return tableOf(lines);
}

// Both readings of one load.
struct Readings {
    LineTable first;
    LineTable second;
    int linesFound = 0;
};

Readings readBoth(std::int32_t number) {
    Readings readings;
    DungeonFile file;
    file.open(number);
    for (std::string& line : readings.first)
        line = file.readCellLine();
    file.close();
    readings.second = file.rereadLines();
    readings.linesFound = file.linesFound();
    return readings;
}

TEST_F(DungeonFolder, ReadsLineEndsAndTheEndMark) {
    std::string everyByte; // a code can be any byte but the two that end lines and files
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != 26)
            everyByte += static_cast<char>(b);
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
        const Readings readings = readBoth(1);
        EXPECT_EQ(readings.first, c.lines);
        EXPECT_EQ(readings.second, c.lines);
        EXPECT_EQ(readings.linesFound, c.linesFound);
    }
}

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
        folder.write(c.fileName, c.fileName + std::string("\r\n"));
        EXPECT_EQ(readBoth(c.number).first[0], c.fileName);
    }
}

TEST_F(DungeonFolder, OpeningFailures) {
    DungeonFile file;
    try {
        file.open(4);
        FAIL() << "a missing file opened";
    } catch (const DungeonError& error) {
        EXPECT_STREQ(error.what(), "File not found");
        EXPECT_EQ(error.kind(), FileError::Kind::NotFound);
    }

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Dungeon_5.dat")));
    try {
        file.open(5);
        FAIL() << "a folder opened as a dungeon file";
    } catch (const DungeonError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Dungeon_5.dat", 0), 0u) << error.what();
        EXPECT_EQ(error.kind(), FileError::Kind::NotOrdinaryFile);
    }
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Dungeon_5.dat")});
}

// What a window would be told by a load, one entry a call.
class RecordingView final : public DungeonView {
public:
    std::int32_t number = 3;
    std::vector<std::string> calls;
    std::optional<LineTable> lines;
    std::function<void(int cell)> afterWidth;
    std::map<int, std::pair<QString, QString>> notes;
    std::vector<int> unnamed; // the cells marked for a monster without a name

    std::int32_t dungeonNumber() const override { return number; }
    void setCaption(const std::string& caption) override { calls.push_back("caption " + caption); }
    void setCellText(int cell, const std::string& text) override {
        calls.push_back(std::to_string(cell) + " text " + text);
    }
    void setCellColor(int cell, ColorValue colour) override {
        calls.push_back(std::to_string(cell) + " colour " + std::to_string(colour));
    }
    void setCellWidth(int cell, int pixels) override {
        calls.push_back(std::to_string(cell) + " width " + std::to_string(pixels));
        if (afterWidth)
            afterWidth(cell);
    }
    void setCellHeight(int cell, int pixels) override {
        calls.push_back(std::to_string(cell) + " height " + std::to_string(pixels));
    }
    void setCellNotes(int cell, const QString& name, const QString& tooltip,
                      bool unnamedMonster) override {
        notes[cell] = {name, tooltip};
        if (unnamedMonster)
            unnamed.push_back(cell);
    }
    void setLineTable(const LineTable& table) override {
        calls.push_back("lines");
        lines = table;
    }
};

// The calls a load makes for cell k showing the given text and colour at the given size.
std::vector<std::string> cellCalls(int k, const std::string& text, ColorValue colour, int height,
                                   int width) {
    const std::string cell = std::to_string(k);
    return {cell + " text " + text, cell + " colour " + std::to_string(colour),
            cell + " height " + std::to_string(height), cell + " width " + std::to_string(width)};
}

std::string loadFailure(RecordingView& view) {
    try {
        loadDungeon(view);
    } catch (const DungeonError& error) {
        return error.what();
    }
    return {};
}

TEST_F(DungeonFolder, LoadSetsTheCaptionThenEachCellInOrderThenTheLineTable) {
    std::string bytes = "RSE|x00A\r\n" // cell 1: tall, wide monster 65
                        "R..|\x01"
                        "00x\r\n"; // cell 2: exit
    for (int k = 3; k <= 100; ++k)
        bytes += k == 10 ? "RS.|B00x tall mark in the bottom row\r\n" : "R..|x00x\r\n";
    folder.write("Dungeon_3.dat", bytes);

    RecordingView view;
    EXPECT_EQ(loadFailure(view), "");

    std::vector<std::string> expected{"caption Dungeon Editor - Dungeon_3"};
    for (int k = 1; k <= 100; ++k) {
        std::vector<std::string> cell = k == 1    ? cellCalls(k, "M65", 0x008000, 34, 64)
                                        : k == 2  ? cellCalls(k, "Exit", 0x800000, 21, 56)
                                        : k == 10 ? cellCalls(k, "I66", 0xFF0000, 21, 56)
                                                  : cellCalls(k, "", CellColor::window, 21, 56);
        expected.insert(expected.end(), cell.begin(), cell.end());
    }
    expected.push_back("lines");
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(view.notes.size(), 100u);
    EXPECT_EQ(view.notes[1].first, QStringLiteral("Cell 1: monster 65"));
    EXPECT_EQ(view.notes[2].second, QStringLiteral("Cell 2: exit\nLine as stored: R..|^A00x"));
    ASSERT_TRUE(view.lines);
    EXPECT_EQ((*view.lines)[0], "RSE|x00A");
    EXPECT_EQ((*view.lines)[9], "RS.|B00x tall mark in the bottom row");
    EXPECT_EQ(folder.read("Dungeon_3.dat"), bytes);
}

// Monster 65 lies past a names file of 64 names and is marked; monster 1 and item 88 are
// not. Without the names file nothing is marked.
TEST_F(DungeonFolder, MarksTheCellsOfMonstersWithoutAName) {
    std::vector<std::string> lines(100);
    lines[0] = "R..|x00A";
    lines[1] = std::string("R..|x00\x01");
    lines[2] = "R..|X00A"; // item 88, which outweighs monster 65
    folder.write("Dungeon_3.dat", crlfLines(lines));

    RecordingView withoutNames;
    EXPECT_EQ(loadFailure(withoutNames), "");
    EXPECT_TRUE(withoutNames.unnamed.empty());

    folder.write("Monster Names.dat", numberedLines("Name ", 64));
    RecordingView view;
    EXPECT_EQ(loadFailure(view), "");
    EXPECT_EQ(view.unnamed, std::vector<int>{1});
    EXPECT_EQ(
        view.notes[1].first,
        QStringLiteral("Cell 1: monster 65, no monster 65: Monster Names.dat holds 64 names"));
    EXPECT_EQ(view.notes[2].first, QStringLiteral("Cell 2: monster 1"));
}

TEST_F(DungeonFolder, MissingFileSetsOnlyTheCaption) {
    RecordingView view;
    view.number = -4;
    EXPECT_EQ(loadFailure(view), "File not found");
    EXPECT_EQ(view.calls, std::vector<std::string>{"caption Dungeon Editor - Dungeon_-4"});
    EXPECT_FALSE(view.lines);
}

// When the file is gone by the second reading, the cells show the new dungeon and the line
// table stays as it was.
TEST_F(DungeonFolder, SecondReadingFailureKeepsTheCells) {
    folder.write("Dungeon_3.dat", numberedLines("L", 100));
    RecordingView view;
    view.afterWidth = [&](int cell) {
        if (cell == 100)
            QFile::remove(folder.pathOf("Dungeon_3.dat"));
    };
    EXPECT_EQ(loadFailure(view), "File not found");
    EXPECT_EQ(view.calls.size(), 1u + 4 * 100);
    EXPECT_FALSE(view.lines);
}

TEST_F(DungeonFolder, ShortFileLoadsWhatItHasAndSaysHowShortItIs) {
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
        RecordingView view;
        EXPECT_EQ(loadFailure(view), c.message);
        // Every cell is set, the missing ones as empty cells, and the lines are kept.
        ASSERT_EQ(view.calls.size(), 1u + 4 * 100 + 1);
        EXPECT_EQ(view.calls[1 + 4 * 99], "100 text ");
        EXPECT_EQ(view.calls[1 + 4 * 99 + 1], "100 colour " + std::to_string(CellColor::window));
        EXPECT_EQ(view.calls.back(), "lines");
    }
    // The monster of the 99th line shows; the 100th cell is empty.
    RecordingView view;
    folder.write("Dungeon_3.dat", numberedLines("L", 98) + "R..|x00A\r\n");
    loadFailure(view);
    EXPECT_EQ(view.calls[1 + 4 * 98], "99 text M65");
    EXPECT_EQ((*view.lines)[98], "R..|x00A");
    EXPECT_EQ((*view.lines)[99], "");
}

} // namespace
