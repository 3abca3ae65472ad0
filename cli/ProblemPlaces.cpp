#include "CsvRow.h"
#include "ImportedTable.h"

#include <QFile>
#include <algorithm>

// Where a problem stands in the imported text: its rows and cells found again from the text,
// read again from the file where it is not held.

std::optional<std::string_view> ImportedTable::textAt(qsizetype offset, qsizetype length) {
    if (!m_file) {
        m_bytesReadAgain += std::clamp<qsizetype>(m_textSize - offset, 0, length);
        return std::string_view(m_bytes.constData(), static_cast<std::size_t>(m_bytes.size()))
            .substr(static_cast<std::size_t>(m_textStart + std::min(offset, m_textSize)));
    }
    // The file is the user's own and stays open; one that another program changed since it
    // was read would give wrong places.
    if (FileFingerprint::ofOpened(m_file->fileName(), m_file->handle()) != m_fileAsRead) {
        failure = QStringLiteral("the file changed while it was imported; nothing was written");
        return std::nullopt;
    }
    m_piece.resize(static_cast<std::size_t>(std::max<qsizetype>(length, 0)));
    qsizetype got = 0;
    if (!m_file->seek(m_textStart + offset)) {
        failure = m_file->errorString();
        return std::nullopt;
    }
    while (got < length) {
        const qint64 read = m_file->read(m_piece.data() + got, length - got);
        if (read < 0) {
            failure = m_file->errorString();
            return std::nullopt;
        }
        if (read == 0)
            break;
        got += read;
        m_bytesReadAgain += read;
    }
    return std::string_view(m_piece).substr(0, static_cast<std::size_t>(got));
}

std::optional<TextPosition> ImportedTable::positionOf(qsizetype offset) {
    if (offset < m_cursorOffset) {
        m_cursorOffset = 0;
        m_cursor = {};
    }
    while (m_cursorOffset < offset) {
        const std::optional<std::string_view> bytes =
            textAt(m_cursorOffset, std::min(offset - m_cursorOffset, csvPieceSize));
        if (!bytes)
            return std::nullopt;
        const std::size_t length =
            std::min(bytes->size(), static_cast<std::size_t>(offset - m_cursorOffset));
        if (length == 0)
            break;
        // A column counts UTF-16 units, as the text's characters are counted elsewhere: a
        // character beyond the 16 bits takes two.
        for (std::size_t k = 0; k < length; ++k) {
            const auto byte = static_cast<unsigned char>((*bytes)[k]);
            if (byte == '\n') {
                ++m_cursor.line;
                m_cursor.column = 1;
            } else if ((byte & 0xC0) != 0x80) {
                m_cursor.column += byte >= 0xF0 ? 2 : 1;
            }
        }
        m_cursorOffset += static_cast<qsizetype>(length);
    }
    return m_cursor;
}

std::optional<TextPosition> ImportedTable::placeOf(const TableProblem& problem) {
    // The cells of the header or of a row, found again from its start: the row's own bytes
    // are read again, so placing a problem in each row reads the text about once more.
    auto cellOrEnd = [this](qsizetype start, qsizetype end,
                            int column) -> std::optional<qsizetype> {
        // Many problems of one row (a header of many columns) find its cells once.
        if (start == m_placedRowStart && !m_placedCells.empty()) {
            if (column < static_cast<int>(m_placedCells.size()) - 1)
                return m_placedCells[static_cast<std::size_t>(column)];
            return m_placedCells.back();
        }
        for (qsizetype length = std::max<qsizetype>(end - start, 1);; length *= 2) {
            const std::optional<std::string_view> bytes = textAt(start, length);
            if (!bytes)
                return std::nullopt;
            std::string field;
            std::vector<std::size_t> cells;
            std::size_t rowEnd = bytes->size();
            const std::optional<std::size_t> next = readCsvRow(
                *bytes, 0, m_separator, field,
                [&cells](std::size_t at, std::string_view) { cells.push_back(at); },
                [](std::size_t, const QString&) {}, rowEnd);
            const bool textEnds = start + static_cast<qsizetype>(bytes->size()) >= m_textSize;
            if (!textEnds && !(next && (*bytes)[*next - 1] == '\n'))
                continue;
            // Each cell's start, then the row's end.
            m_placedRowStart = start;
            m_placedCells.clear();
            for (const std::size_t cell : cells)
                m_placedCells.push_back(start + static_cast<qsizetype>(cell));
            m_placedCells.push_back(start + static_cast<qsizetype>(rowEnd));
            if (column < static_cast<int>(cells.size()))
                return m_placedCells[static_cast<std::size_t>(column)];
            return m_placedCells.back();
        }
    };
    if (problem.row < 0) {
        if (m_csv && problem.column >= 0 &&
            static_cast<std::size_t>(problem.column) < table.header.size()) {
            const std::optional<qsizetype> at =
                cellOrEnd(m_headerStart, m_rowStarts.empty() ? m_textSize : m_rowStarts.front(),
                          problem.column);
            return at ? positionOf(*at) : std::nullopt;
        }
        return positionOf(m_headerStart);
    }
    const auto row = static_cast<std::size_t>(problem.row);
    if (row >= m_rowStarts.size())
        return positionOf(m_textSize);
    if (m_csv && problem.column >= 0) {
        const std::optional<qsizetype> at = cellOrEnd(
            m_rowStarts[row], row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1] : m_textSize,
            problem.column);
        return at ? positionOf(*at) : std::nullopt;
    }
    return positionOf(m_rowStarts[row]);
}

void ImportedTable::dropText() {
    m_bytes = QByteArray();
    m_file.reset();
    m_piece = std::string();
    m_rowStarts = {};
    m_placedCells = {};
}
