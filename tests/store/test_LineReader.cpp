/*
 * Checks how LineReader splits bytes into lines. CR LF or a lone CR ends a line, a lone LF stays
 * as text, and asking for a line after the last one is reported as an error. Most cases go through
 * allLines, which reads the same bytes from a file and through openBytes, and both must agree.
 * Other tests cover comma-separated values, 16-bit integers, the byte-26 end mark, a fingerprint
 * taken while reading, and a count of all lines. open returns an empty status on success, so
 * ASSERT_FALSE(open(...)) means it opened.
 */
#include "store/LineReader.h"
#include "tests/support/TempFolder.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Stops at atEnd, so it never asks for a line after the last one. Reaching the end this way must
// leave no error, unlike the extra read in ReadingPastTheEndIsAReportedFailure.
std::vector<std::string> readThrough(LineReader& reader) {
    std::vector<std::string> lines;
    while (!reader.atEnd())
        lines.push_back(reader.readLine());
    EXPECT_FALSE(reader.error());
    return lines;
}

// The file's lines; the same bytes given to openBytes must give the same lines.
std::vector<std::string> allLines(const std::string& bytes,
                                  LineReader::EndMark mark = LineReader::EndMark::FileEnd) {
    TempFolder folder;
    folder.write("f.dat", bytes);
    LineReader reader(mark);
    EXPECT_FALSE(reader.open(folder.pathOf("f.dat")));
    const std::vector<std::string> lines = readThrough(reader);
    LineReader fromBytes(mark);
    fromBytes.openBytes(QByteArray::fromStdString(bytes), folder.pathOf("f.dat"));
    EXPECT_EQ(readThrough(fromBytes), lines) << "read from bytes";
    return lines;
}

TEST(LineReader, SplitsLinesAtCrLfAndLoneCr) {
    using L = std::vector<std::string>;
    // Each case gives raw bytes and the lines expected. "a\r\r\nb" gives "a", an empty line, then
    // "b". A last line without an end still counts, and an empty file gives no lines at all.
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
    // The CR sits at offset 65535 and the LF right after it, so a read buffer ending between them
    // must still treat the pair as one line end.
    const std::string crAtChunkEdge = std::string(65535, 'a') + "\r\n" + "b";
    EXPECT_EQ(allLines(longLine + "\r\nz"), (std::vector<std::string>{longLine, "z"}));
    EXPECT_EQ(allLines(crAtChunkEdge), (std::vector<std::string>{std::string(65535, 'a'), "b"}));
}

TEST(LineReader, Byte26EndsADungeonFile) {
    // With EndMark::Byte26, reading ends at the 0x1a byte, giving "a" and "b". With the default
    // FileEnd the byte is plain text, giving "a", "b\x1ac" and "d": three lines.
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

TEST(LineReader, BytesGivenAreReadAsTheFileAtTheirPath) {
    TempFolder folder;
    const QString path = folder.pathOf("Armor.dat");
    LineReader reader;
    // The quotes keep the comma inside "a,b", and the blank after the closing quote is dropped
    // before the next comma.
    reader.openBytes(QByteArrayLiteral("1, \"a,b\" ,x\r\n"), path);
    EXPECT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.readInteger(), 1);
    EXPECT_EQ(reader.readValue(), "a,b");
    EXPECT_EQ(reader.readValue(), "x");
    EXPECT_EQ(reader.readLine(), "");
    ASSERT_TRUE(reader.readPastEnd());
    // The error keeps the full path given to openBytes, while its text uses only the file name.
    EXPECT_EQ(reader.error()->path, path.toStdString());
    EXPECT_EQ(reader.error()->text(), "Armor.dat line 1: the file ends after 1 lines");
    EXPECT_FALSE(folder.exists("Armor.dat")); // nothing was opened or made there
}

TEST(LineReader, OpenReportsMissingFileAndFolder) {
    TempFolder folder;
    LineReader missing;
    // After a failed open the reader is at its end at once. No line was asked for, so readPastEnd
    // stays false.
    ASSERT_TRUE(missing.open(folder.pathOf("Weapon.dat")));
    EXPECT_EQ(missing.error()->text(), "Weapon.dat: file not found");
    EXPECT_EQ(missing.error()->kind, FileError::Kind::NotFound);
    EXPECT_FALSE(missing.readPastEnd());
    EXPECT_TRUE(missing.atEnd());

    // A folder holding the file's name is a separate failure kind, and fileName holds only the
    // last path part.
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
    // Blanks around a value are dropped, and a value ends at a comma or at the line end. So "  18
    // ,21 " gives "18" then "21", and the empty second line gives one empty value.
    EXPECT_EQ(reader.readValue(), "18");
    EXPECT_EQ(reader.readValue(), "21");
    EXPECT_EQ(reader.readValue(), "");
    EXPECT_EQ(reader.readValue(), "x, y");
    // After the quoted "x, y" the rest of that field, " junk", is skipped up to the comma.
    EXPECT_EQ(reader.readValue(), "next");
    EXPECT_EQ(reader.readValue(), "no closing quote, the line end closes it");
    EXPECT_EQ(reader.lineNumber(), 4);
    // Only blanks are trimmed, so the leading tab stays. lineNumber is the line the last value
    // came from.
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

// The fingerprint a read takes on the way is the one a separate pass over the file takes,
// however much of the file was read before it was asked for.
TEST(LineReader, FingerprintWhileReadingIsTheFilesFingerprint) {
    const std::string big = numberedLines("Monster ", 20000); // several buffers
    const struct {
        const char* name;
        std::string bytes;
        int linesRead;
        LineReader::EndMark mark = LineReader::EndMark::FileEnd;
    } cases[] = {
        {"whole file", big, 20000},
        {"first lines only", big, 3},
        {"nothing read", big, 0},
        {"empty file", "", 0},
        {"past the byte 26", std::string("a\r\nb\x1a") + "c\r\n", 2, LineReader::EndMark::Byte26},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("f.dat", c.bytes);
        LineReader reader(c.mark);
        ASSERT_FALSE(reader.open(folder.pathOf("f.dat")));
        reader.fingerprintWhileReading();
        for (int k = 0; k < c.linesRead; ++k)
            reader.readLine();
        // The fingerprint is asked for after a partial read, so bytes never read, even those after
        // a byte 26, must still go into it. An empty file still gets a non-empty hash.
        const FileFingerprint print = reader.fingerprint();
        EXPECT_FALSE(print.hash.isEmpty()) << c.name;
        EXPECT_EQ(print, FileFingerprint::of(folder.pathOf("f.dat"))) << c.name;
    }

    TempFolder folder;
    LineReader missing;
    EXPECT_TRUE(missing.open(folder.pathOf("f.dat")));
    missing.fingerprintWhileReading();
    // When open failed there is nothing to fingerprint, and the result is a default
    // FileFingerprint.
    EXPECT_EQ(missing.fingerprint(), FileFingerprint());
}

// A change made while the file is read counts as a change: what was read was not what the
// file holds now.
TEST(LineReader, AFileChangedWhileReadLeavesAFingerprintOfItsOwn) {
    TempFolder folder;
    folder.write("f.dat", "one\r\ntwo\r\n");
    LineReader reader;
    ASSERT_FALSE(reader.open(folder.pathOf("f.dat")));
    reader.fingerprintWhileReading();
    EXPECT_EQ(reader.readLine(), "one");
    QFile same(folder.pathOf("f.dat"));
    ASSERT_TRUE(same.open(QIODevice::ReadWrite));
    ASSERT_TRUE(same.seek(0));
    ASSERT_EQ(same.write("ONE"), 3); // same size, maybe the same clock tick
    same.close();
    // The reader's fingerprint covers what it read before the change, so it must differ from the
    // changed file's even though the size is the same.
    EXPECT_NE(reader.fingerprint(), FileFingerprint::of(folder.pathOf("f.dat")));
}

TEST(LineReader, LinesInFileCountsTheLinesReadAndThoseLeft) {
    const struct {
        const char* name;
        std::string bytes;
        int linesRead;  // by readLine
        int valuesRead; // by readValue, after them
    } cases[] = {
        {"crlf", "a\r\nb\r\nc\r\n", 1, 0},
        {"last line without end", "a\r\nb", 0, 0},
        {"lone CR and LF", "a\rb\nc\r\n\n", 1, 0},
        {"CR at a buffer's end", std::string(65535, 'a') + "\r\nb\r\n", 0, 0},
        {"empty file", "", 0, 0},
        {"all read", "a\r\nb\r\n", 2, 0},
        {"values up to a comma", "1,2\r\n3,4\r\n5", 0, 3},
        {"a comma ends the file", "1,2\r\n3,", 0, 3},
        {"a comma ends the read", "1,2\r\n3,", 0, 1},
    };
    // However far reading had gone, linesInFile must give the count allLines finds for the same
    // bytes, and asking must not set an error.
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("f.dat", c.bytes);
        LineReader reader;
        ASSERT_FALSE(reader.open(folder.pathOf("f.dat")));
        for (int k = 0; k < c.linesRead; ++k)
            reader.readLine();
        for (int k = 0; k < c.valuesRead; ++k)
            reader.readValue();
        EXPECT_EQ(reader.linesInFile(), static_cast<int>(allLines(c.bytes).size())) << c.name;
        EXPECT_FALSE(reader.error()) << c.name;
    }
}

} // namespace
