#pragma once

#include "store/FileError.h"

#include <string>
#include <string_view>
#include <vector>

class DataFolder;

// One thing in a game folder that the game or the windows would read otherwise than meant.
struct DataProblem final {
    enum class Kind {
        Unreadable,     // a file that is missing or cannot be read
        LineCount,      // a table file with fewer or more lines than its records need
        NotANumber,     // a defaults line that is no 16-bit whole number, a height no number
        MonsterPair,    // "New Monster.dat" does not hold four lines for each name
        DungeonShort,   // a dungeon file of fewer than 100 lines
        CellShort,      // a dungeon cell line shorter than the game reads
        MonsterMissing, // a dungeon cell names a monster beyond the names
    };
    Kind kind;
    std::string file;
    int line = 0; // from 1; 0 when the problem is the whole file
    std::string message;
};

// Reads the whole game folder and tells every problem, files in a fixed order and each
// file's problems by line. Writes nothing.
std::vector<DataProblem> checkGameFolder(const DataFolder& folder);

// The lines of one table file that the game never reads: those past its records, and in
// "New Monster.dat" those past four for each name of "Monster Names.dat". A window tells them
// with what its own read found (a missing or short file, a value that is no number), so that
// its load message says once what the game cannot use. Writes nothing.
std::vector<FileError> linesNeverRead(const DataFolder& folder, std::string_view fileName);
// The same from the window's own read, which counted the lines its file holds; reads nothing.
// For "New Monster.dat", monsterNames is how many names "Monster Names.dat" holds.
std::vector<FileError> linesNeverRead(const DataFolder& folder, std::string_view fileName,
                                      std::size_t lines, std::size_t monsterNames = 0);
