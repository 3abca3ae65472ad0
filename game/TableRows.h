#pragma once

#include <string>
#include <vector>

// A table of the game as the windows show it, for programs that list or fill it as text:
// each record with the number a window counts it by, each field named as a window labels
// it, every text the file's bytes in the game's code page (Windows-1252).
struct TableRow final {
    int record = 0;
    std::vector<std::string> fields;

    bool operator==(const TableRow&) const = default;
};

struct TableRows final {
    std::vector<std::string> fieldNames;
    std::vector<TableRow> rows;
};
