#pragma once

#include "PackedLines.h"

#include "store/DataFolder.h"

#include <optional>
#include <string>
#include <vector>

// What the game says about itself in four files it writes: the last maintenance, its
// version, the winning lottery numbers and the gangs. Nothing here writes them. A file that
// is absent gives nothing; one that is present but cannot be read gives an empty value and a
// problem, so that what is shown for an absent file never claims what the game does not see.
// The status in the words the main window shows: an absent file shows the game's own word for
// nothing, and a present one that could not be read shows empty.
struct StatusWording final {
    std::string maintenance; // the line, or "Never"
    std::string version;     // the line, or "?????"
    std::string lottery;     // each number after a space, or "NONE"
    PackedLines gangs;       // one gang a line, or the one line "No Gangs"
};

struct GameStatus final {
    std::optional<std::string> maintenance; // the first line of "Maint.dat"
    std::optional<std::string> version;     // the first line of "Version.dat"
    // Up to five lines of "Winning.Lotto", one number a line.
    std::optional<std::vector<std::string>> lottery;
    std::optional<PackedLines> gangs; // every line of "Gangs.dat", one gang a line
    std::vector<FileError> problems;  // in the order above: maintenance, lottery, version, gangs

    static GameStatus read(const DataFolder& folder);

    // The gangs move into the wording, so a big gang file is not held twice.
    StatusWording wording() &&;
};
