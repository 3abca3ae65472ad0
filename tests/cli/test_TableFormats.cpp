/*
 * Tests the CSV and JSON table readers and the JSON writer. fromCsv and fromCsvFile must give the
 * same header, rows, problems and completeness whatever piece size they read in. They must find
 * the separator from the header when none is given. Through placeOf they must place later marks at
 * the right line and column, rereading the text a bounded amount. A file that changes during or
 * after its reading must be refused. For JSON, toJson must keep the column order and every
 * character, and fromJson must turn numbers into the game's number text. Reading folds an import
 * into one value that compares whole.
 */
#include "cli/CsvFormat.h"
#include "cli/JsonFormat.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// What a reading gave, in a form that compares whole.
struct Reading {
    std::vector<std::string> header;
    TableText::Rows rows;
    std::vector<std::string> problems; // "LINE:COLUMN: message"
    // Stays true unless the import says it stopped short.
    bool complete = true;

    // The defaulted comparison covers all four fields, so a single EXPECT_EQ checks header, rows,
    // problems and completeness together.
    bool operator==(const Reading&) const = default;
};

// gtest uses this to show a mismatch: a summary and the problems, not every cell.
void PrintTo(const Reading& reading, std::ostream* out) {
    *out << reading.rows.size() << " rows, complete " << reading.complete << ", problems:";
    for (const std::string& problem : reading.problems)
        *out << "\n  " << problem;
}

std::string placed(TextPosition at, const QString& message) {
    return std::to_string(at.line) + ':' + std::to_string(at.column) + ": " + message.toStdString();
}

// The reading with the check's problems of a three-column table placed as the import places
// them.
Reading readingOf(ImportedTable imported) {
    Reading reading{imported.table.header, imported.table.rows(), {}, imported.complete};
    for (const FormatProblem& problem : imported.problems)
        reading.problems.push_back(placed(problem.at, problem.message));
    // An incomplete import has nothing to place, so only its own problems are compared.
    if (!imported.complete)
        return reading;
    // Columns 0, 2 and 3 of every row are placed, in row then column order. Column 3 is past the
    // last column of a three-column row, as the extra cell placed later in this file is.
    for (std::size_t row = 0; row < imported.table.rowCount(); ++row)
        for (int column : {0, 2, 3}) {
            const std::optional<TextPosition> at =
                imported.placeOf({static_cast<int>(row), column, "mark"});
            // A row that cannot be placed fails here, with the import's reason.
            EXPECT_TRUE(at) << imported.failure.toStdString();
            if (at)
                reading.problems.push_back(placed(*at, QStringLiteral("mark")));
        }
    return reading;
}

struct PiecesCase {
    const char* name;
    std::string text;
};

void PrintTo(const PiecesCase& c, std::ostream* out) {
    *out << c.name;
}

// Texts whose rows, quotes, line ends and characters fall across pieces of every size.
const PiecesCase piecesCases[] = {
    {"CrLfRows", "Record,Name,Cost\r\n1,Cloth,5\r\n2,Chain,40\r\n"},
    {"LfRowsAndNoLastLineEnd", "Record,Name,Cost\n1,Cloth,5\n2,Chain,40"},
    {"ByteOrderMark", "\xEF\xBB\xBFRecord,Name,Cost\r\n1,Cloth,5\r\n"},
    {"QuotedCellsWithLineBreaksAndQuotes",
     "Record,Name,Cost\r\n1,\"Cl\r\noth\",\"a\"\"b\"\r\n2,\"x\ny\",\"\"\r\n3,\",\",\" 4\"\r\n"},
    {"ProblemsInsideRows", "Record,Name,Cost\r\n1,Cl\"oth,5\r\n2,\"Chain\" "
                           "mail,40\r\n3,\"a\"\rb,1\r\n4,\xCE\xA9,2,9\r\n"},
    {"AProblemBeforeACellOfManyLines", "Record,Name,Cost\r\n1,a\"b,\"x\r\ny\r\nz\",\"q\" r\r\n"},
    {"CarriageReturnsThatEndNoLine", "Record,Name,Cost\r\n1,a\rb,5\r\n2,c,\r"},
    {"WideCharacters", "Record,Name,Cost\r\n1,\xF0\x9F\x98\x80\xC3\xA9,5\r\n\xC3\xA9,x,\r\n"},
    {"UnclosedQuoteAtTheEnd", "Record,Name,Cost\r\n1,Cloth,5\r\n2,\"Chain,40\r\n3,x,1\r\n"},
    {"QuoteAsTheLastByte", "Record,Name,Cost\r\n1,Cloth,5\r\n\""},
    {"BlankLines", "Record,Name,Cost\r\n\r\n1,Cloth,5\r\n\r\n"},
    {"NotUtf8Late", "Record,Name,Cost\r\n1,Cloth,5\r\n2,Ch\xFF"
                    "ain,40\r\n"},
    {"NotUtf8AfterAWideCharacter", "Record,Name,Cost\r\n1,\xC3\xA9\xFF,5\r\n"},
    {"NotUtf8FirstByte", "\xFFRecord,Name,Cost\r\n1,Cloth,5\r\n2,\xC3\xA9x"},
    {"NotUtf8CutCharacterAtTheEnd", "Record,Name,Cost\r\n1,Cloth,5\xC3"},
    {"NotUtf8CutCharacterBeforeALineEnd", "Record,Name,Cost\r\n1,Cloth\xC3\n2,a,b\r\n"},
    {"Empty", ""},
    {"OnlyAHeader", "Record,Name,Cost"},
};

class CsvPieces : public testing::TestWithParam<PiecesCase> {};

// A piece one byte longer than the text makes the reading whole. Each smaller size then splits CR
// LF pairs, doubled quotes and multi-byte sequences at a piece edge somewhere, in memory and from
// a file alike.
TEST_P(CsvPieces, ReadAsTheWholeTextIs) {
    const QByteArray bytes = QByteArray::fromStdString(GetParam().text);
    const Reading whole = readingOf(fromCsv(bytes, bytes.size() + 1));
    TempFolder folder;
    folder.write("x.csv", GetParam().text);
    for (const qsizetype piece : {1, 2, 3, 4, 5, 7, 13, 64}) {
        SCOPED_TRACE("piece of " + std::to_string(piece));
        EXPECT_EQ(readingOf(fromCsv(bytes, piece)), whole);
        ImportedTable fromFile = fromCsvFile(folder.pathOf("x.csv"), piece);
        // Reading from the file must not fail. The comparison that follows would hide why if it
        // did.
        EXPECT_TRUE(fromFile.failure.isEmpty()) << fromFile.failure.toStdString();
        EXPECT_EQ(readingOf(std::move(fromFile)), whole);
    }
}

INSTANTIATE_TEST_SUITE_P(TableFormats, CsvPieces, testing::ValuesIn(piecesCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SeparatorCase {
    const char* name;
    std::string text;
    // A separator of 0 leaves it to be found from the header; any other value is used as given.
    CsvLayout layout;
    // The header and rows read, or the problems that refuse the text.
    TableText::Rows read;
    std::vector<std::string> problems;
};

void PrintTo(const SeparatorCase& c, std::ostream* out) {
    *out << c.name;
}

// Spreadsheets save with the separator of the user's language and leave blank rows after
// the table; each case is read for a table of three columns.
const SeparatorCase separatorCases[] = {
    {"Comma",
     "Record,Name,Cost\r\n1,a;b,5\r\n",
     {0, 3},
     {{"Record", "Name", "Cost"}, {"1", "a;b", "5"}},
     {}},
    {"Semicolon",
     "Record;Name;Cost\r\n1;a,b;5\r\n",
     {0, 3},
     {{"Record", "Name", "Cost"}, {"1", "a,b", "5"}},
     {}},
    {"Tab",
     "Record\tName\tCost\n1\ta;b\t\"x\ty\"\n",
     {0, 3},
     {{"Record", "Name", "Cost"}, {"1", "a;b", "x\ty"}},
     {}},
    {"SemicolonWhereTheHeaderHoldsAQuotedComma",
     "Record;\"Name, long\";Cost\r\n1;a,b;5\r\n",
     {0, 3},
     {{"Record", "Name, long", "Cost"}, {"1", "a,b", "5"}},
     {}},
    {"SemicolonWhereACommaSplitsTheHeaderWrongly",
     "Record;Name,x;Cost\r\n1;a,b;5\r\n",
     {0, 3},
     {{"Record", "Name,x", "Cost"}, {"1", "a,b", "5"}},
     {}},
    {"GivenSeparator",
     "Record|Name|Cost\n1|a,b|5",
     {'|', 3},
     {{"Record", "Name", "Cost"}, {"1", "a,b", "5"}},
     {}},
    {"NoSeparatorSplitsTheHeader",
     "Record|Name|Cost\r\n1|a|5\r\n",
     {0, 3},
     {},
     {"1:1: the header does not split into the table's 3 columns at any separator tried (',' "
      "gives 1, ';' gives 1, tab gives 1); --delimiter names the one the file uses"}},
    {"TrailingBlankLines",
     "Record,Name,Cost\r\n1,a,5\r\n\r\n\n\r\n",
     {0, 3},
     {{"Record", "Name", "Cost"}, {"1", "a", "5"}},
     {}},
    {"TrailingRowsOfSeparators",
     "Record;Name;Cost\r\n1;a;5\r\n;;\r\n;;",
     {0, 3},
     {{"Record", "Name", "Cost"}, {"1", "a", "5"}},
     {}},
    {"ABlankLineBeforeARecordIsARow",
     "Record,Name,Cost\r\n\r\n1,a,5\r\n",
     {0, 3},
     {{"Record", "Name", "Cost"}, {""}, {"1", "a", "5"}},
     {}},
    {"QuotedEmptyCellsAreARow",
     "Record,Name,Cost\r\n1,a,5\r\n\"\",,\r\n",
     {0, 3},
     {{"Record", "Name", "Cost"}, {"1", "a", "5"}, {"", "", ""}},
     {}},
};

class CsvSeparators : public testing::TestWithParam<SeparatorCase> {};

TEST_P(CsvSeparators, FoundFromTheHeader) {
    const SeparatorCase& c = GetParam();
    TempFolder folder;
    folder.write("x.csv", c.text);
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    for (const qsizetype piece : {1, 3, 7, 64, 4096}) {
        SCOPED_TRACE("piece of " + std::to_string(piece));
        // The same case goes through memory and through a file at each piece size. A file read
        // must agree with the bytes.
        for (ImportedTable imported : {fromCsv(bytes, piece, c.layout),
                                       fromCsvFile(folder.pathOf("x.csv"), piece, c.layout)}) {
            std::vector<std::string> problems;
            for (const FormatProblem& problem : imported.problems)
                problems.push_back(placed(problem.at, problem.message));
            EXPECT_EQ(problems, c.problems);
            // A text is complete exactly when it has no problems, so a refused separator leaves no
            // table.
            EXPECT_EQ(imported.complete, c.problems.empty());
            if (!imported.complete)
                continue;
            // The header goes first, because each case's expected rows begin with it.
            TableText::Rows read{imported.table.header};
            for (const auto& row : imported.table.rows())
                read.push_back(row);
            EXPECT_EQ(read, c.read);
            // Record 1's last cell is placed by the separator found: after "1", the name and
            // two separators.
            const auto rows = imported.table.rows();
            // Record 1 is found by its first cell, since a blank row may come before it.
            const auto record =
                static_cast<int>(std::find_if(rows.begin(), rows.end(),
                                              [](const auto& row) { return row.front() == "1"; }) -
                                 rows.begin());
            ASSERT_LT(record, static_cast<int>(rows.size()));
            ASSERT_EQ(rows[record].size(), 3u);
            const std::optional<TextPosition> cost = imported.placeOf({record, 2, "x"});
            ASSERT_TRUE(cost);
            EXPECT_EQ(cost->line, record + 2);
            // Columns count from 1. For "1;a,b;5", the "1", two separators and the three-character
            // name put the cost at 3 + 4 = 7.
            EXPECT_EQ(cost->column, static_cast<int>(rows[record][1].size()) + 4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TableFormats, CsvSeparators, testing::ValuesIn(separatorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableFormats, ReadsAndPlacesWhatTheWholeTextGives) {
    // Some of the cases above with what they give, so a fault in both ways of reading shows.
    const std::string text = "Record,Name,Cost\r\n1,\"Cl\r\noth\",5\r\n2,Ch\"ain,40,7\r\n";
    // A piece of 3 splits the quoted cell's line break and the stray quote across pieces.
    ImportedTable imported = fromCsv(QByteArray::fromStdString(text), 3);
    ASSERT_TRUE(imported.complete);
    EXPECT_EQ(imported.table.header, (std::vector<std::string>{"Record", "Name", "Cost"}));
    EXPECT_EQ(imported.table.rows(),
              (TableText::Rows{{"1", "Cl\r\noth", "5"}, {"2", "Ch\"ain", "40", "7"}}));
    ASSERT_EQ(imported.problems.size(), 1u);
    EXPECT_EQ(placed(imported.problems[0].at, imported.problems[0].message),
              "4:5: a double quote in a field that does not start with one");
    const std::optional<TextPosition> extra = imported.placeOf({1, 3, "an extra column"});
    ASSERT_TRUE(extra);
    // Counting along "2,Ch\"ain,40,7", the extra fourth cell "7" is the thirteenth character.
    EXPECT_EQ(placed(*extra, QString()), "4:13: ");

    ImportedTable notUtf8 = fromCsv(QByteArrayLiteral("a,b\r\nc,\xC3\xA9\xFF\r\n"), 2);
    // Text that is not UTF-8 leaves the import incomplete, with its one problem placed where the
    // text breaks.
    EXPECT_FALSE(notUtf8.complete);
    ASSERT_EQ(notUtf8.problems.size(), 1u);
    EXPECT_EQ(placed(notUtf8.problems[0].at, notUtf8.problems[0].message), "2:4: not UTF-8 text");

    // A text that is not UTF-8 from its first byte on is told at its first line, with or
    // without a byte-order mark, in CSV and in JSON.
    for (const QByteArray& first : {QByteArrayLiteral("\xFFRecord,Name\r\n1,a\r\n2,b"),
                                    QByteArrayLiteral("\xEF\xBB\xBF\xFFRecord\r\n1\r\n")}) {
        ImportedTable csv = fromCsv(first, 2);
        ASSERT_EQ(csv.problems.size(), 1u);
        EXPECT_EQ(placed(csv.problems[0].at, csv.problems[0].message), "1:1: not UTF-8 text");
        ImportedTable json = fromJson(first, {"Record"});
        ASSERT_EQ(json.problems.size(), 1u);
        EXPECT_EQ(placed(json.problems[0].at, json.problems[0].message), "1:1: not UTF-8 text");
    }
}

TEST(TableFormats, PlacingAProblemInEveryCellReadsTheTextAboutOnceMore) {
    // Two problems in every row of a table of short rows, as a file of the wrong separator or
    // a column of wrong numbers gives, placed in the order the import places them.
    for (const char separator : {',', ';'}) {
        SCOPED_TRACE(std::string("separated by ") + separator);
        std::string text = std::string("Record") + separator + "Name" + separator + "Cost\r\n";
        // Every cost is "x" and the separator is given, so there are two marks in each of 4000
        // rows. Rereading from the start for each of the 8000 marks would pass the bound below
        // many times over.
        const int rows = 4000;
        for (int row = 1; row <= rows; ++row)
            text += std::to_string(row) + separator + "Name " + std::to_string(row) + separator +
                    "x\r\n";
        TempFolder folder;
        folder.write("x.csv", text);
        ImportedTable fromFile = fromCsvFile(folder.pathOf("x.csv"), csvPieceSize, {separator, 3});
        ImportedTable inMemory =
            fromCsv(QByteArray::fromStdString(text), csvPieceSize, {separator, 3});
        for (ImportedTable* imported : {&fromFile, &inMemory}) {
            ASSERT_EQ(imported->table.rowCount(), static_cast<std::size_t>(rows));
            for (int row = 0; row < rows; ++row)
                for (const int column : {1, 2}) {
                    const std::optional<TextPosition> at = imported->placeOf({row, column, "x"});
                    ASSERT_TRUE(at);
                    ASSERT_EQ(at->line, row + 2);
                }
            // Placing all 8000 marks may read no more than twice the text again, so each place has
            // to be found moving forward from the last.
            EXPECT_LE(imported->bytesReadAgain(), 2 * static_cast<qsizetype>(text.size()));
        }
    }
}

TEST(TableFormats, AFileThatChangedSinceItWasReadIsNotPlacedWrongly) {
    TempFolder folder;
    const std::string text = "Record,Name,Cost\r\n1,Cloth,5\r\n2,Chain,40\r\n";
    folder.write("x.csv", text);
    ImportedTable imported = fromCsvFile(folder.pathOf("x.csv"), 4);
    ASSERT_TRUE(imported.failure.isEmpty());
    ASSERT_EQ(imported.table.rowCount(), 2u);
    // Before the change, the file places a mark.
    ASSERT_TRUE(imported.placeOf({1, 2, "x"}));

    // Rewritten in place, so the open file is another now.
    QFile file(folder.pathOf("x.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("Record,Name,Cost\r\n\r\n\r\n1,Cloth,5\r\n");
    file.close();
    EXPECT_FALSE(imported.placeOf({0, 2, "x"}));
    EXPECT_FALSE(imported.failure.isEmpty());
}

struct ChangeCase {
    const char* name;
    // The piece after which the file is changed, counted over both readings; 0 for never.
    int afterPiece;
    // Null for the case that changes nothing.
    void (*change)(const TempFolder& folder);
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string changedText = "Record,Name,Cost\r\n1,Cloth,5\r\n2,Chain,40\r\n";
// The text is 18 + 11 + 12 = 41 bytes, so pieces of 8 give (41 + 7) / 8 = 6 pieces for the first
// reading. firstReading + n is then the n-th piece of the second.
constexpr qsizetype changePiece = 8;
// The pieces of the first reading, which counts the lines.
const int firstReading =
    static_cast<int>((static_cast<qsizetype>(changedText.size()) + changePiece - 1) / changePiece);

void appendRow(const TempFolder& folder) {
    QFile file(folder.pathOf("x.csv"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("3,Plate,90\r\n");
}

// One byte for another, with the old modification time put back, as a careful editor might.
void rewriteAByteKeepingTheTime(const TempFolder& folder) {
    const QByteArray path = QFile::encodeName(folder.pathOf("x.csv"));
    // The times are taken before the write, so that they can be put back after it.
    struct stat status {};
    ASSERT_EQ(::stat(path.constData(), &status), 0);
    QFile file(folder.pathOf("x.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file keeps its size and only the byte at offset 20 changes, so neither size nor time
    // shows the change.
    ASSERT_TRUE(file.seek(20));
    file.write("X");
    file.close();
    // utimensat takes the access time first and the modification time second.
    const timespec times[] = {status.st_atim, status.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
}

// The same bytes under the same name, but another file.
void renameAnotherOver(const TempFolder& folder) {
    folder.write("y.csv", changedText);
    // Removing first lets the rename put another file under the old name.
    ASSERT_TRUE(QFile::remove(folder.pathOf("x.csv")));
    ASSERT_TRUE(QFile::rename(folder.pathOf("y.csv"), folder.pathOf("x.csv")));
}

// Piece 2 falls in the first reading. firstReading + 1 to + 3 fall inside the second. firstReading
// + 6 is its sixth and last piece.
const ChangeCase changeCases[] = {
    {"Untouched", 0, nullptr},
    {"AppendedWhileTheLinesAreCounted", 2, appendRow},
    {"AppendedWhileTheRowsAreRead", firstReading + 2, appendRow},
    {"AppendedAfterTheLastPiece", firstReading + 6, appendRow},
    {"AByteRewrittenWithTheOldTime", firstReading + 1, rewriteAByteKeepingTheTime},
    {"AnotherFileRenamedOverIt", firstReading + 3, renameAnotherOver},
};

class CsvChangedWhileRead : public testing::TestWithParam<ChangeCase> {};

TEST_P(CsvChangedWhileRead, IsRefused) {
    const ChangeCase& c = GetParam();
    TempFolder folder;
    folder.write("x.csv", changedText);
    int pieces = 0;
    // The callback runs after each piece of both readings and makes the case's change once the
    // count is reached.
    const ImportedTable imported = fromCsvFile(folder.pathOf("x.csv"), changePiece, {}, [&] {
        if (++pieces == c.afterPiece)
            c.change(folder);
    });
    // Makes sure the change was really made within the reading, so a refusal cannot pass unearned.
    ASSERT_GE(pieces, c.afterPiece) << "the change was never made";
    // The import fails exactly when the file was changed.
    EXPECT_EQ(imported.failure.isEmpty(), c.change == nullptr) << imported.failure.toStdString();
    if (!c.change) {
        EXPECT_EQ(imported.table.rowCount(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(TableFormats, CsvChangedWhileRead, testing::ValuesIn(changeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableFormats, JsonKeepsTheColumnOrderAndEveryCharacter) {
    // Column names that sorting would reorder, and cells JSON must escape.
    TableText table;
    // These names are not in sorted order, so a writer that sorted its keys would fail the order
    // check.
    table.header = {"Record", "Zeta", "Alpha", "Middle"};
    table.addRow({"1", "a \"quoted\" \\ name", "line\nbreak", "caf\xe9"});
    table.addRow({"2", "", " blank ", "\t"});
    const QByteArray json = toJson(table);
    // Starting from -1 also fails a key that is not found, since indexOf then gives -1 as well.
    qsizetype last = -1;
    for (const char* key : {"\"Record\"", "\"Zeta\"", "\"Alpha\"", "\"Middle\""}) {
        const qsizetype at = json.indexOf(key);
        EXPECT_GT(at, last) << key << " out of order in " << json.toStdString();
        last = at;
    }
    // Reading the JSON back must give every cell exactly as written.
    const ImportedTable back = fromJson(json, table.header);
    EXPECT_TRUE(back.problems.empty());
    EXPECT_EQ(back.table.rows(), table.rows());
    // An empty table is written as an empty JSON array.
    EXPECT_EQ(QJsonDocument::fromJson(toJson(TableText{})).array().size(), 0);
}

struct JsonNumberCase {
    const char* name;
    const char* value; // as the JSON holds it
    std::string cell;  // what the table gets, when no problem
    std::string problem;
};

void PrintTo(const JsonNumberCase& c, std::ostream* out) {
    *out << c.name;
}

// A script writes a number where the export wrote a text; the cell gets the text the game
// writes for it, without the blank before it that only the defaults' own file keeps.
const JsonNumberCase jsonNumberCases[] = {
    {"Whole", "15", "15", ""},
    {"Negative", "-32768", "-32768", ""},
    {"WholeWrittenAsAFraction", "12.0", "12", ""},
    {"Fraction", "1.5", "1.5", ""},
    {"FractionBelowOne", "0.25", ".25", ""},
    {"Exponent", "2e3", "2000", ""},
    {"TooBigForTheGame", "1e300", "", "2:3: \"Cost\" is a number the game cannot write"},
    {"Text", "\"15\"", "15", ""},
    {"TruthValue", "true", "", "2:3: \"Cost\" is a text or a number"},
};

class JsonNumbers : public testing::TestWithParam<JsonNumberCase> {};

TEST_P(JsonNumbers, AreTheGamesNumberText) {
    const JsonNumberCase& c = GetParam();
    // The record starts on line 2, column 3, where its problems are told.
    const QByteArray json = QByteArray("[\n  {\"Record\": 1, \"Cost\": ") + c.value + "}]";
    ImportedTable imported = fromJson(json, {"Record", "Cost"});
    std::vector<std::string> problems;
    for (const FormatProblem& problem : imported.problems)
        problems.push_back(placed(problem.at, problem.message));
    if (c.problem.empty()) {
        // front() is read only when the expectation fails, which is when the list is not empty.
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_EQ(imported.table.rows(), (TableText::Rows{{"1", c.cell}}));
    } else {
        EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    }
}

INSTANTIATE_TEST_SUITE_P(TableFormats, JsonNumbers, testing::ValuesIn(jsonNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableFormats, AFileThatCannotBeReadSaysWhy) {
    TempFolder folder;
    const ImportedTable imported = fromCsvFile(folder.pathOf("missing.csv"));
    // A missing file gives its reason in failure instead of an empty table with no word.
    EXPECT_FALSE(imported.failure.isEmpty());
}

} // namespace
