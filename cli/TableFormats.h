#pragma once

#include "game/GameTable.h"

#include <QByteArray>
#include <QString>
#include <optional>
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

// A table read from CSV or JSON, its cells already in the game's code page, with where each
// row and cell stood, so a problem found later can be told at its place.
struct ImportedTable final {
    TableText table;
    TextPosition headerAt;                          // the header row (CSV) or the array (JSON)
    std::vector<TextPosition> headerCells;          // CSV only
    std::vector<TextPosition> rowsAt;               // each row's start
    std::vector<std::vector<TextPosition>> cellsAt; // CSV only; JSON tells the row's place
    std::vector<TextPosition> rowEnds;              // where each row ends
    TextPosition end;                               // the end of the file
    std::vector<FormatProblem> problems;
    // False when reading stopped at a problem; the table then holds only what came before.
    bool complete = true;

    // Where a problem of the table's check is best shown.
    TextPosition placeOf(const TableProblem& problem) const;
};

// The table as CSV (RFC 4180): UTF-8, a header row, CR LF after each row, a field quoted
// when it holds a comma, a double quote, a line break or a blank at either end.
QByteArray toCsv(const TableText& table);
// The table as a JSON array of objects keyed by the header; the record number is a number.
QByteArray toJson(const TableText& table);

// Reads what toCsv writes, also as spreadsheets save it: with or without a byte-order mark,
// rows ended by CR LF or LF.
ImportedTable fromCsv(const QByteArray& bytes);
// Reads what toJson writes; the keys must be the header's names.
ImportedTable fromJson(const QByteArray& bytes, const std::vector<std::string>& header);
