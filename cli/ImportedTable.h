#pragma once

#include "game/GameTable.h"
#include "store/FileFingerprint.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QFile;

// A CSV text is gone through this many bytes at a time, as a file is read.
constexpr qsizetype csvPieceSize = qsizetype{1} << 20;

// How a CSV file separates its cells: the separator, or 0 to take the one of ',', ';' and
// tab that splits the header into the table's `columns` (',' when they are not given).
struct CsvLayout final {
    char separator = 0;
    std::size_t columns = 0;
};

// Where a text stands in an imported file, counted from 1; a column counts characters.
struct TextPosition final {
    int line = 1;
    int column = 1;
};

// Something in an imported file that cannot be read as a table, and where.
struct FormatProblem final {
    TextPosition at;
    QString message;
};

// A table read from CSV or JSON, its cells already in the game's code page. Only where each
// row starts is kept; where a cell or a row's end stands is found again, from the text, for
// a problem found later. A CSV file is not held: its text is read again from the file.
class ImportedTable final {
public:
    TableText table;
    std::vector<FormatProblem> problems;
    // False when reading stopped at a problem; the table is then not to be checked.
    bool complete = true;
    // Why the file could not be read, or not read again as it was to place a problem (it
    // changed since); when set, nothing else here counts.
    QString failure;

    // Where a problem of the table's check is best shown; nothing, with `failure` set, when
    // the file cannot be read again as it was read.
    std::optional<TextPosition> placeOf(const TableProblem& problem);
    // The bytes of the text read again so far to place problems, for what placing costs.
    qsizetype bytesReadAgain() const { return m_bytesReadAgain; }
    // Lets the imported text go; placeOf() is not called after.
    void dropText();

private:
    friend ImportedTable fromCsv(const QByteArray& bytes, qsizetype pieceSize, CsvLayout layout);
    friend ImportedTable fromCsvFile(const QString& path, qsizetype pieceSize, CsvLayout layout,
                                     const std::function<void()>& afterPiece);
    friend ImportedTable fromJson(const QByteArray& bytes, const std::vector<std::string>& header);

    // Reads the CSV text that `read` gives a piece at a time (at most `pieceSize` bytes
    // asked for at once); `lines`, `columns` and `bytes` are what the text may hold at most.
    void readCsv(const std::function<qsizetype(char*, qsizetype)>& read, qsizetype pieceSize,
                 std::size_t lines, std::size_t columns, std::size_t bytes);
    // The text's bytes from `offset` on, at least `length` of them unless the text ends
    // first; nothing, with `failure` set, when the file cannot be read again as it was.
    std::optional<std::string_view> textAt(qsizetype offset, qsizetype length);
    // Sets the separator that splits the header row at `at` into the table's columns: true
    // when one does, false with the problem told when none does, nothing when the text
    // read so far ends inside the header.
    std::optional<bool> findSeparator(std::string_view text, std::size_t at, bool textEnded);
    // The line and column of a byte of the text. Asked in rising order it goes on from the
    // last answer, so telling many problems reads the text once.
    std::optional<TextPosition> positionOf(qsizetype offset);

    // The text is held, or read again from the file, which must be as it was read.
    QByteArray m_bytes;
    std::shared_ptr<QFile> m_file;
    FileFingerprint m_fileAsRead;
    std::string m_piece;       // the bytes last read again
    qsizetype m_textStart = 0; // after a byte-order mark
    qsizetype m_textSize = 0;
    bool m_csv = true;         // JSON tells a row's place for all its problems
    char m_separator = 0;      // 0 until found from the header
    std::size_t m_columns = 0; // the table's, to find the separator by
    qsizetype m_headerStart = 0;
    std::vector<qsizetype> m_rowStarts;
    // The cells' starts and the end of the row last placed.
    qsizetype m_placedRowStart = -1;
    std::vector<qsizetype> m_placedCells;
    qsizetype m_bytesReadAgain = 0;
    qsizetype m_cursorOffset = 0;
    TextPosition m_cursor;
};
