#pragma once

#include "FileError.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class Backups;

// What a save that a kill or a power loss could cut off half-way is about to do: bytes
// written over a file in place, or two files that belong together replaced one after the
// other. It is written down and flushed before the first byte of a game file changes and
// removed when the save is over, so the next start of either program on that game folder
// can tell a finished save from a cut-off one and undo what was cut off.
//
// One journal a game folder, beside its backups:
// $XDG_STATE_HOME/kelvarn/backups/<game folder>/unfinished-save. It is text, a first line
// "kelvarn unfinished save 1" and then a line for each file, its fields separated by tabs
// and percent-encoded: "file", the file's full path, where its old bytes are (a backup or the
// save's own hard link to the old file), the BLAKE2b-256 of the old and of the new bytes in
// hex, and the save's temporary and kept names in the folder (empty when none).
class SaveJournal final {
public:
    struct Entry {
        std::string path;
        std::string oldCopy;
        std::string oldHash;
        std::string newHash;
        std::string temporary;
        std::string kept;
    };

    SaveJournal(Backups& backups, QString gameFolder);
    ~SaveJournal(); // a journal still open is left for the next start: the save was cut off
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // Writes the entries down and flushes them; the save must not go on if this fails.
    FileStatus begin(const std::vector<Entry>& entries);
    // The save is over, whether it succeeded or put everything back.
    void end();

    static QString pathOf(const Backups& backups, const QString& gameFolder);
    static std::string hashOf(const std::string& bytes);

private:
    Backups& m_backups;
    QString m_gameFolder;
    bool m_open = false;
    int m_lock = -1;
};

// Resolves a save of the game folder that was cut off: a file that is neither wholly old nor
// wholly new is put back from its old copy, two files left on different sides are both put
// back to their old bytes, and the save's leftover temporary and kept files are removed; so
// are the temporary files of saves cut off before they needed a note. A save still going on
// in another copy of the program is left alone. Gives what was done in words for the
// operator, empty when there was nothing to do.
QString recoverUnfinishedSaves(const QString& gameFolder, Backups& backups);
QString recoverUnfinishedSaves(const QString& gameFolder);

// The two halves of that, for a program that shows its window between them, and their one
// message: what the note of a cut-off save said undone, and the temporary files of saves cut
// off before they needed a note removed (which may wait for a listing of a crowded folder),
// each in words for the operator.
QStringList recoverFromNote(const QString& gameFolder, Backups& backups);
QStringList removeFilesOfCutOffSaves(const QString& gameFolder);
QString cutOffSavesMessage(const QString& gameFolder, const QStringList& done);
