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
