#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "store/RecordFile.h"
#include "store/RecordTable.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(RecordTable, LoadsRecordMajorAndSavesTheSameRangeOnly) {
    TempFolder folder;
    // 52 lines of armor, an empty line among them, and two lines more than the range.
    std::string bytes = numberedLines("line ", 52) + "extra 1\r\nextra 2\r\n";
    bytes.replace(bytes.find("line 7\r\n"), 8, "\r\n");
    folder.write("Armor.dat", bytes);

    RecordTable table(13, 4);
    LineReader reader;
    ASSERT_FALSE(reader.open(folder.pathOf("Armor.dat")));
    EXPECT_EQ(table.loadRecords(reader, 1, 13, 1, 4), 52);
    reader.close();
    EXPECT_EQ(table.cell(1, 1), "line 1");
    EXPECT_EQ(table.cell(2, 3), "");
    EXPECT_EQ(table.cell(2, 4), "line 8");
    EXPECT_EQ(table.cell(13, 4), "line 52");
    EXPECT_EQ(table.cell(0, 0), "");

    LineWriter writer;
    ASSERT_FALSE(writer.open(folder.pathOf("Armor.dat"), runBackups()));
    table.saveRecords(writer, 1, 13, 1, 4);
    ASSERT_FALSE(writer.close());
    std::string expected = numberedLines("line ", 52);
    expected.replace(expected.find("line 7\r\n"), 8, "\r\n");
    EXPECT_EQ(folder.read("Armor.dat"), expected);
}

TEST(RecordTable, AShortFileFillsTheRestEmptyAndSaysHowManyLinesItHad) {
    TempFolder folder;
    folder.write("Armor.dat", numberedLines("line ", 30));
    RecordTable table(13, 4);
    table.setCell(13, 4, "stale");
    LineReader reader;
    ASSERT_FALSE(reader.open(folder.pathOf("Armor.dat")));
    EXPECT_EQ(table.loadRecords(reader, 1, 13, 1, 4), 30);
    ASSERT_TRUE(reader.error());
    EXPECT_EQ(table.cell(8, 2), "line 30");
    EXPECT_EQ(table.cell(8, 3), "");
    EXPECT_EQ(table.cell(13, 4), "");
}

TEST(RecordFile, SaysWhatWentWrongAndKeepsWhatTheFileHad) {
    TempFolder folder;
    const RecordRange armor{1, 13, 1, 4};
    RecordTable table(13, 4);
    const FileStatus missing = loadRecordFile(table, folder.pathOf("Armor.dat"), armor);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->text(), "Armor.dat: file not found");
    EXPECT_EQ(missing->kind, FileError::Kind::NotFound);

    folder.write("Armor.dat", numberedLines("line ", 30));
    const FileStatus shortFile = loadRecordFile(table, folder.pathOf("Armor.dat"), armor);
    ASSERT_TRUE(shortFile);
    EXPECT_EQ(shortFile->text(),
              "Armor.dat: the file ends after 30 of 52 lines; the rest is empty");
    EXPECT_EQ(shortFile->kind, FileError::Kind::EndsEarly);
    EXPECT_EQ(table.cell(8, 2), "line 30");

    // Saving writes the whole range, the empty rest included.
    ASSERT_FALSE(saveRecordFile(table, folder.pathOf("Armor.dat"), armor, runBackups()));
    std::string emptyRest;
    for (int i = 0; i < 22; ++i)
        emptyRest += "\r\n";
    EXPECT_EQ(folder.read("Armor.dat"), numberedLines("line ", 30) + emptyRest);
    EXPECT_FALSE(loadRecordFile(table, folder.pathOf("Armor.dat"), armor));
}

// Cells share one text buffer: a shorter text takes the old one's place, a longer one goes
// to the end, and past the buffer's limit a text is kept apart. Whatever the order of
// edits, also of a cell's text (or a part of it) into a cell, every cell reads back what was last
// set into it and nothing else changes.
TEST(RecordTable, EveryCellKeepsItsLastTextThroughShorterLongerAndOversizedEdits) {
    for (const std::size_t limit : {std::size_t{0}, std::size_t{40}, RecordTable::maxPackedText}) {
        SCOPED_TRACE(limit);
        RecordTable table(3, 2, limit);
        std::vector<std::string> expected(4 * 3);
        const std::vector<std::string> texts = {
            "Goblin", "",    "Bog Troll",          "7",   "Lord of the Deep",
            "x",      "Orc", std::string(30, 'w'), "Ogre"};
        unsigned step = 1;
        for (int round = 0; round < 60; ++round) {
            step = step * 1103515245u + 12345u;
            const int record = static_cast<int>((step >> 8) % 4);
            const int field = static_cast<int>((step >> 12) % 3);
            std::string text = texts[(step >> 16) % texts.size()];
            const std::string& own = expected[static_cast<std::size_t>(record * 3 + field)];
            if (round % 5 == 4 && !own.empty()) { // the cell's own text less its first byte
                text = own.substr(1);
                table.setCell(record, field, table.cell(record, field).substr(1));
            } else if (round % 3 == 2) { // another cell's text, as the table's own view
                const int from = static_cast<int>((step >> 20) % 12);
                text = expected[static_cast<std::size_t>(from)];
                table.setCell(record, field, table.cell(from / 3, from % 3));
            } else {
                table.setCell(record, field, text);
            }
            expected[static_cast<std::size_t>(record * 3 + field)] = text;
            for (int r = 0; r <= 3; ++r)
                for (int f = 0; f <= 2; ++f)
                    ASSERT_EQ(table.cell(r, f), expected[static_cast<std::size_t>(r * 3 + f)])
                        << "cell " << r << "," << f << " after round " << round;
        }
    }
}

} // namespace
