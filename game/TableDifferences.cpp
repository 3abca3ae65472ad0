#include "TableDifferences.h"

#include <algorithm>

std::vector<FieldChange> fieldChanges(const TableText& before, const TableText& after) {
    std::vector<FieldChange> changes;
    const std::size_t rows = std::min(before.rows.size(), after.rows.size());
    for (std::size_t r = 0; r < rows; ++r) {
        const auto& old = before.rows[r];
        const auto& now = after.rows[r];
        const std::size_t columns = std::min({old.size(), now.size(), before.header.size()});
        for (std::size_t c = 1; c < columns; ++c)
            if (old[c] != now[c])
                changes.push_back({old[0], before.header[c], old[c], now[c]});
    }
    return changes;
}
