#include "store/LineReader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<std::string> allLines(const std::string& bytes,
                                  LineReader::EndMark mark = LineReader::EndMark::FileEnd) {
    TempFolder folder;
    folder.write("f.dat", bytes);
    LineReader reader(mark);
    EXPECT_FALSE(reader.open(folder.pathOf("f.dat")));
    std::vector<std::string> lines;
    while (!reader.atEnd())
        lines.push_back(reader.readLine());
    EXPECT_FALSE(reader.error());
    return lines;
}

TEST(LineReader, SplitsLinesAtCrLfAndLoneCr) {
    using L = std::vector<std::string>;
    const struct {
        const char* name;
        std::string bytes;
        L lines;
    } cases[] = {
        {"crlf", "a\r\nb", L{"a", "b"}},
        {"lone LF is text", std::string("a\nb\r\n"), L{"a\nb"}},
        {"lone CR ends a line", "a\rb\r", L{"a", "b"}},
        {"empty file", "", L{}},
        {"empty lines", "\r\n\r\n", L{"", ""}},
        {"CR CR LF", "a\r\r\nb", L{"a", "", "b"}},
        {"no end on last line", "x\r\ny", L{"x", "y"}},
        {"NUL and high bytes kept", std::string("\0\xff\x1a", 3) + "\r\n",
         L{std::string("\0\xff\x1a", 3)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allLines(c.bytes), c.lines) << c.name;
}

TEST(LineReader, LinesLongerThanTheBufferComeWhole) {
    const std::string longLine(200000, 'q');
    const std::string crAtChunkEdge = std::string(65535, 'a') + "\r\n" + "b";
    EXPECT_EQ(allLines(longLine + "\r\nz"), (std::vector<std::string>{longLine, "z"}));
    EXPECT_EQ(allLines(crAtChunkEdge), (std::vector<std::string>{std::string(65535, 'a'), "b"}));
}

TEST(LineReader, Byte26EndsADungeonFile) {
    const std::string bytes = std::string("a\r\nb\x1a") + "c\r\nd\r\n";
    EXPECT_EQ(allLines(bytes, LineReader::EndMark::Byte26), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(allLines(bytes).size(), 3u);
}

TEST(LineReader, ReadingPastTheEndIsAReportedFailure) {
    TempFolder folder;
    folder.write("Armor.dat", "one\r\ntwo\r\n");
    LineReader reader;
    ASSERT_FALSE(reader.open(folder.pathOf("Armor.dat")));
    EXPECT_EQ(reader.readLine(), "one");
    EXPECT_EQ(reader.readLine(), "two");
    EXPECT_FALSE(reader.error());
    EXPECT_EQ(reader.readLine(), "");
    ASSERT_TRUE(reader.error());
    EXPECT_EQ(reader.error()->text(), "Armor.dat line 2: the file ends after 2 lines");
    EXPECT_EQ(reader.error()->kind, FileError::Kind::EndsEarly);
    EXPECT_TRUE(reader.readPastEnd());
    EXPECT_EQ(reader.linesRead(), 2);
}

TEST(LineReader, OpenReportsMissingFileAndFolder) {
    TempFolder folder;
    LineReader missing;
    ASSERT_TRUE(missing.open(folder.pathOf("Weapon.dat")));
    EXPECT_EQ(missing.error()->text(), "Weapon.dat: file not found");
    EXPECT_EQ(missing.error()->kind, FileError::Kind::NotFound);
    EXPECT_FALSE(missing.readPastEnd());
    EXPECT_TRUE(missing.atEnd());

    QDir(folder.path()).mkdir(QStringLiteral("Level.dat"));
    LineReader dir;
    ASSERT_TRUE(dir.open(folder.pathOf("Level.dat")));
    EXPECT_EQ(dir.error()->fileName, "Level.dat");
    EXPECT_EQ(dir.error()->kind, FileError::Kind::NotOrdinaryFile);
}

TEST(LineReader, ValueInputRule) {
    TempFolder folder;
    folder.write("v.dat", std::string("  18 ,21 \r\n") + "\r\n" + "\"x, y\" junk,next\r\n" +
                              "\"no closing quote, the line end closes it\r\n" + "\tTab \r\n" +
                              "007\r\n" + "last");
    LineReader reader;
    ASSERT_FALSE(reader.open(folder.pathOf("v.dat")));
    EXPECT_EQ(reader.readValue(), "18");
    EXPECT_EQ(reader.readValue(), "21");
    EXPECT_EQ(reader.readValue(), "");
    EXPECT_EQ(reader.readValue(), "x, y");
    EXPECT_EQ(reader.readValue(), "next");
    EXPECT_EQ(reader.readValue(), "no closing quote, the line end closes it");
    EXPECT_EQ(reader.lineNumber(), 4);
    EXPECT_EQ(reader.readValue(), "\tTab");
    EXPECT_EQ(reader.lineNumber(), 5);
    EXPECT_EQ(reader.readValue(), "007");
    EXPECT_EQ(reader.readValue(), "last");
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.error());
}

TEST(LineReader, ReadIntegerTakesNumberTextAndRefusesTheRest) {
    const struct {
        const char* line;
        std::optional<std::int16_t> value;
    } cases[] = {
        {" 18", 18},        {"-3", -3},        {" 7 ", 7},    {"2.5", 2}, {"3.5", 4},
        {"-32768", -32768}, {" 32767", 32767}, {"32768", {}}, {"", {}},   {"abc", {}},
        {"12abc", {}},      {"1 2", {}},       {"+5", 5},     {"007", 7},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("Defaults.dat", std::string(c.line) + "\r\n");
        LineReader reader;
        ASSERT_FALSE(reader.open(folder.pathOf("Defaults.dat")));
        EXPECT_EQ(reader.readInteger(), c.value) << '"' << c.line << '"';
        EXPECT_FALSE(reader.error()) << "a bad field is not a file error";
    }
}

} // namespace
