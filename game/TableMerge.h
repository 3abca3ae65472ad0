#pragma once

#include "TableText.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Three versions of one table compared field by field: the table as a window read it (base),
// as its file holds it now after another program wrote it (theirs), and as the window would
// write it (mine); and the table that keeps both changes where they touch different fields.

// How one field stands between the three versions.
enum class FieldState {
    Unchanged,     // all three agree
    TheirsChanged, // only the file changed it
    MineChanged,   // only the window changed it
    BothSame,      // both changed it the same way
    Conflict,      // both changed it, differently
};

// A field's text in one version; none when that version has no such record (a file that
// grew or was shortened since the window read it).
using FieldText = std::optional<std::string_view>;

FieldState fieldState(FieldText base, FieldText theirs, FieldText mine);

// One version of a table, read cell by cell where it lies: the window's table or the file's
// as it is now is not copied (a monster file may hold a million records). Rows and fields
// count from 0.
struct TableVersion final {
    std::size_t rows = 0;
    std::function<std::string_view(std::size_t row, std::size_t field)> cell;
};

// How the operator knows a row and a field: as the windows label them.
struct TableLabels final {
    std::vector<std::string> fields;
    // Row r of the base; a row only the file holds now is named from theirs.
    std::function<std::string(std::size_t row, const TableVersion& version)> record;
};

// One field whose three versions are not all the same.
struct FieldVersions final {
    std::size_t row = 0;
    std::size_t field = 0;
    std::string record;
    std::string fieldName;
    std::optional<std::string> base;
    std::optional<std::string> theirs;
    std::optional<std::string> mine;
    FieldState state = FieldState::Unchanged;
};

class TableMerge final {
public:
    TableMerge(const TableLabels& labels, const TableVersion& base, const TableVersion& theirs,
               const TableVersion& mine);

    // Every field that is not Unchanged, row by row in table order.
    const std::vector<FieldVersions>& differences() const { return m_differences; }
    // Both changes can be kept: no field was changed differently by both.
    bool canKeepBoth() const { return m_conflicts == 0; }
    // The rows of the table that keeps both changes.
    std::size_t mergedRows() const { return m_mergedRows; }

private:
    std::vector<FieldVersions> m_differences;
    std::size_t m_conflicts = 0;
    std::size_t m_mergedRows = 0;
};

// The table that keeps both changes, built on theirs: where only the window changed a field,
// the window's text, everything else as the file holds it now. Given by calling `put` for each
// field to take from the window into the file's version, with rows shortened or grown to
// mergedRows() before that by `resize` when the row counts differ. Only for a merge that can
// keep both.
void takeMineOntoTheirs(const TableMerge& merge,
                        const std::function<void(std::size_t rows)>& resize,
                        const std::function<void(const FieldVersions&)>& put);

// A table of text as a version: row r's field f is column f + 1 (column 0 names the record);
// a column a row lacks is empty.
TableVersion versionOf(const TableText& table);
// The table that keeps both changes, for tables held as text.
TableText keepBoth(const TableMerge& merge, const TableText& theirs);
