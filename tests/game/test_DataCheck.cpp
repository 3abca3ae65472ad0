/*
 * Checks that linesNeverRead reports the lines of a table file that lie past what the game reads.
 * Each case writes a file of numbered lines, and sometimes a "Monster Names.dat", into a temporary
 * data folder. It then expects either no report or exactly one BadValue error that gives the file
 * name, line, reason and path. How many monster lines are needed depends on how many lines the
 * names file has. Short, missing or unknown files report nothing here.
 */
#include "game/DataCheck.h"
#include "store/DataFolder.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NeverReadCase {
    const char* name;
    const char* file;   // the table file asked about
    int lines;          // lines written to it
    int monsterNames;   // lines of "Monster Names.dat"; -1 for no such file
    const char* reason; // empty when every line is read
    int line;
};

void PrintTo(const NeverReadCase& c, std::ostream* out) {
    *out << c.name;
}

class LinesNeverRead : public testing::TestWithParam<NeverReadCase> {};

TEST_P(LinesNeverRead, TellsTheLinesPastWhatTheGameReads) {
    const NeverReadCase& c = GetParam();
    TempFolder folder;
    folder.write(c.file, numberedLines("x", c.lines));
    if (c.monsterNames >= 0)
        folder.write("Monster Names.dat", numberedLines("Name ", c.monsterNames));

    const std::vector<FileError> found =
        linesNeverRead(DataFolder(folder.path(), runBackups()), c.file);
    // An empty reason means the file is whole, short or not a table, so nothing may be reported.
    if (std::string(c.reason).empty()) {
        EXPECT_TRUE(found.empty()) << found.front().text();
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, FileError::Kind::BadValue);
    EXPECT_EQ(found[0].fileName, c.file);
    // The line is the first one the game never reads, one past what it needs. For example, 60
    // armor lines against the 52 needed give 53, and 14 monster lines against 3 names × 4 = 12
    // give 13.
    EXPECT_EQ(found[0].line, c.line);
    EXPECT_EQ(found[0].reason, c.reason);
    EXPECT_EQ(found[0].path, folder.pathOf(c.file).toStdString());
}

// In "MonstersWithoutNamesTellNothing" there is no names file, so the needed count is unknown and
// even 14 monster lines go unreported.
const NeverReadCase neverReadCases[] = {
    {"ArmorWhole", "Armor.dat", 52, -1, "", 0},
    {"ArmorShortIsTheReadsBusiness", "Armor.dat", 40, -1, "", 0},
    {"ArmorLong", "Armor.dat", 60, -1,
     "60 lines where 13 armors of 4 lines need 52; the game never reads the rest", 53},
    {"DefaultsLong", "Defaults.dat", 27, -1,
     "27 lines where the 13 minimums and maximums need 26; the game never reads the rest", 27},
    {"LevelsLong", "Level.dat", 21, -1,
     "21 lines where the 20 levels need 20; the game never reads the rest", 21},
    {"DrinksWhole", "Drinks.dat", 16, -1, "", 0},
    {"WeaponsLong", "Weapon.dat", 569, -1,
     "569 lines where 71 weapons of 8 lines need 568; the game never reads the rest", 569},
    {"MixedDrinksWhole", "Drinks Value.dat", 679, -1, "", 0},
    {"MonstersPairedWithTheNames", "New Monster.dat", 12, 3, "", 0},
    {"MonstersPastTheNames", "New Monster.dat", 14, 3,
     "14 lines where the 3 names of \"Monster Names.dat\", four lines a monster, need 12; the "
     "game never reads the rest",
     13},
    {"MonstersWithoutNamesTellNothing", "New Monster.dat", 14, -1, "", 0},
    {"NoTableFile", "Gangs.dat", 100, -1, "", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinesNeverRead, testing::ValuesIn(neverReadCases),
                         [](const testing::TestParamInfo<NeverReadCase>& info) {
                             return std::string(info.param.name);
                         });

// A file that is not there gets no report from this check, since reading it is where that shows.
TEST(LinesNeverRead, AMissingFileIsTheReadsBusiness) {
    TempFolder folder;
    EXPECT_TRUE(linesNeverRead(DataFolder(folder.path(), runBackups()), "Armor.dat").empty());
}

} // namespace
