/*
 * These tests cover the three-way comparison of a table: the version read earlier (base), the file
 * as it is now (theirs) and the window's edited copy (mine). fieldState judges one field from its
 * three optional texts, where nullopt means the record is absent from that version. TableMerge
 * lists each field whose state is not Unchanged, with labels for its record and field, and
 * canKeepBoth() is false when any listed field is a Conflict. keepBoth then puts both sides'
 * changes into the file's version. compareRecords, compareLines, compareDefaults and
 * compareMonsters build such a merge for each window, naming records and fields as that window's
 * boxes do.
 */
#include "game/MonsterFiles.h"
#include "game/RecordFiles.h"
#include "game/TableMerge.h"
#include "game/WindowTables.h"
#include "store/DataFolder.h"
#include "tests/support/FieldStates.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(FieldState, TellsWhoChangedAFieldAbsentFieldsIncluded) {
    struct Case {
        const char* name;
        FieldText base, theirs, mine;
        FieldState state;
    };
    // Texts compare exactly, so " 17" and "17" differ. A record that only the file added or
    // removed counts as the file's change, but a removal against the window's edit is a Conflict.
    const Case cases[] = {
        {"all the same", " 17", " 17", " 17", FieldState::Unchanged},
        {"only the file", " 17", " 16", " 17", FieldState::TheirsChanged},
        {"only the window", " 17", " 17", " 20", FieldState::MineChanged},
        {"both the same way", " 17", " 16", " 16", FieldState::BothSame},
        {"both differently", " 17", " 16", " 20", FieldState::Conflict},
        {"a blank is a change", " 17", "17", " 17", FieldState::TheirsChanged},
        {"emptied by the file", "Sword", "", "Sword", FieldState::TheirsChanged},
        {"a record the file added", std::nullopt, "Imp", std::nullopt, FieldState::TheirsChanged},
        {"a record the file removed", "Imp", std::nullopt, "Imp", FieldState::TheirsChanged},
        {"removed by the file, edited by the window", "Imp", std::nullopt, "Big Imp",
         FieldState::Conflict},
        {"absent in all three", std::nullopt, std::nullopt, std::nullopt, FieldState::Unchanged},
    };
    // stateName turns a state into text, so a failure prints the states by name.
    for (const Case& c : cases)
        EXPECT_EQ(stateName(fieldState(c.base, c.theirs, c.mine)), std::string(stateName(c.state)))
            << c.name;
}

// A small table of text as the armor file lies: record, name, cost, weight.
TableText armor(const TableText::Rows& rows) {
    // Column 0 holds the record number, which is not listed as a field.
    return {{"Record", "Armor Name", "Cost", "Weight"}, rows};
}

const TableText base = armor({{"1", "Leather", " 17", " 5"}, {"2", "Chain", " 40", " 9"}});

// Field names skip the "Record" column, and a row's label is its 1-based number, a blank and the
// version's cell 0, giving "1 Leather" in the cases below.
TableLabels labelsOf(const TableText& table) {
    return {{table.header.begin() + 1, table.header.end()},
            [](std::size_t row, const TableVersion& version) {
                return std::to_string(row + 1).append(1, ' ').append(version.cell(row, 0));
            }};
}

// What a difference shows the operator, in one line.
struct Shown {
    // One listed difference reduced to strings, so that whole lists can be compared with
    // EXPECT_EQ.
    std::string record;
    std::string field;
    std::optional<std::string> base, theirs, mine;
    FieldState state;

    bool operator==(const Shown& other) const {
        return record == other.record && field == other.field && base == other.base &&
               theirs == other.theirs && mine == other.mine && state == other.state;
    }
};

void PrintTo(const Shown& shown, std::ostream* out) {
    const auto text = [](const std::optional<std::string>& t) {
        // Quotes a text so its blanks show, and prints "none" for an absent field.
        return t ? std::string(1, '"').append(*t).append(1, '"') : std::string("none");
    };
    *out << shown.record << " / " << shown.field << ": " << text(shown.base) << ' '
         << text(shown.theirs) << ' ' << text(shown.mine) << ' ' << stateName(shown.state);
}

struct MergeCase {
    const char* name;
    TableText theirs;
    TableText mine;
    std::vector<Shown> shown;
    bool canKeepBoth;
    // kept is checked only when canKeepBoth is true.
    TableText kept; // when both can be kept
};

void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << c.name;
}

// Every case starts from base. With disjoint edits, the file's cost of 16 for Leather and the
// window's weight of 12 for Chain give one TheirsChanged and one MineChanged, and both are kept. A
// change that both sides made alike is still listed, as BothSame. A record the file added is
// listed field by field with base and mine absent. A record the file removed is dropped from the
// kept table when the window left it alone, and is a Conflict when the window edited it.
std::vector<MergeCase> mergeCases() {
    using S = FieldState;
    return {
        {"nothing changed", base, base, {}, true, base},
        {"disjoint edits: the game's cost, the window's weight",
         armor({{"1", "Leather", " 16", " 5"}, {"2", "Chain", " 40", " 9"}}),
         armor({{"1", "Leather", " 17", " 5"}, {"2", "Chain", " 40", " 12"}}),
         {{"1 Leather", "Cost", " 17", " 16", " 17", S::TheirsChanged},
          {"2 Chain", "Weight", " 9", " 9", " 12", S::MineChanged}},
         true,
         armor({{"1", "Leather", " 16", " 5"}, {"2", "Chain", " 40", " 12"}})},
        {"disjoint edits in one record",
         armor({{"1", "Leather", " 16", " 5"}, {"2", "Chain", " 40", " 9"}}),
         armor({{"1", "Hide", " 17", " 5"}, {"2", "Chain", " 40", " 9"}}),
         {{"1 Leather", "Armor Name", "Leather", "Leather", "Hide", S::MineChanged},
          {"1 Leather", "Cost", " 17", " 16", " 17", S::TheirsChanged}},
         true,
         armor({{"1", "Hide", " 16", " 5"}, {"2", "Chain", " 40", " 9"}})},
        {"overlapping edits to the same value",
         armor({{"1", "Leather", " 16", " 5"}, {"2", "Chain", " 41", " 9"}}),
         armor({{"1", "Leather", " 16", " 5"}, {"2", "Chain", " 40", " 9"}}),
         {{"1 Leather", "Cost", " 17", " 16", " 16", S::BothSame},
          {"2 Chain", "Cost", " 40", " 41", " 40", S::TheirsChanged}},
         true,
         armor({{"1", "Leather", " 16", " 5"}, {"2", "Chain", " 41", " 9"}})},
        {"conflicting edits",
         armor({{"1", "Leather", " 16", " 5"}, {"2", "Chain", " 40", " 9"}}),
         armor({{"1", "Leather", " 20", " 5"}, {"2", "Chain", " 40", " 10"}}),
         {{"1 Leather", "Cost", " 17", " 16", " 20", S::Conflict},
          {"2 Chain", "Weight", " 9", " 9", " 10", S::MineChanged}},
         false,
         {}},
        {"the file grew by a record",
         armor({{"1", "Leather", " 17", " 5"},
                {"2", "Chain", " 40", " 9"},
                {"3", "Plate", " 90", " 20"}}),
         armor({{"1", "Leather", " 18", " 5"}, {"2", "Chain", " 40", " 9"}}),
         {{"1 Leather", "Cost", " 17", " 17", " 18", S::MineChanged},
          {"3 Plate", "Armor Name", std::nullopt, "Plate", std::nullopt, S::TheirsChanged},
          {"3 Plate", "Cost", std::nullopt, " 90", std::nullopt, S::TheirsChanged},
          {"3 Plate", "Weight", std::nullopt, " 20", std::nullopt, S::TheirsChanged}},
         true,
         armor({{"1", "Leather", " 18", " 5"},
                {"2", "Chain", " 40", " 9"},
                {"3", "Plate", " 90", " 20"}})},
        {"the file lost a record the window did not touch",
         armor({{"1", "Leather", " 17", " 5"}}),
         armor({{"1", "Leather", " 17", " 6"}, {"2", "Chain", " 40", " 9"}}),
         {{"1 Leather", "Weight", " 5", " 5", " 6", S::MineChanged},
          {"2 Chain", "Armor Name", "Chain", std::nullopt, "Chain", S::TheirsChanged},
          {"2 Chain", "Cost", " 40", std::nullopt, " 40", S::TheirsChanged},
          {"2 Chain", "Weight", " 9", std::nullopt, " 9", S::TheirsChanged}},
         true,
         armor({{"1", "Leather", " 17", " 6"}})},
        {"the file lost a record the window edited",
         armor({{"1", "Leather", " 17", " 5"}}),
         armor({{"1", "Leather", " 17", " 5"}, {"2", "Chain", " 44", " 9"}}),
         {{"2 Chain", "Armor Name", "Chain", std::nullopt, "Chain", S::TheirsChanged},
          {"2 Chain", "Cost", " 40", std::nullopt, " 44", S::Conflict},
          {"2 Chain", "Weight", " 9", std::nullopt, " 9", S::TheirsChanged}},
         false,
         {}},
    };
}

class TableMergeTest : public testing::TestWithParam<MergeCase> {};

// Only what differs is listed, with all three versions; both changes are kept only where they
// touch different fields, taking the file's value where only the file changed and the
// window's where only the window changed.
TEST_P(TableMergeTest, ListsWhatDiffersAndKeepsBothWhereNoFieldConflicts) {
    const MergeCase& c = GetParam();
    // Labels come from base for every case.
    const TableMerge merge(labelsOf(base), versionOf(base), versionOf(c.theirs), versionOf(c.mine));
    std::vector<Shown> shown;
    // Differences come in record order and, within a record, in field order.
    for (const FieldVersions& f : merge.differences())
        shown.push_back({f.record, f.fieldName, f.base, f.theirs, f.mine, f.state});
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(merge.canKeepBoth(), c.canKeepBoth);
    if (c.canKeepBoth) {
        // keepBoth starts from the file's version, and only the rows are compared.
        const TableText kept = keepBoth(merge, c.theirs);
        EXPECT_EQ(kept.rows(), c.kept.rows());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TableMergeTest, testing::ValuesIn(mergeCases()),
                         [](const testing::TestParamInfo<MergeCase>& info) {
                             // Case names hold blanks and colons, which a gtest name cannot
                             // contain, so only letters and digits are kept.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// The mixed drinks' record 0 and field 0 are never shown but are written back: a change the
// game made there is listed, labelled by number, and kept.
TEST(WindowTables, HiddenRecordsAndFieldsOfARecordFileAreComparedAndKept) {
    // Mixed drinks hide record 0 and field 0 in the window, but both are still compared, labelled
    // by number as "0" and "Field 0".
    const RecordShape& shape = mixedDrinksShape();
    RecordTable read(shape.tableRecords, shape.range.lastField);
    read.setCell(0, 0, " 1");
    read.setCell(3, 2, " 5");
    // theirs and mine are copies of read with one change each.
    RecordTable theirs = read;
    theirs.setCell(0, 0, " 2");
    RecordTable mine = read;
    // The window changes record 3's field 2, which the shape names "Constitution".
    mine.setCell(3, 2, "-5");

    const TableMerge merge = compareRecords(shape, read, theirs, mine);
    ASSERT_EQ(merge.differences().size(), 2u);
    EXPECT_EQ(merge.differences()[0].record, "0");
    EXPECT_EQ(merge.differences()[0].fieldName, "Field 0");
    EXPECT_EQ(merge.differences()[1].record, "3");
    EXPECT_EQ(merge.differences()[1].fieldName, "Constitution");
    ASSERT_TRUE(merge.canKeepBoth());
    // This keepBoth writes the merge into theirs in place, so both changes end up there.
    keepBoth(merge, shape, theirs);
    EXPECT_EQ(theirs.cell(0, 0), " 2");
    EXPECT_EQ(theirs.cell(3, 2), "-5");
}

// A record is named by its number and by the field its table names it with; a table without
// such a field, or a record whose name is empty, is named by its number alone.
struct RecordNameCase {
    const char* name;
    const RecordShape& shape;
    int record;
    int nameField; // where the test puts a text, which names the record or not
    const char* text;
    const char* named;
};

void PrintTo(const RecordNameCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordNames : public testing::TestWithParam<RecordNameCase> {};

TEST_P(RecordNames, AreTheNumberAndTheShapesNameField) {
    const RecordNameCase& c = GetParam();
    RecordTable read(c.shape.tableRecords, c.shape.range.lastField);
    read.setCell(c.record, c.nameField, c.text);
    RecordTable mine = read;
    // Changing only the shape's last field gives exactly one difference, whose record label is
    // then checked.
    mine.setCell(c.record, c.shape.range.lastField, " 7");
    const TableMerge merge = compareRecords(c.shape, read, read, mine);
    ASSERT_EQ(merge.differences().size(), 1u);
    EXPECT_EQ(merge.differences()[0].record, c.named);
}

// Armor and weapons are named by field 1, and an empty name leaves the number alone. Mixed drinks
// get the number alone, whichever field holds the text.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RecordNames,
    testing::Values(RecordNameCase{"Armor", armorShape(), 2, 1, "Chain Mail", "2 Chain Mail"},
                    RecordNameCase{"ArmorWithoutName", armorShape(), 4, 1, "", "4"},
                    RecordNameCase{"Weapon", weaponShape(), 5, 1, "Dagger", "5 Dagger"},
                    RecordNameCase{"MixedDrinkFirstField", mixedDrinksShape(), 3, 1, "Ale", "3"},
                    RecordNameCase{"MixedDrinkHiddenField", mixedDrinksShape(), 3, 0, "Ale", "3"}),
    [](const testing::TestParamInfo<RecordNameCase>& info) {
        return std::string(info.param.name);
    });

// Lists and defaults are labelled as their windows label the boxes.
TEST(WindowTables, ListsAndDefaultsAreNamedAsTheirBoxes) {
    std::vector<std::string> levels(20, "Novice");
    std::vector<std::string> theirs = levels;
    theirs[0] = "More";
    std::vector<std::string> mine = levels;
    mine[3] = "Adept";
    const TableMerge lines = compareLines(LineList::levels(), levels, theirs, mine);
    ASSERT_EQ(lines.differences().size(), 2u);
    EXPECT_EQ(lines.differences()[0].record, "Additional Levels");
    EXPECT_EQ(lines.differences()[1].record, "Level 3");
    // keepBoth writes both changes into the file's lines.
    keepBoth(lines, theirs);
    EXPECT_EQ(theirs[0], "More");
    EXPECT_EQ(theirs[3], "Adept");

    NewPlayerDefaults::Values values;
    values.fill(" 0");
    NewPlayerDefaults::Values game = values;
    game[1] = " 99"; // Max Age
    NewPlayerDefaults::Values window = values;
    window[1] = " 98";
    // Index 1 shows as record "Age", field "Maximum"; both sides changed it to different numbers,
    // so it is a Conflict.
    const TableMerge defaults = compareDefaults(values, game, window);
    ASSERT_EQ(defaults.differences().size(), 1u);
    EXPECT_EQ(defaults.differences()[0].record, "Age");
    EXPECT_EQ(defaults.differences()[0].fieldName, "Maximum");
    EXPECT_FALSE(defaults.canKeepBoth());
}

// The monster pair as one table: the game renames one monster and adds another while the
// window edits a third; keeping both writes the game's name, the window's field and the new
// monster into both files.
TEST(WindowTables, TheMonsterPairIsComparedAndKeptAsOneTable) {
    TempFolder folder;
    folder.write("Monster Names.dat", crlfLines({"Orc", "Troll"}));
    folder.write("New Monster.dat",
                 crlfLines({"Orc", " 5", " 2", " 1", "Troll", " 9", " 4", " 3"}));
    // The window reads two monsters and keeps its table as read in asRead before editing it.
    MonsterPair window{DataFolder(folder.path(), runBackups())};
    window.read();
    const RecordTable asRead = window.table();
    // Column 3 is Troll's second record line, " 4", named "Monster Field 3".
    window.table().setCell(2, 3, " 7");

    // Meanwhile the game renames Orc and adds Imp in both files.
    folder.write("Monster Names.dat", crlfLines({"Big Orc", "Troll", "Imp"}));
    folder.write("New Monster.dat", crlfLines({"Big Orc", " 5", " 2", " 1", "Troll", " 9", " 4",
                                               " 3", "Imp", " 1", " 1", " 1"}));
    MonsterPair game{DataFolder(folder.path(), runBackups())};
    game.read();

    // Each side pairs a table with its monster count: 2 for base and mine, 3 for the game's
    // version.
    const TableMerge merge =
        compareMonsters({asRead, 2}, {game.table(), game.count()}, {window.table(), 2});
    std::vector<std::string> where;
    for (const FieldVersions& f : merge.differences())
        where.push_back(std::string(f.record)
                            .append(" / ")
                            .append(f.fieldName)
                            .append(" ")
                            .append(stateName(f.state)));
    // The renamed record keeps the name as read in its label, "1 Orc", while the added one is
    // labelled from the file as "3 Imp".
    EXPECT_EQ(where, (std::vector<std::string>{
                         "1 Orc / Monster Name TheirsChanged",
                         "2 Troll / Monster Field 3 MineChanged",
                         "3 Imp / Monster Name TheirsChanged",
                         "3 Imp / Monster Field 2 TheirsChanged",
                         "3 Imp / Monster Field 3 TheirsChanged",
                         "3 Imp / Monster Field 4 TheirsChanged",
                     }));
    ASSERT_TRUE(merge.canKeepBoth());
    // mergedRows counts the records after the merge, including the game's new Imp.
    EXPECT_EQ(merge.mergedRows(), 3u);
    // keepBoth writes into the game's table, so write() sends its new name, the window's field and
    // Imp to both files.
    keepBoth(merge, game.table());
    ASSERT_FALSE(game.write());
    EXPECT_EQ(folder.read("Monster Names.dat"), crlfLines({"Big Orc", "Troll", "Imp"}));
    EXPECT_EQ(folder.read("New Monster.dat"), crlfLines({"Big Orc", " 5", " 2", " 1", "Troll", " 9",
                                                         " 7", " 3", "Imp", " 1", " 1", " 1"}));
}

} // namespace
