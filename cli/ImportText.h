#pragma once

#include "ImportedTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What reading CSV and JSON alike needs: the text's checks as UTF-8, a cell's text in the
// game's code page, and the problems found while reading, placed once reading is done.

// The offset of the first byte that is not part of valid UTF-8, or -1 when all are. A
// character cut off by the end of its line counts from its line's start.
qsizetype firstBadUtf8(QByteArrayView bytes);
// The offset of the first byte of the text that is not part of valid UTF-8, or -1.
qsizetype badUtf8At(const QByteArray& body);
// The line and column of a byte of a text held whole.
TextPosition positionOfByte(QByteArrayView bytes, qsizetype offset);
// The text's bytes after a byte-order mark.
qsizetype textStart(const QByteArray& bytes);

// A problem found while reading, at a byte of the text; placed once reading is done.
struct FoundProblem {
    qsizetype offset;
    QString message;
};

// Places the problems found while reading, in one pass over the text; false when the text
// cannot be read again.
bool placeProblems(ImportedTable& imported, std::vector<FoundProblem>& found,
                   const std::function<std::optional<TextPosition>(qsizetype)>& positionOf);

QString noByteMessage(const QString& character);
// A cell's text in the game's code page, or a problem at its place.
std::string cellBytes(const QString& text, qsizetype at, std::vector<FoundProblem>& problems);
