#include "game/WindowDocuments.h"
#include "store/DataFolder.h"
#include "tests/support/FieldStates.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Each window's document between its files and the window: edited, then compared with files
// another program rewrote since the read, both changes kept and written. The document keeps
// no copy of the values as read; the change question's version as read comes from the first
// edit of each field.
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

struct Edit {
    int record;
    int field;
    const char* value;
};

struct DocumentCase {
    const char* name;
    std::function<std::unique_ptr<EditedDocument>(const DataFolder&)> make;
    Files asRead;
    std::vector<Edit> edits; // in order; a field edited twice keeps its first old value
    Files rewritten;         // what the other program wrote since
    // "record / field: as read | file now | window, state" of each field that differs
    std::vector<std::string> differences;
    Files written; // after both changes are kept
};

std::string described(const FieldVersions& field) {
    return field.record + " / " + field.fieldName + ": " + field.base.value_or("-") + " | " +
           field.theirs.value_or("-") + " | " + field.mine.value_or("-") + ", " +
           stateName(field.state);
}

std::vector<std::string> armorLines() {
    std::vector<std::string> lines;
    for (int armor = 1; armor <= 13; ++armor)
        for (const std::string& line : {"Armor " + std::to_string(armor), gameNumber(armor * 10),
                                        gameNumber(armor), gameNumber(20 - armor)})
            lines.push_back(line);
    return lines;
}

std::string armorWith(std::vector<std::pair<int, std::string>> changes) {
    std::vector<std::string> lines = armorLines();
    for (auto& [line, text] : changes)
        lines[static_cast<std::size_t>(line)] = std::move(text);
    return crlfLines(lines);
}

std::vector<std::string> defaults() {
    std::vector<std::string> values;
    for (int value = 1; value <= 26; ++value)
        values.push_back(gameNumber(value));
    return values;
}

std::string defaultsWith(std::vector<std::pair<int, std::string>> changes) {
    std::vector<std::string> values = defaults();
    for (auto& [index, text] : changes)
        values[static_cast<std::size_t>(index)] = std::move(text);
    return crlfLines(values);
}

const std::vector<DocumentCase>& cases() {
    static const std::vector<DocumentCase> all{
        {"Armor",
         [](const DataFolder& folder) {
             return std::make_unique<RecordsDocument>(folder, armorShape());
         },
         {{"Armor.dat", armorWith({})}},
         {{2, 2, " 2"}, {2, 2, " 250"}, {3, 1, "Armor 3b"}, {3, 1, "Armor 3"}},
         {{"Armor.dat", armorWith({{0, "Hide"}})}},
         {"1 Armor 1 / Armor Name: Armor 1 | Hide | Armor 1, TheirsChanged",
          "2 Armor 2 / Cost:  20 |  20 |  250, MineChanged"},
         {{"Armor.dat", armorWith({{0, "Hide"}, {5, " 250"}})}}},
        {"Levels",
         [](const DataFolder& folder) {
             return std::make_unique<LinesDocument>(folder, LineList::levels());
         },
         {{"Level.dat", numberedLines("level ", 20)}},
         {{0, 3, "level 4"}, {0, 3, "Adept"}},
         {{"Level.dat", withLine(numberedLines("level ", 20), 0, "More")}},
         {"Additional Levels / Text: level 1 | More | level 1, TheirsChanged",
          "Level 3 / Text: level 4 | level 4 | Adept, MineChanged"},
         {{"Level.dat", withLine(withLine(numberedLines("level ", 20), 0, "More"), 3, "Adept")}}},
        // What OK writes of a value is its number as the game writes it: " 7 " is " 7".
        {"Defaults",
         [](const DataFolder& folder) { return std::make_unique<DefaultsDocument>(folder); },
         {{"Defaults.dat", defaultsWith({})}},
         {{0, 2, " 7 "}},
         {{"Defaults.dat", defaultsWith({{1, " 99"}})}},
         {"Age / Maximum:  2 |  99 |  2, TheirsChanged",
          "Charm / Minimum:  3 |  3 |  7, MineChanged"},
         // The game writes its last default with a blank after the digits.
         {{"Defaults.dat", defaultsWith({{1, " 99"}, {2, " 7"}, {25, " 26 "}})}}},
        {"Monsters",
         [](const DataFolder& folder) { return std::make_unique<MonstersDocument>(folder); },
         {{"Monster Names.dat", crlfLines({"Orc", "Troll"})},
          {"New Monster.dat", crlfLines({"Orc", " 5", " 2", " 1", "Troll", " 9", " 4", " 3"})}},
         {{2, 3, " 6"}, {2, 3, " 7"}, {1, 2, " 6"}, {1, 2, " 5"}},
         {{"Monster Names.dat", crlfLines({"Big Orc", "Troll"})},
          {"New Monster.dat", crlfLines({"Big Orc", " 5", " 2", " 1", "Troll", " 9", " 4", " 3"})}},
         {"1 Orc / Monster Name: Orc | Big Orc | Orc, TheirsChanged",
          "2 Troll / Monster Field 3:  4 |  4 |  7, MineChanged"},
         {{"Monster Names.dat", crlfLines({"Big Orc", "Troll"})},
          {"New Monster.dat",
           crlfLines({"Big Orc", " 5", " 2", " 1", "Troll", " 9", " 7", " 3"})}}},
    };
    return all;
}

class WindowDocument : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(WindowDocument, ComparesWithTheFileAsReadFromItsEditsAndKeepsBothChanges) {
    const DocumentCase& c = GetParam();
    TempFolder folder;
    for (const auto& [file, bytes] : c.asRead)
        folder.write(file, bytes);
    std::unique_ptr<EditedDocument> document = c.make(DataFolder(folder.path(), runBackups()));
    EXPECT_TRUE(document->read().problems.empty());
    for (const Edit& edit : c.edits)
        document->edit(edit.record, edit.field, edit.value);
    EXPECT_TRUE(document->edits().hasChanges());

    for (const auto& [file, bytes] : c.rewritten)
        folder.write(file, bytes);
    const TableMerge merge = document->compareWithFiles();
    std::vector<std::string> differences;
    for (const FieldVersions& field : merge.differences())
        differences.push_back(described(field));
    EXPECT_EQ(differences, c.differences);
    ASSERT_TRUE(merge.canKeepBoth());

    document->keepBoth(merge);
    ASSERT_FALSE(document->write());
    for (const auto& [file, bytes] : c.written)
        EXPECT_EQ(folder.read(file), bytes) << file;
    EXPECT_FALSE(document->edits().hasChanges());
    EXPECT_TRUE(document->edits().edits().empty());
}

// A read starts a new log: what an earlier read's edits found is no longer the file.
TEST_P(WindowDocument, AReadForgetsTheEditsBeforeIt) {
    const DocumentCase& c = GetParam();
    TempFolder folder;
    for (const auto& [file, bytes] : c.asRead)
        folder.write(file, bytes);
    std::unique_ptr<EditedDocument> document = c.make(DataFolder(folder.path(), runBackups()));
    document->read();
    for (const Edit& edit : c.edits)
        document->edit(edit.record, edit.field, edit.value);
    document->read();
    EXPECT_FALSE(document->edits().hasChanges());
    EXPECT_TRUE(document->compareWithFiles().differences().empty());
}

INSTANTIATE_TEST_SUITE_P(Documents, WindowDocument, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
