#pragma once

#include "ImportedTable.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string_view>

class QFile;

// The table as CSV (RFC 4180): UTF-8, a header row, CR LF after each row, a field quoted
// when it holds the separator, a double quote, a line break or a blank at either end. The text is
// handed to `write` a piece at a time; false from `write` stops the writing, and the result.
bool writeCsv(const TableText& table, const std::function<bool(std::string_view)>& write,
              char separator = ',');
// Reads what writeCsv writes, also as spreadsheets save it: with or without a byte-order mark,
// rows ended by CR LF or LF, cells separated as `layout` says, blank rows after the table
// left out. The text is gone through `pieceSize` bytes at a time, as a file
// is read.
ImportedTable fromCsv(const QByteArray& bytes, qsizetype pieceSize = csvPieceSize,
                      CsvLayout layout = {});
// The same from the file at the path, read a piece at a time and never held whole; a file
// that cannot be read gives its reason in `failure`. A pipe or device, which cannot be read
// again to place a problem, is held whole.
// A file that changes while it is read gives that in `failure`; `afterPiece` is called after
// each piece read from the file, as a progress report would be.
ImportedTable fromCsvFile(const QString& path, qsizetype pieceSize = csvPieceSize,
                          CsvLayout layout = {}, const std::function<void()>& afterPiece = {});
// Opens the file to read, "-" being standard input.
bool openInput(QFile& file, const QString& path);
