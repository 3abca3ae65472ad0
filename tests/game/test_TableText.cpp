#include "game/GameTable.h"

#include <gtest/gtest.h>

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
}
