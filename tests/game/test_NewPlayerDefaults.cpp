/*
 * NewPlayerDefaults keeps the 26 values of a defaults file as text. Static helpers name each value
 * as the window names its box, mark indices 10 and 11 as heights, give the reason a typed value is
 * refused (valueProblem) and give the text the file gets for an accepted one (valueToWrite).
 * read() returns the values together with a list of FileError problems and reads a missing or
 * unreadable number as " 0". write() refuses the first value it cannot write before touching the
 * file. Whole values must lie from -32768 to 32767, and heights keep their fractions but must stay
 * below 10^15. A value that is not negative is written with a leading blank, and the last line
 * gets a blank after it.
 */
#include "game/NewPlayerDefaults.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using Values = NewPlayerDefaults::Values;

// The file's 26 lines as the game writes them: "1" to "26" with the heights as fractions,
// the last value a print item with a blank after it.
std::vector<std::string> gameLines() {
    // Line k holds " k", so value index k-1 reads as " k" unless it is replaced below.
    std::vector<std::string> lines;
    for (int k = 1; k <= 26; ++k)
        lines.push_back(std::string(1, ' ').append(std::to_string(k))); // GCC bug 105329
    lines[10] = " 4.5";
    lines[11] = " 6.25";
    // The 26th line ends " 26 "; read() drops the trailing blank and write() puts it back.
    lines[25] += ' ';
    return lines;
}

TEST(NewPlayerDefaults, NamesItsValuesAsTheWindowNamesItsBoxes) {
    const std::vector<std::pair<int, std::string>> named = {
        {0, "Min Age"},     {1, "Max Age"},        {10, "Min Height"},
        {11, "Max Height"}, {14, "Min MAXHealth"}, {17, "Max MAXHitpoints"},
        {18, "Min Money"},  {24, "Min Wisdom"},    {25, "Max Wisdom"}};
    // Each pair is a value index and its window label; in the pairs shown, an even index is a
    // minimum and the odd index after it is the maximum.
    for (const auto& [index, name] : named)
        EXPECT_EQ(NewPlayerDefaults::valueName(index), name);
    // Only indices 10 and 11 are heights.
    for (int index = 0; index < NewPlayerDefaults::valueCount; ++index)
        EXPECT_EQ(NewPlayerDefaults::isHeight(index), index == 10 || index == 11) << index;
}

TEST(NewPlayerDefaults, ReadsTheGamesFileAndWritesItBackByteForByte) {
    TempFolder folder;
    const std::string bytes = crlfLines(gameLines());
    folder.write("Defaults.dat", bytes);
    const NewPlayerDefaults defaults{DataFolder(folder.path(), runBackups())};
    const NewPlayerDefaults::Read read = defaults.read();
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.values[0], " 1");
    EXPECT_EQ(read.values[10], " 4.5");
    EXPECT_EQ(read.values[11], " 6.25");
    // The last value reads without its trailing blank.
    EXPECT_EQ(read.values[25], " 26");

    // The file is spoiled first, so equal bytes prove that write() rebuilt them from the values
    // alone.
    folder.write("Defaults.dat", "changed\r\n");
    ASSERT_FALSE(defaults.write(read.values));
    EXPECT_EQ(folder.read("Defaults.dat"), bytes);
}

// values lists an index and its expected text for the indices checked; problems and kinds follow
// the order in which read() reports them.
struct BadFile {
    const char* name;
    std::optional<std::string> bytes;                // nothing: no file
    std::vector<std::pair<int, std::string>> values; // index, text read
    std::vector<std::string> problems;               // FileError::text() of each
    std::vector<FileError::Kind> kinds;
};

void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

class DefaultsProblems : public testing::TestWithParam<BadFile> {};

// What the file lacks or spoils reads as 0 and is named; the rest reads as it is.
TEST_P(DefaultsProblems, ReadAsZeroAndNamed) {
    TempFolder folder;
    // A missing bytes field leaves the folder empty, so read() meets NotFound.
    if (GetParam().bytes)
        folder.write("Defaults.dat", *GetParam().bytes);
    const NewPlayerDefaults::Read read =
        NewPlayerDefaults(DataFolder(folder.path(), runBackups())).read();
    for (const auto& [index, text] : GetParam().values)
        EXPECT_EQ(read.values[static_cast<std::size_t>(index)], text) << "value " << index;
    std::vector<std::string> problems;
    std::vector<FileError::Kind> kinds;
    for (const FileError& problem : read.problems) {
        problems.push_back(problem.text());
        kinds.push_back(problem.kind);
    }
    EXPECT_EQ(problems, GetParam().problems);
    EXPECT_EQ(kinds, GetParam().kinds);
}

// line is 1-based: withLine(3, ...) replaces value index 2.
std::string withLine(int line, const std::string& text) {
    std::vector<std::string> lines = gameLines();
    lines[static_cast<std::size_t>(line - 1)] = text;
    return crlfLines(lines);
}

// A bad value reads as " 0", leading blank included, and the value after it reads as usual; the
// problem text names the file's line. A short file gives one EndsEarly problem for all its missing
// values. A height that is too large is kept as its text rather than 0, and its problem says it
// cannot be written back.
INSTANTIATE_TEST_SUITE_P(
    Files, DefaultsProblems,
    testing::Values(
        BadFile{"Missing",
                std::nullopt,
                {{0, " 0"}, {25, " 0"}},
                {"Defaults.dat: file not found"},
                {FileError::Kind::NotFound}},
        BadFile{"ShortFile",
                crlfLines({" 5", " 7", " 9"}),
                {{0, " 5"}, {2, " 9"}, {3, " 0"}, {11, " 0"}},
                {"Defaults.dat: holds fewer than 26 values; the missing ones are 0"},
                {FileError::Kind::EndsEarly}},
        BadFile{"WordForANumber",
                withLine(3, "many"),
                {{2, " 0"}, {3, " 4"}},
                {"Defaults.dat line 3: \"many\" is no whole number from -32768 to 32767, read "
                 "as 0"},
                {FileError::Kind::BadValue}},
        BadFile{"NumberOutOfRange",
                withLine(20, "40000"),
                {{19, " 0"}, {20, " 21"}},
                {"Defaults.dat line 20: \"40000\" is no whole number from -32768 to 32767, read "
                 "as 0"},
                {FileError::Kind::BadValue}},
        BadFile{"WordForAHeight",
                withLine(11, "tall"),
                {{10, " 0"}, {11, " 6.25"}},
                {"Defaults.dat line 11: \"tall\" is no number, read as 0"},
                {FileError::Kind::BadValue}},
        BadFile{"HeightTooLargeKeptAsItIs",
                withLine(12, "12345678901234567890"),
                {{11, "12345678901234567890"}, {12, " 13"}},
                {"Defaults.dat line 12: \"12345678901234567890\" is too large a height to write "
                 "back; OK saves "
                 "nothing until it is changed"},
                {FileError::Kind::BadValue}}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// The one rule the window's OK, the import and the data check ask of a typed value: what is
// written for it, or why it is refused.
struct TypedValue {
    // index points into the 26 values; written is what valueToWrite gives and reason is what
    // valueProblem gives.
    const char* name;
    int index;
    const char* typed;
    const char* written; // nullptr when refused
    const char* reason;
};

class ValueRule : public testing::TestWithParam<TypedValue> {};

TEST_P(ValueRule, WritesTheNumberTextOrRefusesWithTheReason) {
    const TypedValue& c = GetParam();
    // An empty optional means the value is accepted.
    const std::optional<std::string> problem = NewPlayerDefaults::valueProblem(c.index, c.typed);
    if (!c.written) {
        ASSERT_TRUE(problem);
        EXPECT_EQ(*problem, c.reason);
        return;
    }
    EXPECT_EQ(problem, std::nullopt);
    // valueToWrite is asked only for accepted values.
    EXPECT_EQ(NewPlayerDefaults::valueToWrite(c.index, c.typed), c.written);
}

const char* const notWhole = "not a whole number from -32768 to 32767";
const char* const tooLarge = "too large a height to write; heights stay below 1000000000000000";

// "32767" becomes " 32767" because a value that is not negative gets a leading blank, while
// "-32768" is written as typed, and "  17 " loses its blanks before it becomes " 17". A height
// keeps its text, so "-.5" stays without a leading zero. Fifteen nines is the largest height
// accepted, and 10^15 is refused.
INSTANTIATE_TEST_SUITE_P(
    NewPlayerDefaults, ValueRule,
    testing::Values(
        TypedValue{"top_of_16_bits", 0, "32767", " 32767", nullptr},
        TypedValue{"bottom_of_16_bits", 1, "-32768", "-32768", nullptr},
        TypedValue{"above_16_bits", 2, "32768", nullptr, notWhole},
        TypedValue{"below_16_bits", 3, "-32769", nullptr, notWhole},
        TypedValue{"blanks_around", 4, "  17 ", " 17", nullptr},
        TypedValue{"a_fraction", 5, "2.5", nullptr, notWhole},
        TypedValue{"letters_after", 6, "12abc", nullptr, notWhole},
        TypedValue{"empty", 7, "", nullptr, notWhole},
        TypedValue{"height_keeps_its_fraction", 10, "5.75", " 5.75", nullptr},
        TypedValue{"height_below_one", 11, "-.5", "-.5", nullptr},
        TypedValue{"largest_height", 11, "999999999999999", " 999999999999999", nullptr},
        TypedValue{"height_of_ten_to_the_15", 10, "1000000000000000", nullptr, tooLarge},
        TypedValue{"height_of_ten_to_the_16", 11, "10000000000000000", nullptr, tooLarge},
        TypedValue{"height_that_is_no_number", 10, "tall", nullptr, "a height is a number"}),
    [](const testing::TestParamInfo<TypedValue>& info) { return std::string(info.param.name); });

TEST(NewPlayerDefaults, WritesTheValuesAsTheGameWritesNumbers) {
    TempFolder folder;
    const NewPlayerDefaults defaults{DataFolder(folder.path(), runBackups())};
    Values typed;
    // Every value starts as "0", so in the file only the indices set below differ from " 0".
    typed.fill("0");
    typed[0] = "-32768";
    typed[2] = " 40 ";
    typed[10] = "5.75"; // heights keep their fractions
    typed[11] = "-.5";
    typed[25] = "7";
    // With no file in the folder, write() creates one.
    ASSERT_FALSE(defaults.write(typed));
    std::vector<std::string> lines(26, " 0");
    lines[0] = "-32768";
    lines[2] = " 40";
    lines[10] = " 5.75";
    lines[11] = "-.5";
    // The last value gets the trailing blank, and " 40 " typed at index 2 is written as " 40".
    lines[25] = " 7 ";
    EXPECT_EQ(folder.read("Defaults.dat"), crlfLines(lines));
}

TEST(NewPlayerDefaults, AValueThatCannotBeWrittenIsRefusedBeforeAnythingIsWritten) {
    TempFolder folder;
    folder.write("Defaults.dat", "old\r\n");
    const NewPlayerDefaults defaults{DataFolder(folder.path(), runBackups())};
    Values typed;
    typed.fill("1");
    typed[11] = "1000000000000000";
    typed[20] = "40000";
    const FileStatus refused = defaults.write(typed);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, FileError::Kind::BadValue);
    EXPECT_EQ(refused->line, 12);
    EXPECT_EQ(folder.read("Defaults.dat"), "old\r\n");

    typed[11] = "999999999999999";
    const FileStatus next = defaults.write(typed);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->line, 21);
    EXPECT_EQ(folder.read("Defaults.dat"), "old\r\n");
}

} // namespace
