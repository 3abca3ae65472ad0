#pragma once

#include "FileError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

// Where the old bytes of the game's files go before a save or a deletion changes them, so a
// bad save can be undone by copying a file back. The backups live outside the game folder,
// under the user's state folder: kelvarn/backups/<game folder>/<run start time>/<file>.
// A file is kept whenever what is on disk is not what this run last wrote or kept of it,
// so a change the game made between two saves of one run is kept too: the first backup of a
// run is named as the file, later ones get ".2", ".3", ... in the order they were made. The
// newest runsKept runs of each game folder stay, older ones are removed.
//
// The run also remembers the mode, owner and group of each file it saw replaced or deleted,
// so a file it makes anew in that place (a flag file ticked again) is the same kind of file.
class Backups final {
public:
    static constexpr int runsKept = 30;

    // An empty state folder means $XDG_STATE_HOME (or ~/.local/state), read when needed.
    explicit Backups(QDateTime runStart, QString stateFolder = QString());

    // The backups of this run of the program, named by the time the program started.
    static Backups& ofThisRun();

    // The folder that holds every run's backups of the game folder.
    QString folderOf(const QString& gameFolder) const;
    // The folder of this run's backups of the game folder.
    QString runFolderOf(const QString& gameFolder) const;

    // Writes the bytes as the file's backup with the old file's permission bits, unless they
    // are what this run last wrote to that file or last kept of it. The bytes are on disk,
    // whole and under a name that outlives a power loss when this returns without an error;
    // the error's reason starts with "its backup", for the caller to say what did not happen.
    // With always, they are written even so: a save that could be cut off needs a copy.
    FileStatus keep(const QString& gameFolder, const std::string& fileName,
                    const std::string& bytes, mode_t mode = 0600, bool always = false);
    // The same for the bytes of the open file, read from its start a piece at a time; `hash`
    // gets their BLAKE2b-256, for the note of a save that could be cut off. A file that
    // changes while it is copied is not kept, and the error says so.
    FileStatus keep(const QString& gameFolder, const std::string& fileName, int fd, mode_t mode,
                    bool always, QByteArray& hash);
    // The path of the file's newest backup of this run, empty when there is none.
    QString newestOf(const QString& gameFolder, const std::string& fileName) const;
    // The save put these bytes in the file: a later save finding them there needs no backup.
    void wrote(const QString& gameFolder, const std::string& fileName, const std::string& bytes);
    void wroteHash(const QString& gameFolder, const std::string& fileName, const QByteArray& hash);

    struct Kind {
        mode_t mode = 0;
        uid_t owner = 0;
        gid_t group = 0;
    };
    // What the file was when this run last replaced or deleted it, under any case of the
    // name's letters.
    void remember(const QString& gameFolder, const std::string& fileName, Kind kind);
    std::optional<Kind> kindOf(const QString& gameFolder, const std::string& fileName) const;

    // The game folder's path made into one folder name a person can still read:
    // "/srv/bbs/kelvarn" gives "srv-bbs-kelvarn" ('-' and '%' are written %2D and %25). A
    // name longer than a file system takes (255 bytes) keeps its last 200 bytes behind 16 hex
    // digits of the SHA-256 of the whole name: "3f9a0c1d2e4b5a69-...-very-deep-game".
    static QString nameOf(const QString& gameFolder);

private:
    using Key = std::pair<QString, std::string>;
    Key keyOf(const QString& gameFolder, const std::string& fileName) const;
    bool holdsAlready(const Key& key, const QByteArray& hash, bool always) const;
    // Writes a new backup of the file through `fill` and notes it as the newest; the hash
    // is asked for once the bytes are written.
    FileStatus writeBackup(const QString& gameFolder, const std::string& fileName, mode_t mode,
                           const std::function<int(int fd, off_t& size)>& fill,
                           const std::function<QByteArray()>& hashWritten);
    QString stateFolder() const;
    void prune(const QString& gameFolderBackups, const QString& thisRun) const;

    QDateTime m_runStart;
    QString m_stateFolder;
    std::map<Key, QByteArray> m_onDisk; // the hash of what this run last wrote or kept
    std::map<Key, QString> m_newest;
    std::map<Key, QByteArray> m_newestHash; // the hash of the bytes the newest backup holds
    std::map<std::pair<QString, QByteArray>, Kind> m_kinds;
};
