#pragma once

#include "FileError.h"

#include <QString>
#include <string>
#include <vector>

class Backups;

// What a save that a kill or a power loss could cut off half-way is about to do: bytes
// written over a file in place, or two files that belong together replaced one after the
// other. It is written down and flushed before the first byte of a game file changes and
// removed when the save is over, so the next start of either program on that game folder,
// by whichever user may write it, can tell a finished save from a cut-off one and undo what
// was cut off.
//
// The note lies in the game folder itself, as the hidden file .kelvarn-unfinished-save, so
// every member of the game's group finds it; it goes to the user's state folder
// ($XDG_STATE_HOME/kelvarn/backups/<game folder>/unfinished-save) only when this user may
// not add files to the game folder, the folder cannot be locked, or a file lies below it. It is
// text, a first line "kelvarn unfinished save 2" and then a line for each file, its fields
// separated by tabs and percent-encoded: "file", the file's name in the game folder, "swap" or
// "in-place", the BLAKE2b-256 of its old and of its new bytes in hex, and the save's temporary file
// in the folder (empty when none). A write in place keeps the old and the new bytes of file k
// beside the note as <note>.old-k and <note>.new-k, with the file's owner and mode, since
// the next start needs both to tell a partly written file from one written since.
//
// Every save that changes a file holds a lock on the game folder (flock on a descriptor of
// it, which anyone who may read the folder can take) until it is over, so a second copy of
// the program waits, and the next start takes neither a note nor a kept file of a save still
// going on for a leftover. Where the folder cannot be locked (NFS), the note goes to the
// state folder and the lock with it.
class SaveJournal final {
public:
    struct Entry {
        std::string path;
        std::string oldCopy;
        std::string oldHash;
        std::string newHash;
        std::string temporary;
        std::string kept;
        bool inPlace = false;
        std::string oldBytes; // in place only
        std::string newBytes;
    };

    SaveJournal(Backups& backups, QString gameFolder);
    ~SaveJournal(); // a journal still open is left for the next start: the save was cut off
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // Takes the game folder's lock, waiting while another copy of the program saves there.
    void lock();
    // Writes the entries down and flushes them; the save must not go on if this fails.
    FileStatus begin(const std::vector<Entry>& entries);
    // The save is over, whether it succeeded or put everything back; the lock goes too.
    void end();

    // The note in the game folder, and the one in this user's state folder.
    static QString pathOf(const QString& gameFolder);
    static QString pathOf(const Backups& backups, const QString& gameFolder);
    static std::string hashOf(const std::string& bytes);

    // What the next start needs to find the note, read it and take the folder's lock.
    static constexpr char firstLine[] = "kelvarn unfinished save 2";
    static constexpr char gameNoteName[] = ".kelvarn-unfinished-save";
    static constexpr char stateNoteName[] = "unfinished-save";
    // The copy of the old or the new bytes of file k (from 1) that lies beside the note.
    static std::string copyName(const std::string& note, const char* side, std::size_t k);
    static int openFolder(const std::string& path);
    // Busy when another save holds it; a file system that locks no folder (NFS) gives
    // Unsupported.
    enum class Lock { Had, Busy, Unsupported };
    static Lock lockOf(int folder, bool wait);

private:
    void removeNote();

    Backups& m_backups;
    QString m_gameFolder;
    bool m_open = false;
    int m_lock = -1;
    int m_noteFolder = -1;
    std::string m_notePrefix;
    std::vector<std::string> m_copies;
};
