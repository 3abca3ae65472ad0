#pragma once

#include "store/DataFolder.h"

#include <string>
#include <string_view>

// The minimum age of a player, the first value of "Age.dat"; without the file there is none.
// The age is kept as the operator typed it: the game reads it as a number itself.
class AgeFile final {
public:
    explicit AgeFile(DataFolder folder) : m_folder(std::move(folder)) {}

    struct Read final {
        bool present = false;
        std::string age;      // the first value; empty when the file is empty or unreadable
        FileStatus problem{}; // a present file that cannot be read
    };

    bool isPresent() const;
    Read read() const;
    // Writes the age as the file's one line. A new file gets the name given: the prompt
    // makes "Age.dat", the age box "Age.Dat", as they always have.
    FileStatus write(std::string_view age, const char* newName) const;
    // Deletes the file, where present: no minimum age. Its bytes are kept as a backup.
    FileStatus remove() const;

    // The age prompt's answer "0", or no answer, means no minimum age; any other text, " 0"
    // and "00" too, is an age.
    static bool meansNoMinimum(std::string_view age);
    // Sets the minimum age as the prompt's answer does: the file written with the age under
    // the prompt's name, or deleted when the age means none. A file that already holds
    // exactly that is not touched, so a change to nothing takes no backup.
    FileStatus setMinimum(std::string_view age) const;

private:
    // Whether the file holds the age as its one line and nothing else.
    bool holdsOnly(std::string_view age) const;

    DataFolder m_folder;
};
