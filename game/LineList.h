#pragma once

#include "TableRows.h"
#include "ValueRules.h"

#include "store/DataFolder.h"

#include <string>
#include <vector>

// A file the game keeps as a fixed number of lines, one value a line: the level names
// ("Level.dat", 20 lines, the additional levels on line 1) and the drinks ("Drinks.dat",
// 16 lines).
class LineList final {
public:
    static LineList levels();
    static LineList drinks();

    const char* fileName() const { return m_fileName; }
    int lineCount() const { return static_cast<int>(m_lineNames.size()); }
    // Line k's name (from 0) as the window labels its box: "Additional Levels", "Level 1",
    // ..., or "Drink 1", ....
    const std::vector<std::string>& lineNames() const { return m_lineNames; }

    struct Read final {
        std::vector<std::string> lines; // lineCount() lines; those the file lacks are empty
        FileStatus problem{};           // a missing, unreadable or short file
        int linesInFile = 0;            // lines the file holds, those past lineCount() too
    };
    Read read(const DataFolder& folder) const;
    // The same from the file at the path, which need not be in a game folder (a backup).
    Read readFile(const QString& path) const;
    // The file's lines as written: line k is line(k), for k from 0 to lineCount() - 1.
    void eachLine(const std::function<std::string_view(int)>& line, const LineSink& take) const;
    // Writes the lines as the whole file; missing ones are written empty.
    FileStatus write(const DataFolder& folder, const std::vector<std::string>& lines) const;

    // The list as one record, numbered 1, its lines as the fields.
    TableRows rows(const std::vector<std::string>& lines) const;

private:
    LineList(const char* fileName, std::vector<std::string> lineNames)
        : m_fileName(fileName), m_lineNames(std::move(lineNames)) {}

    const char* m_fileName;
    std::vector<std::string> m_lineNames;
};
