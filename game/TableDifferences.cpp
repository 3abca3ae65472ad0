/*
 * Compares two text tables cell by cell. Column 0 supplies the record's label and the header
 * supplies each field's name.
 */
#include "TableDifferences.h"

#include <algorithm>

std::vector<FieldChange> fieldChanges(const TableText& before, const TableText& after) {
    std::vector<FieldChange> changes;
    const std::size_t rows = std::min(before.rowCount(), after.rowCount());
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t columns =
            std::min({before.cellCount(r), after.cellCount(r), before.header.size()});
        // Column 0 is skipped. Comparison stops at the shorter row or at the header's width,
        // whichever is less.
        for (std::size_t c = 1; c < columns; ++c)
            if (before.cell(r, c) != after.cell(r, c))
                changes.push_back({std::string(before.cell(r, 0)), before.header[c],
                                   std::string(before.cell(r, c)), std::string(after.cell(r, c))});
    }
    return changes;
}
