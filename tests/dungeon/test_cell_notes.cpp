/*
 * Tests how a dungeon cell is described to the operator: the tooltip, the name a screen reader
 * hears, and the monster name taken from a names file. A tooltip case writes its names file into a
 * temporary folder, or none, reads MonsterNames from that folder, decodes the cell line and
 * compares cellTooltip's text. The same case ties cellName, missingMonster and loadedCellName to
 * the tooltip's first two lines, so the four texts cannot drift apart. Further tests cover
 * cellHeard's row and column and how many names MonsterNames keeps.
 */
#include "dungeon/CellNotes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTextDocument>
#include <optional>
#include <string>
#include <vector>

namespace {

// Names file lines: names of monsters 1 to count, "Monster <n>" except where given.
std::string namesFile(int count, std::vector<std::pair<int, std::string>> named) {
    // Line n-1 holds monster n's name, so {84, "Goblin King"} replaces index 83; every given n
    // must lie in 1..count.
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n)
        lines.push_back("Monster " + std::to_string(n));
    for (const auto& [n, name] : named)
        lines[static_cast<std::size_t>(n - 1)] = name;
    return crlfLines(lines);
}

// One parametrised tooltip case; name becomes the test name's suffix through the instantiation's
// name generator.
struct TooltipCase {
    const char* name;
    int cellNumber;
    std::string line;
    // The names file's name in the folder and its bytes; no file when the name is empty.
    std::string namesFileName;
    std::string namesBytes;
    const char* tooltip;
};

// Prints only the case name, so a failure message does not dump the raw line bytes.
void PrintTo(const TooltipCase& c, std::ostream* out) {
    *out << c.name;
}

class CellTooltip : public testing::TestWithParam<TooltipCase> {};

TEST_P(CellTooltip, TellsWhatTheCellHolds) {
    const TooltipCase& c = GetParam();
    TempFolder folder;
    if (!c.namesFileName.empty())
        folder.write(c.namesFileName, c.namesBytes);
    // Read before the cell is decoded; with no file the cases expect no "Name:" line and no
    // missing-monster text.
    const MonsterNames names = MonsterNames::readFrom(folder.path());

    const DungeonCell cell = decodeCellLine(c.line, c.cellNumber);
    const QString tooltip = cellTooltip(c.cellNumber, cell, c.line, names);
    EXPECT_EQ(tooltip, QString::fromUtf8(c.tooltip));
    // The first line is the cell's name; a screen reader hears what is missing with it.
    EXPECT_EQ(tooltip.section(QLatin1Char('\n'), 0, 0), cellName(c.cellNumber, cell));
    // loadedCellName must be cellName alone, or cellName, a comma and the missing text;
    // MonsterPastTheNamesFileEnd gives "Cell 2: monster 66, no monster 66: Monster Names.dat holds
    // 65 names".
    const QString missing = missingMonster(cell, names);
    EXPECT_EQ(loadedCellName(c.cellNumber, cell, names),
              missing.isEmpty() ? cellName(c.cellNumber, cell)
                                : cellName(c.cellNumber, cell) + QStringLiteral(", ") + missing);
    // When a monster is missing, that text is the tooltip's second line, straight after the cell's
    // name.
    if (!missing.isEmpty()) {
        EXPECT_EQ(tooltip.section(QLatin1Char('\n'), 1, 1), missing);
    }
    // A tooltip that Qt took for markup would hide or mangle a name or line holding tags.
    EXPECT_FALSE(Qt::mightBeRichText(tooltip));
}

// The monster code is the byte at index 7 ('T' is 84, byte 0 is 256) and the item code the byte at
// index 4; 'S' at index 1 and 'E' at index 2 mark tall and wide, though cell 20 in the bottom row
// is not tall. In a names file byte 26 ends the file yet keeps the part before it: "A\r\nB\x1a"
// gives 2 names with B as name 2. Control bytes show as ^ and a letter, and 0x80 shows as €.
const TooltipCase tooltipCases[] = {
    {"MonsterWithItsName", 37, "RSE|x00T", "Monster Names.dat",
     namesFile(90, {{84, "Goblin King"}}),
     "Cell 37: monster 84\nName: Goblin King\nWide and tall\nLine as stored: RSE|x00T"},
    {"MonsterWithoutNamesFile", 37, "RSE|x00T", "", "",
     "Cell 37: monster 84\nWide and tall\nLine as stored: RSE|x00T"},
    {"NamesFileInOtherCase", 2, "R..|x00B", "MONSTER NAMES.DAT", namesFile(66, {{66, "Troll"}}),
     "Cell 2: monster 66\nName: Troll\nLine as stored: R..|x00B"},
    {"MonsterPastTheNamesFileEnd", 2, "R..|x00B", "Monster Names.dat", namesFile(65, {}),
     "Cell 2: monster 66\nno monster 66: Monster Names.dat holds 65 names\nLine as stored: "
     "R..|x00B"},
    {"MonsterWithAnEmptyName", 2, "R..|x00B", "Monster Names.dat", namesFile(66, {{66, ""}}),
     "Cell 2: monster 66\nLine as stored: R..|x00B"},
    {"MonsterCode0IsMonster256", 91, std::string("R.E|x00\0", 8), "Monster Names.dat",
     namesFile(256, {{256, "Last"}}),
     "Cell 91: monster 256\nName: Last\nWide\nLine as stored: R.E|x00^@"},
    {"Byte26EndsTheNamesFile", 2, "R..|x00\x03", "Monster Names.dat", "A\r\nB\x1a\r\nC\r\n",
     "Cell 2: monster 3\nno monster 3: Monster Names.dat holds 2 names\nLine as stored: "
     "R..|x00^C"},
    {"EmptyNamesFileNamesNoMonster", 2, "R..|x00\x01", "Monster Names.dat", "",
     "Cell 2: monster 1\nno monster 1: Monster Names.dat holds 0 names\nLine as stored: "
     "R..|x00^A"},
    {"NameBeforeByte26", 3, "R..|x00\x02", "Monster Names.dat", "A\r\nB\x1a\r\nC\r\n",
     "Cell 3: monster 2\nName: B\nLine as stored: R..|x00^B"},
    {"MarkupInANameStaysText", 1, "R..|x00\x01", "Monster Names.dat", "<b>Orc</b> &lt;\r\n",
     "Cell 1: monster 1\nName: <b>Orc</b> &lt;\nLine as stored: R..|x00^A"},
    {"ItemHasNoMonsterName", 5, "R..|X00A", "Monster Names.dat", namesFile(90, {}),
     "Cell 5: item 88, also monster 65\nLine as stored: R..|X00A"},
    {"ItemPastTheNamesFileEndIsNoMonster", 5, "R..|X00A", "Monster Names.dat", namesFile(3, {}),
     "Cell 5: item 88, also monster 65\nLine as stored: R..|X00A"},
    {"TallExit", 9,
     "RS.|\x01"
     "00x",
     "", "", "Cell 9: exit\nTall\nLine as stored: RS.|^A00x"},
    {"WideDrop", 10,
     "R.E|\x02"
     "00x",
     "", "", "Cell 10: drop\nWide\nLine as stored: R.E|^B00x"},
    {"BottomRowIsNeverTall", 20, "RS.|x00A", "", "",
     "Cell 20: monster 65\nLine as stored: RS.|x00A"},
    {"Empty", 100, "", "", "", "Cell 100: empty\nLine as stored: "},
    {"ControlBytesAndCodePage", 4, "R..|x00x\t\x7f\n\x80\xe9", "", "",
     "Cell 4: empty\nLine as stored: R..|x00x^I^?^J€é"},
};

// The generated test names come from each case's name, so these names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CellTooltip, testing::ValuesIn(tooltipCases),
                         [](const testing::TestParamInfo<TooltipCase>& info) {
                             return std::string(info.param.name);
                         });

// What a screen reader hears after a cell's name: where it lies (cells run down each column),
// what it holds, what the shown one hides and the monster's name.
TEST(CellHeard, TellsRowColumnContentsAndName) {
    TempFolder folder;
    folder.write("Monster Names.dat", namesFile(90, {{84, "Cave Troll"}}));
    const MonsterNames names = MonsterNames::readFrom(folder.path());
    // Cells run down each column: cell 37 is row (37-1)%10+1 = 7 and column (37-1)/10+1 = 4. A
    // name follows only when the shown content is a monster, so cell 4, which shows item 66, gets
    // none.
    const struct {
        int cell;
        std::string line;
        const char* heard;
    } cases[] = {
        {37, "R..|x00T", "row 7, column 4: monster 84, Cave Troll"},
        {4, "R..|B00A", "row 4, column 1: item 66, also monster 65"},
        {12, "R..|A00B", "row 2, column 2: monster 66, also item 65, Monster 66"},
        {100,
         "R..|\x01"
         "00A",
         "row 10, column 10: monster 65, also exit, Monster 65"},
        {1, "R..|x00x", "row 1, column 1: empty"},
    };
    for (const auto& c : cases) {
        const QString heard = cellHeard(c.cell, decodeCellLine(c.line, c.cell), names);
        EXPECT_EQ(heard, QString::fromUtf8(c.heard)) << c.cell;
    }
    // cellName carries the same "also" part as cellHeard, but with the cell number in place of the
    // row and column.
    EXPECT_EQ(cellName(4, decodeCellLine("R..|B00A", 4)),
              QStringLiteral("Cell 4: item 66, also monster 65"));
}

TEST(MonsterNames, ReadsAtMostTheMonstersACodeCanName) {
    TempFolder folder;
    folder.write("Monster Names.dat", namesFile(300, {}));
    const MonsterNames names = MonsterNames::readFrom(folder.path());
    // ASSERT rather than EXPECT, so a null is not dereferenced on the next line.
    ASSERT_NE(names.nameOf(256), nullptr);
    EXPECT_EQ(*names.nameOf(256), "Monster 256");
    // 300 lines are written, yet names 257 and up are not kept, and 0 names no monster.
    EXPECT_EQ(names.nameOf(257), nullptr);
    EXPECT_EQ(names.nameOf(0), nullptr);
}

TEST(MonsterNames, AFolderInTheFilesPlaceGivesNoNames) {
    TempFolder folder;
    // A folder under the names file's name reads as no names instead of failing the read.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Monster Names.dat")));
    EXPECT_EQ(MonsterNames::readFrom(folder.path()).nameOf(1), nullptr);
}

} // namespace
