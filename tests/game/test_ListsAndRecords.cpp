/*
 * Tests LineList, a fixed list of named lines for Level.dat and Drinks.dat, and GameRecords, which
 * reads a record table described by a RecordShape, both through a DataFolder. Files are filled
 * with "line N" so that every shown field reveals which file line it came from. A read keeps only
 * as many lines as the list or the table holds. Short or missing files are reported while the
 * blanks are filled. A write puts back the list's lines, or the whole file as it was read.
 */
#include "game/LineList.h"
#include "game/RecordFiles.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// "line 1" to "line <count>".
std::vector<std::string> numbered(int count) {
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k)
        lines.push_back("line " + std::to_string(k));
    return lines;
}

TEST(LineList, LevelsAndDrinksAreFixedListsNamedAsTheirBoxes) {
    const LineList levels = LineList::levels();
    EXPECT_STREQ(levels.fileName(), "Level.dat");
    ASSERT_EQ(levels.lineCount(), 20);
    EXPECT_EQ(levels.lineNames()[0], "Additional Levels");
    EXPECT_EQ(levels.lineNames()[1], "Level 1");
    EXPECT_EQ(levels.lineNames()[19], "Level 19");

    const LineList drinks = LineList::drinks();
    EXPECT_STREQ(drinks.fileName(), "Drinks.dat");
    ASSERT_EQ(drinks.lineCount(), 16);
    EXPECT_EQ(drinks.lineNames()[0], "Drink 1");
    EXPECT_EQ(drinks.lineNames()[15], "Drink 16");
}

TEST(LineList, ReadsItsLinesAndWritesExactlyThatManyBack) {
    TempFolder folder;
    const DataFolder data(folder.path(), runBackups());
    // Lines past the list belong to no box and are not kept.
    std::vector<std::string> file = numbered(22);
    // The file is spelled "LEVEL.DAT" while the list names "Level.dat". The read still finds it,
    // and the write goes back to the same spelling, leaving it the folder's only entry.
    folder.write("LEVEL.DAT", crlfLines(file));
    const LineList levels = LineList::levels();
    LineList::Read read = levels.read(data);
    EXPECT_FALSE(read.problem);
    // Of the 22 lines written, only the first 20 are expected back.
    file.resize(20);
    EXPECT_EQ(read.lines, file);

    read.lines[0] = "Legend";
    // write answers falsy on success. The file now holds exactly the 20 lines, so the two extra
    // ones are gone.
    ASSERT_FALSE(levels.write(data, read.lines));
    file[0] = "Legend";
    EXPECT_EQ(folder.read("LEVEL.DAT"), crlfLines(file));
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("LEVEL.DAT")});

    // The whole list is one row, record 1, with the line names as its field names.
    const TableRows rows = levels.rows(read.lines);
    EXPECT_EQ(rows.fieldNames, levels.lineNames());
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].record, 1);
    EXPECT_EQ(rows.rows[0].fields, file);
}

TEST(LineList, AShortFileFillsWhatItHasAndSaysHowShortItIs) {
    TempFolder folder;
    folder.write("Drinks.dat", crlfLines({"Ale", "Mead", "Wine"}));
    const LineList::Read read = LineList::drinks().read(DataFolder(folder.path(), runBackups()));
    ASSERT_TRUE(read.problem);
    EXPECT_EQ(read.problem->kind, FileError::Kind::EndsEarly);
    EXPECT_EQ(read.problem->text(),
              "Drinks.dat: the file ends after 3 of 16 lines; the rest is empty");
    std::vector<std::string> expected{"Ale", "Mead", "Wine"};
    // Three lines are read and the other 13 of the 16 stay empty strings.
    expected.resize(16);
    EXPECT_EQ(read.lines, expected);

    // A missing Level.dat is NotFound, and the list still comes back as 20 empty lines.
    const LineList::Read missing = LineList::levels().read(DataFolder(folder.path(), runBackups()));
    ASSERT_TRUE(missing.problem);
    EXPECT_EQ(missing.problem->kind, FileError::Kind::NotFound);
    EXPECT_EQ(missing.lines, std::vector<std::string>(20));
}

struct ShapeCase {
    const char* name;
    const RecordShape& shape;
    const char* fileName;
    int fileLines;
    int shownRecords;
    std::vector<std::string> fieldNames;
    // The file's line numbers that the first and last shown records' fields come from.
    std::vector<int> firstRecordLines;
    std::vector<int> lastRecordLines;
};

void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordFiles : public testing::TestWithParam<ShapeCase> {};

std::vector<std::string> linesNumbered(const std::vector<int>& numbers) {
    std::vector<std::string> lines;
    for (int k : numbers)
        lines.push_back("line " + std::to_string(k));
    return lines;
}

// Records are counted as the windows count them, fields from the first one a window shows;
// what a window never shows goes back to the file unchanged.
TEST_P(RecordFiles, ShowTheRecordsTheWindowShowsAndWriteTheWholeFileBack) {
    const ShapeCase& c = GetParam();
    TempFolder folder;
    const DataFolder data(folder.path(), runBackups());
    const std::string bytes = crlfLines(numbered(c.fileLines));
    folder.write(c.fileName, bytes);
    GameRecords records(c.shape);
    EXPECT_STREQ(c.shape.fileName, c.fileName);
    ASSERT_FALSE(records.read(data));

    const TableRows rows = records.rows();
    EXPECT_EQ(rows.fieldNames, c.fieldNames);
    ASSERT_EQ(rows.rows.size(), static_cast<std::size_t>(c.shownRecords));
    EXPECT_EQ(rows.rows.front().record, 1);
    EXPECT_EQ(rows.rows.front().fields, linesNumbered(c.firstRecordLines));
    EXPECT_EQ(rows.rows.back().record, c.shownRecords);
    EXPECT_EQ(rows.rows.back().fields, linesNumbered(c.lastRecordLines));

    // The file on disk is spoilt after the read, yet the write must put back the bytes as read,
    // including every line no window shows.
    folder.write(c.fileName, "spoilt\r\n");
    ASSERT_FALSE(records.write(data));
    EXPECT_EQ(folder.read(c.fileName), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RecordFiles,
    testing::Values(ShapeCase{"Armor",
                              armorShape(),
                              "Armor.dat",
                              52,
                              13,
                              {"Armor Name", "Cost", "Weight", "Class"},
                              {1, 2, 3, 4},
                              {49, 50, 51, 52}},
                    ShapeCase{"Weapons",
                              weaponShape(),
                              "Weapon.dat",
                              568,
                              71,
                              {"Name", "Cost", "Weight", "Type", "Use", "Short", "Medium", "Long"},
                              {1, 2, 3, 4, 5, 6, 7, 8},
                              {561, 562, 563, 564, 565, 566, 567, 568}},
                    // Record 0 takes lines 1 to 7; each record's field 0 is never shown.
                    ShapeCase{"MixedDrinks",
                              mixedDrinksShape(),
                              "Drinks Value.dat",
                              679,
                              96,
                              {"Charm", "Constitution", "Dexterity", "Intelligence", "Strength",
                               "Wisdom"},
                              {9, 10, 11, 12, 13, 14},
                              {674, 675, 676, 677, 678, 679}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(GameRecords, AShortFileLeavesTheRestEmptyAndSaysSo) {
    TempFolder folder;
    folder.write("Weapon.dat", crlfLines(numbered(100)));
    GameRecords weapons(weaponShape());
    const FileStatus problem = weapons.read(DataFolder(folder.path(), runBackups()));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, FileError::Kind::EndsEarly);
    EXPECT_EQ(problem->text(),
              "Weapon.dat: the file ends after 100 of 568 lines; the rest is empty");
    EXPECT_EQ(weapons.table().cell(13, 4), "line 100");
    EXPECT_EQ(weapons.table().cell(13, 5), "");
    // The table has room for 76 weapons; the file and the window have 71.
    EXPECT_EQ(weapons.table().highestRecord(), 76);
}

} // namespace
