/*
 * Tests how a cell edit becomes bytes in a dungeon line, and how DungeonDocument holds, edits,
 * saves and compares a dungeon file's lines. withCellCodes writes codes into a line and
 * cellCodesOf must read the same codes back; canHoldCode bounds what a line can store;
 * cellChangeText and codesShowing turn codes to text and back. The fixture writes Dungeon_3.dat
 * into a temporary folder and saves through Backups into a second folder. Edits go in as lists of
 * cell numbers and codes; the tests then step through undo and redo, save, and watch for a change
 * made on disk.
 */
#include "game/DungeonDocument.h"
#include "store/Backups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <vector>

namespace {

using namespace std::string_literals;

// line is the line before writing and written the exact bytes expected after; codes are
// brace-initialised as monster, item, tall, wide.
struct WriteCase {
    const char* name;
    std::string line;
    CellCodes codes;
    std::string written;
};

// Codes sit at fixed offsets: tall 'S' at index 1, wide 'E' at 2, item at 4, monster at 7, with
// 'x' for none and byte 0 for 256. The "s" suffix keeps a byte 0 inside a string.
// "Q?-#\x07\xff\xfe\x09" reads as monster 9, item 7 and both marks off, since its index 1 and 2
// are neither S nor E; writing monster 12 changes only index 7 to \x0c. A short or empty line is
// filled with an empty cell's bytes "R..|x00" only up to the last code written.
const WriteCase writeCases[] = {
    {"monster_at_8", "R..|x00x", {84, 0, false, false}, "R..|x00T"},
    {"item_at_5",
     "R..|x00x",
     {0, 3, false, false},
     "R..|\x03"
     "00x"},
    {"tall_mark_at_2", "R..|x00x", {0, 0, true, false}, "RS.|x00x"},
    {"wide_mark_at_3", "R..|x00x", {0, 0, false, true}, "R.E|x00x"},
    {"marks_off_give_the_empty_marks", "RSE|x00A", {65, 0, false, false}, "R..|x00A"},
    {"monster_256_is_byte_0", "R..|x00x", {256, 0, false, false}, "R..|x00\0"s},
    {"item_256_is_byte_0",
     "R..|x00x",
     {0, 256, false, false},
     "R..|\0"
     "00x"s},
    {"none_is_x",
     "R..|\x03"
     "00T",
     {0, 0, false, false},
     "R..|x00x"},
    {"unchanged_codes_keep_every_byte",
     "Q?-#\x07\xff\xfe\x09 text\nafter",
     {9, 7, false, false},
     "Q?-#\x07\xff\xfe\x09 text\nafter"},
    {"other_bytes_kept_around_a_changed_code",
     "Q?-#\x07\xff\xfe\x09 text\nafter",
     {12, 7, false, false},
     "Q?-#\x07\xff\xfe\x0c text\nafter"},
    {"short_line_gets_an_empty_cells_bytes", "R", {5, 0, false, false}, "R..|x00\x05"},
    {"empty_line_only_as_far_as_needed", "", {0, 1, false, false}, "R..|\x01"},
    {"empty_line_left_empty_for_an_empty_cell", "", {0, 0, false, false}, ""},
};

// Names the case in failure output instead of its raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class CellLineWriting : public testing::TestWithParam<WriteCase> {};

TEST_P(CellLineWriting, ChangesOnlyTheCodePositionsThatDiffer) {
    const WriteCase& c = GetParam();
    const std::string written = withCellCodes(c.line, c.codes);
    EXPECT_EQ(written, c.written);
    // What is written reads back as the codes given.
    EXPECT_EQ(cellCodesOf(written), c.codes);
}

INSTANTIATE_TEST_SUITE_P(Cases, CellLineWriting, testing::ValuesIn(writeCases),
                         [](const testing::TestParamInfo<WriteCase>& info) {
                             return std::string(info.param.name);
                         });

// Refused are numbers below 0 and above 256, 13 and 26, which end a line and a file when read, and
// 120, the 'x' that means none. 0 is accepted as no code, and 256 is accepted because it is
// written as byte 0.
TEST(CellCodes, TheNumbersALineCannotHoldAreRefused) {
    for (const int number : {-1, 13, 26, 120, 257})
        EXPECT_FALSE(canHoldCode(number)) << number;
    for (const int number : {0, 1, 2, 12, 14, 25, 27, 119, 121, 255, 256})
        EXPECT_TRUE(canHoldCode(number)) << number;
}

TEST(CellCodes, ChangesAreToldByTheCellsPlace) {
    // Only the fields that differ are listed; cell 100 lies at row 10, column 10. Equal codes give
    // an empty string.
    EXPECT_EQ(cellChangeText(37, {84, 0, false, false}, {12, 0, false, false}),
              QStringLiteral("Cell 37 (row 7, column 4): monster 84 → 12"));
    EXPECT_EQ(cellChangeText(100, {0, 0, true, false}, {0, 2, false, true}),
              QStringLiteral("Cell 100 (row 10, column 10): item 0 → 2, tall on → off, "
                             "wide off → on"));
    EXPECT_EQ(cellChangeText(1, {3, 0, false, false}, {3, 0, false, false}), QString());
}

// A caption as the grid shows it, typed in any case, gives the codes that make the cell show
// it, its stretch marks kept; the cell written with them shows that caption again.
TEST(CellCodes, ACaptionGivesTheCodesThatShowIt) {
    // Both marks start on, so each case shows that the caption replaces the monster and item but
    // keeps the marks.
    const CellCodes marked{5, 7, true, true};
    const struct {
        const char* caption;
        CellCodes codes;
        const char* shown;
    } cases[] = {
        {"M84", {84, 0, true, true}, "M84"},  {"m256", {256, 0, true, true}, "M256"},
        {"I3", {0, 3, true, true}, "I3"},     {"EXIT", {0, 1, true, true}, "Exit"},
        {"Drop", {0, 2, true, true}, "Drop"}, {"empty", {0, 0, true, true}, ""},
    };
    for (const auto& c : cases) {
        const std::optional<CellCodes> codes = codesShowing(QString::fromLatin1(c.caption), marked);
        ASSERT_EQ(codes, c.codes) << c.caption;
        // Written into an empty cell's line and decoded as cell 1, the codes show the caption in
        // the grid's own case: "m256" shows "M256", "EXIT" shows "Exit", and "empty" shows
        // nothing.
        EXPECT_EQ(decodeCellLine(withCellCodes("R..|x00x", *codes), 1).caption, c.shown)
            << c.caption;
    }
    // Refused are number 0, a missing number, a sign, an unknown letter, a number after Exit,
    // trailing letters and the empty string.
    for (const char* none : {"M0", "M", "I-2", "X3", "Exit1", "M8x", ""})
        EXPECT_EQ(codesShowing(QString::fromLatin1(none), marked), std::nullopt) << none;
}

// A dungeon file of 100 lines, with bytes after the 100th that the game keeps.
class DungeonDocumentTest : public testing::Test {
protected:
    DungeonDocumentTest() {
        std::vector<std::string> lines(100, "R..|x00x");
        // The text after the codes lets tests check that an edit keeps the rest of a line.
        lines[36] = "R..|x00T cave"; // cell 37: monster 84
        lines[3] = "R..|B00A";       // cell 4: item 66 over monster 65
        bytes = crlfLines(lines) + "\x1a" + "game notes\r\n";
        folder.write("Dungeon_3.dat", bytes);
    }

    DungeonDocument read() const { return DungeonDocument::read(folder.path(), 3); }

    TempFolder folder;
    TempFolder state;
    // Declared after state, since members are initialised in declaration order and this one takes
    // state's path.
    Backups backups{QDateTime::currentDateTimeUtc(), state.path()};
    std::string bytes;
};

TEST_F(DungeonDocumentTest, UndoAndRedoStepThroughTheEdits) {
    DungeonDocument document = read();
    EXPECT_FALSE(document.canUndo());
    // apply returns the cells whose lines it changed.
    EXPECT_EQ(document.apply({{37, {12, 0, false, false}}}), std::vector<int>{37});
    // A rectangle's edit is one step.
    EXPECT_EQ(document.apply({{1, {0, 1, false, false}}, {2, {0, 2, false, false}}}),
              (std::vector<int>{1, 2}));
    // An edit that changes no line is no step.
    EXPECT_TRUE(document.apply({{5, {0, 0, false, false}}}).empty());
    // Modified stays true even though the last apply changed nothing.
    EXPECT_TRUE(document.isModified());

    // undo returns the cells of the step it took back; cell 37 keeps byte 12 and its trailing "
    // cave".
    EXPECT_EQ(document.undo(), (std::vector<int>{1, 2}));
    EXPECT_EQ(document.line(1), "R..|x00x");
    EXPECT_EQ(document.line(37), "R..|x00\x0c cave");
    EXPECT_EQ(document.undo(), std::vector<int>{37});
    EXPECT_EQ(document.line(37), "R..|x00T cave");
    EXPECT_FALSE(document.isModified()) << "undone to the file as read";
    EXPECT_FALSE(document.canUndo());
    // Undo with nothing left returns an empty list instead of failing.
    EXPECT_TRUE(document.undo().empty());

    EXPECT_EQ(document.redo(), std::vector<int>{37});
    EXPECT_EQ(document.line(37), "R..|x00\x0c cave");
    // A new edit after an undo drops what could have been redone.
    document.apply({{10, {0, 0, true, false}}});
    EXPECT_FALSE(document.canRedo());
    // changes lists differences from the file as read, not the history: the undone rectangle is
    // absent, and cell 10 comes before cell 37 though it was edited later.
    EXPECT_EQ(document.changes(), (QStringList{
                                      QStringLiteral("Cell 10 (row 10, column 1): tall off → on"),
                                      QStringLiteral("Cell 37 (row 7, column 4): monster 84 → 12"),
                                  }));
}

TEST_F(DungeonDocumentTest, AnEditThatCannotBeStoredChangesNothing) {
    DungeonDocument document = read();
    // Each edit pairs a storable change to cell 1 with an unstorable one to cell 2; the throw must
    // leave cell 1 unchanged too, so an edit is applied whole or not at all.
    for (const int number : {13, 26, 120, 257}) {
        try {
            document.apply({{1, {0, 1, false, false}}, {2, {number, 0, false, false}}});
            ADD_FAILURE() << number << " was taken";
        } catch (const DungeonError& error) {
            EXPECT_EQ(error.kind(), FileError::Kind::BadValue);
        }
    }
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.canUndo());
}

TEST_F(DungeonDocumentTest, SaveWritesOnlyTheChangedCodesAndKeepsABackup) {
    DungeonDocument document = read();
    // Cell 37 gets monster 256 (byte 0) and the wide mark; cell 4 loses both its item and its
    // monster.
    document.apply({{37, {256, 0, false, true}}, {4, {0, 0, false, false}}});
    // A save that works returns no status.
    EXPECT_EQ(document.save(backups), std::nullopt);

    std::string expected = bytes;
    // 13 is the length of "R..|x00T cave"; the s suffix keeps the byte 0 inside the replacement.
    expected.replace(expected.find("R..|x00T cave"), 13, "R.E|x00\0 cave"s);
    expected.replace(expected.find("R..|B00A"), 8, "R..|x00x");
    EXPECT_EQ(folder.read("Dungeon_3.dat"), expected);
    // The backup must hold the file's bytes as they were before the save.
    QFile backup(backups.newestOf(folder.path(), "Dungeon_3.dat"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly)) << backup.fileName().toStdString();
    EXPECT_EQ(backup.readAll().toStdString(), bytes);

    EXPECT_FALSE(document.isModified());
    // After its own save the document does not count the file as changed on disk.
    EXPECT_FALSE(document.changedOnDisk());
    // The saved file reads back as the document shows it.
    EXPECT_EQ(read().lines(), document.lines());
}

TEST_F(DungeonDocumentTest, AChangeByAnotherProgramIsSeenAndNamed) {
    DungeonDocument document = read();
    EXPECT_FALSE(document.changedOnDisk());
    // Index 36 is cell 37's line; the file now holds monster 12 there.
    folder.write("Dungeon_3.dat", withLine(bytes, 36, "R..|x00\x0c cave"));
    EXPECT_TRUE(document.changedOnDisk());
    // differencesTo compares with a fresh read and words each difference as cellChangeText does,
    // from the document's 84 to the disk's 12.
    EXPECT_EQ(document.differencesTo(read()),
              QStringList{QStringLiteral("Cell 37 (row 7, column 4): monster 84 → 12")});
}

TEST_F(DungeonDocumentTest, AShortFileCannotBeEditedOrSaved) {
    folder.write("Dungeon_3.dat", numberedLines("R..|x00", 40));
    DungeonDocument document = read();
    try {
        // A short file still reads, but apply throws EndsEarly with the count of lines found.
        document.apply({{1, {0, 1, false, false}}});
        ADD_FAILURE() << "a short file took an edit";
    } catch (const DungeonError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::EndsEarly);
        EXPECT_STREQ(error.what(), "Dungeon_3.dat has 40 lines; 100 were expected");
    }
    // save reports the same error as a status instead of throwing, and leaves the file as it was.
    const FileStatus failed = document.save(backups);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, FileError::Kind::EndsEarly);
    EXPECT_EQ(folder.read("Dungeon_3.dat"), numberedLines("R..|x00", 40));
}

} // namespace
