#pragma once

#include "store/FileError.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DataFolder;

// The game's tables as rows of text cells: one row a record, its number first, then its
// fields in file order; for the new player defaults one row an attribute, its caption, its
// minimum and its maximum. Cells hold the files' bytes (Windows-1252) unchanged. All cells lie
// in one text, so a million monsters cost little more than their bytes; a row may have fewer
// or more cells than the header (an imported table, so its problems can be told).
class TableText final {
public:
    using Rows = std::vector<std::vector<std::string>>;

    TableText() = default;
    TableText(std::vector<std::string> header, const Rows& rows);

    std::vector<std::string> header;

    std::size_t rowCount() const { return m_rowStarts.size(); }
    std::size_t cellCount(std::size_t row) const;
    std::string_view cell(std::size_t row, std::size_t column) const;
    // The rows as texts of their own, for small tables and tests.
    Rows rows() const;

    // A row at the end, then cells at its end; extendCell() adds to the last cell.
    void addRow();
    void addCell(std::string_view text);
    void extendCell(std::string_view text);
    void addRow(const std::vector<std::string_view>& cells);
    // Takes the last row back, as a reader does that finds the row cut off.
    void removeLastRow();
    void reserve(std::size_t rows, std::size_t cells, std::size_t bytes);

private:
    struct RowStart {
        std::size_t byte;
        std::size_t cell;
    };
    std::string m_bytes;
    std::vector<RowStart> m_rowStarts;
    // Each cell's end, counted from its row's first byte.
    std::vector<std::uint32_t> m_cellEnds;
};

// Where a new version of a table does not fit: the row and column it is about (-1 when it is
// about the whole table or row), and why.
struct TableProblem final {
    int row = -1;
    int column = -1;
    std::string message;
};

// One table of the game: which files hold it, how its records lie in them, and the rules a
// new version must keep so that the game and the windows read it as before.
class GameTable final {
public:
    enum class Kind { Defaults, Levels, Drinks, MixedDrinks, Armor, Weapons, Monsters };

    explicit GameTable(Kind kind) : m_kind(kind) {}
    // "defaults", "levels", "drinks", "mixed-drinks", "armor", "weapons", "monsters".
    static std::optional<GameTable> named(std::string_view name);
    static std::vector<std::string> names();
    // The table that this one file holds alone (not the monster pair), whatever the case of
    // the name's letters.
    static std::optional<GameTable> heldBy(std::string_view fileName);

    std::string name() const;
    std::vector<std::string> header() const;
    // The files that hold the table, in the order they are written.
    std::vector<std::string> fileNames() const;

    // The table as the windows load it. A file that cannot be read is an error; a file that
    // ends early gives empty cells, as the windows show them, and its error in `shortFile`.
    struct Loaded {
        TableText table;
        FileStatus failed;
        FileStatus shortFile;
    };
    Loaded load(const DataFolder& folder) const;
    // How many records the table has now, without holding them: the files are read through
    // as load() reads them, so a file that cannot be read is told as it would be there.
    struct Counted {
        std::size_t records = 0;
        FileStatus failed;
    };
    Counted countRecords(const DataFolder& folder) const;
    // The same from the file at the path, which need not be in a game folder (a backup of
    // the file): for a table that one file holds alone.
    Loaded loadFile(const QString& path) const;

    // What keeps a new version from taking the place of the current one, which has
    // `records` rows: a different number of rows (no record is added or removed), other
    // columns, record numbers or captions out of place, a defaults value that is no 16-bit
    // integer, a height that is no number or too large to write unchanged (fitsNumberText), a
    // cell that holds a carriage return (it would end the line).
    std::vector<TableProblem> check(std::size_t records, const TableText& incoming) const;

    // Writes the new version as the window's OK writes it, the files together (both or
    // neither of the monster pair) through the safe save. A file whose bytes would not change
    // is not touched. A defaults value that differs from the file's is written as the window
    // writes a number; one that does not keeps its bytes.
    FileStatus save(const DataFolder& folder, const TableText& incoming) const;

private:
    Loaded loadFrom(const std::function<QString(const std::string&)>& pathOf) const;
    // Reads the monster pair side by side, each monster a row of `table` when one is given;
    // gives the number of monsters.
    std::size_t readMonsters(const std::function<QString(const std::string&)>& pathOf,
                             TableText* table, FileStatus& failed, FileStatus& shortFile) const;
    // The first cell of a row as load() gives it: the record's number, or for the defaults
    // the attribute's caption.
    std::string firstCell(std::size_t row) const;
    // Hands each line of a file of the table (its index in fileNames()) to `take`, as a view
    // of its cell.
    void eachLine(const TableText& table, std::size_t file,
                  const std::function<void(std::string_view)>& take) const;

    Kind m_kind;
};
