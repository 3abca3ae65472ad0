#pragma once

#include "store/FileError.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DataFolder;

// The game's tables as rows of text cells: one row a record, its number first, then its
// fields in file order; for the new player defaults one row an attribute, its caption, its
// minimum and its maximum. Cells hold the files' bytes (Windows-1252) unchanged.
struct TableText final {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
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
    // The same from the file at the path, which need not be in a game folder (a backup of
    // the file): for a table that one file holds alone.
    Loaded loadFile(const QString& path) const;

    // What keeps the new version from taking the current one's place: a different number
    // of rows (no record is added or removed), other columns, record numbers or captions out
    // of place, a defaults value that is no 16-bit integer, a height that is no number, a
    // cell that holds a carriage return (it would end the line).
    std::vector<TableProblem> check(const TableText& current, const TableText& incoming) const;

    // Writes the new version as the window's OK writes it, the files together (both or
    // neither of the monster pair) through the safe save. A file whose bytes would not change
    // is not touched. A defaults value that was changed is written as the window writes a
    // number; one that was not keeps its bytes.
    FileStatus save(const DataFolder& folder, const TableText& current,
                    const TableText& incoming) const;

private:
    Loaded loadFrom(const std::function<QString(const std::string&)>& pathOf) const;
    // The lines of each file for the table, in fileNames() order, as views of its cells.
    std::vector<std::vector<std::string_view>> linesOf(const TableText& table) const;

    Kind m_kind;
};
