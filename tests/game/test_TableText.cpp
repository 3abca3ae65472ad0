#include "game/GameTable.h"
#include "store/DataFolder.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <utility>

// Rows of different lengths, empty cells and cells built in parts all come back as they were
// put in, each row's cells apart from its neighbours'.
TEST(TableText, KeepsEachRowsCellsApartWhateverTheirCountsAndLengths) {
    TableText table;
    table.addRow({"1", "Orc", "", " 5"});
    table.addRow();
    table.addRow();
    table.addCell("");
    table.addCell("Tr");
    table.extendCell("oll\xe9");
    table.addCell("");
    table.extendCell("a,\"b\"");
    table.addRow({"4"});

    const TableText::Rows wanted{{"1", "Orc", "", " 5"}, {}, {"", "Troll\xe9", "a,\"b\""}, {"4"}};
    ASSERT_EQ(table.rowCount(), wanted.size());
    for (std::size_t row = 0; row < wanted.size(); ++row)
        EXPECT_EQ(table.cellCount(row), wanted[row].size()) << "row " << row;
    EXPECT_EQ(table.rows(), wanted);
    EXPECT_EQ(table.cell(2, 1), "Troll\xe9");
    EXPECT_EQ(TableText({"Record"}, wanted).rows(), wanted);

    // A row taken back leaves the rows before it as they were, and the next comes after them.
    table.removeLastRow();
    table.removeLastRow();
    table.addRow({"5", "Bat"});
    EXPECT_EQ(table.rows(), (TableText::Rows{{"1", "Orc", "", " 5"}, {}, {"5", "Bat"}}));
}

// An import counts the records instead of loading them: the count and the record numbers or
// captions check() knows must be what load() gives, for every table.
TEST(GameTable, CountsAndChecksTheRecordsAsLoadGivesThem) {
    TempFolder folder;
    const DataFolder data(folder.path(), runBackups());
    // Nothing to read is told alike.
    for (const std::string& name : GameTable::names()) {
        SCOPED_TRACE(name);
        const GameTable table = *GameTable::named(name);
        const GameTable::Counted missing = table.countRecords(data);
        const GameTable::Loaded notLoaded = table.load(data);
        ASSERT_TRUE(missing.failed && notLoaded.failed);
        EXPECT_EQ(missing.failed->text(), notLoaded.failed->text());
    }
    for (const std::string& name : GameTable::names()) {
        SCOPED_TRACE(name);
        const GameTable table = *GameTable::named(name);
        // Files that end early still give every record; the monsters are as many as names.
        folder.write("Monster Names.dat", crlfLines({"Orc", "Troll", "Bat"}));
        folder.write("New Monster.dat", crlfLines({"Orc", " 1", " 2"}));
        folder.write("Defaults.dat", numberLines(26, 1));
        for (const std::string& file : table.fileNames())
            if (!folder.exists(file))
                folder.write(file, "");
        const GameTable::Loaded loaded = table.load(data);
        ASSERT_FALSE(loaded.failed);
        const GameTable::Counted counted = table.countRecords(data);
        ASSERT_FALSE(counted.failed);
        EXPECT_EQ(counted.records, loaded.table.rowCount());
        EXPECT_TRUE(table.check(counted.records, loaded.table).empty());

        TableText::Rows rows = loaded.table.rows();
        ASSERT_GE(rows.size(), 2u);
        std::swap(rows[0][0], rows[1][0]);
        const std::vector<TableProblem> problems =
            table.check(counted.records, TableText(loaded.table.header, rows));
        const std::string here =
            name == "defaults" ? "the attribute here is \"" : "the record here is \"";
        ASSERT_EQ(problems.size(), 2u);
        EXPECT_EQ(problems[0].message, here + rows[1][0] + '"');
        EXPECT_EQ(problems[1].message, here + rows[0][0] + '"');
        EXPECT_EQ(std::pair(problems[1].row, problems[1].column), std::pair(1, 0));
        EXPECT_FALSE(table.check(counted.records + 1, loaded.table).empty());
    }
}

// The plan of a write names every file whose bytes would change, and why where no field
// does; carried out, it leaves files that the same plan no longer changes.
TEST(GameTable, PlansExactlyTheFilesAWriteChanges) {
    struct Case {
        const char* name;
        const char* table;
        const char* file;
        std::string bytes;
        const char* note; // what the plan says of the file; nullptr: the file stays
    };
    std::vector<std::string> armor;
    for (int line = 1; line <= 52; ++line)
        armor.push_back("armor " + std::to_string(line));
    std::vector<std::string> shortArmor(armor.begin(), armor.end() - 2);
    std::vector<std::string> longArmor = armor;
    longArmor.push_back("past the last");
    std::vector<std::string> defaults(26, " 5");
    defaults.back() = " 5 ";
    std::vector<std::string> unblanked(26, "5");
    const Case cases[] = {
        {"as_written", "armor", "Armor.dat", crlfLines(armor), nullptr},
        {"two_lines_short", "armor", "Armor.dat", crlfLines(shortArmor),
         "holds 50 of its 52 lines; the missing ones are written empty"},
        {"a_line_past_the_last", "armor", "Armor.dat", crlfLines(longArmor),
         "1 line past the table's last is dropped"},
        {"defaults_as_written", "defaults", "Defaults.dat", crlfLines(defaults), nullptr},
        {"defaults_without_blanks", "defaults", "Defaults.dat", crlfLines(unblanked),
         "written in the game's form: each value's number text, CR LF line ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write(c.file, c.bytes);
        const DataFolder data(folder.path(), runBackups());
        const GameTable table = *GameTable::named(c.table);
        const GameTable::Loaded loaded = table.load(data);
        ASSERT_FALSE(loaded.failed);
        const GameTable::WritePlan plan = table.plan(data, loaded.table, GameTable::Fields::Listed);
        ASSERT_FALSE(plan.failed);
        EXPECT_TRUE(plan.changes.empty());
        if (!c.note) {
            EXPECT_TRUE(plan.files.empty());
            continue;
        }
        ASSERT_EQ(plan.files.size(), 1u);
        EXPECT_EQ(plan.files[0].file, c.file);
        EXPECT_EQ(plan.files[0].note, c.note);
        ASSERT_FALSE(table.carryOut(data, plan));
        EXPECT_NE(folder.read(c.file), c.bytes);
        EXPECT_TRUE(table.plan(data, loaded.table, GameTable::Fields::Counted).files.empty());
    }
}

// A height is written back as number text, so the check refuses one that the text would
// change (more than 15 digits before the point once rounded) as it refuses one that is no
// number.
TEST(GameTable, CheckTakesOnlyTheHeightsASaveWritesUnchanged) {
    TempFolder folder;
    folder.write("Defaults.dat", numberLines(26, 1));
    const GameTable defaults(GameTable::Kind::Defaults);
    const GameTable::Loaded loaded = defaults.loadFile(folder.pathOf("Defaults.dat"));
    ASSERT_FALSE(loaded.failed);
    const struct {
        const char* height;
        bool taken;
    } cases[] = {
        {" 4.5", true},
        {" 999999999999999.4", true},
        {"-999999999999999", true},
        {" 999999999999999.5", false},
        {" 1000000000000000", false},
        {"-1000000000000000", false},
        {"tall", false},
    };
    for (const auto& c : cases) {
        TableText::Rows rows = loaded.table.rows();
        rows[5][2] = c.height; // the maximum height
        const std::vector<TableProblem> problems =
            defaults.check(rows.size(), TableText(loaded.table.header, rows));
        EXPECT_EQ(problems.empty(), c.taken) << c.height;
        for (const TableProblem& problem : problems)
            EXPECT_EQ(std::pair(problem.row, problem.column), std::pair(5, 2)) << c.height;
    }
}
