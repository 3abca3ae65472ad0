#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
