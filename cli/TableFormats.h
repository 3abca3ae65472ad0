#pragma once

#include "game/GameTable.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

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
// a problem found later.
class ImportedTable final {
public:
    TableText table;
    std::vector<FormatProblem> problems;
    // False when reading stopped at a problem; the table is then not to be checked.
    bool complete = true;

    // Where a problem of the table's check is best shown.
    TextPosition placeOf(const TableProblem& problem) const;
    // Lets the imported text go; placeOf() is not called after.
    void dropText();

private:
    friend ImportedTable fromCsv(const QByteArray& bytes);
    friend ImportedTable fromJson(const QByteArray& bytes, const std::vector<std::string>& header);

    std::string_view text() const;
    // The line and column of a byte of the text. Asked in rising order it goes on from the
    // last answer, so telling many problems reads the text once.
    TextPosition positionOf(qsizetype offset) const;

    QByteArray m_bytes;
    qsizetype m_textStart = 0; // after a byte-order mark
    bool m_csv = true;         // JSON tells a row's place for all its problems
    qsizetype m_headerStart = 0;
    std::vector<qsizetype> m_rowStarts;
    mutable qsizetype m_cursorOffset = 0;
    mutable TextPosition m_cursor;
};

// The table as CSV (RFC 4180): UTF-8, a header row, CR LF after each row, a field quoted
// when it holds a comma, a double quote, a line break or a blank at either end. The text is
// handed to `write` a piece at a time; false from `write` stops the writing, and the result.
bool writeCsv(const TableText& table, const std::function<bool(std::string_view)>& write);
// The table as a JSON array of objects keyed by the header; the record number is a number.
QByteArray toJson(const TableText& table);

// Reads what writeCsv writes, also as spreadsheets save it: with or without a byte-order mark,
// rows ended by CR LF or LF.
ImportedTable fromCsv(const QByteArray& bytes);
// Reads what toJson writes; the keys must be the header's names.
ImportedTable fromJson(const QByteArray& bytes, const std::vector<std::string>& header);
