#pragma once

#include "FileError.h"

#include <QDateTime>
#include <QString>
#include <set>
#include <string>
#include <utility>

// Where the old bytes of the game's files go before a save or a deletion changes them, so a
// bad save can be undone by copying a file back. The backups live outside the game folder,
// under the user's state folder: kelvarn/backups/<game folder>/<run start time>/<file>.
// Each file is kept once a run, as it was before the run first changed it; the newest
// runsKept runs of each game folder stay, older ones are removed.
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

    // Copies the bytes as the file's backup, unless this run kept that file already. The
    // bytes are on disk when this returns without an error; the error's reason starts with
    // "its backup", for the caller to say what did not happen.
    FileStatus keep(const QString& gameFolder, const std::string& fileName,
                    const std::string& bytes);

    // The game folder's path made into one folder name a person can still read:
    // "/srv/bbs/kelvarn" gives "srv-bbs-kelvarn" ('-' and '%' are written %2D and %25).
    static QString nameOf(const QString& gameFolder);

private:
    QString stateFolder() const;
    void prune(const QString& gameFolderBackups, const QString& thisRun) const;

    QDateTime m_runStart;
    QString m_stateFolder;
    std::set<std::pair<QString, std::string>> m_kept;
};
