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

private:
    DataFolder m_folder;
};
