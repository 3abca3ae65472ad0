/*
 * Stores a table's cells in one byte buffer. Each row records its starting byte and its first cell
 * index, and each cell records its end offset measured from its row's first byte. Rows are built
 * by addRow followed by addCell or extendCell, which always work on the last row, and
 * removeLastRow undoes that row by truncating all three stores.
 */
#include "TableText.h"

#include <stdexcept>

TableText::TableText(std::vector<std::string> header, const Rows& rows)
    : header(std::move(header)) {
    for (const auto& row : rows) {
        addRow();
        for (const std::string& cell : row)
            addCell(cell);
    }
}

std::size_t TableText::cellCount(std::size_t row) const {
    const std::size_t next =
        row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1].cell : m_cellEnds.size();
    return next - m_rowStarts[row].cell;
}

std::string_view TableText::cell(std::size_t row, std::size_t column) const {
    const RowStart start = m_rowStarts[row];
    const std::size_t index = start.cell + column;
    // Offsets are relative to the row's start, so the first cell of a row begins at 0.
    const std::size_t from = column == 0 ? 0 : m_cellEnds[index - 1];
    return std::string_view(m_bytes).substr(start.byte + from, m_cellEnds[index] - from);
}

TableText::Rows TableText::rows() const {
    Rows rows(rowCount());
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < cellCount(row); ++column)
            rows[row].emplace_back(cell(row, column));
    return rows;
}

void TableText::addRow() {
    m_rowStarts.push_back({m_bytes.size(), m_cellEnds.size()});
}

void TableText::addCell(std::string_view text) {
    // The new cell starts where the row's previous cell ended, or at 0 when it is the row's first
    // cell, and it is empty until extendCell runs. A row must already exist.
    m_cellEnds.push_back(m_cellEnds.size() == m_rowStarts.back().cell ? 0 : m_cellEnds.back());
    extendCell(text);
}

void TableText::extendCell(std::string_view text) {
    m_bytes.append(text);
    // The end is measured from the row's first byte, which is why only the size of a single row is
    // limited to 32 bits.
    const std::size_t end = m_bytes.size() - m_rowStarts.back().byte;
    // A row's cells are counted in 32 bits, a limit no game file comes near.
    if (end > UINT32_MAX)
        throw std::length_error("a table row of more than 4 GB");
    m_cellEnds.back() = static_cast<std::uint32_t>(end);
}

void TableText::addRow(const std::vector<std::string_view>& cells) {
    addRow();
    for (const std::string_view cell : cells)
        addCell(cell);
}

void TableText::removeLastRow() {
    const RowStart start = m_rowStarts.back();
    m_rowStarts.pop_back();
    // The bytes and cell ends are cut back to where the removed row began, leaving the earlier
    // rows exactly as they were.
    m_bytes.resize(start.byte);
    m_cellEnds.resize(start.cell);
}

void TableText::reserve(std::size_t rows, std::size_t cells, std::size_t bytes) {
    m_rowStarts.reserve(rows);
    m_cellEnds.reserve(cells);
    m_bytes.reserve(bytes);
}
