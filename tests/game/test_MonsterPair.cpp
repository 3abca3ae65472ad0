/*
 * MonsterPair reads a names file and a records file from a data folder as one table of monsters
 * and writes both files back, while MonsterNames is a read-only lookup of names by number. Each
 * test writes the files into a TempFolder, builds the object on a DataFolder with runBackups(),
 * and calls read() before count(), rows(), table() or write(). The records file holds four lines
 * per monster: the name again, then three fields, so the three monsters here need twelve lines.
 * read() reports a missing names file, a missing records file and a records file cut short as
 * separate optional problems, and write() returns an empty FileStatus when both files were
 * written.
 */
#include "game/MonsterFiles.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string names = crlfLines({"Orc", "Troll", "Dragon"});
// Four lines per monster: the name repeated, then three field values printed with a leading blank.
const std::string records =
    crlfLines({"Orc", " 5", " 2", " 1", "Troll", " 9", " 4", " 3", "Dragon", " 90", " 40", " 30"});

TEST(MonsterPair, ReadsTheNamesAndTheirRecordsAndWritesBothBack) {
    TempFolder folder;
    folder.write("Monster Names.dat", names);
    folder.write("New Monster.dat", records);
    MonsterPair pair{DataFolder(folder.path(), runBackups())};
    // read() fills the table and the count that every later call in this test uses.
    const MonsterPair::Read read = pair.read();
    EXPECT_FALSE(read.namesProblem);
    EXPECT_FALSE(read.recordsProblem);
    EXPECT_FALSE(read.shortRecords);
    ASSERT_EQ(read.names.size(), 3u);
    EXPECT_EQ(read.names[2], "Dragon");
    ASSERT_EQ(pair.count(), 3);

    // The header counts the name as field 1, so the three record fields are named 2 to 4, and each
    // row carries its 1-based monster number, which is 2 for Troll.
    const TableRows rows = pair.rows();
    EXPECT_EQ(rows.fieldNames, (std::vector<std::string>{"Monster Name", "Monster Field 2",
                                                         "Monster Field 3", "Monster Field 4"}));
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[1], (TableRow{2, {"Troll", " 9", " 4", " 3"}}));

    // A renamed monster is renamed in both files: the records repeat the name.
    pair.table().setCell(2, 1, "Cave Troll");
    // An empty FileStatus means success; table cells are 1-based, so (2, 1) is Troll's name, and
    // the new name lands in both files.
    ASSERT_FALSE(pair.write());
    EXPECT_EQ(folder.read("Monster Names.dat"), crlfLines({"Orc", "Cave Troll", "Dragon"}));
    EXPECT_EQ(folder.read("New Monster.dat"),
              crlfLines({"Orc", " 5", " 2", " 1", "Cave Troll", " 9", " 4", " 3", "Dragon", " 90",
                         " 40", " 30"}));
}

// The names file alone says how many monsters there are; the records' first line of each
// monster is the name again and is not read as a field.
TEST(MonsterPair, TheNamesCountTheMonstersAndTheRecordsRepeatOfTheNameIsNotAField) {
    TempFolder folder;
    folder.write("Monster Names.dat", crlfLines({"Orc"}));
    folder.write("New Monster.dat", crlfLines({"Goblin", " 5", " 2", " 1", "Troll", " 9"}));
    MonsterPair pair{DataFolder(folder.path(), runBackups())};
    const MonsterPair::Read read = pair.read();
    EXPECT_FALSE(read.recordsProblem);
    EXPECT_FALSE(read.shortRecords);
    // The count comes from the single name, so the records after the first four lines are not
    // read, and the name column takes "Orc" from the names file, not "Goblin".
    ASSERT_EQ(pair.count(), 1);
    EXPECT_EQ(pair.rows().rows[0], (TableRow{1, {"Orc", " 5", " 2", " 1"}}));
}

// recordLines is how many of the twelve lines are written, firstShort is the 1-based number of the
// first monster whose four lines are not all there, and missingFields is how many of its three
// fields are absent. With 8 lines Orc and Troll are whole and Dragon has no line, giving 3 and 3;
// with 11 lines only Dragon's last field is gone, giving 3 and 1.
struct ShortCase {
    const char* name;
    int recordLines; // of the 12 that three monsters need
    int firstShort;
    int missingFields;
};

// Prints only the case name, so gtest's messages name the cut.
void PrintTo(const ShortCase& c, std::ostream* out) {
    *out << c.name;
}

class ShortRecordsFile : public testing::TestWithParam<ShortCase> {};

TEST_P(ShortRecordsFile, NamesTheFirstMonsterItCutsAndHowManyFieldsItLacks) {
    TempFolder folder;
    folder.write("Monster Names.dat", names);
    const std::vector<std::string> all = {"Orc", " 5", " 2",     " 1",  "Troll", " 9",
                                          " 4",  " 3", "Dragon", " 90", " 40",   " 30"};
    // Writes only the first recordLines of the twelve lines.
    folder.write("New Monster.dat", crlfLines(std::vector<std::string>(
                                        all.begin(), all.begin() + GetParam().recordLines)));
    MonsterPair pair{DataFolder(folder.path(), runBackups())};
    const MonsterPair::Read read = pair.read();
    EXPECT_FALSE(read.recordsProblem);
    ASSERT_TRUE(read.shortRecords);
    EXPECT_EQ(read.shortRecords->path, folder.pathOf("New Monster.dat").toStdString());
    EXPECT_EQ(read.shortRecords->linesRead, GetParam().recordLines);
    EXPECT_EQ(read.shortRecords->linesWanted, 12);
    EXPECT_EQ(read.shortRecords->firstShort, GetParam().firstShort);
    EXPECT_EQ(read.shortRecords->missingFields, GetParam().missingFields);
    // Every name is there, and what the records had.
    EXPECT_EQ(pair.table().cell(3, 1), "Dragon");
    // Orc's last field is the file's fourth line, so it is there only when at least four lines
    // were written; Dragon's last field is the twelfth line, which every case here cuts.
    EXPECT_EQ(pair.table().cell(1, 4), GetParam().recordLines >= 4 ? " 1" : "");
    EXPECT_EQ(pair.table().cell(3, 4), "");
}

INSTANTIATE_TEST_SUITE_P(Cuts, ShortRecordsFile,
                         testing::Values(ShortCase{"EmptyFile", 0, 1, 3},
                                         ShortCase{"InTheFirstMonster", 2, 1, 2},
                                         ShortCase{"AfterTheSecondMonster", 8, 3, 3},
                                         ShortCase{"OneFieldMissing", 11, 3, 1}),
                         [](const testing::TestParamInfo<ShortCase>& info) {
                             // The case name becomes the test's suffix, as in
                             // Cuts/ShortRecordsFile.NamesTheFirstMonsterItCutsAndHowManyFieldsItLacks/EmptyFile.
                             return std::string(info.param.name);
                         });

TEST(MonsterPair, MissingFilesAreProblemsOfTheirOwnKind) {
    // Without the names file the count is 0 even though the records file is whole, and the
    // problem's text starts with the file's name.
    TempFolder folder;
    folder.write("New Monster.dat", records);
    MonsterPair pair{DataFolder(folder.path(), runBackups())};
    MonsterPair::Read read = pair.read();
    ASSERT_TRUE(read.namesProblem);
    EXPECT_EQ(read.namesProblem->kind, FileError::Kind::NotFound);
    EXPECT_EQ(read.namesProblem->text(), "Monster Names.dat: file not found");
    EXPECT_FALSE(read.recordsProblem);
    EXPECT_EQ(pair.count(), 0);

    // With names but no records, the records problem is NotFound rather than a short file, and the
    // names still fill the table.
    TempFolder other;
    other.write("Monster Names.dat", names);
    MonsterPair named{DataFolder(other.path(), runBackups())};
    read = named.read();
    EXPECT_FALSE(read.namesProblem);
    ASSERT_TRUE(read.recordsProblem);
    EXPECT_EQ(read.recordsProblem->kind, FileError::Kind::NotFound);
    EXPECT_FALSE(read.shortRecords);
    EXPECT_EQ(named.count(), 3);
    EXPECT_EQ(named.table().cell(2, 1), "Troll");
}

// Both files are written as one: a records file that cannot be written leaves the names as
// they were too.
TEST(MonsterPair, ARecordsFileThatCannotBeWrittenKeepsTheNames) {
    TempFolder folder;
    folder.write("Monster Names.dat", names);
    // A folder under the records file's name makes writing that file fail.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("New Monster.dat")));
    MonsterPair pair{DataFolder(folder.path(), runBackups())};
    // reset(1) gives the table one monster to edit without any read().
    pair.reset(1);
    pair.table().setCell(1, 1, "Imp");
    const FileStatus failed = pair.write();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "New Monster.dat");
    EXPECT_EQ(failed->kind, FileError::Kind::NotOrdinaryFile);
    // The names file keeps its three lines, although "Imp" would have replaced its first one.
    EXPECT_EQ(folder.read("Monster Names.dat"), names);
}

// The file is written in capitals and readFrom still finds it; nameOf is 1-based and gives null
// for 0 and for any number past 256, although 300 names were written.
TEST(MonsterNames, ADungeonReadsAtMost256NamesUpToTheByte26) {
    TempFolder folder;
    std::vector<std::string> many;
    for (int k = 1; k <= 300; ++k)
        many.push_back(std::string(1, 'M').append(std::to_string(k))); // GCC bug 105329
    folder.write("MONSTER NAMES.DAT", crlfLines(many));
    const MonsterNames all = MonsterNames::readFrom(folder.path());
    ASSERT_TRUE(all.nameOf(256));
    EXPECT_EQ(*all.nameOf(256), "M256");
    EXPECT_EQ(all.nameOf(257), nullptr);
    EXPECT_EQ(all.nameOf(0), nullptr);

    // Reading stops at the 0x1a byte, so "Troll" is kept and "Dragon" after it is not read.
    folder.write("MONSTER NAMES.DAT", "Orc\r\nTroll\x1a"
                                      "Dragon\r\n");
    const MonsterNames cut = MonsterNames::readFrom(folder.path());
    ASSERT_TRUE(cut.nameOf(2));
    EXPECT_EQ(*cut.nameOf(2), "Troll");
    EXPECT_EQ(cut.nameOf(3), nullptr);
}

} // namespace
