/*
 * Merges three versions of a table. The constructor walks every row that any version has and every
 * labelled field, classes each field with fieldState, and keeps each one that is not Unchanged
 * while counting conflicts. It also tracks the last row the merge keeps. takeMineOntoTheirs
 * applies the window's own changes to the file's version through the caller's resize and put, and
 * keepBoth does this for tables held as TableText.
 */
#include "TableMerge.h"

#include <algorithm>

FieldState fieldState(FieldText base, FieldText theirs, FieldText mine) {
    // A missing version compares unequal to any text, so a row the base lacks counts as changed in
    // every version that has it.
    const bool theirsChanged = theirs != base;
    const bool mineChanged = mine != base;
    if (!theirsChanged && !mineChanged)
        return FieldState::Unchanged;
    if (!mineChanged)
        return FieldState::TheirsChanged;
    if (!theirsChanged)
        return FieldState::MineChanged;
    // When both sides changed a field, equal results are BothSame; this includes both having
    // removed the row.
    return theirs == mine ? FieldState::BothSame : FieldState::Conflict;
}

namespace {

FieldText textAt(const TableVersion& version, std::size_t row, std::size_t field) {
    // A row past a version's end reads as none, and the version's cell is not called.
    if (row >= version.rows)
        return std::nullopt;
    return version.cell(row, field);
}

std::optional<std::string> owned(FieldText text) {
    if (!text)
        return std::nullopt;
    return std::string(*text);
}

} // namespace

TableMerge::TableMerge(const TableLabels& labels, const TableVersion& base,
                       const TableVersion& theirs, const TableVersion& mine) {
    // The walk goes to the longest of the three versions, so rows added by either side are seen.
    const std::size_t rows = std::max({base.rows, theirs.rows, mine.rows});
    for (std::size_t row = 0; row < rows; ++row) {
        bool rowKept = false;
        for (std::size_t field = 0; field < labels.fields.size(); ++field) {
            const FieldText was = textAt(base, row, field);
            const FieldText now = textAt(theirs, row, field);
            const FieldText ours = textAt(mine, row, field);
            const FieldState state = fieldState(was, now, ours);
            // A row survives when the version the merge keeps for this field has it: the window's
            // for MineChanged, the file's otherwise. For example, a row the window removed while
            // the file left it alone is MineChanged with no text, so it is not kept.
            rowKept = rowKept || (state == FieldState::MineChanged ? ours : now).has_value();
            if (state == FieldState::Unchanged)
                continue;
            if (state == FieldState::Conflict)
                ++m_conflicts;
            // Labels come from the base when it has the row, otherwise from theirs, otherwise from
            // mine.
            const TableVersion& named = row < base.rows ? base : row < theirs.rows ? theirs : mine;
            m_differences.push_back({row, field, labels.record(row, named), labels.fields[field],
                                     owned(was), owned(now), owned(ours), state});
        }
        // mergedRows ends one past the last kept row. A dropped row that lies before a kept one is
        // still counted, so only trailing rows are cut.
        if (rowKept)
            m_mergedRows = row + 1;
    }
}

void takeMineOntoTheirs(const TableMerge& merge,
                        const std::function<void(std::size_t rows)>& resize,
                        const std::function<void(const FieldVersions&)>& put) {
    // resize is always called, even when the count equals the file's rows.
    resize(merge.mergedRows());
    for (const FieldVersions& field : merge.differences())
        if (field.state == FieldState::MineChanged && field.mine && field.row < merge.mergedRows())
            put(field);
}

TableVersion versionOf(const TableText& table) {
    return {table.rowCount(), [&table](std::size_t row, std::size_t field) {
                // Field f is column f + 1, and a column the row lacks reads as empty. The table is
                // captured by reference, so the version is usable only while that table lives.
                return field + 1 < table.cellCount(row) ? table.cell(row, field + 1)
                                                        : std::string_view();
            }};
}

TableText keepBoth(const TableMerge& merge, const TableText& theirs) {
    const std::size_t width = theirs.header.size();
    TableText::Rows rows = theirs.rows();
    takeMineOntoTheirs(
        merge,
        [&](std::size_t count) {
            const std::size_t had = rows.size();
            rows.resize(count);
            // New rows get the header's width and their record number in column 0, counting from
            // 1: row index 4 gets "5".
            for (std::size_t row = had; row < count; ++row) {
                rows[row].resize(width);
                rows[row][0] = std::to_string(row + 1);
            }
        },
        [&](const FieldVersions& field) {
            std::vector<std::string>& cells = rows[field.row];
            // A row too short for the field is grown so that column field + 1 exists.
            if (cells.size() <= field.field + 1)
                cells.resize(field.field + 2);
            cells[field.field + 1] = *field.mine;
        });
    return TableText(theirs.header, rows);
}
