#pragma once

#include "TableDifferences.h"
#include "TableText.h"
#include "ValueRules.h"

#include "store/FileError.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DataFolder;

// Where a new version of a table does not fit: the row and column it is about (-1 when it is
// about the whole table or row), and why.
struct TableProblem final {
    int row = -1;
    int column = -1;
    std::string message;
};

// One table of the game: which files hold it, how its records lie in them, and the rules a
// new version must keep so that the game and the windows read it as before. It reads and
// writes through the windows' own documents, so the shell and the windows read the same
// values and write the same bytes.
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
    // The column that names a record (an armor's, a weapon's, a monster's name), if any.
    std::optional<std::size_t> nameColumn() const;

    // The table as the windows load it and show it. A file that cannot be read is an error;
    // what the windows tell but show anyway (a file that ends early, its missing fields
    // empty; a value that is no number, shown as 0) is in `warnings`.
    struct Loaded {
        TableText table;
        FileStatus failed;
        std::vector<FileError> warnings;
    };
    Loaded load(const DataFolder& folder) const;
    // The same from the file at the path, which need not be in a game folder (a backup of
    // the file): for a table that one file holds alone.
    Loaded loadFile(const QString& path) const;
    // How many records the table has now and how many lines each of its files holds (in
    // the order of fileNames()), without holding them; a file that cannot be read is told
    // as load() tells it.
    struct Counted {
        std::size_t records = 0;
        std::vector<int> linesInFiles;
        FileStatus failed;
    };
    Counted countRecords(const DataFolder& folder) const;

    // What keeps a new version from taking the place of the current one, which has
    // `records` rows: a different number of rows (no record is added or removed), other
    // columns, record numbers or captions out of place, a value the window's OK would refuse
    // (a defaults value that is no 16-bit whole number, a height that is no number or too
    // large), a cell that holds a carriage return (it would end the line).
    std::vector<TableProblem> check(std::size_t records, const TableText& incoming) const;

    // Exactly what writing a checked new version changes, worked out before anything is
    // written: the dry run prints it and the write carries out this same plan.
    struct WritePlan {
        // The table as the files will hold it: each value as the window's OK writes it.
        TableText written;
        // The fields whose text changes, when the plan was made with them.
        std::vector<FieldChange> changes;
        // The files whose bytes change, in the order they are written, each with what changes
        // in it beyond its fields (lines the file lacks or holds past the table, the game's
        // number text and line ends), or nothing.
        struct FileChange {
            std::string file;
            std::string note;
        };
        std::vector<FileChange> files;
        FileStatus failed;
    };
    enum class Fields { Counted, Listed };
    WritePlan plan(const DataFolder& folder, const TableText& incoming, Fields fields) const;
    // Writes the plan's files together (both or neither of the monster pair) through the safe
    // save; a plan that changes no file writes nothing.
    FileStatus carryOut(const DataFolder& folder, const WritePlan& plan) const;

private:
    Loaded loadFrom(const std::function<QString(const std::string&)>& pathOf) const;
    // The first cell of a row as load() gives it: the record's number, or for the defaults
    // the attribute's caption.
    std::string firstCell(std::size_t row) const;
    // Hands each line of file `file` (its index in fileNames()) of the table to `take`, as
    // the window's document writes it.
    void eachLine(const TableText& table, std::size_t file, const LineSink& take) const;

    Kind m_kind;
};
