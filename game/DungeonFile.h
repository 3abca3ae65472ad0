#pragma once

#include "DungeonCell.h"
#include "store/LineReader.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// Entry k - 1 holds line k of the last dungeon file loaded, exactly as read.
using LineTable = std::array<std::string, cellCount>;

// A dungeon file that could not be read. what() is the description the operator sees,
// without the closing full stop: "File not found"; path() is the file's full path; kind()
// tells the failures apart.
class DungeonError final : public std::runtime_error {
public:
    DungeonError(const std::string& description, QString path, FileError::Kind kind)
        : std::runtime_error(description), m_path(std::move(path)), m_kind(kind) {}

    const QString& path() const { return m_path; }
    FileError::Kind kind() const { return m_kind; }

private:
    QString m_path;
    FileError::Kind m_kind;
};

// One load's access to a dungeon file in a folder: a first reading line by line,
// for the caller to decode each line before the next is read, and a second reading of the
// whole file into a line table. The byte 26 ends a dungeon file; nothing after it is read.
// A file with fewer than 100 lines reads as if the missing lines were empty; linesFound()
// tells how many the first reading met.
class DungeonFile final {
public:
    // Opens the dungeon's file, found in the folder whatever the case of its letters.
    // Throws DungeonError when it cannot be opened.
    void open(const QString& folder, std::int32_t number);
    // The same in the current folder.
    void open(std::int32_t number);

    // The next line; an empty line once the file has ended. Throws DungeonError when the
    // file cannot be read.
    std::string readCellLine();

    void close();

    // Reads lines 1 to 100 again from the file's start; lines past its end are empty.
    // Throws DungeonError when the file cannot be opened or read.
    LineTable rereadLines();

    const std::string& fileName() const { return m_fileName; }
    // The full path of the file opened last.
    const QString& path() const { return m_path; }
    // Lines the first reading found, 100 at most.
    int linesFound() const { return m_linesFound; }

private:
    QString m_path;
    std::string m_fileName;
    std::optional<LineReader> m_reader;
    int m_linesFound = 0;
};
