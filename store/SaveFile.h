#pragma once

#include "FileError.h"
#include "SaveJournal.h"

#include <QString>
#include <memory>
#include <span>
#include <string>

class Backups;

// One file's safe save. open() checks that the file may be written and where it really is
// (a link is followed only as linkRefusal allows), opens the folder that holds it beneath the
// game folder without following links, and opens nothing for writing. write()
// compares the new bytes with the old file's as they come; while they are the same nothing is
// made, and a save that changes no byte ends at finish(). From the first difference the new
// bytes go to a temporary file beside the old one, a piece at a time (swapped with the old
// one by replace(), which proves that what it swapped out is the file compared and kept) or, when a
// new file could not carry everything the old one had, they are held to go over the old file
// through the descriptor its old bytes were read from (see chooseSaveWay). finish() puts the old
// bytes in the backups before anything changes.
class SaveFile final {
public:
    explicit SaveFile(Backups& backups);
    ~SaveFile(); // removes a temporary file that never took the old one's place
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    FileStatus open(const QString& path);
    FileStatus write(const char* data, std::size_t size);
    // A save that a kill could cut off half-way (in place, or one of files replaced together)
    // always has a backup of its own, for the next start to put the old bytes back from.
    FileStatus finish(bool partOfSet = false);
    // finish() and replace() for a file saved alone, with the note that a write in place
    // needs for the next start to put the old bytes back if it is cut off.
    FileStatus commit();

    // True when the file's bytes change, and when they change in place.
    bool changes() const;
    bool writesInPlace() const;
    // What the journal needs to know of this save, once finish() is done.
    SaveJournal::Entry journalEntry() const;
    // False when a write in place failed and so did putting the old bytes back.
    bool isWhole() const;
    Backups& backups() const;
    const QString& gameFolder() const;

    // After replace() the old file stays under the temporary name until forget(), so
    // restore() can swap it back; commit() forgets it.
    FileStatus replace();
    FileStatus restore();
    void forget();

    const std::string& fileName() const { return m_fileName; }

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::string m_fileName;
};

// Puts several finished saves in place as one (the monster names and their records): the
// journal notes the set first, each replacement proves what it swapped out, and if one fails
// those already replaced go back. `failedAt` gets the index of the save that failed.
FileStatus replaceTogether(std::span<SaveFile* const> saves, std::size_t& failedAt);
