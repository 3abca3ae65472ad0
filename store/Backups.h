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
// Every version a save or a deletion replaces is kept, unless this run kept the same bytes
// of that file already: the first backup of a run is named as the file, later ones get ".2",
// ".3", ... in the order they were made. Each run folder also holds B2SUMS, the BLAKE2b-256
// of every backup in it as `b2sum -l 256` writes it, so a damaged backup is told from a whole
// one (`b2sum -c B2SUMS` in the run folder checks them by hand). The newest runsKept runs
// of each game folder that hold a backup stay, older ones are removed.
//
// The run also remembers the mode, owner and group of each file it saw replaced or deleted,
// so a file it makes anew in that place (a flag file ticked again) is the same kind of file.
class Backups final {
public:
    static constexpr int runsKept = 30;
    // How often a file the game keeps rewriting is copied before the save gives up.
    static constexpr int copyAttempts = 3;
    // The list of the hashes of a run folder's backups.
    static constexpr char hashListName[] = "B2SUMS";

    // An empty state folder means $XDG_STATE_HOME (or ~/.local/state), read when needed.
    explicit Backups(QDateTime runStart, QString stateFolder = QString());

    // The folder that holds every run's backups of the game folder.
    QString folderOf(const QString& gameFolder) const;
    // The folder of this run's backups of the game folder.
    QString runFolderOf(const QString& gameFolder) const;

    // Writes the bytes as the file's backup with the old file's permission bits, unless this
    // run kept the same bytes of that file already. The bytes and their hash in B2SUMS are on
    // disk, whole and under names that outlive a power loss when this returns without an
    // error; the error's reason starts with "its backup", for the caller to say what did not
    // happen. Every save has its copy now, so `always` changes nothing any more.
    FileStatus keep(const QString& gameFolder, const std::string& fileName,
                    const std::string& bytes, mode_t mode = 0600, bool always = false);
    // The same for the bytes of the open file, read from its start a piece at a time; `hash`
    // gets their BLAKE2b-256, for the note of a save that could be cut off. The game may
    // rewrite the file in place during the copy: a copy that is not of one version is made
    // again, up to copyAttempts times, after which the error says so.
    FileStatus keep(const QString& gameFolder, const std::string& fileName, int fd, mode_t mode,
                    bool always, QByteArray& hash);
    // The path of the file's newest backup of this run, empty when there is none: the one
    // that holds the bytes the last save replaced.
    QString newestOf(const QString& gameFolder, const std::string& fileName) const;

    // The hashes B2SUMS records in the run folder, by the backup's name; none when it has no
    // list (runs made before there was one) or when the list is a link.
    static std::map<std::string, QByteArray> recordedHashes(const QString& runFolder);
    // A line of B2SUMS: "<hex>  <name>", the name escaped as b2sum escapes it.
    static std::string hashLine(const QByteArray& hash, const std::string& name);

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
    // The backup this run already made of these bytes of the file, empty when there is none.
    QString keptAlready(const Key& key, const QByteArray& hash) const;
    // Writes a new backup of the file through `fill` and notes it as the newest; the hash
    // is asked for once the bytes are written.
    FileStatus writeBackup(const QString& gameFolder, const std::string& fileName, mode_t mode,
                           const std::function<int(int fd, off_t& size)>& fill,
                           const std::function<QByteArray()>& hashWritten);
    QString stateFolder() const;
    void prune(const QString& gameFolderBackups, const QString& thisRun) const;

    QDateTime m_runStart;
    QString m_stateFolder;
    std::map<Key, QString> m_newest;
    std::map<Key, std::map<QByteArray, QString>> m_kept; // every backup of this run by hash
    std::map<std::pair<QString, QByteArray>, Kind> m_kinds;
};
